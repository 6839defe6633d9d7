// Properties every shell family must keep whatever the element formulation: nodal forces that
// turn with a rigid rotation of the whole model, and that do not depend on the numbering of the
// nodes and elements nor on which node an element's connectivity starts from; curvatures of a
// quadratic surface reproduced by an irregular LBST patch.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "bsq_fixture.hpp"
#include "elements/lbst/lbst_kinematics.hpp"
#include "kinematics/kinematic_apply.hpp"
#include "lbst_fixture.hpp"
#include "nbst_fixture.hpp"
#include "shelt_fixture.hpp"

namespace tarsk::shell_invariants_test {
namespace {

using Xyz = std::vector<std::array<double, 3>>;
using Conn = std::vector<std::vector<int>>;

// A small mesh: reference and current positions of nodes 1..n, the element connectivity and,
// for the shells with rotations, the nodal angles of the reference directors and the current
// nodal systems (by columns).
struct Mesh {
  Xyz ref, cur;
  Conn elems;
  Xyz angles;
  std::vector<std::array<double, 9>> systems;
};

// One variant of a mesh: turned by ROT (by columns) and shifted, nodes renumbered by NEWNUM
// (original node n becomes NEWNUM[n - 1]), every element's connectivity started SHIFT places
// later, and the element list reversed.
struct Variant {
  const char* name;
  bool turn = false;
  bool renumber = false;
  int shift = 0;
  bool reverse = false;
};

constexpr double kShift[3] = {3.0, -2.0, 1.5};

// The turn of the model: the rotation whose angles give nodal systems (reference directors).
const double kAngles[3] = {0.4, 1.1, -0.7};
std::array<double, 9> turn_matrix() {
  std::array<double, 9> r{};
  INROTM(kAngles, r.data());
  return r;
}

std::array<double, 3> turned(const std::array<double, 3>& p) {
  const auto r = turn_matrix();
  std::array<double, 3> q{};
  for (int i = 0; i < 3; ++i)
    q[static_cast<std::size_t>(i)] = kShift[i] + r[static_cast<std::size_t>(i)] * p[0] +
                                     r[static_cast<std::size_t>(i + 3)] * p[1] + r[static_cast<std::size_t>(i + 6)] * p[2];
  return q;
}

// The mesh of a variant, and the original node of every new node number.
struct Applied {
  Mesh mesh;
  std::vector<int> original;      // original[new - 1]
  std::vector<int> element_of;    // position in the original list of every new element
};

Applied apply(const Mesh& m, const Variant& v, int corners) {
  const int n = static_cast<int>(m.ref.size());
  Applied a;
  a.original.resize(static_cast<std::size_t>(n));
  // Renumbering: original node k (0-based) goes to the place of (7 k + 3) mod n in the order.
  std::vector<int> newnum(static_cast<std::size_t>(n));
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) order[static_cast<std::size_t>(k)] = k;
  if (v.renumber)
    std::stable_sort(order.begin(), order.end(), [&](int p, int q) { return (p * 7 + 3) % n < (q * 7 + 3) % n; });
  for (int k = 0; k < n; ++k) newnum[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])] = k + 1;
  a.mesh.ref.resize(static_cast<std::size_t>(n));
  a.mesh.cur.resize(static_cast<std::size_t>(n));
  const bool rotations = !m.systems.empty();
  if (rotations) {
    a.mesh.angles.resize(static_cast<std::size_t>(n));
    a.mesh.systems.resize(static_cast<std::size_t>(n));
  }
  const auto r = turn_matrix();
  for (int k = 1; k <= n; ++k) {
    const std::size_t from = static_cast<std::size_t>(k - 1);
    const std::size_t to = static_cast<std::size_t>(newnum[from] - 1);
    a.original[to] = k;
    a.mesh.ref[to] = v.turn ? turned(m.ref[from]) : m.ref[from];
    a.mesh.cur[to] = v.turn ? turned(m.cur[from]) : m.cur[from];
    if (!rotations) continue;
    // The given reference directors are global z: turned, they are the third column of the
    // turn, whose angles the nodes then take.
    a.mesh.angles[to] = v.turn ? std::array<double, 3>{kAngles[0], kAngles[1], kAngles[2]} : m.angles[from];
    std::array<double, 9> q = m.systems[from];
    if (v.turn)
      for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t i = 0; i < 3; ++i)
          q[3 * c + i] = r[i] * m.systems[from][3 * c] + r[i + 3] * m.systems[from][3 * c + 1] + r[i + 6] * m.systems[from][3 * c + 2];
    a.mesh.systems[to] = q;
  }
  const int ne = static_cast<int>(m.elems.size());
  for (int q = 0; q < ne; ++q) {
    const int from = v.reverse ? ne - 1 - q : q;
    const std::vector<int>& e = m.elems[static_cast<std::size_t>(from)];
    std::vector<int> c(e.size());
    // The corners start SHIFT places later; further nodes (mid-sides) follow their sides.
    for (int k = 0; k < corners; ++k)
      c[static_cast<std::size_t>(k)] = newnum[static_cast<std::size_t>(e[static_cast<std::size_t>((k + v.shift) % corners)] - 1)];
    for (std::size_t k = static_cast<std::size_t>(corners); k < e.size(); ++k) {
      const std::size_t base = (k - static_cast<std::size_t>(corners)) / static_cast<std::size_t>(corners) *
                               static_cast<std::size_t>(corners) + static_cast<std::size_t>(corners);
      const std::size_t in = (k - base + static_cast<std::size_t>(v.shift)) % static_cast<std::size_t>(corners);
      const int node = e[base + in];
      c[k] = node > 0 ? newnum[static_cast<std::size_t>(node - 1)] : 0;
    }
    a.mesh.elems.push_back(c);
    a.element_of.push_back(from);
  }
  return a;
}

