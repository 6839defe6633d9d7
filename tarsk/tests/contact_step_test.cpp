// The contact step on small surfaces: the walk and its three outcomes, the penalty forces by
// INDCON, stick and slip, the state switch, wear, the zero-mass stop, self-contact, the
// step driver's schedule and the centroid grid against a plain scan.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "contact/contact_step.hpp"
#include "contact_fixture.hpp"

namespace tarsk::contact_step_test {
namespace {

using test::ContactNode;
using test::ContactRun;
using test::grid_nodes;

// A flat master DIE over the 3 x 3 grid (z = 0, normal +z; segments 1 (1 2 5), 2 (1 5 4),
// 3 (2 3 6), 4 (2 6 5), 5 (4 5 8), 6 (4 8 7), 7 (5 6 9), 8 (5 9 8)) and a slave of node 10.
std::string pair_block(const std::string& pair_options) {
  return "PAIR_INFO\n"
         "IPAIR=P1 SLAVE=SHEET MASTER=DIE " + pair_options + "\n"
         "END_PAIR_INFO\n"
         "ISURF=SHEET\nDENSIT=0\nNODE_DESCRIPTION\n10\nEND_NODE_DESCRIPTION\nEND_SURFACE\n"
         "ISURF=DIE\nDENSIT=0\nELEMENTS\n1 2 5 4\n2 3 6 5\n4 5 8 7\n5 6 9 8\nEND_ELEMENTS\nEND_SURFACE\n"
         "NEXT_BLOCK\n";
}

std::vector<ContactNode> die_and_node(double x, double y, double z) {
  std::vector<ContactNode> v = grid_nodes(3, 3);
  v.push_back({10, x, y, z});
  return v;
}

const std::string kFrictionless = "INDCON=0 NPENAL=1 TPENAL=100 STATIC=0";

TEST(ContactWalk, OutcomesOfOneSearch) {
  struct Case {
    const char* what;
    double x, y, z;
    int start;  // ISTATE(1) before the step (0: global search)
    double D;
    int seg;    // ISTATE(1) after
    double gap;  // RSTATE(3) after
    bool contact;
    double xi, eta;
  };
  const std::vector<Case> cases = {
      {"inside and penetrating", 0.3, 0.2, -0.01, 0, 1.0, 1, -0.01, true, 0.1, 0.2},
      {"inside above, near", 0.3, 0.2, 0.5, 0, 1.0, 1, 0.5, false, 0, 0},
      {"inside above, far", 0.3, 0.2, 5.0, 0, 1.0, -(10000000 + 1), 5.0, false, 0, 0},
      {"on node 1 of a segment", 0.0, 0.0, 0.0, 0, 1.0, 1, 0.0, false, 0, 0},
      {"walk from a far corner", 1.7, 1.8, -0.05, 1, 1.0, 8, -0.05, true, 0.7, 0.1},
      {"just outside an edge: one candidate", -0.01, 0.5, -0.01, 0, 1.0, 2, -0.01, true, 0.0, 0.51},
      {"beyond the candidate band", -0.03, 0.5, -0.01, 0, 1.0, 2, 0.0, false, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ContactRun r(die_and_node(k.x, k.y, k.z));
    ASSERT_EQ(r.read(pair_block(kFrictionless)), "");
    r.step_ready(1.0, 0.1);
    PAIR4& p = r.t.cont4.pairs[0];
    p.ISTATE(1, 1) = k.start;
    CELMN4(r.t, 0.0, 0.1, k.D);
    EXPECT_EQ(p.ISTATE(1, 1), k.seg);
    EXPECT_NEAR(p.RSTATE(3, 1), k.gap, 1e-12);
    EXPECT_EQ(p.ISTATE(3, 1), k.contact ? 1 : -1);
    const std::array<double, 3> f = r.force(10);
    EXPECT_EQ(f[2] != 0.0, k.contact);
    if (!k.contact) continue;
    // The master nodes carry the slave's push back in the proportions of xi, eta.
    const int seg = k.seg;
    const SURF4& die = r.surf(1);
    const double N[3] = {1.0 - k.xi - k.eta, k.xi, k.eta};
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(r.force(die.LNODS(a + 1, seg))[2], -N[a] * f[2], 1e-12);
  }
}

TEST(ContactWalk, FarNodeWaitsAndCountsDown) {
  ContactRun r(die_and_node(0.3, 0.2, 5.0));
  ASSERT_EQ(r.read(pair_block(kFrictionless)), "");
  r.step_ready(1.0, 0.1);
  PAIR4& p = r.t.cont4.pairs[0];
  CELMN4(r.t, 0.0, 0.1, 1.0);
  ASSERT_EQ(p.ISTATE(1, 1), -(10000000 + 1));
  // Ten waiting steps, then a local search from segment 1 again.
  for (int n = 1; n <= 10; ++n) {
    CELMN4(r.t, 0.0, 0.1, 1.0);
    EXPECT_EQ(p.ISTATE(1, 1), -((10 - n) * 1000000 + 1)) << n;
  }
  r.place(10, 0.3, 0.2, -0.01);
  CELMN4(r.t, 0.0, 0.1, 1.0);
  EXPECT_EQ(p.ISTATE(1, 1), 1);
  EXPECT_NEAR(p.RSTATE(3, 1), -0.01, 1e-12);
  // A search distance that grows by half scales the waiting count down.
  r.place(10, 0.3, 0.2, 5.0);
  CELMN4(r.t, 0.0, 0.1, 1.0);
  CELMN4(r.t, 0.0, 0.1, 2.0);
  EXPECT_DOUBLE_EQ(r.t.cont4.DRATIO, 0.5);
  EXPECT_EQ(p.ISTATE(1, 1), -(4 * 1000000 + 1));
}

// A restored state at the ends of the int range (a damaged restart file) keeps the step
// defined: the node searches anew from the nearest segment.
TEST(ContactWalk, StatesAtTheEndsOfTheIntRange) {
  struct Case {
    const char* what;
    int code, count;  // ISTATE(1), ISTATE(3) before the step
    int seg;          // ISTATE(1) after
  };
  const Case cases[] = {
      {"lowest code and count: a global search", INT_MIN, INT_MIN, 1},
      {"lowest far code", INT_MIN, 0, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ContactRun r(die_and_node(0.3, 0.2, -0.01));
    ASSERT_EQ(r.read(pair_block(kFrictionless)), "");
    r.step_ready(1.0, 0.1);
    PAIR4& p = r.t.cont4.pairs[0];
    p.ISTATE(1, 1) = k.code;
    p.ISTATE(3, 1) = k.count;
    CELMN4(r.t, 0.0, 0.1, 1.0);
    EXPECT_EQ(p.ISTATE(1, 1), k.seg);
  }
}

TEST(ContactForces, PenaltyByIndcon) {
  // Slave mass 2, master masses 1, dt 0.1: k = 2 / (dt^2 / m) = 400; P = |g| (1 + |g| / c).
  struct Case {
    int indcon;
    bool slave, master;
  };
  for (const Case& k : std::vector<Case>{{0, true, true}, {1, true, false}, {2, false, true}}) {
    SCOPED_TRACE(k.indcon);
    ContactRun r(die_and_node(0.3, 0.2, -0.01));
    ASSERT_EQ(r.read(pair_block("INDCON=" + std::to_string(k.indcon) + " NPENAL=1 TPENAL=1 STATIC=0 CUTOFF=0.5")), "");
    r.step_ready(1.0, 0.1);
    for (int i = 1; i <= 3; ++i) r.t.npo.MASNOD(i, 10) = 2.0;
    CELMN4(r.t, 0.0, 0.1, 1.0);
    const double P = 0.01 * (1.0 + 0.01 / 0.5), kk = 400.0;
    EXPECT_NEAR(r.force(10)[2], k.slave ? -kk * P : 0.0, 1e-12);
    const double N[3] = {0.7, 0.1, 0.2};
    const int nodes[3] = {1, 2, 5};
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(r.force(nodes[a])[2], k.master ? N[a] * kk * P : 0.0, 1e-12);
    // The pair force is the slave's impulse in every case.
    EXPECT_NEAR(r.t.cont4.PFORCE(3, 1), -kk * P * 0.1, 1e-12);
    EXPECT_DOUBLE_EQ(r.t.cont4.PFORCE(1, 1), 0.0);
  }
}

TEST(ContactForces, MassFromTheMasterAndTheZeroMassStop) {
  ContactRun r(die_and_node(0.3, 0.2, -0.01));
  ASSERT_EQ(r.read(pair_block(kFrictionless)), "");
  r.step_ready(1.0, 0.1);
  for (int i = 1; i <= 3; ++i) r.t.npo.MASNOD(i, 10) = 0.0;
  CELMN4(r.t, 0.0, 0.1, 1.0);
  // S = sum N^2 / m over the master nodes.
  const double S = 0.49 + 0.01 + 0.04;
  EXPECT_NEAR(r.force(10)[2], -2.0 / (0.01 * S) * 0.01 * (1.0 + 0.01 / 1e9), 1e-9);

  r.t.npo.MASNOD.fill(0.0);
  r.t.npo.CONFRC.fill(0.0);
  EXPECT_EQ(test::stop_message([&] { CELMN4(r.t, 0.0, 0.1, 1.0); }), "CONTA4: zero masses in contact pair");
  EXPECT_NE(r.console.str().find("  Error in nodal mass"), std::string::npos);
  EXPECT_NE(r.listing.str().find("  Check data, at least one surface Must have mass"), std::string::npos);
}

TEST(ContactCurved, MasterGapAndSlaveForceDirection) {
  ContactRun r(die_and_node(2.0 / 3.0, 1.0 / 3.0, -0.01));  // the centroid of segment 1
  ASSERT_EQ(r.read(pair_block(kFrictionless)), "");
  const SURF4& die = r.surf(1);
  // Equal edge measures kappa bend the segment: at the centroid the gap drops by kappa / 6.
  FArray<double> curva;
  curva.allocate(3, die.NSEGM);
  curva.fill(0.03);
  const Cont4Master m{r.t.npo.COORCU.data(), 3, &die.LNODS, &die.NEIGH, &curva};
  int ist[3] = {0, 0, 0};
  double rst[3] = {0.0, 0.0, 0.0};
  Cont4Proj proj;
  const double xs[3] = {2.0 / 3.0, 1.0 / 3.0, -0.01};
  PROJT4(xs, 1, m, ist, rst, proj, 1.0, 1e9, true);
  EXPECT_EQ(ist[0], 1);
  EXPECT_NEAR(proj.g, -0.01 - 0.03 / 6.0, 1e-15);
  EXPECT_NEAR(proj.xi, 1.0 / 3.0, 1e-15);

  // A curved slave pushes along minus its nodal normal (INDCON 2) or along the mean of the
  // two normals (INDCON 0); the slave-only rule keeps the projection normal.
  struct Case {
    int indcon;
    double nc[3];
  };
  const double nn[3] = {0.6, 0.0, -0.8};
  const double a = std::sqrt(0.36 + 3.24);
  for (const Case& k : std::vector<Case>{{2, {-0.6, 0.0, 0.8}}, {0, {-0.6 / a, 0.0, 1.8 / a}}, {1, {0.0, 0.0, 1.0}}}) {
    SCOPED_TRACE(k.indcon);
    r.step_ready(1.0, 0.1);
    Cont4Forces f;
    f.c = &r.t.c_input;
    f.mass = r.t.npo.MASNOD.data();
    f.force = r.t.npo.CONFRC.data();
    f.dtc = 0.1;
    const Cont4Master flat{r.t.npo.COORCU.data(), 3, &die.LNODS, &die.NEIGH, nullptr};
    Cont4Proj q;
    q.g = -0.01;
    q.n[2] = 1.0;
    q.xi = q.eta = 1.0 / 3.0;
    int st[3] = {1, 0, 0};
    double rs[3] = {0.0, 0.0, -0.01};
    double pf[3] = {0.0, 0.0, 0.0};
    FORCE4(f, r.pair(0), k.indcon, 10, st, rs, flat, q, pf, nn, false);
    const double kP = 200.0 * 0.01 * (1.0 + 0.01 / 1e9);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(pf[i], -kP * k.nc[i] * 0.1, 1e-12) << i;
      EXPECT_NEAR(r.force(10)[static_cast<std::size_t>(i)], k.indcon == 2 ? 0.0 : -kP * k.nc[i], 1e-12) << i;
    }
  }
}

TEST(ContactFriction, StickSlipAndTheStateSwitch) {
  // Contact begins at (0.3, 0.2, -0.01) (stick point stored, no friction); the node then
  // moves by DX along x. k = 200 (unit masses), P = 0.01, TPENAL 100.
  struct Case {
    const char* what;
    std::string options;
    double dx;
    int state;     // ISTATE(3) after the second step
    double fx;     // slave contact force along x
    double wear;   // friction work at the slave node
    bool friction;  // a friction coefficient: the stick point is kept
  };
  const double k = 200.0, P = 0.01 * (1.0 + 0.01 / 1e9);
  const std::vector<Case> cases = {
      {"stick", "STATIC=0.5 KINET=0.3", 1e-5, 1, k * 100.0 * 1e-5, 0.0, true},
      {"slip at the static coefficient", "STATIC=0.5 KINET=0.3", 1e-3, 2, k * 0.5 * P,
       k * 0.5 * P * (1e-3 - 0.5 * P / 100.0), true},
      {"no tangential penalty: stick without force", "STATIC=0.5 TPENAL=0", 1e-3, 1, 0.0, 0.0, true},
      {"no friction coefficient", "STATIC=0", 1e-3, 1, 0.0, 0.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string opt = "INDCON=0 NPENAL=1 " + c.options;
    if (c.options.find("TPENAL") == std::string::npos) opt += " TPENAL=100";
    ContactRun r(die_and_node(0.3, 0.2, -0.01));
    ASSERT_EQ(r.read(pair_block(opt) + "", "NEW   "), "");
    r.t.cont4.WEARIN = true;
    r.t.cont4.WEAR.allocate(10);
    r.step_ready(1.0, 0.1);
    const PAIR4& p = r.pair(0);
    CELMN4(r.t, 0.0, 0.1, 1.0);
    EXPECT_DOUBLE_EQ(r.force(10)[0], 0.0);
    EXPECT_EQ(p.ISTATE(3, 1), 1);
    EXPECT_EQ(p.ISTATE(2, 1), c.friction ? 1 : 0);
    r.t.npo.CONFRC.fill(0.0);
    r.place(10, 0.3 + c.dx, 0.2, -0.01);
    CELMN4(r.t, 0.0, 0.1, 1.0);
    EXPECT_EQ(p.ISTATE(3, 1), c.state);
    EXPECT_NEAR(r.force(10)[0], c.fx, 1e-12);
    // The master takes the opposite tangential force.
    EXPECT_NEAR(r.force(1)[0] + r.force(2)[0] + r.force(5)[0], -c.fx, 1e-12);
    EXPECT_NEAR(r.t.cont4.WEAR(10), c.wear, 1e-15);
    if (c.state == 2) {
      // After a slip the stick point trails the node by the elastic length mu P / TPENAL.
      const double xi_node = 0.1 + c.dx;
      EXPECT_NEAR(p.RSTATE(1, 1), xi_node - 0.5 * P / 100.0, 1e-12);
    }
  }
}

TEST(ContactFriction, RelaxationPassStoresNoState) {
  ContactRun r(die_and_node(0.3, 0.2, -0.01));
  ASSERT_EQ(r.read(pair_block("INDCON=0 NPENAL=1 TPENAL=100 STATIC=0.5 KINET=0.3")), "");
  r.step_ready(1.0, 0.1);
  r.t.stat.STATE_UPDATE = false;
  const PAIR4& p = r.pair(0);
  CELMN4(r.t, 0.0, 0.1, 1.0);
  EXPECT_EQ(p.ISTATE(3, 1), 0);  // contact begins, but the state is not stored
  EXPECT_EQ(p.ISTATE(2, 1), 0);
  EXPECT_DOUBLE_EQ(p.RSTATE(1, 1), 0.0);
  EXPECT_EQ(p.ISTATE(1, 1), 1);  // the segment code is kept in every pass
  EXPECT_NEAR(p.RSTATE(3, 1), -0.01, 1e-12);
}

// Two patches of one surface overlapping by half: the lower at z = 0 facing up (nodes 1..4,
// x 0..1), the upper at z = ZU facing down (nodes 5..8, x 0.5..1.5).
std::vector<ContactNode> folded(double zu) {
  return {{1, 0, 0, 0}, {2, 1, 0, 0}, {3, 1, 1, 0}, {4, 0, 1, 0},
          {5, 0.5, 0, zu}, {6, 1.5, 0, zu}, {7, 1.5, 1, zu}, {8, 0.5, 1, zu}};
}
const std::string kSelfBlock =
    "PAIR_INFO\nIPAIR=FOLD SLAVE=LAYERS MASTER=LAYERS INDCON=0 NPENAL=1 TPENAL=1 STATIC=0\nEND_PAIR_INFO\n"
    "ISURF=LAYERS\nDENSIT=0\nELEMENTS\n1 2 3 4\n5 8 7 6\nEND_ELEMENTS\nEND_SURFACE\nNEXT_BLOCK\n";

TEST(ContactSelf, FoldsPushApartAndNeverStartOnTheirOwnSegments) {
  ContactRun r(folded(0.05));
  ASSERT_EQ(r.read(kSelfBlock), "");
  ASSERT_TRUE(r.pair(0).SELFC);
  r.step_ready(1.0, 0.1);
  CELMN4(r.t, 0.0, 0.1, 0.1);
  const PAIR4& p = r.pair(0);
  const SURF4& s = r.surf(0);
  // Every node starts on a segment of the other layer, above it: no force yet.
  for (int j = 1; j <= p.NSNODE; ++j) {
    const int node = s.NODES(j), seg = p.ISTATE(1, j);
    ASSERT_GE(seg, 1) << node;
    const bool lower_node = node <= 4, lower_seg = seg <= 2;
    EXPECT_NE(lower_node, lower_seg) << node;
    EXPECT_NEAR(p.RSTATE(3, j), 0.05, 1e-12) << node;
  }
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(r.force(n)[2], 0.0);

  // The upper layer pushed 0.01 through the lower one: the overlapping nodes of both layers
  // penetrate, and the pair force adds the magnitudes of both folds, which would cancel.
  for (int n = 5; n <= 8; ++n) r.t.npo.COORCU(3, n) = -0.01;
  CELMN4(r.t, 0.0, 0.1, 0.1);
  const double P = 0.01 * (1.0 + 0.01 / 1e9), k = 2.0 / 0.01;
  for (const int n : {5, 8}) EXPECT_LT(r.force(n)[2], -0.5 * k * P) << n;  // pushed up
  for (const int n : {2, 3}) EXPECT_GT(r.force(n)[2], 0.5 * k * P) << n;   // pushed down
  double sum = 0.0;
  for (int n = 1; n <= 8; ++n) sum += r.force(n)[2];
  EXPECT_NEAR(sum, 0.0, 1e-12);
  EXPECT_NEAR(r.t.cont4.PFORCE(3, 1), 4 * k * P * 0.1, 1e-9);
}

TEST(ContactDriver, WindowAndFirstStep) {
  struct Case {
    double start, end, time;
    bool active;
  };
  for (const Case& k : std::vector<Case>{{0.0, 1e9, 0.0, true}, {0.5, 0.5, 0.5, true}, {0.5, 0.5, 0.4, false},
                                         {1.0, 2.0, 2.0, true}, {1.0, 2.0, 2.1, false}}) {
    ContactRun r(die_and_node(0.3, 0.2, -0.01));
    ASSERT_EQ(r.read(pair_block(kFrictionless)), "");
    r.step_ready(1.0, 0.1);
    PAIR4& p = r.t.cont4.pairs[0];
    p.START = k.start;
    p.END = k.end;
    CELMN4(r.t, k.time, 0.1, 1.0);
    EXPECT_EQ(p.INITED, k.active) << k.time;
    EXPECT_EQ(r.force(10)[2] != 0.0, k.active) << k.time;
  }
}

TEST(ContactDriver, ForcesTaskPreparation) {
  ContactRun r(die_and_node(0.3, 0.2, 5.0));
  ASSERT_EQ(r.read(pair_block(kFrictionless)), "");
  r.step_ready(1.0, 0.1);
  // Velocity spread 2 over the equations: D = 2 * 11 * sqrt(3) * dt.
  r.t.ctrl.NEQ = 3;
  r.t.npo.EQVEL.allocate(3);
  r.t.npo.EQVEL(1) = -0.5;
  r.t.npo.EQVEL(2) = 1.5;
  r.t.cont4.DTIME = -1.0;
  CONTA4(r.t, "FORCES", 0);
  EXPECT_NEAR(r.t.cont4.SRCHD, 2.0 * 11.0 * std::sqrt(3.0) * 0.1, 1e-12);
  EXPECT_DOUBLE_EQ(r.t.cont4.DTIME, 0.1);  // the first contact step fixes the increment
  EXPECT_DOUBLE_EQ(r.t.cont4.ACCTIM, 0.1);
  r.t.ctrl.DTIME = 0.2;
  CONTA4(r.t, "FORCES", 0);
  EXPECT_DOUBLE_EQ(r.t.cont4.ACCTIM, 0.2);
  // Without equations the spread is 0: D = 0 keeps every miss far.
  r.t.ctrl.NEQ = 0;
  CONTA4(r.t, "FORCES", 0);
  EXPECT_DOUBLE_EQ(r.t.cont4.SRCHD, 0.0);
}

// The grid's winner against a plain scan in segment order.
int scan(const FArray<double>& c, int nsegm, const double xs[3], const std::function<bool(int)>& ok) {
  int best = 0;
  double bd = 1e10;
  for (int s = 1; s <= nsegm; ++s) {
    const double d = (xs[0] - c(1, s)) * (xs[0] - c(1, s)) + (xs[1] - c(2, s)) * (xs[1] - c(2, s)) +
                     (xs[2] - c(3, s)) * (xs[2] - c(3, s));
    if (d < bd && ok(s)) {
      bd = d;
      best = s;
    }
  }
  return best;
}

TEST(ContactGrid, SameWinnerAsAScan) {
  struct Cloud {
    const char* what;
    int n;
    double sx, sy, sz;  // spread of the centroids
    double snap;        // centroids snapped to this step (ties), 0: none
  };
  const std::vector<Cloud> clouds = {
      {"sheet", 400, 10, 10, 0, 0}, {"block", 300, 3, 4, 5, 0}, {"snapped sheet with ties", 200, 4, 4, 0, 1.0},
      {"one centroid", 1, 0, 0, 0, 0}, {"line", 50, 20, 0, 0, 0.5}, {"far outlier", 100, 1, 1, 1e6, 0}};
  std::mt19937 gen(7);
  for (const Cloud& c : clouds) {
    SCOPED_TRACE(c.what);
    SURF4 s;
    s.NSEGM = c.n;
    s.CENTM.allocate(3, c.n);
    s.SNORM.allocate(3, c.n);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int e = 1; e <= c.n; ++e) {
      const double sp[3] = {c.sx, c.sy, c.sz};
      for (int i = 1; i <= 3; ++i) {
        double v = sp[i - 1] * u(gen);
        if (c.snap > 0) v = std::round(v / c.snap) * c.snap;
        s.CENTM(i, e) = v;
        s.SNORM(i, e) = u(gen) - 0.5;
      }
      if (std::string(c.what) == "far outlier" && e == 1) s.CENTM(3, e) = 1e6;
      double l = std::sqrt(s.SNORM(1, e) * s.SNORM(1, e) + s.SNORM(2, e) * s.SNORM(2, e) + s.SNORM(3, e) * s.SNORM(3, e));
      for (int i = 1; i <= 3; ++i) s.SNORM(i, e) /= l;
    }
    s.grid.build(s.CENTM, s.NSEGM);
    for (int q = 0; q < 300; ++q) {
      const double xs[3] = {c.sx * (1.4 * u(gen) - 0.2), c.sy * (1.4 * u(gen) - 0.2) + (q % 50 == 0 ? 2e5 : 0.0),
                            c.sz * (1.4 * u(gen) - 0.2)};
      ASSERT_EQ(cont4_nearest_centroid(s, xs), scan(s.CENTM, c.n, xs, [](int) { return true; })) << q;
      double nn[3] = {u(gen) - 0.5, u(gen) - 0.5, u(gen) - 0.5};
      const double DU = 2.0 * u(gen), DL = -u(gen);
      auto facing = [&](int e) {
        const double dn = s.SNORM(1, e) * nn[0] + s.SNORM(2, e) * nn[1] + s.SNORM(3, e) * nn[2];
        const double h = s.SNORM(1, e) * (xs[0] - s.CENTM(1, e)) + s.SNORM(2, e) * (xs[1] - s.CENTM(2, e)) +
                         s.SNORM(3, e) * (xs[2] - s.CENTM(3, e));
        return dn <= 0.0 && DL <= h && h <= DU;
      };
      ASSERT_EQ(NEARSA(s, xs, nn, DU, DL), scan(s.CENTM, c.n, xs, facing)) << q;
    }
  }
}

}  // namespace
}  // namespace tarsk::contact_step_test
