// The status file, and the built program run in a fresh folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

#include "test_support.hpp"

namespace status_and_program_tests {

using namespace history_test;
namespace hf = history_fixture;

namespace {

// Builds the expected label line: numbers right-aligned in six characters with one blank between
// and none after the last, so 5 to 6 gives two labels with five blanks of padding each. Labels may
// have six digits at most, because the padding is an unsigned difference.
std::string points_line(int from, int to) {
  std::string s = "POINTS= ";
  for (int k = from; k <= to; ++k) {
    std::string n = std::to_string(k);
    s += std::string(6 - n.size(), ' ') + n + (k < to ? " " : "");
  }
  return s + "\n";
}

// Makes a single output at time 0 with the value 1.0 throughout. An item is a point for a stress
// set and a pair for contact forces, and comps is the number of values in its record.
std::vector<hf::ItemOutput> one_output(int items, int comps) {
  hf::ItemOutput o{0.0, {}};
  for (int i = 0; i < items; ++i) o.items.push_back(std::vector<double>(comps, 1.0));
  return {o};
}

TEST(HistoryStatusFile, BlocksForTheKindsWithData) {
  TempDir dir;
  std::vector<int> labels;
  for (int k = 1; k <= 25; ++k) labels.push_back(k);
  // One record of time and 25 times 6 values, 151 in all. The 25 labels must come out ten to a
  // line, hence the three POINTS lines expected below.
  hf::write_nodal(dir / "job.p11", 'T', labels, 6, {std::vector<double>(1 + 25 * 6, 0.0)});
  hf::write_nodal(dir / "job.p14", 0, {3}, 3, {});  // header only: no block
  hf::write_energy(dir / "job.p15", 'T', 11, {std::vector<double>(12, 0.0)});
  hf::write_stress(dir / "job.p21", {5, 6}, 6, "PLATE", {"N_xx", "Q_y"}, one_output(2, 2));
  hf::write_stress(dir / "job.p22", {9}, 14, "SKIN", {"M_xx"}, one_output(1, 1));
  // This set has headers but no output. It still counts in ELMSETS, which is 3, yet only PLATE and
  // SKIN get a block of their own.
  hf::write_stress(dir / "job.p23", {4}, 99, "EMPTY", {"A"}, {});
  hf::write_items(dir / "job.ctc", true, {"X", "Y", "AB"}, 3, one_output(3, 3));
  hf::write_items(dir / "job.vol", false, {"BAG"}, 2, {});  // no complete output: no block
  // Frequency 0 asks for the status file and no tables, and the run must not prompt for anything.
  Outcome r = run_history({dir / "job", "0"});
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(r.console.find("DO you want"), std::string::npos);
  EXPECT_EQ(slurp(dir / "job.inf"),
            "BEGIN_DISPLACEMENT\nOPTION= D\n" + points_line(1, 10) + points_line(11, 20) +
                points_line(21, 25) +
                "NCOMP=   6\nEND_DISPLACEMENT\n\n"
                "BEGIN_ENERGY_VARIABLES\nOPTION= E\nVARIAB=  11\nEND_ENERGY_VARIABLES\n\n"
                "BEGIN_STRESSES\nOPTION= S\nELMSETS=      3\n"
                " ETYPE = SHELQ SET_NAME= PLATE\n" + points_line(5, 6) + "NCOMP=   2\nN_xx  Q_y  \n"
                " ETYPE = LBST  SET_NAME= SKIN\n" + points_line(9, 9) + "NCOMP=   1\nM_xx \n"
                "END_STRESSES\n\n"
                "BEGIN_TOTAL_CONTACT_FORCES\nOPTION= F\nPAIRS= 1-X 2-Y 3-AB\nNCOMP=   3\n"
                "END_TOTAL_CONTACT_FORCES\n\n");
}

TEST(HistoryStatusFile, NoneRemainsWithoutData) {
  struct Case {
    const char* name;
    bool stress_set_without_outputs;
  } cases[] = {{"no history file", false}, {"a stress set without outputs", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // An outdated status file is planted first: a run that finds no data must remove it, or a
    // reader would take the old list for the present state.
    std::ofstream(dir / "job.inf") << "old status\n";
    hf::write_nodal(dir / "job.p11", 'T', {1, 2}, 3, {});
    if (c.stress_set_without_outputs)
      hf::write_stress(dir / "job.p21", {5}, 6, "PLATE", {"N_xx"}, {});
    Outcome r = run_history({dir / "job"}, "z\n");
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_FALSE(exists(dir / "job.inf"));
  }
}

TEST(HistoryStatusFile, BatchModeWithFrequencyZeroListsOnlyTheChosenKind) {
  TempDir dir;
  hf::write_nodal(dir / "job.p11", 'T', {12, 15}, 6, {std::vector<double>(13, 0.0)});
  hf::write_energy(dir / "job.p15", 'T', 11, {std::vector<double>(12, 0.0)});
  // The letter D limits the list to displacements although energies exist too. The point and
  // component do not narrow it: both nodes and all six components are listed.
  Outcome r = run_history({dir / "job", "0", "1", "D", "12", "1"});
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(slurp(dir / "job.inf"),
            "BEGIN_DISPLACEMENT\nOPTION= D\nPOINTS=     12     15\nNCOMP=   6\n"
            "END_DISPLACEMENT\n\n");
}

TEST(HistoryStatusFile, LabelsWiderThanTheirFieldAreWrittenWhole) {
  TempDir dir;
  // The label field is six characters wide. 1234567 needs seven and 2147483647, the largest 32-bit
  // integer, needs ten; both must appear uncut with a blank between them.
  hf::write_nodal(dir / "job.p11", 'T', {12, 1234567, 2147483647}, 3, {std::vector<double>(10, 0.0)});
  Outcome r = run_history({dir / "job", "0"});
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(slurp(dir / "job.inf"),
            "BEGIN_DISPLACEMENT\nOPTION= D\nPOINTS=     12 1234567 2147483647\nNCOMP=   3\n"
            "END_DISPLACEMENT\n\n");
}

// The built program, run in a fresh folder.
struct ProgramRun {
  // The exit status, or -1 when the program did not exit normally, for instance when a signal
  // ended it.
  int status;
  std::string console;
};

// Runs the program through the shell inside the test folder, so relative names resolve there and
// the arguments are split at blanks. Input comes from a file, and both output streams go to
// console.txt in the same folder.
ProgramRun run_program(const TempDir& dir, const std::string& args, const std::string& input) {
  // The unnamed stream closes at the end of this statement, so the input is on disk before the
  // shell starts.
  std::ofstream(dir / "stdin.txt") << input;
  std::string cmd = "cd '" + dir.path.string() + "' && '" HISTORY_EXE "' " + args +
                    " < stdin.txt > console.txt 2>&1";
  int raw = std::system(cmd.c_str());
  // std::system returns a wait status, and its exit code may be read only after WIFEXITED holds.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "console.txt")};
}

TEST(HistoryProgram, BatchPromptAndFailureRuns) {
  TempDir dir;
  hf::write_nodal(dir / "job.p11", 'T', {10, 15}, 3,
                  {{0.0, 1, 2, 3, 4.0, 1.5, 6}, {0.5, 1, 2, 3, 4.5, -0.25, 6}});
  ProgramRun batch = run_program(dir, "job 1 1 D 15 2", "");
  EXPECT_EQ(batch.status, 0) << batch.console;
  EXPECT_EQ(slurp(dir / "job_D_15_2.hsy"),
            "#    number of points     2\n# node[   15] Dir [ Y ]\n# Time          Displacement\n"
            "  0.0000000E+00  0.1500000E+01\n  0.5000000E+00 -0.2500000E+00\n");

  // With no arguments, the first input line gives the name, frequency and title style. Frequency 2
  // keeps only the first of the two records, so the table has one row, with the Z value 3 of node
  // 10.
  ProgramRun prompt = run_program(dir, "", "job 2 0\nD\n10 3 third\nS\n");
  EXPECT_EQ(prompt.status, 0) << prompt.console;
  EXPECT_NE(prompt.console.find(" Enter strategy input file name (Without extension) and"),
            std::string::npos);
  EXPECT_EQ(slurp(dir / "third"), "  0.0000000E+00  0.3000000E+01\n");

  ProgramRun bad = run_program(dir, "job 1 1 Q 15 2", "");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.console.find("option not available"), std::string::npos);
}

}  // namespace

namespace {

TEST(HistoryInputs, DamagedHeadersStopOrMakeTheKindUnavailable) {
  struct Case {
    const char* name;
    const char* letter;
    const char* message;
  } cases[] = {
      {"value count beyond any model", "D", "values per point, more than 9999"},
      {"stress set without its second record", "S", "job.p21, record 2"},
      {"contact-force file without its last pair record", "F", "job.ctc, record 3"},
      {"drawbead file with a damaged first record", "B", " Sorry DBD-FOR. information not available"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // All four files are present in each case, and the letter decides which damage the run meets.
    // This header claims 100000 values per point, above the limit of 9999.
    hf::write_nodal(dir / "job.p11", 'T', {1}, 100000, {});
    // Without a kind letter, a nodal header has the layout of a stress set's first record: two
    // counts, then the points. The second head record is therefore what the run finds lacking.
    hf::write_nodal(dir / "job.p21", 0, {5}, 2, {});
    hf::write_items(dir / "job.ctc", true, {"A", "B"}, 3, {});
    std::string ctc = slurp(dir / "job.ctc");
    // The content was read beforehand because opening with trunc empties the file. The last pair
    // record is a 4-byte index and 30 characters, and 8 more bytes frame it: cutting 42 leaves the
    // counts and pair A, so record 3 is gone.
    std::ofstream(dir / "job.ctc", std::ios::binary | std::ios::trunc)
        << ctc.substr(0, ctc.size() - 42);
    // A broken first record here makes the kind unavailable, and the message is the one given when
    // there is no file.
    hf::append_bytes(dir / "job.p42", std::string("\x08\x00\x00\x00\x01\x00", 6));
    expect_refused({dir / "job", "1", "0", c.letter, "1", "1", dir / "t"}, c.message, dir / "t");
  }
}

}  // namespace

}  // namespace status_and_program_tests
