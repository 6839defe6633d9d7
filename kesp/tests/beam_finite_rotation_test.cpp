// Finite rotations of the beam family: the rotation vector survives the trip through the matrix
// and the quaternion, and the correction's rotation and curvature agree with the matrix.
#include <gtest/gtest.h>

#include <cmath>

#include "beam3d/finite_rotation.hpp"

namespace kesp::test::beam_finite_rotation_test {

constexpr double kPi = 3.14159265358979323846;

double at(const double r[9], int i, int j) { return r[(i - 1) + 3 * (j - 1)]; }

void product(const double a[9], const double b[9], double c[9]) {
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) c[i + 3 * j] = a[i] * b[3 * j] + a[i + 3] * b[1 + 3 * j] + a[i + 6] * b[2 + 3 * j];
}

struct AxisAngle {
  double axis[3];
  double degrees;
};

// Axes of every sign pattern and angles up to just short of half a turn, each stable formula of
// the quaternion (trace, and each diagonal term largest) among them.
const AxisAngle kRotations[] = {
    {{1, 0, 0}, 30},      {{0, 1, 0}, 90},      {{0, 0, 1}, 135},     {{-1, 0, 0}, 170},
    {{0, -1, 0}, 179},    {{0, 0, -1}, 120},    {{1, -2, 2}, 100},    {{-1, 2, -2}, 160},
    {{-3, -1, 0.5}, 179}, {{0.2, -0.3, -4}, 150}, {{1, 1, 1}, 120},   {{-1, 1, -1}, 120},
    {{2, -1, 3}, 1e-7},   {{-0.5, 0.7, -0.1}, 45}, {{-1, -1, -1}, 179},
};

TEST(BeamFiniteRotation, RotationVectorSurvivesMatrixAndQuaternion) {
  for (const AxisAngle& c : kRotations) {
    const double n = std::sqrt(c.axis[0] * c.axis[0] + c.axis[1] * c.axis[1] + c.axis[2] * c.axis[2]);
    const double phi = c.degrees * kPi / 180.0;
    const double theta[3] = {phi * c.axis[0] / n, phi * c.axis[1] / n, phi * c.axis[2] / n};
    double r[9], back[3];
    tensrot_(theta, r);
    // R is a proper rotation that keeps its axis.
    double rrt[9], rt[9];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) rt[j + 3 * i] = r[i + 3 * j];
    product(r, rt, rrt);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(rrt[i + 3 * j], i == j ? 1.0 : 0.0, 1e-14);
    for (int i = 0; i < 3; ++i) {
      const double ri = r[i] * theta[0] + r[i + 3] * theta[1] + r[i + 6] * theta[2];
      EXPECT_NEAR(ri, theta[i], 1e-13);
    }
    quaternion_(r, back);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(back[i], theta[i], 1e-9 * phi + 1e-15) << c.degrees << " deg, component " << i + 1;
    }
  }
}

TEST(BeamFiniteRotation, QuarterTurnTurnsTheAxes) {
  const double theta[3] = {0.0, 0.0, kPi / 2};
  double r[9];
  tensrot_(theta, r);
  // x goes to y, y to -x.
  EXPECT_NEAR(at(r, 2, 1), 1.0, 1e-15);
  EXPECT_NEAR(at(r, 1, 2), -1.0, 1e-15);
  EXPECT_NEAR(at(r, 1, 1), 0.0, 1e-15);
  EXPECT_EQ(at(r, 3, 3), 1.0);
  const double zero[3] = {0.0, 0.0, 0.0};
  tensrot_(zero, r);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(r[i], (i % 4 == 0) ? 1.0 : 0.0);
}

TEST(BeamFiniteRotation, ExactMatricesWithZeroOrTiedTerms) {
  struct Case {
    const char* what;
    double r[9];  // by columns
    double theta[3];
  };
  const double third = 2.0 * kPi / 3.0 / std::sqrt(3.0);
  const Case cases[] = {
      {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}},
      {"zero matrix", {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0}},
      // The largest of trace and diagonal is exactly 0, yet these are third turns.
      {"cyclic x->y->z", {0, 1, 0, 0, 0, 1, 1, 0, 0}, {third, third, third}},
      {"cyclic x->z->y", {0, 0, 1, 1, 0, 0, 0, 1, 0}, {-third, -third, -third}},
      // Half turns: the diagonal terms tie with the trace or each other.
      {"half turn about x", {1, 0, 0, 0, -1, 0, 0, 0, -1}, {kPi, 0, 0}},
      {"half turn about z", {-1, 0, 0, 0, -1, 0, 0, 0, 1}, {0, 0, kPi}},
  };
  for (const Case& c : cases) {
    double theta[3] = {7, 7, 7};
    quaternion_(c.r, theta);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(theta[i], c.theta[i], 1e-14) << c.what;
  }
}

TEST(BeamFiniteRotation, CorrectionRotationAndCurvature) {
  const double cases[][6] = {
      {0.3, -0.2, 0.1, 0.05, 0.4, -0.3},
      {-1.0, 2.0, -0.5, -0.7, 0.1, 0.9},
      {0.0, 0.0, 2.5, 0.3, -0.2, 0.6},
      {1e-4, -2e-4, 0.0, 1.0, 2.0, -1.0},
  };
  for (const auto& c : cases) {
    const double th[3] = {c[0], c[1], c[2]}, thp[3] = {c[3], c[4], c[5]};
    double r[9], kap[3], ksk[9], rod[9];
    thetab_(th, thp, r, kap, ksk);
    tensrot_(th, rod);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(r[i], rod[i], 1e-14);
    double w[9];
    skew_b3d(kap, w);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(ksk[i], w[i], 1e-14);
    // KAP is the spatial curvature: skew(KAP) = R' R^T along th(s) = th + s thp.
    const double h = 1e-6;
    double tp[3], tm[3], rp[9], rm[9];
    for (int i = 0; i < 3; ++i) {
      tp[i] = th[i] + h * thp[i];
      tm[i] = th[i] - h * thp[i];
    }
    tensrot_(tp, rp);
    tensrot_(tm, rm);
    double d[9], rt[9], k[9];
    for (int i = 0; i < 9; ++i) d[i] = (rp[i] - rm[i]) / (2 * h);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) rt[j + 3 * i] = r[i + 3 * j];
    product(d, rt, k);
    EXPECT_NEAR(k[5], kap[0], 1e-8);
    EXPECT_NEAR(k[6], kap[1], 1e-8);
    EXPECT_NEAR(k[1], kap[2], 1e-8);
  }
}

TEST(BeamFiniteRotation, ZeroCorrectionTakesTheLimitCurvature) {
  const double zero[3] = {0, 0, 0}, thp[3] = {0.4, -1.3, 2.2};
  double r[9], kap[3], ksk[9];
  thetab_(zero, thp, r, kap, ksk);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(kap[i], thp[i]);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(r[i], (i % 4 == 0) ? 1.0 : 0.0);
  const double tiny[3] = {1e-9 * 0.6, 0.0, -1e-9 * 0.8};
  double r2[9], kap2[3], ksk2[9];
  thetab_(tiny, thp, r2, kap2, ksk2);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(kap2[i], kap[i], 1e-8);
}

}  // namespace kesp::test::beam_finite_rotation_test
