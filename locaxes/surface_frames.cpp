/*
 * Builds perpendicular unit axes at an element's centroid and turns such axes into Euler angles.
 * Each construction averages the element's nodes, then takes cross products of the centroid's
 * offset from A and the unit vector a. Failures are printed and kept in run.fail, so test it
 * before using s or m.
 */
#include "surface_frames.hpp"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace locaxes {

const node* NodeTable::find(std::int64_t id) const {
  // Stepping back from the first larger id gives the last of equal ids: in 1, 4, 4, 7 a search for
  // 4 reaches 7, then the second 4.
  auto it = std::upper_bound(nodes.begin(), nodes.end(), id,
                             [](std::int64_t v, const node& n) { return v < n.id; });
  if (it == nodes.begin()) return nullptr;
  --it;
  return it->id == id && id > 0 ? &*it : nullptr;
}

double modul(const vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// u and v are copies, so r may be the same object as either.
void pvector(vec3& r, vec3 u, vec3 v) {
  r[0] = u[1] * v[2] - u[2] * v[1];
  r[1] = u[2] * v[0] - u[0] * v[2];
  r[2] = u[0] * v[1] - u[1] * v[0];
}

namespace {

// Relative size below which a vector is taken as zero length: the surface then gives no
// direction at the element's centroid.
constexpr double kDegenerate = 1e-12;

// Divides without a check, so callers first test the vector with degenerate.
vec3 unit(const vec3& v) {
  const double l = modul(v);
  return {v[0] / l, v[1] / l, v[2] / l};
}

// Sums the element's nodes into its centroid m and sets d = m - A. Returns false, after
// reporting the first missing node, when a node id names no node of the mesh.
bool centroid(Locaxes& run, vec3& m, vec3& d, const element& e, const NodeTable& table,
              const vec3& A) {
  m = {0.0, 0.0, 0.0};
  for (std::int64_t n : e.nodes) {
    const node* p = table.find(n);
    if (p == nullptr) {
      run.fail = true;
      run.out << "ERROR: Node " << n << " missing\n";
      return false;
    }
    m[0] += p->x / 8;
    m[1] += p->y / 8;
    m[2] += p->z / 8;
  }
  d = {m[0] - A[0], m[1] - A[1], m[2] - A[2]};
  return true;
}

void no_direction(Locaxes& run, const element& e) {
  run.fail = true;
  run.out << "ERROR: Element " << e.id << ": the surface gives no local axes at its centroid\n";
}

// Is v too short against the reference length to give a direction?
bool degenerate(const vec3& v, double reference) {
  // Written as a negation so that a NaN length also counts as degenerate.
  return !(modul(v) > kDegenerate * reference);
}

// The cylinder's axes: first along the axis, third radial outwards. False when the centroid
// lies on the axis.
bool cylinder_axes(sis& s, const vec3& d, const vec3& a) {
  vec3 c;
  pvector(c, d, a);
  if (degenerate(c, modul(d))) return false;
  s.first = a;
  // With a = (0, 0, 1) and d = (1, 0, 0), second is (0, -1, 0) and third (1, 0, 0).
  s.second = unit(c);
  pvector(s.third, a, s.second);
  return true;
}

}  // namespace

void locals_esfera(Locaxes& run, sis& s, vec3& m, const element& e, const NodeTable& table,
                   const vec3& A, const vec3& a) {
  vec3 d;
  if (!centroid(run, m, d, e, table, A)) return;
  if (degenerate(d, 0.0)) return no_direction(run, e);
  s.third = unit(d);
  vec3 c;
  pvector(c, s.third, a);
  if (degenerate(c, 1.0)) return no_direction(run, e);
  s.second = unit(c);
  pvector(s.first, s.second, s.third);
}

void locals_cilindre(Locaxes& run, sis& s, vec3& m, const element& e, const NodeTable& table,
                     const vec3& A, const vec3& a) {
  vec3 d;
  if (!centroid(run, m, d, e, table, A)) return;
  if (!cylinder_axes(s, d, a)) return no_direction(run, e);
}

void locals_con(Locaxes& run, sis& s, vec3& m, const element& e, const NodeTable& table,
                const vec3& A, const vec3& a, double alpha) {
  vec3 d;
  if (!centroid(run, m, d, e, table, A)) return;
  sis f;
  if (!cylinder_axes(f, d, a)) return no_direction(run, e);
  const double c = std::cos(alpha), sn = std::sin(alpha), sm = std::sin(-alpha);
  // Turns first and third about second by alpha: with a along z and 30 degrees, a third axis (1,
  // 0, 0) becomes (0.866, 0, 0.5).
  for (int i = 0; i < 3; ++i) {
    s.first[i] = c * f.first[i] + sm * f.third[i];
    s.third[i] = sn * f.first[i] + c * f.third[i];
  }
  s.second = f.second;
}

void locals_colze(Locaxes& run, sis& s, vec3& m, const element& e, const NodeTable& table,
                  const vec3& A, const vec3& a, double R) {
  vec3 d;
  if (!centroid(run, m, d, e, table, A)) return;
  vec3 c;
  pvector(c, a, d);
  if (degenerate(c, modul(d))) return no_direction(run, e);
  s.first = unit(c);
  vec3 p;
  pvector(p, s.first, a);
  // p now leads from A to the nearest point of the bend's centre circle: d = (3, 0, 0.5), a along
  // z and R = 2 give p = (2, 0, 0).
  for (double& v : p) v *= R;
  const vec3 r{d[0] - p[0], d[1] - p[1], d[2] - p[2]};
  if (degenerate(r, modul(d) + modul(p))) return no_direction(run, e);
  s.third = unit(r);
  pvector(s.second, s.third, s.first);
}

void calc_angles(vec3& angles, sis s) {
  const vec3& s1 = s.first;
  const vec3& s2 = s.second;
  const vec3& s3 = s.third;
  double theta;
  // Rounding can push this cosine just past 1, where acos would return NaN.
  if (s3[2] >= 1.0) {
    theta = 0.0;
  } else if (s3[2] <= -1.0) {
    theta = kPi;
  } else {
    theta = std::acos(s3[2]);
  }
  double phi;
  if (theta == 0.0) {
    phi = 0.0;
  } else if (std::fabs(s3[1]) < 1e-12) {
    phi = s3[0] > 0.0 ? kHalfPi : -kHalfPi;
  } else {
    phi = std::atan(-s3[0] / s3[1]);
    // atan only covers -90 to 90 degrees; a positive s3[1] means a negative cos phi, hence the
    // half turn.
    if (s3[1] > 0.0) phi += kPi;
  }
  // h is the cosine and g the sine of psi, measured from the direction phi gives.
  const double h = s1[0] * std::cos(phi) + s1[1] * std::sin(phi);
  const double g = -s2[0] * std::cos(phi) - s2[1] * std::sin(phi);
  double psi;
  if (std::fabs(h) < 1e-12) {
    psi = g > 0.0 ? kHalfPi : -kHalfPi;
  } else {
    psi = std::atan(g / h);
    if (h < 0.0) psi += kPi;
  }
  angles = {phi, theta, psi};
}

}  // namespace locaxes
