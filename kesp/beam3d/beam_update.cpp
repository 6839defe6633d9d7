// Node update and reaction booking of the beam family.
#include "beam3d/beam_update.hpp"

#include <cstdlib>

#include "beam3d/beam_driver.hpp"
#include "beam3d/beam_store.hpp"
#include "beam3d/compb3d.hpp"
#include "beam3d/finite_rotation.hpp"
#include "elements/update.hpp"
#include "frame/kesp.hpp"

namespace kesp {

namespace {

// Reaction rows (row i belongs to the node of fixity record i; types 40 and above keep none),
// then each restrained dof's reaction joins the load of the first element that holds it. A dof
// no element holds (a fixed spare node) has no element forces and so no reaction to book.
void book_reactions_b3d(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  for (int i = 1; i <= e.NVFIX; ++i) {
    const int node = m.NOFIX(i);
    const int p = node >= 1 && node <= e.NPOIN ? std::abs(m.LPNTN(node)) : node;
    if (p < 1 || p > e.NPOIN) stop_b3d(k, "  >>>>ERROR DE LECTURA EN BASE DE DATOS -6O-", "", p, e.NPOIN);
    if (e.NTYPE >= 40) continue;
    node_record_b3d(k, p);
    for (int d = 1; d <= e.NDOFN && d <= e.NGLIBL; ++d) m.TREACM(i, d) += m.FIXED(e.NGLIBA - e.NGLIBL + d);
  }
  if (!m.DOFEL.allocated() || m.DOFEL.size() != static_cast<std::size_t>(e.NTOTV)) build_dof_element_map_v3d(k);
  for (int j = 1; j <= e.NTOTV; ++j) {
    if (m.IFFIX(j, 1) <= 0) continue;
    const int el = m.DOFEL(j);
    if (el == 0 || m.FIXED(j) == 0.0) continue;
    base5o_b3d_(k, el);
    m.TLOAD(m.DOFED(j)) += m.FIXED(j);
    base5i_b3d_(k, el);
  }
}

}  // namespace

void sml_updat_(Kesp& k) { updat_v3d_(k, 1); }

void rlg_updat_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  COMPB3D& c = *k.compb3d;
  const bool dynamic = e.IDINA == 1;
  if (dynamic) {
    if (e.DTIME == 0.0) stop_b3d(k, " >>>> REVISAR INCREMENTO DE TIEMPO DTIME=0.0 ", "", 0.0, 0.0);
    e.COEFD = 1.0 / e.DTIME;
    e.COEFM = 1.0 / (e.VNEWB * e.DTIME * e.DTIME);
    e.COEFC = e.COEFM * e.VNEWG * e.DTIME;
  }
  double incrot[9], cur[9], prod[9], aux1[9], vaux[3], theta[3];
  auto compose = [](const double a[9], const double b[9], double out[9]) {
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) out[i + 3 * j] = a[i] * b[3 * j] + a[i + 3] * b[1 + 3 * j] + a[i + 6] * b[2 + 3 * j];
    }
  };
  for (int n = 1; n <= e.NPOIN; ++n) {
    // Every node carries three translations and a rotation vector (not the three-dof nodes of
    // type 50).
    node_record_b3d(k, n);
    if (e.NGLIBL != 6) stop_b3d(k, " >>>> LARGE = 1 REQUIERE 6 GRADOS DE LIBERTAD POR NODO ", "", n, e.NGLIBL);
    const int b = e.NGLIBA - 6;
    for (int j = b + 1; j <= b + 3; ++j) {
      const double du = m.ASDIS(j);
      m.DDISP(j, 1) += du;
      m.TDISP(j, 1) += du;
      if (dynamic) rate_update_v3d(k, j, du, true);
    }
    for (int i = 0; i < 3; ++i) theta[i] = m.ASDIS(b + 4 + i);
    tensrot_(theta, incrot);
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) cur[i + 3 * j] = c.LOCUR(n, i + 1, j + 1, 1);
    }
    compose(incrot, cur, prod);
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) c.LOCUR(n, i + 1, j + 1, 1) = prod[i + 3 * j];
    }
    quaternion_(prod, theta);
    for (int i = 0; i < 3; ++i) m.TDISP(b + 4 + i, 1) = theta[i];
    // The rotation of the increment: the first correction, then each correction composed onto it.
    for (int i = 0; i < 3; ++i) vaux[i] = m.DDISP(b + 4 + i, 1);
    if (e.IITER == 1) {
      quaternion_(incrot, theta);
    } else {
      tensrot_(vaux, cur);
      compose(incrot, cur, aux1);
      quaternion_(aux1, theta);
    }
    for (int i = 0; i < 3; ++i) m.DDISP(b + 4 + i, 1) = theta[i];
    if (!dynamic || e.IINTE != 1) continue;
    // Rotation rates in the frame of the accepted matrix L: L^T of the increment rotation at the
    // predictor, L^T of its change in this iteration at the corrector.
    const bool first = e.IITER == 1;
    for (int j = 1; j <= 3; ++j) {
      double t = 0.0;
      for (int i = 1; i <= 3; ++i) t += c.LOCUR(n, i, j, 2) * (theta[i - 1] - (first ? 0.0 : vaux[i - 1]));
      rate_update_v3d(k, b + 3 + j, t, false);
    }
  }
}

void updat_b3d_(Kesp& k, int mode) {
  if (mode != 1) {
    book_reactions_b3d(k);
    return;
  }
  if (k.ent.LARGE == 0) sml_updat_(k);
  if (k.ent.LARGE == 1) rlg_updat_(k);
}

}  // namespace kesp
