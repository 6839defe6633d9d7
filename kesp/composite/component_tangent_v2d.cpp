// The numerical tangent of a component of a 2D classic composite.
#include "composite/component_tangent_v2d.hpp"

#include <algorithm>
#include <cstdint>

#include "composite/classic_mixing_v2d.hpp"
#include "composite/serial_parallel_v2d_component.hpp"
#include "constitutive/tensor_maps_v2d.hpp"
#include "frame/kesp.hpp"

namespace kesp {

// Finds a component's 4x4 tangent by letting getct_v2d_ work on copies of its Gauss and layer
// records, which are then written back to the same rows. The classic mixing enters one level
// higher, where strain, increment and stress are first mapped with the component's own tensors and
// the reference strain is formed from them. LPROP, KLAY, KPROP, IUCOM and IELEM are read from
// shared state, so they must already point at the component.
void ctan_v2d_(Kesp& k, double* dmatx, double* strain, const double* reference, double* stress,
               const PlaneMixingPoint& p) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int locma = m.LOCMA(e.LPROP, e.KLAY, e.KPROP);
  const std::int64_t row = m.POS_12(e.IELEM, p.igaux, p.igauy, 1, locma + 1, 2);
  double* vb1 = m.VB1_V2D.data();
  double* vb2 = m.VB2_V2D.data();
  m.BAS2_V2D.load(row, vb2);
  m.BAS1_V2D.load(row, vb1);
  // Results are taken from these local copies after the call, so it does not matter what the
  // shared buffers VB1_V2D and VB2_V2D hold in those words by then.
  double point[kPlanePointRecordWords], layer[kPlaneLayerRecordWords];
  std::copy(vb1, vb1 + e.IB1_M, point);
  std::copy(vb2, vb2 + e.IB2_M, layer);
  getct_v2d_(k, dmatx, strain, reference, stress, e.IUCOM, point, layer, p);
  std::copy(point, point + e.IB1_M, vb1);
  std::copy(layer, layer + e.IB2_M, vb2);
  m.BAS1_V2D.store(row, vb1);
  m.BAS2_V2D.store(row, vb2);
  // Plane stress: the out-of-plane normal component keeps its elastic row and column.
  if (e.NTYPE == 3) fillctan_(k, dmatx, locma);
}

void numerical_tangent_of_component_v2d(Kesp& k, const PlaneMixingPoint& p, PlaneMixingComponent& c) {
  ENTEROS& e = k.ent;
  const int n = e.NSTR1;
  // Zeroed because only NSTR1 entries are copied in below; reference is then filled over all four.
  double strain[4] = {}, increment[4] = {}, stress[4] = {}, reference[4];
  for (int i = 0; i < n; ++i) {
    strain[i] = c.stratc[i];
    increment[i] = c.stranc[i];
    stress[i] = c.strsgc[i];
  }
  provec_v2d_(c.aemxi, strain, 1, n);
  provec_v2d_(c.aemxi, increment, 1, n);
  provec_v2d_(c.asmti, stress, 1, n);
  for (int i = 0; i < 4; ++i) reference[i] = strain[i] - increment[i];
  ctan_v2d_(k, c.dmatx, strain, reference, stress, p);
}

}  // namespace kesp
