// Elasto-plastic solids of explicit corrections: criteria, hardening, the plastic step, the
// tangent, the fatigue and temperature factors, and whole runs of a yielding hexahedron.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "analysis_fixture.hpp"
#include "constitutive/explicit_return.hpp"
#include "constitutive/fatigue_factors.hpp"
#include "constitutive/hardening.hpp"
#include "constitutive/hardening_v2d.hpp"
#include "constitutive/plastic_step.hpp"
#include "constitutive/second_kit.hpp"
#include "constitutive/small_matrix.hpp"
#include "constitutive/yield_criteria.hpp"
#include "kesp_fixture.hpp"
#include "numerics/kernels.hpp"
#include "numerics/principal.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp::test::plasticity_test {

namespace {

constexpr double kE = 2.0e5, kNu = 0.3, kYield = 250.0, kSlope = 2000.0;

// A simple isotropic material: the 29 properties of slots 1 to 29 given, E and nu repeated
// for the other axes, shear moduli from them, unit mapping; more: records after slot 67
// (the hardening points).
std::string plastic_material(const std::string& codes, const std::string& r4, const std::string& more = "",
                             const std::string& young = "200000.0") {
  return "'PLASTIC'\n1\n" + codes + "\n" + r4 + "\n0 0 0 0 0 0\n0 0 0 0.3 " + young + " 0.3 0.3 " + young +
         " 0.3 0.3 0 0 0\n" +
         "0 0 0 0 0 0 0 0 0 1 1 1 1 1 1\n0 0\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n" + more;
}

// Slots 1 to 29 of a Mises material hardening by the points (0, 250), (1, 2250).
std::string points_props(const std::string& count = "2") {
  return "200000.0 0.3 0 0 0 0 250.0 5 " + count + " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
}

// A unit cube held on its three symmetry planes, its y = 1 face moved along y by dy.
std::vector<std::string> pulled_cube_fixities(double dy) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", dy);
  const std::string d = text;
  return {"1 111 0 0 0",          "2 011 0 0 0",          "3 111 0 " + d + " 0", "4 011 0 " + d + " 0",
          "5 110 0 0 0",          "6 010 0 0 0",          "7 110 0 " + d + " 0", "8 010 0 " + d + " 0"};
}

// The (x, y) rows of a curve file.
std::vector<std::pair<double, double>> curve_rows(const std::string& text) {
  std::vector<std::pair<double, double>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream l(line);
    double x = 0.0, y = 0.0;
    if (l >> x >> y) rows.emplace_back(x, y);
  }
  return rows;
}

}  // namespace

// A run context holding one simple material and the layer record of one point, for the laws
// called directly.
class PlasticPoint : public KespRun {
 protected:
  Kesp& point(int ncrit, int ntint, int nhard, int nflug = 2) {
    Kesp& k = fresh();
    ENTEROS& e = k.ent;
    MATRICES& m = k.mat;
    e.NTYPE = 6;
    e.NSTR1 = e.NSTRE = 6;
    e.NMATS = 1;
    e.KPROP = 1;
    e.IELEM = 7;
    e.KGASP = 3;
    e.IB2_1 = 14;
    e.IB2_M = 50;
    e.TOLER = 1.0e-6;
    e.NALGO = 2;
    m.PROPS.allocate({1, 100}, 0.0);
    for (auto* a : {&m.NCRIT, &m.NCRIP, &m.NTINT, &m.NFLUG, &m.NHARD, &m.NMATX}) a->allocate({1}, 0);
    m.NCRIT(1) = m.NCRIP(1) = ncrit;
    m.NTINT(1) = ntint;
    m.NHARD(1) = nhard;
    m.NFLUG(1) = nflug;
    m.NMATX(1) = 1;
    m.VAREL.allocate({5}, 0.0);
    m.NOUTP.allocate({4}, 0);
    m.VB2_V3D.assign(50, 0.0);
    m.VB2_V3D[10] = 1.0;
    m.PROPS(1, 1) = kE;
    m.PROPS(1, 2) = kNu;
    m.PROPS(1, 7) = kYield;
    m.VB2_V3D[3] = kYield;
    for (int i = 0; i < 36; ++i) identity_[i] = (i % 7 == 0) ? 1.0 : 0.0;
    for (int i = 0; i < 9; ++i) rotation_[i] = (i % 4 == 0) ? 1.0 : 0.0;
    isotropic_matrix(kE, kNu, d_);
    return k;
  }
  // Hardening by points of the material.
  void points(const std::vector<std::pair<double, double>>& p) {
    MATRICES& m = k_->mat;
    m.PROPS(1, 8) = 5;
    m.PROPS(1, 9) = static_cast<double>(p.size());
    m.XEPS.allocate({1, static_cast<std::int64_t>(p.size())}, 0.0);
    m.YSIG.allocate({1, static_cast<std::int64_t>(p.size())}, 0.0);
    for (std::size_t i = 0; i < p.size(); ++i) {
      m.XEPS(1, i + 1) = p[i].first;
      m.YSIG(1, i + 1) = p[i].second;
    }
  }
  // Code 1 at the trial stress sigma; the updated stress comes back in sgtot_.
  void correct(const double* sigma) {
    Kesp& k = *k_;
    double* vb2 = k.mat.VB2_V3D.data();
    for (int i = 0; i < 6; ++i) {
      sgtot_[i] = sigma[i];
      stresc_[i] = sigma[i];
      strap_[i] = 0.0;
    }
    ecuaa_v3d_(k, sigma, stresc_, strat_, strap_, nullptr, vb2, vb2[8], d_, sgtot_, 0.125, vb2 + 14, deepp_,
               identity_, identity_, rotation_, identity_, identity_, rotation_, 0.0, 0.0);
  }
  // The stored tangent as a column-major matrix.
  void stored_tangent(double* c) const {
    const double* t = k_->mat.VB2_V3D.data() + 14;
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) c[i + j * 6] = t[i * 6 + j];
    }
  }

  double identity_[36], rotation_[9], d_[36];
  double sgtot_[6], stresc_[6], strap_[6], strat_[6] = {}, deepp_[6];
};

// ---------------------------------------------------------------------------------------
// Criteria.

namespace {

struct CriterionCase {
  const char* name;
  int code;
  double phi, ratio, alpha, gamma, delta;
};

const std::vector<CriterionCase> kCriteria = {
    {"Tresca", 1, 0.0, 0.0, 0.0, 0.0, 0.0},
    {"Mises", 2, 0.0, 0.0, 0.0, 0.0, 0.0},
    {"Mohr-Coulomb", 3, 0.5, 3.0, 0.0, 0.0, 0.0},
    {"Mohr-Coulomb, ratio of its angle", 3, 0.4, std::pow(std::tan(0.7853981633974483 + 0.2), 2), 0.0, 0.0, 0.0},
    {"Drucker-Prager", 4, 0.35, 0.0, 0.0, 0.0, 0.0},
    {"Lubliner-Oller", 5, 0.0, 10.0, 0.12, 3.0, 0.5},
};

// Stresses away from the corners, of either sign of the largest principal stress.
struct StressState {
  const char* name;
  double sigma[6];
  double smax_sign;  // the sign of the largest principal stress
};

const std::vector<StressState> kStates = {{"tension", {100, 30, 20, -40, 10, 15}, 1},
                                          {"triaxial compression", {-100, -160, 20, -130, 10, 15}, -1},
                                          {"compression of negative Lode angle", {-40, -200, 30, -150, -20, 10}, -1},
                                          {"pure shear, Lode angle 0", {50, -50, 0, 0, 0, 0}, 1}};

double equivalent(const Kesp& k, const CriterionCase& c, const double* sigma) {
  StressInvariants inv;
  stress_invariants_v3d(k, sigma, inv);
  inv.sigma_max = largest_principal_v3d(inv);
  double f = -1.0;
  EXPECT_TRUE(equivalent_stress_v3d(c.code, c.phi, c.ratio, c.alpha, c.gamma, inv, f));
  return f;
}

void flow(const Kesp& k, const CriterionCase& c, const double* sigma, double* v) {
  StressInvariants inv;
  stress_invariants_v3d(k, sigma, inv);
  inv.sigma_max = largest_principal_v3d(inv);
  double sum = 0.0;
  plyiel_v3d_(k, v, c.phi, c.code, c.ratio, c.alpha, c.gamma, c.delta, inv, sum);
}

}  // namespace

TEST_F(PlasticPoint, UniaxialCompressionGivesItsStress) {
  const Kesp& k = point(2, 1, 3);
  for (const CriterionCase& c : kCriteria) {
    SCOPED_TRACE(c.name);
    for (int axis : {0, 1, 3}) {
      double sigma[6] = {};
      sigma[axis] = -180.0;
      EXPECT_NEAR(equivalent(k, c, sigma), 180.0, 1e-10 * 180.0);
    }
  }
}

TEST_F(PlasticPoint, SpecialCasesOfTheCriteria) {
  const Kesp& k = point(2, 1, 3);
  const double tau = 40.0;
  const double shear[6] = {0, 0, tau, 0, 0, 0};
  EXPECT_NEAR(equivalent(k, kCriteria[0], shear), 2 * tau, 1e-12 * tau);
  EXPECT_NEAR(equivalent(k, kCriteria[1], shear), std::sqrt(3.0) * tau, 1e-12 * tau);
  const CriterionCase mc{"MC", 3, 0.0, 1.0, 0, 0, 0}, dp{"DP", 4, 0.0, 0, 0, 0, 0};
  const double general[6] = {120, -30, 25, 60, -15, 35}, plane[6] = {-80, 10, 0, 5, 0, 0};
  for (const double* s : {shear, general, plane}) {
    EXPECT_NEAR(equivalent(k, mc, s), equivalent(k, kCriteria[0], s), 1e-10 * 200);
    EXPECT_NEAR(equivalent(k, dp, s), equivalent(k, kCriteria[1], s), 1e-10 * 200);
  }
}

