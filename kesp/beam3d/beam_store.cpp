// Layout, allocation and the packed element store of the beam family.
#include "beam3d/beam_store.hpp"

#include <cmath>

#include "beam3d/compb3d.hpp"
#include "elements/mesh_arrays.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "frame/store_layout.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp {

// Sizes the beam family's arrays and moves one element at a time between the packed store BASE5
// and the current-element fields of Kesp. otabr_b3d_ fixes the record offsets first, because the
// BASE allocations and both transfer routines depend on them. To change an element, a caller
// unpacks it with base5o_b3d_, edits the fields and packs it again with base5i_b3d_, as the
// reaction booking does with TLOAD. Both transfers go through the shared work record VB5, and
// unpacking replaces the previous current element, including its type counts and integration rule.
void otabr_b3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  COMPB3D& c = *k.compb3d;
  BeamStoreLayout& l = c.lay;
  e.MFRON = 100;
  e.MBANDA = 500;
  e.MEVAB = e.MNODE * e.MDOFN;
  e.MSTIF = 10000;
  e.MBUFA = e.NELEM + 1;
  e.MXCON = 50;
  e.NSTR1 = 6;

  // Gauss-point record: the offsets skip the number 3.
  const int ibd1[18] = {0, 6, 12, 0, 19, 20, 22, 28, 34, 40, 46, 47, 48, 49, 50, 51, 52, 53};
  // Offsets count words from 0, and entry 3 is a placeholder. The last offset, 53, equals the
  // record length, so no field starts there.
  for (int i = 1; i <= 17; ++i) l.IBD1[i] = ibd1[i];
  l.IBD1_M = 53;
  l.IBD2_1 = 12;
  l.IBD2_M = 48;
  for (int i = 1; i <= 5; ++i) l.IBD3[i] = 6 * i;
  l.IBD3_M = 36;
  const int ibd4[15] = {0, 21, 42, 78, 114, 135, 156, 165, 201, 222, 243, 279, 315, 351, 387};
  for (int i = 1; i <= 14; ++i) l.IBD4[i] = ibd4[i];
  l.IBD4_M = 387;
  l.LONG4 = 21;
  int* ib = l.IBD5;
  ib[1] = 1;
  ib[2] = 2;
  ib[3] = 3;
  // With MNODE = 3 and MEVAB = 18 the offsets from here on are 6, 9, 27, 81, 117 and 122, the last
  // being the record length. A change here must keep room for what base5i_b3d_ writes.
  ib[4] = e.MNODE + 3;
  ib[5] = e.MNODE + 6;
  ib[6] = ib[5] + e.MEVAB;
  ib[7] = ib[6] + 3 * e.MEVAB;
  ib[8] = ib[7] + 2 * e.MEVAB;
  ib[9] = ib[8] + 5;
  l.IBD5_M = ib[9];
  l.IBD6_1 = 1;
  l.IBD6_2 = l.IBD6_M = 2;

  // MATRAP, and MASEC for BASE4, come from the cross-section file, so secciv3d_ has to run before
  // these stores are sized.
  const std::int64_t ne = e.NELEM, ms = e.NMATS + 1, mt = e.MATRAP + 1;
  allocate_or_stop(k, c.BASE1, "BASE1", {ne, 2, ms, 2, l.IBD1_M}, 0.0);
  c.VB1.assign(static_cast<std::size_t>(l.IBD1_M), 0.0);
  allocate_or_stop(k, c.BASE2, "BASE2", {ne, 2, mt, ms, 2, l.IBD2_M}, 0.0);
  c.VB2.assign(static_cast<std::size_t>(l.IBD2_M), 0.0);
  allocate_or_stop(k, c.BASE3, "BASE3", {ne, 2, mt, ms, 2, l.IBD3_M}, 0.0);
  c.VB3.assign(static_cast<std::size_t>(l.IBD3_M), 0.0);
  allocate_or_stop(k, c.BASE4, "BASE4", {c.MASEC, mt, ms, l.IBD4_M}, 0.0);
  c.VB4.assign(static_cast<std::size_t>(l.IBD4_M), 0.0);
  // The record length is the first extent, which keeps one element's words contiguous for the
  // pointer copies in base5o_b3d_ and base5i_b3d_.
  allocate_or_stop(k, c.BASE5, "BASE5", {l.IBD5_M, ne}, 0.0);
  allocate_or_stop(k, k.mat.VB5, "VB5", {l.IBD5_M}, 0.0);
  allocate_or_stop(k, c.BASE6, "BASE6", {2, e.NPOIN}, 0.0);
  allocate_or_stop(k, k.mat.VB6, "VB6", {2}, 0.0);
  // The frontal solver's buffers are allocated by that solver, sized by its need.
}

