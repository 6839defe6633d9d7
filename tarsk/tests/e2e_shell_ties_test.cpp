// Runs the program on a pulled plate of eight NBST triangles with one node tied above the
// centroid of a triangle: the tied node follows the triangle's patch through the run, and a
// resumed run ends bit-identical to an uninterrupted one, also where a side of a wall is tied to
// sliding edges of a plate.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "input_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::e2e_shell_ties_test {
namespace {

#ifdef TARSK_EXE

using test::run_tarsk;
using test::TempDir;

std::string plate() { return test::test_data("ties/tied_plate.dat"); }

TEST(E2eShellTies, TiedNodeFollowsItsTriangle) {
  TempDir d;
  d.write("plate.dat", plate());
  ASSERT_EQ(run_tarsk(d, "NEW INP=plate.dat OUT=plate"), 0) << d.read("console.txt") << d.read("plate.deb");
  // History of nodes 2 6 5 (triangle 4), 9 1 3 (the far nodes of its patch) and 10 (tied
  // 0.1 above the centroid). At the centroid the patch's quadratic interpolation weighs the
  // vertices 4/9 and the far nodes -1/9; the plate stays flat, so the tied node keeps its
  // height and moves exactly as that point of the patch.
  veldran::RecordReader p11(d.dir / "plate_s1.p11");
  ASSERT_TRUE(p11.next_record());
  EXPECT_EQ(p11.get_text(1), "T");
  EXPECT_EQ(p11.get_int(), 7);
  int records = 0;
  double last_t = 0.0, last_ux = 0.0;
  while (p11.next_record()) {
    ASSERT_EQ(p11.record_size(), 8u + 7u * 3u * 8u);
    const double t = p11.get_real();
    SCOPED_TRACE("time " + std::to_string(t));
    double u[7][3];
    for (auto& node : u)
      for (double& x : node) x = p11.get_real();
    for (int j = 0; j < 3; ++j) {
      const double patch = 4.0 / 9.0 * (u[0][j] + u[1][j] + u[2][j]) - 1.0 / 9.0 * (u[3][j] + u[4][j] + u[5][j]);
      EXPECT_NEAR(u[6][j], patch, 1e-14) << "direction " << j + 1;
    }
    EXPECT_EQ(u[6][2], 0.0);
    ++records;
    last_t = t;
    last_ux = u[6][0];
  }
  EXPECT_GE(records, 4);
  EXPECT_NEAR(last_t, 4.0, 1e-12);
  // The pulled edge moved 0.08; the tied node, two thirds of the way there, about 0.05.
  EXPECT_GT(last_ux, 0.04);
}

TEST(E2eShellTies, ResumedRunEndsBitIdenticalToUninterruptedRun) {
  const std::string data = test::replaced_once(plate(), "TIME ENDTM=4.0", "TIME ENDTM=4.0 DTUSER=0.01 NCDLT=0");
  TempDir a, b, c;
  for (const TempDir* d : {&a, &b, &c}) d->write("plate.dat", data);
  ASSERT_EQ(run_tarsk(a, "NEW INP=plate.dat OUT=plate FRQ=-100"), 0) << a.read("console.txt");
  ASSERT_EQ(run_tarsk(b, "NEW INP=plate.dat OUT=plate FRQ=-100"), 0) << b.read("console.txt");
  ASSERT_EQ(run_tarsk(c, "NEW INP=plate.dat OUT=plate FRQ=-100"), 0) << c.read("console.txt");
  std::filesystem::remove(c.dir / "plate_s1.004");
  ASSERT_EQ(run_tarsk(c, "RES INP=plate.dat OUT=plate FRQ=-100 RSF=plate_s1.003"), 0) << c.read("console.txt");
  test::expect_same_final_dump(a, b, c, "plate_s1.004");
  // The tied node's history after the restart is the uninterrupted run's.
  EXPECT_EQ(test::record_bytes(a.dir / "plate_s1.p11"), test::record_bytes(c.dir / "plate_s1.p11"));
}

TEST(E2eShellTies, ResumedRunWithASideTiedToSlidingEdgesEndsBitIdentical) {
  // A wall whose foot slides on two edges of a plate that is pulled unevenly, while the wall's
  // top is pushed sideways: the foot's moment passes on to the edges through projections
  // that start each step from where the last one ended, for triangles and quadrilaterals.
  const std::string triangles = test::replaced_once(test::test_data("ties/wall_on_plate.dat"), "TIME ENDTM=4.0",
                                                    "TIME ENDTM=4.0 DTUSER=0.01 NCDLT=0");
  std::string lbst = triangles;
  for (int k = 0; k < 2; ++k) lbst = test::replaced_once(lbst, "ELM_TYPE: NBST", "ELM_TYPE: LBST");
  // The same model of quadrilaterals.
  std::string bsq = triangles;
  const std::size_t from = bsq.find("SET_DEFINITION"), to = bsq.find("END_SET\nKINEMATIC");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  bsq.replace(from, to - from,
              "SET_DEFINITION\n  ELM_TYPE: BSQ, ELSNAM = PLATE\n  NREQS 0\n    1 1 1 2 5 4\n    2 1 2 3 6 5\n"
              "    3 1 4 5 8 7\n    4 1 5 6 9 8\n  END_ELEMENTS\n  ELM_TYPE: BSQ, ELSNAM = WALL\n  NREQS 0\n"
              "    1 1 10 11 13 12\n  END_ELEMENTS\n");
  const struct {
    const char* family;
    std::string data;
  } cases[] = {{"NBST", triangles}, {"LBST", lbst}, {"BSQ", bsq}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.family);
    TempDir a, b, c;
    for (const TempDir* d : {&a, &b, &c}) d->write("wall.dat", k.data);
    ASSERT_EQ(run_tarsk(a, "NEW INP=wall.dat OUT=wall FRQ=-100"), 0) << a.read("console.txt") << a.read("wall.deb");
    ASSERT_EQ(run_tarsk(b, "NEW INP=wall.dat OUT=wall FRQ=-100"), 0) << b.read("console.txt");
    ASSERT_EQ(run_tarsk(c, "NEW INP=wall.dat OUT=wall FRQ=-100"), 0) << c.read("console.txt");
    std::filesystem::remove(c.dir / "wall_s1.004");
    ASSERT_EQ(run_tarsk(c, "RES INP=wall.dat OUT=wall FRQ=-100 RSF=wall_s1.003"), 0) << c.read("console.txt");
    test::expect_same_final_dump(a, b, c, "wall_s1.004");
    EXPECT_EQ(test::record_bytes(a.dir / "wall_s1.f16"), test::record_bytes(c.dir / "wall_s1.f16"));
  }

