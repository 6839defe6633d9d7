// Component call of a serial-parallel layer and its recomposition.
#include "composite/serial_parallel_component.hpp"

#include "composite/classic_mixing.hpp"
#include "constitutive/law_dispatch.hpp"
#include "shell/kesp.hpp"

namespace kesp {

void recomp_sp3d_(Kesp& k, const MixingPoint& p, MixingComponent& c) {
  map_component_back_v3d(k.ent, c);
  store_component_point_v3d(k, p, c);
}

void moduco_sp3d_(Kesp& k, const MixingPoint& p, double* stress, double* strain, double* increment,
                  double& second, double& first, double* leading) {
  ENTEROS& e = k.ent;
  e.KPROP = k.mat.LCPRO(e.LPROP, e.KLAY, e.IUCOM);
  MixingPoint q = p;
  q.strat = strain;
  q.stran = increment;
  MixingComponent c;
  decomp_v3d_(k, q, c);
  double inelastic = 0.0;  // the law's flag; a layer reads its components' records instead
  LawPoint law{c.strsgc, c.stresc, c.strapc, c.strantc, c.dmatx, p.dvolu, &c.second, &c.first,
               c.stratc, c.stranc, c.aemx, c.asmt, c.dmanx, c.rmatx, c.aemxi, c.asmti,
               c.vstranc, c.vstratc, p.fgrad, c.strapm, &inelastic, p.n2, p.n1, c.deepp,
               p.igx, p.igy, p.igz};
  modulp_v3d_(k, law);
  if (leading != nullptr) {
    // The law left the current layer record in VB2_V3D.
    const double* vb2 = k.mat.VB2_V3D.data();
    for (int i = 0; i < e.IB2_1; ++i) leading[i] = vb2[i];
  }
  recomp_sp3d_(k, p, c);
  for (int i = 0; i < 6; ++i) stress[i] = c.strsgc[i];
  first = c.first;
  second = c.second;
}

}  // namespace kesp
