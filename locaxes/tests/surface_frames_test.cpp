/*
 * Places one hexahedral element at a chosen position relative to a surface, runs the local-axis
 * constructors on it and compares centroid, axes and angles with values worked out independently.
 * construct builds the box through add_box, calls the constructor of the requested surface and
 * packs its output in a Frame, which the expect_ helpers then compare. rotation turns angles back
 * into axes, so the tests can pass a frame through calc_angles and back. Positions without a
 * defined direction and elements with absent nodes are checked through the failure flag and the
 * exact console text.
 */
#include "surface_frames.hpp"

#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

namespace locaxes::surface_frames_test {
namespace {

// Radians times this gives degrees, the unit of the expected angles in the case table.
constexpr double kDeg = 180 / kPi;

// A hexahedron of nodes 1..8 (ids from first_id) around the centre c, half-sizes h.
void add_box(std::vector<node>& nodes, element& e, const vec3& c, const vec3& h,
             std::int64_t first_id) {
  // k runs over the corners with x changing fastest, so the corner at (-1, -1, -1) gets first_id
  // and the one at (1, 1, 1) first_id + 7. The corners are symmetric about c, so their mean is c
  // whatever their order.
  int k = 0;
  for (int iz : {-1, 1}) {
    for (int iy : {-1, 1}) {
      for (int ix : {-1, 1}) {
        node n;
        n.id = first_id + k;
        n.x = c[0] + ix * h[0];
        n.y = c[1] + iy * h[1];
        n.z = c[2] + iz * h[2];
        nodes.push_back(n);
        e.nodes[k] = n.id;
        ++k;
      }
    }
  }
}

// Copy of what one constructor call left behind, usable after its node table, run and stream are
// gone.
struct Frame {
  sis s;
  vec3 m{};
  bool fail = false;
  std::string console;
};

// kind picks the surface through A with direction a: 0 sphere, 1 cylinder, 2 cone, otherwise
// elbow. extra is the cone's half angle in radians or the elbow's bend radius, and is ignored for
// kinds 0 and 1. The element number is fixed at 1, which the expected error texts rely on.
Frame construct(int kind, const vec3& centre, const vec3& A, const vec3& a, double extra,
                const vec3& half = {0.5, 0.5, 0.5}) {
  NodeTable table;
  element e;
  e.id = 1;
  add_box(table.nodes, e, centre, half, 1);
  std::ostringstream out;
  // A new run for each call keeps the failure flag and messages of one case out of the next.
  Locaxes run(out);
  Frame f;
  switch (kind) {
    case 0: locals_esfera(run, f.s, f.m, e, table, A, a); break;
    case 1: locals_cilindre(run, f.s, f.m, e, table, A, a); break;
    case 2: locals_con(run, f.s, f.m, e, table, A, a, extra); break;
    default: locals_colze(run, f.s, f.m, e, table, A, a, extra); break;
  }
  f.fail = run.fail;
  f.console = out.str();
  return f;
}

void expect_vec(const vec3& got, const vec3& want, double tol, const std::string& what) {
  // The bound is inclusive, so a tolerance of 0 demands equal values, as the zero system below
  // does.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " component " << i;
}

double dot(const vec3& u, const vec3& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

// Columns of Rz(phi) Rx(theta) Rz(psi).
sis rotation(const vec3& ang) {
  // ang holds phi, theta, psi. The third column depends on phi and theta alone, and the z
  // components of the first two are sin(theta) times sin(psi) and cos(psi). These vanish when
  // sin(theta) is 0, and then phi and psi can no longer be told apart.
  const double cf = std::cos(ang[0]), sf = std::sin(ang[0]);
  const double ct = std::cos(ang[1]), st = std::sin(ang[1]);
  const double cp = std::cos(ang[2]), sp = std::sin(ang[2]);
  sis r;
  r.first = {cf * cp - sf * ct * sp, sf * cp + cf * ct * sp, st * sp};
  r.second = {-cf * sp - sf * ct * cp, -sf * sp + cf * ct * cp, st * cp};
  r.third = {sf * st, -cf * st, ct};
  return r;
}

void expect_orthonormal(const sis& s, const std::string& what) {
  EXPECT_NEAR(modul(s.first), 1.0, 1e-12) << what;
  EXPECT_NEAR(modul(s.second), 1.0, 1e-12) << what;
  EXPECT_NEAR(modul(s.third), 1.0, 1e-12) << what;
  EXPECT_NEAR(dot(s.first, s.second), 0.0, 1e-12) << what;
  EXPECT_NEAR(dot(s.first, s.third), 0.0, 1e-12) << what;
  EXPECT_NEAR(dot(s.second, s.third), 0.0, 1e-12) << what;
  // Unit lengths and zero products also hold for a mirrored frame; comparing first x second with
  // third rules that out.
  vec3 c;
  pvector(c, s.first, s.second);
  expect_vec(c, s.third, 1e-12, what + " right-handed");
}

// In the elbow case the bend radius 2 puts the centre line at (2, 0, 0), so the offset to the
// centroid is (1, 0, 0.5). Divided by its length, the root of 1.25, it gives the third axis (2, 0,
// 1) / sqrt(5), and theta is acos(1 / sqrt(5)), about 63.43 degrees.
TEST(SurfaceFrames, DocumentedFramesAndAngles) {
  const double c30 = std::sqrt(3.0) / 2;
  const double r5 = 1 / std::sqrt(5.0);
  struct Case {
    const char* name;
    int kind;
    vec3 centre;
    double extra;
    vec3 first, second, third;
    vec3 degrees;
  } cases[] = {
      {"cylinder", 1, {1, 0, 0.5}, 0, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}, {90, 90, 90}},
      {"sphere", 0, {1, 0, 0}, 0, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}, {90, 90, 90}},
      {"cone", 2, {1, 0, 0.5}, 30 * kPi / 180, {-0.5, 0, c30}, {0, -1, 0}, {c30, 0, 0.5},
       {90, 60, 90}},
      {"elbow", 3, {3, 0, 0.5}, 2, {0, 1, 0}, {-r5, 0, 2 * r5}, {2 * r5, 0, r5},
       {90, 63.434948822922, 0}},
  };
  for (const Case& c : cases) {
    const Frame f = construct(c.kind, c.centre, {0, 0, 0}, {0, 0, 1}, c.extra);
    ASSERT_FALSE(f.fail) << c.name;
    expect_vec(f.m, c.centre, 1e-15, std::string(c.name) + " centroid");
    expect_vec(f.s.first, c.first, 1e-12, std::string(c.name) + " first");
    expect_vec(f.s.second, c.second, 1e-12, std::string(c.name) + " second");
    expect_vec(f.s.third, c.third, 1e-12, std::string(c.name) + " third");
    vec3 ang;
    calc_angles(ang, f.s);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(ang[i] * kDeg, c.degrees[i], 1e-9) << c.name << i;
  }
}

TEST(SurfaceFrames, SpecialAngleCases) {
  vec3 ang;
  // Zero axes must still give finite angles, and exactly these.
  calc_angles(ang, sis{});
  expect_vec(ang, {-kHalfPi, kHalfPi, -kHalfPi}, 0, "zero system");

  // Third axis along z: theta and phi vanish, psi comes from the first two axes.
  const double c = std::cos(0.3), s = std::sin(0.3);
  calc_angles(ang, sis{{c, s, 0}, {-s, c, 0}, {0, 0, 1}});
  expect_vec(ang, {0, 0, 0.3}, 1e-14, "third along z");

  // With the third axis along -z the frame depends on phi - psi alone, so just theta is checked.
  calc_angles(ang, sis{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}});
  EXPECT_EQ(ang[1], kPi);
}

