// NBST sets: the set input, the side table with its branching sides and the element search
// of the ties and the spot welds.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "nbst_fixture.hpp"

namespace tarsk::test::nbst_input_test {
namespace {

// A strip of two squares split into four triangles, all in the plane z = 0:
//  4---5---6
//  | \ | \ |
//  1---2---3
const std::vector<std::array<double, 3>> kStrip = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
const std::vector<std::array<int, 3>> kStripTris = {{1, 2, 4}, {2, 5, 4}, {2, 3, 5}, {3, 6, 5}};

TEST(NbstInput, OptionsOfANewSetAndElementsOfASecondBlock) {
  NbstModel md(kStrip);
  ELE13_SET& s = md.read(
      "NREQS 1 ANGLE 15 LOCAL 2 SMALL GSHEAR NSHEAR\n"
      "7 1 1 2 4 30\n"
      "8 1 2 5 4\n"
      "END_ELEMENTS\n"
      "GAUSS_POINTS\n8\n",
      "SHEET", 1);
  EXPECT_EQ(s.SNAME, "SHEET");
  EXPECT_EQ(s.NREQS, 1);
  EXPECT_EQ(s.REQPT, std::vector<int>{8});
  EXPECT_EQ(s.angle, 15.0);
  EXPECT_EQ(s.local_axis, 2);
  EXPECT_FALSE(s.large);
  EXPECT_EQ(s.shear, -1);  // "NSHEAR" wins over "GSHEAR"
  ASSERT_EQ(s.elems.size(), 2u);
  EXPECT_EQ(s.elems[0].angle, 30.0);
  EXPECT_EQ(s.elems[1].angle, 0.0);
  EXPECT_EQ(s.elems[1].lnods, (std::array<int, 6>{2, 5, 4, 0, 0, 0}));
  EXPECT_EQ(s.elems[0].same_sec, (std::array<bool, 3>{false, false, false}));
  const std::string lst = md.m.listing.str();
  for (const char* line : {"     REQUIRED STRESS (NREQS) =         1\n", "     USE G-L strains (SMALL) =         T\n",
                           "     Include Shear st(SHEAR) =        -1\n",
                           "            7       1      1      2      4       30.0000\n"})
    EXPECT_NE(lst.find(line), std::string::npos) << line << lst;

  // A second block of the same name appends its elements; its options and requests are not read.
  s.patch_done = true;
  s.start_done = true;
  ELE13_SET& again = md.read("NREQS 5 LOCAL 1\n9 2 2 3 5\nEND_ELEMENTS\n");
  EXPECT_EQ(&again, &s);
  EXPECT_EQ(md.t().ele13.sets.size(), 1u);
  EXPECT_EQ(s.NELEM, 3);
  EXPECT_EQ(s.NREQS, 1);
  EXPECT_EQ(s.local_axis, 2);
  EXPECT_FALSE(s.patch_done);
  EXPECT_FALSE(s.start_done);
  EXPECT_EQ(s.elem_res.size(), 30u);
}

TEST(NbstInput, LocalAxisAndShearWarning) {
  struct Case {
    const char* what;
    std::string options;
    int axis;
    bool axis_message;
  };
  const Case cases[] = {
      {"no LOCAL", "NREQS 0", 3, false},
      {"LOCAL 1", "LOCAL 1", 1, false},
      {"LOCAL 4", "LOCAL 4", 3, true},
      {"LOCAL 0", "LOCAL 0", 3, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    NbstModel md(kStrip);
    // Sections 12 (transverse shear), 12, 1, 12: the warning once per run of cards.
    ELE13_SET& s = md.read(k.options + "\n1 12 1 2 4\n2 12 2 5 4\n3 1 2 3 5\n4 12 3 6 5\nEND_ELEMENTS\n");
    EXPECT_EQ(s.local_axis, k.axis);
    const std::string lst = md.m.listing.str();
    const std::string msg = "\n     Error in the definition of local system\n     Invalid axis: ";
    EXPECT_EQ(lst.find(msg) != std::string::npos, k.axis_message) << lst;
    if (k.axis_message) {
      EXPECT_NE(lst.find(k.options.substr(6) + " Default value used (3)\n"), std::string::npos) << lst;
    }
    const std::string warn = " WARNING: transverse shear not computed for section 12\n";
    const std::string log = md.m.log.str();
    EXPECT_NE(log.find(warn), std::string::npos) << log;
    EXPECT_NE(log.find(warn, log.find(warn) + 1), std::string::npos) << log;
    EXPECT_EQ(log.find(warn, log.find(warn, log.find(warn) + 1) + 1), std::string::npos) << log;
  }
  // A set with a transverse-shear option gets no warning.
  NbstModel md(kStrip);
  md.read("GSHEAR\n1 12 1 2 4\nEND_ELEMENTS\n");
  EXPECT_EQ(md.m.log.str().find("WARNING"), std::string::npos);
}

TEST(NbstInput, RefusedCards) {
  struct Case {
    const char* what;
    std::string block, message;
  };
  const Case cases[] = {
      {"unknown section", "NREQS 0\n1 99 1 2 4\n", "ELBSTL: Invalid Section Number used"},
      {"SHELL4 section", "NREQS 0\n1 13 1 2 4\n", "ELBSTL: Invalid sect. type for LBST"},
      {"unknown node label", "NREQS 0\n1 1 1 2 9\n", "ELMD13: element 1 names node 9, which is not in the mesh"},
      {"missing node", "NREQS 0\n1 1 1 2\n", "ELMD13: element 1 names node 0, which is not in the mesh"},
      {"label not an integer", "NREQS 0\n1.5 1 1 2 4\n", "ELMD13: element card item 1 is not an integer"},
      {"unknown requested element", "NREQS 1\n1 1 1 2 4\nEND_ELEMENTS\nGAUSS_POINTS\n5\n",
       "INPD13: requested element 5 is not in the set"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    NbstModel md(kStrip);
    EXPECT_EQ(stop_message([&] { md.read(k.block); }), k.message);
  }
  NbstModel md(kStrip);
  int nelem = 0, nsets = 0;
  EXPECT_EQ(stop_message([&] { INPD13(md.t(), "IMPORT", 0, "SHEET", nelem, nsets); }), "INPD13: NON-EXISTENT TASK .");
}

TEST(NbstSideTable, BoundaryInteriorAndBranchingSides) {
  // One triangle: three boundary sides.
  {
    NbstModel md(kStrip);
    const ELE13_SET& s = md.triangles({{1, 2, 4}});
    EXPECT_TRUE(s.patch_done);
    EXPECT_EQ(s.nbranch, 0);
    EXPECT_EQ(s.elems[0].lnods, (std::array<int, 6>{1, 2, 4, 0, 0, 0}));
    EXPECT_EQ(s.elems[0].lside, (std::array<int, 3>{0, 0, 0}));
  }
  // Two triangles (1, 2, 3) and (3, 2, 4) on the side 2-3, then the second given as (2, 3, 4):
  // the same neighbours, and the non-orientated surface named in the log.
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "reversed" : "orientated");
    NbstModel md({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    const ELE13_SET& s = md.triangles({{1, 2, 3}, reversed ? std::array<int, 3>{2, 3, 4} : std::array<int, 3>{3, 2, 4}});
    EXPECT_EQ(s.elems[0].lnods[3], 4);
    EXPECT_EQ(s.elems[0].lside, (std::array<int, 3>{2, 0, 0}));
    // The second element's side 3 joins nodes 2 and 3 in both orders.
    EXPECT_EQ(s.elems[1].lnods[5], 1);
    EXPECT_EQ(s.elems[1].lside, (std::array<int, 3>{0, 0, 1}));
    const std::string log = md.m.log.str();
    EXPECT_EQ(log.find("  WARNING, non-orientated surface between \n  elements      1 and      2\n") != std::string::npos,
              reversed)
        << log;
  }
  // Three triangles on the side 1-2 (a stiffener on a sheet): one branching record.
  {
    NbstModel md({{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, -1, 0}, {0.5, 0, 1}});
    const ELE13_SET& s = md.triangles({{1, 2, 3}, {2, 1, 4}, {1, 2, 5}});
    ASSERT_EQ(s.nbranch, 1);
    ASSERT_EQ(s.branches.size(), 1u);
    const ELE13_BRANCH& b = s.branches[0];
    EXPECT_EQ(b.nmemb, 3);
    EXPECT_EQ(b.lnods, (std::vector<int>{1, 2, 3, -4, 5}));
    for (int j = 1; j <= 3; ++j) {
      const ELE13_ELM& e = s.elems[static_cast<std::size_t>(j - 1)];
      EXPECT_EQ(e.lnods[5], -j);
      EXPECT_EQ(e.lside[2], -1);
      EXPECT_EQ(e.branch[2], 0);
      EXPECT_EQ(b.bm(j, 3), j);
    }
    EXPECT_EQ(b.bmat.size(), 9u);
    EXPECT_EQ(b.bnod.size(), 15u);
  }
  // Two separate triangles: six sides, nothing shared.
  {
    NbstModel md(kStrip);
    const ELE13_SET& s = md.triangles({{1, 2, 4}, {3, 6, 5}});
    for (const ELE13_ELM& e : s.elems) EXPECT_EQ(e.lside, (std::array<int, 3>{0, 0, 0}));
  }
}

TEST(NbstSideTable, RebuildClearsTheEntriesOfLostNeighbours) {
  NbstModel md(kStrip);
  ELE13_SET& s = md.triangles({{1, 2, 4}, {2, 5, 4}, {2, 3, 5}, {3, 6, 5}});
  EXPECT_EQ(s.elems[1].lside, (std::array<int, 3>{0, 1, 3}));
  EXPECT_EQ(s.elems[1].lnods, (std::array<int, 6>{2, 5, 4, 0, 1, 3}));
  // Without the first element the second keeps no trace of it.
  s.elems.erase(s.elems.begin());
  s.patch_done = false;
  TOAR13(md.t().c_input, s);
  EXPECT_EQ(s.elems[0].lside, (std::array<int, 3>{0, 0, 2}));
  EXPECT_EQ(s.elems[0].lnods, (std::array<int, 6>{2, 5, 4, 0, 0, 3}));
}

TEST(NbstSearch, ElementUnderAPoint) {
  // Extra nodes 7 to 10: at the second corner of element 2 (node 5 itself lies there), in the
  // middle of element 3, far outside, and at (0.25, 0.5) inside element 1.
  std::vector<std::array<double, 3>> xyz = kStrip;
  for (const auto& p : std::vector<std::array<double, 3>>{{1, 1, 0.3}, {1.6, 0.3, 0.2}, {5, 5, 0}, {0.25, 0.5, 0}})
    xyz.push_back(p);
  struct Case {
    const char* what;
    int point, filter;
    bool found;
    int label;
    std::array<int, 3> nodes;
  };
  const Case cases[] = {
      {"second corner ends the walk", 7, 0, true, 2, {2, 5, 4}},
      {"inside, above the plane", 8, 0, true, 3, {2, 3, 5}},
      {"outside every element", 9, 0, false, 0, {0, 0, 0}},
      {"filter keeps the elements of node 3", 7, 3, true, 3, {2, 3, 5}},
      {"first corner is never the choice", 1, 0, false, 0, {0, 0, 0}},
      {"inside element 1", 10, 0, true, 1, {1, 2, 4}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    NbstModel md(xyz);
    md.triangles(kStripTris, "OTHER");
    md.triangles(kStripTris);
    int ref[6] = {0, 0, 0, 0, 0, 0};
    int node = k.filter;
    bool set_found = false, elem_found = false;
    SEARCH_ELE13(md.t().ele13, ref, "SHEET", node, set_found, elem_found, k.point, md.t().npo.COORIN.data(), false);
    EXPECT_TRUE(set_found);
    EXPECT_EQ(elem_found, k.found);
    if (!k.found) {
      EXPECT_EQ(node, k.filter);
      for (int v : ref) EXPECT_EQ(v, 0);
      continue;
    }
    EXPECT_EQ(node, k.label);
    EXPECT_EQ((std::array<int, 3>{ref[0], ref[1], ref[2]}), k.nodes);
    EXPECT_EQ(ref[3], -1);
    EXPECT_EQ(ref[4], 2);
    EXPECT_EQ(ref[5], k.label);
  }
}

TEST(NbstSearch, FormsOfTheReferenceAndTheLookupByLabel) {
  NbstModel md(kStrip);
  md.triangles(kStripTris);
  const ELE13_DB& db = md.t().ele13;
  bool set_found = true, elem_found = true;
  int ref[6] = {9, 9, 9, 9, 9, 9};
  int node = 0;
  // An unknown set: both flags false, nothing else changes.
  SEARCH_ELE13(db, ref, "NONE", node, set_found, elem_found, 1, md.t().npo.COORIN.data(), false);
  EXPECT_FALSE(set_found);
  EXPECT_FALSE(elem_found);
  EXPECT_EQ(node, 0);
  POINT_ELE13E(db, ref, false, 2, "NONE", set_found, elem_found);
  EXPECT_FALSE(set_found);
  for (int v : ref) EXPECT_EQ(v, 9);
  // The short form writes the three nodes only.
  POINT_ELE13E(db, ref, true, 2, "SHEET", set_found, elem_found);
  EXPECT_TRUE(set_found && elem_found);
  EXPECT_EQ((std::vector<int>(ref, ref + 6)), (std::vector<int>{2, 5, 4, 9, 9, 9}));
  POINT_ELE13E(db, ref, false, 7, "SHEET", set_found, elem_found);
  EXPECT_TRUE(set_found);
  EXPECT_FALSE(elem_found);
  // The full form, then completed with the nodes across the sides (0 on the boundary side).
  POINT_ELE13E(db, ref, false, 2, "SHEET", set_found, elem_found);
  EXPECT_EQ((std::vector<int>(ref, ref + 6)), (std::vector<int>{2, 5, 4, -1, 1, 2}));
  POINT_ELE13E(db, ref);
  EXPECT_EQ((std::vector<int>(ref, ref + 6)), (std::vector<int>{2, 5, 4, 0, 1, 3}));
}

}  // namespace
}  // namespace tarsk::test::nbst_input_test
