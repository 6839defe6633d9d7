// SHELQ elements: the integration-point set-up, the internal forces under rigid motion and
// stretching, the plastic state under a pass that must not store it, the lumped mass and the
// critical time increment.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elements/shelq/shelq_io.hpp"
#include "shelq_fixture.hpp"

namespace tarsk {
namespace {

using test::ShellRun;

const std::vector<std::array<double, 3>> kSquare = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};

std::string one_element(int isec, const char* nodes = "1 2 3 4") {
  return "NREQS 0\n1 " + std::to_string(isec) + " " + nodes + "\nEND_ELEMENTS\n";
}

// One element of section ISEC on the given nodes, read and set up.
struct OneElement : ShellRun {
  int ierr = 0;
  OneElement(int isec, const std::vector<std::array<double, 3>>& xyz = kSquare, const char* nodes = "1 2 3 4")
      : ShellRun(xyz, one_element(isec, nodes)) {
    EXPECT_EQ(read_set("PLATE"), "");
    GAUSS6(set(), t.npo.COORIN, t.npo.EULANG, ierr, listing);
  }
  ELE06_SET& set() { return t.ele06.sets.front(); }
  ELE06_ELM& elem() { return set().elems.front(); }
  // Element forces F(5, 4) at the current coordinates and nodal systems.
  std::array<double, 20> forces(bool store = true) {
    std::array<double, 20> f{};
    const ShelqSection sec = shelq_section(t.mat.section_at(elem().ISEC));
    double x[12], v[36];
    for (int a = 0; a < 4; ++a) {
      const int n = elem().LNODS[static_cast<std::size_t>(a)];
      for (int i = 0; i < 3; ++i) x[3 * a + i] = t.npo.COORCU(i + 1, n);
      for (int i = 0; i < 9; ++i) v[9 * a + i] = t.npo.NODSYS(i + 1, n);
    }
    double h = sec.h0;
    double* plas = elem().PLOFF >= 0 ? set().POOL.data() + elem().PLOFF : nullptr;
    const ShelqStateMode mode{store, &t.stat.STATE_PENDING};
    INTRF6(sec, elem(), plas, f.data(), x, v, h, ierr, t.c_input, mode);
    return f;
  }
};

TEST(ShelqElement, SetUpOfASquare) {
  const struct {
    const char* name;
    const char* nodes;
    double cosine;
  } cases[] = {{"counter-clockwise", "1 2 3 4", 1.0}, {"clockwise", "1 4 3 2", -1.0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    OneElement r(1, kSquare, k.nodes);
    EXPECT_EQ(r.ierr, 0);
    EXPECT_EQ(r.listing.str().find("Negative"), std::string::npos);
    const ELE06_ELM& e = r.elem();
    for (int g = 0; g < 4; ++g) {
      EXPECT_NEAR(e.DVOLU[g], 1.0, 1e-15);
      EXPECT_NEAR(e.THICK[2 * g], k.cosine, 1e-15);
      EXPECT_EQ(e.THICK[2 * g + 1], 1.0);
    }
    if (k.cosine > 0.0) {
      const double id[4] = {1, 0, 0, 1}, e0[6] = {1, 1, 0, 0, 0, 0};
      for (int g = 0; g < 4; ++g) {
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(e.JACIN[4 * g + i], id[i], 1e-15);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(e.STRA0[6 * g + i], e0[i], 1e-15);
        for (int i = 0; i < 8; ++i) EXPECT_NEAR(e.CARTD[8 * g + i], shelq_rule().deriv[8 * g + i], 1e-15);
      }
    }
    for (double s : e.GAMM0) EXPECT_EQ(s, 0.0);
  }
}

TEST(ShelqElement, ACollinearElementStopsTheSetUp) {
  OneElement r(1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  EXPECT_EQ(r.ierr, 1);
  const std::string text = r.listing.str();
  int count = 0;
  for (std::size_t p = text.find(" Negative or null Jacobian at shell elmnt"); p != std::string::npos;
       p = text.find(" Negative or null Jacobian at shell elmnt", p + 1))
    ++count;
  EXPECT_EQ(count, 4);
  EXPECT_NE(text.find(" at Gauss point  4"), std::string::npos);
  // A second pass leaves the set alone.
  r.ierr = 0;
  GAUSS6(r.set(), r.t.npo.COORIN, r.t.npo.EULANG, r.ierr, r.listing);
  EXPECT_EQ(r.ierr, 0);
}

// Rotation by ANGLE about the unit axis U, by columns.
void rotation(const double* u, double angle, double* r) {
  const double c = std::cos(angle), s = std::sin(angle);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      double v = (1.0 - c) * u[i] * u[j] + (i == j ? c : 0.0);
      const int k = 3 - i - j;
      if (i != j) v += ((i + 1) % 3 == j ? -1.0 : 1.0) * s * u[k];
      r[i + 3 * j] = v;
    }
}

TEST(ShelqElement, RigidRotationWithItsDirectorsGivesNoForces) {
  const double axis[3] = {1.0 / std::sqrt(14.0), 2.0 / std::sqrt(14.0), 3.0 / std::sqrt(14.0)};
  double rot[9];
  rotation(axis, 0.7, rot);
  // Sections: elastic, elastic layered, plastic one layer, plastic layered, plastic LARGE.
  for (int isec : {1, 7, 2, 3, 9}) {
    SCOPED_TRACE(isec);
    OneElement r(isec, {{-1, -1, 0}, {1.2, -1, 0.1}, {1, 1.3, 0}, {-0.8, 1, -0.1}});
    ASSERT_EQ(r.ierr, 0);
    for (int n = 1; n <= 4; ++n) {
      double x[3], s[9];
      for (int i = 0; i < 3; ++i) x[i] = r.t.npo.COORIN(i + 1, n) + 5.0;
      for (int i = 0; i < 9; ++i) s[i] = r.t.npo.NODSYS(i + 1, n);
      for (int i = 0; i < 3; ++i) {
        r.t.npo.COORCU(i + 1, n) = rot[i] * x[0] + rot[i + 3] * x[1] + rot[i + 6] * x[2];
        for (int c = 0; c < 3; ++c)
          r.t.npo.NODSYS(i + 1 + 3 * c, n) = rot[i] * s[3 * c] + rot[i + 3] * s[3 * c + 1] + rot[i + 6] * s[3 * c + 2];
      }
    }
    const std::array<double, 20> f = r.forces();
    EXPECT_EQ(r.ierr, 0);
    for (double v : f) EXPECT_NEAR(v, 0.0, 1e-12);
    for (int g = 0; g < 4; ++g) EXPECT_NEAR(r.elem().THICK[2 * g + 1], 1.0, 1e-13);
  }
}

TEST(ShelqElement, UniformStretchGivesTheGreenStrain) {
  OneElement r(5);
  for (int n = 1; n <= 4; ++n) r.t.npo.COORCU(1, n) = 1.01 * r.t.npo.COORIN(1, n);
  const std::array<double, 20> f = r.forces();
  const double c1111 = r.section(5).RPROP(5);
  for (int g = 0; g < 4; ++g) {
    const double* s = r.elem().STRSG.data() + 8 * g;
    EXPECT_NEAR(s[0] / c1111, 0.01005, 1e-14);
    for (int i = 1; i < 8; ++i) EXPECT_NEAR(s[i], 0.0, 1e-12) << i;
  }
  // Equal and opposite end forces along x1: N11 times the side length, per pair of nodes.
  EXPECT_NEAR(f[5 * 1] + f[5 * 2], c1111 * 0.01005 * 2.0 * 1.01, 1e-10);
  EXPECT_NEAR(f[0] + f[5 * 3], -(f[5 * 1] + f[5 * 2]), 1e-12);
}

TEST(ShelqElement, APassThatMayNotStoreLeavesThePlasticStateAlone) {
  for (int isec : {8, 3}) {
    SCOPED_TRACE(isec);
    OneElement r(isec);
    for (int n = 1; n <= 4; ++n) r.t.npo.COORCU(1, n) = 1.05 * r.t.npo.COORIN(1, n);
    const std::vector<double> before = r.set().POOL;
    r.t.stat.STATE_PENDING = false;
    const std::array<double, 20> trial = r.forces(false);
    EXPECT_EQ(r.set().POOL, before);
    EXPECT_TRUE(r.t.stat.STATE_PENDING);
    // The committing pass computes the same forces and keeps the state.
    const std::array<double, 20> kept = r.forces(true);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(trial[i], kept[i]);
    EXPECT_NE(r.set().POOL, before);
    EXPECT_GT(r.set().POOL[0], 0.0);  // equivalent plastic strain of point 1
  }
}

TEST(ShelqElement, LumpedMassAndRotationalInertia) {
  const struct {
    int isec;
    double node, rot;
  } cases[] = {{5, 780.0, 390.0}, {6, 31200.0, 31200.0 * 16.0 / 12.0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.isec);
    OneElement r(k.isec);
    std::ostringstream out;
    const double total = LUMAS6(r.set(), r.t.mat, r.t.npo.COORIN, r.t.npo.MASNOD, 1, out);
    EXPECT_NEAR(total, 4.0 * k.node, 1e-9);
    for (int n = 1; n <= 4; ++n) {
      for (int i = 1; i <= 3; ++i) EXPECT_NEAR(r.t.npo.MASNOD(i, n), k.node, 1e-9);
      for (int i = 4; i <= 5; ++i) EXPECT_NEAR(r.t.npo.MASNOD(i, n), k.rot, 1e-8);
    }
    EXPECT_NE(out.str().find("  total mass for shell element :"), std::string::npos);
  }
}

TEST(ShelqElement, CriticalIncrementSkipsASideOfZeroLength) {
  OneElement r(5, {{0, 0, 0}, {0, 0, 0}, {3, 4, 0}, {0, 2, 0}}, "1 2 3 4");
  double dt = 1e30;
  EXPECT_EQ(CODEL6(r.set(), r.t.mat, dt, r.t.npo.COORCU, 1.0), -1);
  // Sides 5, sqrt(13), 2 remain; the shortest is 2.
  EXPECT_DOUBLE_EQ(dt, std::sqrt(7800.0 / 1e4) * 2.0);
  // A point element gives no increment and is reported.
  OneElement p(5, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  dt = 1e30;
  EXPECT_EQ(CODEL6(p.set(), p.t.mat, dt, p.t.npo.COORCU, 1.0), -1);
}

}  // namespace
}  // namespace tarsk
