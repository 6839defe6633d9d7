// The 2D displacement update (static, Newmark and first-order rates), the Newmark forces of the
// element walks against the element matrices, inactive phases, and the booking of reactions
// into the fixity records' rows and the first element holding each restrained equation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plane2d/element_store_v2d.hpp"
#include "plane2d/initial_matrices_v2d.hpp"
#include "plane2d/plane_access.hpp"
#include "plane2d/stiffness_v2d.hpp"
#include "plane2d/update_v2d.hpp"
#include "plane_fixture.hpp"

namespace kesp::test::plane2d_update_test {

class PlaneUpdate : public PlaneRun {
 protected:
  // Two plane-strain squares side by side (nodes 2 and 5 shared), the materials formed, the
  // element access bound, every phase active.
  Kesp& two_squares() {
    PlaneModel model;
    model.sizes = "6 2 1 1 1 1 1 0 5 0 0 0";
    model.elements = "1 1 0 1.0 4 1 4 2 1  1 2 5 6\n2 1 0 1.0 4 1 4 2 1  2 3 4 5\n";
    model.coordinates = "1 0 0\n2 1 0\n3 2 0\n4 2 1\n5 1 1\n6 0 1\n";
    // A density of 1000, so that the inertia terms weigh as much as the loads.
    const std::size_t rho = model.materials.find("7.8e-9");
    model.materials.replace(rho, 6, "1000.0");
    Kesp& k = plane_loaded(model);
    calcin_v2d_(k);
    bind_plane_access_v2d(k);
    k.mat.ACTIV.fill(1);
    return k;
  }
  // The equation of dof d of input node n.
  int equation(int n, int d) const {
    const MATRICES& m = k_->mat;
    return static_cast<int>(m.VBAS6(k_->ent.IB6_1 + 1, m.LPNTN(n))) - static_cast<int>(m.VBAS6(1, m.LPNTN(n))) + d;
  }
};

TEST_F(PlaneUpdate, DisplacementsAndRatesOfEachScheme) {
  struct Case {
    const char* name;
    int idina, iinte;
    std::vector<double> corrections;  // one per iteration
    double v0, a0;
    std::vector<double> tdisp, ddisp;  // columns 1 to 3 after the last iteration
  };
  // beta 0.25, gamma 0.6, dt 0.1: COEFM 400, COEFC 24.
  const std::vector<Case> cases = {
      {"static: displacements only", 0, 1, {0.01, 0.02}, 5.0, 7.0, {0.03, 5.0, 7.0}, {0.03, 0.0, 0.0}},
      {"Newmark predictor", 1, 1, {0.01}, 0.0, 1.0, {0.01, 0.22, 3.0}, {0.01, 0.22, 2.0}},
      {"Newmark corrector keeps the last correction", 1, 1, {0.01, 0.001}, 0.0, 1.0,
       {0.011, 0.22 + 0.024, 3.0 + 0.4}, {0.011, 0.024, 0.4}},
      {"first order, dt 0.5", 1, 2, {0.2, 0.1}, 0.0, 0.0, {0.3, 0.6, 0.0}, {0.3, 0.2, 0.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = two_squares();
    ENTEROS& e = k.ent;
    MATRICES& m = k.mat;
    e.IDINA = c.idina;
    e.IINTE = c.iinte;
    e.VNEWB = 0.25;
    e.VNEWG = 0.6;
    e.DTIME = c.iinte == 1 ? 0.1 : 0.5;
    e.COEFM = 1.0 / (e.VNEWB * e.DTIME * e.DTIME);
    e.COEFC = e.VNEWG * e.COEFM * e.DTIME;
    const int j = equation(3, 2);
    m.TDISP(j, 2) = c.v0;
    m.TDISP(j, 3) = c.a0;
    for (std::size_t it = 0; it < c.corrections.size(); ++it) {
      e.IITER = static_cast<int>(it) + 1;
      m.ASDIS.fill(0.0);
      m.ASDIS(j) = c.corrections[it];
      updat_v2d_(k, 1);
    }
    for (int col = 1; col <= 3; ++col) {
      EXPECT_NEAR(m.TDISP(j, col), c.tdisp[static_cast<std::size_t>(col - 1)], 1e-12) << col;
      EXPECT_NEAR(m.DDISP(j, col), c.ddisp[static_cast<std::size_t>(col - 1)], 1e-12) << col;
    }
    // The other equations had no correction and no rates.
    EXPECT_EQ(m.TDISP(equation(1, 1), 1), 0.0);
    EXPECT_EQ(m.TDISP(equation(1, 1), 2), 0.0);
  }
}

TEST_F(PlaneUpdate, NewmarkForcesAreTheSchemeOfTheElementMatrices) {
  struct Case {
    const char* name;
    double rayla, raylb;
    int iinte;
    bool active;
  };
  const std::vector<Case> cases = {{"no Rayleigh damping", 0.0, 0.0, 1, true},
                                   {"Rayleigh damping", 0.5, 1e-3, 1, true},
                                   {"first-order scheme", 0.5, 1e-3, 2, true},
                                   {"inactive phase", 0.5, 1e-3, 1, false}};
  // beta 0.25, gamma 0.6, dt 0.1.
  const double a1 = 40.0, a2 = 1.0, a3 = -1.4, a4 = -0.02;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = two_squares();
    ENTEROS& e = k.ent;
    MATRICES& m = k.mat;
    e.IDINA = 1;
    e.IINTE = c.iinte;
    e.VNEWB = 0.25;
    e.VNEWG = 0.6;
    e.DTIME = 0.1;
    e.IFMAS = 1;
    e.RAYLA = c.rayla;
    e.RAYLB = c.raylb;
    if (!c.active) m.ACTIV.fill(0);
    for (int j = 1; j <= e.NTOTV; ++j) {
      m.TDISP(j, 1) = 1e-4 * j;
      m.TDISP(j, 2) = 0.3 - 0.05 * j;
      m.TDISP(j, 3) = 2.0 + 0.7 * j;
    }
    // Loads and stress forces in element 2's record.
    base5o_v2d_(k, 2);
    for (int i = 1; i <= 8; ++i) {
      m.TLOAD(i) = 10.0 * i;
      m.ELOAD(i, 2) = 3.0 * i;
    }
    base5i_v2d_(k, 2);
    eqfor0_v2d_(k);
    base5o_v2d_(k, 2);
    std::vector<double> after0(8), v(8), a(8);
    for (int i = 1; i <= 8; ++i) after0[static_cast<std::size_t>(i - 1)] = m.ELOAD(i, 1);
      // Element 2's matrices and rates, as the walk saw them.
    const int nodes[4] = {2, 3, 4, 5};
    for (int n = 0; n < 4; ++n) {
      for (int d = 1; d <= 2; ++d) {
        v[static_cast<std::size_t>(2 * n + d - 1)] = m.TDISP(equation(nodes[n], d), 2);
        a[static_cast<std::size_t>(2 * n + d - 1)] = m.TDISP(equation(nodes[n], d), 3);
      }
    }
    rigi_v2d_(k, 2, 2);
    std::vector<double> mass(64), damp(64), raw_mass(64);
    double largest_mass = m.EMASA(1, 1), largest_damp = m.EDAMP(1, 1);
    for (int i = 1; i <= 24; ++i) {
      for (int j = 1; j <= 24; ++j) {
        largest_mass = std::max(largest_mass, m.EMASA(i, j));
        largest_damp = std::max(largest_damp, m.EDAMP(i, j));
      }
    }
    const double fade_mass = c.active ? 1.0 : 1.0000000031710769e-29 * largest_mass;
    const double fade_damp = c.active ? 1.0 : 1.0000000031710769e-29 * largest_damp;
    for (int i = 1; i <= 8; ++i) {
      for (int j = 1; j <= 8; ++j) {
        raw_mass[static_cast<std::size_t>((i - 1) * 8 + j - 1)] = m.EMASA(i, j);
        mass[static_cast<std::size_t>((i - 1) * 8 + j - 1)] = m.EMASA(i, j) * fade_mass;
        damp[static_cast<std::size_t>((i - 1) * 8 + j - 1)] = m.EDAMP(i, j) * fade_damp;
      }
    }
    const bool damping = c.rayla != 0.0 || c.raylb != 0.0;
    for (int i = 0; i < 8; ++i) {
      double expected = 10.0 * (i + 1) - 3.0 * (i + 1);
      if (c.iinte == 1) {
        for (int j = 0; j < 8; ++j) {
          expected += mass[static_cast<std::size_t>(i * 8 + j)] * (a1 * v[static_cast<std::size_t>(j)] + a2 * a[static_cast<std::size_t>(j)]);
          if (damping) expected -= damp[static_cast<std::size_t>(i * 8 + j)] * (a3 * v[static_cast<std::size_t>(j)] + a4 * a[static_cast<std::size_t>(j)]);
        }
      }
      EXPECT_NEAR(after0[static_cast<std::size_t>(i)], expected, 1e-12 * std::abs(expected)) << i;
    }
    eqfor1_v2d_(k);
    base5o_v2d_(k, 2);
    for (int i = 0; i < 8; ++i) {
      double expected = after0[static_cast<std::size_t>(i)];
      for (int j = 0; j < 8; ++j) {
        if (c.iinte == 1) expected += mass[static_cast<std::size_t>(i * 8 + j)] * a[static_cast<std::size_t>(j)];
        if (c.iinte != 1 || damping) expected += damp[static_cast<std::size_t>(i * 8 + j)] * v[static_cast<std::size_t>(j)];
      }
      EXPECT_NEAR(m.ELOAD(i + 1, 1), expected, 1e-12 * std::abs(expected)) << i;
    }
    // The walk leaves element 2's matrices as it used them: faded by the largest entry when
    // the phase is inactive.
    EXPECT_EQ(m.EMASA(1, 3), mass[2]);
    if (!c.active) {
      EXPECT_EQ(m.EMASA(1, 3), raw_mass[2] * fade_mass);
    }
  }
}

TEST_F(PlaneUpdate, ReactionsBookedByFixityRecordAndFirstElement) {
  Kesp& k = two_squares();
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  e.NVFIX = 2;
  m.NOFIX.allocate({2});
  m.TREACM.allocate({2, e.MDOFN}, 0.0);
  // Records not in node order: node 5 (held in x only), then node 1 (held in both).
  m.NOFIX(1) = 5;
  m.NOFIX(2) = 1;
  m.TREACM(1, 1) = 100.0;  // a reaction of an earlier increment
  m.IFFIX.fill(0);
  m.IFFIX(equation(5, 1), 1) = 1;
  m.IFFIX(equation(1, 1), 1) = m.IFFIX(equation(1, 2), 1) = 1;
  m.FIXED.fill(0.0);
  m.FIXED(equation(5, 1)) = 3.0;
  m.FIXED(equation(5, 2)) = 0.5;  // not restrained: counts in the row, not in the loads
  m.FIXED(equation(1, 1)) = -4.0;
  m.FIXED(equation(1, 2)) = 2.0;
  updat_v2d_(k, 2);
  EXPECT_EQ(m.TREACM(1, 1), 103.0);
  EXPECT_EQ(m.TREACM(1, 2), 0.5);
  EXPECT_EQ(m.TREACM(2, 1), -4.0);
  EXPECT_EQ(m.TREACM(2, 2), 2.0);
  // Node 5 is slot 3 of element 1 and slot 4 of element 2: its reaction joins element 1 only.
  base5o_v2d_(k, 1);
  const std::vector<double> first = {m.TLOAD(1), m.TLOAD(2), m.TLOAD(5), m.TLOAD(6)};
  EXPECT_EQ(first, (std::vector<double>{-4.0, 2.0, 3.0, 0.0}));
  base5o_v2d_(k, 2);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(m.TLOAD(i), 0.0) << i;
}

}  // namespace kesp::test::plane2d_update_test
