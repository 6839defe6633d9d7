// The first right-hand side of a dynamic beam increment: the Newmark predictor coefficients, the
// small-displacement form against the element matrices, the finite-rotation form against the
// inertia of its points, and the stops.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "beam3d/beam_dynamic_forces.hpp"
#include "beam3d/beam_mass.hpp"
#include "beam3d/beam_stiffness.hpp"
#include "beam3d/compb3d.hpp"
#include "beam3d/local_axes.hpp"
#include "beam3d/section_law.hpp"
#include "beam_fixture.hpp"

namespace kesp::test::beam_dynamic_forces_test {

// Section density per length (translations, then rotations) and section stiffness.
const double kDensity[6] = {3.0, 3.0, 3.0, 0.5, 0.2, 0.3};
// The six values differ, as do those of kViscous, so an entry placed at the wrong dof changes the
// element matrices.
const double kStiffness[6] = {100.0, 7.0, 5.0, 3.0, 11.0, 13.0};
const double kViscous[6] = {0.4, 0.1, 0.2, 0.3, 0.5, 0.6};

class BeamDynamicForces : public BeamStores {
 protected:
  // A chain of two elements along X of lengths 2 and 3 (nodes 1, 2, 3), one point each, section 1
  // with density, stiffness and viscous matrices; a dynamic Newmark case with beta 0.3025,
  // gamma 0.6, dt 0.2. LARGE as given (the finite-rotation state exists with 1).
  Kesp& chain(int ntype = 1, int large = 0) {
    Kesp& k = beam(3, 3, 2);
    ENTEROS& e = k.ent;
    // LARGE is set after beam() has built the stores, so aloka_b3d_ is run again to make the
    // finite-rotation arrays. The node numbering is then written once more as the identity.
    if (large == 1) {
      e.LARGE = 1;
      aloka_b3d_(k);
      for (int i = 1; i <= 3; ++i) k.mat.LPNTN(i) = k.mat.LPNINV(i) = i;
    }
    // Node 1 keeps X = 0, which gives the lengths 2 - 0 = 2 and 5 - 2 = 3. They differ so that a
    // length taken from the wrong element shows.
    k.mat.COORD(2, 1) = 2.0;
    k.mat.COORD(3, 1) = 5.0;
    element(k, 1, {1, 2}, ntype, 1);
    element(k, 2, {2, 3}, ntype, 1);
    six_dofs(k);
    COMPB3D& c = *k.compb3d;
    c.MDENSY.allocate({1, 6, 6}, 0.0);
    for (int i = 1; i <= 6; ++i) c.MDENSY(1, i, i) = kDensity[i - 1];
    // A symmetric coupling of the first two translations. With a purely diagonal matrix, code that
    // ignored the other entries would still pass.
    c.MDENSY(1, 1, 2) = c.MDENSY(1, 2, 1) = 0.25;
    // The section's matrices lie in one record of BASE4: IBD4[4] is the offset of the stiffness
    // and IBD4[13] that of the viscous matrix, and packed_index(i, i) finds the diagonal entry in
    // the packed storage.
    double* rec = c.BASE4.record(1, 1, 1);
    for (int i = 1; i <= 6; ++i) {
      rec[c.lay.IBD4[4] + packed_index(i, i)] = kStiffness[i - 1];
      rec[c.lay.IBD4[13] + packed_index(i, i)] = kViscous[i - 1];
    }
    // The initial local axes are computed for small displacements only. With LARGE 1 the tests
    // write the triads into LOCGLOB themselves before they call the force routines.
    if (large == 0) locvert_(k, 1);
    e.IINCS = e.IITER = e.INDRIG = 1;
    // IINTE 1 selects Newmark. The tests set it to 2 for another scheme.
    e.IDINA = e.IINTE = 1;
    e.IFMAS = 1;
    e.VNEWB = 0.3025;
    e.VNEWG = 0.6;
    e.DTIME = 0.2;
    // External and internal forces of each element, set by hand.
    for (int el = 1; el <= 2; ++el) {
      // Reads the element's record before changing its forces, so that base5i_b3d_ writes the rest
      // of the record back unaltered.
      base5o_b3d_(k, el);
      for (int i = 1; i <= 12; ++i) {
        k.mat.TLOAD(i) = 10.0 * el + i;
        k.mat.ELOAD(i, 2) = 0.5 * i - el;
        // A marker. The routines for the first iteration overwrite column 1, so 999 must be gone
        // afterwards; those for later iterations add to it, so 999 must remain as the base.
        k.mat.ELOAD(i, 1) = 999.0;
      }
      base5i_b3d_(k, el);
    }
    return k;
  }
  // Column 1 of ELOAD of element el, from the store.
  static std::vector<double> rhs(Kesp& k, int el) {
    // Overwrites the element work arrays of k.mat with the stored record. Dof i of the element is
    // returned at index i - 1.
    base5o_b3d_(k, el);
    std::vector<double> out;
    for (int i = 1; i <= 12; ++i) out.push_back(k.mat.ELOAD(i, 1));
    return out;
  }
  // External less internal force as set in chain, to be kept in step with it. For element 2, dof
  // 1: 21 - (0.5 - 2) = 22.5.
  static double at_rest(int el, int i) { return 10.0 * el + i - (0.5 * i - el); }
};

TEST_F(BeamDynamicForces, PredictorCoefficients) {
  struct Case {
    double beta, gamma, dt, a1, a2, a3, a4;
  };
  // First case by hand: a1 = 1/(0.25 * 0.1) = 40, a2 = 1/0.5 - 1 = 1, a3 = 1 - 0.5/0.25 = -1, a4 =
  // 0.1 (1 - 0.5/0.5) = 0. In the second case a4 is not zero, so an error in it cannot hide.
  for (const Case& c : {Case{0.25, 0.5, 0.1, 40.0, 1.0, -1.0, 0.0},
                        Case{0.3025, 0.6, 0.2, 1 / 0.0605, 1 / 0.605 - 1, 1 - 0.6 / 0.3025, 0.2 * (1 - 0.6 / 0.605)}}) {
    Kesp& k = fresh();
    k.ent.VNEWB = c.beta;
    k.ent.VNEWG = c.gamma;
    k.ent.DTIME = c.dt;
    const NewmarkPredictor p = newmark_predictor_b3d(k);
    EXPECT_NEAR(p.a1, c.a1, 1e-12) << c.beta;
    EXPECT_NEAR(p.a2, c.a2, 1e-14) << c.beta;
    EXPECT_NEAR(p.a3, c.a3, 1e-14) << c.beta;
    EXPECT_NEAR(p.a4, c.a4, 1e-15) << c.beta;
  }
}

// Velocities and accelerations of every dof, distinct enough that a wrong column or dof shows.
void set_motion(Kesp& k) {
  for (int g = 1; g <= k.ent.NTOTV; ++g) {
    k.mat.TDISP(g, 1) = 0.001 * g;
    k.mat.TDISP(g, 2) = 0.1 * std::sin(g);
    k.mat.TDISP(g, 3) = 0.2 * std::cos(1.3 * g);
  }
}

TEST_F(BeamDynamicForces, SmallDisplacementsAgainstTheElementMatrices) {
  struct Case {
    std::string name;
    int ntype, iinte, irflag;
    double rayla, raylb;
    bool moving, newmark;
  };
  const double beta = 0.3025, gamma = 0.6, dt = 0.2;
  // Written out again here, not taken from newmark_predictor_b3d, so that the expected forces do
  // not depend on that function.
  const double a1 = 1 / (beta * dt), a2 = 1 / (2 * beta) - 1, a3 = 1 - gamma / beta, a4 = dt * (1 - gamma / (2 * beta));
  // `newmark` is false where no dynamic term is expected. With another scheme or without element
  // mass the moving chain must give the same column 1 as one at rest.
  for (const Case& c : {Case{"at rest", 1, 1, 0, 0.3, 0.01, false, true},
                        Case{"Rayleigh damping", 1, 1, 0, 0.3, 0.01, true, true},
                        Case{"no Rayleigh terms: no damping", 1, 1, 0, 0.0, 0.0, true, true},
                        Case{"type 30 as a beam", 30, 1, 0, 0.3, 0.01, true, true},
                        Case{"another scheme", 1, 2, 0, 0.3, 0.01, true, false},
                        Case{"no element mass", 1, 1, 1, 0.3, 0.01, true, false}}) {
    SCOPED_TRACE(c.name);
    Kesp& k = chain(c.ntype);
    ENTEROS& e = k.ent;
    e.IINTE = c.iinte;
    e.IRFLAG = c.irflag;
    e.RAYLA = c.rayla;
    e.RAYLB = c.raylb;
    if (c.moving) set_motion(k);
    eqfor0_b3d_(k);
    // The element loop leaves its counter one past the last of the two elements.
    EXPECT_EQ(e.IELEM, 3);
    for (int el = 1; el <= 2; ++el) {
      // The element's matrices and motion, taken apart.
      rigib3d_(k, el, 2);
      // The chain's nodes are consecutive, so the twelve dofs of an element are too: 1 to 12 for
      // element 1 and 7 to 18 for element 2.
      const int d0 = 6 * (el - 1);
      std::vector<double> want(12);
      for (int i = 1; i <= 12; ++i) {
        double w = at_rest(el, i);
        for (int j = 1; j <= 12 && c.newmark; ++j) {
          const double v = k.mat.TDISP(d0 + j, 2), a = k.mat.TDISP(d0 + j, 3);
          w += k.mat.EMASA(i, j) * (a1 * v + a2 * a);
          // The mass term is added and the damping term subtracted. When both Rayleigh factors are
          // zero no damping is expected, even though the section has a viscous matrix.
          if (c.rayla != 0.0 || c.raylb != 0.0) w -= k.mat.EDAMP(i, j) * (a3 * v + a4 * a);
        }
        want[static_cast<std::size_t>(i - 1)] = w;
      }
      const std::vector<double> got = rhs(k, el);
      for (int i = 0; i < 12; ++i) EXPECT_NEAR(got[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)], 1e-10) << el << "," << i + 1;
    }
  }
}