// Nodal forces (ndofn per node, the first three translations) by original node, turned back
// when the variant turned the model; the rotational entries are in the nodal systems.
using Forces = std::vector<std::array<double, 5>>;

Forces back_to_original(const Applied& a, const Variant& v, const FArray<double>& resnod, int ndofn) {
  const auto r = turn_matrix();
  Forces f(a.original.size());
  for (std::size_t k = 0; k < a.original.size(); ++k) {
    std::array<double, 5> q{};
    for (int d = 0; d < ndofn; ++d) q[static_cast<std::size_t>(d)] = resnod(d + 1, static_cast<int>(k) + 1);
    if (v.turn) {  // R^T f
      std::array<double, 3> b{};
      for (int i = 0; i < 3; ++i)
        b[static_cast<std::size_t>(i)] = r[static_cast<std::size_t>(3 * i)] * q[0] + r[static_cast<std::size_t>(3 * i + 1)] * q[1] +
                                         r[static_cast<std::size_t>(3 * i + 2)] * q[2];
      for (int i = 0; i < 3; ++i) q[static_cast<std::size_t>(i)] = b[static_cast<std::size_t>(i)];
    }
    f[static_cast<std::size_t>(a.original[k] - 1)] = q;
  }
  return f;
}

void expect_same_forces(const Forces& base, const Forces& other, const char* what) {
  double scale = 0.0;
  for (const auto& q : base)
    for (double x : q) scale = std::max(scale, std::fabs(x));
  ASSERT_GT(scale, 0.0);
  for (std::size_t n = 0; n < base.size(); ++n)
    for (std::size_t d = 0; d < 5; ++d)
      EXPECT_NEAR(other[n][d], base[n][d], 1e-9 * scale) << what << ": node " << n + 1 << " dof " << d + 1;
}

const Variant kVariants[] = {
    {"as given"},
    {"turned", true},
    {"nodes renumbered", false, true},
    {"connectivity started at the second corner", false, false, 1},
    {"connectivity started at the third corner", false, false, 2},
    {"element list reversed", false, false, 0, true},
    {"all at once", true, true, 1, true},
};

// A distorted 3 x 3 grid of nodes over [0, 2]^2, gently curved in its reference shape.
Xyz grid_reference() {
  Xyz xyz;
  const double dx[9] = {0.0, 0.05, 0.0, -0.08, 0.15, 0.1, 0.0, -0.1, 0.0};
  const double dy[9] = {0.0, -0.06, 0.0, 0.04, -0.1, 0.07, 0.0, 0.05, 0.0};
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 2; ++i) {
      const int k = 3 * j + i;
      const double x = i + dx[k], y = j + dy[k];
      xyz.push_back({x, y, 0.03 * (x * x - 0.5 * y * y)});
    }
  return xyz;
}

