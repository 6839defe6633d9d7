// The 2D laws of damage with plasticity (model codes 12 and 13), plasticity with fibres (code
// 14) and the user's law (code 15): at one point, and through the program on a sheared square.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "constitutive/damage_plasticity_v2d.hpp"
#include "constitutive/fibre_user_laws_v2d.hpp"
#include "constitutive/generalised_damage_v2d.hpp"
#include "constitutive/return_schemes_v2d.hpp"
#include "frame/kesp.hpp"
#include "kesp_fixture.hpp"
#include "plane_fixture.hpp"
#include "plane_return_fixture.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp::test::plane2d_combined_laws_test {

namespace {

constexpr double kE = kReturnE, kG = kReturnG, kYield = kReturnYield;

// The trial stress D eps of a 4x4 column-major D.
void trial_of(const double* d, const double* eps, double* trial) {
  for (int i = 0; i < 4; ++i) {
    trial[i] = 0.0;
    for (int j = 0; j < 4; ++j) trial[i] += d[i + 4 * j] * eps[j];
  }
}

// The NKONT numbers of the trace lines of a listing (I3: 1000 prints as ***, read as 1000).
std::vector<int> traced_corrections(const std::vector<std::string>& listing) {
  std::vector<int> nkont;
  for (const std::string& line : listing) {
    if (line.rfind(" NKONT=", 0) != 0) continue;
    const std::string field = line.substr(7, 3);
    nkont.push_back(field == "***" ? 1000 : std::stoi(field));
  }
  return nkont;
}

}  // namespace

// A point of the Von Mises material of the returns' fixture (plastic modulus `slope`), with
// the tangent words at IB2_1 of its layer record, for the laws of codes 12 to 15.
class PlaneCombinedPoint : public PlaneReturnPoint {
 protected:
  Kesp& at(int code, double slope, int ntype = 4) {
    Kesp& k = point(code, slope, ntype);
    k.ent.IB2_1 = 17;
    k.mat.VAREL(1) = 1.0;
    for (int i = 0; i < 16; ++i) dmanx_[i] = 1.0e6 * (i + 1);
    return k;
  }
  // The simple damage of code 12: damage stress f0, linear softening of the given slope -E (d
  // = 2 (1 - f0 / tau), 1 from tau = 2 f0).
  void simple_damage(double f0) {
    MATRICES& m = k_->mat;
    m.PROPS(1, 30) = f0;
    m.PROPS(1, 31) = 1.0;
    m.PROPS(1, 51) = 1.0;
    m.PROPS(1, 52) = -kE;
    m.PROPS(1, 53) = 1.0;
  }
  // The generalised damage of code 13: strength ratio 10, threshold curves of exponent 1 and
  // switch 1 on both sides (the tension slope the hardening's), fracture energies 1000.
  void generalised_damage() {
    MATRICES& m = k_->mat;
    m.PROPS(1, 20) = 10.0;
    m.PROPS(1, 14) = 1.0;
    m.PROPS(1, 16) = m.PROPS(1, 18) = 1.0;
    m.PROPS(1, 17) = 2000.0;
    m.PROPS(1, 13) = m.PROPS(1, 19) = 1000.0;
  }
  // The virgin record: threshold sigmaY, damage threshold r (word 8), strength factor 1.
  void virgin(double r) {
    double* vb2 = record();
    for (int w = 0; w < 50; ++w) vb2[w] = 0.0;
    vb2[3] = kYield;
    vb2[7] = r;
    vb2[10] = 1.0;
  }
  // Code 12 or 13 at the trial stress of eps from the record as it stands; the trial stress as
  // the law leaves it in sigma_, the stress in sgtot_, the tangent words in the record.
  void combined(int code, const double* eps) {
    Kesp& k = *k_;
    double trial[4];
    trial_of(d_, eps, trial);
    const int ns = k.ent.NSTRE;
    for (int i = 0; i < 4; ++i) {
      sigma_[i] = i < ns ? trial[i] : 0.0;
      sgtot_[i] = sigma_[i];
      strap_[i] = 0.0;
      deepp_[i] = 7.0;
      strat_[i] = eps[i];
    }
    double stresc[4] = {}, presg[4] = {}, stranc[4] = {};
    const double* I = identity_;
    const double* R = rotation_;
    if (code == 12) {
      ecuag_v2d_(k, sigma_, stresc, strap_, presg, d_, sgtot_, 0.125, deepp_, I, I, R, I, I, strat_, stranc, R, 0.0,
                 0.0);
    } else {
      ecuah_v2d_(k, sigma_, stresc, strap_, presg, d_, sgtot_, 0.125, deepp_, I, I, R, I, I, strat_, stranc, dmanx_,
                 0.0, 0.0);
    }
  }
  // Code 14 at the trial stress of eps from the virgin record of the returns' fixture.
  void fibre(const double* eps) {
    Kesp& k = *k_;
    double trial[4];
    trial_of(d_, eps, trial);
    double* vb2 = record();
    for (int w = 0; w < 50; ++w) vb2[w] = 0.0;
    vb2[3] = kYield;
    vb2[10] = 1.0;
    const int ns = k.ent.NSTRE;
    double stresc[4] = {};
    for (int i = 0; i < 4; ++i) {
      stresc[i] = sgtot_[i] = i < ns ? trial[i] : 0.0;
      strap_[i] = 0.0;
      deepp_[i] = 7.0;
    }
    const double* I = identity_;
    const double* R = rotation_;
    ecuai_v2d_(k, trial, stresc, strat_, strap_, presg_, vb2, vb2[8], d_, sgtot_, 0.125, tangent_, deepp_, I, I, R,
               I, I, dmanx_, dmanx_, R, 0.0, 0.0);
  }
  const double* words() { return record() + 17; }

