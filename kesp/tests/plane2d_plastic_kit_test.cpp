// The yield-criterion and hardening kit of the 2D solids: equivalent stresses against their
// closed forms, the Lode angle, flow vectors against central differences, the angle laws; the
// hardening laws, the hardening models and their length checks; the plastic step of a point; the
// refusal of data the laws cannot use.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "constitutive/hardening_v2d.hpp"
#include "constitutive/plastic_step_v2d.hpp"
#include "constitutive/simple_damage_v2d.hpp"
#include "constitutive/yield_criteria_v2d.hpp"
#include "frame/kesp.hpp"
#include "kesp_fixture.hpp"
#include "plane_fixture.hpp"
#include "plane_point_fixture.hpp"

namespace kesp::test::plane2d_plastic_kit_test {

namespace {

constexpr double kPi = 3.141592653589793, kSqrt3 = 1.7320508075688772;
constexpr double kE = 1000.0, kYield = 2.0;

}  // namespace

// A criterion and its columns (20, 23, 24, 25) with the friction angle.
struct Criterion {
  const char* name;
  int code;
  double phi, ratio, alpha, gamma, delta;
};

inline const std::vector<Criterion> kCriteria = {
    {"Tresca", 1, 0.0, 0.0, 0.0, 0.0, 0.0},
    {"von Mises", 2, 0.0, 0.0, 0.0, 0.0, 0.0},
    {"Mohr-Coulomb", 3, 0.5, 3.0, 0.0, 0.0, 0.0},
    {"Mohr-Coulomb, ratio of its angle", 3, 0.4, std::pow(std::tan(kPi / 4 + 0.2), 2), 0.0, 0.0, 0.0},
    {"Drucker-Prager", 4, 0.35, 0.0, 0.0, 0.0, 0.0},
    {"Lubliner-Oller", 5, 0.0, 10.0, 0.12, 3.0, 0.5},
};

// The stress of the deviatoric principal values of Lode angle theta (sin 3 theta = x of the
// kit) and size sqrt(J2) = r about the mean p, turned by w in the plane.
inline void lode_stress(double theta, double r, double p, double w, double* sigma) {
  const double a = p + 2.0 / kSqrt3 * r * std::sin(theta + 2.0 * kPi / 3.0);
  const double b = p + 2.0 / kSqrt3 * r * std::sin(theta);
  const double c = std::cos(w), s = std::sin(w);
  sigma[0] = a * c * c + b * s * s;
  sigma[1] = a * s * s + b * c * c;
  sigma[2] = (a - b) * s * c;
  sigma[3] = p + 2.0 / kSqrt3 * r * std::sin(theta - 2.0 * kPi / 3.0);
}

// A run context with one material and a point of a plane-strain element.
class PlaneKitPoint : public KespRun {
 protected:
  Kesp& point(const Criterion& c, int ntint = 1, int nhard = 3) {
    Kesp& k = fresh();
    plane_strain_point(k, c.code, ntint);
    MATRICES& m = k.mat;
    m.NHARD(1) = nhard;
    m.PROPS(1, 1) = kE;
    m.PROPS(1, 7) = kYield;
    m.PROPS(1, 20) = c.ratio;
    m.PROPS(1, 23) = c.alpha;
    m.PROPS(1, 24) = c.gamma;
    m.PROPS(1, 25) = c.delta;
    crit_ = c;
    for (double& w : state_) w = 0.0;
    state_[3] = kYield;
    state_[10] = 1.0;
    return k;
  }
  // The hardening of the point's record at sigma for the plastic strain increment depsp.
  std::string harden(const double* sigma, const double* depsp, const double* vectg, double fbar, int iaccu = 2,
                     double kbase = 0.0) {
    return stop_of([&] { plvari_v2d_(*k_, state_, volume_, sigma, depsp, vectg, dfdr_, dfdphi_, fbar, iaccu, kbase); });
  }
  // The listing of the stops, and the two values of the last stop's report.
  void listing() { k_->units.open(2, dir_ / "t.sal", veldran::FileForm::text, veldran::OpenMode::replace); }
  std::pair<double, double> stop_values() {
    const std::vector<std::string> report = lines_from("t.sal", "AN ERROR HAS BEEN DETECTED");
    EXPECT_GE(report.size(), 4u);
    double a = 0, b = 0;
    if (report.size() >= 4) std::istringstream(report[3]) >> a >> b;
    return {a, b};
  }
  // F of the material's criterion at sigma (friction angle phi), its invariants in inv_.
  double equivalent(const double* sigma, double phi, const double* fgrad = nullptr, double hkin = 0.0,
                    const double* back = nullptr) {
    const double none[4] = {};
    double dfdr = 0.0, f = -7.0;
    plinva_v2d_(*k_, sigma, phi, inv_, dfdr, dfdphi_, f, hkin, back != nullptr ? back : none,
                fgrad != nullptr ? fgrad : unit_);
    EXPECT_EQ(dfdr, -1.0);
    return f;
  }
  double equivalent(const double* sigma) { return equivalent(sigma, crit_.phi); }
  // The flow vector of the material's criterion at sigma.
  void flow(const double* sigma, double* a, const double* fgrad = nullptr) {
    equivalent(sigma, crit_.phi, fgrad);
    double sum = 0.0;
    plyiel_v2d_(*k_, a, crit_.phi, crit_.code, crit_.ratio, crit_.alpha, crit_.gamma, crit_.delta, inv_, sum,
                fgrad != nullptr ? fgrad : unit_);
  }
  // Central differences of F at sigma, component by component.
  void differences(const double* sigma, double* g, const double* fgrad = nullptr) {
    const double h = 1e-5;
    for (int i = 0; i < 4; ++i) {
      double up[4], down[4];
      for (int j = 0; j < 4; ++j) up[j] = down[j] = sigma[j];
      up[i] += h;
      down[i] -= h;
      g[i] = (equivalent(up, crit_.phi, fgrad) - equivalent(down, crit_.phi, fgrad)) / (2 * h);
    }
  }

  // The plastic step at sigma (plane-strain elastic matrix of E 1000, nu 0.25; identity maps).
  void step(const double* sigma, const double* depsp, int iflow = 2, int iaccu = 2) {
    const double none[4] = {};
    modaux_v2d_(*k_, sigma, state_, d_, volume_, ps_, depsp, iflow, iaccu, 0.0, none, m2_, m1_, mpot_, 0.0, unit_,
                0.0, 0.0);
  }
  void elastic_matrix() {
    plane_strain_matrix(kE, 0.25, d_);
    for (int i = 0; i < 16; ++i) m1_[i] = m2_[i] = (i % 5 == 0) ? 1.0 : 0.0;
    for (int i = 0; i < 9; ++i) mpot_[i] = unit_[i];
  }
  // D a over the four components.
  void times_d(const double* a, double* out) const {
    for (int j = 0; j < 4; ++j) {
      out[j] = 0.0;
      for (int i = 0; i < 4; ++i) out[j] += d_[j + 4 * i] * a[i];
    }
  }

