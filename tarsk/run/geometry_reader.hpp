#pragma once
// Node numbering: the label-ordered node list used while reading nodes, and the conversion of
// a node label into its internal number.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "run/farray.hpp"

namespace tarsk {

struct Tarsk;
struct NODE_SET;
struct SEGMENT_REC;

// One node while it is read.
struct NODE_RECORD {
  int label = 0;
  std::array<double, 3> coorin{};  // initial coordinates
  std::array<double, 3> coorpr{};  // previous-step coordinates
  std::array<double, 3> coorcu{};  // current coordinates
  std::array<double, 3> euler{};   // Euler angles
  std::array<double, 3> nodsys{};  // nodal-system angles
  std::array<double, 13> veloc{};  // velocities
};

// Node list in ascending label order, each label once, with a current record.
// The records sit in a pool; the ordered index maps each label to its record.
struct NDINF_DB {
  using Index = std::map<int, std::uint32_t>;
  Index recs;                     // label -> position in pool, ascending labels
  std::vector<NODE_RECORD> pool;  // records; a deleted record stays unused in the pool
  Index::iterator cur = recs.end();  // end(): no current record
  NODE_RECORD& record(Index::const_iterator it) { return pool[it->second]; }
  const NODE_RECORD& record(Index::const_iterator it) const { return pool[it->second]; }
  NODE_RECORD buffer;  // copy of the record reached by the last search

  NDINF_DB() = default;
  NDINF_DB(const NDINF_DB&) = delete;
  NDINF_DB& operator=(const NDINF_DB&) = delete;
};

void LN_INI(NDINF_DB& l);
void L_HEAD(NDINF_DB& l);
bool L_NEXT(NDINF_DB& l);  // returns END
bool EOL(const NDINF_DB& l);
bool EMPTY(const NDINF_DB& l);
int GET_NPOIN(const NDINF_DB& l);
bool GET_NDATA(NODE_RECORD& rec, const NDINF_DB& l);  // returns END
bool PUT_NDATA(NDINF_DB& l, const NODE_RECORD& rec);  // returns END; the label is kept
int GET_NLABEL(const NDINF_DB& l);                     // 0 without a current record
// Insertions keep the list in label order (a record with a label already held replaces
// it); the record inserted becomes current.
void ADD_ND_AT_END(NDINF_DB& l, const NODE_RECORD& rec);
void INSERT_AT_HEAD(NDINF_DB& l, const NODE_RECORD& rec);
void INSERT_NODE(NDINF_DB& l, const NODE_RECORD& rec);
void L_INSERT(NDINF_DB& l, const NODE_RECORD& rec);
void GTER_EQ(NDINF_DB& l, int label);
bool L_SEARCH(NDINF_DB& l, int label);  // returns FOUND
bool DELETE_ND(NDINF_DB& l);            // returns END
void DALLOC_LIST_NDATA(NDINF_DB& l);
bool QUASI_EOL(const NDINF_DB& l, int label);

// Reads the GEOMETRY_DEFINITION block of a strategy, numbers the nodes in ascending label
// order and builds the node arrays and node sets. STRATEGY_CODE is "NEW   " in the first
// strategy; it becomes "NSTRA2" when a mesh that existed before is renumbered.
void RDCOOR(Tarsk& t, std::string& STRATEGY_CODE);

// The nodes of the model into the node list (nodal systems held as matrices back to angles),
// the node arrays released; with DELETION the optional node-deletion block of the strategy
// may then remove nodes from the list.
void gather_existing_nodes(Tarsk& t, NDINF_DB& l, bool deletion);
// Node arrays from the node list, internal numbers in label order; the list is emptied.
void build_node_arrays(Tarsk& t, NDINF_DB& l);

// Modules that store internal node numbers convert them after a renumbering, in this order.
// Each maps an old number k to the label OLDLAB(k) and that label to its new number with
// CHNODE (whose warning is off meanwhile).
enum RenumberStep : int {
  RENUMBER_ELEMENTS,        // element families, task "UPDLON"
  RENUMBER_KINEMATICS,      // kinematic-condition tables
  RENUMBER_CONC_MASSES,     // concentrated masses, when there are any
  RENUMBER_OUTPUT,          // output requests
  RENUMBER_DAMPING,         // damping data
  RENUMBER_LOADS,           // load sets
  RENUMBER_CONTACT,         // contact, task "UPDLON"
  RENUMBER_MASS_SCALING,    // fibres of selective mass scaling
  RENUMBER_STEPS
};

// Routines of other modules that the geometry reader calls; installed by those modules at
// start-up (an empty slot is skipped).
struct NodeNumberingLinks {
  std::array<void (*)(Tarsk&), RENUMBER_STEPS> renumber{};
  // The optional node-deletion block of a later strategy, on the node list.
  void (*DELNOD)(Tarsk&, NDINF_DB&, int IWRIT) = nullptr;
};

// Converts every module's node numbers from OLDLAB to the current LABEL, in the order above.
void renumber_modules(Tarsk& t);

// Internal number of the node with label L; 0 (with an error or warning line on the console
// and the log) when there is none.
int CHNODE(Tarsk& t, int L);

// Internal number of a label that must name a node: a label that names none stops the run
// with a message naming WHO and the label.
int node_of_label(Tarsk& t, int L, const char* who);

// TABLE(N, 2): sorts the rows by the keys in column 1, column 2 receiving the initial
// positions; two equal keys stop the run.
void SRTIND(Tarsk& t, FArray<int>& TABLE, int N);

// For N segments of three internal node numbers: X(1:3,k) = COOR(I1, node j of segment k),
// Y(1:3,k) = COOR(I2, node j), j = 1..3.
void COORDS(Tarsk& t, int I1, int I2, int N, const std::vector<SEGMENT_REC>& segs,
            FArray<double>& X, FArray<double>& Y, const FArray<double>& COOR);

// Internal numbers of the labels of a node set, in set order; a label that names no node
// stops the run with a message naming WHO, the label and the set.
std::vector<int> set_nodes(Tarsk& t, const NODE_SET& ns, const char* who);

}  // namespace tarsk
