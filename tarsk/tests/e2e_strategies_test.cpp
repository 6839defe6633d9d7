// Runs the program on pseudo-static and positioning strategies and checks what it writes
// against the statics and the rigid motion worked out by hand.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/new_strategy_file.hpp"
#include "input_fixture.hpp"
#include "kin_fixture.hpp"
#include "run/curves.hpp"
#include "run/kinc_db.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::e2e_strategies_test {
namespace {

#ifdef TARSK_EXE

std::string data_file(const std::string& name) {
  std::ifstream in(std::string(TARSK_TEST_DATA) + "/e2e/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t p = text.find(from);
  EXPECT_NE(p, std::string::npos) << from;
  if (p != std::string::npos) text.replace(p, from.size(), to);
  return text;
}

struct ProgramRun {
  test::TempDir d;
  int status = -1;
  explicit ProgramRun(const std::string& data) {
    d.write("run.dat", data);
    const std::string cmd = "cd '" + d.dir.string() + "' && '" + TARSK_EXE +
                            "' run.dat OUT=run > console.txt 2>&1 < /dev/null";
    const int rc = std::system(cmd.c_str());
    status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
};

TEST(E2eStrategies, PseudoStaticStageStopsAtTheIterationLimit) {
  // Tolerance type 4 never converges: the first step fails after MITER iterations and the
  // run ends with the final geometry and the problem lines.
  ProgramRun r(replaced(data_file("relaxed_bars.dat"), "MITER=2000 TOLER=1E-6 ITTOL=1", "MITER=100 TOLER=1E-6 ITTOL=4"));
  EXPECT_EQ(r.status, 1);
  const std::string con = r.d.read("console.txt");
  EXPECT_NE(con.find(" Istep=     1  DelT= 0.250E+00  Time= 0.2500E+00 FR="), std::string::npos) << con;
  EXPECT_NE(con.find("+  Itera=   100  Lambda=   0.2500E+00"), std::string::npos) << con;
  EXPECT_NE(con.find("             NO CONVERGENCE IN ITERATIVE ALGORITHM : PROGRAM STOPPED\n"
                     "                  FINAL GEOMETRY SAVED FOR POSTPROCESSING!\n"),
            std::string::npos)
      << con;
  EXPECT_NE(con.find("*** END PROGRAM - PROBLEMS DETECTED ***"), std::string::npos) << con;
  const std::string deb = r.d.read("run.deb");
  EXPECT_NE(deb.find("*** ERRONEOUS RESULTS POSSIBLY ***"), std::string::npos);
  EXPECT_TRUE(r.d.exists("run_s1.001"));
}

TEST(E2eStrategies, PseudoStaticBarFollowsItsPulledEnd) {
  // Node 2 of a bar (E = 100, A = 1, L = 2) is pulled at 0.01 per unit time; the bar has no
  // free dof, so every step is in balance at once and converges at the first tested
  // iteration, 2 NIDES + 1. The history holds u = 0.01 t after every step, the Gauss-point
  // results the stress E u / L at the output times 0.5 and 1.
  ProgramRun r(data_file("pulled_bar.dat"));
  ASSERT_EQ(r.status, 0) << r.d.read("console.txt");
  const std::string deb = r.d.read("run.deb");
  for (int k = 1; k <= 4; ++k)
    EXPECT_NE(deb.find("Convergence in Istep =    " + std::to_string(k) + "     in Iterations=      41"),
              std::string::npos)
        << deb;
  EXPECT_NE(r.d.read("console.txt").find(" Istep=     4  DelT= 0.250E+00  Time= 0.1000E+01 FR= 0.000000  KR= 0.000000"),
            std::string::npos);

  veldran::RecordReader p11(r.d.dir / "run_s1.p11");
  ASSERT_TRUE(p11.next_record());
  int k = 0;
  while (p11.next_record()) {
    ASSERT_EQ(p11.record_size(), 32u);
    const double t = p11.get_real();
    EXPECT_NEAR(t, 0.25 * k, 1e-15);
    EXPECT_NEAR(p11.get_real(), 0.01 * t, 1e-14) << t;
    EXPECT_EQ(p11.get_real(), 0.0);
    EXPECT_EQ(p11.get_real(), 0.0);
    ++k;
  }
  EXPECT_EQ(k, 5);

  veldran::RecordReader f16(r.d.dir / "run_s1.f16");
  for (const double t : {0.5, 1.0}) {
    ASSERT_TRUE(f16.next_record());
    EXPECT_NEAR(f16.get_real(), 100.0 * 0.01 * t / 2.0, 1e-12) << t;
  }
  EXPECT_FALSE(f16.next_record());
  EXPECT_TRUE(r.d.exists("run_s1.001"));  // the dump at the end of the stage
}

TEST(E2eStrategies, PseudoStaticCountsAtTheIntLimit) {
  // Convergence is tested after 2 NIDES iterations or at NPERI, whichever comes first, and a
  // velocity set number beyond the sets takes the last one; both hold at the int limits.
  struct Case {
    const char* what;
    const char* from;
    const char* to;
    int iterations;  // of every step
  };
  const Case cases[] = {
      // MITER (not reached) left at its default keeps the record within its 88 columns.
      {"NIDES at the top", "NIDES=20 NPERI=100 MITER=2000", "NIDES=2147483647 NPERI=100", 100},
      {"LVSET at the bottom", "MITER=2000 TOLER=1E-6 ITTOL=1 LVSET=-1", "TOLER=1E-6 ITTOL=1 LVSET=-2147483648", 41},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ProgramRun r(replaced(data_file("pulled_bar.dat"), k.from, k.to));
    ASSERT_EQ(r.status, 0) << r.d.read("console.txt");
    const std::string deb = r.d.read("run.deb");
    for (int step = 1; step <= 4; ++step)
      EXPECT_NE(deb.find("Convergence in Istep =    " + std::to_string(step) + "     in Iterations=" +
                         std::string(k.iterations < 100 ? 6 : 5, ' ') + std::to_string(k.iterations)),
                std::string::npos)
          << deb;
  }
}

TEST(E2eStrategies, PseudoStaticSteelBarsInRealUnitsRelax) {
  // Steel (E 2.1e5, density 7.8e-9) in mm: the lumped masses are far too small for a
  // pseudo-step of 1, so they are scaled. Bars of 100 and 200 with the end pulled by 0.3:
  // the middle node takes a third of the end displacement.
  ProgramRun r(data_file("steel_bars.dat"));
  ASSERT_EQ(r.status, 0) << r.d.read("console.txt");
  const std::string deb = r.d.read("run.deb");
  EXPECT_NE(deb.find("Convergence in Istep =    2"), std::string::npos) << deb;
  EXPECT_NE(r.d.read("run.rsn").find(" Fictitious mass: the lumped masses times"), std::string::npos);
  veldran::RecordReader p11(r.d.dir / "run_s1.p11");
  ASSERT_TRUE(p11.next_record());
  double t = 0.0, u2 = 0.0, u3 = 0.0;
  while (p11.next_record()) {
    t = p11.get_real();
    u2 = p11.get_real();
    p11.get_real();
    u3 = p11.get_real();
  }
  EXPECT_NEAR(t, 1.0, 1e-12);
  EXPECT_NEAR(u3, 0.3, 1e-12);
  EXPECT_NEAR(u2, 0.1, 1e-3);
}

TEST(E2eStrategies, PseudoStaticStageMustRunForwardsInSteps) {
  struct Case {
    const char* what;
    std::string data;
    const char* message;
  };
  const std::string bars = data_file("relaxed_bars.dat");
  const std::string second = "NEW_STRATEGY\nTITLE: back\nSTATIC ENDTM=0.5 SSTEP=2\nEND_CONTROL\nEND_STRATEGY\nEND_DATA\n";
  const Case cases[] = {
      {"no steps", replaced(bars, "SSTEP=4", "SSTEP=0"), "CONTOL: SSTEP must be >0"},
      {"steps backwards", replaced(bars, "SSTEP=4", "SSTEP=-2"), "CONTOL: SSTEP must be >0"},
      {"end at the start", replaced(bars, "ENDTM=1.0", "ENDTM=0.0"), "CONTOL: ENDTM must be after the start time"},
      {"end before the current time", replaced(data_file("pulled_bar.dat"), "END_DATA\n", second),
       "CONTOL: ENDTM must be after the start time"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ProgramRun r(k.data);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.d.read("run.deb").find(k.message), std::string::npos) << r.d.read("run.deb");
    EXPECT_EQ(r.d.read("console.txt").find("NORMAL END OF EXECUTION"), std::string::npos);
  }
}

int run_in(const test::TempDir& d, const std::string& args) {
  const std::string cmd = "cd '" + d.dir.string() + "' && '" + TARSK_EXE + "' " + args +
                          " > console.txt 2>&1 < /dev/null";
  const int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(E2eStrategies, ResumedPseudoStaticStageEndsAsAnUninterruptedOne) {
  // A dump after every step; the run resumed from the third one carries the pseudo-static
  // state over and writes the same final dump.
  test::TempDir a, b, c;
  for (const test::TempDir* d : {&a, &b, &c}) d->write("bar.dat", data_file("pulled_bar.dat"));
  ASSERT_EQ(run_in(a, "NEW INP=bar.dat OUT=bar FRQ=-1"), 0) << a.read("console.txt");
  ASSERT_EQ(run_in(b, "NEW INP=bar.dat OUT=bar FRQ=-1"), 0);
  ASSERT_EQ(run_in(c, "NEW INP=bar.dat OUT=bar FRQ=-1"), 0);
  ASSERT_TRUE(c.exists("bar_s1.003"));
  std::filesystem::remove(c.dir / "bar_s1.004");
  ASSERT_EQ(run_in(c, "RES INP=bar.dat OUT=bar FRQ=-1 RSF=bar_s1.003"), 0) << c.read("console.txt");
  EXPECT_NE(c.read("console.txt").find("+ PROGRAM SUCCESFULLY RESTARTED"), std::string::npos);
  // The log goes on from the interrupted run: after the resume only the last step.
  const std::string deb = c.read("bar.deb");
  const std::string resumed = deb.substr(std::min(deb.size(), deb.rfind("+ PROGRAM SUCCESFULLY RESTARTED")));
  EXPECT_NE(resumed.find("Convergence in Istep =    4"), std::string::npos) << resumed;
  EXPECT_EQ(resumed.find("Convergence in Istep =    3"), std::string::npos) << resumed;

  const auto ra = test::expect_same_final_dump(a, b, c, "bar_s1.004");
}

TEST(E2eStrategies, PositioningMovesTheListedSetAndEndsWithADump) {
  ProgramRun r(data_file("positioned_bar.dat"));
  ASSERT_EQ(r.status, 0) << r.d.read("console.txt");
  const std::string con = r.d.read("console.txt");
  EXPECT_NE(con.find("*** MOVING NODES AND INITIALIZING NEW STAGE ANALYSIS ***"), std::string::npos);
  EXPECT_NE(con.find("    --- T R A N S L A T I N G   &   R O T A T I N G--"), std::string::npos);
  EXPECT_NE(con.find("***  END OF STAGE 2: Bar turned a quarter about z and lifted"), std::string::npos) << con;
  EXPECT_NE(con.find("*** NORMAL END OF EXECUTION ***"), std::string::npos);
  EXPECT_TRUE(r.d.exists("run_s2.001"));

  // The first stage pulls node 2 from (2, 0, 0) to (2.01, 0, 0). The positioning turns the
  // bar a quarter about z through the origin and lifts it by 0.5: node 1 ends at (0, 0.5, 0),
  // node 2 at (0, 2.51, 0); the complete output of the stage holds the displacements from
  // the initial positions.
  veldran::RecordReader f17(r.d.dir / "run_s2.f17");
  int groups = 0;
  while (f17.next_record()) {
    if (f17.record_size() != 13) continue;
    ++groups;
    const double expected[2][3] = {{0.0, 0.5, 0.0}, {-2.0, 2.51, 0.0}};
    for (int node = 0; node < 2; ++node) {
      ASSERT_TRUE(f17.next_record());
      ASSERT_EQ(f17.record_size(), 24u);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(f17.get_real(), expected[node][i], 1e-14) << node << " " << i;
    }
  }
  EXPECT_EQ(groups, 1);
}

TEST(E2eStrategies, NewStrategyFileRunsOnFromTheLastDump) {
  // The run stops at t = 1 of a strategy meant to end at 2; the user asks for velocities 20 %
  // lower. The file "nst.dat" written for the model's velocity set (2 along x on node 2) runs
  // on from the dump: 1.6 up to the stretched end 1 + 1 / 0.8 = 2.25. The curve of its load
  // set (a ramp to 0.4 at t = 4, named by a quoted label) is stretched in time as well.
  test::TempDir d;
  d.write("bar.dat", test::replaced_once(data_file("velocity_bar.dat"), "END_STRATEGY",
                                         "LOAD_DATA\n  LOAD_SET 'push'\n    End push\n"
                                         "  CURVE_DATA, LTYPE = 3, NUMPTS = 2\n  0.0 0.0\n  4.0 0.4\n"
                                         "  POINT_LOADS\n    2 0.0 0.001 0.0\n  END_POINT_LOADS\n  END_SET\n"
                                         "END_LOAD_DATA\nEND_STRATEGY"));
  ASSERT_EQ(run_in(d, "NEW INP=bar.dat OUT=run"), 0) << d.read("console.txt");
  ASSERT_TRUE(d.exists("run_s1.001"));

  test::KinModel m(2, 3, 3);
  m.t.c_input.FILE_PREFIX = d.dir.string() + "/";
  m.data("VEL_SET = pull\nCURVE_DATA, LTYPE=3, NUMPTS=2\n0.0 2.0\n4.0 2.0\n2 1.0 0.0 0.0\nEND_VELOCITY_SET\n"
         "END_PRESCRIBED_VELOCITIES\n");
  std::string code = "NEW   ";
  RDVEL0(m.t, code);
  ADD_CUR(CURVE_REC{"push", 9, {3, 1, 0, 4, 1, 0, 0, 4, 0.4}}, m.t.curv.curves);
  GEN_CURPA(m.t.curv);
  m.t.outp.OUTKND = 'T';
  m.t.outp.HSTINT = 0.25;
  m.t.outp.POSTIN = {1, 10.0};
  std::istringstream answers("y\n20\n");
  MODCUR(m.t, 1.0, 2.0, 1, answers);
  m.t.c_input.units.close(47);
  ASSERT_TRUE(d.exists("nst.dat"));

  ASSERT_EQ(run_in(d, "RES INP=nst.dat OUT=run RSF=run_s1.001"), 0) << d.read("console.txt") << d.read("nst.dat");
  veldran::RecordReader p11(d.dir / "run_s2.p11");
  ASSERT_TRUE(p11.next_record());
  // From the first step on, the node moves at 1.6 up to the stretched end. As in a run never
  // interrupted, the new strategy's history begins at its first output time after its start:
  // the output at t = 1, which the dump ends with, wrote complete results.
  std::vector<std::pair<double, double>> tu;
  while (p11.next_record()) {
    const double t = p11.get_real();
    tu.emplace_back(t, p11.get_real());
  }
  ASSERT_GE(tu.size(), 3u);
  EXPECT_NEAR(tu.front().first, 1.25, 1e-12);
  EXPECT_NEAR(tu.front().second, 2.0 + 1.6 * 0.25, 1e-12);
  for (std::size_t i = 1; i < tu.size(); ++i)
    EXPECT_NEAR(tu[i].second - tu[i - 1].second, 1.6 * (tu[i].first - tu[i - 1].first), 1e-12) << tu[i].first;
  EXPECT_NEAR(tu.back().first, 2.25, 1e-12);

  // The curves the resumed run ends with, as its last dump holds them: the counts, then the
  // names and the packed parameters (two positions, then per curve its type, use, start, end,
  // search position and points).
  const auto records = test::record_bytes(d.dir / "run_s2.001");
  std::size_t k = 1;
  while (k < records.size() && !(records[k - 1].size() == 8 && records[k].size() == 60 + 8 * 26)) ++k;
  ASSERT_LT(k, records.size()) << "the curve record";
  EXPECT_EQ(records[k].substr(0, 60), std::string("PULL") + std::string(26, ' ') + "push" + std::string(26, ' '));
  std::vector<double> curpa(26);
  std::memcpy(curpa.data(), records[k].data() + 60, 8 * 26);
  const std::vector<std::pair<int, double>> expected = {
      {1, 3}, {2, 16},                                                                            // positions
      {3, 3}, {4, -1}, {5, 0}, {6, 4.75}, {8, 0}, {9, 2}, {10, 1}, {11, 2}, {12, 1}, {13, 1.6}, {14, 4.75}, {15, 1.6},
      {16, 3}, {17, 1}, {18, 0}, {19, 4.75}, {21, 0}, {22, 0}, {23, 1}, {24, 0.1}, {25, 4.75}, {26, 0.4}};
  for (const auto& [at, v] : expected) EXPECT_NEAR(curpa[static_cast<std::size_t>(at - 1)], v, 1e-12) << at;
}

#endif

}  // namespace
}  // namespace tarsk::e2e_strategies_test
