// RESV14: the internal forces of an LBST set, with the thickness dialog, the shell faces and
// the moment that sides clamped along sliding edges hand to the edges' nodes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>

#include "elements/lbst/lbst_forces.hpp"
#include "elements/lbst/lbst_kinematics.hpp"
#include "elements/lbst/lbst_lanes.hpp"
#include "elements/shell_kernels/shell_strains.hpp"
#include "input/console.hpp"
#include "run/tarsk.hpp"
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
  const bool batch = !console_can_answer(in);
  // With no terminal the run stops at the thickness control, as a "no" would: said once, for
  // the first element past the limit.
  if (batch && istop != 0) return;
  // The ratio in three decimals where they fit, else in full.
  std::string shown = veldran::format_edit("F5.3", ratio);
  if (shown.find('*') != std::string::npos) shown = veldran::format_edit("G12.5", ratio);
  while (!shown.empty() && (shown.back() == '\n' || shown.back() == ' ')) shown.pop_back();
  shown.erase(0, shown.find_first_not_of(' '));
  out << " thickness ratio limit exceeded, TH_RATIO: " << shown << '\n';
  if (batch) {
    out << " No terminal to answer: the run stops at the thickness control (answer N)" << std::endl;
    istop = -1;
    return;
  }
  out << " Do you want to continue [Y/N]\n";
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

void GENTBS(const bool* clamped, const int* nodes, const ShellFaceSums& faces, const double* t3, double h,
            const double* dirs) {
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
  for (int m = 0; m < 3; ++m)
    if (nodes[m] >= 1) add_face_offset(faces, nodes[m], v[0] * h, v[1] * h, v[2] * h);
}

