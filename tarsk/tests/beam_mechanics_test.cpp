// Beam kinematics, resultants, plasticity, masses and time increment against mechanics.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "beam_fixture.hpp"
#include "numerics/finite_rotations.hpp"
#include "numerics/shape_functions.hpp"

namespace tarsk::beam_mechanics_test {
namespace {

using test::BeamRun;

constexpr double kPi = 3.141592653589793;

ELE08_SET line_set(int nnode, int ngaus, int code = 0) {
  ELE08_SET s;
  s.NNODE = nnode;
  s.NGAUS = ngaus;
  s.AXESCO = code;
  SHAPE9(s.WEIGP.data(), s.POSGP.data(), s.SHAPE.data(), s.DERIV.data(), nnode, ngaus);
  return s;
}

void identity(double* r) {
  for (int i = 0; i < 9; ++i) r[i] = i % 4 == 0 ? 1.0 : 0.0;
}

void rot(double ax, double ay, double az, double* r) {
  const double t[3] = {ax, ay, az};
  EXPOT8(t, r);
}

void mul(const double* a, const double* b, double* c) {
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      c[i + 3 * j] = 0.0;
      for (int m = 0; m < 3; ++m) c[i + 3 * j] += a[i + 3 * m] * b[m + 3 * j];
    }
}

TEST(BeamStrains, StraightBeamStartValuesAndCurvature) {
  // Straight two-node beam along x, length 2: JACOB 1, strains (1, 0, ...).
  ELE08_SET s = line_set(2, 1);
  ELE08_ELM e;
  const double x[6] = {0, 0, 0, 2, 0, 0};
  double rn[18];
  identity(rn);
  identity(rn + 9);
  SETGA8(s, x, rn, e);
  EXPECT_DOUBLE_EQ(e.JACOB[0], 1.0);
  EXPECT_EQ(e.STRCH[0], 1.0);
  const double expect[6] = {1, 0, 0, 0, 0, 0};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(e.STRAN[static_cast<std::size_t>(k)], expect[k], 1e-15);

  // A relative turn a of the end triads about one axis is a curvature a / L about it, for
  // small and large angles and for either rule (also across 2 acos(0.99) = 0.283, where a
  // map switching from 2 tan(a / 2) to a would jump).
  for (int ngaus : {1, 2}) {
    ELE08_SET s2 = line_set(2, ngaus);
    for (double a : {1e-6, 0.1, 0.28, 0.29, 1.0}) {
      for (int axis = 0; axis < 3; ++axis) {
        double t[3] = {0, 0, 0};
        t[axis] = a;
        identity(rn);
        EXPOT8(t, rn + 9);
        ELE08_ELM c;
        SETGA8(s2, x, rn, c);
        const double theta = a;
        for (int g = 0; g < ngaus; ++g) {
          const double* k = c.STRAN.data() + 6 * g;
          for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(k[3 + i], i == axis ? theta / 2.0 : 0.0, 1e-12) << "angle " << a << " axis " << axis;
        }
      }
    }
  }
}

TEST(BeamStrains, RigidMotionLeavesStrainsUnchanged) {
  // A curved three-node element with different nodal triads, then the same element turned
  // and shifted as a rigid body: all six strains agree at every point.
  ELE08_SET s = line_set(3, 3);
  const double x[9] = {0, 0, 0, 1.0, 0.2, 0.1, 2.0, 0.1, -0.1};
  double rn[27];
  rot(0.1, 0.0, 0.05, rn);
  rot(0.0, 0.2, 0.1, rn + 9);
  rot(0.3, -0.1, 0.2, rn + 18);
  double tang[9], e0[18], rg[27];
  const double jac[3] = {1.0, 1.0, 1.0};
  STRAN8(3, 3, x, tang, rn, e0, s.SHAPE.data(), s.DERIV.data(), jac, rg);
  double q[9];
  rot(0.7, -1.1, 2.3, q);
  double x2[9], rn2[27];
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < 3; ++i) {
      x2[3 * k + i] = 5.0 + q[i] * x[3 * k] + q[i + 3] * x[3 * k + 1] + q[i + 6] * x[3 * k + 2];
    }
    mul(q, rn + 9 * k, rn2 + 9 * k);
  }
  double e1[18];
  STRAN8(3, 3, x2, tang, rn2, e1, s.SHAPE.data(), s.DERIV.data(), jac, rg);
  for (int i = 0; i < 18; ++i) EXPECT_NEAR(e1[i], e0[i], 1e-13) << i;
  // The curvatures vary continuously through the small-angle switch.
  double a[27], b[27], ea[18], eb[18];
  identity(a);
  identity(a + 9);
  rot(0.0, 0.0, 2.0000001e-5, a + 18);
  identity(b);
  identity(b + 9);
  rot(0.0, 0.0, 1.9999999e-5, b + 18);
  STRAN8(3, 3, x, tang, a, ea, s.SHAPE.data(), s.DERIV.data(), jac, rg);
  STRAN8(3, 3, x, tang, b, eb, s.SHAPE.data(), s.DERIV.data(), jac, rg);
  for (int i = 0; i < 18; ++i) EXPECT_NEAR(ea[i], eb[i], 1e-10) << i;
}

