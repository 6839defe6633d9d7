#pragma once
// The constitutive matrices of an integration point of a composite, for the element stiffness.

namespace kesp {

struct Kesp;

// aux1: the composite's elastic matrix, or the tangent stored in the point's layer record
// once the analysis is past its first iteration and the point has left the elastic range (or
// strains are large); aux3: the composite's viscous matrix. Both 6x6 column-major. Loads the
// point's current layer record into VB2_V3D. A serial-parallel composite composes its elastic
// matrix layer by layer (cglobso_0ri_v3d_ with angle).
void cglobso_v3d_(Kesp& k, double* aux1, double* aux3, int igx, int igy, int igz, double angle);

// The first iteration of the static increment that turns the load round (its factor against the
// sign of the factor accumulated before it, and the increment before it loading the other way,
// or unknown after a restart), under Newton's method (NALGO 2, small
// strains, no arc length), starts from the elastic matrix when every component of the point is
// elastic or elasto-plastic (codes 0, 1, 2, 3, 8, 9, 10, 14): the tangent the last step left is
// that of the direction the point was loaded in, and from it the first prediction of a step that
// unloads sends the points far past the other side of the surface, where Newton's iterations
// may not find their way back; unloading is elastic. A point that yields again takes its own
// tangent from the second iteration on. The increments after it that load the same way start
// from their converged tangents, which already describe the reverse flow of the points that
// yield the other way: the elastic matrix there sends them far past the surface again.
bool elastic_prediction(const Kesp& k);

// The elastic tensor (6x6, column-major) of serial-parallel composite LPROP from its
// components' elastic matrices, each layer turned further by angle (radians) about the first
// axis of its rotation. Leaves KLAY past the last layer and KPROP at the last fibre.
void cglobso_0ri_v3d_(Kesp& k, double* tensor, double angle);

}  // namespace kesp
