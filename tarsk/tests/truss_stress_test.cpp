#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "elements/truss/truss_db.hpp"
#include "input/c_input.hpp"
#include "materials/mat_db.hpp"

namespace tarsk::truss_stress_test {
namespace {

// A truss section over a material built by hand.
struct Bar {
  MAT_RECORD mat;
  SECT_RECORD sec;
  Stre02Cache cache;
  std::array<double, 8> st{};
  std::ostringstream console;
  C_INPUT input;
  Bar(int matype, double E, double nu, int yield, int law, int kin, double area, double strai,
      int stype) {
    input.console = &console;
    mat.MATYPE = matype;
    mat.MTYPE(3) = yield;
    mat.MTYPE(4) = law;
    mat.MTYPE(5) = kin;
    mat.PROPE.alloc(22);
    mat.PROPE(1) = E;
    mat.PROPE(2) = nu;
    mat.PROPP.alloc(27);
    sec.SECTYP = SECTYP_TRUSS;
    sec.MAT = &mat;
    sec.RPROP.alloc(2);
    sec.RPROP(1) = area;
    sec.RPROP(2) = strai;
    sec.IPROP.alloc(2);
    sec.IPROP(1) = stype;
  }
  double update(double eps, double lambda = 1.0) {
    bool newsec = true;
    EXPECT_TRUE(STRE02(cache, sec, eps, st.data(), newsec, lambda, input));
    EXPECT_FALSE(newsec);
    return st[2];
  }
};

TEST(TrussStress, StrainMeasures) {
  struct Case {
    int stype;
    double lambda, strain;
  } cases[] = {{0, 2.0, 1.5}, {1, 2.0, std::log(2.0)}, {2, 2.0, std::log(2.0)}, {3, 2.0, 1.0},
               {0, 1.0, 0.0}, {3, 0.5, -0.5}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(STRA02(c.stype, c.lambda), c.strain) << c.stype;
}

TEST(TrussStress, ElasticForceByStrainType) {
  // sigma = E eps + s0 + E*STRAI; N = sigma * A * g(stype).
  struct Case {
    int stype;
    double eps, lambda, strai, s0, sigma, force;
  } cases[] = {
      {3, 0.01, 1.01, 0.0, 0.0, 2.0, 2.0 * 0.5},
      {0, 0.01, 1.2, 0.0, 0.0, 2.0, 2.0 * 0.5 * 1.2},
      {2, 0.01, 1.25, 0.0, 0.0, 2.0, 2.0 * 0.5 / 1.25},
      {1, 0.01, 1.25, 0.0, 0.0, 2.0, 2.0 * 0.5 / 1.25},  // elastic: volume ratio 1
      {3, 0.0, 1.0, 0.005, 0.0, 1.0, 0.5},  // initial strain of the section
      {2, 0.0, 1.0, 0.0, 6.0, 6.0, 3.0},    // prestress carried unchanged at rest
  };
  for (const Case& c : cases) {
    Bar b(1, 200.0, 0.3, 1, 0, 0, 0.5, c.strai, c.stype);
    b.st[1] = c.s0;
    EXPECT_DOUBLE_EQ(b.update(c.eps, c.lambda), c.sigma) << c.stype;
    EXPECT_NEAR(b.st[3], c.force, 1e-14) << c.stype;
  }
}

TEST(TrussStress, PlasticLoadingUnloadingAndHardening) {
  // Perfect plasticity, yield 1, E 100: load to 0.02, unload to 0.01, reload in compression.
  Bar b(1, 100.0, 0.3, 2, 1, 1, 1.0, 0.0, 3);
  b.mat.PROPP(1) = 1.0;
  struct Step {
    double eps, sigma, epsp, eqpl;
  } steps[] = {{0.005, 0.5, 0.0, 0.0},   {0.02, 1.0, 0.01, 0.01},  {0.01, 0.0, 0.01, 0.01},
               {0.0, -1.0, 0.01, 0.01},  {-0.01, -1.0, 0.0, 0.02}, {0.02, 1.0, 0.01, 0.03}};
  for (const Step& s : steps) {
    EXPECT_NEAR(b.update(s.eps), s.sigma, 1e-14) << s.eps;
    EXPECT_NEAR(b.st[4], s.epsp, 1e-15) << s.eps;
    EXPECT_NEAR(b.st[6], s.eqpl, 1e-15) << s.eps;
  }
  // Linear kinematic hardening: the back stress moves by Hk * dgamma.
  Bar k(1, 100.0, 0.3, 2, 1, 2, 1.0, 0.0, 3);
  k.mat.PROPP(1) = 1.0;
  k.mat.PROPP(6) = 100.0;
  k.update(0.03);  // trial 3, f = 2, dgamma = 2 / 200 = 0.01
  EXPECT_NEAR(k.st[4], 0.01, 1e-15);
  EXPECT_NEAR(k.st[5], 1.0, 1e-14);
  EXPECT_NEAR(k.st[2], 2.0, 1e-14);
  // Reverse: elastic range [alpha - 1, alpha + 1] = [0, 2]; eps 0.015 gives sigma 0.5, elastic.
  EXPECT_NEAR(k.update(0.015), 0.5, 1e-14);
  EXPECT_NEAR(k.st[4], 0.01, 1e-15);
  // Linear isotropic hardening: sigma = sy + h * dgamma.
  Bar h(1, 100.0, 0.3, 2, 2, 1, 1.0, 0.0, 3);
  h.mat.PROPP(1) = 1.0;
  h.mat.PROPP(2) = 100.0;
  EXPECT_NEAR(h.update(0.03), 2.0, 1e-14);  // dgamma = 2/200 = 0.01, sy = 1 + 1
  // Hardening by curve (law 5): slope of the segment found at the current plastic strain.
  Bar c(1, 100.0, 0.3, 2, 5, 1, 1.0, 0.0, 3);
  MAT_CURVE cur;
  cur.NUMPTS = 2;
  cur.POINTS = {0.0, 1.0, 0.0, 1.0, 101.0, 0.0};
  curve_slopes(cur);
  c.mat.curves.push_back(cur);
  c.mat.PROPP(1) = 1.0;
  c.mat.PROPP(2) = 100.0;
  EXPECT_NEAR(c.update(0.03), 2.0, 1e-14);
  EXPECT_NEAR(c.st[6], 0.01, 1e-15);
  // STYPE 1 uses the volume ratio 1 + (sigma / E)(1 - 2 nu).
  Bar j(1, 100.0, 0.25, 2, 1, 1, 1.0, 0.0, 1);
  j.mat.PROPP(1) = 1.0;
  j.update(0.02, 1.0);
  EXPECT_NEAR(j.st[3], 1.0 * (1.0 + 0.01 * 0.5), 1e-14);
}

TEST(TrussStress, RubberElasticPlasticAndIterationLimit) {
  // neo-Hookean C10 = 0.5: tau = lambda^2 - 1/lambda; stored stress tau * lambda^2.
  Bar r(6, 3.0, 0.5, 1, 0, 0, 1.0, 0.0, 2);
  r.mat.MTYPE(8) = 3;
  r.mat.PROPE(7) = 0.5;
  r.mat.PROPE(4) = 0.0;
  const double l = 1.2;
  EXPECT_NEAR(r.update(std::log(l), l), (l * l - 1 / l) * l * l, 1e-12);
  EXPECT_NEAR(r.st[3], (l * l - 1 / l) * l, 1e-12);  // N = S * A / lambda for STYPE 2
  // Plastic rubber: the return ends on the yield surface.
  Bar p(6, 3.0, 0.5, 2, 2, 1, 1.0, 0.0, 2);
  p.mat.MTYPE(8) = 3;
  p.mat.PROPE(7) = 0.5;
  p.mat.PROPE(4) = 100.0;
  p.mat.PROPP(1) = 0.2;
  p.mat.PROPP(2) = 0.5;
  const double tau = p.update(std::log(1.5), 1.5);
  EXPECT_NEAR(std::fabs(tau), 0.2 + 0.5 * p.st[6], 1e-4);
  EXPECT_GT(p.st[6], 0.0);
  EXPECT_NEAR(p.st[4], std::log(1.5) - std::log(1.5 / std::exp(p.st[4])), 1e-15);
  // A strongly softening rubber cannot be returned: the iteration limit stops it with a message.
  Bar n(6, 3.0, 0.5, 2, 2, 1, 1.0, 0.0, 2);
  n.mat.MTYPE(8) = 3;
  n.mat.PROPE(7) = 0.5;
  n.mat.PROPP(1) = 0.01;
  n.mat.PROPP(2) = -0.9;
  bool newsec = true;
  EXPECT_FALSE(STRE02(n.cache, n.sec, std::log(1.5), n.st.data(), newsec, 1.5, n.input));
  EXPECT_NE(n.console.str().find("NO convergence"), std::string::npos);
  // Without a yield stress (UNIAX not given) the rubber never yields: the elastic stress.
  Bar z(6, 3.0, 0.5, 2, 2, 1, 1.0, 0.0, 2);
  z.mat.MTYPE(8) = 3;
  z.mat.PROPE(7) = 0.5;
  z.mat.PROPP(2) = 0.5;
  EXPECT_NEAR(z.update(std::log(l), l), (l * l - 1 / l) * l * l, 1e-12);
  EXPECT_EQ(z.st[6], 0.0);
}

}  // namespace
}  // namespace tarsk::truss_stress_test
