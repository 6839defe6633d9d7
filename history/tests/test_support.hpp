/*
 * Gives a test a folder of its own, runs history_main in the test process with string streams as
 * its console, and returns the status and the text for checking. Fixtures are written into the
 * folder before the run and tables are read back after it. The TempDir must stay alive until the
 * last read, since its destructor deletes everything.
 */
#pragma once
// Temporary folders, in-process runs of history and file reading for the tests.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "fixture_files.hpp"
#include "history_run.hpp"

namespace history_test {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    static std::atomic<int> counter{0};
    path = fs::temp_directory_path() /
           ("history_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // A folder left by an earlier process with the same number would otherwise bring old files
    // into the test.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() {
    // The error code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};

struct Outcome {
  int status;
  std::string console;
};

inline Outcome run_history(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out;
  int status = history::history_main(args, in, out);
  return {status, out.str()};
}

// A file that cannot be opened gives an empty string, just as an empty file does.
inline std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

inline bool exists(const std::string& path) { return fs::exists(path); }

// A run that must stop: status 1, MESSAGE on the console, and no TABLE left behind.
inline void expect_refused(const std::vector<std::string>& args, const std::string& message,
                           const std::string& table) {
  const Outcome r = run_history(args);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.console.find(message), std::string::npos) << r.console;
  EXPECT_FALSE(exists(table));
}

}  // namespace history_test
