// Fibre micro-buckling of 2D serial-parallel layers: the wavy-fibre segment model, its 3 x 3 solver, the
// straight-fibre buckling wave and the re-buckling check of wavy fibres.
#include "composite/fibre_buckling.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "kesp_fixture.hpp"

namespace kesp::test::fibre_buckling_test {

namespace {

constexpr double kPi = 3.141592653589793;

// Simpson's rule with n (even) intervals.
double simpson(const std::function<double(double)>& f, double a, double b, int n) {
  const double h = (b - a) / n;
  double s = f(a) + f(b);
  for (int i = 1; i < n; ++i) s += f(a + i * h) * (i % 2 == 1 ? 4.0 : 2.0);
  return s * h / 3.0;
}

// A segment evaluation: its inputs and outputs.
struct Segment {
  double rfib = 1.0, h = 0.5, lambda = 4.0, em = 100.0, num = 0.3, ef = 1000.0;
  double strain = -1e-3;
  double o1 = 0.0, o2 = 0.0, o3 = 0.0, sij[3] = {7.0, 0.0, 0.0}, fdisp[2] = {0.0, 0.0};
  void run(Kesp& k, FibreBucklingWork& w) {
    const double fstran[4] = {strain, 0.0, 0.0, 0.0};
    cubef_(k, w, rfib, h, lambda, em, num, ef, o1, o2, sij, fstran, fdisp, o3);
  }
};

// A diagonal elastic matrix in layer axes (identity rotation) and its inverse.
void diagonal(double d11, double d22, double* d, double* di) {
  const double diag[4] = {d11, d22, 0.5 * d22, d22};
  for (int i = 0; i < 16; ++i) d[i] = di[i] = 0.0;
  for (int i = 0; i < 4; ++i) {
    d[5 * i] = diag[i];
    di[5 * i] = 1.0 / diag[i];
  }
}

constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

}  // namespace

class FibreBuckling : public KespRun {
 protected:
  void SetUp() override {
    KespRun::SetUp();
    fresh();
  }
  Kesp& k() { return *k_; }
  std::string unit72() {
    if (k_->units.is_open(72)) k_->units.at(72).out().flush();
    return exists("fort.72") ? read("fort.72") : "";
  }
  // One composite with one layer: matrix material 1, fibre material 2, fibre radius rfib.
  void layer(double em, double num, double ef, double rfib, double pmat = 0.5) {
    MATRICES& m = k_->mat;
    m.PROPS.allocate({2, 100}, 0.0);
    m.PROPS(1, 1) = em;
    m.PROPS(1, 2) = num;
    m.PROPS(2, 1) = ef;
    m.PROPS(2, 2) = 0.2;
    m.LCPRO.allocate({1, 1, 2}, 0);
    m.LCPRO(1, 1, 1) = 1;
    m.LCPRO(1, 1, 2) = 2;
    m.PARTV.allocate({1, 1, 2}, 0.0);
    m.PARTV(1, 1, 1) = pmat;
    m.PARTV(1, 1, 2) = 1.0 - pmat;
    m.FIBUCK.allocate({1, 1, 6}, 0.0);
    m.FIBUCK(1, 1, 1) = rfib;
    m.FIBUCK(1, 1, 2) = 0.01;
    m.FIBUCK(1, 1, 3) = 1.0;
    m.FIBUCK(1, 1, 6) = ef;
    k_->ent.LPROP = 1;
    k_->ent.KLAY = 1;
  }
  FibreBucklingWork w;
};

TEST_F(FibreBuckling, IntegralsAreAntiderivativesOfTheirProducts) {
  // Each code against a quadrature of its product, also for N2 = 1 where one frequency is 0.
  struct Case {
    int code;
    std::function<double(double, double, double)> product;  // (n1, n2, t)
  } cases[] = {
      {2120, [](double a, double b, double t) { return std::cosh(a * t) * std::sin(b * t) * std::cos(t); }},
      {1220, [](double a, double b, double t) { return std::sinh(a * t) * std::cos(b * t) * std::cos(t); }},
      {2110, [](double a, double b, double t) { return std::cosh(a * t) * std::sin(b * t) * std::sin(t); }},
      {1210, [](double a, double b, double t) { return std::sinh(a * t) * std::cos(b * t) * std::sin(t); }},
  };
  for (const double n2 : {1.3, 1.0, 3.7}) {
    w.N1 = 0.7;
    w.N2 = n2;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.code << " N2 " << n2);
      const double x = 1.2;
      const double exact = simpson([&](double t) { return c.product(w.N1, w.N2, t); }, 0.0, x, 2000);
      EXPECT_NEAR(integ(w, c.code, x) - integ(w, c.code, 0.0), exact, 1e-10);
    }
  }
  EXPECT_EQ(integ(w, 1111, 1.0), 0.0);
}

