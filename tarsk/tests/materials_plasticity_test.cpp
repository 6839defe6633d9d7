// Elasto-plastic stress updates: plane stress (Mises, Hill 48/79/90), orthotropic plane
// stress and three-dimensional return mapping, against hand solutions and the consistency
// and normality conditions of plasticity.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "materials/hardening.hpp"
#include "materials/mat_db.hpp"
#include "materials/orthotropic_plasticity.hpp"
#include "materials/plane_stress_plasticity.hpp"
#include "materials/plastic.hpp"
#include "materials/solid_plasticity.hpp"

namespace tarsk::materials_plasticity_test {
namespace {

constexpr double E = 210000.0, NU = 0.3, SY0 = 250.0;
constexpr double G = E / (2.0 * (1.0 + NU));
const double D11 = E / (1.0 - NU * NU), D12 = NU * E / (1.0 - NU * NU);

// ---------------------------------------------------------------------------------------
// Plane stress

// One layer point of a shell with an isotropic material and the STRE14 calling data.
struct PlanePoint {
  double d[4] = {D11, D12, D11, G};
  double hard[5] = {SY0, 0.0, 0.0, 0.0, 1.0};  // C0..C3, law
  List1<double> propp;                         // PROPP(1..27): yc = PROPP(16..27)
  double vars[4] = {0, 0, 0, 0};
  double stress[3] = {0, 0, 0};
  double eq = 0.0;
  int ierr = 0;
  bool flow = false;
  int yield = YIELD_MISES;
  Stre14State st;
  const double* curve = nullptr;
  int numpts = 0;
  std::ostringstream console;

