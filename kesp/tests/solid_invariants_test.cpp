// Properties every correct analysis of 3D solids keeps: rigid motions strain
// nothing, a turned model gives turned results, the node numbering and the
// order of an element's nodes change nothing, tetrahedra pass the patch test
// and the reactions balance the loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "analysis_fixture.hpp"
#include "kesp_fixture.hpp"

namespace kesp::test::solid_invariants_test {

namespace {

using Mat3 = std::array<std::array<double, 3>, 3>;

constexpr double kE = 210000.0, kNu = 0.3;

Mat3 identity() { return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }

Mat3 product(const Mat3& a, const Mat3& b) {
  Mat3 c{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      for (int l = 0; l < 3; ++l) c[i][j] += a[i][l] * b[l][j];
    }
  }
  return c;
}

Mat3 transposed(const Mat3& a) {
  Mat3 t{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) t[i][j] = a[j][i];
  }
  return t;
}

Point3 transform(const Mat3& a, const Point3& p) {
  return {a[0][0] * p.x + a[0][1] * p.y + a[0][2] * p.z, a[1][0] * p.x + a[1][1] * p.y + a[1][2] * p.z,
          a[2][0] * p.x + a[2][1] * p.y + a[2][2] * p.z};
}

// The rotation by angle (radians) about the axis (not necessarily of unit
// length).
Mat3 rotation(Point3 axis, double angle) {
  const double n = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  const double x = axis.x / n, y = axis.y / n, z = axis.z / n, c = std::cos(angle), s = std::sin(angle);
  return {{{c + x * x * (1 - c), x * y * (1 - c) - z * s, x * z * (1 - c) + y * s},
           {y * x * (1 - c) + z * s, c + y * y * (1 - c), y * z * (1 - c) - x * s},
           {z * x * (1 - c) - y * s, z * y * (1 - c) + x * s, c + z * z * (1 - c)}}};
}

// A stress or strain vector (xx, yy, xy, zz, xz, yz) as a symmetric tensor and
// back.
Mat3 tensor(const double* v) { return {{{v[0], v[2], v[4]}, {v[2], v[1], v[5]}, {v[4], v[5], v[3]}}}; }
std::array<double, 6> vector6(const Mat3& t) { return {t[0][0], t[1][1], t[0][1], t[2][2], t[0][2], t[1][2]}; }

// The stress of the elastic steel for a strain vector with engineering shears.
std::array<double, 6> hooke(const std::array<double, 6>& e) {
  const double lambda = kE * kNu / ((1 + kNu) * (1 - 2 * kNu)), mu = kE / (2 * (1 + kNu));
  const double trace = e[0] + e[1] + e[3];
  return {lambda * trace + 2 * mu * e[0],
          lambda * trace + 2 * mu * e[1],
          mu * e[2],
          lambda * trace + 2 * mu * e[3],
          mu * e[4],
          mu * e[5]};
}

std::string format_point(const Point3& p) {
  char text[100];
  std::snprintf(text, sizeof text, "%.17g %.17g %.17g", p.x, p.y, p.z);
  return text;
}

// A mesh of hexahedra (8 nodes) and tetrahedra (4 nodes); node n at nodes[n -
// 1].
struct Mesh {
  std::vector<Point3> nodes;
  std::vector<std::vector<int>> elements;

  int npoin() const { return static_cast<int>(nodes.size()); }
  Model model(const std::string& switches = "1 0 1 1 0", int isolver = 5, int krenu = 0) const {
    Model m;
    m.switches = switches;
    m.sizes = std::to_string(nodes.size()) + " " + std::to_string(elements.size()) + " 1 1 1 1 10 0 " +
              std::to_string(isolver) + " " + std::to_string(krenu) + " 0 0 0";
    if (isolver == 3) m.gmres = "200 800 1.0E-10 0";
    m.elements.clear();
    for (std::size_t e = 0; e < elements.size(); ++e) {
      const std::vector<int>& n = elements[e];
      m.elements +=
          std::to_string(e + 1) + " 1 1 10.0 6 1 " + std::to_string(n.size()) + (n.size() == 4 ? " 1 1" : " 2 1");
      for (int a : n) m.elements += " " + std::to_string(a);
      m.elements += "\n";
    }
    m.coordinates.clear();
    for (std::size_t n = 0; n < nodes.size(); ++n)
      m.coordinates += std::to_string(n + 1) + " " + format_point(nodes[n]) + "\n";
    // Isotropic: the shear modulus given is E / (2 (1 + nu)), as the defaults
    // of the others.
    m.materials = steel_material(1);
    m.materials.replace(m.materials.find("7.8e-9"), 6, "2.5");
    m.materials.replace(m.materials.find("80769.0"), 7, "80769.230769230766");
    return m;
  }
};

Mesh mesh_of(const Block& b) {
  Mesh m;
  m.nodes.resize(static_cast<std::size_t>(b.nodes()));
  for (int k = 0; k <= b.nz; ++k) {
    for (int j = 0; j <= b.ny; ++j) {
      for (int i = 0; i <= b.nx; ++i) m.nodes[static_cast<std::size_t>(b.node(i, j, k) - 1)] = b.at(i, j, k);
    }
  }
  for (int k = 0; k < b.nz; ++k) {
    for (int j = 0; j < b.ny; ++j) {
      for (int i = 0; i < b.nx; ++i) {
        m.elements.push_back({b.node(i, j, k), b.node(i + 1, j, k), b.node(i + 1, j + 1, k), b.node(i, j + 1, k),
                              b.node(i, j, k + 1), b.node(i + 1, j, k + 1), b.node(i + 1, j + 1, k + 1),
                              b.node(i, j + 1, k + 1)});
      }
    }
  }
  return m;
}

double signed_volume(const Mesh& m, const std::vector<int>& t) {
  const Point3 &a = m.nodes[static_cast<std::size_t>(t[0] - 1)], &b = m.nodes[static_cast<std::size_t>(t[1] - 1)],
               &c = m.nodes[static_cast<std::size_t>(t[2] - 1)], &d = m.nodes[static_cast<std::size_t>(t[3] - 1)];
  const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, v[3] = {c.x - a.x, c.y - a.y, c.z - a.z},
               w[3] = {d.x - a.x, d.y - a.y, d.z - a.z};
  return (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
          u[2] * (v[0] * w[1] - v[1] * w[0])) /
         6.0;
}

// Every hexahedron split into six tetrahedra around its diagonal from corner 1
// to corner 7 (neighbours split their common faces alike), each with its nodes
// in the positive sense.
Mesh tetrahedra_of(const Mesh& hexa) {
  Mesh m;
  m.nodes = hexa.nodes;
  // The six paths 1 -> a -> b -> 7 along the cube's edges (corners numbered as
  // in the element).
  static const int chains[6][2] = {{2, 3}, {2, 6}, {4, 3}, {4, 8}, {5, 6}, {5, 8}};
  for (const std::vector<int>& h : hexa.elements) {
    for (const auto& c : chains) {
      std::vector<int> t = {h[0], h[static_cast<std::size_t>(c[0] - 1)], h[static_cast<std::size_t>(c[1] - 1)], h[6]};
      if (signed_volume(m, t) < 0.0) std::swap(t[1], t[2]);
      m.elements.push_back(t);
    }
  }
  return m;
}

