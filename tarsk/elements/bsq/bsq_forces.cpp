// RESV25: the internal forces of a BSQ set, with the thickness dialog, the shell faces and
// the membrane and bending stabilisation at the side points.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <string>

#include "elements/bsq/bsq_io.hpp"
#include "elements/bsq/bsq_kinematics.hpp"
#include "elements/bsq/bsq_lanes.hpp"
#include "elements/shell_kernels/lane_group_span.hpp"
#include "elements/shell_kernels/shell_integration.hpp"
#include "elements/shell_kernels/shell_lane_section.hpp"
#include "elements/shell_kernels/shell_strains.hpp"
#include "input/fatal_stops.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"

namespace tarsk {

namespace {

inline void set_mask(double& d, bool v) {
  static constexpr unsigned long long kTrue = ~0ULL, kFalse = 0ULL;
  std::memcpy(&d, v ? &kTrue : &kFalse, sizeof(double));
}
inline bool mask_set(double d) {
  unsigned long long v;
  std::memcpy(&v, &d, sizeof v);
  return v != 0;
}

// Lanes 0 .. N-1 of row SRC to DST; a whole group of 8, 4 or 2 lanes in one move of fixed size
// (a copy of variable size becomes a string move, slow to start for so few bytes).
inline void copy_lanes(double* dst, const double* src, int n) {
  switch (n) {
    case 8: std::memcpy(dst, src, 8 * sizeof(double)); return;
    case 4: std::memcpy(dst, src, 4 * sizeof(double)); return;
    case 2: std::memcpy(dst, src, 2 * sizeof(double)); return;
    default:
      for (int i = 0; i < n; ++i) dst[i] = src[i];
  }
}

// Lane LANE's eighth of the lines of BLOCK on its way: as many lines for every lane, the first of
// the next eighth asked for twice where an eighth is a line shorter, so that the requests are a
// straight run.
inline void fetch_block_share(const char* block, std::size_t lane) {
  constexpr std::size_t kLines = (sizeof(BsqLaneBlock) + 63) / 64, kShare = (kLines + kLaneMax - 1) / kLaneMax;
  const char* from = block + 64 * (lane * kLines / kLaneMax);
#pragma GCC unroll 16
  for (std::size_t l = 0; l < kShare; ++l) __builtin_prefetch(from + 64 * l, 0, 2);
}

// Whether the thickness ratio lane I of G took from its centre stands: within the section's
// limits, and the centre not collapsed below the least stretch of its metric (the element pass
// bounds the ratio there).
inline bool lane_ratio(const BsqLaneGroup& g, int i, double minr, double maxr) {
  const double r = g.ratio[i];
  if (r < minr || r > maxr) return false;
  const double m[3] = {g.metric[0][i], g.metric[1][i], g.metric[2][i]};
  return !(r * bsq_least_stretch(m) > 1.0);
}

// Layer row R of layer L, lane I, in a block's rows.
inline double& lane_row(double* rows, int l, int r, int i) { return rows[(4 * l + r) * kLaneMax + i]; }

// The state of lane I of block B (layer rows ROWS) from element E and its table in POOL; and back.
void lane_state_from_record(BsqLaneBlock& b, double* rows, int nl, int i, const ELE25_ELM& e,
                            const std::vector<double>& pool) {
  b.ratio[i] = e.thick_ratio;
  for (int q = 0; q < 3; ++q) {
    b.metric[q][i] = e.metric[static_cast<std::size_t>(q)];
    b.curv[q][i] = e.curv[static_cast<std::size_t>(q)];
  }
  for (int j = 0; j < 4; ++j) b.angle[j][i] = e.side_angle[static_cast<std::size_t>(j)];
  set_mask(b.table[i], e.gauss >= 0);
  const double* tab = e.gauss >= 0 ? pool.data() + e.gauss : nullptr;
  for (int l = 0; l < nl; ++l)
    for (int r = 0; r < 4; ++r) lane_row(rows, l, r, i) = tab != nullptr ? tab[l * e.nvar + r] : 0.0;
}

void lane_state_to_record(const BsqLaneBlock& b, double* rows, int nl, int i, ELE25_ELM& e, std::vector<double>& pool) {
  e.thick_ratio = b.ratio[i];
  for (int q = 0; q < 3; ++q) {
    e.metric[static_cast<std::size_t>(q)] = b.metric[q][i];
    e.curv[static_cast<std::size_t>(q)] = b.curv[q][i];
  }
  for (int j = 0; j < 4; ++j) e.side_angle[static_cast<std::size_t>(j)] = b.angle[j][i];
  if (e.gauss < 0) return;
  double* tab = pool.data() + e.gauss;
  for (int l = 0; l < nl; ++l)
    for (int r = 0; r < 4; ++r) tab[l * e.nvar + r] = lane_row(rows, l, r, i);
}

// Layers of the rows of every block.
int lane_layers_of(const BsqLaneBlocks& lb) {
  return lb.blocks.empty() ? 0 : static_cast<int>(lb.state.size() / (lb.blocks.size() * 4 * kLaneMax));
}

// The set's blocks from its records. The lanes hold an element's state when they cover its
// section and its table has the section's rows; the others stay with the element pass.
void lane_build(Tarsk& t, ELE25_SET& set, double time) {
  BsqLaneBlocks& lb = set.lanes;
  bsq_lane_blocks(set.elems, lb);
  // The clamped sides of each block as bsq_patch finds them (a free side whose two nodes have
  // codes), and their clamping directions.
  const NPO_DB& npo = t.npo;
  auto code = [&](int n) {
    return npo.RFSFIX.size() >= static_cast<std::size_t>(t.ctrl.NPOIN) && n >= 1 ? npo.RFSFIX(n) : 0;
  };
  lb.mirrored.clear();
  {
    typedef BsqMirrorRows MR;
    double mr[MR::kRows][kLaneMax];
    for (std::size_t at = 0; at < lb.blocks.size(); ++at) {
      BsqLaneBlock& b = lb.blocks[at];
      std::fill(&mr[0][0], &mr[0][0] + MR::kRows * kLaneMax, 0.0);
      bool any = false;
      for (int i = 0; i < kLaneMax; ++i) {
        b.mirror_sides[i] = 0;
        const std::size_t k = at * kLaneMax + static_cast<std::size_t>(i);
        if (k >= set.elems.size()) continue;
        const ELE25_ELM& e = set.elems[k];
        for (int s = 0; s < 4; ++s) {
          const std::size_t su = static_cast<std::size_t>(s);
          if (e.lnods[2 * su + 4] != 0 || code(e.lnods[su]) == 0 || code(e.lnods[(su + 1) % 4]) == 0) continue;
          b.mirror_sides[i] = static_cast<unsigned char>(b.mirror_sides[i] | (1u << s));
          set_mask(mr[MR::kMask + s][i], true);
          for (int d = 0; d < 3; ++d) mr[MR::kDir + 3 * s + d][i] = e.csv(d, 1, 4 + s);
          any = true;
        }
      }
      b.mir_at = any ? static_cast<int>(lb.mirrored.size()) : -1;
      if (any) lb.mirrored.insert(lb.mirrored.end(), &mr[0][0], &mr[0][0] + MR::kRows * kLaneMax);
    }
  }
  LbstSectionWork& w = t.ele25.work;
  LbstLaneSection ls;
  int ls_isec = -1, nl = 1;
  const std::size_t nelem = set.elems.size();
  for (std::size_t k = 0; k < nelem; ++k) {
    BsqLaneBlock& b = lb.blocks[k / kLaneMax];
    const int i = static_cast<int>(k % kLaneMax);
    if (b.isec[i] < 0) continue;
    const ELE25_ELM& e = set.elems[k];
    if (e.isec != w.isec) lbst_load_section(t.c_input, t.mat, e.isec, time, w);
    if (ls_isec != w.isec) {
      lbst_lane_section(w, set.large, true, ls);
      ls_isec = w.isec;
    }
    const bool held = ls.ok && (w.vars.empty() || w.nvar >= 4) && (e.gauss < 0 || (e.nvar == w.nvar && e.nvar >= 4));
    b.isec[i] = held ? e.isec : -1;
    if (held) nl = std::max(nl, ls.nl);
  }
  // Blocks holding an element the runs may leave to the element pass: on a free side (which
  // may be clamped) or kept by it.
  for (std::size_t k = 0; k < nelem; ++k) {
    BsqLaneBlock& b = lb.blocks[k / kLaneMax];
    const int i = static_cast<int>(k % kLaneMax);
    if (i == 0) b.edge = false;
    for (int s = 0; s < 4; ++s) b.edge = b.edge || b.nodes[2 * s + 4][i] == 0;
    b.edge = b.edge || b.isec[i] < 0;
  }
  const std::size_t rows = static_cast<std::size_t>(4 * nl * kLaneMax);
  lb.state.assign(rows * lb.blocks.size(), 0.0);
  for (std::size_t k = 0; k < lb.blocks.size(); ++k) lb.blocks[k].state_at = static_cast<int>(k * rows);
  for (std::size_t k = 0; k < nelem; ++k) {
    BsqLaneBlock& b = lb.blocks[k / kLaneMax];
    const int i = static_cast<int>(k % kLaneMax);
    if (b.isec[i] >= 0) lane_state_from_record(b, lb.state.data() + b.state_at, nl, i, set.elems[k], set.gauss_pool);
  }
  lb.valid = true;
  lb.dirty = false;
}

// The set's elements in list order: runs of elements the lanes take go up to the lane width at
// a time within one block, the rest through ELEMENT (the element pass of list position p). The
// shears read from the neighbours' moments and the nodal forces follow the list order either way.
// Element P of lane LANE of block B, slot K of group G: its resultants, transverse shears (from
// the moments across its sides, as the table holds them now) and its nodal forces, added to RN
// (leading dimension LDN). Slots FROM .. K-1 hold the elements just before P, written back
// already: their moments are read from the group, not from their rows just stored (a load
// from a store still on its way waits for it). With FACES, its offsets of the shell faces too.
[[gnu::always_inline]] inline void lane_out_element(ELE25_SET& set, int nelem, const BsqLaneBlock& b, int lane,
                                                    const BsqLaneGroup& g, int p, int k, int from, double* rn,
                                                    std::size_t ldn, const ShellFaceSums* faces) {
  double* r = set.res(p);
  const double mm[3] = {g.m[0][k], g.m[1][k], g.m[2][k]};
  double q1 = 0.0, q2 = 0.0;
  for (int j = 0; j < 4; ++j) {
    const int nb = b.lside[j][lane];
    const int back = p - nb;
    double mg[3];
    const double* mi = mm;
    if (nb > 0 && nb <= nelem) {
      if (back > 0 && back <= k - from) {
        mg[0] = g.m[0][k - back], mg[1] = g.m[1][k - back], mg[2] = g.m[2][k - back];
        mi = mg;
      } else {
        mi = set.res(nb) + 3;
      }
    }
    const double cl = b.side[j][0][lane] * b.side[j][1][lane], sl = b.side[j][0][lane] * b.side[j][2][lane];
    q1 += cl * mi[0] + sl * mi[2];
    q2 += cl * mi[2] + sl * mi[1];
  }
  r[0] = g.n[0][k], r[1] = g.n[1][k], r[2] = g.n[2][k];
  r[3] = mm[0], r[4] = mm[1], r[5] = mm[2];
  r[6] = 0.5 * q1 / b.area[lane], r[7] = 0.5 * q2 / b.area[lane];
  r[8] = g.eq[0][k], r[9] = g.eq[1][k];
  for (int q = 0; q < 12; ++q) {
    const int node = b.nodes[q][lane];
    if (node < 1) continue;
    double* rq = rn + static_cast<std::size_t>(node - 1) * ldn;
    const double* fq = &g.f3[q][k & 3][4 * (k >> 2)];
    _mm_storeu_pd(rq, _mm_add_pd(_mm_loadu_pd(rq), _mm_loadu_pd(fq)));
    rq[2] += fq[2];
  }
  if (faces != nullptr)
    for (int q = 0; q < 4; ++q) add_face_offset(*faces, b.nodes[q][lane], g.face[0][k], g.face[1][k], g.face[2][k]);
}

template <class Element>
void bsq_lane_pass(Tarsk& t, ELE25_SET& set, double time, bool faces, Element& element) {
  const int nelem = static_cast<int>(set.elems.size());
  const int width = t.ele25.lane_width < 0 ? bsq_lane_width_best()
                    : bsq_lane_width_supported(t.ele25.lane_width) ? t.ele25.lane_width
                                                                    : 0;
  t.ele25.lane_elements = 0;
  BsqLaneBlocks& lb = set.lanes;
  if (width == 0 || !set.patch_done || !set.start_done) {
    bsq_lane_drop(set);
    for (int p = 1; p <= nelem; ++p) element(p);
    return;
  }
  if (!lb.valid || lb.from != set.elems.data() || lb.nelem != set.elems.size()) {
    lb.valid = false;
    lane_build(t, set, time);
  }
  const int nlrows = lane_layers_of(lb);
  const ShellFaceSums faces_at = shell_face_sums(t.npo, t.ctrl);
  const ShellFaceSums* const faces_on = faces ? &faces_at : nullptr;
  C_INPUT& c = t.c_input;
  LbstSectionWork& w = t.ele25.work;
  NPO_DB& npo = t.npo;
  const double* coord = npo.COORCU.data();
  FArray<double>& resnod = npo.RESNOD;
  auto code = [&](int n) {
    return npo.RFSFIX.size() >= static_cast<std::size_t>(t.ctrl.NPOIN) && n >= 1 ? npo.RFSFIX(n) : 0;
  };
  // A free side whose two nodes have codes is clamped (mirrored). The lanes take an element whose
  // clamped sides are those of its block; one tied to sliding edges (the clamping direction
  // follows the edges, the moment goes to them) goes through the element pass.
  auto lanes_take = [&](const BsqLaneBlock& b, int i) {
    unsigned bits = 0;
    for (int k = 0; k < 4; ++k) {
      if (b.nodes[2 * k + 4][i] != 0) continue;
      const int ca = code(b.nodes[k][i]), cb = code(b.nodes[(k + 1) % 4][i]);
      if (ca == 0 || cb == 0) continue;
      if (ca < 0 && cb < 0) return false;
      bits |= 1u << k;
    }
    return bits == b.mirror_sides[i];
  };
  // An element whose state the lanes hold goes through the element pass with that state.
  auto held_element = [&](int p) {
    BsqLaneBlock& b = lb.blocks[static_cast<std::size_t>(p - 1) / kLaneMax];
    const int i = (p - 1) % kLaneMax;
    if (b.isec[i] < 0) return element(p);
    ELE25_ELM& e = set.elems[static_cast<std::size_t>(p - 1)];
    double* rows = lb.state.data() + b.state_at;
    lane_state_to_record(b, rows, nlrows, i, e, set.gauss_pool);
    element(p);
    lane_state_from_record(b, rows, nlrows, i, e, set.gauss_pool);
  };
  bool supported[kLaneMax + 1] = {};
  for (int k = 2; k <= kLaneMax; k *= 2) supported[k] = bsq_lane_width_supported(k);
  LbstLaneSection ls;
  BsqLaneSection bs;
  bs.ls = &ls;
  int ls_isec = -1;
  auto load_section = [&](int isec) {
    if (isec != w.isec) lbst_load_section(c, t.mat, isec, time, w);
    if (ls_isec != w.isec) {
      lbst_lane_section(w, set.large, true, ls);
      // An element without a table integrates early only where its state can change.
      ls.check_size = w.can_change;
      bs.stab_mem = set.stab_mem;
      bs.shear = w.sec->RPROP(8);
      bs.kb = set.stab_bend * w.sec->RPROP(9);
      ls_isec = w.isec;
    }
  };
  // Every block has the same number of layer rows, one line of eight lanes each.
  const std::size_t row_lines = static_cast<std::size_t>(4 * nlrows);
  double* const rn = resnod.data();
  const std::size_t ldn = static_cast<std::size_t>(resnod.extent(1));
  // Element P from lane K of group G: its resultants, transverse shears and nodal forces.
  auto lane_out = [&](int p, int k, const BsqLaneGroup& g) {
    const std::size_t at = static_cast<std::size_t>(p - 1) / kLaneMax;
    const BsqLaneBlock& b = lb.blocks[at];
    const int lane = (p - 1) % kLaneMax;
    // The next block's neighbours' moments, which its transverse shears read: those written
    // in the last pass are far by now.
    if (at + 1 < lb.blocks.size())
      for (int j = 0; j < 4; ++j) {
        const int nb = lb.blocks[at + 1].lside[j][lane];
        if (nb > 0 && nb <= nelem) __builtin_prefetch(set.res(nb) + 3, 0, 3);
      }
    // The block after the next one and its rows on their way, an eighth per lane of this block
    // as its lanes are written back: a few lines at a time, so that the loads wait less for free
    // line-fill slots. Where that block's rows start is known without reading its head, which
    // is not here yet.
    if (at + 2 < lb.blocks.size()) {
      const char* ahead_block = reinterpret_cast<const char*>(&lb.blocks[at + 2]);
      const char* ahead_rows = reinterpret_cast<const char*>(lb.state.data() + (at + 2) * row_lines * kLaneMax);
      const std::size_t lu = static_cast<std::size_t>(lane);
      const std::size_t fetch_lines = ls.plastic || ls.subtract ? row_lines : 0;
      fetch_block_share(ahead_block, lu);
      for (std::size_t l = lu * fetch_lines / kLaneMax; l < (lu + 1) * fetch_lines / kLaneMax; ++l)
        __builtin_prefetch(ahead_rows + 64 * l, 1, 2);
    }
    lane_out_element(set, nelem, b, lane, g, p, k, k, rn, ldn, faces_on);
  };
  // A block whose elements the lanes take only in part (one on a clamped side, one the element
  // pass keeps, all of one section): the lanes of the whole block computed first, in groups of
  // the full width, then its elements in list order, each from its lane or through the element
  // pass. The runs below would take the same lanes in narrower groups, which give the same bits;
  // where a lane needs the element pass (or the thickness dialog), nothing is done here and the
  // runs take the block as they would.
  auto mixed_block = [&](int p) __attribute__((noinline)) {
    BsqLaneGroup gs[kLaneMax / 2];
    BsqLaneBlock& b = lb.blocks[static_cast<std::size_t>(p - 1) / kLaneMax];
    const int count = std::min(kLaneMax, nelem - p + 1);
    int isec = -1;
    for (int l = 0; l < count; ++l) {
      if (b.isec[l] < 0) continue;
      if (isec >= 0 && b.isec[l] != isec) return false;
      isec = b.isec[l];
    }
    if (isec < 0) return false;
    // The section loaded where the runs would load it, at the block's first element.
    load_section(isec);
    if (!ls.ok) return false;
    const bool tables_read = ls.plastic || ls.subtract;
    bool take[kLaneMax] = {};
    int taken = 0;
    for (int l = 0; l < count; ++l) {
      take[l] = b.isec[l] == isec && lanes_take(b, l) && (tables_read || !mask_set(b.table[l]));
      taken += take[l] ? 1 : 0;
    }
    if (taken == 0 || taken == count) return false;
    // The records of the elements the element pass takes on their way while the lanes run.
    for (int l = 0; l < count; ++l) {
      if (take[l]) continue;
      const char* rec = reinterpret_cast<const char*>(&set.elems[static_cast<std::size_t>(p - 1 + l)]);
      for (std::size_t at = 0; at < sizeof(ELE25_ELM); at += 64) __builtin_prefetch(rec + at, 1, 3);
    }
    // Every lane computed (its nodes all there), and no element pass of another section.
    for (int l = 0; l < kLaneMax; ++l)
      for (int m = 0; m < 12; ++m)
        if (b.nodes[m][l] < 0) return false;
    for (int l = 0; l < count; ++l)
      if (b.isec[l] < 0 && set.elems[static_cast<std::size_t>(p - 1 + l)].isec != isec) return false;
    double* rows = lb.state.data() + b.state_at;
    const double minr = w.sec->RPROP(2), maxr = w.sec->RPROP(3);
    for (int first = 0; first < count; first += width) {
      bool any_taken = false;
      for (int l = first; l < first + width; ++l) any_taken = any_taken || take[l];
      if (!any_taken) continue;
      BsqLaneGroup& g = gs[first / width];
      g.store = t.stat.STATE_UPDATE;
      g.faces = faces;
      g.mir = b.mir_at >= 0 ? lb.mirrored.data() + b.mir_at : nullptr;
      if (!bsq_lane_group(width, bs, b, rows, first, coord, g)) return false;
      for (int l = first; l < first + width; ++l)
        if (take[l] && !lane_ratio(g, l - first, minr, maxr)) return false;
    }
    // The section's table shape, before an element pass loads another.
    const bool vars = !w.vars.empty();
    const int nvar = w.nvar;
    const std::size_t table_size = w.vars.size();
    const int nl = ls.nl;
    for (int l = 0; l < count; ++l, ++p) {
      if (!take[l]) {
        if (b.isec[l] < 0) {
          element(p);
        } else {
          held_element(p);
        }
        continue;
      }
      const BsqLaneGroup& g = gs[l / width];
      const int k = l % width;
      t.ele25.lane_elements += 1;
      lb.dirty = true;
      b.ratio[l] = g.ratio[k];
      for (int q = 0; q < 3; ++q) b.metric[q][l] = g.metric[q][k], b.curv[q][l] = g.curv[q][k];
      for (int j = 0; j < 4; ++j) b.angle[j][l] = g.angle[j][k];
      if (mask_set(g.changed[k]) && vars) {
        if (!t.stat.STATE_UPDATE) {
          t.stat.STATE_PENDING = true;
        } else {
          // The table placed in the pool in list order, as the element pass places it; a lane
          // that did not flow keeps its rows as they are.
          if (!mask_set(b.table[l])) {
            ELE25_ELM& e = set.elems[static_cast<std::size_t>(p - 1)];
            e.nvar = nvar;
            e.gauss = static_cast<int>(set.gauss_pool.size());
            set.gauss_pool.resize(set.gauss_pool.size() + table_size, 0.0);
            set_mask(b.table[l], true);
          }
          for (int y = 0; y < nl; ++y)
            for (int r = 0; r < 4; ++r) lane_row(rows, y, r, l) = g.state[y][r][k];
        }
      }
      lane_out(p, k, g);
    }
    return true;
  };
  BsqLaneGroup g;
  int p = 1;
  while (p <= nelem) {
    BsqLaneBlock& b = lb.blocks[static_cast<std::size_t>(p - 1) / kLaneMax];
    const int o = (p - 1) % kLaneMax;
    if (o == 0 && b.edge && mixed_block(p)) {
      p += std::min(kLaneMax, nelem - p + 1);
      continue;
    }
    if (b.isec[o] < 0) {
      element(p++);
      continue;
    }
    load_section(b.isec[o]);
    // A table the layers neither read nor write: the element pass.
    const bool tables_read = ls.plastic || ls.subtract;
    int run = 0;
    if (ls.ok)
      while (run < width && o + run < kLaneMax && p + run <= nelem && b.isec[o + run] == w.isec &&
             lanes_take(b, o + run) && (tables_read || !mask_set(b.table[o + run])))
        ++run;
    // The group: the run, or a wider group around it whose other lanes are dropped.
    const LaneGroupSpan span =
        lane_group_span(o, run, width, kLaneMax, [&](int k) { return supported[k]; }, [&](int l) {
          for (int m = 0; m < 12; ++m)
            if (b.nodes[m][l] < 0) return false;
          return true;
        });
    if (span.n == 0) {
      held_element(p++);
      continue;
    }
    const int n = span.n, take = span.take, sh = o - span.first;
    double* rows = lb.state.data() + b.state_at;
    // The block after the next one and its rows on their way, an eighth per lane of this block
    // as its lanes are written back: a few lines at a time, so that the loads wait less for free
    // line-fill slots.
    const std::size_t ahead = static_cast<std::size_t>(p - 1) / kLaneMax + 2;
    const char* ahead_block =
        ahead < lb.blocks.size() ? reinterpret_cast<const char*>(&lb.blocks[ahead]) : nullptr;
    // Every block has the same number of rows: where that block's start, without reading its
    // head, which is not here yet. Rows the layers neither read nor write stay where they are.
    const char* ahead_rows =
        ahead_block != nullptr ? reinterpret_cast<const char*>(lb.state.data() + ahead * row_lines * kLaneMax) : nullptr;
    const std::size_t fetch_lines = tables_read ? row_lines : 0;
    g.store = t.stat.STATE_UPDATE;
    g.faces = faces;
    g.mir = b.mir_at >= 0 ? lb.mirrored.data() + b.mir_at : nullptr;
    bool lanes = bsq_lane_group(n, bs, b, rows, o - sh, coord, g);
    const double minr = w.sec->RPROP(2), maxr = w.sec->RPROP(3);
    for (int i = 0; lanes && i < take; ++i) lanes = lane_ratio(g, i + sh, minr, maxr);
    if (!lanes) {
      // A lane needs the element pass (a degenerate point, an inverted layer point, a return that
      // does not converge, the thickness dialog): the whole group goes through it.
      for (int i = 0; i < take; ++i) held_element(p++);
      continue;
    }
    t.ele25.lane_elements += take;
    lb.dirty = true;
    copy_lanes(&b.ratio[o], &g.ratio[sh], take);
    for (int q = 0; q < 3; ++q) {
      copy_lanes(&b.metric[q][o], &g.metric[q][sh], take);
      copy_lanes(&b.curv[q][o], &g.curv[q][sh], take);
    }
    for (int j = 0; j < 4; ++j) copy_lanes(&b.angle[j][o], &g.angle[j][sh], take);
    bool changed = false;
    for (int i = 0; i < take; ++i) changed = changed || mask_set(g.changed[i + sh]);
    if (changed && !w.vars.empty()) {
      if (!t.stat.STATE_UPDATE) {
        t.stat.STATE_PENDING = true;
      } else {
        // Tables are placed in the pool in list order, as the element pass places them; their
        // values stay in the rows until the next sync.
        for (int i = 0; i < take; ++i) {
          if (!mask_set(g.changed[i + sh]) || mask_set(b.table[o + i])) continue;
          ELE25_ELM& e = set.elems[static_cast<std::size_t>(p - 1 + i)];
          e.nvar = w.nvar;
          e.gauss = static_cast<int>(set.gauss_pool.size());
          set.gauss_pool.resize(set.gauss_pool.size() + w.vars.size(), 0.0);
          set_mask(b.table[o + i], true);
        }
        // Lanes that did not flow give back their state unchanged.
        for (int l = 0; l < ls.nl; ++l)
          for (int r = 0; r < 4; ++r) copy_lanes(&lane_row(rows, l, r, o), &g.state[l][r][sh], take);
      }
    }
    double* const rn = resnod.data();
    const std::size_t ldn = static_cast<std::size_t>(resnod.extent(1));
    // The next block's neighbours' moments, which its transverse shears read: those written
    // in the last pass are far by now.
    const std::size_t next = static_cast<std::size_t>(p - 1) / kLaneMax + 1;
    const BsqLaneBlock* next_block = next < lb.blocks.size() ? &lb.blocks[next] : nullptr;
    if (faces) add_face_offsets(faces_at, b.nodes, 4, o, take, g.face, sh);
    for (int i = 0; i < take; ++i, ++p) {
      const int lane = o + i, k = i + sh;
      if (next_block != nullptr)
        for (int j = 0; j < 4; ++j) {
          const int nb = next_block->lside[j][lane];
          if (nb > 0 && nb <= nelem) __builtin_prefetch(set.res(nb) + 3, 0, 3);
        }
      if (ahead_block != nullptr) {
        const std::size_t lu = static_cast<std::size_t>(lane);
        fetch_block_share(ahead_block, lu);
        for (std::size_t l = lu * fetch_lines / kLaneMax; l < (lu + 1) * fetch_lines / kLaneMax; ++l)
          __builtin_prefetch(ahead_rows + 64 * l, 1, 2);
      }
      lane_out_element(set, nelem, b, lane, g, p, k, sh, rn, ldn, nullptr);
    }
  }
}

// The run's one warning on layer points beyond the centre of curvature of their fold: the first
// element, how many points the pass floored and when, on the console and in the listing.
void bsq_floored_warning(C_INPUT& c, const ELE25_SET& set, int first, int count, double time) {
  const std::string text =
      veldran::format_edit("' WARNING: BSQ set ', A, ', element', I8, ':', I6, ' layer point(s) of this step at time',"
                           " E12.4, ' lie beyond the centre of curvature of their fold'",
                           set.SNAME, first, count, time) +
      veldran::format_edit("' (the layer metric inverted). Their metric takes its eigenvalues floored at', F6.3,"
                           " ' (a stretch of', F5.2, ') and the run goes on; later ones are treated the same',"
                           " ' without a further warning.'",
                           kLayerMetricFloor, std::sqrt(kLayerMetricFloor));
  for (std::ostream* out : {c.console, c.listing}) {
    if (out == nullptr) continue;
    *out << text;
    if (!*out) RUNEN2(c, "");
  }
}

}  // namespace

void bsq_lane_sync(ELE25_SET& set) {
  BsqLaneBlocks& lb = set.lanes;
  if (!lb.valid || !lb.dirty) return;
  const int nl = lane_layers_of(lb);
  for (std::size_t k = 0; k < set.elems.size(); ++k) {
    const BsqLaneBlock& b = lb.blocks[k / kLaneMax];
    const int i = static_cast<int>(k % kLaneMax);
    if (b.isec[i] >= 0) lane_state_to_record(b, lb.state.data() + b.state_at, nl, i, set.elems[k], set.gauss_pool);
  }
  lb.dirty = false;
}

void bsq_lane_drop(ELE25_SET& set) {
  bsq_lane_sync(set);
  set.lanes.valid = false;
  set.lanes.blocks.clear();
  set.lanes.state.clear();
  set.lanes.mirrored.clear();
}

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

double bsq_bending_factor(const ELE25_SET& set, const ELE25_ELM& e, const LbstSectionWork& w, const double* curv,
                          double h) {
  const int nl = w.nlayr;
  if (w.shell3 || e.gauss < 0 || e.nvar < 3 || nl < 2 || static_cast<int>(w.layers.size()) < nl || !(h > 0.0))
    return 1.0;
  const double* g = set.gauss_pool.data() + e.gauss;
  // Plastic curvature: the plastic strains of the layer points fitted by z kp (z = zeta h).
  double zz = 0.0, zp[3] = {0.0, 0.0, 0.0};
  for (int l = 0; l < nl; ++l) {
    const double wz = w.layers[static_cast<std::size_t>(l)].w * w.layers[static_cast<std::size_t>(l)].z;
    zz += wz * w.layers[static_cast<std::size_t>(l)].z;
    for (int q = 0; q < 3; ++q) zp[q] += wz * g[static_cast<std::size_t>(l) * static_cast<std::size_t>(e.nvar) + static_cast<std::size_t>(q)];
  }
  if (!(zz > 0.0)) return 1.0;
  // Curvatures (k11, k22, 2 k12) as the layer strains take them; the twist counts half in the products.
  const double k[3] = {0.5 * curv[0], 0.5 * curv[1], curv[2]};
  double kp[3];
  for (int q = 0; q < 3; ++q) kp[q] = zp[q] / (zz * h);
  const double kk = k[0] * k[0] + k[1] * k[1] + 0.5 * k[2] * k[2];
  const double pk = kp[0] * k[0] + kp[1] * k[1] + 0.5 * kp[2] * k[2];
  if (kk == 0.0) return kp[0] == 0.0 && kp[1] == 0.0 && kp[2] == 0.0 ? 1.0 : 0.01;
  return std::clamp((kk - pk) / kk, 0.01, 1.0);
}

void RESV25(Tarsk& t, ELE25_SET& set, double time, int& istop) {
  C_INPUT& c = t.c_input;
  LbstSectionWork& w = t.ele25.work;
  NPO_DB& npo = t.npo;
  const double* coord = npo.COORCU.data();
  FArray<double>& resnod = npo.RESNOD;
  const bool faces = t.ctrl.shell_face[0] || t.ctrl.shell_face[1];
  const ShellFaceSums faces_at = shell_face_sums(npo, t.ctrl);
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
  // Layer points beyond their fold's centre of curvature in this pass, and the first element
  // that had one.
  int floored = 0, floored_first = 0;
  auto element = [&](int p) {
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
      // The four corners in two calls of the three-node accumulation. A collapsed centre's normal
      // turns over as its area goes through nothing: its offset fades with that area (from the
      // whole thickness where the centre reaches the least stretch), so that the faces of its
      // nodes do not jump by its thickness in a step.
      static constexpr bool kFree[3] = {false, false, false};
      const int first[3] = {e.lnods[0], e.lnods[1], e.lnods[2]}, last[3] = {e.lnods[3], 0, 0};
      const double least = bsq_least_stretch(s);
      const double hf = k.lam < least ? h * (k.lam / least) : h;
      for (const int* nodes : {first, last})
        GENTBS(kFree, nodes, faces_at, k.nu, hf, nullptr);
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
      const int before = floored;
      pt.floored = &floored;
      shell_integrate(c, LayerTable{set.gauss_pool, e.gauss, e.nvar, e.NUMEL}, w, pt, nn, mm, eq,
                      t.stat.STATE_PENDING, istop);
      if (floored > before && floored_first == 0) floored_first = e.NUMEL;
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
      // The side folds keep the whole stabilisation in a yielding element too: what it holds,
      // the zigzag of folds across the element's sides, is not in the element's mean curvature,
      // so that curvature's elastic share (bsq_bending_factor) fell to its floor in every plastic
      // fold and let a crushed tube collapse in one-element pleats instead of lobes.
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
  };
  bsq_lane_pass(t, set, time, faces, element);
  if (floored > 0 && !t.ele25.floored_warned) bsq_floored_warning(c, set, floored_first, floored, time);
  t.ele25.floored_warned = t.ele25.floored_warned || floored > 0;
}

}  // namespace tarsk
