// Element stiffness of the beam family.
#include "beam3d/beam_stiffness.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>

#include "beam3d/beam_calls.hpp"
#include "beam3d/beam_driver.hpp"
#include "beam3d/beam_mass.hpp"
#include "beam3d/beam_residual.hpp"
#include "beam3d/beam_store.hpp"
#include "beam3d/compb3d.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"

#include "elements/element_stiffness.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fatal_stop.hpp"

namespace kesp {

// Forms the matrices of one beam element by summing over its axial points, then adds the dynamic
// terms. rigib3d_ drives the work: it gathers the nodes, and at each point takes shape functions,
// strain-displacement matrix and section matrices in turn before kmatri_b3d_ adds to ESTIF. The
// steps pass results through shared state, so their order counts: SHAPEN and CARTD must belong to
// the current point, and LSECC to the current element. Strains and section forces keep one row
// order throughout: axial, two bending, twist, two shear.
[[noreturn]] void stop_bad_ntype_b3d(Kesp& k) {
  for (std::ostream* out : {k.screen, &k.units.at(2).out()}) {
    veldran::write_edit(*out, "/, 32('-'), /, 10X, 'BAD NTYPE --> : ', I5, 1X, /, 32('-')", k.ent.NTYPE);
    out->flush();
  }
  throw veldran::FatalStop("BAD NTYPE");
}

namespace {

[[noreturn]] void stop_jacob1d(Kesp& k) {
  veldran::write_edit(k.units.at(2).out(),
                      "/, /, ' PROGRAMA DETENIDO EN LA SUBROUTINA JACOB1D', /, 11X, ' AREA CERO O NEGATIVA ', /, 10X,"
                      " ' ELEMENTO NUMERO ', I5",
                      k.ent.IELEM);
  // Then the beams' error stop, which names the element on the console.
  stop_b3d(k, "JACOB1D", "*** ELEMENTO " + std::to_string(k.ent.IELEM) + ": LONGITUD NULA (NODOS COINCIDENTES?)", k.ent.IELEM, 0.0);
}

// The node record of element node n (a number beyond the mesh stops the run); returns d0, the
// global dof before the node's first.
int node_dofs(Kesp& k, int n) {
  ENTEROS& e = k.ent;
  if (n > e.NPOIN) stop_b3d(k, "  >>>>ERROR DE LECTURA EN BASE DE DATOS -6O-", "", n, e.NPOIN);
  node_record_b3d(k, n);
  // NGLIBA is the node's last dof and NGLIBL its dof count: a last dof of 18 with 6 dofs gives 12,
  // so the node owns dofs 13 to 18.
  return e.NGLIBA - e.NGLIBL;
}

// Whether element dof p of a node whose dofs start after d0 is released.
bool released(const Kesp& k, int d0, int p, bool small) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  if (e.NELIM == 0) return false;
  const int g = d0 + p;
  // A dof outside IFLIB counts as not released, and the range test must come before the lookup.
  if (g < 1 || static_cast<std::size_t>(g) > m.IFLIB.size() || m.IFLIB(g) != 1) return false;
  // The large form releases on IFLIB alone; the small form also needs the element's own flag in
  // LIBEL.
  if (!small) return true;
  const FArray<int, 1>& libel = k.compb3d->LIBEL;
  return static_cast<std::size_t>(e.IELEM) <= libel.size() && e.IELEM >= 1 && libel(e.IELEM) == 1;
}

// The frame of point g, copy `copy`: t[j][i] global component i of local axis j.
void frame(const Kesp& k, int g, int copy, double t[3][3]) {
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) t[j][i] = k.compb3d->LOCGLOB(k.ent.IELEM, g, i + 1, j + 1, copy);
  }
}

