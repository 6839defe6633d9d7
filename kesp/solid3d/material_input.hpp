#pragma once
// Input of the simple materials of the 3D model, then the hand-over to the mesh check and
// the curve definitions.

namespace kesp {

struct Kesp;

// Reads the material section into the material table, converts and checks it and echoes it.
void constitutivas_(Kesp& k);

}  // namespace kesp
