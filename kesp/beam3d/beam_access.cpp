// The solvers' calls bound to the beam family.
#include "beam3d/beam_access.hpp"

#include <cstdlib>
#include <string_view>

#include "beam3d/beam_calls.hpp"
#include "beam3d/beam_driver.hpp"
#include "beam3d/beam_store.hpp"
#include "beam3d/compb3d.hpp"
#include "elements/solid_access.hpp"
#include "frame/element_access.hpp"
#include "frame/kesp.hpp"

namespace kesp {

namespace {

// The node store's record of working node p; a node number outside the store stops the run.
void beam_node_record(Kesp& k, int p, int& count, int& last) {
  ENTEROS& e = k.ent;
  if (p < 1 || p > e.NPOIN) stop_b3d(k, "  >>>>ERROR DE LECTURA EN BASE DE DATOS -6O-", "", p, e.NPOIN);
  node_record_b3d(k, p);
  count = e.NGLIBL;
  last = e.NGLIBA;
}

int beam_dofs(Kesp& k, int* dof) {
  ENTEROS& e = k.ent;
  const int ndofn = e.NDOFN;
  for (int n = 1; n <= e.NNODE; ++n) {
    int count = 0, last = 0;
    beam_node_record(k, std::abs(k.mat.LNODS(n)), count, last);
    for (int d = 1; d <= ndofn; ++d) dof[(n - 1) * ndofn + d - 1] = last - count + d;
  }
  return e.NNODE * ndofn;
}

void beam_form(Kesp& k, int el) {
  k.ent.IELEM = el;
  base5o_b3d_(k, el);
  call_b3d(k, k.compb3d->calls.rigib3d_, "rigib3d_", el, 1);
}

}  // namespace

void bind_beam_access(Kesp& k) {
  ElementAccess& a = k.access;
  a.family = "VIGAS 3D";
  a.elements = store_elements;
  a.unpack = base5o_b3d_;
  a.pack = base5i_b3d_;
  a.nodes = store_nodes;
  a.set_node = store_set_node;
  a.dofs = beam_dofs;
  a.form = beam_form;
  a.node_record = beam_node_record;
  a.stop = stop_b3d;
}

}  // namespace kesp
