// Runs the built program on variants of a small truss data file and checks the course of
// the strategy loop: its end lines, stops, stage files and the reading of each block.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "input_fixture.hpp"

namespace tarsk::driver_run_test {
namespace {

#ifdef TARSK_EXE

std::string bar_data() {
  std::ifstream in(std::string(TARSK_TEST_DATA) + "/driver/bar.dat", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// TEXT with the first occurrence of FROM replaced by TO (which must be there).
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t p = text.find(from);
  EXPECT_NE(p, std::string::npos) << from;
  if (p != std::string::npos) text.replace(p, from.size(), to);
  return text;
}

// The bar with a fourth node off its line and a contact block of one pair: node 3 as slave
// on the plate of the segment SEGMENT, pair values VALUES.
std::string contact(const std::string& bar, const std::string& values, const std::string& segment) {
  const std::string nodes = replaced(bar, "    3  2000.0 0.0 0.0\n", "    3  2000.0 0.0 0.0\n    4  0.0 1000.0 0.0\n");
  return replaced(nodes, "INITIAL_CONDITIONS",
                  "CONTACT_DATA\nNCONT 4\nPAIR_INFO\nIPAIR=TOUCH SLAVE=TIP MASTER=PLATE INDCON=0 " + values +
                      "\nEND_PAIR_INFO\nISURF=PLATE\nDENSIT=0\nELEMENTS\n" + segment +
                      "\nEND_ELEMENTS\nEND_SURFACE\nISURF=TIP\nDENSIT=0\nNODE_DESCRIPTION\n3\n"
                      "END_NODE_DESCRIPTION\nEND_SURFACE\nEND_CONTACT\nINITIAL_CONDITIONS");
}

struct ProgramRun {
  test::TempDir d;
  int status = -1;
  std::string console;
  explicit ProgramRun(const std::string& data, const std::string& mode = "NEW") {
    d.write("bar.dat", data);
    run(mode);
  }
  void run(const std::string& mode) {
    const std::string cmd = "cd '" + d.dir.string() + "' && '" + TARSK_EXE + "' " + mode +
                            " INP=bar.dat OUT=bar > console.txt 2>&1 < /dev/null";
    const int rc = std::system(cmd.c_str());
    status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    console = d.read("console.txt");
  }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(d.dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

const std::string kNormalEnd = "\n\n" + std::string(23, ' ') + "*** NORMAL END OF EXECUTION ***\n\n";
const std::string kSecond = "NEW_STRATEGY\nTITLE: second stage\nTIME ENDTM=0.004\nEND_CONTROL\nEND_STRATEGY\n";

TEST(DriverRun, StrategyLoopEndsAndStops) {
  struct Case {
    const char* what;
    std::string data;
    int status;
    std::string in_console;  // text the console must hold
    std::string in_log;      // text the log must hold
    std::string not_console; // text the console must not hold ("" none)
    std::vector<std::string> files;  // files that must exist
  };
  const std::string bar = bar_data();
  const std::vector<Case> cases = {
      {"END_DATA after the strategy", bar, 0, kNormalEnd, kNormalEnd, "PROBLEMS",
       {"bar_s1.f16", "bar_s1.f17", "bar_s1.tim"}},
      {"end-of-data command", replaced(bar, "END_DATA", "END_OF_DATA"), 0, kNormalEnd, "", "", {}},
      {"end of file right after END_STRATEGY", replaced(bar, "END_DATA\n", ""), 1,
       "* * * AN ERROR HAS BEEN DETECTED * * *", "END OF FILE DETECTED", "NORMAL END", {}},
      {"END_STRATEGY missing", replaced(bar, "END_STRATEGY\n", "BOGUS_COMMAND\n"), 1, "",
       "\n ENDSTR: END_STRATEGY CARD EXPECTED\n", "NORMAL END", {}},
      {"second strategy", replaced(bar, "END_DATA", kSecond + "END_DATA"), 0,
       "\n\n\n" + std::string(19, ' ') + "*** INITIALIZING NEW STAGE ANALYSIS ***\n\n     ***  BEGIN STAGE 2: second stage\n",
       "     ***  END OF STAGE 2: second stage\n", "", {"bar_s1.f16", "bar_s2.f16", "bar_s2.f17"}},
      {"IMPLSP header with its title", replaced(bar, "END_DATA", "NEW_STRATEGY IMPLSP\nTITLE: springback\nEND_DATA"),
       0, kNormalEnd, "", "INITIALIZING", {}},
      // The header reads only a title: the next command is taken as the next header.
      {"IMPLSP header without a title", replaced(bar, "END_DATA", "NEW_STRATEGY IMPLSP\n" + kSecond + "END_DATA"),
       0, kNormalEnd, "", "BEGIN STAGE 2", {}},
      {"unknown element type", replaced(bar, "ELM_TYPE: TRUSS", "ELM_TYPE: QUAD4"), 1, "",
       "\n ELMDAT: ELEMENT_TYPE NOT EXISTENT\n", "", {}},
      {"invalid element type name", replaced(bar, "ELM_TYPE: TRUSS", "ELM_TYPE: BRICK"), 1, "",
       "INPDAT:A NON-VALID ELEMNT TYPE READ", "", {}},
      {"no element sets", replaced(bar, "SET_DEFINITION", "KINEMATIC_CONDITIONS\nEND_KINEMATIC_CONDITIONS\nSET_DEF"),
       1, "", "INPDAT: SET_DEFINITION EXPECTED", "", {}},
      {"nodal systems without NEULR",
       replaced(bar, "  VELOCITIES", "  LOCAL_SYSTEM\n  END_LOCAL_SYSTEM\n  VELOCITIES"), 1, "",
       "INTIME: Check NEULR vs LOCAL_System", "", {}},
      {"empty load block", replaced(bar, "INITIAL_CONDITIONS", "LOAD_DATA\nEND_LOAD_DATA\nINITIAL_CONDITIONS"), 0,
       kNormalEnd, "", "", {}},
      {"load block not closed", replaced(bar, "INITIAL_CONDITIONS", "LOAD_DATA\nINITIAL_CONDITIONS"), 1, "",
       "LOADPL: END_LOAD_DATA CARD EXPECTED", "", {}},
      // Contact is read (a plate of nodes 1, 2, 4 under the free end 3), its surface mass
      // lumped, and the run goes through; refused contact input stops while read.
      {"contact block", contact(bar, "NPENAL=1 TPENAL=0 STATIC=0", "1 2 4"), 0, kNormalEnd, "", "", {"bar_s1.ctc"}},
      {"contact block without pairs", replaced(bar, "INITIAL_CONDITIONS", "CONTACT_DATA\nNCONT 4\nEND_CONTACT\nINITIAL_CONDITIONS"),
       0, kNormalEnd, "", "", {}},
      {"contact pair with FREQ 0", contact(bar, "NPENAL=1 TPENAL=0 STATIC=0 FREQ=0", "1 2 4"), 1, "",
       "CSPIN4: FREQ MUST BE 1 OR MORE IN CONTACT PAIR TOUCH", "", {}},
      {"contact segment of an unknown node", contact(bar, "NPENAL=1 TPENAL=0 STATIC=0", "1 2 44"), 1, "",
       "CSDATA: NODE LABEL 44 OF CONTACT SURFACE PLATE NAMES NO NODE", "", {}},
      {"contact master segment without area", contact(bar, "NPENAL=1 TPENAL=0 STATIC=0", "1 2 3"), 1, "",
       "CSDAT4: SEGMENT 1 2 3 OF MASTER SURFACE PLATE HAS ZERO AREA", "", {}},
      // A positioning strategy moves its sets and ends with a restart dump of its own.
      {"positioning strategy",
       replaced(bar, "END_DATA",
                "NEW_STRATEGY POSITIONING\nTITLE: moved\nTRAVEC = 1 0 0\nSET = BAR\nEND_SET\nEND_STRATEGY\nEND_DATA"),
       0, kNormalEnd, "     ***  END OF STAGE 2: moved\n", "", {"bar_s2.001", "bar_s2.f17"}},
      {"positioning strategy without its end", replaced(bar, "END_DATA", "NEW_STRATEGY POSITIONING\nEND_DATA"), 1,
       "", "END OF FILE DETECTED", "NORMAL END", {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ProgramRun r(k.data);
    EXPECT_EQ(r.status, k.status);
    if (!k.in_console.empty()) {
      EXPECT_NE(r.console.find(k.in_console), std::string::npos) << r.console;
    }
    const std::string log = r.d.read("bar.deb");
    if (!k.in_log.empty()) {
      EXPECT_NE(log.find(k.in_log), std::string::npos) << log;
    }
    if (!k.not_console.empty()) {
      EXPECT_EQ(r.console.find(k.not_console), std::string::npos) << r.console;
    }
    for (const std::string& f : k.files) EXPECT_TRUE(r.d.exists(f)) << f;
    EXPECT_FALSE(r.d.exists("VELDRAN.dat"));
  }
}

TEST(DriverRun, CheckRunLeavesOnlyTheLogAndTheListing) {
  ProgramRun r(replaced(bar_data(), "END_DATA", kSecond + "END_DATA"), "CHK");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.console.find("     ***  BEGIN STAGE 2: second stage\n"), std::string::npos) << r.console;
  EXPECT_EQ(r.console.find("END OF STAGE"), std::string::npos);
  EXPECT_EQ(r.files(), (std::vector<std::string>{"bar.dat", "bar.deb", "bar.rsn", "console.txt"}));
  // Masses were built.
  EXPECT_NE(r.d.read("bar.rsn").find("Total Mass of the System"), std::string::npos);
}

TEST(DriverRun, ListingTablesWriteALabelWiderThanItsFieldWhole) {
  // Node 3 relabelled 1000003: seven digits in the five columns of the mass echo, the six of the
  // coordinates after generation and the ten of the result tables.
  std::string data = replaced(bar_data(), "    3  2000.0 0.0 0.0\n", "    1000003  2000.0 0.0 0.0\n");
  data = replaced(data, "    2 1 2 3\n", "    2 1 2 1000003\n");
  data = replaced(data, "    3 0 1 1\n", "    1000003 0 1 1\n");
  data = replaced(data, "    3 1000.0\n", "    1000003 1000.0\n");
  ProgramRun r(data);
  ASSERT_EQ(r.status, 0) << r.console;
  const std::string rsn = r.d.read("bar.rsn");
  EXPECT_EQ(rsn.find("*****"), std::string::npos) << rsn;
  EXPECT_NE(rsn.find("\n    1  0.3900E-04"), std::string::npos) << rsn;
  EXPECT_NE(rsn.find("\n 1000003  0.3900E-04"), std::string::npos) << rsn;
  const std::size_t generated = rsn.find("Coordinates After Generation");
  ASSERT_NE(generated, std::string::npos) << rsn;
  EXPECT_NE(rsn.find("\n     1   0.00000   0.00000   0.00000", generated), std::string::npos) << rsn;
  EXPECT_NE(rsn.find("\n 1000003", generated), std::string::npos) << rsn;
  // The displacement, velocity and acceleration tables: node 2 as before, node 1000003 whole.
  EXPECT_NE(rsn.find("\n         2 -0.29895E-01"), std::string::npos) << rsn;
  EXPECT_NE(rsn.find("\n   1000003 -0.14757E+00"), std::string::npos) << rsn;
  EXPECT_NE(rsn.find("\n   1000003 -0.11248E+04"), std::string::npos) << rsn;
}

TEST(DriverRun, UnnamedElementSetsAreNamedByTypeAndCount) {
  const std::string two_sets =
      "  ELM_TYPE: TRUSS\n  NREQS 0\n    1 1 1 2\n  END_ELEMENTS\n"
      "  ELM_TYPE: TRUSS\n  NREQS 0\n    2 1 2 3\n  END_ELEMENTS\n";
  ProgramRun r(replaced(bar_data(), "  ELM_TYPE: TRUSS\n  NREQS 0\n    1 1 1 2\n    2 1 2 3\n  END_ELEMENTS\n", two_sets));
  EXPECT_EQ(r.status, 0);
  const std::string rsn = r.d.read("bar.rsn");
  for (const char* name : {"ES0200", "ES0201"})
    EXPECT_NE(rsn.find(std::string(" Warning:\n An element set without name has been defined. Name ") + name +
                       " will be used for future reference\n"),
              std::string::npos)
        << rsn;
}

// Displacements of the last complete output of the listing: (time, values by node).
std::pair<double, std::vector<double>> last_x_displacements(const std::string& rsn) {
  const std::string head = "Displacements at time step";
  const std::size_t p = rsn.rfind(head);
  if (p == std::string::npos) return {};
  std::istringstream in(rsn.substr(p + head.size()));
  int step = 0;
  std::string word;
  double time = 0.0;
  in >> step >> word >> time;
  std::string line;
  std::getline(in, line);
  std::getline(in, line);  // column heads
  std::vector<double> x;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    int node = 0;
    double dx = 0.0;
    if (!(l >> node >> dx)) {
      if (x.empty()) continue;
      break;
    }
    x.push_back(dx);
  }
  return {time, x};
}

TEST(DriverRun, FreeBarGivenOneVelocityBySetMovesRigidly) {
  // Every node of the set receives the velocity; no bar strains, so every node has moved by
  // v x t at the last output, whatever the time increments were.
  std::string data = replaced(bar_data(), "    1 1 1 1\n", "    1 0 1 1\n");
  data = replaced(data, "    3 1000.0\n", "    SET = BAR, 500.0\n");
  ProgramRun r(data);
  ASSERT_EQ(r.status, 0) << r.console;
  const auto [time, x] = last_x_displacements(r.d.read("bar.rsn"));
  ASSERT_EQ(x.size(), 3u);
  EXPECT_GE(time, 0.002);
  for (const double dx : x) EXPECT_NEAR(dx, 500.0 * time, 1e-4 * 500.0 * time);
}

TEST(DriverRun, NextStrategyFromTheDumpOfTheFirstGivesTheSameResults) {
  ProgramRun r(replaced(bar_data(), "END_DATA", kSecond + "END_DATA"));
  ASSERT_EQ(r.status, 0);
  const auto straight = last_x_displacements(r.d.read("bar.rsn"));
  ASSERT_EQ(straight.second.size(), 3u);
  std::filesystem::remove(r.d.dir / "bar_s2.f16");
  r.run("NST RSF=bar_s1.001");
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_NE(r.console.find("+ PROGRAM SUCCESFULLY RESTARTED"), std::string::npos);
  EXPECT_EQ(r.console.find("BEGIN STAGE 1"), std::string::npos);
  EXPECT_TRUE(r.d.exists("bar_s2.f16"));
  const auto resumed = last_x_displacements(r.d.read("bar.rsn"));
  EXPECT_EQ(resumed.first, straight.first);
  EXPECT_EQ(resumed.second, straight.second);
}

#endif

}  // namespace
}  // namespace tarsk::driver_run_test
