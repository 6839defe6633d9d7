// TETRA sets: input, start values, masses and increment, the constant-strain and node-averaged
// forces, the node tables across strategies and renumbering, records and the restart block.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "elements/solid_sets/solid_forces.hpp"
#include "elements/tetra/tetra_io.hpp"
#include "solag_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::tetra_test {
namespace {

using Nodes = std::vector<std::array<double, 3>>;

// The unit right tetrahedron (nodes 1 to 4) and node 5 across its face 2-3-4.
Nodes tetra_nodes() { return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}}; }
const char* const kTetra = "1 1 1 2 3 4\n";
const char* const kOther = "2 1 2 5 3 4\n";  // volume 1/3

// Materials and sections besides the fixture's: 12 a damage material (section 12), 13 an
// orthotropic one (section 13).
const char* const kTetraMaterials =
    "MATERIAL\nDEFINITION MATNO 12 MATYPE 7\nYOUNG 1000 POISS 0 DENS 1\nSIGAS 30 ENE 10\n"
    "DEFINITION MATNO 13 MATYPE 5\nE1 100 E2 100 NU12 0.3 DENS 1\nEND_MATERIAL\n"
    "SECTION\nDEFINITION SECNO 12 SECTYP SOLID\nNUMAT 12\nDEFINITION SECNO 13 SECTYP SOLID\nNUMAT 13\nEND_SECTION\n";

struct TetraModel : test::SolagModel {
  explicit TetraModel(const std::string& data, const Nodes& nodes = tetra_nodes())
      : SolagModel(nodes, std::string(kTetraMaterials) + data) {
    MAT_INP(t.c_input, t.mat, 3);
    t.npo.RESNOD.allocate(3, static_cast<int>(nodes.size()));
  }
  std::string read04(const std::string& name = "T") {
    return test::stop_message([&] {
      int nelem = 0;
      INPD04(t, "INPUT ", nelem, 0, name, nsets);
    });
  }
  ELE04_SET& tset(std::size_t i = 0) { return t.ele04.sets[i]; }
  std::string task04(const char* code, const FamilyTaskArgs& a = {}, const std::string& name = "") {
    return test::stop_message([&] { ELEM04(t, code, name, a); });
  }
  std::string setup() {
    int istop = 0;
    return task04("GAUSSC", {.istop = &istop});
  }
  std::string pass(int& istop) {
    t.npo.RESNOD.fill(0.0);
    return task04("RESVPL", {.istop = &istop});
  }
  std::vector<double> forces() const { return t.npo.RESNOD.storage(); }
  void move(const std::function<std::array<double, 3>(const std::array<double, 3>&)>& map) {
    for (int n = 1; n <= t.ctrl.NPOIN; ++n) {
      const auto y = map({t.npo.COORIN(1, n), t.npo.COORIN(2, n), t.npo.COORIN(3, n)});
      for (int d = 1; d <= 3; ++d) t.npo.COORCU(d, n) = y[static_cast<std::size_t>(d - 1)];
    }
  }
};

std::array<double, 3> turn(const std::array<double, 3>& x) {
  const double a = 0.4, b = -0.9;
  const double y[3] = {std::cos(a) * x[0] - std::sin(a) * x[1], std::sin(a) * x[0] + std::cos(a) * x[1], x[2]};
  return {y[0] + 2.0, std::cos(b) * y[1] - std::sin(b) * y[2], std::sin(b) * y[1] + std::cos(b) * y[2] - 1.0};
}

