// The six-node SHELT lane pass: the blocks of element data and state, and the kernel built for
// two, four and eight lanes (base instruction set, AVX2, AVX-512), the wider ones chosen when
// the processor runs them.
#include "elements/shelt/shelt_lanes.hpp"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "elements/shell_kernels/shell_kernels.hpp"
#include "elements/shell_kernels/shell_strains.hpp"
#include "elements/shelt/shelt_io.hpp"
#include "materials/mat_db.hpp"

namespace tarsk {

namespace {

// Moves the state of six-node elements between their own records and rows of lanes, and hands
// groups of lanes to a kernel of the requested width. shelt_lane_build copies the constant data
// and loads the state; sync writes it back when the dirty flag is set, and drop syncs before
// discarding the blocks. One routine serves both directions, so the two mappings cannot drift
// apart. Element k lives in block k / kShelqLanes, lane k % kShelqLanes, which ties the blocks to
// the order of the element list.
inline double& lane_row(double* rows, int r, std::size_t i) { return rows[r * kShelqLanes + i]; }

// Element E's state between lane I of ROWS and its records (RE its real block, BLK its plastic
// block or null; NL the layers of a plastic element, 0 for the others), either way.
template <bool kToElement>
void move_state(double* rows, std::size_t i, const SheltLayout& L, double* re, double* blk, int nl) {
  auto move = [&](double& rec, int r) {
    if (kToElement)
      rec = lane_row(rows, r, i);
    else
      lane_row(rows, r, i) = rec;
  };
  for (int r = 0; r < 24; ++r) move(re[L.strsg + r], kSheltResRow + r);
  // The element stores a pair per point, the cosine and then the ratio. The ratio changes and
  // moves here; the cosine is copied once as constant data.
  for (int p = 0; p < 3; ++p) move(re[L.thick + 2 * p + 1], kSheltRatioRow + p);
  for (int r = 0; r < 8; ++r) move(re[L.fshear + r], kSheltShearRow + r);
  // The plastic block pointer is null when there are no layers, so nothing below may run then.
  if (nl == 0) return;
  for (int r = 0; r < 15; ++r) move(blk[r], kSheltVarRow + r);
  for (int p = 0; p < 3; ++p)
    for (int j = 0; j < nl; ++j) {
      // Records pack the layers by their actual number, while the rows reserve five per point.
      // With 3 layers, point 1, layer 2 starts at 15 + 6 * 5 = 45 in the block and at row 50 + 6 *
      // 7 = 92; its stresses start at 15 + 54 + 25 = 94 and at row 175.
      for (int r = 0; r < 6; ++r) move(blk[15 + 6 * (nl * p + j) + r], kSheltStrainRow + 6 * (5 * p + j) + r);
      for (int r = 0; r < 5; ++r)
        move(blk[15 + 18 * nl + 5 * (nl * p + j) + r], kSheltStressRow + 5 * (5 * p + j) + r);
    }
}

template <bool kToElement>
void move_element(ELE07_SET& set, std::size_t k) {
  SheltLaneBlocks& lb = set.lanes;
  SheltLaneBlock& b = lb.blocks[k / kShelqLanes];
  const std::size_t i = k % kShelqLanes;
  // A lane marked -1 is empty or belongs to an element the lanes do not hold, whose own records
  // stay in charge.
  if (b.isec[i] < 0) return;
  const ELE07_ELM& e = set.elems[k];
  const int nl = b.plastic && e.PLOFF >= 0 ? b.nlayr[i] : 0;
  double* rows = lb.state[static_cast<std::size_t>(b.state_at)].v;
  double* re = set.real(e);
  double* blk = nl > 0 ? set.POOL.data() + e.PLOFF : nullptr;
  move_state<kToElement>(rows, i, set.L, re, blk, nl);
  const unsigned lane = 1u << i;
  if (kToElement) {
    // After a lane pass the result rows hold measures, which move_state has just copied into the
    // resultants' place. The call below replaces them with real resultants, using the thickness
    // ratios and plastic block that move_state wrote, so it must come second.
    if ((b.measured & lane) == 0) return;
    double str[24];
    for (int r = 0; r < 24; ++r) str[r] = lane_row(rows, kSheltResRow + r, i);
    shell_lane_layered_results(shelt_section(lb.mat->section_at(e.ISEC)), 3, str, re + set.L.thick, blk,
                               re + set.L.strsg);
  } else {
    // The rows hold the element's results now; plastic strains that are not zero are read.
    b.measured &= ~lane;
    if (blk == nullptr) return;
    const double* ps = blk + 15;
    // Bit 5p + j stands for layer j of point p, so point 1, layer 2 is bit 7. Negative zero counts
    // as a value to be read, and bits are added for the block as a whole, never cleared here.
    for (int p = 0; p < 3; ++p)
      for (int j = 0; j < nl; ++j)
        for (int r = 0; r < 6; ++r)
          if (ps[6 * (nl * p + j) + r] != 0.0 || std::signbit(ps[6 * (nl * p + j) + r])) b.yielded |= 1u << (5 * p + j);
    if (nl > 0) shell_lane_yield_rows(shelt_section(lb.mat->section_at(e.ISEC)), 3, ps, rows + i, kSheltYieldRow);
  }
}

}  // namespace

bool shelt_lane_set_fits(const ELE07_SET& set) { return set.NGAUS == 3 && set.NNODE == 6 && set.STYPE == 0; }

void shelt_lane_to_element(ELE07_SET& set, std::size_t k) { move_element<true>(set, k); }
void shelt_lane_from_element(ELE07_SET& set, std::size_t k) { move_element<false>(set, k); }

void shelt_lane_build(ELE07_SET& set, const MAT_DBA& mat) {
  SheltLaneBlocks& lb = set.lanes;
  const SheltLayout& L = set.L;
  const std::size_t n = set.elems.size();
  // The count is rounded up, and the lanes left over in the last block keep section -1 so that
  // they are skipped.
  lb.blocks.assign((n + kShelqLanes - 1) / kShelqLanes, SheltLaneBlock{});
  for (SheltLaneBlock& b : lb.blocks)
    for (int& s : b.isec) s = -1;
  std::copy(set.SHAPE.begin(), set.SHAPE.begin() + 18, lb.set.shape);
  std::copy(set.SHEAR.begin(), set.SHEAR.begin() + 48, lb.set.shear);
  std::copy(set.POSGP.begin(), set.POSGP.begin() + 6, lb.set.posgp);
  for (int p = 0; p < 3; ++p) {
    double shape[6];
    SHAPE7(lb.set.posgp[2 * p], lb.set.posgp[2 * p + 1], shape, lb.set.deriv + 12 * p);
  }
  int isec_prev = -1;
  SheltSection sec;
  ShelqLaneSection ls;
  for (std::size_t k = 0; k < n; ++k) {
    const ELE07_ELM& e = set.elems[k];
    SheltLaneBlock& b = lb.blocks[k / kShelqLanes];
    const std::size_t i = k % kShelqLanes;
    if (e.ISEC != isec_prev) {
      isec_prev = e.ISEC;
      sec = shelt_section(mat.section_at(e.ISEC));
      ls = shelq_lane_section(sec);
    }
    // A plastic section without plastic storage is not held, since its state would have nowhere to
    // come from or go back to.
    const bool held = ls.ok && (!ls.plastic || e.PLOFF >= 0);
    b.isec[i] = held ? e.ISEC : -1;
    b.nlayr[i] = held && e.PLOFF >= 0 ? sec.nlayr : 0;
    // One plastic element makes the whole block plastic, because its lanes share the same rows.
    b.plastic = b.plastic || b.nlayr[i] > 0;
    for (std::size_t a = 0; a < 6; ++a) b.nodes[a][i] = e.LNODS[a];
    const double* re = set.real(e);
    for (int r = 0; r < 12; ++r) b.jacin[r][i] = re[L.jacin + r];
    for (int r = 0; r < 18; ++r) b.stra0[r][i] = re[L.stra0 + r];
    for (int r = 0; r < 8; ++r) b.gamm0[r][i] = re[L.gamm0 + r];
    for (int r = 0; r < 3; ++r) {
      b.dvolu[r][i] = re[L.dvolu + r];
      b.cosn[r][i] = re[L.thick + 2 * r];
    }
  }
  std::size_t size = 0;
  // Row positions are assigned after all elements are seen, as a later lane can still turn a block
  // plastic. A plastic block followed by an elastic one start at rows 0 and 230, and the next at
  // 265.
  for (SheltLaneBlock& b : lb.blocks) {
    b.state_at = static_cast<int>(size);
    size += static_cast<std::size_t>(b.plastic ? kSheltRows : kSheltStateRows);
  }
  lb.state.assign(size, ShelqLaneRow{});
  lb.mat = &mat;
  // Loading needs the state rows allocated and the section table set, so both come first.
  for (std::size_t k = 0; k < n; ++k) shelt_lane_from_element(set, k);
  lb.valid = true;
  lb.dirty = false;
  // The list's address, its length and the set-up count record which elements these blocks were
  // built from.
  lb.from = set.elems.data();
  lb.nelem = n;
  lb.nsetup = set.NSETUP;
}

void shelt_lane_sync(ELE07_SET& set) {
  SheltLaneBlocks& lb = set.lanes;
  if (!lb.valid || !lb.dirty) return;
  // Elements appended after the build have no lane, and a shortened list must not be overrun.
  const std::size_t n = std::min(set.elems.size(), lb.nelem);
  for (std::size_t k = 0; k < n; ++k) shelt_lane_to_element(set, k);
  lb.dirty = false;
}

void shelt_lane_drop(ELE07_SET& set) {
  // The rows may hold newer state than the elements, and it would be lost if the blocks went
  // first.
  shelt_lane_sync(set);
  set.lanes = SheltLaneBlocks{};
}

// The kernel's small fixed loops are unrolled, so that their arrays stay in registers.
#define SHELT_UNROLL _Pragma("GCC unroll 36")

// The included file uses these names to build the same kernel in three namespaces, one per width;
// they are undefined again afterwards.
#define LANE_KERNEL "elements/shelt/shelt_lane_kernel.inc"
#define LANE_NS2 shelt_lanes2
#define LANE_NS4 shelt_lanes4
#define LANE_NS8 shelt_lanes8
#include "elements/shell_kernels/lane_widths.inc"
#undef LANE_KERNEL
#undef LANE_NS2
#undef LANE_NS4
#undef LANE_NS8
#undef SHELT_UNROLL

bool shelt_lane_group(int width, const ShelqLaneSection& s, const SheltLaneSet& ss, const SheltLaneBlock& b,
                      double* rows, int o, const double* coord, const double* nodsys, SheltLaneGroup& g) {
  // The processor is not checked here, so the caller must pass a width it can run. Any value other
  // than 8 or 4 takes the two-lane kernel.
  switch (width) {
    case 8: return shelt_lanes8::run(s, ss, b, rows, o, coord, nodsys, g);
    case 4: return shelt_lanes4::run(s, ss, b, rows, o, coord, nodsys, g);
    default: return shelt_lanes2::run(s, ss, b, rows, o, coord, nodsys, g);
  }
}

}  // namespace tarsk
