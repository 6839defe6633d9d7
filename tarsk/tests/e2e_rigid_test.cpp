// Runs the program on a rigid cube thrown with a velocity and a spin and checks its free
// flight against the motion worked out by hand.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input_fixture.hpp"
#include "veldran/record_file.hpp"
#include "veldran/testing/run_in_folder.hpp"

namespace tarsk::e2e_rigid_test {
namespace {

#ifdef TARSK_EXE

// Unit cube of eight slaves (mass 1 each from TMASS 8), master given at (3, 3, 3); the master
// starts with velocity (1, 0.5, 0) and spin 0.8 about z, fixed step 0.125 up to time 1.
constexpr double kOmega = 0.8;
const double kV[3] = {1.0, 0.5, 0.0};


void write_data(const test::TempDir& d, const std::string& from, const std::string& to) {
  std::ifstream in(std::string(TARSK_TEST_DATA) + "/e2e/" + from, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  d.write(to, s.str());
}

void write_cube(const test::TempDir& d) { write_data(d, "rigid_cube.dat", "cube.dat"); }

struct CubeRun {
  test::TempDir d;
  int status = -1;
  CubeRun() {
    write_cube(d);
    status = test::run_tarsk(d, "cube.dat OUT=cube");
  }
};

TEST(E2eRigid, CubeInFreeFlight) {
  CubeRun r;
  ASSERT_EQ(r.status, 0) << r.d.read("console.txt");
  const std::string rsn = r.d.read("cube.rsn");
  // The master is placed at the centre of mass, both as reference and current position.
  EXPECT_NE(rsn.find("    Rigid_B_Node     X         Y         Z      Mass\n"
                     "               9     0.500     0.500     0.500     8.000\n"),
            std::string::npos)
      << rsn;
  EXPECT_NE(rsn.find("Total Mass of the System (Without Point Masses):  0.8000000E+01"), std::string::npos);

  // ".p11": the corner (1, 1, 1) turns about the centre by the spin while the centre moves
  // with the master's velocity: u = v t + Rz(w t) r0 - r0 with r0 = (0.5, 0.5, 0.5); the
  // master itself moves by v t.
  veldran::RecordReader p11(r.d.dir / "cube_s1.p11");
  ASSERT_TRUE(p11.next_record());
  EXPECT_EQ(p11.get_text(1), "T");
  EXPECT_EQ(p11.get_int(), 2);
  EXPECT_EQ(p11.get_int(), 6);
  EXPECT_EQ(p11.get_int(), 7);
  EXPECT_EQ(p11.get_int(), 9);
  int records = 0;
  double last = -1.0;
  while (p11.next_record()) {
    ASSERT_EQ(p11.record_size(), 8u + 2 * 6 * 8);
    const double t = p11.get_real();
    const double a = kOmega * t;
    const double r0 = 0.5;
    const double corner[3] = {kV[0] * t + r0 * (std::cos(a) - std::sin(a)) - r0,
                              kV[1] * t + r0 * (std::sin(a) + std::cos(a)) - r0, 0.0};
    SCOPED_TRACE("time " + std::to_string(t));
    for (int i = 0; i < 6; ++i) {
      const double u = p11.get_real();
      if (i < 3) {
        EXPECT_NEAR(u, corner[i], 1e-13) << "corner " << i;
      }
    }
    for (int i = 0; i < 6; ++i) {
      const double u = p11.get_real();
      if (i < 3) {
        EXPECT_NEAR(u, kV[i] * t, 1e-13) << "master " << i;
      }
    }
    ++records;
    last = t;
  }
  EXPECT_GE(records, 4);
  EXPECT_NEAR(last, 1.0, 1e-12);

  // ".f17" holds the body's mesh block: type 10, one element, 8 slaves, node-defined, master 9.
  veldran::RecordReader f17(r.d.dir / "cube_s1.f17");
  bool block = false;
  while (f17.next_record()) {
    if (f17.record_size() != 38) continue;
    if (f17.get_int() != 10) continue;
    EXPECT_EQ(f17.get_int(), 1);
    EXPECT_EQ(f17.get_text(30), std::string("BLOCK") + std::string(25, ' '));
    ASSERT_TRUE(f17.next_record());
    EXPECT_EQ(f17.get_int(), 8);
    EXPECT_EQ(f17.get_int(), 0);
    EXPECT_EQ(f17.get_int(), 9);
    ASSERT_TRUE(f17.next_record());
    EXPECT_EQ(f17.record_size(), 4u * 9);
    block = true;
    break;
  }
  EXPECT_TRUE(block);
}

// A brick of two unit hexahedra (SOLID section, density 3) whose mass comes from its
// elements: 3/8 on each end-face node, 3/4 on each middle node, 6 in all. The master goes to
// the centre (1, 0.5, 0.5); about it the moments are 4.5, 4.5 and 3 (about x, the last axis).
// Thrown with velocity (0.5, 0, -0.25) the body translates.
TEST(E2eRigid, BrickOfSolidElements) {
  test::TempDir d;
  write_data(d, "rigid_brick.dat", "brick.dat");
  ASSERT_EQ(test::run_tarsk(d, "brick.dat OUT=brick"), 0) << d.read("console.txt");
  const std::string rsn = d.read("brick.rsn");
  EXPECT_NE(rsn.find("  total mass for rigid body :  0.6000000E+01\n"), std::string::npos) << rsn;
  EXPECT_NE(rsn.find("    Node     X         Y         Z      Mass\n"
                     "      13     1.000     0.500     0.500     6.000\n"
                     "    node inertial tensors\n"
                     "     13    0.45000E+01    0.45000E+01    0.30000E+01\n"),
            std::string::npos)
      << rsn;
  EXPECT_NE(rsn.find("             1.0000000   0.0000000   0.0000000\n"), std::string::npos);

  veldran::RecordReader p11(d.dir / "brick_s1.p11");
  ASSERT_TRUE(p11.next_record());
  int records = 0;
  const double v[3] = {0.5, 0.0, -0.25};
  while (p11.next_record()) {
    const double t = p11.get_real();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p11.get_real(), v[i] * t, 1e-14) << "time " << t << " dof " << i;
    ++records;
  }
  EXPECT_GE(records, 4);
}

// Masses too wide for the tables' F10.3 (a tool of a given mass of 12345678, a brick of density
// 3e7) are written whole after a blank, never as a row of stars.
TEST(E2eRigid, MassesTooWideForTheMassTablesAreWrittenWhole) {
  struct Case {
    const char *deck, *from, *to, *table;
  };
  const Case cases[] = {
      {"rigid_square", "TMASS 4", "TMASS 12345678",
       "    Rigid_B_Node     X         Y         Z      Mass\n"
       "               9     1.000     1.000 12345678.000\n"},
      {"rigid_brick", "DENS = 3.0", "DENS = 3.0E7",
       "    Node     X         Y         Z      Mass\n"
       "      13     1.000     0.500     0.500 60000000.000\n"},
  };
  for (const Case& k : cases) {
    test::TempDir d;
    write_data(d, std::string(k.deck) + ".dat", "m.dat");
    d.write("m.dat", replaced(d.read("m.dat"), k.from, k.to));
    ASSERT_EQ(test::run_tarsk(d, "m.dat OUT=m"), 0) << k.deck << "\n" << d.read("console.txt");
    const std::string rsn = d.read("m.rsn");
    EXPECT_NE(rsn.find(k.table), std::string::npos) << k.deck << "\n" << rsn;
  }
}

// The plane case: a square of four slaves of mass 1 at (0, 0) .. (2, 2), master given at
// (5, 5), thrown with velocity (0.5, -1) and spin 0.4. The master goes to (1, 1) with the
// polar moment 4 * 2 = 8; the corner (2, 2) moves by v t + R(0.4 t) (1, 1) - (1, 1) and the
// master's angle grows as 0.4 t.
TEST(E2eRigid, SquareSpinningInItsPlane) {
  test::TempDir d;
  write_data(d, "rigid_square.dat", "sq.dat");
  ASSERT_EQ(test::run_tarsk(d, "sq.dat OUT=sq"), 0) << d.read("console.txt");
  const std::string rsn = d.read("sq.rsn");
  EXPECT_NE(rsn.find("    Rigid_B_Node     X         Y         Z      Mass\n"
                     "               9     1.000     1.000     4.000\n"
                     "Rigid_b_node inertial tensors\n"
                     "         9    0.80000E+01\n"),
            std::string::npos)
      << rsn;
  veldran::RecordReader p11(d.dir / "sq_s1.p11");
  ASSERT_TRUE(p11.next_record());
  int records = 0;
  while (p11.next_record()) {
    ASSERT_EQ(p11.record_size(), 8u + 2 * 3 * 8);
    const double t = p11.get_real();
    const double a = 0.4 * t;
    SCOPED_TRACE("time " + std::to_string(t));
    EXPECT_NEAR(p11.get_real(), 0.5 * t + std::cos(a) - std::sin(a) - 1.0, 1e-13);
    EXPECT_NEAR(p11.get_real(), -1.0 * t + std::sin(a) + std::cos(a) - 1.0, 1e-13);
    p11.get_real();
    EXPECT_NEAR(p11.get_real(), 0.5 * t, 1e-13);
    EXPECT_NEAR(p11.get_real(), -1.0 * t, 1e-13);
    EXPECT_NEAR(p11.get_real(), a, 1e-13);
    ++records;
  }
  EXPECT_GE(records, 4);
}

// A box of eight slaves of mass 1 at (+-1, +-0.5, +-0.25) (principal moments 2.5, 8.5 and
// 10) thrown spinning about an axis that is not principal: with no load its angular momentum
// about the centre and its kinetic energy stay what they were, while the angular velocity
// wanders in the body (a body that kept its angular velocity in its own axes would turn its
// momentum with it). Velocities from the displacements of consecutive steps.
TEST(E2eRigid, BoxSpinningOffItsAxesKeepsItsAngularMomentum) {
  const double corner[8][3] = {{-1, -0.5, -0.25}, {1, -0.5, -0.25}, {1, 0.5, -0.25}, {-1, 0.5, -0.25},
                               {-1, -0.5, 0.25},  {1, -0.5, 0.25},  {1, 0.5, 0.25},  {-1, 0.5, 0.25}};
  std::string data =
      "TITLE: A box thrown spinning off its axes\n"
      "CONTROL NDIME=3 NDOFN=6 NEULR=1\nTIME ENDTM=10.0 DTUSER=0.01\nOUTPUT TOUTD=0.01 TOUTP=100.0\nEND_CONTROL\n"
      "GEOMETRY_DEFINITION\n  GENERAL\n  SET NSET = BOX\n";
  for (int n = 0; n < 8; ++n)
    data += "    " + std::to_string(n + 1) + ' ' + std::to_string(corner[n][0]) + ' ' + std::to_string(corner[n][1]) + ' ' +
            std::to_string(corner[n][2]) + '\n';
  data +=
      "  END_SET\n  SET NSET = HANDLE\n    9 3.0 3.0 3.0\n  END_SET\nEND_GEOMETRY\n"
      "MATERIAL\n  DEFINITION: MATNO = 1, MATYPE = 1\n    YOUNG = 1.0, POISS = 0.0, DENS = 1.0\nEND_MATERIAL\n"
      "SECTION\n  DEFINITION: SECNO = 1, SECTYP = TRUSS\n    NUMAT = 1, AREA = 1.0, STYPE = 3\nEND_SECTION\n"
      "SET_DEFINITION\n  ELM_TYPE: RIGID, ELSNAM = BLOCK\n  NNODE 1 RBNODE 9 TMASS 8\n    SET = BOX\n  END_ELEMENTS\nEND_SET\n"
      "HISTORY_OUTPUT\n  DISPLACEMENTS\n    1 2 3 4 5 6 7 8\n  END_DISPLACEMENTS\nEND_HISTORY_OUTPUT\n"
      "INITIAL_CONDITIONS\n  VELOCITIES\n    9 0.0 0.0 0.0 0.3 0.1 0.2\n  END_VELOCITIES\nEND_INITIAL_CONDITIONS\n"
      "END_STRATEGY\nEND_DATA\n";
  test::TempDir d;
  d.write("box.dat", data);
  ASSERT_EQ(test::run_tarsk(d, "box.dat OUT=box"), 0) << d.read("console.txt");
  // Positions of the corners at every output time.
  std::vector<double> times;
  std::vector<std::array<std::array<double, 3>, 8>> x;
  veldran::RecordReader p11(d.dir / "box_s1.p11");
  ASSERT_TRUE(p11.next_record());
  while (p11.next_record()) {
    ASSERT_EQ(p11.record_size(), 8u + 8 * 6 * 8);
    times.push_back(p11.get_real());
    std::array<std::array<double, 3>, 8> p{};
    for (int n = 0; n < 8; ++n)
      for (int i = 0; i < 6; ++i) {
        const double u = p11.get_real();
        if (i < 3) p[static_cast<std::size_t>(n)][static_cast<std::size_t>(i)] = corner[n][i] + u;
      }
    x.push_back(p);
  }
  ASSERT_GE(times.size(), 1000u);
  // Angular momentum about the centre and kinetic energy at output k (central differences).
  auto momentum = [&](std::size_t k, double& energy) {
    std::array<double, 3> L{}, c{};
    for (const auto& p : x[k])
      for (std::size_t i = 0; i < 3; ++i) c[i] += p[i] / 8.0;
    energy = 0.0;
    const double h = times[k + 1] - times[k - 1];
    for (std::size_t n = 0; n < 8; ++n) {
      double r[3], v[3];
      for (std::size_t i = 0; i < 3; ++i) {
        r[i] = x[k][n][i] - c[i];
        v[i] = (x[k + 1][n][i] - x[k - 1][n][i]) / h;
        energy += 0.5 * v[i] * v[i];
      }
      L[0] += r[1] * v[2] - r[2] * v[1];
      L[1] += r[2] * v[0] - r[0] * v[2];
      L[2] += r[0] * v[1] - r[1] * v[0];
    }
    return L;
  };
  double e0 = 0.0;
  const std::array<double, 3> L0 = momentum(1, e0);
  const double l0 = std::sqrt(L0[0] * L0[0] + L0[1] * L0[1] + L0[2] * L0[2]);
  ASSERT_GT(l0, 0.5);
  for (std::size_t k = 100; k + 1 < times.size(); k += 100) {
    double e = 0.0;
    const std::array<double, 3> L = momentum(k, e);
    SCOPED_TRACE("time " + std::to_string(times[k]));
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(L[i], L0[i], 0.005 * l0) << i;
    EXPECT_NEAR(e, e0, 0.005 * e0);
  }
}

// A rigid plate 2 x 1 (master given at (1, 0.5, 1)) as one 4-node face and as the two
// triangles of the same face, its mass from TMASS 4 or from a SHELL2 section (density 2,
// thickness 0.5: mass 2). Thrown with velocity (1, 0.5, 0) and spin 0.8 about its normal
// (the first principal axis, whose moment is the largest), both meshes give the same body and
// the same flight: the corner (2, 1, 0) moves by v t + Rz(0.8 t) r0 - r0, r0 = (1, 0.5).
std::string plate_data(const std::string& options, const std::string& cards) {
  const int nelem = static_cast<int>(std::count(cards.begin(), cards.end(), '\n'));
  return "TITLE: A rigid plate\n"
         "CONTROL NDIME=3 NDOFN=6 NEULR=1\nTIME ENDTM=1.0 DTUSER=0.125\nOUTPUT TOUTD=0.25 TOUTP=1.0\nEND_CONTROL\n"
         "GEOMETRY_DEFINITION\n  GENERAL\n  SET NSET = PLATE\n    1 0.0 0.0 0.0\n    2 2.0 0.0 0.0\n"
         "    3 2.0 1.0 0.0\n    4 0.0 1.0 0.0\n  END_SET\n  SET NSET = HANDLE\n    9 1.0 0.5 1.0\n  END_SET\n"
         "END_GEOMETRY\n"
         "MATERIAL\n  DEFINITION: MATNO = 1, MATYPE = 1\n    YOUNG = 1.0, POISS = 0.0, DENS = 2.0\nEND_MATERIAL\n"
         "SECTION\n  DEFINITION: SECNO = 1, SECTYP = SHELL2\n    NUMAT = 1, THICK = 0.5\nEND_SECTION\n"
         "SET_DEFINITION\n  ELM_TYPE: RIGID, ELSNAM = PLATE, NELEM = " +
         std::to_string(nelem) + "\n  " + options + "\n" + cards +
         "  END_ELEMENTS\nEND_SET\n"
         "HISTORY_OUTPUT\n  DISPLACEMENTS\n    3 9\n  END_DISPLACEMENTS\nEND_HISTORY_OUTPUT\n"
         "INITIAL_CONDITIONS\n  VELOCITIES\n    9 1.0 0.5 0.0 0.8 0.0 0.0\n  END_VELOCITIES\nEND_INITIAL_CONDITIONS\n"
         "END_STRATEGY\nEND_DATA\n";
}

TEST(E2eRigid, PlateOfOneQuadrilateralMovesAsItsTwoTriangles) {
  struct Case {
    const char* what;
    std::string options;
    double mass;
  } cases[] = {{"total mass", "RBNODE 9 TMASS 4", 4.0}, {"section mass", "RBNODE 9", 2.0}};
  const std::string quad = "    1 1 1 2 3 4\n", tris = "    1 1 1 2 3\n    2 1 1 3 4\n";
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<std::vector<double>> runs;
    for (const bool four : {true, false}) {
      SCOPED_TRACE(four ? "one quadrilateral" : "two triangles");
      test::TempDir d;
      d.write("plate.dat", plate_data((four ? "NNODE 4 " : "NNODE 3 ") + k.options, four ? quad : tris));
      ASSERT_EQ(test::run_tarsk(d, "plate.dat OUT=plate"), 0) << d.read("console.txt");
      const std::string rsn = d.read("plate.rsn");
      char total[80];
      std::snprintf(total, sizeof total, "  total mass for rigid body :  %.7fE+01\n", k.mass / 10.0);
      EXPECT_NE(rsn.find(total), std::string::npos) << rsn;
      EXPECT_NE(rsn.find("    Node     X         Y         Z      Mass\n"
                         "       5     1.000     0.500     0.000"),
                std::string::npos)
          << rsn;
      veldran::RecordReader p11(d.dir / "plate_s1.p11");
      ASSERT_TRUE(p11.next_record());
      std::vector<double> values;
      while (p11.next_record()) {
        const double t = p11.get_real();
        const double a = 0.8 * t;
        const double u[3] = {1.0 * t + std::cos(a) - 0.5 * std::sin(a) - 1.0,
                             0.5 * t + std::sin(a) + 0.5 * std::cos(a) - 0.5, 0.0};
        SCOPED_TRACE("time " + std::to_string(t));
        values.push_back(t);
        for (int i = 0; i < 6; ++i) {
          const double v = p11.get_real();
          values.push_back(v);
          if (i < 3) {
            EXPECT_NEAR(v, u[i], 1e-12) << i;
          }
        }
      }
      EXPECT_GE(values.size(), 5u * 7u);
      runs.push_back(values);
    }
    ASSERT_EQ(runs.size(), 2u);
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (std::size_t i = 0; i < runs[0].size(); ++i) EXPECT_NEAR(runs[0][i], runs[1][i], 1e-13) << i;
  }
}

// A run resumed from the dump of its fourth step ends with the same final dump as an
// uninterrupted one (the records that hold CPU times aside): the bodies, their master
// placement and the dependency tables travel through the restart file.
TEST(E2eRigid, ResumedFlightEndsAsUninterrupted) {
  test::TempDir a, b, c;
  for (const test::TempDir* d : {&a, &b, &c}) write_cube(*d);
  ASSERT_EQ(test::run_tarsk(a, "NEW INP=cube.dat OUT=cube FRQ=-4"), 0) << a.read("console.txt");
  ASSERT_EQ(test::run_tarsk(b, "NEW INP=cube.dat OUT=cube FRQ=-4"), 0) << b.read("console.txt");
  ASSERT_EQ(test::run_tarsk(c, "NEW INP=cube.dat OUT=cube FRQ=-4"), 0) << c.read("console.txt");
  std::filesystem::remove(c.dir / "cube_s1.002");
  ASSERT_EQ(test::run_tarsk(c, "RES INP=cube.dat OUT=cube FRQ=-4 RSF=cube_s1.001"), 0) << c.read("console.txt");
  EXPECT_NE(c.read("console.txt").find("+ PROGRAM SUCCESFULLY RESTARTED"), std::string::npos);
  const auto ra = test::expect_same_final_dump(a, b, c, "cube_s1.002");
}

#endif

}  // namespace
}  // namespace tarsk::e2e_rigid_test