TEST_F(PlasticPoint, FlowVectorIsTheGradientAwayFromCorners) {
  const Kesp& k = point(2, 1, 3);
  for (const StressState& st : kStates) {
    StressInvariants inv;
    stress_invariants_v3d(k, st.sigma, inv);
    ASSERT_LT(std::fabs(inv.theta) * 57.29577951308, 29.0) << st.name;
    ASSERT_GT(largest_principal_v3d(inv) * st.smax_sign, 1.0) << st.name;
    for (const CriterionCase& c : kCriteria) {
      SCOPED_TRACE(std::string(c.name) + ", " + st.name);
      double v[6];
      flow(k, c, st.sigma, v);
      for (int i = 0; i < 6; ++i) {
        double up[6], down[6];
        for (int j = 0; j < 6; ++j) up[j] = down[j] = st.sigma[j];
        const double h = 1e-4;
        up[i] += h;
        down[i] -= h;
        const double fd = (equivalent(k, c, up) - equivalent(k, c, down)) / (2 * h);
        EXPECT_NEAR(v[i], fd, 1e-7) << "component " << i;
      }
    }
  }
}

TEST_F(PlasticPoint, FrictionAngleSlopeIsTheDifferenceQuotientOfTheEquivalentStress) {
  const Kesp& k = point(3, 1, 1);
  // Drucker-Prager the whole derivative; Mohr-Coulomb with the reduced ratio R / tan^2(pi/4 +
  // phi/2) held, 1 or not.
  const std::vector<CriterionCase> frictional = {kCriteria[2], kCriteria[3], kCriteria[4],
                                                 {"Mohr-Coulomb, ratio below its angle's", 3, 0.3, 1.2, 0, 0, 0}};
  const double h = 1e-6;
  for (const CriterionCase& c : frictional) {
    for (const StressState& st : kStates) {
      SCOPED_TRACE(std::string(c.name) + ", " + st.name);
      StressInvariants inv;
      stress_invariants_v3d(k, st.sigma, inv);
      const double slope = criterion_angle_slope_v3d(c.code, c.phi, c.ratio, inv);
      auto at = [&](double phi) {
        const double held = c.ratio / std::pow(std::tan(0.7853981633974483 + c.phi / 2), 2);
        const double ratio = c.code == 3 ? held * std::pow(std::tan(0.7853981633974483 + phi / 2), 2) : c.ratio;
        double f = 0.0;
        equivalent_stress_v3d(c.code, phi, ratio, c.alpha, c.gamma, inv, f);
        return f;
      };
      EXPECT_NEAR(slope, (at(c.phi + h) - at(c.phi - h)) / (2 * h), 1e-5 * (1 + std::fabs(slope)));
    }
  }
}

TEST_F(PlasticPoint, CornersAndHydrostaticStates) {
  const Kesp& k = point(2, 1, 3);
  const CriterionCase tresca = kCriteria[0], mises = kCriteria[1], mc{"MC", 3, 0.0, 1.0, 0, 0, 0};
  // Uniaxial states sit on the corners (theta = +-30 degrees): Tresca takes the Mises flow.
  for (double s : {-150.0, 150.0}) {
    const double sigma[6] = {s, 0, 0, 0, 0, 0};
    double vt[6], vm[6], vc[6];
    flow(k, tresca, sigma, vt);
    flow(k, mises, sigma, vm);
    flow(k, mc, sigma, vc);
    for (int i = 0; i < 6; ++i) {
      EXPECT_NEAR(vt[i], vm[i], 1e-14);
      EXPECT_NEAR(vc[i], vm[i], 1e-14);
    }
  }
  // A hydrostatic stress leaves vector and sum as they were, for every criterion.
  const double p[6] = {-50, -50, 0, -50, 0, 0};
  StressInvariants inv;
  stress_invariants_v3d(k, p, inv);
  for (const CriterionCase& c : kCriteria) {
    double v[6] = {1, 2, 3, 4, 5, 6}, sum = 77.0;
    plyiel_v3d_(k, v, c.phi, c.code, c.ratio, c.alpha, c.gamma, c.delta, inv, sum);
    EXPECT_EQ(sum, 77.0) << c.name;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(v[i], i + 1.0) << c.name;
  }
  // Criterion 6 with sx = sy = 0 flows along +1.
  const double z[6] = {0, 0, 10, 0, 0, 0};
  stress_invariants_v3d(k, z, inv);
  double v[6] = {}, sum = 0.0;
  plyiel_v3d_(k, v, 0, 6, 0, 0, 0, 0, inv, sum);
  EXPECT_EQ(v[0], 1.0);
}

TEST_F(PlasticPoint, AngleEvolutionGuards) {
  Kesp& k = point(3, 1, 1);
  k.mat.PROPS(1, 6) = 0.5;
  k.mat.PROPS(1, 5) = 0.2;
  double phi = 1.0, dphi = 1.0;
  planfi_v3d_(k, phi, 0.0, dphi);
  EXPECT_EQ(phi, 0.0);
  EXPECT_EQ(dphi, 0.0);
  planfi_v3d_(k, phi, 0.8, dphi);
  EXPECT_NEAR(phi, 0.5, 1e-12);  // the largest angle at kappa = 0.8
  EXPECT_NEAR(dphi, 0.0, 1e-12);
  double psi = 1.0;
  plansi_v3d_(k, psi, 0.0);
  EXPECT_EQ(psi, 0.0);
}

// ---------------------------------------------------------------------------------------
// Hardening.

TEST_F(PlasticPoint, CurvesOfTheDissipationModes) {
  Kesp& k = point(2, 1, 1);
  struct Case {
    const char* name;
    std::function<void(double, double&, double&)> curve;
    double beyond;  // value past kappa = 1
  };
  const double s0 = 30.0;
  double given = 0.0;
  const std::vector<Case> cases = {
      {"square root", [&](double x, double& v, double& d) { pleqf4_v3d_(k, x, d, v, s0, given, 0.0, 0.5); }, 1e-11},
      {"exponential", [&](double x, double& v, double& d) { pleqf2_v3d_(x, d, v, s0, 45.0, 2.0); }, -1e-11},
      {"parabola and cubic", [&](double x, double& v, double& d) { pleqf3_v3d_(x, d, v, s0, 50.0, 0.3); }, -1e-11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double v = 0.0, d = 1.0;
    c.curve(0.0, v, d);
    EXPECT_NEAR(v, s0, 1e-12 * s0);
    c.curve(1.0 + 1e-9, v, d);
    EXPECT_EQ(v, c.beyond);
    EXPECT_EQ(d, 0.0);
  }
  double v = 0.0, d = 1.0;
  pleqf3_v3d_(0.3, d, v, s0, 50.0, 0.3);
  EXPECT_DOUBLE_EQ(v, 50.0);
  EXPECT_EQ(d, 0.0);
  pleqf3_v3d_(1.0, d, v, s0, 50.0, 0.3);
  EXPECT_NEAR(v, 0.0, 1e-12);
  EXPECT_NEAR(d, 0.0, 1e-12);
  EXPECT_EQ(given, -s0 * s0 / (2 * 0.5));  // the automatic slope is handed back
}

TEST_F(PlasticPoint, EquivalentPlasticStrainCurves) {
  Kesp& k = point(2, 1, 3);
  double* vb2 = k.mat.VB2_V3D.data();
  const double sigma[6] = {300, 0, 0, 0, 0, 0}, g[6] = {1, -0.5, 0, -0.5, 0, 0};
  // Points interpolated, ends held.
  points({{0.01, 260.0}, {0.02, 300.0}, {0.05, 330.0}});
  struct Case {
    double kappa, value, slope;
  };
  for (const Case& c : std::vector<Case>{{0.0, 260.0, 0.0}, {0.015, 280.0, 4000.0}, {0.03, 310.0, 1000.0}, {0.2, 330.0, 0.0}}) {
    SCOPED_TRACE(c.kappa);
    double dp[6] = {}, dfdsy = 0, dfdphi = 5;
    vb2[0] = c.kappa;
    plvari_v3d_(k, vb2[4], 0.125, sigma, dp, vb2[0], vb2[3], g, vb2[1], vb2[2], dfdsy, dfdphi, 300.0, 1, 0.0, g);
    EXPECT_NEAR(vb2[3], c.value, 1e-12 * c.value);
    EXPECT_NEAR(vb2[4], c.slope, 1e-9 * (1 + c.slope));
    EXPECT_EQ(dfdsy, -1.0);
    EXPECT_EQ(dfdphi, 0.0);
  }
  // Plastic work over F: the increment of kappa; F = 0 adds nothing and H is the slope.
  double dp[6] = {1e-3, -0.5e-3, 0, -0.5e-3, 0, 0}, dfdsy = 0, dfdphi = 0;
  vb2[0] = 0.015;
  plvari_v3d_(k, vb2[4], 0.125, sigma, dp, vb2[0], vb2[3], g, vb2[1], vb2[2], dfdsy, dfdphi, 300.0, 1, 0.0, g);
  EXPECT_NEAR(vb2[0], 0.016, 1e-15);
  vb2[0] = 0.015;
  plvari_v3d_(k, vb2[4], 0.125, sigma, dp, vb2[0], vb2[3], g, vb2[1], vb2[2], dfdsy, dfdphi, 0.0, 1, 0.0, g);
  EXPECT_EQ(vb2[0], 0.015);
  EXPECT_NEAR(vb2[4], 4000.0, 1e-9);
  // The power law at kappa = 0 gives sigma0 and its slope.
  k.mat.PROPS(1, 8) = 1;
  k.mat.PROPS(1, 9) = 2.0;
  k.mat.PROPS(1, 10) = 0.5;
  k.mat.PROPS(1, 20) = 1.0;
  k.mat.PROPS(1, 11) = 100.0;
  k.mat.PROPS(1, 12) = 1.0;
  double value = 0, slope = 0;
  pleqs1_v3d_(k, value, 0.0, slope);
  EXPECT_EQ(value, kYield);
  pleqs1_v3d_(k, value, 0.02, slope);
  EXPECT_NEAR(value, 100.0 * std::sqrt(2.0 * 0.02) + kYield, 1e-10);
  EXPECT_NEAR(slope, 100.0 * 0.5 * std::sqrt(2.0) / std::sqrt(0.02), 1e-10);
}

TEST_F(PlasticPoint, PowerLawWithAGivenFactorIsItsValueAndItsDerivative) {
  // Law 1 with the switch (column 12) set: sigma0 + b (a kappa)^n, b column 11, a column 9,
  // n column 10 over column 20; never below 2 % of sigma0, where it is flat. The three
  // families' entry points are checked alike.
  Kesp& k = point(2, 1, 3);
  MATRICES& m = k.mat;
  using Law = void (*)(Kesp&, double&, double, double&);
  const std::vector<std::pair<const char*, Law>> families = {
      {"solid", [](Kesp& kk, double& v, double x, double& d) { pleqs1_v3d_(kk, v, x, d); }},
      {"plane", pleqs1_v2d_},
      {"second kit", pleqs1_b3d_}};
  struct Case {
    double b, a, n;
  };
  std::vector<Case> cases;
  for (double n : {0.2, 0.5, 1.0, 2.0}) {
    for (double a : {1.0, 3.0}) cases.push_back({100.0, a, n});
  }
  for (const auto& [family, law] : families) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(family) + ", n " + std::to_string(c.n) + ", a " + std::to_string(c.a));
      m.PROPS(1, 8) = 1;
      m.PROPS(1, 9) = c.a;
      m.PROPS(1, 10) = 2.0 * c.n;
      m.PROPS(1, 20) = 2.0;
      m.PROPS(1, 11) = c.b;
      m.PROPS(1, 12) = 1.0;
      double value = 0, slope = 0;
      law(k, value, 0.0, slope);
      EXPECT_EQ(value, kYield);
      for (double kappa : {1e-3, 0.05, 0.4, 2.5}) {
        SCOPED_TRACE(kappa);
        law(k, value, kappa, slope);
        EXPECT_NEAR(value, kYield + c.b * std::pow(c.a * kappa, c.n), 1e-12 * value);
        const double h = 1e-3 * kappa;
        double up = 0, down = 0, ignored = 0;
        law(k, up, kappa + h, ignored);
        law(k, down, kappa - h, ignored);
        EXPECT_NEAR(slope, (up - down) / (2.0 * h), 1e-6 * std::fabs(slope));
      }
    }
    // A falling law reaches the floor, where the value holds and the slope is 0.
    SCOPED_TRACE(family);
    m.PROPS(1, 9) = 3.0;
    m.PROPS(1, 10) = 1.0;
    m.PROPS(1, 11) = -200.0;
    double value = 0, slope = 0;
    law(k, value, 0.1, slope);
    EXPECT_NEAR(value, kYield - 200.0 * std::sqrt(0.3), 1e-12);
    EXPECT_NEAR(slope, -100.0 * std::sqrt(3.0 / 0.1), 1e-11);
    law(k, value, 1.0, slope);
    EXPECT_EQ(value, 0.019999999552965164 * kYield);
    EXPECT_EQ(slope, 0.0);
  }
}

