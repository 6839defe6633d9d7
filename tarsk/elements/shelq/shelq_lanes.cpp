// The SHELQ lane pass: the section constants, the blocks of element data and state, and the kernel built
// for two, four and eight lanes (base instruction set, AVX2, AVX-512), the wider ones chosen when
// the processor runs them.
#include "elements/shelq/shelq_lanes.hpp"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "elements/shell_kernels/shell_kernels.hpp"
#include "elements/shell_kernels/shell_strains.hpp"
#include "elements/shelq/shelq_db.hpp"
#include "elements/shelq/shelq_io.hpp"
#include "materials/mat_db.hpp"

namespace tarsk {

// Two kinds of section get ok: one elastic layer of form 1 or 2, and form 0 with two to five
// layers, elastic or plastic. Others return early without it, and shelq_lane_build then leaves
// their elements out of the rows.
ShelqLaneSection shelq_lane_section(const ShelqSection& sec) {
  ShelqLaneSection ls;
  ls.h0 = sec.h0;
  // A plastic section of one layer fails this test and then the next one too, which wants at least
  // two layers.
  if (sec.nlayr == 1 && (sec.form == 1 || sec.form == 2) && !sec.plastic) {
    for (int i = 0; i < 7; ++i) ls.d[i] = sec.d[i];
    ls.ok = true;
    return ls;
  }
  if (sec.form != 0 || sec.nlayr < 2 || sec.nlayr > 5) return ls;
  ls.layered = true;
  ls.nl = sec.nlayr;
  for (int j = 0; j < ls.nl; ++j) {
    // The tables are indexed by layer and then by layer count less one: the layers of a
    // three-layer section come from column 2.
    ls.z[j] = kLayerPosition[j][ls.nl - 1];
    ls.w[j] = kLayerWeight[j][ls.nl - 1];
  }
  for (int i = 0; i < 5; ++i) ls.d[i] = sec.d[i];
  if (sec.plastic) {
    const double* h = sec.s;
    // The yield function (from entry 22) and the potential (from entry 16), which may differ.
    for (int i = 0; i < 6; ++i) {
      // The comparison is exact, so one coefficient that differs in its last bit already sets the
      // flag for a separate potential.
      ls.a[i] = h[11 + i];
      ls.b[i] = h[5 + i];
      ls.potential = ls.potential || ls.b[i] != ls.a[i];
    }
    ls.plastic = true;
    // Constant or linear hardening as the element pass writes it; the power law and saturation
    // with the lanes' power and exponential.
    ls.linear = h[2] == 0.0;
    ls.c0 = h[0];
    ls.c1 = h[1];
    for (int i = 0; i < 4; ++i) ls.hc[i] = h[i];
    // Yield stress and slope at zero plastic strain, worked out once for the section.
    layer_hardening(ls.hc, 0.0, ls.yield0, ls.slope0);
    const double* d = sec.d;
    // Inverts the elastic matrix: the coupled 2 by 2 part through its determinant, the three shear
    // terms as reciprocals. With d = 2, 1, 2 the determinant is 3 and the inverse 2/3, -1/3, 2/3.
    const double det = d[0] * d[2] - d[1] * d[1];
    ls.di[0] = d[2] / det, ls.di[1] = -d[1] / det, ls.di[2] = d[0] / det;
    ls.di[3] = 1.0 / d[3], ls.di[4] = 1.0 / d[4];
  }
  ls.ok = true;
  return ls;
}

namespace {

// Row R of lane I in the rows of a block.
inline double& lane_row(double* rows, int r, std::size_t i) { return rows[r * kShelqLanes + i]; }

}  // namespace

// Works out the eight resultants of each point from its strain measures and the layers' plastic
// strains. Layer stresses and four of the five point values in BLK are rewritten; pv[2] is left
// alone.
void shell_lane_layered_results(const ShelqSection& sec, int np, const double* str, const double* thick, double* blk,
                                double* res) {
  const int nl = sec.nlayr;
  const double* d = sec.d;
  const double* a = sec.s + 11;  // the yield function's coefficients
  for (int p = 0; p < np; ++p) {
    const double* m = str + 8 * p;
    // BLK holds 5 values per point, then 6 per layer, then 5 stresses per layer. With four points
    // and three layers the strains start at 20, the stresses at 92, and the block ends at 152.
    const double* ls = blk + 5 * np + 6 * nl * p;
    double* lg = blk + 5 * np + 6 * np * nl + 5 * nl * p;
    double* pv = blk + 5 * p;
    double* rs = res + 8 * p;
    for (int i = 0; i < 8; ++i) rs[i] = 0.0;
    pv[0] = pv[1] = 0.0;
    const double hg = sec.h0 * thick[2 * p + 1];
    for (int j = 0; j < nl; ++j) {
      // The layer's height is scaled by the current thickness, while its weight stays a plain
      // fraction; the thickness h0 enters the resultants only in the last loop.
      const double z = kLayerPosition[j][nl - 1] * hg, w = kLayerWeight[j][nl - 1];
      const double u[3] = {m[0] + z * m[3], m[1] + z * m[4], m[2] + z * m[5]};
      LogMetric lm;
      double le[3];
      if (!log_metric(u, lm, le)) continue;  // the lanes took this metric; not met
      const double* lj = ls + 6 * j;
      // The elastic strain is the logarithmic strain less the layer's plastic strain. The two
      // transverse shears are the same in each layer, so they have no z term.
      const double e[5] = {le[0] - lj[0], le[1] - lj[1], le[2] - lj[2], m[6] - lj[3], m[7] - lj[4]};
      double* sg = lg + 5 * j;
      sg[0] = d[0] * e[0] + d[1] * e[1];
      sg[1] = d[1] * e[0] + d[2] * e[1];
      sg[2] = d[3] * e[2];
      sg[3] = d[4] * e[3];
      sg[4] = d[4] * e[4];
      const double as[5] = {a[0] * sg[0] + a[1] * sg[1], a[1] * sg[0] + a[2] * sg[1], a[3] * sg[2], a[4] * sg[3],
                            a[5] * sg[4]};
      double f2 = 0.0;
      for (int i = 0; i < 5; ++i) f2 += sg[i] * as[i];
      // The sixth plastic value and the equivalent stress are summed over the layers with their
      // weights, which is why both sums were zeroed before the loop.
      pv[0] += w * lj[5];
      pv[1] += w * std::sqrt(f2);
      double q[3];
      // The stress is turned back to the measure conjugate to the metric before it is summed,
      // plain for the membrane forces and times z for the moments. The shears need no such turn.
      log_stress_to_green(lm, sg, q);
      for (int i = 0; i < 3; ++i) {
        rs[i] += w * q[i];
        rs[3 + i] += w * z * q[i];
      }
      rs[6] += w * sg[3];
      rs[7] += w * sg[4];
    }
    pv[3] = ls[5];
    pv[4] = ls[6 * (nl - 1) + 5];
    for (int i = 0; i < 8; ++i) rs[i] *= sec.h0;
  }
}

namespace {

// Element E's state between lane I of ROWS and its records (POOL its set's pool; NL the layers
// of a plastic element, 0 for the others), either way.
template <bool kToElement>
void move_state(double* rows, std::size_t i, ELE06_ELM& e, double* pool, int nl) {
  // One mapping serves both directions, so a row added here is both loaded and stored.
  auto move = [&](double& rec, int r) {
    if (kToElement)
      rec = lane_row(rows, r, i);
    else
      lane_row(rows, r, i) = rec;
  };
  for (int r = 0; r < 32; ++r) move(e.STRSG[static_cast<std::size_t>(r)], kShelqResRow + r);
  // Only the odd entries of THICK change with the state; the even ones are copied once into cosn
  // by shelq_lane_build.
  for (int p = 0; p < 4; ++p) move(e.THICK[static_cast<std::size_t>(2 * p + 1)], kShelqRatioRow + p);
  if (nl == 0) return;
  double* blk = pool + e.PLOFF;
  for (int r = 0; r < 20; ++r) move(blk[r], kShelqVarRow + r);
  for (int p = 0; p < 4; ++p)
    for (int j = 0; j < nl; ++j) {
      // Rows keep room for five layers at each point, but the record packs just NL. With three
      // layers, point 1 layer 0 is at record offset 20 + 18 and at strain row 30.
      for (int r = 0; r < 6; ++r) move(blk[20 + 6 * (nl * p + j) + r], kShelqStrainRow + 6 * (5 * p + j) + r);
      for (int r = 0; r < 5; ++r)
        move(blk[20 + 24 * nl + 5 * (nl * p + j) + r], kShelqStressRow + 5 * (5 * p + j) + r);
    }
}

// The layers of element K's plastic state in the rows (0: none).
int lane_layers(const ELE06_SET& set, std::size_t k) {
  const ShelqLaneBlock& b = set.lanes.blocks[k / kShelqLanes];
  return b.plastic && set.elems[k].PLOFF >= 0 ? b.nlayr[k % kShelqLanes] : 0;
}

template <bool kToElement>
void move_element(ELE06_SET& set, std::size_t k) {
  ShelqLaneBlocks& lb = set.lanes;
  ShelqLaneBlock& b = lb.blocks[k / kShelqLanes];
  const std::size_t i = k % kShelqLanes;
  // An element the rows do not hold has its state in its own records alone, so there is nothing to
  // move.
  if (b.isec[i] < 0) return;
  double* rows = lb.state[static_cast<std::size_t>(b.state_at)].v;
  ELE06_ELM& e = set.elems[k];
  const int nl = lane_layers(set, k);
  move_state<kToElement>(rows, i, e, set.POOL.data(), nl);
  const unsigned lane = 1u << i;
  if (kToElement) {
    // A measured lane holds strain measures in its result rows. move_state has just copied them
    // into STRSG, and the results worked out below replace them; the thickness ratios and plastic
    // strains it also copied are inputs to that.
    if ((b.measured & lane) == 0) return;
    double str[32];
    for (int r = 0; r < 32; ++r) str[r] = lane_row(rows, kShelqResRow + r, i);
    shell_lane_layered_results(shelq_section(lb.mat->section_at(e.ISEC)), 4, str, e.THICK.data(), set.POOL.data() + e.PLOFF,
                    e.STRSG.data());
  } else {
    // The rows hold the element's results now; plastic strains that are not zero are read.
    b.measured &= ~lane;
    const double* ps = set.POOL.data() + e.PLOFF + 20;
    // Bit 5p + j stands for layer j of point p in the whole block, so one lane with strain sets it
    // for all: point 2, layer 1 is bit 11. A negative zero counts as strain too.
    for (int p = 0; p < 4; ++p)
      for (int j = 0; j < nl; ++j)
        for (int r = 0; r < 6; ++r)
          if (ps[6 * (nl * p + j) + r] != 0.0 || std::signbit(ps[6 * (nl * p + j) + r])) b.yielded |= 1u << (5 * p + j);
    if (nl > 0) shell_lane_yield_rows(shelq_section(lb.mat->section_at(e.ISEC)), 4, ps, rows + i, kShelqYieldRow);
  }
}

}  // namespace

void shelq_lane_to_element(ELE06_SET& set, std::size_t k) { move_element<true>(set, k); }
void shelq_lane_from_element(ELE06_SET& set, std::size_t k) { move_element<false>(set, k); }

// Multiplies the four stored Jacobian terms of each point by the rule's derivatives.
// shelq_lane_build compares the result with CARTD byte by byte, so even a reordered sum could put
// elements out of the lanes.
void shelq_cartd(const double* jac, double* cd) {
  for (int g = 0; g < 4; ++g) {
    const double* j = jac + 4 * g;
    const double* dn = kShelqRule.deriv + 8 * g;
    for (int a = 0; a < 4; ++a) {
      cd[8 * g + a] = j[0] * dn[a] + j[2] * dn[4 + a];
      cd[8 * g + 4 + a] = j[1] * dn[a] + j[3] * dn[4 + a];
    }
  }
}

void shelq_lane_build(ELE06_SET& set, const MAT_DBA& mat) {
  ShelqLaneBlocks& lb = set.lanes;
  const std::vector<ELE06_ELM>& elems = set.elems;
  const std::size_t n = elems.size();
  lb.blocks.assign((n + kShelqLanes - 1) / kShelqLanes, ShelqLaneBlock{});
  // The block count is rounded up, so the last block may have spare lanes. They keep -1, which
  // stops move_element and the group test from taking them.
  for (ShelqLaneBlock& b : lb.blocks)
    for (int& s : b.isec) s = -1;
  int isec_prev = -1;
  ShelqSection sec;
  ShelqLaneSection ls;
  for (std::size_t k = 0; k < n; ++k) {
    const ELE06_ELM& e = elems[k];
    ShelqLaneBlock& b = lb.blocks[k / kShelqLanes];
    const std::size_t i = k % kShelqLanes;
    if (e.ISEC != isec_prev) {
      isec_prev = e.ISEC;
      sec = shelq_section(mat.section_at(e.ISEC));
      ls = shelq_lane_section(sec);
    }
    // The rows hold the element when the lanes cover its section, its plastic block exists, its
    // CARTD is what the lanes work out (a restart file may bring other values).
    double cd[32];
    shelq_cartd(e.JACIN.data(), cd);
    // The byte comparison is stricter than ==, as 0.0 and -0.0 differ. An element that fails gets
    // -1 below and keeps its state in its records.
    const bool held = ls.ok && (!ls.plastic || e.PLOFF >= 0) && std::memcmp(cd, e.CARTD.data(), sizeof cd) == 0;
    b.isec[i] = held ? e.ISEC : -1;
    b.kink[i] = held ? e.KINK : 0;
    b.nlayr[i] = held && e.PLOFF >= 0 ? sec.nlayr : 0;
    // One plastic element makes its whole block plastic, and the block then gets the larger number
    // of rows.
    b.plastic = b.plastic || b.nlayr[i] > 0;
    for (std::size_t a = 0; a < 4; ++a) b.nodes[a][i] = e.LNODS[a];
    for (std::size_t r = 0; r < 16; ++r) b.jacin[r][i] = e.JACIN[r];
    for (std::size_t p = 0; p < 4; ++p)
      for (std::size_t r = 0; r < 3; ++r) {
        b.metric0[3 * p + r][i] = e.STRA0[6 * p + r];
        b.bend0[3 * p + r][i] = e.STRA0[6 * p + 3 + r];
      }
    for (std::size_t r = 0; r < 4; ++r) {
      b.gamm0[r][i] = e.GAMM0[r];
      b.dvolu[r][i] = e.DVOLU[r];
      b.cosn[r][i] = e.THICK[2 * r];
    }
  }
  std::size_t size = 0;
  // Row ranges are handed out only now, because a block's size depends on the plastic flag that
  // all its elements had a part in.
  for (ShelqLaneBlock& b : lb.blocks) {
    b.state_at = static_cast<int>(size);
    size += static_cast<std::size_t>(b.plastic ? kShelqRows : kShelqStateRows);
  }
  lb.state.assign(size, ShelqLaneRow{});
  // Must be set before the loading loop, since move_element looks up sections through this
  // pointer. The database has to outlive the blocks.
  lb.mat = &mat;
  for (std::size_t k = 0; k < n; ++k) shelq_lane_from_element(set, k);
  lb.valid = true;
  lb.dirty = false;
  lb.from = elems.data();
  lb.nelem = n;
  lb.nsetup = set.NSETUP;
}

// Brings the element records up to date with rows that are newer. The smaller of the two counts
// keeps it within both the present elements and the blocks as built.
void shelq_lane_sync(ELE06_SET& set) {
  ShelqLaneBlocks& lb = set.lanes;
  if (!lb.valid || !lb.dirty) return;
  const std::size_t n = std::min(set.elems.size(), lb.nelem);
  for (std::size_t k = 0; k < n; ++k) shelq_lane_to_element(set, k);
  lb.dirty = false;
}

// Writes back the requested elements alone, so dirty stays set and a later full sync still covers
// the rest.
void shelq_lane_sync_requests(ELE06_SET& set) {
  ShelqLaneBlocks& lb = set.lanes;
  if (!lb.valid || !lb.dirty) return;
  const std::size_t n = std::min(set.elems.size(), lb.nelem);
  for (const int at : set.REQPOS)
    if (at >= 0 && static_cast<std::size_t>(at) < n) shelq_lane_to_element(set, static_cast<std::size_t>(at));
}

void shelq_lane_results(ELE06_SET& set, int step, const double* coord, const double* nodsys, bool requests_only) {
  ShelqLaneBlocks& lb = set.lanes;
  // Acts only on the step of the last pass, whose results are still unwritten.
  if (!lb.valid || !lb.unwritten || step != lb.pass_step) return;
  const std::size_t width = static_cast<std::size_t>(lb.pass_width);
  const std::size_t n = std::min(set.elems.size(), lb.nelem);
  if (width == 0) return;
  // The groups the pass ran in lanes: WIDTH elements from a multiple of WIDTH, all of one section
  // the lanes hold. Those of an elastic section run again, and write their rows whole; a group
  // that fails failed in the pass too, and the element pass wrote its rows.
  int isec_prev = -1;
  ShelqLaneSection ls;
  ShelqLaneGroup g;
  // Elements left over after the last full group are not visited, as the pass had no lane group
  // for them.
  for (std::size_t k = 0; k + width <= n; k += width) {
    const ShelqLaneBlock& b = lb.blocks[k / kShelqLanes];
    const int o = static_cast<int>(k % kShelqLanes);
    const int isec = b.isec[o];
    if (isec < 0) continue;
    bool one = true;
    for (std::size_t i = 1; i < width && one; ++i) one = b.isec[static_cast<std::size_t>(o) + i] == isec;
    if (!one) continue;
    if (requests_only && std::none_of(set.REQPOS.begin(), set.REQPOS.end(), [&](int at) {
          return at >= 0 && static_cast<std::size_t>(at) >= k && static_cast<std::size_t>(at) < k + width;
        }))
      continue;
    if (isec != isec_prev) {
      isec_prev = isec;
      ls = shelq_lane_section(shelq_section(lb.mat->section_at(isec)));
    }
    // Plastic groups are not run again; their lanes marked measured get their results in
    // move_element, when they are copied to the elements.
    if (ls.plastic) continue;
    double* rows = lb.state[static_cast<std::size_t>(b.state_at)].v;
    // G is only scratch here: its forces are not added to the nodes, so the repeated run counts
    // nothing twice.
    shelq_lane_group(static_cast<int>(width), ls, b, rows, o, coord, nodsys, g);
  }
  // After a call for requests only, other groups may still lack results, so the flag stays for a
  // full call.
  if (!requests_only) lb.unwritten = false;
}

void shelq_lane_drop(ELE06_SET& set) {
  // The sync has to come first: while dirty is set, the newest state is in the rows that the next
  // line discards.
  shelq_lane_sync(set);
  set.lanes = ShelqLaneBlocks{};
}

// The kernel's small fixed loops are unrolled, so that their arrays stay in registers.
#define SHELQ_UNROLL _Pragma("GCC unroll 20")

// The included file builds this kernel once per width, each in its own namespace, which the
// switches below select.
#define LANE_KERNEL "elements/shelq/shelq_lane_kernel.inc"
#define LANE_NS2 shelq_lanes2
#define LANE_NS4 shelq_lanes4
#define LANE_NS8 shelq_lanes8
#include "elements/shell_kernels/lane_widths.inc"
#undef LANE_KERNEL
#undef LANE_NS2
#undef LANE_NS4
#undef LANE_NS8
#undef SHELQ_UNROLL

// Each width also demands what the narrower ones need, and even two lanes require FMA. Any width
// but 2, 4 and 8 gives false.
bool shelq_lane_width_supported(int width) {
  static const bool fma = __builtin_cpu_supports("fma");
  static const bool avx2 = fma && __builtin_cpu_supports("avx2");
  static const bool avx512 = avx2 && __builtin_cpu_supports("avx512f");
  return (width == 2 && fma) || (width == 4 && avx2) || (width == 8 && avx512);
}

// Zero means that no lane kernel can run on this processor.
int shelq_lane_width_best() {
  return shelq_lane_width_supported(8) ? 8 : shelq_lane_width_supported(4) ? 4 : shelq_lane_width_supported(2) ? 2 : 0;
}

// O is the group's first lane in the block. Any width other than 8 or 4 runs the two-lane kernel,
// so the caller must pass a supported width; a wider kernel would hit instructions the processor
// lacks.
bool shelq_lane_group(int width, const ShelqLaneSection& s, const ShelqLaneBlock& b, double* rows, int o,
                      const double* coord, const double* nodsys, ShelqLaneGroup& g) {
  switch (width) {
    case 8: return shelq_lanes8::run(s, b, rows, o, coord, nodsys, g);
    case 4: return shelq_lanes4::run(s, b, rows, o, coord, nodsys, g);
    default: return shelq_lanes2::run(s, b, rows, o, coord, nodsys, g);
  }
}

// Refills the yield stress rows from the plastic strains, for nonlinear hardening only. ROWS
// already points at the element's lane, so steps of kShelqLanes stay in that lane.
void shell_lane_yield_rows(const ShelqSection& sec, int np, const double* ps, double* rows, int at) {
  const ShelqLaneSection ls = shelq_lane_section(sec);
  if (!ls.plastic || ls.linear) return;
  const int nl = sec.nlayr;
  for (int p = 0; p < np; ++p)
    for (int j = 0; j < nl; ++j) {
      // The narrowest kernel takes two values, so the second is a zero whose result is dropped.
      // With three layers, point 1 layer 2 reads ps[35] and writes row AT + 7.
      const double e[2] = {ps[6 * (nl * p + j) + 5], 0.0};
      double y[2], h[2];
      shelq_lane_hardening(2, ls, e, y, h);
      rows[(at + 5 * p + j) * kShelqLanes] = y[0];
    }
}

void shelq_lane_hardening(int width, const ShelqLaneSection& s, const double* e, double* y, double* h) {
  switch (width) {
    case 8: return shelq_lanes8::layer_hardening_lanes(s, e, y, h);
    case 4: return shelq_lanes4::layer_hardening_lanes(s, e, y, h);
    default: return shelq_lanes2::layer_hardening_lanes(s, e, y, h);
  }
}

// Uses the same width and first lane as the shelq_lane_group call that filled G, so that each
// force reaches its own element's nodes.
void shelq_lane_add_forces(int width, const ShelqLaneGroup& g, const ShelqLaneBlock& b, int o, double* forces, int ndofn) {
  switch (width) {
    case 8: return shelq_lanes8::add_forces(g, b, o, forces, ndofn);
    case 4: return shelq_lanes4::add_forces(g, b, o, forces, ndofn);
    default: return shelq_lanes2::add_forces(g, b, o, forces, ndofn);
  }
}

}  // namespace tarsk
