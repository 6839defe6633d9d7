/*
 * Checks rubber materials from input text to stress. The input tests read a type 6 material
 * through MAT_INP and look at the codes and constants left in MTYPE, PROPE and PROPP, the warnings
 * in the listing and the refusals. The stress tests hand constants in the PROPE order, from
 * position 7 on, straight to RUBBERPS and RUBBER1D and compare with closed forms and difference
 * quotients. The plastic tests run CORE06PS, which corrects trial stretches beyond the yield
 * stress, against a separate bisection. The order of the constants is thus shared by both halves
 * and has to change in both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "input_fixture.hpp"
#include "materials/mat_restart.hpp"
#include "materials/material_input.hpp"
#include "materials/rubber_1d.hpp"
#include "materials/rubber_stress.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::materials_rubber_test {
namespace {

using test::ReaderFixture;
using test::stop_message;

// Starts without a line break, so the text put in front of it has to end its own last line.
const std::string kEnd = "END_MATERIAL\nSECTION\nEND_SECTION\n";

// Reads one type 6 material and keeps the fixture, so that a test can still look at the listing.
// The given text starts on the DEFINITION line: what stands before its first line break is the
// yield and hardening choice, and the lines after it are the rubber data. An empty stop means the
// input was accepted.
struct RubberRun {
  ReaderFixture f;
  MAT_DBA db;
  std::string stop;
  explicit RubberRun(const std::string& definition_and_data)
      : f("MATERIAL\nDEFINITION MATNO 3 MATYPE 6 " + definition_and_data + kEnd) {
    stop = stop_message([&] { MAT_INP(f.c, db, 3); });
  }
  // Meant for accepted input; the tests assert an empty stop first, because a refused run may have
  // no material to return.
  const MAT_RECORD& mat() const { return *db.mats.at(0); }
};

// ---------------------------------------------------------------------------------------
// Input

TEST(RubberInput, ModelCodesAndEquivalentConstants) {
  struct Case {
    const char* name;
    std::string data;
    int code;
    double mu0, bulk, young;
  };
  // The bulk modulus is the inverse of the first compressibility coefficient: 0.1 gives K = 10 and
  // E = 90/31, and 0.01 gives K = 100 and E = 900/301, both with mu0 = 1.
  const double nh_e = 90.0 / 31.0, mr_e = 900.0 / 301.0;
  // For families with several terms the code is a base plus NTERMS: Ogden 3 + 2 = 5, polynomial 6
  // + 1 = 7, reduced polynomial 9 + 2 = 11, hyperfoam 14 + 3 = 17. Yeoh keeps 14 even when NTERMS
  // is 2.
  const std::vector<Case> cases = {
      // mu0 = 2 C10 = 1; D1 defaults to 0.1/mu0 = 0.1, K = 10, E = 9 K mu0/(3K + mu0) = 90/31.
      {"neo-Hookean", "ELASTIC\nHYPERELASTIC NEOHOOKEAN DENS 2\nC10 0.5\n", 3, 1.0, 10.0, nh_e},
      {"Mooney-Rivlin", "ELASTIC\nHYPERELASTIC MOONEY DENS 2\nC10 0.4 C01 0.1 COMPRE 0.01\n", 2, 1.0,
       100.0, mr_e},
      {"Ogden 2 terms", "ELASTIC\nHYPERELASTIC OGDEN NTERMS 2 DENS 2\n"
                        "MU1 1 ALPHA1 2 MU2 0.25 ALPHA2 -2 COMPRE 0.01\n", 5, 1.5, 100.0,
       900.0 * 1.5 / 301.5},
      {"polynomial 1", "ELASTIC\nHYPERELASTIC POLYNOMIAL DENS 2\nC10 0.4 C01 0.1 COMPR1 0.01\n", 7, 1.0,
       100.0, mr_e},
      {"reduced 2", "ELASTIC\nHYPERELASTIC REDUCED NTERMS 2 DENS 2\nC10 0.5 C20 0.1 COMPR1 0.1 COMPR2 1\n",
       11, 1.0, 10.0, nh_e},
      {"Yeoh whatever NTERMS", "ELASTIC\nHYPERELASTIC YEOH NTERMS 2 DENS 2\n"
                               "C10 0.5 C20 0.1 C30 0.01 COMPR1 0.1 COMPR2 1 COMPR3 1\n", 14, 1.0, 10.0, nh_e},
      {"Arruda-Boyce", "ELASTIC\nHYPERELASTIC ARRUDA DENS 2\nMU 1 LAMBDA 2 COMPRE 0.1\n", 1, 1.0, 10.0, nh_e},
      // Hyperfoam: E = 2 mu0 (1 + nu1), K = E/(3(1 - 2 nu1)).
      {"hyperfoam 3 terms", "ELASTIC\nHYPERFOAM NTERMS 3 DENS 2\n"
                            "MU1 1 ALPHA1 2 POISS1 0.25 MU2 0.5 ALPHA2 1 POISS2 0 MU3 0 ALPHA3 1 POISS3 0\n",
       17, 2.5, 6.25 / 1.5, 6.25},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RubberRun r(k.data);
    ASSERT_EQ(r.stop, "");
    const MAT_RECORD& m = r.mat();
    EXPECT_EQ(m.MTYPE(2), 2);
    EXPECT_EQ(m.MTYPE(8), k.code);
    // MTYPE(9) and MTYPE(10) repeat the lengths of PROPE and PROPP and have to agree with them. A
    // rubber without plastic data still has a PROPP of one entry.
    EXPECT_EQ(m.MTYPE(9), 22);
    EXPECT_EQ(m.MTYPE(10), 1);
    EXPECT_EQ(m.PROPE.size(), 22);
    EXPECT_EQ(m.PROPP.size(), 1);
    EXPECT_EQ(m.PROPT.size(), 1);
    const List1<double>& p = m.PROPE;
    EXPECT_NEAR(p(3), k.mu0, 1e-12);
    EXPECT_NEAR(p(4), k.bulk, 1e-9);
    EXPECT_NEAR(p(1), k.young, 1e-12);
    // Up to code 14 Poisson's ratio follows from the two moduli as E / (2 mu0) - 1; for the
    // neo-Hookean case 90/62 - 1 = 0.4516. A hyperfoam keeps the POISS1 of the input instead, here
    // 0.25.
    if (k.code <= 14) {
      EXPECT_NEAR(p(2), 0.5 * k.young / k.mu0 - 1.0, 1e-12);
    } else {
      EXPECT_EQ(p(2), 0.25);
    }
    EXPECT_EQ(p(5), 2.0);
    const double e = p(1), nu = p(2);
    // The last four entries are the plane stress elastic matrix built from E and nu: the two
    // direct terms, the coupling term between them and the shear modulus.
    EXPECT_NEAR(p(19), e / (1.0 - nu * nu), 1e-12);
    EXPECT_NEAR(p(20), nu * e / (1.0 - nu * nu), 1e-12);
    EXPECT_NEAR(p(21), e / (1.0 - nu * nu), 1e-12);
    EXPECT_NEAR(p(22), e / (2.0 * (1.0 + nu)), 1e-12);
  }
}

TEST(RubberInput, ConstantsByPosition) {
  RubberRun arruda("ELASTIC\nHYPERELASTIC ARRUDA DENS 1\nMU 2 LAMBDA 2 COMPRE 0.1\n");
  ASSERT_EQ(arruda.stop, "");
  const List1<double>& a = arruda.mat().PROPE;
  EXPECT_EQ(a(7), 2.0);
  EXPECT_EQ(a(8), 2.0);
  EXPECT_EQ(a(9), 0.1);
  // These are the coefficients of dW/dI1 and not of W, so the factor k of each power is already in
  // them. For k = 2 the series term 1/20 becomes 2/20 = 1/10, which with MU 2 and LAMBDA 2 gives 2
  // / (10 * 4) = 2/40.
  EXPECT_DOUBLE_EQ(a(10), 1.0);
  EXPECT_DOUBLE_EQ(a(11), 2.0 / 40.0);
  EXPECT_DOUBLE_EQ(a(12), 22.0 / (350.0 * 16.0));
  EXPECT_DOUBLE_EQ(a(13), 38.0 / (1750.0 * 64.0));
  EXPECT_DOUBLE_EQ(a(14), 1038.0 / (134750.0 * 256.0));

  // Optional polynomial coefficients default to 1; the compulsory ones are placed by degree.
  RubberRun poly("ELASTIC\nHYPERELASTIC POLYNOMIAL NTERMS 3 DENS 1\n"
                 "C10 0.3 C20 0.2 C30 0.1 C12 0.5 COMPR1 0.5 COMPR2 0.25 COMPR3 0.125\n");
  ASSERT_EQ(poly.stop, "");
  const List1<double>& q = poly.mat().PROPE;
  // The order is C10, C01, C20, C11, C02, C30, C21, C12, C03 and then the three compressibilities.
  // C01, C11, C02, C21 and C03 are not in the input and show the default 1.
  const double want[12] = {0.3, 1.0, 0.2, 1.0, 1.0, 0.1, 1.0, 0.5, 1.0, 0.5, 0.25, 0.125};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(q(7 + i), want[i]) << "position " << 7 + i;

  RubberRun foam("ELASTIC\nHYPERFOAM NTERMS 2 DENS 1\nMU1 1 ALPHA1 2 POISS1 0.1 MU2 3 ALPHA2 4 POISS2 0.2\n");
  ASSERT_EQ(foam.stop, "");
  const List1<double>& h = foam.mat().PROPE;
  // Hyperfoam constants are stored as pairs MU, ALPHA with room for three terms, so ALPHA2 is at
  // 10, and the Poisson ratios start at 13 even when there are only two terms.
  EXPECT_EQ(h(7), 1.0);
  EXPECT_EQ(h(10), 4.0);
  EXPECT_EQ(h(13), 0.1);
  EXPECT_EQ(h(14), 0.2);
  EXPECT_EQ(foam.mat().MTYPE(8), 16);
}

TEST(RubberInput, DefaultCompressibilityIsReported) {
  RubberRun r("ELASTIC\nHYPERELASTIC NEOHOOKEAN DENS 1\nC10 0.5\n");
  ASSERT_EQ(r.stop, "");
  EXPECT_EQ(r.mat().PROPE(9), 0.1);
  const std::string lst = r.f.listing.str();
  EXPECT_NE(lst.find(" *WARNING in hyperelastics: default value was\n"
                     "          used for compressibility coefficients\n"
                     "   D1 =  0.1000E+00\n"),
            std::string::npos)
      << lst;
  // Yeoh: every missing coefficient D_i becomes (0.1/mu0)^i, mu0 = 2 C10 = 0.2.
  RubberRun y("ELASTIC\nHYPERELASTIC YEOH DENS 1\nC10 0.1 C20 0 C30 0 COMPR2 3\n");
  ASSERT_EQ(y.stop, "");
  // Yeoh keeps its compressibilities at 16 to 18, behind the nine polynomial places, while the one
  // of the neo-Hookean model above is at 9. Here 0.1 / 0.2 = 0.5 and 0.5 cubed is 0.125.
  EXPECT_DOUBLE_EQ(y.mat().PROPE(16), 0.5);
  EXPECT_EQ(y.mat().PROPE(17), 3.0);
  EXPECT_DOUBLE_EQ(y.mat().PROPE(18), 0.125);
  const std::string yl = y.f.listing.str();
  EXPECT_NE(yl.find("   D1 =  0.5000E+00"), std::string::npos);
  // COMPR2 was given, so it is kept as 3 and no default is reported for it.
  EXPECT_EQ(yl.find("   D2 ="), std::string::npos);
  EXPECT_NE(yl.find("   D3 =  0.1250E+00"), std::string::npos);
}

TEST(RubberInput, PlasticData) {
  RubberRun r("MISES IHLINE\nHYPERELASTIC NEOHOOKEAN DENS 1\nC10 0.5\nUNIAX 2 HARDS 0.5\n");
  ASSERT_EQ(r.stop, "");
  // Plastic data lengthen PROPP from 1 to 16 entries, led by the yield stress and the hardening
  // modulus.
  EXPECT_EQ(r.mat().MTYPE(10), 16);
  EXPECT_EQ(r.mat().PROPP.size(), 16);
  EXPECT_EQ(r.mat().PROPP(1), 2.0);
  EXPECT_EQ(r.mat().PROPP(2), 0.5);
  // No yield word: Mises with linear hardening is read.
  RubberRun d("\nHYPERELASTIC NEOHOOKEAN DENS 1\nC10 0.5\nUNIAX 3 HARDS 1\n");
  ASSERT_EQ(d.stop, "");
  EXPECT_EQ(d.mat().MTYPE(3), 2);
  EXPECT_EQ(d.mat().MTYPE(4), 2);
  EXPECT_EQ(d.mat().PROPP(1), 3.0);
  EXPECT_EQ(d.mat().PROPP(2), 1.0);
}

TEST(RubberInput, RefusedInput) {
  struct Case {
    const char* name;
    std::string data;
    const char* message;
  };
  // The yield words come before this text on the DEFINITION line, so the same valid rubber data
  // serve the cases in which only those words are wrong.
  const std::string nh = "HYPERELASTIC NEOHOOKEAN DENS 1\nC10 0.5\n";
  const std::vector<Case> cases = {
      {"orthotropic", "ORTHOTROPIC\n" + nh, "MINP06: mtype=6  must be ISOTROPIC"},
      {"Hill 79", "HILL79\n" + nh, "MINP06: mtype=6  cannot use HILL79/90"},
      {"norm", "NORM\n" + nh, "MINP06: mtype=6  cannot use HILL79/90"},
      {"saturation law", "MISES IHSATU\n" + nh, "MINP06: mtype=6  can use IHLINE only"},
      {"kinematic", "MISES KHLINE\n" + nh, "MINP06: mtype=6  cannot use KIN-HARD"},
      {"no kind of rubber", "ELASTIC\nNEOHOOKEAN DENS 1\nC10 0.5\n",
       "MTYPE_6: HyperElastic or HyperFoam keyword is compulsory"},
      {"no model", "ELASTIC\nHYPERELASTIC DENS 1\nC10 0.5\n", "MTYPE_6: a model, e.g. OGDEN, must be selected"},
      {"no density", "ELASTIC\nHYPERELASTIC NEOHOOKEAN\nC10 0.5\n", "COMPULSORY PARAM. NOT FOUND"},
      {"no C10", "ELASTIC\nHYPERELASTIC MOONEY DENS 1\nC01 0.5\n", "COMPULSORY PARAM. NOT FOUND"},
      {"Ogden second term", "ELASTIC\nHYPERELASTIC OGDEN NTERMS 2 DENS 1\nMU1 1 ALPHA1 2\n",
       "COMPULSORY PARAM. NOT FOUND"},
      {"Hill 48 after the plastic data", "HILL48 IHLINE\n" + nh + "UNIAX 2 S90 1.1\n",
       "MINP06: rubbers are isotropic"},
      {"four Ogden terms", "ELASTIC\nHYPERELASTIC OGDEN NTERMS 4 DENS 1\nMU1 1 ALPHA1 2\n",
       "MTYPE_6: NTERMS must be 1, 2 or 3"},
      {"zero hyperfoam terms", "ELASTIC\nHYPERFOAM NTERMS 0 DENS 1\nMU1 1 ALPHA1 2 POISS1 0\n",
       "MTYPE_6: NTERMS must be 1, 2 or 3"},
      {"zero locking stretch", "ELASTIC\nHYPERELASTIC ARRUDA DENS 1\nMU 1 LAMBDA 0\n",
       "MTYPE_6: LAMBDA must be positive"},
      {"zero shear modulus", "ELASTIC\nHYPERELASTIC NEOHOOKEAN DENS 1\nC10 0\n",
       "MTYPE_6: initial shear modulus must be positive"},
      {"negative compressibility", "ELASTIC\nHYPERELASTIC NEOHOOKEAN DENS 1\nC10 0.5 COMPRE -0.1\n",
       "MTYPE_6: compressibility must be positive"},
      {"hyperfoam Poisson 0.5", "ELASTIC\nHYPERFOAM DENS 1\nMU1 1 ALPHA1 2 POISS1 0.5\n",
       "MTYPE_6: POISS1 must lie in (-1,0.5)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RubberRun r(k.data);
    // Matches anywhere in the stop, since other text may surround the part that is checked.
    EXPECT_NE(r.stop.find(k.message), std::string::npos) << r.stop;
  }
}

TEST(RubberInput, MisesRubberWithoutYieldStressNeverYields) {
  // UNIAX is optional: without it the yield stress is 0, a rubber that stays elastic.
  RubberRun r("MISES IHLINE\nHYPERELASTIC NEOHOOKEAN DENS 1\nC10 0.5\nHARDS 1\n");
  ASSERT_EQ(r.stop, "");
  EXPECT_EQ(r.mat().MTYPE(10), 16);
  EXPECT_EQ(r.mat().PROPP(1), 0.0);
  // One constant is enough for code 3, which is given C10 alone; the two plastic values are the
  // yield stress 0 and the hardening modulus 1 just read.
  const double nh[1] = {0.5}, plastic[2] = {r.mat().PROPP(1), r.mat().PROPP(2)};
  double lam[3] = {1.6, 1.6, 0}, s[3], tau[2], t[3];
  double ep = 0.0;
  // The flag starts at a value that is no valid answer here, so the 0 expected below shows that
  // the call has set it.
  int flag = 5, err = 0;
  CORE06PS(r.f.c, nh, plastic, 3, flag, lam, s, ep, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(ep, 0.0);
  // The stretch stays exactly as given: a yield stress of 0 switches the correction off instead of
  // making any load plastic.
  EXPECT_EQ(lam[0], 1.6);
  double le[3] = {1.6, 1.6, 0};
  // With a tangent argument RUBBERPS returns Kirchhoff stresses, the measure CORE06PS works in, so
  // both results can be compared for exact equality.
  RUBBERPS(r.f.c, nh, le, 3, tau, t);
  EXPECT_EQ(s[0], tau[0]);
  EXPECT_EQ(s[1], tau[1]);
}

TEST(RubberInput, RestartRoundTrip) {
  // The two materials differ in what has to survive: an Ogden rubber with 16 plastic entries and a
  // hyperfoam with a single one.
  ReaderFixture f("MATERIAL\n"
                  "DEFINITION MATNO 1 MATYPE 6 MISES IHLINE\nHYPERELASTIC OGDEN NTERMS 3 DENS 1.5\n"
                  "MU1 1 ALPHA1 2 MU2 0.5 ALPHA2 -2 MU3 0.1 ALPHA3 4\nUNIAX 2 HARDS 0.5\n"
                  "DEFINITION MATNO 2 MATYPE 6 ELASTIC\nHYPERFOAM DENS 1\nMU1 1 ALPHA1 2 POISS1 0.2\n" +
                  kEnd);
  MAT_DBA db;
  ASSERT_EQ(stop_message([&] { MAT_INP(f.c, db, 3); }), "");
  std::ostringstream os;
  {
    veldran::RecordWriter w(os, "restart");
    DUMP_MATE(f.c, db, w);
    w.flush();
  }
  std::istringstream is(os.str());
  veldran::RecordReader rd(is, "restart");
  MAT_DBA back;
  ASSERT_EQ(stop_message([&] { REST_MATE(f.c, back, rd); }), "");
  ASSERT_EQ(back.mats.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const MAT_RECORD &a = *db.mats[i], &b = *back.mats[i];
    EXPECT_EQ(b.MATNO, a.MATNO);
    EXPECT_EQ(b.MATYPE, 6);
    for (int k = 1; k <= 12; ++k) EXPECT_EQ(b.MTYPE(k), a.MTYPE(k)) << "MTYPE " << k;
    // Exact comparison is right here, because the reals are stored in binary and no digits are
    // lost on the way.
    EXPECT_EQ(b.PROPE.v, a.PROPE.v);
    EXPECT_EQ(b.PROPP.v, a.PROPP.v);
    EXPECT_EQ(b.PROPT.v, a.PROPT.v);
  }
  // Fixed values guard against both databases agreeing on something wrong: three Ogden terms give
  // 3 + 3 = 6 and one hyperfoam term gives 14 + 1 = 15.
  EXPECT_EQ(back.mats[0]->MTYPE(8), 6);
  EXPECT_EQ(back.mats[0]->PROPP(1), 2.0);
  EXPECT_EQ(back.mats[1]->MTYPE(8), 15);
}

// ---------------------------------------------------------------------------------------
// Stress updates

// Constants of one model (PROPE from position 7 on) and its derivatives dW/dI1, dW/dI2 written
// out independently of the library.
struct Model {
  const char* name;
  int code;
  std::vector<double> p;
  // Empty for the Ogden model, where calling them would throw; the closed forms therefore test the
  // ogden list first.
  std::function<double(double, double)> w1, w2;  // of (I1, I2)
  // Filled for a model written in stretches instead of invariants, and empty otherwise.
  std::vector<std::pair<double, double>> ogden;  // (mu, alpha)
};

std::vector<Model> models() {
  const double c10 = 0.4, c01 = 0.1, c20 = 0.05, c11 = 0.02, c02 = 0.03, c30 = 0.01, c21 = 0.004,
               c12 = 0.002, c03 = 0.001;
  const double mu = 1.2, lm = 3.0;
  const double ab[5] = {mu / 2, mu / (10 * lm * lm), 11 * mu / (350 * std::pow(lm, 4)),
                        19 * mu / (1750 * std::pow(lm, 6)), 519 * mu / (134750 * std::pow(lm, 8))};
  std::vector<double> arr(12, 0.0);
  // Same places as PROPE(7) onwards: MU, LAMBDA, a compressibility left at 0 because the closed
  // forms are incompressible, then the five coefficients at index 3 to 7, which are PROPE(10) to
  // PROPE(14).
  arr[0] = mu;
  arr[1] = lm;
  for (int i = 0; i < 5; ++i) arr[3 + i] = ab[i];
  // Also handed to the reduced and Yeoh models, whose derivatives use C10, C20 and C30 only. The
  // nonzero mixed constants would show up in the stress if the code for those models read them.
  const std::vector<double> poly = {c10, c01, c20, c11, c02, c30, c21, c12, c03, 0, 0, 0};
  return {
      {"neo-Hookean", 3, {c10, 0, 0}, [=](double, double) { return c10; }, [](double, double) { return 0.0; }, {}},
      {"Mooney-Rivlin", 2, {c10, c01, 0}, [=](double, double) { return c10; },
       [=](double, double) { return c01; }, {}},
      {"Arruda-Boyce", 1, arr,
       [=](double i1, double) {
         // dW/dI1 of the eight-chain series mu sum C_k/lm^(2k-2) (I1^k - 3^k), k = 1..5.
         const double ck[5] = {0.5, 1.0 / 20, 11.0 / 1050, 19.0 / 7000, 519.0 / 673750};
         double s = 0.0;
         for (int k = 1; k <= 5; ++k) s += mu * ck[k - 1] * k * std::pow(i1, k - 1) / std::pow(lm, 2 * k - 2);
         return s;
       },
       [](double, double) { return 0.0; }, {}},
      {"polynomial 3", 9, poly,
       [=](double i1, double i2) {
         // The energy is the sum of Cij (I1 - 3)^i (I2 - 3)^j, and these lines differentiate it
         // term by term.
         const double a = i1 - 3, b = i2 - 3;
         return c10 + 2 * c20 * a + c11 * b + 3 * c30 * a * a + 2 * c21 * a * b + c12 * b * b;
       },
       [=](double i1, double i2) {
         const double a = i1 - 3, b = i2 - 3;
         return c01 + c11 * a + 2 * c02 * b + c21 * a * a + 2 * c12 * a * b + 3 * c03 * b * b;
       },
       {}},
      {"reduced 3", 12, poly,
       [=](double i1, double) {
         const double a = i1 - 3;
         return c10 + 2 * c20 * a + 3 * c30 * a * a;
       },
       [](double, double) { return 0.0; }, {}},
      {"Yeoh", 14, poly,
       [=](double i1, double) {
         const double a = i1 - 3;
         return c10 + 2 * c20 * a + 3 * c30 * a * a;
       },
       [](double, double) { return 0.0; }, {}},
      {"Ogden 3", 6, {1.0, 2.0, -0.2, -2.0, 0.01, 5.0}, nullptr, nullptr, {{1.0, 2.0}, {-0.2, -2.0}, {0.01, 5.0}}},
  };
}

// Cauchy stress of incompressible uniaxial tension and of equibiaxial tension at stretch l.
double uniaxial_cauchy(const Model& m, double l) {
  // The lateral stretch is l^(-1/2), so the subtracted power is l^(-al/2); it is the pressure that
  // makes the lateral stress vanish.
  if (!m.ogden.empty()) {
    double s = 0.0;
    for (auto [mu, al] : m.ogden) s += mu * (std::pow(l, al) - std::pow(l, -al / 2));
    return s;
  }
  // Invariants for the stretches l, l^(-1/2), l^(-1/2). With C10 = 0.4 alone and l = 2.5 the
  // stress is 2 * (6.25 - 0.4) * 0.4 = 4.68.
  const double i1 = l * l + 2 / l, i2 = 2 * l + 1 / (l * l);
  return 2 * (l * l - 1 / l) * (m.w1(i1, i2) + m.w2(i1, i2) / l);
}
double equibiaxial_cauchy(const Model& m, double l) {
  if (!m.ogden.empty()) {
    double s = 0.0;
    for (auto [mu, al] : m.ogden) s += mu * (std::pow(l, al) - std::pow(l, -2 * al));
    return s;
  }
  // Volume is kept, so the thickness stretch is l^-2 and adds l^-4 to I1; the Ogden branch has
  // l^(-2 al) for the same reason.
  const double i1 = 2 * l * l + std::pow(l, -4), i2 = std::pow(l, 4) + 2 / (l * l);
  return 2 * (l * l - std::pow(l, -4)) * (m.w1(i1, i2) + l * l * m.w2(i1, i2));
}

TEST(RubberStress, PlaneStressAgainstClosedForms) {
  test::ReaderFixture rf;
  for (const Model& m : models()) {
    // Covers compression, the unloaded state with zero stress, and moderate and large tension.
    for (double l : {0.7, 1.0, 1.3, 2.5}) {
      SCOPED_TRACE(std::string(m.name) + " stretch " + std::to_string(l));
      // Uniaxial: the lateral stretches are l^(-1/2) and the lateral stress vanishes.
      double lam[3] = {l, 1 / std::sqrt(l), 0};
      double s[2];
      RUBBERPS(rf.c, m.p.data(), lam, m.code, s);
      // The third stretch is an output: the thickness stretch 1 / (l * l^(-1/2)) that keeps the
      // volume.
      EXPECT_NEAR(lam[2], 1 / std::sqrt(l), 1e-14);
      // Without a tangent argument the result is the second Piola-Kirchhoff stress, which is the
      // Cauchy stress over l^2 when the volume is kept; 4.68 from the neo-Hookean example becomes
      // 4.68 / 6.25 = 0.7488.
      const double su = uniaxial_cauchy(m, l) / (l * l);
      // The added 1 keeps the tolerance above zero at l = 1, where the stress itself vanishes.
      EXPECT_NEAR(s[0], su, 1e-12 * (1 + std::fabs(su)));
      EXPECT_NEAR(s[1], 0.0, 1e-12);
      // Equibiaxial.
      double lb[3] = {l, l, 0};
      RUBBERPS(rf.c, m.p.data(), lb, m.code, s);
      const double sb = equibiaxial_cauchy(m, l) / (l * l);
      EXPECT_NEAR(s[0], sb, 1e-12 * (1 + std::fabs(sb)));
      EXPECT_NEAR(s[1], sb, 1e-12 * (1 + std::fabs(sb)));
      // The Kirchhoff stress of the tangent call is l^2 times the second Piola-Kirchhoff one.
      double tau[2], t[3];
      RUBBERPS(rf.c, m.p.data(), lb, m.code, tau, t);
      EXPECT_NEAR(tau[0], l * l * sb, 1e-12 * (1 + std::fabs(sb)));
    }
  }
}

TEST(RubberStress, TangentIsTheDerivativeOfTheKirchhoffStress) {
  test::ReaderFixture rf;
  const double h = 1e-6;
  for (const Model& m : models()) {
    for (auto [l1, l2] : {std::pair{1.0, 1.0}, {1.4, 0.8}, {0.6, 1.7}}) {
      SCOPED_TRACE(std::string(m.name) + " " + std::to_string(l1) + " " + std::to_string(l2));
      // Passes a tangent array although it is not used, because that is what selects the Kirchhoff
      // stress.
      auto tau = [&](double a, double b, int i) {
        double lam[3] = {a, b, 0}, s[2], t[3];
        RUBBERPS(rf.c, m.p.data(), lam, m.code, s, t);
        return s[i];
      };
      double lam[3] = {l1, l2, 0}, s[2], t[3];
      RUBBERPS(rf.c, m.p.data(), lam, m.code, s, t);
      // Multiplying a stretch by exp(h) raises its logarithm by exactly h, so these central
      // differences are derivatives by logarithmic strain, which is what the tangent holds.
      const double d11 = (tau(l1 * std::exp(h), l2, 0) - tau(l1 * std::exp(-h), l2, 0)) / (2 * h);
      const double d12 = (tau(l1, l2 * std::exp(h), 0) - tau(l1, l2 * std::exp(-h), 0)) / (2 * h);
      const double d21 = (tau(l1 * std::exp(h), l2, 1) - tau(l1 * std::exp(-h), l2, 1)) / (2 * h);
      const double d22 = (tau(l1, l2 * std::exp(h), 1) - tau(l1, l2 * std::exp(-h), 1)) / (2 * h);
      const double tol = 1e-6 * (1 + std::fabs(t[0]) + std::fabs(t[2]));
      EXPECT_NEAR(t[0], d11, tol);
      EXPECT_NEAR(t[1], d12, tol);
      // Both mixed differences are held against the one stored coupling term, which also checks
      // that the tangent is symmetric.
      EXPECT_NEAR(t[1], d21, tol);
      EXPECT_NEAR(t[2], d22, tol);
    }
  }
}

TEST(RubberStress, UnstretchedNeoHookeanAndEquivalentModels) {
  test::ReaderFixture rf;
  const double c10 = 0.7;
  const double nh[3] = {c10, 0, 0};
  double lam[3] = {1, 1, 0}, s[2], t[3];
  RUBBERPS(rf.c, nh, lam, 3, s, t);
  EXPECT_EQ(lam[2], 1.0);
  EXPECT_NEAR(s[0], 0.0, 1e-15);
  EXPECT_NEAR(s[1], 0.0, 1e-15);
  // From tau1 = 2 C10 (l1^2 - l3^2) with l3 = 1 / (l1 l2): at l = 1 the derivative by ln l1 is 2
  // C10 (2 + 2) = 8 C10 = 5.6, and by ln l2 it is 2 C10 * 2 = 4 C10 = 2.8.
  EXPECT_NEAR(t[0], 8 * c10, 1e-14);
  EXPECT_NEAR(t[1], 4 * c10, 1e-14);
  EXPECT_NEAR(t[2], 8 * c10, 1e-14);
  // A one-term Ogden with mu = 1, alpha = 2 is a neo-Hookean with C10 = 0.5.
  const double og[2] = {1.0, 2.0}, half[1] = {0.5};
  double a[3] = {1.3, 0.9, 0}, b[3] = {1.3, 0.9, 0}, sa[2], sb[2], ta[3], tb[3];
  RUBBERPS(rf.c, og, a, 4, sa, ta);
  RUBBERPS(rf.c, half, b, 3, sb, tb);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(sa[i], sb[i], 1e-14);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(ta[i], tb[i], 1e-13);
  // One-dimensional neo-Hookean at l = 1: zero stress, tangent 6 C10.
  double s1 = 1, t1 = 0;
  RUBBER1D(rf.c, nh, 1.0, 1, 3, s1, t1);
  EXPECT_NEAR(s1, 0.0, 1e-15);
  // The uniaxial stress 2 C10 (l^2 - 1/l) has the slope 2 C10 (2 + 1) at l = 1, here 4.2.
  EXPECT_NEAR(t1, 6 * c10, 1e-14);
}

TEST(RubberStress, RotationToLocalAxes) {
  test::ReaderFixture rf;
  const double nh[1] = {0.5};
  double lam[3] = {1.5, 0.8, 0}, s[2], r[3];
  RUBBERPS(rf.c, nh, lam, 3, s);
  const double th = 0.3;
  // Holds the cosine and sine of the angle and not the angle itself. Given axes, RUBBERPS writes
  // three components, so r needs room for the shear.
  const PrincipalAxes ax{std::cos(th), std::sin(th)};
  RUBBERPS(rf.c, nh, lam, 3, r, nullptr, &ax);
  // Mohr's circle: centre, radius and the angle of the first principal direction.
  const double m = (s[0] + s[1]) / 2, q = (s[0] - s[1]) / 2;
  EXPECT_NEAR(r[0], m + q * std::cos(2 * th), 1e-14);
  EXPECT_NEAR(r[1], m - q * std::cos(2 * th), 1e-14);
  EXPECT_NEAR(r[2], q * std::sin(2 * th), 1e-14);
}

TEST(RubberStress, HyperfoamStopsTheRunWithItsMessage) {
  // The stop names the reason on the console and in the log, as every stop of a run does.
  const double p[9] = {1, 2, 0, 0, 0, 0, 0.2, 0, 0};
  for (int code : {15, 16, 17}) {
    SCOPED_TRACE(code);
    double lam[3] = {1, 1, 0}, s[3], t = 0;
    struct Case {
      std::string text;
      std::function<void(C_INPUT&)> call;
    } cases[] = {
        {" Hyperfoam not implemented for plane stress", [&](C_INPUT& c) { RUBBERPS(c, p, lam, code, s); }},
        {"Hyperfoam not implemented for 1-D problems", [&](C_INPUT& c) { RUBBER1D(c, p, 1.0, 0, code, s[0], t); }},
    };
    for (const Case& k : cases) {
      // A new fixture per call, so that text found on the console or in the log belongs to this
      // stop.
      test::ReaderFixture rf;
      EXPECT_EQ(test::stop_message([&] { k.call(rf.c); }), k.text);
      EXPECT_NE(rf.console.str().find(k.text + "\n"), std::string::npos) << rf.console.str();
      EXPECT_NE(rf.log.str().find(k.text + "\n"), std::string::npos) << rf.log.str();
    }
  }
}

TEST(RubberPlastic, EquibiaxialReturnMapping) {
  // Neo-Hookean under equibiaxial stretch: tau1 = tau2 = 2 C10 (l^2 - l^-4), the Mises stress is
  // tau and the flow direction (1/2, 1/2): the corrected stretch is l_trial exp(-dg/2) with
  // tau(l) = s0 + H (ep0 + dg).
  const double c10 = 0.5, plastic[2] = {0.8, 0.3};
  const double nh[1] = {c10};
  // Kirchhoff stress of either direction; with C10 = 0.5 the factor is 1, so a stretch of 1.4
  // gives 1.96 - 0.26 = 1.70.
  auto tau_of = [&](double l) { return 2 * c10 * (l * l - std::pow(l, -4)); };
  struct Case {
    double trial, ep0;
    int flag;
  } cases[] = {{1.1, 0.0, 0}, {1.4, 0.0, -1}, {1.6, 0.2, -1}, {2.0, 0.1, -1}};
  // At 1.1 the stress 0.53 is below the yield stress 0.8 and the step is elastic, flag 0. At 1.4
  // it is 1.70 and the step is plastic, flag -1. A nonzero ep0 raises the limit first, for 1.6 to
  // 0.8 + 0.3 * 0.2 = 0.86.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.trial);
    ReaderFixture f;
    double lam[3] = {k.trial, k.trial, 0}, s[3] = {9, 9, 9}, el[3] = {0, 0, 0};
    double ep = k.ep0;
    int flag = 5, err = 0;
    const PrincipalAxes ax{};
    CORE06PS(f.c, nh, plastic, 3, flag, lam, s, ep, err, &ax, el);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(flag, k.flag);
    if (k.flag == 0) {
      EXPECT_EQ(ep, k.ep0);
      EXPECT_NEAR(s[0], tau_of(k.trial), 1e-13);
      // An elastic step leaves el as it was, so the caller's zeros are still there.
      EXPECT_EQ(el[0], 0.0);
      continue;
    }
    // Independent solution of the scalar return equation by bisection.
    double lo = 0.0, hi = 20.0;
    for (int i = 0; i < 200; ++i) {
      const double dg = (lo + hi) / 2;
      const double g = tau_of(k.trial * std::exp(-dg / 2)) - plastic[0] - plastic[1] * (k.ep0 + dg);
      (g > 0 ? lo : hi) = dg;
    }
    const double dg = lo, sy = plastic[0] + plastic[1] * (k.ep0 + dg);
    // The return mapping is iterative and ends at its own tolerance, so it is compared more
    // loosely than the closed forms.
    EXPECT_NEAR(ep, k.ep0 + dg, 1e-3 * dg);
    EXPECT_NEAR(lam[0], k.trial * std::exp(-dg / 2), 1e-4);
    EXPECT_NEAR(lam[1], lam[0], 1e-14);
    EXPECT_NEAR(s[0], sy, 2e-4 * sy);
    EXPECT_NEAR(s[1], s[0], 1e-14);
    // Equal principal stresses give no shear in any axes.
    EXPECT_NEAR(s[2], 0.0, 1e-14);
    // After a plastic step el receives the logarithm of the squared corrected stretch, twice the
    // logarithmic strain.
    EXPECT_NEAR(el[0], 2 * std::log(lam[0]), 1e-14);
    EXPECT_NEAR(el[1], 2 * std::log(lam[1]), 1e-14);
  }
}

TEST(RubberPlastic, OnTheYieldSurfaceStaysElasticAndNoConvergenceIsReported) {
  const double nh[1] = {0.5};
  const double l = 1.3;
  const double tau = l * l - std::pow(l, -4);
  // The yield stress is set to the very stress of this stretch, 1.69 - 0.35 = 1.34, with no
  // hardening. Reaching the limit without passing it must count as elastic.
  const double plastic[2] = {tau, 0.0};
  ReaderFixture f;
  double lam[3] = {l, l, 0}, s[3];
  double ep = 0.0;
  int flag = 7, err = 0;
  CORE06PS(f.c, nh, plastic, 3, flag, lam, s, ep, err);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(lam[0], l);
  EXPECT_NEAR(s[0], tau, 1e-14);
  // A strongly softening material cannot be returned in six iterations.
  const double soft[2] = {0.01, -0.9};
  double lb[3] = {3.0, 3.0, 0};
  CORE06PS(f.c, nh, soft, 3, flag, lb, s, ep, err);
  // The failure comes back through err and a line in the listing; the call itself returns, so the
  // caller has to look at err.
  EXPECT_EQ(err, 1);
  EXPECT_NE(f.listing.str().find(" Program will be stopped. No convergence in the RETURN algorithm"),
            std::string::npos);
}

}  // namespace
}  // namespace tarsk::materials_rubber_test
