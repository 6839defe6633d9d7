// The point kit of the solid element's matrices.
#include "elements/element_stiffness.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ostream>
#include <string>

#include "composite/composite_tensor.hpp"
#include "frame/element_store.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "frame/lanes.hpp"
#include "numerics/kernels.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/list_directed.hpp"

namespace kesp {

// Builds what a solid element's stiffness needs at one integration point: the deformation
// gradient, the strain matrix B and the products added to the stiffness. gradef_v3d fills FGRAD,
// which bmatsol_v3d_ uses when LARGE is not zero. B and D then go to kmatri_v3d_, which adds
// straight into ESTIF, or small-strain points are gathered in KNODE by the clear, add and flush
// calls, in that order. The six strains run xx, yy, xy, zz, xz, yz, and D and the stresses must
// follow the same order. CARTD must already hold the derivatives of the current point.
void gradef_v3d(Kesp& k) {
  ENTEROS& e = k.ent;
  SolidElementWork& w = k.solid;
  if (e.NTYPE != 6) {
    veldran::write_list(*k.screen, "STOP IN SUBROUTINE : ------> GRADEF_V3D");
    k.screen->flush();
    throw veldran::FatalStop("GRADEF_V3D");
  }
  for (int i = 0; i < 3; ++i) {
    for (int kk = 0; kk < 3; ++kk) {
      double s = 0.0;
      for (int n = 1; n <= e.NNODE; ++n) s += w.ELDIS[static_cast<std::size_t>(i + (n - 1) * 3)] * k.mat.CARTD(kk + 1, n);
      // Entry (i, kk) is stored by columns, so F(1, 2) is FGRAD[3]. No identity is added, so the
      // sum is a deformation gradient only with current coordinates in ELDIS, not displacements.
      w.FGRAD[i + kk * 3] = s;
    }
  }
  if (e.LARGE != 0) {
    determ3d_(w.FGRAD, 3, e.DFGRAD);
  } else {
    // FGRAD is filled in either case, but with small strains its determinant is taken as 1.
    e.DFGRAD = 1.0;
  }
}

// Leaves the columns of released dofs zero (elements with a release switch only).
void release_columns_v3d(Kesp& k, double* bmatx) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  if (e.NELIM == 0 || !m.IFLIB.allocated()) return;
  for (int n = 1; n <= e.NNODE; ++n) {
    const int p = std::abs(m.LNODS(n));
    e.NGLIBL = static_cast<int>(m.VBAS6(1, p));
    // The running total includes this node's own dofs: with 3 dofs and a total of 12, the node
    // owns dofs 10 to 12, and d = 2 is dof 11.
    e.NGLIBA = static_cast<int>(m.VBAS6(e.IB6_1 + 1, p));
    for (int d = 1; d <= e.NGLIBL && d <= 3; ++d) {
      if (m.IFLIB(e.NGLIBA - e.NGLIBL + d) != 1) continue;
      // B has three columns per node whatever the node's dof count, so the first direction of node
      // 2 is column 3, counted from zero.
      const int col = 3 * (n - 1) + d - 1;
      for (int r = 0; r < 6; ++r) bmatx[r + col * 6] = 0.0;
    }
  }
}

void bmatril3d_(Kesp& k, double* bmatx) {
  const ENTEROS& e = k.ent;
  const double* f = k.solid.FGRAD;
  for (int n = 1; n <= e.NNODE; ++n) {
    const double a1 = k.mat.CARTD(1, n), a2 = k.mat.CARTD(2, n), a3 = k.mat.CARTD(3, n);
    for (int kk = 0; kk < 3; ++kk) {
      double* col = bmatx + 6 * (3 * (n - 1) + kk);
      const double f1 = f[kk], f2 = f[kk + 3], f3 = f[kk + 6];  // F(k, 1..3)
      // With F the identity, the column of kk = 0 keeps a1, a2 and a3 in rows 0, 2 and 4, the
      // small-strain entries of bmatsol_v3d_. The shear rows hold the sum of both products, that
      // is, the engineering shear strain.
      col[0] = f1 * a1;
      col[1] = f2 * a2;
      col[2] = f1 * a2 + f2 * a1;
      col[3] = f3 * a3;
      col[4] = f1 * a3 + f3 * a1;
      col[5] = f2 * a3 + f3 * a2;
    }
  }
  release_columns_v3d(k, bmatx);
}