// The nodes on the surface of the unit cube.
std::vector<int> surface_nodes(const Mesh& m) {
  std::vector<int> s;
  for (int n = 1; n <= m.npoin(); ++n) {
    const Point3& p = m.nodes[static_cast<std::size_t>(n - 1)];
    const bool inside =
        p.x > 1e-12 && p.x < 1 - 1e-12 && p.y > 1e-12 && p.y < 1 - 1e-12 && p.z > 1e-12 && p.z < 1 - 1e-12;
    if (!inside) s.push_back(n);
  }
  return s;
}

// A load case: point loads (node, force), self-weight (FI THETA HI GRAVY, or
// empty), face loads (element, nodes, traction at each node: one line each),
// fixities and the increment cards.
struct LoadCase {
  std::vector<std::pair<int, Point3>> point_loads;
  std::string weight;
  std::vector<std::string> faces;
  std::vector<std::string> fixities;
  int increments = 1;
  std::string cards = increment_card(1, 1.0, 10, 2, 1.0e-8);

  std::string text(int npoin) const {
    std::string s = "LOAD CASE\n1 1\n0 " + std::to_string(increments) + " " + (point_loads.empty() ? "0" : "1") + " " +
                    (weight.empty() ? "0" : "1") + " " + (faces.empty() ? "0" : "1") + " 0 0\n";
    for (const auto& [node, f] : point_loads) s += std::to_string(node) + "\n" + format_point(f) + "\n";
    if (!point_loads.empty() && point_loads.back().first != npoin) s += std::to_string(npoin) + "\n0 0 0\n";
    if (!weight.empty()) s += weight + "\n1 1\n";
    if (!faces.empty()) {
      s += std::to_string(faces.size()) + "\n";
      for (const std::string& f : faces) s += f + "\n";
    }
    s += "END OF LOADS\n" + std::to_string(fixities.size()) + " 0\n";
    for (const std::string& f : fixities) s += f + "\n";
    return s + "0\n0\n" + cards;
  }
};

std::string fixity(int node, const std::string& code, const Point3& u) {
  return std::to_string(node) + " " + code + " " + format_point(u);
}

}  // namespace

class SolidInvariants : public KespRun {
 protected:
  int dof(int node, int d) const {
    const int p = std::abs(k_->mat.LPNTN(node));
    return static_cast<int>(k_->mat.VBAS6(k_->ent.IB6_1 + 1, p)) - static_cast<int>(k_->mat.VBAS6(1, p)) + d;
  }
  Point3 displacement(int node) const {
    return {k_->mat.TDISP(dof(node, 1), 1), k_->mat.TDISP(dof(node, 2), 1), k_->mat.TDISP(dof(node, 3), 1)};
  }
  Point3 reaction(int record) const {
    return {k_->mat.TREACM(record, 1), k_->mat.TREACM(record, 2), k_->mat.TREACM(record, 3)};
  }
  // The saved stress of point (i, j, l) of an element (the single point of a
  // tetrahedron is 1 1 1).
  std::vector<double> stress(int element, int i, int j, int l) const {
    return k_->mat.BAS1_V3D.full(k_->mat.POS_12(element, i, j, l, 1, 1));
  }
  // Runs the mesh with one load case; "" when the run ends normally.
  std::string run_case(const Mesh& mesh, const LoadCase& c, const std::string& switches = "1 0 1 1 0", int isolver = 5,
                       int krenu = 0) {
    Model m = mesh.model(switches, isolver, krenu);
    m.load_cases = "1\n" + c.text(mesh.npoin());
    return run_model(m.text());
  }
};

TEST_F(SolidInvariants, RigidMotionsStrainNothing) {
  // The surface of a distorted cube carried to x = Q U X + c: the free inner
  // node follows and the second Piola-Kirchhoff stress is that of U alone,
  // whatever the rotation Q.
  struct Case {
    std::string name;
    Mat3 q, u;
    bool tetrahedra;
  };
  const Mat3 turn = rotation({1.0, -2.0, 0.7}, 0.7);
  const Mat3 stretch = {{{1.04, 0.0, 0.0}, {0.0, 0.98, 0.0}, {0.0, 0.0, 1.01}}};
  const std::vector<Case> cases = {
      {"turned", turn, identity(), false},
      {"turned a quarter about z", rotation({0, 0, 1}, M_PI / 2), identity(), false},
      {"turned and stretched", turn, stretch, false},
      {"tetrahedra turned and stretched", turn, stretch, true},
  };
  const Point3 shift{0.3, -0.2, 0.1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Mesh hexa = mesh_of(distorted_unit_cube());
    const Mesh mesh = c.tetrahedra ? tetrahedra_of(hexa) : hexa;
    const Mat3 f = product(c.q, c.u);
    auto motion = [&](const Point3& x) {
      const Point3 y = transform(f, x);
      return Point3{y.x + shift.x - x.x, y.y + shift.y - x.y, y.z + shift.z - x.z};
    };
    LoadCase lc;
    for (int n : surface_nodes(mesh))
      lc.fixities.push_back(fixity(n, "111", motion(mesh.nodes[static_cast<std::size_t>(n - 1)])));
    ASSERT_EQ(run_case(mesh, lc, "1 1 1 1 0"), "");
    const int inner = distorted_unit_cube().node(1, 1, 1);
    const Point3 expected = motion(mesh.nodes[static_cast<std::size_t>(inner - 1)]);
    const Point3 got = displacement(inner);
    EXPECT_NEAR(got.x, expected.x, 1e-9);
    EXPECT_NEAR(got.y, expected.y, 1e-9);
    EXPECT_NEAR(got.z, expected.z, 1e-9);
    const Mat3 c2 = product(transposed(c.u), c.u);
    const std::array<double, 6> green = {(c2[0][0] - 1) / 2, (c2[1][1] - 1) / 2, c2[0][1],
                                         (c2[2][2] - 1) / 2, c2[0][2],           c2[1][2]};
    const std::array<double, 6> s = hooke(green);
    const int points = c.tetrahedra ? 1 : 2;
    for (int el = 1; el <= static_cast<int>(mesh.elements.size()); ++el) {
      for (int i = 1; i <= points; ++i) {
        for (int j = 1; j <= points; ++j) {
          for (int l = 1; l <= points; ++l) {
            const std::vector<double> r = stress(el, i, j, l);
            for (int q = 0; q < 6; ++q) EXPECT_NEAR(r[q], s[static_cast<std::size_t>(q)], 1e-7 * kE) << el << " " << q;
          }
        }
      }
    }
  }
}

