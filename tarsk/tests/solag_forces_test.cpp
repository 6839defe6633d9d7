// Internal forces of SOLAG sets and the material-point update of the solids.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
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

// One element of section SECNO read with OPTIONS, set up, with the forces array ready; EXTRA
// holds further MATERIAL and SECTION blocks.
struct Element : SolagModel {
  Element(const Nodes& nodes, const std::string& options, int secno = 1, const std::string& extra = "")
      : SolagModel(nodes, extra + options + "\n1 " + std::to_string(secno) + " 1 2 3 4 5 6 7 8\nEND_ELEMENTS\n") {
    if (!extra.empty()) MAT_INP(t.c_input, t.mat, 3);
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

// Fibre/matrix composites: 21 an elastic damage-type matrix (E 100, nu 0.25: C11 120, C12 40,
// G 40), 22 an elastic fibre (E 200), 23 their composite half and half; 24 a matrix that damages
// at once, 25 its composite with fibre 22; 26 a composite with a type-1 matrix. Sections 21, 22
// and 23 of 23, 25 and 26; 24 of a layer of 23 at 90 degrees and a layer of 21, equally thick;
// 25 of one layer of the plastic fixture material 3.
const char* const kComposites =
    "MATERIAL\n"
    "DEFINITION MATNO 21 MATYPE 7 ELASTIC\nYOUNG 100 POISS 0.25 DENS 1\n"
    "DEFINITION MATNO 22 MATYPE 1\nYOUNG 200 POISS 0.3 DENS 1\n"
    "DEFINITION MATNO 23 MATYPE 92\nMMATER 21 MFRACT 0.5 FMATER 22 FFRACT 0.5\n"
    "DEFINITION MATNO 24 MATYPE 7\nYOUNG 100 POISS 0.25 DENS 1\nSIGAS 0.1 ENE 10\n"
    "DEFINITION MATNO 25 MATYPE 92\nMMATER 24 MFRACT 0.5 FMATER 22 FFRACT 0.5\n"
    "DEFINITION MATNO 26 MATYPE 92\nMMATER 22 MFRACT 0.5 FMATER 22 FFRACT 0.5\n"
    "END_MATERIAL\nSECTION\n"
    "DEFINITION SECNO 21 SECTYP SOLID\nNUMAT 23\n"
    "DEFINITION SECNO 22 SECTYP SOLID\nNUMAT 25\n"
    "DEFINITION SECNO 23 SECTYP SOLID\nNUMAT 26\n"
    "DEFINITION SECNO 24 SECTYP SOLID\nNLAYR 2\nNUMAT 23 THICKL 50 ANGLE 90\nNUMAT 21 THICKL 50\n"
    "DEFINITION SECNO 25 SECTYP SOLID\nNLAYR 1\nNUMAT 3\n"
    "END_SECTION\n";

TEST(SolagForces, RefusedSections) {
  {
    Element m(unit_cube(), "NGAUS 8");
    m.t.mat.material_at(1).MATYPE = 30;
    int istop = 0;
    EXPECT_EQ(m.pass(istop), "RESV18: section 1 of set E: material type not available for solid elements in this version");
  }
  Element m(unit_cube(), "NGAUS 8", 25, kComposites);
  int istop = 0;
  EXPECT_EQ(m.pass(istop), "RESV18: section 25 of set E: layers with internal variables must be of material type 5, 7 or 92");
}

// A composite point takes the Green strain; its fibre carries only e11 and adds its stress to
// the matrix's axial stress by the fractions, the matrix alone carries the rest.
TEST(SolagForces, FibreMatrixComposite) {
  // x = l X + g Y, so E11 = (l^2 - 1) / 2, E22 = g^2 / 2, 2 E12 = l g.
  const double l = 1.02, g = 0.01;
  const double e11 = (l * l - 1) / 2, e22 = g * g / 2, g12 = l * g;
  Element m(unit_cube(), "NGAUS 8", 21, kComposites);
  m.move([&](const std::array<double, 3>& x) { return std::array<double, 3>{l * x[0] + g * x[1], x[1], x[2]}; });
  int istop = 0;
  ASSERT_EQ(m.pass(istop), "");
  ASSERT_EQ(istop, 0);
  const double want[6] = {0.5 * (120 * e11 + 40 * e22) + 0.5 * 200 * e11, 40 * e11 + 120 * e22, 40 * (e11 + e22),
                          40 * g12, 0, 0};
  const auto& s = m.set().elems[0].STRES;
  for (int p = 0; p < 8; ++p)
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(s[static_cast<std::size_t>(6 * p + i)], want[i], 1e-12) << p << " " << i;
  // Nothing changed state: no internal variables are kept.
  EXPECT_TRUE(m.set().VARIN.empty());
  // Total Lagrangian forces of the uniform P = F S: a node gets P N / 4, N the sum of the
  // outer normals of its three faces: (1, -1, -1) at node 2, (1, 1, -1) at node 3.
  const double P11 = l * want[0] + g * want[3], P12 = l * want[3] + g * want[1], P21 = want[3], P22 = want[1];
  for (const auto& [n, sy] : {std::pair{2, -1.0}, std::pair{3, 1.0}}) {
    EXPECT_NEAR(m.t.npo.RESNOD(1, n), (P11 + sy * P12) / 4, 1e-12) << n;
    EXPECT_NEAR(m.t.npo.RESNOD(2, n), (P21 + sy * P22) / 4, 1e-12) << n;
  }
}

// A layered section with a composite layer turned by 90 degrees: its fibre runs along y and
// takes no part of a stretch along x. Log strain e = ln l along x; each layer gives half.
TEST(SolagForces, CompositeLayerAcrossTheStretch) {
  const double l = 1.02, e = std::log(l);
  Element m(unit_cube(), "NGAUS 8", 24, kComposites);
  m.move([&](const std::array<double, 3>& x) { return std::array<double, 3>{l * x[0], x[1], x[2]}; });
  int istop = 0;
  ASSERT_EQ(m.pass(istop), "");
  // Composite layer in its axes: s'11 = 0.5 * 40 e (matrix; the fibre sees e'11 = 0),
  // s'22 = 120 e, s'33 = 40 e; turned back, 11 and 22 swap. The matrix layer: 120 e, 40 e, 40 e.
  const double t[3] = {0.5 * (120 * e + 120 * e), 0.5 * (20 * e + 40 * e), 0.5 * (40 * e + 40 * e)};
  const auto& s = m.set().elems[0].STRES;
  for (int p = 0; p < 8; ++p) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(s[static_cast<std::size_t>(6 * p + i)], t[i], 1e-12) << p << " " << i;
    for (int i = 3; i < 6; ++i) EXPECT_NEAR(s[static_cast<std::size_t>(6 * p + i)], 0.0, 1e-12);
  }
  // Second Piola-Kirchhoff S11 = T11 / l^2 acts on the face X = 1 as F11 S11 = T11 / l.
  EXPECT_NEAR(m.t.npo.RESNOD(1, 2), t[0] / l / 4, 1e-12);
}

// A matrix that damages: only the committed pass keeps the point state; the matrix's damage d
// (its second variable, the composite's 26th) scales the matrix's stresses, not the fibre's.
TEST(SolagForces, CompositeMatrixDamage) {
  const double l = 1.02, e11 = (l * l - 1) / 2;
  Element m(unit_cube(), "NGAUS 8", 22, kComposites);
  m.move([&](const std::array<double, 3>& x) { return std::array<double, 3>{l * x[0], x[1], x[2]}; });
  m.t.stat.STATE_UPDATE = false;
  m.t.stat.STATE_PENDING = false;
  int istop = 0;
  ASSERT_EQ(m.pass(istop), "");
  EXPECT_TRUE(m.t.stat.STATE_PENDING);
  EXPECT_TRUE(m.set().VARIN.empty());
  const auto trial = m.forces();
  m.t.stat.STATE_UPDATE = true;
  ASSERT_EQ(m.pass(istop), "");
  EXPECT_EQ(m.forces(), trial);
  ASSERT_TRUE(m.set().elems[0].VARON);
  const int nv = m.set().NVARP;
  ASSERT_EQ(nv, 24 + 7 + 0 + 1);  // matrix 7, fibre none, one buckling value
  for (int p = 0; p < 8; ++p) {
    const double* v = m.set().VARIN.data() + p * nv;
    const double d = v[25];
    EXPECT_GT(d, 0.0);
    EXPECT_LT(d, 1.0);
    EXPECT_EQ(v[24], 1.0);  // the matrix is loading
    const double* s = m.set().elems[0].STRES.data() + 6 * p;
    EXPECT_NEAR(s[0], 0.5 * (1 - d) * 120 * e11 + 0.5 * 200 * e11, 1e-12);
    EXPECT_NEAR(s[1], (1 - d) * 40 * e11, 1e-12);
  }
}

TEST(SolagForces, CompositeWithAPlasticMatrixStops) {
  Element m(unit_cube(), "NGAUS 8", 23, kComposites);
  m.move([](const std::array<double, 3>& x) { return std::array<double, 3>{1.01 * x[0], x[1], x[2]}; });
  int istop = 0;
  const std::string stop = m.pass(istop);
  EXPECT_NE(stop.find("STRE09_3D: mtype=1 not acepted for SOLID composite"), std::string::npos) << stop;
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
