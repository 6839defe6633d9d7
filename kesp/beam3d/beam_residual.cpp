// Internal forces of the beam family.
#include "beam3d/beam_residual.hpp"

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "beam3d/beam_driver.hpp"
#include "beam3d/beam_stiffness.hpp"
#include "beam3d/beam_store.hpp"
#include "beam3d/beam_strains.hpp"
#include "beam3d/compb3d.hpp"
#include "frame/kesp.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/list_directed.hpp"

namespace kesp {

namespace {

// The section stiffness of section s (upper triangle by rows in its record) into d, 6x6 by
// columns; a section outside the table stops the run.
void section_stiffness_res(Kesp& k, int s, double d[36]) {
  COMPB3D& c = *k.compb3d;
  if (s < 1 || s > c.MASEC || k.ent.MATRAP < 0) {
    stop_b3d(k, "  >>>>ERROR DE LECTURA ENBASE DE DATOS -4-", "", s, 0.0);
  }
  const double* p = c.BASE4.record(s, 1, 1) + c.lay.IBD4[4];
  for (int i = 0; i < 6; ++i) {
    for (int j = i; j < 6; ++j) d[i + 6 * j] = d[j + 6 * i] = *p++;
  }
}

// The nodal values of the current element: reference coordinates (ELCOD), totals and rates
// (ELDIS sets 1 and 2, 6 words per node), and with finite rotations the current positions
// (XCURR) and the iteration's translation and rotation corrections (DISINC, ROTINC).
void gather_element_res(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  BeamElementWork& w = k.compb3d->work;
  const std::size_t set = static_cast<std::size_t>(6 * e.MNODE);
  std::fill(w.ELDIS.begin(), w.ELDIS.end(), 0.0);
  const bool large = e.LARGE != 0;
  for (int a = 1; a <= e.NNODE; ++a) {
    const int n = std::abs(m.LNODS(a));
    if (n < 1 || n > e.NPOIN) stop_b3d(k, "  >>>>ERROR DE LECTURA EN BASE DE DATOS -6O-", "", n, e.NPOIN);
    node_record_b3d(k, n);
    const int d0 = e.NGLIBA - e.NGLIBL;
    for (int d = 1; d <= 3; ++d) m.ELCOD(d, a) = m.COORD(m.LPNINV(n), d);
    const std::size_t at = static_cast<std::size_t>(6 * (a - 1));
    for (int d = 1; d <= e.NDOFN && d <= e.NGLIBL; ++d) {
      w.ELDIS[at + static_cast<std::size_t>(d - 1)] = m.TDISP(d0 + d, 1);
      w.ELDIS[set + at + static_cast<std::size_t>(d - 1)] = m.TDISP(d0 + d, 2);
    }
    if (!large) continue;
    const std::size_t a3 = static_cast<std::size_t>(3 * (a - 1));
    for (int d = 1; d <= 3; ++d) {
      const std::size_t i = a3 + static_cast<std::size_t>(d - 1);
      w.XCURR[i] = m.ELCOD(d, a) + m.TDISP(d0 + d, 1);
      w.DISINC[i] = d <= e.NGLIBL ? m.ASDIS(d0 + d) : 0.0;
      w.ROTINC[i] = d + 3 <= e.NGLIBL ? m.ASDIS(d0 + 3 + d) : 0.0;
    }
  }
}

// Only the beam types have internal forces; the others stop the run at once.
void check_type_res(Kesp& k) {
  const int t = k.ent.NTYPE;
  if (t == 1 || t == 2 || t == 30) return;
  veldran::write_list(*k.screen, "ERROR      : NTYPE BAD DEFINED");
  veldran::write_list(*k.screen, "SUBROUTINE : ---->  RESIDU_B3D");
  k.screen->flush();
  throw veldran::FatalStop("ERROR      : NTYPE BAD DEFINED");
}

}  // namespace

void sfr1d_b3d_(Kesp& k, double s) {
  MATRICES& m = k.mat;
  const int nnode = k.ent.NNODE;
  if (nnode == 2) {
    m.SHAPEN(1) = (1 - s) / 2;
    m.SHAPEN(2) = (1 + s) / 2;
    m.DERIV(1, 1) = -0.5;
    m.DERIV(1, 2) = 0.5;
    return;
  }
  m.SHAPEN(1) = (s * s - s) / 2;
  m.SHAPEN(2) = 1 - s * s;
  m.SHAPEN(3) = (s + s * s) / 2;
  m.DERIV(1, 1) = (2 * s - 1) / 2;
  m.DERIV(1, 2) = -2 * s;
  m.DERIV(1, 3) = (2 * s + 1) / 2;
  for (int n = 4; n <= nnode && static_cast<std::size_t>(n) <= m.SHAPEN.size(); ++n) {
    m.SHAPEN(n) = 0.0;
    m.DERIV(1, n) = 0.0;
  }
}

void moduli_b3d_(Kesp& k, double* strsg, double* stres, const double* strat, const double d[36], double& s20,
                 double& s19, int igaux) {
  ENTEROS& e = k.ent;
  COMPB3D& c = *k.compb3d;
  double sigma[6];
  for (int i = 0; i < 6; ++i) {
    double s = 0.0;
    for (int j = 0; j < 6; ++j) s += d[i + 6 * j] * strat[j];
    sigma[i] = i < e.NSTRE ? s : 0.0;
  }
  if (e.IELEM > e.NELEM || e.MATRAP < 0 || !c.BASE2.holds(e.IELEM, igaux, 1, 1, 2)) {
    stop_b3d(k, "  >>>>ERROR DE LECTURA EN BASE DE DATOS -2-", "", e.IELEM, 0.0);
  }
  c.BASE2.record(e.IELEM, igaux, 1, 1, 2)[8] = 1.0;
  for (int i = 0; i < 6; ++i) stres[i] = sigma[i] - strsg[i];
  s19 = 0.0;
  s20 = 0.0;
  for (int i = 0; i < e.NSTR1 && i < 6; ++i) strsg[i] = sigma[i];
}

double resi1d_b3d_(Kesp& k, BeamPointState& p, int igaux, double s, const double d[36]) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  BeamElementWork& w = k.compb3d->work;
  e.DFGRAD = 1.0;
  sfr1d_b3d_(k, s);
  const double djacb = line_jacobian_b3d(k);
  // Type 30 is weighed once, as its stiffness and mass are.
  const double dvolu = e.NTYPE == 30 ? 1.0 : djacb * m.WEIGP(igaux);
  double* bmatx = w.BMATX.data();
  const int nevab = e.NEVAB;
  double stran[6];
  double triad[9] = {};
  if (e.LARGE != 0) {
    defo1dl_b3d_(k, w.XCURR.data(), stran, p.strat, igaux, w.ROTINC.data(), triad);
    bmat1dl_b3d_(k, bmatx, w.XCURR.data(), igaux);
    if (e.IDINA == 1) defo1vl_b3d_(k, igaux, w.DISINC.data());
  } else {
    bmat1ds_b3d_(k, bmatx, igaux);
    // Strains (and their rates in a dynamic run) from the element's nodal values, column by column.
    const std::size_t set = static_cast<std::size_t>(6 * e.MNODE);
    const int ndofn = e.NDOFN;
    for (int r = 0; r < 6; ++r) {
      double u = 0.0, v = 0.0;
      for (int a = 0; a < e.NNODE; ++a) {
        for (int q = 0; q < ndofn; ++q) {
          const double b = bmatx[r + 6 * (a * ndofn + q)];
          u += b * w.ELDIS[static_cast<std::size_t>(6 * a + q)];
          v += b * w.ELDIS[set + static_cast<std::size_t>(6 * a + q)];
        }
      }
      stran[r] = u - p.strat[r];
      p.strat[r] = u;
      if (e.IDINA == 1) p.vstrat[r] = v;
    }
  }
  double stres[6];
  moduli_b3d_(k, p.strsg, stres, p.strat, d, *p.s20, *p.s19, igaux);
  for (int j = 0; j < nevab; ++j) {
    const double* b = bmatx + 6 * j;
    double f = 0.0;
    for (int i = 0; i < e.NSTRE && i < 6; ++i) f += b[i] * p.strsg[i];
    f *= dvolu;
    m.ELOAD(j + 1, 3) += f;
    m.ELOAD(j + 1, 1) += f;
    m.ELOAD(j + 1, 2) += f;
  }
  return dvolu;
}