TEST_F(SolidInvariants, LawOfTheCurrentConfigurationIsObjective) {
  // The same motions with the law mapped to the current configuration (NLAG 2): a rotation
  // strains nothing, and a rotation after a stretch leaves the saved stresses and strains of
  // the stretch alone.
  const Mat3 turn = rotation({1.0, -2.0, 0.7}, 0.7);
  const Mat3 stretch = {{{1.04, 0.02, 0.0}, {0.02, 0.98, -0.01}, {0.0, -0.01, 1.01}}};
  const Mesh mesh = mesh_of(distorted_unit_cube());
  const int inner = distorted_unit_cube().node(1, 1, 1);
  for (const std::string switches : {"1 1 1 2 0", "1 1 0 2 0"}) {
    SCOPED_TRACE("switches " + switches);
    // The saved records (stress and strain) of every point after the motion f.
    auto records = [&](const Mat3& f) {
      LoadCase lc;
      for (int n : surface_nodes(mesh)) {
        const Point3 x = mesh.nodes[static_cast<std::size_t>(n - 1)], y = transform(f, x);
        lc.fixities.push_back(fixity(n, "111", {y.x - x.x, y.y - x.y, y.z - x.z}));
      }
      EXPECT_EQ(run_case(mesh, lc, switches), "");
      const Point3 x = mesh.nodes[static_cast<std::size_t>(inner - 1)], y = transform(f, x), u = displacement(inner);
      EXPECT_NEAR(u.x, y.x - x.x, 1e-9);
      EXPECT_NEAR(u.y, y.y - x.y, 1e-9);
      EXPECT_NEAR(u.z, y.z - x.z, 1e-9);
      std::vector<double> v;
      for (int el = 1; el <= 8; ++el) {
        for (int p = 0; p < 8; ++p) {
          const std::vector<double> r = stress(el, 1 + p / 4, 1 + p / 2 % 2, 1 + p % 2);
          v.insert(v.end(), r.begin(), r.begin() + 6);
          v.insert(v.end(), r.begin() + k_->ent.IB1[1], r.begin() + k_->ent.IB1[1] + 6);
        }
      }
      return v;
    };
    for (double x : records(turn)) EXPECT_NEAR(x, 0.0, 1e-9 * kE);
    const std::vector<double> alone = records(stretch), turned = records(product(turn, stretch));
    double largest = 0.0;
    for (double x : alone) largest = std::max(largest, std::abs(x));
    ASSERT_GT(largest, 1.0);
    for (std::size_t i = 0; i < alone.size(); ++i) {
      EXPECT_NEAR(turned[i], alone[i], 1e-9 * largest) << "element " << i / 96 + 1 << ", word " << i % 12;
    }
  }
}

namespace {

// A 3 x 2 x 2 block with moved inner points (its bottom z = 0 stays plane),
// clamped at x = 0, loaded at two far nodes, by its own weight and by a
// traction on one face.
Block loaded_block() {
  Block b;
  b.nx = 3;
  b.ny = b.nz = 2;
  b.place = [](int i, int j, int k) {
    Point3 p{1.0 * i, 1.0 * j, 1.0 * k};
    if (j == 1) p.x += 0.1 * i - 0.05;
    if (k == 1) p.y -= 0.07 * j;
    if ((i == 1 || i == 2) && k > 0) p.z += 0.04 * (j - 1);
    return p;
  };
  return b;
}

// The weight record of gravity g acting against the unit direction d.
std::string weight_along(const Point3& d, double g) {
  const double theta = std::acos(d.z), fi = std::atan2(d.x, -d.y);
  char text[120];
  std::snprintf(text, sizeof text, "%.17g %.17g 0 %.17g", fi * 180.0 / M_PI, theta * 180.0 / M_PI, g);
  return text;
}

// A run of loaded_block(): its name, the head switches and the element kind.
struct BlockCase {
  std::string name, switches;
  bool tetrahedra;
};

// The loads of loaded_block() turned by q (the mesh is turned by the caller).
LoadCase block_loads(const Block& b, const Mat3& q, bool tetrahedra) {
  LoadCase lc;
  lc.point_loads = {{b.node(3, 1, 2), transform(q, {0, 40, 0})}, {b.nodes(), transform(q, {10, -30, 200})}};
  lc.weight = weight_along(transform(q, {0.6, 0.0, -0.8}),
                           9.81);  // the weight acts along -d
  // The bottom face of the far element of the first row: on the hexahedron a
  // uniform traction, on a triangle of it (a face of the first tetrahedron) one
  // that varies.
  const Point3 t1 = transform(q, {0, 2, -5}), t2 = transform(q, {3, 1, -2});
  const std::string corners =
      std::to_string(b.node(2, 0, 0)) + " " + std::to_string(b.node(3, 0, 0)) + " " + std::to_string(b.node(3, 1, 0));
  if (tetrahedra) {
    lc.faces.push_back(std::to_string(6 * (b.nx - 1) + 1) + "\n" + corners + "\n" + format_point(t1) + " " +
                       format_point(t2) + " " + format_point(t1));
  } else {
    lc.faces.push_back(std::to_string(b.nx) + "\n" + corners + " " + std::to_string(b.node(2, 1, 0)) + "\n" +
                       format_point(t1) + " " + format_point(t1) + " " + format_point(t1) + " " + format_point(t1));
  }
  for (int k = 0; k <= b.nz; ++k) {
    for (int j = 0; j <= b.ny; ++j) lc.fixities.push_back(fixity(b.node(0, j, k), "111", {0, 0, 0}));
  }
  return lc;
}

}  // namespace

