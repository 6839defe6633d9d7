/*
 * Converts between rotation vectors and rotation matrices. EXPOT8 builds the matrix from axis and
 * angle, and CUATE8 goes back through a unit quaternion. The round trip returns the equivalent
 * vector of length at most pi, so a longer input does not come back unchanged.
 */
#include "numerics/finite_rotations.hpp"

#include <cmath>

namespace tarsk {

void EXPOT8(const double t[3], double r[9]) {
  const double theta = std::sqrt((t[0] * t[0] + t[1] * t[1]) + t[2] * t[2]);
  // Keeps a zero vector from being divided by its own length below.
  if (theta <= 1e-32) {
    for (int i = 0; i < 9; ++i) r[i] = (i % 4 == 0) ? 1.0 : 0.0;
    return;
  }
  const double nx = t[0] / theta, ny = t[1] / theta, nz = t[2] / theta;
  const double s = std::sin(theta);
  const double h = std::sin(theta / 2.0);
  const double a = 2.0 * h * h;  // 1 - cos(theta) without the cancellation
  const double c = 1.0 - a;
  r[0] = c + a * nx * nx;
  r[4] = c + a * ny * ny;
  r[8] = c + a * nz * nz;
  r[1] = a * nx * ny + s * nz;
  r[3] = a * nx * ny - s * nz;
  r[2] = a * nx * nz - s * ny;
  r[6] = a * nx * nz + s * ny;
  r[5] = a * ny * nz + s * nx;
  r[7] = a * ny * nz - s * nx;
}

void CUATE8(const double r[9], double t[3]) {
  // R(i,j) with 1-based i, j.
  auto R = [r](int i, int j) { return r[(i - 1) + 3 * (j - 1)]; };
  const double tr = (R(1, 1) + R(2, 2)) + R(3, 3);
  double m = tr;
  for (int i = 1; i <= 3; ++i)
    if (R(i, i) > m) m = R(i, i);
  double q[4];  // q0, q1, q2, q3
  // A trace no smaller than any diagonal entry cannot be negative, so q0 is at least 0.5 and can
  // be divided by.
  if (tr >= m) {
    q[0] = 0.5 * std::sqrt(1.0 + tr);
    q[1] = 0.25 * (R(3, 2) - R(2, 3)) / q[0];
    q[2] = 0.25 * (R(1, 3) - R(3, 1)) / q[0];
    q[3] = 0.25 * (R(2, 1) - R(1, 2)) / q[0];
  } else {
    // Dividing by the largest vector component keeps half turns accurate: diag(-1, -1, 1) gives i
    // = 3, q3 = 1, q0 = 0 and t = (0, 0, pi).
    const int i = R(1, 1) >= m ? 1 : (R(2, 2) >= m ? 2 : 3);
    const int j = i % 3 + 1;
    const int k = j % 3 + 1;
    q[i] = std::sqrt(0.25 * (1.0 - tr) + 0.5 * R(i, i));
    q[j] = 0.25 * (R(j, i) + R(i, j)) / q[i];
    q[k] = 0.25 * (R(k, i) + R(i, k)) / q[i];
    q[0] = 0.25 * (R(k, j) - R(j, k)) / q[i];
    // q and -q are the same rotation; a non-negative q0 keeps the angle within pi.
    if (q[0] < 0.0)
      for (double& v : q) v = -v;
  }
  // theta n with theta = 2 atan2(|q|, q0) for every angle: one continuous map, accurate for
  // small angles as for angles near pi.
  const double sn = std::sqrt((q[1] * q[1] + q[2] * q[2]) + q[3] * q[3]);
  if (sn == 0.0) {
    t[0] = t[1] = t[2] = 0.0;
    return;
  }
  const double f = 2.0 * std::atan2(sn, q[0]) / sn;
  t[0] = q[1] * f;
  t[1] = q[2] * f;
  t[2] = q[3] * f;
}

}  // namespace tarsk
