// Fibre micro-buckling: the arch integrals, critical stresses, the buckling array of a point and
// the damage paths of the composite components that use it.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "input_fixture.hpp"
#include "materials/composite.hpp"
#include "materials/damage.hpp"
#include "materials/fibre_buckling.hpp"
#include "materials/material_input.hpp"

namespace tarsk::materials_mixture_buckling_test {
namespace {

using test::ReaderFixture;
using test::stop_message;

constexpr double kPi = 3.14159265358979323846;

// The integrand of an INTE code, straight from its digits.
double integrand(int code, double a, double b, double x) {
  if (code < 100) {
    const double s = std::sin(x), c = std::cos(x);
    return code == 11 ? s * s : code == 12 ? s * c : c * c;
  }
  const int d[4] = {code / 1000, code / 100 % 10, code / 10 % 10, code % 10};
  double v = d[0] == 1 ? std::sinh(a * x) : std::cosh(a * x);
  v *= d[1] == 1 ? std::sin(b * x) : std::cos(b * x);
  for (int k = 2; k < 4; ++k) v *= d[k] == 1 ? std::sin(x) : d[k] == 2 ? std::cos(x) : 1.0;
  return v;
}

double simpson(int code, double a, double b, double x0, double x1) {
  const int n = 2000;
  const double h = (x1 - x0) / n;
  double s = integrand(code, a, b, x0) + integrand(code, a, b, x1);
  for (int i = 1; i < n; ++i) s += (i % 2 ? 4.0 : 2.0) * integrand(code, a, b, x0 + i * h);
  return s * h / 3.0;
}

TEST(FibreBuckling, AntiderivativesMatchQuadrature) {
  CubefFun f;
  f.alpha = 0.7;
  f.beta = 1.9;
  EXPECT_NEAR(INTE(f, 1100, 0.8) - INTE(f, 1100, 0.0), 0.1840775656, 1e-10);
  for (const int code : {11, 12, 22, 1100, 1110, 1111, 1112, 1120, 1122, 1210, 1220, 2110, 2120, 2200, 2210, 2211,
                         2212, 2220, 2222}) {
    SCOPED_TRACE(code);
    for (const double x : {0.8, 2.5}) EXPECT_NEAR(INTE(f, code, x) - INTE(f, code, 0.3), simpson(code, 0.7, 1.9, 0.3, x), 1e-10);
  }
  // A code that is not offered integrates to nothing; the hyperbolic argument stops at 710.
  EXPECT_EQ(INTE(f, 1121, 0.8), 0.0);
  EXPECT_EQ(INTE(f, 3100, 0.8), 0.0);
  f.alpha = 1000.0;
  f.beta = 0.0;
  f.k1 = 1.0;
  EXPECT_DOUBLE_EQ(WDIS(f, 1.0), std::cosh(710.0));
  EXPECT_TRUE(std::isfinite(INTE(f, 2200, 1.0)));
}

TEST(FibreBuckling, CriticalStress) {
  const double em = 3000, ef = 230000, r = 0.0035;
  const double ei = ef * kPi * std::pow(r, 4) / 4, af = kPi * r * r;
  double scr = 0, lambda = 0;
  BUCK_STRESS(em, ef, r, 0.0, 0.1, scr, lambda);
  EXPECT_NEAR(scr, -2 * std::sqrt(em * ef * kPi * std::pow(r, 4) / 4) / af, 1e-9 * std::fabs(scr));
  EXPECT_NEAR(lambda, kPi * std::pow(ef * kPi * std::pow(r, 4) / (4 * em), 0.25), 1e-15);
  // A nearly straight arch is stiffer than the straight fibre: the straight value stands.
  double flat = 0, lflat = 0;
  BUCK_STRESS(em, ef, r, 1e-9, 0.1, flat, lflat);
  EXPECT_EQ(flat, scr);
  EXPECT_EQ(lflat, lambda);
  // A strongly misaligned fibre buckles earlier.
  double bent = 0, lbent = 0;
  BUCK_STRESS(em, ef, r, 0.02, 0.1, bent, lbent);
  EXPECT_GT(bent, scr);
  EXPECT_LT(bent, 0.0);
  (void)ei;
}

TEST(FibreBuckling, PointArray) {
  std::ostringstream console;
  // A straight fibre: no shear, no reduction, minus the straight-fibre critical stress.
  double straight[kFibSize] = {0.0035, 0.0, 0.1, 3000, 1100, 230000, 5, 5, 5, 5};
  ASSERT_TRUE(FIBUCK_CTES(straight, console));
  double scr = 0, lambda = 0;
  BUCK_STRESS(3000, 230000, 0.0035, 0.0, 0.1, scr, lambda);
  EXPECT_EQ(straight[6], 0.0);
  EXPECT_EQ(straight[7], 0.0);
  EXPECT_EQ(straight[8], scr);
  EXPECT_EQ(straight[9], 0.0);

  // A misaligned fibre: the arch softens it, and compression grows the misalignment.
  double fib[kFibSize] = {0.0035, 0.001, 0.1, 3000, 1100, 230000, 0, 0, 0, 0};
  ASSERT_TRUE(FIBUCK_CTES(fib, console));
  EXPECT_GT(fib[7], 0.0);
  EXPECT_LT(fib[7], 1.0);
  EXPECT_LT(fib[8], 0.0);
  const double amp = fib[1];
  int ierr = 0;
  NEW_MISAL(-0.01, fib, ierr, console);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(fib[9], -0.01);
  EXPECT_NE(fib[1], amp);
  // The same strain again leaves the arch as it is.
  double again[kFibSize];
  std::copy(fib, fib + kFibSize, again);
  NEW_MISAL(-0.01, again, ierr, console);
  for (int i = 0; i < kFibSize; ++i) EXPECT_EQ(again[i], fib[i]) << i;
  EXPECT_EQ(console.str(), "");
}

TEST(FibreBuckling, BuckledShape) {
  std::ostringstream console;
  double fib[kFibSize] = {0.0035, 0.0, 0.1, 3000, 1100, 230000, 0, 0, 0, 0};
  ASSERT_TRUE(FIBUCK_CTES(fib, console));
  fib[9] = -0.004;
  int ierr = 0;
  HASBUCKLED(-0.005, 1.2 * fib[8], fib, ierr, console);
  EXPECT_EQ(ierr, 0) << console.str();
  EXPECT_GT(fib[1], 0.0);
  EXPECT_GT(fib[2], 0.0);
  EXPECT_GT(fib[8], 0.0);      // counts as buckled from now on
  EXPECT_EQ(fib[9], -0.004);   // the strain of the last update stays
  // The search for given data finds the same kind of shape.
  double amp = 0, wl = 0;
  NEWFIBSHAPE(0.05, 0.01, 3000, 230000, kPi * 0.0035 * 0.0035, amp, wl, ierr, console);
  EXPECT_EQ(ierr, 0);
  EXPECT_GT(amp, 0.0);
  EXPECT_GT(wl, 0.0);
}

TEST(FibreBuckling, ZeroPivotIsReported) {
  std::ostringstream console;
  double a[9] = {1, 2, 3, 2, 4, 6, 1, 0, 1};
  double b[3] = {1, 2, 3};
  EXPECT_FALSE(SOLSYS(a, b, 3, console));
  EXPECT_EQ(console.str(), " Termino           2 de la Diagonal igual a cero\n");
  // A solvable system.
  double g[9] = {4, 1, 0, 1, 3, 1, 0, 1, 2};
  double x[3] = {5, 5, 3};
  ASSERT_TRUE(SOLSYS(g, x, 3, console));
  for (double v : x) EXPECT_NEAR(v, 1.0, 1e-14);
  // A fully damaged matrix leaves the arch problem singular: the point reports it and keeps
  // its array.
  double fib[kFibSize] = {0.0035, 0.001, 0.1, 0.0, 0.0, 230000, 0.2, 0.3, -5, -0.001};
  double before[kFibSize];
  std::copy(fib, fib + kFibSize, before);
  int ierr = 0;
  std::ostringstream out;
  NEW_MISAL(-0.01, fib, ierr, out);
  EXPECT_EQ(ierr, 1);
  EXPECT_NE(out.str().find("Termino"), std::string::npos);
  for (int i = 0; i < kFibSize; ++i) EXPECT_EQ(fib[i], before[i]) << i;
}

// A damage fibre (compressive strength 1) and an elastic matrix with buckling data.
const std::string kFibreData =
    "MATERIAL\n"
    "DEFINITION MATNO 1 MATYPE 7\nYOUNG 1000 POISS 0.0 DENS 1\nSIGAS 1 ENE 1 NINDI 1 MATLEN 1\n"
    "DEFINITION MATNO 2 MATYPE 7\nYOUNG 100 POISS 0.25 DENS 1\nSIGAS 1E6 MATLEN 1\n"
    "END_MATERIAL\nSECTION\nEND_SECTION\n";

TEST(FibreBuckling, DamagedFibreModulusDoesNotCompound) {
  ReaderFixture f(kFibreData);
  MAT_DBA db;
  ASSERT_EQ(stop_message([&] { MAT_INP(f.c, db, 3); }), "");
  const MAT_RECORD& fibre = *db.MAT_INDEX[0];
  struct Caller {
    const char* name;
    bool axial;
  };
  for (const Caller& k : {Caller{"shell layer", false}, Caller{"axial fibre", true}}) {
    SCOPED_TRACE(k.name);
    double fib[kFibSize] = {0.0035, 0.001, 0.1, 100, 40, 1000, 0, 0, 0, 0};
    ASSERT_TRUE(FIBUCK_CTES(fib, *f.c.console));
    double state[3] = {0, 0, 0};
    const double strain[3] = {-0.002, 0.0, 0.0};
    for (int call = 0; call < 3; ++call) {
      double s[3] = {0, 0, 0};
      int ierr = 0, iflag = 0;
      if (k.axial) STRE07_1D(f.c, strain, s, 1, state, fibre, ierr, 1.0, iflag, 2, fib);
      else STRE07_SH(f.c, strain, s, 3, state, fibre, ierr, 1.0, iflag, 2, fib);
      ASSERT_EQ(ierr, 0) << f.console.str();
      ASSERT_GT(state[1], 0.0);
      EXPECT_DOUBLE_EQ(fib[5], 1000 * (1 - state[1])) << call;
      // The fibre stress is the damaged one reduced by the misalignment.
      EXPECT_NEAR(s[0], (1 - fib[7]) * (1 - state[1]) * 1000 * -0.002, 1e-12);
    }
  }
}

TEST(FibreBuckling, MatrixFeelsTheMisalignmentShear) {
  ReaderFixture f(kFibreData);
  MAT_DBA db;
  ASSERT_EQ(stop_message([&] { MAT_INP(f.c, db, 3); }), "");
  const MAT_RECORD& matrix = *db.MAT_INDEX[0];
  // Without fibre data, or with a stretched fibre, the matrix path is the plain one.
  for (const double e11 : {0.0005, -0.0005}) {
    double fib[kFibSize] = {0.0035, 0.001, 0.1, 100, 40, 1000, 0, 0, 0, 0};
    ASSERT_TRUE(FIBUCK_CTES(fib, *f.c.console));
    fib[6] = 2000.0;  // a large misalignment shear
    const double strain[3] = {e11, 0.0, 0.0};
    double plain_state[3] = {}, fib_state[3] = {}, s1[3] = {}, s2[3] = {};
    int ierr = 0, iflag = 0;
    STRE07_SH(f.c, strain, s1, 3, plain_state, matrix, ierr, 1.0, iflag);
    STRE07_SH(f.c, strain, s2, 3, fib_state, matrix, ierr, 1.0, iflag, 1, fib);
    ASSERT_EQ(ierr, 0);
    if (e11 > 0.0) {
      EXPECT_EQ(fib_state[1], plain_state[1]);
    } else {
      // |s| = 0.5 stays elastic alone; the shear 2000 * 0.0005 = 1 makes it damage.
      EXPECT_EQ(plain_state[1], 0.0);
      EXPECT_GT(fib_state[1], 0.0);
      EXPECT_DOUBLE_EQ(fib[3], 1000 * (1 - fib_state[1]));  // the foundation softens
      EXPECT_EQ(fib[9], e11);
    }
  }
  // The shear goes to xy on a tie (xy -4, xz 4) with the sign of the stress: xy -6 reaches the
  // threshold 10 (von Mises 12.5), xy -2 would not (7.9).
  double s[6] = {0, 0, -4, 0, 4, 1};
  double fib[kFibSize] = {0.0035, 0, 0.1, 0, 0, 1000, 1.0, 0, 0, 0};
  const double p[3] = {1, 1000, 400}, damp[7] = {10, 1, 1, 0, 1, 1, 0};
  double state[3] = {0, 0, 10};
  int ierr = 0;
  STRE07_MFB(f.c, s, p, damp, state, ierr, fib, -2.0);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(state[2], std::sqrt(3.0 * (36 + 16 + 1)), 1e-12);
  ASSERT_GT(state[1], 0.0);
  EXPECT_DOUBLE_EQ(s[2], -4.0 * (1 - state[1]));  // the shear itself is not kept
  EXPECT_DOUBLE_EQ(fib[3], 1000 * (1 - state[1]));
  EXPECT_DOUBLE_EQ(fib[4], 400 * (1 - state[1]));
}

}  // namespace
}  // namespace tarsk::materials_mixture_buckling_test
