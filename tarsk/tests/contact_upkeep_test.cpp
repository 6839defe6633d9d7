// Contact surface mass and the contact restart section.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "contact/contact_step.hpp"
#include "contact/contact_upkeep.hpp"
#include "contact_fixture.hpp"
#include "run/dispatch.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::contact_upkeep_test {
namespace {

using test::ContactRun;
using test::grid_nodes;

TEST(ContactSurfaceMass, ThirdOfTheAreaTimesDensityPerNode) {
  ContactRun r({{1, 0, 0, 0}, {2, 1, 0, 0}, {3, 0, 1, 0}, {4, 1, 1, 0}, {5, 2, 2, 0}});
  ASSERT_EQ(r.read("PAIR_INFO\nIPAIR=P SLAVE=S MASTER=M NPENAL=1 TPENAL=1 STATIC=0 INDCON=0\nEND_PAIR_INFO\n"
                   "ISURF=M\nDENSIT=6\nELEMENTS\n1 2 3\n2 4 3\nEND_ELEMENTS\nEND_SURFACE\n"
                   "ISURF=S\nNCNOD=0\nELEMENTS\n4 5 3\nEND_ELEMENTS\nEND_SURFACE\nEND\n"),
            "");
  r.t.npo.MASNOD.allocate(3, 5);
  r.t.npo.MASNOD.fill(0.5);
  ASSERT_EQ(test::stop_message([&] { CONTA4(r.t, "LUMASS", 0); }), "");
  const std::vector<double> want = {1.5, 2.5, 2.5, 1.5, 0.5};  // node 2 and 3 carry two segments
  for (int n = 1; n <= 5; ++n)
    for (int i = 1; i <= 3; ++i) EXPECT_DOUBLE_EQ(r.t.npo.MASNOD(i, n), want[static_cast<std::size_t>(n - 1)]) << n;
}

// Pairs and surfaces of every kind: pressure and wrinkles, self-contact, a curved slave and
// a reversed master face, with step state filled in.
const std::string kAllKinds =
    "CONTROL WEARIN DTIME=2e-6\n"
    "PAIR_INFO\n"
    "IPAIR=PW SLAVE=SHEET MASTER=DIE REVERSE NPENAL=1 TPENAL=1 STATIC=0.1 INDCON=0 \\\n"
    "PRESS WRINKL\n"
    "IPAIR=PS SLAVE=FOLD MASTER=FOLD NPENAL=2 TPENAL=1 STATIC=0 INDCON=0\n"
    "IPAIR=PC SLAVE=SHEET MASTER=FOLD NPENAL=3 TPENAL=1 STATIC=0 INDCON=1 START=0.5\n"
    "END_PAIR_INFO\n"
    "ISURF=SHEET\nNCNOD=0 NSEGM=1 CURVED\nELEMENTS\n1 2 5 4\nEND_ELEMENTS\nEND_SURFACE\n"
    "ISURF=DIE\nDENSIT=0\nELEMENTS\n2 3 6 5\nEND_ELEMENTS\nEND_SURFACE\n"
    "ISURF=FOLD\nDENSIT=0\nELEMENTS\n4 5 8 7\n5 6 9 8\nEND_ELEMENTS\nEND_SURFACE\n"
    "END\n";

std::string dump(Tarsk& t) {
  std::ostringstream out;
  veldran::RecordWriter w(out, "dump");
  CDUMP4(t, w);
  w.flush();
  return out.str();
}

// Record count of a dump.
int records(const std::string& bytes) {
  std::istringstream in(bytes);
  veldran::RecordReader r(in, "dump");
  int n = 0;
  while (r.next_record()) ++n;
  return n;
}

TEST(ContactRestart, SectionRoundTripIsByteIdentical) {
  ContactRun a(grid_nodes(3, 3));
  ASSERT_EQ(a.read(kAllKinds), "");
  CONT4_DB& db = a.t.cont4;
  ASSERT_TRUE(db.pairs[0].PRESS && db.pairs[0].WRINKL);
  db.SRCHD = 0.25;
  db.WEAR(4) = 1.5;
  db.pairs[0].ISTATE(3, 2) = 17;
  db.pairs[0].RSTATE(1, 4) = -0.125;
  db.pairs[0].PRESN(1) = 3.0;
  db.pairs[0].WRINK(2) = 0.01;
  db.pairs[1].INITED = true;
  db.surfs[2].SNORM(3, 1) = 1.0;
  db.surfs[1].CENTM(2, 2) = 0.75;
  // Sums of impulses since the last history time, and that time.
  db.PFORCE.allocate(3, 3);
  db.PFORCE(3, 2) = -4.5;
  db.ACCTIM = 0.375;
  // The step counter that schedules the global searches.
  db.NCSTEP = 1234;
  const std::string first = dump(a.t);
  // Head, wear, pair forces; pairs of 5, 3, 3 records; surfaces: SHEET (head, nodes,
  // segments, normals, positions), DIE (head, segments, neighbours, centroids, reversed
  // pair), FOLD (head, nodes, segments, neighbours, centroids, normals, positions, segment
  // normals, the head of its self-contact lists, not built yet).
  EXPECT_EQ(records(first), 3 + 11 + 5 + 6 + 9);

  ContactRun b(grid_nodes(3, 3));
  std::istringstream in(first);
  veldran::RecordReader r(in, "dump");
  ASSERT_EQ(test::stop_message([&] { CREST4(b.t, r); }), "");
  EXPECT_EQ(dump(b.t), first);
  EXPECT_EQ(b.t.cont4.pairs[0].ISTATE(3, 2), 17);
  EXPECT_EQ(b.t.cont4.pairs[0].WRINK(2), 0.01);
  EXPECT_TRUE(b.t.cont4.pairs[1].INITED);
  EXPECT_EQ(b.t.cont4.PFORCE.extent(2), 3);
  EXPECT_EQ(b.t.cont4.PFORCE(3, 2), -4.5);
  EXPECT_EQ(b.t.cont4.ACCTIM, 0.375);
  EXPECT_EQ(b.t.cont4.DTIME, 2e-6);
  EXPECT_EQ(b.t.cont4.NCSTEP, 1234);

  // A dump of an earlier build, whose head record ends before the step counter, is still
  // read: its searches are counted from 0 again.
  {
    ASSERT_EQ(first.substr(0, 4), std::string("\x28\0\0\0", 4));
    const std::string word(std::string("\x24\0\0\0", 4));
    const std::string old = word + first.substr(4, 36) + word + first.substr(4 + 40 + 4);
    ContactRun e(grid_nodes(3, 3));
    std::istringstream in5(old);
    veldran::RecordReader r5(in5, "dump");
    ASSERT_EQ(test::stop_message([&] { CREST4(e.t, r5); }), "");
    EXPECT_EQ(e.t.cont4.NCSTEP, 0);
    EXPECT_EQ(e.t.cont4.ACCTIM, 0.375);
    EXPECT_EQ(e.t.cont4.pairs[0].ISTATE(3, 2), 17);
    e.t.cont4.NCSTEP = 1234;
    EXPECT_EQ(dump(e.t), first);
  }

  // A model of another node count cannot take the wear or the node positions.
  ContactRun c(grid_nodes(4, 3));
  std::istringstream in2(first);
  veldran::RecordReader r2(in2, "dump");
  EXPECT_EQ(test::stop_message([&] { CREST4(c.t, r2); }), "CREST4: contact array of the wrong length in record 2 of dump");
  db.WEARIN = false;
  std::istringstream in3(dump(a.t));
  veldran::RecordReader r3(in3, "dump");
  EXPECT_EQ(test::stop_message([&] { CREST4(c.t, r3); }),
            "CREST4: NODE POSITIONS OF CONTACT SURFACE SHEET HOLD 9 NODES, THE MODEL HAS 12");
  // A damaged summing time is refused.
  db.ACCTIM = -1.0;
  std::istringstream in4(dump(a.t));
  veldran::RecordReader r4(in4, "dump");
  EXPECT_EQ(test::stop_message([&] { CREST4(b.t, r4); }), "CREST4: BAD ACCUMULATED CONTACT TIME");
}

// The self-contact lists of FOLD as a build leaves them: every node with the segments near
// it and the side it was taken on, every edge with its near edges and their sides.
void fill_self_lists(SURF4& s) {
  Cont4SelfList& l = s.self;
  cont4_self_edges(s);
  const int nn = s.NCNOD, ne = static_cast<int>(l.edge_a.size());
  l.built = true;
  l.margin = 0.15;
  l.xref.assign(3 * static_cast<std::size_t>(nn), 0.5);
  l.first.assign(1, 0);
  l.seg.clear();
  l.side.clear();
  for (int j = 1; j <= nn; ++j) {
    for (int e = 1; e <= s.NSEGM; e += j) {
      l.seg.push_back(e);
      l.side.push_back(static_cast<signed char>(e % 3 - 1));
    }
    l.first.push_back(static_cast<int>(l.seg.size()));
  }
  l.edge_first.assign(1, 0);
  l.edge_pair.clear();
  l.edge_side.clear();
  for (int i = 0; i < ne; ++i) {
    if (i + 2 < ne) {
      l.edge_pair.push_back(i + 2);
      l.edge_side.push_back(static_cast<signed char>(i % 2 == 0 ? 1 : -1));
    }
    l.edge_first.push_back(static_cast<int>(l.edge_pair.size()));
  }
}

TEST(ContactRestart, SelfContactListsTravelWithTheirSides) {
  ContactRun a(grid_nodes(3, 3));
  ASSERT_EQ(a.read(kAllKinds), "");
  SURF4& fold = a.t.cont4.surfs[2];
  ASSERT_TRUE(fold.SELFC);
  fill_self_lists(fold);
  const std::string first = dump(a.t);

  ContactRun b(grid_nodes(3, 3));
  std::istringstream in(first);
  veldran::RecordReader r(in, "dump");
  ASSERT_EQ(test::stop_message([&] { CREST4(b.t, r); }), "");
  EXPECT_EQ(dump(b.t), first);
  const Cont4SelfList& l = b.t.cont4.surfs[2].self;
  EXPECT_TRUE(l.built);
  EXPECT_EQ(l.margin, 0.15);
  EXPECT_EQ(l.xref, fold.self.xref);
  EXPECT_EQ(l.seg, fold.self.seg);
  EXPECT_EQ(l.side, fold.self.side);
  EXPECT_EQ(l.edge_pair, fold.self.edge_pair);
  EXPECT_EQ(l.edge_side, fold.self.edge_side);
  EXPECT_EQ(l.edge_a, fold.self.edge_a);

  // Damaged lists are refused, naming the surface and what is wrong.
  const int ne = static_cast<int>(fold.self.edge_a.size());
  const struct {
    const char* what;
    void (*damage)(Cont4SelfList&, int);
    std::string message;
  } cases[] = {
      {"a side of a node", [](Cont4SelfList& s, int) { s.side[1] = 2; }, "side"},
      {"a segment beyond the surface's", [](Cont4SelfList& s, int) { s.seg[0] = 5; }, "segment 5"},
      {"an edge beyond the surface's", [](Cont4SelfList& s, int n) { s.edge_pair[0] = n; }, "edge " + std::to_string(ne)},
      {"node heads that descend", [](Cont4SelfList& s, int) { std::swap(s.first[1], s.first[2]); }, "node list heads"},
      {"a side of an edge", [](Cont4SelfList& s, int) { s.edge_side[0] = -3; }, "side"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    fill_self_lists(fold);
    k.damage(fold.self, ne);
    ContactRun c(grid_nodes(3, 3));
    std::istringstream bad(dump(a.t));
    veldran::RecordReader rb(bad, "dump");
    EXPECT_EQ(test::stop_message([&] { CREST4(c.t, rb); }),
              "CREST4: SELF-CONTACT LISTS OF SURFACE FOLD ARE DAMAGED: " + k.message);
  }
}

// A change of mesh that deletes labels 9 and 12: the segment-card die loses its two segments
// on node 9, the sheet keeps nodes 10 and 11 under their new numbers, the slave of node 12
// alone is switched off, and the friction work follows its nodes.
TEST(ContactRebuild, DeletedNodesDropSegmentsAndResizeSlaves) {
  std::vector<test::ContactNode> nodes = grid_nodes(3, 3);
  for (const test::ContactNode& n : std::vector<test::ContactNode>{{10, 0.3, 0.2, 0.5}, {11, 1.3, 0.2, 0.5}, {12, 1.5, 1.5, 0.5}})
    nodes.push_back(n);
  ContactRun r(nodes);
  ASSERT_EQ(r.read("CONTROL WEARIN\nPAIR_INFO\n"
                   "IPAIR=P1 SLAVE=SHEET MASTER=DIE NPENAL=1 TPENAL=1 STATIC=0 INDCON=0 \\\nPRESS WRINKL\n"
                   "IPAIR=P2 SLAVE=GONE MASTER=DIE NPENAL=1 TPENAL=1 STATIC=0 INDCON=0 PRESS\n"
                   "END_PAIR_INFO\n"
                   "ISURF=SHEET\nDENSIT=0\nNODE_DESCRIPTION\n10 11\nEND_NODE_DESCRIPTION\nEND_SURFACE\n"
                   "ISURF=GONE\nDENSIT=0\nNODE_DESCRIPTION\n12\nEND_NODE_DESCRIPTION\nEND_SURFACE\n"
                   "ISURF=DIE\nDENSIT=0\nELEMENTS\n1 2 5 4\n2 3 6 5\n4 5 8 7\n5 6 9 8\nEND_ELEMENTS\nEND_SURFACE\n"
                   "END\n"),
            "");
  CONT4_DB& db = r.t.cont4;
  db.WEAR(10) = 5.0;
  db.WEAR(9) = 7.0;
  db.pairs[0].INITED = true;
  db.pairs[0].ISTATE(1, 1) = 3;
  // The new numbering: labels 1..8, 10, 11.
  NPO_DB& npo = r.t.npo;
  npo.OLDLAB = npo.LABEL;
  const std::vector<int> kept = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11};
  npo.LABEL.allocate(10);
  for (int n = 1; n <= 10; ++n) npo.LABEL(n) = kept[static_cast<std::size_t>(n - 1)];
  FArray<double> x = npo.COORCU;
  npo.COORCU.allocate(3, 10);
  for (int n = 1; n <= 10; ++n)
    for (int i = 1; i <= 3; ++i) npo.COORCU(i, n) = x(i, n <= 8 ? n : n + 1);
  r.t.ctrl.NPOIN = 10;
  npo.chnode_warning = false;
  ASSERT_EQ(test::stop_message([&] { CONTA4(r.t, "UPDLON", 0); }), "");

  const SURF4& die = r.surf(2);
  ASSERT_EQ(die.NSEGM, 6);
  EXPECT_EQ(r.labels(die.LNODS, 4), (std::vector<int>{2, 6, 5}));
  EXPECT_EQ(die.NEIGH.extent(2), 6);
  EXPECT_EQ(die.NEIGH(1, 4), 0);  // its neighbour across 6-5 is gone
  EXPECT_EQ(die.NEIGH(1, 1), 4);
  EXPECT_EQ(die.CENTM.extent(2), 6);
  EXPECT_TRUE(die.RECENT);
  const SURF4& sheet = r.surf(0);
  EXPECT_EQ(r.node_labels(sheet), (std::vector<int>{10, 11}));
  const PAIR4& p1 = r.pair(0);
  EXPECT_EQ(p1.NSNODE, 2);
  EXPECT_EQ(p1.ISTATE.extent(2), 2);
  EXPECT_EQ(p1.ISTATE(1, 1), 0);
  EXPECT_FALSE(p1.INITED);
  EXPECT_EQ(p1.PRESN.extent(1), 2);
  EXPECT_EQ(p1.WRINK(2), 1e9);
  const PAIR4& p2 = r.pair(1);
  EXPECT_EQ(r.surf(1).NCNOD, 0);
  EXPECT_EQ(p2.NSNODE, 0);
  EXPECT_EQ(p2.END, 0.0);
  ASSERT_EQ(db.WEAR.extent(1), 10);
  EXPECT_EQ(db.WEAR(9), 5.0);  // label 10
  EXPECT_EQ(db.WEAR(8), 0.0);  // label 8; the work of label 9 is dropped

  // The rebuilt data travel through the restart section and the step runs on them.
  const std::string bytes = dump(r.t);
  ContactRun back(grid_nodes(3, 3));
  back.t.ctrl.NPOIN = 10;
  std::istringstream in(bytes);
  veldran::RecordReader rr(in, "dump");
  ASSERT_EQ(test::stop_message([&] { CREST4(back.t, rr); }), "");
  EXPECT_EQ(dump(back.t), bytes);
  r.step_ready(1.0, 0.1);
  r.place(9, 0.3, 0.2, -0.01);
  CELMN4(r.t, 0.0, 0.1, 1.0);
  EXPECT_LT(r.force(9)[2], 0.0);
  EXPECT_EQ(p1.ISTATE(1, 1), 1);
}

// Surfaces from element sets after a renumbering that removes an unused node: the plate takes
// its faces again from the rigid set, the set of single nodes is renumbered node by node;
// both keep their labels under the new internal numbers.
TEST(ContactRebuild, SurfacesOfElementSetsFollowTheNewNumbers) {
  const std::vector<test::ContactNode> nodes = {{1, 9, 9, 9},   {11, 0, 0, 0}, {12, 1, 0, 0}, {13, 1, 1, 0},
                                                {14, 0, 1, 0}, {15, 0, 0, 1}, {19, 5, 5, 5}};
  ContactRun r(nodes);
  r.rigid_set("PLATE", "NNODE 4 NTYPE 4 TMASS 1\n1 1 11 12 13 14\nENDELE\n", 1);
  r.rigid_set("PINS", "NNODE 1 RBNODE 19\n15 12\nENDELE\n", 0);
  ASSERT_EQ(r.read("PAIR_INFO\nIPAIR=P SLAVE=PINS MASTER=PLATE NPENAL=1 TPENAL=1 STATIC=0 INDCON=0\nEND_PAIR_INFO\n"
                   "ISURF=PLATE\nDENSIT=0\nEND_SURFACE\nISURF=PINS\nNCNOD=0\nEND_SURFACE\nEND\n"),
            "");
  // The plate's segments come from the set: a spoiled old list (a node that goes) is not used.
  r.t.cont4.surfs[0].LNODS(1, 1) = 1;
  NPO_DB& npo = r.t.npo;
  npo.OLDLAB = npo.LABEL;
  npo.LABEL.allocate(6);
  for (int n = 1; n <= 6; ++n) npo.LABEL(n) = npo.OLDLAB(n + 1);
  FArray<double> x = npo.COORCU;
  npo.COORCU.allocate(3, 6);
  for (int n = 1; n <= 6; ++n)
    for (int i = 1; i <= 3; ++i) npo.COORCU(i, n) = x(i, n + 1);
  r.t.ctrl.NPOIN = 6;
  npo.chnode_warning = false;
  ELEMNT(r.t, "UPDLON");
  ASSERT_EQ(test::stop_message([&] { CONTA4(r.t, "UPDLON", 0); }), "");
  const SURF4& plate = r.surf(0);
  ASSERT_EQ(plate.NSEGM, 2);
  EXPECT_EQ(plate.LNODS(1, 1), 1);
  EXPECT_EQ(r.labels(plate.LNODS, 1), (std::vector<int>{11, 12, 13}));
  EXPECT_EQ(r.labels(plate.LNODS, 2), (std::vector<int>{11, 13, 14}));
  EXPECT_EQ(plate.NEIGH(2, 1), 2);
  EXPECT_EQ(plate.NEIGH(3, 2), 1);
  EXPECT_EQ(r.node_labels(r.surf(1)), (std::vector<int>{12, 15}));
  EXPECT_EQ(r.pair(0).NSNODE, 2);
}

}  // namespace
}  // namespace tarsk::contact_upkeep_test
