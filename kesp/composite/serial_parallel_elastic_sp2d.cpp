// The constant matrices of the components of a 2D model's materials, and the elastic matrices
// of a layer of a 2D serial-parallel composite composed from them.
#include "composite/serial_parallel_elastic_sp2d.hpp"

#include <cmath>
#include <string>

#include "composite/layer_rotation.hpp"
#include "composite/serial_parallel_composition.hpp"
#include "constitutive/property_table.hpp"
#include "constitutive/tensor_maps_v2d.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"

namespace kesp {

namespace {

// c = a b for 4 x 4 column-major matrices.
void multiply4(const double* a, const double* b, double* c) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double s = 0.0;
      for (int l = 0; l < 4; ++l) s += a[i + 4 * l] * b[l + 4 * j];
      c[i + 4 * j] = s;
    }
  }
}

}  // namespace

// Stores a 4 x 4 column-major matrix row by row from word after + 1 of the record row.
void store_rows4(const double* a, double* row, int after) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) row[after + 4 * i + j] = a[i + 4 * j];
  }
}

// Stores the upper triangle of a 4 x 4 column-major matrix row by row from word after + 1.
void store_packed4(const double* a, double* row, int after) {
  int w = after;
  for (int i = 0; i < 4; ++i) {
    for (int j = i; j < 4; ++j) row[w++] = a[i + 4 * j];
  }
}

bool thermal_type(int ntype) { return ntype == 6 || ntype == 30; }

void calrma_v2d_(double angle, double* r) {
  const double theta = angle * 3.141592653589793 * 0.005555555555555556;
  const double c = std::cos(theta), s = std::sin(theta);
  const double rot[9] = {c, s, 0.0, -s, c, 0.0, 0.0, 0.0, 1.0};
  for (int i = 0; i < 9; ++i) r[i] = rot[i];
}

void modps_v2d_(Kesp& k, double* dmanx, double* dmanxi, double* dmant, double* rmatx) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int kp = e.KPROP;
  auto p = [&m, kp](int column) { return m.PROPS(kp, column); };
  double asmt[16] = {}, asmti[16], work[16];
  for (int i = 0; i < 4; ++i) asmt[i + 4 * i] = p(props::kMapping[i]);
  calrma_v2d_(p(props::kAngle1), rmatx);
  rotm_sp_(asmt, rmatx, 4, 2);
  invert_v2d_(k, 4, asmt, asmti, work);

  const double exx = p(props::kYoung1), nxy = p(props::kPoisson12), nyx = p(props::kPoisson21);
  const double eyy = p(props::kYoung2), nxz = p(props::kPoisson13), nzx = p(props::kPoisson31);
  const double ezz = p(props::kYoung3), nyz = p(props::kPoisson23), nzy = p(props::kPoisson32);
  double gxy = p(props::kShear12);
  if (gxy == 0.0) gxy = 1.0 / ((nxy + 1.0) / eyy + (nyx + 1.0) / exx);

  const int ntype = e.NTYPE;
  if (ntype >= 3 && ntype <= 5) {
    // The matrices below divide by these determinants of the compliance (the material's and
    // that of its isotropic space, nu = nu12): Poisson's ratios that make one of them zero or
    // negative leave an infinite or indefinite elastic matrix (nu 0.5 in plane strain).
    const double nu = nxy;
    const double material = ntype == 3 ? 1.0 - nxy * nyx
                                       : 1.0 - nxy * nyx - nxz * nzx - nzx * nxy * nyz - nyz * nzy - nxz * nyx * nzy;
    const double isotropic = ntype == 3 ? 1.0 - nu * nu : 1.0 - 3.0 * nu * nu - 2.0 * nu * nu * nu;
    if (!(material > 0.0) || !(isotropic > 0.0)) {
      stop_v2d(k, "** MATERIAL CON COEFICIENTES DE POISSON NO VALIDOS **",
               "*** MATERIAL " + std::to_string(kp) + ": MATRIZ ELASTICA SINGULAR O INDEFINIDA", kp, ntype);
    }
    // Plane strain and axisymmetry carry the zz (hoop) stress by E3: a modulus not above zero
    // leaves the matrix without it, and the stresses of the first return are NaN.
    if (ntype >= 4 && !(ezz > 0.0)) {
      stop_v2d(k, "** MATERIAL CON MODULO ELASTICO NULO O NEGATIVO  **",
               "*** MATERIAL " + std::to_string(kp) + ": E3 NULO O NEGATIVO (DEF. PLANA O AXISIMETRIA)",
               kp, ntype);
    }
  }
  for (int i = 0; i < 16; ++i) dmanx[i] = dmant[i] = dmanxi[i] = 0.0;
  auto D = [dmanx](int i, int j) -> double& { return dmanx[(i - 1) + 4 * (j - 1)]; };
  if (ntype == 3) {
    const double f = 1.0 / (1.0 - nxy * nyx);
    D(1, 1) = exx * f;
    D(1, 2) = exx * nxy * f;
    D(2, 1) = nyx * eyy * f;
    D(2, 2) = eyy * f;
    D(3, 3) = gxy;
    D(4, 4) = ezz * f;
  } else if (ntype == 4 || ntype == 5) {
    const double delta = 1.0 - nxy * nyx - nxz * nzx - nzx * nxy * nyz - nyz * nzy - nxz * nyx * nzy;
    const double r = 1.0 / delta;
    D(1, 1) = (1.0 - nyz * nzy) * exx * r;
    D(1, 2) = (nyz * nzx + nyx) * exx * r;
    D(1, 4) = (nyx * nzy + nzx) * exx * r;
    D(2, 1) = (nzy * nxz + nxy) * eyy * r;
    D(2, 2) = (1.0 - nxz * nzx) * eyy * r;
    D(2, 4) = (nxy * nzx + nzy) * eyy * r;
    D(3, 3) = gxy;
    D(4, 1) = (nxy * nyz + nxz) * ezz * r;
    D(4, 2) = (nyx * nxz + nyz) * ezz * r;
    D(4, 4) = (1.0 - nxy * nyx) * ezz * r;
  } else if (thermal_type(ntype)) {
    // The thermal kind and the thermal element both conduct along the material axes.
    dmant[0] = p(55);
    dmant[5] = p(56);
  }
  rotm_sp_(dmanx, rmatx, 4, 2);
  rotm_sp_(dmant, rmatx, 4, 2);
  invert_v2d_(k, 4, dmanx, dmanxi, work);

  const double eeqi = exx > eyy ? exx : eyy;
  const double nu = nxy;
  const double geqi = eeqi / (2.0 * (1.0 + nu));
  e.EEQI = eeqi;
  e.GEQI = geqi;
  double dmatx[16] = {}, dmatxi[16], kiso[16] = {};
  auto S = [&dmatx](int i, int j, double v) { dmatx[(i - 1) + 4 * (j - 1)] = dmatx[(j - 1) + 4 * (i - 1)] = v; };
  if (ntype == 3) {
    const double q = 1.0 - nu * nu;
    S(1, 1, eeqi / q);
    S(2, 2, eeqi / q);
    S(4, 4, eeqi / q);
    S(1, 2, eeqi * nu / q);
    S(3, 3, geqi);
  } else if (ntype == 4 || ntype == 5) {
    const double delta = 1.0 - 3.0 * nu * nu - 2.0 * nu * nu * nu;
    const double diagonal = eeqi * (1.0 - nu * nu) / delta, off = eeqi * (nu + nu * nu) / delta;
    S(1, 1, diagonal);
    S(2, 2, diagonal);
    S(4, 4, diagonal);
    S(1, 2, off);
    S(1, 4, off);
    S(2, 4, off);
    S(3, 3, geqi);
  } else if (thermal_type(ntype)) {
    kiso[0] = kiso[5] = p(55);
  }
  invert_v2d_(k, 4, dmatx, dmatxi, work);

  double product[16], aemx[16], aemxi[16];
  multiply4(dmatxi, asmt, product);
  multiply4(product, dmanx, aemx);
  invert_v2d_(k, 4, aemx, aemxi, work);

  double* vb4 = m.VB4_V2D.data();
  const int* ib = e.IB4;
  store_packed4(dmatx, vb4, 0);
  store_rows4(aemx, vb4, ib[2]);
  store_rows4(dmanx, vb4, ib[4]);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) vb4[ib[6] + 3 * i + j] = rmatx[i + 3 * j];
  }
  store_rows4(asmt, vb4, ib[7]);
  store_rows4(dmanxi, vb4, ib[8]);
  store_rows4(asmti, vb4, ib[10]);
  store_rows4(aemxi, vb4, ib[11]);
  store_packed4(kiso, vb4, ib[14]);
  store_packed4(dmant, vb4, ib[15]);
  double* rec = m.BAS4_V2D.record(m.POS_4(e.LPROP, m.LOCMA(e.LPROP, e.KLAY, kp) + 1));
  for (int w = 0; w < e.IB4_M; ++w) rec[w] = vb4[w];
}

