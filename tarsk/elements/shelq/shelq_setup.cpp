// Integration rule, kinematic measures and the integration-point set-up of SHELQ elements.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <vector>

#include "elements/shelq/shelq_io.hpp"
#include "kinematics/kinematic_apply.hpp"
#include "materials/mat_db.hpp"
#include "numerics/vector_matrix.hpp"
#include "output/nodal_systems.hpp"
#include "run/farray.hpp"
#include "veldran/edit_format.hpp"

namespace tarsk {

const ShelqRule& shelq_rule() { return kShelqRule; }

ShelqSection shelq_section(const SECT_RECORD& s) {
  ShelqSection q;
  q.h0 = s.RPROP(1);
  q.form = s.SECFORM;
  q.nlayr = s.IPROP.size() >= 1 ? s.IPROP(1) : 1;
  q.plastic = s.MAT != nullptr && s.MAT->MTYPE(3) > 1 && q.form <= 2;
  q.d = s.RPROP.data() + 4;
  const int k = q.form != 0 ? std::min(20, s.RPROP.size()) : std::min(11, s.RPROP.size());
  q.s = s.RPROP.data() + (k - 1);
  if (s.MAT != nullptr) {
    q.young = s.MAT->PROPE(1);
    q.dens = s.MAT->PROPE(5);
  }
  return q;
}

void STRAN6(int ngaus, const double* x, const double* cd, const double* d, double* e, double* phi, double* dd) {
  for (int g = 0; g < ngaus; ++g) {
    const double* c = cd + 8 * g;
    double* p = phi + 6 * g;
    double* q = dd + 6 * g;
    for (int k = 0; k < 6; ++k) p[k] = q[k] = 0.0;
    for (int a = 0; a < 4; ++a) {
      const double d1 = c[a], d2 = c[4 + a];
      for (int i = 0; i < 3; ++i) {
        p[i] += d1 * x[3 * a + i];
        p[3 + i] += d2 * x[3 * a + i];
        q[i] += d1 * d[3 * a + i];
        q[3 + i] += d2 * d[3 * a + i];
      }
    }
    double* eg = e + 6 * g;
    eg[0] = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
    eg[1] = p[3] * p[3] + p[4] * p[4] + p[5] * p[5];
    eg[2] = p[0] * p[3] + p[1] * p[4] + p[2] * p[5];
    eg[3] = p[0] * q[0] + p[1] * q[1] + p[2] * q[2];
    eg[4] = p[3] * q[3] + p[4] * q[4] + p[5] * q[5];
    eg[5] = p[0] * q[3] + p[1] * q[4] + p[2] * q[5] + p[3] * q[0] + p[4] * q[1] + p[5] * q[2];
  }
}

void ASSTR6(const double* x, const double* d, double* gam) {
  // Sides (1,2), (2,3), (4,3), (1,4): a quarter of (d_i + d_j) . (x_j - x_i).
  static constexpr int side[4][2] = {{0, 1}, {1, 2}, {3, 2}, {0, 3}};
  for (int k = 0; k < 4; ++k) {
    const int i = side[k][0], j = side[k][1];
    double v = 0.0;
    for (int c = 0; c < 3; ++c) v += (d[3 * i + c] + d[3 * j + c]) * (x[3 * j + c] - x[3 * i + c]);
    gam[k] = 0.25 * v;
  }
}

void shelq_node_normal(const double* x, int a, double* n) {
  const double* p = x + 3 * a;
  const double* q = x + 3 * ((a + 1) % 4);
  const double* r = x + 3 * ((a + 3) % 4);
  const double u[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
  const double w[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
  VECPRO(u, w, n);
}

namespace {

// Normals of elements at one node that differ by more than one radian.
const double kKinkCos = std::cos(1.0);

// The normal of every element of the family at its centre from COORD, (x3 - x1) x (x4 - x2),
// not normalised, and its square length.
template <class Coord>
void centre_normals(ELE06_DB& db, const Coord& coord) {
  double* nv = db.kinks.normals.data();
  for (const ELE06_SET& set : db.sets)
    for (const ELE06_ELM& e : set.elems) {
      const int n1 = e.LNODS[0], n2 = e.LNODS[1], n3 = e.LNODS[2], n4 = e.LNODS[3];
      const double p[3] = {coord(0, n3) - coord(0, n1), coord(1, n3) - coord(1, n1), coord(2, n3) - coord(2, n1)};
      const double q[3] = {coord(0, n4) - coord(0, n2), coord(1, n4) - coord(1, n2), coord(2, n4) - coord(2, n2)};
      VECPRO(p, q, nv);
      nv[3] = nv[0] * nv[0] + nv[1] * nv[1] + nv[2] * nv[2];
      nv += 4;
    }
}

// Whether the normals of two of the elements at NODE differ by more than one radian.
bool kink_at(const ShelqKinks& q, int node) {
  static const double c2 = kKinkCos * kKinkCos;
  const int i0 = q.first[static_cast<std::size_t>(node)], i1 = q.first[static_cast<std::size_t>(node) + 1];
  auto normal = [&](int i) {
    const ShelqKinks::Corner& c = q.corners[static_cast<std::size_t>(i)];
    return q.normals.data() + 4 * (q.from[static_cast<std::size_t>(c.set)] + static_cast<std::size_t>(c.corner / 4));
  };
  for (int i = i0; i < i1; ++i)
    for (int j = i + 1; j < i1; ++j) {
      const double* a = normal(i);
      const double* b = normal(j);
      const double ab = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
      if (ab < 0.0 || ab * ab < c2 * a[3] * b[3]) return true;
    }
  return false;
}

// Reference coordinates X(3, 4) and directors T(3, 4) of an element: the node's director, or at
// a kink node the element's own normal.
void reference_nodes(const ELE06_ELM& e, const FArray<double>& coord, const FArray<double>& euler, double* x,
                     double* t) {
  const bool angles = euler.extent(1) >= 3;
  for (int a = 0; a < 4; ++a) {
    const int n = e.LNODS[static_cast<std::size_t>(a)];
    double ang[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 3; ++i) {
      x[3 * a + i] = coord(i + 1, n);
      if (angles && euler.extent(2) >= n) ang[i] = euler(i + 1, n);
    }
    double rot[9];
    INROTM(ang, rot);
    for (int i = 0; i < 3; ++i) t[3 * a + i] = rot[6 + i];
  }
  for (int a = 0; a < 4; ++a) {
    if ((e.KINK >> a & 1u) == 0) continue;
    double n[3], len = 0.0;
    shelq_node_normal(x, a, n);
    VECUNI(3, n, len);
    if (len > 0.0)  // a corner whose sides are in line has no normal: the node's director
      for (int i = 0; i < 3; ++i) t[3 * a + i] = n[i];
  }
}

// The elements whose kinks changed (set position, element position), allocated only then.
using Changed = std::vector<std::pair<int, std::size_t>>;

// Gives every element at NODE the kink bit of that node.
void mark_kink(ELE06_DB& db, int node, Changed& changed) {
  ShelqKinks& q = db.kinks;
  q.node[static_cast<std::size_t>(node)] = 1;
  for (int i = q.first[static_cast<std::size_t>(node)]; i < q.first[static_cast<std::size_t>(node) + 1]; ++i) {
    const ShelqKinks::Corner& c = q.corners[static_cast<std::size_t>(i)];
    ELE06_ELM& e = db.sets[static_cast<std::size_t>(c.set)].elems[static_cast<std::size_t>(c.corner / 4)];
    const auto bit = static_cast<std::uint8_t>(1u << (c.corner % 4));
    if (e.KINK & bit) continue;
    e.KINK |= bit;
    changed.emplace_back(c.set, static_cast<std::size_t>(c.corner / 4));
  }
}

// The elements already set up whose kinks changed measure their strains from a reference with
// their new directors, from the set-up coordinates COORD0 and Euler angles EULER; their plastic
// state and thickness ratios stay. The lanes of their sets are dropped first.
void new_references(ELE06_DB& db, const Changed& changed, const FArray<double>& coord0, const FArray<double>& euler) {
  for (const auto& [s, k] : changed) {
    ELE06_SET& set = db.sets[static_cast<std::size_t>(s)];
    if (k >= static_cast<std::size_t>(set.NSETUP)) continue;  // its set-up is still to come
    if (set.lanes.valid) shelq_lane_drop(set);
    ELE06_ELM& e = set.elems[k];
    double x[12], t[12];
    reference_nodes(e, coord0, euler, x, t);
    double ratio[4];
    for (int g = 0; g < 4; ++g) ratio[g] = e.THICK[static_cast<std::size_t>(2 * g + 1)];
    SETGA6(x, t, e, (set.ANGLE + e.ANGLE) * 0.0174532925199433, set.LOCAL);
    for (int g = 0; g < 4; ++g) e.THICK[static_cast<std::size_t>(2 * g + 1)] = ratio[g];
  }
}

}  // namespace

bool shelq_kinks_stale(const ELE06_DB& db) {
  const ShelqKinks& q = db.kinks;
  if (q.from.size() != db.sets.size() + 1) return true;
  for (std::size_t s = 0; s < db.sets.size(); ++s)
    if (q.from[s + 1] - q.from[s] != db.sets[s].elems.size()) return true;
  return false;
}

void shelq_find_kinks(ELE06_DB& db, const FArray<double>& coord, const FArray<double>& euler) {
  ShelqKinks& q = db.kinks;
  int nmax = 0;
  q.from.assign(1, 0);
  for (const ELE06_SET& set : db.sets) {
    for (const ELE06_ELM& e : set.elems)
      for (int n : e.LNODS) nmax = std::max(nmax, n);
    q.from.push_back(q.from.back() + set.elems.size());
  }
  q.first.assign(static_cast<std::size_t>(nmax) + 2, 0);
  for (const ELE06_SET& set : db.sets)
    for (const ELE06_ELM& e : set.elems)
      for (int n : e.LNODS) ++q.first[static_cast<std::size_t>(n) + 1];
  for (std::size_t n = 1; n < q.first.size(); ++n) q.first[n] += q.first[n - 1];
  std::vector<int> fill(q.first.begin(), q.first.end() - 1);
  q.corners.assign(4 * q.from.back(), ShelqKinks::Corner{0, 0});
  for (std::size_t s = 0; s < db.sets.size(); ++s)
    for (std::size_t k = 0; k < db.sets[s].elems.size(); ++k)
      for (int a = 0; a < 4; ++a) {
        const int n = db.sets[s].elems[k].LNODS[static_cast<std::size_t>(a)];
        q.corners[static_cast<std::size_t>(fill[static_cast<std::size_t>(n)]++)] =
            ShelqKinks::Corner{static_cast<int>(s), static_cast<int>(4 * k) + a};
      }
  q.normals.assign(4 * q.from.back(), 0.0);
  centre_normals(db, [&](int i, int n) { return coord(i + 1, n); });
  // The kinks of the mesh, and those the elements have already (a set restored from a restart
  // file, the sets of an earlier strategy).
  q.node.assign(static_cast<std::size_t>(nmax) + 1, 0);
  for (const ELE06_SET& set : db.sets)
    for (const ELE06_ELM& e : set.elems)
      for (int a = 0; a < 4; ++a)
        if (e.KINK >> a & 1u) q.node[static_cast<std::size_t>(e.LNODS[static_cast<std::size_t>(a)])] = 1;
  Changed changed;
  for (int node = 1; node <= nmax; ++node)
    if (q.node[static_cast<std::size_t>(node)] || kink_at(q, node)) mark_kink(db, node, changed);
  new_references(db, changed, coord, euler);
}

bool shelq_fold_kinks(ELE06_DB& db, const double* coord, const FArray<double>& coord0, const FArray<double>& euler) {
  ShelqKinks& q = db.kinks;
  centre_normals(db, [&](int i, int n) { return coord[3 * static_cast<std::ptrdiff_t>(n - 1) + i]; });
  Changed changed;
  const int nmax = static_cast<int>(q.node.size()) - 1;
  for (int node = 1; node <= nmax; ++node)
    if (!q.node[static_cast<std::size_t>(node)] && kink_at(q, node)) mark_kink(db, node, changed);
  new_references(db, changed, coord0, euler);
  return !changed.empty();
}

void shelq_kink_axes(const ELE06_ELM& e, const double* x, double* v) { shelq_kink_axes(e.KINK, x, v); }

void shelq_kink_axes(unsigned kink, const double* x, double* v) {
  for (int a = 0; a < 4; ++a) {
    if ((kink >> a & 1u) == 0) continue;
    double* t1 = v + 9 * a;
    double* t2 = t1 + 3;
    double* d = t1 + 6;
    double n[3], len = 0.0;
    shelq_node_normal(x, a, n);
    VECUNI(3, n, len);
    if (len == 0.0) continue;  // sides in line: the node's own system, and its rotations
    for (int i = 0; i < 3; ++i) d[i] = n[i];
    // t1: the node's first axis, or else its second, made normal to d.
    const double* s = t1;
    double c = d[0] * s[0] + d[1] * s[1] + d[2] * s[2];
    if (1.0 - c * c < 1.0e-4) {
      s = t2;
      c = d[0] * s[0] + d[1] * s[1] + d[2] * s[2];
    }
    double u[3] = {s[0] - c * d[0], s[1] - c * d[1], s[2] - c * d[2]};
    VECUNI(3, u, len);
    VECPRO(d, u, t2);
    for (int i = 0; i < 3; ++i) t1[i] = u[i];
  }
}

void SETGA6(const double* x, const double* t, ELE06_ELM& e, double angle, int local) {
  const ShelqRule& r = shelq_rule();
  for (int g = 0; g < 4; ++g) {
    double tg[3] = {0.0, 0.0, 0.0};
    for (int a = 0; a < 4; ++a)
      for (int i = 0; i < 3; ++i) tg[i] += r.shape[4 * g + a] * t[3 * a + i];
    double len = 0.0;
    VECUNI(3, tg, len);
    double* jac = e.JACIN.data() + 4 * g;
    double djacb = 0.0, t3[3];
    LCASY6(r.deriv + 8 * g, x, 4, jac, djacb, t3, angle, local);
    e.THICK[static_cast<std::size_t>(2 * g)] = t3[0] * tg[0] + t3[1] * tg[1] + t3[2] * tg[2];
    e.THICK[static_cast<std::size_t>(2 * g + 1)] = 1.0;
    e.DVOLU[static_cast<std::size_t>(g)] = djacb * 1.0;
  }
  // The lanes work these out again from JACIN the same way (shelq_cartd).
  shelq_cartd(e.JACIN.data(), e.CARTD.data());
  double phi[24], dd[24];
  STRAN6(4, x, e.CARTD.data(), t, e.STRA0.data(), phi, dd);
  ASSTR6(x, t, e.GAMM0.data());
}

void GAUSS6(ELE06_SET& set, const FArray<double>& coord, const FArray<double>& euler, int& ierr,
            std::ostream& listing) {
  shelq_lane_drop(set);  // the lanes read the new constants
  for (std::size_t k = static_cast<std::size_t>(set.NSETUP); k < set.elems.size(); ++k) {
    ELE06_ELM& e = set.elems[k];
    double x[12], t[12];
    reference_nodes(e, coord, euler, x, t);
    SETGA6(x, t, e, (set.ANGLE + e.ANGLE) * 0.0174532925199433, set.LOCAL);
    for (int g = 0; g < 4; ++g) {
      const double w = e.DVOLU[static_cast<std::size_t>(g)];
      if (w <= 0.0) {
        veldran::write_edit(listing, "' Negative or null Jacobian at shell elmnt', I8, /, ' at Gauss point ', I2, /, ' Jacobian =', E13.4",
                            e.NUMEL, g + 1, w);
        ierr = 1;
      }
    }
  }
  set.NSETUP = static_cast<int>(set.elems.size());
  set.SETUP = true;
}

}  // namespace tarsk
