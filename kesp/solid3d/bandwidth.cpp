// Bandwidths of the 3D model's equations.
#include "solid3d/bandwidth.hpp"

#include <cstdlib>

#include "shell/error_stops.hpp"
#include "shell/kesp.hpp"
#include "solid3d/element_store.hpp"
#include "solvers/band_ldlt.hpp"
#include "veldran/edit_format.hpp"

namespace kesp {

void calc_nbav3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  e.NBANDA = e.NTBANDA = e.NBANDASRENU = 0;
  int at_nbanda = 0, at_ntbanda = 0, at_srenu = 0;
  // Dof numbers of the element's dofs, in the current and in the other numbering.
  int g[3 * 27], s[3 * 27];
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_v3d_(k, el);
    int count = 0;
    for (int n = 1; n <= e.NNODE; ++n) {
      const int p = std::abs(m.LNODS(n));
      const int q = std::abs(m.LPNINV(p));
      const int lp = static_cast<int>(m.VBAS6(1, p)), ap = static_cast<int>(m.VBAS6(e.IB6_1 + 1, p));
      const int lq = static_cast<int>(m.VBAS6(1, q)), aq = static_cast<int>(m.VBAS6(e.IB6_1 + 1, q));
      for (int d = 1; d <= e.NDOFN; ++d) {
        g[count] = ap - lp + d;
        s[count] = aq - lq + d;
        ++count;
      }
    }
    for (int a = 0; a < count; ++a) {
      for (int b = 0; b < count; ++b) {
        const int ea = m.IPERM(g[a]), eb = m.IPERM(g[b]);
        if (ea > 0 && eb > 0 && std::abs(ea - eb) + 1 >= e.NTBANDA) {
          e.NTBANDA = std::abs(ea - eb) + 1;
          at_ntbanda = el;
        }
        if (std::abs(g[a] - g[b]) + 1 >= e.NBANDA) {
          e.NBANDA = std::abs(g[a] - g[b]) + 1;
          at_nbanda = el;
        }
        if (std::abs(s[a] - s[b]) + 1 >= e.NBANDASRENU) {
          e.NBANDASRENU = std::abs(s[a] - s[b]) + 1;
          at_srenu = el;
        }
      }
    }
  }
  if (e.NTYPE < 20) e.NUNIT = 2;
  std::ostream& out = k.units.at(e.NUNIT).out();
  veldran::write_edit(out, "/, /, 10X, 'SOLVER INFORMATION :', /, 10X, '=================='");
  veldran::write_edit(out, "/, /, 10X, 'ANCHO DE BANDA SIN RENUMERACION: ', I6, '  ELEMENTO: ', I6", e.NBANDASRENU,
                      at_srenu);
  if (e.KRENU == 1) {
    veldran::write_edit(out, "/, 10X, 'ANCHO DE BANDA CON RENUMERACION: ', I6, '  ELEMENTO: ', I6", e.NBANDA,
                        at_nbanda);
    veldran::write_edit(out,
                        "/, 10X, 'ANCHO DE BANDA CON RENUMERACION (CON RESTRICCIONES):       ', I6, '  ELEMENTO: ', I6",
                        e.NTBANDA, at_ntbanda);
  }
  if (e.ISOLVER == 2 && e.MBANDA < 2 * e.NTBANDA) {
    stop_v3d(k, ">>>> MAXIMO ANCHO DE BANDA SUPERADO SOLVER ASIMETRICO", "", 2.0 * e.NTBANDA, e.MBANDA);
  }
  if (e.ISOLVER >= 4 && e.NTBANDA > e.MBANDA) {
    stop_v3d(k, ">>>> MAXIMO ANCHO DE BANDA SUPERADO SOLVER SIMETRICO", "", e.NTBANDA, e.MBANDA);
  }
  if (e.KRENU == 1 && e.ISOLVER >= 3 && e.NBANDA > e.NBANDASRENU) {
    stop_v3d(k, "  >>>> RENUMERACION NO OPTIMIZA ANCHO DE BANDA ", "", 0.0, 0.0);
  }
  // The band store of the load case, taken now rather than in the first iteration.
  if (e.ISOLVER != 1) size_band_store_v3d(k, band_row_stride_v3d(e));
}

}  // namespace kesp
