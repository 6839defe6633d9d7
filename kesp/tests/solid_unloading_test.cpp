// A bent hexahedron bar loaded far past yield and unloaded in a large step: the unloading is
// elastic and Newton's method converges at once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis_fixture.hpp"
#include "frame/kesp.hpp"

namespace kesp::test::solid_unloading_test {

namespace {

// A Von Mises material of model code `code` (0: elastic) hardening linearly (yield 250, input
// slope 1000), NFLUG 2, NHARD 3.
std::string material(int code, int nmatx) {
  const std::string e = "200000.0";
  return "'PLASTIC'\n1\n2 2 " + std::to_string(code) + " 2 3 " + std::to_string(nmatx) +
         "\n200000.0 0.3 0 0 0 0 250.0 1 1.0 1.0 1000.0 1.0 0 0 0 0 0 0 0 1.0 0 0 0 0 0 0 0 0 0\n"
         "0 0 0 0 0 0\n0 1000.0 1.0 0.3 " +
         e + " 0.3 0.3 " + e + " 0.3 0.3 0 0 0\n0 0 0 0 0 0 0 0 0 1 1 1 1 1 1\n0 0\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n";
}

}  // namespace

class SolidUnloading : public KespRun {
 protected:
  // A 10 x 10 x 50 bar of 2 x 2 x 10 hexahedra clamped at z = 0, its z = 50 face moved along x
  // by tip in `up` increments, then back by `step` in each of `down` increments (MITER 60,
  // NALGO 2); "" or the stop.
  std::string bend(int code, int nmatx, double tip, int up, double step, int down) {
    Block b;
    b.nx = b.ny = 2;
    b.nz = 10;
    b.h = 5.0;
    Model m = b.model("1 0 1 1 0", up + down);
    m.materials = material(code, nmatx);
    std::vector<std::string> fix;
    char text[80];
    std::snprintf(text, sizeof text, " 100 %.17g 0 0", tip / up);
    for (int j = 0; j <= b.ny; ++j) {
      for (int i = 0; i <= b.nx; ++i) {
        fix.push_back(std::to_string(b.node(i, j, 0)) + " 111 0 0 0");
        fix.push_back(std::to_string(b.node(i, j, b.nz)) + text);
      }
    }
    std::string cards = increment_card(up, 1.0, 60, 2, 1e-6);
    if (down > 0) cards += increment_card(down, -step * up / tip, 60, 2, 1e-6);
    m.load_cases = "1\n" + load_case(up + down, "", fix, cards);
    std::filesystem::remove(dir_ / "t.mec.sal");
    return run_model(m.text());
  }
  // The stresses of the eight points of element 1, at the clamp.
  std::vector<double> clamped_stresses() const {
    std::vector<double> s;
    const MATRICES& m = k_->mat;
    for (int i = 1; i <= 2; ++i) {
      for (int j = 1; j <= 2; ++j) {
        for (int l = 1; l <= 2; ++l) {
          const std::vector<double> r = m.BAS1_V3D.full(m.POS_12(1, i, j, l, 1, 1));
          s.insert(s.end(), r.begin(), r.begin() + 6);
        }
      }
    }
    return s;
  }
  // The iterations of the last converged increment.
  int last_iterations() const {
    int n = 0;
    for (const std::string& l : lines("t.mec.sal")) {
      if (l.rfind("0 IITER.=", 0) == 0) n = std::stoi(l.substr(9, 3));
    }
    return n;
  }
  // The iterations of every converged increment, in order.
  std::vector<int> iterations() const {
    std::vector<int> n;
    for (const std::string& l : lines("t.mec.sal")) {
      if (l.rfind("0 IITER.=", 0) == 0) n.push_back(std::stoi(l.substr(9, 3)));
    }
    return n;
  }
};

TEST_F(SolidUnloading, ElasticUnloadingOfABentBarConvergesAtOnce) {
  // Loaded to a tip displacement of 4.0 (about twenty times the first yield) and unloaded by
  // 0.4, which every point takes elastically: the unloading converges in at most two iterations
  // and changes the stress of every point of the clamped element by what the elastic bar
  // takes for a tip displacement of -0.4.
  ASSERT_EQ(bend(0, 1, 0.4, 1, 0.0, 0), "");
  const std::vector<double> elastic = clamped_stresses();
  double largest = 0.0;
  for (double v : elastic) largest = std::fmax(largest, std::fabs(v));
  struct Case {
    int code, nmatx;
  };
  for (const Case& c : std::vector<Case>{{1, 1}, {8, 1}, {8, 2}}) {
    SCOPED_TRACE("code " + std::to_string(c.code) + " NMATX " + std::to_string(c.nmatx));
    ASSERT_EQ(bend(c.code, c.nmatx, 4.0, 10, 0.0, 0), "");
    const std::vector<double> loaded = clamped_stresses();
    ASSERT_EQ(bend(c.code, c.nmatx, 4.0, 10, 0.4, 1), "");
    EXPECT_LE(last_iterations(), 2);
    const std::vector<double> unloaded = clamped_stresses();
    for (std::size_t i = 0; i < elastic.size(); ++i) {
      EXPECT_NEAR(unloaded[i] - loaded[i], -elastic[i], 1e-6 * largest) << i;
    }
  }
}

TEST_F(SolidUnloading, UnloadingPastReverseYieldInLargeStepsConverges) {
  // Loaded to a tip displacement of 4.0 and taken back by 0.8 or 1.2 a step: the clamped
  // points yield the other way from the second step on. Only the step that turns the load round
  // starts from the elastic matrix; the next ones start from the tangent of the reverse flow
  // they carry on, and each converges in a few of Newton's iterations with the algorithmic
  // tangent.
  struct Case {
    double step;
    int down;
  };
  for (const Case& c : std::vector<Case>{{0.8, 3}, {1.2, 2}}) {
    SCOPED_TRACE("step " + std::to_string(c.step));
    ASSERT_EQ(bend(8, 2, 4.0, 10, c.step, c.down), "");
    const std::vector<int> n = iterations();
    ASSERT_EQ(n.size(), static_cast<std::size_t>(10 + c.down));
    for (std::size_t i = 10; i < n.size(); ++i) EXPECT_LE(n[i], 6) << "increment " << i + 1;
  }
}

}  // namespace kesp::test::solid_unloading_test
