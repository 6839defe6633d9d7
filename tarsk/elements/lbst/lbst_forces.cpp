// RESV14: the internal forces of an LBST set, with the thickness dialog, the shell faces and
// the moment that sides clamped along sliding edges hand to the edges' nodes.
#include <cmath>
#include <cstring>
#include <iostream>

#include "driver/new_strategy_file.hpp"
#include "driver/tarsk.hpp"
#include "elements/lbst/lbst_forces.hpp"
#include "elements/lbst/lbst_kinematics.hpp"
#include "elements/lbst/lbst_lanes.hpp"
#include "elements/lbst/shell_strains.hpp"
#include "veldran/edit_format.hpp"

namespace tarsk {

namespace {

inline void unit3(double* v) {
  const double l = std::sqrt(dot3(v, v));
  if (l > 0.0)
    for (int d = 0; d < 3; ++d) v[d] /= l;
}

// The edge record of a node sliding on an edge (clamp code -j): its place in the edge
// corrections, 0 when the tables do not hold it.
int edge_record(const KINC_DB& k, int code) {
  const int i = -code - k.NDEPD;
  if (i < 1 || i > k.EDGIDX.extent(1)) return 0;
  const int r = k.EDGIDX(i);
  return r >= 1 && r <= k.EDGCOR.extent(1) ? r : 0;
}

// Side I of element E is clamped along sliding edges: the bending moment across it goes to
// the master nodes of the two edges.
void moment_transfer(Tarsk& t, ELE14_SET& set, int p, ELE14_ELM& e, int i, const double* x, const double* mom,
                     double h, const LbstSectionWork& w) {
  const int jn = kLbstNext[i], kn = kLbstPrev[i];
  const int cj = t.npo.RFSFIX(e.lnods[static_cast<std::size_t>(jn)]);
  const int ck = t.npo.RFSFIX(e.lnods[static_cast<std::size_t>(kn)]);
  const double n1 = e.cd2[static_cast<std::size_t>(3 * (i + 1) + 1)], n2 = e.cd2[static_cast<std::size_t>(3 * (i + 1) + 2)];
  // The normal moment times the side's length (cd2 keeps 1/L there).
  const double mnn_l = (n1 * n1 * mom[0] + 2.0 * n1 * n2 * mom[2] + n2 * n2 * mom[1]) / e.cd2[static_cast<std::size_t>(3 * (i + 1))];
  if (set.proj_start.size() != 24 * set.elems.size()) set.proj_start.assign(24 * set.elems.size(), 0.0);
  double* start = set.proj_start.data() + 24 * static_cast<std::size_t>(p - 1) + 8 * static_cast<std::size_t>(i);
  shell_tied_couple(t, cj, ck, x + 3 * jn, x + 3 * kn, x + 3 * (3 + i), mnn_l, h, w, mom, e.thick_ratio, start);
}

}  // namespace

void shell_tied_couple(Tarsk& t, int cj, int ck, const double* xj, const double* xk, const double* nrm, double mnn_l,
                       double h, const LbstSectionWork& w, const double* mom, double ratio, double* start) {
  KINC_DB& k = t.kinc;
  const double* coord = t.npo.COORCU.data();
  double s[3] = {xk[0] - xj[0], xk[1] - xj[1], xk[2] - xj[2]};
  unit3(s);
  const double fac = -mnn_l / (2.0 * h);
  double f[3], d[3];
  for (int q = 0; q < 3; ++q) f[q] = nrm[q] * fac;
  cross3(s, nrm, d);
  for (int q = 0; q < 3; ++q) d[q] *= h / 2.0;
  double pts[4][3];
  for (int q = 0; q < 3; ++q) {
    pts[0][q] = xj[q] - d[q];
    pts[1][q] = xj[q] + d[q];
    pts[2][q] = xk[q] + d[q];
    pts[3][q] = xk[q] - d[q];
  }
  const int masters[4] = {k.NODTAB(2, -cj), k.NODTAB(3, -cj), k.NODTAB(3, -ck), k.NODTAB(2, -ck)};
  double xq[12];
  for (int m = 0; m < 4; ++m)
    for (int q = 0; q < 3; ++q) xq[3 * m + q] = coord[3 * static_cast<std::ptrdiff_t>(masters[m] - 1) + q];
  // Through-thickness strain of the side, kept in the edge records of both nodes.
  const double eps = w.shell3 ? 0.0
                              : (w.h0 / 2.0) / ratio * (mom[0] + mom[1]) / ((1.0 + w.nu) * w.db[0]) * w.nu /
                                    (1.0 - w.nu);
  for (int code : {cj, ck}) {
    const int r = edge_record(k, code);
    if (r == 0) continue;
    double& v = k.EDGCOR(r);
    v = v == 0.0 ? eps : (v + eps) / 2.0;
  }
  static constexpr double sign[4] = {-1.0, 1.0, 1.0, -1.0};
  FArray<double>& res = t.npo.RESNOD;
  for (int m = 0; m < 4; ++m) {
    double nsh[4];
    PROJQ4(pts[m], xq, start[2 * m], start[2 * m + 1], nsh, true);
    for (int a4 = 0; a4 < 4; ++a4)
      for (int q = 0; q < 3; ++q) res(q + 1, masters[a4]) += sign[m] * f[q] * nsh[a4];
  }
}

void lbst_thickness_dialog(SECT_RECORD& sec, bool shell3, double ratio, double minr, std::istream& in,
                           std::ostream& out, int& istop) {
  out << veldran::format_edit("A,F5.3,/,A", " thickness ratio limit exceeded, TH_RATIO: ", ratio,
                              " Do you want to continue [Y/N]");
  out.flush();
  for (;;) {
    const char a = console_answer(in);
    if (a == 'y' || a == 'Y') break;
    if (a == 0 || a == 'n' || a == 'N') {
      if (istop != 1) istop = -1;
      return;
    }
  }
  const bool upper = ratio >= minr;
  out << veldran::format_edit("A", upper ? " New value for maximum thickness ratio" : " New value for minimum thickness ratio");
  out.flush();
  double v = 0.0;
  bool ok = false;
  if (!console_number(in, v, ok) || !ok) {
    if (istop != 1) istop = -1;
    return;
  }
  // A laminate keeps its mean modulus and density where a homogeneous section keeps its limits.
  if (!shell3) sec.RPROP(upper ? 3 : 2) = v;
}

void GENTBS(const bool* clamped, const int* nodes, bool bottom_on, bool top_on, double* bottom, double* top,
            int* count, const double* t3, double h, const double* dirs, int ldn) {
  double v[3] = {t3[0], t3[1], t3[2]};
  double s[2][3];
  int nc = 0;
  for (int i = 0; i < 3; ++i)
    if (clamped[i]) {
      if (nc < 2)
        for (int d = 0; d < 3; ++d) s[nc][d] = 0.5 * dirs[3 * i + d];
      ++nc;
    }
  if (nc == 1) {
    unit3(s[0]);
    const double c = dot3(t3, s[0]);
    for (int d = 0; d < 3; ++d) v[d] = t3[d] - c * s[0][d];
  } else if (nc >= 2) {
    cross3(s[0], s[1], v);
  }
  unit3(v);
  for (int m = 0; m < 3; ++m) {
    const std::ptrdiff_t n = nodes[m];
    if (n < 1) continue;
    for (int d = 0; d < 3; ++d) {
      if (bottom_on) bottom[ldn * (n - 1) + d] -= v[d] * h;
      if (top_on) top[ldn * (n - 1) + d] += v[d] * h;
    }
    count[n - 1] += 2;
  }
}

namespace {

// Transverse shear from the moments of the patch, as the table holds them now (neighbours
// earlier in the list already carry this pass's moments).
void transverse_shear(ELE14_SET& set, const ELE14_ELM& e, const double* mm, int nelem, double* r) {
  double q1 = 0.0, q2 = 0.0;
  for (int j = 0; j < 3; ++j) {
    const int nb = e.lside[static_cast<std::size_t>(j)];
    const double* mj = nb > 0 && nb <= nelem ? set.res(nb) + 3 : nullptr;
    const double m11 = mj ? mj[0] : mm[0], m22 = mj ? mj[1] : mm[1], m12 = mj ? mj[2] : mm[2];
    const double c1 = e.cd1[static_cast<std::size_t>(j)], c2 = e.cd2[static_cast<std::size_t>(j)];
    q1 += m11 * c2 - m12 * c1;
    q2 += m12 * c2 - m22 * c1;
  }
  r[6] = q1, r[7] = q2;
}

// An element the lanes take: section ISEC, a table of NVAR rows per layer or none, and every
// side across a neighbour or free (a boundary side is clamped when both its nodes have a clamp
// code, CLAMP(node)).
template <class Clamp>
bool lane_element(const ELE14_ELM& e, int isec, int nvar, Clamp clamp) {
  if (e.isec != isec || (e.gauss >= 0 && e.nvar != nvar)) return false;
  for (int i = 0; i < 3; ++i)
    if (e.lnods[static_cast<std::size_t>(3 + i)] == 0 && clamp(e.lnods[static_cast<std::size_t>(kLbstNext[i])]) != 0 &&
        clamp(e.lnods[static_cast<std::size_t>(kLbstPrev[i])]) != 0)
      return false;
  return true;
}

// The elements P .. P+WIDTH-1 of the set gathered into the lanes of G; STATE: their layer
// tables are read (NL layers of NVAR rows).
void lane_gather(const ELE14_SET& set, int p, int width, const double* coord, bool state, int nvar, int nl,
                 LbstLaneGroup& g) {
  static constexpr unsigned long long kTrue = ~0ULL, kFalse = 0ULL;
  g.closed = true;
  for (int i = 0; i < width; ++i) {
    const ELE14_ELM& e = set.elems[static_cast<std::size_t>(p - 1 + i)];
    g.closed = g.closed && e.lnods[3] != 0 && e.lnods[4] != 0 && e.lnods[5] != 0;
  }
  for (int i = 0; i < width; ++i) {
    const ELE14_ELM& e = set.elems[static_cast<std::size_t>(p - 1 + i)];
#pragma GCC unroll 6
    for (int m = 0; m < 6; ++m) {
      const int n = e.lnods[static_cast<std::size_t>(m)];
      if (n == 0) {
        g.x[3 * m][i] = g.x[3 * m + 1][i] = g.x[3 * m + 2][i] = 0.0;
        continue;
      }
      const double* xn = coord + 3 * static_cast<std::ptrdiff_t>(n - 1);
      g.x[3 * m][i] = xn[0], g.x[3 * m + 1][i] = xn[1], g.x[3 * m + 2][i] = xn[2];
    }
#pragma GCC unroll 12
    for (int k = 0; k < 12; ++k) {
      g.c1[k][i] = e.cd1[static_cast<std::size_t>(k)];
      g.c2[k][i] = e.cd2[static_cast<std::size_t>(k)];
    }
    for (int k = 0; k < 3; ++k) {
      g.side_ratio[k][i] = e.side_ratio[static_cast<std::size_t>(k)];
      g.curv0[k][i] = e.curv0[static_cast<std::size_t>(k)];
    }
    if (!g.closed) {
      LbstSides sides;
      for (int k = 0; k < 3; ++k) {
        sides.has_nb[k] = e.lnods[static_cast<std::size_t>(3 + k)] != 0;
        std::memcpy(&g.nb[k][i], sides.has_nb[k] ? &kTrue : &kFalse, sizeof(double));
      }
      double fm[3][3];
      const int nfree = lbst_free_edge_matrix(e, sides, fm);
      std::memcpy(&g.free_edge[i], nfree == 1 || nfree == 2 ? &kTrue : &kFalse, sizeof(double));
      for (int k = 0; k < 9; ++k) g.fm[k][i] = fm[k / 3][k % 3];
    }
    g.area[i] = e.area;
    const bool has = e.gauss >= 0;
    std::memcpy(&g.table[i], has ? &kTrue : &kFalse, sizeof(double));
    if (!state) continue;
    if (has) {
      const double* tab = set.gauss_pool.data() + e.gauss;
      for (int l = 0; l < nl; ++l, tab += nvar)
        g.state[l][0][i] = tab[0], g.state[l][1][i] = tab[1], g.state[l][2][i] = tab[2], g.state[l][3][i] = tab[3];
    } else {
      for (int l = 0; l < nl; ++l) g.state[l][0][i] = g.state[l][1][i] = g.state[l][2][i] = g.state[l][3][i] = 0.0;
    }
  }
}

}  // namespace

void RESV14(Tarsk& t, ELE14_SET& set, double time, int& istop) {
  C_INPUT& c = t.c_input;
  LbstSectionWork& w = t.ele14.work;
  NPO_DB& npo = t.npo;
  const double* coord = npo.COORCU.data();
  FArray<double>& res = npo.RESNOD;
  const bool faces = t.ctrl.shell_face[0] || t.ctrl.shell_face[1];
  std::istream& in = t.ele14.console_in != nullptr ? *t.ele14.console_in : std::cin;
  w.isec = -1;
  double x[18], s[6], f[18], nn[3], mm[3], eq[2];
  LbstSides sides;
  LbstGeometry g;
  const int nelem = static_cast<int>(set.elems.size());
  auto element = [&](int p) {
    ELE14_ELM& e = set.elems[static_cast<std::size_t>(p - 1)];
    if (e.isec != w.isec) lbst_load_section(c, t.mat, e.isec, time, w);
    lbst_patch(t, e, coord, false, x, sides);
    STRA14(x, e, sides, set.irregular, g, s);
    const double minr = w.shell3 ? 0.0 : w.sec->RPROP(2);
    const double maxr = w.shell3 ? 1000.0 : w.sec->RPROP(3);
    if (e.thick_ratio < minr || e.thick_ratio > maxr)
      lbst_thickness_dialog(*w.sec, w.shell3, e.thick_ratio, minr, in, *c.console, istop);
    if (w.bending)
      for (int k = 0; k < 3; ++k) s[3 + k] -= e.curv0[static_cast<std::size_t>(k)];
    for (int k = 0; k < 3; ++k) e.metric[static_cast<std::size_t>(k)] = s[k];
    const double h = w.h0 * e.thick_ratio;
    if (faces)
      GENTBS(sides.clamped, e.lnods.data(), t.ctrl.shell_face[0], t.ctrl.shell_face[1], npo.NODAV1.data(),
             npo.NODAV2.data(), npo.NAVCNT.data(), g.t3, h, e.cd1.data() + 3, 3);
    // Through the thickness, or on elastic resultants while the strain stays small.
    bool integrate = w.layered && e.gauss >= 0;
    if (!integrate && w.layered && (w.can_change || set.large)) {
      const double size = std::fabs(s[2]) + std::fabs(s[1] - 1.0) + std::fabs(s[0] - 1.0) +
                          (std::fabs(s[5]) + std::fabs(s[4]) + std::fabs(s[3])) * w.h0 * 0.5;
      integrate = size > w.minstr;
    }
    double* r = set.res(p);
    eq[0] = eq[1] = 0.0;
    if (integrate) {
      LbstPoint pt;
      pt.s = s;
      pt.h = h;
      pt.ratio = e.thick_ratio;
      pt.q = r + 6;
      pt.ellen = std::sqrt(2.0 * e.area);
      pt.large = set.large;
      pt.state_update = t.stat.STATE_UPDATE;
      pt.x = x;
      int labels[3];
      for (int k = 0; k < 3; ++k) labels[k] = npo.LABEL(e.lnods[static_cast<std::size_t>(k)]);
      pt.labels = labels;
      lbst_integrate(c, set, e, w, pt, nn, mm, eq, t.stat.STATE_PENDING, istop);
    } else {
      lbst_resultants(w, s, nn, mm);
    }
    transverse_shear(set, e, mm, nelem, r);
    r[0] = nn[0], r[1] = nn[1], r[2] = nn[2];
    r[3] = mm[0], r[4] = mm[1], r[5] = mm[2];
    r[8] = eq[0], r[9] = eq[1];
    lbst_element_forces(e, sides, g, nn, mm, w.bending, f);
    for (int i = 2; i >= 0; --i) {
      if (sides.has_nb[i] || !sides.clamped[i]) continue;
      const int cj = npo.RFSFIX(e.lnods[static_cast<std::size_t>(kLbstNext[i])]);
      const int ck = npo.RFSFIX(e.lnods[static_cast<std::size_t>(kLbstPrev[i])]);
      const int ntab = t.kinc.NODTAB.extent(2);
      if (cj < 0 && ck < 0 && -cj <= ntab && -ck <= ntab) moment_transfer(t, set, p, e, i, x, mm, h, w);
    }
    for (int m = 0; m < 6; ++m) {
      const int n = e.lnods[static_cast<std::size_t>(m)];
      if (n < 1) continue;
      for (int d = 0; d < 3; ++d) res(d + 1, n) += f[3 * m + d];
    }
  };
  // Runs of elements the lanes take go up to WIDTH at a time; the rest element by element.
  // Nodal forces and the shears read from the neighbours' moments follow the list order
  // either way.
  const int width = t.ele14.lane_width < 0 ? lbst_lane_width_best()
                    : lbst_lane_width_supported(t.ele14.lane_width) ? t.ele14.lane_width
                                                                     : 0;
  auto clamp = [&](int n) {
    return npo.RFSFIX.size() >= static_cast<std::size_t>(t.ctrl.NPOIN) && n >= 1 ? npo.RFSFIX(n) : 0;
  };
  LbstLaneSection ls;
  int ls_isec = -1;
  LbstLaneGroup lg;
  int p = 1;
  t.ele14.lane_elements = 0;
  while (p <= nelem) {
    const ELE14_ELM& e0 = set.elems[static_cast<std::size_t>(p - 1)];
    bool lanes = width > 0 && !faces && p < nelem;
    if (lanes && e0.isec != w.isec) lbst_load_section(c, t.mat, e0.isec, time, w);
    if (lanes && ls_isec != w.isec) {
      lbst_lane_section(w, set.large, set.irregular, ls);
      ls_isec = w.isec;
    }
    // The run of elements the lanes take from P, in groups of the widest width it fills.
    int run = 0;
    if (lanes && ls.ok)
      while (run < width && p + run <= nelem &&
             lane_element(set.elems[static_cast<std::size_t>(p - 1 + run)], w.isec, w.nvar, clamp))
        ++run;
    int n = width;
    while (n > run || (n >= 2 && !lbst_lane_width_supported(n))) n /= 2;
    if (n < 2) {
      element(p++);
      continue;
    }
    lane_gather(set, p, n, coord, ls.plastic || ls.subtract, w.nvar, ls.nl, lg);
    lanes = lbst_lane_group(n, ls, lg);
    const double minr = w.sec->RPROP(2), maxr = w.sec->RPROP(3);
    for (int i = 0; lanes && i < n; ++i) lanes = !(lg.ratio[i] < minr || lg.ratio[i] > maxr);
    if (!lanes) {
      // A lane needs the element pass (an inverted point, a return that does not converge, the
      // thickness dialog): the whole group goes through it.
      for (int i = 0; i < n; ++i) element(p++);
      continue;
    }
    t.ele14.lane_elements += n;
    for (int i = 0; i < n; ++i, ++p) {
      ELE14_ELM& e = set.elems[static_cast<std::size_t>(p - 1)];
      e.thick_ratio = lg.ratio[i];
      for (int k = 0; k < 3; ++k) e.metric[static_cast<std::size_t>(k)] = lg.metric[k][i];
      const double mmi[3] = {lg.m[0][i], lg.m[1][i], lg.m[2][i]};
      double* r = set.res(p);
      transverse_shear(set, e, mmi, nelem, r);
      for (int k = 0; k < 3; ++k) r[k] = lg.n[k][i], r[3 + k] = mmi[k];
      r[8] = lg.eq[0][i], r[9] = lg.eq[1][i];
      const std::size_t size = w.vars.size();
      if (lg.changed[i] != 0.0 && size > 0) {
        if (!t.stat.STATE_UPDATE) {
          t.stat.STATE_PENDING = true;
        } else {
          if (e.gauss < 0) {
            e.nvar = w.nvar;
            e.gauss = static_cast<int>(set.gauss_pool.size());
            set.gauss_pool.resize(set.gauss_pool.size() + size, 0.0);
          }
          for (int l = 0; l < ls.nl; ++l)
            for (int k = 0; k < 4; ++k)
              set.gauss_pool[static_cast<std::size_t>(e.gauss + l * w.nvar + k)] = lg.state[l][k][i];
        }
      }
      for (int m = 0; m < 6; ++m) {
        const int node = e.lnods[static_cast<std::size_t>(m)];
        if (node < 1) continue;
        double* rn = &res(1, node);
        rn[0] += lg.f[3 * m][i], rn[1] += lg.f[3 * m + 1][i], rn[2] += lg.f[3 * m + 2][i];
      }
    }
  }
}

}  // namespace tarsk
