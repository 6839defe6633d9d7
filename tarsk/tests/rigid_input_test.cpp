// Rigid-body sets: input, renumbering, mesh, surface and restart records, deletion.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "rigid_fixture.hpp"
#include "run/surfaces.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::rigid_input_test {
namespace {

using test::RigidNode;
using test::RigidRun;

// Eight corners of the unit cube labelled 11..18 (hexahedron order), a node 19 beyond.
std::vector<RigidNode> cube_nodes() {
  // Internal node numbers are positions in this list, so label 11 is node 1 and label 19 is node
  // 9. The expected node lists below are in these numbers.
  return {{11, 0, 0, 0}, {12, 1, 0, 0}, {13, 1, 1, 0}, {14, 0, 1, 0}, {15, 0, 0, 1},
          {16, 1, 0, 1}, {17, 1, 1, 1}, {18, 0, 1, 1}, {19, 5, 5, 5}};
}

void add_node_set(Tarsk& t, const std::string& name, const std::vector<int>& labels) {
  NODE_SET ns;
  PUT_NSNAME(ns, name);
  for (int l : labels) ADD_AT_END(ns, l);
  ADD_NS_AT_END(t.nsets, std::move(ns));
}

TEST(RigidInput, NodeDefinedBodyFromSetsAndLabels) {
  RigidRun r(3, cube_nodes());
  add_node_set(r.t, "TOP", {15, 19, 16});
  // The master's own label is dropped wherever it comes; a repeated label is kept.
  ASSERT_EQ(r.read("NNODE 1 RBNODE 19 TMASS 4\nSET = TOP\n11 12 12 19\nENDELE\n", 0, "BODY", 1), "");
  EXPECT_EQ(r.nsets, 1);
  const ELE10_SET& s = r.set();
  EXPECT_EQ(s.SNAME, "BODY");
  EXPECT_EQ(s.NTYPE, 0);
  EXPECT_EQ(s.NELEM, 1);
  // The NNODE 1 on the card only selects a body given by its nodes; after reading, NNODE is the
  // number of slaves kept: two from TOP and three from the list.
  EXPECT_EQ(s.NNODE, 5);
  EXPECT_EQ(s.MASTER, 9);
  EXPECT_EQ(s.RBNODE, 19);
  EXPECT_DOUBLE_EQ(s.TMASS, 4.0);
  EXPECT_FALSE(s.SECMAS);
  EXPECT_TRUE(s.ISEC.empty());
  // TOP gives 15 and 16, nodes 5 and 6, then the list gives 11, 12, 12, nodes 1, 2, 2. Just the
  // first NNODE entries are compared, so the test does not depend on any room kept beyond them.
  EXPECT_EQ(std::vector<int>(s.LNODS.begin(), s.LNODS.begin() + 5), (std::vector<int>{5, 6, 1, 2, 2}));
  const std::string out = r.listing.str();
  EXPECT_NE(out.find("\n   Rigid bodies data\n\n"), std::string::npos) << out;
  EXPECT_NE(out.find("       15\n       16\n       11\n       12\n       12\n"), std::string::npos) << out;
  EXPECT_NE(out.find("No of nodes         (NNODE) =         5"), std::string::npos) << out;
}

TEST(RigidInput, KindOfBodyByNodeCount) {
  // Four nodes in 3-D are a face unless NTYPE or a SOLID section (section 1; 2 is SHELL2)
  // makes them a tetrahedron.
  struct Case {
    int ndime;
    std::string options, lines;
    int ntype;
  } cases[] = {
      {3, "NNODE 3 TMASS 1", "", 5},
      {3, "NNODE 8 TMASS 1", "", 2},
      {3, "NNODE 4 TMASS 1", "", 5},
      {3, "NNODE 4 TMASS 1", "1 1 11 12 13 15\n", 5},
      {3, "NNODE 4 RBNODE 19", "1 2 11 12 13 14\n", 5},
      {3, "NNODE 4 RBNODE 19", "1 1 11 12 14 15\n2 1 12 13 14 17\n", 2},
      {3, "NNODE 4 NTYPE 2 TMASS 1", "1 1 11 12 14 15\n", 2},
      {3, "NNODE 4 NTYPE 4 RBNODE 19", "1 2 11 12 13 14\n", 4},
      {2, "NNODE 2 TMASS 1", "", 5},
      {2, "NNODE 4 TMASS 1", "", 2},
      {2, "TMASS 1", "", 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.options + " / " + k.lines);
    RigidRun r(k.ndime, cube_nodes());
    // Each element card ends with a line feed, so their number is NELEM; a case without cards asks
    // for 0 elements and tests the defaults from the option line alone.
    const int nelem = static_cast<int>(std::count(k.lines.begin(), k.lines.end(), '\n'));
    ASSERT_EQ(r.read(k.options + "\n" + k.lines + "ENDELE\n", nelem), "");
    EXPECT_EQ(r.set().NTYPE, k.ntype);
    EXPECT_EQ(r.set().NELEM, nelem);
  }
  // A SOLID section under faces of an explicit NTYPE, or a shell section under tetrahedra,
  // is still refused.
  RigidRun r(3, cube_nodes());
  // Here NTYPE 5 is given, so SOLID section 1 does not turn the element into a tetrahedron and
  // clashes with the faces instead.
  EXPECT_EQ(r.read("NNODE 4 NTYPE 5 RBNODE 19\n1 1 11 12 13 14\nENDELE\n", 1), "RIGID: Invalid sec. type for RIGID");
  RigidRun q(3, cube_nodes());
  // Section 1 of the first element makes the set tetrahedra, so SHELL2 section 2 of the second one
  // is the wrong kind.
  EXPECT_EQ(q.read("NNODE 4 RBNODE 19\n1 1 11 12 14 15\n2 2 12 13 14 17\nENDELE\n", 2),
            "RIGID: Invalid sec. type for RIGID");
}

TEST(RigidInput, ElementLinesSectionsAndCollapsedNodes) {
  RigidRun r(3, cube_nodes());
  // Labels 7 and 8 are elements 1 and 2; a 0 repeats the node before it.
  ASSERT_EQ(r.read("NNODE 4 NTYPE 4 RBNODE 19\n7 2 11 12 13 14\n8 2 15 16 17 0\nEND_ELEMENTS\n", 2), "");
  const ELE10_SET& s = r.set();
  EXPECT_EQ(s.NTYPE, 4);
  EXPECT_EQ(s.NELEM, 2);
  EXPECT_TRUE(s.SECMAS);
  EXPECT_EQ(s.ISEC, (std::vector<int>{2, 2}));
  // Nodes lie element after element, NNODE each: 15 16 17 0 becomes 5, 6, 7, 7, a quadrilateral
  // folded into a triangle.
  EXPECT_EQ(s.LNODS, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 7}));
  EXPECT_EQ(s.MASTER, 9);
  const std::string out = r.listing.str();
  // Both labels are out of order, but the warning is to come once per set; the second search
  // starts inside the first hit, past the beginning of its own word WARNING.
  const std::size_t w = out.find(" WARNING: elements not read in order,\n original element labels modified\n");
  EXPECT_NE(w, std::string::npos) << out;
  EXPECT_EQ(out.find("WARNING", w + 5), std::string::npos);

  // With TMASS no sections are read or kept.
  RigidRun m(3, cube_nodes());
  // Section 99 does not exist; the read passes only because the section number is skipped when
  // TMASS is given.
  ASSERT_EQ(m.read("NNODE 4 NTYPE 4 RBNODE 19 TMASS 3\n1 99 11 12 13 14\nENDELE\n", 1), "");
  EXPECT_FALSE(m.set().SECMAS);
  EXPECT_TRUE(m.set().ISEC.empty());
}

