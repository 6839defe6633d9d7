// Node renumbering search over the element access.
#include "elements/renumbering.hpp"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "frame/element_access.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "veldran/edit_format.hpp"

namespace kesp {

// Derives a node numbering from element connectivity. setcon_v3d_ collects each node's neighbours,
// then passes the lists to number_by_neighbour_lists, which sorts them in place before the search,
// because the search numbers neighbours in list order. Each start node gets one breadth-first
// pass, and a pass replaces the best so far only when its spread is smaller. The result is kept as
// two inverse tables: LPNINV from new number to old, LPNTN from old to new.
std::vector<int> search_node_numbering(const std::vector<std::vector<int>>& lists, int input_spread) {
  const int n = static_cast<int>(lists.size());
  std::vector<int> best_order(static_cast<std::size_t>(n));
  std::iota(best_order.begin(), best_order.end(), 1);
  int best = input_spread;
  std::vector<int> order(static_cast<std::size_t>(n) + 1), num(static_cast<std::size_t>(n) + 1);
  for (int start = 1; start <= n; ++start) {
    std::fill(num.begin(), num.end(), 0);
    order[1] = start;
    num[static_cast<std::size_t>(start)] = 1;
    // lowest_unreached only moves forward within a pass, since a number once given is not taken
    // back.
    int count = 1, spread = 0, lowest_unreached = 1;
    bool abandoned = false;
    for (int at = 1; count < n && !abandoned; ++at) {
      if (at > count) {
        // The front ran empty: a part of the mesh not reached from the start goes on from its
        // lowest-numbered node.
        while (num[static_cast<std::size_t>(lowest_unreached)] != 0) ++lowest_unreached;
        num[static_cast<std::size_t>(lowest_unreached)] = ++count;
        order[static_cast<std::size_t>(count)] = lowest_unreached;
      }
      for (int b : lists[static_cast<std::size_t>(order[static_cast<std::size_t>(at)] - 1)]) {
        if (num[static_cast<std::size_t>(b)] != 0) continue;
        num[static_cast<std::size_t>(b)] = ++count;
        order[static_cast<std::size_t>(count)] = b;
        // Only the step that first reaches b is measured: at is the number of the node being
        // expanded, count that of b, so at 2 and count 5 give 3. With symmetric lists this covers
        // the other links too, as a link to an already numbered node is no longer than the one
        // that reached its later end.
        spread = std::max(spread, std::abs(at - count));
        if (spread > best) {
          abandoned = true;
          break;
        }
      }
    }
    // A tie is rejected as well, so the input order, or the earliest start node with that spread,
    // is kept.
    if (abandoned || spread >= best) continue;
    best = spread;
    std::copy(order.begin() + 1, order.end(), best_order.begin());
  }
  return best_order;
}

// Each pair of an element is visited from both ends, which makes the lists symmetric, as the
// search's spread measure needs.
int build_node_lists(Kesp& k, std::vector<std::vector<int>>& lists, bool limited) {
  ENTEROS& e = k.ent;
  lists.assign(static_cast<std::size_t>(e.NPOIN), {});
  int spread = 0, largest = 0;
  const ElementAccess& access = k.access;
  const int nelem = access.elements(k);
  int node[kMaxElementNodes];
  for (int el = 1; el <= nelem; ++el) {
    access.unpack(k, el);
    const int nnode = access.nodes(k, node);
    for (int i = 1; i <= nnode; ++i) {
      // Stored entries may be negative as last-appearance marks, so the magnitude is the node;
      // zero slots are skipped.
      const int a = std::abs(node[i - 1]);
      if (a == 0) continue;
      std::vector<int>& la = lists[static_cast<std::size_t>(a - 1)];
      for (int j = 1; j <= nnode; ++j) {
        const int b = std::abs(node[j - 1]);
        // Nodes sharing several elements meet repeatedly; the lookup keeps each neighbour once, so
        // list sizes are true neighbour counts.
        if (b == 0 || b == a || std::find(la.begin(), la.end(), b) != la.end()) continue;
        largest = std::max(largest, static_cast<int>(la.size()) + 1);
        if (limited && largest > e.MXCON) {
          stop_element_family(k, "MAX.NUM. CONECTIVITIES PER NODE EXCEEDED", "", e.MXCON, largest);
        }
        la.push_back(b);
        spread = std::max(spread, std::abs(a - b));
      }
    }
  }
  return spread;
}

void write_renumbering_table(Kesp& k, const char* line) {
  const MATRICES& m = k.mat;
  std::ostream& out = k.units.at(2).out();
  veldran::write_edit(out, "/, /, 10X, 'RENUMBERED NODES :', /, 10X, 16('-'), /, 7X, 'OLD', 7X, 'NEW', 17X, 'NEW', 7X, 'OLD', /");
  // The left pair reads old to new, the right pair new to old; both are indexed by the same i but
  // describe different nodes.
  for (int i = 1; i <= k.ent.NPOIN; ++i) veldran::write_edit(out, line, i, m.LPNTN(i), i, m.LPNINV(i));
}

void setcon_v3d_(Kesp& k) {
  std::vector<std::vector<int>> lists;
  const int spread = build_node_lists(k, lists, true);
  number_by_neighbour_lists(k, lists, spread);
  if (k.ent.KRENU == 1) write_renumbering_table(k, "5X, I6, 5X, I6, 10X, 5X, I6, 5X, I6");
}

void number_by_neighbour_lists(Kesp& k, std::vector<std::vector<int>>& lists, int spread) {
  MATRICES& m = k.mat;
  const int np = static_cast<int>(lists.size());
  for (int a = 1; a <= np; ++a) {
    std::vector<int>& la = lists[static_cast<std::size_t>(a - 1)];
    m.NUMCO(a) = static_cast<double>(la.size());
    // Neighbours with fewer neighbours first (a stable exchange sort, as the lists are short).
    for (std::size_t p = 0; p + 1 < la.size(); ++p) {
      for (std::size_t q = p + 1; q < la.size(); ++q) {
        // The sort key is the length of the neighbour's own list, which reordering does not
        // change, so lists already sorted do not disturb later ones.
        if (lists[static_cast<std::size_t>(la[p] - 1)].size() > lists[static_cast<std::size_t>(la[q] - 1)].size()) {
          std::swap(la[p], la[q]);
        }
      }
    }
    for (std::size_t q = 0; q < la.size(); ++q) m.LCONE(a, static_cast<int>(q) + 1) = la[q];
  }
  const std::vector<int> order = search_node_numbering(lists, spread);
  for (int n = 1; n <= np; ++n) m.LPNINV(n) = order[static_cast<std::size_t>(n - 1)];
  // Needs LPNINV complete and a permutation: order 3, 1, 2 gives LPNINV(1) = 3 and hence LPNTN(3)
  // = 1.
  for (int n = 1; n <= np; ++n) m.LPNTN(m.LPNINV(n)) = n;
}

}  // namespace kesp
