// BSQ force pass against the energy it stands for: the nodal forces of an elastic patch are the
// derivatives of the membrane, bending and bending-stabilisation energies of its elements; the
// mode of alternating rows that only the bending stabilisation resists.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "bsq_fixture.hpp"
#include "materials/mat_db.hpp"

namespace tarsk::test::bsq_energy_test {
namespace {

// Energy of the set at the current coordinates: per element A (e.N + k.M) / 2 with the elastic
// section, plus Kb A / 4 times the squared side stabilisation strains (the force pass applies
// half the derivative of each squared side strain).
double energy(BsqModel& md) {
  const SECT_RECORD& s = md.t().mat.section_at(1);
  double w = 0.0;
  for (int p = 1; p <= static_cast<int>(md.set->elems.size()); ++p) {
    ELE25_ELM& el = md.elem(p);
    const double keep[4] = {el.side_angle[0], el.side_angle[1], el.side_angle[2], el.side_angle[3]};
    double x[36], e[9], eb[4];
    BsqSides sd;
    BsqKin k;
    bsq_patch(md.t(), el, md.t().npo.COORCU.data(), false, x, sd);
    STRA25(x, el, sd, k, nullptr, e, eb, nullptr);
    for (int i = 0; i < 4; ++i) el.side_angle[static_cast<std::size_t>(i)] = keep[i];
    const double m1 = 0.5 * (e[0] - 1.0), m2 = 0.5 * (e[1] - 1.0), m3 = e[2];
    double c[3];
    for (int q = 0; q < 3; ++q) c[q] = e[3 + q] + e[6 + q] - el.curv0[static_cast<std::size_t>(q)];
    const double k1 = 0.5 * c[0], k2 = 0.5 * c[1], k3 = c[2];
    const double em = m1 * (s.RPROP(5) * m1 + s.RPROP(6) * m2) + m2 * (s.RPROP(6) * m1 + s.RPROP(7) * m2) +
                      s.RPROP(8) * m3 * m3;
    const double eben = k1 * (s.RPROP(9) * k1 + s.RPROP(10) * k2) + k2 * (s.RPROP(10) * k1 + s.RPROP(11) * k2) +
                        s.RPROP(12) * k3 * k3;
    double stab = 0.0;
    for (int i = 0; i < 4; ++i)
      if (sd.flag[i] == 1) stab += eb[i] * eb[i];
    const double area = el.area[0];
    w += 0.5 * area * (em + eben) + 0.25 * md.set->stab_bend * s.RPROP(9) * area * stab;
  }
  return w;
}

TEST(BsqEnergy, NodalForcesAreTheDerivativesOfTheElementEnergies) {
  // A 4 x 4 patch of unequal squares, its nodes moved off the plane by a smooth bend and an
  // uneven dimple (so the fold of each side differs from its element's curvature). Elastic
  // section, no membrane stabilisation; with and without the bending stabilisation.
  for (const double stab : {0.0, 1.0}) {
    SCOPED_TRACE("STABB " + std::to_string(stab));
    std::vector<std::array<double, 3>> xyz = grid_nodes(4, 4, 0.25);
    for (auto& p : xyz) p[0] += 0.03 * p[1] * p[1];
    BsqModel md(1, xyz, grid_quads(4, 4));
    md.set->stab_mem = 0.0;
    md.set->stab_bend = stab;
    const double a = 2e-4;
    md.move([&](double x, double y, double z, double* d) {
      d[0] = x + 0.05 * a * y, d[1] = y - 0.03 * a * x * x;
      d[2] = z + a * (std::sin(7.0 * x + 3.0 * y) + 3.0 * std::exp(-40.0 * ((x - 0.5) * (x - 0.5) + (y - 0.55) * (y - 0.55))));
    });
    ASSERT_EQ(md.pass(), 0);
    const int npoin = md.t().ctrl.NPOIN;
    std::vector<double> f(3 * static_cast<std::size_t>(npoin));
    double fmax = 0.0;
    for (int n = 1; n <= npoin; ++n)
      for (int d = 1; d <= 3; ++d) {
        f[static_cast<std::size_t>(3 * (n - 1) + d - 1)] = md.force(d, n);
        fmax = std::max(fmax, std::fabs(md.force(d, n)));
      }
    ASSERT_GT(fmax, 0.0);
    const double h = 1e-7;
    double worst = 0.0;
    for (int n = 1; n <= npoin; ++n)
      for (int d = 1; d <= 3; ++d) {
        double& c = md.t().npo.COORCU(d, n);
        const double c0 = c;
        c = c0 + h;
        const double wp = energy(md);
        c = c0 - h;
        const double wm = energy(md);
        c = c0;
        const double g = (wp - wm) / (2.0 * h);
        worst = std::max(worst, std::fabs(g - f[static_cast<std::size_t>(3 * (n - 1) + d - 1)]));
      }
    EXPECT_LT(worst, 1e-3 * fmax) << worst << " of " << fmax;
  }
}

TEST(BsqEnergy, AlternatingRowsBendNoElementAndOnlyTheStabilisationResists) {
  // Rows of nodes lifted and lowered in turn (w = +-a across x, constant along y): the slopes at
  // the side points, averaged over the two elements of each side, cancel, so no element of the
  // inside of a 6 x 6 patch bends; the side folds see the zigzag, and the bending stabilisation
  // alone gives the mode stiffness. A point load excites such modes: the reason the element is
  // too soft under it on coarse meshes, the more so the smaller STABB.
  BsqModel md(1, grid_nodes(6, 6, 0.25), grid_quads(6, 6));
  const double a = 1e-4;
  md.move([&](double x, double y, double z, double* d) {
    const int i = static_cast<int>(std::lround(x / 0.25));
    d[0] = x, d[1] = y, d[2] = z + (i % 2 == 0 ? a : -a);
  });
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 4; ++i) {
      const int p = 6 * j + i + 1;
      const auto e = md.strains(p);
      for (int q = 0; q < 3; ++q)
        EXPECT_NEAR(e[static_cast<std::size_t>(3 + q)] + e[static_cast<std::size_t>(6 + q)] -
                        md.elem(p).curv0[static_cast<std::size_t>(q)],
                    0.0, 1e-9)
            << "element " << p << " component " << q;
      double x[36], s[9], eb[4];
      BsqSides sd;
      BsqKin k;
      bsq_patch(md.t(), md.elem(p), md.t().npo.COORCU.data(), false, x, sd);
      STRA25(x, md.elem(p), sd, k, nullptr, s, eb, nullptr);
      // Across the sides along y the fold is that of the zigzag: 4 a / 0.25 shared by two.
      EXPECT_GT(std::fabs(eb[1]), 10.0 * a) << "element " << p;
      EXPECT_GT(std::fabs(eb[3]), 10.0 * a) << "element " << p;
    }
}

}  // namespace
}  // namespace tarsk::test::bsq_energy_test
