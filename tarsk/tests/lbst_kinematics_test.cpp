// LBST geometry: reference coefficients, curvatures of a patch, and nodal forces that are the
// gradient of the elastic energy of the patch.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "elements/lbst/lbst_kinematics.hpp"
#include "input_fixture.hpp"

namespace tarsk::test::lbst_kinematics_test {
namespace {

// Patch coordinates (3, 6): an element and the opposite nodes of its three neighbours.
using Patch = std::array<double, 18>;

// An irregular patch: element (0,0) (1.2,0.1) (0.3,0.9); opposite nodes beyond each side;
// z lifted by CURVE (x^2 + 0.5 y^2 + 0.3 x y).
Patch patch(double curve) {
  const double xy[6][2] = {{0.0, 0.0}, {1.2, 0.1}, {0.3, 0.9}, {1.3, 1.1}, {-0.6, 0.5}, {0.7, -0.8}};
  Patch x{};
  for (int p = 0; p < 6; ++p) {
    const double a = xy[p][0], b = xy[p][1];
    x[static_cast<std::size_t>(3 * p)] = a;
    x[static_cast<std::size_t>(3 * p + 1)] = b;
    x[static_cast<std::size_t>(3 * p + 2)] = curve * (a * a + 0.5 * b * b + 0.3 * a * b);
  }
  return x;
}

LbstSides interior() {
  LbstSides s;
  for (bool& b : s.has_nb) b = true;
  return s;
}

std::array<double, 6> measures(const Patch& x, ELE14_ELM& e, const LbstSides& s, bool irregular) {
  LbstGeometry g;
  std::array<double, 6> m{};
  STRA14(x.data(), e, s, irregular, g, m.data());
  return m;
}

TEST(LbstKinematics, FlatPatchHasNoCurvature) {
  for (const bool irregular : {true, false}) {
    SCOPED_TRACE(irregular);
    ReaderFixture f;
    ELE14_ELM e;
    const Patch x = patch(0.0);
    AXEP14(f.c, x.data(), e, interior(), 0.3, irregular);
    EXPECT_NEAR(e.area, 0.5 * (1.2 * 0.9 - 0.1 * 0.3), 1e-15);
    const auto m = measures(x, e, interior(), irregular);
    EXPECT_NEAR(m[0], 1.0, 1e-14);
    EXPECT_NEAR(m[1], 1.0, 1e-14);
    EXPECT_NEAR(m[2], 0.0, 1e-14);
    for (int k = 3; k < 6; ++k) EXPECT_NEAR(m[static_cast<std::size_t>(k)], 0.0, 1e-13) << k;
    EXPECT_NEAR(e.thick_ratio, 1.0, 1e-14);
  }
}

TEST(LbstKinematics, RigidMotionOfACurvedPatchKeepsItsMeasures) {
  ReaderFixture f;
  ELE14_ELM e;
  const Patch x = patch(0.4);
  AXEP14(f.c, x.data(), e, interior(), 0.0, true);
  const auto before = measures(x, e, interior(), true);
  EXPECT_GT(std::fabs(before[3]) + std::fabs(before[4]), 0.1);
  // Rotation by 0.7 about the axis (1, 2, 2)/3 and a translation.
  const double u[3] = {1.0 / 3, 2.0 / 3, 2.0 / 3}, th = 0.7, c = std::cos(th), s = std::sin(th);
  double r[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = (i == j ? c : 0.0) + (1 - c) * u[i] * u[j];
  r[0][1] -= s * u[2], r[0][2] += s * u[1], r[1][0] += s * u[2], r[1][2] -= s * u[0], r[2][0] -= s * u[1], r[2][1] += s * u[0];
  Patch y{};
  for (int p = 0; p < 6; ++p)
    for (int i = 0; i < 3; ++i) {
      double v = 5.0 + i;
      for (int j = 0; j < 3; ++j) v += r[i][j] * x[static_cast<std::size_t>(3 * p + j)];
      y[static_cast<std::size_t>(3 * p + i)] = v;
    }
  const auto after = measures(y, e, interior(), true);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(after[static_cast<std::size_t>(k)], before[static_cast<std::size_t>(k)], 1e-12) << k;
}

TEST(LbstKinematics, CollinearNodesStop) {
  ReaderFixture f;
  ELE14_ELM e;
  Patch x = patch(0.0);
  x[6] = 2.4, x[7] = 0.2;  // node 3 on the line through nodes 1 and 2
  EXPECT_EQ(stop_message([&] { AXEP14(f.c, x.data(), e, interior(), 0.0, true); }), "AXEP14: WRONG ELEMENT DEFINITION");
  EXPECT_EQ(f.log.str().find(" ERROR: AREA2 == 0"), 0u) << f.log.str();
}

// Elastic energy of the patch A/2 (e Dm e + k Db k) with e the Green-Lagrange membrane strain
// and k the curvature change from the reference.
struct Energy {
  double dm[3][3] = {{1.1, 0.3, 0.0}, {0.3, 1.1, 0.0}, {0.0, 0.0, 0.4}};
  double db[3][3] = {{0.02, 0.006, 0.0}, {0.006, 0.02, 0.0}, {0.0, 0.0, 0.007}};
  void resultants(const std::array<double, 6>& m, const std::array<double, 3>& curv0, double* e, double* k,
                  double* n, double* mm) const {
    e[0] = (m[0] - 1) / 2, e[1] = (m[1] - 1) / 2, e[2] = m[2];
    k[0] = (m[3] - curv0[0]) / 2, k[1] = (m[4] - curv0[1]) / 2, k[2] = m[5] - curv0[2];
    for (int a = 0; a < 3; ++a) {
      n[a] = dm[a][0] * e[0] + dm[a][1] * e[1] + dm[a][2] * e[2];
      mm[a] = db[a][0] * k[0] + db[a][1] * k[1] + db[a][2] * k[2];
    }
  }
  double value(const Patch& x, ELE14_ELM& el, const LbstSides& s) const {
    double e[3], k[3], n[3], m[3];
    resultants(measures(x, el, s, true), el.curv0, e, k, n, m);
    return el.area / 2 * (e[0] * n[0] + e[1] * n[1] + e[2] * n[2] + k[0] * m[0] + k[1] * m[1] + k[2] * m[2]);
  }
};

// One or two free sides: the corrected curvature bends no free side about itself (its normal
// curvature across the side is zero), while the element's other curvatures remain.
TEST(LbstKinematics, FreeSidesCarryNoNormalCurvature) {
  const std::vector<std::vector<int>> cases = {{0}, {1}, {2}, {0, 2}, {1, 2}};
  for (const auto& free : cases) {
    SCOPED_TRACE(::testing::Message() << "free sides " << free.front() << (free.size() > 1 ? " and " : "")
                                      << (free.size() > 1 ? std::to_string(free.back()) : ""));
    ReaderFixture f;
    ELE14_ELM e;
    LbstSides sides = interior();
    Patch x = patch(0.0), y = patch(0.6);
    for (const int i : free) {
      sides.has_nb[i] = false;
      for (int d = 0; d < 3; ++d) x[static_cast<std::size_t>(9 + 3 * i + d)] = y[static_cast<std::size_t>(9 + 3 * i + d)] = 0.0;
    }
    AXEP14(f.c, x.data(), e, sides, 0.2, true);
    e.curv0 = {0.0, 0.0, 0.0};
    const auto m = measures(y, e, sides, true);
    const double r[3] = {m[3] / 2, m[4] / 2, m[5]};
    const double size = std::fabs(r[0]) + std::fabs(r[1]) + std::fabs(r[2]);
    EXPECT_GT(size, 0.1);
    for (const int i : free) {
      // The side's normal in local axes, from the element's coefficients of its opposite node.
      const double s1 = e.cd1[static_cast<std::size_t>(i)], s2 = e.cd2[static_cast<std::size_t>(i)];
      const double l = std::hypot(s1, s2), n1 = s2 / l, n2 = -s1 / l;
      EXPECT_NEAR(n1 * n1 * r[0] + n2 * n2 * r[1] + n1 * n2 * r[2], 0.0, 1e-12 * size) << "side " << i;
    }
  }
}

TEST(LbstKinematics, NodalForcesAreTheGradientOfThePatchEnergy) {
  struct Case {
    const char* what;
    LbstSides sides;
  };
  LbstSides one_free = interior();
  one_free.has_nb[1] = false;
  for (const Case& k : {Case{"three neighbours", interior()}, Case{"one free side", one_free}}) {
    SCOPED_TRACE(k.what);
    ReaderFixture f;
    ELE14_ELM e;
    Patch x = patch(0.3);
    if (!k.sides.has_nb[1]) x[12] = x[13] = x[14] = 0.0;
    AXEP14(f.c, x.data(), e, k.sides, 0.2, true);
    const auto ref = measures(x, e, k.sides, true);
    e.curv0 = {ref[3], ref[4], ref[5]};
    // A stretched and bent current patch.
    Patch y = x;
    for (int p = 0; p < 6; ++p) {
      if (!k.sides.has_nb[1] && p == 4) continue;
      const double a = x[static_cast<std::size_t>(3 * p)], b = x[static_cast<std::size_t>(3 * p + 1)];
      y[static_cast<std::size_t>(3 * p)] += 0.05 * a + 0.02 * b;
      y[static_cast<std::size_t>(3 * p + 2)] += 0.1 * a * b - 0.05 * b * b;
    }
    const Energy w;
    LbstGeometry g;
    std::array<double, 6> m{};
    STRA14(y.data(), e, k.sides, true, g, m.data());
    double ee[3], kk[3], n[3], mm[3], force[18];
    w.resultants(m, e.curv0, ee, kk, n, mm);
    lbst_element_forces(e, k.sides, g, n, mm, true, force);
    double sum[3] = {0, 0, 0};
    for (int p = 0; p < 6; ++p) {
      if (!k.sides.has_nb[1] && p == 4) continue;
      for (int d = 0; d < 3; ++d) {
        const std::size_t i = static_cast<std::size_t>(3 * p + d);
        const double h = 1e-6;
        Patch up = y, down = y;
        up[i] += h;
        down[i] -= h;
        const double grad = (w.value(up, e, k.sides) - w.value(down, e, k.sides)) / (2 * h);
        EXPECT_NEAR(force[i], grad, 1e-6 * (std::fabs(grad) + 1e-4)) << "node " << p << " dof " << d;
        sum[d] += force[i];
      }
    }
    for (double s : sum) EXPECT_NEAR(s, 0.0, 1e-12);
  }
}

}  // namespace
}  // namespace tarsk::test::lbst_kinematics_test
