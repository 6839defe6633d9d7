// Ties of nodes to rotation-free shell triangles: projection and factors, the reader and its
// refusals, the entries of numbering, the placing in a step, the restart section and the
// renumbering after a mesh change.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "input/command_reader.hpp"
#include "kin_fixture.hpp"
#include "kinematics/kinematic_apply.hpp"
#include "kinematics/shell_ties.hpp"
#include "nbst_fixture.hpp"
#include "run/kinc_db.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::test::shell_ties_test {
namespace {

using Vec = std::array<double, 3>;

// Flat regular patch: vertices (0,0,0), (1,0,0), (0,1,0) and the three far nodes that mirror
// each vertex across its opposite side.
const std::array<Vec, 6> kFlat = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {-1, 1, 0}, {1, -1, 0}}};
// The same triangle with its far nodes lifted: a curved patch.
const std::array<Vec, 6> kCurved = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.3}, {-1, 1, 0.2}, {1, -1, -0.4}}};

struct Patch {
  std::array<Vec, 6> x;
  std::array<bool, 6> present{true, true, true, true, true, true};
  std::array<const double*, 6> pos() const {
    std::array<const double*, 6> p{};
    for (std::size_t i = 0; i < 6; ++i) p[i] = present[i] ? x[i].data() : nullptr;
    return p;
  }
};

