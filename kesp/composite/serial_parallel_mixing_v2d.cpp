// Serial-parallel mixing manager of the 2D family.
#include "composite/serial_parallel_mixing_v2d.hpp"

#include <ostream>

#include "composite/layer_rotation.hpp"
#include "composite/serial_parallel_layer_sp2d.hpp"
#include "composite/serial_parallel_v2d_component.hpp"
#include "composite/tangent_engine.hpp"
#include "constitutive/tensor_maps_v2d.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "veldran/list_directed.hpp"

namespace kesp {

int sp_mnger_v2d_(Kesp& k, PlaneMixingPoint& p) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  // The point's layer record starts every pass cleared and elastic.
  double* vb2 = m.VB2_V2D.data();
  for (int w = 0; w < e.IB2_M; ++w) vb2[w] = 0.0;
  vb2[8] = 1.0;
  if (e.IB2_M >= 1) {
    m.BAS2_V2D.store(m.POS_12(e.IELEM, p.igaux, p.igauy, 1, 1, 2), vb2);
  }
  for (int i = 0; i < 4; ++i) p.stress[i] = 0.0;
  *p.scal2 = 0.0;
  *p.scal1 = 0.0;
  e.KLAY = 1;
  const int layers = m.NULAY(e.LPROP);
  int most_passes = 0;
  for (e.KLAY = 1; e.KLAY <= layers; ++e.KLAY) {
    double pmat = 0.0, pfib = 0.0, msste[2] = {0.0, 0.0};
    double lstrat[4], mstra0[4], fstra0[4], mstrat[4], fstrat[4], mstran[4], fstran[4];
    double mstrsg[4], fstrsg[4], mfstre[4], cstrsg[4];
    double cmat[16], cfib[16], tcom[9];
    double msecond = 0.0, mfirst = 0.0, fsecond = 0.0, ffirst = 0.0;
    laypar_sp2d_(k, k.sp2d->buckling, pmat, pfib, mstra0, fstra0, msste, cmat, cfib, tcom, p.strains, lstrat, p.igaux,
                 p.igauy);
    strapred_sp2d_(k, lstrat, mstra0, fstra0, mstrat, cmat, cfib, pmat, pfib, tcom);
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
      for (int i = 1; i < 4; ++i) fstrat[i] = (lstrat[i] - pmat * mstrat[i]) * over_pfib;
      fstrat[0] = mstrat[0];
      rotv_sp_(mstrat, tcom, 4, 2, 1);
      rotv_sp_(fstrat, tcom, 4, 2, 1);
      // The matrix call hands its damage to the fibre call through the flag.
      double flag = -1.0;
      e.IUCOM = 1;
      for (int i = 0; i < 4; ++i) {
        mstrsg[i] = 0.0;
        mstran[i] = mstrat[i] - mstra0[i];
      }
      moduco_sp2d_(k, p, mstrsg, mstrat, mstran, msecond, mfirst, flag, cmat, msste);
      e.IUCOM = 2;
      for (int i = 0; i < 4; ++i) {
        fstrsg[i] = 0.0;
        fstran[i] = fstrat[i] - fstra0[i];
      }
      moduco_sp2d_(k, p, fstrsg, fstrat, fstran, fsecond, ffirst, flag, cfib, msste);
      double errsp = 0.0, tolsp = 0.0;
      if (conver_sp2d_(lstrat, cmat, mstrsg, cfib, fstrsg, mfstre, tcom, errsp, tolsp) == 1) break;
      if (itsp >= kSerialPassLimitV2d) {
        *k.screen << veldran::format_list("Error:", errsp, "Toler:", tolsp);
        k.screen->flush();
        stop_v2d(k, "NO CONVERGENCE REACHED IN SP RoM", "", static_cast<float>(e.IELEM), static_cast<float>(e.KLAY));
      }
      ctan_sp2d_(k, cmat, mstrat, mstra0, mstrsg, cfib, fstrat, fstra0, fstrsg, tcom, p);
      // Newton correction of the serial matrix strain.
      double jacob[9], jacoi[9], dummy[9];
      const double fibre_weight = over_pfib * pmat;
      for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) jacob[i + j * 3] = cmat[(i + 1) + (j + 1) * 4] + fibre_weight * cfib[(i + 1) + (j + 1) * 4];
      }
      invert_v2d_(k, 3, jacob, jacoi, dummy);
      rotv_sp_(mstrat, tcom, 4, 1, 1);
      for (int i = 0; i < 3; ++i) {
        double s = 0.0;
        for (int l = 0; l < 3; ++l) s += jacoi[i + l * 3] * mfstre[l + 1];
        mstrat[i + 1] -= s;
      }
    }
    if (itsp > most_passes) most_passes = itsp;
    ctan_sp2d_(k, cmat, mstrat, mstra0, mstrsg, cfib, fstrat, fstra0, fstrsg, tcom, p);
    rotv_sp_(mstrsg, tcom, 4, 1, 2);
    rotv_sp_(fstrsg, tcom, 4, 1, 2);
    cstrsg[0] = mstrsg[0] * pmat + fstrsg[0] * pfib;
    for (int i = 1; i < 4; ++i) cstrsg[i] = mstrsg[i];
    const double second = pmat * msecond + pfib * fsecond, first = pmat * mfirst + pfib * ffirst;
    rotv_sp_(cstrsg, tcom, 4, 2, 2);
    azedb2_sp2d_(k, pmat, cmat, pfib, cfib, tcom, 4, p.igaux, p.igauy);
    const double pv = m.PVLAY(e.LPROP, e.KLAY);
    for (int i = 0; i < 4; ++i) p.stress[i] += cstrsg[i] * pv;
    *p.scal2 += second * pv;
    *p.scal1 += first * pv;
  }
  return most_passes;
}

}  // namespace kesp
