// Pack and unpack of the 2D element store, element types and integration rules.
#include "plane2d/element_store_v2d.hpp"

#include "frame/element_store.hpp"
#include "frame/kesp.hpp"

namespace kesp {

namespace {
// Element types from 6 on work with the thermal load block, the others with the mechanical one.
bool thermal_kind(int ntype) { return ntype >= 6; }
}  // namespace

// The column is copied to VB5 first and the fields are then read from that copy. VB5 still holds
// the whole column afterwards, and base5i_v2d_ relies on this for the words it does not rewrite.
void base5o_v2d_(Kesp& k, int ielem) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int words = e.IB5_M;
  const double* col = &m.VBAS5(1, ielem);
  double* vb5 = m.VB5.data();
  for (int w = 0; w < words; ++w) vb5[w] = col[w];
  // Words are numbered from 1 and the entries of IB5 are offsets, so a block with offset 40 starts
  // at word 41.
  auto word = [vb5](int w) { return vb5[w - 1]; };
  const int* ib = e.IB5;
  e.NDFRO = static_cast<int>(word(1));
  e.TVOLU = word(ib[1] + 1);
  e.NPG = static_cast<int>(word(ib[2] + 1));
  for (int i = 1; i <= e.MNODE; ++i) {
    m.LNODS(i) = convert_node_number(m.LPNTN, e.NPOIN, static_cast<int>(word(ib[3] + i)));
  }
  for (int i = 1; i <= 2; ++i) m.MATNO(i) = static_cast<int>(word(ib[4] + i));
  for (int i = 1; i <= 5; ++i) m.VAREL(i) = word(ib[8] + i);
  // The type data travel inside VAREL. base5i_v2d_ writes VAREL back, not these four integers, so
  // a change to NTYPE or NGAUS alone is lost at the next unpack.
  e.NTYPE = static_cast<int>(m.VAREL(2));
  e.NNODE = static_cast<int>(m.VAREL(3));
  e.NGAUS = static_cast<int>(m.VAREL(4));
  e.NINTE = static_cast<int>(m.VAREL(5));
  e.EFASE = static_cast<int>(word(ib[9] + 1));
  const int mevab = e.MEVAB;
  if (!thermal_kind(e.NTYPE)) {
    for (int i = 1; i <= mevab; ++i) {
      m.TLOAD(i) = word(ib[5] + i);
      // Load components lie one after another with a stride of MEVAB, not NEVAB. With MEVAB 18,
      // entry 3 of component 2 is word IB5[6] + 21.
      for (int c = 1; c <= 3; ++c) m.ELOAD(i, c) = word(ib[6] + (c - 1) * mevab + i);
      for (int c = 1; c <= 2; ++c) m.RLOAD(i, c) = word(ib[7] + (c - 1) * mevab + i);
      // The mechanical block stores two RLOAD components; the third is cleared so that no value of
      // an earlier element stays in it.
      m.RLOAD(i, 3) = 0.0;
    }
  } else {
    for (int i = 1; i <= mevab; ++i) {
      m.TLOAD(i) = word(ib[10] + i);
      for (int c = 1; c <= 3; ++c) {
        m.ELOAD(i, c) = word(ib[11] + (c - 1) * mevab + i);
        m.RLOAD(i, c) = word(ib[12] + (c - 1) * mevab + i);
      }
    }
  }
  // typev2d_ must come first: it sets NGAUX, which selects the rule in intev2d_.
  typev2d_(k);
  intev2d_(k, e.NGAUX);
}

// Overwrites fields in VB5 and then copies all IB5_M words to the column. VB5 must therefore still
// hold this element from base5o_v2d_, or the load block of the other kind is replaced by another
// element's words.
void base5i_v2d_(Kesp& k, int ielem) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  double* vb5 = m.VB5.data();
  auto word = [vb5](int w) -> double& { return vb5[w - 1]; };
  const int* ib = e.IB5;
  word(1) = e.NDFRO;
  word(ib[1] + 1) = e.TVOLU;
  word(ib[2] + 1) = e.NPG;
  for (int i = 1; i <= e.MNODE; ++i) {
    word(ib[3] + i) = convert_node_number(m.LPNINV, e.NPOIN, m.LNODS(i));
  }
  for (int i = 1; i <= 2; ++i) word(ib[4] + i) = m.MATNO(i);
  const int mevab = e.MEVAB;
  if (!thermal_kind(e.NTYPE)) {
    for (int i = 1; i <= mevab; ++i) {
      m.TLOADM(i) = m.TLOAD(i);
      for (int c = 1; c <= 3; ++c) {
        m.ELOADM(i, c) = m.ELOAD(i, c);
        m.RLOADM(i, c) = m.RLOAD(i, c);
      }
      word(ib[5] + i) = m.TLOADM(i);
      for (int c = 1; c <= 3; ++c) word(ib[6] + (c - 1) * mevab + i) = m.ELOADM(i, c);
      for (int c = 1; c <= 2; ++c) word(ib[7] + (c - 1) * mevab + i) = m.RLOADM(i, c);
    }
  } else {
    for (int i = 1; i <= mevab; ++i) {
      word(ib[10] + i) = m.TLOAD(i);
      for (int c = 1; c <= 3; ++c) {
        word(ib[11] + (c - 1) * mevab + i) = m.ELOAD(i, c);
        word(ib[12] + (c - 1) * mevab + i) = m.RLOAD(i, c);
      }
    }
  }
  for (int i = 1; i <= 5; ++i) word(ib[8] + i) = m.VAREL(i);
  word(ib[9] + 1) = e.EFASE;
  double* col = &m.VBAS5(1, ielem);
  for (int w = 0; w < e.IB5_M; ++w) col[w] = vb5[w];
}

