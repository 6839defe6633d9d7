// A run killed after a restart dump and resumed from it must end in the same state as a run
// that was never interrupted: every record of the final dump that does not depend on the CPU
// clock is equal bit for bit.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::e2e_restart_test {
namespace {

#ifdef TARSK_EXE

std::string fixed_step_bar() {
  std::ifstream in(std::string(TARSK_TEST_DATA) + "/driver/bar.dat", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  // A fixed user increment that is never recomputed: 200 steps to the end time.
  const std::string from = "TIME ENDTM=0.002";
  const std::size_t p = text.find(from);
  EXPECT_NE(p, std::string::npos);
  text.replace(p, from.size(), "TIME ENDTM=0.002 DTUSER=1.0E-5 NCDLT=0");
  return text;
}



std::string first_line(const test::TempDir& d, const std::string& name) {
  std::string line = d.read(name);
  line = line.substr(0, line.find('\n'));
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  return line;
}

TEST(E2eRestart, ResumedRunEndsBitIdenticalToUninterruptedRun) {
  const std::string data = fixed_step_bar();
  // Two uninterrupted runs tell which records depend on the CPU clock.
  test::TempDir a, b, c;
  for (const test::TempDir* d : {&a, &b, &c}) d->write("bar.dat", data);
  ASSERT_EQ(test::run_tarsk(a, "NEW INP=bar.dat OUT=bar FRQ=-50"), 0) << a.read("console.txt");
  ASSERT_EQ(test::run_tarsk(b, "NEW INP=bar.dat OUT=bar FRQ=-50"), 0) << b.read("console.txt");

  // Dumps every 50 steps: only the two latest remain and both lists name the last.
  EXPECT_FALSE(std::filesystem::exists(a.dir / "bar_s1.002"));
  EXPECT_TRUE(std::filesystem::exists(a.dir / "bar_s1.003"));
  EXPECT_TRUE(std::filesystem::exists(a.dir / "bar_s1.004"));
  EXPECT_EQ(first_line(a, "bar.rsf"), "bar_s1.004");
  EXPECT_EQ(first_line(a, "bar_s1.rsf"), "bar_s1.004");

  // The interrupted run: stopped after its third dump, resumed from it.
  ASSERT_EQ(test::run_tarsk(c, "NEW INP=bar.dat OUT=bar FRQ=-50"), 0);
  std::filesystem::remove(c.dir / "bar_s1.004");
  ASSERT_EQ(test::run_tarsk(c, "RES INP=bar.dat OUT=bar FRQ=-50 RSF=bar_s1.003"), 0) << c.read("console.txt");
  EXPECT_NE(c.read("console.txt").find("+ PROGRAM SUCCESFULLY RESTARTED"), std::string::npos);

  const auto ra = test::expect_same_final_dump(a, b, c, "bar_s1.004");
}

TEST(E2eRestart, ResumedRunContinuesItsHistoryFile) {
  // The free end's displacements every 50 steps; dumps every 70 steps, so the dump the run
  // resumes from (step 140) falls between two history rows.
  std::string data = fixed_step_bar();
  const std::size_t p = data.find("INITIAL_CONDITIONS");
  ASSERT_NE(p, std::string::npos);
  data.insert(p, "HISTORY_OUTPUT\n  DISPLACEMENTS\n    3\n  END_DISPLACEMENTS\nEND_HISTORY_OUTPUT\n");
  test::TempDir a, c;
  for (const test::TempDir* d : {&a, &c}) d->write("bar.dat", data);
  ASSERT_EQ(test::run_tarsk(a, "NEW INP=bar.dat OUT=bar FRQ=-70"), 0) << a.read("console.txt");
  ASSERT_EQ(test::run_tarsk(c, "NEW INP=bar.dat OUT=bar FRQ=-70"), 0);
  std::filesystem::remove(c.dir / "bar_s1.003");
  ASSERT_EQ(test::run_tarsk(c, "RES INP=bar.dat OUT=bar FRQ=-70 RSF=bar_s1.002"), 0) << c.read("console.txt");
  const std::string p11 = a.read("bar_s1.p11");
  EXPECT_EQ(test::record_bytes(a.dir / "bar_s1.p11").size(), 1u + 5u);  // head, then t = 0, 0.5, 1, 1.5, 2 ms
  EXPECT_TRUE(c.read("bar_s1.p11") == p11) << "the resumed .p11 differs from the uninterrupted run's";
}

TEST(E2eRestart, ResumedRunSkipsTheCallAfterCompleteResultsAsBefore) {
  // History rows every step and complete results every 100 steps; the run resumes from the
  // dump of step 100, which also wrote complete results, so the call of step 101 is skipped
  // in both runs.
  std::string data = fixed_step_bar();
  const std::string from = "OUTPUT TOUTD=0.0005";
  const std::size_t q = data.find(from);
  ASSERT_NE(q, std::string::npos);
  data.replace(q, from.size(), "OUTPUT TOUTD=1.0E-5");
  const std::size_t p = data.find("INITIAL_CONDITIONS");
  ASSERT_NE(p, std::string::npos);
  data.insert(p, "HISTORY_OUTPUT\n  DISPLACEMENTS\n    3\n  END_DISPLACEMENTS\nEND_HISTORY_OUTPUT\n");
  test::TempDir a, c;
  for (const test::TempDir* d : {&a, &c}) d->write("bar.dat", data);
  ASSERT_EQ(test::run_tarsk(a, "NEW INP=bar.dat OUT=bar FRQ=-100"), 0) << a.read("console.txt");
  ASSERT_EQ(test::run_tarsk(c, "NEW INP=bar.dat OUT=bar FRQ=-100"), 0);
  std::filesystem::remove(c.dir / "bar_s1.002");
  ASSERT_EQ(test::run_tarsk(c, "RES INP=bar.dat OUT=bar FRQ=-100 RSF=bar_s1.001"), 0) << c.read("console.txt");
  const auto rows = test::record_bytes(a.dir / "bar_s1.p11");
  EXPECT_LT(rows.size(), 1u + 201u) << "the calls after complete results write no row";
  EXPECT_EQ(test::record_bytes(c.dir / "bar_s1.p11"), rows) << "the resumed .p11 differs from the uninterrupted run's";
}

TEST(E2eRestart, DamagedDumpStopsBeforeAnythingIsRestored) {
  // A dump of step 100 of the bar, changed in one way per case, then resumed from.
  const std::string data = fixed_step_bar();
  test::TempDir d;
  d.write("bar.dat", data);
  ASSERT_EQ(test::run_tarsk(d, "NEW INP=bar.dat OUT=bar FRQ=-100"), 0) << d.read("console.txt");
  const std::string dump = d.read("bar_s1.001");
  // The free end's coordinate x = 2000 as it is stored.
  const double x = 2000.0;
  const std::string coord(reinterpret_cast<const char*>(&x), sizeof x);
  const std::size_t at = dump.find(coord);
  ASSERT_NE(at, std::string::npos);

  struct Case {
    const char* what;
    std::string file;
    int status;
  };
  std::string flipped_coord = dump;
  flipped_coord[at] = static_cast<char>(flipped_coord[at] ^ 0x01);  // 2000 by one unit in the last place
  std::string flipped_sum = dump;
  flipped_sum[dump.size() - 6] = static_cast<char>(flipped_sum[dump.size() - 6] ^ 0x40);
  const Case cases[] = {
      {"one bit of a node's coordinate", flipped_coord, 1},
      {"one bit of the checksum", flipped_sum, 1},
      {"the dump as written", dump, 0},
      // A dump of an earlier build has no checksum record and resumes as before.
      {"no checksum record", dump.substr(0, dump.size() - 18), 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    test::TempDir r;
    r.write("bar.dat", data);
    r.write("bar_s1.001", k.file);
    const int status = test::run_tarsk(r, "RES INP=bar.dat OUT=bar FRQ=-100 RSF=bar_s1.001");
    EXPECT_EQ(status, k.status) << r.read("console.txt");
    const std::string console = r.read("console.txt");
    if (k.status == 1) {
      const std::string log = r.read("bar.deb");
      EXPECT_NE(log.find("damaged restart file bar_s1.001: checksum mismatch"), std::string::npos) << log;
      EXPECT_EQ(console.find("SUCCESFULLY"), std::string::npos) << console;
    } else {
      EXPECT_NE(console.find("+ PROGRAM SUCCESFULLY RESTARTED"), std::string::npos) << console;
    }
  }
  // The dump ends with its checksum record: the marker and the crc32 of the bytes before it.
  const auto records = test::record_bytes(d.dir / "bar_s1.001");
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().substr(0, 6), "CHKSUM");
}

#endif

}  // namespace
}  // namespace tarsk::e2e_restart_test
