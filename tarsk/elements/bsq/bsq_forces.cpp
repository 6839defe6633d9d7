// RESV25: the internal forces of a BSQ set, with the thickness dialog, the shell faces and
// the membrane and bending stabilisation at the side points.
#include <algorithm>
#include <cmath>
#include <iostream>

#include "driver/tarsk.hpp"
#include "elements/bsq/bsq_io.hpp"
#include "elements/bsq/bsq_kinematics.hpp"
#include "elements/lbst/lbst_forces.hpp"

namespace tarsk {

double bsq_plastic_factor(const ELE25_SET& set, const ELE25_ELM& e, int nlayr, bool shell3, double g12) {
  if (shell3 || e.gauss < 0 || e.nvar < 3 || nlayr < 1) return 1.0;
  const double* g = set.gauss_pool.data() + e.gauss;
  const int n = nlayr;
  const double gp = n % 2 == 1 ? g[static_cast<std::size_t>((n - 1) / 2) * static_cast<std::size_t>(e.nvar) + 2]
                               : 0.5 * (g[static_cast<std::size_t>(n / 2 - 1) * static_cast<std::size_t>(e.nvar) + 2] +
                                        g[static_cast<std::size_t>(n / 2) * static_cast<std::size_t>(e.nvar) + 2]);
  if (g12 == 0.0) return gp == 0.0 ? 1.0 : 0.01;
  return std::clamp((g12 - gp) / g12, 0.01, 1.0);
}

void RESV25(Tarsk& t, ELE25_SET& set, double time, int& istop) {
  C_INPUT& c = t.c_input;
  LbstSectionWork& w = t.ele25.work;
  NPO_DB& npo = t.npo;
  const double* coord = npo.COORCU.data();
  FArray<double>& resnod = npo.RESNOD;
  const bool faces = t.ctrl.shell_face[0] || t.ctrl.shell_face[1];
  std::istream& in = t.ele25.console_in != nullptr ? *t.ele25.console_in : std::cin;
  w.isec = -1;
  double x[36], strain[9], eb[4], gs[12], s[6], nn[3], mm[3], eq[2], f[12][3];
  double bm[4][3][3], bd[4][4][3][3], bb[12][3][3], bs[4][12][3];
  BsqSides sd;
  BsqKin k;
  BsqBranchPatch& bx = t.ele25.branch_work;
  bx.n = 0;
  if (!set.branches.empty()) {
    BRAN25(set, coord);
    // Room for the other members' far nodes of four branching sides.
    int most = 0;
    for (const ELE25_BRANCH& br : set.branches) most = std::max(most, br.nmemb);
    bx.reserve(8 * (most - 1));
  }
  const int nelem = static_cast<int>(set.elems.size());
  for (int p = 1; p <= nelem; ++p) {
    ELE25_ELM& e = set.elems[static_cast<std::size_t>(p - 1)];
    if (e.isec != w.isec) lbst_load_section(c, t.mat, e.isec, time, w);
    bsq_patch(t, e, coord, false, x, sd);
    bool branched = false;
    for (int i = 0; i < 4; ++i)
      if (sd.flag[i] == -1) {
        e.side_angle[static_cast<std::size_t>(i)] = bsq_branch_angle(set, e, i);
        branched = true;
      }
    double ratio = 1.0;
    STRA25(x, e, sd, k, &ratio, strain, eb, gs);
    e.thick_ratio = ratio;
    const double minr = w.shell3 ? 0.0 : w.sec->RPROP(2);
    const double maxr = w.shell3 ? 1000.0 : w.sec->RPROP(3);
    if (ratio < minr || ratio > maxr) lbst_thickness_dialog(*w.sec, w.shell3, ratio, minr, in, *c.console, istop);
    for (int q = 0; q < 3; ++q) {
      s[q] = strain[q];
      s[3 + q] = w.bending ? strain[3 + q] + strain[6 + q] - e.curv0[static_cast<std::size_t>(q)] : strain[3 + q];
      e.metric[static_cast<std::size_t>(q)] = s[q];
      e.curv[static_cast<std::size_t>(q)] = s[3 + q];
    }
    const double h = w.h0 * ratio;
    if (faces) {
      // The four corners in two calls of the three-node accumulation.
      static constexpr bool kFree[3] = {false, false, false};
      const int first[3] = {e.lnods[0], e.lnods[1], e.lnods[2]}, last[3] = {e.lnods[3], 0, 0};
      for (const int* nodes : {first, last})
        GENTBS(kFree, nodes, t.ctrl.shell_face[0], t.ctrl.shell_face[1], npo.NODAV1.data(), npo.NODAV2.data(),
               npo.NAVCNT.data(), k.nu, h, nullptr, 3);
    }
    // Through the thickness once the element has a table or its strain leaves the elastic range.
    bool integrate = w.layered && e.gauss >= 0;
    if (!integrate && w.layered && w.can_change) {
      const double size = std::fabs(s[2]) + std::fabs(s[1] - 1.0) + std::fabs(s[0] - 1.0) +
                          (std::fabs(s[3]) + std::fabs(s[4]) + std::fabs(s[5])) * w.h0 * 0.5;
      integrate = size > w.minstr;
    }
    double* r = set.res(p);
    eq[0] = eq[1] = 0.0;
    if (integrate) {
      LbstPoint pt;
      pt.s = s;
      pt.h = h;
      pt.ratio = ratio;
      pt.ellen = std::sqrt(e.area[0]);
      pt.large = set.large;
      pt.state_update = t.stat.STATE_UPDATE;
      pt.x = x;
      pt.npatch = 12;
      int labels[3];
      for (int q = 0; q < 3; ++q) labels[q] = npo.LABEL(e.lnods[static_cast<std::size_t>(q)]);
      pt.labels = labels;
      shell_integrate(c, LayerTable{set.gauss_pool, e.gauss, e.nvar, e.NUMEL}, w, pt, nn, mm, eq,
                      t.stat.STATE_PENDING, istop);
    } else {
      lbst_resultants(w, s, nn, mm);
    }
    const double area = e.area[0];
    // Transverse shear from the moments across the sides, as the table holds them now.
    double q1 = 0.0, q2 = 0.0;
    for (int i = 0; i < 4; ++i) {
      const int nb = e.lside[static_cast<std::size_t>(i)];
      const double* mi = nb > 0 && nb <= nelem ? set.res(nb) + 3 : mm;
      const double cl = e.side_normal[static_cast<std::size_t>(2 * i)], sl = e.side_normal[static_cast<std::size_t>(2 * i + 1)];
      q1 += cl * mi[0] + sl * mi[2];
      q2 += cl * mi[2] + sl * mi[1];
    }
    r[0] = nn[0], r[1] = nn[1], r[2] = nn[2];
    r[3] = mm[0], r[4] = mm[1], r[5] = mm[2];
    r[6] = 0.5 * q1 / area, r[7] = 0.5 * q2 / area;
    r[8] = eq[0], r[9] = eq[1];
    // Nodal forces of the patch.
    for (auto& fp : f)
      for (double& v : fp) v = 0.0;
    BMEM25(e, k, bm, bd);
    for (int a = 0; a < 4; ++a)
      for (int d = 0; d < 3; ++d)
        f[a][d] = area * (bm[a][d][0] * nn[0] + bm[a][d][1] * nn[1] + bm[a][d][2] * nn[2]);
    const SECT_RECORD& sec = *w.sec;
    if (set.stab_mem > 0.0) {
      // A junction takes the direct membrane stiffness in place of the shear stiffness.
      const double sm = w.shell3 ? sec.RPROP(branched ? 6 : 11) : sec.RPROP(branched ? 5 : 8);
      const double fp = bsq_plastic_factor(set, e, w.nlayr, w.shell3, s[2]);
      for (int j = 0; j < 4; ++j) {
        const double kj = set.stab_mem * e.area[static_cast<std::size_t>(j + 1)] * area * sm;
        const double v = (gs[3 * j + 2] - s[2]) * fp * kj;
        for (int a = 0; a < 4; ++a)
          for (int d = 0; d < 3; ++d) f[a][d] += bd[j][a][d][2] * v;
      }
    }
    bx.n = 0;
    if (w.bending) {
      BFLE25(e, sd, k, bb, bs);
      if (branched) BBRA25(set, e, sd, bb, bs, bx);
      for (int q = 0; q < 12; ++q)
        for (int d = 0; d < 3; ++d)
          f[q][d] += area * (bb[q][d][0] * mm[0] + bb[q][d][1] * mm[1] + bb[q][d][2] * mm[2]);
      const double kb = set.stab_bend * (w.shell3 ? sec.RPROP(12) : sec.RPROP(9));
      for (int q = 0; q < bx.n; ++q) {
        // The other members' far nodes take their forces at once.
        const double* b = bx.bb.data() + 9 * static_cast<std::size_t>(q);
        const int n = bx.node[static_cast<std::size_t>(q)];
        for (int d = 0; d < 3; ++d) {
          double v = area * (b[3 * d] * mm[0] + b[3 * d + 1] * mm[1] + b[3 * d + 2] * mm[2]);
          if (kb > 0.0)
            for (int i = 0; i < 4; ++i)
              v += bx.bs[3 * (static_cast<std::size_t>(bx.cap) * static_cast<std::size_t>(i) + static_cast<std::size_t>(q)) +
                         static_cast<std::size_t>(d)] *
                   kb * area * eb[i];
          resnod(d + 1, n) += v;
        }
      }
      if (kb > 0.0)
        for (int i = 0; i < 4; ++i) {
          const double v = kb * area * eb[i];
          for (int q = 0; q < 12; ++q)
            for (int d = 0; d < 3; ++d) f[q][d] += bs[i][q][d] * v;
        }
    }
    for (int q = 0; q < 12; ++q) {
      const int n = e.lnods[static_cast<std::size_t>(q)];
      if (n < 1) continue;
      for (int d = 0; d < 3; ++d) resnod(d + 1, n) += f[q][d];
    }
    // Sides tied to sliding edges pass the moment across them on to the edges' master nodes.
    for (int i = 0; i < 4; ++i) {
      if (sd.flag[i] != 0 || !sd.sym[i]) continue;
      const int na = e.lnods[static_cast<std::size_t>(i)], nb = e.lnods[static_cast<std::size_t>((i + 1) % 4)];
      double dir[3];
      if (!bsq_tie_direction(t, coord, na, nb, dir)) continue;
      const double cl = e.side_normal[static_cast<std::size_t>(2 * i)], sl = e.side_normal[static_cast<std::size_t>(2 * i + 1)];
      const double l = std::hypot(cl, sl), cn = cl / l, sn = sl / l;
      const double mnn = cn * cn * mm[0] + 2.0 * cn * sn * mm[2] + sn * sn * mm[1];
      if (set.proj_start.size() != 32 * set.elems.size()) set.proj_start.assign(32 * set.elems.size(), 0.0);
      double* start = set.proj_start.data() + 32 * static_cast<std::size_t>(p - 1) + 8 * static_cast<std::size_t>(i);
      shell_tied_couple(t, npo.RFSFIX(na), npo.RFSFIX(nb), x + 3 * i, x + 3 * ((i + 1) % 4), dir, mnn * l, h, w, mm,
                        ratio, start);
    }
  }
}

}  // namespace tarsk
