// Damping sets: the block reader, the equation coefficients, renumbering, the restart section
// and the decay of a damped one-bar oscillator against its closed-form solution.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "input/command_reader.hpp"
#include "input/keyword_access.hpp"
#include "kin_fixture.hpp"
#include "run/damping.hpp"
#include "run/kinc_db.hpp"
#include "run/lumped_mass.hpp"
#include "run/node_sets.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::test::damping_test {
namespace {

// Ten nodes 1..10 along x, NDIME 3 with rotations, node set ENDS = {1, 10}.
struct DampModel : KinModel {
  DampModel() : KinModel(10, 3, 6) {
    NODE_SET ends;
    PUT_NSNAME(ends, "ENDS");
    ADD_AT_END(ends, 1);
    ADD_AT_END(ends, 10);
    ADD_NS_AT_END(t.nsets, std::move(ends));
  }
  std::string read(const std::string& text) {
    data(text);
    t.c_input.KEEP_COMMAND = false;
    return stop_of([&] { RDDAMP(t); });
  }
  // Every dof an equation, numbered node by node, except those given.
  void number(const std::vector<std::pair<int, int>>& without = {}, int code = 0) {
    t.npo.DOFCOD.allocate(6, 10);
    for (int n = 1; n <= 10; ++n)
      for (int d = 1; d <= 6; ++d) t.npo.DOFCOD(d, n) = (n - 1) * 6 + d;
    for (const auto& [d, n] : without) t.npo.DOFCOD(d, n) = code;
    t.ctrl.NEQ = 60;
  }
  double coeff(int d, int n) const { return t.damp.DAMPEQ[static_cast<std::size_t>((n - 1) * 6 + d - 1)]; }
};

const char* const kTypeOne =
    "DAMPING DTYPE=1\n"
    "  DAMP_SET: first\n"
    "    AMPLI=10 FREQ=2\n"
    "    FROM=1 TO=10 STEP=3\n"
    "    SET=ENDS\n"
    "    2 4\n"
    "  END_DAMP_SET\n"
    "  DAMP_SET: second\n"
    "    AMPLI=0 FREQ=2\n"
    "    3\n"
    "  END_DAMP_SET\n"
    "END_DAMPING\n"
    "NEXT_BLOCK\n";

TEST(Damping, TypeOneSetsGiveEveryDofOfTheirNodesTheAmplitudeCoefficient) {
  DampModel m;
  m.t.outp.IWRIT = 1;
  ASSERT_EQ(m.read(kTypeOne), "");
  const DAMP_DB& db = m.t.damp;
  ASSERT_EQ(db.NDAMPS, 2);
  ASSERT_EQ(db.sets.size(), 2u);
  EXPECT_EQ(db.DTYPE, 1);
  EXPECT_EQ(db.sets[0].name, "FIRST");
  const double c = std::log(10.0) / 2.0;  // about 1.1513
  EXPECT_NEAR(db.sets[0].trans, 1.1513, 1e-4);
  EXPECT_DOUBLE_EQ(db.sets[0].trans, c);
  EXPECT_EQ(db.sets[0].nodes, (std::vector<int>{1, 4, 7, 10, 2, 4}));
  EXPECT_EQ(db.sets[0].nsets, (std::vector<std::string>{"ENDS"}));
  EXPECT_EQ(db.sets[1].trans, 0.0);
  const std::string listing = m.listing.str();
  EXPECT_NE(listing.find("         1         4         7        10\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" SET:ENDS\n"), std::string::npos);
  EXPECT_NE(listing.find("\n DAMPING DATA ERROR, NOT considered: SECOND\n"), std::string::npos);
  EXPECT_NE(m.log.str().find(" DAMPING DATA ERROR, NOT considered: SECOND"), std::string::npos);
  // The block leaves the next command to the next reader.
  LISTEN(m.t.c_input, "TEST");
  EXPECT_TRUE(EXISTS(m.t.c_input, "NEXTBL"));

  // Node 7 has no equation in y and node 4 a prescribed x: they get nothing there. Nodes listed
  // twice (range and node set, range and list) are damped twice; rotations as translations.
  m.number({{2, 7}});
  m.t.npo.DOFCOD(1, 4) = dof_code::PRESCRIBED - 1;
  GRES_DAMP(m.t);
  ASSERT_EQ(m.t.damp.DAMPEQ.size(), 60u);
  const std::vector<double> times = {2, 1, 0, 2, 0, 0, 1, 0, 0, 2};  // per node
  for (int n = 1; n <= 10; ++n)
    for (int d = 1; d <= 6; ++d) {
      if ((d == 2 && n == 7) || (d == 1 && n == 4)) continue;
      EXPECT_DOUBLE_EQ(m.coeff(d, n), times[static_cast<std::size_t>(n - 1)] * c) << "node " << n << " dof " << d;
    }
  EXPECT_EQ(m.coeff(1, 4), 0.0);  // equation 19 belongs to no dof now
  EXPECT_EQ(m.t.explit.DTYPE, 1);
  EXPECT_EQ(m.t.explit.DAMPEQ, m.t.damp.DAMPEQ.data());
}

TEST(Damping, TypeTwoDampsRotationsWithBetaOrAlpha) {
  DampModel m;
  ASSERT_EQ(m.read("DAMPING DTYPE=2\n"
                   "DAMP_SET: a\nALPHA=0.2\n1\nEND_DAMP_SET\n"
                   "DAMP_SET: b\nALPHA=0.1 BETA=0.4\n2\nEND_DAMP_SET\n"
                   "END_DAMPING\n"),
            "");
  m.number();
  GRES_DAMP(m.t);
  for (int d = 1; d <= 6; ++d) {
    EXPECT_DOUBLE_EQ(m.coeff(d, 1), 0.2) << d;
    EXPECT_DOUBLE_EQ(m.coeff(d, 2), d <= 3 ? 0.1 : 0.4) << d;
  }
  EXPECT_EQ(m.t.explit.DTYPE, 2);
}

TEST(Damping, AbsentBlockKeepsTheSetsAndANewBlockReplacesThem) {
  DampModel m;
  ASSERT_EQ(m.read("LOAD_DATA\n"), "");
  EXPECT_EQ(m.listing.str(), "");  // nothing to keep
  EXPECT_EQ(m.t.explit.DTYPE, 0);
  ASSERT_EQ(m.read(kTypeOne), "");
  ASSERT_EQ(m.read("LOAD_DATA\n"), "");
  EXPECT_NE(m.listing.str().find("Damping from the previous strategy used.\n"), std::string::npos);
  EXPECT_EQ(m.t.damp.NDAMPS, 2);
  EXPECT_TRUE(m.t.c_input.KEEP_COMMAND);
  ASSERT_EQ(m.read("DAMPING DTYPE=2\nDAMP_SET: c\nALPHA=0.3\n5\nEND_DAMP_SET\nEND_DAMPING\n"), "");
  ASSERT_EQ(m.t.damp.NDAMPS, 1);
  EXPECT_EQ(m.t.damp.sets[0].nodes, std::vector<int>{5});
  // An empty block removes all damping.
  ASSERT_EQ(m.read("DAMPING\nEND_DAMPING\n"), "");
  EXPECT_EQ(m.t.damp.NDAMPS, 0);
  EXPECT_EQ(m.t.explit.DTYPE, 0);
}

TEST(Damping, InputErrorsStopTheRun) {
  const std::string forty_one = [] {
    std::string s;
    for (int i = 0; i < 41; ++i) s += "1 ";
    return s;
  }();
  struct Case {
    std::string text, message;
  };
  const std::vector<Case> cases = {
      {"DAMPING DTYPE=3\nEND_DAMPING\n", "RDDAMP: DTYPE must be 1 or 2"},
      {"DAMPING DTYPE=2\nDAMP_SET: a\nALPHA=1.5\n", "Rd_damps: Damping constant should be > 0 and < 1"},
      {"DAMPING DTYPE=2\nDAMP_SET: a\nALPHA=0.5 BETA=-0.1\n", "Rd_damps: Damping constant should be > 0 and < 1"},
      {"DAMPING DTYPE=2\nDAMP_SET: a\nBETA=0.5\n", "GETREA: COMPULSORY PARAM. NOT FOUND"},
      {"DAMPING\nDAMP_SET: a\nFREQ=2\n", "GETREA: COMPULSORY PARAM. NOT FOUND"},
      {"DAMPING\nDAMP_SET: a\nAMPLI=1 FREQ=2\nSET=NONE\n", "Intime: Set not found"},
      {"DAMPING\nDAMP_SET: a\nAMPLI=1 FREQ=2\nFROM=1 TO=5 STEP=0\n", "RD_DAMPS: STEP of a FROM-TO range must not be 0"},
      {"DAMPING\nDAMP_SET: a\nAMPLI=1 FREQ=2\nFROM=1 TO=2000000000\n",
       "RD_DAMPS: more nodes in a FROM-TO range than MEM allows"},
      {"DAMPING\nDAMP_SET: a\nAMPLI=1 FREQ=2\n" + forty_one + "\n", "RD_DAMPS: more than 40 node labels on one command"},
      // Node labels are positive: a label of 0 or below names no node and stops the run.
      {"DAMPING\nDAMP_SET: a\nAMPLI=1 FREQ=2\n1 0 2\n", "RD_DAMPS: invalid node label: 0"},
      {"DAMPING\nDAMP_SET: a\nAMPLI=1 FREQ=2\n-3\n", "RD_DAMPS: invalid node label: -3"},
      {"DAMPING\nDAMP_SET: a\nAMPLI=1 FREQ=2\nFROM=0 TO=2\n", "RD_DAMPS: invalid node label: 0"},
      {"DAMPING\nDAMP_SET: a\nAMPLI=1 FREQ=2\nFROM=2 TO=-4 STEP=-3\n", "RD_DAMPS: invalid node label: -4"},
      // One END_DAMP_SET only: the next block must not be read as a damping set.
      {"DAMPING\nDAMP_SET: a\nAMPLI=1 FREQ=2\n1\nEND_DAMP_SET\nEND_STRATEGY\n", "RDDAMP: DAMP_SET OR END_DAMPING EXPECTED"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    DampModel m;
    EXPECT_EQ(m.read(k.text), k.message);
  }
  DampModel m;
  m.read("DAMPING\nDAMP_SET: a\nAMPLI=1 FREQ=2\nSET=NONE\n");
  EXPECT_NE(m.listing.str().find(" Set NONE  not found\n"), std::string::npos) << m.listing.str();
}

TEST(Damping, RenumberingDropsNodesAndSetsThatAreGone) {
  DampModel m;
  ASSERT_EQ(m.read("DAMPING\nDAMP_SET: a\nAMPLI=10 FREQ=1\n3 99 5 99\nSET=ENDS\nSET=ENDS\nEND_DAMP_SET\nEND_DAMPING\n"), "");
  m.t.damp.sets[0].nsets.push_back("GONE");
  UPDLON_DAMP(m.t);
  EXPECT_EQ(m.t.damp.sets[0].nodes, (std::vector<int>{3, 5}));
  EXPECT_EQ(m.t.damp.sets[0].nsets, (std::vector<std::string>{"ENDS", "ENDS"}));
  EXPECT_TRUE(m.t.npo.chnode_warning);
  EXPECT_EQ(m.console.str(), "");
}

TEST(Damping, RestartSectionRoundTrip) {
  DampModel m;
  ASSERT_EQ(m.read(kTypeOne), "");
  m.number();
  GRES_DAMP(m.t);
  std::stringstream file;
  veldran::RecordWriter w(file, "dump");
  DUMP_DAMP(m.t, w);
  w.flush();

  // Records: type and count; the coefficients; per set its head, its node items and its
  // node-set items.
  const std::vector<std::size_t> sizes = {8, 60 * 8, 54, 4, 4, 4, 4, 4, 4, 30, 54, 4};
  {
    std::stringstream copy(file.str());
    veldran::RecordReader r(copy, "dump");
    std::vector<std::size_t> got;
    while (r.next_record()) got.push_back(r.record_size());
    EXPECT_EQ(got, sizes);
  }

  DampModel back;
  back.t.ctrl.NEQ = 60;
  veldran::RecordReader r(file, "dump");
  REST_DAMP(back.t, r);
  EXPECT_FALSE(r.next_record());
  const DAMP_DB& a = m.t.damp;
  const DAMP_DB& b = back.t.damp;
  EXPECT_EQ(b.DTYPE, a.DTYPE);
  EXPECT_EQ(b.NDAMPS, a.NDAMPS);
  EXPECT_EQ(b.DAMPEQ, a.DAMPEQ);
  ASSERT_EQ(b.sets.size(), a.sets.size());
  for (std::size_t i = 0; i < a.sets.size(); ++i) {
    EXPECT_EQ(b.sets[i].name, a.sets[i].name);
    EXPECT_EQ(b.sets[i].trans, a.sets[i].trans);
    EXPECT_EQ(b.sets[i].rot, a.sets[i].rot);
    EXPECT_EQ(b.sets[i].nodes, a.sets[i].nodes);
    EXPECT_EQ(b.sets[i].nsets, a.sets[i].nsets);
  }
  EXPECT_EQ(back.t.explit.DTYPE, 1);
  EXPECT_EQ(back.t.explit.DAMPEQ, b.DAMPEQ.data());

  // Without sets the section is one record; coefficients for other equations are refused.
  DampModel none;
  std::stringstream empty;
  veldran::RecordWriter we(empty, "dump");
  DUMP_DAMP(none.t, we);
  we.flush();
  veldran::RecordReader re(empty, "dump");
  REST_DAMP(none.t, re);
  EXPECT_FALSE(re.next_record());
  EXPECT_EQ(none.t.explit.DTYPE, 0);
  DampModel other;
  other.t.ctrl.NEQ = 59;
  std::stringstream again(file.str());
  veldran::RecordReader ra(again, "dump");
  EXPECT_EQ(stop_of([&] { REST_DAMP(other.t, ra); }), "REST_DAMP: damping coefficients do not match the equations");
}

// One bar with node 1 fixed: node 2 moves along x with mass m = 1/2 and stiffness k = 1.
struct DampedBar : KinModel {
  static constexpr double kV0 = 0.01;
  DampedBar(const std::string& damping, double dt) : KinModel(2, 2, 2) {
    add_bars(1.0, 1.0, 1.0);
    data(damping + "BOUNDARY_CONDITIONS\n1 1 1\n2 0 1\nEND_BOUNDARY_CONDITIONS\n");
    RDDAMP(t);
    std::string code = "NEW   ";
    LISTEN(t.c_input, "TEST");
    FIXVA0(t, code);
    EQNUMS(t, code);
    LUMASS(t);
    t.npo.EQVEL(1) = kV0;
    t.ctrl.DTIME = dt;
    t.ctrl.DTOLD = dt;
  }
  // One step as the time loop makes it: the update, then the internal forces.
  double step() {
    bool first = true;
    EXPLIT(t, first);
    t.ctrl.TTIME += t.ctrl.DTIME;
    t.npo.RESNOD.fill(0.0);
    double dt = t.ctrl.DTIME, time = t.ctrl.TTIME;
    int istop = 0;
    t.calls.elemnt(t, "RESVPL", dt, time, istop);
    return t.npo.COORCU(1, 2) - 1.0;
  }
};

TEST(Damping, ViscousDampingDecaysAsTheDampedDiscreteOscillator) {
  // c = ln(100 / 50) / 2.5. Each step scales the velocity by b = 1 - 2 c dt before the
  // acceleration -w^2 u acts (w^2 = k / m = 2), so u(n+1) = (1 + b - w^2 dt^2) u(n) - b u(n-1)
  // with u(0) = 0 and u(1) = b v0 dt: u(n) = b v0 dt r^(n-1) sin(n theta) / sin(theta), with
  // r = sqrt(b) the decay per step (about exp(-c dt)) and cos(theta) = (1 + b - w^2 dt^2) / (2 r).
  const double dt = 0.125;
  DampedBar m("DAMPING DTYPE=1\nDAMP_SET: bar\nAMPLI=50 FREQ=2.5\n2\nEND_DAMP_SET\nEND_DAMPING\n", dt);
  const double c = std::log(2.0) / 2.5;
  ASSERT_DOUBLE_EQ(m.t.damp.DAMPEQ.at(0), c);
  const double b = 1.0 - 2.0 * c * dt, r = std::sqrt(b);
  const double theta = std::acos((1.0 + b - 2.0 * dt * dt) / (2.0 * r));
  for (int n = 1; n <= 200; ++n) {
    const double u = m.step();
    const double exact = b * DampedBar::kV0 * dt * std::pow(r, n - 1) * std::sin(n * theta) / std::sin(theta);
    ASSERT_NEAR(u, exact, 1e-15) << "step " << n;
  }
}

TEST(Damping, NonViscousDampingLosesTheSameFractionEveryCycle) {
  // The residual grows by C |R| while the spring force opposes the motion and shrinks by C |R|
  // while it drives it: stiffness k (1 + C) out to each peak and k (1 - C) back, so every
  // half cycle keeps sqrt((1 - C) / (1 + C)) of the speed and every cycle (1 - C) / (1 + C)
  // of the swing.
  const double C = 0.1, dt = 0.005;
  DampedBar m("DAMPING DTYPE=2\nDAMP_SET: bar\nALPHA=0.1\n2\nEND_DAMP_SET\nEND_DAMPING\n", dt);
  std::vector<double> peaks;
  double before = 0.0, now = m.step();
  for (int n = 2; n <= 4000; ++n) {
    const double next = m.step();
    if (now > before && now >= next && now > 0.0) peaks.push_back(now);
    before = now;
    now = next;
  }
  ASSERT_GE(peaks.size(), 4u);
  EXPECT_NEAR(peaks[0], DampedBar::kV0 / std::sqrt(2.0 * (1.0 + C)), 1e-3 * peaks[0]);
  for (std::size_t i = 1; i < peaks.size(); ++i)
    EXPECT_NEAR(peaks[i] / peaks[i - 1], (1.0 - C) / (1.0 + C), 2e-3) << i;
}

TEST(Damping, StepKernels) {
  std::vector<double> v = {1.0, -2.0, 0.0};
  const std::vector<double> c = {0.5, 0.25, 1.0};
  DAMPIN(3, c.data(), v.data(), 0.1);
  EXPECT_DOUBLE_EQ(v[0], 0.9);
  EXPECT_DOUBLE_EQ(v[1], -1.9);
  EXPECT_EQ(v[2], 0.0);
  // Type 2: the sign of the velocity, + at rest.
  std::vector<double> r = {-4.0, 4.0, -4.0};
  const std::vector<double> vel = {1.0, -1.0, 0.0};
  NVDAMP(3, c.data(), vel.data(), r.data());
  EXPECT_EQ(r, (std::vector<double>{-2.0, 3.0, 0.0}));
}

}  // namespace
}  // namespace tarsk::test::damping_test
