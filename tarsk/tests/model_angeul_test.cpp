/*
 * Checks ANGEUL, which recovers three angles from a 3x3 rotation matrix stored by columns, in
 * degrees or radians as its last argument says. Fixed matrices pin exact angles where several
 * answers would fit. For the others, rotation() builds a matrix, ANGEUL takes it apart and
 * rotation() rebuilds it for comparison.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "numerics/angeul.hpp"

namespace tarsk::model_angeul_test {
namespace {

// R = Rz(phi) Rx(theta) Rz(psi), by columns.
void rotation(double phi, double theta, double psi, double r[9]) {
  const double cf = std::cos(phi), sf = std::sin(phi), ct = std::cos(theta),
               st = std::sin(theta), cp = std::cos(psi), sp = std::sin(psi);
  r[0] = cf * cp - sf * ct * sp;    // R11
  r[1] = sf * cp + cf * ct * sp;    // R21
  r[2] = st * sp;                   // R31
  r[3] = -(sf * ct * cp + cf * sp); // R12
  r[4] = cf * ct * cp - sf * sp;    // R22
  r[5] = st * cp;                   // R32
  r[6] = sf * st;                   // R13
  r[7] = -cf * st;                  // R23
  r[8] = ct;                        // R33
}

TEST(ModelAngeul, KnownMatricesInDegrees) {
  struct Case { double r[9]; double a[3]; };
  // At theta 0 only phi + psi is determined, and at 180 only phi - psi, so these triples also pin
  // how the turn is shared out: all 90 in psi, or -90 in both.
  const Case cases[] = {
      {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}},     // identity
      {{0, 1, 0, -1, 0, 0, 0, 0, 1}, {0, 0, 90}},   // 90 degrees about z
      {{1, 0, 0, 0, -1, 0, 0, 0, -1}, {-90, 180, -90}},  // director -z
  };
  for (const Case& c : cases) {
    double a[3];
    ANGEUL(c.r, a, false);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], c.a[k], 1e-12) << k;
  }
}

TEST(ModelAngeul, InvertsTheZxzRotation) {
  const double cases[][3] = {{0.3, 0.7, -1.1}, {-2.5, 1.2, 2.9}, {1.0, 3.0, 0.2},
                             {2.0, 0.5, 1.5707963267948966}};
  for (const auto& c : cases) {
    double r[9], a[3], back[9];
    rotation(c[0], c[1], c[2], r);
    ANGEUL(r, a, true);
    rotation(a[0], a[1], a[2], back);
    // Matrices are compared because phi and psi could differ by a full turn; theta lies between 0
    // and pi in each case, so it can be checked directly.
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(back[k], r[k], 1e-12);
    EXPECT_NEAR(a[1], c[1], 1e-12);
  }
}

}  // namespace
}  // namespace tarsk::model_angeul_test
