// BSQ quadrilaterals: reference geometry, neighbours and branching sides, fold angles,
// internal forces with their stabilisation and plastic state, masses and the increment.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bsq_fixture.hpp"
#include "shell_faces_check.hpp"
#include "materials/mat_db.hpp"
#include "run/dispatch.hpp"
#include "run/kinc_db.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::test::bsq_test {
namespace {

const std::vector<std::array<double, 3>> kSquare = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};

TEST(BsqKinematics, FlatSquareOfSideTwoInGlobalAxes) {
  BsqModel md(1, kSquare, {{1, 2, 3, 4}});
  const ELE25_ELM& e = md.elem(1);
  const double area[5] = {4, 0.25, 0.25, 0.25, 0.25};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(e.area[static_cast<std::size_t>(k)], area[k], 1e-14);
  const double centre[2][4] = {{-0.25, 0.25, 0.25, -0.25}, {-0.25, -0.25, 0.25, 0.25}};
  for (int c = 0; c < 2; ++c)
    for (int a = 0; a < 4; ++a) EXPECT_NEAR(e.cdv(a, c, 0), centre[c][a], 1e-14);
  const double sn[8] = {0, -2, 2, 0, 0, 2, -2, 0};
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(e.side_normal[static_cast<std::size_t>(k)], sn[k], 1e-14);
  // The local axes of the reference pass: the normal is the third axis, the axes the global ones.
  double x[36] = {};
  for (int a = 0; a < 4; ++a)
    for (int d = 0; d < 3; ++d) x[3 * a + d] = kSquare[static_cast<std::size_t>(a)][static_cast<std::size_t>(d)];
  BsqSides sd;
  BsqKin k;
  ELE25_ELM copy = e;
  AXEP25(md.t().c_input, x, copy, sd, 0.0, k);
  for (int d = 0; d < 3; ++d) {
    EXPECT_NEAR(k.T[0][0][d], d == 0 ? 1.0 : 0.0, 1e-14);
    EXPECT_NEAR(k.T[0][1][d], d == 1 ? 1.0 : 0.0, 1e-14);
  }
}

TEST(BsqNeighbours, TwoQuadrilateralsShareASide) {
  BsqModel md(1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}}, {{1, 2, 3, 4}, {2, 5, 6, 3}});
  const ELE25_ELM& a = md.elem(1);
  const ELE25_ELM& b = md.elem(2);
  EXPECT_EQ(a.lnods[6], 5);
  EXPECT_EQ(a.lnods[7], 6);
  EXPECT_EQ(a.lside[1], 2);
  EXPECT_EQ(b.lnods[10], 4);
  EXPECT_EQ(b.lnods[11], 1);
  EXPECT_EQ(b.lside[3], 1);
  for (int i : {0, 2, 3}) EXPECT_EQ(a.lside[static_cast<std::size_t>(i)], 0);
  EXPECT_EQ(md.set->nbranch, 0);
  // Equal elements of one section share the fold of their side equally.
  EXPECT_DOUBLE_EQ(a.side_factor[1], 0.5);
  EXPECT_DOUBLE_EQ(b.side_factor[3], 0.5);
}

TEST(BsqNeighbours, ThreeOnOneSideMakeABranchingRecord) {
  // A sheet of two quadrilaterals and a wall standing on their common side 1-2.
  const std::vector<std::array<double, 3>> xyz = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                  {0, -1, 0}, {1, -1, 0}, {1, 0, 1}, {0, 0, 1}};
  BsqModel md(1, xyz, {{1, 2, 3, 4}, {2, 1, 5, 6}, {1, 2, 7, 8}}, false, false);
  ASSERT_EQ(md.set->nbranch, 1);
  const ELE25_BRANCH& br = md.set->branches.front();
  EXPECT_EQ(br.nmemb, 3);
  EXPECT_EQ(br.lnod(-1), 1);
  EXPECT_EQ(br.lnod(0), 2);
  // Far nodes per member, negated for the member that runs from node 2 to node 1.
  const int far[6] = {3, 4, -5, -6, 7, 8};
  for (int j = 1; j <= 6; ++j) EXPECT_EQ(br.lnod(j), far[j - 1]);
  for (int p = 1; p <= 3; ++p) {
    const ELE25_ELM& e = md.elem(p);
    EXPECT_EQ(e.lnods[4], -p);
    EXPECT_EQ(e.lnods[5], -p);
    EXPECT_EQ(e.lside[0], -1);
    EXPECT_EQ(e.branch[0], 0);
  }
  // A second build (a renumbering dropped elements) starts from nothing.
  md.set->patch_done = false;
  NGHB25(*md.set);
  EXPECT_EQ(md.set->nbranch, 1);
  EXPECT_EQ(md.set->branches.size(), 1u);
}

// Corners of two quadrilaterals sharing the side on the x axis: element 1 above, element 2
// turned about the side by PHI from its place below.
std::vector<std::array<double, 3>> folded(double phi) {
  return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, -std::cos(phi), std::sin(phi)}, {1, -std::cos(phi), std::sin(phi)}};
}

TEST(BsqInput, SetReadAgainAppendsElementsThatGetTheirStartValues) {
  // The first block gives the options; a second block of the same name appends its element,
  // keeps the coefficients and has it take part in the next start values.
  BsqModel md(1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}}, {}, false, false);
  Tarsk& t = md.t();
  t.ele25.sets.clear();
  open_input_text(t.c_input, "NREQS 0 STABS 0.3 SMALL\n 7 1 1 2 3 4\nEND_ELEMENTS\n"
                             "STABS 0.9\n 8 1 2 5 6 3 12.5\nEND_ELEMENTS\n");
  int nelem = 0, nsets = 0;
  INPD25(t, "INPUT ", 0, "PLATE", nelem, nsets);
  ELE25_SET& set = t.ele25.sets.front();
  EXPECT_EQ(set.stab_mem, 0.3);
  EXPECT_EQ(set.stab_bend, 0.05);
  EXPECT_FALSE(set.large);
  NGHB25(set);
  GAUS25(t, set);
  INPD25(t, "INPUT ", 0, "PLATE", nelem, nsets);
  EXPECT_EQ(nsets, 1);
  EXPECT_EQ(nelem, 2);
  EXPECT_EQ(set.stab_mem, 0.3);
  EXPECT_EQ(set.elems[1].angle, 12.5);
  EXPECT_FALSE(set.patch_done);
  EXPECT_FALSE(set.start_done);
  NGHB25(set);
  GAUS25(t, set);
  EXPECT_EQ(set.elems[1].area[0], 1.0);
  EXPECT_EQ(set.elems[0].lside[1], 2);
  EXPECT_EQ(set.elem_res.size(), 20u);
}

TEST(BsqInput, NegativeStabilisationIsRefused) {
  for (const char* options : {"NREQS 0 STABS -0.1\n", "NREQS 0 STABB -1e30\n"}) {
    SCOPED_TRACE(options);
    BsqModel md(1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {}, false, false);
    Tarsk& t = md.t();
    t.ele25.sets.clear();
    open_input_text(t.c_input, std::string(options) + " 7 1 1 2 3 4\nEND_ELEMENTS\n");
    int nelem = 0, nsets = 0;
    EXPECT_EQ(stop_message([&] { INPD25(t, "INPUT ", 0, "PLATE", nelem, nsets); }),
              "INPD25: STABS and STABB must not be negative");
  }
}

