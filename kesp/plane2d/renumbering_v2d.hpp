#pragma once
// Node renumbering of a 2D model for the band solvers.
#include <vector>

namespace kesp {

struct Kesp;

// The neighbours of every node (nodes 1..n), each list in the order its neighbours are first met
// walking the elements and their node slots.
using NodeLists = std::vector<std::vector<int>>;

// The level-structure numbering: the start node of least width among the deepest level
// structures, then each node numbered by the least growth of the front. A part of the mesh not
// reached from the start is numbered after it, from its own start node. Returns the new number
// of every node (entry i - 1 for node i).
std::vector<int> level_structure_numbering(const NodeLists& lists);
// The start node of the part that holds root: the root of the deepest, then narrowest, level
// structure found from root's last level on.
int level_structure_start(const NodeLists& lists, int root);

}  // namespace kesp
