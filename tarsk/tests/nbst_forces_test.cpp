// NBST internal forces: the reference state, a membrane stretch, the transverse-shear options
// and the coupling of the members of a branching side.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "elements/nbst/nbst_kinematics.hpp"
#include "nbst_fixture.hpp"

namespace tarsk::test::nbst_forces_test {
namespace {

const std::vector<std::array<double, 3>> kStrip = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
const std::string kStripCards = "1 1 1 2 4\n2 1 2 5 4\n3 1 2 3 5\n4 1 3 6 5\nEND_ELEMENTS\n";
const std::vector<std::array<double, 3>> kTee = {{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, -1, 0}, {0.5, 0, 1}};
const std::string kTeeCards = "1 1 1 2 3\n2 1 2 1 4\n3 1 1 2 5\nEND_ELEMENTS\n";

// A set read with OPTIONS and CARDS, its side table and start values built.
struct Plate {
  NbstModel md;
  ELE13_SET* set;
  Plate(const std::vector<std::array<double, 3>>& xyz, const std::string& options, const std::string& cards)
      : md(xyz) {
    Tarsk& t = md.t();
    t.npo.RESNOD.allocate(3, t.ctrl.NPOIN);
    t.npo.RFSFIX.allocate(t.ctrl.NPOIN);
    set = &md.read(options + "\n" + cards);
    TOAR13(t.c_input, *set);
    GAUS13(t, *set);
  }
  int pass() {
    md.t().npo.RESNOD.fill(0.0);
    int istop = 0;
    RESV13(md.t(), *set, 0.0, istop);
    return istop;
  }
  double force(int node, int d) { return md.t().npo.RESNOD(d, node); }
  template <class F>
  void move(F f) {
    Tarsk& t = md.t();
    for (int n = 1; n <= t.ctrl.NPOIN; ++n) {
      double p[3] = {t.npo.COORIN(1, n), t.npo.COORIN(2, n), t.npo.COORIN(3, n)};
      f(p);
      for (int d = 1; d <= 3; ++d) t.npo.COORCU(d, n) = p[d - 1];
    }
  }
};

TEST(NbstForces, ReferenceStateHasNoForces) {
  for (const bool tee : {false, true}) {
    SCOPED_TRACE(tee ? "branching side" : "strip");
    Plate r(tee ? kTee : kStrip, "NREQS 0", tee ? kTeeCards : kStripCards);
    r.move([](double*) {});
    ASSERT_EQ(r.pass(), 0);
    for (int n = 1; n <= r.md.t().ctrl.NPOIN; ++n)
      for (int d = 1; d <= 3; ++d) EXPECT_NEAR(r.force(n, d), 0.0, 1e-12) << n << d;
    for (double v : r.set->elem_res) EXPECT_NEAR(v, 0.0, 1e-12);
    EXPECT_TRUE(r.set->gauss_pool.empty());
  }
}

TEST(NbstForces, StretchAlongAxisOneGivesTheElasticMembraneForces) {
  Plate r(kStrip, "SMALL", kStripCards);
  r.move([](double* p) { p[0] *= 1.01; });
  ASSERT_EQ(r.pass(), 0);
  const double E = 200, nu = 0.25, h = 0.1;
  const double d11 = E / (1 - nu * nu), d12 = nu * d11;
  const double e1 = (1.01 * 1.01 - 1) / 2;
  for (int p = 1; p <= 4; ++p) {
    const double* res = r.set->res(p);
    EXPECT_NEAR(res[0], h * d11 * e1, 1e-12) << p;
    EXPECT_NEAR(res[1], h * d12 * e1, 1e-12) << p;
    EXPECT_NEAR(res[2], 0.0, 1e-12) << p;
    for (int k = 3; k < 8; ++k) EXPECT_NEAR(res[k], 0.0, 1e-12) << p << k;
  }
  // The resultants balance: the nodal forces of the strip add up to zero, and the right
  // edge is pulled back (internal forces oppose the stretch).
  double sum[3] = {0, 0, 0};
  for (int n = 1; n <= 6; ++n)
    for (int d = 1; d <= 3; ++d) sum[d - 1] += r.force(n, d);
  for (double v : sum) EXPECT_NEAR(v, 0.0, 1e-12);
  EXPECT_GT(r.force(3, 1) + r.force(6, 1), 0.0);
}

TEST(NbstForces, TransverseShearOptions) {
  struct Case {
    const char* option;
    bool equal_moments;
    bool zero;
  };
  const Case cases[] = {
      {"GSHEAR", true, true},
      {"GSHEAR", false, false},
      {"NSHEAR", true, true},
      {"NSHEAR", false, false},
      {"NREQS 0", false, true},  // no shear option: Q = 0 whatever the moments
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.option) + (k.equal_moments ? " equal" : " unequal"));
    Plate r(kStrip, k.option, kStripCards);
    for (int p = 1; p <= 4; ++p) {
      double* res = r.set->res(p);
      res[3] = 1.0 + (k.equal_moments ? 0.0 : 0.5 * p);
      res[4] = 2.0;
      res[5] = 0.5;
    }
    r.move([](double*) {});
    r.pass();
    // Element 1, first in the list, meets its neighbour's moments before the pass renews them.
    const double q = std::fabs(r.set->res(1)[6]) + std::fabs(r.set->res(1)[7]);
    if (k.zero) {
      EXPECT_NEAR(q, 0.0, 1e-13);
    } else {
      EXPECT_GT(q, 1e-3);
    }
  }
}

