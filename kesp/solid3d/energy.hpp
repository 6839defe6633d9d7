#pragma once
// Power balance and damage indices of a converged increment of the 3D solid family.

namespace kesp {

struct Kesp;

// The power and energy block of the listing (unit 2), shared by the solid and beam families.
void write_power_block(Kesp& k);
// Deformation, kinetic, dissipated and input power at the end of the increment, the energies
// integrated over the step, and their block in the listing.
void menerg_v3d_(Kesp& k);
// Global damage of the force measure (DGFORC) and the two damage lines.
void damage_v3d_(Kesp& k);
// DGFORC from the forces of the saved (STFOR) and undamaged (TOFOR) stresses, and when listed
// the two damage lines; shared by the solid and beam families.
void force_damage_index(Kesp& k, bool listed);

}  // namespace kesp
