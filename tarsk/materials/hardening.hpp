#pragma once
// Isotropic hardening laws: yield stress and its slope at an equivalent plastic strain.

namespace tarsk {

// Law codes 1..7 (IHNONE, IHLINE, IHLUDW, IHSATU, IHPOIN, IHHOLO, IHVOCE); any other code
// leaves both outputs unchanged.
void ISOHA14(int law, double& yield, double& slope, double e, double c0, double c1, double c2,
             double c3);

// Yield stress and slope at the equivalent plastic strain e as the stress updates take them:
// law 5 with a curve of two points or more interpolates the curve (searched from its first
// interval) and takes the slope of the interval used; every other case is ISOHA14.
void hardening_from_table(int law, const double* curve, int numpts, double e, double c0, double c1,
                          double c2, double c3, double& yield, double& slope);
// The same, with the constant and the linear law (the common ones) inline for the point loops.
inline void hardening_at(int law, const double* curve, int numpts, double e, double c0, double c1,
                         double c2, double c3, double& yield, double& slope) {
  if (law == 2) {
    yield = c0 + c1 * e;
    slope = c1;
  } else if (law == 1) {
    yield = c0;
    slope = 0.0;
  } else {
    hardening_from_table(law, curve, numpts, e, c0, c1, c2, c3, yield, slope);
  }
}

}  // namespace tarsk
