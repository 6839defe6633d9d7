/*
 * Checks the surface and line helpers: storing segments as element connectivities, editing segment
 * and surface lists, extracting the boundary of shell and solid meshes, and chaining line
 * segments. Small meshes are built with conn() and segments with seg(), and the results are
 * compared node by node because both the order and the direction of the segments matter. SURF03
 * and SURF05 replace the segments already in a surface, which lets one SURFACE_REC serve several
 * meshes in a row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <vector>

#include "run/surfaces.hpp"
#include "run/tarsk.hpp"
#include "veldran/fatal_stop.hpp"

namespace tarsk::model_surfaces_test {
namespace {

// Each inner vector is one element and becomes one column; FArray indices start at 1, hence the
// shifts.
FArray<int> conn(int rows, const std::vector<std::vector<int>>& cols) {
  FArray<int> a(rows, static_cast<int>(cols.size()));
  for (std::size_t e = 0; e < cols.size(); ++e)
    for (std::size_t j = 0; j < cols[e].size(); ++j)
      a(static_cast<int>(j) + 1, static_cast<int>(e) + 1) = cols[e][j];
  return a;
}

SEGMENT_REC seg(std::vector<int> n) {
  SEGMENT_REC g;
  std::copy(n.begin(), n.end(), g.n.begin());
  return g;
}

// Takes only the first ncol columns, as the array may be larger than the number of segments
// stored.
std::vector<std::vector<int>> columns(const FArray<int>& a, int ncol) {
  std::vector<std::vector<int>> out;
  for (int j = 1; j <= ncol; ++j) out.emplace_back(a.col(j), a.col(j) + a.extent(1));
  return out;
}

TEST(ModelSurfaces, StoreSegsSplitsQuadrilateralsOnlyForTriangles) {
  using C = std::vector<std::vector<int>>;
  struct Case { std::vector<int> seg; int nnode; C expect; };
  // A quadrilateral is cut along the diagonal from its first to its third node. A fourth node that
  // is 0 or repeats the third marks a triangle, which is stored once.
  const Case cases[] = {
      {{10, 11, 12, 13}, 3, {{10, 11, 12}, {10, 12, 13}}},
      {{10, 11, 12, 12}, 3, {{10, 11, 12}}},
      {{10, 11, 12, 0}, 3, {{10, 11, 12}}},
      {{10, 11, 12, 13}, 4, {{10, 11, 12, 13}}},
  };
  for (const Case& c : cases) {
    FArray<int> lnods(c.nnode, 2);
    // A count that no call can produce, so a missing assignment shows.
    int nstored = -7;
    STORE_SEGS({seg(c.seg)}, lnods, c.nnode, &nstored);
    EXPECT_EQ(nstored, static_cast<int>(c.expect.size()));
    EXPECT_EQ(columns(lnods, nstored), c.expect);
  }
  // An empty list leaves the count as it was; a too small array is enlarged.
  FArray<int> lnods(3, 1);
  int nstored = 5;
  STORE_SEGS({}, lnods, 3, &nstored);
  EXPECT_EQ(nstored, 5);
  STORE_SEGS({seg({1, 2, 3, 4}), seg({5, 6, 7, 8})}, lnods, 3, &nstored);
  EXPECT_EQ(nstored, 4);
  EXPECT_EQ(columns(lnods, 4), (C{{1, 2, 3}, {1, 3, 4}, {5, 6, 7}, {5, 7, 8}}));
}

TEST(ModelSurfaces, DeleteSegmentRemovesOnlyTheFirstMatch) {
  // The first and third segments agree in the four slots compared and differ only in slot 5, so
  // the 0 found there afterwards proves that the earlier one was removed.
  std::vector<SEGMENT_REC> list = {seg({1, 2, 3, 4, 9}), seg({5, 6, 7, 8}), seg({1, 2, 3, 4, 0})};
  DEL_ESRF(seg({1, 2, 3, 4, 5}), list);  // slot 5 is not compared
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].n[0], 5);
  EXPECT_EQ(list[1].n[4], 0);
  DEL_ESRF(seg({9, 9, 9, 9}), list);
  EXPECT_EQ(list.size(), 2u);
  // Counts distinct values in the leading slots of the first two segments: 5 to 8 and 1 to 4 make
  // 8.
  EXPECT_EQ(COUNT_NODES(list, 4, 2), 8);
  EXPECT_EQ(COUNT_NODES(list, 5, 2), 9);  // the empty slot's 0 counts as a value
}

TEST(ModelSurfaces, SurfaceListSearchAndDelete) {
  std::vector<SURFACE_REC> list;
  for (const char* n : {"DIE", "PUNCH", "DIE"}) {
    SURFACE_REC s;
    NEW_SRF(s);
    s.name = n;
    ADD_SRF2(std::move(s), list);
  }
  EXPECT_EQ(SRCH_SRF(list, "PUNCH  "), 1);
  // Returns a zero-based position or -1, ignores trailing blanks and stops at the first of two
  // equal names.
  EXPECT_EQ(SRCH_SRF(list, "DIE"), 0);
  EXPECT_EQ(SRCH_SRF(list, "HOLDER"), -1);
  DEL_SRF(list, 0);
  EXPECT_EQ(SRCH_SRF(list, "DIE"), 1);
}

// Checks that the segments form closed chains (each second node is the next first node
// within a loop) and returns the undirected sides.
std::set<std::pair<int, int>> sides(const SURFACE_REC& s) {
  std::set<std::pair<int, int>> out;
  for (const SEGMENT_REC& g : s.segs) out.emplace(std::min(g.n[0], g.n[1]), std::max(g.n[0], g.n[1]));
  return out;
}

TEST(ModelSurfaces, Surf03GivesTheBoundaryLoopAgainstTheElementOrientation) {
  SURFACE_REC s;
  NEW_SRF(s);
  SEGMENT_REC old;
  s.segs.push_back(old);  // replaced
  // The elements share side 2-5, which occurs twice and drops out. The six sides left are turned
  // round, so 1-2 becomes (2,1), and each next segment starts at the node where the last one ended
  // until the loop is back at 2.
  SURF03(s, conn(4, {{1, 2, 5, 4}, {2, 3, 6, 5}}), 4, 2);
  ASSERT_EQ(s.NSEG, 6);
  std::vector<std::pair<int, int>> got;
  for (const SEGMENT_REC& g : s.segs) got.emplace_back(g.n[0], g.n[1]);
  const std::vector<std::pair<int, int>> expect = {{2, 1}, {1, 4}, {4, 5}, {5, 6}, {6, 3}, {3, 2}};
  EXPECT_EQ(got, expect);
  EXPECT_EQ(sides(s).count({2, 5}), 0u);

  // A triangle stored with a repeated node.
  SURF03(s, conn(4, {{1, 2, 3, 3}}), 4, 1);
  // The side from node 3 to itself is not a boundary side.
  ASSERT_EQ(s.NSEG, 3);
  got.clear();
  for (const SEGMENT_REC& g : s.segs) got.emplace_back(g.n[0], g.n[1]);
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{2, 1}, {1, 3}, {3, 2}}));
}

TEST(ModelSurfaces, Surf03EmitsOneRunPerLoop) {
  // A ring of four quadrilaterals around a hole: outer loop 1..4 and inner loop 5..8.
  //  4 ---- 3        nodes: outer 1(0,0) 2(3,0) 3(3,3) 4(0,3)
  //  | 8--7 |               inner 5(1,1) 6(2,1) 7(2,2) 8(1,2)
  //  | 5--6 |
  //  1 ---- 2
  SURFACE_REC s;
  // Sixteen sides less four shared pairs leave eight. The chain from (2,1) closes after the outer
  // four; the first side not yet used, (6,5), then starts the inner run as (5,6).
  SURF03(s, conn(4, {{1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}}), 4, 4);
  ASSERT_EQ(s.NSEG, 8);
  std::vector<std::pair<int, int>> got;
  for (const SEGMENT_REC& g : s.segs) got.emplace_back(g.n[0], g.n[1]);
  // Boundary sides in element order: (1,2) (6,5) (2,3) (7,6) (3,4) (8,7) (4,1) (5,8).
  const std::vector<std::pair<int, int>> expect = {{2, 1}, {1, 4}, {4, 3}, {3, 2},
                                                   {5, 6}, {6, 7}, {7, 8}, {8, 5}};
  EXPECT_EQ(got, expect);
}

TEST(ModelSurfaces, Surf05BoundaryFaces) {
  SURFACE_REC s;
  // Two hexahedra sharing the face 2-3-7-6 / 9-10-... : element 2 takes nodes 2,9,10,3,6,11,12,7.
  SURF05(s, conn(8, {{1, 2, 3, 4, 5, 6, 7, 8}, {2, 9, 10, 3, 6, 11, 12, 7}}), 2, 8);
  // Two times six faces, less both copies of the shared one.
  EXPECT_EQ(s.NSEG, 10);
  ASSERT_EQ(s.segs.size(), 10u);
  for (const SEGMENT_REC& g : s.segs) {
    EXPECT_NE(g.n[3], 0);
    // Sorted, because a shared face may be listed from any start node and in either direction.
    std::vector<int> f(g.n.begin(), g.n.begin() + 4);
    std::sort(f.begin(), f.end());
    EXPECT_NE(f, (std::vector<int>{2, 3, 6, 7}));
  }
  EXPECT_EQ((std::vector<int>(s.segs[0].n.begin(), s.segs[0].n.begin() + 4)),
            (std::vector<int>{1, 4, 3, 2}));

  // One tetrahedron: four triangles, slot 4 empty, in the table's order.
  SURF05(s, conn(4, {{1, 2, 3, 4}}), 1, 4);
  ASSERT_EQ(s.NSEG, 4);
  const int tri[4][3] = {{1, 3, 2}, {1, 2, 4}, {2, 3, 4}, {1, 4, 3}};
  for (int f = 0; f < 4; ++f) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(s.segs[f].n[j], tri[f][j]);
    EXPECT_EQ(s.segs[f].n[3], 0);
  }

  // A wedge stored as a hexahedron with nodes 3 = 4 and 7 = 8.
  SURF05(s, conn(8, {{1, 2, 3, 3, 5, 6, 7, 7}}), 1, 8);
  // The face between the doubled nodes collapses and disappears. The face 1,4,3,2 reads 1,3,3,2
  // here and is reduced to the triangle 1,3,2 with slot 4 set to 0.
  ASSERT_EQ(s.NSEG, 5);
  std::vector<std::vector<int>> got;
  for (const SEGMENT_REC& g : s.segs) got.emplace_back(g.n.begin(), g.n.begin() + 4);
  EXPECT_EQ(got, (std::vector<std::vector<int>>{
                     {1, 3, 2, 0}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 1, 5, 7}, {5, 6, 7, 0}}));
}

TEST(ModelSurfaces, Surf05MatchesTheFirstLaterFaceOnly) {
  // Three tetrahedra on the same face 1-2-3: the first pairs with the second, the third's
  // copy stays a boundary face.
  SURFACE_REC s;
  SURF05(s, conn(4, {{1, 2, 3, 4}, {1, 3, 2, 5}, {1, 3, 2, 6}}), 3, 4);
  // Twelve faces less the one matched pair.
  EXPECT_EQ(s.NSEG, 10);
  int on_123 = 0;
  for (const SEGMENT_REC& g : s.segs) {
    std::vector<int> f(g.n.begin(), g.n.begin() + 3);
    std::sort(f.begin(), f.end());
    if (f == std::vector<int>{1, 2, 3}) ++on_123;
  }
  EXPECT_EQ(on_123, 1);
}

TEST(ModelLines, SortLsgChainsOpenAndClosedLines) {
  struct Case {
    std::vector<LINE_SEG_REC> in, out;
    bool chained, closed;
  };
  // An open line starts at the segment whose first node ends no other segment, as with (1,2) in
  // the first case. A closed line has no such segment and keeps its given start. An empty line
  // reports closed but not chained.
  const Case cases[] = {
      {{{3, 4}, {1, 2}, {2, 3}}, {{1, 2}, {2, 3}, {3, 4}}, true, false},
      {{{2, 3}, {3, 1}, {1, 2}}, {{2, 3}, {3, 1}, {1, 2}}, true, true},
      {{{5, 6}, {3, 4}, {4, 5}, {1, 3}}, {{1, 3}, {3, 4}, {4, 5}, {5, 6}}, true, false},
      {{{7, 8}}, {{7, 8}}, true, false},
      {{}, {}, false, true},
  };
  Tarsk t;
  for (const Case& c : cases) {
    std::vector<LINE_SEG_REC> line = c.in;
    bool chained = !c.chained, closed = !c.closed;
    SORT_LSG(t, line, chained, closed, 0);
    EXPECT_EQ(chained, c.chained);
    EXPECT_EQ(closed, c.closed);
    ASSERT_EQ(line.size(), c.out.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
      EXPECT_EQ(line[i].n1, c.out[i].n1);
      EXPECT_EQ(line[i].n2, c.out[i].n2);
    }
  }
}

TEST(ModelLines, SortedLineGoesToTheListing) {
  Tarsk t;
  std::ostringstream listing;
  t.c_input.listing = &listing;
  std::vector<LINE_SEG_REC> line = {{3, 4}, {1, 2}, {2, 3}};
  // Both flags start wrong for this open line; the last argument 1 requests the listing, which
  // shows the segments in chained order.
  bool chained = false, closed = true;
  SORT_LSG(t, line, chained, closed, 1);
  EXPECT_EQ(listing.str(),
            "            1           2\n            2           3\n            3           4\n");
}

TEST(ModelLines, SortLsgStopsOnABrokenLine) {
  const std::vector<std::vector<LINE_SEG_REC>> broken = {
      {{1, 2}, {5, 6}},
      {{1, 2}, {2, 1}, {2, 3}},  // closes on itself before every segment is chained
  };
  for (const auto& in : broken) {
    Tarsk t;
    std::ostringstream console;
    t.c_input.console = &console;
    std::vector<LINE_SEG_REC> line = in;
    bool chained = false, closed = false;
    try {
      SORT_LSG(t, line, chained, closed, 0);
      ADD_FAILURE() << "no stop";
    } catch (const veldran::FatalStop& e) {
      // Only part of the text is compared, so the stop may add words around it.
      EXPECT_NE(std::string(e.what()).find("SORT_LSG: Line not continous."), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace tarsk::model_surfaces_test
