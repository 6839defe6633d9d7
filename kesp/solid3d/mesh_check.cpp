// Mesh check of a model: composites, node slots, the frontal pre-pass (front widths, repeated
// and unused nodes) and the rules of triangular elements; the family gives its element store.
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "elements/model_input.hpp"
#include "frame/element_store.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "frame/problem_file.hpp"
#include "solid3d/model_input.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp {

// Checks the mesh and ends through the family's runend when it is unusable. A bad material number
// or a refused integration rule is reported at once, while node errors are counted by code in
// counts and listed together at the end. With ISOLVER 1 the frontal pass also finds the largest
// front. Elements go through shared arrays, so a change to one lasts only if pack follows unpack.
inline constexpr const char* kCheck2Routine = "  >>>> DETENIDO EN LA RUTINA CHECK2";

// Every node's first and last element come from one sweep.
void check2_frontal_pass(Kesp& k, const ModelFamily& f, int counts[21], bool keep_marks) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const std::size_t np = static_cast<std::size_t>(e.NPOIN);
  std::vector<int> first(np + 1, 0), last(np + 1, 0), last_slot(np + 1, 0), seen_in(np + 1, 0);
  for (int el = 1; el <= e.NELEM; ++el) {
    f.unpack(k, el);
    for (int i = 1; i <= e.NNODE; ++i) {
      const int v = m.LNODS(i);
      const std::size_t a = static_cast<std::size_t>(v < 0 ? -v : v);
      // Numbers out of range would index outside the tables; check_mesh has already counted them
      // under codes 15 and 16.
      if (a < 1 || a > np) continue;
      // seen_in holds the last element that met the node, so a match means the node is repeated
      // within this element.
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
    f.pack(k, el);
  }
  for (std::size_t n = 1; n <= np; ++n) {
    if (last[n] != 0) {
      const int l = last[n];
      if (l != e.NELEM) {
        // The dofs are still in the front while the last element is assembled, so they leave with
        // the next one. A node used from element 1 to 3 with NDOFN 3 adds 3 to NDFRO of element 1
        // and takes 3 from element 4. A node of the final element has no next one.
        f.unpack(k, l + 1);
        e.NDFRO -= e.NDOFN;
        f.pack(k, l + 1);
      }
      f.unpack(k, l);
      // The minus sign marks the node's last appearance. It is set after the sweep, when the last
      // element and slot are known.
      m.LNODS(last_slot[n]) = -static_cast<int>(n);
      f.pack(k, l);
    } else {
      veldran::write_edit(k.units.at(2).out(), "/, ' CONTROLE POR QUE EL NODO', I4, ' NO APARECE NUNCA'",
                          static_cast<int>(n));
      ++counts[18];
      if (std::abs(m.COORD(n, 1)) + std::abs(m.COORD(n, 2)) != 0.0) ++counts[19];
    }
  }
  int front = 0, largest = 0;
  for (int el = 1; el <= e.NELEM; ++el) {
    f.unpack(k, el);
    // NDFRO is the change of front at each element, so the running sum is the width: changes of
    // 24, 12 and -12 give 24, 36 and 24, and the largest is 36.
    front += e.NDFRO;
    if (front > largest) largest = front;
  }
  veldran::write_edit(k.units.at(2).out(), "/, /, ' MAXIMO ANCHO DE FRENTE ENCONTRADO = ', I5", largest);
  e.NFRON = largest;
  e.KFRON = 0;
  if (largest > e.MFRON) counts[20] = 1;
  // Unless the caller keeps the marks, the node numbers are made positive again in every element.
  if (keep_marks) return;
  for (int el = 1; el <= e.NELEM; ++el) {
    f.unpack(k, el);
    for (int i = 1; i <= e.NNODE; ++i) m.LNODS(i) = std::abs(m.LNODS(i));
    f.pack(k, el);
  }
}


void check_element_materials(Kesp& k, const ModelFamily& family) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  for (int el = 1; el <= e.NELEM; ++el) {
    family.unpack(k, el);
    if (m.MATNO(1) < 1 || m.MATNO(1) > e.NMATC) {
      k.ent.CPARA = message_text(kCheck2Routine);
      write_mensa(k, "*** NUMERO DE MATERIAL 0 O MAYOR A NMATC ");
      family.runend(k, e.NELEM, m.MATNO(1));
    }
  }
}

void check_mesh(Kesp& k, const ModelFamily& family) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  int counts[21] = {};
  // The frontal pass adds to and subtracts from NDFRO, so each element must start from zero.
  for (int el = 1; el <= e.NELEM; ++el) {
    family.unpack(k, el);
    e.NDFRO = 0;
    family.pack(k, el);
  }
  check_element_materials(k, family);
  std::string first_bad_node;  // the first node number out of range, for the console line
  for (int el = 1; el <= e.NELEM; ++el) {
    family.unpack(k, el);
    for (int i = 1; i <= e.NNODE; ++i) {
      const int v = m.LNODS(i);
      if (v == 0) ++counts[15];
      if (std::abs(v) > e.NPOIN) ++counts[16];
      if ((v == 0 || std::abs(v) > e.NPOIN) && first_bad_node.empty()) {
        first_bad_node = "*** ELEMENTO " + std::to_string(el) + ": NODO " + std::to_string(v);
      }
    }
  }
  if (e.ISOLVER == 1) check2_frontal_pass(k, family, counts, false);
  for (int el = 1; el <= e.NELEM; ++el) {
    family.unpack(k, el);
    if (family.rule_refused(k)) {
      k.ent.CPARA = message_text(kCheck2Routine);
      write_mensa(k, "*** DIAG. DE CHECK2, EL. TRIANGULARES: CUADRAT RADAU o COWPER");
      family.runend(k, 0.0, 0.0);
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
  // The console line names the first bad node only; with other errors alone, MENSA stays as it
  // was.
  if (!first_bad_node.empty()) e.MENSA = message_text(first_bad_node);
  family.runend(k, 0.0, 0.0);
}

void check2_v3d_(Kesp& k) { check_mesh(k, kSolidFamily); }

}  // namespace kesp
