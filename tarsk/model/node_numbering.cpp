// The label-ordered node list of the readers, and CHNODE.
#include <cstdio>
#include <string>

#include "input/fatal_stops.hpp"
#include "model/model_messages.hpp"
#include "run/geometry_reader.hpp"
#include "run/node_sets.hpp"
#include "run/surfaces.hpp"
#include "run/tarsk.hpp"
#include "veldran/list_directed.hpp"
#include <algorithm>
#include <utility>

namespace tarsk {

// recs is an index ordered by label that holds positions in pool, where the records lie; cur is
// the current entry, and the end of recs means there is none. The swap gives back the memory of
// the pool, which clear would keep.
void LN_INI(NDINF_DB& l) {
  l.recs.clear();
  std::vector<NODE_RECORD>().swap(l.pool);
  l.cur = l.recs.end();
}

void L_HEAD(NDINF_DB& l) { l.cur = l.recs.begin(); }

// True means there was no record to step from. The step off the last record still returns false,
// so test EOL afterwards.
bool L_NEXT(NDINF_DB& l) {
  if (l.cur == l.recs.end()) return true;
  ++l.cur;
  return false;
}

bool EOL(const NDINF_DB& l) { return l.cur == l.recs.end(); }

bool EMPTY(const NDINF_DB& l) { return l.recs.empty(); }

int GET_NPOIN(const NDINF_DB& l) { return static_cast<int>(l.recs.size()); }

bool GET_NDATA(NODE_RECORD& rec, const NDINF_DB& l) {
  if (l.cur == l.recs.end()) return true;
  rec = l.record(l.cur);
  return false;
}

bool PUT_NDATA(NDINF_DB& l, const NODE_RECORD& rec) {
  if (l.cur == l.recs.end()) return true;
  NODE_RECORD& r = l.record(l.cur);
  r = rec;
  // rec may carry another label, but the index key does not change, so the record keeps the label
  // it is filed under.
  r.label = l.cur->first;
  return false;
}

int GET_NLABEL(const NDINF_DB& l) { return l.cur == l.recs.end() ? 0 : l.cur->first; }

namespace {

// Inserts a new label right before `hint`, or replaces the record of a label already held.
NDINF_DB::Index::iterator put_record(NDINF_DB& l, NDINF_DB::Index::iterator hint,
                                     const NODE_RECORD& rec) {
  // A new label gets the next pool position. emplace_hint leaves an existing entry alone, and its
  // position is below the pool size: with 5 records in the pool, 5 means new and 0 to 4 mean
  // replace.
  const auto pos = static_cast<std::uint32_t>(l.pool.size());
  auto it = l.recs.emplace_hint(hint, rec.label, pos);
  if (it->second == pos)
    l.pool.push_back(rec);
  else
    l.record(it) = rec;
  return it;
}

}  // namespace

void L_INSERT(NDINF_DB& l, const NODE_RECORD& rec) {
  // Labels given in ascending order go in right after the current record at constant cost.
  if (l.cur != l.recs.end() && l.cur->first < rec.label) {
    auto next = std::next(l.cur);
    if (next == l.recs.end() || rec.label < next->first) {
      l.cur = put_record(l, next, rec);
      return;
    }
  }
  l.cur = put_record(l, l.recs.lower_bound(rec.label), rec);
}

// The record goes to the end only when its label is above the last one; otherwise it takes its
// place in label order.
void ADD_ND_AT_END(NDINF_DB& l, const NODE_RECORD& rec) {
  if (!l.recs.empty() && std::prev(l.recs.end())->first < rec.label)
    l.cur = put_record(l, l.recs.end(), rec);
  else
    L_INSERT(l, rec);
}

void INSERT_AT_HEAD(NDINF_DB& l, const NODE_RECORD& rec) { L_INSERT(l, rec); }

void INSERT_NODE(NDINF_DB& l, const NODE_RECORD& rec) { L_INSERT(l, rec); }

void GTER_EQ(NDINF_DB& l, int label) { l.cur = l.recs.lower_bound(label); }

// A hit makes the record current and copies it to buffer. An empty list leaves buffer as it was.
bool L_SEARCH(NDINF_DB& l, int label) {
  auto it = l.recs.find(label);
  if (it != l.recs.end()) {
    l.cur = it;
    l.buffer = l.record(it);
    return true;
  }
  // Not found: the walk ran to the end of the list; no current record, and the buffer holds
  // the last record visited.
  if (!l.recs.empty()) l.buffer = l.record(std::prev(l.recs.end()));
  l.cur = l.recs.end();
  return false;
}

bool DELETE_ND(NDINF_DB& l) {
  if (l.cur == l.recs.end()) return true;
  // The pool slot of the erased record stays, which keeps the positions of the others valid. With
  // labels 10, 20, 30, deleting 20 makes 30 current, and deleting 30 makes 10 current.
  l.cur = l.recs.erase(l.cur);
  if (l.cur == l.recs.end()) l.cur = l.recs.begin();
  return false;
}

void DALLOC_LIST_NDATA(NDINF_DB& l) { LN_INI(l); }

bool QUASI_EOL(const NDINF_DB& l, int label) {
  return l.cur == l.recs.end() || label < l.cur->first;
}

namespace {

// An integer right-aligned in 8 columns, asterisks when it does not fit.
std::string i8(int v) {
  char buf[32];
  const int n = std::snprintf(buf, sizeof buf, "%8d", v);
  if (n > 8) return std::string(8, '*');
  return buf;
}

}  // namespace

// Returns the position of the label in LABEL, counted from 1, or 0 when it is not there. LABEL
// must be in ascending order because the search bisects.
int CHNODE(Tarsk& t, int L) {
  if (L < 1) {
    model_console_log(t, " ERROR, invalid node labeld:" + i8(L));
    return 0;
  }
  const FArray<int>& lab = t.npo.LABEL;
  const int npoin = static_cast<int>(lab.size());
  if (npoin > 0) {
    if (lab(1) == L) return 1;
    if (lab(npoin) == L) return npoin;
    if (L > lab(1) && L < lab(npoin)) {
      int lo = 1, hi = npoin;
      // lab(lo) < L < lab(hi) holds throughout. With labels 10, 20, 30, 40, 50, label 40 is found
      // at mid 4 after mid 3; for 35 the bounds close to 3 and 4, mid equals lo and the loop ends.
      for (;;) {
        const int mid = (lo + hi) / 2;
        if (lab(mid) == L) return mid;
        if (mid == lo) break;
        if (lab(mid) > L)
          hi = mid;
        else
          lo = mid;
      }
    }
  }
  if (t.npo.chnode_warning) model_console_log(t, " WARNING, check node label:" + i8(L));
  return 0;
}

int node_of_label(Tarsk& t, int L, const char* who) {
  const int n = CHNODE(t, L);
  if (n < 1) model_stop(t, std::string(who) + ": node label not found: " + std::to_string(L));
  return n;
}

}  // namespace tarsk