// Stretched, sheared and bent: strains of a few per cent, curvatures of order 0.1.
Xyz deformed(const Xyz& ref) {
  Xyz cur;
  for (const auto& p : ref) {
    const double x = p[0], y = p[1];
    cur.push_back({x + 0.02 * x + 0.01 * y + 0.004 * x * y, y - 0.015 * y + 0.006 * x,
                   p[2] + 0.04 * x * x + 0.03 * y * y - 0.02 * x * y});
  }
  return cur;
}

Mesh triangle_mesh() {
  Mesh m;
  m.ref = grid_reference();
  m.cur = deformed(m.ref);
  // Counter-clockwise triangles, the diagonals alternating.
  m.elems = {{1, 2, 5}, {1, 5, 4}, {2, 3, 6}, {2, 6, 5}, {4, 5, 8}, {4, 8, 7}, {5, 9, 8}, {5, 6, 9}};
  return m;
}

Mesh quad_mesh() {
  Mesh m;
  m.ref = grid_reference();
  m.cur = deformed(m.ref);
  m.elems = {{1, 2, 5, 4}, {2, 3, 6, 5}, {4, 5, 8, 7}, {5, 6, 9, 8}};
  return m;
}

// Sections of the rotation-free shells (lbst_fixture.hpp): 1 elastic, 8 yielding at 0.5.
const int kFreeSections[] = {1, 8};

Forces lbst_forces(const Mesh& m, int isec) {
  std::vector<std::array<int, 3>> tris;
  for (const auto& e : m.elems) tris.push_back({e[0], e[1], e[2]});
  test::LbstModel md(isec, 0.0, tris, true, m.ref);
  for (int n = 1; n <= md.t().ctrl.NPOIN; ++n)
    for (int d = 1; d <= 3; ++d) md.t().npo.COORCU(d, n) = m.cur[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(d - 1)];
  EXPECT_EQ(md.pass(), 0);
  Forces f(m.ref.size());
  for (int n = 1; n <= md.t().ctrl.NPOIN; ++n)
    for (int d = 1; d <= 3; ++d) f[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(d - 1)] = md.force(d, n);
  return f;
}

// STAB_MEM: the set's membrane stabilisation, which penalises the shear of the side-point
// metrics in the element's local axes only and so depends on how those axes lie.
Forces bsq_forces(const Mesh& m, int isec, double stab_mem) {
  std::vector<std::array<int, 4>> quads;
  for (const auto& e : m.elems) quads.push_back({e[0], e[1], e[2], e[3]});
  test::BsqModel md(isec, m.ref, quads, true);
  md.set->stab_mem = stab_mem;
  md.place(m.cur);
  EXPECT_EQ(md.pass(), 0);
  Forces f(m.ref.size());
  for (int n = 1; n <= md.t().ctrl.NPOIN; ++n)
    for (int d = 1; d <= 3; ++d) f[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(d - 1)] = md.force(d, n);
  return f;
}

Forces nbst_forces(const Mesh& m, int isec) {
  test::NbstModel md(m.ref);
  Tarsk& t = md.t();
  t.npo.RESNOD.allocate(3, t.ctrl.NPOIN);
  t.npo.RFSFIX.allocate(t.ctrl.NPOIN);
  std::string block = "NREQS 0\n";
  int label = 0;
  for (const auto& e : m.elems)
    block += std::to_string(++label) + " " + std::to_string(isec) + " " + std::to_string(e[0]) + " " + std::to_string(e[1]) +
             " " + std::to_string(e[2]) + "\n";
  ELE13_SET& s = md.read(block + "END_ELEMENTS\n");
  TOAR13(t.c_input, s);
  GAUS13(t, s);
  for (int n = 1; n <= t.ctrl.NPOIN; ++n)
    for (int d = 1; d <= 3; ++d) t.npo.COORCU(d, n) = m.cur[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(d - 1)];
  t.npo.RESNOD.fill(0.0);
  int istop = 0;
  RESV13(t, s, 0.0, istop);
  EXPECT_EQ(istop, 0);
  Forces f(m.ref.size());
  for (int n = 1; n <= t.ctrl.NPOIN; ++n)
    for (int d = 1; d <= 3; ++d) f[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(d - 1)] = t.npo.RESNOD(d, n);
  return f;
}

