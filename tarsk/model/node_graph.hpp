#pragma once
// Compact node graph of an element set: the distinct nodes numbered 1, 2, ... in order of
// first occurrence, and for each the places (element, local position) where it occurs.
#include <span>
#include <vector>

#include "run/farray.hpp"

namespace tarsk {

struct NODS {
  int elem = 0;  // element number
  int pos = 0;   // local position in the element
};

// Occurrences per compact node, stored contiguously: node k has items FIRST[k-1] to FIRST[k]-1.
struct LEDGE {
  std::vector<int> FIRST;
  std::vector<NODS> ITEMS;

  int size() const { return FIRST.empty() ? 0 : static_cast<int>(FIRST.size()) - 1; }
  int count(int k) const { return FIRST[k] - FIRST[k - 1]; }
  std::span<const NODS> items(int k) const {
    return {ITEMS.data() + FIRST[k - 1], static_cast<std::size_t>(count(k))};
  }
};

// LNODS: at least NNODE rows and NELEM columns; the first NNODE rows of each column are the
// element's node identifiers. IDX(NNODE, NELEM) receives the compact numbers; LEDGE the
// occurrences of each compact node in increasing element and then position order.
void LABGRAF(int NNODE, int NELEM, const FArray<int>& LNODS, FArray<int>& IDX, LEDGE& ledge);

// Releases the graph.
void DALLOC_LEDGE(LEDGE& ledge);

}  // namespace tarsk
