// The converter as a program: step selection, the names of the stage and continuation
// files, prompts at the end of the input, and a tarsk run converted end to end.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/converter.hpp"
#include "post_files.hpp"
#include "result_fixture.hpp"
#include "veldran/list_directed.hpp"
#include "veldran/testing/run_in_folder.hpp"

namespace {

using namespace morvtojux_test;

// Writes small truss result stages into the test folder, runs the converter program on them with
// answers fed from a file, and checks its exit status, console text and post files. The fixture
// puts a tool F configuration in place first, so a test of another tool replaces or removes it
// before converting. Two tables send the step selection and file naming cases through the same
// stage writer and runner. The remaining tests call the text helpers directly or, where tarsk is
// built, convert what it wrote.
struct StepSpec {
  int number;
  double value;
  char kind;
};

class ConverterRun : public FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    // Tool F asks for a model name at each file it opens, so the answers below carry one name per
    // stage or continuation.
    write("mrv.cfg", "#TOOL F\n#END\n");
  }

  // A static 3-D truss stage of 2 nodes with the given steps (".f17" and ".f16").
  void write_stage(const std::string& stem, const std::vector<StepSpec>& steps, const std::string& title = "stage") {
    // The ".f17" file takes the head, the set and, for each step, a header with one displacement
    // record per node; the ".f16" file takes only the set's values, one record a step. One loop
    // writes both, which keeps their steps paired.
    RecordWriter w(dir_ / (stem + ".f17"));
    write_head(w, 3, 3, 2, 0, title);
    truss_set(w);
    end_sets(w);
    RecordWriter g(dir_ / (stem + ".f16"));
    for (const StepSpec& s : steps) {
      step_header(w, s.number, s.value, s.kind);
      reals(w, {s.value, 0.0, 0.0});
      reals(w, {0.0, s.value, 0.0});
      reals(g, {s.value, 2.0 * s.value, 0.0});
    }
  }

  // The answers become the program's standard input, so with the empty default the first prompt
  // meets the end of the input.
  ProgramRun convert(const std::string& args, const std::string& answers = "") {
    write("answers.txt", answers);
    return run(MORVTOJUX_EXE, args + " < answers.txt");
  }

  // The step lines of the console: 'P' for a converted step, 'S' for a stepped-over one.
  static std::string step_marks(const std::string& console) {
    // The 11 characters before a match decide its mark, as "Processing " is 11 long. At least 11
    // must precede it, which "  Step over " with its 12 fulfils.
    std::string marks;
    // The load step banner "Results for Step Number" has a capital R and is not counted. Without
    // ++p the search would find the same match for ever.
    for (std::size_t p = 0; (p = console.find("results for ", p)) != std::string::npos; ++p)
      marks += console.compare(p - 11, 11, "Processing ") == 0 ? 'P' : 'S';
    return marks;
  }
};

// Without a frequency in args the program asks for it, then for the model name, then for a menu
// answer at the steps. The marks must match as a whole, while shown need only occur somewhere in
// the console.
struct SelectionCase {
  const char* name;
  std::vector<StepSpec> steps;
  const char* args;
  const char* answers;
  int status;
  const char* marks;
  const char* shown;
};

class StepSelection : public ConverterRun, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(StepSelection, ConvertsTheSelectedSteps) {
  const SelectionCase& sc = GetParam();
  write_stage("job_s1", sc.steps);
  const ProgramRun r = convert(sc.args, sc.answers);
  EXPECT_EQ(r.status, sc.status) << r.console;
  EXPECT_EQ(step_marks(r.console), sc.marks) << r.console;
  EXPECT_NE(r.console.find(sc.shown), std::string::npos) << r.console;
}

