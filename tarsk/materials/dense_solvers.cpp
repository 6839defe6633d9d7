/*
 * Solves small dense linear systems by two independent routes. SOLVERGJ eliminates and
 * back-substitutes in one call. LUDCMP and LUBKSB split that work: the first leaves the factors in
 * the matrix and the row interchanges in indx, the second only reads both, so one factorisation
 * can serve several right sides. A vanishing pivot stops the run in SOLVERGJ, while LUDCMP puts in
 * a tiny value and goes on.
 */
#include "materials/dense_solvers.hpp"

#include <cmath>
#include <cstddef>
#include <ostream>
#include <utility>
#include <vector>

#include "input/c_input.hpp"
#include "input/fatal_stops.hpp"
#include "veldran/fatal_stop.hpp"

namespace tarsk {

namespace {

constexpr double kTinyPivot = 1e-20;

[[noreturn]] void singular_gj(C_INPUT& c) {
  const char* const msg = "ERROR: Subr.'SolverGJ'. Singular matrix.";
  *c.console << msg << std::endl;
  delete_work_copy(c);
  throw veldran::FatalStop(msg);
}

}  // namespace

// x must not share storage with b, because back substitution writes x while rows of b are still to
// be read. With n below 1 the call returns and leaves x as it was.
void SOLVERGJ(C_INPUT& c, int n, double* a, double* b, double* x) {
  if (n < 1) return;
  const std::size_t ld = static_cast<std::size_t>(n);
  // The matrix is addressed through the row and column lists and never moved.
  std::vector<int> ir(ld), ic(ld);
  for (int i = 0; i < n; ++i) ir[static_cast<std::size_t>(i)] = ic[static_cast<std::size_t>(i)] = i;
  auto A = [&](int i, int j) -> double& {
    return a[static_cast<std::size_t>(ir[static_cast<std::size_t>(i)]) +
             static_cast<std::size_t>(ic[static_cast<std::size_t>(j)]) * ld];
  };
  auto B = [&](int i) -> double& { return b[ir[static_cast<std::size_t>(i)]]; };
  for (int k = 0; k < n - 1; ++k) {
    int pi = k, pj = k;
    double big = std::fabs(A(k, k));
    for (int i = k; i < n; ++i)
      for (int j = k; j < n; ++j)
        if (std::fabs(A(i, j)) > big) {
          big = std::fabs(A(i, j));
          pi = i;
          pj = j;
        }
    std::swap(ir[static_cast<std::size_t>(k)], ir[static_cast<std::size_t>(pi)]);
    std::swap(ic[static_cast<std::size_t>(k)], ic[static_cast<std::size_t>(pj)]);
    // Written so that a NaN pivot is refused as well.
    if (!(std::fabs(A(k, k)) >= kTinyPivot)) singular_gj(c);
    // Scaling the row to a unit pivot here spares back substitution the division; only the last
    // row, which this loop does not reach, is divided separately.
    const double piv = 1.0 / A(k, k);
    A(k, k) = 1.0;
    for (int j = k + 1; j < n; ++j) A(k, j) *= piv;
    B(k) *= piv;
    for (int i = k + 1; i < n; ++i) {
      const double fac = A(i, k);
      if (fac == 0.0) continue;
      for (int j = k + 1; j < n; ++j) A(i, j) -= fac * A(k, j);
      B(i) -= fac * B(k);
      A(i, k) = 0.0;
    }
  }
  if (!(std::fabs(A(n - 1, n - 1)) >= kTinyPivot)) singular_gj(c);
  B(n - 1) /= A(n - 1, n - 1);
  for (int i = n - 1; i >= 0; --i) {
    double sum = B(i);
    for (int j = i + 1; j < n; ++j) sum -= A(i, j) * x[ic[static_cast<std::size_t>(j)]];
    // Position i of the pivot order belongs to unknown ic[i]. If the first pivot of a 2 x 2 system
    // came from the second column, ic is (1, 0) and position 0 yields x[1].
    x[ic[static_cast<std::size_t>(i)]] = sum;
  }
}

void LUDCMP(C_INPUT& c, double* a, int n, int np, int* indx, double& d) {
  auto A = [&](int i, int j) -> double& {
    return a[static_cast<std::size_t>(i - 1) +
             static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(np)];
  };
  std::vector<double> vv(static_cast<std::size_t>(n > 0 ? n : 0));
  auto V = [&](int i) -> double& { return vv[static_cast<std::size_t>(i - 1)]; };
  d = 1.0;
  for (int i = 1; i <= n; ++i) {
    double big = 0.0;
    for (int j = 1; j <= n; ++j) {
      const double t = std::fabs(A(i, j));
      if (t > big) big = t;
    }
    if (big == 0.0) RUNEND(c, "ludcmp: singular matrix!");
    // The scale makes pivot candidates comparable between rows: for column 1, row (1, 1000) offers
    // 0.001 and row (1, 2) offers 0.5, so the second is chosen.
    V(i) = 1.0 / big;
  }
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i < j; ++i) {
      double sum = A(i, j);
      for (int k = 1; k < i; ++k) sum -= A(i, k) * A(k, j);
      A(i, j) = sum;
    }
    double big = 0.0;
    int imax = j;
    for (int i = j; i <= n; ++i) {
      double sum = A(i, j);
      for (int k = 1; k < j; ++k) sum -= A(i, k) * A(k, j);
      A(i, j) = sum;
      const double dum = V(i) * std::fabs(sum);
      if (dum >= big) {  // a later row wins ties
        big = dum;
        imax = i;
      }
    }
    if (j != imax) {
      // Whole rows move, including the multipliers already stored left of column j, so that the
      // lower factor follows the permutation.
      for (int k = 1; k <= n; ++k) std::swap(A(imax, k), A(j, k));
      d = -d;
      std::swap(V(imax), V(j));
    }
    indx[j - 1] = imax;
    if (A(j, j) == 0.0) A(j, j) = kTinyPivot;
    if (j != n) {
      const double dum = 1.0 / A(j, j);
      for (int i = j + 1; i <= n; ++i) A(i, j) *= dum;
    }
  }
}

void LUBKSB(const double* a, int n, int np, const int* indx, double* b) {
  auto A = [&](int i, int j) {
    return a[static_cast<std::size_t>(i - 1) +
             static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(np)];
  };
  auto B = [&](int i) -> double& { return b[i - 1]; };
  int ii = 0;
  for (int i = 1; i <= n; ++i) {
    const int ip = indx[i - 1];
    double sum = B(ip);
    B(ip) = B(i);
    if (ii != 0) {
      for (int j = ii; j < i; ++j) sum -= A(i, j) * B(j);
    } else if (sum != 0.0) {
      // Until the first nonzero entry is met the sums would only add zeros, so they are skipped;
      // for a permuted b of (0, 0, 5) ii becomes 3.
      ii = i;
    }
    B(i) = sum;
  }
  for (int i = n; i >= 1; --i) {
    double sum = B(i);
    for (int j = i + 1; j <= n; ++j) sum -= A(i, j) * B(j);
    B(i) = sum / A(i, i);
  }
}

}  // namespace tarsk
