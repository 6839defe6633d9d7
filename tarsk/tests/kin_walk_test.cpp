#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "kin_fixture.hpp"
#include "kinematics/kinematic_apply.hpp"
#include "run/central_difference.hpp"
#include "run/kinc_db.hpp"

namespace tarsk::test::kin_walk_test {
namespace {

// Bits of two arrays alike, signed zeros told apart.
::testing::AssertionResult same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes " << a.size() << " " << b.size();
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::memcmp(&a[i], &b[i], sizeof(double)) != 0)
      return ::testing::AssertionFailure() << "entry " << i << ": " << a[i] << " against " << b[i];
  return ::testing::AssertionSuccess();
}

// NPOIN nodes with rotations where NEULR asks for them; the codes go round equations, prescribed
// row 1, no equation and the unused code, so that each kind meets each dof; prescribed row 1 is
// -0.0 per unit time.
std::unique_ptr<KinModel> walk_model(int npoin, int ndime, int ndofn, int neulr, std::vector<double>& du,
                                     std::vector<double>& v) {
  auto m = std::make_unique<KinModel>(npoin, ndime, ndofn);
  Tarsk& t = m->t;
  t.ctrl.NEULR = neulr;
  t.npo.DOFCOD.allocate(ndofn, npoin);
  const int nsys = neulr == 9 ? 9 : 1;
  if (neulr != 0) {
    t.npo.NODSYS.allocate(nsys, npoin);
    t.npo.ROTFLG.allocate(npoin);
    turned_systems(t, nsys);
  }
  t.kinc.NVSET = 0;
  t.kinc.NPRES = 1;
  t.kinc.PRESTB.allocate(1, 1);
  t.kinc.PRESTB(1, 1) = -0.0;
  du.clear();
  v.clear();
  for (int n = 1; n <= npoin; ++n) {
    for (int j = 1; j <= ndime; ++j) t.npo.COORCU(j, n) = 0.5 * n - 0.25 * j;
    for (int j = 1; j <= ndofn; ++j) {
      const int kind = (n + 2 * j) % 7;
      if (kind == 1) {
        t.npo.DOFCOD(j, n) = -1000001;
      } else if (kind == 2) {
        t.npo.DOFCOD(j, n) = 0;
      } else if (kind == 3) {
        t.npo.DOFCOD(j, n) = -1000000;
      } else {
        du.push_back(1e-3 * (static_cast<int>(du.size()) % 7 - 3));
        v.push_back(0.5 * (static_cast<int>(v.size()) % 5 - 2));
        t.npo.DOFCOD(j, n) = static_cast<int>(du.size());
      }
    }
  }
  t.ctrl.NEQ = static_cast<int>(du.size());
  return m;
}

// The one walk over the nodes gives the coordinates, the previous ones, the systems and the
// velocities of the copy, CORACT and VELNPO one after the other, bit for bit: shells with three
// and two rotations, a plane model with one angle a node and a model without rotations, each over
// more nodes than one batch of turns holds.
TEST(KinWalk, OneWalkAsCopyCoractAndVelnpo) {
  struct Case {
    int ndime, ndofn, neulr;
  };
  for (const Case& c : {Case{3, 6, 9}, Case{3, 5, 9}, Case{2, 3, 1}, Case{3, 3, 0}, Case{2, 2, 0}}) {
    SCOPED_TRACE(testing::Message() << "NDIME " << c.ndime << " NDOFN " << c.ndofn << " NEULR " << c.neulr);
    std::vector<double> du, v;
    auto a = walk_model(150, c.ndime, c.ndofn, c.neulr, du, v);
    auto b = walk_model(150, c.ndime, c.ndofn, c.neulr, du, v);
    const double dt = 0.5;
    Tarsk& ta = a->t;
    ASSERT_TRUE(walk_fits(ta));
    ta.npo.COORPR.storage() = ta.npo.COORCU.storage();
    CORACT(ta, dt, current_prescribed(ta.kinc), du.data(), ta.npo.COORCU, ta.npo.NODSYS);
    VELNPO(ta, v.data(), ta.npo.VELNOD);
    Tarsk& tb = b->t;
    move_nodes_once(tb, dt, current_prescribed(tb.kinc), du.data(), v.data());
    EXPECT_TRUE(same_bits(tb.npo.COORCU.storage(), ta.npo.COORCU.storage()));
    EXPECT_TRUE(same_bits(tb.npo.COORPR.storage(), ta.npo.COORPR.storage()));
    EXPECT_TRUE(same_bits(tb.npo.NODSYS.storage(), ta.npo.NODSYS.storage()));
    EXPECT_TRUE(same_bits(tb.npo.VELNOD.storage(), ta.npo.VELNOD.storage()));
    EXPECT_NE(tb.npo.COORPR.storage(), tb.npo.COORCU.storage());
  }
}

