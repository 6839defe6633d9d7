// Blocked factorisation of the symmetric band.
#include "solvers/band_factor.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "shell/error_stops.hpp"
#include "shell/kesp.hpp"
#include "shell/lanes.hpp"
#include "solid3d/store_layout.hpp"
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
// y -= w[i] * L(j, i) over the panel columns i in turn. The kernels use element-wise arithmetic
// only, so the factors do not depend on which kernel ran. The multipliers w come in pairs
// (w, w), ready as two-lane operands.

struct PairKernel {
  static constexpr int rows = 2;

  static Pair load(const double* p) { return load_pair(p); }
  static void store(double* p, Pair v) { store_pair(p, v); }

  // Entries y[q][0..8) of rows q = 0, 1.
  static void block(double* const* y, const double* const* w, const double* p, int width) {
    double* ya = y[0];
    double* yb = y[1];
    const double* wa = w[0];
    const double* wb = w[1];
    Pair a0 = load(ya), a1 = load(ya + 2), a2 = load(ya + 4), a3 = load(ya + 6);
    Pair b0 = load(yb), b1 = load(yb + 2), b2 = load(yb + 4), b3 = load(yb + 6);
    for (int i = 0; i < width; ++i, p += kLanes) {
      const Pair p0 = load(p), p1 = load(p + 2), p2 = load(p + 4), p3 = load(p + 6);
      const Pair x = load(wa + 2 * i), z = load(wb + 2 * i);
      a0 -= x * p0;
      a1 -= x * p1;
      a2 -= x * p2;
      a3 -= x * p3;
      b0 -= z * p0;
      b1 -= z * p1;
      b2 -= z * p2;
      b3 -= z * p3;
    }
    store(ya, a0);
    store(ya + 2, a1);
    store(ya + 4, a2);
    store(ya + 6, a3);
    store(yb, b0);
    store(yb + 2, b1);
    store(yb + 4, b2);
    store(yb + 6, b3);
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

  // The first `count` (1 to 8) entries of one row's group.
  static void one(double* y, int count, const double* w, const double* p, int width) {
    double t[kLanes] = {};
    std::copy(y, y + count, t);
    Pair a0 = load(t), a1 = load(t + 2), a2 = load(t + 4), a3 = load(t + 6);
    for (int i = 0; i < width; ++i, p += kLanes) {
      const Pair x = load(w + 2 * i);
      a0 -= x * load(p);
      a1 -= x * load(p + 2);
      a2 -= x * load(p + 4);
      a3 -= x * load(p + 6);
    }
    store(t, a0);
    store(t + 2, a1);
    store(t + 4, a2);
    store(t + 6, a3);
    std::copy(t, t + count, y);
  }
};

// Four reals at any 8-byte boundary, for processors with AVX2; four rows at a time keep eight
// independent sums in flight.
typedef double Quad __attribute__((vector_size(32), aligned(8)));

struct QuadKernel {
  static constexpr int rows = 4;

  [[gnu::target("avx2")]] static void block(double* const* y, const double* const* w, const double* p, int width) {
    Quad s[rows][2];
#pragma GCC unroll 4
    for (int q = 0; q < rows; ++q) {
      s[q][0] = *reinterpret_cast<const Quad*>(y[q]);
      s[q][1] = *reinterpret_cast<const Quad*>(y[q] + 4);
    }
    for (int i = 0; i < width; ++i, p += kLanes) {
      const Quad p0 = *reinterpret_cast<const Quad*>(p), p1 = *reinterpret_cast<const Quad*>(p + 4);
#pragma GCC unroll 4
      for (int q = 0; q < rows; ++q) {
        const double x = w[q][2 * i];
        s[q][0] -= x * p0;
        s[q][1] -= x * p1;
      }
    }
#pragma GCC unroll 4
    for (int q = 0; q < rows; ++q) {
      *reinterpret_cast<Quad*>(y[q]) = s[q][0];
      *reinterpret_cast<Quad*>(y[q] + 4) = s[q][1];
    }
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

  [[gnu::target("avx2")]] static void one(double* y, int count, const double* w, const double* p, int width) {
    double t[kLanes] = {};
    for (int c = 0; c < count; ++c) t[c] = y[c];
    Quad a0 = *reinterpret_cast<const Quad*>(t), a1 = *reinterpret_cast<const Quad*>(t + 4);
    for (int i = 0; i < width; ++i, p += kLanes) {
      const double x = w[2 * i];
      a0 -= x * *reinterpret_cast<const Quad*>(p);
      a1 -= x * *reinterpret_cast<const Quad*>(p + 4);
    }
    *reinterpret_cast<Quad*>(t) = a0;
    *reinterpret_cast<Quad*>(t + 4) = a1;
    for (int c = 0; c < count; ++c) y[c] = t[c];
  }
};

// Eight reals (one group) for processors with AVX-512; eight rows at a time.
typedef double Octo __attribute__((vector_size(64), aligned(8)));

struct OctoKernel : QuadKernel {
  static constexpr int rows = 8;

