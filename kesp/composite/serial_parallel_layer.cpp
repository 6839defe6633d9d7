// Layer parameters, strain prediction, serial convergence test and layer contribution of the
// serial-parallel mixing theory in 3D solids.
#include "composite/serial_parallel_layer.hpp"

#include <cmath>

#include "composite/classic_mixing.hpp"
#include "composite/layer_rotation.hpp"
#include "composite/serial_parallel_composition.hpp"
#include "shell/kesp.hpp"
#include "solid3d/kernels.hpp"
#include "solid3d/store_layout.hpp"

namespace kesp {

namespace {

// Euclidean norm of the serial part (components 2 to 6) of a vector.
double serial_norm_sp3d(const double* v) {
  double s = 0.0;
  for (int i = 1; i < 6; ++i) s += v[i] * v[i];
  return std::sqrt(s);
}

}  // namespace

void layer_rotation_sp3d(const Kesp& k, int fibre, double angle, double* tcom) {
  const MATRICES& m = k.mat;
  constexpr double kPi = 3.141592653589793;
  const double t1 = (angle * 180.0 * (1.0 / kPi) + m.PROPS(fibre, 44)) * kPi * (1.0 / 180.0);
  const double t2 = m.PROPS(fibre, 72) * kPi * (1.0 / 180.0), t3 = m.PROPS(fibre, 73) * kPi * (1.0 / 180.0);
  const double c1 = std::cos(t1), s1 = std::sin(t1), c2 = std::cos(t2), s2 = std::sin(t2), c3 = std::cos(t3),
               s3 = std::sin(t3);
  tcom[0] = c1 * c3 - s1 * c2 * s3;
  tcom[1] = s1 * c3 + c1 * c2 * s3;
  tcom[2] = s2 * s3;
  tcom[3] = -c1 * s3 - s1 * c2 * c3;
  tcom[4] = c1 * c2 * c3 - s1 * s3;
  tcom[5] = s2 * c3;
  tcom[6] = s1 * s2;
  tcom[7] = -c1 * s2;
  tcom[8] = c2;
}

void component_elastic_sp3d(const Kesp& k, int material, double* c) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const double* rec = m.BAS4_V3D.record(m.POS_4(e.LPROP, m.LOCMA(e.LPROP, e.KLAY, material) + 1));
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) c[i + j * 6] = rec[e.IB4[4] + 6 * i + j];
  }
}

void laypar_sp3d_(Kesp& k, double& pmat, double& pfib, double* mstra0, double* fstra0, double* cmat, double* cfib,
                  double* tcom, const double* stran, double* lstrat, const MixingPoint& p, double angle) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int lprop = e.LPROP, klay = e.KLAY;
  pmat = m.PARTV(lprop, klay, 1);
  pfib = m.PARTV(lprop, klay, 2);
  for (int i = 0; i < 6; ++i) lstrat[i] = stran[i];
  double* vb1 = m.VB1_V3D.data();
  double* vb2 = m.VB2_V3D.data();
  const int n = e.NSTRE;
  for (int q = 1; q <= 2; ++q) {
    const int material = m.LCPRO(lprop, klay, q);
    e.KPROP = material;
    const std::int64_t row = m.POS_12(e.IELEM, p.igx, p.igy, p.igz, m.LOCMA(lprop, klay, material) + 1, 1);
    m.BAS1_V3D.load(row, vb1);
    m.BAS2_V3D.load(row, vb2);
    double* strain0 = q == 1 ? mstra0 : fstra0;
    double* c = q == 1 ? cmat : cfib;
    for (int i = 0; i < 6; ++i) strain0[i] = vb1[e.IB1[1] + i];
    if (e.NALGO > 1 && vb2[8] == 0.0) {
      for (int i = 0; i < 36; ++i) c[i] = 0.0;
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) c[i + j * 6] = vb2[e.IB2_1 + n * i + j];
      }
    } else {
      component_elastic_sp3d(k, material, c);
    }
  }
  layer_rotation_sp3d(k, e.KPROP, angle, tcom);
  rotm_sp_(cmat, tcom, 6, 1);
  rotm_sp_(cfib, tcom, 6, 1);
  rotv_sp_(lstrat, tcom, 6, 1, 1);
}