TEST(BsqKinematics, FoldCarriedPastPiContinuesWithoutAJump) {
  BsqModel md(1, folded(0.0), {{1, 2, 3, 4}, {2, 1, 5, 6}});
  const double share = md.elem(1).side_factor[0];
  ASSERT_GT(share, 0.0);
  double prev = 0.0;
  const int steps = 40;
  for (int s = 1; s <= steps; ++s) {
    const double phi = 3.6 * s / steps;
    md.place(folded(phi));
    md.strains(1);
    const double angle = md.elem(1).side_angle[0] / share;
    EXPECT_NEAR(std::fabs(angle), phi, 1e-9) << "step " << s;
    EXPECT_LT(std::fabs(angle - prev), 0.2) << "step " << s;
    prev = angle;
  }
  EXPECT_GT(std::fabs(prev), 3.5);
}

TEST(BsqKinematics, SymmetrySwitchClampsABoundarySide) {
  // One element turned rigidly about its side 1 (the x axis): a clamped side feels it, a free
  // one does not.
  for (const bool clamped : {true, false}) {
    SCOPED_TRACE(clamped ? "clamped side" : "free side");
    BsqModel md(1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{1, 2, 3, 4}}, false, false);
    if (clamped) md.t().npo.RFSFIX(1) = md.t().npo.RFSFIX(2) = 1;
    GAUS25(md.t(), *md.set);
    const double phi = 0.2;
    md.move([&](double x, double y, double z, double* d) {
      d[0] = x, d[1] = y * std::cos(phi) - z * std::sin(phi), d[2] = y * std::sin(phi) + z * std::cos(phi);
    });
    const auto e = md.strains(1);
    double change = 0.0;
    for (int q = 0; q < 3; ++q) change += std::fabs(e[static_cast<std::size_t>(3 + q)] - md.elem(1).curv0[static_cast<std::size_t>(q)]);
    if (clamped)
      EXPECT_GT(change, 1e-3);
    else
      EXPECT_LT(change, 1e-12);
  }
}

TEST(BsqForces, PlateRolledToACylinderCarriesTheBendingMoment) {
  // A flat 4 x 4 patch rolled without stretch onto a cylinder of radius R about axis 2 (and
  // about axis 1): the inner elements carry M = D / R.
  const double R = 20.0;
  for (const int axis : {0, 1}) {
    SCOPED_TRACE(axis == 0 ? "rolled about axis 2" : "rolled about axis 1");
    BsqModel md(1, grid_nodes(4, 4, 0.25), grid_quads(4, 4));
    md.set->stab_bend = 0.0;
    md.move([&](double x, double y, double, double* d) {
      const double u = axis == 0 ? x : y;
      d[axis] = R * std::sin(u / R);
      d[1 - axis] = axis == 0 ? y : x;
      d[2] = R * (1.0 - std::cos(u / R));
    });
    ASSERT_EQ(md.pass(), 0);
    const SECT_RECORD& s = md.t().mat.section_at(1);
    for (int p : {6, 7, 10, 11}) {
      const double* r = md.set->res(p);
      EXPECT_NEAR(std::fabs(r[3 + axis]), s.RPROP(9) / R, 1e-3 * s.RPROP(9) / R) << p;
      EXPECT_NEAR(std::fabs(r[4 - axis]), s.RPROP(10) / R, 1e-3 * s.RPROP(9) / R) << p;
      EXPECT_NEAR(r[5], 0.0, 1e-6 * s.RPROP(9) / R) << p;
    }
  }
}

TEST(BsqForces, UniformBendingLeavesTheBendingStabilisationIdle) {
  // The 4 x 4 patch turned in its plane (its sides then lie across the element axes) and rolled
  // onto a cylinder of radius R about an axis at BEND: every side's fold matches the element's
  // fold curvature, so the side stabilisation strains of the inner elements stay at the
  // order of the chord error (R^-3), far below the curvature 1 / R.
  const double R = 20.0;
  for (const double turn : {0.0, 0.5})
    for (const double bend : {0.0, 0.7}) {
      SCOPED_TRACE("turn " + std::to_string(turn) + ", bend " + std::to_string(bend));
      std::vector<std::array<double, 3>> xyz = grid_nodes(4, 4, 0.25);
      for (auto& p : xyz) {
        const double x = p[0], y = p[1];
        p[0] = std::cos(turn) * x - std::sin(turn) * y;
        p[1] = std::sin(turn) * x + std::cos(turn) * y;
      }
      BsqModel md(1, xyz, grid_quads(4, 4));
      const double cb = std::cos(bend), sb = std::sin(bend);
      md.move([&](double x, double y, double, double* d) {
        const double u = cb * x + sb * y, v = -sb * x + cb * y;
        const double a = R * std::sin(u / R);
        d[0] = cb * a - sb * v;
        d[1] = sb * a + cb * v;
        d[2] = R * (1.0 - std::cos(u / R));
      });
      for (int p : {6, 7, 10, 11}) {
        double x[36], e[9], eb[4];
        BsqSides sd;
        BsqKin k;
        bsq_patch(md.t(), md.elem(p), md.t().npo.COORCU.data(), false, x, sd);
        STRA25(x, md.elem(p), sd, k, nullptr, e, eb, nullptr);
        EXPECT_GT(std::fabs(k.sterm[0]) + std::fabs(k.sterm[1]), 1.0 / R) << p;
        for (int i = 0; i < 4; ++i) EXPECT_LT(std::fabs(eb[i]), 1e-3 / R) << p << " side " << i + 1;
      }
    }
}

TEST(BsqForces, SideTiedToSlidingEdgesHandsItsMomentToTheEdges) {
  // Side 1 (nodes 1 and 2) slides on two edges across the thickness: node 1 on 5-6, node 2 on
  // 7-8; the element is then bent about that side.
  BsqModel md(1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, -0.05}, {0, 0, 0.05}, {1, 0, -0.05}, {1, 0, 0.05}},
              {{1, 2, 3, 4}}, false, false);
  Tarsk& t = md.t();
  KINC_DB& k = t.kinc;
  k.NARIS = 2;
  k.NEDGES = 2;
  k.NODTAB.allocate(3, 2);
  const int tab[2][3] = {{1, 5, 6}, {2, 7, 8}};
  for (int j = 1; j <= 2; ++j)
    for (int i = 1; i <= 3; ++i) k.NODTAB(i, j) = tab[j - 1][i - 1];
  k.EDGIDX.allocate(2);
  k.EDGIDX(1) = 1;
  k.EDGIDX(2) = 2;
  k.EDGCOR.allocate(2);
  k.EDGCOR.fill(0.0);
  t.npo.RFSFIX(1) = -1;
  t.npo.RFSFIX(2) = -2;
  GAUS25(t, *md.set);
  // The side's reference slope: the outward tangent across it, kept for the mirror.
  EXPECT_NEAR(md.elem(1).csv(1, 1, 4), -1.0, 1e-15);
  md.move([](double x, double y, double z, double* d) { d[0] = x, d[1] = y, d[2] = z + (y > 0.5 ? 0.1 * y : 0.0); });
  ASSERT_EQ(md.pass(), 0);
  const double m22 = md.set->res(1)[4];
  ASSERT_GT(std::fabs(m22), 1e-6);
  // The masters carry a couple about the side equal to the side's moment m_nn L, no net force.
  double sum[3] = {0, 0, 0}, couple = 0.0;
  for (int n = 5; n <= 8; ++n) {
    for (int d = 1; d <= 3; ++d) sum[d - 1] += md.force(d, n);
    couple += t.npo.COORCU(3, n) * md.force(2, n) - t.npo.COORCU(2, n) * md.force(3, n);
  }
  for (double v : sum) EXPECT_NEAR(v, 0.0, 1e-14);
  EXPECT_NEAR(std::fabs(couple), std::fabs(m22) * 1.0, 1e-12);
  EXPECT_NE(k.EDGCOR(1), 0.0);
  EXPECT_EQ(k.EDGCOR(1), k.EDGCOR(2));
}

