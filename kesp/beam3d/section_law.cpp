// Section law of the beam family.
#include "beam3d/section_law.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "beam3d/beam_driver.hpp"
#include "beam3d/beam_store.hpp"
#include "beam3d/compb3d.hpp"
#include "constitutive/tensor_maps.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "numerics/kernels.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/list_directed.hpp"

namespace kesp {

namespace {

constexpr const char* kSectionRecordStop = "  >>>>ERROR DE LECTURA ENBASE DE DATOS -4-";

void clear36(double* a) { std::fill(a, a + 36, 0.0); }

// Only the upper triangle is read, which shrinks 36 values to 21; the matrix must be symmetric for
// unpack to restore it.
void pack(const double* full, double* packed) {
  for (int i = 1; i <= 6; ++i) {
    for (int j = i; j <= 6; ++j) packed[packed_index(i, j)] = full[(i - 1) + 6 * (j - 1)];
  }
}

void unpack(const double* packed, double* full) {
  for (int i = 1; i <= 6; ++i) {
    for (int j = i; j <= 6; ++j) full[(i - 1) + 6 * (j - 1)] = full[(j - 1) + 6 * (i - 1)] = packed[packed_index(i, j)];
  }
}

// A full n x n matrix by rows.
void by_rows(const double* full, int n, double* out) {
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) out[n * i + j] = full[i + n * j];
  }
}

// c = a b for 6x6 matrices.
void product(const double* a, const double* b, double* c) {
  // c is filled while a and b are still being read, so it must be neither of them; callers go
  // through a work array.
  for (int j = 0; j < 6; ++j) {
    for (int i = 0; i < 6; ++i) {
      double s = 0.0;
      for (int q = 0; q < 6; ++q) s += a[i + 6 * q] * b[q + 6 * j];
      c[i + 6 * j] = s;
    }
  }
}

// The inverse of a 6x6 matrix (a is left unchanged).
void inverse6(Kesp& k, const double* a, double* ainv) {
  double copy[36], aux[36];
  std::copy(a, a + 36, copy);
  invert3d_(k, 6, copy, ainv, aux);
}

// Only the (1,1) entry, inverted: the inverse of an axial member's matrix.
void axial_inverse(const double* a, double* ainv) {
  clear36(ainv);
  // The general inverse does not exist for a matrix whose other entries are zero, as modan_b3d_
  // leaves them for type 30. The entry itself must not be zero.
  ainv[0] = 1 / a[0];
}

// Checks the place of a record in the section store and copies VB4 there.
void store_record(Kesp& k, int cell, int component) {
  COMPB3D& c = *k.compb3d;
  const int s = c.LSECC;
  // Cell 0 with component 0 is the record of the whole section, while cells and their components
  // count from 1, hence the shift by one in the store. Cell 0 asks only that MATRAP is not
  // negative.
  const bool bad = s < 1 || s > c.MASEC || (cell > 0 ? cell > k.ent.MATRAP : k.ent.MATRAP < 0);
  if (bad) stop_b3d(k, kSectionRecordStop, "", s, cell);
  std::copy(c.VB4.begin(), c.VB4.end(), c.BASE4.record(s, cell + 1, component + 1));
}

[[noreturn]] void stop_section_type(Kesp& k) {
  std::ostream& out = k.units.at(2).out();
  veldran::write_list(out, " NTYPE.NE.1,2,30, REVISAR POR QUE ESTO NO EXISTE");
  out.flush();
  throw veldran::FatalStop("NTYPE.NE.1,2,30");
}

[[noreturn]] void stop_cell_count(Kesp& k, int cells) {
  const ENTEROS& e = k.ent;
  for (std::ostream* out : {&k.units.at(2).out(), k.screen}) {
    veldran::write_edit(*out, "' ERROR : NTRAP', /, ' IELEM :', 1X, I5, /, ' NTYPE :', 1X, I5, /, ' NTRAP(SEC) :', 1X, I5",
                        e.IELEM, e.NTYPE, cells);
    out->flush();
  }
  throw veldran::FatalStop("ERROR : NTRAP");
}