TEST_F(FibreBuckling, ArcAndWaveNumbers) {
  // Arc of the half wave; RAD^4 EM / (EF IF) = 3 gives N1 = sqrt(0.5), N2 = sqrt(1.5).
  struct Case {
    double h, rad, alpha;
  } cases[] = {{1.0, 1.0, kPi / 2}, {0.5, 1.25, std::asin(0.8)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h);
    Segment s;
    s.h = c.h;
    s.rfib = 1.0;
    s.ef = 1.0;
    s.em = 3.0 * (kPi / 4) / std::pow(c.rad, 4);
    s.run(k(), w);
    EXPECT_NEAR(w.RAD, c.rad, 1e-15);
    EXPECT_NEAR(w.ALPHA, c.alpha, 1e-15);
    EXPECT_NEAR(w.N1, std::sqrt(0.5), 1e-14);
    EXPECT_NEAR(w.N2, std::sqrt(1.5), 1e-14);
    EXPECT_NEAR(w.IFIB, kPi / 4, 1e-15);
  }
}

TEST_F(FibreBuckling, SegmentIsLinearInTheLoadAndMeetsItsEndCondition) {
  Segment base;
  base.run(k(), w);
  ASSERT_EQ(unit72(), "") << "the fixture must take the supported branch";
  // No displacement across the mean line at the end of the arc; the radial displacement at the crown is the
  // sum of the first two constants.
  EXPECT_NEAR(vdis(w, w.ALPHA), 0.0, 1e-12 * std::fabs(base.fdisp[1]));
  EXPECT_NEAR(wdis(w, 0.0), w.IC[0] + w.IC[1], 1e-18);
  EXPECT_GT(base.o2, 0.0);
  EXPECT_LT(base.o3, 0.0);      // a compressive strain shortens the wave
  EXPECT_EQ(base.sij[0], 7.0);  // entry 1 is not written

  // Doubling the strain doubles the response and keeps the modulus; a zero strain gives no response (no 0/0)
  // and the same modulus.
  for (const double factor : {2.0, -3.0, 0.0}) {
    SCOPED_TRACE(factor);
    Segment s;
    s.strain = base.strain * factor;
    s.run(k(), w);
    EXPECT_NEAR(s.o2, base.o2, 1e-12 * base.o2);
    EXPECT_NEAR(s.o3, factor * base.o3, 1e-12 * std::fabs(base.o3));
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(s.fdisp[i], factor * base.fdisp[i], 1e-12 * std::fabs(base.fdisp[i]));
    // The shear is a difference of displacements close to the end of the arc: fewer digits.
    for (int i = 1; i < 3; ++i) EXPECT_NEAR(s.sij[i], factor * base.sij[i], 1e-8 * std::fabs(base.sij[i]));
    EXPECT_TRUE(std::isfinite(s.o2) && std::isfinite(s.sij[1]) && std::isfinite(s.sij[2]));
  }
  EXPECT_EQ(unit72(), "");
}

TEST_F(FibreBuckling, SegmentWithoutMatrixSupport) {
  // A fully damaged matrix gives no support: the free wave, reported on unit 72.
  k().ent.IINCS = 3;
  k().ent.IITER = 2;
  k().ent.IELEM = 17;
  Segment s;
  s.h = 1.0;
  s.em = 0.0;
  s.run(k(), w);
  const double r = 1.0, al = kPi / 2, ei = s.ef * kPi / 4, p = -s.strain * kPi * s.ef;
  EXPECT_NEAR(s.fdisp[0], -r * r * r * p * al / (2 * ei), 1e-15);
  // cos(pi/2) = 0: the amplitude grows by RAD^3 P / (EF IF) (0.5 sin - 0) sin.
  EXPECT_NEAR(s.fdisp[1], r * r * r * p / ei * 0.5, 1e-15);
  EXPECT_NEAR(s.o3, s.fdisp[0] / r, 1e-15);
  EXPECT_NEAR(s.o2, -(p / kPi) / s.o3, 1e-9);
  EXPECT_EQ(s.sij[1], 0.0);
  EXPECT_EQ(s.sij[2], 0.0);
  EXPECT_EQ(unit72(),
            "  Computing fibre stiffness without matrix\n"
            "    IINCS:   3  IITER:   2  IELEM:  17\n");
}

