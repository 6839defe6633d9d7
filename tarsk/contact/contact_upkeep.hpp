#pragma once
// Contact surface mass, the rebuild after a change of mesh and the contact section of the
// restart file.
#include "run/farray.hpp"

namespace veldran {
class RecordWriter;
class RecordReader;
}  // namespace veldran

namespace tarsk {

struct Tarsk;
struct SURF4;

// Adds the mass of the surfaces with a density to the translational nodal masses: a third
// of each segment's area (reference coordinates) times the density to each of its nodes.
void SURMS4(Tarsk& t);

// After a change of mesh: every surface rebuilt from the faces of its element set, or its nodes
// renumbered through their old labels (segments and nodes that no longer exist are dropped);
// then its dependent arrays rebuilt, the slave arrays of its pairs made anew (a slave without
// nodes switches its pairs off) and the friction work carried to the new numbering.
void CUPDL4(Tarsk& t);
void UPNDC4(Tarsk& t, SURF4& s, bool& changed);
void CHSUR4(Tarsk& t, SURF4& s, bool found, const FArray<int>& triangles);

// The contact section of the restart file: module values (with the time over which the pair
// forces and pressures are summed), wear, the pair forces, every pair with its slave-node
// state and every surface with its arrays. The reader checks every count and size it reads
// against the record that holds it and the model's node count.
void CDUMP4(Tarsk& t, veldran::RecordWriter& w);
void CREST4(Tarsk& t, veldran::RecordReader& r);

}  // namespace tarsk
