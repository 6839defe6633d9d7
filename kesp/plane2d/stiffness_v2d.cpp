// Element stiffness, damping and effective matrix of the 2D family.
#include "plane2d/stiffness_v2d.hpp"

#include <cstdlib>

#include "composite/composite_tensor.hpp"
#include "elements/element_stiffness.hpp"
#include "frame/element_store.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "numerics/kernels.hpp"
#include "plane2d/convection_v2d.hpp"
#include "plane2d/element_store_v2d.hpp"
#include "plane2d/element_work_v2d.hpp"
#include "plane2d/mass_v2d.hpp"

namespace kesp {

namespace {

// 2 pi as a single-precision value, as the element matrices take it.
constexpr double kTwoPiSingle = 6.2831854820251465;

[[noreturn]] void stop_unknown_element(Kesp& k, const char* text) { stop_with_console_line(k, text, false); }

// ESTIF(i, j) += dvolu sum_k B(k, i) DB(k, j) over k < rows, for the nevab dofs.
void add_btdb(Kesp& k, const double* bmatx, const double* db, int rows, double dvolu, FArray<double, 2>& target) {
  // Columns of bmatx and db are four words apart whatever rows is, while those of the target are
  // its allocated first extent apart, which can exceed nevab. The sum is added to what the target
  // holds, so the caller clears it before the first point.
  const int nevab = k.ent.NEVAB;
  double* a = target.data();
  const std::ptrdiff_t ld = static_cast<std::ptrdiff_t>(target.extent(1));
  for (int j = 0; j < nevab; ++j) {
    const double* dbj = db + 4 * j;
    double* col = a + ld * j;
    for (int i = 0; i < nevab; ++i) {
      const double* bi = bmatx + 4 * i;
      double s = 0.0;
      for (int q = 0; q < rows; ++q) s += bi[q] * dbj[q];
      col[i] += s * dvolu;
    }
  }
}

// DB(., j) = C(1:rows, 1:rows) B(1:rows, j) for the nevab columns.
void multiply_db(const double* c, const double* bmatx, double* db, int rows, int nevab) {
  // Only the first rows words of a DB column are written; the others keep values of an earlier
  // point, so the product that follows must use the same rows.
  for (int j = 0; j < nevab; ++j) {
    const double* bj = bmatx + 4 * j;
    double* dbj = db + 4 * j;
    for (int r = 0; r < rows; ++r) {
      double s = 0.0;
      for (int l = 0; l < rows; ++l) s += c[r + 4 * l] * bj[l];
      dbj[r] = s;
    }
  }
}

// The first equation of working node p (its first dof), leaving NGLIBL and NGLIBA as p's.
int first_equation(Kesp& k, int p) {
  // VBAS6 holds the node's dof count and its last equation: 2 dofs ending at equation 10 give 10 -
  // 2 + 1 = 9.
  ENTEROS& e = k.ent;
  e.NGLIBL = static_cast<int>(k.mat.VBAS6(1, p));
  e.NGLIBA = static_cast<int>(k.mat.VBAS6(e.IB6_1 + 1, p));
  return e.NGLIBA - e.NGLIBL + 1;
}

bool released(const Kesp& k, int equation) {
  // With no IFLIB table, or an equation outside it, the dof counts as not released.
  const FArray<int, 1>& iflib = k.mat.IFLIB;
  return iflib.allocated() && equation >= 1 && static_cast<std::size_t>(equation) <= iflib.size() &&
         iflib(equation) == 1;
}

}  // namespace

// The small-displacement B of a plane or axisymmetric solid point; the columns of a dof released
// by the fixities stay zero when the element has a release switch.
void plane_bmatrix_v2d(Kesp& k, double* bmatx, double radius) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  for (int a = 1; a <= e.NNODE; ++a) {
    const int first = first_equation(k, std::abs(m.LNODS(a)));
    // Node a owns columns 2a - 1 and 2a of four words each, so node 3 starts at word 16. Rows are
    // xx, yy, xy and hoop. Only nonzero terms are written, so the caller must have zeroed bmatx.
    double* c1 = bmatx + 4 * (2 * a - 2);
    double* c2 = c1 + 4;
    if (!(e.NELIM != 0 && released(k, first))) {
      c1[0] = m.CARTD(1, a);
      c1[2] = m.CARTD(2, a);
      if (e.NTYPE == 5) c1[3] = m.SHAPEN(a) / radius;
    }
    if (!(e.NELIM != 0 && released(k, first + 1))) {
      c2[1] = m.CARTD(2, a);
      c2[2] = m.CARTD(1, a);
    }
  }
}

