// The NBST force pass in lanes against the element pass: a warped plate of triangles with free
// (and clamped) borders, stretched, bent and twisted over several passes, whose elements go
// through lanes of every width the processor runs, and through the element pass where the lanes
// do not reach. The lanes use fused multiply-adds and apply the membrane and bending matrices to
// the resultants without forming them, so they agree with the element pass to round-off; every
// width runs the same operations per lane and must give the same bits as the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "elements/lbst/lbst_lanes.hpp"
#include "elements/nbst/nbst_lanes.hpp"
#include "nbst_fixture.hpp"

namespace tarsk::test::nbst_lanes_test {
namespace {

constexpr int kSquares = 8;

std::vector<std::array<double, 3>> plate_nodes() {
  std::vector<std::array<double, 3>> xyz;
  for (int j = 0; j <= kSquares; ++j)
    for (int i = 0; i <= kSquares; ++i)
      xyz.push_back({i + 0.2 * std::sin(1.3 * i + 2.1 * j), j + 0.15 * std::cos(0.7 * i * j + j),
                     0.05 * std::sin(i + 0.5 * j)});
  return xyz;
}

// Two triangles per square, on section ISEC, after the set's OPTIONS line.
std::string plate_block(int isec, const std::string& options) {
  std::string block = options + "\n";
  const int m = kSquares + 1;
  int label = 0;
  auto card = [&](int a, int b, int c) {
    block += std::to_string(++label) + " " + std::to_string(isec) + " " + std::to_string(a) + " " + std::to_string(b) +
             " " + std::to_string(c) + "\n";
  };
  for (int j = 0; j < kSquares; ++j)
    for (int i = 0; i < kSquares; ++i) {
      const int a = j * m + i + 1, b = a + 1, c = a + m + 1, d = a + m;
      card(a, b, c);
      card(a, c, d);
    }
  return block + "END_ELEMENTS\n";
}

constexpr int kLaws = 14;  // the sections of the other hardening laws (with_hardening_laws)

struct Plate {
  NbstModel md;
  ELE13_SET* set;
  Plate(int isec, const std::string& options, bool clamped, int width, bool update)
      : md(plate_nodes(), with_hardening_laws(nbst_data(), kLaws)) {
    Tarsk& t = md.t();
    t.npo.RESNOD.allocate(3, t.ctrl.NPOIN);
    t.npo.RFSFIX.allocate(t.ctrl.NPOIN);
    // The sides along y = 0 clamped: every other element of the first row stays with the element
    // pass, and the ones between go as lone elements, each paired with a neighbouring lane.
    if (clamped)
      for (int n = 1; n <= kSquares + 1; ++n) t.npo.RFSFIX(n) = 1;
    set = &md.read(plate_block(isec, options));
    TOAR13(t.c_input, *set);
    GAUS13(t, *set);
    t.ele13.lane_width = width;
    t.stat.STATE_UPDATE = update;
  }
  Tarsk& t() { return md.t(); }
  int pass() {
    t().npo.RESNOD.fill(0.0);
    clear_shell_faces(t());
    int istop = 0;
    RESV13(t(), *set, 0.0, istop);
    return istop;
  }
  double force(int d, int n) { return t().npo.RESNOD(d, n); }
  // Stretch growing along x (so that some elements flow and others do not), bending and twist.
  void deform(double g) {
    Tarsk& t = md.t();
    for (int n = 1; n <= t.ctrl.NPOIN; ++n) {
      const double x = t.npo.COORIN(1, n), y = t.npo.COORIN(2, n), z = t.npo.COORIN(3, n);
      t.npo.COORCU(1, n) = x + g * x * (0.2 + 0.1 * x) + 0.01 * y;
      t.npo.COORCU(2, n) = y - 0.3 * g * y + 0.005 * x * y;
      t.npo.COORCU(3, n) = z + g * (0.3 * x * x - 0.2 * y * y + 0.4 * x * y);
    }
  }
};

template <class T>
bool same_bits(const T* a, const T* b, std::size_t n) {
  return n == 0 || std::memcmp(a, b, n * sizeof(T)) == 0;
}

// Everything a pass leaves behind, compared bit for bit.
void expect_same_state(Plate& a, Plate& b) {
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
    const ELE13_ELM &x = a.set->elems[k], &y = b.set->elems[k];
    ASSERT_EQ(x.gauss, y.gauss) << "element " << k + 1;
    EXPECT_TRUE(same_bits(&x.thick_ratio, &y.thick_ratio, 1)) << "element " << k + 1;
    EXPECT_TRUE(same_bits(x.strain0.data(), y.strain0.data(), 6)) << "element " << k + 1;
    EXPECT_TRUE(same_bits(x.side_factor.data(), y.side_factor.data(), 3)) << "element " << k + 1;
  }
  expect_faces_same(a.t(), b.t());
}

template <class Pick>
double scale_of(const std::vector<double>& v, Pick pick) {
  double s = 0.0;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (pick(i)) s = std::max(s, std::fabs(v[i]));
  return s;
}

// Everything a pass leaves behind, the lanes against the element pass: each quantity within 1e-11
// of its scale (moments and shears at least the largest membrane force times the thickness), side
// angles, thickness ratios and strain measures within 1e-12 (the elements' size is one); the
// decisions (tables allocated, state pending) exactly. A wrong term or branch moves results by
// far more than the rounding of the fused operations.
void expect_close_state(Plate& lanes, Plate& ref) {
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
    if (kind == 1 || kind == 2) sc = std::max(sc, nscale * ref.t().ele13.work.h0);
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
    const ELE13_ELM &x = lanes.set->elems[k], &y = ref.set->elems[k];
    ASSERT_EQ(x.gauss, y.gauss) << "element " << k + 1;
    EXPECT_NEAR(x.thick_ratio, y.thick_ratio, 1e-12 * std::max(1.0, y.thick_ratio)) << "element " << k + 1;
    for (std::size_t j = 0; j < 6; ++j) EXPECT_NEAR(x.strain0[j], y.strain0[j], 1e-12) << "element " << k + 1;
    for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(x.side_factor[j], y.side_factor[j], 1e-12) << "element " << k + 1;
  }
  EXPECT_EQ(lanes.t().stat.STATE_PENDING, ref.t().stat.STATE_PENDING);
  expect_faces_close(lanes.t(), ref.t(), 1e-12);
}

