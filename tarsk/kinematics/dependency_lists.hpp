#pragma once
// Work lists of one equation numbering: dependency entries with their master terms, bounded
// by the memory option MEM (h = MEM / 13: h - 1 entries, 4h terms).
#include <span>
#include <vector>

#include "input/c_input.hpp"

namespace tarsk {

struct DependencyLists {
  std::vector<int> P{};     // P[k-1]: first master term of entry k; P.back() is the next free term
  std::vector<int> M{};     // master codes (10 x node + dof while building)
  std::vector<double> F{};  // factors
  int max_entries = 0;
  long long max_terms = 0;

  explicit DependencyLists(long long mem);
  // Appends one entry; returns its number. A list beyond its capacity stops the run.
  int add_entry(C_INPUT& c, std::span<const int> codes, std::span<const double> factors);
};

}  // namespace tarsk
