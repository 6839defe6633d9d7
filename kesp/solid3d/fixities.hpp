#pragma once
// Fixities of the 3D solid family.

namespace kesp {

struct Kesp;

// Reads the fixity and released-dof records of the load case, fills the mechanical fixity
// arrays, carries reactions of nodes restrained again, reconciles the element loads with the
// previous load case, echoes and checks the records.
void inpu3_v3d_(Kesp& k);

// Checks the fixity records (errors 21, 23, 25); a failure lists the following records and stops.
void check3_v3d_(Kesp& k);

}  // namespace kesp