void aloka_b3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  COMPB3D& c = *k.compb3d;
  aloka_v3d_(k);
  // A beam cell's composite keeps up to ten layers of components.
  const std::int64_t nc = e.NMATC, ns = e.NMATS, np = e.NPOIN, ne = e.NELEM;
  allocate_or_stop(k, m.LCPRO, "LCPRO", {nc, 10, ns}, 0);
  allocate_or_stop(k, m.LOCMA, "LOCMA", {nc, 10, ns}, 0);
  allocate_or_stop(k, m.PVLAY, "PVLAY", {nc, 10}, 0.0);
  allocate_or_stop(k, m.PARTV, "PARTV", {nc, 10, ns}, 0.0);
  // Zeros are no valid triad: defo1dl_b3d_ multiplies copy 2 by a rotation, so the axes must be
  // filled in before it runs.
  allocate_or_stop(k, c.LOCGLOB, "LOCGLOB", {ne, 2, 3, 3, 3}, 0.0);
  // MEVAB must be set by now; with MEVAB = 18 this matrix takes 108 words.
  c.work.BMATX.assign(static_cast<std::size_t>(6 * e.MEVAB), 0.0);
  c.work.DBMAT.assign(static_cast<std::size_t>(6 * e.MEVAB), 0.0);
  c.work.XCURR.assign(static_cast<std::size_t>(3 * e.MNODE), 0.0);
  c.work.FDYN.assign(static_cast<std::size_t>(e.MEVAB), 0.0);
  c.work.ELDIS.assign(static_cast<std::size_t>(12 * e.MNODE), 0.0);
  c.work.DISINC.assign(static_cast<std::size_t>(3 * e.MNODE), 0.0);
  c.work.ROTINC.assign(static_cast<std::size_t>(3 * e.MNODE), 0.0);
  // The large-displacement routines run for both beam classes, so both get the
  // finite-rotation state (LARGE other than 0 and 1 is refused before the model is read).
  if (e.LARGE == 1) {
    allocate_or_stop(k, c.CURVAT, "CURVAT", {ne, 2, 3, 3}, 0.0);
    allocate_or_stop(k, c.CSELE, "CSELE", {ne, 2, 3}, 0.0);
    allocate_or_stop(k, c.LOCUR, "LOCUR", {np, 3, 3, 2}, 0.0);
    allocate_or_stop(k, c.DINLAR, "DINLAR", {ne, 2, 12, 2}, 0.0);
    allocate_or_stop(k, c.GIRO, "GIRO", {ne, 2, 3, 2}, 0.0);
    for (int n = 1; n <= e.NPOIN; ++n) {
      // Both copies start as the identity. rlg_updat_ multiplies each correction onto copy 1 and
      // projects rates with copy 2, so a zero matrix would stay zero and lose the rotation.
      for (int i = 1; i <= 3; ++i) c.LOCUR(n, i, i, 1) = c.LOCUR(n, i, i, 2) = 1.0;
    }
  }
}

void aloka2_b3d_(Kesp& k) { aloka2_v3d_(k); }

