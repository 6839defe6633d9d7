#pragma once
// Inertia and damping forces of the 3D solid elements in a dynamic load case.

namespace kesp {

struct Kesp;

// Right-hand side of the Newmark predictor into ELOAD(., 1) of every element (first iteration).
void eqfor0_v3d_(Kesp& k);
// Adds the inertia and damping forces of the current state to ELOAD(., 1) of every element.
void eqfor1_v3d_(Kesp& k);

}  // namespace kesp