  Criterion crit_{};
  StressInvariants inv_;
  PlasticStep ps_;
  double d_[16] = {}, m1_[16] = {}, m2_[16] = {}, mpot_[9] = {};
  double dfdr_ = 0.0, dfdphi_ = 0.0;
  double state_[33] = {};
  double volume_ = 0.25;
  const double unit_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

// ---------------------------------------------------------------------------------------
// Criteria.

TEST_F(PlaneKitPoint, EquivalentStressesOfUniaxialAndShearStatesFollowTheirClosedForms) {
  // Mohr-Coulomb, Drucker-Prager and Lubliner-Oller written out from the mean stress p,
  // sqrt(J2) q and the Lode angle th of the state.
  auto mohr_coulomb = [](const Criterion& c, double p, double q, double th) {
    const double s = std::sin(c.phi), t = std::tan(kPi / 4 + c.phi / 2);
    const double rr = c.ratio / (t * t), a = (1 + rr) / 2, b = (1 - rr) / 2;
    const double k1 = a - b * s, k2 = a * s - b, k3 = a + (rr - 1) / (2 * s);
    return 2 * t / std::cos(c.phi) * (p * k2 + q * (k1 * std::cos(th) - k3 * std::sin(th) * s / kSqrt3));
  };
  auto drucker_prager = [](const Criterion& c, double p, double q, double) {
    const double s = std::sin(c.phi);
    return -((3 - s) * kSqrt3 / (3 * s - 3)) * (q + 6 * s * p / ((3 - s) * kSqrt3));
  };
  auto lubliner = [](const Criterion& c, double p, double q, double th) {
    const double beta = c.ratio * (1 - c.alpha) - 1 - c.alpha;
    const double smax = p + 2 / kSqrt3 * q * std::sin(th + 2 * kPi / 3);
    const double w = smax > 1e-9 ? beta : smax < -1e-9 ? c.gamma : 0.0;
    return (std::sqrt(3 * q * q) + 3 * c.alpha * p + w * smax) / (1 - c.alpha);
  };
  const double s = 12.0, tau = 5.0;
  const double tension[4] = {s, 0, 0, 0}, compression[4] = {0, -s, 0, 0}, shear[4] = {0, 0, tau, 0};
  for (const Criterion& c : kCriteria) {
    SCOPED_TRACE(c.name);
    point(c);
    // Every criterion gives a uniaxial compression its stress.
    EXPECT_NEAR(equivalent(compression), s, 1e-12 * s);
    const double ft = equivalent(tension), fs = equivalent(shear);
    switch (c.code) {
      case 1:
        EXPECT_NEAR(ft, s, 1e-12 * s);
        EXPECT_NEAR(fs, 2 * tau, 1e-12 * tau);
        break;
      case 2:
        EXPECT_NEAR(ft, s, 1e-12 * s);
        EXPECT_NEAR(fs, kSqrt3 * tau, 1e-12 * tau);
        break;
      case 3:
        // Tension at th = -30 degrees, shear at 0; the tensile strength is f_c / R.
        EXPECT_NEAR(ft, mohr_coulomb(c, s / 3, s / kSqrt3, -kPi / 6), 1e-12 * s);
        EXPECT_NEAR(fs, mohr_coulomb(c, 0, tau, 0), 1e-12 * tau);
        EXPECT_NEAR(ft, c.ratio * s, 1e-12 * c.ratio * s);
        break;
      case 4:
        EXPECT_NEAR(ft, drucker_prager(c, s / 3, s / kSqrt3, 0), 1e-12 * s);
        EXPECT_NEAR(fs, drucker_prager(c, 0, tau, 0), 1e-12 * tau);
        EXPECT_NEAR(ft, s * (3 + std::sin(c.phi)) / (3 - 3 * std::sin(c.phi)), 1e-12 * s);
        break;
      default:
        EXPECT_NEAR(ft, lubliner(c, s / 3, s / kSqrt3, -kPi / 6), 1e-12 * s);
        EXPECT_NEAR(fs, lubliner(c, 0, tau, 0), 1e-12 * tau);
        EXPECT_NEAR(ft, c.ratio * s, 1e-12 * c.ratio * s);
        EXPECT_NEAR(inv_.sigma_max, tau, 1e-12);  // the shear's largest principal stress
        break;
    }
  }
  // Mohr-Coulomb at phi = 0 is defined (K3 = 1e23 meets sin phi = 0): R = 1 is Tresca.
  point({"Mohr-Coulomb at phi 0", 3, 0.0, 1.0, 0, 0, 0});
  const double general[4] = {40, -15, 25, 10};
  const double mc = equivalent(general);
  point(kCriteria[0]);
  EXPECT_NEAR(mc, equivalent(general), 1e-12 * 100);
}

TEST_F(PlaneKitPoint, LublinerOllerMeridiansUnderTriaxialCompressionKeepTheirRatio) {
  // At one mean stress and a negative largest principal stress, the stress on the tensile
  // meridian (theta -30 degrees, two equal smaller stresses) and the one on the compressive
  // meridian (+30 degrees, two equal larger ones) of the same F have the radii ratio
  // (3 + gamma) / (3 + 2 gamma): 2/3 for gamma 3, 1 (a circle) for gamma 0.
  struct Case {
    double alpha, gamma, ratio;
  };
  for (const Case& c : std::vector<Case>{{0.12, 3.0, 2.0 / 3.0}, {0.12, 0.0, 1.0}, {0.0, 1.5, 0.75}, {0.2, 6.0, 0.6}}) {
    SCOPED_TRACE("alpha " + std::to_string(c.alpha) + ", gamma " + std::to_string(c.gamma));
    point({"Lubliner-Oller", 5, 0.0, 10.0, c.alpha, c.gamma, 0.5});
    const double p = -100.0, compressive = 20.0;
    double sc[4], st[4];
    lode_stress(kPi / 6, compressive, p, 0.3, sc);
    const double fc = equivalent(sc);
    ASSERT_LT(inv_.sigma_max, 0.0);
    // F grows linearly with the radius on a meridian while the largest stress stays negative.
    lode_stress(-kPi / 6, 1.0, p, 0.3, st);
    const double f1 = equivalent(st);
    lode_stress(-kPi / 6, 2.0, p, 0.3, st);
    const double tensile = 1.0 + (fc - f1) / (equivalent(st) - f1);
    lode_stress(-kPi / 6, tensile, p, 0.3, st);
    EXPECT_NEAR(equivalent(st), fc, 1e-10 * std::fabs(fc));
    ASSERT_LT(inv_.sigma_max, 0.0);
    EXPECT_NEAR(tensile / compressive, c.ratio, 1e-11);
  }
}

TEST_F(PlaneKitPoint, LodeAngleIsClampedToTheCornersBeyondSinThreeThetaOfNinetyFiveHundredths) {
  point(kCriteria[1]);
  // asin(0.95) / 3 is 23.94 degrees: beyond it the angle is +-30 degrees.
  struct Case {
    double degrees, expected;
  };
  for (const Case& c : std::vector<Case>{{-30, -30},
                                         {-29.5, -30},
                                         {-25, -30},
                                         {-23.5, -23.5},
                                         {0, 0},
                                         {15, 15},
                                         {23.5, 23.5},
                                         {25, 30},
                                         {29.5, 30}}) {
    for (double w : {0.0, 0.7}) {
      SCOPED_TRACE(std::to_string(c.degrees) + " turned by " + std::to_string(w));
      double sigma[4];
      lode_stress(c.degrees * kPi / 180, 9.0, -3.0, w, sigma);
      equivalent(sigma);
      EXPECT_NEAR(inv_.theta, c.expected * kPi / 180, 1e-9);
      EXPECT_NEAR(inv_.smean, -3.0, 1e-12);
      EXPECT_NEAR(inv_.steff, 9.0, 1e-12);
    }
  }
  // A hydrostatic stress sits on the corner +30 degrees.
  const double p[4] = {-4, -4, 0, -4};
  equivalent(p);
  EXPECT_NEAR(inv_.theta, kPi / 6, 1e-15);
  EXPECT_EQ(inv_.varj2, 0.0);
}

TEST_F(PlaneKitPoint, FlowVectorsAreTheCentralDifferencesOfTheEquivalentStressOutsideTheCorners) {
  struct State {
    const char* name;
    double sigma[4];
  };
  const std::vector<State> states = {{"general", {100, 30, 20, -40}},
                                     {"compressive", {-60, -10, 15, -25}},
                                     {"lode angle -20", {}},
                                     {"lode angle 20", {}}};
  std::vector<State> s = states;
  lode_stress(-20 * kPi / 180, 30, 5, 0.3, s[2].sigma);
  lode_stress(20 * kPi / 180, 30, -5, 1.1, s[3].sigma);
  for (const Criterion& c : kCriteria) {
    for (const State& st : s) {
      SCOPED_TRACE(std::string(c.name) + ", " + st.name);
      point(c);
      double a[4], g[4];
      flow(st.sigma, a);
      ASSERT_LT(std::fabs(inv_.theta) * 180 / kPi, 29.0);
      differences(st.sigma, g);
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], g[i], 1e-6 * (1 + std::fabs(g[i]))) << "component " << i;
    }
  }
}

