#pragma once
// Finite rotations in three dimensions: rotation vector (axis times angle) and 3 x 3 rotation
// matrix stored column by column (R maps a vector to its rotated image).

namespace tarsk {

// R = exp([t]x), the rotation of |t| radians about t / |t| (identity for |t| <= 1e-32).
void EXPOT8(const double t[3], double r[9]);

// Rotation vector of the rotation matrix R through its unit quaternion (angle in [0, pi]).
// For angles below 2 acos(0.99) the vector returned is 2 tan(angle/2) times the axis.
void CUATE8(const double r[9], double t[3]);

}  // namespace tarsk
