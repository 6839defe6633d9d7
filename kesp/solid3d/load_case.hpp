#pragma once
// The load cases of the 3D solid family.

namespace kesp {

struct Kesp;

// Reads the load records of the load case ICARG, echoes them and every element's load vector.
void loadps3d_(Kesp& k);

}  // namespace kesp