// Of 1.0, 1.00005 and 2.0 the middle step counts as a repeat: PSP. Frequency 3 over seven steps
// converts steps 3 and 6. The load step case answers frequency 0, name M, a menu answer x that is
// refused, then 1 to convert; its banner shows 1500000 as the load factor, not the value 0.25, and
// the last six digits as the step number. Menu answer 2 steps over, a converts this step and the
// rest unasked, and 4 ends the file.
const SelectionCase selection_cases[] = {
    {"RepeatIsPassedOverUncounted",
     {{1, 1.0, 'T'}, {2, 1.00005, 'T'}, {3, 2.0, 'T'}},
     "job 1", "M\n", 0, "PSP",
     "  Step over results for Time Step    1.00005000000000     \n"},
    {"EveryThirdStep",
     {{1, 1.0, 'T'}, {2, 2.0, 'T'}, {3, 3.0, 'T'}, {4, 4.0, 'T'}, {5, 5.0, 'T'}, {6, 6.0, 'T'}, {7, 7.0, 'T'}},
     "job 3", "M\n", 0, "SSPSSPS", "*** End of Post Processing ! ***"},
    {"ZeroAfterARepeatIsARepeat",
     {{1, 1.0, 'T'}, {2, 1.00005, 'T'}, {3, 0.0, 'T'}, {4, 2.0, 'T'}},
     "job 1", "M\n", 0, "PSSP", "opened to be post-processed"},
    {"LoadStepsTakeTheirNumber",
     {{1500000, 0.25, 'L'}},
     "job", "0\nM\nx\n1\n", 0, "P",
     "\n\n\n     Results for Step Number:  500000  for Load Factor: 0.15000E+07\n\n\n"},
    {"AllAnswerHoldsForTheFile",
     {{1, 1.0, 'D'}, {2, 2.0, 'D'}, {3, 3.0, 'D'}},
     "job", "1\nM\n2\na\n", 0, "SPP", "  Processing results for Disp. Step   3.00000000000000     \n"},
    {"EndAnswerEndsTheFile",
     {{1, 1.0, 'C'}, {2, 2.0, 'C'}},
     "job", "1\nM\n4\n", 0, "", " End of Results-File Found for this stage found"},
    {"UnknownKindStops", {{1, 1.0, 'T'}, {2, 2.0, 'X'}}, "job 1", "M\n", 1, "P",
     " ERROR: Unknown load step condition.\n"},
    {"EndOfInputAtTheStepMenu", {{1, 1.0, 'T'}}, "job", "1\nM\n", 1, "",
     " ERROR: end of input while waiting for the answer to the step menu\n"},
    {"EndOfInputAtTheModelName", {{1, 1.0, 'T'}}, "job 1", "", 1, "",
     " ERROR: end of input while waiting for the model name\n"},
};

// The case name becomes part of the test name, so it must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Steps, StepSelection, ::testing::ValuesIn(selection_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConverterRun, StagesAndContinuationsInTheirOrder) {
  write_stage("job_s1", {{1, 1.0, 'T'}});
  write_stage("job_s1_rm1", {{2, 2.0, 'T'}});
  write_stage("job_s2", {{1, 1.0, 'T'}});
  // Three files are opened, so three names are needed; one too few would stop the run at the name
  // prompt.
  const ProgramRun r = convert("job 1", "A\nB\nC\n");
  ASSERT_EQ(r.status, 0) << r.console;
  const std::size_t a = r.console.find(" job_s1 opened to be post-processed");
  const std::size_t b = r.console.find(" job_s1_rm1 opened to be post-processed");
  const std::size_t c = r.console.find(" job_s2 opened to be post-processed");
  // npos is the largest size_t, so once c is known to be found, the two comparisons below also
  // fail if a or b is missing.
  ASSERT_NE(c, std::string::npos) << r.console;
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_NE(r.console.find("\n\n\n                *** End of Post Processing ! ***\n\n"), std::string::npos) << r.console;
  // The model name fills six columns after "    1C", so B is followed by five blanks.
  EXPECT_EQ(read("job_s1_rm1.fvi").substr(0, 12), "    1CB     ");
  EXPECT_EQ(step_marks(r.console), "PPP");
}