void bmatril_(Kesp& k, double* bmatx, int rows, const double* gpcod, const double* fgrad) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const double* f = fgrad;
  // GPCOD holds two coordinates per point, and KGASP must be the current point. The value is used
  // for NTYPE 5 only, where it divides, so such a point must not lie on the axis.
  const double radius = gpcod[2 * (e.KGASP - 1)];
  for (int n = 1; n <= e.NNODE; ++n) {
    const double a1 = m.CARTD(1, n), a2 = m.CARTD(2, n);
    double* c1 = bmatx + rows * (2 * (n - 1));
    double* c2 = c1 + rows;
    // FGRAD is stored by columns here too: f[0] and f[3] are F(1, 1) and F(1, 2), f[1] and f[4]
    // are F(2, 1) and F(2, 2).
    c1[0] = f[0] * a1;
    c1[1] = f[3] * a2;
    c1[2] = f[0] * a2 + f[3] * a1;
    c2[0] = f[1] * a1;
    c2[1] = f[4] * a2;
    c2[2] = f[1] * a2 + f[4] * a1;
    if (e.NTYPE == 5) {
      // The fourth row is the hoop strain, N / r times F(3, 3), so NTYPE 5 needs rows to be at
      // least 4.
      c1[3] = m.SHAPEN(n) / radius * f[8];
      // bmatx is not cleared on entry, so this zero has to be written, or a value from an earlier
      // point would remain.
      c2[3] = 0.0;
    }
    if (e.NELIM == 0 || !m.IFLIB.allocated()) continue;
    const int p = std::abs(m.LNODS(n));
    e.NGLIBL = static_cast<int>(m.VBAS6(1, p));
    e.NGLIBA = static_cast<int>(m.VBAS6(e.IB6_1 + 1, p));
    for (int d = 1; d <= 2 && d <= e.NGLIBL; ++d) {
      // A released dof loses its whole column, so it adds nothing to the stiffness or to forces
      // formed with this B.
      if (m.IFLIB(e.NGLIBA - e.NGLIBL + d) != 1) continue;
      double* col = d == 1 ? c1 : c2;
      for (int r = 0; r < rows; ++r) col[r] = 0.0;
    }
  }
}

void bmatsol_v3d_(Kesp& k, double* bmatx) {
  const ENTEROS& e = k.ent;
  // The small-strain branch writes only three of the six rows of a column, so the others must be
  // zero beforehand. Clearing for MNODE nodes also leaves no old columns behind when the element
  // has fewer nodes.
  for (int i = 0; i < 6 * 3 * e.MNODE; ++i) bmatx[i] = 0.0;
  if (e.LARGE != 0) {
    bmatril3d_(k, bmatx);
    return;
  }
  for (int n = 1; n <= e.NNODE; ++n) {
    const double a1 = k.mat.CARTD(1, n), a2 = k.mat.CARTD(2, n), a3 = k.mat.CARTD(3, n);
    double* cx = bmatx + 6 * (3 * (n - 1));
    double* cy = cx + 6;
    double* cz = cy + 6;
    cx[0] = a1;
    cx[2] = a2;
    cx[4] = a3;
    cy[1] = a2;
    cy[2] = a1;
    cy[5] = a3;
    cz[3] = a3;
    cz[4] = a1;
    cz[5] = a2;
  }
  release_columns_v3d(k, bmatx);
}

