#pragma once
// The calls the equation solvers (frontal, banded LU, Cholesky and LDLt, element-by-element
// GMRES, arc-length control), the node renumbering, the band width and the reaction booking
// make of an element family. The solvers never name a family's routines: they call these.
//
// Binding a family: one source file of the family (solid3d/solid_access.cpp is the model)
// defines the family's calls as free functions and a routine bind_<family>_access(Kesp&) that
// fills k.access, every call below plus `family`; the family's driver calls that routine once
// per run, before the first renumbering or solve. A call left unbound stops the run naming the
// family and the call (status 1); only `stop` has a default, the common error stop.
//
// What every solver may rely on, besides the calls:
// - The current element lives in the shared arrays of MATRICES: after `unpack` its loads are in
//   ELOAD (column 1 the iteration's), RLOAD (column 1 the reference loads) and TLOAD, element
//   dof (node - 1) * (dofs per node) + dof; after `form` its effective matrix is in ESTIF (with
//   EDAMP and EMASA). NEVAB of ENTEROS is its number of dofs. `pack` keeps TLOAD and the nodes.
// - Node numbers are working numbers 1..NPOIN; dof numbers run 1..NTOTV node by node, and a
//   node's dofs are last - count + 1 .. last of its `node_record`. IPERM, IFFIX, FIXED, FIXWO,
//   ASDIS, DISPM, ELOADG and STIFFG are indexed by those dofs (or equations) as for any family.
// - An element has at most kMaxElementNodes nodes and kMaxElementDofs dofs.
#include <string_view>

namespace kesp {

struct Kesp;

inline constexpr int kMaxElementNodes = 27;
inline constexpr int kMaxElementDofs = 96;

struct ElementAccess {
  // The family's name, given in the stop of a call it left unbound.
  const char* family = "NINGUNA";
  // Number of elements of the model.
  int (*elements)(Kesp&);
  // Makes element el (1..elements) the current element; `pack` stores it back.
  void (*unpack)(Kesp&, int el);
  void (*pack)(Kesp&, int el);
  // The node list of the current element in element order, as stored: a negative entry is
  // node -entry marked as its last appearance in element order (the frontal solver marks
  // them). Returns the number of nodes. `set_node` rewrites entry slot (from 1) of the list.
  int (*nodes)(Kesp&, int* node);
  void (*set_node)(Kesp&, int slot, int node);
  // The global dof of every dof of the current element in element order; returns NEVAB.
  int (*dofs)(Kesp&, int* dof);
  // Unpacks element el and forms its stiffness, damping and (in a dynamic case) mass, and
  // their effective combination in ESTIF, which the solvers assemble.
  void (*form)(Kesp&, int el);
  // The node record of working node p: its number of dofs and its last global dof.
  void (*node_record)(Kesp&, int p, int& count, int& last);
  // The family's error stop: report, summary, then the FatalStop.
  void (*stop)(Kesp&, std::string_view cpara, std::string_view mensa, double a, double b);

  // Every call stops naming itself until a family binds it.
  ElementAccess();
};

// The family's stop through k.access (a stop that returns is made to end the run anyway).
[[noreturn]] void stop_element_family(Kesp& k, std::string_view cpara, std::string_view mensa, double a,
                                      double b);

// Global dof of component `component` of working node p, from its node record.
inline int node_dof(Kesp& k, const ElementAccess& a, int p, int component) {
  int count = 0, last = 0;
  a.node_record(k, p, count, last);
  return last - count + component;
}

}  // namespace kesp
