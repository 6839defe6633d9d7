// Stress, energy, contact-force, drawbead and pressure-volume tables.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "test_support.hpp"

namespace block_tests {

using namespace history_test;
namespace hf = history_fixture;

namespace {

std::vector<std::string> names(int n) {
  std::vector<std::string> v;
  for (int j = 1; j <= n; ++j) v.push_back("S" + std::to_string(j));
  return v;
}

// Outputs r = 0..count-1 at time r; point p, component j holds 100 p + j + r / 10.
std::vector<hf::ItemOutput> stress_outputs(int count, int points, int comps) {
  std::vector<hf::ItemOutput> out;
  for (int r = 0; r < count; ++r) {
    hf::ItemOutput o{double(r), {}};
    for (int p = 1; p <= points; ++p) {
      std::vector<double> v;
      for (int j = 1; j <= comps; ++j) v.push_back(100.0 * p + j + r / 10.0);
      o.items.push_back(v);
    }
    out.push_back(o);
  }
  return out;
}

TEST(HistoryStress, OneComponentOfTheSecondPointWithFrequencyThree) {
  TempDir dir;
  hf::write_stress(dir / "job.p21", {11, 22}, 6, "PLATE", names(6), stress_outputs(10, 2, 6));
  Outcome r = run_history({dir / "job", "3", "1", "S", "22", "-4", dir / "t"});
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(slurp(dir / "t"),
            "#    Number of points     4\n"
            "# G-P [   22] Component:[ 4]\n"
            "#    Value          S4   \n"
            "  0.00000000E+00  0.20400000E+03\n"
            "  0.30000000E+01  0.20430000E+03\n"
            "  0.60000000E+01  0.20460000E+03\n"
            "  0.90000000E+01  0.20490000E+03\n");
}

TEST(HistoryStress, AllTwelveComponentsTakeTwoLinesPerRow) {
  TempDir dir;
  hf::write_stress(dir / "job.p21", {5}, 18, "BLOCK", names(12), stress_outputs(1, 1, 12));
  Outcome r = run_history({dir / "job", "1", "1", "S", "5", "0", dir / "t"});
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(slurp(dir / "t"),
            "#    Number of points     1\n"
            "# G-P [    5] Component:[ All ]\n"
            "# Value          S1           S2           S3           S4           S5   "
            "        S6           S7           S8           S9           S10  \n"
            "S11          S12  \n"
            "  0.00000E+00  0.10100E+03  0.10200E+03  0.10300E+03  0.10400E+03  0.10500E+03"
            "  0.10600E+03  0.10700E+03  0.10800E+03  0.10900E+03  0.11000E+03\n"
            "  0.11100E+03  0.11200E+03\n");
}

TEST(HistoryStress, TecplotTitlesKeepTheNamesWithTheirBlanks) {
  TempDir dir;
  hf::write_stress(dir / "job.p21", {5}, 6, "PLATE", {"N_xx", "Q_y"}, stress_outputs(2, 1, 2));
  Outcome r = run_history({dir / "job", "1", "2", "S", "5", "0", dir / "t"});
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(slurp(dir / "t").substr(0, 114),
            "title = \"Plot for Gauss-Point      5\"\n"
            "VARIABLES =   \"Value     \" \"N_xx \" \"Q_y  \"\n"
            "ZONE T= \"ONE\"  I=     2  F=POINT\n");
}

TEST(HistoryStress, IncompleteLastOutputAndFailures) {
  TempDir dir;
  hf::write_stress(dir / "job.p21", {5, 6}, 6, "PLATE", names(2), stress_outputs(2, 2, 2));
  // A third output whose second point record is missing.
  hf::write_stress(dir / "cut.p21", {5, 6}, 6, "PLATE", names(2), stress_outputs(3, 2, 2));
  {
    std::string bytes = slurp(dir / "cut.p21");
    std::ofstream(dir / "cut.p21", std::ios::binary | std::ios::trunc)
        << bytes.substr(0, bytes.size() - 24);
  }
  Outcome r = run_history({dir / "cut", "1", "0", "S", "6", "2", dir / "t"});
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(slurp(dir / "t"), "  0.00000000E+00  0.20200000E+03\n  0.10000000E+01  0.20210000E+03\n");

  struct Case {
    const char* run;
    const char* id;
    const char* comp;
    const char* message;
  } cases[] = {
      {"job", "6", "3", " Component greater than NSTRE "},
      {"job", "7", "1", "Element not in list: 7, file "},
      {"none", "6", "1", " Sorry no stresses to plot "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Outcome f = run_history({dir / c.run, "1", "0", "S", c.id, c.comp, dir / "f"});
    EXPECT_EQ(f.status, 1);
    EXPECT_NE(f.console.find(c.message), std::string::npos) << f.console;
  }
}

std::vector<std::vector<double>> energy_records(int count) {
  std::vector<std::vector<double>> recs;
  for (int r = 0; r < count; ++r) {
    std::vector<double> v{0.5 * r};
    for (int q = 1; q <= 11; ++q) v.push_back(q + r / 100.0);
    recs.push_back(v);
  }
  return recs;
}

TEST(HistoryEnergy, SelectionElevenWithFrequencyTwo) {
  TempDir dir;
  hf::write_energy(dir / "job.p15", 'T', 11, energy_records(7));
  Outcome r = run_history({dir / "job", "2", "1", "E", "11", "0", dir / "t"});
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(slurp(dir / "t"),
            "#    number of points     4\n"
            "#   work of loads  - time\n"
            "#    t i m e       v a l u e\n"
            "  0.00000000E+00  0.11000000E+02\n"
            "  0.10000000E+01  0.11020000E+02\n"
            "  0.20000000E+01  0.11040000E+02\n"
            "  0.30000000E+01  0.11060000E+02\n");
  Outcome t = run_history({dir / "job", "1", "2", "E", "1", "0", dir / "k"});
  ASSERT_EQ(t.status, 0);
  EXPECT_EQ(slurp(dir / "k").substr(0, 99),
            "title = \"Energy Plot \"\n"
            "VARIABLES = \"Time      \", \"kinetic energy\"\n"
            "ZONE T= \"ONE\"  I=     7  F=POINT\n");
}

TEST(HistoryEnergy, RefusedSelectionsAndMissingFile) {
  TempDir dir;
  hf::write_energy(dir / "job.p15", 'T', 11, energy_records(2));
  struct Case {
    const char* run;
    const char* sel;
    const char* message;
  } cases[] = {
      {"job", "12", "Energy SELECTION must be 1..11 "},
      {"job", "0", "Energy SELECTION must be 1..11 "},
      {"none", "1", " Sorry Energies information not available"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sel);
    expect_refused({dir / c.run, "1", "1", "E", c.sel, "0", dir / "t"}, c.message, dir / "t");
  }
}

TEST(HistoryEnergy, InteractiveSelectionLoop) {
  TempDir dir;
  hf::write_energy(dir / "job.p15", 'T', 11, energy_records(2));
  const fs::path here = fs::current_path();
  fs::current_path(dir.path);
  Outcome r = run_history({"job", "1", "0"}, "E\n12\n3\nen3\nx\ns\n0\n");
  fs::current_path(here);
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_NE(r.console.find("ERROR !!!  SELECTION greater than 11 "), std::string::npos);
  EXPECT_EQ(slurp(dir / "en3"), "  0.00000000E+00  0.30000000E+01\n  0.50000000E+00  0.30100000E+01\n");
}

// Pair 1 force components (10 r, 20 r, 30 r) at time r; pair 2 the negatives.
std::vector<hf::ItemOutput> pair_outputs(int count) {
  std::vector<hf::ItemOutput> out;
  for (int r = 0; r < count; ++r)
    out.push_back({double(r), {{10.0 * r, 20.0 * r, 30.0 * r}, {-1.0 * r, -2.0 * r, -3.0 * r}}});
  return out;
}

TEST(HistoryContactForce, AveragesOverTheReadInterval) {
  struct Case {
    const char* freq;
    int outputs;
    const char* table;
  } cases[] = {
      // f = 1: every output as read.
      {"1", 3,
       "  0.00000000E+00  0.00000000E+00\n  0.10000000E+01  0.20000000E+02\n"
       "  0.20000000E+01  0.40000000E+02\n"},
      // f = 2, times 0..4: (0, F0), (2, (F1 + F2) / 2), (4, (F3 + F4) / 2).
      {"2", 5,
       "  0.00000000E+00  0.00000000E+00\n  0.20000000E+01  0.30000000E+02\n"
       "  0.40000000E+01  0.70000000E+02\n"},
      // f = 3, times 0..3: (0, F0), (3, (F1 + F2 + F3) / 3).
      {"3", 4, "  0.00000000E+00  0.00000000E+00\n  0.30000000E+01  0.40000000E+02\n"},
      // f = 2, times 0..3: the open interval of one output stands as read at its own time.
      {"2", 4,
       "  0.00000000E+00  0.00000000E+00\n  0.20000000E+01  0.30000000E+02\n"
       "  0.30000000E+01  0.60000000E+02\n"},
      // f = 3, times 0..3 plus 4, 5: the open interval of two outputs gives their mean.
      {"3", 6,
       "  0.00000000E+00  0.00000000E+00\n  0.30000000E+01  0.40000000E+02\n"
       "  0.50000000E+01  0.90000000E+02\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.freq) + " " + std::to_string(c.outputs));
    TempDir dir;
    hf::write_items(dir / "job.ctc", true, {"TOOL", "DIE"}, 3, pair_outputs(c.outputs));
    Outcome r = run_history({dir / "job", c.freq, "0", "F", "1", "-2", dir / "t"});
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_EQ(slurp(dir / "t"), c.table);
  }
}

TEST(HistoryContactForce, TitlesAndFailures) {
  TempDir dir;
  hf::write_items(dir / "job.ctc", true, {"TOOL", "DIE"}, 3, pair_outputs(2));
  Outcome r = run_history({dir / "job", "1", "1", "F", "2", "3", dir / "t"});
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(slurp(dir / "t"),
            "# Contact Forces , number of points    2\n# Surface[  2] Dir [3]\n"
            "#   T I M E     F O R C E\n"
            "  0.00000000E+00  0.00000000E+00\n  0.10000000E+01 -0.30000000E+01\n");
  struct Case {
    const char* run;
    const char* id;
    const char* dir;
    const char* message;
  } cases[] = {
      {"job", "1", "0", " DOF greater than NDIME "},
      {"job", "1", "4", " DOF greater than NDIME "},
      {"job", "3", "1", "Surface not in list"},
      {"none", "1", "1", " Sorry TOT-FOR. information not available"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Outcome f = run_history({dir / c.run, "1", "1", "F", c.id, c.dir, dir / "f"});
    EXPECT_EQ(f.status, 1);
    EXPECT_NE(f.console.find(c.message), std::string::npos) << f.console;
  }
}

TEST(HistoryDrawbead, TitlesInEveryStyleAndRowsOverTwoLines) {
  TempDir dir;
  std::vector<hf::ItemOutput> outs{{0.5, {{1, 2, 3, 4, 5, 6, 7, 8}}}};
  hf::write_items(dir / "job.p42", false, {"BEAD-1"}, 8, outs);
  Outcome r = run_history({dir / "job", "1", "2", "B", "1", "0", dir / "t"});
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(slurp(dir / "t"),
            "# Contact Forces , number of points    1\n# Surface[  1] Dir [0]\n"
            "#   T I M E     F O R C E\n"
            "  0.50000000E+00  0.10000000E+01  0.20000000E+01  0.30000000E+01  0.40000000E+01"
            "  0.50000000E+01  0.60000000E+01\n"
            "  0.70000000E+01  0.80000000E+01\n");
  Outcome f = run_history({dir / "job", "1", "2", "B", "2", "1", dir / "f"});
  EXPECT_EQ(f.status, 1);
  EXPECT_NE(f.console.find("Drawbead not in list"), std::string::npos);
}

TEST(HistoryPressureVolume, TablesOfVolumeAndPressure) {
  TempDir dir;
  std::vector<hf::ItemOutput> outs{{0.0, {{1.0, 0.1}, {7.0, 0.7}}}, {1.0, {{1.5, 0.2}, {8.0, 0.8}}}};
  hf::write_items(dir / "job.vol", false, {"BAG", "TUBE"}, 2, outs);
  Outcome r = run_history({dir / "job", "1", "0", "P", "1", "2", dir / "p"});
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(slurp(dir / "p"),
            "# Load case[  1] \n#   T I M E     P R E S S U R E\n"
            "  0.00000000E+00  0.10000000E+00\n  0.10000000E+01  0.20000000E+00\n");
  Outcome v = run_history({dir / "job", "1", "2", "P", "2", "1", dir / "v"});
  ASSERT_EQ(v.status, 0);
  EXPECT_EQ(slurp(dir / "v"),
            "# Load case[  2] \n#   T I M E     V O L U M E\n"
            "  0.00000000E+00  0.70000000E+01\n  0.10000000E+01  0.80000000E+01\n");
  for (const char* id : {"0", "3"}) {
    Outcome f = run_history({dir / "job", "1", "0", "P", id, "1", dir / "f"});
    EXPECT_EQ(f.status, 1);
    EXPECT_NE(f.console.find(" DOF or SET invalid "), std::string::npos);
  }
  Outcome n = run_history({dir / "none", "1", "0", "P", "1", "1", dir / "f"});
  EXPECT_EQ(n.status, 1);
  EXPECT_NE(n.console.find(" Sorry PRESSURE & VOLUME info. not available"), std::string::npos);
}

}  // namespace

namespace {

// Byte offset of record N (from 1) of a history file's bytes.
std::size_t record_at(const std::string& bytes, int n) {
  auto length_at = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(bytes[at + k]);
    return std::size_t{v};
  };
  std::size_t at = 0;
  for (int k = 1; k < n; ++k) at += 8 + length_at(at);
  return at;
}

// Damages record N (from 1) of a history file: its closing length word disagrees with its
// leading one ('m'), its leading one announces more than the rest of the file ('l'), or the
// file ends 3 bytes into it ('c').
void damage_record(const std::string& path, int n, char how) {
  std::string bytes = slurp(path);
  const std::size_t at = record_at(bytes, n);
  std::uint32_t length = 0;
  for (int k = 3; k >= 0; --k) length = length << 8 | static_cast<unsigned char>(bytes[at + k]);
  if (how == 'm') bytes[at + 4 + length] ^= 0x01;
  if (how == 'l') bytes[at + 2] = 0x01;  // 65536 more bytes
  if (how == 'c') bytes.resize(at + 4 + 3);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Overwrites real K (from 1) of record N of a history file.
void set_value(const std::string& path, int n, int k, double v) {
  std::string bytes = slurp(path);
  std::memcpy(bytes.data() + record_at(bytes, n) + 4 + 8 * (k - 1), &v, 8);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The files of the kinds D, L, S, E, F, P, each with three outputs.
void write_kind(const std::string& file, const std::string& letter) {
  if (letter == "D")
    hf::write_nodal(file, 'T', {10, 15}, 3,
                    {{0.0, 1, 2, 3, 4, 5, 6}, {0.5, 1, 2, 3, 4, 5, 6}, {1.0, 1, 2, 3, 4, 5, 6}});
  if (letter == "L")
    hf::write_nodal(file, 'T', {4, 9}, 2, {{0.5, 1, 2, 10, 20}, {1.0, -1, 3, 5, 7}, {1.5, 0, 0, 0, 0}});
  if (letter == "S") hf::write_stress(file, {5, 6}, 6, "PLATE", names(2), stress_outputs(3, 2, 2));
  if (letter == "E") hf::write_energy(file, 'T', 11, energy_records(3));
  if (letter == "F") hf::write_items(file, true, {"TOOL", "DIE"}, 3, pair_outputs(3));
  if (letter == "P")
    hf::write_items(file, false, {"BAG"}, 2, {{0.0, {{1.0, 2.0}}}, {1.0, {{3.0, 4.0}}}, {2.0, {{5.0, 6.0}}}});
}

std::string last_line(const std::string& console) {
  std::string s = console;
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return s.substr(s.rfind('\n') + 1);
}

// Damage before the end of a history file (unlike a last record cut short by a run still
// writing) stops the run: a table that left out the outputs after it would pass for whole.
TEST(HistoryFrame, DamagedRecordBeforeTheEndStops) {
  struct Case {
    const char* file;
    std::vector<std::string> args;  // after the run name and the frequency
    int record;                     // damaged record; 0: the nodal file's second output is short
    char how;                       // as damage_record
    const char* message;
  } cases[] = {
      {"job.p11", {"0", "D", "10", "1"}, 3, 'm', "record 3: mis-framed record"},
      {"job.p11", {"0", "D", "10", "1"}, 0, ' ', "record 3: it holds 32 bytes, 56 expected"},
      {"job.p11", {"0", "D", "10", "1"}, 3, 'l', "record 3: truncated record"},
      {"job.p21", {"0", "S", "5", "1"}, 5, 'm', "record 5: mis-framed record"},
      {"job.p15", {"0", "E", "1", "1"}, 3, 'm', "record 3: mis-framed record"},
      {"job.ctc", {"0", "F", "1", "1"}, 6, 'm', "record 6: mis-framed record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.record));
    TempDir dir;
    const std::string file = dir / c.file;
    write_kind(file, c.args[1]);
    if (c.record > 0) damage_record(file, c.record, c.how);
    else
      hf::write_nodal(file, 'T', {10, 15}, 3, {{0.0, 1, 2, 3, 4, 5, 6}, {0.5, 1, 2, 3}, {1.0, 1, 2, 3, 4, 5, 6}});
    std::vector<std::string> args{dir / "job", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(dir / "t");
    expect_refused(args, c.message, dir / "t");
  }
}

// A file whose head is followed by a cut record and nothing else holds no output: it is
// damaged, as the status file says, not an empty history. A value that is not a finite number
// is no output of the solver either. Both stop with the reason as the console's last line.
TEST(HistoryFrame, CutFirstOutputAndNonFiniteValuesStop) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* file;
    std::vector<std::string> args;  // after the run name and the frequency
    int record;
    int value;     // 0: the record is cut 3 bytes into it; else the real overwritten
    double bad;
    const char* message;  // after the file's path
  } cases[] = {
      {"job.p11", {"0", "D", "10", "1"}, 2, 0, 0, " ends inside record 2: it is cut or damaged"},
      {"job.p12", {"0", "L", "0", "0"}, 2, 0, 0, " ends inside record 2: it is cut or damaged"},
      // The first output of a stress set is its time record and one record per point.
      {"job.p21", {"0", "S", "5", "1"}, 4, 0, 0, " ends inside record 4: it is cut or damaged"},
      {"job.p15", {"0", "E", "1", "1"}, 2, 0, 0, " ends inside record 2: it is cut or damaged"},
      {"job.ctc", {"0", "F", "1", "1"}, 5, 0, 0, " ends inside record 5: it is cut or damaged"},
      {"job.vol", {"0", "P", "1", "1"}, 3, 0, 0, " ends inside record 3: it is cut or damaged"},
      {"job.p11", {"0", "D", "15", "1"}, 4, 5, nan, ", record 4: value 5 is NaN, not a finite number"},
      {"job.p11", {"0", "D", "10", "1"}, 2, 1, -inf, ", record 2: value 1 is -Infinity, not a finite number"},
      // A value of another point, and of a record the frequency passes over, is refused too.
      {"job.p12", {"0", "L", "4", "1"}, 3, 4, inf, ", record 3: value 4 is Infinity, not a finite number"},
      {"job.p21", {"0", "S", "5", "1"}, 8, 2, inf, ", record 8: value 2 is Infinity, not a finite number"},
      {"job.p15", {"0", "E", "1", "1"}, 3, 12, nan, ", record 3: value 12 is NaN, not a finite number"},
      {"job.ctc", {"0", "F", "1", "1"}, 6, 3, -inf, ", record 6: value 3 is -Infinity, not a finite number"},
      {"job.vol", {"0", "P", "1", "2"}, 6, 2, nan, ", record 6: value 2 is NaN, not a finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + c.message);
    TempDir dir;
    const std::string file = dir / c.file;
    write_kind(file, c.args[1]);
    if (c.value == 0) damage_record(file, c.record, 'c');
    else set_value(file, c.record, c.value, c.bad);
    for (const char* freq : {"1", "2"}) {
      std::vector<std::string> args{dir / "job", freq};
      args.insert(args.end(), c.args.begin(), c.args.end());
      args.push_back(dir / "t");
      const Outcome r = run_history(args);
      EXPECT_EQ(r.status, 1) << r.console;
      const std::string reason = (c.value == 0 ? " File " : " Read error in file ") + file + c.message;
      EXPECT_EQ(last_line(r.console).substr(0, reason.size()), reason) << r.console;
      EXPECT_FALSE(exists(dir / "t"));
    }
  }
}

// A head without any output is no damage: a table of titles and no rows.
TEST(HistoryFrame, HeadWithoutOutputsGivesATableWithoutRows) {
  TempDir dir;
  hf::write_nodal(dir / "job.p11", 'T', {10, 15}, 3, {});
  const Outcome r = run_history({dir / "job", "1", "2", "D", "10", "1", dir / "t"});
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(slurp(dir / "t"),
            "title = \"Plot for node     10\"\nVARIABLES = \"Time\", \"Displacement X \"\n"
            "ZONE T= \"ONE\"  I=     0  F=POINT\n");
}

// Of the stage files of a remeshed run, one whose head or first output is cut stops the run
// naming it, and leaves the table an earlier run wrote as it was (not one of the stages before
// it); an empty one ends the stages as a missing one does.
TEST(HistoryFrame, CutStageFileStops) {
  struct Case {
    int record;  // of job_rm_rm1.p11 cut 3 bytes into it; 0: the file is empty
    int status;
    const char* last;
  } cases[] = {
      {1, 1, "_rm1.p11', record 1: truncated record"},
      {2, 1, "_rm1.p11 ends inside record 2: it is cut or damaged"},
      {0, 0, " Written: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last);
    TempDir dir;
    hf::write_nodal(dir / "job_rm.p11", 'T', {15}, 1, {{0.0, 1.0}, {1.0, 2.0}});
    hf::write_nodal(dir / "job_rm_rm1.p11", 'T', {15}, 1, {{2.0, 3.0}});
    if (c.record > 0) damage_record(dir / "job_rm_rm1.p11", c.record, 'c');
    else std::ofstream(dir / "job_rm_rm1.p11", std::ios::trunc);
    std::ofstream(dir / "t") << "an earlier table\n";
    const Outcome r = run_history({dir / "job_rm", "1", "0", "D", "15", "1", dir / "t"});
    EXPECT_EQ(r.status, c.status) << r.console;
    EXPECT_NE(last_line(r.console).find(c.last), std::string::npos) << r.console;
    EXPECT_EQ(slurp(dir / "t"), c.status == 0 ? "  0.0000000E+00  0.1000000E+01\n  0.1000000E+01  0.2000000E+01\n"
                                              : "an earlier table\n");
    for (const auto& f : fs::directory_iterator(dir.path))
      EXPECT_EQ(f.path().filename().string().find(".tmp"), std::string::npos) << f.path();
  }
}

TEST(HistoryStress, InteractiveChoiceOfTheSet) {
  TempDir dir;
  hf::write_stress(dir / "job.p21", {5}, 6, "PLATE", names(2), stress_outputs(2, 1, 2));
  hf::write_stress(dir / "job.p22", {9}, 14, "SKIN", names(3), stress_outputs(2, 1, 3));
  const fs::path here = fs::current_path();
  fs::current_path(dir.path);
  // Set 3 does not exist: the list of sets is shown and the question comes again.
  Outcome r = run_history({"job", "1", "0"}, "s\n3\n2\n9 3 st\nS\n");
  fs::current_path(here);
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_NE(r.console.find("  SHELQ      1  PLATE\n  LBST       1  SKIN\n"), std::string::npos)
      << r.console;
  EXPECT_NE(r.console.find(" 1:S1     2:S2     3:S3   \n"), std::string::npos) << r.console;
  EXPECT_EQ(slurp(dir / "st"), "  0.00000000E+00  0.10300000E+03\n  0.10000000E+01  0.10310000E+03\n");
}

TEST(HistoryFrame, StartPromptLine) {
  struct Case {
    const char* line;
    const char* table;
  } cases[] = {
      // Every second record, GnuPlot titles.
      {"job 2 1", "#    number of points     2\n"},
      // The line counts up to its 25th character: the title digit 0 lies beyond it.
      {"job 2                    0", "title = \"Plot for node     15\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TempDir dir;
    hf::write_nodal(dir / "job.p11", 'T', {15}, 1, {{0, 1}, {1, 2}, {2, 3}});
    const fs::path here = fs::current_path();
    fs::current_path(dir.path);
    Outcome r = run_history({}, std::string(c.line) + "\nD\n15 1 t\nS\n");
    fs::current_path(here);
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_EQ(slurp(dir / "t").substr(0, std::string(c.table).size()), c.table);
  }
}

}  // namespace

}  // namespace block_tests
