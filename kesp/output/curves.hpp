#pragma once
// Curve files: one (x, y) point per listing in every curve file and a line of time and damage in
// the global curve file; the 3D solid family's curves and what every family's curve writer shares.
#include <string>

namespace kesp {

struct Kesp;

// The file name of curve i (NCURV + 1: the global curve): the short base name, a dot and
// two letters, the second running from A to Y.
std::string curve_file_name(const Kesp& k, int curve);
// One point of every curve file: for curve i the header (at the first point) when written(i)
// holds and the point when data(i) holds (written(i) when data is null), evaluating both
// keywords with evaluate; the global curve's line when global holds.
void write_curve_points(Kesp& k, bool (*written)(const Kesp&, int curve), bool (*global)(const Kesp&),
                        void (*evaluate)(Kesp&, double&, double&, double&, int, int),
                        bool (*data)(const Kesp&, int curve) = nullptr);
// Adds the point of this output step to every curve file.
void outcu_v3d_(Kesp& k);
// The quantity of keyword iaxis (2 or 3) of curve icurv, stored in x or y by its first letter.
void buscur_v3d_(Kesp& k, double& value, double& x, double& y, int icurv, int iaxis);
// What the curve writers of the families share: whether curve names a temperature, the node
// record of input node `node` into VB6, NGLIBL and NGLIBA, and the quantities of the nodes and
// of an element's load vector given the family's element store (false for the other codes).
bool names_temperature(const Kesp& k, int curve);
void load_node_record(Kesp& k, int node);
bool evaluate_nodal_code(Kesp& k, const std::string& code, const int* kd, double& value,
                         void (*unpack)(Kesp&, int));

}  // namespace kesp
