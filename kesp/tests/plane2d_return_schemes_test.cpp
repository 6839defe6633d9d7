// The 2D plasticity laws of codes 1, 2, 3 and 8: the pass limits and their reports, the
// sub-increments of code 2, the Lubliner passes on four components, the tangents of code 8, and
// the input refusal of code 3.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "constitutive/plane_return_space_v2d.hpp"
#include "frame/kesp.hpp"
#include "plane_return_fixture.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp::test::plane2d_return_schemes_test {

namespace {

constexpr double kE = kReturnE, kNu = kReturnNu, kYield = kReturnYield, kG = kReturnG;

// The Von Mises flow vector of a 2D stress (engineering shear): dF/dsigma.
void mises_flow(const double* s, double* a) {
  const double f = plane_mises(s);
  const double p = (s[0] + s[1] + s[3]) / 3.0;
  for (int i : {0, 1, 3}) a[i] = 1.5 * (s[i] - p) / f;
  a[2] = 3.0 * s[2] / f;
}

}  // namespace

using PlaneSchemePoint = PlaneReturnPoint;

TEST_F(PlaneSchemePoint, ElasticStepsKeepTheTrialAndStoreTheElasticTangentByElementType) {
  // Code 1 stores the elastic tangent for the element types 3 to 5, codes 2 and 8 up to 6.
  struct Case {
    int code, ntype;
    bool stored;
  };
  const std::vector<Case> cases = {
      {1, 3, true}, {1, 4, true}, {1, 6, false}, {2, 3, true}, {2, 4, true},
      {2, 6, true}, {8, 3, true}, {8, 4, true},  {8, 6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " type " + std::to_string(c.ntype));
    Kesp& k = point(c.code, 2000.0, c.ntype);
    k.ent.DAMAG = 1.0;
    word1_ = 0.2;
    const double trial[4] = {120.0, -40.0, 60.0, 0.0};
    integrate_stress(c.code, trial);
    EXPECT_EQ(record()[8], 1.0);
    const int ns = k.ent.NSTRE;
    for (int i = 0; i < ns; ++i) {
      EXPECT_EQ(sgtot_[i], trial[i]) << i;
      EXPECT_EQ(deepp_[i], 0.0) << i;
      EXPECT_EQ(strap_[i], 0.0) << i;
    }
    EXPECT_EQ(tangent_[0], c.stored ? d_[0] : -1.0);
    EXPECT_DOUBLE_EQ(k.ent.DAMAG, 1.0 + 0.125 * 0.2);
  }
}

TEST_F(PlaneSchemePoint, YieldingPointsReturnOntoTheHardenedSurface) {
  // Plane-strain shear of a Von Mises point hardening by H: the radial return tau = G (gamma -
  // dk sqrt 3), dk = (sqrt 3 G gamma - sigmaY) / (3G + H), for the explicit corrections, the
  // sub-increments and the backward-Euler return; code 3 with the modulus H in word 5.
  const double h = 2000.0, gamma = 0.01;
  for (int code : {1, 2, 3, 8}) {
    SCOPED_TRACE(code);
    point(code, h);
    const double trial[4] = {0.0, 0.0, kG * gamma, 0.0};
    double* vb2 = record();
    for (int w = 0; w < 50; ++w) vb2[w] = 0.0;
    vb2[3] = kYield;
    vb2[4] = h;
    vb2[10] = 1.0;
    step(code, trial);
    EXPECT_EQ(record()[8], 0.0);
    const double dk = (std::sqrt(3.0) * kG * gamma - kYield) / (3.0 * kG + h);
    EXPECT_NEAR(sgtot_[2], kG * (gamma - dk * std::sqrt(3.0)), 1e-6);
    for (int i : {0, 1, 3}) EXPECT_NEAR(sgtot_[i], 0.0, 1e-9) << i;
    EXPECT_NEAR(record()[3], kYield + h * dk, 1e-6);
    EXPECT_NEAR(strap_[2], dk * std::sqrt(3.0), 1e-12);
    EXPECT_EQ(strap_[2], deepp_[2]);
  }
}

// ---------------------------------------------------------------------------------------
// Pass limits.

