/*
 * Checks the explicit time loop on small truss bars: the number of steps to the end time, the
 * choice of the increment, the closed-form motion, and resuming from a dump. A test builds a
 * KinModel, feeds it input text through prepare, sets the control values, and lets DYNAMIC step
 * and write its dumps into a RunDir. The dump and restore callbacks at the top stand in for the
 * modules that own the data and must mirror each other record for record. Expected values come
 * from the discrete scheme wherever tolerances are too tight for the continuous solution.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <vector>

#include "driver/restart.hpp"
#include "driver/strategy_loop.hpp"
#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/file_manager.hpp"
#include "kin_fixture.hpp"
#include "run/dynamic_loop.hpp"
#include "run/kinc_db.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::test::dyn_loop_test {
namespace {

namespace fs = std::filesystem;

// A fresh folder for one run.
struct RunDir {
  // The path joins the running test's name and the tag, so two folders alive in one test need
  // different tags. It must be constructed inside a running test, since current_test_info() is
  // null elsewhere.
  fs::path dir;
  explicit RunDir(const std::string& tag) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() / ("tarsk_dyn_" + std::string(info->name()) + "_" + tag);
    // Clears what an aborted run may have left, as its destructor never ran; stale dumps would
    // spoil the checks on which files exist.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~RunDir() { fs::remove_all(dir); }
  std::string prefix() const { return dir.string() + "/"; }
  std::string read(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// Points the run's files at DIR under the base name "bar" of strategy 1.
void files_in(Tarsk& t, const RunDir& d) {
  // The prefix ends in a slash because it is put directly before the file name.
  t.c_input.FILE_PREFIX = d.prefix();
  t.c_input.BASE_NAME = "bar_s1";
  t.c_input.ROOT_NAME = "bar";
  t.c_input.STAGE_SUFFIX = "_s1";
}

// Control values and nodal arrays of the run, as the modules owning them would dump them.
template <class T>
void put(veldran::RecordWriter& w, const FArray<T>& a) {
  // The extents go first so that get can allocate the array before it reads the values, even into
  // a model of another size.
  w.begin().put_int(a.extent(1)).put_int(a.extent(2));
  if constexpr (std::is_same_v<T, int>)
    w.put_ints(std::span<const int>(a.data(), a.size()));
  else
    w.put_reals(std::span<const double>(a.data(), a.size()));
  w.end();
}
template <class T>
void get(veldran::RecordReader& r, FArray<T>& a) {
  r.next_record();
  const int n1 = r.get_int(), n2 = r.get_int();
  a.allocate(n1, n2);
  if constexpr (std::is_same_v<T, int>)
    r.get_ints(std::span<int>(a.data(), a.size()));
  else
    r.get_reals(std::span<double>(a.data(), a.size()));
}

// Only sections 3 and 7 write anything: one record of control values, then one record for each of
// twelve nodal arrays. A change of order or type here needs the same change in rest_test_section.
void dump_test_section(Tarsk& t, int section, veldran::RecordWriter& w) {
  const CTRL_DB& k = t.ctrl;
  if (section == 3)
    w.begin().put_int(k.NPOIN).put_int(k.ISTEP).put_int(k.ISTRA).put_int(k.NEQ).put_int(k.NCDLT).put_real(k.TTIME)
        .put_real(k.DTIME).put_real(k.DTOLD).put_real(k.ENDTM).put_real(k.DTSCAL).put_real(k.DTUSER)
        .put_real(k.MSCALE).end();
  if (section == 7) {
    const NPO_DB& n = t.npo;
    put(w, n.LABEL), put(w, n.DOFCOD), put(w, n.COORIN), put(w, n.COORCU), put(w, n.COORPR);
    put(w, n.VELNOD), put(w, n.RESNOD), put(w, n.MASNOD), put(w, n.EQVEL), put(w, n.EQMAS);
    put(w, n.EQACC), put(w, n.EQRES);
  }
}

// Reads back in exactly the order written. The comma expressions are evaluated left to right, so
// the order holds; as arguments of one call it would not be guaranteed.
void rest_test_section(Tarsk& t, int section, veldran::RecordReader& r) {
  CTRL_DB& k = t.ctrl;
  if (section == 3) {
    r.next_record();
    k.NPOIN = r.get_int();
    k.ISTEP = r.get_int(), k.ISTRA = r.get_int(), k.NEQ = r.get_int(), k.NCDLT = r.get_int();
    k.TTIME = r.get_real(), k.DTIME = r.get_real(), k.DTOLD = r.get_real(), k.ENDTM = r.get_real();
    k.DTSCAL = r.get_real(), k.DTUSER = r.get_real(), k.MSCALE = r.get_real();
  }
  if (section == 7) {
    NPO_DB& n = t.npo;
    get(r, n.LABEL), get(r, n.DOFCOD), get(r, n.COORIN), get(r, n.COORCU), get(r, n.COORPR);
    get(r, n.VELNOD), get(r, n.RESNOD), get(r, n.MASNOD), get(r, n.EQVEL), get(r, n.EQMAS);
    get(r, n.EQACC), get(r, n.EQRES);
  }
}

// Reads the kinematic groups and the masses of TEXT and prepares the first step.
void prepare(KinModel& m, const std::string& text) {
  m.data(text);
  std::string code = "NEW   ";
  // Takes blocks until the first card that is neither kind, and that card is consumed. The
  // condition blocks must therefore lead the text, and a closing card such as END must follow
  // them.
  for (;;) {
    LISTEN(m.t.c_input, "TEST");
    if (EXISTS(m.t.c_input, "BOUNDA"))
      FIXVA0(m.t, code);
    else if (EXISTS(m.t.c_input, "PRESCR"))
      RDVEL0(m.t, code);
    else
      break;
  }
  // Equations are numbered only after the fixities are read, because a fixed dof gets no equation.
  EQNUMS(m.t, code);
  LUMASS(m.t);
}

TEST(DynLoop, OneBarOscillatesAsTheDiscreteSolution) {
  RunDir d("run");
  KinModel m(2, 2, 2);
  files_in(m.t, d);
  m.add_bars(1.0, 1.0, 1.0);
  prepare(m, "BOUNDARY_CONDITIONS\n1 1 1\n2 0 1\nEND_BOUNDARY_CONDITIONS\nEND\n");
  EXPECT_NE(m.listing.str().find("\n\nTotal Mass of the System (Without Point Masses):  0.1000000E+01"),
            std::string::npos)
      << m.listing.str();
  const double v0 = 0.01, dt = 0.125;
  // Node 1 is fixed and node 2 is free along x only, so equation 1 is the x motion of node 2,
  // which is read back below as COORCU(1, 2).
  m.t.npo.EQVEL(1) = v0;
  m.t.ctrl.DTIME = dt;
  m.t.ctrl.ENDTM = 9.125;  // 73 steps
  std::string code = "NEW   ";
  DynamicRun run;
  // With 0 there are no intermediate dumps, only the one at the end of the strategy.
  run.FRQ = 0;
  DYNAMIC(m.t, code, run);
  const int n = m.t.ctrl.ISTEP;
  ASSERT_EQ(n, 73);
  const double omega = std::sqrt(2.0);
  // Phase advance of the central-difference scheme per step: 1 - 2 * 0.015625 / 2 = 0.984375 gives
  // theta = 0.17701, against omega dt = 0.17678. The continuous sine would miss the 1e-10
  // tolerance after 73 steps.
  const double theta = std::acos(1.0 - omega * omega * dt * dt / 2.0);
  const double u = v0 * dt * std::sin(n * theta) / std::sin(theta);
  // Node 2 starts at x = 1. Dividing by u makes the tolerance relative to a displacement of about
  // 0.01 or less.
  EXPECT_NEAR((m.t.npo.COORCU(1, 2) - 1.0) / u, 1.0, 1e-10);
  EXPECT_EQ(code, "NSTRA0");
  EXPECT_EQ(run.NDUMP, 1);  // one dump at the end of the strategy
  EXPECT_TRUE(fs::exists(d.dir / "bar_s1.001"));
}

struct IncrementCase {
  const char* name;
  double mscale, dtuser;
  int ncdlt;
  double left;      // time left to ENDTM, in critical increments
  double expected;  // time increment, in critical increments 0.75 L sqrt(rho / E)
};

TEST(DynLoop, CriticalTimeIncrement) {
  // A DTUSER of 0 sets no limit, and otherwise the smaller increment wins. Scaling the mass by 100
  // lengthens the increment by sqrt(100) = 10. With NCDLT = 100, 250.4 increments left change
  // nothing, while 37.6 left are rounded up to 38 equal steps that end on ENDTM.
  const std::vector<IncrementCase> cases = {
      {"critical increment", 1, 0, 1, 1000, 1},
      {"mass scaled by 100", 100, 0, 1, 1000, 10},
      {"smaller user increment", 1, 0.5 * 0.75, 1, 1000, 0.5},
      {"larger user increment", 1, 2.0 * 0.75, 1, 1000, 1},
      {"enough steps left", 1, 0, 100, 250.4, 1},
      {"last steps split evenly", 1, 0, 100, 37.6, 37.6 / 38},
      {"less than half a step left", 1, 0, 100, 0.2, 0.2},
  };
  for (const IncrementCase& k : cases) {
    SCOPED_TRACE(k.name);
    KinModel m(2, 2, 2, 2.0);
    m.add_bars(4.0, 1.0, 1.0);  // L sqrt(rho / E) = 1
    m.t.ctrl.MSCALE = k.mscale;
    m.t.ctrl.DTUSER = k.dtuser;
    m.t.ctrl.NCDLT = k.ncdlt;
    // A start time other than zero shows that the time left is counted from TTIME, not from zero.
    m.t.ctrl.TTIME = 3.0;
    m.t.ctrl.ENDTM = 3.0 + k.left * 0.75;
    INCDLT(m.t);
    EXPECT_NEAR(m.t.ctrl.DTIME, k.expected * 0.75, 1e-13);
  }
}

// The number of steps a strategy takes to ENDTM with a fixed increment.
TEST(DynLoop, StrategyEndsAtItsEndTime) {
  struct Case {
    const char* name;
    const char* fixities;
    double dt, endtm;
    int steps;
  };
  // With 0.3, three steps reach only 0.9, so a fourth is taken to 1.2; the increment is not cut to
  // land on ENDTM.
  const Case cases[] = {
      {"increments summing to ENDTM", "1 1 1\n2 0 1\n", 0.125, 1.0, 8},
      // Ten increments of 0.1 sum to 0.9999999999999999: no eleventh step.
      {"increments falling short of ENDTM by rounding", "1 1 1\n2 0 1\n", 0.1, 1.0, 10},
      {"a last step past ENDTM", "1 1 1\n2 0 1\n", 0.3, 1.0, 4},
      // Every dof fixed: no equation, nothing for the central-difference step to gather.
      {"a model without equations", "1 1 1\n2 1 1\n", 0.125, 0.5, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RunDir d("run");
    KinModel m(2, 2, 2);
    files_in(m.t, d);
    m.add_bars(1.0, 1.0, 1.0);
    prepare(m, std::string("BOUNDARY_CONDITIONS\n") + k.fixities + "END_BOUNDARY_CONDITIONS\nEND\n");
    m.t.ctrl.DTIME = k.dt;
    m.t.ctrl.ENDTM = k.endtm;
    std::string code = "NEW   ";
    DynamicRun run;
    run.FRQ = 0;
    DYNAMIC(m.t, code, run);
    EXPECT_EQ(m.t.ctrl.ISTEP, k.steps);
  }
}

TEST(DynLoop, IncrementThatIsNotPositiveStops) {
  KinModel m(2, 2, 2, 2.0);
  m.add_bars(4.0, 1.0, 1.0);
  m.t.ctrl.NCDLT = 1;
  m.t.ctrl.ENDTM = 10.0;
  m.t.ctrl.DTUSER = -0.5;  // taken as the increment: smaller than the critical one
  EXPECT_EQ(stop_of([&] { INCDLT(m.t); }), "INCDLT: THE TIME INCREMENT IS NOT POSITIVE:  -0.5000E+00");
}

TEST(DynLoop, WaveInABarOfHundredTrusses) {
  RunDir d("run");
  KinModel m(101, 2, 2);
  files_in(m.t, d);
  m.add_bars(1.0, 1.0, 1.0);  // wave speed 1
  // The set must exist before prepare, whose text fixes the second dof of all its nodes and so
  // keeps the motion along the bar.
  NODE_SET all;
  all.name = "ALL";
  for (int i = 1; i <= 101; ++i) all.labels.push_back(i);
  ADD_NS_AT_END(m.t.nsets, std::move(all));
  const double v0 = 0.01;
  prepare(m,
          "BOUNDARY_CONDITIONS\nSET=ALL 0 1\nEND_BOUNDARY_CONDITIONS\n"
          "PRESCRIBED_VELOCITIES\nVEL_SET=push\nCURVE_DATA, LTYPE=1, CONST=1\n1 0.01 0\nEND_VELOCITY_SET\n"
          "END_PRESCRIBED_VELOCITIES\nEND\n");
  m.t.ctrl.NCDLT = 10;  // the last steps end the strategy at ENDTM
  m.t.ctrl.ENDTM = 50.0;
  std::string code = "NEW   ";
  DynamicRun run;
  run.FRQ = 0;
  DYNAMIC(m.t, code, run);
  ASSERT_NEAR(m.t.ctrl.TTIME, 50.0, 1e-9);
  const std::vector<ELE02_ELM>& e = m.t.ele02.sets[0].elems;
  auto stress = [&](int i) { return e[static_cast<std::size_t>(i - 1)].STATE[truss_state::STRESS - 1]; };
  // Averages 36 elements behind the front, since single elements oscillate about the plateau of
  // -0.01.
  double mean = 0.0;
  for (int i = 5; i <= 40; ++i) mean += stress(i) / 36.0;
  EXPECT_NEAR(mean, -v0, 0.02 * v0);  // rho c v0, compression behind the front
  // Exact zeros are expected: stress spreads by at most one element per step, and 50 / 0.75 takes
  // 67 steps, so elements from 70 on are untouched.
  for (int i = 70; i <= 100; ++i) EXPECT_EQ(stress(i), 0.0) << i;
  // Ends as the last element above half the plateau stress; at wave speed 1 and time 50 that is
  // near element 50.
  int front = 0;
  for (int i = 1; i <= 100; ++i)
    if (std::fabs(stress(i)) > 0.5 * v0) front = i;
  EXPECT_NEAR(front, 50, 3);
  EXPECT_NEAR(m.t.npo.VELNOD(1, 1), v0, 0.0);
}

TEST(DynLoop, DumpsEveryTenStepsAndResumesBitForBit) {
  // One data file for both runs (END_STRESSES is not counted as the end of the strategy); the
  // whole run reads it to its END_STRATEGY before it steps, as a run does.
  const std::string data = "BOUNDARY_CONDITIONS\n1 1 1\nEND_BOUNDARY_CONDITIONS\nEND_STRESSES\nEND_STRATEGY\n";
  auto model = [&](KinModel& m, const RunDir& d) {
    files_in(m.t, d);
    m.t.calls.dump_section = dump_test_section;
    m.t.calls.rest_section = rest_test_section;
    m.add_bars(1.0, 1.0, 1.0);
    m.t.ctrl.NCDLT = 1;
    m.t.ctrl.ENDTM = 26.0;  // 35 steps of 0.75
  };
  RunDir a("whole");
  KinModel m(11, 2, 2);
  model(m, a);
  prepare(m, data);
  ENDSTR(m.t);
  // A different velocity at each node makes a value restored to the wrong place show up in the
  // comparison.
  for (int n = 2; n <= 11; ++n) m.t.npo.VELNOD(1, n) = 0.001 * n;
  EQNUMS(m.t, "NSTRA1");
  LUMASS(m.t);
  // The result files that every intermediate dump saves beside itself.
  std::ofstream(a.dir / "bar_s1.f16") << "";
  std::ofstream(a.dir / "bar_s1.f17") << "";
  std::string code = "NEW   ";
  DynamicRun run;
  run.FRQ = -10;
  DYNAMIC(m.t, code, run);
  ASSERT_EQ(m.t.ctrl.ISTEP, 35);
  // Dumps fall at steps 10, 20 and 30 and at the end, step 35. Just the latest two stay on disk,
  // so 001 and 002 are gone.
  EXPECT_EQ(run.NDUMP, 4);
  EXPECT_FALSE(fs::exists(a.dir / "bar_s1.001"));
  EXPECT_FALSE(fs::exists(a.dir / "bar_s1.002"));
  EXPECT_TRUE(fs::exists(a.dir / "bar_s1.003"));
  EXPECT_TRUE(fs::exists(a.dir / "bar_s1.004"));
  EXPECT_EQ(a.read("bar_s1.rsf"), a.read("bar.rsf"));
  EXPECT_NE(a.read("bar.rsf").find("bar_s1.004"), std::string::npos);

  // Resume from the dump of step 30 in another folder.
  RunDir b("resumed");
  fs::copy_file(a.dir / "bar_s1.003", b.dir / "bar_s1.003");
  // One node and no bars: the sizes and the state must come from the dump, as get reallocates the
  // nodal arrays.
  KinModel r(1, 2, 2);
  files_in(r.t, b);
  r.t.calls.dump_section = dump_test_section;
  r.t.calls.rest_section = rest_test_section;
  r.t.c_input.BASE_NAME = "bar";
  r.t.c_input.RSF_NAME = "bar_s1.003";
  r.data(data);
  DynamicRun again;
  again.FRQ = -10;
  // Must precede DYNAMIC: it restores the state and the dump count, so the next dump is numbered
  // 004 as in the whole run.
  RESTAR(r.t, again.NDUMP, again.RSFLG1, again.RSFLG2);
  std::string rcode = "RESTAR";
  DYNAMIC(r.t, rcode, again);
  EXPECT_EQ(again.NDUMP, 4);
  // Exact comparison without tolerance: a restored value off by one bit would carry into the
  // remaining steps.
  EXPECT_EQ(r.t.npo.COORCU, m.t.npo.COORCU);
  EXPECT_EQ(r.t.npo.VELNOD, m.t.npo.VELNOD);
  EXPECT_EQ(b.read("bar_s1.004"), a.read("bar_s1.004"));
}

TEST(DynLoop, ResumeCountsOnlyEndStrategyCommands) {
  KinModel m(1, 2, 2);
  // Counting END_STRESSES would stop the reader before B, and counting END_STR before the second
  // END_STRATEGY; only the right count leaves C next.
  m.data("A\nEND_STRESSES\nSTRANGE\nEND_STRATEGY\nB\nEND_STR\nEND_STRATEGY\nC\n");
  position_after_strategies(m.t, 2);
  std::string rec;
  ASSERT_TRUE(read_record(m.t.c_input, rec));
  EXPECT_EQ(rec, "C");
  KinModel few(1, 2, 2);
  // Holds one real END_STRATEGY where two are asked for, so the search runs out of input and must
  // stop.
  few.data("END_STRESSES\nEND_STRATEGY\n");
  EXPECT_NE(stop_of([&] { position_after_strategies(few.t, 2); }), "");
}

}  // namespace
}  // namespace tarsk::test::dyn_loop_test