void cglob2d_(Kesp& k, double* d, double* v, double* kc, double* kt, double& th, int ielem, int igaux, int igauy) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  double* vb4 = m.VB4_V2D.data();
  const double* material = m.BAS4_V2D.record(m.POS_4(e.LPROP, 1));
  for (int w = 0; w < e.IB4_M; ++w) vb4[w] = material[w];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      // The record stores its matrices by rows, the work arrays by columns, hence the swapped
      // index.
      d[i + 4 * j] = vb4[e.IB4[4] + 4 * i + j];
      v[i + 4 * j] = vb4[e.IB4[13] + 4 * i + j];
    }
  }
  // The conductivity is packed as the ten words of its upper triangle, row by row (4 + 3 + 2 + 1),
  // and mirrored here.
  int w = e.IB4[15];
  for (int i = 0; i < 4; ++i) {
    for (int j = i; j < 4; ++j, ++w) kc[i + 4 * j] = kc[j + 4 * i] = vb4[w];
  }
  th = mixed_property_v3d(k, e.LPROP, 3);
  double* vb2 = m.VB2_V2D.data();
  m.BAS2_V2D.load(m.POS_12(ielem, igaux, igauy, 1, 1, 2), vb2);
  const int flag = static_cast<int>(vb2[8]);
  const double* tangent = vb2 + e.IB2_1;
  if (e.NTYPE < 6) {
    // False only in the first iteration of the first increment of the first load case, where the
    // elastic matrix stands.
    const bool later = e.ICARG > 1 || e.IINCS > 1 || e.IITER > 1;
    if (later && (flag == 0 || e.LARGE != 0) && e.KRESL < 2 && !elastic_prediction(k)) {
      const int n = e.NSTRE;
      for (int i = 0; i < n; ++i) {
        // The tangent is packed n by n, by rows: with n = 3 its word 5 (from 0) is row 2, column
        // 3, and lands in d[9]. Entries of d beyond n keep their elastic values.
        for (int j = 0; j < n; ++j) d[i + 4 * j] = tangent[i * n + j];
      }
    }
  }
  for (int i = 0; i < 4; ++i) kt[i] = 0.0;
  // Unlike the solid test above, this one ignores the load case: iteration 1 of increment 1 takes
  // the material's conductivity in each of them. The zero kt then makes the extra tangent term
  // vanish.
  if (flag == 0 && e.KRESL < 2 && e.NTYPE >= 30 && !(e.IINCS == 1 && e.IITER == 1)) {
    kt[0] = tangent[0];
    kt[3] = tangent[1];
    for (int i = 0; i < 16; ++i) kc[i] = 0.0;
    kc[0] = tangent[2];
    kc[5] = tangent[3];
  }
}

