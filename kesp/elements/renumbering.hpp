#pragma once
// The search for a node numbering that keeps the band narrow: node connectivity from the
// elements, then one breadth-first numbering per start node, the one of smallest spread kept.
#include <vector>

namespace kesp {

struct Kesp;

// Connectivity NUMCO/LCONE from the elements, the search, LPNINV and LPNTN; with KRENU 1 the
// table of the numbering in the listing. More than MXCON neighbours of a node stops the run.
void setcon_v3d_(Kesp& k);

// The neighbours of every node through the element access, each list in the order they are
// first met element by element; returns the largest number difference of two neighbours (the
// spread of the input order). When limited, more than MXCON neighbours of a node stops the run.
int build_node_lists(Kesp& k, std::vector<std::vector<int>>& lists, bool limited);
// The table of the numbering in the listing, one line of the given edit list per node.
void write_renumbering_table(Kesp& k, const char* line);

// From the neighbour lists of the nodes (in the order met) and the spread of the input order:
// the lists sorted by their neighbours' counts into NUMCO/LCONE, the search, LPNINV and LPNTN.
void number_by_neighbour_lists(Kesp& k, std::vector<std::vector<int>>& lists, int spread);

// The search on given neighbour lists (nodes 1..n, lists[i - 1] the neighbours of node i, in the
// order they are tried): order[c - 1] is the node numbered c. input_spread is the spread of the
// input order, the figure a numbering must beat; when none beats it the identity is returned.
// A pass whose front runs empty goes on from the lowest-numbered node not yet reached.
std::vector<int> search_node_numbering(const std::vector<std::vector<int>>& lists, int input_spread);

}  // namespace kesp
