// Arc-length control on the linear column: the controlled displacement, the projection
// constraint, the spherical root, the point pairs of the ".arc" file and the stops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "analysis_fixture.hpp"
#include "kesp_fixture.hpp"
#include "solvers/arc_length.hpp"

namespace kesp::test::arc_length_test {

namespace {

// An increment card with arc-length data; FACTO 0.5, Newton tolerance 1e-10.
std::string arc_card(int karcl, double arcln, int nodis, int lgrad) {
  char line[200];
  std::snprintf(line, sizeof line, "1 0.5 1.0 1e-10 10 0 0 0 0 2 %d %.17g %d %d 0", karcl, arcln, nodis, lgrad);
  return std::string(line) + " 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
}

// The two-hexahedron column clamped at its foot, its top corner 12 loaded along z.
Model column(const std::string& card) {
  Model m;
  m.sizes = "12 2 1 1 1 1 10 0 5 0 0 0 0";
  m.load_cases = "1\n" + load_case(1, "12\n0 0 100\n", {"1 111 0 0 0", "2 111 0 0 0", "3 111 0 0 0", "4 111 0 0 0"},
                                   card);
  return m;
}

// A card for klect increments under arc-length control, tolerance 1e-8, 20 iterations.
std::string path_card(int klect, double facto, int karcl, double arcln, int nodis = 0, int lgrad = 0) {
  char line[200];
  std::snprintf(line, sizeof line, "%d %.17g 1.0 1e-8 20 0 0 0 0 2 %d %.17g %d %d 0", klect, facto, karcl, arcln,
                nodis, lgrad);
  return std::string(line) + " 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
}

}  // namespace

class ArcLength : public KespRun {
 protected:
  double uz(int node) const {
    const int p = std::abs(k_->mat.LPNTN(node));
    return k_->mat.TDISP(static_cast<int>(k_->mat.VBAS6(k_->ent.IB6_1 + 1, p)), 1);
  }
  // The displacements under the unit load factor.
  std::vector<double> reference() {
    EXPECT_EQ(run_model(column(increment_card(1, 1.0, 10, 2, 1e-10)).text()), "");
    std::vector<double> u;
    for (int g = 1; g <= k_->ent.NTOTV; ++g) u.push_back(k_->mat.TDISP(g, 1));
    return u;
  }
};

TEST_F(ArcLength, ControlledDisplacementAndPairs) {
  const std::vector<double> u = reference();
  const double u12 = uz(12);
  ASSERT_GT(std::abs(u12), 0.0);
  const double target = 0.25 * u12;
  // KARCL 4 on node 12, z; KARCL 5 with the pair (1, 12), whose foot node does not move.
  write("t.arc", "1 12\n");
  struct Case {
    const char* name;
    std::string card;
  };
  const Case cases[] = {{"node", arc_card(4, target, 12, 3)}, {"pair", arc_card(5, target, 1, 3)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(run_model(column(c.card).text()), "");
    EXPECT_NEAR(uz(12), target, 1e-9 * std::abs(target));
    EXPECT_NEAR(k_->ent.TFACT, 0.25, 1e-9);
  }
  k_->units.close_all();
  EXPECT_NE(read("t.mec.sal").find("0  PARES DE PUNTOS ARC-LENGTH\n     1    12\n"), std::string::npos);

  // KARCL 1: the first iteration has no increment to project on and keeps the card's factor;
  // the linear model then converges at once.
  double uu = 0.0;
  for (double v : u) uu += v * v;
  const double arcln = 0.1 * std::sqrt(uu);
  ASSERT_EQ(run_model(column(arc_card(1, arcln, 0, 0)).text()), "");
  EXPECT_EQ(k_->ent.TFACT, 0.5);
  EXPECT_NEAR(uz(12), 0.5 * u12, 1e-9 * std::abs(u12));

  // KARCL 3: the length of the increment is ARCLN, in the direction of the load (larger root).
  ASSERT_EQ(run_model(column(arc_card(3, arcln, 0, 0)).text()), "");
  EXPECT_NEAR(k_->ent.TFACT, 0.1, 1e-9);
  EXPECT_GT(uz(12) * u12, 0.0);
}

TEST_F(ArcLength, CompressedCubeFollowsItsPathThroughTheLimitPoint) {
  constexpr double kE = 210000.0;
  const double limit = 1.0 / std::sqrt(3.0) - 1.0;  // u at the peak load
  struct Case {
    const char* name;
    int increments;
    std::string card, pairs;
    bool beyond;  // the last point lies past the limit point
  };
  const std::vector<Case> cases = {
      {"node displacement (KARCL 4)", 16, path_card(16, 1000.0, 4, -0.05, 2, 1), "", true},
      {"projection on the increment (KARCL 1)", 10, path_card(10, 5000.0, 1, 0.03), "", false},
      {"spherical (KARCL 3)", 40, path_card(40, 5000.0, 3, 0.03), "", true},
      {"spherical on pairs (KARCL 6)", 20, path_card(20, 5000.0, 6, 0.05, 2, 1), "1 2\n3 4\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& f : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(f.path());
    write("t.arc", c.pairs);
    const std::string stop = run_model(compressed_cube(c.increments, c.card).text());
    EXPECT_EQ(stop, "");
    if (!stop.empty()) continue;
    k_->units.close_all();
    std::vector<std::pair<double, double>> points;
    for (const std::string& line : lines("t.AA")) {
      if (line.empty() || line[0] == '#') continue;
      double u = 0.0, f = 0.0;
      ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf", &u, &f), 2) << line;
      points.emplace_back(u, f);
    }
    ASSERT_EQ(points.size(), static_cast<std::size_t>(c.increments + 1));
    for (std::size_t i = 1; i < points.size(); ++i) {
      const auto [u, f] = points[i];
      const double s = 1.0 + u;
      EXPECT_NEAR(f, kE * s * (1.0 - s * s) / 2.0, 1e-6 * kE) << "increment " << i;
      EXPECT_LT(u, points[i - 1].first) << "increment " << i << " turned back";
    }
    EXPECT_EQ(points.back().first < limit, c.beyond);
  }
}

TEST_F(ArcLength, QuadraticRule) {
  Kesp& k = fresh();
  auto along = [](double) { return 1.0; };
  // (dl - 1)(dl + 3) = 0: the larger root; a vanishing quadratic term: the linear root.
  EXPECT_DOUBLE_EQ(arc_quadratic_root_v3d(k, 1.0, 2.0, -3.0, along), 1.0);
  // The root ahead on the path: the one whose increment projects more on the increment so
  // far; with no increment so far, more on the last converged increment.
  auto backwards = [](double dl) { return -dl; };
  EXPECT_DOUBLE_EQ(arc_quadratic_root_v3d(k, 1.0, 2.0, -3.0, backwards), -3.0);
  EXPECT_DOUBLE_EQ(arc_quadratic_root_v3d(k, 1.0, 2.0, -3.0, along, backwards), -3.0);
  EXPECT_DOUBLE_EQ(arc_quadratic_root_v3d(k, 1.0, 2.0, -3.0, backwards, along), -3.0);
  EXPECT_DOUBLE_EQ(arc_quadratic_root_v3d(k, 0.0, 2.0, -3.0, along), 1.5);
  EXPECT_DOUBLE_EQ(arc_quadratic_root_v3d(k, 0.0, 0.0, -3.0, along), 0.0);
}

TEST_F(ArcLength, Stops) {
  ASSERT_EQ(run_model(column(increment_card(1, 1.0)).text()), "");  // a context with open files
  Kesp& k = *k_;
  k.units.open(2, dir_ / "t.mec.sal", veldran::FileForm::text, veldran::OpenMode::append);
  auto along = [](double) { return 1.0; };
  EXPECT_EQ(stop_of([&] { arc_quadratic_root_v3d(k, 1.0, 0.0, 1.0, along); }), "ARC_LENGTH: SPHERICAL; RADICANDO < 0");
  auto back = [](double dl) { return dl - 5.0; };
  EXPECT_EQ(stop_of([&] { arc_quadratic_root_v3d(k, 1.0, 2.0, -3.0, back); }),
            "FACTOR INICIAL MUY ALTO EN: SPHERICAL PATH");

  struct Case {
    const char* name;
    std::string card, arc, stop, mensa;
    bool pair_file = true;  // t.arc holds arc; false: there is no t.arc
  };
  const std::vector<Case> cases = {
      {"node beyond the mesh", arc_card(4, 0.1, 13, 3), "", ">>>> DATOS DE LONGITUD DE ARCO NO VALIDOS",
       "*** KARCL 4: NODO FUERA DE RANGO"},
      {"component 4", arc_card(4, 0.1, 12, 4), "", ">>>> DATOS DE LONGITUD DE ARCO NO VALIDOS",
       "*** KARCL 4: GRADO DE LIBERTAD FUERA DE RANGO"},
      {"pair node 0", arc_card(6, 0.1, 1, 3), "0 12\n", ">>>> DATOS DE LONGITUD DE ARCO NO VALIDOS",
       "*** KARCL 6: NODO DE UN PAR FUERA DE RANGO"},
      {"short pair file", arc_card(5, 0.1, 2, 3), "1 12\n", ">>>> ERROR EN LA LECTURA DE PARES DE PUNTOS",
       "*** t.arc: FALTAN PARES"},
      {"no pair file", arc_card(6, 0.1, 1, 3), "", ">>>> ERROR EN LA LECTURA DE PARES DE PUNTOS", "*** t.arc: NO EXISTE",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir_ / "t.arc");
    if (c.pair_file) write("t.arc", c.arc);
    const std::string stop = run_model(column(c.card).text());
    EXPECT_EQ(veldran::trim(stop.substr(6)), c.stop);
    k_->units.close_all();
    if (!c.mensa.empty()) {
      EXPECT_NE(read("t.mec.sal").find(c.mensa), std::string::npos);
    }
  }
}

}  // namespace kesp::test::arc_length_test
