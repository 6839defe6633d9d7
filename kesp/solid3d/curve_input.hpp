#pragma once
// The curve definitions of a 3D model.

namespace kesp {

struct Kesp;

// The curve definitions of a 3D model.
void inpcuv3d_(Kesp& k);

}  // namespace kesp
