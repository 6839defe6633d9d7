// Runs the program on a damped one-bar truss: the history of the free end against the closed
// form of the damped central-difference oscillator, a resumed run against an uninterrupted
// one, and a selective mass scaling block that names a set without solid or shell elements.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::e2e_damping_test {
namespace {

#ifdef TARSK_EXE

// One bar, E = rho = A = L = 1, node 1 fixed, node 2 starts with V0: mass 1/2, stiffness 1.
constexpr double kV0 = 0.01;
constexpr double kDt = 0.125;

std::string one_bar(const std::string& before, const std::string& block) {
  std::ifstream in(std::string(TARSK_TEST_DATA) + "/e2e/one_bar.dat", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  const std::size_t p = text.find(before);
  EXPECT_NE(p, std::string::npos) << before;
  if (p != std::string::npos) text.insert(p, block);
  return text;
}

const char* const kDamping =
    "DAMPING DTYPE=1\n"
    "  DAMP_SET: tip\n"
    "    AMPLI=50 FREQ=2.5\n"
    "    2\n"
    "  END_DAMP_SET\n"
    "END_DAMPING\n";


TEST(E2eDamping, FreeEndDecaysAsTheDampedDiscreteOscillator) {
  test::TempDir d;
  d.write("bar.dat", one_bar("INITIAL_CONDITIONS", kDamping));
  ASSERT_EQ(test::run_tarsk(d, "bar.dat OUT=bar"), 0) << d.read("console.txt");

  // Each step scales the speed by b = 1 - 2 c dt, c = ln(100 / AMPLI) / FREQ, before the spring
  // (w^2 = 2) acts: u(n) = b v0 dt r^(n-1) sin(n theta) / sin(theta), r = sqrt(b),
  // cos(theta) = (1 + b - w^2 dt^2) / (2 r).
  const double c = std::log(2.0) / 2.5;
  const double b = 1.0 - 2.0 * c * kDt, r = std::sqrt(b);
  const double theta = std::acos((1.0 + b - 2.0 * kDt * kDt) / (2.0 * r));
  veldran::RecordReader p11(d.dir / "bar_s1.p11");
  ASSERT_TRUE(p11.next_record());
  int records = 0, last = 0;
  while (p11.next_record()) {
    const double t = p11.get_real();
    const int n = static_cast<int>(std::lround(t / kDt));
    const double u = p11.get_real();
    const double exact = n == 0 ? 0.0 : b * kV0 * kDt * std::pow(r, n - 1) * std::sin(n * theta) / std::sin(theta);
    EXPECT_NEAR(u, exact, 1e-15) << "step " << n;
    ++records;
    last = n;
  }
  EXPECT_GE(records, 6);
  EXPECT_EQ(last, 20);
  EXPECT_NE(d.read("bar.rsn").find("         DAMPING DATA SET:.... DAMPSE = TIP\n"), std::string::npos);
}

TEST(E2eDamping, ResumedDampedRunEndsAsTheUninterruptedOne) {
  // The resumed run takes its damping coefficients from the dump alone: without them its last
  // state would differ.
  const std::string data = one_bar("INITIAL_CONDITIONS", kDamping);
  test::TempDir a, b, c;
  for (const test::TempDir* d : {&a, &b, &c}) d->write("bar.dat", data);
  ASSERT_EQ(test::run_tarsk(a, "NEW INP=bar.dat OUT=bar FRQ=-5"), 0) << a.read("console.txt");
  ASSERT_EQ(test::run_tarsk(b, "NEW INP=bar.dat OUT=bar FRQ=-5"), 0) << b.read("console.txt");
  ASSERT_EQ(test::run_tarsk(c, "NEW INP=bar.dat OUT=bar FRQ=-5"), 0);
  std::filesystem::remove(c.dir / "bar_s1.004");
  ASSERT_EQ(test::run_tarsk(c, "RES INP=bar.dat OUT=bar FRQ=-5 RSF=bar_s1.003"), 0) << c.read("console.txt");
  const auto ra = test::expect_same_final_dump(a, b, c, "bar_s1.004");
  // The damping section, near the end of the dump: type and count, then the one coefficient
  // of the one equation.
  const std::string head("\1\0\0\0\1\0\0\0", 8);
  std::size_t at = ra.size() - 1;
  while (at > 0 && !(ra[at - 1] == head && ra[at].size() == 8u)) --at;
  ASSERT_GT(at, 0u);
  double coeff = 0.0;
  std::memcpy(&coeff, ra[at].data(), 8);
  EXPECT_DOUBLE_EQ(coeff, std::log(2.0) / 2.5);
}

TEST(E2eDamping, MassScalingOfASetWithoutConnectivityStops) {
  struct Case {
    const char* set, *message;
  };
  const std::vector<Case> cases = {
      {"BARS", "SMS_INF: elm_type not admissible"},  // a truss set: no edges to scale
      {"OTHER", "SMS_INF: Elm set not found"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.set);
    test::TempDir d;
    std::string data = one_bar("HISTORY_OUTPUT", std::string("SELECTIVE_MASS_SCALING\n  ELSNAM: ") + k.set +
                                                     ", BETA=4, THLAY=2.0\nEND_SELECTIVE_MASS_SCALING\n");
    const std::string type = "ELM_TYPE: TRUSS";
    data.replace(data.find(type), type.size(), "ELM_TYPE: TRUSS, ELSNAM: BARS");
    d.write("bar.dat", data);
    EXPECT_EQ(test::run_tarsk(d, "bar.dat OUT=bar"), 1);
    EXPECT_NE(d.read("bar.deb").find(k.message), std::string::npos) << d.read("bar.deb");
  }
}

#endif

}  // namespace
}  // namespace tarsk::e2e_damping_test
