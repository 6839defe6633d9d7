#pragma once
// Input of the 3D solid model: elements, composites and coordinates, then the materials,
// the mesh check and the curve definitions.

namespace kesp {

struct Kesp;

// Reads the 3D body of the problem file that follows the head.
void inpuv3d_(Kesp& k);
// Mesh check: material numbers, node slots, the frontal pre-pass and triangle rules.
void check2_v3d_(Kesp& k);

}  // namespace kesp