namespace {

constexpr int kBtStride = kMaxEvab + 1;  // row stride of B transposed

// ESTIF(., j) += dvolu B^T DB(., j) for every column j, lanes over the rows of ESTIF, with B
// transposed in bt. Each sum runs over the six strains in order from zero, exactly as the
// scalar loop does, so both variants give the same matrix.
void add_btdb_base(double* estif, std::ptrdiff_t ld, const double (*bt)[kBtStride], const double* db, int nevab,
                   double dvolu) {
  // Rows are taken two at a time, and an odd last row goes through the scalar loop below.
  const int pairs = nevab / 2;
  for (int j = 0; j < nevab; ++j) {
    const double* dbj = db + 6 * j;
    double* col = estif + ld * j;
    for (int p = 0; p < pairs; ++p) {
      Pair s = {0.0, 0.0};
      for (int q = 0; q < 6; ++q) s += load_pair(&bt[q][2 * p]) * dbj[q];
      store_pair(col + 2 * p, load_pair(col + 2 * p) + dvolu * s);
    }
    for (int i = 2 * pairs; i < nevab; ++i) {
      double s = 0.0;
      for (int q = 0; q < 6; ++q) s += bt[q][i] * dbj[q];
      col[i] += dvolu * s;
    }
  }
}

// The alignment of 8 lets a Quad be loaded from any double's address; the rows of bt and the
// columns of ESTIF need not start on a 32-byte boundary.
typedef double Quad __attribute__((vector_size(32), aligned(8)));

// This is compiled with AVX2 instructions whatever the target of the build, so it may be called
// only after the processor test in add_material_stiffness_v3d.
[[gnu::target("avx2")]] void add_btdb_avx2(double* estif, std::ptrdiff_t ld, const double (*bt)[kBtStride],
                                           const double* db, int nevab, double dvolu) {
  // With 30 dofs there are 7 groups of four, and rows 28 and 29 are left to the scalar loop.
  const int quads = nevab / 4;
  for (int j = 0; j < nevab; ++j) {
    const double* dbj = db + 6 * j;
    double* col = estif + ld * j;
    for (int p = 0; p < quads; ++p) {
      Quad s = {0.0, 0.0, 0.0, 0.0};
      for (int q = 0; q < 6; ++q) s += *reinterpret_cast<const Quad*>(&bt[q][4 * p]) * dbj[q];
      Quad* c = reinterpret_cast<Quad*>(col + 4 * p);
      *c = *c + dvolu * s;
    }
    for (int i = 4 * quads; i < nevab; ++i) {
      double s = 0.0;
      for (int q = 0; q < 6; ++q) s += bt[q][i] * dbj[q];
      col[i] += dvolu * s;
    }
  }
}

// The small-strain B of a solid holds, in the column of a dof of direction t (x, y, z), three
// entries: in rows kRow1[t] < kRow2[t] < kRow3[t]; the rest are zero.
constexpr int kRow1[3] = {0, 1, 3}, kRow2[3] = {2, 2, 4}, kRow3[3] = {4, 5, 5};
constexpr int kMaxNode = kMaxEvab / 3;

// kn[(3 j + t) nnode + m] += dvolu (u[0][t][m] DB(kRow1[t], j) + u[1][t][m] DB(kRow2[t], j)
// + u[2][t][m] DB(kRow3[t], j)): row 3 m + t of column j, with u[r][t][m] B's entry in row
// kRowr[t] of column 3 m + t. Lanes over the nodes, W at a time, the last ones one by one with
// the same operations.
template <int W>
[[gnu::always_inline]] inline void add_small_strain_columns(double* kn, const double (*u)[3][kMaxNode],
                                                            const double* db, int nnode, double dvolu) {
  typedef double V __attribute__((vector_size(8 * W), aligned(8)));
  // With 10 nodes and W = 4, nodes 0 to 7 go by lanes and nodes 8 and 9 singly.
  const int full = nnode - nnode % W;
  for (int j = 0; j < 3 * nnode; ++j) {
    const double* dbj = db + 6 * j;
    // Each column of kn is three runs of nnode values, one per direction, so the nodes of a run
    // are adjacent and can be loaded as lanes. In ESTIF they would lie three rows apart.
    for (int t = 0; t < 3; ++t, kn += nnode) {
      const double c1 = dbj[kRow1[t]], c2 = dbj[kRow2[t]], c3 = dbj[kRow3[t]];
      const double *u1 = u[0][t], *u2 = u[1][t], *u3 = u[2][t];
      for (int m = 0; m < full; m += W) {
        V s = *reinterpret_cast<const V*>(u1 + m) * c1;
        s = s + *reinterpret_cast<const V*>(u2 + m) * c2;
        s = s + *reinterpret_cast<const V*>(u3 + m) * c3;
        V* a = reinterpret_cast<V*>(kn + m);
        *a = *a + dvolu * s;
      }
      for (int m = full; m < nnode; ++m) {
        double s = u1[m] * c1;
        s = s + u2[m] * c2;
        s = s + u3[m] * c3;
        kn[m] = kn[m] + dvolu * s;
      }
    }
  }
}

void add_small_strain_base(double* kn, const double (*u)[3][kMaxNode], const double* db, int nnode, double dvolu) {
  add_small_strain_columns<2>(kn, u, db, nnode, dvolu);
}

[[gnu::target("avx2")]] void add_small_strain_avx2(double* kn, const double (*u)[3][kMaxNode], const double* db,
                                                   int nnode, double dvolu) {
  add_small_strain_columns<4>(kn, u, db, nnode, dvolu);
}

}  // namespace