  double sigma_[4] = {};
  double dmanx_[16] = {};
};

TEST_F(PlaneCombinedPoint, DamageWithPlasticityBelowTheYieldSurfaceScalesTheTrialStress) {
  // Code 12 (damage stress 100, sigmaY 250) at shears below the yield surface: no damage below
  // the damage threshold, and d = 2 (1 - 100 / 120) at Mises stress 120. The stress is (1 - d)
  // times the trial, the plastic strain and threshold stay, the tangent is the return's (D),
  // and a damaging point counts as inelastic (word 9 is 0).
  struct Case {
    double mises, r;  // Mises stress of the trial, damage threshold (word 8)
    double d, flag;
  };
  const std::vector<Case> cases = {{200.0, 300.0, 0.0, 1.0}, {120.0, 100.0, 2.0 * (1.0 - 100.0 / 120.0), 0.0}};
  for (int ntype : {3, 4}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(ntype) + " " + std::to_string(c.mises));
      const double eps[4] = {0.0, 0.0, c.mises / (std::sqrt(3.0) * kG), 0.0};
      Kesp& k = at(12, 2000.0, ntype);
      simple_damage(100.0);
      virgin(c.r);
      double trial[4];
      trial_of(d_, eps, trial);
      combined(12, eps);
      EXPECT_NEAR(record()[5], c.d, 1e-12);
      const double integrity = 1.0 - record()[5];
      const int ns = k.ent.NSTRE;
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sgtot_[i], i < ns ? integrity * trial[i] : 0.0) << i;
        EXPECT_EQ(strap_[i], 0.0) << i;
        EXPECT_EQ(deepp_[i], 0.0) << i;
      }
      EXPECT_EQ(record()[3], kYield);
      EXPECT_EQ(record()[8], c.flag);
      for (int i = 0; i < ns; ++i) {
        for (int j = 0; j < ns; ++j) EXPECT_EQ(words()[i * ns + j], d_[i + 4 * j]) << i << " " << j;
      }
    }
  }
}

