#pragma once
// Loads of a load case, shared by the element families: the case head, point loads by dialect,
// the checks of load records and the nodal forces of a loaded face. The 3D load case is in
// solid3d/load_case.hpp.

#include <iosfwd>
#include <string>
#include <vector>

namespace kesp {

struct Kesp;

// A load-case record that cannot be used: the console and the listing name the load case and
// the record just read, and the run ends.
[[noreturn]] void stop_load_record(Kesp& k, const std::string& what);
// Stops naming item and value unless low <= value <= high.
void check_load_value(Kesp& k, const char* item, int value, int low, int high);
// Position (from 1) in the current element's node list of input node `node`; 0 when the
// element does not hold it.
int face_node_slot(const Kesp& k, int node);
// Stops: a face node that the element does not hold.
[[noreturn]] void stop_face_node(Kesp& k, int node, int element);

// "what of load case ICARG", the item named by a read error.
std::string case_text(const Kesp& k, const std::string& what);
// What a read of a point load's node expects: the item of the load case and where the list ends.
std::string point_load_node_item(const Kesp& k);
// A count followed by that many phase numbers, each checked against 0..NFASE.
std::vector<int> read_phase_list(Kesp& k, const std::string& expected);
// The head of a load case: its number line and title in the listing, its active phases read
// into ACTIV and FASES.
void read_case_head(Kesp& k, std::ostream& out);

// How a family echoes its point loads: a heading after "NODAL LOADS" (or none), the edit list
// of one node's line (working number and values), and whether a node of no element is
// refused whatever its load (else only a non-zero load on it).
struct PointLoadDialect {
  const char* heading;
  const char* line;
  bool refuse_any_orphan;
};
// Point loads through the bound element access: node and load pairs until node NPOIN. Each
// load goes to the first element, in element order, that holds the node, at the node's first
// position in that element.
void read_point_loads(Kesp& k, const PointLoadDialect& dialect);

// Equivalent nodal forces of a traction interpolated over a face of 3 (linear triangle) or 4
// (bilinear quadrilateral, nodes in cyclic order) nodes: xyz(3, nodes) node coordinates,
// traction(3, nodes) the traction at each node, force(3, nodes) the integral of N_a times the
// traction over the face. Arrays are node by node, three components each.
void face_nodal_forces(int nodes, const double* xyz, const double* traction, double* force);

}  // namespace kesp
