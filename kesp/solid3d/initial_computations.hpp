#pragma once
// Elastic data of every composite of the 3D model, once per load case.

namespace kesp {

struct Kesp;

// For each composite: the fraction-weighted elastic matrix of its components, its inverse and
// the viscous matrix, into the composite's material record (the components' own records are
// written on the way).
void calcin_v3d_(Kesp& k);

}  // namespace kesp
