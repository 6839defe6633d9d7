/*
 * Feeds short input texts through the readers of fixities and prescribed velocities and checks the
 * codes, equation counts and tables that EQNUMS builds from them. A typical test makes a KinModel,
 * puts its text on the input unit, lets read_groups call the readers and hands the same task code
 * to EQNUMS, which works on what the readers left in the Tarsk context. One test goes on into
 * LUMASS and EXPLIT to see prescribed values act in a step. Others skip the text and append fixity
 * records, convert displacement curves or fill DependencyLists directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "input/command_reader.hpp"
#include "kin_fixture.hpp"
#include "kinematics/dependency_lists.hpp"
#include "run/kinc_db.hpp"

namespace tarsk::test::kin_numbering_test {
namespace {

// Reads the kinematic groups of TEXT (BOUNDARY_CONDITIONS and PRESCRIBED_VELOCITIES) as the
// block reader hands them over, then numbers the equations.
void read_groups(Tarsk& t, std::string& code) {
  // LISTEN takes the heading line and the chosen reader consumes its group up to the end line, so
  // groups may come in either order and more than once. A line that is neither heading, such as
  // END, leaves the loop. Numbering stays with the caller. CODE goes by reference because a reader
  // may change it, as when NSTRA0 becomes NSTRA1.
  for (;;) {
    LISTEN(t.c_input, "TEST");
    if (EXISTS(t.c_input, "BOUNDA"))
      FIXVA0(t, code);
    else if (EXISTS(t.c_input, "PRESCR"))
      RDVEL0(t, code);
    else
      return;
  }
}

// Returns a copy, so a list taken before a second EQNUMS can be compared with the new codes.
std::vector<int> codes(const Tarsk& t) { return t.npo.DOFCOD.storage(); }

// A prescribed dof is coded as -1000000 minus its row in PRESTB: row 2 reads -1000002.
constexpr int P1 = -1000001, P2 = -1000002, P3 = -1000003;

// Entry 2 (n - 1) + j of the codes, counted from 1, is dof j of node n. A positive code is an
// equation number, 0 an inactive dof.
struct NumberingCase {
  const char* name;
  bool bars;  // a truss chain uses dofs 1..2 of every node
  const char* data;
  std::vector<int> codes;  // DOFCOD after numbering, node-major (3 nodes, NDOFN 2)
  int neq;
  int npres;
};

// In "fixities take the first rows" the text gives the velocity of node 3 first, yet the fixity of
// node 1 gets P1 and the velocity P2; the other four dofs then count 1 to 4 in node order. Without
// bars a dof becomes active only through a free code or a nonzero velocity.
TEST(KinNumbering, CodesEquationsAndPrescribedRows) {
  const std::vector<NumberingCase> cases = {
      {"no element dofs", false, "END\n", {0, 0, 0, 0, 0, 0}, 0, 0},
      {"chain without conditions", true, "END\n", {1, 2, 3, 4, 5, 6}, 6, 0},
      {"held node", true, "BOUNDARY_CONDITIONS\n1 1 1\nEND_BOUNDARY_CONDITIONS\nEND\n", {P1, P2, 1, 2, 3, 4}, 4, 2},
      {"held code on an unused dof changes nothing", false,
       "BOUNDARY_CONDITIONS\n2 1 1\nEND_BOUNDARY_CONDITIONS\nEND\n", {0, 0, 0, 0, 0, 0}, 0, 0},
      {"free code on an unused dof makes it active", false,
       "BOUNDARY_CONDITIONS\n2 0 1\nEND_BOUNDARY_CONDITIONS\nEND\n", {0, 0, 1, 0, 0, 0}, 1, 0},
      {"velocity on an unused dof prescribes it", false,
       "PRESCRIBED_VELOCITIES\nVEL_SET=pull\nCURVE_DATA, LTYPE=1, CONST=1\n3 0.0 2.0\nEND_VELOCITY_SET\n"
       "END_PRESCRIBED_VELOCITIES\nEND\n",
       {0, 0, 0, 0, 0, P1}, 0, 1},
      {"zero velocity on a free dof creates nothing", true,
       "PRESCRIBED_VELOCITIES\nVEL_SET=pull\nCURVE_DATA, LTYPE=1, CONST=1\n3 0.0 0.0\nEND_VELOCITY_SET\n"
       "END_PRESCRIBED_VELOCITIES\nEND\n",
       {1, 2, 3, 4, 5, 6}, 6, 0},
      {"fixities take the first rows", true,
       "PRESCRIBED_VELOCITIES\nVEL_SET=pull\nCURVE_DATA, LTYPE=1, CONST=1\n3 1.0 0.0\nEND_VELOCITY_SET\n"
       "END_PRESCRIBED_VELOCITIES\nBOUNDARY_CONDITIONS\n1 1 0\nEND_BOUNDARY_CONDITIONS\nEND\n",
       {P1, 1, 2, 3, P2, 4}, 4, 2},
      {"a node set line", true,
       "BOUNDARY_CONDITIONS\nSET=ends 0 1\nEND_BOUNDARY_CONDITIONS\nEND\n", {1, P1, 2, 3, 4, P2}, 4, 2},
  };
  for (const NumberingCase& k : cases) {
    SCOPED_TRACE(k.name);
    KinModel m(3, 2, 2);
    // The bars must be in place before EQNUMS, whose element task marks the dofs they use.
    if (k.bars) m.add_bars(1.0, 1.0, 1.0);
    NODE_SET ends;
    // Stored in capitals because the reader turns the names of the text into capitals: SET=ends
    // looks for ENDS.
    ends.name = "ENDS";
    ends.labels = {1, 3};
    ADD_NS_AT_END(m.t.nsets, std::move(ends));
    m.data(k.data);
    // Padded to six characters, since tasks are compared as whole strings.
    std::string code = "NEW   ";
    read_groups(m.t, code);
    EQNUMS(m.t, code);
    EXPECT_EQ(codes(m.t), k.codes);
    EXPECT_EQ(m.t.ctrl.NEQ, k.neq);
    EXPECT_EQ(m.t.kinc.NPRES, k.npres);
    EXPECT_EQ(m.t.npo.EQVEL.size(), static_cast<std::size_t>(k.neq));
    (void)P3;
  }
}

// PRESTB has a row for each prescribed dof plus one for the factors, and a column for each set
// plus one for the current values: 4 by 3 here.
TEST(KinNumbering, TwoSetsOnOneDofBothActAndFixedRowTakesASetValue) {
  KinModel m(3, 2, 2);
  m.add_bars(1.0, 1.0, 1.0);
  m.data(
      "BOUNDARY_CONDITIONS\n1 1 1\nEND_BOUNDARY_CONDITIONS\n"
      "PRESCRIBED_VELOCITIES\n"
      "VEL_SET=a, FACTOR=2\nCURVE_DATA, LTYPE=1, CONST=1\n3 1.5 0\n1 0 0.25\nEND_VELOCITY_SET\n"
      "VEL_SET=b\nCURVE_DATA, LTYPE=1, CONST=3\n3 0.5 0\nEND_VELOCITY_SET\n"
      "END_PRESCRIBED_VELOCITIES\nEND\n");
  m.t.outp.NRQINT = 1;  // internal forces of node 2 are recorded
  m.t.outp.NODINT = {2};
  std::string code = "NEW   ";
  read_groups(m.t, code);
  EQNUMS(m.t, code);
  // HSTFRC gets two dofs by one recorded node, so NRQINT and NODINT have to be set before EQNUMS.
  EXPECT_EQ(m.t.outp.HSTFRC.extent(1), 2);
  EXPECT_EQ(m.t.outp.HSTFRC.extent(2), 1);
  const KINC_DB& k = m.t.kinc;
  ASSERT_EQ(k.NVSET, 2);
  ASSERT_EQ(k.NPRES, 3);  // two fixed dofs, then node 3 dof 1
  EXPECT_EQ(m.t.npo.DOFCOD(1, 3), P3);
  EXPECT_EQ(m.t.npo.DOFCOD(2, 1), P2);
  EXPECT_DOUBLE_EQ(k.PRESTB(3, 1), 1.5);
  EXPECT_DOUBLE_EQ(k.PRESTB(3, 2), 0.5);
  EXPECT_DOUBLE_EQ(k.PRESTB(2, 1), 0.25);  // the fixed dof moves with set a
  EXPECT_DOUBLE_EQ(k.PRESTB(4, 1), 2.0);   // factors in the last row
  EXPECT_DOUBLE_EQ(k.PRESTB(4, 2), 1.0);
  // In a step the current value is the sum over the sets of value x factor x curve.
  LUMASS(m.t);
  // Two bars of unit length, area and density weigh 2.
  EXPECT_DOUBLE_EQ(m.t.outp.TOTMAS, 2.0);
  m.t.ctrl.DTIME = 0.1;
  bool first = true;
  EXPLIT(m.t, first);
  // Set a gives 1.5 x 2 x 1 = 3 and set b 0.5 x 1 x 3 = 1.5, so node 3 moves at 4.5 and, in a step
  // of 0.1, by 0.45. The fixed dof of node 1 gets 0.25 x 2 x 1 = 0.5.
  EXPECT_DOUBLE_EQ(k.PRESTB(3, 3), 1.5 * 2.0 * 1.0 + 0.5 * 1.0 * 3.0);
  EXPECT_DOUBLE_EQ(m.t.npo.VELNOD(1, 3), 4.5);
  EXPECT_DOUBLE_EQ(m.t.npo.VELNOD(2, 1), 0.5);
  EXPECT_DOUBLE_EQ(m.t.npo.COORCU(1, 3), 2.0 + 0.45);
}

TEST(KinNumbering, FreeCodeOnAPrescribedDofStops) {
  // An import appends records without looking for duplicates: the second record frees a dof
  // the first one has fixed.
  KinModel m(2, 2, 2);
  m.add_bars(1.0, 1.0, 1.0);
  // The records bypass FIXVA0, which would overwrite the first with a warning, so the number of
  // codes per record is set by hand.
  m.t.ifx.NCODE = 2;
  ADD_IFX(m.t.ifx, {1, {1, 1}});
  ADD_IFX(m.t.ifx, {1, {0, 1}});
  EXPECT_EQ(stop_of([&] { EQNUMS(m.t, "NEW   "); }), "FIXVAL: Inconsistent input data");
  EXPECT_NE(m.listing.str().find(" ERROR, Node     1 DOF  1 was previously constrained"), std::string::npos);
}

TEST(KinNumbering, StrategyWithoutChangesKeepsTheNumbering) {
  KinModel m(3, 2, 2);
  m.add_bars(1.0, 1.0, 1.0);
  m.data("BOUNDARY_CONDITIONS\n1 1 1\nEND_BOUNDARY_CONDITIONS\nEND\n");
  std::string code = "NEW   ";
  read_groups(m.t, code);
  // Node 1 is held, so dof 1 of node 2 is equation 1 and its nodal velocity must turn up in
  // EQVEL(1).
  m.t.npo.VELNOD(1, 2) = 7.0;
  EQNUMS(m.t, code);
  EXPECT_DOUBLE_EQ(m.t.npo.EQVEL(1), 7.0);  // velocities carried over through the nodes
  const std::vector<int> before = codes(m.t);
  m.t.npo.EQRES.fill(3.0);
  m.t.ifx.recs.clear();  // ignored: nothing is renumbered
  EQNUMS(m.t, "NSTRA0");
  EXPECT_EQ(codes(m.t), before);
  // Numbering again without the cleared fixities would have given six equations.
  EXPECT_EQ(m.t.ctrl.NEQ, 4);
  // The residuals are cleared even when the numbering is kept.
  EXPECT_EQ(m.t.npo.EQRES(1), 0.0);
}

struct ReaderCase {
  const char* name;
  const char* data;
  const char* stop;     // expected stop message, "" for none
  const char* listing;  // text expected in the listing, "" for none
};

// A code must be exactly 0 or 1 as read: 0.5 and 1e-30 would pass as 0 if cut to an integer first,
// and -1e30 does not fit an int. Groups act in text order, so a fixity read after a velocity on
// the same node cancels the values, whether it frees the dof or fixes it.
TEST(KinNumbering, ReadersOfFixitiesAndVelocitySets) {
  const std::vector<ReaderCase> cases = {
      {"unknown node set", "BOUNDARY_CONDITIONS\nSET=nowhere 1 1\nEND_BOUNDARY_CONDITIONS\nEND\n",
       "Intime: Set not found", " Set NOWHERE  not found"},
      {"label not in the model", "BOUNDARY_CONDITIONS\n9 1 1\nEND_BOUNDARY_CONDITIONS\nEND\n",
       "FIXVA0: node label not found: 9", ""},
      {"code other than 0 or 1", "BOUNDARY_CONDITIONS\n1 2 1\nEND_BOUNDARY_CONDITIONS\nEND\n",
       "FIXVA0: fixity codes must be 0 or 1", ""},
      {"code of a fraction", "BOUNDARY_CONDITIONS\n1 1 0.5\nEND_BOUNDARY_CONDITIONS\nEND\n",
       "FIXVA0: fixity codes must be 0 or 1", ""},
      {"code of a tiny fraction", "BOUNDARY_CONDITIONS\n1 1e-30 1\nEND_BOUNDARY_CONDITIONS\nEND\n",
       "FIXVA0: fixity codes must be 0 or 1", ""},
      {"code beyond the integers", "BOUNDARY_CONDITIONS\n1 -1e30 1\nEND_BOUNDARY_CONDITIONS\nEND\n",
       "FIXVA0: fixity codes must be 0 or 1", ""},
      {"node given twice", "BOUNDARY_CONDITIONS\n1 1 1\n1 0 1\nEND_BOUNDARY_CONDITIONS\nEND\n", "",
       " Warning. At node       1 previously prescribed boundary conditions overwritten."},
      {"velocity set named twice",
       "PRESCRIBED_VELOCITIES\nVEL_SET=a\nCURVE_DATA, LTYPE=1\n1 1 0\nEND_VELOCITY_SET\n"
       "VEL_SET=a\nEND_PRESCRIBED_VELOCITIES\nEND\n",
       "RDVEL0: Set using this name already", ""},
      {"curve of the set name exists", "PRESCRIBED_VELOCITIES\nVEL_SET=load\nEND_PRESCRIBED_VELOCITIES\nEND\n",
       "RDVEL0: Curve using this name already", ""},
      {"missing end of the group", "PRESCRIBED_VELOCITIES\nNONSENSE\n", "RDVEL0:end_prescribed_veloci expc.", ""},
      {"delete without sets is no deletion", "PRESCRIBED_VELOCITIES\nDELETE\nEND_DELETE\n",
       "RDVEL0:end_prescribed_veloci expc.", ""},
      {"velocity label not in the model",
       "PRESCRIBED_VELOCITIES\nVEL_SET=a\nCURVE_DATA, LTYPE=1\n7 1 0\nEND_VELOCITY_SET\n",
       "RDVEL0: node label not found: 7", ""},
      {"fixity cancels a prescribed value",
       "PRESCRIBED_VELOCITIES\nVEL_SET=a\nCURVE_DATA, LTYPE=1\n2 1 3\nEND_VELOCITY_SET\nEND_PRESCRIBED_VELOCITIES\n"
       "BOUNDARY_CONDITIONS\n2 0 1\nEND_BOUNDARY_CONDITIONS\nEND\n",
       "",
       " Warning. Node:       2, DOF: 1 released.\n Previously prescribed velocity cancelled.\n"
       " Warning. Node:       2, DOF: 2 fixed.\n Previously prescribed velocity cancelled."},
  };
  for (const ReaderCase& k : cases) {
    SCOPED_TRACE(k.name);
    KinModel m(3, 2, 2);
    // The existing curve matters only to the velocity set called load: a set's name must be free
    // among the curves as well as among the sets.
    m.t.curv.curves.push_back({"LOAD", 0, {1, 1, 0, 1, 1}});
    m.data(k.data);
    std::string code = "NEW   ";
    EXPECT_EQ(stop_of([&] { read_groups(m.t, code); }), k.stop);
    EXPECT_NE(m.listing.str().find(k.listing), std::string::npos) << m.listing.str();
  }
}

// A fixity record has room for seven codes: a model with more dofs per node is refused
// instead of writing past the record.
TEST(KinNumbering, FixitiesRefuseMoreCodesThanARecordHolds) {
  // Seven codes just fit; eight is the first count refused.
  for (const int ndofn : {7, 8, 9}) {
    SCOPED_TRACE(ndofn);
    KinModel m(3, 3, ndofn);
    // The label is followed by nine codes, enough for the largest NDOFN, so a stop cannot come
    // from missing codes.
    m.data("BOUNDARY_CONDITIONS\n1 1 1 1 1 1 1 1 1 1\nEND_BOUNDARY_CONDITIONS\nEND\n");
    std::string code = "NEW   ";
    EXPECT_EQ(stop_of([&] { read_groups(m.t, code); }),
              ndofn <= 7 ? "" : "FIXVA0: at most 7 fixity codes per node (NDOFN plus the rotation-free code)");
  }
}

TEST(KinNumbering, DeletedSetLosesItsCurveAndCount) {
  KinModel m(3, 2, 2);
  m.data(
      "PRESCRIBED_VELOCITIES\nVEL_SET=a\nCURVE_DATA, LTYPE=1\n1 1 0\nEND_VELOCITY_SET\n"
      "VEL_SET=b\nCURVE_DATA, LTYPE=1\n2 1 0\nEND_VELOCITY_SET\nEND_PRESCRIBED_VELOCITIES\n"
      "PRESCRIBED_VELOCITIES\nDELETE\nVEL_SET=a\nVEL_SET=zz\nEND_DELETE\n"
      "VEL_SET=a\nCURVE_DATA, LTYPE=1\n3 1 0\nEND_VELOCITY_SET\nEND_PRESCRIBED_VELOCITIES\nEND\n");
  // Under NSTRA0 EQNUMS would keep the old numbering; the changed sets must raise the code to
  // NSTRA1.
  std::string code = "NSTRA0";
  read_groups(m.t, code);
  EXPECT_EQ(code, "NSTRA1");
  ASSERT_EQ(m.t.kinc.NVSET, 2);
  // Deleting A leaves B in front, and the new A is appended behind it. Had the old A or its curve
  // remained, reading the name again would have stopped.
  EXPECT_EQ(m.t.rve.sets[0].name, "B");
  EXPECT_EQ(m.t.rve.sets[1].name, "A");
  EXPECT_EQ(m.t.rve.sets[1].lines[0].label, 3);
  EXPECT_EQ(m.t.curv.curves.size(), 2u);
  EXPECT_NE(m.listing.str().find(" Warning! Prescribed Velocity Set nameeZZ does not exist"), std::string::npos);
}

struct CurveCase {
  const char* name;
  int kind;
  std::vector<double> points;    // (t, y) as read
  std::vector<double> expected;  // (t, v) after the conversion
};

// The ramped curve rises and falls over a tenth of the interval, so its area 0.9 r must equal the
// displacement 1, hence r = 10/9. Linear acceleration takes twice the mean velocity less the
// previous value: 2 x 1 - 0 = 2, then 2 x 0 - 2 = -2. Kind 7 takes differences of neighbours: 6 -
// 5 = 1, 8 - 6 = 2.
TEST(KinNumbering, DisplacementCurvesBecomeVelocityCurves) {
  const double r = 10.0 / 9.0;
  const std::vector<CurveCase> cases = {
      {"ramped", 1, {0, 0, 1, 1}, {0, 0, 0.1, r, 0.9, r, 1, 0}},
      {"linear acceleration", 5, {0, 0, 1, 1, 2, 1}, {0, 0, 1, 2, 2, -2}},
      {"increments only", 7, {0, 5, 1, 6, 2, 8}, {0, 0, 1, 1, 2, 2}},
      {"increments as read", 8, {0, 5, 1, 6}, {0, 5, 1, 6}},
      {"midpoint", 4, {0, 0, 1, 1, 3, 1}, {0, 1, 0.5, 7.0 / 6.0, 1, 2.0 / 3.0, 2, 5.0 / 12.0, 3, 0.5}},
  };
  for (const CurveCase& k : cases) {
    SCOPED_TRACE(k.name);
    // Five leading numbers come before the points, which start at index 5 as pairs.
    std::vector<double> p = {3, -1, 0, 0, 1};
    p.insert(p.end(), k.points.begin(), k.points.end());
    ASSERT_TRUE(convert_displacement_curve(p, k.kind));
    const std::vector<double> got(p.begin() + 5, p.end());
    // A conversion may add points, the ramp turning two into four, so the sizes must agree before
    // the loop indexes both lists.
    ASSERT_EQ(got.size(), k.expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], k.expected[i], 1e-14) << i;
  }
  // The midpoint curve integrates to the displacement change of each interval.
  std::vector<double> p = {3, -1, 0, 0, 1, 0, 0, 1, 1, 3, 1};
  convert_displacement_curve(p, 4);
  double area1 = 0.0;
  // Trapezoids over both halves of the first interval: 0.25 x (1 + 7/6) + 0.25 x (7/6 + 2/3) =
  // 13/24 + 11/24 = 1, the rise of the displacement there.
  for (int i = 0; i < 2; ++i) area1 += (p[5 + 2 * (i + 1)] - p[5 + 2 * i]) * (p[6 + 2 * i] + p[6 + 2 * (i + 1)]) / 2;
  EXPECT_NEAR(area1, 1.0, 1e-14);
  std::vector<double> lin = {2, -1, 0, 1, 1, 1};
  EXPECT_FALSE(convert_displacement_curve(lin, 1));
}

TEST(KinNumbering, DisplacementSetWithATabulatedCurveIsRefused) {
  KinModel m(3, 2, 2);
  // The text ends at the curve line, so the refusal must come before any node line is read.
  m.data("PRESCRIBED_VELOCITIES\nVEL_SET=a, DISPLACEMENT\nCURVE_DATA, LTYPE=1\n");
  std::string code = "NEW   ";
  EXPECT_EQ(stop_of([&] { read_groups(m.t, code); }), "ERROR: Prescribed displacements curve must be by points.");
  EXPECT_NE(m.listing.str().find(" ERROR: prescribed displaceme must use curve defined by point"), std::string::npos);
}

TEST(KinNumbering, WorkListsStopAtTheirCapacity) {
  C_INPUT c;
  std::ostringstream sink;
  c.log = &sink;
  c.console = &sink;
  DependencyLists lists(13 * 3);  // h = 3: two entries, twelve terms
  const int codes[8] = {11, 12, 21, 22, 31, 32, 41, 42};
  const double f[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(lists.add_entry(c, std::span(codes, 5), std::span(f, 5)), 1);
  // Five terms are in use and 5 + 8 = 13 exceeds twelve, although an entry is still free.
  EXPECT_EQ(stop_of([&] { lists.add_entry(c, std::span(codes, 8), std::span(f, 8)); }),
            "EQNUMS: more master terms than MEM allows");
  DependencyLists few(13 * 3);
  few.add_entry(c, std::span(codes, 1), std::span(f, 1));
  few.add_entry(c, std::span(codes, 1), std::span(f, 1));
  EXPECT_EQ(stop_of([&] { few.add_entry(c, std::span(codes, 1), std::span(f, 1)); }),
            "EQNUMS: more dependent dofs than MEM allows");
  // P holds the start of each entry, counted from 1, and then the end of the last; the refused
  // third entry has left it unchanged.
  EXPECT_EQ(few.P, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace tarsk::test::kin_numbering_test