// Angles between material and section axes would rotate the section stiffness as if it were a
// material matrix, mixing axial, bending and shear terms: such a material is refused.
void refuse_rotated_material(Kesp& k, int material) {
  const MATRICES& m = k.mat;
  // The same three columns feed the rotation in modps_b3d_, which calls this check before it reads
  // them.
  for (int column : {44, 72, 73}) {
    if (m.PROPS(material, column) == 0.0) continue;
    stop_b3d(k, "  >>>> MATERIAL DE VIGA CON EJES GIRADOS",
             "*** MATERIAL " + std::to_string(material) + ": ANGULO (COLUMNA " + std::to_string(column) +
                 ") NO NULO",
             material, m.PROPS(material, column));
  }
}

}  // namespace

// EEQI, GEQI and GEQZ must be set before the call: the section matrix vx takes its moduli from
// them, while the arguments feed only the material matrix vb. LSECC and ITRAP choose the cell.
void modan_b3d_(Kesp& k, double* vx, double* vb, double e1, double nxy, double nyx, double e2, double nxz, double nzx,
                double e3, double nyz, double nzy, double gxy, double gxz, double gyz) {
  const ENTEROS& e = k.ent;
  const COMPB3D& c = *k.compb3d;
  std::fill(vx, vx + 21, 0.0);
  std::fill(vb, vb + 21, 0.0);
  auto X = [vx](int i, int j) -> double& { return vx[packed_index(i, j)]; };
  auto B = [vb](int i, int j) -> double& { return vb[packed_index(i, j)]; };
  if (e.NTYPE == 30) {
    // A bare modulus without an area; the remaining entries stay zero.
    X(1, 1) = B(1, 1) = e.EEQI;
    return;
  }
  const int s = c.LSECC, t = c.ITRAP;
  const double a = c.AREA(s, t), em = e.EEQI;
  X(1, 1) = em * a;
  if (e.NTYPE == 1) {
    double y[4], z[4];
    for (int v = 0; v < 4; ++v) {
      y[v] = c.CDVER(s, c.LVERT(s, t, v + 1), 1);
      z[v] = c.CDVER(s, c.LVERT(s, t, v + 1), 2);
    }
    const double gp[2] = {-0.5773502588272095, 0.5773502588272095};
    double szz = 0.0, syy = 0.0;
    for (double xi : gp) {
      for (double eta : gp) {
        const double n[4] = {(1 - xi) * (1 - eta) / 4, (1 - xi) * (1 + eta) / 4, (1 + xi) * (1 + eta) / 4,
                             (1 + xi) * (1 - eta) / 4};
        const double dxi[4] = {-(1 - eta) / 4, -(1 + eta) / 4, (1 + eta) / 4, (1 - eta) / 4};
        const double deta[4] = {-(1 - xi) / 4, (1 - xi) / 4, (1 + xi) / 4, -(1 + xi) / 4};
        double yp = 0, zp = 0, y_xi = 0, z_xi = 0, y_eta = 0, z_eta = 0;
        for (int v = 0; v < 4; ++v) {
          yp += n[v] * y[v];
          zp += n[v] * z[v];
          y_xi += dxi[v] * y[v];
          z_xi += dxi[v] * z[v];
          y_eta += deta[v] * y[v];
          z_eta += deta[v] * z[v];
        }
        const double jac = y_eta * z_xi - z_eta * y_xi;
        yp -= c.CGY(s);
        zp -= c.CGZ(s);
        szz += jac * zp * zp;
        syy += jac * yp * yp;
      }
    }
    const double yc = c.YCG(s, t) - c.CGY(s), zc = c.ZCG(s, t) - c.CGZ(s);
    const double gy = c.GAMAY(s), gz = c.GAMAZ(s);
    // The order is axial, bending with z, bending with y, torsion, shear along y, shear along z.
    // The axial-bending terms of single cells cancel in the section sum when CGY and CGZ rest on
    // the same moduli: stiffnesses 1 and 3 at y = 0 and 2 with CGY = 1.5 give -1.5 + 1.5 = 0.
    X(1, 2) = em * a * zc;
    X(1, 3) = em * a * yc;
    X(2, 2) = em * szz;
    X(2, 3) = em * a * zc * yc;
    X(3, 3) = em * syy;
    // Torsion is built from the shear stiffnesses along z and y and the squared lever arms, so it
    // carries the shear factors too.
    X(4, 4) = gz * e.GEQZ * syy + gy * e.GEQI * szz;
    X(4, 5) = -zc * a * e.GEQI * gy;
    X(4, 6) = yc * a * e.GEQZ * gz;
    X(5, 5) = gy * a * e.GEQI;
    X(6, 6) = gz * a * e.GEQZ;
  }
  // For an isotropic material with ratio 0.25, delta = 1 - 0.1875 - 0.03125 = 0.78125 and B(1, 1)
  // = 0.9375 e1 / delta = 1.2 e1. A ratio of 0.5 makes delta zero. Row 3 is the xy shear, so the
  // third normal stress sits in row 4.
  const double delta = 1 - nxy * nyx - nxz * nzx - nyz * nzy - nyx * nzy * nxz - nxy * nzx * nyz;
  B(1, 1) = (1 - nyz * nzy) * e1 / delta;
  B(1, 2) = (nyx + nyz * nzx) * e1 / delta;
  B(1, 4) = (nzx + nyx * nzy) * e1 / delta;
  B(2, 2) = (1 - nxz * nzx) * e2 / delta;
  B(2, 4) = (nzy + nxy * nzx) * e2 / delta;
  B(4, 4) = (1 - nxy * nyx) * e3 / delta;
  B(3, 3) = gxy;
  B(5, 5) = gxz;
  B(6, 6) = gyz;
}

