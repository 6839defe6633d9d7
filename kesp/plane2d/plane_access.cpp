// The solvers' calls bound to the 2D family.
#include "plane2d/plane_access.hpp"

#include <cstdlib>
#include <string_view>

#include "plane2d/element_store_v2d.hpp"
#include "shell/error_stops.hpp"
#include "shell/kesp.hpp"
#include "solvers/element_access.hpp"

namespace kesp {

namespace {

int plane_elements(Kesp& k) { return k.ent.NELEM; }

int plane_nodes(Kesp& k, int* node) {
  const int n = k.ent.NNODE;
  for (int a = 1; a <= n; ++a) node[a - 1] = k.mat.LNODS(a);
  return n;
}

void plane_set_node(Kesp& k, int slot, int node) { k.mat.LNODS(slot) = node; }

void plane_node_record(Kesp& k, int p, int& count, int& last) {
  ENTEROS& e = k.ent;
  e.NGLIBL = count = static_cast<int>(k.mat.VBAS6(1, p));
  e.NGLIBA = last = static_cast<int>(k.mat.VBAS6(e.IB6_1 + 1, p));
}

int plane_dofs(Kesp& k, int* dof) {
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

void plane_stop(Kesp& k, std::string_view cpara, std::string_view mensa, double a, double b) {
  stop_v2d(k, cpara, mensa, a, b);
}

}  // namespace

void bind_plane_access_v2d(Kesp& k) {
  ElementAccess& a = k.access;
  a.family = "2D";
  a.elements = plane_elements;
  a.unpack = base5o_v2d_;
  a.pack = base5i_v2d_;
  a.nodes = plane_nodes;
  a.set_node = plane_set_node;
  a.dofs = plane_dofs;
  a.node_record = plane_node_record;
  a.stop = plane_stop;
}

}  // namespace kesp
