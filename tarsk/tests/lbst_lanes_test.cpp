// The LBST force pass in lanes against the element-by-element pass: a warped plate with free
// (and clamped) borders, stretched, bent and sheared over several passes, whose elements go
// through lanes of every width the processor runs, and through the element pass where the
// lanes do not reach. The lanes use fused multiply-adds and merged reciprocals, so they agree
// with the element pass to round-off (see expect_close_state); every width runs the same
// operations per lane and must give the same bits as the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "elements/lbst/lbst_lanes.hpp"
#include "elements/shell_kernels/shell_integration.hpp"
#include "materials/plane_stress_plasticity.hpp"
#include "lbst_fixture.hpp"

namespace tarsk::test::lbst_lanes_test {
namespace {

constexpr int kSquares = 8;
constexpr int kLaws = 12;  // the sections of the other hardening laws (with_hardening_laws)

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

// The warped plate of section 8 twice: REF through the element pass, LANES in lanes of WIDTH.
struct PlatePair {
  LbstModel ref{8, 0.0, plate_triangles(), true, plate_nodes()};
  LbstModel lanes{8, 0.0, plate_triangles(), true, plate_nodes()};
  explicit PlatePair(int width) {
    ref.t().ele14.lane_width = 0;
    lanes.t().ele14.lane_width = width;
  }
};

// Moves NODE by DZ out of the plane with the section's thickness limits lifted, so that the
// folded layer points, not the thickness dialog, decide where the groups go.
void raise_node(LbstModel& md, int node, double dz) {
  SECT_RECORD& sec = md.t().mat.section_at(8);
  sec.RPROP(2) = 0.0;
  sec.RPROP(3) = 1e30;
  md.t().npo.COORCU(3, node) += dz;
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
  expect_faces_same(lanes.t(), ref.t());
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
// by 1e-11 of its scale: the largest nodal force, membrane force, equivalent stress, plastic
// strain; for moments and shears (differences of the layer stresses through the thickness, on
// elements of unit size) at least the largest membrane force times the thickness. The fused
// operations and merged reciprocals round differently from the element pass, and the strains
// are differences of metrics near 1 (elastic states already differ by ~1e-13 of the stress
// scale); unloading after flow makes the stress a small difference of total and plastic strain
// (~1e-12 seen here). A wrong term or branch moves results by far more. The decisions (tables
// allocated, state pending) must agree exactly; thickness ratios and metrics to 1e-12.
void expect_close_state(LbstModel& lanes, LbstModel& ref) {
  constexpr double kTol = 1e-11;
  const int npoin = ref.t().ctrl.NPOIN;
  double fscale = 0.0;
  for (int n = 1; n <= npoin; ++n)
    for (int d = 1; d <= 3; ++d) fscale = std::max(fscale, std::fabs(ref.force(d, n)));
  for (int n = 1; n <= npoin; ++n)
    for (int d = 1; d <= 3; ++d)
      ASSERT_NEAR(lanes.force(d, n), ref.force(d, n), kTol * fscale) << "node " << n << " direction " << d;
  // Element results: membrane forces, moments, shears, equivalent stresses, each their scale.
  const std::vector<double>&a = lanes.set->elem_res, &b = ref.set->elem_res;
  ASSERT_EQ(a.size(), b.size());
  constexpr int kKind[10] = {0, 0, 0, 1, 1, 1, 2, 2, 3, 3};
  const double nscale = scale_of(b, [&](std::size_t i) { return kKind[i % 10] == 0; });
  for (int kind = 0; kind < 4; ++kind) {
    double sc = scale_of(b, [&](std::size_t i) { return kKind[i % 10] == kind; });
    if (kind == 1 || kind == 2) sc = std::max(sc, nscale * ref.t().ele14.work.h0);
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
    const ELE14_ELM &x = lanes.set->elems[k], &y = ref.set->elems[k];
    ASSERT_EQ(x.gauss, y.gauss) << "element " << k + 1;
    EXPECT_NEAR(x.thick_ratio, y.thick_ratio, 1e-12) << "element " << k + 1;
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(x.metric[j], y.metric[j], 1e-12) << "element " << k + 1;
  }
  EXPECT_EQ(lanes.t().stat.STATE_PENDING, ref.t().stat.STATE_PENDING);
  expect_faces_close(lanes.t(), ref.t(), 1e-12);
}

TEST(LbstLanes, EveryWidthAgreesWithTheElementPassAndGivesTheBitsOfTheOthers) {
  struct Case {
    const char* what;
    int isec;
    bool large;
    std::vector<double> steps;  // stretch levels of the successive passes
    bool update = true;
    int clamped = 0;  // the sides along y = 0 clamped (1), and along x = 8 too (2: an element with two)
    int faces = kNoFaces;    // the shell faces wanted
  };
  const Case cases[] = {
      {"elastic layers", 5, true, {0.002, 0.004, 0.003}},
      {"elastic layers, small strains", 5, false, {0.002, 0.004}},
      {"elastic section", 1, true, {0.01, 0.02}},
      {"flowing layers, some elements only", 8, true, {0.004, 0.01, 0.02, 0.015}},
      {"flowing layers, small strains", 8, false, {0.004, 0.01, 0.02}},
      {"stretches beyond the short log series", 8, true, {0.03, 0.05}},
      {"stretches beyond the log series", 8, true, {0.1, 0.2}},
      {"state frozen", 8, true, {0.01, 0.02}, false},
      {"clamped edge", 8, true, {0.004, 0.01}, true, 1},
      {"two clamped edges", 8, true, {0.004, 0.01, 0.02}, true, 2},
      {"flowing layers with the shell faces", 8, true, {0.004, 0.01, 0.02}, true, 0, kBothFaces},
      {"clamped edge with the shell faces", 8, true, {0.004, 0.01}, true, 1, kBothFaces},
      {"two clamped edges with the shell faces", 8, true, {0.004, 0.01}, true, 2, kBothFaces},
      {"flowing layers with the bottom face", 8, true, {0.004, 0.01}, true, 0, kBottomFace},
      {"clamped edge with the top face", 8, true, {0.004, 0.01}, true, 1, kTopFace},
      {"Ludwik's law on clamped edges with the bottom face", kLaws, true, {0.004, 0.01, 0.02}, true, 2, kBottomFace},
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
      {"Ludwik's law, small strains", kLaws, false, {0.004, 0.01}},
      {"Hill 90, small strains", kLaws + 7, false, {0.004, 0.01, 0.02}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto clamp = [&k](Tarsk& t) {
      if (k.clamped >= 1)
        for (int n = 1; n <= kSquares + 1; ++n) t.npo.RFSFIX(n) = 1;
      if (k.clamped >= 2)
        for (int j = 1; j <= kSquares + 1; ++j) t.npo.RFSFIX(j * (kSquares + 1)) = 1;
    };
    std::vector<std::unique_ptr<LbstModel>> models;  // the element pass, then each width
    std::vector<int> widths = {0};
    for (const int width : {2, 4, 8})
      if (lbst_lane_width_supported(width)) widths.push_back(width);
    for (const int width : widths) {
      models.push_back(std::make_unique<LbstModel>(k.isec, 0.0, plate_triangles(), k.large, plate_nodes(), clamp,
                                                   with_hardening_laws(kData, kLaws)));
      models.back()->t().ele14.lane_width = width;
      models.back()->t().stat.STATE_UPDATE = k.update;
      if (k.faces != kNoFaces) want_shell_faces(models.back()->t(), k.faces);
    }
    for (const double g : k.steps) {
      for (std::size_t w = 0; w < models.size(); ++w) {
        deform(*models[w], g);
        ASSERT_EQ(models[w]->pass(), 0);
        if (w == 0) EXPECT_EQ(models[w]->t().ele14.lane_elements, 0);
        else EXPECT_GE(models[w]->t().ele14.lane_elements, 48);
        // The lanes take the elements on clamped sides too.
        if (w > 0 && k.clamped > 0) {
          EXPECT_EQ(models[w]->t().ele14.lane_elements, 2 * kSquares * kSquares);
        }
      }
      for (std::size_t w = 1; w < models.size(); ++w) {
        SCOPED_TRACE(::testing::Message() << widths[w] << " lanes");
        expect_close_state(*models[w], *models[0]);
        if (w > 1) expect_same_state(*models[w], *models[1]);
      }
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
    PlatePair pair(width);
    LbstModel& ref = pair.ref;
    LbstModel& lanes = pair.lanes;
    for (LbstModel* md : {&ref, &lanes}) deform(*md, 0.01);
    ASSERT_EQ(ref.pass(), 0);
    ASSERT_EQ(lanes.pass(), 0);
    const int all = lanes.t().ele14.lane_elements;
    const int node = 4 * (kSquares + 1) + 5;
    for (LbstModel* md : {&ref, &lanes}) raise_node(*md, node, 8.0);
    // The folds around the raised node invert the first-order metric of layer points; the lanes
    // hand those groups to the element pass, which takes the exact metric there and goes on.
    EXPECT_EQ(ref.pass(), 0);
    EXPECT_EQ(lanes.pass(), 0);
    EXPECT_GT(lanes.t().ele14.lane_elements, 0);
    EXPECT_LT(lanes.t().ele14.lane_elements, all);
    expect_close_state(lanes, ref);
  }
}

// A group handed to the element pass flows there for the first time (the plate was at rest
// before the fold); with the node lowered again it comes back to the lanes, which must read the
// plastic strains the element pass left in layers none of their elements had yet.
TEST(LbstLanes, StateTheElementPassLeavesIsReadByTheLanesAfter) {
  for (const int width : {2, 4, 8}) {
    if (!lbst_lane_width_supported(width)) continue;
    SCOPED_TRACE(::testing::Message() << width << " lanes");
    PlatePair pair(width);
    LbstModel& ref = pair.ref;
    LbstModel& lanes = pair.lanes;
    ASSERT_EQ(ref.pass(), 0);
    ASSERT_EQ(lanes.pass(), 0);
    const int all = lanes.t().ele14.lane_elements;
    for (const double v : lanes.set->gauss_pool) ASSERT_EQ(v, 0.0);
    const int node = 4 * (kSquares + 1) + 5;
    for (const double dz : {8.0, -8.0}) {
      for (LbstModel* md : {&ref, &lanes}) raise_node(*md, node, dz);
      EXPECT_EQ(ref.pass(), 0);
      EXPECT_EQ(lanes.pass(), 0);
    }
    EXPECT_EQ(lanes.t().ele14.lane_elements, all);
    expect_close_state(lanes, ref);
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
      PlatePair pair(width);
      LbstModel& ref = pair.ref;
      LbstModel& lanes = pair.lanes;
      for (LbstModel* md : {&ref, &lanes}) {
        deform(*md, 0.008);
        ASSERT_EQ(md->pass(), 0);
        k.change(*md);
        deform(*md, 0.012);
        ASSERT_EQ(md->pass(), 0);
      }
      EXPECT_GE(lanes.t().ele14.lane_elements, 48);
      expect_close_state(lanes, ref);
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
  std::vector<double> held;
  for (std::size_t k = 0; k < ref.set->elems.size(); ++k) {
    const double a = lbst_thick_ratio(*lanes.set, k), b = ref.set->elems[k].thick_ratio;
    EXPECT_NEAR(a, b, 1e-12) << "element " << k + 1;
    stale = stale || lanes.set->elems[k].thick_ratio != a;
    held.push_back(a);
  }
  EXPECT_TRUE(stale);
  const std::vector<double> pool = lanes.set->gauss_pool;
  lbst_lane_sync(*lanes.set);
  EXPECT_FALSE(same_bits(lanes.set->gauss_pool, pool));
  for (std::size_t k = 0; k < held.size(); ++k)
    EXPECT_EQ(std::memcmp(&lanes.set->elems[k].thick_ratio, &held[k], sizeof(double)), 0) << "element " << k + 1;
  expect_close_state(lanes, ref);
}

// The lanes' logarithmic strain against the logarithm itself (long double), over the stretches
// the layer points see: every tier of the series (short, sixteen terms, the logarithms lane by
// lane), equal stretches, area changes, turned frames. Each width gives the same bits.
TEST(LbstLanes, LogarithmicStrainOfTheLanesIsTheLogarithmToAFewUlp) {
  // Principal values of U (the squared stretches), turned by each angle.
  const double principal[][2] = {
      {1.0, 1.0},        {1.0 + 1e-7, 1.0 - 1e-7}, {1.0004, 0.9999}, {1.02, 0.99}, {1.09, 0.995},  // short series
      {1.12, 0.99},      {1.5, 0.9},               {1.6, 0.9},      {1.3, 1.3},                   // sixteen terms
      {2.0, 0.8},        {0.5, 0.45},              {4.0, 0.3},                                    // logarithms
  };
  const double angles[] = {0.0, 0.3, 1.1};
  std::vector<std::array<double, 3>> metrics;
  for (const auto& p : principal)
    for (const double t : angles) {
      const double c = std::cos(t), s = std::sin(t);
      metrics.push_back({p[0] * c * c + p[1] * s * s, p[0] * s * s + p[1] * c * c, (p[0] - p[1]) * c * s});
    }
  while (metrics.size() % kLaneMax != 0) metrics.push_back(metrics.front());
  std::vector<double> first;  // the first width's results, bit for bit for the others
  for (const int width : {2, 4, 8}) {
    if (!lbst_lane_width_supported(width)) continue;
    SCOPED_TRACE(::testing::Message() << width << " lanes");
    std::vector<double> all;
    for (std::size_t m0 = 0; m0 < metrics.size(); m0 += kLaneMax) {
      double u[3][kLaneMax], e[4][kLaneMax];
      for (int i = 0; i < kLaneMax; ++i)
        for (int k = 0; k < 3; ++k) u[k][i] = metrics[m0 + i][static_cast<std::size_t>(k)];
      ASSERT_TRUE(lbst_lane_log_strain(width, u, e));
      for (int i = 0; i < kLaneMax; ++i) {
        const long double u0 = u[0][i], u1 = u[1][i], u2 = u[2][i];
        const long double a = (u0 + u1) / 2, b = (u0 - u1) / 2, det = u0 * u1 - u2 * u2;
        const long double r2 = b * b + u2 * u2, r = std::sqrt(r2), q = r2 / (a * a);
        // L = atanh(r/a)/r; g = (L - a/det)/r^2 from its series where the difference cancels.
        const long double L = r == 0 ? 1 / a : std::atanh(r / a) / r;
        long double g = 0;
        if (q < 0.1L) {
          for (int k = 60; k >= 0; --k) g = g * q + (1.0L / (2 * k + 3) - 1);
          g /= a * a * a;
        } else {
          g = (L - a / det) / r2;
        }
        const long double mean = std::log(det) / 4;
        const long double ref[3] = {mean + L * b / 2, mean - L * b / 2, L * u2};
        const long double big = std::max({std::fabs(ref[0]), std::fabs(ref[1]), std::fabs(ref[2])});
        for (int k = 0; k < 3; ++k)
          EXPECT_NEAR(e[k][i], static_cast<double>(ref[k]), static_cast<double>(4 * DBL_EPSILON * big) + 2e-16)
              << "metric " << m0 + i << " component " << k;
        // Where the lanes take the logarithms, g is a difference that loses a few digits.
        const int ulps = q < 0.08L ? 8 : 64;
        EXPECT_NEAR(e[3][i], static_cast<double>(g), static_cast<double>(ulps * DBL_EPSILON * std::fabs(g)))
            << "metric " << m0 + i;
        for (int k = 0; k < 4; ++k) all.push_back(e[k][i]);
      }
    }
    if (first.empty()) first = all;
    else EXPECT_TRUE(same_bits(all, first));
  }
  // An eigenvalue that is not positive stops the lanes.
  for (const int width : {2, 4, 8}) {
    if (!lbst_lane_width_supported(width)) continue;
    double u[3][kLaneMax], e[4][kLaneMax];
    for (int i = 0; i < kLaneMax; ++i) u[0][i] = u[1][i] = 1.0, u[2][i] = 0.0;
    u[2][kLaneMax - 1] = 1.0;  // det 0
    EXPECT_FALSE(lbst_lane_log_strain(width, u, e)) << width << " lanes";
  }
}


// The lanes' logarithm and exponential against the library's, over the range the powers of the
// yield functions take (stresses and their squares, small and large, and their logarithms times
// the exponents): a couple of ulp; each width gives the same bits.
TEST(LbstLanes, LogarithmAndExponentialOfTheLanesAreTheLibrarysToAFewUlp) {
  std::vector<double> xs = {1.0, 1.0 + 1e-15, 1.0 - 1e-15, 1.4142135623730951, 1.4142135623730949, 0.5, 2.0, 1e-300,
                            1e300, 3.7e-12, 2.5e5, 6.02e23, 0.999, 1.001};
  for (int i = 0; i < 120; ++i) xs.push_back(std::exp(-690.0 + 11.5 * i + 0.37 * std::sin(i)));
  while (xs.size() % kLaneMax != 0) xs.push_back(1.0);
  std::vector<double> first;
  for (const int width : {2, 4, 8}) {
    if (!lbst_lane_width_supported(width)) continue;
    SCOPED_TRACE(::testing::Message() << width << " lanes");
    std::vector<double> all;
    for (std::size_t o = 0; o < xs.size(); o += kLaneMax) {
      double ln[kLaneMax], ex[kLaneMax], lnx[kLaneMax];
      lbst_lane_log_exp(width, &xs[o], ln, ex);
      // e^x over the arguments of the powers: the logarithms of the values, and a few more.
      for (int i = 0; i < kLaneMax; ++i) lnx[i] = std::log(xs[o + static_cast<std::size_t>(i)]);
      double ln2[kLaneMax], ex2[kLaneMax];
      lbst_lane_log_exp(width, lnx, ln2, ex2);
      for (int i = 0; i < kLaneMax; ++i) {
        const double x = xs[o + static_cast<std::size_t>(i)];
        const double l = std::log(x);
        EXPECT_NEAR(ln[i], l, 2 * DBL_EPSILON * std::fabs(l) + 1e-300) << x;
        if (std::fabs(x) < 700) {
          EXPECT_NEAR(ex[i], std::exp(x), 2 * DBL_EPSILON * std::exp(x)) << x;
        }
        EXPECT_NEAR(ex2[i], std::exp(l), 2 * DBL_EPSILON * std::exp(l)) << l;
        all.insert(all.end(), {ln[i], ex[i], ex2[i]});
      }
    }
    if (first.empty()) first = all;
    else EXPECT_TRUE(same_bits(all, first));
  }
}

// The lanes' return of Hill 79 (m = 3), Hill 90 (m = 1.8) and Hill 48 with a potential of its own
// against the element pass's, point by point from the same trial stress and state: uniaxial, equibiaxial (no shear difference), pure
// shear (no mean stress), plane strain and mixed trials from inside the yield surface to ten times
// past it, without and with plastic strain. The powers and the fused operations round differently
// (a few ulp of each), so stresses, plastic strains and equivalent stresses agree to 1e-13 of their
// scale; each width gives the same bits. Where the equivalent stress is not wanted, the points the
// lanes clear by a bound without powers must be elastic in the element pass too.
TEST(LbstLanes, ReturnOfTheOtherYieldFunctionsIsTheElementPassesTo1e13) {
  LbstModel md(kLaws, 0.0, plate_triangles(), true, plate_nodes(), {}, with_hardening_laws(kData, kLaws));
  Tarsk& t = md.t();
  const double dirs[][3] = {{1, 0, 0},   {0, 1, 0},     {1, 1, 0},      {1, -1, 0},   {0, 0, 1},
                            {1, 0.5, 0}, {0.3, 1, 0.4}, {-1, 0.2, 0.7}, {-1, -1, 0.1}, {0.8, -0.8, 0.3}};
  const double levels[] = {0.3, 0.6, 0.9, 1.02, 1.5, 3.0, 10.0};
  const struct {
    const char* what;
    int isec;
    LaneYield yield;
  } sections[] = {{"Hill 79", kLaws + 6, LaneYield::hill79},
                  {"Hill 90", kLaws + 7, LaneYield::hill90},
                  {"Hill 48 with a potential of its own", kLaws + 10, LaneYield::potential}};
  for (const auto& sec : sections) {
    SCOPED_TRACE(sec.what);
    LbstSectionWork w;
    lbst_load_section(t.c_input, t.mat, sec.isec, 0.0, w);
    LbstLaneSection ls;
    lbst_lane_section(w, true, true, ls);
    ASSERT_TRUE(ls.ok);
    ASSERT_EQ(ls.yield, sec.yield);
    const LbstLayer& L = w.layers.front();
    const MAT_RECORD& m = *L.mat;
    const double* d = m.PROPE.data() + 6;
    const double* yc = m.PROPP.data() + 15;
    // The trial stresses, states, and the element pass's answers.
    std::vector<std::array<double, 3>> trial, ref_sig;
    std::vector<std::array<double, 4>> state, ref_state;
    std::vector<double> ref_eq;
    for (const double ep : {0.0, 0.01})
      for (const auto& dir : dirs)
        for (const double level : levels) {
          const double g = 0.5 * level * L.hard[0];
          const double e[3] = {g * dir[0] / d[0], g * dir[1] / d[0], g * dir[2] / d[3]};
          const std::array<double, 4> vars = {0.001 * ep, -0.0005 * ep, 0.0002 * ep, ep};
          std::array<double, 4> v = vars;
          double sig[3] = {0.0, 0.0, 0.0}, eq = 0.0;
          int ierr = 0;
          bool newmat = true, flow = false;
          STRE14(w.st14, e, sig, d, L.hard, yc, v.data(), ierr, 3, newmat, true, true, L.curve, L.numpts, eq,
                 m.MTYPE(3), flow, *t.c_input.console);
          ASSERT_EQ(ierr, 0);
          trial.push_back({d[0] * e[0] + d[1] * e[1], d[1] * e[0] + d[2] * e[1], d[3] * e[2]});
          ref_sig.push_back({sig[0], sig[1], sig[2]});
          state.push_back(vars);
          ref_state.push_back(v);
          ref_eq.push_back(eq);
        }
    int flowed = 0, skipped = 0;
    for (std::size_t k = 0; k < trial.size(); ++k) flowed += ref_state[k][3] != state[k][3];
    EXPECT_GT(flowed, static_cast<int>(trial.size()) / 4);
    std::vector<double> first;
    for (const bool wanted : {true, false}) {
      for (const int width : {2, 4, 8}) {
        if (!lbst_lane_width_supported(width)) continue;
        SCOPED_TRACE(::testing::Message() << width << " lanes" << (wanted ? "" : ", equivalent stress not wanted"));
        std::vector<double> all;
        for (std::size_t o = 0; o < trial.size(); o += kLaneMax) {
          double sig[3][kLaneMax], st[4][kLaneMax], sy[kLaneMax], hs[kLaneMax], eq[kLaneMax];
          for (int i = 0; i < kLaneMax; ++i) {
            const std::size_t k = std::min(o + static_cast<std::size_t>(i), trial.size() - 1);
            for (int r = 0; r < 3; ++r) sig[r][i] = trial[k][static_cast<std::size_t>(r)];
            for (int r = 0; r < 4; ++r) st[r][i] = state[k][static_cast<std::size_t>(r)];
            hardening_at(ls.law, ls.curve, ls.numpts, st[3][i], ls.c0, ls.c1, ls.c2, ls.c3, sy[i], hs[i]);
          }
          ASSERT_TRUE(lbst_lane_point_return(width, ls, sig, sy, hs, st, eq, wanted));
          for (int i = 0; i < kLaneMax; ++i) {
            const std::size_t k = std::min(o + static_cast<std::size_t>(i), trial.size() - 1);
            const double scale = std::fabs(ref_eq[k]), dscale = std::fabs(ref_state[k][3] - state[k][3]);
            for (int r = 0; r < 3; ++r) {
              EXPECT_NEAR(sig[r][i], ref_sig[k][static_cast<std::size_t>(r)], 1e-13 * scale) << "point " << k;
              EXPECT_NEAR(st[r][i], ref_state[k][static_cast<std::size_t>(r)], 1e-13 * dscale + 1e-300) << "point " << k;
            }
            EXPECT_NEAR(st[3][i], ref_state[k][3], 1e-13 * dscale + 1e-300) << "point " << k;
            if (wanted) {
              EXPECT_NEAR(eq[i], ref_eq[k], 1e-13 * scale) << "point " << k;
            } else {
              skipped += eq[i] == 0.0;
            }
            for (int r = 0; r < 3; ++r) all.push_back(sig[r][i]);
            for (int r = 0; r < 4; ++r) all.push_back(st[r][i]);
            if (wanted) all.push_back(eq[i]);
          }
        }
        if (!wanted) continue;
        if (first.empty()) first = all;
        else EXPECT_TRUE(same_bits(all, first));
      }
    }
    if (sec.yield != LaneYield::potential) {
      EXPECT_GT(skipped, 0);  // the bound cleared some points
    }
  }
}

// The lanes' yield stress and slope of the power and exponential laws against the element pass's
// (the library's pow and exp), within 1e-13 relative, over the plastic strains of a formed sheet
// (0 to 3, densely near the yield point), each strain in every lane place: every width and place
// gives the same bits. A strain of zero gives the element pass's bits.
TEST(LbstLanes, HardeningLawsOfTheLanesAreTheElementPassLawsTo1e13) {
  struct Law {
    const char* name;
    int law;
    double c0, c1, c2, c3;
  };
  const Law laws[] = {
      {"Ludwik, the dome's", 3, 550.0, 0.01, 0.22, 0.0}, {"Ludwik, steep", 3, 300.0, 0.002, 0.6, 0.0},
      {"Ludwik, flat", 3, 180.0, 0.05, 0.05, 0.0},       {"Hollomon", 6, 520.0, 0.0, 0.25, 0.0},
      {"saturation", 4, 200.0, 50.0, 12.0, 400.0},       {"Voce", 7, 250.0, 150.0, 8.0, 0.0},
      {"Voce, fast", 7, 250.0, 150.0, 400.0, 0.0},
  };
  std::vector<double> strains = {0.0, 1e-300, 1e-12, 1e-9};
  for (double e = 1e-8; e < 3.0; e *= 1.37) strains.push_back(e);
  for (int k = 1; k <= 300; ++k) strains.push_back(0.01 * k);
  for (const Law& law : laws) {
    SCOPED_TRACE(law.name);
    LbstLaneSection ls;
    ls.law = law.law;
    ls.c0 = law.c0, ls.c1 = law.c1, ls.c2 = law.c2, ls.c3 = law.c3;
    hardening_at(ls.law, nullptr, 0, 0.0, ls.c0, ls.c1, ls.c2, ls.c3, ls.yield0, ls.slope0);
    std::vector<double> first;  // the first width's results, bit for bit for the others
    for (const int width : {2, 4, 8}) {
      if (!lbst_lane_width_supported(width)) continue;
      SCOPED_TRACE(::testing::Message() << width << " lanes");
      std::vector<double> all;
      for (const double e : strains) {
        double sy0 = 0.0, h0 = 0.0;
        hardening_at(ls.law, nullptr, 0, e, ls.c0, ls.c1, ls.c2, ls.c3, sy0, h0);
        // The strain in each lane place, the others' strains different.
        for (int place = 0; place < kLaneMax; ++place) {
          double ep[kLaneMax], y[kLaneMax], h[kLaneMax];
          for (int i = 0; i < kLaneMax; ++i) ep[i] = i == place ? e : 0.1 * i + 0.01;
          lbst_lane_hardening(width, ls, ep, y, h);
          EXPECT_NEAR(y[place], sy0, 1e-13 * std::fabs(sy0)) << "strain " << e;
          EXPECT_NEAR(h[place], h0, 1e-13 * std::fabs(h0)) << "strain " << e;
          if (e == 0.0) {
            EXPECT_TRUE(same_bits(std::vector<double>{y[place], h[place]}, {sy0, h0}));
          }
          all.push_back(y[place]), all.push_back(h[place]);
        }
        const std::vector<double> places(all.end() - 2 * kLaneMax, all.end());
        for (int place = 1; place < kLaneMax; ++place)
          EXPECT_TRUE(same_bits(std::vector<double>(places.begin() + 2 * place, places.begin() + 2 * place + 2),
                                std::vector<double>(places.begin(), places.begin() + 2)))
              << "strain " << e << ", lane place " << place;
      }
      if (first.empty()) first = all;
      else EXPECT_TRUE(same_bits(all, first));
    }
  }
}

// A strip of steel 1 thick bent ever more along its length, past a yield stress of 1 (linear
// hardening 500), in two passes: every layer point whose elastic trial stress (that of the same
// strip on an elastic section) passes the yield stress has flowed, and no other has, in the
// element pass and in the lanes. The strains (up to 1e-4) stay below the strain under which an
// element may keep elastic resultants when its material yields later.
TEST(LbstLanes, EveryPointPastALowYieldStressFlowsInBothPasses) {
  std::string data = kData;
  const auto insert = [&data](const std::string& before, const std::string& text) {
    data.insert(data.find(before), text);
  };
  insert("END_MATERIAL\n",
         "DEFINITION MATNO 8 MATYPE 1 MISES IHLINE\nYOUNG 210000 POISS 0.3 DENS 7.85E-9\nUNIAX 1 HARDS 500\n"
         "DEFINITION MATNO 9 MATYPE 1\nYOUNG 210000 POISS 0.3 DENS 7.85E-9\n");
  insert("END_SECTION\n", "DEFINITION SECNO 12 SECTYP SHELL2\nNUMAT 8 NLAYR 5 THICK 1\n"
                          "DEFINITION SECNO 13 SECTYP SHELL2\nNUMAT 9 NLAYR 5 THICK 1\n");
  constexpr int nx = 12, ny = 2;
  std::vector<std::array<double, 3>> xyz;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) xyz.push_back({10.0 * i, 10.0 * j, 0.0});
  std::vector<std::array<int, 3>> tris;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = j * (nx + 1) + i + 1, b = a + 1, c = a + nx + 2, d = a + nx + 1;
      tris.push_back({a, b, c});
      tris.push_back({a, c, d});
    }
  const auto bend = [](LbstModel& md, double a) {
    md.move([a](double x, double y, double* d) {
      d[0] = 0.0, d[1] = 0.0, d[2] = a * x * x * x + 0.1 * a * x * x * y;
    });
  };
  std::vector<int> widths = {0};
  if (lbst_lane_width_best() > 0) widths.push_back(lbst_lane_width_best());
  for (const int width : widths) {
    SCOPED_TRACE(::testing::Message() << width << " lanes");
    LbstModel plastic(12, 0.0, tris, false, xyz, {}, data), elastic(13, 0.0, tris, false, xyz, {}, data);
    plastic.t().ele14.lane_width = width;
    elastic.t().ele14.lane_width = 0;
    int flowed = 0, stayed = 0;
    for (const double a : {2e-8, 4.5e-8}) {
      bend(plastic, a);
      bend(elastic, a);
      ASSERT_EQ(plastic.pass(), 0);
      ASSERT_EQ(elastic.pass(), 0);
      if (width > 0) {
        EXPECT_GT(plastic.t().ele14.lane_elements, 0);
      }
      const LbstSectionWork& w = plastic.t().ele14.work;
      ASSERT_EQ(w.layers.size(), 5u);
      for (std::size_t k = 0; k < tris.size(); ++k) {
        const ELE14_ELM& e = plastic.set->elems[k];
        const double* r = elastic.res(static_cast<int>(k + 1));
        for (int l = 0; l < 5; ++l) {
          const double z = w.layers[static_cast<std::size_t>(l)].z;
          double s[3];
          for (int i = 0; i < 3; ++i) s[i] = r[i] + 12.0 * z * r[3 + i];
          const double trial = std::sqrt(s[0] * s[0] - s[0] * s[1] + s[1] * s[1] + 3.0 * s[2] * s[2]);
          const double ep =
              e.gauss < 0 ? 0.0 : plastic.set->gauss_pool[static_cast<std::size_t>(e.gauss + l * e.nvar + 3)];
          if (trial > 1.02) {
            EXPECT_GT(ep, 0.0) << "element " << k + 1 << " layer " << l + 1 << " trial " << trial;
            ++flowed;
          } else if (trial < 0.99) {
            EXPECT_EQ(ep, 0.0) << "element " << k + 1 << " layer " << l + 1 << " trial " << trial;
            ++stayed;
          }
        }
      }
      if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(flowed, 100);
    EXPECT_GT(stayed, 100);
  }
}

}  // namespace
}  // namespace tarsk::test::lbst_lanes_test
