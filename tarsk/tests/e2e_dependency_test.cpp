// Runs the program on two truss bars tied end to end by a node dependency and checks the
// displacement histories against the central-difference solution of the tied system.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::e2e_dependency_test {
namespace {

#ifdef TARSK_EXE

// Bars 1-2 and 3-4 (E = rho = A = L = 1); node 1 fixed, node 3 follows node 2 half a length
// away, node 4 starts with velocity V0; fixed step DT.
constexpr double kV0 = 0.01;
constexpr double kDt = 0.125;
constexpr int kSteps = 20;

// Displacements of nodes 2 and 4 after each step. Node 2 carries its own half bar and the
// tied node's, mass 1; node 4 has 0.5. Stiffness: 1 from node 2 to the ground, 1 between
// nodes 2 and 4. Central differences from rest with v(1/2) = v0: v += a dt, u += v dt.
std::vector<std::array<double, 2>> tied_displacements() {
  std::vector<std::array<double, 2>> u(kSteps + 1, {0.0, 0.0});
  double u2 = 0.0, u4 = 0.0, v2 = 0.0, v4 = kV0;
  for (int n = 1; n <= kSteps; ++n) {
    const double a2 = -(2.0 * u2 - u4) / 1.0;
    const double a4 = -(u4 - u2) / 0.5;
    v2 += a2 * kDt;
    v4 += a4 * kDt;
    u2 += v2 * kDt;
    u4 += v4 * kDt;
    u[static_cast<std::size_t>(n)] = {u2, u4};
  }
  return u;
}

TEST(E2eDependency, TwoBarsTiedByANodePairMoveAsOneChain) {
  std::ifstream in(std::string(TARSK_TEST_DATA) + "/e2e/two_bars_tied.dat", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  test::TempDir d;
  d.write("tied.dat", s.str());
  const std::string cmd = "cd '" + d.dir.string() + "' && '" + TARSK_EXE + "' tied.dat OUT=tied > console.txt 2>&1 < /dev/null";
  const int rc = std::system(cmd.c_str());
  ASSERT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 0) << d.read("console.txt");

  const auto expected = tied_displacements();
  // The tied system differs from a free bar: node 2 moves.
  ASSERT_GT(std::fabs(expected[kSteps][0]), 1e-4);
  veldran::RecordReader p11(d.dir / "tied_s1.p11");
  ASSERT_TRUE(p11.next_record());
  EXPECT_EQ(p11.get_text(1), "T");
  EXPECT_EQ(p11.get_int(), 3);  // requested nodes
  EXPECT_EQ(p11.get_int(), 3);  // NDOFN
  int records = 0;
  int last = -1;
  while (p11.next_record()) {
    ASSERT_EQ(p11.record_size(), 8u + 9u * 8u);
    const double t = p11.get_real();
    const int n = static_cast<int>(std::lround(t / kDt));
    ASSERT_LE(n, kSteps);
    SCOPED_TRACE("step " + std::to_string(n));
    double u[3][3];
    for (auto& node : u)
      for (double& x : node) x = p11.get_real();
    EXPECT_NEAR(u[0][0], expected[static_cast<std::size_t>(n)][0], 1e-15);
    EXPECT_NEAR(u[1][0], u[0][0], 1e-15);  // the slave keeps its offset from node 2
    EXPECT_NEAR(u[2][0], expected[static_cast<std::size_t>(n)][1], 1e-15);
    for (const auto& node : u) {
      EXPECT_EQ(node[1], 0.0);
      EXPECT_EQ(node[2], 0.0);
    }
    ++records;
    last = n;
  }
  EXPECT_GE(records, 5);
  EXPECT_EQ(last, kSteps);
}

#endif

}  // namespace
}  // namespace tarsk::e2e_dependency_test