TEST(BsqForces, ReferenceStateGivesNoForceAndNoTable) {
  BsqModel md(4, grid_nodes(3, 3, 1.0), grid_quads(3, 3), true);
  ASSERT_EQ(md.pass(), 0);
  for (int n = 1; n <= 16; ++n)
    for (int d = 1; d <= 3; ++d) EXPECT_NEAR(md.force(d, n), 0.0, 1e-12);
  for (const ELE25_ELM& e : md.set->elems) EXPECT_EQ(e.gauss, -1);
  for (double v : md.set->elem_res) EXPECT_NEAR(v, 0.0, 1e-12);
}

TEST(BsqForces, UniformStretchGivesTheSectionForcesWithoutStabilisation) {
  // A trapezoid stretched by 1 % along axis 1: the side points share one metric.
  const std::vector<std::array<double, 3>> xyz = {{0, 0, 0}, {2, 0, 0}, {1.6, 1.2, 0}, {0.3, 1, 0}};
  std::array<double, 12> forces[2];
  for (const double stab : {0.0, 0.15}) {
    BsqModel md(1, xyz, {{1, 2, 3, 4}});
    md.set->stab_mem = stab;
    md.move([](double x, double y, double z, double* d) { d[0] = 1.01 * x, d[1] = y, d[2] = z; });
    ASSERT_EQ(md.pass(), 0);
    const SECT_RECORD& s = md.t().mat.section_at(1);
    const double e1 = (1.01 * 1.01 - 1.0) / 2.0;
    const double* r = md.set->res(1);
    EXPECT_NEAR(r[0], s.RPROP(5) * e1, 1e-12);
    EXPECT_NEAR(r[1], s.RPROP(6) * e1, 1e-12);
    EXPECT_NEAR(r[2], 0.0, 1e-12);
    for (int n = 1; n <= 4; ++n)
      for (int d = 1; d <= 3; ++d) forces[stab > 0.0][static_cast<std::size_t>(3 * (n - 1) + d - 1)] = md.force(d, n);
  }
  for (int k = 0; k < 12; ++k) EXPECT_NEAR(forces[1][static_cast<std::size_t>(k)], forces[0][static_cast<std::size_t>(k)], 1e-12);
  // The forces balance the membrane force on the element's sides.
  double sum = 0.0;
  for (int k = 0; k < 12; k += 3) sum += forces[0][static_cast<std::size_t>(k)];
  EXPECT_NEAR(sum, 0.0, 1e-12);
}

TEST(BsqForces, MembraneStabilisationResistsTheHourglassShear) {
  // Corners moved along x by +-0.01 alternately: side points 2 and 4 shear by +-0.01 while the
  // mean shear stays zero, which only the stabilisation sees.
  double f[2][12];
  for (const double stab : {0.0, 0.15}) {
    BsqModel md(1, kSquare, {{1, 2, 3, 4}});
    md.set->stab_mem = stab;
    md.move([](double x, double y, double z, double* d) { d[0] = x + 0.01 * x * y, d[1] = y, d[2] = z; });
    ASSERT_EQ(md.pass(), 0);
    EXPECT_NEAR(md.set->res(1)[2], 0.0, 1e-15);
    for (int n = 1; n <= 4; ++n)
      for (int d = 1; d <= 3; ++d) f[stab > 0.0][3 * (n - 1) + d - 1] = md.force(d, n);
  }
  // The stabilisation forces: an hourglass pattern along x, in balance.
  double extra[4], sum = 0.0;
  for (int n = 0; n < 4; ++n) {
    extra[n] = f[1][3 * n] - f[0][3 * n];
    sum += extra[n];
    EXPECT_NEAR(f[1][3 * n + 1], f[0][3 * n + 1], 1e-15);
  }
  EXPECT_GT(std::fabs(extra[0]), 1e-6);
  EXPECT_NEAR(sum, 0.0, 1e-15);
  for (int n = 1; n < 4; ++n) EXPECT_NEAR(extra[n], n % 2 == 0 ? extra[0] : -extra[0], 0.03 * std::fabs(extra[0]));
}

TEST(BsqForces, ThinningPastTheLimitAsksOnceAndTheSetContinues) {
  BsqModel md(1, grid_nodes(2, 2, 1.0), grid_quads(2, 2));
  md.t().mat.section_at(1).RPROP(2) = 0.99;  // minimum thickness ratio
  std::istringstream in("x\ny\n0.5\n");
  md.t().ele25.console_in = &in;
  md.move([](double x, double y, double z, double* d) { d[0] = 1.05 * x, d[1] = y, d[2] = z; });
  ASSERT_EQ(md.pass(), 0);
  EXPECT_EQ(md.t().mat.section_at(1).RPROP(2), 0.5);
  const std::string asked = md.m.console.str();
  EXPECT_EQ(asked.find(" thickness ratio limit exceeded, TH_RATIO: 0.952\n Do you want to continue [Y/N]\n"), 0u) << asked;
  EXPECT_EQ(asked.find("TH_RATIO"), asked.rfind("TH_RATIO")) << "the new limit holds for the other elements";
  for (int p = 1; p <= 4; ++p) EXPECT_GT(md.set->res(p)[0], 0.0);
  // Refused (or no answer): the orderly stop.
  std::istringstream none("");
  md.t().ele25.console_in = &none;
  md.t().mat.section_at(1).RPROP(2) = 0.99;
  EXPECT_EQ(md.pass(), -1);
}

// A square of side 0.25 (the five-layer section of thickness 0.1) whose corner 3 is carried
// back past corner 2 and a little up: its sides 2-3 and 3-4 run back over the element, whose
// centre loses its area while its sides keep theirs. Taken from the centre alone its thickness
// grows to 6-13 and puts the outer layers beyond the centre of curvature of its twist, which
// stopped the pass. Once the centre has lost three quarters of the area of the element's metric,
// the thickness follows that metric.
TEST(BsqForces, ElementFoldedToABowTieTakesTheThicknessOfItsMetric) {
  struct Case {
    double back, up;  // corner 3 at (0.25, back * 0.25, up)
    bool collapsed;
  };
  const Case cases[] = {
      {0.0, 0.02, false},   // sheared and warped: the centre's stretch, bit for bit
      {-0.3, 0.02, false},  // folding, the centre at half the metric's stretch
      {-0.6, 0.1, false},   // at 0.38 of it, still the centre's
      {-0.8, 0.02, true},   // a bow-tie: 8.7 from the centre
      {-0.9, 0.02, true},   // 13.2
      {-0.9, 0.05, true},   // 6.7
  };
  const double l = 0.25;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "corner 3 at " << c.back << " L, " << c.up);
    BsqModel md(5, {{0, 0, 0}, {l, 0, 0}, {l, l, 0}, {0, l, 0}}, {{1, 2, 3, 4}}, true);
    md.place({{0, 0, 0}, {l, 0, 0}, {l, c.back * l, c.up}, {0, l, 0}});
    double x[36], e[9], ratio = 0.0;
    BsqSides sd;
    BsqKin k;
    bsq_patch(md.t(), md.elem(1), md.t().npo.COORCU.data(), false, x, sd);
    STRA25(x, md.elem(1), sd, k, &ratio, e, nullptr, nullptr);
    const double metric = std::sqrt(e[0] * e[1] - e[2] * e[2]);  // the area stretch of the metric
    if (c.collapsed) {
      EXPECT_LT(k.lam, 0.25 * metric);
      EXPECT_LT(ratio, 1.0 / k.lam);
      EXPECT_GE(ratio, 1.0 / metric);
      EXPECT_LE(ratio, 4.0 / metric * (1.0 + 1e-14));
    } else {
      EXPECT_EQ(ratio, 1.0 / k.lam);
    }
    EXPECT_EQ(md.pass(), 0);
    EXPECT_EQ(md.elem(1).thick_ratio, ratio);
  }
}

