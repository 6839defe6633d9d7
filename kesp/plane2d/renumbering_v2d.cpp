// Level-structure node numbering.
#include "plane2d/renumbering_v2d.hpp"

#include <cstddef>

namespace kesp {

namespace {

// The sentinel of the searches: an empty minimum, and the status of a start node.
constexpr int kSentinel = 3125;

// The level structure rooted at root over the nodes it reaches: depth, width and last level.
struct Levels {
  // The width is the node count of the fullest level; both counts include the root's own level.
  int depth = 0, width = 0;
  std::vector<int> last;
};

// Walks breadth first, one level per pass. level_of is scratch indexed by node number, with entry
// 0 unused; it is cleared here, so one array serves repeated calls.
Levels build_levels(const NodeLists& lists, int root, std::vector<int>& level_of) {
  Levels s;
  std::fill(level_of.begin(), level_of.end(), 0);
  std::vector<int> level{root}, next;
  level_of[static_cast<std::size_t>(root)] = 1;
  while (!level.empty()) {
    ++s.depth;
    if (static_cast<int>(level.size()) > s.width) s.width = static_cast<int>(level.size());
    next.clear();
    for (int a : level) {
      for (int b : lists[static_cast<std::size_t>(a - 1)]) {
        if (level_of[static_cast<std::size_t>(b)] != 0) continue;
        level_of[static_cast<std::size_t>(b)] = s.depth + 1;
        next.push_back(b);
      }
    }
    if (next.empty()) s.last = level;
    level.swap(next);
  }
  return s;
}

}  // namespace

int level_structure_start(const NodeLists& lists, int root) {
  std::vector<int> level_of(lists.size() + 1, 0);
  // Each new root is strictly deeper, or equally deep and narrower, so the search ends. On the
  // chain 1-2-3-4 from root 2, depth 3 and width 2 give way to root 4 with depth 4 and width 1;
  // root 1 then only ties, and 4 is returned.
  for (;;) {
    const Levels s = build_levels(lists, root, level_of);
    int depth = s.depth, width = s.width, remembered = 0;
    for (int cand : s.last) {
      const Levels c = build_levels(lists, cand, level_of);
      if (c.depth > depth || (c.depth == depth && c.width < width)) {
        remembered = cand;
        depth = c.depth;
        width = c.width;
      }
    }
    if (remembered == 0) return root;
    root = remembered;
  }
}

std::vector<int> level_structure_numbering(const NodeLists& lists) {
  const int n = static_cast<int>(lists.size());
  // status is 0 for an untouched node, otherwise its place in front, so front[status[b]] is b
  // while b waits there.
  std::vector<int> number(static_cast<std::size_t>(n) + 1, 0), status(number.size(), 0), front(number.size(), 0);
  int f = 0, lowest_unnumbered = 1;
  auto enter_neighbours = [&](int a) {
    for (int b : lists[static_cast<std::size_t>(a - 1)]) {
      if (status[static_cast<std::size_t>(b)] != 0) continue;
      status[static_cast<std::size_t>(b)] = ++f;
      front[static_cast<std::size_t>(f)] = b;
    }
  };
  auto start_part = [&](int j) {
    while (number[static_cast<std::size_t>(lowest_unnumbered)] != 0) ++lowest_unnumbered;
    const int start = level_structure_start(lists, lowest_unnumbered);
    number[static_cast<std::size_t>(start)] = j;
    enter_neighbours(start);
    status[static_cast<std::size_t>(start)] = kSentinel;
  };
  if (n >= 1) start_part(1);
  for (int j = 2; j <= n; ++j) {
    int chosen = 0, best_grow = kSentinel, best_low = kSentinel;
    for (int q = 1; q <= f; ++q) {
      const int cand = front[static_cast<std::size_t>(q)];
      if (number[static_cast<std::size_t>(cand)] >= 1) continue;
      // The count starts at -1 because the numbered node leaves the front: two untouched
      // neighbours give a growth of 1.
      int grow = -1, low = kSentinel;
      for (int b : lists[static_cast<std::size_t>(cand - 1)]) {
        if (status[static_cast<std::size_t>(b)] == 0) ++grow;
        const int nb = number[static_cast<std::size_t>(b)];
        if (nb != 0 && nb < low) low = nb;
      }
      // Equal growth goes to the candidate touching the lowest number, then to the one met first
      // in the front.
      if (grow < best_grow || (grow == best_grow && low < best_low)) {
        chosen = cand;
        best_grow = grow;
        best_low = low;
      }
    }
    if (chosen == 0) {
      // The front ran empty: the next part of the mesh starts from its own start node.
      start_part(j);
      continue;
    }
    number[static_cast<std::size_t>(chosen)] = j;
    // The last front node fills the gap before new neighbours are appended. The chosen node keeps
    // its nonzero status, which stops it from entering the front again.
    const int p = status[static_cast<std::size_t>(chosen)];
    const int last = front[static_cast<std::size_t>(f)];
    status[static_cast<std::size_t>(last)] = p;
    front[static_cast<std::size_t>(p)] = last;
    --f;
    // A growth of -1 means no untouched neighbour, so there is nothing to enter.
    if (best_grow != -1) enter_neighbours(chosen);
  }
  // Entry 0 is dropped so that node i lands at i - 1.
  return std::vector<int>(number.begin() + 1, number.end());
}

}  // namespace kesp