TEST_F(FibreBuckling, TooCurvedWaveStops) {
  // N1 ALPHA just above 710 (RAD 1, ALPHA pi/2): the run stops before any displacement is evaluated; a wave
  // just below it is computed.
  for (const double target : {710.001, 709.0}) {
    SCOPED_TRACE(target);
    fresh();
    const double n1 = target / (kPi / 2), s = 2 * n1 * n1 + 1;
    Segment seg;
    seg.h = 1.0;
    seg.ef = 1.0;
    seg.em = (s * s - 1) * (kPi / 4);
    const std::string stop = stop_of([&] { seg.run(k(), w); });
    if (target > 710.0) {
      EXPECT_EQ(console_.str(),
                " \n FIBRE INITIAL MISALIGNMENTS ARE TOO LARGE\n"
                " COMPUTE THE PROBLEM USING STRAIGHT FIBRE THEORY\n \n");
      EXPECT_EQ(seg.fdisp[0], 0.0);
      EXPECT_EQ(seg.o2, 0.0);
    } else {
      EXPECT_EQ(stop, "");
    }
  }
}

TEST_F(FibreBuckling, SolverFactorsWithoutExchangesAndStopsOnAZeroPivot) {
  // A = [[4,1,2],[2,5,1],[1,2,6]] (rows), x = (1,-2,3).
  double a[9] = {4, 2, 1, 1, 5, 2, 2, 1, 6};
  const double x[3] = {1, -2, 3};
  double b[3];
  for (int i = 0; i < 3; ++i) b[i] = a[i] * x[0] + a[i + 3] * x[1] + a[i + 6] * x[2];
  solsys_(k(), a, b, 3);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(b[i], x[i], 1e-14);
  EXPECT_DOUBLE_EQ(a[0], 0.25);  // reciprocal pivot
  EXPECT_DOUBLE_EQ(a[1], 0.5);   // unit lower factor

  // A zero pivot in row 1, 2 or 3 stops with its row.
  struct Case {
    double a[9];
    int row;
  } cases[] = {{{0, 1, 0, 1, 0, 0, 0, 0, 1}, 1}, {{1, 1, 0, 1, 1, 0, 0, 0, 1}, 2}, {{1, 0, 1, 0, 1, 1, 1, 1, 2}, 3}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.row);
    fresh();
    double rhs[3] = {1, 1, 1};
    EXPECT_EQ(stop_of([&] { solsys_(k(), c.a, rhs, 3); }),
              "Termino" + std::string(11, ' ') + std::to_string(c.row) + " de la Diagonal igual a cero");
    EXPECT_EQ(console_.str(),
              " Termino" + std::string(11, ' ') + std::to_string(c.row) + " de la Diagonal igual a cero\n");
  }
}

TEST_F(FibreBuckling, StraightFibreOnAFoundation) {
  const double em = 3500.0, ef = 230000.0, r = 0.0035, ifib = kPi * std::pow(r, 4) / 4;
  const double pcr = straight_critical_force(em, ef, ifib);
  EXPECT_NEAR(pcr, -2.0 * std::sqrt(em * ef * ifib), 1e-15);
  EXPECT_NEAR(straight_half_wavelength(em, ef, ifib), kPi * std::pow(ef * ifib / em, 0.25), 1e-15);
  struct Case {
    double n;
    bool buckles;
  } cases[] = {{pcr, true}, {1.5 * pcr, true}, {0.999 * pcr, false}, {0.0, false}, {-pcr, false}, {-5 * pcr, false}};
  for (const Case& c : cases) EXPECT_EQ(straight_fibre_buckles(c.n, pcr), c.buckles) << c.n;

  // PMAT = 0.5: the gap is 2 r, an amplitude of r or more fills it.
  struct Ratio {
    double amp, ratio;
  } ratios[] = {{r, 1.0}, {2 * r, 1.0}, {0.5 * r, 0.5}, {0.0, 0.0}};
  for (const Ratio& c : ratios) EXPECT_DOUBLE_EQ(amplitude_ratio(c.amp, r, 0.5), c.ratio) << c.amp;

  // The arc of a half wave: amplitude 1, wavelength 4 is a half circle of radius 1.
  EXPECT_NEAR(half_wave_arc(1.0, 4.0), kPi, 1e-15);
}

