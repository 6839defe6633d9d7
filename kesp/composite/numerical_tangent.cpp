// Numerical tangents of the components of a composite.
#include "composite/numerical_tangent.hpp"

#include <cmath>

#include "composite/classic_mixing.hpp"
#include "composite/layer_rotation.hpp"
#include "composite/serial_parallel_component.hpp"
#include "composite/tangent_engine.hpp"
#include "constitutive/law_dispatch.hpp"
#include "frame/kesp.hpp"
#include "frame/store_layout.hpp"

namespace kesp {

namespace {

// The current row of component `material` of layer KLAY at the point.
std::int64_t current_component_row_sp3d(const Kesp& k, const MixingPoint& p, int material) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  return m.POS_12(e.IELEM, p.igx, p.igy, p.igz, m.LOCMA(e.LPROP, e.KLAY, material) + 1, 2);
}

// The numerical tangent of component `component` (material KPROP) with its current records
// kept aside and stored back, the layer record carrying the tangent.
void tangent_with_records_sp3d(Kesp& k, double* d, double* strain, const double* reference, double* stress,
                               int component, const MixingPoint& p) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  double point[kPointRecordWords], layer[kLayerRecordWords];
  double* vb1 = m.VB1_V3D.data();
  double* vb2 = m.VB2_V3D.data();
  // KPROP must already name the material of `component`: this row is picked by KPROP, while the
  // perturbed calls write to the row of LCPRO(LPROP, KLAY, component). If the two differed, the
  // records of one component would end up in the other's row.
  std::int64_t row = current_component_row_sp3d(k, p, e.KPROP);
  m.BAS2_V3D.load(row, vb2);
  m.BAS1_V3D.load(row, vb1);
  // The copies are needed because vb1 and vb2 are shared buffers that each restore refills before
  // a perturbed call; without them the entry records would be lost.
  for (int w = 0; w < e.IB1_M; ++w) point[w] = vb1[w];
  for (int w = 0; w < e.IB2_M; ++w) layer[w] = vb2[w];
  getct_v3d_(k, d, strain, reference, stress, component, point, layer, p);
  // The stored rows hold what the last perturbed call left. Writing the copies back undoes that,
  // and `layer` by now also carries the tangent, in global axes.
  for (int w = 0; w < e.IB1_M; ++w) vb1[w] = point[w];
  for (int w = 0; w < e.IB2_M; ++w) vb2[w] = layer[w];
  row = current_component_row_sp3d(k, p, e.KPROP);
  m.BAS1_V3D.store(row, vb1);
  m.BAS2_V3D.store(row, vb2);
}

}  // namespace

void getct_v3d_(Kesp& k, double* d, double* strain, const double* reference, double* stress, int component,
                const double* point, double* layer, const MixingPoint& p) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  double strabkp[6], strebkp[6], incstra[6], incstre[6];
  double* vb1 = m.VB1_V3D.data();
  double* vb2 = m.VB2_V3D.data();
  auto restore = [&] {
    for (int w = 0; w < e.IB1_M; ++w) vb1[w] = point[w];
    for (int w = 0; w < e.IB2_M; ++w) vb2[w] = layer[w];
    // KPROP comes before the row, which is looked up by it; a perturbed call could otherwise start
    // from records stored under another material.
    e.KPROP = m.LCPRO(e.LPROP, e.KLAY, component);
    const std::int64_t row = current_component_row_sp3d(k, p, e.KPROP);
    m.BAS1_V3D.store(row, vb1);
    m.BAS2_V3D.store(row, vb2);
    e.IUCOM = component;
  };
  auto call = [&](double* s, double* eps, double* increment) {
    double ignored = 0.0;
    moduco_sp3d_(k, p, s, eps, increment, ignored, ignored);
  };
  {
    // The inner block ends the life of `probes` right after the perturbed calls, before the
    // tangent goes into `layer`. `layer` is also the source of restore, so it must stay unchanged
    // until then.
    const TangentProbes probes(e);
    forward_difference_tangent<6>(d, strain, reference, stress, {strabkp, strebkp, incstra, incstre}, restore, call);
  }
  const int n = e.NSTRE;
  // Changes from column-major with stride 6 to rows of length NSTRE: with NSTRE 6, entry (1, 2)
  // counted from 0 moves from d[13] to word offset 8 of the block.
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) layer[e.IB2_1 + i * n + j] = d[i + 6 * j];
  }
}

