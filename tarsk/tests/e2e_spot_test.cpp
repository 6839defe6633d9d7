// Runs the program on a node held by a ground weld, and on a shell triangle welded to a held
// one, started as a block; checks the displacement and weld-force histories against the
// central-difference solution of the one-dof oscillator, and that a resumed run ends
// bit-identical to an uninterrupted one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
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

// The upper triangle 11-12-13 (mass 1 at each node) joined to the held lower one 1-2-3, half a
// length apart, by two welds of AREA 3 on E = 1, G = 1/2: weld 7 at the lower centroid, weld 9
// (nine values, the lower triangle given turned round) at node 21 midway above it, which the
// request names by its place in the set. FREE are the held codes and VELOCITY the start
// velocity of the upper nodes.
std::string welded_sheets(const std::string& free, const std::string& velocity) {
  std::string text = test::test_data("e2e/welded_sheets.dat");
  for (int k = 0; k < 3; ++k) {
    text = test::replaced_once(text, "@FREE@", free);
    text = test::replaced_once(text, "@VELOCITY@", velocity);
  }
  return text;
}

TEST(E2eSpot, WeldedSheetsOscillateAndRecordTheWeldForces) {
  // Each weld moves its upper point by u against (EA / d0) u = 6 u normal to the sheets and
  // (GA / d0) u = 3 u along them; two welds on three unit masses.
  struct Case {
    const char* name;
    const char* free;
    const char* velocity;
    int dof;        // displacement component of node 11 on the history file
    int force;      // weld force among N, T1, T2 (T2 runs along x here)
    double stiff;   // force per displacement of one weld
  };
  const Case cases[] = {
      {"normal", "1 1 0", "0.0 0.0 1e-3", 3, 0, 6.0},
      {"shear", "0 1 1", "1e-3 0.0 0.0", 1, 2, 3.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const double omega = std::sqrt(2.0 * k.stiff / 3.0);
    test::TempDir d;
    d.write("sheets.dat", welded_sheets(k.free, k.velocity));
    ASSERT_EQ(test::run_tarsk(d, "NEW INP=sheets.dat OUT=sh"), 0) << d.read("console.txt");

    // Half a period: the upper sheet never comes closer than it started.
    veldran::RecordReader p11(d.dir / "sh_s1.p11");
    ASSERT_TRUE(p11.next_record());
    std::vector<double> u(13, 0.0);
    int records = 0;
    while (p11.next_record()) {
      const int n = static_cast<int>(std::lround(p11.get_real() / kDt));
      ASSERT_GE(n, 0);
      ASSERT_LE(n, 12);
      double v[3];
      for (double& x : v) x = p11.get_real();
      u[static_cast<std::size_t>(n)] = v[k.dof - 1];
      EXPECT_NEAR(v[k.dof - 1], oscillator(omega, n), 1e-6 * kV0) << "step " << n;
      ++records;
    }
    EXPECT_GE(records, 12);

    // History of the second weld: its six values (N, T1, T2 and three penalties) per time.
    const auto p21 = test::record_bytes(d.dir / "sh_s1.p21");
    ASSERT_GE(p21.size(), 2u + 2u * 12u);
    ASSERT_EQ(p21[0].size(), 12u);
    int head[3];
    std::memcpy(head, p21[0].data(), sizeof head);
    EXPECT_EQ(head[0], 1);
    EXPECT_EQ(head[1], 6);
    EXPECT_EQ(head[2], 2) << "the nine-value weld is requested by its place in the set";
    for (std::size_t r = 2; r + 1 < p21.size(); r += 2) {
      double t = 0.0, v[6];
      ASSERT_EQ(p21[r + 1].size(), sizeof v);
      std::memcpy(&t, p21[r].data(), sizeof t);
      std::memcpy(v, p21[r + 1].data(), sizeof v);
      const std::size_t n = static_cast<std::size_t>(std::lround(t / kDt));
      ASSERT_LT(n, u.size());
      EXPECT_NEAR(v[k.force], k.stiff * u[n], 1e-6 * kV0) << "time " << t;
      for (int j = 3; j < 6; ++j) EXPECT_EQ(v[j], 0.0) << "no penalty at time " << t;
    }

    // Results: per weld N, the shear resultant and 0; both welds carry the same forces.
    const auto f16 = test::record_bytes(d.dir / "sh_s1.f16");
    std::vector<std::string> welds;
    for (const auto& r : f16)
      if (r.size() == 24u) welds.push_back(r);
    ASSERT_EQ(welds.size(), 4u) << "two welds at two output times";
    double last[3];
    std::memcpy(last, welds[3].data(), sizeof last);
    EXPECT_EQ(welds[2], welds[3]);
    EXPECT_NEAR(k.force == 0 ? last[0] : last[1], k.stiff * u[12], 1e-6 * kV0);
    EXPECT_EQ(last[2], 0.0);
  }
}

TEST(E2eSpot, WeldsPlacedByTheirPointsTakeTheShellTrianglesUnderThem) {
  // Two square sheets of two rotation-free shell triangles each; weld 7 is given by its point
  // (node 21, over lower triangle 1-2-4 and upper 12-14-11), the second by nine values whose
  // first node 22 is its point (over 1-4-3 and 14-13-11) and whose other nodes give way to the
  // search.
  const std::string data = test::test_data("e2e/searched_sheets.dat");
  test::TempDir d;
  d.write("sheets.dat", data);
  ASSERT_EQ(test::run_tarsk(d, "NEW INP=sheets.dat OUT=sh"), 0) << d.read("console.txt");

  // Mesh block: each weld's section and six nodes (internal numbers in input order), then
  // the weights of its point on the lower and the upper triangle.
  const auto f17 = test::record_bytes(d.dir / "sh_s1.f17");
  std::size_t at = 0;
  while (at < f17.size() && f17[at] != std::string("\1\0\0\0\2\0\0\0WELDS", 13) + std::string(25, ' ')) ++at;
  ASSERT_LT(at + 5, f17.size());
  const int nodes[2][6] = {{1, 2, 4, 6, 8, 5}, {1, 4, 3, 8, 7, 5}};
  const double weights[2][4] = {{0.25, 0.5, 0.5, 0.25}, {0.25, 0.25, 0.25, 0.5}};
  for (std::size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const std::string& lnods = f17[at + 2 + 2 * k];
    ASSERT_EQ(lnods.size(), 28u);
    int v[7];
    std::memcpy(v, lnods.data(), sizeof v);
    for (int j = 0; j < 6; ++j) EXPECT_EQ(v[j + 1], nodes[k][j]) << j;
    const std::string& w = f17[at + 3 + 2 * k];
    ASSERT_EQ(w.size(), 32u);
    double x[4];
    std::memcpy(x, w.data(), sizeof x);
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(x[j], weights[k][j], 1e-14) << j;
  }

  // The nine-value weld is requested by its place in the set, and pulls the upper sheet back.
  const auto p21 = test::record_bytes(d.dir / "sh_s1.p21");
  ASSERT_GE(p21.size(), 4u);
  int head[3];
  std::memcpy(head, p21[0].data(), sizeof head);
  EXPECT_EQ(head[2], 2);
  double last[6];
  ASSERT_EQ(p21.back().size(), sizeof last);
  std::memcpy(last, p21.back().data(), sizeof last);
  EXPECT_GT(last[0], 0.0);

  // A weld point beside the sheets finds no triangle under it.
  test::TempDir off;
  off.write("sheets.dat", test::replaced_once(data, "22 0.25 0.75 0.25", "22 2.25 0.75 0.25"));
  ASSERT_EQ(test::run_tarsk(off, "NEW INP=sheets.dat OUT=sh"), 1) << off.read("console.txt");
  EXPECT_NE(off.read("sh.rsn").find(" Element not found in the set \n"), std::string::npos);
  EXPECT_NE(off.read("sh.deb").find("no proyection on lower surface"), std::string::npos);
}

TEST(E2eSpot, ResumedRunEndsBitIdenticalToUninterruptedRun) {
  // Four dumps over the run; the third run resumes from the last but one.
  struct Case {
    const char* name;
    std::string data;
    const char* frq;
  };
  const Case cases[] = {
      {"ground weld", ground_weld(), "-5"},
      {"welded sheets", welded_sheets("1 1 0", "0.0 0.0 1e-3"), "-3"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    test::TempDir a, b, c;
    for (const test::TempDir* d : {&a, &b, &c}) d->write("weld.dat", k.data);
    const std::string args = std::string("INP=weld.dat OUT=weld FRQ=") + k.frq;
    ASSERT_EQ(test::run_tarsk(a, "NEW " + args), 0) << a.read("console.txt");
    ASSERT_EQ(test::run_tarsk(b, "NEW " + args), 0) << b.read("console.txt");
    ASSERT_EQ(test::run_tarsk(c, "NEW " + args), 0);
    ASSERT_TRUE(std::filesystem::exists(c.dir / "weld_s1.004"));
    std::filesystem::remove(c.dir / "weld_s1.004");
    ASSERT_EQ(test::run_tarsk(c, "RES " + args + " RSF=weld_s1.003"), 0) << c.read("console.txt");
    const auto ra = test::expect_same_final_dump(a, b, c, "weld_s1.004");
    EXPECT_TRUE(std::any_of(ra.begin(), ra.end(), [](const std::string& r) { return r.rfind("SPOT  ", 0) == 0; }));
  }
}

#endif

}  // namespace
}  // namespace tarsk::e2e_spot_test
