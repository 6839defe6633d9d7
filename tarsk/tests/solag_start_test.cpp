// Start values of SOLAG sets: volume weights, derivatives along the local axes (set and
// element angles, axes from the element's own geometry), solid-shell renumbering and data.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "numerics/shape_functions.hpp"
#include "solag_fixture.hpp"

namespace tarsk::solag_start_test {
namespace {

using test::SolagModel;
using test::unit_cube;
using Vec = std::array<double, 3>;

// Global derivatives of the unit cube's shape functions at natural point p: 2 dN/dxi.
std::array<double, 24> cube_gradients(const double* p) {
  std::array<double, 24> d{};
  double shape[8];
  SHAPE5(d.data(), shape, p[0], p[1], p[2], 8);
  for (double& v : d) v *= 2.0;
  return d;
}

// CARTD of every point must be the global derivatives projected on the given axes.
void expect_axes(const ELE18_SET& s, const ELE18_ELM& e, const std::array<Vec, 3>& axes) {
  for (int k = 0; k < s.NGAUS; ++k) {
    const auto g = cube_gradients(s.POSGP.data() + 3 * k);
    for (int n = 0; n < 8; ++n)
      for (int j = 0; j < 3; ++j) {
        double want = 0.0;
        for (int m = 0; m < 3; ++m) want += g[static_cast<std::size_t>(n + 8 * m)] * axes[static_cast<std::size_t>(j)][static_cast<std::size_t>(m)];
        EXPECT_NEAR(e.CARTD[static_cast<std::size_t>(n + 8 * j + 24 * k)], want, 1e-12)
            << "node " << n + 1 << " axis " << j + 1 << " point " << k + 1;
      }
  }
}

TEST(SolagStart, UnitCubeVolumesAndDerivatives) {
  struct Case {
    int ngaus;
    double dvolu;
  } cases[] = {{8, 0.125}, {4, 0.25}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.ngaus);
    SolagModel m(unit_cube(), "NGAUS " + std::to_string(k.ngaus) + "\n1 1 1 2 3 4 5 6 7 8\nEND_ELEMENTS\n");
    ASSERT_EQ(m.read("CUBE"), "");
    int istop = 0;
    ASSERT_EQ(m.task("GAUSSC", {.istop = &istop}), "");
    EXPECT_EQ(istop, 0);
    const ELE18_ELM& e = m.set().elems[0];
    double sum = 0.0;
    for (int p = 0; p < k.ngaus; ++p) {
      EXPECT_NEAR(e.DVOLU[static_cast<std::size_t>(p)], k.dvolu, 1e-15);
      sum += e.DVOLU[static_cast<std::size_t>(p)];
    }
    EXPECT_NEAR(sum, 1.0, 1e-14);
    expect_axes(m.set(), e, {Vec{1, 0, 0}, Vec{0, 1, 0}, Vec{0, 0, 1}});
  }
  // The four-point rule keeps the points whose coordinate product is positive.
  SolagModel m(unit_cube(), "NGAUS 4\n1 1 1 2 3 4 5 6 7 8\nEND_ELEMENTS\n");
  ASSERT_EQ(m.read("CUBE"), "");
  for (int p = 0; p < 4; ++p) {
    const double* x = m.set().POSGP.data() + 3 * p;
    EXPECT_GT(x[0] * x[1] * x[2], 0.0);
  }
}

// Local axes of one unit cube by the set's options and the element's angles.
TEST(SolagStart, LocalAxes) {
  struct Case {
    const char* name;
    std::string options;
    std::string angles;  // element angles, written after the node labels
    std::array<Vec, 3> axes;
  } cases[] = {
      {"set angle 90 about z", "ALPHA 90", "", {Vec{0, 1, 0}, Vec{-1, 0, 0}, Vec{0, 0, 1}}},
      // R = Rz(90) Rx(90): local 1 = y, local 2 = z, local 3 = x.
      {"set and element angles compose", "ALPHA 90", " 0 90 0", {Vec{0, 1, 0}, Vec{0, 0, 1}, Vec{1, 0, 0}}},
      {"element angle alone", "NGAUS 8", " 90 0 0", {Vec{0, 1, 0}, Vec{-1, 0, 0}, Vec{0, 0, 1}}},
      {"LOCAL 3 on a horizontal element", "LOCAL 3", "", {Vec{1, 0, 0}, Vec{0, 1, 0}, Vec{0, 0, 1}}},
      {"LOCAL 1", "LOCAL 1", "", {Vec{0, -1, 0}, Vec{1, 0, 0}, Vec{0, 0, 1}}},
      // e2 x t3 = x, so t1 = x and t2 = t3 x t1 = y.
      {"LOCAL 2", "LOCAL 2", "", {Vec{1, 0, 0}, Vec{0, 1, 0}, Vec{0, 0, 1}}},
      // The in-plane axis turned towards the set's first axis.
      {"LOCAL 3 turned by ALPHA 90", "LOCAL 3 ALPHA 90", "", {Vec{0, 1, 0}, Vec{-1, 0, 0}, Vec{0, 0, 1}}},
      // An element axis along the normal gives no in-plane direction: the axes stay unturned.
      {"LOCAL 3, first axis along the normal", "LOCAL 3 BETA 90 GAMMA 90", "", {Vec{1, 0, 0}, Vec{0, 1, 0}, Vec{0, 0, 1}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SolagModel m(unit_cube(), k.options + "\n1 1 1 2 3 4 5 6 7 8" + k.angles + "\nEND_ELEMENTS\n");
    ASSERT_EQ(m.read("CUBE"), "");
    int istop = 0;
    ASSERT_EQ(m.task("GAUSSC", {.istop = &istop}), "");
    const ELE18_SET& s = m.set();
    expect_axes(s, s.elems[0], k.axes);
    for (int p = 0; p < 8; ++p) EXPECT_NEAR(s.elems[0].DVOLU[static_cast<std::size_t>(p)], 0.125, 1e-15);
  }
}

TEST(SolagStart, SolidShellRenumberedThroughTheThickness) {
  // Old node k stands where the cube's node of the new order puts it: the new order
  // (1, 4, 8, 5, 2, 3, 7, 6) of the old nodes is the cube's standard order, so edge 1-2 of the
  // element as given runs through the thickness (z).
  const auto cube = unit_cube();
  const int order[8] = {1, 4, 8, 5, 2, 3, 7, 6};
  std::vector<std::array<double, 3>> nodes(8);
  for (int i = 0; i < 8; ++i) nodes[static_cast<std::size_t>(order[i] - 1)] = cube[static_cast<std::size_t>(i)];
  SolagModel m(nodes, "SHELL CHECK\n1 1 1 2 3 4 5 6 7 8\nEND_ELEMENTS\n");
  ASSERT_EQ(m.read("SHELL"), "");
  const ELE18_SET& s = m.set();
  EXPECT_TRUE(s.SHELL);
  EXPECT_TRUE(s.CHECK);
  EXPECT_EQ(s.LOCAL, 3);
  int istop = 0;
  ASSERT_EQ(m.task("GAUSSC", {.istop = &istop}), "");
  const ELE18_ELM& e = s.elems[0];
  for (int i = 0; i < 8; ++i) EXPECT_EQ(e.LNODS[static_cast<std::size_t>(i)], order[i]);
  expect_axes(s, e, {Vec{1, 0, 0}, Vec{0, 1, 0}, Vec{0, 0, 1}});
  // CARTS: dN/dz of the new order at the mid-points of the mid-surface edges; JACIN the
  // in-plane inverse Jacobian 2 I.
  const double sample[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
  const double* carts = const_cast<ELE18_SET&>(s).carts(0);
  for (int p = 0; p < 4; ++p) {
    double d[24], shape[8];
    SHAPE5(d, shape, sample[p][0], sample[p][1], 0.0, 8);
    for (int n = 0; n < 8; ++n) EXPECT_NEAR(carts[n + 8 * p], 2.0 * d[n + 16], 1e-12);
  }
  const double* jacin = const_cast<ELE18_SET&>(s).jacin(0);
  for (int p = 0; p < 8; ++p) {
    EXPECT_NEAR(jacin[4 * p], 2.0, 1e-12);
    EXPECT_NEAR(jacin[4 * p + 1], 0.0, 1e-12);
    EXPECT_NEAR(jacin[4 * p + 2], 0.0, 1e-12);
    EXPECT_NEAR(jacin[4 * p + 3], 2.0, 1e-12);
  }
}

TEST(SolagStart, OrientationNotes) {
  // A face of nodes 1 to 4 at 45 degrees to the axis: u = 0.707 is noted with the nodes, and
  // with neither edge along the axis the element is noted again and kept.
  const double c = 0.7071067811865476;
  std::vector<std::array<double, 3>> nodes = {{0, 0, 0}, {1, 0, 0}, {1, c, c}, {0, c, c},
                                             {0, -c, c}, {1, -c, c}, {1, 0, 2 * c}, {0, 0, 2 * c}};
  SolagModel m(nodes, "");
  int lnods[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  double elcod[24];
  for (int n = 0; n < 8; ++n)
    for (int i = 0; i < 3; ++i) elcod[i + 3 * n] = nodes[static_cast<std::size_t>(n)][static_cast<std::size_t>(i)];
  const double t3[3] = {0, 0, 1};
  CHECK_ORIENTATION18(lnods, elcod, t3, m.log);
  EXPECT_EQ(m.log.str(), "     1     2     3     4     5     6     7     8  0.7071E+00\n"
                         "     1     2     3     4     5     6     7     8\n");
  for (int n = 0; n < 8; ++n) EXPECT_EQ(lnods[n], n + 1);
}

TEST(SolagStart, InvertedElement) {
  // Nodes 5 to 8 below 1 to 4: det J < 0.
  const auto inverted = unit_cube(1, 1, -1);
  {
    SolagModel m(inverted, "NGAUS 8\n1 1 1 2 3 4 5 6 7 8\nEND_ELEMENTS\n");
    ASSERT_EQ(m.read("A"), "");
    int istop = 0;
    EXPECT_EQ(m.task("GAUSSC", {.istop = &istop}), "");
    EXPECT_EQ(istop, 1);
    EXPECT_NE(m.console.str().find(" zero or negative volume"), std::string::npos) << m.console.str();
  }
  for (const char* options : {"LOCAL 3", "SHELL"}) {
    SCOPED_TRACE(options);
    SolagModel m(inverted, std::string(options) + "\n1 1 1 2 3 4 5 6 7 8\nEND_ELEMENTS\n");
    ASSERT_EQ(m.read("A"), "");
    int istop = 0;
    EXPECT_NE(m.task("GAUSSC", {.istop = &istop}).find("null or negative jacobian"), std::string::npos);
    EXPECT_NE(m.listing.str().find("         1 0.00000000E+00 0.00000000E+00 0.00000000E+00\n"
                                   "         2 0.10000000E+01 0.00000000E+00 0.00000000E+00\n"),
              std::string::npos)
        << m.listing.str();
  }
}

TEST(SolagStart, StressesResetAndSkippedOnce) {
  SolagModel m(unit_cube(), "NGAUS 8\n1 1 1 2 3 4 5 6 7 8\nEND_ELEMENTS\n");
  ASSERT_EQ(m.read("A"), "");
  ELE18_SET& s = m.set();
  s.elems[0].STRES.fill(3.0);
  s.SKIPG = true;
  int istop = 0;
  ASSERT_EQ(m.task("GAUSSC", {.istop = &istop}), "");
  EXPECT_EQ(s.elems[0].STRES[0], 3.0);
  EXPECT_EQ(s.elems[0].DVOLU[0], 0.0);
  EXPECT_FALSE(s.SKIPG);
  ASSERT_EQ(m.task("GAUSSC", {.istop = &istop}), "");
  EXPECT_EQ(s.elems[0].STRES[0], 0.0);
  EXPECT_NEAR(s.elems[0].DVOLU[0], 0.125, 1e-15);
}

}  // namespace
}  // namespace tarsk::solag_start_test