  PlanePoint() {
    propp.alloc(27);
    set_yield(YIELD_MISES, 0);
  }
  // Coefficients by the material reader's COHILL (flow 1 = associated); mhill is the
  // exponent the reader leaves in entry 16.
  void set_yield(int code, int flowrule, double mhill = 0.0) {
    yield = code;
    for (int i = 16; i <= 27; ++i) propp(i) = 0.0;
    propp(16) = mhill;
    std::ostringstream listing;
    EXPECT_EQ(COHILL(propp, code, flowrule, listing), "");
  }
  void law(int code, double c0, double c1 = 0, double c2 = 0, double c3 = 0) {
    hard[0] = c0;
    hard[1] = c1;
    hard[2] = c2;
    hard[3] = c3;
    hard[4] = code;
  }
  // One call on the total strains e with transverse shears t1, t2.
  void update(const double* e, double t1 = 0.0, double t2 = 0.0, bool plastic = true,
              bool elastic_strain = false) {
    bool newmat = true;
    stress[0] = t1;
    stress[1] = t2;
    stress[2] = 0.0;
    STRE14(st, e, stress, d, hard, &propp(16), vars, ierr, 3, newmat, plastic, elastic_strain,
           curve, numpts, eq, yield, flow, console);
    EXPECT_FALSE(newmat);
  }
  // Strains whose elastic trial stress is s (from the current plastic strains).
  void strain_for(const double* s, double* e) const {
    const double det = D11 * D11 - D12 * D12;
    e[0] = (D11 * s[0] - D12 * s[1]) / det + vars[0];
    e[1] = (D11 * s[1] - D12 * s[0]) / det + vars[1];
    e[2] = s[2] / G + vars[2];
  }
};

double mises2(const double* s, double t1 = 0, double t2 = 0) {
  return std::sqrt(s[0] * s[0] - s[0] * s[1] + s[1] * s[1] + 3 * (s[2] * s[2] + t1 * t1 + t2 * t2));
}

// Cosine of the angle between two 3-vectors.
double cosine(const double* a, const double* b) {
  const double ab = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  return ab / std::sqrt((a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) *
                        (b[0] * b[0] + b[1] * b[1] + b[2] * b[2]));
}

// Hill 48 yield (or potential) value and its gradient (engineering shear) from the six
// coefficients F, G, H, L, M, N (no transverse shear).
double hill48(const double* c, const double* s, double* grad) {
  const double F = c[0], Gc = c[1], H = c[2], N = c[5];
  const double f2 = (Gc + H) * s[0] * s[0] - 2 * H * s[0] * s[1] + (F + H) * s[1] * s[1] +
                    2 * N * s[2] * s[2];
  const double f = std::sqrt(f2);
  if (grad) {
    grad[0] = ((Gc + H) * s[0] - H * s[1]) / f;
    grad[1] = ((F + H) * s[1] - H * s[0]) / f;
    grad[2] = 2 * N * s[2] / f;
  }
  return f;
}

TEST(PlaneStressPlasticity, StepsInsideTheSurfaceOrWithoutCorrectorStayElastic) {
  struct Case {
    const char* what;
    double s[3];  // trial stress
    double t1, t2;
    bool plastic;
    int yield;
  } cases[] = {
      {"Mises, 1.01 sy (inside the 1.05 % band)", {1.01 * SY0, 0, 0}, 0, 0, true, YIELD_MISES},
      {"Mises, shear plus transverse shear", {0, 0, 80}, 60, 50, true, YIELD_MISES},
      {"elastic computation far beyond yield", {3 * SY0, -SY0, 100}, 30, 40, false, YIELD_MISES},
      {"no corrector for ELASTI", {3 * SY0, 0, 0}, 10, 0, true, YIELD_ELASTI},
      {"no corrector for BBC03", {3 * SY0, 0, 0}, 0, 10, true, YIELD_BBC03},
  };
  for (const Case& c : cases) {
    PlanePoint p;
    p.yield = c.yield;
    p.vars[0] = 1e-3;  // plastic strains are subtracted from the total strains
    p.vars[1] = -5e-4;
    p.vars[3] = 0.02;
    double e[3];
    p.strain_for(c.s, e);
    p.update(e, c.t1, c.t2, c.plastic);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p.stress[i], c.s[i], 1e-9) << c.what;
    EXPECT_NEAR(p.eq, mises2(c.s, c.t1, c.t2), 1e-9) << c.what;
    EXPECT_EQ(p.vars[0], 1e-3) << c.what;
    EXPECT_EQ(p.vars[1], -5e-4) << c.what;
    EXPECT_EQ(p.vars[2], 0.0) << c.what;
    EXPECT_EQ(p.vars[3], 0.02) << c.what;
    EXPECT_FALSE(p.flow) << c.what;
    EXPECT_EQ(p.ierr, 0) << c.what;
  }
}

TEST(PlaneStressPlasticity, ElasticStrainFlagTakesTheStrainAsElastic) {
  PlanePoint p;
  p.vars[0] = 0.5;  // would dominate if it were subtracted
  const double e[3] = {1e-4, -2e-4, 3e-4};
  p.update(e, 0, 0, true, true);
  EXPECT_NEAR(p.stress[0], D11 * 1e-4 - D12 * 2e-4, 1e-9);
  EXPECT_NEAR(p.stress[1], D12 * 1e-4 - D11 * 2e-4, 1e-9);
  EXPECT_NEAR(p.stress[2], G * 3e-4, 1e-9);
  EXPECT_FALSE(p.flow);
}

// A trial beyond the yield surface with perfect plasticity: the return lands on the surface
// within the corrector's 1 %, the plastic strain increment is D^-1 times the stress drop and
// its plastic work is sy times the equivalent increment. Each iteration flows along the
// gradient where it stands, so the increment is normal to the surface where the return
// ends for trials near the surface (at twice the yield stress it is only nearly so).
TEST(PlaneStressPlasticity, MisesReturnIsConsistentAndNormal) {
  struct Case {
    double s[3];
    double min_cosine;
  } cases[] = {{{1.15 * SY0, 0, 0}, 0.9995},
               {{0, 0, 1.15 * SY0 / std::sqrt(3.0)}, 0.9995},
               {{0.8 * SY0, -0.3 * SY0, 0.3 * SY0}, 0.9995},
               {{2 * SY0, 0, 0}, 0.98},
               {{0, 0, 2 * SY0 / std::sqrt(3.0)}, 0.9995},
               {{1.5 * SY0, -0.8 * SY0, 0.6 * SY0}, 0.98},
               {{2 * SY0, 2 * SY0, 0}, 0.9995}};
  for (const Case& c : cases) {
    const double* s = c.s;
    PlanePoint p;
    double e[3];
    p.strain_for(s, e);
    p.update(e);
    ASSERT_EQ(p.ierr, 0);
    EXPECT_TRUE(p.flow);
    EXPECT_NEAR(mises2(p.stress), SY0, 0.01 * SY0);
    EXPECT_NEAR(p.eq, mises2(p.stress), 1e-9);
    // D * dep equals the stress drop.
    const double* dep = p.vars;
    EXPECT_NEAR(D11 * dep[0] + D12 * dep[1], s[0] - p.stress[0], 1e-6 * SY0);
    EXPECT_NEAR(D12 * dep[0] + D11 * dep[1], s[1] - p.stress[1], 1e-6 * SY0);
    EXPECT_NEAR(G * dep[2], s[2] - p.stress[2], 1e-6 * SY0);
    double grad[3];
    const double mis[6] = {0.5, 0.5, 0.5, 1.5, 1.5, 1.5};
    hill48(mis, p.stress, grad);
    EXPECT_GT(cosine(dep, grad), c.min_cosine) << s[0] << " " << s[1] << " " << s[2];
    const double work = p.stress[0] * dep[0] + p.stress[1] * dep[1] + p.stress[2] * dep[2];
    EXPECT_NEAR(work, SY0 * p.vars[3], 0.02 * SY0 * p.vars[3]);
  }
}

// Uniaxial tension in direction 1: e11 grows, e22 is found (bisection) so that s22 = 0.
// The stress follows the hardening law of the equivalent plastic strain within the
// correctors' tolerances (1 % on return, 1.05 % elastic band) and matches the hand solution
// e11 = sy(ep)/E + ep; the flow is incompressible (ep22 = -ep11/2).
TEST(PlaneStressPlasticity, UniaxialPathFollowsTheHardeningCurve) {
  MAT_CURVE curve;
  curve.NUMPTS = 3;
  curve.POINTS = {0.0, SY0, 0, 0.05, 350.0, 0, 0.5, 500.0, 0};
  curve_slopes(curve);
  struct Case {
    const char* what;
    int law;
    double c0, c1, c2, c3;
  } cases[] = {
      {"linear", 2, SY0, 1000.0, 0, 0},
      {"saturation", 4, SY0, 200.0, 20.0, 400.0},
      {"Voce", 7, SY0, 150.0, 15.0, 0},
      {"curve", 5, SY0, curve.slope(1), 0, 0},
  };
  for (const Case& c : cases) {
    PlanePoint p;
    p.law(c.law, c.c0, c.c1, c.c2, c.c3);
    if (c.law == 5) {
      p.curve = curve.POINTS.data();
      p.numpts = curve.NUMPTS;
    }
    auto sy = [&](double ep) {
      double y = 0, h = 0;
      if (c.law == 5) {
        int k = 1;
        return INTE_CR(curve, ep, k);
      }
      ISOHA14(c.law, y, h, ep, c.c0, c.c1, c.c2, c.c3);
      return y;
    };
    for (int step = 1; step <= 300; ++step) {
      const double e11 = step * 0.0001;
      double saved[4];
      for (int i = 0; i < 4; ++i) saved[i] = p.vars[i];
      double lo = -e11, hi = e11;
      for (int it = 0; it < 80; ++it) {
        for (int i = 0; i < 4; ++i) p.vars[i] = saved[i];
        const double e[3] = {e11, 0.5 * (lo + hi), 0};
        p.update(e);
        if (p.stress[1] > 0) hi = e[1];
        else lo = e[1];
      }
      ASSERT_EQ(p.ierr, 0) << c.what;
      const double ep = p.vars[3], sig = p.stress[0];
      EXPECT_NEAR(p.stress[1], 0.0, 1e-3 * sig) << c.what << " step " << step;
      if (e11 * E <= SY0) {
        EXPECT_EQ(ep, 0.0) << c.what;
        EXPECT_NEAR(sig, E * e11, 1e-3 * sig) << c.what;
        continue;
      }
      EXPECT_NEAR(sig, sy(ep), 0.0205 * sy(ep)) << c.what << " step " << step;
      EXPECT_NEAR(p.eq, sig, 1e-3 * sig) << c.what;
      // Hand solution at this e11: e11 = sy(x)/E + x, by bisection.
      double a = 0, b = e11;
      for (int it = 0; it < 200; ++it) {
        const double mid = 0.5 * (a + b);
        if (sy(mid) / E + mid > e11) b = mid;
        else a = mid;
      }
      EXPECT_NEAR(ep, a, 0.02 * a + 3e-5) << c.what << " step " << step;
      EXPECT_NEAR(p.vars[0], ep, 0.02 * ep) << c.what << " step " << step;
      EXPECT_NEAR(p.vars[1], -ep / 2, 0.02 * ep) << c.what << " step " << step;
    }
    EXPECT_TRUE(p.flow);
  }
}

// The hardening curve below its first and beyond its last abscissa: the first value and
// slope, the last value and the last segment's slope. Checked through the first return of a
// pure-shear trial, whose Mises return is exact: sy + H*dl = f - 3G*dl.
TEST(PlaneStressPlasticity, CurveEndsGiveEndValuesAndSlopes) {
  MAT_CURVE curve;
  curve.NUMPTS = 3;
  curve.POINTS = {0.1, 300.0, 0, 0.2, 400.0, 0, 0.4, 450.0, 0};
  curve_slopes(curve);
  struct Case {
    double ep, sy, h;
  } cases[] = {{0.0, 300.0, 1000.0}, {1.0, 450.0, 250.0}};
  for (const Case& c : cases) {
    PlanePoint p;
    p.law(5, 0, 0);
    p.curve = curve.POINTS.data();
    p.numpts = curve.NUMPTS;
    p.vars[3] = c.ep;
    const double tau = 2 * c.sy / std::sqrt(3.0);
    const double s[3] = {0, 0, tau};
    double e[3];
    p.strain_for(s, e);
    p.update(e);
    const double dl = (std::sqrt(3.0) * tau - c.sy) / (3 * G + c.h);
    EXPECT_NEAR(p.vars[3] - c.ep, dl, 1e-9 * dl) << c.ep;
    EXPECT_NEAR(p.eq, c.sy + c.h * dl, 1e-6) << c.ep;
  }
}

// Isotropic data of every anisotropic yield function reduce it to Mises: the same return.
TEST(PlaneStressPlasticity, IsotropicHillFunctionsReduceToMises) {
  struct Case {
    const char* what;
    int yield, flow;
    int entry[4];
    double value[4];
  } cases[] = {
      {"Hill 48 from Lankford 1", YIELD_HILL48, 1, {pp::R0, pp::R45, pp::R90, 0}, {1, 1, 1, 0}},
      {"Hill 48 from strength ratios 1", YIELD_HILL48, 0, {pp::S90, pp::BIUNI, pp::SXY, 0},
       {1, 1, 1, 0}},
      {"Hill 79, m = 2, RM 1", YIELD_HILL79, 0, {pp::RM, 0, 0, 0}, {1, 0, 0, 0}},
      {"Hill 90, m = 2, r = 1", YIELD_HILL90, 0, {pp::R0, pp::R45, pp::R90, 0}, {1, 1, 1, 0}},
  };
  const double trials[][3] = {{2 * SY0, 0, 0}, {1.2 * SY0, -0.9 * SY0, 0.4 * SY0},
                              {0.3 * SY0, 1.4 * SY0, -0.7 * SY0}};
  for (const Case& c : cases) {
    for (const auto& s : trials) {
      PlanePoint mises, hill;
      hill.law(2, SY0, 800.0);
      mises.law(2, SY0, 800.0);
      for (int k = 0; k < 4; ++k)
        if (c.entry[k] > 0) hill.propp(c.entry[k]) = c.value[k];
      hill.set_yield(c.yield, c.flow);
      double e[3];
      mises.strain_for(s, e);
      mises.update(e);
      hill.update(e);
      ASSERT_EQ(hill.ierr, 0) << c.what;
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(hill.stress[i], mises.stress[i], 1e-8 * SY0) << c.what;
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(hill.vars[i], mises.vars[i], 1e-12) << c.what;
      EXPECT_NEAR(hill.eq, mises.eq, 1e-8 * SY0) << c.what;
    }
  }
}

// Transverse shears enter the yield function (so a point can yield under them), weighted
// by 2M (s13) and 2L (s23) in Hill 48, but are not corrected.
TEST(PlaneStressPlasticity, TransverseShearsEnterTheYieldFunction) {
  struct Case {
    const char* what;
    bool hill;
    double t1, t2;
  } cases[] = {{"Mises, s13", false, 100, 0},
               {"Mises, s23", false, 0, 100},
               {"Hill 48, s13", true, 100, 0},
               {"Hill 48, s23", true, 0, 100},
               {"Hill 48, both", true, 60, 90}};
  for (const Case& c : cases) {
    PlanePoint p;
    if (c.hill) {
      p.propp(pp::S90) = 1.3;
      p.propp(pp::BIUNI) = 1.1;
      p.propp(pp::SXY) = 0.9;
      p.set_yield(YIELD_HILL48, 0);
    }
    const double* h = &p.propp(16);  // F, G, H, L, M, N
    if (c.hill) {
      ASSERT_GT(std::fabs(h[3] - h[4]), 0.1) << c.what;
    }
    auto f = [&](const double* t) {
      const double in = hill48(h, t, nullptr);
      return std::sqrt(in * in + 2 * h[4] * c.t1 * c.t1 + 2 * h[3] * c.t2 * c.t2);
    };
    const double s[3] = {SY0, 0.1 * SY0, 0.1 * SY0};
    double e[3];
    p.strain_for(s, e);
    p.update(e, c.t1, c.t2);
    ASSERT_TRUE(p.flow) << c.what;
    EXPECT_NEAR(f(p.stress), SY0, 0.01 * SY0) << c.what;
    EXPECT_NEAR(p.eq, f(p.stress), 1e-9 * SY0) << c.what;
    EXPECT_LT(p.stress[0], SY0) << c.what;
  }
}

// Trial stress along a direction, scaled so that the yield function f gives `level` there.
template <class F>
void scale_to(const double* dir, double level, F f, double* s) {
  const double f1 = f(dir);
  for (int i = 0; i < 3; ++i) s[i] = dir[i] * level / f1;
}

// Trial directions of the anisotropic cases, and the trial levels (times the yield stress):
// just beyond the surface (the increment is normal there to within the step's curvature)
// and far beyond it (consistency only).
const double kDirections[][3] = {{1, 0, 0},  {0, 1, 0},     {1, 1, 0},   {1, -1, 0},
                                 {0, 0, 1},  {1, 0.3, 0.4}, {-0.5, 1, 0.8}};
const double kLevels[] = {1.1, 2.5};

// Anisotropic Hill 48: uniaxial yield in direction 2 at S90 times the yield stress; the
// return lands on the yield surface and the plastic strain increment is normal to the
// potential, which differs from the yield function when the flow rule is not associated.
TEST(PlaneStressPlasticity, Hill48ReturnIsNormalToItsPotential) {
  struct Case {
    const char* what;
    int flow;
    bool lankford;
  } cases[] = {{"strength ratios only", 0, false},
               {"strength ratios with Lankford potential", 2, true},
               {"Lankford, associated", 1, true}};
  for (const Case& c : cases) {
    auto setup = [&](PlanePoint& p) {
      p.law(1, SY0);
      p.propp(pp::S90) = 1.2;
      p.propp(pp::BIUNI) = 1.1;
      p.propp(pp::SXY) = 0.95;
      if (c.lankford) {
        p.propp(pp::R0) = 2.0;
        p.propp(pp::R45) = 1.0;
        p.propp(pp::R90) = 1.5;
      }
      p.set_yield(YIELD_HILL48, c.flow);
    };
    for (const double level : kLevels)
      for (const auto& dir : kDirections) {
        PlanePoint p;
        setup(p);
        auto fy = [&](const double* t) { return hill48(&p.propp(16), t, nullptr); };
        double s[3], e[3];
        scale_to(dir, level * SY0, fy, s);
        p.strain_for(s, e);
        p.update(e);
        ASSERT_EQ(p.ierr, 0) << c.what;
        ASSERT_TRUE(p.flow) << c.what;
        double gp[3];
        hill48(&p.propp(22), p.stress, gp);
        EXPECT_NEAR(fy(p.stress), SY0, 0.01 * SY0) << c.what;
        if (level < 2) {
          EXPECT_GT(cosine(p.vars, gp), 0.998) << c.what << " " << dir[0] << " " << dir[1];
        }
      }
    if (c.flow == 0) {
      // Uniaxial in direction 2: inside the band at 1.009 * S90 * sy, plastic at 1.1 times.
      for (const double k : {1.009, 1.1}) {
        PlanePoint p;
        setup(p);
        const double s[3] = {0, k * 1.2 * SY0, 0};
        double e[3];
        p.strain_for(s, e);
        p.update(e);
        EXPECT_EQ(p.flow, k > 1.05) << k;
        EXPECT_NEAR(p.eq, k > 1.05 ? SY0 : k * SY0, 0.01 * SY0) << k;
      }
    }
  }
  // The two functions really differ in the non-associated case.
  PlanePoint q;
  q.propp(pp::S90) = 1.2;
  q.propp(pp::R0) = 2.0;
  q.propp(pp::R45) = 1.0;
  q.propp(pp::R90) = 1.5;
  q.set_yield(YIELD_HILL48, 2);
  EXPECT_GT(std::fabs(q.propp(18) / q.propp(17) - q.propp(24) / q.propp(23)), 0.1);
}

// Hill 79 and Hill 90 with exponents other than 2 (including m < 2, where the guards of the
// zero powers act: equibiaxial and pure-shear states): the return lands on the surface and
// the increment is normal to it.
TEST(PlaneStressPlasticity, Hill79And90ReturnsAreConsistentAndNormal) {
  struct Case {
    const char* what;
    int yield;
    double m;
  } cases[] = {{"Hill 79, m = 1.6", YIELD_HILL79, 1.6},
               {"Hill 79, m = 3", YIELD_HILL79, 3.0},
               {"Hill 90, m = 1.8", YIELD_HILL90, 1.8},
               {"Hill 90, m = 3", YIELD_HILL90, 3.0}};
  for (const Case& c : cases) {
    for (const double level : kLevels)
      for (const auto& dir : kDirections) {
        PlanePoint p;
        p.law(2, SY0, 500.0);
        p.propp(pp::R0) = 1.0;
        p.propp(pp::R45) = 1.2;
        p.propp(pp::R90) = 1.4;
        p.propp(pp::RM) = 1.6;
        p.set_yield(c.yield, 0, c.m);
        const double* h = &p.propp(16);
        // Independent evaluation of the yield function.
        auto f = [&](const double* t) {
          const double x = (t[0] - t[1]) * (t[0] - t[1]) + 4 * t[2] * t[2];
          const double sum = std::fabs(t[0] + t[1]);
          if (c.yield == YIELD_HILL79)
            return std::pow(h[2] * std::pow(x, c.m / 2) + h[1] * std::pow(sum, c.m), 1 / c.m);
          const double k = t[0] * t[0] + t[1] * t[1] + 2 * t[2] * t[2];
          const double b =
              h[3] * (t[0] - t[1]) * (t[0] - t[1]) - 2 * h[2] * (t[0] * t[0] - t[1] * t[1]);
          return std::pow(std::pow(sum, c.m) + h[1] * std::pow(x, c.m / 2) +
                              std::pow(k, c.m / 2 - 1) * b,
                          1 / c.m) /
                 h[4];
        };
        double s[3], e[3];
        scale_to(dir, level * SY0, f, s);
        p.strain_for(s, e);
        p.update(e);
        ASSERT_EQ(p.ierr, 0) << c.what;
        ASSERT_TRUE(p.flow) << c.what << " " << dir[0] << " " << dir[1] << " " << dir[2];
        const double sy = SY0 + 500.0 * p.vars[3];
        EXPECT_NEAR(f(p.stress), sy, 0.01 * sy) << c.what << " " << dir[0] << " " << dir[1];
        EXPECT_NEAR(p.eq, f(p.stress), 1e-9 * sy) << c.what;
        if (level > 2) continue;
        // Gradient by central differences.
        double grad[3];
        for (int i = 0; i < 3; ++i) {
          double a[3] = {p.stress[0], p.stress[1], p.stress[2]}, b[3] = {a[0], a[1], a[2]};
          a[i] += 1e-4 * SY0;
          b[i] -= 1e-4 * SY0;
          grad[i] = (f(a) - f(b)) / (2e-4 * SY0);
        }
        // (m < 2 curves the surface sharply near equibiaxial states: a looser bound there)
        EXPECT_GT(cosine(p.vars, grad), c.m < 2 ? 0.995 : 0.999) << c.what << " " << dir[0] << " " << dir[1];
        if (c.yield == YIELD_HILL79) {  // work-conjugate equivalent strain
          const double work =
              p.stress[0] * p.vars[0] + p.stress[1] * p.vars[1] + p.stress[2] * p.vars[2];
          EXPECT_NEAR(work, f(p.stress) * p.vars[3], 0.01 * sy * p.vars[3]) << c.what;
        }
      }
  }
}

// A return that does not converge in 15 iterations (a softening slope that overshoots):
// the message, the error flag, the trial stress and untouched internal variables.
TEST(PlaneStressPlasticity, NonConvergedReturnKeepsTrialStateAndRaisesTheFlag) {
  PlanePoint p;
  p.law(2, SY0, -2.0 * G);
  const double s[3] = {1.5 * SY0, 0.2 * SY0, 0};
  double e[3];
  p.strain_for(s, e);
  p.update(e);
  EXPECT_EQ(p.ierr, 1);
  EXPECT_EQ(p.console.str(), " NO convergence in constitutive equation * STOP *\n");
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p.stress[i], s[i], 1e-9);
  EXPECT_EQ(p.vars[0], 0.0);
  EXPECT_EQ(p.vars[1], 0.0);
  EXPECT_EQ(p.vars[2], 0.0);
  EXPECT_EQ(p.vars[3], 0.0);
  EXPECT_FALSE(p.flow);
}

