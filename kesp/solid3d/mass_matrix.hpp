#pragma once
// The mass matrix of one 3D solid element.

namespace kesp {

struct Kesp;

// Forms EMASA of element ielem on its reference configuration from the mixture density of
// its composite: consistent when IFMAS is 1, lumped by row sums otherwise.
void masmatv3d_(Kesp& k, int ielem);

}  // namespace kesp
