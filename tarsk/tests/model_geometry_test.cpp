/*
 * Runs RDCOOR on short input texts and checks the node tables it leaves in the run context:
 * labels, coordinates, nodal systems, velocities and node sets. GeoRun holds one context with its
 * captured output, so a second read() on the same object acts as a later strategy on top of the
 * first. Other tests start from such a context, or a bare one, and call the label lookups, SRTIND,
 * COORDS and the segment conversions directly. Bad input is expected to end in veldran::FatalStop,
 * whose text is compared with the expected message.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "input/command_reader.hpp"
#include "run/geometry_reader.hpp"
#include "run/surfaces.hpp"
#include "run/tarsk.hpp"
#include "veldran/fatal_stop.hpp"

namespace tarsk::model_geometry_test {
namespace {

// A run context reading TEXT, with the listing, the log and the console captured.
struct GeoRun {
  Tarsk t;
  std::ostringstream listing, log, console;
  explicit GeoRun(int ndime = 3, int neulr = 0, int ndofn = 3) {
    // The context keeps pointers to this object's own streams, so a GeoRun has to stay where it
    // was built.
    t.c_input.listing = &listing;
    t.c_input.log = &log;
    t.c_input.console = &console;
    t.ctrl.NDIME = ndime;
    t.ctrl.NDOFN = ndofn;
    t.ctrl.NEULR = neulr;
    t.outp.IWRIT = 0;
  }
  void read(const std::string& text, std::string code = "NEW   ") {
    open_input_text(t.c_input, text);
    // RDCOOR may rewrite the strategy code it is given, so it works on the member, which a test
    // can inspect afterwards.
    strategy = code;
    RDCOOR(t, strategy);
  }
  // The message of the fatal stop that reading TEXT ends with ("" when none).
  std::string stop(const std::string& text, std::string code = "NEW   ") {
    // Only FatalStop is turned into text; any other exception still fails the test.
    try {
      read(text, code);
    } catch (const veldran::FatalStop& e) {
      return e.what();
    }
    return "";
  }
  std::string strategy;
};

std::vector<int> labels(const Tarsk& t) { return t.npo.LABEL.storage(); }

// The labels are out of order on purpose, and x is a tenth of the label, y a hundredth, z a
// thousandth. After sorting, node k therefore has label 10k and x equal to k.
const char* kThreeNodes =
    "GEOMETRY_DEFINITION\n"
    "  GENERAL\n"
    "  SET NSET = 'Top'\n"
    "    30  3.0 0.3 0.03\n"
    "    10  1.0 0.1 0.01\n"
    "    20  2.0 0.2 0.02\n"
    "  END_SET\n"
    "END_GEOMETRY\n";

TEST(ModelGeometry, NodesAreNumberedInAscendingLabelOrder) {
  GeoRun r;
  r.read(kThreeNodes);
  EXPECT_EQ(labels(r.t), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(r.t.ctrl.NPOIN, 3);
  EXPECT_EQ(r.t.ctrl.NPOIN_OLD, 3);
  EXPECT_EQ(r.t.npo.OLDLAB.storage(), labels(r.t));
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(CHNODE(r.t, 10 * k), k);
    EXPECT_DOUBLE_EQ(r.t.npo.COORCU(1, k), k);
    EXPECT_DOUBLE_EQ(r.t.npo.COORIN(2, k), 0.1 * k);
    EXPECT_DOUBLE_EQ(r.t.npo.COORPR(3, k), 0.01 * k);
    EXPECT_DOUBLE_EQ(r.t.npo.VELNOD(1, k), 0.0);
  }
  // With NEULR 0 there are no nodal systems: NODSYS is left with a single element and EULANG is
  // not allocated.
  EXPECT_EQ(r.t.npo.NODSYS.size(), 1u);
  EXPECT_FALSE(r.t.npo.EULANG.allocated());
  // The set keeps the labels in input order and its name is registered as a node set.
  NODE_SET* ns = NSDB_SEARCH(r.t.nsets, "Top");
  ASSERT_NE(ns, nullptr);
  EXPECT_EQ(ns->labels, (std::vector<int>{30, 10, 20}));
  bool found = false;
  int kind = 0;
  SEARCH_NAME(r.t.esets, "Top", found, kind);
  EXPECT_TRUE(found);
  EXPECT_EQ(kind, KIND_NODE_SET);
  // The closing card has been consumed and is still the current command; the reader has dropped
  // its underscore.
  EXPECT_EQ(r.t.c_input.WORDS[1], "ENDGEOMETRY");
}

TEST(ModelGeometry, RepeatedLabelIsOneNodeOrStops) {
  // A label listed again with the same values is one node, kept in both sets; with other
  // coordinates it would silently move the node the first record gave, and the run stops
  // naming the node and that record.
  GeoRun r;
  r.read(
      "GEOMETRY_DEFINITION\n GENERAL\n"
      " SET NSET = A\n 5 1 1 1\n 7 2 2 2\n END_SET\n"
      " SET NSET = B\n 5 1.0 1.0 1.0\n END_SET\n"
      "END_GEOMETRY\n");
  EXPECT_EQ(labels(r.t), (std::vector<int>{5, 7}));
  EXPECT_DOUBLE_EQ(r.t.npo.COORCU(1, 1), 1.0);
  EXPECT_EQ(NSDB_SEARCH(r.t.nsets, "A")->labels, (std::vector<int>{5, 7}));
  EXPECT_EQ(NSDB_SEARCH(r.t.nsets, "B")->labels, (std::vector<int>{5}));

  const struct {
    const char* what;
    const char* again;
  } cases[] = {
      {"another x", " 5 9 1 1\n"},
      {"another z", " 5 1 1 1.000001\n"},
  };
  // The second record differs in one coordinate, in one case by only 1e-6. The first record for
  // node 5 is the fourth input line, after the two header cards and the SET card, hence "record 4"
  // in the message.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    GeoRun g;
    EXPECT_EQ(g.stop(std::string("GEOMETRY_DEFINITION\n GENERAL\n SET NSET = A\n 5 1 1 1\n 7 2 2 2\n END_SET\n"
                                 " SET NSET = B\n") +
                     k.again + " END_SET\nEND_GEOMETRY\n"),
              "RDCOOR: node 5 is given twice with other coordinates (first at record 4)");
  }
}

TEST(ModelGeometry, CoordinateSystemsAndScale) {
  // The rows with NRADS=1 measure the angle from the y axis: radius 2 at 30 degrees gives x = 2
  // sin 30 = 1 and y = 2 cos 30 = sqrt(3). GSCALE multiplies lengths, including z, but not angles.
  struct Case { const char* general; const char* node; double x, y, z; };
  const Case cases[] = {
      {"GENERAL NRADS=1", "1  1.0 90.0 5.0", 1.0, 0.0, 5.0},
      {"GENERAL NRADS=1", "1  2.0 30.0 0.0", 1.0, std::sqrt(3.0), 0.0},
      {"GENERAL NRADS=2", "1  2.0 90.0 90.0", 2.0, 0.0, 0.0},
      {"GENERAL NRADS=2", "1  2.0 0.0 0.0", 0.0, 0.0, 2.0},
      {"GENERAL GSCALE=1000 NRADS=1", "1  1.0 0.0 0.5", 0.0, 1000.0, 500.0},
      {"GENERAL GSCALE=0.5", "1  2 4 6", 1.0, 2.0, 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.general) + " / " + c.node);
    GeoRun r;
    r.read(std::string("GEOMETRY_DEFINITION\n") + c.general + "\nSET\n" + c.node +
           "\nEND_SET\nEND_GEOMETRY\n");
    EXPECT_NEAR(r.t.npo.COORCU(1, 1), c.x, 1e-12);
    EXPECT_NEAR(r.t.npo.COORCU(2, 1), c.y, 1e-12);
    EXPECT_NEAR(r.t.npo.COORIN(3, 1), c.z, 1e-12);
  }
}

TEST(ModelGeometry, NodalSystemAnglesAreReadInDegrees) {
  // Radians per degree. Input is in degrees, while both EULANG and NODSYS hold radians.
  constexpr double f = 0.017453292519943295;
  GeoRun r3(3, 9, 6);
  r3.read("GEOMETRY_DEFINITION\nGENERAL\nSET\n 4  1 2 3  90 45 30\nEND_SET\nEND_GEOMETRY\n");
  ASSERT_EQ(r3.t.npo.EULANG.extent(1), 3);
  ASSERT_EQ(r3.t.npo.NODSYS.extent(1), 9);
  const double expect[3] = {90 * f, 45 * f, 30 * f};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_DOUBLE_EQ(r3.t.npo.EULANG(i, 1), expect[i - 1]);
    EXPECT_DOUBLE_EQ(r3.t.npo.NODSYS(i, 1), expect[i - 1]);
  }
  // NODSYS has nine rows so that it can also hold a full matrix; freshly read angles use the first
  // three and the rest must be zero.
  for (int i = 4; i <= 9; ++i) EXPECT_EQ(r3.t.npo.NODSYS(i, 1), 0.0);
  EXPECT_DOUBLE_EQ(r3.t.npo.COORCU(3, 1), 3.0);

  GeoRun r2(2, 1, 3);
  // In 2D a node has two coordinates, so the third value is already the single angle.
  r2.read("GEOMETRY_DEFINITION\nGENERAL\nSET\n 4  1 2 180\nEND_SET\nEND_GEOMETRY\n");
  ASSERT_EQ(r2.t.npo.EULANG.extent(1), 1);
  EXPECT_DOUBLE_EQ(r2.t.npo.EULANG(1, 1), 180 * f);
  EXPECT_DOUBLE_EQ(r2.t.npo.NODSYS(1, 1), 180 * f);
  EXPECT_EQ(r2.t.npo.COORCU.extent(1), 2);
}

TEST(ModelGeometry, EchoOfTheCoordinateData) {
  GeoRun r(3, 9, 6);
  r.t.outp.IWRIT = 1;
  r.read("GEOMETRY_DEFINITION\nGENERAL\nSET NSET=S1\n 12  1.5 -2 0.25 10 20 30\nEND_SET\nEND_GEOMETRY\n");
  const std::string out = r.listing.str();
  EXPECT_NE(out.find("\n  G E O M E T R Y   DEFINITION\n"), std::string::npos);
  EXPECT_NE(out.find("\n   ECHO of the Coordinate Data \n"
                     "      Node      X         Y         Z       Alfa      Beta      Gamma\n"),
            std::string::npos);
  EXPECT_NE(out.find("=============  nodes in set S1 ============\n"), std::string::npos);
  EXPECT_NE(out.find("\n        12   1.50000  -2.00000   0.25000  10.00000  20.00000  30.00000\n"),
            std::string::npos);

  GeoRun r1(2, 1, 3);
  r1.t.outp.IWRIT = 1;
  r1.read("GEOMETRY_DEFINITION\nGENERAL\nSET\n 7  1 2 45\nEND_SET\nEND_GEOMETRY\n");
  // The z column stays blank in 2D: the angle still stands under Alfa, ten blanks further right
  // than it would after y.
  EXPECT_NE(r1.listing.str().find("\n         7   1.00000   2.00000            45.00000\n"),
            std::string::npos);

  // Values too wide for their ten columns are written whole after a blank, never as stars.
  GeoRun r2(3, 9, 6);
  r2.t.outp.IWRIT = 1;
  r2.read("GEOMETRY_DEFINITION\nGENERAL\nSET NSET=S1\n 3  -1500 123456.5 999.5 0 -0.5 -999.99999\nEND_SET\n"
          "END_GEOMETRY\n");
  // -999.99999 fills its ten columns exactly and so touches the value before it; -1500.00000 needs
  // eleven and gets a blank in front.
  EXPECT_NE(r2.listing.str().find("\n         3 -1500.00000 123456.50000 999.50000   0.00000  -0.50000-999.99999\n"),
            std::string::npos)
      << r2.listing.str();
}

TEST(ModelGeometry, FaultyBlocksStopWithTheirMessages) {
  struct Case { const char* text; const char* message; };
  // Several texts break off right after the faulty card, so the stop has to come from that card
  // and not from the end of the input.
  const Case cases[] = {
      {"CONTROL\n", "RDCOOR: GEOMETRY_DEFINITION EXPECTED"},
      {"GEOMETRY_DEFINITION\nSET\n", "RDCOOR: GENERAL CARD EXPECTED"},
      {"GEOMETRY_DEFINITION\nGENERAL\nNODES\n", "RDCOOR: SET card for nodes expected"},
      {"GEOMETRY_DEFINITION\nGENERAL\nSET\n 0 1 2 3\nEND_SET\nEND_GEOMETRY\n",
       "RDCOOR: invalid node label:"},
      {"GEOMETRY_DEFINITION\nGENERAL\nSET\n -4 1 2 3\nEND_SET\nEND_GEOMETRY\n",
       "RDCOOR: invalid node label:"},
      {"GEOMETRY_DEFINITION\nGENERAL\nSET\n 1 1 2 3\nEND_GEOMETRY\n",
       "RDCOOR: END_SET card expected"},
      {"GEOMETRY_DEFINITION\nGENERAL NRADS=3\n", "RDCOOR: NRADS must be 0, 1 or 2: 3"},
      {"GEOMETRY_DEFINITION\nGENERAL\nSET NSET=A\nEND_SET\nSET NSET=A\n",
       "same name used for different objects"},
  };
  for (const Case& c : cases) {
    GeoRun r;
    const std::string msg = r.stop(c.text);
    // Only the start of the message is compared, because some messages go on with details after
    // the fixed text.
    EXPECT_EQ(msg.substr(0, std::string(c.message).size()), c.message) << c.text;
  }
}

TEST(ModelGeometry, NodeCountLimitOfA2DModel) {
  std::string text = "GEOMETRY_DEFINITION\nGENERAL\nSET\n";
  // One node more than the 2D limit of 100,000.
  for (int k = 1; k <= 100001; ++k) text += std::to_string(k) + " 0 0\n";
  text += "END_SET\nEND_GEOMETRY\n";
  GeoRun r(2);
  EXPECT_EQ(r.stop(text), "RDCOOR: Max. number of nodes EXCEDED !!!!!!");
  // 100,000 nodes are accepted.
  std::string ok = "GEOMETRY_DEFINITION\nGENERAL\nSET\n";
  // Labels run down from 100000 to 1, so the input is in fully reversed order; after sorting each
  // label equals its node number.
  for (int k = 1; k <= 100000; ++k) ok += std::to_string(100001 - k) + " 0 0\n";
  ok += "END_SET\nEND_GEOMETRY\n";
  GeoRun r2(2);
  r2.read(ok);
  EXPECT_EQ(r2.t.ctrl.NPOIN, 100000);
  EXPECT_EQ(CHNODE(r2.t, 76543), 76543);
}

TEST(ModelGeometry, ChnodeOfUnknownLabels) {
  GeoRun r;
  r.read("GEOMETRY_DEFINITION\nGENERAL\nSET\n 8 0 0 0\nEND_SET\nEND_GEOMETRY\n");
  struct Case { int label; int number; const char* line; };
  // Labels 9 and 7 lie on either side of the only node, so the search is tried past both ends.
  // Zero and negative labels get a different message.
  const Case cases[] = {
      {8, 1, ""},
      {9, 0, " WARNING, check node label:       9\n"},
      {7, 0, " WARNING, check node label:       7\n"},
      {0, 0, " ERROR, invalid node labeld:       0\n"},
      {-3, 0, " ERROR, invalid node labeld:      -3\n"},
  };
  for (const Case& c : cases) {
    // The streams collect everything written, so they are emptied for each case to compare one
    // line alone.
    r.console.str("");
    r.log.str("");
    EXPECT_EQ(CHNODE(r.t, c.label), c.number);
    EXPECT_EQ(r.console.str(), c.line);
    EXPECT_EQ(r.log.str(), c.line);
  }
  // With the warning off, an unknown label is silent; an invalid one is not.
  r.t.npo.chnode_warning = false;
  r.console.str("");
  EXPECT_EQ(CHNODE(r.t, 9), 0);
  EXPECT_EQ(r.console.str(), "");
  EXPECT_EQ(CHNODE(r.t, 0), 0);
  EXPECT_EQ(r.console.str(), " ERROR, invalid node labeld:       0\n");
}

TEST(ModelGeometry, NodeSetLabelsThatNameNoNodeAreRefused) {
  GeoRun r;
  r.read(kThreeNodes);
  NODE_SET* ns = NSDB_SEARCH(r.t.nsets, "Top");
  // Numbers come back in the order of the set's labels 30, 10, 20, not in ascending order.
  EXPECT_EQ(set_nodes(r.t, *ns, "FIXVA0"), (std::vector<int>{3, 1, 2}));
  // The set accepts a label without a matching node; the stop comes only when the set is converted
  // to node numbers.
  ADD_AT_END(*ns, 40);
  try {
    set_nodes(r.t, *ns, "FIXVA0");
    FAIL() << "no stop";
  } catch (const veldran::FatalStop& e) {
    EXPECT_STREQ(e.what(), "FIXVA0: node label not found: 40 (node set Top)");
  }
  try {
    // The third argument is the name that opens the message; without a set there is no set name at
    // its end.
    node_of_label(r.t, 25, "RDVEL0");
    FAIL() << "no stop";
  } catch (const veldran::FatalStop& e) {
    EXPECT_STREQ(e.what(), "RDVEL0: node label not found: 25");
  }
}

// Records the order in which the modules convert their node numbers.
std::vector<std::string>* g_calls = nullptr;
// The template argument tells which slot of the renumbering table was called. These callbacks
// receive nothing from the test itself, so they write through g_calls, which must point to a live
// vector while RDCOOR runs.
template <int K>
void record_step(Tarsk& t) {
  // Each module sees the old labels and the new numbering, with the warning off.
  g_calls->push_back(std::to_string(K) + (t.npo.chnode_warning ? " warn" : "") + " old " +
                     std::to_string(t.npo.OLDLAB.size()) + " new " +
                     std::to_string(t.npo.LABEL.size()));
}

void delete_label_20(Tarsk&, NDINF_DB& l, int) {
  g_calls->push_back("DELNOD");
  // DELETE_ND takes no label: it removes the entry that L_SEARCH has just found, so the search
  // must come first and succeed.
  ASSERT_TRUE(L_SEARCH(l, 20));
  DELETE_ND(l);
}

TEST(ModelGeometry, LaterStrategyKeepsDeletesAddsAndRenumbers) {
  std::vector<std::string> calls;
  g_calls = &calls;
  GeoRun r(3, 9, 6);
  r.read(kThreeNodes);
  // The previous strategy's state: velocities, and a nodal system held as a matrix.
  r.t.npo.VELNOD(4, 3) = 7.5;
  r.t.npo.ROTFLG.allocate(3);
  // Marks node 3 as holding a rotation matrix in NODSYS, so its nine values have to be turned back
  // into angles when the nodes are renumbered.
  r.t.npo.ROTFLG(3) = true;
  const double rz90[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  for (int i = 1; i <= 9; ++i) r.t.npo.NODSYS(i, 3) = rz90[i - 1];
  r.t.npo.NODSYS(1, 1) = 0.25;  // angles of a node without rotations stay as they are
  r.t.numbering.DELNOD = delete_label_20;
  // The empty slot 2 must be skipped, which is why the expected calls go from 1 to 3.
  r.t.numbering.renumber = {record_step<0>, record_step<1>, nullptr, record_step<3>,
                            record_step<4>, record_step<5>, record_step<6>};
  // Clears the first strategy's listing so that the kept-node count below can only come from the
  // second read.
  r.listing.str("");
  r.read("GEOMETRY_DEFINITION\nGENERAL\nSET NSET=New\n 15 1.5 0 0\n 5 0.5 0 0\nEND_SET\n"
         "END_GEOMETRY\n",
         "NSTRA0");
  // Changing the mesh makes RDCOOR replace the code NSTRA0 that was passed in.
  EXPECT_EQ(r.strategy, "NSTRA2");
  // Labels 10 and 30 are kept, 20 is deleted, and 5 and 15 are new. Label 10 thus moves from node
  // 1 to 2, and label 30 from node 3 to 4.
  EXPECT_EQ(labels(r.t), (std::vector<int>{5, 10, 15, 30}));
  EXPECT_EQ(r.t.ctrl.NPOIN, 4);
  EXPECT_EQ(calls, (std::vector<std::string>{"DELNOD", "0 old 3 new 4", "1 old 3 new 4",
                                             "3 old 3 new 4", "4 old 3 new 4", "5 old 3 new 4",
                                             "6 old 3 new 4"}));
  // The unknown-label warning was off during the callbacks and has to be on again afterwards.
  EXPECT_TRUE(r.t.npo.chnode_warning);
  // The old labels catch up with the new ones only after the modules have converted their numbers,
  // since the callbacks still saw three old labels.
  EXPECT_EQ(r.t.npo.OLDLAB.storage(), labels(r.t));
  EXPECT_EQ(r.t.ctrl.NPOIN_OLD, 4);
  // Kept nodes keep coordinates, velocities and angles.
  EXPECT_DOUBLE_EQ(r.t.npo.COORCU(1, 4), 3.0);
  EXPECT_DOUBLE_EQ(r.t.npo.VELNOD(4, 4), 7.5);
  EXPECT_DOUBLE_EQ(r.t.npo.NODSYS(1, 2), 0.25);
  // The matrix rz90 of old node 3 has become three angles in radians, and its first entry is now a
  // zero angle.
  EXPECT_NEAR(r.t.npo.NODSYS(3, 4), 1.5707963267948966, 1e-15);  // (0, 0, 90 degrees)
  EXPECT_EQ(r.t.npo.NODSYS(1, 4), 0.0);
  EXPECT_NE(r.listing.str().find("\nNumber of nodes kept from the previous strategy:      2\n" +
                                 std::string(70, '-') + "\n"),
            std::string::npos);
  // The node sets of the first strategy are kept.
  EXPECT_NE(NSDB_SEARCH(r.t.nsets, "Top"), nullptr);
  // An unquoted name is stored in capitals, so New is found as NEW, while the quoted 'Top' kept
  // its case.
  EXPECT_NE(NSDB_SEARCH(r.t.nsets, "NEW"), nullptr);
  // The vector is local to this test, so the global pointer must not outlive it.
  g_calls = nullptr;
}

TEST(ModelGeometry, LaterStrategyWithoutGeometryKeepsTheMesh) {
  GeoRun r;
  r.read(kThreeNodes);
  // Puts the old labels out of step with the mesh, so the last check proves that they are rebuilt
  // even when no geometry is read.
  r.t.npo.OLDLAB.allocate(1);
  r.read("MATERIALS\n", "NSTRA0");
  // The card belongs to the next reader, so it must stay pending. With strategy NEW, a missing
  // geometry block is a fatal stop instead.
  EXPECT_TRUE(r.t.c_input.KEEP_COMMAND);
  EXPECT_EQ(r.t.c_input.WORDS[1], "MATERIALS");
  EXPECT_EQ(r.strategy, "NSTRA0");
  EXPECT_EQ(r.t.ctrl.NPOIN, 3);
  EXPECT_EQ(r.t.ctrl.NPOIN_OLD, 3);
  EXPECT_EQ(r.t.npo.OLDLAB.storage(), labels(r.t));
}

}  // namespace
}  // namespace tarsk::model_geometry_test

namespace tarsk::model_geometry_test {
namespace {

TEST(ModelGeometry, SrtindSortsKeysWithTheirPositionsAndRefusesDuplicates) {
  GeoRun r;
  FArray<int> table(5, 2);
  const int keys[5] = {40, 10, 50, 20, 30};
  for (int i = 1; i <= 5; ++i) table(i, 1) = keys[i - 1];
  SRTIND(r.t, table, 5);
  // The storage runs column by column: the sorted keys, then the original row of each. Key 10
  // stood in row 2, so the second column begins with 2.
  EXPECT_EQ(table.storage(), (std::vector<int>{10, 20, 30, 40, 50, 2, 4, 5, 1, 3}));

  FArray<int> dup(3, 2);
  dup(1, 1) = 7;
  dup(2, 1) = 3;
  dup(3, 1) = 7;
  try {
    SRTIND(r.t, dup, 3);
    FAIL() << "no stop";
  } catch (const veldran::FatalStop& e) {
    // The expected text starts at index 1, since the message has one character in front of it.
    EXPECT_EQ(std::string(e.what()).find("SRTIND: 2 nodes have the same labl"), 1u);
  }
  EXPECT_NE(r.listing.str().find("Two nodes have the same label           7\n"), std::string::npos);
}

TEST(ModelGeometry, CoordsGathersTwoCoordinatesOfTriangleNodes) {
  GeoRun r;
  FArray<double> coor(3, 4);
  // Each value shows where it came from: 43 is coordinate 3 of node 4.
  for (int n = 1; n <= 4; ++n)
    for (int i = 1; i <= 3; ++i) coor(i, n) = 10 * n + i;
  SEGMENT_REC a, b;
  a.n = {1, 2, 3, 0, 0};
  b.n = {4, 3, 2, 0, 0};
  FArray<double> x, y;
  COORDS(r.t, 1, 3, 2, {a, b}, x, y, coor);
  // x takes coordinate 1 and y coordinate 3 of nodes 1, 2, 3 and then 4, 3, 2; shared nodes are
  // written out again for each triangle.
  EXPECT_EQ(x.storage(), (std::vector<double>{11, 21, 31, 41, 31, 21}));
  EXPECT_EQ(y.storage(), (std::vector<double>{13, 23, 33, 43, 33, 23}));
  b.n[1] = 0;  // a node number that names no node is refused
  EXPECT_THROW(COORDS(r.t, 1, 3, 2, {a, b}, x, y, coor), veldran::FatalStop);
}

}  // namespace
}  // namespace tarsk::model_geometry_test

namespace tarsk::model_geometry_test {
namespace {

TEST(ModelGeometry, SegmentLabelsAreConvertedOrRefused) {
  GeoRun r;
  r.read(kThreeNodes);
  std::vector<SEGMENT_REC> segs(2);
  // Zero marks an unused slot, and 99 names no node, so it would cause a stop if the fifth slot
  // were looked up.
  segs[0].n = {30, 10, 20, 0, 99};
  segs[1].n = {20, 30, 30, 10, 0};
  // Only the first four slots of both segments count; zeros are skipped and repeats merged, which
  // leaves the distinct node numbers in ascending order.
  EXPECT_EQ(GET_NODES(r.t, segs, 4, 2), (std::vector<int>{1, 2, 3}));
  CHNODL(r.t, 4, segs, 1);  // slot 5 and the second segment stay as they are
  EXPECT_EQ(segs[0].n, (std::array<int, 5>{3, 1, 2, 0, 99}));
  EXPECT_EQ(segs[1].n, (std::array<int, 5>{20, 30, 30, 10, 0}));
  // The first segment now holds node numbers, so its labels are restored; otherwise the conversion
  // would stop at 3 before it reached label 25 in the second segment.
  segs[0].n = {10, 20, 30, 0, 0};
  segs[1].n[2] = 25;
  for (int pass = 0; pass < 2; ++pass) {
    try {
      if (pass == 0)
        GET_NODES(r.t, segs, 4, 2);
      else
        CHNODL(r.t, 4, segs, 2);
      // ADD_FAILURE, unlike FAIL, does not return, so the second function is still tried when the
      // first one does not stop.
      ADD_FAILURE() << "no stop";
    } catch (const veldran::FatalStop& e) {
      EXPECT_STREQ(e.what(), pass == 0 ? "GET_NODES: node label not found: 25"
                                       : "CHNODL: node label not found: 25");
    }
  }
  EXPECT_NE(r.console.str().find(" WARNING, check node label:      25"), std::string::npos);
}

}  // namespace
}  // namespace tarsk::model_geometry_test