// The derived constants are rebuilt only on the new-material flag, and only for a plastic
// call.
TEST(PlaneStressPlasticity, DerivedConstantsFollowTheNewMaterialFlag) {
  PlanePoint p;
  const double s[3] = {2 * SY0, 0, 0};
  double e[3];
  p.strain_for(s, e);
  bool newmat = true;
  double st[3] = {0, 0, 0};
  p.hard[0] = 100.0;
  STRE14(p.st, e, st, p.d, p.hard, &p.propp(16), p.vars, p.ierr, 3, newmat, false, false, nullptr,
         0, p.eq, YIELD_MISES, p.flow, p.console);
  EXPECT_FALSE(newmat);
  EXPECT_EQ(p.st.c0, 0.0);  // elastic call: nothing rebuilt
  newmat = true;
  st[0] = st[1] = 0.0;
  STRE14(p.st, e, st, p.d, p.hard, &p.propp(16), p.vars, p.ierr, 3, newmat, true, false, nullptr,
         0, p.eq, YIELD_MISES, p.flow, p.console);
  EXPECT_EQ(p.st.c0, 100.0);
  EXPECT_NEAR(p.eq, 100.0, 1.0);
  // Without the flag the previous material's yield stress stays in force.
  p.hard[0] = 1000.0;
  p.vars[0] = p.vars[1] = p.vars[2] = p.vars[3] = 0;
  st[0] = st[1] = 0.0;
  STRE14(p.st, e, st, p.d, p.hard, &p.propp(16), p.vars, p.ierr, 3, newmat, true, false, nullptr,
         0, p.eq, YIELD_MISES, p.flow, p.console);
  EXPECT_NEAR(p.eq, 100.0, 1.0);
}