TEST_F(BeamDynamicForces, SmallDisplacementMassTermByHand) {
  // Without damping the added force of dof p of node a of element el is sum over b of
  // (L/4) D(p, q) (a1 v + a2 a) of dof q of node b: one point at the middle.
  Kesp& k = chain(1);
  set_motion(k);
  // Removes the damping term, which leaves a mass sum simple enough to write without the element
  // matrices.
  k.ent.RAYLA = k.ent.RAYLB = 0.0;
  eqfor0_b3d_(k);
  const double a1 = 1 / (0.3025 * 0.2), a2 = 1 / 0.605 - 1;
  const double length[2] = {2.0, 3.0};
  for (int el = 1; el <= 2; ++el) {
    const std::vector<double> got = rhs(k, el);
    for (int a = 0; a < 2; ++a) {
      for (int p = 1; p <= 6; ++p) {
        double w = at_rest(el, 6 * a + p);
        for (int b = 0; b < 2; ++b) {
          for (int q = 1; q <= 6; ++q) {
            // Node b of element el is global node el + b. For el = 2, b = 1, q = 3 this gives g =
            // 6 * 2 + 3 = 15.
            const int g = 6 * (el - 1 + b) + q;
            const double d = p == q ? kDensity[p - 1] : ((p == 1 && q == 2) || (p == 2 && q == 1) ? 0.25 : 0.0);
            // At the middle each shape function is 1/2, so a pair of nodes gets 1/2 * 1/2 * L =
            // L/4: 0.5 for element 1 and 0.75 for element 2.
            w += length[el - 1] / 4 * d * (a1 * k.mat.TDISP(g, 2) + a2 * k.mat.TDISP(g, 3));
          }
        }
        EXPECT_NEAR(got[static_cast<std::size_t>(6 * a + p - 1)], w, 1e-10) << el << "," << a << "," << p;
      }
    }
  }
}

