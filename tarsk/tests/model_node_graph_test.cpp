#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "model/node_graph.hpp"

namespace tarsk::model_node_graph_test {
namespace {

FArray<int> conn(int rows, const std::vector<std::vector<int>>& cols) {
  FArray<int> a(rows, static_cast<int>(cols.size()));
  for (std::size_t e = 0; e < cols.size(); ++e)
    for (std::size_t j = 0; j < cols[e].size(); ++j)
      a(static_cast<int>(j) + 1, static_cast<int>(e) + 1) = cols[e][j];
  return a;
}

std::vector<std::pair<int, int>> occ(const LEDGE& g, int k) {
  std::vector<std::pair<int, int>> out;
  for (const NODS& n : g.items(k)) out.emplace_back(n.elem, n.pos);
  return out;
}

TEST(ModelNodeGraph, TwoTrianglesNumberedByFirstOccurrence) {
  // Six rows per element as the shell family passes them: the last three are ignored.
  const FArray<int> lnods = conn(6, {{10, 20, 30, 0, 0, 0}, {20, 40, 30, 99, 98, 97}});
  FArray<int> idx;
  LEDGE g;
  LABGRAF(3, 2, lnods, idx, g);
  EXPECT_EQ(idx.storage(), (std::vector<int>{1, 2, 3, 2, 4, 3}));
  ASSERT_EQ(g.size(), 4);
  using V = std::vector<std::pair<int, int>>;
  EXPECT_EQ(occ(g, 1), (V{{1, 1}}));
  EXPECT_EQ(occ(g, 2), (V{{1, 2}, {2, 1}}));
  EXPECT_EQ(occ(g, 3), (V{{1, 3}, {2, 3}}));
  EXPECT_EQ(occ(g, 4), (V{{2, 2}}));
}

TEST(ModelNodeGraph, RepeatedNodeAndOrderingCases) {
  using V = std::vector<std::pair<int, int>>;
  FArray<int> idx;
  LEDGE g;
  // A node twice in one element: two items in position order.
  LABGRAF(4, 1, conn(4, {{5, 6, 7, 7}}), idx, g);
  EXPECT_EQ(idx.storage(), (std::vector<int>{1, 2, 3, 3}));
  EXPECT_EQ(occ(g, 3), (V{{1, 3}, {1, 4}}));
  // Descending identifiers: numbering still follows first occurrence.
  LABGRAF(3, 2, conn(3, {{9, 8, 7}, {7, 6, 9}}), idx, g);
  EXPECT_EQ(idx.storage(), (std::vector<int>{1, 2, 3, 3, 4, 1}));
  EXPECT_EQ(occ(g, 1), (V{{1, 1}, {2, 3}}));
  // No elements.
  LABGRAF(3, 0, FArray<int>(3, 0), idx, g);
  EXPECT_EQ(idx.size(), 0u);
  EXPECT_EQ(g.size(), 0);
}

}  // namespace
}  // namespace tarsk::model_node_graph_test
