// The tangent and flow-derivative kernels of the 2D plasticity schemes: the inverse of Q, the
// product with the algorithmic tangent, the large-strain correction, the elasto-plastic
// tangent with its trace, and the numerical derivative of the flow vector.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "constitutive/plastic_kernels_v2d.hpp"
#include "constitutive/simple_damage_v2d.hpp"
#include "constitutive/yield_criteria_v2d.hpp"
#include "frame/kesp.hpp"
#include "kesp_fixture.hpp"
#include "plane_point_fixture.hpp"

namespace kesp::test::plane2d_plastic_kernels_test {

namespace {

// The von Mises stress of a pure shear tau is sqrt(3) |tau|, so this is the shear component of the
// flow vector there.
constexpr double kSqrt3 = 1.7320508075688772;

// Computes c = a b for 4 by 4 matrices stored column by column: entry (i, j) is word i + 4 j. c is
// written while a and b are still being read, so it must not overlap either.
void product(const double* a, const double* b, double* c) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double s = 0.0;
      for (int l = 0; l < 4; ++l) s += a[i + 4 * l] * b[l + 4 * j];
      c[i + 4 * j] = s;
    }
  }
}

}  // namespace

// A run context with one von Mises material and a point of an element of type `type`.
class KernelPoint : public KespRun {
 protected:
  // Call this before any helper below: flow and tangent_at read the context k_, and d_, unit4_ and
  // state_ are filled here. Components run xx, yy, xy, zz throughout.
  Kesp& point(int type, int ncrip = 2) {
    Kesp& k = fresh();
    ENTEROS& e = k.ent;
    MATRICES& m = k.mat;
    e.NTYPE = type;
    // NSTRE and NSTR1 differ only for type 3, which works with 3 components but keeps 4; type 1
    // has 3 and 3, types 4 and 5 have 4 and 4.
    e.NSTRE = type == 3 ? 3 : type == 1 ? 3 : 4;
    e.NSTR1 = type == 1 ? 3 : 4;
    e.NMATS = e.KPROP = 1;
    e.IELEM = 7;
    e.KGAUS = 2;
    e.IINCS = 3;
    e.IITER = 1;
    e.DFGRAD = 1.0;
    e.ICOUP = 1;
    m.PROPS.allocate({1, 100}, 0.0);
    for (auto* a : {&m.NCRIT, &m.NCRIP, &m.NTINT, &m.NFLUG, &m.NHARD, &m.NMATX}) a->allocate({1}, 0);
    m.NCRIT(1) = 2;
    m.NCRIP(1) = ncrip;
    m.NTINT(1) = 8;
    m.NFLUG(1) = 2;
    m.PROPS(1, 1) = 2e5;
    m.PROPS(1, 2) = 0.3;
    m.PROPS(1, 7) = 250.0;
    m.VB2_V2D.assign(33, 0.0);
    m.VB2_V2D[10] = 1.0;
    for (double& v : state_) v = 0.0;
    state_[3] = 250.0;
    state_[10] = 1.0;
    // The modulus and ratio must match columns 1 and 2 above. Every type gets this plane-strain
    // matrix, type 3 included, so those tests check which components are handled and not a
    // plane-stress stiffness.
    plane_strain_matrix(2e5, 0.3, d_);
    // Words 0, 5, 10 and 15 are the diagonal of a flat 4 by 4 matrix, hence the test on i % 5.
    for (int i = 0; i < 16; ++i) unit4_[i] = i % 5 == 0 ? 1.0 : 0.0;
    return k;
  }
  // The von Mises flow vector at sigma and its equivalent stress.
  double flow(const double* sigma, double* a) {
    // plinva_v2d_ must run first: it fills the invariants from which plyiel_v2d_ builds the
    // vector. The vector is cleared in between because plyiel_v2d_ leaves it as it was when J2 is
    // 0.
    StressInvariants inv;
    double dfdr = 0, dfdphi = 0, f = 0, sum = 0;
    const double none[4] = {};
    plinva_v2d_(*k_, sigma, 0.0, inv, dfdr, dfdphi, f, 0.0, none, unit3_);
    for (int i = 0; i < 4; ++i) a[i] = 0.0;
    plyiel_v2d_(*k_, a, 0.0, 2, 0, 0, 0, 0, inv, sum, unit3_);
    return f;
  }
  // Forms D a and calls the kernel, which gives D - h (D g)(D a)^T in tangent_ and the subtracted
  // part in dplas_. g is the flow of the potential and a that of the criterion; h is the inverse
  // of the plastic denominator.
  void tangent_at(double h, const double* g, const double* a, double phi0 = 0.0, const double* sigma = nullptr) {
    double dvect[4] = {};
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) dvect[i] += d_[i + 4 * j] * a[j];
    }
    // With the plane-strain d_ the zz entry of D a is generally not zero, so it is cleared here,
    // as the plastic step does in plane stress.
    if (k_->ent.NTYPE == 3) dvect[3] = 0.0;
    const double zero[4] = {};
    plrigi_v2d_(*k_, h, g, a, dvect, d_, tangent_, state_, dplas_, unit4_, unit4_, unit4_, unit4_, strat_,
                strap_, phi0, unit3_, sigma != nullptr ? sigma : zero);
  }

  // The storage orders differ: d_ and dplas_ are column by column, tangent_ is row by row and
  // packed three by three for type 3.
  double d_[16] = {}, unit4_[16] = {};
  double state_[33] = {};
  double tangent_[16] = {}, dplas_[16] = {};
  // Total and plastic strain, zero unless a test sets them; their difference is the elastic strain
  // of the large-strain correction.
  double strat_[4] = {}, strap_[4] = {};
  const double unit3_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

