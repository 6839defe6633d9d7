#pragma once
// Finite rotations in three dimensions: rotation vector (axis times angle) and 3 x 3 rotation
// matrix stored column by column (R maps a vector to its rotated image).

namespace tarsk {

// R = exp([t]x), the rotation of |t| radians about t / |t| (identity for |t| <= 1e-32).
void EXPOT8(const double t[3], double r[9]);

// Rotation vector of the rotation matrix R through its unit quaternion (angle in [0, pi]):
// theta n with theta = 2 atan2(|q|, q0), continuous over every angle. Shared by the beams and
// the spot welds.
void CUATE8(const double r[9], double t[3]);

}  // namespace tarsk