namespace {

// Transverse shear from the moments of the patch, as the table holds them now (neighbours
// earlier in the list already carry this pass's moments): LSIDE the neighbours, C1 and C2 the
// element's own derivative coefficients, MM its moments; MOMENTS(nb, m) gives neighbour nb's.
template <class Moments>
void patch_shear(const int* lside, const double* c1, const double* c2, const double* mm, int nelem, Moments moments,
                 double* r) {
  double q1 = 0.0, q2 = 0.0;
  for (int j = 0; j < 3; ++j) {
    const int nb = lside[j];
    double m[3] = {mm[0], mm[1], mm[2]};
    if (nb > 0 && nb <= nelem) moments(nb, m);
    q1 += m[0] * c2[j] - m[2] * c1[j];
    q2 += m[2] * c2[j] - m[1] * c1[j];
  }
  r[6] = q1, r[7] = q2;
}

// Lanes 0 .. N-1 of row SRC to DST (N = 2, 4 or 8).
inline void copy_lanes(double* dst, const double* src, int n) {
  switch (n) {
    case 8: std::memcpy(dst, src, 8 * sizeof(double)); break;
    case 4: std::memcpy(dst, src, 4 * sizeof(double)); break;
    default: std::memcpy(dst, src, 2 * sizeof(double)); break;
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

// Layer row R of layer L, lane I, in the block's rows.
inline double& lane_row(double* rows, int l, int r, int i) { return rows[(4 * l + r) * kLaneMax + i]; }

// Lane I of block B (layer rows ROWS) from the record of element E and its table in POOL; and back.
void lane_state_from_record(LbstLaneBlock& b, double* rows, int i, const ELE14_ELM& e, const std::vector<double>& pool) {
  b.ratio[i] = e.thick_ratio;
  for (int k = 0; k < 3; ++k) b.metric[k][i] = e.metric[static_cast<std::size_t>(k)];
  set_mask(b.table[i], e.gauss >= 0);
  const double* tab = e.gauss >= 0 && e.nvar >= 4 ? pool.data() + e.gauss : nullptr;
  for (int l = 0; l < b.nl[i]; ++l)
    for (int k = 0; k < 4; ++k) lane_row(rows, l, k, i) = tab ? tab[l * e.nvar + k] : 0.0;
}

// The layers whose rows of lane I (of NL layers) are other than zero, to the bit.
unsigned lane_nonzero_layers(const double* rows, int i, int nl) {
  unsigned bits = 0;
  for (int l = 0; l < nl; ++l)
    for (int k = 0; k < 4; ++k)
      if (mask_set(rows[(4 * l + k) * kLaneMax + i])) bits |= 1u << l;
  return bits;
}

void lane_state_to_record(const LbstLaneBlock& b, double* rows, int i, ELE14_ELM& e, std::vector<double>& pool) {
  e.thick_ratio = b.ratio[i];
  for (int k = 0; k < 3; ++k) e.metric[static_cast<std::size_t>(k)] = b.metric[k][i];
  if (e.gauss < 0 || e.nvar < 4) return;
  double* tab = pool.data() + e.gauss;
  for (int l = 0; l < b.nl[i]; ++l)
    for (int k = 0; k < 4; ++k) tab[l * e.nvar + k] = lane_row(rows, l, k, i);
}

// The set's lane blocks from its records. An element is owned when the lanes cover its section
// (and its table has the section's rows); the others stay with the element pass.
void lane_build(Tarsk& t, ELE14_SET& set, double time) {
  LbstSectionWork& w = t.ele14.work;
  const std::size_t nelem = set.elems.size();
  set.lanes.blocks.resize((nelem + kLaneMax - 1) / kLaneMax);
  LbstLaneSection ls;
  int ls_isec = -1;
  LbstLaneCoefInput in{};
  set.lanes.free_edges.clear();
  set.lanes.clamped_sides.clear();
  double fmb[9][kLaneMax] = {};
  double clb[LbstClampRows::kRows][kLaneMax] = {};
  bool any_free = false, any_clamped = false;
  const NPO_DB& npo = t.npo;
  auto clamp = [&](int n) {
    return npo.RFSFIX.size() >= static_cast<std::size_t>(t.ctrl.NPOIN) && n >= 1 ? npo.RFSFIX(n) : 0;
  };
  for (std::size_t k = 0; k < nelem; ++k) {
    const ELE14_ELM& e = set.elems[k];
    LbstLaneBlock& b = set.lanes.blocks[k / kLaneMax];
    const int i = static_cast<int>(k % kLaneMax);
    if (i == 0) {
      b = LbstLaneBlock{};
      std::fill(&fmb[0][0], &fmb[0][0] + 9 * kLaneMax, 0.0);
      std::fill(&clb[0][0], &clb[0][0] + LbstClampRows::kRows * kLaneMax, 0.0);
    }
    for (int m = 0; m < 6; ++m) b.nodes[m][i] = e.lnods[static_cast<std::size_t>(m)];
    for (int j = 0; j < 12; ++j) in.c1[j][i] = e.cd1[static_cast<std::size_t>(j)], in.c2[j][i] = e.cd2[static_cast<std::size_t>(j)];
    LbstSides sides;
    for (int j = 0; j < 3; ++j) {
      b.c1[j][i] = e.cd1[static_cast<std::size_t>(j)], b.c2[j][i] = e.cd2[static_cast<std::size_t>(j)];
      in.side_ratio[j][i] = e.side_ratio[static_cast<std::size_t>(j)];
      b.curv0[j][i] = e.curv0[static_cast<std::size_t>(j)];
      b.lside[j][i] = e.lside[static_cast<std::size_t>(j)];
      sides.has_nb[j] = e.lnods[static_cast<std::size_t>(3 + j)] != 0;
      set_mask(in.nb[j][i], sides.has_nb[j]);
      // Clamped as lbst_patch finds it; sides clamped along sliding edges keep the element in
      // the element pass (RESV14 checks it).
      const int cj = clamp(e.lnods[static_cast<std::size_t>(kLbstNext[j])]);
      const int ck = clamp(e.lnods[static_cast<std::size_t>(kLbstPrev[j])]);
      sides.clamped[j] = !sides.has_nb[j] && cj != 0 && ck != 0;
      set_mask(in.cl[j][i], sides.clamped[j]);
      if (sides.clamped[j]) b.clamp_sides[i] = static_cast<unsigned char>(b.clamp_sides[i] | (1u << j));
    }
    if (b.clamp_sides[i] != 0) {
      // What the pass reads of the clamped sides, and the face normal as GENTBS builds it.
      typedef LbstClampRows CR;
      double dirs[2][3];
      int nc = 0;
      for (int j = 0; j < 3; ++j) {
        if (!sides.clamped[j]) continue;
        set_mask(clb[CR::kMask + j][i], true);
        clb[CR::kInvLen + j][i] = e.cd2[static_cast<std::size_t>(3 * (j + 1))];
        clb[CR::kN1 + j][i] = e.cd2[static_cast<std::size_t>(3 * (j + 1) + 1)];
        clb[CR::kN2 + j][i] = e.cd2[static_cast<std::size_t>(3 * (j + 1) + 2)];
        for (int d = 0; d < 3; ++d) {
          clb[CR::kDir + 3 * j + d][i] = e.cd1[static_cast<std::size_t>(3 * (j + 1) + d)];
          if (nc < 2) dirs[nc][d] = 0.5 * e.cd1[static_cast<std::size_t>(3 * (j + 1) + d)];
        }
        ++nc;
      }
      if (nc == 1) {
        unit3(dirs[0]);
        set_mask(clb[CR::kOne][i], true);
        for (int d = 0; d < 3; ++d) clb[CR::kOneDir + d][i] = dirs[0][d];
      } else {
        double v[3];
        cross3(dirs[0], dirs[1], v);
        unit3(v);
        set_mask(clb[CR::kTwo][i], true);
        for (int d = 0; d < 3; ++d) clb[CR::kTwoNormal + d][i] = v[d];
      }
      any_clamped = true;
    }
    b.closed[i] = sides.has_nb[0] && sides.has_nb[1] && sides.has_nb[2];
    double fm[3][3];
    const int nfree = b.closed[i] ? 0 : lbst_free_edge_matrix(e, sides, fm);
    set_mask(b.free_edge[i], nfree == 1 || nfree == 2);
    for (int j = 0; j < 9; ++j) fmb[j][i] = nfree > 0 ? fm[j / 3][j % 3] : 0.0;
    any_free = any_free || nfree > 0;
    b.area[i] = e.area;
    if (e.isec != w.isec) lbst_load_section(t.c_input, t.mat, e.isec, time, w);
    if (ls_isec != w.isec) {
      lbst_lane_section(w, set.large, set.irregular, ls);
      ls_isec = w.isec;
    }
    const bool owned = ls.ok && (e.gauss < 0 || e.nvar == w.nvar);
    b.isec[i] = owned ? e.isec : -1;
    b.nl[i] = owned ? ls.nl : 0;
    if (i == kLaneMax - 1 || k + 1 == nelem) {
      lbst_lane_curvature(in, set.irregular, b.C);
      in = LbstLaneCoefInput{};
      b.fm_at = any_free ? static_cast<int>(set.lanes.free_edges.size()) : -1;
      if (any_free) set.lanes.free_edges.insert(set.lanes.free_edges.end(), &fmb[0][0], &fmb[0][0] + 9 * kLaneMax);
      any_free = false;
      b.cl_at = any_clamped ? static_cast<int>(set.lanes.clamped_sides.size()) : -1;
      if (any_clamped)
        set.lanes.clamped_sides.insert(set.lanes.clamped_sides.end(), &clb[0][0],
                                       &clb[0][0] + LbstClampRows::kRows * kLaneMax);
      any_clamped = false;
    }
  }
  for (std::size_t k = nelem; k < set.lanes.blocks.size() * kLaneMax; ++k) set.lanes.blocks[k / kLaneMax].isec[k % kLaneMax] = -1;
  // Each block's layer rows, for the most layers among its elements.
  std::size_t size = 0;
  for (LbstLaneBlock& b : set.lanes.blocks) {
    b.state_at = static_cast<int>(size);
    size += static_cast<std::size_t>(4 * kLaneMax * *std::max_element(b.nl, b.nl + kLaneMax));
  }
  set.lanes.state.assign(size, 0.0);
  set.lanes.layers.assign(set.lanes.blocks.size(), 0);
  for (std::size_t k = 0; k < nelem; ++k) {
    LbstLaneBlock& b = set.lanes.blocks[k / kLaneMax];
    const int i = static_cast<int>(k % kLaneMax);
    if (b.isec[i] < 0) continue;
    double* rows = set.lanes.state.data() + b.state_at;
    lane_state_from_record(b, rows, i, set.elems[k], set.gauss_pool);
    set.lanes.layers[k / kLaneMax] |= static_cast<std::uint16_t>(lane_nonzero_layers(rows, i, b.nl[i]));
  }
  // The moments the next pass reads of the elements not yet done.
  set.lanes.moments.assign(3 * nelem, 0.0);
  if (set.elem_res.size() >= 10 * nelem)
    for (std::size_t k = 0; k < nelem; ++k)
      for (int j = 0; j < 3; ++j) set.lanes.moments[3 * k + j] = set.elem_res[10 * k + 3 + j];
  set.lanes.valid = true;
  set.lanes.dirty = false;
}

// Starts fetching the lane data of the block after block K (its record, and the layer rows it
// reads) into the cache while block K runs: on a large set they come from memory, and the pass
// would wait for them group by group. Nothing of the next block's record is read before it
// arrives: its rows follow block K's. Inlined where it is called: as a function of its own that
// only prefetches, the compiler takes it for one without effect and drops the call.
[[gnu::always_inline]] inline void prefetch_next_block(const LbstLaneBlocks& lb, std::size_t k) {
  if (k + 1 >= lb.blocks.size()) return;
  const LbstLaneBlock& b = lb.blocks[k];
  const char* next = reinterpret_cast<const char*>(&lb.blocks[k + 1]);
  _Pragma("GCC unroll 64") for (std::size_t at = 0; at < sizeof(LbstLaneBlock); at += 64) __builtin_prefetch(next + at);
  unsigned layers = lb.layers[k + 1];
  if (layers == 0) return;
  // A layer's four rows of kLaneMax lanes are four lines.
  const int nl = *std::max_element(b.nl, b.nl + kLaneMax);
  const double* rows = lb.state.data() + b.state_at + 4 * kLaneMax * nl;
  const double* const end = lb.state.data() + lb.state.size();
  for (; layers != 0 && rows + 4 * kLaneMax <= end; layers >>= 1, rows += 4 * kLaneMax)
    if ((layers & 1u) != 0) _Pragma("GCC unroll 4") for (int r = 0; r < 4; ++r) __builtin_prefetch(rows + r * kLaneMax);
}

}  // namespace

void lbst_lane_sync(ELE14_SET& set) {
  if (!set.lanes.valid || !set.lanes.dirty) return;
  for (std::size_t k = 0; k < set.elems.size(); ++k) {
    const LbstLaneBlock& b = set.lanes.blocks[k / kLaneMax];
    const int i = static_cast<int>(k % kLaneMax);
    if (b.isec[i] >= 0) lane_state_to_record(b, set.lanes.state.data() + b.state_at, i, set.elems[k], set.gauss_pool);
  }
  set.lanes.dirty = false;
}

void lbst_lane_drop(ELE14_SET& set) {
  lbst_lane_sync(set);
  set.lanes.valid = false;
  set.lanes.blocks.clear();
  set.lanes.state.clear();
  set.lanes.free_edges.clear();
  set.lanes.clamped_sides.clear();
  set.lanes.moments.clear();
  set.lanes.layers.clear();
}

void RESV14(Tarsk& t, ELE14_SET& set, double time, int& istop) {
  C_INPUT& c = t.c_input;
  LbstSectionWork& w = t.ele14.work;
  NPO_DB& npo = t.npo;
  const double* coord = npo.COORCU.data();
  FArray<double>& res = npo.RESNOD;
  const bool faces = t.ctrl.shell_face[0] || t.ctrl.shell_face[1];
  const ShellFaceSums faces_at = shell_face_sums(npo, t.ctrl);
  std::istream& in = t.ele14.console_in != nullptr ? *t.ele14.console_in : std::cin;
  w.isec = -1;
  double x[18], s[6], f[18], nn[3], mm[3], eq[2];
  LbstSides sides;
  LbstGeometry g;
  const int nelem = static_cast<int>(set.elems.size());
  double* mom = nullptr;  // the lanes' copy of the moments, once the lanes are built
  auto table_moments = [&set, &mom](int nb, double* m) {
    const double* mj = mom != nullptr ? mom + 3 * static_cast<std::size_t>(nb - 1) : set.res(nb) + 3;
    m[0] = mj[0], m[1] = mj[1], m[2] = mj[2];
  };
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
      GENTBS(sides.clamped, e.lnods.data(), faces_at, g.t3, h, e.cd1.data() + 3);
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
    patch_shear(e.lside.data(), e.cd1.data(), e.cd2.data(), mm, nelem, table_moments, r);
    r[0] = nn[0], r[1] = nn[1], r[2] = nn[2];
    r[3] = mm[0], r[4] = mm[1], r[5] = mm[2];
    if (mom != nullptr)
      for (int k = 0; k < 3; ++k) mom[3 * static_cast<std::size_t>(p - 1) + k] = mm[k];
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
  // Runs of elements the lanes take go up to WIDTH at a time, within one block of the set's
  // lane blocks; the rest element by element. Nodal forces and the shears read from the
  // neighbours' moments follow the list order either way.
  const int width = t.ele14.lane_width < 0 ? lbst_lane_width_best()
                    : lbst_lane_width_supported(t.ele14.lane_width) ? t.ele14.lane_width
                                                                     : 0;
  LbstLaneBlocks& lb = set.lanes;
  if (width == 0) {
    lbst_lane_drop(set);
  } else if (!lb.valid || lb.blocks.size() != (set.elems.size() + kLaneMax - 1) / kLaneMax ||
             lb.moments.size() != 3 * set.elems.size() || lb.layers.size() != lb.blocks.size()) {
    lb.valid = false;
    lane_build(t, set, time);
  }
  if (lb.valid) mom = lb.moments.data();
  auto clamp = [&](int n) {
    return npo.RFSFIX.size() >= static_cast<std::size_t>(t.ctrl.NPOIN) && n >= 1 ? npo.RFSFIX(n) : 0;
  };
  // A boundary side whose two nodes have a clamp code is clamped. The lanes take an element whose
  // clamped sides are those of its block; one clamped along sliding edges (the clamping plane
  // follows the edges, the moment goes to them) goes through the element pass.
  auto lanes_take = [&](const LbstLaneBlock& b, int i) {
    if (b.closed[i]) return true;
    unsigned bits = 0;
    for (int j = 0; j < 3; ++j) {
      if (b.nodes[3 + j][i] != 0) continue;
      const int cj = clamp(b.nodes[kLbstNext[j]][i]), ck = clamp(b.nodes[kLbstPrev[j]][i]);
      if (cj == 0 || ck == 0) continue;
      if (cj < 0 && ck < 0) return false;
      bits |= 1u << j;
    }
    return bits == b.clamp_sides[i];
  };
  // An element the block owns goes through the element pass with its own state.
  auto owned_element = [&](int p) {
    LbstLaneBlock* b = lb.valid ? &lb.blocks[static_cast<std::size_t>(p - 1) / kLaneMax] : nullptr;
    const int i = (p - 1) % kLaneMax;
    if (b == nullptr || b->isec[i] < 0) return element(p);
    ELE14_ELM& e = set.elems[static_cast<std::size_t>(p - 1)];
    double* rows = lb.state.data() + b->state_at;
    lane_state_to_record(*b, rows, i, e, set.gauss_pool);
    element(p);
    lane_state_from_record(*b, rows, i, e, set.gauss_pool);
    lb.layers[static_cast<std::size_t>(p - 1) / kLaneMax] |= static_cast<std::uint16_t>(lane_nonzero_layers(rows, i, b->nl[i]));
  };
  bool supported[kLaneMax + 1] = {};
  for (int k = 2; k <= kLaneMax; k *= 2) supported[k] = lbst_lane_width_supported(k);
  // Blocks are fetched ahead where the set's lane data outgrow what the caches near the core
  // hold (a few megabytes); a smaller set stays in cache from step to step.
  constexpr std::size_t kFetchAheadBytes = std::size_t{2} << 20;
  const bool fetch_ahead =
      lb.blocks.size() * sizeof(LbstLaneBlock) + lb.state.size() * sizeof(double) > kFetchAheadBytes;
  LbstLaneSection ls;
  int ls_isec = -1;
  LbstLaneGroup lg;
  int p = 1;
  t.ele14.lane_elements = 0;
  while (p <= nelem) {
    if (!lb.valid) {
      element(p++);
      continue;
    }
    LbstLaneBlock& b = lb.blocks[static_cast<std::size_t>(p - 1) / kLaneMax];
    const int o = (p - 1) % kLaneMax;
    if (b.isec[o] < 0) {
      element(p++);
      continue;
    }
    if (b.isec[o] != w.isec) lbst_load_section(c, t.mat, b.isec[o], time, w);
    if (ls_isec != w.isec) {
      lbst_lane_section(w, set.large, set.irregular, ls);
      ls_isec = w.isec;
    }
    // The run of elements the lanes take from P, in groups of the widest width it fills.
    int run = 0;
    if (ls.ok)
      while (run < width && o + run < kLaneMax && p + run <= nelem && b.isec[o + run] == w.isec &&
             lanes_take(b, o + run))
        ++run;
    int n = width;
    while (n > run || (n >= 2 && !supported[n])) n /= 2;
    if (n < 2) {
      owned_element(p++);
      continue;
    }
    lg.closed = true;
    for (int i = 0; i < n; ++i) lg.closed = lg.closed && b.closed[o + i];
    lg.fm = b.fm_at >= 0 ? lb.free_edges.data() + b.fm_at : nullptr;
    lg.cl = b.cl_at >= 0 ? lb.clamped_sides.data() + b.cl_at : nullptr;
    lg.faces = faces;
    std::uint16_t& layers = lb.layers[static_cast<std::size_t>(p - 1) / kLaneMax];
    lg.layers = layers;
    if (o == 0 && fetch_ahead) prefetch_next_block(lb, static_cast<std::size_t>(p - 1) / kLaneMax);
    double* rows = lb.state.data() + b.state_at;
    bool lanes = lbst_lane_group(n, ls, b, rows, o, coord, lg);
    const double minr = w.sec->RPROP(2), maxr = w.sec->RPROP(3);
    for (int i = 0; lanes && i < n; ++i) lanes = !(lg.ratio[i] < minr || lg.ratio[i] > maxr);
    if (!lanes) {
      // A lane needs the element pass (an inverted point, a return that does not converge, the
      // thickness dialog): the whole group goes through it.
      for (int i = 0; i < n; ++i) owned_element(p++);
      continue;
    }
    t.ele14.lane_elements += n;
    lb.dirty = true;
    copy_lanes(&b.ratio[o], lg.ratio, n);
    for (int k = 0; k < 3; ++k) copy_lanes(&b.metric[k][o], lg.metric[k], n);
    bool changed = false;
    for (int i = 0; i < n; ++i) changed = changed || lg.changed[i] != 0.0;
    if (changed && !w.vars.empty()) {
      if (!t.stat.STATE_UPDATE) {
        t.stat.STATE_PENDING = true;
      } else {
        // Tables are placed in the pool in list order, as the element pass places them. The
        // block tells which elements have theirs: the records stay out of cache.
        for (int i = 0; i < n; ++i) {
          if (lg.changed[i] == 0.0 || mask_set(b.table[o + i])) continue;
          ELE14_ELM& e = set.elems[static_cast<std::size_t>(p - 1 + i)];
          e.nvar = w.nvar;
          e.gauss = static_cast<int>(set.gauss_pool.size());
          set.gauss_pool.resize(set.gauss_pool.size() + w.vars.size(), 0.0);
          set_mask(b.table[o + i], true);
        }
        // Only the layers where some lane flowed are written back (the others' rows hold what
        // the lanes read), so that the rows of elastic layers stay clean in the caches; lanes
        // that did not flow give back their state unchanged.
        for (int l = 0; l < ls.nl; ++l)
          if ((lg.flowed >> l & 1u) != 0)
            for (int k = 0; k < 4; ++k) copy_lanes(&lane_row(rows, l, k, o), lg.state[l][k], n);
        layers = static_cast<std::uint16_t>(layers | lg.flowed);
      }
    }
    // The group's own moments come from the lanes: read back from the table just after being
    // written, they would wait for the stores.
    const int first = p;
    if (faces) add_face_offsets(faces_at, b.nodes, 3, o, n, lg.face, 0);
    double* const resb = res.data();
    const std::ptrdiff_t ld = res.extent(1);
    double* const moms = mom;  // the lanes run only with their copy of the moments
    auto moments = [&](int nb, double* m) {
      if (nb < first || nb >= p) {
        const double* mj = moms + 3 * static_cast<std::size_t>(nb - 1);
        m[0] = mj[0], m[1] = mj[1], m[2] = mj[2];
      } else {
        m[0] = lg.m[0][nb - first], m[1] = lg.m[1][nb - first], m[2] = lg.m[2][nb - first];
      }
    };
    for (int i = 0; i < n; ++i, ++p) {
      const int l = o + i;
      const double mmi[3] = {lg.m[0][i], lg.m[1][i], lg.m[2][i]};
      double* r = set.res(p);
      const int lside[3] = {b.lside[0][l], b.lside[1][l], b.lside[2][l]};
      const double c1[3] = {b.c1[0][l], b.c1[1][l], b.c1[2][l]}, c2[3] = {b.c2[0][l], b.c2[1][l], b.c2[2][l]};
      patch_shear(lside, c1, c2, mmi, nelem, moments, r);
      for (int k = 0; k < 3; ++k) r[k] = lg.n[k][i], r[3 + k] = mmi[k];
      std::memcpy(moms + 3 * static_cast<std::size_t>(p - 1), mmi, sizeof mmi);
      r[8] = lg.eq[0][i], r[9] = lg.eq[1][i];
      for (int m = 0; m < 6; ++m) {
        const int node = b.nodes[m][l];
        if (node < 1) continue;
        double* rn = resb + (node - 1) * ld;
        rn[0] += lg.f[3 * m][i], rn[1] += lg.f[3 * m + 1][i], rn[2] += lg.f[3 * m + 2][i];
      }
    }
  }
}

}  // namespace tarsk
