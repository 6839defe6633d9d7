// Runs that must not go on: a resume from damaged result copies, a state that turned
// non-finite, a time step that collapsed, data whose step count no machine reaches, and a
// dialog that has nobody to answer it. Each stops with status 1 and says why, or (the dialog)
// ends as a batch run must.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>

#include "input_fixture.hpp"

namespace tarsk::e2e_run_guards_test {
namespace {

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

#endif

}  // namespace
}  // namespace tarsk::e2e_run_guards_test
