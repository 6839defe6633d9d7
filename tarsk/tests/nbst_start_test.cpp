// NBST start values: side weights and shares from the bending stiffness, branching-side
// coefficients, reference measures, NSHEAR nodal weights, and the initial-value blocks.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "elements/nbst/nbst_kinematics.hpp"
#include "nbst_fixture.hpp"

namespace tarsk::test::nbst_start_test {
namespace {

const std::vector<std::array<double, 3>> kStrip = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
const std::vector<std::array<int, 3>> kStripTris = {{1, 2, 4}, {2, 5, 4}, {2, 3, 5}, {3, 6, 5}};
// A stiffener (element 3) standing on the side 1-2 of a sheet of two triangles.
const std::vector<std::array<double, 3>> kTee = {{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, -1, 0}, {0.5, 0, 1}};
const std::vector<std::array<int, 3>> kTeeTris = {{1, 2, 3}, {2, 1, 4}, {1, 2, 5}};

TEST(NbstStart, FlatStripSharesWeightsAndReferenceMeasures) {
  NbstModel md(kStrip);
  md.t().npo.RFSFIX.allocate(6);
  md.t().npo.RFSFIX(1) = md.t().npo.RFSFIX(2) = 1;  // the side 1-2 clamped
  ELE13_SET& s = md.triangles(kStripTris);
  GAUS13(md.t(), s);
  EXPECT_TRUE(s.start_done);
  const double nu = 0.25;
  // Element 1 (1, 2, 4): side 1 (2-4) interior, side 2 (4-1) free, side 3 (1-2) clamped.
  const ELE13_ELM& e1 = s.elems[0];
  EXPECT_DOUBLE_EQ(e1.side_weight[0], 0.5);
  EXPECT_NEAR(e1.side_weight[1], nu, 1e-15);
  EXPECT_EQ(e1.side_weight[2], 1.0);
  EXPECT_EQ(e1.same_sec, (std::array<bool, 3>{true, false, false}));
  // Element 2 (2, 5, 4) between elements 1 and 3: both its interior sides halved.
  const ELE13_ELM& e2 = s.elems[1];
  EXPECT_DOUBLE_EQ(e2.side_weight[1], 0.5);
  EXPECT_DOUBLE_EQ(e2.side_weight[2], 0.5);
  EXPECT_NEAR(e2.side_weight[0], nu, 1e-15);
  for (const ELE13_ELM& e : s.elems) {
    EXPECT_EQ(e.side_factor, (std::array<double, 3>{0, 0, 0}));
    const double want[6] = {1, 1, 0, 0, 0, 0};
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(e.strain0[static_cast<std::size_t>(j)], want[j], 1e-14) << e.NUMEL << j;
    EXPECT_NEAR(e.thick_ratio, 1.0, 1e-15);
  }
  // A second "GAUSSC" leaves everything as it is.
  const std::vector<ELE13_ELM> before = s.elems;
  s.elems[0].side_weight[0] = 9.0;
  GAUS13(md.t(), s);
  EXPECT_EQ(s.elems[0].side_weight[0], 9.0);
  EXPECT_EQ(s.elems[1].side_weight, before[1].side_weight);
}

TEST(NbstStart, IsotropicStiffnessInEveryDirection) {
  // An isotropic section has Dnn = D11 and a free-edge ratio nu on sides of any direction:
  // a lone triangle at odd angles gets nu on all three free sides, and across a side the
  // shares go by the areas alone (w = Dnn / 2A, each element taking the other's fraction).
  NbstModel md({{0.1, 0.2, 0}, {1.3, 0.7, 0.2}, {0.4, 1.1, -0.1}, {1.7, 1.9, 0.3}});
  ELE13_SET& lone = md.triangles({{1, 2, 3}}, "LONE");
  GAUS13(md.t(), lone);
  for (double w : lone.elems[0].side_weight) EXPECT_NEAR(w, 0.25, 1e-13);
  ELE13_SET& pair = md.triangles({{1, 2, 3}, {3, 2, 4}}, "PAIR");
  GAUS13(md.t(), pair);
  const double a1 = pair.elems[0].area, a2 = pair.elems[1].area;
  ASSERT_GT(std::fabs(a1 - a2), 0.05);
  EXPECT_NEAR(pair.elems[0].side_weight[0], a1 / (a1 + a2), 1e-13);
  EXPECT_NEAR(pair.elems[1].side_weight[2], a2 / (a1 + a2), 1e-13);
  EXPECT_TRUE(pair.elems[0].same_sec[0]);
  // Elements of different sections: same_sec false on both sides of the pair.
  ELE13_SET& mixed = md.read("NREQS 0\n1 1 1 2 3\n2 2 3 2 4\nEND_ELEMENTS\n", "MIXED");
  TOAR13(md.t().c_input, mixed);
  GAUS13(md.t(), mixed);
  EXPECT_FALSE(mixed.elems[0].same_sec[0]);
  EXPECT_FALSE(mixed.elems[1].same_sec[2]);
}

TEST(NbstStart, BranchingSideOfThreeEqualMembers) {
  NbstModel md(kTee);
  ELE13_SET& s = md.triangles(kTeeTris);
  GAUS13(md.t(), s);
  ASSERT_EQ(s.branches.size(), 1u);
  const ELE13_BRANCH& b = s.branches[0];
  const double cols[3][3] = {{2.0 / 3, -1.0 / 3, -1.0 / 3}, {1.0 / 3, 1.0 / 3, -2.0 / 3}, {1.0 / 3, 1.0 / 3, 1.0 / 3}};
  for (int j = 1; j <= 3; ++j)
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(b.bm(k, j), cols[j - 1][k - 1], 1e-14) << k << j;
  EXPECT_NEAR(b.wa[2], 1.0, 1e-15);  // 1 / L
  // Member 1 (far node (0.5, 1, 0)): normal derivatives of A, B and the far node.
  EXPECT_NEAR(b.bvec[0], 0.5, 1e-15);
  EXPECT_NEAR(b.bvec[1], 0.5, 1e-15);
  EXPECT_NEAR(b.bvec[2], -1.0, 1e-15);
  // Reference angles from member to member: the sheet's two halves and the stiffener at 90.
  const double pi = 3.141592653589793;
  EXPECT_NEAR(std::fabs(b.wa[0]), pi, 1e-12);
  EXPECT_NEAR(std::fabs(b.wa[1]), pi / 2, 1e-12);
  for (const ELE13_ELM& e : s.elems) EXPECT_EQ(e.side_weight[2], 1.0);
}

TEST(NbstStart, NshearNodalWeights) {
  // Node 5 lifted to (1, 1.5): element 2 has area 0.75. Node 4 lies in elements 1 (0.5) and 2.
  std::vector<std::array<double, 3>> xyz = kStrip;
  xyz[4] = {1, 1.5, 0};
  NbstModel md(xyz);
  ELE13_SET& s = md.read("NSHEAR\n1 1 1 2 4\n2 1 2 5 4\nEND_ELEMENTS\n");
  TOAR13(md.t().c_input, s);
  GAUS13(md.t(), s);
  EXPECT_EQ(s.node_index, (std::vector<int>{1, 2, 0, 3, 4, 0}));
  ASSERT_EQ(s.node_weight.size(), 4u);
  EXPECT_NEAR(s.node_weight[0], 0.5, 1e-15);
  EXPECT_NEAR(s.node_weight[2], 0.5 * 0.75 / 1.25, 1e-15);
  EXPECT_NEAR(s.node_weight[3], 0.75, 1e-15);
  EXPECT_EQ(s.node_vec.size(), 12u);
  // The nodes of a branching side get no weight.
  NbstModel tee(kTee);
  ELE13_SET& t = tee.read("NSHEAR\n1 1 1 2 3\n2 1 2 1 4\n3 1 1 2 5\nEND_ELEMENTS\n");
  TOAR13(tee.t().c_input, t);
  GAUS13(tee.t(), t);
  EXPECT_EQ(t.node_weight[0], 0.0);
  EXPECT_EQ(t.node_weight[1], 0.0);
  EXPECT_NEAR(t.node_weight[2], 0.5, 1e-15);
}

TEST(NbstStart, InitialValueBlocks) {
  // Section 4: a Mises material on 3 layers (four values per layer).
  NbstModel md(kStrip);
  ELE13_SET& s = md.read("NREQS 0\n1 4 1 2 4\n2 4 2 5 4\nEND_ELEMENTS\n");
  auto block = [&](const std::string& text) {
    open_input_text(md.t().c_input, text);
    INIG13(md.t(), s, 0);
  };
  s.init_pending = 1;
  block("INTERNAL\nNUMEL 2\n1 0.1 0.2 0.3 0.4\n2 0 0 0 0.5\n3 0 0 0 0\nEND_INTERNAL\n");
  EXPECT_EQ(s.init_pending, 0);
  EXPECT_EQ(s.elems[0].gauss, -1);
  ASSERT_GE(s.elems[1].gauss, 0);
  const double* g = s.gauss_pool.data() + s.elems[1].gauss;
  const int nvar = s.elems[1].nvar;
  EXPECT_EQ(g[0], 0.1);
  EXPECT_EQ(g[3], 0.4);
  EXPECT_EQ(g[nvar + 3], 0.5);
  for (int r = 4; r < nvar; ++r) EXPECT_EQ(g[r], 0.0) << r;  // rows the card does not give
  block("ZERO_ALL\n");
  EXPECT_EQ(s.init_pending, 1);
  for (const ELE13_ELM& e : s.elems) EXPECT_EQ(e.gauss, -1);
  // Stresses are kept as given until the next "GAUSSC" turns them.
  block("STRESS\nNUMEL 1\n1 3 -2 1 0.25\n2 3 -2 1 0\n3 3 -2 1 0\nEND_STRESS\n");
  EXPECT_EQ(s.init_pending, 1);
  ASSERT_GE(s.elems[0].gauss, 0);
  const double* g1 = s.gauss_pool.data() + s.elems[0].gauss;
  EXPECT_EQ(g1[0], 3.0);
  EXPECT_EQ(g1[1], -2.0);
  EXPECT_EQ(g1[2], 1.0);
  EXPECT_EQ(g1[3], 0.25);
  EXPECT_EQ(stop_message([&] { block("INTERNAL\nNUMEL 1\n1 0 0 0 0\n3 0 0 0 0\n"); }),
            "INIG13: Invalid layer number.");
}

}  // namespace
}  // namespace tarsk::test::nbst_start_test
