// Displacement update and reaction booking.
#include "elements/update.hpp"

#include <cstdlib>

#include "frame/element_access.hpp"
#include "frame/kesp.hpp"
#include "frame/store_layout.hpp"

namespace kesp {

// Applies an iteration's displacement correction, or books its reactions, depending on the flag
// given to updat_v3d_. Booking adds FIXED to the fixity rows and then to the total loads of one
// element per dof, found through the DOFEL/DOFED map. That map is built at the first booking and
// reused while its size equals NTOTV.
void build_dof_element_map_v3d(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  allocate_or_stop(k, m.DOFEL, "DOFEL", {e.NTOTV}, 0);
  allocate_or_stop(k, m.DOFED, "DOFED", {e.NTOTV}, 0);
  const ElementAccess& access = k.access;
  const int nelem = access.elements(k);
  int dof[kMaxElementDofs];
  for (int el = 1; el <= nelem; ++el) {
    access.unpack(k, el);
    const int count = access.dofs(k, dof);
    for (int r = 1; r <= count; ++r) {
      const int g = dof[r - 1];
      // The first element met keeps the dof, so a reaction is added once and not once per element
      // sharing the node.
      if (m.DOFEL(g) != 0) continue;
      m.DOFEL(g) = el;
      m.DOFED(g) = r;
    }
  }
}

void rate_update_v3d(Kesp& k, int j, double du, bool book_predictor) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  if (e.IINTE != 1) {
    if (e.IITER == 1) {
      // The first iteration sets the rate and later ones add to it: with DTIME 0.1, corrections
      // 0.2 and 0.05 give 2.0, then 2.5.
      m.TDISP(j, 2) = du / e.DTIME;
      m.DDISP(j, 2) = 0.0;
    } else {
      m.DDISP(j, 2) = du / e.DTIME;
      m.TDISP(j, 2) += du / e.DTIME;
    }
    return;
  }
  if (e.IITER == 1) {
    const double beta = e.VNEWB, gamma = e.VNEWG, dt = e.DTIME;
    // Both old values are taken before either column is overwritten, as each new value depends on
    // both. With beta 0.25 and gamma 0.5 the new velocity reduces to COEFC * du - v0.
    const double v0 = m.TDISP(j, 2), a0 = m.TDISP(j, 3);
    const double a1 = e.COEFM * du - e.COEFM * dt * v0 - (1.0 / (2.0 * beta) - 1.0) * a0;
    const double v1 = e.COEFC * du + (1.0 - gamma / beta) * v0 + (1.0 - gamma / (2.0 * beta)) * dt * a0;
    m.TDISP(j, 3) = a1;
    m.TDISP(j, 2) = v1;
    if (!book_predictor) return;
    m.DDISP(j, 2) = v1 - v0;
    m.DDISP(j, 3) = a1 - a0;
  } else {
    m.DDISP(j, 3) = e.COEFM * du;
    m.DDISP(j, 2) = e.COEFC * du;
    m.TDISP(j, 3) += m.DDISP(j, 3);
    m.TDISP(j, 2) += m.DDISP(j, 2);
  }
}

void updat_v3d_(Kesp& k, int iflag) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  if (iflag == 1) {
    for (int j = 1; j <= e.NTOTV; ++j) {
      const double du = m.ASDIS(j);
      m.DDISP(j, 1) += du;
      m.TDISP(j, 1) += du;
      if (e.IDINA == 1) rate_update_v3d(k, j, du, true);
    }
    return;
  }
  // Reaction rows: row i belongs to the node of fixity record i.
  FArray<double, 2>& table = e.NTYPE < 20 ? m.TREACM : m.TREACT;
  for (int i = 1; i <= e.NVFIX; ++i) {
    const int node = m.NOFIX(i);
    if (node < 1 || node > e.NPOIN) continue;
    // NOFIX holds input node numbers, while VBAS6 is indexed by working ones.
    const int p = std::abs(m.LPNTN(node));
    e.NGLIBL = static_cast<int>(m.VBAS6(1, p));
    e.NGLIBA = static_cast<int>(m.VBAS6(e.IB6_1 + 1, p));
    // A node with last dof 12 and 3 dofs owns 10 to 12.
    for (int d = 1; d <= e.NDOFN && d <= e.NGLIBL; ++d) table(i, d) += m.FIXED(e.NGLIBA - e.NGLIBL + d);
  }
  // Each reaction change joins the total load of the first element that holds its dof.
  if (!m.DOFEL.allocated() || m.DOFEL.size() != static_cast<std::size_t>(e.NTOTV)) build_dof_element_map_v3d(k);
  const bool convection = e.NVFIXC >= 1 && e.NTYPE >= 12;
  for (int j = 1; j <= e.NTOTV; ++j) {
    const bool restrained = m.IFFIX(j, 1) > 0;
    if (!restrained && !convection) continue;
    const int el = m.DOFEL(j);
    // Skipping zero changes avoids an unpack and pack that would alter nothing.
    if (el == 0 || m.FIXED(j) == 0.0) continue;
    k.access.unpack(k, el);
    m.TLOAD(m.DOFED(j)) += m.FIXED(j);
    // TLOAD belongs to the current element, so the sum must be packed before the next unpack
    // replaces it.
    k.access.pack(k, el);
  }
}

}  // namespace kesp
