/*
 * Checks how the kinematic tables are used once they exist: turning dof codes into values, moving
 * nodes and their systems, saving and restoring the tables, following a change of node labels and
 * importing fixities. The first tests fill DOFCOD, PRESTB and the dependency lists by hand, so
 * that CORACT, VELNPO and VELNEQ can be checked without the readers or EQNUMS. Rotations are
 * checked on single systems first; ACTROT then serves as the reference for turn_systems and for
 * CORACT. The section test runs the whole chain from input text through numbering to a dump and
 * back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <vector>

#include "kin_fixture.hpp"
#include "kinematics/kinematic_apply.hpp"
#include "run/kinc_db.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::test::kin_tables_test {
namespace {

// The sign and size of a code choose the source: positive an equation, 0 nothing, -1 and -2 a
// dependency, below -1000000 a prescribed row.
TEST(KinTables, ValueOfADofByItsCode) {
  // Dependency 1: 0.5 x eq 2 + 2 x prescribed row 1 + a term without equation;
  // dependency 2: no masters.
  const int slptr[3] = {1, 4, 4};
  // Terms are counted from 1 and dependency i owns those from slptr(i) up to, but not including,
  // slptr(i + 1): 1 to 3 for the first, none for the second. The fourth entry belongs to neither.
  const int mscode[4] = {2, -1000001, 0, 0};
  const double msfact[4] = {0.5, 2.0, 9.0, 0.0};
  const DofTables tb{slptr, mscode, msfact};
  const double u[2] = {3.0, 4.0};
  const double p[2] = {10.0, 20.0};
  struct Case {
    int code;
    double s;
    double value;
  };
  // The factor s scales prescribed values only, also inside a dependency: with s = 0.1 code -1
  // gives 0.5 x 4 + 2 x (0.1 x 10) = 4, with s = 1 it gives 2 + 20 = 22. The factor 9 never counts
  // because its term has no equation.
  const std::vector<Case> cases = {
      {1, 0.1, 3.0},     {2, 0.1, 4.0},          {0, 0.1, 0.0},
      {-1000002, 0.1, 2.0}, {-1000000, 0.1, 0.0}, {-1, 0.1, 0.5 * 4.0 + 2.0 * (0.1 * 10.0)},
      {-1, 1.0, 2.0 + 20.0}, {-2, 1.0, 0.0},
  };
  for (const Case& k : cases) EXPECT_DOUBLE_EQ(dof_value(k.code, u, p, k.s, tb), k.value) << k.code << " " << k.s;
}

TEST(KinTables, CoractMovesNodesAndVelnpoSetsVelocities) {
  KinModel m(3, 2, 2);
  Tarsk& t = m.t;
  t.npo.DOFCOD.allocate(2, 3);
  // node 1: equation 1, no equation; node 2: prescribed row 1, dependent on entry 1;
  // node 3: the unused code and equation 2.
  const int codes[6] = {1, 0, -1000001, -1, -1000000, 2};
  for (int i = 0; i < 6; ++i) t.npo.DOFCOD.data()[i] = codes[i];
  t.kinc.NVSET = 1;
  t.kinc.NPRES = 1;
  t.kinc.PRESTB.allocate(2, 2);
  // With one set the current values are in column 2, the last; this is the one current_prescribed
  // has to pick.
  t.kinc.PRESTB(1, 2) = 5.0;
  t.kinc.SLPTR.allocate(2);
  // One dependent dof with two terms: twice equation 1 minus prescribed row 1.
  t.kinc.SLPTR(1) = 1;
  t.kinc.SLPTR(2) = 3;
  t.kinc.MSCODE.allocate(3);
  t.kinc.MSFACT.allocate(3);
  t.kinc.MSCODE(1) = 1;
  t.kinc.MSFACT(1) = 2.0;
  t.kinc.MSCODE(2) = -1000001;
  t.kinc.MSFACT(2) = -1.0;
  const double du[2] = {0.25, 0.5};
  CORACT(t, 0.1, current_prescribed(t.kinc), du, t.npo.COORCU, t.npo.NODSYS);
  // Node 2 moves in x by 0.1 x 5 = 0.5 and in y by 2 x 0.25 - 0.5 = 0. Displacements of equations
  // come in as increments, while prescribed velocities are multiplied by the time step.
  const std::vector<double> x = {0.25, 0.0, 1.0 + 0.5, 2.0 * 0.25 - 0.1 * 5.0, 2.0, 0.5};
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(t.npo.COORCU.data()[i], x[static_cast<std::size_t>(i)]) << i;
  // A value no dof should end up with, so an entry VELNPO fails to write shows.
  t.npo.VELNOD.fill(99.0);
  const double v[2] = {3.0, 4.0};
  VELNPO(t, v, t.npo.VELNOD);
  // Velocities take the prescribed value without the time step: the dependent dof gets 2 x 3 - 5 =
  // 1.
  const std::vector<double> vn = {3.0, 0.0, 5.0, 6.0 - 5.0, 0.0, 4.0};
  EXPECT_EQ(t.npo.VELNOD.storage(), vn);
  // The reverse gather takes equation values from the nodes and clears dofs without one.
  double back[2] = {0.0, 0.0};
  // Dof 2 of node 1 has code 0, so VELNEQ must clear this value instead of gathering it.
  t.npo.VELNOD(2, 1) = 7.0;
  VELNEQ(t, 2, t.npo.VELNOD, back);
  EXPECT_EQ(back[0], 3.0);
  EXPECT_EQ(back[1], 4.0);
  EXPECT_EQ(t.npo.VELNOD(2, 1), 0.0);
}

// A system is stored axis by axis: entries 0 to 2 are t1 and 3 to 5 are t2. The first Euler angle
// turns about z, whereas the three angles of ACTROT are about the system's own axes. A zero
// rotation must leave exact ones and zeros, hence no tolerance there.
TEST(KinTables, RotationsOfNodalSystems) {
  double r[9];
  const double zero[3] = {0, 0, 0};
  INROTM(zero, r);
  EXPECT_EQ(std::vector<double>(r, r + 9), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  const double a = 0.3;
  const double about_z[3] = {a, 0, 0};
  INROTM(about_z, r);
  const std::vector<double> rz = {std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(r[i], rz[static_cast<std::size_t>(i)], 1e-15) << i;
  double s[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  ACTROT(s, zero);
  EXPECT_EQ(std::vector<double>(s, s + 9), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  const double quarter[3] = {0, 0, std::acos(-1.0) / 2};
  ACTROT(s, quarter);
  EXPECT_NEAR(s[0], 0.0, 1e-15);
  EXPECT_NEAR(s[1], 1.0, 1e-15);  // t1 turned into t2
  EXPECT_NEAR(s[3], -1.0, 1e-15);
}

// Systems turned side by side get the bits of ACTROT on each, whatever the batch's size and
// angles: zero (left alone), below the sine's first term, ordinary, beyond pi, negative; eight
// side by side with AVX-512, four with AVX2.
TEST(KinTables, SystemsTurnedTogetherAsOneByOne) {
  // Width 0 means no lanes; the comparison below still has to hold then.
  EXPECT_EQ(turn_systems_width(), __builtin_cpu_supports("avx512f") ? 8 : __builtin_cpu_supports("avx2") ? 4 : 0);
  std::vector<std::array<double, 3>> angles = {{0, 0, 0},     {1e-9, -2e-9, 0},  {1.3e-5, 2.1e-5, -0.7e-5},
                                                {0.3, -0.2, 0.1}, {2.5, 1.9, -3.1}, {-0.01, 0, 0.004},
                                                {0, 0, 1e-300},   {0.7, 0.7, 0.7},  {-1.1, 0.2, 0.0}};
  // And a spread of ordinary ones, from 1e-7 to 1 in size.
  unsigned seed = 12345;
  // Unsigned arithmetic wraps, so the sequence is the same on each run. The upper 24 bits divided
  // by 2^24 and shifted give values from -0.5 up to, but not including, 0.5.
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>(seed >> 8) / 16777216.0 - 0.5;
  };
  for (int k = 0; k < 60; ++k) {
    const double size = std::pow(10.0, -7.0 * (next() + 0.5));
    // Braces evaluate from left to right, which fixes the order of the draws. Each third triple
    // has a zero last angle and makes one draw fewer.
    angles.push_back({size * next(), size * next(), k % 3 == 0 ? 0.0 : size * next()});
  }
  const int count = static_cast<int>(angles.size());
  std::vector<double> base(9 * static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    const double euler[3] = {0.1 * k, 0.3 + 0.05 * k, -0.2 * k};
    INROTM(euler, base.data() + 9 * k);
  }
  // Sliding each batch size along the list brings an angle into different lanes and also leaves
  // batches that do not fill a group.
  for (int n = 1; n <= kTurnBatch; ++n)
    for (int first = 0; first + n <= count; ++first) {
      // Both start as full copies, so a write outside the batch shows up in the comparison too.
      std::vector<double> one = base, all = base;
      double* r[kTurnBatch];
      double th[kTurnBatch][3];
      for (int k = 0; k < n; ++k) {
        ACTROT(one.data() + 9 * (first + k), angles[static_cast<std::size_t>(first + k)].data());
        r[k] = all.data() + 9 * (first + k);
        for (int i = 0; i < 3; ++i) th[k][i] = angles[static_cast<std::size_t>(first + k)][static_cast<std::size_t>(i)];
      }
      turn_systems(n, r, th);
      EXPECT_EQ(all, one) << n << " from " << first;
    }
}

// CORACT moves every node and turns the system of every node that has rotations, by its own
// increments (equations, prescribed values, none), over more nodes than one batch holds, and only
// those nodes: shells with two and three rotations (systems of nine) and a plane model with one
// angle a node.
TEST(KinTables, CoractTurnsTheSystemsOfNodesWithRotations) {
  struct Case {
    int ndime, ndofn, neulr;
  };
  for (const Case& c : {Case{3, 6, 9}, Case{3, 5, 9}, Case{2, 3, 1}}) {
    SCOPED_TRACE(testing::Message() << "NDIME " << c.ndime << " NDOFN " << c.ndofn);
    const int npoin = 150, ndofn = c.ndofn, ndime = c.ndime, nsys = c.neulr;
    KinModel m(npoin, ndime, ndofn);
    Tarsk& t = m.t;
    t.ctrl.NEULR = c.neulr;
    t.npo.DOFCOD.allocate(ndofn, npoin);
    t.npo.NODSYS.allocate(nsys, npoin);
    t.npo.ROTFLG.allocate(npoin);
    // Without sets PRESTB is a single column, which holds the current values.
    t.kinc.NVSET = 0;
    t.kinc.NPRES = 1;
    t.kinc.PRESTB.allocate(1, 1);
    t.kinc.PRESTB(1, 1) = 0.02;
    std::vector<double> du;
    turned_systems(t, nsys);
    for (int n = 1; n <= npoin; ++n) {
      for (int j = 1; j <= ndofn; ++j) {
        // Gives dof 5 for the shells and dof 3 for the plane model, a rotation in each case. Node
        // 7 is not a multiple of five, so its system does turn.
        if (n == 7 && j == std::min(ndime + 2, ndofn)) {
          t.npo.DOFCOD(j, n) = -1000001;  // prescribed row 1
        } else if (n % 4 == 0 && j == ndofn) {
          t.npo.DOFCOD(j, n) = 0;  // no equation
        } else {
          // The increments cycle from -0.003 to 0.003 with 0 among them. The size before the push
          // sets the value, the size after it is the equation number, counted from 1.
          du.push_back(1e-3 * (static_cast<int>(du.size()) % 7 - 3));
          t.npo.DOFCOD(j, n) = static_cast<int>(du.size());
        }
      }
    }
    const double dt = 0.5;
    // Works out the increment apart from dof_value; no dependency is set up here, so a negative
    // code can only be row 1, worth 0.5 x 0.02 = 0.01.
    auto increment = [&](int j, int n) {
      const int q = t.npo.DOFCOD(j, n);
      return q > 0 ? du[static_cast<std::size_t>(q - 1)] : q == 0 ? 0.0 : dt * 0.02;
    };
    FArray<double> want, base, x;
    want.allocate(nsys, npoin);
    // The expected state is built before the call because CORACT changes coordinates and systems
    // in place.
    want.storage() = t.npo.NODSYS.storage();
    base.allocate(nsys, npoin);
    base.storage() = t.npo.NODSYS.storage();
    x.allocate(ndime, npoin);
    x.storage() = t.npo.COORCU.storage();
    for (int n = 1; n <= npoin; ++n) {
      for (int j = 1; j <= ndime; ++j) x(j, n) += increment(j, n);
      if (!t.npo.ROTFLG(n)) continue;
      if (nsys == 1) {
        want(1, n) += increment(ndime + 1, n);
        continue;
      }
      // With five dofs the third angle stays 0.
      double th[3] = {0.0, 0.0, 0.0};
      for (int j = ndime + 1; j <= ndofn; ++j) th[j - ndime - 1] = increment(j, n);
      ACTROT(want.col(n), th);
    }
    CORACT(t, dt, current_prescribed(t.kinc), du.data(), t.npo.COORCU, t.npo.NODSYS);
    EXPECT_EQ(t.npo.NODSYS.storage(), want.storage());
    // Guards against a pass in which no system was turned at all.
    EXPECT_NE(t.npo.NODSYS.storage(), base.storage());
    EXPECT_EQ(t.npo.COORCU.storage(), x.storage());
  }
}

TEST(KinTables, SectionsRoundTripAndRenumbering) {
  KinModel m(4, 2, 2);
  m.add_bars(1.0, 1.0, 1.0);
  m.data(
      "BOUNDARY_CONDITIONS\n1 1 1\n3 0 1\n4 1 0\nEND_BOUNDARY_CONDITIONS\n"
      "PRESCRIBED_VELOCITIES\nVEL_SET=a, FACTOR=3\nCURVE_DATA, LTYPE=1\n2 1.5 0\n3 0 2\n4 1 1\nEND_VELOCITY_SET\n"
      "END_PRESCRIBED_VELOCITIES\nCONCENTRATED_MASS\n2 5 6\nEND_CONCENTRATED_MASS\nEND\n");
  std::string code = "NEW   ";
  // The test takes the heading lines of the first two groups itself, as each of these readers
  // expects its heading to have been read; RDCONM is called without one.
  LISTEN(m.t.c_input, "T");
  FIXVA0(m.t, code);
  LISTEN(m.t.c_input, "T");
  RDVEL0(m.t, code);
  RDCONM(m.t, code);
  EQNUMS(m.t, code);
  std::stringstream file;
  {
    veldran::RecordWriter w(file, "dump");
    DUMP_KINC(m.t, w);
    DUMP_KC(m.t, w);
    DUMP_IFX(m.t, w);
    DUMP_CM(m.t, w);
    w.flush();
  }
  KinModel back(4, 2, 2);
  back.t.ctrl.NEQ = m.t.ctrl.NEQ;            // from the control-data section
  back.t.npo.DOFCOD = m.t.npo.DOFCOD;        // from the nodal section, read in between
  // Sections carry on from one another in the file, so they are read in the order they were
  // written.
  veldran::RecordReader r(file, "dump");
  REST_KINC(back.t, r);
  REST_KC(back.t, r);
  REST_IFX(back.t, r);
  REST_CM(back.t, r);
  const KINC_DB& a = m.t.kinc;
  const KINC_DB& b = back.t.kinc;
  EXPECT_EQ(b.NPRES, a.NPRES);
  EXPECT_EQ(b.NMAST, 1);
  EXPECT_EQ(b.PRESTB, a.PRESTB);
  EXPECT_EQ(b.VSCURV, a.VSCURV);
  EXPECT_EQ(b.NODTAB.extent(2), 1);
  EXPECT_EQ(b.OFFTAB.extent(2), 1);
  EXPECT_EQ(b.SLPTR, a.SLPTR);
  ASSERT_EQ(back.t.rve.sets.size(), 1u);
  EXPECT_EQ(back.t.rve.sets[0].factor, 3.0);
  EXPECT_EQ(back.t.rve.sets[0].lines.size(), 3u);
  EXPECT_EQ(back.t.ifx.NFIX, 3);
  // Node 3 has two codes; the rest of the seven places stay 0.
  EXPECT_EQ(back.t.ifx.recs[1].codes, (std::array<int, 7>{0, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(back.t.cms.labels, std::vector<int>{2});
  EXPECT_EQ(back.t.cms.masses(2, 1), 6.0);
  // Nothing may be left over: a reader that took fewer records than its writer put would show
  // here.
  EXPECT_FALSE(r.next_record());

  // A file cut inside the tables stops the resume with a message.
  std::string cut = file.str().substr(0, 60);
  std::stringstream short_file(cut);
  veldran::RecordReader rs(short_file, "dump");
  KinModel other(4, 2, 2);
  EXPECT_THROW(REST_KINC(other.t, rs), std::exception);

  // Node 3 disappears: its fixity and its node line go, the rest keeps its order.
  m.t.npo.LABEL.allocate(3);
  m.t.npo.LABEL(1) = 1;
  m.t.npo.LABEL(2) = 2;
  m.t.npo.LABEL(3) = 4;
  UPDLON_KC(m.t);
  UPDLON_CM(m.t);
  EXPECT_EQ(m.t.ifx.NFIX, 2);
  EXPECT_EQ(m.t.ifx.recs[1].label, 4);
  EXPECT_EQ(m.t.rve.sets[0].nlines, 2);
  EXPECT_EQ(m.t.rve.sets[0].lines[1].label, 4);
  // The set keeps its lines for nodes 2 and 4 and therefore survives.
  EXPECT_EQ(m.t.kinc.NVSET, 1);
  EXPECT_EQ(m.t.cms.NCMS, 1);
}

}  // namespace
}  // namespace tarsk::test::kin_tables_test

namespace tarsk::test::kin_tables_test {
namespace {

struct ImportCase {
  const char* name;
  int count_a, count_b, neulr;
  ImportFixOptions opt;
  std::vector<FIX_RECORD> expected;
};

TEST(KinTables, ImportedFixities) {
  // Two records of three codes: labels 7 and 9.
  std::stringstream file;
  {
    veldran::RecordWriter w(file, "import");
    w.begin().put_int(2).put_int(3).end();
    w.begin().put_int(7).put_int(1).put_int(0).put_int(1).end();
    w.begin().put_int(9).put_int(0).put_int(1).put_int(0).end();
    w.flush();
  }
  // Label 7 stands third in the table and 9 second, so with offset 10 they become 13 and 12. The
  // cases keep a pointer to the table, which must outlive them.
  static const std::vector<int> table = {5, 9, 7};
  const std::vector<ImportCase> cases = {
      {"as read", 3, 0, 0, {}, {{7, {1, 0, 1}}, {9, {0, 1, 0}}}},
      {"offset", 3, 0, 0, {.renumber = true, .offset = 100}, {{107, {1, 0, 1}}, {109, {0, 1, 0}}}},
      {"table position", 3, 0, 0, {.renumber = true, .by_table = true, .offset = 10, .labels = &table},
       {{13, {1, 0, 1}}, {12, {0, 1, 0}}}},
      {"last code to the shell code", 2, 0, 9, {}, {{7, {1, 0, 0, 1}}, {9, {0, 1, 0, 0}}}},
      {"not taken", 3, 0, 0, {.take = false}, {}},
  };
  for (const ImportCase& k : cases) {
    SCOPED_TRACE(k.name);
    KinModel m(2, 3, 3);
    // With NEULR 9 and count_a 2, the third code read moves to the fourth place and the third
    // becomes 0: 1 0 1 turns into 1 0 0 1.
    m.t.ctrl.NEULR = k.neulr;
    m.t.ifx.NCODE = 4;
    // Reading uses up the stream, so each case gets its own copy.
    std::stringstream in(file.str());
    veldran::RecordReader r(in, "import");
    IMPFIX(m.t, r, k.count_a, k.count_b, k.opt);
    ASSERT_EQ(m.t.ifx.recs.size(), k.expected.size());
    EXPECT_EQ(m.t.ifx.NFIX, static_cast<int>(k.expected.size()));
    for (std::size_t i = 0; i < k.expected.size(); ++i) {
      EXPECT_EQ(m.t.ifx.recs[i].label, k.expected[i].label);
      EXPECT_EQ(m.t.ifx.recs[i].codes, k.expected[i].codes);
    }
  }
}

}  // namespace
}  // namespace tarsk::test::kin_tables_test
