// Fixed plane walls acting on nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "driver/rigid_walls.hpp"

namespace tarsk::rigid_walls_test {
namespace {

struct Walls {
  FArray<double> normal, point;
  Walls(int ndime, const std::vector<std::vector<double>>& n, const std::vector<std::vector<double>>& p) {
    const int nwall = static_cast<int>(n.size());
    normal.allocate(ndime, nwall);
    point.allocate(ndime, nwall);
    for (int w = 1; w <= nwall; ++w)
      for (int j = 1; j <= ndime; ++j) {
        normal(j, w) = n[static_cast<std::size_t>(w - 1)][static_cast<std::size_t>(j - 1)];
        point(j, w) = p[static_cast<std::size_t>(w - 1)][static_cast<std::size_t>(j - 1)];
      }
  }
  int count() const { return normal.extent(2); }
};

// One node with equations 1 and 2 for x and y.
FArray<int> free_node() {
  FArray<int> id(2, 1);
  id(1, 1) = 1;
  id(2, 1) = 2;
  return id;
}

TEST(RigidWalls, WallStopsAMovingNode) {
  // The wall x = 1 lets nodes stay at x <= 1. A node at the origin moving with (0.3, 0.2)
  // crosses it in the fourth step: it is put back on the plane, loses its x speed and slides on.
  Walls wall(2, {{-1.0, 0.0}}, {{1.0, 0.0}});
  FArray<int> id = free_node();
  FArray<double> x(2, 1);
  std::vector<double> v = {0.3, 0.2};
  for (int step = 1; step <= 6; ++step) {
    x(1, 1) += v[0];
    x(2, 1) += v[1];
    RIGWAL(wall.count(), 2, 1, id, v, x, wall.normal, wall.point);
    EXPECT_LE(x(1, 1), 1.0) << step;
  }
  EXPECT_DOUBLE_EQ(x(1, 1), 1.0);
  EXPECT_DOUBLE_EQ(x(2, 1), 1.2);
  EXPECT_EQ(v[0], 0.0);
  EXPECT_EQ(v[1], 0.2);
}

TEST(RigidWalls, Cases) {
  const double s = std::sqrt(0.5);
  struct Case {
    const char* name;
    Walls walls;
    bool fixed;
    std::vector<double> x, v;          // before
    std::vector<double> x_after, v_after;
  };
  const std::vector<Case> cases = {
      {"on the plane: untouched", Walls(2, {{0, 1}}, {{0, 2}}), false, {5, 2}, {1, -1}, {5, 2}, {1, -1}},
      {"in front: untouched", Walls(2, {{0, 1}}, {{0, 2}}), false, {5, 3}, {1, -1}, {5, 3}, {1, -1}},
      {"behind and leaving: still loses the normal speed", Walls(2, {{0, 1}}, {{0, 2}}), false, {5, 1.5}, {1, 4},
       {5, 2}, {1, 0}},
      {"all directions fixed: moved, values untouched", Walls(2, {{0, 1}}, {{0, 2}}), true, {5, 1.5}, {1, -4},
       {5, 2}, {1, -4}},
      {"oblique wall x + y >= 2", Walls(2, {{s, s}}, {{1, 1}}), false, {0, 0}, {1, 0}, {1, 1}, {0.5, -0.5}},
      // The second wall sees the node where the first one put it.
      {"corner of two walls", Walls(2, {{1, 0}, {0, 1}}, {{0, 0}, {0, 0}}), false, {-1, -2}, {-3, -4}, {0, 0},
       {0, 0}},
      {"no wall", Walls(2, {}, {}), false, {-1, -2}, {-3, -4}, {-1, -2}, {-3, -4}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    FArray<int> id = free_node();
    if (k.fixed) id.fill(0);
    FArray<double> x(2, 1);
    x(1, 1) = k.x[0];
    x(2, 1) = k.x[1];
    std::vector<double> v = k.v;
    RIGWAL(k.walls.count(), 2, 1, id, v, x, k.walls.normal, k.walls.point);
    EXPECT_NEAR(x(1, 1), k.x_after[0], 1e-15);
    EXPECT_NEAR(x(2, 1), k.x_after[1], 1e-15);
    EXPECT_NEAR(v[0], k.v_after[0], 1e-15);
    EXPECT_NEAR(v[1], k.v_after[1], 1e-15);
  }
}

TEST(RigidWalls, ThreeDimensionsWithSharedEquationsAndNoNodes) {
  // The floor z >= 0 under two nodes; node 2's y has no equation.
  Walls floor(3, {{0, 0, 1}}, {{0, 0, 0}});
  FArray<int> id(3, 2);
  const int codes[6] = {1, 2, 3, 4, -1000001, 5};
  for (int i = 0; i < 6; ++i) id.data()[i] = codes[i];
  FArray<double> x(3, 2);
  x(3, 1) = 0.5;
  x(1, 2) = 2.0;
  x(3, 2) = -0.25;
  std::vector<double> v = {1, 2, 3, 4, -5};
  RIGWAL(1, 3, 2, id, v, x, floor.normal, floor.point);
  EXPECT_EQ(x(3, 1), 0.5);
  EXPECT_EQ(x(1, 2), 2.0);
  EXPECT_EQ(x(3, 2), 0.0);
  EXPECT_EQ(v, (std::vector<double>{1, 2, 3, 4, 0}));
  RIGWAL(1, 3, 0, id, v, x, floor.normal, floor.point);  // no node: nothing to do
  EXPECT_EQ(v, (std::vector<double>{1, 2, 3, 4, 0}));
}

}  // namespace
}  // namespace tarsk::rigid_walls_test
