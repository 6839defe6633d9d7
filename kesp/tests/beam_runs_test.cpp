// Beam runs from their problem files, checked against mechanics: the tip of an L-shaped frame
// and its root reactions, the elastica of a cantilever under a tip load, a rigid quarter turn of
// an unloaded beam, the power balance and Newmark's relations of dynamic runs, the stop at the
// iteration limit, and the curve files of a converged cantilever.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "beam3d/compb3d.hpp"
#include "beam3d/finite_rotation.hpp"
#include "beam3d/section_law.hpp"
#include "beam_fixture.hpp"

namespace kesp::test::beam_runs_test {

using Point = std::array<double, 3>;

std::string fmt(double v) {
  std::ostringstream s;
  s.precision(17);
  s << v;
  return s.str();
}

// The body of a beam problem: nodes at the points, elements of the given node lists (2 nodes, or
// 3: end, middle, end), NGAUS points each; the default cross-section (0.1 wide along local y, 0.2
// along local z).
BeamModel frame(const std::vector<Point>& points, const std::vector<std::vector<int>>& ends, int ngaus, int large,
                int nincm) {
  BeamModel m;
  m.switches = "1 " + std::to_string(large) + " 0";
  // The band LU under finite rotations (their tangent is not symmetric), Cholesky otherwise.
  m.sizes = std::to_string(points.size()) + " " + std::to_string(ends.size()) + " 1 1 " + std::to_string(nincm) +
            (large == 1 ? " 0 2 0 0" : " 0 4 0 0");
  m.elements.clear();
  for (std::size_t e = 0; e < ends.size(); ++e) {
    m.elements += std::to_string(e + 1) + " 1 0 0.0 1 " + std::to_string(ends[e].size()) + " " + std::to_string(ngaus) + " 1 ";
    for (int node : ends[e]) m.elements += " " + std::to_string(node);
    m.elements += "\n";
  }
  m.coordinates.clear();
  for (std::size_t n = 0; n < points.size(); ++n) {
    m.coordinates += std::to_string(n + 1) + " " + fmt(points[n][0]) + " " + fmt(points[n][1]) + " " + fmt(points[n][2]) + "\n";
  }
  return m;
}

// One load case: control record, point loads (node and six values each, the last at node
// NPOIN), fixity records, then the increment cards.
std::string load_case(const std::string& control, const std::string& loads, const std::vector<std::string>& fixities,
                      const std::string& cards) {
  std::string text = "1\nCASO\n" + control + "\n" + loads + "FIN\n" + std::to_string(fixities.size()) + " 0\n";
  for (const std::string& f : fixities) text += f + "\n";
  return text + "0\n0\n" + cards;
}
const char* const kClamped = "1 111111 0 0 0 0 0 0";

// A straight chain of n elements from the origin along X.
std::vector<Point> line(int n, double length) {
  std::vector<Point> p;
  for (int i = 0; i <= n; ++i) p.push_back({length * i / n, 0.0, 0.0});
  return p;
}
// n elements of nnode nodes along the chain of nodes 1 to (nnode - 1) n + 1.
std::vector<std::vector<int>> chain(int n, int nnode = 2) {
  std::vector<std::vector<int>> e;
  for (int i = 0; i < n; ++i) {
    std::vector<int> nodes;
    for (int a = 1; a <= nnode; ++a) nodes.push_back((nnode - 1) * i + a);
    e.push_back(nodes);
  }
  return e;
}

class BeamRuns : public BeamStores {
 protected:
  // Total of dof d (1..6) of input node n after the run.
  double total(int n, int d, int column = 1) const {
    const Kesp& k = *k_;
    const int p = std::abs(k.mat.LPNTN(n));
    return k.mat.TDISP(static_cast<int>(k.compb3d->BASE6(2, p)) - 6 + d, column);
  }
  // Entry (i, j) of the stiffness of section 1 as the section law formed it.
  double section(int i, int j) const {
    const COMPB3D& c = *k_->compb3d;
    return c.BASE4.record(1, 1, 1)[c.lay.IBD4[4] + packed_index(std::min(i, j), std::max(i, j))];
  }
  // The numbers of a listing line after its first `skip` characters.
  static std::vector<double> numbers(const std::string& text, std::size_t skip = 0) {
    std::istringstream in(text.substr(std::min(skip, text.size())));
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    return v;
  }
};

// Member a along X, clamped at the origin; member b along Y from its end; a load P along Z at
// the free end. One-point elements: the tip deflection is exact for the discretisation.
TEST_F(BeamRuns, LShapedFrame) {
  const int n = 3;
  const double a = 2.0, b = 1.5, p = 0.5;
  // Nodes 1 to n + 1 along member a, a spare node (held by no element but fixed: it reacts
  // with nothing), then member b up to the tip, the last node.
  std::vector<Point> points = line(n, a);
  points.push_back({5.0, 5.0, 5.0});
  for (int j = 1; j <= n; ++j) points.push_back({a, b * j / n, 0.0});
  const int spare = n + 2, tip = 2 * n + 2;
  std::vector<std::vector<int>> ends = chain(n);
  ends.push_back({n + 1, n + 3});
  for (int j = n + 3; j < tip; ++j) ends.push_back({j, j + 1});
  BeamModel m = frame(points, ends, 1, 0, 5);
  m.load_cases = load_case("1 1 1 0 0 0 0", std::to_string(tip) + "\n0 0 " + fmt(p) + " 0 0 0\n",
                           {kClamped, std::to_string(spare) + " 111111 0 0 0 0 0 0"},
                           "1 1.0 0 1e-8 5 0 2 0 1 2 0 0 0 0 0\n");
  ASSERT_EQ(run_beam(m), "");
  const double ei = section(2, 2), s = section(6, 6), k44 = section(4, 4);
  const double want = p * (a * a * a + b * b * b) * (1 - 1.0 / (4 * n * n)) / (3 * ei) + p * (a + b) / s + p * b * b * a / k44;
  EXPECT_NEAR(total(tip, 3), want, 1e-12 * want);
  const double reaction[6] = {0.0, 0.0, -p, -b * p, a * p, 0.0};
  for (int d = 1; d <= 6; ++d) {
    EXPECT_NEAR(k_->mat.TREACM(1, d), reaction[d - 1], 1e-10) << d;
    EXPECT_EQ(k_->mat.TREACM(2, d), 0.0) << d;
  }
  // With NOUTP(4) 1 the iteration blocks of a small-displacement run go to their own file.
  k_.reset();
  EXPECT_NE(read("fort.26").find("0 IITER.=  1  COD. DE CONVERG.=   0"), std::string::npos);
  EXPECT_EQ(read("t.mec.log").find("IITER.="), std::string::npos);
}

// A cantilever of length L bent about its weak axis by a tip load with P L^2 / EI = 1, in ten
// increments with finite rotations; the listing gives the stored section forces as they are.
TEST_F(BeamRuns, Elastica) {
  struct Case {
    std::string name;
    int elements, nnode, ngaus;
    double first_point;  // distance of element 1's first point from the root
  };
  const double len = 10.0, ei = 210000.0 * 0.2 * 0.001 / 12;
  const double p = ei / (len * len);
  for (const Case& c : {Case{"20 two-node elements, one point", 20, 2, 1, 0.25},
                        Case{"10 three-node elements, two points", 10, 3, 2, 0.5 * (1 - std::sqrt(1.0 / 3))}}) {
    SCOPED_TRACE(c.name);
    const int nodes = (c.nnode - 1) * c.elements + 1;
    BeamModel m = frame(line(nodes - 1, len), chain(c.elements, c.nnode), c.ngaus, 1, 10);
    m.load_cases = load_case("1 10 1 0 0 0 0", std::to_string(nodes) + "\n0 " + fmt(p) + " 0 0 0 0\n", {kClamped},
                             "10 0.1 0 1e-6 20 0 3 0 0 2 0 0 0 0 0\n");
    ASSERT_EQ(run_beam(m), "");
    ASSERT_NEAR(section(3, 3), ei, 1e-7 * ei);
    EXPECT_NEAR(total(nodes, 2) / len, 0.30172, 0.01 * 0.30172);
    EXPECT_NEAR(-total(nodes, 1) / len, 0.05643, 0.01 * 0.05643);
    EXPECT_NEAR(total(nodes, 6), 0.46135, 0.01 * 0.46135);
    // The last block of section forces: element 1, its first point, as stored.
    const double* stored = k_->compb3d->BASE1.record(1, 1, 1, 1);
    const std::vector<double> forces(stored, stored + 6);
    k_.reset();
    const std::vector<std::string> block = lines_from("t.mec.sal", "RESULTADOS EN LA SALIDA =   1.00000");
    std::size_t at = 0;
    while (at < block.size() && block[at].find("GENERALIZED STRESSES") == std::string::npos) ++at;
    while (at < block.size() && block[at].find("ELEMENT NO. =    1") == std::string::npos) ++at;
    ASSERT_LT(at + 2, block.size());
    const std::vector<double> listed = numbers(block[at + 2]);
    ASSERT_EQ(listed.size(), 9u);
    for (int i = 0; i < 6; ++i) {
      EXPECT_NEAR(listed[static_cast<std::size_t>(3 + i)], forces[static_cast<std::size_t>(i)],
                  2e-6 * std::abs(forces[static_cast<std::size_t>(i)]) + 1e-20);
    }
    // The moment at the root point: the load times its lever arm on the bent beam.
    const double arm = len * (1 - 0.05643) - c.first_point;
    EXPECT_NEAR(std::abs(listed[5]), p * arm, 0.01 * p * arm);
    TearDown();
    SetUp();
  }
}

// A quarter turn about an oblique axis prescribed at the clamped end of an unloaded beam, in
// nine increments: the beam turns rigidly, strains nothing and reacts with nothing.
TEST_F(BeamRuns, RigidQuarterTurn) {
  const int n = 4;
  const double len = 2.0, half_pi = std::acos(-1.0) / 2;
  const double axis[3] = {0.0, 0.6, 0.8};
  const double theta[3] = {0.0, 0.6 * half_pi, 0.8 * half_pi};
  BeamModel m = frame(line(n, len), chain(n), 2, 1, 9);
  m.load_cases = load_case("1 9 0 0 0 0 0", "",
                           {"1 111111 0 0 0 " + fmt(theta[0]) + " " + fmt(theta[1]) + " " + fmt(theta[2])},
                           "9 " + fmt(1.0 / 9) + " 0 1e-6 20 0 2 0 0 2 0 0 0 0 0\n");
  ASSERT_EQ(run_beam(m), "");
  double r[9];
  tensrot_(theta, r);
  for (int node = 1; node <= n + 1; ++node) {
    SCOPED_TRACE("node " + std::to_string(node));
    const double x = len * (node - 1) / n;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR((i == 0 ? x : 0.0) + total(node, i + 1), r[i] * x, 1e-9);
      EXPECT_NEAR(total(node, 4 + i), half_pi * axis[i], 1e-9);
    }
  }
  const COMPB3D& c = *k_->compb3d;
  for (int el = 1; el <= n; ++el) {
    for (int g = 1; g <= 2; ++g) {
      const double* rec = c.BASE1.record(el, g, 1, 1);
      // Forces of a stiffness of thousands and strains: nothing, to the round-off of nine turned
      // frames (the band LU leaves moments of 4e-8).
      for (int w = 0; w < 12; ++w) EXPECT_NEAR(rec[w], 0.0, 1e-7) << "element " << el << " point " << g << " word " << w + 1;
      // The accepted axes are the input axes turned.
      for (int j = 1; j <= 3; ++j) {
        for (int i = 1; i <= 3; ++i) {
          double want = 0.0;
          for (int q = 1; q <= 3; ++q) want += r[(i - 1) + 3 * (q - 1)] * c.LOCGLOB(el, g, q, j, 1);
          EXPECT_NEAR(c.LOCGLOB(el, g, i, j, 3), want, 1e-9);
        }
      }
    }
  }
  for (int d = 1; d <= 6; ++d) EXPECT_NEAR(k_->mat.TREACM(1, d), 0.0, 1e-8) << d;
}