// A strip of three squares whose middle one folds over itself: its top corners pass each other
// (to CLOSE of the way), so that its sides across the strip cross near their mid-points and its
// centroid comes to them. The side strain term of the bending stabilisation divides the side's
// fold angle by that arm, centroid to mid-point: without a floor its matrix grew as 1 / arm
// (its stiffness as its square) while the sides kept their length, and a crushed tube's bow-tie
// blew up within a few steps. A collapsed centre holds the arms at a quarter of the reference.
TEST(BsqForces, ElementFoldedOverItselfKeepsTheArmsOfItsSideFolds) {
  const double l = 0.25, d = 0.002 * l;
  const std::vector<std::array<double, 3>> flat = {{0, 0, 0}, {l, 0, 0}, {2 * l, 0, 0}, {3 * l, 0, 0},
                                                   {0, l, 0}, {l, l, 0}, {2 * l, l, 0}, {3 * l, l, 0}};
  const std::vector<std::array<int, 4>> strip = {{1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}};
  struct Case {
    double close;
    bool collapsed;
  };
  const Case cases[] = {{0.3, false}, {0.9, true}, {0.99, true}, {0.999, true}};
  double open_bs = 0.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "top corners " << c.close << " of the way past each other");
    BsqModel md(5, flat, strip, true);
    auto at = [&](double close) {
      std::vector<std::array<double, 3>> xyz = flat;
      xyz[5] = {l + close * l, l, d};
      xyz[6] = {2 * l - close * l, l, -d};
      return xyz;
    };
    md.place(at(0.0));
    ASSERT_EQ(md.pass(), 0);
    double x[36], e[9], eb[4], ratio = 0.0;
    double bb[12][3][3], bs[4][12][3];
    BsqSides sd;
    BsqKin k;
    auto largest = [&](int i) {
      double m = 0.0;
      for (int q = 0; q < 12; ++q)
        for (int j = 0; j < 3; ++j) m = std::max(m, std::fabs(bs[i][q][j]));
      return m;
    };
    if (open_bs == 0.0) {
      bsq_patch(md.t(), md.elem(2), md.t().npo.COORCU.data(), false, x, sd);
      STRA25(x, md.elem(2), sd, k, &ratio, e, eb, nullptr);
      BFLE25(md.elem(2), sd, k, bb, bs);
      open_bs = std::max(largest(1), largest(3));
      ASSERT_GT(open_bs, 0.0);
    }
    md.place(at(c.close));
    bsq_patch(md.t(), md.elem(2), md.t().npo.COORCU.data(), false, x, sd);
    STRA25(x, md.elem(2), sd, k, &ratio, e, eb, nullptr);
    BFLE25(md.elem(2), sd, k, bb, bs);
    const double metric = std::sqrt(e[0] * e[1] - e[2] * e[2]);
    EXPECT_EQ(k.lam < 0.25 * metric, c.collapsed);
    // The arm of side 1 (nodes 3 and 7; side 3 is its mirror) as the geometry gives it.
    const std::vector<std::array<double, 3>> xyz = at(c.close);
    double arm = 0.0;
    for (std::size_t j = 0; j < 3; ++j) {
      const double xc = 0.25 * (xyz[1][j] + xyz[2][j] + xyz[6][j] + xyz[5][j]);
      arm += std::pow(xc - 0.5 * (xyz[2][j] + xyz[6][j]), 2);
    }
    arm = std::sqrt(arm);
    for (const int i : {1, 3}) {
      if (c.collapsed) {
        EXPECT_GE(k.r[i], arm) << i;
        EXPECT_LE(k.r[i], std::max(arm, l / 8.0)) << i;
      } else {
        EXPECT_EQ(k.r[i], arm) << i;
      }
      EXPECT_LT(largest(i), 20.0 * open_bs) << i;
      EXPECT_TRUE(std::isfinite(eb[i])) << i;
    }
    ASSERT_EQ(md.pass(), 0);
    for (int n = 1; n <= 8; ++n)
      for (int j = 1; j <= 3; ++j) EXPECT_TRUE(std::isfinite(md.force(j, n)));
  }
}

// The bottom face (a contact pair's BOTTOM) of one square folded over itself as TXB's bow-tie:
// corner 3 carried back past corner 2, BACK of the side, a little up. Near BACK = -1 the centre's
// area goes through nearly nothing and its normal turns over within a few hundredths of BACK;
// with the element's bounded thickness (several times its own) behind it, the faces of its nodes
// jumped by that thickness between two close shapes and a contact pair on the face took the
// jump as a penetration. The offset now fades with the collapsed centre's area; a sound element
// keeps the centre's normal times half its thickness.
TEST(BsqForces, FacesOfAnElementFoldedOverItselfDoNotJumpAsItsCentreTurnsOver) {
  const double l = 0.25, h0 = 0.1;
  auto offsets = [&](double back, double up, double* ratio, double* nu) {
    BsqModel md(5, {{0, 0, 0}, {l, 0, 0}, {l, l, 0}, {0, l, 0}}, {{1, 2, 3, 4}}, true);
    want_shell_faces(md.t(), kBottomFace);
    md.place({{0, 0, 0}, {l, 0, 0}, {l, back * l, up}, {0, l, 0}});
    EXPECT_EQ(md.pass(), 0);
    finish_shell_face_positions(md.t());
    double x[36], e[9];
    BsqSides sd;
    BsqKin k;
    bsq_patch(md.t(), md.elem(1), md.t().npo.COORCU.data(), false, x, sd);
    STRA25(x, md.elem(1), sd, k, ratio, e, nullptr, nullptr);
    for (int d = 0; d < 3; ++d) nu[d] = k.nu[d];
    std::array<double, 12> o{};
    for (int n = 1; n <= 4; ++n)
      for (int d = 1; d <= 3; ++d)
        o[static_cast<std::size_t>(3 * (n - 1) + d - 1)] = md.t().npo.NODAV2(d, n) - md.t().npo.COORCU(d, n);
    return o;
  };
  {
    SCOPED_TRACE("sheared and warped, sound");
    double ratio = 0.0, nu[3];
    const std::array<double, 12> o = offsets(0.0, 0.02, &ratio, nu);
    for (int n = 0; n < 4; ++n)
      for (int d = 0; d < 3; ++d) EXPECT_NEAR(o[static_cast<std::size_t>(3 * n + d)], -0.5 * h0 * ratio * nu[d], 1e-15);
  }
  for (const double up : {0.002, 0.0005}) {
    SCOPED_TRACE(::testing::Message() << "corner 3 through back = -1 at " << up);
    double ratio = 0.0, nu[3], first_nz = 0.0, last_nz = 0.0, most = 0.0;
    std::array<double, 12> before{};
    for (int i = 0; i <= 40; ++i) {
      const double back = -0.98 - 0.001 * i;
      const std::array<double, 12> o = offsets(back, up, &ratio, nu);
      if (i == 0) first_nz = nu[2];
      last_nz = nu[2];
      for (std::size_t j = 0; i > 0 && j < 12; ++j) most = std::max(most, std::fabs(o[j] - before[j]));
      before = o;
    }
    EXPECT_LT(first_nz * last_nz, 0.0) << "the centre's normal turns over in the sweep";
    EXPECT_LT(most, 0.02 * h0);
  }
}

