// Damage with fibre misalignment of 2D solids at one point: the two modes and their blend, the
// misalignment stresses, a mode loaded below the damage stress, the length limits of both
// modes, a zero stress and the stiffness of the blended damage.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "constitutive/misalignment_damage_v2d.hpp"
#include "constitutive/simple_damage_v2d.hpp"
#include "kesp_fixture.hpp"
#include "plane_point_fixture.hpp"

namespace kesp::test::plane2d_misalignment_damage_test {

namespace {

constexpr double kYoung = 1000.0, kPoisson = 0.25, kThreshold = 1.0, kEnergy = 0.5;

}  // namespace

// One point of a plane-strain element of length 100 with a code-21 material (Mises, exponential
// softening, f 1, n 1, G 0.5: limit 2 E G n^2 / f^2 = 1000) in layer 1 of composite 1, whose
// misalignment weight is set per test. Both thresholds start at f.
class PlaneMisalignmentDamage : public PlaneLawPoint {
 protected:
  Kesp& point(double weight, int ncrit = 2) {
    Kesp& k = plane_point(ncrit, 21);
    ENTEROS& e = k.ent;
    MATRICES& m = k.mat;
    e.LPROP = e.KLAY = 1;
    e.NALGO = 2;
    m.VAREL(1) = 100.0;
    m.FIBUCK.allocate({1, 1, 6}, 0.0);
    m.FIBUCK(1, 1, 4) = weight;
    m.PROPS(1, 1) = kYoung;
    m.PROPS(1, 2) = kPoisson;
    m.PROPS(1, 30) = kThreshold;
    m.PROPS(1, 31) = 1.0;
    m.PROPS(1, 54) = kEnergy;
    state_[7] = state_[15] = kThreshold;
    plane_strain_matrix(kYoung, kPoisson, d0_);
    return k;
  }
  // The law on the record `state` at the undamaged stress sigma with the strain eps (the
  // damaged stress in sgtot_, the stiffness in dmatx_); the scalar damage law of code 4 instead
  // when simple. Returns the stop, "" when it returns.
  std::string at(const double* sigma, const double* eps, double* state, bool simple = false) {
    double d[16];
    for (int i = 0; i < 16; ++i) d[i] = d0_[i];
    for (int i = 0; i < 4; ++i) sigma_[i] = sigma[i];
    return stop_of([&] {
      if (simple) {
        degraa_v2d_(*k_, sigma_, state, state[8], d, sgtot_, dmatx_, eps, 0.5, identity_, identity_, unit_, 0.0, 0.0);
      } else {
        degram_v2d_(*k_, sigma_, state, state[8], d, sgtot_, dmatx_, eps, 0.5, identity_, identity_, unit_, 0.0, 0.0);
      }
    });
  }
  std::string at(const double* sigma) {
    const double eps[4] = {sigma[0] / kYoung, 0.0, 0.0, 0.0};
    return at(sigma, eps, state_);
  }
  // d = 1 - (f / tau) exp((1 - tau / f) / A^-1), A^-1 = G E / (l f^2) - 1/2 (n 1).
  static double softened(double tau, double length) {
    return 1.0 - kThreshold / tau * std::exp((1.0 - tau / kThreshold) / (kEnergy * kYoung / length - 0.5));
  }
  static double mises(const double* s) {
    return std::sqrt(0.5 * ((s[0] - s[1]) * (s[0] - s[1]) + (s[1] - s[3]) * (s[1] - s[3]) +
                            (s[3] - s[0]) * (s[3] - s[0])) +
                     3.0 * s[2] * s[2]);
  }
};

TEST_F(PlaneMisalignmentDamage, TheWeightBlendsTheTwoModes) {
  // Misalignment stresses s1 3 and s2 0.2, misalignment length 50, at sigma = (2, 0, 0, 0):
  // the misalignment mode sees (2 - nu s1, s1, 0, 0), the larger of its two cases, and softens
  // with its own length; the element mode sees sigma, with the length 100.
  const double sigma[4] = {2.0, 0.0, 0.0, 0.0}, eps[4] = {2.0 / kYoung, -0.5 / kYoung, 0.0, 0.1 / kYoung};
  const double misaligned[4] = {2.0 - kPoisson * 3.0, 3.0, 0.0, 0.0};
  const double tau1 = mises(misaligned), tau2 = mises(sigma);
  const double d1 = softened(tau1, 50.0), d2 = softened(tau2, 100.0);
  double psi1 = 0.0, psi2 = 0.0;
  for (int i = 0; i < 4; ++i) {
    psi1 += 0.5 * eps[i] * misaligned[i];
    psi2 += 0.5 * eps[i] * sigma[i];
  }
  for (const double x : {0.0, 0.25, 1.0}) {
    SCOPED_TRACE(x);
    Kesp& k = point(x);
    state_[12] = 3.0;
    state_[13] = 0.2;
    state_[16] = 50.0;
    ASSERT_EQ(at(sigma, eps, state_), "");
    const double d = x * d1 + (1.0 - x) * d2;
    EXPECT_NEAR(state_[5], d, 1e-13);
    EXPECT_NEAR(state_[14], d1, 1e-13);
    EXPECT_NEAR(state_[15], tau1, 1e-13);
    EXPECT_NEAR(state_[0], d2, 1e-13);
    EXPECT_NEAR(state_[7], tau2, 1e-13);
    EXPECT_NEAR(state_[6], (x * psi1 + (1.0 - x) * psi2) * d, 1e-15);
    EXPECT_NEAR(state_[3], (1.0 - d) * (x * tau1 + (1.0 - x) * tau2), 1e-13);
    EXPECT_EQ(state_[11], state_[3]);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(sgtot_[i], (1.0 - d) * sigma[i], 1e-13);
    EXPECT_NEAR(k.ent.DAMAG, 0.5 * d, 1e-15);
    if (x != 0.0) continue;
    // Weight 0 is the scalar damage law of the element, to the last bit.
    double simple[33] = {};
    simple[7] = kThreshold;
    const double totals[3] = {k.ent.DISID, k.ent.DAMAG, k.ent.TTVOL};
    const double sg[4] = {sgtot_[0], sgtot_[1], sgtot_[2], sgtot_[3]};
    k.ent.DISID = k.ent.DAMAG = k.ent.TTVOL = 0.0;
    ASSERT_EQ(at(sigma, eps, simple, true), "");
    for (int w : {3, 5, 6, 7, 8, 11}) EXPECT_EQ(state_[w], simple[w]) << w + 1;
    EXPECT_EQ(state_[0], simple[5]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sg[i], sgtot_[i]);
    EXPECT_EQ(totals[0], k.ent.DISID);
    EXPECT_EQ(totals[1], k.ent.DAMAG);
    EXPECT_EQ(totals[2], k.ent.TTVOL);
  }
}

TEST_F(PlaneMisalignmentDamage, MisalignmentStressCases) {
  // The misalignment mode takes the larger of (sigma with s1 on yy less nu s1 on xx) and
  // (sigma with s2 on the shear); without misalignment stresses it sees sigma, as the element
  // mode does, and with equal thresholds and lengths both modes damage alike whatever the weight.
  struct Case {
    const char* name;
    int ncrit;
    double s1, s2;
    double sigma[4];
    double tau1;
  };
  const Case cases[] = {
      {"s1 decides", 2, 3.0, 0.2, {2, 0, 0, 0}, std::sqrt(1.25 * 1.25 - 1.25 * 3.0 + 9.0)},
      {"s2 decides", 2, 0.4, 2.0, {2, 0, 0, 0}, std::sqrt(4.0 + 12.0)},
      {"none, Mises", 2, 0.0, 0.0, {2, -1, 0.5, 0.3}, 0.0},
      {"none, shear", 2, 0.0, 0.0, {0, 0, 3, 0}, 0.0},
      {"none, principal", 5, 0.0, 0.0, {2, -1, 0.5, 0.3}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double d = -1.0;
    for (const double x : {0.0, 0.5, 1.0}) {
      point(x, c.ncrit);
      state_[12] = c.s1;
      state_[13] = c.s2;
      ASSERT_EQ(at(c.sigma), "");
      if (c.tau1 != 0.0) {
        EXPECT_NEAR(state_[15], c.tau1, 1e-13);
        break;
      }
      EXPECT_EQ(state_[15], state_[7]);
      EXPECT_EQ(state_[14], state_[0]);
      EXPECT_GT(state_[5], 0.0);
      if (d >= 0.0) {
        EXPECT_NEAR(state_[5], d, 1e-15);
      }
      d = state_[5];
    }
  }
}

TEST_F(PlaneMisalignmentDamage, AModeLoadedBelowTheDamageStressKeepsItsDamage) {
  // A misalignment threshold below f (a plain material starts it at 0): the mode loads at
  // tau = 0.5 < f, where the softening law gives a negative damage; the damage stays.
  struct Case {
    const char* name;
    double d_old, r_old;
    bool linear;
  };
  const Case cases[] = {{"fresh, exponential", 0.0, 0.0, false},
                        {"damaged, exponential", 0.2, 0.1, false},
                        {"damaged, linear", 0.2, 0.1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    point(1.0);
    k_->mat.PROPS(1, 51) = c.linear ? 1.0 : 0.0;
    state_[14] = state_[5] = c.d_old;
    state_[15] = c.r_old;
    const double sigma[4] = {0.5, 0.0, 0.0, 0.0};
    ASSERT_EQ(at(sigma), "");
    EXPECT_EQ(state_[15], 0.5);
    EXPECT_EQ(state_[14], c.d_old);
    EXPECT_EQ(state_[5], c.d_old);
    EXPECT_EQ(sgtot_[0], (1.0 - c.d_old) * 0.5);
    EXPECT_EQ(state_[6], 0.0);
  }
}

TEST_F(PlaneMisalignmentDamage, LengthLimitOfEachMode) {
  // limit 2 E G n^2 / f^2 = 1000 for both modes; the misalignment mode takes the element's
  // length when its own is 0, and is checked first.
  const std::string mis = ">>>> LONG. CARCTERISTICA DESALINEACION MAYOR QUE EL LIMITE";
  const std::string own = ">>>> LONG. CARCTERISTICA DEL ELEMENTO MAYOR QUE EL LIMITE";
  struct Case {
    const char* name;
    double word17, element, area;
    std::string stop, values;
  };
  const Case cases[] = {
      {"misalignment just below", 999.0, 100.0, 4.0, "", ""},
      {"misalignment just above", 1001.0, 100.0, 4.0, mis, "0.1001E+04     0.1000E+04"},
      {"element just below", 0.0, 999.0, 4.0, "", ""},
      {"element just above, misalignment falls back", 0.0, 1001.0, 4.0, mis, "0.1001E+04     0.1000E+04"},
      {"element just above", 500.0, 1001.0, 4.0, own, "0.1001E+04     0.1000E+04"},
      {"zero length", 0.0, 0.0, 0.0, mis, "0.0000E+00     0.1000E+04"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = point(0.5);
    k.units.open(2, dir_ / "t.mec.sal", veldran::FileForm::text, veldran::OpenMode::replace);
    k.mat.VAREL(1) = c.element;
    k.ent.TVOLU = c.area;
    state_[16] = c.word17;
    const double sigma[4] = {0.5, 0.0, 0.0, 0.0};
    EXPECT_EQ(at(sigma), c.stop);
    if (!c.values.empty()) {
      EXPECT_NE(read("t.mec.sal").find(c.values), std::string::npos) << read("t.mec.sal");
    }
  }
}

TEST_F(PlaneMisalignmentDamage, AZeroStressLeavesThePointAsItWas) {
  // The principal criterion of a zero stress is 0, not a quotient of zeros: no mode loads,
  // whatever the thresholds.
  for (const int ncrit : {2, 5}) {
    SCOPED_TRACE(ncrit);
    point(0.5, ncrit);
    state_[14] = 0.3;
    state_[15] = 0.0;
    state_[5] = 0.15;
    const double sigma[4] = {0.0, 0.0, 0.0, 0.0};
    ASSERT_EQ(at(sigma), "");
    EXPECT_EQ(state_[14], 0.3);
    EXPECT_EQ(state_[15], 0.0);
    EXPECT_EQ(state_[5], 0.15);
    EXPECT_EQ(state_[3], 0.0);
    EXPECT_EQ(state_[8], 1.0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sgtot_[i], 0.0);
  }
}

TEST_F(PlaneMisalignmentDamage, StiffnessOfTheBlendedDamage) {
  // The misalignment mode loads (s1 3) while the element mode stays below f: with weight 1 the
  // point returns the secant (1 - d) D of the blended damage; with weight 0 the loading mode
  // does not count and the stiffness is elastic; NALGO 1 is always elastic.
  struct Case {
    double x;
    int nalgo;
    bool secant;
  };
  for (const Case c : {Case{1.0, 2, true}, Case{0.5, 3, true}, Case{0.0, 2, false}, Case{1.0, 1, false}}) {
    SCOPED_TRACE(c.x);
    SCOPED_TRACE(c.nalgo);
    point(c.x);
    k_->ent.NALGO = c.nalgo;
    state_[12] = 3.0;
    const double sigma[4] = {0.5, 0.0, 0.0, 0.0};
    ASSERT_EQ(at(sigma), "");
    const double d = state_[5];
    EXPECT_EQ(d > 0.0, c.x > 0.0);
    EXPECT_EQ(state_[8], c.secant ? 0.0 : 1.0);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(dmatx_[i], (c.secant ? 1.0 - d : 1.0) * d0_[i], 1e-12) << i;
  }
}

}  // namespace kesp::test::plane2d_misalignment_damage_test
