// The SHELQ force pass in lanes against the element-by-element pass: a warped plate stretched,
// bent, twisted and sheared over several passes (its nodal systems turned as well), whose
// elements go through lanes of every width the processor runs, and through the element pass
// where the lanes do not reach. The lanes use fused multiply-adds and fewer divisions, so they
// agree with the element pass to round-off; every width must give the bits of the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "elements/shell_kernels/shell_kernels.hpp"
#include "elements/shelq/shelq_io.hpp"
#include "elements/shelq/shelq_lanes.hpp"
#include "kinematics/kinematic_apply.hpp"
#include "run/tarsk.hpp"
#include "shell_faces_check.hpp"
#include "shelq_fixture.hpp"

namespace tarsk::shelq_lanes_test {
namespace {

using test::ShellRun;
using namespace test::shell_faces;

constexpr int kNy = 5;  // rows of elements; 8 a row: full blocks of eight
constexpr int kLaws = 15;  // the sections of the other hardening laws (with_layer_hardening_laws)

std::vector<std::array<double, 3>> plate_nodes(int nx) {
  std::vector<std::array<double, 3>> xyz;
  for (int j = 0; j <= kNy; ++j)
    for (int i = 0; i <= nx; ++i)
      xyz.push_back({i + 0.2 * std::sin(1.3 * i + 2.1 * j), j + 0.15 * std::cos(0.7 * i * j + j),
                     0.05 * std::sin(i + 0.5 * j)});
  return xyz;
}

// The plate folded by 70 degrees along x = 2: its nodes there are kinks, whose elements (the two
// columns on either side) take their own normals there (found by the first pass, which also
// gives them their references).
std::vector<std::array<double, 3>> folded_nodes(int nx, double angle = 1.22) {
  std::vector<std::array<double, 3>> xyz = plate_nodes(nx);
  const double c = std::cos(angle), s = std::sin(angle);
  for (auto& p : xyz)
    if (p[0] > 2.0) p = {2.0 + (p[0] - 2.0) * c, p[1], p[2] + (p[0] - 2.0) * s};
  return xyz;
}

// The set: element k on section SECTION(k).
std::string plate_set(int nx, const std::function<int(int)>& section) {
  std::string text = "NREQS 0\n";
  const int m = nx + 1;
  for (int j = 0; j < kNy; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = j * m + i + 1, k = j * nx + i + 1;
      text += std::to_string(k) + " " + std::to_string(section(k)) + " " + std::to_string(a) + " " +
              std::to_string(a + 1) + " " + std::to_string(a + m + 1) + " " + std::to_string(a + m) + "\n";
    }
  return text + "END_ELEMENTS\n";
}

struct Plate : ShellRun {
  int ierr = 0;
  int nx;
  Plate(const std::function<int(int)>& section, int width, int nx = 8)
      : Plate(plate_nodes(nx), section, width, nx) {}
  Plate(const std::vector<std::array<double, 3>>& xyz, const std::function<int(int)>& section, int width, int nx)
      : ShellRun(xyz, plate_set(nx, section), 5, test::with_layer_hardening_laws(kLaws)), nx(nx) {
    EXPECT_EQ(read_set("PLATE"), "");
    GAUSS6(set(), t.npo.COORIN, t.npo.EULANG, ierr, listing);
    EXPECT_EQ(ierr, 0);
    t.ele06.lane_width = width;
  }
  ELE06_SET& set() { return t.ele06.sets.front(); }
  // The set with the state the lanes hold given back to its elements.
  ELE06_SET& records() {
    shelq_lane_sync(set());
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
    RESVP6(t, set(), ierr);
    return ierr;
  }
  // Task NAME of the set, as the run driver gives it.
  void task(const char* name) {
    FamilyTaskArgs a;
    int istop = 0;
    bool found = false;
    a.istop = &istop;
    a.found = &found;
    a.counts = &t.esets.NSET_TYPE;
    t.esets.NSET_TYPE[5] = 1;
    ELEMT6(t, name, "PLATE", a);
  }
};

// Largest magnitude of V over the entries I with PICK(I).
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
std::vector<double> resultants(Plate& p) {
  std::vector<double> v;
  for (const ELE06_ELM& e : p.records().elems) v.insert(v.end(), e.STRSG.begin(), e.STRSG.end());
  return v;
}
std::vector<double> ratios(Plate& p) {
  std::vector<double> v;
  for (const ELE06_ELM& e : p.records().elems) v.insert(v.end(), e.THICK.begin(), e.THICK.end());
  return v;
}

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

void expect_same_state(Plate& a, Plate& b) {
  EXPECT_TRUE(same_bits(forces(a), forces(b)));
  EXPECT_TRUE(same_bits(resultants(a), resultants(b)));
  EXPECT_TRUE(same_bits(ratios(a), ratios(b)));
  EXPECT_TRUE(same_bits(a.records().POOL, b.records().POOL));
  EXPECT_EQ(a.t.stat.STATE_PENDING, b.t.stat.STATE_PENDING);
  expect_faces_same(a.t, b.t);
}

// Everything a pass leaves behind, the lanes against the element pass. Each quantity may differ
// by 1e-11 of its scale: nodal forces and moments, membrane forces, moments and shears (the
// moments at least the membrane scale times the thickness), the plastic state; thickness ratios
// by 1e-13. The fused operations and merged reciprocals round differently, the layer strains
// are logarithms of metrics near 1, and a layer that flows makes its stress a small difference
// of total and plastic strain. A wrong term or branch moves results by far more.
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
        ASSERT_NEAR(ra[i], rb[i], kTol * sc) << "element " << i / 32 + 1 << " value " << i % 32;
      }
  }
  const std::vector<double> ta = ratios(lanes), tb = ratios(ref);
  for (std::size_t i = 0; i < tb.size(); ++i) ASSERT_NEAR(ta[i], tb[i], 1e-13) << "element " << i / 8 + 1;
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