// A strip of three elements folded into a U whose bottom, the middle element, is squeezed to
// WIDTH of its length: the thickness of the squeezed element grows and its outer layers lie
// beyond the centre of curvature of the fold, where their metric inverts to first order and
// exactly. Such a layer stopped the run; it now takes its metric floored, its stresses stay
// those of the yielding material, and the run is told once, naming the first element.
TEST(BsqForces, LayerBeyondTheCentreOfCurvatureOfItsFoldGoesOnAndIsReportedOnce) {
  const double l = 0.25;
  const std::vector<std::array<double, 3>> flat = {{0, 0, 0}, {l, 0, 0}, {2 * l, 0, 0}, {3 * l, 0, 0},
                                                   {0, l, 0}, {l, l, 0}, {2 * l, l, 0}, {3 * l, l, 0}};
  const std::vector<std::array<int, 4>> strip = {{1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}};
  for (const double width : {0.2, 0.1}) {
    SCOPED_TRACE(::testing::Message() << "bottom " << width << " L wide");
    BsqModel md(12, flat, strip, true);
    const double b = width * l;
    auto u = [&](double y) -> std::vector<std::array<double, 3>> {
      return {{0, 0, l}, {0, 0, 0}, {b, 0, 0}, {b, 0, l}, {0, y, l}, {0, y, 0}, {b, y, 0}, {b, y, l}};
    };
    md.place(u(l));
    ASSERT_EQ(md.pass(), 0);
    const std::string warning = " WARNING: BSQ set PLATE, element       2:";
    const std::string con = md.m.console.str();
    EXPECT_NE(con.find(warning), std::string::npos) << con;
    EXPECT_NE(md.m.listing.str().find(warning), std::string::npos) << md.m.listing.str();
    EXPECT_NE(con.find("lie beyond the centre of curvature of their fold"), std::string::npos) << con;
    // The squeezed element: its resultants are numbers, its outer layers' equivalent stresses
    // those of the yielding material (yield 0.5, hardening 2) after a plastic strain of a few
    // units, the most the floor's stretch of 0.1 and the fold's stretch leave.
    const double* r = md.set->res(2);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(std::isfinite(r[i])) << i;
    for (int i = 8; i < 10; ++i) {
      EXPECT_GT(r[i], 0.5) << i;
      EXPECT_LT(r[i], 0.5 + 2.0 * 5.0) << i;
    }
    // The next step, a little more squeezed across: still going on, no second warning.
    md.place(u(0.98 * l));
    ASSERT_EQ(md.pass(), 0);
    const std::string again = md.m.console.str();
    EXPECT_EQ(again.find(warning), again.rfind(warning)) << again;
    EXPECT_EQ(again.find("WARNING"), again.rfind("WARNING")) << again;
  }
}

TEST(BsqForces, TrialStateIsNotStoredWhileTheStateIsFrozen) {
  BsqModel md(8, kSquare, {{1, 2, 3, 4}});
  Tarsk& t = md.t();
  t.stat.STATE_UPDATE = false;
  t.stat.STATE_PENDING = false;
  md.move([](double x, double y, double z, double* d) { d[0] = 1.02 * x, d[1] = y, d[2] = z; });
  ASSERT_EQ(md.pass(), 0);
  EXPECT_EQ(md.elem(1).gauss, -1);
  EXPECT_TRUE(t.stat.STATE_PENDING);
  const double trial = md.set->res(1)[0];
  t.stat.STATE_UPDATE = true;
  ASSERT_EQ(md.pass(), 0);
  EXPECT_EQ(md.set->res(1)[0], trial);
  ASSERT_GE(md.elem(1).gauss, 0);
}

TEST(BsqForces, PlasticFactorUsesTheMiddleLayerPoints) {
  BsqModel md(12, kSquare, {{1, 2, 3, 4}});
  ELE25_SET& set = *md.set;
  ELE25_ELM& e = md.elem(1);
  e.nvar = 4;
  e.gauss = 0;
  set.gauss_pool.assign(16, 0.0);
  const double shear[4] = {0.5, 0.002, 0.004, 0.5};  // internal variable 3 of layers 1 to 4
  for (int l = 0; l < 4; ++l) set.gauss_pool[static_cast<std::size_t>(4 * l + 2)] = shear[l];
  const struct {
    int nlayr;
    double g12, factor;
  } cases[] = {{4, 0.01, 0.7}, {3, 0.01, 0.8}, {4, 0.001, 0.01}, {4, -0.01, 1.0}};
  for (const auto& k : cases) EXPECT_NEAR(bsq_plastic_factor(set, e, k.nlayr, false, k.g12), k.factor, 1e-12) << k.nlayr;
  EXPECT_EQ(bsq_plastic_factor(set, e, 4, true, 0.01), 1.0);
  e.gauss = -1;
  EXPECT_EQ(bsq_plastic_factor(set, e, 4, false, 0.01), 1.0);
}

TEST(BsqForces, BendingStabilisationOfAYieldedElementTakesTheElasticShareOfItsCurvature) {
  // Section 12: four layer points. The plastic strains of the table are A times the layer
  // strains of the curvature K (plus a stretch, which bends nothing): the factor is 1 - A.
  BsqModel md(12, kSquare, {{1, 2, 3, 4}});
  ELE25_SET& set = *md.set;
  ELE25_ELM& e = md.elem(1);
  LbstSectionWork& w = md.t().ele25.work;
  lbst_load_section(md.t().c_input, md.t().mat, 12, 0.0, w);
  ASSERT_EQ(w.nlayr, 4);
  const double h = 0.1 * 0.98;
  e.nvar = 4;
  e.gauss = 0;
  const struct {
    const char* what;
    std::array<double, 3> curv, plastic;  // strain curvature (2 k11, 2 k22, 2 k12); plastic curvature
    double stretch, factor;
  } cases[] = {
      {"a third plastic", {0.4, -0.1, 0.2}, {0.2 / 3, -0.05 / 3, 0.2 / 3}, 0.0, 2.0 / 3},
      {"stretch only", {0.4, 0.0, 0.0}, {0.0, 0.0, 0.0}, 0.003, 1.0},
      {"plastic curvature against the curvature", {0.4, 0.0, 0.0}, {-0.1, 0.0, 0.0}, 0.0, 1.0},
      {"plastic beyond the curvature", {0.4, 0.0, 0.0}, {0.3, 0.0, 0.0}, 0.0, 0.01},
      {"twist alone, half plastic", {0.0, 0.0, 0.3}, {0.0, 0.0, 0.15}, 0.0, 0.5},
      {"flat with plastic curvature", {0.0, 0.0, 0.0}, {0.1, 0.0, 0.0}, 0.0, 0.01},
  };
  for (const auto& k : cases) {
    set.gauss_pool.assign(16, 0.0);
    for (int l = 0; l < 4; ++l) {
      const double z = w.layers[static_cast<std::size_t>(l)].z * h;
      for (int q = 0; q < 3; ++q)
        set.gauss_pool[static_cast<std::size_t>(4 * l + q)] = k.stretch + z * k.plastic[static_cast<std::size_t>(q)];
    }
    EXPECT_NEAR(bsq_bending_factor(set, e, w, k.curv.data(), h), k.factor, 1e-12) << k.what;
  }
  const double curv[3] = {0.4, 0.0, 0.0};
  e.gauss = -1;
  EXPECT_EQ(bsq_bending_factor(set, e, w, curv, h), 1.0) << "no table";
}