  // A dump of an earlier build: no start points after the wall's block (the last set, so the
  // end marker of the sets follows), no checksum. A dump is read only by the build that wrote
  // it: it stops, naming the file.
  TempDir a;
  a.write("wall.dat", triangles);
  ASSERT_EQ(run_tarsk(a, "NEW INP=wall.dat OUT=wall FRQ=-100"), 0) << a.read("console.txt");
  std::string dump = a.read("wall_s1.003");
  dump.resize(dump.size() - 18);
  std::size_t at = std::string::npos;
  for (std::size_t p = 0; p + 4 <= dump.size();) {
    std::int32_t n = 0;
    std::memcpy(&n, dump.data() + p, 4);
    // 384 bytes: 24 per triangle of the wall.
    if (n == 384 && dump.compare(p + 392, 4 + 6, std::string("\x06\0\0\0ENDSET", 10)) == 0) at = p;
    p += static_cast<std::size_t>(n) + 8;
  }
  ASSERT_NE(at, std::string::npos);
  dump.erase(at, 392);
  TempDir old;
  old.write("wall.dat", triangles);
  old.write("wall_s1.003", dump);
  EXPECT_EQ(run_tarsk(old, "RES INP=wall.dat OUT=wall FRQ=-100 RSF=wall_s1.003"), 1) << old.read("wall.deb");
  EXPECT_NE(old.read("wall.deb").find("damaged restart file wall_s1.003: it ends after record"), std::string::npos)
      << old.read("wall.deb");
}

#endif

}  // namespace
}  // namespace tarsk::e2e_shell_ties_test
