#pragma once
// A command-reader state whose listing, log and console are captured in memory.
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "input/command_reader.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/record_file.hpp"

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

#include <sys/wait.h>

#include <cstdlib>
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

// TEXT with the first FROM replaced by TO; a FROM that is not there fails the test.
inline std::string replaced_once(std::string text, const std::string& from, const std::string& to) {
  const std::size_t p = text.find(from);
  EXPECT_NE(p, std::string::npos) << from;
  if (p != std::string::npos) text.replace(p, from.size(), to);
  return text;
}

#ifdef TARSK_EXE
// The text of a file of the test data folder (PATH relative to it).
inline std::string test_data(const std::string& path) {
  std::ifstream in(std::string(TARSK_TEST_DATA) + "/" + path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs the program in DIR with ARGS, console and messages to console.txt; its exit status.
inline int run_tarsk(const TempDir& d, const std::string& args) {
  const std::string cmd = "cd '" + d.dir.string() + "' && '" + TARSK_EXE + "' " + args + " > console.txt 2>&1 < /dev/null";
  const int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// The records of a record file, each as its bytes.
inline std::vector<std::string> record_bytes(const std::filesystem::path& path) {
  std::vector<std::string> out;
  veldran::RecordReader r(path);
  while (r.next_record()) out.push_back(r.get_text(r.record_size()));
  return out;
}

// A dump changed on purpose gets a matching checksum record again (the marker, then the crc32
// of every byte before the record), so that the reader's checks of the values meet the change.
inline void reseal_dump(std::string& dump) {
  const std::size_t body = dump.size() - 18;
  const auto crc = static_cast<std::uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(dump.data()), static_cast<uInt>(body)));
  for (int k = 0; k < 4; ++k) dump[body + 10 + static_cast<std::size_t>(k)] = static_cast<char>(crc >> (8 * k) & 0xff);
}

// The restart dump DUMP written at the end of three runs of one data file: A and B never
// interrupted, C resumed from an earlier dump. Records that differ between A and B hold CPU
// times; every other record of C must equal A's bit for bit, and nearly all of them must be
// compared. With ONE_DATA_FILE false, C ran from another data file of the same model: the
// model record and the digests of the data file's records that follow it are not compared.
// Returns A's records for further checks.
inline std::vector<std::string> expect_same_final_dump(const TempDir& a, const TempDir& b, const TempDir& c,
                                                       const std::string& dump, bool one_data_file = true) {
  const auto ra = record_bytes(a.dir / dump);
  const auto rb = record_bytes(b.dir / dump);
  const auto rc = record_bytes(c.dir / dump);
  EXPECT_EQ(ra.size(), rb.size());
  EXPECT_EQ(ra.size(), rc.size());
  if (ra.size() != rb.size() || ra.size() != rc.size()) return ra;
  std::size_t compared = 0;
  for (std::size_t k = 0; k < ra.size(); ++k) {
    if (ra[k] != rb[k]) continue;  // CPU times
    if (!one_data_file && ra[k].rfind("MODEL ", 0) == 0) {
      compared += 2;  // free of CPU times, though not compared
      ++k;
      continue;
    }
    ++compared;
    EXPECT_EQ(ra[k], rc[k]) << "record " << k + 1 << " of the final dump";
  }
  EXPECT_GT(compared + 4, ra.size()) << "nearly every record must be free of CPU times";
  return ra;
}
#endif

}  // namespace tarsk::test
