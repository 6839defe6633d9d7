// RESV13: the internal forces of an NBST set, with the thickness dialog, the shell faces, the
// transverse-shear options, the branching sides and the moment of sides tied to sliding edges.
#include <algorithm>
#include <cmath>
#include <iostream>

#include "driver/tarsk.hpp"
#include "elements/lbst/lbst_forces.hpp"
#include "elements/lbst/lbst_kinematics.hpp"
#include "elements/nbst/nbst_io.hpp"
#include "elements/nbst/nbst_kinematics.hpp"

namespace tarsk {

namespace {

// Transverse shear of element E from the moments of the previous pass.
void shear_forces(const ELE13_SET& set, const ELE13_ELM& e, const double* own, double* q) {
  q[0] = q[1] = 0.0;
  const double* cd = e.cd.data();
  if (set.shear > 0) {
    // Side moments weighted between the element and its neighbour.
    for (int i = 0; i < 3; ++i) {
      const int nb = e.lside[static_cast<std::size_t>(i)];
      double ms[3] = {own[0], own[1], own[2]};
      if (nb > 0) {
        const double w = e.side_weight[static_cast<std::size_t>(i)];
        const double* mn = set.elem_res.data() + 10 * static_cast<std::size_t>(nb - 1) + 3;
        for (int k = 0; k < 3; ++k) ms[k] = w * mn[k] + (1.0 - w) * own[k];
      }
      q[0] += 2.0 * (ms[0] * cd[3 + i] - ms[2] * cd[i]);
      q[1] += 2.0 * (ms[2] * cd[3 + i] - ms[1] * cd[i]);
    }
  } else if (set.shear < 0) {
    // Nodal averages of the moments, the element's own at nodes without a weight.
    for (int j = 0; j < 3; ++j) {
      const int k = set.node_index[static_cast<std::size_t>(e.lnods[static_cast<std::size_t>(j)] - 1)] - 1;
      const double* mj = static_cast<float>(set.node_weight[static_cast<std::size_t>(k)]) > 0.0f
                             ? set.node_vec.data() + 3 * static_cast<std::size_t>(k)
                             : own;
      q[0] += mj[2] * cd[j] - mj[0] * cd[3 + j];
      q[1] += mj[1] * cd[j] - mj[2] * cd[3 + j];
    }
  }
}

}  // namespace

void RESV13(Tarsk& t, ELE13_SET& set, double time, int& istop) {
  C_INPUT& c = t.c_input;
  ELE13_DB& db = t.ele13;
  LbstSectionWork& w = db.work;
  NPO_DB& npo = t.npo;
  const double* coord = npo.COORCU.data();
  FArray<double>& res = npo.RESNOD;
  const bool faces = t.ctrl.shell_face[0] || t.ctrl.shell_face[1];
  std::istream& in = db.console_in != nullptr ? *db.console_in : std::cin;
  if (set.nbranch >= 1) {
    BRAN13(set.branches, coord);
    // Work arrays of the extended node lists, sized once for the widest element.
    std::size_t widest = 6;
    for (const ELE13_BRANCH& br : set.branches) widest = std::max(widest, 3 + 3 * static_cast<std::size_t>(br.nmemb));
    if (db.ext_nodes.size() < widest) {
      db.ext_nodes.resize(widest);
      db.ext_b.resize(18 * widest);
    }
  }
  if (set.shear < 0 && !set.node_weight.empty()) {
    // "NSHEAR": the moments of the previous pass averaged at the nodes with the weights 1 / area.
    std::fill(set.node_vec.begin(), set.node_vec.end(), 0.0);
    for (std::size_t p = 0; p < set.elems.size(); ++p) {
      const ELE13_ELM& e = set.elems[p];
      const double* m = set.elem_res.data() + 10 * p + 3;
      for (int a = 0; a < 3; ++a) {
        double* v = set.node_vec.data() + 3 * static_cast<std::size_t>(set.node_index[static_cast<std::size_t>(e.lnods[static_cast<std::size_t>(a)] - 1)] - 1);
        for (int k = 0; k < 3; ++k) v[k] += m[k] / e.area;
      }
    }
    for (std::size_t k = 0; k < set.node_weight.size(); ++k)
      for (int d = 0; d < 3; ++d) set.node_vec[3 * k + static_cast<std::size_t>(d)] *= set.node_weight[k];
  }
  w.isec = -1;
  double x[18], nn[3], mm[3], eq[2], q[2];
  double bm[6][3][3], bb[6][3][3];
  NbstSides sd;
  NbstKin k;
  const int nelem = static_cast<int>(set.elems.size());
  for (int p = 1; p <= nelem; ++p) {
    ELE13_ELM& e = set.elems[static_cast<std::size_t>(p - 1)];
    if (e.isec != w.isec) lbst_load_section(c, t.mat, e.isec, time, w);
    nbst_patch(t, e, coord, x, sd);
    bool branching = false;
    for (int i = 0; i < 3; ++i) {
      if (sd.kind[i] != kNbstBranching) continue;
      branching = true;
      const ELE13_BRANCH& br = set.branches[static_cast<std::size_t>(e.branch[static_cast<std::size_t>(i)])];
      const int j = -e.lnods[static_cast<std::size_t>(3 + i)];
      const double wb = br.wb[static_cast<std::size_t>(j - 1)];
      e.side_factor[static_cast<std::size_t>(i)] = br.lnod(j) < 1 ? -wb : wb;
    }
    STRA13(x, e, sd, false, k);
    const double ratio = e.thick_ratio;
    const double minr = w.shell3 ? 0.0 : w.sec->RPROP(2);
    const double maxr = w.shell3 ? 1000.0 : w.sec->RPROP(3);
    if (ratio < minr || ratio > maxr) lbst_thickness_dialog(*w.sec, w.shell3, ratio, minr, in, *c.console, istop);
    for (int j = 0; j < 6; ++j) e.strain0[static_cast<std::size_t>(j)] = k.E[j];
    const double h = w.h0 * ratio;
    if (faces) {
      static constexpr bool kFree[3] = {false, false, false};
      GENTBS(kFree, e.lnods.data(), t.ctrl.shell_face[0], t.ctrl.shell_face[1], npo.NODAV1.data(), npo.NODAV2.data(),
             npo.NAVCNT.data(), k.n, h, nullptr, 3);
    }
    double* r = set.res(p);
    shear_forces(set, e, r + 3, q);
    // Through the thickness once the element has a table or its strain leaves the elastic range.
    const double* s = k.E;
    bool integrate = w.layered && e.gauss >= 0;
    if (!integrate && w.layered && (w.can_change || set.large)) {
      const double size = (std::fabs(s[5]) + std::fabs(s[4]) + std::fabs(s[3])) * w.h0 * 0.5 + std::fabs(s[2]) +
                          std::fabs(s[1] - 1.0) + std::fabs(s[0] - 1.0);
      integrate = size > w.minstr;
    }
    eq[0] = eq[1] = 0.0;
    if (integrate) {
      LbstPoint pt;
      pt.s = s;
      pt.h = h;
      pt.ratio = ratio;
      pt.q = r + 6;
      pt.ellen = std::sqrt(e.area);
      pt.large = set.large;
      pt.state_update = t.stat.STATE_UPDATE;
      pt.x = x;
      int labels[3];
      for (int j = 0; j < 3; ++j) labels[j] = npo.LABEL(e.lnods[static_cast<std::size_t>(j)]);
      pt.labels = labels;
      shell_integrate(c, LayerTable{set.gauss_pool, e.gauss, e.nvar, e.NUMEL}, w, pt, nn, mm, eq,
                      t.stat.STATE_PENDING, istop);
    } else {
      lbst_resultants(w, s, nn, mm);
    }
    r[0] = nn[0], r[1] = nn[1], r[2] = nn[2];
    r[3] = mm[0], r[4] = mm[1], r[5] = mm[2];
    r[6] = q[0], r[7] = q[1];
    r[8] = eq[0], r[9] = eq[1];
    // Nodal forces: membrane on N A / 3, bending on M A.
    const double na[3] = {nn[0] * e.area / 3.0, nn[1] * e.area / 3.0, nn[2] * e.area / 3.0};
    const double ma[3] = {mm[0] * e.area, mm[1] * e.area, mm[2] * e.area};
    BMEM13(e, k, bm);
    if (w.bending) {
      BFLE13(e, sd, k, bb);
    } else {
      for (auto& a : bb)
        for (auto& m : a)
          for (double& v : m) v = 0.0;
    }
    if (branching) {
      int slot[3];
      const int n = nbst_extended_nodes(e, set.branches, db.ext_nodes.data(), slot);
      BBRA13(bm, bb, ratio, e, set.branches, slot, n, db.ext_b.data());
      for (int a = 0; a < n; ++a) {
        const double* b = db.ext_b.data() + 18 * a;
        for (int d = 0; d < 3; ++d) {
          double f = 0.0;
          for (int m = 0; m < 3; ++m) f += b[3 * m + d] * na[m] + b[3 * (3 + m) + d] * ma[m];
          res(d + 1, db.ext_nodes[static_cast<std::size_t>(a)]) += f;
        }
      }
    } else {
      for (int a = 0; a < 6; ++a) {
        const int node = e.lnods[static_cast<std::size_t>(a)];
        if (node < 1) continue;
        for (int d = 0; d < 3; ++d)
          res(d + 1, node) += bm[a][0][d] * na[0] + bm[a][1][d] * na[1] + bm[a][2][d] * na[2] + bb[a][0][d] * ma[0] +
                              bb[a][1][d] * ma[1] + bb[a][2][d] * ma[2];
      }
    }
    // Sides tied to sliding edges pass the moment across them on to the edges' master nodes.
    for (int i = 0; i < 3; ++i) {
      if (sd.kind[i] != kNbstTied) continue;
      const double c1 = e.cd[static_cast<std::size_t>(i)], c2 = e.cd[static_cast<std::size_t>(3 + i)];
      const double l = std::hypot(c1, c2);
      // The normal moment of the side times its length (|cd| holds L / 2A).
      const double mnn = (mm[1] * c1 * c1 + mm[0] * c2 * c2 - 2.0 * mm[2] * c1 * c2) / (l * l);
      const double mnn_l = mnn * 2.0 * e.area * l;
      if (set.proj_start.size() != 24 * set.elems.size()) set.proj_start.assign(24 * set.elems.size(), 0.0);
      double* start = set.proj_start.data() + 24 * static_cast<std::size_t>(p - 1) + 8 * static_cast<std::size_t>(i);
      const int na_ = e.lnods[static_cast<std::size_t>(kNbstA[i])], nb_ = e.lnods[static_cast<std::size_t>(kNbstB[i])];
      shell_tied_couple(t, npo.RFSFIX(na_), npo.RFSFIX(nb_), x + 3 * kNbstA[i], x + 3 * kNbstB[i], x + 3 * (3 + i), mnn_l,
                        h, w, mm, ratio, start);
    }
  }
}

}  // namespace tarsk