struct FreeFamily {
  const char* name;
  std::function<Forces(const Mesh&, int)> forces;
  std::function<Mesh()> mesh;
  int corners;
  bool objective = true;  // false: the forces depend on the orientation of the local axes
};

TEST(ShellInvariants, RotationFreeForcesTurnWithTheModelAndIgnoreTheNumbering) {
  const FreeFamily families[] = {
      {"LBST", lbst_forces, triangle_mesh, 3},
      {"NBST", nbst_forces, triangle_mesh, 3},
      {"BSQ", [](const Mesh& m, int isec) { return bsq_forces(m, isec, 0.0); }, quad_mesh, 4},
      {"BSQ with membrane stabilisation", [](const Mesh& m, int isec) { return bsq_forces(m, isec, 0.15); }, quad_mesh, 4,
       false}};
  for (const FreeFamily& fam : families)
    for (int isec : kFreeSections) {
      const Mesh m = fam.mesh();
      const Forces base = fam.forces(m, isec);
      for (const Variant& v : kVariants) {
        if (v.turn && !fam.objective) continue;
        SCOPED_TRACE(std::string(fam.name) + ", section " + std::to_string(isec) + ", " + v.name);
        const Applied a = apply(m, v, fam.corners);
        Forces raw = fam.forces(a.mesh, isec);
        FArray<double> resnod;
        resnod.allocate(3, static_cast<int>(raw.size()));
        for (std::size_t k = 0; k < raw.size(); ++k)
          for (int d = 0; d < 3; ++d) resnod(d + 1, static_cast<int>(k) + 1) = raw[k][static_cast<std::size_t>(d)];
        expect_same_forces(base, back_to_original(a, v, resnod, 3), v.name);
      }
    }
}

// Reference directors along global z; current nodal systems turned from the global axes by a
// rotation vector that varies over the mesh (bending and transverse shear).
void add_rotations(Mesh& m) {
  for (const auto& p : m.ref) {
    const double x = p[0], y = p[1];
    const double th[3] = {0.08 * y + 0.03, -0.1 * x + 0.02 * y, 0.04 * x * y};
    const double a = std::sqrt(th[0] * th[0] + th[1] * th[1] + th[2] * th[2]);
    const double u[3] = {th[0] / a, th[1] / a, th[2] / a};
    std::array<double, 9> q{};
    test::axis_rotation(u, a, q.data());
    m.angles.push_back({0.0, 0.0, 0.0});
    m.systems.push_back(q);
  }
}

// The triangles of triangle_mesh() with a node at the middle of every side, on the card after
// the corners: sides 1-2, 2-3 and 3-1.
Mesh six_node_mesh() {
  Mesh m = triangle_mesh();
  std::vector<std::array<int, 3>> sides;  // corner, corner, middle node
  Conn elems;
  for (const auto& e : m.elems) {
    std::vector<int> c = e;
    for (int k = 0; k < 3; ++k) {
      const int a = std::min(e[static_cast<std::size_t>(k)], e[static_cast<std::size_t>((k + 1) % 3)]);
      const int b = std::max(e[static_cast<std::size_t>(k)], e[static_cast<std::size_t>((k + 1) % 3)]);
      int mid = 0;
      for (const auto& s : sides)
        if (s[0] == a && s[1] == b) mid = s[2];
      if (mid == 0) {
        mid = static_cast<int>(m.ref.size()) + 1;
        sides.push_back({a, b, mid});
        std::array<double, 3> p{};
        for (std::size_t d = 0; d < 3; ++d)
          p[d] = 0.5 * (m.ref[static_cast<std::size_t>(a - 1)][d] + m.ref[static_cast<std::size_t>(b - 1)][d]);
        m.ref.push_back(p);
        m.cur.push_back(deformed({p})[0]);
      }
      c.push_back(mid);
    }
    elems.push_back(c);
  }
  m.elems = elems;
  add_rotations(m);
  return m;
}

