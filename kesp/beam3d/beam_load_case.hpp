#pragma once
// A load case of the beam family: its loads (point forces and moments, gravity, loads on
// element sides, the dynamic data), fixities with end releases, prescribed temperatures and
// convection sides.

namespace kesp {

struct Kesp;

// Reads the load block of load case ICARG, adds its loads to RLOAD column 1 of the elements
// (loads of earlier load cases stay), reads ".din" for a dynamic case, echoes the block.
void loadpsb3d_(Kesp& k);
// Reads the fixities and end releases of the load case into the mechanical fixity arrays,
// checks them, then reads the thermal restraints.
void inpu3_b3d_(Kesp& k);
// Checks the fixity records (diagnostics 21, 23, 25).
void check3_b3d_(Kesp& k);
// Reads the prescribed temperatures and convection sides of the load case.
void inpu2t_b3d_(Kesp& k);
// Checks the prescribed-temperature records (diagnostics 21, 23, 25).
void checkt_b3d_(Kesp& k);

// The digits of a fixity or release code, dof 1 first: flags[j] = digit j + 1 of the six-digit
// code. False when the code is negative, has more than six digits or a digit other than 0 or 1.
bool decode_dof_code_b3d(int code, int flags[6]);

}  // namespace kesp