void cross(const double a[3], const double b[3], double c[3]) {
  // c must not share storage with a or b, because c[0] is written before a[0] and b[0] are read
  // for the other components.
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// x' = sum of CARTD(1, b) xcurr(., b).
void axis_derivative(const Kesp& k, const double* xcurr, double xp[3]) {
  xp[0] = xp[1] = xp[2] = 0.0;
  for (int b = 1; b <= k.ent.NNODE; ++b) {
    for (int i = 0; i < 3; ++i) xp[i] += k.mat.CARTD(1, b) * xcurr[i + 3 * (b - 1)];
  }
}

// Both forms: small (reference frame, rotation rows of the linear beam) or large (current
// frame, rotation entries through x').
void bmat1d(Kesp& k, double* bmatx, const double* xcurr, int igaus, bool small) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  // Released dofs and the rows that types 2 and 30 lack are skipped below, so their entries must
  // already be zero.
  std::fill(bmatx, bmatx + 6 * e.MEVAB, 0.0);
  double t[3][3];
  frame(k, igaus, small ? 1 : 2, t);
  double tx[3][3] = {};  // tx[r] = t_r × x'
  if (!small) {
    double xp[3];
    axis_derivative(k, xcurr, xp);
    // The strain t_r . x' changes under a small rotation w by (w × t_r) . x' = w . (t_r × x'),
    // hence these vectors as rotation entries. With x' equal to t_1 they become 0, -t_3 and t_2,
    // which are the shear entries of the small form.
    for (int r = 0; r < 3; ++r) cross(t[r], xp, tx[r]);
  }
  const bool beam = e.NTYPE == 1;
  if (!beam && e.NTYPE != 2 && e.NTYPE != 30) stop_bad_ntype_b3d(k);
  auto B = [bmatx](int row, int col) -> double& { return bmatx[(row - 1) + 6 * (col - 1)]; };
  for (int a = 1; a <= e.NNODE; ++a) {
    const int d0 = node_dofs(k, std::abs(m.LNODS(a)));
    const double n = m.SHAPEN(a), np = m.CARTD(1, a);
    const int c0 = 6 * (a - 1);
    for (int j = 1; j <= 3; ++j) {
      // A skipped column stays zero, so the released dof gets no stiffness from B^T D B.
      if (released(k, d0, j, small)) continue;
      B(1, c0 + j) = np * t[0][j - 1];
      // Types 2 and 30 carry axial strain only, so row 1 is the one row they fill.
      if (!beam) continue;
      B(5, c0 + j) = np * t[1][j - 1];
      B(6, c0 + j) = np * t[2][j - 1];
    }
    if (!beam) continue;
    for (int j = 1; j <= 3; ++j) {
      const int col = c0 + 3 + j;
      if (released(k, d0, 3 + j, small)) continue;
      B(2, col) = np * t[1][j - 1];
      B(3, col) = small ? -np * t[2][j - 1] : np * t[2][j - 1];
      B(4, col) = np * t[0][j - 1];
      if (small) {
        B(5, col) = -n * t[2][j - 1];
        B(6, col) = n * t[1][j - 1];
      } else {
        B(1, col) = n * tx[0][j - 1];
        B(5, col) = n * tx[1][j - 1];
        B(6, col) = n * tx[2][j - 1];
      }
    }
  }
}

// Skew matrix of v, column-major.
void skew(const double v[3], double s[9]) {
  // Laid out so that the matrix times w gives v × w; its transpose is its negative, which the
  // geometric stiffness relies on.
  s[0] = 0.0, s[3] = -v[2], s[6] = v[1];
  s[1] = v[2], s[4] = 0.0, s[7] = -v[0];
  s[2] = -v[1], s[5] = v[0], s[8] = 0.0;
}

}  // namespace

double line_shape_b3d(Kesp& k, int g) {
  sfr1d_b3d_(k, k.mat.POSGP(g));
  return line_jacobian_b3d(k);
}

double line_jacobian_b3d(Kesp& k) {
  MATRICES& m = k.mat;
  const int nnode = k.ent.NNODE;
  double tangent[3] = {0.0, 0.0, 0.0};
  for (int i = 1; i <= nnode; ++i) {
    for (int d = 0; d < 3; ++d) tangent[d] += m.DERIV(1, i) * m.ELCOD(d + 1, i);
  }
  // For two nodes 4 apart with derivatives -0.5 and 0.5 the tangent has length 2, and CARTD
  // becomes -0.25 and 0.25, that is 1/length.
  const double djacb = std::sqrt(tangent[0] * tangent[0] + tangent[1] * tangent[1] + tangent[2] * tangent[2]);
  // Written as a negated comparison so that a NaN from bad coordinates stops the run as well as a
  // zero length.
  if (!(djacb > 0.0)) stop_jacob1d(k);
  for (int i = 1; i <= nnode; ++i) m.CARTD(1, i) = m.DERIV(1, i) / djacb;
  return djacb;
}