void modps_b3d_(Kesp& k, double* dx, double* db, double* dxi, double* dbi) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  COMPB3D& c = *k.compb3d;
  const int kp = e.KPROP;
  refuse_rotated_material(k, kp);
  auto P = [&m, kp](int column) { return m.PROPS(kp, column); };
  // Space mapping and the rotation between material and section axes.
  double asmt[36] = {}, asmti[36];
  const int ratio[6] = {45, 46, 47, 48, 70, 71};
  // The ratios fill the diagonal, and none may be zero because the matrix is inverted next.
  for (int i = 0; i < 6; ++i) asmt[7 * i] = P(ratio[i]);
  inverse6(k, asmt, asmti);
  const double to_rad = 3.141592653589793 * 0.005555555555555556;
  // The check at the top lets only zero angles through, so the cosines are 1, the sines 0 and the
  // rotation is the identity.
  const double a1 = P(44) * to_rad, a2 = P(72) * to_rad, a3 = P(73) * to_rad;
  const double c1 = std::cos(a1), s1 = std::sin(a1), c2 = std::cos(a2), s2 = std::sin(a2), c3 = std::cos(a3),
               s3 = std::sin(a3);
  const double rows[9] = {c1 * c3 - s1 * c2 * s3, -c1 * s3 - s1 * c2 * c3, s1 * s2, s1 * c3 + c1 * c2 * s3,
                          c1 * c2 * c3 - s1 * s3, -c1 * s2,               s2 * s3, s2 * c3,                 c2};
  double rmatx[9];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) rmatx[i + 3 * j] = rows[3 * i + j];
  }
  // Elastic constants; a shear modulus of 0 is derived from the moduli and Poisson's ratios.
  const double e1 = P(1), nxy = P(2), nyx = P(36), e2 = P(37), nxz = P(38), nzx = P(39), e3 = P(40), nyz = P(41),
               nzy = P(42);
  // For an isotropic material the fallback reduces to E / (2 (1 + n)): a modulus of 200 with ratio
  // 0.25 gives 80.
  const double gxy = P(43) != 0.0 ? P(43) : 1 / ((1 + nyx) / e1 + (1 + nxy) / e2);
  const double gxz = P(68) != 0.0 ? P(68) : 1 / ((1 + nxz) / e3 + (1 + nzx) / e1);
  const double gyz = P(69) != 0.0 ? P(69) : 1 / ((1 + nyz) / e3 + (1 + nzy) / e2);
  // modan_b3d_ reads these three from the shared state. They are replaced by the isotropic values
  // before its second call and keep those on return.
  e.EEQI = e1;
  e.GEQI = gxy;
  e.GEQZ = gxz;
  double vx[21], vb[21];
  modan_b3d_(k, vx, vb, e1, nxy, nyx, e2, nxz, nzx, e3, nyz, nzy, gxy, gxz, gyz);
  unpack(vx, dx);
  unpack(vb, db);
  pfb_c_b3d_(k, dx, rmatx, 1);
  pfb_c_b3d_(k, db, rmatx, 1);
  clear36(dxi);
  clear36(dbi);
  if (e.NTYPE == 1 || e.NTYPE == 2) inverse6(k, dx, dxi);
  if (e.NTYPE == 1) {
    inverse6(k, db, dbi);
  } else {
    axial_inverse(db, dbi);
  }
  // The isotropic equivalent and the space-mapping tensors of the cell record.
  const double eiso = std::max(P(1), P(37)), niso = P(2), giso = eiso / (2 * (1 + niso));
  e.EEQI = eiso;
  e.GEQI = e.GEQZ = giso;
  double wx[21], wb[21];
  modan_b3d_(k, wx, wb, eiso, niso, niso, eiso, niso, niso, eiso, niso, niso, giso, giso, giso);
  double dmatx[36], dmatb[36], dmatxi[36], dmatbi[36];
  unpack(wx, dmatx);
  unpack(wb, dmatb);
  inverse6(k, dmatx, dmatxi);
  if (e.NTYPE == 1) {
    inverse6(k, dmatb, dmatbi);
  } else {
    axial_inverse(dmatb, dmatbi);
  }
  double aux[36], aemx[36], aemb[36], aemxi[36], aembi[36];
  // aemx = dmatx^-1 asmt dx: it takes strains of the real material to stresses, scales them by the
  // ratios and turns them back into strains of the isotropic equivalent. Unit ratios and an
  // isotropic material give the identity.
  product(asmt, dx, aux);
  product(dmatxi, aux, aemx);
  product(asmt, db, aux);
  product(dmatbi, aux, aemb);
  inverse6(k, aemx, aemxi);
  if (e.NTYPE == 1) {
    inverse6(k, aemb, aembi);
  } else {
    axial_inverse(aemb, aembi);
  }
  const BeamStoreLayout& l = c.lay;
  double* vb4 = c.VB4.data();
  // Each matrix goes to the block that IBD4 gives it, the symmetric ones as 21 packed values and
  // the general 6x6 ones as 36 values by rows.
  pack(dmatx, vb4);
  pack(dmatb, vb4 + l.IBD4[1]);
  by_rows(aemx, 6, vb4 + l.IBD4[2]);
  by_rows(aemb, 6, vb4 + l.IBD4[3]);
  pack(dx, vb4 + l.IBD4[4]);
  pack(db, vb4 + l.IBD4[5]);
  std::copy(rows, rows + 9, vb4 + l.IBD4[6]);
  by_rows(asmt, 6, vb4 + l.IBD4[7]);
  pack(dxi, vb4 + l.IBD4[8]);
  pack(dbi, vb4 + l.IBD4[9]);
  by_rows(asmti, 6, vb4 + l.IBD4[10]);
  by_rows(aemxi, 6, vb4 + l.IBD4[11]);
  by_rows(aembi, 6, vb4 + l.IBD4[12]);
  // VB4 is one shared buffer, so the record is stored before the next component overwrites it. The
  // place comes from ITRAP and IUCOM, the loop counters of calcin_b3d_ and modco_b3d_.
  store_record(k, c.ITRAP, e.IUCOM);
}

