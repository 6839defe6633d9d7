// The 2D plasticity laws of explicit corrections (model code 9) and of the backward-Euler
// return (code 10): elastic calls, returns onto the hardened Von Mises surface against the
// radial return, plane stress, the stored tangents, the stops, and plane-strain shear through
// the program.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "constitutive/plastic_returns_v2d.hpp"
#include "kesp_fixture.hpp"
#include "plane2d/driver_v2d.hpp"
#include "plane2d/plane_calls.hpp"
#include "plane_fixture.hpp"
#include "shell/kesp.hpp"
#include "shell/problem_head.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp::test::plane2d_plastic_returns_test {

namespace {

constexpr double kE = 2.0e5, kNu = 0.3, kYield = 250.0;
constexpr double kG = kE / (2.0 * (1.0 + kNu));

// The Von Mises equivalent stress of a 2D stress (xx, yy, xy, zz).
double mises(const double* s) {
  const double p = (s[0] + s[1] + s[3]) / 3.0;
  const double a = s[0] - p, b = s[1] - p, c = s[3] - p;
  return std::sqrt(1.5 * (a * a + b * b + c * c) + 3.0 * s[2] * s[2]);
}

using Law = void (*)(Kesp&, const double*, const double*, double*, const double*, double*, double&, const double*,
                     double*, double, double*, double*, const double*, const double*, const double*, const double*,
                     const double*, const double*, const double*, const double*, double, double);

Law law_of(int code) { return code == 9 ? ecuae_v2d_ : ecuaf_v2d_; }

}  // namespace

// A point of a Von Mises material (E 2e5, nu 0.3, sigmaY 250) hardening linearly with the
// equivalent plastic strain (law 1, exponent 1, slope h), its layer record in VB2_V2D.
class PlaneReturnPoint : public KespRun {
 protected:
  Kesp& point(int code, double slope, int ntype = 4) {
    Kesp& k = fresh();
    ENTEROS& e = k.ent;
    MATRICES& m = k.mat;
    e.NTYPE = ntype;
    e.NSTR1 = 4;
    e.NSTRE = ntype == 3 ? 3 : 4;
    e.NMATS = e.KPROP = 1;
    e.IELEM = 7;
    e.KGASP = 3;
    e.KGAUS = 5;
    e.IITER = 1;
    e.DFGRAD = 1.0;
    e.TOLER = 1.0e-6;
    e.NALGO = 2;
    e.ICOUP = 1;
    m.PROPS.allocate({1, 100}, 0.0);
    for (auto* a : {&m.NCRIT, &m.NCRIP, &m.NTINT, &m.NFLUG, &m.NHARD, &m.NMATX}) a->allocate({1}, 0);
    m.NCRIT(1) = m.NCRIP(1) = 2;
    m.NTINT(1) = code;
    m.NFLUG(1) = 2;
    m.NHARD(1) = 3;
    m.NMATX(1) = 1;
    m.VAREL.allocate({5}, 0.0);
    m.NOUTP.allocate({4}, 0);
    m.PROPS(1, 1) = kE;
    m.PROPS(1, 2) = kNu;
    m.PROPS(1, 7) = kYield;
    m.PROPS(1, 8) = 1;
    m.PROPS(1, 9) = 1.0;
    m.PROPS(1, 10) = 1.0;
    m.PROPS(1, 11) = slope;
    m.PROPS(1, 12) = 1.0;
    m.PROPS(1, 20) = 1.0;
    m.VB2_V2D.assign(50, 0.0);
    m.VB2_V2D[3] = kYield;
    m.VB2_V2D[10] = 1.0;
    for (int i = 0; i < 16; ++i) identity_[i] = (i % 5 == 0) ? 1.0 : 0.0;
    for (int i = 0; i < 9; ++i) rotation_[i] = (i % 4 == 0) ? 1.0 : 0.0;
    for (double& v : d_) v = 0.0;
    if (ntype == 3) {
      const double c = kE / (1.0 - kNu * kNu);
      d_[0] = d_[5] = c;
      d_[1] = d_[4] = c * kNu;
      d_[10] = kG;
    } else {
      const double lambda = kE * kNu / ((1.0 + kNu) * (1.0 - 2.0 * kNu));
      for (int i : {0, 1, 3}) {
        for (int j : {0, 1, 3}) d_[i + 4 * j] = lambda + (i == j ? 2.0 * kG : 0.0);
      }
      d_[10] = kG;
    }
    for (double& v : tangent_) v = -1.0;
    return k;
  }
  // The law at the trial stress of the strain eps (D eps) from the virgin record; the stress in
  // sgtot_, the tangent words in tangent_.
  void integrate(int code, const double* eps) {
    double trial[4] = {};
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) trial[i] += d_[i + 4 * j] * eps[j];
    }
    integrate_stress(code, trial);
  }
  void integrate_stress(int code, const double* trial) {
    Kesp& k = *k_;
    double* vb2 = k.mat.VB2_V2D.data();
    for (int w = 0; w < 50; ++w) vb2[w] = 0.0;
    vb2[3] = kYield;
    vb2[10] = 1.0;
    vb2[0] = word1_;
    const int ns = k.ent.NSTRE;
    for (int i = 0; i < 4; ++i) {
      sgtot_[i] = i < ns ? trial[i] : 0.0;
      strap_[i] = 0.0;
      deepp_[i] = 7.0;
    }
    law_of(code)(k, trial, nullptr, strap_, nullptr, vb2, vb2[8], d_, sgtot_, 0.125, tangent_, deepp_, identity_,
                 identity_, rotation_, identity_, identity_, strat_, nullptr, rotation_, 0.0, 0.0);
  }
  double* record() { return k_->mat.VB2_V2D.data(); }

  double identity_[16], rotation_[9], d_[16];
  double tangent_[16];
  double sgtot_[4], strap_[4], strat_[4] = {}, deepp_[4];
  double word1_ = 0.0;
};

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
  const double step = 1e-8;
  Kesp& k = point(10, 2000.0);
  k.mat.NMATX(1) = 2;
  k.ent.TOLER = 1e-9;
  integrate(10, eps);
  double t[16];
  for (int i = 0; i < 16; ++i) t[i] = tangent_[i];
  double largest = 0.0;
  for (double v : t) largest = std::fmax(largest, std::fabs(v));
  for (int j = 0; j < 4; ++j) {
    double up[4], down[4], su[4], sd[4];
    for (int i = 0; i < 4; ++i) up[i] = down[i] = eps[i];
    up[j] += step;
    down[j] -= step;
    integrate(10, up);
    for (int i = 0; i < 4; ++i) su[i] = sgtot_[i];
    integrate(10, down);
    for (int i = 0; i < 4; ++i) sd[i] = sgtot_[i];
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(t[i * 4 + j], (su[i] - sd[i]) / (2 * step), 1e-5 * largest) << i << " " << j;
    }
  }
  k.mat.NMATX(1) = 1;
  integrate(10, eps);
  double apart = 0.0;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      EXPECT_NEAR(tangent_[i * 4 + j], tangent_[j * 4 + i], 1e-9 * largest) << i << j;
      apart = std::fmax(apart, std::fabs(tangent_[i * 4 + j] - t[i * 4 + j]));
    }
  }
  // The two tangents differ by far more than the differences' tolerance, and neither is D.
  EXPECT_GT(apart, 1e-3 * largest);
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