TEST(BsqForces, ZigzagFoldsOfAYieldedStripKeepTheirBendingStabilisation) {
  // A strip of three elements of the yielding four-layer section folded in a zigzag (node
  // columns up and down by turns): the folds across the middle element's sides cancel in its
  // mean curvature, which leaves only the bending stabilisation to resist them. An element
  // whose table holds a plastic curvature resists them as one without (a plastic fold used to
  // keep 1 % of it and let a crushed tube collapse in one-element pleats).
  const struct {
    const char* what;
    double kp;  // plastic curvature in the tables, along x
  } cases[] = {{"no plastic curvature", 0.0}, {"plastic curvature along the strip", 2.0},
               {"plastic curvature against it", -2.0}};
  auto stabilisation = [](double kp, std::vector<double>& out) {
    double f[2][24];
    for (const double stab : {0.0, 0.05}) {
      BsqModel md(12, grid_nodes(3, 1, 0.5), grid_quads(3, 1));
      md.set->stab_bend = stab;
      LbstSectionWork& w = md.t().ele25.work;
      lbst_load_section(md.t().c_input, md.t().mat, 12, 0.0, w);
      const int nvar = w.nvar, nl = w.nlayr;
      md.set->gauss_pool.assign(static_cast<std::size_t>(3 * nvar * nl), 0.0);
      for (int p = 1; p <= 3; ++p) {
        ELE25_ELM& e = md.elem(p);
        e.nvar = nvar;
        e.gauss = (p - 1) * nvar * nl;
        for (int l = 0; l < nl; ++l) {
          const double z = w.layers[static_cast<std::size_t>(l)].z * 0.1;
          double* v = md.set->gauss_pool.data() + e.gauss + l * nvar;
          v[0] = z * kp;
          v[nvar - 1] = std::fabs(z * kp);
        }
      }
      md.move([](double x, double y, double z, double* d) {
        const int column = static_cast<int>(std::lround(x / 0.5));
        d[0] = x, d[1] = y, d[2] = z + (column % 2 == 0 ? 0.004 : -0.004);
      });
      EXPECT_EQ(md.pass(), 0);
      for (int n = 1; n <= 8; ++n)
        for (int d = 1; d <= 3; ++d) f[stab > 0.0][3 * (n - 1) + d - 1] = md.force(d, n);
    }
    out.assign(24, 0.0);
    for (int i = 0; i < 24; ++i) out[static_cast<std::size_t>(i)] = f[1][i] - f[0][i];
  };
  std::vector<double> elastic, plastic;
  stabilisation(0.0, elastic);
  double most = 0.0;
  for (double v : elastic) most = std::max(most, std::fabs(v));
  ASSERT_GT(most, 0.0);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    stabilisation(k.kp, plastic);
    for (int i = 0; i < 24; ++i) EXPECT_NEAR(plastic[static_cast<std::size_t>(i)], elastic[static_cast<std::size_t>(i)], 1e-9 * most) << i;
  }
}

TEST(BsqForces, OrthotropicPlateStretchedPastYieldKeepsItsPlasticStrains) {
  BsqModel md(7, grid_nodes(2, 2, 1.0), grid_quads(2, 2));
  md.move([](double x, double y, double z, double* d) { d[0] = 1.03 * x, d[1] = y, d[2] = z; });
  ASSERT_EQ(md.pass(), 0);
  for (const ELE25_ELM& e : md.set->elems) {
    ASSERT_GE(e.gauss, 0) << e.NUMEL;
    const double* g = md.set->gauss_pool.data() + e.gauss;
    EXPECT_GT(g[0], 0.0) << "plastic strain along the stretch";
    EXPECT_GT(g[3], 0.0) << "equivalent plastic strain";
  }
}

// A T-junction: a sheet of two unit squares on either side of the x axis (elements 1 and 2)
// and a wall of height H standing on their common side (element 3), turned about that side
// by BETA from the vertical. Far nodes of the sheet and the wall may be lifted by LIFT.
std::vector<std::array<double, 3>> tee(double h, double beta, double lift = 0.0) {
  const double y = -h * std::sin(beta), z = h * std::cos(beta);
  return {{0, 0, 0}, {1, 0, 0}, {1, 1, lift}, {0, 1, 0}, {0, -1, 0}, {1, -1, -lift}, {1, y + lift, z}, {0, y, z}};
}
const std::vector<std::array<int, 4>> kTee = {{1, 2, 3, 4}, {2, 1, 5, 6}, {1, 2, 7, 8}};

TEST(BsqBranching, StartValuesShareTheJunctionByStiffness) {
  // Fractions L Dnn / A of the members: a taller wall is softer across the junction.
  const struct {
    double h;
    double frac[3];
  } cases[] = {{1.0, {1.0 / 3, 1.0 / 3, 1.0 / 3}}, {2.0, {0.4, 0.4, 0.2}}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.h);
    BsqModel md(1, tee(k.h, 0.0), kTee);
    ASSERT_EQ(md.set->nbranch, 1);
    ELE25_BRANCH& br = md.set->branches.front();
    double c = 0.0;
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(br.bm(j, 3), k.frac[j - 1], 1e-14) << j;
    // Column j spreads the relative angle of members j and j + 1: 1 - c above, -c below.
    for (int j = 1; j <= 2; ++j) {
      c += k.frac[j - 1];
      for (int q = 1; q <= 3; ++q) EXPECT_NEAR(br.bm(q, j), q <= j ? 1.0 - c : -c, 1e-14) << q << "," << j;
    }
    // Reference angles: the two sheet halves point away from each other, the wall turns a
    // quarter from the lower half; the side has unit length.
    EXPECT_NEAR(std::fabs(br.wa[0]), M_PI, 1e-14);
    EXPECT_NEAR(br.wa[1], M_PI / 2, 1e-14);
    EXPECT_NEAR(br.wa[2], 1.0, 1e-14);
    // The upper half's derivatives across the side, from node 1 on: the outward tangent -y.
    const double across[4] = {0.5, 0.5, -0.5, -0.5};
    for (int a = 1; a <= 4; ++a) EXPECT_NEAR(br.b4(a, 1), across[a - 1], 1e-14);
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(md.elem(p).side_factor[0], 1.0);
  }
}

