// Runs the program on a clamped strip of SHELT triangles under an end moment, damped to rest:
// one-point elements (plain and QUAD membranes) and six-node elements (membrane formulations 0,
// 2 and 3) take the circular shape of curvature M/EI; resumed runs end bit-identical to
// uninterrupted ones.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {
namespace {

#ifdef TARSK_EXE

// The strip with the set options OPTIONS. The end moment of the one-point element acts on the
// tip's rotation node; the six-node element takes it on the three tip nodes as 1/6, 4/6, 1/6.
std::string strip_data(const std::string& options) {
  std::ifstream in(std::string(TARSK_TEST_DATA) + "/shelt/strip.dat", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string data = test::replaced_once(ss.str(), "OPTIONS", options);
  if (options.find("NGAUS 3") != std::string::npos)
    data = test::replaced_once(data, "    311 0.0 0.0 0.0 0.0 0.01\n",
                               "    11 0.0 0.0 0.0 0.0 0.0016666666666667\n    111 0.0 0.0 0.0 0.0 0.0016666666666667\n"
                               "    311 0.0 0.0 0.0 0.0 0.0066666666666667\n");
  return data;
}

std::vector<double> last_reals(const std::filesystem::path& path) {
  veldran::RecordReader r(path);
  std::vector<double> v;
  while (r.next_record()) {
    v.resize(r.record_size() / 8);
    r.get_reals(v);
  }
  return v;
}

TEST(E2eShelt, StripUnderAnEndMomentBendsToCurvatureMOverEI) {
  // Length 10, width 1, t 0.5, E 96, nu 0: EI = 1; end moment 0.01: tip rotation 0.1.
  for (const char* options : {"NGAUS 1", "NGAUS 1 QUAD", "NGAUS 3", "NGAUS 3 STYPE 2", "NGAUS 3 STYPE 3"}) {
    SCOPED_TRACE(options);
    test::TempDir d;
    d.write("strip.dat", strip_data(options));
    ASSERT_EQ(test::run_tarsk(d, "strip.dat"), 0) << d.read("console.txt");
    // History: the tip rotation node, then the two tip vertices.
    const std::vector<double> last = last_reals(d.dir / "strip_s1.p11");
    ASSERT_EQ(last.size(), 16u);
    EXPECT_NEAR(last[0], 700.0, 1e-6);
    const double ml_ei = 0.1, radius = 100.0;
    EXPECT_NEAR(last[5], ml_ei, 0.02 * ml_ei) << "tip rotation";
    for (int node = 1; node <= 2; ++node) {
      const double* v = last.data() + 1 + 5 * node;
      EXPECT_NEAR(-v[2], radius * (1.0 - std::cos(ml_ei)), 0.02 * radius * (1.0 - std::cos(ml_ei))) << "deflection";
      EXPECT_NEAR(v[0], radius * std::sin(ml_ei) - 10.0, 1e-3) << "tip shortening";
    }
    // The moment per unit width at the clamped element, the thickness kept.
    const std::vector<double> p21 = last_reals(d.dir / "strip_s1.p21");
    ASSERT_EQ(p21.size(), 11u);
    EXPECT_NEAR(p21[3], 0.01, 1e-4);
    EXPECT_NEAR(p21[10], 1.0, 1e-4);
  }
}

TEST(E2eShelt, ResumedRunEndsBitIdenticalToUninterruptedRun) {
  for (const char* options : {"NGAUS 1 QUAD", "NGAUS 3 STYPE 2"}) {
    SCOPED_TRACE(options);
    const std::string data =
        test::replaced_once(strip_data(options), "TIME ENDTM=700.0 DTSCAL=0.5", "TIME ENDTM=4.0 DTUSER=0.01 NCDLT=0");
    test::TempDir a, b, c;
    for (const test::TempDir* d : {&a, &b, &c}) d->write("strip.dat", data);
    ASSERT_EQ(test::run_tarsk(a, "NEW INP=strip.dat OUT=strip FRQ=-100"), 0) << a.read("console.txt");
    ASSERT_EQ(test::run_tarsk(b, "NEW INP=strip.dat OUT=strip FRQ=-100"), 0) << b.read("console.txt");
    ASSERT_EQ(test::run_tarsk(c, "NEW INP=strip.dat OUT=strip FRQ=-100"), 0);
    std::filesystem::remove(c.dir / "strip_s1.004");
    ASSERT_EQ(test::run_tarsk(c, "RES INP=strip.dat OUT=strip FRQ=-100 RSF=strip_s1.003"), 0) << c.read("console.txt");
    const auto ra = test::expect_same_final_dump(a, b, c, "strip_s1.004");
    std::size_t shelt = 0;
    for (const auto& r : ra)
      if (r.size() == 36 && std::string(r.begin(), r.begin() + 6) == "SHELT ") ++shelt;
    EXPECT_EQ(shelt, 1u);
  }
}

#endif

}  // namespace
}  // namespace tarsk
