// Constitutive matrices of a composite at an integration point.
#include "composite/composite_tensor.hpp"

#include "composite/composite_cache.hpp"
#include "frame/kesp.hpp"

namespace kesp {

// Chooses the matrices from which a composite point's stiffness starts. cglobso_v3d_ first fills
// the elastic and viscous matrices, composing the elastic one layer by layer for a serial-parallel
// composite, and then puts the stored tangent over the elastic one when the point's record and the
// stage of the analysis call for it. The test for an elastic prediction can hold that replacement
// back.
bool elastic_prediction(const Kesp& k) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  if (e.NALGO != 2 || e.IITER != 1 || e.LARGE != 0 || e.KARCL != 0 || e.IDINA != 0) return false;
  // TFACT already includes FACTO: with TFACT 0.8 and FACTO -0.2 the factor before was 1.0, and
  // -0.2 * 1.0 < 0 marks a turn. In a first increment the difference is 0, so the test fails.
  if (!(e.FACTO * (e.TFACT - e.FACTO) < 0.0)) return false;
  // Only the increment that turns the load round: the next ones of the same direction carry on
  // the reverse flow their converged tangents describe.
  if (e.FACTP * e.FACTO > 0.0) return false;
  const int lprop = e.LPROP;
  for (int l = 1; l <= m.NULAY(lprop); ++l) {
    for (int c = 1; c <= m.NUCOM(lprop); ++c) {
      switch (m.NTINT(m.LCPRO(lprop, l, c))) {
        case 0: case 1: case 2: case 3: case 8: case 9: case 10: case 14:
          break;
        default:
          return false;
      }
    }
  }
  return true;
}


void cglobso_0ri_v3d_(Kesp& k, double* tensor, double angle) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const int lprop = e.LPROP;
  for (int i = 0; i < 36; ++i) tensor[i] = 0.0;
  // The shared KLAY is itself the loop counter, because sp_elastic_layer_v3d finds its layer
  // through it.
  for (e.KLAY = 1; e.KLAY <= m.NULAY(lprop); ++e.KLAY) {
    SerialParallelElasticLayer& layer = sp_elastic_layer_v3d(k, angle);
    const double* ccomp = sp_elastic_composed_v3d(k, layer, m.PARTV(lprop, e.KLAY, 1), m.PARTV(lprop, e.KLAY, 2));
    const double pv = m.PVLAY(lprop, e.KLAY);
    for (int i = 0; i < 36; ++i) tensor[i] += pv * ccomp[i];
  }
}

void cglobso_v3d_(Kesp& k, double* aux1, double* aux3, int igx, int igy, int igz, double angle) {
  const ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const double* rec = m.BAS4_V3D.record(m.POS_4(e.LPROP, 1));
  const bool serial_parallel = m.TYCOM[static_cast<std::size_t>(e.LPROP)] == "SP";
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      if (!serial_parallel) aux1[i + j * 6] = rec[e.IB4[4] + 6 * i + j];
      aux3[i + j * 6] = rec[e.IB4[13] + 6 * i + j];
    }
  }
  if (serial_parallel) cglobso_0ri_v3d_(k, aux1, angle);
  double* vb2 = m.VB2_V3D.data();
  m.BAS2_V3D.load(m.POS_12(e.IELEM, igx, igy, igz, 1, 2), vb2);
  const bool later = e.ICARG >= 2 || e.IINCS >= 2 || e.IITER >= 2;
  // The layer record must be loaded before this test, which reads its word 8, and it also supplies
  // the tangent. If NSTRE is below 6, the remaining rows and columns keep their elastic values.
  if (later && (vb2[8] == 0.0 || e.LARGE != 0) && e.KRESL < 2 && e.NTYPE < 20 && !elastic_prediction(k)) {
    for (int i = 0; i < e.NSTRE; ++i) {
      for (int j = 0; j < e.NSTRE; ++j) aux1[i + j * 6] = vb2[e.IB2_1 + i * e.NSTRE + j];
    }
  }
}

}  // namespace kesp
