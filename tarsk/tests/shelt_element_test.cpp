// SHELT one-point elements: the integration-point set-up and its local axes, the shear
// interpolation of the six-node element, the internal forces under rigid motion, the side
// shear stabilisation, the forces against the gradient of the strain energy (plain and QUAD),
// lumped masses and the critical time increment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "elements/shell_kernels/shell_kernels.hpp"
#include "kinematics/kinematic_apply.hpp"
#include "materials/mat_db.hpp"
#include "shelt_fixture.hpp"

namespace tarsk::shelt_element_test {
namespace {

using test::SheltRun;

// A unit right triangle (vertices 1 to 3) with its mid-side nodes 4 to 6 on the card.
const std::vector<std::array<double, 3>> kTriangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};

std::string one_element(int isec, const std::string& options = "", const std::string& angle = "0") {
  return "NREQS 0 NGAUS 1 " + options + "\n1 " + std::to_string(isec) + " 1 2 3 4 5 6 " + angle + "\nEND_ELEMENTS\n";
}

// A central triangle 1 2 3 and its three neighbours across sides 1, 2 and 3 (vertices 4, 5, 6),
// slightly out of plane; mid-side nodes 7 to 15.
const std::vector<std::array<double, 3>> kPatch = {
    {0, 0, 0},     {1, 0, 0.02}, {0, 1, -0.01}, {1.1, 1, 0.1}, {-1, 0.5, 0.05}, {0.5, -1, -0.05}, {0, 0, 0}, {0, 0, 0},
    {0, 0, 0},     {0, 0, 0},    {0, 0, 0},     {0, 0, 0},     {0, 0, 0},       {0, 0, 0},         {0, 0, 0}};
std::string patch_set(int isec, const std::string& options) {
  const std::string s = " " + std::to_string(isec) + " ";
  return "NREQS 0 NGAUS 1 " + options + "\n1" + s + "1 2 3 9 7 8\n2" + s + "2 4 3 10 11 7\n3" + s +
         "3 5 1 12 13 8\n4" + s + "1 6 2 14 15 9\nEND_ELEMENTS\n";
}

void release(SheltRun& r) {
  for (ELE07_SET& s : r.t.ele07.sets) ACVDF7(r.t, s);
}

TEST(SheltSetUp, FlatTriangleAxesAreaAndDerivatives) {
  const struct {
    const char* name;
    const char* angle;
    double d1[3], d2[3];  // dN/dx1, dN/dx2 of the vertices
    double jac[4];        // shear transformation, by columns
  } cases[] = {
      {"angle 0", "0", {-1, 1, 0}, {-1, 0, 1}, {-1, -1, 1, 0}},
      // x1 along +y, x2 along -x.
      {"angle 90", "90", {-1, 0, 1}, {1, -1, 0}, {-1, 1, 0, -1}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    SheltRun r(kTriangle, one_element(1, "", k.angle));
    ASSERT_EQ(r.read_shelt("TRI"), "");
    ASSERT_EQ(r.setup(), "");
    EXPECT_EQ(r.ierr, 0);
    const SheltLayout& L = r.set().L;
    const double* re = r.real();
    EXPECT_DOUBLE_EQ(re[L.dvolu], 0.5);
    for (int n = 0; n < 3; ++n) {
      EXPECT_NEAR(re[L.cartd + n], k.d1[n], 1e-15) << n;
      EXPECT_NEAR(re[L.cartd + 3 + n], k.d2[n], 1e-15) << n;
    }
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(re[L.jacin + i], k.jac[i], 1e-15) << i;
    EXPECT_DOUBLE_EQ(re[L.thick], 1.0);
    EXPECT_DOUBLE_EQ(re[L.thick + 1], 1.0);
    // The mid-side nodes were placed at the middle of the side opposite their vertex.
    // The card's mid-side nodes 4, 5, 6 are those of sides 1-2, 2-3, 3-1.
    EXPECT_EQ(r.elem().LNODS[3], 5);
    const double mid[3][2] = {{0.5, 0.0}, {0.5, 0.5}, {0.0, 0.5}};
    for (int n = 4; n <= 6; ++n) {
      EXPECT_EQ(r.t.npo.COORIN(1, n), mid[n - 4][0]) << n;
      EXPECT_EQ(r.t.npo.COORIN(2, n), mid[n - 4][1]) << n;
    }
    // The reference side shears of a flat element with normal directors are zero.
    for (int s = 0; s < 3; ++s) EXPECT_EQ(re[L.gamm0 + s], 0.0);
  }
}

TEST(SheltSetUp, ZeroAreaElementsStopTheRun) {
  SheltRun r({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, one_element(1));
  ASSERT_EQ(r.read_shelt("TRI"), "");
  EXPECT_NE(r.setup().find("AXEP03: WRONG ELEMENT DEFINITION"), std::string::npos);
  EXPECT_NE(r.log.str().find("ERROR: AREA2 == 0"), std::string::npos) << r.log.str();
  // A QUAD neighbour triangle without area.
  std::vector<std::array<double, 3>> xyz = kPatch;
  xyz[1] = {1, 0, 0};
  xyz[2] = {0, 1, 0};
  xyz[3] = {0.5, 0.5, 0};  // on side 2-3
  SheltRun q(xyz, patch_set(1, "QUAD"));
  ASSERT_EQ(q.read_shelt("PATCH"), "");
  release(q);
  EXPECT_NE(q.setup().find("AXEP13: WRONG ELEMENT DEFINITION"), std::string::npos);
  EXPECT_NE(q.log.str().find("ERROR: AREA2 == 0, side element:  1"), std::string::npos) << q.log.str();
}

TEST(SheltSetUp, ShearInterpolationOfTheSixNodeElement) {
  double tm[16];
  AP1TM7(tm, 0.5, 0.0);
  const double row1[8] = {0.5, 0.500000001, 0, 0, 0, 0, 0, 0};
  const double row2[8] = {-0.1830127015, 0.683012702,   -0.683012702,  0.683012702,
                          0.1830127015,  -0.1830127015, -0.1830127015, 0.683012702};
  for (int k = 0; k < 8; ++k) {
    EXPECT_NEAR(tm[2 * k], row1[k], 1e-15) << k;
    EXPECT_NEAR(tm[2 * k + 1], row2[k], 1e-15) << k;
  }
}

TEST(SheltSetUp, QuadPatchesOfAFlatSquareAreItsBilinearDerivatives) {
  // Across side 1 the neighbour vertex (1, 1) closes the unit square: the patch tangents are
  // the square's axes and the coefficients its own.
  SheltRun r({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
             "NREQS 0 NGAUS 1 QUAD\n1 1 1 2 3 9 5 8\n2 1 2 4 3 6 7 5\nEND_ELEMENTS\n");
  ASSERT_EQ(r.read_shelt("SQ"), "");
  release(r);
  EXPECT_EQ(r.elem(0).LNODS[6], 4);
  EXPECT_EQ(r.elem(1).LNODS[7], 1);
  ASSERT_EQ(r.setup(), "");
  const double* pd = r.real() + r.set().L.patch;
  const double c1[4] = {-0.5, 0.5, -0.5, 0.5}, c2[4] = {-0.5, -0.5, 0.5, 0.5};
  for (int m = 0; m < 4; ++m) {
    EXPECT_NEAR(pd[m], c1[m], 1e-15) << m;
    EXPECT_NEAR(pd[4 + m], c2[m], 1e-15) << m;
  }
}

TEST(SheltForces, RigidRotationWithItsDirectorsGivesNoForces) {
  // Sections: elastic, elastic layered, plastic one layer, plastic layered, plastic LARGE.
  for (const char* options : {"", "QUAD"})
    for (int isec : {1, 7, 2, 3, 9}) {
      SCOPED_TRACE(std::string(options) + " section " + std::to_string(isec));
      SheltRun r(kPatch, patch_set(isec, options));
      ASSERT_EQ(r.read_shelt("PATCH"), "");
      release(r);
      ASSERT_EQ(r.setup(), "");
      test::rigid_motion(r, 5.0);
      for (std::size_t k = 0; k < 4; ++k) {
        const std::array<double, 24> f = r.forces(k);
        for (double v : f) EXPECT_NEAR(v, 0.0, 1e-12);
        EXPECT_NEAR(r.real(k)[r.set().L.thick + 1], 1.0, 1e-13);
      }
      EXPECT_EQ(r.ierr, 0);
    }
}

TEST(SheltForces, EqualSideShearsAreResistedOnlyByTheStabilisation) {
  for (double stabq : {0.0, 1.0}) {
    SCOPED_TRACE(stabq);
    SheltRun r(kTriangle, one_element(1, "STABQ " + std::to_string(stabq)));
    ASSERT_EQ(r.read_shelt("TRI"), "");
    ASSERT_EQ(r.setup(), "");
    const SheltLayout& L = r.set().L;
    for (int s = 0; s < 3; ++s) r.real()[L.gamm0 + s] -= 0.01;  // every side sheared by 0.01
    const std::array<double, 24> f = r.forces();
    // Shear transformation [[-1, 1], [-1, 0]]: c1 + c2 + c3 = 2 - 1 + 1.
    const double gs = shelt_section(r.section(1)).gs;
    const double side = gs * 2.0 * 0.5 * stabq / 18.0 * 0.03;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(r.real()[L.fshear + k], side, 1e-15) << k;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(r.real()[L.strsg + i], 0.0);
    if (stabq == 0.0) {
      for (double v : f) EXPECT_EQ(v, 0.0);
    }
  }
}

TEST(SheltForces, TransverseShearStiffnessOfEachSectionForm) {
  SECT_RECORD s;
  s.RPROP.alloc(40);
  for (int i = 1; i <= 40; ++i) s.RPROP(i) = 100.0 + i;
  s.RPROP(1) = 0.5;
  const struct {
    int form;
    double gs;
  } cases[] = {{0, 109.0 * 0.5}, {1, 111.0}, {2, 111.0}, {3, 113.0}, {4, 117.0}, {5, 117.0}};
  for (const auto& k : cases) {
    s.SECFORM = k.form;
    EXPECT_EQ(shelt_section(s).gs, k.gs) << k.form;
  }
}

// Strain energy of an elastic one-layer element at the current configuration, at unit
// thickness ratio: the section's resultants on the measures, plus the stabilisation of the
// mean side shear.
double strain_energy(SheltRun& r, std::size_t k) {
  ELE07_SET& set = r.set();
  const ELE07_ELM& e = r.elem(k);
  const SheltLayout& L = set.L;
  const double* re = set.real(e);
  const SheltSection sec = shelt_section(r.section(e.ISEC));
  double x[18] = {}, d[9];
  bool side[3] = {false, false, false};
  for (int a = 0; a < 3; ++a)
    for (int i = 0; i < 3; ++i) {
      x[3 * a + i] = r.t.npo.COORCU(i + 1, e.LNODS[static_cast<std::size_t>(a)]);
      d[3 * a + i] = r.t.npo.NODSYS(7 + i, e.LNODS[static_cast<std::size_t>(3 + a)]);
      const int q = set.NNODE == 9 ? e.LNODS[static_cast<std::size_t>(6 + a)] : 0;
      side[a] = q > 0;
      if (q > 0) x[9 + 3 * a + i] = r.t.npo.COORCU(i + 1, q);
    }
  double es[6], g[6], phi[6], gam[3], pg[18];
  STRA07(re + L.cartd, d, x, es, g, phi, gam, set.NNODE == 9, side, pg, set.NNODE == 9 ? re + L.patch : nullptr);
  const double* e0 = re + L.stra0;
  double s[8], q[8];
  s[0] = (es[0] - e0[0]) / 2.0;
  s[1] = (es[1] - e0[1]) / 2.0;
  for (int i = 2; i < 6; ++i) s[i] = es[i] - e0[i];
  for (int j = 0; j < 3; ++j) gam[j] -= re[L.gamm0 + j];
  const double gx = (-gam[0] + 2.0 * gam[1] - gam[2]) / 3.0, ge = (-2.0 * gam[0] + gam[1] + gam[2]) / 3.0;
  const double* j = re + L.jacin;
  s[6] = j[0] * gx + j[2] * ge;
  s[7] = j[1] * gx + j[3] * ge;
  const double th[2] = {1.0, 1.0};
  ISTGP6(1, 8, q, s, sec.d, th, sec.form, sec.s);
  const double area = re[L.dvolu];
  double w = 0.0;
  for (int i = 0; i < 8; ++i) w += 0.5 * area * q[i] * s[i];
  const double c = j[0] * j[0] + j[1] * j[1] + j[0] * j[2] + j[1] * j[3] + j[2] * j[2] + j[3] * j[3];
  const double sum = gam[0] + gam[1] + gam[2];
  return w + 0.5 * sec.gs * c * area * set.STABQ / 18.0 * sum * sum;
}

TEST(SheltForces, ForcesAreTheGradientOfTheStrainEnergy) {
  for (const char* options : {"", "QUAD"}) {
    SCOPED_TRACE(options);
    SheltRun r(kPatch, patch_set(1, options));
    ASSERT_EQ(r.read_shelt("PATCH"), "");
    release(r);
    ASSERT_EQ(r.setup(), "");
    // A small deformation with stretch, bending, twist and shear of every node.
    for (int n = 1; n <= 15; ++n) {
      for (int i = 1; i <= 3; ++i) r.t.npo.COORCU(i, n) += 1e-4 * std::sin(1.7 * n + 2.3 * i);
      const double th[3] = {2e-4 * std::cos(1.3 * n), 2e-4 * std::sin(0.7 * n), 0.0};
      ACTROT(r.t.npo.NODSYS.col(n), th);
    }
    const ELE07_ELM& e = r.elem(0);
    const std::array<double, 24> f = r.forces(0);
    double fmax = 0.0;
    for (double v : f) fmax = std::max(fmax, std::fabs(v));
    ASSERT_GT(fmax, 0.0);
    // (force position, node, dof): vertex translations, mid-side rotations, neighbour translations.
    std::vector<std::array<int, 3>> dofs;
    for (int a = 0; a < 3; ++a)
      for (int i = 0; i < 3; ++i) dofs.push_back({3 * a + i, e.LNODS[static_cast<std::size_t>(a)], i});
    for (int a = 0; a < 3; ++a)
      for (int i = 0; i < 2; ++i) dofs.push_back({9 + 2 * a + i, e.LNODS[static_cast<std::size_t>(3 + a)], 3 + i});
    if (r.set().NNODE == 9)
      for (int a = 0; a < 3; ++a)
        for (int i = 0; i < 3; ++i) dofs.push_back({15 + 3 * a + i, e.LNODS[static_cast<std::size_t>(6 + a)], i});
    const double h = 1e-7;
    for (const auto& [pos, n, k] : dofs) {
      double w[2];
      for (int side : {0, 1}) {
        const FArray<double> x0 = r.t.npo.COORCU, s0 = r.t.npo.NODSYS;
        const double step = side == 0 ? h : -h;
        if (k < 3) {
          r.t.npo.COORCU(k + 1, n) += step;
        } else {
          double th[3] = {0.0, 0.0, 0.0};
          th[k - 3] = step;
          ACTROT(r.t.npo.NODSYS.col(n), th);
        }
        w[side] = strain_energy(r, 0);
        r.t.npo.COORCU = x0;
        r.t.npo.NODSYS = s0;
      }
      EXPECT_NEAR(f[static_cast<std::size_t>(pos)], (w[0] - w[1]) / (2.0 * h), 2e-3 * fmax)
          << "node " << n << " dof " << k + 1;
    }
  }
}

TEST(SheltForces, APassThatMayNotStoreLeavesThePlasticStateAlone) {
  // Section 2: one-layer Mises, yield 10 for E 1000; a 3 % stretch yields.
  SheltRun r(kTriangle, one_element(2));
  ASSERT_EQ(r.read_shelt("TRI"), "");
  ASSERT_EQ(r.setup(), "");
  for (int n = 1; n <= 3; ++n) r.t.npo.COORCU(1, n) = 1.03 * r.t.npo.COORIN(1, n);
  const std::vector<double> before = r.set().POOL;
  r.t.stat.STATE_PENDING = false;
  const std::array<double, 24> f = r.forces(0, false);
  EXPECT_EQ(r.set().POOL, before);
  EXPECT_TRUE(r.t.stat.STATE_PENDING);
  // The stored pass gives the same forces and keeps the state.
  EXPECT_EQ(r.forces(0, true), f);
  EXPECT_GT(r.set().POOL[0], 0.0);
  EXPECT_EQ(r.set().POOL[2], r.set().POOL[0]);  // the next step hardens from here
}

TEST(SheltForces, ADirectorThroughTheTangentPlaneIsReportedNotDivided) {
  SheltRun r(kTriangle, one_element(1));
  ASSERT_EQ(r.read_shelt("TRI"), "");
  ASSERT_EQ(r.setup(), "");
  // Turn the mid-side directors into the plane of the element.
  for (int n = 4; n <= 6; ++n) {
    const double th[3] = {0.0, 2.0, 0.0};
    ACTROT(r.t.npo.NODSYS.col(n), th);
  }
  r.forces();
  EXPECT_EQ(r.ierr, 1);
  EXPECT_EQ(r.real()[r.set().L.thick + 1], 1.0);
  EXPECT_NE(r.log.str().find("INTR07: director in or through the tangent plane, element       1"), std::string::npos)
      << r.log.str();
}

TEST(SheltMass, LumpedMassesAndRotationalInertia) {
  const std::vector<std::array<double, 3>> xyz = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  const struct {
    int isec;
    double g;
  } cases[] = {{5, 1.0}, {6, 16.0 / 12.0}};  // t 0.1: L^2/8 = 1; t 4: t^2/12
  for (const auto& k : cases) {
    SCOPED_TRACE(k.isec);
    SheltRun r(xyz, one_element(k.isec));
    ASSERT_EQ(r.read_shelt("TRI"), "");
    ASSERT_EQ(r.setup(), "");
    r.t.npo.MASNOD.fill(0.0);
    std::ostringstream os;
    const double ma = 7800.0 * r.section(k.isec).RPROP(1);
    EXPECT_DOUBLE_EQ(LUMAS7(r.set(), r.t.mat, r.t.npo.COORIN, r.t.npo.MASNOD, 1, os), 3.0 * ma * 2.0 / 3.0);
    for (int n = 1; n <= 3; ++n) {
      for (int i = 1; i <= 3; ++i) EXPECT_DOUBLE_EQ(r.t.npo.MASNOD(i, n), ma * 2.0 / 3.0);
      for (int i = 4; i <= 5; ++i) EXPECT_EQ(r.t.npo.MASNOD(i, n), 0.0);
    }
    for (int n = 4; n <= 6; ++n) {
      for (int i = 1; i <= 3; ++i) EXPECT_EQ(r.t.npo.MASNOD(i, n), 0.0);
      for (int i = 4; i <= 5; ++i) EXPECT_NEAR(r.t.npo.MASNOD(i, n), k.g * ma * 2.0 / 3.0, 1e-9);
    }
    EXPECT_NE(os.str().find("  total mass for shell element :"), std::string::npos);
  }
  // The six-node element: a twelfth of the mass to each vertex, a quarter to each mid-side node,
  // the rotational factor from half the longest side (L = sqrt 2: L^2/8 = 0.25).
  SheltRun r({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, one_element(5));
  ASSERT_EQ(r.read_shelt("TRI"), "");
  ELE07_SET& s = r.set();
  s.NGAUS = 3;
  s.elems[0].LNODS = {1, 2, 3, 4, 5, 6, 0, 0, 0};
  r.t.npo.MASNOD.fill(0.0);
  std::ostringstream os;
  const double ma = 780.0, area = 2.0;
  EXPECT_NEAR(LUMAS7(s, r.t.mat, r.t.npo.COORIN, r.t.npo.MASNOD, 0, os), ma * area, 1e-9);
  for (int n = 1; n <= 6; ++n) {
    const double m = ma * area / (n <= 3 ? 12.0 : 4.0);
    EXPECT_NEAR(r.t.npo.MASNOD(1, n), m, 1e-9) << n;
    EXPECT_NEAR(r.t.npo.MASNOD(4, n), 0.25 * m, 1e-9) << n;
  }
}

TEST(SheltMass, CriticalIncrement) {
  SheltRun r({{0, 0, 0}, {3, 0, 0}, {0, 4, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, one_element(5));
  ASSERT_EQ(r.read_shelt("TRI"), "");
  const double s = std::sqrt(7800.0 / 1e4);
  double dt = 1e9;
  // The wave crosses the 3-4-5 triangle in its smallest height, 2 x 6 / 5 (nu is 0 here), not
  // along its shortest side.
  EXPECT_EQ(CODEL7(r.set(), r.t.mat, dt, r.t.npo.COORCU, 1.0), -1);
  EXPECT_DOUBLE_EQ(dt, 2.4 * s);
  r.set().NGAUS = 3;
  dt = 1e9;
  EXPECT_EQ(CODEL7(r.set(), r.t.mat, dt, r.t.npo.COORCU, 1.0), -1);
  EXPECT_DOUBLE_EQ(dt, 2.4 * s / 2.5);
  // A collapsed side is reported, not taken as a zero increment.
  r.set().NGAUS = 1;
  for (int i = 1; i <= 3; ++i) r.t.npo.COORCU(i, 2) = r.t.npo.COORCU(i, 1);
  EXPECT_EQ(CODEL7(r.set(), r.t.mat, dt, r.t.npo.COORCU, 1.0), 0);
}

}  // namespace
}  // namespace tarsk::shelt_element_test