namespace {

// xy stress of the four points at each converged increment.
std::vector<std::vector<double>> shear_history;

// A Von Mises material of model code `code` (E 2e5, nu 0.3, sigmaY 250) hardening by law 1
// with exponent 1 and the input slope 2000 / (1 + 2000 / E), a plastic modulus of 2000.
std::string shear_material(int code) {
  return "'ACERO'\n1\n2 2 " + std::to_string(code) +
         " 2 3 1\n200000.0 0.3 1.0 7.8e-9 0.0 0.0 250.0 1.0 1.0 1.0 1980.1980198019801 1.0 0.0 0.0 0.0 0.0 "
         "0.0 0.0 0.0 1.0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0\n"
         "0.3 200000.0 0.3 0.3 200000.0 0.3 0.3 0 0 1 1 1 1 0 0\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n";
}

}  // namespace

class PlaneReturnRun : public PlaneRun {
 protected:
  std::string drive(const std::string& text) {
    write("t.dts", text);
    shear_history.clear();
    Kesp& k = fresh();
    return stop_of([&] {
      k.ent.CPROB1 = "t.dts";
      k.datos.DATOS1.fill(0);
      inicia_(k);
      k.datos.DATOS1[4] += 1;
      inpu1_(k);
      k.datos.DATOS3[25] = 8;
      PlaneCalls c = bound_plane_calls();
      c.output_v2d_ = [](Kesp& kk, int code) {
        if (code != 1) return;
        const MATRICES& m = kk.mat;
        std::vector<double> tau;
        for (int i = 1; i <= 2; ++i) {
          for (int j = 1; j <= 2; ++j) tau.push_back(m.BAS1_V2D.record(m.POS_12(1, i, j, 1, 1, 1))[2]);
        }
        shear_history.push_back(tau);
      };
      c.pospro_v2d_ = [](Kesp&, int) {};
      k.plane_calls = c;
      run_plane2d(k);
    });
  }
  // A plane-strain unit square with every node prescribed to u = (gamma y / 2, gamma x / 2),
  // gamma growing by 0.001 in each of ten increments.
  static std::string sheared_square(const std::string& material) {
    PlaneModel model;
    model.sizes = "4 1 1 1 1 1 10 0 5 0 0 0";
    model.elements = "1 1 0 1.0 4 1 4 2 1  1 2 3 4\n";
    model.materials = material;
    const std::string card = "1 1.0 0.0 0.0001 30 0 0 0 0 2 0 0.0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    std::string cards;
    for (int i = 0; i < 10; ++i) cards += card;
    model.load_cases =
        "1\nCORTE\n1 1\n0 10 0 0 0 0 0 0 0 0\nSIN CARGAS TERMICAS\n4 0\n1 11 0.0 0.0\n2 11 0.0 0.0005\n"
        "3 11 0.0005 0.0005\n4 11 0.0005 0.0\n0\n0\n" +
        cards;
    return model.text();
  }
};

TEST_F(PlaneReturnRun, PlaneStrainShearReachesItsHardenedStressAtEveryPoint) {
  // tau = sigmaY / sqrt 3 + (gamma - gamma_y) G (H / 3) / (G + H / 3): 149.7068 at gamma 0.01.
  for (int code : {9, 10}) {
    SCOPED_TRACE(code);
    const std::string stop = drive(sheared_square(shear_material(code)));
    ASSERT_EQ(stop, "") << read("t.mec.sal");
    ASSERT_EQ(shear_history.size(), 10u);
    for (double tau : shear_history.back()) EXPECT_NEAR(tau, 149.7068, 5e-5);
    // Still elastic at gamma 0.001 (tau = G gamma).
    for (double tau : shear_history.front()) EXPECT_NEAR(tau, kG * 0.001, 1e-6);
  }
}

}  // namespace kesp::test::plane2d_plastic_returns_test
