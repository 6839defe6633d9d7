#pragma once
// Finite rotations of the beam family: rotation vector <-> rotation matrix, and the rotation and
// curvature of an iteration's rotation correction along the axis. Matrices are 3x3 stored by
// columns: R[(i - 1) + 3 (j - 1)] is row i, column j.

namespace kesp {

// Rodrigues: R = I + (sin phi / phi) W + ((1 - cos phi) / phi^2) W W, W x = theta x x,
// phi = |theta|; the identity at theta = 0.
void tensrot_(const double theta[3], double r[9]);

// The rotation vector of R through its quaternion (the largest of the trace and the diagonal
// picks the stable formula; ties go to the later diagonal term). The angle lies in [0, pi];
// the zero matrix gives the zero vector.
void quaternion_(const double r[9], double theta[3]);

// Rotation matrix R, curvature KAP and its skew matrix KSK of the correction th with derivative
// thp along the axis, through q = tan(|th| / 2) th / |th|. At th = 0 the limit q' = thp / 2 is
// taken, so that KAP = thp there as next to it.
void thetab_(const double th[3], const double thp[3], double r[9], double kap[3], double ksk[9]);

// W with W x = v x x.
void skew_b3d(const double v[3], double w[9]);

}  // namespace kesp
