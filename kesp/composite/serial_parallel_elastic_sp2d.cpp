// Elastic matrices of a layer of a 2D serial-parallel composite.
#include "composite/serial_parallel_elastic_sp2d.hpp"

#include "composite/layer_rotation.hpp"
#include "composite/material_matrices_v2d.hpp"
#include "composite/serial_parallel_composition.hpp"
#include "constitutive/property_table.hpp"
#include "frame/kesp.hpp"

namespace kesp {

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