// ---------------------------------------------------------------------------------------
// calcq_v2d_ and plpdxv_1_v2d_.

TEST_F(KernelPoint, InverseOfQIsTheIdentityWithoutMultiplierAndInvertsQOtherwise) {
  // This is 2e-3 times the von Mises matrix with diagonal (1, 1, 3, 1) and -0.5 between normal
  // components. It is symmetric, so its storage order does not matter.
  const double a[16] = {2e-3, -1e-3, 0, -1e-3, -1e-3, 2e-3, 0, -1e-3, 0, 0, 6e-3, 0, -1e-3, -1e-3, 0, 2e-3};
  for (int type : {3, 4, 5}) {
    SCOPED_TRACE(type);
    point(type);
    const int ns = k_->ent.NSTRE;
    double qinv[16];
    calcq_v2d_(*k_, a, d_, 0.0, qinv);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(qinv[i], i % 5 == 0 ? 1.0 : 0.0) << i;
    // Large enough to move Q well away from the identity: for type 4 its xx diagonal is 1 + 0.01 *
    // 2 G * 2e-3, about 4.08 with G = 76923.
    const double lambda = 0.01;
    calcq_v2d_(*k_, a, d_, lambda, qinv);
    // Q over NSTRE with the unit diagonal of all four; Q QINV = I.
    double q[16] = {}, da[16], check[16], dn[16] = {};
    // Copying only the leading NSTRE rows and columns of D keeps the fourth row of A out of the
    // product for type 3. The fourth column of the product is masked when q is formed.
    for (int j = 0; j < ns; ++j) {
      for (int i = 0; i < ns; ++i) dn[i + 4 * j] = d_[i + 4 * j];
    }
    product(dn, a, da);
    for (int j = 0; j < 4; ++j) {
      for (int i = 0; i < 4; ++i) q[i + 4 * j] = (i < ns && j < ns ? lambda * da[i + 4 * j] : 0.0) + (i == j);
    }
    product(q, qinv, check);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(check[i], i % 5 == 0 ? 1.0 : 0.0, 1e-12) << i;
    // With three components the fourth row (words 3 + 4 i) and column (words 12 + i) keep the
    // identity's values.
    if (type == 3) {
      EXPECT_EQ(qinv[15], 1.0);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(qinv[3 + 4 * i] + qinv[i + 12], 0.0);
    }
  }
}

