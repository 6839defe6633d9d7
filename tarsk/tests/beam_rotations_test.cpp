// Finite rotations (exponential map and its inverse) and the line rules of the beams.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numerics/finite_rotations.hpp"
#include "numerics/shape_functions.hpp"

namespace tarsk::beam_rotations_test {
namespace {

constexpr double kPi = 3.141592653589793;

// Rodrigues' formula R = I + sin(a) K + (1 - cos(a)) K^2, K the cross-product matrix of the
// unit axis, entries by columns.
void rodrigues(const double t[3], double r[9]) {
  const double a = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
  const double n[3] = {t[0] / a, t[1] / a, t[2] / a};
  const double k[9] = {0.0, n[2], -n[1], -n[2], 0.0, n[0], n[1], -n[0], 0.0};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      double k2 = 0.0;
      for (int m = 0; m < 3; ++m) k2 += k[i + 3 * m] * k[m + 3 * j];
      r[i + 3 * j] = (i == j ? 1.0 : 0.0) + std::sin(a) * k[i + 3 * j] + (1.0 - std::cos(a)) * k2;
    }
}

void product(const double* a, const double* b, double* c) {
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      c[i + 3 * j] = 0.0;
      for (int m = 0; m < 3; ++m) c[i + 3 * j] += a[i + 3 * m] * b[m + 3 * j];
    }
}

TEST(BeamRotations, ExponentialMapEqualsRodrigues) {
  const std::vector<std::vector<double>> cases = {
      {0.3, 0.0, 0.0}, {0.0, -1.2, 0.0}, {0.0, 0.0, kPi / 2.0}, {0.4, -0.7, 1.1}, {2.0, 1.0, -0.5}, {1e-6, 2e-6, 0.0}};
  for (const auto& t : cases) {
    double r[9], ref[9];
    EXPOT8(t.data(), r);
    rodrigues(t.data(), ref);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(r[i], ref[i], 1e-15) << "entry " << i << " of " << t[0] << "," << t[1];
  }
  // A quarter turn about e3 takes e1 to e2 (first column).
  double r[9];
  const double q[3] = {0.0, 0.0, kPi / 2.0};
  EXPOT8(q, r);
  EXPECT_NEAR(r[0], 0.0, 1e-15);
  EXPECT_EQ(r[1], 1.0);
  EXPECT_EQ(r[2], 0.0);
  // Norms at or below 1e-32 give the identity exactly.
  for (double s : {0.0, 1e-33}) {
    const double t[3] = {s, 0.0, 0.0};
    EXPOT8(t, r);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(r[i], i % 4 == 0 ? 1.0 : 0.0);
  }
}

TEST(BeamRotations, CompositionAboutOneAxisAddsAngles) {
  const double n[3] = {2.0 / 7.0, 3.0 / 7.0, 6.0 / 7.0};
  for (double a : {0.1, 0.8, 1.5}) {
    const double b = 0.6;
    const double ta[3] = {a * n[0], a * n[1], a * n[2]}, tb[3] = {b * n[0], b * n[1], b * n[2]};
    const double tab[3] = {(a + b) * n[0], (a + b) * n[1], (a + b) * n[2]};
    double ra[9], rb[9], rab[9], p[9];
    EXPOT8(ta, ra);
    EXPOT8(tb, rb);
    EXPOT8(tab, rab);
    product(ra, rb, p);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(p[i], rab[i], 1e-15);
  }
  // Two turns about different axes: the product is orthogonal with determinant 1 and its
  // rotation vector rotates the vectors as the product does.
  const double t1[3] = {0.5, 0.0, 0.0}, t2[3] = {0.0, 0.7, 0.0};
  double r1[9], r2[9], p[9], t[3], back[9];
  EXPOT8(t1, r1);
  EXPOT8(t2, r2);
  product(r1, r2, p);
  CUATE8(p, t);
  EXPOT8(t, back);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(back[i], p[i], 1e-14);
}

TEST(BeamRotations, RotationVectorOfAMatrix) {
  // Every angle up to pi comes back as it went in: the map is theta n for small angles too,
  // continuous across 2 acos(0.99) where a 2 tan(theta / 2) n branch would jump by 0.67 %.
  const double axis[3] = {-0.48, 0.6, 0.64};
  const double sw = 2.0 * std::acos(0.99);
  for (double a : {1e-9, 1e-4, 0.1, 0.28, std::nextafter(sw, 0.0), sw, std::nextafter(sw, 4.0), 0.2831, 0.5, 2.0,
                   3.0, kPi}) {
    const double t[3] = {a * axis[0], a * axis[1], a * axis[2]};
    double r[9], back[3];
    EXPOT8(t, r);
    CUATE8(r, back);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(std::fabs(back[i]), std::fabs(t[i]), 1e-12) << a;
    if (a < 3.0) {
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], t[i], 1e-12 * a + 1e-300) << a;
    }
  }
  // Identity: trace branch, zero vector.
  const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double t[3];
  CUATE8(id, t);
  EXPECT_EQ(t[0], 0.0);
  EXPECT_EQ(t[1], 0.0);
  EXPECT_EQ(t[2], 0.0);
  // Half turns about the axes: diagonal branch, angle pi on that axis.
  for (int k = 0; k < 3; ++k) {
    double r[9] = {-1, 0, 0, 0, -1, 0, 0, 0, -1};
    r[4 * k] = 1.0;
    CUATE8(r, t);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(t[i], i == k ? kPi : 0.0, 1e-15) << k;
  }
  // A turn just short of a half turn whose quaternion comes out with a negative scalar part
  // in the diagonal branch is flipped: the angle stays below pi.
  const double near_half[3] = {0.0, 0.0, -3.1};
  double r[9];
  EXPOT8(near_half, r);
  CUATE8(r, t);
  EXPECT_NEAR(t[2], -3.1, 1e-12);
}

TEST(BeamRotations, LineRules) {
  double w[3], p[3], n[9], d[9];
  SHAPE9(w, p, n, d, 2, 2);
  EXPECT_EQ(w[0], 1.0);
  EXPECT_EQ(p[1], 0.5773502691896258);
  EXPECT_DOUBLE_EQ(n[0], 0.7886751345948129);
  EXPECT_DOUBLE_EQ(n[1], 0.21132486540518708);
  EXPECT_DOUBLE_EQ(n[2], 0.21132486540518708);
  EXPECT_EQ(d[0], -0.5);
  EXPECT_EQ(d[3], 0.5);
  // Three nodes, three points: the quadratic functions integrate x^2 exactly and their
  // derivatives sum to zero.
  SHAPE9(w, p, n, d, 3, 3);
  double sum = 0.0;
  for (int g = 0; g < 3; ++g) {
    sum += w[g] * p[g] * p[g];
    EXPECT_NEAR(d[3 * g] + d[3 * g + 1] + d[3 * g + 2], 0.0, 1e-15);
    EXPECT_NEAR(n[3 * g] + n[3 * g + 1] + n[3 * g + 2], 1.0, 1e-15);
  }
  EXPECT_NEAR(sum, 2.0 / 3.0, 1e-14);
  // Combinations without line functions leave the shape tables alone.
  for (double& v : n) v = 7.0;
  SHAPE9(w, p, n, d, 3, 1);
  EXPECT_EQ(w[0], 2.0);
  EXPECT_EQ(n[0], 7.0);
}

}  // namespace
}  // namespace tarsk::beam_rotations_test