TEST_F(PlasticPoint, DissipationModesAdvanceKappa) {
  // Linear tensile and compressive curves from 250, unit energies over a unit length.
  struct Case {
    const char* name;
    int mode;
    double sigma1, dp1, kappa, f;
    int update;
    double expected;
  };
  const std::vector<Case> cases = {
      {"work, tension", 1, 300.0, 1e-3, 0.5, 300.0, 2, 0.8},
      {"work, kappa at 1 stays (both curves at 0)", 1, 300.0, 1e-3, 1.0, 300.0, 2, 1.0},
      {"work, negative work adds nothing", 1, 300.0, -1e-3, 0.5, 300.0, 2, 0.5},
      {"work, evaluation only", 1, 300.0, 1e-3, 0.5, 300.0, 1, 0.5},
      {"mode 4, zero stress", 4, 0.0, 1e-3, 0.5, 300.0, 2, 0.5},
      {"energy, beyond 1 it still grows", 2, 300.0, 1e-3, 1.5, 300.0, 2, 1.501},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = point(2, 1, c.mode);
    MATRICES& m = k.mat;
    m.PROPS(1, 8) = m.PROPS(1, 14) = 2;
    m.PROPS(1, 13) = m.PROPS(1, 19) = 1.0;
    m.PROPS(1, 20) = 1.0;
    m.VAREL(1) = 1.0;
    double* vb2 = m.VB2_V3D.data();
    vb2[0] = c.kappa;
    const double sigma[6] = {c.sigma1, 0, 0, 0, 0, 0}, g[6] = {1, -0.5, 0, -0.5, 0, 0};
    const double dp[6] = {c.dp1, -0.5 * c.dp1, 0, -0.5 * c.dp1, 0, 0};
    double dfdsy = -1, dfdphi = 0;
    plvari_v3d_(k, vb2[4], 0.125, sigma, dp, vb2[0], vb2[3], g, vb2[1], vb2[2], dfdsy, dfdphi, c.f, c.update, 0.0, g);
    EXPECT_NEAR(vb2[0], c.expected, 1e-14);
    EXPECT_TRUE(std::isfinite(vb2[3]) && std::isfinite(vb2[4]));
  }
  // At kappa = 1 the linear curves end at 0 with the slope -sigma0, a finite modulus: -sigma0
  // times sigma . g h = 300.
  Kesp& k = point(2, 1, 1);
  MATRICES& m = k.mat;
  m.PROPS(1, 8) = m.PROPS(1, 14) = 2;
  m.PROPS(1, 13) = m.PROPS(1, 19) = m.PROPS(1, 20) = m.VAREL(1) = 1.0;
  double* vb2 = m.VB2_V3D.data();
  vb2[0] = 1.0;
  const double sigma[6] = {300, 0, 0, 0, 0, 0}, g[6] = {1, -0.5, 0, -0.5, 0, 0}, dp[6] = {};
  double dfdsy = -1, dfdphi = 0;
  plvari_v3d_(k, vb2[4], 0.125, sigma, dp, vb2[0], vb2[3], g, vb2[1], vb2[2], dfdsy, dfdphi, 300.0, 1, 0.0, g);
  EXPECT_EQ(vb2[3], 0.0);
  EXPECT_DOUBLE_EQ(vb2[4], -kYield * 300.0);
}

TEST_F(PlasticPoint, CurvesThatCannotBeEvaluatedStop) {
  // The check the model input makes; a point meets the first two as well.
  struct Case {
    const char* name;
    double type;
    std::vector<std::pair<double, double>> points;
    std::string mensa;
    bool at_the_point;
  };
  const std::vector<Case> cases = {
      {"curve type 3", 3, {}, "*** MATERIAL 1: TIPO DE CURVA 3 NO DEFINIDO", true},
      {"one point", 5, {{0.0, 250.0}}, "*** MATERIAL 1: CURVA CON MENOS DE DOS PUNTOS", true},
      {"abscissae going back", 5, {{0.0, 250.0}, {0.2, 260.0}, {0.1, 270.0}},
       "*** MATERIAL 1: ABSCISAS DE LA CURVA NO CRECIENTES EN EL PUNTO 3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = point(2, 1, 3);
    if (!c.points.empty()) points(c.points);
    k.mat.PROPS(1, 8) = c.type;
    double* vb2 = k.mat.VB2_V3D.data();
    const double sigma[6] = {300, 0, 0, 0, 0, 0}, g[6] = {1, -0.5, 0, -0.5, 0, 0}, dp[6] = {};
    double dfdsy = 0, dfdphi = 0;
    EXPECT_EQ(stop_of([&] { check_hardening_curve_v3d(k, 1); }), ">>>> DETENIDO EN LA RUTINA PLVARI");
    EXPECT_EQ(veldran::trim_right(k.ent.MENSA), c.mensa);
    if (!c.at_the_point) continue;
    k.ent.MENSA.clear();
    EXPECT_EQ(stop_of([&] {
                plvari_v3d_(k, vb2[4], 0.125, sigma, dp, vb2[0], vb2[3], g, vb2[1], vb2[2], dfdsy, dfdphi, 300.0, 1,
                            0.0, g);
              }),
              ">>>> DETENIDO EN LA RUTINA PLVARI");
    EXPECT_EQ(veldran::trim_right(k.ent.MENSA), c.mensa);
  }
}

TEST_F(PlasticPoint, UnknownDissipationCurveTypeStopsOnTheConsole) {
  Kesp& k = point(2, 1, 1);
  k.mat.PROPS(1, 8) = 9;
  k.mat.PROPS(1, 19) = 1.0;
  k.mat.PROPS(1, 13) = 1.0;
  k.mat.VAREL(1) = 1.0;
  double* vb2 = k.mat.VB2_V3D.data();
  const double sigma[6] = {300, 0, 0, 0, 0, 0}, g[6] = {1, -0.5, 0, -0.5, 0, 0}, dp[6] = {};
  double dfdsy = -1, dfdphi = 0;
  EXPECT_EQ(stop_of([&] {
              plvari_v3d_(k, vb2[4], 0.125, sigma, dp, vb2[0], vb2[3], g, vb2[1], vb2[2], dfdsy, dfdphi, 300.0, 1, 0.0,
                          g);
            }),
            "NINDI : ------------------>           9");
  EXPECT_EQ(console_.str(), " STOP IN SUBROUTINE : PLCURV_V3D\n NINDI : ------------------>           9\n");
}

// ---------------------------------------------------------------------------------------
// The plastic step, the tangent and the corrections.

TEST_F(PlasticPoint, AssociatedMisesTangent) {
  Kesp& k = point(2, 1, 3);
  points({{0.0, kYield}, {1.0, kYield + kSlope}});
  const double trial[6] = {400, 0, 0, 0, 0, 0};
  correct(trial);
  double* vb2 = k.mat.VB2_V3D.data();
  EXPECT_EQ(vb2[8], 0.0);
  // Radial return: kappa = (400 - 250) / (3G + H), and the returned stress on the surface
  // sigmaY(kappa) (its deviator keeps the trial's direction).
  const double g = kE / (2 * (1 + kNu));
  const double kappa = 150.0 / (3 * g + kSlope);
  EXPECT_NEAR(vb2[0], kappa, 1e-12);
  EXPECT_NEAR(sgtot_[0] - sgtot_[1], kYield + kSlope * kappa, 1e-9);
  EXPECT_EQ(sgtot_[1], sgtot_[3]);
  double c[36];
  stored_tangent(c);
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(c[i + j * 6], c[j + i * 6], 1e-9 * kE);
  }
  // Condensed to uniaxial stress along 1: 1 / (C^-1)(1, 1).
  double inv[36], w[36];
  invert3d_(k, 6, c, inv, w);
  EXPECT_NEAR(1.0 / inv[0], kE * kSlope / (kE + kSlope), 1e-8 * kE);

  // With NALGO 1 the stored tangent stays as it was.
  k.ent.NALGO = 1;
  for (int w2 = 14; w2 < 50; ++w2) vb2[w2] = -1.0;
  vb2[0] = 0.0;
  correct(trial);
  EXPECT_EQ(vb2[8], 0.0);
  for (int w2 = 14; w2 < 50; ++w2) EXPECT_EQ(vb2[w2], -1.0);
}