TEST_F(KernelPoint, InverseOfQStopsOnAVanishingPivot) {
  point(4);
  // The listing must be open before the stop, since the report read back below is written to it.
  k_->units.open(2, dir_ / "t.sal", veldran::FileForm::text, veldran::OpenMode::replace);
  // D = I, A swapping xx and yy: the rows of Q for xx and yy are equal.
  double unit[16], swap[16] = {};
  for (int i = 0; i < 16; ++i) unit[i] = i % 5 == 0 ? 1.0 : 0.0;
  // Q = I + A then has the xx-yy block (1, 1; 1, 1), and eliminating xx leaves the yy pivot at 1 -
  // 1 * 1 = 0 exactly.
  swap[1] = swap[4] = 1.0;
  double qinv[16];
  EXPECT_EQ(stop_of([&] { calcq_v2d_(*k_, swap, unit, 1.0, qinv); }),
            ">>>> ERROR EN LA RUTINA DE INVERSION DE MATRICES");
  // The pivot and the threshold as the stop's two values.
  const std::vector<std::string> report = lines_from("t.sal", "AN ERROR HAS BEEN DETECTED");
  ASSERT_GE(report.size(), 4u);
  // A failed read leaves limit at 0, which the check on 1e-30 rejects.
  double pivot = -1, limit = 0;
  std::istringstream(report[3]) >> pivot >> limit;
  EXPECT_EQ(pivot, 0.0);
  EXPECT_NEAR(limit, 1e-30, 1e-36);
}