void modco_b3d_(Kesp& k, double* dmanx, double* dmanb, double* cvisc, double& dens) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const COMPB3D& c = *k.compb3d;
  const int s = c.LSECC;
  for (e.IUCOM = 1; e.IUCOM <= e.KUCOM; ++e.IUCOM) {
    e.KPROP = m.LCPRO(e.LPROP, 1, e.IUCOM);
    const double f = m.PROPS(e.KPROP, 35);
    // Property 50 is read only for components with NTINT 7; for the others tau = 0 leaves cvisc
    // unchanged.
    const double tau = m.NTINT(e.KPROP) == 7 ? m.PROPS(e.KPROP, 50) : 0.0;
    double dx[36], db[36], dxi[36], dbi[36];
    modps_b3d_(k, dx, db, dxi, dbi);
    // dx is already integrated over the cell and simply adds up over the section, while db belongs
    // to a point of material and is averaged: with 4 cells each contributes a quarter, whatever
    // its area.
    const double fm = f / c.NTRAP(s);
    for (int i = 0; i < 36; ++i) {
      dmanx[i] += f * dx[i];
      cvisc[i] += f * tau * dx[i];
      dmanb[i] += fm * db[i];
    }
    const double rho = m.PROPS(e.KPROP, 4);
    // Type 30 leaves the area out, as its stiffness does.
    dens += e.NTYPE == 30 ? f * rho : f * c.AREA(s, c.ITRAP) * rho;
  }
}

