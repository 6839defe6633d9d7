// Boundary sides of 2-D element sets and boundary faces of solid element sets.
// A side or face is interior when a later element holds the same side in the opposite
// direction (or the same face); the first such match in element order pairs them off.
// Matches are found through sorted keys instead of comparing every pair of elements; the
// results and their order are those of the element-by-element comparison.
#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <unordered_map>

#include "run/surfaces.hpp"

namespace tarsk {

void SURF03(SURFACE_REC& surface, const FArray<int>& LNODS, int NNODE, int NELEM) {
  surface.segs.clear();
  surface.NSEG = 0;
  const int nn = NNODE;
  if (nn < 1 || LNODS.extent(1) < nn) return;
  const int nel = std::clamp(NELEM, 0, LNODS.extent(2));
  const std::size_t nsides = static_cast<std::size_t>(nn > 0 ? nn : 0) * nel;
  auto start_of = [&](std::size_t s) {
    return LNODS(static_cast<int>(s % nn) + 1, static_cast<int>(s / nn) + 1);
  };
  auto end_of = [&](std::size_t s) {
    return LNODS(static_cast<int>((s % nn + 1) % nn) + 1, static_cast<int>(s / nn) + 1);
  };

  // Directed sides sorted by (start, end, position).
  struct Side {
    std::uint64_t key;  // start and end node, order kept
    std::uint32_t pos;
    bool operator<(const Side& o) const { return key != o.key ? key < o.key : pos < o.pos; }
  };
  auto key_of = [](int a, int b) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a) ^ 0x80000000u) << 32) |
           (static_cast<std::uint32_t>(b) ^ 0x80000000u);
  };
  std::vector<int> sa(nsides), sb(nsides);
  std::vector<Side> order;
  order.reserve(nsides);
  for (std::size_t s = 0; s < nsides; ++s) {
    sa[s] = start_of(s);
    sb[s] = end_of(s);
    if (sa[s] != sb[s]) order.push_back(Side{key_of(sa[s], sb[s]), static_cast<std::uint32_t>(s)});
  }
  std::sort(order.begin(), order.end());

  std::vector<int> side(nsides, 0);
  std::vector<int> bstart, bend;  // boundary side k (1-based) at index k-1
  for (std::size_t s = 0; s < nsides; ++s) {
    if (side[s] != 0) continue;
    const int a = sa[s], b = sb[s];
    if (a == b) {
      side[s] = -1;
      continue;
    }
    // Sides running from b to a, in element and side order.
    const std::uint64_t rev = key_of(b, a);
    auto it = std::lower_bound(order.begin(), order.end(), Side{rev, 0});
    const std::size_t e = s / nn;
    bool matched = false;
    for (; it != order.end() && it->key == rev; ++it) {
      if (it->pos / nn > e && side[it->pos] == 0) {
        side[it->pos] = -1;
        side[s] = -1;
        matched = true;
        break;
      }
    }
    if (!matched) {
      bstart.push_back(a);
      bend.push_back(b);
      side[s] = static_cast<int>(bstart.size());
    }
  }

  const int nb = static_cast<int>(bstart.size());
  // Predecessor of side k: the first boundary side that ends where k starts.
  std::unordered_map<int, int> first_ending;
  first_ending.reserve(static_cast<std::size_t>(nb));
  for (int k = 1; k <= nb; ++k) first_ending.emplace(bend[k - 1], k);

  surface.segs.reserve(static_cast<std::size_t>(nb));
  std::vector<char> emitted(static_cast<std::size_t>(nb) + 1, 0);
  int k = 1, lowest = 1;
  for (int count = 0; count < nb; ++count) {
    SEGMENT_REC g;
    g.n[0] = bend[k - 1];
    g.n[1] = bstart[k - 1];
    surface.segs.push_back(g);
    emitted[k] = 1;
    auto p = first_ending.find(bstart[k - 1]);
    if (p != first_ending.end() && !emitted[p->second]) {
      k = p->second;
    } else {
      // Loop closed (or a side with no predecessor, in an inconsistently oriented set):
      // go on with the lowest side not yet emitted.
      while (lowest <= nb && emitted[lowest]) ++lowest;
      k = lowest;
    }
  }
  surface.NSEG = nb;
}

namespace {

constexpr int kTetFaces[4][3] = {{1, 3, 2}, {1, 2, 4}, {2, 3, 4}, {1, 4, 3}};
constexpr int kHexFaces[6][4] = {{1, 4, 3, 2}, {1, 2, 6, 5}, {2, 3, 7, 6},
                                 {3, 4, 8, 7}, {4, 1, 5, 8}, {5, 6, 7, 8}};

struct FaceKey {
  std::array<int, 4> k{};  // merged nodes, sorted
  int m = 0;               // merged node count
  bool operator<(const FaceKey& o) const { return m != o.m ? m < o.m : k < o.k; }
  bool operator==(const FaceKey& o) const { return m == o.m && k == o.k; }
};

}  // namespace

