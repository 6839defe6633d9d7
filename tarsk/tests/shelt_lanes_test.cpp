// The six-node SHELT force pass in lanes against the element-by-element pass: a warped plate of
// triangles stretched, bent, twisted and sheared over several passes (its nodal systems turned
// as well), whose elements go through lanes of every width the processor runs, and through the
// element pass where the lanes do not reach. The lanes use fused multiply-adds and fewer
// divisions, so they agree with the element pass to round-off; every width must give the bits
// of the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "elements/shelt/shelt_io.hpp"
#include "kinematics/kinematic_apply.hpp"
#include "run/tarsk.hpp"
#include "shell_faces_check.hpp"
#include "shelt_fixture.hpp"

namespace tarsk::shelt_lanes_test {
namespace {

using test::SheltRun;
using namespace test::shell_faces;

constexpr int kNy = 5;  // rows of squares, two triangles each; 4 squares a row: full blocks of eight
constexpr int kLaws = 15;  // the sections of the other hardening laws (with_layer_hardening_laws)

// Nodes on a grid of half squares (vertices and mid-side nodes alike), warped.
std::vector<std::array<double, 3>> plate_nodes(int nx) {
  std::vector<std::array<double, 3>> xyz;
  for (int j = 0; j <= 2 * kNy; ++j)
    for (int i = 0; i <= 2 * nx; ++i) {
      const double x = 0.5 * i, y = 0.5 * j;
      xyz.push_back({x + 0.1 * std::sin(1.3 * x + 2.1 * y), y + 0.08 * std::cos(0.7 * x * y + y), 0.05 * std::sin(x + 0.5 * y)});
    }
  return xyz;
}

// The set: element k on section SECTION(k); OPTIONS its options line.
std::string plate_set(int nx, const std::function<int(int)>& section, const std::string& options) {
  std::string text = options + "\n";
  const int m = 2 * nx + 1;
  auto id = [m](int i, int j) { return j * m + i + 1; };
  int k = 0;
  auto tri = [&](std::array<int, 2> a, std::array<int, 2> b, std::array<int, 2> c) {
    auto mid = [&](std::array<int, 2> p, std::array<int, 2> q) { return id((p[0] + q[0]) / 2, (p[1] + q[1]) / 2); };
    ++k;
    text += std::to_string(k) + " " + std::to_string(section(k));
    for (int n : {id(a[0], a[1]), id(b[0], b[1]), id(c[0], c[1]), mid(a, b), mid(b, c), mid(c, a)}) text += " " + std::to_string(n);
    text += "\n";
  };
  for (int j = 0; j < kNy; ++j)
    for (int i = 0; i < nx; ++i) {
      const std::array<int, 2> a{2 * i, 2 * j}, b{2 * i + 2, 2 * j}, c{2 * i + 2, 2 * j + 2}, d{2 * i, 2 * j + 2};
      if ((i + j) % 2 == 0) {
        tri(a, b, c);
        tri(a, c, d);
      } else {
        tri(a, b, d);
        tri(b, c, d);
      }
    }
  return text + "END_ELEMENTS\n";
}

struct Plate : SheltRun {
  int nx;
  Plate(const std::function<int(int)>& section, int width, int nx = 4, const std::string& options = "NREQS 0 NGAUS 3")
      : SheltRun(plate_nodes(nx), plate_set(nx, section, options), 5, test::with_layer_hardening_laws(kLaws)), nx(nx) {
    EXPECT_EQ(read_shelt("PLATE"), "");
    EXPECT_EQ(setup(), "");
    EXPECT_EQ(ierr, 0);
    t.ele07.lane_width = width;
  }
  // The set with the state the lanes hold given back to its elements.
  ELE07_SET& records() {
    shelt_lane_sync(set());
    return set();
  }
  // Stretch growing along x (so that some elements flow and others do not), bending, shear, and
  // the nodal systems turned about both in-plane axes.
  void deform(double g) {
    for (int n = 1; n <= t.ctrl.NPOIN; ++n) {
      const double x = t.npo.COORIN(1, n), y = t.npo.COORIN(2, n);
      t.npo.COORCU(1, n) = x + g * x * (0.2 + 0.1 * x) + 0.01 * y;
      t.npo.COORCU(2, n) = y - 0.3 * g * y + 0.005 * x * y;
      t.npo.COORCU(3, n) = t.npo.COORIN(3, n) + g * (0.3 * x * x - 0.2 * y * y + 0.1 * x * y);
      for (int i = 0; i < 9; ++i) t.npo.NODSYS(i + 1, n) = i % 4 == 0 ? 1.0 : 0.0;
      const double th[3] = {g * (0.4 * y - 0.1 * x), -g * (0.6 * x + 0.05 * y * y), 0.0};
      ACTROT(t.npo.NODSYS.col(n), th);
    }
  }
  int pass() {
    t.npo.RESNOD.fill(0.0);
    clear_shell_faces(t);
    ierr = 0;
    RESVP7(t, set(), ierr);
    return ierr;
  }
};

template <class Pick>
double scale_of(const std::vector<double>& v, Pick pick) {
  double s = 0.0;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (pick(i)) s = std::max(s, std::fabs(v[i]));
  return s;
}

std::vector<double> forces(Plate& p) {
  const double* r = p.t.npo.RESNOD.data();
  return std::vector<double>(r, r + 5 * p.t.ctrl.NPOIN);
}
// N values from position AT of every element's real block.
std::vector<double> reals(Plate& p, int at, int n) {
  std::vector<double> v;
  ELE07_SET& set = p.records();
  for (const ELE07_ELM& e : set.elems) v.insert(v.end(), set.real(e) + at, set.real(e) + at + n);
  return v;
}
std::vector<double> resultants(Plate& p) { return reals(p, p.set().L.strsg, 24); }
std::vector<double> side_shears(Plate& p) { return reals(p, p.set().L.fshear, 8); }
std::vector<double> ratios(Plate& p) { return reals(p, p.set().L.thick, 6); }

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

void expect_same_state(Plate& a, Plate& b) {
  EXPECT_TRUE(same_bits(forces(a), forces(b)));
  EXPECT_TRUE(same_bits(resultants(a), resultants(b)));
  EXPECT_TRUE(same_bits(side_shears(a), side_shears(b)));
  EXPECT_TRUE(same_bits(ratios(a), ratios(b)));
  EXPECT_TRUE(same_bits(a.records().POOL, b.records().POOL));
  EXPECT_EQ(a.t.stat.STATE_PENDING, b.t.stat.STATE_PENDING);
  expect_faces_same(a.t, b.t);
}

// Everything a pass leaves behind, the lanes against the element pass, each quantity to 1e-11
// of its scale (the moments and shears at least the membrane scale times the thickness), the
// thickness ratios to 1e-13: the fused operations and merged reciprocals round differently, and
// a layer that flows makes its stress a small difference of total and plastic strain. A wrong
// term or branch moves results by far more.
void expect_close_state(Plate& lanes, Plate& ref) {
  constexpr double kTol = 1e-11;
  const std::vector<double> fa = forces(lanes), fb = forces(ref);
  for (int dof = 0; dof < 5; ++dof) {
    const double sc = scale_of(fb, [&](std::size_t i) { return static_cast<int>(i % 5) == dof; });
    for (std::size_t i = static_cast<std::size_t>(dof); i < fb.size(); i += 5)
      ASSERT_NEAR(fa[i], fb[i], kTol * sc) << "node " << i / 5 + 1 << " dof " << dof + 1;
  }
  const std::vector<double> ra = resultants(lanes), rb = resultants(ref);
  const double nscale = scale_of(rb, [](std::size_t i) { return i % 8 < 3; });
  for (int kind = 0; kind < 3; ++kind) {
    auto pick = [kind](std::size_t i) { return (i % 8 < 3 ? 0 : i % 8 < 6 ? 1 : 2) == kind; };
    double sc = scale_of(rb, pick);
    if (kind > 0) sc = std::max(sc, nscale * 0.1);
    for (std::size_t i = 0; i < rb.size(); ++i)
      if (pick(i)) {
        ASSERT_NEAR(ra[i], rb[i], kTol * sc) << "element " << i / 24 + 1 << " value " << i % 24;
      }
  }
  const std::vector<double> sa = side_shears(lanes), sb = side_shears(ref);
  const double sscale = std::max(scale_of(sb, [](std::size_t) { return true; }), nscale * 0.1);
  for (std::size_t i = 0; i < sb.size(); ++i) ASSERT_NEAR(sa[i], sb[i], kTol * sscale) << "element " << i / 8 + 1;
  const std::vector<double> ta = ratios(lanes), tb = ratios(ref);
  for (std::size_t i = 0; i < tb.size(); ++i) ASSERT_NEAR(ta[i], tb[i], 1e-13) << "element " << i / 6 + 1;
  const std::vector<double>&pa = lanes.records().POOL, &pb = ref.records().POOL;
  ASSERT_EQ(pa.size(), pb.size());
  const double pscale = scale_of(pb, [](std::size_t) { return true; });
  for (std::size_t i = 0; i < pb.size(); ++i) ASSERT_NEAR(pa[i], pb[i], kTol * pscale) << "pool value " << i;
  EXPECT_EQ(lanes.t.stat.STATE_PENDING, ref.t.stat.STATE_PENDING);
  expect_faces_close(lanes.t, ref.t, 1e-12);
}

std::vector<int> widths_run() {
  std::vector<int> w;
  for (const int width : {2, 4, 8})
    if (shelq_lane_width_supported(width)) w.push_back(width);
  return w;
}

TEST(SheltLanes, EveryWidthAgreesWithTheElementPassAndGivesTheBitsOfTheOthers) {
  struct Case {
    const char* what;
    std::function<int(int)> section;  // by element label
    std::vector<double> steps;        // deformation levels of the successive passes
    enum { all, some, none } lanes = all;  // the groups the lanes take: all that fit, some, none
    bool update = true;
    const char* options = "NREQS 0 NGAUS 3";
    int faces = kNoFaces;  // the shell faces wanted
  };
  std::vector<Case> cases = {
      {"elastic one-layer section", [](int) { return 1; }, {0.002, 0.004}},
      {"elastic two layers", [](int) { return 13; }, {0.002, 0.01}},
      {"elastic three layers", [](int) { return 7; }, {0.002, 0.01, 0.006}},
      {"elastic three layers stretched beyond the log series", [](int) { return 7; }, {0.1, 0.2}},
      {"flowing four layers", [](int) { return 14; }, {0.004, 0.01, 0.02}},
      {"flowing five layers, some elements only", [](int) { return 3; }, {0.004, 0.01, 0.02, 0.015}},
      {"stretches beyond the log series", [](int) { return 3; }, {0.1, 0.2}},
      {"sections alternating in runs of six", [](int k) { return (k - 1) / 6 % 2 == 0 ? 3 : 7; }, {0.01, 0.02}, Case::some},
      {"one-layer plasticity: element pass", [](int) { return 8; }, {0.01, 0.02}, Case::none},
      {"state frozen: element pass", [](int) { return 3; }, {0.01, 0.02}, Case::none, false},
      {"tying-point membrane form: element pass", [](int) { return 1; }, {0.01}, Case::none, true,
       "NREQS 0 NGAUS 3 STYPE 3"},
      {"flowing five layers with the shell faces", [](int) { return 3; }, {0.004, 0.01, 0.02}, Case::all, true,
       "NREQS 0 NGAUS 3", kBothFaces},
      {"sections alternating in runs of six, with the shell faces", [](int k) { return (k - 1) / 6 % 2 == 0 ? 3 : 7; },
       {0.01, 0.02}, Case::some, true, "NREQS 0 NGAUS 3", kBothFaces},
      {"sections alternating in runs of six, with the bottom face", [](int k) { return (k - 1) / 6 % 2 == 0 ? 3 : 7; },
       {0.01, 0.02}, Case::some, true, "NREQS 0 NGAUS 3", kBottomFace},
      {"tying-point membrane form with the shell faces: element pass", [](int) { return 1; }, {0.01}, Case::none,
       true, "NREQS 0 NGAUS 3 STYPE 3", kBothFaces},
      {"potential of its own, power law, with the shell faces", [](int) { return kLaws + 4; }, {0.004, 0.01, 0.02},
       Case::all, true, "NREQS 0 NGAUS 3", kBothFaces},
      {"power law with the shell faces", [](int) { return kLaws; }, {0.004, 0.01, 0.02}, Case::all, true,
       "NREQS 0 NGAUS 3", kBothFaces},
  };
  for (const test::LayerLawCase& l : test::layer_law_cases(kLaws)) cases.push_back({l.what, l.section, l.steps});
  const std::vector<int> widths = widths_run();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<std::unique_ptr<Plate>> plates;  // the element pass, then each width
    plates.push_back(std::make_unique<Plate>(k.section, 0, 4, k.options));
    for (const int width : widths) plates.push_back(std::make_unique<Plate>(k.section, width, 4, k.options));
    for (auto& p : plates) {
      p->t.stat.STATE_UPDATE = k.update;
      if (k.faces != kNoFaces) want_shell_faces(p->t, k.faces);
    }
    for (const double g : k.steps) {
      for (std::size_t w = 0; w < plates.size(); ++w) {
        plates[w]->deform(g);
        ASSERT_EQ(plates[w]->pass(), 0);
        const int done = plates[w]->t.ele07.lane_elements;
        if (w == 0 || k.lanes == Case::none) {
          EXPECT_EQ(done, 0);
        } else if (k.lanes == Case::all) {
          EXPECT_EQ(done, 8 * kNy);
        } else if (widths[w - 1] < 8) {
          EXPECT_GT(done, 0);  // groups of eight all mix the two
        }
      }
      for (std::size_t w = 1; w < plates.size(); ++w) {
        SCOPED_TRACE(::testing::Message() << widths[w - 1] << " lanes");
        expect_close_state(*plates[w], *plates[0]);
        if (w > 1 && k.lanes != Case::some) expect_same_state(*plates[w], *plates[1]);
      }
      if (::testing::Test::HasFailure()) return;
    }
    // Plastic sections flowed where the case meant them to.
    if ((k.section(1) == 3 || k.section(1) == 14 || k.section(1) >= kLaws) && k.update) {
      double most = 0.0;
      for (double v : plates[0]->set().POOL) most = std::max(most, v);
      EXPECT_GT(most, 1e-3);
    }
  }
}

// The lanes keep the state of their elements (resultants, side shears, thickness ratios,
// plastic state) between passes and give it back before anything else reads it: a yielding
// plate whose passes change width, fall back to the element pass or run with the state frozen,
// or are followed by another task of the set, goes on as the element pass does.
TEST(SheltLanes, TheStateTheLanesHoldGoesOnThroughWidthsTheElementPassAndOtherTasks) {
  const std::vector<int> widths = widths_run();
  if (widths.empty()) GTEST_SKIP() << "no lanes on this processor";
  const int wide = widths.back(), narrow = widths.front();
  struct Pass {
    double g;
    int width;  // of the lanes plate
    bool update = true;
    const char* task = nullptr;  // a task of the set after the pass
  };
  const Pass passes[] = {{0.004, wide}, {0.01, narrow}, {0.014, 0}, {0.018, wide, false},
                         {0.022, narrow, true, "SURFAC"}, {0.026, wide, true, "NEW   "}, {0.03, wide}};
  // The layers of linear hardening, then of the power law (whose yield stresses the rows keep
  // too), then of Hill 48 with a potential of its own and the power law.
  for (const int layered : {3, kLaws, kLaws + 4}) {
    SCOPED_TRACE(::testing::Message() << "section " << layered);
    auto section = [layered](int k) { return k % 11 == 0 ? 8 : layered; };
    Plate ref(section, 0), lanes(section, wide);
    FamilyTaskArgs a;
    int istop = 0;
    bool found = false;
    a.istop = &istop;
    a.found = &found;
    a.counts = &lanes.t.esets.NSET_TYPE;
    lanes.t.esets.NSET_TYPE[6] = 1;
    for (const Pass& p : passes) {
      SCOPED_TRACE(::testing::Message() << "pass at " << p.g << ", " << p.width << " lanes");
      lanes.t.ele07.lane_width = p.width;
      for (Plate* q : {&ref, &lanes}) {
        q->t.stat.STATE_UPDATE = p.update;
        q->deform(p.g);
        ASSERT_EQ(q->pass(), 0);
      }
      if (p.width > 0 && p.update) {
        EXPECT_GT(lanes.t.ele07.lane_elements, 0);
      }
      if (p.task != nullptr) {
        ELEMT7(lanes.t, p.task, "PLATE", a);
        // What the task found in the elements is the lanes' state, bit for bit.
        const std::vector<double> seen_reals = lanes.set().RPOOL, seen_pool = lanes.set().POOL;
        EXPECT_TRUE(same_bits(seen_reals, lanes.records().RPOOL)) << p.task;
        EXPECT_TRUE(same_bits(seen_pool, lanes.records().POOL)) << p.task;
      }
      expect_close_state(lanes, ref);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// A director turned into the tangent plane: its group goes through the element pass, which
// reports the element, and the rest stays in lanes.
TEST(SheltLanes, GroupWithADirectorInTheTangentPlaneFallsBackToTheElementPass) {
  for (const int width : widths_run()) {
    SCOPED_TRACE(::testing::Message() << width << " lanes");
    Plate ref([](int) { return 3; }, 0), lanes([](int) { return 3; }, width);
    for (Plate* p : {&ref, &lanes}) {
      p->deform(0.01);
      const int node = 4 * 9 + 4;  // a vertex inside the plate
      const double th[3] = {3.0, 0.0, 0.0};
      ACTROT(p->t.npo.NODSYS.col(node), th);
    }
    EXPECT_EQ(ref.pass(), 1);
    EXPECT_EQ(lanes.pass(), 1);
    EXPECT_GT(lanes.t.ele07.lane_elements, 0);
    EXPECT_LT(lanes.t.ele07.lane_elements, 8 * kNy);
    EXPECT_EQ(lanes.log.str(), ref.log.str());
    expect_close_state(lanes, ref);
  }
}

// A set whose length is no multiple of the width: its tail goes through the element pass.
TEST(SheltLanes, TheTailOfASetGoesThroughTheElementPass) {
  for (const int width : widths_run()) {
    SCOPED_TRACE(::testing::Message() << width << " lanes");
    Plate ref([](int) { return 3; }, 0, 3), lanes([](int) { return 3; }, width, 3);
    for (Plate* p : {&ref, &lanes}) {
      p->deform(0.01);
      ASSERT_EQ(p->pass(), 0);
    }
    EXPECT_EQ(lanes.t.ele07.lane_elements, 6 * kNy / width * width);
    expect_close_state(lanes, ref);
  }
}

}  // namespace
}  // namespace tarsk::shelt_lanes_test