TEST(BeamStrains, StartValuesOfASet) {
  // Two elements: straight with zero angles (no line), and one with a twisted end triad (a
  // line with its torsion); a third with coincident nodes stops the set with the message.
  BeamRun r({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {4, 0, 0}}, "");
  r.t.npo.EULANG(1, 3) = 0.0;
  ELE08_SET s = line_set(2, 1);
  ELE08_ELM a, b, c;
  a.NUMEL = 1;
  a.LNODS = {1, 2, 0};
  b.NUMEL = 2;
  b.LNODS = {2, 3, 0};
  c.NUMEL = 3;
  c.LNODS = {3, 4, 0};
  s.elems = {a, b, c};
  // Node 3 turned about x (the beam axis) by Euler angles (0, 0.2, 0).
  r.t.npo.EULANG(2, 3) = 0.2;
  std::ostringstream out;
  int ierr = 0;
  GAUSS8(s, r.t.npo.COORIN.data(), r.t.npo.EULANG.data(), ierr, out);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(s.elems[0].STRAN[0], 1.0);
  EXPECT_NEAR(s.elems[1].STRAN[3], 0.2 / 2.0, 1e-14);
  EXPECT_EQ(out.str(),
            "  Elemt.    2 gauss point  1\n  0.0000E+00  0.0000E+00  0.0000E+00  0.1000E+00  0.0000E+00  0.0000E+00\n"
            " Negative or null jacobian at beam element (8)     3\n at gauss point  1\n Jacobian =   0.0000E+00\n");
  // A second pass leaves elements with start values alone.
  s.elems[0].STRAN[0] = 7.0;
  ierr = 0;
  std::ostringstream again;
  GAUSS8(s, r.t.npo.COORIN.data(), r.t.npo.EULANG.data(), ierr, again);
  EXPECT_EQ(s.elems[0].STRAN[0], 7.0);
}