TEST_F(FibreBuckling, NewWaveSolvesTheWaveEquation) {
  const double em = 3500.0, ef = 230000.0, r = 0.0035, afib = kPi * r * r, ifib = afib * r * r / 4;
  const double lambda = straight_half_wavelength(em, ef, ifib);
  for (const double pre : {-0.002, -0.01, -0.05}) {
    SCOPED_TRACE(pre);
    const double l = lambda * (1 + pre);
    const NewWave wave = new_fibre_wave(k(), l, lambda, em, ef, afib);
    EXPECT_LT(wave_residual(wave.theta, l, lambda, em, ef, afib), 1.0000000036274937e-15);
    EXPECT_NEAR(wave.rho, l / (2 * std::sin(wave.theta)), 1e-15 * wave.rho);
    EXPECT_DOUBLE_EQ(wave.amp, (1 - std::cos(wave.theta)) * wave.rho);
    EXPECT_DOUBLE_EQ(wave.wlen, 4 * wave.rho * std::sin(wave.theta));
    EXPECT_NEAR(wave.wlen, 2 * l, 1e-12 * l);
    EXPECT_GT(wave.amp, 0.0);
  }
  // No wave (a half wavelength of 0 leaves the equation undefined): stops after 100 corrections.
  EXPECT_EQ(stop_of([&] { new_fibre_wave(k(), 0.0, 0.0, em, ef, afib); }), "in the straight fibre buckling problem");
  EXPECT_EQ(console_.str(),
            " No solution has been found for the new fibre position\n in the "
            "straight fibre buckling problem\n");
}

TEST_F(FibreBuckling, SmallestBucklingLoadOfAWave) {
  // Amplitude 1, wavelength 4: alpha = pi/2, q = 0.25, R = 1. K1 q^2 / K2 = 256 puts the smallest load at n =
  // 4: the loads fall to n = 4 and rise at 5.
  const double ef = 1.0, ifib = 1.0, emd = 256.0 / 0.0625;
  double pmin = 0.0;
  int nf = 0;
  ASSERT_TRUE(smallest_buckling_load(k(), 1.0, 4.0, emd, ef, ifib, pmin, nf));
  const double q = 0.25, k2 = ef * ifib, k1 = emd, d1 = 1 + k2 / k1;
  auto load = [&](double n) { return -((1 - n * n / q) * (1 - n * n / q) * k2 + k1) * q / (n * n * d1); };
  EXPECT_GT(std::fabs(load(3)), std::fabs(load(4)));
  EXPECT_EQ(nf, 5);
  EXPECT_NEAR(pmin, load(4), 1e-12 * std::fabs(load(4)));

  // A closed wave has nothing to check (and does not search).
  struct Closed {
    double amp, wlen;
  } closed[] = {{0.0, 0.0}, {0.0, 4.0}, {1.0, 0.0}, {-1.0, 4.0}};
  for (const Closed& c : closed) EXPECT_FALSE(smallest_buckling_load(k(), c.amp, c.wlen, emd, ef, ifib, pmin, nf));

  // A matrix without stiffness (or damaged beyond it) supports no wave: every load is zero, nothing is
  // checked and the run goes on.
  for (const double none : {0.0, -1.0}) {
    EXPECT_FALSE(smallest_buckling_load(k(), 1.0, 4.0, none, ef, ifib, pmin, nf));
  }
  EXPECT_EQ(console_.str(), "");
}

