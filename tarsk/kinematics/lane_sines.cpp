// Sines of small angles eight or four at a time. The GNU C library's sin (its variant for
// processors with FMA) returns x itself below 2^-26 in size and, below 0.126, the series
//   xx = x x;  p = ((((s5 xx + s4) xx + s3) xx + s2) xx + s1) x;  sin = x + xx p
// with the four inner steps and the product by x fused, and xx p rounded before the sum. The
// same operations on the same constants give the same bits in every lane; larger, infinite and
// NaN arguments are left to the library.
#include "kinematics/lane_sines.hpp"

#include <immintrin.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <gnu/libc-version.h>
#endif

namespace tarsk {

namespace {

constexpr double kS1 = -0x1.5555555555555p-3;
constexpr double kS2 = 0x1.1111111110ecep-7;
constexpr double kS3 = -0x1.a01a019db08b8p-13;
constexpr double kS4 = 0x1.71de27b9a7ed9p-19;
constexpr double kS5 = -0x1.addffc2fcdf59p-26;
constexpr double kTiny = 0x1p-26;  // below: sin x = x
constexpr double kSeries = 0.126;  // below: the series

// The eight sines of X[0..7]; lanes outside the two ranges are marked in the returned mask's
// zero bits and hold nothing useful.
__attribute__((target("avx512f"))) unsigned sines8(const double* x, double* out) {
  const __m512d v = _mm512_loadu_pd(x);
  const __m512d a = _mm512_abs_pd(v);
  const __mmask8 tiny = _mm512_cmp_pd_mask(a, _mm512_set1_pd(kTiny), _CMP_LT_OQ);
  const __mmask8 series = _mm512_cmp_pd_mask(a, _mm512_set1_pd(kTiny), _CMP_GE_OQ) &
                          _mm512_cmp_pd_mask(a, _mm512_set1_pd(kSeries), _CMP_LT_OQ);
  const __m512d xx = _mm512_mul_pd(v, v);
  __m512d p = _mm512_fmadd_pd(_mm512_set1_pd(kS5), xx, _mm512_set1_pd(kS4));
  p = _mm512_fmadd_pd(p, xx, _mm512_set1_pd(kS3));
  p = _mm512_fmadd_pd(p, xx, _mm512_set1_pd(kS2));
  p = _mm512_fmadd_pd(p, xx, _mm512_set1_pd(kS1));
  p = _mm512_fmadd_pd(p, v, _mm512_set1_pd(-0.0));
  const __m512d t = _mm512_fmadd_pd(xx, p, _mm512_setzero_pd());
  const __m512d s = _mm512_mask_blend_pd(series, v, _mm512_add_pd(v, t));
  _mm512_storeu_pd(out, s);
  return static_cast<unsigned>(tiny | series);
}

// sines8 at four lanes, for processors with FMA and AVX2 but without AVX-512: the same operations
// on the same constants, the ranges as vector masks.
__attribute__((target("avx2,fma"))) unsigned sines4(const double* x, double* out) {
  const __m256d v = _mm256_loadu_pd(x);
  const __m256d a = _mm256_andnot_pd(_mm256_set1_pd(-0.0), v);
  const __m256d tiny = _mm256_cmp_pd(a, _mm256_set1_pd(kTiny), _CMP_LT_OQ);
  const __m256d series = _mm256_and_pd(_mm256_cmp_pd(a, _mm256_set1_pd(kTiny), _CMP_GE_OQ),
                                       _mm256_cmp_pd(a, _mm256_set1_pd(kSeries), _CMP_LT_OQ));
  const __m256d xx = _mm256_mul_pd(v, v);
  __m256d p = _mm256_fmadd_pd(_mm256_set1_pd(kS5), xx, _mm256_set1_pd(kS4));
  p = _mm256_fmadd_pd(p, xx, _mm256_set1_pd(kS3));
  p = _mm256_fmadd_pd(p, xx, _mm256_set1_pd(kS2));
  p = _mm256_fmadd_pd(p, xx, _mm256_set1_pd(kS1));
  p = _mm256_fmadd_pd(p, v, _mm256_set1_pd(-0.0));
  const __m256d t = _mm256_fmadd_pd(xx, p, _mm256_setzero_pd());
  const __m256d s = _mm256_blendv_pd(v, _mm256_add_pd(v, t), series);
  _mm256_storeu_pd(out, s);
  return static_cast<unsigned>(_mm256_movemask_pd(_mm256_or_pd(tiny, series)));
}

// The lanes outside the ranges (zero bits of DONE) of a group of W at X, from the library.
__attribute__((noinline)) void library_lanes(unsigned done, int w, const double* x, double* out) {
  for (int k = 0; k < w; ++k)
    if (!(done >> k & 1u)) out[k] = std::sin(x[k]);
}

// The sines of the groups of eight (sines_run8) or four (sines_run4) of X[0..M-1]; returns the
// count taken, M rounded down to a multiple of the width.
__attribute__((target("avx512f"))) int sines_run8(int m, const double* x, double* out) {
  int k = 0;
  for (; k + 8 <= m; k += 8) {
    const unsigned done = sines8(x + k, out + k);
    if (done != 0xffu) library_lanes(done, 8, x + k, out + k);
  }
  return k;
}

__attribute__((target("avx2,fma"))) int sines_run4(int m, const double* x, double* out) {
  int k = 0;
  for (; k + 4 <= m; k += 4) {
    const unsigned done = sines4(x + k, out + k);
    if (done != 0xfu) library_lanes(done, 4, x + k, out + k);
  }
  return k;
}

// The library read, choosing its FMA variant as it does on a processor with FMA and AVX2, unless
// its tunables take processor features away.
bool library_read() {
#if defined(__GLIBC__)
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  if (tunables != nullptr && std::strstr(tunables, "hwcaps") != nullptr) return false;
  return std::strcmp(gnu_get_libc_version(), "2.36") == 0;
#else
  return false;
#endif
}

// Compares the lanes of width W with the library on both ends of both ranges and on a spread of
// arguments over every binade of the series, of both signs.
template <int W>
bool lanes_agree() {
  double (*volatile lib)(double) = static_cast<double (*)(double)>(std::sin);
  double x[8], got[8];
  int filled = 0;
  bool same = true;
  auto check = [&](double value) {
    x[filled++] = value;
    if (filled < W) return;
    if constexpr (W == 8)
      sines_run8(W, x, got);
    else
      sines_run4(W, x, got);
    for (int k = 0; k < W; ++k) {
      const double want = lib(x[k]);
      same = same && std::memcmp(&got[k], &want, sizeof want) == 0;
    }
    filled = 0;
  };
  const double ends[] = {kTiny, std::nextafter(kTiny, 0.0), kSeries, std::nextafter(kSeries, 0.0), 0.0, 1e-300};
  for (double e : ends) {
    check(e);
    check(-e);
  }
  unsigned long long seed = 88172645463325252ull;
  for (int e = -27; e <= -3; ++e)
    for (int i = 0; i < 512; ++i) {
      seed ^= seed << 13;
      seed ^= seed >> 7;
      seed ^= seed << 17;
      const double v = std::ldexp(1.0 + static_cast<double>(seed >> 12) * 0x1p-52, e);
      check(i % 2 ? -v : v);
    }
  while (filled != 0) check(0.5);
  return same;
}

// The width of the lanes in use: 8 with AVX-512, 4 with AVX2, 0 (the library for every value)
// without FMA and AVX2, with another library, or when the check disagrees.
int lanes_width() {
  if (!__builtin_cpu_supports("fma") || !__builtin_cpu_supports("avx2") || !library_read()) return 0;
  if (__builtin_cpu_supports("avx512f")) return lanes_agree<8>() ? 8 : 0;
  return lanes_agree<4>() ? 4 : 0;
}

}  // namespace

int lane_sines_width() {
  static const int width = lanes_width();
  return width;
}

bool lane_sines_reproduced() { return lane_sines_width() != 0; }

void lane_sines(int m, const double* x, double* out) {
  const int width = lane_sines_width();
  int k = width == 8 ? sines_run8(m, x, out) : width == 4 ? sines_run4(m, x, out) : 0;
  for (; k < m; ++k) out[k] = std::sin(x[k]);
}

}  // namespace tarsk
