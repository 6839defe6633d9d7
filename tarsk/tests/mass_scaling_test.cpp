// Selective mass scaling: the block reader and its fibres, fibre masses, the correction of
// the accelerations and its effect on the stable time step, renumbering and the restart
// section.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "input/command_reader.hpp"
#include "input/keyword_access.hpp"
#include "kin_fixture.hpp"
#include "run/kinc_db.hpp"
#include "run/lumped_mass.hpp"
#include "run/mass_scaling.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::test::mass_scaling_test {
namespace {

// Hexahedra of a stack of 16 nodes: node k lies in layer (k - 1) / 4 at z = 0.5 x layer, on the
// corner (k - 1) mod 4 of a 10 x 10 square; a hexahedron on the layer of node b has the lower
// face b .. b + 3 and the upper face b + 4 .. b + 7.
void hexahedra(FArray<int>& conn, const std::vector<int>& bottoms) {
  conn.allocate(8, static_cast<int>(bottoms.size()));
  for (std::size_t e = 0; e < bottoms.size(); ++e)
    for (int i = 1; i <= 8; ++i) conn(i, static_cast<int>(e) + 1) = bottoms[e] + i - 1;
}

// The element sets a family answers "SLNODS" for: STACK (three hexahedra, bottom first), LOW,
// MID and HIGH (one of them each), FLAT (a hexahedron with its third and fourth corners
// collapsed), TRUSS (a set whose family gives no connectivity) and FIVE (five-node elements).
bool stack_family(Tarsk&, const std::string& name, FArray<int>& conn) {
  if (name == "STACK") {
    hexahedra(conn, {1, 5, 9});
  } else if (name == "LOW") {
    hexahedra(conn, {1});
  } else if (name == "MID") {
    hexahedra(conn, {5});
  } else if (name == "HIGH") {
    hexahedra(conn, {9});
  } else if (name == "FLAT") {
    hexahedra(conn, {1});
    conn(4, 1) = 3;
    conn(8, 1) = 7;
  } else if (name == "FIVE") {
    conn.allocate(5, 1);
    for (int i = 1; i <= 5; ++i) conn(i, 1) = i;
  } else if (name != "TRUSS") {
    return false;
  }
  return true;
}

struct StackModel : KinModel {
  StackModel() : KinModel(16, 3, 3) {
    const double corner[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (int k = 1; k <= 16; ++k) {
      t.npo.COORCU(1, k) = corner[(k - 1) % 4][0];
      t.npo.COORCU(2, k) = corner[(k - 1) % 4][1];
      t.npo.COORCU(3, k) = 0.5 * ((k - 1) / 4);
    }
    t.calls.slnods = stack_family;
  }
  std::string read(const std::string& text) {
    data(text);
    t.c_input.KEEP_COMMAND = false;
    return stop_of([&] { READ_SMS_INF(t); });
  }
  std::vector<std::vector<int>> fibres() const {
    std::vector<std::vector<int>> out;
    for (int f = 1; f <= t.sms.NFIB; ++f) {
      std::vector<int> nodes;
      for (int i = 1; i <= t.sms.NMAXF && t.sms.FIBNOD(i, f) != 0; ++i) nodes.push_back(t.sms.FIBNOD(i, f));
      out.push_back(nodes);
    }
    return out;
  }
  std::vector<double> factors() const {
    std::vector<double> out;
    for (int f = 1; f <= t.sms.NFIB; ++f) out.push_back(t.sms.FIBDAT(2, f));
    return out;
  }
};

std::string block(const std::string& head, const std::string& sets) {
  return "SELECTIVE_MASS_SCALING " + head + "\n" + sets + "END_SELECTIVE_MASS_SCALING\nNEXT_BLOCK\n";
}

const std::vector<std::vector<int>> kVerticalLines = {{1, 5, 9, 13}, {2, 6, 10, 14}, {3, 7, 11, 15}, {4, 8, 12, 16}};

TEST(MassScaling, ShortEdgesOfAStackJoinOneFibrePerVerticalLine) {
  struct Case {
    const char* set;
    double factor, thlay;
  };
  const std::vector<Case> cases = {
      {"ELSNAM=STACK BETA=4 THLAY=0.6", 0.25, 0.6},
      {"ELSNAM=STACK ALPHA=0.25 THLAY=0.6", 0.25, 0.6},
      {"ELSNAM=STACK BETA=4 THICN=2.0 NLAYR=4", 0.25, 0.75},
      {"ELSNAM=STACK BETA=2 THLAY=0.5", 0.5, 0.5},  // edges exactly as long as the layer join
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.set);
    StackModel m;
    ASSERT_EQ(m.read(block("", std::string(k.set) + "\n")), "");
    const SMS_DB& s = m.t.sms;
    ASSERT_EQ(s.NSMS_SETS, 1);
    EXPECT_EQ(s.SMS_SET_NAME[0], "STACK");
    EXPECT_DOUBLE_EQ(s.SMS_FACTOR[0], k.factor);
    EXPECT_DOUBLE_EQ(s.SMS_THLAY[0], k.thlay);
    EXPECT_TRUE(s.SMS_ACTIVE);
    EXPECT_EQ(s.NMAXF, 4);
    EXPECT_EQ(m.fibres(), kVerticalLines);
    EXPECT_EQ(m.factors(), std::vector<double>(4, k.factor));
    EXPECT_EQ(s.FIBACC.extent(1), 3);
    EXPECT_EQ(s.FIBACC.extent(2), 4);
    EXPECT_NE(m.listing.str().find(" Number of fibres:    4\n Max No of nodes:    4\n"), std::string::npos)
        << m.listing.str();
    LISTEN(m.t.c_input, "TEST");
    EXPECT_TRUE(EXISTS(m.t.c_input, "NEXTBL"));
  }
}

TEST(MassScaling, FibresOfSeveralSets) {
  // LOW and HIGH make separate fibres; MID's edges join them through nodes 5..8 and 9..12, and
  // the merge keeps the nodes bottom to top with the factor of the fibre made first.
  StackModel m;
  ASSERT_EQ(m.read(block("", "ELSNAM=LOW BETA=2 THLAY=0.6\nELSNAM=HIGH BETA=4 THLAY=0.6\n"
                              "ELSNAM=MID BETA=10 THLAY=0.6\n")),
            "");
  EXPECT_EQ(m.fibres(), kVerticalLines);
  EXPECT_EQ(m.factors(), std::vector<double>(4, 0.5));

  // An edge met again takes the smaller factor.
  StackModel twice;
  ASSERT_EQ(twice.read(block("", "ELSNAM=STACK BETA=2 THLAY=0.6\nELSNAM=STACK BETA=4 THLAY=0.6\n")), "");
  EXPECT_EQ(twice.fibres(), kVerticalLines);
  EXPECT_EQ(twice.factors(), std::vector<double>(4, 0.25));

  // A collapsed edge of a degenerate hexahedron puts no node twice into a fibre.
  StackModel flat;
  ASSERT_EQ(flat.read(block("", "ELSNAM=FLAT BETA=2 THLAY=0.6\n")), "");
  EXPECT_EQ(flat.fibres(), (std::vector<std::vector<int>>{{1, 5}, {2, 6}, {3, 7}}));

  // No edge short enough: no fibre, scaling stays off.
  StackModel none;
  ASSERT_EQ(none.read(block("", "ELSNAM=STACK BETA=2 THLAY=0.4\n")), "");
  EXPECT_FALSE(none.t.sms.SMS_ACTIVE);
  EXPECT_EQ(none.t.sms.NFIB, 0);
  EXPECT_NE(none.listing.str().find(" Number of fibres:    0\n Max No of nodes:    2\n"), std::string::npos);
}

TEST(MassScaling, FibreLongerThanMaxnnStopsTheRunWithItsLabels) {
  StackModel m;
  m.t.npo.LABEL(13) = 130;
  const std::string stop = m.read(block("MAXNN=2", "ELSNAM=STACK BETA=2 THLAY=0.6\nELSNAM=STACK BETA=4 THLAY=0.6\n"));
  EXPECT_EQ(stop, " SMS error, maximum number of nodes along a line exceeded");
  EXPECT_NE(m.listing.str().find(" Selective Mass Scaling ERROR\n"
                                 " The maximum number of nodes to be colapsed MAXNN have been exceeded   2\n"
                                 " Increase if necessary or decrement THLAY, List follows\n"
                                 "      1      5      9    130\n"),
            std::string::npos)
      << m.listing.str();
}

TEST(MassScaling, AbsentBlockKeepsThePreviousSets) {
  StackModel m;
  ASSERT_EQ(m.read("NEXT_BLOCK\n"), "");
  EXPECT_EQ(m.listing.str(), "");
  ASSERT_EQ(m.read(block("", "ELSNAM=STACK BETA=4 THLAY=0.6\n")), "");
  ASSERT_EQ(m.read("NEXT_BLOCK\n"), "");
  EXPECT_NE(m.listing.str().find("SMS Sets from the previous strategy used.\n"), std::string::npos);
  EXPECT_TRUE(m.t.sms.SMS_ACTIVE);
  EXPECT_EQ(m.fibres(), kVerticalLines);
  // A new block replaces sets and fibres.
  ASSERT_EQ(m.read(block("", "ELSNAM=LOW BETA=2 THLAY=0.6\n")), "");
  EXPECT_EQ(m.fibres(), (std::vector<std::vector<int>>{{1, 5}, {2, 6}, {3, 7}, {4, 8}}));
  EXPECT_EQ(m.t.sms.NSMS_SETS, 1);
}

TEST(MassScaling, InputErrorsStopTheRun) {
  std::string many;
  for (int i = 0; i < 101; ++i) many += "ELSNAM=STACK BETA=4 THLAY=0.6\n";
  struct Case {
    std::string sets, message;
  };
  const std::vector<Case> cases = {
      {many, "SMS_INF: number of sets exceeded"},
      {"BETA=4 THLAY=0.6\n", "SMS_INF: Element Set not found"},
      {"ELSNAM=STACK THLAY=0.6\n", "GETREA: COMPULSORY PARAM. NOT FOUND"},
      {"ELSNAM=STACK BETA=4 THICN=1.0\n", "GETINT: COMPULSORY PARAM. NOT FOUND"},
      {"ELSNAM=STACK BETA=4 THICN=1.0 NLAYR=0\n", "SMS_INF: NLAYR must be positive"},
      {"ELSNAM=STACK BETA=0.5 THLAY=0.6\n", "SMS_INF: factor 1/BETA (or ALPHA) must lie in [0, 1]"},
      {"ELSNAM=STACK ALPHA=-0.1 THLAY=0.6\n", "SMS_INF: factor 1/BETA (or ALPHA) must lie in [0, 1]"},
      {"ELSNAM=NOSUCH BETA=4 THLAY=0.6\n", "SMS_INF: Elm set not found"},
      {"ELSNAM=TRUSS BETA=4 THLAY=0.6\n", "SMS_INF: elm_type not admissible"},
      {"ELSNAM=FIVE BETA=4 THLAY=0.6\n", "SMS_INF: no edge list for the elements of set FIVE"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.message);
    StackModel m;
    EXPECT_EQ(m.read(block("", k.sets)), k.message);
  }
}

// Node 1 (x, y equations 1, 2), node 2 (x equation 3, y fixed), node 3 (equations 4, 5) in
// two dimensions; one fibre of nodes 1 and 2 with factor 1/4.
struct Pair : KinModel {
  Pair() : KinModel(3, 2, 2) {
    t.npo.DOFCOD.allocate(2, 3);
    const int codes[6] = {1, 2, 3, 0, 4, 5};
    for (int i = 0; i < 6; ++i) t.npo.DOFCOD.data()[i] = codes[i];
    const double masses[6] = {2, 2, 6, 6, 1, 1};
    t.npo.MASNOD.allocate(2, 3);
    for (int i = 0; i < 6; ++i) t.npo.MASNOD.data()[i] = masses[i];
    t.npo.EQMAS.allocate(5);
    const double eq[5] = {2, 2, 6, 1, 1};
    for (int i = 0; i < 5; ++i) t.npo.EQMAS(i + 1) = eq[i];
    SMS_DB& s = t.sms;
    s.SMS_ACTIVE = true;
    s.NFIB = 1;
    s.NMAXF = 3;  // a fibre shorter than the longest ends at its first 0
    s.FIBNOD.allocate(3, 1);
    s.FIBNOD(1, 1) = 1;
    s.FIBNOD(2, 1) = 2;
    s.FIBDAT.allocate(2, 1);
    s.FIBDAT(2, 1) = 0.25;
    s.FIBACC.allocate(2, 1);
  }
};

TEST(MassScaling, FibreMassAndCorrectionByHand) {
  Pair m;
  FIBRE_MASS(m.t, m.t.npo.MASNOD);
  // Equation masses 2 + 2 + 6, and the nodal mass 6 of the fixed direction; / (1 - 1/4) / 2.
  EXPECT_DOUBLE_EQ(m.t.sms.FIBDAT(1, 1), 16.0 / 0.75 / 2.0);

  struct Case {
    const char* name;
    std::vector<double> res, acc;
  };
  // x: the fibre's total force over its mass 8 (= 32/3 x 3/4) plus c times each node's own;
  // y: node 2 is fixed, so node 1 alone carries the fibre's y force over the whole mass.
  const std::vector<Case> cases = {
      {"uniform x acceleration is kept", {-2, 4, -6, 3, 0}, {1.0, -0.875, 1.0, -3, 0}},
      {"opposite forces: own accelerations times c", {-2, 0, 2, 0, 0}, {0.25, 0.0, -1.0 / 12.0, 0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<double> acc(5);
    for (int e = 0; e < 5; ++e) acc[static_cast<std::size_t>(e)] = -k.res[static_cast<std::size_t>(e)] / m.t.npo.EQMAS(e + 1);
    sms_correct_accelerations(m.t.sms, m.t.npo.DOFCOD, 2, k.res.data(), acc.data());
    for (int e = 0; e < 5; ++e) EXPECT_DOUBLE_EQ(acc[static_cast<std::size_t>(e)], k.acc[static_cast<std::size_t>(e)]) << e;
  }
}

// A free bar of two nodes (mass 1/2 each, stiffness 1) moving along x; with FACTOR > 0 its two
// nodes form one fibre.
struct FreeBar : KinModel {
  explicit FreeBar(double factor) : KinModel(2, 2, 2) {
    add_bars(1.0, 1.0, 1.0);
    data("BOUNDARY_CONDITIONS\n1 0 1\n2 0 1\nEND_BOUNDARY_CONDITIONS\n");
    std::string code = "NEW   ";
    LISTEN(t.c_input, "TEST");
    FIXVA0(t, code);
    EQNUMS(t, code);
    if (factor > 0.0) {
      SMS_DB& s = t.sms;
      s.SMS_ACTIVE = true;
      s.NFIB = 1;
      s.NMAXF = 2;
      s.FIBNOD.allocate(2, 1);
      s.FIBNOD(1, 1) = 1;
      s.FIBNOD(2, 1) = 2;
      s.FIBDAT.allocate(2, 1);
      s.FIBDAT(2, 1) = factor;
      s.FIBACC.allocate(2, 1);
    }
    LUMASS(t);
  }
  double drift = 0.0;  // largest motion of the centre
  // Elongation after each of N steps of DT, the ends starting apart at speed 2 V0.
  std::vector<double> run(double dt, int n, double v0) {
    t.npo.EQVEL(1) = -v0;
    t.npo.EQVEL(2) = v0;
    t.ctrl.DTIME = dt;
    t.ctrl.DTOLD = dt;
    std::vector<double> e;
    for (int i = 0; i < n; ++i) {
      bool first = true;
      EXPLIT(t, first);
      t.npo.RESNOD.fill(0.0);
      double s1 = dt, s2 = 0.0;
      int istop = 0;
      t.calls.elemnt(t, "RESVPL", s1, s2, istop);
      e.push_back(t.npo.COORCU(1, 2) - t.npo.COORCU(1, 1) - 1.0);
      drift = std::max(drift, std::fabs(t.npo.COORCU(1, 1) + t.npo.COORCU(1, 2) - 1.0));
    }
    return e;
  }
};

TEST(MassScaling, FibreOfAStiffBarDoublesItsStableStepWithAQuarterFactor) {
  // The bar's own mode has w^2 = 2 k / m = 4: the central-difference step is stable up to
  // dt = 2 / w = 1. Scaling the fibre by c = 1/4 leaves the rigid motion alone and turns the
  // mode into w^2 = 4 c = 1, stable up to dt = 2: at dt = 1.5 it oscillates as
  // e(n) = 2 v0 dt sin(n theta) / sin(theta) with cos(theta) = 1 - w^2 dt^2 / 2.
  const double dt = 1.5, v0 = 0.001;
  FreeBar scaled(0.25);
  EXPECT_DOUBLE_EQ(scaled.t.sms.FIBDAT(1, 1), (0.5 + 0.5 + 0.5 + 0.5) / 0.75 / 2.0);
  const std::vector<double> e = scaled.run(dt, 60, v0);
  const double theta = std::acos(1.0 - dt * dt / 2.0);
  for (int n = 1; n <= 60; ++n)
    ASSERT_NEAR(e[static_cast<std::size_t>(n - 1)], 2.0 * v0 * dt * std::sin(n * theta) / std::sin(theta), 1e-12)
        << "step " << n;
  EXPECT_LT(scaled.drift, 1e-15);

  FreeBar plain(0.0);
  const std::vector<double> grows = plain.run(dt, 20, v0);
  EXPECT_GT(std::fabs(grows.back()), 1e6 * v0);
}

TEST(MassScaling, SetLookupForTheCriticalStep) {
  StackModel m;
  double c = 0.0, th = 0.0;
  EXPECT_FALSE(sms_set_of(m.t.sms, "LOW", c, th));
  ASSERT_EQ(m.read(block("", "ELSNAM=LOW BETA=2 THLAY=0.6\nELSNAM=LOW BETA=4 THLAY=0.7\n")), "");
  ASSERT_TRUE(sms_set_of(m.t.sms, "LOW   ", c, th));
  EXPECT_EQ(c, 0.5);
  EXPECT_EQ(th, 0.6);
  EXPECT_FALSE(sms_set_of(m.t.sms, "MID", c, th));
}

TEST(MassScaling, RenumberingFollowsTheLabels) {
  // Labels 1, 5 and 9 leave the mesh: the first fibre keeps one node and goes; the others keep
  // their nodes under the new numbers.
  StackModel m;
  ASSERT_EQ(m.read(block("", "ELSNAM=STACK BETA=4 THLAY=0.6\n")), "");
  m.t.npo.OLDLAB = m.t.npo.LABEL;
  const std::vector<int> kept = {2, 3, 4, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16};
  m.t.npo.LABEL.allocate(static_cast<int>(kept.size()));
  for (std::size_t i = 0; i < kept.size(); ++i) m.t.npo.LABEL(static_cast<int>(i) + 1) = kept[i];
  m.t.ctrl.NPOIN = static_cast<int>(kept.size());
  UPDLON_SMS(m.t);
  EXPECT_EQ(m.fibres(), (std::vector<std::vector<int>>{{1, 4, 7, 11}, {2, 5, 8, 12}, {3, 6, 9, 13}}));
  EXPECT_EQ(m.factors(), std::vector<double>(3, 0.25));
  EXPECT_EQ(m.t.sms.FIBACC.extent(2), 3);
  EXPECT_EQ(m.console.str(), "");
}

TEST(MassScaling, RestartSectionRoundTrip) {
  StackModel m;
  ASSERT_EQ(m.read(block("", "ELSNAM=LOW BETA=2 THLAY=0.6\nELSNAM=STACK BETA=4 THLAY=0.6\n")), "");
  for (int f = 1; f <= m.t.sms.NFIB; ++f) m.t.sms.FIBDAT(1, f) = 10.0 * f;
  std::stringstream file;
  veldran::RecordWriter w(file, "dump");
  DUMP_SMS_DATA(m.t, w);
  w.flush();
  {
    // Flag and counts; names, factors and layers; the node table; masses and factors.
    std::stringstream copy(file.str());
    veldran::RecordReader r(copy, "dump");
    std::vector<std::size_t> sizes;
    while (r.next_record()) sizes.push_back(r.record_size());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{16, 2 * 46, 16 * 4, 8 * 8}));
  }
  StackModel back;
  veldran::RecordReader r(file, "dump");
  REST_SMS_DATA(back.t, r);
  EXPECT_FALSE(r.next_record());
  const SMS_DB& a = m.t.sms;
  const SMS_DB& b = back.t.sms;
  EXPECT_TRUE(b.SMS_ACTIVE);
  EXPECT_EQ(b.NSMS_SETS, 2);
  EXPECT_EQ(b.SMS_SET_NAME, a.SMS_SET_NAME);
  EXPECT_EQ(b.SMS_FACTOR, a.SMS_FACTOR);
  EXPECT_EQ(b.SMS_THLAY, a.SMS_THLAY);
  EXPECT_EQ(b.NFIB, a.NFIB);
  EXPECT_EQ(b.NMAXF, a.NMAXF);
  EXPECT_EQ(b.FIBNOD, a.FIBNOD);
  EXPECT_EQ(b.FIBDAT, a.FIBDAT);
  EXPECT_EQ(b.FIBACC.extent(1), 3);
  EXPECT_EQ(b.FIBACC.extent(2), 4);

  // Inactive: one record, and the set count survives.
  StackModel off;
  ASSERT_EQ(off.read(block("", "ELSNAM=STACK BETA=2 THLAY=0.4\n")), "");
  std::stringstream one;
  veldran::RecordWriter wo(one, "dump");
  DUMP_SMS_DATA(off.t, wo);
  wo.flush();
  StackModel back_off;
  veldran::RecordReader ro(one, "dump");
  REST_SMS_DATA(back_off.t, ro);
  EXPECT_FALSE(ro.next_record());
  EXPECT_FALSE(back_off.t.sms.SMS_ACTIVE);
  EXPECT_EQ(back_off.t.sms.NSMS_SETS, 1);

  // A node number beyond the nodes of the run is refused.
  m.t.sms.FIBNOD(2, 3) = 17;
  std::stringstream bad;
  veldran::RecordWriter wb(bad, "dump");
  DUMP_SMS_DATA(m.t, wb);
  wb.flush();
  StackModel back_bad;
  veldran::RecordReader rb(bad, "dump");
  EXPECT_EQ(stop_of([&] { REST_SMS_DATA(back_bad.t, rb); }),
            "REST_SMS_DATA: node number out of range in the restart file");
}

}  // namespace
}  // namespace tarsk::test::mass_scaling_test
