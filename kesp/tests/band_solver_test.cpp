// The banded L D L^T factorisation and substitutions, and the stiffness policy of the driver.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "elements/class_driver.hpp"
#include "kesp_fixture.hpp"
#include "solvers/band_cholesky.hpp"
#include "solvers/band_factor.hpp"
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

// A symmetric band of n equations and half width b, strictly diagonally dominant (so it factors
// without pivoting, whatever the signs of its diagonal): off-diagonal entries from a fixed
// sequence in (-1, 1), the diagonal negative where `negative` says so. The slots of the first
// rows that lie outside the matrix hold NaN, so reading them spoils the solution.
std::vector<double> dominant_band(int n, int b, const std::function<bool(int)>& negative) {
  std::vector<double> band(static_cast<std::size_t>(n) * static_cast<std::size_t>(b),
                           std::numeric_limits<double>::quiet_NaN());
  std::vector<double> offsum(static_cast<std::size_t>(n), 0.0);
  unsigned state = 12345u;
  auto at = [&](int i, int j) -> double& { return band[static_cast<std::size_t>(i * b + (j - i + b - 1))]; };
  for (int i = 0; i < n; ++i) {
    for (int j = std::max(0, i - b + 1); j < i; ++j) {
      state = state * 1103515245u + 12345u;
      const double v = static_cast<double>((state >> 8) % 20001u) / 10000.0 - 1.0;
      at(i, j) = v;
      offsum[static_cast<std::size_t>(i)] += std::abs(v);
      offsum[static_cast<std::size_t>(j)] += std::abs(v);
    }
  }
  for (int i = 0; i < n; ++i) {
    const double d = offsum[static_cast<std::size_t>(i)] + 1.0;
    at(i, i) = negative(i) ? -d : d;
  }
  return band;
}

// y = K x for the band of dominant_band.
std::vector<double> band_times(const std::vector<double>& band, int n, int b, const std::vector<double>& x) {
  std::vector<double> y(static_cast<std::size_t>(n), 0.0);
  for (int i = 0; i < n; ++i) {
    for (int j = std::max(0, i - b + 1); j <= i; ++j) {
      const double a = band[static_cast<std::size_t>(i * b + (j - i + b - 1))];
      y[static_cast<std::size_t>(i)] += a * x[static_cast<std::size_t>(j)];
      if (j != i) y[static_cast<std::size_t>(j)] += a * x[static_cast<std::size_t>(i)];
    }
  }
  return y;
}

}  // namespace

class BandSolver : public KespRun {};

// Long and wide bands: many panels, half widths below, at and above a panel's width and not a
// multiple of the vector groups, a last panel cut short, a band wide enough for wide panels. The
// solution comes back for LDLt (with negative pivots) and Cholesky, and every kernel gives the
// factors of the base one bit for bit. The base kernel's std::fma is slow on processors without
// FMA, so the wide band compares the vector kernels only (they share the panel loops with it).
TEST_F(BandSolver, BlockedFactorisationOfLongBands) {
  struct Case {
    int n, b;
    bool base = true;  // compare with the base kernel
  };
  const std::vector<Case> cases = {{1, 1}, {40, 1}, {70, 2}, {100, 7}, {100, 8}, {131, 9},
                                   {97, 31}, {160, 33}, {200, 65}, {300, 130}, {45, 45}, {20, 60},
                                   {1000, 805, false}};
  fresh();
  for (const Case& c : cases) {
    for (const BandFactor kind : {BandFactor::Ldlt, BandFactor::Cholesky}) {
      const bool ldlt = kind == BandFactor::Ldlt;
      SCOPED_TRACE("n " + std::to_string(c.n) + ", b " + std::to_string(c.b) + (ldlt ? ", LDLt" : ", Cholesky"));
      const std::vector<double> a = dominant_band(c.n, c.b, [&](int i) { return ldlt && i % 3 == 1; });
      std::vector<double> x(static_cast<std::size_t>(c.n));
      for (int i = 0; i < c.n; ++i) x[static_cast<std::size_t>(i)] = 1.0 + 0.01 * i - (i % 2 == 0 ? 0.0 : 2.0);
      std::vector<double> rhs = band_times(a, c.n, c.b, x);
      std::vector<double> best = a, base = a;
      factor_band_blocked(*k_, best.data(), c.n, c.b, kind, BandKernel::Best);
      factor_band_blocked(*k_, base.data(), c.n, c.b, kind, c.base ? BandKernel::Base : BandKernel::Avx2);
      for (const BandKernel kernel : {BandKernel::Avx512, BandKernel::Avx2}) {
        if (!c.base && kernel == BandKernel::Avx2) continue;
        std::vector<double> other = a;
        factor_band_blocked(*k_, other.data(), c.n, c.b, kind, kernel);
        for (std::size_t i = 0; i < other.size(); ++i) {
          if (std::isnan(a[i])) continue;  // outside the matrix
          ASSERT_EQ(other[i], base[i]) << "slot " << i << (kernel == BandKernel::Avx2 ? " (AVX2)" : " (AVX-512)");
        }
      }
      if (ldlt) {
        solve_band_ldlt(best.data(), c.n, c.b, rhs.data());
      } else {
        forward_band_cholesky(best.data(), c.n, c.b, rhs.data());
        backward_band_cholesky(best.data(), c.n, c.b, rhs.data());
      }
      double worst = 0.0;
      for (int i = 0; i < c.n; ++i) worst = std::max(worst, std::abs(rhs[static_cast<std::size_t>(i)] - x[static_cast<std::size_t>(i)]));
      EXPECT_LT(worst, 1e-12);
    }
  }
}

