/*
 * Checks elastic, plastic and rubber material routines, plus fixed-width number formatting,
 * against closed-form values computed by hand or inline. Each test builds its own inputs, calls a
 * routine that writes into caller-supplied arrays, references or streams, and compares the results
 * within a tolerance. Within a test, string streams are often shared by successive calls, so the
 * exact-text checks depend on the order of those calls. Array positions are asserted directly,
 * which makes the storage layout part of what is tested.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "materials/elastic.hpp"
#include "materials/fixed_format.hpp"
#include "materials/hardening.hpp"
#include "materials/plastic.hpp"
#include "input_fixture.hpp"
#include "materials/rubber_1d.hpp"

namespace tarsk::materials_properties_test {
namespace {

TEST(MaterialsElastic, IsotropicAndOrthotropicConstants) {
  // G = 260 / (2 * 1.3) = 100 and K = 260 / (3 * 0.4) = 216.67.
  const IsoConstants a = iso_from_young_poisson(260.0, 0.3);
  EXPECT_DOUBLE_EQ(a.G, 100.0);
  EXPECT_NEAR(a.K, 216.666666666667, 1e-9);
  // The inverse direction: nu = (3K - 2G) / (2(3K + G)) = 550 / 1700 and E = 9KG / (3K + G) =
  // 225000 / 850.
  const IsoConstants b = iso_from_shear_bulk(100.0, 250.0);
  EXPECT_NEAR(b.nu, 0.323529411764706, 1e-12);
  EXPECT_NEAR(b.E, 264.705882352941, 1e-9);
  EXPECT_NEAR(ortho_default_g12(100.0, 50.0, 0.25), 1.0 / (1.5 / 100.0 + 1.0 / 50.0), 1e-12);
  // A zero second modulus has to give a zero shear modulus rather than a division by zero.
  EXPECT_EQ(ortho_default_g13(100.0, 0.0, 0.25), 0.0);
  EXPECT_EQ(ortho_default_g23(50.0, 0.0, 0.25), 0.0);
  EXPECT_EQ(ogden_terms(0.0, 0.0), 1);
  EXPECT_EQ(ogden_terms(2.0, 0.0), 2);
  // A nonzero second argument gives 3 even though the first is zero, so the result is not a count
  // of nonzero arguments.
  EXPECT_EQ(ogden_terms(0.0, 1.0), 3);
}

TEST(MaterialsElastic, OrthotropicStiffnessReducesToIsotropic) {
  const double E = 210.0, nu = 0.3, G = E / (2 * (1 + nu));
  const double c[9] = {E, E, E, nu, nu, nu, G, G, G};
  double d[36];
  std::ostringstream lst;
  OMAT3D(c, d, lst);
  const double c11 = E * (1 - nu) / ((1 + nu) * (1 - 2 * nu));
  const double c12 = E * nu / ((1 + nu) * (1 - 2 * nu));
  // In the 6x6 matrix the diagonal entries are 7 apart: 0, 7 and 14 are the normal terms and 21 is
  // the first shear term. Here c11 = 147 / 0.52 = 282.69 and c12 = 63 / 0.52 = 121.15.
  EXPECT_NEAR(d[0], c11, 1e-9);
  EXPECT_NEAR(d[7], c11, 1e-9);
  EXPECT_NEAR(d[14], c11, 1e-9);
  EXPECT_NEAR(d[6], c12, 1e-9);
  EXPECT_NEAR(d[12], c12, 1e-9);
  EXPECT_NEAR(d[21], G, 1e-12);
  EXPECT_EQ(lst.str(), "");
  // A strongly anisotropic set triggers the stability warning lines.
  const double bad[9] = {1.0, 100.0, 1.0, 0.5, 0.0, 0.0, 1.0, 1.0, 1.0};
  // With E_11 = 1, E_22 = 100 and NU_21 = 0.5 the limit is 100 * 0.25 = 25, so 1 <= 25 triggers
  // the message. The stream was empty until this call.
  OMAT3D(bad, d, lst);
  EXPECT_NE(lst.str().find("WARNING: Material may not satisfy stability! \n E_11 <= E_22 * NU_21^2  \n"),
            std::string::npos);
}

TEST(MaterialsElastic, InversionCondensationAndRotation) {
  // POSIN1 on a symmetric positive matrix gives its inverse.
  double a[9] = {4, 1, 0, 1, 3, 1, 0, 1, 2};
  const double a0[9] = {4, 1, 0, 1, 3, 1, 0, 1, 2};
  // The inverse overwrites its input, which is why a0 keeps a copy for the product check below.
  POSIN1(a, 3, 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += a0[k * 3 + i] * a[j * 3 + k];
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12);
    }
  // OMAT2D2 of isotropic constants gives the plane-stress matrix.
  const double E = 100.0, nu = 0.25, G = E / 2.5;
  double r[9], s[16];
  ASSERT_TRUE(OMAT2D2(E, E, E, nu, G, nu, nu, r, s));
  EXPECT_NEAR(r[0], E / (1 - nu * nu), 1e-9);
  EXPECT_NEAR(r[1], nu * E / (1 - nu * nu), 1e-9);
  EXPECT_NEAR(r[8], G, 1e-9);
  // Very small moduli are refused through the return value, even with zero Poisson ratios.
  EXPECT_FALSE(OMAT2D2(1e-3, 1e-3, 1e-3, 0.0, 1e-3, 0.0, 0.0, r, s));
  // OMAT2D3 condenses the 33 direction.
  const double k[7] = {10, 8, 6, 2, 3, 1, 4};  // D1111 D2222 D3333 D1122 D1133 D2233 D1212
  double m[16];
  OMAT2D3(k, r, m);
  // Eliminating the 33 strain under zero 33 stress subtracts D_i33 * D_j33 / D3333: 10 - 9/6 = 8.5
  // here and 2 - 3/6 = 1.5 for the coupling term. The shear term has no 33 coupling and stays 4.
  EXPECT_DOUBLE_EQ(r[0], 10.0 - 3.0 * 3.0 / 6.0);
  EXPECT_DOUBLE_EQ(r[3], 2.0 - 3.0 * 1.0 / 6.0);
  EXPECT_DOUBLE_EQ(r[8], 4.0);
  // ROTORTM: no rotation and a quarter turn.
  const double d[4] = {10, 3, 5, 2};
  double q[6];
  const double t0[5] = {1, 0, 0, 0, 1};
  ROTORTM(d, t0, q);
  EXPECT_EQ(q[0], 10);
  EXPECT_EQ(q[2], 0);
  EXPECT_EQ(q[4], 0);
  const double t90[5] = {0, 1, 0, 0, -1};
  ROTORTM(d, t90, q);
  // q holds the upper triangle row by row: 11, 12, 13, 22, 23, 33. A quarter turn swaps the direct
  // stiffnesses 10 and 5, while the coupling 3 and the shear 2 keep their values.
  EXPECT_DOUBLE_EQ(q[0], 5.0);
  EXPECT_DOUBLE_EQ(q[3], 10.0);
  EXPECT_DOUBLE_EQ(q[1], 3.0);
  EXPECT_DOUBLE_EQ(q[5], 2.0);
}

TEST(MaterialsPlastic, HardeningLaws) {
  // One row per evaluation: law number, plastic strain, constants, then expected yield stress y
  // and slope h. For example, law 2 gives 5 + 4 * 0.5 = 7 with slope 4, and law 4 at zero strain
  // has slope 10 + 5 * (150 - 100) = 260.
  struct Case {
    int law;
    double e, c0, c1, c2, c3, y, h;
  } cases[] = {
      {1, 0.3, 5, 7, 0, 0, 5, 0},
      {2, 0.5, 5, 4, 0, 0, 7, 4},
      {5, 0.5, 5, 4, 0, 0, 7, 4},
      {3, 0.5, 2, 0.5, 2, 0, 2 * 1.0, 2 * 2 * 1.0},
      {4, 0.0, 100, 10, 5, 150, 100, 10 + 5 * 50},
      {6, 1.0, 3, 0, 0.5, 0, 3 * std::pow(1.0 + 1e-10, 0.5), 1.5 * std::pow(1.0 + 1e-10, -0.5)},
      {7, 0.0, 100, 50, 4, 0, 100, 200},
      {3, 0.3, 500, 0.02, 0.25, 0, 500 * std::pow(0.32, 0.25), 125 * std::pow(0.32, -0.75)},
      {4, 0.1, 100, 10, 5, 150, 101 + 50 * (1 - std::exp(-0.5)), 10 + 250 * std::exp(-0.5)},
      {7, 0.2, 100, 50, 4, 0, 100 + 50 * (1 - std::exp(-0.8)), 200 * std::exp(-0.8)},
  };
  for (const Case& c : cases) {
    // Starting from -1, which no row expects, makes an output that was never written fail the
    // check.
    double y = -1, h = -1;
    ISOHA14(c.law, y, h, c.e, c.c0, c.c1, c.c2, c.c3);
    EXPECT_NEAR(y, c.y, 1e-12) << c.law;
    EXPECT_NEAR(h, c.h, 1e-12) << c.law;
  }
  // Hollomon at zero plastic strain: the offset 1e-10 gives neither zero nor C0.
  {
    double y = 0, h = 0;
    ISOHA14(6, y, h, 0.0, 500, 0, 0.2, 0);
    EXPECT_NEAR(y, 500 * std::pow(1e-10, 0.2), 1e-12);
    // The slope is about 1e10, where neighbouring doubles lie about 2e-6 apart, so this tolerance
    // in effect demands the identical value.
    EXPECT_NEAR(h, 100 * std::pow(1e-10, -0.8), 1e-6);
  }
  double y = -1, h = -2;
  // A law number without a formula must leave both outputs as the caller set them.
  ISOHA14(8, y, h, 1.0, 1, 1, 1, 1);
  EXPECT_EQ(y, -1);
  EXPECT_EQ(h, -2);
  // Ludwik constants derived from CONS0 and the elastic limit.
  EXPECT_NEAR(ludwik_c1_from_cons0(500.0, 250.0, 0.2), 0.03125, 1e-15);
  double c0 = 0, c1 = 0;
  // The curve c0 * (c1 + e)^0.25 must pass through 200 at zero plastic strain and 300 at the
  // logarithmic strain ln(1.2). That gives c1 / (c1 + 0.1823) = (2/3)^4, so c1 is about 0.045.
  ludwik_from_strength(200.0, 0.2, 300.0, 0.25, c0, c1);
  EXPECT_NEAR(c0 * std::pow(c1, 0.25), 200.0, 1e-9);
  EXPECT_NEAR(c0 * std::pow(c1 + std::log(1.2), 0.25), 300.0, 1e-9);
}

TEST(MaterialsPlastic, CurveMeasureConversion) {
  MAT_CURVE c;
  c.NUMPTS = 2;
  c.POINTS = {0.01, 200, 0, 0.11, 300, 0};
  CONV_SMEAS(c, 1000.0, "ENGINE", "NOMINA");
  // The expected strain is the logarithmic strain minus input stress over modulus: ln(1.01) -
  // 200/1000 = -0.190. Negative results are kept, not clamped to zero.
  const double x1 = std::log(1.01) - 0.2, x2 = std::log(1.11) - 0.3;
  EXPECT_NEAR(c.x(1), x1, 1e-15);
  EXPECT_NEAR(c.y(1), 200 * std::exp(x1), 1e-12);
  EXPECT_NEAR(c.x(2), x2, 1e-15);
  // POINTS stores x, y and slope per point, and the slope must be rebuilt from the converted
  // values.
  EXPECT_NEAR(c.slope(1), (c.y(2) - c.y(1)) / (x2 - x1), 1e-9);
  MAT_CURVE d;
  d.NUMPTS = 2;
  d.POINTS = {0.1, 100, 0, 0.2, 200, 0};
  // Logarithmic strain with Cauchy stress loses only its elastic part: 0.1 - 100/1000 = 0, and
  // stresses stay unchanged.
  CONV_SMEAS(d, 1000.0, "LOGARI", "CAUCHY");
  EXPECT_NEAR(d.x(1), 0.0, 1e-15);
  EXPECT_EQ(d.y(2), 200.0);
  // Data already in plastic strain must not change; a second subtraction would turn x(2) into
  // -0.2.
  CONV_SMEAS(d, 1000.0, "EFFPLA", "CAUCHY");
  EXPECT_NEAR(d.x(2), 0.0, 1e-15);
}

// Supplies the 27-entry, 1-based property list used by the Hill tests. Slots 16 to 21 receive the
// yield coefficients and 22 to 27 the flow potential ones for Hill 48 and Mises.
List1<double> propp27() {
  List1<double> p;
  p.alloc(27);
  return p;
}

TEST(MaterialsPlastic, HillCoefficients) {
  std::ostringstream lst;
  // Lankford coefficients only, associated flow.
  List1<double> p = propp27();
  p(pp::R0) = 2;
  p(pp::R45) = 1;
  p(pp::R90) = 2;
  ASSERT_EQ(COHILL(p, YIELD_HILL48, 1, lst), "");
  // With R0 = R90 = 2 and R45 = 1, the third value is R0 / (1 + R0) = 2/3 and the last is (1 + 2 *
  // R45) / 2 * (1/3 + 1/3) = 1.
  const double expect[6] = {1.0 / 3, 1.0 / 3, 2.0 / 3, 7.0 / 6, 7.0 / 6, 1.0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(p(22 + i), expect[i], 1e-15) << i;
    // Associated flow means that yield function and potential share identical coefficients.
    EXPECT_EQ(p(16 + i), p(22 + i));
  }
  // The listing is compared character by character, including the spelling "Potencial", and must
  // be read before later calls append to the same stream.
  EXPECT_EQ(lst.str(),
            "Hill Coefs \nYield Function \n"
            "  0.333333  0.333333  0.666667  1.166667  1.166667  1.000000\n"
            "Potencial Function \n"
            "  0.333333  0.333333  0.666667  1.166667  1.166667  1.000000\n");
  // Isotropic strength ratios reproduce the Mises coefficients.
  List1<double> q = propp27();
  q(pp::S90) = 1;
  q(pp::BIUNI) = 1;
  q(pp::SXY) = 1;
  ASSERT_EQ(COHILL(q, YIELD_HILL48, 2, lst), "");
  List1<double> mises = propp27();
  ASSERT_EQ(COHILL(mises, YIELD_MISES, 0, lst), "");
  for (int i = 16; i <= 27; ++i) EXPECT_NEAR(q(i), mises(i), 1e-15) << i;
  // Strength ratios and Lankford data without a flow word: separate potential, scaled.
  List1<double> s = propp27();
  s(pp::S90) = 1;
  s(pp::RM) = 1;
  ASSERT_EQ(COHILL(s, YIELD_HILL48, 0, lst), "");
  EXPECT_NEAR(s(16), 0.5, 1e-15);
  EXPECT_NEAR(s(23), 0.5, 1e-15);  // r = 1 gives G' = H' = F' = 1/2, sum/weight = 1
  // S45 without a biaxial ratio large enough is refused, not turned into NaN.
  List1<double> bad = propp27();
  bad(pp::S90) = 1;
  bad(pp::S45) = 1;
  // A nonempty return string signals an error; success returns an empty one.
  EXPECT_NE(COHILL(bad, YIELD_HILL48, 0, lst), "");
  // Hill 79 and Hill 90 from the average coefficient.
  List1<double> h79 = propp27();
  h79(pp::RM) = 1;
  ASSERT_EQ(COHILL(h79, YIELD_HILL79, 0, lst), "");
  // The exponent was left unset and comes back as 2. For r = 1 the next two values are 1 / (2(1 +
  // r)) = 0.25 and (1 + 2r) / (2(1 + r)) = 0.75.
  EXPECT_EQ(h79(16), 2.0);
  EXPECT_DOUBLE_EQ(h79(17), 0.25);
  EXPECT_DOUBLE_EQ(h79(18), 0.75);
  List1<double> h90 = propp27();
  h90(16) = 3;
  ASSERT_EQ(COHILL(h90, YIELD_HILL90, 0, lst), "");
  EXPECT_DOUBLE_EQ(h90(17), 3.0);
  EXPECT_DOUBLE_EQ(h90(18), 0.0);
  // The expected expression evaluates to negative zero, which this comparison treats as equal to
  // positive zero.
  EXPECT_DOUBLE_EQ(h90(19), 3.0 * (2.0 - 2.0) / (1.0 - 2.0));
  EXPECT_DOUBLE_EQ(h90(20), 2.0);
  EXPECT_DOUBLE_EQ(h90(21), 0.5);
  EXPECT_DOUBLE_EQ(h90(22), 1.0);
  EXPECT_DOUBLE_EQ(h90(23), 1.0);
}

TEST(MaterialsPlastic, HillFromSkewRatioAndLankford) {
  // Newton solution of the Hill 48 ratio equation: isotropic data give the Mises surface.
  std::ostringstream lst;
  List1<double> p = propp27();
  p(pp::S90) = 1;
  p(pp::S45) = 1;
  p(pp::RM) = 1;
  // S90 and S45 alone are refused in the previous test; adding RM is what makes this input
  // solvable.
  ASSERT_EQ(COHILL(p, YIELD_HILL48, 0, lst), "");
  EXPECT_NEAR(p(16), 0.5, 1e-12);
  EXPECT_NEAR(p(18), 0.5, 1e-12);
  EXPECT_NEAR(p(21), 1.5, 1e-12);
  // An anisotropic case iterates; the root satisfies the equation.
  for (double rm : {0.5, 2.0, 3.0}) {
    double x = 0;
    ASSERT_TRUE(COEF_L(rm, 1.2, 1.1, x)) << rm;
    const double b = 1 / (1.2 * 1.2), e = x / (2 * 1.2), k = 2 * e - 1 - b;
    // The residual is tested because the root has no simple closed form to compare with. The
    // equation has poles at e = 1, e = b and k = 0.
    EXPECT_NEAR(e / (e - 1) + e / (e - b) + (k + 4 / (1.1 * 1.1)) / k + 1 + 4 * rm, 0.0, 1e-6) << rm;
  }
}

TEST(MaterialsElastic, PlaneOrthotropicDeterminant) {
  std::ostringstream lst, con;
  double q[9];
  ASSERT_TRUE(OMAT2D1(100, 50, 0.25, 20, q, lst, con));
  EXPECT_NEAR(q[0], 100 / (1 - 0.25 * 0.5), 1e-12);  // nu21 = nu12 E1 / E2
  // Here nu21 = 0.25 * 100 / 50 is exactly 0.5, and the limit is strict, so no warning appears.
  EXPECT_EQ(lst.str(), "");
  // nu21 = 1.5 > 0.5 and a negative determinant: both warnings, then refusal.
  EXPECT_FALSE(OMAT2D1(100, 100, 1.5, 20, q, lst, con));
  // DELTA is 1 - 1.5 * 1.5 = -1.25. Both warnings go to the listing and the console stream alike.
  EXPECT_EQ(lst.str(), "WARNING NU21 > 0.5,   NU_21=  1.500\n"
                       "WARNING 1.d0 - nu12*nu21 < 0.05   DELTA=   -1.2500\n");
  EXPECT_EQ(con.str(), lst.str());
}

TEST(MaterialsRubber, OneDimensionalModels) {
  test::ReaderFixture rf;
  double p[12] = {0.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  double s = 0, t = 0;
  RUBBER1D(rf.c, p, 1.0, 1, 3, s, t);  // neo-Hookean at rest
  EXPECT_NEAR(s, 0.0, 1e-15);
  // The tangent at rest is the small-strain Young's modulus, 3 * mu with mu = 2 * C10 = 1.
  EXPECT_NEAR(t, 6 * 0.5, 1e-14);
  // Ogden mu=1, alpha=2 equals neo-Hookean C10=0.5; polynomial n=1 equals Mooney-Rivlin.
  const double og[12] = {1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const double mr[12] = {0.3, 0.2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // Covers one compressed and two stretched states. At l = 2 the neo-Hookean stress is 4 - 1/2 =
  // 3.5, and the second Piola-Kirchhoff value is 3.5 / 4 = 0.875.
  for (double l : {0.7, 1.3, 2.0}) {
    double s1, t1, s2, t2;
    RUBBER1D(rf.c, p, l, 1, 3, s1, t1);
    RUBBER1D(rf.c, og, l, 1, 4, s2, t2);
    EXPECT_NEAR(s1, s2, 1e-12);
    EXPECT_NEAR(t1, t2, 1e-12);
    RUBBER1D(rf.c, mr, l, 1, 2, s1, t1);
    RUBBER1D(rf.c, mr, l, 1, 7, s2, t2);
    EXPECT_NEAR(s1, s2, 1e-12);
    EXPECT_NEAR(t1, t2, 1e-12);
    RUBBER1D(rf.c, p, l, 0, 3, s1, t1);  // second Piola-Kirchhoff: tau / l^2
    RUBBER1D(rf.c, p, l, 1, 3, s2, t2);
    EXPECT_NEAR(s1 * l * l, s2, 1e-12);
    EXPECT_NEAR(s2, 2 * 0.5 * (l * l - 1 / l), 1e-12);
  }
}

TEST(MaterialsFormat, FixedFields) {
  EXPECT_EQ(fixfmt::E(15, 7, 4.0), "  0.4000000E+01");
  EXPECT_EQ(fixfmt::E(12, 4, 0.0), "  0.0000E+00");
  EXPECT_EQ(fixfmt::E(14, 5, -264.70588), "  -0.26471E+03");
  // A three-digit exponent displaces the letter E so that the field keeps its width, as in Fortran
  // output.
  EXPECT_EQ(fixfmt::E(13, 5, 1.0e-120), "  0.10000-119");
  EXPECT_EQ(fixfmt::F(14, 7, 0.3235294117), "     0.3235294");
  // A negative value that rounds to zero is printed without a minus sign.
  EXPECT_EQ(fixfmt::F(10, 6, -0.0000001), "  0.000000");
  // 12345.000 needs nine characters, so the six-wide field is filled with asterisks instead of
  // being widened or truncated.
  EXPECT_EQ(fixfmt::F(6, 3, 12345.0), "******");
  EXPECT_EQ(fixfmt::I(5, 42), "   42");
}

}  // namespace
}  // namespace tarsk::materials_properties_test
