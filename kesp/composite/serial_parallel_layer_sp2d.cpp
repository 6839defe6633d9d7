// Layer parameters, strain prediction, serial convergence test and layer contribution of the
// serial-parallel mixing theory in 2D solids.
#include "composite/serial_parallel_layer_sp2d.hpp"

#include <cstdint>

#include "composite/fibre_buckling.hpp"
#include "composite/layer_rotation.hpp"
#include "composite/serial_parallel_composition.hpp"
#include "composite/serial_parallel_steps.hpp"
#include "composite/serial_parallel_v2d_component.hpp"
#include "constitutive/tensor_maps_v2d.hpp"
#include "frame/kesp.hpp"

namespace kesp {

namespace {

// A wavy fibre following the strain of the point: the response of its wave (cubef_) to the
// fibre's strain increment along the fibre, the fibre's axial stiffness in series with the
// wave's, the wave's growth and the matrix stresses it causes. fibre is the fibre's converged
// layer record, dm the matrix's damage word. Returns the fibre's stiffness ratio.
double follow_fibre_wave_sp2d(Kesp& k, FibreBucklingWork& w, double* fibre, double dm, const double* stran,
                              const double* fstra0, const double* tcom, double* msste) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const int lprop = e.LPROP, klay = e.KLAY;
  const int matrix = m.LCPRO(lprop, klay, 1), fibre_material = m.LCPRO(lprop, klay, 2);
  double fstran[4], sijmat[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < 4; ++i) fstran[i] = stran[i] - fstra0[i];
  rotv_sp_(fstran, tcom, 4, 1, 1);
  const double em = (1.0 - dm) * m.PROPS(matrix, 1), num = m.PROPS(matrix, 2);
  const double efd = (1.0 - fibre[5]) * m.PROPS(fibre_material, 1);
  double o1 = 0.0, o2 = 0.0, o3 = 0.0;
  cubef_(k, w, m.FIBUCK(lprop, klay, 1), fibre[12], fibre[13], em, num, efd, o1, o2, sijmat, fstran, w.FDISP, o3);
  // The fibre in series with the wave's spring of stiffness o2; a wave without stiffness leaves
  // none, and a wave that does not move (no strain along the fibre) scales nothing.
  const double ef = m.PROPS(fibre_material, 1);
  const double r = o2 != 0.0 ? (1.0 / ef) / (1.0 / o2 + 1.0 / ef) : 0.0;
  const double f = o3 != 0.0 ? fstran[0] * ef / (ef + o2) * (1.0 / o3) : 0.0;
  if (!(fibre[14] > 0.0)) fibre[14] = -(1.0 - r);
  for (double& s : sijmat) s *= f;
  for (double& d : w.FDISP) d *= f;
  fibre[12] += w.FDISP[1];
  fibre[13] += 4.0 * w.FDISP[0];
  msste[0] += sijmat[1];
  msste[1] += sijmat[2];
  return r;
}

}  // namespace

void laypar_sp2d_(Kesp& k, FibreBucklingWork& w, double& pmat, double& pfib, double* mstra0, double* fstra0,
                  double* msste, double* cmat, double* cfib, double* tcom, const double* stran, double* lstrat, int g1,
                  int g2) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int lprop = e.LPROP, klay = e.KLAY;
  pmat = m.PARTV(lprop, klay, 1);
  pfib = m.PARTV(lprop, klay, 2);
  for (int i = 0; i < 4; ++i) lstrat[i] = stran[i];
  double* vb1 = m.VB1_V2D.data();
  double* vb2 = m.VB2_V2D.data();
  double* vb4 = m.VB4_V2D.data();
  const int n = e.NSTRE;
  double dm = 0.0;
  std::int64_t fibre_row = 0;
  for (int q = 1; q <= 2; ++q) {
    const int material = m.LCPRO(lprop, klay, q);
    e.KPROP = material;
    const int slot = m.LOCMA(lprop, klay, material) + 1;
    const std::int64_t row = m.POS_12(e.IELEM, g1, g2, 1, slot, 1);
    m.BAS1_V2D.load(row, vb1);
    m.BAS2_V2D.load(row, vb2);
    const double* rec4 = m.BAS4_V2D.record(m.POS_4(lprop, slot));
    for (int i = 0; i < e.IB4_M; ++i) vb4[i] = rec4[i];
    double* strain0 = q == 1 ? mstra0 : fstra0;
    double* c = q == 1 ? cmat : cfib;
    for (int i = 0; i < 4; ++i) strain0[i] = vb1[e.IB1[1] + i];
    // The elastic matrix, its in-plane block replaced by the stored tangent after an inelastic update.
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) c[i + 4 * j] = vb4[e.IB4[4] + 4 * i + j];
    }
    if (e.NALGO > 1 && vb2[8] == 0.0) {
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) c[i + 4 * j] = vb2[e.IB2_1 + n * i + j];
      }
    }
    if (q == 1) {
      msste[0] = vb2[12];
      msste[1] = vb2[13];
      dm = vb2[14];
    } else {
      fibre_row = m.POS_12(e.IELEM, g1, g2, 1, slot, 2);
    }
  }
  // The layer axes are the fibre's material axes.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) tcom[i + 3 * j] = vb4[e.IB4[6] + 3 * i + j];
  }
  double ratio = 1.0;
  const bool wavy = m.FIBUCK(lprop, klay, 1) != 0.0 && vb2[12] != 0.0;
  if (wavy) {
    ratio = follow_fibre_wave_sp2d(k, w, vb2, dm, stran, fstra0, tcom, msste);
    m.BAS2_V2D.store(fibre_row, vb2);
  }
  rotm_sp_(cmat, tcom, 4, 1);
  rotm_sp_(cfib, tcom, 4, 1);
  // The wave softens the fibre along its axis, layer axis 1.
  if (wavy) cfib[0] = (1.0 - (1.0 - ratio)) * cfib[0];
  rotv_sp_(lstrat, tcom, 4, 1, 1);
}

