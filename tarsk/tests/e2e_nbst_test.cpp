// Runs the program on a plate of eight NBST triangles with a stiffener standing on two of its
// sides (branching sides): the set's mesh block, the hardened membrane force of the pulled
// plate, a resumed run that ends bit-identical to an uninterrupted one, and refused input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "input_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::test::e2e_nbst_test {
namespace {

#ifdef TARSK_EXE

std::string plate() { return test_data("nbst/plate.dat"); }

int run(const TempDir& d, const std::string& mode) { return run_tarsk(d, mode + " INP=plate.dat OUT=plate"); }

TEST(E2eNbst, PulledPlateWithStiffener) {
  TempDir d;
  d.write("plate.dat", plate());
  ASSERT_EQ(run(d, "NEW"), 0) << d.read("console.txt") << d.read("plate.deb");
  // Plate 2 x 2 and stiffener 2 x 0.5, thickness 0.1, density 1.
  EXPECT_NE(d.read("plate.rsn").find("Total Mass of the System (Without Point Masses):  0.4500000E+00"), std::string::npos);
  // The set's block of the mesh file carries the LBST code, three nodes, one point, 13
  // values and the local-axis code; the branching sides' entries are written as 0.
  veldran::RecordReader f17(d.dir / "plate_s1.f17");
  bool found = false;
  while (!found && f17.next_record()) {
    if (f17.record_size() != 4 + 4 + 30) continue;
    if (f17.get_int() != 14) continue;
    EXPECT_EQ(f17.get_int(), 10);
    EXPECT_EQ(f17.get_text(30), "PLATE" + std::string(25, ' '));
    ASSERT_TRUE(f17.next_record());
    ASSERT_EQ(f17.record_size(), 16u);
    const int dims[4] = {f17.get_int(), f17.get_int(), f17.get_int(), f17.get_int()};
    EXPECT_EQ(dims[0], 3);
    EXPECT_EQ(dims[1], 1);
    EXPECT_EQ(dims[2], 13);
    EXPECT_EQ(dims[3], 3);
    ASSERT_TRUE(f17.next_record());
    ASSERT_EQ(f17.record_size(), 7u * 4);
    std::vector<int> first(7);
    f17.get_ints(first);
    EXPECT_EQ(first, (std::vector<int>{1, 1, 2, 5, 0, 4, 0}));  // element 1: side 2-5 branches
    found = true;
  }
  EXPECT_TRUE(found);
  // At the end (4 % stretch) the plate's elements carry the membrane force of the hardened
  // material, sigma = 10 + 100 (eps - sigma / E) on the logarithmic strain; the stiffener
  // follows without yielding.
  std::vector<std::vector<double>> last;
  veldran::RecordReader f16(d.dir / "plate_s1.f16");
  while (f16.next_record()) {
    if (f16.record_size() != 13 * 8) continue;
    std::vector<double> v(13);
    f16.get_reals(v);
    last.push_back(v);
    if (last.size() > 10) last.erase(last.begin());
  }
  ASSERT_EQ(last.size(), 10u);
  const double eps = std::log(1.04), sigma = (10.0 + 100.0 * eps) / 1.1;
  for (int p = 0; p < 8; ++p) {
    EXPECT_NEAR(last[static_cast<std::size_t>(p)][0], 0.1 * sigma, 0.1 * 0.1 * sigma) << p;
    EXPECT_LT(last[static_cast<std::size_t>(p)][8], 1.0) << p;  // thinner
  }
  for (int p = 8; p < 10; ++p) {
    EXPECT_LT(std::fabs(last[static_cast<std::size_t>(p)][3]), 1e-3) << p;
    EXPECT_EQ(last[static_cast<std::size_t>(p)][9], 0.0) << p;  // no plastic strain
  }
}

TEST(E2eNbst, ResumedRunEndsBitIdenticalToUninterruptedRun) {
  const std::string data = replaced_once(plate(), "TIME ENDTM=4.0", "TIME ENDTM=4.0 DTUSER=0.01 NCDLT=0");
  TempDir a, b, c;
  for (const TempDir* d : {&a, &b, &c}) d->write("plate.dat", data);
  ASSERT_EQ(run_tarsk(a, "NEW INP=plate.dat OUT=plate FRQ=-100"), 0) << a.read("console.txt");
  ASSERT_EQ(run_tarsk(b, "NEW INP=plate.dat OUT=plate FRQ=-100"), 0) << b.read("console.txt");
  ASSERT_EQ(run_tarsk(c, "NEW INP=plate.dat OUT=plate FRQ=-100"), 0);
  std::filesystem::remove(c.dir / "plate_s1.004");
  ASSERT_EQ(run_tarsk(c, "RES INP=plate.dat OUT=plate FRQ=-100 RSF=plate_s1.003"), 0) << c.read("console.txt");
  const auto ra = expect_same_final_dump(a, b, c, "plate_s1.004");
  std::size_t nbst = 0;
  for (const auto& r : ra)
    if (r.size() == 36 && r.compare(0, 6, "NBST  ") == 0) ++nbst;
  EXPECT_EQ(nbst, 1u);
  EXPECT_EQ(record_bytes(a.dir / "plate_s1.f16"), record_bytes(c.dir / "plate_s1.f16"));
}

TEST(E2eNbst, DumpWithNumbersAtTheIntLimitIsRefused) {
  // The first element record of the set (13 ints: label, section, six nodes, three neighbours,
  // two table sizes) with a far node or a neighbour at the bottom of the int range: they were
  // negated to be checked, which overflows and let the numbers through.
  const std::string data = replaced_once(plate(), "TIME ENDTM=4.0", "TIME ENDTM=4.0 DTUSER=0.01 NCDLT=0");
  TempDir a;
  a.write("plate.dat", data);
  ASSERT_EQ(run_tarsk(a, "NEW INP=plate.dat OUT=plate FRQ=-100"), 0) << a.read("console.txt");
  const std::string dump = a.read("plate_s1.003");
  std::size_t first = 0;  // byte position of the first element record's payload
  bool in_set = false;
  for (std::size_t at = 0; at + 4 <= dump.size();) {
    std::int32_t n = 0;
    std::memcpy(&n, dump.data() + at, 4);
    if (n == 36 && dump.compare(at + 4, 6, "NBST  ") == 0) in_set = true;
    if (in_set && n == 52) {
      first = at + 4;
      break;
    }
    at += static_cast<std::size_t>(n) + 8;
  }
  ASSERT_GT(first, 0u);
  // The first branching-side record: a count m, then m + 2 nodes (the side's two first).
  std::size_t side = 0;
  for (std::size_t at = 0, prev = 0; at + 4 <= dump.size();) {
    std::int32_t n = 0, m = 0;
    std::memcpy(&n, dump.data() + at, 4);
    if (prev > 0) std::memcpy(&m, dump.data() + prev, 4);
    if (m >= 3 && m <= 20 && n == 4 * (m + 2) + 8 * (m + m * m + 3 * m)) {
      side = at + 4;
      break;
    }
    prev = n == 4 ? at + 4 : 0;
    at += static_cast<std::size_t>(n) + 8;
  }
  ASSERT_GT(side, 0u);
  // The fourth record holds the control counts, NDIME first.
  const std::size_t ndime_at = (4 + 4 + 4) + (4 + 12 + 4) + (4 + 8 + 4) + 4;
  const std::int32_t low = std::numeric_limits<std::int32_t>::min();
  const struct {
    const char* what;
    std::size_t at;
    std::int32_t value;
    const char* message;
  } cases[] = {
      {"far node", first + 4 * 5, low, "REST13: node number out of range"},
      {"neighbour", first + 4 * 8, low, "REST13: neighbour position out of range"},
      {"branching side's node with a sign", side, -1, "REST13: node number out of range"},
      // The nodal records of a 2-D run fit as well: the set must refuse it as its input does.
      {"two-dimensional control data", ndime_at, 2, "INPD13: NBST sets need NDIME=3"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    std::string bad = dump;
    std::memcpy(bad.data() + k.at, &k.value, 4);
    test::reseal_dump(bad);
    TempDir c;
    c.write("plate.dat", data);
    c.write("plate_s1.003", bad);
    EXPECT_EQ(run_tarsk(c, "RES INP=plate.dat OUT=plate FRQ=-100 RSF=plate_s1.003"), 1) << c.read("console.txt");
    EXPECT_NE(c.read("plate.deb").find(k.message), std::string::npos) << c.read("plate.deb");
  }
}

TEST(E2eNbst, RefusedInput) {
  struct Case {
    const char* what;
    std::string from, to, message;
  };
  const Case cases[] = {
      {"node label 0", "    2 1 1 5 4\n", "    2 1 1 5 0\n", "ELMD13: element 2 names node 0, which is not in the mesh"},
      {"unknown node label", "    3 1 2 3 6\n", "    3 1 2 3 99\n", "ELMD13: element 3 names node 99, which is not in the mesh"},
      {"unknown section", "    2 1 1 5 4\n", "    2 7 1 5 4\n", "ELBSTL: Invalid Section Number used"},
      {"SHELL4 section", "    2 1 1 5 4\n", "    2 4 1 5 4\n", "ELBSTL: Invalid sect. type for LBST"},
      {"degenerate element", "    2 1 1 5 4\n", "    2 1 1 5 9\n", "AXEP13: WRONG ELEMENT DEFINITION"},
      {"unknown requested element", "    3\nEND_SET", "    12\nEND_SET", "INPD13: requested element 12 is not in the set"},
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
}  // namespace tarsk::test::e2e_nbst_test
