// Pack and unpack of the element store, element types and integration rules.
#include "frame/element_store.hpp"

#include <cmath>

#include "frame/kesp.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp {

// Moves elements between their VBAS5 columns and the current-element arrays through the work
// column VB5, whose sections start at the IB5 offsets. Unpacking turns input node numbers into
// working ones with LPNTN, and packing reverses this with LPNINV. An unpack then sets the type
// data and the integration rule, which the point position and weight functions read, so those
// answer for the element unpacked last.
int convert_node_number(const FArray<int, 1>& table, int npoin, int v) {
  if (v == 0) return 0;
  const int a = v < 0 ? -v : v;
  if (a > npoin) return v;
  return v < 0 ? -table(a) : table(a);
}

bool is_coupled_3d(const ENTEROS& e) { return e.coupled_3d; }

int element_store_words_v3d(const ENTEROS& e) { return e.IB5[10]; }

void base5o_v3d_(Kesp& k, int ielem) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int words = element_store_words_v3d(e);
  const double* col = &m.VBAS5(1, ielem);
  double* vb5 = m.VB5.data();
  for (int w = 0; w < words; ++w) vb5[w] = col[w];
  auto word = [vb5](int w) { return vb5[w - 1]; };
  e.NDFRO = static_cast<int>(word(1));
  e.TVOLU = word(2);
  e.NPG = static_cast<int>(word(3));
  // All MNODE slots are read because NNODE is only known once VAREL is decoded below.
  for (int i = 1; i <= e.MNODE; ++i) {
    m.LNODS(i) = convert_node_number(m.LPNTN, e.NPOIN, static_cast<int>(word(e.IB5[3] + i)));
  }
  for (int i = 1; i <= 3; ++i) m.MATNO(i) = static_cast<int>(word(e.IB5[4] + i));
  for (int i = 1; i <= 5; ++i) m.VAREL(i) = word(e.IB5[8] + i);
  e.NTYPE = static_cast<int>(m.VAREL(2));
  e.NNODE = static_cast<int>(m.VAREL(3));
  e.NGAUS = static_cast<int>(m.VAREL(4));
  e.NINTE = static_cast<int>(m.VAREL(5));
  e.EFASE = static_cast<int>(word(e.IB5[9] + 1));
  const int mevab = e.MEVAB;
  if (!is_coupled_3d(e)) {
    for (int i = 1; i <= mevab; ++i) {
      m.TLOAD(i) = word(e.IB5[5] + i);
      for (int c = 1; c <= 3; ++c) m.ELOAD(i, c) = word(e.IB5[6] + (c - 1) * mevab + i);
      for (int c = 1; c <= 2; ++c) m.RLOAD(i, c) = word(e.IB5[7] + (c - 1) * mevab + i);
      // This layout stores two RLOAD columns; the third is cleared so nothing of the previous
      // element remains.
      m.RLOAD(i, 3) = 0.0;
    }
  } else {
    for (int i = 1; i <= mevab; ++i) {
      m.TLOAD(i) = word(e.IB5[10] + i);
      for (int c = 1; c <= 3; ++c) {
        m.ELOAD(i, c) = word(e.IB5[11] + (c - 1) * mevab + i);
        m.RLOAD(i, c) = word(e.IB5[12] + (c - 1) * mevab + i);
      }
    }
  }
  // The type comes first: it sets the NGAUX passed to the rule.
  typev3d_(k);
  integr3d_(k, e.NGAUX);
}

void base5i_v3d_(Kesp& k, int ielem) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  double* vb5 = m.VB5.data();
  auto word = [vb5](int w) -> double& { return vb5[w - 1]; };
  word(1) = e.NDFRO;
  word(2) = e.TVOLU;
  word(3) = e.NPG;
  // Slots beyond NNODE are not rewritten and go back as VB5 holds them.
  const int nslots = e.NNODE < e.MNODE ? e.NNODE : e.MNODE;
  for (int i = 1; i <= nslots; ++i) {
    word(e.IB5[3] + i) = convert_node_number(m.LPNINV, e.NPOIN, m.LNODS(i));
  }
  const int mevab = e.MEVAB;
  // The store takes its loads from the M arrays. Outside the coupled case they are refreshed from
  // the current loads here; in the coupled case they are packed as they stand.
  if (!is_coupled_3d(e)) {
    for (int i = 1; i <= mevab; ++i) {
      m.TLOADM(i) = m.TLOAD(i);
      for (int c = 1; c <= 3; ++c) {
        m.ELOADM(i, c) = m.ELOAD(i, c);
        m.RLOADM(i, c) = m.RLOAD(i, c);
      }
    }
  }
  for (int i = 1; i <= 3; ++i) word(e.IB5[4] + i) = m.MATNO(i);
  for (int i = 1; i <= mevab; ++i) {
    word(e.IB5[5] + i) = m.TLOADM(i);
    for (int c = 1; c <= 3; ++c) word(e.IB5[6] + (c - 1) * mevab + i) = m.ELOADM(i, c);
    for (int c = 1; c <= 2; ++c) word(e.IB5[7] + (c - 1) * mevab + i) = m.RLOADM(i, c);
  }
  for (int i = 1; i <= 5; ++i) word(e.IB5[8] + i) = m.VAREL(i);
  word(e.IB5[9] + 1) = e.EFASE;
  double* col = &m.VBAS5(1, ielem);
  for (int w = 0, words = element_store_words_v3d(e); w < words; ++w) col[w] = vb5[w];
}

