// Small dense solvers: Gauss-Jordan elimination with complete pivoting and the LU pair,
// on systems with known solutions, and their singular-matrix behaviour.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "input_fixture.hpp"
#include "materials/dense_solvers.hpp"

namespace tarsk::materials_dense_solvers_test {
namespace {

using test::ReaderFixture;
using test::stop_message;

// A system given by rows, stored by columns with leading dimension ld (>= n).
struct System {
  int n, ld;
  std::vector<double> a, b, x;  // x: the known solution
  System(int n_, int ld_, std::vector<std::vector<double>> rows, std::vector<double> sol)
      : n(n_), ld(ld_), a(static_cast<std::size_t>(ld_ * n_), -99.0), b(n_, 0.0), x(sol) {
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        const double v = rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
        a[static_cast<std::size_t>(i + j * ld)] = v;
        b[static_cast<std::size_t>(i)] += v * x[static_cast<std::size_t>(j)];
      }
  }
};

// Hilbert matrix of order n (ill-conditioned: about 1.5e7 at n = 6).
std::vector<std::vector<double>> hilbert(int n) {
  std::vector<std::vector<double>> h(static_cast<std::size_t>(n), std::vector<double>(n));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) h[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = 1.0 / (i + j + 1);
  return h;
}

std::vector<System> known_systems(int extra_ld) {
  return {
      System(1, 1 + extra_ld, {{4}}, {2.5}),
      System(2, 2 + extra_ld, {{0, 1}, {1, 0}}, {3, 2}),  // zero diagonal
      System(3, 3 + extra_ld, {{2, 1, -1}, {-3, -1, 2}, {-2, 1, 2}}, {2, 3, -1}),
      System(4, 4 + extra_ld, {{1e-12, 1, 0, 0}, {1, 0, 0, 2}, {0, 3, 1, 0}, {0, 0, 5, 1}},
             {1, -2, 0.5, 4}),
      System(6, 6 + extra_ld, hilbert(6), {1, -1, 2, -2, 3, -3}),
  };
}

double tolerance(int n) { return n == 6 ? 1e-6 : 1e-12; }

TEST(DenseSolvers, GaussJordanSolvesKnownSystems) {
  ReaderFixture f;
  for (System& s : known_systems(0)) {
    std::vector<double> x(static_cast<std::size_t>(s.n), 0.0);
    SOLVERGJ(f.c, s.n, s.a.data(), s.b.data(), x.data());
    for (int i = 0; i < s.n; ++i)
      EXPECT_NEAR(x[static_cast<std::size_t>(i)], s.x[static_cast<std::size_t>(i)], tolerance(s.n))
          << "n=" << s.n << " i=" << i;
  }
  EXPECT_EQ(f.console.str(), "");
}

TEST(DenseSolvers, GaussJordanStopsOnASingularMatrix) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> rows;
  } cases[] = {{"dependent rows", {{1, 2, 3}, {2, 4, 6}, {1, 0, 1}}},
               {"zero matrix", {{0, 0}, {0, 0}}},
               {"pivot below 1e-20 at the last step", {{1, 0}, {0, 1e-21}}}};
  for (const Case& c : cases) {
    ReaderFixture f;
    const int n = static_cast<int>(c.rows.size());
    System s(n, n, c.rows, std::vector<double>(static_cast<std::size_t>(n), 1.0));
    std::vector<double> x(static_cast<std::size_t>(n));
    EXPECT_EQ(stop_message([&] { SOLVERGJ(f.c, n, s.a.data(), s.b.data(), x.data()); }),
              "ERROR: Subr.'SolverGJ'. Singular matrix.")
        << c.what;
    EXPECT_EQ(f.console.str(), "ERROR: Subr.'SolverGJ'. Singular matrix.\n") << c.what;
  }
}