// The angular and translational kinematics of point 1 of element el in the finite-rotation state.
void set_point(Kesp& k, int el, const double w[3], const double acc[3], const double v[3], const double a[3]) {
  for (int i = 0; i < 3; ++i) {
    k.compb3d->DINLAR(el, 1, i + 1, 1) = w[i];
    k.compb3d->DINLAR(el, 1, i + 4, 1) = acc[i];
    k.compb3d->DINLAR(el, 1, i + 7, 1) = v[i];
    k.compb3d->DINLAR(el, 1, i + 10, 1) = a[i];
  }
}

TEST_F(BeamDynamicForces, FiniteRotationsAgainstThePointInertia) {
  struct Case {
    std::string name;
    int ntype;
    double w[3], acc[3], v[3], a[3];
  };
  const double beta = 0.3025, gamma = 0.6, dt = 0.2;
  const double a1 = 1 / (beta * dt), a2 = 1 / (2 * beta) - 1, a3 = 1 - gamma / beta, a4 = dt * (1 - gamma / (2 * beta));
  // The current triad: a quarter turn about Z.
  const double lam[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
  const Case cases[] = {
      {"at rest", 1, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {"spinning, no angular acceleration", 1, {0.3, -0.7, 0.5}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {"every term", 1, {0.3, -0.7, 0.5}, {1.1, 0.4, -0.9}, {0.2, 0.1, -0.3}, {-0.5, 0.6, 0.7}},
      {"type 2: translations only", 2, {0.3, -0.7, 0.5}, {1.1, 0.4, -0.9}, {0.2, 0.1, -0.3}, {-0.5, 0.6, 0.7}},
      {"type 30: translations, no length", 30, {0.3, -0.7, 0.5}, {1.1, 0.4, -0.9}, {0.2, 0.1, -0.3}, {-0.5, 0.6, 0.7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = chain(c.ntype, 1);
    for (int el = 1; el <= 2; ++el) {
      set_point(k, el, c.w, c.acc, c.v, c.a);
      for (int i = 1; i <= 3; ++i) {
        // Last index 2 is the current triad, which turns the local moments into global axes.
        for (int j = 1; j <= 3; ++j) k.compb3d->LOCGLOB(el, 1, i, j, 2) = lam[i - 1][j - 1];
      }
    }
    eqfor0l_b3d_(k);
    const double length[2] = {2.0, 3.0};
    for (int el = 1; el <= 2; ++el) {
      // Point force: M (a1 v + a2 a) and Lambda (J ACE - VEL x J VEL), half to each node.
      const double f = c.ntype == 30 ? 1.0 : length[el - 1];
      double tr[3], ace[3], vel[3];
      for (int i = 0; i < 3; ++i) {
        tr[i] = a1 * c.v[i] + a2 * c.a[i];
        ace[i] = a1 * c.w[i] + a2 * c.acc[i];
        vel[i] = a3 * c.w[i] + a4 * c.acc[i];
      }
      // Rotary inertia enters for type 1 only; types 2 and 30 keep their spins in the table to
      // show that these add no moment.
      const double jr = c.ntype == 1 ? length[el - 1] : 0.0;
      const double j[3] = {jr * kDensity[3], jr * kDensity[4], jr * kDensity[5]};
      const double jv[3] = {j[0] * vel[0], j[1] * vel[1], j[2] * vel[2]};
      // J is diagonal in the local axes, so the product J VEL and the cross product can be written
      // by component before the moment is turned.
      const double local[3] = {j[0] * ace[0] - (vel[1] * jv[2] - vel[2] * jv[1]),
                               j[1] * ace[1] - (vel[2] * jv[0] - vel[0] * jv[2]),
                               j[2] * ace[2] - (vel[0] * jv[1] - vel[1] * jv[0])};
      // The translational force stays in global axes and is not turned by the triad. With type 30
      // f is 1, so both elements give the same force in spite of their lengths.
      double point[6] = {f * (kDensity[0] * tr[0] + 0.25 * tr[1]), f * (0.25 * tr[0] + kDensity[1] * tr[1]),
                         f * kDensity[2] * tr[2]};
      // The quarter turn sends a local moment (x, y, z) to (-y, x, z), so a triad that is left out
      // or transposed is noticed.
      for (int i = 0; i < 3; ++i) point[3 + i] = lam[i][0] * local[0] + lam[i][1] * local[1] + lam[i][2] * local[2];
      const std::vector<double> got = rhs(k, el);
      for (int a = 0; a < 2; ++a) {
        for (int p = 1; p <= 6; ++p) {
          EXPECT_NEAR(got[static_cast<std::size_t>(6 * a + p - 1)], at_rest(el, 6 * a + p) + 0.5 * point[p - 1], 1e-10)
              << el << "," << a << "," << p;
        }
      }
    }
  }
}

TEST_F(BeamDynamicForces, SpinWithoutAngularAccelerationByHand) {
  // One spinning point, triad the identity, W = (0, 0, 1): the gyroscopic term vanishes about a
  // principal axis, so the moment is a1 J33 W, half to each node.
  Kesp& k = chain(1, 1);
  const double w[3] = {0, 0, 1}, zero[3] = {0, 0, 0};
  for (int el = 1; el <= 2; ++el) {
    set_point(k, el, w, zero, zero, zero);
    for (int i = 1; i <= 3; ++i) k.compb3d->LOCGLOB(el, 1, i, i, 2) = 1.0;
  }
  eqfor0l_b3d_(k);
  const double a1 = 1 / (0.3025 * 0.2);
  const std::vector<double> got = rhs(k, 1);
  // In numbers: J33 = 2 * 0.3 = 0.6 and a1 = 16.529, so each node gets 0.5 * 16.529 * 0.6 = 4.959.
  EXPECT_NEAR(got[5] - at_rest(1, 6), 0.5 * a1 * kDensity[5] * 2.0, 1e-12);
  EXPECT_NEAR(got[11] - at_rest(1, 12), 0.5 * a1 * kDensity[5] * 2.0, 1e-12);
  // Off a principal axis the gyroscopic term -(a3 W) x J (a3 W) appears.
  const double a3 = 1 - 0.6 / 0.3025;
  const double w2[3] = {1, 0, 1};
  set_point(k, 1, w2, zero, zero, zero);
  // The second call on the same chain starts afresh, because column 1 is overwritten and not added
  // to. Only element 1 has new kinematics and only it is checked.
  eqfor0l_b3d_(k);
  const std::vector<double> got2 = rhs(k, 1);
  // J = L diag(0.5, 0.2, 0.3), VEL = a3 (1, 0, 1): VEL x J VEL = a3^2 L (0, 0.5 - 0.3, 0).
  EXPECT_NEAR(got2[3] - at_rest(1, 4), 0.5 * a1 * 0.5 * 2.0, 1e-12);
  // a3 squared is about 0.967, so the moment about Y is -0.5 * 0.967 * 2 * 0.2 = -0.193. It comes
  // from the gyroscopic term alone, as W has no Y component.
  EXPECT_NEAR(got2[4] - at_rest(1, 5), -0.5 * a3 * a3 * 2.0 * 0.2, 1e-12);
  EXPECT_NEAR(got2[5] - at_rest(1, 6), 0.5 * a1 * 0.3 * 2.0, 1e-12);
}

TEST_F(BeamDynamicForces, Stops) {
  {
    Kesp& k = chain(1);
    k.ent.DTIME = 0.0;
    // A zero DTIME has to be caught before the predictor coefficients, since a1 divides by beta *
    // dt.
    EXPECT_EQ(stop_of([&] { eqfor0_b3d_(k); }), ">>>> REVISAR INCREMENTO DE TIEMPO DTIME=0.0");
  }
  {
    Kesp& k = chain(1, 1);
    k.ent.DTIME = 0.0;
    EXPECT_EQ(stop_of([&] { eqfor0l_b3d_(k); }), ">>>> REVISAR INCREMENTO DE TIEMPO DTIME=0.0");
  }
  {
    Kesp& k = chain(1, 1);
    // Finite rotations accept Newmark only. The small-displacement form takes the same IINTE = 2
    // without a stop and adds no dynamic term.
    k.ent.IINTE = 2;
    EXPECT_EQ(stop_of([&] { eqfor0l_b3d_(k); }), "LARGE = 1 -----> USAR NEWMARK");
    EXPECT_EQ(console_.str(), " LARGE = 1 -----> USAR NEWMARK\n");
    // Unit 2 is the listing t.mec.sal; it is closed before the file is read back.
    k.units.close(2);
    EXPECT_NE(read("t.mec.sal").find(" LARGE = 1 -----> USAR NEWMARK\n"), std::string::npos);
  }
  {
    // An element whose second node lies beyond the mesh.
    Kesp& k = chain(1);
    // The mesh has three nodes, so node 7 has no data to read and the stop comes from the store.
    element(k, 2, {2, 7}, 1, 1);
    EXPECT_EQ(stop_of([&] { eqfor0_b3d_(k); }), ">>>>ERROR DE LECTURA EN BASE DE DATOS -6O-");
  }
}

TEST_F(BeamDynamicForces, IterationSmallDisplacementsAgainstTheElementMatrices) {
  struct Case {
    std::string name;
    int ntype, iinte, irflag;
    double rayla, raylb;
    bool inertia, damping;
  };
  // The two forces are switched separately: without Rayleigh factors Newmark adds the mass term
  // alone, while another scheme adds the damping term alone, even with both factors zero.
  for (const Case& c : {Case{"Rayleigh damping", 1, 1, 0, 0.3, 0.01, true, true},
                        Case{"no Rayleigh terms: mass only", 1, 1, 0, 0.0, 0.0, true, false},
                        Case{"type 30 as a beam", 30, 1, 0, 0.3, 0.01, true, true},
                        Case{"another scheme: damping only", 1, 2, 0, 0.0, 0.0, false, true},
                        Case{"no element mass: nothing", 1, 1, 1, 0.3, 0.01, false, false}}) {
    SCOPED_TRACE(c.name);
    Kesp& k = chain(c.ntype);
    ENTEROS& e = k.ent;
    e.IINTE = c.iinte;
    e.IRFLAG = c.irflag;
    e.RAYLA = c.rayla;
    e.RAYLB = c.raylb;
    e.IITER = 2;
    set_motion(k);
    eqfor1_b3d_(k);
    EXPECT_EQ(e.IELEM, 3);
    for (int el = 1; el <= 2; ++el) {
      // The reference matrices are built with IRFLAG 0 in each case; the case's own value is put
      // back at the end of the pass.
      e.IRFLAG = 0;
      rigib3d_(k, el, 2);
      const int d0 = 6 * (el - 1);
      std::vector<double> want(12);
      for (int i = 1; i <= 12; ++i) {
        // The sum starts from the marker, because this routine adds to the column 1 it finds. It
        // uses the velocities and accelerations as they stand, without the predictor coefficients,
        // and both terms with a plus sign.
        double w = 999.0;
        for (int j = 1; j <= 12; ++j) {
          if (c.inertia) w += k.mat.EMASA(i, j) * k.mat.TDISP(d0 + j, 3);
          if (c.damping) w += k.mat.EDAMP(i, j) * k.mat.TDISP(d0 + j, 2);
        }
        want[static_cast<std::size_t>(i - 1)] = w;
      }
      const std::vector<double> got = rhs(k, el);
      for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(got[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)], 1e-10) << el << "," << i + 1;
        // Column 2, the internal forces, must come through unchanged.
        EXPECT_EQ(k.mat.ELOAD(i + 1, 2), 0.5 * (i + 1) - el);
      }
      e.IRFLAG = c.irflag;
    }
  }
}

TEST_F(BeamDynamicForces, IterationTraceLines) {
  Kesp& k = chain(1);
  k.ent.IITER = 3;
  eqfor1_b3d_(k);
  k.ent.IITER = 4;
  eqfor1_b3d_(k);
  k.units.close(28);
  k.units.close(32);
  // One line for each call, carrying its iteration number.
  EXPECT_EQ(read("fort.28"), " IITER --->           3  SMALL\n IITER --->           4  SMALL\n");
  const std::string element = read("fort.32");
  EXPECT_EQ(element.rfind(" SMALL ELOAD(I,1) ELOAD(I,2) TLOAD IELEM           1\n"
                          " SMALL ELOAD(I,1) ELOAD(I,2) TLOAD IELEM           2\n", 0), 0u);
  // Two calls over two elements make four lines of equal length. Together with the check of the
  // first two, the size shows that no other text is written.
  EXPECT_EQ(element.size(), 4 * std::string(" SMALL ELOAD(I,1) ELOAD(I,2) TLOAD IELEM           1\n").size());
}

TEST_F(BeamDynamicForces, IterationFiniteRotationsAgainstThePointInertia) {
  struct Case {
    std::string name;
    int ntype;
    double w[3], acc[3], v[3], a[3];
  };
  // The current triad: a quarter turn about Z.
  const double lam[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
  const Case cases[] = {
      {"at rest, moving uniformly", 1, {0, 0, 0}, {0, 0, 0}, {0.2, 0.1, -0.3}, {0, 0, 0}},
      {"steady spin about a principal axis", 1, {0, 0.8, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {"every term", 1, {0.3, -0.7, 0.5}, {1.1, 0.4, -0.9}, {0.2, 0.1, -0.3}, {-0.5, 0.6, 0.7}},
      {"type 2: translations only", 2, {0.3, -0.7, 0.5}, {1.1, 0.4, -0.9}, {0.2, 0.1, -0.3}, {-0.5, 0.6, 0.7}},
      {"type 30: translations, no length", 30, {0.3, -0.7, 0.5}, {1.1, 0.4, -0.9}, {0.2, 0.1, -0.3}, {-0.5, 0.6, 0.7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = chain(c.ntype, 1);
    k.ent.IITER = 2;
    for (int el = 1; el <= 2; ++el) {
      set_point(k, el, c.w, c.acc, c.v, c.a);
      for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) k.compb3d->LOCGLOB(el, 1, i, j, 2) = lam[i - 1][j - 1];
      }
    }
    eqfor1l_b3d_(k);
    const double length[2] = {2.0, 3.0};
    for (int el = 1; el <= 2; ++el) {
      // Point force: M a and Lambda (J alpha + w x J w), half to each node; velocities add nothing.
      const double f = c.ntype == 30 ? 1.0 : length[el - 1];
      const double jr = c.ntype == 1 ? length[el - 1] : 0.0;
      const double j[3] = {jr * kDensity[3], jr * kDensity[4], jr * kDensity[5]};
      const double jw[3] = {j[0] * c.w[0], j[1] * c.w[1], j[2] * c.w[2]};
      // The gyroscopic term is added here and uses the spin itself, whereas the first iteration
      // subtracts it and uses VEL.
      const double local[3] = {j[0] * c.acc[0] + (c.w[1] * jw[2] - c.w[2] * jw[1]),
                               j[1] * c.acc[1] + (c.w[2] * jw[0] - c.w[0] * jw[2]),
                               j[2] * c.acc[2] + (c.w[0] * jw[1] - c.w[1] * jw[0])};
      double point[6] = {f * (kDensity[0] * c.a[0] + 0.25 * c.a[1]), f * (0.25 * c.a[0] + kDensity[1] * c.a[1]),
                         f * kDensity[2] * c.a[2]};
      for (int i = 0; i < 3; ++i) point[3 + i] = lam[i][0] * local[0] + lam[i][1] * local[1] + lam[i][2] * local[2];
      const std::vector<double> got = rhs(k, el);
      for (int a = 0; a < 2; ++a) {
        for (int p = 1; p <= 6; ++p) {
          EXPECT_NEAR(got[static_cast<std::size_t>(6 * a + p - 1)], 999.0 + 0.5 * point[p - 1], 1e-10)
              << el << "," << a << "," << p;
          EXPECT_EQ(k.mat.ELOAD(6 * a + p, 2), 0.5 * (6 * a + p) - el);
        }
      }
    }
  }
}

TEST_F(BeamDynamicForces, IterationStops) {
  {
    Kesp& k = chain(1, 1);
    k.ent.IINTE = 2;
    EXPECT_EQ(stop_of([&] { eqfor1l_b3d_(k); }), "LARGE = 1 -----> USAR NEWMARK");
    EXPECT_EQ(console_.str(), " LARGE = 1 -----> USAR NEWMARK\n");
    // No element was touched.
    EXPECT_EQ(rhs(k, 1)[0], 999.0);
  }
  {
    Kesp& k = chain(1);
    element(k, 2, {2, 7}, 1, 1);
    EXPECT_EQ(stop_of([&] { eqfor1_b3d_(k); }), ">>>>ERROR DE LECTURA EN BASE DE DATOS -6O-");
  }
}

}  // namespace kesp::test::beam_dynamic_forces_test
