// The banded L D L^T factorisation and substitutions, and the stiffness policy of the driver.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kesp_fixture.hpp"
#include "solid3d/solid_driver.hpp"
#include "solvers/band_cholesky.hpp"
#include "solvers/band_ldlt.hpp"
#include "solvers/band_lu.hpp"
#include "solvers/gauss_elimination.hpp"

namespace kesp::test::band_solver_test {

namespace {

// Row i of the band holds K(i, i - b + p) at position p (from 1), the diagonal at p = b.
std::vector<double> band_of(const std::vector<std::vector<double>>& a, int b) {
  const int n = static_cast<int>(a.size());
  std::vector<double> band(static_cast<std::size_t>(n * b), 0.0);
  for (int i = 0; i < n; ++i) {
    for (int j = std::max(0, i - b + 1); j <= i; ++j) {
      band[static_cast<std::size_t>(i * b + (j - i + b - 1))] = a[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    }
  }
  return band;
}

}  // namespace

class BandSolver : public KespRun {};

TEST_F(BandSolver, SolvesBandedSystems) {
  struct Case {
    std::string name;
    std::vector<std::vector<double>> a;  // symmetric, zero outside the band
    int b;
    std::vector<double> x;  // the solution
  };
  const std::vector<Case> cases = {
      {"tridiagonal", {{4, -1, 0, 0}, {-1, 4, -1, 0}, {0, -1, 4, -1}, {0, 0, -1, 3}}, 2, {1, 2, 3, 4}},
      {"half band 3", {{10, 2, 1, 0, 0}, {2, 9, 3, 1, 0}, {1, 3, 8, 2, 1}, {0, 1, 2, 7, 1}, {0, 0, 1, 1, 6}}, 3,
       {1, -1, 2, 0.5, -3}},
      {"indefinite: negative pivots pass", {{1, 2}, {2, 1}}, 2, {3, -1}},
      {"one equation", {{5}}, 1, {2}},
  };
  fresh();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.a.size());
    std::vector<double> rhs(static_cast<std::size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) rhs[static_cast<std::size_t>(i)] += c.a[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] * c.x[static_cast<std::size_t>(j)];
    }
    std::vector<double> band = band_of(c.a, c.b);
    factor_band_ldlt(*k_, band.data(), n, c.b);
    solve_band_ldlt(band.data(), n, c.b, rhs.data());
    for (int i = 0; i < n; ++i) EXPECT_NEAR(rhs[static_cast<std::size_t>(i)], c.x[static_cast<std::size_t>(i)], 1e-13);
  }
}

TEST_F(BandSolver, VanishingPivotStops) {
  fresh();
  std::vector<double> band = band_of({{1, 1}, {1, 1}}, 2);
  EXPECT_EQ(stop_of([&] { factor_band_ldlt(*k_, band.data(), 2, 2); }), ">>>> MATRIZ DEFINIDA NEGATIVA O PIVOT NULO");
}

TEST_F(BandSolver, CholeskyFactorAndSolution) {
  fresh();
  std::vector<double> band = band_of({{4, 2}, {2, 3}}, 2);
  factor_band_cholesky(*k_, band.data(), 2, 2);
  EXPECT_EQ(band[1], 2.0);                 // L(1, 1)
  EXPECT_EQ(band[2], 1.0);                 // L(2, 1)
  EXPECT_NEAR(band[3], std::sqrt(2.0), 1e-15);  // L(2, 2)
  std::vector<double> x = {2, 1};
  forward_band_cholesky(band.data(), 2, 2, x.data());
  backward_band_cholesky(band.data(), 2, 2, x.data());
  EXPECT_NEAR(x[0], 0.5, 1e-15);
  EXPECT_NEAR(x[1], 0.0, 1e-15);
  for (const std::vector<std::vector<double>>& a :
       {std::vector<std::vector<double>>{{0, 1}, {1, 2}}, std::vector<std::vector<double>>{{-1, 0}, {0, 2}}}) {
    std::vector<double> bad = band_of(a, 2);
    EXPECT_EQ(stop_of([&] { factor_band_cholesky(*k_, bad.data(), 2, 2); }),
              ">>>> MATRIZ DEFINIDA NEGATIVA O PIVOT NULO");
    k_->units.close_all();
    EXPECT_NE(read(std::string("fort.2")).find("   0.1000E+01     0.2000E+01"), std::string::npos);
  }
}

