// Runs the program on one beam element along z, clamped at one end, whose free end starts
// moving along the axis or turning about it, and checks the displacement and stress histories
// against the central-difference solution of the one-dof oscillator (axial and torsional wave
// speeds of the element).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::e2e_beam_test {
namespace {

#ifdef TARSK_EXE

constexpr double kDt = 0.125;
constexpr double kV0 = 1e-5;

// Free-end value after n steps of the central-difference scheme for an oscillator of
// circular frequency omega started with velocity v0: v0 dt sin(n theta) / sin(theta).
double oscillator(double omega, int n) {
  const double theta = std::acos(1.0 - (omega * kDt) * (omega * kDt) / 2.0);
  return kV0 * kDt * std::sin(n * theta) / std::sin(theta);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t p = text.find(from);
  EXPECT_NE(p, std::string::npos) << from;
  if (p != std::string::npos) text.replace(p, from.size(), to);
  return text;
}

std::string one_beam() {
  std::ifstream in(std::string(TARSK_TEST_DATA) + "/e2e/one_beam.dat", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}


TEST(E2eBeam, AxialAndTorsionalOscillationOfOneElement) {
  const std::string text = one_beam();
  // Square 2 x 2, length 1, E = rho = 1, G = 1/2. Axial: k = EA/L = 4 against half the mass
  // rho A L / 2 = 2, omega^2 = 2 E / (rho L^2). Torsion: k = G J / L = 4/3 against the polar
  // inertia rho (I2 + I3) L / 2 = 4/3, omega^2 = 2 G / (rho L^2) = 1.
  struct Case {
    const char* name;
    const char* freez;
    const char* freew;
    const char* vz;
    const char* wz;
    int column;       // value of the displacement record (after the time)
    int resultant;    // value of the stress-history record
    double omega;
    double stiffness;  // resultant per unit of free-end value
  } cases[] = {
      {"axial", "0", "1", "1e-5", "0.0", 3, 0, std::sqrt(2.0), 4.0},
      {"torsion", "1", "0", "0.0", "1e-5", 6, 3, 1.0, 4.0 / 3.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::string data = replaced(text, "FREEZ", k.freez);
    data = replaced(data, "FREEW", k.freew);
    data = replaced(data, "VZ", k.vz);
    data = replaced(data, "WZ", k.wz);
    test::TempDir d;
    d.write("beam.dat", data);
    ASSERT_EQ(test::run_tarsk(d, "beam.dat OUT=beam"), 0) << d.read("console.txt");

    veldran::RecordReader p11(d.dir / "beam_s1.p11");
    ASSERT_TRUE(p11.next_record());
    std::vector<double> value(21, 0.0);
    std::vector<int> steps;
    while (p11.next_record()) {
      ASSERT_EQ(p11.record_size(), 56u);
      const double t = p11.get_real();
      const int n = static_cast<int>(std::lround(t / kDt));
      ASSERT_GE(n, 0);
      ASSERT_LE(n, 20);
      steps.push_back(n);
      double v[6];
      for (double& x : v) x = p11.get_real();
      value[static_cast<std::size_t>(n)] = v[k.column - 1];
      EXPECT_NEAR(v[k.column - 1], oscillator(k.omega, n), 1e-4 * kV0) << "step " << n;
      for (int j = 1; j <= 6; ++j) {
        if (j == k.column) continue;
        EXPECT_NEAR(v[j - 1], 0.0, 1e-15) << "step " << n << " value " << j;
      }
    }
    ASSERT_GE(steps.size(), 10u);
    EXPECT_EQ(steps.front(), 0);
    EXPECT_EQ(steps.back(), 20);

    // Stress history of point 1 of element 1 at the same times: the resultant follows the
    // free-end value, and the stretch ratio the axial strain.
    veldran::RecordReader p21(d.dir / "beam_s1.p21");
    ASSERT_TRUE(p21.next_record());
    EXPECT_EQ(p21.get_int(), 1);
    EXPECT_EQ(p21.get_int(), 8);
    EXPECT_EQ(p21.get_int(), 11);
    ASSERT_TRUE(p21.next_record());
    std::vector<int> stress_steps;
    while (p21.next_record()) {
      const int n = static_cast<int>(std::lround(p21.get_real() / kDt));
      ASSERT_GE(n, 0);
      ASSERT_LE(n, 20);
      stress_steps.push_back(n);
      ASSERT_TRUE(p21.next_record());
      double s[8];
      for (double& x : s) x = p21.get_real();
      const double u = value[static_cast<std::size_t>(n)];
      EXPECT_NEAR(s[k.resultant], k.stiffness * u, 1e-4 * kV0) << "step " << n;
      EXPECT_NEAR(s[7], k.resultant == 0 ? 1.0 + u : 1.0, 1e-12);
    }
    EXPECT_EQ(stress_steps, steps);
  }
}

TEST(E2eBeam, ResumedRunEndsBitIdenticalToUninterruptedRun) {
  // The element stretched and twisted at once; a dump every 5 of the 20 steps.
  std::string data = replaced(one_beam(), "FREEZ", "0");
  data = replaced(data, "FREEW", "0");
  data = replaced(data, "VZ", "1e-3");
  data = replaced(data, "WZ", "2e-3");
  test::TempDir a, b, c;
  for (const test::TempDir* d : {&a, &b, &c}) d->write("beam.dat", data);
  ASSERT_EQ(test::run_tarsk(a, "NEW INP=beam.dat OUT=beam FRQ=-5"), 0) << a.read("console.txt");
  ASSERT_EQ(test::run_tarsk(b, "NEW INP=beam.dat OUT=beam FRQ=-5"), 0) << b.read("console.txt");
  ASSERT_EQ(test::run_tarsk(c, "NEW INP=beam.dat OUT=beam FRQ=-5"), 0);
  ASSERT_TRUE(std::filesystem::exists(c.dir / "beam_s1.004"));
  std::filesystem::remove(c.dir / "beam_s1.004");
  ASSERT_EQ(test::run_tarsk(c, "RES INP=beam.dat OUT=beam FRQ=-5 RSF=beam_s1.003"), 0) << c.read("console.txt");
  const auto ra = test::expect_same_final_dump(a, b, c, "beam_s1.004");
  EXPECT_TRUE(std::any_of(ra.begin(), ra.end(), [](const std::string& r) { return r.rfind("BEAM  ", 0) == 0; }));
  // The stress history goes on in the resumed run up to the end.
  veldran::RecordReader p21(c.dir / "beam_s1.p21");
  double last = -1.0;
  while (p21.next_record())
    if (p21.record_size() == 8) last = p21.get_real();
  EXPECT_NEAR(last, 2.5, 1e-12);
}

#endif

}  // namespace
}  // namespace tarsk::e2e_beam_test