void strapred_sp3d_(Kesp& k, const double* lstrat, double* mstra0, double* fstra0, double* mstrat, const double* cmat,
                    const double* cfib, double pmat, double pfib, const double* tcom) {
  rotv_sp_(mstra0, tcom, 6, 1, 1);
  rotv_sp_(fstra0, tcom, 6, 1, 1);
  double oldstrat[6], incstrat[6];
  oldstrat[0] = mstra0[0];
  for (int i = 1; i < 6; ++i) oldstrat[i] = mstra0[i] * pmat + fstra0[i] * pfib;
  for (int i = 0; i < 6; ++i) incstrat[i] = lstrat[i] - oldstrat[i];
  // The serial matrix strain increment solves
  // (pfib Cm_SS + pmat Cf_SS) d = pfib (Cf - Cm)_PS d_P + Cf_SS d_layer,S.
  double vec1[5], vec2[5], vec3[5], a[25], ai[25], dmy[25];
  for (int j = 0; j < 5; ++j) {
    vec1[j] = (cfib[(j + 1) * 6] - cmat[(j + 1) * 6]) * pfib;
    for (int i = 0; i < 5; ++i) a[i + j * 5] = cfib[(i + 1) + (j + 1) * 6] * pmat + cmat[(i + 1) + (j + 1) * 6] * pfib;
  }
  invert3d_(k, 5, a, ai, dmy);
  for (int i = 0; i < 5; ++i) {
    double s = 0.0;
    for (int l = 0; l < 5; ++l) s += cfib[(i + 1) + (l + 1) * 6] * incstrat[l + 1];
    vec2[i] = s;
  }
  for (int i = 0; i < 5; ++i) vec3[i] = vec1[i] * incstrat[0] + vec2[i];
  mstrat[0] = mstra0[0] + incstrat[0];
  for (int i = 0; i < 5; ++i) {
    double s = 0.0;
    for (int l = 0; l < 5; ++l) s += ai[i + l * 5] * vec3[l];
    mstrat[i + 1] = mstra0[i + 1] + s;
  }
  rotv_sp_(mstra0, tcom, 6, 2, 1);
  rotv_sp_(fstra0, tcom, 6, 2, 1);
}

int conver_sp3d_(const double* lstrat, const double* cmat, const double* mstrsg, const double* cfib,
                 const double* fstrsg, double* mfstre, const double* tcom) {
  double mloc[6], floc[6];
  for (int i = 0; i < 6; ++i) {
    mloc[i] = mstrsg[i];
    floc[i] = fstrsg[i];
  }
  rotv_sp_(mloc, tcom, 6, 1, 2);
  rotv_sp_(floc, tcom, 6, 1, 2);
  double reference = std::fmin(serial_norm_sp3d(mloc), serial_norm_sp3d(floc));
  if (reference == 0.0) {
    // Unstressed: the serial stresses the tangents give for the serial layer strain.
    double vm[6] = {}, vf[6] = {};
    for (int i = 1; i < 6; ++i) {
      for (int j = 1; j < 6; ++j) {
        vm[i] += cmat[i + j * 6] * lstrat[j];
        vf[i] += cfib[i + j * 6] * lstrat[j];
      }
    }
    reference = std::fmin(serial_norm_sp3d(vm), serial_norm_sp3d(vf));
  }
  // Serial stresses that vanish beside a parallel one are known only to the round-off of the
  // whole stress (a layer pulled along its fibres): the reference stays above 1e-8 of it.
  const double whole = std::fmax(std::hypot(mloc[0], serial_norm_sp3d(mloc)), std::hypot(floc[0], serial_norm_sp3d(floc)));
  if (reference < 1.0e-8 * whole) reference = 1.0e-8 * whole;
  constexpr double kFloor = 1.000000013351432e-10;  // single-precision 1e-10
  if (reference < kFloor) reference = kFloor;
  const double tolerance = reference * 1.0e-4;
  for (int i = 0; i < 6; ++i) mfstre[i] = mloc[i] - floc[i];
  return tolerance >= serial_norm_sp3d(mfstre) ? 1 : 0;
}

void azedb2_sp3d_(Kesp& k, double pmat, const double* cmat, double pfib, const double* cfib, int n,
                  const double* tcom, int igx, int igy, int igz) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int lprop = e.LPROP, klay = e.KLAY;
  const double pv = m.PVLAY(lprop, klay);
  double* vb2 = m.VB2_V3D.data();
  const std::int64_t own = m.POS_12(e.IELEM, igx, igy, igz, 1, 2);
  m.BAS2_V3D.load(own, vb2);
  double w[kLayerRecordWords];
  for (int i = 0; i < e.IB2_M; ++i) w[i] = vb2[i];
  for (int q = 1; q <= 2; ++q) {
    const int material = m.LCPRO(lprop, klay, q);
    if (q == 2) e.KPROP = material;
    m.BAS2_V3D.load(m.POS_12(e.IELEM, igx, igy, igz, m.LOCMA(lprop, klay, material) + 1, 2), vb2);
    const double weight = (q == 1 ? pmat : pfib) * pv;
    for (int i = 0; i < e.IB2_1; ++i) {
      if (i == 8) {
        w[8] = w[8] * vb2[8];
      } else {
        w[i] = w[i] + weight * vb2[i];
      }
    }
  }
  double l[36];
  ccomp_sp_(k, pmat, cmat, pfib, cfib, n, l);
  rotm_sp_(l, tcom, n, 2);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) w[e.IB2_1 + i * n + j] = w[e.IB2_1 + i * n + j] + pv * l[i + j * n];
  }
  for (int i = 0; i < e.IB2_M; ++i) vb2[i] = w[i];
  m.BAS2_V3D.store(own, vb2);
}

}  // namespace kesp
