#pragma once
// Named node sets: ordered lists of node labels with an item cursor in each set, and the
// database of sets with a cursor of its own.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarsk {

struct NODE_SET {
  std::string name;         // at most 30 characters, trailing blanks dropped; blank when new
  std::vector<int> labels;  // in the order added; may repeat
  std::size_t cur = 0;      // item cursor: index of the item at hand, labels.size() past the end
};

struct NSETS_DB {
  std::vector<std::unique_ptr<NODE_SET>> sets;  // database order; set addresses are stable
  std::size_t cur = 0;                          // database cursor, sets.size() past the end
};

// Set operations. The FLAG results are 0 on success and -1 at the end of the set.
void NS_INI(NODE_SET& ns);
void PUT_NSNAME(NODE_SET& ns, std::string_view name);
void ADD_AT_END(NODE_SET& ns, int label);
void NS_HEAD(NODE_SET& ns);
int NS_NEXT(NODE_SET& ns);
bool END_NS(const NODE_SET& ns);
int GET_LABEL(const NODE_SET& ns, int* flag = nullptr);
int GET_LENGTH(const NODE_SET& ns);
bool EMPTY(const NODE_SET& ns);
// Finds LABEL from the cursor on; starts again at the head when the label at the cursor is
// greater than LABEL or when the cursor is past the end.
bool NS_SEARCH(NODE_SET& ns, int label);
int DELETE_NODE(NODE_SET& ns);
void DALLOC_LIST(NODE_SET& ns);

// Database operations.
void NSDB_INI(NSETS_DB& db);
// Appends the set (moved in) and puts the database cursor on it; returns the stored set.
NODE_SET* ADD_NS_AT_END(NSETS_DB& db, NODE_SET&& ns);
// Finds a set by name (trailing blanks ignored); the cursor stays on it, or ends past the
// last set when none matches. Returns the set or nullptr.
NODE_SET* NSDB_SEARCH(NSETS_DB& db, std::string_view name);
NODE_SET* NSDB_HEAD(NSETS_DB& db);
NODE_SET* NSDB_NEXT(NSETS_DB& db);
bool END_NSDB(const NSETS_DB& db);
// Name of the current set; blank and FLAG -1 past the end.
std::string GET_NSNAME(const NSETS_DB& db, int* flag = nullptr);
int GET_NSETS(const NSETS_DB& db);
bool EMPTY_NSDB(const NSETS_DB& db);
// Removes the current set; the cursor moves to the next set. -1 when there is none.
int DELETE_NS(NSETS_DB& db);

}  // namespace tarsk
