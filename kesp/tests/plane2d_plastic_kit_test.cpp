// The yield-criterion and hardening kit of the 2D solids: equivalent stresses against their
// closed forms, the Lode angle, flow vectors against central differences, the angle laws.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "constitutive/yield_criteria_v2d.hpp"
#include "kesp_fixture.hpp"
#include "shell/kesp.hpp"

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
    ENTEROS& e = k.ent;
    MATRICES& m = k.mat;
    e.NTYPE = 4;
    e.NSTR1 = e.NSTRE = 4;
    e.NMATS = e.KPROP = 1;
    e.IELEM = 7;
    e.KGASP = 3;
    e.DFGRAD = 1.0;
    e.TVOLU = 4.0;
    e.ICOUP = 1;
    m.PROPS.allocate({1, 100}, 0.0);
    for (auto* a : {&m.NCRIT, &m.NCRIP, &m.NTINT, &m.NFLUG, &m.NHARD, &m.NMATX}) a->allocate({1}, 0);
    m.NCRIT(1) = m.NCRIP(1) = c.code;
    m.NTINT(1) = ntint;
    m.NHARD(1) = nhard;
    m.VAREL.allocate({5}, 0.0);
    m.PROPS(1, 1) = kE;
    m.PROPS(1, 7) = kYield;
    m.PROPS(1, 20) = c.ratio;
    m.PROPS(1, 23) = c.alpha;
    m.PROPS(1, 24) = c.gamma;
    m.PROPS(1, 25) = c.delta;
    crit_ = c;
    return k;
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

  Criterion crit_{};
  StressInvariants inv_;
  double dfdphi_ = 0.0;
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
    const double w = smax > 1e-9 ? beta : smax < -1e-9 ? -c.gamma : 0.0;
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
      // Lubliner-Oller below a negative largest principal stress weighs it by -gamma in F and
      // by +gamma in its flow: the flow is no gradient there.
      if (c.code == 5 && inv_.sigma_max < 0.0) continue;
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
  const double sigma[4] = {-60, -10, 15, -25};
  const double h = 1e-6;
  // Drucker-Prager: the whole derivative; Mohr-Coulomb of the classic ratio tan^2(pi/4 + phi/2):
  // the derivative with that ratio held.
  for (const Criterion& c : {kCriteria[4], kCriteria[3]}) {
    SCOPED_TRACE(c.name);
    Kesp& k = point(c);
    equivalent(sigma);
    const double slope = dfdphi_;
    auto at = [&](double phi) {
      if (c.code == 3) {
        const double held = c.ratio / std::pow(std::tan(kPi / 4 + c.phi / 2), 2);
        k.mat.PROPS(1, 20) = held * std::pow(std::tan(kPi / 4 + phi / 2), 2);
      }
      return equivalent(sigma, phi);
    };
    EXPECT_NEAR(slope, (at(c.phi + h) - at(c.phi - h)) / (2 * h), 1e-5 * (1 + std::fabs(slope)));
  }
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

}  // namespace kesp::test::plane2d_plastic_kit_test