TEST(TetraInput, RefusedInput) {
  struct Case {
    std::string data, message;
  };
  const std::vector<Case> cases = {
      {"NNODE 8\n" + std::string(kTetra) + "END_ELEMENTS\n", "TETRA: NNODE must be 4"},
      {"BTSCAL -1 STANDA\n" + std::string(kTetra) + "END_ELEMENTS\n", "TETRA: BTSCAL must be positive"},
      {"STANDA\n1 1 1 2 3 44\nEND_ELEMENTS\n", "ELMD04: element 1: node label not found: 44"},
      {"STANDA\n1 77 1 2 3 4\nEND_ELEMENTS\n", "ELMD04: Invalid Section Number used"},
      {"NREQS 0\n1 12 1 2 3 4\nEND_ELEMENTS\n",
       "ELMD04: section 12 is not one material of type 1: node-averaged TETRA sets take only those (give STANDA)"},
      {"NREQS 0\n1 3 1 2 3 4\nEND_ELEMENTS\n",
       "ELMD04: section 3 is not one material of type 1: node-averaged TETRA sets take only those (give STANDA)"},
      {"STANDA NREQS 1\n" + std::string(kTetra) + "END_ELEMENTS\nGAUSS_POINTS\n2\n",
       "INPD04: requested point 2 names no element of the set"},
      {"STANDA\n1 12 1 2 3 4\nEND_ELEMENTS\n", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.data);
    TetraModel m(k.data);
    EXPECT_EQ(m.read04(), k.message);
  }
}

TEST(TetraInput, FormulationsAndStabilisation) {
  TetraModel m(std::string("STABIL 0.4\n") + kTetra + "END_ELEMENTS\nSTANDA STABIL 0.9\n" + kTetra +
               "END_ELEMENTS\nNREQS 0\n" + kTetra + "END_ELEMENTS\n" + kOther + "END_ELEMENTS\n");
  ASSERT_EQ(m.read04("A"), "");
  ASSERT_EQ(m.read04("B"), "");
  ASSERT_EQ(m.read04("C"), "");
  ASSERT_EQ(m.read04("A"), "");  // appended: its line is an element
  EXPECT_TRUE(m.tset(0).NODAVG);
  EXPECT_FALSE(m.tset(1).NODAVG);
  EXPECT_TRUE(m.t.ele04.AVERAGED_SETS);
  // A standard set reads no STABIL; a later node-averaged set without it keeps the first one's.
  EXPECT_EQ(m.t.ele04.STABIL, 0.4);
  EXPECT_EQ(m.tset(0).NELEM, 2);
  EXPECT_EQ(m.nsets, 3);
  EXPECT_NE(m.listing.str().find("Volume Approximation based on neighbours will be used"), std::string::npos);
  EXPECT_NE(m.listing.str().find("STANDARD Approximation Strain) will be used"), std::string::npos);
}

TEST(TetraStart, UnitTetrahedron) {
  TetraModel m(std::string("STANDA\n") + kTetra + kOther + "END_ELEMENTS\n");
  ASSERT_EQ(m.read04(), "");
  ASSERT_EQ(m.setup(), "");
  const ELE04_ELM& e = m.tset().elems[0];
  EXPECT_DOUBLE_EQ(e.DVOLU[0], 1.0 / 6.0);
  const double rows[4][3] = {{-1, -1, -1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 3; ++j) EXPECT_DOUBLE_EQ(e.CARTD[static_cast<std::size_t>(k + 4 * j)], rows[k][j]);
  // Mass: rho V per element, a quarter to each node; the listing gives the set's total.
  double total = 0.0;
  ASSERT_EQ(m.task04("LUMASS", {.totmas = &total}), "");
  EXPECT_NEAR(total, 0.5, 1e-15);
  EXPECT_NEAR(m.t.npo.MASNOD(1, 1), 1.0 / 24.0, 1e-15);
  EXPECT_NEAR(m.t.npo.MASNOD(3, 2), 1.0 / 24.0 + 1.0 / 12.0, 1e-15);
  EXPECT_NE(m.listing.str().find("\n\n\n  total mass for TETRA element :  0.5000000E+00"), std::string::npos) << m.listing.str();
  // Angles (90, 0, 0) give the rows in the turned axes.
  TetraModel r(std::string("STANDA\n1 1 1 2 3 4 90 0 0\nEND_ELEMENTS\n"));
  ASSERT_EQ(r.read04(), "");
  ASSERT_EQ(r.setup(), "");
  double rot[9];
  solag_rotation({0, 0, 0}, {90, 0, 0}, rot);
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 3; ++j)
      EXPECT_NEAR(r.tset().elems[0].CARTD[static_cast<std::size_t>(k + 4 * j)],
                  rot[3 * j] * rows[k][0] + rot[3 * j + 1] * rows[k][1] + rot[3 * j + 2] * rows[k][2], 1e-15);
  // An inverted element stops the set-up.
  TetraModel bad("STANDA\n1 1 1 3 2 4\nEND_ELEMENTS\n");
  ASSERT_EQ(bad.read04(), "");
  EXPECT_EQ(bad.setup(), "AXEP04: WRONG ELEMENT DEFINITION");
  EXPECT_NE(bad.log.str().find("ERROR: VOLUME <= 0"), std::string::npos);
}

