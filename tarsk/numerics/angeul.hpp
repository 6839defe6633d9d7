#pragma once
// Euler angles (z-x-z: R = Rz(phi) Rx(theta) Rz(psi)) of a 3 x 3 rotation matrix.

namespace tarsk {

// R: the nine entries of the matrix by columns. ANGLES receives (phi, theta, psi), in radians
// when RADIANS is true, in degrees otherwise.
void ANGEUL(const double R[9], double ANGLES[3], bool RADIANS);

}  // namespace tarsk
