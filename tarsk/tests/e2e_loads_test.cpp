// Runs the program on a bar pulled by a constant end force, with a gas cell closed by the
// bar: the displacement history follows the central-difference solution of the loaded bar,
// the ".vol" file the gas cell's volume and pressure, and a resumed run the same path; and on
// a rigid plate pushed by a follower pressure on its element set.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "input/number_text.hpp"
#include "input_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::e2e_loads_test {
namespace {

#ifdef TARSK_EXE

// E = rho = A = L = 1: stiffness k = 1, lumped mass m = 0.5. The end force is the point load
// 0.01 times the curve 0.5 times the factor 2. From rest the steps give
// u_n = (F / k)(1 - cos(n theta)), cos(theta) = 1 - (k / m) dt^2 / 2.
constexpr double kDt = 0.125;
constexpr double kForce = 0.01;

double bar_displacement(int n) {
  const double theta = std::acos(1.0 - 2.0 * kDt * kDt / 2.0);
  return kForce * (1.0 - std::cos(n * theta));
}

std::string loads_data(const std::string& name) {
  std::ifstream in(std::string(TARSK_TEST_DATA) + "/loads/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string bar_data() { return loads_data("bar_loads.dat"); }


int step_of(double t) { return static_cast<int>(std::lround(t / kDt)); }

// Displacement of node 2 by step, from ".p11".
std::map<int, double> displacements(const test::TempDir& d) {
  std::map<int, double> u;
  veldran::RecordReader p11(d.dir / "bar_s1.p11");
  EXPECT_TRUE(p11.next_record());
  while (p11.next_record()) {
    const double t = p11.get_real();
    u[step_of(t)] = p11.get_real();
  }
  return u;
}

TEST(E2eLoads, BarUnderEndForceWithAGasCell) {
  test::TempDir d;
  d.write("bar.dat", bar_data());
  ASSERT_EQ(test::run_tarsk(d, "bar.dat OUT=bar"), 0) << d.read("console.txt");

  // Every step but the first: the call right after the output at the start writes nothing.
  const std::map<int, double> u = displacements(d);
  ASSERT_EQ(u.size(), 20u);
  EXPECT_EQ(u.count(1), 0u);
  for (const auto& [n, value] : u) EXPECT_NEAR(value, bar_displacement(n), 1e-15) << "step " << n;

  // The cell's area is (1 + u) / 2 with the coordinates at the start of each step (the
  // follower loads act before the update); the gas law keeps p V = 1 x 0.5. The record at
  // the start precedes every step.
  veldran::RecordReader vol(d.dir / "bar_s1.vol");
  ASSERT_TRUE(vol.next_record());
  EXPECT_EQ(vol.get_int(), 1);
  EXPECT_EQ(vol.get_int(), 2);
  ASSERT_TRUE(vol.next_record());
  EXPECT_EQ(rtrim_copy(vol.get_text(30)), "gas");
  int groups = 0;
  while (vol.next_record()) {
    const int n = step_of(vol.get_real());
    ASSERT_TRUE(vol.next_record());
    const double v = vol.get_real(), p = vol.get_real();
    if (n == 0) {
      EXPECT_EQ(v, 0.0);
      EXPECT_EQ(p, 0.0);
    } else {
      const double area = (1.0 + bar_displacement(n - 1)) / 2.0;
      EXPECT_NEAR(v, area, 1e-15) << "step " << n;
      EXPECT_NEAR(p, 0.5 / area, 1e-14) << "step " << n;
    }
    ++groups;
  }
  EXPECT_EQ(groups, 20);
}

TEST(E2eLoads, ResumedRunKeepsItsLoads) {
  test::TempDir d;
  d.write("bar.dat", bar_data());
  // Dumps at steps 8 and 16 and at the end; the resume starts from step 16.
  ASSERT_EQ(test::run_tarsk(d, "NEW INP=bar.dat OUT=bar FRQ=-8"), 0) << d.read("console.txt");
  ASSERT_TRUE(std::filesystem::exists(d.dir / "bar_s1.002"));
  const std::string vol = d.read("bar_s1.vol"), p11 = d.read("bar_s1.p11");
  ASSERT_EQ(test::run_tarsk(d, "RES INP=bar.dat OUT=bar FRQ=-8 RSF=bar_s1.002"), 0) << d.read("console.txt");
  EXPECT_NE(d.read("console.txt").find("+ PROGRAM SUCCESFULLY RESTARTED"), std::string::npos);
  const std::map<int, double> u = displacements(d);
  ASSERT_EQ(u.size(), 20u);
  for (const auto& [n, value] : u) EXPECT_NEAR(value, bar_displacement(n), 1e-15) << "step " << n;
  // The resumed strategy continues its ".vol" and ".p11" histories from the dump: each ends
  // as the uninterrupted run wrote it, byte for byte (no head and no row written twice).
  EXPECT_TRUE(d.read("bar_s1.vol") == vol) << "the .vol history differs from the uninterrupted run's";
  EXPECT_TRUE(d.read("bar_s1.p11") == p11) << "the .p11 history differs from the uninterrupted run's";
}

// A rigid unit plate of mass 2 (RIGID set, master node 5 at its centre) under a follower
// pressure on the surface its family gives: the force along the plate's normal +z
// accelerates it by p / 2 without turning it, so from rest u_n = a dt^2 n^2 / 2 at every node.
// The same item by node keywords without a pressure has pressure 1.
TEST(E2eLoads, RigidPlatePushedByAFollowerPressure) {
  struct Case {
    const char* item;
    double acceleration;
  };
  for (const Case& k : {Case{"ELSET = 'PLATE' PRESS = 3.0", 1.5}, Case{"NOD1=1 NOD2=2 NOD3=3 NOD4=4", 0.5}}) {
    SCOPED_TRACE(k.item);
    test::TempDir d;
    std::string data = loads_data("rigid_plate.dat");
    const std::string item = "ELSET = 'PLATE' PRESS = 3.0";
    ASSERT_NE(data.find(item), std::string::npos);
    data.replace(data.find(item), item.size(), k.item);
    d.write("plate.dat", data);
    ASSERT_EQ(test::run_tarsk(d, "plate.dat OUT=plate"), 0) << d.read("console.txt");
    veldran::RecordReader p11(d.dir / "plate_s1.p11");
    ASSERT_TRUE(p11.next_record());
    int records = 0;
    while (p11.next_record()) {
      const int n = step_of(p11.get_real());
      const double u = k.acceleration * kDt * kDt * n * n / 2.0;
      for (const int node : {3, 5}) {
        SCOPED_TRACE("step " + std::to_string(n) + " node " + std::to_string(node));
        EXPECT_NEAR(p11.get_real(), 0.0, 1e-15);
        EXPECT_NEAR(p11.get_real(), 0.0, 1e-15);
        EXPECT_NEAR(p11.get_real(), u, 1e-14);
        for (int j = 0; j < 3; ++j) p11.get_real();  // rotations
      }
      ++records;
    }
    EXPECT_EQ(records, 8);  // the start and steps 2 to 8
  }
}

// Strategy 1 has load set 'a', strategy 2 adds velocity set 'pv' (velocity 3 on node 2),
// strategy 3 deletes 'a', whose curve came first: 'pv' must keep pulling at 3, u = 3 (t - 1).
TEST(E2eLoads, VelocitySetKeepsItsCurveWhenAnEarlierCurveIsDeleted) {
  test::TempDir d;
  d.write("bar.dat", loads_data("curve_renumbering.dat"));
  ASSERT_EQ(test::run_tarsk(d, "bar.dat OUT=bar"), 0) << d.read("console.txt");
  veldran::RecordReader p11(d.dir / "bar_s3.p11");
  ASSERT_TRUE(p11.next_record());
  double t = 0.0;
  while (p11.next_record()) {
    t = p11.get_real();
    EXPECT_NEAR(p11.get_real(), 3.0 * (t - 1.0), 1e-12) << t;
  }
  EXPECT_NEAR(t, 3.0, 1e-12);
}

#endif

}  // namespace
}  // namespace tarsk::e2e_loads_test
