// What the rotation-free shell families (LBST, NBST, BSQ) do alike through their task entries.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "bsq_fixture.hpp"
#include "elements/bsq/bsq_io.hpp"
#include "elements/lbst/lbst_io.hpp"
#include "elements/nbst/nbst_io.hpp"
#include "lbst_fixture.hpp"
#include "nbst_fixture.hpp"

namespace tarsk::test::shell_sets_test {
namespace {

// Every node number of a set's elements (own nodes, then the far nodes of the patches).
template <class Set>
std::vector<std::vector<int>> element_nodes(const Set& set) {
  std::vector<std::vector<int>> out;
  for (const auto& e : set.elems) out.emplace_back(e.lnods.begin(), e.lnods.end());
  return out;
}

// Node labels 2..N+1 become internal numbers 2..N+1 when a node labelled 1 comes first: the
// old node n is node n + 1 now.
void shift_numbering(Tarsk& t, int npoin) {
  t.npo.OLDLAB.allocate(npoin);
  for (int n = 1; n <= npoin; ++n) t.npo.OLDLAB(n) = n + 1;
  t.npo.LABEL.allocate(npoin + 1);
  for (int n = 1; n <= npoin + 1; ++n) t.npo.LABEL(n) = n;
}

TEST(ShellSets, RenumberingWithoutLossMovesOwnAndFarNodes) {
  // No element loses a node: every element keeps its place, and all its node numbers, its own
  // and those of its patch, follow the new numbering. (LBST and NBST once renumbered only the
  // patch nodes unless an element left the set.)
  struct Case {
    const char* family;
    std::function<void(std::vector<std::vector<int>>& before, std::vector<std::vector<int>>& after)> run;
  };
  const std::vector<std::array<double, 3>> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
  const Case cases[] = {
      {"LBST",
       [](auto& before, auto& after) {
         LbstModel md(1, 0.0, kPatch, true);
         before = element_nodes(*md.set);
         shift_numbering(md.t(), md.t().ctrl.NPOIN);
         ELEM14(md.t(), "UPDLON", "", FamilyTaskArgs{});
         after = element_nodes(md.t().ele14.sets.front());
       }},
      {"NBST",
       [&](auto& before, auto& after) {
         NbstModel md(square);
         md.triangles({{1, 2, 3}, {1, 3, 4}, {2, 5, 6}, {2, 6, 3}});
         before = element_nodes(md.t().ele13.sets.front());
         shift_numbering(md.t(), md.t().ctrl.NPOIN);
         ELEM13(md.t(), "UPDLON", "", FamilyTaskArgs{});
         after = element_nodes(md.t().ele13.sets.front());
       }},
      {"BSQ",
       [&](auto& before, auto& after) {
         BsqModel md(1, square, {{1, 2, 3, 4}, {2, 5, 6, 3}});
         before = element_nodes(*md.set);
         shift_numbering(md.t(), md.t().ctrl.NPOIN);
         ELEM25(md.t(), "UPDLON", "", FamilyTaskArgs{});
         after = element_nodes(md.t().ele25.sets.front());
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.family);
    std::vector<std::vector<int>> before, after;
    k.run(before, after);
    ASSERT_EQ(after.size(), before.size());
    int far = 0;
    for (std::size_t p = 0; p < before.size(); ++p)
      for (std::size_t q = 0; q < before[p].size(); ++q) {
        SCOPED_TRACE(::testing::Message() << "element " << p + 1 << ", node place " << q + 1);
        const int n = before[p][q];
        EXPECT_EQ(after[p][q], n > 0 ? n + 1 : n);
        if (q >= 4 && n > 0) ++far;
      }
    EXPECT_GT(far, 0) << "the patch has far nodes";
  }
}

}  // namespace
}  // namespace tarsk::test::shell_sets_test
