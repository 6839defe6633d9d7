// Generalised damage of 2D solids at one point: the tension and compression sides, the growth
// and saturation of kappa, the elastic band of the threshold, the stiffness, the length limit,
// the threshold curves and the equivalent stresses of the damage surface.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "constitutive/generalised_damage_v2d.hpp"
#include "constitutive/yield_criteria.hpp"
#include "kesp_fixture.hpp"
#include "plane_point_fixture.hpp"

namespace kesp::test::plane2d_generalised_damage_test {

namespace {

constexpr double kYoung = 1000.0, kStrength = 20.0, kRatio = 10.0;

}  // namespace

// One point of a plane-strain element of length 1 with a code-5 material: Mises surface,
// compressive strength 20, strength ratio 10, threshold curves of exponent 1 and slope 5 on
// both sides, fracture energies 1 (tension) and 10 (compression).
class PlaneGeneralisedDamage : public PlaneLawPoint {
 protected:
  Kesp& point(int ncrit = 2) {
    Kesp& k = plane_point(ncrit, 5);
    ENTEROS& e = k.ent;
    MATRICES& m = k.mat;
    e.NALGO = 2;
    e.TOLER = 1e-6;
    m.VAREL(1) = 1.0;
    m.PROPS(1, 1) = kYoung;
    m.PROPS(1, 7) = kStrength;
    m.PROPS(1, 20) = kRatio;
    for (int c : {10, 16}) m.PROPS(1, c) = 1.0;
    for (int c : {11, 17}) m.PROPS(1, c) = 5.0;
    for (int c : {12, 18}) m.PROPS(1, c) = 1.0;
    m.PROPS(1, 13) = 1.0;
    m.PROPS(1, 19) = 10.0;
    state_[3] = state_[7] = kStrength;
    state_[10] = 1.0;
    // No Poisson contraction: D = diag(E, E, E/2, E) with the engineering shear.
    plane_strain_matrix(kYoung, 0.0, d0_);
    return k;
  }
  // The law at the effective stress sigma and its strain D^-1 sigma; the damaged stress in
  // sgtot_, the stiffness in dmatx_; returns the stop, "" when it returns.
  std::string at(const double* sigma) {
    double d[16], eps[4];
    for (int i = 0; i < 16; ++i) d[i] = d0_[i];
    for (int i = 0; i < 4; ++i) eps[i] = sigma[i] / d0_[i * 5];
    return stop_of([&] {
      degrab_v2d_(*k_, sigma, state_, state_[8], d, sgtot_, dmatx_, eps, identity_, identity_, unit_, 0.0, 0.0);
    });
  }
  std::string uniaxial(double s) {
    const double sigma[4] = {s, 0, 0, 0};
    return at(sigma);
  }
  double kappa() const { return state_[9]; }
  double damage() const { return state_[5]; }
  double threshold() const { return state_[3]; }
};

TEST_F(PlaneGeneralisedDamage, EachSideUsesOnlyItsOwnCurveAndEnergy) {
  // Uniaxial tension past the threshold: r = s0 + 5 kappa of the tension curve (s0 = 20 / 10),
  // kappa the fixed point of kappa = e (1 - r / F) / g with e = eps . sigma and g = Gt n sum<s>
  // / F = 300 / F; compression the same on its curve (s0 = 20) with g = Gc sum<-s> / F = 300 / F.
  // A plane stress with a
  // compressive zz stress is still pure tension: the share takes the in-plane principal stresses.
  struct Case {
    const char* name;
    double sigma[4];
    double s0;
    int other[5];  // the columns of the other side (Q, B, switch, G and a spare)
  };
  const Case cases[] = {{"tension", {30, 0, 0, 0}, 2.0, {16, 17, 18, 19, 19}},
                        {"tension, compressive zz", {30, 0, 0, -10}, 2.0, {16, 17, 18, 19, 19}},
                        {"compression", {-30, 0, 0, 0}, 20.0, {10, 11, 12, 13, 13}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    point();
    ASSERT_EQ(at(c.sigma), "");
    double e = 0.0;
    for (int i = 0; i < 4; ++i) e += c.sigma[i] * c.sigma[i] / d0_[i * 5];
    StressInvariants inv;
    const double f = modaux_r_v2d_(*k_, c.sigma, state_, unit_, 0.0, 0.0, inv);
    const double g = 300.0 / f;
    const double expected = e * (1.0 - c.s0 / f) / g / (1.0 + e * 5.0 / (f * g));
    EXPECT_NEAR(kappa(), expected, 1e-6 * expected);
    EXPECT_NEAR(threshold(), c.s0 + 5.0 * kappa(), 1e-12);
    EXPECT_NEAR(state_[4], threshold() * 5.0 / threshold(), 1e-12);  // r B / value
    EXPECT_EQ(state_[7], f);
    EXPECT_EQ(damage(), 1.0 - threshold() / f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sgtot_[i], (1.0 - damage()) * c.sigma[i]);
    // The other side's curve and energy change nothing.
    const double kept[4] = {kappa(), threshold(), damage(), state_[4]};
    point();
    for (int col : c.other) k_->mat.PROPS(1, col) *= 3.0;
    ASSERT_EQ(at(c.sigma), "");
    EXPECT_EQ(kappa(), kept[0]);
    EXPECT_EQ(threshold(), kept[1]);
    EXPECT_EQ(damage(), kept[2]);
    EXPECT_EQ(state_[4], kept[3]);
  }
}

TEST_F(PlaneGeneralisedDamage, KappaSaturatesAtOne) {
  // A tiny tension energy: kappa stops at 1. With the slope switch 0 the curve is 0 there: the
  // point is fully damaged and the threshold modulus stays finite.
  struct Case {
    int zeroed;
    double r;
  };
  for (const Case c : {Case{1, 7.0}, Case{0, 0.0}}) {
    SCOPED_TRACE(c.zeroed);
    point();
    k_->mat.PROPS(1, 13) = 1e-6;
    k_->mat.PROPS(1, 12) = c.zeroed;
    ASSERT_EQ(uniaxial(30.0), "");
    EXPECT_EQ(kappa(), 1.0);
    EXPECT_EQ(threshold(), c.r);
    EXPECT_EQ(damage(), 1.0 - c.r / 30.0);
    EXPECT_TRUE(std::isfinite(state_[4]));
    // Loaded further, kappa stays at 1.
    ASSERT_EQ(uniaxial(60.0), "");
    EXPECT_EQ(kappa(), 1.0);
    EXPECT_EQ(damage(), 1.0 - c.r / 60.0);
  }
}

TEST_F(PlaneGeneralisedDamage, CyclesBelowThePeakDamageNoFurther) {
  // Between the threshold and the last peak the damage would fall: kappa, the threshold and the
  // damage keep their values, and a return to the peak finds the point as the peak left it.
  point();
  ASSERT_EQ(uniaxial(30.0), "");
  const double kappa0 = kappa(), r0 = threshold(), d0 = damage();
  ASSERT_LT(r0, 25.0);
  for (int cycle = 0; cycle < 3; ++cycle) {
    SCOPED_TRACE(cycle);
    for (const double s : {25.0, 30.0}) {
      ASSERT_EQ(uniaxial(s), "");
      EXPECT_EQ(kappa(), kappa0);
      EXPECT_EQ(threshold(), r0);
      EXPECT_EQ(damage(), d0);
      EXPECT_EQ(sgtot_[0], (1.0 - d0) * s);
    }
  }
  // Past the peak the damage grows again.
  ASSERT_EQ(uniaxial(35.0), "");
  EXPECT_GT(kappa(), kappa0);
  EXPECT_GT(damage(), d0);
}

TEST_F(PlaneGeneralisedDamage, AnExcessBelowTheToleranceBandIsElastic) {
  // TOLER 1e-2 and r 20: an equivalent stress within 1e-4 TOLER r = 2e-5 above r is elastic.
  struct Case {
    double excess;
    bool loads;
  };
  for (const Case c : {Case{0.0, false}, Case{1.9e-5, false}, Case{2.1e-5, true}, Case{1e-3, true}}) {
    SCOPED_TRACE(c.excess);
    point();
    k_->ent.TOLER = 1e-2;
    ASSERT_EQ(uniaxial(-(kStrength + c.excess)), "");
    if (c.loads) {
      EXPECT_NEAR(state_[7], kStrength + c.excess, 1e-12);
      EXPECT_GT(kappa(), 0.0);
      EXPECT_EQ(state_[8], 0.0);
    } else {
      EXPECT_EQ(state_[7], kStrength);
      EXPECT_EQ(kappa(), 0.0);
      EXPECT_EQ(threshold(), kStrength);
      EXPECT_EQ(damage(), 0.0);
      EXPECT_EQ(state_[8], 1.0);
      for (int i = 0; i < 16; ++i) EXPECT_EQ(dmatx_[i], d0_[i]) << i;
    }
  }
}

TEST_F(PlaneGeneralisedDamage, StiffnessOfALoadingPoint) {
  // NALGO 1 keeps the elastic stiffness while the damage grows; from 2 the secant (1 - d) D.
  struct Case {
    int nalgo;
    bool secant;
  };
  for (const Case c : {Case{1, false}, Case{2, true}}) {
    SCOPED_TRACE(c.nalgo);
    point();
    k_->ent.NALGO = c.nalgo;
    ASSERT_EQ(uniaxial(30.0), "");
    ASSERT_GT(damage(), 0.0);
    EXPECT_EQ(state_[8], c.secant ? 0.0 : 1.0);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(dmatx_[i], (c.secant ? 1.0 - damage() : 1.0) * d0_[i], 1e-12) << i;
  }
  // Unloading below the threshold: the damage stays, the elastic stiffness comes back.
  const double d = damage(), s = 0.5 * threshold();
  ASSERT_EQ(uniaxial(s), "");
  EXPECT_EQ(damage(), d);
  EXPECT_EQ(state_[8], 1.0);
  EXPECT_EQ(sgtot_[0], (1.0 - d) * s);
}

TEST_F(PlaneGeneralisedDamage, LengthAtTheLimitOfTheCompressionEnergyStops) {
  // limit 2 E Gc / fc^2 = 50, for the element's length word or the square root of its area.
  struct Case {
    double word, area;
    bool stops;
  };
  const Case cases[] = {{49.9, 0.0, false}, {50.1, 0.0, true}, {0.0, 49.9 * 49.9, false}, {0.0, 50.1 * 50.1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word + c.area);
    Kesp& k = point();
    k.units.open(2, dir_ / "t.mec.sal", veldran::FileForm::text, veldran::OpenMode::replace);
    k.mat.VAREL(1) = c.word;
    k.ent.TVOLU = c.area;
    EXPECT_EQ(uniaxial(30.0), c.stops ? ">>>> LONG. CARCTERISTICA DEL ELEMENTO MAYOR QUE EL LIMITE" : "");
    if (c.stops) {
      EXPECT_NE(read("t.mec.sal").find("0.5010E+02     0.5000E+02"), std::string::npos) << read("t.mec.sal");
    }
  }
}

TEST_F(PlaneGeneralisedDamage, ThresholdCurves) {
  // B' kappa^Q + s0; with the switch 0, B' = -s0 and the curve is s0 (1 - kappa^Q).
  Kesp& k = point();
  struct Case {
    double kappa, s0, q, b;
    int zeroed;
    double value, coefficient;
  };
  const Case cases[] = {{1.0, 20.0, 2.0, 99.0, 0, 0.0, -20.0},
                        {0.5, 20.0, 2.0, 99.0, 0, 15.0, -20.0},
                        {0.5, 20.0, 1.0, 8.0, 1, 24.0, 8.0},
                        {0.0, 2.0, 0.5, -3.0, 1, 2.0, -3.0}};
  for (const Case& c : cases) {
    double value = -1, coefficient = -1;
    daeqf1_v2d_(k, c.kappa, coefficient, value, c.s0, c.q, c.zeroed, c.b);
    EXPECT_EQ(value, c.value) << c.kappa << " " << c.q;
    EXPECT_EQ(coefficient, c.coefficient);
  }
  // An exponent 0 stops with its second line in the listing.
  k.units.open(2, dir_ / "t.mec.sal", veldran::FileForm::text, veldran::OpenMode::replace);
  double value = 0, coefficient = 0;
  EXPECT_EQ(stop_of([&] { daeqf1_v2d_(k, 0.5, coefficient, value, 20.0, 0.0, 1, 1.0); }),
            ">>>> DETENIDO EN LA RUTINA PLEQS1_EP");
  EXPECT_NE(read("t.mec.sal").find(" -->      *** EXPONENTE Q DEBE SER MAYOR A CERO"), std::string::npos);
}

TEST_F(PlaneGeneralisedDamage, EquivalentStressOfTheDamageSurface) {
  // Known stresses of the surface's criteria; Lubliner-Oller with alpha 0: R s in tension, s in
  // compression. A strength factor below 1 divides the result; NCRIT 6 defines none.
  const double s = 3.0, sq3 = std::sqrt(3.0);
  struct Case {
    const char* name;
    int ncrit;
    double factor;
    double sigma[4];
    double f;
  };
  const Case cases[] = {{"Tresca uniaxial", 1, 1.0, {s, 0, 0, 0}, s},
                        {"Tresca shear", 1, 1.0, {0, 0, s, 0}, 2 * s},
                        {"Mises uniaxial", 2, 1.0, {s, 0, 0, 0}, s},
                        {"Mises shear", 2, 1.0, {0, 0, s, 0}, sq3 * s},
                        {"Mises, factor 0.5", 2, 0.5, {0, 0, s, 0}, 2 * sq3 * s},
                        {"Drucker-Prager phi 0 shear", 4, 1.0, {0, 0, s, 0}, sq3 * s},
                        {"Lubliner-Oller tension", 5, 1.0, {s, 0, 0, 0}, kRatio * s},
                        {"Lubliner-Oller compression", 5, 1.0, {-s, 0, 0, 0}, s}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    point(c.ncrit);
    state_[10] = c.factor;
    StressInvariants inv;
    EXPECT_NEAR(modaux_r_v2d_(*k_, c.sigma, state_, unit_, 0.0, 0.0, inv), c.f, 1e-12);
    EXPECT_EQ(k_->ent.FREDUC, 1.0);
  }
  point(6);
  EXPECT_EQ(uniaxial(30.0), ">>>> CRITERIO DE DANO SIN FUNCION EQUIVALENTE");
}

}  // namespace kesp::test::plane2d_generalised_damage_test
