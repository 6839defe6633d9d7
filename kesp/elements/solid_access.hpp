#pragma once
// The element and node stores as the solvers reach them, shared by the element families.

namespace kesp {

struct Kesp;

// Element and node calls shared by the families whose current element is LNODS and whose
// node store is VBAS6 (count in row 1, last dof in row IB6_1 + 1).
// Number of elements of the model.
int store_elements(Kesp& k);
// The node list of the current element; returns NNODE.
int store_nodes(Kesp& k, int* node);
// Rewrites entry slot (from 1) of the current element's node list.
void store_set_node(Kesp& k, int slot, int node);
// The node store's record of p; NGLIBL and NGLIBA are left as p's, as every reader of the
// store leaves them.
void store_node_record(Kesp& k, int p, int& count, int& last);
// The global dof of every dof of the current element; returns NNODE * NDOFN.
int store_dofs(Kesp& k, int* dof);

// An element el of an inactive phase keeps negligible matrices: ESTIF, EDAMP and EMASA each
// times 1e-29 times its own largest entry.
void fade_inactive_element(Kesp& k, int el);

}  // namespace kesp
