#pragma once
// The materials of a 3D solid problem.

namespace kesp {

struct Kesp;

// Reads the material section into the material table, converts and checks it and echoes it.
void constitutivas_(Kesp& k);

}  // namespace kesp
