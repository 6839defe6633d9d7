#pragma once
// The start state of a new 2D run.

namespace kesp {

struct Kesp;

// Clears the run counters, energies, timers (not the input time CPUID) and the point records,
// gives every layer record its start values from its material, clears the element load blocks
// and volumes, the solution vectors, and restrains every dof until a load case frees it.
void zero_v2d_(Kesp& k);

}  // namespace kesp
