/*
 * Manages surfaces as lists of segments and turns them into connectivity tables and node lists.
 * CHNODL replaces the node labels of a list by node numbers in place. GET_NODES looks labels up
 * itself, so it needs a list that CHNODL has not changed, while STORE_SEGS copies the entries as
 * they stand.
 */
#include "run/surfaces.hpp"

#include <algorithm>
#include <string>

#include "input/number_text.hpp"
#include "model/model_messages.hpp"
#include "run/geometry_reader.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

void NEW_SRF(SURFACE_REC& s) {
  s.name.clear();
  s.NSEG = 0;
  s.segs.clear();
}

void DALLOC_SRF(SURFACE_REC& s) {
  s.name.clear();
  s.NSEG = 0;
  std::vector<SEGMENT_REC>().swap(s.segs);
}

void ADD_SEG(const SEGMENT_REC& g, std::vector<SEGMENT_REC>& list) { list.push_back(g); }

void DELETE_SEG(std::vector<SEGMENT_REC>& list) { list.clear(); }

// Run it once per list: a second run would look up node numbers as if they were labels. Zero
// entries stay zero.
void CHNODL(Tarsk& t, int NNODE, std::vector<SEGMENT_REC>& list, int NSEG) {
  const int nseg = std::min<int>(NSEG, static_cast<int>(list.size()));
  const int nn = std::clamp(NNODE, 0, 5);
  for (int k = 0; k < nseg; ++k)
    for (int j = 0; j < nn; ++j) {
      int& slot = list[static_cast<std::size_t>(k)].n[static_cast<std::size_t>(j)];
      if (slot != 0) slot = node_of_label(t, slot, "CHNODL");
    }
}

void STORE_SEGS(const std::vector<SEGMENT_REC>& list, FArray<int>& LNODS, int NNODE,
                int* NSTORED) {
  // NSTORED is not written for an empty list, so the caller must give it a value beforehand.
  if (list.empty()) return;
  const int nn = std::clamp(NNODE, 1, 5);
  // Columns needed: one per segment, two per quadrilateral split into triangles.
  int need = 0;
  // A fourth node that is 0 or repeats the third marks a triangle. This test must stay equal to
  // the one in the filling loop, or the column count would be wrong.
  for (const SEGMENT_REC& g : list)
    need += (nn == 3 && g.n[3] != 0 && g.n[3] != g.n[2]) ? 2 : 1;
  if (LNODS.extent(1) < nn || LNODS.extent(2) < need) LNODS.allocate(nn, need);
  int col = 0;
  for (const SEGMENT_REC& g : list) {
    ++col;
    for (int j = 1; j <= nn; ++j) LNODS(j, col) = g.n[static_cast<std::size_t>(j - 1)];
    // With NNODE 3, nodes 1 2 3 4 give columns 1 2 3 and 1 3 4, while 1 2 3 3 gives only the
    // first.
    if (nn == 3 && g.n[3] != 0 && g.n[3] != g.n[2]) {
      ++col;
      LNODS(1, col) = g.n[0];
      LNODS(2, col) = g.n[2];
      LNODS(3, col) = g.n[3];
    }
  }
  if (NSTORED) *NSTORED = col;
}

void ADD_SRF2(SURFACE_REC&& s, std::vector<SURFACE_REC>& list) { list.push_back(std::move(s)); }

// The index counts from 0, and the -1 for no match is ignored by DEL_SRF.
int SRCH_SRF(const std::vector<SURFACE_REC>& list, std::string_view NAME) {
  const std::string_view n = rtrim(NAME);
  for (std::size_t i = 0; i < list.size(); ++i)
    if (rtrim(list[i].name) == n) return static_cast<int>(i);
  return -1;
}

void DEL_SRF(std::vector<SURFACE_REC>& list, int index) {
  if (index >= 0 && index < static_cast<int>(list.size()))
    list.erase(list.begin() + index);
}

// The first four nodes must agree in order: 1 2 3 4 does not match 2 3 4 1. Only the first equal
// segment goes, and the loop must end there because erase invalidates the iterator.
void DEL_ESRF(const SEGMENT_REC& g, std::vector<SEGMENT_REC>& list) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (std::equal(g.n.begin(), g.n.begin() + 4, it->n.begin())) {
      list.erase(it);
      return;
    }
  }
}

std::vector<int> GET_NODES(Tarsk& t, const std::vector<SEGMENT_REC>& list, int NNODE,
                           int NSEG) {
  const int nseg = std::min<int>(NSEG, static_cast<int>(list.size()));
  const int nn = std::clamp(NNODE, 0, 5);
  std::vector<int> out;
  out.reserve(static_cast<std::size_t>(nseg) * nn);
  for (int k = 0; k < nseg; ++k)
    for (int j = 0; j < nn; ++j) {
      const int label = list[static_cast<std::size_t>(k)].n[static_cast<std::size_t>(j)];
      if (label != 0) out.push_back(node_of_label(t, label, "GET_NODES"));
    }
  // unique removes only neighbouring repeats, so the sort has to come first.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Entries are compared as stored, without a label lookup: segments 1 2 3 and 2 3 4 with NNODE 3
// give 4.
int COUNT_NODES(const std::vector<SEGMENT_REC>& list, int NNODE, int NSEG) {
  const int nseg = std::min<int>(NSEG, static_cast<int>(list.size()));
  const int nn = std::clamp(NNODE, 0, 5);
  std::vector<int> v;
  v.reserve(static_cast<std::size_t>(nseg) * nn);
  for (int k = 0; k < nseg; ++k)
    for (int j = 0; j < nn; ++j) v.push_back(list[static_cast<std::size_t>(k)].n[static_cast<std::size_t>(j)]);
  std::sort(v.begin(), v.end());
  return static_cast<int>(std::unique(v.begin(), v.end()) - v.begin());
}

}  // namespace tarsk
