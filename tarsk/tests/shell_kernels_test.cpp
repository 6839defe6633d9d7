// The point kernels of the shells with rotations: elastic resultants in their five forms, the
// resultant return onto the two yield surfaces, the layered integration and its layer return,
// the six-node triangle and the tensor transfer between bases.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "elements/shell_kernels/shell_kernels.hpp"
#include "shelq_fixture.hpp"

namespace tarsk::shell_kernels_test {
namespace {

using test::ShellRun;

constexpr double kT = 0.1;

double mises3(const double* s) { return std::sqrt(s[0] * s[0] - s[0] * s[1] + s[1] * s[1] + 3.0 * s[2] * s[2]); }

// Constants of the general forms: 15 stiffnesses and 21 coupling terms, all distinct.
std::vector<double> general_constants() {
  std::vector<double> d(36);
  for (int i = 0; i < 36; ++i) d[static_cast<std::size_t>(i)] = 1.0 + 0.37 * i;
  return d;
}

TEST(ShellKernels, ElasticResultantsScaleWithTheThicknessRatio) {
  const std::vector<double> d = general_constants();
  const double str[8] = {0.01, -0.02, 0.03, 0.4, -0.5, 0.6, 0.07, -0.08};
  for (int form = 1; form <= 5; ++form) {
    SCOPED_TRACE(form);
    const double full[2] = {1.0, 1.0}, half[2] = {1.0, 0.5};
    double r1[8], r2[8];
    ISTGP6(1, 8, r1, str, d.data(), full, form, d.data() + 15);
    ISTGP6(1, 8, r2, str, d.data(), half, form, d.data() + 15);
    if (form == 5) continue;  // the coupling terms are not scaled
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(r2[i], r1[i]);
    for (int i = 3; i < 6; ++i) EXPECT_DOUBLE_EQ(r2[i], 0.25 * r1[i]);
    for (int i = 6; i < 8; ++i) EXPECT_DOUBLE_EQ(r2[i], 0.5 * r1[i]);
  }
}

TEST(ShellKernels, ElasticFormsAgreeWhereTheyShould) {
  std::vector<double> d = general_constants();
  const double th[2] = {1.0, 1.0};
  const double str[8] = {0.01, -0.02, 0.03, 0.4, -0.5, 0.6, 0.07, -0.08};
  double a[8], b[8];
  // Forms 1 and 2 differ only in how the section was read.
  ISTGP6(1, 8, a, str, d.data(), th, 1, d.data() + 15);
  ISTGP6(1, 8, b, str, d.data(), th, 2, d.data() + 15);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(a[i], b[i]);
  // Form 1: pure membrane strain gives neither moments nor shear forces, and is linear.
  const double mem[8] = {0.01, 0.02, 0.0, 0, 0, 0, 0, 0}, mem2[8] = {0.02, 0.04, 0.0, 0, 0, 0, 0, 0};
  ISTGP6(1, 8, a, mem, d.data(), th, 1, nullptr);
  ISTGP6(1, 8, b, mem2, d.data(), th, 1, nullptr);
  for (int i = 3; i < 8; ++i) EXPECT_EQ(a[i], 0.0);
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(b[i], 2.0 * a[i]);
  // Form 5 without coupling is form 4.
  std::vector<double> z = d;
  for (int i = 15; i < 36; ++i) z[static_cast<std::size_t>(i)] = 0.0;
  ISTGP6(1, 8, a, str, z.data(), th, 4, z.data() + 15);
  ISTGP6(1, 8, b, str, z.data(), th, 5, z.data() + 15);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(a[i], b[i]);
  // Form 5 with B1113 alone couples e11 with Q1 and g13 with N11, symmetrically.
  z[15 + 9] = 7.0;
  for (int i = 0; i < 15; ++i) z[static_cast<std::size_t>(i)] = 0.0;
  const double e11[8] = {0.5, 0, 0, 0, 0, 0, 0, 0}, g13[8] = {0, 0, 0, 0, 0, 0, 0.25, 0};
  ISTGP6(1, 8, a, e11, z.data(), th, 5, z.data() + 15);
  ISTGP6(1, 8, b, g13, z.data(), th, 5, z.data() + 15);
  const double qa[8] = {0, 0, 0, 0, 0, 0, 3.5, 0}, nb[8] = {1.75, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(a[i], qa[i]) << i;
    EXPECT_EQ(b[i], nb[i]) << i;
  }
  // A form outside 1 to 5 leaves the resultants as they were.
  double keep[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  ISTGP6(1, 8, keep, str, d.data(), th, 6, d.data() + 15);
  for (double v : keep) EXPECT_EQ(v, 9.0);
}

// One point of a one-layer section through the resultant return.
struct PointReturn {
  double res[8] = {}, eps[8] = {}, state[5] = {};
  int ierr = 0;
  std::ostringstream listing;
  void run(const ShellRun& r, int isec, const double* str, int form = 2) {
    const double a[3] = {1, 0, 0}, b[3] = {0, 1, 0}, n[3] = {0, 0, 1}, th[2] = {1, 1};
    double e[8];
    for (int i = 0; i < 8; ++i) e[i] = str[i] - eps[i];
    RADRE6(form, a, b, th, n, e, res, eps, state, r.rp(isec) + 4, r.rp(isec) + 19, ierr, listing);
  }
};

TEST(ShellKernels, ResultantReturnKeepsElasticStepsAndReachesTheYieldLimits) {
  ShellRun r({});
  const double sy = 10.0;
  {
    SCOPED_TRACE("elastic step");
    PointReturn p;
    const double str[8] = {1e-4, -2e-5, 3e-5, 1e-3, 0, 2e-3, 1e-5, 0};
    p.run(r, 2, str);
    double el[8];
    const double th[2] = {1, 1};
    ISTGP6(1, 8, el, str, r.rp(2) + 4, th, 2, nullptr);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(p.res[i], el[i]);
    for (double v : p.eps) EXPECT_EQ(v, 0.0);
    EXPECT_EQ(p.state[0], 0.0);
    EXPECT_EQ(p.state[3], 0.0);
    EXPECT_EQ(p.state[4], 0.0);
  }
  const struct {
    const char* name;
    double str[8];
    int group;      // 0 membrane, 3 bending: the group that reaches the limit
    double limit;   // plane-stress Mises value of that group
  } cases[] = {
      {"membrane tension", {0.05, 0, 0, 0, 0, 0, 0, 0}, 0, sy * kT},
      {"biaxial membrane with shear", {0.03, 0.02, 0.04, 0, 0, 0, 0, 0}, 0, sy * kT},
      {"pure bending", {0, 0, 0, 5.0, 0, 0, 0, 0}, 3, sy * kT * kT / 4.0},
      {"bending and twist", {0, 0, 0, 3.0, -1.0, 2.0, 0, 0}, 3, sy * kT * kT / 4.0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    PointReturn p;
    p.run(r, 2, k.str);
    EXPECT_EQ(p.ierr, 0) << p.listing.str();
    EXPECT_NEAR(mises3(p.res + k.group), k.limit, 2e-4 * k.limit);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p.res[3 - k.group + i], 0.0, 1e-9 * k.limit);
    EXPECT_GT(p.state[0], 0.0);
  }
}

TEST(ShellKernels, KinematicHardeningKeepsResultantsAndPlasticStrainsConsistent) {
  // After a plastic step the resultants (back resultants included) are the elastic law applied
  // to the total strains minus the stored plastic strains.
  ShellRun r({});
  ASSERT_GT(r.section(11).RPROP(24), 0.0);
  const double steps[2][8] = {{0.03, 0.01, 0.02, 0, 0, 0, 0, 0}, {0.06, 0.015, 0.03, 0, 0, 0, 0, 0}};
  PointReturn p;
  for (const double* str : steps) {
    p.run(r, 11, str);
    ASSERT_EQ(p.ierr, 0) << p.listing.str();
    double e[8], el[8];
    for (int i = 0; i < 8; ++i) e[i] = str[i] - p.eps[i];
    const double th[2] = {1, 1};
    ISTGP6(1, 8, el, e, r.rp(11) + 4, th, 2, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p.res[i], el[i], 1e-9 * std::fabs(p.res[0])) << i;
    p.state[2] = p.state[0];
  }
  EXPECT_GT(p.state[0], 0.0);
}

// Components of the generalised strains (STRESS false: e11, e22, g12, k11, k22, 2 k12, g13,
// g23) or of the resultants in axes turned by ANGLE.
void turn_point(double* v, double angle, bool stress) {
  const double c = std::cos(angle), s = std::sin(angle);
  for (double* t : {v, v + 3}) {
    const double a = t[0], b = t[1], o = stress ? t[2] : 0.5 * t[2];
    t[0] = c * c * a + s * s * b + 2.0 * c * s * o;
    t[1] = s * s * a + c * c * b - 2.0 * c * s * o;
    t[2] = (c * s * (b - a) + (c * c - s * s) * o) * (stress ? 1.0 : 2.0);
  }
  const double q1 = v[6], q2 = v[7];
  v[6] = c * q1 + s * q2;
  v[7] = -s * q1 + c * q2;
}

TEST(ShellKernels, ResultantReturnIsTheSameInTurnedAxes) {
  // Two plastic steps of membrane, bending and shear strains, once in the given axes and once
  // in axes turned by 30 and by 45 degrees: the resultants are the same tensors. Sections 2
  // (isotropic hardening) and 11 (kinematic hardening too).
  ShellRun r({});
  const double steps[2][8] = {{0.03, 0.005, 0.02, 0.4, -0.2, 0.5, 0.004, -0.002},
                              {0.05, 0.01, 0.045, 0.9, -0.3, 0.8, 0.006, -0.001}};
  for (int isec : {2, 11})
    for (double deg : {30.0, 45.0}) {
      SCOPED_TRACE("section " + std::to_string(isec) + ", " + std::to_string(deg) + " degrees");
      const double angle = deg * M_PI / 180.0;
      PointReturn a, b;
      for (const double* str : steps) {
        double turned[8];
        std::copy(str, str + 8, turned);
        turn_point(turned, angle, false);
        a.run(r, isec, str);
        b.run(r, isec, turned);
        ASSERT_EQ(a.ierr + b.ierr, 0) << a.listing.str() << b.listing.str();
        double expected[8];
        std::copy(a.res, a.res + 8, expected);
        turn_point(expected, angle, true);
        for (int i = 0; i < 8; ++i) EXPECT_NEAR(b.res[i], expected[i], 1e-6 * std::fabs(a.res[0])) << i;
        EXPECT_NEAR(b.state[0], a.state[0], 1e-9);
        a.state[2] = a.state[0];
        b.state[2] = b.state[0];
      }
      EXPECT_GT(a.state[0], 0.0);
    }
}

TEST(ShellKernels, ResultantHardeningBranches) {
  // Power law C0 (C1 + e)^C2 continued by its tangent below 0.02; linear and saturation laws.
  const double pw[4] = {500.0, 0.01, 0.2, 0.0};
  double s1 = 0, h1 = 0, s2 = 0, h2 = 0;
  resultant_hardening(pw, 0.02, s1, h1);
  resultant_hardening(pw, 0.02 * (1.0 + 1e-12), s2, h2);
  EXPECT_NEAR(s1, 500.0 * std::pow(0.03, 0.2), 1e-9);
  EXPECT_NEAR(s1, s2, 1e-8);
  EXPECT_NEAR(h1, h2, 1e-6);
  resultant_hardening(pw, 0.0, s2, h2);
  EXPECT_NEAR(s2, s1 - 0.02 * h1, 1e-9);
  EXPECT_EQ(h2, h1);
  const double lin[4] = {10.0, 100.0, 0.0, 0.0};
  resultant_hardening(lin, 0.1, s1, h1);
  EXPECT_DOUBLE_EQ(s1, 20.0);
  EXPECT_EQ(h1, 100.0);
  const double sat[4] = {10.0, 1.0, 5.0, 30.0};
  resultant_hardening(sat, 0.0, s1, h1);
  EXPECT_DOUBLE_EQ(s1, 10.0);
  EXPECT_DOUBLE_EQ(h1, 1.0 + 20.0 * 5.0);
}

TEST(ShellKernels, LayeredSectionsCarryMisesCoefficients) {
  ShellRun r({});
  const SECT_RECORD& s = r.section(3);
  const double mises[6] = {1.0, -0.5, 1.0, 3.0, 3.0, 3.0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_DOUBLE_EQ(s.RPROP(22 + i), mises[i]) << i;
    EXPECT_DOUBLE_EQ(s.RPROP(16 + i), mises[i]) << i;
  }
  // The layer return measures sqrt(s11^2 - s11 s22 + s22^2 + 3 (s12^2 + t13^2 + t23^2)).
  double sig[5] = {3.0, 1.0, 0.5, 0.2, -0.1}, eps[5] = {}, ebar = 0.0, seq = 0.0;
  int ierr = 0;
  CORR06(sig, eps, ebar, s.RPROP.data() + 10, s.RPROP.data() + 4, s.RPROP.data() + 15, s.RPROP.data() + 21, ierr, seq,
         1, r.t.c_input);
  EXPECT_NEAR(seq, std::sqrt(9.0 - 3.0 + 1.0 + 3.0 * (0.25 + 0.04 + 0.01)), 1e-12);
  EXPECT_EQ(ebar, 0.0);
  // Beyond yield the layer returns to the hardened yield value.
  double big[5] = {40.0, 0.0, 0.0, 0.0, 0.0};
  CORR06(big, eps, ebar, s.RPROP.data() + 10, s.RPROP.data() + 4, s.RPROP.data() + 15, s.RPROP.data() + 21, ierr, seq,
         1, r.t.c_input);
  EXPECT_EQ(ierr, 0) << r.listing.str();
  EXPECT_GT(ebar, 0.0);
  EXPECT_NEAR(seq, 10.0 + 100.0 * ebar, 1e-5 * seq);
  EXPECT_NEAR(mises3(big), seq, 1e-9 * seq);
}

// A steel layer (E 210000, nu 0.3, Mises, 250 + 500 eps_p): D11, D12, D22, D33, Ds, then the
// section entries from 11 (C0..C3, kinematic, potential and yield coefficients).
constexpr double kSteelD[5] = {230769.23076923, 69230.769230769, 230769.23076923, 80769.230769231, 67307.692307692};
constexpr double kSteelH[17] = {250.0, 500.0, 0.0, 0.0, 0.0, 1.0, -0.5, 1.0, 3.0, 3.0, 3.0, 1.0, -0.5, 1.0, 3.0, 3.0, 3.0};

double layer_mises(const double* s) {
  return std::sqrt(s[0] * s[0] - s[0] * s[1] + s[1] * s[1] + 3.0 * (s[2] * s[2] + s[3] * s[3] + s[4] * s[4]));
}

TEST(ShellKernels, LayerReturnConvergesFromFarOutsideTheYieldSurface) {
  // Trial stresses of layers of a crushed tube one step in (the first two are from the corner
  // where three iterations did not reach the yield value), and trials up to 1e5 times the yield
  // stress in the directions that converge slowest.
  struct Case {
    const char* name;
    double trial[5];
    double ebar;
  } cases[] = {
      {"tube corner", {-4921.0, -6691.0, 2902.0, -143.9, 13.82}, 1.291},
      {"tube corner, later", {-22250.0, -35450.0, 14650.0, -465.6, 23.08}, 1.69},
      {"uniaxial x30", {7500.0, 0.0, 0.0, 0.0, 0.0}, 0.0},
      {"plane strain x1000", {288675.0, 144337.0, 0.0, 0.0, 0.0}, 0.0},
      {"mixed x1e5", {1.5e7, -4.5e6, 1.05e7, 3.0e6, 1.5e6}, 0.5},
      {"uniaxial x1.5, hardened", {1125.0, 0.0, 0.0, 0.0, 0.0}, 1.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ShellRun r({});
    double sig[5], eps[5] = {1e-3, -2e-3, 3e-3, 0.0, 0.0}, seq = 0.0;
    for (int i = 0; i < 5; ++i) sig[i] = k.trial[i];
    const double eps0[5] = {eps[0], eps[1], eps[2], eps[3], eps[4]};
    double ebar = k.ebar;
    int ierr = 0;
    CORR06(sig, eps, ebar, kSteelH, kSteelD, kSteelH + 5, kSteelH + 11, ierr, seq, 7, r.t.c_input);
    EXPECT_EQ(ierr, 0) << r.console.str();
    if (ierr != 0) continue;
    EXPECT_EQ(r.console.str().find("NO convergence"), std::string::npos);
    EXPECT_GT(ebar, 0.0);
    const double sy = 250.0 + 500.0 * (k.ebar + ebar);
    EXPECT_NEAR(seq, sy, 1e-6 * sy);
    EXPECT_NEAR(layer_mises(sig), sy, 1e-6 * sy);
    // The plastic strains took up what the stress lost: D (eps - eps0) = trial - returned.
    const double de[5] = {eps[0] - eps0[0], eps[1] - eps0[1], eps[2] - eps0[2], eps[3] - eps0[3], eps[4] - eps0[4]};
    const double ds[5] = {kSteelD[0] * de[0] + kSteelD[1] * de[1], kSteelD[1] * de[0] + kSteelD[2] * de[1],
                          kSteelD[3] * de[2], kSteelD[4] * de[3], kSteelD[4] * de[4]};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(ds[i], k.trial[i] - sig[i], 1e-9 * std::fabs(k.trial[0]) + 1e-6) << i;
    // From the returned state the same stress is elastic.
    double again[5] = {sig[0], sig[1], sig[2], sig[3], sig[4]}, eb = k.ebar + ebar;
    CORR06(again, eps, eb, kSteelH, kSteelD, kSteelH + 5, kSteelH + 11, ierr, seq, 7, r.t.c_input);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(eb, 0.0);
  }
}

TEST(ShellKernels, AFailedLayerNamesTheElementPointAndLayer) {
  // A yield stress of zero: the relative yield condition is never met.
  ShellRun r({});
  double h[17];
  for (int i = 0; i < 17; ++i) h[i] = kSteelH[i];
  h[0] = h[1] = 0.0;
  const double th[4] = {1.0, 1.0, 1.0, 1.0};
  double lst[12 * 3] = {}, lsig[10 * 3], sum[10] = {}, res[16];
  // Two points of 3 layers; the second point is stretched 2 % along x1, the first not at all.
  const double str[16] = {1, 1, 0, 0, 0, 0, 0, 0, 1.0404, 1, 0, 0, 0, 0, 0, 0};
  int ierr = 0;
  SLAYER(2, 8, res, str, kSteelD, h, lst, lsig, th, 3, 1.0, ierr, sum, 41, true, r.t.c_input);
  EXPECT_EQ(ierr, 1);
  const std::string con = r.console.str();
  EXPECT_NE(con.find(" NO convergence in constitutive equation * STOP *"), std::string::npos) << con;
  for (const char* layer : {" layer 1", " layer 2", " layer 3"}) {
    const std::string head = std::string(" SLAYER: element      41 point 2") + layer +
                             ": no return from the elastic trial strain  0.1980E-01  0.0000E+00";
    EXPECT_NE(con.find(head), std::string::npos) << con;
    EXPECT_NE(r.log.str().find(head), std::string::npos) << r.log.str();
  }
  EXPECT_EQ(con.find(" point 1"), std::string::npos) << con;
  EXPECT_NE(con.find("times the yield stress  0.0000E+00)"), std::string::npos) << con;

  // A point bent so sharply that its last layer lies beyond the fold's centre (its metric
  // inverts, to first order in z and exactly): named on the console, the record with its
  // measures in the log.
  ShellRun q({});
  const double bent[8] = {1.0, 1.0, 0.0, -6.0, 0.0, 0.0, 0.0, 0.0};
  double l2[6 * 3] = {}, s2[5 * 3], m2[5] = {}, r2[8];
  ierr = 0;
  SLAYER(1, 8, r2, bent, kSteelD, kSteelH, l2, s2, th, 3, 1.0, ierr, m2, 42, true, q.t.c_input);
  EXPECT_EQ(ierr, 1);
  EXPECT_NE(q.console.str().find(" SLAYER: element      42 point 1 layer 3: the layer metric has a negative eigenvalue"),
            std::string::npos)
      << q.console.str();
  EXPECT_EQ(q.console.str().find("layer 1:"), std::string::npos) << q.console.str();
  EXPECT_NE(q.log.str().find("   42"), std::string::npos) << q.log.str();
}

TEST(ShellKernels, LayeredIntegrationEdgeCases) {
  ShellRun r({});
  const double th[2] = {1.0, 1.0};
  double lst[30] = {}, lsig[25], sum[5] = {}, res[8];
  int ierr = 0;
  const double* d = r.rp(7) + 4;  // elastic D11, D12, D22, D33, Ds
  {
    SCOPED_TRACE("undeformed");
    const double str[8] = {1, 1, 0, 0, 0, 0, 0, 0};
    SLAYER(1, 8, res, str, d, r.rp(7) + 10, lst, lsig, th, 3, kT, ierr, sum, 1, false, r.t.c_input);
    for (double v : res) EXPECT_NEAR(v, 0.0, 1e-15);
  }
  {
    SCOPED_TRACE("one layer");
    const double str[8] = {1.02, 0.99, 0.01, 0.3, 0.2, 0.1, 0.01, 0.02};
    SLAYER(1, 8, res, str, d, r.rp(7) + 10, lst, lsig, th, 1, kT, ierr, sum, 1, false, r.t.c_input);
    for (int i = 3; i < 6; ++i) EXPECT_EQ(res[i], 0.0);
    EXPECT_GT(res[0], 0.0);
    EXPECT_DOUBLE_EQ(res[6], kT * d[4] * 0.01);
  }
  {
    SCOPED_TRACE("equal stretches");
    const double str[8] = {1.0201, 1.0201, 0, 0, 0, 0, 0, 0};
    SLAYER(1, 8, res, str, d, r.rp(7) + 10, lst, lsig, th, 3, kT, ierr, sum, 1, false, r.t.c_input);
    for (double v : res) EXPECT_TRUE(std::isfinite(v));
    EXPECT_DOUBLE_EQ(res[0], res[1]);
    // Logarithmic strain ln 1.01 in both directions, stress conjugate to the metric.
    EXPECT_NEAR(res[0], kT * (d[0] + d[1]) * std::log(1.01) / (1.01 * 1.01), 1e-12);
  }
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(sum[0], 0.0);  // an elastic section leaves the plastic summaries alone
}

TEST(ShellKernels, SixNodeTriangle) {
  double n[6], dn[12];
  const double pts[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}};
  for (int j = 0; j < 6; ++j) {
    SHAPE7(pts[j][0], pts[j][1], n, dn);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(n[i], i == j ? 1.0 : 0.0, 1e-15) << i << " at node " << j;
  }
  SHAPE7(1.0 / 3.0, 1.0 / 3.0, n, dn);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(n[i], -1.0 / 9.0, 1e-15);
  for (int i = 3; i < 6; ++i) EXPECT_NEAR(n[i], 4.0 / 9.0, 1e-15);
  SHAPE7(0.2, 0.7, n, dn);
  double s = 0, ds = 0, dt = 0;
  for (int i = 0; i < 6; ++i) {
    s += n[i];
    ds += dn[i];
    dt += dn[6 + i];
  }
  EXPECT_NEAR(s, 1.0, 1e-15);
  EXPECT_NEAR(ds, 0.0, 1e-15);
  EXPECT_NEAR(dt, 0.0, 1e-15);
}

TEST(ShellKernels, TensorTransferInversesAndIdentity) {
  const double id[4] = {1, 0, 0, 1}, j[4] = {1.3, -0.4, 0.7, 2.1};
  const double a0[3] = {0.3, -1.2, 0.8};
  for (int mode = 1; mode <= 4; ++mode) {
    double a[3] = {a0[0], a0[1], a0[2]}, b[3] = {a0[0], a0[1], a0[2]};
    CONCAR(a, b, id, mode);
    for (int i = 0; i < 3; ++i) {
      EXPECT_DOUBLE_EQ(a[i], a0[i]);
      EXPECT_DOUBLE_EQ(b[i], a0[i]);
    }
  }
  for (int forward : {1, 3}) {
    SCOPED_TRACE(forward);
    double a[3] = {a0[0], a0[1], a0[2]}, b[3];
    CONCAR(a, b, j, forward);
    a[0] = a[1] = a[2] = 0.0;
    CONCAR(a, b, j, forward + 1);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], a0[i], 1e-14);
  }
  // A strain tensor (shear doubled) and a stress tensor give the same invariant work.
  double e[3] = {0.3, -0.2, 0.4}, s[3] = {2.0, 1.0, -0.5}, eb[3], sb[3];
  CONCAR(e, eb, j, 1);
  CONCAR(s, sb, j, 3);
  EXPECT_NEAR(e[0] * s[0] + e[1] * s[1] + e[2] * s[2], eb[0] * sb[0] + eb[1] * sb[1] + eb[2] * sb[2], 1e-13);
  double untouched[3] = {5, 5, 5}, other[3] = {6, 6, 6};
  CONCAR(untouched, other, j, 7);
  EXPECT_EQ(untouched[0], 5.0);
  EXPECT_EQ(other[0], 6.0);
}

}  // namespace
}  // namespace tarsk::shell_kernels_test
