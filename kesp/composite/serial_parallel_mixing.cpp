// Serial-parallel mixing manager of the 3D solid family.
#include "composite/serial_parallel_mixing.hpp"

#include <cmath>

#include "composite/classic_mixing.hpp"
#include "composite/composite_cache.hpp"
#include "composite/layer_rotation.hpp"
#include "composite/numerical_tangent.hpp"
#include "composite/serial_parallel_component.hpp"
#include "composite/serial_parallel_composition.hpp"
#include "composite/serial_parallel_layer.hpp"
#include "composite/tangent_engine.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "frame/store_layout.hpp"
#include "numerics/kernels.hpp"

namespace kesp {

int sp_mnger_v3d_(Kesp& k, MixingPoint& p, double angle) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  // The point's layer record starts cleared and elastic; the layers add into it and it is
  // stored once complete.
  double record[kLayerRecordWords];
  for (int w = 0; w < e.IB2_M; ++w) record[w] = 0.0;
  record[8] = 1.0;
  for (int i = 0; i < 6; ++i) p.strsg[i] = 0.0;
  *p.w20 = 0.0;
  *p.w19 = 0.0;
  e.KLAY = 1;
  const int layers = m.NULAY(e.LPROP);
  int most_passes = 0;
  for (e.KLAY = 1; e.KLAY <= layers; ++e.KLAY) {
    double pmat = 0.0, pfib = 0.0;
    double lstrat[6], mstra0[6], fstra0[6], mstrat[6], fstrat[6], mstran[6], fstran[6];
    double mstrsg[6], fstrsg[6], mfstre[6], cstrsg[6], mlayer[6], flayer[6];
    double mlead[kLayerRecordWords], flead[kLayerRecordWords];
    double cmat[36], cfib[36];
    double msecond = 0.0, mfirst = 0.0, fsecond = 0.0, ffirst = 0.0;
    SerialParallelElasticLayer& layer = sp_elastic_layer_v3d(k, angle);
    const LayerRotation& rot = layer.rot;
    // Bit 1: the matrix's tangent is its elastic matrix; bit 2: the fibre's is. cm and cf are
    // the tangents in use: the layer's elastic matrices or the ones formed here.
    int elastic_now = laypar_sp3d_(k, pmat, pfib, mstra0, fstra0, cmat, cfib, layer, p.strat, lstrat, p);
    const double* const elastic[2] = {layer.cmat, layer.cfib};
    const double* cm = (elastic_now & 1) != 0 ? layer.cmat : cmat;
    const double* cf = (elastic_now & 2) != 0 ? layer.cfib : cfib;
    // The serial block of the starting tangents and its inverse: the layer's own when both are elastic.
    double own_serial[25], own_inverse[25];
    const double* serial = layer.serial;
    const double* serial_inverse = nullptr;
    if (elastic_now == 3) {
      serial_inverse = sp_elastic_serial_inverse_v3d(k, layer);
    } else {
      double a[25], dmy[25];
      serial_block_sp(pmat, cm, pfib, cf, 6, own_serial);
      for (int i = 0; i < 25; ++i) a[i] = own_serial[i];
      invert3d_(k, 5, a, own_inverse, dmy);
      serial = own_serial;
      serial_inverse = own_inverse;
    }
    strapred_sp3d_(lstrat, mstra0, fstra0, mstrat, cm, cf, pmat, pfib, rot, serial_inverse);
    const double over_pfib = 1.0 / pfib;
    // Every pass runs the component laws again from their converged states: only the last,
    // converged pass may add to the run totals and set the fatigue state, so each later pass
    // starts from what the first one found.
    const LawSideEffects found(e);
    int itsp = 0;
    for (;;) {
      ++itsp;
      if (itsp > 1) found.restore(e);
      // The fibre takes the rest of the serial strain, the matrix's strain along the fibre.
      for (int i = 1; i < 6; ++i) fstrat[i] = (lstrat[i] - pmat * mstrat[i]) * over_pfib;
      fstrat[0] = mstrat[0];
      rotv_sp_(mstrat, rot, 2, 1);
      rotv_sp_(fstrat, rot, 2, 1);
      e.IUCOM = 1;
      for (int i = 0; i < 6; ++i) {
        mstrsg[i] = 0.0;
        mstran[i] = mstrat[i] - mstra0[i];
      }
      moduco_sp3d_(k, p, mstrsg, mstrat, mstran, msecond, mfirst, mlead);
      e.IUCOM = 2;
      for (int i = 0; i < 6; ++i) {
        fstrsg[i] = 0.0;
        fstran[i] = fstrat[i] - fstra0[i];
      }
      moduco_sp3d_(k, p, fstrsg, fstrat, fstran, fsecond, ffirst, flead);
      if (conver_sp3d_(lstrat, cm, mstrsg, cf, fstrsg, mfstre, rot, mlayer, flayer) == 1) break;
      if (itsp >= kSerialPassLimit) {
        stop_v3d(k, "NO CONVERGENCE REACHED IN SP RoM", "", static_cast<float>(e.IELEM), static_cast<float>(e.KLAY));
      }
      elastic_now = ctan_sp3d_(k, cmat, mstrat, mstra0, mstrsg, cfib, fstrat, fstra0, fstrsg, rot, p, elastic);
      cm = cmat;
      cf = cfib;
      // Newton correction of the serial matrix strain.
      double jacob[25], jacoi[25], dummy[25];
      const double fibre_weight = over_pfib * pmat;
      for (int j = 0; j < 5; ++j) {
        for (int i = 0; i < 5; ++i) {
          jacob[i + j * 5] = cm[(i + 1) + (j + 1) * 6] + fibre_weight * cf[(i + 1) + (j + 1) * 6];
        }
      }
      invert3d_(k, 5, jacob, jacoi, dummy);
      rotv_sp_(mstrat, rot, 1, 1);
      for (int i = 0; i < 5; ++i) {
        double s = 0.0;
        for (int l = 0; l < 5; ++l) s += jacoi[i + l * 5] * mfstre[l + 1];
        mstrat[i + 1] -= s;
      }
    }
    if (itsp > most_passes) most_passes = itsp;
    double norm = 0.0;
    for (int i = 0; i < 6; ++i) norm += mstrsg[i] * mstrsg[i];
    if (std::sqrt(norm) != 0.0) {
      // Both elastic (word 9 of their current layer records, as their calls left them): the
      // layer's composed elastic tensor serves, cm and cf are not needed.
      if (e.NALGO <= 1 || (mlead[8] != 0.0 && flead[8] != 0.0)) {
        elastic_now = 3;
      } else {
        elastic_now = ctan_sp3d_(k, cmat, mstrat, mstra0, mstrsg, cfib, fstrat, fstra0, fstrsg, rot, p, elastic);
        cm = cmat;
        cf = cfib;
      }
    }
    // The numerical tangents leave the stresses as they were: the test's layer-axes stresses.
    cstrsg[0] = mlayer[0] * pmat + flayer[0] * pfib;
    for (int i = 1; i < 6; ++i) cstrsg[i] = flayer[i];
    const double second = pmat * msecond + pfib * fsecond, first = pmat * mfirst + pfib * ffirst;
    rotv_sp_(cstrsg, rot, 2, 2);
    // Both components elastic: the layer's composed elastic tensor.
    const double* composed = elastic_now == 3 ? sp_elastic_composed_v3d(k, layer, pmat, pfib) : nullptr;
    // The leading words of the components' current layer records are those of their last
    // calls: the numerical tangents put the records back as they found them.
    azedb2_sp3d_(k, pmat, cm, pfib, cf, 6, rot, mlead, flead, serial, serial_inverse, composed, record);
    const double pv = m.PVLAY(e.LPROP, e.KLAY);
    for (int i = 0; i < 6; ++i) p.strsg[i] += cstrsg[i] * pv;
    *p.w20 += second * pv;
    *p.w19 += first * pv;
  }
  if (e.IB2_M >= 1) m.BAS2_V3D.store(m.POS_12(e.IELEM, p.igx, p.igy, p.igz, 1, 2), record);
  return most_passes;
}

}  // namespace kesp
