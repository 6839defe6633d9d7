#pragma once
// Bookkeeping of the solid families that depends only on their connectivity: dof release,
// renumbering, the boundary faces and the edges of the critical time increment (the node and
// section lists are in family_sets.hpp); and the start values of an element at one point. A
// set type gives kNodes and elements with NUMEL, ISEC and LNODS.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "elements/family_sets.hpp"
#include "numerics/shape_functions.hpp"
#include "run/surfaces.hpp"

namespace tarsk {

// Start values of an element at one point: the derivatives of the shape functions along the
// global axes from the natural ones DERIV(NODES, 3) on the node coordinates ELCOD(3, NODES)
// (JACOB5 reports a Jacobian that is not positive to CONSOLE and LISTING, naming element
// NUMEL; the derivatives are then zero and IERR is set), turned to the local axes, the
// columns of R (3 x 3), into CARTD(NODES, 3). Returns the Jacobian's determinant.
template <int Nodes>
double solid_point_start(const double* deriv, const double* elcod, const double* r, int numel, double* cartd,
                         int& ierr, std::ostream& console, std::ostream& listing) {
  double glob[3 * Nodes], det = 0.0;
  int bad = 0;
  JACOB5(glob, deriv, det, elcod, Nodes, numel, bad, console, &listing);
  if (bad != 0) {
    ierr = 1;
    for (double& v : glob) v = 0.0;
  }
  for (int n = 0; n < Nodes; ++n)
    for (int a = 0; a < 3; ++a) {
      double s = 0.0;
      for (int k = 0; k < 3; ++k) s += r[k + 3 * a] * glob[n + Nodes * k];
      cartd[n + Nodes * a] = s;
    }
  return det;
}

// Releases the three translations of every node whose first code is 1 (ifpre is (ldi, npoin)).
template <class Set>
void solid_release_dofs(const Set& set, int* ifpre, int ldi) {
  for (const auto& e : set.elems)
    for (int node : e.LNODS) {
      if (node < 1) continue;
      int* code = ifpre + static_cast<std::ptrdiff_t>(node - 1) * ldi;
      if (code[0] == 1) code[0] = code[1] = code[2] = 0;
    }
}

// Renumbers the nodes: n -> chnode(oldlab(n)); returns the label of the first element that
// lost a node (0 when none).
template <class Set>
int solid_renumber(Set& set, const std::vector<int>& oldlab, const std::function<int(int)>& chnode) {
  int lost = 0;
  for (auto& e : set.elems)
    for (int& node : e.LNODS) {
      node = node >= 1 && node <= static_cast<int>(oldlab.size()) ? chnode(oldlab[static_cast<std::size_t>(node - 1)])
                                                                  : 0;
      if (node < 1 && lost == 0) lost = e.NUMEL;
    }
  return lost;
}

// Replaces the segments of SURFACE by the set's boundary faces (FACES: the element's faces as
// four node positions, 1-based, a triangle repeating its third node): four internal node
// numbers per face, in element order and, within an element, in face order. A face matches the
// first unmarked face of a later element that holds all of its nodes; both are then inner.
template <class Set, std::size_t NF>
void solid_faces(const Set& set, const int (&faces)[NF][4], SURFACE_REC& surface) {
  DELETE_SEG(surface.segs);
  surface.NSEG = 0;
  const std::size_t nfaces = set.elems.size() * NF;
  auto nodes = [&](std::size_t f, int j) {
    return set.elems[f / NF].LNODS[static_cast<std::size_t>(faces[f % NF][j] - 1)];
  };
  // Faces grouped by their sorted nodes, each group in face order: four distinct nodes are held
  // only by a face with the same four. A face with a repeated node is held by every face whose
  // nodes include its own; those are looked up among the faces that hold its first node.
  struct Key {
    std::array<int, 4> k;
    std::uint32_t f;
    bool operator<(const Key& o) const { return k != o.k ? k < o.k : f < o.f; }
  };
  std::vector<Key> keys(nfaces);
  std::vector<char> repeated(nfaces, 0);
  bool any_repeated = false;
  for (std::size_t f = 0; f < nfaces; ++f) {
    Key& key = keys[f];
    for (int j = 0; j < 4; ++j) key.k[static_cast<std::size_t>(j)] = nodes(f, j);
    std::sort(key.k.begin(), key.k.end());
    key.f = static_cast<std::uint32_t>(f);
    repeated[f] = std::adjacent_find(key.k.begin(), key.k.end()) != key.k.end();
    any_repeated = any_repeated || repeated[f] != 0;
  }
  std::vector<Key> order(keys);
  std::sort(order.begin(), order.end());
  std::vector<std::uint32_t> where(nfaces);
  for (std::size_t i = 0; i < nfaces; ++i) where[order[i].f] = static_cast<std::uint32_t>(i);
  // Faces by node (ascending face order within a node), for the faces with a repeated node.
  std::vector<std::pair<int, std::uint32_t>> by_node;
  if (any_repeated) {
    by_node.reserve(nfaces * 4);
    for (std::size_t f = 0; f < nfaces; ++f)
      for (std::size_t j = 0; j < 4; ++j)
        if (j == 0 || keys[f].k[j] != keys[f].k[j - 1]) by_node.emplace_back(keys[f].k[j], static_cast<std::uint32_t>(f));
    std::sort(by_node.begin(), by_node.end());
  }
  auto contains = [&](std::size_t f, std::size_t g) {
    for (int j = 0; j < 4; ++j)
      if (std::find(keys[g].k.begin(), keys[g].k.end(), nodes(f, j)) == keys[g].k.end()) return false;
    return true;
  };
  std::vector<int> mark(nfaces, 0);
  for (std::size_t f = 0; f < nfaces; ++f) {
    if (mark[f] != 0) continue;
    const std::size_t e = f / NF;
    std::size_t match = nfaces;
    if (!repeated[f]) {
      for (std::size_t i = where[f] + 1; i < nfaces && order[i].k == keys[f].k && match == nfaces; ++i) {
        const std::size_t g = order[i].f;
        if (g / NF > e && mark[g] == 0) match = g;
      }
    } else {
      const std::pair<int, std::uint32_t> from(nodes(f, 0), static_cast<std::uint32_t>((e + 1) * NF));
      for (auto it = std::lower_bound(by_node.begin(), by_node.end(), from);
           it != by_node.end() && it->first == from.first && match == nfaces; ++it)
        if (mark[it->second] == 0 && contains(f, it->second)) match = it->second;
    }
    if (match != nfaces) {
      mark[f] = -1;
      mark[match] = -1;
      continue;
    }
    mark[f] = ++surface.NSEG;
    SEGMENT_REC s;
    for (int j = 0; j < 4; ++j) s.n[static_cast<std::size_t>(j)] = nodes(f, j);
    ADD_SEG(s, surface.segs);
  }
}

// The smallest positive squared edge when no edge is positive: the largest double.
inline constexpr double kSolidHuge = std::numeric_limits<double>::max();

// Squared edge lengths L2 and edge vectors EV of one element (EDGES: node positions, 1-based)
// on COORD; with SCALED, an edge shorter than the scaled layer (squared: THLAY2) has its
// squared length divided by ALPHA.
template <class Elem, std::size_t NE>
void solid_edge_lengths(const Elem& e, const int (&edges)[NE][2], const double* coord, bool scaled, double alpha,
                        double thlay2, double (&l2)[NE], double (&ev)[NE][3]) {
  for (std::size_t k = 0; k < NE; ++k) {
    const double* a = coord + 3 * static_cast<std::ptrdiff_t>(e.LNODS[static_cast<std::size_t>(edges[k][0] - 1)] - 1);
    const double* b = coord + 3 * static_cast<std::ptrdiff_t>(e.LNODS[static_cast<std::size_t>(edges[k][1] - 1)] - 1);
    double s = 0.0;
    for (int i = 0; i < 3; ++i) {
      ev[k][i] = a[i] - b[i];
      s += ev[k][i] * ev[k][i];
    }
    if (scaled && s < thlay2) s /= alpha;
    l2[k] = s;
  }
}

template <std::size_t NE>
double solid_min_positive(const double (&l2)[NE]) {
  double m = kSolidHuge;
  for (double v : l2)
    if (v > 0.0 && v < m) m = v;
  return m;
}

// The smallest candidate T = (L2)^3 / (sum of K a a) over the edges of an element that lies
// in (0, bound), bound when none does. The local axes are carried to COORD through the
// derivatives CARTD(kNodes, 3) of the first point. K holds K11, K22, K33, K12, K13, K23.
template <int NN, class Elem, std::size_t NE>
double solid_directional(const Elem& e, const double* coord, const double (&l2)[NE], const double (&ev)[NE][3],
                         const double (&k)[6], double bound) {
  double w[3][3] = {};
  for (int n = 0; n < NN; ++n) {
    const double* x = coord + 3 * static_cast<std::ptrdiff_t>(e.LNODS[static_cast<std::size_t>(n)] - 1);
    for (int j = 0; j < 3; ++j) {
      const double c = e.CARTD[static_cast<std::size_t>(n + NN * j)];
      for (int i = 0; i < 3; ++i) w[j][i] += x[i] * c;
    }
  }
  double t = bound;
  for (std::size_t m = 0; m < NE; ++m) {
    if (l2[m] == 0.0) continue;
    double a[3];
    for (int j = 0; j < 3; ++j) {
      const double p = w[j][0] * ev[m][0] + w[j][1] * ev[m][1] + w[j][2] * ev[m][2];
      a[j] = p * p;
    }
    const double den = k[0] * a[0] * a[0] + k[1] * a[1] * a[1] + k[2] * a[2] * a[2] + k[3] * a[0] * a[1] +
                       k[4] * a[0] * a[2] + k[5] * a[1] * a[2];
    const double c = l2[m] * l2[m] * l2[m] / den;
    if (c > 0.0 && c < t) t = c;
  }
  return t;
}

}  // namespace tarsk