// Dynamic runs of a cantilever under a suddenly applied tip load, without and with Rayleigh
// damping: at every increment the deformation, kinetic and dissipated powers add up to the
// input power, and the listed tip displacement, velocity and acceleration of consecutive
// increments satisfy Newmark's relations for beta 0.3025 and gamma 0.6.
TEST_F(BeamRuns, DynamicPowerBalanceAndNewmark) {
  struct Case {
    std::string name;
    double rayla, raylb;
  };
  const int n = 4, steps = 20;
  const double len = 2.0, dt = 2e-6, beta = 0.3025, gamma = 0.6;
  for (const Case& c : {Case{"undamped", 0.0, 0.0}, Case{"Rayleigh damping", 1e4, 1e-6}}) {
    SCOPED_TRACE(c.name);
    BeamModel m = frame(line(n, len), chain(n), 2, 0, steps);
    m.load_cases = load_case("1 " + std::to_string(steps) + " 1 0 0 1 1", std::to_string(n + 1) + "\n0 10.0 0 0 0 0\n",
                             {kClamped}, std::to_string(steps) + " 1.0 " + fmt(dt) + " 1e-8 10 0 1 0 0 2 0 0 0 0 0\n");
    std::string din = "0 " + fmt(dt) + " " + std::to_string(steps) + " " + std::to_string(steps) + " 1 " + fmt(c.rayla) +
                      " " + fmt(c.raylb) + " 0.3025 0.6 0 0 0 0 1 0\n";
    for (int i = 0; i < steps; ++i) din += "1.0 0 0\n";
    write("t.din", din);
    ASSERT_EQ(run_beam(m), "");
    k_.reset();
    // Per increment: the powers, and the tip's listed y displacement, velocity, acceleration.
    std::vector<std::array<double, 2>> powers;
    std::vector<std::array<double, 3>> tip;
    double dissipated = 0.0;
    int block = 0;  // 1 displacements, 2 velocities, 3 accelerations
    for (const std::string& l : lines("t.mec.sal")) {
      if (l.find("Pot. (def.)+(cin.)+(disip.):") != std::string::npos) powers.push_back({numbers(l, 30)[0], 0.0});
      if (l.find("Pot. introducida           :") != std::string::npos) powers.back()[1] = numbers(l, 30)[0];
      if (l.find("Energ. disipada            :") != std::string::npos) dissipated = numbers(l, 30)[0];
      if (l.find("X-DESP.") != std::string::npos) {
        block = 1;
        tip.push_back({});
      }
      if (l.find("X-VELO") != std::string::npos) block = 2;
      if (l.find("X-ACEL") != std::string::npos) block = 3;
      const std::vector<double> v = numbers(l);
      if (block > 0 && !v.empty() && v[0] == n + 1 && v.size() >= 4) tip.back()[static_cast<std::size_t>(block - 1)] = v[2];
    }
    ASSERT_EQ(powers.size(), static_cast<std::size_t>(steps));
    ASSERT_EQ(tip.size(), static_cast<std::size_t>(steps));
    for (const auto& pw : powers) EXPECT_NEAR(pw[0], pw[1], 2e-6 * std::abs(pw[1]) + 1e-12);
    if (c.rayla == 0.0) {
      EXPECT_EQ(dissipated, 0.0);
    } else {
      EXPECT_GT(dissipated, 0.0);
    }
    std::array<double, 3> before = {0.0, 0.0, 0.0};
    for (int i = 0; i < steps; ++i) {
      SCOPED_TRACE("increment " + std::to_string(i + 1));
      const std::array<double, 3>& now = tip[static_cast<std::size_t>(i)];
      const double u = before[0] + dt * before[1] + dt * dt * ((0.5 - beta) * before[2] + beta * now[2]);
      const double v = before[1] + dt * ((1 - gamma) * before[2] + gamma * now[2]);
      const double su = std::abs(now[0]) + std::abs(before[0]) + dt * std::abs(before[1]) + dt * dt * (std::abs(before[2]) + std::abs(now[2]));
      const double sv = std::abs(now[1]) + std::abs(before[1]) + dt * (std::abs(before[2]) + std::abs(now[2]));
      // Six digits listed: each value is off by at most 5e-6 of itself.
      EXPECT_NEAR(now[0], u, 5e-6 * su);
      EXPECT_NEAR(now[1], v, 5e-6 * sv);
      before = now;
    }
    // The trace lines of the dynamic forces go to their own files, not to the listing.
    EXPECT_EQ(read("t.mec.sal").find("SMALL ELOAD"), std::string::npos);
    EXPECT_NE(read("fort.32").find(" SMALL ELOAD(I,1) ELOAD(I,2) TLOAD IELEM           4"), std::string::npos);
    TearDown();
    SetUp();
  }
}

