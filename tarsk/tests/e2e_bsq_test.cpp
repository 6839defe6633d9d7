// Runs the program on a plate of four BSQ quadrilaterals and on a wall standing on a sheet: the
// set's mesh block, the hardened membrane force of a plate pulled past yield, the moments that
// meet at the junction of the wall and the sheet, resumed runs that end bit-identical to
// uninterrupted ones, and the input the family refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "input_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::test::e2e_bsq_test {
namespace {

#ifdef TARSK_EXE

std::string plate() { return test_data("bsq/plate.dat"); }

// The last results record of every element of a run's ".f16".
std::vector<std::vector<double>> last_results(const TempDir& d, const std::string& out, std::size_t nelem) {
  std::vector<std::vector<double>> last;
  veldran::RecordReader f16(d.dir / (out + "_s1.f16"));
  while (f16.next_record()) {
    if (f16.record_size() != 13 * 8) continue;
    std::vector<double> v(13);
    f16.get_reals(v);
    last.push_back(v);
    if (last.size() > nelem) last.erase(last.begin());
  }
  return last;
}

int run(const TempDir& d, const std::string& mode) { return run_tarsk(d, mode + " INP=plate.dat OUT=plate"); }

TEST(E2eBsq, PlatePulledPastYieldWritesItsBlockAndHardenedForce) {
  TempDir d;
  d.write("plate.dat", plate());
  ASSERT_EQ(run(d, "NEW"), 0) << d.read("console.txt") << d.read("plate.deb");
  EXPECT_NE(d.read("plate.rsn").find("Total Mass of the System (Without Point Masses):  0.4000000E+00"), std::string::npos);
  // The set's block of the mesh file: header, then four nodes, one point and 13 values.
  veldran::RecordReader f17(d.dir / "plate_s1.f17");
  bool found = false;
  while (!found && f17.next_record()) {
    if (f17.record_size() != 4 + 4 + 30) continue;
    if (f17.get_int() != 25) continue;
    EXPECT_EQ(f17.get_int(), 4);
    EXPECT_EQ(f17.get_text(30), "PLATE" + std::string(25, ' '));
    ASSERT_TRUE(f17.next_record());
    ASSERT_EQ(f17.record_size(), 16u);
    const int dims[4] = {f17.get_int(), f17.get_int(), f17.get_int(), f17.get_int()};
    EXPECT_EQ(dims[0], 4);
    EXPECT_EQ(dims[1], 1);
    EXPECT_EQ(dims[2], 13);
    EXPECT_EQ(dims[3], 3);
    found = true;
  }
  EXPECT_TRUE(found);
  // At the end (4 % stretch) every element carries the membrane force of the hardened
  // material: sigma = 10 + 100 (eps - sigma / E) on the logarithmic strain.
  const auto last = last_results(d, "plate", 4);
  ASSERT_EQ(last.size(), 4u);
  const double eps = std::log(1.04), sigma = (10.0 + 100.0 * eps) / 1.1;
  for (const auto& v : last) {
    EXPECT_NEAR(v[0], 0.1 * sigma, 0.03 * 0.1 * sigma);
    EXPECT_NEAR(v[1], 0.0, 0.05 * 0.1 * sigma);
    EXPECT_LT(v[8], 1.0);  // thinner
  }
}

TEST(E2eBsq, WallPushedAtItsTopBendsTheSheetThroughTheJunction) {
  // The wall's moment at the junction is taken up by the two sheet halves, one bent each way.
  TempDir d;
  d.write("tee.dat", test_data("bsq/tee.dat"));
  ASSERT_EQ(run_tarsk(d, "NEW INP=tee.dat OUT=tee"), 0) << d.read("console.txt") << d.read("tee.deb");
  const auto last = last_results(d, "tee", 6);
  ASSERT_EQ(last.size(), 6u);
  for (int x = 0; x < 2; ++x) {
    SCOPED_TRACE(x);
    const double lower = last[static_cast<std::size_t>(x)][4], upper = last[static_cast<std::size_t>(2 + x)][4];
    const double wall = last[static_cast<std::size_t>(4 + x)][4];
    EXPECT_GT(std::fabs(wall), 1e-3);
    EXPECT_NEAR(upper, -lower, 0.03 * std::fabs(lower));
    EXPECT_NEAR(std::fabs(lower) + std::fabs(upper), std::fabs(wall), 0.03 * std::fabs(wall));
  }
}

TEST(E2eBsq, ResumedRunEndsBitIdenticalToUninterruptedRun) {
  // The plate, and the junction whose branching sides the dump carries.
  for (const std::string name : {"plate", "tee"}) {
    SCOPED_TRACE(name);
    const std::string data = replaced_once(test_data("bsq/" + name + ".dat"), "TIME ENDTM=4.0", "TIME ENDTM=4.0 DTUSER=0.01 NCDLT=0");
    const std::string args = "INP=" + name + ".dat OUT=" + name + " FRQ=-100";
    TempDir a, b, c;
    for (const TempDir* d : {&a, &b, &c}) d->write(name + ".dat", data);
    ASSERT_EQ(run_tarsk(a, "NEW " + args), 0) << a.read("console.txt");
    ASSERT_EQ(run_tarsk(b, "NEW " + args), 0) << b.read("console.txt");
    ASSERT_EQ(run_tarsk(c, "NEW " + args), 0);
    std::filesystem::remove(c.dir / (name + "_s1.004"));
    ASSERT_EQ(run_tarsk(c, "RES " + args + " RSF=" + name + "_s1.003"), 0) << c.read("console.txt");
    const auto ra = expect_same_final_dump(a, b, c, name + "_s1.004");
    std::size_t bsq = 0;
    for (const auto& r : ra)
      if (r.size() == 36 && r.compare(0, 6, "BSQ   ") == 0) ++bsq;
    EXPECT_EQ(bsq, 1u);
    EXPECT_EQ(record_bytes(a.dir / (name + "_s1.f16")), record_bytes(c.dir / (name + "_s1.f16")));
  }
}

TEST(E2eBsq, RefusedInput) {
  struct Case {
    const char* what;
    std::string from, to, message;
  };
  const Case cases[] = {
      {"node label 0", "    1 1 1 2 5 4\n", "    1 1 1 2 5 0\n", "ELMD25: element 1 names node 0, which is not in the mesh"},
      {"unknown node label", "    4 1 5 6 9 8\n", "    4 1 5 6 9 99\n", "ELMD25: element 4 names node 99, which is not in the mesh"},
      {"unknown section", "    2 1 2 3 6 5\n", "    2 7 2 3 6 5\n", "ELNBSQ : Invalid Section Number used"},
      {"SHELL4 section", "    2 1 2 3 6 5\n", "    2 4 2 3 6 5\n", "EL_BSQ : Invalid sect. type for  BSQ"},
      {"unknown requested element", "    4\nEND_SET", "    5\nEND_SET", "INPD25: requested element 5 is not in the set"},
      {"folded element", "    1 1 1 2 5 4\n", "    1 1 1 3 4 5\n", "BSQ: WRONG ELEMENT DEFINITION"},
      {"bow-tie element", "    1 1 1 2 5 4\n", "    1 1 1 2 4 5\n", "BSQ: WRONG ELEMENT DEFINITION"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TempDir d;
    std::string data = replaced_once(plate(), k.from, k.to);
    data = replaced_once(data, "END_SECTION\n", "  DEFINITION: SECNO = 4, SECTYP = SHELL4\n    NUMAT = 1, THICK = 0.1\nEND_SECTION\n");
    d.write("plate.dat", data);
    EXPECT_EQ(run(d, "NEW"), 1);
    EXPECT_NE(d.read("plate.deb").find(k.message), std::string::npos) << d.read("plate.deb");
  }
}

#endif

}  // namespace
}  // namespace tarsk::test::e2e_bsq_test