void plane_point_grid(int ntype, int nnode, int ngaus, int& ngaux, int& ngauy) {
  const bool triangle = nnode == 3 || nnode == 6;
  switch (ntype) {
    case 1:
    case 2:
      ngaux = ngaus;
      ngauy = 1;
      break;
    case 3:
    case 4:
    case 5:
      ngaux = ngaus;
      // A triangle's points form a single row: 6 nodes with NGAUS 3 give 3 x 1 points, while a
      // quadrilateral with NGAUS 2 gives 2 x 2.
      ngauy = triangle ? 1 : ngaus;
      break;
    case 6:
    case 30:
      ngaux = ngauy = ngaus;
      break;
    // An unlisted type leaves both counts as the caller passed them.
    default:
      break;
  }
}

void typev2d_(Kesp& k) {
  ENTEROS& e = k.ent;
  switch (e.NTYPE) {
    case 1:
      e.NDOFN = e.NSTRE = e.NSTR1 = 3;
      break;
    case 2:
      e.NDOFN = 2;
      e.NSTRE = e.NSTR1 = 1;
      break;
    case 3:
    case 4:
    case 5:
      e.NDOFN = 2;
      // Type 3 works with three stresses but still has NSTR1 4, the same as types 4 and 5.
      e.NSTRE = e.NTYPE == 3 ? 3 : 4;
      e.NSTR1 = 4;
      break;
    case 6:   // the thermal kind takes the data of the thermal type rather than the
    case 30:  // previous element's dof count
      e.NDOFN = 1;
      e.NSTRE = e.NSTR1 = 2;
      break;
    default:
      break;
  }
  plane_point_grid(e.NTYPE, e.NNODE, e.NGAUS, e.NGAUX, e.NGAUY);
  e.NEVAB = e.NDOFN * e.NNODE;
}

// NINTE outside 1 to 5 or ngaux outside 1 to 3 returns early and leaves the previous rule in POSGP
// and WEIGP.
void intev2d_(Kesp& k, int ngaux) {
  MATRICES& m = k.mat;
  const int ninte = k.ent.NINTE;
  if (ninte < 1 || ninte > 5 || ngaux < 1 || ngaux > 3) return;
  auto set = [&m](int n, const double* pos, const double* wei) {
    for (int i = 0; i < n; ++i) {
      m.POSGP(i + 1) = pos[i];
      m.WEIGP(i + 1) = wei[i];
    }
  };
  // Rules 4 and 5 are for triangles. Their weights sum to 0.5, the area of the unit reference
  // triangle, and any ngaux other than 1 gets three points.
  if (ninte >= 4) {
    if (ngaux == 1) {
      const double pos[] = {0.3333333333333333}, wei[] = {0.5};
      set(1, pos, wei);
      return;
    }
    const double sixth = 0.16666666666666666;
    const double wei[] = {sixth, sixth, sixth};
    const double inner[] = {sixth, 0.6666666666666666, sixth};
    const double sides[] = {0.5, 0.5, 0.0};
    set(3, ninte == 4 ? inner : sides, wei);
    return;
  }
  if (ngaux == 1) {
    const double pos[] = {0.0}, wei[] = {2.0};
    set(1, pos, wei);
  } else if (ngaux == 2) {
    // Rule 1 is Gauss, with points at 1/sqrt(3); rules 2 and 3 put the points at the ends of the
    // interval. The weights sum to its length, 2, either way.
    const double g = ninte == 1 ? 0.5773502691896258 : 1.0;
    const double pos[] = {-g, g}, wei[] = {1.0, 1.0};
    set(2, pos, wei);
  } else if (ninte == 1) {
    const double g = 0.7745966692414834;
    const double pos[] = {-g, 0.0, g}, wei[] = {0.5555555555555556, 0.8888888888888888, 0.5555555555555556};
    set(3, pos, wei);
  } else {
    // Simpson's rule on -1 to 1: ends and middle weighted 1/3, 4/3, 1/3.
    const double pos[] = {-1.0, 0.0, 1.0}, wei[] = {0.3333333333333333, 1.3333333333333333, 0.3333333333333333};
    set(3, pos, wei);
  }
}

}  // namespace kesp
