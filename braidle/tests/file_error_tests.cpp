// The built program on bad files and values: every case stops with status 1 and a console
// line naming the file or the value, and leaves no file behind, not even a partial table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "veldran/testing/run_in_folder.hpp"

namespace braidle_file_error_tests {

// Adds nothing to its base; it gives the suite its own name.
class BraidleFileErrors : public FolderTest {};

TEST_F(BraidleFileErrors, EveryCaseStopsWithALineNamingTheFileOrValue) {
  using Setup = FolderSetup;
  struct Case {
    const char* name;
    Setup setup;
    std::string args, line;
  };
  // Every output error prints the file name, so the full disk case holds whether the probe or the
  // later write fails.
  const std::vector<Case> cases = {
      {"input is a folder", Setup::plain, "IFX=dir.hsy IFY=y.hsy OUT=r.mix", "Input file name: ./dir.hsy"},
      {"missing input", Setup::plain, "IFX=x.hsy IFY=none.hsy OUT=r.mix", "Input file name: ./none.hsy"},
      {"output name taken by a folder", Setup::plain, "IFX=x.hsy IFY=y.hsy OUT=dir.hsy",
       "ERROR: Output file cannot be written: Is a directory"},
      {"read-only folder", Setup::read_only, "IFX=x.hsy IFY=y.hsy OUT=r.mix",
       "ERROR: Output file cannot be written: Read-only file system"},
      {"full disk", Setup::full, "IFX=x.hsy IFY=y.hsy OUT=r.mix", "Output file name: ./r.mix"},
      {"malformed number", Setup::plain, "IFX=x.hsy IFY=bad.hsy OUT=r.mix", "File ./bad.hsy, line 2: 1.0 2.0x"},
      {"table with Tecplot titles", Setup::plain, "IFX=tec.hsy IFY=y.hsy OUT=r.mix",
       "File ./tec.hsy, line 1: title = \"Plot\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    write("x.hsy", "0 1\n1.0 2.0\n");
    write("y.hsy", "0 1\n1.0 2.0\n");
    write("bad.hsy", "0 1\n1.0 2.0x\n");
    write("tec.hsy", "title = \"Plot\"\nVARIABLES = \"Time\", \"D\"\n0 1\n");
    // One folder serves two cases, as an input and as an output name.
    std::filesystem::create_directory(dir_ / "dir.hsy");
    // Taken after the inputs are written, so the comparison at the end shows that neither the
    // output nor the temporary file beside it remains.
    const std::vector<std::string> before = names();
    const ProgramRun r = run_set(c.setup, BRAIDLE_EXE, c.args);
    // A setup that this machine can't provide passes over one case only; GTEST_SKIP would return
    // from the test and drop the cases after it.
    if (r.status == -2) {
      std::cout << "[  SKIPPED ] " << c.name << ": no private mount namespace on this machine\n";
      continue;
    }
    EXPECT_EQ(r.status, 1) << r.console;
    // Only part of the console is matched, because the wording around the line differs from case
    // to case.
    EXPECT_NE(r.console.find(c.line), std::string::npos) << r.console;
    EXPECT_EQ(r.files, before);
  }
}

}  // namespace braidle_file_error_tests