// The walk stands for the copy, CORACT and VELNPO only where no node is placed after the moves
// (placing rewrites the factors the velocities read) and the arrays have the model's extents.
TEST(KinWalk, WalkOnlyWhereItFits) {
  struct Case {
    const char* what;
    void (*change)(Tarsk&);
  };
  const std::vector<Case> cases = {
      {"node pairs", [](Tarsk& t) { t.kinc.NDEPD = 1; }},
      {"ties to rotation-free shells", [](Tarsk& t) { t.rfdp.NRFDP = 1; }},
      {"nodes on edges", [](Tarsk& t) { t.kinc.NARIS = 1; }},
      {"previous coordinates of another size", [](Tarsk& t) { t.npo.COORPR.allocate(t.ctrl.NDIME, 2); }},
      {"coordinates of another size", [](Tarsk& t) { t.npo.COORCU.allocate(t.ctrl.NDIME + 1, t.ctrl.NPOIN); }},
      {"fewer velocities than dofs", [](Tarsk& t) { t.npo.VELNOD.allocate(1, t.ctrl.NPOIN); }},
  };
  for (const Case& c : cases) {
    std::vector<double> du, v;
    auto m = walk_model(12, 3, 6, 9, du, v);
    ASSERT_TRUE(walk_fits(m->t));
    c.change(m->t);
    EXPECT_FALSE(walk_fits(m->t)) << c.what;
  }
}

// The step gathers the nodal forces into the cleared equations: a force of -0.0 sums to +0.0,
// so that the acceleration -(0.0 / mass) is -0.0; a dependent dof adds its share to its master
// after the master's own force, whether it comes before or after the master.
TEST(KinWalk, StepGathersForcesAsTheirSum) {
  struct Case {
    const char* what;
    std::vector<int> codes;  // 2 dofs x 3 nodes
    std::vector<double> res; // the gathered forces
  };
  const std::vector<double> force = {-0.0, 3.0, 0.5, -2.0, 1.0, 4.0};
  const std::vector<Case> cases = {
      {"each equation its dof", {1, 2, 3, 4, 5, 6}, {0.0, 3.0, 0.5, -2.0, 1.0, 4.0}},
      {"prescribed dofs between", {1, -1000001, 2, 0, 3, 4}, {0.0, 0.5, 1.0, 4.0}},
      {"dependent dof after its master", {1, 2, 3, 4, -1, 5}, {0.0 + 0.25 * 1.0, 3.0, 0.5, -2.0, 4.0}},
      {"dependent dof before its master", {-1, 1, 2, 3, 4, 5}, {3.0, 0.5, -2.0, 1.0, 4.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KinModel m(3, 1, 2);
    Tarsk& t = m.t;
    const int neq = static_cast<int>(c.res.size());
    t.ctrl.NEQ = neq;
    t.ctrl.DTIME = 0.5;
    t.ctrl.DTOLD = 0.5;
    t.npo.DOFCOD.allocate(2, 3);
    t.npo.RESNOD.allocate(2, 3);
    for (int i = 0; i < 6; ++i) {
      t.npo.DOFCOD.data()[i] = c.codes[static_cast<std::size_t>(i)];
      t.npo.RESNOD.data()[i] = force[static_cast<std::size_t>(i)];
    }
    // Dependency 1: a quarter of equation 1 before its master, of the last one after it.
    t.kinc.NSLAV = 1;
    t.kinc.SLPTR.allocate(2);
    t.kinc.SLPTR(1) = 1;
    t.kinc.SLPTR(2) = 2;
    t.kinc.MSCODE.allocate(1);
    t.kinc.MSFACT.allocate(1);
    t.kinc.MSCODE(1) = c.codes[0] == -1 ? 4 : 1;
    t.kinc.MSFACT(1) = 0.25;
    t.kinc.PRESTB.allocate(1, 1);
    for (FArray<double>* a : {&t.npo.EQRES, &t.npo.EQACC, &t.npo.EQVEL, &t.npo.EQMAS}) a->allocate(neq);
    t.npo.EQMAS.fill(2.0);
    std::vector<double> want = c.res;
    if (c.codes[0] == -1) want[3] = 1.0 + 0.25 * -0.0;
    bool first = true;
    EXPLIT(t, first);
    for (int e = 0; e < neq; ++e) {
      const double a = -(want[static_cast<std::size_t>(e)] / 2.0);
      EXPECT_EQ(t.npo.EQACC.data()[e], a) << e;
      EXPECT_EQ(std::signbit(t.npo.EQACC.data()[e]), std::signbit(a)) << e;
      EXPECT_EQ(t.npo.EQRES.data()[e], (a * 0.5) * 0.5) << e;
    }
  }
}

}  // namespace
}  // namespace tarsk::test::kin_walk_test
