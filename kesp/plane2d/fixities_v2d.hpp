#pragma once
// Restraints and freed dofs of a load case of the 2D model, and its thermal restraint counts.

namespace kesp {

struct Kesp;

// Reads the fixity and freed-dof records of the load case, fills the mechanical fixity arrays,
// carries the reactions of nodes restrained again, reconciles the element loads with the
// previous load case, echoes and checks the records, then reads the thermal counts.
void inpu3_v2d_(Kesp& k);
// Checks the fixity records (errors 21, 23, 25; unknown_freed freed-dof records on no node of
// the mesh count in error 23); a failure lists the following records and stops.
void check3_v2d_(Kesp& k, int unknown_freed = 0);
// The thermal restraint counts NVFIXT and NVFIXC (no records follow them); no temperature is
// restrained, and the element loads of thermal elements are reconciled like the mechanical ones.
void inpu2t_v2d_(Kesp& k);

}  // namespace kesp