TEST_F(PlasticPoint, ElasticStepKeepsTheTrial) {
  Kesp& k = point(2, 1, 3);
  points({{0.0, kYield}, {1.0, kYield + kSlope}});
  const double trial[6] = {100, 50, 20, 0, 0, 0};
  correct(trial);
  const double* vb2 = k.mat.VB2_V3D.data();
  EXPECT_EQ(vb2[8], 1.0);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(sgtot_[i], trial[i]);
    EXPECT_EQ(deepp_[i], 0.0);
  }
  double c[36];
  stored_tangent(c);
  for (int i = 0; i < 36; ++i) EXPECT_NEAR(c[i], d_[i], 1e-9 * kE);
}

TEST_F(PlasticPoint, ZeroPlasticDenominatorStopsThePoint) {
  const double g = kE / (2 * (1 + kNu));
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> points;
    int noutp4;
    std::size_t nkont_lines;
  };
  // H = -3G from the start, or after a first hardening stretch the first correction crosses.
  const std::vector<Case> cases = {
      {"softening at -3G", {{0.0, kYield}, {1.0, kYield - 3 * g}}, 0, 0},
      {"softening at -3G after a stretch, traced", {{0.0, kYield}, {1e-4, kYield + 0.2}, {1.0, kYield + 0.2 - 3 * g * (1 - 1e-4)}}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = point(2, 1, 3);
    points(c.points);
    k.mat.NOUTP(4) = c.noutp4;
    const double trial[6] = {400, 0, 0, 0, 0, 0};
    EXPECT_EQ(stop_of([&] { correct(trial); }), ">>>>  >>>>  DETENIDO EN -ECUAA-");
    k_.reset();
    const std::vector<std::string> listing = lines_from("fort.2", "## NO HAY CONVERGENCIA");
    ASSERT_GE(listing.size(), 3u);
    EXPECT_EQ(listing[1].substr(0, 11), "   YIELD = ");
    EXPECT_EQ(listing[2].substr(0, 11), "   TENEQ = ");
    std::size_t nkont = 0;
    for (const std::string& line : listing) nkont += line.rfind(" NKONT=  ", 0) == 0;
    EXPECT_EQ(nkont, c.nkont_lines);
    const std::vector<std::string> report = lines_from("fort.2", "AN ERROR HAS BEEN DETECTED");
    ASSERT_GE(report.size(), 4u);
    EXPECT_EQ(veldran::trim_right(report[2]), " -->        >>>>  >>>>  DETENIDO EN -ECUAA-");
    EXPECT_EQ(veldran::trim(report[3]), "0.7000E+01     0.3000E+01");
  }
}

// ---------------------------------------------------------------------------------------
// Fatigue and temperature factors.

TEST_F(PlasticPoint, FatigueFactor) {
  Kesp& k = point(2, 1, 3);
  ENTEROS& e = k.ent;
  // One cycle reduces nothing, whatever the coefficient.
  e.VNCICL = 1.0;
  e.REVER = 0.1;
  double s = 200.0;
  strfat_v3d_(k, 1000.0, s, 400.0, 1.0);
  EXPECT_GT(e.BCOFAT, 0.0);
  EXPECT_EQ(e.FREDUC, 1.0);
  // At or above the limit the coefficient stays; FREDUC follows N.
  e.VNCICL = 1.0e5;
  e.BCOFAT = 0.002;
  s = 300.0;
  strfat_v3d_(k, 250.0, s, 400.0, 1.0);
  EXPECT_EQ(e.BCOFAT, 0.002);
  EXPECT_EQ(e.SAPL_MAX, 250.0);
  const double beta = 8.0 * std::pow(2.0, 2.0 * 0.1);
  EXPECT_DOUBLE_EQ(e.FREDUC, std::exp(-0.002 * std::pow(5.0, beta)));
  // The automatic ratio follows peaks and valleys and stays in [-1, 0.68].
  e.REVER = 9999.0;
  e.ICARG = e.IINCS = e.IITER = 1;
  e.BCOFAT = 0.0;
  const double history[] = {100, 200, 150, -300, -100, 180, 190, 170, 185};
  bool held_at_minus_one = false;
  for (double h : history) {
    double sv = std::fabs(h);
    strfat_v3d_(k, 1000.0, sv, 400.0, h);
    held_at_minus_one = held_at_minus_one || e.RFATI == -1.0;  // -300 / 200 after the valley
    EXPECT_GE(e.RFATI, -1.0);
    EXPECT_LE(e.RFATI, 0.6800000071525574);
    EXPECT_EQ(sv, std::fabs(h));
    EXPECT_TRUE(std::isfinite(e.FREDUC));
    e.IITER = 2;
  }
  EXPECT_TRUE(held_at_minus_one);
  EXPECT_EQ(e.SMIN, 170.0);
  EXPECT_EQ(e.SMAX, 190.0);
  EXPECT_EQ(e.RFATI, 0.6800000071525574);  // 170 / 190 held at the top
}

TEST_F(PlasticPoint, TemperatureFactor) {
  Kesp& k = point(2, 1, 3);
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  m.PROPS(1, 66) = 3;
  e.ICOUP = 2;
  // A point asking an empty table stops naming its material.
  EXPECT_EQ(stop_of([&] { mattemp1_v3d_(k, 0.0, 0.0, 7); }), ">>>> DETENIDO EN LA RUTINA MATTEMP1");
  EXPECT_EQ(veldran::trim_right(e.MENSA), "*** MATERIAL 1: SIN TABLA DE PROPIEDAD-TEMPERATURA");

  point(2, 1, 3);
  Kesp& k2 = *k_;
  k2.mat.PROPS(1, 66) = 3;
  k2.ent.ICOUP = 2;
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
  const std::vector<Case> cases = {{{50, 50, 50, 50}, 225.0 / 250.0},
                                   {{0, 100, 100, 0}, 225.0 / 250.0},  // 50 at the centre
                                   {{-40, -40, -40, -40}, 1.0},        // below the table
                                   {{500, 500, 500, 500}, 100.0 / 250.0}};
  for (const Case& c : cases) {
    for (int i = 1; i <= 4; ++i) k2.mat.TDISPT(i, 1) = c.nodes[i - 1];
    k2.ent.FREDUC = 1.0;
    mattemp1_v3d_(k2, 0.0, 0.0, 7);
    EXPECT_NEAR(k2.ent.FREDUC, c.factor, 1e-14);
  }
}

// ---------------------------------------------------------------------------------------
// Whole runs.

class PlasticRun : public KespRun {};

TEST_F(PlasticRun, UniaxialLoadingAndUnloadingOfAHexahedron) {
  for (const char* codes : {"2 2 1 2 3 1", "2 2 9 2 3 1", "2 2 14 2 3 1", "2 2 8 2 3 1", "2 2 10 2 3 1", "2 2 8 2 3 2",
                            "2 2 2 2 3 1"}) {
    SCOPED_TRACE(codes);
    Model m = Block().model("1 0 1 1 0", 12);
    m.materials = plastic_material(codes, points_props(), "0 250\n1 2250\n");
    m.curves = "CURV,    2\nAXIAL\nX-STRAI\n1 1 2 0 0\nY-STRES\n1 1 2 0 0\nLATERAL\nX-STRAI\n1 1 2 0 0\nY-STRAI\n1 1 1 0 0\n";
    m.load_cases = "1\n" + load_case(11, "", pulled_cube_fixities(0.005),
                                     increment_card(10, 0.1, 60, 2, 1e-7) + increment_card(1, -0.2, 60, 2, 1e-7));
    for (const char* f : {"t.AA", "t.AB", "t.AC"}) std::filesystem::remove(dir_ / f);
    ASSERT_EQ(run_model(m.text()), "");
    const auto axial = curve_rows(read("t.AA")), lateral = curve_rows(read("t.AB"));
    ASSERT_EQ(axial.size(), 12u);
    ASSERT_EQ(lateral.size(), 12u);
    const double hp = kE * kSlope / (kE + kSlope);
    double stress = 0.0, plastic = 0.0;
    for (int i = 1; i <= 11; ++i) {
      SCOPED_TRACE(i);
      const double strain = i <= 10 ? 0.0005 * i : 0.004;
      if (i <= 10) {
        stress = strain < kYield / kE ? kE * strain : kYield + hp * (strain - kYield / kE);
        plastic = strain - stress / kE;
      } else {
        stress -= kE * 0.001;  // unloading is elastic
      }
      EXPECT_NEAR(axial[i].first, strain, 1e-6 * strain);
      EXPECT_NEAR(axial[i].second, stress, 1e-6 * std::fabs(stress));
      const double side = -kNu * stress / kE - plastic / 2;
      EXPECT_NEAR(lateral[i].second, side, 1e-6 * std::fabs(side));
    }
  }
}

