#pragma once
// The Newmark forces of a 2D iteration and the displacement update with its reaction booking.

namespace kesp {

struct Kesp;

// The right-hand side of the first iteration of a dynamic increment, per element:
// ELOAD(., 1) = TLOAD - ELOAD(., 2) plus, under Newmark, M (v / (beta dt) + (1 / (2 beta) - 1) a)
// - C ((1 - gamma / beta) v + (1 - gamma / (2 beta)) dt a) at the converged rates (the damping
// term only with Rayleigh coefficients; a thermal element takes the damping term alone).
void eqfor0_v2d_(Kesp& k);
// Adds the inertia and damping forces of the current state to every element's ELOAD(., 1):
// M a (plus C v with Rayleigh coefficients) under Newmark, C v for thermal elements and for
// the first-order scheme.
void eqfor1_v2d_(Kesp& k);
// mode 1: adds the correction ASDIS to the displacements (and, in a dynamic load case, updates
// velocities and accelerations). Other modes: adds the reactions FIXED to the reaction row of
// every fixity record and to the total load of the first element that holds each restrained
// equation.
void updat_v2d_(Kesp& k, int mode);

}  // namespace kesp
