// Strain kernels of the solid families: eigen-decomposition, logarithmic strain and the
// strain-displacement matrices.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>

#include "numerics/solag_kernels.hpp"

namespace tarsk::solag_kernels_test {
namespace {

using Sym = std::array<double, 6>;
using Mat = std::array<double, 9>;  // column by column

// A general rotation (column by column): Rz(0.3) Rx(1.1) Rz(-0.7).
Mat rotation() {
  // Entries run column by column, so the second triple (-sin a, cos a, 0) is the image of the y
  // axis, not the second row.
  auto rz = [](double a) { return Mat{std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1}; };
  auto rx = [](double a) { return Mat{1, 0, 0, 0, std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a)}; };
  auto mul = [](const Mat& a, const Mat& b) {
    Mat c{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) c[static_cast<std::size_t>(i + 3 * j)] += a[static_cast<std::size_t>(i + 3 * k)] * b[static_cast<std::size_t>(k + 3 * j)];
    // Entry (row i, column j) sits at i + 3j, and c starts at zero because the loop accumulates
    // into it.
    return c;
  };
  return mul(mul(rz(0.3), rx(1.1)), rz(-0.7));
}

// Q diag(d) Q^T as six values.
Sym turned(const Mat& q, double d1, double d2, double d3) {
  // The columns of q are the axes belonging to d1, d2, d3, so entry (i, j) is the sum over k of
  // q(i,k) d(k) q(j,k).
  const double d[3] = {d1, d2, d3};
  auto at = [&](int i, int j) {
    double s = 0.0;
    for (int k = 0; k < 3; ++k) s += q[static_cast<std::size_t>(i + 3 * k)] * d[k] * q[static_cast<std::size_t>(j + 3 * k)];
    return s;
  };
  // Order xx, yy, zz, xy, xz, yz, with each off-diagonal entry stored once and not doubled.
  return {at(0, 0), at(1, 1), at(2, 2), at(0, 1), at(0, 2), at(1, 2)};
}

// Takes the columns as the vectors. The dot products alone would also accept a mirrored triad, for
// instance one with a single column negated, so the determinant has to be +1 as well.
void expect_orthonormal_right_handed(const Mat& v) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0.0;
      for (int k = 0; k < 3; ++k) s += v[static_cast<std::size_t>(k + 3 * i)] * v[static_cast<std::size_t>(k + 3 * j)];
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12) << i << " " << j;
    }
  const double det = v[0] * (v[4] * v[8] - v[5] * v[7]) - v[3] * (v[1] * v[8] - v[2] * v[7]) + v[6] * (v[1] * v[5] - v[2] * v[4]);
  EXPECT_NEAR(det, 1.0, 1e-12);
}

