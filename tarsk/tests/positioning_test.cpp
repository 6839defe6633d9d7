// The positioning strategy and the new-strategy file written after a thickness-control stop.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "driver/new_strategy_file.hpp"
#include "driver/positioning.hpp"
#include "input/command_reader.hpp"
#include "input/keyword_access.hpp"
#include "input_fixture.hpp"
#include "kin_fixture.hpp"
#include "numerics/finite_rotations.hpp"
#include "run/curves.hpp"
#include "run/node_sets.hpp"
#include "veldran/list_directed.hpp"

namespace tarsk::test::positioning_test {
namespace {

namespace fs = std::filesystem;

void add_set(Tarsk& t, const std::string& name, std::vector<int> labels) {
  NODE_SET s;
  s.name = name;
  s.labels = std::move(labels);
  ADD_NS_AT_END(t.nsets, std::move(s));
}

// Nodes 1..4 at x = 0, 1, 2, 3 in three dimensions; sets TOOL (2, 3) and OTHER (4).
struct Chain3 {
  KinModel m{4, 3, 3};
  Chain3() {
    add_set(m.t, "TOOL", {2, 3});
    add_set(m.t, "OTHER", {4});
  }
  void expect_at(int n, double x, double y, double z) {
    EXPECT_NEAR(m.t.npo.COORCU(1, n), x, 1e-14) << n;
    EXPECT_NEAR(m.t.npo.COORCU(2, n), y, 1e-14) << n;
    EXPECT_NEAR(m.t.npo.COORCU(3, n), z, 1e-14) << n;
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(m.t.npo.COORPR(i, n), m.t.npo.COORCU(i, n)) << n;
  }
};

TEST(Positioning, CommandsTranslateAndRotateTheListedSetsOneAfterTheOther) {
  Chain3 c;
  c.m.data(
      "TRAVEC = 1 2 3\nSET = TOOL\nEND_SET\n"
      "ROTVEC = 0 0 1, ROTANG = 90, ROTPOI = 0 0 0\nSET = TOOL\nEND_SET\n"
      "ROTVEC = 0 0 90, ROTNOD = 2\nSET = OTHER\nEND_SET\n"
      "END_STRATEGY\n");
  TRAROT(c.m.t);
  // Translation, then a quarter turn about z through the origin; node 4 turns a quarter
  // about z through node 2, taken where it stands before the command: (-2, 2, 3).
  c.expect_at(1, 0, 0, 0);
  c.expect_at(2, -2, 2, 3);
  c.expect_at(3, -2, 3, 3);
  c.expect_at(4, 0, 7, 0);
  EXPECT_NE(c.m.console.str().find("    --- T R A N S L A T I N G   &   R O T A T I N G--\n\n\n"), std::string::npos);
  EXPECT_NE(c.m.listing.str().find("\nnodes set name to translate and rotate: OTHER\n"), std::string::npos);
}

TEST(Positioning, AllSetsOfOneCommandMoveFromTheSamePositions) {
  Chain3 c;
  add_set(c.m.t, "BOTH", {3, 4});
  // TOOL and BOTH share node 3: it ends where the last set puts it, moved once.
  c.m.data("TRAVEC = 0 0 1\nSET = TOOL\nSET = BOTH\nEND_SET\nEND_STRATEGY\n");
  TRAROT(c.m.t);
  c.expect_at(2, 1, 0, 1);
  c.expect_at(3, 2, 0, 1);
  c.expect_at(4, 3, 0, 1);
}

TEST(Positioning, NodalSystemsTurnWithTheirNodes) {
  // Three dimensions: the identity system of node 2 becomes the quarter turn about z, once
  // although the node is listed in two sets of the command.
  Chain3 c;
  add_set(c.m.t, "AGAIN", {2});
  c.m.t.ctrl.NEULR = 9;
  c.m.t.npo.NODSYS.allocate(9, 4);
  for (int n = 1; n <= 4; ++n)
    for (int i = 0; i < 3; ++i) c.m.t.npo.NODSYS(1 + 4 * i, n) = 1.0;
  c.m.data("ROTVEC = 0 0 1, ROTANG = 90, ROTPOI = 0 0 0\nSET = TOOL\nSET = AGAIN\nEND_SET\nEND_STRATEGY\n");
  TRAROT(c.m.t);
  const double quarter[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};  // column by column
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(c.m.t.npo.NODSYS(i + 1, 2), quarter[i], 1e-15) << i;
    EXPECT_EQ(c.m.t.npo.NODSYS(i + 1, 1), i % 4 == 0 ? 1.0 : 0.0) << i;
  }