TEST_F(PlaneCombinedPoint, DamageWithPlasticityWithoutDamageIsTheBackwardEulerReturn) {
  // Code 12 whose damage threshold is out of reach is the return of code 8 alone: the same
  // stress, plastic strain, tangent and hardening words. Its hardening counts the step's plastic
  // strain once, as code 8's does, though the return hands the whole step's at every pass.
  const std::vector<std::vector<double>> strains = {{0.0, 0.0, 0.01, 0.0}, {4e-3, -1e-3, 3e-3, 0.0}};
  for (int ntype : {3, 4}) {
    for (const std::vector<double>& eps : strains) {
      SCOPED_TRACE(std::to_string(ntype) + " " + std::to_string(eps[0]));
      at(8, 2000.0, ntype);
      integrate(8, eps.data());
      const std::vector<double> r8(record(), record() + 12);
      double s8[4], p8[4], t8[16];
      for (int i = 0; i < 4; ++i) {
        s8[i] = sgtot_[i];
        p8[i] = strap_[i];
      }
      for (int i = 0; i < 16; ++i) t8[i] = tangent_[i];
      ASSERT_EQ(r8[8], 0.0);

      at(12, 2000.0, ntype);
      simple_damage(100.0);
      virgin(1e30);
      combined(12, eps.data());
      EXPECT_EQ(record()[5], 0.0);
      for (int w : {0, 3, 4, 8, 11}) EXPECT_EQ(record()[w], r8[static_cast<std::size_t>(w)]) << "word " << w + 1;
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sgtot_[i], s8[i]) << i;
        EXPECT_EQ(strap_[i], p8[i]) << i;
        EXPECT_EQ(deepp_[i], p8[i]) << i;
      }
      const int ns = k_->ent.NSTRE;
      for (int i = 0; i < ns * ns; ++i) EXPECT_EQ(words()[i], t8[i]) << i;
    }
  }
}

TEST_F(PlaneCombinedPoint, FullyDamagedPointCarriesNoStressWhileItsPlasticStrainAdvances) {
  // Code 12 at a shear of Mises stress 1332, past twice the damage stress 100: d = 1, the
  // stress is zero, and the return of code 8 still advances the plastic strain and leaves its
  // tangent.
  const double eps[4] = {0.0, 0.0, 0.01, 0.0};
  at(8, 2000.0);
  integrate(8, eps);
  double p8[4], t8[16];
  for (int i = 0; i < 4; ++i) p8[i] = strap_[i];
  for (int i = 0; i < 16; ++i) t8[i] = tangent_[i];

  at(12, 2000.0);
  simple_damage(100.0);
  virgin(100.0);
  combined(12, eps);
  EXPECT_EQ(record()[5], 1.0);
  EXPECT_EQ(record()[8], 0.0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(sgtot_[i], 0.0) << i;
    EXPECT_EQ(strap_[i], p8[i]) << i;
    EXPECT_EQ(deepp_[i], p8[i]) << i;
  }
  EXPECT_GT(strap_[2], 0.0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(words()[i], t8[i]) << i;
}

TEST_F(PlaneCombinedPoint, GeneralisedDamageWithPlasticityScalesTheTrialStress) {
  // Code 13 past its threshold: the caller's trial stress comes back as (1 - d) times itself,
  // d the generalised damage of the trial, and that damaged stress is the result.
  const double eps[4] = {1e-3, -0.5e-3, 0.01, 0.0};
  double trial[4];
  Kesp& k = at(5, 2000.0);
  generalised_damage();
  virgin(0.0);
  trial_of(d_, eps, trial);
  double dd[16], s5[4], t5[16];
  for (int i = 0; i < 16; ++i) dd[i] = d_[i];
  degrab_v2d_(k, trial, record(), record()[8], dd, s5, t5, eps, identity_, identity_, rotation_, 0.0, 0.0);
  const double d = record()[5];
  ASSERT_GT(d, 0.0);
  ASSERT_LT(d, 1.0);

  at(13, 2000.0);
  generalised_damage();
  virgin(0.0);
  combined(13, eps);
  EXPECT_EQ(record()[5], d);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(sigma_[i], (1.0 - d) * trial[i]) << i;
    EXPECT_NEAR(sgtot_[i], sigma_[i], 1e-9 * kYield) << i;
    EXPECT_EQ(strap_[i], 0.0) << i;
  }
}

