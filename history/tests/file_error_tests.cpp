// The built program on bad files and values: every case stops with status 1 and a console
// line naming the file or the value, and leaves no file the run did not mean to write.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fixture_files.hpp"
#include "veldran/testing/run_in_folder.hpp"

namespace file_error_tests {

namespace hf = history_fixture;

// Puts small history files in a folder, starts the built program there as a separate process, and
// judges it by exit status, console text and the files left behind. The table-driven test first
// lists the folder, then runs the program under the case's folder setup and compares the two
// listings. The last test covers the contrasting outcome, where a history without outputs ends
// with status 0 and an explanation.
class HistoryFileErrors : public FolderTest {
 protected:
  // A run with displacements of nodes 10 and 15, and a stress set.
  void good_run() const {
    // Each row is the time, then three components for node 10 and three for node 15, so the
    // selection "D 15 2" reads the sixth number: 1.5 at time 0 and -0.25 at 0.5.
    hf::write_nodal((dir_ / "job.p11").string(), 'T', {10, 15}, 3,
                    {{0.0, 1, 2, 3, 4.0, 1.5, 6}, {0.5, 1, 2, 3, 4.5, -0.25, 6}});
    hf::write_stress((dir_ / "job.p21").string(), {5}, 6, "PLATE", {"N_xx"}, {{0.0, {{1.0}}}});
  }
};

TEST_F(HistoryFileErrors, EveryCaseStopsWithALineNamingTheFileOrValue) {
  using Setup = FolderSetup;
  enum class Files { none, good, folder_input, cut_stress_head };
  struct Case {
    const char* name;
    Setup setup;
    Files files;
    std::string args, line;
  };
  // The short form "job 0" asks for the status file. The long form gives run name, frequency,
  // title style, kind, label and component, and the table name is built from these: "job 1 1 D 15
  // 2" goes to job_D_15_2.hsy.
  const std::vector<Case> cases = {
      {"no history file of the run", Setup::plain, Files::none, "job 0", "No history file of the run job was found"},
      {"history file is a folder", Setup::plain, Files::folder_input, "job 0",
       "Cannot read the history file job.p11: it is a folder"},
      {"stress head cut short", Setup::plain, Files::cut_stress_head, "job 0", "Read error in file job.p21, record 1"},
      {"status file in a read-only folder", Setup::read_only, Files::good, "job 0",
       "Error opening the status file job.inf: Read-only file system"},
      {"table in a read-only folder", Setup::read_only, Files::good, "job 1 1 D 15 2",
       "Error opening the table file job_D_15_2.hsy: Read-only file system"},
      {"status file on a full disk", Setup::full, Files::good, "job 0",
       "Error writing the status file job.inf: No space left on device"},
      {"table on a full disk", Setup::full, Files::good, "job 1 1 D 15 2",
       "Error writing the table file job_D_15_2.hsy: No space left on device"},
      {"malformed frequency", Setup::plain, Files::good, "job 1x", "the read frequency \"1x\" is not an integer"},
      {"malformed node label", Setup::plain, Files::good, "job 1 1 D 15.5 2", "identifier \"15.5\" is not an integer"},
      {"node label not in the file", Setup::plain, Files::good, "job 1 1 D 99 2", "Node not in list: 99, file job.p11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    if (c.files == Files::good || c.files == Files::cut_stress_head) good_run();
    if (c.files == Files::folder_input) std::filesystem::create_directory(dir_ / "job.p11");
    if (c.files == Files::cut_stress_head) {
      std::filesystem::remove(dir_ / "job.p21");
      // The leading length word, low byte first, announces 16 bytes, but only 4 follow, so record
      // 1 ends early. The explicit count of 8 is needed because the literal contains zero bytes,
      // at which a plain C string would stop.
      hf::append_bytes((dir_ / "job.p21").string(), std::string("\x10\x00\x00\x00\x01\x00\x00\x00", 8));
    }
    // Taken after the inputs are in place, so that they don't count as files left by the run.
    const std::vector<std::string> before = names();
    const ProgramRun r = run_set(c.setup, HISTORY_EXE, c.args + " < /dev/null");
    // Status -2 means the folder setup could not be made here, so only this case is passed over
    // and the loop goes on.
    if (r.status == -2) {
      std::cout << "[  SKIPPED ] " << c.name << ": no private mount namespace on this machine\n";
      continue;
    }
    EXPECT_EQ(r.status, 1) << r.console;
    // A substring match, so the expected line may leave out what precedes or follows it on the
    // console.
    EXPECT_NE(r.console.find(c.line), std::string::npos) << r.console;
    // Nothing appears, not even what a full disk took of the file asked for.
    for (const std::string& f : r.files) {
      EXPECT_TRUE(std::find(before.begin(), before.end(), f) != before.end()) << f;
    }
  }
}

TEST_F(HistoryFileErrors, RunWithoutOutputsSaysWhyNoStatusFileIsLeft) {
  hf::write_nodal((dir_ / "job.p11").string(), 'T', {1, 2}, 3, {});
  const ProgramRun r = run(HISTORY_EXE, "job 0 < /dev/null");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.console.find("No history output in the files of the run job: no status file written"),
            std::string::npos)
      << r.console;
  EXPECT_FALSE(exists("job.inf"));
}

}  // namespace file_error_tests