TEST_F(PlasticRun, SnapBackLimitDoesNotDependOnUnits) {
  // Mode 1 (work hardening) with E, sigma_c, Gc and the element length in mm and MPa or in m
  // and Pa: the limit 2 E Gc / sigma_c^2 is 6.4 mm.
  struct Case {
    const char* units;
    double e, sc, gc, below, above;
  };
  const std::vector<Case> cases = {{"mm, MPa", 2.0e5, 250.0, 1.0, 5.0, 8.0},
                                   {"m, Pa", 2.0e11, 2.5e8, 1000.0, 0.005, 0.008}};
  for (const Case& c : cases) {
    for (bool above : {false, true}) {
      SCOPED_TRACE(std::string(c.units) + (above ? ", above" : ", below"));
      char r4[400];
      std::snprintf(r4, sizeof r4,
                    "%.17g 0.3 0 0 0 0 %.17g 2 0 0 0 0 %.17g 2 0 0 0 0 %.17g 1 0 0 0 0 0 0 0 0 0", c.e, c.sc, c.gc,
                    c.gc);
      Block b;
      Model m = b.model("1 0 1 1 0", 2);
      char fracl[32];
      std::snprintf(fracl, sizeof fracl, "%.17g", above ? c.above : c.below);
      const std::string el = m.elements;
      m.elements = "1 1 1 " + std::string(fracl) + el.substr(el.find(" 6 1 8"));
      char young[32];
      std::snprintf(young, sizeof young, "%.17g", c.e);
      m.materials = plastic_material("2 2 1 2 1 1", r4, "", young);
      m.load_cases = "1\n" + load_case(1, "", pulled_cube_fixities(1e-6 * (c.e == 2.0e5 ? 1.0 : 1e-3)),
                                       increment_card(1, 1.0));
      std::filesystem::remove(dir_ / "t.mec.sal");
      write("t.dts", m.text());
      const auto r = FolderTest::run(KESP_EXE, "t.dts");
      if (!above) {
        EXPECT_EQ(r.status, 0) << r.console;
        continue;
      }
      EXPECT_EQ(r.status, 1);
      const std::vector<std::string> report = lines_from("t.mec.sal", "AN ERROR HAS BEEN DETECTED");
      ASSERT_GE(report.size(), 4u);
      EXPECT_EQ(veldran::trim_right(report[2]), " -->        >>>> LONG. CARACTERISTICA DEL ELEMENTO MAYOR QUE EL LIMITE");
      std::istringstream values(report[3]);
      double lc = 0, limit = 0;
      values >> lc >> limit;
      EXPECT_NEAR(lc, c.above, 1e-4 * c.above);
      EXPECT_NEAR(limit, 0.8 * c.above, 1e-4 * c.above);
    }
  }
}

TEST_F(PlasticRun, CurvesRefusedWhenTheModelIsRead) {
  struct Case {
    const char* name;
    std::string codes, props, points, mensa;
  };
  const std::string energy = "200000.0 0.3 0 0 0 0 250.0 1 0 0 0 0 1.0 1 0 0 0 0 1.0 0 0 0 0 0 0 0 0 0 0";
  const std::vector<Case> cases = {
      {"curve type 4", "2 2 1 2 3 1", "200000.0 0.3 0 0 0 0 250.0 4 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "",
       "*** MATERIAL 1: TIPO DE CURVA 4 NO DEFINIDO"},
      {"one point", "2 2 1 2 3 1", points_props("1"), "0 250\n", "*** MATERIAL 1: CURVA CON MENOS DE DOS PUNTOS"},
      {"equal abscissae", "2 2 8 2 3 1", points_props("3"), "0 250\n0.1 260\n0.1 270\n",
       "*** MATERIAL 1: ABSCISAS DE LA CURVA NO CRECIENTES EN EL PUNTO 3"},
      {"energy mode without a strength ratio", "2 2 1 2 2 1", energy, "",
       "*** MATERIAL 1: RELACION DE RESISTENCIAS NO POSITIVA"},
      {"mode 4 without a strength ratio", "2 2 9 2 4 1", energy, "",
       "*** MATERIAL 1: RELACION DE RESISTENCIAS NO POSITIVA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model m = Block().model();
    m.materials = plastic_material(c.codes, c.props, c.points);
    m.load_cases = kCaseWithoutCards;
    EXPECT_EQ(run_model(m.text()), "STOP:   >>>> DETENIDO EN LA RUTINA PLVARI");
    EXPECT_EQ(veldran::trim_right(k_->ent.MENSA), c.mensa);
  }
}

}  // namespace kesp::test::plasticity_test

namespace kesp::test::plasticity_test {

TEST_F(PlasticRun, LargeStrainUniaxialRunStaysCloseToSmallStrain) {
  // At 0.5 % the updated-Lagrangian run differs from the small-strain law by the order of the
  // strain: its axial stress stays within 1 % of 250 + E H / (E + H) (e - 250 / E).
  for (const char* switches : {"1 1 1 1 1", "1 1 1 2 1"}) {
    SCOPED_TRACE(switches);
    Model m = Block().model(switches, 12);
    m.materials = plastic_material("2 2 1 2 3 1", points_props(), "0 250\n1 2250\n");
    m.curves = "CURV,    1\nAXIAL\nX-STRAI\n1 1 2 0 0\nY-STRES\n1 1 2 0 0\n";
    m.load_cases = "1\n" + load_case(10, "", pulled_cube_fixities(0.005), increment_card(10, 0.1, 60, 2, 1e-7));
    for (const char* f : {"t.AA", "t.AB"}) std::filesystem::remove(dir_ / f);
    ASSERT_EQ(run_model(m.text()), "");
    const auto axial = curve_rows(read("t.AA"));
    ASSERT_EQ(axial.size(), 11u);
    const double hp = kE * kSlope / (kE + kSlope);
    EXPECT_NEAR(axial[10].second, kYield + hp * (0.005 - kYield / kE), 0.01 * kYield);
  }
}

}  // namespace kesp::test::plasticity_test

// ---------------------------------------------------------------------------------------
// The backward-Euler return.

#include "constitutive/implicit_return.hpp"
#include "constitutive/second_derivatives.hpp"

namespace kesp::test::plasticity_test {

TEST_F(PlasticPoint, VonMisesSecondDerivatives) {
  Kesp& k = point(2, 8, 3);
  const double sigma[6] = {180, -40, 35, 60, -25, 15};
  const CriterionCase mises = kCriteria[1];
  double a[6], h[36];
  flow(k, mises, sigma, a);
  ply2deri_v3d_(k, equivalent(k, mises, sigma), a, h);
  double numeric[36], f = 0.0;
  const double* vb2 = k.mat.VB2_V3D.data();
  ply2denu_v3d_(k, f, a, numeric, sigma, d_, 0.125, vb2);
  double largest = 0.0;
  for (double v : h) largest = std::fmax(largest, std::fabs(v));
  for (int j = 0; j < 6; ++j) {
    double up[6], down[6], au[6], ad[6];
    for (int i = 0; i < 6; ++i) up[i] = down[i] = sigma[i];
    up[j] += 1e-3;
    down[j] -= 1e-3;
    flow(k, mises, up, au);
    flow(k, mises, down, ad);
    for (int i = 0; i < 6; ++i) {
      EXPECT_NEAR(h[i + j * 6], (au[i] - ad[i]) / 2e-3, 1e-8 * largest) << i << " " << j;
      EXPECT_NEAR(numeric[i + j * 6], h[i + j * 6], 2e-3 * largest) << i << " " << j;
    }
  }
  // A constant flow after the first iteration is not formed anew: no second derivative.
  k.mat.NFLUG(1) = 1;
  k.ent.IITER = 2;
  ply2denu_v3d_(k, f, a, numeric, sigma, d_, 0.125, vb2);
  for (double v : numeric) EXPECT_EQ(v, 0.0);
}

TEST_F(PlasticPoint, QMatrix) {
  Kesp& k = point(2, 8, 3);
  double h[36] = {}, qinv[36];
  for (int i = 0; i < 36; ++i) h[i] = 0.01 * (i % 5) - 0.02;
  calcq_v3d_(k, h, d_, 0.0, qinv);
  for (int i = 0; i < 36; ++i) EXPECT_EQ(qinv[i], i % 7 == 0 ? 1.0 : 0.0);
  // Q = I + dl D H and Q^-1 Q = I.
  for (int i = 0; i < 36; ++i) h[i] = (i % 7 == 0 ? 2e-6 : 1e-7 * (i % 3));
  calcq_v3d_(k, h, d_, 0.01, qinv);
  double dh[36], q[36];
  matmul6(d_, h, dh);
  for (int i = 0; i < 36; ++i) q[i] = 0.01 * dh[i] + (i % 7 == 0 ? 1.0 : 0.0);
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      double s = 0.0;
      for (int r = 0; r < 6; ++r) s += qinv[i + r * 6] * q[r + j * 6];
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12);
    }
  }
  // Two equal rows: the second pivot cancels.
  double unit[36] = {}, twin[36] = {};
  for (int i = 0; i < 6; ++i) unit[i * 7] = 1.0;
  twin[1] = twin[6] = 1.0;
  EXPECT_EQ(stop_of([&] { calcq_v3d_(k, twin, unit, 1.0, qinv); }), ">>>> ERROR EN LA RUTINA DE INVERSION DE MATRICES");
  k_.reset();
  const std::vector<std::string> report = lines_from("fort.2", "AN ERROR HAS BEEN DETECTED");
  ASSERT_GE(report.size(), 4u);
  EXPECT_EQ(veldran::trim(report[3]), "0.0000E+00     0.1000E-29");
}

TEST_F(PlasticPoint, BackwardEulerTangents) {
  // At a plastic point the algorithmic tangent (NMATX 2) is the derivative of the returned
  // stress with respect to the total strain; NMATX 1 stores the continuum tangent of the
  // explicit corrections.
  const double strain[6] = {2.4e-3, -0.3e-3, 0.8e-3, -0.5e-3, 0.4e-3, -0.2e-3};
  auto returned = [&](int code, const double* eps, double* sigma_out, double* tangent) {
    Kesp& k = *k_;
    double* vb2 = k.mat.VB2_V3D.data();
    for (int w = 0; w < 50; ++w) vb2[w] = 0.0;
    vb2[3] = kYield;
    vb2[10] = 1.0;
    double trial[6];
    matvec6(d_, eps, trial, 6);
    for (int i = 0; i < 6; ++i) {
      sgtot_[i] = stresc_[i] = trial[i];
      strap_[i] = 0.0;
    }
    if (code == 1) {
      ecuaa_v3d_(k, trial, stresc_, strat_, strap_, nullptr, vb2, vb2[8], d_, sgtot_, 0.125, vb2 + 14, deepp_,
                 identity_, identity_, rotation_, identity_, identity_, rotation_, 0.0, 0.0);
    } else {
      auto law = code == 8 ? ecuad_v3d_ : ecuaf_v3d_;
      law(k, trial, stresc_, strap_, nullptr, vb2, vb2[8], d_, sgtot_, 0.125, vb2 + 14, deepp_, identity_, identity_,
          rotation_, identity_, identity_, strat_, nullptr, rotation_, 0.0, 0.0);
    }
    EXPECT_EQ(vb2[8], 0.0);
    for (int i = 0; i < 6; ++i) sigma_out[i] = sgtot_[i];
    if (tangent != nullptr) stored_tangent(tangent);
  };
  for (int code : {8, 10}) {
    SCOPED_TRACE(code);
    point(2, code, 3);
    points({{0.0, kYield}, {1.0, kYield + kSlope}});
    k_->mat.NMATX(1) = 2;
    k_->ent.TOLER = 1e-9;
    double s[6], t[36];
    returned(code, strain, s, t);
    double largest = 0.0;
    for (double v : t) largest = std::fmax(largest, std::fabs(v));
    for (int j = 0; j < 6; ++j) {
      double up[6], down[6], su[6], sd[6];
      for (int i = 0; i < 6; ++i) up[i] = down[i] = strain[i];
      up[j] += 1e-8;
      down[j] -= 1e-8;
      returned(code, up, su, nullptr);
      returned(code, down, sd, nullptr);
      // Code 10's second derivatives are forward differences themselves.
      const double within = code == 8 ? 1e-5 : 1e-3;
      for (int i = 0; i < 6; ++i) EXPECT_NEAR(t[i + j * 6], (su[i] - sd[i]) / 2e-8, within * largest) << i << " " << j;
    }
  }
  point(2, 8, 3);
  points({{0.0, kYield}, {1.0, kYield + kSlope}});
  double s8[6], t8[36], s1[6], t1[36];
  returned(8, strain, s8, t8);
  returned(1, strain, s1, t1);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(s8[i], s1[i], 1e-9 * kYield);
  for (int i = 0; i < 36; ++i) EXPECT_NEAR(t8[i], t1[i], 1e-9 * kE);
}

