// Mesh check of the 3D solid model: composites, node slots, the frontal pre-pass (front
// widths, repeated and unused nodes) and the rules of triangular elements.
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "shell/error_stops.hpp"
#include "shell/kesp.hpp"
#include "shell/problem_file.hpp"
#include "solid3d/element_store.hpp"
#include "solid3d/model_input.hpp"
#include "solvers/element_access.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp {

inline constexpr const char* kCheck2Routine = "  >>>> DETENIDO EN LA RUTINA CHECK2";

void check2_frontal_pass(Kesp& k, int counts[21], bool keep_marks) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const ElementAccess& access = k.access;
  const int nelem = access.elements(k);
  const std::size_t np = static_cast<std::size_t>(e.NPOIN);
  std::vector<int> first(np + 1, 0), last(np + 1, 0), last_slot(np + 1, 0), seen_in(np + 1, 0);
  int node[kMaxElementNodes];
  // Every node's first and last element and its last place there, from one sweep.
  for (int el = 1; el <= nelem; ++el) {
    access.unpack(k, el);
    const int nnode = access.nodes(k, node);
    for (int i = 1; i <= nnode; ++i) {
      const int v = node[i - 1];
      const std::size_t a = static_cast<std::size_t>(v < 0 ? -v : v);
      if (a < 1 || a > np) continue;
      if (seen_in[a] == el) {
        ++counts[17];
      } else {
        seen_in[a] = el;
        if (first[a] == 0) {
          first[a] = el;
          e.NDFRO += e.NDOFN;
        }
      }
      last[a] = el;
      last_slot[a] = i;
    }
    access.pack(k, el);
  }
  for (std::size_t n = 1; n <= np; ++n) {
    if (last[n] != 0) {
      const int l = last[n];
      if (l != nelem) {
        access.unpack(k, l + 1);
        e.NDFRO -= e.NDOFN;
        access.pack(k, l + 1);
      }
      access.unpack(k, l);
      access.set_node(k, last_slot[n], -static_cast<int>(n));
      access.pack(k, l);
    } else {
      veldran::write_edit(k.units.at(2).out(), "/, ' CONTROLE POR QUE EL NODO', I4, ' NO APARECE NUNCA'",
                          static_cast<int>(n));
      ++counts[18];
      if (std::abs(m.COORD(n, 1)) + std::abs(m.COORD(n, 2)) != 0.0) ++counts[19];
    }
  }
  int front = 0, largest = 0;
  for (int el = 1; el <= nelem; ++el) {
    access.unpack(k, el);
    front += e.NDFRO;
    if (front > largest) largest = front;
  }
  veldran::write_edit(k.units.at(2).out(), "/, /, ' MAXIMO ANCHO DE FRENTE ENCONTRADO = ', I5", largest);
  e.NFRON = largest;
  e.KFRON = 0;
  if (largest > e.MFRON) counts[20] = 1;
  if (keep_marks) return;
  for (int el = 1; el <= nelem; ++el) {
    access.unpack(k, el);
    const int nnode = access.nodes(k, node);
    for (int i = 1; i <= nnode; ++i) access.set_node(k, i, std::abs(node[i - 1]));
    access.pack(k, el);
  }
}

void check2_v3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  int counts[21] = {};
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_v3d_(k, el);
    e.NDFRO = 0;
    base5i_v3d_(k, el);
  }
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_v3d_(k, el);
    if (m.MATNO(1) < 1 || m.MATNO(1) > e.NMATC) {
      stop_v3d(k, kCheck2Routine, "*** NUMERO DE MATERIAL 0 O MAYOR A NMATC ", e.NELEM, m.MATNO(1));
    }
  }
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_v3d_(k, el);
    for (int i = 1; i <= e.NNODE; ++i) {
      const int v = m.LNODS(i);
      if (v == 0) ++counts[15];
      if (std::abs(v) > e.NPOIN) ++counts[16];
    }
  }
  if (e.ISOLVER == 1) check2_frontal_pass(k, counts, false);
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_v3d_(k, el);
    if ((e.NNODE == 3 || e.NNODE == 6) && e.NINTE != 4 && e.NINTE != 5) {
      stop_v3d(k, kCheck2Routine, "*** DIAG. DE CHECK2, EL. TRIANGULARES: CUADRAT RADAU o COWPER", 0, 0);
    }
  }
  bool any = false;
  for (int code = 13; code <= 20; ++code) {
    if (counts[code] == 0) continue;
    any = true;
    veldran::write_edit(k.units.at(2).out(),
                        "/, /, ' *** DIAGNOSTICO DE CHECK2, ERROR', I3, 6X, 'ASOCIADO', '  CON EL NUMERO', I5",
                        code, counts[code]);
  }
  if (!any) return;
  write_post_error_records(k);
  e.CPARA = message_text(kCheck2Routine);
  runend_v3d_(k, 0.0, 0.0);
}

}  // namespace kesp
