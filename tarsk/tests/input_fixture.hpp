#pragma once
// A command-reader state whose listing, log and console are captured in memory.
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "input/command_reader.hpp"
#include "veldran/fatal_stop.hpp"

namespace tarsk::test {

struct ReaderFixture {
  C_INPUT c;
  std::ostringstream listing, log, console;
  explicit ReaderFixture(std::string_view data = {}) {
    c.listing = &listing;
    c.log = &log;
    c.console = &console;
    open_input_text(c, data);
  }
};

// Runs f and returns the message of the fatal stop it must end with ("" when none came).
template <class F>
std::string stop_message(F&& f) {
  try {
    f();
  } catch (const veldran::FatalStop& e) {
    return e.what();
  }
  return "";
}

}  // namespace tarsk::test

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace tarsk::test {

// A fresh folder for one test, removed afterwards.
struct TempDir {
  std::filesystem::path dir;
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          (std::string("tarsk_") + info->test_suite_name() + "_" + info->name() + "_" +
           std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~TempDir() { std::filesystem::remove_all(dir); }
  std::string prefix() const { return dir.string() + "/"; }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir / name); }
};

}  // namespace tarsk::test