TEST_F(PlaneKitPoint, CornersAndHydrostaticStatesOfTheFlowVector) {
  // A uniaxial state sits on a corner: Tresca and Mohr-Coulomb at phi = 0, R = 1 take the von
  // Mises flow there.
  const double states[2][4] = {{-150, 0, 0, 0}, {0, 150, 0, 0}};
  for (const auto& sigma : states) {
    double vm[4], vt[4], vc[4];
    point(kCriteria[1]);
    flow(sigma, vm);
    point(kCriteria[0]);
    flow(sigma, vt);
    point({"MC", 3, 0.0, 1.0, 0, 0, 0});
    flow(sigma, vc);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(vt[i], vm[i], 1e-14);
      EXPECT_NEAR(vc[i], vm[i], 1e-14);
    }
  }
  // J2 = 0 leaves the vector and the sum of squares of the previous call, for every criterion.
  const double p[4] = {-50, -50, 0, -50};
  for (const Criterion& c : kCriteria) {
    point(c);
    equivalent(p);
    double v[4] = {1, 2, 3, 4}, sum = 77.0;
    plyiel_v2d_(*k_, v, c.phi, c.code, c.ratio, c.alpha, c.gamma, c.delta, inv_, sum, unit_);
    EXPECT_EQ(sum, 77.0) << c.name;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i], i + 1.0) << c.name;
  }
}

TEST_F(PlaneKitPoint, LublinerOllerCornerFlowsOnTheMeridiansAreTheCentralDifferences) {
  // On a meridian (theta exactly +-30 degrees) the corner coefficients are the gradient of F,
  // for a largest principal stress of either sign and stresses turned in the plane.
  struct Case {
    const char* name;
    double theta, p;
  };
  const std::vector<Case> cases = {{"tensile meridian, tension", -kPi / 6, 10.0},
                                   {"tensile meridian, compression", -kPi / 6, -60.0},
                                   {"compressive meridian, tension", kPi / 6, 10.0},
                                   {"compressive meridian, compression", kPi / 6, -60.0}};
  for (const Case& c : cases) {
    for (double w : {0.0, 0.6}) {
      SCOPED_TRACE(std::string(c.name) + ", turned by " + std::to_string(w));
      point(kCriteria[5]);
      double sigma[4], a[4], g[4];
      lode_stress(c.theta, 30.0, c.p, w, sigma);
      flow(sigma, a);
      ASSERT_NEAR(std::fabs(inv_.theta), kPi / 6, 1e-12);
      ASSERT_GT(std::fabs(inv_.sigma_max), 1.0);
      differences(sigma, g);
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], g[i], 1e-6 * (1 + std::fabs(g[i]))) << "component " << i;
    }
  }
}

TEST_F(PlaneKitPoint, ReferenceConfigurationInvariantsAndFlowUnderTotalLagrangianStrains) {
  Kesp& k = point(kCriteria[1]);
  k.ent.LARGE = 1;
  k.ent.NLAG = 3;
  const double f[9] = {1.2, 0.05, 0, 0.1, 0.9, 0, 0, 0, 1.1};
  const double sigma[4] = {80, -20, 30, 10};
  // The von Mises flow of J2 = tr(C s C s) / 2 is the gradient of sqrt(3 J2).
  double a[4], g[4];
  flow(sigma, a, f);
  differences(sigma, g, f);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], g[i], 1e-6 * (1 + std::fabs(g[i]))) << "component " << i;
  // A pure rotation leaves the metric the identity: the small-strain invariants and flow.
  const double c = std::cos(0.4), s = std::sin(0.4);
  const double rotation[9] = {c, s, 0, -s, c, 0, 0, 0, 1};
  const double fr = equivalent(sigma, 0.0, rotation);
  double ar[4], a0[4];
  flow(sigma, ar, rotation);
  k.ent.LARGE = 0;
  EXPECT_NEAR(fr, equivalent(sigma), 1e-12 * 100);
  flow(sigma, a0);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(ar[i], a0[i], 1e-13);
}

TEST_F(PlaneKitPoint, KinematicHardeningShiftsTheDeviatorForModelCodeThree) {
  const double sigma[4] = {80, -20, 30, 10};
  const double back[4] = {0.02, -0.01, 0.015, -0.01};  // a plastic strain: no volume change
  const double hkin = 600.0, shift = 0.6666666865348816 * hkin;
  double shifted[4];
  for (int i = 0; i < 4; ++i) shifted[i] = sigma[i] - shift * back[i];
  for (const Criterion& c : {kCriteria[1], kCriteria[0], kCriteria[2]}) {
    SCOPED_TRACE(c.name);
    point(c, 3);
    const double moved = equivalent(sigma, c.phi, nullptr, hkin, back);
    EXPECT_NEAR(moved, equivalent(shifted), 1e-12 * 100);
    // Other model codes have no back stress.
    point(c, 1);
    EXPECT_EQ(equivalent(sigma, c.phi, nullptr, hkin, back), equivalent(sigma));
  }
  // Model code 3 gets its flow vector normalised to sqrt(2/3 a.a) = 1.
  point(kCriteria[2], 3);
  double a[4];
  flow(sigma, a);
  double sum = 0.0;
  for (double v : a) sum += v * v;
  EXPECT_NEAR(std::sqrt(2.0 / 3.0 * sum), 1.0, 1e-7);
}

TEST_F(PlaneKitPoint, FrictionAngleDerivativesOfTheEquivalentStress) {
  struct State {
    const char* name;
    double sigma[4];
  };
  std::vector<State> states = {{"compressive", {-60, -10, 15, -25}},
                               {"general", {100, 30, 20, -40}},
                               {"lode angle 0", {}},
                               {"lode angle -20", {}},
                               {"lode angle 20", {}}};
  lode_stress(0.0, 30, -10, 0.4, states[2].sigma);
  lode_stress(-20 * kPi / 180, 30, 5, 0.3, states[3].sigma);
  lode_stress(20 * kPi / 180, 30, -5, 1.1, states[4].sigma);
  const double h = 1e-6;
  // Drucker-Prager: the whole derivative; Mohr-Coulomb: the derivative with the reduced ratio
  // R / tan^2(pi/4 + phi/2) held, that ratio 1 (the classic function) or not, and at every
  // Lode angle.
  const std::vector<Criterion> frictional = {kCriteria[4], kCriteria[3], kCriteria[2],
                                             {"Mohr-Coulomb, ratio below its angle's", 3, 0.3, 1.2, 0, 0, 0}};
  for (const Criterion& c : frictional) {
    for (const State& st : states) {
      SCOPED_TRACE(std::string(c.name) + ", " + st.name);
      Kesp& k = point(c);
      equivalent(st.sigma);
      const double slope = dfdphi_;
      auto at = [&](double phi) {
        if (c.code == 3) {
          const double held = c.ratio / std::pow(std::tan(kPi / 4 + c.phi / 2), 2);
          k.mat.PROPS(1, 20) = held * std::pow(std::tan(kPi / 4 + phi / 2), 2);
        }
        return equivalent(st.sigma, phi);
      };
      EXPECT_NEAR(slope, (at(c.phi + h) - at(c.phi - h)) / (2 * h), 1e-5 * (1 + std::fabs(slope)));
    }
  }
  const double sigma[4] = {-60, -10, 15, -25};
  // Mohr-Coulomb at phi = 0 has no derivative: 0.
  point({"MC", 3, 0.0, 2.0, 0, 0, 0});
  dfdphi_ = 5.0;
  equivalent(sigma);
  EXPECT_EQ(dfdphi_, 0.0);
  // The other criteria do not depend on phi.
  for (const Criterion& c : {kCriteria[0], kCriteria[1], kCriteria[5]}) {
    point(c);
    dfdphi_ = 5.0;
    equivalent(sigma);
    EXPECT_EQ(dfdphi_, 0.0) << c.name;
  }
}