std::vector<int> widths() {
  std::vector<int> w = {0};
  for (const int width : {2, 4, 8})
    if (lbst_lane_width_supported(width)) w.push_back(width);
  return w;
}

TEST(NbstLanes, EveryWidthAgreesWithTheElementPassAndGivesTheBitsOfTheOthers) {
  struct Case {
    const char* what;
    int isec;
    const char* options;
    std::vector<double> steps;  // deformation levels of the successive passes
    bool update = true;
    bool clamped = false;
    int lanes = 128;  // elements at least in lanes
    int faces = kNoFaces;  // the shell faces wanted
  };
  const Case cases[] = {
      {"elastic layers", 5, "NREQS 0", {0.002, 0.004, 0.003}},
      {"elastic layers, small strains", 5, "SMALL", {0.002, 0.004}},
      {"elastic material in layers", 1, "NREQS 0", {0.01, 0.02}},
      {"flowing layers, some elements only", 8, "NREQS 0", {0.004, 0.01, 0.02, 0.015}},
      {"flowing layers, small strains", 8, "SMALL", {0.004, 0.01, 0.02}},
      {"shears from the side moments", 8, "GSHEAR", {0.004, 0.01}},
      {"stretches beyond the short log series", 8, "NREQS 0", {0.03, 0.05}},
      {"state frozen", 8, "NREQS 0", {0.01, 0.02}, false},
      {"clamped edge", 8, "NREQS 0", {0.004, 0.01}, true, true, 120},
      {"flowing layers with the shell faces", 8, "NREQS 0", {0.004, 0.01, 0.02}, true, false, 128, kBothFaces},
      {"clamped edge with the shell faces", 8, "NREQS 0", {0.004, 0.01}, true, true, 120, kBothFaces},
      {"clamped edge with the bottom face", 8, "NREQS 0", {0.004, 0.01}, true, true, 120, kBottomFace},
      {"Ludwik's law", kLaws, "NREQS 0", {0.004, 0.01, 0.02, 0.015}},
      {"Voce's law", kLaws + 1, "NREQS 0", {0.004, 0.01, 0.02}},
      {"saturation law", kLaws + 2, "NREQS 0", {0.004, 0.01, 0.02}},
      {"Hollomon's law", kLaws + 3, "NREQS 0", {0.004, 0.01, 0.02}},
      {"law by points", kLaws + 4, "NREQS 0", {0.004, 0.01, 0.02}},
      {"Hill 48 with Ludwik's law", kLaws + 5, "NREQS 0", {0.004, 0.01, 0.02}},
      {"Hill 79 with Ludwik's law", kLaws + 6, "NREQS 0", {0.004, 0.01, 0.02, 0.015}},
      {"Hill 90", kLaws + 7, "NREQS 0", {0.004, 0.01, 0.02, 0.015}},
      {"BBC03 (no corrector)", kLaws + 8, "NREQS 0", {0.004, 0.01}},
      {"kinematic hardening (ignored)", kLaws + 9, "NREQS 0", {0.004, 0.01, 0.02}},
      {"Hill 48 with a potential of its own", kLaws + 10, "NREQS 0", {0.004, 0.01, 0.02, 0.015}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::vector<int> ws = widths();
    std::vector<std::unique_ptr<Plate>> models;
    for (const int width : ws) {
      models.push_back(std::make_unique<Plate>(k.isec, k.options, k.clamped, width, k.update));
      if (k.faces != kNoFaces) want_shell_faces(models.back()->t(), k.faces);
    }
    for (const double g : k.steps) {
      for (std::size_t w = 0; w < models.size(); ++w) {
        models[w]->deform(g);
        ASSERT_EQ(models[w]->pass(), 0);
        if (w == 0) EXPECT_EQ(models[w]->t().ele13.lane_elements, 0);
        else EXPECT_GE(models[w]->t().ele13.lane_elements, k.lanes);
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

// A square of two elements crushed to a twentieth of its size, its thickness grown to match, and
// lifted out of the plate turns layer points inside out: their groups go through the element pass, which reports the
// points, and the rest stays in lanes.
TEST(NbstLanes, GroupWithAnInvertedPointFallsBackToTheElementPass) {
  for (const int width : widths()) {
    if (width == 0) continue;
    SCOPED_TRACE(::testing::Message() << width << " lanes");
    Plate ref(8, "NREQS 0", false, 0, true), lanes(8, "NREQS 0", false, width, true);
    for (Plate* md : {&ref, &lanes}) {
      md->deform(0.01);
      ASSERT_EQ(md->pass(), 0);
    }
    const int all = lanes.t().ele13.lane_elements;
    const int a = 3 * (kSquares + 1) + 5, crushed[4] = {a, a + 1, a + kSquares + 2, a + kSquares + 1};
    for (Plate* md : {&ref, &lanes}) {
      crush_element(md->t(), 8, crushed);
      FArray<double>& x = md->t().npo.COORCU;
      // Lifted out of the plate, so that the sides around it fold.
      for (const int n : crushed) x(3, n) += 1.0;
    }
    EXPECT_EQ(ref.pass(), 1);
    EXPECT_EQ(lanes.pass(), 1);
    EXPECT_GT(lanes.t().ele13.lane_elements, 0);
    EXPECT_LT(lanes.t().ele13.lane_elements, all);
    expect_close_state(lanes, ref);
  }
}

// The lanes keep copies of the elements' constant data (reference geometry, patch nodes):
// a new reference pass between two passes must reach them.
TEST(NbstLanes, LanesFollowANewReferencePass) {
  for (const int width : widths()) {
    if (width == 0) continue;
    SCOPED_TRACE(::testing::Message() << width << " lanes");
    Plate ref(8, "NREQS 0", false, 0, true), lanes(8, "NREQS 0", false, width, true);
    for (Plate* md : {&ref, &lanes}) {
      md->deform(0.008);
      ASSERT_EQ(md->pass(), 0);
      for (int n = 1; n <= md->t().ctrl.NPOIN; ++n) md->t().npo.COORIN(3, n) += 0.02 * std::cos(0.9 * n);
      md->set->start_done = false;
      GAUS13(md->t(), *md->set);
      md->deform(0.012);
      ASSERT_EQ(md->pass(), 0);
    }
    EXPECT_GE(lanes.t().ele13.lane_elements, 96);
    expect_close_state(lanes, ref);
  }
}

}  // namespace
}  // namespace tarsk::test::nbst_lanes_test
