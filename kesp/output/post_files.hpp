#pragma once
// The post-processor files of the 3D solid family: the mesh file, the head of the results
// file and the result blocks of each converged increment.

namespace kesp {

struct Kesp;

// Writes the mesh file and the head of the (emptied) results file of a new run. A mesh the
// files cannot describe (node counts other than 4 and 8, or both mixed) gets no files: both
// are left empty and a warning goes to the listing and the log.
void geopost_v3d_(Kesp& k);
// The names the post-processor files give the mesh and whether they are written at all (a
// mesh of 4-node or of 8-node solids only): the node count of its elements, 0 for a mixed
// mesh, other then the first other count. A restarted run takes them so, its mesh file staying.
int post_mesh_names_v3d(Kesp& k, int& other);
// Appends the result blocks that the post code IPOST asks for, from state copy `state`.
void pospro_v3d_(Kesp& k, int state);

}  // namespace kesp