TEST_F(BandSolver, LuFactorAndSolution) {
  fresh();
  // Rows of the full band: (., 2, 1) and (4, 3, .).
  std::vector<double> band = {0, 2, 1, 4, 3, 0};
  factor_band_lu(*k_, band.data(), 2, 2);
  EXPECT_EQ(band, (std::vector<double>{0, 2, 1, 2, 1, 0}));  // L(2, 1) = 2, U = [[2, 1], [., 1]]
  std::vector<double> x = {3, 7};
  forward_band_lu(band.data(), 2, 2, x.data());
  backward_band_lu(band.data(), 2, 2, x.data());
  EXPECT_EQ(x, (std::vector<double>{1, 1}));
  std::vector<double> singular = {0, 1, 2, 2, 4, 0};
  EXPECT_EQ(stop_of([&] { factor_band_lu(*k_, singular.data(), 2, 2); }), ">>>> MATRIZ DEFINIDA NEGATIVA O PIVOT NULO");
}

TEST_F(BandSolver, GaussElimination) {
  struct Case {
    std::string name;
    double k22;
    int fixed1;  // restraint code of dof 1 (value 1)
    std::vector<double> x;
    std::string stop;
  };
  const std::vector<Case> cases = {
      {"both free", 3.0, 0, {1, 1}, ""},
      {"dof 1 prescribed", 3.0, 1, {1, 1}, ""},
      {"a pivot of exactly the threshold passes", 0.5 + 1.000000013351432e-10, 0, {}, ""},
      {"a free dof without stiffness", 0.5, 0, {}, "INCORRECT PIVOT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = fresh();
    k.ent.NPOIN = 2;
    k.ent.MDOFN = 1;
    k.ent.NTOTV = 2;
    k.mat.MATRIK.allocate({2, 2});
    k.mat.ASLOD.allocate({2});
    k.mat.ASDIS.allocate({2});
    k.mat.FIXED.allocate({2});
    k.mat.IFFIXM.allocate({2, 2});
    k.mat.MATRIK(1, 1) = 2;
    k.mat.MATRIK(1, 2) = k.mat.MATRIK(2, 1) = 1;
    k.mat.MATRIK(2, 2) = c.k22;
    k.mat.ASLOD(1) = 3;
    k.mat.ASLOD(2) = 4;
    k.mat.IFFIXM(1, 1) = c.fixed1;
    k.mat.FIXED(1) = 1;
    const std::string stop = stop_of([&] { solv_gaus_elimination(k); });
    EXPECT_EQ(stop, c.stop);
    if (!c.stop.empty()) {
      EXPECT_EQ(console_.str(), "     INCORRECT PIVOT\n");
      continue;
    }
    if (c.x.empty()) continue;
    EXPECT_EQ(k.mat.ASDIS(1), c.x[0]);
    EXPECT_EQ(k.mat.ASDIS(2), c.x[1]);
    EXPECT_EQ(k.mat.MATRIK(2, 2), c.fixed1 == 1 ? 3.0 : 2.5);
    EXPECT_EQ(k.mat.ASLOD(2), c.fixed1 == 1 ? 3.0 : 2.5);
  }
}

TEST_F(BandSolver, StiffnessPolicyTable) {
  fresh();
  // KRESL of iterations 1, 2, 3 in the first and in the third increment.
  const std::vector<std::vector<int>> expected = {
      {1, 2, 2, 2, 2, 2}, {1, 1, 1, 1, 1, 1}, {1, 2, 2, 1, 2, 2}, {1, 1, 2, 2, 1, 2}};
  for (int nalgo = 1; nalgo <= 4; ++nalgo) {
    std::vector<int> seen;
    for (int incs : {1, 3}) {
      for (int iter = 1; iter <= 3; ++iter) {
        k_->ent.NALGO = nalgo;
        k_->ent.IINCS = incs;
        k_->ent.IITER = iter;
        seen.push_back(stiffness_policy_v3d(*k_));
      }
    }
    EXPECT_EQ(seen, expected[static_cast<std::size_t>(nalgo - 1)]) << "NALGO " << nalgo;
  }
}

}  // namespace kesp::test::band_solver_test
