#pragma once
// The displacement update of an iteration and the booking of its reactions.

namespace kesp {

struct Kesp;

// iflag 1: adds the iterative correction ASDIS to the displacements (and, in a dynamic case,
// updates velocities and accelerations). Other values: books the reaction changes FIXED into
// the reaction rows of the fixity records and into the total loads of the elements.
void updat_v3d_(Kesp& k, int iflag);

// Velocity and acceleration of dof j after a correction du of its displacement: Newmark
// (predictor at the first iteration, from the previous velocity and acceleration; corrector
// after) or, for other schemes, the first-order rate. DDISP columns 2 and 3 take the changes;
// book_predictor false leaves them alone at the predictor.
void rate_update_v3d(Kesp& k, int j, double du, bool book_predictor);

// The first element (in element order) that holds each global dof and the element dof there,
// built from the element store; 0 for a dof no element holds.
void build_dof_element_map_v3d(Kesp& k);

}  // namespace kesp