  [[gnu::target("avx512f")]] static void block(double* const* y, const double* const* w, const double* p, int width) {
    Octo s[rows];
#pragma GCC unroll 8
    for (int q = 0; q < rows; ++q) s[q] = *reinterpret_cast<const Octo*>(y[q]);
    for (int i = 0; i < width; ++i, p += kLanes) {
      const Octo pi = *reinterpret_cast<const Octo*>(p);
#pragma GCC unroll 8
      for (int q = 0; q < rows; ++q) s[q] -= w[q][2 * i] * pi;
    }
#pragma GCC unroll 8
    for (int q = 0; q < rows; ++q) *reinterpret_cast<Octo*>(y[q]) = s[q];
  }
};

// Subtracts the panel's product from rows c1..rend-1, columns c1..r of row r. Row r - c1 of
// wbuf holds the paired multipliers of row r (zero outside the band); pbuf holds L(j, i) of the
// panel columns i, in groups of eight rows j interleaved column by column. The panel columns
// outside a block's band (zero multipliers) are skipped.
template <class Kernel>
void update_below_panel(double* band, int b, int c1, int rend, const double* wbuf, const double* pbuf, int width) {
  constexpr int R = Kernel::rows;
  const std::ptrdiff_t group = static_cast<std::ptrdiff_t>(kLanes) * kPanel;
  const int c0 = c1 - width;
  for (int r = c1; r < rend; r += R) {
    const int nr = std::min(R, rend - r), len = r - c1 + 1;
    const int i0 = std::max(0, r - b + 1 - c0);  // the block's first panel column in the band
    const double* p0 = pbuf + kLanes * i0;
    double* y[R];
    const double* w[R];
    for (int q = 0; q < nr; ++q) {
      y[q] = band_row(band, b, r + q) + c1;
      w[q] = wbuf + static_cast<std::ptrdiff_t>(r + q - c1) * 2 * kPanel + 2 * i0;
    }
    if (nr < R) {
      for (int q = 0; q < nr; ++q) {
        for (int g = 0; kLanes * g < len + q; ++g) {
          Kernel::one(y[q] + kLanes * g, std::min(kLanes, len + q - kLanes * g), w[q], p0 + group * g, width - i0);
        }
      }
      continue;
    }
    // The groups every row of the block fills, then the last one or two, which end at each
    // row's diagonal, through a padded tile.
    const int full = len / kLanes;
    double* yg[R];
    for (int g = 0; g < full; ++g) {
      for (int q = 0; q < R; ++q) yg[q] = y[q] + kLanes * g;
      Kernel::block(yg, w, p0 + group * g, width - i0);
    }
    double tile[R][kLanes];
    for (int g = full; kLanes * g < len + R - 1; ++g) {
      for (int q = 0; q < R; ++q) {
        const int count = std::clamp(len + q - kLanes * g, 0, kLanes);
        std::copy(y[q] + kLanes * g, y[q] + kLanes * g + count, tile[q]);
        std::fill(tile[q] + count, tile[q] + kLanes, 0.0);
        yg[q] = tile[q];
      }
      Kernel::block(yg, w, p0 + group * g, width - i0);
      for (int q = 0; q < R; ++q) {
        std::copy(tile[q], tile[q] + std::clamp(len + q - kLanes * g, 0, kLanes), y[q] + kLanes * g);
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
        stop_v3d(k, "  >>>> MATRIZ DEFINIDA NEGATIVA O PIVOT NULO ", "", r + 1, b);
      }
      row[r] = d;
    } else {
      for (int i = lo; i < r; ++i) row[i] = u[i - c0];
      const double p = row[r] - band_dot(u + (lo - c0), u + (lo - c0), r - lo);
      if (!(p > 0.0)) stop_v3d(k, "  >>>> MATRIZ DEFINIDA NEGATIVA O PIVOT NULO ", "", r + 1, b);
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
    for (int r0 = c1; r0 < rend; r0 += kLanes) {
      double* v = pbuf + group * ((r0 - c1) / kLanes);
      const int nl = std::min(kLanes, rend - r0);
      for (int l = 0; l < kLanes; ++l) {
        const int r = r0 + l, from = l < nl ? std::max(0, r - b + 1 - c0) : width;
        for (int i = 0; i < from; ++i) v[kLanes * i + l] = 0.0;
        const double* row = band_row(band, b, r) + c0;
        for (int i = from; i < width; ++i) v[kLanes * i + l] = row[i];
      }
      Kernel::solve(v, lrow, first, ldlt ? nullptr : dg, width);
      for (int l = 0; l < nl; ++l) {
        double* w = wbuf + static_cast<std::ptrdiff_t>(r0 + l - c1) * 2 * kPanel;
        for (int i = 0; i < width; ++i) w[2 * i] = w[2 * i + 1] = v[kLanes * i + l];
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
    }
    update_below_panel<Kernel>(band, b, c1, rend, wbuf, pbuf, width);
  }
}

}  // namespace

void factor_band_blocked(Kesp& k, double* band, int n, int b, BandFactor kind, BandKernel kernel) {
  if (n <= 0) return;
  const bool ldlt = kind == BandFactor::Ldlt;
  // Work: the assembled diagonal (Ldlt), the paired multipliers and the packed L entries of the
  // rows below a panel (at most b - 1 of them), the panel's diagonal, and one row's panel
  // entries.
  const std::size_t below = static_cast<std::size_t>(b > 1 ? b - 1 : 0);
  const std::size_t groups = (below + kLanes - 1) / kLanes;
  const std::size_t ndiag = ldlt ? static_cast<std::size_t>(n) : 0;
  const std::size_t need = ndiag + 2 * below * kPanel + groups * kLanes * kPanel + 2 * kPanel;
  grow_or_stop(k, k.mat.BANDWORK, need, "BANDWORK");
  double* diag0 = k.mat.BANDWORK.data();
  double* wbuf = diag0 + ndiag;
  double* pbuf = wbuf + 2 * below * kPanel;
  double* dg = pbuf + groups * kLanes * kPanel;
  double* u = dg + kPanel;
  for (std::size_t r = 0; r < ndiag; ++r) diag0[r] = band[r * static_cast<std::size_t>(b) + static_cast<std::size_t>(b - 1)];
  static const bool avx2 = __builtin_cpu_supports("avx2");
  static const bool avx512 = __builtin_cpu_supports("avx512f");
  if (avx512 && (kernel == BandKernel::Best || kernel == BandKernel::Avx512)) {
    factor_panels<OctoKernel>(k, band, n, b, ldlt, diag0, wbuf, pbuf, dg, u);
  } else if (avx2 && kernel != BandKernel::Base) {
    factor_panels<QuadKernel>(k, band, n, b, ldlt, diag0, wbuf, pbuf, dg, u);
  } else {
    factor_panels<PairKernel>(k, band, n, b, ldlt, diag0, wbuf, pbuf, dg, u);
  }
}

}  // namespace kesp
