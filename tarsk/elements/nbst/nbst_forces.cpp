// RESV13: the internal forces of an NBST set, with the thickness dialog, the shell faces, the
// transverse-shear options, the branching sides and the moment of sides tied to sliding edges.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iostream>

#include "elements/nbst/nbst_io.hpp"
#include "elements/nbst/nbst_kinematics.hpp"
#include "elements/nbst/nbst_lanes.hpp"
#include "elements/shell_kernels/lane_group_span.hpp"
#include "elements/shell_kernels/shell_integration.hpp"
#include "elements/shell_kernels/shell_lane_section.hpp"
#include "elements/shell_kernels/shell_vectors.hpp"
#include "run/tarsk.hpp"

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

inline void set_mask(double& d, bool v) {
  static constexpr unsigned long long kTrue = ~0ULL, kFalse = 0ULL;
  std::memcpy(&d, v ? &kTrue : &kFalse, sizeof(double));
}
inline bool mask_set(double d) {
  unsigned long long v;
  std::memcpy(&v, &d, sizeof v);
  return v != 0;
}

// The set's elements in list order: runs of elements the lanes take go up to the lane width at
// a time within one block, the rest through ELEMENT (the element pass of list position p). The
// shears read from the neighbours' moments and the nodal forces follow the list order either way.
template <class Element>
void nbst_lane_pass(Tarsk& t, ELE13_SET& set, double time, bool faces, Element& element) {
  const int nelem = static_cast<int>(set.elems.size());
  const int width = t.ele13.lane_width < 0 ? lbst_lane_width_best()
                    : lbst_lane_width_supported(t.ele13.lane_width) ? t.ele13.lane_width
                                                                     : 0;
  t.ele13.lane_elements = 0;
  if (width == 0 || !set.patch_done || !set.start_done) {
    for (int p = 1; p <= nelem; ++p) element(p);
    return;
  }
  nbst_lane_blocks(set.elems, set.lanes);
  C_INPUT& c = t.c_input;
  LbstSectionWork& w = t.ele13.work;
  NPO_DB& npo = t.npo;
  const double* coord = npo.COORCU.data();
  FArray<double>& resnod = npo.RESNOD;
  auto code = [&](int n) {
    return npo.RFSFIX.size() >= static_cast<std::size_t>(t.ctrl.NPOIN) && n >= 1 ? npo.RFSFIX(n) : 0;
  };
  // A boundary side whose two nodes have codes is clamped or tied: the element pass takes it.
  auto fixed = [&](const NbstLaneBlock& b, int i) {
    for (int k = 0; k < 3; ++k)
      if (b.nodes[3 + k][i] == 0 && code(b.nodes[kNbstA[k]][i]) != 0 && code(b.nodes[kNbstB[k]][i]) != 0) return true;
    return false;
  };
  bool supported[kLaneMax + 1] = {};
  for (int k = 2; k <= kLaneMax; k *= 2) supported[k] = lbst_lane_width_supported(k);
  LbstLaneSection ls;
  int ls_isec = -1;
  NbstLaneGroup g;
  g.faces = faces;
  const ShellFaceSums faces_at = shell_face_sums(npo, t.ctrl);
  int p = 1;
  while (p <= nelem) {
    const NbstLaneBlock& b = set.lanes.blocks[static_cast<std::size_t>(p - 1) / kLaneMax];
    const int o = (p - 1) % kLaneMax;
    if (b.isec[o] < 0) {
      element(p++);
      continue;
    }
    if (b.isec[o] != w.isec) lbst_load_section(c, t.mat, b.isec[o], time, w);
    if (ls_isec != w.isec) {
      lbst_lane_section(w, set.large, true, ls);
      ls_isec = w.isec;
    }
    int run = 0;
    if (ls.ok)
      while (run < width && o + run < kLaneMax && p + run <= nelem && b.isec[o + run] == w.isec && !fixed(b, o + run))
        ++run;
    // The group: the run, or a wider group around it whose other lanes are dropped.
    const LaneGroupSpan span =
        lane_group_span(o, run, width, kLaneMax, [&](int k) { return supported[k]; }, [&](int l) {
          for (int m = 0; m < 6; ++m)
            if (b.nodes[m][l] < 0) return false;
          return true;
        });
    if (span.n == 0) {
      element(p++);
      continue;
    }
    const int n = span.n, take = span.take, sh = o - span.first;
    // The group's state from the records and the tables. On their way while this group runs: the
    // next block, the records of the group after next, and the tables of the next group (their
    // records came the group before, the tables lie in the pool in the order the elements first
    // flowed).
    ELE13_ELM* const e0 = &set.elems[static_cast<std::size_t>(p - 1)];
    const std::size_t next = static_cast<std::size_t>(p - 1) / kLaneMax + 1;
    if (span.first == 0 && next < set.lanes.blocks.size()) {
      // Not the free-edge correction: few blocks have one, and only they read its rows.
      const char* nb = reinterpret_cast<const char*>(&set.lanes.blocks[next]);
      constexpr std::size_t skip_from = offsetof(NbstLaneBlock, fm), skip_to = offsetof(NbstLaneBlock, lside);
      for (std::size_t k = 0; k < sizeof(NbstLaneBlock); k += 64)
        if (k + 64 <= skip_from || k >= skip_to) __builtin_prefetch(nb + k, 0, 3);
    }
    for (int i = take; i < 3 * take && p + i <= nelem; ++i) {
      const char* hot = reinterpret_cast<const char*>(&e0[i].nvar);
      __builtin_prefetch(hot, 1);
      __builtin_prefetch(hot + 64, 1);
      if (i < 2 * take && e0[i].gauss >= 0) {
        const double* tab = set.gauss_pool.data() + e0[i].gauss;
        const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(tab + ls.nl * e0[i].nvar);
        for (std::uintptr_t a = reinterpret_cast<std::uintptr_t>(tab) & ~std::uintptr_t{63}; a < end; a += 64)
          __builtin_prefetch(reinterpret_cast<const void*>(a), 1);
      }
    }
    bool lanes = true;
    for (int k = 0; k < n; ++k) {
      const int i = k - sh;
      const ELE13_ELM* e = i >= 0 && i < take ? &e0[i] : nullptr;
      const bool has = e != nullptr && e->gauss >= 0;
      if (has && (e->nvar != w.nvar || e->nvar < 4 || !(ls.plastic || ls.subtract))) lanes = false;
      set_mask(g.table[k], has);
      const double* tab = has && lanes ? set.gauss_pool.data() + e->gauss : nullptr;
      for (int l = 0; l < ls.nl; ++l)
        for (int r = 0; r < 4; ++r) g.rows[4 * l + r][k] = tab != nullptr ? tab[l * e->nvar + r] : 0.0;
      for (int j = 0; j < 3; ++j) g.factor[j][k] = e != nullptr ? e->side_factor[static_cast<std::size_t>(j)] : 0.0;
    }
    lanes = lanes && nbst_lane_group(n, ls, b, o - sh, coord, g);
    const double minr = w.sec->RPROP(2), maxr = w.sec->RPROP(3);
    for (int i = 0; lanes && i < take; ++i) lanes = !(g.ratio[i + sh] < minr || g.ratio[i + sh] > maxr);
    if (!lanes) {
      // A lane needs the element pass (a degenerate element, an inverted layer point, a return
      // that does not converge, the thickness dialog): the whole group goes through it.
      for (int i = 0; i < take; ++i) element(p++);
      continue;
    }
    t.ele13.lane_elements += take;
    bool changed = false;
    for (int i = 0; i < take; ++i) {
      ELE13_ELM& e = e0[i];
      const int k = i + sh;
      e.thick_ratio = g.ratio[k];
      for (int q = 0; q < 6; ++q) e.strain0[static_cast<std::size_t>(q)] = g.strain[q][k];
      for (int j = 0; j < 3; ++j)
        if (b.nodes[3 + j][o + i] > 0) e.side_factor[static_cast<std::size_t>(j)] = g.factor[j][k];
      changed = changed || mask_set(g.changed[k]);
    }
    if (changed && !w.vars.empty()) {
      if (!t.stat.STATE_UPDATE) {
        t.stat.STATE_PENDING = true;
      } else {
        // Tables are placed in the pool in list order, as the element pass places them.
        for (int i = 0; i < take; ++i) {
          const int k = i + sh;
          if (!mask_set(g.changed[k])) continue;
          ELE13_ELM& e = e0[i];
          if (e.gauss < 0) {
            e.nvar = w.nvar;
            e.gauss = static_cast<int>(set.gauss_pool.size());
            set.gauss_pool.resize(set.gauss_pool.size() + w.vars.size(), 0.0);
          }
          double* tab = set.gauss_pool.data() + e.gauss;
          for (int l = 0; l < ls.nl; ++l)
            for (int r = 0; r < 4; ++r) tab[l * e.nvar + r] = g.state[l][r][k];
        }
      }
    }
    double* const rn = resnod.data();
    const std::size_t ldn = static_cast<std::size_t>(resnod.extent(1));
    if (faces) add_face_offsets(faces_at, b.nodes, 3, o, take, g.face, sh);
    for (int i = 0; i < take; ++i, ++p) {
      const int lane = o + i, k = i + sh;
      double* r = set.res(p);
      double q[2] = {0.0, 0.0};
      if (set.shear != 0) shear_forces(set, e0[i], r + 3, q);
      for (int j = 0; j < 3; ++j) r[j] = g.n[j][k], r[3 + j] = g.m[j][k];
      r[6] = q[0], r[7] = q[1];
      r[8] = g.eq[0][k], r[9] = g.eq[1][k];
      for (int a = 0; a < 6; ++a) {
        const int node = b.nodes[a][lane];
        if (node < 1) continue;
        double* ra = rn + static_cast<std::size_t>(node - 1) * ldn;
        for (int d = 0; d < 3; ++d) ra[d] += g.f[3 * a + d][k];
      }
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
  const ShellFaceSums faces_at = shell_face_sums(npo, t.ctrl);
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
  auto element = [&](int p) {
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
      GENTBS(kFree, e.lnods.data(), faces_at, k.n, h, nullptr);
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
  };
  nbst_lane_pass(t, set, time, faces, element);
}

}  // namespace tarsk
