#pragma once
// Products of the 6x6 column-major matrices and 6-vectors of the point laws, summed over the
// columns in order with the six rows held in registers.

namespace kesp {

// y = A x over the leading n rows and columns (n <= 6); y(n..5) = 0.
inline void matvec6(const double* a, const double* x, double* y, int n) {
  double y0 = 0.0, y1 = 0.0, y2 = 0.0, y3 = 0.0, y4 = 0.0, y5 = 0.0;
  for (int q = 0; q < n; ++q) {
    const double* c = a + 6 * q;
    const double w = x[q];
    y0 += c[0] * w;
    y1 += c[1] * w;
    y2 += c[2] * w;
    y3 += c[3] * w;
    y4 += c[4] * w;
    y5 += c[5] * w;
  }
  const double r[6] = {y0, y1, y2, y3, y4, y5};
  for (int i = 0; i < 6; ++i) y[i] = i < n ? r[i] : 0.0;
}

// C = A B (6x6).
inline void matmul6(const double* a, const double* b, double* c) {
  for (int j = 0; j < 6; ++j) matvec6(a, b + 6 * j, c + 6 * j, 6);
}

}  // namespace kesp
