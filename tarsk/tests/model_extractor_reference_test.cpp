// The boundary extractors and the node graph against straightforward transcriptions of the
// element-by-element comparisons, on random meshes with shared, repeated and collapsed nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "model/node_graph.hpp"
#include "run/surfaces.hpp"

namespace tarsk::model_extractor_reference_test {
namespace {

// Takes the sides in element order, cancels those that a later element runs in the opposite
// direction, then chains the rest. The order of the result matters, since the test compares whole
// lists.
std::vector<std::vector<int>> ref_surf03(const FArray<int>& ln, int nn, int nel) {
  // Zero means not yet decided, -1 collapsed or paired, and a positive value is the side's 1-based
  // place in bs.
  std::vector<int> side(static_cast<std::size_t>(nn * nel), 0);
  auto S = [&](int e, int i) -> int& { return side[static_cast<std::size_t>(e * nn + i)]; };
  auto a = [&](int e, int i) { return ln(i + 1, e + 1); };
  auto b = [&](int e, int i) { return ln((i + 1) % nn + 1, e + 1); };
  std::vector<std::pair<int, int>> bs;  // (start, end) per boundary side
  for (int e = 0; e < nel; ++e)
    for (int i = 0; i < nn; ++i) {
      if (S(e, i) != 0) continue;
      if (a(e, i) == b(e, i)) { S(e, i) = -1; continue; }
      bool found = false;
      // Searching only later elements is enough, because an earlier one would already have claimed
      // this side. The first open match wins, so a side shared by three elements pairs once and
      // the third copy stays on the boundary.
      for (int f = e + 1; f < nel && !found; ++f)
        for (int j = 0; j < nn && !found; ++j)
          if (S(f, j) == 0 && a(f, j) == b(e, i) && b(f, j) == a(e, i)) {
            S(f, j) = -1; S(e, i) = -1; found = true;
          }
      if (!found) { bs.emplace_back(a(e, i), b(e, i)); S(e, i) = static_cast<int>(bs.size()); }
    }
  const int nb = static_cast<int>(bs.size());
  std::vector<int> pred(static_cast<std::size_t>(nb) + 1, 0);
  // pred[k] is the first boundary side that ends where side k starts, or 0 when there is none.
  for (int k = 1; k <= nb; ++k)
    for (int j = 1; j <= nb; ++j)
      if (bs[j - 1].second == bs[k - 1].first) { pred[k] = j; break; }
  std::vector<std::vector<int>> out;
  std::vector<bool> done(static_cast<std::size_t>(nb) + 1, false);
  int k = 1;
  for (int c = 0; c < nb; ++c) {
    // Each side is written end first, so following pred gives a connected run. A lone triangle
    // 1-2-3 has sides (1,2), (2,3), (3,1) and yields (2,1), (1,3), (3,2).
    out.push_back({bs[k - 1].second, bs[k - 1].first, 0, 0, 0});
    done[k] = true;
    if (pred[k] != 0 && !done[pred[k]]) {
      k = pred[k];
    } else {
      // The chain is closed or broken, so the next one starts at the lowest side not yet written.
      // After the last side k becomes nb + 1, but the loop over c ends before it is used.
      k = 1;
      while (k <= nb && done[k]) ++k;
    }
  }
  return out;
}

std::vector<std::vector<int>> ref_surf05(const FArray<int>& ln, int nel, int nnode) {
  const int tet[4][3] = {{1, 3, 2}, {1, 2, 4}, {2, 3, 4}, {1, 4, 3}};
  const int hex[6][4] = {{1, 4, 3, 2}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}, {5, 6, 7, 8}};
  const int nf = nnode == 4 ? 4 : 6, fs = nnode == 4 ? 3 : 4;
  // Drops each node equal to its cyclic predecessor: 5,5,7,8 becomes 5,7,8. Repeats that are not
  // neighbours stay, and a face with one node throughout becomes empty.
  auto merged = [&](int e, int f) {
    std::vector<int> v, m;
    for (int j = 0; j < fs; ++j) v.push_back(ln(nnode == 4 ? tet[f][j] : hex[f][j], e + 1));
    for (int j = 0; j < fs; ++j)
      if (v[j] != (j == 0 ? v[fs - 1] : v[j - 1])) m.push_back(v[j]);
    return m;
  };
  std::vector<int> face(static_cast<std::size_t>(nf * nel), 0);
  auto F = [&](int e, int f) -> int& { return face[static_cast<std::size_t>(e * nf + f)]; };
  std::vector<std::vector<int>> out;
  for (int e = 0; e < nel; ++e)
    for (int f = 0; f < nf; ++f) {
      if (F(e, f) != 0) continue;
      const std::vector<int> m = merged(e, f);
      // Fewer than three nodes left means the face has no area, so it neither pairs nor reaches
      // the boundary.
      if (m.size() < 3) { F(e, f) = -1; continue; }
      bool found = false;
      for (int g = e + 1; g < nel && !found; ++g)
        for (int h = 0; h < nf && !found; ++h) {
          if (F(g, h) != 0) continue;
          const std::vector<int> o = merged(g, h);
          if (o.size() < 3) { F(g, h) = -1; continue; }
          // A quadrilateral collapsed to three nodes can pair with a triangle of the same nodes,
          // but not with a full quadrilateral.
          if (o.size() != m.size()) continue;
          // Only membership counts, so neither the starting node nor the direction of the other
          // face matters.
          bool all = true;
          for (int x : m) all = all && std::find(o.begin(), o.end(), x) != o.end();
          if (all) { F(g, h) = -1; F(e, f) = -1; found = true; }
        }
      if (!found) {
        F(e, f) = 1;
        // Zeros fill the unused slots so that the row matches the five that got() copies from a
        // segment.
        std::vector<int> s(5, 0);
        std::copy(m.begin(), m.end(), s.begin());
        out.push_back(s);
      }
    }
  return out;
}

std::vector<std::vector<int>> got(const SURFACE_REC& s) {
  std::vector<std::vector<int>> out;
  for (const SEGMENT_REC& g : s.segs) out.emplace_back(g.n.begin(), g.n.end());
  return out;
}

// Elements over a small node range so that sides and faces are shared, repeated and collapsed.
FArray<int> random_mesh(std::mt19937& rng, int nn, int nel, int nodes) {
  // The generator is seeded by the caller, so a failing round can be repeated with the same
  // standard library; another library may draw different meshes from the same seed.
  std::uniform_int_distribution<int> pick(1, nodes);
  FArray<int> ln(nn, nel);
  for (int e = 1; e <= nel; ++e)
    for (int j = 1; j <= nn; ++j) ln(j, e) = pick(rng);
  return ln;
}

TEST(ModelExtractorReference, Surf03AgreesWithThePairwiseComparison) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 300; ++round) {
    // Even rounds use quadrilaterals, odd ones triangles. At most 12 distinct nodes serve up to 25
    // elements, which makes shared and collapsed sides frequent.
    const int nn = round % 2 ? 3 : 4;
    const int nel = 1 + round % 25;
    const FArray<int> ln = random_mesh(rng, nn, nel, 4 + round % 9);
    SURFACE_REC s;
    SURF03(s, ln, nn, nel);
    const auto ref = ref_surf03(ln, nn, nel);
    ASSERT_EQ(got(s), ref) << "round " << round;
    ASSERT_EQ(s.NSEG, static_cast<int>(ref.size()));
  }
}

