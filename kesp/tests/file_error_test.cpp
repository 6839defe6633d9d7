// The built program on bad files and bad values: every case stops with status 1 and one
// console line naming the file or the value, and leaves no file the run does not own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "veldran/testing/run_in_folder.hpp"

namespace kesp::test::file_error_test {

// The valid input every malformed case is derived from: a case replaces one piece of this text, so
// the error it expects is the only fault in the problem.
std::string bridge_text() { return file_text(std::string(KESP_TEST_DATA) + "/bridge.dts"); }

// The files a run of p.dts may leave: its own, named in the file table, and the curves.
bool owned_by_the_run(const std::string& name) {
  // Names are compared whole. An output the program gains later must be added here, otherwise the
  // cases that let the run create files fail on it.
  for (const char* f : {"p.dts", "p.mec.sal", "p.mec.log", "p.post.msh", "p.post.res", "p.arc", "con", "p.AA",
                        "p.AB"}) {
    if (name == f) return true;
  }
  return false;
}

class KespFileErrors : public FolderTest {};

// The last non-empty line of the console.
std::string last_line(const std::string& console) {
  // Trailing blanks and newlines go first, so a console ending in "a\nb \n\n" gives "b". With no
  // newline left the whole text is the last line, and an empty console gives "".
  std::string text = console;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  const std::size_t nl = text.rfind('\n');
  return nl == std::string::npos ? text : text.substr(nl + 1);
}

TEST_F(KespFileErrors, EveryCaseStopsWithOneLineNamingTheFileOrValue) {
  using Setup = FolderSetup;
  // One row of the table. The setup, the problem text, the folders and the links are applied
  // before the run; the line and the flag are what is checked after it.
  struct Case {
    const char* name;
    Setup setup;
    std::string problem;          // text of p.dts ("" = none)
    std::vector<std::string> dirs;  // folders made in place of files
    std::vector<std::string> to_full;  // names linked to a device that is always full
    std::string line;             // what the last console line holds
    // True compares the folder with its listing before the run, so not even an owned file may
    // appear. False only checks that each name is one the run owns.
    bool creates_nothing;
  };
  const std::string bridge = bridge_text();
  // Expected lines are fragments looked up in the last console line, so the text around them may
  // change. Labels 13 and 0 lie just outside the two ends of the node range 1 to 12.
  const std::vector<Case> cases = {
      {"missing problem file", Setup::plain, "", {}, {}, "FILE NOT FOUND: p.dts", true},
      {"problem file is a folder", Setup::plain, "", {"p.dts"}, {}, "p.dts: Is a directory", true},
      {"read-only folder", Setup::read_only, bridge, {}, {}, "'con'", true},
      {"full disk", Setup::full, bridge, {}, {}, "No space left on device", false},
      {"listing on a full device", Setup::plain, bridge, {}, {"p.mec.sal"}, "'p.mec.sal'): No space left on device",
       false},
      {"log on a full device", Setup::plain, bridge, {}, {"p.mec.log"}, "'p.mec.log'): No space left on device",
       false},
      {"curve file on a full device", Setup::plain, bridge, {}, {"p.AA"}, "p.AA: No space left on device", false},
      {"progress file is a folder", Setup::plain, bridge, {"con"}, {}, "'con'): Is a directory", false},
      {"post results file is a folder", Setup::plain, bridge, {"p.post.res"}, {},
       "'p.post.res'): Is a directory", false},
      {"malformed real", Setup::plain, replaced(bridge, "210000.0 0.3 0.0", "210000.0 0.3x 0.0"), {}, {},
       "'0.3x' is not a real number", false},
      {"node label that is not an integer", Setup::plain, replaced(bridge, "9 10 11 12\n", "9 10 11 12.5\n"), {},
       {}, "'12.5' is not an integer", false},
      {"node label past the model", Setup::plain, replaced(bridge, "9 10 11 12\n", "9 10 11 13\n"), {}, {},
       "ELEMENTO 2: NODO 13", false},
      {"node label 0", Setup::plain, replaced(bridge, "9 10 11 12\n", "9 10 11 0\n"), {}, {},
       "ELEMENTO 2: NODO 0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one folder, so files left by the previous case would otherwise count as
    // output of this one.
    clear();
    if (!c.problem.empty()) write("p.dts", c.problem);
    for (const std::string& d : c.dirs) std::filesystem::create_directory(dir_ / d);
    // Opening a link to /dev/full succeeds and the writes fail with "No space left on device", so
    // these cases exercise write errors and not open errors.
    for (const std::string& f : c.to_full) std::filesystem::create_symlink("/dev/full", dir_ / f);
    // Taken after the folders and links are made, so that they count as present before the run.
    const std::vector<std::string> before = names();
    const ProgramRun r = run_set(c.setup, KESP_EXE, "p.dts");
    // A status of -2 means the setup could not be made on this machine. Only this case is passed
    // over; GTEST_SKIP would end the whole test and lose the remaining ones.
    if (r.status == -2) {
      std::cout << "[  SKIPPED ] " << c.name << ": no private mount namespace on this machine\n";
      continue;
    }
    EXPECT_EQ(r.status, 1) << r.console;
    EXPECT_NE(last_line(r.console).find(c.line), std::string::npos) << r.console;
    if (c.creates_nothing) {
      EXPECT_EQ(r.files, before);
    } else {
      for (const std::string& f : r.files) EXPECT_TRUE(owned_by_the_run(f)) << f;
    }
  }
}

// The error goes to a file that still accepts text. When the curve file fails, the listing
// p.mec.sal reports it; when the listing itself fails, the report is expected in p.mec.log.
TEST_F(KespFileErrors, FileErrorIsInTheLogWhileTheLogCanBeWritten) {
  write("p.dts", bridge_text());
  std::filesystem::create_symlink("/dev/full", dir_ / "p.AA");
  const ProgramRun r = run(KESP_EXE, "p.dts");
  EXPECT_EQ(r.status, 1);
  std::ifstream in(dir_ / "p.mec.sal");
  std::ostringstream s;
  s << in.rdbuf();
  EXPECT_NE(s.str().find("*** FICHERO p.AA: No space left on device"), std::string::npos);
  // Removes the p.AA link and the first run's listing, so the second run meets only the failing
  // listing.
  clear();
  write("p.dts", bridge_text());
  std::filesystem::create_symlink("/dev/full", dir_ / "p.mec.sal");
  const ProgramRun listing = run(KESP_EXE, "p.dts");
  EXPECT_EQ(listing.status, 1);
  std::ifstream log(dir_ / "p.mec.log");
  std::ostringstream l;
  l << log.rdbuf();
  EXPECT_NE(l.str().find(" ERROR : cannot write unit 2 ('p.mec.sal'): No space left on device\n"),
            std::string::npos)
      << l.str();
}

}  // namespace kesp::test::file_error_test