TEST(ShelqLanes, EveryWidthAgreesWithTheElementPassAndGivesTheBitsOfTheOthers) {
  struct Case {
    const char* what;
    std::function<int(int)> section;  // by element label
    std::vector<double> steps;        // deformation levels of the successive passes
    enum { all, some, none } lanes = all;  // the groups the lanes take: all that fit, some, none
    bool update = true;
    int faces = kNoFaces;  // the shell faces wanted
    bool folded = false;   // the folded plate, with kinks
  };
  std::vector<Case> cases = {
      {"elastic one-layer section", [](int) { return 1; }, {0.002, 0.004}},
      {"elastic two layers", [](int) { return 13; }, {0.002, 0.01}},
      {"elastic three layers", [](int) { return 7; }, {0.002, 0.01, 0.006}},
      {"flowing four layers", [](int) { return 14; }, {0.004, 0.01, 0.02}},
      {"flowing five layers, some elements only", [](int) { return 3; }, {0.004, 0.01, 0.02, 0.015}},
      {"stretches beyond the log series", [](int) { return 3; }, {0.1, 0.2}},
      {"sections alternating in runs of six", [](int k) { return (k - 1) / 6 % 2 == 0 ? 3 : 7; }, {0.01, 0.02}, Case::some},
      {"one-layer plasticity: element pass", [](int) { return 8; }, {0.01, 0.02}, Case::none},
      {"state frozen: element pass", [](int) { return 3; }, {0.01, 0.02}, Case::none, false},
      {"flowing five layers with the shell faces", [](int) { return 3; }, {0.004, 0.01, 0.02}, Case::all, true,
       kBothFaces},
      {"elastic one-layer section with the shell faces", [](int) { return 1; }, {0.002, 0.004}, Case::all, true,
       kBothFaces},
      {"sections alternating in runs of six, with the shell faces", [](int k) { return (k - 1) / 6 % 2 == 0 ? 3 : 7; },
       {0.01, 0.02}, Case::some, true, kBothFaces},
      {"elastic one-layer section with the bottom face", [](int) { return 1; }, {0.002, 0.004}, Case::all, true,
       kBottomFace},
      {"sections alternating in runs of six, with the top face", [](int k) { return (k - 1) / 6 % 2 == 0 ? 3 : 7; },
       {0.01, 0.02}, Case::some, true, kTopFace},
      {"folded, potential of its own, power law, with the shell faces", [](int) { return kLaws + 4; },
       {0.004, 0.01, 0.02}, Case::all, true, kBothFaces, true},
      {"folded, elastic one-layer section", [](int) { return 1; }, {0.002, 0.004}, Case::all, true, kNoFaces, true},
      {"folded, elastic three layers", [](int) { return 7; }, {0.002, 0.01, 0.006}, Case::all, true, kNoFaces, true},
      {"folded, flowing five layers", [](int) { return 3; }, {0.004, 0.01, 0.02, 0.015}, Case::all, true, kNoFaces,
       true},
      {"folded, power-law hardening", [](int) { return kLaws; }, {0.004, 0.01, 0.02}, Case::all, true, kNoFaces, true},
      {"folded, flowing five layers with the shell faces", [](int) { return 3; }, {0.004, 0.01, 0.02}, Case::all, true,
       kBothFaces, true},
      {"folded, elastic one-layer section with the bottom face", [](int) { return 1; }, {0.002, 0.004}, Case::all, true,
       kBottomFace, true},
      {"folded, sections alternating in runs of six, with the top face",
       [](int k) { return (k - 1) / 6 % 2 == 0 ? 3 : 7; }, {0.01, 0.02}, Case::some, true, kTopFace, true},
  };
  for (const test::LayerLawCase& l : test::layer_law_cases(kLaws)) cases.push_back({l.what, l.section, l.steps});
  const std::vector<int> widths = widths_run();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<std::unique_ptr<Plate>> plates;  // the element pass, then each width
    const std::vector<std::array<double, 3>> xyz = k.folded ? folded_nodes(8) : plate_nodes(8);
    plates.push_back(std::make_unique<Plate>(xyz, k.section, 0, 8));
    for (const int width : widths) plates.push_back(std::make_unique<Plate>(xyz, k.section, width, 8));
    for (auto& p : plates) {
      p->t.stat.STATE_UPDATE = k.update;
      if (k.faces != kNoFaces) want_shell_faces(p->t, k.faces);
    }
    for (const double g : k.steps) {
      for (std::size_t w = 0; w < plates.size(); ++w) {
        plates[w]->deform(g);
        ASSERT_EQ(plates[w]->pass(), 0);
        const int done = plates[w]->t.ele06.lane_elements;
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
        // Where the widths take the same elements, the same bits.
        if (w > 1 && k.lanes != Case::some) expect_same_state(*plates[w], *plates[1]);
      }
      if (::testing::Test::HasFailure()) return;
    }
    if (k.folded) {
      int kinks = 0;
      for (const ELE06_ELM& e : plates[0]->set().elems) kinks += e.KINK != 0;
      EXPECT_EQ(kinks, 2 * kNy);
    }
    // Plastic sections flowed where the case meant them to.
    if ((k.section(1) == 3 || k.section(1) == 14 || k.section(1) >= kLaws) && k.update) {
      double most = 0.0;
      for (double v : plates[0]->set().POOL) most = std::max(most, v);
      EXPECT_GT(most, 1e-3);
    }
  }
}