TEST_F(PlasticPoint, BackwardEulerThatDoesNotConvergeStops) {
  // Softening steeper than 3G: every Newton pass doubles the excess.
  const double g = kE / (2 * (1 + kNu));
  struct Case {
    int code;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{{8, ">>>>  >>>>  DETENIDO EN -ECUAD-"}, {10, ">>>>  >>>>  DETENIDO EN -ECUAF-"}}) {
    SCOPED_TRACE(c.code);
    Kesp& k = point(2, c.code, 3);
    points({{0.0, kYield}, {1.0, kYield - 6 * g}});
    k.mat.NOUTP(4) = 1;
    k.ent.KGAUS = 5;
    double* vb2 = k.mat.VB2_V3D.data();
    const double trial[6] = {300, 0, 0, 0, 0, 0};
    for (int i = 0; i < 6; ++i) sgtot_[i] = trial[i];
    auto law = c.code == 8 ? ecuad_v3d_ : ecuaf_v3d_;
    EXPECT_EQ(stop_of([&] {
                law(k, trial, stresc_, strap_, nullptr, vb2, vb2[8], d_, sgtot_, 0.125, vb2 + 14, deepp_, identity_,
                    identity_, rotation_, identity_, identity_, strat_, nullptr, rotation_, 0.0, 0.0);
              }),
              c.message);
    k_.reset();
    std::vector<int> nkont;
    for (const std::string& line : lines("fort.2")) {
      if (line.rfind(" NKONT=", 0) == 0) nkont.push_back(std::stoi(line.substr(7, 3)));
    }
    ASSERT_EQ(nkont.size(), 59u);
    EXPECT_EQ(nkont.front(), 2);
    EXPECT_EQ(nkont.back(), 60);
    const std::vector<std::string> report = lines_from("fort.2", "AN ERROR HAS BEEN DETECTED");
    ASSERT_GE(report.size(), 4u);
    EXPECT_EQ(veldran::trim(report[3]), "0.7000E+01     0.5000E+01");
  }
}

TEST_F(PlasticRun, BackwardEulerInOneIncrement) {
  for (const char* codes : {"2 2 8 2 3 1", "2 2 10 2 3 1"}) {
    SCOPED_TRACE(codes);
    Model m = Block().model("1 0 1 1 0", 2);
    m.materials = plastic_material(codes, points_props(), "0 250\n1 2250\n");
    m.curves = "CURV,    1\nAXIAL\nX-STRAI\n1 1 2 0 0\nY-STRES\n1 1 2 0 0\n";
    m.load_cases = "1\n" + load_case(1, "", pulled_cube_fixities(0.005), increment_card(1, 1.0, 60, 2, 1e-7));
    for (const char* f : {"t.AA", "t.AB"}) std::filesystem::remove(dir_ / f);
    ASSERT_EQ(run_model(m.text()), "");
    const auto axial = curve_rows(read("t.AA"));
    ASSERT_EQ(axial.size(), 2u);
    const double stress = kYield + kE * kSlope / (kE + kSlope) * (0.005 - kYield / kE);
    EXPECT_NEAR(axial[1].second, stress, 1e-6 * stress);
  }
}

}  // namespace kesp::test::plasticity_test

// ---------------------------------------------------------------------------------------
// Hinton-Owen sub-increments.

#include "constitutive/hinton_owen.hpp"
#include "constitutive/second_kit.hpp"