// Needs the areas, centres and shear factors of geocgme_ and geodist_, which modan_b3d_ reads. It
// leaves the mass per length in DENSV and, in the section store, records for the components of
// each cell and one for the section as a whole.
void calcin_b3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  COMPB3D& c = *k.compb3d;
  // A type-2 element reads only the axial term and the mass per length of its section, equal in
  // the record of a type-1 element: a section that a type-1 element uses keeps that record.
  // Each section is formed once per type it is formed for.
  const int sections = c.MASEC > 0 ? c.MASEC : 0;
  std::vector<char> bending(static_cast<std::size_t>(sections) + 1, 0);
  std::vector<int> formed(static_cast<std::size_t>(sections) + 1, 0);
  for (int el = 1; el <= e.NELEM; ++el) {
    // This pass comes first so that element order does not matter: if a type-2 element precedes a
    // type-1 element on section 3, the section is formed as type 1 at once and the later element
    // finds it done.
    base5o_b3d_(k, el);
    const int s = m.MATNO(1);
    if (e.NTYPE == 1 && s >= 1 && s <= sections) bending[static_cast<std::size_t>(s)] = 1;
  }
  for (e.IELEM = 1; e.IELEM <= e.NELEM; ++e.IELEM) {
    base5o_b3d_(k, e.IELEM);
    c.LSECC = m.MATNO(1);
    if (e.NTYPE == 10 || e.NGAUX < 1) continue;
    if (e.NTYPE != 1 && e.NTYPE != 2 && e.NTYPE != 30) stop_section_type(k);
    const int s = c.LSECC;
    if (s < 1 || s > c.MASEC || e.MATRAP < 0) stop_b3d(k, kSectionRecordStop, "", s, 0.0);
    const int type = e.NTYPE == 2 && bending[static_cast<std::size_t>(s)] != 0 ? 1 : e.NTYPE;
    // The initial 0 matches no type that gets this far, so the first element on a section forms
    // it.
    if (formed[static_cast<std::size_t>(s)] == type) continue;
    formed[static_cast<std::size_t>(s)] = type;
    const int element_type = e.NTYPE;
    // modan_b3d_, modps_b3d_ and modco_b3d_ branch on NTYPE, so the type being formed replaces the
    // element's own until the sums are done.
    e.NTYPE = type;
    double dmanx[36] = {}, dmanb[36] = {}, dmanxi[36] = {}, cvisc[36] = {}, dens = 0.0;
    // A type 30 stiffness has no area to weigh one cell against another, so exactly one cell is
    // accepted.
    if (type == 30 && c.NTRAP(s) != 1) stop_cell_count(k, c.NTRAP(s));
    for (c.ITRAP = 1; c.ITRAP <= c.NTRAP(s); ++c.ITRAP) {
      e.LPROP = c.NTPMAT(s, c.ITRAP);
      e.KUCOM = m.NUCOM(e.LPROP);
      modco_b3d_(k, dmanx, dmanb, cvisc, dens);
    }
    // The inverse of the whole sum (a section without cells keeps zeros).
    if (c.NTRAP(s) > 0) inverse6(k, dmanx, dmanxi);
    e.NTYPE = element_type;
    m.DENSV(s) = dens;
    const BeamStoreLayout& l = c.lay;
    double* vb4 = c.VB4.data();
    // VB4 still holds the record of the last component stored; without this, the cleared blocks
    // would carry that component's values into the record of the section.
    std::fill(vb4, vb4 + l.IBD4[4], 0.0);
    std::fill(vb4 + l.IBD4[6], vb4 + l.IBD4[7], 0.0);
    std::fill(vb4 + l.IBD4[9], vb4 + l.IBD4[10], 0.0);
    pack(dmanx, vb4 + l.IBD4[4]);
    pack(dmanb, vb4 + l.IBD4[5]);
    pack(dmanxi, vb4 + l.IBD4[8]);
    pack(cvisc, vb4 + l.IBD4[13]);
    store_record(k, 0, 0);
  }
}

}  // namespace kesp
