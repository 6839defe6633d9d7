#pragma once
// Curve files of the 3D solid family: one (x, y) point per listing in every curve file and
// a line of time and damage in the global curve file.
#include <string>

namespace kesp {

struct Kesp;

// The file name of curve i (NCURV + 1: the global curve): the short base name, a dot and
// two letters, the second running from A to Y.
std::string curve_file_name(const Kesp& k, int curve);
// Adds the point of this output step to every curve file.
void outcu_v3d_(Kesp& k);
// The quantity of keyword iaxis (2 or 3) of curve icurv, stored in x or y by its first letter.
void buscur_v3d_(Kesp& k, double& value, double& x, double& y, int icurv, int iaxis);
// Refuses a curve definition that names what the model does not hold.
void check_curve_v3d(Kesp& k, int curve);

}  // namespace kesp