struct NamingCase {
  const char* name;
  std::vector<const char*> stems;  // stage files present
  const char* args;
  const char* answers;
  int status;
  const char* shown;
};

class FileNaming : public ConverterRun, public ::testing::WithParamInterface<NamingCase> {};

TEST_P(FileNaming, OpensOrReports) {
  const NamingCase& nc = GetParam();
  for (const char* s : nc.stems) write_stage(s, {{1, 1.0, 'T'}});
  const ProgramRun r = convert(nc.args, nc.answers);
  EXPECT_EQ(r.status, nc.status) << r.console;
  EXPECT_NE(r.console.find(nc.shown), std::string::npos) << r.console;
}

// With only job_s2 present, "job" still looks for job_s1 and stops. A continuation named in full
// is converted alone: one model name is enough although job_s2_rm2 exists. The "_s" in my_sheet is
// not read as a stage number, and my_sheet_rm1 follows its stage, hence two names there.
const NamingCase naming_cases[] = {
    {"MissingFirstStage", {"job_s2"}, "job 1", "", 1, " file job_s1.f16  not found\n"},
    {"MissingContinuation", {"job_s2"}, "job_s2_rm1 1", "", 1, " file job_s2_rm1.f16  not found\n"},
    {"ContinuationAlone", {"job_s2", "job_s2_rm1", "job_s2_rm2"}, "job_s2_rm1 1", "M\n", 0,
     " job_s2_rm1 opened to be post-processed\n"},
    {"NameWithUnderscoreSIsAStage", {"my_sheet", "my_sheet_rm1"}, "my_sheet 1", "M\nN\n", 0,
     " my_sheet_rm1 opened to be post-processed"},
    {"FrequencyArgumentNotANumber", {"job_s1"}, "job 1x", "", 1, " ERROR:String cannot be converted into an integer: 1x\n"},
    {"FrequencyArgumentTooLong", {"job_s1"}, "job 12345678901", "", 1,
     " ERROR:String cannot be converted into an integer: 12345678901\n"},
    {"FrequencyArgumentEmpty", {"job_s1"}, "job ''", "", 1, " ERROR: Empty number string.\n"},
    {"TypedFrequencyNotANumber", {"job_s1"}, "job", "1x\n", 1, "the frequency must be a whole number: 1x"},
    {"TypedNameAndFrequency", {"job_s1"}, "", "job\n\n-2\nM\n1\n", 0, "  Processing results for"},
    {"EndOfInputAtTheName", {"job_s1"}, "", "", 1, " ERROR: end of input while waiting for the file name\n"},
};

