#pragma once
// Curve files of the 2D family.

namespace kesp {

struct Kesp;

// The curve files of a 2D run, the quantity of a keyword and the point
// indices (ix, iy) of point igaus of element ielem, which it unpacks (rows of NGAUX points for
// quadrilaterals, the point number along the rule for the others).
void outcu_v2d_(Kesp& k);
void buscur_v2d_(Kesp& k, double& value, double& x, double& y, int icurv, int iaxis);
void numgau_(Kesp& k, int ielem, int igaus, int& ix, int& iy);

}  // namespace kesp
