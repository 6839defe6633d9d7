// The node update of a beam iteration: additive, with finite rotations composed through the
// nodes' rotation matrices (rates seen from the accepted matrix), and the reaction booking.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "beam3d/beam_update.hpp"
#include "beam3d/compb3d.hpp"
#include "beam3d/finite_rotation.hpp"
#include "beam_fixture.hpp"

namespace kesp::test::beam_update_test {

void product(const double a[9], const double b[9], double c[9]) {
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) c[i + 3 * j] = a[i] * b[3 * j] + a[i + 3] * b[1 + 3 * j] + a[i + 6] * b[2 + 3 * j];
}

class BeamUpdate : public BeamStores {
 protected:
  // Two elements over nodes 1-2-3 (and a spare node 4 held by none), six dofs a node.
  Kesp& chain(int large) {
    Kesp& k = beam(3, 4, 2);
    k.ent.LARGE = large;
    if (large == 1) {
      aloka_b3d_(k);
      for (int i = 1; i <= 4; ++i) k.mat.LPNTN(i) = k.mat.LPNINV(i) = i;
    }
    element(k, 1, {1, 2}, 1, 1);
    element(k, 2, {2, 3}, 1, 1);
    six_dofs(k);
    ENTEROS& e = k.ent;
    e.IINCS = e.IITER = 1;
    e.VNEWB = 0.3025;
    e.VNEWG = 0.6;
    e.DTIME = 0.2;
    return k;
  }
  static void correction(Kesp& k, int node, const std::vector<double>& six) {
    for (int i = 0; i < 6; ++i) k.mat.ASDIS(6 * (node - 1) + i + 1) = six[static_cast<std::size_t>(i)];
  }
  static void matrix(Kesp& k, int node, int slot, double r[9]) {
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) r[i + 3 * j] = k.compb3d->LOCUR(node, i + 1, j + 1, slot);
  }
  static void set_matrix(Kesp& k, int node, int slot, const double r[9]) {
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) k.compb3d->LOCUR(node, i + 1, j + 1, slot) = r[i + 3 * j];
  }
};

TEST_F(BeamUpdate, SmallRotationsAddLikeTranslations) {
  Kesp& k = chain(0);
  for (int g = 1; g <= 24; ++g) {
    k.mat.TDISP(g, 1) = 0.5 * g;
    k.mat.DDISP(g, 1) = 0.1 * g;
    k.mat.ASDIS(g) = 0.01 * g;
  }
  updat_b3d_(k, 1);
  for (int g = 1; g <= 24; ++g) {
    EXPECT_DOUBLE_EQ(k.mat.TDISP(g, 1), 0.51 * g);
    EXPECT_DOUBLE_EQ(k.mat.DDISP(g, 1), 0.11 * g);
    EXPECT_EQ(k.mat.TDISP(g, 2), 0.0);
  }
}