TEST_F(PlaneCombinedPoint, GeneralisedDamageWithPlasticityTakesThePointsDeformationGradient) {
  // In the total Lagrangian form the damage surface is measured in the reference configuration
  // of the deformation gradient: code 13 takes the gradient of the point whose law runs (the
  // dispatch's), not its sixteenth argument (the element's elastic matrix).
  const double eps[4] = {1e-3, -0.5e-3, 0.01, 0.0};
  const double stretch[9] = {1.2, 0.0, 0.0, 0.1, 0.9, 0.0, 0.0, 0.0, 1.0};
  auto damage_of = [&](const double* f) {
    Kesp& k = at(5, 2000.0);
    k.ent.LARGE = 1;
    k.ent.NLAG = 3;
    k.ent.NCONST = 1;
    generalised_damage();
    virgin(0.0);
    double trial[4], dd[16], s5[4], t5[16];
    trial_of(d_, eps, trial);
    for (int i = 0; i < 16; ++i) dd[i] = d_[i];
    degrab_v2d_(k, trial, record(), record()[8], dd, s5, t5, eps, identity_, identity_, f, 0.0, 0.0);
    return record()[5];
  };
  const double stretched = damage_of(stretch), unstretched = damage_of(rotation_);
  ASSERT_GT(std::fabs(stretched - unstretched), 1e-6);

  Kesp& k = at(13, 2000.0);
  k.ent.LARGE = 1;
  k.ent.NLAG = 3;
  k.ent.NCONST = 1;
  generalised_damage();
  virgin(0.0);
  for (int i = 0; i < 9; ++i) k.plane_law.LAW_FGRAD[i] = stretch[i];
  combined(13, eps);
  EXPECT_EQ(record()[5], stretched);
}

