// Beam mass matrices: totals of the consistent mass, the point matrix shared by node pairs, the
// coupling switch, axial members, the finite-rotation inertia tangent at rest, the tangent of
// the exponential map, and the dynamic terms of the element matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "beam3d/beam_mass.hpp"
#include "beam3d/beam_stiffness.hpp"
#include "beam3d/compb3d.hpp"
#include "beam3d/finite_rotation.hpp"
#include "beam3d/local_axes.hpp"
#include "beam3d/section_law.hpp"
#include "beam_fixture.hpp"

namespace kesp::test::beam_mass_test {

// Section density per length: rho A, rho A, rho A, rho (Iy + Iz), rho Iy, rho Iz on the diagonal
// and, for an off-centre section, coupling between translations and rotations.
const double kRhoA = 3.0, kRhoIp = 0.5, kRhoIy = 0.2, kRhoIz = 0.3;

class BeamMass : public BeamStores {
 protected:
  // One element of length l along X (nnode 2), of the given type and points, section 1.
  Kesp& one_element(double l, int ntype = 1, int ngaus = 2, bool coupled = false) {
    Kesp& k = beam(3, 2, 1);
    k.mat.COORD(2, 1) = l;
    element(k, 1, {1, 2}, ntype, ngaus);
    six_dofs(k);
    COMPB3D& c = *k.compb3d;
    c.MDENSY.allocate({1, 6, 6}, 0.0);
    const double diag[6] = {kRhoA, kRhoA, kRhoA, kRhoIp, kRhoIy, kRhoIz};
    for (int i = 1; i <= 6; ++i) c.MDENSY(1, i, i) = diag[i - 1];
    if (coupled) c.MDENSY(1, 2, 4) = c.MDENSY(1, 4, 2) = 0.7;
    const double d[6] = {100.0, 7.0, 5.0, 3.0, 11.0, 13.0};
    double* rec = c.BASE4.record(1, 1, 1) + c.lay.IBD4[4];
    for (int i = 1; i <= 6; ++i) rec[packed_index(i, i)] = d[i - 1];
    k.ent.IINCS = k.ent.IITER = k.ent.INDRIG = 1;
    return k;
  }
  // One element of length l along X with finite rotations (LARGE 1), one point, a zero section
  // mass matrix to fill, and the Newmark data of a first iteration (beta 1/4, gamma 1/2, dt 0.1).
  Kesp& large_rotation_element(double l) {
    Kesp& k = beam(3, 2, 1);
    k.ent.LARGE = 1;
    aloka_b3d_(k);
    k.mat.COORD(2, 1) = l;
    element(k, 1, {1, 2}, 1, 1);
    six_dofs(k);
    k.compb3d->MDENSY.allocate({1, 6, 6}, 0.0);
    ENTEROS& e = k.ent;
    e.VNEWB = 0.25;
    e.VNEWG = 0.5;
    e.DTIME = 0.1;
    e.IITER = 1;
    for (int i = 1; i <= 3; ++i) k.mat.ELCOD(i, 1) = k.mat.COORD(1, i), k.mat.ELCOD(i, 2) = k.mat.COORD(2, i);
    return k;
  }
  // Sum of EMASA over the rows and columns of dof p of both nodes.
  static double dof_total(const Kesp& k, int p) {
    double s = 0.0;
    for (int a = 0; a < 2; ++a) {
      for (int b = 0; b < 2; ++b) s += k.mat.EMASA(6 * a + p, 6 * b + p);
    }
    return s;
  }
};

TEST_F(BeamMass, ConsistentMassKeepsTotals) {
  const double l = 2.5;
  Kesp& k = one_element(l);
  masmatb3d_(k, 1);
  for (int p = 1; p <= 3; ++p) EXPECT_NEAR(dof_total(k, p), kRhoA * l, 1e-12) << p;
  EXPECT_NEAR(dof_total(k, 4), kRhoIp * l, 1e-12);
  EXPECT_EQ(k.ent.KGASP, 2);
  for (int i = 1; i <= 12; ++i) {
    for (int j = 1; j <= 12; ++j) EXPECT_EQ(k.mat.EMASA(i, j), k.mat.EMASA(j, i)) << i << "," << j;
  }
}

TEST_F(BeamMass, OnePointGivesAQuarterToEachPair) {
  const double l = 2.0;
  Kesp& k = one_element(l, 1, 1);
  masmatb3d_(k, 1);
  const double diag[6] = {kRhoA, kRhoA, kRhoA, kRhoIp, kRhoIy, kRhoIz};
  for (int a = 0; a < 2; ++a) {
    for (int b = 0; b < 2; ++b) {
      for (int p = 1; p <= 6; ++p) {
        for (int q = 1; q <= 6; ++q) {
          EXPECT_NEAR(k.mat.EMASA(6 * a + p, 6 * b + q), p == q ? diag[p - 1] * l / 4 : 0.0, 1e-14);
        }
      }
    }
  }
}

// The section's inertia is given in its axes: an element whose axes are turned gets it turned,
// rotary block L J L^T and coupling block L C L^T, translations unchanged.
TEST_F(BeamMass, InertiaTurnedByThePointAxes) {
  const double l = 2.0;
  Kesp& k = one_element(l, 1, 1, true);
  k.ent.IFMAS = 1;
  const double theta[3] = {0.3, -0.5, 0.8};
  double r[9];
  tensrot_(theta, r);
  for (int j = 1; j <= 3; ++j) {
    for (int i = 1; i <= 3; ++i) k.compb3d->LOCGLOB(1, 1, i, j, 1) = r[(i - 1) + 3 * (j - 1)];
  }
  masmatb3d_(k, 1);
  const COMPB3D& c = *k.compb3d;
  // Block (p0, q0) of the section matrix turned: L B L^T.
  auto turned = [&](int p0, int q0, int i, int j) {
    double s = 0.0;
    for (int a = 1; a <= 3; ++a) {
      for (int b = 1; b <= 3; ++b) s += r[(i - 1) + 3 * (a - 1)] * c.MDENSY(1, p0 + a, q0 + b) * r[(j - 1) + 3 * (b - 1)];
    }
    return s;
  };
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      EXPECT_NEAR(k.mat.EMASA(3 + i, 3 + j), turned(3, 3, i, j) * l / 4, 1e-14) << i << "," << j;
      EXPECT_NEAR(k.mat.EMASA(i, 3 + j), turned(0, 3, i, j) * l / 4, 1e-14) << i << "," << j;
      EXPECT_NEAR(k.mat.EMASA(i, j), i == j ? kRhoA * l / 4 : 0.0, 1e-14) << i << "," << j;
    }
  }
}