// A pivot is measured against its assembled diagonal even when the equations that reduce it lie
// in an earlier panel: a 2 x 2 block [1 1; 1 1 + e] alone in a long band, at equations p, p + 1.
TEST_F(BandSolver, PivotTestAcrossPanels) {
  struct Case {
    BandFactor kind;
    int p;              // first equation of the block, from 1
    double e;           // the second pivot
    std::string where;  // the listing's (equation, NTBANDA) of the stop; "" when it passes
  };
  const std::vector<Case> cases = {
      {BandFactor::Ldlt, 1, 1e-13, "   0.2000E+01     0.9000E+01"},
      {BandFactor::Ldlt, 31, 1e-13, "   0.3200E+02     0.9000E+01"},
      {BandFactor::Ldlt, 32, 1e-13, "   0.3300E+02     0.9000E+01"},
      {BandFactor::Ldlt, 64, 1e-13, "   0.6500E+02     0.9000E+01"},
      {BandFactor::Ldlt, 99, 0.0, "   0.1000E+03     0.9000E+01"},
      {BandFactor::Ldlt, 32, 1e-11, ""},
      {BandFactor::Ldlt, 64, -1e-11, ""},
      {BandFactor::Cholesky, 32, 0.0, "   0.3300E+02     0.9000E+01"},
      {BandFactor::Cholesky, 1, 1e-13, "   0.2000E+01     0.9000E+01"},
      {BandFactor::Cholesky, 32, 1e-13, "   0.3300E+02     0.9000E+01"},
      {BandFactor::Cholesky, 64, -1e-11, "   0.6500E+02     0.9000E+01"},
      {BandFactor::Cholesky, 64, 1e-11, ""},
  };
  const int n = 100, b = 9;
  for (const Case& c : cases) {
    SCOPED_TRACE("p " + std::to_string(c.p) + ", e " + std::to_string(c.e) +
                 (c.kind == BandFactor::Ldlt ? ", LDLt" : ", Cholesky"));
    fresh();
    std::vector<double> band = dominant_band(n, b, [](int) { return false; });
    auto at = [&](int i, int j) -> double& { return band[static_cast<std::size_t>(i * b + (j - i + b - 1))]; };
    const int q = c.p - 1;  // from 0
    for (int i = q; i <= q + 1; ++i) {
      for (int j = std::max(0, i - b + 1); j < i; ++j) at(i, j) = 0.0;
      for (int j = i + 1; j < std::min(n, i + b); ++j) at(j, i) = 0.0;
    }
    at(q, q) = 1.0;
    at(q + 1, q) = 1.0;
    at(q + 1, q + 1) = 1.0 + c.e;
    const std::string stop = stop_of([&] { factor_band_blocked(*k_, band.data(), n, b, c.kind); });
    if (c.where.empty()) {
      EXPECT_EQ(stop, "");
      continue;
    }
    EXPECT_EQ(stop, ">>>> MATRIZ DEFINIDA NEGATIVA O PIVOT NULO");
    k_->units.close_all();
    EXPECT_NE(read(std::string("fort.2")).find(c.where), std::string::npos);
  }
}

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
  // The stop names the equation, its node (the problem file's number: working node 2 is 7
  // there) and dof, and the likely cause by the iteration.
  const std::string kFirst =
      "     INCORRECT PIVOT\n *** ECUACION 2 (NODO 7, GDL 1 (X)) SIN PIVOTE EN LA ITERACION 1 DEL INCREMENTO 3: "
      "FALTAN FIJACIONES? (UN MODELO LIBRE DE DESLIZAR O GIRAR)\n";
  struct Case {
    std::string name;
    double k22;
    int fixed1;  // restraint code of dof 1 (value 1)
    std::vector<double> x;
    std::string stop;
    int mdofn = 1;  // dofs per node (NPOIN 2 / mdofn nodes)
    int iiter = 1;
    std::string console = "";
  };
  const std::vector<Case> cases = {
      {"both free", 3.0, 0, {1, 1}, ""},
      {"dof 1 prescribed", 3.0, 1, {1, 1}, ""},
      {"a pivot of exactly the threshold passes", 0.5 + 1.000000013351432e-10, 0, {}, ""},
      {"a free dof without stiffness", 0.5, 0, {}, "INCORRECT PIVOT", 1, 1, kFirst},
      {"the second dof of one node", 0.5, 0, {}, "INCORRECT PIVOT", 2, 1,
       "     INCORRECT PIVOT\n *** ECUACION 2 (NODO 1, GDL 2 (Y)) SIN PIVOTE EN LA ITERACION 1 DEL INCREMENTO 3: "
       "FALTAN FIJACIONES? (UN MODELO LIBRE DE DESLIZAR O GIRAR)\n"},
      {"lost at a later iteration", 0.5, 0, {}, "INCORRECT PIVOT", 1, 4,
       "     INCORRECT PIVOT\n *** ECUACION 2 (NODO 7, GDL 1 (X)) SIN PIVOTE EN LA ITERACION 4 DEL INCREMENTO 3: "
       "INCREMENTO DEMASIADO GRANDE? (VER LAS ITERACIONES EN con)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = fresh();
    k.ent.NPOIN = 2 / c.mdofn;
    k.ent.MDOFN = c.mdofn;
    k.ent.NTOTV = 2;
    k.ent.IITER = c.iiter;
    k.ent.IINCS = 3;
    k.mat.LPNINV.allocate({2});
    k.mat.LPNINV(1) = 1;
    k.mat.LPNINV(2) = 7;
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
      EXPECT_EQ(console_.str(), c.console);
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
