// Runs the program on a small model of beams, a bar and spot welds, set in motion, and on the
// same model turned in space (coordinates, nodal systems and translational velocities turned,
// angular velocities given in the nodal axes as before): the displacement histories are the
// first ones turned.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "input_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::e2e_turned_model_test {
namespace {

#ifdef TARSK_EXE

using Vec = std::array<double, 3>;

// Euler angles in degrees of the turned model and its rotation Rz(a) Rx(b) Rz(c).
constexpr double kAngles[3] = {30.0, 50.0, -20.0};

Vec turned(const Vec& v) {
  const double d = std::acos(-1.0) / 180.0;
  const double sa = std::sin(kAngles[0] * d), ca = std::cos(kAngles[0] * d);
  const double sb = std::sin(kAngles[1] * d), cb = std::cos(kAngles[1] * d);
  const double sc = std::sin(kAngles[2] * d), cc = std::cos(kAngles[2] * d);
  const double r[9] = {ca * cc - sa * cb * sc, sa * cc + ca * cb * sc, sb * sc, -(sa * cb * cc + ca * sc),
                       ca * cb * cc - sa * sc, sb * cc, sa * sb, -ca * sb, cb};
  Vec out{};
  for (std::size_t i = 0; i < 3; ++i) out[i] = r[i] * v[0] + r[i + 3] * v[1] + r[i + 6] * v[2];
  return out;
}

// 15 digits keep every record within the reader's 88 columns.
std::string num(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.15g", v);
  return b;
}

struct Node {
  int label;
  Vec x;
  Vec v;  // translational velocity
  Vec w;  // angular velocity in the nodal axes
};

// A beam of three elements along x clamped at node 1; a bar from its free end to node 5; a
// rotational spot weld joining the free end to node 6 beside it, and a rotational ground weld
// holding node 7.
const std::vector<Node> kNodes = {
    {1, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},          {2, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    {3, {2, 0, 0}, {0, 0, 0}, {0, 0, 0}},          {4, {3, 0, 0}, {0, 0.01, 0.02}, {0.03, 0, 0.01}},
    {5, {3, 1, 0.5}, {0.01, 0, -0.01}, {0, 0, 0}}, {6, {3, 0.1, 0}, {0, 0, 0.01}, {0.02, 0, 0}},
    {7, {0, 2, 0}, {0.01, 0.02, 0}, {0, 0.01, 0.05}},
};

std::string model(bool turn) {
  std::string s =
      "TITLE: Beams, a bar and spot welds in motion\n"
      "CONTROL NDIME=3 NDOFN=6 NEULR=1\nTIME ENDTM=3.0 DTUSER=0.01\nOUTPUT TOUTD=0.25 TOUTP=10.0\nEND_CONTROL\n"
      "GEOMETRY_DEFINITION\n  GENERAL\n  SET NSET = ALL\n";
  for (const Node& n : kNodes) {
    const Vec x = turn ? turned(n.x) : n.x;
    s += "    " + std::to_string(n.label) + ' ' + num(x[0]) + ' ' + num(x[1]) + ' ' + num(x[2]);
    if (turn) s += ' ' + num(kAngles[0]) + ' ' + num(kAngles[1]) + ' ' + num(kAngles[2]);
    s += '\n';
  }
  s += "  END_SET\nEND_GEOMETRY\n"
       "MATERIAL\n  DEFINITION: MATNO = 1, MATYPE = 1\n    YOUNG = 1.0, POISS = 0.25, DENS = 1.0\n"
       "  DEFINITION: MATNO = 2, MATYPE = 20\n    YOUNG = 1.0\nEND_MATERIAL\n"
       "SECTION\n  DEFINITION: SECNO = 1, SECTYP = BEAM\n    NUMAT = 1, B = 0.3, H = 0.2\n"
       "  DEFINITION: SECNO = 2, SECTYP = TRUSS\n    NUMAT = 1, AREA = 0.05, STYPE = 3\n"
       "  DEFINITION: SECNO = 3, SECTYP = SPOT\n    NUMAT = 2, ASTIFF = 0.5, RSTIFF = 0.2, TMASS = 0.4, RMASS = 0.1\n"
       "END_SECTION\n"
       "SET_DEFINITION\n  ELM_TYPE: BEAM, ELSNAM = BEAMS\n  NREQS 0 NNODE 2\n"
       "    1 1 1 2\n    2 1 2 3\n    3 1 3 4\n  END_ELEMENTS\n"
       "  ELM_TYPE: TRUSS, ELSNAM = BAR\n  NREQS 0\n    1 2 4 5\n  END_ELEMENTS\n"
       "  ELM_TYPE: SPOT, ELSNAM = WELDS\n  NNODE 2 NREQS 0\n    1 3 4 6\n    2 3 7\n  END_ELEMENTS\nEND_SET\n"
       "KINEMATIC_CONDITIONS\n  BOUNDARY_CONDITIONS\n    1 1 1 1 1 1 1\n  END_BOUNDARY_CONDITIONS\n"
       "END_KINEMATIC_CONDITIONS\n"
       "HISTORY_OUTPUT\n  DISPLACEMENTS\n    3 4 5 6 7\n  END_DISPLACEMENTS\nEND_HISTORY_OUTPUT\n"
       "INITIAL_CONDITIONS\n  VELOCITIES\n";
  for (const Node& n : kNodes) {
    const Vec v = turn ? turned(n.v) : n.v;
    s += "    " + std::to_string(n.label);
    for (double c : v) s += ' ' + num(c);
    s += " /\n     ";
    for (double c : n.w) s += ' ' + num(c);
    s += '\n';
  }
  s += "  END_VELOCITIES\nEND_INITIAL_CONDITIONS\nEND_STRATEGY\nEND_DATA\n";
  return s;
}

// The history records of ".p11": time, then per node its values.
std::vector<std::vector<double>> history(const std::filesystem::path& p11) {
  std::vector<std::vector<double>> out;
  veldran::RecordReader r(p11);
  EXPECT_TRUE(r.next_record());
  while (r.next_record()) {
    std::vector<double> row(r.record_size() / 8);
    for (double& v : row) v = r.get_real();
    out.push_back(row);
  }
  return out;
}

TEST(E2eTurnedModel, DisplacementsTurnWithTheModel) {
  test::TempDir a, b;
  a.write("m.dat", model(false));
  b.write("m.dat", model(true));
  ASSERT_EQ(test::run_tarsk(a, "m.dat OUT=m"), 0) << a.read("m.deb");
  ASSERT_EQ(test::run_tarsk(b, "m.dat OUT=m"), 0) << b.read("m.deb");
  const auto base = history(a.dir / "m_s1.p11");
  const auto turn = history(b.dir / "m_s1.p11");
  ASSERT_EQ(base.size(), turn.size());
  ASSERT_GE(base.size(), 12u);
  constexpr std::size_t kNodesOut = 5;
  const std::size_t per = (base[0].size() - 1) / kNodesOut;
  ASSERT_GE(per, 3u);
  double largest = 0.0;
  for (std::size_t k = 0; k < base.size(); ++k) {
    ASSERT_EQ(turn[k].size(), base[k].size());
    EXPECT_EQ(turn[k][0], base[k][0]);
    for (std::size_t n = 0; n < kNodesOut; ++n) {
      const std::size_t o = 1 + per * n;
      const Vec u{base[k][o], base[k][o + 1], base[k][o + 2]};
      const Vec expected = turned(u);
      for (std::size_t i = 0; i < 3; ++i) {
        largest = std::max(largest, std::fabs(u[i]));
        EXPECT_NEAR(turn[k][o + i], expected[i], 1e-10) << "time " << base[k][0] << " node " << n << " component " << i;
      }
    }
  }
  EXPECT_GT(largest, 1e-3);
}

#endif

}  // namespace
}  // namespace tarsk::e2e_turned_model_test