// The angles must rebuild the frame they came from: Rz(phi) Rx(theta) Rz(psi) has the three
// axes as its columns, with theta in [0, pi] and phi, psi in [-pi/2, 3pi/2].
TEST(SurfaceFrames, EulerAnglesRebuildTheFrame) {
  // The grid stays inside the angle ranges and starts theta at 0.05, away from 0 where phi and psi
  // merge. It has 17 x 11 x 16 = 2992 points; the count at the end shows that the loops really
  // ran.
  int checked = 0;
  for (double phi = -1.5; phi < 4.7; phi += 0.37) {
    for (double theta = 0.05; theta < kPi; theta += 0.29) {
      for (double psi = -1.5; psi < 4.7; psi += 0.41) {
        const sis s = rotation({phi, theta, psi});
        vec3 ang;
        calc_angles(ang, s);
        EXPECT_GE(ang[1], 0.0);
        EXPECT_LE(ang[1], kPi);
        for (int i : {0, 2}) {
          EXPECT_GE(ang[i], -kHalfPi - 1e-12);
          EXPECT_LE(ang[i], 3 * kHalfPi + 1e-12);
        }
        // Frames are compared rather than angles, because -pi/2 and 3pi/2 describe the same turn.
        const sis r = rotation(ang);
        expect_vec(r.first, s.first, 1e-9, "first");
        expect_vec(r.second, s.second, 1e-9, "second");
        expect_vec(r.third, s.third, 1e-9, "third");
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 1000);
}

// A structured spherical shell: the third axis is the outward normal, the second runs along
// the parallel (horizontal, normal to the meridian plane) and the first along the meridian.
TEST(SurfaceFrames, SphereGivesMeridianAndParallelAxes) {
  const vec3 A{1, -2, 0.5};
  const vec3 a{0, 0, 1};
  // Colatitudes run from 15 to 165 degrees. The poles are left out because no meridian is defined
  // there; one is tested among the degenerate positions.
  for (int i = 1; i < 12; ++i) {
    const double colat = kPi * i / 12;
    for (int j = 0; j < 24; ++j) {
      const double lon = 2 * kPi * j / 24;
      const double r = 3.0;
      const vec3 c{A[0] + r * std::sin(colat) * std::cos(lon),
                   A[1] + r * std::sin(colat) * std::sin(lon), A[2] + r * std::cos(colat)};
      const Frame f = construct(0, c, A, a, 0, {0.01, 0.01, 0.01});
      ASSERT_FALSE(f.fail);
      expect_orthonormal(f.s, "sphere");
      const vec3 radial{(c[0] - A[0]) / r, (c[1] - A[1]) / r, (c[2] - A[2]) / r};
      expect_vec(f.s.third, radial, 1e-12, "normal");
      const vec3 east{-std::sin(lon), std::cos(lon), 0};
      // The absolute value accepts east or west. The right-handed check above still ties the signs
      // of the first and second axes together.
      EXPECT_NEAR(std::fabs(dot(f.s.second, east)), 1.0, 1e-12) << "parallel";
      EXPECT_NEAR(f.s.second[2], 0.0, 1e-12);
      // The meridian points from the north pole towards the south pole (first = second x third).
      const vec3 south{std::cos(colat) * std::cos(lon), std::cos(colat) * std::sin(lon),
                       -std::sin(colat)};
      EXPECT_NEAR(std::fabs(dot(f.s.first, south)), 1.0, 1e-12) << "meridian";
      vec3 ang;
      calc_angles(ang, f.s);
      // The second axis needs no comparison: both frames are right-handed, so it follows from the
      // other two.
      const sis back = rotation(ang);
      expect_vec(back.first, f.s.first, 1e-9, "angles first");
      expect_vec(back.third, f.s.third, 1e-9, "angles third");
    }
  }
}

// On a cylinder about an inclined axis the first axis is the axis itself and the third the
// outward radial direction at every element.
TEST(SurfaceFrames, CylinderAxialAndRadial) {
  const vec3 A{0.5, 0.5, 0.5};
  const double l = std::sqrt(3.0);
  const vec3 a{1 / l, 1 / l, 1 / l};
  // u is a unit vector perpendicular to a, since 1 - 1 + 0 = 0, and v = a x u completes the pair.
  // Any cos(t) u + sin(t) v is then a unit radial direction.
  const vec3 u{1 / std::sqrt(2.0), -1 / std::sqrt(2.0), 0};
  vec3 v;
  pvector(v, a, u);
  for (int j = 0; j < 16; ++j) {
    const double t = 2 * kPi * j / 16;
    // Positions behind, at and beyond A along the axis must give the same axes.
    for (double h : {-2.0, 0.0, 3.5}) {
      vec3 radial, c;
      for (int i = 0; i < 3; ++i) {
        radial[i] = std::cos(t) * u[i] + std::sin(t) * v[i];
        c[i] = A[i] + h * a[i] + 2.0 * radial[i];
      }
      const Frame f = construct(1, c, A, a, 0, {0.01, 0.01, 0.01});
      ASSERT_FALSE(f.fail);
      expect_orthonormal(f.s, "cylinder");
      expect_vec(f.s.first, a, 1e-12, "axial");
      expect_vec(f.s.third, radial, 1e-9, "radial");
    }
  }
}

TEST(SurfaceFrames, MissingNodeReportedOncePerElement) {
  NodeTable table;
  for (std::int64_t id : {1, 2, 4, 5, 6, 7, 8}) table.nodes.push_back(node{id, 1.0, 0.0, 0.0});
  element e;
  e.id = 7;
  // Nodes 3, 9 and 10 are absent from the table, yet the expected text names just the first in
  // connectivity order.
  e.nodes = {1, 2, 3, 4, 5, 6, 9, 10};
  std::ostringstream out;
  Locaxes run(out);
  sis s;
  vec3 m;
  locals_cilindre(run, s, m, e, table, {0, 0, 0}, {0, 0, 1});
  EXPECT_TRUE(run.fail);
  EXPECT_EQ(out.str(), "ERROR: Node 3 missing\n");
}

TEST(SurfaceFrames, NodeTableLookup) {
  NodeTable table;
  // Number 3 occurs twice and the later entry must win, hence x = 33. The other lookups fall in a
  // gap, below the first number and beyond the last.
  table.nodes = {node{1, 1, 0, 0}, node{3, 3, 0, 0}, node{3, 33, 0, 0}, node{7, 7, 0, 0}};
  struct {
    std::int64_t id;
    double x;  // 0: not found
  } cases[] = {{1, 1}, {3, 33}, {7, 7}, {2, 0}, {0, 0}, {-1, 0}, {8, 0}, {1LL << 40, 0}};
  for (const auto& c : cases) {
    const node* n = table.find(c.id);
    if (c.x == 0) {
      EXPECT_EQ(n, nullptr) << c.id;
    } else {
      ASSERT_NE(n, nullptr) << c.id;
      EXPECT_EQ(n->x, c.x) << c.id;
    }
  }
}

// Points where the surface gives no direction are reported instead of yielding not-a-number.
TEST(SurfaceFrames, DegeneratePositionsFail) {
  // The elbow has two such places: the line through A along a, where no radial direction exists,
  // and the centre line at radius 2, where the offset from it is zero.
  struct Case {
    const char* name;
    int kind;
    vec3 centre;
    double extra;
  } cases[] = {
      {"sphere centre", 0, {0, 0, 0}, 0},
      {"sphere pole", 0, {0, 0, 2}, 0},
      {"cylinder axis", 1, {0, 0, 3}, 0},
      {"cone axis", 2, {0, 0, 3}, 0.5},
      {"elbow normal line", 3, {0, 0, 3}, 2},
      {"elbow centre line", 3, {2, 0, 0}, 2},
  };
  for (const Case& c : cases) {
    const Frame f = construct(c.kind, c.centre, {0, 0, 0}, {0, 0, 1}, c.extra);
    EXPECT_TRUE(f.fail) << c.name;
    // Comparing the whole console text also shows that the message came once.
    EXPECT_EQ(f.console, "ERROR: Element 1: the surface gives no local axes at its centroid\n")
        << c.name;
  }
}

}  // namespace
}  // namespace locaxes::surface_frames_test
