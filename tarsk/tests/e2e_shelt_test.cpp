// Runs the program on a clamped strip of SHELT triangles under an end moment, damped to rest:
// one-point elements (plain and QUAD membranes) and six-node elements (membrane formulations 0,
// 2 and 3) take the circular shape of curvature M/EI; resumed runs end bit-identical to
// uninterrupted ones; a SHELT set as a contact master surface carries a truss under gravity,
// and a positioning strategy moves the set by its name.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::e2e_shelt_test {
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
    EXPECT_NEAR(last[0], 300.0, 1e-6);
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
        test::replaced_once(strip_data(options), "TIME ENDTM=300.0 DTSCAL=0.5", "TIME ENDTM=4.0 DTUSER=0.01 NCDLT=0");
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

std::string truss_on_plane(const char* options) {
  std::ifstream in(std::string(TARSK_TEST_DATA) + "/shelt/truss_on_shelt_plane.dat", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return test::replaced_once(ss.str(), "OPTIONS", options);
}

TEST(E2eShelt, ASetAsContactMasterCarriesATruss) {
  // A truss of weight 0.6 g lying on a fixed plane of two SHELT elements named PLANE.
  const struct {
    const char* options;
    int segments;  // one triangle per one-point element, four per six-node element
  } cases[] = {{"NGAUS 1", 2}, {"NGAUS 3", 8}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.options);
    test::TempDir d;
    d.write("rest.dat", truss_on_plane(k.options));
    ASSERT_EQ(test::run_tarsk(d, "rest.dat OUT=rest"), 0) << d.read("console.txt");
    // The mean pair force of the last second carries the weight; the truss has not fallen.
    const std::vector<double> force = last_reals(d.dir / "rest_s1.ctc");
    ASSERT_EQ(force.size(), 3u);
    EXPECT_NEAR(force[2], -0.6 * 9.81, 0.01 * 0.6 * 9.81);
    const std::vector<double> u = last_reals(d.dir / "rest_s1.p11");
    ASSERT_EQ(u.size(), 6u);
    EXPECT_NEAR(u[3], 0.0, 1e-3);
    veldran::RecordReader f18(d.dir / "rest_s1.f18");
    ASSERT_TRUE(f18.next_record());
    EXPECT_EQ(f18.get_int(), k.segments);
  }
}

TEST(E2eShelt, PositioningMovesASetNamedByElmset) {
  // After the first stage a positioning strategy lifts the plane (nodes 3 to 11) by 1.
  test::TempDir d;
  d.write("run.dat", test::replaced_once(truss_on_plane("NGAUS 1"), "END_STRATEGY\nEND_DATA",
                                         "END_STRATEGY\nNEW_STRATEGY, POSITIONING\nTITLE: Plane lifted\n"
                                         "  TRAVEC = 0.0 0.0 1.0\n    ELMSET = PLANE\n  END_SET\nEND_STRATEGY\nEND_DATA"));
  ASSERT_EQ(test::run_tarsk(d, "run.dat OUT=run"), 0) << d.read("console.txt");
  // The displacement group of the stage: z of every node, the truss where the first stage left it.
  veldran::RecordReader f17(d.dir / "run_s2.f17");
  int groups = 0;
  while (f17.next_record()) {
    if (f17.record_size() != 13) continue;
    ++groups;
    for (int node = 1; node <= 11; ++node) {
      ASSERT_TRUE(f17.next_record());
      ASSERT_EQ(f17.record_size(), 24u);
      f17.get_real();
      f17.get_real();
      const double z = f17.get_real();
      if (node <= 2) EXPECT_NEAR(z, 0.0, 1e-3) << node;
      else EXPECT_EQ(z, 1.0) << node;
    }
  }
  EXPECT_EQ(groups, 1);
}

