#pragma once
// Small vector and angle helpers of the shell families' patch geometry.

namespace tarsk {

inline double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline void cross3(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// A fold angle atan2(y, x) - a0 kept within pi of REF.
double ATAN4(double y, double x, double a0, double ref);

}  // namespace tarsk
