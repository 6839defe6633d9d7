#pragma once
// Runs a built program in a fresh temporary folder and collects its console output.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

struct ProgramRun {
  int status = -1;
  std::string console;
  std::vector<std::string> files;  // run_in: the folder's files after the run, sorted
};

// Folders no test can make for real: one the program may not write into, one whose disk is
// full (a small file system filled to its last block, its files the folder's).
enum class FolderState { read_only, full };

// How a case gives the folder to the program: as it is, or in one of the states above.
enum class FolderSetup { plain, read_only, full };

// The whole text of a file anywhere, such as a data file the tests start from.
inline std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// text with the first from made to; the test fails when text holds no from.
inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    dir_ = std::filesystem::temp_directory_path() /
           ("veldran_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    if (!HasFailure()) std::filesystem::remove_all(dir_);
  }

  void write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The names of the folder's files, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> n;
    for (const auto& f : std::filesystem::directory_iterator(dir_)) n.push_back(f.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
  }
  // Empties the folder, for the next case.
  void clear() const {
    for (const auto& f : std::filesystem::directory_iterator(dir_)) std::filesystem::remove_all(f.path());
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }
  std::size_t file_count() const {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) ++n;
    return n;
  }

  // Runs exe with the given argument text (already quoted as needed) inside the folder.
  ProgramRun run(const std::string& exe, const std::string& args) const {
    const std::filesystem::path out = dir_.parent_path() / (dir_.filename().string() + ".console");
    const std::string cmd = "cd '" + dir_.string() + "' && '" + exe + "' " + args + " > '" +
                            out.string() + "' 2>&1";
    const int raw = std::system(cmd.c_str());
    ProgramRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(out, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    r.console = s.str();
    std::filesystem::remove(out);
    return r;
  }

  // Runs exe as run() does with the folder in the given state, inside a private mount
  // namespace (so that even root cannot write); status -2 when the machine gives none, and
  // the caller should skip.
  ProgramRun run_in(FolderState state, const std::string& exe, const std::string& args) const {
    const std::string d = dir_.string();
    const std::filesystem::path out = dir_.parent_path() / (dir_.filename().string() + ".console");
    const std::filesystem::path list = dir_.parent_path() / (dir_.filename().string() + ".files");
    std::string setup;
    if (state == FolderState::read_only) {
      setup = "mount --bind \"$D\" \"$D\" && mount -o remount,bind,ro \"$D\" || exit 97; ";
    } else {
      setup = "T=$(mktemp -d) && cp -a \"$D\"/. \"$T\"/ && mount -t tmpfs -o size=256k tmpfs \"$D\" && "
              "cp -a \"$T\"/. \"$D\"/ && rm -rf \"$T\" || exit 97; "
              "dd if=/dev/zero of=\"$D/.fill\" bs=4096 >/dev/null 2>&1; ";
    }
    const std::string script = "D='" + d + "'; " + setup + "cd \"$D\" && '" + exe + "' " + args + " > '" +
                               out.string() + "' 2>&1; rc=$?; ls -A \"$D\" > '" + list.string() +
                               "'; exit $rc";
    std::ofstream(dir_.parent_path() / (dir_.filename().string() + ".sh")) << script << "\n";
    const std::string cmd = "unshare -rm sh '" + dir_.string() + ".sh' > /dev/null 2>&1";
    const int raw = std::system(cmd.c_str());
    std::filesystem::remove(dir_.parent_path() / (dir_.filename().string() + ".sh"));
    ProgramRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (r.status == 97 || !std::filesystem::exists(list)) r.status = -2;
    std::ifstream in(out, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    r.console = s.str();
    std::ifstream names(list);
    for (std::string name; std::getline(names, name);) {
      if (name != ".fill") r.files.push_back(name);
    }
    std::filesystem::remove(out);
    std::filesystem::remove(list);
    return r;
  }

  // Runs exe with the folder given as setup says: plain as run() does, its files listed after
  // the run, else as run_in() does (status -2: the caller should skip).
  ProgramRun run_set(FolderSetup setup, const std::string& exe, const std::string& args) const {
    if (setup == FolderSetup::plain) {
      ProgramRun r = run(exe, args);
      r.files = names();
      return r;
    }
    return run_in(setup == FolderSetup::read_only ? FolderState::read_only : FolderState::full, exe, args);
  }

  std::filesystem::path dir_;
};