// The null positions are never read, since the small form skips the x' step.
void bmat1ds_b3d_(Kesp& k, double* bmatx, int igaus) { bmat1d(k, bmatx, nullptr, igaus, true); }

void bmat1dl_b3d_(Kesp& k, double* bmatx, const double* xcurr, int igaus) { bmat1d(k, bmatx, xcurr, igaus, false); }

void cglob1d_b3d_(Kesp& k, double* aux1, double* aux2, double* aux3) {
  COMPB3D& c = *k.compb3d;
  const BeamStoreLayout& l = c.lay;
  // A section number below 1 is refused beside the one beyond the store.
  if (c.LSECC < 1 || c.LSECC > c.MASEC || k.ent.MATRAP < 0) {
    stop_b3d(k, "  >>>>ERROR DE LECTURA ENBASE DE DATOS -4-", "", c.LSECC, 0.0);
  }
  const double* rec = c.BASE4.record(c.LSECC, 1, 1);
  std::copy(rec, rec + l.IBD4_M, c.VB4.begin());
  // Starts of the three packed matrices within the section record, in the order of aux1, aux2 and
  // aux3.
  const int offsets[3] = {l.IBD4[4], l.IBD4[5], l.IBD4[13]};
  double* out[3] = {aux1, aux2, aux3};
  for (int f = 0; f < 3; ++f) {
    const double* p = c.VB4.data() + offsets[f];
    for (int i = 0; i < 6; ++i) {
      // Each matrix is stored as its upper triangle row by row, 21 numbers, and mirrored here. The
      // first six fill row 1, so the seventh is the diagonal term (2,2).
      for (int j = i; j < 6; ++j) out[f][i + 6 * j] = out[f][j + 6 * i] = *p++;
    }
  }
}

void klocdisip_(Kesp& k, double* aux1, double* aux2, double* aux3) { cglob1d_b3d_(k, aux1, aux2, aux3); }

void kmatri_b3d_(Kesp& k, const double* bmatx, const double* strsg, double dvolu, const double* aux1,
                 const double* xcurr, int igaus) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int nevab = e.NEVAB;
  // D B once, then B^T (D B) through the solids' kernel.
  double* db = k.compb3d->work.DBMAT.data();
  for (int j = 0; j < nevab; ++j) {
    const double* b = bmatx + 6 * j;
    for (int i = 0; i < 6; ++i) {
      double s = 0.0;
      for (int q = 0; q < 6; ++q) s += aux1[i + 6 * q] * b[q];
      db[i + 6 * j] = s;
    }
  }
  add_material_stiffness_v3d(k, bmatx, db, dvolu);
  // The small form and the types without bending end with the material part.
  if (e.LARGE == 0 || e.NTYPE != 1) return;
  // Geometric part from the section forces, the current frame and x'. The section forces are
  // local: the force and moment in global components are n = T f and m = T q.
  double t[3][3], xp[3];
  frame(k, igaus, 2, t);
  axis_derivative(k, xcurr, xp);
  // Picks from the row order of B: axial force and shears from words 1, 5 and 6, then torsion and
  // the two bending moments from words 4, 2 and 3, each triple along local axes 1, 2, 3.
  const double f[3] = {strsg[0], strsg[4], strsg[5]}, q[3] = {strsg[3], strsg[1], strsg[2]};
  double n[3], mm[3];
  for (int i = 0; i < 3; ++i) {
    n[i] = t[0][i] * f[0] + t[1][i] * f[1] + t[2][i] * f[2];
    mm[i] = t[0][i] * q[0] + t[1][i] * q[1] + t[2][i] * q[2];
  }
  double nh[9], mh[9], xh[9], p[9];
  skew(n, nh);
  skew(mm, mh);
  skew(xp, xh);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double s = 0.0;
      for (int r = 0; r < 3; ++r) s += xh[i + 3 * r] * nh[r + 3 * j];
      // p is the product skew(x') skew(n), the part of the rotation block that comes from the
      // force.
      p[i + 3 * j] = s;
    }
  }
  const int ndofn = e.NDOFN;
  for (int a = 1; a <= e.NNODE; ++a) {
    const double na = m.SHAPEN(a), npa = m.CARTD(1, a);
    for (int b = 1; b <= e.NNODE; ++b) {
      const double nb = m.SHAPEN(b), npb = m.CARTD(1, b);
      // Each node has three displacements followed by three rotations: with NDOFN 6, node 2 starts
      // after 6 and its rotations take rows 10 to 12.
      const int r0 = (a - 1) * ndofn, c0 = (b - 1) * ndofn;
      for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) {
          const int ij = (i - 1) + 3 * (j - 1);
          // This block and the next are transposes of each other across the node pair, because nh
          // is skew. The rotation block after them is not symmetric in general, so ESTIF need not
          // be symmetric in the large form.
          m.ESTIF(r0 + i, c0 + 3 + j) += -npa * nb * nh[ij] * dvolu;
          m.ESTIF(r0 + 3 + i, c0 + j) += na * npb * nh[ij] * dvolu;
          m.ESTIF(r0 + 3 + i, c0 + 3 + j) += (na * nb * p[ij] - npa * nb * mh[ij]) * dvolu;
        }
      }
    }
  }
}