TEST(TetraStart, CriticalIncrement) {
  for (const double bt : {1.0, 0.5}) {
    TetraModel n("STANDA BTSCAL " + std::to_string(bt) + "\n" + kTetra + "END_ELEMENTS\n");
    ASSERT_EQ(n.read04(), "");
    ASSERT_EQ(n.setup(), "");
    double dt = 10.0;
    ASSERT_EQ(n.task04("INCDLT", {.dt = &dt}), "");
    // Material 1: E 4, nu 0, rho 1: sqrt(1 / 4) = 0.5 per unit edge.
    EXPECT_NEAR(dt, 0.5 * bt, 1e-15);
  }
}

// One element of section SEC (STANDA, OPTIONS) under the uniform map X -> A X.
std::array<double, 6> standard_stress(int sec, const std::string& options, const std::function<std::array<double, 3>(const std::array<double, 3>&)>& map) {
  TetraModel m("STANDA " + options + "\n1 " + std::to_string(sec) + " 1 2 3 4\nEND_ELEMENTS\n");
  EXPECT_EQ(m.read04(), "");
  EXPECT_EQ(m.setup(), "");
  m.move(map);
  int istop = 0;
  EXPECT_EQ(m.pass(istop), "");
  EXPECT_EQ(istop, 0);
  double sum[3] = {0, 0, 0};
  for (int n = 1; n <= 5; ++n)
    for (int d = 1; d <= 3; ++d) sum[d - 1] += m.t.npo.RESNOD(d, n);
  for (double s : sum) EXPECT_NEAR(s, 0.0, 1e-12);
  return m.tset().elems[0].STRES;
}

TEST(TetraStandard, MaterialPoints) {
  auto twice = [](const std::array<double, 3>& x) { return std::array<double, 3>{2 * x[0], 2 * x[1], 2 * x[2]}; };
  // Material 1: E 4, nu 0, so 3K = 4. U^2 = 4 I: 3K ln 2 (log), 3K * 1.5 (Green, SMALL).
  const auto log_s = standard_stress(1, "", twice);
  const auto green_s = standard_stress(1, "SMALL", twice);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(log_s[static_cast<std::size_t>(i)], 4.0 * std::log(2.0), 1e-12);
    EXPECT_NEAR(green_s[static_cast<std::size_t>(i)], 4.0 * 1.5, 1e-12);
    EXPECT_NEAR(log_s[static_cast<std::size_t>(i + 3)], 0.0, 1e-12);
  }
  // Type 5 takes the Green strain either way.
  auto shear = [](const std::array<double, 3>& x) { return std::array<double, 3>{1.1 * x[0] + 0.2 * x[1], x[1], 0.9 * x[2]}; };
  EXPECT_EQ(standard_stress(13, "", shear), standard_stress(13, "SMALL", shear));
  // A rigid rotation gives no stress.
  for (double s : standard_stress(1, "", turn)) EXPECT_NEAR(s, 0.0, 1e-12);
}

