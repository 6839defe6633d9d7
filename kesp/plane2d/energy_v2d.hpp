#pragma once
// Power balance and damage indices of a converged increment of the 2D family.

namespace kesp {

struct Kesp;

// Deformation, kinetic, dissipated and input power at the end of the increment, the energies
// integrated over the step, and their block in the listing (element types below 6). Each
// element's dissipated power takes its own damping matrix (material damping and the Rayleigh
// terms), once per component of its material whose law is not code 7.
void menerg_v2d_(Kesp& k);
// Global damage of the force measure (DGFORC; 0 without forces of the saved stresses) and the
// two damage lines (element types below 6).
void damage_v2d_(Kesp& k);

}  // namespace kesp