// The lanes' yield stress and slope of the power law and saturation (from their own power and
// exponential) against the element pass's (from the library's), within 1e-13 at every point,
// the same bits at every width: equivalent plastic strains from none through 1e-12 to 5, laws
// whose powers take small and large bases and exponents, exponentials that underflow.
TEST(ShelqLanes, LaneHardeningAgreesWithTheElementPassTo1e13) {
  struct Law {
    const char* what;
    double hc[4];  // C0 .. C3
  };
  const Law laws[] = {
      {"the dome's power law", {550.0, 0.01, 0.22, 0.0}},
      {"a power law from a small strain", {500.0, 1e-9, 0.3, 0.0}},
      {"a power law of a large exponent", {100.0, 0.5, 1.7, 0.0}},
      {"saturation", {200.0, 100.0, 15.0, 450.0}},
      {"saturation of a large exponent", {10.0, 0.0, 800.0, 20.0}},
      {"softening saturation", {400.0, 0.0, 5.0, 300.0}},
  };
  std::vector<double> strains = {0.0};
  for (double e = 1e-12; e < 5.0; e *= 1.07) strains.push_back(e);
  strains.resize((strains.size() + kShelqLanes - 1) / kShelqLanes * kShelqLanes, 5.0);
  const std::size_t n = strains.size();
  for (const Law& law : laws) {
    SCOPED_TRACE(law.what);
    ShelqLaneSection s;
    s.plastic = true, s.linear = false;
    for (int i = 0; i < 4; ++i) s.hc[i] = law.hc[i];
    layer_hardening(s.hc, 0.0, s.yield0, s.slope0);
    std::vector<double> first_y, first_h;
    for (const int width : widths_run()) {
      SCOPED_TRACE(::testing::Message() << width << " lanes");
      std::vector<double> y(n), h(n);
      for (std::size_t k = 0; k < n; k += static_cast<std::size_t>(width))
        shelq_lane_hardening(width, s, strains.data() + k, y.data() + k, h.data() + k);
      for (std::size_t k = 0; k < n; ++k) {
        double wy = 0.0, wh = 0.0;
        layer_hardening(s.hc, strains[k], wy, wh);
        EXPECT_NEAR(y[k], wy, 1e-13 * std::fabs(wy)) << "yield at " << strains[k];
        EXPECT_NEAR(h[k], wh, 1e-13 * std::fabs(wh)) << "slope at " << strains[k];
      }
      if (first_y.empty()) {
        first_y = y, first_h = h;
      } else {
        EXPECT_TRUE(same_bits(y, first_y));
        EXPECT_TRUE(same_bits(h, first_h));
      }
    }
  }
}

