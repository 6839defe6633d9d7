// Internal forces of SOLAG sets and the material-point update of the solids.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "elements/solag/solag_forces.hpp"
#include "solag_fixture.hpp"

namespace tarsk::solag_forces_test {
namespace {

using test::SolagModel;
using test::unit_cube;
using Nodes = std::vector<std::array<double, 3>>;

// A distorted hexahedron: the unit cube with every node moved.
Nodes distorted() {
  return {{0, 0, 0.1}, {1.2, -0.1, 0}, {1.1, 1.0, 0.05}, {-0.1, 0.9, 0}, {0.05, 0.1, 1.0}, {1.0, 0, 1.2}, {1.2, 1.1, 0.9}, {0, 1.0, 1.1}};
}

// Q x for a general rotation Q.
std::array<double, 3> turn(const std::array<double, 3>& x) {
  const double a = 0.4, b = -0.9;
  const double y[3] = {std::cos(a) * x[0] - std::sin(a) * x[1], std::sin(a) * x[0] + std::cos(a) * x[1], x[2]};
  return {y[0], std::cos(b) * y[1] - std::sin(b) * y[2], std::sin(b) * y[1] + std::cos(b) * y[2]};
}

// One element of section SECNO read with OPTIONS, set up, with the forces array ready.
struct Element : SolagModel {
  Element(const Nodes& nodes, const std::string& options, int secno = 1)
      : SolagModel(nodes, options + "\n1 " + std::to_string(secno) + " 1 2 3 4 5 6 7 8\nEND_ELEMENTS\n") {
    EXPECT_EQ(read("E"), "");
    int istop = 0;
    EXPECT_EQ(task("GAUSSC", {.istop = &istop}), "");
    t.npo.RESNOD.allocate(3, static_cast<int>(nodes.size()));
  }
  void move(const std::function<std::array<double, 3>(const std::array<double, 3>&)>& map) {
    for (int n = 1; n <= t.ctrl.NPOIN; ++n) {
      const auto y = map({t.npo.COORIN(1, n), t.npo.COORIN(2, n), t.npo.COORIN(3, n)});
      for (int d = 1; d <= 3; ++d) t.npo.COORCU(d, n) = y[static_cast<std::size_t>(d - 1)];
    }
  }
  // One internal-force pass; returns the stop message.
  std::string pass(int& istop, double time = 0.0) {
    t.npo.RESNOD.fill(0.0);
    double dt = 0.01;
    return task("RESVPL", {.dt = &dt, .time = time, .istop = &istop});
  }
  std::vector<double> forces() const { return t.npo.RESNOD.storage(); }
};

TEST(SolagForces, NoForceWithoutDeformation) {
  for (const char* options : {"NGAUS 8", "NGAUS 4", "SHELL", "SHELL NGAUS 4", "LOCAL 1 ALPHA 30"}) {
    for (bool rotated : {false, true}) {
      SCOPED_TRACE(std::string(options) + (rotated ? ", rotated" : ""));
      Element m(distorted(), options);
      if (rotated) m.move(turn);
      int istop = 0;
      ASSERT_EQ(m.pass(istop), "");
      EXPECT_EQ(istop, 0);
      for (double f : m.forces()) EXPECT_NEAR(f, 0.0, 1e-12);
      for (double s : m.set().elems[0].STRES) EXPECT_NEAR(s, 0.0, 1e-12);
    }
  }
}

TEST(SolagForces, UniformStretches) {
  // Section 1: E 4, nu 0, so G 2 and K 4/3.
  const double K = 4.0 / 3.0, a = 0.1;
  {
    // x = (1 + a) X: every point carries the pressure K ln J (log measure) or K tr E (SMALL).
    for (bool small : {false, true}) {
      SCOPED_TRACE(small ? "SMALL" : "log");
      Element m(distorted(), small ? "SMALL" : "NGAUS 8");
      m.move([a](const std::array<double, 3>& x) { return std::array<double, 3>{(1 + a) * x[0], (1 + a) * x[1], (1 + a) * x[2]}; });
      int istop = 0;
      ASSERT_EQ(m.pass(istop), "");
      const double p = small ? K * 3.0 * ((1 + a) * (1 + a) - 1.0) / 2.0 : K * 3.0 * std::log(1 + a);
      const auto& s = m.set().elems[0].STRES;
      for (int g = 0; g < 8; ++g)
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(s[static_cast<std::size_t>(6 * g + i)], i < 3 ? p : 0.0, 1e-13);
    }
  }
  // Unit cube stretched by l along x only: sigma11 = (K + 4G/3) ln l = 4 ln l; the nominal
  // force on the face x = 1 is sigma11 / l, a quarter at each of its nodes.
  const double l = 1.2;
  Element m(unit_cube(), "NGAUS 8");
  m.move([l](const std::array<double, 3>& x) { return std::array<double, 3>{l * x[0], x[1], x[2]}; });
  int istop = 0;
  ASSERT_EQ(m.pass(istop), "");
  for (int n = 1; n <= 8; ++n) {
    const double sign = m.t.npo.COORIN(1, n) > 0.5 ? 1.0 : -1.0;
    EXPECT_NEAR(m.t.npo.RESNOD(1, n), sign * 4.0 * std::log(l) / (4.0 * l), 1e-13) << n;
    EXPECT_NEAR(m.t.npo.RESNOD(2, n), 0.0, 1e-13);
    EXPECT_NEAR(m.t.npo.RESNOD(3, n), 0.0, 1e-13);
  }
}

TEST(SolagForces, StateKeptOnlyWhenUpdating) {
  // Section 6: Mises with linear hardening, yield 0.01: a stretch of 5 % yields.
  Element m(unit_cube(), "NGAUS 8", 6);
  m.move([](const std::array<double, 3>& x) { return std::array<double, 3>{1.05 * x[0], x[1], x[2]}; });
  m.t.stat.STATE_UPDATE = false;
  m.t.stat.STATE_PENDING = false;
  int istop = 0;
  ASSERT_EQ(m.pass(istop), "");
  const auto first = m.forces();
  const auto stres = m.set().elems[0].STRES;
  ASSERT_EQ(m.pass(istop), "");
  EXPECT_EQ(m.forces(), first);
  EXPECT_EQ(m.set().elems[0].STRES, stres);
  EXPECT_TRUE(m.t.stat.STATE_PENDING);
  EXPECT_TRUE(m.set().VARIN.empty());
  EXPECT_FALSE(m.set().elems[0].VARON);

  m.t.stat.STATE_UPDATE = true;
  ASSERT_EQ(m.pass(istop), "");
  EXPECT_EQ(m.forces(), first);  // the committed pass starts from the same state
  ASSERT_TRUE(m.set().elems[0].VARON);
  const std::vector<double> committed = m.set().VARIN;
  EXPECT_GT(committed[6], 0.0);  // equivalent plastic strain of point 1
  m.t.stat.STATE_UPDATE = false;
  ASSERT_EQ(m.pass(istop), "");
  const auto after = m.forces();
  ASSERT_EQ(m.pass(istop), "");
  EXPECT_EQ(m.forces(), after);
  EXPECT_EQ(m.set().VARIN, committed);
}

TEST(SolagForces, CollapsedElementReported) {
  Element m(unit_cube(), "NGAUS 8");
  m.move([](const std::array<double, 3>& x) { return std::array<double, 3>{0.0, x[1], x[2]}; });
  int istop = 0;
  EXPECT_EQ(m.pass(istop), "");
  EXPECT_EQ(istop, 1);
  const std::string log = m.log.str();
  EXPECT_NE(log.find("  Too distorted mesh, negative eigen-value detected\n"), std::string::npos) << log;
  EXPECT_NE(log.find("    1    2    3    4    5    6    7    8\n"), std::string::npos) << log;
  for (double f : m.forces()) EXPECT_EQ(f, 0.0);
}

TEST(SolagForces, RefusedSections) {
  Element m(unit_cube(), "NGAUS 8");
  m.t.mat.material_at(1).MATYPE = 30;
  int istop = 0;
  EXPECT_EQ(m.pass(istop), "RESV18: section 1 of set E: material type not available for solid elements in this version");
}

// Material points of the edge cases, with the section constants set by hand.
TEST(SolagPoint, MaterialPoints) {
  C_INPUT c;
  std::ostringstream out;
  c.console = &out;
  c.log = &out;
  Corr18State corr;
  auto run = [&](Solag18Section& s, const std::array<double, 6>& u2, bool small, double time = 0.0,
                 double* var = nullptr) {
    Solag18Point p;
    p.c = u2;
    Solag18Flags flags;
    double none[8] = {};
    EXPECT_TRUE(solag_point_update(s, p, var ? var : none, 1.0, time, small, true, flags, corr, c, out));
    return p;
  };
  // Type 5: zero stress at U^2 = I; with SMALL a Green strain e11 gives the first column.
  Solag18Section orth;
  orth.type = 5;
  orth.orth = {10, 2, 3, 20, 4, 5, 30, 6, 7};
  auto p = run(orth, {1, 1, 1, 0, 0, 0}, false);
  for (double v : p.stress) EXPECT_EQ(v, 0.0);
  const double e11 = 0.01;
  p = run(orth, {1 + 2 * e11, 1, 1, 0, 0, 0}, true);
  EXPECT_NEAR(p.stress[0], 10 * e11, 1e-15);
  EXPECT_NEAR(p.stress[1], 2 * e11, 1e-15);
  EXPECT_NEAR(p.stress[2], 3 * e11, 1e-15);

  // Layered, switch 0: the homogenised stiffness on the Green strain, however large.
  Solag18Section layered;
  layered.type = 0;
  for (int i = 0; i < 6; ++i) layered.d[static_cast<std::size_t>(i + 6 * i)] = i + 1.0;
  p = run(layered, {3, 1, 1, 0.5, 0, 0}, false);
  EXPECT_NEAR(p.stress[0], 1.0 * 1.0, 1e-15);
  EXPECT_NEAR(p.stress[3], 4.0 * 0.5, 1e-15);
  // Switch 1, m equal to MINSTR: still homogenised; one type-5 layer at 90 degrees above it.
  layered.layer_path = true;
  layered.minstr = 0.5;
  Solag18Layer L;
  L.type = 5;
  L.weight = 1.0;
  L.rot = {0.0, 1.0, 0.0, 0.0, -1.0};  // cos^2, sin^2, cs, 2cs, cos^2 - sin^2 at 90 degrees
  L.orth = {10, 0, 0, 20, 0, 5, 30, 6, 7};
  layered.layers.push_back(L);
  p = run(layered, {1.5, 1, 1, 0, 0, 0}, true);
  EXPECT_NEAR(p.stress[0], 0.25, 1e-15);
  p = run(layered, {1.6, 1, 1, 0, 0, 0}, true);
  // e11 = 0.3 turned to the layer's 22: s'22 = 20 * 0.3, back to 11.
  EXPECT_NEAR(p.stress[0], 6.0, 1e-13);
  EXPECT_NEAR(p.stress[1], 0.0, 1e-13);

  // Type 1 plasticity stops for good at DEATHT (the test is strictly below).
  Solag18Section mises;
  mises.type = 1;
  mises.G = 100.0;
  mises.K3 = 300.0;
  mises.plastic = true;
  mises.hard = {1.0, 0.0, 0.0, 0.0};
  mises.hill = {1, -0.5, -0.5, 1, -0.5, 1, 3, 3, 3};
  mises.law = 1;
  mises.deatht = 1.0;
  double var[7] = {};
  p = run(mises, {1.1, 1, 1, 0, 0, 0}, true, 1.0, var);
  EXPECT_NEAR(p.stress[0], 100.0 * (0.1 - 2.0 * 0.1 / 6.0), 1e-12);
  EXPECT_EQ(var[6], 0.0);
  p = run(mises, {1.1, 1, 1, 0, 0, 0}, true, 0.5, var);
  EXPECT_NEAR(p.stress[0] - p.stress[1], 1.0, 1e-6);  // on the yield surface
  EXPECT_GT(var[6], 0.0);

  // Second Piola-Kirchhoff stress with two stretches closer than 1e-6.
  Solag18Point q;
  q.istat = 0;
  q.v = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  q.stretch = {1.5, 1.5 - 1e-8, 1.0};
  q.stress = {1, 2, 3, 0.9, 0, 0};
  double s[6];
  solag_pk2(q, s);
  EXPECT_NEAR(s[0], 1.0 / 2.25, 1e-15);
  EXPECT_NEAR(s[3], 0.9 / (1.5 * (1.5 - 1e-8)), 1e-15);
  EXPECT_NEAR(s[2], 3.0, 1e-15);
}

}  // namespace
}  // namespace tarsk::solag_forces_test