INSTANTIATE_TEST_SUITE_P(Names, FileNaming, ::testing::ValuesIn(naming_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a configuration file the defaults stand: tool B writes the binary file.
TEST_F(ConverterRun, WithoutConfigurationTheDefaultsStand) {
  // The fixture's tool F file has to go first, or the defaults would not be used.
  std::filesystem::remove(dir_ / "mrv.cfg");
  write_stage("job_s1", {{1, 1.0, 'T'}});
  // No answers are given, as the default tool finishes without asking for a model name.
  const ProgramRun r = convert("job 1");
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_NE(r.console.find("    No configuration file found in present directory\n    DEFAULT values will be used\n"),
            std::string::npos)
      << r.console;
  EXPECT_TRUE(exists("job_s1.post.bin"));
}

// Step files past 999 keep every digit of their number; the mesh file stays.
TEST_F(ConverterRun, TecplotFilesOfAThousandAndOneSteps) {
  std::vector<StepSpec> steps;
  // Each value equals its step number, so step 1001 carries the time 1001.0 checked at the end.
  for (int k = 1; k <= 1001; ++k) steps.push_back({k, double(k), 'T'});
  write_stage("job_s1", steps);
  write("mrv.cfg", "#TOOL T\n#END\n");
  const ProgramRun r = convert("job 1");
  ASSERT_EQ(r.status, 0) << r.console;
  // These names lie on both sides of the change from three digits to four.
  for (const char* f : {"job_s1l999.dat", "job_s1l1000.dat", "job_s1l1001.dat"}) EXPECT_TRUE(exists(f)) << f;
  EXPECT_FALSE(exists("job_s1l1002.dat"));
  EXPECT_NE(read("job_s1l000.dat").find("\nVARIABLES = \"X\" \"Y\" \"Z\" \n"), std::string::npos);
  // Searching back from position 0 matches only at the very start of the file; 1001.0 prints there
  // as 0.10010E+04.
  EXPECT_EQ(read("job_s1l1001.dat").rfind("title = \" At time:   0.10010E+04", 0), 0u);
}

TEST(ConverterText, NumberChAndInttoch) {
  Converter c;
  // NUMBER takes the characters before the first blank: "15 " gives 15, while " 5" has none there
  // and stops as empty.
  EXPECT_EQ(morvtojux::NUMBER(c.m, "15 "), 15);
  // This is the largest 32-bit int; one more must stop the program and not wrap to a negative
  // number.
  EXPECT_EQ(morvtojux::NUMBER(c.m, "2147483647 "), 2147483647);
  expect_stop(c, [&] { morvtojux::NUMBER(c.m, "2147483648 "); }, "ERROR:String cannot be converted into an integer: 2147483648\n");
  expect_stop(c, [&] { morvtojux::NUMBER(c.m, " 5"); }, "ERROR: Empty number string.");
  EXPECT_EQ(morvtojux::CH(7), "007");
  EXPECT_EQ(morvtojux::CH(1234), "1234");
  EXPECT_EQ(morvtojux::INTTOCH(1000, 0), "1000");
  EXPECT_EQ(morvtojux::INTTOCH(0, 0), "0");
  // The width counts digits without the sign, so -7 at width 3 becomes four characters.
  EXPECT_EQ(morvtojux::INTTOCH(-7, 3), "-007");
}

#if defined(TARSK_EXE)
TEST_F(ConverterRun, TarskRunOfTwoStagesWithToolF) {
  write("bar.dat", morvtojux_test::slurp(std::string(TARSK_TEST_DATA) + "/e2e/positioned_bar.dat"));
  const ProgramRun t = run(TARSK_EXE, "INP=bar.dat OUT=run");
  ASSERT_EQ(t.status, 0) << t.console;
  const ProgramRun r = convert("run 1", "bar1\nsecond_model\n");
  ASSERT_EQ(r.status, 0) << r.console;
  // The six-column name field pads bar1 with two blanks and cuts second_model to "second".
  EXPECT_EQ(read("run_s1.fvi"), "    1Cbar1   0.00000E+00            One bar pulled at it 1    1\n");
  EXPECT_EQ(read("run_s2.fvi"), "    1Csecond 0.00000E+00            Bar turned a quarter 1    1\n");
  // Every step tarsk wrote is shown with its kind and value.
  for (const char* stage : {"run_s1.f17", "run_s2.f17"}) {
    veldran::RecordReader f17(dir_ / stage);
    int steps = 0;
    while (f17.next_record()) {
      // A step header is a 4-byte integer, an 8-byte real and one character, 13 bytes in all;
      // records of another size are passed over.
      if (f17.record_size() != 13) continue;
      // Fields come in order, so the step number must be read off before the value can be reached.
      f17.get_int();
      const double v = f17.get_real();
      ASSERT_EQ(f17.get_text(1), "T");
      EXPECT_NE(r.console.find(veldran::format_list(" Processing results for ", "Time Step ", v)), std::string::npos)
          << r.console;
      ++steps;
    }
    // Without this count a file in which no header was recognised would pass with nothing
    // compared.
    EXPECT_EQ(steps, 1) << stage;
  }
  EXPECT_EQ(step_marks(r.console), "PP");
  EXPECT_NE(r.console.find("*** End of Post Processing ! ***"), std::string::npos);
}
#endif

namespace driver_test {

}  // namespace

}  // namespace driver_test
