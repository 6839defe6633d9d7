// Initial constitutive matrices of the 2D family.
#include "plane2d/initial_matrices_v2d.hpp"

#include <cmath>
#include <string>

#include "composite/layer_rotation.hpp"
#include "composite/serial_parallel_elastic_sp2d.hpp"
#include "constitutive/property_table.hpp"
#include "constitutive/tensor_maps_v2d.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"

namespace kesp {

// Reads the type straight from the packed column, where word IB5[8] + 2 is VAREL(2), so the
// current element is not disturbed. Types 6, 6, 4 give 4: a thermal type is only remembered until
// the scan ends.
int material_element_type_v2d(const Kesp& k) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  int thermal = 0;
  for (int el = 1; el <= e.NELEM; ++el) {
    const int t = static_cast<int>(m.VBAS5(e.IB5[8] + 2, el));
    if (t >= 3 && t <= 5) return t;
    if (thermal == 0 && thermal_type(t)) thermal = t;
  }
  return thermal != 0 ? thermal : e.NTYPE;
}

void calcin_v2d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int kept_type = e.NTYPE;
  e.NTYPE = material_element_type_v2d(k);
  // The loop counters live in the context because the routines called receive only k and find the
  // material, layer and component there.
  for (e.LPROP = 1; e.LPROP <= e.NMATC; ++e.LPROP) {
    const int c = e.LPROP;
    double dmanx[16] = {}, dmanxi[16], dmant[16] = {}, cvisc[16] = {}, work[16];
    if (m.TYCOM[static_cast<std::size_t>(c)] == "SP") {
      for (e.KLAY = 1; e.KLAY <= m.NULAY(c); ++e.KLAY) {
        const double w = m.PVLAY(c, e.KLAY);
        double dl[16], vl[16], tl[16], density = 0.0;
        clay_sp2d_(k, dl, vl, tl, density);
        for (int i = 0; i < 16; ++i) {
          dmanx[i] += w * dl[i];
          cvisc[i] += w * vl[i];
          dmant[i] += w * tl[i];
        }
      }
    } else {
      // Other composites mix the components of one layer, the one numbered NULAY(c).
      e.KLAY = m.NULAY(c);
      e.KUCOM = m.NUCOM(c);
      for (e.IUCOM = 1; e.IUCOM <= e.KUCOM; ++e.IUCOM) {
        e.KPROP = m.LCPRO(c, e.KLAY, e.IUCOM);
        const double v = m.PARTV(c, e.KLAY, e.IUCOM);
        // Only Kelvin components contribute damping: a fraction of 0.4 with viscosity 0.05 adds
        // 0.02 times the component's matrix.
        const double eta = m.NTINT(e.KPROP) == props::kKelvin ? m.PROPS(e.KPROP, props::kViscosity) : 0.0;
        double dc[16], dci[16], tc[16], r[9];
        modps_v2d_(k, dc, dci, tc, r);
        for (int i = 0; i < 16; ++i) {
          dmanx[i] += v * dc[i];
          cvisc[i] += eta * v * dc[i];
          dmant[i] += v * tc[i];
        }
      }
    }
    // The inverse is taken of the finished mixture, not mixed from the component inverses: halves
    // of stiffness 2 and 6 give 4 and so 0.25, not 0.33.
    invert_v2d_(k, 4, dmanx, dmanxi, work);
    e.KLAY = 1;
    double* vb4 = m.VB4_V2D.data();
    const int* ib = e.IB4;
    // VB4 is reused for each material and copied out whole below, so the blocks that get no matrix
    // here are zeroed first.
    for (int w = 0; w < 10; ++w) vb4[w] = 0.0;
    for (int w = 0; w < 16; ++w) vb4[ib[2] + w] = 0.0;
    for (int w = 0; w < 9; ++w) vb4[ib[6] + w] = 0.0;
    for (int w = 0; w < 10; ++w) vb4[ib[14] + w] = 0.0;
    store_rows4(dmanx, vb4, ib[4]);
    store_rows4(dmanxi, vb4, ib[8]);
    store_rows4(cvisc, vb4, ib[13]);
    store_packed4(dmant, vb4, ib[15]);
    double* rec = m.BAS4_V2D.record(m.POS_4(c, 1));
    for (int w = 0; w < e.IB4_M; ++w) rec[w] = vb4[w];
  }
  // Gives the current element its own type back after the loop has borrowed NTYPE.
  e.NTYPE = kept_type;
}

}  // namespace kesp
