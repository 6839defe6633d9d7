// Logarithmic strains of a shell metric and the projection step onto a bilinear surface.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "elements/lbst/shell_strains.hpp"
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
