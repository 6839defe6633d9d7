#pragma once
// The model of a 3D solid problem.

namespace kesp {

struct Kesp;

// Reads the 3D body of the problem file that follows the head.
void inpuv3d_(Kesp& k);

// Mesh check of the 3D model.
void check2_v3d_(Kesp& k);

}  // namespace kesp