// Status 2 goes with the zero matrix, 1 with three equal nonzero values and 0 with the rest, a
// double eigenvalue included. Eigenvalues are expected in descending order wherever they stood on
// the diagonal.
TEST(SolagKernels, Eigenvalues) {
  const Mat q = rotation();
  struct Case {
    const char* name;
    Sym s;
    int istat;
    std::array<double, 3> lambda;
  } cases[] = {
      {"zero", {0, 0, 0, 0, 0, 0}, 2, {0, 0, 0}},
      {"diag(3, 2, 1)", {3, 2, 1, 0, 0, 0}, 0, {3, 2, 1}},
      {"diag(1, 3, 2)", {1, 3, 2, 0, 0, 0}, 0, {3, 2, 1}},
      {"diag(4, 1, 1)", {4, 1, 1, 0, 0, 0}, 0, {4, 1, 1}},
      {"diag(1, 1, 4)", {1, 1, 4, 0, 0, 0}, 0, {4, 1, 1}},
      {"diag(4, 4, 1)", {4, 4, 1, 0, 0, 0}, 0, {4, 4, 1}},
      {"turned diag(4, 1, 1)", turned(q, 4, 1, 1), 0, {4, 1, 1}},
      {"turned diag(4, 4, 1)", turned(q, 4, 4, 1), 0, {4, 4, 1}},
      {"turned diag(5, 2, -1)", turned(q, 5, 2, -1), 0, {5, 2, -1}},
      {"2 I", {2, 2, 2, 0, 0, 0}, 1, {2, 2, 2}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Mat v;
    // No component of a unit vector can be 7, so this fill shows whether the vectors were written.
    v.fill(7.0);
    double l[3];
    int istat = -1;
    EIGE18(k.s.data(), v.data(), l, istat);
    EXPECT_EQ(istat, k.istat);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(l[i], k.lambda[static_cast<std::size_t>(i)], 1e-12);
    // Status 2 still returns eigenvalues, checked above, but must leave the vectors untouched, so
    // there is nothing further to test.
    if (istat == 2) {
      for (double x : v) EXPECT_EQ(x, 7.0);
      continue;
    }
    // A repeated eigenvalue leaves its axes free within a plane, so the vectors are judged by
    // their properties rather than against fixed numbers.
    expect_orthonormal_right_handed(v);
    // S v_i = lambda_i v_i.
    const double s[3][3] = {{k.s[0], k.s[3], k.s[4]}, {k.s[3], k.s[1], k.s[5]}, {k.s[4], k.s[5], k.s[2]}};
    for (int i = 0; i < 3; ++i)
      for (int r = 0; r < 3; ++r) {
        double sv = 0.0;
        for (int c = 0; c < 3; ++c) sv += s[r][c] * v[static_cast<std::size_t>(c + 3 * i)];
        EXPECT_NEAR(sv, l[i] * v[static_cast<std::size_t>(r + 3 * i)], 1e-12) << "vector " << i;
      }
  }
  // diag(3, 2, 1) gives the identity itself.
  Mat v{};
  double l[3];
  int istat = 0;
  const Sym d{3, 2, 1, 0, 0, 0};
  EIGE18(d.data(), v.data(), l, istat);
  // Indices 0, 4 and 8 are the diagonal; the comparison is exact, so neither sign flips nor
  // round-off are accepted.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(v[static_cast<std::size_t>(i)], i % 4 == 0 ? 1.0 : 0.0);
}

// The volumetric part is the mean of the principal logarithmic strains. For U^2 = diag(4, 1, 1)
// these are ln(4)/2 = ln 2, 0 and 0, so the mean is ln 2 / 3, and the doubled deviator is 2 (ln 2
// - ln 2 / 3) = 4/3 ln 2 along x and -2/3 ln 2 across.
TEST(SolagKernels, LogarithmicStrain) {
  const double ln2 = std::log(2.0);
  const Mat q = rotation();
  struct Case {
    const char* name;
    Sym u2;
    int istat;
    double vol;
    Sym strain;  // twice the deviatoric strain, engineering shears
  } cases[] = {
      {"no deformation", {1, 1, 1, 0, 0, 0}, 2, 0.0, {0, 0, 0, 0, 0, 0}},
      {"small Green strain", {1 + 3e-10, 1, 1, 2e-10, 0, 0}, 2, 0.5e-10, {2e-10, -1e-10, -1e-10, 2e-10, 0, 0}},
      {"volume change 4 I", {4, 4, 4, 0, 0, 0}, 1, ln2, {0, 0, 0, 0, 0, 0}},
      {"uniaxial stretch 2", {4, 1, 1, 0, 0, 0}, 0, ln2 / 3.0, {4.0 / 3.0 * ln2, -2.0 / 3.0 * ln2, -2.0 / 3.0 * ln2, 0, 0, 0}},
      {"uniaxial stretch 2 turned", turned(q, 4, 1, 1), 0, ln2 / 3.0,
       turned(q, 4.0 / 3.0 * ln2, -2.0 / 3.0 * ln2, -2.0 / 3.0 * ln2)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The kernel replaces U^2 by the strain in the same array, so it works on a copy of the case.
    Sym e = k.u2;
    Mat v{};
    double stretch[3], vol = -1.0;
    int istop = 0, istat = -1;
    std::ostringstream log;
    LGST18(e.data(), v.data(), stretch, "TEST", istop, istat, vol, log);
    EXPECT_EQ(istop, 0);
    EXPECT_EQ(istat, k.istat);
    EXPECT_NEAR(vol, k.vol, 1e-15);
    // The turned doubled deviator: its off-diagonal entries are the engineering shears.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(e[static_cast<std::size_t>(i)], k.strain[static_cast<std::size_t>(i)], 1e-12) << i;
    EXPECT_EQ(log.str(), "");
  }
  // An eigenvalue 0 of U^2: the report, ISTOP 1, U^2 - I left on the diagonal.
  Sym e{0, 1, 1, 0, 0, 0};
  Mat v{};
  double stretch[3], vol = 0.0;
  int istop = 0, istat = 0;
  std::ostringstream log;
  LGST18(e.data(), v.data(), stretch, "RESVPL", istop, istat, vol, log);
  EXPECT_EQ(istop, 1);
  EXPECT_EQ(e[0], -1.0);
  const std::string text = log.str();
  // Searching backwards from position 0 can only match at the very start, so this tests the
  // prefix.
  EXPECT_EQ(text.rfind("  Too distorted mesh, negative eigen-value detected\n  U^2 = ", 0), 0u) << text;
  EXPECT_NE(text.find(" CALLED FROM RESVPL\n"), std::string::npos) << text;
}

// In b each strain component has three consecutive values, one per displacement direction, in the
// order xx, yy, zz, xy, xz, yz. The xy row here is (2, 1, 0): the y derivative acts on the x
// displacement and the x derivative on the y displacement.
TEST(SolagKernels, StrainDisplacementMatrices) {
  // One node with derivatives (1, 2, 3) and F = I: small-strain rows.
  const double cartd[3] = {1, 2, 3};
  const double f[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double b[18];
  for (double& x : b) x = 9.0;
  BMAT18(cartd, b, f, 1, false);
  const double want[18] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 2, 1, 0, 3, 0, 1, 0, 3, 2};
  for (int i = 0; i < 18; ++i) EXPECT_EQ(b[i], want[i]) << i;
  // Refilled so that values from the first call cannot pass for untouched ones: with the flag true
  // the xz and yz rows, entries 12 to 17, must not be written.
  for (double& x : b) x = 9.0;
  BMAT18(cartd, b, f, 1, true);
  for (int i = 12; i < 18; ++i) EXPECT_EQ(b[i], 9.0) << i;

  // BSMA18: T times CARTS, then +-D/4 on the edge nodes; D is scaled in place.
  double t[12], d[12], carts[32], bs[96];
  for (int i = 0; i < 12; ++i) {
    // Point 1 gets T = (1, 2, 3), and D = (4, 0, 0) holds at each of the four points, so D/4 is 1
    // in x only.
    t[i] = i + 1;
    d[i] = 4.0 * (i % 3 == 0 ? 1.0 : 0.0);
  }
  for (int i = 0; i < 32; ++i) carts[i] = 0.0;
  carts[0 + 8 * 0] = 1.0;  // node 1 at point 1
  BSMA18(t, d, carts, bs);
  // D comes back already divided by four, so passing the same array again would scale it twice.
  EXPECT_EQ(d[0], 1.0);
  // Point 1 (edge 1, 4, 5, 8): node 1 gets T - D/4 in x, node 4 gets +D/4.
  EXPECT_EQ(bs[0 + 3 * 0], 1.0 - 1.0);
  // D has no y component, so T's 2 arrives unchanged.
  EXPECT_EQ(bs[1 + 3 * 0], 2.0);
  EXPECT_EQ(bs[0 + 3 * 3], 1.0);
  EXPECT_EQ(bs[0 + 3 * 4], -1.0);
  EXPECT_EQ(bs[0 + 3 * 7], 1.0);
  // Node 2 is not on an edge of point 1 and its CARTS entry is zero, so neither term reaches it.
  EXPECT_EQ(bs[0 + 3 * 1], 0.0);
  // Point 4 (edge 4, 3, 8, 7): node 4 -D, node 3 +D.
  EXPECT_EQ(bs[0 + 3 * 3 + 72], -1.0);
  // Each point takes 3 x 8 = 24 values, so point 4 starts at 72. CARTS is zero there, which leaves
  // the D terms alone.
  EXPECT_EQ(bs[0 + 3 * 2 + 72], 1.0);
}

}  // namespace
}  // namespace tarsk::solag_kernels_test