void residu_b3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  COMPB3D& c = *k.compb3d;
  BeamElementWork& w = c.work;
  const BeamStoreLayout& l = c.lay;
  e.DAMAG = e.DISID = e.TTVOL = 0.0;
  e.KGSUM = e.KGAUS = 0;
  std::fill(w.ROTINC.begin(), w.ROTINC.end(), 0.0);
  std::fill(w.DISINC.begin(), w.DISINC.end(), 0.0);
  double d[36];
  int loaded = 0;  // the section whose stiffness stands in d
  for (int el = 1; el <= e.NELEM; ++el) {
    e.IELEM = el;
    base5o_b3d_(k, el);
    for (int i = 1; i <= e.NEVAB; ++i) m.ELOAD(i, 1) = m.ELOAD(i, 2) = m.ELOAD(i, 3) = 0.0;
    e.LPROP = c.LSECC = m.MATNO(1);
    e.NELIM = m.MATNO(2);
    if (e.LPROP >= 1 && e.LPROP <= e.NMATC) e.KUCOM = m.NUCOM(e.LPROP);
    gather_element_res(k);
    e.KGASP = 0;
    for (int g = 1; g <= e.NGAUX; ++g) {
      for (int gy = 1; gy <= e.NGAUY; ++gy) {
        for (int gz = 1; gz <= e.NGAUZ; ++gz) {
          ++e.KGAUS;
          ++e.KGASP;
          if (!c.BASE1.holds(el, g, 1, 2)) stop_b3d(k, "  >>>>ERROR DE LECTURA EN BASE DE DATOS -1-", "", el, g);
          // The point record is brought up to date in place; the words the law does not
          // touch (plastic strains, the further vectors) stay as they are.
          double* rec = c.BASE1.record(el, g, 1, 2);
          BeamPointState p{rec, rec + l.IBD1[1], rec + l.IBD1[6], rec + l.IBD1[4] - 1, rec + l.IBD1[5] - 1};
          check_type_res(k);
          if (loaded != c.LSECC) {
            section_stiffness_res(k, c.LSECC, d);
            loaded = c.LSECC;
          }
          resi1d_b3d_(k, p, g, m.POSGP(g), d);
        }
      }
    }
    base5i_b3d_(k, el);
  }
}

}  // namespace kesp
