#pragma once
// The end of a beam increment: acceptance of the state, the power balance and damage indices
// with their listing blocks, and the working-set swap of the mechanical arrays.

namespace kesp {

struct Kesp;

// Copies the current section records, point triads and, with LARGE 1, nodal rotations and
// point kinematics into their accepted slots (for elements of type 1, 2 and 30); closes the
// dissipation and damage totals.
void finish_b3d_(Kesp& k);
// Input, deformation, kinetic and dissipated power at the end of the increment, the energies
// integrated over it, and their block in the listing.
void menerg_b3d_(Kesp& k);
// Global damage of the force measure and the two damage lines.
void damage_b3d_(Kesp& k);
// Mode 1 loads the working set from the mechanical copies; any other mode stores it back.
void termecb3d_(Kesp& k, int mode);

}  // namespace kesp
