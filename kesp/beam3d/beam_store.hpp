#pragma once
// Layout and allocation of the beam family's stores, and the packed element store: one column
// of reals per element, moved to and from the current element.
#include <cstdlib>

#include "beam3d/compb3d.hpp"
#include "frame/kesp.hpp"

namespace kesp {

// Buffer sizes and record offsets of the beam element data base; allocates BASE1 to BASE6 and
// their work copies.
void otabr_b3d_(Kesp& k);
// Node, element, material and composite arrays, element matrices and load vectors, the element
// triads and, for VIGAS3D or SUBPROG with LARGE 1, the finite-rotation state.
void aloka_b3d_(Kesp& k);
// Equation-sized arrays (needs NTOTV).
void aloka2_b3d_(Kesp& k);

// Unpacks element n into the current element (input node numbers become working ones); an
// element number outside 1..NELEM stops the run.
void base5o_b3d_(Kesp& k, int n);
// Packs the current element into column n (working node numbers become input ones).
void base5i_b3d_(Kesp& k, int n);
// Dof, stress and point counts of the current element from its type.
void type_b3d_(Kesp& k);
// The rule of n points along the beam axis for the current element's NINTE.
void inte_b3d_(Kesp& k, int n);

// Dof count and last dof of working node p (words 1 and 2 of its node record) into NGLIBL
// and NGLIBA.
inline void node_record_b3d(Kesp& k, int p) {
  k.ent.NGLIBL = static_cast<int>(k.compb3d->BASE6(1, p));
  k.ent.NGLIBA = static_cast<int>(k.compb3d->BASE6(k.compb3d->lay.IBD6_1 + 1, p));
}

// Calls visit(element dof, global dof) for every dof of every node of the current element, in
// node order then dof order (NGLIBL and NGLIBA are left as those of its last node).
template <class Visit>
void for_each_element_dof_b3d(Kesp& k, const Visit& visit) {
  ENTEROS& e = k.ent;
  for (int n = 1; n <= e.NNODE; ++n) {
    node_record_b3d(k, std::abs(k.mat.LNODS(n)));
    for (int d = 1; d <= e.NDOFN && d <= e.NGLIBL; ++d) visit((n - 1) * e.NDOFN + d, e.NGLIBA - e.NGLIBL + d);
  }
}

}  // namespace kesp
