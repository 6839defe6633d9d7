#pragma once
// Principal values of stress and strain vectors (XX, YY, XY, ZZ, XZ, YZ).

namespace kesp {

struct Kesp;

// The three principal values of a symmetric tensor given by its six components.
void pstre3_v3d_(const double* s, double* p);
// Principal values of a plane state and the angle (radians) of the direction of smax.
void pstre2_v3d_(const double& sxx, const double& syy, const double& sxy, double& smax, double& smin,
                 double& angle);
// p(1..3) and the angle p(4): the three values of a solid (NTYPE 6, angle 0), else the plane
// values of s(1..3), s(4) as third value and the angle of the first direction.
void prinsi_v3d_(const Kesp& k, const double* s, double* p);

}  // namespace kesp
