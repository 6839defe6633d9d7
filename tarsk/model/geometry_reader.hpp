#pragma once
// Node numbering: the label-ordered node list used while reading nodes, and the conversion of
// a node label into its internal number.
#include <array>
#include <map>

namespace tarsk {

struct Tarsk;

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
struct NDINF_DB {
  std::map<int, NODE_RECORD> recs;
  std::map<int, NODE_RECORD>::iterator cur = recs.end();  // end(): no current record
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

// Internal number of the node with label L; 0 (with an error or warning line on the console
// and the log) when there is none.
int CHNODE(Tarsk& t, int L);

// Internal number of a label that must name a node: a label that names none stops the run
// with a message naming WHO and the label.
int node_of_label(Tarsk& t, int L, const char* who);

}  // namespace tarsk
