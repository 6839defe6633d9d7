#pragma once
// The mesh part of an explicit strategy: import, geometry, materials and sections, deletion
// of element sets, element sets, kinematic conditions, concentrated masses and selective
// mass scaling, read in this order; and the optional node deletion of a later strategy.
#include <string>

namespace tarsk {

struct Tarsk;
struct NDINF_DB;

// Reads the mesh blocks of a strategy; STRATEGY_CODE is raised to "NSTRA1" (kinematic
// conditions redefined) or "NSTRA2" (mesh changed) by what the strategy holds.
void INPDAT(Tarsk& t, std::string& STRATEGY_CODE);

// Reads the optional node-deletion block and removes the nodes from the node list L.
void DELNOD(Tarsk& t, NDINF_DB& L, int IWRIT);

// Turns the nodal systems held as rotation matrices (nodes with rotational dofs) back into
// their three Euler angles, as the geometry reader does before it renumbers.
void nodal_systems_to_angles(Tarsk& t);

}  // namespace tarsk