TEST(NbstForces, BranchingSideCouplesTheMembers) {
  // The stiffener turned about the side: the sheet elements bend through the branching side,
  // each member's forces reach the far nodes of the others, and the forces balance.
  Plate r(kTee, "NREQS 0", kTeeCards);
  const double a = 0.2;
  r.move([&](double* p) {
    if (p[2] > 0.5) {
      const double y = p[1], z = p[2];
      p[1] = y * std::cos(a) - z * std::sin(a);
      p[2] = y * std::sin(a) + z * std::cos(a);
    }
  });
  ASSERT_EQ(r.pass(), 0);
  const ELE13_BRANCH& b = r.set->branches[0];
  EXPECT_GT(std::fabs(b.wb[0]), 1e-3);
  EXPECT_NEAR(b.wb[0] + b.wb[1] + b.wb[2], 0.0, 1e-12);  // shares about the weighted mean
  for (int p = 1; p <= 3; ++p) EXPECT_GT(std::fabs(r.set->res(p)[3]) + std::fabs(r.set->res(p)[4]), 1e-6) << p;
  for (int n : {3, 4, 5}) {
    const double f = std::fabs(r.force(n, 1)) + std::fabs(r.force(n, 2)) + std::fabs(r.force(n, 3));
    EXPECT_GT(f, 1e-6) << n;
  }
  for (int d = 1; d <= 3; ++d) {
    double sum = 0.0;
    for (int n = 1; n <= 5; ++n) sum += r.force(n, d);
    EXPECT_NEAR(sum, 0.0, 1e-12) << d;
  }
}

TEST(NbstForces, MemberStretchedInItsPlaneTurnsNoMemberOfTheJunction) {
  // A stiffener leaning at 60 (and 90) degrees; every member stretched away from the side in its
  // own plane (the section across the side scaled): the angles between the members do not
  // change, so no member turns and nothing bends.
  for (const double lean : {M_PI / 3, M_PI / 2}) {
    SCOPED_TRACE(lean);
    std::vector<std::array<double, 3>> xyz = kTee;
    xyz[4] = {0.5, std::cos(lean), std::sin(lean)};
    Plate r(xyz, "NREQS 0", kTeeCards);
    r.move([&](double* p) {
      for (int d = 1; d <= 2; ++d) p[d] *= 1.2;
    });
    ASSERT_EQ(r.pass(), 0);
    for (double w : r.set->branches[0].wb) EXPECT_NEAR(w, 0.0, 1e-14);
    for (int p = 1; p <= 3; ++p)
      for (int k = 3; k < 6; ++k) EXPECT_NEAR(r.set->res(p)[k], 0.0, 1e-14) << p << "," << k;
  }
}

TEST(NbstForces, WidenedMatrixIsTheDerivativeOfTheBranchingCurvature) {
  // At the reference shape of the tee every member's curvature changes with the nodes of the
  // other members as its widened bending matrix says (central differences of the measures
  // with the members' shares renewed).
  Plate r(kTee, "NREQS 0", kTeeCards);
  Tarsk& t = r.md.t();
  ELE13_SET& s = *r.set;
  auto measures = [&](int p, double* E) {
    BRAN13(s.branches, t.npo.COORCU.data());
    ELE13_ELM e = s.elems[static_cast<std::size_t>(p)];
    double x[18];
    NbstSides sd;
    nbst_patch(t, e, t.npo.COORCU.data(), x, sd);
    const ELE13_BRANCH& br = s.branches[0];
    const int j = -e.lnods[5];
    e.side_factor[2] = br.lnod(j) < 1 ? -br.wb[static_cast<std::size_t>(j - 1)] : br.wb[static_cast<std::size_t>(j - 1)];
    NbstKin k;
    STRA13(x, e, sd, false, k);
    for (int m = 0; m < 6; ++m) E[m] = k.E[m];
    return k;
  };
  const double step = 1e-6;
  for (int p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    r.move([](double*) {});
    double E0[6];
    const NbstKin k = measures(p, E0);
    ELE13_ELM e = s.elems[static_cast<std::size_t>(p)];
    NbstSides sd;
    double x[18];
    nbst_patch(t, e, t.npo.COORCU.data(), x, sd);
    double bm[6][3][3], bb[6][3][3];
    BMEM13(e, k, bm);
    BFLE13(e, sd, k, bb);
    int nodes[12], slot[3];
    const int n = nbst_extended_nodes(e, s.branches, nodes, slot);
    ASSERT_EQ(n, 5);
    std::vector<double> bext(18 * static_cast<std::size_t>(n));
    BBRA13(bm, bb, e.thick_ratio, e, s.branches, slot, n, bext.data());
    for (int a = 0; a < n; ++a)
      for (int d = 1; d <= 3; ++d) {
        double Ep[6], Em[6];
        t.npo.COORCU(d, nodes[a]) += step;
        measures(p, Ep);
        t.npo.COORCU(d, nodes[a]) -= 2 * step;
        measures(p, Em);
        t.npo.COORCU(d, nodes[a]) += step;
        const double scale[3] = {0.5, 0.5, 1.0};
        for (int m = 0; m < 3; ++m)
          EXPECT_NEAR(bext[static_cast<std::size_t>((a * 6 + 3 + m) * 3 + d - 1)],
                      scale[m] * (Ep[3 + m] - Em[3 + m]) / (2 * step), 1e-6)
              << "node " << nodes[a] << " d " << d << " m " << m;
      }
  }
}

}  // namespace
}  // namespace tarsk::test::nbst_forces_test
