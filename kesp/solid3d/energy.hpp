#pragma once
// Energies and damage index of the 3D solid family.

namespace kesp {

struct Kesp;

// Deformation, kinetic, dissipated and input power at the end of the increment, the energies
// integrated over the step, and their block in the listing.
void menerg_v3d_(Kesp& k);

// Global damage of the force measure (DGFORC) and the two damage lines.
void damage_v3d_(Kesp& k);

}  // namespace kesp
