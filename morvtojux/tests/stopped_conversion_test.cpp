// What a conversion leaves when the results are damaged, cut off or missing: a stop (status 1)
// leaves no post file of its stage and keeps, byte for byte, what an earlier conversion wrote;
// files cut inside a record are converted up to the last whole step, in well-formed files, and
// the status (1) says that the run was not converted to its end.
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "post_files.hpp"
#include "result_fixture.hpp"
#include "veldran/testing/run_in_folder.hpp"

namespace {

using namespace morvtojux_test;

enum class Damage {
  none,
  nan_in_f16,    // the bar's value of step 3 is NaN
  nan_in_f17,    // a displacement of step 3 is NaN
  f17_missing,   // the stage's ".f17" is gone
  f16_cut,       // ".f16" ends inside the record of step 3 (a killed solver)
  f17_cut,       // ".f17" ends inside the first node record of step 3
};

class StoppedConversion : public FolderTest {
 protected:
  // A 3-D stage of two nodes, one bar and three steps; ".f17" step records: a 21-byte header
  // and two 32-byte node records; ".f16": one 32-byte record per step.
  void write_stage(const std::string& stem, Damage damage) const {
    {
      RecordWriter w(dir_ / (stem + ".f17"));
      RecordWriter g(dir_ / (stem + ".f16"));
      write_head(w, 3, 3, 2, 0, "stage");
      truss_set(w);
      end_sets(w);
      for (int s = 1; s <= 3; ++s) {
        const bool spoilt = s == 3;
        step_header(w, s, 0.5 * s, 'T');
        reals(w, {0.1 * s, 0.0, 0.0});
        reals(w, {0.2 * s, spoilt && damage == Damage::nan_in_f17 ? kNaN : 0.0, 0.0});
        reals(g, {1.0 * s, spoilt && damage == Damage::nan_in_f16 ? kNaN : 2.0 * s, 0.0});
      }
    }
    const auto f16 = dir_ / (stem + ".f16"), f17 = dir_ / (stem + ".f17");
    if (damage == Damage::f17_missing) std::filesystem::remove(f17);
    if (damage == Damage::f16_cut) std::filesystem::resize_file(f16, std::filesystem::file_size(f16) - 32 + 12);
    if (damage == Damage::f17_cut)
      std::filesystem::resize_file(f17, std::filesystem::file_size(f17) - 85 + 21 + 10);
  }
  ProgramRun convert(const std::string& tool, const std::string& name) const {
    write("mrv.cfg", "#TOOL " + tool + "\n#TRUSS\nFORCE N G\n#END\n");
    write("answers.txt", "model\n");  // tool F asks for a model name
    return run(MORVTOJUX_EXE, name + " 1 < answers.txt");
  }
  // Every file of the folder and its bytes.
  std::map<std::string, std::string> snapshot() const {
    std::map<std::string, std::string> all;
    for (const std::string& n : names()) all[n] = read(n);
    return all;
  }
  // The steps a stage's post files hold (tool F: 0), -1 when a file is not well-formed.
  int steps_written(const std::string& tool, const std::string& stem) const {
    if (tool == "B") {
      const std::string b = gunzip(dir_ / (stem + ".post.bin"));
      return b.empty() ? -1 : static_cast<int>(named(binary_results(b), "Total_Disp").size());
    }
    if (tool == "A" || tool == "G") {
      const std::string res = read(stem + ".post.res"), msh = read(stem + ".post.msh");
      const auto count = [&res](const std::string& what) {
        int n = 0;
        for (std::size_t at = res.find(what); at != std::string::npos; at = res.find(what, at + 1)) ++n;
        return n;
      };
      // Every result block closed, and the mesh file ended.
      if (count("\nValues\n") != count("\nEnd Values\n") || !msh.ends_with("End Elements\n")) return -1;
      return static_cast<int>(named(text_results(res), "Total_Disp").size());
    }
    if (tool == "T") {
      int n = 0;
      while (exists(stem + "l" + std::string(n + 1 < 10 ? "00" : "0") + std::to_string(n + 1) + ".dat")) ++n;
      return n;
    }
    return 0;
  }
  static std::string last_line(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text.substr(text.rfind('\n') + 1);
  }
};

TEST_F(StoppedConversion, DamagedOrMissingResultsLeaveNoFileAndKeepAnEarlierConversion) {
  struct Case {
    const char* name;
    Damage damage;
    std::string reason;  // the start of the console's last line
  };
  const Case cases[] = {
      {"NaN in .f16", Damage::nan_in_f16, " ERROR: step 3: a value of set BAR is NaN"},
      {"NaN in .f17", Damage::nan_in_f17, " ERROR: step 3: a displacement of node 20 is NaN"},
      {".f17 missing", Damage::f17_missing, " ERROR: cannot open file 'job_s1.f17'"},
  };
  for (const std::string tool : {"B", "A", "G", "T", "F"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(tool + ": " + c.name);
      // No earlier conversion: nothing but the inputs stays.
      clear();
      write_stage("job_s1", c.damage);
      std::map<std::string, std::string> before = snapshot();
      ProgramRun r = convert(tool, "job");
      EXPECT_EQ(r.status, 1) << r.console;
      EXPECT_EQ(last_line(r.console).rfind(c.reason, 0), 0u) << r.console;
      before["mrv.cfg"] = read("mrv.cfg");
      before["answers.txt"] = read("answers.txt");
      EXPECT_EQ(snapshot(), before);

      // An earlier complete conversion stays as it was.
      clear();
      write_stage("job_s1", Damage::none);
      ASSERT_EQ(convert(tool, "job").status, 0);
      if (tool != "F") {
        ASSERT_EQ(steps_written(tool, "job_s1"), 3);
      }
      write_stage("job_s1", c.damage);
      before = snapshot();
      r = convert(tool, "job");
      EXPECT_EQ(r.status, 1) << r.console;
      EXPECT_EQ(last_line(r.console).rfind(c.reason, 0), 0u) << r.console;
      if (c.damage != Damage::f17_missing) {
        EXPECT_NE(r.console.find(" Not written: job_s1"), std::string::npos) << r.console;
      }
      EXPECT_EQ(snapshot(), before);
    }
  }
}

TEST_F(StoppedConversion, ResultsCutInsideARecordGiveWellFormedFilesOfTheWholeSteps) {
  for (const std::string tool : {"B", "A", "G", "T"}) {
    for (const Damage damage : {Damage::f16_cut, Damage::f17_cut}) {
      SCOPED_TRACE(tool + (damage == Damage::f16_cut ? ": .f16 cut" : ": .f17 cut"));
      clear();
      write_stage("job_s1", Damage::none);
      ASSERT_EQ(convert(tool, "job").status, 0);
      write_stage("job_s1", damage);
      const ProgramRun r = convert(tool, "job");
      EXPECT_EQ(r.status, 1) << r.console;
      const std::string where = damage == Damage::f16_cut ? "job_s1.f16 ends inside record 3"
                                                          : "job_s1.f17 ends inside record 18";
      EXPECT_EQ(last_line(r.console), " ERROR: file " + where + ": the steps from there on are not converted")
          << r.console;
      // Step 3 is left out whole: the earlier conversion's files give way to the two steps.
      EXPECT_EQ(steps_written(tool, "job_s1"), 2);
      for (const std::string& n : names()) EXPECT_EQ(n.find(".tmp"), std::string::npos) << n;
    }
  }
}

TEST_F(StoppedConversion, AStopInALaterStageKeepsTheStagesConvertedBefore) {
  write_stage("job_s1", Damage::none);
  write_stage("job_s2", Damage::nan_in_f16);
  const ProgramRun r = convert("A", "job");
  EXPECT_EQ(r.status, 1) << r.console;
  EXPECT_EQ(steps_written("A", "job_s1"), 3);
  EXPECT_FALSE(exists("job_s2.post.msh"));
  EXPECT_FALSE(exists("job_s2.post.res"));
  EXPECT_NE(r.console.find(" Written: job_s1.post.msh\n Written: job_s1.post.res\n"
                           " Not written: job_s2.post.msh, job_s2.post.res (the stage stopped)\n"),
            std::string::npos)
      << r.console;
  EXPECT_EQ(last_line(r.console).rfind(" ERROR: step 3: a value of set BAR is NaN", 0), 0u) << r.console;
}

}  // namespace
