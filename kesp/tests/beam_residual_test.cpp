// Internal forces of beam elements: shape functions, the small-displacement forces against the
// element stiffness, the point record after a pass, finite-rotation strains of a uniformly bent
// element, the Newmark kinematics of a point, and the stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "beam3d/beam_residual.hpp"
#include "beam3d/beam_stiffness.hpp"
#include "beam3d/beam_strains.hpp"
#include "beam3d/beam_update.hpp"
#include "beam3d/compb3d.hpp"
#include "beam3d/finite_rotation.hpp"
#include "beam3d/section_law.hpp"
#include "beam_fixture.hpp"

namespace kesp::test::beam_residual_test {

using Vec = std::vector<double>;

// A full symmetric section stiffness (couplings everywhere), so that a transposed or misplaced
// entry shows.
double section_entry(int i, int j) { return i == j ? 40.0 + 10.0 * i : 1.0 + 0.5 * (i + j); }

class BeamResidual : public BeamStores {
 protected:
  // Nodes at the points, elements by their node lists, all dofs free, section 1 as above, each
  // point's triad (all three copies) with axis 1 along its element and axis 2 turned by twist
  // about it.
  Kesp& model(const std::vector<Vec>& points, const std::vector<std::vector<int>>& ends, int ntype, int ngaus,
              int large = 0, double twist = 0.3) {
    const int npoin = static_cast<int>(points.size()), nelem = static_cast<int>(ends.size());
    Kesp& k = beam(3, npoin, nelem);
    k.ent.LARGE = large;
    if (large == 1) {
      aloka_b3d_(k);
      for (int i = 1; i <= npoin; ++i) k.mat.LPNTN(i) = k.mat.LPNINV(i) = i;
    }
    for (int n = 1; n <= npoin; ++n) {
      for (int d = 1; d <= 3; ++d) k.mat.COORD(n, d) = points[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(d - 1)];
    }
    for (int el = 1; el <= nelem; ++el) {
      const std::vector<int>& nodes = ends[static_cast<std::size_t>(el - 1)];
      element(k, el, nodes, ntype, ngaus);
      const Vec& a = points[static_cast<std::size_t>(nodes.front() - 1)];
      const Vec& b = points[static_cast<std::size_t>(nodes.back() - 1)];
      double t1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
      const double len = std::sqrt(t1[0] * t1[0] + t1[1] * t1[1] + t1[2] * t1[2]);
      for (double& x : t1) x /= len;
      // u, w: a unit pair normal to t1, then turned by twist.
      double u[3] = {-t1[1], t1[0], 0.0};
      double lu = std::sqrt(u[0] * u[0] + u[1] * u[1]);
      if (lu < 1e-12) {
        u[0] = 1.0;
        u[1] = 0.0;
        lu = 1.0;
      }
      for (double& x : u) x /= lu;
      const double w[3] = {t1[1] * u[2] - t1[2] * u[1], t1[2] * u[0] - t1[0] * u[2], t1[0] * u[1] - t1[1] * u[0]};
      for (int i = 0; i < 3; ++i) {
        const double t2 = std::cos(twist) * u[i] + std::sin(twist) * w[i];
        const double t3 = -std::sin(twist) * u[i] + std::cos(twist) * w[i];
        for (int g = 1; g <= 2; ++g) {
          for (int s = 1; s <= 3; ++s) {
            k.compb3d->LOCGLOB(el, g, i + 1, 1, s) = t1[i];
            k.compb3d->LOCGLOB(el, g, i + 1, 2, s) = t2;
            k.compb3d->LOCGLOB(el, g, i + 1, 3, s) = t3;
          }
        }
      }
    }
    six_dofs(k);
    double* rec = k.compb3d->BASE4.record(1, 1, 1) + k.compb3d->lay.IBD4[4];
    for (int i = 1; i <= 6; ++i) {
      for (int j = i; j <= 6; ++j) rec[packed_index(i, j)] = section_entry(i, j);
    }
    k.ent.IINCS = k.ent.IITER = k.ent.INDRIG = 1;
    return k;
  }
  static double* point(Kesp& k, int el, int g) { return k.compb3d->BASE1.record(el, g, 1, 2); }
};

TEST_F(BeamResidual, ShapeFunctions) {
  struct Case {
    int nnode;
    double s;
    Vec n, dn;
  };
  const std::vector<Case> cases = {
      {2, 0.0, {0.5, 0.5}, {-0.5, 0.5}},
      {2, -1.0, {1.0, 0.0}, {-0.5, 0.5}},
      {3, 0.0, {0.0, 1.0, 0.0}, {-0.5, 0.0, 0.5}},
      {3, -1.0, {1.0, 0.0, 0.0}, {-1.5, 2.0, -0.5}},
      {3, 1.0, {0.0, 0.0, 1.0}, {0.5, -2.0, 1.5}},
      {3, 0.5, {-0.125, 0.75, 0.375}, {0.0, -1.0, 1.0}},
  };
  Kesp& k = beam(3, 3, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.nnode) + " nodes at " + std::to_string(c.s));
    k.ent.NNODE = c.nnode;
    sfr1d_b3d_(k, c.s);
    for (int i = 1; i <= c.nnode; ++i) {
      EXPECT_DOUBLE_EQ(k.mat.SHAPEN(i), c.n[static_cast<std::size_t>(i - 1)]);
      EXPECT_DOUBLE_EQ(k.mat.DERIV(1, i), c.dn[static_cast<std::size_t>(i - 1)]);
    }
  }
}