TEST_F(BeamUpdate, FiniteRotationsComposeFromTheLeft) {
  Kesp& k = chain(1);
  ENTEROS& e = k.ent;
  // Node 2 starts the increment turned (a previous increment's state), with stale increment data.
  const double start[3] = {0.2, -0.4, 0.9};
  double l0[9];
  tensrot_(start, l0);
  set_matrix(k, 2, 1, l0);
  for (int i = 0; i < 3; ++i) k.mat.DDISP(10 + i, 1) = 5.0;
  const std::vector<double> first = {0.1, -0.2, 0.3, 0.7, -0.3, 1.1};
  const std::vector<double> second = {0.01, 0.02, -0.03, -1.4, 0.6, 0.5};
  correction(k, 2, first);
  updat_b3d_(k, 1);
  double ra[9], rb[9], want[9], got[9], v[3];
  tensrot_(first.data() + 3, ra);
  tensrot_(second.data() + 3, rb);
  product(ra, l0, want);
  matrix(k, 2, 1, got);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(got[i], want[i], 1e-15);
  quaternion_(want, v);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(k.mat.TDISP(10 + i, 1), v[i], 1e-14);
    EXPECT_NEAR(k.mat.DDISP(10 + i, 1), first[static_cast<std::size_t>(3 + i)], 1e-14) << "increment = first correction";
    EXPECT_DOUBLE_EQ(k.mat.TDISP(7 + i, 1), first[static_cast<std::size_t>(i)]);
  }
  e.IITER = 2;
  correction(k, 2, second);
  updat_b3d_(k, 1);
  double rbra[9], total[9];
  product(rb, ra, rbra);
  product(rbra, l0, total);
  matrix(k, 2, 1, got);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(got[i], total[i], 1e-14);
  double vt[3], vi[3];
  quaternion_(total, vt);
  quaternion_(rbra, vi);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(k.mat.TDISP(10 + i, 1), vt[i], 1e-13);
    EXPECT_NEAR(k.mat.DDISP(10 + i, 1), vi[i], 1e-13);
    EXPECT_NEAR(k.mat.TDISP(7 + i, 1), first[static_cast<std::size_t>(i)] + second[static_cast<std::size_t>(i)], 1e-15);
  }
  // Nodes without correction keep their matrix; the accepted matrices are not touched; a static
  // run leaves rates alone.
  double id[9];
  matrix(k, 1, 1, id);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(id[i], i % 4 == 0 ? 1.0 : 0.0);
  matrix(k, 2, 2, id);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(id[i], i % 4 == 0 ? 1.0 : 0.0);
  for (int g = 1; g <= 24; ++g) EXPECT_EQ(k.mat.TDISP(g, 2), 0.0);
}

TEST_F(BeamUpdate, FiniteRotationRatesSeenFromTheAcceptedMatrix) {
  Kesp& k = chain(1);
  ENTEROS& e = k.ent;
  e.IDINA = e.IINTE = 1;
  const double beta = 0.3025, gamma = 0.6, dt = 0.2;
  const double cm = 1 / (beta * dt * dt), cc = cm * gamma * dt;
  // Accepted (and current) matrix of node 3: a quarter turn about Z.
  const double quarter[3] = {0, 0, std::acos(-1.0) / 2};
  double l[9];
  tensrot_(quarter, l);
  set_matrix(k, 3, 1, l);
  set_matrix(k, 3, 2, l);
  const double w0[3] = {0.3, -0.1, 0.2}, a0[3] = {1.0, 0.5, -2.0};
  for (int i = 0; i < 3; ++i) {
    k.mat.TDISP(16 + i, 2) = w0[i];
    k.mat.TDISP(16 + i, 3) = a0[i];
    k.mat.TDISP(13 + i, 2) = w0[i];
    k.mat.TDISP(13 + i, 3) = a0[i];
  }
  const std::vector<double> first = {0.01, 0.02, 0.03, 0.05, -0.02, 0.04};
  correction(k, 3, first);
  updat_b3d_(k, 1);
  for (int i = 0; i < 3; ++i) {
    // L^T d: with the quarter turn (x, y, z) -> (y, -x, z).
    const double d[3] = {first[4], -first[3], first[5]};
    for (const int g : {13 + i, 16 + i}) {
      const double du = g < 16 ? first[static_cast<std::size_t>(i)] : d[i];
      const double a1 = cm * du - cm * dt * w0[i] - (0.5 / beta - 1) * a0[i];
      const double v1 = cc * du + (1 - gamma / beta) * w0[i] + (1 - 0.5 * gamma / beta) * dt * a0[i];
      EXPECT_NEAR(k.mat.TDISP(g, 3), a1, 1e-11) << g;
      EXPECT_NEAR(k.mat.TDISP(g, 2), v1, 1e-12) << g;
    }
  }
  // Corrector: the change of the increment rotation in this iteration, seen from L.
  e.IITER = 2;
  double before[3], acc[3], vel[3];
  for (int i = 0; i < 3; ++i) {
    before[i] = k.mat.DDISP(16 + i, 1);
    acc[i] = k.mat.TDISP(16 + i, 3);
    vel[i] = k.mat.TDISP(16 + i, 2);
  }
  const std::vector<double> second = {0, 0, 0, -0.03, 0.02, 0.01};
  correction(k, 3, second);
  updat_b3d_(k, 1);
  double change[3];
  for (int i = 0; i < 3; ++i) change[i] = k.mat.DDISP(16 + i, 1) - before[i];
  const double t[3] = {change[1], -change[0], change[2]};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(k.mat.TDISP(16 + i, 3), acc[i] + cm * t[i], 1e-11);
    EXPECT_NEAR(k.mat.TDISP(16 + i, 2), vel[i] + cc * t[i], 1e-12);
    EXPECT_NEAR(k.mat.DDISP(16 + i, 3), cm * t[i], 1e-11);
  }
}

