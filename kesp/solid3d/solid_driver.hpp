#pragma once
// The driver of the 3D solid problem classes ("MEC3D", "ACOP3D").

namespace kesp {

struct Kesp;

// Copies the hand-over blocks into the global scalars and sets the run's start values.
void copy_hand_over_blocks(Kesp& k);

// Refuses materials whose law, and composites whose mixing rule, is not available yet.
void refuse_unbuilt_laws_v3d(Kesp& k);

// Runs a 3D solid problem: reads the model and the number of load cases and prepares the
// stores of a new run. The load cases are not analysed yet.
void ver3d_(Kesp& k);

}  // namespace kesp
