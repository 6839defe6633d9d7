#pragma once
// The dynamic right-hand sides of the beam family: the out-of-balance force at the Newmark
// prediction of a zero increment (first iteration), and the inertia and damping forces of the
// later iterations.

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

// The inertia and damping forces of an iteration of a dynamic increment, added to ELOAD(., 1) of
// every element (columns 2 and 3 keep the internal forces).
// Small displacements: M a + C v from the element's nodal kinematics (Newmark: the inertia of
// types up to 6 and 30, damping only when RAYLA or RAYLB is set; other types and other schemes:
// C v only). Elements without mass matrix (IRFLAG other than 0) add nothing.
void eqfor1_b3d_(Kesp& k);
// Finite rotations: the translational inertia M a of every point and its rotary inertia
// J alpha + omega x J omega turned to global axes by the point's current triad, spread to the
// nodes with the shape functions. A scheme other than Newmark stops the run.
void eqfor1l_b3d_(Kesp& k);

}  // namespace kesp
