#pragma once
// Isotropic hardening laws: yield stress and its slope at an equivalent plastic strain.

namespace tarsk {

// Law codes 1..7 (IHNONE, IHLINE, IHLUDW, IHSATU, IHPOIN, IHHOLO, IHVOCE); any other code
// leaves both outputs unchanged.
void ISOHA14(int law, double& yield, double& slope, double e, double c0, double c1, double c2,
             double c3);

}  // namespace tarsk
