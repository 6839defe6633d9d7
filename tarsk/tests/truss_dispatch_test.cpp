#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>

#include "elements/truss/truss_io.hpp"
#include "input/command_reader.hpp"
#include "input_fixture.hpp"
#include "materials/material_input.hpp"
#include "run/tarsk.hpp"

namespace tarsk::truss_dispatch_test {
namespace {

// Two sets of one bar each along x: nodes 1-2 (length 2) and 2-3 (length 1).
struct Model {
  Tarsk t;
  std::ostringstream listing, log, console;
  int nsets = 0;
  Model() {
    t.c_input.listing = &listing;
    t.c_input.log = &log;
    t.c_input.console = &console;
    t.ctrl.NDIME = 3;
    t.ctrl.NDOFN = 3;
    t.ctrl.MSCALE = 1.0;
    t.outp.IWRIT = 1;
    t.npo.LABEL.allocate(3);
    t.npo.COORIN.allocate(3, 3);
    t.npo.COORCU.allocate(3, 3);
    t.npo.DOFCOD.allocate(3, 3);
    t.npo.MASNOD.allocate(3, 3);
    t.npo.RESNOD.allocate(3, 3);
    t.npo.DOFCOD.fill(1);
    const double x[3] = {0.0, 2.0, 3.0};
    for (int i = 1; i <= 3; ++i) {
      t.npo.LABEL(i) = i;
      t.npo.COORIN(1, i) = t.npo.COORCU(1, i) = x[i - 1];
    }
    open_input_text(t.c_input,
                    "MATERIAL\nDEFINITION MATNO 1 MATYPE 1\nYOUNG 400 POISS 0.25 DENS 4\nEND_MATERIAL\n"
                    "SECTION\nDEFINITION SECNO 1 SECTYP TRUSS\nNUMAT 1 AREA 0.5 STYPE 3\nEND_SECTION\n"
                    "NREQS 0\n1 1 1 2\nEND_ELEMENTS\nNREQS 0\n2 1 2 3\nEND_ELEMENTS\n");
    MAT_INP(t.c_input, t.mat, 3);
    int nelem = 0;
    INPDA2(t, "INPUT ", 3, nelem, 0, "A", nsets);
    INPDA2(t, "INPUT ", 3, nelem, 0, "B", nsets);
  }
};

TEST(TrussDispatch, TasksOverAllSets) {
  Model m;
  Tarsk& t = m.t;
  ASSERT_EQ(m.nsets, 2);
  Elemt2Args none;
  ELEMT2(t, "NEW   ", "", none);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(t.npo.DOFCOD(1, i) + t.npo.DOFCOD(2, i) + t.npo.DOFCOD(3, i), 0);
  int istop = 0;
  ELEMT2(t, "GAUSSC", "", {.istop = &istop});
  EXPECT_EQ(istop, 0);
  EXPECT_EQ(t.ele02.sets[1].elems[0].STATE[0], 1.0);
  double tot = 0.0;
  ELEMT2(t, "LUMASS", "", {.totmas = &tot});
  EXPECT_DOUBLE_EQ(tot, 4 * 0.5 * 3.0);
  EXPECT_DOUBLE_EQ(t.npo.MASNOD(1, 2), 2.0 + 1.0);
  EXPECT_NE(m.listing.str().find("  total mass for TRUSS element :  0.4000000E+01\n"), std::string::npos);
  EXPECT_NE(m.listing.str().find("  total mass for TRUSS element :  0.2000000E+01\n"), std::string::npos);
  // Time increment: the shorter bar, L sqrt(rho / E) = 1 * 0.1.
  double dt = 1e30;
  ELEMT2(t, "INCDLT", "", {.dt = &dt});
  EXPECT_DOUBLE_EQ(dt, 0.1);
  // Stretch the second bar by 10 %: N = 400 * 0.1 * 0.5 = 20 on node 3, -20 on node 2.
  t.npo.COORCU(1, 3) = 3.1;
  ELEMT2(t, "RESVPL", "", {.istop = &istop});
  EXPECT_NEAR(t.npo.RESNOD(1, 3), 20.0, 1e-10);
  EXPECT_NEAR(t.npo.RESNOD(1, 2), -20.0, 1e-10);
  EXPECT_EQ(istop, 0);
  // DELETE: the named set only, the count lowered; an unknown name leaves both.
  std::array<int, 25> counts{};
  counts[1] = 2;
  bool found = false;
  ELEMT2(t, "DELETE", "Z", {.found = &found, .counts = &counts});
  EXPECT_FALSE(found);
  EXPECT_EQ(counts[1], 2);
  ELEMT2(t, "DELETE", "B", {.found = &found, .counts = &counts});
  EXPECT_TRUE(found);
  EXPECT_EQ(counts[1], 1);
  ASSERT_EQ(t.ele02.sets.size(), 1u);
  EXPECT_EQ(t.ele02.sets[0].SNAME, "A");
  // A new set after deleting the last one is reachable.
  open_input_text(t.c_input, "NREQS 0\n3 1 2 3\nEND_ELEMENTS\n");
  int nelem = 0;
  INPDA2(t, "INPUT ", 3, nelem, 0, "C", m.nsets);
  EXPECT_EQ(SRCH_ELE02(t.ele02, "C"), 1);
  // A second GAUSSC keeps the reference length even when the reference moved.
  t.npo.COORIN(1, 3) = 10.0;
  ELEMT2(t, "GAUSSC", "", {.istop = &istop});
  ELEMT2(t, "GAUSSC", "", {.istop = &istop});
  EXPECT_EQ(t.ele02.sets[1].elems[0].STATE[0], 8.0);
  EXPECT_EQ(t.ele02.sets[0].elems[0].STATE[0], 2.0);
}

TEST(TrussDispatch, IncrementThatIsNotPositiveStopsNamingSetAndElement) {
  struct Case {
    const char* name;
    double rho, x3;  // density of the material; x of node 3
    const char* message;
  };
  const Case cases[] = {
      {"zero density", 0.0, 3.0,
       "INCDLT: THE TIME INCREMENT OF ELEMENT 1 OF SET A IS NOT POSITIVE (ZERO DENSITY OR A DEGENERATE ELEMENT)"},
      {"negative density", -4.0, 3.0,
       "INCDLT: THE TIME INCREMENT OF ELEMENT 1 OF SET A IS NOT POSITIVE (ZERO DENSITY OR A DEGENERATE ELEMENT)"},
      {"bar of zero length", 4.0, 2.0,
       "INCDLT: THE TIME INCREMENT OF ELEMENT 2 OF SET B IS NOT POSITIVE (ZERO DENSITY OR A DEGENERATE ELEMENT)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Model m;
    m.t.mat.section_at(1).MAT->PROPE(5) = k.rho;
    m.t.npo.COORCU(1, 3) = k.x3;
    double dt = 1e30;
    EXPECT_EQ(test::stop_message([&] { ELEMT2(m.t, "INCDLT", "", {.dt = &dt}); }), k.message);
  }
}

TEST(TrussDispatch, RenumberingFollowsTheLabelsAndADeletedNodeStops) {
  Model m;
  Tarsk& t = m.t;
  // The nodes labelled 2, 3, 4 before; a node labelled 1 comes first now: old node n is n + 1.
  t.npo.OLDLAB.allocate(3);
  for (int i = 1; i <= 3; ++i) t.npo.OLDLAB(i) = i + 1;
  t.npo.LABEL.allocate(4);
  for (int i = 1; i <= 4; ++i) t.npo.LABEL(i) = i;
  Elemt2Args none;
  EXPECT_EQ(test::stop_message([&] { ELEMT2(t, "UPDLON", "", none); }), "");
  EXPECT_EQ(t.ele02.sets[0].elems[0].LNODS, (std::array<int, 2>{2, 3}));
  EXPECT_EQ(t.ele02.sets[1].elems[0].LNODS, (std::array<int, 2>{3, 4}));
  // The node labelled 4 deleted: the bar of set B would keep a node that no longer exists.
  t.npo.OLDLAB = t.npo.LABEL;
  t.npo.LABEL.allocate(3);
  for (int i = 1; i <= 3; ++i) t.npo.LABEL(i) = i;
  EXPECT_EQ(test::stop_message([&] { ELEMT2(t, "UPDLON", "", none); }), "UPDLO2: a node of a truss element was deleted");
}

}  // namespace
}  // namespace tarsk::truss_dispatch_test