void clear_small_strain_stiffness_v3d(Kesp& k) {
  const std::size_t need = static_cast<std::size_t>(k.ent.NEVAB) * static_cast<std::size_t>(k.ent.NEVAB);
  // The buffer only grows, so a smaller element reuses it and clears just the part it needs.
  if (k.solid.KNODE.size() < need) k.solid.KNODE.resize(need);
  std::fill(k.solid.KNODE.begin(), k.solid.KNODE.begin() + static_cast<std::ptrdiff_t>(need), 0.0);
}

void add_small_strain_stiffness_v3d(Kesp& k, const double* bmatx, double dvolu, const double* dmatx, bool wide) {
  // NEVAB must be a multiple of 3 and not above kMaxEvab, the size of the local arrays below.
  const int nnode = k.ent.NEVAB / 3;
  double u[3][3][kMaxNode];
  for (int m = 0; m < nnode; ++m) {
    for (int t = 0; t < 3; ++t) {
      const double* b = bmatx + 6 * (3 * m + t);
      // Only the three small-strain rows of a column are picked up. A B formed with LARGE not zero
      // can have all six filled, and the rest would be lost.
      u[0][t][m] = b[kRow1[t]];
      u[1][t][m] = b[kRow2[t]];
      u[2][t][m] = b[kRow3[t]];
    }
  }
  // DB = D B over B's three entries per column, rows in order (the zero terms add nothing).
  double db[6 * kMaxEvab];
  for (int m = 0; m < nnode; ++m) {
    for (int t = 0; t < 3; ++t) {
      // D is stored by columns, so this is the column of D that multiplies the B entry in that
      // row. D need not be symmetric.
      const double* d1 = dmatx + 6 * kRow1[t];
      const double* d2 = dmatx + 6 * kRow2[t];
      const double* d3 = dmatx + 6 * kRow3[t];
      const double b1 = u[0][t][m], b2 = u[1][t][m], b3 = u[2][t][m];
      double* dbj = db + 6 * (3 * m + t);
      for (int l = 0; l < 6; l += 2) {
        store_pair(dbj + l, load_pair(d1 + l) * b1 + load_pair(d2 + l) * b2 + load_pair(d3 + l) * b3);
      }
    }
  }
  // The processor is asked once, on the first call, and the answer is kept for later ones.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2 && wide) {
    add_small_strain_avx2(k.solid.KNODE.data(), u, db, nnode, dvolu);
  } else {
    add_small_strain_base(k.solid.KNODE.data(), u, db, nnode, dvolu);
  }
}

void flush_small_strain_stiffness_v3d(Kesp& k) {
  const int nevab = k.ent.NEVAB, nnode = nevab / 3;
  const double* kn = k.solid.KNODE.data();
  double* estif = k.mat.ESTIF.data();
  // Columns are spaced by the allocated extent of ESTIF, which need not equal NEVAB.
  const std::ptrdiff_t ld = static_cast<std::ptrdiff_t>(k.mat.ESTIF.extent(1));
  for (int j = 0; j < nevab; ++j) {
    double* col = estif + ld * j;
    for (int t = 0; t < 3; ++t, kn += nnode) {
      // Row t * nnode + m of KNODE goes to row 3 m + t of ESTIF: with 8 nodes, m = 1 and t = 2,
      // row 17 goes to row 5. KNODE is not cleared here, so a second flush without a clear would
      // add the same points twice.
      for (int m = 0; m < nnode; ++m) col[3 * m + t] += kn[m];
    }
  }
}

void add_material_stiffness_v3d(Kesp& k, const double* bmatx, const double* db, double dvolu, bool wide) {
  const int nevab = k.ent.NEVAB;
  double bt[6][kBtStride];
  for (int i = 0; i < nevab; ++i) {
    // In bmatx the values of one strain for successive dofs lie six apart. Transposed they are
    // adjacent, as the lane loads require. NEVAB must fit in kMaxEvab, which kmatri_v3d_ tests
    // before it calls.
    for (int q = 0; q < 6; ++q) bt[q][i] = bmatx[q + 6 * i];
  }
  double* estif = k.mat.ESTIF.data();
  const std::ptrdiff_t ld = static_cast<std::ptrdiff_t>(k.mat.ESTIF.extent(1));
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2 && wide) {
    add_btdb_avx2(estif, ld, bt, db, nevab, dvolu);
  } else {
    add_btdb_base(estif, ld, bt, db, nevab, dvolu);
  }
}

