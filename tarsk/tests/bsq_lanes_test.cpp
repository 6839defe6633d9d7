// The BSQ force pass in lanes against the element pass: a warped plate with free (and clamped)
// borders, stretched, bent and twisted over several passes, whose elements go through lanes of
// every width the processor runs, and through the element pass where the lanes do not reach.
// The lanes use fused multiply-adds and apply the membrane and bending matrices to the resultants
// without forming them, so they agree with the element pass to round-off; every width runs the
// same operations per lane and must give the same bits as the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "bsq_fixture.hpp"
#include "elements/bsq/bsq_lanes.hpp"
#include "elements/shell_kernels/lane_group_span.hpp"

namespace tarsk::test::bsq_lanes_test {
namespace {

constexpr int kNx = 8, kNy = 5;

// Nodes of a plate of kNx x kNy warped squares.
std::vector<std::array<double, 3>> plate_nodes() {
  std::vector<std::array<double, 3>> xyz;
  for (int j = 0; j <= kNy; ++j)
    for (int i = 0; i <= kNx; ++i)
      xyz.push_back({i + 0.2 * std::sin(1.3 * i + 2.1 * j), j + 0.15 * std::cos(0.7 * i * j + j),
                     0.05 * std::sin(i + 0.5 * j)});
  return xyz;
}

// Stretch growing along x (so that some elements flow and others do not), bending and twist.
void deform(BsqModel& md, double g) {
  md.move([g](double x, double y, double z, double* d) {
    d[0] = x + g * x * (0.2 + 0.1 * x) + 0.01 * y;
    d[1] = y - 0.3 * g * y + 0.005 * x * y;
    d[2] = z + g * (0.3 * x * x - 0.2 * y * y + 0.4 * x * y);
  });
}

constexpr int kLaws = 13;  // the sections of the other hardening laws (with_hardening_laws)

// The sides along x = 0 clamped.
void clamp_edge(BsqModel& md) {
  for (int j = 0; j <= kNy; ++j) md.t().npo.RFSFIX(j * (kNx + 1) + 1) = 1;
}

std::unique_ptr<BsqModel> plate(int isec, bool large, bool clamped, int width, bool update) {
  auto md = std::make_unique<BsqModel>(isec, plate_nodes(), grid_quads(kNx, kNy), large, false,
                                       with_hardening_laws(bsq_data(), kLaws));
  if (clamped) clamp_edge(*md);
  GAUS25(md->t(), *md->set);
  md->t().ele25.lane_width = width;
  md->t().stat.STATE_UPDATE = update;
  return md;
}

template <class T>
bool same_bits(const T* a, const T* b, std::size_t n) {
  return n == 0 || std::memcmp(a, b, n * sizeof(T)) == 0;
}

// Everything a pass leaves behind, compared bit for bit.
void expect_same_state(BsqModel& a, BsqModel& b) {
  bsq_lane_sync(*a.set);
  bsq_lane_sync(*b.set);
  const int npoin = b.t().ctrl.NPOIN;
  for (int n = 1; n <= npoin; ++n)
    for (int d = 1; d <= 3; ++d) {
      const double u = a.force(d, n), v = b.force(d, n);
      ASSERT_TRUE(same_bits(&u, &v, 1)) << "node " << n << " direction " << d << ": " << u << " " << v;
    }
  ASSERT_EQ(a.set->elem_res.size(), b.set->elem_res.size());
  EXPECT_TRUE(same_bits(a.set->elem_res.data(), b.set->elem_res.data(), b.set->elem_res.size()));
  ASSERT_EQ(a.set->gauss_pool.size(), b.set->gauss_pool.size());
  EXPECT_TRUE(same_bits(a.set->gauss_pool.data(), b.set->gauss_pool.data(), b.set->gauss_pool.size()));
  for (std::size_t k = 0; k < b.set->elems.size(); ++k) {
    const ELE25_ELM &x = a.set->elems[k], &y = b.set->elems[k];
    ASSERT_EQ(x.gauss, y.gauss) << "element " << k + 1;
    EXPECT_TRUE(same_bits(&x.thick_ratio, &y.thick_ratio, 1)) << "element " << k + 1;
    EXPECT_TRUE(same_bits(x.metric.data(), y.metric.data(), 3)) << "element " << k + 1;
    EXPECT_TRUE(same_bits(x.curv.data(), y.curv.data(), 3)) << "element " << k + 1;
    EXPECT_TRUE(same_bits(x.side_angle.data(), y.side_angle.data(), 4)) << "element " << k + 1;
  }
  expect_faces_same(a.t(), b.t());
}

// Largest magnitude of V over the entries I with PICK(I).
template <class Pick>
double scale_of(const std::vector<double>& v, Pick pick) {
  double s = 0.0;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (pick(i)) s = std::max(s, std::fabs(v[i]));
  return s;
}

// Everything a pass leaves behind, the lanes against the element pass. Each quantity may differ
// by 1e-11 of its scale (the largest nodal force, membrane force, equivalent stress, plastic
// strain); moments and shears at least the largest membrane force times the thickness, as they
// are differences of the layer stresses through it; fold angles, curvatures and metrics by 1e-12
// (the element's size is one). The fused operations round differently from the element pass, and
// the strains are differences of metrics near 1; a wrong term or branch moves results by far
// more. The decisions (tables allocated, state pending) must agree exactly.
// SYNC false: the records are compared as they are.
void expect_close_state(BsqModel& lanes, BsqModel& ref, bool sync = true) {
  if (sync) {
    bsq_lane_sync(*lanes.set);
    bsq_lane_sync(*ref.set);
  }
  constexpr double kTol = 1e-11;
  const int npoin = ref.t().ctrl.NPOIN;
  double fscale = 0.0;
  for (int n = 1; n <= npoin; ++n)
    for (int d = 1; d <= 3; ++d) fscale = std::max(fscale, std::fabs(ref.force(d, n)));
  for (int n = 1; n <= npoin; ++n)
    for (int d = 1; d <= 3; ++d)
      ASSERT_NEAR(lanes.force(d, n), ref.force(d, n), kTol * fscale) << "node " << n << " direction " << d;
  const std::vector<double>&a = lanes.set->elem_res, &b = ref.set->elem_res;
  ASSERT_EQ(a.size(), b.size());
  constexpr int kKind[10] = {0, 0, 0, 1, 1, 1, 2, 2, 3, 3};
  const double nscale = scale_of(b, [&](std::size_t i) { return kKind[i % 10] == 0; });
  for (int kind = 0; kind < 4; ++kind) {
    double sc = scale_of(b, [&](std::size_t i) { return kKind[i % 10] == kind; });
    if (kind == 1 || kind == 2) sc = std::max(sc, nscale * ref.t().ele25.work.h0);
    for (std::size_t i = 0; i < b.size(); ++i)
      if (kKind[i % 10] == kind) {
        ASSERT_NEAR(a[i], b[i], kTol * sc) << "element " << i / 10 + 1 << " value " << i % 10;
      }
  }
  const std::vector<double>&pa = lanes.set->gauss_pool, &pb = ref.set->gauss_pool;
  ASSERT_EQ(pa.size(), pb.size());
  const double pscale = scale_of(pb, [](std::size_t) { return true; });
  for (std::size_t i = 0; i < pb.size(); ++i) ASSERT_NEAR(pa[i], pb[i], kTol * pscale) << "table value " << i;
  for (std::size_t k = 0; k < ref.set->elems.size(); ++k) {
    const ELE25_ELM &x = lanes.set->elems[k], &y = ref.set->elems[k];
    ASSERT_EQ(x.gauss, y.gauss) << "element " << k + 1;
    EXPECT_NEAR(x.thick_ratio, y.thick_ratio, 1e-12 * std::max(1.0, y.thick_ratio)) << "element " << k + 1;
    for (std::size_t j = 0; j < 3; ++j) {
      EXPECT_NEAR(x.metric[j], y.metric[j], 1e-12) << "element " << k + 1;
      EXPECT_NEAR(x.curv[j], y.curv[j], 1e-12) << "element " << k + 1;
    }
    for (std::size_t j = 0; j < 4; ++j) EXPECT_NEAR(x.side_angle[j], y.side_angle[j], 1e-12) << "element " << k + 1;
  }
  EXPECT_EQ(lanes.t().stat.STATE_PENDING, ref.t().stat.STATE_PENDING);
  expect_faces_close(lanes.t(), ref.t(), 1e-12);
}

// The widths the processor runs, after the element pass (0).
std::vector<int> widths() {
  std::vector<int> w = {0};
  for (const int width : {2, 4, 8})
    if (bsq_lane_width_supported(width)) w.push_back(width);
  return w;
}

// The fold angles' atan2 against the library's: every octant, both sides of the reduction at
// 0.66, the diagonals, the axes and signed zeros, tiny and huge quotients. Each width gives the
// same bits.
TEST(BsqLanes, Atan2OfTheLanesIsTheLibrarysToAnUlpOrTwo) {
  std::vector<std::array<double, 2>> pts;  // (y, x)
  for (const double t : {0.0, 1e-300, 1e-9, 0.3, 0.65, 0.66, 0.67, 0.99, 1.0, 1.5, 1e9})
    for (const double sy : {1.0, -1.0})
      for (const double sx : {1.0, -1.0}) {
        pts.push_back({sy * t, sx * 1.0});
        pts.push_back({sy * 1.0, sx * t});
      }
  pts.push_back({0.0, -0.0});
  pts.push_back({-0.0, -0.0});
  pts.push_back({-0.0, 0.0});
  pts.push_back({3e-310, 2.0});
  while (pts.size() % kLaneMax != 0) pts.push_back(pts.front());
  std::vector<std::vector<double>> by_width;
  for (const int width : widths()) {
    if (width == 0) continue;
    std::vector<double> out(pts.size());
    for (std::size_t k = 0; k < pts.size(); k += kLaneMax) {
      double y[kLaneMax], x[kLaneMax];
      for (int i = 0; i < kLaneMax; ++i) y[i] = pts[k + i][0], x[i] = pts[k + i][1];
      bsq_lane_atan2(width, y, x, out.data() + k);
    }
    for (std::size_t k = 0; k < pts.size(); ++k) {
      const double want = std::atan2(pts[k][0], pts[k][1]);
      EXPECT_NEAR(out[k], want, 2.5e-16 * std::fabs(want)) << "atan2(" << pts[k][0] << ", " << pts[k][1] << ")";
      EXPECT_EQ(std::signbit(out[k]), std::signbit(want)) << "atan2(" << pts[k][0] << ", " << pts[k][1] << ")";
    }
    by_width.push_back(out);
  }
  for (std::size_t w = 1; w < by_width.size(); ++w)
    EXPECT_TRUE(same_bits(by_width[w].data(), by_width[0].data(), pts.size()));
}

// A run of elements of a block of eight lanes goes in the widest group it fills, or in one wider
// group that takes neighbouring lanes (computed, results dropped) where those lanes may be run.
TEST(BsqLanes, RunsOfElementsMapOntoGroupsOfLanes) {
  struct Case {
    int o, run, width;
    int unusable;  // a lane whose nodes are missing (-1: none)
    LaneGroupSpan want;
  };
  const Case cases[] = {
      {0, 8, 8, -1, {8, 8, 0}},  {1, 7, 8, -1, {8, 7, 0}},  {0, 5, 8, -1, {8, 5, 0}}, {4, 4, 8, -1, {4, 4, 4}},
      {5, 3, 8, -1, {4, 3, 4}},  {2, 3, 8, -1, {4, 3, 2}},  {7, 1, 8, -1, {2, 1, 6}}, {3, 1, 8, -1, {2, 1, 3}},
      {3, 1, 8, 4, {2, 1, 2}},   {5, 3, 8, 4, {2, 2, 5}},   {1, 7, 4, -1, {4, 4, 1}}, {0, 0, 8, -1, {0, 0, 0}},
      {0, 1, 8, 1, {0, 0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "run of " << k.run << " from lane " << k.o << ", width " << k.width);
    const LaneGroupSpan s = lane_group_span(
        k.o, k.run, k.width, kLaneMax, [&](int n) { return n <= k.width; }, [&](int l) { return l != k.unusable; });
    EXPECT_EQ(s.n, k.want.n);
    EXPECT_EQ(s.take, k.want.take);
    if (s.n > 0) {
      EXPECT_EQ(s.first, k.want.first);
    }
  }
}

TEST(BsqLanes, EveryWidthAgreesWithTheElementPassAndGivesTheBitsOfTheOthers) {
  struct Case {
    const char* what;
    int isec;
    bool large;
    std::vector<double> steps;  // deformation levels of the successive passes
    bool update = true;
    // The sides along x = 0 clamped from the start (1: the lanes take them), or from the second
    // pass on (2: the lanes' blocks were built without it, so the first element of every row (one
    // block) goes through the element pass, the other seven in groups of four and two, and a lone
    // one paired with the lane before it).
    int clamped = 0;
    int lanes = 40;  // elements at least in lanes
    int faces = kNoFaces;  // the shell faces wanted
  };
  const Case cases[] = {
      {"elastic layers", 5, true, {0.002, 0.004, 0.003}},
      {"elastic layers, small strains", 5, false, {0.002, 0.004}},
      {"elastic material in layers", 1, true, {0.01, 0.02}},
      {"two layers flowing, some elements only", 8, true, {0.004, 0.01, 0.02, 0.015}},
      {"four layers flowing (two middle points)", 12, true, {0.004, 0.01, 0.02, 0.015}},
      {"flowing layers, small strains", 12, false, {0.004, 0.01, 0.02}},
      {"stretches beyond the short log series", 12, true, {0.03, 0.05}},
      {"state frozen", 12, true, {0.01, 0.02}, false},
      {"clamped edge", 12, true, {0.004, 0.01}, true, 1},
      {"clamped edge, two layers flowing", 8, true, {0.004, 0.01, 0.02}, true, 1},
      {"edge clamped after the first pass", 12, true, {0.004, 0.01, 0.015}, true, 2, 35},
      {"two layers flowing with the shell faces", 8, true, {0.004, 0.01, 0.02}, true, 0, 40, kBothFaces},
      {"clamped edge with the shell faces", 12, true, {0.004, 0.01}, true, 1, 40, kBothFaces},
      {"two layers flowing with the bottom face", 8, true, {0.004, 0.01}, true, 0, 40, kBottomFace},
      {"clamped edge with the bottom face", 12, true, {0.004, 0.01}, true, 1, 40, kBottomFace},
      {"Ludwik's law on a clamped edge with the bottom face", kLaws, true, {0.004, 0.01, 0.02}, true, 1, 40, kBottomFace},
      {"Ludwik's law", kLaws, true, {0.004, 0.01, 0.02, 0.015}},
      {"Voce's law", kLaws + 1, true, {0.004, 0.01, 0.02}},
      {"saturation law", kLaws + 2, true, {0.004, 0.01, 0.02}},
      {"Hollomon's law", kLaws + 3, true, {0.004, 0.01, 0.02}},
      {"law by points", kLaws + 4, true, {0.004, 0.01, 0.02}},
      {"Hill 48 with Ludwik's law", kLaws + 5, true, {0.004, 0.01, 0.02}},
      {"Hill 79 with Ludwik's law", kLaws + 6, true, {0.004, 0.01, 0.02, 0.015}},
      {"Hill 90", kLaws + 7, true, {0.004, 0.01, 0.02, 0.015}},
      {"BBC03 (no corrector)", kLaws + 8, true, {0.004, 0.01}},
      {"kinematic hardening (ignored)", kLaws + 9, true, {0.004, 0.01, 0.02}},
      {"Hill 48 with a potential of its own", kLaws + 10, true, {0.004, 0.01, 0.02, 0.015}},
      {"Voce's law, softening", kLaws + 11, true, {0.004, 0.01, 0.02, 0.015, 0.018}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::vector<int> ws = widths();
    std::vector<std::unique_ptr<BsqModel>> models;
    for (const int width : ws) {
      models.push_back(plate(k.isec, k.large, k.clamped == 1, width, k.update));
      if (k.faces != kNoFaces) want_shell_faces(models.back()->t(), k.faces);
    }
    for (const double g : k.steps) {
      for (std::size_t w = 0; w < models.size(); ++w) {
        if (k.clamped == 2 && g != k.steps.front()) clamp_edge(*models[w]);
        deform(*models[w], g);
        // The lanes keep their state from pass to pass; the comparisons sync it.
        ASSERT_EQ(models[w]->pass(false), 0);
        const int taken = models[w]->t().ele25.lane_elements;
        if (w == 0) EXPECT_EQ(taken, 0);
        else if (k.clamped == 2 && g != k.steps.front()) EXPECT_EQ(taken, k.lanes);
        else EXPECT_EQ(taken, kNx * kNy);
      }
      for (std::size_t w = 1; w < models.size(); ++w) {
        SCOPED_TRACE(::testing::Message() << ws[w] << " lanes");
        expect_close_state(*models[w], *models[0]);
        if (w > 1) expect_same_state(*models[w], *models[1]);
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// The lanes keep the elements' state from pass to pass, through passes of other widths, element
// passes and frozen passes; a task of the run between two passes finds it in the records.
TEST(BsqLanes, StateStaysInTheLanesAndReachesTheRecordsBeforeAnyOtherTask) {
  std::vector<int> ws = widths();
  if (ws.size() < 2) GTEST_SKIP() << "no lanes on this processor";
  const int wide = ws.back(), narrow = ws[1];
  struct Pass {
    double g;
    int width;  // of the lanes plate
    bool update = true;
    const char* task = nullptr;  // a task of the set after the pass
  };
  const Pass passes[] = {{0.004, wide},         {0.01, narrow}, {0.014, 0},
                         {0.018, wide},         {0.02, wide, false}, {0.022, narrow, true, "LUMASS"},
                         {0.026, wide, true, "LUMASS"}, {0.03, wide}};
  auto ref = plate(12, true, true, 0, true);
  auto lanes = plate(12, true, true, wide, true);
  double total = 0.0;
  FamilyTaskArgs a;
  a.totmas = &total;
  lanes->t().npo.MASNOD.allocate(3, lanes->t().ctrl.NPOIN);
  for (const Pass& p : passes) {
    SCOPED_TRACE(::testing::Message() << "pass at " << p.g << ", " << p.width << " lanes");
    lanes->t().ele25.lane_width = p.width;
    for (BsqModel* md : {ref.get(), lanes.get()}) {
      md->t().stat.STATE_UPDATE = p.update;
      md->t().stat.STATE_PENDING = false;
      deform(*md, p.g);
      ASSERT_EQ(md->pass(false), 0);
    }
    if (p.width > 0) {
      EXPECT_GE(lanes->t().ele25.lane_elements, 35);
    }
    if (p.task != nullptr) {
      ELEM25(lanes->t(), p.task, "", a);
      expect_close_state(*lanes, *ref, false);
    }
    if (::testing::Test::HasFailure()) return;
  }
  expect_close_state(*lanes, *ref);
}

// An element crushed to a twentieth of its size, its thickness grown to match, turns the layer
// points of its outer layers inside out: its group goes through the element pass, which floors
// their metrics, goes on and warns once, and the rest stays in lanes, with the side x = 0
// clamped or not.
TEST(BsqLanes, GroupWithAnInvertedPointFallsBackToTheElementPass) {
  for (const int width : widths()) {
    if (width == 0) continue;
    for (const bool clamped : {false, true}) {
      SCOPED_TRACE(::testing::Message() << width << " lanes" << (clamped ? ", clamped" : ""));
      auto ref = plate(12, true, clamped, 0, true);
      auto lanes = plate(12, true, clamped, width, true);
      for (BsqModel* md : {ref.get(), lanes.get()}) {
        deform(*md, 0.01);
        ASSERT_EQ(md->pass(), 0);
      }
      const int all = lanes->t().ele25.lane_elements;
      const std::array<int, 4> crushed = grid_quads(kNx, kNy)[19];
      for (BsqModel* md : {ref.get(), lanes.get()}) crush_element(md->t(), 12, crushed);
      EXPECT_EQ(ref->pass(), 0);
      EXPECT_EQ(lanes->pass(), 0);
      for (BsqModel* md : {ref.get(), lanes.get()})
        EXPECT_NE(md->m.console.str().find(" WARNING: BSQ set PLATE, element      20:"), std::string::npos)
            << md->m.console.str();
      EXPECT_GT(lanes->t().ele25.lane_elements, 0);
      EXPECT_LT(lanes->t().ele25.lane_elements, all);
      expect_close_state(*lanes, *ref);
    }
  }
}

// An element folded to a bow-tie: corner 3 carried back past corner 2 and a little up, so that
// its centre loses most of its area while its sides keep theirs. Its thickness follows its metric,
// not its centre (the element pass bounds it), and no layer inverts: the lanes must hand its
// group to the element pass and give that pass's results, without a stop.
TEST(BsqLanes, GroupWithAnElementFoldedOverItselfTakesTheElementPassThickness) {
  for (const int width : widths()) {
    if (width == 0) continue;
    for (const double back : {-0.6, -0.9}) {
      SCOPED_TRACE(::testing::Message() << width << " lanes, corner 3 back to " << back);
      auto ref = plate(12, true, false, 0, true);
      auto lanes = plate(12, true, false, width, true);
      for (BsqModel* md : {ref.get(), lanes.get()}) {
        deform(*md, 0.01);
        ASSERT_EQ(md->pass(), 0);
      }
      const int all = lanes->t().ele25.lane_elements;
      const std::array<int, 4> folded = grid_quads(kNx, kNy)[19];
      for (BsqModel* md : {ref.get(), lanes.get()}) {
        FArray<double>& x = md->t().npo.COORCU;
        const int b = folded[1], c = folded[2];
        for (int d = 1; d <= 3; ++d) x(d, c) = x(d, b) + back * (x(d, c) - x(d, b)) + (d == 3 ? 0.08 : 0.0);
      }
      EXPECT_EQ(ref->pass(), 0);
      EXPECT_EQ(lanes->pass(), 0);
      EXPECT_GT(lanes->t().ele25.lane_elements, 0);
      EXPECT_LT(lanes->t().ele25.lane_elements, all);
      expect_close_state(*lanes, *ref);
    }
  }
}

// The lanes keep copies of the elements' constant data (reference geometry, patch nodes):
// whatever changes it between two passes must reach them too.
TEST(BsqLanes, LanesFollowChangesOfTheElementsBetweenPasses) {
  struct Case {
    const char* what;
    std::function<void(BsqModel&)> change;
  };
  const int npoin = (kNx + 1) * (kNy + 1);
  // Old node N had label OLD(N); the new nodes have their numbers as labels.
  auto renumber = [&](BsqModel& md, const std::function<int(int)>& old) {
    Tarsk& t = md.t();
    t.npo.OLDLAB.allocate(npoin);
    for (int n = 1; n <= npoin; ++n) t.npo.OLDLAB(n) = old(n), t.npo.LABEL(n) = n;
    ELEM25(t, "UPDLON", "", FamilyTaskArgs{});
  };
  const Case cases[] = {
      {"new reference pass on another geometry",
       [](BsqModel& md) {
         for (int n = 1; n <= md.t().ctrl.NPOIN; ++n) md.t().npo.COORIN(3, n) += 0.02 * std::cos(0.9 * n);
         md.set->start_done = false;
         GAUS25(md.t(), *md.set);
       }},
      {"nodes renumbered",
       [&](BsqModel& md) {
         // Numbers reversed: the coordinates move with their nodes.
         Tarsk& t = md.t();
         for (int n = 1; n <= npoin / 2; ++n)
           for (int d = 1; d <= 3; ++d) {
             std::swap(t.npo.COORIN(d, n), t.npo.COORIN(d, npoin + 1 - n));
             std::swap(t.npo.COORCU(d, n), t.npo.COORCU(d, npoin + 1 - n));
           }
         renumber(md, [&](int n) { return npoin + 1 - n; });
       }},
      {"the last element deleted with its corner node: a lone element at the end of the set",
       [&](BsqModel& md) {
         renumber(md, [&](int n) { return n == npoin ? 100000 : n; });
         NGHB25(*md.set);
         GAUS25(md.t(), *md.set);
       }},
      {"elements deleted with a node",
       [&](BsqModel& md) {
         // The node's label is gone: its elements leave the set.
         renumber(md, [](int n) { return n == 2 * (kNx + 1) + 4 ? 100000 : n; });
         NGHB25(*md.set);
         GAUS25(md.t(), *md.set);
       }},
  };
  for (const Case& k : cases)
    for (const int width : widths()) {
      if (width == 0) continue;
      SCOPED_TRACE(::testing::Message() << k.what << ", " << width << " lanes");
      auto ref = plate(12, true, false, 0, true);
      auto lanes = plate(12, true, false, width, true);
      for (BsqModel* md : {ref.get(), lanes.get()}) {
        deform(*md, 0.008);
        // The change finds the state in the lanes: it syncs them before it drops them.
        ASSERT_EQ(md->pass(false), 0);
        k.change(*md);
        deform(*md, 0.012);
        ASSERT_EQ(md->pass(), 0);
      }
      EXPECT_GE(lanes->t().ele25.lane_elements, 24);
      expect_close_state(*lanes, *ref);
      if (::testing::Test::HasFailure()) return;
    }
}

}  // namespace
}  // namespace tarsk::test::bsq_lanes_test