TEST(TetraAveraged, PatchesAndGradients) {
  // One element: every node has h = 4, itself first; its rows are the element's in patch order.
  TetraModel one(std::string("NREQS 0\n") + kTetra + "END_ELEMENTS\n");
  ASSERT_EQ(one.read04(), "");
  ASSERT_EQ(one.task04("NEW   "), "");
  ASSERT_EQ(one.setup(), "");
  const Tetra04Nodes& a = one.t.ele04.nodes;
  ASSERT_TRUE(a.built);
  const ELE04_ELM& e = one.tset().elems[0];
  for (std::size_t n = 0; n < 4; ++n) {
    ASSERT_EQ(a.off[n + 1] - a.off[n], 4u) << n;
    EXPECT_EQ(a.patch[a.off[n]], static_cast<int>(n + 1));
    EXPECT_NEAR(a.values[14 * n], 1.0 / 6.0, 1e-7);
    for (std::size_t r = 0; r < 4; ++r) {
      const int node = a.patch[a.off[n] + r];
      for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(a.grad[3 * (a.off[n] + r) + static_cast<std::size_t>(j)], e.CARTD[static_cast<std::size_t>(node - 1 + 4 * j)], 1e-7);
    }
  }
  EXPECT_EQ(a.off[5] - a.off[4], 0u);  // node 5 is in no element
  // Two elements sharing the face 2-3-4: nodes 1 and 5 have h = 4, the shared ones h = 5; a
  // shared node's row for its own function is the volume-weighted mean of the elements' rows.
  TetraModel two(std::string("NREQS 0\n") + kTetra + kOther + "END_ELEMENTS\n");
  ASSERT_EQ(two.read04(), "");
  ASSERT_EQ(two.task04("NEW   "), "");
  ASSERT_EQ(two.setup(), "");
  const Tetra04Nodes& b = two.t.ele04.nodes;
  const std::size_t h[5] = {4, 5, 5, 5, 4};
  for (std::size_t n = 0; n < 5; ++n) EXPECT_EQ(b.off[n + 1] - b.off[n], h[n]) << n;
  const ELE04_ELM& e1 = two.tset().elems[0];
  const ELE04_ELM& e2 = two.tset().elems[1];
  const double v1 = e1.DVOLU[0], v2 = e2.DVOLU[0];
  EXPECT_NEAR(b.values[14 * 1], v1 + v2, 1e-7);
  for (int j = 0; j < 3; ++j)  // node 2 is node 2 of element 1 and node 1 of element 2
    EXPECT_NEAR(b.grad[3 * b.off[1] + static_cast<std::size_t>(j)],
                (v1 * e1.CARTD[static_cast<std::size_t>(1 + 4 * j)] + v2 * e2.CARTD[static_cast<std::size_t>(4 * j)]) / (v1 + v2), 1e-6);
}

// Two node-averaged elements of section SEC, set up.
struct Averaged : TetraModel {
  explicit Averaged(int sec = 1)
      : TetraModel("STABIL 0.3\n1 " + std::to_string(sec) + " 1 2 3 4\n2 " + std::to_string(sec) + " 2 5 3 4\nEND_ELEMENTS\n") {
    EXPECT_EQ(read04(), "");
    EXPECT_EQ(task04("NEW   "), "");
    EXPECT_EQ(setup(), "");
  }
};

TEST(TetraAveraged, RigidMotionsAndLaterStrategies) {
  Averaged m;
  m.move(turn);
  int istop = 0;
  ASSERT_EQ(m.pass(istop), "");
  for (double f : m.forces()) EXPECT_NEAR(f, 0.0, 1e-12);
  // A general deformation: forces in balance; a second strategy rebuilds the same tables and
  // gives the same forces for the same configuration.
  m.move([](const std::array<double, 3>& x) {
    return std::array<double, 3>{1.1 * x[0] + 0.1 * x[2], x[1] - 0.05 * x[0] * x[2], 0.95 * x[2] + 0.02 * x[1] * x[1]};
  });
  ASSERT_EQ(m.pass(istop), "");
  const std::vector<double> first = m.forces();
  const Tetra04Nodes before = m.t.ele04.nodes;
  double sum[3] = {0, 0, 0};
  for (std::size_t k = 0; k < first.size(); ++k) sum[k % 3] += first[k];
  for (double s : sum) EXPECT_NEAR(s, 0.0, 1e-12);
  bool nonzero = false;
  for (double f : first) nonzero = nonzero || std::fabs(f) > 1e-3;
  EXPECT_TRUE(nonzero);
  ASSERT_EQ(m.task04("NSTRA1"), "");
  ASSERT_EQ(m.setup(), "");
  EXPECT_EQ(m.t.ele04.nodes.patch, before.patch);
  EXPECT_EQ(m.t.ele04.nodes.grad, before.grad);
  ASSERT_EQ(m.pass(istop), "");
  EXPECT_EQ(m.forces(), first);
}

