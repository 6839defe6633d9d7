// Logarithmic strains of a shell metric and the projection step onto a bilinear surface.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "elements/shell_kernels/shell_strains.hpp"
#include "input_fixture.hpp"

namespace tarsk::test::shell_strains_test {
namespace {

TEST(ShellStrains, LogarithmicStrainsOfAMetric) {
  const double ln2 = std::log(2.0);
  struct Case {
    const char* what;
    double u[3];
    double e[3], l1, l2, c, s;
  };
  const Case cases[] = {
      {"unstretched", {1, 1, 0}, {0, 0, 0}, 1, 1, 1, 0},
      {"stretched along the first axis", {4, 1, 0}, {ln2, 0, 0}, 2, 1, 1, 0},
      {"stretched along the second axis", {1, 4, 0}, {0, ln2, 0}, 2, 1, 0, 1},
      // Principal stretch 2 at 45 degrees: U = R diag(4, 1) R^T.
      {"principal axes at 45 degrees", {2.5, 2.5, 1.5}, {ln2 / 2, ln2 / 2, ln2}, 2, 1, std::sqrt(0.5), std::sqrt(0.5)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ReaderFixture f;
    double u[3] = {k.u[0], k.u[1], k.u[2]}, c = 9, s = 9, l[2] = {9, 9};
    int flag = 0;
    LGST14(f.c, u, c, s, l, "TEST", flag);
    EXPECT_EQ(flag, 0);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(u[i], k.e[i], 1e-15) << i;
    EXPECT_NEAR(l[0], k.l1, 1e-15);
    EXPECT_NEAR(l[1], k.l2, 1e-15);
    EXPECT_NEAR(c, k.c, 1e-15);
    EXPECT_NEAR(s, k.s, 1e-15);
    EXPECT_EQ(f.log.str(), "");
  }
}

// Logarithmic strain and the Green-Lagrange conjugate of a stress T through the principal
// frame of the metric, the reference for the closed forms.
void principal_frame_reference(const double* u, const double* t, double* e, double* s) {
  const double a = (u[0] + u[1]) / 2, b = (u[0] - u[1]) / 2, r = std::hypot(u[2], b);
  const double th = std::atan2(u[2], b) / 2, c = std::cos(th), sn = std::sin(th);
  const double l1 = std::log(a + r) / 2, l2 = std::log(a - r) / 2;
  const double c2 = c * c, s2 = sn * sn, cs = c * sn;
  e[0] = l1 * c2 + l2 * s2;
  e[1] = l1 * s2 + l2 * c2;
  e[2] = 2 * (l1 - l2) * cs;
  const double ta = c2 * t[0] + s2 * t[1] + 2 * cs * t[2], tb = s2 * t[0] + c2 * t[1] - 2 * cs * t[2];
  const double tab = cs * (t[1] - t[0]) + (c2 - s2) * t[2];
  const double sa = ta / (a + r), sb = tb / (a - r), sab = r > 0 ? tab * (l1 - l2) / r : tab / a;
  s[0] = c2 * sa + s2 * sb - 2 * cs * sab;
  s[1] = s2 * sa + c2 * sb + 2 * cs * sab;
  s[2] = cs * (sa - sb) + (c2 - s2) * sab;
}

TEST(ShellStrains, ClosedFormLogStrainAndItsStressConversion) {
  // Metrics on both sides of the series limits (close and far principal values, small and
  // large area changes), equal stretches, and turned frames. T from an anisotropic law, so
  // that it is not coaxial with the metric.
  const double D[3][3] = {{3.0, 1.1, 0.4}, {1.1, 2.0, -0.3}, {0.4, -0.3, 0.9}};
  struct Case {
    const char* what;
    double u[3];
  };
  const Case cases[] = {
      {"unstretched", {1, 1, 0}},
      {"equal stretches, area grown", {1.3, 1.3, 0}},
      {"close stretches, turned", {1.002, 0.999, 0.0007}},
      {"close stretches, tiny shear only", {1.0, 1.0, 1e-9}},
      {"principal values 5 % apart", {1.05, 1.0, 0.0}},
      {"principal values 4.9 % apart, turned", {1.02, 1.0, 0.024}},
      {"large stretch, turned", {2.5, 2.5, 1.5}},
      {"compressed, second axis longer", {0.6, 0.9, -0.1}},
      {"second axis longer, no shear", {1.0, 4.0, 0.0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    LogMetric m;
    double e[3];
    ASSERT_TRUE(log_metric(k.u, m, e));
    double t[3], s[3], eref[3], sref[3];
    for (int i = 0; i < 3; ++i) t[i] = D[i][0] * e[0] + D[i][1] * e[1] + D[i][2] * e[2];
    log_stress_to_green(m, t, s);
    principal_frame_reference(k.u, t, eref, sref);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(e[i], eref[i], 2e-15 * (1 + std::fabs(eref[i]))) << i;
      EXPECT_NEAR(s[i], sref[i], 1e-13 * (1 + std::fabs(sref[i]))) << i;
    }
    // S is the derivative of the energy psi = E.D.E / 2 with respect to U / 2 (U12 counted
    // twice): S11 = 2 dpsi/dU11, S22 = 2 dpsi/dU22, S12 = dpsi/dU12.
    const auto psi = [&](const double* u) {
      LogMetric mm;
      double ee[3];
      EXPECT_TRUE(log_metric(u, mm, ee));
      double v = 0;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) v += ee[i] * D[i][j] * ee[j] / 2;
      return v;
    };
    for (int i = 0; i < 3; ++i) {
      const double h = 1e-6;
      double up[3] = {k.u[0], k.u[1], k.u[2]}, um[3] = {k.u[0], k.u[1], k.u[2]};
      up[i] += h, um[i] -= h;
      const double d = (psi(up) - psi(um)) / (2 * h);
      EXPECT_NEAR(s[i], i < 2 ? 2 * d : d, 1e-8 * (1 + std::fabs(s[i]))) << i;
    }
  }
  // A negative or a zero eigenvalue, or no number at all, is refused.
  const double bad[4][3] = {{1, 1, 2}, {1, 0, 0}, {0, 0, 0}, {NAN, 1, 0}};
  for (const auto& u : bad) {
    LogMetric m;
    double e[3] = {7, 7, 7};
    EXPECT_FALSE(log_metric(u, m, e));
    EXPECT_EQ(e[0], 7.0);
  }
}

TEST(ShellStrains, InvertedMetricIsReportedWithDefinedOutputs) {
  // Eigenvalues 3 and -1: four log records, the flag, and the Green-Lagrange strain.
  ReaderFixture f;
  double u[3] = {1, 1, 2}, c = 9, s = 9, l[2] = {9, 9};
  int flag = 0;
  LGST14(f.c, u, c, s, l, "RESVPL  ", flag);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(u[0], 0.0);
  EXPECT_EQ(u[1], 0.0);
  EXPECT_EQ(u[2], 2.0);
  EXPECT_EQ(c, 1.0);
  EXPECT_EQ(s, 0.0);
  EXPECT_EQ(l[0], 1.0);
  EXPECT_EQ(l[1], 1.0);
  const std::string log = f.log.str();
  int records = 0;
  for (char ch : log) records += ch == '\n';
  EXPECT_EQ(records, 4) << log;
  EXPECT_EQ(log.find(" Excessively distorted mesh, negative eigen-value detected\n"), 1u) << log;
  EXPECT_NE(log.find(" CALLED FROM RESVPL\n"), std::string::npos) << log;
}

TEST(ShellStrains, ProjectionOntoAParallelogramIsExactInOneStep) {
  // Corners of a parallelogram lifted to z = 1: a point above it lands at its footprint.
  const double x[12] = {0, 0, 1, 2, 0, 1, 3, 1, 1, 1, 1, 1};
  const double p[3] = {1.5, 0.25, 5.0};  // footprint at (xi, eta) = (0.25, -0.5)
  for (const auto& start : {std::pair{0.0, 0.0}, std::pair{-0.9, 0.7}}) {
    double xi = start.first, eta = start.second, n[4];
    PROJQ4(p, x, xi, eta, n, true);
    EXPECT_NEAR(xi, 0.25, 1e-14);
    EXPECT_NEAR(eta, -0.5, 1e-14);
    EXPECT_NEAR(n[0] + n[1] + n[2] + n[3], 1.0, 1e-15);
    EXPECT_NEAR(n[1], (1 + 0.25) * (1 - (-0.5)) / 4, 1e-14);
  }
  // Without the update the shape values are those of the start point.
  double xi = 0.0, eta = 0.0, n[4];
  PROJQ4(p, x, xi, eta, n, false);
  for (double v : n) EXPECT_EQ(v, 0.25);
}

}  // namespace
}  // namespace tarsk::test::shell_strains_test
