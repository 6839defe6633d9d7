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

// Lane i of X, Y, Z gets P[i][0], P[i][1], P[i][2]: pair loads (x y and y z) put side by side,
// even lanes in one vector and odd ones in the other, then one in-lane unpack.
typedef double Pair __attribute__((vector_size(16)));
typedef double Quad __attribute__((vector_size(32)));
inline Pair ld_pair(const double* p) {
  Pair v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}

// Every width needs the fused multiply-add; without it the element pass runs.
#pragma GCC push_options
#pragma GCC target("fma")
namespace shelq_lanes2 {
typedef double V __attribute__((vector_size(16)));
constexpr int W = 2;
inline void vgather3(const double* const* p, V& x, V& y, V& z) {
  const V a = ld_pair(p[0]), b = ld_pair(p[1]);
  x = __builtin_shufflevector(a, b, 0, 2);
  y = __builtin_shufflevector(a, b, 1, 3);
  z = __builtin_shufflevector(ld_pair(p[0] + 1), ld_pair(p[1] + 1), 1, 3);
}
inline V vsqrt(V x) { return _mm_sqrt_pd(x); }
inline V vfma(V a, V b, V c) { return _mm_fmadd_pd(a, b, c); }
template <class M>
inline bool vany(M m) { return _mm_movemask_pd(reinterpret_cast<__m128d>(m)) != 0; }
#include "elements/shelq/shelq_lane_kernel.inc"
}  // namespace shelq_lanes2
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx2,fma")
namespace shelq_lanes4 {
typedef double V __attribute__((vector_size(32)));
constexpr int W = 4;
inline V ld_quad(const double* a, const double* b) { return __builtin_shufflevector(ld_pair(a), ld_pair(b), 0, 1, 2, 3); }
inline void vgather3(const double* const* p, V& x, V& y, V& z) {
  const V a = ld_quad(p[0], p[2]), b = ld_quad(p[1], p[3]);
  x = __builtin_shufflevector(a, b, 0, 4, 2, 6);
  y = __builtin_shufflevector(a, b, 1, 5, 3, 7);
  z = __builtin_shufflevector(ld_quad(p[0] + 1, p[2] + 1), ld_quad(p[1] + 1, p[3] + 1), 1, 5, 3, 7);
}
inline V vsqrt(V x) { return _mm256_sqrt_pd(x); }
inline V vfma(V a, V b, V c) { return _mm256_fmadd_pd(a, b, c); }
template <class M>
inline bool vany(M m) { return _mm256_movemask_pd(reinterpret_cast<__m256d>(m)) != 0; }
#include "elements/shelq/shelq_lane_kernel.inc"
}  // namespace shelq_lanes4
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx512f")
namespace shelq_lanes8 {
typedef double V __attribute__((vector_size(64)));
constexpr int W = 8;
inline Quad ld_quad(const double* a, const double* b) { return __builtin_shufflevector(ld_pair(a), ld_pair(b), 0, 1, 2, 3); }
inline V ld_oct(const double* a, const double* b, const double* c, const double* d) {
  return __builtin_shufflevector(ld_quad(a, b), ld_quad(c, d), 0, 1, 2, 3, 4, 5, 6, 7);
}
inline void vgather3(const double* const* p, V& x, V& y, V& z) {
  const V a = ld_oct(p[0], p[2], p[4], p[6]), b = ld_oct(p[1], p[3], p[5], p[7]);
  x = __builtin_shufflevector(a, b, 0, 8, 2, 10, 4, 12, 6, 14);
  y = __builtin_shufflevector(a, b, 1, 9, 3, 11, 5, 13, 7, 15);
  z = __builtin_shufflevector(ld_oct(p[0] + 1, p[2] + 1, p[4] + 1, p[6] + 1), ld_oct(p[1] + 1, p[3] + 1, p[5] + 1, p[7] + 1),
                              1, 9, 3, 11, 5, 13, 7, 15);
}
inline V vsqrt(V x) { return _mm512_mask_sqrt_pd(x, static_cast<__mmask8>(0xff), x); }
inline V vfma(V a, V b, V c) { return _mm512_fmadd_pd(a, b, c); }
template <class M>
inline bool vany(M m) {
  return _mm512_test_epi64_mask(reinterpret_cast<__m512i>(m), reinterpret_cast<__m512i>(m)) != 0;
}
#include "elements/shelq/shelq_lane_kernel.inc"
}  // namespace shelq_lanes8
#pragma GCC pop_options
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
