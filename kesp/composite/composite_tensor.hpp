#pragma once
// The constitutive matrices of an integration point of a composite, for the element stiffness.

namespace kesp {

struct Kesp;

// aux1: the composite's elastic matrix, or the tangent stored in the point's layer record
// once the analysis is past its first iteration and the point has left the elastic range (or
// strains are large); aux3: the composite's viscous matrix. Both 6x6 column-major. Loads the
// point's current layer record into VB2_V3D. Classic composites (the serial-parallel rule is
// refused at input until it exists).
void cglobso_v3d_(Kesp& k, double* aux1, double* aux3, int igx, int igy, int igz, double angle);

}  // namespace kesp