TEST(BsqBranching, WallTurnedAboutTheJunctionBendsTheSheetToo) {
  // Turning the wall by beta turns the junction by the stiffness-weighted mean beta / 3: the
  // wall keeps 2 beta / 3 of the angle, both sheet halves bend by beta / 3 the other way (an S
  // across the junction). The forces are in balance.
  const double beta = 0.3;
  BsqModel md(1, tee(1.0, 0.0), kTee);
  ASSERT_EQ(md.pass(), 0);
  for (int n = 1; n <= 8; ++n)
    for (int d = 1; d <= 3; ++d) EXPECT_NEAR(md.force(d, n), 0.0, 1e-14) << "reference state, node " << n;
  md.place(tee(1.0, beta));
  ASSERT_EQ(md.pass(), 0);
  const double angle[3] = {-beta / 3, beta / 3, 2 * beta / 3};
  for (int p = 1; p <= 3; ++p) EXPECT_NEAR(md.elem(p).side_angle[0], angle[p - 1], 1e-13) << p;
  const double* r1 = md.set->res(1);
  const double* r2 = md.set->res(2);
  EXPECT_GT(std::fabs(r1[4]), 1e-4);
  EXPECT_NEAR(r1[4], -r2[4], 1e-12);
  double sum[3] = {0, 0, 0}, moment[3] = {0, 0, 0};
  const auto x = tee(1.0, beta);
  for (int n = 1; n <= 8; ++n) {
    const double f[3] = {md.force(1, n), md.force(2, n), md.force(3, n)};
    const double* p = x[static_cast<std::size_t>(n - 1)].data();
    for (int d = 0; d < 3; ++d) sum[d] += f[d];
    moment[0] += p[1] * f[2] - p[2] * f[1];
    moment[1] += p[2] * f[0] - p[0] * f[2];
    moment[2] += p[0] * f[1] - p[1] * f[0];
  }
  for (int d = 0; d < 3; ++d) {
    EXPECT_NEAR(sum[d], 0.0, 1e-13) << d;
    EXPECT_NEAR(moment[d], 0.0, 1e-13) << d;
  }
  // The whole junction turned rigidly as well changes nothing.
  const double phi = 0.7;
  std::vector<std::array<double, 3>> turned;
  for (const auto& p : x) turned.push_back({p[0] * std::cos(phi) - p[2] * std::sin(phi), p[1], p[0] * std::sin(phi) + p[2] * std::cos(phi)});
  std::vector<double> before;
  for (int p = 1; p <= 3; ++p) before.insert(before.end(), md.set->res(p), md.set->res(p) + 6);
  md.place(turned);
  ASSERT_EQ(md.pass(), 0);
  for (int p = 1; p <= 3; ++p) {
    EXPECT_NEAR(md.elem(p).side_angle[0], angle[p - 1], 1e-13) << p;
    for (int q = 0; q < 6; ++q) EXPECT_NEAR(md.set->res(p)[q], before[static_cast<std::size_t>(6 * (p - 1) + q)], 1e-12) << p << "," << q;
  }
}

TEST(BsqBranching, MemberRotationDerivativesMatchFiniteDifferences) {
  // A junction whose members are turned and warped: the derivative of every member rotation
  // (its own less the junction's mean) with respect to every far node.
  BsqModel md(1, tee(1.3, 0.0), kTee);
  ELE25_SET& set = *md.set;
  md.place(tee(1.3, 0.4, 0.15));
  const double* x0 = md.t().npo.COORCU.data();
  BRAN25(set, x0);
  const ELE25_BRANCH br = set.branches.front();
  const double step = 1e-6;
  for (int slot = 1; slot <= 6; ++slot) {
    const int node = std::abs(br.lnod(slot)), owner = (slot + 1) / 2;
    for (int d = 1; d <= 3; ++d) {
      double phi[2][3];
      for (int s = 0; s < 2; ++s) {
        const double keep = md.t().npo.COORCU(d, node);
        md.t().npo.COORCU(d, node) = keep + (s == 0 ? step : -step);
        BRAN25(set, md.t().npo.COORCU.data());
        for (int k = 0; k < 3; ++k) phi[s][k] = set.branches.front().wb[static_cast<std::size_t>(k)];
        md.t().npo.COORCU(d, node) = keep;
      }
      for (int k = 1; k <= 3; ++k) {
        const double own = k == owner ? br.dmem[static_cast<std::size_t>(12 * (k - 1) + 3 * (2 + (slot - 1) % 2) + d - 1)] : 0.0;
        const double exact = own - br.bnod[static_cast<std::size_t>(3 * (slot + 1) + d - 1)];
        EXPECT_NEAR((phi[0][k - 1] - phi[1][k - 1]) / (2 * step), exact, 1e-8) << "slot " << slot << " dof " << d << " member " << k;
      }
    }
  }
}

TEST(BsqBranching, RenumberedNodesKeepTheJunction) {
  // Node 1 carries no element and goes; every other node moves down one number. The elements
  // and the junction follow, and the turned wall gives the same angles as before.
  std::vector<std::array<double, 3>> xyz = tee(1.0, 0.0);
  xyz.insert(xyz.begin(), {5.0, 5.0, 5.0});
  std::vector<std::array<int, 4>> quads = kTee;
  for (auto& q : quads)
    for (int& n : q) ++n;
  BsqModel md(1, xyz, quads);
  Tarsk& t = md.t();
  t.npo.OLDLAB.allocate(9);
  for (int n = 1; n <= 9; ++n) t.npo.OLDLAB(n) = n;
  t.ctrl.NPOIN = 8;
  for (FArray<double>* a : {&t.npo.COORIN, &t.npo.COORCU, &t.npo.RESNOD}) a->allocate(3, 8);
  t.npo.LABEL.allocate(8);
  t.npo.RFSFIX.allocate(8);
  t.npo.RFSFIX.fill(0);
  for (int n = 1; n <= 8; ++n) {
    t.npo.LABEL(n) = n + 1;
    for (int d = 1; d <= 3; ++d) t.npo.COORIN(d, n) = t.npo.COORCU(d, n) = xyz[static_cast<std::size_t>(n)][static_cast<std::size_t>(d - 1)];
  }
  ELEM25(t, "UPDLON", "", FamilyTaskArgs{});
  EXPECT_EQ(md.elem(3).lnods[0], 1);
  EXPECT_EQ(md.elem(3).lnods[2], 7);
  const ELE25_BRANCH& br = md.set->branches.front();
  const int nodes[8] = {1, 2, 3, 4, -5, -6, 7, 8};
  for (int j = -1; j <= 6; ++j) EXPECT_EQ(br.lnod(j), nodes[j + 1]) << j;
  md.place(tee(1.0, 0.3));
  ASSERT_EQ(md.pass(), 0);
  const double angle[3] = {-0.1, 0.1, 0.2};
  for (int p = 1; p <= 3; ++p) EXPECT_NEAR(md.elem(p).side_angle[0], angle[p - 1], 1e-13) << p;
}

TEST(BsqRestart, SideWithOneFarNodeIsRefused) {
  // Two quadrilaterals side by side: the side they share names both far nodes of the other.
  // A dump that keeps only the first sent the patch to node 0.
  for (const bool spoil : {false, true}) {
    SCOPED_TRACE(spoil ? "second far node lost" : "as written");
    BsqModel md(1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}}, {{1, 2, 3, 4}, {2, 5, 6, 3}});
    ASSERT_EQ(md.pass(), 0);
    ELE25_ELM& e = md.elem(1);
    int side = 0;
    while (side < 4 && e.lnods[static_cast<std::size_t>(2 * side + 4)] < 1) ++side;
    ASSERT_LT(side, 4);
    if (spoil) e.lnods[static_cast<std::size_t>(2 * side + 5)] = 0;
    std::ostringstream os;
    {
      veldran::RecordWriter w(os, "restart");
      DUMP25(md.t().c_input, *md.set, md.t().mat, w);
      w.flush();
    }
    BsqModel back(1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}}, {});
    back.t().ele25.sets.clear();
    std::istringstream is(os.str());
    veldran::RecordReader r(is, "restart");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(r.next_record());
    int nelem = 2, nsets = 0;
    const std::string stop = stop_message([&] { INPD25(back.t(), "RESTAR", 0, "PLATE", nelem, nsets, &r); });
    if (spoil)
      EXPECT_NE(stop.find("node number out of range"), std::string::npos) << stop;
    else
      EXPECT_EQ(stop, "");
  }
}