TEST_F(PlaneKitPoint, FrictionAndDilatancyAnglesEvolveWithKappa) {
  Kesp& k = point(kCriteria[2]);
  k.mat.PROPS(1, 6) = 0.5;
  k.mat.PROPS(1, 5) = 0.2;
  double phi = 1.0, dphi = 1.0;
  planfi_v2d_(k, phi, 0.0, dphi);
  EXPECT_EQ(phi, 0.0);
  EXPECT_EQ(dphi, 0.0);  // the rate divides by sqrt(0.8 kappa): 0 at kappa = 0
  for (double kappa : {0.1, 0.5, 2.0}) {
    planfi_v2d_(k, phi, kappa, dphi);
    double up = 0, down = 0, d = 0;
    planfi_v2d_(k, up, kappa + 1e-6, d);
    planfi_v2d_(k, down, kappa - 1e-6, d);
    EXPECT_NEAR(dphi, (up - down) / 2e-6, 1e-6) << kappa;
  }
  planfi_v2d_(k, phi, 0.8, dphi);
  EXPECT_NEAR(phi, 0.5, 1e-12);  // the largest angle at kappa = 0.8
  // The dilatancy angle: phi less the angle of constant volume, never below 0.
  const double phicv = std::asin((std::sin(0.5) - std::sin(0.2)) / (1 - std::sin(0.5) * std::sin(0.2)));
  double psi = 1.0;
  plansi_v2d_(k, psi, 0.5);
  EXPECT_NEAR(psi, 0.5 - phicv, 1e-15);
  plansi_v2d_(k, psi, phicv * 0.5);
  EXPECT_EQ(psi, 0.0);
}

// ---------------------------------------------------------------------------------------
// Hardening.

TEST_F(PlaneKitPoint, HardeningLawsAtTheirEdges) {
  {
    // The power law of the plastic strain, from the fracture energy (slope -f_c^2 / (2 G / l)
    // = -2), never below 2 % of f_c (the single-precision 0.02).
    Kesp& k = point(kCriteria[1]);
    MATRICES& m = k.mat;
    m.VAREL(1) = 10.0;
    m.PROPS(1, 9) = 1.0;
    m.PROPS(1, 10) = 0.5;
    m.PROPS(1, 20) = 1.0;
    m.PROPS(1, 13) = 10.0;
    struct Power {
      double kappa, value;
    };
    for (const Power& c : std::vector<Power>{{0.0, kYield},
                                             {0.04, 1.6},
                                             {0.81, 0.2},
                                             {0.99, 0.019999999552965164 * kYield},
                                             {5.0, 0.019999999552965164 * kYield}}) {
      double value = 0, slope = 0;
      pleqs1_v2d_(k, value, c.kappa, slope);
      EXPECT_NEAR(value, c.value, 1e-14) << c.kappa;
      EXPECT_EQ(slope, -2.0);
    }
  }
  // The dissipation curves past kappa = 1: +1e-11 (square root, linear) or -1e-11 (exponential,
  // parabola and cubic), slope 0; through plvari_v2d_ for a pure tension (column 8) and a pure
  // compression (column 14).
  struct Beyond {
    int type;
    double first, peak, value;
  };
  const double tension[4] = {3, 0, 0, 0}, compression[4] = {0, -3, 0, -1}, none[4] = {};
  for (const Beyond& c : std::vector<Beyond>{{1, 0, 0, 1e-11}, {2, 0, 0, 1e-11}, {3, 2, 5, -1e-11}, {4, 0.3, 5, -1e-11}}) {
    for (int column : {8, 14}) {
      SCOPED_TRACE("type " + std::to_string(c.type) + ", column " + std::to_string(column));
      MATRICES& m = point(kCriteria[1], 1, 1).mat;
      m.PROPS(1, 13) = m.PROPS(1, 19) = 1.0;
      m.VAREL(1) = 10.0;
      m.PROPS(1, 8) = m.PROPS(1, 14) = 2;
      m.PROPS(1, column) = c.type;
      m.PROPS(1, column + 1) = c.first;
      m.PROPS(1, column + 2) = c.peak;
      state_[0] = 1.0 + 1e-9;
      ASSERT_EQ(harden(column == 8 ? tension : compression, none, none, 3.0), "");
      EXPECT_EQ(state_[3], c.value);
      EXPECT_EQ(state_[4], 0.0);
      EXPECT_EQ(state_[0], 1.0 + 1e-9);
    }
  }
  {
    // The curve by points below, inside and above its points.
    MATRICES& m = point(kCriteria[1], 1, 3).mat;
    m.PROPS(1, 8) = 5;
    m.PROPS(1, 9) = 3;
    m.XEPS.allocate({1, 3}, 0.0);
    m.YSIG.allocate({1, 3}, 0.0);
    const double xs[3] = {0.01, 0.02, 0.05}, ys[3] = {2.6, 3.0, 3.3};
    for (int i = 0; i < 3; ++i) {
      m.XEPS(1, i + 1) = xs[i];
      m.YSIG(1, i + 1) = ys[i];
    }
    struct Point {
      double kappa, value, slope;
    };
    for (const Point& c : std::vector<Point>{{0.0, 2.6, 0.0}, {0.015, 2.8, 40.0}, {0.03, 3.1, 10.0}, {0.2, 3.3, 0.0}}) {
      state_[0] = c.kappa;
      ASSERT_EQ(harden(tension, none, none, 0.0), "");
      EXPECT_NEAR(state_[3], c.value, 1e-14) << c.kappa;
      EXPECT_NEAR(state_[4], c.slope, 1e-12) << c.kappa;
    }
  }
  // The parabola to the peak at kappa_p and the cubic after it meet with the peak and slope 0.
  double below = 0, above = 0, sb = 0, sa = 0;
  pleqf3_v2d_(0.3 - 1e-9, sb, below, kYield, 5.0, 0.3);
  pleqf3_v2d_(0.3 + 1e-9, sa, above, kYield, 5.0, 0.3);
  EXPECT_NEAR(below, 5.0, 1e-12);
  EXPECT_NEAR(above, 5.0, 1e-12);
  EXPECT_NEAR(sb, 0.0, 1e-7);
  EXPECT_NEAR(sa, 0.0, 1e-7);
  pleqf3_v2d_(0.0, sb, below, kYield, 5.0, 0.3);
  EXPECT_NEAR(below, kYield, 1e-15);
  // The power law of NHARD 2 from the energy: s0 + b kappa^Q with b = -s0^2 / (2 G / l); with
  // G / l = s0 / 2 that is s0 (1 - kappa^Q).
  Kesp& k = point(kCriteria[1]);
  k.mat.VAREL(1) = 10.0;
  for (double g : {0.5 * kYield * 10.0, 3.0 * kYield * 10.0}) {
    for (double kappa : {0.0, 0.3, 0.8}) {
      double value = 0, slope = 0;
      pleqs1_e_v2d_(k, kappa, slope, value, kYield, 1.5, g, 0.0, 123.0);
      EXPECT_NEAR(value, kYield - kYield * kYield / (2 * g / 10.0) * std::pow(kappa, 1.5), 1e-14);
      if (g == 0.5 * kYield * 10.0) {
        EXPECT_NEAR(value, kYield * (1 - std::pow(kappa, 1.5)), 1e-14);
      }
    }
  }
}

