// Blocked factorisation of the symmetric band.
#include "solvers/band_factor.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <immintrin.h>

#include "frame/element_access.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "frame/lanes.hpp"
#include "frame/store_layout.hpp"
#include "solvers/band_ldlt.hpp"

namespace kesp {

namespace {

constexpr int kPanel = 64;  // columns of the widest panel (the strides of the buffers)
constexpr int kLanes = 8;   // rows of the panel packed side by side

// Row r of the band as an array indexed by column: K(r, j) is at [j] for r - b < j <= r.
inline double* band_row(double* band, int b, int r) {
  return band + static_cast<std::ptrdiff_t>(r + 1) * (b - 1);
}

// The rows below a panel are updated in groups of eight columns: every entry of a group gets
// y = y - w[i] * L(j, i), one correctly rounded fused multiply-subtract per panel column i in
// turn. The vector kernels use the processor's fused instructions, the base kernel std::fma,
// which rounds the same way, so the factors do not depend on which kernel ran.

struct PairKernel {
  static constexpr int rows = 2;

  static Pair load(const double* p) { return load_pair(p); }
  static void store(double* p, Pair v) { store_pair(p, v); }

  // Entries y[q][0..8) of rows q = 0, 1.
  static void block(double* const* y, const double* const* w, const double* p, int width) {
    double a[rows][kLanes];
    for (int q = 0; q < rows; ++q) std::copy(y[q], y[q] + kLanes, a[q]);
    for (int i = 0; i < width; ++i, p += kLanes) {
      for (int q = 0; q < rows; ++q) {
        const double x = -w[q][i];
        for (int l = 0; l < kLanes; ++l) a[q][l] = std::fma(x, p[l], a[q][l]);
      }
    }
    for (int q = 0; q < rows; ++q) std::copy(a[q], a[q] + kLanes, y[q]);
  }

  // Two neighbouring groups: y[q][0..16), the second group's L entries at p + next.
  static void block2(double* const* y, const double* const* w, const double* p, std::ptrdiff_t next, int width) {
    double* y2[rows];
    for (int q = 0; q < rows; ++q) y2[q] = y[q] + kLanes;
    block(y, w, p, width);
    block(y2, w, p + next, width);
  }

  // Forward solve of a group of eight rows (lanes) against the panel's unit lower triangle,
  // column by column: v[i] -= L(i, j) v[j] over the earlier columns j in order, then, when diag
  // is given, v[i] /= diag[i]. lrow[i][j] is L(c0 + i, c0 + j), read from j = first[i].
  static void solve(double* v, const double* const* lrow, const int* first, const double* diag, int width) {
    for (int i = 0; i < width; ++i) {
      double* vi = v + kLanes * i;
      Pair x0 = load(vi), x1 = load(vi + 2), x2 = load(vi + 4), x3 = load(vi + 6);
      const double* li = lrow[i];
      for (int j = first[i]; j < i; ++j) {
        const double* vj = v + kLanes * j;
        const double a = li[j];
        x0 -= a * load(vj);
        x1 -= a * load(vj + 2);
        x2 -= a * load(vj + 4);
        x3 -= a * load(vj + 6);
      }
      if (diag != nullptr) {
        const double d = diag[i];
        x0 /= d;
        x1 /= d;
        x2 /= d;
        x3 /= d;
      }
      store(vi, x0);
      store(vi + 2, x1);
      store(vi + 4, x2);
      store(vi + 6, x3);
    }
  }

  // Two groups, one after the other.
  static void solve2(double* va, double* vb, const double* const* lrow, const int* first, const double* diag,
                     int width) {
    solve(va, lrow, first, diag, width);
    solve(vb, lrow, first, diag, width);
  }

  // The first `count` (1 to 8) entries of one row's group.
  static void one(double* y, int count, const double* w, const double* p, int width) {
    for (int i = 0; i < width; ++i, p += kLanes) {
      const double x = -w[i];
      for (int l = 0; l < count; ++l) y[l] = std::fma(x, p[l], y[l]);
    }
  }
};

// Four reals, for processors with AVX2 and FMA; four rows at a time keep eight independent
// sums in flight.
typedef double Quad __attribute__((vector_size(32), aligned(8)));

struct QuadKernel {
  static constexpr int rows = 4;