// The internal force of a linear element is its stiffness times its displacements, for both
// rules, a 3-node element, an axial member and type 30 (weighed once, as its stiffness is); the
// three force columns are equal whatever they held, and the point record keeps the words the law
// does not own.
TEST_F(BeamResidual, SmallDisplacementForcesAreStiffnessTimesDisplacements) {
  struct Case {
    std::string name;
    int ntype, ngaus;
    bool three_nodes;
  };
  const std::vector<Case> cases = {
      {"type 1, one point", 1, 1, false},
      {"type 1, two points", 1, 2, false},
      {"type 1, 3-node element", 1, 2, true},
      {"type 2, axial only", 2, 2, false},
      {"type 30", 30, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Vec> points = {{0, 0, 0}, {1.5, 0.5, -0.2}, {2.4, 1.3, 0.1}, {3.4, 2.0, 0.4}};
    const std::vector<std::vector<int>> ends =
        c.three_nodes ? std::vector<std::vector<int>>{{1, 2}, {2, 3, 4}} : std::vector<std::vector<int>>{{1, 2}, {2, 4}};
    Kesp& k = model(points, ends, c.ntype, c.ngaus);
    if (c.three_nodes) {
      // The middle node lies off the chord: a curved element.
      for (int d = 1; d <= 3; ++d) k.mat.COORD(3, d) = 0.5 * (points[1][d - 1] + points[3][d - 1]) + (d == 3 ? 0.15 : 0.0);
    }
    ENTEROS& e = k.ent;
    MATRICES& m = k.mat;
    for (int g = 1; g <= e.NTOTV; ++g) {
      m.TDISP(g, 1) = 0.01 * std::sin(1.7 * g);
      m.TDISP(g, 2) = 2.0 * m.TDISP(g, 1);
    }
    // Stale words: force columns, the law's scalars, and the words it carries through.
    const BeamStoreLayout& l = k.compb3d->lay;
    for (int el = 1; el <= 2; ++el) {
      base5o_b3d_(k, el);
      for (int i = 1; i <= e.NEVAB; ++i) m.ELOAD(i, 1) = m.ELOAD(i, 2) = m.ELOAD(i, 3) = 99.0 + i;
      base5i_b3d_(k, el);
      for (int g = 1; g <= c.ngaus; ++g) {
        double* rec = point(k, el, g);
        for (int w = 0; w < l.IBD1_M; ++w) rec[w] = 1000.0 + w;
      }
    }
    e.IDINA = 1;
    residu_b3d_(k);
    EXPECT_EQ(e.KGAUS, 2 * c.ngaus);
    e.IDINA = 0;
    for (int el = 1; el <= 2; ++el) {
      SCOPED_TRACE("element " + std::to_string(el));
      rigib3d_(k, el, 2);
      std::vector<double> ku(static_cast<std::size_t>(e.NEVAB), 0.0);
      std::vector<double> ue(static_cast<std::size_t>(e.NEVAB), 0.0);
      for_each_element_dof_b3d(k, [&](int i, int g) { ue[static_cast<std::size_t>(i - 1)] = m.TDISP(g, 1); });
      for (int i = 1; i <= e.NEVAB; ++i) {
        for (int j = 1; j <= e.NEVAB; ++j) ku[static_cast<std::size_t>(i - 1)] += m.ESTIF(i, j) * ue[static_cast<std::size_t>(j - 1)];
      }
      base5o_b3d_(k, el);
      for (int i = 1; i <= e.NEVAB; ++i) {
        EXPECT_NEAR(m.ELOAD(i, 1), ku[static_cast<std::size_t>(i - 1)], 1e-12) << i;
        EXPECT_EQ(m.ELOAD(i, 2), m.ELOAD(i, 1));
        EXPECT_EQ(m.ELOAD(i, 3), m.ELOAD(i, 1));
      }
      for (int g = 1; g <= c.ngaus; ++g) {
        const double* rec = point(k, el, g);
        for (int i = 0; i < 6; ++i) {
          double s = 0.0;
          for (int j = 0; j < 6; ++j) s += section_entry(i + 1, j + 1) * rec[6 + j];
          EXPECT_NEAR(rec[i], s, 1e-12) << "section forces = D strains";
          EXPECT_NEAR(rec[22 + i], 2.0 * rec[6 + i], 1e-15) << "strain rates from the velocities";
        }
        for (int w : {12, 13, 14, 15, 16, 17, 20, 21, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 45, 52}) {
          EXPECT_EQ(rec[w], 1000.0 + w) << "word " << w + 1;
        }
        EXPECT_EQ(rec[18], 0.0);
        EXPECT_EQ(rec[19], 0.0);
        EXPECT_EQ(k.compb3d->BASE2.record(el, g, 1, 1, 2)[8], 1.0);
      }
    }
    // A static pass on the same displacements: the same forces, the rates as they were.
    const Vec before = {point(k, 2, 1)[0], point(k, 2, 1)[1], point(k, 2, 1)[5]};
    point(k, 2, 1)[22] = -7.0;
    residu_b3d_(k);
    EXPECT_EQ(point(k, 2, 1)[0], before[0]);
    EXPECT_EQ(point(k, 2, 1)[1], before[1]);
    EXPECT_EQ(point(k, 2, 1)[5], before[2]);
    EXPECT_EQ(point(k, 2, 1)[22], -7.0);
    TearDown();
    SetUp();
  }
}

// An element bent into a circular arc of curvature kappa about Z in one finite-rotation
// correction: the curvature seen on the turned axes is kappa, the axial and shear strains those
// of the chord against the turned axes, and the element's nodal forces and moments balance.
TEST_F(BeamResidual, FiniteRotationsOfAUniformBend) {
  const double kappa = 0.8, len = 1.2, twist = 0.4;
  for (int ngaus : {1, 2}) {
    SCOPED_TRACE(std::to_string(ngaus) + " points");
    Kesp& k = model({{0.3, 0, 0}, {0.3 + len, 0, 0}}, {{1, 2}}, 1, ngaus, 1, twist);
    ENTEROS& e = k.ent;
    MATRICES& m = k.mat;
    const double s[2] = {0.3, 0.3 + len};
    for (int n = 0; n < 2; ++n) {
      const double a = kappa * s[n];
      const double x = std::sin(a) / kappa, y = (1 - std::cos(a)) / kappa;
      const int b = 6 * n;
      m.TDISP(b + 1, 1) = m.ASDIS(b + 1) = x - s[n];
      m.TDISP(b + 2, 1) = m.ASDIS(b + 2) = y;
      m.TDISP(b + 6, 1) = m.ASDIS(b + 6) = a;
    }
    residu_b3d_(k);
    for (int g = 1; g <= ngaus; ++g) {
      SCOPED_TRACE("point " + std::to_string(g));
      const double sg = s[0] + 0.5 * len * (1 + m.POSGP(g));
      const double a = kappa * sg, b = kappa * 0.5 * (s[0] + s[1]);
      const double chord = 2 * std::sin(kappa * len / 2) / kappa / len;
      // The turned axes: t1 along the arc at sg, t2 and t3 twisted about it.
      const double t1[3] = {std::cos(a), std::sin(a), 0.0};
      const double u[3] = {-std::sin(a), std::cos(a), 0.0};
      const double t2[3] = {std::cos(twist) * u[0], std::cos(twist) * u[1], std::sin(twist)};
      const double t3[3] = {-std::sin(twist) * u[0], -std::sin(twist) * u[1], std::cos(twist)};
      const double xp[3] = {chord * std::cos(b), chord * std::sin(b), 0.0};
      const double* axes[3] = {t1, t2, t3};
      for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(k.compb3d->LOCGLOB(1, g, i + 1, j + 1, 2), axes[j][i], 1e-14);
      }
      auto dot = [](const double* p, const double* q) { return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]; };
      const double want[6] = {dot(t1, xp) - 1.0, kappa * t2[2], kappa * t3[2], 0.0, dot(t2, xp), dot(t3, xp)};
      const double* rec = point(k, 1, g);
      for (int i = 0; i < 6; ++i) EXPECT_NEAR(rec[6 + i], want[i], 1e-14) << "strain " << i + 1;
    }
    // Balance: forces sum to zero, and so do the moments about the origin of the current nodes.
    base5o_b3d_(k, 1);
    double f[3] = {}, mo[3] = {};
    for (int n = 0; n < 2; ++n) {
      const double x[3] = {s[n] + m.TDISP(6 * n + 1, 1), m.TDISP(6 * n + 2, 1), 0.0};
      const double* fn = &m.ELOAD(6 * n + 1, 1);
      for (int i = 0; i < 3; ++i) {
        f[i] += fn[i];
        mo[i] += fn[3 + i];
      }
      mo[0] += x[1] * fn[2] - x[2] * fn[1];
      mo[1] += x[2] * fn[0] - x[0] * fn[2];
      mo[2] += x[0] * fn[1] - x[1] * fn[0];
    }
    double scale = 0.0;
    for (int i = 1; i <= 12; ++i) scale = std::max(scale, std::abs(m.ELOAD(i, 1)));
    EXPECT_GT(scale, 1.0);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(f[i], 0.0, 1e-13 * scale);
      EXPECT_NEAR(mo[i], 0.0, 1e-13 * scale);
    }
    // A zero correction keeps the state: the curvature rides on the stored tensor.
    std::vector<double> strains(point(k, 1, 1) + 6, point(k, 1, 1) + 12);
    for (int i = 1; i <= e.NTOTV; ++i) m.ASDIS(i) = 0.0;
    e.IITER = 2;
    residu_b3d_(k);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(point(k, 1, 1)[6 + i], strains[static_cast<std::size_t>(i)], 1e-15);
    TearDown();
    SetUp();
  }
}

