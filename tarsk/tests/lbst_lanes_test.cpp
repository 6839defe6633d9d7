// The LBST force pass in lanes against the element-by-element pass: a warped plate with free
// (and clamped) borders, stretched, bent and sheared over several passes, whose elements go
// through lanes of every width the processor runs, and through the element pass where the
// lanes do not reach: both must give the same bits.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "elements/lbst/lbst_lanes.hpp"
#include "lbst_fixture.hpp"

namespace tarsk::test::lbst_lanes_test {
namespace {

constexpr int kSquares = 8;

// Nodes of a plate of kSquares x kSquares warped squares, two triangles each.
std::vector<std::array<double, 3>> plate_nodes() {
  std::vector<std::array<double, 3>> xyz;
  for (int j = 0; j <= kSquares; ++j)
    for (int i = 0; i <= kSquares; ++i)
      xyz.push_back({i + 0.2 * std::sin(1.3 * i + 2.1 * j), j + 0.15 * std::cos(0.7 * i * j + j),
                     0.05 * std::sin(i + 0.5 * j)});
  return xyz;
}
std::vector<std::array<int, 3>> plate_triangles() {
  std::vector<std::array<int, 3>> tris;
  const int m = kSquares + 1;
  for (int j = 0; j < kSquares; ++j)
    for (int i = 0; i < kSquares; ++i) {
      const int a = j * m + i + 1, b = a + 1, c = a + m + 1, d = a + m;
      tris.push_back({a, b, c});
      tris.push_back({a, c, d});
    }
  return tris;
}

// Stretch growing along x (so that some elements flow and others do not), bending and shear.
void deform(LbstModel& md, double g) {
  md.move([g](double x, double y, double* d) {
    d[0] = g * x * (0.2 + 0.1 * x) + 0.01 * y;
    d[1] = -0.3 * g * y + 0.005 * x * y;
    d[2] = g * (0.3 * x * x - 0.2 * y * y + 0.1 * x * y);
  });
}

template <class T>
bool same_bits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Everything a pass leaves behind, compared bit for bit.
void expect_same_state(LbstModel& lanes, LbstModel& ref) {
  const int npoin = ref.t().ctrl.NPOIN;
  for (int n = 1; n <= npoin; ++n)
    for (int d = 1; d <= 3; ++d) {
      const double a = lanes.force(d, n), b = ref.force(d, n);
      ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "node " << n << " direction " << d << ": " << a << " " << b;
    }
  EXPECT_TRUE(same_bits(lanes.set->elem_res, ref.set->elem_res));
  EXPECT_TRUE(same_bits(lanes.set->gauss_pool, ref.set->gauss_pool));
  for (std::size_t k = 0; k < ref.set->elems.size(); ++k) {
    const ELE14_ELM &a = lanes.set->elems[k], &b = ref.set->elems[k];
    ASSERT_EQ(a.gauss, b.gauss) << "element " << k + 1;
    EXPECT_EQ(std::memcmp(&a.thick_ratio, &b.thick_ratio, sizeof(double)), 0);
    EXPECT_TRUE(std::memcmp(a.metric.data(), b.metric.data(), sizeof a.metric) == 0);
  }
  EXPECT_EQ(lanes.t().stat.STATE_PENDING, ref.t().stat.STATE_PENDING);
}

TEST(LbstLanes, EveryWidthGivesTheBitsOfTheElementPass) {
  struct Case {
    const char* what;
    int isec;
    bool large;
    std::vector<double> steps;  // stretch levels of the successive passes
    bool update = true;
    bool clamped = false;  // the sides along y = 0 clamped
  };
  const Case cases[] = {
      {"elastic layers", 5, true, {0.002, 0.004, 0.003}},
      {"elastic layers, small strains", 5, false, {0.002, 0.004}},
      {"elastic section", 1, true, {0.01, 0.02}},
      {"flowing layers, some elements only", 8, true, {0.004, 0.01, 0.02, 0.015}},
      {"flowing layers, small strains", 8, false, {0.004, 0.01, 0.02}},
      {"stretches beyond the log series", 8, true, {0.1, 0.2}},
      {"state frozen", 8, true, {0.01, 0.02}, false},
      {"clamped edge", 8, true, {0.004, 0.01}, true, true},
  };
  for (const Case& k : cases)
    for (const int width : {2, 4, 8}) {
      if (!lbst_lane_width_supported(width)) continue;
      SCOPED_TRACE(::testing::Message() << k.what << ", " << width << " lanes");
      auto clamp = [&k](Tarsk& t) {
        if (k.clamped)
          for (int n = 1; n <= kSquares + 1; ++n) t.npo.RFSFIX(n) = 1;
      };
      LbstModel ref(k.isec, 0.0, plate_triangles(), k.large, plate_nodes(), clamp);
      LbstModel lanes(k.isec, 0.0, plate_triangles(), k.large, plate_nodes(), clamp);
      ref.t().ele14.lane_width = 0;
      lanes.t().ele14.lane_width = width;
      for (LbstModel* md : {&ref, &lanes}) md->t().stat.STATE_UPDATE = k.update;
      for (const double g : k.steps) {
        deform(ref, g);
        deform(lanes, g);
        ASSERT_EQ(ref.pass(), 0);
        ASSERT_EQ(lanes.pass(), 0);
        EXPECT_EQ(ref.t().ele14.lane_elements, 0);
        EXPECT_GE(lanes.t().ele14.lane_elements, 48);
        expect_same_state(lanes, ref);
        if (::testing::Test::HasFailure()) return;
      }
    }
}

// A node pulled far out of the plane folds the layer points of its elements: their groups go
// through the element pass, which reports the points, and the rest stays in lanes.
TEST(LbstLanes, GroupWithAnInvertedPointFallsBackToTheElementPass) {
  for (const int width : {2, 4, 8}) {
    if (!lbst_lane_width_supported(width)) continue;
    SCOPED_TRACE(::testing::Message() << width << " lanes");
    LbstModel ref(8, 0.0, plate_triangles(), true, plate_nodes());
    LbstModel lanes(8, 0.0, plate_triangles(), true, plate_nodes());
    ref.t().ele14.lane_width = 0;
    lanes.t().ele14.lane_width = width;
    for (LbstModel* md : {&ref, &lanes}) deform(*md, 0.01);
    ASSERT_EQ(ref.pass(), 0);
    ASSERT_EQ(lanes.pass(), 0);
    const int all = lanes.t().ele14.lane_elements;
    const int node = 4 * (kSquares + 1) + 5;
    for (LbstModel* md : {&ref, &lanes}) {
      // No thickness limits: the folded points, not the thickness dialog, stop the lanes.
      SECT_RECORD& sec = md->t().mat.section_at(8);
      sec.RPROP(2) = 0.0;
      sec.RPROP(3) = 1e30;
      md->t().npo.COORCU(3, node) += 8.0;
    }
    EXPECT_EQ(ref.pass(), 1);
    EXPECT_EQ(lanes.pass(), 1);
    EXPECT_GT(lanes.t().ele14.lane_elements, 0);
    EXPECT_LT(lanes.t().ele14.lane_elements, all);
    expect_same_state(lanes, ref);
  }
}

// The lanes keep the elements' data (reference geometry, patch nodes, sections, layer tables)
// between passes: whatever changes it between two passes must reach them too.
TEST(LbstLanes, LanesFollowChangesOfTheElementsBetweenPasses) {
  struct Case {
    const char* what;
    std::function<void(LbstModel&)> change;
  };
  const int npoin = (kSquares + 1) * (kSquares + 1);
  std::vector<int> labels(static_cast<std::size_t>(npoin));
  for (int n = 1; n <= npoin; ++n) labels[static_cast<std::size_t>(n - 1)] = n;
  const Case cases[] = {
      {"new reference pass on another geometry",
       [](LbstModel& md) {
         for (int n = 1; n <= md.t().ctrl.NPOIN; ++n) md.t().npo.COORIN(3, n) += 0.02 * std::cos(0.9 * n);
         md.set->start_done = false;
         GAUS14(md.t(), *md.set);
       }},
      {"nodes renumbered",
       [&](LbstModel& md) {
         // Numbers reversed: the coordinates move with their nodes.
         Tarsk& t = md.t();
         for (int n = 1; n <= npoin / 2; ++n)
           for (int d = 1; d <= 3; ++d) {
             std::swap(t.npo.COORIN(d, n), t.npo.COORIN(d, npoin + 1 - n));
             std::swap(t.npo.COORCU(d, n), t.npo.COORCU(d, npoin + 1 - n));
           }
         UPDL14(*md.set, labels, [&](int l) { return npoin + 1 - l; });
       }},
      {"elements deleted with a node",
       [&](LbstModel& md) {
         UPDL14(*md.set, labels, [](int l) { return l == 3 * (kSquares + 1) + 4 ? 0 : l; });
         NGHB14(md.t(), *md.set, 0);
         GAUS14(md.t(), *md.set);
       }},
      {"layer tables given",
       [](LbstModel& md) {
         // Element 20 and element 3 get other plastic strains.
         open_input_text(md.t().c_input,
                         "INTERNAL\nNUMEL 20\n1 0.002 -0.001 0.0005 0.004\n2 0 0 0 0.001\n"
                         "NUMEL 3\n1 0.001 0 0 0.002\n2 0.001 0 0 0.002\nEND_INTERNAL\n");
         INIG14(md.t(), *md.set, 0);
       }},
  };
  for (const Case& k : cases)
    for (const int width : {2, 4, 8}) {
      if (!lbst_lane_width_supported(width)) continue;
      SCOPED_TRACE(::testing::Message() << k.what << ", " << width << " lanes");
      LbstModel ref(8, 0.0, plate_triangles(), true, plate_nodes());
      LbstModel lanes(8, 0.0, plate_triangles(), true, plate_nodes());
      ref.t().ele14.lane_width = 0;
      lanes.t().ele14.lane_width = width;
      for (LbstModel* md : {&ref, &lanes}) {
        deform(*md, 0.008);
        ASSERT_EQ(md->pass(), 0);
        k.change(*md);
        deform(*md, 0.012);
        ASSERT_EQ(md->pass(), 0);
      }
      EXPECT_GE(lanes.t().ele14.lane_elements, 48);
      expect_same_state(lanes, ref);
      if (::testing::Test::HasFailure()) return;
    }
}

// Between passes the lanes hold the thickness ratios, metrics and layer rows: the thickness
// ratio (read every step by the time step estimate) comes from there, and the records and
// tables get the state when it is written back.
TEST(LbstLanes, LanesHoldTheStateBetweenPasses) {
  LbstModel ref(8, 0.0, plate_triangles(), true, plate_nodes());
  LbstModel lanes(8, 0.0, plate_triangles(), true, plate_nodes());
  ref.t().ele14.lane_width = 0;
  for (LbstModel* md : {&ref, &lanes}) {
    deform(*md, 0.02);
    md->t().npo.RESNOD.fill(0.0);
    int istop = 0;
    RESV14(md->t(), *md->set, 0.0, istop);
    ASSERT_EQ(istop, 0);
  }
  ASSERT_GE(lanes.t().ele14.lane_elements, 48);
  bool stale = false;
  for (std::size_t k = 0; k < ref.set->elems.size(); ++k) {
    const double a = lbst_thick_ratio(*lanes.set, k), b = ref.set->elems[k].thick_ratio;
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "element " << k + 1;
    stale = stale || lanes.set->elems[k].thick_ratio != b;
  }
  EXPECT_TRUE(stale);
  EXPECT_FALSE(same_bits(lanes.set->gauss_pool, ref.set->gauss_pool));
  lbst_lane_sync(*lanes.set);
  expect_same_state(lanes, ref);
}

}  // namespace
}  // namespace tarsk::test::lbst_lanes_test
