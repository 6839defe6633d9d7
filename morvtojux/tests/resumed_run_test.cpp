// A tarsk run resumed from a restart dump converts to the same post-processor files as the
// run that was never interrupted: here the contact pressures, means of impulses summed over
// the time since the last history output, which spans the dump.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "post_files.hpp"
#include "veldran/testing/run_in_folder.hpp"

namespace morvtojux::resumed_run_test {
namespace {

#if defined(TARSK_EXE)

class ResumedRun : public FolderTest {};

// The sheet weighs rho t g = 1 per unit area; it rests on the plane from the start, damped.
// Dumps every 300 steps of the 1000 (t = 0.6, 1.2, 1.8 and the end); history outputs every
// 0.5, complete outputs at 1 and 2, so the dump at 1.8 falls inside a summing interval.
TEST_F(ResumedRun, ContactPressuresEqualTheUninterruptedRun) {
  write("sheet.dat", morvtojux_test::slurp(std::string(MORVTOJUX_TEST_DATA) + "/pressed_sheet.dat"));
  write("mrv.cfg", "#TOOL G\n#NODAL\nTDISP Y\n#CONTA\nPRESS Y\n#END\n");
  const ProgramRun straight = run(TARSK_EXE, "NEW INP=sheet.dat OUT=run FRQ=-300");
  ASSERT_EQ(straight.status, 0) << straight.console;
  ASSERT_EQ(run(MORVTOJUX_EXE, "run 1").status, 0);
  const std::string whole = read("run_s1.post.res");
  // The pressure of the last step at every node of the sheet.
  const std::string last = whole.substr(whole.rfind("Result \"Binder_Press\""));
  for (const char* node : {"11", "12", "13", "14"})
    EXPECT_NE(last.find("      " + std::string(node) + "  0.10001E+01\n"), std::string::npos) << node << "\n" << last;

  // The run stopped after its dump at 1.8 and resumed from it.
  ASSERT_TRUE(std::filesystem::remove(dir_ / "run_s1.004"));
  const ProgramRun resumed = run(TARSK_EXE, "RES INP=sheet.dat OUT=run FRQ=-300 RSF=run_s1.003");
  ASSERT_EQ(resumed.status, 0) << resumed.console;
  ASSERT_EQ(run(MORVTOJUX_EXE, "run 1").status, 0);
  EXPECT_EQ(read("run_s1.post.res"), whole);
}

#endif

}  // namespace
}  // namespace morvtojux::resumed_run_test