TEST_F(PlaneKitPoint, LawDataThatStopTheLaws) {
  struct Case {
    const char* name;
    std::function<void(Kesp&)> call;
    const char* stop;
  };
  double v = 0, s = 0, given = -10.0;
  const std::vector<Case> cases = {
      {"exponent 0", [&](Kesp& k) { pleqs1_v2d_(k, v, 0.1, s); }, ">>>> DETENIDO EN LA RUTINA PLEQS1"},
      {"given slope to the exponential", [&](Kesp& k) { k.mat.PROPS(1, 12) = 1; pleqs2_v2d_(k, v, 0.1, s); },
       ">>>> DETENIDO EN LA RUTINA PLEQS2"},
      {"exponent 0, energy mode", [&](Kesp& k) { pleqs1_e_v2d_(k, 0.1, s, v, 2, 0, 1, 0, 0); },
       ">>>> DETENIDO EN LA RUTINA PLEQS1_E"},
      {"given slope, energy exponential", [&](Kesp& k) { pleqs2_e_v2d_(k, 0.1, s, v, 2, 1, 1); },
       ">>>> DETENIDO EN LA RUTINA PLEQS2_E"},
      {"given slope past the parabola", [&](Kesp& k) { pleqs3_e_v2d_(k, 0.5, s, v, 2, 1, 1, 0.1, 3); },
       ">>>> DETENIDO EN LA RUTINA PLEQS3_E"},
      {"imposed slope too steep", [&](Kesp& k) { pleqf4_v2d_(k, 0.1, s, v, 2, given, 1, 0.5); },
       ">>>>  ERROR !!! -- pend. impuesta debe ser >"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = point(kCriteria[1]);
    k.mat.PROPS(1, 13) = 1.0;
    k.mat.VAREL(1) = 1.0;
    EXPECT_EQ(stop_of([&] { c.call(k); }), c.stop);
  }
  // Within its range the parabola of NHARD 2 needs no automatic slope.
  Kesp& k = point(kCriteria[1]);
  EXPECT_EQ(stop_of([&] { pleqs3_e_v2d_(k, 0.15, s, v, 2, 1, 1, 0.1, 3); }), "");
  EXPECT_NEAR(v, 2 + (2 - 3) / 0.01 * (0.15 * 0.15 - 0.2 * 0.15), 1e-12);
}

TEST_F(PlaneKitPoint, DissipationHardeningOfTensionAndCompressionSides) {
  // Tension linear (column 8), compression a parabola to 5 at 0.3 (column 14); G_t 0.5, G_c 4
  // over l = 10.
  struct Case {
    const char* name;
    double sigma[4];
    double rt;
  };
  const std::vector<Case> cases = {{"tension", {3, 0, 0, 0}, 1.0},
                                   {"compression", {-3, 0, 0, -1}, 0.0},
                                   {"both", {2, -1, 0, 0.5}, 2.0 / 3.0},
                                   {"turned", {0.5, 0.5, 1.5, 0}, 2.0 / 3.0}};
  const double vectg[4] = {0.8, -0.3, 0.5, -0.5};
  for (const Case& c : cases) {
    double depsp[4];
    for (int i = 0; i < 4; ++i) depsp[i] = 2e-4 * c.sigma[i] + (i == 2 ? 1e-4 : 0.0);
    for (int iaccu : {1, 2}) {
      SCOPED_TRACE(std::string(c.name) + ", iaccu " + std::to_string(iaccu));
      Kesp& k = point(kCriteria[3], 1, 1);
      MATRICES& m = k.mat;
      m.VAREL(1) = 10.0;
      m.PROPS(1, 8) = 2;
      m.PROPS(1, 13) = 0.5;
      m.PROPS(1, 14) = 4;
      m.PROPS(1, 15) = 0.3;
      m.PROPS(1, 16) = 5.0;
      m.PROPS(1, 19) = 4.0;
      state_[0] = 0.2;
      dfdr_ = -1.0;
      dfdphi_ = 0.0;
      ASSERT_EQ(harden(c.sigma, depsp, vectg, 7.0, iaccu), "");
      const double rt = c.rt, rc = 1 - c.rt, gt = 0.05, gc = 0.4;
      double hcapa[4], dk = 0, s = 0;
      for (int i = 0; i < 4; ++i) {
        hcapa[i] = c.sigma[i] * (rt / gt + rc / gc);
        EXPECT_NEAR(k.plane_law.HCAPA[i], hcapa[i], 1e-12);
        dk += hcapa[i] * depsp[i];
        s += hcapa[i] * vectg[i];
      }
      ASSERT_GT(dk, 0.0);
      const double kappa = iaccu == 2 ? 0.2 + dk : 0.2;
      EXPECT_NEAR(state_[0], kappa, 1e-15);
      double yc = 0, bc = 0;
      pleqf3_v2d_(kappa, bc, yc, kYield, 5.0, 0.3);
      const double yt = (1 - kappa) * kYield, bt = -kYield;
      const double sy = rt * yt + rc * yc;
      EXPECT_NEAR(state_[3], sy, 1e-13);
      EXPECT_NEAR(state_[4], sy * (rt * bt / yt + rc * bc / yc) * s, 1e-11);
    }
  }
  // Once kappa has reached 1 it grows no more; a zero potential vector gives A the bare
  // hardening coefficient; a shrinking increment adds nothing.
  Kesp& k = point(kCriteria[1], 1, 1);
  k.mat.VAREL(1) = 10.0;
  k.mat.PROPS(1, 8) = k.mat.PROPS(1, 14) = 2;
  k.mat.PROPS(1, 13) = k.mat.PROPS(1, 19) = 0.5;
  const double tension[4] = {3, 0, 0, 0}, zero[4] = {}, back[4] = {-1e-3, 0, 0, 0}, forth[4] = {1e-3, 0, 0, 0};
  dfdr_ = -1.0;
  state_[0] = 1.0;
  ASSERT_EQ(harden(tension, forth, zero, 3.0), "");
  EXPECT_EQ(state_[0], 1.0);
  state_[0] = 0.5;
  ASSERT_EQ(harden(tension, back, zero, 3.0), "");
  EXPECT_EQ(state_[0], 0.5);
  EXPECT_EQ(state_[3], 0.5 * kYield);
  EXPECT_EQ(state_[4], -kYield);
  // The friction angle evolving with kappa enters A through dF/dphi.
  k.mat.PROPS(1, 21) = 1.0;
  k.mat.PROPS(1, 6) = 0.5;
  dfdphi_ = 3.0;
  ASSERT_EQ(harden(tension, zero, zero, 3.0), "");
  double phi = 0, dphi = 0;
  planfi_v2d_(k, phi, 0.5, dphi);
  EXPECT_EQ(state_[1], phi);
  EXPECT_NEAR(state_[4], -(-1.0 * -kYield + 3.0 * dphi), 1e-13);
}

TEST_F(PlaneKitPoint, EnergyHardeningWeighsTheSidesByTheStrengthRatio) {
  // Both sides the exponential of the energy (type 2): s0_t = f_c / R, s0_c = f_c.
  const double ratio = 4.0, fbar = 6.0;
  const double sigma[4] = {2, -1, 0.5, 0}, depsp[4] = {1e-3, -4e-4, 6e-4, 0.0}, vectg[4] = {0.8, -0.3, 0.5, 0};
  for (double scale : {1.0, 0.5}) {
    SCOPED_TRACE(scale);
    Kesp& k = point(kCriteria[1], 1, 2);
    MATRICES& m = k.mat;
    m.VAREL(1) = 10.0;
    m.PROPS(1, 20) = ratio;
    m.PROPS(1, 8) = m.PROPS(1, 14) = 2;
    m.PROPS(1, 13) = 0.5;
    m.PROPS(1, 19) = 4.0;
    state_[0] = 0.01;
    state_[10] = scale;
    ASSERT_EQ(harden(sigma, depsp, vectg, fbar), "");
    // The tension share of the principal stresses, the energies over F (and the factor).
    double p1 = 0, p2 = 0, angle = 0;
    prinsi_v2d_(sigma[0], sigma[1], sigma[2], p1, p2, angle);
    ASSERT_GT(p1, 0.0);
    ASSERT_LT(p2, 0.0);
    const double rt = p1 / (p1 - p2), rc = 1 - rt;
    const double gt = ratio * p1 / fbar / scale, gc = -p2 / fbar / scale;
    const double consta = ratio * rt / gt + rc / gc;
    EXPECT_NEAR(k.ent.CONSTA, consta, 1e-12);
    double dk = 0, s = 0;
    for (int i = 0; i < 4; ++i) {
      const double h = sigma[i] * consta / (fbar * scale);
      EXPECT_NEAR(k.plane_law.HCAPA[i], h, 1e-12);
      dk += h * depsp[i];
      s += h * vectg[i];
    }
    const double kappa = 0.01 + dk;
    EXPECT_NEAR(state_[0], kappa, 1e-15);
    // The sides' energies per unit volume G / l.
    auto side = [&](double s0, double g, double& slope) {
      const double x = std::exp(-s0 / g * kappa);
      slope = -(s0 / g) * (s0 / g) * g * x;
      return s0 * x;
    };
    double bt = 0, bc = 0;
    const double yt = side(kYield / ratio, 0.05, bt), yc = side(kYield, 0.4, bc);
    EXPECT_NEAR(state_[3], ratio * rt * yt + rc * yc, 1e-13);
    EXPECT_NEAR(state_[4], (ratio * rt * bt + rc * bc) * s, 1e-10);
    EXPECT_EQ(dfdr_, -1.0);
    EXPECT_EQ(dfdphi_, 0.0);
  }
}

TEST_F(PlaneKitPoint, WorkHardeningStartsFromTheBaseForTheBackwardEulerReturns) {
  // Codes 8 and 10, and 12 and 13 whose plastic part is code 8's return, hand the plastic strain
  // of the whole step at every pass: kappa is the step's base plus its increment.
  const double sigma[4] = {3, -1, 0.5, 0}, depsp[4] = {1e-3, -4e-4, 6e-4, 0}, vectg[4] = {0.8, -0.3, 0.5, 0};
  double dk = 0;
  for (int i = 0; i < 4; ++i) dk += sigma[i] / 2.5 * depsp[i];
  struct Case {
    int code;
    double kappa;
  };
  const std::vector<Case> cases = {{1, 0.3 + dk},  {8, 0.1 + dk},  {10, 0.1 + dk},
                                   {12, 0.1 + dk}, {13, 0.1 + dk}, {14, 0.3 + dk}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Kesp& k = point(kCriteria[1], c.code, 3);
    k.mat.PROPS(1, 8) = 2;
    k.mat.PROPS(1, 13) = 5.0;
    k.mat.VAREL(1) = 1.0;
    state_[0] = 0.3;
    ASSERT_EQ(harden(sigma, depsp, vectg, 2.5, 1, 0.1), "");
    EXPECT_NEAR(state_[0], c.kappa, 1e-15);
    double value = 0, slope = 0;
    pleqs2_v2d_(k, value, c.kappa, slope);
    EXPECT_NEAR(state_[3], value, 1e-14);
    double s = 0;
    for (int i = 0; i < 4; ++i) s += sigma[i] / 2.5 * vectg[i];
    EXPECT_NEAR(state_[4], slope * s, 1e-12);
  }
  // F = 0: no increment and A is the slope; the strength factor divides the increment.
  Kesp& k = point(kCriteria[1], 1, 3);
  k.mat.PROPS(1, 8) = 2;
  k.mat.PROPS(1, 13) = 5.0;
  k.mat.VAREL(1) = 1.0;
  state_[0] = 0.3;
  ASSERT_EQ(harden(sigma, depsp, vectg, 0.0), "");
  EXPECT_EQ(state_[0], 0.3);
  double value = 0, slope = 0;
  pleqs2_v2d_(k, value, 0.3, slope);
  EXPECT_EQ(state_[4], slope);
  state_[10] = 0.5;
  ASSERT_EQ(harden(sigma, depsp, vectg, 2.5), "");
  EXPECT_NEAR(state_[0], 0.3 + 2 * dk, 1e-15);
}

TEST_F(PlaneKitPoint, DissipationLengthChecks) {
  // The limit 2 E G_c / f_c^2 = 2 * 1000 * 0.004 / 4 = 2: a length just above it stops with the
  // length and the limit, just below it runs; both dissipation modes.
  const double tension[4] = {3, 0, 0, 0}, zero[4] = {};
  for (int nhard : {1, 2}) {
    for (double length : {1.999, 2.001}) {
      SCOPED_TRACE("NHARD " + std::to_string(nhard) + ", length " + std::to_string(length));
      Kesp& k = point(kCriteria[1], 1, nhard);
      k.mat.PROPS(1, 8) = k.mat.PROPS(1, 14) = 2;
      k.mat.PROPS(1, 13) = 0.001;
      k.mat.PROPS(1, 19) = 0.004;
      k.mat.PROPS(1, 20) = 1.0;
      k.mat.VAREL(1) = length;
      listing();
      const std::string stop = harden(tension, zero, zero, 3.0);
      if (length < 2.0) {
        EXPECT_EQ(stop, "");
        continue;
      }
      EXPECT_EQ(stop, ">>>> LONG. CARCTERISTICA DEL ELEMENTO MAYOR QUE EL LIMITE");
      const auto [l, limit] = stop_values();
      EXPECT_NEAR(l, length, 1e-3);
      EXPECT_NEAR(limit, 2.0, 1e-3);
    }
  }
  // Without a given length: the square root of the point's volume, for NHARD 1 over the
  // thickness of a layered plane-stress material.
  struct Case {
    int ntype;
    double thickness, length;
  };
  for (const Case& c : std::vector<Case>{{4, 0.25, 1.5}, {3, 0.25, 3.0}, {3, 0.0, 1.5}}) {
    SCOPED_TRACE("NTYPE " + std::to_string(c.ntype) + ", thickness " + std::to_string(c.thickness));
    Kesp& k = point(kCriteria[1], 1, 1);
    ENTEROS& e = k.ent;
    MATRICES& m = k.mat;
    e.NTYPE = c.ntype;
    e.LPROP = 1;
    m.NULAY.allocate({1}, 1);
    m.NUCOM.allocate({1}, 1);
    m.PVLAY.allocate({1, 1}, 1.0);
    m.PARTV.allocate({1, 1, 1}, 1.0);
    m.LCPRO.allocate({1, 1, 1}, 1);
    m.PROPS(1, 3) = c.thickness;
    m.PROPS(1, 8) = m.PROPS(1, 14) = 2;
    m.PROPS(1, 13) = 1.0;
    m.PROPS(1, 19) = 1.0;
    volume_ = 2.25;
    ASSERT_EQ(harden(tension, zero, zero, 3.0), "");
    EXPECT_NEAR(k.plane_law.GE[0], 1.0 / c.length, 1e-15);
    EXPECT_NEAR(k.plane_law.GE[1], 1.0 / c.length, 1e-15);
  }
}

// ---------------------------------------------------------------------------------------
// The plastic step.

TEST_F(PlaneKitPoint, AssociatedStepOfAWorkHardeningPoint) {
  // Von Mises hardening by the points (0, 2), (1, 12); kappa 0.1, threshold 3.
  MATRICES& m = point(kCriteria[1], 1, 3).mat;
  elastic_matrix();
  m.PROPS(1, 8) = 5;
  m.PROPS(1, 9) = 2;
  m.XEPS.allocate({1, 2}, 0.0);
  m.YSIG.allocate({1, 2}, 0.0);
  m.XEPS(1, 2) = 1.0;
  m.YSIG(1, 1) = 2.0;
  m.YSIG(1, 2) = 12.0;
  state_[0] = 0.1;
  state_[3] = 3.0;
  const double sigma[4] = {4, 1, 0.5, 1}, depsp[4] = {2e-3, -1e-3, 1e-3, -1e-3};
  ps_.yield = 3.5;  // the previous equivalent stress: not the one the hardening takes
  step(sigma, depsp);
  // s = (2, -1, 0.5, -1), J2 = 3.25.
  const double s[4] = {2, -1, 0.5, -1}, q = std::sqrt(3.25);
  EXPECT_NEAR(ps_.inv.varj2, 3.25, 1e-14);
  EXPECT_NEAR(ps_.yield, kSqrt3 * q, 1e-14);
  EXPECT_EQ(ps_.dfdsy, -1.0);
  EXPECT_EQ(ps_.dfdphi, 0.0);
  double a[4], work = 0, hs = 0;
  for (int i = 0; i < 4; ++i) {
    a[i] = kSqrt3 * s[i] / (2 * q) * (i == 2 ? 2 : 1);
    EXPECT_NEAR(ps_.vectf[i], a[i], 1e-14) << i;
    EXPECT_EQ(ps_.vectg[i], ps_.vectf[i]) << i;
    EXPECT_EQ(k_->plane_law.VECTG1[i], ps_.vectg[i]) << i;
    work += sigma[i] / (kSqrt3 * q) * depsp[i];
    hs += sigma[i] / (kSqrt3 * q) * a[i];
  }
  // kappa grows by the plastic work over F of this stress; the curve's slope 10 times the
  // hardening vector along the flow (1 for this homogeneous F).
  EXPECT_NEAR(hs, 1.0, 1e-14);
  EXPECT_NEAR(state_[0], 0.1 + work, 1e-15);
  EXPECT_NEAR(state_[3], 2 + 10 * (0.1 + work), 1e-13);
  EXPECT_NEAR(state_[4], 10 * hs, 1e-12);
  EXPECT_EQ(state_[11], state_[3]);
  double da[4], ada = 0;
  times_d(a, da);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(ps_.dvect[i], da[i], 1e-10) << i;
    ada += a[i] * da[i];
  }
  EXPECT_NEAR(ps_.abeta, 1 / (10 * hs + ada), 1e-15);
  EXPECT_NEAR(ps_.denominator, 10 * hs + ada, 1e-10);
}

