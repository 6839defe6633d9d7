// Runs the program on solid models in motion and checks them against mechanics worked out by
// hand: a hexahedron thrown through space moves rigidly, a cube of one hexahedron or two wedges
// oscillating on a held base has the period of its spring and mass, and a run resumed from a
// dump ends as the uninterrupted one (also for a cube of tetrahedra, node-averaged and
// constant-strain), as does an inverted tetrahedron stop the run; a cube of fibre/matrix
// composite carries its stretch by fibre and matrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "input_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::e2e_solag_run_test {
namespace {

#ifdef TARSK_EXE

// Time and the three displacements of each requested node, per history record of ".p11".
std::vector<std::vector<double>> displacements(const std::filesystem::path& p11, int nodes) {
  std::vector<std::vector<double>> out;
  veldran::RecordReader r(p11);
  EXPECT_TRUE(r.next_record());
  while (r.next_record()) {
    EXPECT_EQ(r.record_size(), 8u + 24u * static_cast<std::size_t>(nodes));
    std::vector<double> row(1 + 3 * static_cast<std::size_t>(nodes));
    for (double& v : row) v = r.get_real();
    out.push_back(row);
  }
  return out;
}

TEST(E2eSolagRun, ThrownHexahedronMovesRigidly) {
  for (const char* ngaus : {"8", "4"}) {
    SCOPED_TRACE(ngaus);
    test::TempDir d;
    d.write("thrown.dat", test::replaced_once(test::test_data("solag/thrown.dat"), "@NGAUS@", ngaus));
    ASSERT_EQ(run_tarsk(d, "thrown.dat OUT=thrown"), 0) << d.read("console.txt") << d.read("thrown.deb");
    const auto rows = displacements(d.dir / "thrown_s1.p11", 2);
    ASSERT_GE(rows.size(), 8u);
    const double v[3] = {1.0, 0.5, -0.25};
    for (const auto& row : rows)
      for (int n = 0; n < 2; ++n)
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(row[static_cast<std::size_t>(1 + 3 * n + i)], v[i] * row[0], 1e-12) << row[0];
    EXPECT_NEAR(rows.back()[0], 1.0, 1e-12);
  }
}

// The oscillator's unit cube as a SOLAG element with NGAUS "8" or "4", or, with "PRISM", as two
// wedges split along the diagonal 1-3 of the base.
std::string oscillator(const std::string& variant) {
  const std::string data = test::test_data("solag/oscillator.dat");
  const std::string set = "ELM_TYPE: SOLAG, ELSNAM = CUBE\n  NGAUS = @NGAUS@\n    1 1 1 2 3 4 5 6 7 8\n";
  if (variant == "PRISM")
    return test::replaced_once(data, set, "ELM_TYPE: PRISM, ELSNAM = CUBE\n  NGAUS = 2\n    1 1 1 2 3 5 6 7\n    2 1 1 3 4 5 7 8\n");
  // Six tetrahedra around the diagonal 1-7, node-averaged or, with STANDA, constant-strain.
  if (variant == "TETRA" || variant == "STANDA")
    return test::replaced_once(data, set,
                               "ELM_TYPE: TETRA, ELSNAM = CUBE\n  " + std::string(variant == "STANDA" ? "STANDA" : "STABIL = 0.25") +
                                   "\n    1 1 1 2 3 7\n    2 1 1 3 4 7\n    3 1 1 4 8 7\n    4 1 1 8 5 7\n"
                                   "    5 1 1 5 6 7\n    6 1 1 6 2 7\n");
  return test::replaced_once(data, "@NGAUS@", variant);
}

// The top face (mass 1/2 in all) rides on the element as on a spring of stiffness E (uniaxial
// strain, nu 0); the wedges' top nodes carry forces and masses in the same ratio, so the face
// stays plane: omega^2 = 2 E / rho = 4, u = (v0 / 2) sin 2t, first back at zero at t = pi / 2.
TEST(E2eSolagRun, HexahedronOscillatesWithItsPeriod) {
  for (const char* variant : {"8", "4", "PRISM"}) {
    SCOPED_TRACE(variant);
    test::TempDir d;
    d.write("osc.dat", oscillator(variant));
    ASSERT_EQ(run_tarsk(d, "osc.dat OUT=osc"), 0) << d.read("console.txt") << d.read("osc.deb");
    const auto rows = displacements(d.dir / "osc_s1.p11", 1);
    ASSERT_GE(rows.size(), 100u);
    const double v0 = 1e-4, amp = v0 / 2.0;
    double peak = 0.0, crossing = -1.0;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      const double t = rows[k][0], u = rows[k][3];
      EXPECT_NEAR(u, amp * std::sin(2.0 * t), 2e-3 * amp) << t;
      peak = std::max(peak, u);
      if (crossing < 0.0 && k > 0 && rows[k - 1][3] > 0.0 && u <= 0.0) {
        const double t0 = rows[k - 1][0], u0 = rows[k - 1][3];
        crossing = t0 + (t - t0) * u0 / (u0 - u);
      }
    }
    EXPECT_NEAR(peak, amp, 1e-3 * amp);
    EXPECT_NEAR(crossing, std::acos(-1.0) / 2.0, 2e-3);
  }
}

