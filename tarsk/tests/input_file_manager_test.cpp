/*
 * Checks how OPENFI turns a unit number into an open file: its name, its form, and whether it is
 * kept, appended to or temporary. The fixture sets the folder and the base name, a test calls
 * OPENFI, and the result is read from the unit table, the folder or the listing. Unit 5 starts a
 * run by expanding the data file into a working copy, unit 50 writes a restart dump and unit 51
 * reads one back. Calls are not independent: the number for the next stress history is kept
 * between them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "input/command_reader.hpp"
#include "input/file_manager.hpp"
#include "input_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::input_file_manager_test {
namespace {

namespace fs = std::filesystem;
using test::ReaderFixture;
using test::stop_message;
using test::TempDir;
using veldran::FileForm;

struct RunFixture : ReaderFixture {
  TempDir d;
  RunFixture() {
    c.FILE_PREFIX = d.prefix();
    // The base name carries the stage here, as "_s1". Tests that start or resume a run set it
    // again without the stage.
    c.BASE_NAME = "run_s1";
  }
};

// Most units build their file name from the base name and a fixed ending. Units 10 and 46 take the
// given name as it is, and 57 adds ".pai" to it. An unknown number such as 99 still opens a file,
// with the given name put straight after the base name, and leaves a note in the listing.
TEST(FileManager, UnitTableOfFileKinds) {
  struct Case {
    int unit;
    std::string name, file;
    FileForm form;
  };
  const std::vector<Case> cases = {
      {2, "", "run_s1.tim", FileForm::text},     {10, "exp.dat", "exp.dat", FileForm::text},
      {11, "", "run_s1.p11", FileForm::record},  {15, "", "run_s1.p15", FileForm::record},
      {19, "", "run_s1.p19", FileForm::record},  {20, "", "run_s1.p20", FileForm::record},
      {70, "", "run_s1.p70", FileForm::record},  {16, "", "run_s1.f16", FileForm::record},
      {17, "", "run_s1.f17", FileForm::record},  {18, "", "run_s1.f18", FileForm::record},
      {41, "", "run_s1.ctc", FileForm::record},  {42, "", "run_s1.p42", FileForm::record},
      {43, "", "run_s1.dbl", FileForm::record},  {44, "", "run_s1.fc4", FileForm::record},
      {45, "", "run_s1.fw4", FileForm::record},  {46, "exp.bin", "exp.bin", FileForm::record},
      {52, "", "run_s1.vol", FileForm::record},  {55, "", "run_s1.deb", FileForm::text},
      {57, "pairs", "pairs.pai", FileForm::text}, {62, "", "run_s1.rpt", FileForm::text},
      {99, "xyz", "run_s1xyz", FileForm::text},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.unit);
    RunFixture f;
    OPENFI(f.c, k.unit, k.name);
    veldran::Unit* u = f.c.units.find(k.unit);
    // ASSERT ends the test here, as the lines below use the pointer.
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->path().filename().string(), k.file);
    EXPECT_EQ(u->form(), k.form);
    EXPECT_FALSE(u->temporary());
    EXPECT_TRUE(f.d.exists(k.file));
    EXPECT_EQ(f.listing.str(), k.unit == 99 ? " unknown file  99 OPEN \n" : "");
  }
}

// In a check run the result files are temporary, while the log (55) and the pair file (57) stay on
// disk. Units 47 to 49 are temporary as well and make no use of the name they are given.
TEST(FileManager, ScratchUnitsAndCheckRun) {
  RunFixture f;
  f.c.CHECK_RUN = true;
  for (int unit : {2, 11, 16, 17, 41, 50, 52, 62}) {
    SCOPED_TRACE(unit);
    // The append value is there for unit 50, which stops without one.
    OPENFI(f.c, unit, unit == 50 ? ".001" : "", {.append = 0});
    EXPECT_EQ(f.c.OPEN_STATUS, "SCRATCH");
    EXPECT_TRUE(f.c.units.find(unit)->temporary());
  }
  OPENFI(f.c, 55);
  OPENFI(f.c, 57, "run");
  EXPECT_FALSE(f.c.units.find(55)->temporary());
  for (int unit : {47, 48, 49}) {
    OPENFI(f.c, unit, "ignored");
    EXPECT_TRUE(f.c.units.find(unit)->temporary());
  }
  // Closing removes the temporary files, so what the folder still holds shows which units were
  // real.
  f.c.units.close_all();
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(f.d.dir)) left.push_back(e.path().filename().string());
  // A directory is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"run.pai", "run_s1.deb"}));
}

// The old file holds one record and the test adds another. With append 1 both are found; with 0 or
// no value the file starts again and holds just the new one.
TEST(FileManager, ContinuedFilesAppendOrRestart) {
  struct Case {
    std::optional<int> append;
    int records;
  };
  for (const Case& k : {Case{1, 2}, Case{0, 1}, Case{std::nullopt, 1}}) {
    RunFixture f;
    // The writer is a temporary and is gone before OPENFI opens the same file.
    veldran::RecordWriter(f.d.dir / "run_s1.p11").begin().put_int(1).end();
    OPENFI(f.c, 11, "", {.append = k.append});
    EXPECT_EQ(f.c.OPEN_POSITION, k.append == 1 ? "APPEND" : "ASIS");
    f.c.units.at(11).records_out().begin().put_int(2).end();
    f.c.units.close(11);
    veldran::RecordReader r(f.d.dir / "run_s1.p11");
    int n = 0;
    while (r.next_record()) ++n;
    EXPECT_EQ(n, k.records);
  }
}

// A request for unit 21 means the next free stress history, and the number actually used comes
// back through allocated. Opening unit 16 sets the counter to 20, so twenty requests give 21 to 40
// and the next one stops.
TEST(FileManager, StressHistoryUnitsAndTheirLimit) {
  RunFixture f;
  OPENFI(f.c, 16);
  EXPECT_EQ(f.c.STRESS_UNIT, 20);
  for (int expected = 21; expected <= 40; ++expected) {
    int unit = 0;
    OPENFI(f.c, 21, "", {.allocated = &unit});
    EXPECT_EQ(unit, expected);
    EXPECT_TRUE(f.d.exists("run_s1.p" + std::to_string(expected)));
  }
  int unit = 0;
  EXPECT_EQ(stop_message([&] { OPENFI(f.c, 21, "", {.allocated = &unit}); }),
            "TOO many sets with required stresses Max=20");
  EXPECT_EQ(f.listing.str(), "TOO many sets with required stresses Max=20\n");
  // Opening the results of the next stage numbers the stress histories again from 21.
  RunFixture g;
  // The counter starts in the middle of the range, to show that opening unit 17 sets it back as
  // unit 16 does.
  g.c.STRESS_UNIT = 33;
  OPENFI(g.c, 17);
  OPENFI(g.c, 21, "", {.allocated = &unit});
  EXPECT_EQ(unit, 21);
}

TEST(FileManager, ReservedUnitAndMissingFiles) {
  RunFixture f;
  // 30 lies inside the range handed out to stress histories, so it cannot be asked for directly.
  EXPECT_EQ(stop_message([&] { OPENFI(f.c, 30); }), "OPENFI: internal error with file");
  EXPECT_EQ(f.listing.str(), "OPENFI: tries to open file reserved for stresses  30\n");
  RunFixture g;
  int status = -5;
  // With a status pointer a missing import file is reported to the caller, and without one, as for
  // unit 73 below, it stops the run.
  OPENFI(g.c, 71, "missing.exp", {.status = &status});
  EXPECT_NE(status, 0);
  g.d.write("there.exp", "");
  OPENFI(g.c, 72, "there.exp", {.status = &status});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(stop_message([&] { OPENFI(g.c, 73, "missing.exp"); }), "OPENFI: CANNOT OPEN IMPORT FILE missing.exp");
  RunFixture h;
  // Unit 7 has a fixed name and must already exist; the message gives the full path.
  EXPECT_EQ(stop_message([&] { OPENFI(h.c, 7); }),
            "OPENFI: CANNOT OPEN FILE " + h.d.prefix() + "accel.x: the file does not exist");
}

// Whatever follows "_s" gives way to the stage number, so "my_sample" becomes "my_s1" and
// "run_s12" with stage 3 becomes "run_s3". Trailing blanks are dropped first.
TEST(FileManager, Defnam) {
  const std::vector<std::tuple<std::string, int, std::string>> cases = {
      {"run", 1, "run_s1"}, {"run_s1", 2, "run_s2"}, {"my_sample", 1, "my_s1"},
      {"run_s9  ", 10, "run_s10"}, {"run_s12", 3, "run_s3"}};
  for (const auto& [in, n, out] : cases) {
    std::string name = in;
    DEFNAM(name, n);
    EXPECT_EQ(name, out) << in;
  }
}

// The expanded copy replaces a stale one, with the include line exchanged for the lines of its
// file and the CRs removed. The old log is kept and written on.
TEST(FileManager, StartUpExpandsTheDataFileAndOpensListingAndLog) {
  RunFixture f;
  f.c.BASE_NAME = "run";
  f.c.DATA_FILE_NAME = "model.DAT";
  f.c.WORK_COPY_NAME = " VELDRAN.dat";
  f.d.write(" VELDRAN.dat", "stale\n");
  f.d.write("model.DAT", "TITLE t\r\n@mesh.inc\r\nEND_STRATEGY\r\n");
  f.d.write("mesh.inc", "NODES 1\n");
  f.d.write("run.deb", "old log\n");
  // Both streams are cleared so that the checks below can pass only if OPENFI sets them.
  f.c.listing = f.c.log = nullptr;
  OPENFI(f.c, 5);
  EXPECT_EQ(f.d.read(" VELDRAN.dat"), "TITLE t\nNODES 1\nEND_STRATEGY\n");
  EXPECT_TRUE(f.c.input_open);
  EXPECT_EQ(f.c.input_records, (std::vector<std::string>{"TITLE t", "NODES 1", "END_STRATEGY"}));
  ASSERT_NE(f.c.listing, nullptr);
  ASSERT_NE(f.c.log, nullptr);
  *f.c.log << "new line\n";
  // Closing brings the new line to disk before the log is read back.
  f.c.units.close_all();
  EXPECT_EQ(f.d.read("run.deb"), "old log\nnew line\n");
  EXPECT_TRUE(f.d.exists("run.rsn"));
}

// A stage's result files with one record each naming the file.
void write_results(const TempDir& d, const std::string& stem, const std::vector<std::string>& exts) {
  // The record holds the file's own name, filled up to 40 characters, so a copy can later be
  // traced to its source.
  for (const std::string& e : exts) veldran::RecordWriter(d.dir / (stem + e)).begin().put_text(stem + e, 40).end();
}

std::string first_text(const TempDir& d, const std::string& file) {
  // A file without a record gives an empty string, so a comparison fails instead of reading on.
  veldran::RecordReader r(d.dir / file);
  return r.next_record() ? r.get_text(40) : "";
}

// With append 0 the dump is written alone and its first record says true, for no copies. With
// append 1 that record says false, and the stage's results are saved beside the dump, as in
// run_s1.003.f16.
TEST(FileManager, RestartDumpSavesTheStageResults) {
  struct Case {
    int append;
    std::vector<std::string> present;
    int status;
  };
  const std::vector<Case> cases = {
      {0, {".f16", ".f17"}, 99},
      {1, {".f16", ".f17", ".p11", ".p21", ".ctc"}, 0},
      {1, {".f16", ".f17"}, 0},  // no contact file: still a success
      {1, {".f17"}, -1},         // no .f16: a failed copy
  };
  for (const Case& k : cases) {
    RunFixture f;
    write_results(f.d, "run_s1", k.present);
    // 99 shows whether OPENFI wrote a status at all: with append 0 nothing is copied and it stays.
    int status = 99;
    OPENFI(f.c, 50, ".003", {.append = k.append, .status = &status});
    EXPECT_EQ(status, k.status);
    EXPECT_EQ(f.c.RESTART_NAME, "run_s1.003");
    f.c.units.close(50);
    veldran::RecordReader r(f.d.dir / "run_s1.003");
    ASSERT_TRUE(r.next_record());
    EXPECT_EQ(r.get_logical(), k.append == 0);
    // In the row with a failed copy the file that is present must still have been saved.
    for (const std::string& e : k.present)
      EXPECT_EQ(f.d.exists("run_s1.003" + e), k.append == 1) << e;
  }
  RunFixture g;
  // Without an append value it is not known whether to copy, so the call stops.
  EXPECT_EQ(stop_message([&] { OPENFI(g.c, 50, ".001"); }), "OPENFI: internal error with file");
}

// Which files are put back depends on the dump's first record and on the output name. Saved copies
// go to the output's names. Without copies, a run under the same name leaves its results alone,
// and one under a new name gets them from run_s1, so run_s1.f16 becomes new_s1.f16.
TEST(FileManager, RestartReadPutsSavedResultsBack) {
  struct Case {
    bool no_copies;
    std::string output;
    std::vector<std::pair<std::string, std::string>> copies;  // source file -> target file
  };
  const std::vector<Case> cases = {
      {false, "run", {{"run_s1.003.f16", "run_s1.f16"}, {"run_s1.003.f18", "run_s1.f18"}}},
      {false, "new", {{"run_s1.003.f16", "new_s1.f16"}, {"run_s1.003.p11", "new_s1.p11"}}},
      {true, "run", {}},
      {true, "new", {{"run_s1.f16", "new_s1.f16"}, {"run_s1.ctc", "new_s1.ctc"}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.output + (k.no_copies ? " no copies" : " copies"));
    RunFixture f;
    // The base name has no stage here; the targets get "_s1" from the dump being resumed.
    f.c.BASE_NAME = k.output;
    veldran::RecordWriter(f.d.dir / "run_s1.003").begin().put_logical(k.no_copies).end();
    // The dump holds a copy of each of the run's result files (a result file without its copy
    // refuses the resume).
    write_results(f.d, "run_s1.003", {".f16", ".f17", ".f18", ".p11", ".ctc"});
    write_results(f.d, "run_s1", {".f16", ".f17", ".ctc"});
    std::string name = "run_s1.003";
    OPENFI(f.c, 51, name);
    EXPECT_TRUE(f.c.units.is_open(51));
    // The text inside the target names the file it came from, so a result left over from the old
    // run would be noticed.
    for (const auto& [src, dst] : k.copies) EXPECT_EQ(first_text(f.d, dst), src + std::string(40 - src.size(), ' '));
    if (k.copies.empty()) {
      // With nothing copied, the file must still name itself and not the dump's copy.
      EXPECT_EQ(first_text(f.d, "run_s1.f16").substr(0, 10), "run_s1.f16");
    }
  }
}

TEST(FileManager, RestartListsAndTheirFailures) {
  RunFixture f;
  f.c.BASE_NAME = "run";
  veldran::RecordWriter(f.d.dir / "run_s2.005").begin().put_logical(true).end();
  // A list file holds the name of a dump. Its ending is recognised in mixed case, the CR is
  // dropped, and OPENFI writes the name found back into the caller's variable.
  f.d.write("run.Rsf", "run_s2.005\r\n");
  std::string name = "run.Rsf";
  OPENFI(f.c, 51, name);
  EXPECT_EQ(name, "run_s2.005");

  std::string lookup = "run";
  // Unit 63 asks whether a list exists for this base name. A missing list gives an empty name and
  // does not stop the run.
  OPENFI(f.c, 63, lookup);
  EXPECT_EQ(lookup, "");  // run.rsf (lower case) does not exist
  f.d.write("run.rsf", "run_s2.005\n");
  lookup = "run";
  OPENFI(f.c, 63, lookup);
  EXPECT_EQ(lookup, "run_s2.005");

  struct Case {
    std::string name, message;
  };
  const std::vector<Case> failures = {
      {"none.rsf", "Unknown 'none.rsf' file."},
      {"empty.rsf", "Bad name in 'empty.rsf' file."},
      {"run_s9.001", "Unknown 'run_s9.001' file."},
      {"bad.001", "Bad first record in 'bad.001' file."},
  };
  for (const Case& k : failures) {
    RunFixture g;
    g.d.write("empty.rsf", "");
    // Two bytes are too short for a record, so the file exists but its first record cannot be
    // read.
    g.d.write("bad.001", "xy");
    std::string n = k.name;
    EXPECT_EQ(stop_message([&] { OPENFI(g.c, 51, n); }), k.message);
    // 41 is the length of the banner, two empty lines included.
    EXPECT_EQ(g.console.str().substr(0, 41), "\n\n* * * AN ERROR HAS BEEN DETECTED * * *\n");
  }
  RunFixture h;
  // The list exists here but its line is blank, which is an error, unlike a missing list.
  h.d.write("run.rsf", "\n");
  lookup = "run";
  EXPECT_EQ(stop_message([&] { OPENFI(h.c, 63, lookup); }), "Bad name in 'run.rsf' file.");
}

}  // namespace
}  // namespace tarsk::input_file_manager_test

namespace tarsk::input_file_manager_test {
namespace {
// Two runs started together in one folder share the working copy's name. Another run that
// writes its own copy under the name while this run starts must not hand this run its deck,
// nor have this run write into its copy.
TEST(FileManager, StartUpReadsItsOwnDeckWhileAnotherRunReplacesTheWorkingCopy) {
  // The moments at which the other run steps in: once before this run creates its copy, once after
  // it has written it, or before each new try.
  enum When { before_create, after_write, at_every_create };
  struct Case {
    const char* what;
    When when;
    // Empty when the start must succeed.
    std::string stop;
  };
  const std::vector<Case> cases = {
      {"other copy written before this run creates its own", before_create, ""},
      {"other copy written after this run wrote its own", after_write, ""},
      {"other copy written again at every try", at_every_create,
       "OPENFI: CANNOT CREATE THE WORKING COPY VELDRAN.dat: another run keeps replacing it"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    RunFixture f;
    f.c.BASE_NAME = "a";
    f.c.DATA_FILE_NAME = "a.dat";
    f.c.WORK_COPY_NAME = "VELDRAN.dat";
    f.d.write("a.dat", "TITLE run a\nEND_STRATEGY\n");
    int replaced = 0;
    f.c.work_copy_seam = [&](bool written) {
      // The seam is called with false before a copy is created and with true once it is written.
      // For before_create the counter lets just the first call act, so the next try succeeds; for
      // at_every_create every try is spoilt until OPENFI gives up.
      const bool now = k.when == after_write ? written : !written && (k.when == at_every_create || replaced == 0);
      if (!now) return;
      // Removing the file first gives the other run a new file under the same name, so the one
      // this run may hold open is not changed.
      fs::remove(f.d.dir / "VELDRAN.dat");
      f.d.write("VELDRAN.dat", "TITLE run b\nEND_STRATEGY\n");
      ++replaced;
    };
    EXPECT_EQ(stop_message([&] { OPENFI(f.c, 5); }), k.stop);
    // Guards against a pass in which the seam was never called and nothing was disturbed.
    EXPECT_GE(replaced, 1);
    if (!k.stop.empty()) continue;
    // Whatever the folder holds now, the records must come from this run's own data file.
    EXPECT_EQ(f.c.input_records, (std::vector<std::string>{"TITLE run a", "END_STRATEGY"}));
    // The other run's copy is never overwritten in place: the folder holds one whole deck.
    EXPECT_EQ(f.d.read("VELDRAN.dat"),
              k.when == after_write ? "TITLE run b\nEND_STRATEGY\n" : "TITLE run a\nEND_STRATEGY\n");
    f.c.units.close_all();
  }
}


TEST(FileManager, AbsoluteNamesAreNotPrefixed) {
  test::TempDir run, elsewhere;
  // The first include has an absolute name and is found outside the run's folder. It includes
  // another file by a relative name, so the lookup also has to work one level down.
  elsewhere.write("model.dat", "@" + elsewhere.prefix() + "mesh.inc\nEND\n");
  elsewhere.write("mesh.inc", "@part.inc\n");
  run.write("part.inc", "N 1\n");  // a relative include is taken in the run's folder
  test::ReaderFixture f;
  f.c.FILE_PREFIX = run.prefix();
  f.c.BASE_NAME = "run";
  f.c.DATA_FILE_NAME = elsewhere.prefix() + "model.dat";
  f.c.WORK_COPY_NAME = "W.dat";
  OPENFI(f.c, 5);
  EXPECT_EQ(f.c.input_records, (std::vector<std::string>{"N 1", "END"}));
  // An absolute export name is also used as it is, without the run's folder in front.
  OPENFI(f.c, 10, elsewhere.prefix() + "export.dat");
  EXPECT_TRUE(elsewhere.exists("export.dat"));
  f.c.units.close_all();
}

}  // namespace
}  // namespace tarsk::input_file_manager_test
