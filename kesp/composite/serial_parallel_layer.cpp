// Layer parameters, strain prediction, serial convergence test and layer contribution of the
// serial-parallel mixing theory in 3D solids.
#include "composite/serial_parallel_layer.hpp"

#include <cmath>
#include <cstring>

#include "composite/classic_mixing.hpp"
#include "composite/composite_cache.hpp"
#include "composite/layer_rotation.hpp"
#include "composite/serial_parallel_composition.hpp"
#include "composite/serial_parallel_steps.hpp"
#include "frame/kesp.hpp"
#include "numerics/kernels.hpp"

namespace kesp {

// Supplies the steps by which a 3D serial-parallel layer splits its strain between matrix and
// fibre and joins their results. laypar_sp3d_ reads converged strains and tangents, strapred_sp3d_
// predicts the matrix strain from them, conver_sp3d_ tests the serial stresses, and azedb2_sp3d_
// adds the layer to a running record. Prediction, test and composition work in layer axes, while
// the converged strains are handed over in global axes.
void layer_rotation_sp3d(const Kesp& k, int fibre, double angle, double* tcom) {
  const MATRICES& m = k.mat;
  constexpr double kPi = 3.141592653589793;
  // The angle comes in radians and the property in degrees, so they are added in degrees: pi/6
  // with a property of 60 gives 90, hence t1 = pi/2.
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
    // The record holds rows and c holds columns: for i = 0, j = 1, offset IB4[4] + 1 goes to c[6].
    for (int j = 0; j < 6; ++j) c[i + j * 6] = rec[e.IB4[4] + 6 * i + j];
  }
}

// Returns a bit mask of the components whose tangent is not loaded here: 1 for the matrix, 2 for
// the fibre, 3 for both. Their cmat or cfib is left unwritten, so the caller must fill it from
// elsewhere.
int laypar_sp3d_(Kesp& k, double& pmat, double& pfib, double* mstra0, double* fstra0, double* cmat, double* cfib,
                 const SerialParallelElasticLayer& layer, const double* stran, double* lstrat, const MixingPoint& p) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int lprop = e.LPROP, klay = e.KLAY;
  pmat = m.PARTV(lprop, klay, 1);
  pfib = m.PARTV(lprop, klay, 2);
  for (int i = 0; i < 6; ++i) lstrat[i] = stran[i];
  double* vb2 = m.VB2_V3D.data();
  const int n = e.NSTRE;
  int elastic = 0;
  for (int q = 1; q <= 2; ++q) {
    const int material = m.LCPRO(lprop, klay, q);
    e.KPROP = material;
    const std::int64_t row = m.POS_12(e.IELEM, p.igx, p.igy, p.igz, m.LOCMA(lprop, klay, material) + 1, 1);
    double* strain0 = q == 1 ? mstra0 : fstra0;
    double* c = q == 1 ? cmat : cfib;
    for (int i = 0; i < 6; ++i) strain0[i] = m.BAS1_V3D.word(row, e.IB1[1] + i + 1);
    // Word 9 is vb2[8] counted from one, the flag elastic_component_sp3d sets to 1.0; zero means
    // the stored tangent has to be read.
    if (e.NALGO > 1 && m.BAS2_V3D.word(row, 9) == 0.0) {
      m.BAS2_V3D.load(row, vb2);
      for (int i = 0; i < 36; ++i) c[i] = 0.0;
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) c[i + j * 6] = vb2[e.IB2_1 + n * i + j];
      }
      rotm_sp_(c, layer.rot, 1);
    } else {
      elastic |= q;
    }
  }
  rotv_sp_(lstrat, layer.rot, 1, 1);
  return elastic;
}

// Turns the converged strains into layer axes for the prediction and back again, so the caller
// gets them in global axes up to rounding.
void strapred_sp3d_(const double* lstrat, double* mstra0, double* fstra0, double* mstrat, const double* cmat,
                    const double* cfib, double pmat, double pfib, const LayerRotation& rot,
                    const double* serial_inverse) {
  rotv_sp_(mstra0, rot, 1, 1);
  rotv_sp_(fstra0, rot, 1, 1);
  predict_serial_strain_sp<6>(lstrat, mstra0, fstra0, cmat, cfib, pmat, pfib, serial_inverse, mstrat);
  rotv_sp_(mstra0, rot, 2, 1);
  rotv_sp_(fstra0, rot, 2, 1);
}

int conver_sp3d_(const double* lstrat, const double* cmat, const double* mstrsg, const double* cfib,
                 const double* fstrsg, double* mfstre, const LayerRotation& rot, double* mloc, double* floc) {
  // Turning copies leaves the caller's stresses in global axes.
  for (int i = 0; i < 6; ++i) {
    mloc[i] = mstrsg[i];
    floc[i] = fstrsg[i];
  }
  rotv_sp_(mloc, rot, 1, 2);
  rotv_sp_(floc, rot, 1, 2);
  double residual = 0.0, tolerance = 0.0;
  return serial_stresses_agree_sp<6>(lstrat, cmat, cfib, mloc, floc, mfstre, residual, tolerance);
}

void azedb2_sp3d_(Kesp& k, double pmat, const double* cmat, double pfib, const double* cfib, int n,
                  const LayerRotation& rot, const double* mlead, const double* flead, const double* serial,
                  const double* serial_inverse, const double* composed, double* record) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const int lprop = e.LPROP, klay = e.KLAY;
  const double pv = m.PVLAY(lprop, klay);
  double* w = record;
  e.KPROP = m.LCPRO(lprop, klay, 2);
  for (int q = 1; q <= 2; ++q) {
    const double* vb2 = q == 1 ? mlead : flead;
    const double weight = (q == 1 ? pmat : pfib) * pv;
    for (int i = 0; i < e.IB2_1; ++i) {
      if (i == 8) {
        // The flag is multiplied, not weighted: one component with 0.0 clears it for the whole
        // record, which must therefore start with 1.0 here.
        w[8] = w[8] * vb2[8];
      } else {
        w[i] = w[i] + weight * vb2[i];
      }
    }
  }
  double formed[36];
  // A composed matrix handed in is added without rotation, so it must already be in global axes.
  const double* l = composed;
  if (l == nullptr) {
    // Tangents unchanged since the strain prediction: their serial block is inverted already.
    double a[25];
    if (n == 6) serial_block_sp(pmat, cmat, pfib, cfib, n, a);
    // The comparison is bit for bit, so any difference just costs a new inversion. Testing n first
    // keeps an unset block from being read.
    if (n == 6 && serial != nullptr && std::memcmp(a, serial, sizeof a) == 0) {
      ccomp_sp_with_inverse(pmat, cmat, pfib, cfib, n, serial_inverse, formed);
    } else {
      ccomp_sp_(k, pmat, cmat, pfib, cfib, n, formed);
    }
    if (n == 6) {
      rotm_sp_(formed, rot, 2);
    } else {
      rotm_sp_(formed, rot.r, n, 2);
    }
    l = formed;
  }
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) w[e.IB2_1 + i * n + j] = w[e.IB2_1 + i * n + j] + pv * l[i + j * n];
  }
}

}  // namespace kesp
