#pragma once
// The right-hand side of the first iteration of a dynamic increment of the beam family: the
// out-of-balance force at the Newmark prediction of a zero increment.

namespace kesp {

struct Kesp;

// Small displacements: ELOAD(., 1) = TLOAD - ELOAD(., 2) + M (a1 v + a2 a) - C (a3 v + a4 a) of
// every element, from its nodal velocities and accelerations (Newmark only; no damping term
// when RAYLA and RAYLB are both zero; nothing but the out-of-balance force without element mass).
void eqfor0_b3d_(Kesp& k);
// Finite rotations: the translational inertia M (a1 v + a2 a) and the rotational inertia
// Lambda (J ACE - VEL x J VEL) of the predicted point kinematics, spread to the nodes with the
// shape functions. A scheme other than Newmark stops the run.
void eqfor0l_b3d_(Kesp& k);

}  // namespace kesp
