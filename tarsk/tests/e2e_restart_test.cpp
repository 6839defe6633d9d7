// A run killed after a restart dump and resumed from it must end in the same state as a run
// that was never interrupted: every record of the final dump that does not depend on the CPU
// clock is equal bit for bit.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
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

TEST(E2eRestart, ResumedFromAnyDumpEndsAsTheUninterruptedRun) {
  // The bar with the increment recomputed every 100 steps (the default), about 200 steps to
  // 0.03 and a dump every 70: the dump of step 140 lies between two recomputations, and the
  // remaining time is split evenly over the last steps.
  std::string bar = test::replaced_once(test::test_data("driver/bar.dat"), "TIME ENDTM=0.002", "TIME ENDTM=0.03");
  bar = test::replaced_once(bar, "INITIAL_CONDITIONS",
                            "HISTORY_OUTPUT\n  DISPLACEMENTS\n    3\n  END_DISPLACEMENTS\nEND_HISTORY_OUTPUT\nINITIAL_CONDITIONS");
  const std::string two = test::replaced_once(bar, "END_DATA", "NEW_STRATEGY\nTITLE: on\nTIME ENDTM=0.06\nEND_CONTROL\nEND_STRATEGY\nEND_DATA");
  // Two stiff bars tied end to end, pulled by a load in a pseudo-static stage that goes on in
  // the load strategy: its sub-steps scale the increment history by a factor the dump carries.
  std::string tied = test::test_data("e2e/two_bars_tied.dat");
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"TIME ENDTM=2.5 DTUSER=0.125", "STATIC ENDTM=1.0 SSTEP=4 NIDES=20 NPERI=100 MITER=2000 TOLER=1E-6 ITTOL=1"},
           {"OUTPUT TOUTD=0.125 TOUTP=2.5", "OUTPUT TOUTD=0.25 TOUTP=1.0"},
           {"AREA = 1.0", "AREA = 1e30"},
           {"INITIAL_CONDITIONS\n  VELOCITIES\n    4 0.01\n  END_VELOCITIES\nEND_INITIAL_CONDITIONS\n",
            "LOAD_DATA\n  LOAD_SET 'pull'\n    The free end pulled\n  CURVE_DATA, LTYPE = 3, NUMPTS = 2\n  0.0 0.0\n"
            "  1.0 1.0\n  POINT_LOADS\n    4 1.0 0.0 0.0\n  END_POINT_LOADS\n  END_SET\nEND_LOAD_DATA\n"}})
    tied = test::replaced_once(tied, from, to);
  // The bar with a fixed increment of 3.5e-5 to 0.002: 57 steps end at 0.001995, less than half
  // an increment before the end, and the run takes a 58th step past it.
  const std::string over = test::replaced_once(fixed_step_bar(), "DTUSER=1.0E-5", "DTUSER=3.5E-5");
  // Two steel bars relaxed in two pseudo-static steps, their fictitious masses the lumped
  // masses scaled by the stable increment of the undeformed bars: a resume from the first
  // step goes on with those masses, not with ones of the stretched bars.
  const std::string steel = test::test_data("e2e/steel_bars.dat");
  const struct {
    const char* what;
    std::string data;
    const char* frq;
    std::string dump, last;  // resumed from DUMP; LAST is the final dump
    bool second_stage;       // the interrupted run had begun the second strategy
  } cases[] = {
      {"one strategy, from step 140", bar, "-70", "bar_s1.002", "bar_s1.003", false},
      {"two strategies, from step 140 of the first", two, "-70", "bar_s1.002", "bar_s2.004", true},
      {"two strategies, from the end of the first", two, "-70", "bar_s1.003", "bar_s2.004", true},
      {"pseudo-static load strategy, from its last sub-step but one", tied, "-1", "bar_s1.240", "bar_s1.241", false},
      {"pseudo-static with lumped fictitious masses, from its first step", steel, "-1", "bar_s1.001", "bar_s1.002", false},
      {"a fixed increment that passes the end time, from the last step but one", over, "-57", "bar_s1.001", "bar_s1.002", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    test::TempDir a, b, c;
    for (const test::TempDir* d : {&a, &b, &c}) {
      d->write("bar.dat", k.data);
      ASSERT_EQ(test::run_tarsk(*d, std::string("NEW INP=bar.dat OUT=bar FRQ=") + k.frq), 0) << d->read("console.txt");
    }
    // The interrupted run: nothing after the dump it resumes from.
    for (const auto& f : std::filesystem::directory_iterator(c.dir)) {
      const std::string name = f.path().filename().string();
      if ((k.second_stage && name.rfind("bar_s2", 0) == 0) || (name.rfind("bar_s1.00", 0) == 0 && name.substr(0, k.dump.size()) > k.dump))
        std::filesystem::remove(f.path());
    }
    ASSERT_TRUE(c.exists(k.dump));
    ASSERT_EQ(test::run_tarsk(c, std::string("RES INP=bar.dat OUT=bar FRQ=") + k.frq + " RSF=" + k.dump), 0)
        << c.read("console.txt");
    test::expect_same_final_dump(a, b, c, k.last);
    int compared = 0;
    for (const auto& f : std::filesystem::directory_iterator(a.dir)) {
      const std::string name = f.path().filename().string();
      const std::string ext = f.path().extension().string();
      if (ext != ".f16" && ext != ".f17" && ext != ".p11") continue;
      ++compared;
      EXPECT_EQ(test::record_bytes(a.dir / name), test::record_bytes(c.dir / name)) << name;
    }
    EXPECT_GE(compared, 3);
  }
}

