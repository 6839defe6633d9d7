// Rigid bodies: lumped masses, centre of mass, inertia and principal axes, the coupling of the
// slaves to the master and the slave velocities it gives.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "kinematics/kinematic_apply.hpp"
#include "kinematics/rigid_slaves.hpp"
#include "rigid_fixture.hpp"
#include "run/kinc_db.hpp"

namespace tarsk::rigid_mechanics_test {
namespace {

using test::RigidNode;
using test::RigidRun;

constexpr double kPi = 3.141592653589793;

std::vector<RigidNode> cube_nodes() {
  return {{11, 0, 0, 0}, {12, 1, 0, 0}, {13, 1, 1, 0}, {14, 0, 1, 0}, {15, 0, 0, 1},
          {16, 1, 0, 1}, {17, 1, 1, 1}, {18, 0, 1, 1}, {19, 5, 5, 5}};
}

// Translational mass of node N (all components must agree).
double mass_of(const RigidRun& r, int n) {
  const double m = r.t.npo.MASNOD(1, n);
  for (int i = 2; i <= r.t.ctrl.NDIME; ++i) EXPECT_EQ(r.t.npo.MASNOD(i, n), m) << "node " << n;
  return m;
}

struct Lumped {
  bool ok = false;
  double total = 0.0;
};

Lumped lump(RigidRun& r) {
  Lumped l;
  std::ostringstream os;
  l.ok = LUMA10(r.set(), r.t.ctrl.NDIME, r.t.mat, r.t.npo.COORIN.data(), r.t.npo.MASNOD.data(), r.t.ctrl.NDOFN,
                1, l.total, os);
  return l;
}

TEST(RigidMass, IntegratedAndSpreadMasses) {
  struct Case {
    const char* what;
    int ndime;
    std::vector<RigidNode> nodes;
    std::string data;
    int nelem;
    double total;
    std::vector<double> node_mass;  // by internal node number
  };
  const std::vector<RigidNode> row = {{1, 0, 0, 0}, {2, 1, 0, 0}, {3, 2, 0, 0}, {4, 3, 0, 0},
                                      {5, 0, 1, 0}, {6, 1, 1, 0}, {7, 2, 1, 0}, {8, 3, 1, 0},
                                      {9, 0, 0, 1}, {10, 1, 0, 1}, {11, 2, 0, 1}, {12, 3, 0, 1},
                                      {13, 0, 1, 1}, {14, 1, 1, 1}, {15, 2, 1, 1}, {16, 3, 1, 1}, {17, 9, 9, 9}};
  const std::vector<RigidNode> square = {{1, 1, 0, 0}, {2, 2, 0, 0}, {3, 2, 1, 0}, {4, 1, 1, 0}, {9, 5, 5, 0}};
  const std::vector<RigidNode> tet = {{1, 1, 0, 0}, {2, 0, 1, 0}, {3, 0, 0, 1}, {4, 0, 0, 0}, {9, 5, 5, 5}};
  const double q = 2.0 / 8.0;
  const std::vector<Case> cases = {
      // Unit cube of density 2: a quarter on every corner.
      {"hexahedron", 3, cube_nodes(), "NNODE 8 NTYPE 2 RBNODE 19\n1 1 11 12 13 14 15 16 17 18\nENDELE\n", 1, 2.0,
       {q, q, q, q, q, q, q, q, 0.0}},
      // Volume 1/6, density 2: a quarter of 1/3 on every node.
      {"tetrahedron", 3, tet, "NNODE 4 NTYPE 2 RBNODE 9\n1 1 1 2 3 4\nENDELE\n", 1, 1.0 / 3.0,
       {1.0 / 12, 1.0 / 12, 1.0 / 12, 1.0 / 12, 0.0}},
      // TMASS 12 over three equal hexahedra in a row: 1/24 of it per end-face node, 2/24 inside.
      {"hexahedra with TMASS", 3, row,
       "NNODE 8 NTYPE 2 RBNODE 17 TMASS 12\n1 1 1 2 6 5 9 10 14 13\n2 1 2 3 7 6 10 11 15 14\n"
       "3 1 3 4 8 7 11 12 16 15\nENDELE\n",
       3, 12.0, {0.5, 1, 1, 0.5, 0.5, 1, 1, 0.5, 0.5, 1, 1, 0.5, 0.5, 1, 1, 0.5, 0}},
      // Plane square of area 1: NTYPE 1 takes the section thickness 0.1, NTYPE 2 does not,
      // NTYPE 3 integrates 2 pi r over r from 1 to 2 (2 pi * 1.5).
      {"plane with thickness", 2, square, "NNODE 4 NTYPE 1 RBNODE 9\n1 5 1 2 3 4\nENDELE\n", 1, 0.2,
       {0.05, 0.05, 0.05, 0.05, 0}},
      {"plane", 2, square, "NNODE 4 NTYPE 2 RBNODE 9\n1 1 1 2 3 4\nENDELE\n", 1, 2.0, {0.5, 0.5, 0.5, 0.5, 0}},
      {"axisymmetric", 2, square, "NNODE 4 NTYPE 3 RBNODE 9\n1 1 1 2 3 4\nENDELE\n", 1, 2.0 * 2 * kPi * 1.5,
       // Node shares of 2 pi r dA: the integral of N r over the square is 4/12 for a node at
       // r = 1 and 5/12 for one at r = 2; times 2 pi and the density 2.
       {2 * 2 * kPi * 4.0 / 12, 2 * 2 * kPi * 5.0 / 12, 2 * 2 * kPi * 5.0 / 12, 2 * 2 * kPi * 4.0 / 12, 0}},
      // A right triangle of area 1/2 in space with a SHELL2 section of thickness 0.1.
      {"shell triangle", 3, cube_nodes(), "NNODE 3 NTYPE 4 RBNODE 19\n1 2 11 12 14\nENDELE\n", 1, 0.1,
       {0.1 / 3, 0.1 / 3, 0, 0.1 / 3, 0, 0, 0, 0, 0}},
      // A three-node line of length 2 lumped with squared shape functions: 1 : 4 : 1.
      {"three-node line", 2, {{1, 0, 0, 0}, {2, 1, 0, 0}, {3, 2, 0, 0}, {9, 5, 5, 0}},
       "NNODE 3 NTYPE 5 RBNODE 9 TMASS 6\n1 1 1 2 3\nENDELE\n", 1, 6.0, {1, 4, 1, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    RigidRun r(k.ndime, k.nodes);
    ASSERT_EQ(r.read(k.data, k.nelem), "");
    const Lumped l = lump(r);
    ASSERT_TRUE(l.ok);
    EXPECT_NEAR(l.total, k.total, 1e-13);
    for (std::size_t n = 0; n < k.node_mass.size(); ++n)
      EXPECT_NEAR(mass_of(r, static_cast<int>(n) + 1), k.node_mass[n], 1e-13) << "node " << n + 1;
  }
}

TEST(RigidMass, WrongOrientationStops) {
  struct Case {
    const char* what;
    int ndime;
    std::vector<RigidNode> nodes;
    std::string data;
  } cases[] = {
      {"tetrahedron", 3, {{1, 0, 0, 0}, {2, 1, 0, 0}, {3, 0, 1, 0}, {4, 0, 0, 1}, {9, 5, 5, 5}},
       "NNODE 4 NTYPE 2 RBNODE 9\n1 1 1 2 3 4\nENDELE\n"},
      {"clockwise square", 2, {{1, 0, 0, 0}, {2, 0, 1, 0}, {3, 1, 1, 0}, {4, 1, 0, 0}, {9, 5, 5, 0}},
       "NNODE 4 NTYPE 2 RBNODE 9\n1 1 1 2 3 4\nENDELE\n"},
      {"axisymmetric on the axis", 2, {{1, -1, 0, 0}, {2, 0, 0, 0}, {3, 0, 1, 0}, {4, -1, 1, 0}, {9, 5, 5, 0}},
       "NNODE 4 NTYPE 3 RBNODE 9\n1 1 1 2 3 4\nENDELE\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    RigidRun r(k.ndime, k.nodes);
    ASSERT_EQ(r.read(k.data, 1), "");
    EXPECT_FALSE(lump(r).ok);
    // Through the dispatcher the run stops.
    Elem10Args a;
    EXPECT_EQ(test::stop_message([&] { ELEM10(r.t, "LUMASS", "", a); }), "LUMA10: error in rigid body definition");
  }
}

TEST(RigidMass, NodeDefinedBodyAndListing) {
  RigidRun r(3, cube_nodes());
  ASSERT_EQ(r.read("NNODE 1 RBNODE 19 TMASS 10\n11 12 13 14\nENDELE\n"), "");
  r.t.outp.IWRIT = 1;
  double total = 1.0;
  Elem10Args a;
  a.totmas = &total;
  ELEM10(r.t, "LUMASS", "", a);
  EXPECT_DOUBLE_EQ(total, 11.0);
  for (int n = 1; n <= 4; ++n) EXPECT_DOUBLE_EQ(mass_of(r, n), 2.5);
  EXPECT_EQ(mass_of(r, 5), 0.0);
  EXPECT_EQ(mass_of(r, 9), 0.0);  // never the master

  RigidRun h(3, cube_nodes());
  ASSERT_EQ(h.read("NNODE 8 RBNODE 19\n1 1 11 12 13 14 15 16 17 18\nENDELE\n", 1), "");
  h.t.outp.IWRIT = 1;
  ELEM10(h.t, "LUMASS", "", a);
  EXPECT_NE(h.listing.str().find("\n\n  total mass for rigid body :  0.2000000E+01\n"), std::string::npos)
      << h.listing.str();
  // Without IWRIT nothing is written.
  RigidRun s(3, cube_nodes());
  ASSERT_EQ(s.read("NNODE 8 RBNODE 19\n1 1 11 12 13 14 15 16 17 18\nENDELE\n", 1), "");
  ELEM10(s.t, "LUMASS", "", a);
  EXPECT_EQ(s.listing.str().find("total mass"), std::string::npos);
}

// Puts mass M on components 1..3 of node N.
void point_mass(RigidRun& r, int n, double m) {
  for (int i = 1; i <= 3; ++i) r.t.npo.MASNOD(i, n) = m;
}

TEST(RigidInertia, DumbbellCentreAndPrincipalMoments) {
  RigidRun r(3, {{1, 0, 0, 0}, {2, 2, 0, 0}, {7, 5, 5, 5}}, 6, 9);
  ASSERT_EQ(r.read("NNODE 1 RBNODE 7\n1 2\nENDELE\n"), "");
  point_mass(r, 1, 1.0);
  point_mass(r, 2, 1.0);
  r.t.npo.ROTFLG(3) = true;
  std::ostringstream os;
  RigidMassReport rep = RIGBDY(r.set(), 3, 6, 9, r.t.npo, 1, os);
  ASSERT_TRUE(rep.placed);
  EXPECT_DOUBLE_EQ(rep.mass, 2.0);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_DOUBLE_EQ(r.t.npo.COORCU(i, 3), i == 1 ? 1.0 : 0.0);
    EXPECT_DOUBLE_EQ(r.t.npo.COORIN(i, 3), i == 1 ? 1.0 : 0.0);
  }
  const double tensor[9] = {0, 0, 0, 0, 2, 0, 0, 0, 2};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(rep.tensor[i], tensor[i], 1e-15);
  // The closed-form eigenvalues are good to about 1e-7 (their constants are single precision).
  EXPECT_NEAR(rep.principal[0], 2.0, 1e-6);
  EXPECT_NEAR(rep.principal[1], 2.0, 1e-6);
  EXPECT_NEAR(rep.principal[2], 0.0, 1e-6);
  const std::string out = os.str();
  EXPECT_NE(out.find("    Rigid_B_Node     X         Y         Z      Mass\n"
                     "               7     1.000     0.000     0.000     2.000\n"
                     "Rigid_b_node inertial tensors\n"
                     "         7    0.20000E+01    0.20000E+01 "),
            std::string::npos)
      << out;

  // Once the master has moved away from its reference place only the current one follows.
  r.t.npo.COORCU(2, 3) = 3.0;
  r.t.npo.COORCU(2, 1) = 3.0;
  r.t.npo.COORCU(2, 2) = 3.0;
  rep = RIGBDY(r.set(), 3, 6, 9, r.t.npo, 0, os);
  EXPECT_DOUBLE_EQ(r.t.npo.COORCU(2, 3), 3.0);
  EXPECT_DOUBLE_EQ(r.t.npo.COORIN(2, 3), 0.0);

  // Without rotations only the centre is computed.
  RigidRun p(3, {{1, 0, 0, 0}, {2, 2, 0, 0}, {7, 5, 5, 5}});
  ASSERT_EQ(p.read("NNODE 1 RBNODE 7\n1 2\nENDELE\n"), "");
  point_mass(p, 1, 1.0);
  point_mass(p, 2, 3.0);
  rep = RIGBDY(p.set(), 3, 3, 0, p.t.npo, 0, os);
  EXPECT_FALSE(rep.inertia);
  EXPECT_DOUBLE_EQ(p.t.npo.COORCU(1, 3), 1.5);
}

TEST(RigidInertia, BodiesWithoutMass) {
  // The master carries a concentrated mass: nothing is done and nothing written.
  RigidRun r(3, {{1, 0, 0, 0}, {2, 2, 0, 0}, {7, 5, 5, 5}}, 6, 9);
  ASSERT_EQ(r.read("NNODE 1 RBNODE 7\n1 2\nENDELE\n"), "");
  point_mass(r, 3, 1.0);
  r.t.outp.IWRIT = 1;
  r.listing.str("");
  Elem10Args a;
  ELEM10(r.t, "RIGBDY", "", a);
  EXPECT_EQ(r.listing.str(), "");
  EXPECT_DOUBLE_EQ(r.t.npo.COORCU(1, 3), 5.0);
  // No mass at all stops the run after naming the master.
  point_mass(r, 3, 0.0);
  EXPECT_EQ(test::stop_message([&] { ELEM10(r.t, "RIGBDY", "", a); }), "RIGBDY: a rigid body without mass defined");
  EXPECT_NE(r.listing.str().find("Rigid body without mass, Master node:         7"), std::string::npos)
      << r.listing.str();
}

TEST(RigidInertia, PrincipalAxesOfATurnedBody) {
  // Masses 1 at +-(c, s, 0) and at +-2(-s, c, 0): moments 10 about z, 8 about (c, s, 0) and 2
  // about (-s, c, 0).
  const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
  RigidRun r(3, {{1, c, s, 0}, {2, -c, -s, 0}, {3, -2 * s, 2 * c, 0}, {4, 2 * s, -2 * c, 0}, {9, 0, 0, 0}}, 6, 9);
  ASSERT_EQ(r.read("NNODE 1 RBNODE 9\n1 2 3 4\nENDELE\n"), "");
  for (int n = 1; n <= 4; ++n) point_mass(r, n, 1.0);
  r.t.npo.ROTFLG(5) = true;
  std::ostringstream os;
  const RigidMassReport rep = RIGBDY(r.set(), 3, 6, 9, r.t.npo, 0, os);
  EXPECT_NEAR(rep.principal[0], 10.0, 1e-6);
  EXPECT_NEAR(rep.principal[1], 8.0, 1e-6);
  EXPECT_NEAR(rep.principal[2], 2.0, 1e-6);
  const double* v = r.t.npo.NODSYS.col(5);
  EXPECT_NEAR(std::fabs(v[2]), 1.0, 1e-9);                  // axis 1 along z
  EXPECT_NEAR(std::fabs(v[3] * c + v[4] * s), 1.0, 1e-9);   // axis 2 along (c, s, 0)
  EXPECT_NEAR(std::fabs(-v[6] * s + v[7] * c), 1.0, 1e-9);  // axis 3 along (-s, c, 0)
  // A right-handed system: axis 3 = axis 1 x axis 2.
  EXPECT_NEAR(v[6], v[1] * v[5] - v[2] * v[4], 1e-12);
  EXPECT_NEAR(v[7], v[2] * v[3] - v[0] * v[5], 1e-12);
  EXPECT_NEAR(v[8], v[0] * v[4] - v[1] * v[3], 1e-12);
}

TEST(RigidInertia, UnitCubeOfSlaves) {
  // Eight slaves of mass 1 on the unit cube: centre (0.5, 0.5, 0.5), inertia 4 about every
  // axis, so the master keeps its axes (here turned 30 degrees about z).
  RigidRun r(3, cube_nodes(), 6, 9);
  ASSERT_EQ(r.read("NNODE 1 RBNODE 19\n11 12 13 14 15 16 17 18\nENDELE\n"), "");
  for (int n = 1; n <= 8; ++n) point_mass(r, n, 1.0);
  r.t.npo.ROTFLG(9) = true;
  const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
  const double axes[9] = {c, s, 0, -s, c, 0, 0, 0, 1};
  std::copy(axes, axes + 9, r.t.npo.NODSYS.col(9));
  std::ostringstream os;
  const RigidMassReport rep = RIGBDY(r.set(), 3, 6, 9, r.t.npo, 0, os);
  EXPECT_DOUBLE_EQ(rep.mass, 8.0);
  for (int i = 1; i <= 3; ++i) EXPECT_DOUBLE_EQ(r.t.npo.COORCU(i, 9), 0.5);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(rep.tensor[i], i % 4 == 0 ? 4.0 : 0.0, 1e-14);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(r.t.npo.NODSYS.col(9)[i], axes[i]);

  // The same cube as one hexahedron of density 2 plus a concentrated mass 1 on the master at
  // (5, 5, 5): centre (1 + 5) / 3 = 2 in each direction; about it the corners (mass 1/4, at
  // offsets -1 or -2 per axis) give 10 on the diagonal and -4.5 off it: moments 14.5, 14.5, 1.
  RigidRun h(3, cube_nodes(), 6, 9);
  ASSERT_EQ(h.read("NNODE 8 RBNODE 19\n1 1 11 12 13 14 15 16 17 18\nENDELE\n", 1), "");
  ASSERT_TRUE(lump(h).ok);
  point_mass(h, 9, 1.0);
  h.t.npo.ROTFLG(9) = true;
  std::ostringstream ho;
  const RigidMassReport hr = RIGB10(h.set(), 3, 6, 9, h.t.npo, ho);
  EXPECT_DOUBLE_EQ(hr.mass, 3.0);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_DOUBLE_EQ(h.t.npo.COORCU(i, 9), 2.0);
    EXPECT_DOUBLE_EQ(h.t.npo.COORIN(i, 9), 2.0);
  }
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(hr.tensor[i + 3 * j], i == j ? 10.0 : -4.5, 1e-13);
  EXPECT_NEAR(hr.principal[0], 14.5, 1e-6);
  EXPECT_NEAR(hr.principal[1], 14.5, 1e-6);
  EXPECT_NEAR(hr.principal[2], 1.0, 1e-6);
  EXPECT_NE(ho.str().find("    Node     X         Y         Z      Mass\n"
                          "       9     2.000     2.000     2.000     3.000\n"
                          "    node inertial tensors\n"
                          "      9    0.14500E+02    0.14500E+02    0.10000E+01\n"),
            std::string::npos)
      << ho.str();
}

// Runs the equation numbering of a rigid-body model whose element calls go to the RIGID
// family; SLAVE_AXES names a node that another family gives rotational dofs.
int slave_axes_node = 0;
void rigid_elemnt(Tarsk& t, std::string_view task, double&, double&, int&) {
  Elem10Args a;
  a.totmas = &t.cms.TOTMAS;
  ELEM10(t, task, "", a);
  if ((task == "NEW   ") && slave_axes_node > 0) t.npo.ROTFLG(slave_axes_node) = true;
}

void number(RigidRun& r, int slave_axes = 0) {
  slave_axes_node = slave_axes;
  r.t.calls.elemnt = rigid_elemnt;
  r.t.ctrl.MSCALE = 1.0;
  r.t.npo.VELNOD.allocate(r.t.ctrl.NDOFN, r.t.ctrl.NPOIN);
  EQNUMS(r.t, "NEW   ");
  LUMASS(r.t);
}

TEST(RigidCoupling, MarksAndSharedNodes) {
  RigidRun r(3, cube_nodes(), 6, 9);
  ASSERT_EQ(r.read("NNODE 1 RBNODE 18\n11 12\nENDELE\n", 0, "A"), "");
  ASSERT_EQ(r.read("NNODE 1 RBNODE 19\n12 13\nENDELE\n", 0, "B"), "");
  r.t.npo.DOFCOD.fill(1);
  int nrb = 0;
  std::ostringstream os;
  for (const ELE10_SET& s : r.t.ele10.sets) ACVD10(s, 3, 6, nrb, r.t.npo.DOFCOD.data(), r.t.npo.ROTFLG, os);
  EXPECT_EQ(nrb, 3);  // node 12 is counted once, for the body read first
  for (int j = 1; j <= 6; ++j) {
    EXPECT_EQ(r.t.npo.DOFCOD(j, 1), -1000008);
    EXPECT_EQ(r.t.npo.DOFCOD(j, 2), -1000008);
    EXPECT_EQ(r.t.npo.DOFCOD(j, 3), -1000009);
    EXPECT_EQ(r.t.npo.DOFCOD(j, 8), 0);
    EXPECT_EQ(r.t.npo.DOFCOD(j, 9), 0);
    EXPECT_EQ(r.t.npo.DOFCOD(j, 4), 1);
  }
  EXPECT_TRUE(r.t.npo.ROTFLG(8));
  EXPECT_EQ(os.str(), "");

  // Without rotational dofs every set warns and only translations are coupled, with the
  // global offsets from the master (placed at the centre of its two slaves).
  RigidRun t(3, cube_nodes());
  ASSERT_EQ(t.read("NNODE 1 RBNODE 18 TMASS 2\n11 12\nENDELE\n", 0, "A"), "");
  ASSERT_EQ(t.read("NNODE 1 RBNODE 19 TMASS 2\n13 14\nENDELE\n", 0, "B"), "");
  number(t);
  const std::string warning = " WARNING, set NEULR=1 if Rigid Bodies may ROTATE \n";
  const std::size_t w = t.listing.str().find(warning);
  ASSERT_NE(w, std::string::npos);
  EXPECT_NE(t.listing.str().find(warning, w + 1), std::string::npos);
  EXPECT_EQ(t.t.kinc.NRIGSL, 4);
  EXPECT_EQ(t.t.kinc.NSLAV, 12);
  const double offset[4] = {-0.5, 0.5, 0.5, -0.5};  // x offsets of slaves 11, 12, 13, 14
  for (int j = 1; j <= 4; ++j) {
    EXPECT_EQ(t.t.kinc.NODTAB(1, j), j);
    EXPECT_EQ(t.t.kinc.OFFTAB(1, j), offset[j - 1]);
    EXPECT_EQ(t.t.kinc.OFFTAB(2, j), 0.0);
  }
  for (int i = 1; i <= 3; ++i) {
    const int d = -t.t.npo.DOFCOD(i, 1);
    ASSERT_EQ(t.t.kinc.SLPTR(d + 1) - t.t.kinc.SLPTR(d), 1);
    EXPECT_EQ(t.t.kinc.MSFACT(t.t.kinc.SLPTR(d)), 1.0);
    EXPECT_EQ(t.t.kinc.MSCODE(t.t.kinc.SLPTR(d)), t.t.npo.DOFCOD(i, 8));
  }
}

TEST(RigidCoupling, RotationFactors) {
  // Identity axes, a slave at offset (0, 0, 1) with axes of its own: its x translation gets
  // the rotation factors (0, 1, 0), y (-1, 0, 0), z (0, 0, 0); its rotation i follows the
  // master's rotation i one for one.
  RigidRun h(3, {{1, 0, 0, 1}, {9, 0, 0, 0}}, 6, 9);
  ASSERT_EQ(h.read("NNODE 1 RBNODE 9\n1\nENDELE\n"), "");
  h.t.npo.DOFCOD.fill(1);
  int nrb = 0;
  std::ostringstream os;
  ACVD10(h.set(), 3, 6, nrb, h.t.npo.DOFCOD.data(), h.t.npo.ROTFLG, os);
  ASSERT_EQ(nrb, 1);
  EXPECT_TRUE(h.t.npo.ROTFLG(2));
  h.t.npo.ROTFLG(1) = true;
  KINC_DB& k = h.t.kinc;
  k.NRIGSL = k.NDEPD = 1;
  k.NODTAB.allocate(3, 1);
  k.OFFTAB.allocate(3, 1);
  k.NODTAB(1, 1) = 1;
  k.NODTAB(2, 1) = 2;
  // Entries 1..3: translations, four terms each; 4..6: rotations, three terms each.
  k.SLPTR.allocate(7);
  const int start[7] = {1, 5, 9, 13, 16, 19, 22};
  for (int d = 1; d <= 7; ++d) k.SLPTR(d) = start[d - 1];
  k.MSFACT.allocate(21);
  for (int j = 1; j <= 6; ++j) h.t.npo.DOFCOD(j, 1) = -j;
  RIGBDC(0, 1, 3, 6, 9, h.t.npo, k);
  const double expect[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(k.MSFACT(4 * i + 1), 0.0);  // the own translation's factor is not touched here
    for (int j = 0; j < 3; ++j) EXPECT_EQ(k.MSFACT(4 * i + 2 + j), expect[i][j]) << i << " " << j;
    for (int j = 0; j < 3; ++j) EXPECT_EQ(k.MSFACT(13 + 3 * i + j), i == j ? 1.0 : 0.0) << i << " " << j;
  }
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(k.OFFTAB(i, 1), i == 3 ? 1.0 : 0.0);
}

TEST(RigidCoupling, PlaneRotationFactors) {
  // 2-D, master angle 0, slave at offset (2, 0): factor 0 on translation 1, 2 on translation 2.
  RigidRun r(2, {{1, 2, 0, 0}, {2, 4, 0, 0}, {9, 0, 0, 0}}, 3, 1);
  ASSERT_EQ(r.read("NNODE 1 RBNODE 9\n1 2\nENDELE\n"), "");
  r.t.npo.MASNOD.allocate(3, 3);
  r.t.npo.DOFCOD.fill(1);
  int nrb = 0;
  std::ostringstream os;
  ACVD10(r.set(), 2, 3, nrb, r.t.npo.DOFCOD.data(), r.t.npo.ROTFLG, os);
  ASSERT_EQ(nrb, 2);
  KINC_DB& k = r.t.kinc;
  k.NDEPD = 2;
  k.NODTAB.allocate(3, 2);
  k.OFFTAB.allocate(3, 2);
  k.NODTAB(1, 1) = 1;
  k.NODTAB(2, 1) = 3;
  k.NODTAB(1, 2) = 2;
  k.NODTAB(2, 2) = 3;
  k.SLPTR.allocate(5);
  k.MSFACT.allocate(9);
  for (int i = 1; i <= 5; ++i) k.SLPTR(i) = 2 * (i - 1) + 1;
  r.t.npo.DOFCOD(1, 1) = -1;
  r.t.npo.DOFCOD(2, 1) = -2;
  r.t.npo.DOFCOD(1, 2) = -3;
  r.t.npo.DOFCOD(2, 2) = -4;
  RIGBDC(0, 2, 2, 3, 1, r.t.npo, k);
  EXPECT_EQ(k.MSFACT(2), 0.0);
  EXPECT_EQ(k.MSFACT(4), 2.0);
  EXPECT_EQ(k.MSFACT(8), 4.0);
  // Turned by 90 degrees the offset is stored in the master's axes and the factors follow.
  r.t.npo.NODSYS(1, 3) = kPi / 2;
  RIGBDC(0, 2, 2, 3, 1, r.t.npo, k);
  EXPECT_NEAR(k.OFFTAB(1, 1), 0.0, 1e-15);
  EXPECT_NEAR(k.OFFTAB(2, 1), -2.0, 1e-15);
  EXPECT_NEAR(k.MSFACT(2), 0.0, 1e-15);
  EXPECT_NEAR(k.MSFACT(4), 2.0, 1e-15);
}

TEST(RigidCoupling, SlaveVelocitiesFollowTheMaster) {
  // Six slaves of mass 1 at +-1 on the axes around the master (an isotropic body: the master
  // keeps its axes, turned 90 degrees about z by the Euler angles (pi/2, 0, 0)), a massless
  // slave at (1, 2, 3) and a massless slave at (0, 1, 1) whose rotations another family uses.
  // Master velocity (1, 0, 0), angular velocity (0.1, 0.2, 0.3) in its axes, that is
  // w = (-0.2, 0.1, 0.3) in global ones; every slave moves with v = v_m + w x r.
  RigidRun r(3, {{1, 1, 0, 0}, {2, -1, 0, 0}, {3, 0, 1, 0}, {4, 0, -1, 0}, {5, 0, 0, 1}, {6, 0, 0, -1},
                 {7, 1, 2, 3}, {8, 0, 1, 1}, {9, 0, 0, 0}},
             6, 9);
  ASSERT_EQ(r.read("NNODE 1 RBNODE 9\n1 2 3 4 5 6 7 8\nENDELE\n"), "");
  CMS_DB& cm = r.t.cms;
  cm.NCMS = 6;
  cm.labels = {1, 2, 3, 4, 5, 6};
  cm.masses.allocate(6, 6);
  for (int n = 1; n <= 6; ++n)
    for (int i = 1; i <= 3; ++i) cm.masses(i, n) = 1.0;
  r.t.npo.NODSYS(1, 9) = kPi / 2;
  r.t.npo.NODSYS(5, 9) = 0.0;
  r.t.npo.NODSYS(9, 9) = 0.0;
  for (int i = 1; i <= 9; ++i) r.t.npo.NODSYS(i, 8) = 0.0;  // Euler angles 0: global axes
  number(r, 8);
  ASSERT_EQ(r.t.kinc.NRIGSL, 8);
  ASSERT_EQ(r.t.kinc.NSLAV, 27);
  ASSERT_EQ(r.t.ctrl.NEQ, 6);
  EXPECT_NEAR(r.t.npo.NODSYS(2, 9), 1.0, 1e-15);  // local axis 1 is global y
  const double vm[6] = {1.0, 0.0, 0.0, 0.1, 0.2, 0.3};
  std::vector<double> v(6);
  for (int j = 1; j <= 6; ++j) v[static_cast<std::size_t>(r.t.npo.DOFCOD(j, 9) - 1)] = vm[j - 1];
  VELNPO(r.t, v.data(), r.t.npo.VELNOD);
  const struct {
    int node;
    double v[3];
  } expect[] = {{1, {1.0, 0.3, -0.1}}, {7, {0.7, 0.9, -0.5}}, {8, {0.8, 0.2, -0.2}}};
  for (const auto& e : expect)
    for (int i = 1; i <= 3; ++i)
      EXPECT_NEAR(r.t.npo.VELNOD(i, e.node), e.v[i - 1], 1e-14) << "node " << e.node << " dof " << i;
  // The slave with its own (global) axes turns with w in them; the others have no rotations.
  const double w[3] = {-0.2, 0.1, 0.3};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(r.t.npo.VELNOD(3 + i, 8), w[i - 1], 1e-14);
    EXPECT_EQ(r.t.npo.VELNOD(3 + i, 7), 0.0);
  }
  // The master's masses: 6 in translation, the moment 4 about each of its axes.
  for (int j = 1; j <= 6; ++j) EXPECT_NEAR(r.t.npo.EQMAS(r.t.npo.DOFCOD(j, 9)), j <= 3 ? 6.0 : 4.0, 1e-12) << j;

  // A step moves every slave rigidly: after the master has turned by 0.5 about its axis 3
  // (global z) the slave at (1, 2, 3) sits at (cos 0.5 - 2 sin 0.5, sin 0.5 + 2 cos 0.5, 3).
  std::vector<double> du(6, 0.0);
  du[static_cast<std::size_t>(r.t.npo.DOFCOD(6, 9) - 1)] = 0.5;
  CORACT(r.t, 1.0, current_prescribed(r.t.kinc), du.data(), r.t.npo.COORCU, r.t.npo.NODSYS);
  EXPECT_NEAR(r.t.npo.COORCU(1, 7), std::cos(0.5) - 2 * std::sin(0.5), 1e-14);
  EXPECT_NEAR(r.t.npo.COORCU(2, 7), std::sin(0.5) + 2 * std::cos(0.5), 1e-14);
  EXPECT_NEAR(r.t.npo.COORCU(3, 7), 3.0, 1e-14);
}

}  // namespace
}  // namespace tarsk::rigid_mechanics_test
