// The patch of an element, its reference geometry ("GAUSSC") and its nodal forces.
#include <cmath>

#include "elements/lbst/lbst_kinematics.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

void lbst_patch(Tarsk& t, ELE14_ELM& e, const double* coord, bool start, double* x, LbstSides& sides) {
  const NPO_DB& npo = t.npo;
  const int npoin = t.ctrl.NPOIN;
  auto point = [&](int n) { return coord + 3 * static_cast<std::ptrdiff_t>(n - 1); };
  auto clamp = [&](int n) { return npo.RFSFIX.size() >= static_cast<std::size_t>(npoin) && n >= 1 ? npo.RFSFIX(n) : 0; };
  for (int m = 0; m < 3; ++m)
    for (int d = 0; d < 3; ++d) x[3 * m + d] = point(e.lnods[static_cast<std::size_t>(m)])[d];
  for (int i = 0; i < 3; ++i) {
    const int o = e.lnods[static_cast<std::size_t>(3 + i)];
    double* xi = x + 3 * (3 + i);
    sides.has_nb[i] = o != 0;
    sides.clamped[i] = false;
    if (o != 0) {
      for (int d = 0; d < 3; ++d) xi[d] = point(o)[d];
      continue;
    }
    for (int d = 0; d < 3; ++d) xi[d] = 0.0;
    const int nj = e.lnods[static_cast<std::size_t>(kLbstNext[i])], nk = e.lnods[static_cast<std::size_t>(kLbstPrev[i])];
    const int cj = clamp(nj), ck = clamp(nk);
    sides.clamped[i] = cj != 0 && ck != 0;
    if (cj < 0 && ck < 0 && -cj <= t.kinc.NODTAB.extent(2) && -ck <= t.kinc.NODTAB.extent(2)) {
      // Clamping plane spanned by the edges the two nodes slide on and by the side.
      double tt[3], s[3], n[3];
      for (int d = 0; d < 3; ++d) {
        tt[d] = point(t.kinc.NODTAB(3, -cj))[d] - point(t.kinc.NODTAB(2, -cj))[d] + point(t.kinc.NODTAB(3, -ck))[d] -
                point(t.kinc.NODTAB(2, -ck))[d];
        s[d] = point(nk)[d] - point(nj)[d];
      }
      n[0] = tt[1] * s[2] - tt[2] * s[1];
      n[1] = tt[2] * s[0] - tt[0] * s[2];
      n[2] = tt[0] * s[1] - tt[1] * s[0];
      const double ln = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      for (int d = 0; d < 3; ++d) {
        n[d] /= ln;
        e.cd1[static_cast<std::size_t>(d + 3 * (i + 1))] = -n[d];
        xi[d] = n[d];
      }
      // The reference pass marks the direction as given; later passes keep 1/L there.
      if (start) e.cd2[static_cast<std::size_t>(3 * (i + 1))] = 1.0;
    } else if (start) {
      for (int d = 0; d < 3; ++d) e.cd2[static_cast<std::size_t>(d + 3 * (i + 1))] = 0.0;
    }
  }
}

void GAUS14(Tarsk& t, ELE14_SET& set) {
  if (set.start_done && set.init_pending != 1) return;
  lbst_lane_drop(set);  // new reference geometry, or given stresses turned into strains
  const double* coord = t.npo.COORIN.data();
  double x[18];
  LbstSides sides;
  LbstGeometry g;
  double strain[6];
  for (ELE14_ELM& e : set.elems) {
    if (!set.start_done) {
      lbst_patch(t, e, coord, true, x, sides);
      const double angle = (e.angle + set.angle) * 0.017453292519943295;
      AXEP14(t.c_input, x, e, sides, angle, set.irregular);
      // Elements appended to a set keep the others' thickness; a new element starts at 1.
      const double ratio = e.thick_ratio > 0.0 ? e.thick_ratio : 1.0;
      STRA14(x, e, sides, set.irregular, g, strain);
      e.thick_ratio = ratio;
      for (int k = 0; k < 3; ++k) e.curv0[static_cast<std::size_t>(k)] = strain[3 + k];
    }
    if (set.init_pending == 1) STST14(t, set, e);
  }
  set.start_done = true;
  set.init_pending = 0;
}

void lbst_element_forces(const ELE14_ELM& e, const LbstSides& sides, const LbstGeometry& g, const double* n,
                         const double* m, bool bending, double* f) {
  const double a = e.area;
  // Membrane: own node m moves the strains by (-p t1, q t2, q t1 - p t2), p = cd2, q = cd1.
  for (int k = 0; k < 3; ++k) {
    const double p = e.cd2[static_cast<std::size_t>(k)], q = e.cd1[static_cast<std::size_t>(k)];
    const double u = a * (q * n[2] - p * n[0]), v = a * (q * n[1] - p * n[2]);
    for (int d = 0; d < 3; ++d) f[3 * k + d] = u * g.t1[d] + v * g.t2[d];
  }
  for (int r = 9; r < 18; ++r) f[r] = 0.0;
  if (!bending) return;
  double f6[6];
  BFLE14(e, sides, g, m, f6);
  for (int p = 0; p < 6; ++p) {
    const double s = a * f6[p];
    for (int d = 0; d < 3; ++d) f[3 * p + d] += s * g.t3[d];
  }
}

}  // namespace tarsk