namespace {

[[noreturn]] void stop_element_number_b3d(Kesp& k, const char* cpara, int n) {
  k.ent.CPARA = message_text(cpara);
  runend_b3d_(k, n, k.ent.NELEM);
}

// A node number through a numbering table, sign kept, zero kept; numbers outside the table
// (refused by the mesh check) are kept as they are.
int map_node_b3d(const FArray<int, 1>& table, int npoin, int v) {
  // Zero is returned early because the table is indexed from 1. With table(7) = 3, an input of -7
  // gives -3.
  if (v == 0) return 0;
  const int a = v < 0 ? -v : v;
  if (a > npoin) return v;
  return v < 0 ? -table(a) : table(a);
}

}  // namespace

void base5o_b3d_(Kesp& k, int n) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const BeamStoreLayout& l = k.compb3d->lay;
  // The check comes before the column address is formed, so a bad number never reaches BASE5.
  if (n < 1 || n > e.NELEM) stop_element_number_b3d(k, "  >>>>ERROR DE LECTURA ENBASE DE DATOS -5O-", n);
  const double* col = &k.compb3d->BASE5(1, n);
  double* vb5 = m.VB5.data();
  for (int w = 0; w < l.IBD5_M; ++w) vb5[w] = col[w];
  // Integers are held as doubles in the record, which is exact for any int, so the cast recovers
  // the stored value.
  e.NDFRO = static_cast<int>(vb5[0]);
  e.TVOLU = vb5[l.IBD5[1]];
  e.NPG = static_cast<int>(vb5[l.IBD5[2]]);
  for (int i = 1; i <= e.MNODE; ++i) {
    m.LNODS(i) = map_node_b3d(m.LPNTN, e.NPOIN, static_cast<int>(vb5[l.IBD5[3] + i - 1]));
  }
  for (int i = 1; i <= 3; ++i) m.MATNO(i) = static_cast<int>(vb5[l.IBD5[4] + i - 1]);
  const int mevab = e.MEVAB;
  for (int i = 1; i <= mevab; ++i) {
    m.TLOAD(i) = vb5[l.IBD5[5] + i - 1];
    for (int c = 1; c <= 3; ++c) m.ELOAD(i, c) = vb5[l.IBD5[6] + (c - 1) * mevab + i - 1];
    for (int c = 1; c <= 2; ++c) m.RLOAD(i, c) = vb5[l.IBD5[7] + (c - 1) * mevab + i - 1];
    // The record holds two columns of RLOAD, so the third is cleared here to keep the previous
    // element's values from leaking in.
    m.RLOAD(i, 3) = 0.0;
  }
  for (int i = 1; i <= 5; ++i) m.VAREL(i) = vb5[l.IBD5[8] + i - 1];
  // The type, node count and rule are taken from VAREL. base5i_b3d_ packs VAREL and not these
  // scalars, so a lasting change has to be made in VAREL.
  e.NTYPE = static_cast<int>(m.VAREL(2));
  e.NNODE = static_cast<int>(m.VAREL(3));
  e.NGAUS = static_cast<int>(m.VAREL(4));
  e.NINTE = static_cast<int>(m.VAREL(5));
  // This must precede the rule, because it derives NGAUX from NTYPE and NGAUS.
  type_b3d_(k);
  inte_b3d_(k, e.NGAUX);
}

