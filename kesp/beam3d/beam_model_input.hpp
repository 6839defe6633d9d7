#pragma once
// The beam model of the problem file: elements, composites and coordinates, the materials, the
// mesh check and the curve definitions.

namespace kesp {

struct Kesp;

// Lays out the stores, reads and echoes the element, composite and node records, builds the
// node dof table and NTOTV, then reads the materials (consti_b3d_).
void inpub3d_(Kesp& k);
// The materials, the record after them, the mesh check and the curve definitions.
void consti_b3d_(Kesp& k);
// Section numbers of the elements, node places and, for the frontal solver, the front changes
// and the last-appearance marks of the nodes, which stay in the element store.
void check2_b3d_(Kesp& k);
// The curve definitions: the "CURV," marker, then per curve its name and two axes of a word
// and five integers in fixed columns.
void inpcu_b3d_(Kesp& k);

}  // namespace kesp