TEST_F(FibreBuckling, SmallestLoadOfALongWaveOfAThinFibre) {
  // The first n whose load rises, found by scanning from n = 2 without a bound, against the search.
  auto scan = [](double amp, double wlen, double emd, double ef, double ifib, double& pmin, long& nf) {
    const double q0 = wlen * 0.25, r = (q0 * q0 + amp * amp) / (2.0 * amp), alpha = std::asin(q0 / r);
    const double q = alpha * alpha / (kPi * kPi), k2 = ef * ifib / (r * r), k1 = r * r * emd, d1 = 1.0 + k2 / k1;
    auto load = [&](double n) { return -((1 - n * n / q) * (1 - n * n / q) * k2 + k1) * q / (n * n * d1); };
    double previous = load(2.0);
    for (long n = 3;; ++n) {
      const double p = load(static_cast<double>(n));
      if (std::fabs(p) > std::fabs(previous)) {
        pmin = previous;
        nf = n;
        return;
      }
      previous = p;
    }
  };
  const struct {
    double amp, wlen, emd, ef, rfib;
  } waves[] = {
      {1.0, 4.0, 4096.0, 1.0, 1.0},         // the smallest load at n = 4
      {0.002, 2.0, 3500.0, 230000.0, 0.0035},  // a few hundred half waves
      {0.001, 1.0, 1000.0, 20000.0, 1e-6},    // about 40,000 half waves: beyond any bound of 10,000
      {1e-4, 50.0, 3500.0, 230000.0, 0.0035},  // a long shallow wave
      {0.3, 1.0, 1e-3, 20000.0, 0.1},         // a nearly damaged matrix: n = 2 is the smallest
  };
  for (const auto& c : waves) {
    SCOPED_TRACE(c.rfib);
    const double ifib = kPi * std::pow(c.rfib, 4) * 0.25;
    double expected = 0.0, pmin = 0.0;
    long expected_nf = 0;
    int nf = 0;
    scan(c.amp, c.wlen, c.emd, c.ef, ifib, expected, expected_nf);
    ASSERT_TRUE(smallest_buckling_load(k(), c.amp, c.wlen, c.emd, c.ef, ifib, pmin, nf));
    EXPECT_EQ(nf, expected_nf);
    EXPECT_EQ(pmin, expected);
  }
  EXPECT_EQ(console_.str(), "");
}

TEST_F(FibreBuckling, CurvedFibreOnAMatrixWithoutStiffness) {
  // A compressed wavy fibre whose matrix has lost all its stiffness (damage 1): the wave follows its free
  // shape (cubef_ without matrix) and is not checked for buckling again; the run does not stop.
  const double em = 3500.0, ef = 230000.0, r = 0.0035;
  layer(em, 0.35, ef, r);
  double d[16], di[16];
  diagonal(ef, 10000.0, d, di);
  const double stra[4] = {-0.02, 0, 0, 0}, incr[4] = {-0.001, 0, 0, 0};
  double lstres[4] = {-30000.0, 0, 0, 0}, tangent[16] = {}, sij[3] = {}, arcl = -4.0;
  double amp = 0.002, wlen = 2.0, red = 0.1;
  EXPECT_EQ(stop_of([&] {
              crv_buckling_(k(), w, stra, incr, lstres, 1.0, d, di, tangent, kIdentity, amp, wlen, red, 0.0, sij, arcl);
            }),
            "");
  EXPECT_EQ(amp, 0.002);
  EXPECT_EQ(wlen, 2.0);
  EXPECT_EQ(arcl, -4.0);
  EXPECT_EQ(k().mat.FIBUCK(1, 1, 2), 0.01);  // the layer's wave is kept
}

TEST_F(FibreBuckling, StraightFibreBucklesIntoAWave) {
  const double em = 3500.0, ef = 230000.0, r = 0.0035;
  layer(em, 0.35, ef, r);
  const double afib = kPi * r * r, ifib = afib * r * r / 4;
  const double pcr = straight_critical_force(em, ef, ifib), lambda = straight_half_wavelength(em, ef, ifib);
  double d[16], di[16];
  diagonal(ef, 10000.0, d, di);
  // A compression past the critical stress along the fibre, a little across it.
  const double ecr = pcr / afib / ef;
  const double stra[4] = {1.2 * ecr, 0.0, 0.0, 0.0}, incr[4] = {0.2 * ecr, 0, 0, 0};
  double lstres[4] = {1.2 * ecr * ef, -3.0, 1.5, 0.0};
  const double in[4] = {lstres[0], lstres[1], lstres[2], lstres[3]};
  double tangent[16] = {}, amp = 0.0, wlen = 0.0, red = 0.0, sij[3] = {0, 0, 0};
  hasbuckled_(k(), w, pcr, lambda, lstres, stra, incr, kIdentity, d, di, 0.0, afib, ef, ifib, em, tangent, amp, wlen,
              red, 0.0, sij);
  EXPECT_GT(amp, 0.0);
  EXPECT_GT(wlen, 0.0);
  EXPECT_LT(red, 0.0);
  EXPECT_GT(red, -1.0);
  const double rr = 1.0 + red;
  EXPECT_NEAR(lstres[0], rr * in[0], 1e-12 * std::fabs(in[0]));
  for (int i = 1; i < 4; ++i) EXPECT_EQ(lstres[i], in[i]) << i;
  EXPECT_NEAR(tangent[0], rr * ef, 1e-9 * ef);
  for (int i = 1; i < 16; ++i) EXPECT_EQ(tangent[i], d[i]) << i;

  // At the onset exactly (no strain beyond it) the wave has not opened and nothing is 0/0.
  double at_onset[4] = {ecr * ef, 0.0, 0.0, 0.0};
  const double s0[4] = {ecr, 0, 0, 0};
  double amp0 = 0.0, wlen0 = 0.0, red0 = 0.0;
  hasbuckled_(k(), w, pcr, lambda, at_onset, s0, incr, kIdentity, d, di, 0.0, afib, ef, ifib, em, tangent, amp0, wlen0,
              red0, 0.0, sij);
  const NewWave wave = new_fibre_wave(k(), lambda * (1 + ecr), lambda, em, ef, afib);
  EXPECT_NEAR(amp0, wave.amp, 1e-15 * wave.amp);
  EXPECT_NEAR(wlen0, wave.wlen, 1e-15 * wave.wlen);
  EXPECT_TRUE(std::isfinite(red0));
  EXPECT_NEAR(sij[1], 0.0, 1e-9);
}

