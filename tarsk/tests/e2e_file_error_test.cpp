// The built program on bad files and values: every case stops with status 1, the console
// names the file or the value (and the data file's line), and the run leaves no file it did
// not mean to write.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "veldran/testing/run_in_folder.hpp"

namespace tarsk::e2e_file_error_test {
namespace {

// Both tests edit this text by exact substring and expect fixed line numbers in the messages, so a
// change in the layout of one_bar.dat must be carried into both tables of cases.
std::string bar_text() { return file_text(std::string(TARSK_TEST_DATA) + "/e2e/one_bar.dat"); }

class TarskFileErrors : public FolderTest {};

TEST_F(TarskFileErrors, EveryCaseStopsNamingTheFileOrValue) {
#ifndef TARSK_EXE
  // Without the TARSK_EXE macro the rest of the body is not compiled, and the test is reported as
  // skipped instead of passed.
  GTEST_SKIP() << "the tarsk program is not built";
#else
  using Setup = FolderSetup;
  struct Case {
    const char* name;
    Setup setup;
    std::string data;  // bar.dat ("" = none)
    bool folder;       // bar.dat is a folder
    std::vector<std::string> lines;  // what the console must hold
  };
  const std::string bar = bar_text();
  const std::string welds = file_text(std::string(TARSK_TEST_DATA) + "/e2e/welded_sheets.dat");
  const std::vector<Case> cases = {
      {"missing data file", Setup::plain, "", false, {"GENFIL: CANNOT OPEN DATA FILE: bar.dat"}},
      {"data file is a folder", Setup::plain, "", true, {"GENFIL: CANNOT OPEN DATA FILE: bar.dat"}},
      {"read-only folder", Setup::read_only, bar, false, {"OPENFI: CANNOT OPEN FILE ./bar.deb: Read-only file system"}},
      {"full disk", Setup::full, bar, false, {"FAILED WRITTING, THE DISK IS POSSIBLY FULL.", "No space left on device"}},
      {"malformed real", Setup::plain, replaced(bar, "POISS = 0.0", "POISS = 0.3x"), false,
       {"GETREA: THE VALUE OF POISS IS NOT A NUMBER: 0.3x", "LAST RECORD READ: bar.dat, line 15:"}},
      {"malformed integer", Setup::plain, replaced(bar, "NDIME=3", "NDIME=3.O"), false,
       {"THE VALUE OF NDIME IS NOT A NUMBER: 3.O", "bar.dat, line 2"}},
      {"initial velocity of node 0", Setup::plain, replaced(bar, "    2 0.01\n", "    0 0.01\n"), false,
       {"INVALID NODE LABEL: 0", "bar.dat, line 40"}},
      {"initial velocity of a negative node", Setup::plain, replaced(bar, "    2 0.01\n", "    -2 0.01\n"), false,
       {"INVALID NODE LABEL: -2"}},
      {"initial velocity of a node label that is not an integer", Setup::plain,
       replaced(bar, "    2 0.01\n", "    2.9 0.01\n"), false, {"INVALID NODE LABEL: 2.9"}},
      {"initial velocity of a node label past the integer range", Setup::plain,
       replaced(bar, "    2 0.01\n", "    99999999999 0.01\n"), false, {"INVALID NODE LABEL: 99999999999"}},
      {"history of node 0", Setup::plain, replaced(bar, "  DISPLACEMENTS\n    2\n", "  DISPLACEMENTS\n    0\n"),
       false, {"INVALID NODE LABEL: 0", "bar.dat, line 35"}},
      {"history of a node label that is not an integer", Setup::plain,
       replaced(bar, "  DISPLACEMENTS\n    2\n", "  DISPLACEMENTS\n    2.5\n"), false,
       {"AN INTEGER WAS EXPECTED: 2.5", "bar.dat, line 35"}},
      {"end time that is no number", Setup::plain, replaced(bar, "ENDTM=2.5", "ENDTM=NaN"), false,
       {"GETREA: THE VALUE OF ENDTM IS NOT A NUMBER: NaN", "bar.dat, line 3"}},
      {"infinite end time", Setup::plain, replaced(bar, "ENDTM=2.5", "ENDTM=-Inf"), false,
       {"GETREA: THE VALUE OF ENDTM IS NOT A NUMBER: -Inf", "bar.dat, line 3"}},
      {"end time beyond the reals", Setup::plain, replaced(bar, "ENDTM=2.5", "ENDTM=1E999"), false,
       {"GETREA: THE VALUE OF ENDTM IS BEYOND THE RANGE OF REALS: 1E999", "bar.dat, line 3"}},
      {"end time 0", Setup::plain, replaced(bar, "ENDTM=2.5", "ENDTM=0"), false,
       {"CONTOL: ENDTM must be after the start time", "bar.dat, line 3"}},
      {"negative end time", Setup::plain, replaced(bar, "ENDTM=2.5", "ENDTM=-2.5"), false,
       {"CONTOL: ENDTM must be after the start time"}},
      {"user increment that is no number", Setup::plain, replaced(bar, "DTUSER=0.125", "DTUSER=nan"), false,
       {"GETREA: THE VALUE OF DTUSER IS NOT A NUMBER: nan", "bar.dat, line 3"}},
      {"node given twice with other coordinates", Setup::plain,
       replaced(bar, "    2 1.0 0.0 0.0\n", "    2 1.0 0.0 0.0\n    2 1.5 0.0 0.0\n"), false,
       {"RDCOOR: node 2 is given twice with other coordinates (first at bar.dat, line 10)", "bar.dat, line 11"}},
      {"spot weld area that is no number", Setup::plain, replaced(welds, "AREA = 3.0", "AREA = NaN"), false,
       {"GETREA: THE VALUE OF AREA IS NOT A NUMBER: NaN", "bar.dat, line 28"}},
      {"negative spot weld area", Setup::plain, replaced(welds, "AREA = 3.0", "AREA = -5"), false,
       {"SC_SPO: AREA must not be negative:  -0.5000E+01", "bar.dat, line 28"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This has to come before names() is taken: a file left by the previous case would otherwise
    // count as present beforehand and be allowed.
    clear();
    // Empty text means that no file is written at all, not that an empty one is. The folder row
    // relies on this, since its folder takes the same name.
    if (!c.data.empty()) write("bar.dat", c.data);
    if (c.folder) std::filesystem::create_directory(dir_ / "bar.dat");
    // Taken after the input is in place and before the program starts, so bar.dat itself is not
    // counted as something the run left.
    const std::vector<std::string> before = names();
    // With standard input at /dev/null, a program that asks for input gets end of file instead of
    // waiting forever.
    const ProgramRun r = run_set(c.setup, TARSK_EXE, "NEW INP=bar.dat OUT=bar < /dev/null");
    // Status -2 means the folder setup could not be made here. Only this case is passed over;
    // GTEST_SKIP would return from the test and drop the remaining rows.
    if (r.status == -2) {
      std::cout << "[  SKIPPED ] " << c.name << ": no private mount namespace on this machine\n";
      continue;
    }
    EXPECT_EQ(r.status, 1) << r.console;
    // Each fragment is looked for on its own, so their order and the text between them are not
    // checked.
    for (const std::string& l : c.lines) EXPECT_NE(r.console.find(l), std::string::npos) << l << "\n" << r.console;
    EXPECT_EQ(r.console.find("NORMAL END"), std::string::npos) << r.console;
    // The log keeps the report of the stop; nothing else is left.
    std::vector<std::string> allowed = before;
    // On a read-only folder even the log cannot be created, so bar.deb appearing there is a
    // failure.
    if (c.setup != Setup::read_only) allowed.push_back("bar.deb");
    // The missing file and folder rows have empty data and a plain setup, so they may leave
    // bar.deb but neither bar.rsn nor bar.rpt.
    if (c.setup == Setup::full || !c.data.empty()) {
      allowed.push_back("bar.rsn");
      allowed.push_back("bar.rpt");
    }
    // The check runs one way: an unexpected file fails, while an allowed file that was not written
    // passes.
    for (const std::string& f : r.files) {
      EXPECT_TRUE(std::find(allowed.begin(), allowed.end(), f) != allowed.end()) << f;
    }
  }
#endif
}

// A word that no reader takes is a typo that would otherwise leave a default in place.
TEST_F(TarskFileErrors, WordsNoReaderTookAreNamedWithTheirLine) {
#ifndef TARSK_EXE
  GTEST_SKIP() << "the tarsk program is not built";
#else
  struct Case {
    const char* name;
    std::string from, to, line;
  };
  // Both edits stay within their line, so the warnings carry the line numbers of the unedited
  // file, 15 and 14.
  const std::vector<Case> cases = {
      {"misspelled keyword", "YOUNG = 1.0, POISS", "YOUNG = 1.0, HARDENING = 3.0, POISS",
       " WARNING: the word HARDENING was not read (bar.dat, line 15); check its spelling"},
      {"misspelled option word", "DEFINITION: MATNO = 1, MATYPE = 1", "DEFINITION: MATNO = 1, MATYPE = 1, MISSES",
       " WARNING: the word MISSES was not read (bar.dat, line 14); check its spelling"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write("bar.dat", replaced(bar_text(), c.from, c.to));
    const ProgramRun r = run(TARSK_EXE, "NEW INP=bar.dat OUT=bar < /dev/null");
    // An unread word only draws a warning; the run still has to finish with status 0.
    EXPECT_EQ(r.status, 0) << r.console;
    // The added newline makes the match reach the end of the console line, so extra text after
    // "spelling" would fail.
    EXPECT_NE(r.console.find(c.line + "\n"), std::string::npos) << r.console;
    EXPECT_NE(read("bar.deb").find(c.line + "\n"), std::string::npos);
    // Only the typo is named.
    EXPECT_EQ(r.console.find("WARNING: the word"), r.console.rfind("WARNING: the word")) << r.console;
  }
  // The bundled data file draws no warning.
  write("bar.dat", bar_text());
  const ProgramRun clean = run(TARSK_EXE, "NEW INP=bar.dat OUT=bar < /dev/null");
  EXPECT_EQ(clean.status, 0);
  // This looks for a shorter phrase than the full warning, so a complaint about any word fails,
  // whatever its name or line.
  EXPECT_EQ(clean.console.find("was not read"), std::string::npos) << clean.console;
#endif
}

}  // namespace
}  // namespace tarsk::e2e_file_error_test
