// Runs the program on a truss lying on a fixed triangulated plane under gravity: the mean
// pair force carries the weight, friction stops a sliding truss after v0^2 / (2 mu g), the
// INDCON switch, the initial penetration report, and the contact result files; and a shell
// tube struck at its edge by a rigid wall, which takes the impact force, then the yield force.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "input_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::e2e_contact_test {
namespace {

#ifdef TARSK_EXE

// Truss of length 0.6, area 1, density 1: mass M = 0.6; g = 9.81 along -z.
constexpr double kWeight = 0.6 * 9.81;
constexpr double kG = 9.81;

std::string truss_data() {
  std::ifstream in(std::string(TARSK_TEST_DATA) + "/e2e/contact_truss_plane.dat", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

const std::string kPairCard = "IPAIR=P SLAVE=BAR MASTER=PLANE INDCON=1 NPENAL=0.5 TPENAL=0.5 STATIC=0";

// The data with the pair card's options after "IPAIR=P ... MASTER=PLANE" replaced and an
// initial velocity V0 along x (none when 0).
std::string with(const std::string& options, double v0 = 0.0, const std::string& control = "") {
  std::string d = test::replaced_once(truss_data(), kPairCard, "IPAIR=P SLAVE=BAR MASTER=PLANE " + options);
  if (!control.empty()) d = test::replaced_once(d, "  PAIR_INFO\n", "  CONTROL " + control + "\n  PAIR_INFO\n");
  if (v0 != 0.0) {
    const std::string v = std::to_string(v0);
    d = test::replaced_once(d, "END_CONTACT_DATA\n",
                            "END_CONTACT_DATA\nINITIAL_CONDITIONS\n  VELOCITIES\n    1 " + v + " 0.0 0.0\n    2 " + v +
                                " 0.0 0.0\n  END_VELOCITIES\nEND_INITIAL_CONDITIONS\n");
  }
  return d;
}


struct PairForce {
  double s;
  double f[3];
};

// The ".ctc" records after the head (one pair).
std::vector<PairForce> pair_forces(const test::TempDir& d, const std::string& name) {
  veldran::RecordReader r(d.dir / name);
  std::vector<PairForce> v;
  EXPECT_TRUE(r.next_record());
  EXPECT_EQ(r.get_int(), 1);
  EXPECT_EQ(r.get_int(), 3);
  EXPECT_TRUE(r.next_record());
  EXPECT_EQ(r.get_int(), 1);
  EXPECT_EQ(r.get_text(30), "P" + std::string(29, ' '));
  while (r.next_record()) {
    PairForce p{r.get_real(), {}};
    EXPECT_TRUE(r.next_record());
    for (double& x : p.f) x = r.get_real();
    v.push_back(p);
  }
  return v;
}

// Displacement of node 1 (x, z) at the last history time of ".p11".
std::array<double, 2> last_displacement(const test::TempDir& d, const std::string& name) {
  veldran::RecordReader r(d.dir / name);
  std::array<double, 2> u{};
  EXPECT_TRUE(r.next_record());
  while (r.next_record()) {
    r.get_real();
    u[0] = r.get_real();
    r.get_real();
    u[1] = r.get_real();
  }
  return u;
}

TEST(E2eContact, Resting) {
  test::TempDir d;
  d.write("rest.dat", truss_data());
  ASSERT_EQ(test::run_tarsk(d, "rest.dat OUT=rest"), 0) << d.read("console.txt");
  const std::vector<PairForce> f = pair_forces(d, "rest_s1.ctc");
  ASSERT_EQ(f.size(), 3u);
  EXPECT_DOUBLE_EQ(f[0].s, 0.0);
  for (const double x : f[0].f) EXPECT_EQ(x, 0.0);  // nothing before the first step
  // The mean over the second second, once the truss rests: the weight along gravity.
  EXPECT_NEAR(f[2].f[2], -kWeight, 0.01 * kWeight);
  EXPECT_EQ(f[2].f[0], 0.0);
  EXPECT_EQ(f[2].f[1], 0.0);
  // No pressure or wear files without PRESS, WRINKL or WEARIN; the plane (a master only) is
  // saved for display.
  EXPECT_FALSE(d.exists("rest_s1.fc4"));
  EXPECT_FALSE(d.exists("rest_s1.fw4"));
  veldran::RecordReader f18(d.dir / "rest_s1.f18");
  ASSERT_TRUE(f18.next_record());
  EXPECT_EQ(f18.get_int(), 2);
  EXPECT_EQ(f18.get_text(30), "PLANE" + std::string(25, ' '));
  ASSERT_TRUE(f18.next_record());
  EXPECT_EQ(f18.get_int(), 3);
  ASSERT_TRUE(f18.next_record());
  EXPECT_EQ(f18.record_size(), 6u * 4u);
  EXPECT_FALSE(f18.next_record());
}

TEST(E2eContact, SlidingTruss) {
  struct Case {
    const char* what;
    std::string options;
    double x_end, z_end;  // displacement of node 1 at t = 2
    double tol;
  };
  const double v0 = 1.0, mu = 0.2;
  const std::vector<Case> cases = {
      {"friction stops it after v0^2 / (2 mu g)", "INDCON=1 NPENAL=0.5 TPENAL=0.5 STATIC=0.2 KINET=0.2",
       v0 * v0 / (2 * mu * kG), 0.0, 0.02 * v0 * v0 / (2 * mu * kG)},
      {"no tangential penalty: it slides on", "INDCON=1 NPENAL=0.5 TPENAL=0 STATIC=0.2 KINET=0.2", 2.0 * v0, 0.0, 1e-9},
      {"forces on the master only: it falls through", "INDCON=2 NPENAL=0.5 TPENAL=0.5 STATIC=0.2", 2.0 * v0,
       -0.5 * kG * 4.0, 1e-9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir d;
    d.write("slide.dat", with(c.options, v0));
    ASSERT_EQ(test::run_tarsk(d, "slide.dat OUT=slide"), 0) << d.read("console.txt");
    const std::array<double, 2> u = last_displacement(d, "slide_s1.p11");
    EXPECT_NEAR(u[0], c.x_end, c.tol);
    EXPECT_NEAR(u[1], c.z_end, c.z_end == 0.0 ? 1e-3 : 1e-9);
    // The pair force is the slave's in every case, also when it pushes nothing.
    const std::vector<PairForce> f = pair_forces(d, "slide_s1.ctc");
    ASSERT_FALSE(f.empty());
    EXPECT_LT(f.back().f[2], 0.0);
  }
}

TEST(E2eContact, InitialPenetrationReport) {
  test::TempDir d;
  std::string data = test::replaced_once(truss_data(), "    1 0.2 0.5 0.0\n", "    1 0.2 0.5 -0.01\n");
  data = test::replaced_once(data, "    2 0.8 0.5 0.0\n", "    2 0.8 0.5 -1e-9\n");
  d.write("pen.dat", data);
  ASSERT_EQ(test::run_tarsk(d, "pen.dat OUT=pen"), 0) << d.read("console.txt");
  EXPECT_NE(d.read("console.txt").find("\n WARNING Initial Penetrations in pair: P\n"), std::string::npos);
  const std::string pad(29, ' ');
  EXPECT_EQ(d.read("pen_s1.pai"), " Initial penetrations in pair:P" + pad + "\n" +
                                      "   Master Surface            :PLANE" + std::string(25, ' ') + "\n" +
                                      "   Slave Surface             :BAR" + std::string(27, ' ') + "\n" +
                                      "   Number of penetrated nodes:       1\n\n"
                                      "   Node   Penetration\n"
                                      " " + std::string(11, ' ') + "1 -1.000000000000000E-002\n");
}

TEST(E2eContact, PressureWrinkleAndWearFiles) {
  test::TempDir d;
  // The truss starts at the penetration that carries its weight (k NPENAL |g| = m g with
  // k = 2 m / dt^2), so that it slides without bouncing.
  std::string data = with("INDCON=1 NPENAL=0.5 TPENAL=0.5 STATIC=0.2 \\\n  KINET=0.2 PRESS WRINKL", 1.0, "WEARIN");
  data = test::replaced_once(data, "    1 0.2 0.5 0.0\n", "    1 0.2 0.5 -2.4525e-4\n");
  data = test::replaced_once(data, "    2 0.8 0.5 0.0\n", "    2 0.8 0.5 -2.4525e-4\n");
  d.write("files.dat", data);
  ASSERT_EQ(test::run_tarsk(d, "files.dat OUT=files"), 0) << d.read("console.txt");
  veldran::RecordReader fc4(d.dir / "files_s1.fc4");
  ASSERT_TRUE(fc4.next_record());
  EXPECT_EQ(fc4.get_text(30), "BAR" + std::string(27, ' '));
  EXPECT_TRUE(fc4.get_logical());  // PRESS
  EXPECT_TRUE(fc4.get_logical());  // WRINKL
  EXPECT_FALSE(fc4.get_logical());
  ASSERT_TRUE(fc4.next_record());
  EXPECT_EQ(fc4.get_int(), 2);
  EXPECT_EQ(fc4.get_int(), 0);
  ASSERT_TRUE(fc4.next_record());
  EXPECT_EQ(fc4.get_int(), 1);
  EXPECT_EQ(fc4.get_int(), 2);
  ASSERT_TRUE(fc4.next_record());
  EXPECT_EQ(fc4.record_size(), 0u);  // no segments
  ASSERT_TRUE(fc4.next_record());
  EXPECT_EQ(fc4.get_text(30), "NONAME" + std::string(24, ' '));
  // Complete output at 0, 1 and 2: pressure, gap and wrinkle records. At rest (t = 2) the
  // mean normal forces carry the weight.
  std::vector<std::vector<double>> recs;
  while (fc4.next_record()) {
    std::vector<double> v(fc4.record_size() / 8);
    for (double& x : v) x = fc4.get_real();
    recs.push_back(v);
  }
  ASSERT_EQ(recs.size(), 9u);
  EXPECT_NEAR(recs[6][0] + recs[6][1], kWeight, 0.02 * kWeight);
  for (int j = 0; j < 2; ++j) {
    EXPECT_LE(recs[7][static_cast<std::size_t>(j)], 0.0);  // gap memory: in contact
    EXPECT_LE(recs[8][static_cast<std::size_t>(j)], recs[7][static_cast<std::size_t>(j)]);
  }

  veldran::RecordReader fw4(d.dir / "files_s1.fw4");
  ASSERT_TRUE(fw4.next_record());
  EXPECT_EQ(fw4.get_int(), 2);  // the plane, the only surface with segments
  EXPECT_FALSE(fw4.get_logical());
  ASSERT_TRUE(fw4.next_record());
  ASSERT_TRUE(fw4.next_record());
  EXPECT_EQ(fw4.get_int(), 0);
  std::vector<double> wear;
  while (fw4.next_record()) {
    wear.assign(fw4.record_size() / 8, 0.0);
    for (double& x : wear) x = fw4.get_real();
  }
  ASSERT_EQ(wear.size(), 6u);
  // The friction work equals the kinetic energy lost: M v0^2 / 2, shared by the slave nodes
  // and the plane's nodes.
  const double slave = wear[0] + wear[1], master = wear[2] + wear[3] + wear[4] + wear[5];
  EXPECT_NEAR(slave, 0.5 * 0.6, 0.02 * 0.3);
  EXPECT_NEAR(master, slave, 1e-9);
}

// A run dumped every 100 steps and resumed from its third dump (t = 1.5, the truss sticking
// after its slide, a history time) goes on exactly as the uninterrupted run: every slave state
// travels in the dump, and the contact files continue without a second head.
TEST(E2eContact, ResumedRunKeepsTheSlaveStates) {
  const std::string data =
      test::replaced_once(with("INDCON=1 NPENAL=0.5 TPENAL=0.5 STATIC=0.3 KINET=0.2", 1.0), "TOUTD=1.0", "TOUTD=0.5");
  test::TempDir a, c;
  for (const test::TempDir* d : {&a, &c}) d->write("slide.dat", data);
  ASSERT_EQ(test::run_tarsk(a, "NEW INP=slide.dat OUT=slide FRQ=-100"), 0) << a.read("console.txt");
  ASSERT_EQ(test::run_tarsk(c, "NEW INP=slide.dat OUT=slide FRQ=-100"), 0);
  std::filesystem::remove(c.dir / "slide_s1.004");
  ASSERT_EQ(test::run_tarsk(c, "RES INP=slide.dat OUT=slide FRQ=-100 RSF=slide_s1.003"), 0) << c.read("console.txt");
  EXPECT_TRUE(c.read("slide_s1.p11") == a.read("slide_s1.p11")) << "the resumed displacements differ";
  EXPECT_TRUE(c.read("slide_s1.ctc") == a.read("slide_s1.ctc")) << "the resumed pair forces differ";
  EXPECT_EQ(pair_forces(c, "slide_s1.ctc").size(), 5u);
}

// The truss rests on the plane in a pseudo-static stage, relaxed with damping: the pair force
// carries the weight, and the penalty of a relaxation step (pseudo-step 1, the fictitious
// masses r m that the listing names) leaves each node sunk by m g / (2 r m NPENAL) = g / r,
// whatever the length of the stage.
TEST(E2eContact, PseudoStaticTrussRestsOnThePlane) {
  for (const char* end : {"1.0", "100.0"}) {
    SCOPED_TRACE(std::string("stage end ") + end);
    std::string data = test::replaced_once(truss_data(), "TIME ENDTM=2.0 DTUSER=0.005",
                                           std::string("STATIC ENDTM=") + end +
                                               " SSTEP=4 NIDES=20 NPERI=100 MITER=2000 TOLER=1E-6 ITTOL=1");
    data = test::replaced_once(data, "OUTPUT TOUTD=1.0 TOUTP=1.0", std::string("OUTPUT TOUTD=") + end + " TOUTP=" + end);
    data = test::replaced_once(data, "END_HISTORY_OUTPUT\n",
                               "END_HISTORY_OUTPUT\nDAMPING DTYPE=1\n  DAMP_SET: all\n    AMPLI=1 FREQ=0.46\n    1 2\n"
                               "  END_DAMP_SET\nEND_DAMPING\n");
    test::TempDir d;
    d.write("relax.dat", data);
    ASSERT_EQ(test::run_tarsk(d, "relax.dat OUT=relax"), 0) << d.read("console.txt");
    const std::string listing = d.read("relax.rsn");
    const std::string head = "Fictitious mass: the lumped masses times";
    const std::size_t at = listing.find(head);
    ASSERT_NE(at, std::string::npos);
    const double r = std::stod(listing.substr(at + head.size(), 12));
    const std::array<double, 2> u = last_displacement(d, "relax_s1.p11");
    EXPECT_NEAR(u[1], -kG / r, 1e-3 * kG / r);
    const std::vector<PairForce> f = pair_forces(d, "relax_s1.ctc");
    ASSERT_FALSE(f.empty());
    EXPECT_NEAR(f.back().f[2], -kWeight, 1e-6 * kWeight);
  }
}

// A shell plate rests by one face on a fixed plane (its mid-surface half a thickness off it),
// pressed there by its weight: by the bottom face on a floor, or by the top face under a
// ceiling with the weight upward. A run resumed from a dump taken while it rests goes on
// exactly as the uninterrupted run and the plate stays put: the first contact step after the
// resume takes the face positions of the last force pass from the dump.
TEST(E2eContact, ResumedShellFaceContact) {
  struct Case {
    const char* face;
    std::vector<std::pair<std::string, std::string>> edits;
  };
  const std::vector<Case> cases = {
      {"bottom face on a floor", {}},
      {"top face under a ceiling",
       {{"SLAVE=SHEET BOTTOM", "SLAVE=SHEET TOP"},
        {"GVECTZ=-1.0", "GVECTZ=1.0"},
        {"  11 12 13 14\n", "  11 14 13 12\n"},
        {"    1 0.0 0.0 1.05\n", "    1 0.0 0.0 0.95\n"},
        {"    2 1.0 0.0 1.05\n", "    2 1.0 0.0 0.95\n"},
        {"    3 1.0 1.0 1.05\n", "    3 1.0 1.0 0.95\n"},
        {"    4 0.0 1.0 1.05\n", "    4 0.0 1.0 0.95\n"}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.face);
    std::string data = test::test_data("e2e/contact_shell_face.dat");
    for (const auto& [from, to] : k.edits) data = test::replaced_once(data, from, to);
    test::TempDir a, c;
    for (const test::TempDir* d : {&a, &c}) d->write("face.dat", data);
    // 300 steps, dumps every 70: the fourth dump (step 280) is the last but one.
    ASSERT_EQ(test::run_tarsk(a, "NEW INP=face.dat OUT=face FRQ=-70"), 0) << a.read("console.txt");
    ASSERT_EQ(test::run_tarsk(c, "NEW INP=face.dat OUT=face FRQ=-70"), 0);
    std::filesystem::remove(c.dir / "face_s1.005");
    ASSERT_EQ(test::run_tarsk(c, "RES INP=face.dat OUT=face FRQ=-70 RSF=face_s1.004"), 0) << c.read("console.txt");
    EXPECT_TRUE(c.read("face_s1.p11") == a.read("face_s1.p11")) << "the resumed displacements differ";
    EXPECT_TRUE(c.read("face_s1.ctc") == a.read("face_s1.ctc")) << "the resumed pair forces differ";
    veldran::RecordReader p11(c.dir / "face_s1.p11");
    ASSERT_TRUE(p11.next_record());
    double t = 0.0, uz = 0.0;
    while (p11.next_record()) {
      t = p11.get_real();
      p11.get_real();
      p11.get_real();
      uz = p11.get_real();
    }
    EXPECT_NEAR(t, 0.3, 1e-9);
    EXPECT_LT(std::fabs(uz), 1e-4);  // penetrations of 1.5e-5 carry the weight
  }
}

// A sheet stretched by a rigid punch whose pair searches globally every 100 steps (the punch's
// centroids are made again then) and keeps the smallest gap of every sheet node (the ".fc4"
// file). A run resumed from step 340 searches on steps 400 and 600 as the uninterrupted run
// does: counted from the resume, the searches of steps 440 and 540 found other gaps.
TEST(E2eContact, ResumedRunKeepsTheStepsOfTheGlobalSearches) {
  const std::string data = test::test_data("e2e/searched_dome.dat");
  test::TempDir a, c;
  for (const test::TempDir* d : {&a, &c}) {
    d->write("dome.dat", data);
    ASSERT_EQ(test::run_tarsk(*d, "NEW INP=dome.dat OUT=dome FRQ=-340"), 0) << d->read("console.txt");
  }
  std::filesystem::remove(c.dir / "dome_s1.002");
  ASSERT_EQ(test::run_tarsk(c, "RES INP=dome.dat OUT=dome FRQ=-340 RSF=dome_s1.001"), 0) << c.read("console.txt");
  for (const char* f : {"dome_s1.fc4", "dome_s1.ctc", "dome_s1.f16", "dome_s1.p11"})
    EXPECT_TRUE(c.read(f) == a.read(f)) << f << " of the resumed run differs";
}

// A 40 x 40 x 1 steel tube 40 mm long of 5 mm shells (BSQ or SHELQ), clamped at z = 0, its
// top edge struck at 1 us by a rigid wall moving down at 5 m/s (gap 0.005 mm) through the pair P
// on the mid-surface; pair forces every step.
std::string struck_tube(bool shelq) {
  constexpr double kSide = 40.0, kLength = 40.0, kSize = 5.0;
  constexpr int nw = 8, ns = 4 * nw, nz = 8;
  std::ostringstream o;
  o << "TITLE: Square tube struck at its top edge by a rigid wall\n"
    << (shelq ? "CONTROL NDIME=3 NDOFN=5 NEULR=1\n" : "CONTROL NDIME=3 NDOFN=3\n")
    << "TIME ENDTM=4E-5\nOUTPUT TOUTD=1E-9 TOUTP=1E-3\nEND_CONTROL\n"
    << "GEOMETRY_DEFINITION\n  GENERAL\n  SET NSET = TUBEN\n";
  for (int j = 0; j <= nz; ++j)
    for (int k = 0; k < ns; ++k) {
      const int w = k / nw;
      const double u = (k % nw) * kSize, h = kSide / 2;
      const double xy[4][2] = {{h, -h + u}, {h - u, h}, {-h, h - u}, {-h + u, -h}};
      o << "    " << j * ns + k + 1 << ' ' << xy[w][0] << ' ' << xy[w][1] << ' ' << j * kSize << '\n';
    }
  const double g = kLength + 0.005;
  o << "  END_SET\n  SET NSET = WALLN\n"
    << "    9101 -40 -40 " << g << "\n    9102 -40 40 " << g << "\n    9103 40 40 " << g << "\n    9104 40 -40 " << g
    << "\n  END_SET\n  SET NSET = HANDLE\n    9001 0 0 " << g + 10 << "\n  END_SET\nEND_GEOMETRY\n"
    << "MATERIAL\n  DEFINITION: MATNO = 1, MATYPE = 1, MISES, IHLINE\n"
    << "    YOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\n    UNIAX = 250, HARDS = 500\nEND_MATERIAL\n"
    << "SECTION\n  DEFINITION: SECNO = 1, SECTYP = " << (shelq ? "SHELL4" : "SHELL2")
    << "\n    NUMAT = 1, NLAYR = 5, THICK = 1\nEND_SECTION\nSET_DEFINITION\n"
    << "  ELM_TYPE: " << (shelq ? "SHELQ" : "BSQ") << ", ELSNAM = TUBE\n  NREQS 0" << (shelq ? " EULER" : "") << '\n';
  for (int j = 0, e = 0; j < nz; ++j)
    for (int k = 0; k < ns; ++k) {
      const int k1 = (k + 1) % ns;
      o << "    " << ++e << " 1 " << j * ns + k + 1 << ' ' << (j + 1) * ns + k + 1 << ' ' << (j + 1) * ns + k1 + 1 << ' '
        << j * ns + k1 + 1 << '\n';
    }
  o << "  END_ELEMENTS\n  ELM_TYPE: RIGID, ELSNAM = WALL, NELEM = 1\n  NNODE 4 RBNODE 9001 TMASS 1.0\n"
    << "    1 1 9101 9102 9103 9104\n  END_ELEMENTS\nEND_SET\n"
    << "KINEMATIC_CONDITIONS\n  BOUNDARY_CONDITIONS\n";
  for (int k = 0; k < ns; ++k) o << "    " << k + 1 << (shelq ? " 1 1 1 1 1\n" : " 1 1 1\n");
  o << (shelq ? "    9001 1 1 0 1 1\n" : "    9001 1 1 0\n")
    << "  END_BOUNDARY_CONDITIONS\n  PRESCRIBED_VELOCITIES\n    VEL_SET = CRUSH\n"
    << "    CURVE_DATA, LTYPE = 1, CONST = 1.0\n    9001 0.0 0.0 -5000.0" << (shelq ? " 0.0 0.0" : "")
    << "\n    END_VELOCITY_SET\n  END_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\n"
    << "CONTACT_DATA\n  NCONT = 4\n  PAIR_INFO\n"
    << "    IPAIR = P, SLAVE = TUBE, MASTER = WALL, INDCON = 0, \\\n    NPENAL = 1.0, TPENAL = 0.5, STATIC = 0.1\n"
    << "  END_PAIR_INFO\n  ISURF = TUBE\n    NCNOD = 0, NSEGM = 1\n  END_SURFACE\n"
    << "  ISURF = WALL\n    WRITE = 1\n  END_SURFACE\nEND_CONTACT_DATA\nEND_STRATEGY\nEND_DATA\n";
  return o.str();
}

// The impact of the wall is the elastic-plastic impact of a bar (the closed tube's walls widen
// freely, so the stress is uniaxial and the wave runs at c0 = sqrt(E / rho)): until the wave
// comes back from the clamped end, 2 L / c0 after the touch, the wall pushes with
// rho c0 A v = 32.48 kN; the doubled stress there exceeds the yield, so from then on the top
// carries the yield force sigma_y A = 40 kN (and a little hardening). The pair's force rings
// from step to step about that mean; the means over the time between show what the tube took.
TEST(E2eContact, WallStrikingATubeTakesTheImpactForceThenTheYieldForce) {
  const double rho = 7.85e-9, E = 210000.0, A = 160.0, v = 5000.0, sy = 250.0, L = 40.0;
  const double c0 = std::sqrt(E / rho), touch = 1e-6, back = touch + 2.0 * L / c0;
  for (const bool shelq : {false, true}) {
    SCOPED_TRACE(shelq ? "SHELQ" : "BSQ");
    test::TempDir d;
    d.write("tube.dat", struck_tube(shelq));
    ASSERT_EQ(test::run_tarsk(d, "tube.dat OUT=tube"), 0) << d.read("console.txt");
    const std::vector<PairForce> f = pair_forces(d, "tube_s1.ctc");
    ASSERT_GT(f.size(), 50u);
    // Mean of the force on the wall (along +z) over (a, b): each record is its step's force.
    const auto mean = [&](double a, double b) {
      double impulse = 0.0, time = 0.0;
      for (std::size_t i = 1; i < f.size(); ++i) {
        const double lo = std::max(a, f[i - 1].s), hi = std::min(b, f[i].s);
        if (hi <= lo) continue;
        impulse += f[i].f[2] * (hi - lo);
        time += hi - lo;
      }
      return time > 0.0 ? impulse / time : 0.0;
    };
    EXPECT_EQ(mean(0.0, touch), 0.0);
    // The first 2 us (three steps) the penalty takes up the top nodes' speed; over the last
    // 1 us the returning wave, spread by the mesh, arrives.
    EXPECT_NEAR(mean(touch + 2e-6, back - 1e-6), rho * c0 * A * v, 0.02 * rho * c0 * A * v);
    EXPECT_NEAR(mean(back + 2e-6, back + 12e-6), sy * A, 0.04 * sy * A);
  }
}

#endif

}  // namespace
}  // namespace tarsk::e2e_contact_test
