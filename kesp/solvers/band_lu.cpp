// Banded LU solver of the 3D solid family.
#include "solvers/band_lu.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "frame/element_access.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "solvers/band_ldlt.hpp"

namespace kesp {

// Factors the band in place without row exchanges and solves with the factors. L, its unit
// diagonal implied, ends up left of the diagonal, and U ends up on and right of it. solv_lu_v3d_
// runs the whole sequence: assembly, factorisation if KRESL or ICOUP asks for it, forward
// reduction of ELOADG, then back substitution and scatter through s_upper_v3d_. A call that skips
// the factorisation takes STIFFG as already factored. Both substitutions overwrite ELOADG, so
// their order is fixed.
void factor_band_lu(Kesp& k, double* band, int n, int b) {
  const int stride = 2 * b - 1;
  // With b = 3 the stride is 5, so row 2 starts at band + 5 and its diagonal lies at offset 2.
  auto row = [band, stride](int i) { return band + static_cast<std::ptrdiff_t>(i - 1) * stride; };
  // The assembled diagonal, against which each pivot is measured.
  std::vector<double> diagonal(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) diagonal[static_cast<std::size_t>(i - 1)] = row(i)[b - 1];
  for (int kk = 1; kk <= n; ++kk) {
    double* rk = row(kk);
    const double pivot = rk[b - 1];
    // The negated comparison also stops on a zero pivot with a zero assembled diagonal, since 0 >
    // 0 is false.
    if (!std::isfinite(pivot) || !(std::abs(pivot) > 1.0e-12 * std::abs(diagonal[static_cast<std::size_t>(kk - 1)]))) {
      stop_band_pivot(k, kk, b);
    }
    const int m = std::min(kk + b - 1, n);
    const double s = 1.0 / pivot;
    for (int i = kk + 1; i <= m; ++i) {
      double* ri = row(i);
      const double l = ri[kk - i + b - 1] * s;
      // The multiplier takes the place of the eliminated entry, where forward_band_lu reads it.
      ri[kk - i + b - 1] = l;
      // Row i, columns kk + 1 .. m, less l times row kk (its U part).
      double* target = ri + (kk + 1 - i + b - 1);
      const double* source = rk + b;
      for (int j = 0; j < m - kk; ++j) target[j] -= l * source[j];
    }
  }
}

void forward_band_lu(const double* band, int n, int b, double* x) {
  const int stride = 2 * b - 1;
  for (int i = 2; i <= n; ++i) {
    const double* ri = band + static_cast<std::ptrdiff_t>(i - 1) * stride;
    const int lo = std::max(1, i - b + 1);
    x[i - 1] -= band_dot(ri + (lo - i + b - 1), x + (lo - 1), i - lo);
  }
}

void backward_band_lu(const double* band, int n, int b, double* x) {
  const int stride = 2 * b - 1;
  for (int i = n; i >= 1; --i) {
    const double* ri = band + static_cast<std::ptrdiff_t>(i - 1) * stride;
    const int hi = std::min(n, i + b - 1);
    // x + i holds the unknowns below row i, already final because the rows run upward from n.
    x[i - 1] = (x[i - 1] - band_dot(ri + b, x + i, hi - i)) / ri[b - 1];
  }
}

void s_upper_v3d_(Kesp& k, int selector) {
  if (k.ent.I_DOF > 0) backward_band_lu(k.mat.STIFFG.data(), k.ent.I_DOF, k.ent.NTBANDA, k.mat.ELOADG.data());
  scatter_solution_v3d(k, selector);
}

void solv_lu_v3d_(Kesp& k, int selector) {
  ENTEROS& e = k.ent;
  kglob_v3d_(k, selector);
  const double t0 = k.clock.read();
  if ((e.KRESL < 2 || e.ICOUP == 2) && e.I_DOF > 0) factor_band_lu(k, k.mat.STIFFG.data(), e.I_DOF, e.NTBANDA);
  if (e.I_DOF > 0) forward_band_lu(k.mat.STIFFG.data(), e.I_DOF, e.NTBANDA, k.mat.ELOADG.data());
  s_upper_v3d_(k, selector);
  const double dt = k.clock.read() - t0;
  e.TOCPU += dt;
  e.CPUID += dt;
}

}  // namespace kesp