  [[gnu::target("avx2,fma")]] static void block(double* const* y, const double* const* w, const double* p,
                                                int width) {
    __m256d s[rows][2];
#pragma GCC unroll 4
    for (int q = 0; q < rows; ++q) {
      s[q][0] = _mm256_loadu_pd(y[q]);
      s[q][1] = _mm256_loadu_pd(y[q] + 4);
    }
    for (int i = 0; i < width; ++i, p += kLanes) {
      const __m256d p0 = _mm256_loadu_pd(p), p1 = _mm256_loadu_pd(p + 4);
#pragma GCC unroll 4
      for (int q = 0; q < rows; ++q) {
        const __m256d x = _mm256_broadcast_sd(w[q] + i);
        s[q][0] = _mm256_fnmadd_pd(x, p0, s[q][0]);
        s[q][1] = _mm256_fnmadd_pd(x, p1, s[q][1]);
      }
    }
#pragma GCC unroll 4
    for (int q = 0; q < rows; ++q) {
      _mm256_storeu_pd(y[q], s[q][0]);
      _mm256_storeu_pd(y[q] + 4, s[q][1]);
    }
  }

  [[gnu::target("avx2,fma")]] static void block2(double* const* y, const double* const* w, const double* p,
                                                 std::ptrdiff_t next, int width) {
    double* y2[rows];
    for (int q = 0; q < rows; ++q) y2[q] = y[q] + kLanes;
    block(y, w, p, width);
    block(y2, w, p + next, width);
  }

  [[gnu::target("avx2")]] static void solve(double* v, const double* const* lrow, const int* first,
                                            const double* diag, int width) {
    for (int i = 0; i < width; ++i) {
      Quad* vi = reinterpret_cast<Quad*>(v + kLanes * i);
      Quad x0 = vi[0], x1 = *reinterpret_cast<const Quad*>(v + kLanes * i + 4);
      const double* li = lrow[i];
      for (int j = first[i]; j < i; ++j) {
        const double a = li[j];
        x0 -= a * *reinterpret_cast<const Quad*>(v + kLanes * j);
        x1 -= a * *reinterpret_cast<const Quad*>(v + kLanes * j + 4);
      }
      if (diag != nullptr) {
        x0 /= diag[i];
        x1 /= diag[i];
      }
      vi[0] = x0;
      *reinterpret_cast<Quad*>(v + kLanes * i + 4) = x1;
    }
  }

  [[gnu::target("avx2")]] static void solve2(double* va, double* vb, const double* const* lrow, const int* first,
                                             const double* diag, int width) {
    solve(va, lrow, first, diag, width);
    solve(vb, lrow, first, diag, width);
  }

  [[gnu::target("avx2,fma")]] static void one(double* y, int count, const double* w, const double* p, int width) {
    for (int i = 0; i < width; ++i, p += kLanes) {
      const double x = -w[i];
      for (int l = 0; l < count; ++l) y[l] = std::fma(x, p[l], y[l]);
    }
  }
};

// Eight reals (one group) for processors with AVX-512; eight rows at a time.
struct OctoKernel : QuadKernel {
  static constexpr int rows = 8;

  [[gnu::target("avx512f")]] static void block(double* const* y, const double* const* w, const double* p, int width) {
    __m512d s[rows];
#pragma GCC unroll 8
    for (int q = 0; q < rows; ++q) s[q] = _mm512_loadu_pd(y[q]);
    for (int i = 0; i < width; ++i, p += kLanes) {
      const __m512d pi = _mm512_loadu_pd(p);
#pragma GCC unroll 8
      for (int q = 0; q < rows; ++q) s[q] = _mm512_fnmadd_pd(_mm512_set1_pd(w[q][i]), pi, s[q]);
    }
#pragma GCC unroll 8
    for (int q = 0; q < rows; ++q) _mm512_storeu_pd(y[q], s[q]);
  }

