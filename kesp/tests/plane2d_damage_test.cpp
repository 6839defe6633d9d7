// Damage laws of 2D solids: the scalar damage law at one point (softening against its closed
// form, unloading, stiffness policy, length limits, equivalent stresses), the principal
// stresses and strength factors, the refusals of the model input and whole runs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "constitutive/fatigue_factors.hpp"
#include "constitutive/simple_damage_v2d.hpp"
#include "constitutive/yield_criteria.hpp"
#include "kesp_fixture.hpp"
#include "plane2d/driver_v2d.hpp"
#include "plane2d/plane_calls.hpp"
#include "plane_fixture.hpp"
#include "plane_point_fixture.hpp"
#include "shell/problem_head.hpp"

namespace kesp::test::plane2d_damage_test {

namespace {

constexpr double kYoung = 1000.0, kThreshold = 1.0, kEnergy = 0.5, kLength = 100.0;

}  // namespace

// A run context with one code-4 material (von Mises, exponential softening) and one point of a
// plane-strain element of characteristic length kLength.
class PlaneDamagePoint : public PlaneLawPoint {
 protected:
  Kesp& point(int ncrit = 2, double length = kLength) {
    Kesp& k = plane_point(ncrit, 4);
    MATRICES& m = k.mat;
    k.ent.NALGO = 2;
    m.VAREL(1) = length;
    m.PROPS(1, 1) = kYoung;
    m.PROPS(1, 30) = kThreshold;
    m.PROPS(1, 31) = 1.0;
    m.PROPS(1, 54) = kEnergy;
    state_[7] = kThreshold;
    // A plane-strain elastic matrix (nu 0.25).
    plane_strain_matrix(kYoung, 0.25, d0_);
    return k;
  }
  // The law at the undamaged stress sigma with the strain eps; the damaged stress in sgtot_,
  // the stiffness in dmatx_ (column-major); returns the stop, "" when it returns.
  std::string at(const double* sigma, const double* eps) {
    for (int i = 0; i < 4; ++i) sigma_[i] = sigma[i];
    double d[16];
    for (int i = 0; i < 16; ++i) d[i] = d0_[i];
    return stop_of([&] {
      degraa_v2d_(*k_, sigma_, state_, state_[8], d, sgtot_, dmatx_, eps, 0.5, identity_, identity_, unit_, 0.0,
                  0.0);
    });
  }
  // Uniaxial stress s along x with the strain s / E.
  std::string uniaxial(double s) {
    const double sigma[4] = {s, 0, 0, 0}, eps[4] = {s / kYoung, 0, 0, 0};
    return at(sigma, eps);
  }
  double damage() const { return state_[5]; }
};

TEST_F(PlaneDamagePoint, ExponentialSofteningFollowsItsClosedFormAndDissipatesTheFractureEnergy) {
  // A long element (A = 2) softens fast enough for the steps to reach the end of it.
  const double length = 500.0;
  Kesp& k = point(2, length);
  const double g = kEnergy / length;
  const double a = 1.0 / (kEnergy * kYoung / (length * kThreshold * kThreshold) - 0.5);
  // Loaded by small steps far past the peak: d = 1 - (f / tau) exp(A (1 - tau / f)).
  for (int step = 0; step <= 15000; ++step) {
    const double tau = kThreshold * (1.0 + step * 1e-3);
    ASSERT_EQ(uniaxial(tau), "");
    const double d = 1.0 - kThreshold / tau * std::exp(a * (1.0 - tau / kThreshold));
    ASSERT_NEAR(damage(), d, 1e-12) << tau;
    ASSERT_NEAR(sgtot_[0], (1.0 - d) * tau, 1e-12);
    EXPECT_EQ(sigma_[0], sgtot_[0]);
    ASSERT_NEAR(state_[7], tau, 1e-14);
    ASSERT_NEAR(state_[3], (1.0 - d) * tau, 1e-12);
    ASSERT_EQ(state_[11], state_[3]);
  }
  // The work released by the softening is the fracture energy per unit volume G / l.
  EXPECT_NEAR(state_[6], g, 0.01 * g);
  // Run totals of the point (weight 0.5).
  EXPECT_NEAR(k.ent.DISID, 0.5 * state_[6], 1e-12);
  EXPECT_GT(k.ent.TTVOL, 0.0);
}

TEST_F(PlaneDamagePoint, UnloadingKeepsTheDamageAndTheElasticStiffness) {
  Kesp& k = point();
  ASSERT_EQ(uniaxial(2.0), "");
  const double d = damage(), w = state_[6], disid = k.ent.DISID;
  ASSERT_GT(d, 0.0);
  EXPECT_EQ(state_[8], 0.0);  // NALGO 2 on loading: the secant stiffness
  ASSERT_EQ(uniaxial(1.5), "");
  EXPECT_EQ(damage(), d);
  EXPECT_EQ(state_[6], w);
  EXPECT_EQ(k.ent.DISID, disid);
  EXPECT_EQ(state_[7], 2.0);
  EXPECT_EQ(state_[8], 1.0);
  EXPECT_NEAR(sgtot_[0], (1.0 - d) * 1.5, 1e-14);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(dmatx_[i], d0_[i]) << i;
  // Reloading past the old threshold damages further.
  ASSERT_EQ(uniaxial(2.5), "");
  EXPECT_GT(damage(), d);
}

TEST_F(PlaneDamagePoint, StiffnessPolicyOfTheLoadingPoint) {
  struct Case {
    int nalgo;
    bool secant;
  };
  for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}}) {
    SCOPED_TRACE(c.nalgo);
    Kesp& k = point();
    k.ent.NALGO = c.nalgo;
    ASSERT_EQ(uniaxial(1.8), "");
    const double d = damage();
    ASSERT_GT(d, 0.0);
    EXPECT_EQ(state_[8], c.secant ? 0.0 : 1.0);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(dmatx_[i], (c.secant ? 1.0 - d : 1.0) * d0_[i], 1e-12) << i;
  }
  // Plane stress keeps the leading 3 x 3 block, packed with leading dimension 3.
  Kesp& k = point();
  k.ent.NTYPE = 3;
  k.ent.NSTRE = 3;
  ASSERT_EQ(uniaxial(1.8), "");
  const double d = damage();
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(dmatx_[i + 3 * j], (1.0 - d) * d0_[i + 4 * j], 1e-12);
  }
}