// Only type 6 sets the counts here; other types keep the NDOFN already in place. Eight nodes of 3
// dofs give NEVAB 24.
void typev3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  if (e.NTYPE == 6) {
    e.NDOFN = 3;
    e.NSTRE = e.NSTR1 = 6;
    e.NGAUX = e.NGAUS;
    // A four-node element runs all its points in the first loop, so the other two directions have
    // one pass.
    e.NGAUY = e.NGAUZ = e.NNODE == 4 ? 1 : e.NGAUS;
  }
  e.NEVAB = e.NNODE * e.NDOFN;
}

void integr3d_(Kesp& k, int ngaux) {
  MATRICES& m = k.mat;
  const int ninte = k.ent.NINTE;
  const double sixth = 1.0 / 6.0;
  // Unsupported combinations leave POSGP and WEIGP unchanged.
  if (ninte < 1 || ninte > 5 || (ngaux != 1 && ngaux != 2)) return;
  if (ngaux == 1 && ninte <= 3 && k.ent.NNODE == 8) {
    // One point of a hexahedron: the centre, weight 2 in each direction.
    m.POSGP(1) = 0.0;
    m.WEIGP(1) = 2.0;
    return;
  }
  if (ngaux == 1) {
    // Centroid rules: coordinate 1/4 with the unit tetrahedron's volume 1/6, or 1/3 with the unit
    // triangle's area 1/2.
    m.POSGP(1) = ninte <= 3 ? 0.25 : 0.3333333432674408;
    m.WEIGP(1) = ninte <= 3 ? sixth : 0.5;
    return;
  }
  switch (ninte) {
    case 1: {
      // Two-point Gauss rule, at about -0.577 and 0.577.
      const double g = 1.0 / std::sqrt(3.0);
      m.POSGP(1) = -g;
      m.POSGP(2) = g;
      m.WEIGP(1) = m.WEIGP(2) = 1.0;
      break;
    }
    case 2:
    case 3:
      m.POSGP(1) = -1.0;
      m.POSGP(2) = 1.0;
      m.WEIGP(1) = m.WEIGP(2) = 1.0;
      break;
    case 4:
      // Paired through ieqfu_, the entries give the points (1/6, 1/6), (2/3, 1/6) and (1/6, 2/3);
      // the weights sum to the triangle's area 1/2.
      m.POSGP(1) = sixth;
      m.POSGP(2) = 2.0 / 3.0;
      m.POSGP(3) = sixth;
      m.WEIGP(1) = m.WEIGP(2) = m.WEIGP(3) = sixth;
      break;
    default:
      // For six nodes ieqfu_ pairs these into the mid-side points (0.5, 0), (0.5, 0.5) and (0,
      // 0.5).
      m.POSGP(1) = 0.5;
      m.POSGP(2) = 0.5;
      m.POSGP(3) = 0.0;
      m.WEIGP(1) = m.WEIGP(2) = m.WEIGP(3) = sixth;
      break;
  }
}

void load_solid_element_v3d(Kesp& k, int ielem) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  e.IELEM = ielem;
  base5o_v3d_(k, ielem);
  e.LPROP = m.MATNO(1);
  e.NELIM = m.MATNO(2);
  e.KUCOM = m.NUCOM(e.LPROP);
  for (int n = 1; n <= e.NNODE; ++n) {
    const int p = m.LNODS(n) < 0 ? -m.LNODS(n) : m.LNODS(n);
    // COORD is indexed by input number, so the working number is mapped back first.
    for (int i = 1; i <= 3; ++i) m.ELCOD(i, n) = m.COORD(m.LPNINV(p), i);
  }
}

double mixed_property_v3d(const Kesp& k, int lprop, int column) {
  const MATRICES& m = k.mat;
  const int kucom = m.NUCOM(lprop);
  double mixed = 0.0;
  for (int l = 1; l <= m.NULAY(lprop); ++l) {
    double layer = 0.0;
    // In a single layer of fraction 1, components of 0.6 and 0.4 with values 10 and 20 give 14.
    for (int q = 1; q <= kucom; ++q) layer += m.PARTV(lprop, l, q) * m.PROPS(m.LCPRO(lprop, l, q), column);
    mixed += m.PVLAY(lprop, l) * layer;
  }
  return mixed;
}

int ieqfu_(const Kesp& k, int ig, int jg) {
  const ENTEROS& e = k.ent;
  // With more than one point in the second direction the rule is a product and jg stands;
  // otherwise ig alone picks the partner entry.
  if (e.NGAUY != 1) return jg;
  if (e.NTYPE == 1 || e.NTYPE == 2) return 1;
  if (e.NINTE == 4) return ig == 3 ? 2 : 1;
  if (ig == 2) return 2;
  if (ig == 1 && e.NNODE == 6) return 3;
  return 1;
}

void solid_point_position(const Kesp& k, int igx, int igy, int igz, double& px, double& py, double& pz) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  px = m.POSGP(igx);
  py = m.POSGP(ieqfu_(k, igx, igy));
  pz = e.NGAUZ == 1 ? m.POSGP(1) : m.POSGP(igz);
}

double solid_point_weight(const Kesp& k, int igx, int igy, int igz) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  // The hexahedron's centre needs all three weights, 2 * 2 * 2 = 8, the volume of the reference
  // cube. In other one-point directions the factor is 1, because WEIGP already carries the whole
  // area or volume weight and would be counted again.
  const bool hexa_centre = e.NNODE == 8 && e.NGAUX == 1;
  const double wy = e.NGAUY == 1 && !hexa_centre ? 1.0 : m.WEIGP(igy);
  const double wz = e.NGAUZ == 1 && !hexa_centre ? 1.0 : m.WEIGP(igz);
  return m.WEIGP(igx) * wy * wz;
}

}  // namespace kesp
