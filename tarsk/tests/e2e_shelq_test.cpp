// Runs the program on strips of SHELQ shells: a clamped strip under end moments, damped to
// rest, takes the circular shape of curvature M/EI; strips pulled past yield carry the hardened
// membrane force of their equivalent plastic strain, with one layer and with five; a resumed
// run ends bit-identical to an uninterrupted one; a one-layer strip carries the fully plastic
// moment and no more; a short tube crushed by a wall, of one set or of a set per wall, folds at
// its corners and runs to its end.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::e2e_shelq_test {
namespace {

#ifdef TARSK_EXE

std::string data_file(const std::string& name) {
  std::ifstream in(std::string(TARSK_TEST_DATA) + "/shelq/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}


// The reals of every record of a record file whose size is a multiple of 8.
std::vector<std::vector<double>> real_records(const std::filesystem::path& path) {
  std::vector<std::vector<double>> out;
  veldran::RecordReader r(path);
  while (r.next_record()) {
    if (r.record_size() % 8 != 0 || r.record_size() == 0) {
      out.emplace_back();
      continue;
    }
    std::vector<double> v(r.record_size() / 8);
    r.get_reals(v);
    out.push_back(v);
  }
  return out;
}

TEST(E2eShelq, StripUnderEndMomentsBendsToCurvatureMOverEI) {
  // Length 10, width 1, t 0.5, E 96, nu 0: EI = 1; end moment 0.01: tip rotation 0.1.
  test::TempDir d;
  d.write("strip.dat", data_file("strip.dat"));
  ASSERT_EQ(test::run_tarsk(d, "strip.dat"), 0) << d.read("console.txt");
  const auto p11 = real_records(d.dir / "strip_s1.p11");
  ASSERT_GE(p11.size(), 3u);
  const std::vector<double>& last = p11.back();
  ASSERT_EQ(last.size(), 11u);
  EXPECT_NEAR(last[0], 700.0, 1e-6);
  const double ml_ei = 0.1, radius = 100.0;
  for (int node = 0; node < 2; ++node) {
    const double* v = last.data() + 1 + 5 * node;
    EXPECT_NEAR(v[4], ml_ei, 0.01 * ml_ei) << "tip rotation";
    EXPECT_NEAR(-v[2], radius * (1.0 - std::cos(ml_ei)), 0.01 * radius * (1.0 - std::cos(ml_ei))) << "tip deflection";
    EXPECT_NEAR(v[0], radius * std::sin(ml_ei) - 10.0, 1e-3) << "tip shortening";
  }
  // The moment per unit width at the clamped element.
  const auto p21 = real_records(d.dir / "strip_s1.p21");
  ASSERT_EQ(p21.back().size(), 11u);
  EXPECT_NEAR(p21.back()[3], 0.01, 1e-4);
  EXPECT_NEAR(p21.back()[10], 1.0, 1e-4);  // bending hardly changes the thickness
}

TEST(E2eShelq, PulledStripsHardenWithTheirPlasticStrain) {
  // t 0.1, yield 10, hardening 100; the ends pulled to 5 % stretch.
  const struct {
    const char* name;
    const char* layers;
    double stretch2;  // a layered section sums stresses conjugate to the metric
  } cases[] = {{"one layer", "", 1.0}, {"five layers", "NLAYR = 5", 1.05 * 1.05}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    test::TempDir d;
    d.write("pull.dat", test::replaced_once(data_file("pulled_strip.dat"), "LAYERS", k.layers));
    ASSERT_EQ(test::run_tarsk(d, "pull.dat"), 0) << d.read("console.txt");
    const auto p21 = real_records(d.dir / "pull_s1.p21");
    ASSERT_GE(p21.size(), 4u);
    // The last time: points 1 of element 2 and 4 of element 4.
    for (std::size_t r = p21.size() - 2; r < p21.size(); ++r) {
      const std::vector<double>& v = p21[r];
      ASSERT_EQ(v.size(), 11u);
      const double epsb = v[8];
      EXPECT_GT(epsb, 0.03);
      EXPECT_NEAR(v[0] * k.stretch2, 0.1 * (10.0 + 100.0 * epsb), 0.01 * v[0] * k.stretch2);
      EXPECT_NEAR(v[9], 10.0 + 100.0 * epsb, 0.01 * v[9]) << "equivalent stress";
      EXPECT_LT(v[10], 0.99) << "the strip thins";
    }
  }
}

TEST(E2eShelq, ResumedRunEndsBitIdenticalToUninterruptedRun) {
  std::string data = test::replaced_once(data_file("pulled_strip.dat"), "LAYERS", "NLAYR = 5");
  data = test::replaced_once(data, "TIME ENDTM=25.0", "TIME ENDTM=4.0 DTUSER=0.01 NCDLT=0");
  test::TempDir a, b, c;
  for (const test::TempDir* d : {&a, &b, &c}) d->write("pull.dat", data);
  ASSERT_EQ(test::run_tarsk(a, "NEW INP=pull.dat OUT=pull FRQ=-100"), 0) << a.read("console.txt");
  ASSERT_EQ(test::run_tarsk(b, "NEW INP=pull.dat OUT=pull FRQ=-100"), 0) << b.read("console.txt");
  ASSERT_EQ(test::run_tarsk(c, "NEW INP=pull.dat OUT=pull FRQ=-100"), 0);
  std::filesystem::remove(c.dir / "pull_s1.004");
  ASSERT_EQ(test::run_tarsk(c, "RES INP=pull.dat OUT=pull FRQ=-100 RSF=pull_s1.003"), 0) << c.read("console.txt");
  const auto ra = test::expect_same_final_dump(a, b, c, "pull_s1.004");
  // The plastic state is in the dump: the set's block holds layer records.
  std::size_t shelq = 0;
  for (const auto& r : ra)
    if (r.size() == 36 && std::string(r.begin(), r.begin() + 6) == "SHELQ ") ++shelq;
  EXPECT_EQ(shelq, 1u);
}

TEST(E2eShelq, OneLayerStripCarriesTheFullyPlasticMomentAndNoMore) {
  // The end moment 0.01 per unit width of the clamped strip (t 0.5), ramped over 400 and
  // held; a perfectly plastic one-layer section carries at most sigma_y t^2 / 4. A yield stress
  // 1 % above that of the moment leaves the strip elastic (tip rotation 0.1), one 1 % below
  // lets the tip turn on without bound.
  const struct {
    double yield;
    bool carries;
  } cases[] = {{0.1616, true}, {0.1584, false}};
  std::string data = test::replaced_once(data_file("strip.dat"), "MATYPE = 1\n", "MATYPE = 1, MISES, IHNONE\n");
  data = test::replaced_once(data, "CURVE_DATA, LTYPE = 1, CONST = 1.0", "CURVE_DATA, LTYPE = 7, AMPLI = 1.0, FREQ = 400.0");
  data = test::replaced_once(data, "TIME ENDTM=700.0", "TIME ENDTM=900.0");
  for (const auto& k : cases) {
    SCOPED_TRACE(k.yield);
    std::ostringstream yield;
    yield << "DENS = 1.0\n    UNIAX = " << k.yield << '\n';
    test::TempDir d;
    d.write("strip.dat", test::replaced_once(data, "DENS = 1.0\n", yield.str()));
    const int rc = test::run_tarsk(d, "strip.dat");
    double turn = 0.0;
    for (const std::vector<double>& row : real_records(d.dir / "strip_s1.p11"))
      if (row.size() == 11u) turn = std::max(turn, row[5]);
    if (k.carries) {
      EXPECT_EQ(rc, 0) << d.read("console.txt");
      EXPECT_NEAR(turn, 0.1, 1e-3);
    } else {
      EXPECT_GT(turn, 0.5) << "run ended with " << rc;
    }
  }
}

TEST(E2eShelq, CrushedTubeFoldsAtItsCornersAndRunsToItsEnd) {
  // A 40 x 40 x 1 tube 20 mm long of 5 mm elements (EULER), five layers, crushed 7 mm by a rigid
  // wall. The top row folds flat under the wall, the walls at each corner in opposite senses,
  // which no single director at the corner could follow: with one set (the corner's director at
  // 45 degrees) the run stopped at 1.1 ms on a director in the tangent plane (its thickness ratio
  // without bound, a layer metric inverted); with a set per wall (the corner's director one
  // wall's normal, in the other's plane) at once.
  for (const char* deck : {"crushed_tube.dat", "crushed_tube_walls.dat"}) {
    SCOPED_TRACE(deck);
    test::TempDir d;
    d.write("tube.dat", data_file(deck));
    ASSERT_EQ(test::run_tarsk(d, "NEW INP=tube.dat OUT=tube FRQ=-1000"), 0) << d.read("console.txt");
    const std::string deb = d.read("tube.deb");
    EXPECT_EQ(deb.find("INTRF6"), std::string::npos);
    EXPECT_EQ(deb.find("SLAYER"), std::string::npos);
    EXPECT_NE(d.read("console.txt").find("NORMAL END OF EXECUTION"), std::string::npos);
    if (std::string(deck) != "crushed_tube.dat") continue;
    // Resumed from step 2000, after the walls of the top row folded at the corners and along
    // their folds (nodes that became kinks on the way), the run ends with the same results.
    test::TempDir r;
    r.write("tube.dat", data_file(deck));
    ASSERT_EQ(test::run_tarsk(r, "NEW INP=tube.dat OUT=tube FRQ=-1000"), 0);
    std::filesystem::remove(r.dir / "tube_s1.003");
    ASSERT_EQ(test::run_tarsk(r, "RES INP=tube.dat OUT=tube FRQ=-1000 RSF=tube_s1.002"), 0) << r.read("console.txt");
    for (const char* f : {"tube_s1.f16", "tube_s1.p11", "tube_s1.ctc"}) EXPECT_TRUE(d.read(f) == r.read(f)) << f;
  }
}

#endif

}  // namespace
}  // namespace tarsk::e2e_shelq_test
