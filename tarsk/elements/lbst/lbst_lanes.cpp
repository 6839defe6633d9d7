// The LBST lane pass: the section constants, and the kernel built for two, four and eight lanes
// (base instruction set, AVX2, AVX-512), the wider ones chosen when the processor runs them.
#include "elements/lbst/lbst_lanes.hpp"

#include <immintrin.h>

#include <cmath>

#include "elements/lbst/shell_strains.hpp"
#include "materials/mat_db.hpp"

namespace tarsk {

void lbst_lane_section(const LbstSectionWork& w, bool large, bool irregular, LbstLaneSection& ls) {
  ls = LbstLaneSection{};
  const int nl = static_cast<int>(w.layers.size());
  if (w.shell3 || !w.layered || w.tshear || w.log_material || nl == 0 || nl > kLaneLayers) return;
  const LbstLayer& l0 = w.layers.front();
  if (l0.type != 1 || l0.turn) return;
  const MAT_RECORD& m = *l0.mat;
  ls.plastic = l0.can_change;
  ls.subtract = !l0.elastic_only;
  if ((ls.plastic || ls.subtract) && w.nvar < 4) return;
  if (ls.plastic) {
    const int yield = m.MTYPE(3);
    ls.law = static_cast<int>(l0.hard[4]);
    if ((yield != 2 && yield != 3) || (ls.law != 1 && ls.law != 2) || m.PROPP.size() < 27) return;
    // The yield function of the point return; only an associated potential runs in lanes.
    const double* yc = m.PROPP.data() + 15;
    const double p[6] = {yc[1] + yc[2], -yc[2], yc[0] + yc[2], 2.0 * yc[5], 2.0 * yc[4], 2.0 * yc[3]};
    const double q[4] = {yc[7] + yc[8], -yc[8], yc[6] + yc[8], 2.0 * yc[11]};
    for (int i = 0; i < 4; ++i) {
      if (q[i] != p[i]) return;
      ls.p[i] = p[i];
    }
    const double t1 = 0.0, t2 = 0.0;
    ls.tt = p[4] * t1 * t1 + p[5] * t2 * t2;
    if (ls.tt != 0.0) return;
    ls.c0 = l0.hard[0];
    ls.c1 = l0.hard[1];
  }
  for (int l = 0; l < nl; ++l) {
    const LbstLayer& L = w.layers[static_cast<std::size_t>(l)];
    if (L.mat != l0.mat || L.turn || L.row != 0) return;
    ls.z[l] = L.z;
    ls.w[l] = L.w;
  }
  const double* d = m.PROPE.data() + 6;
  for (int i = 0; i < 4; ++i) {
    ls.d[i] = d[i];
    ls.dm[i] = w.dm[i];
    ls.db[i] = w.db[i];
  }
  ls.nl = nl;
  ls.h0 = w.h0;
  ls.minstr = w.minstr;
  ls.bending = w.bending;
  ls.large = large;
  ls.irregular = irregular;
  ls.check_size = w.can_change || large;
  ls.ok = true;
}

// The kernel's small fixed loops are unrolled, so that their arrays stay in registers.
#define LBST_UNROLL _Pragma("GCC unroll 18")

// Lane i of X, Y, Z gets P[i][0], P[i][1], P[i][2]: two pair loads per lane (x y and y z) put side
// by side, even lanes in one vector and odd ones in the other, so that one in-lane unpack of the
// two gives each coordinate in lane order: fewer shuffles than one insert per value.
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
namespace lanes2 {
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
#include "elements/lbst/lbst_lane_kernel.inc"
}  // namespace lanes2
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx2,fma")
namespace lanes4 {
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
#include "elements/lbst/lbst_lane_kernel.inc"
}  // namespace lanes4
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx512f")
namespace lanes8 {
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
#include "elements/lbst/lbst_lane_kernel.inc"
}  // namespace lanes8
#pragma GCC pop_options
#undef LBST_UNROLL

bool lbst_lane_width_supported(int width) {
  static const bool fma = __builtin_cpu_supports("fma");
  static const bool avx2 = fma && __builtin_cpu_supports("avx2");
  static const bool avx512 = avx2 && __builtin_cpu_supports("avx512f");
  return (width == 2 && fma) || (width == 4 && avx2) || (width == 8 && avx512);
}

int lbst_lane_width_best() {
  return lbst_lane_width_supported(8) ? 8 : lbst_lane_width_supported(4) ? 4 : lbst_lane_width_supported(2) ? 2 : 0;
}

void lbst_lane_curvature(const LbstLaneCoefInput& in, bool irregular, double (*out)[3][kLaneMax]) {
  for (int o = 0; o < kLaneMax; o += lanes2::W) lanes2::curvature_coefficients(in, o, irregular, out);
}

bool lbst_lane_log_strain(int width, const double (*u)[kLaneMax], double (*e)[kLaneMax]) {
  bool ok = true;
  for (int o = 0; o < kLaneMax; o += width)
    ok = ok && (width == 8   ? lanes8::log_strain_rows(u, e, o)
                : width == 4 ? lanes4::log_strain_rows(u, e, o)
                             : lanes2::log_strain_rows(u, e, o));
  return ok;
}

bool lbst_lane_group(int width, const LbstLaneSection& ls, const LbstLaneBlock& b, const double* rows, int o,
                     const double* coord, LbstLaneGroup& g) {
  switch (width) {
    case 8: return lanes8::run(ls, b, rows, o, coord, g);
    case 4: return lanes4::run(ls, b, rows, o, coord, g);
    default: return lanes2::run(ls, b, rows, o, coord, g);
  }
}

}  // namespace tarsk
