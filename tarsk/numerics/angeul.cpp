/*
 * Recovers three rotation angles from a 3 by 3 matrix stored by columns: theta comes from r33, phi
 * from the third column, and psi from the first two columns once phi is known.
 */
#include "numerics/angeul.hpp"

#include <cmath>

namespace tarsk {

void ANGEUL(const double R[9], double ANGLES[3], bool RADIANS) {
  constexpr double pi = 3.141592653589793;
  // Column-major: R(i,j) = R[(i-1) + 3*(j-1)]
  const double r11 = R[0], r21 = R[1];
  const double r12 = R[3], r22 = R[4];
  const double r13 = R[6], r23 = R[7], r33 = R[8];

  double theta;
  // The limits keep a value that rounding has pushed past 1 or -1 from giving NaN in acos.
  if (r33 >= 1.0)
    theta = 0.0;
  else if (r33 <= -1.0)
    theta = pi;
  else
    theta = std::acos(r33);

  double phi;
  // With theta 0 only the sum of phi and psi is determined, so phi is 0 and psi takes the whole
  // turn.
  if (theta == 0.0) {
    phi = 0.0;
  } else if (std::abs(r23) < 1.0e-12) {
    phi = r13 > 0.0 ? pi / 2.0 : -pi / 2.0;
  } else {
    phi = std::atan(-r13 / r23);
    // atan covers only half a turn; the sign of r23 tells when phi lies in the other half.
    if (r23 > 0.0) phi += pi;
  }

  const double c = std::cos(phi), s = std::sin(phi);
  const double f = c * r11 + s * r21;     // cos(psi)
  const double h = -(c * r12 + s * r22);  // sin(psi)
  double psi;
  if (std::abs(f) < 1.0e-12) {
    psi = h > 0.0 ? pi / 2.0 : -pi / 2.0;
  } else {
    psi = std::atan(h / f);
    if (f < 0.0) psi += pi;
  }

  ANGLES[0] = phi;
  ANGLES[1] = theta;
  ANGLES[2] = psi;
  if (!RADIANS) {
    for (int k = 0; k < 3; ++k) ANGLES[k] *= 57.29577951308232;
  }
}

}  // namespace tarsk