  // The solve of QuadKernel in one operand per row: the same element-wise operations.
  [[gnu::target("avx512f")]] static void solve(double* v, const double* const* lrow, const int* first,
                                               const double* diag, int width) {
    for (int i = 0; i < width; ++i) {
      __m512d x = _mm512_loadu_pd(v + kLanes * i);
      const double* li = lrow[i];
      for (int j = first[i]; j < i; ++j) {
        x = _mm512_sub_pd(x, _mm512_mul_pd(_mm512_set1_pd(li[j]), _mm512_loadu_pd(v + kLanes * j)));
      }
      if (diag != nullptr) x = _mm512_div_pd(x, _mm512_set1_pd(diag[i]));
      _mm512_storeu_pd(v + kLanes * i, x);
    }
  }

  // Two groups side by side: the same operations per entry, two sums in flight.
  [[gnu::target("avx512f")]] static void solve2(double* va, double* vb, const double* const* lrow, const int* first,
                                                const double* diag, int width) {
    for (int i = 0; i < width; ++i) {
      __m512d x = _mm512_loadu_pd(va + kLanes * i), z = _mm512_loadu_pd(vb + kLanes * i);
      const double* li = lrow[i];
      for (int j = first[i]; j < i; ++j) {
        const __m512d a = _mm512_set1_pd(li[j]);
        x = _mm512_sub_pd(x, _mm512_mul_pd(a, _mm512_loadu_pd(va + kLanes * j)));
        z = _mm512_sub_pd(z, _mm512_mul_pd(a, _mm512_loadu_pd(vb + kLanes * j)));
      }
      if (diag != nullptr) {
        const __m512d d = _mm512_set1_pd(diag[i]);
        x = _mm512_div_pd(x, d);
        z = _mm512_div_pd(z, d);
      }
      _mm512_storeu_pd(va + kLanes * i, x);
      _mm512_storeu_pd(vb + kLanes * i, z);
    }
  }