TEST(DenseSolvers, LuSolvesKnownSystemsWithALeadingDimension) {
  ReaderFixture f;
  for (const int extra : {0, 2}) {
    for (System& s : known_systems(extra)) {
      std::vector<int> indx(static_cast<std::size_t>(s.n));
      double d = 0;
      const std::vector<double> a0 = s.a;
      LUDCMP(f.c, s.a.data(), s.n, s.ld, indx.data(), d);
      EXPECT_TRUE(d == 1.0 || d == -1.0);
      // Rows beyond n of the leading dimension are not touched.
      for (int j = 0; j < s.n; ++j)
        for (int i = s.n; i < s.ld; ++i)
          EXPECT_EQ(s.a[static_cast<std::size_t>(i + j * s.ld)], -99.0);
      std::vector<double> b = s.b;
      LUBKSB(s.a.data(), s.n, s.ld, indx.data(), b.data());
      for (int i = 0; i < s.n; ++i)
        EXPECT_NEAR(b[static_cast<std::size_t>(i)], s.x[static_cast<std::size_t>(i)], tolerance(s.n))
            << "n=" << s.n << " ld=" << s.ld << " i=" << i;
      // The factors also solve a second right-hand side.
      std::vector<double> b2(static_cast<std::size_t>(s.n), 0.0);
      for (int i = 0; i < s.n; ++i)
        for (int j = 0; j < s.n; ++j) b2[static_cast<std::size_t>(i)] += a0[static_cast<std::size_t>(i + j * s.ld)];
      LUBKSB(s.a.data(), s.n, s.ld, indx.data(), b2.data());
      for (int i = 0; i < s.n; ++i)
        EXPECT_NEAR(b2[static_cast<std::size_t>(i)], 1.0, tolerance(s.n) * 10);
    }
  }
}

// D times the product of the diagonal factors is the determinant.
TEST(DenseSolvers, LuParityGivesTheDeterminant) {
  ReaderFixture f;
  // det = 2*(-1*2 - 2*1) - 1*(-3*2 - 2*(-2)) + (-1)*(-3*1 - (-1)*(-2)) = -8 + 2 + 5 = -1
  System s(3, 3, {{2, 1, -1}, {-3, -1, 2}, {-2, 1, 2}}, {0, 0, 0});
  std::vector<int> indx(3);
  double d = 0;
  LUDCMP(f.c, s.a.data(), 3, 3, indx.data(), d);
  EXPECT_NEAR(d * s.a[0] * s.a[4] * s.a[8], -1.0, 1e-12);
  // [[0, 1], [1, 0]] needs one interchange: det -1.
  System t(2, 2, {{0, 1}, {1, 0}}, {0, 0});
  std::vector<int> ix(2);
  LUDCMP(f.c, t.a.data(), 2, 2, ix.data(), d);
  EXPECT_EQ(d, -1.0);
  EXPECT_EQ(ix[0], 2);
  EXPECT_NEAR(d * t.a[0] * t.a[3], -1.0, 1e-15);
}

// Leading zero entries of the right-hand side are skipped in the forward pass; the
// solution is the same: x = A^-1 (0, 0, 5).
TEST(DenseSolvers, LuSkipsLeadingZerosOfTheRightHandSide) {
  ReaderFixture f;
  System s(3, 3, {{4, -2, 1}, {-2, 4, -2}, {1, -2, 4}}, {0, 0, 0});
  std::vector<int> indx(3);
  double d = 0;
  LUDCMP(f.c, s.a.data(), 3, 3, indx.data(), d);
  double b[3] = {0, 0, 5};
  LUBKSB(s.a.data(), 3, 3, indx.data(), b);
  // Inverse by cofactors: det = 36; A^-1 column 3 = (0, 6, 12)/36.
  EXPECT_NEAR(b[0], 0.0, 1e-14);
  EXPECT_NEAR(b[1], 5.0 * 6 / 36, 1e-14);
  EXPECT_NEAR(b[2], 5.0 * 12 / 36, 1e-14);
}

TEST(DenseSolvers, LuStopsOnAZeroRowAndGoesOnPastAZeroPivot) {
  {
    ReaderFixture f;
    System s(3, 3, {{1, 2, 3}, {0, 0, 0}, {4, 5, 6}}, {1, 1, 1});
    std::vector<int> indx(3);
    double d = 0;
    EXPECT_EQ(stop_message([&] { LUDCMP(f.c, s.a.data(), 3, 3, indx.data(), d); }),
              "ludcmp: singular matrix!");
    EXPECT_NE(f.log.str().find("ludcmp: singular matrix!"), std::string::npos);
  }
  // Dependent rows without a zero row: the zero pivot becomes 1e-20 and the decomposition
  // ends normally.
  ReaderFixture f;
  System s(2, 2, {{1, 2}, {2, 4}}, {1, 1});
  std::vector<int> indx(2);
  double d = 0;
  LUDCMP(f.c, s.a.data(), 2, 2, indx.data(), d);
  EXPECT_EQ(s.a[3], 1e-20);
  EXPECT_EQ(f.log.str(), "");
}

}  // namespace
}  // namespace tarsk::materials_dense_solvers_test
