// Elastic tensors of the serial-parallel layers, kept for the run.
#include "composite/serial_parallel_layer_cache.hpp"

#include <cstring>

#include "composite/serial_parallel_composition.hpp"
#include "composite/serial_parallel_layer.hpp"
#include "shell/kesp.hpp"
#include "solid3d/kernels.hpp"
#include "solid3d/store_layout.hpp"

namespace kesp {

// Fills one slot per composite and layer in stages: matrices, rotation and serial block on the
// first request, the serial inverse and composed tensor only when asked for. A new angle refills
// the slot and drops both later stages. Each stage builds on the one before, so a slot must come
// from sp_elastic_layer_v3d first.
SerialParallelElasticLayer& sp_elastic_layer_v3d(Kesp& k, double angle) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  auto& layers = k.sp_elastic.layers;
  const int per_composite = composite_layer_extent(e);
  const std::size_t count = static_cast<std::size_t>(e.NMATC > 0 ? e.NMATC : 1) * static_cast<std::size_t>(per_composite);
  // Sized once, at the first point of the run.
  if (layers.size() < count) grow_or_stop(k, layers, count, "SP LAYERS");
  // LPROP and KLAY count from 1: with 4 layers per composite, composite 2, layer 3 takes slot 1 *
  // 4 + 2 = 6.
  SerialParallelElasticLayer& l =
      layers[static_cast<std::size_t>(e.LPROP - 1) * static_cast<std::size_t>(per_composite) + static_cast<std::size_t>(e.KLAY - 1)];
  const int lprop = e.LPROP, klay = e.KLAY;
  // Compared bit for bit, so 0.0 and -0.0 form the layer again.
  if (l.formed && std::memcmp(&l.angle, &angle, sizeof angle) == 0) {
    e.KPROP = m.LCPRO(lprop, klay, 2);
    return l;
  }
  component_elastic_sp3d(k, m.LCPRO(lprop, klay, 1), l.cmat);
  component_elastic_sp3d(k, m.LCPRO(lprop, klay, 2), l.cfib);
  e.KPROP = m.LCPRO(lprop, klay, 2);
  layer_rotation_sp3d(k, e.KPROP, angle, l.rot.r);
  layer_rotation_of(l.rot);
  rotm_sp_(l.cmat, l.rot, 1);
  rotm_sp_(l.cfib, l.rot, 1);
  serial_block_sp(m.PARTV(lprop, klay, 1), l.cmat, m.PARTV(lprop, klay, 2), l.cfib, 6, l.serial);
  l.angle = angle;
  l.inverse_formed = l.composed_formed = false;
  l.formed = true;
  return l;
}

const double* sp_elastic_serial_inverse_v3d(Kesp& k, SerialParallelElasticLayer& l) {
  if (!l.inverse_formed) {
    // Inverts a copy, since azedb2_sp3d_ needs the bits of l.serial unchanged for its comparison.
    double a[25], dmy[25];
    for (int i = 0; i < 25; ++i) a[i] = l.serial[i];
    invert3d_(k, 5, a, l.serial_inverse, dmy);
    l.inverse_formed = true;
  }
  return l.serial_inverse;
}

// The fractions count only when the tensor is formed; later calls return the kept one.
const double* sp_elastic_composed_v3d(Kesp& k, SerialParallelElasticLayer& l, double pmat, double pfib) {
  if (!l.composed_formed) {
    sp_elastic_serial_inverse_v3d(k, l);
    ccomp_sp_with_inverse(pmat, l.cmat, pfib, l.cfib, 6, l.serial_inverse, l.composed);
    rotm_sp_(l.composed, l.rot, 2);
    l.composed_formed = true;
  }
  return l.composed;
}

// Clears flags only; the storage stays and the next request refills a slot.
void forget_sp_elastic_layers_v3d(Kesp& k) {
  for (SerialParallelElasticLayer& l : k.sp_elastic.layers) l.formed = l.inverse_formed = l.composed_formed = false;
}

}  // namespace kesp