std::vector<std::string> records(const std::filesystem::path& path) {
  std::vector<std::string> out;
  veldran::RecordReader r(path);
  while (r.next_record()) out.push_back(r.get_text(r.record_size()));
  return out;
}

TEST(E2eSolagRun, ResumedPlasticRunEndsBitIdentical) {
  struct Case {
    const char* variant;
    std::size_t varin_bytes;  // the record of an element's (or a node's) internal variables
  };
  // 7 per point; a node's record leads with its label and count.
  for (const Case& k : {Case{"8", 8u * 7 * 8}, Case{"PRISM", 8u * 7 * 2}, Case{"STANDA", 8u * 7}, Case{"TETRA", 8u + 8u * 7}}) {
    SCOPED_TRACE(k.variant);
    // The oscillator on a soft Mises material: its points yield in the first quarter period.
    std::string data = oscillator(k.variant);
    data = test::replaced_once(data, "DEFINITION: MATNO = 1, MATYPE = 1\n    YOUNG = 2.0, POISS = 0.0, DENS = 1.0\n",
                "DEFINITION: MATNO = 1, MATYPE = 1, MISES, IHLINE\n    YOUNG = 2.0, POISS = 0.0, DENS = 1.0\n"
                "    UNIAX = 1.0E-5, HARDS = 0.1\n");
    data = test::replaced_once(data, "ENDTM=1.7 DTUSER=0.001", "ENDTM=0.6 DTUSER=0.001 NCDLT=0");
    test::TempDir a, b, c;
    for (const test::TempDir* d : {&a, &b, &c}) d->write("osc.dat", data);
    ASSERT_EQ(run_tarsk(a, "NEW INP=osc.dat OUT=osc FRQ=-200"), 0) << a.read("console.txt") << a.read("osc.deb");
    ASSERT_EQ(run_tarsk(b, "NEW INP=osc.dat OUT=osc FRQ=-200"), 0);
    ASSERT_EQ(run_tarsk(c, "NEW INP=osc.dat OUT=osc FRQ=-200"), 0);
    const std::string last = a.read("osc.rsf").substr(0, a.read("osc.rsf").find_first_of(" \r\n"));
    ASSERT_FALSE(last.empty());
    // Resume the third run from the dump before the last.
    const int n = std::stoi(last.substr(last.rfind('.') + 1));
    std::string prev = std::to_string(n - 1);
    prev = "osc_s1." + std::string(prev.size() < 3 ? 3 - prev.size() : 0, '0') + prev;
    ASSERT_TRUE(std::filesystem::exists(c.dir / prev)) << prev;
    std::filesystem::remove(c.dir / last);
    ASSERT_EQ(run_tarsk(c, "RES INP=osc.dat OUT=osc FRQ=-200 RSF=" + prev), 0)
        << c.read("console.txt") << c.read("osc.deb");
    const auto ra = records(a.dir / last), rb = records(b.dir / last), rc = records(c.dir / last);
    ASSERT_EQ(ra.size(), rc.size());
    std::size_t compared = 0;
    bool plastic = false;
    for (std::size_t r = 0; r < ra.size(); ++r) {
      if (ra[r] != rb[r]) continue;  // CPU times
      ++compared;
      EXPECT_EQ(ra[r], rc[r]) << "record " << r + 1;
      if (ra[r].size() == k.varin_bytes) plastic = true;
    }
    EXPECT_GT(compared, ra.size() - 4);
    EXPECT_TRUE(plastic) << "the points must have yielded";
  }
}