void kmatri_v2d_(Kesp& k, const double* bmatx, const double* strsg, const double* gpcod, double dvolu,
                 const double* d, const double* kc, const double* kt, const double* tempn) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  PlaneElementWork& w = *k.plane;
  const int nevab = e.NEVAB;
  int rows = 0;
  if (e.NTYPE >= 1 && e.NTYPE <= 5) {
    rows = e.NTYPE == 4 ? 3 : e.NSTRE;
    multiply_db(d, bmatx, w.DBMAT, rows, nevab);
  } else if (e.NTYPE == 30) {
    rows = 2;
    multiply_db(kc, bmatx, w.DBMAT, rows, nevab);
  } else {
    stop_unknown_element(k, " UNKNOWN ELEMENT TYPE, SUBROUTINE : RIGI");
  }
  add_btdb(k, bmatx, w.DBMAT, rows, dvolu, m.ESTIF);
  if (e.NTYPE >= 30 && e.KRESL < 2) {
    // The derivative of B^T K(T) grad T with respect to the nodal temperatures, beyond B^T K B.
    for (int r = 0; r < 4; ++r) {
      // TEMPN must hold the current nodal temperatures. BMATX has one column per node here.
      double s = 0.0;
      for (int a = 0; a < e.NNODE; ++a) s += bmatx[r + 4 * a] * tempn[a];
      w.GRADS[r] = s;
    }
    w.TEMP[0] = kt[0] * w.GRADS[0] + kt[2] * w.GRADS[1];
    w.TEMP[1] = kt[1] * w.GRADS[0] + kt[3] * w.GRADS[1];
    for (int a = 1; a <= e.NNODE; ++a) {
      const double flux = bmatx[4 * (a - 1)] * w.TEMP[0] + bmatx[4 * (a - 1) + 1] * w.TEMP[1];
      // A change of temperature at node b alters the conductivity by its derivative times N_b,
      // hence the factor SHAPEN(b). The term makes ESTIF unsymmetric.
      for (int b = 1; b <= e.NNODE; ++b) m.ESTIF(a, b) += flux * m.SHAPEN(b) * dvolu;
    }
  }
  if (e.LARGE > 0 && e.NTYPE >= 3 && e.NTYPE <= 5) {
    const double s11 = strsg[0], s22 = strsg[1], s12 = strsg[2];
    // KGASP must still be the number of the current point, as set by the loop in rigi_v2d_.
    const double radius = gpcod[2 * (e.KGASP - 1)];
    for (int a = 1; a <= e.NNODE; ++a) {
      const double xa = m.CARTD(1, a), ya = m.CARTD(2, a);
      for (int b = 1; b <= e.NNODE; ++b) {
        const double xb = m.CARTD(1, b), yb = m.CARTD(2, b);
        const double g = (xa * (s11 * xb + s12 * yb) + ya * (s12 * xb + s22 * yb)) * dvolu;
        // grad N_a . S . grad N_b is the same for each direction, so it goes on the diagonal of
        // the node pair's block. The hoop stress acts on the radial dof alone.
        for (int dof = 1; dof <= e.NDOFN; ++dof) m.ESTIF((a - 1) * e.NDOFN + dof, (b - 1) * e.NDOFN + dof) += g;
        if (e.NTYPE == 5) {
          m.ESTIF((a - 1) * e.NDOFN + 1, (b - 1) * e.NDOFN + 1) +=
              strsg[3] * m.SHAPEN(a) * m.SHAPEN(b) / (radius * radius) * dvolu;
        }
      }
    }
  }
}