TEST_F(FibreBuckling, CurvedFibreRebuckling) {
  const double em = 3500.0, ef = 230000.0, r = 0.0035;
  layer(em, 0.35, ef, r);
  const double afib = kPi * r * r;
  double d[16], di[16];
  diagonal(ef, 10000.0, d, di);
  const double stra[4] = {-0.02, 0, 0, 0}, incr[4] = {-0.001, 0, 0, 0};

  // A closed wave is not checked: nothing changes and the call returns.
  {
    double lstres[4] = {-5000.0, 0, 0, 0}, tangent[16] = {}, amp = 0.0, wlen = 0.0, red = 0.0, sij[3] = {};
    double arcl = -4.0;
    crv_buckling_(k(), w, stra, incr, lstres, 0.0, d, di, tangent, kIdentity, amp, wlen, red, 0.0, sij, arcl);
    EXPECT_EQ(arcl, -4.0);
    EXPECT_EQ(lstres[0], -5000.0);
    EXPECT_EQ(k().mat.FIBUCK(1, 1, 2), 0.01);
  }
  // A long shallow wave under a compression above its smallest buckling load re-buckles into a shorter,
  // steeper wave: the layer's initial wave is cleared and the arc length returned.
  {
    const double amp0 = 0.002, wlen0 = 2.0;
    double lstres[4] = {-30000.0, -2.0, 1.0, 0.0}, tangent[16] = {}, amp = amp0, wlen = wlen0, red = 0.1, sij[3] = {};
    double arcl = -4.0, pmin = 0.0;
    int nf = 0;
    ASSERT_TRUE(smallest_buckling_load(k(), amp, wlen, em, ef, afib * r * r / 4, pmin, nf));
    ASSERT_GT(std::fabs(lstres[0] * afib), std::fabs(pmin));
    crv_buckling_(k(), w, stra, incr, lstres, 0.0, d, di, tangent, kIdentity, amp, wlen, red, 0.0, sij, arcl);
    EXPECT_GT(amp / wlen, amp0 / wlen0);
    EXPECT_LT(red, 0.0);
    EXPECT_NEAR(arcl, half_wave_arc(amp, wlen), 1e-15);
    EXPECT_EQ(k().mat.FIBUCK(1, 1, 2), 0.0);
    EXPECT_EQ(k().mat.FIBUCK(1, 1, 3), 0.0);
    EXPECT_NEAR(tangent[0], (1 + red) * ef, 1e-9 * ef);
    EXPECT_NE(unit72().find("  Curved fibres have buckled" + std::string(11, ' ') + "\n    IINCS:"), std::string::npos)
        << unit72();
  }
}

