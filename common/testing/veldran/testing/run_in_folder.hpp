#pragma once
// Runs a built program in a fresh temporary folder and collects its console output.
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

  std::filesystem::path dir_;
};