TEST_F(PlaneSchemePoint, PassLimitsStopWithTheReportTheTraceAndThePoint) {
  // Softening steeper than 3G keeps codes 1 and 8 off the surface; a divisor of 1/2 makes the
  // Lubliner passes of code 3 jump across it and back. Each stops at its limit: the report of
  // F and C(X) (code 1 also naming the element), the passes of fort.15 under NOUTP(4) 1 (code 3
  // keeps none: what the trace holds from another point is not listed), the stop and its two
  // values (the element 7 and the point counter: KGASP 3 or KGAUS 5).
  struct Case {
    int code;
    double slope;
    const char* message;
    bool element_line;
    int first, last;     // the passes listed from the trace (none when last is 0)
    const char* values;  // the element and the point
  };
  const std::vector<Case> cases = {
      {1, -6.0 * kG, ">>>>  >>>>  DETENIDO EN -ECUAA-", true, 1, 1000, "0.7000E+01     0.3000E+01"},
      {8, -6.0 * kG, ">>>>  >>>>  DETENIDO EN -ECUAD-", false, 2, 500, "0.7000E+01     0.5000E+01"},
      {3, 2000.0, ">>>>  >>>>  DETENIDO EN -ECUAC-", false, 0, 0, "0.7000E+01     0.5000E+01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Kesp& k = point(c.code, c.slope);
    k.mat.NOUTP(4) = 1;
    k.mat.PROPS(1, 34) = 0.5;
    // A trace left by an earlier point.
    k.units.at(15, veldran::FileForm::record).records_out().begin().put_int(77).put_real(1.0).put_real(2.0).put_real(3.0).put_real(4.0).end();
    const double eps[4] = {0.0, 0.0, 0.01, 0.0};
    EXPECT_EQ(stop_of([&] { integrate(c.code, eps); }), c.message);
    k_.reset();
    const std::vector<std::string> listing = lines("fort.2");
    ASSERT_GE(listing.size(), 4u);
    EXPECT_EQ(listing[0], "## NO HAY CONVERGENCIA - INTEGRA. ECUA. CONSTITUTIVA");
    EXPECT_EQ(listing[1].rfind("   YIELD =", 0), 0u);
    EXPECT_EQ(listing[2].rfind("   TENEQ =", 0), 0u);
    EXPECT_EQ(listing[3] == "   IELEM =     7", c.element_line) << listing[3];
    std::vector<int> nkont;
    for (const std::string& line : listing) {
      // Pass 1000 overflows its three digits.
      if (line.rfind(" NKONT=", 0) == 0) nkont.push_back(line.substr(7, 3) == "***" ? 1000 : std::stoi(line.substr(7, 3)));
    }
    const int listed = c.last == 0 ? 0 : c.last - c.first + 1;
    ASSERT_EQ(nkont.size(), static_cast<std::size_t>(listed));
    for (std::size_t i = 0; i < nkont.size(); ++i) EXPECT_EQ(nkont[i], c.first + static_cast<int>(i));
    const std::vector<std::string> report = lines_from("fort.2", "AN ERROR HAS BEEN DETECTED");
    ASSERT_GE(report.size(), 4u);
    EXPECT_NE(report[2].find(c.message), std::string::npos);
    EXPECT_EQ(veldran::trim(report[3]), c.values);
  }
}

TEST_F(PlaneSchemePoint, VanishingMultiplierDenominatorStopsInsteadOfANumberThatIsNot) {
  // A softening slope of -3G cancels the Von Mises denominator 3G: the point stops with the
  // report of its law; nothing is left as NaN.
  struct Case {
    int code;
    const char* message;
  };
  const std::vector<Case> cases = {
      {1, ">>>>  >>>>  DETENIDO EN -ECUAA-"},
      {2, ">>>>  >>>>  DETENIDO EN -ECUAB-"},
      {8, ">>>>  >>>>  DETENIDO EN -ECUAD-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    point(c.code, -3.0 * kG);
    const double eps[4] = {0.0, 0.0, 0.01, 0.0};
    EXPECT_EQ(stop_of([&] { integrate(c.code, eps); }), c.message);
    k_.reset();
    EXPECT_EQ(lines("fort.2").at(0), "## NO HAY CONVERGENCIA - INTEGRA. ECUA. CONSTITUTIVA");
  }
}

TEST_F(PlaneReturnRun, PassLimitsEndTheRunWithStatusOne) {
  // The square sheared to gamma 0.01 at once, of a material that cannot return: its first
  // point ends the run, exit 1, with the stop on the console and the report in the listing.
  // (Code 8 under such softening runs its multiplier far negative, and the run stops at a Q
  // matrix that cannot be inverted before its pass limit.)
  struct Case {
    int code;
    std::string slope, divisor;
    const char* message;
  };
  const std::vector<Case> cases = {
      {1, "352941.2", "1.0", "DETENIDO EN -ECUAA-"},  // the plastic modulus -6G
      {3, "1980.2", "0.5", "DETENIDO EN -ECUAC-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    std::string material = shear_material(c.code);
    material.replace(material.find("1980.1980198019801"), 18, c.slope);
    material.replace(material.find("2000.0 1.0\n"), 11, "2000.0 " + c.divisor + "\n");
    // gamma 0.01 at the first increment.
    std::string text = sheared_square(material);
    for (std::size_t at = text.find("0.0005"); at != std::string::npos; at = text.find("0.0005", at)) {
      text.replace(at, 6, "0.005");
    }
    write("p.dts", text);
    const auto r = FolderTest::run(KESP_EXE, "p.dts");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.console.find(c.message), std::string::npos) << r.console;
    EXPECT_NE(read("p.mec.sal").find("## NO HAY CONVERGENCIA - INTEGRA. ECUA. CONSTITUTIVA"), std::string::npos);
  }
}

// ---------------------------------------------------------------------------------------
// Code 2: sub-increments.

namespace {

// The sub-increments of code 2 for a Von Mises point in plane strain hardening linearly by h
// with the work-conjugate plastic strain, from s (on the surface of threshold k) by the
// increment ds in `parts` equal parts, then scaled back onto the surface: s and k updated.
void hinton_owen_reference(double* s, double& k, const double* ds, int parts, double h, const double* d) {
  double a[4];
  mises_flow(s, a);
  for (int part = 0; part < parts; ++part) {
    double work = 0.0;
    for (int i = 0; i < 4; ++i) work += a[i] * ds[i] / parts;
    const double dl = std::fmax(0.0, work / (3.0 * kG + h));
    double dp[4], next[4];
    for (int i = 0; i < 4; ++i) dp[i] = dl * a[i];
    for (int i = 0; i < 4; ++i) {
      double c = 0.0;
      for (int j = 0; j < 4; ++j) c += d[i + 4 * j] * dp[j];
      next[i] = s[i] + ds[i] / parts - c;
    }
    double w = 0.0;
    for (int i = 0; i < 4; ++i) w += next[i] * dp[i];
    const double f = plane_mises(next);
    k += h * w / f;
    for (int i = 0; i < 4; ++i) s[i] = next[i];
    mises_flow(s, a);
  }
  const double f = plane_mises(s);
  if (f > k) {
    for (int i = 0; i < 4; ++i) s[i] *= k / f;
  }
}

}  // namespace

TEST_F(PlaneSchemePoint, SubIncrementsGrowWithTheExcessAndCorrectTheZzStressByTheFlow) {
  // From a point on the surface (its last magnitude P = sigmaY), an increment turning the stress
  // from tension to shear: the whole increment is plastic and is cut into int(8 excess / sigmaY
  // + 1) parts; after each the zz stress is corrected by the plastic flow as the others are, so
  // it leaves the elastic plane-strain relation nu (s1 + s2).
  const double h = 2000.0;
  double start[4] = {kYield, 0.0, 0.0, 0.0};
  struct Case {
    double shear;  // the shear of the increment
    int parts;
  };
  // The excess |F| - sigmaY of a shear increment t: sqrt(250^2 + 3 t^2) - 250.
  auto shear_of = [](double excess) { return std::sqrt(((kYield + excess) * (kYield + excess) - kYield * kYield) / 3.0); };
  const std::vector<Case> cases = {
      {shear_of(kYield / 8.0 * 0.98), 1},
      {shear_of(kYield / 8.0 * 1.02), 2},
      {shear_of(kYield / 8.0 * 2.5), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parts);
    Kesp& k = point(2, h);
    double* vb2 = record();
    vb2[3] = kYield;
    vb2[10] = 1.0;
    start[3] = 0.0;
    for (int i = 0; i < 4; ++i) presg_[i] = start[i];
    previous_ = kYield;
    const double ds[4] = {0.0, 0.0, c.shear, 0.0};
    double trial[4];
    for (int i = 0; i < 4; ++i) trial[i] = start[i] + ds[i];
    step(2, trial);
    double expected[4] = {start[0], start[1], start[2], start[3]};
    double threshold = kYield;
    hinton_owen_reference(expected, threshold, ds, c.parts, h, d_);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(sgtot_[i], expected[i], 1e-9 * kYield) << i;
    // The neighbouring count gives another stress.
    double other[4] = {start[0], start[1], start[2], start[3]};
    double other_threshold = kYield;
    hinton_owen_reference(other, other_threshold, ds, c.parts + 1, h, d_);
    EXPECT_GT(std::fabs(sgtot_[0] - other[0]), 1e-6);
    EXPECT_GT(std::fabs(sgtot_[3] - kNu * (sgtot_[0] + sgtot_[1])), 1.0);
    // On the surface, or inside it where the sub-increments undershoot (no scaling up).
    EXPECT_NEAR(previous_, plane_mises(sgtot_), 1e-9 * kYield);
    EXPECT_LE(plane_mises(sgtot_), record()[3] * (1.0 + 1e-12));
    EXPECT_EQ(record()[8], 0.0);
    (void)k;
  }
}

TEST_F(PlaneSchemePoint, SubIncrementCountStaysBoundedWhenTheThresholdVanishes) {
  // A threshold of 0 in the record takes the increment in one part: from the zero stress, whose
  // flow is none, the whole trial comes back without plastic strain, its zz stress that of the trial,
  // scaled onto the curve's threshold. One of 1e-11 (a softened curve) asks for more parts than
  // an integer holds and takes at most 1000. Both calls end on the surface, finite.
  struct Case {
    double recorded, curve, slope;
    bool one_part;
  };
  for (const Case& c : std::vector<Case>{{0.0, kYield, 2000.0, true}, {1e-11, 1e-11, 0.0, false}}) {
    SCOPED_TRACE(c.recorded);
    Kesp& k = point(2, c.slope);
    k.mat.PROPS(1, 7) = c.curve;
    double* vb2 = record();
    vb2[3] = c.recorded;
    vb2[10] = 1.0;
    const double trial[4] = {400.0, 20.0, 160.0, 36.0};
    step(2, trial);
    EXPECT_EQ(record()[8], 0.0);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isfinite(sgtot_[i])) << i;
    EXPECT_NEAR(plane_mises(sgtot_), record()[3], 1e-9 * c.curve);
    if (!c.one_part) continue;
    double expected[4] = {trial[0], trial[1], trial[2], trial[3]};
    const double scale = kYield / plane_mises(expected);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(sgtot_[i], scale * expected[i], 1e-9 * kYield) << i;
      EXPECT_EQ(deepp_[i], 0.0) << i;
    }
    EXPECT_EQ(record()[3], kYield);
  }
}