// One Gauss point of element 1 with the layer records of the fixture's layer: matrix rows 1 (converged) and 2
// (current), fibre rows 3 and 4, every word set to its row number plus a tenth of the word.
class FibreRecords : public FibreBuckling {
 protected:
  void SetUp() override {
    FibreBuckling::SetUp();
    layer(em, 0.35, ef, r);
    MATRICES& m = k().mat;
    ENTEROS& e = k().ent;
    e.IELEM = 1;
    e.IB2_M = 17;
    m.LOCMA.allocate({1, 1, 2}, 0);
    m.LOCMA(1, 1, 1) = 1;
    m.LOCMA(1, 1, 2) = 2;
    m.POS_12.allocate({1, 1, 1, 1, 3, 2}, 0);
    m.POS_12(1, 1, 1, 1, 2, 1) = 1;
    m.POS_12(1, 1, 1, 1, 2, 2) = 2;
    m.POS_12(1, 1, 1, 1, 3, 1) = 3;
    m.POS_12(1, 1, 1, 1, 3, 2) = 4;
    const std::vector<double> zeros(17, 0.0);
    m.BAS2_V2D.allocate(4, 17, 1, zeros.data());
    for (int row = 1; row <= 4; ++row) {
      for (int word = 1; word <= 17; ++word) m.BAS2_V2D.set_word(row, word, row + 0.1 * word);
    }
    m.VB2_V2D.assign(17, 0.0);
    diagonal(ef, 10000.0, d, di);
  }
  double word(int row, int w) { return k().mat.BAS2_V2D.word(row, w); }
  // Every word of the rows not listed in changed (row, word) pairs still holds its initial value.
  void expect_untouched_except(std::initializer_list<std::pair<int, int>> changed) {
    for (int row = 1; row <= 4; ++row) {
      for (int w = 1; w <= 17; ++w) {
        bool listed = false;
        for (const auto& c : changed) listed = listed || (c.first == row && c.second == w);
        if (!listed) {
          EXPECT_EQ(word(row, w), row + 0.1 * w) << row << " " << w;
        }
      }
    }
  }
  const double em = 3500.0, ef = 230000.0, r = 0.0035, afib = kPi * r * r, ifib = afib * r * r / 4;
  double d[16], di[16];
};