namespace tarsk {

// Gives one node number per label, in the order of the set and with repeated labels kept.
std::vector<int> set_nodes(Tarsk& t, const NODE_SET& ns, const char* who) {
  std::vector<int> out;
  out.reserve(ns.labels.size());
  for (int label : ns.labels) {
    const int n = CHNODE(t, label);
    if (n < 1)
      model_stop(t, std::string(who) + ": node label not found: " + std::to_string(label) +
                        " (node set " + ns.name + ")");
    out.push_back(n);
  }
  return out;
}

}  // namespace tarsk

namespace tarsk {

// Sorts column 1 and puts into column 2 the row each label came from: 30, 10, 20 becomes 10, 20,
// 30 with rows 2, 3, 1.
void SRTIND(Tarsk& t, FArray<int>& TABLE, int N) {
  const int n = std::min(std::max(N, 0), TABLE.extent(1));
  std::vector<std::pair<int, int>> rows(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) rows[static_cast<std::size_t>(i) - 1] = {TABLE(i, 1), i};
  std::sort(rows.begin(), rows.end());
  for (int i = 1; i <= n; ++i) {
    TABLE(i, 1) = rows[static_cast<std::size_t>(i) - 1].first;
    TABLE(i, 2) = rows[static_cast<std::size_t>(i) - 1].second;
  }
  // Equal labels are neighbours after the sort, so comparing adjacent rows is enough to find a
  // duplicate.
  for (int i = 2; i <= n; ++i) {
    if (TABLE(i, 1) == TABLE(i - 1, 1)) {
      std::string line = veldran::format_list(" Two nodes have the same label", TABLE(i, 1));
      if (!line.empty() && line.back() == '\n') line.pop_back();
      model_listing(t, line);
      RUNEN3(t.c_input, " SRTIND: 2 nodes have the same labl");
    }
  }
}

// segs must hold node numbers, as CHNODL leaves them, and not labels. I1 and I2 pick the
// coordinates: 1 and 3 put the first into X and the third into Y.
void COORDS(Tarsk& t, int I1, int I2, int N, const std::vector<SEGMENT_REC>& segs,
            FArray<double>& X, FArray<double>& Y, const FArray<double>& COOR) {
  const int n = std::min(std::max(N, 0), static_cast<int>(segs.size()));
  const int npoin = COOR.extent(2);
  if (I1 < 1 || I1 > COOR.extent(1) || I2 < 1 || I2 > COOR.extent(1))
    model_stop(t, "COORDS: coordinate index out of range");
  // The arrays are replaced only when too small, so columns beyond n can hold values of an earlier
  // call.
  if (X.extent(1) < 3 || X.extent(2) < n) X.allocate(3, n);
  if (Y.extent(1) < 3 || Y.extent(2) < n) Y.allocate(3, n);
  for (int k = 1; k <= n; ++k)
    for (int j = 1; j <= 3; ++j) {
      const int node = segs[static_cast<std::size_t>(k) - 1].n[static_cast<std::size_t>(j) - 1];
      if (node < 1 || node > npoin)
        model_stop(t, "COORDS: node number out of range: " + std::to_string(node));
      X(j, k) = COOR(I1, node);
      Y(j, k) = COOR(I2, node);
    }
}

}  // namespace tarsk
