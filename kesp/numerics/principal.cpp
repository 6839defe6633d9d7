// Principal values of stress and strain vectors.
#include "numerics/principal.hpp"

#include <cmath>

#include "frame/kesp.hpp"

namespace kesp {

// The components are ordered xx, yy, xy, zz, xz, yz, so the direct ones are at 0, 1 and 3.
void pstre3_v3d_(const double* s, double* p) {
  const double third = 0.3333333333333333;
  const double mean = (s[0] + s[1] + s[3]) * third;
  const double unit[6] = {1, 1, 0, 1, 0, 0};
  double d[6];
  for (int i = 0; i < 6; ++i) d[i] = s[i] - mean * unit[i];
  // Shear terms carry no factor 0.5 because each stands twice in the symmetric tensor.
  const double j2 = (d[0] * d[0] + d[1] * d[1] + d[3] * d[3]) * 0.5 + d[2] * d[2] + d[4] * d[4] + d[5] * d[5];
  if (j2 <= 0.0) {
    // A hydrostatic (or zero) state: the diagonal as it stands.
    p[0] = s[0];
    p[1] = s[1];
    p[2] = s[3];
    return;
  }
  const double r = 2.0 * std::sqrt(j2 * third);
  const double j3 =
      d[0] * (d[1] * d[3] - d[5] * d[5]) - d[2] * (d[3] * d[2] - d[4] * d[5]) + d[4] * (d[2] * d[5] - d[1] * d[4]);
  double a = -3.0 * j3 / (j2 * r);
  // Rounding can push a just past 1 in magnitude, where asin gives NaN.
  if (a > 1.0) a = 1.0;
  if (a < -1.0) a = -1.0;
  const double theta = std::asin(a) * third;
  // theta lies within 30 degrees of zero, so the values come out in descending order. Uniaxial xx
  // = 3 gives mean 1, r = 2, theta = -30 degrees and the values 3, 0, 0.
  p[0] = r * std::sin(theta + 2.0943951023931953) + mean;
  p[1] = r * std::sin(theta) + mean;
  p[2] = r * std::sin(theta + 4.1887902047863905) + mean;
}

void pstre2_v3d_(const double& sxx, const double& syy, const double& sxy, double& smax, double& smin,
                 double& angle) {
  const double mid = (sxx + syy) * 0.5;
  const double half = (sxx - syy) * 0.5;
  const double radius = std::sqrt(half * half + sxy * sxy);
  smax = mid + radius;
  smin = mid - radius;
  // The half arctangent stays within 45 degrees, so a quarter turn is added when yy is the larger:
  // xx = 0, yy = 2 without shear gives 90 degrees.
  const double base = syy > sxx ? 1.570796327 : 0.0;
  const double turn = std::fabs(half) <= 1e-7 ? 0.7853981635 : std::atan(sxy / half) * 0.5;
  angle = base + turn;
}

// p needs 4 entries. Outside NTYPE 6, p[2] is the fourth component unchanged and p[3] an angle in
// radians, so the entries are not sorted.
void prinsi_v3d_(const Kesp& k, const double* s, double* p) {
  if (k.ent.NTYPE == 6) {
    pstre3_v3d_(s, p);
    p[3] = 0.0;
    return;
  }
  pstre2_v3d_(s[0], s[1], s[2], p[0], p[1], p[3]);
  p[2] = s[3];
}

}  // namespace kesp