TEST_F(BeamUpdate, FiniteRotationStops) {
  {
    // A static run needs no time step.
    Kesp& k = chain(1);
    k.ent.DTIME = 0.0;
    correction(k, 1, {0, 0, 0, 0.1, 0, 0});
    updat_b3d_(k, 1);
    EXPECT_NEAR(k.mat.TDISP(4, 1), 0.1, 1e-15);
  }
  {
    Kesp& k = chain(1);
    k.ent.IDINA = 1;
    k.ent.DTIME = 0.0;
    EXPECT_EQ(stop_of([&] { updat_b3d_(k, 1); }), ">>>> REVISAR INCREMENTO DE TIEMPO DTIME=0.0");
  }
  {
    // A node of three dofs carries no rotation.
    Kesp& k = chain(1);
    k.compb3d->BASE6(1, 3) = 3;
    EXPECT_EQ(stop_of([&] { updat_b3d_(k, 1); }), ">>>> LARGE = 1 REQUIERE 6 GRADOS DE LIBERTAD POR NODO");
  }
}

TEST_F(BeamUpdate, ReactionsBookedByFixityRecord) {
  struct Case {
    std::string name;
    int ntype;
    bool rows;
  };
  for (const Case& c : {Case{"beam", 1, true}, Case{"type 30", 30, true}, Case{"type 40 and above", 40, false}}) {
    SCOPED_TRACE(c.name);
    Kesp& k = chain(0);
    ENTEROS& e = k.ent;
    MATRICES& m = k.mat;
    // Records: node 3 (held by element 2), node 1 (element 1), spare node 4 (no element).
    e.NVFIX = 3;
    m.NOFIX.allocate({3}, 0);
    m.TREACM.allocate({3, 6}, 0.0);
    m.NOFIX(1) = 3;
    m.NOFIX(2) = 1;
    m.NOFIX(3) = 4;
    for (const int node : {1, 3, 4})
      for (int d = 1; d <= 6; ++d) m.IFFIX(6 * (node - 1) + d, 1) = 1;
    for (int g = 1; g <= 24; ++g) m.FIXED(g) = m.IFFIX(g, 1) > 0 && g <= 18 ? 0.5 * g : 0.0;
    // Node 2, shared and free, has nothing to book.
    // The type is that of the last element unpacked (the booking unpacks elements itself).
    base5o_b3d_(k, 2);
    for (int call = 1; call <= 2; ++call) {
      e.NTYPE = c.ntype;
      updat_b3d_(k, 2);
    }
    for (int d = 1; d <= 6; ++d) {
      EXPECT_EQ(m.TREACM(1, d), c.rows ? 2 * 0.5 * (12 + d) : 0.0);
      EXPECT_EQ(m.TREACM(2, d), c.rows ? 2 * 0.5 * d : 0.0);
      EXPECT_EQ(m.TREACM(3, d), 0.0);
    }
    base5o_b3d_(k, 1);
    for (int d = 1; d <= 6; ++d) {
      EXPECT_EQ(m.TLOAD(d), 2 * 0.5 * d);
      EXPECT_EQ(m.TLOAD(6 + d), 0.0);
    }
    base5o_b3d_(k, 2);
    for (int d = 1; d <= 6; ++d) {
      EXPECT_EQ(m.TLOAD(d), 0.0);
      EXPECT_EQ(m.TLOAD(6 + d), 2 * 0.5 * (12 + d));
    }
  }
}

}  // namespace kesp::test::beam_update_test
