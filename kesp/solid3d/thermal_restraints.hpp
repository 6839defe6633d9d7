#pragma once
// Thermal restraints of a load case of the 3D model: prescribed temperatures and convection
// faces, read after the fixities.

namespace kesp {

struct Kesp;

// Reads the prescribed temperatures and the convection faces of the load case, echoes and
// checks them.
void inpu2t_v3d_(Kesp& k);
// Checks the prescribed-temperature records (errors 21, 23, 25); a failure lists the
// following records and stops.
void checktv3d_(Kesp& k);

}  // namespace kesp
