#pragma once
#include "beam3d/compb3d.hpp"
// The post-processor files of the beam family at set-up: the beam meshes, the head of the
// results file with the local axes of every point, and the section post requests of the
// cross-section file with a mesh and results file of their own for each.

namespace kesp {

struct Kesp;

// Writes ".post.msh" and the head of ".post.res" (both emptied first); with ISECP other than 0
// reads, checks and reports the section post requests and makes their files, left open in
// COMPB3D for the results writer.
void geopost_(Kesp& k);

}  // namespace kesp
