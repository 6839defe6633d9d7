// Elastic matrix of a serial-parallel composite.
#include "composite/serial_parallel_elastic.hpp"

#include "composite/layer_rotation.hpp"
#include "composite/serial_parallel_composition.hpp"
#include "constitutive/elastic_matrix.hpp"
#include "constitutive/property_table.hpp"
#include "frame/kesp.hpp"
#include "numerics/kernels.hpp"

namespace kesp {

// Sums the elastic matrix, viscous matrix and density of a composite over its layers, then inverts
// the elastic sum. In each layer the two component matrices are turned into the fibre's axes,
// composed there and turned back before the layer's fraction weights them. KLAY is itself the loop
// counter, and KPROP must be set before each modps_v3d_ call, which takes no material argument.
void modco_sp3d_(Kesp& k, double* dmatc, double* dvisc, double* dmatci, double& densc) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const int lprop = e.LPROP;
  for (e.KLAY = 1; e.KLAY <= m.NULAY(lprop); ++e.KLAY) {
    const double pv = m.PVLAY(lprop, e.KLAY);
    double cmat[36], cfib[36], aux[36], tcom[9], dmanx[36], cvisc[36];
    // Matrix, then fibre: the fibre's rotation defines the layer axes.
    e.KPROP = m.LCPRO(lprop, e.KLAY, 1);
    const double pmat = m.PARTV(lprop, e.KLAY, 1);
    double density = pmat * m.PROPS(e.KPROP, props::kDensity);
    const double vm = m.NTINT(e.KPROP) == props::kKelvin ? m.PROPS(e.KPROP, props::kViscosity) : 0.0;
    modps_v3d_(k, cmat, aux, tcom);
    e.KPROP = m.LCPRO(lprop, e.KLAY, 2);
    const double pfib = m.PARTV(lprop, e.KLAY, 2);
    density += pfib * m.PROPS(e.KPROP, props::kDensity);
    const double vf = m.NTINT(e.KPROP) == props::kKelvin ? m.PROPS(e.KPROP, props::kViscosity) : 0.0;
    modps_v3d_(k, cfib, aux, tcom);
    rotm_sp_(cmat, tcom, 6, 1);
    rotm_sp_(cfib, tcom, 6, 1);
    ccomp_sp_(k, pmat, cmat, pfib, cfib, 6, dmanx);
    const bool viscous = ccomp_visc_sp(k, pmat, vm, cmat, pfib, vf, cfib, 6, cvisc);
    rotm_sp_(dmanx, tcom, 6, 2);
    // Without a viscous component cvisc is all zeros, so turning it would change nothing and the
    // sum below can still read it.
    if (viscous) rotm_sp_(cvisc, tcom, 6, 2);
    for (int i = 0; i < 36; ++i) {
      dmatc[i] += pv * dmanx[i];
      dvisc[i] += pv * cvisc[i];
    }
    densc += pv * density;
  }
  double copy[36], work[36];
  // The inversion works on a copy, so dmatc keeps the sum for the caller.
  for (int i = 0; i < 36; ++i) copy[i] = dmatc[i];
  invert3d_(k, e.NSTR1, copy, dmatci, work);
}

}  // namespace kesp
