// The NBST lane pass: the blocks of element data, and the kernel built for two, four and eight
// lanes (base instruction set, AVX2, AVX-512), the wider ones chosen when the processor runs them.
#include "elements/nbst/nbst_lanes.hpp"

#include <immintrin.h>

#include <cmath>
#include <cstring>

#include "elements/nbst/nbst_db.hpp"
#include "elements/nbst/nbst_kinematics.hpp"
#include "elements/shell_kernels/shell_lane_section.hpp"
#include "elements/shell_kernels/shell_strains.hpp"

namespace tarsk {

namespace {

void nbst_mask(double& d, bool v) {
  static constexpr unsigned long long kTrue = ~0ULL, kFalse = 0ULL;
  std::memcpy(&d, v ? &kTrue : &kFalse, sizeof(double));
}

// Lane I of block B from element E. Elements on a branching side stay with the element pass.
void block_lane(NbstLaneBlock& b, int i, const ELE13_ELM& e) {
  bool branched = false;
  for (int k = 0; k < 6; ++k) {
    b.nodes[k][i] = e.lnods[static_cast<std::size_t>(k)];
    branched = branched || e.lnods[static_cast<std::size_t>(k)] < 0;
  }
  b.isec[i] = branched ? -1 : e.isec;
  if (branched) return;
  for (int k = 0; k < 6; ++k) b.cd[k][i] = e.cd[static_cast<std::size_t>(k)];
  b.area[i] = e.area;
  int free[3], nfree = 0;
  for (int s = 0; s < 3; ++s) {
    const std::size_t su = static_cast<std::size_t>(s);
    const bool nb = e.lnods[3 + su] > 0;
    if (!nb) free[nfree++] = s;
    nbst_mask(b.nb[s][i], nb);
    nbst_mask(b.share[s][i], nb && e.same_sec[su]);
    for (int m = 0; m < 3; ++m) {
      b.cs[s][m][i] = e.cd_side[3 * su + static_cast<std::size_t>(m)];
      b.cn[s][m][i] = nb ? e.cd_side[9 + 3 * su + static_cast<std::size_t>(m)] : 0.0;
    }
    for (int r = 0; r < 8; ++r) b.cp[s][r][i] = nb ? e.cd_patch[8 * su + static_cast<std::size_t>(r)] : 0.0;
    b.angle0[s][i] = e.angle0[su];
    b.weight[s][i] = e.side_weight[su];
    b.lside[s][i] = e.lside[su];
  }
  // The free sides' correction of the curvature sums, as the element pass builds it.
  double M[3][3];
  const bool corrected = nbst_free_edge_matrix(e, free, nfree, M);
  nbst_mask(b.corrected[i], corrected);
  for (int k = 0; k < 9; ++k) b.fm[k][i] = corrected ? M[k / 3][k % 3] : 0.0;
}

}  // namespace

void nbst_lane_blocks(const std::vector<ELE13_ELM>& elems, NbstLaneBlocks& lb) {
  if (lb.valid && lb.from == elems.data() && lb.nelem == elems.size()) return;
  const std::size_t nelem = elems.size();
  lb.blocks.assign((nelem + kLaneMax - 1) / kLaneMax, NbstLaneBlock{});
  for (std::size_t k = 0; k < lb.blocks.size() * kLaneMax; ++k) {
    NbstLaneBlock& b = lb.blocks[k / kLaneMax];
    const int i = static_cast<int>(k % kLaneMax);
    if (k < nelem) {
      block_lane(b, i, elems[k]);
    } else {
      b.isec[i] = -1;
      for (int m = 0; m < 6; ++m) b.nodes[m][i] = b.nodes[0][0];
    }
  }
  lb.from = elems.data();
  lb.nelem = nelem;
  lb.valid = true;
}

#define NBST_UNROLL _Pragma("GCC unroll 12")

#define LANE_KERNEL "elements/nbst/nbst_lane_kernel.inc"
#define LANE_NS2 nbst_lanes2
#define LANE_NS4 nbst_lanes4
#define LANE_NS8 nbst_lanes8
#include "elements/shell_kernels/lane_widths.inc"
#undef LANE_KERNEL
#undef LANE_NS2
#undef LANE_NS4
#undef LANE_NS8
#undef NBST_UNROLL

bool nbst_lane_group(int width, const LbstLaneSection& ls, const NbstLaneBlock& b, int o, const double* coord,
                     NbstLaneGroup& g) {
  switch (width) {
    case 8: return nbst_lanes8::run(ls, b, o, coord, g);
    case 4: return nbst_lanes4::run(ls, b, o, coord, g);
    default: return nbst_lanes2::run(ls, b, o, coord, g);
  }
}

}  // namespace tarsk