// At small amplitude the finite-rotation dynamics (point kinematics turned into the section
// frame, rotating-section inertia) follow the small-displacement run, here on an oblique
// cantilever whose section frames are far from the global axes.
TEST_F(BeamRuns, FiniteRotationDynamicsAtSmallAmplitude) {
  const int n = 4, steps = 12;
  const double dt = 2e-6;
  std::vector<Point> points;
  for (int i = 0; i <= n; ++i) points.push_back({2.0 * i / (3 * n), 4.0 * i / (3 * n), 4.0 * i / (3 * n)});
  std::vector<std::vector<double>> runs[2];
  for (int large : {0, 1}) {
    SCOPED_TRACE("LARGE " + std::to_string(large));
    BeamModel m = frame(points, chain(n), 2, large, steps);
    m.load_cases = load_case("1 " + std::to_string(steps) + " 1 0 0 1 1", std::to_string(n + 1) + "\n2e-5 -1e-5 0 0 0 1e-6\n",
                             {kClamped}, std::to_string(steps) + " 1.0 " + fmt(dt) + " 1e-5 10 0 1 0 0 2 0 0 0 0 0\n");
    std::string din = "0 " + fmt(dt) + " " + std::to_string(steps) + " " + std::to_string(steps) + " 1 0 0 0.3025 0.6 0 0 0 0 1 0\n";
    for (int i = 0; i < steps; ++i) din += "1.0 0 0\n";
    write("t.din", din);
    ASSERT_EQ(run_beam(m), "");
    k_.reset();
    bool listed = false;  // within a block of displacements
    for (const std::string& l : lines("t.mec.sal")) {
      if (l.find("X-DESP.") != std::string::npos) listed = true;
      if (l.find("VELOCIDAD Y ACELERACION") != std::string::npos) listed = false;
      const std::vector<double> v = numbers(l);
      if (listed && v.size() == 7 && v[0] == n + 1) runs[large].push_back(v);
    }
    ASSERT_EQ(runs[large].size(), static_cast<std::size_t>(steps));
    TearDown();
    SetUp();
  }
  // Translations against the largest translation, rotations against the largest rotation.
  for (int d = 1; d <= 6; ++d) {
    double peak = 0.0;
    for (const std::vector<double>& v : runs[0]) {
      for (int q = d <= 3 ? 1 : 4; q <= (d <= 3 ? 3 : 6); ++q) peak = std::max(peak, std::abs(v[static_cast<std::size_t>(q)]));
    }
    ASSERT_GT(peak, 0.0);
    for (int i = 0; i < steps; ++i) {
      EXPECT_NEAR(runs[1][static_cast<std::size_t>(i)][static_cast<std::size_t>(d)], runs[0][static_cast<std::size_t>(i)][static_cast<std::size_t>(d)],
                  1e-4 * peak)
          << "dof " << d << ", increment " << i + 1;
    }
  }
}

