#pragma once
// The initial-conditions block of an explicit strategy: initial displacements, nodal-system
// angles, velocities and the integration-point values of element sets.

namespace tarsk {

struct Tarsk;

// Reads the optional INITIAL_CONDITIONS block; without it the command is left for the next
// reader and nothing changes.
void INTIME(Tarsk& t);

}  // namespace tarsk