TEST_F(PlaneKitPoint, FlowVectorsKeptOrMappedAndRescaled) {
  const double sigma[4] = {4, 1, 0.5, 1}, none[4] = {};
  // Other than flow 2: the incoming vectors stay, the potential's not rescaled.
  point(kCriteria[1], 1, 3);
  elastic_matrix();
  k_->mat.PROPS(1, 8) = 2;
  k_->mat.PROPS(1, 13) = 1.0;
  k_->mat.VAREL(1) = 1.0;
  const double f0[4] = {3, 2, 1, 0.5}, g0[4] = {7, -1, 2, 4};
  for (int i = 0; i < 4; ++i) {
    ps_.vectf[i] = f0[i];
    ps_.vectg[i] = g0[i];
  }
  step(sigma, none, 1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ps_.vectf[i], f0[i]);
    EXPECT_EQ(ps_.vectg[i], g0[i]);
  }
  // Renewed under a mapping that stretches xx: the potential keeps the length of its flow.
  m2_[0] = 3.0;
  m1_[4] = 0.5;  // row 1 of m1 sums to 1.5
  step(sigma, none, 2);
  double a[4];
  for (int i = 0; i < 4; ++i) a[i] = ps_.vectf[i];
  double mapped[4] = {a[0] * 1.5 * 3.0, a[1], a[2], a[3]};
  const double ratio = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2] + a[3] * a[3]) /
                       std::sqrt(mapped[0] * mapped[0] + mapped[1] * mapped[1] + mapped[2] * mapped[2] +
                                 mapped[3] * mapped[3]);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(ps_.vectg[i], mapped[i] * ratio, 1e-14) << i;
  // The potential of code 6 turned by the material rotation: e1 e1 becomes r r, r its first axis.
  point({"Mises with the principal potential", 2, 0.0, 0.0, 0, 0, 0}, 1, 3);
  elastic_matrix();
  k_->mat.NCRIP(1) = 6;
  k_->mat.PROPS(1, 8) = 2;
  k_->mat.PROPS(1, 13) = 1.0;
  k_->mat.VAREL(1) = 1.0;
  const double c = std::cos(0.5), sn = std::sin(0.5);
  const double rotation[9] = {c, sn, 0, -sn, c, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) mpot_[i] = rotation[i];
  step(sigma, none, 2);
  const double rr[4] = {c * c, sn * sn, 2 * c * sn, 0}, norm = std::sqrt(c * c * c * c + sn * sn * sn * sn + 4 * c * c * sn * sn);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(ps_.vectg[i], rr[i] / norm, 1e-14) << i;
}