TEST_F(PlaneDamagePoint, MappedStiffnessCarriesTheMaterialAxes) {
  // out(i, j) = (P D Q)(j, i): with P, Q diagonal the entries scale by p_j q_i.
  Kesp& k = point();
  k.ent.NALGO = 2;
  for (int i = 0; i < 4; ++i) identity_[i * 5] = 1.0 + i;
  ASSERT_EQ(uniaxial(0.5), "");  // below the threshold: the elastic matrix
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_EQ(dmatx_[i + 4 * j], (1.0 + j) * d0_[j + 4 * i] * (1.0 + i)) << i << j;
  }
}

TEST_F(PlaneDamagePoint, LinearSofteningCapsTheDamageAndStopsPastItsRange) {
  // A given softening slope (column 53 not 0): H = Es / (E - Es) = -1/3, d = 1 at tau = 3 f.
  struct Case {
    double tau, d;
  };
  for (const Case c : {Case{1.0, 0.0}, Case{2.0, 0.75}, Case{3.0, 1.0}, Case{5.0, 1.0}}) {
    SCOPED_TRACE(c.tau);
    Kesp& k = point();
    k.mat.PROPS(1, 51) = 1.0;
    k.mat.PROPS(1, 52) = -0.5 * kYoung;
    k.mat.PROPS(1, 53) = 1.0;
    k.mat.PROPS(1, 54) = 0.0;  // unused by a given slope: no length limit
    ASSERT_EQ(uniaxial(c.tau), "");
    EXPECT_NEAR(damage(), c.d, 1e-14);
  }
  // From the fracture energy, H = -f^2 / (2 E g n^2) = -0.1: d = 1 at tau = 10 f; beyond, the
  // law is not defined and the run stops.
  for (const Case c : {Case{5.0, (1.0 - 0.2) / 0.9}, Case{10.0, 1.0}}) {
    Kesp& k = point();
    k.mat.PROPS(1, 51) = 1.0;
    ASSERT_EQ(uniaxial(c.tau), "");
    EXPECT_NEAR(damage(), c.d, 1e-14);
  }
  Kesp& k = point();
  k.mat.PROPS(1, 51) = 1.0;
  EXPECT_EQ(uniaxial(10.5), ">>>> MODELO NO DEFINIDO DETENIDO EN DEGRAA->REVISAR DATOS");
}

