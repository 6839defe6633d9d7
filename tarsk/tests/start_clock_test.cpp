// CPU clock, phase timers, step lines, banner, report and timing table.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "driver/screen_report.hpp"
#include "input/c_input.hpp"
#include "run/run_clock.hpp"

namespace tarsk::start_clock_test {
namespace {

// A clock whose CPU readings are set by the test.
struct FakeCpu {
  double now = 0.0;
  RunClock clk;
  FakeCpu() {
    clk.cpu_source = [this] { return now; };
  }
};

TEST(StartClock, DayWrapAndPhaseTimers) {
  FakeCpu f;
  struct Step {
    double raw, expect;
  };
  // A clock that restarts after a day: 90000 s falls to 100 s, read as 86500 s.
  const Step steps[] = {{10.0, 10.0}, {90000.0, 90000.0}, {100.0, 86500.0}, {30000.0, 116400.0}};
  for (const auto& s : steps) {
    f.now = s.raw;
    EXPECT_EQ(TIMUSE(f.clk), s.expect) << s.raw;
  }
  // A drop before half a day adds nothing.
  FakeCpu g;
  g.now = 40000.0;
  TIMUSE(g.clk);
  g.now = 5.0;
  EXPECT_EQ(TIMUSE(g.clk), 5.0);

  FakeCpu h;
  h.now = 1.0;
  TIMING(h.clk, 13, 1);
  h.now = 3.5;
  TIMING(h.clk, 13, 2);
  h.now = 10.0;
  TIMING(h.clk, 13, 1);
  h.now = 11.0;
  TIMING(h.clk, 13, 2);
  EXPECT_EQ(h.clk.TIMES[12], 3.5);
  h.now = 20.0;
  TIMING(h.clk, 13, 1);  // never ended: the total stays
  EXPECT_EQ(h.clk.TIMES[12], 3.5);
  EXPECT_EQ(h.clk.TIMES[32], 20.0);
  // The real clock advances and is never negative.
  RunClock real;
  const double a = TIMUSE(real);
  volatile double x = 0;
  for (int i = 0; i < 2000000; ++i) x = x + 1e-9 * i;
  EXPECT_GE(TIMUSE(real), a);
  EXPECT_GE(a, 0.0);
}

TEST(StartClock, StepLinesAndEstimate) {
  EXPECT_EQ(hms(3725), "1:02:05");
  EXPECT_EQ(hms(800), "0:13:20");
  // 1000 steps took 20 s, dt 1e-6, time 0.01 of 0.05: 800 s left.
  EXPECT_EQ(step_estimate(20.0, 0.05, 0.01, 1000, 1e-6), 800);
  EXPECT_EQ(step_estimate(20.0, 0.05, 0.01, 0, 1e-6), 0);

  C_INPUT c;
  std::ostringstream con, log;
  c.console = &con;
  c.log = &log;
  FakeCpu f;
  f.now = 100.0;
  bool first = true;
  SCREEN(c, f.clk, 1000, 1e-6, 0.001, 0.0, 0.05, first);
  EXPECT_FALSE(first);
  EXPECT_TRUE(con.str().empty());
  EXPECT_TRUE(log.str().empty());
  f.now = 120.0;
  SCREEN(c, f.clk, 2000, 1e-6, 0.01, -3605.6, 0.05, first);
  // CPU 120 - (-3605.6) = 3725.6 s shows 1:02:05.
  EXPECT_EQ(con.str(),
            "+ Step 2000  DelT= 0.1000E-05  T=0.10000E-01  CPU 1:02:05  CPU to end 0:13:20\n");
  EXPECT_EQ(log.str(),
            "* STEP 2000   DelT=  0.1000E-05   Time= 0.10000E-01   CPU 1:02:05  CPU to end stage "
            "(est.) 0:13:20\n");
  // A failed log write stops the run.
  std::ostringstream bad;
  bad.setstate(std::ios::badbit);
  c.log = &bad;
  f.now = 130.0;
  EXPECT_ANY_THROW(SCREEN(c, f.clk, 3000, 1e-6, 0.02, 0.0, 0.05, first));
}

TEST(StartClock, BannerForBothWords) {
  const int d[3] = {2026, 3, 7}, t[3] = {9, 5, 2};
  const auto v = banner_lines("BEGINP", " VELDRAN", d, t);
  ASSERT_GE(v.size(), 19u);
  EXPECT_EQ(v[0], "");
  EXPECT_EQ(v[1], "");
  EXPECT_EQ(v[2], std::string(35, ' ') + "V E L D R A N ");
  EXPECT_EQ(v[3], "");
  EXPECT_EQ(v[4].substr(0, 42), std::string(33, ' ') + "version: ");
  EXPECT_EQ(v[5].substr(0, 39), std::string(33, ' ') + "date: ");
  EXPECT_EQ(v[9], std::string(24, ' ') + "COMPOSITE STRUCTURES DYNAMIC ANALYSIS");
  EXPECT_EQ(v[11], std::string(38, ' ') + "by the");
  EXPECT_EQ(v[13], std::string(31, ' ') + "Finite Element Method");
  EXPECT_EQ(v[16], std::string(23, ' ') + "Started at  09:05:02  on  07/03/2026");
  EXPECT_EQ(v.size(), 19u);
  const auto q = banner_lines("RESTAR", "Quendar ", d, t);
  EXPECT_EQ(q[2], std::string(33, ' ') + "Q u e n d a r ");
  EXPECT_EQ(q[16], std::string(23, ' ') + "RE-Started at  09:05:02  on  07/03/2026");
  EXPECT_EQ(banner_lines("OTHER ", " VELDRAN", d, t).size(), 16u);
}

struct TempDir {
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::path dir;
  TempDir() {
    dir = std::filesystem::temp_directory_path() /
          ("tarsk_start_" + std::to_string(::getpid()) +
           "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
  }
  ~TempDir() {
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }
};

std::string slurp(const std::string& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Matches TEXT against PATTERN, in which '@' stands for a report date and time
// ("dd/mm/yyyy AT h:mm:ss") and '%' for one or more digits.
bool like(const std::string& text, const std::string& pattern) {
  std::size_t i = 0;
  auto digits = [&](std::size_t min, std::size_t max) {
    std::size_t n = 0;
    while (i < text.size() && n < max && std::isdigit(static_cast<unsigned char>(text[i]))) {
      ++i;
      ++n;
    }
    return n >= min;
  };
  auto lit = [&](char ch) { return i < text.size() && text[i++] == ch; };
  for (char p : pattern) {
    if (p == '@') {
      if (!(digits(2, 2) && lit('/') && digits(2, 2) && lit('/') && digits(4, 4) && lit(' ') &&
            lit('A') && lit('T') && lit(' ') && digits(1, 2) && lit(':') && digits(2, 2) &&
            lit(':') && digits(2, 2)))
        return false;
    } else if (p == '%') {
      if (!digits(1, 20)) return false;
    } else if (!lit(p)) {
      return false;
    }
  }
  return i == text.size();
}

TEST(StartReport, NewRunThenResumeThenReplacedEstimate) {
  TempDir tmp;
  C_INPUT c;
  c.BASE_NAME = "run";
  RunClock clk;
  std::ofstream("run.rpt") << "old report of an earlier run\n";
  WRTRPT(c, clk, "BEGINP", 0, {});
  EXPECT_TRUE(like(slurp("run.rpt"), "# PROGRAM STARTED: @\n  COMMAND LINE: \n")) << slurp("run.rpt");
  // A resumed run continues the report.
  C_INPUT c2;
  c2.BASE_NAME = "run";
  WRTRPT(c2, clk, "RESTAR", 2, {"RES", "RSF=run_s1.001"});
  const std::string s = slurp("run.rpt");
  EXPECT_TRUE(like(s, "# PROGRAM STARTED: @\n  COMMAND LINE: \n\n# PROGRAM RE-STARTED: @\n"
                      "  COMMAND LINE: RES RSF=run_s1.001 \n"))
      << s;
  // Only the newest estimate line stays.
  ReportExtra e;
  e.step = 10;
  e.dt = 1e-6;
  e.est_seconds = 65;
  WRTRPT(c2, clk, "WTIME", 0, {}, e);
  e.step = 20;
  WRTRPT(c2, clk, "WTIME", 0, {}, e);
  e.old_count = 100;
  e.new_count = 90;
  WRTRPT(c2, clk, "DELNOD", 0, {}, e);
  WRTRPT(c2, clk, "NOTHING", 0, {}, e);
  const std::string after = slurp("run.rpt");
  EXPECT_EQ(after.find("STEP= 10"), std::string::npos);
  EXPECT_EQ(after.find("STEP= 20"), std::string::npos);
  EXPECT_EQ(after.substr(s.size()),
            "  SOME NODES HAVE BEEN DELETED. THE NUMBER OF NODES CHANGED FROM 100 TO 90\n");
  // A check run keeps no report.
  C_INPUT c3;
  c3.BASE_NAME = "chk";
  c3.CHECK_RUN = true;
  WRTRPT(c3, clk, "BEGINP", 0, {});
  EXPECT_FALSE(std::filesystem::exists("chk.rpt"));
}

TEST(StartReport, StageAndEndLines) {
  TempDir tmp;
  struct Case {
    const char* task;
    bool check;
    ReportExtra extra;
    const char* pattern;  // the lines the task adds
  };
  ReportExtra title;
  title.title = "Deep drawing";
  ReportExtra refine;
  refine.refinement = 2;
  refine.old_count = 10;
  refine.new_count = 14;
  ReportExtra added = refine;
  added.refinement = 0;
  ReportExtra node;
  node.label = 1234;
  node.new_count = 77;
  const Case cases[] = {
      {"STRSTR", false, title, "\n  NEW STAGE: \"Deep drawing\"\n  BEGIN STAGE: @\n"},
      {"STRSTR", true, title, "\n  NEW STAGE: \"Deep drawing\"\n  BEGIN STAGE CHECK: @\n"},
      {"ENDSTR", false, {},
       "  END OF STAGE: @\n  STAGE DURATION: 0 hours 0 minutes % seconds.\n"
       "  EXECUTION TIME: 0 hours 0 minutes % seconds.\n"},
      {"ENDSTR", true, {}, "  END OF STAGE CHECK: @\n  INPUT DATA STRUCTURE OK !\n"},
      {"CLOSE", false, {},
       "\n  NORMAL END OF PROGRAM EXECUTION: @\n  EXECUTION TIME: 0 hours 0 minutes % seconds.\n"},
      {"CLOSE", true, {}, "\n  NORMAL END OF CHECK PROGRAM EXECUTION: @\n  FILE CHECKED. DATA STRUCTURE OK.\n"},
      {"ENDSPB", false, {}, "  IMPLICIT SPRINGBACK INPUT PREPARED: @\n"},
      {"NUMNOD", false, node, "  NUMBER OF NODES: 77\n"},
      {"REFNOD", false, refine, "  REFINEMENT 2 HAS CHANGED THE NUMBER OF NODES FROM 10 TO 14\n"},
      {"REFNOD", false, added, "  SOME NODES HAVE BEEN ADDED. THE NUMBER OF NODES CHANGED FROM 10 TO 14\n"},
      {"BADPSNAP", false, node,
       "  ERROR: Node 1234 is not a master node with prescribed velocity.\n"
       "         Snaps refinement based on displacements can not be done.\n"},
  };
  for (const auto& cs : cases) {
    C_INPUT c;
    c.BASE_NAME = "stage";
    RunClock clk;
    WRTRPT(c, clk, "BEGINP", 0, {});
    WRTRPT(c, clk, "STRSTR", 0, {}, title);
    c.report->flush();
    const std::size_t before = slurp("stage.rpt").size();
    c.CHECK_RUN = cs.check;
    WRTRPT(c, clk, cs.task, 0, {}, cs.extra);
    c.report->flush();
    const std::string added_text = slurp("stage.rpt").substr(before);
    EXPECT_TRUE(like(added_text, cs.pattern)) << cs.task << ":\n" << added_text;
  }
}

TEST(StartTiming, TableLayout) {
  RunClock clk;
  clk.TIMES[0] = 2.0;    // initial computations
  clk.TIMES[5] = 1.0;    // data input: 50 % of phase 1
  clk.TIMES[12] = 4.0;   // time integration
  clk.TIMES[17] = 1.0;   // file closing
  clk.TIMES[18] = 3725.9;  // total
  const std::string s = timing_table_text(clk);
  std::vector<std::string> l;
  std::stringstream ss(s);
  for (std::string x; std::getline(ss, x);) l.push_back(x);
  ASSERT_EQ(l.size(), 54u);
  EXPECT_EQ(l[52], "");
  EXPECT_EQ(l[53], "");
  EXPECT_EQ(l[0], "");
  EXPECT_EQ(l[3], "T I M I N G   I N F O R M A T I O N");
  EXPECT_EQ(l[5], "     ACCION                           CPU(SEC)         %");
  EXPECT_EQ(l[7], "     INITIAL COMPUTATIONS .........    0.2000E+01    0.05 %");
  EXPECT_EQ(l[9], "               RESTART INPUT-OUTPUT .........    0.0000E+00    0.00 %");
  EXPECT_EQ(l[13], "               DATA INPUT ...................    0.1000E+01   50.00 %");
  EXPECT_EQ(l[27], "     DYNAMIC ANALYSIS .............    0.3723E+04   99.92 %");
  EXPECT_EQ(l[29], "               TIME INTEGRATION .............    0.4000E+01    0.11 %");
  EXPECT_EQ(l[41], "     FILE CLOSING .................    0.1000E+01    0.03 %");
  EXPECT_EQ(l[42], "");
  EXPECT_EQ(l[43], "");
  EXPECT_EQ(l[44], "     T O T A L                        0.3726E+04");
  EXPECT_EQ(l[51], "               HOURS:      1        MINUTES: 2        SECONDS: 5");
  // Zero reference times give zero shares.
  RunClock zero;
  EXPECT_NE(timing_table_text(zero).find("DATA INPUT ...................    0.0000E+00    0.00 %"),
            std::string::npos);
}

}  // namespace
}  // namespace tarsk::start_clock_test
