// Load vectors: point loads through the equation numbering, consistent forces of edges and
// faces, gravity, curves, and a bar under a constant end force stepped in time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "loads_fixture.hpp"
#include "run/curves.hpp"

namespace tarsk::test::loads_vectors_test {
namespace {

constexpr double kPi = 3.141592653589793;

// Nodal vector (NDOFN, NPOIN) of the model, zero.
std::vector<double> nodal(const KinModel& m) {
  return std::vector<double>(static_cast<std::size_t>(m.t.ctrl.NDOFN * m.t.ctrl.NPOIN), 0.0);
}

double at(const std::vector<double>& v, const KinModel& m, int dof, int node) {
  return v[static_cast<std::size_t>(dof - 1 + m.t.ctrl.NDOFN * (node - 1))];
}

void place(KinModel& m, int node, double x, double y, double z = 0.0) {
  const double xyz[3] = {x, y, z};
  for (int i = 1; i <= m.t.ctrl.NDIME; ++i) {
    m.t.npo.COORIN(i, node) = xyz[i - 1];
    m.t.npo.COORCU(i, node) = xyz[i - 1];
  }
}

TEST(LoadsVectors, PointLoadsByNodeAndByEquation) {
  KinModel m(3, 2, 2);
  m.add_bars(1.0, 1.0, 1.0);
  start_strategy(m,
                 "BOUNDARY_CONDITIONS\n1 1 1\nEND_BOUNDARY_CONDITIONS\n"
                 "LOAD_DATA\nLOAD_SET 'a', FACTOR=3\n t\nCURVE_DATA, LTYPE=1, CONST=2\n"
                 "POINT_LOADS\n1 1.0 2.0\n3 5.0 -1.0\n3 0.5\nEND_POINT_LOADS\nEND_SET\nEND_LOAD_DATA\n");
  const NPO_DB& p = m.t.npo;
  ASSERT_EQ(m.t.ctrl.NEQ, 4);
  // The load on the fixed node stays in the nodal vector but reaches no equation.
  EXPECT_DOUBLE_EQ(p.LODNOD(2, 1, 1), 2.0);
  EXPECT_DOUBLE_EQ(p.LODNOD(1, 3, 1), 5.5);
  EXPECT_EQ((std::vector<double>{p.LODEQ(1, 1), p.LODEQ(2, 1), p.LODEQ(3, 1), p.LODEQ(4, 1)}),
            (std::vector<double>{0.0, 0.0, 5.5, -1.0}));
  EXPECT_DOUBLE_EQ(p.LODEQ(5, 1), 3.0);  // the factor below the equations
  EXPECT_EQ(p.LODCUR(1), 1);
  // In a step the total load is curve x factor x vector.
  m.t.ctrl.DTIME = 0.01;
  bool first = true;
  EXPLIT(m.t, first);
  EXPECT_DOUBLE_EQ(p.LODEQ(3, 2), 5.5 * 2.0 * 3.0);
  EXPECT_DOUBLE_EQ(p.LODEQ(4, 2), -1.0 * 6.0);
}

TEST(LoadsVectors, CurvesScaleEachSetAtTheStepTime) {
  KinModel m(2, 2, 2);
  m.add_bars(1.0, 1.0, 1.0);
  start_strategy(m,
                 "BOUNDARY_CONDITIONS\n1 1 1\nEND_BOUNDARY_CONDITIONS\n"
                 "LOAD_DATA\n"
                 "LOAD_SET 'ramp', FACTOR=2\n t\nCURVE_DATA, LTYPE=12, TANGT=4\nPOINT_LOADS\n2 1.0 0.0\nEND_POINT_LOADS\nEND_SET\n"
                 "LOAD_SET 'late'\n t\nCURVE_DATA, LTYPE=1, CONST=5, START=1\nPOINT_LOADS\n2 0.0 1.0\nEND_POINT_LOADS\nEND_SET\n"
                 "END_LOAD_DATA\n");
  m.t.ctrl.DTIME = 0.125;
  bool first = true;
  for (const double t : {0.0, 0.5, 1.5}) {
    SCOPED_TRACE(t);
    m.t.ctrl.TTIME = t;
    EXPLIT(m.t, first);
    EXPECT_DOUBLE_EQ(m.t.npo.LODEQ(1, 3), 4.0 * t * 2.0);           // ramp 4 t, factor 2
    EXPECT_DOUBLE_EQ(m.t.npo.LODEQ(2, 3), t >= 1.0 ? 5.0 : 0.0);    // starts at t = 1
  }
}

TEST(LoadsVectors, PointLoadOnAMissingNodeStops) {
  KinModel m(2, 2, 2);
  m.add_bars(1.0, 1.0, 1.0);
  EXPECT_EQ(stop_of([&] {
              start_strategy(m, "LOAD_DATA\nLOAD_SET 'a'\n t\nCURVE_DATA, LTYPE=1\nPOINT_LOADS\n7 1 1\nEND_POINT_LOADS\n"
                                "END_SET\nEND_LOAD_DATA\n");
            }),
            "LOADPL:POINT LOAD NOT IN THE RANGE");
  EXPECT_NE(m.listing.str().find("     ERROR IN LOAD INPUT DATA, non-existent node =    7\n     EXECUTION STOPPED"),
            std::string::npos);
  EXPECT_NE(m.console.str().find("     ABNORMAL END OF EXECUTION   \n"), std::string::npos) << m.console.str();
  KinModel e(2, 2, 2);
  e.add_bars(1.0, 1.0, 1.0);
  EXPECT_EQ(stop_of([&] {
              start_strategy(e, "LOAD_DATA\nLOAD_SET 'a'\n t\nCURVE_DATA, LTYPE=1\nEDGE_LOADS\nG N1=1 N2=9\n1 1\n"
                                "END_EDGE\nEND_SET\nEND_LOAD_DATA\n");
            }),
            "LOADPL:EDGE LOAD NODE NOT IN THE MESH");
}

TEST(LoadsVectors, EdgeLoadsGiveConsistentNodalForces) {
  struct Case {
    const char* name;
    int ndime, ntype;
    EDGE_LOAD_REC edge;
    std::vector<std::vector<double>> forces;  // per edge node, NDIME components
  };
  auto edge = [](char sys, std::vector<int> labels, std::vector<double> q) {
    EDGE_LOAD_REC e;
    e.system = sys;
    e.nn = static_cast<int>(labels.size());
    for (std::size_t k = 0; k < labels.size(); ++k) e.labels[k] = labels[k];
    const int nd = static_cast<int>(q.size());
    for (int k = 1; k <= e.nn; ++k)
      for (int j = 1; j <= nd; ++j) e.value(j, k) = q[static_cast<std::size_t>(j - 1)];
    return e;
  };
  // Nodes 1, 2, 3 at x = 1, 2, 3 (2-D) or along x (3-D); the edges are straight.
  EDGE_LOAD_REC local3 = edge('L', {1, 2}, {1.0, 2.0, 3.0});
  local3.refpoint = {1.5, 1.0, 0.0};
  const std::vector<Case> cases = {
      // q L / 2 at each node of a two-node edge of length 1.
      {"two nodes, global", 2, 0, edge('G', {1, 2}, {3.0, 4.0}), {{1.5, 2.0}, {1.5, 2.0}}},
      // L/6, 2L/3, L/6 on a three-node edge of length 2 (middle node 2).
      {"three nodes, global", 2, 0, edge('G', {1, 2, 3}, {3.0, 6.0}), {{1.0, 2.0}, {4.0, 8.0}, {1.0, 2.0}}},
      // The first local component acts along the normal (-t2, t1) = (0, 1).
      {"two nodes, local normal", 2, 0, edge('L', {1, 2}, {2.0, 0.0}), {{0.0, 1.0}, {0.0, 1.0}}},
      {"two nodes, local tangent", 2, 0, edge('L', {2, 1}, {0.0, 2.0}), {{-1.0, 0.0}, {-1.0, 0.0}}},
      // Swept around the axis: integral of N_k q 2 pi x over x = 2..3.
      {"axisymmetric", 2, 3, edge('G', {2, 3}, {1.0, 0.0}),
       {{2.0 * kPi * 7.0 / 6.0, 0.0}, {2.0 * kPi * 4.0 / 3.0, 0.0}}},
      // 3-D local: along the edge, then r x t, then towards the reference point.
      {"3-D local", 3, 0, local3, {{0.5, 1.5, -1.0}, {0.5, 1.5, -1.0}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    KinModel m(3, k.ndime, k.ndime);
    for (int n = 1; n <= 3; ++n) place(m, n, static_cast<double>(n), 0.0, 0.0);
    m.t.ctrl.NTYPE = k.ntype;
    std::vector<double> f = nodal(m);
    DEDGE1(m.t, {k.edge}, m.t.npo.COORIN, f.data());
    for (int e = 0; e < k.edge.nn; ++e)
      for (int j = 1; j <= k.ndime; ++j)
        EXPECT_NEAR(at(f, m, j, k.edge.labels[static_cast<std::size_t>(e)]), k.forces[static_cast<std::size_t>(e)][static_cast<std::size_t>(j - 1)], 1e-12)
            << "node " << e + 1 << " dof " << j;
  }
}

TEST(LoadsVectors, FacePressuresGiveConsistentNodalForces) {
  auto face = [](char sys, std::vector<int> labels, std::array<double, 3> d, double p) {
    FACE_LOAD_REC f;
    f.system = sys;
    f.NN = static_cast<int>(labels.size());
    for (std::size_t k = 0; k < labels.size(); ++k) {
      f.labels[k] = labels[k];
      f.pressures[k] = p;
    }
    f.direction = d;
    return f;
  };
  struct Case {
    const char* name;
    FACE_LOAD_REC face;
    std::vector<std::array<double, 3>> forces;  // per face node
  };
  // Nodes: 1 (0,0,0), 2 (2,0,0), 3 (2,0,2), 4 (0,0,2) a square of side 2 in the x-z plane;
  // 5 (0,2,0) and 6 (1,0,0), 7 (1,1,0), 8 (0,1,0) for a six-node triangle 1, 2, 5 of area 2.
  const std::vector<Case> cases = {
      {"triangle, global", face('G', {1, 2, 5}, {0.0, 0.0, 1.0}, 3.0), {{0, 0, 2}, {0, 0, 2}, {0, 0, 2}}},
      // Local (0, 0, 1): along the normal of the triangle, +z here.
      {"triangle, local normal", face('L', {1, 2, 5}, {0.0, 0.0, 1.0}, 3.0), {{0, 0, 2}, {0, 0, 2}, {0, 0, 2}}},
      {"square, global", face('G', {1, 2, 3, 4}, {1.0, 0.0, 0.0}, 2.0), {{2, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 0, 0}}},
      // The normal (2-1) x (4-1) of the square points along -y; local (1, 0, 0) follows
      // e1 = (-ny, nx, 0) = (1, 0, 0).
      {"square, local normal", face('L', {1, 2, 3, 4}, {0.0, 0.0, 1.0}, 2.0), {{0, -2, 0}, {0, -2, 0}, {0, -2, 0}, {0, -2, 0}}},
      {"square, local in-plane", face('L', {1, 2, 3, 4}, {1.0, 0.0, 0.0}, 2.0), {{2, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 0, 0}}},
      // p A / 12 at each corner, p A / 4 at each mid-side node.
      {"six nodes", face('G', {1, 2, 5, 6, 7, 8}, {0.0, 0.0, 1.0}, 6.0),
       {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 3}, {0, 0, 3}, {0, 0, 3}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    KinModel m(8, 3, 3);
    const double xyz[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}, {0, 2, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int n = 1; n <= 8; ++n) place(m, n, xyz[n - 1][0], xyz[n - 1][1], xyz[n - 1][2]);
    std::vector<double> f = nodal(m);
    DSURF1(m.t, {k.face}, m.t.npo.COORIN, f.data());
    for (int e = 0; e < k.face.NN; ++e)
      for (int j = 1; j <= 3; ++j)
        EXPECT_NEAR(at(f, m, j, k.face.labels[static_cast<std::size_t>(e)]), k.forces[static_cast<std::size_t>(e)][static_cast<std::size_t>(j - 1)], 1e-12)
            << "node " << e + 1 << " dof " << j;
  }
  KinModel m(8, 3, 3);
  std::vector<double> f = nodal(m);
  EXPECT_EQ(stop_of([&] { DSURF1(m.t, {face('G', {1, 2, 3, 4, 5}, {0.0, 0.0, 1.0}, 1.0)}, m.t.npo.COORIN, f.data()); }),
            "DSURF1:ERROR NN can be only 3 4 6");
}

TEST(LoadsVectors, GravityWeighsTheTrueMass) {
  // Two bars of mass 2 each (rho A L = 2): end nodes weigh 1 x g, the middle node 2 x g;
  // a scaled mass weighs the same.
  for (const double mscale : {1.0, 2.0}) {
    SCOPED_TRACE(mscale);
    KinModel m(3, 2, 2);
    m.t.ctrl.MSCALE = mscale;
    m.add_bars(1.0, 2.0, 1.0);
    start_strategy(m, "LOAD_DATA\nLOAD_SET 'g'\n t\nCURVE_DATA, LTYPE=1\nGRAVITY IGRAV=1 GCON=10\nEND_SET\nEND_LOAD_DATA\n");
    const NPO_DB& p = m.t.npo;
    EXPECT_DOUBLE_EQ(p.LODNOD(1, 1, 1), 0.0);
    EXPECT_DOUBLE_EQ(p.LODNOD(2, 1, 1), -10.0);  // default direction -Y in 2-D
    EXPECT_DOUBLE_EQ(p.LODNOD(2, 2, 1), -20.0);
    EXPECT_DOUBLE_EQ(p.LODNOD(2, 3, 1), -10.0);
  }
  // A zero gravitational constant adds nothing.
  KinModel m(3, 2, 2);
  m.add_bars(1.0, 2.0, 1.0);
  start_strategy(m, "LOAD_DATA\nLOAD_SET 'g'\n t\nCURVE_DATA, LTYPE=1\nGRAVITY IGRAV=1 GCON=0\nEND_SET\nEND_LOAD_DATA\n");
  for (const double v : m.t.npo.LODNOD.storage()) EXPECT_EQ(v, 0.0);
}

TEST(LoadsVectors, ALaterStrategyWithNewSetsGetsArraysOfItsSize) {
  // The second strategy keeps the numbering ("NSTRA0") but adds a load set.
  KinModel m(2, 2, 2);
  m.add_bars(1.0, 1.0, 1.0);
  start_strategy(m, "LOAD_DATA\nLOAD_SET 'a'\n t\nCURVE_DATA, LTYPE=1\nPOINT_LOADS\n2 1 0\nEND_POINT_LOADS\nEND_SET\nEND_LOAD_DATA\n");
  m.data("LOAD_DATA\nLOAD_SET 'b'\n t\nCURVE_DATA, LTYPE=1\nPOINT_LOADS\n2 0 3\nEND_POINT_LOADS\nEND_SET\nEND_LOAD_DATA\n");
  LOADPL(m.t);
  EQNUMS(m.t, "NSTRA0");
  LOAINI(m.t);
  ASSERT_EQ(m.t.npo.LODEQ.extent(2), 3);
  EXPECT_DOUBLE_EQ(m.t.npo.LODEQ(3, 1), 1.0);
  EXPECT_DOUBLE_EQ(m.t.npo.LODEQ(4, 2), 3.0);
  m.t.ctrl.DTIME = 0.1;
  bool first = true;
  EXPLIT(m.t, first);
  EXPECT_DOUBLE_EQ(m.t.npo.LODEQ(3, 3), 1.0);
  EXPECT_DOUBLE_EQ(m.t.npo.LODEQ(4, 3), 3.0);
}

// Bar of E = 100, rho = A = L = 1 held at node 1, pulled at node 2 by F = 2 from t = 0:
// k = E A / L = 100, lumped m = rho A L / 2 = 0.5. The central-difference steps from rest
// give u_n = (F / k)(1 - cos(n theta)) with cos(theta) = 1 - (k / m) dt^2 / 2, oscillating
// about the static solution F / k.
TEST(LoadsVectors, BarUnderAConstantEndForce) {
  const double F = 2.0, k = 100.0, mass = 0.5, dt = 0.01;
  const std::string data =
      "BOUNDARY_CONDITIONS\n1 1 1\n2 0 1\nEND_BOUNDARY_CONDITIONS\n"
      "LOAD_DATA\nLOAD_SET 'pull'\n t\nCURVE_DATA, LTYPE=1, CONST=1\nPOINT_LOADS\n2 2.0 0.0\nEND_POINT_LOADS\n"
      "END_SET\nEND_LOAD_DATA\n";
  KinModel m(2, 2, 2);
  m.add_bars(100.0, 1.0, 1.0);
  m.t.ctrl.DTIME = dt;
  start_strategy(m, data);
  const double theta = std::acos(1.0 - (k / mass) * dt * dt / 2.0);
  bool first = true;
  for (int n = 1; n <= 200; ++n) {
    step(m, first);
    const double u = m.t.npo.COORCU(1, 2) - 1.0;
    ASSERT_NEAR(u, F / k * (1.0 - std::cos(n * theta)), 1e-13) << "step " << n;
  }

  // At the static solution and at rest the bar stays where it is.
  KinModel s(2, 2, 2);
  s.add_bars(100.0, 1.0, 1.0);
  s.t.ctrl.DTIME = dt;
  s.t.npo.COORCU(1, 2) = 1.0 + F / k;
  start_strategy(s, data);
  first = true;
  for (int n = 1; n <= 10; ++n) step(s, first);
  EXPECT_NEAR(s.t.npo.COORCU(1, 2), 1.0 + F / k, 1e-15);
  EXPECT_NEAR(s.t.npo.VELNOD(1, 2), 0.0, 1e-13);
}

}  // namespace
}  // namespace tarsk::test::loads_vectors_test
