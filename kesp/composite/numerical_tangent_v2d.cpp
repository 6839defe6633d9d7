// Numerical tangents of the components of a 2D serial-parallel layer.
#include <algorithm>
#include <cstdint>

#include "composite/layer_rotation.hpp"
#include "composite/serial_parallel_v2d_component.hpp"
#include "composite/tangent_engine.hpp"
#include "frame/kesp.hpp"

namespace kesp {

namespace {

// The current row of component `material` of layer KLAY at the point.
std::int64_t current_component_row_sp2d(const Kesp& k, const PlaneMixingPoint& p, int material) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  // A plane point has two indices, so the third is fixed at 1.
  return m.POS_12(e.IELEM, p.igaux, p.igauy, 1, m.LOCMA(e.LPROP, e.KLAY, material) + 1, 2);
}

// The elastic matrix (global axes, column-major) of the component whose LOCMA is `locma`; the
// material record is left in VB4_V2D.
void component_elastic_sp2d(Kesp& k, int locma, double* d) {
  const ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  double* vb4 = m.VB4_V2D.data();
  const double* rec = m.BAS4_V2D.record(m.POS_4(e.LPROP, locma + 1));
  // The whole record is copied, not just the matrix, so VB4_V2D describes this component until the
  // next call replaces it.
  std::copy(rec, rec + e.IB4_M, vb4);
  for (int i = 0; i < 4; ++i) {
    // Stored by rows, returned by columns: entry (1, 2) counted from 0 is read at offset 6 and
    // written to d[9].
    for (int j = 0; j < 4; ++j) d[i + 4 * j] = vb4[e.IB4[4] + 4 * i + j];
  }
}

}  // namespace

void getct_sp2d_(Kesp& k, double* d, double* strain, const double* reference, double* stress, int component,
                 const double* point, double* layer, const PlaneMixingPoint& p) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  SerialParallelWorkV2d& w = *k.sp2d;
  double* vb1 = m.VB1_V2D.data();
  double* vb2 = m.VB2_V2D.data();
  auto restore = [&] {
    std::copy(point, point + e.IB1_M, vb1);
    std::copy(layer, layer + e.IB2_M, vb2);
    // Set before the row lookup, which depends on it, so that the records go back under this
    // component's material.
    e.KPROP = m.LCPRO(e.LPROP, e.KLAY, component);
    const std::int64_t row = current_component_row_sp2d(k, p, e.KPROP);
    m.BAS1_V2D.store(row, vb1);
    m.BAS2_V2D.store(row, vb2);
    e.IUCOM = component;
  };
  auto call = [&](double* s, double* eps, double* increment) {
    // Without the buckling step: the perturbed calls leave the fibre's wave as it is.
    double flag = -2.0, ignored = 0.0;
    moduco_sp2d_(k, p, s, eps, increment, ignored, ignored, flag, w.DUMM, w.DUMM2);
  };
  {
    const TangentProbes probes(e);
    forward_difference_tangent<4>(d, strain, reference, stress, {w.STRABKP, w.STREBKP, w.INCSTRA, w.INCSTRE}, restore,
                                  call);
  }
  // Written after the last perturbed call, because restore copies from `layer` and would otherwise
  // hand the tangent's words to the law.
  const int n = e.NSTRE;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) layer[e.IB2_1 + i * n + j] = d[i + 4 * j];
  }
}

void fillctan_(Kesp& k, double* d, int locma) {
  const ENTEROS& e = k.ent;
  double* cini = k.sp2d->CINI;
  // CINI is a work array in the shared 2D state, separate from d, so the numerical entries that
  // are kept are not overwritten.
  component_elastic_sp2d(k, locma, cini);
  // With NSTR1 equal to 4, r is 3: row 3 and column 3 become elastic, meeting at d[15], and the
  // leading 3 x 3 block stays numerical.
  const int r = e.NSTR1 - 1;
  for (int j = 0; j < 4; ++j) d[r + 4 * j] = cini[r + 4 * j];
  for (int i = 0; i < 4; ++i) d[i + 4 * 3] = cini[i + 4 * 3];
}

void ctan_sp2d_(Kesp& k, double* cmat, double* mstrat, const double* mstra0, double* mstrsg, double* cfib,
                double* fstrat, const double* fstra0, double* fstrsg, const double* tcom, const PlaneMixingPoint& p) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  SerialParallelWorkV2d& w = *k.sp2d;
  struct Component {
    double* d;
    double* strain;
    const double* reference;
    double* stress;
  } components[2] = {{cmat, mstrat, mstra0, mstrsg}, {cfib, fstrat, fstra0, fstrsg}};
  double* vb1 = m.VB1_V2D.data();
  double* vb2 = m.VB2_V2D.data();
  for (int q = 1; q <= 2; ++q) {
    const Component& c = components[q - 1];
    const int material = m.LCPRO(e.LPROP, e.KLAY, q);
    // Set in both cases, so KPROP is left at the fibre material on return.
    e.KPROP = material;
    const int locma = m.LOCMA(e.LPROP, e.KLAY, material);
    std::int64_t row = current_component_row_sp2d(k, p, material);
    m.BAS2_V2D.load(row, vb2);
    // vb2[8] is word 9 of the layer record, and exactly 0 means inelastic. The point record is
    // loaded just in this case, as the elastic matrix does not need it.
    if (e.NALGO > 1 && vb2[8] == 0.0) {
      m.BAS1_V2D.load(row, vb1);
      // POINT and LAYER hold the entry records while vb1 and vb2 are refilled for each perturbed
      // call; getct_sp2d_ then adds the tangent to LAYER.
      std::copy(vb1, vb1 + e.IB1_M, w.POINT);
      std::copy(vb2, vb2 + e.IB2_M, w.LAYER);
      getct_sp2d_(k, c.d, c.strain, c.reference, c.stress, q, w.POINT, w.LAYER, p);
      std::copy(w.POINT, w.POINT + e.IB1_M, vb1);
      std::copy(w.LAYER, w.LAYER + e.IB2_M, vb2);
      // Puts the entry records back over those of the last perturbed call. The tangent stored with
      // them is the one in global axes, before the plane stress replacement and the rotation
      // below.
      row = current_component_row_sp2d(k, p, e.KPROP);
      m.BAS1_V2D.store(row, vb1);
      m.BAS2_V2D.store(row, vb2);
      // Plane stress: the out-of-plane normal component keeps its elastic row and column.
      if (e.NTYPE == 3) fillctan_(k, c.d, locma);
    } else {
      component_elastic_sp2d(k, locma, c.d);
    }
    // Comes last because both the numerical and the elastic matrix are in global axes, and
    // fillctan_ must combine them there. Rotating earlier would mix entries of two axis systems.
    rotm_sp_(c.d, tcom, 4, 1);
  }
}

}  // namespace kesp
