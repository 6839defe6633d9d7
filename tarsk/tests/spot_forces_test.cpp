/*
 * Spot weld forces, masses, time increment, renumbering and output are checked against values
 * worked out by hand. A SpotRun supplies three nodes and the sections, its set is read from a
 * short data text, and the tests then change nodal state directly before calling the element
 * routines. Force checks go through forces(), which sets up the welds and then fills RESNOD and
 * the STATE of the welds. The later tests build on state left by earlier calls, so the order of
 * their steps matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "kinematics/kinematic_apply.hpp"
#include "spot_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::spot_forces_test {
namespace {

using test::SpotRun;

// Sets up the welds and computes their forces on the current state of the run.
void forces(SpotRun& r) {
  Tarsk& t = r.t;
  ELE01_SET& s = r.set();
  // The references come from COORIN and EULANG, while the cases move COORCU and NODSYS, so setting
  // up after the move still measures from the undeformed state. Without rotations EULANG is not
  // allocated, hence the null pointer.
  GAUSS1(t.c_input, t.ctrl.NDIME, s, t.npo.COORIN.data(), t.ctrl.NEULR > 0 ? t.npo.EULANG.data() : nullptr);
  // Cleared so that the checked components hold the forces of this call alone.
  t.npo.RESNOD.fill(0.0);
  RESVP1(t.ctrl.NDIME, t.ctrl.NDOFN, t.ctrl.NEULR, s, t.mat, t.npo.DOFCOD.data(), t.npo.COORCU.data(),
         t.npo.NODSYS.data(), t.npo.EQVEL.data(), t.npo.MASNOD.data(), 0.0, t.npo.RESNOD.data());
}

// Rotation matrix of Euler angles (radians) into node n's nodal system.
void turn_node(Tarsk& t, int n, double a, double b, double c) {
  const double ang[3] = {a, b, c};
  // Fills the nine entries of a 3-D nodal column; in 2-D NODSYS has a single angle per node, which
  // the cases set directly.
  INROTM(ang, t.npo.NODSYS.col(n));
}

TEST(SpotForces, TwoNodeAndGroundWelds) {
  struct Case {
    const char* name;
    std::string weld;  // one weld command
    int ndime, neulr;
    void (*move)(Tarsk&);
    // The spring has no rest length: N is ASTIFF times the current distance, so nodes 10 and 20 at
    // distance 1 already give 100 * 1 = 100, and nodes 10 and 30 give 200.
    double n;              // STATE(1)
    double m;              // moment entry (NaN: none)
    int node, dof;         // an internal-force component to check
    // A positive N enters with a plus at the second node and a minus at the first. On the curve,
    // length 0.5 gives k = 6 and N = 3, so node 1 receives -3. A ground weld's own node receives
    // plus N.
    double force;
  } cases[] = {
      {"coincident nodes moving apart", "1 1 10 20", 3, 0,
       [](Tarsk& t) {
         t.npo.COORCU(1, 2) = 0.0;
         // Equation 4 is the first dof of node 2 when there are three per node. With zero length
         // the weld has no axis, so this velocity must leave N at 0 in spite of the damper.
         t.npo.EQVEL(4) = 2.0;
       },
       0.0, NAN, 2, 1, 0.0},
      {"ground weld moved by u pulls back", "1 1 30", 3, 0, [](Tarsk& t) { t.npo.COORCU(1, 3) = 0.1; }, 10.0, NAN,
       3, 1, 10.0},
      {"stretching velocity adds damping", "1 1 10 20", 3, 0, [](Tarsk& t) { t.npo.EQVEL(4) = 1.0; }, 103.0, NAN, 2,
       1, 103.0},
      {"stiffness curve at the current length", "1 3 10 20", 3, 0, [](Tarsk& t) { t.npo.COORCU(1, 2) = 0.5; },
       6.0 * 0.5, NAN, 1, 1, -3.0},
      {"3-D equal rotations carry no moment", "1 2 10 30", 3, 9,
       [](Tarsk& t) {
         turn_node(t, 1, 0.3, 0.2, 0.1);
         turn_node(t, 3, 0.3, 0.2, 0.1);
       },
       200.0, 0.0, 1, 6, 0.0},
      {"3-D relative turn about the third axis", "1 2 10 30", 3, 9,
       [](Tarsk& t) {
         // Relative turn 0.1 times RSTIFF 5 gives the moment 0.5, found at dof 6, the rotation
         // about the third axis.
         turn_node(t, 1, 0.0, 0.0, 0.0);
         turn_node(t, 3, 0.1, 0.0, 0.0);
       },
       200.0, 0.5, 3, 6, 0.5},
      {"3-D ground weld back at its reference rotation", "1 2 20", 3, 9,
       [](Tarsk& t) { turn_node(t, 2, 0.4, 0.0, 0.0); }, 0.0, 0.0, 2, 4, 0.0},
      {"2-D moment keeps its sign", "1 2 10 20", 2, 1, [](Tarsk& t) { t.npo.NODSYS(1, 2) = -0.2; }, 100.0, -1.0, 2,
       3, -1.0},
      {"2-D ground weld turned from its reference angle", "1 2 20", 2, 1,
       [](Tarsk& t) { t.npo.NODSYS(1, 2) = 0.7; }, 0.0, 5.0 * (0.5 - 0.7), 2, 3, 1.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SpotRun r("NREQS 0\n" + k.weld + "\nEND_ELEMENTS\n", k.ndime, k.neulr);
    ASSERT_EQ(r.read_set("W"), "");
    if (k.neulr > 0) {
      // Must precede forces(), whose set-up takes the reference from here. In 2-D the ground
      // moment is reference minus current angle: 5 * (0.5 - 0.7) = -1, while the node receives +1.
      r.t.npo.EULANG(1, 2) = k.ndime == 2 ? 0.5 : 0.4;  // reference of the ground welds on node 20
      for (int n = 1; n <= 3; ++n)
        if (k.ndime == 3) turn_node(r.t, n, 0.0, 0.0, 0.0);
    }
    k.move(r.t);
    forces(r);
    const ELE01_ELM& e = r.set().elems[0];
    EXPECT_NEAR(e.STATE[0], k.n, 1e-12);
    // NaN compares unequal even to itself, so the cases without a moment are recognised by isnan.
    if (!std::isnan(k.m)) {
      EXPECT_NEAR(e.STATE[static_cast<std::size_t>(spot_moment_slot(k.ndime, e))], k.m, 1e-12);
    }
    EXPECT_NEAR(r.t.npo.RESNOD(k.dof, k.node), k.force, 1e-12);
    // Forces of a two-node weld balance.
    if (e.LNODS[1] != 0) {
      for (int i = 1; i <= r.t.ctrl.NDOFN; ++i)
        EXPECT_NEAR(r.t.npo.RESNOD(i, e.LNODS[0]) + r.t.npo.RESNOD(i, e.LNODS[1]), 0.0, 1e-12) << i;
    }
  }
}

TEST(SpotForces, MassesIncrementAndDofRelease) {
  // Two-node weld (TMASS 2), ground weld (TMASS 4, RMASS 0.5, rotational) on node 30.
  SpotRun r("NREQS 0\n1 1 10 20\n2 2 30\nEND_ELEMENTS\n", 3, 9);
  ASSERT_EQ(r.read_set("W"), "");
  Tarsk& t = r.t;
  // Node 1 belongs to an axial weld, so its three translations become 0 and its rotations keep
  // their numbers 4 to 6. The rotational section on node 3 clears all six and raises its flag.
  ACVDF1(3, 6, r.set(), t.npo.DOFCOD.data(), &t.npo.ROTFLG);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(t.npo.DOFCOD(i, 1), i <= 3 ? 0 : i) << i;
    EXPECT_EQ(t.npo.DOFCOD(i, 3), 0) << i;
  }
  EXPECT_FALSE(t.npo.ROTFLG(1));
  EXPECT_TRUE(t.npo.ROTFLG(3));

  double total = 0.0;
  std::ostringstream os;
  LUMAS1(3, 6, r.set(), t.mat, t.npo.MASNOD.data(), 1, total, os);
  // The total counts the full TMASS of both welds, 2 + 4, although a node gets half: 1 at node 1,
  // 2 at the ground weld's node, and 0.5 / 2 = 0.25 for its rotations.
  EXPECT_EQ(total, 6.0);
  EXPECT_EQ(os.str(), "\n\n  total mass for SPOT  element :  0.6000000E+01\n");
  EXPECT_EQ(t.npo.MASNOD(1, 1), 1.0);
  EXPECT_EQ(t.npo.MASNOD(4, 1), 0.0);
  EXPECT_EQ(t.npo.MASNOD(3, 3), 2.0);
  EXPECT_EQ(t.npo.MASNOD(6, 3), 0.25);

  // Increment: the smaller of the two masses (1 against 100), the ground node's mass 2.
  t.npo.MASNOD(1, 2) = 4.0;
  // dt is passed in as an upper bound and lowered by the call. The two-node weld gives sqrt(1 /
  // 100) = 0.1, below the sqrt(2 / 100) = 0.141 of the ground weld.
  double dt = 1.0;
  EXPECT_EQ(DELTC1(r.set(), t.mat, dt, t.npo.MASNOD.data(), 6), -1);
  EXPECT_DOUBLE_EQ(dt, 0.1);
  // Massless nodes, and an empty set, give no candidate.
  t.npo.MASNOD.fill(0.0);
  // Reset first, since the previous call left 0.1 here and an unchanged value would prove nothing.
  dt = 1.0;
  DELTC1(r.set(), t.mat, dt, t.npo.MASNOD.data(), 6);
  EXPECT_EQ(dt, 1.0);
  ELE01_SET empty;
  DELTC1(empty, t.mat, dt, t.npo.MASNOD.data(), 6);
  EXPECT_EQ(dt, 1.0);

  // Renumbering: positive entries follow their labels, the ground's 0 stays.
  UPDLO1(r.set(), {30, 10, 20}, [](int label) { return label / 10 + 3; });
  // The vector holds the old labels by node number: node 1 has label 30, which the lookup maps to
  // 30 / 10 + 3 = 6, and node 2 has label 10, which gives 4.
  EXPECT_EQ(r.set().elems[0].LNODS[0], 6);
  EXPECT_EQ(r.set().elems[0].LNODS[1], 4);
  EXPECT_EQ(r.set().elems[1].LNODS[0], 5);
  EXPECT_EQ(r.set().elems[1].LNODS[1], 0);
}

TEST(SpotForces, MeshResultAndHistoryRecords) {
  SpotRun r("NREQS 1\n4 1 10 20\n9 2 30\nEND_ELEMENTS\nGAUSS_POINTS\n9\n", 2, 1);
  ASSERT_EQ(r.read_set("WELDS"), "");
  ELE01_SET& s = r.set();
  r.t.npo.NODSYS(1, 3) = 0.1;
  forces(r);
  std::ostringstream m17, m16, hs;
  veldran::RecordWriter f17(m17, "f17"), f16(m16, "f16"), hw(hs, "p21");
  // The history writer is obtained through this callback, which also reports the unit number that
  // the set keeps in HUNIT.
  MASEL1(r.t.c_input, s, f17, [&](int& unit) -> veldran::RecordWriter& {
    unit = 22;
    return hw;
  });
  EXPECT_EQ(s.HUNIT, 22);
  // Follows MASEL1 because the history values must come after the header records already written
  // to the same stream.
  OUTDY1(r.t.c_input, s, 2, true, true, 1, 0.5, f16, &hw);
  f17.flush();
  f16.flush();
  hw.flush();
  {
    std::istringstream is(m17.str());
    veldran::RecordReader rd(is, "f17");
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_int(), 1);
    EXPECT_EQ(rd.get_int(), 2);
    EXPECT_EQ(rd.get_text(30), std::string("WELDS") + std::string(25, ' '));
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_int(), 2);
    EXPECT_EQ(rd.get_int(), 3);
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.record_size(), 12u);
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_int(), 2);
    EXPECT_EQ(rd.get_int(), 3);
    // The ground weld is stored with node number 3 rather than label 30, and with 0 in place of a
    // second node.
    EXPECT_EQ(rd.get_int(), 0);
    EXPECT_FALSE(rd.next_record());
  }
  // Ground weld turned by 0.1 from its reference: M = -RSTIFF * 0.1 = -0.5, kept signed.
  {
    std::istringstream is(m16.str());
    veldran::RecordReader rd(is, "f16");
    ASSERT_TRUE(rd.next_record());
    // One record per weld, in set order, holding N, M and EPD; the first weld has length 1 and so
    // N = 100.
    EXPECT_EQ(rd.get_real(), 100.0);
    EXPECT_EQ(rd.get_real(), 0.0);
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_real(), 0.0);
    EXPECT_NEAR(rd.get_real(), -0.5, 1e-12);
    EXPECT_EQ(rd.get_real(), 0.0);
  }
  {
    std::istringstream is(hs.str());
    veldran::RecordReader rd(is, "p21");
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_int(), 1);
    EXPECT_EQ(rd.get_int(), 3);
    // The requested weld appears under its input label 9, not its position 2 in the set.
    EXPECT_EQ(rd.get_int(), 9);
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_int(), 1);
    rd.get_text(30);
    EXPECT_EQ(rd.get_text(15), "N    M    EPD  ");
    ASSERT_TRUE(rd.next_record());
    // The time given to OUTDY1 has a record of its own, followed by the values of the requested
    // weld; the other weld leaves no record here.
    EXPECT_EQ(rd.get_real(), 0.5);
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_real(), 0.0);
    EXPECT_NEAR(rd.get_real(), -0.5, 1e-12);
    EXPECT_FALSE(rd.next_record());
  }
  // The listing numbers the welds by position, 1 and 2, although their labels are 4 and 9.
  EXPECT_NE(r.listing.str().find("     forces for SPOT elements\n\n"
                                 "     element No.    1    N =  0.10000E+03   M =  0.00000E+00    EPD=  0.0000E+00\n"
                                 "     element No.    2    N =  0.00000E+00   M = -0.50000E+00    EPD=  0.0000E+00\n"),
            std::string::npos)
      << r.listing.str();
}

}  // namespace
}  // namespace tarsk::spot_forces_test