TEST_F(SolidInvariants, TurnedModelGivesTurnedResults) {
  const std::vector<BlockCase> cases = {
      {"small strains", "1 0 1 1 0", false},
      {"large displacements", "1 1 1 1 0", false},
      {"tetrahedra", "1 0 1 1 0", true},
  };
  const Mat3 q = rotation({0.3, 1.0, -0.5}, 1.1);
  const Block b = loaded_block();
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Mesh hexa = mesh_of(b);
    const Mesh mesh = c.tetrahedra ? tetrahedra_of(hexa) : hexa;
    ASSERT_EQ(run_case(mesh, block_loads(b, identity(), c.tetrahedra), c.switches), "");
    if (c.switches == "1 0 1 1 0") {
      EXPECT_EQ(k_->ent.IITER, 1);  // linear: one iteration
    }
    std::vector<Point3> u, r;
    std::vector<std::array<double, 6>> s;
    const int points = c.tetrahedra ? 1 : 8;
    for (int n = 1; n <= mesh.npoin(); ++n) u.push_back(displacement(n));
    for (int i = 1; i <= k_->ent.NVFIX; ++i) r.push_back(reaction(i));
    for (int el = 1; el <= static_cast<int>(mesh.elements.size()); ++el) {
      for (int p = 0; p < points; ++p) {
        const std::vector<double> v = stress(el, 1 + p / 4, 1 + p / 2 % 2, 1 + p % 2);
        s.push_back({v[0], v[1], v[2], v[3], v[4], v[5]});
      }
    }
    double umax = 0.0, rmax = 0.0, smax = 0.0;
    for (const Point3& p : u) umax = std::max({umax, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
    for (const Point3& p : r) rmax = std::max({rmax, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
    for (const auto& v : s) {
      for (double x : v) smax = std::max(smax, std::abs(x));
    }
    Mesh turned = mesh;
    for (Point3& p : turned.nodes) p = transform(q, p);
    ASSERT_EQ(run_case(turned, block_loads(b, q, c.tetrahedra), c.switches), "");
    for (int n = 1; n <= mesh.npoin(); ++n) {
      const Point3 want = transform(q, u[static_cast<std::size_t>(n - 1)]), got = displacement(n);
      EXPECT_NEAR(got.x, want.x, 1e-9 * umax) << n;
      EXPECT_NEAR(got.y, want.y, 1e-9 * umax) << n;
      EXPECT_NEAR(got.z, want.z, 1e-9 * umax) << n;
    }
    for (int i = 1; i <= k_->ent.NVFIX; ++i) {
      const Point3 want = transform(q, r[static_cast<std::size_t>(i - 1)]), got = reaction(i);
      EXPECT_NEAR(got.x, want.x, 1e-9 * rmax) << i;
      EXPECT_NEAR(got.y, want.y, 1e-9 * rmax) << i;
      EXPECT_NEAR(got.z, want.z, 1e-9 * rmax) << i;
    }
    std::size_t at = 0;
    for (int el = 1; el <= static_cast<int>(mesh.elements.size()); ++el) {
      for (int p = 0; p < points; ++p) {
        const Mat3 t = product(product(q, tensor(s[at++].data())), transposed(q));
        const std::array<double, 6> want = vector6(t);
        const std::vector<double> v = stress(el, 1 + p / 4, 1 + p / 2 % 2, 1 + p % 2);
        for (int x = 0; x < 6; ++x)
          EXPECT_NEAR(v[x], want[static_cast<std::size_t>(x)], 1e-8 * smax) << el << " " << p << " " << x;
      }
    }
  }
}

namespace {

// The steel's material records with orthotropic elastic constants and material axes turned
// by the three angles (degrees).
std::string orthotropic_material(double a1, double a2, double a3) {
  std::string text = steel_material(1);
  const double e1 = 210000.0, e2 = 70000.0, e3 = 30000.0, n12 = 0.3, n13 = 0.25, n23 = 0.35;
  char line[400];
  std::snprintf(line, sizeof line, "0 0 0 %.17g %.17g %.17g %.17g %.17g %.17g %.17g 30000 20000 12000", n12 * e2 / e1,
                e2, n13, n13 * e3 / e1, e3, n23, n23 * e3 / e2);
  const std::string r6 = "0 0 0 0.3 210000.0 0.3 0.3 210000.0 0.3 0.3 80769.0 0 0";
  text.replace(text.find(r6), r6.size(), line);
  std::snprintf(line, sizeof line, "%.17g %.17g %.17g 0 0 0 0 0 0 1 1 1 1 1 1", a1, a2, a3);
  const std::string r7 = "0 0 0 0 0 0 0 0 0 1 1 1 1 1 1";
  text.replace(text.find(r7), r7.size(), line);
  text.replace(text.find("7.8e-9"), 6, "2.5");
  return text;
}

}  // namespace

TEST_F(SolidInvariants, MaterialAxesTurnWithTheModel) {
  // An orthotropic block whose material axes are turned by R = Rz(a1) Rx(a2) Rz(a3) gives the
  // results of the block turned by R^T with unturned axes, turned back by R.
  struct Case {
    std::string name;
    double a1, a2, a3;
  };
  const std::vector<Case> cases = {
      {"about z", 30, 0, 0},
      {"about x", 0, 40, 0},
      {"three angles", 25, 35, -50},
  };
  const Block b = loaded_block();
  const Mesh mesh = mesh_of(b);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double d = M_PI / 180;
    const Mat3 r =
        product(product(rotation({0, 0, 1}, c.a1 * d), rotation({1, 0, 0}, c.a2 * d)), rotation({0, 0, 1}, c.a3 * d));
    Model m = mesh.model();
    m.materials = orthotropic_material(c.a1, c.a2, c.a3);
    m.load_cases = "1\n" + block_loads(b, identity(), false).text(mesh.npoin());
    ASSERT_EQ(run_model(m.text()), "");
    std::vector<Point3> u;
    for (int n = 1; n <= mesh.npoin(); ++n) u.push_back(displacement(n));
    std::vector<Mat3> s;
    for (int el = 1; el <= static_cast<int>(mesh.elements.size()); ++el) s.push_back(tensor(stress(el, 1, 2, 1).data()));
    double umax = 0.0, smax = 0.0;
    for (const Point3& p : u) umax = std::max({umax, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
    for (const Mat3& t : s) {
      for (const auto& row : t) {
        for (double x : row) smax = std::max(smax, std::abs(x));
      }
    }
    Mesh turned = mesh;
    const Mat3 back = transposed(r);
    for (Point3& p : turned.nodes) p = transform(back, p);
    m = turned.model();
    m.materials = orthotropic_material(0, 0, 0);
    m.load_cases = "1\n" + block_loads(b, back, false).text(mesh.npoin());
    ASSERT_EQ(run_model(m.text()), "");
    for (int n = 1; n <= mesh.npoin(); ++n) {
      const Point3 want = u[static_cast<std::size_t>(n - 1)], got = transform(r, displacement(n));
      EXPECT_NEAR(got.x, want.x, 1e-9 * umax) << n;
      EXPECT_NEAR(got.y, want.y, 1e-9 * umax) << n;
      EXPECT_NEAR(got.z, want.z, 1e-9 * umax) << n;
    }
    for (int el = 1; el <= static_cast<int>(mesh.elements.size()); ++el) {
      const Mat3 got = product(product(r, tensor(stress(el, 1, 2, 1).data())), back);
      const Mat3& want = s[static_cast<std::size_t>(el - 1)];
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(got[i][j], want[i][j], 1e-9 * smax) << el << " " << i << j;
      }
    }
  }
}

TEST_F(SolidInvariants, NumberingChangesNothing) {
  // The loaded block with its nodes numbered backwards and shuffled, with and
  // without the renumbering search, and each hexahedron's nodes listed from
  // another corner in the same sense (or from the top face): the same
  // displacements of the same points, reactions and stresses of the same
  // elements.
  struct Case {
    std::string name;
    int stride;  // new number of old node n: 1 + (n - 1) * stride mod NPOIN (0:
                 // kept)
    int krenu, isolver;
    int corner;  // first listed corner of every hexahedron (0: as built; 4: top
                 // face first)
    bool tetrahedra;
  };
  const std::vector<Case> cases = {
      {"shuffled", 7, 0, 5, 0, false},
      {"shuffled and renumbered", 7, 1, 5, 0, false},
      {"shuffled, renumbered, frontal", 7, 1, 1, 0, false},
      {"shuffled, renumbered, GMRES", 7, 1, 3, 0, false},
      {"second corner first", 0, 0, 5, 1, false},
      {"top face first", 0, 0, 5, 4, false},
      {"tetrahedra shuffled and renumbered", 7, 1, 5, 0, true},
  };
  const Block b = loaded_block();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Mesh hexa = mesh_of(b);
    const Mesh mesh = c.tetrahedra ? tetrahedra_of(hexa) : hexa;
    const LoadCase loads = block_loads(b, identity(), c.tetrahedra);
    ASSERT_EQ(run_case(mesh, loads), "");
    std::vector<Point3> u, r;
    for (int n = 1; n <= mesh.npoin(); ++n) u.push_back(displacement(n));
    for (int i = 1; i <= k_->ent.NVFIX; ++i) r.push_back(reaction(i));
    std::vector<double> mean;  // the mean stress of each element
    const int points = c.tetrahedra ? 1 : 8;
    auto element_means = [&]() {
      std::vector<double> v;
      for (int el = 1; el <= static_cast<int>(mesh.elements.size()); ++el) {
        double sum[6] = {};
        for (int p = 0; p < points; ++p) {
          const std::vector<double> x = stress(el, 1 + p / 4, 1 + p / 2 % 2, 1 + p % 2);
          for (int q = 0; q < 6; ++q) sum[q] += x[q] / points;
        }
        v.insert(v.end(), sum, sum + 6);
      }
      return v;
    };
    mean = element_means();
    const int npoin = mesh.npoin();
    std::vector<int> to(static_cast<std::size_t>(npoin) + 1);
    for (int n = 1; n <= npoin; ++n)
      to[static_cast<std::size_t>(n)] = c.stride == 0 ? n : 1 + (n - 1) * c.stride % npoin;
    Mesh other = mesh;
    for (int n = 1; n <= npoin; ++n)
      other.nodes[static_cast<std::size_t>(to[static_cast<std::size_t>(n)] - 1)] =
          mesh.nodes[static_cast<std::size_t>(n - 1)];
    static const int turned[2][8] = {{1, 2, 3, 0, 5, 6, 7, 4}, {4, 7, 6, 5, 0, 3, 2, 1}};
    for (std::vector<int>& e : other.elements) {
      std::vector<int> n = e;
      for (std::size_t a = 0; a < e.size(); ++a) {
        const std::size_t from = c.corner == 0 ? a : static_cast<std::size_t>(turned[c.corner == 1 ? 0 : 1][a]);
        e[a] = to[static_cast<std::size_t>(n[from])];
      }
    }
    LoadCase moved = loads;
    for (auto& [node, f] : moved.point_loads) node = to[static_cast<std::size_t>(node)];
    // The point-load list ends at node NPOIN: the load at the old last node
    // moves to the end.
    std::stable_sort(moved.point_loads.begin(), moved.point_loads.end(),
                     [npoin](const auto& x, const auto& y) { return x.first != npoin && y.first == npoin; });
    for (std::string& f : moved.faces) {
      std::istringstream in(f);
      int el = 0, n[4] = {};
      in >> el;
      const int count = c.tetrahedra ? 3 : 4;
      for (int a = 0; a < count; ++a) in >> n[a];
      std::string rest;
      std::getline(in, rest);
      std::getline(in, rest, '\0');
      f = std::to_string(el) + "\n";
      for (int a = 0; a < count; ++a) f += std::to_string(to[static_cast<std::size_t>(n[a])]) + " ";
      f += "\n" + rest;
    }
    for (std::string& f : moved.fixities) {
      const std::size_t space = f.find(' ');
      f = std::to_string(to[static_cast<std::size_t>(std::stoi(f.substr(0, space)))]) + f.substr(space);
    }
    ASSERT_EQ(run_case(other, moved, "1 0 1 1 0", c.isolver, c.krenu), "");
    double umax = 0.0, rmax = 0.0, smax = 0.0;
    for (const Point3& p : u) umax = std::max({umax, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
    for (const Point3& p : r) rmax = std::max({rmax, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
    for (double x : mean) smax = std::max(smax, std::abs(x));
    const double tol = c.isolver == 3 ? 1e-7 : 1e-9;
    for (int n = 1; n <= npoin; ++n) {
      const Point3 want = u[static_cast<std::size_t>(n - 1)], got = displacement(to[static_cast<std::size_t>(n)]);
      EXPECT_NEAR(got.x, want.x, tol * umax) << n;
      EXPECT_NEAR(got.y, want.y, tol * umax) << n;
      EXPECT_NEAR(got.z, want.z, tol * umax) << n;
    }
    for (int i = 1; i <= k_->ent.NVFIX; ++i) {
      const Point3 want = r[static_cast<std::size_t>(i - 1)], got = reaction(i);
      EXPECT_NEAR(got.x, want.x, tol * rmax) << i;
      EXPECT_NEAR(got.y, want.y, tol * rmax) << i;
      EXPECT_NEAR(got.z, want.z, tol * rmax) << i;
    }
    const std::vector<double> now = element_means();
    for (std::size_t i = 0; i < now.size(); ++i) EXPECT_NEAR(now[i], mean[i], tol * smax) << i / 6 + 1 << " " << i % 6;
  }
}

TEST_F(SolidInvariants, TetrahedraPassThePatchTest) {
  // The surface of the distorted cube, split into tetrahedra, carried by a
  // linear field: the inner node follows it and every element has the stress of
  // the field's strain.
  const double grad[3][3] = {{1.0e-3, 2.0e-3, 0.5e-3}, {-0.5e-3, 1.5e-3, 1.0e-3}, {0.3e-3, 0.2e-3, -1.0e-3}};
  auto field = [&grad](const Point3& p) {
    const double x[3] = {p.x, p.y, p.z};
    double u[3];
    for (int a = 0; a < 3; ++a) u[a] = grad[a][0] * x[0] + grad[a][1] * x[1] + grad[a][2] * x[2];
    return Point3{u[0], u[1], u[2]};
  };
  const Mesh mesh = tetrahedra_of(mesh_of(distorted_unit_cube()));
  LoadCase lc;
  for (int n : surface_nodes(mesh))
    lc.fixities.push_back(fixity(n, "111", field(mesh.nodes[static_cast<std::size_t>(n - 1)])));
  ASSERT_EQ(run_case(mesh, lc), "");
  const int inner = distorted_unit_cube().node(1, 1, 1);
  const Point3 want = field(mesh.nodes[static_cast<std::size_t>(inner - 1)]), got = displacement(inner);
  EXPECT_NEAR(got.x, want.x, 1e-12);
  EXPECT_NEAR(got.y, want.y, 1e-12);
  EXPECT_NEAR(got.z, want.z, 1e-12);
  const std::array<double, 6> s = hooke(
      {grad[0][0], grad[1][1], grad[0][1] + grad[1][0], grad[2][2], grad[0][2] + grad[2][0], grad[1][2] + grad[2][1]});
  for (int el = 1; el <= static_cast<int>(mesh.elements.size()); ++el) {
    const std::vector<double> v = stress(el, 1, 1, 1);
    for (int q = 0; q < 6; ++q) EXPECT_NEAR(v[q], s[static_cast<std::size_t>(q)], 1e-9 * kE) << el << " " << q;
  }
}

TEST_F(SolidInvariants, ReactionsBalanceTheLoads) {
  // The clamped block under point loads, its weight and a face traction: the
  // reactions add up to minus the loads, whose totals are known (the block's
  // volume, the face's area).
  const std::vector<BlockCase> cases = {
      {"hexahedra", "1 0 1 1 0", false},
      {"tetrahedra", "1 0 1 1 0", true},
      {"hexahedra, large displacements", "1 1 1 1 0", false},
  };
  const Block b = loaded_block();
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Mesh hexa = mesh_of(b);
    const Mesh mesh = c.tetrahedra ? tetrahedra_of(hexa) : hexa;
    ASSERT_EQ(run_case(mesh, block_loads(b, identity(), c.tetrahedra), c.switches), "");
    // Volume: the block's outer surface is the box 3 x 2 x 2 but for the far
    // end's moved nodes.
    double volume = 0.0;
    for (const std::vector<int>& t : tetrahedra_of(hexa).elements) volume += signed_volume(mesh, t);
    const double weight = 2.5 * 9.81 * volume;
    // The face: the plane quadrilateral z = 0 of the far element, or its first
    // triangle.
    const Point3 a = b.at(2, 0, 0), bb = b.at(3, 0, 0), cc = b.at(3, 1, 0), d = b.at(2, 1, 0);
    auto area = [](const Point3& p, const Point3& q, const Point3& r) {
      return 0.5 * std::abs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x));
    };
    Point3 face;
    if (c.tetrahedra) {
      const double t = area(a, bb, cc);
      face = {t * 1.0, t * 5.0 / 3.0, t * -4.0};  // the mean of (0, 2, -5), (3, 1, -2), (0, 2, -5)
    } else {
      const double t = area(a, bb, cc) + area(a, cc, d);
      face = {0.0, t * 2.0, t * -5.0};
    }
    // The weight acts against the direction of the angles.
    const Point3 total{-0.6 * weight + face.x + 10, face.y + 40 - 30, 0.8 * weight + face.z + 200};
    Point3 sum{0, 0, 0};
    for (int i = 1; i <= k_->ent.NVFIX; ++i) {
      const Point3 r = reaction(i);
      sum.x += r.x, sum.y += r.y, sum.z += r.z;
    }
    EXPECT_NEAR(sum.x, -total.x, 1e-9 * weight);
    EXPECT_NEAR(sum.y, -total.y, 1e-9 * weight);
    EXPECT_NEAR(sum.z, -total.z, 1e-9 * weight);
  }
}

TEST_F(SolidInvariants, ArcLengthFollowsTheLoadControlledPath) {
  // The loaded block (loads on the clamped nodes too: its weight) under
  // arc-length control: the state it reaches is the state load control reaches
  // at the same factor, reactions included.
  struct Case {
    std::string name, switches;
    int karcl;
    double arcln;
    int increments;
  };
  const Block b = loaded_block();
  const int tip = b.nodes();
  const std::vector<Case> cases = {
      {"controlled tip, small strains", "1 0 1 1 0", 4, 0.01, 1},
      {"controlled tip, large displacements, two increments", "1 1 1 1 0", 4, 0.02, 2},
      {"spherical, small strains", "1 0 1 1 0", 3, 0.01, 1},
      {"sum of the increment, large displacements", "1 1 1 1 0", 2, 0.05, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Mesh mesh = mesh_of(b);
    LoadCase arc = block_loads(b, identity(), false);
    char card[200];
    std::snprintf(card, sizeof card, "%d 0.5 1.0 1e-8 20 0 0 0 0 2 %d %.17g %d 3 0", c.increments, c.karcl, c.arcln,
                  tip);
    arc.increments = c.increments;
    arc.cards = std::string(card) + " 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    ASSERT_EQ(run_case(mesh, arc, c.switches), "");
    const double factor = k_->ent.TFACT;
    ASSERT_GT(factor, 0.0);
    if (c.karcl == 4) {
      EXPECT_NEAR(displacement(tip).z, c.increments * c.arcln, 1e-9);
    }
    std::vector<Point3> u, r;
    for (int n = 1; n <= mesh.npoin(); ++n) u.push_back(displacement(n));
    for (int i = 1; i <= k_->ent.NVFIX; ++i) r.push_back(reaction(i));
    LoadCase load = block_loads(b, identity(), false);
    load.increments = c.increments;
    load.cards = increment_card(c.increments, factor / c.increments, 20, 2, 1e-8);
    ASSERT_EQ(run_case(mesh, load, c.switches), "");
    double umax = 0.0, rmax = 0.0;
    for (const Point3& p : u) umax = std::max({umax, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
    for (const Point3& p : r) rmax = std::max({rmax, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
    for (int n = 1; n <= mesh.npoin(); ++n) {
      const Point3 want = displacement(n), got = u[static_cast<std::size_t>(n - 1)];
      EXPECT_NEAR(got.x, want.x, 1e-7 * umax) << n;
      EXPECT_NEAR(got.y, want.y, 1e-7 * umax) << n;
      EXPECT_NEAR(got.z, want.z, 1e-7 * umax) << n;
    }
    for (int i = 1; i <= k_->ent.NVFIX; ++i) {
      const Point3 want = reaction(i), got = r[static_cast<std::size_t>(i - 1)];
      EXPECT_NEAR(got.x, want.x, 1e-7 * rmax) << i;
      EXPECT_NEAR(got.y, want.y, 1e-7 * rmax) << i;
      EXPECT_NEAR(got.z, want.z, 1e-7 * rmax) << i;
    }
  }
}

TEST_F(SolidInvariants, SuddenlyLoadedCubeVibratesAsItsOneDofModel) {
  // A unit cube on its base, its top held laterally and loaded suddenly along z: the top moves
  // as one dof of stiffness lambda + 2 mu and mass rho / 2 (lumped) or rho / 3 (consistent).
  // Newmark's rule on that one dof gives the displacement of every step.
  struct Case {
    std::string name;
    int ifmas;
    double mass_part, rayla, raylb;
  };
  const std::vector<Case> cases = {
      {"lumped mass", 0, 0.5, 0.0, 0.0},
      {"consistent mass", 1, 1.0 / 3.0, 0.0, 0.0},
      {"lumped mass, mass-proportional damping", 0, 0.5, 2.0e6, 0.0},
      {"consistent mass, stiffness-proportional damping", 1, 1.0 / 3.0, 0.0, 2.0e-8},
  };
  const double rho = 7.8e-9, load = 4 * 1000.0;
  const double stiffness = kE * (1 - kNu) / ((1 + kNu) * (1 - 2 * kNu));
  const int steps = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double mass = c.mass_part * rho, damping = c.rayla * mass + c.raylb * stiffness;
    const double period = 2 * M_PI * std::sqrt(mass / stiffness), dt = period / 20;
    Mesh mesh = mesh_of(Block());
    Model m = mesh.model();
    m.materials.replace(m.materials.find("2.5"), 3, "7.8e-9");
    m.sizes = "8 1 1 1 1 1 " + std::to_string(steps) + " 0 5 0 0 0 0";
    std::string fix;
    for (int n = 1; n <= 4; ++n) fix += std::to_string(n) + " 111 0 0 0\n";
    for (int n = 5; n <= 8; ++n) fix += std::to_string(n) + " 110 0 0 0\n";
    char card[200];
    std::snprintf(card, sizeof card, "1 1.0 %.17g 1e-8 10 0 1 0 0 2 0 0 0 0 0", dt);
    m.load_cases =
        "1\nSUDDEN LOAD\n1 1\n0 1 1 0 0 1 1\n5\n0 0 1000\n6\n0 0 1000\n7\n0 0 1000\n8\n0 0 1000\n"
        "END OF LOADS\n8 0\n" +
        fix + "0\n0\n" + card + " 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    char din[200];
    std::snprintf(din, sizeof din, "0 %.17g 1 %d %d %.17g %.17g 0.25 0.5 0 0 0 0 1 0\n1.0 0 1\n", dt, steps, c.ifmas,
                  c.rayla, c.raylb);
    write("t.din", din);
    std::filesystem::remove(dir_ / "t.mec.sal");  // a run appends to the listing of the last
    ASSERT_EQ(run_model(m.text()), "");
    k_->units.close_all();
    // The top's displacement after every step, from the listing (node 5, z).
    std::vector<double> listed;
    bool block = false;
    for (const std::string& line : lines("t.mec.sal")) {
      if (line.find("X-DESP.") != std::string::npos) block = true;
      std::istringstream in(line);
      int node = 0;
      double x = 0, y = 0, z = 0;
      if (block && in >> node >> x >> y >> z && node == 5) {
        listed.push_back(z);
        block = false;
      }
    }
    ASSERT_EQ(listed.size(), static_cast<std::size_t>(steps));
    // Newmark (beta 1/4, gamma 1/2) on the one dof from rest, the load on from the first step.
    double u = 0, v = 0, a = 0;
    const double beta = 0.25, gamma = 0.5;
    const double keff = stiffness + gamma / (beta * dt) * damping + mass / (beta * dt * dt);
    for (int n = 1; n <= steps; ++n) {
      const double f = load + mass * (u / (beta * dt * dt) + v / (beta * dt) + (0.5 / beta - 1) * a) +
                       damping * (gamma / (beta * dt) * u + (gamma / beta - 1) * v + dt * (0.5 * gamma / beta - 1) * a);
      const double un = f / keff;
      const double an = (un - u) / (beta * dt * dt) - v / (beta * dt) - (0.5 / beta - 1) * a;
      v += dt * ((1 - gamma) * a + gamma * an);
      u = un, a = an;
      EXPECT_NEAR(listed[static_cast<std::size_t>(n - 1)], u, 1e-5 * load / stiffness) << "step " << n;
    }
    // Every step ends in equilibrium, so the power of the loads is the deformation, kinetic
    // and dissipated power: the balance the listing gives after every step.
    std::vector<double> balance, input;
    for (const std::string& line : lines("t.mec.sal")) {
      const std::size_t colon = line.find(':');
      if (line.rfind(" Pot. (def.)+(cin.)+(disip.):", 0) == 0) balance.push_back(std::stod(line.substr(colon + 1)));
      if (line.rfind(" Pot. introducida           :", 0) == 0) input.push_back(std::stod(line.substr(colon + 1)));
    }
    ASSERT_EQ(balance.size(), static_cast<std::size_t>(steps));
    ASSERT_EQ(input.size(), balance.size());
    double largest = 0.0;
    for (double x : input) largest = std::max(largest, std::abs(x));
    ASSERT_GT(largest, 0.0);
    for (std::size_t i = 0; i < input.size(); ++i)
      EXPECT_NEAR(balance[i], input[i], 1e-5 * largest) << "step " << i + 1;
  }
}

TEST_F(SolidInvariants, LargeDisplacementStateIsTheSameWhateverThePath) {
  // The clamped block bent by a load spread over its far end (large displacements): one
  // increment of full Newton, several increments and the modified Newton policies reach the
  // same state.
  struct Case {
    std::string name;
    int increments, nalgo;
  };
  const std::vector<Case> cases = {
      {"four increments", 4, 2},
      {"stiffness of the first iteration of each increment", 2, 3},
      {"stiffness of the second iteration", 2, 4},
  };
  const Block b = loaded_block();
  const Mesh mesh = mesh_of(b);
  auto run = [&](int increments, int nalgo) {
    LoadCase lc = block_loads(b, identity(), false);
    lc.point_loads.clear();
    for (int k = 0; k <= b.nz; ++k) {
      for (int j = 0; j <= b.ny; ++j) lc.point_loads.push_back({b.node(3, j, k), {0, 0, 500}});
    }
    lc.weight.clear();
    lc.faces.clear();
    lc.increments = increments;
    lc.cards = increment_card(increments, 1.0 / increments, 40, nalgo, 1e-8);
    return run_case(mesh, lc, "1 1 1 1 0");
  };
  ASSERT_EQ(run(1, 2), "");
  std::vector<Point3> u, r;
  for (int n = 1; n <= mesh.npoin(); ++n) u.push_back(displacement(n));
  for (int i = 1; i <= k_->ent.NVFIX; ++i) r.push_back(reaction(i));
  ASSERT_GT(u.back().z, 0.1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(run(c.increments, c.nalgo), "");
    EXPECT_NEAR(k_->ent.TFACT, 1.0, 1e-12);
    for (int n = 1; n <= mesh.npoin(); ++n) {
      const Point3 want = u[static_cast<std::size_t>(n - 1)], got = displacement(n);
      EXPECT_NEAR(got.x, want.x, 1e-7) << n;
      EXPECT_NEAR(got.y, want.y, 1e-7) << n;
      EXPECT_NEAR(got.z, want.z, 1e-7) << n;
    }
    for (int i = 1; i <= k_->ent.NVFIX; ++i) {
      const Point3 want = r[static_cast<std::size_t>(i - 1)], got = reaction(i);
      EXPECT_NEAR(got.x, want.x, 1e-3) << i;
      EXPECT_NEAR(got.y, want.y, 1e-3) << i;
      EXPECT_NEAR(got.z, want.z, 1e-3) << i;
    }
  }
}

TEST_F(SolidInvariants, DivergingIterationsDoNotEndNormally) {
  // Modified Newton on a corner load that bends the block far: the residual overflows into
  // NaN within a few iterations. That is no convergence, however small the NaN ratio looks.
  const Block b = loaded_block();
  LoadCase lc = block_loads(b, identity(), false);
  lc.point_loads = {{b.nodes(), {0, 0, 60000}}};
  lc.weight.clear();
  lc.faces.clear();
  lc.increments = 2;
  lc.cards = increment_card(2, 0.5, 60, 3, 1e-8);
  EXPECT_EQ(run_case(mesh_of(b), lc, "1 1 1 1 0"), "STOP:  >>>>  DETENIDO en CONVER POR FALTA DE CONVERGENCIA");
  EXPECT_EQ(k_->ent.IINCS, 1);
  EXPECT_LT(k_->ent.IITER, 60);  // stopped at the first ratio that is not finite
  k_->units.close_all();
  EXPECT_NE(read("t.mec.sal").find(" ---> NO HAY CONVERGENCIA <-- "), std::string::npos);
  EXPECT_EQ(read("t.mec.sal").find("WARNING: TOTAL FORCES EQUAL"), std::string::npos);
}

TEST_F(SolidInvariants, ResultFilesAgreeWithTheState) {
  // The loaded block with its nodes shuffled and renumbered by the search: the listing and the
  // post-processor files give every node, reaction and point the values of the run's state.
  const Block b = loaded_block();
  const Mesh hexa = mesh_of(b);
  const int npoin = hexa.npoin();
  std::vector<int> to(static_cast<std::size_t>(npoin) + 1);
  for (int n = 1; n <= npoin; ++n) to[static_cast<std::size_t>(n)] = 1 + (n - 1) * 7 % npoin;
  Mesh mesh = hexa;
  for (int n = 1; n <= npoin; ++n) {
    mesh.nodes[static_cast<std::size_t>(to[static_cast<std::size_t>(n)] - 1)] =
        hexa.nodes[static_cast<std::size_t>(n - 1)];
  }
  for (std::vector<int>& e : mesh.elements) {
    for (int& a : e) a = to[static_cast<std::size_t>(a)];
  }
  LoadCase lc;
  lc.point_loads = {{to[static_cast<std::size_t>(b.node(3, 1, 2))], {20, 40, 30}}, {npoin, {10, -30, 200}}};
  for (int k = 0; k <= b.nz; ++k) {
    for (int j = 0; j <= b.ny; ++j)
      lc.fixities.push_back(fixity(to[static_cast<std::size_t>(b.node(0, j, k))], "111", {0, 0, 0}));
  }
  lc.cards = "1 1.0 1.0 1e-8 10 0 2 0 0 2 0 0 0 0 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
  ASSERT_EQ(run_case(mesh, lc, "1 0 1 1 0", 5, 1), "");
  ASSERT_LT(k_->ent.NBANDA, k_->ent.NBANDASRENU);
  k_->units.close_all();
  auto numbers = [](const std::string& line) {
    std::istringstream in(line);
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    return v;
  };
  // The listing: a line per node after the displacement head, one per fixity record after the
  // reaction head.
  const std::vector<std::string> listing = lines("t.mec.sal");
  std::size_t at = 0;
  while (at < listing.size() && listing[at].find("X-DESP.") == std::string::npos) ++at;
  ASSERT_LT(at + npoin, listing.size());
  for (int n = 1; n <= npoin; ++n) {
    const std::vector<double> v = numbers(listing[at + static_cast<std::size_t>(n)]);
    ASSERT_EQ(v.size(), 4u) << listing[at + static_cast<std::size_t>(n)];
    const Point3 u = displacement(n);
    EXPECT_EQ(v[0], n);
    EXPECT_NEAR(v[1], u.x, 5e-6 * std::abs(u.x) + 1e-12) << n;
    EXPECT_NEAR(v[2], u.y, 5e-6 * std::abs(u.y) + 1e-12) << n;
    EXPECT_NEAR(v[3], u.z, 5e-6 * std::abs(u.z) + 1e-12) << n;
  }
  while (at < listing.size() && listing[at].find("X-REAC.") == std::string::npos) ++at;
  ASSERT_LT(at + lc.fixities.size(), listing.size());
  for (int i = 1; i <= k_->ent.NVFIX; ++i) {
    const std::vector<double> v = numbers(listing[at + static_cast<std::size_t>(i)]);
    ASSERT_EQ(v.size(), 4u);
    const Point3 r = reaction(i);
    EXPECT_EQ(v[0], std::stoi(lc.fixities[static_cast<std::size_t>(i - 1)]));
    EXPECT_NEAR(v[1], r.x, 5e-6 * std::abs(r.x) + 1e-9) << i;
    EXPECT_NEAR(v[2], r.y, 5e-6 * std::abs(r.y) + 1e-9) << i;
    EXPECT_NEAR(v[3], r.z, 5e-6 * std::abs(r.z) + 1e-9) << i;
  }
  // The mesh file: the coordinates and the element nodes as given.
  const std::vector<std::string> msh = lines("t.post.msh");
  for (int n = 1; n <= npoin; ++n) {
    const std::vector<double> v = numbers(msh[static_cast<std::size_t>(1 + n)]);
    const Point3& p = mesh.nodes[static_cast<std::size_t>(n - 1)];
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0], n);
    EXPECT_NEAR(v[1], p.x, 1e-6);
    EXPECT_NEAR(v[2], p.y, 1e-6);
    EXPECT_NEAR(v[3], p.z, 1e-6);
  }
  for (std::size_t e = 0; e < mesh.elements.size(); ++e) {
    const std::vector<double> v = numbers(msh[static_cast<std::size_t>(npoin) + 4 + e]);
    ASSERT_EQ(v.size(), 10u);
    for (std::size_t a = 0; a < 8; ++a) EXPECT_EQ(v[a + 1], mesh.elements[e][a]) << e + 1;
  }
  // The results file: the displacement block by node, the stress block by element and point.
  const std::vector<std::string> res = lines("t.post.res");
  at = 0;
  while (at < res.size() && res[at].find("\"DISPLACEMENTS\"") == std::string::npos) ++at;
  at += 3;
  for (int n = 1; n <= npoin; ++n) {
    const std::vector<double> v = numbers(res[at + static_cast<std::size_t>(n - 1)]);
    const Point3 u = displacement(n);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0], n);
    EXPECT_NEAR(v[1], u.x, 1e-14);
    EXPECT_NEAR(v[2], u.y, 1e-14);
    EXPECT_NEAR(v[3], u.z, 1e-14);
  }
  while (at < res.size() && res[at].find("STRESSES-00") == std::string::npos) ++at;
  at += 3;
  static const int grid[8][3] = {{1, 1, 1}, {1, 2, 1}, {2, 2, 1}, {2, 1, 1},
                                 {1, 1, 2}, {1, 2, 2}, {2, 2, 2}, {2, 1, 2}};
  for (int el = 1; el <= static_cast<int>(mesh.elements.size()); ++el) {
    for (int q = 0; q < 8; ++q, ++at) {
      std::vector<double> v = numbers(res[at]);
      if (q == 0) v.erase(v.begin());
      ASSERT_EQ(v.size(), 6u);
      const std::vector<double> r = stress(el, grid[q][0], grid[q][1], grid[q][2]);
      const double want[6] = {r[0], r[1], r[3], r[2], r[4], r[5]};
      for (int c = 0; c < 6; ++c) EXPECT_NEAR(v[static_cast<std::size_t>(c)], want[c], 1e-9 * std::abs(want[c]) + 1e-9);
    }
  }
}


TEST_F(SolidInvariants, CantileverApproachesBeamTheory) {
  // A clamped beam 10 x 1 x 1 under an end load: the mean tip deflection approaches
  // P L^3 / (3 E I) + P L / (k G A) from below as the mesh is refined.
  const double length = 10.0, load = 100.0;
  const double inertia = 1.0 / 12.0, mu = kE / (2 * (1 + kNu));
  const double beam = load * std::pow(length, 3) / (3 * kE * inertia) + load * length / (5.0 / 6.0 * mu);
  double previous = 0.0;
  for (int n : {1, 2, 4}) {
    SCOPED_TRACE(n);
    Block b;
    b.nx = 8 * n;
    b.ny = b.nz = n;
    b.h = 1.0 / n;
    const Mesh mesh = mesh_of(b);
    LoadCase lc;
    for (int k = 0; k <= b.nz; ++k) {
      for (int j = 0; j <= b.ny; ++j) {
        lc.fixities.push_back(fixity(b.node(0, j, k), "111", {0, 0, 0}));
        const double share = (j == 0 || j == b.ny ? 0.5 : 1.0) * (k == 0 || k == b.nz ? 0.5 : 1.0) / (n * n);
        lc.point_loads.push_back({b.node(b.nx, j, k), {0, 0, load * share}});
      }
    }
    Model m = mesh.model();
    // The block is 8 long: stretched to the beam's length.
    m.coordinates.clear();
    for (int i = 1; i <= mesh.npoin(); ++i) {
      const Point3 p = mesh.nodes[static_cast<std::size_t>(i - 1)];
      m.coordinates += std::to_string(i) + " " + format_point({p.x * length / 8, p.y, p.z}) + "\n";
    }
    m.load_cases = "1\n" + lc.text(mesh.npoin());
    ASSERT_EQ(run_model(m.text()), "");
    double tip = 0.0;
    for (int k = 0; k <= b.nz; ++k) {
      for (int j = 0; j <= b.ny; ++j) tip += displacement(b.node(b.nx, j, k)).z / ((b.ny + 1) * (b.nz + 1));
    }
    // Fully integrated hexahedra are too stiff in bending on coarse meshes (0.56, 0.83, 0.94
    // of the beam's deflection for 1, 2 and 4 elements through the depth; 0.97 for 6).
    EXPECT_GT(tip, previous);
    EXPECT_LT(tip, 1.005 * beam);
    previous = tip;
  }
  EXPECT_GT(previous, 0.93 * beam);
}

}  // namespace kesp::test::solid_invariants_test
