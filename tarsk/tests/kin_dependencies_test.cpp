// Node-to-node dependencies, nodes on edges and scalar dependencies: readers, numbering,
// motion in a step, restart sections and renumbering after a mesh change.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "input/command_reader.hpp"
#include "kin_fixture.hpp"
#include "kinematics/kinematic_apply.hpp"
#include "run/kinc_db.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::test::kin_dependencies_test {
namespace {

const double kPi = std::acos(-1.0);

// Reads the kinematic groups of TEXT as the block reader hands them over.
void read_groups(Tarsk& t, std::string& code) {
  for (;;) {
    LISTEN(t.c_input, "TEST");
    const std::string key = t.c_input.WORDS[1].substr(0, 6);
    if (key == "BOUNDA")
      FIXVA0(t, code);
    else if (key == "PRESCR")
      RDVEL0(t, code);
    else if (key == "NDEPDN")
      READP0(t, code);
    else if (key == "NARISN")
      ARISI0(t, code);
    else if (key == "NESCVN")
      REASD0(t, code);
    else
      return;
  }
}

void read_and_number(KinModel& m, const std::string& data, std::string code = "NEW   ") {
  m.data(data);
  read_groups(m.t, code);
  EQNUMS(m.t, code);
}

// An element family with rotations on every node: releases every dof and gives every node a
// nodal system.
void rotating_family(Tarsk& t, std::string_view task, double&, double&, int&) {
  if (task != "NEW   " && task != "NSTRA1" && task != "NSTRA2") return;
  t.npo.DOFCOD.fill(0);
  for (int n = 1; n <= t.ctrl.NPOIN; ++n) t.npo.ROTFLG(n) = true;
}

// Nodal systems on: NEULR 1 in 2-D (one angle), 9 in 3-D (angles, later the matrix).
void nodal_systems(KinModel& m) {
  m.t.ctrl.NEULR = m.t.ctrl.NDIME == 2 ? 1 : 9;
  m.t.npo.NODSYS.allocate(m.t.ctrl.NEULR, m.t.ctrl.NPOIN);
}

std::vector<int> ints(const FArray<int>& a) { return a.storage(); }

// ---- node pairs -----------------------------------------------------------------------------

TEST(KinDependencies, NodePairFollowsItsMasterAtItsOffset) {
  // Chain 1-2-3-4 of bars along x; node 4 slaved to node 2, two lengths away.
  KinModel m(4, 2, 2);
  m.add_bars(1.0, 1.0, 1.0);
  read_and_number(m, "NDEPDN\n4 2\nEND_NDEPDN\nEND\n");
  const KINC_DB& k = m.t.kinc;
  EXPECT_EQ(k.NDEPD, 1);
  EXPECT_EQ(ints(m.t.npo.DOFCOD), (std::vector<int>{1, 2, 3, 4, 5, 6, -1, -2}));
  EXPECT_EQ(m.t.ctrl.NEQ, 6);
  EXPECT_EQ(k.NSLAV, 2);
  EXPECT_EQ(ints(k.SLPTR), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ints(k.MSCODE), (std::vector<int>{3, 4, 0}));  // node 2's equations, one spare
  EXPECT_EQ(k.MSFACT(1), 1.0);
  EXPECT_EQ(k.NODTAB(1, 1), 4);
  EXPECT_EQ(k.NODTAB(2, 1), 2);
  EXPECT_EQ(k.OFFTAB(1, 1), 2.0);
  EXPECT_EQ(k.OFFTAB(2, 1), 0.0);
  // A 2-D model without rotational dofs cannot carry rotations: the listing says so only on echo.
  EXPECT_EQ(m.listing.str().find("its not posible"), std::string::npos);

  // Node 2 moves by (0.25, -0.5): node 4 keeps its offset; velocities follow the master.
  std::vector<double> du(6, 0.0);
  du[2] = 0.25;
  du[3] = -0.5;
  CORACT(m.t, 0.1, current_prescribed(k), du.data(), m.t.npo.COORCU, m.t.npo.NODSYS);
  EXPECT_DOUBLE_EQ(m.t.npo.COORCU(1, 4), 3.25);
  EXPECT_DOUBLE_EQ(m.t.npo.COORCU(2, 4), -0.5);
  EXPECT_DOUBLE_EQ(m.t.npo.COORCU(1, 4) - m.t.npo.COORCU(1, 2), 2.0);
  const std::vector<double> v = {0, 0, 3, 4, 0, 0};
  VELNPO(m.t, v.data(), m.t.npo.VELNOD);
  EXPECT_EQ(m.t.npo.VELNOD(1, 4), 3.0);
  EXPECT_EQ(m.t.npo.VELNOD(2, 4), 4.0);
}

TEST(KinDependencies, PairCommandsAndSlaveSets) {
  struct Case {
    const char* name;
    const char* data;
    std::vector<NDP_PAIR> pairs;
  };
  const std::vector<Case> cases = {
      {"bare numbers", "NDEPDN\n5 7\nEND_NDEPDN\n", {{5, 7}}},
      {"keywords", "NDEPDN\nSLAVE=5, MASTER=7\nEND_NDEPDN\n", {{5, 7}}},
      {"slave set without its master", "NDEPDN\nSLAVE SET=tip, MASTER=7\nEND_NDEPDN\n", {{5, 7}, {6, 7}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    KinModel m(7, 2, 2);
    NODE_SET tip;
    tip.name = "TIP";
    tip.labels = {5, 7, 6};
    ADD_NS_AT_END(m.t.nsets, std::move(tip));
    m.data(std::string(k.data) + "END\n");
    std::string code = "NSTRA0";
    read_groups(m.t, code);
    EXPECT_EQ(code, "NSTRA1");
    ASSERT_EQ(m.t.ndp.pairs.size(), k.pairs.size());
    EXPECT_EQ(m.t.ndp.NNDEP, static_cast<int>(k.pairs.size()));
    for (std::size_t i = 0; i < k.pairs.size(); ++i) {
      EXPECT_EQ(m.t.ndp.pairs[i].slave, k.pairs[i].slave);
      EXPECT_EQ(m.t.ndp.pairs[i].master, k.pairs[i].master);
    }
  }
}

TEST(KinDependencies, LaterGroupsKeepOrReplaceTheStoredConditions) {
  struct Case {
    const char* code;
    const char* header;
    std::vector<int> pair_slaves, edge_slaves, scalar_labels;
  };
  const std::vector<Case> cases = {
      {"NSTRA0", " ADD", {1, 3}, {1, 3}, {1, 5, 3, 5}},
      {"NSTRA0", "", {3}, {3}, {3, 5}},
      {"NEW   ", " ADD", {3}, {1, 3}, {3, 5}},  // a first strategy ignores ADD; edges keep
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.code) + k.header);
    KinModel m(5, 2, 2);
    m.data("NDEPDN\n1 5\nEND_NDEPDN\nNARISN\n1 4 5\nEND_NARISN\nNESCVN\nCONNOD=1 CONDOF=1\nINDNOD=5\nEND_NESCVN\nEND\n");
    std::string code = "NEW   ";
    read_groups(m.t, code);
    const std::string h = k.header;
    m.data("NDEPDN" + h + "\n3 5\nEND_NDEPDN\nNARISN" + h + "\n3 4 5\nEND_NARISN\nNESCVN" + h +
           "\nCONNOD=3 CONDOF=1\nINDNOD=5\nEND_NESCVN\nEND\n");
    code = k.code;
    read_groups(m.t, code);
    std::vector<int> got;
    for (const NDP_PAIR& p : m.t.ndp.pairs) got.push_back(p.slave);
    EXPECT_EQ(got, k.pair_slaves);
    got.clear();
    for (const auto& tr : m.t.nar.triples) got.push_back(tr[0]);
    EXPECT_EQ(got, k.edge_slaves);
    EXPECT_EQ(m.t.kinc.NARIS, static_cast<int>(k.edge_slaves.size()));
    got.clear();
    for (const NES_ENTRY& e : m.t.nes.entries) got.push_back(e.label);
    EXPECT_EQ(got, k.scalar_labels);
  }
}

TEST(KinDependencies, PairIn2DWithRotationsTurnsTheOffset) {
  // Master 2 at (1, 0) with its rotation freed by a fixity; slave 3 at (2, 0.5).
  KinModel m(3, 2, 3);
  nodal_systems(m);
  m.add_bars(1.0, 1.0, 1.0);
  m.t.npo.COORCU(2, 3) = 0.5;
  read_and_number(m, "BOUNDARY_CONDITIONS\n2 0 0 0\nEND_BOUNDARY_CONDITIONS\nNDEPDN\n3 2\nEND_NDEPDN\nEND\n");
  const KINC_DB& k = m.t.kinc;
  EXPECT_TRUE(m.t.npo.ROTFLG(2));  // the master received a nodal system
  EXPECT_EQ(ints(m.t.npo.DOFCOD), (std::vector<int>{1, 2, 0, 3, 4, 5, -1, -2, 0}));
  EXPECT_EQ(ints(k.MSCODE), (std::vector<int>{3, 5, 4, 5, 0}));
  // Rotation factors -(y_s - y_m) and x_s - x_m.
  EXPECT_DOUBLE_EQ(k.MSFACT(2), -0.5);
  EXPECT_DOUBLE_EQ(k.MSFACT(4), 1.0);
  // The master turns a quarter: the offset (1, 0.5) becomes (-0.5, 1).
  std::vector<double> du(5, 0.0);
  du[4] = kPi / 2;
  CORACT(m.t, 0.1, current_prescribed(k), du.data(), m.t.npo.COORCU, m.t.npo.NODSYS);
  EXPECT_NEAR(m.t.npo.COORCU(1, 3), 0.5, 1e-15);
  EXPECT_NEAR(m.t.npo.COORCU(2, 3), 1.0, 1e-15);
  EXPECT_NEAR(k.MSFACT(2), -1.0, 1e-15);
  EXPECT_NEAR(k.MSFACT(4), -0.5, 1e-15);
}

TEST(KinDependencies, PairIn3DWithRotations) {
  // Master 1 at the origin with the system Rz(a); slave 2 at (1, 0, 0) with the same system.
  const double a = 0.3;
  KinModel m(2, 3, 6);
  nodal_systems(m);
  m.t.calls.elemnt = rotating_family;
  m.t.npo.NODSYS(1, 1) = a;
  m.t.npo.NODSYS(1, 2) = a;
  read_and_number(m, "NDEPDN\n2 1\nEND_NDEPDN\nEND\n");
  const KINC_DB& k = m.t.kinc;
  EXPECT_EQ(ints(m.t.npo.DOFCOD), (std::vector<int>{1, 2, 3, 4, 5, 6, -1, -2, -3, -4, -5, -6}));
  EXPECT_EQ(k.NMAST, 4 * 3 + 3 * 3 + 1);
  // Offset in the master's axes.
  EXPECT_NEAR(k.OFFTAB(1, 1), std::cos(a), 1e-15);
  EXPECT_NEAR(k.OFFTAB(2, 1), -std::sin(a), 1e-15);
  // Equal systems: the relative rotation is the identity.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(k.MSFACT(13 + i + 3 * j), i == j ? 1.0 : 0.0, 1e-15);
  // Master velocity v and rotation w = (1, 0, 2) in its axes, (cos a, sin a, 2) globally:
  // v_s = v + w x d with d = (1, 0, 0), so v + (0, 2, -sin a).
  const std::vector<double> v = {0.5, -0.25, 1.0, 1.0, 0.0, 2.0};
  VELNPO(m.t, v.data(), m.t.npo.VELNOD);
  const std::vector<double> vs = {0.5, -0.25 + 2.0, 1.0 - std::sin(a), 1.0, 0.0, 2.0};
  for (int j = 1; j <= 6; ++j) EXPECT_NEAR(m.t.npo.VELNOD(j, 2), vs[static_cast<std::size_t>(j - 1)], 1e-15) << j;
  // A quarter turn of the master about its z axis carries the slave to (0, 1, 0) and turns
  // its system with the master's.
  std::vector<double> du(6, 0.0);
  du[5] = kPi / 2;
  CORACT(m.t, 0.1, current_prescribed(k), du.data(), m.t.npo.COORCU, m.t.npo.NODSYS);
  EXPECT_NEAR(m.t.npo.COORCU(1, 2), 0.0, 1e-15);
  EXPECT_NEAR(m.t.npo.COORCU(2, 2), 1.0, 1e-15);
  EXPECT_NEAR(m.t.npo.COORCU(3, 2), 0.0, 1e-15);
  const double b = a + kPi / 2;
  const std::vector<double> rz = {std::cos(b), std::sin(b), 0, -std::sin(b), std::cos(b), 0, 0, 0, 1};
  for (int i = 1; i <= 9; ++i) {
    EXPECT_NEAR(m.t.npo.NODSYS(i, 1), rz[static_cast<std::size_t>(i - 1)], 1e-15) << i;
    EXPECT_NEAR(m.t.npo.NODSYS(i, 2), rz[static_cast<std::size_t>(i - 1)], 1e-15) << i;
  }
}

TEST(KinDependencies, SlaveWithoutNodalSystemLosesItsRotations) {
  // 3-D pair whose slave has no rotating element: its rotational dofs get no equation. The
  // master, freed by a fixity, receives its nodal system from the pair.
  const double a = 0.3;
  KinModel m(2, 3, 6);
  nodal_systems(m);
  m.t.npo.NODSYS(1, 1) = a;
  read_and_number(m, "BOUNDARY_CONDITIONS\n1 0 0 0 0 0 0\nEND_BOUNDARY_CONDITIONS\nNDEPDN\n2 1\nEND_NDEPDN\nEND\n");
  EXPECT_EQ(ints(m.t.npo.DOFCOD), (std::vector<int>{1, 2, 3, 4, 5, 6, -1, -2, -3, 0, 0, 0}));
  EXPECT_EQ(m.t.kinc.NMAST, 13);
  const std::vector<double> rz = {std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1};
  for (int i = 1; i <= 9; ++i) EXPECT_NEAR(m.t.npo.NODSYS(i, 1), rz[static_cast<std::size_t>(i - 1)], 1e-15) << i;
  // A renumbering of the unchanged mesh keeps the matrix: it is not read again as angles.
  EQNUMS(m.t, "NSTRA1");
  for (int i = 1; i <= 9; ++i) EXPECT_NEAR(m.t.npo.NODSYS(i, 1), rz[static_cast<std::size_t>(i - 1)], 1e-15) << i;
  EXPECT_EQ(m.t.npo.DOFCOD(1, 2), -1);
}

// ---- nodes on edges -------------------------------------------------------------------------

TEST(KinDependencies, NodeOnAnEdgeInterpolatesItsSideNodes) {
  // Side nodes 1 (0, 0) and 2 (2, 0), freed by fixities; slaves 3 above the edge and 4 beyond
  // node 2, given with the side nodes in the other order.
  KinModel m(4, 2, 2);
  m.t.npo.COORCU(1, 3) = 0.5;
  m.t.npo.COORCU(2, 3) = 0.3;
  m.t.npo.COORCU(1, 2) = 2.0;
  m.t.npo.COORCU(1, 4) = 3.0;
  read_and_number(m,
                  "BOUNDARY_CONDITIONS\n1 0 0\n2 0 0\nEND_BOUNDARY_CONDITIONS\n"
                  "NARISN\n3 1 2\nSLAVE=4, MAST01=2, MAST02=1\nEND_NARISN\nEND\n");
  const KINC_DB& k = m.t.kinc;
  EXPECT_EQ(k.NARIS, 2);
  EXPECT_EQ(k.NEDGES, 1);  // one edge, named in both orders
  EXPECT_EQ(ints(k.EDGIDX), (std::vector<int>{1, 1}));
  EXPECT_DOUBLE_EQ(k.EDGPAR(1), 0.25);
  EXPECT_DOUBLE_EQ(k.EDGPAR(2), -0.5);  // measured from its own first side node, node 2
  EXPECT_DOUBLE_EQ(m.t.npo.COORCU(2, 3), 0.0);  // moved to its foot on the edge
  EXPECT_EQ(ints(m.t.npo.DOFCOD), (std::vector<int>{1, 2, 3, 4, -1, -2, -3, -4}));
  EXPECT_EQ(ints(k.MSCODE), (std::vector<int>{1, 3, 2, 4, 3, 1, 4, 2, 0}));
  EXPECT_DOUBLE_EQ(k.MSFACT(1), 0.75);
  EXPECT_DOUBLE_EQ(k.MSFACT(2), 0.25);
  EXPECT_DOUBLE_EQ(k.MSFACT(5), 1.5);
  EXPECT_DOUBLE_EQ(k.MSFACT(6), -0.5);
  EXPECT_EQ(k.NODTAB(1, 1), 3);
  EXPECT_EQ(k.NODTAB(3, 2), 1);
  const std::vector<double> v = {4.0, 0.0, 0.0, 8.0};
  VELNPO(m.t, v.data(), m.t.npo.VELNOD);
  EXPECT_DOUBLE_EQ(m.t.npo.VELNOD(1, 3), 3.0);
  EXPECT_DOUBLE_EQ(m.t.npo.VELNOD(2, 3), 2.0);
  EXPECT_DOUBLE_EQ(m.t.npo.VELNOD(1, 4), -2.0);  // extrapolated beyond node 2
  EXPECT_DOUBLE_EQ(m.t.npo.VELNOD(2, 4), 12.0);
  // Node 2 moves by 0.4 along x with an edge correction 0.2 for this step: t = 0.25 becomes
  // 0.25 (1 + 0.2 x 0.25) = 0.2625 and the correction is cleared.
  m.t.kinc.EDGCOR(1) = 0.2;
  const std::vector<double> du = {0.0, 0.0, 0.4, 0.0};
  CORACT(m.t, 0.1, current_prescribed(k), du.data(), m.t.npo.COORCU, m.t.npo.NODSYS);
  EXPECT_DOUBLE_EQ(m.t.npo.COORCU(1, 3), 0.2625 * 2.4);
  EXPECT_DOUBLE_EQ(k.MSFACT(1), 1.0 - 0.2625);
  EXPECT_DOUBLE_EQ(k.MSFACT(2), 0.2625);
  EXPECT_EQ(k.EDGCOR(1), 0.0);
  // Node 4 shares the edge and its correction: t = -0.5 becomes -0.5 (1 - 0.2 x 0.5) = -0.45.
  EXPECT_DOUBLE_EQ(m.t.npo.COORCU(1, 4), 2.4 + 0.45 * 2.4);
}

TEST(KinDependencies, NodeOnAnEdgeIn2DTurnsWithTheEdge) {
  struct Case {
    const char* name;
    double bx, by;  // second side node; the first is at the origin
    double angle;
  };
  const std::vector<Case> cases = {
      {"along +y", 0.0, 2.0, 0.0},
      {"along +x", 2.0, 0.0, -kPi / 2},
      {"along -x", -2.0, 0.0, kPi / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KinModel m(3, 2, 3);
    nodal_systems(m);
    m.t.calls.elemnt = rotating_family;
    m.t.npo.COORCU(1, 2) = c.bx;
    m.t.npo.COORCU(2, 2) = c.by;
    m.t.npo.COORCU(1, 3) = c.bx / 2;
    m.t.npo.COORCU(2, 3) = c.by / 2;
    read_and_number(m, "NARISN\n3 1 2\nEND_NARISN\nEND\n");
    EXPECT_NEAR(m.t.npo.NODSYS(1, 3), c.angle, 1e-15);
    EXPECT_EQ(ints(m.t.npo.DOFCOD), (std::vector<int>{1, 2, 3, 4, 5, 6, -1, -2, -3}));
    // Node 2 moves across the edge with speed 1: the edge turns at 1 / L = 0.5 rad/s, the
    // positive sense when it moves to the left of the edge.
    std::vector<double> v(6, 0.0);
    v[3] = -c.by / 2;
    v[4] = c.bx / 2;
    VELNPO(m.t, v.data(), m.t.npo.VELNOD);
    EXPECT_NEAR(m.t.npo.VELNOD(3, 3), 0.5, 1e-15);
    EXPECT_NEAR(m.t.npo.VELNOD(1, 3), v[3] / 2, 1e-15);
  }
}

// Edge from node 1 (0, 0, 0) to node 2 (0, 0, 2) along the third axis of the slave's system
// (the identity); slave 3 at the midpoint.
void slave_on_edge_along_z(KinModel& m) {
  nodal_systems(m);
  m.t.calls.elemnt = rotating_family;
  for (int n = 1; n <= 3; ++n) m.t.npo.COORCU(1, n) = 0.0;
  m.t.npo.COORCU(3, 2) = 2.0;
  m.t.npo.COORCU(3, 3) = 1.0;
  read_and_number(m, "NARISN\n3 1 2\nEND_NARISN\nEND\n");
}

TEST(KinDependencies, NodeOnAnEdgeOfFiveDofShellsFollowsWithItsTwoRotations) {
  // The five-dof shells have the two rotations that turn the edge line: the hanging node's
  // dofs 4 and 5 follow the edge as with six dofs.
  KinModel m(3, 3, 5);
  slave_on_edge_along_z(m);
  std::vector<int> codes(10);
  for (int i = 0; i < 10; ++i) codes[static_cast<std::size_t>(i)] = i + 1;
  codes.insert(codes.end(), {-1, -2, -3, -4, -5});
  EXPECT_EQ(ints(m.t.npo.DOFCOD), codes);
  std::vector<double> v(10, 0.0);
  v[5] = 1.0;
  v[6] = 1.0;
  VELNPO(m.t, v.data(), m.t.npo.VELNOD);
  EXPECT_DOUBLE_EQ(m.t.npo.VELNOD(4, 3), -0.5);
  EXPECT_DOUBLE_EQ(m.t.npo.VELNOD(5, 3), 0.5);
}

TEST(KinDependencies, NodeOnAnEdgeIn3DFollowsTheEdgeLine) {
  KinModel m(3, 3, 6);
  slave_on_edge_along_z(m);
  std::vector<int> codes(12);
  for (int i = 0; i < 12; ++i) codes[static_cast<std::size_t>(i)] = i + 1;
  codes.insert(codes.end(), {-1, -2, -3, -4, -5, 13});  // the rotation about the edge stays free
  EXPECT_EQ(ints(m.t.npo.DOFCOD), codes);
  // The edge line turns at e x (v2 - v1) / L: with v2 = (1, 1, 0), (-0.5, 0.5, 0).
  std::vector<double> v(13, 0.0);
  v[6] = 1.0;
  v[7] = 1.0;
  VELNPO(m.t, v.data(), m.t.npo.VELNOD);
  EXPECT_DOUBLE_EQ(m.t.npo.VELNOD(4, 3), -0.5);
  EXPECT_DOUBLE_EQ(m.t.npo.VELNOD(5, 3), 0.5);
  EXPECT_DOUBLE_EQ(m.t.npo.VELNOD(1, 3), 0.5);
  // Node 2 moves by 0.2 along x: the slave's third axis follows the new edge direction.
  std::vector<double> du(13, 0.0);
  du[6] = 0.2;
  CORACT(m.t, 0.1, current_prescribed(m.t.kinc), du.data(), m.t.npo.COORCU, m.t.npo.NODSYS);
  const double L = std::sqrt(4.04);
  EXPECT_NEAR(m.t.npo.NODSYS(7, 3), 0.2 / L, 1e-10);
  EXPECT_NEAR(m.t.npo.NODSYS(8, 3), 0.0, 1e-15);
  EXPECT_NEAR(m.t.npo.NODSYS(9, 3), 2.0 / L, 1e-10);
  EXPECT_DOUBLE_EQ(m.t.npo.COORCU(1, 3), 0.1);
  // The rotation factors follow the turned axes and the new length.
  const KINC_DB& k = m.t.kinc;
  const int l4 = k.SLPTR(4), l5 = k.SLPTR(5);
  for (int q = 0; q < 3; ++q) {
    EXPECT_DOUBLE_EQ(k.MSFACT(l4 + q), m.t.npo.NODSYS(4 + q, 3) / L);
    EXPECT_DOUBLE_EQ(k.MSFACT(l5 + q), -m.t.npo.NODSYS(1 + q, 3) / L);
  }
}

// ---- scalar dependencies --------------------------------------------------------------------

TEST(KinDependencies, ScalarDependencyCombinesDofs) {
  // Chain 1-2-3 of bars; dof 2 of node 3 = 2 x (dof 1 of node 1) - (dof 2 of node 2).
  KinModel m(3, 2, 2);
  m.add_bars(1.0, 1.0, 1.0);
  read_and_number(m,
                  "NESCVN\nCONNOD=3, CONDOF=2\nINDNOD=1, INDDOF=1, FACTOR=2\nINDNOD=2, FACTOR=-1\n"
                  "END_NESCVN\nEND\n");
  const KINC_DB& k = m.t.kinc;
  EXPECT_EQ(k.NSCDEP, 1);
  EXPECT_EQ(m.t.npo.DOFCOD(2, 3), -1);
  EXPECT_EQ(ints(m.t.npo.DOFCOD), (std::vector<int>{1, 2, 3, 4, 5, -1}));
  EXPECT_EQ(ints(k.SLPTR), (std::vector<int>{1, 3}));
  EXPECT_EQ(ints(k.MSCODE), (std::vector<int>{1, 4, 0}));
  const std::vector<double> v = {1.5, 0, 0, 0.25, 0};
  VELNPO(m.t, v.data(), m.t.npo.VELNOD);
  EXPECT_DOUBLE_EQ(m.t.npo.VELNOD(2, 3), 2.0 * 1.5 - 0.25);
}

TEST(KinDependencies, ScalarDependencyOnAPrescribedMaster) {
  // Dof 1 of node 3 follows dof 1 of node 1, which a set drives at 2.0: in a step the slave
  // moves by factor x DT x prescribed velocity.
  KinModel m(3, 2, 2);
  m.add_bars(1.0, 1.0, 1.0);
  read_and_number(m,
                  "NESCVN\nCONNOD=3, CONDOF=1\nINDNOD=1, FACTOR=0.5\nEND_NESCVN\n"
                  "PRESCRIBED_VELOCITIES\nVEL_SET=pull\nCURVE_DATA, LTYPE=1, CONST=1\n1 2.0 0\nEND_VELOCITY_SET\n"
                  "END_PRESCRIBED_VELOCITIES\nEND\n");
  KINC_DB& k = m.t.kinc;
  EXPECT_EQ(k.MSCODE(1), -1000001);
  k.PRESTB(1, 2) = 2.0;  // the current value the step forms
  const std::vector<double> du(static_cast<std::size_t>(m.t.ctrl.NEQ), 0.0);
  CORACT(m.t, 0.1, current_prescribed(k), du.data(), m.t.npo.COORCU, m.t.npo.NODSYS);
  EXPECT_DOUBLE_EQ(m.t.npo.COORCU(1, 3), 2.0 + 0.5 * 0.1 * 2.0);
}

TEST(KinDependencies, ScalarDependencyReading) {
  struct Case {
    const char* name;
    const char* data;
    std::vector<NES_ENTRY> entries;
  };
  const std::vector<Case> cases = {
      {"one master with the slave dof and factor 1", "NESCVN\nCONNOD=4 CONDOF=2\nINDNOD=3\nEND_NESCVN\n",
       {{4, 2, 0.0}, {3, 2, 1.0}}},
      {"set without its master node", "NESCVN\nCONNOD SET=ring, CONDOF=1\nINDNOD=3, FACTOR=-2\nEND_NESCVN\n",
       {{1, 1, 0.0}, {3, 1, -2.0}, {4, 1, 0.0}, {3, 1, -2.0}}},
      {"two groups", "NESCVN\nCONNOD=1 CONDOF=1\nINDNOD=2\nINDNOD=3 FACTOR=0.5\nCONNOD=4 CONDOF=1\nINDNOD=2\nEND_NESCVN\n",
       {{1, 1, 0.0}, {2, 1, 1.0}, {3, 1, 0.5}, {4, 1, 0.0}, {2, 1, 1.0}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    KinModel m(4, 2, 2);
    NODE_SET ring;
    ring.name = "RING";
    ring.labels = {1, 3, 4};
    ADD_NS_AT_END(m.t.nsets, std::move(ring));
    m.data(std::string(k.data) + "END\n");
    std::string code = "NEW   ";
    read_groups(m.t, code);
    ASSERT_EQ(m.t.nes.entries.size(), k.entries.size());
    EXPECT_EQ(m.t.nes.NNES, static_cast<int>(k.entries.size()));
    for (std::size_t i = 0; i < k.entries.size(); ++i) {
      EXPECT_EQ(m.t.nes.entries[i].label, k.entries[i].label) << i;
      EXPECT_EQ(m.t.nes.entries[i].dof, k.entries[i].dof) << i;
      EXPECT_EQ(m.t.nes.entries[i].factor, k.entries[i].factor) << i;
    }
  }
}

// ---- input and numbering errors -------------------------------------------------------------

struct ErrorCase {
  const char* name;
  const char* data;
  const char* stop;
  const char* listing;  // text expected in the listing, "" for none
};

TEST(KinDependencies, InputAndNumberingErrors) {
  const std::vector<ErrorCase> cases = {
      {"pair label not in the model", "NDEPDN\n9 2\nEND_NDEPDN\n", "READP0: node label not found: 9", ""},
      {"pair master not in the model", "NDEPDN\n2 9\nEND_NDEPDN\n", "READP0: node label not found: 9", ""},
      {"slave set not found", "NDEPDN\nSLAVE SET=nowhere, MASTER=1\nEND_NDEPDN\n",
       "Kinematic constraints: Set not found", " Set NOWHERE not found"},
      {"slave 0 without a set", "NDEPDN\n0 1\nEND_NDEPDN\n", "Kinematic constraints: invalid data",
       " Invalid data for SLAVE node/s"},
      {"edge label not in the model", "NARISN\n3 1 9\nEND_NARISN\n", "ARISI0: node label not found: 9", ""},
      {"edge with one side node twice", "NARISN\n3 1 1\nEND_NARISN\n",
       "ARISI0: the two side nodes of an edge are the same node", ""},
      {"edge keyword missing", "NARISN\nSLAVE=3, MAST01=1\nEND_NARISN\n", "GETINT: COMPULSORY PARAM. NOT FOUND", ""},
      {"scalar without CONNOD", "NESCVN\nCONDOF=1\n", "REASD0: CONNOD expected ..........", ""},
      {"scalar without CONDOF", "NESCVN\nCONNOD=1\n", "REASD0: CONDOF is compulsory  ....", ""},
      {"scalar without masters", "NESCVN\nCONNOD=1 CONDOF=1\nEND_NESCVN\n", "REASD0: INDNOD expected ..........", ""},
      {"scalar zero factor", "NESCVN\nCONNOD=1 CONDOF=1\nINDNOD=2 FACTOR=0\n", "REASD0: FACTOR must not be 0 .....", ""},
      {"scalar dof out of range", "NESCVN\nCONNOD=1 CONDOF=3\n", "REASD0: dof out of range: 3", ""},
      {"scalar master label not in the model", "NESCVN\nCONNOD=1 CONDOF=1\nINDNOD=9\n",
       "REASD0: node label not found: 9", ""},
      // Numbering.
      {"slave of two pairs", "NDEPDN\n3 1\n3 2\nEND_NDEPDN\n", "READPD: Inconsistent Input Data",
       " DOF already declared Slave:  Node     3 DOF 1"},
      {"chain of pairs", "NDEPDN\n3 2\n2 1\nEND_NDEPDN\n", " INVALID SLAVE-SLAVE association",
       " ERROR, slave DOF depending on slave DOF\n  NODE     2 DOF  1 Must NOT be slave"},
      {"pair slave on an edge", "NARISN\n3 1 2\nEND_NARISN\nNDEPDN\n3 1\nEND_NDEPDN\n",
       "READPD: Inconsistent Input Data", ""},
      {"edge slave already a scalar slave", "NESCVN\nCONNOD=3 CONDOF=2\nINDNOD=1\nEND_NESCVN\nNARISN\n3 1 2\nEND_NARISN\n",
       "ARISIN: Inconsistent Input Data", " slave DOF already declared Node     3 dof 2"},
      {"edge on a slave side node", "NARISN\n3 1 2\nEND_NARISN\nNDEPDN\n2 1\nEND_NDEPDN\n",
       " INVALID SLAVE-SLAVE association", ""},
      {"scalar slave declared twice", "NESCVN\nCONNOD=3 CONDOF=1\nINDNOD=1\nCONNOD=3 CONDOF=1\nINDNOD=2\nEND_NESCVN\n",
       "REASDF: Non consistent declaration", " DOF already declared slave: NODE     3 DOF 1"},
      {"scalar master an earlier slave", "NESCVN\nCONNOD=3 CONDOF=1\nINDNOD=1\nCONNOD=2 CONDOF=1\nINDNOD=3\nEND_NESCVN\n",
       "REASDF: Non consistent declaration", " MASTER DOF not valid Node     3 dof 1"},
      {"scalar slave of itself", "NESCVN\nCONNOD=3 CONDOF=1\nINDNOD=3\nEND_NESCVN\n",
       "REASDF: Non consistent declaration", " MASTER DOF not valid Node     3 dof 1"},
      {"scalar master a later pair slave", "NESCVN\nCONNOD=1 CONDOF=1\nINDNOD=3\nEND_NESCVN\nNDEPDN\n3 2\nEND_NDEPDN\n",
       " INVALID SLAVE-SLAVE association", ""},
  };
  for (const ErrorCase& k : cases) {
    SCOPED_TRACE(k.name);
    KinModel m(3, 2, 2);
    m.add_bars(1.0, 1.0, 1.0);
    m.data(std::string(k.data) + "END\n");
    std::string code = "NEW   ";
    EXPECT_EQ(stop_of([&] {
                read_groups(m.t, code);
                EQNUMS(m.t, code);
              }),
              k.stop);
    EXPECT_NE(m.listing.str().find(k.listing), std::string::npos) << m.listing.str();
  }
}

TEST(KinDependencies, FixedOrPrescribedSlaveStaysDependent) {
  KinModel m(3, 2, 2);
  m.add_bars(1.0, 1.0, 1.0);
  m.t.outp.IWRIT = 1;
  read_and_number(m,
                  "NDEPDN\n3 2\nEND_NDEPDN\nBOUNDARY_CONDITIONS\n3 1 0\nEND_BOUNDARY_CONDITIONS\n"
                  "PRESCRIBED_VELOCITIES\nVEL_SET=pull\nCURVE_DATA, LTYPE=1, CONST=1\n3 0 1.5\nEND_VELOCITY_SET\n"
                  "END_PRESCRIBED_VELOCITIES\nEND\n");
  EXPECT_EQ(m.t.npo.DOFCOD(1, 3), -1);
  EXPECT_EQ(m.t.npo.DOFCOD(2, 3), -2);
  EXPECT_EQ(m.t.kinc.NPRES, 0);
  const std::string l = m.listing.str();
  EXPECT_NE(l.find("      3   22"), std::string::npos) << l;  // the fixity echo shows 2 for dependent dofs
  EXPECT_NE(l.find(" WARNING: imposed veloc   0.1500E+01on node        3 DOF  2 not possible"), std::string::npos) << l;
}

// ---- restart and renumbering -----------------------------------------------------------------

TEST(KinDependencies, SectionsRoundTripAndRenumbering) {
  KinModel m(7, 2, 2);
  m.add_bars(1.0, 1.0, 1.0);
  m.t.npo.COORCU(2, 5) = 0.5;
  read_and_number(m,
                  "NESCVN\nCONNOD=6 CONDOF=2\nINDNOD=1, FACTOR=0.5\nINDNOD=2 INDDOF=1\nEND_NESCVN\n"
                  "NARISN\n5 3 4\nEND_NARISN\nNDEPDN\n7 1\nEND_NDEPDN\nEND\n");
  m.t.kinc.EDGCOR(1) = 0.125;
  std::stringstream file;
  {
    veldran::RecordWriter w(file, "dump");
    DUMP_KINC(m.t, w);
    DUMP_KC(m.t, w);
    w.flush();
  }
  const std::string bytes = file.str();
  auto restore = [&](KinModel& back, const std::string& data) {
    back.t.ctrl.NEQ = m.t.ctrl.NEQ;
    back.t.npo.DOFCOD = m.t.npo.DOFCOD;
    std::stringstream in(data);
    veldran::RecordReader r(in, "dump");
    REST_KINC(back.t, r);
    REST_KC(back.t, r);
    EXPECT_FALSE(r.next_record());
  };
  KinModel back(7, 2, 2);
  restore(back, bytes);
  const KINC_DB& a = m.t.kinc;
  const KINC_DB& b = back.t.kinc;
  EXPECT_EQ(b.NARIS, 1);
  EXPECT_EQ(b.NDEPD, 1);
  EXPECT_EQ(b.NSCDEP, 1);
  EXPECT_EQ(b.NSLAV, a.NSLAV);
  EXPECT_EQ(b.SLPTR, a.SLPTR);
  EXPECT_EQ(b.MSCODE, a.MSCODE);
  EXPECT_EQ(b.MSFACT, a.MSFACT);
  EXPECT_EQ(b.NODTAB, a.NODTAB);
  EXPECT_EQ(b.OFFTAB, a.OFFTAB);
  EXPECT_EQ(b.EDGIDX, a.EDGIDX);
  EXPECT_EQ(b.EDGPAR, a.EDGPAR);
  EXPECT_EQ(b.EDGCOR(1), 0.125);
  ASSERT_EQ(back.t.ndp.NNDEP, 1);
  EXPECT_EQ(back.t.ndp.pairs[0].slave, 7);
  ASSERT_EQ(back.t.nar.triples.size(), 1u);
  EXPECT_EQ(back.t.nar.triples[0], (std::array<int, 3>{5, 3, 4}));
  ASSERT_EQ(back.t.nes.NNES, 3);
  EXPECT_EQ(back.t.nes.entries[2].label, 2);
  EXPECT_EQ(back.t.nes.entries[2].dof, 1);
  EXPECT_EQ(back.t.nes.entries[1].factor, 0.5);

  // Dof codes that name entries the tables do not hold stop the resume.
  KinModel bad(7, 2, 2);
  bad.t.ctrl.NEQ = m.t.ctrl.NEQ;
  bad.t.npo.DOFCOD = m.t.npo.DOFCOD;
  bad.t.npo.DOFCOD(1, 2) = -(a.NSLAV + 1);
  std::stringstream in(bytes);
  veldran::RecordReader r(in, "dump");
  REST_KINC(bad.t, r);
  EXPECT_EQ(stop_of([&] { REST_KC(bad.t, r); }), "REST_KC: dof code out of the restored tables");

  // Nodes 2 and 3 disappear: the edge goes and the scalar group goes whole; the pair of nodes
  // 7 and 1 stays.
  m.t.npo.LABEL.allocate(5);
  const int left[5] = {1, 4, 5, 6, 7};
  for (int i = 1; i <= 5; ++i) m.t.npo.LABEL(i) = left[i - 1];
  UPDLON_KC(m.t);
  EXPECT_EQ(m.t.kinc.NARIS, 0);
  EXPECT_TRUE(m.t.nar.triples.empty());
  EXPECT_EQ(m.t.nes.NNES, 0);
  EXPECT_EQ(m.t.ndp.NNDEP, 1);
  EXPECT_EQ(m.t.ndp.pairs[0].master, 1);
}

TEST(KinDependencies, RenumberingKeepsWholeScalarGroupsInOrder) {
  KinModel m(5, 2, 2);
  m.data(
      "NESCVN\nCONNOD=1 CONDOF=1\nINDNOD=2\nCONNOD=3 CONDOF=1\nINDNOD=4\nINDNOD=2\nCONNOD=5 CONDOF=2\nINDNOD=2\n"
      "END_NESCVN\nNDEPDN\n1 2\n3 4\n5 2\nEND_NDEPDN\nEND\n");
  std::string code = "NEW   ";
  read_groups(m.t, code);
  m.t.npo.LABEL.allocate(4);
  const int left[4] = {1, 2, 3, 5};  // node 4 is gone
  for (int i = 1; i <= 4; ++i) m.t.npo.LABEL(i) = left[i - 1];
  UPDLON_KC(m.t);
  std::vector<int> labels;
  for (const NES_ENTRY& e : m.t.nes.entries) labels.push_back(e.label);
  EXPECT_EQ(labels, (std::vector<int>{1, 2, 5, 2}));
  ASSERT_EQ(m.t.ndp.NNDEP, 2);
  EXPECT_EQ(m.t.ndp.pairs[1].slave, 5);
}

}  // namespace
}  // namespace tarsk::test::kin_dependencies_test
