// Results that hold a value that is not a number: the converter stops (status 1) naming the
// step and the set or node, and no post file it leaves holds "nan".
#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "result_fixture.hpp"
#include "veldran/testing/run_in_folder.hpp"

namespace {

using namespace morvtojux_test;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Which value of a static 3-D truss stage of two nodes and two steps is spoilt.
struct Spoil {
  bool coordinate = false;  // node 10's first coordinate in the head
  int time_step = 0;        // the step's value
  int node_step = 0;        // node 20's second displacement
  int set_step = 0;         // the bar's second value
};

struct NanCase {
  const char* name;
  Spoil spoil;
  std::string message;  // after "ERROR: "
  const char* file;     // the file and record named
};

class NotANumber : public FolderTest, public ::testing::WithParamInterface<NanCase> {
 protected:
  void write_stage(const Spoil& s) {
    RecordWriter w(dir_ / "job_s1.f17");
    w.begin().put_int(3).put_int(3).put_int(0).put_int(0).end();
    w.begin().put_int(2).put_int(0).put_text("stage", 99).end();
    for (int i = 1; i <= 2; ++i) {
      w.begin().put_int(10 * i);
      for (int j = 1; j <= 3; ++j) w.put_real(s.coordinate && i == 1 && j == 1 ? kNaN : double(i * j));
      for (int j = 1; j <= 3; ++j) w.put_real(double(i * j));
      w.end();
    }
    ints(w, {1});
    ints(w, {0, 0});
    truss_set(w);
    end_sets(w);
    RecordWriter g(dir_ / "job_s1.f16");
    for (int step = 1; step <= 2; ++step) {
      step_header(w, step, s.time_step == step ? kNaN : 0.5 * step, 'T');
      reals(w, {0.1 * step, 0.0, 0.0});
      reals(w, {0.0, s.node_step == step ? kNaN : 0.2 * step, 0.0});
      reals(g, {1.0 * step, s.set_step == step ? kNaN : 2.0 * step, 0.0});
    }
  }
  // The text of every file the converter wrote, lower case.
  std::string written_text() const {
    std::string all;
    for (const std::string& n : names())
      if (!n.ends_with(".f16") && !n.ends_with(".f17") && n != "mrv.cfg" && n != "answers.txt") all += read(n);
    std::transform(all.begin(), all.end(), all.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return all;
  }
};

TEST_P(NotANumber, StopsNamingTheStepAndWritesNoNan) {
  const NanCase& k = GetParam();
  for (const char* tool : {"A", "T", "G"}) {
    SCOPED_TRACE(tool);
    clear();
    write_stage(k.spoil);
    write("mrv.cfg", std::string("#TOOL ") + tool + "\n#TRUSS\nFORCE N G\n#END\n");
    write("answers.txt", "");
    const ProgramRun r = run(MORVTOJUX_EXE, "job_s1 1 < answers.txt");
    EXPECT_EQ(r.status, 1) << r.console;
    EXPECT_NE(r.console.find(" ERROR: " + k.message), std::string::npos) << r.console;
    EXPECT_NE(r.console.find(std::string("(file 'job_s1.") + k.file), std::string::npos) << r.console;
    EXPECT_EQ(written_text().find("nan"), std::string::npos) << written_text();
  }
}

const NanCase nan_cases[] = {
    {"SetValue", {.set_step = 2}, "step 2: a value of set BAR is not a number", "f16', record 2)"},
    {"Displacement", {.node_step = 1}, "step 1: a displacement of node 20 is not a number", "f17', record "},
    {"StepValue", {.time_step = 2}, "step 2: the step's time or load value is not a number", "f17', record "},
    {"Coordinate", {.coordinate = true}, "the head of the results: a coordinate of node 10 is not a number",
     "f17', record 3)"},
};

INSTANTIATE_TEST_SUITE_P(Files, NotANumber, ::testing::ValuesIn(nan_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