void clay_sp2d_(Kesp& k, double* dmatl, double* dvisl, double* dmattl, double& densl) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int lprop = e.LPROP, klay = e.KLAY;
  double cmat[16], cfib[16], cmatt[16], cfibt[16], aux[16], tcom[9];
  // Matrix, then fibre: the fibre's rotation defines the layer axes.
  e.KPROP = m.LCPRO(lprop, klay, 1);
  const double pmat = m.PARTV(lprop, klay, 1);
  densl = pmat * m.PROPS(e.KPROP, props::kDensity);
  const double vm = m.NTINT(e.KPROP) == props::kKelvin ? m.PROPS(e.KPROP, props::kViscosity) : 0.0;
  modps_v2d_(k, cmat, aux, cmatt, tcom);
  e.KPROP = m.LCPRO(lprop, klay, 2);
  const double pfib = m.PARTV(lprop, klay, 2);
  densl += pfib * m.PROPS(e.KPROP, props::kDensity);
  const double vf = m.NTINT(e.KPROP) == props::kKelvin ? m.PROPS(e.KPROP, props::kViscosity) : 0.0;
  modps_v2d_(k, cfib, aux, cfibt, tcom);
  m.FIBUCK(lprop, klay, 6) = cfib[0];
  rotm_sp_(cmat, tcom, 4, 1);
  rotm_sp_(cfib, tcom, 4, 1);
  ccomp_sp_(k, pmat, cmat, pfib, cfib, 4, dmatl);
  const bool viscous = ccomp_visc_sp(k, pmat, vm, cmat, pfib, vf, cfib, 4, dvisl);
  for (int i = 0; i < 16; ++i) dmattl[i] = pmat * cmatt[i] + pfib * cfibt[i];
  rotm_sp_(dmatl, tcom, 4, 2);
  if (viscous) rotm_sp_(dvisl, tcom, 4, 2);
}

}  // namespace kesp