// Forces of one element with section constants sc at coordinates x and nodal systems ns at rest.
void element_forces(const ELE08_SET& s, const double* sc, ELE08_ELM& e, const double* x, const double* ns, double* f) {
  const double w[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::ostringstream out;
  int ierr = 0;
  INTRF8(s, sc, e, f, x, w, ns, ierr, out);
  ASSERT_EQ(ierr, 0) << out.str();
}

TEST(BeamForces, RestRigidMotionAndAxialStretch) {
  BeamRun r({}, "");
  const double* sc = r.sc(1);
  for (int nnode : {2, 3}) {
    SCOPED_TRACE(nnode);
    ELE08_SET s = line_set(nnode, nnode == 2 ? 1 : 2);
    const double x[9] = {0, 0, 0, 1, 0.1, 0, 2, 0, 0};
    const double x2[9] = {0, 0, 0, 2, 0, 0, 0, 0, 0};
    const double* x0 = nnode == 2 ? x2 : x;
    double ns[27];
    for (int k = 0; k < 3; ++k) identity(ns + 9 * k);
    ELE08_ELM e;
    double rn[27];
    for (int k = 0; k < 27; ++k) rn[k] = ns[k];
    SETGA8(s, x0, rn, e);
    double f[18];
    element_forces(s, sc, e, x0, ns, f);
    for (int k = 0; k < 6 * nnode; ++k) EXPECT_NEAR(f[k], 0.0, 1e-15);
    // Turned by 1.3 rad about (1, 2, 2)/3 and shifted: still no force.
    double q[9], xr[9], nr[27];
    rot(1.3 / 3.0, 2.6 / 3.0, 2.6 / 3.0, q);
    for (int k = 0; k < nnode; ++k) {
      for (int i = 0; i < 3; ++i)
        xr[3 * k + i] = 1.0 + q[i] * x0[3 * k] + q[i + 3] * x0[3 * k + 1] + q[i + 6] * x0[3 * k + 2];
      mul(q, ns + 9 * k, nr + 9 * k);
    }
    element_forces(s, sc, e, xr, nr, f);
    for (int k = 0; k < 6 * nnode; ++k) EXPECT_NEAR(f[k], 0.0, 1e-12) << k;
  }
  // A straight bar stretched by d in one step: N = EA d (the section's stiffness; the stretch
  // is kept), the end forces +-N along the axis and no moments.
  ELE08_SET s = line_set(2, 1);
  const double x0[6] = {0, 0, 0, 2, 0, 0};
  double ns[18];
  identity(ns);
  identity(ns + 9);
  ELE08_ELM e;
  double rn[18];
  for (int k = 0; k < 18; ++k) rn[k] = ns[k];
  SETGA8(s, x0, rn, e);
  const double d = 0.01;
  const double x1[6] = {0, 0, 0, 2.0 * (1.0 + d), 0, 0};
  double f[12];
  element_forces(s, sc, e, x1, ns, f);
  const double n = 20.0 * d;
  EXPECT_NEAR(e.STRES[0], n, 1e-13);
  EXPECT_NEAR(e.STRCH[0], 1.0 + d, 1e-15);
  EXPECT_NEAR(f[0], -n, 1e-13);
  EXPECT_NEAR(f[6], n, 1e-13);
  for (int k : {1, 2, 3, 4, 5, 7, 8, 9, 10, 11}) EXPECT_NEAR(f[k], 0.0, 1e-15) << k;
}

TEST(BeamForces, GyroscopicMomentsOfASpinningElement) {
  // Element at rest in its start state spinning with angular velocity w at both nodes: the
  // moments are the halves of w x (J w), J = diag(rho (I2 + I3), rho I2, rho I3) per length.
  BeamRun r({}, "");
  const double* sc = r.sc(1);
  ELE08_SET s = line_set(2, 1);
  const double x[6] = {0, 0, 0, 2, 0, 0};
  double ns[18];
  identity(ns);
  identity(ns + 9);
  ELE08_ELM e;
  double rn[18];
  for (int k = 0; k < 18; ++k) rn[k] = ns[k];
  SETGA8(s, x, rn, e);
  const double w[6] = {0.5, -2.0, 3.0, 0.5, -2.0, 3.0};
  double f[12];
  std::ostringstream out;
  int ierr = 0;
  INTRF8(s, sc, e, f, x, w, ns, ierr, out);
  const double ri2 = 2.0 * 0.1 * 0.008 / 12.0, ri3 = 2.0 * 0.001 * 0.2 / 12.0;
  const double j[3] = {ri2 + ri3, ri2, ri3};
  const double jw[3] = {j[0] * w[0], j[1] * w[1], j[2] * w[2]};
  const double g[3] = {w[1] * jw[2] - w[2] * jw[1], w[2] * jw[0] - w[0] * jw[2], w[0] * jw[1] - w[1] * jw[0]};
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(f[6 * k + 3 + i], g[i] * 2.0 / 2.0, 1e-14);
}

// Ten two-node elements of section 1 along x, length 1, clamped at x = 0, driven by a
// central-difference loop of its own with mass-proportional damping.
struct Cantilever {
  static constexpr int kElements = 10, kNodes = kElements + 1, kEquations = 6 * kElements;
  BeamRun r;
  ELE08_SET& set;
  NPO_DB& p;
  std::ostringstream out;
  double mass = 0.0, dt = 1e30;  // total mass; critical time increment
  std::vector<double> v, m;      // equation velocities and masses
  Cantilever() : r(nodes(), elements()), set(read(r)), p(r.t.npo), v(kEquations, 0.0), m(kEquations) {
    SHAPE9(set.WEIGP.data(), set.POSGP.data(), set.SHAPE.data(), set.DERIV.data(), 2, 1);
    int ierr = 0;
    GAUSS8(set, p.COORIN.data(), p.EULANG.data(), ierr, out);
    EXPECT_EQ(ierr, 0);
    for (int n = 1; n <= kNodes; ++n) identity(p.NODSYS.col(n));
    for (int n = 2; n <= kNodes; ++n)
      for (int j = 1; j <= 6; ++j) p.DOFCOD(j, n) = 6 * (n - 2) + j;
    LUMAS8(3, set, r.t.mat, p.MASNOD.data(), 6, 0, mass, out);
    DELTC8(set, r.t.mat, dt, p.COORCU.data(), 1.0);
    for (int n = 2; n <= kNodes; ++n)
      for (int j = 1; j <= 6; ++j) m[eq(n, j)] = p.MASNOD(j, n);
  }
  static std::vector<std::array<double, 3>> nodes() {
    std::vector<std::array<double, 3>> xyz;
    for (int i = 0; i <= kElements; ++i) xyz.push_back({static_cast<double>(i) / kElements, 0.0, 0.0});
    return xyz;
  }
  static std::string elements() {
    std::string lines = "NREQS 0 NNODE 2\n";
    for (int i = 1; i <= kElements; ++i)
      lines += std::to_string(i) + " 1 " + std::to_string(10 * i) + " " + std::to_string(10 * (i + 1)) + "\n";
    return lines + "END_ELEMENTS\n";
  }
  static ELE08_SET& read(BeamRun& run) {
    EXPECT_EQ(run.read_set("CANTI"), "");
    return run.t.ele08.sets.at(0);
  }
  std::size_t eq(int node, int dof) const { return static_cast<std::size_t>(p.DOFCOD(dof, node) - 1); }
  // STEPS steps of increment H under the constant load FEXT(node, dof) with damping C; false
  // when an element update fails.
  template <class Load>
  bool run(int steps, double h, double c, Load fext) {
    for (int step = 0; step < steps; ++step) {
      p.RESNOD.fill(0.0);
      int ierr = 0;
      RESVP8(set, r.t.mat, p.DOFCOD.data(), p.COORCU.data(), p.NODSYS.data(), v.data(), p.RESNOD.data(), 6, ierr, out);
      if (ierr != 0) return false;
      for (int n = 2; n <= kNodes; ++n) {
        for (int j = 1; j <= 6; ++j) {
          const std::size_t q = eq(n, j);
          v[q] = ((1.0 - c * h / 2.0) * v[q] + h * (fext(n, j) - p.RESNOD(j, n)) / m[q]) / (1.0 + c * h / 2.0);
        }
        for (int j = 1; j <= 3; ++j) p.COORCU(j, n) += v[eq(n, j)] * h;
        const double th[3] = {v[eq(n, 4)] * h, v[eq(n, 5)] * h, v[eq(n, 6)] * h};
        double inc[9], old[9];
        EXPOT8(th, inc);
        for (int k = 0; k < 9; ++k) old[k] = p.NODSYS(k + 1, n);
        mul(old, inc, p.NODSYS.col(n));
      }
    }
    return true;
  }
};

TEST(BeamForces, CantileverUnderAnEndLoad) {
  // A small transverse load P in y at the tip, relaxed to rest with mass-proportional
  // damping. Beam theory with shear: deflection P L^3 / (3 E I3) + P L / (G A2), rotation
  // P L^2 / (2 E I3).
  Cantilever b;
  const int npoin = Cantilever::kNodes;
  EXPECT_NEAR(b.mass, 2.0 * 0.02 * 1.0, 1e-15);
  EXPECT_NEAR(b.dt, 0.1 * std::sqrt(2.0 / 1000.0), 1e-15);
  const double ei3 = 1000.0 * 0.001 * 0.2 / 12.0, ga2 = 400.0 * 5.0 / 6.0 * 0.02;
  const double load = 3.0 * ei3 * 1e-3;
  const double omega1 = 1.875104 * 1.875104 * std::sqrt(ei3 / (2.0 * 0.02));
  ASSERT_TRUE(b.run(20000, 0.3 * b.dt, 2.0 * omega1,
                    [&](int n, int j) { return n == npoin && j == 2 ? load : 0.0; }));
  const double deflection = load / (3.0 * ei3) + load / ga2;
  const double rotation = load / (2.0 * ei3);
  EXPECT_NEAR(b.p.COORCU(2, npoin), deflection, 0.01 * deflection);
  double tip[3];
  CUATE8(b.p.NODSYS.col(npoin), tip);
  EXPECT_NEAR(tip[2], rotation, 0.01 * rotation);
  EXPECT_NEAR(tip[0], 0.0, 1e-9);
  // The clamped end carries the moment P L in the first element.
  EXPECT_NEAR(b.set.elems[0].STRES[5], load * 0.95, 0.01 * load);
}

TEST(BeamForces, CantileverRolledIntoACircleByAnEndMoment) {
  // The end moment 2 pi E I3 / L about z applied at once and held while the damping brings
  // the beam to rest: it closes a circle, its tip back at the root turned by a full turn, no
  // element stretched and every element bent by the moment. (An update whose stiffness
  // followed the stretch drifted through the oscillations into elements stretched by about
  // 2 % without axial force, the tip 0.08 from the root.)
  Cantilever b;
  const int npoin = Cantilever::kNodes;
  const double ei3 = 1000.0 * 0.001 * 0.2 / 12.0;
  const double moment = 2.0 * kPi * ei3;
  const double omega1 = 1.875104 * 1.875104 * std::sqrt(ei3 / (2.0 * 0.02));
  const double h = 0.3 * b.dt;
  ASSERT_TRUE(b.run(static_cast<int>(30.0 / h), h, 0.5 * omega1,
                    [&](int n, int j) { return n == npoin && j == 6 ? moment : 0.0; }));
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(b.p.COORCU(i, npoin), 0.0, 1e-6) << i;
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(b.p.NODSYS(k + 1, npoin), k % 4 == 0 ? 1.0 : 0.0, 1e-6) << k;
  for (const ELE08_ELM& e : b.set.elems) {
    EXPECT_NEAR(e.STRCH[0], 1.0, 1e-6) << e.NUMEL;
    EXPECT_NEAR(e.STRES[5], moment, 1e-6 * moment) << e.NUMEL;
  }
}

TEST(BeamPlasticity, ReturnMapping) {
  const double d[6] = {20, 6, 6, 0.03, 0.06, 0.016};
  const double y[6] = {0.2, 0.1, 0.1, 0.001, 0.002, 0.0005};
  std::ostringstream out;
  // Elastic: untouched.
  {
    double s[6] = {0.1, 0.02, 0.0, 0.0004, 0.0, 0.0002};
    const double keep[6] = {0.1, 0.02, 0.0, 0.0004, 0.0, 0.0002};
    double ep = 0.0;
    int ierr = 0;
    RARE18(s, d, y, ep, 0.5, 1e-6, 1000.0, 10.0, ierr, 1, out);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(ep, 0.0);
    for (int j = 0; j < 6; ++j) EXPECT_EQ(s[j], keep[j]);
  }
  // Pure axial overload N = 2 Y1: back to Y1 (1 + H EPLAS) with EPLAS growing by the plastic
  // work E / D1 / ((1 + H EPLAS) sigy); a second overload with hardening returns to a
  // larger surface.
  double ep = 0.0;
  for (int pass = 0; pass < 2; ++pass) {
    double s[6] = {2.0 * y[0], 0, 0, 0, 0, 0};
    const double rad = 1.0 + 0.5 * ep;
    int ierr = 0;
    const double ep0 = ep;
    RARE18(s, d, y, ep, 0.5, 1e-6, 1000.0, 10.0, ierr, 1, out);
    ASSERT_EQ(ierr, 0);
    EXPECT_NEAR(s[0] / y[0], rad, 1e-6);
    const double work = s[0] * (2.0 * y[0] - s[0]) / d[0];
    EXPECT_NEAR(ep - ep0, work * 1000.0 / d[0] / (rad * 10.0), 1e-12);
  }
  // Pure bending overload: the moment returns to its limit.
  {
    double s[6] = {0, 0, 0, 0, 0, 3.0 * y[5]};
    double e0 = 0.0;
    int ierr = 0;
    RARE18(s, d, y, e0, 0.0, 1e-6, 1000.0, 10.0, ierr, 1, out);
    EXPECT_NEAR(s[5], y[5], 1e-6 * y[5]);
    EXPECT_GT(e0, 0.0);
  }
  // Both bending moments: with |m2 m3| >= tol both signs of the cross term are tried and the
  // larger interaction wins; the result lies on that surface.
  {
    const double sn[6] = {0, 0, 0, 0, 0.9, -0.9};
    const int one[4] = {1, 1, 1, 1}, two[4] = {2, 1, 1, 1};
    EXPECT_LT(beam_yield(one, 1, sn, 1.0), beam_yield(two, 2, sn, 1.0));
    double s[6] = {0, 0, 0, 0, 0.9 * y[4], -0.9 * y[5]};
    double e0 = 0.0;
    int ierr = 0;
    RARE18(s, d, y, e0, 0.0, 1e-6, 1000.0, 10.0, ierr, 1, out);
    ASSERT_EQ(ierr, 0);
    const double back[6] = {0, 0, 0, 0, s[4] / y[4], s[5] / y[5]};
    EXPECT_NEAR(beam_yield(two, 2, back, 1.0), 0.0, 1e-5);
  }
  // A flow direction the stiffness cannot act on stops with the message and the flag.
  {
    const double d0[6] = {0, 0, 0, 0, 0, 0};
    double s[6] = {2.0 * y[0], 0, 0, 0, 0, 0};
    double e0 = 0.0;
    int ierr = 0;
    std::ostringstream msg;
    RARE18(s, d0, y, e0, 0.0, 1e-6, 1000.0, 10.0, ierr, 12, msg);
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(msg.str(),
              " PROGRAM halted in radial return algorithm for beams model 1\n  Element number    12\n"
              " input DATA is as follows: sigy =  1.000000\n and the normalized stresses are "
              "        0.2000E+01\n                                         0.0000E+00\n"
              "                                         0.0000E+00\n                                         0.0000E+00\n"
              "                                         0.0000E+00\n                                         0.0000E+00\n\n");
  }
}

TEST(BeamPlasticity, BendingReachesTheLimitMoment) {
  // One element bent by opposite end turns (pure bending at its point) with an elastic-ideally
  // plastic section: M3 grows as E I3 kappa, then stays at the limit sigy H B^2 / 3.6.
  BeamRun r({}, "");
  const double* sc = r.sc(2);
  const double ei3 = 1000.0 * 0.001 * 0.2 / 12.0;
  const double mlim = 10.0 * 0.2 * 0.01 / 3.6;
  EXPECT_NEAR(sc[11], mlim, 1e-15);
  ELE08_SET s = line_set(2, 1);
  const double x[6] = {0, 0, 0, 1, 0, 0};
  double ns[18];
  identity(ns);
  identity(ns + 9);
  ELE08_ELM e;
  double rn[18];
  for (int k = 0; k < 18; ++k) rn[k] = ns[k];
  SETGA8(s, x, rn, e);
  std::ostringstream out;
  const double w[6] = {0, 0, 0, 0, 0, 0};
  double f[12];
  for (int step = 1; step <= 100; ++step) {
    const double a = 0.01 * step;
    rot(0, 0, -a / 2.0, ns);
    rot(0, 0, a / 2.0, ns + 9);
    int ierr = 0;
    INTRF8(s, sc, e, f, x, w, ns, ierr, out);
    ASSERT_EQ(ierr, 0) << out.str();
    const double kappa = e.STRAN[5];
    if (ei3 * kappa < 0.9 * mlim) {
      EXPECT_NEAR(e.STRES[5], ei3 * kappa, 1e-6 * mlim) << step;
      EXPECT_EQ(e.EPLAS[0], 0.0);
    }
  }
  EXPECT_NEAR(e.STRES[5], mlim, 2e-3 * mlim);
  EXPECT_GT(e.EPLAS[0], 0.0);
  // End moments of the element: -M3 and +M3.
  EXPECT_NEAR(f[5], -e.STRES[5], 1e-3 * mlim);
  EXPECT_NEAR(f[11], e.STRES[5], 1e-3 * mlim);
}

TEST(BeamMass, MassesInertiasAndTimeIncrement) {
  // A beam of length 2 along x: each node half of rho A L; with JACOB 1 the inertias are
  // enlarged to rho A J^2 / 2 = 0.02 (J1 = 0.04). A short element of length 0.02 keeps the
  // section values rho I2 and rho I3.
  struct Case {
    double len;
    int ngaus;
    double j2, j3;
  } cases[] = {{2.0, 1, 0.02, 0.02}, {2.0, 2, 0.02, 0.02}, {0.02, 1, 2.0 * 0.1 * 0.008 / 12.0, 2.0 * 0.001 * 0.2 / 12.0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.len);
    BeamRun r({{0, 0, 0}, {k.len, 0, 0}},
              "NREQS 0 NNODE 2 NGAUS " + std::to_string(k.ngaus) + "\n1 1 10 20\nEND_ELEMENTS\n");
    ASSERT_EQ(r.read_set("M"), "");
    ELE08_SET& s = r.t.ele08.sets[0];
    SHAPE9(s.WEIGP.data(), s.POSGP.data(), s.SHAPE.data(), s.DERIV.data(), 2, k.ngaus);
    int ierr = 0;
    std::ostringstream out;
    GAUSS8(s, r.t.npo.COORIN.data(), r.t.npo.EULANG.data(), ierr, out);
    double total = 1.0;
    std::ostringstream lst;
    LUMAS8(3, s, r.t.mat, r.t.npo.MASNOD.data(), 6, 1, total, lst);
    const double half = 2.0 * 0.02 * k.len / 2.0;
    EXPECT_NEAR(total, 1.0 + 2.0 * half, 1e-15);
    for (int n = 1; n <= 2; ++n) {
      for (int i = 1; i <= 3; ++i) EXPECT_NEAR(r.t.npo.MASNOD(i, n), half, 1e-15);
      const double w = k.len / 2.0;
      EXPECT_NEAR(r.t.npo.MASNOD(4, n), (k.j2 + k.j3) * w, 1e-15);
      EXPECT_NEAR(r.t.npo.MASNOD(5, n), k.j2 * w, 1e-15);
      EXPECT_NEAR(r.t.npo.MASNOD(6, n), k.j3 * w, 1e-15);
    }
    if (k.len == 2.0 && k.ngaus == 1) {
      EXPECT_EQ(lst.str(), "\n\n  Total mass for Beam element :  0.8000000E-01\n");
    }
  }
  // Code 1 on a short element (section inertias J2 != J3): the identity system gives the
  // rows of code 0; a quarter turn about x swaps the two bending rows.
  for (int turn = 0; turn < 2; ++turn) {
    BeamRun r({{0, 0, 0}, {2, 0, 0}}, "NREQS 0 NNODE 2 AXESCO 1\n1 1 10 20\nEND_ELEMENTS\nBEAM_LOCAL\nIEL 1\n" +
                                          std::string(turn == 0 ? "0 0 0" : "0 90 0") + "\nEND_LOCAL\n");
    ASSERT_EQ(r.read_set("M"), "");
    ELE08_SET& s = r.t.ele08.sets[0];
    SHAPE9(s.WEIGP.data(), s.POSGP.data(), s.SHAPE.data(), s.DERIV.data(), 2, 1);
    s.elems[0].JACOB[0] = 0.01;
    double total = 0.0;
    std::ostringstream lst;
    LUMAS8(3, s, r.t.mat, r.t.npo.MASNOD.data(), 6, 0, total, lst);
    const double j2 = 2.0 * 0.1 * 0.008 / 12.0, j3 = 2.0 * 0.001 * 0.2 / 12.0, w = 0.01;
    EXPECT_NEAR(r.t.npo.MASNOD(4, 1), (j2 + j3) * w, 1e-17);
    EXPECT_NEAR(r.t.npo.MASNOD(5, 1), (turn == 0 ? j2 : j3) * w, 1e-17);
    EXPECT_NEAR(r.t.npo.MASNOD(6, 1), (turn == 0 ? j3 : j2) * w, 1e-17);
  }
  // Time increment: L sqrt(MSCALE rho / E) on the chord, divided by sqrt(2.5) for three
  // nodes (a curved element uses only its chord).
  {
    BeamRun r({{0, 0, 0}, {3, 4, 0}, {1, 3, 5}, {2, 4, 5}}, "NREQS 0 NNODE 2\n1 1 10 20\nEND_ELEMENTS\n");
    ASSERT_EQ(r.read_set("T"), "");
    double dt = 1e30;
    DELTC8(r.t.ele08.sets[0], r.t.mat, dt, r.t.npo.COORCU.data(), 4.0);
    EXPECT_NEAR(dt, 5.0 * std::sqrt(4.0 * 2.0 / 1000.0), 1e-15);
    BeamRun q({{0, 0, 0}, {3, 4, 7}, {6, 8, 0}}, "NREQS 0 NNODE 3\n1 1 10 20 30\nEND_ELEMENTS\n");
    ASSERT_EQ(q.read_set("T"), "");
    dt = 1e30;
    DELTC8(q.t.ele08.sets[0], q.t.mat, dt, q.t.npo.COORCU.data(), 1.0);
    EXPECT_NEAR(dt, 10.0 * std::sqrt(2.0 / 1000.0) / std::sqrt(2.5), 1e-15);
    double big = 1e-9;
    DELTC8(q.t.ele08.sets[0], q.t.mat, big, q.t.npo.COORCU.data(), 1.0);
    EXPECT_EQ(big, 1e-9);
    // An element whose ends coincide gives no increment: its position is returned and the
    // dispatcher stops the run naming it.
    BeamRun z({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}, "NREQS 0 NNODE 2\n1 1 10 20\n2 1 20 30\nEND_ELEMENTS\n");
    ASSERT_EQ(z.read_set("Z"), "");
    z.t.ctrl.MSCALE = 1.0;
    dt = 1e30;
    EXPECT_EQ(DELTC8(z.t.ele08.sets[0], z.t.mat, dt, z.t.npo.COORCU.data(), 1.0), 1);
    EXPECT_EQ(test::stop_message([&] { ELEMT8(z.t, "INCDLT", "", {.dt = &dt}); }),
              "INCDLT: THE TIME INCREMENT OF ELEMENT 2 OF SET Z IS NOT POSITIVE (ZERO DENSITY OR A DEGENERATE ELEMENT)");
  }
}

}  // namespace
}  // namespace tarsk::beam_mechanics_test
