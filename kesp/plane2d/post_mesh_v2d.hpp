#pragma once
// The post-processor mesh file of a 2D run and the head of its results file.

namespace kesp {

struct Kesp;

// Empties the mesh and results files, writes the mesh of all nodes and one mesh per element
// kind of the class (empty kinds included), then the point sets of the head (geomesh_ mode 2).
void geopost_v2d_(Kesp& k);

}  // namespace kesp