TEST(BsqBranching, RestartKeepsTheJunctionAndRefusesABrokenOne) {
  // The junction's record comes back and its members find it; a record that does not fit the
  // elements that name it, or that is cut short, stops the reading.
  const struct {
    const char* what;
    std::function<void(ELE25_BRANCH&)> spoil;
    const char* message;
  } cases[] = {
      {"as written", [](ELE25_BRANCH&) {}, ""},
      {"far node of another element", [](ELE25_BRANCH& b) { b.lnods[2] = 5; }, "branching side does not match its record"},
      {"member sense turned", [](ELE25_BRANCH& b) { b.lnods[2] = -b.lnods[2], b.lnods[3] = -b.lnods[3]; },
       "branching side does not match its record"},
      {"side node outside the mesh", [](ELE25_BRANCH& b) { b.lnods[1] = 99; }, "node number out of range"},
      {"fewer members than arrays", [](ELE25_BRANCH& b) { b.nmemb = 2; }, "bad branching record"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    BsqModel md(1, tee(1.0, 0.0), kTee);
    md.place(tee(1.0, 0.3));
    ASSERT_EQ(md.pass(), 0);
    k.spoil(md.set->branches.front());
    std::ostringstream os;
    {
      veldran::RecordWriter w(os, "restart");
      DUMP25(md.t().c_input, *md.set, md.t().mat, w);
      w.flush();
    }
    BsqModel back(1, tee(1.0, 0.0), {});
    back.t().ele25.sets.clear();
    std::istringstream is(os.str());
    veldran::RecordReader r(is, "restart");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(r.next_record());
    int nelem = 3, nsets = 0;
    const std::string stop = stop_message([&] { INPD25(back.t(), "RESTAR", 0, "PLATE", nelem, nsets, &r); });
    EXPECT_NE(stop.find(k.message), std::string::npos) << stop;
    if (*k.message != '\0') continue;
    back.set = &back.t().ele25.sets.at(0);
    ASSERT_EQ(back.set->nbranch, 1);
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(back.elem(p).branch[0], 0) << p;
    back.place(tee(1.0, 0.3));
    ASSERT_EQ(back.pass(), 0);
    for (int n = 1; n <= 8; ++n)
      for (int d = 1; d <= 3; ++d) EXPECT_EQ(back.force(d, n), md.force(d, n)) << n << "," << d;
  }
}

// Turns the interior side between elements 1 and 2 into a junction of those two members.
void two_member_junction(ELE25_SET& set) {
  ELE25_BRANCH br;
  br.size_for(2);
  for (int p = 1; p <= 2; ++p) {
    ELE25_ELM& e = set.elems[static_cast<std::size_t>(p - 1)];
    int i = 0;
    while (e.lside[static_cast<std::size_t>(i)] != 3 - p) ++i;
    auto own = [&](int q) { return e.lnods[static_cast<std::size_t>((i + q) % 4)]; };
    const int sg = own(0) < own(1) ? 1 : -1;
    br.lnods[0] = std::min(own(0), own(1));
    br.lnods[1] = std::max(own(0), own(1));
    br.lnods[static_cast<std::size_t>(2 * p)] = sg * own(2);
    br.lnods[static_cast<std::size_t>(2 * p + 1)] = sg * own(3);
    e.lnods[static_cast<std::size_t>(2 * i + 4)] = e.lnods[static_cast<std::size_t>(2 * i + 5)] = -p;
    e.lside[static_cast<std::size_t>(i)] = -1;
    e.branch[static_cast<std::size_t>(i)] = 0;
  }
  set.branches = {br};
  set.nbranch = 1;
  set.start_done = false;
}

TEST(BsqBranching, JunctionOfTwoMembersActsAsTheirCommonSide) {
  // Folding element 2 about the side: the same angles, resultants and nodal forces whether
  // the side is an interior side or a junction of two (stabilisation off, as a junction has
  // none of its own).
  std::vector<double> out[2];
  for (const bool junction : {false, true}) {
    SCOPED_TRACE(junction ? "junction" : "interior side");
    BsqModel md(1, folded(0.0), {{1, 2, 3, 4}, {2, 1, 5, 6}}, false, false);
    md.set->stab_mem = md.set->stab_bend = 0.0;
    if (junction) two_member_junction(*md.set);
    GAUS25(md.t(), *md.set);
    md.place(folded(0.4));
    ASSERT_EQ(md.pass(), 0);
    for (int p = 1; p <= 2; ++p) out[junction].insert(out[junction].end(), md.set->res(p), md.set->res(p) + 6);
    for (int n = 1; n <= 6; ++n)
      for (int d = 1; d <= 3; ++d) out[junction].push_back(md.force(d, n));
  }
  ASSERT_EQ(out[0].size(), out[1].size());
  double big = 0.0;
  for (double v : out[0]) big = std::max(big, std::fabs(v));
  ASSERT_GT(big, 1e-4);
  for (std::size_t q = 0; q < out[0].size(); ++q) EXPECT_NEAR(out[1][q], out[0][q], 1e-12 * big) << q;
}

TEST(BsqMass, CornersTakeTheMeanWeightOfTheirSides) {
  BsqModel md(1, kSquare, {{1, 2, 3, 4}});
  md.elem(1).area = {4.0, 0.4, 0.3, 0.2, 0.1};
  FArray<double> mass;
  mass.allocate(3, 4);
  mass.fill(0.0);
  double total = 0.0;
  LUMA25(*md.set, md.t().mat, mass, total);
  const double m = 4.0 * 4.0 * 0.1;  // density 4, thickness 0.1
  EXPECT_NEAR(total, m, 1e-14);
  const double share[4] = {0.25, 0.35, 0.25, 0.15};
  for (int n = 1; n <= 4; ++n)
    for (int d = 1; d <= 3; ++d) EXPECT_NEAR(mass(d, n), share[n - 1] * m, 1e-14);
}

TEST(BsqIncrement, ElementShorterThanItsThicknessIsFreeOfUnits) {
  // A square of side 0.05 m, 0.1 m thick; the same in millimetres (stress and density scaled
  // so that the wave speed keeps its value in mm/s). Increment L^2 / (c h) in seconds.
  double dt[2];
  for (int unit = 0; unit < 2; ++unit) {
    const double k = unit == 0 ? 1.0 : 1000.0;
    std::vector<std::array<double, 3>> xyz;
    for (const auto& p : kSquare) xyz.push_back({0.025 * k * p[0], 0.025 * k * p[1], 0.0});
    BsqModel md(1, xyz, {{1, 2, 3, 4}});
    MAT_RECORD& mat = *md.t().mat.section_at(1).MAT;
    mat.PROPE(1) /= k;
    mat.PROPE(5) /= k * k * k;
    md.t().mat.section_at(1).RPROP(1) *= k;
    dt[unit] = 1e30;
    EXPECT_EQ(DELT25(*md.set, md.t().mat, 1.0, md.t().npo.COORCU.data(), dt[unit]), -1);
  }
  const double c = std::sqrt(200.0 / (4.0 * (1.0 - 0.25 * 0.25)));
  EXPECT_NEAR(dt[0], 0.05 * 0.05 / (c * 0.1), 1e-15);
  EXPECT_NEAR(dt[1], dt[0], 1e-12 * dt[0]);
}

}  // namespace
}  // namespace tarsk::test::bsq_test
