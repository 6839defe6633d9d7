// Nodal histories, table layouts, the frame's settings and stage continuation.
#include <gtest/gtest.h>

#include "test_support.hpp"
#include "veldran/edit_format.hpp"

namespace nodal_tests {

using namespace history_test;
namespace hf = history_fixture;

namespace {

// Two nodes (10, 15), three dofs, records at t = 0, 0.5, 1.
void two_nodes_three_times(const std::string& path, char letter = 'T') {
  // A record holds the time and then three values per node in label order. Node 10 therefore owns
  // 1, 2, 3 at every time, and node 15 owns the last three, so its Y values run 1.5, -0.25, 0.0.
  // The tests below expect these numbers.
  hf::write_nodal(path, letter, {10, 15}, 3,
                  {{0.0, 1, 2, 3, 4.0, 1.5, 6},
                   {0.5, 1, 2, 3, 4.5, -0.25, 6},
                   {1.0, 1, 2, 3, 5.0, 0.0, 6}});
}

// The mantissa lies between 0.1 and 1, so 1.5 is written as 0.15 with exponent 1. Rounding may
// carry into the exponent: 9.99999999 at seven digits becomes 0.1000000E+02. A three-digit
// exponent drops the letter E to keep the width, so 1.5e100 ends in +101. Negative zero prints
// without a sign.
TEST(HistoryFields, ExponentFormMatchesTheLayouts) {
  struct Case {
    int w, d;
    double x;
    const char* text;
  } cases[] = {
      {15, 7, 1.5, "  0.1500000E+01"},
      {15, 7, 0.0, "  0.0000000E+00"},
      {15, 7, -0.0, "  0.0000000E+00"},
      {15, 7, -0.25, " -0.2500000E+00"},
      {16, 8, 123456789.0, "  0.12345679E+09"},
      {13, 5, -12345.678, "  -0.12346E+05"},
      {15, 7, 9.99999999, "  0.1000000E+02"},
      {15, 7, 1.5e100, "  0.1500000+101"},
      {15, 7, 2.5e-120, "  0.2500000-119"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string want = c.text;
    // The width 13 text is typed with one blank too many, 14 characters in all, so the first is
    // dropped before comparing.
    if (c.w == 13) want = want.substr(1);
    const std::string list = "E" + std::to_string(c.w) + "." + std::to_string(c.d);
    EXPECT_EQ(veldran::format_edit(list, c.x), want + "\n");
  }
  // A number too wide for its field is written whole: 100000 needs six characters and gets them in
  // a field of five.
  EXPECT_EQ(history::field_i(5, 100000), "100000");
  // One digit is set to the left and padded to two characters.
  EXPECT_EQ(history::CH(7), "7 ");
  EXPECT_EQ(history::CH(21), "21");
}

TEST(HistoryNodal, BatchDisplacementTableWithGnuPlotTitles) {
  TempDir dir;
  two_nodes_three_times(dir / "job.p11");
  // After the run name come the frequency, the title style, the kind letter, the point and the
  // component. With no output name given, the table name is built from the run name, letter, point
  // and component, here job_D_15_2.hsy.
  Outcome r = run_history({dir / "job", "1", "1", "D", "15", "2"});
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(slurp(dir / "job_D_15_2.hsy"),
            "#    number of points     3\n"
            "# node[   15] Dir [ Y ]\n"
            "# Time          Displacement\n"
            "  0.0000000E+00  0.1500000E+01\n"
            "  0.5000000E+00 -0.2500000E+00\n"
            "  0.1000000E+01  0.0000000E+00\n");
}

TEST(HistoryNodal, TitleStylesAndComponentChoices) {
  struct Case {
    const char* name;
    const char* titles;
    const char* letter;
    // Component 0 writes all components of the point in one row, and a negative number selects the
    // same column as its positive value.
    const char* component;
    // This is the letter stored in the file header, chosen apart from the kind asked for. It
    // decides the title of the first column: 'T' gives Time, while 'D' gives Displacem. even in a
    // velocity file.
    char header_letter;
    const char* table;
  } cases[] = {
      {"tecplot one component", "2", "D", "1", 'T',
       "title = \"Plot for node     15\"\n"
       "VARIABLES = \"Time\", \"Displacement X \"\n"
       "ZONE T= \"ONE\"  I=     3  F=POINT\n"
       "  0.0000000E+00  0.4000000E+01\n"
       "  0.5000000E+00  0.4500000E+01\n"
       "  0.1000000E+01  0.5000000E+01\n"},
      {"tecplot all components", "2", "V", "0", 'D',
       "title = \"Plot for node     15\"\n"
       "VARIABLES =  \"Displacem.\"\"Velocity X \"\"Velocity Y \"\"Velocity Z \"\n"
       "ZONE T= \"ONE\"  I=     3  F=POINT\n"
       "  0.0000000E+00  0.4000000E+01  0.1500000E+01  0.6000000E+01\n"
       "  0.5000000E+00  0.4500000E+01 -0.2500000E+00  0.6000000E+01\n"
       "  0.1000000E+01  0.5000000E+01  0.0000000E+00  0.6000000E+01\n"},
      {"no titles, component -3 taken as 3", "0", "A", "-3", 'C',
       "  0.0000000E+00  0.6000000E+01\n"
       "  0.5000000E+00  0.6000000E+01\n"
       "  0.1000000E+01  0.6000000E+01\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The kind letter decides which file the run opens, so the fixture must carry the matching
    // extension: .p19 for V, .p20 for A and .p11 for D.
    const std::string ext = std::string(c.letter) == "V" ? ".p19" : std::string(c.letter) == "A" ? ".p20" : ".p11";
    two_nodes_three_times(dir / ("job" + ext), c.header_letter);
    // The argument after the component names the output file and replaces the built name.
    Outcome r = run_history({dir / "job", "1", c.titles, c.letter, "15", c.component, dir / "out.txt"});
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_EQ(slurp(dir / "out.txt"), c.table);
  }
}

TEST(HistoryNodal, ContactForcesHaveNoKindLetterSoTheAbscissaIsValue) {
  TempDir dir;
  // Letter 0 leaves the kind letter out of the header, so nothing tells what the first column is
  // and its title falls back to Value. The contact table also has its own heading and a narrower
  // node field than the displacement table.
  hf::write_nodal(dir / "job.p14", 0, {7}, 3, {{0.25, 1, 2, 3}});
  Outcome r = run_history({dir / "job", "1", "1", "C", "7", "3", dir / "c.txt"});
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(slurp(dir / "c.txt"),
            "# Contact Forces , number of points    1\n"
            "# node[  7] Dir [ Z ]\n"
            "# Value         Contact_Forces\n"
            "  0.2500000E+00  0.3000000E+01\n");
}

TEST(HistoryNodal, FrequencyKeepsTheFirstRecordAndThenEveryNth) {
  TempDir dir;
  std::vector<std::vector<double>> recs;
  // Record k holds time k and value 10k, so a row of the table shows which record it came from.
  for (int k = 1; k <= 10; ++k) recs.push_back({double(k), 10.0 * k});
  hf::write_nodal(dir / "job.p11", 'T', {1}, 1, recs);
  // Frequency 3 keeps records 1, 4, 7 and 10: counting starts at the first record, so it is never
  // skipped.
  Outcome r = run_history({dir / "job", "3", "0", "D", "1", "1", dir / "t"});
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(slurp(dir / "t"),
            "  0.1000000E+01  0.1000000E+02\n"
            "  0.4000000E+01  0.4000000E+02\n"
            "  0.7000000E+01  0.7000000E+02\n"
            "  0.1000000E+02  0.1000000E+03\n");
}

TEST(HistoryNodal, SixDofRowsContinueOnTheNextLineAfterSevenNumbers) {
  TempDir dir;
  // Seven components and the time make eight numbers. The first line takes seven of them, and the
  // last component goes alone to the next line.
  hf::write_nodal(dir / "job.p11", 'T', {3}, 7, {{1, 1, 2, 3, 4, 5, 6, 7}});
  Outcome r = run_history({dir / "job", "1", "0", "D", "3", "0", dir / "t"});
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(slurp(dir / "t"),
            "  0.1000000E+01  0.1000000E+01  0.2000000E+01  0.3000000E+01  0.4000000E+01"
            "  0.5000000E+01  0.6000000E+01\n"
            "  0.7000000E+01\n");
}

// The whole outputs are written; the last line and the status say the file was not read to its end.
TEST(HistoryNodal, RecordCutShortAtTheEndEndsTheTableAndTheStatusSaysSo) {
  TempDir dir;
  two_nodes_three_times(dir / "job.p11");
  // These six bytes start a record that has no end. The header is record 1 and the three times are
  // records 2 to 4, so the message must name record 5.
  hf::append_bytes(dir / "job.p11", std::string("\x38\x00\x00\x00\x01\x02", 6));
  Outcome r = run_history({dir / "job", "1", "0", "D", "15", "2", dir / "t"});
  // The status is 1 although the table is complete up to the cut, so a caller must not take status
  // 1 to mean that no table was written.
  ASSERT_EQ(r.status, 1) << r.console;
  EXPECT_TRUE(r.console.ends_with(" ERROR: file " + dir / "job.p11" +
                                  " ends inside record 5: the outputs from there on are not read\n"))
      << r.console;
  EXPECT_EQ(slurp(dir / "t"),
            "  0.0000000E+00  0.1500000E+01\n"
            "  0.5000000E+00 -0.2500000E+00\n"
            "  0.1000000E+01  0.0000000E+00\n");
}

TEST(HistoryNodal, InternalForcesSumOverAllPointsWithIdentifierZero) {
  TempDir dir;
  // The values are grouped by node: at 0.5 node 4 has 1, 2 and node 9 has 10, 20. Identifier 0
  // adds them by component, giving 11 and 22; at 1.0 the sums are -1 + 5 = 4 and 3 + 7 = 10. This
  // kind is written with eight decimals, not seven.
  hf::write_nodal(dir / "job.p12", 'T', {4, 9}, 2, {{0.5, 1, 2, 10, 20}, {1.0, -1, 3, 5, 7}});
  struct Case {
    const char* id;
    const char* comp;
    const char* table;
  } cases[] = {
      {"0", "2", "  0.50000000E+00  0.22000000E+02\n  0.10000000E+01  0.10000000E+02\n"},
      {"0", "0",
       "  0.50000000E+00  0.11000000E+02  0.22000000E+02\n"
       "  0.10000000E+01  0.40000000E+01  0.10000000E+02\n"},
      {"9", "1", "  0.50000000E+00  0.10000000E+02\n  0.10000000E+01  0.50000000E+01\n"},
  };
  // The cases share one folder and one table name, so a run must replace the table of the run
  // before it and not append to it.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + c.comp);
    Outcome r = run_history({dir / "job", "1", "0", "L", c.id, c.comp, dir / "t"});
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_EQ(slurp(dir / "t"), c.table);
  }
  Outcome r = run_history({dir / "job", "1", "1", "L", "4", "1", dir / "g"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(slurp(dir / "g"),
            "#    number of points     2\n# node[    4] tens[1]\n#    t i m e     s t r e s s\n"
            "  0.50000000E+00  0.10000000E+01\n  0.10000000E+01 -0.10000000E+01\n");
}

// Only the displacement file exists, with nodes 10 and 15 and three components, so L and V fail
// for want of a file. Component -4 is refused like 4, as the sign does not count. Point 0 is
// refused here because the sum over all points is not offered for displacements.
TEST(HistoryNodal, BatchFailuresStopWithTheirMessageAndStatusOne) {
  struct Case {
    std::vector<std::string> args;  // after the run name
    const char* message;
  } cases[] = {
      {{"1", "1", "Q", "15", "2"}, "option not available: the letter \"Q\" is none of DLCEVASFBPT"},
      {{"1", "1", "L", "15", "2"}, " Sorry INT-FOR. information not available"},
      {{"1", "1", "V", "15", "2"}, " Sorry Velocity information not available"},
      {{"1", "1", "D", "15", "4"}, " DOF greater than Number of components : 4, file "},
      {{"1", "1", "D", "15", "-4"}, ".p11 holds 3 per point"},
      {{"1", "1", "D", "16", "1"}, "Node not in list: 16, file "},
      {{"1", "1", "D", "0", "1"}, "Node not in list"},
      {{"x", "1", "D", "15", "1"}, "not an integer"},
      {{"1", "1", "D", "1.5", "1"}, "not an integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A fresh folder per case makes sure that a table found after the run was written by that run.
    TempDir dir;
    two_nodes_three_times(dir / "job.p11");
    std::vector<std::string> args{dir / "job"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(dir / "t");
    expect_refused(args, c.message, dir / "t");
  }
}

TEST(HistoryFrame, InvalidTitleStyleIsReportedAndTecplotKept) {
  TempDir dir;
  two_nodes_three_times(dir / "job.p11");
  // Title style 7 does not stop the run: it is reported, the status stays 0 and the table starts
  // with a Tecplot title.
  Outcome r = run_history({dir / "job", "1", "7", "D", "15", "1", dir / "t"});
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.console.find("           7  is an invalid option for Titles "), std::string::npos)
      << r.console;
  EXPECT_EQ(slurp(dir / "t").substr(0, 7), "title =");
}

// The stage files are read in number order after the run's own file, and their rows follow under a
// single heading. The number of points in that heading is 2, the records of the first file, while
// the table has five rows. The search ends at the first missing number: with no rm3, rm4 is not
// read.
TEST(HistoryFrame, StageFilesOfARemeshedRunAppendToOneTable) {
  TempDir dir;
  hf::write_nodal(dir / "job_rm.p11", 'T', {15}, 1, {{0.0, 1.0}, {1.0, 2.0}});
  hf::write_nodal(dir / "job_rm_rm1.p11", 'T', {15}, 1, {{2.0, 3.0}});
  hf::write_nodal(dir / "job_rm_rm2.p11", 'T', {15}, 1, {{3.0, 4.0}, {4.0, 5.0}});
  hf::write_nodal(dir / "job_rm_rm4.p11", 'T', {15}, 1, {{9.0, 9.0}});  // after a gap: unused
  Outcome r = run_history({dir / "job_rm", "1", "1", "D", "15", "1"});
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(slurp(dir / "job_rm_D_15_1.hsy"),
            "#    number of points     2\n# node[   15] Dir [ X ]\n# Time          Displacement\n"
            "  0.0000000E+00  0.1000000E+01\n"
            "  0.1000000E+01  0.2000000E+01\n"
            "  0.2000000E+01  0.3000000E+01\n"
            "  0.3000000E+01  0.4000000E+01\n"
            "  0.4000000E+01  0.5000000E+01\n");
}

TEST(HistoryFrame, InteractiveMenuOffersOnlyTheKindsPresentAndCutsTablesFromOneRead) {
  TempDir dir;
  two_nodes_three_times(dir / "job.p11");
  hf::write_nodal(dir / "job.p14", 0, {15}, 3, {{0.0, 1, 2, 3}});
  // Names typed at the prompt are relative: the run works in the test folder.
  const fs::path here = fs::current_path();
  fs::current_path(dir.path);
  // The answers in order: d picks displacements in lower case; "15 2 A1" gives point, component
  // and file; "0 2 x" is refused and asked again; "10 1" lacks a file name, so the next line, B1,
  // supplies it; S ends the run.
  Outcome r = run_history({"job"}, "d\n15 2 A1\n0 2 x\n10 1\nB1\nS\n");
  // The folder is restored before the first ASSERT, since a failing ASSERT returns from the test
  // and would leave later tests in a removed folder.
  fs::current_path(here);
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_NE(r.console.find(" No of points with displacements =           2"), std::string::npos);
  EXPECT_NE(r.console.find(" No of points with contac forces =           1"), std::string::npos);
  EXPECT_NE(r.console.find("     (D)isplacements"), std::string::npos);
  EXPECT_NE(r.console.find("     (C)ontact forces"), std::string::npos);
  // Loads and energies have no file in this folder, so the menu must not offer them.
  EXPECT_EQ(r.console.find("(L)oads"), std::string::npos);
  EXPECT_EQ(r.console.find("(E)nergy"), std::string::npos);
  EXPECT_NE(r.console.find(" ERROR in input line, Retry or  'S'  to  STOP"), std::string::npos);
  EXPECT_NE(r.console.find(" Enter output file name (a12) "), std::string::npos);
  // No title style was given in this run, and the table carries Tecplot titles.
  EXPECT_EQ(slurp(dir / "A1"),
            "title = \"Plot for node     15\"\nVARIABLES = \"Time\", \"Displacement Y \"\n"
            "ZONE T= \"ONE\"  I=     3  F=POINT\n"
            "  0.0000000E+00  0.1500000E+01\n  0.5000000E+00 -0.2500000E+00\n"
            "  0.1000000E+01  0.0000000E+00\n");
  // Node 10 has X value 1 at time 1, which shows that the prompted name received the second table.
  EXPECT_NE(slurp(dir / "B1").find("  0.1000000E+01  0.1000000E+01\n"), std::string::npos);
}

TEST(HistoryFrame, AnswerReaderEndsOnlyOnExactlyS) {
  TempDir dir;
  two_nodes_three_times(dir / "job.p11");
  // " S" with a leading blank is an input error and the prompt returns; the bare "s" then ends the
  // run with status 0.
  Outcome r = run_history({dir / "job"}, "D\n S\ns\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.console.find(" ERROR in input line, Retry or  'S'  to  STOP"), std::string::npos);
  // The end of the console input while a prompt waits is a stop, not an endless retry.
  Outcome e = run_history({dir / "job"}, "D\n");
  EXPECT_EQ(e.status, 1);
}

}  // namespace

}  // namespace nodal_tests