TEST(E2eRestart, ResumedPseudoStaticStageGoesOnWithItsConvergencePrint) {
  // The steel bars relaxed in two steps, the convergence of node 2 along x printed, a dump
  // after each step. Resumed from the first dump in the run's folder (its print already holds
  // the second step's lines), the print is cut back to the dump and goes on as the run's; in
  // a folder without it, it begins with the lines after the dump.
  const std::string data =
      test::replaced_once(test::test_data("e2e/steel_bars.dat"), "OUTPUT TOUTD=0.5 TOUTP=1.0",
                          "OUTPUT TOUTD=0.5 TOUTP=1.0 CPOINT=2 CDOF=1");
  const std::string print = "disp_000002_1.prn";
  test::TempDir a, c, f;
  for (const test::TempDir* d : {&a, &c}) {
    d->write("bar.dat", data);
    ASSERT_EQ(test::run_tarsk(*d, "NEW INP=bar.dat OUT=bar FRQ=-1"), 0) << d->read("console.txt");
  }
  ASSERT_TRUE(a.exists(print));
  const std::string whole = a.read(print);
  for (const auto& e : std::filesystem::directory_iterator(c.dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("bar_s1.001", 0) == 0) std::filesystem::copy_file(e.path(), f.dir / name);
  }
  f.write("bar.dat", data);
  std::filesystem::remove(c.dir / "bar_s1.002");
  ASSERT_EQ(test::run_tarsk(c, "RES INP=bar.dat OUT=bar FRQ=-1 RSF=bar_s1.001"), 0) << c.read("console.txt");
  EXPECT_TRUE(c.read(print) == whole) << c.read(print);
  EXPECT_TRUE(c.read("bar_s1.f16") == a.read("bar_s1.f16"));
  ASSERT_EQ(test::run_tarsk(f, "RES INP=bar.dat OUT=bar FRQ=-1 RSF=bar_s1.001"), 0) << f.read("console.txt");
  const std::string after = f.read(print);
  ASSERT_FALSE(after.empty());
  ASSERT_LT(after.size(), whole.size());
  EXPECT_EQ(whole.substr(whole.size() - after.size()), after);
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> folder_files(const test::TempDir& d) {
  std::map<std::string, std::string> files;
  for (const auto& f : std::filesystem::directory_iterator(d.dir)) files[f.path().filename().string()] = d.read(f.path().filename().string());
  return files;
}

// A record file made of these records.
std::string framed(const std::vector<std::string>& records) {
  std::string out;
  for (const std::string& r : records) {
    const auto n = static_cast<std::uint32_t>(r.size());
    const std::string len(reinterpret_cast<const char*>(&n), 4);
    out += len + r + len;
  }
  return out;
}

TEST(E2eRestart, RefusedDumpStopsNamingWhyAndChangesNoFile) {
  // The bar's dump of step 150 (with the result files saved beside it) and of the end, and a
  // dump of step 150 of a one-bar oscillator.
  const std::string data = fixed_step_bar();
  test::TempDir d, o;
  d.write("bar.dat", data);
  ASSERT_EQ(test::run_tarsk(d, "NEW INP=bar.dat OUT=bar FRQ=-50"), 0) << d.read("console.txt");
  std::string oscillator = test::replaced_once(data, "Two-bar truss, free end moving", "One bar oscillator");
  for (const char* line : {"    3  2000.0 0.0 0.0\n", "    2 1 2 3\n", "    3 0 1 1\n"})
    oscillator = test::replaced_once(oscillator, line, "");
  oscillator = test::replaced_once(oscillator, "    3 1000.0\n", "    2 1000.0\n");
  o.write("bar.dat", oscillator);
  ASSERT_EQ(test::run_tarsk(o, "NEW INP=bar.dat OUT=bar FRQ=-50"), 0) << o.read("console.txt");
  const std::string dump = d.read("bar_s1.003");
  const std::vector<std::string> records = test::record_bytes(d.dir / "bar_s1.003");
  // The free end's coordinate x = 2000 as it is stored.
  const double x = 2000.0;
  const std::size_t at = dump.find(std::string(reinterpret_cast<const char*>(&x), sizeof x));
  ASSERT_NE(at, std::string::npos);
  std::size_t model = 0;
  while (model < records.size() && records[model].rfind("MODEL ", 0) != 0) ++model;
  ASSERT_LT(model + 2, records.size());

  std::string flipped_coord = dump;
  flipped_coord[at] = static_cast<char>(flipped_coord[at] ^ 0x01);  // 2000 by one unit in the last place
  std::string flipped_sum = dump;
  flipped_sum[dump.size() - 6] = static_cast<char>(flipped_sum[dump.size() - 6] ^ 0x40);
  std::string first_record = dump;
  first_record[0] = static_cast<char>(first_record[0] ^ 0x02);  // the first record's length word
  std::string length_word = dump;
  length_word[32] = static_cast<char>(length_word[32] ^ 0x01);  // the leading length word of the third record
  // A dump of an earlier build: no model record, no record of the time loop's state.
  std::vector<std::string> earlier = records;
  earlier.erase(earlier.begin() + static_cast<std::ptrdiff_t>(model), earlier.begin() + static_cast<std::ptrdiff_t>(model) + 3);
  std::string earlier_build = framed(earlier);
  test::reseal_dump(earlier_build);
  // A dump of the build before the time-loop record held the stop flag and the control
  // section DTSTOP: both records end 4 and 8 bytes earlier.
  std::vector<std::string> shorter = records;
  std::size_t steps = 0;
  while (steps < shorter.size() && shorter[steps].rfind("STEPS ", 0) != 0) ++steps;
  ASSERT_LT(steps, shorter.size());
  ASSERT_EQ(shorter[steps].size(), 26u);
  shorter[steps].resize(22);
  ASSERT_EQ(shorter[9].size(), 68u);  // the control section's last record
  shorter[9].resize(60);
  std::string before_stop_flag = framed(shorter);
  test::reseal_dump(before_stop_flag);
  // A model record that says four nodes, over the sections of three.
  std::vector<std::string> miscounted = records;
  miscounted[model][6] = 4;
  std::string four_nodes = framed(miscounted);
  test::reseal_dump(four_nodes);
  std::string first_lines;
  for (std::size_t p = 0, n = 0; n < 10; ++n) {
    const std::size_t e = data.find('\n', p);
    first_lines += data.substr(p, e + 1 - p);
    p = e + 1;
  }

  struct Case {
    const char* what;
    std::string dump;
    std::string data;
    std::string reason;  // empty: the dump resumes
  };
  const Case cases[] = {
      {"the dump as written", dump, data, ""},
      {"the data file edited after the dump's position", dump, test::replaced_once(data, "END_DATA", "$ later\nEND_DATA"), ""},
      {"one bit of a node's coordinate", flipped_coord, data, "damaged restart file bar_s1.003: checksum mismatch"},
      {"one bit of the checksum", flipped_sum, data, "damaged restart file bar_s1.003: checksum mismatch"},
      {"one bit of a length word", length_word, data, "damaged restart file bar_s1.003: the length words of record 3 differ"},
      {"its first record's length word", first_record, data, "Bad first record in 'bar_s1.003' file."},
      {"cut by one byte", dump.substr(0, dump.size() - 1), data, "damaged restart file bar_s1.003: cut short inside record"},
      {"cut by sixteen bytes", dump.substr(0, dump.size() - 16), data, "damaged restart file bar_s1.003: cut short inside record"},
      {"cut by its checksum record", dump.substr(0, dump.size() - 18), data,
       "damaged restart file bar_s1.003: it ends after record " + std::to_string(records.size() - 1) +
           " without its checksum record"},
      {"eight bytes appended", dump + std::string(8, '\0'), data, "damaged restart file bar_s1.003: 8 bytes after its checksum record"},
      {"a record appended", dump + framed({"MORE"}), data, "damaged restart file bar_s1.003: 12 bytes after its checksum record"},
      {"a dump of another model", o.read("bar_s1.003"), data,
       "restart file bar_s1.003 was written by another model: bar.dat, line 1 differs"},
      {"the model edited before the dump's position", dump, test::replaced_once(data, "AREA = 10", "AREA = 12"),
       "restart file bar_s1.003 was written by another model: bar.dat, line 20 differs"},
      {"the data file cut before the dump's position", dump, first_lines,
       "restart file bar_s1.003 was written by another model: the data file bar.dat ends after 10 records"},
      {"a dump without the stop flag and DTSTOP", before_stop_flag, data, ""},
      {"a dump of an earlier build", earlier_build, data, "restart file bar_s1.003 was not written by this build of tarsk"},
      {"a model record that disagrees with the sections", four_nodes, data,
       "restart file bar_s1.003 does not match its model record: nodes 3 restored, 4 recorded"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    test::TempDir r;
    for (const auto& [name, bytes] : folder_files(d)) r.write(name, bytes);
    r.write("bar.dat", k.data);
    r.write("bar_s1.003", k.dump);
    std::filesystem::remove(r.dir / "bar_s1.004");
    const auto before = folder_files(r);
    const int status = test::run_tarsk(r, "RES INP=bar.dat OUT=bar FRQ=-50 RSF=bar_s1.003");
    const std::string console = r.read("console.txt");
    if (k.reason.empty()) {
      EXPECT_EQ(status, 0) << console;
      EXPECT_NE(console.find("+ PROGRAM SUCCESFULLY RESTARTED"), std::string::npos) << console;
      EXPECT_NE(r.read("bar.rsn"), before.at("bar.rsn")) << "the resumed run's listing replaces the old one";
      EXPECT_FALSE(r.exists("bar_s1.rsn")) << "the listing is named after the run, not its stage";
      continue;
    }
    EXPECT_EQ(status, 1) << console;
    EXPECT_NE(console.find(k.reason), std::string::npos) << console;
    EXPECT_NE(r.read("bar.deb").find(k.reason), std::string::npos);
    EXPECT_EQ(console.find("SUCCESFULLY"), std::string::npos) << console;
    // Only the run's log and report have lines added; every other file is as it was.
    auto after = folder_files(r);
    after.erase("console.txt");
    std::map<std::string, std::string> expected = before;
    expected.erase("console.txt");
    for (const char* grown : {"bar.deb", "bar.rpt"}) {
      EXPECT_EQ(after[grown].substr(0, before.at(grown).size()), before.at(grown)) << grown;
      after.erase(grown);
      expected.erase(grown);
    }
    std::string changed;
    for (const auto& [name, bytes] : after)
      if (!expected.contains(name) || expected.at(name) != bytes) changed += " " + name;
    for (const auto& [name, bytes] : expected)
      if (!after.contains(name)) changed += " " + name + " (removed)";
    EXPECT_EQ(changed, "") << "a refused resume changed these files";
  }
  // The dump ends with its checksum record: the marker and the crc32 of the bytes before it.
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().substr(0, 6), "CHKSUM");
}

TEST(E2eRestart, DumpWhereTheRunStoppedIsNotResumedWithItsDataFile) {
  // A distorted hexahedron of a Hill 79 law whose return diverges at step 4, dumps every 2
  // steps: the dump of step 4 holds the diverged state. Two bars whose relaxation stalls in
  // the first pseudo-static step: the stop writes a dump of the stalled state. Resumed with
  // their own data file both would run past the stop, as the run never did.
  std::string cube = test::test_data("solag/stretched.dat");
  const std::size_t m0 = cube.find("MATERIAL\n"), m1 = cube.find("END_MATERIAL\n");
  ASSERT_TRUE(m0 != std::string::npos && m1 != std::string::npos);
  cube.replace(m0, m1 - m0,
               "MATERIAL\nDEFINITION MATNO 1 MATYPE 1 HILL79 IHLUDW\nYOUNG 200 POISS 0.25 DENS 4\n"
               "CONSN 0.22 CONS0 0.8 UNIAX 0.4 MHILL 3 R0 2 R45 1 R90 1.5\n");
  const struct {
    const char* what;
    std::string data;
    const char* frq;
    std::string stopped, earlier;  // the dump of the stop; a dump before it ("" none)
    const char* reason;
  } cases[] = {
      {"divergence", cube, "-2", "bar_s1.002", "bar_s1.001", "divergence"},
      {"stalled relaxation", test::test_data("e2e/relaxed_bars.dat"), "0", "bar_s1.001", "", "pseudo-static stage not completed"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    test::TempDir a;
    a.write("bar.dat", k.data);
    ASSERT_EQ(test::run_tarsk(a, std::string("NEW INP=bar.dat OUT=bar FRQ=") + k.frq), 1) << a.read("console.txt");
    ASSERT_TRUE(a.exists(k.stopped));
    const std::map<std::string, std::string> before = folder_files(a);
    EXPECT_EQ(test::run_tarsk(a, std::string("RES INP=bar.dat OUT=bar FRQ=") + k.frq + " RSF=" + k.stopped), 1);
    EXPECT_NE(a.read("console.txt").find("RESTAR: restart file " + k.stopped + " was written where the run stopped (" +
                                         k.reason + "): it cannot be resumed with the data file bar.dat"),
              std::string::npos)
        << a.read("console.txt");
    for (const auto& [name, bytes] : before) {
      if (name == "console.txt" || name == "bar.deb" || name == "bar.rpt") continue;
      EXPECT_TRUE(a.read(name) == bytes) << name << " changed by the refused resume";
    }
    // A new-strategy file, which carries none of the model, runs on from it.
    test::TempDir n;
    n.write("nst.dat", "END_STRATEGY\nEND_DATA\n");
    std::filesystem::copy_file(a.dir / k.stopped, n.dir / k.stopped);
    test::run_tarsk(n, "RES INP=nst.dat OUT=bar RSF=" + k.stopped);
    EXPECT_NE(n.read("console.txt").find("+ PROGRAM SUCCESFULLY RESTARTED"), std::string::npos) << n.read("console.txt");
    if (k.earlier.empty()) continue;
    // The dump before the stop goes on to the same stop.
    test::TempDir c;
    c.write("bar.dat", k.data);
    for (const auto& f : std::filesystem::directory_iterator(a.dir)) {
      const std::string name = f.path().filename().string();
      if (name.rfind(k.earlier, 0) == 0) std::filesystem::copy_file(f.path(), c.dir / name);
    }
    EXPECT_EQ(test::run_tarsk(c, std::string("RES INP=bar.dat OUT=bar FRQ=") + k.frq + " RSF=" + k.earlier), 1);
    for (const char* f : {"bar_s1.f16", "bar_s1.f17"}) EXPECT_TRUE(c.read(f) == a.read(f)) << f;
  }
}

#endif

}  // namespace
}  // namespace tarsk::e2e_restart_test