TEST(ModelExtractorReference, Surf05AgreesWithThePairwiseComparison) {
  std::mt19937 rng(777);
  for (int round = 0; round < 300; ++round) {
    const int nn = round % 2 ? 4 : 8;
    const int nel = 1 + round % 20;
    const FArray<int> ln = random_mesh(rng, nn, nel, 5 + round % 8);
    SURFACE_REC s;
    // SURF05 takes the element count before the nodes per element, the reverse of SURF03; both are
    // ints, so a swap would compile.
    SURF05(s, ln, nel, nn);
    const auto ref = ref_surf05(ln, nel, nn);
    ASSERT_EQ(got(s), ref) << "round " << round;
    ASSERT_EQ(s.NSEG, static_cast<int>(ref.size()));
  }
}

TEST(ModelExtractorReference, LabgrafAgreesWithFirstOccurrenceNumbering) {
  std::mt19937 rng(99);
  for (int round = 0; round < 100; ++round) {
    // Every thirtieth round has no elements, which covers the empty graph; rounds 0, 40 and 80
    // allow a single node label.
    const int nn = 3, nel = round % 30;
    const FArray<int> ln = random_mesh(rng, nn, nel, 1 + round % 40);
    FArray<int> idx;
    LEDGE g;
    LABGRAF(nn, nel, ln, idx, g);
    std::map<int, int> number;
    std::vector<std::vector<std::pair<int, int>>> occ;
    for (int e = 1; e <= nel; ++e)
      for (int j = 1; j <= nn; ++j) {
        // A label seen for the first time gets the next number; a known label keeps its own,
        // because emplace leaves an existing entry alone.
        auto [it, fresh] = number.emplace(ln(j, e), static_cast<int>(number.size()) + 1);
        if (fresh) occ.emplace_back();
        ASSERT_EQ(idx(j, e), it->second);
        occ[static_cast<std::size_t>(it->second) - 1].emplace_back(e, j);
      }
    ASSERT_EQ(g.size(), static_cast<int>(occ.size()));
    for (int k = 1; k <= g.size(); ++k) {
      std::vector<std::pair<int, int>> items;
      // The items must come in element order and then by position, the order in which occ was
      // filled.
      for (const NODS& n : g.items(k)) items.emplace_back(n.elem, n.pos);
      ASSERT_EQ(items, occ[static_cast<std::size_t>(k) - 1]);
      ASSERT_EQ(g.count(k), static_cast<int>(items.size()));
    }
  }
}

}  // namespace
}  // namespace tarsk::model_extractor_reference_test
