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
#include "input_fixture.hpp"
#include "kinematics/kinematic_apply.hpp"
#include "lbst_fixture.hpp"
#include "nbst_fixture.hpp"
#include "shelt_fixture.hpp"
#include "veldran/record_file.hpp"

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
  std::vector<int> clamp;  // the nodal clamp codes of the rotation-free shells (none when empty)
  // A second step (none when empty): positions and nodal systems, passed after the first so that
  // the second starts from the plastic state the first left.
  Xyz cur2;
  std::vector<std::array<double, 9>> systems2;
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
  if (!m.clamp.empty()) a.mesh.clamp.resize(static_cast<std::size_t>(n));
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
    if (!m.clamp.empty()) a.mesh.clamp[to] = m.clamp[from];
    if (!m.cur2.empty()) {
      a.mesh.cur2.resize(static_cast<std::size_t>(n));
      a.mesh.cur2[to] = v.turn ? turned(m.cur2[from]) : m.cur2[from];
    }
    if (!rotations) continue;
    // The given reference directors are global z: turned, they are the third column of the
    // turn, whose angles the nodes then take.
    a.mesh.angles[to] = v.turn ? std::array<double, 3>{kAngles[0], kAngles[1], kAngles[2]} : m.angles[from];
    auto system = [&](const std::array<double, 9>& s0) {
      std::array<double, 9> q = s0;
      if (v.turn)
        for (std::size_t c = 0; c < 3; ++c)
          for (std::size_t i = 0; i < 3; ++i) q[3 * c + i] = r[i] * s0[3 * c] + r[i + 3] * s0[3 * c + 1] + r[i + 6] * s0[3 * c + 2];
      return q;
    };
    a.mesh.systems[to] = system(m.systems[from]);
    if (!m.systems2.empty()) {
      a.mesh.systems2.resize(static_cast<std::size_t>(n));
      a.mesh.systems2[to] = system(m.systems2[from]);
    }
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

// Reference directors along global z; current nodal systems turned from the global axes by a
// rotation vector that varies over the mesh (bending and transverse shear).
// The systems turned by FACTOR times that rotation vector.
std::vector<std::array<double, 9>> turned_systems(const Mesh& m, double factor) {
  std::vector<std::array<double, 9>> out;
  for (const auto& p : m.ref) {
    const double x = p[0], y = p[1];
    const double th[3] = {factor * (0.08 * y + 0.03), factor * (-0.1 * x + 0.02 * y), factor * 0.04 * x * y};
    const double a = std::sqrt(th[0] * th[0] + th[1] * th[1] + th[2] * th[2]);
    const double u[3] = {th[0] / a, th[1] / a, th[2] / a};
    std::array<double, 9> q{};
    test::axis_rotation(u, a, q.data());
    out.push_back(q);
  }
  return out;
}
void add_rotations(Mesh& m) {
  m.angles.assign(m.ref.size(), {0.0, 0.0, 0.0});
  m.systems = turned_systems(m, 1.0);
}

// The mesh of M with a second step that goes on half as far again.
template <Mesh (*M)()>
Mesh two_steps() {
  Mesh m = M();
  for (std::size_t n = 0; n < m.ref.size(); ++n) {
    std::array<double, 3> p{};
    for (std::size_t d = 0; d < 3; ++d) p[d] = m.ref[n][d] + 1.5 * (m.cur[n][d] - m.ref[n][d]);
    m.cur2.push_back(p);
  }
  if (!m.systems.empty()) m.systems2 = turned_systems(m, 1.5);
  return m;
}

// The meshes with their left edge (the nodes of x about 0) clamped.
template <Mesh (*M)()>
Mesh clamped_left() {
  Mesh m = M();
  for (const auto& p : m.ref) m.clamp.push_back(p[0] < 0.5 ? 1 : 0);
  return m;
}

// A sheet and a wall on one side (a branching side shared by three elements).
Mesh triangle_junction() {
  Mesh m;
  m.ref = {{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.4, -1, 0.1}, {0.6, 0.1, 1}};
  m.cur = deformed(m.ref);
  m.elems = {{1, 2, 3}, {2, 1, 4}, {1, 2, 5}};
  return m;
}
Mesh quad_junction() {
  Mesh m;
  m.ref = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.1}, {0, 1, 0}, {0, -1, 0}, {1, -1, -0.1}, {1, 0.1, 1}, {0, -0.1, 1}};
  m.cur = deformed(m.ref);
  m.elems = {{1, 2, 3, 4}, {2, 1, 5, 6}, {1, 2, 7, 8}};
  return m;
}

