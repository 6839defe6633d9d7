#include "model/node_graph.hpp"

#include <algorithm>
#include <cstdint>

namespace tarsk {

void LABGRAF(int NNODE, int NELEM, const FArray<int>& LNODS, FArray<int>& IDX, LEDGE& ledge) {
  const int nn = std::max(NNODE, 0);
  const int nel = std::max(NELEM, 0);
  IDX.allocate(nn, nel);
  const std::size_t total = static_cast<std::size_t>(nn) * nel;

  // Places sorted by node identifier, then by place: each run of one identifier lists its
  // occurrences in element and position order, and its first place is its first occurrence.
  // Key: the identifier (made unsigned, order kept) in the high half, the place in the low.
  std::vector<std::uint64_t> place(total);
  for (std::size_t p = 0; p < total; ++p) {
    const int id = LNODS(static_cast<int>(p % nn) + 1, static_cast<int>(p / nn) + 1);
    const std::uint32_t key = static_cast<std::uint32_t>(id) ^ 0x80000000u;
    place[p] = (static_cast<std::uint64_t>(key) << 32) | static_cast<std::uint64_t>(p);
  }
  std::sort(place.begin(), place.end());
  auto id_of = [&](std::size_t i) { return static_cast<std::uint32_t>(place[i] >> 32); };
  auto place_of = [&](std::size_t i) { return static_cast<std::uint32_t>(place[i]); };

  // Runs, ordered by their first occurrence, get the compact numbers 1, 2, ...
  std::vector<std::size_t> run_start;
  for (std::size_t i = 0; i < total; ++i)
    if (i == 0 || id_of(i) != id_of(i - 1)) run_start.push_back(i);
  std::vector<std::size_t> runs(run_start.size());
  for (std::size_t r = 0; r < runs.size(); ++r) runs[r] = r;
  std::sort(runs.begin(), runs.end(), [&](std::size_t a, std::size_t b) {
    return place_of(run_start[a]) < place_of(run_start[b]);
  });

  ledge.FIRST.assign(runs.size() + 1, 0);
  ledge.ITEMS.clear();
  ledge.ITEMS.reserve(total);
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const std::size_t r = runs[k];
    const std::size_t end = r + 1 < run_start.size() ? run_start[r + 1] : total;
    for (std::size_t i = run_start[r]; i < end; ++i) {
      const std::uint32_t p = place_of(i);
      const int j = static_cast<int>(p % nn) + 1, e = static_cast<int>(p / nn) + 1;
      IDX(j, e) = static_cast<int>(k) + 1;
      ledge.ITEMS.push_back(NODS{e, j});
    }
    ledge.FIRST[k + 1] = static_cast<int>(ledge.ITEMS.size());
  }
  if (total == 0) ledge.FIRST.clear();
}

void DALLOC_LEDGE(LEDGE& ledge) {
  std::vector<int>().swap(ledge.FIRST);
  std::vector<NODS>().swap(ledge.ITEMS);
}

}  // namespace tarsk
