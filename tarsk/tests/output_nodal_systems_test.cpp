// Nodal systems of shells with rotations: shape functions at the nodes, averaged directors
// of flat sheets, mid-side nodes of one-point triangles, and local systems at a point.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "output/nodal_systems.hpp"
#include "run/farray.hpp"

namespace tarsk::output_nodal_systems_test {
namespace {

constexpr double pi = std::numbers::pi;

TEST(NodalSystems, ShapeFunctionsAtTheirNodesAreTheIdentity) {
  struct Case {
    int nnode;
    std::vector<std::array<double, 2>> nodes;
  };
  const Case cases[] = {
      {3, {{0, 0}, {1, 0}, {0, 1}}},
      {4, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}},
      {6, {{0, 0}, {1, 0}, {0, 1}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nnode);
    for (int j = 0; j < c.nnode; ++j) {
      double deriv[12], shape[6];
      SHAPE2(deriv, c.nodes[static_cast<std::size_t>(j)][0], c.nodes[static_cast<std::size_t>(j)][1], c.nnode, shape);
      double ds = 0.0, dt = 0.0;
      for (int i = 0; i < c.nnode; ++i) {
        EXPECT_NEAR(shape[i], i == j ? 1.0 : 0.0, 1e-15);
        ds += deriv[i];
        dt += deriv[c.nnode + i];
      }
      EXPECT_NEAR(ds, 0.0, 1e-15);  // the functions sum to 1 everywhere
      EXPECT_NEAR(dt, 0.0, 1e-15);
    }
  }
  double deriv[12] = {7}, shape[6] = {7};
  SHAPE2(deriv, 0.2, 0.3, 5, shape);
  EXPECT_EQ(deriv[0], 7.0);
  EXPECT_EQ(shape[0], 7.0);
}

// A 2 x 2 sheet of unit quadrilaterals in the x-y plane; nodes numbered row by row.
struct Sheet {
  FArray<double> coord{3, 9}, euler{3, 9}, nodsys{9, 9};
  std::vector<int> lnods;
  explicit Sheet(bool counter_clockwise) {
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        coord(1, 3 * j + i + 1) = i;
        coord(2, 3 * j + i + 1) = j;
      }
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        const int a = 3 * j + i + 1;
        const std::vector<int> ccw = {a, a + 1, a + 4, a + 3};
        if (counter_clockwise) lnods.insert(lnods.end(), ccw.begin(), ccw.end());
        else lnods.insert(lnods.end(), ccw.rbegin(), ccw.rend());
      }
  }
  void run() { NODNOR(4, 4, lnods, coord, euler, nodsys); }
  std::array<double, 3> angles(int n) const { return {euler(1, n), euler(2, n), euler(3, n)}; }
};

TEST(NodalSystems, FlatSheetGetsTheDirectorOfItsNumbering) {
  Sheet up(true);
  up.run();
  // The inner node's tangents cancel: global axes, which leave it without a system.
  EXPECT_EQ(up.angles(5), (std::array<double, 3>{0.0, 0.0, 0.0}));
  // Corner (0, 0): first axis along (1, -1), director +z.
  EXPECT_NEAR(up.euler(1, 1), 0.0, 1e-15);
  EXPECT_NEAR(up.euler(2, 1), 0.0, 1e-15);
  EXPECT_NEAR(up.euler(3, 1), -pi / 4, 1e-15);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(up.nodsys(k, 1), up.euler(k, 1));

  Sheet down(false);
  down.run();
  // Director -z with the fallback axes x and y: theta = pi.
  EXPECT_NEAR(down.euler(2, 5), pi, 1e-15);
  EXPECT_NEAR(down.euler(2, 1), pi, 1e-15);
}

TEST(NodalSystems, NodeWithAnglesKeepsThem) {
  Sheet s(true);
  s.euler(1, 1) = 0.3;
  s.nodsys(1, 1) = -1.0;
  s.run();
  EXPECT_EQ(s.angles(1), (std::array<double, 3>{0.3, 0.0, 0.0}));
  EXPECT_EQ(s.nodsys(1, 1), -1.0);
  EXPECT_NE(s.euler(3, 3), 0.0);  // corner (2, 0) still computed
}

TEST(NodalSystems, MidSideNodesOfOnePointTriangles) {
  // Two triangles of the unit square, both counter-clockwise, sharing the diagonal node 6.
  // Vertices 1 (0,0), 2 (1,0), 3 (1,1), 4 (0,1); mid-side nodes 5..9.
  FArray<double> coord(3, 9), euler(3, 9), nodsys(3, 9);
  const double xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int n = 0; n < 4; ++n) {
    coord(1, n + 1) = xy[n][0];
    coord(2, n + 1) = xy[n][1];
  }
  // Triangle (1, 2, 3): sides opposite 1, 2, 3 are nodes 7, 6, 5; triangle (1, 3, 4): 8, 9, 6.
  const std::vector<int> lnods = {1, 2, 3, 7, 6, 5, 1, 3, 4, 8, 9, 6};
  NODN03(2, lnods, coord, euler, nodsys);
  // Node 6: the two diagonal directions cancel; director +z gives the global axes.
  EXPECT_EQ(euler(1, 6) + euler(2, 6) + euler(3, 6), 0.0);
  // Node 7 on side 2-3 (direction +y): a rotation of 90 degrees about z.
  EXPECT_NEAR(euler(3, 7), pi / 2, 1e-15);
  // Node 8 on side 3-4 (direction -x): 180 degrees.
  EXPECT_NEAR(std::fabs(euler(3, 8)), pi, 1e-15);
  // Vertices get nothing.
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(euler(1, n) + euler(2, n) + euler(3, n), 0.0);
}

TEST(NodalSystems, LocalSystemAtAPoint) {
  struct Case {
    const char* what;
    double xyz[4][3];
    int local;
    double angle;
    double cartd[4];  // (1,1), (2,1), (1,2), (2,2)
    double normal[3];
  };
  const Case cases[] = {
      {"flat, x axis reference", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 1, 0.0, {0, 2, -2, 0}, {0, 0, 1}},
      {"flat, z axis reference", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 3, 0.0, {2, 0, 0, 2}, {0, 0, 1}},
      {"wall facing +x", {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}, 3, 0.0, {2, 0, 0, 2}, {1, 0, 0}},
      {"wall facing +x, rotated", {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}, 3, pi / 2, {0, -2, 2, 0}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double deriv[8], shape[4];
    SHAPE2(deriv, 0.0, 0.0, 4, shape);
    double cartd[4], djacb = 0.0, t3[3];
    LCASY6(deriv, &c.xyz[0][0], 4, cartd, djacb, t3, c.angle, c.local);
    EXPECT_NEAR(djacb, 0.25, 1e-15);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(cartd[i], c.cartd[i], 1e-14);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(t3[i], c.normal[i], 1e-15);
  }
}

TEST(NodalSystems, ScatterAddsIntoTheNodeColumns) {
  const double elvec[6] = {1, 2, 3, 4, 5, 6};
  double global[4 * 3] = {};
  const int nodes[2] = {3, 1};
  SCATER(elvec, 3, 2, global, 4, nodes);
  SCATER(elvec, 3, 2, global, 4, nodes);
  EXPECT_EQ(global[8], 2.0);
  EXPECT_EQ(global[10], 6.0);
  EXPECT_EQ(global[0], 8.0);
  EXPECT_EQ(global[3], 0.0);
}

}  // namespace
}  // namespace tarsk::output_nodal_systems_test