void rigib3d_(Kesp& k, int ielem, int itask) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  COMPB3D& c = *k.compb3d;
  BeamElementWork& w = c.work;
  e.IELEM = ielem;
  base5o_b3d_(k, ielem);
  e.LPROP = c.LSECC = m.MATNO(1);
  e.NELIM = m.MATNO(2);
  // An LPROP outside the table leaves KUCOM as it was; cglob1d_b3d_ later stops on a section
  // number outside its store.
  if (e.LPROP >= 1 && e.LPROP <= e.NMATC) e.KUCOM = m.NUCOM(e.LPROP);
  const bool large = e.LARGE != 0;
  for (int i = 1; i <= e.NNODE; ++i) {
    const int n = std::abs(m.LNODS(i));
    const int d0 = node_dofs(k, n);
    for (int d = 1; d <= 3; ++d) {
      // Coordinates are kept in input order, hence LPNINV on the working node number. ELCOD stays
      // the reference geometry in both forms, so CARTD and dvolu are per reference length;
      // displacements enter only through XCURR.
      m.ELCOD(d, i) = m.COORD(m.LPNINV(n), d);
      if (large) w.XCURR[static_cast<std::size_t>(d - 1 + 3 * (i - 1))] = m.ELCOD(d, i) + m.TDISP(d0 + d, 1);
    }
  }
  std::fill(m.ESTIF.data(), m.ESTIF.data() + m.ESTIF.size(), 0.0);
  std::fill(m.EDAMP.data(), m.EDAMP.data() + m.EDAMP.size(), 0.0);
  e.KGASP = 0;
  // TVOLU is summed on the very first stiffness pass only; later passes keep the value, except for
  // type 30.
  const bool first = e.IINCS == 1 && e.IITER == 1 && e.INDRIG == 1;
  if (first) e.TVOLU = 0.0;
  const BeamStoreLayout& l = c.lay;
  for (int g = 1; g <= e.NGAUX; ++g) {
    ++e.KGASP;
    const double* rec = c.BASE1.record(ielem, g, 1, 2);
    std::copy(rec, rec + l.IBD1_M, c.VB1.begin());
    // Cleared first because the record supplies only NSTR1 words; the forces matter only to the
    // geometric stiffness.
    std::fill(w.STRSG, w.STRSG + 6, 0.0);
    for (int i = 0; i < e.NSTR1 && i < 6; ++i) w.STRSG[i] = c.VB1[static_cast<std::size_t>(i)];
    if (e.NTYPE != 1 && e.NTYPE != 2 && e.NTYPE != 30) stop_bad_ntype_b3d(k);
    const double djacb = line_shape_b3d(k, g);
    double dvolu = djacb * m.WEIGP(g);
    if (first) e.TVOLU += dvolu;
    // Type 30 replaces the integration weight by 1, so each point adds B^T D B in full, without a
    // length factor.
    if (e.NTYPE == 30) dvolu = e.TVOLU = 1.0;
    double* bmatx = w.BMATX.data();
    if (large) {
      bmat1dl_b3d_(k, bmatx, w.XCURR.data(), g);
    } else {
      bmat1ds_b3d_(k, bmatx, g);
    }
    if (e.NTYPE == 1) {
      cglob1d_b3d_(k, w.AUX1, w.AUX2, w.AUX3);
    } else {
      klocdisip_(k, w.AUX1, w.AUX2, w.AUX3);
    }
    kmatri_b3d_(k, bmatx, w.STRSG, dvolu, w.AUX1, w.XCURR.data(), g);
    if (e.IDINA == 1 && !large) {
      // Viscous damping of the section: B^T AUX3 B dvolu.
      double* db = w.DBMAT.data();
      const int nevab = e.NEVAB;
      for (int j = 0; j < nevab; ++j) {
        for (int r = 0; r < 6; ++r) {
          double s = 0.0;
          for (int q = 0; q < 6; ++q) s += w.AUX3[r + 6 * q] * bmatx[q + 6 * j];
          db[r + 6 * j] = s;
        }
      }
      for (int j = 1; j <= nevab; ++j) {
        for (int i = 1; i <= nevab; ++i) {
          double s = 0.0;
          // Adds to the EDAMP cleared at the start, so the points sum up; this must precede the
          // Rayleigh terms, which build on it.
          for (int r = 0; r < e.NSTRE; ++r) s += bmatx[r + 6 * (i - 1)] * db[r + 6 * (j - 1)];
          m.EDAMP(i, j) += s * dvolu;
        }
      }
    }
  }
  // At this call ESTIF holds the stiffness without any time-step term; mass, Rayleigh damping and
  // effective stiffness are formed afterwards.
  base5i_b3d_(k, ielem);
  // Dynamic terms: mass, Rayleigh damping and the effective stiffness of the time step.
  if (e.IDINA != 1 || e.IRFLAG != 0) return;
  const int nevab = e.NEVAB;
  if (e.LARGE == 0) {
    masmatb3d_(k, ielem);
    for (int j = 1; j <= nevab; ++j) {
      // Must run before eqstif_b3d_, which overwrites ESTIF: otherwise RAYLB would also scale the
      // mass and damping terms.
      for (int i = 1; i <= nevab; ++i) m.EDAMP(i, j) = m.EDAMP(i, j) + e.RAYLA * m.EMASA(i, j) + e.RAYLB * m.ESTIF(i, j);
    }
    // With itask 2 the stiffness, mass and damping stay apart for the dynamic forces.
    if (itask == 1) eqstif_b3d_(k);
  } else if (e.LARGE == 1) {
    masmatlb3d_(k, ielem);
    if (itask != 1) return;
    // Comes before the IINTE test, so a zero DTIME stops the large form under either time scheme.
    newmark_coefficients_b3d(k);
    if (e.IINTE != 1) return;
    for (int j = 1; j <= nevab; ++j) {
      for (int i = 1; i <= nevab; ++i) m.ESTIF(i, j) += m.EMASA(i, j);
    }
  }
}

