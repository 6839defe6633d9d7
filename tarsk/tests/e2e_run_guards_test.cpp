// Runs that must not go on: a resume from damaged result copies, a state that turned
// non-finite, a time step that collapsed, data whose step count no machine reaches, and a
// dialog that has nobody to answer it. Each stops with status 1 and says why, or (the dialog)
// ends as a batch run must.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>

#include "elements/lbst/lbst_forces.hpp"
#include "input_fixture.hpp"
#include "materials/mat_db.hpp"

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
  const std::string data = fixed_step_bar();
  test::TempDir d;
  d.write("bar.dat", data);
  // FRQ=-100: a dump every 100 steps, each with copies of the result files.
  ASSERT_EQ(test::run_tarsk(d, "NEW INP=bar.dat OUT=bar FRQ=-100"), 0) << d.read("console.txt");
  const std::string dump = d.read("bar_s1.001");
  const std::string f17 = d.read("bar_s1.001.f17");
  const std::string f16 = d.read("bar_s1.001.f16");
  ASSERT_GT(f17.size(), 100u);
  ASSERT_GT(f16.size(), 16u);
  std::string misframed = f16;
  misframed[misframed.size() - 1] = static_cast<char>(misframed.back() ^ 0x10);  // the last trailing length

  struct Case {
    const char* what;
    std::string name, text;
    int status;
  } cases[] = {
      {"copies as written", "bar_s1.001.f17", f17, 0},
      {".f17 cut to half", "bar_s1.001.f17", f17.substr(0, f17.size() / 2), 1},
      {".f17 cut inside a length word", "bar_s1.001.f17", f17.substr(0, 2), 1},
      {".f16 with a wrong trailing length", "bar_s1.001.f16", misframed, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    test::TempDir r;
    r.write("bar.dat", data);
    r.write("bar_s1.001", dump);
    r.write("bar_s1.001.f16", f16);
    r.write("bar_s1.001.f17", f17);
    r.write(k.name, k.text);
    const int status = test::run_tarsk(r, "RES INP=bar.dat OUT=bar FRQ=-100 RSF=bar_s1.001");
    const std::string console = r.read("console.txt");
    EXPECT_EQ(status, k.status) << console;
    if (k.status == 0) {
      EXPECT_NE(console.find("+ PROGRAM SUCCESFULLY RESTARTED"), std::string::npos) << console;
      continue;
    }
    EXPECT_NE(console.find("ERROR: Damaged result copy, the run cannot resume: "), std::string::npos) << console;
    EXPECT_NE(console.find(k.name), std::string::npos) << console;
    EXPECT_EQ(console.find("SUCCESFULLY"), std::string::npos) << console;
    // Nothing was copied over the run's result files.
    EXPECT_FALSE(r.exists("bar_s1.f17"));
    EXPECT_FALSE(r.exists("bar_s1.f16"));
  }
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
