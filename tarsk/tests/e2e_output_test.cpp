// Runs the program on a one-bar truss with a displacement history request and checks the
// history, mesh-results and Gauss-point files against the central-difference solution.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::e2e_output_test {
namespace {

#ifdef TARSK_EXE

// One bar, E = rho = A = L = 1, node 1 fixed, node 2 starts with velocity V0, fixed step DT.
constexpr double kV0 = 0.01;
constexpr double kDt = 0.125;
constexpr int kSteps = 20;

// Displacement of node 2 after N steps of the central-difference scheme with a lumped mass
// of rho A L / 2 and stiffness E A / L: u_n = v0 dt sin(n theta) / sin(theta).
double bar_displacement(int n) {
  const double omega = std::sqrt(2.0);
  const double theta = std::acos(1.0 - (omega * kDt) * (omega * kDt) / 2.0);
  return kV0 * kDt * std::sin(n * theta) / std::sin(theta);
}

std::string one_bar_data(const std::string& toutp) {
  std::ifstream in(std::string(TARSK_TEST_DATA) + "/e2e/one_bar.dat", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  const std::string from = "TOUTP=1.0 1.75";
  const std::size_t p = text.find(from);
  EXPECT_NE(p, std::string::npos);
  if (p != std::string::npos) text.replace(p, from.size(), "TOUTP=" + toutp);
  return text;
}

struct BarRun {
  test::TempDir d;
  int status = -1;
  explicit BarRun(const std::string& data) {
    d.write("bar.dat", data);
    const std::string cmd = "cd '" + d.dir.string() + "' && '" + TARSK_EXE +
                            "' bar.dat OUT=bar > console.txt 2>&1 < /dev/null";
    const int rc = std::system(cmd.c_str());
    status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
};

int step_of(double t) { return static_cast<int>(std::lround(t / kDt)); }

TEST(E2eOutput, HistoryAndCompleteOutputTimesOfOneBar) {
  struct Case {
    const char* toutp;
    std::vector<int> history_steps;   // steps with a ".p11" record
    std::vector<int> complete_steps;  // steps with a ".f17" group
  };
  // History every 3 steps (0.375); the call right after a complete output writes nothing;
  // the last step writes both.
  const std::vector<Case> cases = {
      {"1.0 1.75", {0, 3, 6, 12, 18, 20}, {8, 14, 20}},
      {"1.125 1.875", {0, 3, 6, 9, 12, 15, 18, 20}, {9, 15, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toutp);
    BarRun r(one_bar_data(c.toutp));
    ASSERT_EQ(r.status, 0) << r.d.read("console.txt");

    veldran::RecordReader p11(r.d.dir / "bar_s1.p11");
    ASSERT_TRUE(p11.next_record());
    EXPECT_EQ(p11.record_size(), 13u);
    EXPECT_EQ(p11.get_text(1), "T");
    EXPECT_EQ(p11.get_int(), 1);  // one requested node
    EXPECT_EQ(p11.get_int(), 3);  // NDOFN
    EXPECT_EQ(p11.get_int(), 2);  // its label
    std::vector<int> steps;
    while (p11.next_record()) {
      ASSERT_EQ(p11.record_size(), 32u);
      const double t = p11.get_real();
      const int n = step_of(t);
      EXPECT_DOUBLE_EQ(t, n * kDt);
      steps.push_back(n);
      const double u = p11.get_real();
      EXPECT_NEAR(u, bar_displacement(n), 1e-15) << "step " << n;
      EXPECT_EQ(p11.get_real(), 0.0);
      EXPECT_EQ(p11.get_real(), 0.0);
    }
    EXPECT_EQ(steps, c.history_steps);

    // ".f17": head, then per complete output a 13-byte step record (step i4, abscissa r8,
    // kind c1), per node its displacement, velocity and acceleration (no rotations). The
    // velocity held at step n is the one of the last half step, (u_n - u_n-1) / dt, and the
    // acceleration the one that drove that half step, -k u_n-1 / m = -2 u_n-1.
    veldran::RecordReader f17(r.d.dir / "bar_s1.f17");
    std::vector<int> groups;
    while (f17.next_record()) {
      if (f17.record_size() != 13) continue;
      const int istep = f17.get_int();
      const double t = f17.get_real();
      EXPECT_EQ(f17.get_text(1), "T");
      EXPECT_EQ(istep, step_of(t));
      groups.push_back(istep);
      const double u = bar_displacement(istep);
      const double u_before = bar_displacement(istep - 1);
      const double expected[3][2] = {{0.0, u}, {0.0, (u - u_before) / kDt}, {0.0, -2.0 * u_before}};
      for (int kind = 0; kind < 3; ++kind)
        for (int node = 0; node < 2; ++node) {
          SCOPED_TRACE("step " + std::to_string(istep) + " kind " + std::to_string(kind) +
                       " node " + std::to_string(node + 1));
          ASSERT_TRUE(f17.next_record());
          ASSERT_EQ(f17.record_size(), 24u);
          EXPECT_NEAR(f17.get_real(), expected[kind][node], 1e-14);
          EXPECT_EQ(f17.get_real(), 0.0);
          EXPECT_EQ(f17.get_real(), 0.0);
        }
    }
    EXPECT_EQ(groups, c.complete_steps);
    ASSERT_LE(groups.size(), static_cast<std::size_t>(kSteps));

    // ".f16": one Gauss-point record of the bar per complete output; its axial stress is
    // E times the strain u / L.
    veldran::RecordReader f16(r.d.dir / "bar_s1.f16");
    std::size_t k = 0;
    while (f16.next_record()) {
      ASSERT_LT(k, groups.size());
      EXPECT_NEAR(f16.get_real(), bar_displacement(groups[k]), 1e-15) << "group " << k;
      ++k;
    }
    EXPECT_EQ(k, groups.size());
  }
}

#endif

}  // namespace
}  // namespace tarsk::e2e_output_test