// Sections of the rotation-free shells (lbst_fixture.hpp): 1 elastic, 8 yielding at 0.5.
const int kFreeSections[] = {1, 8};

// Membrane forces N11, N22, N12 (or bending moments M11, M22, M12) of every point of a set, in
// the order of the elements.
using Membrane = std::vector<std::array<double, 3>>;

// The bending moments in place of the membrane forces.
bool g_moments = false;

// The sets' options that turn the element axes: ANGLE (degrees) and, where the family has it,
// the global axis LOCAL the axes start from.
double g_angle = 0.0;
int g_local = 3;
std::string axes_options() {
  return " ANGLE " + std::to_string(g_angle) + " LOCAL " + std::to_string(g_local) + " ";
}

void add_membrane(Membrane* out, const double* res) {
  const int k = g_moments ? 3 : 0;
  if (out != nullptr) out->push_back({res[k], res[k + 1], res[k + 2]});
}

// LARGE: logarithmic strains (the default of the rotation-free sets) or Green-Lagrange ones.
Forces lbst_forces(const Mesh& m, int isec, bool large = true, Membrane* mem = nullptr) {
  std::vector<std::array<int, 3>> tris;
  for (const auto& e : m.elems) tris.push_back({e[0], e[1], e[2]});
  test::LbstModel md(isec, 0.0, tris, large, m.ref, [&](Tarsk& t) {
    for (std::size_t n = 0; n < m.clamp.size(); ++n) t.npo.RFSFIX(static_cast<int>(n) + 1) = m.clamp[n];
  });
  if (g_angle != 0.0) {  // the reference pass again with the set's angle
    md.set->angle = g_angle;
    md.set->start_done = false;
    GAUS14(md.t(), *md.set);
  }
  for (const Xyz* cur : {&m.cur, &m.cur2}) {
    if (cur->empty()) continue;
    for (int n = 1; n <= md.t().ctrl.NPOIN; ++n)
      for (int d = 1; d <= 3; ++d) md.t().npo.COORCU(d, n) = (*cur)[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(d - 1)];
    EXPECT_EQ(md.pass(), 0);
  }
  for (int p = 1; p <= md.set->NELEM; ++p) add_membrane(mem, md.res(p));
  Forces f(m.ref.size());
  for (int n = 1; n <= md.t().ctrl.NPOIN; ++n)
    for (int d = 1; d <= 3; ++d) f[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(d - 1)] = md.force(d, n);
  return f;
}

// STAB_MEM: the set's membrane stabilisation, which penalises the shear of the side-point
// metrics in the element's local axes only and so depends on how those axes lie.
Forces bsq_forces(const Mesh& m, int isec, double stab_mem, bool large = true, Membrane* mem = nullptr) {
  std::vector<std::array<int, 4>> quads;
  for (const auto& e : m.elems) quads.push_back({e[0], e[1], e[2], e[3]});
  test::BsqModel md(isec, m.ref, quads, large, false);
  for (std::size_t n = 0; n < m.clamp.size(); ++n) md.t().npo.RFSFIX(static_cast<int>(n) + 1) = m.clamp[n];
  md.set->angle = g_angle;
  GAUS25(md.t(), *md.set);
  md.set->stab_mem = stab_mem;
  for (const Xyz* cur : {&m.cur, &m.cur2}) {
    if (cur->empty()) continue;
    md.place(*cur);
    EXPECT_EQ(md.pass(), 0);
  }
  for (int p = 1; p <= md.set->NELEM; ++p) add_membrane(mem, md.set->res(p));
  Forces f(m.ref.size());
  for (int n = 1; n <= md.t().ctrl.NPOIN; ++n)
    for (int d = 1; d <= 3; ++d) f[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(d - 1)] = md.force(d, n);
  return f;
}

