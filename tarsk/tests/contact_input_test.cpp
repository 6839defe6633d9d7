// The contact block of algorithm 4 read from small data texts: pair cards, surface cards,
// segment cards, surfaces from element sets, later strategies and refused input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contact_fixture.hpp"

namespace tarsk::contact_input_test {
namespace {

using test::ContactRun;
using test::grid_nodes;

// Pads a name to the 30 columns the listing gives it: "SHEET" becomes 5 letters and 25 blanks. The
// name must not exceed 30 characters, because 30 - s.size() is unsigned and would wrap to a huge
// count, on which the string constructor throws.
std::string pad30(const std::string& s) { return s + std::string(30 - s.size(), ' '); }

// Looks for the text anywhere in what the stream has collected so far, so blanks and line ends
// must match exactly, while position and number of occurrences are not tested. An empty text is
// found in any stream.
bool has(const std::ostringstream& out, const std::string& text) { return out.str().find(text) != std::string::npos; }

// Four pairs over the nodes 1..9 of a 3 x 3 grid and one surface no pair names.
const std::string kPairBlock =
    "PAIR_INFO\n"
    "IPAIR=P1 SLAVE=SHEET TOP MASTER=DIE INDCON=1 NPENAL=1 TPENAL=2 STATIC=0.2 CUTOFF=0\n"
    "IPAIR=P2 SLAVE=SHEET TOPS MASTER=DIE BOTTOMS INDCON=5 NPENAL=1 TPENAL=1 STATIC=0 GAPINC=-3\n"
    "IPAIR=P3 SLAVE=SELF MASTER=SELF INDCON=2 NPENAL=1 TPENAL=1 STATIC=0 PRESS WRINKL\n"
    "IPAIR=P4 SLAVE=TWO TOP MASTER=TWO INDCON=1 NPENAL=1 TPENAL=1 STATIC=0.1 KINET=0.05 \\\n"
    "CUTOFF=2 FREQ=7\n"
    "END_PAIR_INFO\n"
    "ISURF=SHEET\nDENSIT=0\nNODE_DESCRIPTION\n9 3 1\n2\nEND_NODE_DESCRIPTION\nEND_SURFACE\n"
    "ISURF=DIE\nDENSIT=0\nELEMENTS\n1 2 5 4\nEND_ELEMENTS\nEND_SURFACE\n"
    "ISURF=SELF\nDENSIT=0\nELEMENTS\n4 5 8 7\nEND_ELEMENTS\nEND_SURFACE\n"
    "ISURF=TWO\nDENSIT=0\nELEMENTS\n5 6 9\nEND_ELEMENTS\nEND_SURFACE\n"
    "ISURF=EXTRA\nDENSIT=0\nELEMENTS\n2 3 6\nEND_ELEMENTS\nEND_SURFACE\n"
    "NEXT_BLOCK\n";

// Reads the block once and then follows the values of each pair card into the pair, its surfaces,
// the control data, the name list and the listing. An empty string from read means that the
// reading ran through without a stop.
TEST(ContactPairs, CardDefaultsFacesAndEchoes) {
  ContactRun r(grid_nodes(3, 3));
  ASSERT_EQ(r.read(kPairBlock), "");
  const CONT4_DB& db = r.t.cont4;
  ASSERT_EQ(db.NPAIR, 4);
  ASSERT_EQ(db.NSURF, 5);
  struct Expect {
    int sposit, mposit, indcon, freq;
    double kinet, cutoff, gapinc;
    bool selfc;
  };
  // One row per pair card, in card order. P1 gives no KINET, so it takes STATIC, 0.2. Its CUTOFF=0
  // becomes -1e9, and the missing GAPINC a twentieth of that, -5e7. P4 gives CUTOFF=2, stored as
  // -2, hence -0.1. The INDCON values 5 of P2 and 2 of the self-contact pair P3 both end as 0.
  // Without FREQ, P3 with its PRESS and WRINKL gets 1000 where P1 and P2 get 10000.
  const std::vector<Expect> want = {
      {2, 1, 1, 10000, 0.2, -1e9, -5e7, false},
      {1, -2, 0, 10000, 0.0, -1e9, -5e7, false},  // TOPS is no face word; a negative GAPINC: cut-off/20
      {1, 1, 0, 1000, 0.0, -1e9, -5e7, true},
      {2, 1, 1, 7, 0.05, -2.0, -0.1, false},  // one surface with two faces is no self-contact
  };
  for (std::size_t k = 0; k < want.size(); ++k) {
    SCOPED_TRACE(k);
    const PAIR4& p = r.pair(static_cast<int>(k));
    EXPECT_EQ(p.SPOSIT, want[k].sposit);
    EXPECT_EQ(p.MPOSIT, want[k].mposit);
    EXPECT_EQ(p.INDCON, want[k].indcon);
    EXPECT_EQ(p.FREQ, want[k].freq);
    EXPECT_DOUBLE_EQ(p.KINET, want[k].kinet);
    EXPECT_DOUBLE_EQ(p.CUTOFF, want[k].cutoff);
    EXPECT_DOUBLE_EQ(p.GAPINC, want[k].gapinc);
    EXPECT_EQ(p.SELFC, want[k].selfc);
    // No card of the block gives times, so these are the defaults: active from 0 to 1e9.
    EXPECT_DOUBLE_EQ(p.START, 0.0);
    EXPECT_DOUBLE_EQ(p.END, 1e9);
    EXPECT_FALSE(p.INITED);
  }
  // Positions in the surface list and the slave arrays.
  EXPECT_EQ(r.pair(0).ISSURF, 1);
  // The stored positions count from 1 in the order the surfaces are read, while pair() and surf()
  // of the fixture count from 0: DIE is position 2 but surf(1).
  EXPECT_EQ(r.pair(0).IMSURF, 2);
  EXPECT_EQ(r.pair(2).IMSURF, 3);
  EXPECT_EQ(r.pair(2).ISSURF, 3);
  // The four slave nodes of SHEET come from two cards, "9 3 1" and "2"; the list runs on until its
  // END card.
  EXPECT_EQ(r.pair(0).NSNODE, 4);
  EXPECT_EQ(r.pair(0).ISTATE.extent(2), 4);
  // The pressure array exists just for pairs with PRESS: P1 has none, while P3 gets one entry for
  // each of its four slave nodes.
  EXPECT_FALSE(r.pair(0).PRESN.allocated());
  EXPECT_EQ(r.pair(2).PRESN.extent(1), 4);
  // The wrinkle values start at 1e9, not at zero.
  EXPECT_EQ(r.pair(2).WRINK(1), 1e9);
  // PRESUR and SELFC belong to the surface but are set from the pair that names it, here P3.
  EXPECT_TRUE(r.surf(2).PRESUR);
  EXPECT_TRUE(r.surf(2).SELFC);
  // NODPOS is indexed by node number, so it spans the 9 nodes of the grid although SELF has four;
  // it gives the place of a node in NODES.
  EXPECT_EQ(r.surf(2).NODPOS.extent(1), 9);
  EXPECT_EQ(r.surf(2).NODPOS(8), 4);  // node 8 is the fourth of 4 5 7 8
  // The reversed face of DIE for P2's BOTTOM.
  EXPECT_TRUE(r.surf(1).HASREV);
  // The card 1 2 5 4 is cut into triangles, the first being 1 2 5. The reversed face keeps the
  // first node and swaps the other two, which turns the normal round.
  EXPECT_EQ(r.labels(r.surf(1).LNODR, 1), (std::vector<int>{1, 5, 2}));
  EXPECT_TRUE(r.t.ctrl.shell_face[0]);
  EXPECT_TRUE(r.t.ctrl.shell_face[1]);
  // The counters are held per contact algorithm from index 0, so index 3 belongs to algorithm 4.
  EXPECT_EQ(r.t.ctrl.contact_pairs[3], 4);
  EXPECT_EQ(db.PFORCE.extent(2), 4);
  // The names are registered as pairs; the surface of segment cards as a contact surface.
  bool found = false;
  int kind = KIND_CONTACT_PAIR;
  // The kind is part of the search: a pair and a contact surface are looked up in the same list,
  // told apart by this argument.
  SEARCH_NAME(r.t.esets, "P3", found, kind);
  EXPECT_TRUE(found);
  kind = KIND_CONTACT_SURFACE;
  SEARCH_NAME(r.t.esets, "DIE", found, kind);
  EXPECT_TRUE(found);
  // SHEET was read as a node list and is not registered. The flag is still true from DIE, so this
  // also shows that a miss writes false.
  SEARCH_NAME(r.t.esets, "SHEET", found, kind);
  EXPECT_FALSE(found);

  EXPECT_TRUE(has(r.listing, "         Slave surface :" + pad30("SHEET") + "  Surface posit.:TOP   \n"));
  // The echo agrees with the stored code: the word TOPS of P2 leaves SPOSIT at 1, which is printed
  // as CENTER.
  EXPECT_TRUE(has(r.listing, "         Slave surface :" + pad30("SHEET") + "  Surface posit.:CENTER\n"));
  EXPECT_TRUE(has(r.listing, "         Master surface:" + pad30("DIE") + "         Surface posit.:BOTTOM\n"));
  // P3 asked for INDCON=2 on a surface in contact with itself. The three lines are searched as one
  // text, so they must follow each other directly: the warning first, then the value in force.
  EXPECT_TRUE(has(r.listing, std::string(15, ' ') + "WARNING For SELF Contact Forces must be applied\n" +
                                 std::string(15, ' ') + " on BOTH surfaces, CHANGED\n" + std::string(15, ' ') +
                                 "Contact Forces applied on BOTH surfaces\n"));
  EXPECT_TRUE(has(r.listing, std::string(15, ' ') + "Contact Forces applied on SLAVE surface ONLY\n"));
  EXPECT_TRUE(has(r.listing, std::string(15, ' ') + "Contact pressure will be computed\n" + std::string(15, ' ') +
                                 "Wrinkle control will be performed\n"));
  EXPECT_TRUE(has(r.listing, "  C O N T A C T   S U R F A C E S   P A I R S   D A T A \n"));
  // The block's reading stops at the first command that is not a surface.
  LISTEN(r.t.c_input, "TEST");
  // Command words are compared in shortened form: NEXT_BLOCK loses its underscore and is cut to
  // six letters, NEXTBL. Finding it here shows that the contact reading left this card for whoever
  // reads next.
  EXPECT_TRUE(EXISTS(r.t.c_input, "NEXTBL"));
}

// Covers how the codes of a surface follow from the pairs that name it, then what happens when a
// card sets codes by hand, either without a use or against one.
TEST(ContactSurfaces, ParameterDefaultsByUse) {
  ContactRun r(grid_nodes(3, 3));
  ASSERT_EQ(r.read(kPairBlock), "");
  struct Expect {
    const char* name;
    bool write, imcod, iscod;
    int ncnod, nsegm;
    std::vector<int> nodes;  // labels kept in NODES (slaves only)
  };
  // The cards give nothing but DENSIT=0, so IMCOD and ISCOD come from the pairs. NSEGM counts
  // triangles: the one four-node card of DIE makes 2, the three-node card of TWO makes 1. NCNOD is
  // kept even where the node list itself is not, as for DIE with 4 nodes and an empty NODES.
  const std::vector<Expect> want = {
      {"SHEET", false, false, true, 4, 0, {1, 2, 3, 9}},  // slave only: ascending node numbers
      {"DIE", true, true, false, 4, 2, {}},               // master only
      {"SELF", false, true, true, 4, 2, {4, 5, 7, 8}},    // both (self-contact)
      {"TWO", false, true, true, 3, 1, {5, 6, 9}},        // both
      {"EXTRA", false, false, false, 3, 1, {}},           // no pair: segments, no codes
  };
  for (std::size_t k = 0; k < want.size(); ++k) {
    SCOPED_TRACE(want[k].name);
    const SURF4& s = r.surf(static_cast<int>(k));
    EXPECT_EQ(s.NAME, want[k].name);
    EXPECT_EQ(s.WRITE, want[k].write);
    EXPECT_EQ(s.IMCOD, want[k].imcod);
    EXPECT_EQ(s.ISCOD, want[k].iscod);
    EXPECT_EQ(s.NCNOD, want[k].ncnod);
    EXPECT_EQ(s.NSEGM, want[k].nsegm);
    EXPECT_EQ(r.node_labels(s), want[k].nodes);
    // Neighbours and segment centres are built for masters alone. SHEET and EXTRA have neither,
    // and the extent of an array that was never allocated counts as 0.
    EXPECT_EQ(s.NEIGH.allocated(), s.IMCOD);
    EXPECT_EQ(s.CENTM.extent(2), s.IMCOD ? s.NSEGM : 0);
  }
  // A surface that no pair names is reported, yet the reading goes on: the block above returned no
  // stop.
  EXPECT_TRUE(has(r.listing, " WARNING: surface " + pad30("EXTRA") + " not defined in any pair\n"));
  const std::string b12(12, ' ');
  // Each line is searched with its line ends and its 12 blanks of indentation, so it must match as
  // a whole. The blanks at the end of some texts count as well.
  for (const char* line : {"WILL be saved for post-Processing ", "No list of nodes expected", "Connectivities will be read ",
                           "Will act as MASTER for some pair", "WILL NOT be saved for post-Processing",
                           "List of node will be read ", "No connectivities expected", "Will not act as MASTER for any pair",
                           "Will act as SLAVE for some pair", "Will not act as SLAVE for any pair", "----------------"}) {
    EXPECT_TRUE(has(r.listing, "\n" + b12 + line + "\n")) << line;
  }
  // The echo keeps the order of the cards, 9 3 1 2, in fields of nine columns. The sorting seen in
  // NODES happens afterwards and does not show here.
  EXPECT_TRUE(has(r.listing, "      Nodes on contact surface SHEET\n\n        " + std::string("        9        3") +
                                 "        1        2\n"));
  EXPECT_TRUE(has(r.log, "     testing aspect ratio for surf." + pad30("DIE") + "\n"));

  // Codes set without use warn; codes missing for a use stop.
  ContactRun w(grid_nodes(3, 3));
  // The single pair uses S on both sides, so LOOSE has no use although its card sets both codes.
  // That leads to two warnings and no stop.
  ASSERT_EQ(w.read("PAIR_INFO\nIPAIR=P SLAVE=S MASTER=S NPENAL=1 TPENAL=1 STATIC=0 INDCON=0\nEND_PAIR_INFO\n"
                   "ISURF=S\nDENSIT=0\nELEMENTS\n4 5 8\nEND_ELEMENTS\nEND_SURFACE\n"
                   "ISURF=LOOSE\nIMCOD=1 ISCOD=1 WRITE=1 CURVED CONFOR\n"
                   "ELEMENTS\n1 2 5\nEND_ELEMENTS\nEND_SURFACE\nEND\n"),
            "");
  EXPECT_TRUE(has(w.listing, " Warning Master Code for surface " + pad30("LOOSE") + " set= 1\n" +
                                 std::string(14, ' ') + "but is not as master in any pair\n"));
  EXPECT_TRUE(has(w.listing, " Warning SLAVE Code for surface" + pad30("LOOSE") + " set= 1\n" + std::string(14, ' ') +
                                 "but is not as SLAVE in any pair\n"));
  EXPECT_TRUE(has(w.listing, b12 + "Surface will be treated as CURVED\n" + b12 + "Surface will be supposed CONFORMING\n"));
  // LOOSE is CURVED and coded as master and as slave, so it has the edge curvatures and also keeps
  // the nodal normals, which a master that is no slave gives up.
  EXPECT_TRUE(w.surf(1).CURVA.allocated());
  EXPECT_TRUE(w.surf(1).NNORM.allocated());
  // A third surface finds no place left in the table of the pairs' surfaces.
  ContactRun full(grid_nodes(3, 3));
  // Without any pair card the first surface already stops the reading, whereas above LOOSE was
  // accepted beside the one surface that pair P names.
  EXPECT_EQ(full.read("PAIR_INFO\nEND_PAIR_INFO\nISURF=LOOSE\nDENSIT=0\nELEMENTS\n1 2 5\nEND_ELEMENTS\nEND_SURFACE\n"),
            "CSINP4: More surfaces than expected");
  ContactRun none(grid_nodes(3, 3));
  // An empty PAIR_INFO block is no error in itself: the listing gets a note, the pair count stays
  // 0 and no force array is allocated.
  ASSERT_EQ(none.read("PAIR_INFO\nEND_PAIR_INFO\nEND\n"), "");
  EXPECT_TRUE(has(none.listing, "No pair defined: PAIR_INFO CARD EXPECTED     \n"));
  EXPECT_EQ(none.t.ctrl.contact_pairs[3], 0);
  EXPECT_FALSE(none.t.cont4.PFORCE.allocated());

  struct Stop {
    const char* what;
    std::string card;
    std::string message;
  };
  // The pair needs S as master and as slave, so a card that sets either code to 0 contradicts it.
  // The last card announces no segments for a surface that must be a master. Each text stands
  // where the other blocks have DENSIT=0.
  const std::vector<Stop> stops = {
      {"master without its code", "IMCOD=0", "CSINP4: Master Code Must be 1 !!!"},
      {"slave without its code", "ISCOD=0", "CSINPT: SLAVE Code Must be 1 !!!"},
      {"master without segments", "NSEGM=0 NCNOD=1", "CSINPT:IMCOD=1 requires nsegm > 0"},
  };
  for (const Stop& k : stops) {
    SCOPED_TRACE(k.what);
    ContactRun s(grid_nodes(3, 3));
    EXPECT_EQ(s.read("PAIR_INFO\nIPAIR=P SLAVE=S MASTER=S NPENAL=1 TPENAL=1 STATIC=0 INDCON=0\nEND_PAIR_INFO\n"
                     "ISURF=S\n" + k.card + "\nELEMENTS\n1 2 5\nEND_ELEMENTS\nEND_SURFACE\n"),
              k.message);
  }
}

// A master-only surface DIE of the given segment cards over nodes 10, 20, 30, 40.
std::string segment_read(ContactRun& r, const std::string& cards) {
  // The cards are put directly before END_ELEMENTS, so the text passed in must end with a line
  // end. DIE is read first and is therefore surf(0). S, with its one node, is there just to
  // complete the pair.
  return r.read("PAIR_INFO\nIPAIR=P SLAVE=S MASTER=DIE NPENAL=1 TPENAL=1 STATIC=0 INDCON=0\nEND_PAIR_INFO\n"
                "ISURF=DIE\nDENSIT=0\nELEMENTS\n" + cards + "END_ELEMENTS\nEND_SURFACE\n"
                "ISURF=S\nDENSIT=0\nNODE_DESCRIPTION\n10\nEND_NODE_DESCRIPTION\nEND_SURFACE\nEND\n");
}

// Shows how a card of three or four labels turns into triangles, what the listing says about it,
// and which cards stop the reading.
TEST(ContactSurfaces, SegmentCards) {
  using N = std::vector<test::ContactNode>;
  // The node sets differ in the diagonals of 10 20 30 40. In rect both measure sqrt(5). In short13
  // the diagonal 10-30 is sqrt(1.25), about 1.12, against 1.80 for 20-40; in short24 it is the
  // other way round.
  const N rect = {{10, 0, 0, 0}, {20, 2, 0, 0}, {30, 2, 1, 0}, {40, 0, 1, 0}};
  const N short13 = {{10, 0, 0, 0}, {20, 1, 0, 0}, {30, 0.5, 1, 0}, {40, -0.5, 1, 0}};
  const N short24 = {{10, 0, 0, 0}, {20, 1, 0, 0}, {30, 1.5, 1, 0}, {40, 0.5, 1, 0}};
  struct Case {
    const char* what;
    N nodes;
    std::string cards;
    std::vector<std::vector<int>> segs;
  };
  // Four different labels are cut along the shorter diagonal, and a tie goes to 10-30. Both halves
  // keep the sense of the card, so they run the common edge in opposite directions, as the
  // neighbour table requires: 20 to 40 in the first and 40 to 20 in the second. A label repeated
  // next to itself, or from last to first, is dropped and leaves one triangle.
  const std::vector<Case> cases = {
      {"diagonal 10-30 shorter", short13, "10 20 30 40\n", {{10, 20, 30}, {10, 30, 40}}},
      {"diagonal 20-40 shorter", short24, "10 20 30 40\n", {{10, 20, 40}, {20, 30, 40}}},
      {"equal diagonals split along 10-30", rect, "10 20 30 40\n", {{10, 20, 30}, {10, 30, 40}}},
      {"a repeated middle label", rect, "10 20 20 30\n", {{10, 20, 30}}},
      {"the first label repeated last", rect, "10 20 30 10\n", {{10, 20, 30}}},
      {"a triangle", rect, "40 10 20\n", {{40, 10, 20}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ContactRun r(k.nodes);
    ASSERT_EQ(segment_read(r, k.cards), "");
    const SURF4& s = r.surf(0);
    // The count is asserted first because the loop below indexes the expected list by segment
    // number; with more segments than expected it would read past its end.
    ASSERT_EQ(s.NSEGM, static_cast<int>(k.segs.size()));
    for (int e = 1; e <= s.NSEGM; ++e) EXPECT_EQ(r.labels(s.LNODS, e), k.segs[static_cast<std::size_t>(e - 1)]);
  }
  ContactRun listed(short24);
  ASSERT_EQ(segment_read(listed, "10 20 30 40\n"), "");
  EXPECT_TRUE(has(listed.listing, "\n  Nodal Segment  Connectivities  of contact surface DIE\n\n        Segment No.  Node 1     "
                                  "Node 2     Node 3     \n\n\n"));
  // The table shows the labels of the input, not internal node numbers, and has one line per
  // triangle after the cut, not one per card.
  EXPECT_TRUE(has(listed.listing, "              1          10         20         40\n"
                                  "              2          20         30         40\n"));
  // Nodes are added in the order they are first met: 10 20 40 from the first triangle, then 30
  // from the second, whose 20 and 40 are already in the list.
  EXPECT_TRUE(has(listed.listing, "  Nodes added to surface DIE\n\n        " + std::string("       10       20") +
                                      "       40       30\n"));

  // A segment card takes three or four labels. Two and five are refused, and the listing gives the
  // number found beside the expected 3.
  const std::vector<std::pair<std::string, std::string>> wrong = {{"10 20\n", " nnpar    2 nnseg    3\n"},
                                                                  {"10 20 30 40 10\n", " nnpar    5 nnseg    3\n"}};
  for (const auto& [card, line] : wrong) {
    SCOPED_TRACE(card);
    ContactRun r(rect);
    EXPECT_EQ(segment_read(r, card), "CSDATA:erroneous number of nodes");
    EXPECT_TRUE(has(r.listing, line));
  }
  ContactRun rep(rect);
  // Dropping one repeated label turns 10 10 10 20 into 10 10 20, which still names a node twice,
  // so no triangle is left and the reading stops.
  EXPECT_EQ(segment_read(rep, "10 10 10 20\n"), "CSDATA: repeated nodes in segment");
  EXPECT_TRUE(has(rep.listing, "repeated nodes in segment        10        10        20\n"));
}

// A surface block without segment or node cards takes its geometry from the element set that bears
// the same name.
TEST(ContactSurfaces, FacesOfAnElementSet) {
  const std::vector<test::ContactNode> nodes = {{11, 0, 0, 0}, {12, 1, 0, 0}, {13, 1, 1, 0}, {14, 0, 1, 0},
                                                {15, 0, 0, 1}, {19, 5, 5, 5}};
  const std::string pairs =
      "PAIR_INFO\nIPAIR=P SLAVE=PINS MASTER=PLATE NPENAL=1 TPENAL=1 STATIC=0 INDCON=0\nEND_PAIR_INFO\n";
  ContactRun r(nodes);
  // The sets must be there before the contact block is read, because the surfaces look them up by
  // name during the reading.
  r.rigid_set("PLATE", "NNODE 4 NTYPE 4 TMASS 1\n1 1 11 12 13 14\nENDELE\n", 1);
  r.rigid_set("PINS", "NNODE 1 RBNODE 19\n15 12\nENDELE\n", 0);
  ASSERT_EQ(r.read(pairs + "ISURF=PLATE\nDENSIT=0\nEND_SURFACE\nISURF=PINS\nNCNOD=0\nEND_SURFACE\nEND\n"), "");
  const SURF4& plate = r.surf(0);
  ASSERT_EQ(plate.NSEGM, 2);
  // The four-node element 11 12 13 14 is a unit square with equal diagonals, so it is cut along
  // 11-13 just like a segment card.
  EXPECT_EQ(r.labels(plate.LNODS, 1), (std::vector<int>{11, 12, 13}));
  EXPECT_EQ(r.labels(plate.LNODS, 2), (std::vector<int>{11, 13, 14}));
  // Entry k stands for the edge opposite corner k. In segment 1 the edge opposite corner 2 runs 13
  // to 11; in segment 2 the edge opposite corner 3 runs 11 to 13. That is the common diagonal, so
  // each names the other.
  EXPECT_EQ(plate.NEIGH(2, 1), 2);
  EXPECT_EQ(plate.NEIGH(3, 2), 1);
  // A set of single nodes is a node list.
  const SURF4& pins = r.surf(1);
  EXPECT_EQ(pins.NSEGM, 0);
  // The set lists 15 before 12 and the surface holds them in ascending order. Node 19, given as
  // RBNODE, does not become a slave node.
  EXPECT_EQ(r.node_labels(pins), (std::vector<int>{12, 15}));
  EXPECT_EQ(r.pair(0).NSNODE, 2);

  ContactRun none(nodes);
  // The same surface block without the sets has nothing to fall back on and stops.
  EXPECT_EQ(none.read(pairs + "ISURF=PLATE\nDENSIT=0\nEND_SURFACE\n"), "RDSURF:ELEMENT SET NOT FOUND");
}

// Four surfaces and three pairs over a 3 x 3 grid, read in a first strategy.
const std::string kFirst =
    "CONTROL DTIME=0 WEARIN IWRIC=1\n"
    "PAIR_INFO\n"
    "IPAIR=P1 SLAVE=A MASTER=B NPENAL=1 TPENAL=1 STATIC=0.2 INDCON=0\n"
    "IPAIR=P2 SLAVE=C MASTER=D NPENAL=1 TPENAL=1 STATIC=0.2 INDCON=0\n"
    "IPAIR=P3 SLAVE=A MASTER=D NPENAL=1 TPENAL=1 STATIC=0.2 INDCON=0\n"
    "END_PAIR_INFO\n"
    "ISURF=A\nDENSIT=0\nNODE_DESCRIPTION\n1 2 3\nEND_NODE_DESCRIPTION\nEND_SURFACE\n"
    "ISURF=B\nDENSIT=0\nELEMENTS\n4 5 8\nEND_ELEMENTS\nEND_SURFACE\n"
    "ISURF=C\nDENSIT=0\nNODE_DESCRIPTION\n7\nEND_NODE_DESCRIPTION\nEND_SURFACE\n"
    "ISURF=D\nDENSIT=0\nELEMENTS\n5 6 9\nEND_ELEMENTS\nEND_SURFACE\n"
    "END\n";

// Follows one contact database through three readings: the first defines it, the second modifies
// and deletes, the third drops the pressure of one pair and adds another. The indices of pairs and
// surfaces shift after the deletions.
TEST(ContactStrategies, ModifyDeleteAndRenumber) {
  ContactRun r(grid_nodes(3, 3));
  ASSERT_EQ(r.read(kFirst), "");
  // DTIME=0 on the control card is stored as -1.
  EXPECT_EQ(r.t.cont4.DTIME, -1.0);
  EXPECT_TRUE(r.t.cont4.WEARIN);
  EXPECT_TRUE(r.t.cont4.IWRIC);
  // The wear array covers the 9 nodes of the whole grid, not just those in contact.
  EXPECT_EQ(r.t.cont4.WEAR.extent(1), 9);
  EXPECT_TRUE(has(r.listing, std::string(15, ' ') + "Work due to Friction will be computed\n"));
  EXPECT_EQ(r.pair(2).IMSURF, 4);

  // Empties the listing so that the searches below can find nothing left over from the first
  // reading.
  r.listing.str("");
  // Surface C is named for deletion before P2, the pair that uses it, and this is accepted because
  // P2 goes in the same block. NOSUCH does not exist and leads to a line in the listing, not to a
  // stop.
  ASSERT_EQ(r.read("MODIFY\nPAIR_INFO\n"
                   "IPAIR=P1 PRESS INDCON=7 STATIC=0.3 FREQ=20\n"
                   "IPAIR=P3 NPENAL=5 CUTOFF=-1\n"
                   "END_PAIR_INFO\n"
                   "DEL_SURFACES\nC\nNOSUCH\nEND_DELETE\n"
                   "DEL_PAIRS\nP2\nEND_DELETE\n"
                   "END\n",
                   "NSTRA1"),
            "");
  const CONT4_DB& db = r.t.cont4;
  EXPECT_EQ(db.NPAIR, 2);
  EXPECT_EQ(db.NSURF, 3);
  EXPECT_EQ(db.DTIME, -1.0);  // no control command: kept
  // P1: pressure from now on, the INDCON rule, KINET following the new STATIC.
  const PAIR4& p1 = r.pair(0);
  EXPECT_TRUE(p1.PRESS);
  // P1 had no PRESS when it was defined, so its array is made now, with one zero for each of the 3
  // slave nodes of A.
  ASSERT_EQ(p1.PRESN.extent(1), 3);
  EXPECT_EQ(p1.PRESN(3), 0.0);
  EXPECT_TRUE(r.surf(0).PRESUR);
  // The value 7 is replaced by 0, and KINET takes the new STATIC of 0.3 because the card gives no
  // KINET of its own.
  EXPECT_EQ(p1.INDCON, 0);
  EXPECT_DOUBLE_EQ(p1.KINET, 0.3);
  EXPECT_EQ(p1.FREQ, 20);
  // With P2 gone, P3 has moved up from index 2 to index 1.
  const PAIR4& p3 = r.pair(1);
  EXPECT_DOUBLE_EQ(p3.NPENAL, 5.0);
  EXPECT_DOUBLE_EQ(p3.KINET, 0.2);  // no STATIC on the card: kept
  // A negative CUTOFF is treated like 0 and gives -1e9, whereas a positive one such as 2 is stored
  // as -2.
  EXPECT_DOUBLE_EQ(p3.CUTOFF, -1e9);
  // Surfaces A, B, D remain: D moved from place 4 to place 3.
  EXPECT_EQ(p1.ISSURF, 1);
  EXPECT_EQ(p1.IMSURF, 2);
  EXPECT_EQ(p3.ISSURF, 1);
  EXPECT_EQ(p3.IMSURF, 3);
  EXPECT_TRUE(has(r.listing, "     Modified Contact Parameters\n"));
  EXPECT_TRUE(has(r.listing, std::string(12, ' ') + "0 flexible-flexible \n" + std::string(12, ' ') +
                                 "1 flexible-rigid    \n" + std::string(15, ' ') +
                                 "Contact Forces applied on BOTH surfaces\n"));
  EXPECT_TRUE(has(r.listing, " CINPU4:Specified surface doesn't exist :" + pad30("NOSUCH") + "\n"));
  EXPECT_TRUE(has(r.listing, " Deleted pairs \n"));
  // Set to true beforehand, so that a search which left the flag alone would fail the test. The
  // name must leave the list together with the pair.
  bool found = true;
  int kind = KIND_CONTACT_PAIR;
  SEARCH_NAME(r.t.esets, "P2", found, kind);
  EXPECT_FALSE(found);

  // NOPRES frees the impulses; a new pair may name the surfaces kept.
  ASSERT_EQ(r.read("MODIFY\nPAIR_INFO\nIPAIR=P1 NOPRES\nEND_PAIR_INFO\nPAIR_INFO\n"
                   "IPAIR=P5 SLAVE=A MASTER=B REVERSE NPENAL=1 TPENAL=1 STATIC=0 INDCON=0 PRESS\n"
                   "END_PAIR_INFO\nEND\n",
                   "NSTRA1"),
            "");
  EXPECT_FALSE(r.pair(0).PRESS);
  EXPECT_FALSE(r.pair(0).PRESN.allocated());
  // P5 is appended after P1 and P3. Its surfaces were read in an earlier strategy, so positions
  // and slave count come from what was kept, without a new surface block.
  EXPECT_EQ(r.pair(2).ISSURF, 1);
  EXPECT_EQ(r.pair(2).IMSURF, 2);
  EXPECT_EQ(r.pair(2).NSNODE, 3);
  EXPECT_TRUE(r.surf(0).PRESUR);  // P5 computes pressure on A
  // REVERSE on the new pair gives B a reversed face, although B was read without one in the first
  // strategy.
  EXPECT_TRUE(r.surf(1).HASREV);

  struct Stop {
    const char* what;
    std::string block;
    std::string message;
    std::string listing;  // a line the listing must hold
    std::string log;      // a line the log must hold
  };
  // Each block follows a complete first strategy. B is still the master of P1, so it cannot go. A
  // has just the slave code and B just the master code from the first reading, and a later pair
  // cannot widen them. For P9 with NEW and GONE both missing surfaces are listed before the stop,
  // so the check does not end at the first one.
  const std::vector<Stop> stops = {
      {"a surface in use deleted", "DEL_SURFACES\nB\nEND_DELETE\nEND\n", "NINPU4: surface in use deleted", "", ""},
      {"a pair to modify that does not exist", "MODIFY\nPAIR_INFO\nIPAIR=P9\nEND_PAIR_INFO\nEND\n",
       "INPCO4: Non-existing pair to modify", " pair " + pad30("P9") + " DOES NOT exist \n", ""},
      {"MODIFY without PAIR_INFO", "MODIFY\nEND\n", "INPCO4: PAIR_INFO card expected !!!", "", ""},
      {"a slave-only surface as master",
       "PAIR_INFO\nIPAIR=P9 SLAVE=B MASTER=A NPENAL=1 TPENAL=1 STATIC=0 INDCON=0\nEND_PAIR_INFO\nEND\n",
       "CSINP4: Surface Cannot be MASTER", "Surface" + pad30("A") + " Cannot be MASTER\n", ""},
      {"a master-only surface as slave",
       "PAIR_INFO\nIPAIR=P9 SLAVE=B MASTER=D NPENAL=1 TPENAL=1 STATIC=0 INDCON=0\nEND_PAIR_INFO\nEND\n",
       "CSINP4: Surface Cannot be SLAVE", "Surface" + pad30("B") + " Cannot be SLAVE\n", ""},
      {"a pair without its surfaces",
       "PAIR_INFO\nIPAIR=P9 SLAVE=NEW MASTER=GONE NPENAL=1 TPENAL=1 STATIC=0 INDCON=0\nEND_PAIR_INFO\nEND\n",
       "CSINPT: contact surface missing",
       " master surface " + pad30("GONE") + " asssociated to pair " + pad30("P9") + " does NOT exists\n" +
           " slave surface " + pad30("NEW") + " associated to pair " + pad30("P9") + " does NOT exists\n",
       " master surface" + pad30("GONE") + " associated to pair" + pad30("P9") + " does NOT exists\n"},
      {"a surface defined twice",
       "PAIR_INFO\nEND_PAIR_INFO\nISURF=A\nDENSIT=0\nELEMENTS\n1 2 5\nEND_ELEMENTS\nEND_SURFACE\n",
       "CSINP4: Surface already defined !!!", "", ""},
      {"a pair name used twice",
       "PAIR_INFO\nIPAIR=P1 SLAVE=A MASTER=B NPENAL=1 TPENAL=1 STATIC=0 INDCON=0\nEND_PAIR_INFO\nEND\n",
       "same name used for different objects", "", ""},
  };
  // Each case gets its own run, because a stop leaves the reading unfinished. An empty listing or
  // log text means that nothing is checked there; otherwise the full output is printed on failure.
  for (const Stop& k : stops) {
    SCOPED_TRACE(k.what);
    ContactRun s(grid_nodes(3, 3));
    ASSERT_EQ(s.read(kFirst), "");
    EXPECT_EQ(s.read(k.block, "NSTRA1"), k.message);
    if (!k.listing.empty()) {
      EXPECT_TRUE(has(s.listing, k.listing)) << s.listing.str();
    }
    if (!k.log.empty()) {
      EXPECT_TRUE(has(s.log, k.log)) << s.log.str();
    }
  }
}

// Each message must name the routine and, where there is one, the pair, surface or label
// concerned, so the whole text is compared.
TEST(ContactRefusedInput, MessagesNameWhatIsWrong) {
  // Left without a line end so that a case can go on writing on the same card, such as " FREQ=0";
  // a case that does not must start with one.
  const std::string pair = "PAIR_INFO\nIPAIR=P1 SLAVE=S MASTER=M NPENAL=1 TPENAL=1 STATIC=0 INDCON=0";
  const std::string master = "ISURF=M\nDENSIT=0\nELEMENTS\n1 2 5\nEND_ELEMENTS\nEND_SURFACE\n";
  const std::string slave = "ISURF=S\nDENSIT=0\nNODE_DESCRIPTION\n7 8\nEND_NODE_DESCRIPTION\nEND_SURFACE\n";
  struct Case {
    const char* what;
    std::string block;
    std::string message;
  };
  // Many blocks end at the offending card, since the reading should go no further. Zero penalties
  // are not covered here, but STATIC=0 is accepted throughout. A FREQ left out gets a default,
  // while a written 0 is refused. Nodes 1 2 3 lie in one row of the grid, so that segment has no
  // area.
  const std::vector<Case> cases = {
      {"FREQ 0 on a pair card", pair + " FREQ=0\nEND_PAIR_INFO\n", "CSPIN4: FREQ MUST BE 1 OR MORE IN CONTACT PAIR P1"},
      {"a negative normal penalty", "PAIR_INFO\nIPAIR=P1 SLAVE=S MASTER=M NPENAL=-1 TPENAL=1 STATIC=0 INDCON=0\n",
       "CSPIN4: NPENAL MUST NOT BE NEGATIVE IN CONTACT PAIR P1"},
      {"a negative tangential penalty", "PAIR_INFO\nIPAIR=P1 SLAVE=S MASTER=M NPENAL=1 TPENAL=-99999 STATIC=0 INDCON=0\n",
       "CSPIN4: TPENAL MUST NOT BE NEGATIVE IN CONTACT PAIR P1"},
      {"a negative static friction", "PAIR_INFO\nIPAIR=P1 SLAVE=S MASTER=M NPENAL=1 TPENAL=1 STATIC=-0.1 INDCON=0\n",
       "CSPIN4: STATIC MUST NOT BE NEGATIVE IN CONTACT PAIR P1"},
      {"a negative kinetic friction", pair + " KINET=-0.1\nEND_PAIR_INFO\n",
       "CSPIN4: KINET MUST NOT BE NEGATIVE IN CONTACT PAIR P1"},
      {"an unknown label in a node list", pair + "\nEND_PAIR_INFO\n" + master +
                                              "ISURF=S\nDENSIT=0\nNODE_DESCRIPTION\n7 99\nEND_NODE_DESCRIPTION\n",
       "CSDATA: NODE LABEL 99 OF CONTACT SURFACE S NAMES NO NODE"},
      {"an unknown label on a segment card", pair + "\nEND_PAIR_INFO\nISURF=M\nDENSIT=0\nELEMENTS\n1 2 77\n",
       "CSDATA: NODE LABEL 77 OF CONTACT SURFACE M NAMES NO NODE"},
      {"a master segment without area", pair + "\nEND_PAIR_INFO\nISURF=M\nDENSIT=0\nELEMENTS\n1 2 3\nEND_ELEMENTS\nEND_SURFACE\n",
       "CSDAT4: SEGMENT 1 2 3 OF MASTER SURFACE M HAS ZERO AREA"},
      {"node list not announced", pair + "\nEND_PAIR_INFO\n" + master + "ISURF=S\nDENSIT=0\n7 8\n",
       "CSDATA:NODE_DESCRIPTION CARD EXPECT"},
      {"node list not closed", pair + "\nEND_PAIR_INFO\n" + master + "ISURF=S\nDENSIT=0\nNODE_DESCRIPTION\n7\nEND_SURFACE\n",
       "CSDAT1:END_NODE_DESCRIPTION CARD"},
      {"surface not closed", pair + "\nEND_PAIR_INFO\n" + master + "ISURF=S\nDENSIT=0\nNODE_DESCRIPTION\n7\n"
                                                                   "END_NODE_DESCRIPTION\nEND\n",
       "CSDATA:END_SURFACE CARD EXPECTED"},
      {"no slave on the pair card", "PAIR_INFO\nIPAIR=P1 MASTER=M NPENAL=1 TPENAL=1 STATIC=0 INDCON=0\n",
       "CSPINP: Slave surface not defined !"},
      {"no master on the pair card", "PAIR_INFO\nIPAIR=P1 SLAVE=M NPENAL=1 TPENAL=1 STATIC=0 INDCON=0\n",
       "CSPINP: Master surface not defined!"},
      {"a compulsory value missing", "PAIR_INFO\nIPAIR=P1 SLAVE=S MASTER=M TPENAL=1 STATIC=0 INDCON=0\n",
       "GETREA: COMPULSORY PARAM. NOT FOUND"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ContactRun r(grid_nodes(3, 3));
    EXPECT_EQ(r.read(k.block), k.message);
  }

  // The same limits hold when a pair is modified, but the message starts with INPCO4 in place of
  // CSPIN4. A valid first reading is needed so that P1 exists; a second run is used below because
  // this one has stopped.
  ContactRun m(grid_nodes(3, 3));
  ASSERT_EQ(m.read(pair + "\nEND_PAIR_INFO\n" + master + slave + "END\n"), "");
  EXPECT_EQ(m.read("MODIFY\nPAIR_INFO\nIPAIR=P1 FREQ=0\nEND_PAIR_INFO\n", "NSTRA1"),
            "INPCO4: FREQ MUST BE 1 OR MORE IN CONTACT PAIR P1");
  ContactRun n(grid_nodes(3, 3));
  ASSERT_EQ(n.read(pair + "\nEND_PAIR_INFO\n" + master + slave + "END\n"), "");
  EXPECT_EQ(n.read("MODIFY\nPAIR_INFO\nIPAIR=P1 NPENAL=-0.5\nEND_PAIR_INFO\n", "NSTRA1"),
            "INPCO4: NPENAL MUST NOT BE NEGATIVE IN CONTACT PAIR P1");

  // A label listed twice is kept once, with a warning naming it.
  ContactRun d(grid_nodes(3, 3));
  // The second 8 stands on a card of its own, so the check has to compare labels across the whole
  // list and not just within one card. S is surf(1) because M is read first.
  ASSERT_EQ(d.read(pair + "\nEND_PAIR_INFO\n" + master +
                   "ISURF=S\nDENSIT=0\nNODE_DESCRIPTION\n7 8\n8\nEND_NODE_DESCRIPTION\nEND_SURFACE\nEND\n"),
            "");
  EXPECT_EQ(d.node_labels(d.surf(1)), (std::vector<int>{7, 8}));
  EXPECT_TRUE(has(d.listing, " WARNING: node 8 listed twice in contact surface S, kept once\n"));
}

// Two limits are compared under the same small MEM of 7: nodes collected from segments are not
// bound by it, labels listed one by one are.
TEST(ContactSurfaces, CapacitiesOfTheReadingBuffers) {
  // 400 separate triangles hold 1200 nodes, more than the smallest node buffer (1000): the
  // node list from segments is sized by the segments and takes them all.
  std::vector<test::ContactNode> nodes;
  std::string cards;
  // Triangle e uses labels 3e+1 to 3e+3, so the last one, e = 399, ends at 1200. Each starts 2
  // further along x and is 1 wide, so no node is shared, and its area of 0.5 keeps it clear of the
  // zero area stop.
  for (int e = 0; e < 400; ++e) {
    const int b = 3 * e + 1;
    nodes.push_back({b, 2.0 * e, 0, 0});
    nodes.push_back({b + 1, 2.0 * e + 1, 0, 0});
    nodes.push_back({b + 2, 2.0 * e, 1, 0});
    cards += std::to_string(b) + " " + std::to_string(b + 1) + " " + std::to_string(b + 2) + "\n";
  }
  ContactRun r(nodes, 0);
  r.t.ctrl.MEM = 7;
  ASSERT_EQ(r.read("PAIR_INFO\nIPAIR=P SLAVE=S MASTER=S NPENAL=1 TPENAL=1 STATIC=0 INDCON=0\nEND_PAIR_INFO\n"
                   "ISURF=S\nDENSIT=0\nELEMENTS\n" + cards + "END_ELEMENTS\nEND_SURFACE\nEND\n"),
            "");
  EXPECT_EQ(r.surf(0).NCNOD, 1200);
  EXPECT_EQ(r.surf(0).NSEGM, 400);

  // The node buffer of a surface without segments holds MEM labels.
  ContactRun small(grid_nodes(3, 3), 0);
  small.t.ctrl.MEM = 7;
  // Eight labels against room for seven. All eight exist in the grid of 9 nodes, so the stop comes
  // from the full buffer and not from an unknown label.
  EXPECT_EQ(small.read("PAIR_INFO\nIPAIR=P SLAVE=S MASTER=M NPENAL=1 TPENAL=1 STATIC=0 INDCON=0\nEND_PAIR_INFO\n"
                       "ISURF=M\nDENSIT=0\nELEMENTS\n1 2 5\nEND_ELEMENTS\nEND_SURFACE\n"
                       "ISURF=S\nDENSIT=0\nNODE_DESCRIPTION\n1 2 3 4 5 6 7 8\nEND_NODE_DESCRIPTION\n"),
            "CSDATA: Increase CONTACT MEMORY   !");
}

// Two calls that must pass without a stop: a word other than the known tasks on a filled database,
// and FORCES where no contact was ever read. Just the absence of a stop message is checked, not
// the data.
TEST(ContactDispatch, OtherWordsAndEmptyContactDoNothing) {
  ContactRun r(grid_nodes(3, 3));
  ASSERT_EQ(r.read(kFirst), "");
  EXPECT_EQ(test::stop_message([&] { CONTA4(r.t, "OTHER ", 0); }), "");
  ContactRun empty(grid_nodes(3, 3));
  EXPECT_EQ(test::stop_message([&] { CONTA4(empty.t, "FORCES", 0); }), "");
}

}  // namespace
}  // namespace tarsk::contact_input_test