// The plastic oscillator run to its end in one strategy, and in two that meet half way: the
// second strategy goes on from the first one's state (the plastic strains of the points, and
// of the nodes of node-averaged tetrahedra), so both give the same displacements.
TEST(E2eSolagRun, PlasticRunInTwoStrategiesGoesOnAsInOne) {
  for (const char* variant : {"8", "PRISM", "STANDA", "TETRA"}) {
    SCOPED_TRACE(variant);
    std::string data = oscillator(variant);
    data = test::replaced_once(data, "DEFINITION: MATNO = 1, MATYPE = 1\n    YOUNG = 2.0, POISS = 0.0, DENS = 1.0\n",
                               "DEFINITION: MATNO = 1, MATYPE = 1, MISES, IHLINE\n    YOUNG = 2.0, POISS = 0.0, DENS = 1.0\n"
                               "    UNIAX = 1.0E-5, HARDS = 0.1\n");
    const std::string one = test::replaced_once(data, "ENDTM=1.7 DTUSER=0.001", "ENDTM=0.6 DTUSER=0.001 NCDLT=0");
    const std::string two =
        test::replaced_once(test::replaced_once(data, "ENDTM=1.7 DTUSER=0.001", "ENDTM=0.3 DTUSER=0.001 NCDLT=0"),
                            "END_STRATEGY\nEND_DATA", "END_STRATEGY\nNEW_STRATEGY\nTITLE: On\nTIME ENDTM=0.6\nEND_CONTROL\nEND_STRATEGY\nEND_DATA");
    test::TempDir a, b;
    a.write("osc.dat", one);
    b.write("osc.dat", two);
    ASSERT_EQ(run_tarsk(a, "osc.dat OUT=osc"), 0) << a.read("console.txt") << a.read("osc.deb");
    ASSERT_EQ(run_tarsk(b, "osc.dat OUT=osc"), 0) << b.read("console.txt") << b.read("osc.deb");
    const auto straight = displacements(a.dir / "osc_s1.p11", 1);
    auto split = displacements(b.dir / "osc_s1.p11", 1);
    const auto second = displacements(b.dir / "osc_s2.p11", 1);
    split.insert(split.end(), second.begin(), second.end());
    std::size_t compared = 0;
    for (const auto& row : split)
      for (const auto& ref : straight)
        if (std::fabs(ref[0] - row[0]) < 1e-9) {
          EXPECT_EQ(row[3], ref[3]) << "time " << row[0];
          ++compared;
          break;
        }
    EXPECT_GE(compared, 50u);
    EXPECT_NEAR(split.back()[0], 0.6, 1e-9);
  }
}

TEST(E2eSolagRun, InvertedTetrahedronStopsTheRun) {
  test::TempDir d;
  std::string data = test::replaced_once(oscillator("STANDA"), "    1 1 1 2 3 7\n", "    1 1 1 3 2 7\n");
  d.write("osc.dat", data);
  EXPECT_EQ(run_tarsk(d, "osc.dat OUT=osc"), 1);
  const std::string out = d.read("console.txt") + d.read("osc.deb");
  EXPECT_NE(out.find("AXEP04: WRONG ELEMENT DEFINITION"), std::string::npos) << out;
  EXPECT_NE(out.find("ERROR: VOLUME <= 0"), std::string::npos) << out;
}

// Every node moved as v = a X: at the last output every point of ".f16" carries the pressure
// K ln J on the diagonal, no shear and no plastic strain; ".f17" holds the set's block.
TEST(E2eSolagRun, StretchedAlikeWritesTheLogPressure) {
  test::TempDir d;
  d.write("stretched.dat", test::test_data("solag/stretched.dat"));
  ASSERT_EQ(test::run_tarsk(d, "stretched.dat OUT=st"), 0) << d.read("console.txt") << d.read("st.deb");
  std::vector<std::vector<double>> recs;
  veldran::RecordReader f16(d.dir / "st_s1.f16");
  while (f16.next_record()) {
    ASSERT_EQ(f16.record_size(), 64u);
    std::vector<double> r(8);
    for (double& v : r) v = f16.get_real();
    recs.push_back(r);
  }
  ASSERT_GE(recs.size(), 8u);
  ASSERT_EQ(recs.size() % 8, 0u);
  // E 2, nu 0: K = 2/3; at t = 1, J = 1.1^3.
  const double p = 2.0 / 3.0 * 3.0 * std::log(1.1);
  for (std::size_t g = recs.size() - 8; g < recs.size(); ++g) {
    SCOPED_TRACE(g);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(recs[g][static_cast<std::size_t>(i)], p, 1e-12);
    for (int i = 3; i < 6; ++i) EXPECT_NEAR(recs[g][static_cast<std::size_t>(i)], 0.0, 1e-12);
    EXPECT_EQ(recs[g][6], 0.0);
    EXPECT_NEAR(recs[g][7], 0.0, 1e-12);
  }
  // The mesh file holds the set: type 18, one element, its name.
  veldran::RecordReader f17(d.dir / "st_s1.f17");
  bool block = false;
  while (f17.next_record() && !block)
    if (f17.record_size() == 38) block = f17.get_int() == 18 && f17.get_int() == 1 && f17.get_text(4) == "CUBE";
  EXPECT_TRUE(block);
}