TEST_F(KernelPoint, ProductWithTheTangentDropsTheFourthComponentBeyondPlaneStrainAndAxisymmetry) {
  double mtx[16];
  for (int i = 0; i < 16; ++i) mtx[i] = 1.0 + i;
  const double v[4] = {1.0, -2.0, 0.5, 3.0};
  struct Case {
    int type;
    double r[4];
  };
  // Row i of M is (1 + i, 5 + i, 9 + i, 13 + i).
  const Case cases[] = {
      {4, {1 - 10 + 4.5 + 39, 2 - 12 + 5 + 42, 3 - 14 + 5.5 + 45, 4 - 16 + 6 + 48}},
      {5, {1 - 10 + 4.5 + 39, 2 - 12 + 5 + 42, 3 - 14 + 5.5 + 45, 4 - 16 + 6 + 48}},
      {3, {1 - 10 + 4.5, 2 - 12 + 5, 3 - 14 + 5.5, 0.0}},
      {1, {1 - 10 + 4.5, 2 - 12 + 5, 3 - 14 + 5.5, 0.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    point(c.type);
    // The nines show that the fourth component is really set to 0 for types 3 and 1 and not just
    // left alone.
    double r[4] = {9, 9, 9, 9};
    plpdxv_1_v2d_(*k_, v, mtx, r);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(r[i], c.r[i]) << i;
  }
}

// ---------------------------------------------------------------------------------------
// plrigil_v2d_.

TEST_F(KernelPoint, LargeStrainCorrectionTakesTheLargerModulusAndIsNotSymmetric) {
  struct Case {
    const char* name;
    double e1, nu2, nu36, e37;
    double young, nu;
  };
  // The larger modulus brings its own Poisson ratio, and a ratio of 0 is replaced by the other
  // column's: moduli 200 and 100 with ratios 0 and 0.1 give 200 and 0.1.
  const Case cases[] = {
      {"first modulus", 200.0, 0.3, 0.1, 100.0, 200.0, 0.3},
      {"first modulus, second ratio", 200.0, 0.0, 0.1, 100.0, 200.0, 0.1},
      {"equal moduli take the first", 200.0, 0.3, 0.1, 200.0, 200.0, 0.3},
      {"second modulus", 100.0, 0.3, 0.2, 200.0, 200.0, 0.2},
      {"second modulus, first ratio", 100.0, 0.3, 0.0, 200.0, 200.0, 0.3},
  };
  const double s[4] = {0.3, -0.2, 0.5, 0.7};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    point(4);
    MATRICES& m = k_->mat;
    m.PROPS(1, 1) = c.e1;
    m.PROPS(1, 2) = c.nu2;
    m.PROPS(1, 36) = c.nu36;
    m.PROPS(1, 37) = c.e37;
    double g[16];
    plrigil_v2d_(*k_, g, s);
    const double mu = c.young / (2 * (1 + c.nu)), lambda = c.young * c.nu / ((1 + c.nu) * (1 - 2 * c.nu));
    // The trace skips the shear in s[2]: 0.3 - 0.2 + 0.7 = 0.8.
    const double t = s[0] + s[1] + s[3];
    auto at = [&g](int i, int j) { return g[(i - 1) + 4 * (j - 1)]; };
    // For the first case mu is 76.92 and lambda 115.38, which gives -(615.38 + 230.77) * 0.3 -
    // 230.77 * 0.8 = -438.46.
    EXPECT_NEAR(at(1, 1), -(8 * mu + 2 * lambda) * s[0] - 2 * lambda * t, 1e-12);
    EXPECT_NEAR(at(3, 1), -2 * mu * s[2], 1e-12);
    EXPECT_NEAR(at(1, 3), -(2 * mu + lambda) * s[2], 1e-12);
    EXPECT_NEAR(at(3, 3), -2 * mu * (s[0] + s[1]) - lambda * t, 1e-12);
    // Row 3 has no lambda term outside its diagonal; row 4 has.
    EXPECT_EQ(at(3, 4), 0.0);
    // Together with the zero at (3, 4), this non-zero (4, 3) fixes which way round the matrix is
    // stored.
    EXPECT_NEAR(at(4, 3), -lambda * s[2], 1e-12);
    EXPECT_NEAR(at(2, 4), -2 * lambda * s[3], 1e-12);
    EXPECT_NEAR(at(4, 2), -2 * lambda * s[1], 1e-12);
  }
}

// ---------------------------------------------------------------------------------------
// plrigi_v2d_.

TEST_F(KernelPoint, AssociatedTangentIsSymmetricAndStiffnessFreeAlongTheFlow) {
  const double sigma[4] = {180.0, -40.0, 60.0, 30.0};
  for (int type : {4, 5}) {
    SCOPED_TRACE(type);
    point(type);
    double a[4], da[4] = {};
    flow(sigma, a);
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) da[i] += d_[i + 4 * j] * a[j];
    }
    double ada = 0.0;
    for (int i = 0; i < 4; ++i) ada += a[i] * da[i];
    // With no hardening the denominator is a^T D a alone, so T a = D a - D a (a^T D a) / (a^T D a)
    // = 0.
    tangent_at(1.0 / ada, a, a);
    // Stored row by row; perfect plasticity: a^T T = 0.
    for (int i = 0; i < 4; ++i) {
      double row = 0.0;
      for (int j = 0; j < 4; ++j) {
        EXPECT_NEAR(tangent_[i * 4 + j], tangent_[j * 4 + i], 1e-9 * 2e5) << i << j;
        row += a[j] * tangent_[j * 4 + i];
      }
      EXPECT_NEAR(row, 0.0, 1e-9 * 2e5) << i;
    }
  }
}

TEST_F(KernelPoint, NonAssociatedTangentTakesTheFlowOfThePotential) {
  point(4, 3);  // Mohr-Coulomb potential
  const double sigma[4] = {180.0, -40.0, 60.0, 30.0};
  double a[4];
  flow(sigma, a);
  // An arbitrary vector, not the gradient of a criterion: the kernel has to use the flow it is
  // handed.
  const double g[4] = {0.9, -0.6, 1.1, -0.2};
  double dg[4] = {}, da[4] = {};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      dg[i] += d_[i + 4 * j] * g[j];
      da[i] += d_[i + 4 * j] * a[j];
    }
  }
  // The expected tangent is linear in h, so h need not be consistent with the denominator of these
  // vectors.
  const double h = 1.0 / 5e5;
  tangent_at(h, g, a);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      // Stored row by row: word i * 4 + j is entry (i, j).
      EXPECT_NEAR(tangent_[i * 4 + j], d_[i + 4 * j] - h * dg[i] * da[j], 1e-9 * 2e5) << i << j;
      EXPECT_NEAR(dplas_[i + 4 * j], h * dg[i] * da[j], 1e-9 * 2e5) << i << j;
    }
  }
}

