#pragma once
// Damping of the model: named damping sets (values and the nodes they act on), read by the
// DAMPING block of a strategy, and one damping coefficient per equation built from them at
// every equation numbering. The central-difference step applies the coefficients to the
// velocities (type 1, viscous) or to the residual (type 2, non-viscous).
#include <string>
#include <vector>

namespace veldran {
class RecordWriter;
class RecordReader;
}  // namespace veldran

namespace tarsk {

struct Tarsk;

// One damping set. Nodes are kept by label and node sets by name; both are resolved when the
// equation coefficients are built.
struct DAMP_SET_REC {
  std::string name;               // at most 30 characters
  double trans = 0.0;             // coefficient of the translational dofs
  double rot = 0.0;               // coefficient of the rotational dofs (type 2)
  std::vector<int> nodes;         // listed node labels, in input order
  std::vector<std::string> nsets; // listed node-set names, in input order
};

struct DAMP_DB {
  int DTYPE = 0;                  // 1 viscous ("stand"), 2 non-viscous; 0 before any block
  int NDAMPS = 0;                 // number of damping sets
  std::vector<DAMP_SET_REC> sets; // in input order
  std::vector<double> DAMPEQ;     // (NEQ) damping coefficient of every equation
};

// List operations on the sets and their node lists.
void ADD_DAMPS(DAMP_DB& db, DAMP_SET_REC&& set);
void ADD_DAMPN(DAMP_SET_REC& set, int label);
void ADD_DAMPNS(DAMP_SET_REC& set, const std::string& name);
void DEL_ALL_DAMPS(DAMP_DB& db);
// Index of the first node item with LABEL, or -1.
int SRCH_DN(const DAMP_SET_REC& set, int label);
void DEL_DN(DAMP_SET_REC& set, int index);
// Adds the set's coefficients to the equations of the internal node K.
void ADD_NODE_TO_ARRAY(Tarsk& t, const DAMP_SET_REC& set, int k);

// Reads the DAMPING block of a strategy when it comes next; without it the sets of the
// previous strategy stay in force.
void RDDAMP(Tarsk& t);
// Reads one damping set; the command in hand is its DAMP_SET command.
void RD_DAMPS(Tarsk& t, DAMP_SET_REC& set);
// Builds DAMPEQ (NEQ entries) from the sets and the dof codes.
void GRES_DAMP(Tarsk& t);
// After a change of the node numbering: drops node items whose label names no node and
// node-set items whose set no longer exists.
void UPDLON_DAMP(Tarsk& t);
void DUMP_DAMP(Tarsk& t, veldran::RecordWriter& w);
void REST_DAMP(Tarsk& t, veldran::RecordReader& r);

// Hands the damping type and coefficients to the central-difference step (type 0 when no
// set exists); called whenever the sets or the coefficients change.
void link_damping(Tarsk& t);

}  // namespace tarsk