// With finite rotations the element stiffness is the derivative of the internal forces: away
// from equilibrium too, each column against a difference quotient of the forces after a small
// correction of that dof (composed as the update composes it).
TEST_F(BeamResidual, FiniteRotationTangentIsTheDerivativeOfTheForces) {
  struct Case {
    std::string name;
    int ngaus;
    bool three_nodes;
  };
  for (const Case& c : {Case{"2 nodes, one point", 1, false}, Case{"2 nodes, two points", 2, false},
                        Case{"3 nodes, two points", 2, true}}) {
    SCOPED_TRACE(c.name);
    const std::vector<Vec> points = {{0, 0, 0}, {0.6, 0.2, 0.1}, {1.2, 0.3, 0.3}};
    Kesp& k = model(points, {c.three_nodes ? std::vector<int>{1, 2, 3} : std::vector<int>{1, 3}}, 1, c.ngaus, 1);
    ENTEROS& e = k.ent;
    MATRICES& m = k.mat;
    // A first correction of finite size, then the forces and the stiffness of that state.
    for (int g = 1; g <= e.NTOTV; ++g) m.ASDIS(g) = 0.3 * std::sin(2.3 * g + 0.4);
    updat_b3d_(k, 1);
    residu_b3d_(k);
    e.IITER = 2;
    rigib3d_(k, 1, 2);
    const int n = e.NEVAB;
    std::vector<double> kt(static_cast<std::size_t>(n * n)), f0(static_cast<std::size_t>(n));
    double scale = 0.0;
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) {
        kt[static_cast<std::size_t>((i - 1) + n * (j - 1))] = m.ESTIF(i, j);
        scale = std::max(scale, std::abs(m.ESTIF(i, j)));
      }
    }
    base5o_b3d_(k, 1);
    for (int i = 1; i <= n; ++i) f0[static_cast<std::size_t>(i - 1)] = m.ELOAD(i, 2);
    std::vector<int> dof(static_cast<std::size_t>(n));
    for_each_element_dof_b3d(k, [&](int i, int g) { dof[static_cast<std::size_t>(i - 1)] = g; });
    const COMPB3D state = *k.compb3d;
    const MATRICES nodal = k.mat;
    const double eps = 1e-7;
    for (int j = 1; j <= n; ++j) {
      for (int g = 1; g <= e.NTOTV; ++g) m.ASDIS(g) = g == dof[static_cast<std::size_t>(j - 1)] ? eps : 0.0;
      updat_b3d_(k, 1);
      residu_b3d_(k);
      base5o_b3d_(k, 1);
      for (int i = 1; i <= n; ++i) {
        const double quotient = (m.ELOAD(i, 2) - f0[static_cast<std::size_t>(i - 1)]) / eps;
        EXPECT_NEAR(quotient, kt[static_cast<std::size_t>((i - 1) + n * (j - 1))], 1e-5 * scale) << i << "," << j;
      }
      *k.compb3d = state;
      k.mat = nodal;
    }
    TearDown();
    SetUp();
  }
}

