#pragma once
// Dependencies of the slave nodes of rigid bodies, and the per-step placing of node-pair
// slaves (rigid-body slaves included) at their masters.
#include "run/farray.hpp"

namespace tarsk {

struct Tarsk;
struct DependencyLists;

// Whether node pairs tie rotations: nodal systems in use and a full set of rotational dofs.
bool pair_rotations(int ndime, int ndofn, int neulr);
// Whether a node on an edge follows the edge with its rotations: a nodal system and the
// rotational dofs that turn the edge line (dof 3 in two dimensions, 4 and 5 in three, so the
// five-dof shells too).
bool edge_rotations(int ndime, int ndofn, int neulr);

// Turns the rigid-body marks of the dof codes into dependency entries, node by node, storing
// (slave, master) in the node-table columns after COLUMN; returns the last column used. The
// factors on the master's rotations are left 0 for RIGBDC; a slave's dofs without an entry get
// code 1. A slave not marked on every dof stops the run.
int rigid_slave_dependencies(Tarsk& t, DependencyLists& lists, int column);

// Places every node-pair slave at its master plus its offset (turned with the master's axes)
// and brings the factors on the master's rotations up to date.
void FIXDPD(Tarsk& t, FArray<double>& x, FArray<double>& ns);

}  // namespace tarsk