TEST_F(KernelPoint, PlaneStressWritesTheLeadingBlockAndBarsStoreNoTangent) {
  const double sigma[4] = {150.0, 50.0, 40.0, 0.0};
  for (int type : {3, 1}) {
    SCOPED_TRACE(type);
    point(type);
    double a[4];
    flow(sigma, a);
    // The sevens mark words the kernel does not write.
    for (double& v : tangent_) v = 7.0;
    for (double& v : dplas_) v = 7.0;
    tangent_at(1e-6, a, a);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(dplas_[3 + 4 * i], 7.0) << i;
      EXPECT_EQ(dplas_[i + 12], 7.0) << i;
    }
    EXPECT_NE(dplas_[0], 7.0);
    if (type == 3) {
      // Three by three, row by row, in the first nine words.
      EXPECT_NEAR(tangent_[1], tangent_[3], 1e-9);
      // Entry (3, 3) is word 8 in the packed three by three tangent but word 10 in the 4 by 4
      // matrices.
      EXPECT_NEAR(tangent_[8], d_[10] - dplas_[10], 1e-9);
      EXPECT_EQ(tangent_[9], 7.0);
    } else {
      for (double v : tangent_) EXPECT_EQ(v, 7.0);
    }
  }
}

TEST_F(KernelPoint, LargeStrainTangentAddsTheCorrectionOfTheElasticStrain) {
  point(4);
  ENTEROS& e = k_->ent;
  e.LARGE = 1;
  e.NLAG = 2;
  e.NCONST = 2;
  const double strat[4] = {0.01, -0.004, 0.006, 0.002}, strap[4] = {0.003, -0.001, 0.002, -0.002};
  for (int i = 0; i < 4; ++i) {
    strat_[i] = strat[i];
    strap_[i] = strap[i];
  }
  const double a[4] = {1.0, -0.5, 0.0, -0.5};
  // h = 0 removes the plastic part, leaving D plus the correction.
  tangent_at(0.0, a, a);
  double de[4], g[16];
  // The elastic strain is (0.007, -0.003, 0.004, 0.004). The correction is not symmetric, so a
  // transposed sum would fail the comparison below.
  for (int i = 0; i < 4; ++i) de[i] = strat[i] - strap[i];
  plrigil_v2d_(*k_, g, de);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(tangent_[i * 4 + j], d_[i + 4 * j] + g[i + 4 * j], 1e-9) << i << j;
  }
}

TEST_F(KernelPoint, TraceLineOnlyForTheFirstPointOfAPass) {
  point(4);
  if (k_->mat.NOUTP.size() < 4) k_->mat.NOUTP.allocate({4}, 0);
  k_->mat.NOUTP(4) = 1;  // traces asked for
  const double sigma[4] = {180.0, -40.0, 60.0, 30.0};
  double a[4];
  flow(sigma, a);
  tangent_at(1e-6, a, a);  // KGAUS 2: no line
  k_->ent.KGAUS = 1;
  tangent_at(1e-6, a, a);
  const double t11 = tangent_[0], t12 = tangent_[1], t22 = tangent_[5];
  // The unit is closed before its file is read back, so that the line has reached the disk.
  k_->units.close(401);
  const std::vector<std::string> trace = lines("fort.401");
  ASSERT_EQ(trace.size(), 1u);
  EXPECT_EQ(trace[0].substr(0, 11), " 3   1     ");
  std::istringstream in(trace[0]);
  int incs = 0, iter = 0;
  double v[3] = {};
  in >> incs >> iter >> v[0] >> v[1] >> v[2];
  EXPECT_NEAR(v[0], t11, 1e-9 * std::fabs(t11));
  EXPECT_NEAR(v[1], t12, 1e-9 * std::fabs(t12));
  EXPECT_NEAR(v[2], t22, 1e-9 * std::fabs(t22));
  // Two integers of width 2, each followed by 2 blanks, then three numbers of width 23: 8 + 69 =
  // 77 characters.
  EXPECT_EQ(trace[0].size(), 2u + 2 + 2 + 2 + 3 * 23);
}