// Newmark kinematics of a point: the turn from the accepted to the current triad, seen in the
// accepted section frame, drives the angular terms; the translation correction the others. The
// predictor uses the accepted accelerations.
TEST_F(BeamResidual, PointKinematicsFollowNewmark) {
  Kesp& k = model({{0, 0, 0}, {2, 0, 0}}, {{1, 2}}, 1, 1, 1);
  ENTEROS& e = k.ent;
  COMPB3D& c = *k.compb3d;
  e.IDINA = e.IINTE = 1;
  e.VNEWB = 0.3025;
  e.VNEWG = 0.6;
  e.DTIME = 0.1;
  const double beta = 0.3025, gamma = 0.6, dt = 0.1, cm = 1 / (beta * dt * dt), cc = cm * gamma * dt;
  // Accepted triad L3 a turn about (1, 2, 2); current L2 = R(psi) L3.
  const double start[3] = {0.3, 0.6, 0.6}, psi[3] = {0.05, -0.02, 0.03};
  double l3[9], r[9], l2[9];
  tensrot_(start, l3);
  tensrot_(psi, r);
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      double s = 0.0;
      for (int q = 0; q < 3; ++q) s += r[i + 3 * q] * l3[q + 3 * j];
      l2[i + 3 * j] = s;
      c.LOCGLOB(1, 1, i + 1, j + 1, 3) = l3[i + 3 * j];
      c.LOCGLOB(1, 1, i + 1, j + 1, 2) = l2[i + 3 * j];
    }
  }
  const double old[12] = {0.1, -0.2, 0.3, 1.0, 2.0, -1.5, 0.4, 0.5, -0.6, 3.0, -2.0, 1.0};
  for (int w = 1; w <= 12; ++w) {
    c.DINLAR(1, 1, w, 2) = old[w - 1];
    c.DINLAR(1, 1, w, 1) = 77.0;
  }
  c.GIRO(1, 1, 1, 2) = 9.0;  // stale: cleared by the first iteration
  const double du[3] = {0.01, -0.03, 0.02};
  std::vector<double> disinc(9, 0.0);
  for (int n = 0; n < 2; ++n) {
    for (int i = 0; i < 3; ++i) disinc[static_cast<std::size_t>(3 * n + i)] = du[i];
  }
  e.IELEM = 1;
  e.NNODE = 2;
  sfr1d_b3d_(k, 0.0);
  defo1vl_b3d_(k, 1, disinc.data());
  double phi[3];
  for (int j = 0; j < 3; ++j) phi[j] = l3[3 * j] * psi[0] + l3[1 + 3 * j] * psi[1] + l3[2 + 3 * j] * psi[2];
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(c.GIRO(1, 1, i + 1, 1), psi[i], 1e-15);
    EXPECT_NEAR(c.GIRO(1, 1, i + 1, 2), psi[i], 1e-15);
    const double pairs[2][2] = {{phi[i], 0.0}, {du[i], 6.0}};  // (drive, word offset)
    for (const auto& p : pairs) {
      const int w = static_cast<int>(p[1]);
      const double v0 = old[w + i], a0 = old[w + 3 + i];
      const double a1 = cm * p[0] - cm * dt * v0 - (0.5 / beta - 1) * a0;
      const double v1 = cc * p[0] + (1 - gamma / beta) * v0 + (1 - 0.5 * gamma / beta) * dt * a0;
      EXPECT_NEAR(c.DINLAR(1, 1, w + 4 + i, 1), a1, 1e-10) << "word " << w + 4 + i;
      EXPECT_NEAR(c.DINLAR(1, 1, w + 1 + i, 1), v1, 1e-12) << "word " << w + 1 + i;
    }
  }
  // Corrector: the triad turns further; the change of the turn drives the angular terms.
  e.IITER = 2;
  const double more[3] = {-0.01, 0.02, 0.01};
  double r2[9];
  tensrot_(more, r2);
  double now[12];
  for (int w = 1; w <= 12; ++w) now[w - 1] = c.DINLAR(1, 1, w, 1);
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      double s = 0.0;
      for (int q = 0; q < 3; ++q) s += r2[i + 3 * q] * l2[q + 3 * j];
      c.LOCGLOB(1, 1, i + 1, j + 1, 2) = s;
    }
  }
  defo1vl_b3d_(k, 1, disinc.data());
  double a[9], total[3], d[3], t[3];
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      double s = 0.0;
      for (int q = 0; q < 3; ++q) s += c.LOCGLOB(1, 1, i + 1, q + 1, 2) * l3[j + 3 * q];
      a[i + 3 * j] = s;
    }
  }
  quaternion_(a, total);
  for (int i = 0; i < 3; ++i) d[i] = total[i] - psi[i];
  for (int j = 0; j < 3; ++j) t[j] = l3[3 * j] * d[0] + l3[1 + 3 * j] * d[1] + l3[2 + 3 * j] * d[2];
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(c.DINLAR(1, 1, 1 + i, 1), now[i] + cc * t[i], 1e-12);
    EXPECT_NEAR(c.DINLAR(1, 1, 4 + i, 1), now[3 + i] + cm * t[i], 1e-10);
    EXPECT_NEAR(c.DINLAR(1, 1, 7 + i, 1), now[6 + i] + cc * du[i], 1e-12);
    EXPECT_NEAR(c.DINLAR(1, 1, 10 + i, 1), now[9 + i] + cm * du[i], 1e-10);
    EXPECT_NEAR(c.GIRO(1, 1, i + 1, 2), total[i], 1e-15);
  }
  // Another scheme leaves the kinematics and still advances the turn.
  e.IINTE = 2;
  e.IITER = 3;
  for (int w = 1; w <= 12; ++w) now[w - 1] = c.DINLAR(1, 1, w, 1);
  defo1vl_b3d_(k, 1, disinc.data());
  for (int w = 1; w <= 12; ++w) EXPECT_EQ(c.DINLAR(1, 1, w, 1), now[w - 1]);
  e.DTIME = 0.0;
  EXPECT_EQ(stop_of([&] { defo1vl_b3d_(k, 1, disinc.data()); }), ">>>> REVISAR INCREMENTO DE TIEMPO DTIME=0.0");
}