void rigi_v2d_(Kesp& k, int ielem, int mode) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  PlaneElementWork& w = *k.plane;
  for (double& v : w.ELDIS) v = 0.0;
  base5o_v2d_(k, ielem);
  e.LPROP = m.MATNO(1);
  e.NELIM = m.MATNO(2);
  e.KUCOM = m.NUCOM(e.LPROP);
  // Needed before the point loop: the first point scales its volume by th before cglob2d_ sets it
  // again.
  double th = mixed_property_v3d(k, e.LPROP, 3);
  for (int a = 1; a <= e.NNODE; ++a) {
    const int n = std::abs(m.LNODS(a));
    const int first = first_equation(k, n);
    const int p = m.LPNINV(n);
    m.ELCOD(1, a) = m.COORD(p, 1);
    m.ELCOD(2, a) = m.COORD(p, 2);
    for (int dof = 1; dof <= e.NDOFN && dof <= 3; ++dof) {
      double u = m.TDISP(first + dof - 1, 1);
      // Under large displacements ELDIS holds current positions, not displacements, so the
      // gradient formed from it below is directly the deformation gradient F.
      if (e.LARGE == 1 && dof <= 2) u += m.ELCOD(dof, a);
      w.ELDIS[(dof - 1) + 3 * (a - 1)] = u;
    }
    if (e.NTYPE >= 6) w.TEMPN[a - 1] = m.TDISP(first + e.NDOFN - 1, 1);
  }
  const int nevab = e.NEVAB;
  for (int j = 1; j <= nevab; ++j) {
    for (int i = 1; i <= nevab; ++i) m.ESTIF(i, j) = m.EDAMP(i, j) = 0.0;
  }
  // KGASP counts points within the element and restarts here; KGAUS runs on from element to
  // element and is set by the caller.
  e.KGASP = 0;
  const bool first_pass = e.IINCS == 1 && e.IITER == 1 && e.INDRIG == 1;
  if (first_pass) e.TVOLU = 0.0;
  const bool solid = e.NTYPE >= 3 && e.NTYPE <= 5;
  for (int igx = 1; igx <= e.NGAUX; ++igx) {
    const double s = m.POSGP(igx);
    for (int igy = 1; igy <= e.NGAUY; ++igy) {
      const double t = m.POSGP(ieqfu_(k, igx, igy));
      ++e.KGASP;
      ++e.KGAUS;
      const double* rec = m.VB1_V2D.data();
      m.BAS1_V2D.load(m.POS_12(ielem, igx, igy, 1, 1, 2), m.VB1_V2D.data());
      for (int q = 0; q < e.NSTR1 && q < 4; ++q) w.STRSG[q] = rec[q];
      if (e.NTYPE < 3 || (e.NTYPE >= 6 && e.NTYPE <= 29)) {
        stop_unknown_element(k, " UNKNOWN ELEMENT, SUBROUTINE : RIGI");
      }
      sfr2d_v3d_(k, t, s);
      double dj = 0.0;
      jacob2d_v3d_(k, w.XJACM, dj, w.GPCOD);
      const double radius = w.GPCOD[2 * (e.KGASP - 1)];
      // With a single point in the second direction the first weight stands alone, as the whole
      // weight of the point.
      double dvolu = dj * m.WEIGP(igx) * (e.NGAUY == 1 ? 1.0 : m.WEIGP(igy));
      for (double& b : w.BMATX) b = 0.0;
      if (solid) {
        double* f = w.FGRAD;
        for (int q = 0; q < 9; ++q) f[q] = 0.0;
        for (int i = 0; i < 2; ++i) {
          for (int j = 0; j < 2; ++j) {
            double sum = 0.0;
            for (int a = 1; a <= e.NNODE; ++a) sum += w.ELDIS[i + 3 * (a - 1)] * m.CARTD(j + 1, a);
            f[i + 3 * j] = sum;
          }
        }
        if (e.NTYPE == 5) {
          double hoop = 0.0;
          for (int a = 1; a <= e.NNODE; ++a) hoop += w.ELDIS[3 * (a - 1)] * m.SHAPEN(a);
          f[8] = hoop / radius;
        } else {
          // Outside the axisymmetric case the third direction does not stretch: F33 is 1, while a
          // displacement gradient has 0 there.
          f[8] = e.LARGE != 0 ? 1.0 : 0.0;
        }
        if (e.LARGE == 0) {
          e.DFGRAD = 1.0;
        } else {
          // Determinant of F: in-plane stretches 1.1 and 0.9 without shear give 0.99, and a hoop
          // stretch of 1.02 makes it 1.0098.
          e.DFGRAD = f[0] * f[4] - f[3] * f[1];
          if (e.NTYPE == 5) e.DFGRAD *= f[8];
        }
        if (e.NTYPE == 5) dvolu = dvolu * radius * kTwoPiSingle;
        // Summed before the thickness is applied, so for a plane element TVOLU is an area. A zero
        // thickness means no scaling.
        if (first_pass) e.TVOLU += dvolu;
        if (th != 0.0) dvolu *= th;
        if (e.LARGE == 0) {
          plane_bmatrix_v2d(k, w.BMATX, radius);
        } else {
          bmatril_(k, w.BMATX, 4, w.GPCOD, w.FGRAD);
        }
      } else {
        if (e.NTYPE == 30) dvolu = dvolu * radius * kTwoPiSingle;
        if (first_pass) e.TVOLU += dvolu;
        if (th != 0.0) dvolu *= th;
        for (int a = 1; a <= e.NNODE; ++a) {
          // The release is tested here without the NELIM switch that the solids consult.
          if (released(k, first_equation(k, std::abs(m.LNODS(a))))) continue;
          w.BMATX[4 * (a - 1)] = m.CARTD(1, a);
          w.BMATX[4 * (a - 1) + 1] = m.CARTD(2, a);
        }
      }
      cglob2d_(k, w.AUX1, w.AUX3, w.AUX4, w.AUX5, th, ielem, igx, igy);
      kmatri_v2d_(k, w.BMATX, w.STRSG, w.GPCOD, dvolu, w.AUX1, w.AUX4, w.AUX5, w.TEMPN);
      if (e.IDINA == 1) {
        // DBMAT can be reused because kmatri_v2d_ has already added its product to ESTIF.
        const int rows = e.NTYPE == 4 ? 3 : e.NSTRE;
        multiply_db(w.AUX3, w.BMATX, w.DBMAT, rows, nevab);
        add_btdb(k, w.BMATX, w.DBMAT, rows, dvolu, m.EDAMP);
      }
    }
  }
  if (e.NTYPE >= 30) {
    // A face reloads the element; the volume just formed is kept for the pack.
    const double volume = e.TVOLU;
    const int faces = m.ICONVE.allocated() ? static_cast<int>(m.ICONVE.extent(1)) : 0;
    for (int face = 1; face <= e.NVFIXC && face <= faces; ++face) {
      if (m.ICONVE(face, 1) == ielem) convec_v2d_(k, ielem, face);
    }
    e.TVOLU = volume;
  }
  base5i_v2d_(k, ielem);
  // A static case, or a set IRFLAG, ends here: EMASA is not formed and ESTIF stays the pure
  // stiffness, even in mode 1.
  if (e.IDINA != 1 || e.IRFLAG != 0) return;
  masmat_v2d_(k, ielem);
  for (int j = 1; j <= nevab; ++j) {
    // ESTIF must still be free of mass and damping terms here, so this comes before the folding
    // below.
    for (int i = 1; i <= nevab; ++i) m.EDAMP(i, j) = m.EDAMP(i, j) + e.RAYLA * m.EMASA(i, j) + e.RAYLB * m.ESTIF(i, j);
  }
  if (e.NTYPE >= 30) {
    e.LPROP = m.MATNO(1);
    e.KUCOM = m.NUCOM(e.LPROP);
    const double capac = mixed_property_v3d(k, e.LPROP, 58);
    for (int b = 1; b <= e.NNODE; ++b) {
      for (int a = 1; a <= e.NNODE; ++a) {
        // The capacity matrix replaces everything gathered in EDAMP so far, Rayleigh terms
        // included. Clearing EMASA keeps inertia out of the effective matrix.
        m.EDAMP(a, b) = capac * m.EMASA(a, b);
        m.EMASA(a, b) = 0.0;
      }
    }
  }
  // The force walks in the update code call with mode 2, since they multiply mass and damping by
  // separate rates.
  if (mode != 1) return;
  if (e.DTIME == 0.0) stop_v2d(k, " >>>> REVISAR INCREMENTO DE TIEMPO DTIME=0.0 ", "", 0.0, 0.0);
  e.COEFD = 1.0 / e.DTIME;
  e.COEFM = 1.0 / (e.VNEWB * e.DTIME * e.DTIME);
  // COEFC equals gamma / (beta dt). With beta = 0.25, gamma = 0.5 and dt = 0.1, COEFM is 400,
  // COEFC 20 and COEFD 10.
  e.COEFC = e.COEFM * e.VNEWG * e.DTIME;
  for (int j = 1; j <= nevab; ++j) {
    for (int i = 1; i <= nevab; ++i) {
      if (e.IINTE == 1) {
        m.ESTIF(i, j) = m.ESTIF(i, j) + e.COEFM * m.EMASA(i, j) + e.COEFC * m.EDAMP(i, j);
      } else {
        // The first-order scheme has no inertia term, only damping over the time step.
        m.ESTIF(i, j) = m.ESTIF(i, j) + e.COEFD * m.EDAMP(i, j);
      }
    }
  }
}

}  // namespace kesp