// A finite-rotation increment that needs more iterations than the card allows: the report of
// the smallest ratio, the stop, and exit status 1 from the program.
TEST_F(BeamRuns, IterationLimitStopsTheRun) {
  const int n = 4;
  BeamModel m = frame(line(n, 2.0), chain(n), 1, 1, 5);
  m.load_cases = load_case("1 1 1 0 0 0 0", std::to_string(n + 1) + "\n0 0.5 0 0 0 0\n", {kClamped},
                           "1 1.0 0 1e-8 2 0 2 0 0 2 0 0 0 0 0\n");
  EXPECT_EQ(run_beam(m), "STOP:  >>>>  DETENIDO en CONVER POR FALTA DE CONVERGENCIA");
  k_.reset();
  const std::string listing = read("t.mec.sal");
  EXPECT_NE(listing.find(" ---> NO HAY CONVERGENCIA <-- minima norma= "), std::string::npos);
  EXPECT_NE(listing.find("  iteracion=    2"), std::string::npos);
  const ProgramRun r = FolderTest::run(KESP_EXE, "t.dts");
  EXPECT_EQ(r.status, 1);
}

// Curves of a converged cantilever (the tip's rotation against the root's reaction, and the
// time against the axial stress of a section cell), the same in both beam classes.
TEST_F(BeamRuns, CurvesOfAConvergedCantilever) {
  const int n = 10;
  std::vector<std::string> files[2];
  for (const char* type : {"VIGAS3D", "SUBPROG"}) {
    SCOPED_TRACE(type);
    BeamModel m = frame(line(n, 10.0), chain(n), 2, 0, 5);
    m.type = type;
    m.curves = "CURV,    2\nROTACION PUNTA\nX-DISPL    11    5    1    0    0\nY-TREAC     1    3    0    0    0\n"
               "AXIL CELDA\nX-IINCS     0    0    0    0    0\nY-STRES     2    1    1    0    1\n";
    m.load_cases = load_case("1 3 1 0 0 0 0", std::to_string(n + 1) + "\n0 0 1.0 0 0 0\n", {kClamped},
                             "3 1.0 0.5 1e-8 5 0 2 0 0 2 0 0 0 0 0\n");
    ASSERT_EQ(run_beam(m), "");
    const double rotation = total(n + 1, 5), reaction = k_->mat.TREACM(1, 3);
    k_.reset();
    const std::vector<std::string> aa = lines("t.AA");
    ASSERT_EQ(aa.size(), 9u);
    EXPECT_EQ(aa[5], "      0.00000000E+00      0.00000000E+00");
    for (int i = 1; i <= 3; ++i) {
      const std::vector<double> xy = numbers(aa[static_cast<std::size_t>(5 + i)]);
      ASSERT_EQ(xy.size(), 2u);
      EXPECT_NEAR(xy[0], rotation * i / 3, 5e-8 * std::abs(rotation));
      EXPECT_NEAR(xy[1], reaction * i / 3, 5e-8 * std::abs(reaction));
    }
    EXPECT_NEAR(reaction, -3.0, 1e-9);
    // The linear section law keeps no cell stresses: the cell curve follows the time (DTIME 0.5
    // an increment) at 0.
    const std::vector<std::string> ab = lines("t.AB");
    ASSERT_EQ(ab.size(), 9u);
    EXPECT_EQ(ab[8], "      0.15000000E+01      0.00000000E+00");
    files[type[0] == 'S'] = aa;
    TearDown();
    SetUp();
  }
  EXPECT_EQ(files[0], files[1]);
}

}  // namespace kesp::test::beam_runs_test
