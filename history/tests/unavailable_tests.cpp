// Histories that cannot be given: the stop names the file looked for and what was wrong with
// it; a status run whose only file ends in a cut record after its head stops as damaged.
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace history_test::unavailable_tests {
namespace {

namespace hf = history_fixture;

TEST(HistoryUnavailable, MissingRunNamesTheFileLookedFor) {
  struct Case {
    const char* letter;
    const char* ext;
    const char* message;
  } cases[] = {
      {"D", ".p11", " Sorry Displacement information not available"},
      {"L", ".p12", " Sorry INT-FOR. information not available"},
      {"C", ".p14", " Sorry Contact_Forces information not available"},
      {"E", ".p15", " Sorry Energies information not available"},
      {"V", ".p19", " Sorry Velocity information not available"},
      {"S", ".p21", " Sorry no stresses to plot "},
      {"F", ".ctc", " Sorry TOT-FOR. information not available"},
      {"B", ".p42", " Sorry DBD-FOR. information not available"},
      {"P", ".vol", " Sorry PRESSURE & VOLUME info. not available"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter);
    TempDir dir;
    const Outcome r = run_history({dir / "nosuch", "1", "1", c.letter, "1", "1", dir / "t"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.console.find(c.message), std::string::npos) << r.console;
    EXPECT_NE(r.console.find("File " + dir / "nosuch" + c.ext + " not found"), std::string::npos) << r.console;
    EXPECT_FALSE(exists(dir / "t"));
  }
}

TEST(HistoryUnavailable, RunNameWithoutTheStrategyIsPointedToIt) {
  TempDir dir;
  hf::write_nodal(dir / "job_s1.p11", 'T', {10}, 3, {{0.0, 1, 2, 3}});
  const Outcome r = run_history({dir / "job", "1", "1", "D", "10", "1", dir / "t"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.console.find("File " + dir / "job.p11" + " not found; the first strategy's file is " + dir / "job_s1.p11" +
                           ": give the run name " + dir / "job_s1"),
            std::string::npos)
      << r.console;
}

TEST(HistoryUnavailable, FilePresentButHoldingNothingSaysWhy) {
  struct Case {
    const char* what;
    const char* letter;
    std::function<void(const TempDir&)> make;
    std::string reason;  // after the directory
  } cases[] = {
      {"empty displacement file", "D", [](const TempDir& d) { hf::append_bytes(d / "job.p11", ""); },
       "job.p11 is empty"},
      {"no points", "D", [](const TempDir& d) { hf::write_nodal(d / "job.p11", 'T', {}, 3, {}); },
       "job.p11 lists no points"},
      {"empty energy file", "E", [](const TempDir& d) { hf::append_bytes(d / "job.p15", ""); }, "job.p15 is empty"},
      {"no load sets", "P", [](const TempDir& d) { hf::write_items(d / "job.vol", false, {}, 2, {}); },
       "job.vol lists no items"},
      {"cut head", "V", [](const TempDir& d) { hf::append_bytes(d / "job.p19", std::string("\x10\0\0\0T", 5)); },
       "Read error in file "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    c.make(dir);
    const Outcome r = run_history({dir / "job", "1", "1", c.letter, "1", "1", dir / "t"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.console.find(c.reason), std::string::npos) << r.console;
  }
}

TEST(HistoryUnavailable, StatusOfFilesCutAfterTheirHeadIsDamage) {
  // The head is whole, the record after it is cut: nothing can be listed and the file is
  // damaged (status 1, the file named). A file with its head only lists nothing and is no
  // damage; a whole output and a cut one after it is a run still writing.
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> make;
    int status;
    const char* message;
    bool status_file;
  } cases[] = {
      {"displacements",
       [](const TempDir& d) {
         hf::write_nodal(d / "job.p11", 'T', {10}, 3, {});
         hf::append_bytes(d / "job.p11", std::string("\x20\0\0\0\0\0\0\0", 8));
       },
       1, "job.p11 ends inside record 2: it is cut or damaged", false},
      {"energies",
       [](const TempDir& d) {
         hf::write_energy(d / "job.p15", 'T', 11, {});
         hf::append_bytes(d / "job.p15", std::string("\x60\0\0", 3));
       },
       1, "job.p15 ends inside record 2: it is cut or damaged", false},
      {"stresses",
       [](const TempDir& d) {
         hf::write_stress(d / "job.p21", {3}, 14, "SHEET", {"SXX  "}, {});
         hf::append_bytes(d / "job.p21", std::string("\x08\0\0\0\0\0", 6));
       },
       1, "job.p21 ends inside record 3: it is cut or damaged", false},
      {"second head record of a stress set cut",
       [](const TempDir& d) {
         hf::write_stress(d / "job.p21", {3}, 14, "SHEET", {"SXX  "}, {});
         const std::string whole = slurp(d / "job.p21");
         std::ofstream(d / "job.p21", std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() - 10);
       },
       1, "Read error in file", false},
      // Damage is damage beside files that hold outputs: the tables of that kind stop too.
      {"displacements beside stresses that hold outputs",
       [](const TempDir& d) {
         hf::write_nodal(d / "job.p11", 'T', {10}, 3, {});
         hf::append_bytes(d / "job.p11", std::string("\x20\0\0\0\0\0\0\0", 8));
         hf::write_stress(d / "job.p21", {3}, 14, "SHEET", {"SXX  "}, {{0.0, {{1.0}}}});
       },
       1, "job.p11 ends inside record 2: it is cut or damaged", false},
      {"contact forces cut inside the first output beside displacements",
       [](const TempDir& d) {
         hf::write_nodal(d / "job.p11", 'T', {10}, 3, {{0.0, 1, 2, 3}});
         hf::write_items(d / "job.ctc", true, {"TOOL"}, 3, {});
         hf::append_bytes(d / "job.ctc", std::string("\x08\0\0\0\0\0\0\0\0\0\0\0\x08\0\0\0\x18\0", 18));
       },
       1, "job.ctc ends inside record 4: it is cut or damaged", false},
      {"head only", [](const TempDir& d) { hf::write_nodal(d / "job.p11", 'T', {10}, 3, {}); }, 0,
       "No history output in the files of the run", false},
      {"still writing",
       [](const TempDir& d) {
         hf::write_nodal(d / "job.p11", 'T', {10}, 3, {{0.0, 1, 2, 3}});
         hf::append_bytes(d / "job.p11", std::string("\x20\0\0\0\0\0\0\0", 8));
       },
       1, "job.p11 ends inside record 3: the outputs from there on are not read", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    c.make(dir);
    const Outcome r = run_history({dir / "job", "0"});
    EXPECT_EQ(r.status, c.status) << r.console;
    EXPECT_NE(r.console.find(c.message), std::string::npos) << r.console;
    EXPECT_EQ(exists(dir / "job.inf"), c.status_file);
    // No file is named as written that is not there.
    if (!c.status_file) {
      EXPECT_EQ(r.console.find(" Written: "), std::string::npos) << r.console;
    }
  }
  // The second head record of a stress set cut: the record named is the cut one.
  TempDir dir;
  hf::write_stress(dir / "job.p21", {3}, 14, "SHEET", {"SXX  "}, {});
  const std::string whole = slurp(dir / "job.p21");
  std::ofstream(dir / "job.p21", std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() - 10);
  const Outcome r = run_history({dir / "job", "0"});
  EXPECT_NE(r.console.find("Read error in file " + dir / "job.p21" + ", record 2: "), std::string::npos) << r.console;
}

}  // namespace
}  // namespace history_test::unavailable_tests
