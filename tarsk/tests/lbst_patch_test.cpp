// LBST sets: input of the data file, the patch search and the family's dispatch.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "elements/lbst/lbst_io.hpp"
#include "input_fixture.hpp"
#include "kin_fixture.hpp"

namespace tarsk::test::lbst_patch_test {
namespace {

// A set of the given triangles (node numbers equal labels) on a model of NPOIN nodes.
struct Patch {
  KinModel m;
  ELE14_SET set;
  Patch(int npoin, const std::vector<std::array<int, 3>>& triangles) : m(npoin, 3, 3) {
    int label = 0;
    for (const auto& tri : triangles) {
      ELE14_ELM e;
      e.NUMEL = ++label;
      e.isec = 1;
      e.lnods = {tri[0], tri[1], tri[2], 0, 0, 0};
      set.elems.push_back(e);
    }
    set.NELEM = label;
  }
  const ELE14_ELM& el(int k) const { return set.elems[static_cast<std::size_t>(k - 1)]; }
};

TEST(LbstPatch, NeighboursAcrossSharedSides) {
  struct Case {
    const char* what;
    std::vector<std::array<int, 3>> triangles;
    std::vector<std::array<int, 6>> lnods;
    std::vector<std::array<int, 3>> lside;
  };
  const Case cases[] = {
      {"consistent orientation", {{1, 2, 3}, {3, 2, 4}}, {{1, 2, 3, 4, 0, 0}, {3, 2, 4, 0, 0, 1}}, {{{2, 0, 0}}, {{0, 0, 1}}}},
      // The second triangle runs the shared side the same way: it is turned to (2, 4, 3).
      {"reversed orientation", {{1, 2, 3}, {2, 3, 4}}, {{1, 2, 3, 4, 0, 0}, {2, 4, 3, 0, 1, 0}}, {{{2, 0, 0}}, {{0, 1, 0}}}},
      // A side shared by three: the first pairs with both others (keeping the last found),
      // the other two do not see each other.
      {"branching side", {{1, 2, 3}, {3, 2, 4}, {3, 2, 5}},
       {{1, 2, 3, 5, 0, 0}, {3, 2, 4, 0, 0, 1}, {3, 2, 5, 0, 0, 1}}, {{{3, 0, 0}}, {{0, 0, 1}}, {{0, 0, 1}}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Patch p(5, k.triangles);
    NGHB14(p.m.t, p.set, 0);
    EXPECT_TRUE(p.set.patch_done);
    for (int e = 1; e <= p.set.NELEM; ++e) {
      EXPECT_EQ(p.el(e).lnods, k.lnods[static_cast<std::size_t>(e - 1)]) << e;
      EXPECT_EQ(p.el(e).lside, k.lside[static_cast<std::size_t>(e - 1)]) << e;
    }
    EXPECT_EQ(p.m.listing.str(), "");
  }
}

TEST(LbstPatch, ListingWritesLabelsTooWideForTheirColumnsWholeAndApart) {
  Patch p(4, {{1, 2, 3}, {3, 2, 4}});
  const int labels[4] = {5, 123456, 99999, 1234567};
  for (int n = 1; n <= 4; ++n) p.m.t.npo.LABEL(n) = labels[n - 1];
  p.set.elems[1].NUMEL = 12345678;
  NGHB14(p.m.t, p.set, 1);
  EXPECT_EQ(p.m.listing.str(),
            " Extended nodal connectivities for Element type LBST\n"
            "      1   1     5 123456 99999 1234567     0     0\n"
            " 12345678   1 99999 123456 1234567     0     0     5\n");
}

TEST(LbstPatch, ClampedSideCodeIsSharedAndABuiltPatchIsLeftAlone) {
  Patch p(4, {{1, 2, 3}, {3, 2, 4}});
  p.set.elems[1].sidecode = {2, 1, 1};  // the second element's side from node 3 to node 2 clamped
  NGHB14(p.m.t, p.set, 1);
  EXPECT_EQ(p.el(1).sidecode, (std::array<int, 3>{1, 2, 1}));  // side from node 2 to node 3
  EXPECT_EQ(p.m.listing.str(),
            " Extended nodal connectivities for Element type LBST\n"
            "      1   1     1     2     3     4     0     0\n"
            "      2   1     3     2     4     0     0     1\n");
  // Built: a second search changes nothing, even with other nodes in the records.
  p.set.elems[0].lnods[3] = 0;
  NGHB14(p.m.t, p.set, 1);
  EXPECT_EQ(p.el(1).lnods[3], 0);
}

#ifdef TARSK_EXE

std::string lbst_data() { return test_data("lbst/two_triangles.dat"); }

int run(const TempDir& d, const std::string& mode) { return run_tarsk(d, mode + " INP=plate.dat OUT=plate"); }

TEST(LbstInput, SetReadPatchListedAndRun) {
  // The second triangle, given with the orientation of the first, is turned; the run goes to
  // its end with the set's mass (density 1, thickness 0.1, area 1).
  TempDir d;
  d.write("plate.dat", lbst_data());
  EXPECT_EQ(run(d, "NEW"), 0) << d.read("plate.deb");
  const std::string rsn = d.read("plate.rsn");
  EXPECT_NE(rsn.find("     CONTROL PARAMETERS FOR SHELL ELEMENT\n\n     REQUIRED STRESS (NREQS) =         0\n\n"
                     "     NODES in CONNS  (NNODE) =         3\n\n     USE G-L strains (SMALL) =         F\n\n"
                     "     Mesh is regular (REGUL) =         F\n"),
            std::string::npos)
      << rsn;
  EXPECT_NE(rsn.find("            2       1      2      3      4        0.0000\n"), std::string::npos) << rsn;
  EXPECT_NE(rsn.find(" Extended nodal connectivities for Element type LBST\n"
                     "      1   1     1     2     3     4     0     0\n"
                     "      2   1     2     4     3     0     1     0\n"),
            std::string::npos)
      << rsn;
  EXPECT_NE(rsn.find("Total Mass of the System (Without Point Masses):  0.1000000E+00"), std::string::npos) << rsn;
  // A check run reads and numbers the set and ends normally.
  EXPECT_EQ(run(d, "CHK"), 0) << d.read("console.txt");
}

TEST(LbstInput, RefusedInput) {
  struct Case {
    const char* what;
    std::string from, to, message;
  };
  const Case cases[] = {
      {"unknown node label", "    2 1 2 3 4\n", "    2 1 2 3 9\n", "ELMD14: element 2 names node 9, which is not in the mesh"},
      {"NNODE 4", "  NNODE 3\n", "  NNODE 4\n", "INPD14: NNODE must be 3 or 6"},
      {"NNODE 7", "  NNODE 3\n", "  NNODE 7\n", "INPD14: NNODE must be 3 or 6"},
      {"unknown section", "    2 1 2 3 4\n", "    2 7 2 3 4\n", "ELBSTL: Invalid Section Number used"},
      {"SHELL4 section", "    2 1 2 3 4\n", "    2 4 2 3 4\n", "ELBSTL: Invalid sect. type for LBST"},
      {"unknown requested element", "  NNODE 3\n", "  NNODE 3 NREQS 1\n", "INPD14: requested element 5 is not in the set"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TempDir d;
    std::string data = replaced_once(lbst_data(), k.from, k.to);
    data = replaced_once(data, "END_SECTION\n", "  DEFINITION: SECNO = 4, SECTYP = SHELL4\n    NUMAT = 1, THICK = 0.1\nEND_SECTION\n");
    if (std::string(k.what) == "unknown requested element") data = replaced_once(data, "  END_ELEMENTS\n", "  END_ELEMENTS\n  GAUSS_POINTS\n  5\n");
    d.write("plate.dat", data);
    EXPECT_EQ(run(d, "CHK"), 1);
    EXPECT_NE(d.read("plate.deb").find(k.message), std::string::npos) << d.read("plate.deb");
  }
}

#endif

}  // namespace
}  // namespace tarsk::test::lbst_patch_test
