// Component tensors and serial-parallel layer tensors, kept for the run.
#include "composite/composite_cache.hpp"

#include <cstring>

#include "composite/serial_parallel_composition.hpp"
#include "composite/serial_parallel_layer.hpp"
#include "frame/kesp.hpp"
#include "frame/store_layout.hpp"
#include "numerics/kernels.hpp"

namespace kesp {

namespace {

// A 6x6 block stored row by row from word after+1 of a record, as a column-major matrix.
void record_rows6_v3d(const double* record, int after, double* m) {
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) m[i + j * 6] = record[after + 6 * i + j];
  }
}

}  // namespace

// Looks up the row of the component's material record and unpacks it once; later calls return the
// same entry until forget_composite_cache_v3d clears its flag. Callers hold references into the
// vector, and growth would invalidate them, so it is sized for all records at once.
const ComponentTensors& component_tensors_v3d(Kesp& k) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  auto& components = k.composite_cache->components;
  // Sized once, at the first point of the run.
  if (components.size() < m.BAS4_V3D.records()) grow_or_stop(k, components, m.BAS4_V3D.records(), "COMPONENT TENSORS");
  const int row = m.POS_4(e.LPROP, m.LOCMA(e.LPROP, e.KLAY, e.KPROP) + 1);
  ComponentTensors& c = components[static_cast<std::size_t>(row - 1)];
  if (c.formed) return c;
  const double* rec = m.BAS4_V3D.record(row);
  record_rows6_v3d(rec, e.IB4[2], c.aemx);
  record_rows6_v3d(rec, e.IB4[11], c.aemxi);
  record_rows6_v3d(rec, e.IB4[4], c.dmanx);
  record_rows6_v3d(rec, e.IB4[7], c.asmt);
  record_rows6_v3d(rec, e.IB4[10], c.asmti);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) c.rmatx[i + j * 3] = rec[e.IB4[6] + 3 * i + j];
  }
  // The elastic matrix is packed as its upper triangle, row by row, in the first 21 words: w = 0
  // to 5 fill row 0 and w = 6 is entry (1,1). Each word goes to both mirrored places.
  int w = 0;
  for (int i = 0; i < 6; ++i) {
    for (int j = i; j < 6; ++j) c.dmatx[i + j * 6] = c.dmatx[j + i * 6] = rec[w++];
  }
  c.formed = true;
  return c;
}

SerialParallelElasticLayer& sp_elastic_layer_v3d(Kesp& k, double angle) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  auto& layers = k.composite_cache->layers;
  const int per_composite = composite_layer_extent(e);
  const std::size_t count = static_cast<std::size_t>(e.NMATC > 0 ? e.NMATC : 1) * static_cast<std::size_t>(per_composite);
  // Sized once, at the first point of the run.
  if (layers.size() < count) grow_or_stop(k, layers, count, "SP LAYERS");
  // With 5 layers per composite, LPROP 2 and KLAY 3 give index (2 - 1) * 5 + 2 = 7.
  SerialParallelElasticLayer& l =
      layers[static_cast<std::size_t>(e.LPROP - 1) * static_cast<std::size_t>(per_composite) + static_cast<std::size_t>(e.KLAY - 1)];
  const int lprop = e.LPROP, klay = e.KLAY;
  // The angle is compared bit by bit, so 0.0 and -0.0 count as different, which only costs forming
  // the layer again. KPROP is set here too, because the forming path also leaves it at the fibre.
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
  // Both derived tensors rest on cmat, cfib and the rotation just replaced, so they must be formed
  // again.
  l.inverse_formed = l.composed_formed = false;
  l.formed = true;
  return l;
}

const double* sp_elastic_serial_inverse_v3d(Kesp& k, SerialParallelElasticLayer& l) {
  if (!l.inverse_formed) {
    double a[25], dmy[25];
    // Inverts a copy, so the stored serial block survives whatever invert3d_ does to its argument.
    for (int i = 0; i < 25; ++i) a[i] = l.serial[i];
    invert3d_(k, 5, a, l.serial_inverse, dmy);
    l.inverse_formed = true;
  }
  return l.serial_inverse;
}

// pmat and pfib are used only when the tensor is formed; a later call gets the stored one whatever
// fractions it passes, so they must be the layer's own. The inverse has to exist before the
// composition reads it.
const double* sp_elastic_composed_v3d(Kesp& k, SerialParallelElasticLayer& l, double pmat, double pfib) {
  if (!l.composed_formed) {
    sp_elastic_serial_inverse_v3d(k, l);
    ccomp_sp_with_inverse(pmat, l.cmat, pfib, l.cfib, 6, l.serial_inverse, l.composed);
    rotm_sp_(l.composed, l.rot, 2);
    l.composed_formed = true;
  }
  return l.composed;
}

// Clears flags only: the vectors keep their size, so references into them stay valid.
void forget_composite_cache_v3d(Kesp& k) {
  for (ComponentTensors& c : k.composite_cache->components) c.formed = false;
  for (SerialParallelElasticLayer& l : k.composite_cache->layers) l.formed = l.inverse_formed = l.composed_formed = false;
}

void make_family_state(FamilyState<CompositeCache>& held) { held.reset(new CompositeCache()); }
void drop_family_state(CompositeCache* p) { delete p; }

}  // namespace kesp