void ctan_v3d_(Kesp& k, double* dmatx, double* strain, const double* reference, double* stress, const MixingPoint& p) {
  tangent_with_records_sp3d(k, dmatx, strain, reference, stress, k.ent.IUCOM, p);
}

void numerical_tangent_of_component_v3d(Kesp& k, const MixingPoint& p, MixingComponent& c) {
  const int n = k.ent.NSTR1;
  double strain[6], increment[6], stress[6], reference[6];
  // Works on copies, since the mappings below overwrite their vector and the component's own
  // strain and stress must survive.
  for (int i = 0; i < 6; ++i) {
    strain[i] = c.stratc[i];
    increment[i] = c.stranc[i];
    stress[i] = c.strsgc[i];
  }
  provec_v3d_(c.aemxi, strain, 1, n);
  provec_v3d_(c.aemxi, increment, 1, n);
  provec_v3d_(c.asmti, stress, 1, n);
  // Both vectors are in the real space here, so the difference is the converged strain there. With
  // strain 0.003 and increment 0.001 the reference is 0.002, and a perturbed call gets 0.001 plus
  // its step as increment.
  for (int i = 0; i < 6; ++i) reference[i] = strain[i] - increment[i];
  ctan_v3d_(k, c.dmatx, strain, reference, stress, p);
}

int sp_elastic_tangents_sp3d(const Kesp& k, const MixingPoint& p) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  int elastic = 0;
  for (int q = 1; q <= 2; ++q) {
    const int material = m.LCPRO(e.LPROP, e.KLAY, q);
    // The component number doubles as its bit: matrix 1, fibre 2, both 3. With NALGO 1 or less the
    // record is not read.
    if (e.NALGO <= 1 || m.BAS2_V3D.word(current_component_row_sp3d(k, p, material), 9) != 0.0) elastic |= q;
  }
  return elastic;
}

int ctan_sp3d_(Kesp& k, double* cmat, double* mstrat, const double* mstra0, double* mstrsg, double* cfib,
               double* fstrat, const double* fstra0, double* fstrsg, const LayerRotation& rot, const MixingPoint& p,
               const double* const elastic[2]) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  struct Component {
    double* d;
    double* strain;
    const double* reference;
    double* stress;
  } components[2] = {{cmat, mstrat, mstra0, mstrsg}, {cfib, fstrat, fstra0, fstrsg}};
  int taken = 0;
  // Decided for both components before the first perturbed call rewrites any record.
  const int elastic_tangents = sp_elastic_tangents_sp3d(k, p);
  for (int q = 1; q <= 2; ++q) {
    const Component& c = components[q - 1];
    const int material = m.LCPRO(e.LPROP, e.KLAY, q);
    if ((elastic_tangents & q) == 0) {
      // tangent_with_records_sp3d finds the component's row through KPROP, so it is set first.
      e.KPROP = material;
      tangent_with_records_sp3d(k, c.d, c.strain, c.reference, c.stress, q, p);
      rotm_sp_(c.d, rot, 1);
    } else if (elastic[q - 1] != nullptr) {
      // Already in layer axes, so this branch must not rotate; the other two start from global
      // axes and do.
      for (int i = 0; i < 36; ++i) c.d[i] = elastic[q - 1][i];
      // Whichever branch the fibre takes, KPROP leaves the loop at the fibre material. An elastic
      // matrix component does not touch it.
      if (q == 2) e.KPROP = material;
      taken |= q;
    } else {
      const double* rec = m.BAS4_V3D.record(m.POS_4(e.LPROP, m.LOCMA(e.LPROP, e.KLAY, material) + 1));
      for (int i = 0; i < 6; ++i) {
        // The record keeps the matrix row by row, hence the swapped strides.
        for (int j = 0; j < 6; ++j) c.d[i + j * 6] = rec[e.IB4[4] + 6 * i + j];
      }
      if (q == 2) e.KPROP = material;
      rotm_sp_(c.d, rot, 1);
      taken |= q;
    }
  }
  return taken;
}

}  // namespace kesp