TEST(ShellTieGeometry, SlaveAboveTheCentroidOfAFlatPatch) {
  struct Case {
    const char* what;
    std::array<bool, 6> present;
  };
  // Missing neighbours are closed by the mirrored vertex, which is where the flat patch has them.
  const Case cases[] = {{"all neighbours", {true, true, true, true, true, true}},
                        {"no neighbours", {true, true, true, false, false, false}},
                        {"one boundary side", {true, true, true, true, false, true}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Patch p{kFlat, k.present};
    const Vec xs = {1.0 / 3.0, 1.0 / 3.0, 0.75};
    double xi = 0, eta = 0, h = 0;
    int iterations = 0;
    ASSERT_TRUE(shell_tie::project_on_patch(p.pos().data(), xs.data(), xi, eta, h, iterations));
    EXPECT_EQ(iterations, 1);
    EXPECT_NEAR(xi, 1.0 / 3.0, 1e-15);
    EXPECT_NEAR(eta, 1.0 / 3.0, 1e-15);
    EXPECT_NEAR(h, 0.75, 1e-15);
  }
}

// x + h n of the patch at (xi, eta) for the positions P.
Vec patch_slave(const Patch& p, double xi, double eta, double h) {
  shell_tie::PatchPoint q;
  shell_tie::patch_point(p.pos().data(), xi, eta, q);
  return {q.x[0] + h * q.n[0], q.x[1] + h * q.n[1], q.x[2] + h * q.n[2]};
}

TEST(ShellTieGeometry, FactorsAreTheDerivativeOfTheSlavePosition) {
  struct Case {
    const char* what;
    std::array<bool, 6> present;
    double xi, eta, h;
  };
  const Case cases[] = {{"inside, all neighbours", {true, true, true, true, true, true}, 0.2, 0.3, 0.4},
                        {"one boundary side", {true, true, true, true, false, true}, 0.5, 0.1, -0.3},
                        {"outside, no neighbours", {true, true, true, false, false, false}, 1.1, -0.2, 0.6}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Patch p{kCurved, k.present};
    shell_tie::PatchPoint q;
    shell_tie::patch_point(p.pos().data(), k.xi, k.eta, q);
    for (std::size_t i = 0; i < 6; ++i) {
      if (!p.present[i]) continue;
      double f[9];
      shell_tie::patch_factors(q, k.h, static_cast<int>(i), f);
      for (int d = 0; d < 3; ++d) {
        const double e = 1e-6;
        Patch plus = p, minus = p;
        plus.x[i][static_cast<std::size_t>(d)] += e;
        minus.x[i][static_cast<std::size_t>(d)] -= e;
        const Vec a = patch_slave(plus, k.xi, k.eta, k.h), b = patch_slave(minus, k.xi, k.eta, k.h);
        for (int j = 0; j < 3; ++j)
          EXPECT_NEAR(f[3 * j + d], (a[static_cast<std::size_t>(j)] - b[static_cast<std::size_t>(j)]) / (2 * e), 1e-8)
              << "node " << i << " row " << j << " dof " << d;
      }
    }
  }
}

TEST(ShellTieGeometry, PlanarFormCoordinatesAndFactors) {
  const Vec v1 = {0.2, 0.1, 0.3}, v2 = {1.5, 0.2, 0.1}, v3 = {0.4, 1.3, 0.6};
  const double* v[3] = {v1.data(), v2.data(), v3.data()};
  // A slave at vertex 1 is vertex 1.
  double L[3], h = 1.0;
  shell_tie::project_on_triangle(v, v1.data(), L, h);
  EXPECT_NEAR(L[0], 1.0, 1e-14);
  EXPECT_NEAR(L[1], 0.0, 1e-14);
  EXPECT_NEAR(L[2], 0.0, 1e-14);
  EXPECT_NEAR(h, 0.0, 1e-14);
  double xs[3], f[27];
  shell_tie::triangle_point(v, L, h, xs, f);
  for (int m = 0; m < 3; ++m)
    for (int jd = 0; jd < 9; ++jd) EXPECT_NEAR(f[9 * m + jd], m == 0 && jd % 4 == 0 ? 1.0 : 0.0, 1e-14);

  // An off-plane slave: its coordinates give it back, and the factors are the derivative.
  const Vec s = {0.6, 0.5, 1.2};
  shell_tie::project_on_triangle(v, s.data(), L, h);
  shell_tie::triangle_point(v, L, h, xs, f);
  for (int d = 0; d < 3; ++d) EXPECT_NEAR(xs[d], s[static_cast<std::size_t>(d)], 1e-14);
  std::array<Vec, 3> w = {v1, v2, v3};
  for (int m = 0; m < 3; ++m)
    for (int d = 0; d < 3; ++d) {
      const double e = 1e-6;
      double a[3], b[3], g[27];
      std::array<Vec, 3> wp = w, wm = w;
      wp[static_cast<std::size_t>(m)][static_cast<std::size_t>(d)] += e;
      wm[static_cast<std::size_t>(m)][static_cast<std::size_t>(d)] -= e;
      const double* vp[3] = {wp[0].data(), wp[1].data(), wp[2].data()};
      const double* vm[3] = {wm[0].data(), wm[1].data(), wm[2].data()};
      shell_tie::triangle_point(vp, L, h, a, g);
      shell_tie::triangle_point(vm, L, h, b, g);
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(f[9 * m + 3 * j + d], (a[j] - b[j]) / (2 * e), 1e-8);
    }
}

// ---- reader, numbering and the step -------------------------------------------------------------

// Releases the three translations of every node.
void shell_family(Tarsk& t, std::string_view task, double&, double&, int&) {
  if (task == "NEW   " || task == "NSTRA1" || task == "NSTRA2") t.npo.DOFCOD.fill(0);
}

// Nodes 1..6: the patch POINTS; node 7 the slave at SLAVE; further nodes at the origin.
struct TieModel : KinModel {
  TieModel(const std::array<Vec, 6>& points, const Vec& slave, int npoin = 7, int ndime = 3)
      : KinModel(npoin, ndime, ndime) {
    t.calls.elemnt = shell_family;
    for (int n = 1; n <= npoin; ++n)
      for (int d = 1; d <= ndime; ++d) {
        const double v = n <= 6 ? points[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(d - 1)]
                         : n == 7 ? slave[static_cast<std::size_t>(d - 1)]
                                  : 0.0;
        t.npo.COORIN(d, n) = t.npo.COORCU(d, n) = t.npo.COORPR(d, n) = v;
      }
  }
  void read_and_number(const std::string& text, std::string code = "NEW   ") {
    data(text);
    for (;;) {
      LISTEN(t.c_input, "TEST");
      const std::string key = t.c_input.WORDS[1].substr(0, 6);
      if (key == "RFNDEP")
        RDRFD0(t, code);
      else if (key == "NDEPDN")
        READP0(t, code);
      else
        break;
    }
    EQNUMS(t, code);
  }
  // One step that moves every equation by DU (three per node, in node order).
  void step(const std::vector<double>& du) {
    std::vector<double> eq(static_cast<std::size_t>(t.ctrl.NEQ), 0.0);
    for (int n = 1; n <= t.ctrl.NPOIN; ++n)
      for (int j = 1; j <= 3; ++j)
        if (const int q = t.npo.DOFCOD(j, n); q > 0) eq[static_cast<std::size_t>(q - 1)] = du[static_cast<std::size_t>(3 * (n - 1) + j - 1)];
    const double p = 0.0;
    CORACT(t, 1.0, t.kinc.PRESTB.allocated() ? current_prescribed(t.kinc) : &p, eq.data(), t.npo.COORCU, t.npo.NODSYS);
  }
  Vec at(int n) const { return {t.npo.COORCU(1, n), t.npo.COORCU(2, n), t.npo.COORCU(3, n)}; }
};

TEST(ShellTies, PlanarSlaveAtVertexOneMovesWithIt) {
  TieModel m(kCurved, kCurved[0]);
  m.t.outp.IWRIT = 1;
  m.read_and_number("RFNDEP PLANAR\n7 1 2 3\nEND_RFNDEP\nEND\n");
  const std::string l = m.listing.str();
  EXPECT_NE(l.find("   Rotation free Slave/Master Data"), std::string::npos) << l;
  EXPECT_NE(l.find("         7                         1     2     3\n"), std::string::npos) << l;
  EXPECT_NE(l.find("         7       1       2       3\n"), std::string::npos) << l;
  ASSERT_EQ(m.t.rfdp.NRFDP, 1);
  const RFDP_TIE& tie = m.t.rfdp.ties[0];
  EXPECT_NEAR(tie.coords[0], 1.0, 1e-15);
  EXPECT_NEAR(tie.coords[1], 0.0, 1e-15);
  EXPECT_NEAR(tie.coords[2], 0.0, 1e-15);
  for (int j = 1; j <= 3; ++j) EXPECT_TRUE(dof_code::is_dependent(m.t.npo.DOFCOD(j, 7)));
  EXPECT_EQ(m.t.ctrl.NEQ, 18);
  // Vertex 1 moves, the others stay: the slave moves with vertex 1.
  std::vector<double> du(21, 0.0);
  du[0] = 0.1;
  du[1] = -0.2;
  du[2] = 0.05;
  m.step(du);
  for (std::size_t d = 0; d < 3; ++d) EXPECT_NEAR(m.at(7)[d], m.at(1)[d], 1e-14);
  // The velocity of the slave is the velocity of vertex 1.
  std::vector<double> v(18, 0.0);
  for (int j = 1; j <= 3; ++j) v[static_cast<std::size_t>(m.t.npo.DOFCOD(j, 1) - 1)] = 0.5 * j;
  FArray<double> vn(3, 7);
  VELNPO(m.t, v.data(), vn);
  for (int j = 1; j <= 3; ++j) EXPECT_NEAR(vn(j, 7), 0.5 * j, 1e-14);
}

TEST(ShellTies, PatchSlaveFollowsARigidMotionOfItsPatch) {
  const Vec above = {1.0 / 3.0, 1.0 / 3.0, 0.5};
  TieModel m(kFlat, above);
  m.read_and_number("RFNDEP\nSLAVE=7 MNODES 1 2 3 4 5 6\nEND_RFNDEP\nEND\n");
  const RFDP_TIE& tie = m.t.rfdp.ties[0];
  EXPECT_NEAR(tie.coords[0], 1.0 / 3.0, 1e-15);
  EXPECT_NEAR(tie.coords[1], 1.0 / 3.0, 1e-15);
  EXPECT_NEAR(tie.coords[2], 0.5, 1e-15);
  // Each slave dof hangs on the three dofs of the six patch nodes.
  const int k = -m.t.npo.DOFCOD(1, 7);
  EXPECT_EQ(m.t.kinc.SLPTR(k + 1) - m.t.kinc.SLPTR(k), 18);
  // Turn the patch by 90 degrees about x and shift it: the slave stays at height 0.5 above the
  // centroid along the turned normal.
  std::vector<double> du(21, 0.0);
  for (int n = 1; n <= 6; ++n) {
    const Vec x = m.at(n);
    const Vec y = {x[0] + 1.0, -x[2], x[1]};  // (x, y, z) -> (x + 1, -z, y)
    for (std::size_t d = 0; d < 3; ++d) du[3 * static_cast<std::size_t>(n - 1) + d] = y[d] - x[d];
  }
  m.step(du);
  const Vec want = {1.0 / 3.0 + 1.0, -0.5, 1.0 / 3.0};
  for (std::size_t d = 0; d < 3; ++d) EXPECT_NEAR(m.at(7)[d], want[d], 1e-14);
  // The factors are those of the turned patch: vertex 1's first dof on the slave's second row
  // is the derivative of the turned normal.
  shell_tie::PatchPoint q;
  std::array<Vec, 6> turned{};
  for (int n = 1; n <= 6; ++n) turned[static_cast<std::size_t>(n - 1)] = m.at(n);
  Patch p{turned};
  shell_tie::patch_point(p.pos().data(), 1.0 / 3.0, 1.0 / 3.0, q);
  double f[9];
  shell_tie::patch_factors(q, 0.5, 0, f);
  const int k2 = -m.t.npo.DOFCOD(2, 7);
  EXPECT_NEAR(m.t.kinc.MSFACT(m.t.kinc.SLPTR(k2)), f[3], 1e-15);
}

TEST(ShellTies, MasterTriangleFromAnNbstSet) {
  // Central triangle 1-2-3 with a neighbour across each side (far nodes 4, 5, 6); slave 7.
  struct Case {
    const char* what;
    const char* text;
    std::array<int, 6> masters;  // empty when the tie is refused
  };
  const Case cases[] = {
      {"search", "RFNDEP\n7 ELMSET=SHEET\nEND_RFNDEP\nEND\n", {1, 2, 3, 4, 5, 6}},
      {"search among triangles of node 2", "RFNDEP\n7 ELMSET=SHEET MNODE=2\nEND_RFNDEP\nEND\n", {1, 2, 3, 4, 5, 6}},
      {"triangle by label", "RFNDEP\n7 ELMSET=SHEET ELEMNT=1\nEND_RFNDEP\nEND\n", {1, 2, 3, 4, 5, 6}},
      {"planar form", "RFNDEP PLANAR\n7 ELMSET=SHEET\nEND_RFNDEP\nEND\n", {1, 2, 3, 0, 0, 0}},
      {"only triangles of node 5, none under the slave", "RFNDEP\n7 ELMSET=SHEET MNODE=5\nEND_RFNDEP\nEND\n", {}},
      {"unknown label", "RFNDEP\n7 ELMSET=SHEET ELEMNT=9\nEND_RFNDEP\nEND\n", {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    NbstModel md({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {0.3, 0.2, 0.25}});
    md.triangles({{1, 2, 3}, {2, 4, 3}, {3, 5, 1}, {1, 6, 2}});
    Tarsk& t = md.t();
    t.calls.elemnt = shell_family;
    std::string code = "NEW   ";
    auto run = [&] {
      open_input_text(t.c_input, k.text);
      LISTEN(t.c_input, "TEST");
      RDRFD0(t, code);
      EQNUMS(t, code);
    };
    if (k.masters == std::array<int, 6>{}) {
      EXPECT_EQ(stop_of(run), "Kinematic constraints: invalid data");
      EXPECT_NE(md.m.listing.str().find(" Element not found in the set"), std::string::npos);
      continue;
    }
    run();
    ASSERT_EQ(t.rfdp.NRFDP, 1);
    EXPECT_EQ(t.rfdp.ties[0].masters, k.masters);
    // (L1, L2) = (0.5, 0.3) in the planar form, (xi, eta) = (0.3, 0.2) on the patch.
    EXPECT_NEAR(t.rfdp.ties[0].coords[0], t.rfdp.planar ? 0.5 : 0.3, 1e-12);
    EXPECT_NEAR(t.rfdp.ties[0].coords[1], t.rfdp.planar ? 0.3 : 0.2, 1e-12);
    EXPECT_NEAR(t.rfdp.ties[0].coords[2], 0.25, 1e-12);
  }
}

TEST(ShellTies, RefusedInput) {
  struct Case {
    const char* what;
    const char* text;
    int ndime;
    const char* stop;
  };
  const Case cases[] = {
      {"2-D model", "RFNDEP PLANAR\n7 1 2\nEND_RFNDEP\nEND\n", 2, "RDRFD0: TIES TO ROTATION-FREE SHELLS NEED A 3-D MODEL"},
      {"vertex naming no node", "RFNDEP PLANAR\n7 1 2 99\nEND_RFNDEP\nEND\n", 3, "Kinematic constraints: invalid data"},
      {"vertex left out", "RFNDEP\n7 1 0 3 4 5 6\nEND_RFNDEP\nEND\n", 3, "Kinematic constraints: invalid data"},
      {"unknown slave", "RFNDEP PLANAR\n99 1 2 3\nEND_RFNDEP\nEND\n", 3, ""},
      {"no NBST set of that name", "RFNDEP\n7 ELMSET=PLATE\nEND_RFNDEP\nEND\n", 3, "Kinematic constraints: invalid data"},
      {"slave of a node pair", "NDEPDN\n7 1\nEND_NDEPDN\nRFNDEP PLANAR\n7 1 2 3\nEND_RFNDEP\nEND\n", 3,
       "RDRFPD: Inconsistent Input Data"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TieModel m(kFlat, {0.2, 0.2, 0.1}, 7, k.ndime);
    const std::string stop = stop_of([&] { m.read_and_number(k.text); });
    if (*k.stop != '\0')
      EXPECT_EQ(stop, k.stop);
    else
      EXPECT_NE(stop, "");
  }
}

TEST(ShellTies, NonConvergingProjectionStopsNamingTheSlave) {
  // A strongly curved patch and a slave far below it: the projection has no foot point.
  std::array<Vec, 6> bent = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 2}, {-1, 1, 2}, {1, -1, 2}}};
  TieModel m(bent, {0.3, 0.3, -5.0});
  m.t.npo.LABEL(7) = 70;
  const std::string stop = stop_of([&] { m.read_and_number("RFNDEP\n70 1 2 3 4 5 6\nEND_RFNDEP\nEND\n"); });
  EXPECT_EQ(stop, "RDRFDP: PROJECTION OF SLAVE NODE 70 DOES NOT CONVERGE");
  EXPECT_NE(m.listing.str().find(" Projection of slave node       70 does not converge"), std::string::npos);
}

TEST(ShellTies, OutOfSegmentSlaveWarnsInTheLog) {
  TieModel m(kFlat, {1.2, 0.3, 0.1});
  m.read_and_number("RFNDEP PLANAR\n7 1 2 3\nEND_RFNDEP\nEND\n");
  EXPECT_NE(m.log.str().find(" Warning slave node     7 proyects out of the segment"), std::string::npos) << m.log.str();
  EXPECT_NEAR(m.t.rfdp.ties[0].coords[0], -0.5, 1e-14);
}

TEST(ShellTies, AddKeepsTiesAndTheirForm) {
  TieModel m(kFlat, {0.2, 0.2, 0.1}, 8);
  m.read_and_number("RFNDEP PLANAR\n7 1 2 3\nEND_RFNDEP\nEND\n");
  m.read_and_number("RFNDEP ADD\n8 1 2 3\nEND_RFNDEP\nEND\n", "NSTRA1");
  EXPECT_EQ(m.t.rfdp.NRFDP, 2);
  EXPECT_TRUE(m.t.rfdp.planar);
  m.read_and_number("RFNDEP\n8 1 2 3 4 5 6\nEND_RFNDEP\nEND\n", "NSTRA1");
  EXPECT_EQ(m.t.rfdp.NRFDP, 1);
  EXPECT_FALSE(m.t.rfdp.planar);
}

TEST(ShellTies, RestartRoundTripAndRenumbering) {
  TieModel m(kCurved, {0.3, 0.2, 0.4}, 8);
  m.read_and_number("RFNDEP\n7 1 2 3 4 0 6\n8 1 2 3 0 0 5\nEND_RFNDEP\nEND\n");
  auto dump = [&] {
    std::stringstream file;
    veldran::RecordWriter w(file, "dump");
    DUMP_KINC(m.t, w);
    DUMP_KC(m.t, w);
    w.flush();
    return file.str();
  };
  auto restore = [&](TieModel& back, const std::string& bytes) {
    back.t.ctrl.NEQ = m.t.ctrl.NEQ;
    back.t.npo.DOFCOD = m.t.npo.DOFCOD;
    std::stringstream in(bytes);
    veldran::RecordReader r(in, "dump");
    REST_KINC(back.t, r);
    REST_KC(back.t, r);
    EXPECT_FALSE(r.next_record());
  };
  TieModel back(kCurved, {0, 0, 0}, 8);
  restore(back, dump());
  ASSERT_EQ(back.t.rfdp.NRFDP, 2);
  EXPECT_FALSE(back.t.rfdp.planar);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(back.t.rfdp.ties[i].slave, m.t.rfdp.ties[i].slave);
    EXPECT_EQ(back.t.rfdp.ties[i].masters, m.t.rfdp.ties[i].masters);
    EXPECT_EQ(back.t.rfdp.ties[i].coords, m.t.rfdp.ties[i].coords);
  }
  EXPECT_EQ(back.t.kinc.MSFACT, m.t.kinc.MSFACT);

  // A node number beyond the model stops the resume.
  m.t.rfdp.ties[1].masters[5] = 9;
  const std::string damaged = dump();
  m.t.rfdp.ties[1].masters[5] = 5;
  TieModel bad(kCurved, {0, 0, 0}, 8);
  EXPECT_EQ(stop_of([&] { restore(bad, damaged); }), "REST_KC: bad shell tie in the restart file");

  // Node 5 (a neighbour of the second tie) disappears and the rest move up: the first tie
  // stays with its nodes renumbered, the second goes.
  m.t.npo.OLDLAB = m.t.npo.LABEL;
  const std::vector<int> labels = {1, 2, 3, 4, 6, 7, 8};
  m.t.ctrl.NPOIN = 7;
  m.t.npo.LABEL.allocate(7);
  for (int n = 1; n <= 7; ++n) m.t.npo.LABEL(n) = labels[static_cast<std::size_t>(n - 1)];
  UPDLON_KC(m.t);
  ASSERT_EQ(m.t.rfdp.NRFDP, 1);
  EXPECT_EQ(m.t.rfdp.ties[0].slave, 6);
  EXPECT_EQ(m.t.rfdp.ties[0].masters, (std::array<int, 6>{1, 2, 3, 4, 0, 5}));
}

}  // namespace
}  // namespace tarsk::test::shell_ties_test