  // Two dimensions: 90 degrees about the origin turns clockwise, (1, 0) to (0, -1); the
  // anticlockwise angle of the nodal system goes down by the same quarter.
  KinModel m(2, 2, 3);
  m.t.ctrl.NEULR = 1;
  m.t.npo.NODSYS.allocate(1, 2);
  m.t.npo.NODSYS(1, 2) = 0.25;
  add_set(m.t, "END", {2});
  m.data("ROTANG = 90, ROTPOI = 0 0\nSET = END\nSET = END\nEND_SET\nEND_STRATEGY\n");
  TRAROT(m.t);
  EXPECT_NEAR(m.t.npo.COORCU(1, 2), 0.0, 1e-15);
  EXPECT_NEAR(m.t.npo.COORCU(2, 2), -1.0, 1e-15);
  EXPECT_NEAR(m.t.npo.NODSYS(1, 2), 0.25 - std::numbers::pi / 2.0, 1e-15);
}

TEST(Positioning, CheckRunLooksTheSetsUpButMovesNothing) {
  Chain3 c;
  c.m.t.c_input.CHECK_RUN = true;
  c.m.data("TRAVEC = 5 5 5\nSET = TOOL\nEND_SET\nEND_STRATEGY\n");
  TRAROT(c.m.t);
  for (int n = 1; n <= 4; ++n) c.expect_at(n, n - 1.0, 0, 0);
  EXPECT_NE(c.m.listing.str().find("nodes set name to translate and rotate: TOOL"), std::string::npos);
}

TEST(Positioning, Stops) {
  struct Case {
    const char* data;
    const char* stop;
  };
  const std::vector<Case> cases = {
      {"ROTVEC = 0 0 1\nSET = TOOL\nEND_SET\nEND_STRATEGY\n", "TRAROT: a fixed point must be defined"},
      {"TRAVEC = 1 0 0\nSET = NONE\nEND_SET\nEND_STRATEGY\n", "TRAROT: NODE  SET NOT FOUND"},
      {"TRAVEC = 1 0 0\nELM_SET = bars\nEND_SET\nEND_STRATEGY\n", "TRAROT:ELEMENT SET NOT FOUND"},
      {"TRAVEC = 1 0 0\nNODES = TOOL\nEND_SET\nEND_STRATEGY\n", "trarot: ELM_SET or SET name expected."},
      {"ROTVEC = 0 0 1, ROTNOD = 77\nSET = TOOL\nEND_SET\nEND_STRATEGY\n", "TRAROT: ROTNOD names no node"},
  };
  for (const Case& k : cases) {
    Chain3 c;
    c.m.data(k.data);
    EXPECT_EQ(stop_of([&] { TRAROT(c.m.t); }), k.stop) << k.data;
  }
}

TEST(Positioning, RotationVectorGivesTheRightHandRotation) {
  // A third of a turn about (1, 1, 1) cycles the axes: x to y, y to z.
  const double a = 2.0 * std::numbers::pi / 3.0 / std::sqrt(3.0);
  const double theta[3] = {a, a, a};
  double r[9];
  EXPOT8(theta, r);
  const double cycle[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(r[i], cycle[i], 1e-15) << i;
  const double zero[3] = {1e-40, 0.0, 0.0};
  EXPOT8(zero, r);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(r[i], i % 4 == 0 ? 1.0 : 0.0);
}

TEST(NewStrategyFile, PointCurvesAreCutAtTheStopAndStretched) {
  using Pts = std::vector<std::pair<double, double>>;
  struct Case {
    const char* what;
    int use;
    Pts in;
    double tend;
    Pts out;
  };
  const std::vector<Case> cases = {
      {"velocity drops by f at T", -1, {{0, 0}, {2, 100}}, 2, {{0, 0}, {1, 50}, {1, 40}, {2.25, 80}}},
      {"force keeps its values", 1, {{0, 0}, {2, 100}}, 2, {{0, 0}, {1, 50}, {2.25, 100}}},
      {"output curve as a velocity", 0, {{0, 10}, {3, 10}}, 3, {{0, 10}, {1, 10}, {1, 8}, {3.5, 8}}},
      {"curve ended before T", -1, {{0, 0}, {0.5, 7}}, 0.5, {{0, 0}, {0.5, 7}}},
      {"curve starting after T", -1, {{2, 1}, {3, 2}}, 3, {{2.25, 0.8}, {3.5, 1.6}}},
  };
  for (const Case& c : cases) {
    const Pts out = stretched_points(c.in, c.use, c.tend, 1.0, 0.8);
    ASSERT_EQ(out.size(), c.out.size()) << c.what;
    for (std::size_t i = 0; i < out.size(); ++i) {
      EXPECT_NEAR(out[i].first, c.out[i].first, 1e-14) << c.what << " " << i;
      EXPECT_NEAR(out[i].second, c.out[i].second, 1e-13) << c.what << " " << i;
    }
  }
}

struct Dialogue {
  fs::path dir;
  KinModel m{2, 3, 3};
  Dialogue() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() / ("tarsk_nst_" + std::string(info->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    m.t.c_input.FILE_PREFIX = dir.string() + "/";
    auto curve = [&](const char* name, std::vector<double> p) {
      CURVE_REC r;
      r.name = name;
      r.params = std::move(p);
      r.count = static_cast<int>(r.params.size());
      ADD_CUR(r, m.t.curv.curves);
    };
    // Curves of a velocity set, a load set, a constant velocity, a velocity that has ended,
    // the output, a constant load that ends after the stop, and a velocity set named by a
    // quoted label.
    curve("VEL", {3, -1, 0, 2, 1, 0, 0, 2, 100});
    curve("FRC", {3, 1, 0, 2, 1, 0, 0, 2, 100});
    curve("CST", {1, -1, 0, 1e9, 5});
    curve("OLD", {3, -1, 0, 0.5, 1, 0, 0, 0.5, 7});
    curve("OUTP", {3, 0, 0, 3, 1, 0, 10, 3, 10});
    curve("PRESS1", {1, 1, 0.5, 3, 2});
    curve("low key", {3, -1, 0, 2, 1, 0, 0, 2, 100});
    GEN_CURPA(m.t.curv);
    m.t.outp.OUTKND = 'T';
    m.t.outp.HSTINT = 0.1;
    m.t.outp.POSTIN = {3, 0.5, 1.5, 1.75};
  }
  ~Dialogue() { fs::remove_all(dir); }
  std::string file() const {
    std::ifstream in(dir / "nst.dat");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST(NewStrategyFile, WrittenAfterAYesWithTheStretchedStrategy) {
  Dialogue d;
  // An unknown answer is read again; a decrement of 100 % or more is asked again.
  std::istringstream in("x\n\ny\n150\n20\n");
  MODCUR(d.m.t, 1.0, 2.0, 3, in);
  d.m.t.c_input.units.close(47);
  // Force curves keep their values; velocity and output curves drop by 20 % at the stop;
  // times after it are stretched by 1 / 0.8.
  const std::string expected =
      " $****************************************\n"
      " $***data file for a new strategy*********\n"
      " $***decrementing velocities *************\n"
      " $****************************************\n"
      "END_STRATEGY\nEND_STRATEGY\nEND_STRATEGY\n"
      " $****************************************\n"
      " NEW_STRATEGY\n"
      " TITLE:  New strategy decrementing velocity\n"
      " $****************************************\n"
      "TIME : /\n"
      "     ENDTM :     0.22500E+01\n"
      "OUTPUT : /\n"
      "     TOUTD :     0.12500E+00 /\n"
      "     TOUTP :     0.16250E+01 /\n"
      "                 0.19375E+01\n"
      " END_CONTROL\n"
      "$" + std::string(79, '*') + "\n"
      "CURVE_DEFINITION\n"
      "   GENERAL:   NLCUR=   7\n"
      "   DEFINITION: VEL  LTYPE=3  STYPE : VELOC  NUMPTS =    4\n"
      "       TIME =     0.00000E+00  VALUE =     0.00000E+00\n"
      "       TIME =     0.10000E+01  VALUE =     0.50000E+02\n"
      "       TIME =     0.10000E+01  VALUE =     0.40000E+02\n"
      "       TIME =     0.22500E+01  VALUE =     0.80000E+02\n"
      "   DEFINITION: FRC  LTYPE=3  STYPE :  FORCE NUMPTS =    3\n"
      "       TIME =     0.00000E+00  VALUE =     0.00000E+00\n"
      "       TIME =     0.10000E+01  VALUE =     0.50000E+02\n"
      "       TIME =     0.22500E+01  VALUE =     0.10000E+03\n"
      "    DEFINITION: CST   LTYPE=1  CONST=     0.40000E+01\n"
      "   DEFINITION: OLD  LTYPE=3  STYPE : VELOC  NUMPTS =    2\n"
      "       TIME =     0.00000E+00  VALUE =     0.00000E+00\n"
      "       TIME =     0.50000E+00  VALUE =     0.70000E+01\n"
      "   DEFINITION: OUTP  LTYPE=3  STYPE :  STRES NUMPTS =    4\n"
      "       TIME =     0.00000E+00  VALUE =     0.10000E+02\n"
      "       TIME =     0.10000E+01  VALUE =     0.10000E+02\n"
      "       TIME =     0.10000E+01  VALUE =     0.80000E+01\n"
      "       TIME =     0.35000E+01  VALUE =     0.80000E+01\n"
      "    DEFINITION: PRESS1   LTYPE=1  CONST=     0.20000E+01  END=     0.35000E+01\n"
      "   DEFINITION: 'low key'  LTYPE=3  STYPE : VELOC  NUMPTS =    4\n"
      "       TIME =     0.00000E+00  VALUE =     0.00000E+00\n"
      "       TIME =     0.10000E+01  VALUE =     0.50000E+02\n"
      "       TIME =     0.10000E+01  VALUE =     0.40000E+02\n"
      "       TIME =     0.22500E+01  VALUE =     0.80000E+02\n"
      " END_CURVE_DEFINITION\n"
      " END_STRATEGY\n"
      " END_DATA\n";
  EXPECT_EQ(d.file(), expected);
  const std::string con = d.m.console.str();
  EXPECT_EQ(con,
            "  Thickness control will stop the program\n"
            "  Do you want to modify velocities in a new strategy Y/N\n"
            "  How much do you want to decrement velocity? (20%)\n"
            "  How much do you want to decrement velocity? (20%)\n");
}

TEST(NewStrategyFile, CurvesReadBackInPlace) {
  // The curve block of the file, read into the model that wrote it: every curve keeps its
  // place and use and takes the values written.
  Dialogue d;
  std::istringstream in("y\n20\n");
  MODCUR(d.m.t, 1.0, 2.0, 1, in);
  d.m.t.c_input.units.close(47);
  const std::string file = d.file();
  const std::size_t at = file.find("CURVE_DEFINITION");
  ASSERT_NE(at, std::string::npos);
  Tarsk& t = d.m.t;
  const std::vector<CURVE_REC> before = t.curv.curves;
  open_input_text(t.c_input, file.substr(at) + "END_STRATEGY\n");
  ASSERT_EQ(stop_message([&] { read_curve_definitions(t); }), "");
  LISTEN(t.c_input, "TEST");
  EXPECT_TRUE(EXISTS(t.c_input, "ENDSTR")) << "the block ends at its end word";
  const struct {
    const char* name;
    std::vector<double> params;
  } cases[] = {
      {"VEL", {3, -1, 0, 2.25, 1, 0, 0, 1, 50, 1, 40, 2.25, 80}},
      {"FRC", {3, 1, 0, 2.25, 1, 0, 0, 1, 50, 2.25, 100}},
      {"CST", {1, -1, 0, 1e9, 4}},
      {"OLD", {3, -1, 0, 0.5, 1, 0, 0, 0.5, 7}},
      {"OUTP", {3, 0, 0, 3.5, 1, 0, 10, 1, 10, 1, 8, 3.5, 8}},
      {"PRESS1", {1, 1, 0.5, 3.5, 2}},
      {"low key", {3, -1, 0, 2.25, 1, 0, 0, 1, 50, 1, 40, 2.25, 80}},
  };
  ASSERT_EQ(t.curv.curves.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    const CURVE_REC& r = t.curv.curves[i];
    EXPECT_EQ(r.name, cases[i].name);
    EXPECT_EQ(r.params, cases[i].params);
    EXPECT_EQ(r.count, static_cast<int>(r.params.size()));
  }

  // A block that names a curve the model does not have stops.
  open_input_text(t.c_input, "CURVE_DEFINITION\n    DEFINITION: NONE   LTYPE=1  CONST= 1.0\nEND_CURVE_DEFINITION\n");
  EXPECT_EQ(stop_message([&] { read_curve_definitions(t); }), "CURDEF: curve NONE is not defined");
  // Any other command is left for the next reader.
  open_input_text(t.c_input, "END_STRATEGY\n");
  ASSERT_EQ(stop_message([&] { read_curve_definitions(t); }), "");
  EXPECT_TRUE(t.c_input.KEEP_COMMAND);
}

TEST(NewStrategyFile, OutputLinesEndTheCommandOnTheirLastLine) {
  // One output time: stretched as an interval, the last line of the OUTPUT command.
  Dialogue d;
  d.m.t.outp.POSTIN = {1, 0.4};
  std::istringstream in("Y\n50\n");
  MODCUR(d.m.t, 1.0, 2.0, 1, in);
  d.m.t.c_input.units.close(47);
  EXPECT_NE(d.file().find("     TOUTD :     0.20000E+00 /\n     TOUTP :     0.80000E+00\n END_CONTROL\n"),
            std::string::npos)
      << d.file();
  // No output time after the stop: TOUTD ends the command.
  Dialogue e;
  e.m.t.outp.POSTIN = {2, 0.2, 0.4};
  std::istringstream in2("y\n50\n");
  MODCUR(e.m.t, 1.0, 2.0, 1, in2);
  e.m.t.c_input.units.close(47);
  EXPECT_NE(e.file().find("     TOUTD :     0.20000E+00\n END_CONTROL\n"), std::string::npos) << e.file();
}

TEST(NewStrategyFile, NoFileWhenTheUserDeclines) {
  for (const char* answer : {"n\n", "N\n", ""}) {
    Dialogue d;
    std::istringstream in(answer);
    MODCUR(d.m.t, 1.0, 2.0, 1, in);
    EXPECT_FALSE(fs::exists(d.dir / "nst.dat")) << answer;
  }
}

}  // namespace
}  // namespace tarsk::test::positioning_test