TEST_F(BeamMass, CouplingOnlyWithTheFullSectionMatrix) {
  for (int ifmas : {1, 2}) {
    SCOPED_TRACE(ifmas);
    Kesp& k = one_element(2.0, 1, 1, true);
    k.ent.IFMAS = ifmas;
    masmatb3d_(k, 1);
    const double want = ifmas == 1 ? 0.7 * 2.0 / 4 : 0.0;
    EXPECT_NEAR(k.mat.EMASA(2, 4), want, 1e-14);       // same node
    EXPECT_NEAR(k.mat.EMASA(2, 6 + 4), want, 1e-14);   // other node
    EXPECT_NEAR(k.mat.EMASA(6 + 4, 2), want, 1e-14);
  }
}

TEST_F(BeamMass, AxialMembers) {
  struct Case {
    int ntype;
    double l, translational;
  };
  // Type 30 weighs its section density once: no length, no weight.
  for (const Case& c : {Case{2, 2.0, kRhoA * 2.0}, Case{30, 2.0, kRhoA}, Case{30, 7.0, kRhoA}}) {
    SCOPED_TRACE(std::to_string(c.ntype) + " of length " + std::to_string(c.l));
    Kesp& k = one_element(c.l, c.ntype, 1, true);
    k.ent.IFMAS = 1;
    masmatb3d_(k, 1);
    EXPECT_NEAR(dof_total(k, 1), c.translational, 1e-12);
    for (int p = 4; p <= 6; ++p) {
      for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(k.mat.EMASA(p, i), 0.0) << p << "," << i;
        EXPECT_EQ(k.mat.EMASA(i, p + 6), 0.0) << i << "," << p + 6;
      }
    }
  }
}