TEST_F(PlaneDamagePoint, LengthAtOrBeyondTheSnapBackLimitStops) {
  // limit 2 E G n^2 / f^2 = 1000 (n 1) and 4000 (n 2), whatever the element's own length word.
  struct Case {
    const char* name;
    double ratio, linear, length;
    bool stops;
  };
  const Case cases[] = {{"exponential below", 1.0, 0.0, 999.0, false},
                        {"exponential above", 1.0, 0.0, 1001.0, true},
                        {"exponential at", 1.0, 0.0, 1000.0, true},
                        {"ratio 2 below", 2.0, 0.0, 3999.0, false},
                        {"ratio 2 above", 2.0, 0.0, 4001.0, true},
                        {"linear below", 1.0, 1.0, 999.0, false},
                        {"linear above", 1.0, 1.0, 1001.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = point(2, c.length);
    k.units.open(2, dir_ / "t.mec.sal", veldran::FileForm::text, veldran::OpenMode::replace);
    k.mat.PROPS(1, 31) = c.ratio;
    k.mat.PROPS(1, 51) = c.linear;
    const std::string stop = uniaxial(1.0);
    EXPECT_EQ(stop, c.stops ? ">>>> LONG. CARCTERISTICA DEL ELEMENTO MAYOR QUE EL LIMITE" : "");
    if (c.stops) {
      // The length and the limit follow the message in the listing.
      const std::string listing = read("t.mec.sal");
      const std::string length = c.length == 1000.0 ? "0.1000E+04" : c.length < 2000.0 ? "0.1001E+04" : "0.4001E+04";
      const std::string limit = c.ratio == 1.0 ? "0.1000E+04" : "0.4000E+04";
      EXPECT_NE(listing.find(length + "     " + limit), std::string::npos) << listing;
    }
  }
  // Without an element length, the square root of the element's area.
  Kesp& k = point(2, 0.0);
  k.ent.TVOLU = 1001.0 * 1001.0;
  EXPECT_EQ(uniaxial(1.0), ">>>> LONG. CARCTERISTICA DEL ELEMENTO MAYOR QUE EL LIMITE");
  point(2, 0.0).ent.TVOLU = 999.0 * 999.0;
  EXPECT_EQ(uniaxial(1.0), "");
  // An element without length or area has no length to spread the energy over.
  point(2, 0.0).ent.TVOLU = 0.0;
  EXPECT_EQ(uniaxial(1.0), ">>>> LONG. CARCTERISTICA DEL ELEMENTO MAYOR QUE EL LIMITE");
}

TEST_F(PlaneDamagePoint, EquivalentStressOfEachCriterion) {
  // The threshold word holds the equivalent stress of a loading point (f small enough).
  const double s = 3.0;
  struct Case {
    const char* name;
    int ncrit;
    double phi, ratio;  // friction angle of the record, compression ratio n
    double sigma[4];
    double tau;
  };
  const double sq3 = std::sqrt(3.0);
  const Case cases[] = {
      {"Tresca uniaxial", 1, 0, 1, {s, 0, 0, 0}, s},
      {"Tresca shear", 1, 0, 1, {0, 0, s, 0}, 2 * s},
      {"Mises uniaxial", 2, 0, 1, {s, 0, 0, 0}, s},
      {"Mises shear", 2, 0, 1, {0, 0, s, 0}, sq3 * s},
      {"Mises out of plane", 2, 0, 1, {0, 0, 0, s}, s},
      {"Mises hydrostatic", 2, 0, 1, {s, s, 0, s}, 0},
      {"Mohr-Coulomb phi 0 is Tresca", 3, 0, 1, {0, 0, s, 0}, 2 * s},
      {"Drucker-Prager phi 0 is Mises", 4, 0, 1, {0, 0, s, 0}, sq3 * s},
      {"principal tension", 5, 0, 10, {s, 0, 0, 0}, 10 * s},
      {"principal compression", 5, 0, 10, {-s, 0, 0, 0}, s},
      {"principal shear", 5, 0, 10, {0, 0, s, 0}, 5.5 * std::sqrt(2.0) * s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    point(c.ncrit);
    k_->mat.PROPS(1, 30) = 1e-3;
    k_->mat.PROPS(1, 31) = c.ratio;
    k_->mat.PROPS(1, 54) = 1e-6;
    k_->mat.PROPS(1, 20) = 1.0;
    state_[7] = 0.0;
    state_[1] = c.phi;
    const double eps[4] = {};
    ASSERT_EQ(at(c.sigma, eps), "");
    EXPECT_NEAR(state_[7], c.tau, 1e-12);
  }
}

TEST_F(PlaneDamagePoint, InvariantsAgreeWithTheSolidForms) {
  // The same stress as a solid's: equal equivalent stresses for every criterion and angle.
  Kesp& k = point();
  const double stresses[][4] = {{3, -1, 1.5, 0.5}, {-2, -7, 0.3, -4}, {1, 1, 0, 1}, {0, 0, 2, 0}, {5, 0, 0, 0}};
  for (const auto& sigma : stresses) {
    StressInvariants plane, solid;
    plane_invariants_v2d(k, sigma, unit_, plane);
    Kesp solid_k(dir_);
    solid_k.ent.NTYPE = 6;
    solid_k.ent.NSTR1 = 6;
    const double s6[6] = {sigma[0], sigma[1], sigma[2], sigma[3], 0, 0};
    stress_invariants_v3d(solid_k, s6, solid);
    EXPECT_NEAR(plane.varj2, solid.varj2, 1e-12);
    EXPECT_NEAR(plane.varj3, solid.varj3, 1e-11);
    EXPECT_NEAR(plane.theta, solid.theta, 1e-12);
    for (int code = 1; code <= 4; ++code) {
      for (double phi : {0.0, 0.3, 0.6}) {
        double fp = 0.0, fs = 0.0;
        equivalent_stress_v3d(code, phi, 1.0, 0, 0, plane, fp);
        equivalent_stress_v3d(code, phi, 1.0, 0, 0, solid, fs);
        EXPECT_NEAR(fp, fs, 1e-11) << code << " " << phi;
      }
    }
  }
  // A hydrostatic stress takes theta = 30 degrees; near-corner stresses snap to +-30 degrees.
  StressInvariants inv;
  const double hydro[4] = {2, 2, 0, 2};
  plane_invariants_v2d(k, hydro, unit_, inv);
  EXPECT_NEAR(inv.theta, std::asin(1.0) / 3.0, 1e-15);
  const double uniax[4] = {1, 0, 0, 0};  // sin 3 theta = -1 before the clamp too
  plane_invariants_v2d(k, uniax, unit_, inv);
  EXPECT_NEAR(inv.theta, -std::asin(1.0) / 3.0, 1e-15);
  const double near[4] = {1, 0, 0.1, 0};  // |sin 3 theta| a little below 1, above 0.95
  plane_invariants_v2d(k, near, unit_, inv);
  EXPECT_NEAR(inv.theta, -std::asin(1.0) / 3.0, 1e-15);
}

TEST_F(PlaneDamagePoint, LargeStrainInvariantsTakeTheReferenceConfiguration) {
  // A rigid rotation leaves the Cauchy-Green tensor the identity: the plain invariants.
  Kesp& k = point();
  k.ent.LARGE = 1;
  k.ent.NLAG = 3;
  const double c = std::cos(0.4), s = std::sin(0.4);
  const double rotation[9] = {c, s, 0, -s, c, 0, 0, 0, 1};
  const double sigma[4] = {3, -1, 1.5, 0.5};
  StressInvariants rotated, plain;
  plane_invariants_v2d(k, sigma, rotation, rotated);
  k.ent.LARGE = 0;
  plane_invariants_v2d(k, sigma, unit_, plain);
  EXPECT_NEAR(rotated.smean, plain.smean, 1e-14);
  EXPECT_NEAR(rotated.varj2, plain.varj2, 1e-13);
  // A stretch of 2 along x: p = (4 sxx + syy + szz) / 3.
  k.ent.LARGE = 1;
  const double stretch[9] = {2, 0, 0, 0, 1, 0, 0, 0, 1};
  plane_invariants_v2d(k, sigma, stretch, rotated);
  EXPECT_NEAR(rotated.smean, (4 * 3 - 1 + 0.5) / 3.0, 1e-14);
}

TEST(PlanePrincipal, StressesAndAngle) {
  struct Case {
    double sxx, syy, sxy, s1, s2, angle;
  };
  const double quarter = 0.7853981635, half = 1.570796327;
  const Case cases[] = {{2, 2, 1, 3, 1, quarter},          {5, 1, 0, 5, 1, 0.0},
                        {1, 5, 0, 5, 1, half},             {3, 1, 1, 2 + std::sqrt(2.0), 2 - std::sqrt(2.0), 0.5 * std::atan(1.0)},
                        {1, 3, 1, 2 + std::sqrt(2.0), 2 - std::sqrt(2.0), 0.5 * std::atan(-1.0) + half},
                        {0, 0, 0, 0, 0, quarter}};
  for (const Case& c : cases) {
    double s1, s2, angle;
    prinsi_v2d_(c.sxx, c.syy, c.sxy, s1, s2, angle);
    EXPECT_NEAR(s1, c.s1, 1e-14);
    EXPECT_NEAR(s2, c.s2, 1e-14);
    EXPECT_EQ(angle, c.angle) << c.sxx << " " << c.syy << " " << c.sxy;
  }
}

TEST_F(PlaneDamagePoint, FatigueFactorOfTheLaw) {
  // No period: the factor is exactly 1 and the fatigue state does not move.
  Kesp& k = point();
  k.ent.VNCICL = 1e6;
  k.ent.BCOFAT = 0.3;
  ASSERT_EQ(uniaxial(1.5), "");
  EXPECT_EQ(k.ent.FREDUC, 1.0);
  EXPECT_EQ(k.ent.BCOFAT, 0.3);
  // Fewer than one cycle reduces nothing; many cycles lower the strength, so a point below
  // the threshold damages.
  struct Case {
    double cycles;
    bool reduces;
  };
  for (const Case c : {Case{0.5, false}, Case{1.0, false}, Case{1e6, true}}) {
    SCOPED_TRACE(c.cycles);
    Kesp& kk = point();
    kk.ent.PERIOD = 1.0;
    kk.ent.REVER = 0.0;
    kk.ent.VNCICL = c.cycles;
    ASSERT_EQ(uniaxial(0.9), "");
    if (c.reduces) {
      EXPECT_LT(kk.ent.FREDUC, 1.0);
      EXPECT_GT(damage(), 0.0);
      EXPECT_NEAR(state_[11], state_[3] * kk.ent.FREDUC, 1e-15);
    } else {
      EXPECT_EQ(kk.ent.FREDUC, 1.0);
      EXPECT_EQ(damage(), 0.0);
    }
  }
}

TEST_F(PlaneDamagePoint, TemperatureFactorOfATable) {
  Kesp& k = point();
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  m.PROPS(1, 66) = 3;
  // A point asking an empty table stops naming its material.
  EXPECT_EQ(stop_of([&] { mattemp1_v2d_(k, 0.0, 0.0, 30); }), ">>>> DETENIDO EN LA RUTINA MATTEMP1");
  EXPECT_EQ(veldran::trim_right(e.MENSA), "*** MATERIAL 1: SIN TABLA DE PROPIEDAD-TEMPERATURA");

  Kesp& k2 = point();
  k2.mat.PROPS(1, 66) = 3;
  k2.mat.PROPS(1, 30) = 250.0;
  k2.ent.NNODE = k2.ent.MNODE = 4;
  k2.mat.temperature_points.allocate({1, 100}, 0.0);
  k2.mat.temperature_values.allocate({1, 100}, 0.0);
  const double t[3] = {0.0, 100.0, 300.0}, y[3] = {250.0, 200.0, 100.0};
  for (int i = 0; i < 3; ++i) {
    k2.mat.temperature_points(1, i + 1) = t[i];
    k2.mat.temperature_values(1, i + 1) = y[i];
  }
  k2.mat.SHAPEN.allocate({4}, 0.0);
  k2.mat.DERIV.allocate({2, 4}, 0.0);
  k2.mat.LNODS.allocate({4}, 0);
  k2.mat.TDISPT.allocate({4, 1}, 0.0);
  for (int i = 1; i <= 4; ++i) k2.mat.LNODS(i) = i;
  struct Case {
    double nodes[4];
    double factor;
  };
  const Case cases[] = {{{50, 50, 50, 50}, 225.0 / 250.0},
                        {{0, 100, 100, 0}, 225.0 / 250.0},  // 50 at the centre
                        {{200, 200, 200, 200}, 150.0 / 250.0},
                        {{-40, -40, -40, -40}, 1.0},  // below the table
                        {{500, 500, 500, 500}, 100.0 / 250.0}};
  for (const Case& c : cases) {
    for (int i = 1; i <= 4; ++i) k2.mat.TDISPT(i, 1) = c.nodes[i - 1];
    k2.ent.FREDUC = 1.0;
    mattemp1_v2d_(k2, 0.0, 0.0, 30);
    EXPECT_NEAR(k2.ent.FREDUC, c.factor, 1e-14);
  }
}

}  // namespace kesp::test::plane2d_damage_test

namespace kesp::test::plane2d_damage_test {

namespace {

// An isotropic material of E 1000 and no Poisson contraction with the given model codes
// (NCRIT NCRIP NTINT NFLUG NHARD NMATX) and damage data (columns 30, 31, 51 to 54).
std::string damage_material(const std::string& codes, const std::string& damage) {
  return "'HORMIGON'\n1\n" + codes +
         "\n1000.0 0.0 0.0 1.0 0.0 0.0 250.0 4.0 0.0 0.0 10.0 1.0 5.0 4.0 0.0 0.0 "
         "10.0 1.0 50.0 1.0 0 0 0 0 0 0 0 0 0\n" +
         damage + "\n0 0 0\n0.0 1000.0 0.0 0.0 1000.0 0.0 0.0 0 0 1 1 1 1 0 0\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n";
}

// A generalised damage material (code 5) of E 1000 and no Poisson contraction: compressive
// strength fc (column 7), strength ratio n (column 20), threshold curves of exponent q and the
// slope switch 0 on both sides (fc / n (1 - kappa^q) in tension), fracture energies 0.01
// (tension) and 100 (compression).
std::string surface_material(const std::string& codes, double fc = 1.0, double n = 1.0, double q = 1.0) {
  const std::string f = std::to_string(fc), r = std::to_string(n), e = std::to_string(q);
  return "'HORMIGON'\n1\n" + codes + "\n1000.0 0.0 0.0 1.0 0.0 0.0 " + f + " 0.0 0.0 " + e + " 0.0 0.0 0.01 0.0 0.0 " +
         e + " 0.0 0.0 100.0 " + r + " 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0\n" +
         "0.0 1000.0 0.0 0.0 1000.0 0.0 0.0 0 0 1 1 1 1 0 0\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n";
}

// An increment card of factor 1 (KLECT FACTO DTIME TOLER MITER, the rest 0).
const std::string kCard = "1 1.0 0.0 0.0001 30 0 0 0 0 2 0 0.0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
// The same with the tolerance 1e-10.
const std::string kTightCard = "1 1.0 0.0 1e-10 30 0 0 0 0 2 0 0.0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";

struct Converged {
  double u;              // x displacement of node 2
  double sigma[4], d[4];  // xx stress and damage of the four points
};
std::vector<Converged> increments;

}  // namespace

class PlaneDamageRun : public PlaneDriverRun {
 protected:
  // Runs the driver on the text with the family's calls, the results listing replaced by a
  // record of each converged increment; returns the stop, "" for a normal end.
  std::string drive(const std::string& text) {
    increments.clear();
    return drive_listed(text, [](Kesp& k, int code) {
      if (code != 1) return;
      const MATRICES& m = k.mat;
      Converged r{};
      r.u = m.TDISP(static_cast<int>(m.VBAS6(k.ent.IB6_1 + 1, m.LPNTN(2))) - 1, 1);
      int p = 0;
      for (int i = 1; i <= 2; ++i) {
        for (int j = 1; j <= 2; ++j, ++p) {
          r.sigma[p] = HeldRecord(m.BAS1_V2D, m.POS_12(1, i, j, 1, 1, 1))[0];
          r.d[p] = HeldRecord(m.BAS2_V2D, m.POS_12(1, i, j, 1, 2, 1))[5];
        }
      }
      increments.push_back(r);
    });
  }
  // One plane-stress unit square of length word `length` pulled along x by prescribed
  // displacements du at nodes 2 and 3 in each of n increments.
  static std::string pulled_square(const std::string& material, const std::string& length, double du, int n,
                                   const std::string& card = kCard) {
    PlaneModel model;
    model.sizes = "4 1 1 1 1 1 " + std::to_string(n) + " 0 5 0 0 0";
    model.elements = "1 1 0 " + length + " 3 1 4 2 1  1 2 3 4\n";
    model.materials = material;
    std::string cards;
    for (int i = 0; i < n; ++i) cards += card;
    const std::string u = std::to_string(du);
    model.load_cases = "1\nTIRON\n1 1\n0 " + std::to_string(n) + " 0 0 0 0 0 0 0 0\nSIN CARGAS TERMICAS\n4 0\n1 11 0.0 0.0\n2 10 " +
                       u + " 0.0\n3 10 " + u + " 0.0\n4 10 0.0 0.0\n0\n0\n" + cards;
    return model.text();
  }
  // The square of the material and length word pulled in one increment: the run ends normally
  // when mensa is "", otherwise the material is refused with mensa in the listing.
  void expect_taken_or_refused(const std::string& material, const std::string& length, const char* mensa) {
    const std::string stop = drive(pulled_square(material, length, 5e-4, 1));
    if (*mensa == '\0') {
      EXPECT_EQ(stop, "");
    } else {
      EXPECT_EQ(stop, "** DATOS DE MATERIAL NO VALIDOS **");
      EXPECT_NE(read("t.mec.sal").find(mensa), std::string::npos);
    }
  }
  // The square of the scalar law of model codes `codes` (f 1, n 1, exponential, G 0.5, length
  // 500: A = 2, peak at the strain 1e-3) pulled by 5e-4 in each of 8 increments: at the strain
  // eps every point has the damage d = 1 - exp(2 (1 - x)) / x, x = 1000 eps past 1, and the
  // stress (1 - d) E eps.
  void expect_exponential_square(const std::string& codes) {
    const std::string text = pulled_square(damage_material(codes, "1.0 1.0 0 0 0 0.5"), "500.0", 5e-4, 8);
    const std::string stop = drive(text);
    ASSERT_EQ(stop, "") << stop << read("t.mec.sal");
    ASSERT_EQ(increments.size(), 8u);
    for (std::size_t i = 0; i < increments.size(); ++i) {
      SCOPED_TRACE(i);
      const Converged& c = increments[i];
      const double eps = 5e-4 * static_cast<double>(i + 1);
      const double x = std::fmax(1.0, 1000.0 * eps);
      const double d = 1.0 - std::exp(2.0 * (1.0 - x)) / x;
      for (int p = 0; p < 4; ++p) {
        EXPECT_NEAR(c.d[p], d, 1e-9) << p;
        EXPECT_NEAR(c.sigma[p], (1.0 - d) * 1000.0 * eps, 1e-9) << p;
      }
    }
    EXPECT_GT(increments.back().d[0], 0.99);
  }
};

TEST_F(PlaneDamageRun, ScalarDamageSquarePulledPastItsPeak) {
  expect_exponential_square("2 2 4 1 1 1");
  for (std::size_t i = 0; i < increments.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(increments[i].u, 5e-4 * static_cast<double>(i + 1), 1e-12);
  }
}

TEST_F(PlaneDamageRun, DamageDataWithoutAnEquivalentStressOrThresholdAreRefused) {
  struct Case {
    const char* codes;
    const char* damage;
    const char* mensa;  // "" when the model runs
  };
  const Case cases[] = {
      {"2 2 4 1 1 1", "1.0 1.0 0 0 0 0.5", ""},
      {"2 2 4 1 1 1", "0.0 1.0 0 0 0 0.5", "*** MATERIAL 1: NTINT 4, TENSION DE DANO NO POSITIVA"},
      {"2 2 4 1 1 1", "-1.0 1.0 0 0 0 0.5", "*** MATERIAL 1: NTINT 4, TENSION DE DANO NO POSITIVA"},
      {"0 2 4 1 1 1", "1.0 1.0 0 0 0 0.5", "*** MATERIAL 1: NTINT 4, NCRIT SIN TENSION EQUIVALENTE"},
      {"2 2 21 1 1 1", "1.0 1.0 0 0 0 0.5", ""},
      {"2 2 21 1 1 1", "0.0 1.0 0 0 0 0.5", "*** MATERIAL 1: NTINT 21, TENSION DE DANO NO POSITIVA"},
      {"0 2 21 1 1 1", "1.0 1.0 0 0 0 0.5", "*** MATERIAL 1: NTINT 21, NCRIT SIN TENSION EQUIVALENTE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.codes) + " / " + c.damage);
    expect_taken_or_refused(damage_material(c.codes, c.damage), "500.0", c.mensa);
  }
}

TEST_F(PlaneDamageRun, GeneralisedDamageDataThatGiveNoSurfaceOrThresholdAreRefused) {
  struct Case {
    const char* codes;
    double fc, n, q;
    const char* mensa;  // "" when the model runs
  };
  const Case cases[] = {
      {"2 2 5 1 1 1", 1.0, 1.0, 1.0, ""},
      {"5 2 5 1 1 1", 1.0, 1.0, 1.0, ""},
      {"0 2 5 1 1 1", 1.0, 1.0, 1.0, "*** MATERIAL 1: NTINT 5, NCRIT SIN TENSION EQUIVALENTE"},
      {"6 2 5 1 1 1", 1.0, 1.0, 1.0, "*** MATERIAL 1: NTINT 5, NCRIT SIN TENSION EQUIVALENTE"},
      {"2 2 5 1 1 1", 0.0, 1.0, 1.0, "*** MATERIAL 1: NTINT 5, RESISTENCIA A COMPRESION NO POSITIVA"},
      {"2 2 5 1 1 1", 1.0, 0.0, 1.0, "*** MATERIAL 1: NTINT 5, RELACION DE RESISTENCIAS NO POSITIVA"},
      {"2 2 5 1 1 1", 1.0, 1.0, -1.0, "*** MATERIAL 1: NTINT 5, EXPONENTE Q NEGATIVO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.codes) + " / " + std::to_string(c.fc) + " " + std::to_string(c.n) + " " +
                 std::to_string(c.q));
    expect_taken_or_refused(surface_material(c.codes, c.fc, c.n, c.q), "1.0", c.mensa);
  }
}

TEST_F(PlaneDamageRun, GeneralisedDamageSquarePulledPastItsPeak) {
  // Pure tension of fc 1, n 1: the threshold r = 1 - kappa of the tension curve, and at a
  // loading increment kappa = kappa_o + e (1 - r / F - d_o) / g with F = E eps, e = E eps^2 and
  // g = Gt / l = 0.01: linear in kappa. The damaged stress is (1 - d) E eps = r.
  const std::string text = pulled_square(surface_material("2 2 5 1 1 1"), "1.0", 5e-4, 8, kTightCard);
  const std::string stop = drive(text);
  ASSERT_EQ(stop, "") << stop << read("t.mec.sal");
  ASSERT_EQ(increments.size(), 8u);
  double kappa = 0.0, d = 0.0, r = 1.0;
  for (std::size_t i = 0; i < increments.size(); ++i) {
    SCOPED_TRACE(i);
    const Converged& c = increments[i];
    const double eps = 5e-4 * static_cast<double>(i + 1), f = 1000.0 * eps, e = f * eps, g = 0.01;
    EXPECT_NEAR(c.u, eps, 1e-12);
    if (f - r > 1e-12) {
      kappa = (kappa + e * (1.0 - 1.0 / f - d) / g) / (1.0 - e / (f * g));
      r = 1.0 - kappa;
      d = std::fmax(d, 1.0 - r / f);
    }
    for (int p = 0; p < 4; ++p) {
      EXPECT_NEAR(c.d[p], d, 1e-8) << p;
      EXPECT_NEAR(c.sigma[p], (1.0 - d) * f, 1e-8) << p;
    }
  }
  EXPECT_GT(d, 0.5);
  EXPECT_NEAR(increments.back().sigma[0], r, 1e-8);
}

TEST_F(PlaneDamageRun, MisalignmentDamageSquarePulledPastItsPeak) {
  // A plain material has no misalignment weight: the element mode alone, the law of code 4.
  expect_exponential_square("2 2 21 1 1 1");
}

}  // namespace kesp::test::plane2d_damage_test