TEST_F(PlaneKitPoint, UpdatedLagrangianPullsThePotentialBackAndPushesItForward) {
  // With identity mappings the pull-back F^T g F and the push-forward F^-T g F^-1 undo each other.
  const double sigma[4] = {4, 1, 0.5, 1}, none[4] = {};
  const double f[9] = {1.2, 0.05, 0, 0.1, 0.9, 0, 0, 0, 1.1};
  point(kCriteria[1], 1, 3);
  elastic_matrix();
  k_->mat.PROPS(1, 8) = 2;
  k_->mat.PROPS(1, 13) = 1.0;
  k_->mat.VAREL(1) = 1.0;
  k_->ent.LARGE = 1;
  k_->ent.NLAG = 2;
  const double g0[4] = {7, -1, 2, 4};
  for (int i = 0; i < 4; ++i) ps_.vectg[i] = g0[i];
  modaux_v2d_(*k_, sigma, state_, d_, volume_, ps_, none, 1, 2, 0.0, none, m2_, m1_, mpot_, 0.0, f, 0.0, 0.0);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(ps_.vectg[i], g0[i], 1e-13) << i;
  // Between them the mapping acts on the pulled-back vector: a stretch of xx by 2 there.
  m2_[0] = 2.0;
  for (int i = 0; i < 4; ++i) ps_.vectg[i] = g0[i];
  modaux_v2d_(*k_, sigma, state_, d_, volume_, ps_, none, 1, 2, 0.0, none, m2_, m1_, mpot_, 0.0, f, 0.0, 0.0);
  // T = F^-T diag-stretched(F^T G F) F^-1 = G + F^-T (e1 e1 (F^T G F)_11) F^-1.
  const double g[9] = {g0[0], g0[2] / 2, 0, g0[2] / 2, g0[1], 0, 0, 0, g0[3]};
  double c11 = 0;
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) c11 += f[a] * g[a + 3 * b] * f[b];
  }
  // F^-1 of the in-plane block (the zz stretch stays apart).
  const double det = f[0] * f[4] - f[3] * f[1];
  const double r0 = f[4] / det, r1 = -f[3] / det;  // first row of F^-1: (F^-1)_1j
  const double extra[4] = {c11 * r0 * r0, c11 * r1 * r1, 2 * c11 * r0 * r1, 0};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(ps_.vectg[i], g0[i] + extra[i], 1e-12) << i;
}

TEST_F(PlaneKitPoint, PotentialOfItsOwnUnlessCodesAnglesAndRatiosAgree) {
  struct Case {
    const char* name;
    int ncrip;
    double psi, ratio26;
    bool associated;
  };
  const Criterion mc = kCriteria[2];
  const std::vector<Case> cases = {{"same", 3, mc.phi, mc.ratio, true},
                                   {"angles within 0.001", 3, mc.phi + 0.0009, mc.ratio, true},
                                   {"other dilatancy", 3, 0.3, mc.ratio, false},
                                   {"other ratio", 3, mc.phi, mc.ratio + 0.002, false},
                                   {"other code", 2, mc.phi, mc.ratio, false}};
  const double sigma[4] = {-6, -1, 1.5, -2.5}, none[4] = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    point(mc, 1, 3);
    elastic_matrix();
    MATRICES& m = k_->mat;
    m.NCRIP(1) = c.ncrip;
    m.PROPS(1, 26) = c.ratio26;
    m.PROPS(1, 8) = 2;
    m.PROPS(1, 13) = 1.0;
    m.VAREL(1) = 1.0;
    state_[1] = mc.phi;
    state_[2] = c.psi;
    step(sigma, none);
    double g[4], sum = 0.0;
    plyiel_v2d_(*k_, g, c.psi, c.ncrip, c.ratio26, 0, 0, 0, ps_.inv, sum, unit_);
    bool same = true;
    for (int i = 0; i < 4; ++i) {
      same = same && ps_.vectg[i] == ps_.vectf[i];
      EXPECT_NEAR(ps_.vectg[i], c.associated ? ps_.vectf[i] : g[i], 1e-14) << i;
    }
    EXPECT_EQ(same, c.associated);
    // D times the criterion's flow, whatever the potential.
    double da[4];
    times_d(ps_.vectf, da);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(ps_.dvect[i], da[i], 1e-10) << i;
  }
}