  // Both groups in one pass: two sums per row, the multiplier read once for both.
  [[gnu::target("avx512f")]] static void block2(double* const* y, const double* const* w, const double* p,
                                                std::ptrdiff_t next, int width) {
    __m512d s[rows], t[rows];
#pragma GCC unroll 8
    for (int q = 0; q < rows; ++q) {
      s[q] = _mm512_loadu_pd(y[q]);
      t[q] = _mm512_loadu_pd(y[q] + kLanes);
    }
    for (int i = 0; i < width; ++i, p += kLanes) {
      const __m512d pi = _mm512_loadu_pd(p), pj = _mm512_loadu_pd(p + next);
#pragma GCC unroll 8
      for (int q = 0; q < rows; ++q) {
        const __m512d x = _mm512_set1_pd(w[q][i]);
        s[q] = _mm512_fnmadd_pd(x, pi, s[q]);
        t[q] = _mm512_fnmadd_pd(x, pj, t[q]);
      }
    }
#pragma GCC unroll 8
    for (int q = 0; q < rows; ++q) {
      _mm512_storeu_pd(y[q], s[q]);
      _mm512_storeu_pd(y[q] + kLanes, t[q]);
    }
  }
};

// Subtracts the panel's product from rows c1..rend-1, columns c1..r of row r. Row r - c1 of
// wbuf holds the multipliers of row r (zero outside the band); pbuf holds L(j, i) of the panel
// columns i, in groups of eight rows j interleaved column by column. The panel columns outside a
// block's band (zero multipliers) are skipped. The rows are taken in chunks whose multipliers
// stay in the first-level cache while every group of pbuf passes once per chunk (instead of once
// per block of rows); the order of the work changes nothing in any entry's sum.
template <class Kernel>
void update_below_panel(double* band, int b, int c1, int rend, const double* wbuf, const double* pbuf, int width) {
  constexpr int R = Kernel::rows;
  constexpr int kChunk = 64;  // rows per chunk: 64 x 64 multipliers = 32 kB
  constexpr int kBlocks = kChunk / R;
  const std::ptrdiff_t group = static_cast<std::ptrdiff_t>(kLanes) * kPanel;
  const int c0 = c1 - width;
  struct Block {
    int nr, len, i0;
    double* y[R];
    const double* w[R];
  };
  Block blocks[kBlocks];
  for (int rc = c1; rc < rend; rc += kChunk) {
    const int nb = (std::min(rend, rc + kChunk) - rc + R - 1) / R;
    int groups = 0;
    for (int k = 0; k < nb; ++k) {
      Block& bl = blocks[k];
      const int r = rc + R * k;
      bl.nr = std::min(R, rend - r);
      bl.len = r - c1 + 1;
      bl.i0 = std::max(0, r - b + 1 - c0);  // the block's first panel column in the band
      for (int q = 0; q < bl.nr; ++q) {
        bl.y[q] = band_row(band, b, r + q) + c1;
        bl.w[q] = wbuf + static_cast<std::ptrdiff_t>(r + q - c1) * kPanel + bl.i0;
      }
      groups = std::max(groups, (bl.len + bl.nr - 1 + kLanes - 1) / kLanes);
    }
    // One group g of a block.
    auto single = [&](const Block& bl, int g) {
      const int len = bl.len, w = width - bl.i0;
      if (kLanes * g >= len + bl.nr - 1) return;
      const double* pg = pbuf + kLanes * bl.i0 + group * g;
      if (bl.nr < R) {
        for (int q = 0; q < bl.nr; ++q) {
          const int count = std::min(kLanes, len + q - kLanes * g);
          if (count > 0) Kernel::one(bl.y[q] + kLanes * g, count, bl.w[q], pg, w);
        }
      } else if (kLanes * (g + 1) <= len) {
        // A group every row of the block fills.
        double* yg[R];
        for (int q = 0; q < R; ++q) yg[q] = bl.y[q] + kLanes * g;
        Kernel::block(yg, bl.w, pg, w);
      } else {
        // The last one or two groups end at each row's diagonal: through a padded tile.
        double tile[R][kLanes];
        double* yg[R];
        for (int q = 0; q < R; ++q) {
          const int count = std::clamp(len + q - kLanes * g, 0, kLanes);
          std::copy(bl.y[q] + kLanes * g, bl.y[q] + kLanes * g + count, tile[q]);
          std::fill(tile[q] + count, tile[q] + kLanes, 0.0);
          yg[q] = tile[q];
        }
        Kernel::block(yg, bl.w, pg, w);
        for (int q = 0; q < R; ++q) {
          std::copy(tile[q], tile[q] + std::clamp(len + q - kLanes * g, 0, kLanes), bl.y[q] + kLanes * g);
        }
      }
    };
    // Groups two at a time: full pairs go to the kernel together.
    for (int g = 0; g < groups; g += 2) {
      for (int k = 0; k < nb; ++k) {
        const Block& bl = blocks[k];
        // The next block's entries of these groups, from rows far apart in the band.
        if (k + 1 < nb) {
          for (int q = 0; q < blocks[k + 1].nr; ++q) {
            const double* y = blocks[k + 1].y[q] + kLanes * g;
            __builtin_prefetch(y);
            __builtin_prefetch(y + kLanes);
            __builtin_prefetch(y + 2 * kLanes - 1);
          }
        }
        if (bl.nr == R && kLanes * (g + 2) <= bl.len) {
          double* yg[R];
          for (int q = 0; q < R; ++q) yg[q] = bl.y[q] + kLanes * g;
          Kernel::block2(yg, bl.w, pbuf + kLanes * bl.i0 + group * g, group, width - bl.i0);
        } else {
          single(bl, g);
          if (g + 1 < groups) single(bl, g + 1);
        }
      }
    }
  }
}

// Scalar factorisation of the panel's own rows c0..c1-1 (up-looking: each row from the rows
// above it within the panel); u is scratch for one row's panel entries.
void factor_diagonal_block(Kesp& k, double* band, int b, int c0, int c1, bool ldlt, const double* diag0, double* u) {
  for (int r = c0; r < c1; ++r) {
    double* row = band_row(band, b, r);
    const int lo = std::max(c0, r - b + 1);
    // u(r, i) = K(r, i) - sum over lo <= j < i of L(i, j) u(r, j): L(r, i) d(i) for Ldlt and
    // L(r, i) for Cholesky.
    for (int i = lo; i < r; ++i) {
      const double* rowi = band_row(band, b, i);
      const double s = row[i] - band_dot(rowi + lo, u + (lo - c0), i - lo);
      u[i - c0] = ldlt ? s : s / rowi[i];
    }
    if (ldlt) {
      double d = row[r];
      for (int i = lo; i < r; ++i) {
        const double l = u[i - c0] / band_row(band, b, i)[i];
        d -= u[i - c0] * l;
        row[i] = l;
      }
      if (!std::isfinite(d) || !(std::abs(d) > 1.0e-12 * std::abs(diag0[r]))) {
        stop_band_pivot(k, r + 1, b);
      }
      row[r] = d;
    } else {
      for (int i = lo; i < r; ++i) row[i] = u[i - c0];
      const double p = row[r] - band_dot(u + (lo - c0), u + (lo - c0), r - lo);
      // Measured against the assembled diagonal as the LDLt pivot is: a matrix that loses
      // all but round-off of a diagonal term is singular, whatever the sign of what is left.
      if (!std::isfinite(p) || !(p > 1.0e-12 * std::abs(diag0[r]))) {
        stop_band_pivot(k, r + 1, b);
      }
      row[r] = p / std::sqrt(p);
    }
  }
}

// The factorisation panel by panel with one kernel. dg receives the panel's diagonal; wbuf and
// pbuf the multipliers and L entries of the rows below.
template <class Kernel>
void factor_panels(Kesp& k, double* band, int n, int b, bool ldlt, const double* diag0, double* wbuf, double* pbuf,
                   double* dg, double* u) {
  const std::ptrdiff_t group = static_cast<std::ptrdiff_t>(kLanes) * kPanel;
  const double* lrow[kPanel];  // the panel's rows of L, indexed by panel column
  int first[kPanel];           // their first column within the band
  // Wide bands take wide panels: the rows below a panel, read and written once per panel, no
  // longer stay in the second-level cache, so fewer passes pay for the longer panel solve.
  const int panel = b > 800 ? kPanel : kPanel / 2;
  for (int c0 = 0; c0 < n; c0 += panel) {
    const int c1 = std::min(c0 + panel, n), width = c1 - c0;
    const int rend = std::min(n, c1 + b - 1);
    factor_diagonal_block(k, band, b, c0, c1, ldlt, diag0, u);
    if (c1 >= rend) continue;
    for (int i = 0; i < width; ++i) {
      lrow[i] = band_row(band, b, c0 + i) + c0;
      first[i] = std::max(0, i - b + 1);
      dg[i] = lrow[i][i];
    }
    // The panel columns of the rows below it, eight rows at a time: entries outside the band
    // enter as zero and stay zero.
    // The panel columns of the rows r0..r0+7 into v: entries outside the band enter as zero
    // and stay zero.
    auto pack = [&](int r0, double* v) {
      const int nl = std::min(kLanes, rend - r0);
      for (int l = 0; l < kLanes; ++l) {
        const int r = r0 + l, from = l < nl ? std::max(0, r - b + 1 - c0) : width;
        for (int i = 0; i < from; ++i) v[kLanes * i + l] = 0.0;
        const double* row = band_row(band, b, r) + c0;
        for (int i = from; i < width; ++i) v[kLanes * i + l] = row[i];
      }
    };
    // After the solve: the multipliers into wbuf, L into v and the band.
    auto finish = [&](int r0, double* v) {
      const int nl = std::min(kLanes, rend - r0);
      for (int l = 0; l < nl; ++l) {
        double* w = wbuf + static_cast<std::ptrdiff_t>(r0 + l - c1) * kPanel;
        for (int i = 0; i < width; ++i) w[i] = v[kLanes * i + l];
      }
      if (ldlt) {
        for (int i = 0; i < width; ++i) {
          double* vi = v + kLanes * i;
          for (int l = 0; l < kLanes; l += 2) store_pair(vi + l, load_pair(vi + l) / dg[i]);
        }
      }
      for (int l = 0; l < nl; ++l) {
        const int r = r0 + l;
        double* row = band_row(band, b, r) + c0;
        for (int i = std::max(0, r - b + 1 - c0); i < width; ++i) row[i] = v[kLanes * i + l];
      }
    };
    // Two groups of eight rows at a time (the solve's sums then run side by side).
    for (int r0 = c1; r0 < rend; r0 += 2 * kLanes) {
      double* v = pbuf + group * ((r0 - c1) / kLanes);
      // The panel columns of the next rows, far apart in the band, on their way.
      for (int r = r0 + 2 * kLanes; r < std::min(rend, r0 + 4 * kLanes); ++r) {
        const double* row = band_row(band, b, r);
        for (int i = std::max(c0, r - b + 1); i < c1; i += 8) __builtin_prefetch(row + i);
        __builtin_prefetch(row + c1 - 1);
      }
      pack(r0, v);
      if (r0 + kLanes < rend) {
        pack(r0 + kLanes, v + group);
        Kernel::solve2(v, v + group, lrow, first, ldlt ? nullptr : dg, width);
        finish(r0, v);
        finish(r0 + kLanes, v + group);
      } else {
        Kernel::solve(v, lrow, first, ldlt ? nullptr : dg, width);
        finish(r0, v);
      }
    }
    update_below_panel<Kernel>(band, b, c1, rend, wbuf, pbuf, width);
  }
}

}  // namespace

void factor_band_blocked(Kesp& k, double* band, int n, int b, BandFactor kind, BandKernel kernel) {
  if (n <= 0) return;
  const bool ldlt = kind == BandFactor::Ldlt;
  // Work: the assembled diagonal (the pivots' measure), the multipliers and the packed L entries of the
  // rows below a panel (at most b - 1 of them), the panel's diagonal, and one row's panel
  // entries.
  const std::size_t below = static_cast<std::size_t>(b > 1 ? b - 1 : 0);
  const std::size_t groups = (below + kLanes - 1) / kLanes;
  const std::size_t ndiag = static_cast<std::size_t>(n);
  const std::size_t need = ndiag + below * kPanel + groups * kLanes * kPanel + 2 * kPanel;
  grow_or_stop(k, k.mat.BANDWORK, need, "BANDWORK");
  double* diag0 = k.mat.BANDWORK.data();
  double* wbuf = diag0 + ndiag;
  double* pbuf = wbuf + below * kPanel;
  double* dg = pbuf + groups * kLanes * kPanel;
  double* u = dg + kPanel;
  for (std::size_t r = 0; r < ndiag; ++r) diag0[r] = band[r * static_cast<std::size_t>(b) + static_cast<std::size_t>(b - 1)];
  // The vector kernels need the fused instructions; AVX-512 also runs the AVX2 solve.
  static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  static const bool avx512 = avx2 && __builtin_cpu_supports("avx512f");
  if (avx512 && (kernel == BandKernel::Best || kernel == BandKernel::Avx512)) {
    factor_panels<OctoKernel>(k, band, n, b, ldlt, diag0, wbuf, pbuf, dg, u);
  } else if (avx2 && kernel != BandKernel::Base) {
    factor_panels<QuadKernel>(k, band, n, b, ldlt, diag0, wbuf, pbuf, dg, u);
  } else {
    factor_panels<PairKernel>(k, band, n, b, ldlt, diag0, wbuf, pbuf, dg, u);
  }
}

}  // namespace kesp
