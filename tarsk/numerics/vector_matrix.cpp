/*
 * Plain loops over caller-owned arrays, without bounds checks; the caller passes the dimensions.
 * Entries are addressed by column, so a matrix's row count is its stride. The two products with a
 * transposed factor build the result in a temporary and copy it out last, while MATAB writes
 * straight into R.
 */
#include "numerics/vector_matrix.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarsk {

void VECPRO(const double* p, const double* q, double* w) {
  // The three components are computed before W is written, so W may be P or Q.
  const double w0 = p[1] * q[2] - p[2] * q[1];
  const double w1 = p[2] * q[0] - p[0] * q[2];
  const double w2 = p[0] * q[1] - p[1] * q[0];
  w[0] = w0;
  w[1] = w1;
  w[2] = w2;
}

void VECUNI(int n, double* v, double& modul) {
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += v[i] * v[i];
  modul = std::sqrt(s);
  if (modul > 0.0)
    for (int i = 0; i < n; ++i) v[i] /= modul;
}

void VECSUB(int n, const double* p, const double* q, double* w) {
  for (int i = 0; i < n; ++i) w[i] = q[i] - p[i];
}

void VECCPY(int n, const double* p, double* q) {
  for (int i = 0; i < n; ++i) q[i] = p[i];
}

void MATVEC(double* y, const double* a, const double* x, int m, int n, bool init) {
  if (init)
    for (int i = 0; i < m; ++i) y[i] = 0.0;
  // Y is updated while later entries of X are still to be read, so the two must not overlap.
  for (int j = 0; j < n; ++j) {
    const double xj = x[j];
    const double* col = a + static_cast<long>(m) * j;
    for (int i = 0; i < m; ++i) y[i] += col[i] * xj;
  }
}

void MATAB(double* r, const double* p, const double* q, int m, int n, int k) {
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < m; ++i) {
      double s = 0.0;
      for (int l = 0; l < k; ++l) s += p[i + m * l] * q[l + k * j];
      r[i + m * j] = s;
    }
}

void MATABT(double* r, const double* p, const double* q, int m, int n, int k) {
  std::vector<double> w(static_cast<std::size_t>(m) * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < m; ++i) {
      double s = 0.0;
      // Q is N x K here, so its row stride is N: with N = 3, entry (1, 2) is q[7].
      for (int l = 0; l < k; ++l) s += p[i + m * l] * q[j + n * l];
      w[i + m * j] = s;
    }
  std::copy(w.begin(), w.end(), r);
}

void MATATB(double* r, const double* p, const double* q, int m, int n, int k) {
  std::vector<double> w(static_cast<std::size_t>(m) * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < m; ++i) {
      double s = 0.0;
      for (int l = 0; l < k; ++l) s += p[l + k * i] * q[l + k * j];
      w[i + m * j] = s;
    }
  std::copy(w.begin(), w.end(), r);
}

void ISORTQ(int* ia, int n) {
  if (n > 1) std::sort(ia, ia + n);
}

}  // namespace tarsk