void strapred_sp2d_(Kesp& k, const double* lstrat, double* mstra0, double* fstra0, double* mstrat, const double* cmat,
                    const double* cfib, double pmat, double pfib, const double* tcom) {
  rotv_sp_(mstra0, tcom, 4, 1, 1);
  rotv_sp_(fstra0, tcom, 4, 1, 1);
  double a[9], ai[9], dmy[9];
  serial_block_sp(pmat, cmat, pfib, cfib, 4, a);
  invert_v2d_(k, 3, a, ai, dmy);
  predict_serial_strain_sp<4>(lstrat, mstra0, fstra0, cmat, cfib, pmat, pfib, ai, mstrat);
  rotv_sp_(mstra0, tcom, 4, 2, 1);
  rotv_sp_(fstra0, tcom, 4, 2, 1);
}

int conver_sp2d_(const double* lstrat, const double* cmat, const double* mstrsg, const double* cfib,
                 const double* fstrsg, double* mfstre, const double* tcom, double& errsp, double& tolsp) {
  double mloc[4], floc[4];
  for (int i = 0; i < 4; ++i) {
    mloc[i] = mstrsg[i];
    floc[i] = fstrsg[i];
  }
  rotv_sp_(mloc, tcom, 4, 1, 2);
  rotv_sp_(floc, tcom, 4, 1, 2);
  return serial_stresses_agree_sp<4>(lstrat, cmat, cfib, mloc, floc, mfstre, errsp, tolsp);
}

void azedb2_sp2d_(Kesp& k, double pmat, const double* cmat, double pfib, const double* cfib, const double* tcom, int n,
                  int g1, int g2) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int lprop = e.LPROP, klay = e.KLAY;
  const double pv = m.PVLAY(lprop, klay);
  double* vb2 = m.VB2_V2D.data();
  const std::int64_t own = m.POS_12(e.IELEM, g1, g2, 1, 1, 2);
  double w[kPlaneLayerRecordWords];
  m.BAS2_V2D.load(own, w);
  for (int i = 0; i < e.IB2_M; ++i) vb2[i] = w[i];
  // A fibre that has begun to buckle is inelastic, whatever its law says.
  const bool buckling = m.FIBUCK(lprop, klay, 1) != 0.0;
  for (int q = 1; q <= 2; ++q) {
    const int material = m.LCPRO(lprop, klay, q);
    if (q == 2) e.KPROP = material;
    m.BAS2_V2D.load(m.POS_12(e.IELEM, g1, g2, 1, m.LOCMA(lprop, klay, material) + 1, 2), vb2);
    const double weight = (q == 1 ? pmat : pfib) * pv;
    for (int i = 0; i < e.IB2_1; ++i) {
      if (i != 8) w[i] = w[i] + weight * vb2[i];
    }
    w[8] = q == 2 && buckling && vb2[12] != 0.0 ? 0.0 : w[8] * vb2[8];
  }
  double l[36];
  ccomp_sp_(k, pmat, cmat, pfib, cfib, n, l);
  rotm_sp_(l, tcom, n, 2);
  const int s = e.NSTRE;
  for (int i = 0; i < s; ++i) {
    for (int j = 0; j < s; ++j) w[e.IB2_1 + i * s + j] = w[e.IB2_1 + i * s + j] + pv * l[i + j * n];
  }
  for (int i = 0; i < e.IB2_M; ++i) vb2[i] = w[i];
  m.BAS2_V2D.store(own, w);
}

}  // namespace kesp