// The elastic limit of a point without plastic strain, as a sum of strain magnitudes: no strain
// of that size flows, in any direction; 2 % more flows in the direction the limit comes from.
// A low yield stress gives a limit near sy / E.
TEST(PlaneStressPlasticity, ElasticLimitBoundsTheStrainsThatDoNotFlow) {
  struct Case {
    const char* what;
    int yield;
    double m;     // Hill 79/90 exponent
    double sy;    // initial yield stress (linear hardening 500)
    bool ratios;  // Hill 48 from strength ratios
  } cases[] = {{"Mises, yield 1", YIELD_MISES, 0, 1.0, false},
               {"Mises, yield 250", YIELD_MISES, 0, 250.0, false},
               {"Hill 48", YIELD_HILL48, 0, 2.0, true},
               {"Hill 79, m = 1.6", YIELD_HILL79, 1.6, 1.0, false},
               {"Hill 90, m = 3", YIELD_HILL90, 3.0, 1.0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlanePoint p;
    p.law(2, c.sy, 500.0);
    p.propp(pp::R0) = 1.0;
    p.propp(pp::R45) = 1.2;
    p.propp(pp::R90) = 1.4;
    p.propp(pp::RM) = 1.6;
    if (c.ratios) {
      p.propp(pp::S90) = 1.2;
      p.propp(pp::BIUNI) = 1.1;
      p.propp(pp::SXY) = 0.95;
    }
    p.set_yield(c.yield, 0, c.m);
    const double limit = stre14_elastic_limit(p.d, p.hard, &p.propp(16), nullptr, 0, c.yield);
    ASSERT_GT(limit, 0.0);
    if (c.yield == YIELD_MISES) {
      EXPECT_NEAR(limit, c.sy / (D11 * std::sqrt(1.0 - NU + NU * NU)), 1e-12 * limit);
    }
    bool flows_beyond = false;
    for (const auto& dir : kDirections) {
      const double sum = std::fabs(dir[0]) + std::fabs(dir[1]) + std::fabs(dir[2]);
      for (const double level : {0.999, 1.02}) {
        PlanePoint q;
        q.law(2, c.sy, 500.0);
        for (int i = 16; i <= 27; ++i) q.propp(i) = p.propp(i);
        q.yield = c.yield;
        const double e[3] = {level * limit * dir[0] / sum, level * limit * dir[1] / sum, level * limit * dir[2] / sum};
        q.update(e);
        if (level < 1.0) EXPECT_FALSE(q.flow) << dir[0] << " " << dir[1] << " " << dir[2];
        else flows_beyond = flows_beyond || q.flow;
      }
    }
    EXPECT_TRUE(flows_beyond);
  }
  // No initial yield stress: every strain may flow. No return for the yield code: none does.
  PlanePoint p;
  p.law(2, 0.0, 500.0);
  EXPECT_EQ(stre14_elastic_limit(p.d, p.hard, &p.propp(16), nullptr, 0, YIELD_MISES), 0.0);
  EXPECT_TRUE(std::isinf(stre14_elastic_limit(p.d, p.hard, &p.propp(16), nullptr, 0, YIELD_BBC03)));
}

// ---------------------------------------------------------------------------------------
// Orthotropic plane stress

struct OrthoCase {
  double d[4] = {D11, D12, D11, G};
  double p[13] = {SY0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 1, 1};  // isotropic: m = (1, 0, 0, 1, 1)
  void ratios(double s90, double sxy) {
    p[6] = s90;
    p[7] = sxy;
    // Mapping coefficients of the material reader for these ratios.
    const double q = d[0] * d[0] - d[1] * d[1], s11 = d[0] / q, s12 = -d[1] / q;
    p[8] = d[1] * s12 / s90 + d[0] * s11;
    p[9] = d[2] * s12 / s90 + d[1] * s11;
    p[10] = d[0] * s12 + d[1] * s11 / s90;
    p[11] = d[1] * s12 + d[2] * s11 / s90;
    p[12] = d[3] / ((d[0] - d[1]) / 2);
  }
};

double scaled_mises(const double* s, const double* r) {
  const double t[3] = {s[0] / r[0], s[1] / r[1], s[2] / r[2]};
  return mises2(t);
}

TEST(OrthotropicPlasticity, TrialInsideTheBandIsElastic) {
  OrthoCase oc;
  double s[3] = {1.00005 * SY0, 0, 0}, eqp = 0.03, dep[3] = {7, 7, 7}, eq = 0;
  int ierr = 0;
  std::ostringstream con;
  CORR05(s[0], s[1], s[2], eqp, oc.d, oc.p, ierr, dep, eq, con);
  EXPECT_EQ(s[0], 1.00005 * SY0);
  EXPECT_EQ(eqp, 0.0);
  EXPECT_EQ(dep[0], 7.0);
  EXPECT_NEAR(eq, 1.00005 * SY0, 1e-9);
  EXPECT_EQ(ierr, 0);
}

TEST(OrthotropicPlasticity, ReturnLandsOnTheScaledSurface) {
  struct Case {
    const char* what;
    double s90, sxy;
    int law;
    double c1, c2, c3;
    double s[3];
    bool normal;  // near the surface: the flow is normal where the return ends
  } cases[] = {
      {"isotropic, perfectly plastic", 1, 1, 1, 0, 0, 0, {2 * SY0, 0, 0}, false},
      {"isotropic, perfectly plastic, shear", 1, 1, 1, 0, 0, 0, {0.5 * SY0, -SY0, 0.9 * SY0}, false},
      {"isotropic, linear", 1, 1, 2, 2000, 0, 0, {2 * SY0, SY0, 0.2 * SY0}, false},
      {"isotropic, just beyond", 1, 1, 1, 0, 0, 0, {1.1 * SY0, 0, 0}, true},
      {"isotropic, just beyond, mixed", 1, 1, 2, 2000, 0, 0, {0.9 * SY0, -0.3 * SY0, 0.3 * SY0}, true},
      {"S90 1.4, Ludwik", 1.4, 0.9, 3, 0.01, 0.2, 0, {0.3 * SY0, 3 * SY0, 0}, false},
      {"S90 0.8, saturation", 0.8, 1.1, 4, 300, 10, 400, {SY0, 1.5 * SY0, 0.6 * SY0}, false},
  };
  for (const Case& c : cases) {
    OrthoCase oc;
    oc.ratios(c.s90, c.sxy);
    oc.p[1] = c.c1;
    oc.p[2] = c.c2;
    oc.p[3] = c.c3;
    oc.p[4] = c.law;
    double s[3] = {c.s[0], c.s[1], c.s[2]}, eqp = 0.02, dep[3] = {0, 0, 0}, eq = 0;
    int ierr = 0;
    std::ostringstream con;
    CORR05(s[0], s[1], s[2], eqp, oc.d, oc.p, ierr, dep, eq, con);
    ASSERT_EQ(ierr, 0) << c.what;
    EXPECT_GT(eqp, 0.0) << c.what;
    double sy = 0, h = 0;
    ISOHA14(c.law, sy, h, 0.02 + eqp, SY0, c.c1, c.c2, c.c3);
    const double r[3] = {1, c.s90, c.sxy};
    EXPECT_NEAR(scaled_mises(s, r), sy, 1e-6 * sy) << c.what;
    EXPECT_NEAR(eq, sy, 1e-6 * sy) << c.what;
    EXPECT_NEAR(oc.d[0] * dep[0] + oc.d[1] * dep[1], c.s[0] - s[0], 1e-6 * SY0) << c.what;
    EXPECT_NEAR(oc.d[1] * dep[0] + oc.d[2] * dep[1], c.s[1] - s[1], 1e-6 * SY0) << c.what;
    EXPECT_NEAR(oc.d[3] * dep[2], c.s[2] - s[2], 1e-6 * SY0) << c.what;
    if (c.normal) {  // isotropic: the flow is normal to the Mises surface
      double grad[3];
      const double mis[6] = {0.5, 0.5, 0.5, 1.5, 1.5, 1.5};
      hill48(mis, s, grad);
      EXPECT_GT(cosine(dep, grad), 0.9995) << c.what;
    }
  }
}

// Law codes above 4 have no yield stress: every trial is plastic and the return cannot
// converge (relative residual over a zero yield stress); the stresses stay, no increment.
TEST(OrthotropicPlasticity, LawWithoutYieldStressDoesNotConverge) {
  OrthoCase oc;
  oc.p[4] = 5;
  double s[3] = {10, 0, 0}, eqp = 0.02, dep[3] = {0, 0, 0}, eq = 0;
  int ierr = 0;
  std::ostringstream con;
  CORR05(s[0], s[1], s[2], eqp, oc.d, oc.p, ierr, dep, eq, con);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(con.str(), " NO convergence in constitutive equation * STOP *\n");
  EXPECT_EQ(s[0], 10.0);
  EXPECT_EQ(eqp, 0.0);
}

// ---------------------------------------------------------------------------------------
// Three dimensions

struct SolidCase {
  double p[9] = {1, -0.5, -0.5, 1, -0.5, 1, 3, 3, 3};  // Mises
  double c[4] = {SY0, 0, 0, 0};
  Corr18State st;
  double s[6] = {0, 0, 0, 0, 0, 0};
  double eqp = 0, delta[6] = {0, 0, 0, 0, 0, 0};
  bool plastic = false;
  int ierr = 0;
  std::ostringstream console;
  void run(int law, const double* curve = nullptr, int numpts = 0, bool newmat = true) {
    CORR18(st, s[0], s[1], s[2], s[3], s[4], s[5], eqp, G, c, p, ierr, delta, plastic, law, newmat,
           numpts, curve, console);
    EXPECT_FALSE(newmat);
  }
};

double mises3(const double* s) {
  return std::sqrt(0.5 * ((s[0] - s[1]) * (s[0] - s[1]) + (s[1] - s[2]) * (s[1] - s[2]) +
                          (s[2] - s[0]) * (s[2] - s[0])) +
                   3 * (s[3] * s[3] + s[4] * s[4] + s[5] * s[5]));
}

// Mises radial return is exact: dl = (f - sy)/(3G + H), the deviator scales by sy'/f, the
// pressure stays.
TEST(SolidPlasticity, MisesRadialReturnOnUniaxialAndShearPaths) {
  struct Case {
    const char* what;
    double h;
    double s[6];
  } cases[] = {
      {"uniaxial, perfectly plastic", 0, {2 * SY0, 0, 0, 0, 0, 0}},
      {"uniaxial, hardening", 5000, {3 * SY0, 0, 0, 0, 0, 0}},
      {"pure shear 12, perfectly plastic", 0, {0, 0, 0, 2 * SY0 / std::sqrt(3.0), 0, 0}},
      {"pure shear 23, hardening", 2000, {0, 0, 0, 0, 0, -1.5 * SY0}},
      {"general with pressure", 1000, {400, -100, 250, 120, -80, 60}},
  };
  for (const Case& c : cases) {
    SolidCase sc;
    sc.c[1] = c.h;
    for (int i = 0; i < 6; ++i) sc.s[i] = c.s[i];
    sc.eqp = 0.01;
    sc.run(2);
    ASSERT_EQ(sc.ierr, 0) << c.what;
    ASSERT_TRUE(sc.plastic) << c.what;
    const double sy = SY0 + c.h * 0.01;
    const double f = mises3(c.s);
    const double dl = (f - sy) / (3 * G + c.h);
    EXPECT_NEAR(sc.eqp, dl, 1e-12 + 1e-9 * dl) << c.what;
    const double ratio = (sy + c.h * dl) / f;
    const double pr = (c.s[0] + c.s[1] + c.s[2]) / 3;
    for (int i = 0; i < 6; ++i) {
      const double expect = i < 3 ? pr + (c.s[i] - pr) * ratio : c.s[i] * ratio;
      EXPECT_NEAR(sc.s[i], expect, 1e-9 * SY0) << c.what << " " << i;
      EXPECT_NEAR(sc.delta[i], (c.s[i] - sc.s[i]) / G, 1e-15) << c.what;
    }
  }
}

TEST(SolidPlasticity, ElasticBandAndNewMaterialFlag) {
  SolidCase sc;
  sc.s[0] = SY0 * 1.00009;
  sc.eqp = 0.5;
  sc.plastic = true;
  sc.run(1);
  EXPECT_FALSE(sc.plastic);
  EXPECT_EQ(sc.s[0], SY0 * 1.00009);
  EXPECT_EQ(sc.eqp, 0.5);
  // Without the flag the previous constants stay: still elastic at C0 = 250.
  sc.c[0] = 100.0;
  sc.run(1, nullptr, 0, false);
  EXPECT_FALSE(sc.plastic);
  sc.run(1, nullptr, 0, true);
  EXPECT_TRUE(sc.plastic);
  EXPECT_NEAR(mises3(sc.s), 100.0, 1e-4);
}

TEST(SolidPlasticity, CurveBeyondItsLastAbscissaTakesLastValueAndSlope) {
  MAT_CURVE curve;
  curve.NUMPTS = 3;
  curve.POINTS = {0.0, 200.0, 0, 0.1, 300.0, 0, 0.3, 340.0, 0};
  curve_slopes(curve);
  SolidCase sc;
  sc.s[3] = 500.0;
  sc.eqp = 2.0;
  sc.run(5, curve.POINTS.data(), curve.NUMPTS);
  ASSERT_TRUE(sc.plastic);
  const double f = 500.0 * std::sqrt(3.0), dl = (f - 340.0) / (3 * G + 200.0);
  EXPECT_NEAR(sc.eqp, dl, 1e-9 * dl);
  EXPECT_NEAR(sc.s[3] * std::sqrt(3.0), 340.0 + 200.0 * dl, 1e-6);
}

// A Hill-type quadratic function: consistency to 1e-6 and the stress drop along the
// gradient (normal components doubled by the return's 2G).
TEST(SolidPlasticity, HillReturnIsConsistentAndNormal) {
  // F, G, H, L, M, N = 0.3, 0.5, 0.7, 1.4, 1.6, 1.2
  const double F = 0.3, Gh = 0.5, H = 0.7, L = 1.4, M = 1.6, N = 1.2;
  const double directions[][6] = {
      {1, 0, 0, 0, 0, 0}, {3, -2, 1, 1.5, -0.5, 0.8}, {0, 0, 0, 0, 0, 1}, {1, 1, -1, 0, 0.5, 0}};
  for (const double level : {1.1, 3.0})
  for (const auto& dir : directions) {
    SolidCase sc;
    const double p[9] = {Gh + H, -H, -Gh, F + H, -F, F + Gh, 2 * N, 2 * M, 2 * L};
    for (int i = 0; i < 9; ++i) sc.p[i] = p[i];
    sc.c[1] = 800.0;
    auto f = [&](const double* s) {
      return std::sqrt(F * (s[1] - s[2]) * (s[1] - s[2]) + Gh * (s[2] - s[0]) * (s[2] - s[0]) +
                       H * (s[0] - s[1]) * (s[0] - s[1]) + 2 * L * s[5] * s[5] +
                       2 * M * s[4] * s[4] + 2 * N * s[3] * s[3]);
    };
    const double f1 = f(dir);
    for (int i = 0; i < 6; ++i) sc.s[i] = dir[i] * level * SY0 / f1;
    sc.run(2);
    ASSERT_EQ(sc.ierr, 0);
    ASSERT_TRUE(sc.plastic);
    const double sy = SY0 + 800.0 * sc.eqp;
    EXPECT_NEAR(f(sc.s), sy, 2e-6 * sy);
    if (level > 2) continue;
    // delta = (2 n1, 2 n2, 2 n3, n4, n5, n6) * dl summed; compare with the gradient there.
    double grad[6], dn[6];
    for (int i = 0; i < 6; ++i) {
      double a[6], b[6];
      for (int k = 0; k < 6; ++k) a[k] = b[k] = sc.s[k];
      a[i] += 1e-3;
      b[i] -= 1e-3;
      grad[i] = (f(a) - f(b)) / 2e-3;
      dn[i] = i < 3 ? sc.delta[i] / 2 : sc.delta[i];
    }
    double ab = 0, aa = 0, bb = 0;
    for (int i = 0; i < 6; ++i) {
      ab += grad[i] * dn[i];
      aa += grad[i] * grad[i];
      bb += dn[i] * dn[i];
    }
    EXPECT_GT(ab / std::sqrt(aa * bb), 0.999);
  }
}

TEST(SolidPlasticity, NonConvergedReturnKeepsTheTrialStress) {
  SolidCase sc;
  sc.c[1] = -2.9 * G;  // softening that overshoots
  const double t[6] = {1.5 * SY0, 0.2 * SY0, 0, 30, 0, 0};
  for (int i = 0; i < 6; ++i) sc.s[i] = t[i];
  sc.eqp = 0.0;
  sc.run(2);
  EXPECT_EQ(sc.ierr, 1);
  EXPECT_FALSE(sc.plastic);
  EXPECT_EQ(sc.console.str(), " NO convergence in constitutive equation * STOP *\n");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(sc.s[i], t[i]);
  EXPECT_EQ(sc.eqp, 0.0);
}

}  // namespace
}  // namespace tarsk::materials_plasticity_test
