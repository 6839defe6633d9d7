// The SHELQ lane pass: the section constants, the blocks of element data, and the kernel built
// for two, four and eight lanes (base instruction set, AVX2, AVX-512), the wider ones chosen when
// the processor runs them.
#include "elements/shelq/shelq_lanes.hpp"

#include <immintrin.h>

#include <cmath>
#include <cstddef>

#include "elements/lbst/shell_strains.hpp"
#include "elements/shelq/shelq_db.hpp"
#include "elements/shell_kernels/shell_kernels.hpp"

namespace tarsk {

ShelqLaneSection shelq_lane_section(const ShelqSection& sec) {
  ShelqLaneSection ls;
  ls.h0 = sec.h0;
  if (sec.nlayr == 1 && (sec.form == 1 || sec.form == 2) && !sec.plastic) {
    for (int i = 0; i < 7; ++i) ls.d[i] = sec.d[i];
    ls.ok = true;
    return ls;
  }
  if (sec.form != 0 || sec.nlayr < 2 || sec.nlayr > 5) return ls;
  ls.layered = true;
  ls.nl = sec.nlayr;
  for (int j = 0; j < ls.nl; ++j) {
    ls.z[j] = kLayerPosition[j][ls.nl - 1];
    ls.w[j] = kLayerWeight[j][ls.nl - 1];
  }
  for (int i = 0; i < 5; ++i) ls.d[i] = sec.d[i];
  if (sec.plastic) {
    // Constant or linear hardening only: yield c0 + c1 e.
    const double* h = sec.s;
    if (h[2] != 0.0) return ls;
    // Associated flow only: the potential (from entry 16) equals the yield function (entry 22).
    for (int i = 0; i < 6; ++i) {
      if (h[5 + i] != h[11 + i]) return ls;
      ls.a[i] = h[11 + i];
    }
    ls.plastic = true;
    ls.c0 = h[0];
    ls.c1 = h[1];
    const double* d = sec.d;
    const double det = d[0] * d[2] - d[1] * d[1];
    ls.di[0] = d[2] / det, ls.di[1] = -d[1] / det, ls.di[2] = d[0] / det;
    ls.di[3] = 1.0 / d[3], ls.di[4] = 1.0 / d[4];
  }
  ls.ok = true;
  return ls;
}

void shelq_lane_blocks(const std::vector<ELE06_ELM>& elems, int nsetup, ShelqLaneBlocks& lb) {
  if (lb.from == elems.data() && lb.nelem == elems.size() && lb.nsetup == nsetup) return;
  const std::size_t n = elems.size();
  lb.blocks.assign((n + kShelqLanes - 1) / kShelqLanes, ShelqLaneBlock{});
  for (ShelqLaneBlock& b : lb.blocks)
    for (int& s : b.isec) s = -1;
  for (std::size_t k = 0; k < n; ++k) {
    const ELE06_ELM& e = elems[k];
    ShelqLaneBlock& b = lb.blocks[k / kShelqLanes];
    const std::size_t i = k % kShelqLanes;
    b.isec[i] = e.ISEC;
    for (std::size_t r = 0; r < 32; ++r) b.cartd[r][i] = e.CARTD[r];
    for (std::size_t r = 0; r < 16; ++r) b.jacin[r][i] = e.JACIN[r];
    for (std::size_t r = 0; r < 24; ++r) b.stra0[r][i] = e.STRA0[r];
    for (std::size_t r = 0; r < 4; ++r) {
      b.gamm0[r][i] = e.GAMM0[r];
      b.dvolu[r][i] = e.DVOLU[r];
      b.cosn[r][i] = e.THICK[2 * r];
    }
  }
  lb.from = elems.data();
  lb.nelem = n;
  lb.nsetup = nsetup;
}

// The kernel's small fixed loops are unrolled, so that their arrays stay in registers.
#define SHELQ_UNROLL _Pragma("GCC unroll 20")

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

bool shelq_lane_width_supported(int width) {
  static const bool fma = __builtin_cpu_supports("fma");
  static const bool avx2 = fma && __builtin_cpu_supports("avx2");
  static const bool avx512 = avx2 && __builtin_cpu_supports("avx512f");
  return (width == 2 && fma) || (width == 4 && avx2) || (width == 8 && avx512);
}

int shelq_lane_width_best() {
  return shelq_lane_width_supported(8) ? 8 : shelq_lane_width_supported(4) ? 4 : shelq_lane_width_supported(2) ? 2 : 0;
}

bool shelq_lane_group(int width, const ShelqLaneSection& s, const ShelqLaneBlock& b, int o, const double* coord,
                      const double* nodsys, ShelqLaneGroup& g) {
  switch (width) {
    case 8: return shelq_lanes8::run(s, b, o, coord, nodsys, g);
    case 4: return shelq_lanes4::run(s, b, o, coord, nodsys, g);
    default: return shelq_lanes2::run(s, b, o, coord, nodsys, g);
  }
}

}  // namespace tarsk