// Adds dvolu B^T D B of one point to ESTIF and, with LARGE not zero, the term of the stresses
// already present. ESTIF is not cleared here, so it must be zero before the first point of the
// element.
void kmatri_v3d_(Kesp& k, const double* bmatx, double dvolu, const double* dmatx, const double* strsg) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  double* db = k.solid.DBMAT.data();
  const int nevab = e.NEVAB;
  double* estif = m.ESTIF.data();
  const std::ptrdiff_t ld = static_cast<std::ptrdiff_t>(m.ESTIF.extent(1));
  if (e.NTYPE == 6 && e.NSTRE == 6 && nevab <= kMaxEvab) {
    // DB = D B, lanes over the strain rows; then ESTIF(., j) += dvolu B^T DB(., j), lanes over
    // the rows of ESTIF, from B transposed. Each sum runs over the strains in order from zero,
    // as the plain loops below do.
    for (int j = 0; j < nevab; ++j) {
      const double* b = bmatx + 6 * j;
      Pair s0 = {0.0, 0.0}, s1 = s0, s2 = s0;
      for (int q = 0; q < 6; ++q) {
        const double* dq = dmatx + 6 * q;
        s0 += load_pair(dq) * b[q];
        s1 += load_pair(dq + 2) * b[q];
        s2 += load_pair(dq + 4) * b[q];
      }
      store_pair(db + 6 * j, s0);
      store_pair(db + 6 * j + 2, s1);
      store_pair(db + 6 * j + 4, s2);
    }
    add_material_stiffness_v3d(k, bmatx, db, dvolu);
  } else {
    for (int i = 0; i < 6 * nevab; ++i) db[i] = 0.0;
    if (e.NTYPE == 6) {
      for (int j = 0; j < nevab; ++j) {
        const double* b = bmatx + 6 * j;
        for (int l = 0; l < 6; ++l) {
          double s = 0.0;
          for (int q = 0; q < 6; ++q) s += dmatx[l + q * 6] * b[q];
          db[l + 6 * j] = s;
        }
      }
    }
    for (int j = 0; j < nevab; ++j) {
      const double* dbj = db + 6 * j;
      for (int i = 0; i < nevab; ++i) {
        const double* bi = bmatx + 6 * i;
        double s = 0.0;
        for (int q = 0; q < e.NSTRE; ++q) s += bi[q] * dbj[q];
        estif[i + ld * j] += dvolu * s;
      }
    }
  }
  // With small strains the work ends here and strsg is not read.
  if (e.LARGE == 0) return;
  if (e.NTYPE != 6) {
    const std::string text =
        std::string(">>>>EVALUATION IN KMATRIX_V3D NOT IMPLEMENTED FOR THIS") + "   " + "\t\t\t\t" + "PROBLEM TYPE";
    stop_v3d(k, text, "", e.NTYPE, 0.0);
  }
  // The six stresses are spread into the symmetric tensor: strsg[2] is xy, strsg[3] is zz,
  // strsg[4] is xz and strsg[5] is yz.
  const double s[3][3] = {{strsg[0], strsg[2], strsg[4]}, {strsg[2], strsg[1], strsg[5]}, {strsg[4], strsg[5], strsg[3]}};
  for (int a = 1; a <= e.NNODE; ++a) {
    double sa[3];
    for (int j = 0; j < 3; ++j) {
      sa[j] = 0.0;
      // This is the gradient of node a times the stress tensor, formed once per a and reused for
      // every b.
      for (int i = 0; i < 3; ++i) sa[j] += m.CARTD(i + 1, a) * s[i][j];
    }
    for (int b = 1; b <= e.NNODE; ++b) {
      double g = 0.0;
      for (int j = 0; j < 3; ++j) g += sa[j] * m.CARTD(j + 1, b);
      g *= dvolu;
      // The same value goes to each direction and does not couple them: with NDOFN 3, nodes a = 2
      // and b = 1 fill (4, 1), (5, 2) and (6, 3).
      for (int d = 1; d <= e.NDOFN; ++d) m.ESTIF(e.NDOFN * (a - 1) + d, e.NDOFN * (b - 1) + d) += g;
    }
  }
}

}  // namespace kesp
