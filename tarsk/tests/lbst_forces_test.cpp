// LBST internal forces: the set pass against the energy of the patch, the through-thickness
// integration and the state it keeps, the thickness dialog and the shell faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "elements/lbst/lbst_forces.hpp"
#include "elements/lbst/lbst_kinematics.hpp"
#include "elements/shell_kernels/shell_integration.hpp"
#include "elements/shell_kernels/shell_kernels.hpp"
#include "lbst_fixture.hpp"

namespace tarsk::test::lbst_forces_test {
namespace {

void stretch_and_bend(double x, double y, double* d) {
  d[0] = 0.03 * x + 0.01 * y;
  d[1] = -0.02 * y + 0.01 * x;
  d[2] = 0.08 * x * y - 0.05 * y * y + 0.03 * x * x;
}

// Elastic energy of the set: sum over the elements of A/2 (N e + M k) on the section's
// resultants, at the current coordinates.
double set_energy(LbstModel& md) {
  Tarsk& t = md.t();
  LbstSectionWork w;
  double energy = 0.0;
  for (ELE14_ELM e : md.set->elems) {
    if (w.isec != e.isec) lbst_load_section(t.c_input, t.mat, e.isec, 0.0, w);
    double x[18], s[6], n[3], m[3];
    LbstSides sides;
    LbstGeometry g;
    lbst_patch(t, e, t.npo.COORCU.data(), false, x, sides);
    STRA14(x, e, sides, md.set->irregular, g, s);
    for (int k = 0; k < 3; ++k) s[3 + k] -= e.curv0[static_cast<std::size_t>(k)];
    lbst_resultants(w, s, n, m);
    const double ee[3] = {(s[0] - 1) / 2, (s[1] - 1) / 2, s[2]}, kk[3] = {s[3] / 2, s[4] / 2, s[5]};
    energy += e.area / 2 * (n[0] * ee[0] + n[1] * ee[1] + n[2] * ee[2] + m[0] * kk[0] + m[1] * kk[1] + m[2] * kk[2]);
  }
  return energy;
}

TEST(LbstForces, NodalForcesOfTheSetAreTheGradientOfItsEnergy) {
  LbstModel md(1, 0.3, kPatch, false);
  md.move(stretch_and_bend);
  ASSERT_EQ(md.pass(), 0);
  double sum[3] = {0, 0, 0}, largest = 0.0;
  for (int n = 1; n <= 6; ++n)
    for (int d = 1; d <= 3; ++d) largest = std::max(largest, std::fabs(md.force(d, n)));
  ASSERT_GT(largest, 1e-3);
  for (int n = 1; n <= 6; ++n)
    for (int d = 1; d <= 3; ++d) {
      const double h = 1e-6, x0 = md.t().npo.COORCU(d, n);
      md.t().npo.COORCU(d, n) = x0 + h;
      const double ep = set_energy(md);
      md.t().npo.COORCU(d, n) = x0 - h;
      const double em = set_energy(md);
      md.t().npo.COORCU(d, n) = x0;
      EXPECT_NEAR(md.force(d, n), (ep - em) / (2 * h), 1e-6 * largest) << "node " << n << " dir " << d;
      sum[d - 1] += md.force(d, n);
    }
  for (double s : sum) EXPECT_NEAR(s, 0.0, 1e-12 * largest);
}

TEST(LbstForces, StressFreePatchesCarryNothing) {
  struct Case {
    const char* what;
    int isec;
    double curve;
    bool large;
  };
  const Case cases[] = {{"flat, elastic resultants", 1, 0.0, false},
                        {"curved, large strains", 1, 0.4, true},
                        {"curved, plastic material", 4, 0.4, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    LbstModel md(k.isec, k.curve, kPatch, k.large);
    md.move([](double, double, double* d) { d[0] = 2.0, d[1] = -1.0, d[2] = 0.5; });
    ASSERT_EQ(md.pass(), 0);
    for (int n = 1; n <= 6; ++n)
      for (int d = 1; d <= 3; ++d) EXPECT_NEAR(md.force(d, n), 0.0, 1e-12) << n << " " << d;
    for (int p = 1; p <= 4; ++p)
      for (int i = 0; i < 10; ++i) EXPECT_NEAR(md.res(p)[i], 0.0, 1e-12) << p << " " << i;
    for (const ELE14_ELM& e : md.set->elems) EXPECT_EQ(e.gauss, -1);
  }
}

TEST(LbstForces, OneLayerHasNoBendingForcesButReportsItsMoments) {
  // A curved reference held still: no membrane strain, curvatures equal to the reference ones.
  LbstModel md(2, 0.4, kPatch, false);
  ASSERT_EQ(md.pass(), 0);
  for (int n = 1; n <= 6; ++n)
    for (int d = 1; d <= 3; ++d) EXPECT_NEAR(md.force(d, n), 0.0, 1e-12);
  const SECT_RECORD& s = md.t().mat.section_at(2);
  const ELE14_ELM& e = md.set->elems[0];
  const double k1 = e.curv0[0] / 2, k2 = e.curv0[1] / 2;
  EXPECT_GT(std::fabs(k1), 0.1);
  EXPECT_NEAR(md.res(1)[3], s.RPROP(9) * k1 + s.RPROP(10) * k2, 1e-14);
  EXPECT_NEAR(md.res(1)[4], s.RPROP(10) * k1 + s.RPROP(11) * k2, 1e-14);
  EXPECT_NEAR(md.res(1)[5], s.RPROP(12) * e.curv0[2], 1e-14);
}

TEST(LbstForces, LayerPointsIntegrateTheElasticResultants) {
  // Points that stay elastic, on Green-Lagrange strains: the membrane forces are the section's,
  // the moments the section's times the squared thickness ratio (the layer heights follow the
  // current thickness).
  struct Case {
    const char* what;
    int isec;
  };
  for (const Case& k : {Case{"2 layers", 3}, Case{"3 layers", 4}, Case{"5 layers", 5}, Case{"orthotropic", 6}}) {
    SCOPED_TRACE(k.what);
    LbstModel md(k.isec, 0.3, kPatch, false);
    md.move(stretch_and_bend);
    ASSERT_EQ(md.pass(), 0);
    LbstSectionWork w;
    lbst_load_section(md.t().c_input, md.t().mat, k.isec, 0.0, w);
    if (k.isec == 3) {
      ASSERT_EQ(w.layers.size(), 2u);
      EXPECT_NEAR(w.layers[0].z, -0.5 / std::sqrt(3.0), 1e-15);
      EXPECT_NEAR(w.layers[1].z, 0.5 / std::sqrt(3.0), 1e-15);
      EXPECT_EQ(w.layers[0].w, 0.5);
    }
    for (int p = 1; p <= 4; ++p) {
      const ELE14_ELM& e = md.set->elems[static_cast<std::size_t>(p - 1)];
      double s[6] = {e.metric[0], e.metric[1], e.metric[2], 0, 0, 0}, n[3], m[3];
      // The curvature measures of the pass, from the moments' own definition.
      double x[18];
      LbstSides sides;
      LbstGeometry g;
      ELE14_ELM copy = e;
      lbst_patch(md.t(), copy, md.t().npo.COORCU.data(), false, x, sides);
      double full[6];
      STRA14(x, copy, sides, true, g, full);
      for (int i = 0; i < 3; ++i) s[3 + i] = full[3 + i] - e.curv0[static_cast<std::size_t>(i)];
      lbst_resultants(w, s, n, m);
      const double r2 = e.thick_ratio * e.thick_ratio;
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(md.res(p)[i], n[i], 1e-11 * (1 + std::fabs(n[i]))) << p << " N" << i;
        EXPECT_NEAR(md.res(p)[3 + i], m[i] * r2, 1e-11 * (1 + std::fabs(m[i]))) << p << " M" << i;
      }
      EXPECT_EQ(e.gauss, -1);
    }
  }
}

TEST(LbstForces, LaminateLayersIntegrateTheCoupledResultants) {
  // Layers that stay elastic: N = A e + r B k, M = r B e + r^2 D k with r the thickness ratio
  // (the layer heights follow the current thickness).
  LbstModel md(9, 0.3, kPatch, false);
  md.move(stretch_and_bend);
  ASSERT_EQ(md.pass(), 0);
  LbstSectionWork w;
  lbst_load_section(md.t().c_input, md.t().mat, 9, 0.0, w);
  ASSERT_TRUE(w.layered);
  ASSERT_TRUE(w.coupled);
  EXPECT_FALSE(w.layers[0].turn);
  EXPECT_TRUE(w.layers[1].turn);
  for (int p = 1; p <= 4; ++p) {
    ELE14_ELM e = md.set->elems[static_cast<std::size_t>(p - 1)];
    double x[18], s[6];
    LbstSides sides;
    LbstGeometry g;
    lbst_patch(md.t(), e, md.t().npo.COORCU.data(), false, x, sides);
    STRA14(x, e, sides, true, g, s);
    for (int i = 0; i < 3; ++i) s[3 + i] -= e.curv0[static_cast<std::size_t>(i)];
    const double r = e.thick_ratio;
    const double ee[3] = {(s[0] - 1) / 2, (s[1] - 1) / 2, s[2]}, kk[3] = {s[3] / 2, s[4] / 2, s[5]};
    const double* a = w.a;
    const double* d = w.d;
    const double A[3][3] = {{a[0], a[1], a[2]}, {a[1], a[3], a[4]}, {a[2], a[4], a[5]}};
    const double D[3][3] = {{d[0], d[1], d[2]}, {d[1], d[3], d[4]}, {d[2], d[4], d[5]}};
    for (int i = 0; i < 3; ++i) {
      double n = 0, m = 0;
      for (int j = 0; j < 3; ++j) {
        n += A[i][j] * ee[j] + r * w.b[3 * i + j] * kk[j];
        m += r * w.b[3 * j + i] * ee[j] + r * r * D[i][j] * kk[j];
      }
      EXPECT_NEAR(md.res(p)[i], n, 1e-10 * (1 + std::fabs(n))) << p << " N" << i;
      EXPECT_NEAR(md.res(p)[3 + i], m, 1e-10 * (1 + std::fabs(m))) << p << " M" << i;
    }
  }
}

TEST(LbstForces, SideClampedAlongSlidingEdgesHandsItsMomentToTheEdges) {
  // Side 3 (nodes 1 and 2) slides on two edges across the thickness: node 1 on 4-5, node 2 on 6-7.
  const std::vector<std::array<double, 3>> xyz = {{0, 0, 0},      {1, 0, 0},     {0.3, 0.9, 0}, {0, 0, -0.05},
                                                  {0, 0, 0.05},   {1, 0, -0.05}, {1, 0, 0.05}};
  auto edges = [](Tarsk& t) {
    KINC_DB& k = t.kinc;
    k.NARIS = 2;
    k.NEDGES = 2;
    k.NODTAB.allocate(3, 2);
    const int tab[2][3] = {{1, 4, 5}, {2, 6, 7}};
    for (int j = 1; j <= 2; ++j)
      for (int i = 1; i <= 3; ++i) k.NODTAB(i, j) = tab[j - 1][i - 1];
    k.EDGIDX.allocate(2);
    k.EDGIDX(1) = 1;
    k.EDGIDX(2) = 2;
    k.EDGCOR.allocate(2);
    t.npo.RFSFIX(1) = -1;
    t.npo.RFSFIX(2) = -2;
  };
  LbstModel md(1, 0.0, {{1, 2, 3}}, false, xyz, edges);
  const ELE14_ELM& e = md.set->elems[0];
  // Clamping direction: the outward tangent across the side.
  EXPECT_NEAR(e.cd1[9], 0.0, 1e-15);
  EXPECT_NEAR(e.cd1[10], -1.0, 1e-15);
  EXPECT_NEAR(e.cd1[11], 0.0, 1e-15);
  md.move([](double x, double y, double* d) { d[0] = d[1] = 0.0, d[2] = x > 1.5 ? 0.0 : 0.1 * y; });
  ASSERT_EQ(md.pass(), 0);
  const double* m = md.res(1) + 3;
  const double n1 = e.cd2[10], n2 = e.cd2[11];
  const double mnn = n1 * n1 * m[0] + 2 * n1 * n2 * m[2] + n2 * n2 * m[1];
  ASSERT_GT(std::fabs(mnn), 1e-6);
  // The masters carry a couple about the side equal to the side's moment: m_nn L, no net force.
  double sum[3] = {0, 0, 0}, couple = 0.0;
  for (int n = 4; n <= 7; ++n) {
    for (int d = 1; d <= 3; ++d) sum[d - 1] += md.force(d, n);
    couple += md.t().npo.COORCU(3, n) * md.force(2, n) - md.t().npo.COORCU(2, n) * md.force(3, n);
  }
  for (double v : sum) EXPECT_NEAR(v, 0.0, 1e-14);
  EXPECT_NEAR(std::fabs(couple), std::fabs(mnn) * 1.0, 1e-12);
  // The four points start the next step where this one ended: at the side's ends, the current
  // thickness (ratio r of the edges' height) apart.
  const double r = e.thick_ratio;
  EXPECT_LT(r, 0.999);
  const double points[8] = {-r, -1, r, -1, r, 1, -r, 1};
  ASSERT_EQ(md.set->proj_start.size(), 24u);
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(md.set->proj_start[static_cast<std::size_t>(16 + i)], points[i], 1e-12) << i;
  // The through-thickness strain of the side goes to both edge records.
  const SECT_RECORD& s = md.t().mat.section_at(1);
  const double nu = 0.25, h0 = 0.1;
  const double eps = (h0 / 2) / e.thick_ratio * (m[0] + m[1]) / ((1 + nu) * s.RPROP(9)) * nu / (1 - nu);
  EXPECT_NEAR(md.t().kinc.EDGCOR(1), eps, 1e-15);
  EXPECT_NEAR(md.t().kinc.EDGCOR(2), eps, 1e-15);
}

// A single triangle stretched along x by a Green-Lagrange strain G.
void stretch_x(LbstModel& md, double g) {
  const double f = std::sqrt(1 + 2 * g) - 1;
  md.move([f](double x, double, double* d) { d[0] = f * x, d[1] = 0, d[2] = 0; });
}

TEST(LbstForces, PlasticLayersKeepTheirStrains) {
  for (const int isec : {7, 8}) {
    SCOPED_TRACE(isec == 7 ? "type 5" : "type 1");
    LbstModel md(isec, 0.0, {{1, 2, 3}}, false);
    ELE14_ELM& e = md.set->elems[0];
    stretch_x(md, 0.02);
    ASSERT_EQ(md.pass(), 0);
    ASSERT_GE(e.gauss, 0);
    // Once the element has a table its points take logarithmic strains: the second pass at the
    // same stretch settles on that measure.
    ASSERT_EQ(md.pass(), 0);
    const std::vector<double> table(md.set->gauss_pool.begin() + e.gauss, md.set->gauss_pool.begin() + e.gauss + 8);
    EXPECT_GT(table[3], 0.0);
    EXPECT_GT(table[0], 0.0);
    const double n1 = md.res(1)[0];
    // The same configuration again: the stored plastic strains give the same stress, no new flow.
    ASSERT_EQ(md.pass(), 0);
    EXPECT_NEAR(md.res(1)[0], n1, 1e-12 * std::fabs(n1));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(md.set->gauss_pool[static_cast<std::size_t>(e.gauss + i)], table[static_cast<std::size_t>(i)]);
    // Unloading a little: the force drops, the plastic strains stay.
    stretch_x(md, 0.019);
    ASSERT_EQ(md.pass(), 0);
    EXPECT_LT(md.res(1)[0], n1 - 1e-5);
    EXPECT_GT(md.res(1)[0], 0.0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(md.set->gauss_pool[static_cast<std::size_t>(e.gauss + i)], table[static_cast<std::size_t>(i)]);
  }
}

// Section 4 (three layer points of material 2, logarithmic strains) of a one-element set, run
// through the rotation-free layer pass at one point of strain measures S and thickness H;
// FLOORED, when given, counts the layer points whose metric the pass floors. The resultants N
// and M and the pass's stop switch.
struct SectionPoint {
  LbstModel md;
  LbstSectionWork w;
  double n[3] = {}, m[3] = {}, eq[2] = {};
  int istop = 0;
  SectionPoint() : md(4, 0.0, {{1, 2, 3}}, false) { lbst_load_section(md.t().c_input, md.t().mat, 4, 0.0, w); }
  void integrate(const double* s, double h, int* floored = nullptr) {
    std::vector<double> pool;
    int gauss = -1, nvar = 0;
    bool pending = false;
    const double patch[18] = {};
    const int labels[3] = {1, 2, 3};
    LbstPoint pt;
    pt.s = s;
    pt.h = h;
    pt.ellen = 1.0;
    pt.x = patch;
    pt.labels = labels;
    pt.floored = floored;
    shell_integrate(md.t().c_input, LayerTable{pool, gauss, nvar, 9}, w, pt, n, m, eq, pending, istop);
  }
};

TEST(LayerPoints, AFoldSharperThanTheThicknessTakesTheExactLayerMetric) {
  // A point on a cylinder of radius R (R h of the thickness h, the inside at z > 0) stretched by
  // LAMBDA around it, the fold's axis at ANGLE to the second local axis. The layer at z has the
  // stretch lambda (1 + z / R) around the fold; to first order in z its metric is
  // lambda^2 (1 + 2 z / R), which for the inner layers of so sharp a fold is negative. Those
  // layers take the exact stretch, the others keep the first-order metric. Both routines of the
  // layered integration (the rotation-free shells' and the layered sections of the shells with
  // rotations) stopped on the inner layer.
  const struct {
    const char* what;
    double lambda, radius, angle;
  } folds[] = {{"along the first axis", 1.0, -0.55, 0.0},
               {"stretched, along the second axis", 1.05, -0.6, 90.0},
               {"shortened, at 30 degrees", 0.97, -0.58, 30.0}};
  const double h = 0.1;
  // The plane-stress stiffness of material 2 (E 200, nu 0.25) for both routines.
  const double d11 = 200.0 / (1.0 - 0.0625), d12 = 0.25 * d11;
  const double dq[5] = {d11, d12, d11, (d11 - d12) / 2.0, 80.0};
  for (const auto& f : folds) {
    SCOPED_TRACE(f.what);
    const double a = f.angle * std::acos(-1.0) / 180.0, c = std::cos(a), sn = std::sin(a);
    const double r = f.radius * h, l2 = f.lambda * f.lambda;
    // Principal values (U1 around the fold, U2 = 1 along it) turned to the local axes.
    auto local = [&](double p1, double p2, double* v) {
      v[0] = p1 * c * c + p2 * sn * sn;
      v[1] = p1 * sn * sn + p2 * c * c;
      v[2] = (p1 - p2) * c * sn;
    };
    double s[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    local(l2, 1.0, s);
    local(2.0 * l2 / r, 0.0, s + 3);
    // The layer at z: its principal logarithmic strain around the fold, and whether the first
    // order form held.
    auto strain = [&](double z, bool& exact) {
      const double first = l2 * (1.0 + 2.0 * z / r);
      exact = !(first > 0.0);
      return exact ? std::log(f.lambda * (1.0 + z / r)) : 0.5 * std::log(first);
    };
    bool inverted = false;

    // The layered section of a shell with rotations: three layers, elastic; the layer stresses.
    {
      LbstModel md(4, 0.0, {{1, 2, 3}}, false);
      const double th[2] = {1.0, 1.0};
      double lst[18] = {}, lsig[15] = {}, sum[5] = {}, res[8];
      int ierr = 0;
      SLAYER(1, 8, res, s, dq, nullptr, lst, lsig, th, 3, h, ierr, sum, 9, false, md.t().c_input);
      EXPECT_EQ(ierr, 0);
      for (int j = 0; j < 3; ++j) {
        bool exact = false;
        const double e1 = strain(kLayerPosition[j][2] * h, exact);
        inverted = inverted || exact;
        double e[3];
        local(e1, 0.0, e);
        const double sg[3] = {d11 * e[0] + d12 * e[1], d12 * e[0] + d11 * e[1], dq[3] * 2.0 * e[2]};
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(lsig[5 * j + i], sg[i], 1e-9 * d11) << "layer " << j + 1 << " " << i;
      }
      EXPECT_TRUE(inverted) << "no layer of this fold inverts to first order";
      inverted = false;
    }
    // The rotation-free shells: section 4, three layer points of material 2, logarithmic
    // strains; the resultants, stresses conjugate to the Green-Lagrange strain.
    {
      SectionPoint sp;
      const LbstSectionWork& w = sp.w;
      ASSERT_EQ(w.layers.size(), 3u);
      sp.integrate(s, h);
      const double* n = sp.n;
      const double* m = sp.m;
      double nx[3] = {}, mx[3] = {};
      EXPECT_EQ(sp.istop, 0);
      for (const LbstLayer& L : w.layers) {
        const double z = L.z * h;
        bool exact = false;
        const double e1 = strain(z, exact);
        inverted = inverted || exact;
        const double u1 = std::exp(2.0 * e1);
        double sg[3];
        local(d11 * e1 / u1, d12 * e1, sg);
        for (int i = 0; i < 3; ++i) {
          nx[i] += w.h0 * L.w * sg[i];
          mx[i] += w.h0 * L.w * z * sg[i];
        }
      }
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(n[i], nx[i], 1e-9 * d11 * h) << "N" << i;
        EXPECT_NEAR(m[i], mx[i], 1e-9 * d11 * h * h) << "M" << i;
      }
      EXPECT_TRUE(inverted) << "no layer point of this fold inverts to first order";
    }
  }
}

TEST(LayerPoints, ALayerBeyondTheCentreOfCurvatureStopsThePassOrTakesAFlooredMetric) {
  // A point of two principal curvatures, 1/R1 around the first principal axis (at ANGLE to the
  // first local axis) and 1/R2 around the second (R in thicknesses, the inside of a negative one
  // at z > 0), three elastic layer points. The last layer (z = 0.39 h) lies beyond the centre of
  // the sharp fold: its metric inverts to first order and exactly. Without a count the pass stops
  // and names the element and the layer; with one the layer takes the stretch 0.1 around the fold
  // (its metric floored), keeps its first-order stretch along it, carries no stress across the
  // fold (the floored metric does not change with the fold) and the pass goes on. The layers
  // inside the centre keep the first-order or the exact metric.
  const struct {
    const char* what;
    double lambda1, r1, r2, angle;
  } folds[] = {{"a cylinder along the first axis", 1.0, -0.35, 0.0, 0.0},
               {"stretched, a cylinder at 30 degrees", 1.05, -0.3, 0.0, 30.0},
               {"shortened, a saddle at 45 degrees (a twist)", 0.9, -0.3, 2.0, 45.0}};
  const double h = 0.1;
  const double d11 = 200.0 / (1.0 - 0.0625), d12 = 0.25 * d11;
  for (const auto& f : folds) {
    SCOPED_TRACE(f.what);
    const double a = f.angle * std::acos(-1.0) / 180.0, c = std::cos(a), sn = std::sin(a);
    const double l1 = f.lambda1 * f.lambda1, r1 = f.r1 * h, r2 = f.r2 * h;
    auto local = [&](double p1, double p2, double* v) {
      v[0] = p1 * c * c + p2 * sn * sn;
      v[1] = p1 * sn * sn + p2 * c * c;
      v[2] = (p1 - p2) * c * sn;
    };
    double s[6];
    local(l1, 1.0, s);
    local(2.0 * l1 / r1, r2 == 0.0 ? 0.0 : 2.0 / r2, s + 3);
    // The principal logarithmic strains of the layer at z, and whether it lies beyond the fold.
    auto strain = [&](double z, double* e, bool& beyond) {
      const double first[2] = {l1 * (1.0 + 2.0 * z / r1), r2 == 0.0 ? 1.0 : 1.0 + 2.0 * z / r2};
      const double exact[2] = {f.lambda1 * (1.0 + z / r1), r2 == 0.0 ? 1.0 : 1.0 + z / r2};
      beyond = exact[0] * exact[1] <= 0.0;
      const bool first_holds = first[0] > 0.0 && first[1] > 0.0;
      for (int i = 0; i < 2; ++i)
        e[i] = beyond        ? 0.5 * std::log(std::max(first[i], 0.01))
               : first_holds ? 0.5 * std::log(first[i])
                             : std::log(exact[i]);
    };
    for (const bool counted : {false, true}) {
      SCOPED_TRACE(counted ? "counted" : "not counted");
      SectionPoint sp;
      LbstModel& md = sp.md;
      const LbstSectionWork& w = sp.w;
      ASSERT_EQ(w.layers.size(), 3u);
      int floored = 0;
      sp.integrate(s, h, counted ? &floored : nullptr);
      const int istop = sp.istop;
      const double* n = sp.n;
      const double* m = sp.m;
      double nx[3] = {}, mx[3] = {};
      const std::string con = md.m.console.str();
      if (!counted) {
        EXPECT_EQ(istop, 1);
        EXPECT_NE(con.find(" RESVPL: element       9 layer 3: the layer metric has a negative eigenvalue"),
                  std::string::npos)
            << con;
        EXPECT_EQ(con.find("layer 1"), std::string::npos) << con;
        EXPECT_NE(md.m.log.str().find("Excessively distorted mesh"), std::string::npos);
        continue;
      }
      EXPECT_EQ(istop, 0);
      EXPECT_EQ(con, "");
      int beyond_layers = 0;
      for (const LbstLayer& L : w.layers) {
        const double z = L.z * h;
        double e[2];
        bool beyond = false;
        strain(z, e, beyond);
        beyond_layers += beyond ? 1 : 0;
        // The elastic stress of the principal strains, conjugate to the Green-Lagrange strain;
        // across the fold none beyond its centre, where the floor holds the metric.
        const double t1 = d11 * e[0] + d12 * e[1], t2 = d12 * e[0] + d11 * e[1];
        double sg[3];
        local(beyond ? 0.0 : t1 / std::exp(2.0 * e[0]), t2 / std::exp(2.0 * e[1]), sg);
        for (int i = 0; i < 3; ++i) {
          nx[i] += w.h0 * L.w * sg[i];
          mx[i] += w.h0 * L.w * z * sg[i];
        }
      }
      EXPECT_EQ(beyond_layers, 1) << "the fixture puts one layer beyond the fold's centre";
      EXPECT_EQ(floored, beyond_layers);
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(n[i], nx[i], 1e-9 * d11 * h) << "N" << i;
        EXPECT_NEAR(m[i], mx[i], 1e-9 * d11 * h * h) << "M" << i;
      }
    }
  }
}

TEST(LbstForces, RubberLayers) {
  // Stretched along x by L, held in y: plane-stress incompressible neo-Hookean with C10 = 0.5
  // has S11 = 1 - 1/L^4, S22 = 1 - 1/L^2.
  const double L = 1.2;
  {
    LbstModel md(10, 0.0, {{1, 2, 3}}, true);
    md.move([L](double x, double, double* d) { d[0] = (L - 1) * x, d[1] = d[2] = 0; });
    ASSERT_EQ(md.pass(), 0);
    EXPECT_NEAR(md.res(1)[0], 0.1 * (1 - 1 / (L * L * L * L)), 1e-13);
    EXPECT_NEAR(md.res(1)[1], 0.1 * (1 - 1 / (L * L)), 1e-13);
    EXPECT_NEAR(md.res(1)[2], 0.0, 1e-14);
    EXPECT_EQ(md.set->elems[0].gauss, -1);
  }
  // With a yield stress below that: the point flows, keeps its plastic strain and repeats its
  // stress at the same stretch.
  LbstModel md(11, 0.0, {{1, 2, 3}}, true);
  md.move([L](double x, double, double* d) { d[0] = (L - 1) * x, d[1] = d[2] = 0; });
  ASSERT_EQ(md.pass(), 0);
  const ELE14_ELM& e = md.set->elems[0];
  ASSERT_GE(e.gauss, 0);
  const double* st = md.set->gauss_pool.data() + e.gauss;
  EXPECT_GT(st[3], 0.0);
  EXPECT_GT(st[0], 0.0);
  EXPECT_LT(st[1], 0.0);
  const double n1 = md.res(1)[0];
  EXPECT_LT(n1, 0.1 * (1 - 1 / (L * L * L * L)));
  const std::vector<double> table(st, st + 12);
  ASSERT_EQ(md.pass(), 0);
  EXPECT_NEAR(md.res(1)[0], n1, 1e-10);
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(md.set->gauss_pool[static_cast<std::size_t>(e.gauss + i)], table[static_cast<std::size_t>(i)], 1e-10) << i;
}

TEST(LbstForces, TrialStateIsNotStoredWhileTheStateIsFrozen) {
  LbstModel md(7, 0.0, {{1, 2, 3}}, false);
  md.t().stat.STATE_UPDATE = false;
  md.t().stat.STATE_PENDING = false;
  stretch_x(md, 0.02);
  ASSERT_EQ(md.pass(), 0);
  EXPECT_EQ(md.set->elems[0].gauss, -1);
  EXPECT_TRUE(md.t().stat.STATE_PENDING);
  // With a table: it is left as it was.
  md.t().stat.STATE_UPDATE = true;
  ASSERT_EQ(md.pass(), 0);
  const int off = md.set->elems[0].gauss;
  ASSERT_GE(off, 0);
  const std::vector<double> table(md.set->gauss_pool.begin() + off, md.set->gauss_pool.begin() + off + 8);
  md.t().stat.STATE_UPDATE = false;
  stretch_x(md, 0.03);
  ASSERT_EQ(md.pass(), 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(md.set->gauss_pool[static_cast<std::size_t>(off + i)], table[static_cast<std::size_t>(i)]);
}

TEST(LbstForces, ThicknessDialog) {
  struct Case {
    const char* what;
    std::string answers;
    double ratio;
    int istop_in, istop_out;
    double minr, maxr;
    const char* asked;
  };
  const Case cases[] = {
      {"yes after a stray answer, new minimum", "x\ny\n0.1\n", 0.2, 0, 0, 0.1, 3.0, " New value for minimum thickness ratio"},
      {"yes, new maximum", "Y\n4.5\n", 3.5, 0, 0, 0.5, 4.5, " New value for maximum thickness ratio"},
      {"no", "n\n", 0.2, 0, -1, 0.5, 3.0, nullptr},
      {"end of input", "", 0.2, 0, -1, 0.5, 3.0, nullptr},
      {"unreadable limit", "y\nabc\n", 0.2, 0, -1, 0.5, 3.0, " New value for minimum thickness ratio"},
      {"a failure stays a failure", "N\n", 0.2, 1, 1, 0.5, 3.0, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SECT_RECORD s;
    s.RPROP.alloc(12);
    s.RPROP(2) = 0.5;
    s.RPROP(3) = 3.0;
    std::istringstream in(k.answers);
    std::ostringstream out;
    int istop = k.istop_in;
    lbst_thickness_dialog(s, false, k.ratio, 0.5, in, out, istop);
    EXPECT_EQ(istop, k.istop_out);
    EXPECT_EQ(s.RPROP(2), k.minr);
    EXPECT_EQ(s.RPROP(3), k.maxr);
    std::string expect = std::string(" thickness ratio limit exceeded, TH_RATIO: ") + (k.ratio < 1 ? "0.200" : "3.500") +
                         "\n Do you want to continue [Y/N]\n";
    if (k.asked) expect += std::string(k.asked) + "\n";
    EXPECT_EQ(out.str(), expect);
  }
  // A laminate keeps its modulus and density where the limits of a homogeneous section are.
  SECT_RECORD s;
  s.RPROP.alloc(26);
  s.RPROP(2) = 7.0;
  std::istringstream in("y\n0.1\n");
  std::ostringstream out;
  int istop = 0;
  lbst_thickness_dialog(s, true, -1.0, 0.0, in, out, istop);
  EXPECT_EQ(istop, 0);
  EXPECT_EQ(s.RPROP(2), 7.0);
}

TEST(LbstForces, ThinningPastTheLimitAsksAndTheElementContinues) {
  LbstModel md(1, 0.0, {{1, 2, 3}}, false);
  md.t().mat.section_at(1).RPROP(2) = 0.99;  // minimum thickness ratio
  std::istringstream in("y\n0.5\n");
  md.t().ele14.console_in = &in;
  stretch_x(md, 0.05);
  ASSERT_EQ(md.pass(), 0);
  EXPECT_EQ(md.t().mat.section_at(1).RPROP(2), 0.5);
  EXPECT_GT(md.res(1)[0], 0.0);
  EXPECT_NE(md.m.console.str().find(" thickness ratio limit exceeded, TH_RATIO: 0.9"), std::string::npos)
      << md.m.console.str();
  std::istringstream none("");
  md.t().ele14.console_in = &none;
  md.t().mat.section_at(1).RPROP(2) = 0.99;
  EXPECT_EQ(md.pass(), -1);
}

TEST(LbstForces, ShellFacesOffsetAlongTheNormal) {
  const int nodes[3] = {1, 2, 3};
  const double t3[3] = {0.0, 0.0, 1.0};
  // Clamping directions of the three sides (3 per side).
  const double dirs[9] = {0.0, 0.6, 0.8, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0};
  struct Case {
    const char* what;
    std::array<bool, 3> clamped;
    std::array<double, 3> v;
  };
  const Case cases[] = {
      {"no clamped side", {false, false, false}, {0, 0, 1}},
      // The normal without its part along the clamping direction (0, 0.6, 0.8).
      {"one clamped side", {true, false, false}, {0, -0.8, 0.6}},
      {"two clamped sides", {false, true, true}, {0, 0, 1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<double> bottom(9, 0.0), top(9, 0.0);
    std::vector<int> count(3, 0);
    GENTBS(k.clamped.data(), nodes, ShellFaceSums{top.data(), bottom.data(), count.data()}, t3, 0.2, dirs);
    for (int n = 0; n < 3; ++n) {
      EXPECT_EQ(count[static_cast<std::size_t>(n)], 2);
      for (int d = 0; d < 3; ++d) {
        EXPECT_NEAR(top[static_cast<std::size_t>(3 * n + d)], 0.2 * k.v[static_cast<std::size_t>(d)], 1e-15);
        EXPECT_NEAR(bottom[static_cast<std::size_t>(3 * n + d)], -0.2 * k.v[static_cast<std::size_t>(d)], 1e-15);
      }
    }
    const double dot = k.v[1] * 0.6 + k.v[2] * 0.8;
    if (k.clamped[0]) {
      EXPECT_NEAR(dot, 0.0, 1e-15);
    }
  }
}

}  // namespace
}  // namespace tarsk::test::lbst_forces_test
