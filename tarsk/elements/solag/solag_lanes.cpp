// The lane pass of type-1 hexahedra, built three times: for the base instruction set (eight
// lanes as four pairs), AVX2 (two quadruples) and AVX-512 (one register of eight). The builds
// share their source and use element-wise operations only, so they agree bit for bit.
#include "elements/solid_sets/solag_lanes.hpp"

#include <immintrin.h>

#include <array>
#include <cstddef>

// Eight-lane values returned by the inlined helpers would change the calling convention in the
// builds without 64-byte registers; they never cross a call. (The warning comes at the end of
// the translation unit, so it stays off from here on.)
#pragma GCC diagnostic ignored "-Wpsabi"

namespace tarsk {

namespace solag_lanes {

// Eight lanes: the points (or the nodes) of one element.
typedef double V __attribute__((vector_size(64)));
typedef decltype(V{} < V{}) M;  // lane masks: all bits set or none
typedef unsigned long long U __attribute__((vector_size(64)));
enum Compare { kGt, kLt, kLe };

// The per-build primitives split a lane vector into the build's registers; comparisons and
// selects on vectors wider than the registers would otherwise be taken apart lane by lane.
template <class T, int N, class R>
[[gnu::always_inline]] inline void split(const T& a, R (&r)[N]) {
  static_assert(sizeof(T) == sizeof(r));
  __builtin_memcpy(r, &a, sizeof a);
}
template <class T, int N, class R>
[[gnu::always_inline]] inline T join(const R (&r)[N]) {
  static_assert(sizeof(T) == sizeof(r));
  T a;
  __builtin_memcpy(&a, r, sizeof a);
  return a;
}

// Whether any lane of m is set: the halves folded together.
[[gnu::always_inline]] inline bool lanes_any_folded(const M& m) {
  typedef long long M4 __attribute__((vector_size(32)));
  typedef long long M2 __attribute__((vector_size(16)));
  M4 h[sizeof(M) / 32];
  __builtin_memcpy(h, &m, sizeof m);
  M4 a = h[0];
  for (std::size_t i = 1; i < sizeof(M) / 32; ++i) a |= h[i];
  M2 q[2];
  __builtin_memcpy(q, &a, sizeof a);
  const M2 b = q[0] | q[1];
  return (b[0] | b[1]) != 0;
}
// The first N lanes of a stored or loaded (the others zero) as a copy.
template <int N>
[[gnu::always_inline]] inline void lanes_store_first(double* p, const V& a) { __builtin_memcpy(p, &a, N * sizeof(double)); }
template <int N>
[[gnu::always_inline]] inline V lanes_load_first(const double* p) {
  V a = {};
  __builtin_memcpy(&a, p, N * sizeof(double));
  return a;
}
}  // namespace solag_lanes

namespace solag_lanes::base {
namespace {
constexpr int kR = sizeof(V) / 16;  // registers per lane vector
[[gnu::always_inline]] inline V lanes_sqrt(const V& a) {
  __m128d h[kR];
  split(a, h);
  for (__m128d& x : h) x = _mm_sqrt_pd(x);
  return join<V>(h);
}
template <Compare C>
[[gnu::always_inline]] inline M lanes_cmp(const V& a, const V& b) {
  __m128d x[kR], y[kR];
  split(a, x);
  split(b, y);
  for (int i = 0; i < kR; ++i)
    x[i] = C == kGt ? _mm_cmpgt_pd(x[i], y[i]) : C == kLt ? _mm_cmplt_pd(x[i], y[i]) : _mm_cmple_pd(x[i], y[i]);
  return __builtin_bit_cast(M, join<V>(x));
}
[[gnu::always_inline]] inline V lanes_blend(const M& m, const V& a, const V& b) {
  __m128d k[kR], x[kR], y[kR];
  split(__builtin_bit_cast(V, m), k);
  split(a, x);
  split(b, y);
  for (int i = 0; i < kR; ++i) x[i] = _mm_or_pd(_mm_and_pd(k[i], x[i]), _mm_andnot_pd(k[i], y[i]));
  return join<V>(x);
}
// Without the fused instruction: std::fma lane by lane (exact, slow; the pass then prefers the
// per-point path, see best_path).
[[gnu::always_inline]] inline V lanes_fma(const V& a, const V& b, const V& c) {
  V r;
  for (int i = 0; i < 8; ++i) r[i] = __builtin_fma(a[i], b[i], c[i]);
  return r;
}
[[gnu::always_inline]] inline bool lanes_any(const M& m) { return lanes_any_folded(m); }
[[gnu::always_inline]] inline V lanes_broadcast(double a) {
  const __m128d h = _mm_set1_pd(a);
  return __builtin_shufflevector(__builtin_shufflevector(h, h, 0, 1, 0, 1), __builtin_shufflevector(h, h, 0, 1, 0, 1), 0, 1, 2, 3, 4, 5, 6, 7);
}
[[gnu::always_inline]] inline void lanes_in_register(V&) {}
#include "elements/solag/solag_lane_math.inc"
#include "elements/solag/solag_lanes_body.inc"
}  // namespace
}  // namespace solag_lanes::base

#pragma GCC push_options
#pragma GCC target("avx2,fma")
namespace solag_lanes::avx2 {
namespace {
constexpr int kR = sizeof(V) / 32;
[[gnu::always_inline]] inline V lanes_sqrt(const V& a) {
  __m256d h[kR];
  split(a, h);
  for (__m256d& x : h) x = _mm256_sqrt_pd(x);
  return join<V>(h);
}
template <Compare C>
[[gnu::always_inline]] inline M lanes_cmp(const V& a, const V& b) {
  __m256d x[kR], y[kR];
  split(a, x);
  split(b, y);
  for (int i = 0; i < kR; ++i)
    x[i] = _mm256_cmp_pd(x[i], y[i], C == kGt ? _CMP_GT_OQ : C == kLt ? _CMP_LT_OQ : _CMP_LE_OQ);
  return __builtin_bit_cast(M, join<V>(x));
}
[[gnu::always_inline]] inline V lanes_blend(const M& m, const V& a, const V& b) {
  __m256d k[kR], x[kR], y[kR];
  split(__builtin_bit_cast(V, m), k);
  split(a, x);
  split(b, y);
  for (int i = 0; i < kR; ++i) x[i] = _mm256_blendv_pd(y[i], x[i], k[i]);
  return join<V>(x);
}
// Halves by shuffles, not through memory: the kernel has hundreds of these.
[[gnu::always_inline]] inline V lanes_fma(const V& a, const V& b, const V& c) {
  static_assert(kR == 2);
  const __m256d lo = _mm256_fmadd_pd(__builtin_shufflevector(a, a, 0, 1, 2, 3), __builtin_shufflevector(b, b, 0, 1, 2, 3),
                                     __builtin_shufflevector(c, c, 0, 1, 2, 3));
  const __m256d hi = _mm256_fmadd_pd(__builtin_shufflevector(a, a, 4, 5, 6, 7), __builtin_shufflevector(b, b, 4, 5, 6, 7),
                                     __builtin_shufflevector(c, c, 4, 5, 6, 7));
  return __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7);
}
[[gnu::always_inline]] inline bool lanes_any(const M& m) { return lanes_any_folded(m); }
[[gnu::always_inline]] inline V lanes_broadcast(double a) {
  const __m256d h = _mm256_set1_pd(a);
  return __builtin_shufflevector(h, h, 0, 1, 2, 3, 0, 1, 2, 3);
}
[[gnu::always_inline]] inline void lanes_in_register(V&) {}
#include "elements/solag/solag_lane_math.inc"
#include "elements/solag/solag_lanes_body.inc"
}  // namespace
}  // namespace solag_lanes::avx2
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx512f")
namespace solag_lanes::avx512 {
namespace {
constexpr int kR = sizeof(V) / 64;
[[gnu::always_inline]] inline V lanes_sqrt(const V& a) {
  __m512d h[kR];
  split(a, h);
  for (__m512d& x : h) x = _mm512_mask_sqrt_pd(x, static_cast<__mmask8>(0xff), x);
  return join<V>(h);
}
template <Compare C>
[[gnu::always_inline]] inline M lanes_cmp(const V& a, const V& b) {
  static_assert(kR == 1);
  return C == kGt ? a > b : C == kLt ? a < b : a <= b;
}
[[gnu::always_inline]] inline V lanes_blend(const M& m, const V& a, const V& b) { return m ? a : b; }
[[gnu::always_inline]] inline V lanes_fma(const V& a, const V& b, const V& c) {
  __m512d x[kR], y[kR], z[kR];
  split(a, x);
  split(b, y);
  split(c, z);
  x[0] = _mm512_fmadd_pd(x[0], y[0], z[0]);
  return join<V>(x);
}
// One mask test instead of folding the halves.
[[gnu::always_inline]] inline bool lanes_any(const M& m) {
  const __m512i x = __builtin_bit_cast(__m512i, m);
  return _mm512_test_epi64_mask(x, x) != 0;
}
[[gnu::always_inline]] inline V lanes_broadcast(double a) { return V{a, a, a, a, a, a, a, a}; }
// The first N lanes stored, or loaded with the others zero, by masked moves (lanes past N are not
// touched).
template <int N>
[[gnu::always_inline]] inline void lanes_store_first(double* p, const V& a) {
  _mm512_mask_storeu_pd(p, static_cast<__mmask8>((1 << N) - 1), __builtin_bit_cast(__m512d, a));
}
template <int N>
[[gnu::always_inline]] inline V lanes_load_first(const double* p) {
  return __builtin_bit_cast(V, _mm512_maskz_loadu_pd(static_cast<__mmask8>((1 << N) - 1), p));
}
// Keeps a in a register at this point (so that its uses cannot take it as a memory operand).
[[gnu::always_inline]] inline void lanes_in_register(V& a) { asm("" : "+v"(a)); }
#include "elements/solag/solag_lane_math.inc"
#include "elements/solag/solag_lanes_body.inc"
}  // namespace
}  // namespace solag_lanes::avx512
#pragma GCC pop_options

