// Mass matrix of the 3D solid family.
#include "solid3d/mass_matrix.hpp"

#include "constitutive/property_table.hpp"
#include "frame/element_store.hpp"
#include "frame/kesp.hpp"
#include "numerics/kernels.hpp"

namespace kesp {

// Integrates density times the products of shape functions over the Gauss points and leaves the
// result in the shared EMASA, which is cleared first. The element is loaded here, and the same
// mass goes to every dof of a node pair.
void masmatv3d_(Kesp& k, int ielem) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  SolidElementWork& w = k.solid;
  load_solid_element_v3d(k, ielem);
  m.EMASA.fill(0.0);
  e.KGASP = 0;
  const double rho = mixed_property_v3d(k, e.LPROP, props::kDensity);
  const bool consistent = e.IFMAS == 1;
  for (int igx = 1; igx <= e.NGAUX; ++igx) {
    for (int igy = 1; igy <= e.NGAUY; ++igy) {
      for (int igz = 1; igz <= e.NGAUZ; ++igz) {
        ++e.KGASP;
        ++e.KGAUS;
        if (e.NTYPE != 6) continue;
        double px = 0.0, py = 0.0, pz = 0.0;
        solid_point_position(k, igx, igy, igz, px, py, pz);
        sfr3d_(k, py, px, pz);
        double djacb = 0.0;
        jacob3d_(k, w.XJACM, djacb, w.GPCOD);
        const double mass = rho * djacb * solid_point_weight(k, igx, igy, igz);
        for (int a = 1; a <= e.NNODE; ++a) {
          for (int b = 1; b <= e.NNODE; ++b) {
            const double v = mass * m.SHAPEN(a) * m.SHAPEN(b);
            for (int d = 1; d <= e.NDOFN; ++d) {
              const int row = e.NDOFN * (a - 1) + d;
              // With NDOFN 3, a = 2, b = 5 and d = 1, the consistent term lands in (4, 13). The
              // lumped one lands in (4, 4), so the loop over b gathers the row sum on the
              // diagonal.
              const int col = consistent ? e.NDOFN * (b - 1) + d : row;
              m.EMASA(row, col) += v;
            }
          }
        }
      }
    }
  }
}

}  // namespace kesp