TEST_F(BeamResidual, Stops) {
  struct Case {
    std::string name;
    void (*change)(Kesp&);
    std::string stop, listing, screen;
  };
  const std::vector<Case> cases = {
      {"an element type without internal forces",
       [](Kesp& k) {
         base5o_b3d_(k, 2);
         k.mat.VAREL(2) = 10;
         base5i_b3d_(k, 2);
       },
       "ERROR      : NTYPE BAD DEFINED", "", " ERROR      : NTYPE BAD DEFINED\n SUBROUTINE : ---->  RESIDU_B3D\n"},
      {"a zero-length element", [](Kesp& k) { k.mat.COORD(3, 1) = 1.0; }, "JACOB1D",
       "\n\n PROGRAMA DETENIDO EN LA SUBROUTINA JACOB1D\n            AREA CERO O NEGATIVA \n           ELEMENTO NUMERO     2",
       " ERROR : JACOB1D *** ELEMENTO 2: LONGITUD NULA (NODOS COINCIDENTES?)\n"},
      {"a node beyond the mesh",
       [](Kesp& k) {
         base5o_b3d_(k, 2);
         k.mat.LNODS(2) = 7;
         base5i_b3d_(k, 2);
       },
       "", ">>>>ERROR DE LECTURA EN BASE DE DATOS -6O-", " ERROR : >>>>ERROR DE LECTURA EN BASE DE DATOS -6O-\n"},
      {"a section beyond the table",
       [](Kesp& k) {
         base5o_b3d_(k, 2);
         k.mat.MATNO(1) = 2;
         base5i_b3d_(k, 2);
       },
       "", ">>>>ERROR DE LECTURA ENBASE DE DATOS -4-", " ERROR : >>>>ERROR DE LECTURA ENBASE DE DATOS -4-\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = model({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{1, 2}, {2, 3}}, 1, 1);
    c.change(k);
    const std::string stop = stop_of([&] { residu_b3d_(k); });
    if (!c.stop.empty()) {
      EXPECT_EQ(stop, c.stop);
    }
    EXPECT_FALSE(stop.empty());
    EXPECT_EQ(console_.str(), c.screen);
    k_.reset();
    if (!c.listing.empty()) {
      EXPECT_NE(read("t.mec.sal").find(c.listing), std::string::npos) << read("t.mec.sal");
    }
    TearDown();
    SetUp();
  }
}

}  // namespace kesp::test::beam_residual_test
