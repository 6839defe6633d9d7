// Banded Cholesky solver of the 3D solid family.
#include "solvers/band_cholesky.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "solvers/band_factor.hpp"
#include "solvers/band_ldlt.hpp"

namespace kesp {

void factor_band_cholesky(Kesp& k, double* band, int n, int b) {
  factor_band_blocked(k, band, n, b, BandFactor::Cholesky);
}

void forward_band_cholesky(const double* band, int n, int b, double* x) {
  for (int r = 1; r <= n; ++r) {
    const double* row = band + static_cast<std::ptrdiff_t>(r - 1) * b;
    // First column of row r inside the band. With b = 3 and r = 5, lo is 3: columns 3 and 4 sit at
    // positions 0 and 1, the diagonal at 2.
    const int lo = std::max(1, r - b + 1);
    x[r - 1] = (x[r - 1] - band_dot(row + (lo - r + b - 1), x + (lo - 1), r - lo)) / row[b - 1];
  }
}

void backward_band_cholesky(const double* band, int n, int b, double* x) {
  for (int r = n; r >= 1; --r) {
    const double* row = band + static_cast<std::ptrdiff_t>(r - 1) * b;
    x[r - 1] /= row[b - 1];
    const int lo = std::max(1, r - b + 1);
    // Row r of L is column r of L^T, so the final x(r) is taken out of the earlier unknowns at
    // once, keeping access along stored rows.
    for (int j = lo; j < r; ++j) x[j - 1] -= row[j - r + b - 1] * x[r - 1];
  }
}

void comp_cho_v3d_(Kesp& k) {
  if (k.ent.I_DOF > 0) factor_band_cholesky(k, k.mat.STIFFG.data(), k.ent.I_DOF, k.ent.NTBANDA);
}

void s_up_cho_v3d_(Kesp& k, int selector) {
  ENTEROS& e = k.ent;
  if (e.I_DOF > 0) backward_band_cholesky(k.mat.STIFFG.data(), e.I_DOF, e.NTBANDA, k.mat.ELOADG.data());
  // Runs even with no equations, when the substitution is skipped.
  scatter_solution_v3d(k, selector);
}

void solv_cho_v3d_(Kesp& k, int selector) {
  ENTEROS& e = k.ent;
  kglob_v3d_(k, selector);
  double t0 = k.clock.read();
  // With KRESL 2 the factor already in STIFFG serves again, as in the reference solve of
  // arcle_v3d_, unless ICOUP is 2.
  if (e.KRESL < 2 || e.ICOUP == 2) comp_cho_v3d_(k);
  if (e.I_DOF > 0) forward_band_cholesky(k.mat.STIFFG.data(), e.I_DOF, e.NTBANDA, k.mat.ELOADG.data());
  s_up_cho_v3d_(k, selector);
  const double dt = k.clock.read() - t0;
  e.TOCPU += dt;
  e.CPUID += dt;
}

}  // namespace kesp