// The lanes keep the state of their elements (resultants, thickness ratios, plastic state)
// between passes and give it back before anything else reads it. A yielding plate whose passes
// change width, fall back to the element pass, run with the state frozen, or are followed by
// another task of the set, must go on as the element pass does: state lost or read stale on
// the way moves the plastic strains by far more than round-off.
TEST(ShelqLanes, TheStateTheLanesHoldGoesOnThroughWidthsTheElementPassAndOtherTasks) {
  const std::vector<int> widths = widths_run();
  if (widths.empty()) GTEST_SKIP() << "no lanes on this processor";
  const int wide = widths.back(), narrow = widths.front();
  struct Pass {
    double g;
    int width;          // of the lanes plate
    bool update = true;
    const char* task = nullptr;  // a task of the set after the pass
  };
  const Pass passes[] = {{0.004, wide},          {0.01, narrow},           {0.014, 0},
                         {0.018, wide},          {0.02, wide, false},      {0.022, narrow, true, "NEW   "},
                         {0.026, wide, true, "SURFAC"}, {0.03, wide}};
  // The layers of linear hardening, then of the power law (whose yield stresses the rows keep
  // too), then of Hill 48 with a potential of its own and the power law.
  for (const int layered : {3, kLaws, kLaws + 4}) {
    SCOPED_TRACE(::testing::Message() << "section " << layered);
    auto section = [layered](int k) { return k % 11 == 0 ? 8 : layered; };
    Plate ref(section, 0), lanes(section, wide);
    for (const Pass& p : passes) {
      SCOPED_TRACE(::testing::Message() << "pass at " << p.g << ", " << p.width << " lanes");
      lanes.t.ele06.lane_width = p.width;
      for (Plate* q : {&ref, &lanes}) {
        q->t.stat.STATE_UPDATE = p.update;
        q->deform(p.g);
        ASSERT_EQ(q->pass(), 0);
      }
      if (p.width > 0 && p.update) {
        EXPECT_GT(lanes.t.ele06.lane_elements, 0);
      }
      if (p.task != nullptr) {
        lanes.task(p.task);
        // What the task found in the elements is the lanes' state, bit for bit.
        std::vector<double> seen;
        for (const ELE06_ELM& e : lanes.set().elems) {
          seen.insert(seen.end(), e.STRSG.begin(), e.STRSG.end());
          seen.insert(seen.end(), e.THICK.begin(), e.THICK.end());
        }
        seen.insert(seen.end(), lanes.set().POOL.begin(), lanes.set().POOL.end());
        std::vector<double> held;
        for (const ELE06_ELM& e : lanes.records().elems) {
          held.insert(held.end(), e.STRSG.begin(), e.STRSG.end());
          held.insert(held.end(), e.THICK.begin(), e.THICK.end());
        }
        held.insert(held.end(), lanes.set().POOL.begin(), lanes.set().POOL.end());
        EXPECT_TRUE(same_bits(seen, held)) << p.task;
      }
      expect_close_state(lanes, ref);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// A history output due alone gives back the state of the requested elements only; theirs is
// what the whole give-back finds, the other elements keep their records.
TEST(ShelqLanes, HistoryOutputGivesBackTheRequestedElements) {
  const std::vector<int> widths = widths_run();
  if (widths.empty()) GTEST_SKIP() << "no lanes on this processor";
  Plate p([](int) { return 3; }, widths.back());
  for (const double g : {0.01, 0.02}) {
    p.deform(g);
    ASSERT_EQ(p.pass(), 0);
  }
  ELE06_SET& set = p.set();
  set.REQPOS = {5, 22, 5};
  const std::vector<ELE06_ELM> before = set.elems;
  const std::vector<double> pool_before = set.POOL;
  shelq_lane_sync_requests(set);
  const std::vector<ELE06_ELM> part = set.elems;
  const std::vector<double> pool_part = set.POOL;
  shelq_lane_sync(set);
  const std::size_t size = static_cast<std::size_t>(plastic_block_size(shelq_section(p.t.mat.section_at(3))));
  auto state = [&](const std::vector<ELE06_ELM>& elems, const std::vector<double>& pool, std::size_t k) {
    const ELE06_ELM& e = elems[k];
    std::vector<double> v(e.STRSG.begin(), e.STRSG.end());
    v.insert(v.end(), e.THICK.begin(), e.THICK.end());
    const auto at = pool.begin() + e.PLOFF;
    v.insert(v.end(), at, at + static_cast<std::ptrdiff_t>(size));
    return v;
  };
  for (std::size_t k = 0; k < set.elems.size(); ++k) {
    SCOPED_TRACE(::testing::Message() << "element " << k + 1);
    const bool requested = k == 5 || k == 22;
    const std::vector<double> now = state(part, pool_part, k);
    EXPECT_TRUE(same_bits(now, requested ? state(set.elems, set.POOL, k) : state(before, pool_before, k)));
    if (requested) {
      EXPECT_FALSE(same_bits(now, state(before, pool_before, k)));
    }
  }
}

// A director turned into the tangent plane: its group goes through the element pass, which
// reports the element, and the rest stays in lanes. The node's elements sit in lanes 2 and 3
// of their blocks, or in lanes 4 and 5, after a group in lanes that starts the block; the
// section elastic or plastic. The elements of the first pass keep their state.
TEST(ShelqLanes, GroupWithADirectorInTheTangentPlaneFallsBackToTheElementPass) {
  for (const int section : {3, 7})
    for (const int column : {3, 5})
      for (const int width : widths_run()) {
        SCOPED_TRACE(::testing::Message() << "section " << section << ", node column " << column << ", " << width
                                          << " lanes");
        Plate ref([&](int) { return section; }, 0), lanes([&](int) { return section; }, width);
        for (Plate* p : {&ref, &lanes}) {
          p->deform(0.005);
          ASSERT_EQ(p->pass(), 0);
          p->deform(0.01);
          const int node = 2 * 9 + column + 1;
          const double th[3] = {3.0, 0.0, 0.0};
          ACTROT(p->t.npo.NODSYS.col(node), th);
        }
        EXPECT_EQ(ref.pass(), 1);
        EXPECT_EQ(lanes.pass(), 1);
        EXPECT_GT(lanes.t.ele06.lane_elements, 0);
        EXPECT_LT(lanes.t.ele06.lane_elements, 8 * kNy);
        EXPECT_EQ(lanes.log.str(), ref.log.str());
        expect_close_state(lanes, ref);
      }
}

// Hill 48 whose potential is negative where the stresses along the axes have opposite signs: a
// plate stretched along x and shortened as much along y flows there, and the element pass's
// return fails and reports the element. The lanes leave those groups to it, which reports the
// same, rather than return along a direction of no meaning.
TEST(ShelqLanes, APotentialThatIsNotPositiveWhereALayerFlowsGoesToTheElementPass) {
  for (const int width : widths_run()) {
    SCOPED_TRACE(::testing::Message() << width << " lanes");
    auto section = [](int) { return kLaws + 6; };
    Plate ref(section, 0), lanes(section, width);
    for (Plate* p : {&ref, &lanes}) {
      for (int n = 1; n <= p->t.ctrl.NPOIN; ++n) {
        p->t.npo.COORCU(1, n) = 1.02 * p->t.npo.COORIN(1, n);
        p->t.npo.COORCU(2, n) = 0.98 * p->t.npo.COORIN(2, n);
        p->t.npo.COORCU(3, n) = p->t.npo.COORIN(3, n);
      }
    }
    EXPECT_EQ(ref.pass(), 1);
    EXPECT_EQ(lanes.pass(), 1);
    EXPECT_NE(ref.console.str().find("NO convergence"), std::string::npos);
    EXPECT_EQ(lanes.console.str(), ref.console.str());
    EXPECT_EQ(lanes.listing.str(), ref.listing.str());
    expect_close_state(lanes, ref);
  }
}

// On a step whose results may be worked out when read, the elastic groups in lanes leave their
// resultant rows unwritten. A task of the same step that reads them (through the set's task
// dispatch) gets, bit for bit, what a pass that writes them leaves: every group, or first those
// of the history requests only. A group that fails keeps what the element pass wrote; flowing
// layers write their rows as before. The nodal forces are the same, a step whose rows nobody
// read goes on as well, and once the nodes have moved (a later step) nothing is worked out
// from them.
TEST(ShelqLanes, ResultantsLeftToBeWorkedOutWhenReadAreThoseOfThePass) {
  struct Case {
    const char* what;
    std::function<int(int)> section;
    bool elastic = true;          // every group is elastic: the pass leaves rows unwritten
    std::vector<int> requests;    // positions of history requests, read first
    bool turn_director = false;   // a director turned into the tangent plane at the last step
  };
  const Case cases[] = {
      {"elastic one-layer section", [](int) { return 1; }, true, {}},
      {"elastic three layers", [](int) { return 7; }, true, {}},
      {"elastic and flowing layers in runs of six", [](int k) { return (k - 1) / 6 % 2 == 0 ? 3 : 7; }, false, {}},
      {"the history requests first", [](int) { return 7; }, true, {5, 22}},
      {"a director in the tangent plane", [](int) { return 7; }, true, {}, true},
  };
  for (const Case& c : cases)
    for (const int width : widths_run()) {
      SCOPED_TRACE(::testing::Message() << c.what << ", " << width << " lanes");
      Plate ref(c.section, width), lazy(c.section, width);
      for (const int step : {1, 2, 3}) {
        const bool read = step != 2;
        SCOPED_TRACE(::testing::Message() << "step " << step);
        for (Plate* p : {&ref, &lazy}) {
          p->deform(0.005 * step);
          if (c.turn_director && step == 3) {
            const double th[3] = {3.0, 0.0, 0.0};
            ACTROT(p->t.npo.NODSYS.col(2 * 9 + 3 + 1), th);
          }
        }
        // The nodes moved since the last pass: its rows stay unwritten.
        ShelqLaneBlocks& lb = lazy.set().lanes;
        const bool before = lb.unwritten;
        shelq_lane_results(lazy.set(), step, lazy.t.npo.COORCU.data(), lazy.t.npo.NODSYS.data(), false);
        EXPECT_EQ(lb.unwritten, before);
        ref.t.ctrl.ISTEP = lazy.t.ctrl.ISTEP = step;
        const int ierr = ref.pass();
        lazy.t.dyn.results_on_demand = true;
        EXPECT_EQ(lazy.pass(), ierr);
        lazy.t.dyn.results_on_demand = false;
        EXPECT_TRUE(same_bits(forces(lazy), forces(ref)));
        EXPECT_EQ(lazy.t.ele06.lane_elements, ref.t.ele06.lane_elements);
        if (c.elastic) {
          EXPECT_TRUE(lb.unwritten);
        }
        if (!read) continue;
        if (!c.requests.empty()) {
          for (Plate* p : {&ref, &lazy}) p->set().REQPOS = c.requests;
          shelq_lane_results(lazy.set(), step, lazy.t.npo.COORCU.data(), lazy.t.npo.NODSYS.data(), true);
          for (Plate* p : {&ref, &lazy}) shelq_lane_sync_requests(p->set());
          for (const int k : c.requests) {
            const ELE06_ELM &x = lazy.set().elems[static_cast<std::size_t>(k)], &y = ref.set().elems[static_cast<std::size_t>(k)];
            EXPECT_TRUE(same_bits(std::vector<double>(x.STRSG.begin(), x.STRSG.end()), std::vector<double>(y.STRSG.begin(), y.STRSG.end())));
            EXPECT_TRUE(same_bits(std::vector<double>(x.THICK.begin(), x.THICK.end()), std::vector<double>(y.THICK.begin(), y.THICK.end())));
          }
          EXPECT_EQ(lb.unwritten, c.elastic);
        }
        lazy.task("SURFAC");
        EXPECT_FALSE(lb.unwritten);
        expect_same_state(lazy, ref);
        if (::testing::Test::HasFailure()) return;
      }
    }
}

// A set whose length is no multiple of the width: its tail goes through the element pass.
TEST(ShelqLanes, TheTailOfASetGoesThroughTheElementPass) {
  for (const int width : widths_run()) {
    SCOPED_TRACE(::testing::Message() << width << " lanes");
    Plate ref([](int) { return 3; }, 0, 7), lanes([](int) { return 3; }, width, 7);
    for (Plate* p : {&ref, &lanes}) {
      p->deform(0.01);
      ASSERT_EQ(p->pass(), 0);
    }
    EXPECT_EQ(lanes.t.ele06.lane_elements, 7 * kNy / width * width);
    expect_close_state(lanes, ref);
  }
}

// Kinks found by the pass. The plate folded by 70 degrees and set up without a kink search: the
// first pass finds the kinks and gives their elements their references (zero forces there)
// before it builds the lanes. The plate folded by 40 degrees, then to 75 in one pass: that pass
// finds the fold's nodes to be kinks and drops the lanes it built before; built again, they must
// take the new kinks. Every group runs in the lanes, those with kink elements as well, with the
// element pass's state.
TEST(ShelqLanes, ElementsAtAKinkFoundByThePassRunInTheLanes) {
  constexpr int kNx = 16;
  struct Case {
    const char* what;
    int section;
    double from, to;  // fold angles of the set-up and of the second pass (0: deformed instead)
  };
  const Case cases[] = {{"a kink of the mesh, flowing layers", 3, 1.22, 0.0},
                        {"a kink made by a fold, elastic layers", 7, 0.70, 1.31}};
  for (const Case& c : cases)
    for (const int width : widths_run()) {
      SCOPED_TRACE(::testing::Message() << c.what << ", " << width << " lanes");
      const std::vector<std::array<double, 3>> xyz = folded_nodes(kNx, c.from);
      auto section = [&c](int) { return c.section; };
      Plate ref(xyz, section, 0, kNx), lanes(xyz, section, width, kNx);
      for (Plate* p : {&ref, &lanes}) {
        ASSERT_EQ(p->pass(), 0);  // the reference state: no strain
        for (double f : forces(*p)) ASSERT_NEAR(f, 0.0, 1e-12);
        if (c.to == 0.0) {
          p->deform(0.01);
        } else {
          const std::vector<std::array<double, 3>> now = folded_nodes(kNx, c.to);
          for (int n = 1; n <= p->t.ctrl.NPOIN; ++n)
            for (int i = 0; i < 3; ++i) p->t.npo.COORCU(i + 1, n) = now[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(i)];
        }
        ASSERT_EQ(p->pass(), 0);
      }
      int kinks = 0;
      for (const ELE06_ELM& e : lanes.set().elems) kinks += e.KINK != 0;
      EXPECT_EQ(kinks, 2 * kNy);  // the columns of elements on either side of the fold
      EXPECT_EQ(lanes.t.ele06.lane_elements, kNx * kNy);
      expect_close_state(lanes, ref);
    }
}

// The lanes keep the elements' constant data between passes: a new set-up must reach them.
TEST(ShelqLanes, LanesFollowANewSetUp) {
  for (const int width : widths_run()) {
    SCOPED_TRACE(::testing::Message() << width << " lanes");
    Plate ref([](int) { return 7; }, 0), lanes([](int) { return 7; }, width);
    for (Plate* p : {&ref, &lanes}) {
      p->deform(0.005);
      ASSERT_EQ(p->pass(), 0);
      for (int n = 1; n <= p->t.ctrl.NPOIN; ++n) p->t.npo.COORIN(3, n) += 0.02 * std::cos(0.9 * n);
      p->set().NSETUP = 0;
      GAUSS6(p->set(), p->t.npo.COORIN, p->t.npo.EULANG, p->ierr, p->listing);
      p->deform(0.005);
      ASSERT_EQ(p->pass(), 0);
    }
    EXPECT_GT(lanes.t.ele06.lane_elements, 0);
    expect_close_state(lanes, ref);
  }
}

// The lanes work the Cartesian derivatives out from the inverse Jacobians as the set-up does.
// An element whose stored CARTD is not that, bit for bit (as a restart file may bring it), keeps
// its values: it stays out of the lanes, and its group goes through the element pass. A lane
// pass on it would take the worked-out values: a change of 1 % moves its forces by far more
// than round-off, a change of one unit in the last place only shows in the elements it took.
TEST(ShelqLanes, AnElementWhoseCartesianDerivativesDifferFromTheSetUpsStaysOutOfTheLanes) {
  struct Case {
    const char* what;
    int section;
    std::size_t element;  // position in the set
    std::function<void(ELE06_ELM&)> change;
  };
  const Case cases[] = {
      {"a derivative 1 % larger, elastic layers", 7, 9, [](ELE06_ELM& e) { e.CARTD[3] *= 1.01; }},
      {"a derivative 1 % larger, flowing layers", 3, 22, [](ELE06_ELM& e) { e.CARTD[13] *= 1.01; }},
      {"a derivative one unit in the last place up", 3, 31,
       [](ELE06_ELM& e) { e.CARTD[30] = std::nextafter(e.CARTD[30], 10.0); }},
      {"an inverse Jacobian changed, the derivatives kept", 7, 0, [](ELE06_ELM& e) { e.JACIN[5] *= 1.01; }},
  };
  for (const Case& c : cases)
    for (const int width : widths_run()) {
      SCOPED_TRACE(::testing::Message() << c.what << ", " << width << " lanes");
      Plate ref([&](int) { return c.section; }, 0), lanes([&](int) { return c.section; }, width);
      for (Plate* p : {&ref, &lanes}) {
        c.change(p->set().elems[c.element]);
        for (const double g : {0.01, 0.02}) {
          p->deform(g);
          ASSERT_EQ(p->pass(), 0);
        }
      }
      EXPECT_EQ(lanes.t.ele06.lane_elements, 8 * kNy - width);
      expect_close_state(lanes, ref);
    }
}

// A group's nodal forces reach the nodes element after element, whatever the width: a node
// that consecutive elements share gets their terms in the order of the elements, and only its
// five dofs change. Every entry starts at 1; elements alternate terms of 2^53 and more (each its
// own) with terms of 1, which the larger ones swallow when they come first: another order gives
// other bits.
TEST(ShelqLanes, GroupForcesReachTheNodesInTheOrderOfTheElements) {
  const int ndofn = 6, npoin = 2 * kShelqLanes + 2;
  for (const int width : widths_run()) {
    SCOPED_TRACE(::testing::Message() << width << " lanes");
    for (const int o : {0, kShelqLanes - width}) {
      ShelqLaneBlock b;
      ShelqLaneGroup g;
      double term[kShelqLanes][4][5];
      for (int i = 0; i < kShelqLanes; ++i) {
        // A strip of quadrilaterals: element i's second and third nodes are element i+1's first and fourth.
        const int nodes[4] = {2 * i + 1, 2 * i + 3, 2 * i + 4, 2 * i + 2};
        for (int a = 0; a < 4; ++a) {
          b.nodes[a][i] = nodes[a];
          for (int j = 0; j < 5; ++j) term[i][a][j] = (i + j) % 2 != 0 ? 0x1p53 + 4.0 * (20 * i + 5 * a + j) : 1.0;
        }
      }
      for (int i = 0; i < width; ++i)
        for (int a = 0; a < 4; ++a) {
          for (int j = 0; j < 4; ++j) g.f4[a][i % 4][4 * (i / 4) + j] = term[o + i][a][j];
          g.f5[a][i] = term[o + i][a][4];
        }
      const std::vector<double> start(static_cast<std::size_t>(ndofn * npoin), 1.0);
      std::vector<double> want = start, backward = start, got = start;
      for (int i = 0; i < width; ++i)
        for (int a = 0; a < 4; ++a)
          for (int j = 0; j < 5; ++j) {
            want[static_cast<std::size_t>((b.nodes[a][o + i] - 1) * ndofn + j)] += term[o + i][a][j];
            const int ib = width - 1 - i;
            backward[static_cast<std::size_t>((b.nodes[a][o + ib] - 1) * ndofn + j)] += term[o + ib][a][j];
          }
      ASSERT_NE(want, backward);  // the terms tell the orders apart
      shelq_lane_add_forces(width, g, b, o, got.data(), ndofn);
      EXPECT_TRUE(same_bits(got, want));
    }
  }
}

}  // namespace
}  // namespace tarsk::shelq_lanes_test