// A cube of fibre/matrix composite (matrix E 100, nu 0.25: C11 120, C12 40; fibre E 200; half
// and half) stretched to l = 1.1 along the fibres: the last ".f16" holds the Green-strain
// stresses S11 = (0.5 120 + 0.5 200) e, S22 = S33 = 40 e, e = (l^2 - 1) / 2, and no damage. With
// a matrix that damages, the damage d of the matrix is written as PV(4), the composite's 0.5 d
// as EPS and PV(1), and the matrix's stresses are reduced by 1 - d.
TEST(E2eSolagRun, CompositeCubeStretchedAlongItsFibres) {
  const double e = (1.1 * 1.1 - 1.0) / 2.0;
  for (const bool damage : {false, true}) {
    SCOPED_TRACE(damage ? "damaging matrix" : "elastic matrix");
    std::string data = test::test_data("solag/composite.dat");
    if (damage)
      data = test::replaced_once(data, "MATYPE = 7, ELASTIC\n    YOUNG = 100.0, POISS = 0.25, DENS = 1.0\n",
                                 "MATYPE = 7\n    YOUNG = 100.0, POISS = 0.25, DENS = 1.0\n    SIGAS = 5.0, ENE = 10.0\n");
    test::TempDir d;
    d.write("composite.dat", data);
    ASSERT_EQ(test::run_tarsk(d, "composite.dat OUT=co"), 0) << d.read("console.txt") << d.read("co.deb");
    std::vector<std::vector<double>> recs;
    veldran::RecordReader f16(d.dir / "co_s1.f16");
    while (f16.next_record()) {
      ASSERT_EQ(f16.record_size(), 13u * 8u);
      std::vector<double> r(13);
      for (double& v : r) v = f16.get_real();
      recs.push_back(r);
    }
    ASSERT_GE(recs.size(), 8u);
    for (std::size_t g = recs.size() - 8; g < recs.size(); ++g) {
      SCOPED_TRACE(g);
      const std::vector<double>& r = recs[g];
      const double dm = r[11];
      if (damage) {
        EXPECT_GT(dm, 0.0);
        EXPECT_LT(dm, 1.0);
      } else {
        EXPECT_EQ(dm, 0.0);
      }
      EXPECT_NEAR(r[0], 0.5 * (1 - dm) * 120 * e + 0.5 * 200 * e, 1e-12);
      EXPECT_NEAR(r[1], (1 - dm) * 40 * e, 1e-12);
      EXPECT_NEAR(r[2], (1 - dm) * 40 * e, 1e-12);
      for (int i = 3; i < 6; ++i) EXPECT_NEAR(r[static_cast<std::size_t>(i)], 0.0, 1e-12);
      // EPS, then PV(1..5): D, D, the damaged flag, the matrix's and the fibre's damage.
      const std::vector<double> pv = {0.5 * dm, 0.5 * dm, damage ? 1.0 : 0.0, dm, 0.0};
      EXPECT_DOUBLE_EQ(r[6], pv[0]);
      for (std::size_t k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(r[8 + k], pv[k]) << k;
    }
  }
}

// A free block of two by two by two hexahedra started with a checkerboard of small velocities
// (the shortest waves of the mesh) keeps vibrating with that amplitude under the automatic
// increment, also with a Poisson's ratio near one half, where the dilatational wave is fast.
TEST(E2eSolagRun, FreeBlockStaysStableUnderTheAutomaticIncrement) {
  for (const char* nu : {"0.3", "0.45"}) {
    SCOPED_TRACE(std::string("nu ") + nu);
    test::TempDir d;
    d.write("block.dat", test::replaced_once(test::test_data("solag/free_block.dat"), "@POISS@", nu));
    ASSERT_EQ(run_tarsk(d, "block.dat OUT=block"), 0) << d.read("console.txt");
    const auto rows = displacements(d.dir / "block_s1.p11", 3);
    ASSERT_GE(rows.size(), 20u);
    EXPECT_NEAR(rows.back()[0], 20.0, 1e-9);
    double umax = 0.0;
    for (const auto& row : rows)
      for (std::size_t i = 1; i < row.size(); ++i) umax = std::max(umax, std::fabs(row[i]));
    EXPECT_LT(umax, 1e-3);  // velocities 1e-3, periods of order 1
  }
}

#endif

}  // namespace
}  // namespace tarsk::e2e_solag_run_test
