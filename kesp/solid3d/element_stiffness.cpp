// The stiffness of a 3D solid element.
#include "solid3d/element_stiffness.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ostream>
#include <string>

#include "composite/composite_tensor.hpp"
#include "elements/element_stiffness.hpp"
#include "frame/element_store.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "numerics/kernels.hpp"
#include "solid3d/mass_matrix.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/list_directed.hpp"

namespace kesp {

// Polar angle of the element's centroid about the z axis, in [0, 2 pi).
double element_polar_angle_v3d(const Kesp& k) {
  // The centroid is the plain mean of the nodal coordinates, so ELCOD must already hold this
  // element.
  const ENTEROS& e = k.ent;
  double x = 0.0, y = 0.0;
  for (int n = 1; n <= e.NNODE; ++n) {
    x += k.mat.ELCOD(1, n);
    y += k.mat.ELCOD(2, n);
  }
  x /= e.NNODE;
  y /= e.NNODE;
  // Avoids a division by zero: a centroid on the positive y axis gives an angle just under pi/2,
  // and one on the z axis itself gives 0.
  if (x == 0.0) x = 1.0000000116860974e-07;
  const double pi = 3.141592653589793;
  // The arctangent covers only -pi/2 to pi/2, so the quadrant is restored by hand: (-1, -1) gives
  // pi/4 + pi = 5 pi/4, and (1, -1) gives -pi/4 + 2 pi = 7 pi/4.
  if (x < 0.0) return std::atan(y / x) + pi;
  return y >= 0.0 ? std::atan(y / x) : std::atan(y / x) + 2.0 * pi;
}

// Works in two stages: a loop over the integration points sums the stiffness and the law's
// damping, then a dynamic case adds mass, Rayleigh damping and, with kflag 1, the time-integration
// terms. The caller owns KGAUS, which goes on counting from element to element, while KGASP
// restarts here.
void rigiv3d_(Kesp& k, int ielem, int kflag) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  SolidElementWork& w = k.solid;
  std::fill(w.ELDIS.begin(), w.ELDIS.end(), 0.0);
  load_solid_element_v3d(k, ielem);
  for (int n = 1; n <= e.NNODE; ++n) {
    const int p = std::abs(m.LNODS(n));
    e.NGLIBL = static_cast<int>(m.VBAS6(1, p));
    e.NGLIBA = static_cast<int>(m.VBAS6(e.IB6_1 + 1, p));
    for (int d = 1; d <= e.NDOFN && d <= 3; ++d) {
      double u = m.TDISP(e.NGLIBA - e.NGLIBL + d, 1);
      // In large strain ELDIS holds current positions instead of displacements: a node at 1.5 that
      // moved 0.2 gives 1.7.
      if (e.LARGE != 0) u += m.ELCOD(d, n);
      w.ELDIS[static_cast<std::size_t>((d - 1) + (n - 1) * 3)] = u;
    }
  }
  const int nevab = e.NEVAB;
  for (int j = 1; j <= nevab; ++j) {
    for (int i = 1; i <= nevab; ++i) {
      m.ESTIF(i, j) = 0.0;
      m.EDAMP(i, j) = 0.0;
    }
  }
  e.KGASP = 0;
  const bool first_pass = e.IINCS == 1 && e.IITER == 1 && e.INDRIG == 1;
  // Cleared on every entry of the first pass, so TVOLU ends as the volume of this element alone.
  if (first_pass) e.TVOLU = 0.0;
  double* bmatx = w.BMATX.data();
  double dvolu = 0.0;
  // A small-strain solid of three dofs per node: its B has the pattern of bmatsol_v3d_.
  const bool small_strain = e.NTYPE == 6 && e.LARGE == 0 && e.NSTRE == 6 && e.NDOFN == 3 && nevab <= kMaxEvab &&
                            nevab % 3 == 0;
  if (small_strain) clear_small_strain_stiffness_v3d(k);
  for (int igx = 1; igx <= e.NGAUX; ++igx) {
    for (int igy = 1; igy <= e.NGAUY; ++igy) {
      for (int igz = 1; igz <= e.NGAUZ; ++igz) {
        double px = 0.0, py = 0.0, pz = 0.0;
        solid_point_position(k, igx, igy, igz, px, py, pz);
        ++e.KGASP;
        ++e.KGAUS;
        m.BAS1_V3D.load(m.POS_12(ielem, igx, igy, igz, 1, 2), m.VB1_V3D.data());
        for (int i = 0; i < e.NSTR1; ++i) w.STRSG[i] = m.VB1_V3D[static_cast<std::size_t>(i)];
        if (e.NTYPE == 6) {
          // The order is fixed: shape functions, then the Jacobian built from them, then the
          // Cartesian gradients, and last B. The volume of the point is the Jacobian determinant
          // times the integration weight.
          sfr3d_(k, py, px, pz);
          double djacb = 0.0;
          jacob3d_(k, w.XJACM, djacb, w.GPCOD);
          gradef_v3d(k);
          dvolu = djacb * solid_point_weight(k, igx, igy, igz);
          if (first_pass) e.TVOLU += dvolu;
          bmatsol_v3d_(k, bmatx);
        }
        const double angle = e.NORI == 1 ? element_polar_angle_v3d(k) : 0.0;
        cglobso_v3d_(k, w.AUX1, w.AUX3, igx, igy, igz, angle);
        if (small_strain) {
          add_small_strain_stiffness_v3d(k, bmatx, dvolu, w.AUX1);
        } else {
          kmatri_v3d_(k, bmatx, dvolu, w.AUX1, w.STRSG);
        }
        if (e.IDINA == 1) {
          // Viscous damping of the law: B^T AUX3 B.
          double* db = w.DBMAT.data();
          // AUX3 times B is formed first and then multiplied by B transposed. For 24 dofs this
          // takes 864 + 3456 multiplications, against 20736 for the direct triple sum. The 6 x 6
          // matrices are stored by columns.
          for (int j = 0; j < nevab; ++j) {
            for (int l = 0; l < 6; ++l) {
              double s = 0.0;
              for (int q = 0; q < 6; ++q) s += w.AUX3[l + q * 6] * bmatx[q + 6 * j];
              db[l + 6 * j] = s;
            }
          }
          for (int j = 0; j < nevab; ++j) {
            for (int i = 0; i < nevab; ++i) {
              double s = 0.0;
              for (int q = 0; q < e.NSTRE; ++q) s += bmatx[q + 6 * i] * db[q + 6 * j];
              m.EDAMP(i + 1, j + 1) += dvolu * s;
            }
          }
        }
      }
    }
  }
  // Must come before the element is stored and before ESTIF enters the Rayleigh sum, since both
  // need the complete stiffness.
  if (small_strain) flush_small_strain_stiffness_v3d(k);
  base5i_v3d_(k, ielem);
  // A static case, or one with IRFLAG set, ends here even with kflag 1, and EMASA is not formed.
  if (e.IDINA != 1 || e.IRFLAG != 0) return;
  masmatv3d_(k, ielem);
  for (int j = 1; j <= nevab; ++j) {
    // Rayleigh damping is added to the law's own. It must precede the folding below, because RAYLB
    // has to multiply the stiffness before mass and damping enter it.
    for (int i = 1; i <= nevab; ++i) m.EDAMP(i, j) += e.RAYLA * m.EMASA(i, j) + e.RAYLB * m.ESTIF(i, j);
  }
  if (kflag != 1) return;
  if (e.DTIME == 0.0) stop_v3d(k, " >>>> REVISAR INCREMENTO DE TIEMPO DTIME=0.0 ", "", 0.0, 0.0);
  e.COEFD = 1.0 / e.DTIME;
  e.COEFM = 1.0 / (e.VNEWB * e.DTIME * e.DTIME);
  // Equals gamma / (beta dt). With a step of 0.1, beta 0.25 and gamma 0.5: COEFD = 10, COEFM = 400
  // and COEFC = 20.
  e.COEFC = e.VNEWG * e.COEFM * e.DTIME;
  for (int j = 1; j <= nevab; ++j) {
    for (int i = 1; i <= nevab; ++i) {
      // Newmark folds in both damping and mass; the other scheme is of first order and takes
      // damping only.
      if (e.IINTE == 1) {
        m.ESTIF(i, j) += e.COEFC * m.EDAMP(i, j) + e.COEFM * m.EMASA(i, j);
      } else {
        m.ESTIF(i, j) += e.COEFD * m.EDAMP(i, j);
      }
    }
  }
}

}  // namespace kesp