void base5i_b3d_(Kesp& k, int n) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const BeamStoreLayout& l = k.compb3d->lay;
  if (n < 1 || n > e.NELEM) stop_element_number_b3d(k, "  >>>>ERROR DE LECTURA ENBASE DE DATOS -5I-", n);
  double* vb5 = m.VB5.data();
  vb5[0] = e.NDFRO;
  vb5[l.IBD5[1]] = e.TVOLU;
  vb5[l.IBD5[2]] = e.NPG;
  // LPNINV has to undo LPNTN for a node number to survive a round trip. LNODS itself keeps its
  // working numbers.
  for (int i = 1; i <= e.MNODE; ++i) vb5[l.IBD5[3] + i - 1] = map_node_b3d(m.LPNINV, e.NPOIN, m.LNODS(i));
  const int mevab = e.MEVAB;
  for (int i = 1; i <= mevab; ++i) {
    // The M arrays take a full copy of the loads, and the record is then filled from them; the
    // third RLOAD column is copied here but not packed.
    m.TLOADM(i) = m.TLOAD(i);
    for (int c = 1; c <= 3; ++c) {
      m.ELOADM(i, c) = m.ELOAD(i, c);
      m.RLOADM(i, c) = m.RLOAD(i, c);
    }
  }
  for (int i = 1; i <= 3; ++i) vb5[l.IBD5[4] + i - 1] = m.MATNO(i);
  for (int i = 1; i <= mevab; ++i) {
    vb5[l.IBD5[5] + i - 1] = m.TLOADM(i);
    for (int c = 1; c <= 3; ++c) vb5[l.IBD5[6] + (c - 1) * mevab + i - 1] = m.ELOADM(i, c);
    for (int c = 1; c <= 2; ++c) vb5[l.IBD5[7] + (c - 1) * mevab + i - 1] = m.RLOADM(i, c);
  }
  for (int i = 1; i <= 5; ++i) vb5[l.IBD5[8] + i - 1] = m.VAREL(i);
  double* col = &k.compb3d->BASE5(1, n);
  for (int w = 0; w < l.IBD5_M; ++w) col[w] = vb5[w];
}

// Bending types get six dofs and stresses per node or point, and NGAUS points along the axis; type
// 50 gets three dofs, one stress and a single point. NEVAB follows as dofs times nodes, for
// example 6 * 3 = 18.
void type_b3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  if (e.NTYPE == 1 || e.NTYPE == 2 || e.NTYPE == 10 || e.NTYPE == 30) {
    e.NDOFN = e.NSTRE = e.NSTR1 = 6;
    e.NGAUX = e.NGAUS;
    e.NGAUY = e.NGAUZ = 1;
  } else if (e.NTYPE == 50) {
    e.NDOFN = 3;
    e.NSTRE = e.NSTR1 = 1;
    e.NGAUX = e.NGAUY = e.NGAUZ = 1;
  }
  e.NEVAB = e.NDOFN * e.NNODE;
}

// Fills points and weights on -1..1, the weights summing to 2. NINTE = 1 selects Gauss points; 2
// and 3 both select points that include the ends. An n or NINTE outside 1..3 leaves the earlier
// rule in place.
void inte_b3d_(Kesp& k, int n) {
  MATRICES& m = k.mat;
  const int ninte = k.ent.NINTE;
  // POSGP and WEIGP have room for three points.
  if (n < 1 || n > 3 || ninte < 1 || ninte > 3) return;
  if (n == 1) {
    m.POSGP(1) = 0.0;
    m.WEIGP(1) = 2.0;
  } else if (n == 2) {
    const double g = ninte == 1 ? 0.5773502691896258 : 1.0;
    m.POSGP(1) = -g;
    m.POSGP(2) = g;
    m.WEIGP(1) = m.WEIGP(2) = 1.0;
  } else {
    const double g = ninte == 1 ? 0.7745966692414834 : 1.0;
    m.POSGP(1) = -g;
    m.POSGP(2) = 0.0;
    m.POSGP(3) = g;
    // The sums check as 5/9 + 8/9 + 5/9 = 2 for Gauss and 1/3 + 4/3 + 1/3 = 2 for Simpson's rule.
    m.WEIGP(1) = m.WEIGP(3) = ninte == 1 ? 5.0 / 9.0 : 1.0 / 3.0;
    m.WEIGP(2) = ninte == 1 ? 8.0 / 9.0 : 4.0 / 3.0;
  }
}

void make_family_state(FamilyState<COMPB3D>& held) { held.reset(new COMPB3D()); }
// COMPB3D is a complete type here, so its vectors and arrays are released with it; deleting a null
// pointer does nothing.
void drop_family_state(COMPB3D* p) { delete p; }

}  // namespace kesp