Forces nbst_forces(const Mesh& m, int isec, bool large = true, Membrane* mem = nullptr) {
  test::NbstModel md(m.ref);
  Tarsk& t = md.t();
  t.npo.RESNOD.allocate(3, t.ctrl.NPOIN);
  t.npo.RFSFIX.allocate(t.ctrl.NPOIN);
  std::string block = (large ? "NREQS 0" : "SMALL NREQS 0") + axes_options() + "\n";
  int label = 0;
  for (const auto& e : m.elems)
    block += std::to_string(++label) + " " + std::to_string(isec) + " " + std::to_string(e[0]) + " " + std::to_string(e[1]) +
             " " + std::to_string(e[2]) + "\n";
  ELE13_SET& s = md.read(block + "END_ELEMENTS\n");
  for (std::size_t n = 0; n < m.clamp.size(); ++n) t.npo.RFSFIX(static_cast<int>(n) + 1) = m.clamp[n];
  TOAR13(t.c_input, s);
  GAUS13(t, s);
  for (const Xyz* cur : {&m.cur, &m.cur2}) {
    if (cur->empty()) continue;
    for (int n = 1; n <= t.ctrl.NPOIN; ++n)
      for (int d = 1; d <= 3; ++d) t.npo.COORCU(d, n) = (*cur)[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(d - 1)];
    t.npo.RESNOD.fill(0.0);
    int istop = 0;
    RESV13(t, s, 0.0, istop);
    EXPECT_EQ(istop, 0);
  }
  for (int p = 1; p <= s.NELEM; ++p) add_membrane(mem, s.res(p));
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
      {"LBST", [](const Mesh& m, int isec) { return lbst_forces(m, isec); }, triangle_mesh, 3},
      {"NBST", [](const Mesh& m, int isec) { return nbst_forces(m, isec); }, triangle_mesh, 3},
      {"NBST junction", [](const Mesh& m, int isec) { return nbst_forces(m, isec); }, triangle_junction, 3},
      {"LBST clamped", [](const Mesh& m, int isec) { return lbst_forces(m, isec); }, clamped_left<triangle_mesh>, 3},
      {"NBST clamped", [](const Mesh& m, int isec) { return nbst_forces(m, isec); }, clamped_left<triangle_mesh>, 3},
      {"BSQ clamped", [](const Mesh& m, int isec) { return bsq_forces(m, isec, 0.0); }, clamped_left<quad_mesh>, 4},
      {"LBST two steps", [](const Mesh& m, int isec) { return lbst_forces(m, isec); }, two_steps<triangle_mesh>, 3},
      {"NBST two steps", [](const Mesh& m, int isec) { return nbst_forces(m, isec); }, two_steps<triangle_mesh>, 3},
      {"BSQ two steps", [](const Mesh& m, int isec) { return bsq_forces(m, isec, 0.0); }, two_steps<quad_mesh>, 4},
      {"BSQ junction", [](const Mesh& m, int isec) { return bsq_forces(m, isec, 0.0); }, quad_junction, 4},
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
// The positions and systems of the first step (SECOND: of the second); false when M has no such step.
bool move_nodes(test::ShellRun& r, const Mesh& m, bool second = false) {
  const Xyz& cur = second ? m.cur2 : m.cur;
  const std::vector<std::array<double, 9>>& sys = second ? m.systems2 : m.systems;
  if (cur.empty()) return false;
  r.t.npo.RESNOD.fill(0.0);
  for (int n = 1; n <= r.t.ctrl.NPOIN; ++n) {
    const std::size_t k = static_cast<std::size_t>(n - 1);
    for (int d = 1; d <= 3; ++d) r.t.npo.COORCU(d, n) = cur[k][static_cast<std::size_t>(d - 1)];
    for (int i = 1; i <= 9; ++i) r.t.npo.NODSYS(i, n) = sys[k][static_cast<std::size_t>(i - 1)];
  }
  return true;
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

Forces shelq_forces(const Mesh& m, int isec, Membrane* mem = nullptr) {
  test::ShellRun r(m.ref, "");
  place_nodes(r, m);
  open_input_text(r.t.c_input, "NREQS 0" + axes_options() + "\n" + cards(m, isec));
  EXPECT_EQ(r.read_set("PLATE"), "");
  ELE06_SET& set = r.t.ele06.sets.front();
  int ierr = 0;
  GAUSS6(set, r.t.npo.COORIN, r.t.npo.EULANG, ierr, r.listing);
  for (const bool second : {false, true})
    if (move_nodes(r, m, second)) RESVP6(r.t, set, ierr);
  EXPECT_EQ(ierr, 0);
  shelq_lane_sync(set);
  for (const ELE06_ELM& e : set.elems)
    for (int g = 0; g < 4; ++g) add_membrane(mem, e.STRSG.data() + 8 * g);
  return nodal_forces(r);
}

// OPTIONS of the set: "NGAUS 1" (the side nodes carry the rotations), with "QUAD", or "NGAUS 3
// STYPE n".
Forces shelt_forces(const Mesh& m, int isec, const std::string& options, Membrane* mem = nullptr) {
  test::SheltRun r(m.ref, "");
  place_nodes(r, m);
  open_input_text(r.t.c_input, "NREQS 0 " + options + axes_options() + "\n" + cards(m, isec));
  EXPECT_EQ(r.read_shelt("SHEET"), "");
  ACVDF7(r.t, r.set());
  EXPECT_EQ(r.setup(), "");
  for (const bool second : {false, true})
    if (move_nodes(r, m, second)) RESVP7(r.t, r.set(), r.ierr);
  EXPECT_EQ(r.ierr, 0);
  shelt_lane_sync(r.set());
  for (const ELE07_ELM& e : r.set().elems)
    for (int g = 0; g < r.set().NGAUS; ++g) add_membrane(mem, r.set().real(e) + r.set().L.strsg + 8 * g);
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
  // resultants (9 LARGE), 11 and 12 with kinematic hardening (12 LARGE); the membrane forms
  // STYPE 1 to 3 of six-node sets take one layer only.
  const Family families[] = {
      {"SHELQ", [](const Mesh& m, int s) { return shelq_forces(m, s); }, rotation_quad_mesh, 4, {1, 3, 9}},
      {"SHELQ two steps", [](const Mesh& m, int s) { return shelq_forces(m, s); }, two_steps<rotation_quad_mesh>, 4,
       {3, 9, 11, 12}},
      {"SHELT one point, two steps", [](const Mesh& m, int s) { return shelt_forces(m, s, "NGAUS 1"); },
       two_steps<six_node_mesh>, 3, {3, 9, 12}},
      {"SHELT six nodes, two steps", [](const Mesh& m, int s) { return shelt_forces(m, s, "NGAUS 3 STYPE 0"); },
       two_steps<six_node_mesh>, 3, {3, 9, 12}},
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

// The element axes turned by the set's ANGLE and started from another global axis (LOCAL):
// with isotropic sections the nodal forces stay the same.
TEST(ShellInvariants, IsotropicForcesIgnoreTheElementAxes) {
  struct Case {
    const char* name;
    std::function<Forces()> run;
  };
  const Case cases[] = {
      {"LBST", [] { return lbst_forces(triangle_mesh(), 8); }},
      {"NBST", [] { return nbst_forces(clamped_left<triangle_mesh>(), 8); }},
      {"NBST junction", [] { return nbst_forces(triangle_junction(), 8); }},
      {"BSQ", [] { return bsq_forces(clamped_left<quad_mesh>(), 8, 0.0); }},
      {"SHELQ", [] { return shelq_forces(rotation_quad_mesh(), 9); }},
      {"SHELQ layered", [] { return shelq_forces(rotation_quad_mesh(), 3); }},
      {"SHELT one point QUAD", [] { return shelt_forces(six_node_mesh(), 9, "NGAUS 1 QUAD"); }},
      {"SHELT one point layered", [] { return shelt_forces(six_node_mesh(), 3, "NGAUS 1"); }},
      {"SHELT six nodes", [] { return shelt_forces(six_node_mesh(), 9, "NGAUS 3 STYPE 0"); }},
      {"SHELT six nodes STYPE 2", [] { return shelt_forces(six_node_mesh(), 9, "NGAUS 3 STYPE 2"); }},
  };
  for (const Case& k : cases) {
    g_angle = 0.0;
    g_local = 3;
    const Forces base = k.run();
    for (const auto& [angle, local] : {std::pair{30.0, 3}, std::pair{0.0, 1}, std::pair{-70.0, 2}}) {
      SCOPED_TRACE(std::string(k.name) + ", ANGLE " + std::to_string(angle) + " LOCAL " + std::to_string(local));
      g_angle = angle;
      g_local = local;
      expect_same_forces(base, k.run(), "turned axes");
    }
  }
  g_angle = 0.0;
  g_local = 3;
}

// A flat mesh of distorted elements stretched and sheared uniformly: every point carries the
// same membrane forces, h D E of the Green-Lagrange strain E (plane-stress Hooke) on elastic
// resultants (layered sections integrate the logarithmic strain instead), and the inner node
// is in balance.
TEST(ShellInvariants, UniformMembraneStrainOfADistortedMeshIsReproduced) {
  const double F[2][2] = {{1.003, 0.001}, {-0.0005, 0.998}};
  auto flat = [&](Mesh m) {
    for (std::size_t k = 0; k < m.ref.size(); ++k) {
      m.ref[k][2] = 0.0;
      const double x = m.ref[k][0], y = m.ref[k][1];
      m.cur[k] = {F[0][0] * x + F[0][1] * y, F[1][0] * x + F[1][1] * y, 0.0};
    }
    for (auto& q : m.systems) q = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return m;
  };
  const double e11 = 0.5 * (F[0][0] * F[0][0] + F[1][0] * F[1][0] - 1.0);
  const double e22 = 0.5 * (F[0][1] * F[0][1] + F[1][1] * F[1][1] - 1.0);
  const double g12 = F[0][0] * F[0][1] + F[1][0] * F[1][1];
  struct Case {
    const char* name;
    std::function<Forces(const Mesh&, Membrane*)> run;
    Mesh mesh;
    double young, thick;  // nu 0.25 for all
    bool hooke = true;    // false: the same forces at every point, of another strain measure
  };
  auto shelt = [](int isec, const std::string& options) {
    return [=](const Mesh& m, Membrane* n) { return shelt_forces(m, isec, options, n); };
  };
  const Case cases[] = {
      {"LBST", [](const Mesh& m, Membrane* n) { return lbst_forces(m, 1, false, n); }, flat(triangle_mesh()), 200, 0.1},
      {"NBST", [](const Mesh& m, Membrane* n) { return nbst_forces(m, 1, false, n); }, flat(triangle_mesh()), 200, 0.1},
      {"BSQ", [](const Mesh& m, Membrane* n) { return bsq_forces(m, 1, 0.15, false, n); }, flat(quad_mesh()), 200, 0.1},
      {"SHELQ", [](const Mesh& m, Membrane* n) { return shelq_forces(m, 1, n); }, flat(rotation_quad_mesh()), 1000, 0.1},
      {"SHELQ, three layers", [](const Mesh& m, Membrane* n) { return shelq_forces(m, 7, n); }, flat(rotation_quad_mesh()),
       1000, 0.1, false},
      {"SHELT one point", shelt(1, "NGAUS 1"), flat(six_node_mesh()), 1000, 0.1},
      {"SHELT one point, three layers", shelt(7, "NGAUS 1"), flat(six_node_mesh()), 1000, 0.1, false},
      {"SHELT six nodes, three layers", shelt(7, "NGAUS 3"), flat(six_node_mesh()), 1000, 0.1, false},
      {"SHELT one point QUAD", shelt(1, "NGAUS 1 QUAD"), flat(six_node_mesh()), 1000, 0.1},
      {"SHELT six nodes", shelt(1, "NGAUS 3 STYPE 0"), flat(six_node_mesh()), 1000, 0.1},
      {"SHELT six nodes STYPE 1", shelt(2, "NGAUS 3 STYPE 1"), flat(six_node_mesh()), 1000, 0.1},
      {"SHELT six nodes STYPE 2", shelt(2, "NGAUS 3 STYPE 2"), flat(six_node_mesh()), 1000, 0.1},
      {"SHELT six nodes STYPE 3", shelt(2, "NGAUS 3 STYPE 3"), flat(six_node_mesh()), 1000, 0.1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const double nu = 0.25, d11 = k.young * k.thick / (1.0 - nu * nu);
    const double n11 = d11 * (e11 + nu * e22), n22 = d11 * (nu * e11 + e22), n12 = d11 * 0.5 * (1.0 - nu) * g12;
    Membrane n;
    const Forces f = k.run(k.mesh, &n);
    ASSERT_FALSE(n.empty());
    const std::array<double, 3> expected = k.hooke ? std::array<double, 3>{n11, n22, n12} : n[0];
    if (!k.hooke) {
      EXPECT_NEAR(n[0][0], n11, 0.02 * n11);
    }
    for (std::size_t p = 0; p < n.size(); ++p)
      for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(n[p][c], expected[c], 1e-9 * d11) << "point " << p + 1 << ", N" << c + 1;
    for (std::size_t d = 0; d < 3; ++d) EXPECT_NEAR(f[4][d], 0.0, 1e-9 * d11) << "inner node, direction " << d + 1;
  }
}

// A flat mesh of distorted elements whose nodes stay put while their directors turn by a linear
// field, d = e3 + (k11 x + k12 y, k12 x + k22 y, 0): every point carries the moments
// h^3/12 D k of the uniform curvature k = x,a . d,b.
TEST(ShellInvariants, UniformCurvatureOfADistortedMeshIsReproduced) {
  const double k11 = 1.0e-3, k22 = -0.6e-3, k12 = 0.4e-3;
  auto flat = [&](Mesh m) {
    for (std::size_t n = 0; n < m.ref.size(); ++n) {
      m.ref[n][2] = 0.0;
      m.cur[n] = m.ref[n];
      const double x = m.ref[n][0], y = m.ref[n][1];
      // Turned by theta = (-dy, dx, 0), the third axis goes to (dx, dy, 1) to first order.
      const double th[3] = {-(k12 * x + k22 * y), k11 * x + k12 * y, 0.0};
      const double a = std::hypot(th[0], th[1]);
      const double u[3] = {a > 0.0 ? th[0] / a : 1.0, a > 0.0 ? th[1] / a : 0.0, 0.0};
      test::axis_rotation(u, a, m.systems[n].data());
    }
    return m;
  };
  struct Case {
    const char* name;
    std::function<Forces(const Mesh&, Membrane*)> run;
    Mesh mesh;
  };
  const Case cases[] = {
      {"SHELQ", [](const Mesh& m, Membrane* n) { return shelq_forces(m, 1, n); }, flat(rotation_quad_mesh())},
      {"SHELT one point", [](const Mesh& m, Membrane* n) { return shelt_forces(m, 1, "NGAUS 1", n); }, flat(six_node_mesh())},
      {"SHELT six nodes", [](const Mesh& m, Membrane* n) { return shelt_forces(m, 1, "NGAUS 3 STYPE 0", n); },
       flat(six_node_mesh())},
      {"SHELQ, three layers", [](const Mesh& m, Membrane* n) { return shelq_forces(m, 7, n); }, flat(rotation_quad_mesh())},
      {"SHELT one point, three layers", [](const Mesh& m, Membrane* n) { return shelt_forces(m, 7, "NGAUS 1", n); },
       flat(six_node_mesh())},
  };
  // Sections 1 and 7: E 1000, nu 0.25, t 0.1.
  const double nu = 0.25, db = 1000.0 * 1e-3 / 12.0 / (1.0 - nu * nu);
  const double m11 = db * (k11 + nu * k22), m22 = db * (nu * k11 + k22), m12 = db * (1.0 - nu) * k12;
  g_moments = true;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Membrane m;
    k.run(k.mesh, &m);
    ASSERT_FALSE(m.empty());
    for (std::size_t p = 0; p < m.size(); ++p) {
      EXPECT_NEAR(m[p][0], m11, 1e-5 * std::fabs(m11)) << "point " << p + 1;
      EXPECT_NEAR(m[p][1], m22, 1e-5 * std::fabs(m11)) << "point " << p + 1;
      EXPECT_NEAR(m[p][2], m12, 1e-5 * std::fabs(m11)) << "point " << p + 1;
    }
  }
  g_moments = false;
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

#ifdef TARSK_EXE

// A strip of length 10 and width 1 (t 0.5, E 96, nu 0: EI = 1) of the rotation-free FAMILY,
// clamped along x = 0 (nodes 1 and 101, the fourth code), a tip load P across x = 10, damped
// to rest by the time 300.
std::string cantilever(const std::string& family, double p) {
  std::string d =
      "TITLE: cantilever strip\nCONTROL NDIME=3 NDOFN=3\nTIME ENDTM=300.0\nOUTPUT TOUTD=100.0 TOUTP=300.0\n"
      "END_CONTROL\nGEOMETRY_DEFINITION\n GENERAL\n SET NSET = STRIP\n";
  for (int i = 0; i <= 10; ++i)
    d += " " + std::to_string(i + 1) + " " + std::to_string(i) + " 0 0\n " + std::to_string(i + 101) + " " +
         std::to_string(i) + " 1 0\n";
  d += " END_SET\nEND_GEOMETRY\nMATERIAL\n DEFINITION: MATNO = 1, MATYPE = 1\n YOUNG = 96.0, POISS = 0.0, DENS = 1.0\n"
       "END_MATERIAL\nSECTION\n DEFINITION: SECNO = 1, SECTYP = SHELL2\n NUMAT = 1, NLAYR = 3, THICK = 0.5\n"
       "END_SECTION\nSET_DEFINITION\n ELM_TYPE: " +
       family + ", ELSNAM = STRIP\n NREQS 0\n";
  int label = 0;
  for (int i = 1; i <= 10; ++i) {
    const std::string a = std::to_string(i), b = std::to_string(i + 1), c = std::to_string(i + 101), e = std::to_string(i + 100);
    if (family == "BSQ") {
      d += " " + std::to_string(++label) + " 1 " + a + " " + b + " " + c + " " + e + "\n";
    } else {
      d += " " + std::to_string(++label) + " 1 " + a + " " + b + " " + c + "\n";
      d += " " + std::to_string(++label) + " 1 " + a + " " + c + " " + e + "\n";
    }
  }
  d += " END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\n BOUNDARY_CONDITIONS\n 1 1 1 1 1\n 101 1 1 1 1\n"
       " END_BOUNDARY_CONDITIONS\nEND_KINEMATIC_CONDITIONS\nHISTORY_OUTPUT\n DISPLACEMENTS\n 11 111\n"
       " END_DISPLACEMENTS\nEND_HISTORY_OUTPUT\nDAMPING DTYPE=1\n DAMP_SET: all\n AMPLI=1 FREQ=120\n"
       " 1 2 3 4 5 6 7 8 9 10 11\n 101 102 103 104 105 106 107 108 109 110 111\n END_DAMP_SET\nEND_DAMPING\n"
       "LOAD_DATA\n LOAD_SET 'tip'\n tip load\n CURVE_DATA, LTYPE = 1, CONST = 1.0\n POINT_LOADS\n";
  for (const char* n : {"11", "111"}) d += " " + std::string(n) + " 0.0 0.0 " + std::to_string(p / 2) + "\n";
  return d + " END_POINT_LOADS\n END_SET\nEND_LOAD_DATA\nEND_STRATEGY\nEND_DATA\n";
}

// The clamped edge of the rotation-free shells: the strip bends as a cantilever beam, tip
// deflection P L^3 / (3 EI) and tip shortening P^2 L^5 / (15 EI^2).
TEST(ShellInvariants, ClampedRotationFreeStripsBendAsACantilever) {
  const double p = 3e-4, w = p * 1000.0 / 3.0, u = p * p * 1e5 / 15.0;
  for (const char* family : {"LBST", "NBST", "BSQ"}) {
    SCOPED_TRACE(family);
    test::TempDir d;
    d.write("strip.dat", cantilever(family, p));
    ASSERT_EQ(test::run_tarsk(d, "strip.dat"), 0) << d.read("console.txt");
    veldran::RecordReader r(d.dir / "strip_s1.p11");
    std::vector<double> last;
    while (r.next_record())
      if (r.record_size() == 7 * 8) {
        last.assign(7, 0.0);
        r.get_reals(last);
      }
    ASSERT_EQ(last.size(), 7u);
    EXPECT_NEAR(last[0], 300.0, 1e-3);
    for (int node = 0; node < 2; ++node) {
      const double* v = last.data() + 1 + 3 * node;
      EXPECT_NEAR(v[2], w, 0.015 * w) << "tip deflection";
      EXPECT_NEAR(-v[0], u, 0.03 * u) << "tip shortening";
    }
  }
}

#endif

}  // namespace
}  // namespace tarsk::shell_invariants_test