TEST(RigidInput, RefusedInput) {
  struct Case {
    const char* what;
    int ndime;
    std::string data;
    int nelem;
    std::string message;
  } cases[] = {
      {"one node as a solid", 3, "NNODE 1 NTYPE 2\nENDELE\n", 0, "INPD10: Invalid NNODE for R_Bodies"},
      {"kind out of range", 3, "NNODE 8 NTYPE 7\nENDELE\n", 0, "INPD10: Invalid NNODE for R_Bodies"},
      {"five-node solid", 3, "NNODE 5 NTYPE 2\nENDELE\n", 0, "INPD10: Invalid NNODE for R_Bodies"},
      {"unknown node set", 3, "NNODE 1 RBNODE 19\nSET = NONE\nENDELE\n", 0, "Intime: Set not found"},
      {"unknown section", 3, "NNODE 8 RBNODE 19\n1 9 11 12 13 14 15 16 17 18\nENDELE\n", 1,
       "RIGID : Invalid Section Number used"},
      {"truss section", 3, "NNODE 8 RBNODE 19\n1 4 11 12 13 14 15 16 17 18\nENDELE\n", 1,
       "RIGID: Invalid sec. type for RIGID"},
      {"SHELL3 for faces", 3, "NNODE 4 NTYPE 5 RBNODE 19\n1 3 11 12 13 14\nENDELE\n", 1,
       "RIGID: Invalid sec. type for RIGID"},
      {"2-D faces with sections", 2, "NNODE 2 NTYPE 4 RBNODE 19\n1 2 11 12\nENDELE\n", 1,
       "RIGID: Invalid sec. type for RIGID"},
      {"no ENDELE", 3, "NNODE 4 NTYPE 4 TMASS 1\n1 1 11 12 13 14\n2 1 11 12 13 14\n", 1,
       "ELMD10: END_ELEMENT expected after the NELEM = 1 element cards"},
      {"NELEM above the cards", 3, "NNODE 4 NTYPE 4 TMASS 1\n1 1 11 12 13 14\n$ a comment\n\n END_ELEMENTS\n", 3,
       "ELMD10: END_ELEMENTS AFTER 1 ELEMENT CARDS, BUT NELEM = 3 ON THE ELM_TYPE LINE"},
      {"node list running into the next set block", 3, "NNODE 1 RBNODE 19\n11 12\nELM_TYPE: TRUSS\n", 0,
       "REARB0: END_ELEMENTS MISSING AFTER 1 ELEMENT CARDS OF THE SET"},
      {"unknown node label", 3, "NNODE 4 NTYPE 4 TMASS 1\n1 1 11 12 13 44\nENDELE\n", 1,
       "ELMD10: node label not found: 44"},
      {"unknown slave label", 3, "NNODE 1 RBNODE 19\n11 44\nENDELE\n", 0, "REARB0: node label not found: 44"},
      {"unknown master label", 3, "NNODE 1 RBNODE 44\n11 12\nENDELE\n", 0, "REARB0: node label not found: 44"},
      {"master among the nodes", 3, "NNODE 4 NTYPE 4 RBNODE 14 TMASS 1\n1 1 11 12 13 14\nENDELE\n", 1,
       "ELMD10: master node 14 is a node of the body"},
      {"first node missing", 3, "NNODE 4 NTYPE 4 TMASS 1\n1 1 0 12 13 14\nENDELE\n", 1,
       "ELMD10: first node of element 1 is missing"},
      {"negative mass", 3, "NNODE 1 RBNODE 19 TMASS -1\n11\nENDELE\n", 0, "INPD10: TMASS must not be negative"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    RigidRun r(k.ndime, cube_nodes());
    EXPECT_EQ(r.read(k.data, k.nelem), k.message);
  }
  RigidRun r(3, cube_nodes());
  int nelem = 0, nsets = 0;
  EXPECT_EQ(test::stop_message([&] { INPD10(r.t, "IMPORT", 3, nelem, 0, "S", nsets); }),
            "INPD10: NON-EXISTENT TASK .");
}

TEST(RigidInput, RenumberingDropsElementsAndMaster) {
  // Labels by old internal number. UPDL10 gets from an old number to its label here and from the
  // label to the new number through the function given to it.
  const std::vector<int> oldlab = {11, 12, 13, 14, 15, 16, 17, 18, 19};
  // The new numbering holds the labels of NOW, in order.
  auto numbering = [](std::vector<int> now) {
    // The list is captured by value because the function outlives the parameter it comes from. A
    // label that is gone gives 0, the mark by which UPDL10 finds deleted nodes.
    return [now](int label) {
      for (std::size_t i = 0; i < now.size(); ++i)
        if (now[i] == label) return static_cast<int>(i) + 1;
      return 0;
    };
  };
  RigidRun r(3, cube_nodes());
  // Sections 2 and 6 are both shells, so one set may hold them, and their different numbers show
  // whether ISEC moves with its element.
  ASSERT_EQ(r.read("NNODE 4 NTYPE 4 RBNODE 19\n1 2 11 12 14 15\n2 6 12 13 17 16\n3 6 15 16 17 18\nENDELE\n", 3), "");
  ELE10_SET& s = r.set();
  ASSERT_EQ(s.ISEC, (std::vector<int>{2, 6, 6}));
  // Node 13 of element 2 is gone: the former elements 1 and 3 remain with their sections.
  UPDL10(s, oldlab, numbering({11, 12, 14, 15, 16, 17, 18, 19}));
  ASSERT_EQ(s.NELEM, 2);
  EXPECT_EQ(s.ISEC[0], 2);
  EXPECT_EQ(s.ISEC[1], 6);
  // 11 12 14 15 become 1 to 4 and 15 16 17 18 become 4 to 7, since every label after 13 moves down
  // by one; the former element 3 closes the gap left by element 2.
  EXPECT_EQ(std::vector<int>(s.LNODS.begin(), s.LNODS.begin() + 8), (std::vector<int>{1, 2, 3, 4, 4, 5, 6, 7}));
  // The master 19 moves from 9 to 8, while RBNODE is a label and stays.
  EXPECT_EQ(s.MASTER, 8);
  EXPECT_EQ(s.RBNODE, 19);

  // Deleting the master clears it and its label.
  RigidRun m(3, cube_nodes());
  ASSERT_EQ(m.read("NNODE 1 RBNODE 19\n11 13 14\nENDELE\n"), "");
  UPDL10(m.set(), oldlab, numbering({11, 12, 14, 15, 16, 17, 18}));
  // Label 19 is missing from the new list, so its lookup gives 0 and MASTER no longer points to a
  // node.
  EXPECT_EQ(m.set().MASTER, 0);
  EXPECT_EQ(m.set().RBNODE, 0);
  // The slaves that still exist stay, in order.
  EXPECT_EQ(m.set().NNODE, 2);
  // 11 is still node 1, 13 has gone and 14 is now node 3.
  EXPECT_EQ(std::vector<int>(m.set().LNODS.begin(), m.set().LNODS.begin() + 2), (std::vector<int>{1, 3}));
}

// Ints of the next record, which must hold exactly N of them.
std::vector<int> ints(veldran::RecordReader& rd, std::size_t n) {
  // EXPECT and not ASSERT, since ASSERT returns without a value and this function has to return
  // one.
  EXPECT_TRUE(rd.next_record());
  // Four bytes per integer: a record with more or fewer values fails here, even if its first N
  // agree.
  EXPECT_EQ(rd.record_size(), 4 * n);
  std::vector<int> v(n);
  rd.get_ints(v);
  return v;
}

TEST(RigidRecords, MeshBlocks) {
  RigidRun r(3, cube_nodes());
  ASSERT_EQ(r.read("NNODE 1 RBNODE 19\n11 12 13 14 15\nENDELE\n", 0, "PTS"), "");
  ASSERT_EQ(r.read("NNODE 8 NTYPE 2 RBNODE 19\n1 1 11 12 13 14 15 16 17 18\n2 5 15 16 17 18 11 12 13 14\nENDELE\n",
                   2, "HEX"),
            "");
  ASSERT_EQ(r.read("NNODE 8 NTYPE 2 RBNODE 19 TMASS 3\n1 1 11 12 13 14 15 16 17 18\nENDELE\n", 1, "HEXT"), "");
  ASSERT_EQ(r.read("NNODE 1\nENDELE\n", 0, "EMPTY"), "");
  std::ostringstream os;
  veldran::RecordWriter w(os, "f17");
  for (const ELE10_SET& s : r.t.ele10.sets) MASE10(r.t.c_input, s, w);
  w.flush();
  std::istringstream is(os.str());
  veldran::RecordReader rd(is, "f17");
  ASSERT_TRUE(rd.next_record());
  EXPECT_EQ(rd.get_int(), 10);
  // The second integer is 1 for a body given by nodes and 2 for one with elements.
  EXPECT_EQ(rd.get_int(), 1);
  EXPECT_EQ(rd.get_text(30), std::string("PTS") + std::string(27, ' '));
  // NNODE, NTYPE and the master's internal number.
  EXPECT_EQ(ints(rd, 3), (std::vector<int>{5, 0, 9}));
  EXPECT_EQ(ints(rd, 6), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  ASSERT_TRUE(rd.next_record());
  EXPECT_EQ(rd.get_int(), 10);
  EXPECT_EQ(rd.get_int(), 2);
  EXPECT_EQ(ints(rd, 3), (std::vector<int>{8, 2, 9}));
  // One section position and then 2 x 8 nodes make 17. The second element begins at index 9 with
  // label 15, node 5, and ends at index 16 with label 14, node 4.
  const std::vector<int> hex = ints(rd, 17);
  EXPECT_EQ(hex[0], 1);
  EXPECT_EQ(hex[1], 1);
  EXPECT_EQ(hex[9], 5);
  EXPECT_EQ(hex[16], 4);
  // This skips the heading of HEXT, whose single element then takes 1 + 8 = 9 integers.
  ASSERT_TRUE(rd.next_record());
  EXPECT_EQ(ints(rd, 3), (std::vector<int>{8, 2, 9}));
  EXPECT_EQ(ints(rd, 9)[0], 0);  // no section position without sections
  EXPECT_FALSE(rd.next_record());  // an empty body writes no block
}

TEST(RigidRecords, SurfaceSegments) {
  RigidRun r(3, cube_nodes());
  ASSERT_EQ(r.read("NNODE 1 RBNODE 19\n11 12 13 14 15\nENDELE\n"), "");
  SURFACE_REC surf;
  surf.segs.resize(3);  // old segments are replaced
  ASSERT_TRUE(SURF10(r.set(), 3, surf));
  EXPECT_EQ(surf.NSEG, 5);
  ASSERT_EQ(surf.segs.size(), 5u);
  // A body given by nodes yields one segment per slave with a single node; unused places are 0.
  EXPECT_EQ(surf.segs[4].n, (std::array<int, 5>{5, 0, 0, 0, 0}));

  RigidRun q(2, {{1, 0, 0, 0}, {2, 1, 0, 0}, {3, 2, 0, 0}, {4, 3, 0, 0}, {5, 4, 0, 0}, {6, 5, 0, 0}, {7, 6, 0, 0}});
  ASSERT_EQ(q.read("NNODE 3 NTYPE 5 TMASS 1\n1 1 1 2 3\n2 1 3 4 5\n3 1 5 6 7\nENDELE\n", 3), "");
  ASSERT_TRUE(SURF10(q.set(), 2, surf));
  EXPECT_EQ(surf.NSEG, 6);
  ASSERT_EQ(surf.segs.size(), 6u);
  EXPECT_EQ(surf.segs[3].n, (std::array<int, 5>{4, 5, 0, 0, 0}));

  RigidRun h(3, cube_nodes());
  ASSERT_EQ(h.read("NNODE 8 TMASS 1\n1 1 11 12 13 14 15 16 17 18\nENDELE\n", 1), "");
  ASSERT_TRUE(SURF10(h.set(), 3, surf));
  EXPECT_EQ(surf.NSEG, 6);  // the six faces of one hexahedron

  RigidRun f(3, cube_nodes());
  ASSERT_EQ(f.read("NNODE 4 NTYPE 4 TMASS 1\n1 1 11 12 13 14\nENDELE\n", 1), "");
  ASSERT_TRUE(SURF10(f.set(), 3, surf));
  EXPECT_EQ(surf.NSEG, 1);
  EXPECT_EQ(surf.segs[0].n, (std::array<int, 5>{1, 2, 3, 4, 0}));
}

TEST(RigidRecords, RestartRoundTrip) {
  RigidRun r(3, cube_nodes());
  ASSERT_EQ(r.read("NNODE 1 RBNODE 19 TMASS 2.5\n11 12 13\nENDELE\n", 0, "PTS"), "");
  ASSERT_EQ(r.read("NNODE 8 RBNODE 19\n1 1 11 12 13 14 15 16 17 18\n2 5 15 16 17 18 11 12 13 14\nENDELE\n", 2,
                   "HEX"),
            "");
  ASSERT_EQ(r.nsets, 2);
  std::ostringstream os;
  veldran::RecordWriter w(os, "dump");
  for (const ELE10_SET& s : r.t.ele10.sets) DUMP10(r.t.c_input, s, w);
  w.flush();

  // The records as laid out: the hexahedra end with two records of 9 integers.
  {
    std::istringstream is(os.str());
    veldran::RecordReader rd(is, "dump");
    // Five records for PTS (three of heading, one of set data, one of nodes) and four of HEX come
    // before its elements.
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(rd.next_record());
    // Eight nodes, then the section number of the element, 1 here and 5 below.
    EXPECT_EQ(ints(rd, 9), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 1}));
    EXPECT_EQ(ints(rd, 9), (std::vector<int>{5, 6, 7, 8, 1, 2, 3, 4, 5}));
  }

  RigidRun back(3, cube_nodes());
  std::istringstream is(os.str());
  veldran::RecordReader rd(is, "dump");
  for (int k = 0; k < 2; ++k) {
    // The caller reads the three heading records, type mark, name and element count; INPD10 goes
    // on from there with the same reader.
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_text(6), "ELSET ");
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_text(6), "RIGID ");
    const std::string name = rd.get_text(30);
    ASSERT_TRUE(rd.next_record());
    int nelem = rd.get_int();
    int nsets = 0;
    ASSERT_EQ(test::stop_message([&] { INPD10(back.t, "RESTAR", 3, nelem, 0, name, nsets, &rd); }), "");
    // A restart does not count the set; a text read does, as the nsets of 2 above shows.
    EXPECT_EQ(nsets, 0);
  }
  ASSERT_EQ(back.t.ele10.sets.size(), 2u);
  for (int k = 0; k < 2; ++k) {
    const ELE10_SET& a = r.set(k);
    const ELE10_SET& b = back.set(k);
    EXPECT_EQ(a.SNAME, b.SNAME);
    EXPECT_EQ(a.NELEM, b.NELEM);
    EXPECT_EQ(a.NNODE, b.NNODE);
    EXPECT_EQ(a.RBNODE, b.RBNODE);
    EXPECT_EQ(a.MASTER, b.MASTER);
    EXPECT_EQ(a.NTYPE, b.NTYPE);
    EXPECT_EQ(a.TMASS, b.TMASS);
    EXPECT_EQ(a.SECMAS, b.SECMAS);
    EXPECT_EQ(a.LNODS, b.LNODS);
    EXPECT_EQ(a.ISEC, b.ISEC);
  }

  // A set whose nodes the reading model does not have is refused with its place named.
  RigidRun small(3, {{11, 0, 0, 0}, {12, 1, 0, 0}, {19, 5, 5, 5}});
  std::istringstream ss(os.str());
  veldran::RecordReader sr(ss, "dump");
  // Five records of PTS and the three heading records of HEX are passed over, so INPD10 begins at
  // record 9.
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(sr.next_record());
  int nelem = 2, nsets = 0;
  // The master is node 9 in the dump and this model has three nodes, so the set stops here before
  // its element records 10 and 11.
  EXPECT_EQ(test::stop_message([&] { INPD10(small.t, "RESTAR", 3, nelem, 0, "HEX", nsets, &sr); }),
            "REST10: master node out of range in record 9 of dump");
}

