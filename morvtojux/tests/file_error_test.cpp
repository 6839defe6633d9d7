// The built converter on bad files and values: every case stops with status 1 and a line
// naming the file or the value, and writes no file it did not mean to.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "result_fixture.hpp"
#include "veldran/testing/run_in_folder.hpp"

namespace morvtojux_file_error_test {

namespace {

using namespace morvtojux_test;

class ConverterFileErrors : public FolderTest {
 protected:
  // A stage of one truss bar and two steps, with its (empty) ".f16".
  void stage() const {
    {
      RecordWriter w((dir_ / "job_s1.f17").string());
      write_head(w, 3, 3, 2, 1, "bar");
      truss_set(w);
      end_sets(w);
      for (int s = 1; s <= 2; ++s) {
        step_header(w, s, 0.5 * s, 'T');
        for (int k = 0; k < 3; ++k) {
          for (int i = 1; i <= 2; ++i) reals(w, {0.0, 0.0, 0.0});
        }
      }
    }
    RecordWriter((dir_ / "job_s1.f16").string());
  }
};

TEST_F(ConverterFileErrors, EveryCaseStopsWithALineNamingTheFileOrValue) {
  using Setup = FolderSetup;
  enum class Files { none, stage, f16_folder };
  struct Case {
    const char* name;
    Setup setup;
    Files files;
    std::string args, line;
  };
  const std::vector<Case> cases = {
      {"no result files", Setup::plain, Files::none, "job 1", "file job_s1.f16  not found"},
      {"result file is a folder", Setup::plain, Files::f16_folder, "job 1", "file job_s1.f16  not found"},
      {"read-only folder", Setup::read_only, Files::stage, "job 1", "'job_s1.post.bin'"},
      {"full disk", Setup::full, Files::stage, "job 1", "'job_s1.post.bin'"},
      {"malformed frequency", Setup::plain, Files::stage, "job 1.5", "cannot be converted into an integer: 1.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    if (c.files != Files::none) stage();
    if (c.files == Files::f16_folder) {
      std::filesystem::remove(dir_ / "job_s1.f16");
      std::filesystem::create_directory(dir_ / "job_s1.f16");
    }
    const std::vector<std::string> before = names();
    const ProgramRun r = run_set(c.setup, MORVTOJUX_EXE, c.args + " < /dev/null");
    if (r.status == -2) {
      std::cout << "[  SKIPPED ] " << c.name << ": no private mount namespace on this machine\n";
      continue;
    }
    EXPECT_EQ(r.status, 1) << r.console;
    EXPECT_NE(r.console.find(c.line), std::string::npos) << r.console;
    EXPECT_EQ(r.console.find("End of Post Processing"), std::string::npos) << r.console;
    // Not even a cut-short post file stays, on a full disk either.
    for (const std::string& f : r.files) {
      EXPECT_TRUE(std::find(before.begin(), before.end(), f) != before.end()) << f;
    }
  }
}

}  // namespace

}  // namespace morvtojux_file_error_test