TEST_F(PlaneKitPoint, StrengthFactorFatigueAndPlaneStress) {
  const double sigma[4] = {4, 1, 0.5, 0}, none[4] = {};
  auto prepare = [&](int ntype) {
    point(kCriteria[1], 1, 3);
    ps_ = PlasticStep();
    elastic_matrix();
    k_->ent.NTYPE = ntype;
    k_->mat.PROPS(1, 8) = 2;
    k_->mat.PROPS(1, 13) = 1.0;
    k_->mat.VAREL(1) = 1.0;
  };
  prepare(4);
  step(sigma, none);
  const double f1 = ps_.yield, h1 = state_[4];
  double a1[4], d1[4];
  for (int i = 0; i < 4; ++i) a1[i] = ps_.vectf[i];
  times_d(a1, d1);
  // Word 11 below 1 divides F, the criterion's flow and the hardening parameter.
  prepare(4);
  state_[10] = 0.5;
  step(sigma, none);
  EXPECT_NEAR(ps_.yield, 2 * f1, 1e-14);
  double ada = 0;
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(ps_.vectf[i], 2 * a1[i], 1e-14);
    ada += a1[i] * 2 * d1[i];
  }
  EXPECT_NEAR(ps_.abeta, 1 / (h1 / 0.5 + ada), 1e-14);
  // Plane stress clears the fourth component of D a.
  prepare(3);
  step(sigma, none);
  EXPECT_EQ(ps_.dvect[3], 0.0);
  EXPECT_NE(ps_.dvect[0], 0.0);
  // A fatigue run divides F and the flow by FREDUC; word 12 is the threshold times it.
  prepare(4);
  ENTEROS& e = k_->ent;
  e.PERIOD = 1.0;
  e.VNCICL = 30.0;
  e.REVER = 0.1;
  e.BCOFAT = 0.002;
  step(sigma, none);
  ASSERT_LT(e.FREDUC, 1.0);
  ASSERT_GT(e.FREDUC, 0.0);
  EXPECT_NEAR(ps_.yield, f1 / e.FREDUC, 1e-12);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(ps_.vectf[i], a1[i] / e.FREDUC, 1e-12);
  EXPECT_EQ(state_[11], state_[3] * e.FREDUC);
  // Without a fatigue period the factor is exactly 1.
  e.PERIOD = 0.0;
  step(sigma, none);
  EXPECT_EQ(e.FREDUC, 1.0);
  EXPECT_EQ(state_[11], state_[3]);
}

// ---------------------------------------------------------------------------------------
// Input.

// A 2D material of the codes "NCRIT NCRIP NTINT NFLUG NHARD NMATX" with columns 7 to 20 given.
inline std::string kit_material(const std::string& codes, const std::string& columns7to20) {
  return "'KIT'\n1\n" + codes + "\n1000.0 0.3 1.0 7.8e-9 0.0 0.0 " + columns7to20 +
         " 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0\n0.3 1000.0 0.3 0.3 1000.0 0.3 0.3 0 0 1 1 1 1 0 0\n"
         "0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n";
}

TEST_F(PlaneKitPoint, CriterionAndHardeningDataTheLawsCannotUseAreRefusedWhenRead) {
  // f_c 2, linear tension and compression (G_t 0.5, G_c 4), R 1.
  const std::string sound = "2.0 2 0 0 0 0 0.5 2 0 0 0 0 4.0 1.0";
  struct Case {
    const char* name;
    std::string codes, columns, message;
  };
  const std::vector<Case> cases = {
      {"no criterion, plasticity", "0 0 1 1 1 1", sound, "*** MATERIAL 1: NTINT 1, NCRIT SIN TENSION EQUIVALENTE"},
      {"no criterion, visco-damage", "0 2 11 1 1 1", sound, "*** MATERIAL 1: NTINT 11, NCRIT SIN TENSION EQUIVALENTE"},
      {"tension curve no law serves", "2 2 8 1 1 1", "2.0 5 0 0 0 0 0.5 2 0 0 0 0 4.0 1.0",
       "*** MATERIAL 1: NTINT 8, CURVA TRACCION 5 SIN LEY"},
      {"compression curve of the energy mode", "2 2 2 1 2 1", "2.0 1 0 1.5 0 0 0.5 4 0.3 5 0 0 4.0 1.0",
       "*** MATERIAL 1: NTINT 2, CURVA COMPRESION 4 SIN LEY"},
      {"exponential of delta 1", "2 2 9 1 1 1", "2.0 3 1 5 0 0 0.5 2 0 0 0 0 4.0 1.0",
       "*** MATERIAL 1: NTINT 9, CURVA 3 TRACCION: DELTA NO VALIDO"},
      {"exponential of a peak below f_c", "2 2 10 1 1 1", "2.0 2 0 0 0 0 0.5 3 2 1.5 0 0 4.0 1.0",
       "*** MATERIAL 1: NTINT 10, CURVA 3 COMPRESION: PICO <= FC"},
      {"parabola peaking at kappa 0", "2 2 1 1 1 1", "2.0 4 0 5 0 0 0.5 2 0 0 0 0 4.0 1.0",
       "*** MATERIAL 1: NTINT 1, CURVA 4 TRACCION: PICO EN KAPPA 0"},
      {"energy mode without a strength ratio", "2 2 12 1 2 1", "2.0 2 0 0 0 0 0.5 2 0 0 0 0 4.0 0.0",
       "*** MATERIAL 1: NTINT 12, RELACION DE RESISTENCIAS NO POSITIVA"},
      {"single curve no law serves", "2 2 14 1 3 1", "2.0 3 0 0 0 0 0.5 2 0 0 0 0 4.0 1.0",
       "*** MATERIAL 1: TIPO DE CURVA 3 NO DEFINIDO"},
      {"points the input did not read", "2 2 13 1 4 1", "2.0 5 3 0 0 0 0.5 2 0 0 0 0 4.0 1.0",
       "*** MATERIAL 1: CURVA CON MENOS DE DOS PUNTOS"},
      // Sound data are taken and the run ends with its load cases; codes without a criterion or
      // hardening keep what those columns hold.
      {"sound plasticity", "2 2 1 1 1 1", sound, ""},
      {"exponential of sound data", "2 2 1 1 1 1", "2.0 3 2 5 0 0 0.5 3 0.5 2.001 0 0 4.0 1.0", ""},
      {"elastic", "0 0 0 1 1 1", "2.0 9 0 0 0 0 0.5 9 0 0 0 0 4.0 0.0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaneModel model;
    model.materials = kit_material(c.codes, c.columns);
    const std::string stop = run_model(model.text());
    if (c.message.empty()) {
      EXPECT_EQ(stop, "");
      continue;
    }
    EXPECT_NE(stop.find("STOP"), std::string::npos) << stop;
    EXPECT_NE(read("t.mec.sal").find(c.message), std::string::npos) << stop;
  }
  // A whole run ends with status 1 and names the fault on the console.
  PlaneModel model;
  model.materials = kit_material("2 2 9 1 1 1", "2.0 3 1 5 0 0 0.5 2 0 0 0 0 4.0 1.0");
  write("p.dts", model.text());
  const auto r = FolderTest::run(KESP_EXE, "p.dts");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.console.find("** DATOS DE MATERIAL NO VALIDOS ** *** MATERIAL 1: NTINT 9, CURVA 3 TRACCION: DELTA"),
            std::string::npos)
      << r.console;
}

TEST_F(PlaneKitPoint, RefusedCurveDataGiveNoNumberAndTheirNeighboursDo) {
  // The dissipation curves over 0 <= kappa <= 1 with f_c = 2: what the input refuses yields NaN
  // somewhere, data next to it stay finite.
  struct Case {
    const char* name;
    int type;
    double first, peak;
    bool refused;
  };
  const std::vector<Case> cases = {{"delta 1", 3, 1.0, 5.0, true},        {"delta 0", 3, 0.0, 5.0, true},
                                   {"delta below 0", 3, -0.5, 5.0, true}, {"peak at f_c", 3, 2.0, 2.0, true},
                                   {"peak below f_c", 3, 2.0, 1.9, true}, {"delta 2", 3, 2.0, 5.0, false},
                                   {"delta 0.5", 3, 0.5, 5.0, false},     {"peak just above f_c", 3, 2.0, 2.001, false},
                                   {"kappa_p 0", 4, 0.0, 5.0, true},      {"kappa_p 0.01", 4, 0.01, 5.0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool nan = false;
    for (int i = 0; i <= 1000; ++i) {
      const double kappa = i / 1000.0;
      double value = 0, slope = 0;
      if (c.type == 3) {
        pleqf2_v2d_(kappa, slope, value, kYield, c.peak, c.first);
      } else {
        pleqf3_v2d_(kappa, slope, value, kYield, c.peak, c.first);
      }
      if (!std::isfinite(value) || !std::isfinite(slope)) nan = true;
    }
    EXPECT_EQ(nan, c.refused);
  }
}

}  // namespace kesp::test::plane2d_plastic_kit_test
