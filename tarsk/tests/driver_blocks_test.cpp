// The initial-conditions block and the element dispatcher on a small run context.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "elements/truss/truss_io.hpp"
#include "input/command_reader.hpp"
#include "input_fixture.hpp"
#include "kinematics/kinematic_apply.hpp"
#include "model/initial_conditions.hpp"
#include "model/mesh_data.hpp"
#include "run/dispatch.hpp"
#include "run/geometry_reader.hpp"
#include "run/kinc_db.hpp"
#include "run/node_sets.hpp"
#include "run/tarsk.hpp"

namespace tarsk::driver_blocks_test {
namespace {

// Nodes 5, 12 and 20 (internal 1, 2, 3); node sets NSET07 = {5, 20} and TOP = {12}.
struct Model {
  // t is bound to *tp, so tp must stay declared before it. The run also holds raw pointers to the
  // streams below, so a moved Model would leave them aimed at the old object's streams.
  std::unique_ptr<Tarsk> tp = std::make_unique<Tarsk>();
  Tarsk& t = *tp;
  std::ostringstream listing, log, console;
  Model(int ndime, int ndofn, int neulr) {
    t.c_input.listing = &listing;
    t.c_input.log = &log;
    t.c_input.console = &console;
    t.ctrl.NDIME = ndime;
    t.ctrl.NDOFN = ndofn;
    t.ctrl.NEULR = neulr;
    t.ctrl.NPOIN = 3;
    t.npo.LABEL.allocate(3);
    const int labels[3] = {5, 12, 20};
    // FArray counts from 1 and the C array from 0, hence n - 1: internal node 2 gets labels[1] =
    // 12.
    for (int n = 1; n <= 3; ++n) t.npo.LABEL(n) = labels[n - 1];
    t.npo.COORPR.allocate(ndime, 3);
    // A value no input text uses. It lets a check tell a COORPR that was cleared (0.0) from one
    // that was not touched (7.0).
    t.npo.COORPR.fill(7.0);
    t.npo.COORCU.allocate(ndime, 3);
    t.npo.VELNOD.allocate(ndofn, 3);
    // The first extent follows the nodal-system code: one angle per node for 1, nine entries for
    // 9. With code 0 there are no systems, and a 1 x 1 array stands in.
    if (neulr > 0)
      t.npo.NODSYS.allocate(neulr, 3);
    else
      t.npo.NODSYS.allocate(1, 1);
    t.outp.IWRIT = 1;
    for (const auto& [name, members] :
         std::vector<std::pair<std::string, std::vector<int>>>{{"NSET07", {5, 20}}, {"TOP", {12}}}) {
      NODE_SET ns;
      PUT_NSNAME(ns, name);
      // Sets hold node labels, not internal numbers, so NSET07 stores 5 and 20 although these are
      // columns 1 and 3 of the nodal arrays.
      for (int l : members) ADD_AT_END(ns, l);
      ADD_NS_AT_END(t.nsets, std::move(ns));
    }
  }
  // Runs the block reader on text and gives back its stop message, which is empty when the reader
  // returned normally.
  std::string read(const std::string& text) {
    open_input_text(t.c_input, text);
    return test::stop_message([&] { INTIME(t); });
  }
  // Copies the column of internal node n. The entries of a column lie next to each other and
  // extent(1) is their number, so a pointer range covers them.
  std::vector<double> column(const FArray<double>& a, int n) const {
    return std::vector<double>(a.col(n), a.col(n) + a.extent(1));
  }
};

TEST(DriverInitialConditions, SectionsStoreTheirValues) {
  struct Case {
    const char* what;
    int ndime, ndofn, neulr;
    std::string text;
    // Runs after the text was read without a stop, on a Model built for this case alone, so no
    // case sees values left by another.
    std::function<void(Model&)> check;
  };
  const std::vector<Case> cases = {
      {"set by number", 3, 3, 0,
       "INITIAL_CONDITIONS\nDISPLACEMENTS\nSET = 7, 0.0, 0.0, -1.0\nEND_DISPLACEMENTS\nEND_INITIAL_CONDITIONS\n",
       [](Model& m) {
         EXPECT_TRUE(m.t.outst.INIDSP);
         // The number 7 in the input finds the set named NSET07. Its labels 5 and 20 are internal
         // nodes 1 and 3, so those two columns hold the values.
         EXPECT_EQ(m.column(m.t.npo.COORPR, 1), (std::vector<double>{0.0, 0.0, -1.0}));
         EXPECT_EQ(m.column(m.t.npo.COORPR, 2), (std::vector<double>{0.0, 0.0, 0.0}));  // cleared
         EXPECT_EQ(m.column(m.t.npo.COORPR, 3), (std::vector<double>{0.0, 0.0, -1.0}));
         EXPECT_NE(m.listing.str().find("        20    0.00000E+00    0.00000E+00   -0.10000E+01\n"),
                   std::string::npos)
             << m.listing.str();
       }},
      {"set by name", 3, 3, 0,
       "INITIAL_CONDITIONS\nDISPLACEMENTS\nSET = TOP, 1.0, 2.0, 3.0\nEND_DISPLACEMENTS\nEND_INITIAL_CONDITIONS\n",
       [](Model& m) { EXPECT_EQ(m.column(m.t.npo.COORPR, 2), (std::vector<double>{1.0, 2.0, 3.0})); }},
      {"second displacement section replaces the first", 3, 3, 0,
       "INITIAL_CONDITIONS\nDISPLACEMENTS\n5 1 1 1\nEND_DISPLACEMENTS\nDISPLACEMENTS\n12 2 2 2\n"
       "END_DISPLACEMENTS\nEND_INITIAL_CONDITIONS\n",
       [](Model& m) {
         // Node 5 got ones from the first section. The second section clears the whole array
         // before it stores its own values, so they are gone.
         EXPECT_EQ(m.column(m.t.npo.COORPR, 1), (std::vector<double>{0.0, 0.0, 0.0}));
         EXPECT_EQ(m.column(m.t.npo.COORPR, 2), (std::vector<double>{2.0, 2.0, 2.0}));
       }},
      {"empty displacement section", 3, 3, 0,
       "INITIAL_CONDITIONS\nDISPLACEMENTS\nEND_DISPLACEMENTS\nEND_INITIAL_CONDITIONS\n",
       [](Model& m) {
         // Opening the section is enough to raise the flag and clear the 7.0 fill, even when no
         // node line follows.
         EXPECT_TRUE(m.t.outst.INIDSP);
         for (double v : m.t.npo.COORPR.storage()) EXPECT_EQ(v, 0.0);
       }},
      {"velocities of one node with six dofs", 3, 6, 0,
       "INITIAL_CONDITIONS\nVELOCITIES\n5 1.0\nEND_VELOCITIES\nEND_INITIAL_CONDITIONS\n",
       [](Model& m) {
         // One value is given for six degrees of freedom; the five not given become zero.
         EXPECT_EQ(m.column(m.t.npo.VELNOD, 1), (std::vector<double>{1.0, 0.0, 0.0, 0.0, 0.0, 0.0}));
         EXPECT_FALSE(m.t.outst.INIDSP);
       }},
      {"velocity of a label that names no node", 3, 3, 0,
       "INITIAL_CONDITIONS\nVELOCITIES\n6 1.0 2.0 3.0\nEND_VELOCITIES\nEND_INITIAL_CONDITIONS\n",
       [](Model& m) {
         // Label 6 lies between the existing 5 and 12. The line is passed over without a stop and
         // is not stored at a neighbouring node.
         for (double v : m.t.npo.VELNOD.storage()) EXPECT_EQ(v, 0.0);
       }},
      {"plane nodal system angle", 2, 3, 1,
       "INITIAL_CONDITIONS\nLOCAL_SYSTEM\n12 0.5\nEND_LOCAL_SYSTEM\nEND_INITIAL_CONDITIONS\n",
       [](Model& m) {
         // Label 12 is internal node 2, and a plane system has the single entry in row 1.
         EXPECT_EQ(m.t.npo.NODSYS(1, 2), 0.5);
         EXPECT_NE(m.listing.str().find("   Node       ANGLE\n"), std::string::npos);
       }},
      {"spatial nodal-system angles of a set", 3, 6, 9,
       "INITIAL_CONDITIONS\nLOCAL_SYSTEM\nSET = TOP, 0.1, 0.2, 0.3\nEND_LOCAL_SYSTEM\nEND_INITIAL_CONDITIONS\n",
       [](Model& m) {
         // The three angles go to the first three of the nine rows; the other six are zero. They
         // are still angles here, not yet a matrix.
         EXPECT_EQ(m.column(m.t.npo.NODSYS, 2), (std::vector<double>{0.1, 0.2, 0.3, 0, 0, 0, 0, 0, 0}));
       }},
      {"unknown commands inside the block are skipped", 3, 3, 0,
       "INITIAL_CONDITIONS\nSOMETHING ELSE\nEND_GAUSS_INITIALIZATION\nEND_INITIAL_CONDITIONS\n",
       [](Model& m) { EXPECT_FALSE(m.t.outst.INIDSP); }},
      {"integration-point values of a set nobody owns", 3, 3, 0,
       "INITIAL_CONDITIONS\nGAUSS_INITIALIZATION: 'Skin'\nEND_GAUSS_INITIALIZATION\nEND_INITIAL_CONDITIONS\n",
       [](Model& m) {
         // An unknown element set is reported in the listing and reading goes on, whereas an
         // unknown node set stops the run.
         EXPECT_NE(m.listing.str().find(" Set Skin with Initial Internal Variables NOT FOUND\n"), std::string::npos)
             << m.listing.str();
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Model m(k.ndime, k.ndofn, k.neulr);
    EXPECT_EQ(m.read(k.text), "");
    // The block has used up its own end command, so the next reader must fetch a new one.
    EXPECT_FALSE(m.t.c_input.KEEP_COMMAND);
    k.check(m);
  }
}

TEST(DriverInitialConditions, StopsAndAbsentBlock) {
  struct Case {
    const char* what;
    int ndime, neulr;
    std::string text;
    // Part of the expected message. It must not be empty, because find would then succeed on
    // whatever message came back, even none.
    std::string stop;
  };
  const std::vector<Case> cases = {
      {"nodal systems without NEULR", 3, 0, "INITIAL_CONDITIONS\nLOCAL_SYSTEM\nEND_LOCAL_SYSTEM\nEND_INITIAL_CONDITIONS\n",
       "INTIME: Check NEULR vs LOCAL_System"},
      {"spatial model with a plane nodal-system code", 3, 1,
       "INITIAL_CONDITIONS\nLOCAL_SYSTEM\n5 0.1 0.2 0.3\nEND_LOCAL_SYSTEM\nEND_INITIAL_CONDITIONS\n",
       "INTIME: Check NEULR vs LOCAL_System"},
      {"unknown node set", 3, 0, "INITIAL_CONDITIONS\nVELOCITIES\nSET = BOTTOM, 1.0\nEND_VELOCITIES\nEND_INITIAL_CONDITIONS\n",
       "Intime: Set not found"},
      {"end of file in the block", 3, 0, "INITIAL_CONDITIONS\nVELOCITIES\n5 1.0\n", "END OF FILE DETECTED"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Model m(k.ndime, 3, k.neulr);
    EXPECT_NE(m.read(k.text).find(k.stop), std::string::npos);
  }
  Model m(3, 3, 0);
  EXPECT_EQ(m.read("END_STRATEGY\n"), "");
  // A command that does not open the block is kept for the next reader, and the displacements keep
  // their 7.0 fill.
  EXPECT_TRUE(m.t.c_input.KEEP_COMMAND);
  for (double v : m.t.npo.COORPR.storage()) EXPECT_EQ(v, 7.0);
}

// A truss set named NAME between internal nodes 1 and 2.
void add_truss_set(Tarsk& t, const std::string& name) {
  ELE02_SET set;
  set.SNAME = name;
  t.ele02.sets.push_back(std::move(set));
  // The set count by type is kept apart from the list of sets, so it is raised by hand here.
  // ELSETS must run after it, to take the new count into account.
  ++t.esets.NSET_TYPE[1];
  ELSETS(t.esets);
}

TEST(DriverDispatch, FirstFoundTasksAndFacePositions) {
  Model m(3, 3, 0);
  Tarsk& t = m.t;
  add_truss_set(t, "A");
  add_truss_set(t, "B");
  // A type present without a family in this program is passed over.
  ++t.esets.NSET_TYPE[13];
  ELSETS(t.esets);
  // NELTYP counts types, not sets: the two truss sets make one type and the entry raised above
  // makes the other.
  ASSERT_EQ(t.esets.NELTYP, 2);

  // Both start with values the search must not confuse: found has to be turned to false, while
  // code has to keep its -7 when no set matches.
  bool found = true;
  int code = -7;
  ElemntArgs a;
  a.name = "C";
  a.found = &found;
  a.s4 = &code;
  ELEMNT(t, "SEARCH", a);
  EXPECT_FALSE(found);
  EXPECT_EQ(code, -7);

  a.name = "B";
  ELEMNT(t, "DELETE", a);
  EXPECT_TRUE(found);
  ASSERT_EQ(t.ele02.sets.size(), 1u);
  EXPECT_EQ(t.ele02.sets[0].SNAME, "A");
  // Deleting a set also lowers the count of its type, from 2 to 1, so list and count stay in step.
  EXPECT_EQ(t.esets.NSET_TYPE[1], 1);
  // The same name again: B is gone, so found, true after the first deletion, must be set back to
  // false.
  ELEMNT(t, "DELETE", a);
  EXPECT_FALSE(found);

  // Face positions: the mean contribution plus the current position; a node without
  // contribution gets its current position. The second array stays untouched.
  t.ctrl.NPOIN = 3;
  t.ctrl.shell_face = {true, false};
  t.npo.NODAV1.allocate(3, 3);
  t.npo.NODAV2.allocate(3, 3);
  t.npo.NODAV2.fill(9.0);
  t.npo.NAVCNT.allocate(3);
  // Just the first coordinate is set. The zeros expected below for the other two come from the
  // allocation of COORCU in Model.
  for (int n = 1; n <= 3; ++n) t.npo.COORCU(1, n) = 10.0 * n;
  t.npo.RESNOD.allocate(3, 3);
  // Without sets no element contributes, so each node should end up at its current position.
  t.ele02.sets.clear();
  double dt = 1.0;
  int istop = 0;
  ElemntArgs r;
  r.s1 = &dt;
  r.s3 = &istop;
  ELEMNT(t, "RESVPL", r);
  EXPECT_EQ(m.column(t.npo.NODAV1, 2), (std::vector<double>{20.0, 0.0, 0.0}));
  EXPECT_EQ(m.column(t.npo.NODAV2, 2), (std::vector<double>{9.0, 9.0, 9.0}));
}

// The sums of the faces wanted cleared, then turned into positions (mean offset plus current
// position; the current position where no element added): each face alone and both in one walk.
// The sums of a face not wanted are left as they are.
TEST(DriverDispatch, FacePositionsOfTheFacesWanted) {
  struct Case {
    const char* what;
    bool top, bottom;
  } cases[] = {{"top face", true, false}, {"bottom face", false, true}, {"both faces", true, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Model m(3, 3, 0);
    Tarsk& t = m.t;
    t.ctrl.shell_face = {k.top, k.bottom};
    t.npo.NODAV1.allocate(3, 3);
    t.npo.NODAV2.allocate(3, 3);
    t.npo.NAVCNT.allocate(3);
    t.npo.NODAV1.fill(9.0);
    t.npo.NODAV2.fill(9.0);
    // A stale count. It must be cleared whichever face is wanted, since one count per node serves
    // both faces.
    t.npo.NAVCNT.fill(5);
    clear_shell_face_sums(t);
    for (int n = 1; n <= 3; ++n) {
      EXPECT_EQ(t.npo.NAVCNT(n), 0);
      for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(t.npo.NODAV1(i, n), k.top ? 0.0 : 9.0);
        EXPECT_EQ(t.npo.NODAV2(i, n), k.bottom ? 0.0 : 9.0);
        // Gives each coordinate a value of its own, such as 11, 12, 13 for node 1, so a mixed-up
        // node or direction shows.
        t.npo.COORCU(i, n) = 10.0 * n + i;
      }
    }
    // Node 1: four contributions, node 2: none, node 3: two.
    t.npo.NAVCNT(1) = 4;
    t.npo.NAVCNT(3) = 2;
    for (int i = 1; i <= 3; ++i) {
      // The comma joins both assignments into one statement, so the if governs the two of them.
      if (k.top) t.npo.NODAV1(i, 1) = 2.0 * i, t.npo.NODAV1(i, 3) = 1.0;
      if (k.bottom) t.npo.NODAV2(i, 1) = -2.0 * i, t.npo.NODAV2(i, 3) = -1.0;
    }
    finish_shell_face_positions(t);
    const std::vector<double> kept{9.0, 9.0, 9.0};
    // Sum over count plus position: 2/4 + 11 = 11.5, 4/4 + 12 = 13, 6/4 + 13 = 14.5.
    EXPECT_EQ(m.column(t.npo.NODAV1, 1), (k.top ? std::vector<double>{11.5, 13.0, 14.5} : kept));
    // Node 2 has count zero, so no mean can be formed and the position 21, 22, 23 stands alone.
    EXPECT_EQ(m.column(t.npo.NODAV1, 2), (k.top ? std::vector<double>{21.0, 22.0, 23.0} : kept));
    EXPECT_EQ(m.column(t.npo.NODAV1, 3), (k.top ? std::vector<double>{31.5, 32.5, 33.5} : kept));
    // The same with negative sums: -2/4 + 11 = 10.5. Node 3 has count 2, giving -1/2 + 31 = 30.5
    // below.
    EXPECT_EQ(m.column(t.npo.NODAV2, 1), (k.bottom ? std::vector<double>{10.5, 11.0, 11.5} : kept));
    EXPECT_EQ(m.column(t.npo.NODAV2, 2), (k.bottom ? std::vector<double>{21.0, 22.0, 23.0} : kept));
    EXPECT_EQ(m.column(t.npo.NODAV2, 3), (k.bottom ? std::vector<double>{30.5, 31.5, 32.5} : kept));
  }
}

TEST(DriverDispatch, ElementSetReaderByTypeCode) {
  struct Case {
    int type;
    std::string stop;
  };
  const std::vector<Case> cases = {
      {3, "ELMDAT: ELEMENT_TYPE NOT EXISTENT"},
      {26, "ELMDAT: ELEMENT_TYPE NOT EXISTENT"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    Model m(3, 3, 0);
    // The input is empty, so a reader that went on to fetch a line would not stop with the message
    // expected here.
    open_input_text(m.t.c_input, "");
    EXPECT_EQ(test::stop_message([&] { ELMDAT(m.t, "INPUT ", 0, "S", k.type); }), k.stop);
  }
}

TEST(DriverMeshData, LaterElementSetsKeepTheNodalSystems) {
  // After a strategy the nodal systems of nodes with rotations are matrices. A later strategy
  // that adds an element set without a geometry block renumbers the equations, which builds
  // the matrices again from angles: the reader hands it the angles of the same systems.
  Model m(3, 6, 9);
  Tarsk& t = m.t;
  t.npo.ROTFLG.allocate(3);
  // Node 1 alone is marked as having rotations, so its system is the one to be turned back into
  // angles.
  t.npo.ROTFLG(1) = true;
  const double angles[3] = {0.3, 0.5, -0.2};
  double r[9];
  INROTM(angles, r);
  for (int i = 1; i <= 9; ++i) t.npo.NODSYS(i, 1) = r[i - 1];
  // These nine numbers are no rotation matrix; a conversion applied to node 2 by mistake would
  // change them.
  for (int i = 1; i <= 9; ++i) t.npo.NODSYS(i, 2) = 0.25 * i;
  std::string code = "NSTRA0";
  open_input_text(t.c_input,
                  "MATERIAL\nDEFINITION MATNO 1 MATYPE 1\nYOUNG 100 POISS 0.25 DENS 4\nEND_MATERIAL\n"
                  "SECTION\nDEFINITION SECNO 5 SECTYP TRUSS\nNUMAT 1 AREA 0.5 STYPE 3\nEND_SECTION\n"
                  "SET_DEFINITION\nELM_TYPE TRUSS ELSNAM 'Extra'\nNREQS 0\n1 5 5 12\nEND_ELEMENTS\nEND_SET\n"
                  "END_STRATEGY\n");
  ASSERT_EQ(test::stop_message([&] { INPDAT(t, code); }), "") << m.log.str();
  EXPECT_EQ(code, "NSTRA2");
  ASSERT_EQ(t.ele02.sets.size(), 1u);
  double back[9];
  // The first three rows of column 1 now hold angles. Comparing the matrices built from them, not
  // the angles, accepts any triple that describes the same system.
  INROTM(t.npo.NODSYS.col(1), back);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(back[i], r[i], 1e-12) << i;
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(t.npo.NODSYS(i, 2), 0.25 * i);  // no rotations: as it was
  EXPECT_TRUE(t.c_input.KEEP_COMMAND);
  // The command that ended the input was left for the caller; its word is stored without the
  // underscore.
  EXPECT_EQ(t.c_input.WORDS[1], "ENDSTRATEGY");
}

TEST(DriverMeshData, NodeDeletion) {
  struct Case {
    const char* what;
    std::string text;
    std::string stop;
    // This and the next two fields are not looked at in cases that expect a stop.
    std::vector<int> kept;         // labels left in the node list
    std::vector<int> nset07;       // labels left in NSET07
    bool top_kept;
  };
  const std::vector<Case> cases = {
      {"no deletion block", "END_GEOMETRY\n", "", {5, 12, 20}, {5, 20}, true},
      {"one node, first set holding it only", "DELETE\n20\nEND_DELETE\n", "", {5, 12}, {5}, true},
      {"a node set with its fixities", "DELETE\nSET NSET = TOP\nEND_DELETE\n", "", {5, 20}, {5, 20}, false},
      {"missing node", "DELETE\n7\nEND_DELETE\n", "Delnod: Node not found", {}, {}, true},
      {"missing node set", "DELETE\nSET NSET = SIDE\nEND_DELETE\n", "Delnod: Set not found", {}, {}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Model m(3, 3, 0);
    Tarsk& t = m.t;
    NODE_SET extra;  // a second set holding node 20
    PUT_NSNAME(extra, "LAST");
    // Node 20 is now in NSET07 and in LAST. Deleting it takes it out of the first set that holds
    // it, and LAST keeps it.
    ADD_AT_END(extra, 20);
    ADD_NS_AT_END(t.nsets, std::move(extra));
    FIX_RECORD fix;
    fix.label = 12;
    ADD_IFX(t.ifx, fix);
    // The count of fixities is held apart from the records and is set here to match the one added.
    t.ifx.NFIX = 1;
    NDINF_DB l;
    for (int label : {5, 12, 20}) {
      NODE_RECORD r;
      r.label = label;
      ADD_ND_AT_END(l, r);
    }
    open_input_text(t.c_input, k.text);
    const std::string stop = test::stop_message([&] { DELNOD(t, l, 1); });
    if (!k.stop.empty()) {
      EXPECT_NE(stop.find(k.stop), std::string::npos) << stop;
      // After a stop the lists may be half changed, so the message is all that is checked.
      continue;
    }
    EXPECT_EQ(stop, "");
    std::vector<int> kept;
    for (const auto& [label, pos] : l.recs) kept.push_back(label);
    EXPECT_EQ(kept, k.kept);
    EXPECT_EQ(NSDB_SEARCH(t.nsets, "NSET07")->labels, k.nset07);
    EXPECT_EQ(NSDB_SEARCH(t.nsets, "LAST")->labels, std::vector<int>{20});
    EXPECT_EQ(NSDB_SEARCH(t.nsets, "TOP") != nullptr, k.top_kept);
    // Deleting TOP removes the set, its node 12 and the fixity of that node together, so the
    // record and the count must both go.
    EXPECT_EQ(t.ifx.NFIX, k.top_kept ? 1 : 0);
    EXPECT_EQ(SRCH_IFX(t.ifx, 12) >= 0, k.top_kept);
  }
}

}  // namespace
}  // namespace tarsk::driver_blocks_test
