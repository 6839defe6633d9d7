// Initial element computations: the composites' elastic and viscous matrices.
#include "solid3d/initial_computations.hpp"

#include "composite/composite_cache.hpp"
#include "composite/serial_parallel_elastic.hpp"
#include "constitutive/elastic_matrix.hpp"
#include "constitutive/property_table.hpp"
#include "frame/kesp.hpp"
#include "numerics/kernels.hpp"

namespace kesp {

// Forms the elastic, inverse and viscous matrices of each composite and stores them in its BAS4
// record, from which resi2d_v3d_ later takes the inverse. An "SP" composite gets its matrices from
// modco_sp3d_; another one sums its components' matrices by their fractions and inverts the sum.
// The loops run on the shared counters LPROP, KLAY, IUCOM and KPROP.
void calcin_v3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  // The tensors the composites keep are formed again from the new material records.
  forget_composite_cache_v3d(k);
  for (e.LPROP = 1; e.LPROP <= e.NMATC; ++e.LPROP) {
    double dmanx[36] = {}, dmanxi[36] = {}, cvisc[36] = {}, work[36];
    double dens = 0.0;
    const int ic = e.LPROP;
    if (m.TYCOM[static_cast<std::size_t>(ic)] == "SP") {
      modco_sp3d_(k, dmanx, cvisc, dmanxi, dens);
    } else {
      // NULAY serves as the layer index here, so the sum runs over the components of that one
      // layer, the layer resi2d_v3d_ also selects.
      e.KLAY = m.NULAY(ic);
      e.KUCOM = m.NUCOM(ic);
      for (e.IUCOM = 1; e.IUCOM <= e.KUCOM; ++e.IUCOM) {
        e.KPROP = m.LCPRO(ic, e.KLAY, e.IUCOM);
        const double part = m.PARTV(ic, e.KLAY, e.IUCOM);
        const double visc = m.NTINT(e.KPROP) == props::kKelvin ? m.PROPS(e.KPROP, props::kViscosity) : 0.0;
        double dc[36], dci[36], r[9];
        modps_v3d_(k, dc, dci, r);
        for (int i = 0; i < 36; ++i) {
          dmanx[i] += part * dc[i];
          cvisc[i] += part * visc * dc[i];
        }
        dens += part * m.PROPS(e.KPROP, props::kDensity);
      }
      invert3d_(k, e.NSTR1, dmanx, dmanxi, work);
    }
    e.KLAY = 1;
    double* vb4 = m.VB4_V3D.data();
    for (int i = 0; i < 36; ++i) vb4[e.IB4[2] + i] = 0.0;
    for (int i = 0; i < 9; ++i) vb4[e.IB4[6] + i] = 0.0;
    // The local matrices are column-major and the record is row by row: entry (0, 2) moves from
    // local index 12 to record offset 2. Readers of the record must index it as 6 * i + j.
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) {
        vb4[e.IB4[4] + 6 * i + j] = dmanx[i + j * 6];
        vb4[e.IB4[8] + 6 * i + j] = dmanxi[i + j * 6];
        vb4[e.IB4[13] + 6 * i + j] = cvisc[i + j * 6];
      }
    }
    double* rec = m.BAS4_V3D.record(m.POS_4(ic, 1));
    for (int w = 0; w < e.IB4_M; ++w) rec[w] = vb4[w];
    (void)dens;  // the mass forms its own mixture density
  }
}

}  // namespace kesp
