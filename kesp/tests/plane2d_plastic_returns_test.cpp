// The 2D plasticity laws of explicit corrections (model code 9) and of the backward-Euler
// return (code 10): elastic calls, returns onto the hardened Von Mises surface against the
// radial return, plane stress, the stored tangents, the stops; and plane-strain shear through
// the program for every law that hardens by the curve.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/kesp.hpp"
#include "plane_return_fixture.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp::test::plane2d_plastic_returns_test {

namespace {

constexpr double kE = kReturnE, kNu = kReturnNu, kYield = kReturnYield, kG = kReturnG;

double mises(const double* s) { return plane_mises(s); }

}  // namespace

TEST_F(PlaneReturnPoint, ElasticCallKeepsTheTrialAndStoresTheElasticMatrix) {
  for (int code : {9, 10}) {
    for (int ntype : {3, 4}) {
      SCOPED_TRACE(std::to_string(code) + " type " + std::to_string(ntype));
      Kesp& k = point(code, 2000.0, ntype);
      k.ent.DAMAG = 1.0;
      word1_ = 0.2;
      const double trial[4] = {120.0, -40.0, 60.0, 0.0};
      integrate_stress(code, trial);
      EXPECT_EQ(record()[8], 1.0);
      const int ns = k.ent.NSTRE;
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(deepp_[i], 0.0) << i;
        EXPECT_EQ(strap_[i], 0.0) << i;
        if (i < ns) {
          EXPECT_EQ(sgtot_[i], trial[i]) << i;
        }
      }
      // The tangent words are D over NSTRE, row by row.
      for (int i = 0; i < ns; ++i) {
        for (int j = 0; j < ns; ++j) EXPECT_EQ(tangent_[i * ns + j], d_[i + 4 * j]) << i << " " << j;
      }
      // The damage total still counts the point's variable.
      EXPECT_DOUBLE_EQ(k.ent.DAMAG, 1.0 + 0.125 * 0.2);
      EXPECT_EQ(k.ent.DISID, 0.0);
    }
  }
}

TEST_F(PlaneReturnPoint, YieldingPointIsReturnedOntoTheHardenedSurface) {
  // A Von Mises point with linear hardening H returns radially: the deviator of the trial
  // shrinks by 3G dk / F_trial with dk = (F_trial - sigmaY) / (3G + H).
  const double h = 2000.0;
  struct Case {
    int code;
    int ntype;
    double eps[4];
  };
  const std::vector<Case> cases = {
      {9, 4, {0.0, 0.0, 0.01, 0.0}},     {10, 4, {0.0, 0.0, 0.01, 0.0}},
      {10, 4, {4e-3, -1e-3, 3e-3, 0.0}}, {9, 3, {0.0, 0.0, 0.008, 0.0}},
      {10, 3, {3e-3, -1e-3, 2e-3, 0.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " type " + std::to_string(c.ntype) + " eps " + std::to_string(c.eps[0]));
    Kesp& k = point(c.code, h, c.ntype);
    integrate(c.code, c.eps);
    EXPECT_EQ(record()[8], 0.0);
    // On the surface of the hardened threshold, within the return tolerance.
    const double threshold = record()[3];
    EXPECT_LT(std::fabs(mises(sgtot_) - threshold), 1e-4 * 1e-6 * threshold + 1e-9);
    // The threshold has grown by H times the plastic work over the stress.
    double work = 0.0;
    for (int i = 0; i < 4; ++i) work += sgtot_[i] * deepp_[i];
    EXPECT_NEAR(threshold, kYield + h * work / threshold, 1e-7 * kYield);
    // The plastic strain of the step is added to the point's.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(strap_[i], deepp_[i]) << i;
    EXPECT_GT(k.ent.DISID, 0.0);
    EXPECT_NEAR(k.ent.DISID, 0.125 * work, 1e-12);
    if (c.ntype == 3) {
      // Plane stress: no correction touches the zz stress.
      EXPECT_EQ(sgtot_[3], 0.0);
      continue;
    }
    // Plane strain: the radial return of the trial.
    double trial[4] = {};
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) trial[i] += d_[i + 4 * j] * c.eps[j];
    }
    const double f = mises(trial);
    const double dk = (f - kYield) / (3.0 * kG + h);
    const double p = (trial[0] + trial[1] + trial[3]) / 3.0;
    const double shrink = 1.0 - 3.0 * kG * dk / f;
    for (int i = 0; i < 4; ++i) {
      const double expected = i == 2 ? shrink * trial[2] : p + shrink * (trial[i] - p);
      EXPECT_NEAR(sgtot_[i], expected, 1e-6) << i;
    }
    EXPECT_NEAR(threshold, kYield + h * dk, 1e-6);
  }
}

TEST_F(PlaneReturnPoint, AlgorithmicTangentIsTheDerivativeOfTheReturnedStress) {
  // Code 10 with NMATX 2 stores Q^-1 D reduced by its plastic part: the central differences of
  // the returned stress with the total strain. NMATX 1 stores the continuum tangent, symmetric
  // for this associated flow.
  const double eps[4] = {1.5e-3, -0.5e-3, 1e-3, 0.25e-3};
  Kesp& k = point(10, 2000.0);
  k.mat.NMATX(1) = 2;
  k.ent.TOLER = 1e-9;
  integrate(10, eps);
  double t[16];
  expect_differenced_tangent(10, eps, t);
  // The helper checked that the two tangents differ by far more than the differences' tolerance;
  // neither is D.
  EXPECT_LT(tangent_[2 * 4 + 2], 0.9 * kG);
  EXPECT_LT(t[2 * 4 + 2], 0.9 * kG);
}

