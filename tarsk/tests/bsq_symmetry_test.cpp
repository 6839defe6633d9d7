// BSQ sets cut at a plane of symmetry, their sides on the plane clamped (the mirror image of
// each element stands in for the missing half): under a deformation symmetric about the plane
// they must give the forces and resultants of the whole set, the bending stabilisation of the
// sides on the plane included.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "bsq_fixture.hpp"
#include "materials/mat_db.hpp"

namespace tarsk::test::bsq_symmetry_test {
namespace {

// A sheet curved about the x axis, x from -0.75 (or 0) to 0.75 and y from 0 to 1 in squares of
// side 0.25: nodes row by row.
std::vector<std::array<double, 3>> sheet(bool half) {
  std::vector<std::array<double, 3>> xyz;
  for (int j = 0; j <= 4; ++j)
    for (int i = half ? 0 : -3; i <= 3; ++i) {
      const double x = 0.25 * i, y = 0.25 * j;
      xyz.push_back({x, y, 0.3 * y * y});
    }
  return xyz;
}

// A displacement symmetric about x = 0 (x-motion odd in x, the others even), with the node at
// (0, 0.5) pushed on its own, as a point load pushes it: the bending stabilisation of the sides
// around it then works.
void symmetric_motion(double x, double y, double z, double a, double* d) {
  d[0] = x + a * (0.3 * x * y + 0.2 * x * x * x);
  d[1] = y + a * (0.1 * x * x - 0.2 * y * y);
  d[2] = z + a * (1.5 * x * x * y - 0.7 * y * y + 2.0 * x * x * x * x + 0.4 * y * y * y);
  if (x == 0.0 && y == 0.5) d[2] -= a;
}

TEST(BsqSymmetry, HalfSetClampedOnThePlaneActsAsTheWholeSet) {
  struct Case {
    const char* what;
    double stab_bend, stab_mem;
    double a;  // size of the motion
  };
  // The mirror image turns with the element to first order in its turn: the larger motion
  // leaves differences of the order of its square.
  const Case cases[] = {{"default stabilisation", 0.05, 0.15, 1e-6},
                        {"strong bending stabilisation", 0.5, 0.15, 1e-6},
                        {"larger motion", 0.05, 0.15, 1e-2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    BsqModel whole(1, sheet(false), grid_quads(6, 4));
    BsqModel half(1, sheet(true), grid_quads(3, 4), false, false);
    for (int j = 0; j <= 4; ++j) half.t().npo.RFSFIX(4 * j + 1) = 1;
    GAUS25(half.t(), *half.set);
    for (BsqModel* md : {&whole, &half}) {
      md->set->stab_bend = k.stab_bend;
      md->set->stab_mem = k.stab_mem;
      md->move([&k](double x, double y, double z, double* d) { symmetric_motion(x, y, z, k.a, d); });
      ASSERT_EQ(md->pass(), 0);
    }
    // Node (i, j) of the half is node (i + 3, j) of the whole; a node on the plane takes half of
    // the whole set's force, and its force across the plane is the plane's reaction.
    double scale = 0.0;
    for (int n = 1; n <= 35; ++n)
      for (int d = 1; d <= 3; ++d) scale = std::max(scale, std::fabs(whole.force(d, n)));
    ASSERT_GT(scale, 0.0);
    const double tol = k.a > 1e-3 ? 1e-3 : 1e-6;
    for (int j = 0; j <= 4; ++j)
      for (int i = 0; i <= 3; ++i) {
        const int nh = 4 * j + i + 1, nw = 7 * j + i + 4;
        for (int d = i == 0 ? 2 : 1; d <= 3; ++d)
          EXPECT_NEAR(half.force(d, nh), (i == 0 ? 0.5 : 1.0) * whole.force(d, nw), tol * scale)
              << "node (" << i << ", " << j << ") direction " << d;
      }
    // The elements of the half carry the moments of their places in the whole set.
    double mscale = 0.0;
    for (double v : whole.set->elem_res) mscale = std::max(mscale, std::fabs(v));
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 3; ++i) {
        const double* rh = half.set->res(3 * j + i + 1);
        const double* rw = whole.set->res(6 * j + i + 4);
        for (int c = 0; c < 6; ++c) EXPECT_NEAR(rh[c], rw[c], tol * mscale) << "element (" << i << ", " << j << ") " << c;
      }
  }
}

}  // namespace
}  // namespace tarsk::test::bsq_symmetry_test