// ---------------------------------------------------------------------------------------
// Code 3.

TEST_F(PlaneSchemePoint, LublinerPassesReturnWithKinematicHardening) {
  // Plane-strain shear with the back stress 2/3 Hk eps_p alone: sqrt 3 |tau - Hk gamma_p / 3| =
  // sigmaY, so gamma_p = (G gamma - sigmaY / sqrt 3) / (G + Hk / 3); with Hk 0 perfectly plastic.
  // Plane stress keeps its zz stress 0. Word 9 is 0 after every call.
  const double gamma = 0.01;
  struct Case {
    int ntype;
    double hk;
  };
  for (const Case& c : std::vector<Case>{{4, 0.0}, {4, 30000.0}, {3, 30000.0}}) {
    SCOPED_TRACE(std::to_string(c.ntype) + " " + std::to_string(c.hk));
    Kesp& k = point(3, 0.0, c.ntype);
    k.mat.PROPS(1, 32) = c.hk;
    const double trial[4] = {0.0, 0.0, kG * gamma, 0.0};
    integrate_stress(3, trial);
    const double gp = (kG * gamma - kYield / std::sqrt(3.0)) / (kG + c.hk / 3.0);
    EXPECT_NEAR(strap_[2], gp, 1e-9);
    EXPECT_NEAR(sgtot_[2], kG * (gamma - gp), 1e-6);
    EXPECT_EQ(sgtot_[3], 0.0);
    EXPECT_EQ(record()[8], 0.0);
    // The tangent of the yielding step is stored (softer than G in shear).
    EXPECT_LT(tangent_[k.ent.NSTRE * 2 + 2], kG);
  }
  // An elastic trial: nothing flows, word 9 still 0.
  point(3, 0.0);
  const double trial[4] = {0.0, 0.0, 100.0, 0.0};
  integrate_stress(3, trial);
  EXPECT_EQ(sgtot_[2], 100.0);
  EXPECT_EQ(strap_[2], 0.0);
  EXPECT_EQ(record()[8], 0.0);
}

