/*
 * Keeps node sets as lists of labels in the order they were added, and a database of such sets,
 * both walked with a cursor index. A cursor at or beyond the size means there is no current item.
 * The database owns its sets through pointers, so the addresses it hands out stay valid when more
 * sets are added.
 */
#include "run/node_sets.hpp"

#include "input/number_text.hpp"

namespace tarsk {

void NS_INI(NODE_SET& ns) {
  ns.name.clear();
  ns.labels.clear();
  ns.cur = 0;
}

void PUT_NSNAME(NODE_SET& ns, std::string_view name) { ns.name = rtrim(name.substr(0, 30)); }

void ADD_AT_END(NODE_SET& ns, int label) {
  ns.labels.push_back(label);
  ns.cur = ns.labels.size() - 1;
}

void NS_HEAD(NODE_SET& ns) { ns.cur = 0; }

// The step off the last label also returns 0; -1 comes only when the cursor was already past the
// end.
int NS_NEXT(NODE_SET& ns) {
  if (ns.cur >= ns.labels.size()) return -1;
  ++ns.cur;
  return 0;
}

bool END_NS(const NODE_SET& ns) { return ns.cur >= ns.labels.size(); }

int GET_LABEL(const NODE_SET& ns, int* flag) {
  if (ns.cur >= ns.labels.size()) {
    if (flag) *flag = -1;
    return 0;
  }
  if (flag) *flag = 0;
  return ns.labels[ns.cur];
}

int GET_LENGTH(const NODE_SET& ns) { return static_cast<int>(ns.labels.size()); }

bool EMPTY(const NODE_SET& ns) { return ns.labels.empty(); }

bool NS_SEARCH(NODE_SET& ns, int label) {
  // The search goes on from the cursor unless the current label is above the target, so it relies
  // on ascending labels. In 10, 20, 30 with the cursor on 20, a search for 30 starts at 20 and one
  // for 10 starts at the head.
  if (ns.cur >= ns.labels.size() || ns.labels[ns.cur] > label) ns.cur = 0;
  for (; ns.cur < ns.labels.size(); ++ns.cur)
    if (ns.labels[ns.cur] == label) return true;
  return false;
}

int DELETE_NODE(NODE_SET& ns) {
  if (ns.cur >= ns.labels.size()) return -1;
  // This is taken before the erase, which changes the size it compares with.
  const bool was_last = ns.cur + 1 == ns.labels.size();
  ns.labels.erase(ns.labels.begin() + static_cast<std::ptrdiff_t>(ns.cur));
  if (was_last) ns.cur = 0;  // back to the head; the item after it is now at the cursor otherwise
  return 0;
}

void DALLOC_LIST(NODE_SET& ns) {
  ns.labels.clear();
  ns.cur = 0;
}

void NSDB_INI(NSETS_DB& db) {
  db.sets.clear();
  db.cur = 0;
}

NODE_SET* ADD_NS_AT_END(NSETS_DB& db, NODE_SET&& ns) {
  db.sets.push_back(std::make_unique<NODE_SET>(std::move(ns)));
  db.cur = db.sets.size() - 1;
  return db.sets.back().get();
}

NODE_SET* NSDB_SEARCH(NSETS_DB& db, std::string_view name) {
  const std::string_view n = rtrim(name);
  for (db.cur = 0; db.cur < db.sets.size(); ++db.cur)
    if (db.sets[db.cur]->name == n) return db.sets[db.cur].get();
  return nullptr;
}

NODE_SET* NSDB_HEAD(NSETS_DB& db) {
  db.cur = 0;
  if (db.sets.empty()) return nullptr;
  NS_HEAD(*db.sets[0]);
  return db.sets[0].get();
}

// The cursor of the set reached is rewound too, so its labels can be walked at once; null ends the
// walk.
NODE_SET* NSDB_NEXT(NSETS_DB& db) {
  if (db.cur < db.sets.size()) ++db.cur;
  if (db.cur >= db.sets.size()) return nullptr;
  NS_HEAD(*db.sets[db.cur]);
  return db.sets[db.cur].get();
}

bool END_NSDB(const NSETS_DB& db) { return db.cur >= db.sets.size(); }

std::string GET_NSNAME(const NSETS_DB& db, int* flag) {
  if (db.cur >= db.sets.size()) {
    if (flag) *flag = -1;
    return std::string();
  }
  if (flag) *flag = 0;
  return db.sets[db.cur]->name;
}

int GET_NSETS(const NSETS_DB& db) { return static_cast<int>(db.sets.size()); }

bool EMPTY_NSDB(const NSETS_DB& db) { return db.sets.empty(); }

int DELETE_NS(NSETS_DB& db) {
  if (db.cur >= db.sets.size()) return -1;
  // This destroys the set, so pointers to it obtained earlier become invalid.
  db.sets.erase(db.sets.begin() + static_cast<std::ptrdiff_t>(db.cur));
  return 0;  // the cursor index now holds the next set (or is past the end)
}

}  // namespace tarsk
