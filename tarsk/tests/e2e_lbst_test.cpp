// Runs the program on a plate of LBST triangles: pulled past yield it writes its mesh block,
// its results records and a stress-history file of two requested elements, and carries the
// hardened membrane force; stresses given as initial values are carried from the first step;
// a resumed run ends bit-identical to an uninterrupted one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "input_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::e2e_lbst_test {
namespace {

#ifdef TARSK_EXE

std::string plate_data() { return test::test_data("lbst/pulled_plate.dat"); }

std::vector<double> reals(const std::string& r) {
  std::vector<double> v(r.size() / 8);
  std::memcpy(v.data(), r.data(), v.size() * 8);
  return v;
}
std::vector<std::int32_t> ints(const std::string& r, std::size_t n) {
  std::vector<std::int32_t> v(n);
  std::memcpy(v.data(), r.data(), n * 4);
  return v;
}

TEST(E2eLbst, PulledPlateWritesItsRecordsAndHardens) {
  test::TempDir d;
  d.write("pull.dat", plate_data());
  ASSERT_EQ(test::run_tarsk(d, "NEW INP=pull.dat OUT=pull"), 0) << d.read("console.txt");

  // Mesh block: set header, dimensions, one node record and one angle per element.
  const auto f17 = test::record_bytes(d.dir / "pull_s1.f17");
  std::size_t at = 0;
  while (at < f17.size() && !(f17[at].size() == 38 && ints(f17[at], 1)[0] == 14)) ++at;
  ASSERT_LT(at + 9, f17.size());
  EXPECT_EQ(ints(f17[at], 2)[1], 4);
  EXPECT_EQ(f17[at].substr(8), "PLATE" + std::string(25, ' '));
  EXPECT_EQ(ints(f17[at + 1], 4), (std::vector<std::int32_t>{3, 1, 13, 3}));
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(f17[at + 2 + k].size(), 28u);
    EXPECT_EQ(f17[at + 6 + k].size(), 8u);
  }
  // Element 1 on nodes 1, 2, 102: across its sides the far nodes 103 and 101 and the boundary.
  EXPECT_EQ(ints(f17[at + 2], 7), (std::vector<std::int32_t>{1, 1, 2, 5, 6, 4, 0}));

  // Results: one record of 13 values per element and output (two outputs).
  const auto f16 = test::record_bytes(d.dir / "pull_s1.f16");
  ASSERT_EQ(f16.size(), 8u);
  for (const auto& r : f16) EXPECT_EQ(r.size(), 104u);
  for (std::size_t k = 4; k < 8; ++k) {
    const std::vector<double> v = reals(f16[k]);
    // Past yield: the equivalent plastic strain of the layers, the hardened stress, and in
    // uniaxial tension N = h0 times the stress conjugate to the logarithmic strain.
    EXPECT_GT(v[9], 0.02);
    EXPECT_NEAR(v[11], 10.0 + 100.0 * v[9], 0.02 * v[11]);
    EXPECT_NEAR(v[0], 0.1 * v[11], 0.01 * v[0]);
    EXPECT_LT(v[8], 0.99) << "the plate thins";
  }

  // Stress history of elements 1 and 4: the two headers, then the abscissa and eight values
  // per requested element at every history time.
  const auto p21 = test::record_bytes(d.dir / "pull_s1.p21");
  ASSERT_GE(p21.size(), 5u);
  EXPECT_EQ(ints(p21[0], 4), (std::vector<std::int32_t>{2, 8, 1, 4}));
  EXPECT_EQ(ints(p21[1], 1)[0], 14);
  EXPECT_EQ(p21[1].substr(4), "PLATE" + std::string(25, ' ') + "N_xx N_yy N_xy M_xx M_yy M_xy Q_x  Q_y  ");
  EXPECT_EQ((p21.size() - 2) % 3, 0u);
  for (std::size_t k = 2; k < p21.size(); k += 3) {
    EXPECT_EQ(p21[k].size(), 8u);
    EXPECT_EQ(p21[k + 1].size(), 64u);
    EXPECT_EQ(p21[k + 2].size(), 64u);
  }
  EXPECT_NEAR(reals(p21[p21.size() - 3])[0], 25.0, 1e-9);
  EXPECT_EQ(p21.back(), f16[7].substr(0, 64)) << "element 4 at the last time";
}