Mesh rotation_quad_mesh() {
  Mesh m = quad_mesh();
  add_rotations(m);
  return m;
}

// Nodes of M on a shell run context, its current coordinates and nodal systems set.
void place_nodes(test::ShellRun& r, const Mesh& m) {
  for (int n = 1; n <= r.t.ctrl.NPOIN; ++n) {
    const std::size_t k = static_cast<std::size_t>(n - 1);
    for (int d = 1; d <= 3; ++d) r.t.npo.EULANG(d, n) = m.angles[k][static_cast<std::size_t>(d - 1)];
  }
}
void move_nodes(test::ShellRun& r, const Mesh& m) {
  for (int n = 1; n <= r.t.ctrl.NPOIN; ++n) {
    const std::size_t k = static_cast<std::size_t>(n - 1);
    for (int d = 1; d <= 3; ++d) r.t.npo.COORCU(d, n) = m.cur[k][static_cast<std::size_t>(d - 1)];
    for (int i = 1; i <= 9; ++i) r.t.npo.NODSYS(i, n) = m.systems[k][static_cast<std::size_t>(i - 1)];
  }
}

std::string cards(const Mesh& m, int isec) {
  std::string s;
  int label = 0;
  for (const auto& e : m.elems) {
    s += std::to_string(++label) + " " + std::to_string(isec);
    for (int n : e) s += " " + std::to_string(n);
    s += "\n";
  }
  return s + "END_ELEMENTS\n";
}

Forces nodal_forces(const test::ShellRun& r) {
  Forces f(static_cast<std::size_t>(r.t.ctrl.NPOIN));
  for (int n = 1; n <= r.t.ctrl.NPOIN; ++n)
    for (int d = 1; d <= 5; ++d) f[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(d - 1)] = r.t.npo.RESNOD(d, n);
  return f;
}

Forces shelq_forces(const Mesh& m, int isec) {
  test::ShellRun r(m.ref, "");
  place_nodes(r, m);
  open_input_text(r.t.c_input, "NREQS 0\n" + cards(m, isec));
  EXPECT_EQ(r.read_set("PLATE"), "");
  ELE06_SET& set = r.t.ele06.sets.front();
  int ierr = 0;
  GAUSS6(set, r.t.npo.COORIN, r.t.npo.EULANG, ierr, r.listing);
  move_nodes(r, m);
  RESVP6(r.t, set, ierr);
  EXPECT_EQ(ierr, 0);
  return nodal_forces(r);
}

// OPTIONS of the set: "NGAUS 1" (the side nodes carry the rotations), with "QUAD", or "NGAUS 3
// STYPE n".
Forces shelt_forces(const Mesh& m, int isec, const std::string& options) {
  test::SheltRun r(m.ref, "");
  place_nodes(r, m);
  open_input_text(r.t.c_input, "NREQS 0 " + options + "\n" + cards(m, isec));
  EXPECT_EQ(r.read_shelt("SHEET"), "");
  ACVDF7(r.t, r.set());
  EXPECT_EQ(r.setup(), "");
  move_nodes(r, m);
  RESVP7(r.t, r.set(), r.ierr);
  EXPECT_EQ(r.ierr, 0);
  return nodal_forces(r);
}

