#pragma once
// The search for a node numbering that keeps the band narrow: node connectivity from the
// elements, then one breadth-first numbering per start node, the one of smallest spread kept.
#include <vector>

namespace kesp {

struct Kesp;

// Connectivity NUMCO/LCONE from the elements, the search, LPNINV and LPNTN; with KRENU 1 the
// table of the numbering in the listing. More than MXCON neighbours of a node stops the run.
void setcon_v3d_(Kesp& k);

// The search on given neighbour lists (nodes 1..n, lists[i - 1] the neighbours of node i, in the
// order they are tried): order[c - 1] is the node numbered c. input_spread is the spread of the
// input order, the figure a numbering must beat; when none beats it the identity is returned.
// A pass whose front runs empty goes on from the lowest-numbered node not yet reached.
std::vector<int> search_node_numbering(const std::vector<std::vector<int>>& lists, int input_spread);

}  // namespace kesp
