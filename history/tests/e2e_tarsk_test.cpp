// Runs the explicit solver on a one-bar truss, then this program in batch mode on its
// displacement history, and checks the table against the central-difference solution.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "test_support.hpp"

namespace history_test::e2e_tarsk_test {
namespace {

#if defined(TARSK_EXE) && defined(TARSK_TEST_DATA)

// One bar, E = rho = A = L = 1, node 1 fixed, node 2 starts with velocity 0.01, step 0.125:
// u_n = v0 dt sin(n theta) / sin(theta), cos(theta) = 1 - (omega dt)^2 / 2, omega = sqrt(2).
double bar_displacement(int n) {
  const double dt = 0.125, v0 = 0.01, omega = std::sqrt(2.0);
  const double theta = std::acos(1.0 - (omega * dt) * (omega * dt) / 2.0);
  return v0 * dt * std::sin(n * theta) / std::sin(theta);
}

// V as an E15.7 field: sign, "0.", seven digits, exponent.
std::string e15_7(double v) {
  if (v == 0.0) return "  0.0000000E+00";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6e", std::fabs(v));  // d.dddddde+xx, same rounding
  const std::string s(buf);
  const int exp10 = std::atoi(s.c_str() + s.find('e') + 1) + 1;
  char out[32];
  std::snprintf(out, sizeof out, "%s0.%c%sE%c%02d", v < 0 ? "-" : "", s[0], s.substr(2, 6).c_str(),
                exp10 < 0 ? '-' : '+', std::abs(exp10));
  std::string field(out);
  return std::string(15 - field.size(), ' ') + field;
}

int system_status(const std::string& cmd) {
  const int raw = std::system(cmd.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(E2eTarskHistory, DisplacementTableOfOneBarRun) {
  TempDir dir;
  {
    std::ifstream in(std::string(TARSK_TEST_DATA) + "/e2e/one_bar.dat", std::ios::binary);
    std::ofstream(dir / "bar.dat", std::ios::binary) << in.rdbuf();
  }
  const std::string in_dir = "cd '" + dir.path.string() + "' && ";
  ASSERT_EQ(system_status(in_dir + "'" TARSK_EXE "' bar.dat OUT=bar > tarsk.txt 2>&1 < /dev/null"), 0)
      << slurp(dir / "tarsk.txt");

  // History every 3 steps, none on the step right after the complete outputs of steps 8
  // and 14, and one at the last step 20.
  const int steps[] = {0, 3, 6, 12, 18, 20};
  struct Case {
    int dof;
    const char* axis;
    bool moves;
  } cases[] = {{1, "X", true}, {2, "Y", false}, {3, "Z", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis);
    const std::string args = "bar_s1 1 1 D 2 " + std::to_string(c.dof);
    ASSERT_EQ(system_status(in_dir + "'" HISTORY_EXE "' " + args + " > history.txt 2>&1 < /dev/null"), 0)
        << slurp(dir / "history.txt");
    std::string expected = "#    number of points     6\n# node[    2] Dir [ " + std::string(c.axis) +
                           " ]\n# Time          Displacement\n";
    for (int n : steps)
      expected += e15_7(n * 0.125) + e15_7(c.moves ? bar_displacement(n) : 0.0) + "\n";
    EXPECT_EQ(slurp(dir / ("bar_s1_D_2_" + std::to_string(c.dof) + ".hsy")), expected);
  }
}

TEST(E2eTarskHistory, FieldFormat) {
  EXPECT_EQ(e15_7(0.375), "  0.3750000E+00");
  EXPECT_EQ(e15_7(-0.00031611876), " -0.3161188E-03");
  EXPECT_EQ(e15_7(2.5), "  0.2500000E+01");
  EXPECT_EQ(e15_7(0.99999999), "  0.1000000E+01");
}

#endif

}  // namespace
}  // namespace history_test::e2e_tarsk_test
