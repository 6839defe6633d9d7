// The five solvers on one distorted block with loads and prescribed displacements: the same
// displacements and reactions, also when later solves reuse the factorised matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis_fixture.hpp"
#include "kesp_fixture.hpp"

namespace kesp::test::frontal_test {

namespace {

// A 3 x 2 x 2 block with moved inner points, clamped at x = 0, its x = 3 face corner pulled by
// a prescribed displacement, loaded at two far nodes; NALGO 1 forms the matrix once and two
// increments of 0.5 solve again with it.
Model distorted_block(int isolver, const std::string& switches) {
  Block b;
  b.nx = 3;
  b.ny = b.nz = 2;
  b.place = [](int i, int j, int k) {
    Point3 p{1.0 * i, 1.0 * j, 1.0 * k};
    if (j == 1) p.x += 0.1 * i - 0.05;
    if (k == 1) p.y -= 0.07 * j;
    if (i == 1 || i == 2) p.z += 0.04 * (j - 1);
    return p;
  };
  Model m = b.model(switches);
  m.sizes = std::to_string(b.nodes()) + " " + std::to_string(b.elements()) + " 1 1 1 1 10 0 " +
            std::to_string(isolver) + " 0 0 0 0";
  if (isolver == 3) m.gmres = "120 400 1.0E-6 0";
  std::vector<std::string> fix;
  for (int k = 0; k <= 2; ++k) {
    for (int j = 0; j <= 2; ++j) fix.push_back(std::to_string(b.node(0, j, k)) + " 111 0 0 0");
  }
  fix.push_back(std::to_string(b.node(3, 0, 0)) + " 100 0.002 0 0");
  // The list of point loads ends with the last node (here the far corner).
  const std::string loads = std::to_string(b.node(3, 1, 2)) + "\n0 40 0\n" + std::to_string(b.nodes()) + "\n10 -30 200\n";
  m.load_cases = "1\n" + load_case(2, loads, fix, increment_card(2, 0.5, 10, 1, 1.0e-12));
  return m;
}

}  // namespace

class Solvers : public KespRun {};

TEST_F(Solvers, EverySolverGivesTheSameAnswer) {
  for (const char* switches : {"1 0 1 1 0", "1 0 0 1 0"}) {
    SCOPED_TRACE(std::string("switches ") + switches);
    ASSERT_EQ(run_model(distorted_block(5, switches).text()), "");
    std::vector<double> u, r;
    for (int g = 1; g <= k_->ent.NTOTV; ++g) u.push_back(k_->mat.TDISP(g, 1));
    for (int i = 1; i <= k_->ent.NVFIX; ++i) {
      for (int d = 1; d <= 3; ++d) r.push_back(k_->mat.TREACM(i, d));
    }
    double scale = 0.0, rscale = 0.0;
    for (double v : u) scale = std::max(scale, std::abs(v));
    for (double v : r) rscale = std::max(rscale, std::abs(v));
    ASSERT_GT(scale, 0.0);
    for (int solver : {1, 2, 3, 4}) {
      SCOPED_TRACE(solver);
      ASSERT_EQ(run_model(distorted_block(solver, switches).text()), "");
      const double tol = solver == 3 ? 1e-8 : 1e-10;
      for (int g = 1; g <= k_->ent.NTOTV; ++g) {
        EXPECT_NEAR(k_->mat.TDISP(g, 1), u[static_cast<std::size_t>(g - 1)], tol * scale) << g;
      }
      std::size_t at = 0;
      for (int i = 1; i <= k_->ent.NVFIX; ++i) {
        for (int d = 1; d <= 3; ++d) EXPECT_NEAR(k_->mat.TREACM(i, d), r[at++], tol * rscale) << i << " " << d;
      }
    }
  }
}

TEST_F(Solvers, BodyFreeToSlideStopsAtAZeroPivot) {
  // The column held along z only at its foot: it may slide along x and y and turn about z,
  // so its matrix is singular and no solver may return a displacement.
  struct Case {
    int isolver;
    const char* stop;
  };
  const Case cases[] = {{1, "PIVOTE CERO O NEGATIVO ENCONTRADO"}, {5, ">>>> MATRIZ DEFINIDA NEGATIVA O PIVOT NULO"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.isolver);
    Model m;
    m.sizes = "12 2 1 1 1 1 10 0 " + std::to_string(c.isolver) + " 0 0 0 0";
    m.load_cases = "1\n" + load_case(1, "12\n0 0 -100\n", {"1 001 0 0 0", "2 001 0 0 0", "3 001 0 0 0", "4 001 0 0 0"},
                                     increment_card(1, 1.0));
    const std::string stop = run_model(m.text());
    EXPECT_EQ(veldran::trim(stop.substr(std::min<std::size_t>(6, stop.size()))), c.stop);
  }
}

}  // namespace kesp::test::frontal_test
