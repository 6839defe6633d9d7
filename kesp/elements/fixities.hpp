#pragma once
// Restraints and released dofs of a load case, shared by the element families, and the move of the mechanical
// restraint, load-factor and displacement arrays into and out of the working set.

#include "frame/farray.hpp"

namespace kesp {

struct Kesp;

// What the fixity input of a family changes: the echo of a record (node and code; a fixity
// record adds its values), whether the record count is checked (error 21) for the mesh, and
// whether negative counts are refused when read.
struct FixityDialect {
  const char* record_echo;
  bool (*count_checked)(const Kesp&);
  bool refuse_negative_counts;
};
// The fixity and released-dof records of the load case through the bound element access:
// the mechanical fixity arrays, the reactions of nodes restrained again, the element loads
// against the previous load case, the echo. Returns the number of released-dof records whose
// node is not a node of the mesh.
int read_fixity_records(Kesp& k, const FixityDialect& dialect);
// Internal node of an input node number, 0 when either lies outside 1..NPOIN.
int fixity_internal_node(const Kesp& k, int node);

// The checks of restraint records: a count outside 1..NPOIN (when count_checked) is error 21,
// each record whose node has no internal number (internal_node gives 0) error 23, each pair of
// records on one internal node error 25; unknown_more adds to error 23. A failure writes the diagnostics of `routine`, lists
// the following records of the problem file and stops.
void check_restraint_records(Kesp& k, const char* routine, int count, bool count_checked,
                             const FArray<int, 1>& nodes, int (*internal_node)(const Kesp&, int),
                             int unknown_more = 0);
// Mode 1 loads the working set from the mechanical copies; any other mode stores it back.
void termecv3d_(Kesp& k, int mode);

}  // namespace kesp