TEST_F(PlaneCombinedPoint, FibrePlasticityReturnsOntoTheHardenedSurface) {
  // Code 14 is the return of code 1: a Von Mises point hardening by H returns radially, the
  // deviator shrinking by 3G dk / F_trial with dk = (F_trial - sigmaY) / (3G + H); the point
  // counts in the plastified volume. Below the surface the trial and D stay.
  const double h = 2000.0;
  const std::vector<std::vector<double>> strains = {{0.0, 0.0, 0.01, 0.0}, {4e-3, -1e-3, 3e-3, 0.0}};
  for (const std::vector<double>& eps : strains) {
    SCOPED_TRACE(eps[0]);
    Kesp& k = at(14, h);
    fibre(eps.data());
    EXPECT_EQ(record()[8], 0.0);
    double trial[4];
    trial_of(d_, eps.data(), trial);
    const double f = plane_mises(trial);
    const double dk = (f - kYield) / (3.0 * kG + h);
    const double p = (trial[0] + trial[1] + trial[3]) / 3.0;
    const double shrink = 1.0 - 3.0 * kG * dk / f;
    for (int i = 0; i < 4; ++i) {
      const double expected = i == 2 ? shrink * trial[2] : p + shrink * (trial[i] - p);
      EXPECT_NEAR(sgtot_[i], expected, 1e-6) << i;
      EXPECT_EQ(strap_[i], deepp_[i]) << i;
    }
    EXPECT_NEAR(record()[3], kYield + h * dk, 1e-6);
    EXPECT_DOUBLE_EQ(k.ent.TTVOL, 0.125);
  }
  Kesp& k = at(14, h);
  const double eps[4] = {0.0, 0.0, 1e-3, 0.0};
  fibre(eps);
  EXPECT_EQ(record()[8], 1.0);
  EXPECT_EQ(sgtot_[2], kG * 1e-3);
  EXPECT_EQ(deepp_[2], 0.0);
  EXPECT_EQ(k.ent.TTVOL, 0.0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(tangent_[i], d_[(i % 4) * 4 + i / 4]) << i;
}

TEST_F(PlaneCombinedPoint, FibrePlasticityStopsAtItsThousandthCorrection) {
  // Softening steeper than 3G: the 1000th correction stops the point with the report of F,
  // C(X) and the element, the trace of every correction read back from unit 15, and the
  // element and point counter KGASP.
  at(14, -6.0 * kG);
  k_->mat.NOUTP(4) = 1;
  const double eps[4] = {0.0, 0.0, 0.01, 0.0};
  EXPECT_EQ(stop_of([&] { fibre(eps); }), ">>>>  >>>>  DETENIDO EN -ECUAA-");
  k_.reset();
  const std::vector<std::string> listing = lines("fort.2");
  ASSERT_GE(listing.size(), 4u);
  EXPECT_EQ(listing[0], "## NO HAY CONVERGENCIA - INTEGRA. ECUA. CONSTITUTIVA");
  EXPECT_EQ(listing[1].rfind("   YIELD =", 0), 0u);
  EXPECT_EQ(listing[2].rfind("   TENEQ =", 0), 0u);
  EXPECT_EQ(listing[3], "   IELEM =     7");
  const std::vector<int> nkont = traced_corrections(listing);
  ASSERT_EQ(nkont.size(), 1000u);
  for (std::size_t i = 0; i < nkont.size(); ++i) EXPECT_EQ(nkont[i], static_cast<int>(i) + 1);
  const std::vector<std::string> report = lines_from("fort.2", "AN ERROR HAS BEEN DETECTED");
  ASSERT_GE(report.size(), 4u);
  EXPECT_NE(report[2].find(">>>>  >>>>  DETENIDO EN -ECUAA-"), std::string::npos);
  EXPECT_EQ(veldran::trim(report[3]), "0.7000E+01     0.3000E+01");
}

TEST_F(PlaneCombinedPoint, VanishingMultiplierDenominatorStopsInsteadOfANumberThatIsNot) {
  // A softening slope of -3G cancels the Von Mises denominator 3G: code 14 (the corrections of
  // code 1) and code 12 (the return of code 8) stop with their return's report; nothing is
  // left as NaN.
  struct Case {
    int code;
    const char* message;
  };
  for (const Case& c : {Case{14, ">>>>  >>>>  DETENIDO EN -ECUAA-"}, Case{12, ">>>>  >>>>  DETENIDO EN -ECUAD-"}}) {
    SCOPED_TRACE(c.code);
    at(c.code, -3.0 * kG);
    simple_damage(100.0);
    virgin(1e30);
    const double eps[4] = {0.0, 0.0, 0.01, 0.0};
    const std::string stop = stop_of([&] {
      if (c.code == 14) {
        fibre(eps);
      } else {
        combined(12, eps);
      }
    });
    EXPECT_EQ(stop, c.message);
    k_.reset();
    EXPECT_EQ(lines("fort.2").at(0), "## NO HAY CONVERGENCIA - INTEGRA. ECUA. CONSTITUTIVA");
  }
}

TEST_F(PlaneCombinedPoint, UserLawClearsItsPlasticStrainAndStops) {
  Kesp& k = at(15, 2000.0);
  double deepp[4] = {1.0, 2.0, 3.0, 4.0};
  EXPECT_EQ(stop_of([&] { ecuaj_v2d_(k, deepp); }), ">>>>  >>>>  DETENIDO EN -ECUAJ-");
  for (double v : deepp) EXPECT_EQ(v, 0.0);
  k_.reset();
  const std::vector<std::string> report = lines_from("fort.2", "AN ERROR HAS BEEN DETECTED");
  ASSERT_GE(report.size(), 4u);
  EXPECT_NE(report[2].find(">>>>  >>>>  DETENIDO EN -ECUAJ-"), std::string::npos);
  // The element and the point counter KGAUS.
  EXPECT_EQ(veldran::trim(report[3]), "0.7000E+01     0.5000E+01");
}

// ---------------------------------------------------------------------------------------
// Through the program.

namespace {

// The returns' Von Mises material of model code `code` with the input slope `slope`
// (1980.198... gives the plastic modulus 2000, 352941.17... gives -6G).
std::string material_of(int code, double slope) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", slope);
  return "'ACERO'\n1\n2 2 " + std::to_string(code) +
         " 2 3 1\n200000.0 0.3 1.0 7.8e-9 0.0 0.0 250.0 1.0 1.0 1.0 " + text +
         " 1.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 1.0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0\n"
         "0.3 200000.0 0.3 0.3 200000.0 0.3 0.3 0 0 1 1 1 1 0 0\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n";
}

// The sheared plane-strain square of the returns' fixture in `increments` increments of 0.001,
// the card's NOUTP(4) noutp4.
std::string square_of(const std::string& material, int increments, int noutp4) {
  PlaneModel model;
  model.sizes = "4 1 1 1 1 1 " + std::to_string(increments) + " 0 5 0 0 0";
  model.elements = "1 1 0 1.0 4 1 4 2 1  1 2 3 4\n";
  model.materials = material;
  const std::string card = "1 1.0 0.0 0.0001 30 0 0 0 " + std::to_string(noutp4) +
                           " 2 0 0.0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
  std::string cards;
  for (int i = 0; i < increments; ++i) cards += card;
  model.load_cases = "1\nCORTE\n1 1\n0 " + std::to_string(increments) +
                     " 0 0 0 0 0 0 0 0\nSIN CARGAS TERMICAS\n4 0\n1 11 0.0 0.0\n2 11 0.0 0.0005\n"
                     "3 11 0.0005 0.0005\n4 11 0.0005 0.0\n0\n0\n" +
                     cards;
  return model.text();
}

}  // namespace