namespace {

bool can_run(int path) {
  switch (path) {
    case 0:
    case 1:
      return true;
    case 2:
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case 3:
      return can_run(2) && __builtin_cpu_supports("avx512f");
    default:
      return false;
  }
}

// Without the fused instruction the base lanes are slower than the per-point pass (0), which
// agrees with them to round-off.
int best_path() { return can_run(3) ? 3 : can_run(2) ? 2 : 0; }

int chosen_path = -1;

}  // namespace

int solag_lane_path() {
  if (chosen_path < 0) chosen_path = best_path();
  return chosen_path;
}

bool solag_use_lanes(int path) {
  if (!can_run(path)) return false;
  chosen_path = path;
  return true;
}

SolagLaneKernel solag_lane_kernel() {
  switch (solag_lane_path()) {
    case 1:
      return solag_lanes::base::element;
    case 2:
      return solag_lanes::avx2::element;
    case 3:
      return solag_lanes::avx512::element;
    default:
      return nullptr;
  }
}

bool solag_lane_functions(int path, const double* in, double* out) {
  if (!can_run(path)) return false;
  switch (path) {
    case 0:
      for (int i = 0; i < 8; ++i)
        solag_lanes::base::lane_functions(in[i], out[i], out[8 + i], out[16 + i], out[24 + i]);
      return true;
    case 1:
      return solag_lanes::base::functions(in, out);
    case 2:
      return solag_lanes::avx2::functions(in, out);
    default:
      return solag_lanes::avx512::functions(in, out);
  }
}

}  // namespace tarsk