TEST(E2eLbst, GivenStressesAreCarriedFromTheFirstStep) {
  // Every node held, a uniform stress given in every layer of every element.
  std::string data = test::replaced_once(plate_data(), "    3 0.004 0.0 0.0\n    103 0.004 0.0 0.0\n",
                                         "    3 0.0 0.0 0.0\n    103 0.0 0.0 0.0\n");
  data = test::replaced_once(data, "END_KINEMATIC_CONDITIONS\n",
                             "END_KINEMATIC_CONDITIONS\nINITIAL_CONDITIONS\n  GAUSSIAN_VARIABLES: PLATE\n  STRESS\n"
                             "LAYERS\n  END_STRESS\nEND_INITIAL_CONDITIONS\n");
  std::string layers;
  for (int e = 1; e <= 4; ++e) {
    layers += "    NUMEL = " + std::to_string(e) + "\n";
    for (int l = 1; l <= 3; ++l) layers += "      " + std::to_string(l) + " 6.0 -2.0 1.5 0.0\n";
  }
  data = test::replaced_once(data, "LAYERS\n", layers);
  for (const char* node : {"    1 1 1 1\n", "    101 1 0 1\n", "    2 0 0 1\n", "    102 0 0 1\n", "    3 0 0 1\n",
                           "    103 0 0 1\n"})
    data = test::replaced_once(data, node, std::string(node).substr(0, std::string(node).find(' ', 4)) + " 1 1 1\n");
  test::TempDir d;
  d.write("held.dat", data);
  ASSERT_EQ(test::run_tarsk(d, "NEW INP=held.dat OUT=held"), 0) << d.read("console.txt");
  const auto f16 = test::record_bytes(d.dir / "held_s1.f16");
  ASSERT_EQ(f16.size(), 8u);
  for (const auto& r : f16) {
    const std::vector<double> v = reals(r);
    EXPECT_NEAR(v[0], 0.6, 1e-12);
    EXPECT_NEAR(v[1], -0.2, 1e-12);
    EXPECT_NEAR(v[2], 0.15, 1e-12);
  }
}

TEST(E2eLbst, ResumedRunEndsBitIdenticalToUninterruptedRun) {
  const std::string data = test::replaced_once(plate_data(), "TIME ENDTM=25.0", "TIME ENDTM=12.0 DTUSER=0.01 NCDLT=0");
  test::TempDir a, b, c;
  for (const test::TempDir* d : {&a, &b, &c}) d->write("pull.dat", data);
  const std::string args = "INP=pull.dat OUT=pull FRQ=-300";
  ASSERT_EQ(test::run_tarsk(a, "NEW " + args), 0) << a.read("console.txt");
  ASSERT_EQ(test::run_tarsk(b, "NEW " + args), 0) << b.read("console.txt");
  ASSERT_EQ(test::run_tarsk(c, "NEW " + args), 0);
  std::filesystem::remove(c.dir / "pull_s1.004");
  ASSERT_EQ(test::run_tarsk(c, "RES " + args + " RSF=pull_s1.003"), 0) << c.read("console.txt");
  const auto ra = test::expect_same_final_dump(a, b, c, "pull_s1.004");
  // The final dump holds the layers' tables of the yielded elements.
  std::size_t tables = 0;
  for (const auto& r : ra)
    if (r.size() == 8 * 4 * 3) ++tables;
  EXPECT_EQ(tables, 4u);
  EXPECT_EQ(test::record_bytes(a.dir / "pull_s1.f16").back(), test::record_bytes(c.dir / "pull_s1.f16").back());
}

#endif

}  // namespace
}  // namespace tarsk::e2e_lbst_test
