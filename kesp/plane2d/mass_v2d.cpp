// Mass matrices of the 2D family.
#include "plane2d/mass_v2d.hpp"

#include <cstdlib>

#include "constitutive/property_table.hpp"
#include "frame/element_store.hpp"
#include "frame/kesp.hpp"
#include "numerics/kernels.hpp"
#include "plane2d/element_store_v2d.hpp"
#include "plane2d/element_work_v2d.hpp"

namespace kesp {

// 2 pi as a single-precision value, as the element matrices take it.
inline constexpr double kRingFactor = 6.2831854820251465;

namespace {

// The mass matrix of element ielem into EMASA with the routine's own point coordinates and
// Jacobian; thermal_ring: the axisymmetric thermal type 7 carries the ring factor too.
void element_mass_v2d(Kesp& k, int ielem, double* gpcod, double* xjacm, bool thermal_ring) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  base5o_v2d_(k, ielem);
  e.LPROP = m.MATNO(1);
  e.NELIM = m.MATNO(2);
  for (int n = 1; n <= e.NNODE; ++n) {
    const int p = m.LPNINV(std::abs(m.LNODS(n)));
    m.ELCOD(1, n) = m.COORD(p, 1);
    m.ELCOD(2, n) = m.COORD(p, 2);
  }
  const double th = mixed_property_v3d(k, e.LPROP, 3);
  const int nevab = e.NEVAB;
  for (int j = 1; j <= nevab; ++j) {
    for (int i = 1; i <= nevab; ++i) m.EMASA(i, j) = 0.0;
  }
  // KGASP restarts with each element because it locates the radius in gpcod; KGAUS is left to run
  // on.
  e.KGASP = 0;
  const bool consistent = e.IFMAS == 1;
  const bool ring = e.NTYPE == 5 || (thermal_ring && e.NTYPE == 7);
  for (int igx = 1; igx <= e.NGAUX; ++igx) {
    const double s = m.POSGP(igx);
    for (int igy = 1; igy <= e.NGAUY; ++igy) {
      const double t = m.POSGP(ieqfu_(k, igx, igy));
      ++e.KGAUS;
      ++e.KGASP;
      sfr2d_v3d_(k, t, s);
      double dj = 0.0;
      jacob2d_v3d_(k, xjacm, dj, gpcod);
      double dv = dj * m.WEIGP(igx) * (e.NGAUY == 1 ? 1.0 : m.WEIGP(igy));
      // A thickness of 0 stands for unit thickness, so it must not multiply the volume.
      if (th != 0.0) dv *= th;
      if (ring) dv = dv * gpcod[2 * (e.KGASP - 1)] * kRingFactor;
      const double rho = mixed_property_v3d(k, e.LPROP, props::kDensity);
      for (int a = 1; a <= e.NNODE; ++a) {
        for (int b = 1; b <= e.NNODE; ++b) {
          const double q = rho * dv * m.SHAPEN(a) * m.SHAPEN(b);
          for (int d = 1; d <= e.NDOFN; ++d) {
            const int row = (a - 1) * e.NDOFN + d;
            // In the lumped case every b adds to the diagonal of its row; the shape functions sum
            // to 1, so the diagonal collects the whole row. With two dofs per node, a = 2, b = 3,
            // d = 1 adds to (3, 5) when consistent and to (3, 3) when lumped.
            m.EMASA(row, consistent ? (b - 1) * e.NDOFN + d : row) += q;
          }
        }
      }
    }
  }
}

}  // namespace

void masmat_v2d_(Kesp& k, int ielem) {
  PlaneElementWork& w = *k.plane;
  element_mass_v2d(k, ielem, w.GPCOD_MASS, w.XJACM_MASS, true);
  // Set after the call, since element_mass_v2d is what loads LPROP for this element.
  k.ent.KUCOM = k.mat.NUCOM(k.ent.LPROP);
}

void masmat1_v2d_(Kesp& k) {
  ENTEROS& e = k.ent;
  PlaneElementWork& w = *k.plane;
  e.KGAUS = 0;
  e.IELEM = 1;
  for (int el = 1; el <= e.NELEM; ++el) {
    // With false, the thermal type 7 gets no ring factor here, unlike in masmat_v2d_; type 5 gets
    // it in both.
    element_mass_v2d(k, el, w.GPCOD_MASS1, w.XJACM_MASS1, false);
    e.IELEM = el + 1;
  }
}

}  // namespace kesp
