#pragma once
// Curve definitions of a 3D problem: the curves the run records and the quantity of each axis.

namespace kesp {

struct Kesp;

// Finds the "CURV," marker record and reads the curve definitions into CURVA and KDATS.
void inpcuv3d_(Kesp& k);

}  // namespace kesp
