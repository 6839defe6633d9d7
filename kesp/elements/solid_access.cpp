// The element and node stores as the solvers reach them.
#include "elements/solid_access.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "frame/element_access.hpp"
#include "frame/element_store.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"

namespace kesp {

int store_elements(Kesp& k) { return k.ent.NELEM; }

int store_nodes(Kesp& k, int* node) {
  const int n = k.ent.NNODE;
  for (int a = 1; a <= n; ++a) node[a - 1] = k.mat.LNODS(a);
  return n;
}

void store_set_node(Kesp& k, int slot, int node) { k.mat.LNODS(slot) = node; }

void store_node_record(Kesp& k, int p, int& count, int& last) {
  ENTEROS& e = k.ent;
  e.NGLIBL = count = static_cast<int>(k.mat.VBAS6(1, p));
  e.NGLIBA = last = static_cast<int>(k.mat.VBAS6(e.IB6_1 + 1, p));
}

int store_dofs(Kesp& k, int* dof) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const int ndofn = e.NDOFN;
  for (int n = 1; n <= e.NNODE; ++n) {
    const int p = std::abs(m.LNODS(n));
    e.NGLIBL = static_cast<int>(m.VBAS6(1, p));
    e.NGLIBA = static_cast<int>(m.VBAS6(e.IB6_1 + 1, p));
    const int first = e.NGLIBA - e.NGLIBL;
    for (int d = 1; d <= ndofn; ++d) dof[(n - 1) * ndofn + d - 1] = first + d;
  }
  return e.NNODE * ndofn;
}

namespace {

// Multiplies every entry of the leading n x n block of a by 1.0e-29 times its largest entry
// (an inactive phase keeps a negligible matrix).
void fade_matrix(FArray<double, 2>& a, int n) {
  double largest = -std::numeric_limits<double>::max();
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= n; ++i) largest = std::max(largest, a(i, j));
  }
  const double f = 1.0000000031710769e-29 * largest;
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= n; ++i) a(i, j) *= f;
  }
}

}  // namespace

void fade_inactive_element(Kesp& k, int el) {
  MATRICES& m = k.mat;
  if (m.ACTIV(m.FELEM(el)) == 1) return;
  const int n = k.ent.NEVAB;
  fade_matrix(m.ESTIF, n);
  fade_matrix(m.EDAMP, n);
  fade_matrix(m.EMASA, n);
}

}  // namespace kesp