// ---------------------------------------------------------------------------------------
// ply2denu_v2d_.

TEST_F(KernelPoint, FlowDerivativeAtZeroStressStepsByTwoMillionths) {
  point(4);
  const double zero[4] = {}, vectg[4] = {};
  double h[16], f = -1.0;
  ply2denu_v2d_(*k_, f, vectg, h, zero, state_);
  // The von Mises flow of a small uniaxial or shear state over the step 2e-6.
  const double step = 2e-6;
  auto at = [&h](int i, int j) { return h[(i - 1) + 4 * (j - 1)]; };
  // The flow jumps from the zero vector passed in to that of a uniaxial state, (1, -0.5, 0, -0.5),
  // over the step: 1 / 2e-6 = 5e5.
  EXPECT_NEAR(at(1, 1), 1.0 / step, 1e-6 / step);
  EXPECT_NEAR(at(1, 2), -0.5 / step, 1e-6 / step);
  EXPECT_NEAR(at(2, 4), -0.5 / step, 1e-6 / step);
  EXPECT_NEAR(at(3, 3), kSqrt3 / step, 1e-6 / step);
  EXPECT_NEAR(at(1, 3), 0.0, 1e-6 / step);
  // F of the last perturbed state, zz raised by the step.
  EXPECT_NEAR(f, step, 1e-12);
}

TEST_F(KernelPoint, FlowDerivativeIsTheSymmetricSecondDerivativeOfTheCriterion) {
  const double sigma[4] = {180.0, -40.0, 60.0, 30.0};
  for (int type : {4, 3}) {
    SCOPED_TRACE(type);
    point(type);
    const int ns = k_->ent.NSTRE;
    double a[4];
    const double fs = flow(sigma, a);
    double h[16];
    double f = 0.0;
    // a must be the flow at the unperturbed sigma, as the differences are taken from it. The
    // expected matrix follows from F^2 = s^T M s, whose gradient is a = M s / F.
    ply2denu_v2d_(*k_, f, a, h, sigma, state_);
    // (M - a a^T) / F, M with diagonal (1, 1, 3, 1) and -0.5 between normal components.
    const double mm[16] = {1, -0.5, 0, -0.5, -0.5, 1, 0, -0.5, 0, 0, 3, 0, -0.5, -0.5, 0, 1};
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        const double expected = i < ns && j < ns ? (mm[i + 4 * j] - a[i] * a[j]) / fs : 0.0;
        EXPECT_NEAR(h[i + 4 * j], expected, 2e-3 / fs) << i << j;
        // Equality is exact here, whereas the values above only agree within the error of the
        // finite step.
        EXPECT_EQ(h[i + 4 * j], h[j + 4 * i]);
      }
    }
  }
}

TEST_F(KernelPoint, FlowDerivativeIsZeroWhenTheFlowIsKeptAfterTheFirstIteration) {
  point(4);
  k_->mat.NFLUG(1) = 1;
  k_->ent.IITER = 2;
  const double sigma[4] = {180.0, -40.0, 60.0, 30.0};
  double a[4];
  flow(sigma, a);
  double h[16], f = 0.0;
  ply2denu_v2d_(*k_, f, a, h, sigma, state_);
  for (double v : h) EXPECT_EQ(v, 0.0);
  // F is still evaluated when the derivative is skipped: for this stress it is sqrt(37900 +
  // 10800), about 220.7.
  EXPECT_GT(f, 200.0);
}

}  // namespace kesp::test::plane2d_plastic_kernels_test