void newmark_coefficients_b3d(Kesp& k) {
  ENTEROS& e = k.ent;
  if (e.DTIME == 0.0) stop_b3d(k, " >>>> REVISAR INCREMENTO DE TIEMPO DTIME=0.0 ", "", 0.0, 0.0);
  e.COEFD = 1 / e.DTIME;
  // With DTIME 0.01, VNEWB 0.25 and VNEWG 0.5, COEFM is 40000, COEFC 200 and COEFD 100. COEFC is
  // built from COEFM, so it has to come last.
  e.COEFM = 1 / (e.VNEWB * e.DTIME * e.DTIME);
  e.COEFC = e.COEFM * e.VNEWG * e.DTIME;
}

void eqstif_b3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  newmark_coefficients_b3d(k);
  const int nevab = e.NEVAB;
  for (int j = 1; j <= nevab; ++j) {
    for (int i = 1; i <= nevab; ++i) {
      if (e.IINTE == 1) {
        // Updates ESTIF in place, so a second call on the same element without reforming it would
        // add the dynamic terms twice.
        m.ESTIF(i, j) = m.ESTIF(i, j) + e.COEFM * m.EMASA(i, j) + e.COEFC * m.EDAMP(i, j);
      } else {
        // Without Newmark only the damping term enters and the mass has no part.
        m.ESTIF(i, j) = m.ESTIF(i, j) + e.COEFD * m.EDAMP(i, j);
      }
    }
  }
}

}  // namespace kesp
