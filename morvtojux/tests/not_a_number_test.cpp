// Results that hold a value that is not a finite number (NaN, an infinity): the converter stops
// (status 1) naming the step, the set or node and the value, with the reason as the console's
// last line, and no post file it leaves holds "nan" or "inf".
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
const double kInf = std::numeric_limits<double>::infinity();

// Which value of a static 3-D truss stage of two nodes and two steps is spoilt.
struct Spoil {
  bool coordinate = false;  // node 10's first coordinate in the head
  int time_step = 0;        // the step's value
  int node_step = 0;        // node 20's second displacement
  int set_step = 0;         // the bar's second value
  double bad = kNaN;        // the value written there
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
      for (int j = 1; j <= 3; ++j) w.put_real(s.coordinate && i == 1 && j == 1 ? s.bad : double(i * j));
      for (int j = 1; j <= 3; ++j) w.put_real(double(i * j));
      w.end();
    }
    ints(w, {1});
    ints(w, {0, 0});
    truss_set(w);
    end_sets(w);
    RecordWriter g(dir_ / "job_s1.f16");
    for (int step = 1; step <= 2; ++step) {
      step_header(w, step, s.time_step == step ? s.bad : 0.5 * step, 'T');
      reals(w, {0.1 * step, 0.0, 0.0});
      reals(w, {0.0, s.node_step == step ? s.bad : 0.2 * step, 0.0});
      reals(g, {1.0 * step, s.set_step == step ? s.bad : 2.0 * step, 0.0});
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
    std::string last = r.console;
    while (!last.empty() && last.back() == '\n') last.pop_back();
    last = last.substr(last.rfind('\n') + 1);
    EXPECT_EQ(last.substr(0, 8 + k.message.size()), " ERROR: " + k.message) << r.console;
    EXPECT_NE(last.find(std::string("(file 'job_s1.") + k.file), std::string::npos) << r.console;
    EXPECT_EQ(written_text().find("nan"), std::string::npos) << written_text();
    EXPECT_EQ(written_text().find("inf"), std::string::npos) << written_text();
  }
}

const NanCase nan_cases[] = {
    {"SetValue", {.set_step = 2}, "step 2: a value of set BAR is NaN, not a finite number", "f16', record 2)"},
    {"Displacement", {.node_step = 1}, "step 1: a displacement of node 20 is NaN, not a finite number",
     "f17', record "},
    {"StepValue", {.time_step = 2}, "step 2: the step's time or load value is NaN, not a finite number",
     "f17', record "},
    {"Coordinate", {.coordinate = true},
     "the head of the results: a coordinate of node 10 is NaN, not a finite number", "f17', record 3)"},
    // An infinity is refused as NaN is: a coordinate, and a displacement or a set value that
    // would otherwise be bounded to 9.99e98.
    {"MinusInfiniteCoordinate", {.coordinate = true, .bad = -kInf},
     "the head of the results: a coordinate of node 10 is -Infinity, not a finite number", "f17', record 3)"},
    {"InfiniteDisplacement", {.node_step = 2, .bad = kInf},
     "step 2: a displacement of node 20 is Infinity, not a finite number", "f17', record "},
    {"InfiniteSetValue", {.set_step = 1, .bad = -kInf}, "step 1: a value of set BAR is -Infinity, not a finite number",
     "f16', record 1)"},
    {"InfiniteStepValue", {.time_step = 1, .bad = kInf},
     "step 1: the step's time or load value is Infinity, not a finite number", "f17', record "},
};

INSTANTIATE_TEST_SUITE_P(Files, NotANumber, ::testing::ValuesIn(nan_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