void SURF05(SURFACE_REC& surface, const FArray<int>& LNODS, int NELEM, int NNODE) {
  surface.segs.clear();
  surface.NSEG = 0;
  const bool tet = NNODE == 4;
  if (!tet && NNODE < 8) return;  // no face table for 5 to 7 nodes
  if (LNODS.extent(1) < (tet ? 4 : 8)) return;
  const int nfe = tet ? 4 : 6;    // faces per element
  const int fsize = tet ? 3 : 4;  // nodes per face
  const int nel = std::clamp(NELEM, 0, LNODS.extent(2));
  const std::size_t nfaces = static_cast<std::size_t>(nfe) * nel;

  // Merged node list of a face: a node equal to the node before it (the first compared with
  // the last) is dropped.
  auto merged = [&](std::size_t f, std::array<int, 4>& out) {
    const int e = static_cast<int>(f / nfe) + 1;
    const int lf = static_cast<int>(f % nfe);
    std::array<int, 4> v{};
    for (int j = 0; j < fsize; ++j) v[j] = LNODS(tet ? kTetFaces[lf][j] : kHexFaces[lf][j], e);
    int m = 0;
    for (int j = 0; j < fsize; ++j) {
      const int prev = j == 0 ? v[fsize - 1] : v[j - 1];
      if (v[j] != prev) out[m++] = v[j];
    }
    for (int j = m; j < 4; ++j) out[j] = 0;
    return m;
  };

  std::vector<FaceKey> key(nfaces);
  std::vector<char> distinct(nfaces, 0);
  for (std::size_t f = 0; f < nfaces; ++f) {
    std::array<int, 4> nodes;
    const int m = merged(f, nodes);
    key[f].m = m;
    key[f].k = nodes;
    std::sort(key[f].k.begin(), key[f].k.begin() + m);
    distinct[f] = std::adjacent_find(key[f].k.begin(), key[f].k.begin() + m) ==
                  key[f].k.begin() + m;
  }
  // Faces with at least 3 distinct nodes, grouped by node set, each group in face order.
  struct Entry {
    FaceKey key;
    std::uint32_t f;
    bool operator<(const Entry& o) const {
      if (key.m != o.key.m) return key.m < o.key.m;
      if (key.k != o.key.k) return key.k < o.key.k;
      return f < o.f;
    }
  };
  std::vector<Entry> order;
  order.reserve(nfaces);
  for (std::size_t f = 0; f < nfaces; ++f)
    if (key[f].m >= 3 && distinct[f]) order.push_back(Entry{key[f], static_cast<std::uint32_t>(f)});
  std::sort(order.begin(), order.end());
  std::vector<std::uint32_t> where(nfaces, 0);
  for (std::size_t i = 0; i < order.size(); ++i) where[order[i].f] = static_cast<std::uint32_t>(i);

  std::vector<int> face(nfaces, 0);
  int nb = 0;
  for (std::size_t f = 0; f < nfaces; ++f) {
    if (face[f] != 0) continue;
    const int m = key[f].m;
    if (m < 3) {
      face[f] = -1;
      continue;
    }
    const std::size_t e = f / nfe;
    std::size_t match = nfaces;
    if (distinct[f]) {
      for (std::size_t i = where[f] + 1; i < order.size() && order[i].key == key[f]; ++i) {
        const std::size_t g = order[i].f;
        if (g / nfe > e && face[g] == 0) {
          match = g;
          break;
        }
      }
    } else {
      // A face with a repeated node that is not merged away: compare with every later face.
      std::array<int, 4> mine;
      merged(f, mine);
      for (std::size_t g = (e + 1) * nfe; g < nfaces && match == nfaces; ++g) {
        if (face[g] != 0) continue;
        if (key[g].m < 3) {
          face[g] = -1;
          continue;
        }
        if (key[g].m != m) continue;
        bool all = true;
        for (int j = 0; j < m && all; ++j)
          all = std::find(key[g].k.begin(), key[g].k.begin() + m, mine[j]) != key[g].k.begin() + m;
        if (all) match = g;
      }
    }
    if (match != nfaces) {
      face[f] = -1;
      face[match] = -1;
      continue;
    }
    face[f] = ++nb;
    SEGMENT_REC s;
    std::array<int, 4> nodes;
    merged(f, nodes);
    for (int j = 0; j < m; ++j) s.n[j] = nodes[j];
    surface.segs.push_back(s);
  }
  surface.NSEG = nb;
}

}  // namespace tarsk
