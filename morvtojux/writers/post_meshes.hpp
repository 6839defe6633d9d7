#pragma once
// Meshes of the element sets and their Gauss-point definitions in the post-processor files.
#include <string>
#include <vector>

namespace morvtojux {

struct Morvtojux;
struct POST_SET;

// Element type code of the post-processor (1 Point ... 7 Prism) for a dimension class and
// a node count; 0 when the pair has none.
int post_element_type(int dim_class, int nnode);

// Element lines of the line, 2-D solid, solid and shell groups: the dimension class of
// the group's meshes, the node at mesh position I of element E (three-node line elements
// list their nodes 1, 3, 2) and the last integer of the line (the element's own section in
// groups 3, 5 and 6, the set's elsewhere).
int mesh_dimension_class(int group);
int mesh_node(const POST_SET& s, int group, int i, int e);
int mesh_material(const POST_SET& s, int group, int e);

// Whether meshes carry the reference coordinates (total displacements without stage
// displacements requested) rather than the stage-start ones.
bool meshes_use_reference(const Morvtojux& m);

// The mesh names of the rigid bodies and contact surfaces (group 10), in set order: each its
// set's name, unless a set of another group, an earlier one of group 10 or the master-node
// mesh "MN_" + name of an earlier body has it (a rigid body and the contact surface of its
// faces share their name); a contact surface then takes NAME_SURFACE, any other NAME_2,
// NAME_3, ..., so that every mesh of a file has a name of its own.
std::vector<std::string> rigid_mesh_names(const Morvtojux& m);

// Meshes of every group with sets, through the writer library, setting the written-node
// flags.
void write_library_meshes(Morvtojux& m);

// Element type and point count of a set's Gauss-point definition (a two-point prism is
// declared with six points, a four-point hexahedron with eight).
int gauss_point_set(const POST_SET& s, int group, int& npoints);

// Gauss-point definitions of the groups whose results are asked for at the points.
void write_library_gauss_points(Morvtojux& m);

}  // namespace morvtojux
