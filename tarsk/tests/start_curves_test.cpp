// Curve evaluation and packing.
#include <gtest/gtest.h>

#include <cmath>

#include "run/curves.hpp"

namespace tarsk::start_curves_test {
namespace {

CURVE_REC make(const std::string& name, std::vector<double> p) {
  CURVE_REC c;
  c.name = name;
  c.count = static_cast<int>(p.size());
  c.params = std::move(p);
  return c;
}

TEST(StartCurves, ValuesOfEveryType) {
  struct Case {
    std::vector<double> params;
    double t, value;
  };
  const double pi = 3.14159265358979;
  const std::vector<Case> cases = {
      // type 1: A = 2 on [1, 3]
      {{1, 1, 1, 3, 2}, 0.5, 0.0},
      {{1, 1, 1, 3, 2}, 1.0, 2.0},
      {{1, 1, 1, 3, 2}, 2.0, 2.0},
      {{1, 1, 1, 3, 2}, 3.0, 2.0},
      {{1, 1, 1, 3, 2}, 3.5, 0.0},
      {{1, 1, 0, 3, 2}, -0.1, 0.0},
      // type 2: A + B sin(W t + PHASE)
      {{2, 1, 0, 1e9, 1, 2, pi, pi / 2}, 0.5, 1.0 + 2.0 * std::sin(pi / 2 + pi / 2)},
      {{2, 1, 0, 1e9, 1, 2, pi, 0}, 0.5, 3.0},
      // type 4: 0.5 A (1 - cos W t)
      {{4, 1, 0, 1e9, 2, pi}, 0.5, 1.0},
      // type 5: ramps then holds
      {{5, 1, 0, 1e9, 1, 1}, 1.5707963, 0.5 * (1 - std::cos(1.5707963))},
      {{5, 1, 0, 1e9, 1, 1}, 4.0, 1.0},
      // type 7: slope of duration W
      {{7, 1, 0, 1e9, 3, 2}, 1.0, 1.5},
      {{7, 1, 0, 1e9, 3, 2}, 5.0, 3.0},
      // type 8: A + B (1 - cos(W t + PHASE))
      {{8, 1, 0, 1e9, 1, 2, pi, 0}, 0.5, 3.0},
      // type 9: increment of B % after TC for duration W
      {{9, 1, 0, 1e9, 2, 0.5, 1, 2}, 2.0, 2.0 * (1 + 0.5 * 2.0)},
      {{9, 1, 0, 1e9, 2, 0.5, 1, 2}, 0.5, 2.0},
      {{9, 1, 0, 1e9, 2, 0.5, 1, 2}, 3.5, 2.0},
      // type 10: linear decay
      {{10, 1, 0, 1e9, 2, 4}, 2.0, 1.0},
      {{10, 1, 0, 1e9, 2, 4}, 5.0, 0.0},
      // type 11: triangle wave
      {{11, 1, 0, 1e9, 0, 1, 2}, 0.5, 0.5},
      {{11, 1, 0, 1e9, 0, 1, 2}, 1.0, 1.0},
      {{11, 1, 0, 1e9, 0, 1, 2}, 1.5, 0.5},
      // type 12: tangent times (T - T0)
      {{12, 1, 1, 1e20, 3}, 2.0, 3.0},
      // type 0 and an unknown type give 0
      {{0, 1, 0, 1e9, 5}, 1.0, 0.0},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    CURV_DB db;
    ADD_CUR(make("C", cases[i].params), db.curves);
    GEN_CURPA(db);
    EXPECT_NEAR(FUNCTS(db, 1, cases[i].t), cases[i].value, 1e-9) << "case " << i;
  }
  CURV_DB db;
  ADD_CUR(make("C", {1, 1, 0, 1, 2}), db.curves);
  GEN_CURPA(db);
  EXPECT_EQ(FUNCTS(db, 0, 0.5), 0.0);
  EXPECT_EQ(FUNCTS(db, 2, 0.5), 0.0);
}

TEST(StartCurves, TabulatedSearchWalksBothWays) {
  CURV_DB db;
  ADD_CUR(make("T", {3, -1, 0, 2, 1, 0, 0, 1, 10, 2, 0}), db.curves);
  GEN_CURPA(db);
  EXPECT_DOUBLE_EQ(FUNCTS(db, 1, 0.5), 5.0);
  EXPECT_DOUBLE_EQ(FUNCTS(db, 1, 1.5), 5.0);
  EXPECT_DOUBLE_EQ(FUNCTS(db, 1, 0.5), 5.0);
  EXPECT_DOUBLE_EQ(FUNCTS(db, 1, 1.5), 5.0);
  EXPECT_DOUBLE_EQ(FUNCTS(db, 1, 2.0), 0.0);
  EXPECT_DOUBLE_EQ(FUNCTS(db, 1, 1.0), 10.0);
  EXPECT_DOUBLE_EQ(FUNCTS(db, 1, 0.0), 0.0);
  EXPECT_EQ(FUNCTS(db, 1, 2.5), 0.0);
}

TEST(StartCurves, TabulatedJumpTakesTheValueAfterItFromEverySearchStart) {
  // Velocity 2 up to t = 1, then 1.6 (as a new strategy file writes it after a stop at t = 1).
  CURV_DB db;
  ADD_CUR(make("J", {3, -1, 0, 2.25, 1, 0, 2, 1, 2, 1, 1.6, 2.25, 1.6}), db.curves);
  GEN_CURPA(db);
  for (const double before : {0.0, 0.5, 0.999, 1.0, 2.0, 2.25}) {
    FUNCTS(db, 1, before);
    EXPECT_DOUBLE_EQ(FUNCTS(db, 1, 1.0), 1.6) << "search from t = " << before;
  }
  EXPECT_DOUBLE_EQ(FUNCTS(db, 1, 0.999), 2.0);
  EXPECT_DOUBLE_EQ(FUNCTS(db, 1, 1.5), 1.6);
}

TEST(StartCurves, PackingAndSearchSurviveDeletion) {
  CURV_DB db;
  ADD_CUR(make("ONE", {1, 1, 0, 1e9, 4}), db.curves);
  ADD_CUR(make("SINE", {2, 1, 0, 1e9, 0, 1, 1, 0}), db.curves);
  GEN_CURPA(db);
  EXPECT_EQ(db.NCURV, 2);
  EXPECT_EQ(db.NPACK, 15);
  EXPECT_EQ(db.CURPA[0], 3.0);
  EXPECT_EQ(db.CURPA[1], 8.0);
  EXPECT_EQ(db.CURPA[7], 2.0);  // first parameter of curve 2
  EXPECT_EQ(find_curve_number(db, "SINE  "), 2);
  EXPECT_EQ(find_curve_number(db, "NONE"), 0);

  // A tabulated curve after a long one: walk its search far along, rebuild the list as a
  // resume does, delete the long curve and repack; the search must stay on its own points.
  CURV_DB t;
  ADD_CUR(make("LONG", {2, 1, 0, 1e9, 0, 1, 1, 0}), t.curves);
  ADD_CUR(make("TAB", {3, 1, 0, 4, 1, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4}), t.curves);
  GEN_CURPA(t);
  EXPECT_DOUBLE_EQ(FUNCTS(t, 2, 3.5), 3.5);
  rebuild_curve_list(t);
  EXPECT_EQ(t.curves[1].count, 15);
  EXPECT_TRUE(delete_curve(t, "LONG"));
  EXPECT_FALSE(delete_curve(t, "LONG"));
  GEN_CURPA(t);
  EXPECT_EQ(t.NCURV, 1);
  EXPECT_DOUBLE_EQ(FUNCTS(t, 1, 3.5), 3.5);
  EXPECT_DOUBLE_EQ(FUNCTS(t, 1, 0.25), 0.25);
}

TEST(StartCurves, ParameterCounts) {
  const int counts[13] = {-1, 5, 8, 2 * 4 + 5, 6, 6, 0, 6, 8, 8, 6, 7, 5};
  for (int type = 0; type <= 12; ++type) EXPECT_EQ(curve_parameter_count(type, 4), counts[type]);
  EXPECT_EQ(curve_parameter_count(13, 4), -1);
}

}  // namespace
}  // namespace tarsk::start_curves_test