TEST_F(PlaneReturnPoint, WithoutStiffnessUpdatesNoTangentIsStoredAfterYielding) {
  for (int code : {9, 10}) {
    SCOPED_TRACE(code);
    Kesp& k = point(code, 2000.0);
    k.ent.NALGO = 1;
    const double eps[4] = {0.0, 0.0, 0.01, 0.0};
    integrate(code, eps);
    EXPECT_EQ(record()[8], 0.0);
    for (double v : tangent_) EXPECT_EQ(v, -1.0);
  }
}

TEST_F(PlaneReturnPoint, ReturnsThatDoNotConvergeStopWithTheReportAndTheTrace) {
  // Softening steeper than 3G: the corrections never reach the surface. The 60th correction
  // stops the point, with the trace of every correction read back from unit 15.
  struct Case {
    int code;
    const char* message;
    int first, last;  // the corrections traced
    const char* values;  // the element and the point (KGASP for code 9, KGAUS for code 10)
  };
  const std::vector<Case> cases = {
      {9, ">>>>  >>>>  DETENIDO EN -ECUAE-", 1, 60, "0.7000E+01     0.3000E+01"},
      {10, ">>>>  >>>>  DETENIDO EN -ECUAF-", 2, 60, "0.7000E+01     0.5000E+01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Kesp& k = point(c.code, -6.0 * kG);
    k.mat.NOUTP(4) = 1;
    const double eps[4] = {0.0, 0.0, 0.01, 0.0};
    EXPECT_EQ(stop_of([&] { integrate(c.code, eps); }), c.message);
    k_.reset();
    const std::vector<std::string> listing = lines("fort.2");
    ASSERT_GE(listing.size(), 3u);
    EXPECT_EQ(listing[0], "## NO HAY CONVERGENCIA - INTEGRA. ECUA. CONSTITUTIVA");
    EXPECT_EQ(listing[1].rfind("   YIELD =", 0), 0u);
    EXPECT_EQ(listing[2].rfind("   TENEQ =", 0), 0u);
    std::vector<int> nkont;
    for (const std::string& line : listing) {
      if (line.rfind(" NKONT=", 0) == 0) nkont.push_back(std::stoi(line.substr(7, 3)));
    }
    ASSERT_EQ(nkont.size(), static_cast<std::size_t>(c.last - c.first + 1));
    for (std::size_t i = 0; i < nkont.size(); ++i) EXPECT_EQ(nkont[i], c.first + static_cast<int>(i));
    const std::vector<std::string> report = lines_from("fort.2", "AN ERROR HAS BEEN DETECTED");
    ASSERT_GE(report.size(), 4u);
    EXPECT_NE(report[2].find(c.message), std::string::npos);
    EXPECT_EQ(veldran::trim(report[3]), c.values);
  }
}

TEST_F(PlaneReturnPoint, VanishingMultiplierDenominatorStopsInsteadOfANumberThatIsNot) {
  // A softening slope of -3G cancels the Von Mises denominator 3G: the point stops with the
  // report of its return; nothing is left as NaN.
  for (int code : {9, 10}) {
    SCOPED_TRACE(code);
    point(code, -3.0 * kG);
    const double eps[4] = {0.0, 0.0, 0.01, 0.0};
    const std::string stop = stop_of([&] { integrate(code, eps); });
    EXPECT_EQ(stop, code == 9 ? ">>>>  >>>>  DETENIDO EN -ECUAE-" : ">>>>  >>>>  DETENIDO EN -ECUAF-");
    k_.reset();
    EXPECT_EQ(lines("fort.2").at(0), "## NO HAY CONVERGENCIA - INTEGRA. ECUA. CONSTITUTIVA");
  }
}

// ---------------------------------------------------------------------------------------
// Through the program.

TEST_F(PlaneReturnRun, PlaneStrainShearReachesItsHardenedStressAtEveryPoint) {
  // tau = sigmaY / sqrt 3 + (gamma - gamma_y) G (H / 3) / (G + H / 3): 149.7068 at gamma 0.01,
  // within the return tolerance, for every plasticity law that hardens by the curve.
  struct Case {
    int code;
    double within;
  };
  const std::vector<Case> cases = {
      {1, 5e-5},
      {2, 5e-5},
      {3, 5e-5},
      {8, 5e-5},
      {9, 5e-5},
      {10, 5e-5},
      {14, 5e-5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string stop = drive(sheared_square(shear_material(c.code)));
    ASSERT_EQ(stop, "") << read("t.mec.sal");
    const auto& history = plane_shear_history();
    ASSERT_EQ(history.size(), 10u);
    for (double tau : history.back()) EXPECT_NEAR(tau, 149.7068, c.within);
    // Still elastic at gamma 0.001 (tau = G gamma).
    for (double tau : history.front()) EXPECT_NEAR(tau, kG * 0.001, 1e-6);
  }
}

}  // namespace kesp::test::plane2d_plastic_returns_test
