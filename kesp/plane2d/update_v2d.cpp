// Newmark forces, displacement update and reaction booking of the 2D family.
#include "plane2d/update_v2d.hpp"

#include <cstdint>
#include <cstdlib>

#include "elements/update.hpp"
#include "frame/kesp.hpp"
#include "plane2d/element_store_v2d.hpp"
#include "plane2d/element_work_v2d.hpp"
#include "plane2d/stiffness_v2d.hpp"

namespace kesp {

namespace {

// Scales a whole element matrix by 1.0e-29 (single precision) times its largest entry: an
// element of an inactive phase keeps a negligible matrix.
void fade_whole_matrix_v2d(FArray<double, 2>& a) {
  const std::size_t n = a.size();
  if (n == 0) return;
  double largest = a.data()[0];
  for (std::size_t i = 1; i < n; ++i) {
    if (a.data()[i] > largest) largest = a.data()[i];
  }
  const double factor = 1.0000000031710769e-29 * largest;
  for (std::size_t i = 0; i < n; ++i) a.data()[i] *= factor;
}

// The common start of both walks for element ielem: its matrices (faded when its phase is
// inactive) and its displacements, velocities and accelerations in EDISP. The point counters
// carry from element to element.
void form_dynamic_element_v2d(Kesp& k, int ielem, std::int64_t& kgaus, std::int64_t& kgsum) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  e.IELEM = ielem;
  base5o_v2d_(k, ielem);
  e.KGAUS = kgaus;
  e.KGSUM = kgsum;
  const double t0 = k.clock.read();
  rigi_v2d_(k, ielem, 2);
  if (m.ACTIV(m.FELEM(ielem)) != 1) {
    fade_whole_matrix_v2d(m.ESTIF);
    fade_whole_matrix_v2d(m.EDAMP);
    fade_whole_matrix_v2d(m.EMASA);
  }
  const double dt = k.clock.read() - t0;
  e.TOCPU += dt;
  e.CPUID += dt;
  kgaus = e.KGAUS;
  kgsum = e.KGSUM;
  int p = 0;
  for (int n = 1; n <= e.NNODE; ++n) {
    const int node = std::abs(m.LNODS(n));
    e.NGLIBL = static_cast<int>(m.VBAS6(1, node));
    e.NGLIBA = static_cast<int>(m.VBAS6(e.IB6_1 + 1, node));
    for (int j = 1; j <= e.NDOFN; ++j) {
      ++p;
      for (int c = 1; c <= 3; ++c) m.EDISP(p, c) = m.TDISP(e.NGLIBA - e.NGLIBL + j, c);
    }
  }
}

}  // namespace

void eqfor0_v2d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  std::int64_t kgaus = 0, kgsum = 0;
  e.KGAUS = e.KGSUM = 0;
  const double beta = e.VNEWB, gamma = e.VNEWG, dt = e.DTIME;
  const double a1 = 1.0 / (beta * dt), a2 = 1.0 / (2.0 * beta) - 1.0;
  const double a3 = 1.0 - gamma / beta, a4 = (1.0 - gamma / (2.0 * beta)) * dt;
  const bool damping = e.RAYLA != 0.0 || e.RAYLB != 0.0;
  for (int el = 1; el <= e.NELEM; ++el) {
    form_dynamic_element_v2d(k, el, kgaus, kgsum);
    const int nevab = e.NEVAB;
    for (int i = 1; i <= nevab; ++i) m.ELOAD(i, 1) = m.TLOAD(i) - m.ELOAD(i, 2);
    if (e.IINTE == 1) {
      const bool mechanical = e.NTYPE < 6;
      for (int j = 1; j <= nevab; ++j) {
        const double v = m.EDISP(j, 2), a = m.EDISP(j, 3);
        const double inertia = a1 * v + a2 * a, viscous = a3 * v + a4 * a;
        for (int i = 1; i <= nevab; ++i) {
          if (mechanical) {
            m.ELOAD(i, 1) += m.EMASA(i, j) * inertia;
            if (damping) m.ELOAD(i, 1) -= m.EDAMP(i, j) * viscous;
          } else {
            m.ELOAD(i, 1) += m.EDAMP(i, j) * viscous;
          }
        }
      }
    }
    base5i_v2d_(k, el);
  }
}

void eqfor1_v2d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  std::int64_t kgaus = 0, kgsum = 0;
  e.KGAUS = e.KGSUM = 0;
  const bool damping = e.RAYLA != 0.0 || e.RAYLB != 0.0;
  for (int el = 1; el <= e.NELEM; ++el) {
    form_dynamic_element_v2d(k, el, kgaus, kgsum);
    const int nevab = e.NEVAB;
    const bool newmark = e.IINTE == 1 && e.NTYPE < 6;
    for (int j = 1; j <= nevab; ++j) {
      const double v = m.EDISP(j, 2), a = m.EDISP(j, 3);
      for (int i = 1; i <= nevab; ++i) {
        if (!newmark) {
          m.ELOAD(i, 1) += m.EDAMP(i, j) * v;
        } else {
          m.ELOAD(i, 1) += m.EMASA(i, j) * a;
          if (damping) m.ELOAD(i, 1) += m.EDAMP(i, j) * v;
        }
      }
    }
    base5i_v2d_(k, el);
  }
}

void updat_v2d_(Kesp& k, int mode) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  if (mode == 1) {
    for (int j = 1; j <= e.NTOTV; ++j) {
      const double du = m.ASDIS(j);
      m.DDISP(j, 1) += du;
      m.TDISP(j, 1) += du;
      if (e.IDINA == 1) rate_update_v3d(k, j, du, true);
    }
    return;
  }
  // Reaction rows: row i belongs to the node of fixity record i, every dof of the node.
  if (e.NTYPE < 6) {
    for (int i = 1; i <= e.NVFIX; ++i) {
      const int node = m.NOFIX(i);
      if (node < 1 || node > e.NPOIN) continue;
      const int p = std::abs(m.LPNTN(node));
      e.NGLIBL = static_cast<int>(m.VBAS6(1, p));
      e.NGLIBA = static_cast<int>(m.VBAS6(e.IB6_1 + 1, p));
      for (int d = 1; d <= e.NDOFN && d <= e.NGLIBL; ++d) m.TREACM(i, d) += m.FIXED(e.NGLIBA - e.NGLIBL + d);
    }
  }
  // Each reaction joins the total load of the first element (in element order) that holds its
  // equation; the map of those elements is built once per load case.
  PlaneElementWork& w = *k.plane;
  if (w.dof_map_case != e.ICARG || !m.DOFEL.allocated() || m.DOFEL.size() != static_cast<std::size_t>(e.NTOTV)) {
    build_dof_element_map_v3d(k);
    w.dof_map_case = e.ICARG;
  }
  for (int j = 1; j <= e.NTOTV; ++j) {
    if (m.IFFIX(j, 1) <= 0) continue;
    const int el = m.DOFEL(j);
    if (el == 0 || m.FIXED(j) == 0.0) continue;
    base5o_v2d_(k, el);
    m.TLOAD(m.DOFED(j)) += m.FIXED(j);
    base5i_v2d_(k, el);
  }
}

}  // namespace kesp
