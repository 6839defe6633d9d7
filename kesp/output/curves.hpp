#pragma once
// Curve files of the 3D solid and 2D families: one (x, y) point per listing in every curve file and
// a line of time and damage in the global curve file.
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
// The 2D members: the curve files of a 2D run, the quantity of a keyword and the point
// indices (ix, iy) of point igaus of element ielem, which it unpacks (rows of NGAUX points for
// quadrilaterals, the point number along the rule for the others).
void outcu_v2d_(Kesp& k);
void buscur_v2d_(Kesp& k, double& value, double& x, double& y, int icurv, int iaxis);
void numgau_(Kesp& k, int ielem, int igaus, int& ix, int& iy);
// Refuses a curve definition that names what the model does not hold.
void check_curve_v3d(Kesp& k, int curve);
// Stops the run: curve `curve` names what the model lacks (what, and the value given).
[[noreturn]] void refuse_curve(Kesp& k, int curve, const std::string& what, double value);
// The composite component and layer (integers 4 and 5 after base) of a point axis of the
// element unpacked last: none (component 0), or a component of that layer of its composite.
void check_curve_component(Kesp& k, int curve, int base);

}  // namespace kesp
