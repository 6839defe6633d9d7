// Runs that must not go on: a resume from damaged result copies, a state that turned
// non-finite, a time step that collapsed, data whose step count no machine reaches, and a
// dialog that has nobody to answer it. Each stops with status 1 and says why, or (the dialog)
// ends as a batch run must.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "elements/lbst/lbst_forces.hpp"
#include "input_fixture.hpp"
#include "materials/mat_db.hpp"
#include "output/finite_state.hpp"

namespace tarsk::e2e_run_guards_test {
namespace {

// The ratio is shown as a number whatever its size: three decimals where they fit, else in full.
TEST(E2eRunGuards, ThicknessDialogShowsTheRatioAsANumber) {
  struct Case {
    double ratio;
    const char* shown;
  } cases[] = {{0.2, "0.200"}, {9.25, "9.250"}, {12.5, "12.500"}, {-1.0, "-1.0000"}, {2.5e6, "0.25000E+07"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.shown);
    SECT_RECORD s;
    s.RPROP.alloc(12);
    std::istringstream in("n\n");
    std::ostringstream out;
    int istop = 0;
    lbst_thickness_dialog(s, false, k.ratio, 0.5, in, out, istop);
    EXPECT_EQ(out.str(), std::string(" thickness ratio limit exceeded, TH_RATIO: ") + k.shown +
                             "\n Do you want to continue [Y/N]\n");
    EXPECT_EQ(istop, -1);
  }
}

// The first non-finite value of a nodal array: node and row, whatever its kind.
TEST(E2eRunGuards, FirstNonFiniteValueOfANodalArray) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    int at;  // index (0-based) of the bad value in a 3 x 4 array; -1 none
    double value;
    int node, row;
  } cases[] = {
      {"all finite", -1, 0.0, 0, 0},        {"NaN of the first value", 0, nan, 1, 1},
      {"NaN at row 2 of node 3", 7, nan, 3, 2}, {"infinity at the last value", 11, -inf, 4, 3},
      {"largest finite value", 5, std::numeric_limits<double>::max(), 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    FArray<double> a;
    a.allocate(3, 4);
    for (std::size_t i = 0; i < a.size(); ++i) a.data()[i] = 1.0 + static_cast<double>(i);
    if (k.at >= 0) a.data()[k.at] = k.value;
    const NonFinite bad = first_non_finite(a, 3);
    EXPECT_EQ(bad.node, k.node);
    EXPECT_EQ(bad.row, k.row);
  }
}

#ifdef TARSK_EXE

std::string data_file(const std::string& name) {
  std::ifstream in(std::string(TARSK_TEST_DATA) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The two-bar model of the driver tests with a fixed increment: 200 steps to the end time.
std::string fixed_step_bar() {
  return test::replaced_once(data_file("driver/bar.dat"), "TIME ENDTM=0.002",
                             "TIME ENDTM=0.002 DTUSER=1.0E-5 NCDLT=0");
}

TEST(E2eRunGuards, ResumeChecksTheResultCopiesOfTheDump) {
  // The free end's displacements in a history file, so that the dump saves a copy of it too.
  const std::string data = test::replaced_once(fixed_step_bar(), "INITIAL_CONDITIONS",
                                               "HISTORY_OUTPUT\n  DISPLACEMENTS\n    3\n  END_DISPLACEMENTS\n"
                                               "END_HISTORY_OUTPUT\nINITIAL_CONDITIONS");
  test::TempDir d;
  d.write("bar.dat", data);
  // FRQ=-100: a dump every 100 steps, each with copies of the result files.
  ASSERT_EQ(test::run_tarsk(d, "NEW INP=bar.dat OUT=bar FRQ=-100"), 0) << d.read("console.txt");
  const std::string dump = d.read("bar_s1.001");
  const std::string f17 = d.read("bar_s1.001.f17");
  const std::string f16 = d.read("bar_s1.001.f16");
  const std::string p11 = d.read("bar_s1.001.p11");
  ASSERT_GT(f17.size(), 100u);
  ASSERT_GT(f16.size(), 16u);
  ASSERT_GT(p11.size(), 16u);
  std::string misframed = f16;
  misframed[misframed.size() - 1] = static_cast<char>(misframed.back() ^ 0x10);  // the last trailing length

  // The folder of the interrupted run: its result files (past the dump) and its listing, which
  // a refused resume leaves as they were.
  const std::string listing = "the listing of the interrupted run\n";
  struct Case {
    const char* what;
    std::string name, text;  // the copy as the resume finds it
    bool gone;               // the copy is not there at all
    int status;
    const char* message;
  } cases[] = {
      {"copies as written", "bar_s1.001.f17", f17, false, 0, ""},
      {".f17 cut to half", "bar_s1.001.f17", f17.substr(0, f17.size() / 2), false, 1, "Damaged result copy"},
      {".f17 cut inside a length word", "bar_s1.001.f17", f17.substr(0, 2), false, 1, "Damaged result copy"},
      {".f16 with a wrong trailing length", "bar_s1.001.f16", misframed, false, 1, "Damaged result copy"},
      {".f16 gone", "bar_s1.001.f16", "", true, 1, "Missing result copy"},
      {"the history's copy gone, the run's history there", "bar_s1.001.p11", "", true, 1, "Missing result copy"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    test::TempDir r;
    r.write("bar.dat", data);
    r.write("bar.rsn", listing);
    for (const char* f : {"bar_s1.f16", "bar_s1.f17", "bar_s1.p11"}) r.write(f, d.read(f));
    r.write("bar_s1.001", dump);
    r.write("bar_s1.001.f16", f16);
    r.write("bar_s1.001.f17", f17);
    r.write("bar_s1.001.p11", p11);
    if (k.gone) std::filesystem::remove(r.dir / k.name);
    else r.write(k.name, k.text);
    const int status = test::run_tarsk(r, "RES INP=bar.dat OUT=bar FRQ=-100 RSF=bar_s1.001");
    const std::string console = r.read("console.txt");
    EXPECT_EQ(status, k.status) << console;
    if (k.status == 0) {
      EXPECT_NE(console.find("+ PROGRAM SUCCESFULLY RESTARTED"), std::string::npos) << console;
      for (const char* f : {"bar_s1.f16", "bar_s1.f17", "bar_s1.p11"}) EXPECT_TRUE(r.read(f) == d.read(f)) << f;
      continue;
    }
    EXPECT_NE(console.find(std::string("ERROR: ") + k.message + ", the run cannot resume: "), std::string::npos) << console;
    EXPECT_NE(console.find(k.name), std::string::npos) << console;
    EXPECT_EQ(console.find("SUCCESFULLY"), std::string::npos) << console;
    // Nothing was copied over the run's result files, nor was its listing replaced.
    for (const char* f : {"bar_s1.f16", "bar_s1.f17", "bar_s1.p11"}) EXPECT_TRUE(r.read(f) == d.read(f)) << f;
    EXPECT_EQ(r.read("bar.rsn"), listing);
  }
}

// run_tarsk with a bound on the time: these runs never ended before they were refused, and a
// test must not hang when one of them comes back (status 124 then).
int run_bounded(const test::TempDir& d, const std::string& args) {
  const std::string cmd = "cd '" + d.dir.string() + "' && timeout 300 '" + TARSK_EXE + "' " + args +
                          " > console.txt 2>&1 < /dev/null";
  const int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// A bar whose free end is pushed towards the fixed one: its length, and with it the stable
// time increment, falls by 15 % a step.
const std::string kPushedBar =
    "TITLE: One bar pushed flat\n"
    "CONTROL NDIME=3 NDOFN=3\n"
    "TIME ENDTM=0.002 NCDLT=1\n"
    "OUTPUT TOUTD=0.0005 TOUTP=0.001\n"
    "END_CONTROL\n"
    "GEOMETRY_DEFINITION\n"
    "  GENERAL\n"
    "  SET NSET = BAR\n"
    "    1     0.0 0.0 0.0\n"
    "    2  1000.0 0.0 0.0\n"
    "  END_SET\n"
    "END_GEOMETRY\n"
    "MATERIAL\n"
    "  DEFINITION: MATNO = 1, MATYPE = 1\n"
    "    YOUNG = 200000, POISS = 0.3, DENS = 7.8E-9\n"
    "END_MATERIAL\n"
    "SECTION\n"
    "  DEFINITION: SECNO = 1, SECTYP = TRUSS\n"
    "    NUMAT = 1, AREA = 10, STYPE = 3\n"
    "END_SECTION\n"
    "SET_DEFINITION\n"
    "  ELM_TYPE: TRUSS, ELSNAM = ROD\n"
    "  NREQS 0\n"
    "    1 1 1 2\n"
    "  END_ELEMENTS\n"
    "END_SET\n"
    "KINEMATIC_CONDITIONS\n"
    "  BOUNDARY_CONDITIONS\n"
    "    1 1 1 1\n"
    "    2 0 1 1\n"
    "  END_BOUNDARY_CONDITIONS\n"
    "  PRESCRIBED_VELOCITIES\n"
    "    VEL_SET = push\n"
    "    CURVE_DATA, LTYPE=1, CONST=1\n"
    "    2 -999000.0 0.0 0.0\n"
    "    END_VELOCITY_SET\n"
    "  END_PRESCRIBED_VELOCITIES\n"
    "END_KINEMATIC_CONDITIONS\n"
    "END_STRATEGY\n"
    "END_DATA\n";

// A strategy whose first increment would need more steps than any machine can run stops
// before its first step, naming the values; a collapsing mesh stops once its increment falls
// below DTSTOP times the first one, naming the set, with the last geometry saved.
TEST(E2eRunGuards, IncrementsOutOfReachStopTheRun) {
  struct Case {
    const char* what;
    std::string data;
    std::vector<std::string> said;
  } cases[] = {
      {"density 1e-300", test::replaced_once(data_file("driver/bar.dat"), "DENS = 7.8E-9", "DENS = 1E-300"),
       // 0.75 L / c with c = sqrt(E / rho) = 4.47E+152
       {"ERROR: The end time ENDTM = 2.0000E-03 needs 1.1926E+147 steps of 1.6771E-150 (set by element set ",
        "more than any machine can run: check ENDTM and the densities (DENS)"}},
      {"end time 1e300", test::replaced_once(data_file("driver/bar.dat"), "ENDTM=0.002", "ENDTM=1E300"),
       {"ERROR: The end time ENDTM = 1.0000E+300 needs 6.75", "E+303 steps of 1.48"}},
      {"user increment 1e-20",
       test::replaced_once(data_file("driver/bar.dat"), "ENDTM=0.002", "ENDTM=0.002 DTUSER=1E-20 NCDLT=0"),
       {"needs 2.0000E+17 steps of 1.0000E-20 (DTUSER), more than any machine can run: check ENDTM and DTUSER"}},
      {"collapsing bar", test::replaced_once(kPushedBar, "NCDLT=1", "NCDLT=1 DTSTOP=0.01"),
       {" (set by element set ROD) fell below DTSTOP = 1.0000E-02 times the first one, 1.4811E-04\n",
        " The mesh collapses: PROGRAM STOPPED, last geometry saved for postprocessing\n",
        "*** END PROGRAM - PROBLEMS DETECTED ***"}},
      {"DTSTOP out of range", test::replaced_once(kPushedBar, "NCDLT=1", "NCDLT=1 DTSTOP=1"),
       {"CONTOL: DTSTOP must be >= 0 and < 1"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    test::TempDir d;
    d.write("run.dat", k.data);
    EXPECT_EQ(run_bounded(d, "NEW INP=run.dat OUT=run"), 1);
    const std::string console = d.read("console.txt");
    for (const std::string& s : k.said) EXPECT_NE(console.find(s), std::string::npos) << s << "\n" << console;
    EXPECT_EQ(console.find("NORMAL END"), std::string::npos) << console;
  }
  // The log says why, and the last results are those of the collapsing bar.
  test::TempDir d;
  d.write("run.dat", test::replaced_once(kPushedBar, "NCDLT=1", "NCDLT=1 DTSTOP=0.01"));
  ASSERT_EQ(run_bounded(d, "NEW INP=run.dat OUT=run"), 1);
  EXPECT_NE(d.read("run.deb").find(" The mesh collapses: PROGRAM STOPPED"), std::string::npos) << d.read("run.deb");
  EXPECT_TRUE(d.exists("run_s1.f16"));
  // With the check off the same bar runs on until the element has no length left.
  test::TempDir off;
  off.write("run.dat", test::replaced_once(kPushedBar, "NCDLT=1", "NCDLT=1 DTSTOP=0"));
  run_bounded(off, "NEW INP=run.dat OUT=run");
  EXPECT_EQ(off.read("console.txt").find("The mesh collapses"), std::string::npos);
}

// The collapsing bar with DTSTOP 0.01 and a dump every 10 steps, resumed from the first dump:
// it stops where the run stopped, its DTSTOP being the dump's (with the default 1e-4 it ran on
// to an increment a hundred times smaller).
TEST(E2eRunGuards, ResumedRunKeepsItsCollapseCheck) {
  const std::string data = test::replaced_once(kPushedBar, "NCDLT=1", "NCDLT=1 DTSTOP=0.01");
  test::TempDir a, c;
  a.write("run.dat", data);
  ASSERT_EQ(run_bounded(a, "NEW INP=run.dat OUT=run FRQ=-10"), 1);
  ASSERT_TRUE(a.exists("run_s1.001"));
  c.write("run.dat", data);
  for (const char* f : {"run_s1.001", "run_s1.001.f16", "run_s1.001.f17"})
    std::filesystem::copy_file(a.dir / f, c.dir / f);
  EXPECT_EQ(run_bounded(c, "RES INP=run.dat OUT=run FRQ=-10 RSF=run_s1.001"), 1);
  EXPECT_NE(c.read("console.txt").find("fell below DTSTOP = 1.0000E-02"), std::string::npos) << c.read("console.txt");
  for (const char* f : {"run_s1.f16", "run_s1.f17"}) EXPECT_TRUE(c.read(f) == a.read(f)) << f;
}

// A welded-sheet model with a node moved a million units away: the sheet's forces turn NaN in
// the first step. The run stops with status 1 naming the node, and writes no results after.
TEST(E2eRunGuards, StateThatTurnsNonFiniteStopsTheRun) {
  test::TempDir d;
  d.write("sheets.dat", test::replaced_once(data_file("e2e/welded_sheets.dat"), "\n    13 0.0 1.0 0.5\n",
                                            "\n    13 1.0E6 1.0 0.5\n"));
  EXPECT_EQ(test::run_tarsk(d, "NEW INP=sheets.dat OUT=sheets"), 1);
  const std::string console = d.read("console.txt");
  const std::string said = "ERROR: The state of the run is no longer finite at step 2, time 2.5000E-01: the internal "
                           "force of node 11 (dof 1) is NaN; the run stops before writing results from it";
  EXPECT_NE(console.find(said), std::string::npos) << console;
  EXPECT_NE(d.read("sheets.deb").find(said), std::string::npos) << d.read("sheets.deb");
  EXPECT_EQ(console.find("NORMAL END"), std::string::npos) << console;
  // The listing's result tables hold nothing of the non-finite state.
  const std::string listing = d.read("sheets.rsn");
  EXPECT_EQ(listing.find("NaN"), std::string::npos);
  EXPECT_EQ(listing.find("nan"), std::string::npos);
}

// A plate that thins past its section's minimum thickness ratio in a run whose standard input is
// no terminal: nothing is asked, the run stops at the thickness control and says so.
TEST(E2eRunGuards, ThicknessDialogWithNoTerminalAsksNothing) {
  test::TempDir d;
  d.write("plate.dat", test::replaced_once(data_file("lbst/pulled_plate.dat"), "NUMAT = 1, NLAYR = 3, THICK = 0.1",
                                           "NUMAT = 1, NLAYR = 3, THICK = 0.1, MINTHI = 0.999"));
  EXPECT_EQ(test::run_tarsk(d, "NEW INP=plate.dat OUT=plate"), 1);
  const std::string console = d.read("console.txt");
  EXPECT_EQ(console.find("Y/N"), std::string::npos) << console;
  const std::size_t ratio = console.find(" thickness ratio limit exceeded, TH_RATIO: 0.999\n");
  EXPECT_NE(ratio, std::string::npos) << console;
  EXPECT_EQ(console.find("TH_RATIO"), console.rfind("TH_RATIO")) << "said once: " << console;
  EXPECT_NE(console.find(" No terminal to answer: the run stops at the thickness control (answer N)\n"),
            std::string::npos) << console;
  const std::string choice = " No terminal to answer: no new strategy with modified velocities (nst.dat) is written\n";
  EXPECT_NE(console.find(choice), std::string::npos) << console;
  EXPECT_NE(d.read("plate.deb").find(choice), std::string::npos) << d.read("plate.deb");
  EXPECT_NE(console.find("*** END PROGRAM - PROBLEMS DETECTED ***"), std::string::npos) << console;
  EXPECT_FALSE(d.exists("nst.dat"));
}

#endif

}  // namespace
}  // namespace tarsk::e2e_run_guards_test