TEST_F(FibreRecords, StraightFibreCheck) {
  const double pcr = straight_critical_force(em, ef, ifib), scr = pcr / afib;
  // Tension, zero stress and a compression just short of the critical one change nothing.
  for (const double factor : {-1.0, 0.0, 0.999}) {
    SCOPED_TRACE(factor);
    const double in[4] = {factor * scr, -2.0, 1.0, 0.5};
    double stresc[4] = {in[0], in[1], in[2], in[3]}, tangent[16] = {}, amp = 0.0, wlen = 0.0, red = 0.0;
    const double stra[4] = {factor * scr / ef, 0, 0, 0};
    buck_strai_(k(), w, d, di, kIdentity, stra, stra, stresc, 0.0, tangent, r, amp, wlen, red, 0.0, 1, 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(stresc[i], in[i]);
    EXPECT_EQ(amp, 0.0);
    EXPECT_EQ(k().mat.FIBUCK(1, 1, 4), 0.0);
    expect_untouched_except({});
  }
  EXPECT_EQ(unit72(), "");

  // The critical stress (times 1.1) buckles: the wave goes to the fibre's converged record, the arc length
  // to the matrix's current record; the stress changes only along the fibre.
  k().ent.IELEM = 1;
  const double in[4] = {1.1 * scr, -2.0, 1.0, 0.5};
  double stresc[4] = {in[0], in[1], in[2], in[3]}, tangent[16] = {}, amp = 0.0, wlen = 0.0, red = 0.0;
  const double stra[4] = {1.1 * scr / ef, 0, 0, 0};
  buck_strai_(k(), w, d, di, kIdentity, stra, stra, stresc, 0.0, tangent, r, amp, wlen, red, 0.0, 1, 1);
  EXPECT_GT(amp, 0.0);
  EXPECT_LT(red, 0.0);
  EXPECT_NEAR(stresc[0], (1 + red) * in[0], 1e-12 * std::fabs(in[0]));
  for (int i = 1; i < 4; ++i) EXPECT_EQ(stresc[i], in[i]);
  EXPECT_EQ(word(3, 13), amp);
  EXPECT_EQ(word(3, 14), wlen);
  EXPECT_EQ(word(3, 15), red);
  EXPECT_NEAR(word(2, 17), half_wave_arc(amp, wlen), 1e-15);
  EXPECT_EQ(k().ent.KPROP, 2);
  EXPECT_DOUBLE_EQ(k().mat.FIBUCK(1, 1, 4), amplitude_ratio(amp, r, 0.5));
  expect_untouched_except({{3, 13}, {3, 14}, {3, 15}, {2, 17}});
  EXPECT_EQ(unit72(),
            "  Straight fibres have buckled" + std::string(9, ' ') + "\n    IINCS:   0  IITER:   0  IELEM:   1\n");

  // With an arc length given for the layer the matrix's record is left alone; a ratio already set is kept.
  SetUp();
  k().mat.FIBUCK(1, 1, 5) = 0.3;
  k().mat.FIBUCK(1, 1, 4) = 0.25;
  double stresc2[4] = {in[0], in[1], in[2], in[3]};
  amp = wlen = red = 0.0;
  buck_strai_(k(), w, d, di, kIdentity, stra, stra, stresc2, 0.0, tangent, r, amp, wlen, red, 0.0, 1, 1);
  EXPECT_GT(amp, 0.0);
  EXPECT_EQ(k().mat.FIBUCK(1, 1, 4), 0.25);
  expect_untouched_except({{3, 13}, {3, 14}, {3, 15}});
}

TEST_F(FibreRecords, CurvedFibreUpdate) {
  k().mat.FIBUCK(1, 1, 6) = 0.9 * ef;  // the layer's axial modulus, distinct from the fibre's
  const double stra[4] = {-0.002, 0, 0, 0};
  struct Case {
    const char* name;
    double amp, wlen, red, incr, df;
  } cases[] = {
      {"closing wave", 0.01, 0.1, 0.2, 0.5, 0.1},
      {"wave from buckling", 0.002, 0.1, -0.3, -1e-4, 0.0},
      {"no increment", 0.002, 0.1, 0.2, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    k().mat.FIBUCK(1, 1, 6) = 0.9 * ef;
    const double incr[4] = {c.incr, 0, 0, 0};
    const double in[4] = {-400.0, -2.0, 1.0, 0.0};
    double stresc[4] = {in[0], in[1], in[2], in[3]}, tangent[16] = {};
    double amp = c.amp, wlen = c.wlen, red = c.red;
    buck_curved_(k(), w, stra, incr, stresc, 0.0, d, di, tangent, kIdentity, amp, wlen, red, c.df, 1, 1);
    EXPECT_EQ(word(3, 13), amp);
    EXPECT_EQ(word(3, 14), wlen);
    EXPECT_EQ(word(3, 15), red);
    EXPECT_EQ(k().mat.FIBUCK(1, 1, 2), 0.01);  // no re-buckling in these cases
    for (int i = 1; i < 4; ++i) EXPECT_EQ(stresc[i], in[i]);
    if (c.incr > 0.0) {
      // The wave has closed: a straight fibre, its stress and stiffness not reduced.
      EXPECT_EQ(amp, 0.0);
      EXPECT_EQ(wlen, 0.0);
      EXPECT_EQ(red, 0.0);
      EXPECT_EQ(stresc[0], in[0]);
      EXPECT_DOUBLE_EQ(tangent[0], (1 - c.df) * 0.9 * ef);
    } else {
      EXPECT_GT(amp, 0.0);
      const double reduction = std::fabs(red);
      EXPECT_GT(reduction, 0.0);
      EXPECT_LT(reduction, 1.0);
      EXPECT_EQ(red < 0.0, c.red < 0.0);  // the origin of the wave is kept
      EXPECT_NEAR(stresc[0], (1 - reduction) * in[0], 1e-12 * std::fabs(in[0]));
      EXPECT_DOUBLE_EQ(tangent[0], (1 - reduction) * 0.9 * ef);
      if (c.incr == 0.0) {
        EXPECT_EQ(amp, c.amp);
        EXPECT_EQ(wlen, c.wlen);
      } else {
        EXPECT_LT(amp / wlen, c.amp / c.wlen + 1.0);  // finite
        EXPECT_GT(amp, c.amp);                        // compression opens the wave
      }
    }
    expect_untouched_except({{3, 13}, {3, 14}, {3, 15}});
  }
}

TEST_F(FibreRecords, CurvedFibreBecomesStraight) {
  k().ent.IINCS = 4;
  strai_conv_(k(), 1, 1);
  for (const int w : {13, 14, 17}) EXPECT_EQ(word(2, w), 0.0) << w;
  for (const int w : {13, 14, 15}) EXPECT_EQ(word(3, w), 0.0) << w;
  EXPECT_EQ(k().ent.KPROP, 2);
  expect_untouched_except({{2, 13}, {2, 14}, {2, 17}, {3, 13}, {3, 14}, {3, 15}});
  EXPECT_EQ(unit72(), "  Curved fibres are now straight fibres\n    IINCS:   4  IITER:   0  IELEM:   1\n");
}

}  // namespace kesp::test::fibre_buckling_test
