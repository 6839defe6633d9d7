// NBST kinematics: reference geometry of a patch, side angles (clamped, interior, carried past
// pi), the free-edge correction of the curvature, and the strain-displacement matrices
// against differences of the measures.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "elements/bsq/bsq_kinematics.hpp"
#include "elements/nbst/nbst_kinematics.hpp"
#include "input_fixture.hpp"
#include "kin_fixture.hpp"

namespace tarsk::test::nbst_kinematics_test {
namespace {

// The element (0,0,0), (1,0,0), (0,1,0) and the mirror images of its corners across its sides.
using Patch = std::array<double, 18>;
const Patch kFlat = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, -1, 0, 0, 0, -1, 0};

struct Element {
  KinModel m{1, 3, 3};
  ELE13_ELM e;
  NbstSides sd;
  double area2[4] = {};
  // Sides of the kinds KIND, clamped where FIXED; shares 0.5 on interior sides, 1 elsewhere.
  Element(const Patch& x, std::array<int, 3> kind, std::array<bool, 3> fixed = {false, false, false},
          double free_ratio = 0.3) {
    for (int i = 0; i < 3; ++i) {
      sd.kind[i] = kind[static_cast<std::size_t>(i)];
      sd.fixed[i] = fixed[static_cast<std::size_t>(i)];
      const bool free_side = (sd.kind[i] == kNbstBoundary || sd.kind[i] == kNbstTied) && !sd.fixed[i];
      e.side_weight[static_cast<std::size_t>(i)] = sd.kind[i] == kNbstInterior ? 0.5 : free_side ? free_ratio : 1.0;
    }
    AXEP13(m.t.c_input, x.data(), e, sd, 0.0, 3, area2);
    e.area = 0.5 * area2[0];
    NbstKin k;
    STRA13(x.data(), e, sd, true, k);
  }
  NbstKin eval(const Patch& x) {
    NbstKin k;
    STRA13(x.data(), e, sd, false, k);
    return k;
  }
};

// X turned by ALPHA about the x axis (side 3 of the element).
Patch turned_about_x(Patch x, double alpha, int from = 0, int to = 6) {
  for (int p = from; p < to; ++p) {
    double* v = x.data() + 3 * p;
    const double y = v[1], z = v[2];
    v[1] = y * std::cos(alpha) - z * std::sin(alpha);
    v[2] = y * std::sin(alpha) + z * std::cos(alpha);
  }
  return x;
}

constexpr std::array<int, 3> kInterior = {kNbstInterior, kNbstInterior, kNbstInterior};

TEST(NbstKinematics, FlatRegularPatch) {
  Element el(kFlat, kInterior);
  const double cd[6] = {-1, 0, 1, 1, -1, 0};
  for (int j = 0; j < 6; ++j) EXPECT_NEAR(el.e.cd[static_cast<std::size_t>(j)], cd[j], 1e-15) << j;
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(el.area2[i], 1.0, 1e-15) << i;
  for (double a : el.e.angle0) EXPECT_EQ(a, 0.0);
  const NbstKin k = el.eval(kFlat);
  EXPECT_NEAR(k.h[0], std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(k.h[1], 2.0, 1e-15);
  EXPECT_NEAR(k.h[2], 2.0, 1e-15);
  EXPECT_NEAR(el.e.thick_ratio, 1.0, 1e-15);
  const double E[6] = {1, 1, 0, 0, 0, 0};
  for (int j = 0; j < 6; ++j) EXPECT_NEAR(k.E[j], E[j], 1e-14) << j;
  // Side 3 runs along the x axis: its outward normal is -y.
  EXPECT_NEAR(k.b[2][1], -1.0, 1e-15);
}

TEST(NbstKinematics, ZeroAreaStops) {
  Patch x = kFlat;
  x[6] = 2.0, x[7] = 0.0;  // node 3 on the line of nodes 1 and 2
  KinModel m(1, 3, 3);
  ELE13_ELM e;
  NbstSides sd;
  double area2[4];
  EXPECT_EQ(stop_message([&] { AXEP13(m.t.c_input, x.data(), e, sd, 0.0, 3, area2); }),
            "AXEP13: WRONG ELEMENT DEFINITION");
  EXPECT_NE(m.log.str().find("ERROR: AREA2 == 0 \n"), std::string::npos) << m.log.str();
  // The triangle across side 1 flattened onto the side.
  Patch y = kFlat;
  y[9] = 0.5, y[10] = 0.5;
  KinModel m2(1, 3, 3);
  NbstSides sd2;
  sd2.kind[0] = kNbstInterior;
  EXPECT_EQ(stop_message([&] { AXEP13(m2.t.c_input, y.data(), e, sd2, 0.0, 3, area2); }),
            "AXEP13: WRONG ELEMENT DEFINITION");
  EXPECT_NE(m2.log.str().find("ERROR: AREA2 == 0, side element: 2\n"), std::string::npos) << m2.log.str();
}

TEST(NbstKinematics, OneLiftedNeighbourBendsItsSideOnly) {
  Element el(kFlat, kInterior);
  Patch x = kFlat;
  x[11] = 0.1;  // node 4 across side 1
  const NbstKin k = el.eval(x);
  EXPECT_NE(el.e.side_factor[0], 0.0);
  EXPECT_EQ(el.e.side_factor[1], 0.0);
  EXPECT_EQ(el.e.side_factor[2], 0.0);
  const double n11 = -el.e.cd[3], n12 = el.e.cd[0];
  const double f = 2.0 * k.h[0] * el.e.side_factor[0];
  EXPECT_NEAR(k.E[3], f * n11 * n11, 1e-14);
  EXPECT_NEAR(k.E[4], f * n12 * n12, 1e-14);
  EXPECT_NEAR(k.E[5], f * n11 * n12, 1e-14);
}

TEST(NbstKinematics, ClampedSideMeasuresTheRotationAgainstItsReference) {
  // Side 3 clamped, the others free: a rigid turn about it changes its angle by -alpha and
  // leaves the metric.
  Element el(kFlat, {kNbstBoundary, kNbstBoundary, kNbstBoundary}, {false, false, true});
  for (double alpha : {0.3, -0.7}) {
    const NbstKin k = el.eval(turned_about_x(kFlat, alpha));
    EXPECT_NEAR(el.e.side_factor[2], -alpha, 1e-14) << alpha;
    EXPECT_NEAR(k.E[0], 1.0, 1e-14);
    EXPECT_NEAR(k.E[1], 1.0, 1e-14);
    EXPECT_NEAR(k.E[2], 0.0, 1e-14);
  }
}

TEST(NbstKinematics, SideAngleCarriedPastPiDoesNotJump) {
  // The neighbour across side 3 (node 6) folds about the x axis in steps to 3.6 rad.
  Element el(kFlat, kInterior);
  double last = 0.0;
  for (int step = 1; step <= 12; ++step) {
    const double fold = 0.3 * step;
    el.eval(turned_about_x(kFlat, fold, 5, 6));
    const double psi = el.e.side_factor[2] / el.e.side_weight[2];
    EXPECT_NEAR(std::fabs(psi), fold, 1e-12) << step;
    EXPECT_LT(std::fabs(psi - last), 0.31) << step;
    last = psi;
  }
  EXPECT_GT(std::fabs(last), std::numbers::pi);
  struct Case {
    double y, x, a0, r, want;
  };
  const Case cases[] = {
      {0.0, -1.0, 0.0, 3.0, std::numbers::pi},
      {-1e-9, -1.0, 0.0, 3.0, std::numbers::pi + 1e-9},
      {1e-9, -1.0, 0.0, -3.0, -std::numbers::pi - 1e-9},
      {1.0, 0.0, 0.5, 0.0, std::numbers::pi / 2 - 0.5},
  };
  for (const Case& c : cases) EXPECT_NEAR(ATAN4(c.y, c.x, c.a0, c.r), c.want, 1e-12) << c.y << " " << c.r;
}

TEST(NbstKinematics, FreeEdgeCorrection) {
  // A curved patch; one free side (side 3 along local axis 1, or side 1 at 45 degrees). The
  // free side's normal curvature becomes -p times the tangential one, the tangential curvature
  // and the twist stay, and a second correction changes nothing.
  Patch curved = kFlat;
  for (int p = 0; p < 6; ++p) {
    const double x = curved[static_cast<std::size_t>(3 * p)], y = curved[static_cast<std::size_t>(3 * p + 1)];
    curved[static_cast<std::size_t>(3 * p + 2)] = 0.2 * x * x + 0.1 * y * y + 0.15 * x * y;
  }
  const double p = 0.3;
  for (int f : {2, 0}) {
    SCOPED_TRACE(f);
    std::array<int, 3> kind = kInterior;
    kind[static_cast<std::size_t>(f)] = kNbstBoundary;
    Element el(kFlat, kind, {false, false, false}, p);
    const NbstKin k = el.eval(curved);
    ASSERT_TRUE(k.corrected);
    // The uncorrected sums: the same side as a branching side with no share.
    std::array<int, 3> plain = kInterior;
    plain[static_cast<std::size_t>(f)] = kNbstBranching;
    Element ref(kFlat, plain);
    ref.e.side_factor[static_cast<std::size_t>(f)] = 0.0;
    const NbstKin r = ref.eval(curved);
    EXPECT_FALSE(r.corrected);
    const double c = el.e.cd[static_cast<std::size_t>(3 + f)], s = -el.e.cd[static_cast<std::size_t>(f)];
    const double l = std::hypot(c, s);
    auto parts = [&](const double* E, double out[3]) {
      const double k11 = E[3], k22 = E[4], k12 = E[5], cc = c / l, ss = s / l;
      out[0] = cc * cc * k11 + ss * ss * k22 + 2 * cc * ss * k12;    // normal
      out[1] = ss * ss * k11 + cc * cc * k22 - 2 * cc * ss * k12;    // tangential
      out[2] = cc * ss * (k22 - k11) + (cc * cc - ss * ss) * k12;  // twist
    };
    double before[3], after[3];
    parts(r.E, before);
    parts(k.E, after);
    EXPECT_GT(std::fabs(before[0] + p * before[1]), 1e-3);
    EXPECT_NEAR(after[0], -p * before[1], 1e-13);
    EXPECT_NEAR(after[1], before[1], 1e-13);
    EXPECT_NEAR(after[2], before[2], 1e-13);
    const double K[3] = {k.E[3] / 2, k.E[4] / 2, k.E[5]};
    for (int m = 0; m < 3; ++m)
      EXPECT_NEAR(k.M[m][0] * K[0] + k.M[m][1] * K[1] + k.M[m][2] * K[2], K[m], 1e-13);
  }
  // Two free sides: neither side is bent (zero normal curvature across each) and the twist
  // between their normals stays; sides 2 and 3 meet at a right angle, sides 1 and 3 at 45
  // degrees.
  for (const std::array<int, 2> f : {std::array<int, 2>{1, 2}, std::array<int, 2>{0, 2}}) {
    SCOPED_TRACE(std::to_string(f[0]) + " and " + std::to_string(f[1]));
    std::array<int, 3> kind = kInterior, plain = kInterior;
    for (int s : f) {
      kind[static_cast<std::size_t>(s)] = kNbstBoundary;
      plain[static_cast<std::size_t>(s)] = kNbstBranching;
    }
    Element el(kFlat, kind, {false, false, false}, p);
    const NbstKin k = el.eval(curved);
    ASSERT_TRUE(k.corrected);
    Element ref(kFlat, plain);
    for (int s : f) ref.e.side_factor[static_cast<std::size_t>(s)] = 0.0;
    const NbstKin r = ref.eval(curved);
    // n_a . k . n_b of the measures E(4:6) = (k11, k22, k12).
    auto across = [&](const double* E, int a, int b) {
      const double* cd = el.e.cd.data();
      const double ca = cd[3 + a] / std::hypot(cd[a], cd[3 + a]), sa = -cd[a] / std::hypot(cd[a], cd[3 + a]);
      const double cb = cd[3 + b] / std::hypot(cd[b], cd[3 + b]), sb = -cd[b] / std::hypot(cd[b], cd[3 + b]);
      return ca * cb * E[3] + sa * sb * E[4] + (ca * sb + sa * cb) * E[5];
    };
    EXPECT_GT(std::fabs(across(r.E, f[0], f[0])) + std::fabs(across(r.E, f[1], f[1])), 1e-2);
    EXPECT_NEAR(across(k.E, f[0], f[0]), 0.0, 1e-13);
    EXPECT_NEAR(across(k.E, f[1], f[1]), 0.0, 1e-13);
    EXPECT_NEAR(across(k.E, f[0], f[1]), across(r.E, f[0], f[1]), 1e-13);
  }
  // A branching side switches the correction off even with free sides beside it.
  Element br(kFlat, {kNbstBranching, kNbstBoundary, kNbstBoundary});
  EXPECT_FALSE(br.eval(curved).corrected);
}

TEST(NbstKinematics, MatricesAreTheDerivativesOfTheMeasures) {
  // A distorted curved patch: the membrane matrix against central differences of the metric
  // sums, everywhere; the bending matrix against those of the curvature sums at the flat
  // reference (to first order in the side angles), with and without a free side.
  Patch distorted = kFlat;
  const double jiggle[18] = {0.02, -0.01, 0.03, 0.05, 0.02, -0.02, -0.03, 0.04, 0.01,
                             0.01, 0.03, 0.06, -0.02, -0.01, 0.04, 0.03, -0.02, -0.05};
  for (int j = 0; j < 18; ++j) distorted[static_cast<std::size_t>(j)] += jiggle[j];
  const double step = 1e-6;
  {
    Element el(kFlat, kInterior);
    NbstKin k = el.eval(distorted);
    double bm[6][3][3];
    BMEM13(el.e, k, bm);
    for (int a = 0; a < 6; ++a)
      for (int d = 0; d < 3; ++d) {
        Patch xp = distorted, xm = distorted;
        xp[static_cast<std::size_t>(3 * a + d)] += step;
        xm[static_cast<std::size_t>(3 * a + d)] -= step;
        const NbstKin kp = el.eval(xp), km = el.eval(xm);
        const double scale[3] = {1.5, 1.5, 3.0};  // sums 0.5 G11, 0.5 G22, G12 of the measures
        for (int m = 0; m < 3; ++m)
          EXPECT_NEAR(bm[a][m][d], scale[m] * (kp.E[m] - km.E[m]) / (2 * step), 1e-7) << a << d << m;
      }
  }
  for (const bool with_free : {false, true}) {
    SCOPED_TRACE(with_free);
    std::array<int, 3> kind = kInterior;
    if (with_free) kind[1] = kNbstBoundary;
    Element el(kFlat, kind);
    NbstKin k = el.eval(kFlat);
    double bb[6][3][3];
    BFLE13(el.e, el.sd, k, bb);
    for (int a = 0; a < 6; ++a) {
      Patch xp = kFlat, xm = kFlat;
      xp[static_cast<std::size_t>(3 * a + 2)] += step;
      xm[static_cast<std::size_t>(3 * a + 2)] -= step;
      Element cp(kFlat, kind), cm(kFlat, kind);
      const NbstKin kp = cp.eval(xp), km = cm.eval(xm);
      const double scale[3] = {0.5, 0.5, 1.0};  // sums K11, K22, K12 of the measures
      for (int m = 0; m < 3; ++m)
        EXPECT_NEAR(bb[a][m][2], scale[m] * (kp.E[3 + m] - km.E[3 + m]) / (2 * step), 1e-6) << a << m;
    }
  }
}

}  // namespace
}  // namespace tarsk::test::nbst_kinematics_test