TEST(TetraAveraged, DilatationGivesTheConstantStrainForces) {
  // One element doubled in size: no deviatoric stress, and every node's patch is the element,
  // so the nodes' pressures (converted as the element pass converts a stress) give the forces
  // of the constant-strain element.
  auto twice = [](const std::array<double, 3>& x) { return std::array<double, 3>{2 * x[0], 2 * x[1], 2 * x[2]}; };
  std::vector<std::vector<double>> f;
  for (const char* options : {"STANDA", "STABIL 0.6"}) {
    TetraModel m(std::string(options) + "\n" + kTetra + "END_ELEMENTS\n");
    ASSERT_EQ(m.read04(), "");
    ASSERT_EQ(m.task04("NEW   "), "");
    ASSERT_EQ(m.setup(), "");
    m.move(twice);
    int istop = 0;
    ASSERT_EQ(m.pass(istop), "");
    f.push_back(m.forces());
    // The element reports the nodes' pressure 3K ln 2.
    EXPECT_NEAR(m.tset().elems[0].STRES[0], 4.0 * std::log(2.0), 1e-6);
  }
  for (std::size_t k = 0; k < f[0].size(); ++k) EXPECT_NEAR(f[1][k], f[0][k], 1e-6) << k;
}

TEST(TetraAveraged, NodeStatesFollowStateUpdate) {
  Averaged m(6);  // Mises, yield 0.01
  m.move([](const std::array<double, 3>& x) { return std::array<double, 3>{1.05 * x[0], x[1], x[2]}; });
  int istop = 0;
  m.t.stat.STATE_UPDATE = false;
  for (int k = 0; k < 2; ++k) {
    m.t.stat.STATE_PENDING = false;
    ASSERT_EQ(m.pass(istop), "");
    EXPECT_TRUE(m.t.stat.STATE_PENDING);
    EXPECT_TRUE(m.t.ele04.nodes.state.empty());
  }
  const std::vector<double> trial = m.forces();
  m.t.stat.STATE_UPDATE = true;
  ASSERT_EQ(m.pass(istop), "");
  EXPECT_EQ(m.forces(), trial);
  ASSERT_EQ(m.t.ele04.nodes.state.size(), 5u * 7u);
  const std::vector<double> state = m.t.ele04.nodes.state;
  // The element records report the nodes' mean equivalent plastic strain.
  std::ostringstream s16;
  veldran::RecordWriter f16(s16, "f16");
  OUTD04(m.t.c_input, m.t.ele04, m.tset(), m.t.mat, false, true, 0, 0.0, f16, nullptr);
  f16.flush();
  std::istringstream i16(s16.str());
  veldran::RecordReader r16(i16, "f16");
  ASSERT_TRUE(r16.next_record());
  for (int k = 0; k < 6; ++k) r16.get_real();
  double eps = 0.0;
  for (int n : m.tset().elems[0].LNODS) eps += state[static_cast<std::size_t>(m.t.ele04.nodes.state_at[static_cast<std::size_t>(n - 1)]) + 6];
  EXPECT_GT(eps, 0.0);
  EXPECT_DOUBLE_EQ(r16.get_real(), eps / 4.0);
}