// A strip of four squares clamped at one end (two SHELT triangles or one SHELQ quadrilateral
// each), set moving by small initial velocities of every free node and rotation and left alone
// for 10,000 steps of the default scale factor: nothing loads it, so its kinetic energy can
// never exceed the energy it started with, whatever its thickness. An increment beyond the
// stable one makes it grow without bound within tens of steps.
std::string vibrating_strip(const std::string& family, const std::string& options, double thick, double endtm) {
  std::ostringstream o;
  const bool quads = family == "SHELQ";
  o << "TITLE: A vibrating strip\nCONTROL NDIME=3 NDOFN=5 NEULR=1\nTIME ENDTM=" << endtm << "\nOUTPUT TOUTD="
    << endtm / 100.0 << " TOUTP=" << endtm << " IENER=1\nEND_CONTROL\n";
  o << "GEOMETRY_DEFINITION\n  GENERAL\n  SET NSET = STRIP\n";
  std::vector<int> free_nodes;
  for (int i = 0; i <= 4; ++i) {
    o << "    " << 1 + i << " " << i << ".0 0.0 0.0\n    " << 101 + i << " " << i << ".0 1.0 0.0\n";
    if (i > 0) free_nodes.insert(free_nodes.end(), {1 + i, 101 + i});
  }
  // The rotation (or mid-side) nodes, placed by the set input; 302 is on the clamped side.
  if (!quads) {
    for (int i = 1; i <= 4; ++i)
      for (int base : {200, 300, 400, 500}) {
        o << "    " << base + i << " 0.0 0.0 0.0\n";
        if (base + i != 301) free_nodes.push_back(base + i);
      }
    o << "    305 0.0 0.0 0.0\n";
    free_nodes.push_back(305);
  }
  o << "  END_SET\nEND_GEOMETRY\n";
  o << "MATERIAL\n  DEFINITION: MATNO = 1, MATYPE = 1\n    YOUNG = 96.0, POISS = 0.3, DENS = 1.0\nEND_MATERIAL\n";
  o << "SECTION\n  DEFINITION: SECNO = 1, SECTYP = SHELL4\n    NUMAT = 1, THICK = " << thick << "\nEND_SECTION\n";
  o << "SET_DEFINITION\n  ELM_TYPE: " << family << "\n  NREQS 0 " << options << "\n";
  for (int i = 0; i < 4; ++i) {
    const int a = 1 + i, b = 2 + i, c = 102 + i, d = 101 + i;
    if (quads) {
      o << "    " << i + 1 << " 1 " << a << " " << b << " " << c << " " << d << "\n";
    } else {
      o << "    " << 2 * i + 1 << " 1 " << a << " " << b << " " << c << " " << 201 + i << " " << 302 + i << " " << 501 + i
        << "\n";
      o << "    " << 2 * i + 2 << " 1 " << a << " " << c << " " << d << " " << 501 + i << " " << 401 + i << " " << 301 + i
        << "\n";
    }
  }
  o << "  END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\n  BOUNDARY_CONDITIONS\n    1 1 1 1 1 1\n    101 1 1 1 1 1\n";
  if (!quads) o << "    301 1 1 1 1 1\n";
  o << "  END_BOUNDARY_CONDITIONS\nEND_KINEMATIC_CONDITIONS\nINITIAL_CONDITIONS\n  VELOCITIES\n";
  for (std::size_t k = 0; k < free_nodes.size(); ++k) {
    o << "    " << free_nodes[k];
    for (int j = 0; j < 5; ++j) o << " " << 1e-6 * std::sin(1.7 * static_cast<double>(k) + 2.3 * j);
    o << "\n";
  }
  o << "  END_VELOCITIES\nEND_INITIAL_CONDITIONS\nEND_STRATEGY\nEND_DATA\n";
  return o.str();
}

TEST(E2eShelt, ThinAndThickStripsStayStableAtTheDefaultScaleFactor) {
  struct Case {
    const char* family;
    const char* options;
    double step;  // about the increment the run takes, to end after 10,000 steps
  };
  const Case cases[] = {{"SHELT", "NGAUS 1", 0.05}, {"SHELT", "NGAUS 3", 0.02}, {"SHELQ", "", 0.075}};
  for (const Case& k : cases)
    for (const double thick : {0.01, 0.1, 0.25, 0.5}) {
      SCOPED_TRACE(::testing::Message() << k.family << " " << k.options << ", t/L " << thick);
      test::TempDir d;
      d.write("strip.dat", vibrating_strip(k.family, k.options, thick, 10500.0 * k.step));
      ASSERT_EQ(test::run_tarsk(d, "strip.dat"), 0) << d.read("console.txt") << d.read("strip.deb");
      // Energy records: time, kinetic energy (translations and rotations), ..., increment.
      veldran::RecordReader r(d.dir / "strip_s1.p15");
      ASSERT_TRUE(r.next_record());
      double first = -1.0, most = 0.0, time = 0.0, dt = 0.0;
      while (r.next_record()) {
        std::vector<double> v(r.record_size() / 8);
        r.get_reals(v);
        ASSERT_GE(v.size(), 4u);
        if (first < 0.0) first = v[1];
        most = std::max(most, v[1]);
        time = v[0], dt = v[3];
      }
      ASSERT_GT(first, 0.0);
      EXPECT_GE(time / dt, 10000.0);
      EXPECT_LT(most, 1.5 * first) << "the kinetic energy grew from " << first << " to " << most;
    }
}

#endif

}  // namespace
}  // namespace tarsk::e2e_shelt_test
