/*
 * Exercises the lookup helpers of the material database on small data built in memory. Curves are
 * laid out as flat x, y, slope triples and then interpolated; materials and sections are added,
 * indexed and searched, in that order. The last test checks the number of internal variables for
 * solids (0), shells (1) and a third code that gives 0.
 */
#include <gtest/gtest.h>

#include "materials/mat_db.hpp"

namespace tarsk::materials_db_test {
namespace {

MAT_CURVE make_curve(std::initializer_list<std::pair<double, double>> pts, const std::string& name = "C") {
  MAT_CURVE c;
  c.NAME = name;
  c.NUMPTS = static_cast<int>(pts.size());
  for (auto [x, y] : pts) {
    c.POINTS.push_back(x);
    c.POINTS.push_back(y);
    c.POINTS.push_back(0.0);
  }
  curve_slopes(c);
  return c;
}

TEST(MaterialsDb, InterpolationOnCurve) {
  const MAT_CURVE c = make_curve({{0, 0}, {1, 10}, {2, 10}});
  // Both k values are intervals counted from 1. Outside the curve the end value is returned: x = 5
  // gives 10 and interval 2.
  struct Case {
    double x;
    int k_in;
    double value;
    int k_out;
  } cases[] = {
      {0.5, 1, 5.0, 1},  {-1.0, 1, 0.0, 1}, {5.0, 1, 10.0, 2}, {1.0, 2, 10.0, 2},
      {0.5, 7, 5.0, 1},  // hint beyond the last interval starts at n - 1
      {1.5, 1, 10.0, 2}, {0.0, 2, 0.0, 1},
  };
  for (const Case& t : cases) {
    int k = t.k_in;
    EXPECT_DOUBLE_EQ(INTE_CR(c, t.x, k), t.value) << "x=" << t.x << " k=" << t.k_in;
    EXPECT_EQ(k, t.k_out) << "x=" << t.x << " k=" << t.k_in;
  }
  // Slopes: each segment's slope, the last point repeating the last one.
  EXPECT_DOUBLE_EQ(c.slope(1), 10.0);
  EXPECT_DOUBLE_EQ(c.slope(2), 0.0);
  EXPECT_DOUBLE_EQ(c.slope(3), 0.0);
}

TEST(MaterialsDb, SearchesPositionsAndCurves) {
  MAT_DBA db;
  for (int no : {10, 20, 30}) {
    auto m = INI_MAT();
    m->MATNO = no;
    ADD_MAT(db, std::move(m));
    auto s = INI_SECT();
    s->SECNO = no + 1;
    ADD_SECT(db, std::move(s));
  }
  rebuild_mat_index(db);
  rebuild_sect_index(db);
  EXPECT_EQ(db.NMATS, 3);
  SECT_RECORD* sec = nullptr;
  int pos = -7;
  EXPECT_TRUE(SECT_SEARCH(db, 31, sec, &pos));
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(&db.section_at(3), sec);
  // The marker -7 shows that a failed search clears the record pointer but leaves the position
  // alone.
  pos = -7;
  EXPECT_FALSE(SECT_SEARCH(db, 99, sec, &pos));
  EXPECT_EQ(sec, nullptr);
  EXPECT_EQ(pos, -7);
  MAT_RECORD* mat = nullptr;
  EXPECT_TRUE(MAT_SEARCH(db, 20, mat, &pos));
  EXPECT_EQ(pos, 2);

  MAT_RECORD& m = *db.mats[0];
  ADD_CUR(m, make_curve({{0, 1}, {1, 2}}, "FIRST"));
  ADD_CUR(m, make_curve({{0, 1}, {1, 2}, {3, 4}}, "SECOND"));
  EXPECT_EQ(find_curve(m, "SECOND                        ", 2), 2);
  EXPECT_EQ(find_curve(m, "SECOND", 1), 0);  // only the first curve is searched
  EXPECT_EQ(find_curve(m, "THIRD", 2), 0);
  const MAT_CURVE* cur = nullptr;
  int n = 0;
  // n goes in as a curve number and comes out as a point count: 2 becomes 3 here.
  CUR_POINT(n, m, cur);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(cur, nullptr);
  n = 2;
  CUR_POINT(n, m, cur);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(cur, &m.curves[1]);
}

TEST(MaterialsDb, InternalVariableCounts) {
  struct Case {
    int matype, yield, kin, sub, solid, shell;
  } cases[] = {
      {1, 0, 0, 0, 0, 0},  {1, 1, 0, 0, 0, 0},  {1, 2, 0, 0, 7, 4},  {2, 2, 2, 0, 7, 7},
      {3, 2, 1, 0, 7, 4},  {9, 2, 0, 3, 21, 12}, {92, 5, 0, 0, 5, 5}, {20, 2, 0, 0, 7, 0},
  };
  // MTYPE(8) = 3 multiplies the counts of type 9: 7 * 3 = 21 and 4 * 3 = 12.
  for (const Case& c : cases) {
    MAT_RECORD m;
    m.MATYPE = c.matype;
    m.MTYPE(3) = c.yield;
    m.MTYPE(5) = c.kin;
    m.MTYPE(8) = c.sub;
    EXPECT_EQ(GET_NVAR(m, 0), c.solid) << c.matype;
    EXPECT_EQ(GET_NVAR(m, 1), c.shell) << c.matype;
    EXPECT_EQ(GET_NVAR(m, 2), 0);
  }
}

}  // namespace
}  // namespace tarsk::materials_db_test
