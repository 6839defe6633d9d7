#pragma once
// Convection faces of 2D thermal elements: the matrix of h N_i N_j along an element edge,
// added to the element's conduction matrix.

namespace kesp {

struct Kesp;

// Unpacks element ielem and sets NCODE and the size of its faces: nnodf nodes and ngauf points
// (nnodf 0 for a node count that has no faces).
void nodeg1_v2d_(Kesp& k, int ielem, int& nnodf, int& ngauf);
// ESTIF += the convection matrix of face iface (a row of ICONVE: the element, then the input
// numbers of the face's nodes from one end to the other) of element ielem. The face rule is
// that of the element's integration code (Gauss-Legendre for triangles); a face length of zero
// stops the run (JACOB1D).
void convec_v2d_(Kesp& k, int ielem, int iface);

}  // namespace kesp