TEST(ShellInvariants, ForcesOfShellsWithRotationsTurnWithTheModelAndIgnoreTheNumbering) {
  struct Family {
    const char* name;
    std::function<Forces(const Mesh&, int)> forces;
    std::function<Mesh()> mesh;
    int corners;
    std::vector<int> sections;
  };
  // Sections (shelq_fixture.hpp): 1 elastic, 3 yielding in five layers, 2 and 9 yielding on the
  // resultants (9 LARGE); the membrane forms STYPE 1 to 3 of six-node sets take one layer only.
  const Family families[] = {
      {"SHELQ", shelq_forces, rotation_quad_mesh, 4, {1, 3, 9}},
      {"SHELT one point", [](const Mesh& m, int s) { return shelt_forces(m, s, "NGAUS 1"); }, six_node_mesh, 3, {1, 3, 9}},
      {"SHELT one point QUAD", [](const Mesh& m, int s) { return shelt_forces(m, s, "NGAUS 1 QUAD"); }, six_node_mesh, 3,
       {1, 3, 9}},
      {"SHELT six nodes", [](const Mesh& m, int s) { return shelt_forces(m, s, "NGAUS 3 STYPE 0"); }, six_node_mesh, 3,
       {1, 3, 9}},
      {"SHELT six nodes STYPE 2", [](const Mesh& m, int s) { return shelt_forces(m, s, "NGAUS 3 STYPE 2"); }, six_node_mesh,
       3, {2, 9}},
      {"SHELT six nodes STYPE 3", [](const Mesh& m, int s) { return shelt_forces(m, s, "NGAUS 3 STYPE 3"); }, six_node_mesh,
       3, {2}},
  };
  for (const Family& fam : families)
    for (int isec : fam.sections) {
      const Mesh m = fam.mesh();
      const Forces base = fam.forces(m, isec);
      for (const Variant& v : kVariants) {
        SCOPED_TRACE(std::string(fam.name) + ", section " + std::to_string(isec) + ", " + v.name);
        const Applied a = apply(m, v, fam.corners);
        const Forces raw = fam.forces(a.mesh, isec);
        FArray<double> resnod;
        resnod.allocate(5, static_cast<int>(raw.size()));
        for (std::size_t k = 0; k < raw.size(); ++k)
          for (int d = 0; d < 5; ++d) resnod(d + 1, static_cast<int>(k) + 1) = raw[k][static_cast<std::size_t>(d)];
        expect_same_forces(base, back_to_original(a, v, resnod, 5), v.name);
      }
    }
}

// A quadratic surface z = (a x^2 + b y^2 + 2 c x y) / 2 carried by an element whose three
// neighbours complete a parallelogram patch: the curvature measures are the change of the
// layer metric per unit height, 2 x,i . n,j = -2 z,ij in the element's axes, with and without
// the irregular-mesh weights. (On an irregular patch the side gradients are weighted averages
// and the measures only approach these values.)
TEST(ShellInvariants, LbstPatchReproducesTheCurvaturesOfAQuadraticSurface) {
  const double a = 2e-4, b = 1e-4, c = 0.6e-4;  // small: the normal is z to 1e-8
  double xy[6][2] = {{0.0, 0.0}, {1.0, 0.2}, {0.3, 1.0}};
  for (int i = 0; i < 3; ++i) {  // the far node of side i: node i mirrored through the side's middle
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    for (int d = 0; d < 2; ++d) xy[3 + i][d] = xy[j][d] + xy[k][d] - xy[i][d];
  }
  std::array<double, 18> x{};
  for (int p = 0; p < 6; ++p) {
    const double u = xy[p][0], w = xy[p][1];
    x[static_cast<std::size_t>(3 * p)] = u;
    x[static_cast<std::size_t>(3 * p + 1)] = w;
    x[static_cast<std::size_t>(3 * p + 2)] = 0.5 * (a * u * u + b * w * w + 2.0 * c * u * w);
  }
  LbstSides s;
  for (bool& h : s.has_nb) h = true;
  for (const bool irregular : {true, false})
    for (const double angle : {0.0, 0.5}) {
      SCOPED_TRACE(std::string(irregular ? "irregular" : "regular") + ", angle " + std::to_string(angle));
      test::ReaderFixture f;
      ELE14_ELM e;
      AXEP14(f.c, x.data(), e, s, angle, irregular);
      LbstGeometry g;
      std::array<double, 6> m{};
      STRA14(x.data(), e, s, irregular, g, m.data());
      // The second derivatives in axes turned by ANGLE from global x.
      const double co = std::cos(angle), si = std::sin(angle);
      const double z11 = a * co * co + 2.0 * c * co * si + b * si * si;
      const double z22 = a * si * si - 2.0 * c * co * si + b * co * co;
      const double z12 = (b - a) * co * si + c * (co * co - si * si);
      EXPECT_NEAR(m[3], -2.0 * z11, 1e-4 * a);
      EXPECT_NEAR(m[4], -2.0 * z22, 1e-4 * a);
      EXPECT_NEAR(m[5], -2.0 * z12, 1e-4 * a);
    }
}

}  // namespace
}  // namespace tarsk::shell_invariants_test
