// Thermal restraints of a load case.
#include "solid3d/thermal_restraints.hpp"

#include <span>
#include <string>

#include "elements/fixities.hpp"
#include "elements/load_case.hpp"
#include "frame/element_store.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "frame/problem_file.hpp"
#include "frame/store_layout.hpp"
#include "veldran/edit_format.hpp"

namespace kesp {

namespace {

// The node of a prescribed temperature indexes the node tables by its internal number as it
// stands; 0 when the node or that number lies outside the tables.
int thermal_internal_node(const Kesp& k, int node) {
  const ENTEROS& e = k.ent;
  if (node < 1 || node > e.NPOIN) return 0;
  const int p = k.mat.LPNTN(node);
  return p >= 1 && p <= e.NPOIN && p <= e.NTOTV ? p : 0;
}

}  // namespace

void inpu2t_v3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  std::ostream& out = k.units.at(2).out();
  read_free_whole(k, "the number of prescribed temperatures (NVFIXT)", e.NVFIXT);
  // Its records are read, and their table allocated, before the count is checked.
  check_record_count(k, "NVFIXT", e.NVFIXT, "the number of prescribed temperatures (NVFIXT)");
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_v3d_(k, el);
    for (int n = 1; n <= e.NNODE; ++n) m.LNODS(n) = m.LNODS(n) < 0 ? -m.LNODS(n) : m.LNODS(n);
    base5i_v3d_(k, el);
  }
  for (int g = 1; g <= e.NTOTV; ++g) {
    m.IFFIXT(g, 1) = 0;
    m.FIXEMT(g) = 0.0;
  }
  allocate_or_stop(k, m.NOFIXT, "NOFIXT", {e.NVFIXT}, 0);
  for (int i = 1; i <= e.NVFIXT; ++i) {
    int node = 0;
    double temperature = 0.0;
    read_free(k, "a prescribed temperature (node, temperature)", node, temperature);
    m.NOFIXT(i) = node;
    veldran::write_edit(out, "1X, I4, 5X, 5F10.6", node, temperature);
    const int p = thermal_internal_node(k, node);
    if (p == 0) continue;
    m.FIXEMT(p) = temperature;
    m.IFFIXT(p, 1) = 1;
  }
  // The flags of this load case become those the next one compares with. The element store
  // keeps no thermal loads, so no element load is touched.
  for (int g = 1; g <= e.NTOTV; ++g) m.IFFIXT(g, 2) = m.IFFIXT(g, 1);
  if (e.NVFIXT != 0) checktv3d_(k);

  read_free_whole(k, "the number of convection faces (NVFIXC)", e.NVFIXC);
  if (e.NVFIXC > e.NPOIN * e.MDOFN) {
    write_mensa(k, "*** DIAG. DE INPU2T, MAXIMO NUMERO DE RESTR. CONV/RAD SUPERADO");
    e.CPARA = message_text("  >>>> DETENIDO EN LA RUTINA INPU2T ");
    runend_v3d_(k, e.NVFIXC, static_cast<double>(e.NPOIN) * e.MDOFN);
  }
  allocate_or_stop(k, m.ICONVE, "ICONVE", {e.NVFIXC, 5}, 0);
  int face[4] = {};
  for (e.IEDGE = 1; e.IEDGE <= e.NVFIXC; ++e.IEDGE) {
    int el = 0;
    read_free(k, "the element of a convection face", el);
    check_load_value(k, "CONVECTION ELEMENT", el, 1, e.NELEM);
    m.ICONVE(e.IEDGE, 1) = el;
    base5o_v3d_(k, el);
    e.NCODE = e.NNODE;
    const int count = e.NNODE == 8 ? 4 : 3;
    std::span<int> nodes(face, static_cast<std::size_t>(count));
    read_free(k, "the nodes of a convection face", nodes);
    veldran::write_edit(out, "I10, 5X, " + std::to_string(count) + "I5", el, nodes);
    for (int a = 0; a < count; ++a) {
      if (face_node_slot(k, face[a]) == 0) stop_face_node(k, face[a], el);
      m.ICONVE(e.IEDGE, a + 2) = face[a];
    }
    e.LPROP = m.MATNO(1);
    e.KUCOM = m.NUCOM(e.LPROP);
    const double h = mixed_property_v3d(k, e.LPROP, 57);
    double ambient = 0.0;
    read_free(k, "the ambient temperature of a convection face", ambient);
    for (int a = 0; a < count; ++a) veldran::write_edit(out, "2F10.3", ambient, -h * ambient);
  }
  e.IEDGE = (e.NVFIXC > 0 ? e.NVFIXC : 0) + 1;
}

void checktv3d_(Kesp& k) {
  check_restraint_records(k, "CHECKT", k.ent.NVFIXT, true, k.mat.NOFIXT, thermal_internal_node);
}

}  // namespace kesp
