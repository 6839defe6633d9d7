// Component call of a 2D serial-parallel layer with the fibre micro-buckling step, and its
// recomposition.
#include "composite/serial_parallel_v2d_component.hpp"

#include <algorithm>
#include <cstdint>

#include "composite/layer_rotation.hpp"
#include "constitutive/law_dispatch_v2d.hpp"
#include "frame/kesp.hpp"

namespace kesp {

namespace {

// The fibre micro-buckling step of component IUCOM (material KPROP), between its decomposition
// and its law. The law starts from the converged layer record, so what the step writes there
// reaches the component's current record; `converged` is that record's row, kept in SAVED as
// found.
void buckling_step_sp2d(Kesp& k, const PlaneMixingPoint& p, PlaneMixingComponent& c, std::int64_t converged,
                        const double* strain, const double* increment, double& flag, double* tangent,
                        const double* msste) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  SerialParallelWorkV2d& w = *k.sp2d;
  double* vb2 = m.VB2_V2D.data();
  m.BAS2_V2D.load(converged, vb2);
  std::copy(vb2, vb2 + e.IB2_M, w.SAVED);
  if (e.IUCOM == 1) {
    // The matrix carries the stresses of the fibre's waviness.
    vb2[12] = msste[0];
    vb2[13] = msste[1];
    m.BAS2_V2D.store(converged, vb2);
    return;
  }
  double amp = vb2[12], wlen = vb2[13], red = vb2[14];
  const double df = vb2[5];
  for (int i = 0; i < 4; ++i) w.LSTRAT[i] = strain[i];
  rotv_sp_(w.LSTRAT, c.rmatx, 4, 1, 1);
  const bool compressed = w.LSTRAT[0] < 0.0;
  if (amp == 0.0) {
    if (compressed) {
      buck_strai_(k, w.buckling, c.dmanx, c.dmanxi, c.rmatx, strain, increment, c.stresc, flag, tangent,
                  m.FIBUCK(e.LPROP, e.KLAY, 1), amp, wlen, red, df, p.igaux, p.igauy);
    }
  } else if (compressed) {
    buck_curved_(k, w.buckling, strain, increment, c.stresc, flag, c.dmanx, c.dmanxi, tangent, c.rmatx, amp, wlen,
                 red, df, p.igaux, p.igauy);
  } else {
    strai_conv_(k, p.igaux, p.igauy);
  }
}

}  // namespace

void recomp_sp2d_(Kesp& k, const PlaneMixingPoint& p, PlaneMixingComponent& c) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  map_component_back_v2d(e, c);
  store_component_point_v2d(k, p, c, m.LOCMA(e.LPROP, e.KLAY, e.KPROP) + 1);
}

void moduco_sp2d_(Kesp& k, const PlaneMixingPoint& p, double* stress, double* strain, double* increment,
                  double& second, double& first, double& flag, double* tangent, const double* msste) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  PlaneMixingComponent& c = k.sp2d->component;
  e.KPROP = m.LCPRO(e.LPROP, e.KLAY, e.IUCOM);
  PlaneMixingPoint q = p;
  q.strains = strain;
  q.dstra = increment;
  decomp_v2d_(k, q, c);
  // The buckling step runs for the serial iteration of a layer with a fibre radius, not for the
  // perturbed calls of a numerical tangent (flag -2).
  std::int64_t converged = 0;
  if (flag >= -1.0 && m.FIBUCK(e.LPROP, e.KLAY, 1) != 0.0) {
    converged = m.POS_12(e.IELEM, p.igaux, p.igauy, 1, m.LOCMA(e.LPROP, e.KLAY, e.KPROP) + 1, 1);
    buckling_step_sp2d(k, p, c, converged, strain, increment, flag, tangent, msste);
  }
  int request = 0;  // the layer reads its components' records instead
  PlaneLawPoint law{c.strsgc, c.stresc, c.strapc, c.strantc, c.dmatx, p.dvolu, &c.scal2, &c.scal1,
                    c.stratc, c.stranc, c.aemx, c.asmt, c.dmanx, c.rmatx, c.aemxi, c.asmti,
                    c.vstranc, c.vstratc, p.fgrad, c.strapm, &request, p.t, p.s, p.igaux, p.igauy};
  modulp_v2d_(k, law);
  // The matrix hands its damage on to the fibre call that follows.
  double* vb2 = m.VB2_V2D.data();
  if (flag == -1.0) flag = std::max(vb2[5], vb2[14]);
  recomp_sp2d_(k, p, c);
  for (int i = 0; i < 4; ++i) stress[i] = c.strsgc[i];
  first = c.scal1;
  second = c.scal2;
  // Whatever the step wrote into the converged record has reached the current one: the
  // converged record goes back to what the call found.
  if (converged != 0) {
    std::copy(k.sp2d->SAVED, k.sp2d->SAVED + e.IB2_M, vb2);
    m.BAS2_V2D.store(converged, vb2);
  }
}

void make_family_state(FamilyState<SerialParallelWorkV2d>& held) { held.reset(new SerialParallelWorkV2d()); }
void drop_family_state(SerialParallelWorkV2d* p) { delete p; }

}  // namespace kesp