TEST_F(PlaneReturnRun, LublinerWithoutAPositiveDivisorIsRefusedWhenRead) {
  struct Case {
    const char* divisor;
    bool refused;
  };
  const std::vector<Case> cases = {{"0.0", true}, {"-1.0", true}, {"0.5", false}, {"1.0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.divisor);
    std::string material = shear_material(3);
    material.replace(material.find("2000.0 1.0\n"), 11, std::string("2000.0 ") + c.divisor + "\n");
    PlaneModel model;
    model.materials = material;
    const std::string stop = run_model(model.text());
    if (!c.refused) {
      EXPECT_EQ(stop, "");
      continue;
    }
    EXPECT_NE(stop.find("STOP"), std::string::npos) << stop;
    EXPECT_NE(read("t.mec.sal").find("*** MATERIAL 1: NTINT 3, PARAMETRO DE VELOCIDAD (34) NO POSITIVO"),
              std::string::npos);
  }
}

// ---------------------------------------------------------------------------------------
// Code 8.

TEST_F(PlaneSchemePoint, BackwardEulerAlgorithmicTangentIsTheDerivativeOfTheReturnedStress) {
  // NMATX 2: the stored tangent equals the central differences of the returned stress with the
  // total strain (1e-5 relative), in plane strain and axisymmetry; NMATX 1 stores the symmetric
  // continuum tangent.
  const double eps[4] = {1.5e-3, -0.5e-3, 1e-3, 0.25e-3};
  for (int ntype : {4, 5}) {
    SCOPED_TRACE(ntype);
    Kesp& k = point(8, 2000.0, ntype);
    k.mat.NMATX(1) = 2;
    k.ent.TOLER = 1e-9;
    integrate(8, eps);
    EXPECT_EQ(record()[8], 0.0);
    double t[16];
    expect_differenced_tangent(8, eps, t);
  }
}

TEST_F(PlaneSchemePoint, BackwardEulerReturnsAPlaneStressPoint) {
  // Plane stress: the multiplier update takes Q^-T vectf over three components, where the
  // algorithmic tangent and the other types take Q^-1 vectf. Its passes converge from above
  // in two (with Q^-1 vectf they would take ten) and may end just inside the surface, as the
  // test |F| - C(X) < TOLER 1e-4 C(X) allows; the zz stress stays 0.
  const double h = 2000.0;
  Kesp& k = point(8, h, 3);
  k.mat.NOUTP(4) = 1;
  const double eps[4] = {3e-3, -1e-3, 2e-3, 0.0};
  integrate(8, eps);
  EXPECT_EQ(record()[8], 0.0);
  EXPECT_EQ(sgtot_[3], 0.0);
  const double threshold = record()[3];
  EXPECT_LT(plane_mises(sgtot_) - threshold, 1e-4 * 1e-6 * threshold);
  EXPECT_GT(plane_mises(sgtot_) - threshold, -2e-4 * threshold);
  veldran::Unit& trace = k.units.at(15, veldran::FileForm::record);
  trace.rewind();
  int passes = 0;
  while (trace.records_in().next_record()) ++passes;
  EXPECT_EQ(passes, 2);
}

TEST_F(PlaneSchemePoint, VonMisesSecondDerivativesVanishAtZeroStress) {
  // (M - g g^T) / F has no value at F = 0: the Newton passes of code 8 take 0 there.
  Kesp& k = point(8, 2000.0);
  PlaneReturnSpace sp{k, 0.125, tangent_, identity_, identity_, rotation_, identity_, identity_, strat_, strap_,
                      rotation_, 0.0, 0.0};
  PlasticStep ps;
  ps.yield = 0.0;
  ps.vectg[2] = std::sqrt(3.0);
  const double zero[4] = {};
  double h[16];
  sp.second_derivatives(false, ps, h, zero, d_, record());
  for (double v : h) EXPECT_EQ(v, 0.0);
  ps.yield = 100.0;
  sp.second_derivatives(false, ps, h, zero, d_, record());
  EXPECT_DOUBLE_EQ(h[0], 0.01);
  EXPECT_NEAR(h[2 + 4 * 2], 0.0, 1e-15);
  EXPECT_DOUBLE_EQ(h[1], -0.005);
}

}  // namespace kesp::test::plane2d_return_schemes_test