TEST_F(BeamMass, ExponentialMapTangent) {
  const double q = 3.141592653589793 / 4;
  double t[9];
  const double quarter[3] = {2 * q, 0, 0};
  rotcomp_(quarter, t);
  const double rows[3][3] = {{1, 0, 0}, {0, q, q}, {0, -q, q}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(t[i + 3 * j], rows[i][j], 1e-15) << i << "," << j;
  }
  const double zero[3] = {0, 0, 0};
  rotcomp_(zero, t);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(t[i], i % 4 == 0 ? 1.0 : 0.0);
  const double tiny[3] = {0.6e-8, 0, 0.8e-8};
  rotcomp_(tiny, t);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(t[i + 3 * j], i == j ? 1.0 : 0.0, 1e-8) << i << "," << j;
  }
}

TEST_F(BeamMass, InertiaTangentAtRest) {
  // beta 1/4, dt 0.1: c_m = 400. The triad turned a quarter about Z, equal in both states.
  const double l = 2.0, cm = 400.0;
  Kesp& k = large_rotation_element(l);
  COMPB3D& c = *k.compb3d;
  const double diag[6] = {kRhoA, kRhoA, kRhoA, kRhoIp, kRhoIy, kRhoIz};
  for (int i = 1; i <= 6; ++i) c.MDENSY(1, i, i) = diag[i - 1];
  const double lam[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};  // rows i, columns j
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) c.LOCGLOB(1, 1, i, j, 2) = c.LOCGLOB(1, 1, i, j, 3) = lam[i - 1][j - 1];
  }
  masmatlb3d_(k, 1);
  // Point matrix times 1/4 per node pair: translations c_m rho A L, rotations c_m Lambda J Lambda^T.
  const double j[3] = {kRhoIp * l, kRhoIy * l, kRhoIz * l};
  for (int p = 1; p <= 3; ++p) {
    for (int q = 1; q <= 3; ++q) {
      double r = 0.0;
      for (int s = 0; s < 3; ++s) r += lam[p - 1][s] * j[s] * lam[q - 1][s];
      EXPECT_NEAR(k.mat.EMASA(3 + p, 6 + 3 + q), cm * r / 4, 1e-12) << p << "," << q;
      EXPECT_NEAR(k.mat.EMASA(p, 6 + q), p == q ? cm * kRhoA * l / 4 : 0.0, 1e-12);
    }
  }
  k.ent.DTIME = 0.0;
  EXPECT_EQ(stop_of([&] { masmatlb3d_(k, 1); }), ">>>> REVISAR INCREMENTO DE TIEMPO DTIME=0.0");
}