namespace kesp::test::plasticity_test {

namespace {

// Forward Euler of a perfectly plastic Von Mises point in n equal parts of dsigma from a
// stress on the surface, then scaled back onto it: the reference of the sub-increments.
void mises_forward_euler(const double* start, const double* dsigma, int n, double yield, double* out) {
  const double g = kE / (2 * (1 + kNu));
  for (int i = 0; i < 6; ++i) out[i] = start[i];
  for (int s = 0; s < n; ++s) {
    const double mean = (out[0] + out[1] + out[3]) / 3;
    double dev[6] = {out[0] - mean, out[1] - mean, out[2], out[3] - mean, out[4], out[5]};
    const double j2 = 0.5 * (dev[0] * dev[0] + dev[1] * dev[1] + dev[3] * dev[3]) + dev[2] * dev[2] +
                      dev[4] * dev[4] + dev[5] * dev[5];
    const double f = std::sqrt(3 * j2);
    double a[6], ad = 0.0;
    for (int i = 0; i < 6; ++i) {
      a[i] = 1.5 * dev[i] / f * (i == 2 || i == 4 || i == 5 ? 2.0 : 1.0);
      ad += a[i] * dsigma[i] / n;
    }
    const double dl = std::fmax(0.0, ad / (3 * g));
    for (int i = 0; i < 6; ++i) {
      const double tensor = i == 2 || i == 4 || i == 5 ? 0.5 : 1.0;
      out[i] += dsigma[i] / n - 2 * g * dl * a[i] * tensor;
    }
  }
  const double mean = (out[0] + out[1] + out[3]) / 3;
  const double dev[6] = {out[0] - mean, out[1] - mean, out[2], out[3] - mean, out[4], out[5]};
  const double f = std::sqrt(3 * (0.5 * (dev[0] * dev[0] + dev[1] * dev[1] + dev[3] * dev[3]) + dev[2] * dev[2] +
                                  dev[4] * dev[4] + dev[5] * dev[5]));
  if (f > yield) {
    for (int i = 0; i < 6; ++i) out[i] *= yield / f;
  }
}

}  // namespace

class HintonOwen : public PlasticPoint {
 protected:
  // Code 2 from the start stress presg by the increment dsigma, the point having ended its
  // last step with f0.
  void step(const double* presg, const double* dsigma, double& f0) {
    Kesp& k = *k_;
    double* vb2 = k.mat.VB2_V3D.data();
    double trial[6];
    for (int i = 0; i < 6; ++i) {
      trial[i] = presg[i] + dsigma[i];
      sgtot_[i] = trial[i];
      strap_[i] = 0.0;
    }
    ecuab_v3d_(k, trial, dsigma, strat_, strap_, presg, vb2, vb2[8], d_, sgtot_, 0.125, vb2 + 14, f0, deepp_,
               identity_, identity_, rotation_, identity_, identity_, rotation_, 0.0, 0.0);
  }
};

TEST_F(HintonOwen, ElasticFractionThenSubIncrements) {
  // From 100 to 400 along x with the threshold 250: half the step is elastic, the plastic half
  // runs along the surface (perfect plasticity) in int(8 150 / 250 + 1) = 5 parts.
  point(2, 2, 3);
  points({{0.0, kYield}, {1.0, kYield}});
  const double presg[6] = {100, 0, 0, 0, 0, 0}, dsigma[6] = {300, 0, 0, 0, 0, 0};
  double f0 = 100.0;
  step(presg, dsigma, f0);
  const double expected[6] = {300, 50, 0, 50, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(sgtot_[i], expected[i], 1e-9) << i;
  const double g = kE / (2 * (1 + kNu));
  EXPECT_NEAR(deepp_[0], 150.0 / (3 * g), 1e-15);
  EXPECT_NEAR(deepp_[1], -75.0 / (3 * g), 1e-15);
  EXPECT_EQ(k_->mat.VB2_V3D[8], 0.0);
  EXPECT_NEAR(f0, kYield, 1e-9);
}

TEST_F(HintonOwen, StepFromTheSurfaceIsCutByItsExcess) {
  // On the surface (f0 = sigmaY) a shear step: F = sqrt(250^2 + 3 100^2), n = int(8 (F - 250)
  // / 250 + 1) = 2 parts of the whole increment, then the stress is scaled down onto the
  // surface.
  point(2, 2, 3);
  points({{0.0, kYield}, {1.0, kYield}});
  const double presg[6] = {250, 0, 0, 0, 0, 0}, dsigma[6] = {0, 0, 100, 0, 0, 0};
  double f0 = kYield;
  step(presg, dsigma, f0);
  const double excess = std::sqrt(250.0 * 250.0 + 3 * 100.0 * 100.0) - 250.0;
  const int parts = static_cast<int>(8 * excess / 250.0 + 1);
  ASSERT_EQ(parts, 2);
  double two[6], three[6];
  mises_forward_euler(presg, dsigma, parts, kYield, two);
  mises_forward_euler(presg, dsigma, parts + 1, kYield, three);
  double apart = 0.0;
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(sgtot_[i], two[i], 1e-9) << i;
    apart = std::fmax(apart, std::fabs(two[i] - three[i]));
  }
  EXPECT_GT(apart, 1e-3);  // the count of parts shows in the result
  EXPECT_EQ(f0, kYield);  // scaled from above
}

TEST_F(HintonOwen, ZeroPlasticDenominatorStops) {
  // A softening of -3G would take its sub-increments with an infinite multiplier.
  const double g = kE / (2 * (1 + kNu));
  point(2, 2, 3);
  points({{0.0, kYield}, {1.0, kYield - 3 * g}});
  const double presg[6] = {}, dsigma[6] = {400, 0, 0, 0, 0, 0};
  double f0 = 0.0;
  EXPECT_EQ(stop_of([&] { step(presg, dsigma, f0); }), ">>>>  >>>>  DETENIDO EN -ECUAB-");
  k_.reset();
  EXPECT_FALSE(lines_from("fort.2", "## NO HAY CONVERGENCIA").empty());
}

TEST_F(HintonOwen, VanishingThresholdEndsTheCall) {
  // A fully softened curve: 8 H / 1e-11 asks for more parts than there are; at most 1000.
  point(2, 2, 3);
  points({{0.0, 1e-11}, {1.0, 1e-11}});
  k_->mat.VB2_V3D[3] = 1e-11;
  const double presg[6] = {0, 0, 0, 0, 0, 0}, dsigma[6] = {400, 0, 0, 0, 0, 0};
  double f0 = 0.0;
  step(presg, dsigma, f0);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(std::isfinite(sgtot_[i]));
  EXPECT_LE(std::fabs(sgtot_[0] - sgtot_[1]), 1e-10);
}

TEST_F(PlasticPoint, SecondKitPrincipalValues) {
  Kesp& k = point(2, 2, 1);
  const double s[6] = {120, -30, 25, 60, -15, 35};
  double first[4], second[4];
  prinsi_v3d_(k, s, first);
  prinsi_b3d_(k, s, second);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(first[i], second[i]);
  k.ent.NTYPE = 3;
  EXPECT_EQ(stop_of([&] { prinsi_b3d_(k, s, second); }), "NTYPE > 3 , REVISAR POR QUE ESTO NO EXISTE");
}

TEST_F(PlasticRun, LublinerLoadingAndReversalOfAHexahedron) {
  // The pulled cube with code 3: on loading the axial stress follows
  // sY + E Ht / (E + Ht) (eps - sY / E), Ht = H + Hk, whatever the split of Ht; on the way
  // back it yields again once the stress has left the surface centred on the back stress, at
  // Hk k - (sY + H k): the same loading curve, three reversals. The reference is the
  // uniaxial return of one bar.
  const struct {
    double h, hk;
  } cases[] = {{3000.0, 0.0}, {2000.0, 1000.0}, {0.0, 3000.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "H " << c.h << " Hk " << c.hk);
    Model m = Block().model("1 0 1 1 0", 17);
    std::string material = plastic_material(
        "2 2 3 2 3 1", "200000.0 0.3 0 0 0 0 250.0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
    char slots[80];
    std::snprintf(slots, sizeof slots, "\n%g %g 1 0.3 ", c.hk, c.h);
    const std::size_t at = material.find("\n0 0 0 0.3 ");
    ASSERT_NE(at, std::string::npos);
    material.replace(at, 11, slots);
    m.materials = material;
    m.curves = "CURV,    1\nAXIAL\nX-STRAI\n1 1 2 0 0\nY-STRES\n1 1 2 0 0\n";
    m.load_cases = "1\n" + load_case(16, "", pulled_cube_fixities(0.005),
                                     increment_card(10, 0.1, 60, 2, 1e-7) + increment_card(6, -0.2, 60, 2, 1e-7));
    std::filesystem::remove(dir_ / "t.AA");
    ASSERT_EQ(run_model(m.text()), "");
    const auto axial = curve_rows(read("t.AA"));
    ASSERT_EQ(axial.size(), 17u);
    double plastic = 0.0, kappa = 0.0, peak = 0.0, reverse_yield = 0.0;
    bool reversed = false;
    for (int i = 1; i <= 16; ++i) {
      SCOPED_TRACE(i);
      const double strain = i <= 10 ? 0.0005 * i : 0.005 - 0.001 * (i - 10);
      double stress = kE * (strain - plastic);
      const double excess = std::fabs(stress - c.hk * plastic) - (kYield + c.h * kappa);
      if (excess > 0.0) {
        const double dk = excess / (kE + c.h + c.hk), sign = stress - c.hk * plastic > 0.0 ? 1.0 : -1.0;
        if (i > 10 && !reversed) {
          reversed = true;
          reverse_yield = c.hk * plastic - (kYield + c.h * kappa);
        }
        plastic += sign * dk;
        kappa += dk;
        stress -= sign * kE * dk;
      }
      if (i == 10) {
        peak = stress;
        EXPECT_NEAR(stress, kYield + kE * 3000.0 / (kE + 3000.0) * (strain - kYield / kE), 1e-9 * stress);
      }
      EXPECT_NEAR(axial[i].first, strain, 1e-6 * std::fabs(strain) + 1e-12);
      EXPECT_NEAR(axial[i].second, stress, 1e-6 * std::fabs(stress));
    }
    ASSERT_TRUE(reversed);
    // The loop is one curve on loading; the reversal yields where the back stress puts it.
    const double k1 = 0.005 - peak / kE;
    EXPECT_NEAR(reverse_yield, c.hk * k1 - (kYield + c.h * k1), 1e-9 * kYield);
  }
}

TEST_F(PlasticRun, HintonOwenWithWorkHardeningOnAHexahedron) {
  // Code 2 with NHARD 1 takes the principal stresses of the solid.
  Model m = Block().model("1 0 1 1 0", 2);
  m.materials = plastic_material(
      "2 2 2 2 1 1", "200000.0 0.3 0 0 0 0 250.0 2 0 0 0 0 100.0 2 0 0 0 0 100.0 1 0 0 0 0 0 0 0 0 0");
  m.curves = "CURV,    1\nAXIAL\nX-STRAI\n1 1 2 0 0\nY-STRES\n1 1 2 0 0\n";
  m.load_cases = "1\n" + load_case(1, "", pulled_cube_fixities(0.002), increment_card(1, 1.0, 60, 2, 1e-7));
  ASSERT_EQ(run_model(m.text()), "");
  const auto axial = curve_rows(read("t.AA"));
  ASSERT_EQ(axial.size(), 2u);
  EXPECT_GT(axial[1].second, 0.0);
  EXPECT_LE(axial[1].second, kYield * (1 + 1e-9));
}

}  // namespace kesp::test::plasticity_test

// ---------------------------------------------------------------------------------------
// The Lubliner scheme.

#include "constitutive/lubliner.hpp"

namespace kesp::test::plasticity_test {

class Lubliner : public PlasticPoint {
 protected:
  void setup(double hk, double eta) {
    point(2, 3, 3);
    for (double& v : strap_) v = 0.0;
    k_->mat.PROPS(1, 32) = hk;
    k_->mat.PROPS(1, 34) = eta;
    k_->mat.VB2_V3D[4] = kSlope;
  }
  // One call from the start stress presg with the strain of the iteration stranc, the trial
  // stress presg + D stranc; the projection vector is the total strain stratc.
  std::string call(const double* presg, const double* stranc, const double* stratc) {
    Kesp& k = *k_;
    double* vb2 = k.mat.VB2_V3D.data();
    double trial[6];
    matvec6(d_, stranc, trial, 6);
    for (int i = 0; i < 6; ++i) trial[i] += presg[i];
    for (int i = 0; i < 6; ++i) sigma_[i] = trial[i];
    return stop_of([&] {
      ecuac_v3d_(k, sigma_, nullptr, stratc, strap_, presg, vb2, vb2[8], d_, sgtot_, 0.125, vb2 + 14, deepp_, stratc,
                 stranc, identity_, identity_, rotation_, identity_, identity_, rotation_, 0.0, 0.0);
    });
  }
  double sigma_[6];
};

TEST_F(Lubliner, ConvergedFirstPassChangesNothing) {
  // No strain in the iteration and the stress of the start: the measure vanishes on the first
  // pass, also at a stress-free point (where r would divide by F = 0).
  for (double scale : {1.0, 0.0}) {
    SCOPED_TRACE(scale);
    setup(500.0, 1e-3);
    double* vb2 = k_->mat.VB2_V3D.data();
    vb2[0] = 0.01;
    const double presg[6] = {40 * scale, 10 * scale, 5 * scale, 0, 0, 0};
    const double stranc[6] = {};
    const double stratc[6] = {4e-4, -2e-4, 1e-4, 0, 0, 0};
    double plastic[6] = {1e-4, -0.5e-4, 0, -0.5e-4, 0, 0};
    for (int i = 0; i < 6; ++i) strap_[i] = plastic[i];
    vb2[8] = 1.0;
    const double disid = k_->ent.DISID;
    ASSERT_EQ(call(presg, stranc, stratc), "");
    double trial[6];
    matvec6(d_, stranc, trial, 6);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(sgtot_[i], presg[i] + trial[i]);
      EXPECT_EQ(strap_[i], plastic[i]);
      EXPECT_EQ(deepp_[i], 0.0);
    }
    EXPECT_EQ(vb2[0], 0.01);
    EXPECT_EQ(vb2[3], kYield);
    EXPECT_EQ(vb2[4], kSlope);
    EXPECT_EQ(vb2[8], 0.0);
    EXPECT_EQ(k_->ent.DISID, disid);
  }
}

TEST_F(Lubliner, WithoutKinematicHardeningItIsIsotropic) {
  // At a converged point that carries plastic strain, the tangent of the scheme equals the
  // continuum tangent of the explicit correction at the same stress and modulus when the
  // kinematic modulus is 0 (no back stress); a kinematic modulus moves the flow off
  // the deviator of the stress, and with it the tangent. No shear stress: shear makes this
  // scheme's normalised flow differ from the plain gradient.
  point(2, 1, 3);
  points({{0.0, kYield}, {1.0, kYield + kSlope}});
  const double trial[6] = {420.0, 30.0, 0.0, -60.0, 0.0, 0.0};
  correct(trial);
  ASSERT_EQ(k_->mat.VB2_V3D[8], 0.0);
  const double slope = k_->mat.VB2_V3D[4];
  ASSERT_NEAR(slope, kSlope, 1e-6 * kSlope);
  double isotropic[36], presg[6];
  stored_tangent(isotropic);
  for (int i = 0; i < 6; ++i) presg[i] = sgtot_[i];
  double scale = 0.0;
  for (double v : isotropic) scale = std::fmax(scale, std::fabs(v));

  const struct {
    double hk;
    bool same;
  } cases[] = {{0.0, true}, {500.0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hk);
    setup(c.hk, 1.0);
    k_->mat.VB2_V3D[4] = slope;
    const double plastic[6] = {4e-3, -2e-3, 1e-3, -2e-3, 0.0, 0.0};
    for (int i = 0; i < 6; ++i) strap_[i] = plastic[i];
    const double stranc[6] = {};
    ASSERT_EQ(call(presg, stranc, stranc), "");
    double tangent[36];
    stored_tangent(tangent);
    double gap = 0.0;
    for (int i = 0; i < 36; ++i) gap = std::fmax(gap, std::fabs(tangent[i] - isotropic[i]));
    if (c.same) {
      EXPECT_LE(gap, 1e-7 * scale);
    } else {
      EXPECT_GT(gap, 1e-4 * scale);
    }
  }
}

TEST_F(Lubliner, PassesAreBounded) {
  // A loading step whose passes do not bring the residual under the tolerance ends after 300
  // passes instead of running on: with eta = 1/2 each pass overshoots by the whole correction
  // and the next one takes it back.
  setup(5000.0, 0.5);
  const double presg[6] = {200, 0, 0, 0, 0, 0};
  const double stranc[6] = {1e-3, -0.3e-3, 0, -0.3e-3, 0, 0}, stratc[6] = {2e-3, -0.6e-3, 0, -0.6e-3, 0, 0};
  EXPECT_EQ(call(presg, stranc, stratc), ">>>>  >>>>  DETENIDO EN -ECUAC-");
}

TEST_F(Lubliner, YieldingPointWithoutEtaStops) {
  setup(0.0, 0.0);
  const double presg[6] = {}, stranc[6] = {2e-3, -0.6e-3, 0, -0.6e-3, 0, 0};
  EXPECT_EQ(call(presg, stranc, stranc), ">>>>  >>>>  DETENIDO EN -ECUAC-");
  k_.reset();
  const std::vector<std::string> listing = lines_from("fort.2", "## NO HAY CONVERGENCIA");
  ASSERT_GE(listing.size(), 3u);
  const std::vector<std::string> report = lines_from("fort.2", "AN ERROR HAS BEEN DETECTED");
  ASSERT_GE(report.size(), 4u);
  EXPECT_EQ(veldran::trim(report[3]), "0.7000E+01     0.3000E+01");
}

namespace {

// Tensor helpers on Voigt vectors (x, y, xy, z, xz, yz; engineering shear strains).
constexpr int kShear[6] = {0, 0, 1, 0, 1, 1};

// The equivalent stress sqrt(3/2 s:s) of the deviator of the stress less the back stress
// 2/3 hk ep (ep a strain, its shears engineering).
double relative_equivalent(const double* sigma, const double* ep, double hk, double* xi) {
  const double mean = (sigma[0] + sigma[1] + sigma[3]) / 3.0;
  double ss = 0.0;
  for (int i = 0; i < 6; ++i) {
    const double dev = sigma[i] - (kShear[i] ? 0.0 : mean);
    const double back = 2.0 / 3.0 * hk * (kShear[i] ? ep[i] / 2.0 : ep[i]);
    xi[i] = dev - back;
    ss += (kShear[i] ? 2.0 : 1.0) * xi[i] * xi[i];
  }
  return std::sqrt(1.5 * ss);
}

}  // namespace

TEST_F(Lubliner, YieldingStepReturnsOntoTheHardenedSurface) {
  // Von Mises with linear hardening: from a point carrying plastic strain, a trial stress
  // outside the surface returns radially by dk = (F - sY) / (3G + H + Hk), whatever eta
  // (it only sets how many passes it takes), with shear stresses as well as normal ones.
  const double trials[][6] = {
      {300, 0, 0, -100, 0, 0}, {0, 0, 200, 0, 0, 0}, {50, 20, 120, -30, 80, -60}, {-250, 90, -40, 60, 0, 110}};
  const double start[6] = {2e-3, -1e-3, 1.5e-3, -1e-3, -0.8e-3, 0.6e-3};
  const double g = kE / (2 * (1 + kNu));
  for (const double hk : {0.0, 1000.0}) {
    for (const double eta : {1.0, 3.0, 0.75}) {
      for (const auto& trial : trials) {
        SCOPED_TRACE(testing::Message() << "hk " << hk << " eta " << eta << " trial " << trial[0] << " " << trial[2]);
        setup(hk, eta);
        double* vb2 = k_->mat.VB2_V3D.data();
        vb2[0] = 0.01;
        for (int i = 0; i < 6; ++i) strap_[i] = start[i];
        double xi[6];
        // Scaled so that the trial lies 40 % outside the threshold.
        const double f0 = relative_equivalent(trial, start, hk, xi);
        double scaled[6];
        const double mean = (trial[0] + trial[1] + trial[3]) / 3.0;
        for (int i = 0; i < 6; ++i) {
          const double back = 2.0 / 3.0 * hk * (kShear[i] ? start[i] / 2.0 : start[i]);
          scaled[i] = (kShear[i] ? 0.0 : mean) + back + xi[i] * 1.4 * kYield / f0;
        }
        const double f = relative_equivalent(scaled, start, hk, xi);
        ASSERT_NEAR(f, 1.4 * kYield, 1e-9 * kYield);
        const double dk = (f - kYield) / (3 * g + kSlope + hk);
        double sigma[6];
        for (int i = 0; i < 6; ++i) sigma[i] = sigma_[i] = scaled[i];
        const double disid = k_->ent.DISID;
        ASSERT_EQ(stop_of([&] {
                    ecuac_v3d_(*k_, sigma_, nullptr, nullptr, strap_, nullptr, vb2, vb2[8], d_, sgtot_, 0.125, vb2 + 14,
                               deepp_, strat_, nullptr, identity_, identity_, rotation_, identity_, identity_,
                               rotation_, 0.0, 0.0);
                  }),
                  "");
        double plastic = 0.0;
        for (int i = 0; i < 6; ++i) {
          // The tensor plastic strain 3/2 dk xi / F; shears stored doubled.
          const double dep = 1.5 * dk * xi[i] / f * (kShear[i] ? 2.0 : 1.0);
          EXPECT_NEAR(deepp_[i], dep, 1e-9 * dk);
          EXPECT_NEAR(strap_[i], start[i] + dep, 1e-9 * dk);
          EXPECT_NEAR(sgtot_[i], sigma[i] - 2 * g * (kShear[i] ? dep / 2.0 : dep), 1e-9 * kYield);
          plastic += sgtot_[i] * deepp_[i];
        }
        EXPECT_NEAR(vb2[0], 0.01 + dk, 1e-12);
        EXPECT_NEAR(vb2[3], kYield + kSlope * dk, 1e-9 * kYield);
        EXPECT_EQ(vb2[4], kSlope);
        EXPECT_EQ(vb2[8], 0.0);
        EXPECT_NEAR(relative_equivalent(sgtot_, strap_, hk, xi), vb2[3], 1e-9 * kYield);
        EXPECT_NEAR(k_->ent.DISID - disid, plastic * 0.125, 1e-9 * std::fabs(plastic));
      }
    }
  }
}

TEST_F(Lubliner, TangentIsTheDerivativeOfTheReturnedStress) {
  // The stored tangent of a yielding Von Mises point with both hardenings equals the central
  // difference of the returned stress with respect to the strain (a radial return's exact
  // derivative is the continuum tangent along the flow, so the probe strain is taken along
  // it); a step that ends inside the surface without flow keeps the tangent stored before.
  setup(1000.0, 1.0);
  const double trial[6] = {420.0, 30.0, 0.0, -60.0, 0.0, 0.0};
  double* vb2 = k_->mat.VB2_V3D.data();
  // The stress returned from the trial moved by the stress offset.
  auto returned = [&](const double* offset, double* out) {
    vb2[0] = 0.0;
    vb2[3] = kYield;
    vb2[4] = kSlope;
    for (int i = 0; i < 6; ++i) {
      strap_[i] = 0.0;
      sigma_[i] = trial[i] + offset[i];
    }
    ASSERT_EQ(stop_of([&] {
                ecuac_v3d_(*k_, sigma_, nullptr, nullptr, strap_, nullptr, vb2, vb2[8], d_, sgtot_, 0.125, vb2 + 14,
                           deepp_, strat_, nullptr, identity_, identity_, rotation_, identity_, identity_, rotation_,
                           0.0, 0.0);
              }),
              "");
    for (int i = 0; i < 6; ++i) out[i] = sgtot_[i];
  };
  const double zero[6] = {};
  double base[6];
  returned(zero, base);
  double tangent[36];
  stored_tangent(tangent);
  const double mean = (base[0] + base[1] + base[3]) / 3.0;
  const double norm = std::sqrt(std::pow(base[0] - mean, 2) + std::pow(base[1] - mean, 2) + std::pow(base[3] - mean, 2));
  const double step = 1e-7;
  const double strain[6] = {step * (base[0] - mean) / norm, step * (base[1] - mean) / norm, 0.0,
                            step * (base[3] - mean) / norm, 0.0, 0.0};
  double up[6], down[6], plus[6], minus[6];
  matvec6(d_, strain, up, 6);
  for (int i = 0; i < 6; ++i) down[i] = -up[i];
  returned(up, plus);
  returned(down, minus);
  double elastic = 0.0;
  for (int i = 0; i < 6; ++i) {
    double predicted = 0.0;
    for (int j = 0; j < 6; ++j) predicted += tangent[i + j * 6] * strain[j];
    EXPECT_NEAR((plus[i] - minus[i]) / 2.0, predicted, 1e-6 * kE * step) << i;
    elastic = std::fmax(elastic, std::fabs(up[i]));
  }
  // The plastic tangent is much softer than the elastic one along the flow.
  EXPECT_LT(std::fabs((plus[0] - minus[0]) / 2.0), 0.1 * elastic);

  for (int i = 0; i < 36; ++i) vb2[14 + i] = -1.0;
  const double inside[6] = {-320.0, -30.0, 0.0, 60.0, 0.0, 0.0};
  returned(inside, base);
  EXPECT_EQ(base[0], 100.0);
  EXPECT_EQ(vb2[14], -1.0);
  EXPECT_EQ(vb2[14 + 35], -1.0);
}

}  // namespace kesp::test::plasticity_test