TEST(TetraAveraged, RenumberedNodesKeepTheirStates) {
  // Nodes labelled 2, 4, ..., 10; a later numbering puts a new node labelled 1 first, so label
  // L moves from node L / 2 to node L / 2 + 1.
  TetraModel m("");
  for (int n = 1; n <= 5; ++n) m.t.npo.LABEL(n) = 2 * n;
  open_input_text(m.t.c_input, "NREQS 0\n1 6 2 4 6 8\n2 6 4 10 6 8\nEND_ELEMENTS\n3 6 2 6 4 1\nEND_ELEMENTS\n");
  ASSERT_EQ(m.read04(), "");
  ASSERT_EQ(m.task04("NEW   "), "");
  ASSERT_EQ(m.setup(), "");
  m.move([](const std::array<double, 3>& x) { return std::array<double, 3>{1.05 * x[0], x[1], x[2]}; });
  int istop = 0;
  m.t.stat.STATE_UPDATE = true;
  ASSERT_EQ(m.pass(istop), "");
  const std::vector<double> state = m.t.ele04.nodes.state;
  const std::vector<long long> at = m.t.ele04.nodes.state_at;
  ASSERT_EQ(state.size(), 5u * 7u);
  // Renumbering, then a block that appends an element on the new node.
  m.t.npo.OLDLAB.allocate(5);
  for (int n = 1; n <= 5; ++n) m.t.npo.OLDLAB(n) = 2 * n;
  m.t.npo.LABEL.allocate(6);
  m.t.npo.COORIN.allocate(3, 6);
  m.t.npo.COORCU.allocate(3, 6);
  m.t.npo.MASNOD.allocate(3, 6);
  m.t.npo.RESNOD.allocate(3, 6);
  m.t.npo.DOFCOD.allocate(3, 6);
  m.t.npo.DOFCOD.fill(1);
  const Nodes x = {{0, 0, -1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
  for (int n = 1; n <= 6; ++n) {
    m.t.npo.LABEL(n) = n == 1 ? 1 : 2 * (n - 1);
    for (int d = 1; d <= 3; ++d) m.t.npo.COORIN(d, n) = m.t.npo.COORCU(d, n) = x[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(d - 1)];
  }
  m.t.ctrl.NPOIN = 6;
  ASSERT_EQ(m.task04("UPDLON"), "");
  EXPECT_EQ(m.tset().elems[1].LNODS, (std::array<int, 4>{3, 6, 4, 5}));
  ASSERT_EQ(m.read04(), "");  // element 3 below the base, on the new node
  EXPECT_EQ(m.tset().elems[2].LNODS, (std::array<int, 4>{2, 4, 3, 1}));
  ASSERT_EQ(m.task04("NSTRA1"), "");
  ASSERT_EQ(m.setup(), "");
  EXPECT_NEAR(m.tset().elems[2].DVOLU[0], 1.0 / 6.0, 1e-15);
  double total = 0.0;
  ASSERT_EQ(m.task04("LUMASS", {.totmas = &total}), "");
  EXPECT_NEAR(total, 1.0 / 6.0 + 1.0 / 3.0 + 1.0 / 6.0, 1e-15);
  const Tetra04Nodes& t = m.t.ele04.nodes;
  EXPECT_EQ(t.state_at[0], -1);
  for (int n = 2; n <= 6; ++n) {
    ASSERT_GE(t.state_at[static_cast<std::size_t>(n - 1)], 0) << n;
    for (int k = 0; k < 7; ++k)
      EXPECT_EQ(t.state[static_cast<std::size_t>(t.state_at[static_cast<std::size_t>(n - 1)] + k)],
                state[static_cast<std::size_t>(at[static_cast<std::size_t>(n - 2)] + k)]);
  }
}

std::vector<double> reals(veldran::RecordReader& rd) {
  std::vector<double> v(rd.record_size() / 8);
  for (double& x : v) x = rd.get_real();
  return v;
}

TEST(TetraRecords, MeshBlockAndHistory) {
  TetraModel m(std::string("STANDA NREQS 2\n") + kTetra + kOther + "END_ELEMENTS\nGAUSS_POINTS\n2 1\n");
  ASSERT_EQ(m.read04("SET"), "");
  ASSERT_EQ(m.setup(), "");
  m.tset().elems[1].STRES = {1, 2, 3, 0, 0, 0};
  std::ostringstream s17, s16, sh;
  veldran::RecordWriter f17{s17, "f17"}, f16{s16, "f16"}, hist{sh, "p21"};
  MASE04(m.t.c_input, m.tset(), m.t.mat, f17, [&](int& unit) -> veldran::RecordWriter& {
    unit = 21;
    return hist;
  });
  OUTD04(m.t.c_input, m.t.ele04, m.tset(), m.t.mat, true, true, 1, 0.25, f16, &hist);
  f17.flush();
  f16.flush();
  hist.flush();
  std::istringstream i17(s17.str());
  veldran::RecordReader r17(i17, "f17");
  ASSERT_TRUE(r17.next_record());
  EXPECT_EQ(r17.get_int(), 5);
  EXPECT_EQ(r17.get_int(), 2);
  EXPECT_EQ(r17.get_text(3), "SET");
  ASSERT_TRUE(r17.next_record());
  EXPECT_EQ(r17.get_int(), 1);
  EXPECT_EQ(r17.get_int(), 4);
  EXPECT_EQ(r17.get_int(), 8);
  EXPECT_EQ(r17.get_int(), 0);
  ASSERT_TRUE(r17.next_record());
  EXPECT_EQ(r17.record_size(), 20u);  // section, four nodes
  std::istringstream ih(sh.str());
  veldran::RecordReader h(ih, "p21");
  ASSERT_TRUE(h.next_record());
  EXPECT_EQ(h.get_int(), 2);
  ASSERT_TRUE(h.next_record());
  EXPECT_EQ(h.get_int(), 4);
  ASSERT_TRUE(h.next_record());
  EXPECT_EQ(reals(h), std::vector<double>{0.25});
  ASSERT_TRUE(h.next_record());
  const std::vector<double> second = reals(h);
  ASSERT_EQ(second.size(), 9u);
  EXPECT_EQ(second[0], 1.0);
  EXPECT_NEAR(second[7], std::sqrt(3.0), 1e-12);  // von Mises of (1, 2, 3)
  ASSERT_TRUE(h.next_record());
  EXPECT_EQ(reals(h)[0], 0.0);
  EXPECT_FALSE(h.next_record());
  EXPECT_NE(m.listing.str().find(" ELEM   S-XX         S-YY"), std::string::npos);
}

std::string dump_all(TetraModel& m) {
  std::ostringstream os;
  veldran::RecordWriter w(os, "rst");
  for (const ELE04_SET& s : m.t.ele04.sets) DUMP04(m.t.c_input, m.t.ele04, s, w);
  w.flush();
  return os.str();
}

TEST(TetraRecords, RestartRoundTripWithNodeStates) {
  Averaged m(6);
  m.move([](const std::array<double, 3>& x) { return std::array<double, 3>{1.05 * x[0], x[1], x[2]}; });
  int istop = 0;
  m.t.stat.STATE_UPDATE = true;
  ASSERT_EQ(m.pass(istop), "");
  ASSERT_FALSE(m.t.ele04.nodes.state.empty());
  const std::string first = dump_all(m);
  // Read back into a fresh model of the same nodes and materials.
  TetraModel r("");
  std::istringstream is(first);
  veldran::RecordReader rd(is, "rst");
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(rd.next_record());
  int nelem = 0, nsets = 0;
  ASSERT_EQ(test::stop_message([&] { INPD04(r.t, "RESTAR", nelem, 0, "T", nsets, &rd); }), "");
  EXPECT_FALSE(rd.next_record());
  EXPECT_EQ(r.t.ele04.STABIL, 0.3);
  // The driver's dump goes to the restart unit: a file of the test's own folder.
  test::TempDir tmp;
  r.t.c_input.units.open(50, tmp.dir / "dump", veldran::FileForm::record, veldran::OpenMode::replace);
  ASSERT_EQ(r.task04("DUMPIN"), "");  // rebuilds the tables before a dump
  r.t.c_input.units.close_all();
  EXPECT_EQ(tmp.read("dump"), first);
  EXPECT_EQ(dump_all(r), first);
  // The rebuilt tables carry the same node states and give the same forces.
  r.move([](const std::array<double, 3>& x) { return std::array<double, 3>{1.05 * x[0], x[1], x[2]}; });
  r.t.stat.STATE_UPDATE = true;
  ASSERT_EQ(m.pass(istop), "");
  ASSERT_EQ(r.pass(istop), "");
  EXPECT_EQ(r.forces(), m.forces());
  EXPECT_EQ(r.t.ele04.nodes.state, m.t.ele04.nodes.state);
}

}  // namespace
}  // namespace tarsk::tetra_test
