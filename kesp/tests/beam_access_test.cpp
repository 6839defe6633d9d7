// Every solver over the beam element access: springs of known stiffness, formed by a double in
// the element-matrix slot, give the hand solution whatever the solver and node numbering.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "beam3d/beam_setup.hpp"
#include "beam3d/beam_solvers.hpp"
#include "beam3d/compb3d.hpp"
#include "beam_fixture.hpp"
#include "elements/class_driver.hpp"

namespace kesp::test::beam_access_test {

// Three springs from a hub B: A-B (100), B-C (200), B-D (50), acting on all six dofs of their
// nodes alike; A is held, C and D are loaded.
const double kSpring[4] = {0.0, 100.0, 200.0, 50.0};

void springs(Kesp& k, int el, int) {
  base5o_b3d_(k, el);
  MATRICES& m = k.mat;
  const double s = kSpring[el];
  for (int i = 1; i <= 12; ++i) {
    for (int j = 1; j <= 12; ++j) m.ESTIF(i, j) = 0.0;
  }
  for (int d = 1; d <= 6; ++d) {
    m.ESTIF(d, d) = m.ESTIF(d + 6, d + 6) = s;
    m.ESTIF(d, d + 6) = m.ESTIF(d + 6, d) = -s;
  }
}

class BeamAccess : public BeamStores {};

TEST_F(BeamAccess, EverySolverGivesTheHandSolution) {
  struct Case {
    std::string name;
    int isolver, krenu;
    std::vector<int> abcd;  // the input numbers of A, B, C, D
  };
  // Numbered 1, 4, 2, 3 the hub spreads the band; the search of KRENU 1 narrows it.
  const std::vector<Case> cases = {
      {"frontal", 1, 0, {1, 2, 3, 4}},        {"band LU", 2, 0, {1, 2, 3, 4}},
      {"GMRES", 3, 0, {1, 2, 3, 4}},          {"band Cholesky", 4, 0, {1, 2, 3, 4}},
      {"LDLt", 5, 0, {1, 2, 3, 4}},           {"Gauss", 10, 0, {1, 2, 3, 4}},
      {"frontal, hub 4", 1, 0, {1, 4, 2, 3}}, {"band LU, renumbered", 2, 1, {1, 4, 2, 3}},
      {"GMRES, renumbered", 3, 1, {1, 4, 2, 3}}, {"Cholesky, renumbered", 4, 1, {1, 4, 2, 3}},
      {"LDLt, renumbered", 5, 1, {1, 4, 2, 3}}, {"Gauss, renumbered", 10, 1, {1, 4, 2, 3}},
  };
  std::vector<double> first;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = beam(3, 4, 3);
    ENTEROS& e = k.ent;
    MATRICES& m = k.mat;
    e.ISOLVER = c.isolver;
    e.KRENU = c.krenu;
    e.NKRYLO = 18;
    e.NITER = 50;
    e.TOLER = 1e-15;
    e.IINCS = e.IITER = e.KRESL = 1;
    e.NFRON = 24;  // the largest front, as the mesh check measures it
    k.compb3d->calls.rigib3d_ = springs;
    const int a = c.abcd[0], b = c.abcd[1];
    element(k, 1, {a, b});
    element(k, 2, {b, c.abcd[2]});
    element(k, 3, {b, c.abcd[3]});
    six_dofs(k);
    // Loads: C gets 10 d on dof d, D gets 3 d.
    for (int el : {2, 3}) {
      base5o_b3d_(k, el);
      for (int d = 1; d <= 6; ++d) m.ELOAD(6 + d, 1) = (el == 2 ? 10.0 : 3.0) * d;
      base5i_b3d_(k, el);
    }
    if (e.ISOLVER == 10) {
      m.MATRIK.allocate({24, 24}, 0.0);
      m.ASLOD.allocate({24}, 0.0);
    }
    m.IFFIXM.allocate({24, 2}, 0);
    for (int i = 1; i <= 24; ++i) m.IFFIX(i, 1) = m.IFFIX(i, 2) = 0;
    renumn_b3d_(k);
    for (int d = 1; d <= 6; ++d) {
      int count = 0, last = 0;
      k.access.node_record(k, m.LPNTN(a), count, last);
      m.IFFIX(last - count + d, 1) = m.IFFIXM(last - count + d, 1) = 1;
    }
    bool identity = true;
    for (int n = 1; n <= 4; ++n) identity = identity && m.LPNTN(n) == n;
    EXPECT_EQ(identity, c.krenu == 0);
    if (e.ISOLVER != 1) {
      number_equations_v3d(k);
      calc_nba_b3d_(k);
    }
    solve_b3d(k, 1);
    std::vector<double> u;
    for (int n : c.abcd) {
      int count = 0, last = 0;
      k.access.node_record(k, m.LPNTN(n), count, last);
      for (int d = 1; d <= 6; ++d) u.push_back(m.ASDIS(last - count + d));
    }
    for (int d = 1; d <= 6; ++d) {
      const double p = 10.0 * d, q = 3.0 * d;
      const double u2 = (p + q) / 100.0;
      const double hand[4] = {0.0, u2, u2 + p / 200.0, u2 + q / 50.0};
      for (int n = 0; n < 4; ++n) {
        EXPECT_NEAR(u[static_cast<std::size_t>(6 * n + d - 1)], hand[n], 1e-12 * std::abs(hand[3]))
            << "node " << "ABCD"[n] << " dof " << d;
      }
    }
    if (first.empty()) first = u;
    for (std::size_t i = 0; i < u.size(); ++i) EXPECT_NEAR(u[i], first[i], 1e-10 * std::abs(first[i]));
  }
}

}  // namespace kesp::test::beam_access_test
