#pragma once
// Restraints and released dofs of a load case of the 3D model, and the move of the mechanical
// restraint, load-factor and displacement arrays into and out of the working set.

namespace kesp {

struct Kesp;

// Reads the fixity and released-dof records of the load case, fills the mechanical fixity
// arrays, carries reactions of nodes restrained again, reconciles the element loads with the
// previous load case, echoes and checks the records.
void inpu3_v3d_(Kesp& k);
// Checks the fixity records (errors 21, 23, 25); a failure lists the following records and stops.
void check3_v3d_(Kesp& k);
// Mode 1 loads the working set from the mechanical copies; any other mode stores it back.
void termecv3d_(Kesp& k, int mode);

}  // namespace kesp
