// A surface against itself is a shell's mid-surface met from either side: two layers of one
// surface that close onto each other with their front faces or with their back faces, and a
// layer pushed through the other, as the folds of a crushed tube do.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bsq_fixture.hpp"
#include "contact/contact_step.hpp"
#include "contact_fixture.hpp"
#include "run/named_objects.hpp"
#include "shelq_fixture.hpp"

namespace tarsk::contact_two_sided_test {
namespace {

using test::ContactNode;
using test::ContactRun;

// Layer A (nodes 1..4, z = 0, x 0..1, normal +z) and layer B (nodes 5..8, x 0.5..1.5, at
// height ZB, normal -z): B above A meets it with the faces the normals point to, B below A
// with the faces behind the normals.
std::vector<ContactNode> layers(double zb) {
  return {{1, 0, 0, 0}, {2, 1, 0, 0}, {3, 1, 1, 0}, {4, 0, 1, 0},
          {5, 0.5, 0, zb}, {6, 1.5, 0, zb}, {7, 1.5, 1, zb}, {8, 0.5, 1, zb}};
}

std::string block(const std::string& face, const std::string& options) {
  return "PAIR_INFO\nIPAIR=FOLD SLAVE=LAYERS " + face + " MASTER=LAYERS " + face +
         " INDCON=0 NPENAL=1 TPENAL=1 STATIC=0 \\\n" + options + "\nEND_PAIR_INFO\n"
         "ISURF=LAYERS\nDENSIT=0\nELEMENTS\n1 2 3 4\n5 8 7 6\nEND_ELEMENTS\nEND_SURFACE\nNEXT_BLOCK\n";
}

void move_b(ContactRun& r, double z) {
  for (int n = 5; n <= 8; ++n) r.t.npo.COORCU(3, n) = z;
}

// Strip A (nodes 1..4) and strip B (nodes 5..8) of R as one self-contact surface, read and made
// ready for its first step, its contact distance set to 0.1 as if taken from the sections.
void ready_strips(ContactRun& r) {
  ASSERT_EQ(r.read("PAIR_INFO\nIPAIR=FOLD SLAVE=LAYERS MASTER=LAYERS INDCON=0 NPENAL=1 TPENAL=1 STATIC=0\n"
                   "END_PAIR_INFO\nISURF=LAYERS\nDENSIT=0\nELEMENTS\n1 2 3 4\n5 6 7 8\nEND_ELEMENTS\nEND_SURFACE\n"
                   "NEXT_BLOCK\n"),
            "");
  r.step_ready(1.0, 0.1);
  SURF4& s = r.t.cont4.surfs[0];
  s.self.thick_known = true;
  s.self.thick = 0.1;
}

// The layers of R (block) as one self-contact surface, read and made ready for its first step,
// its contact distance set to THICK as if taken from the sections.
void ready_layers(ContactRun& r, double thick) {
  ASSERT_EQ(r.read(block("", "")), "");
  r.step_ready(1.0, 0.1);
  SURF4& s = r.t.cont4.surfs[0];
  s.self.thick_known = true;
  s.self.thick = thick;
}

TEST(ContactTwoSided, LayersAreHeldOnTheSideTheyCameFrom) {
  struct Case {
    const char* what;
    std::string face, options;
    std::vector<double> path;  // heights of B, one contact step each; the last crosses A
  };
  const std::vector<Case> cases = {
      {"front faces meet", "", "", {0.05, 0.02, -0.01}},
      {"back faces meet", "", "", {-0.05, -0.02, 0.01}},
      {"back faces, CUTOFF about the gap", "", "CUTOFF=0.1", {-0.05, -0.02, -0.002, 0.004}},
      {"back faces, a global search every step", "", "CUTOFF=0.1 FREQ=1", {-0.05, -0.02, -0.005, -0.002, 0.004}},
      {"front faces, a global search every step", "", "CUTOFF=0.1 FREQ=1", {0.05, 0.02, 0.005, 0.002, -0.004}},
      {"back faces of a REVERSE face", "REVERSE", "", {-0.05, -0.02, 0.01}},
      {"front faces of a REVERSE face", "REVERSE", "", {0.05, 0.02, -0.01}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ContactRun r(layers(k.path[0]));
    ASSERT_EQ(r.read(block(k.face, k.options)), "");
    ASSERT_TRUE(r.pair(0).SELFC);
    r.step_ready(1.0, 0.1);
    // Until B crosses A no node is in contact: a layer found behind the other is not pulled
    // through it, whatever its distance.
    for (std::size_t i = 0; i + 1 < k.path.size(); ++i) {
      move_b(r, k.path[i]);
      r.t.npo.CONFRC.fill(0.0);
      CELMN4(r.t, 0.0, 0.1, 0.1);
      for (int n = 1; n <= 8; ++n) EXPECT_EQ(r.force(n)[2], 0.0) << "height " << k.path[i] << " node " << n;
      EXPECT_EQ(r.t.cont4.PFORCE(3, 1), 0.0);
    }
    // B crossed A: both layers are pushed back to where they came from.
    const double zb = k.path.back();
    move_b(r, zb);
    r.t.npo.CONFRC.fill(0.0);
    CELMN4(r.t, 0.0, 0.1, 0.1);
    const double back = zb > 0.0 ? -1.0 : 1.0;  // the way B came
    const double k_pen = 2.0 / 0.01, P = std::fabs(zb);
    // The force array has the sign of internal forces: a push along +z is a negative entry.
    for (const int n : {5, 8}) EXPECT_GT(-back * r.force(n)[2], 0.5 * k_pen * P) << n;
    for (const int n : {2, 3}) EXPECT_LT(-back * r.force(n)[2], -0.5 * k_pen * P) << n;
    double sum = 0.0;
    for (int n = 1; n <= 8; ++n) sum += r.force(n)[2];
    EXPECT_NEAR(sum, 0.0, 1e-9);
    EXPECT_GT(r.t.cont4.PFORCE(3, 1), 2.0 * k_pen * P * 0.1);
  }
}

// B in front of A, then pushed through it within one step: however deep (to three times the
// cut-off) it is pushed back to the side it came from; deeper it is let go, and still pushed
// back once it comes within reach again.
TEST(ContactTwoSided, APushThroughIsPushedBack) {
  struct Case {
    std::string options;
    double depth;
    bool held;
  };
  const std::vector<Case> cases = {{"CUTOFF=0.1", 0.004, true},
                                   {"CUTOFF=0.1", 0.02, true},
                                   {"CUTOFF=0.1 GAPINC=0.005", 0.06, true},
                                   {"CUTOFF=0.1", 0.35, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.options + " depth " + std::to_string(k.depth));
    ContactRun r(layers(0.002));
    ASSERT_EQ(r.read(block("", k.options)), "");
    r.step_ready(1.0, 0.1);
    CELMN4(r.t, 0.0, 0.1, 0.1);
    for (int n = 1; n <= 8; ++n) ASSERT_EQ(r.force(n)[2], 0.0);
    move_b(r, -k.depth);
    r.t.npo.CONFRC.fill(0.0);
    CELMN4(r.t, 0.0, 0.1, 0.1);
    for (const int n : {5, 8}) EXPECT_EQ(r.force(n)[2] < 0.0, k.held) << n;  // pushed up
    for (const int n : {2, 3}) EXPECT_EQ(r.force(n)[2] > 0.0, k.held) << n;  // pushed down
    EXPECT_EQ(r.t.cont4.PFORCE(3, 1) != 0.0, k.held);
    if (!k.held) {
      move_b(r, -0.01);
      r.t.npo.CONFRC.fill(0.0);
      CELMN4(r.t, 0.0, 0.1, 0.1);
      for (const int n : {5, 8}) EXPECT_LT(r.force(n)[2], 0.0) << n;
    }
  }
}

// Layers of a shell of thickness T are held T apart, mid-surface to mid-surface, however far
// B starts: its segments come onto A's nodes' lists as it nears them.
TEST(ContactTwoSided, LayersOfAThicknessAreHeldThatFarApart) {
  struct Case {
    const char* what;
    double thick;
    std::vector<double> path;  // heights of B, one contact step each
    bool held;                 // at the last height
  };
  std::vector<double> approach;
  for (double z = 1.0; z > 0.06; z -= 0.005) approach.push_back(z);
  approach.push_back(0.06);
  const std::vector<Case> cases = {
      {"clear of the thickness", 0.1, {0.11, 0.105}, false},
      {"within the thickness", 0.1, {0.11, 0.06}, true},
      {"within it from behind", 0.1, {-0.11, -0.06}, true},
      {"from far, in steps below the margin", 0.1, approach, true},
      // Met within the thickness before any side was seen (as neighbours of a fine mesh at
      // the start): let be.
      {"found within it at once", 0.1, {0.3, 0.06}, false},
      {"mid-surfaces that meet", 0.0, {0.3, 0.06}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ContactRun r(layers(k.path[0]));
    ASSERT_NO_FATAL_FAILURE(ready_layers(r, k.thick));
    for (const double zb : k.path) {
      move_b(r, zb);
      r.t.npo.CONFRC.fill(0.0);
      CELMN4(r.t, 0.0, 0.1, 0.1);
    }
    const double zb = k.path.back(), away = zb > 0.0 ? 1.0 : -1.0;  // the way B is pushed
    const double gap = std::fabs(zb) - k.thick, k_pen = 2.0 / 0.01;
    // The force array has the sign of internal forces: a push along +z is a negative entry.
    for (const int n : {5, 8}) {
      if (k.held) EXPECT_GT(-away * r.force(n)[2], 0.5 * k_pen * -gap) << n;
      else EXPECT_EQ(r.force(n)[2], 0.0) << n;
    }
    for (const int n : {2, 3}) {
      if (k.held) EXPECT_GT(away * r.force(n)[2], 0.5 * k_pen * -gap) << n;
      else EXPECT_EQ(r.force(n)[2], 0.0) << n;
    }
    double sum = 0.0;
    for (int n = 1; n <= 8; ++n) sum += r.force(n)[2];
    EXPECT_NEAR(sum, 0.0, 1e-9);
    if (k.held) {
      EXPECT_GE(r.pair(0).ISTATE(1, 5), 1);
      EXPECT_NEAR(r.pair(0).RSTATE(3, 5), gap, 1e-12);
    }
  }
}

// The lists are built again as soon as two nodes may have closed by the margin (0.015 here):
// two layers that close on each other, each by less than the margin, are found while still
// clear and held; a surface carried along as a whole, however far, needs no new list.
TEST(ContactTwoSided, ListsFollowTheLayersThatCloseOnEachOther) {
  struct Case {
    const char* what;
    double da, db;  // moves of A and of B along z in each step
    int steps;
    bool held;
  };
  const std::vector<Case> cases = {
      {"both layers close, 0.001 each a step", 0.001, -0.001, 11, true},
      {"carried along together", 0.001, 0.001, 40, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ContactRun r(layers(0.12));  // beyond the list radius 0.115
    ASSERT_NO_FATAL_FAILURE(ready_layers(r, 0.1));
    SURF4& s = r.t.cont4.surfs[0];
    CELMN4(r.t, 0.0, 0.1, 0.1);
    const int builds = s.self.builds;
    for (int i = 0; i < k.steps; ++i) {
      for (int n = 1; n <= 8; ++n) r.t.npo.COORCU(3, n) += n <= 4 ? k.da : k.db;
      r.t.npo.CONFRC.fill(0.0);
      CELMN4(r.t, 0.0, 0.1, 0.1);
    }
    for (const int n : {5, 8}) EXPECT_EQ(r.force(n)[2] < 0.0, k.held) << n;  // B pushed up
    for (const int n : {2, 3}) EXPECT_EQ(r.force(n)[2] > 0.0, k.held) << n;  // A down
    if (!k.held) {
      EXPECT_EQ(s.self.builds, builds);
    }
  }
}

// A resumed run from a dump without the search lists (one written before they were saved)
// builds them anew, and a node in contact when it stopped keeps the side it lies on, from the
// front as from behind.
TEST(ContactTwoSided, AResumedRunHoldsTheNodesInContact) {
  for (const double zb : {0.06, -0.06}) {
    SCOPED_TRACE(zb);
    ContactRun r(layers(zb > 0.0 ? 0.11 : -0.11));
    ASSERT_NO_FATAL_FAILURE(ready_layers(r, 0.1));
    SURF4& s = r.t.cont4.surfs[0];
    CELMN4(r.t, 0.0, 0.1, 0.1);
    move_b(r, zb);
    CELMN4(r.t, 0.0, 0.1, 0.1);
    ASSERT_GT(r.pair(0).ISTATE(3, 5), 0);
    s.self = Cont4SelfList{};  // as read from a dump without the lists
    s.self.thick_known = true;
    s.self.thick = 0.1;
    r.t.npo.CONFRC.fill(0.0);
    CELMN4(r.t, 0.0, 0.1, 0.1);
    const double away = zb > 0.0 ? 1.0 : -1.0;
    for (const int n : {5, 8}) EXPECT_GT(-away * r.force(n)[2], 0.0) << n;
    for (const int n : {2, 3}) EXPECT_GT(away * r.force(n)[2], 0.0) << n;
  }
}

// Two narrow strips of a shell 0.1 thick crossing each other, A along x at z = 0 (nodes 1..4)
// and B along y above it (nodes 5..8): no node comes near the other strip's segments, only
// their long edges meet, crest on crest, and they are held the thickness apart all the same,
// also when B is pushed through within one step.
TEST(ContactTwoSided, CrossingEdgesAreHeldApart) {
  struct Case {
    const char* what;
    std::vector<double> path;  // heights of B, one contact step each
    bool held;
  };
  std::vector<double> approach;
  for (double z = 0.3; z > 0.06; z -= 0.005) approach.push_back(z);
  const std::vector<Case> cases = {
      {"clear", {0.3, 0.2, 0.12}, false},
      {"within the thickness", [&] { auto v = approach; v.push_back(0.06); return v; }(), true},
      {"pushed through", [&] { auto v = approach; v.push_back(0.06); v.push_back(-0.02); return v; }(), true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ContactRun r({{1, -2, -0.1, 0}, {2, 2, -0.1, 0}, {3, 2, 0.1, 0}, {4, -2, 0.1, 0},
                  {5, -0.1, -2, k.path[0]}, {6, 0.1, -2, k.path[0]}, {7, 0.1, 2, k.path[0]}, {8, -0.1, 2, k.path[0]}});
    ready_strips(r);
    if (::testing::Test::HasFatalFailure()) return;
    for (const double zb : k.path) {
      move_b(r, zb);
      r.t.npo.CONFRC.fill(0.0);
      CELMN4(r.t, 0.0, 0.1, 0.1);
    }
    double up = 0.0, down = 0.0, sum = 0.0;  // forces along +z on B and on A
    for (int n = 1; n <= 8; ++n) {
      (n <= 4 ? down : up) -= r.force(n)[2];
      sum += r.force(n)[2];
    }
    if (k.held) {
      EXPECT_GT(up, 0.0);
      EXPECT_LT(down, 0.0);
    } else {
      EXPECT_EQ(up, 0.0);
      EXPECT_EQ(down, 0.0);
    }
    EXPECT_NEAR(sum, 0.0, 1e-9);
  }
}

// The folds of a shell surface are held apart by the largest thickness of the sections of the
// element set the surface is named after, for the shells with rotations (SHELQ) and without
// (BSQ); a surface named after no set has none (its mid-surfaces meet).
TEST(ContactTwoSided, TheContactDistanceIsTheThicknessOfTheSetsSections) {
  const auto thickness = [](Tarsk& t, const char* name) {
    ELSETS(t.esets);
    SURF4 s;
    s.NAME = name;
    cont4_self_thickness(t, s);
    return s.self.thick;
  };
  const std::vector<std::array<double, 3>> xyz = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
  {
    SCOPED_TRACE("SHELQ, sections of 0.1 and 4");
    test::ShellRun r(xyz, "NREQS 0\n1 1 1 2 3 4\n2 6 2 5 6 3\nEND_ELEMENTS\n");
    ASSERT_EQ(r.read_set("PLATE"), "");
    r.t.esets.NSET_TYPE[5] = r.nsets;
    EXPECT_EQ(thickness(r.t, "PLATE"), 4.0);
    EXPECT_EQ(thickness(r.t, "OTHER"), 0.0);
  }
  {
    SCOPED_TRACE("BSQ, sections of 0.1 and 0.35");
    std::string data = test::bsq_data();
    data.insert(data.find("END_SECTION\n"), "DEFINITION SECNO 13 SECTYP SHELL2\nNUMAT 1 NLAYR 3 THICK 0.35\n");
    test::BsqModel md(1, xyz, {{1, 2, 3, 4}, {2, 5, 6, 3}}, false, false, data);
    md.elem(2).isec = 13;
    md.t().esets.NSET_TYPE[24] = 1;
    EXPECT_EQ(thickness(md.t(), "PLATE"), 0.35);
    EXPECT_EQ(thickness(md.t(), "OTHER"), 0.0);
  }
}

// The strips crossing off their middles, B along y at x = 0.9 to 1.1 from y = -3 to 2: the
// forces that hold the crossing edges apart act where the edges cross, on either strip.
TEST(ContactTwoSided, CrossingEdgesArePushedWhereTheyCross) {
  ContactRun r({{1, -2, -0.1, 0}, {2, 2, -0.1, 0}, {3, 2, 0.1, 0}, {4, -2, 0.1, 0},
                {5, 0.9, -3, 0.3}, {6, 1.1, -3, 0.3}, {7, 1.1, 2, 0.3}, {8, 0.9, 2, 0.3}});
  ready_strips(r);
  if (::testing::Test::HasFatalFailure()) return;
  for (double z = 0.3; z > 0.055; z -= 0.005) {
    move_b(r, z);
    r.t.npo.CONFRC.fill(0.0);
    CELMN4(r.t, 0.0, 0.1, 0.1);
  }
  // The z forces on each strip and their moments about the y and the x axis.
  double fa = 0.0, fb = 0.0, xa = 0.0, yb = 0.0;
  for (int n = 1; n <= 8; ++n) {
    const double fz = r.force(n)[2];
    if (n <= 4) {
      fa += fz;
      xa += fz * r.t.npo.COORCU(1, n);
    } else {
      fb += fz;
      yb += fz * r.t.npo.COORCU(2, n);
    }
  }
  ASSERT_GT(fa, 0.0);  // A pushed down, B up
  ASSERT_LT(fb, 0.0);
  EXPECT_NEAR(fa + fb, 0.0, 1e-9 * fa);
  EXPECT_NEAR(xa / fa, 1.0, 0.1 + 1e-9);  // at x from 0.9 to 1.1
  EXPECT_NEAR(yb / fb, 0.0, 0.1 + 1e-9);  // at y from -0.1 to 0.1
}

}  // namespace
}  // namespace tarsk::contact_two_sided_test
