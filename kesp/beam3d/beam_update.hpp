#pragma once
// The node update of a beam iteration and the booking of its reactions.

namespace kesp {

struct Kesp;

// mode 1: brings the nodes up to date after a solve (LARGE 0 additively, LARGE 1 with finite
// rotations, other values of LARGE leave them). Other modes: books the reactions FIXED of the
// iteration into the reaction rows and the loads of the elements.
void updat_b3d_(Kesp& k, int mode);
// Additive update of every dof, with velocities and accelerations in a dynamic case.
void sml_updat_(Kesp& k);
// Translations additively; the rotation correction of every node composed from the left with
// the node's rotation matrix, the total and increment rotation vectors taken from the composed
// matrices. In a dynamic case the rotation rates follow the increment rotation seen from the
// node's accepted matrix.
void rlg_updat_(Kesp& k);

}  // namespace kesp