class PlaneCombinedRun : public PlaneReturnRun {};

TEST_F(PlaneCombinedRun, DamageWithPlasticityOutOfDamageShearsAsTheBackwardEulerReturn) {
  // Code 12 whose damage stress (column 30) is out of reach: the hardened shear stress of the
  // return of code 8 at every point.
  std::string material = shear_material(12);
  const std::string damage_row = "\n0 0 0 0 0 0\n";
  ASSERT_NE(material.find(damage_row), std::string::npos);
  material.replace(material.find(damage_row), damage_row.size(), "\n1.0e9 1.0 1 0.0 1.0 0.0\n");
  const std::string stop = drive(sheared_square(material));
  ASSERT_EQ(stop, "") << read("t.mec.sal");
  const std::vector<std::vector<double>>& history = plane_shear_history();
  ASSERT_EQ(history.size(), 10u);
  for (double tau : history.back()) EXPECT_NEAR(tau, 149.7068, 5e-5);
}

TEST_F(PlaneCombinedRun, FibrePlasticityThatDoesNotConvergeEndsTheRun) {
  // A softening of -6G from the first yielding increment (the second): exit 1 with the report,
  // the 1000 corrections of fort.15 (NOUTP(4) 1) and the stop.
  const double h = -6.0 * kG;
  write("p.dts", square_of(material_of(14, h / (1.0 + h / kE)), 2, 1));
  const ProgramRun r = FolderTest::run(KESP_EXE, "p.dts");
  EXPECT_EQ(r.status, 1);
  const std::vector<std::string> after = lines_from("p.mec.sal", "## NO HAY CONVERGENCIA - INTEGRA. ECUA.");
  ASSERT_GE(after.size(), 4u) << r.console;
  EXPECT_EQ(after[3], "   IELEM =     1");
  EXPECT_EQ(traced_corrections(after).size(), 1000u);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "fort.15"));
  const std::vector<std::string> report = lines_from("p.mec.sal", "AN ERROR HAS BEEN DETECTED");
  ASSERT_GE(report.size(), 4u);
  EXPECT_NE(report[2].find(">>>>  >>>>  DETENIDO EN -ECUAA-"), std::string::npos) << report[2];
}

TEST_F(PlaneCombinedRun, UserLawStopsTheRunAtItsFirstPoint) {
  write("p.dts", square_of(material_of(15, 1980.1980198019801), 1, 0));
  const ProgramRun r = FolderTest::run(KESP_EXE, "p.dts");
  EXPECT_EQ(r.status, 1);
  const std::vector<std::string> report = lines_from("p.mec.sal", "AN ERROR HAS BEEN DETECTED");
  ASSERT_GE(report.size(), 4u) << r.console;
  EXPECT_NE(report[2].find(">>>>  >>>>  DETENIDO EN -ECUAJ-"), std::string::npos) << report[2];
  // Element 1, its first point.
  EXPECT_EQ(veldran::trim(report[3]), "0.1000E+01     0.1000E+01");
}

}  // namespace kesp::test::plane2d_combined_laws_test