TEST(RigidDispatch, DeleteOnlyTheNamedSet) {
  RigidRun r(3, cube_nodes());
  ASSERT_EQ(r.read("NNODE 1 RBNODE 19\n11\nENDELE\n", 0, "A"), "");
  ASSERT_EQ(r.read("NNODE 1 RBNODE 19\n12\nENDELE\n", 0, "B"), "");
  r.t.esets.NSET_TYPE[9] = 2;
  bool found = false;
  Elem10Args a;
  // Both members are pointers, so ELEM10 reports through found and lowers the counter in place;
  // found has to outlive the calls.
  a.found = &found;
  a.counts = &r.t.esets.NSET_TYPE;
  ELEM10(r.t, "DELETE", "OTHER", a);
  EXPECT_FALSE(found);
  EXPECT_EQ(r.t.ele10.sets.size(), 2u);
  ELEM10(r.t, "DELETE", "A", a);
  EXPECT_TRUE(found);
  EXPECT_EQ(r.t.esets.NSET_TYPE[9], 1);
  ASSERT_EQ(r.t.ele10.sets.size(), 1u);
  EXPECT_EQ(r.set().SNAME, "B");
  // With the flag already set nothing more is deleted.
  ELEM10(r.t, "DELETE", "B", a);
  EXPECT_EQ(r.t.ele10.sets.size(), 1u);
}

}  // namespace
}  // namespace tarsk::rigid_input_test