TEST_F(BeamMass, InertiaTangentAtTheFirstIterationIsTheDerivativeOfTheInertiaForce) {
  // The first iteration's inertia force takes the Newmark prediction of the angular
  // acceleration, A = -a1 W - a2 A_n (a1 = 1 / (beta dt), a2 = 1 / (2 beta) - 1): its moment
  // Lambda J A turns with the section, and its derivative puts -(Lambda J A)^ into the rotational
  // block. An isotropic J (no gyroscopic terms), both triads the identity, W 0 and A_n = (1, 2,
  // 3), beta 1/4 (a2 = 1): the point block is c_m j I + j A_n^.
  const double l = 2.0, jr = 5.0, cm = 400.0;
  Kesp& k = large_rotation_element(l);
  COMPB3D& c = *k.compb3d;
  for (int i = 1; i <= 6; ++i) c.MDENSY(1, i, i) = i <= 3 ? kRhoA : jr;
  for (int i = 1; i <= 3; ++i) c.LOCGLOB(1, 1, i, i, 2) = c.LOCGLOB(1, 1, i, i, 3) = 1.0;
  const double an[3] = {1.0, 2.0, 3.0};
  for (int i = 1; i <= 3; ++i) c.DINLAR(1, 1, i + 3, 1) = an[i - 1];
  masmatlb3d_(k, 1);
  const double j = jr * l;
  const double hat[3][3] = {{0, -an[2], an[1]}, {an[2], 0, -an[0]}, {-an[1], an[0], 0}};
  for (int p = 1; p <= 3; ++p) {
    for (int q = 1; q <= 3; ++q) {
      const double point = (p == q ? cm * j : 0.0) + j * hat[p - 1][q - 1];
      EXPECT_NEAR(k.mat.EMASA(3 + p, 6 + 3 + q), point / 4, 1e-9) << p << "," << q;
    }
  }
}

TEST_F(BeamMass, DynamicTermsOfTheElementMatrices) {
  const double l = 2.0;
  auto run = [&](int itask, int iinte, int irflag, double dtime) {
    Kesp& k = one_element(l, 1, 1);
    locvert_(k, 1);
    ENTEROS& e = k.ent;
    e.IDINA = 1;
    e.IINTE = iinte;
    e.IRFLAG = irflag;
    e.DTIME = dtime;
    e.VNEWB = 0.25;
    e.VNEWG = 0.5;
    e.RAYLA = 0.3;
    e.RAYLB = 0.01;
    rigib3d_(k, 1, itask);
    return &k;
  };
  // The static stiffness and the mass on their own.
  Kesp* s = run(2, 1, 0, 0.1);
  std::vector<double> stiff, mass, damp;
  for (int j = 1; j <= 12; ++j) {
    for (int i = 1; i <= 12; ++i) {
      stiff.push_back(s->mat.ESTIF(i, j));
      mass.push_back(s->mat.EMASA(i, j));
      damp.push_back(s->mat.EDAMP(i, j));
    }
  }
  for (std::size_t n = 0; n < stiff.size(); ++n) EXPECT_NEAR(damp[n], 0.3 * mass[n] + 0.01 * stiff[n], 1e-12);
  struct Case {
    std::string name;
    int itask, iinte, irflag;
    double coef_m, coef_c;
  };
  const double cm = 1 / (0.25 * 0.01), cc = cm * 0.5 * 0.1;
  for (const Case& c : {Case{"Newmark", 1, 1, 0, cm, cc}, Case{"other scheme", 1, 2, 0, 0.0, 10.0},
                        Case{"dynamic forces", 2, 1, 0, 0.0, 0.0}, Case{"no mass", 1, 1, 1, 0.0, 0.0}}) {
    SCOPED_TRACE(c.name);
    Kesp* k = run(c.itask, c.iinte, c.irflag, 0.1);
    std::size_t n = 0;
    for (int j = 1; j <= 12; ++j) {
      for (int i = 1; i <= 12; ++i, ++n) {
        const double d = c.irflag != 0 ? 0.0 : damp[n];
        EXPECT_NEAR(k->mat.ESTIF(i, j), stiff[n] + c.coef_m * mass[n] + c.coef_c * d, 1e-9 * (1 + std::abs(stiff[n])))
            << i << "," << j;
      }
    }
  }
  EXPECT_EQ(stop_of([&] { run(1, 1, 0, 0.0); }), ">>>> REVISAR INCREMENTO DE TIEMPO DTIME=0.0");
}

}  // namespace kesp::test::beam_mass_test
