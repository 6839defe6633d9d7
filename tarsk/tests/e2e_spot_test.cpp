// Runs the program on one node held by a ground weld and started along x, and checks the
// displacement and weld-force histories against the central-difference solution of the
// one-dof oscillator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::e2e_spot_test {
namespace {

#ifdef TARSK_EXE

constexpr double kDt = 0.125;
constexpr double kV0 = 1e-3;

// Value after n steps of the central-difference scheme for an oscillator of circular
// frequency omega started with velocity v0: v0 dt sin(n theta) / sin(theta).
double oscillator(double omega, int n) {
  const double theta = std::acos(1.0 - (omega * kDt) * (omega * kDt) / 2.0);
  return kV0 * kDt * std::sin(n * theta) / std::sin(theta);
}

std::string ground_weld() {
  std::ifstream in(std::string(TARSK_TEST_DATA) + "/e2e/ground_weld.dat", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  text.replace(text.find("VX"), 2, "1e-3");
  return text;
}

TEST(E2eSpot, GroundWeldOscillatesAndRecordsItsForce) {
  // k = ASTIFF = 4 against the node's mass TMASS / 2 = 1: omega = 2.
  test::TempDir d;
  d.write("weld.dat", ground_weld());
  ASSERT_EQ(test::run_tarsk(d, "weld.dat OUT=weld"), 0) << d.read("console.txt");

  veldran::RecordReader p11(d.dir / "weld_s1.p11");
  ASSERT_TRUE(p11.next_record());
  std::vector<double> ux(21, 0.0);
  int records = 0, last = -1;
  while (p11.next_record()) {
    ASSERT_EQ(p11.record_size(), 32u);
    const int n = static_cast<int>(std::lround(p11.get_real() / kDt));
    ASSERT_GE(n, 0);
    ASSERT_LE(n, 20);
    ux[static_cast<std::size_t>(n)] = p11.get_real();
    EXPECT_NEAR(ux[static_cast<std::size_t>(n)], oscillator(2.0, n), 1e-6 * kV0) << "step " << n;
    EXPECT_EQ(p11.get_real(), 0.0);
    ++records;
    last = n;
  }
  EXPECT_GE(records, 20);
  EXPECT_EQ(last, 20);

  // The weld's history: head records, then the time and N, M, EPD of weld 5: N = k |u|.
  veldran::RecordReader p21(d.dir / "weld_s1.p21");
  ASSERT_TRUE(p21.next_record());
  EXPECT_EQ(p21.get_int(), 1);
  EXPECT_EQ(p21.get_int(), 3);
  EXPECT_EQ(p21.get_int(), 5);
  ASSERT_TRUE(p21.next_record());
  EXPECT_EQ(p21.get_int(), 1);
  p21.get_text(30);
  EXPECT_EQ(p21.get_text(15), "N    M    EPD  ");
  int forces = 0;
  while (p21.next_record()) {
    const int n = static_cast<int>(std::lround(p21.get_real() / kDt));
    ASSERT_TRUE(p21.next_record());
    EXPECT_NEAR(p21.get_real(), 4.0 * std::fabs(ux[static_cast<std::size_t>(n)]), 1e-6 * kV0) << "step " << n;
    EXPECT_EQ(p21.get_real(), 0.0);
    EXPECT_EQ(p21.get_real(), 0.0);
    ++forces;
  }
  EXPECT_EQ(forces, records);
}

TEST(E2eSpot, ResumedRunEndsBitIdenticalToUninterruptedRun) {
  // A dump every 5 of the 20 steps; the third run resumes from the fourth-last dump.
  const std::string data = ground_weld();
  test::TempDir a, b, c;
  for (const test::TempDir* d : {&a, &b, &c}) d->write("weld.dat", data);
  ASSERT_EQ(test::run_tarsk(a, "NEW INP=weld.dat OUT=weld FRQ=-5"), 0) << a.read("console.txt");
  ASSERT_EQ(test::run_tarsk(b, "NEW INP=weld.dat OUT=weld FRQ=-5"), 0) << b.read("console.txt");
  ASSERT_EQ(test::run_tarsk(c, "NEW INP=weld.dat OUT=weld FRQ=-5"), 0);
  ASSERT_TRUE(std::filesystem::exists(c.dir / "weld_s1.004"));
  std::filesystem::remove(c.dir / "weld_s1.004");
  ASSERT_EQ(test::run_tarsk(c, "RES INP=weld.dat OUT=weld FRQ=-5 RSF=weld_s1.003"), 0) << c.read("console.txt");
  const auto ra = test::expect_same_final_dump(a, b, c, "weld_s1.004");
  EXPECT_TRUE(std::any_of(ra.begin(), ra.end(), [](const std::string& r) { return r.rfind("SPOT  ", 0) == 0; }));
}

#endif

}  // namespace
}  // namespace tarsk::e2e_spot_test
