// Geometry of contact surfaces: neighbour tables, aspect ratios, curvature data, node lists,
// and the pair and surface list operations.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "contact/contact_geometry.hpp"
#include "input_fixture.hpp"
#include "run/cont4_db.hpp"

namespace tarsk::contact_geometry_test {
namespace {

// Coordinates of nodes 1..n, three rows, held by the test.
struct Points {
  std::vector<double> x;
  void add(double a, double b, double c) { x.insert(x.end(), {a, b, c}); }
  Cont4Coords coords() const { return Cont4Coords{x.data(), 3}; }
  int count() const { return static_cast<int>(x.size() / 3); }
};

FArray<int> connectivity(const std::vector<std::array<int, 3>>& segs) {
  FArray<int> l(3, static_cast<int>(segs.size()));
  for (std::size_t e = 0; e < segs.size(); ++e)
    for (int k = 1; k <= 3; ++k) l(k, static_cast<int>(e + 1)) = segs[e][static_cast<std::size_t>(k - 1)];
  return l;
}

std::vector<int> column(const FArray<int>& a, int j) { return {a(1, j), a(2, j), a(3, j)}; }

TEST(ContactNeighbours, SharedEdgesJoinOnlyWhenRunOpposite) {
  Points p;
  p.add(0, 0, 0);
  p.add(1, 0, 0);
  p.add(0, 1, 0);
  p.add(1, 1, 0);
  const Cont4Coords X = p.coords();
  const bool off = false;
  // Segment 2 runs the edge 2-3 backwards: joined. A flipped segment runs it forwards: not
  // joined, not even by the geometric pass.
  FArray<int> l = connectivity({{1, 2, 3}, {3, 2, 4}}), n;
  MASTD4(2, l, n, &off, &X);
  EXPECT_EQ(column(n, 1), (std::vector<int>{2, 0, 0}));
  EXPECT_EQ(column(n, 2), (std::vector<int>{0, 0, 1}));
  FArray<int> flipped = connectivity({{1, 2, 3}, {2, 3, 4}});
  MASTD4(2, flipped, n, &off, &X);
  EXPECT_EQ(column(n, 1), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(column(n, 2), (std::vector<int>{0, 0, 0}));

  // A fan of four triangles around node 5 closes into a ring of neighbours.
  Points q;
  for (auto [a, b] : std::vector<std::pair<double, double>>{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}}) q.add(a, b, 0);
  const Cont4Coords Y = q.coords();
  FArray<int> ring = connectivity({{1, 2, 5}, {2, 3, 5}, {3, 4, 5}, {4, 1, 5}});
  MASTD4(4, ring, n, nullptr, nullptr);
  EXPECT_EQ(column(n, 1), (std::vector<int>{2, 4, 0}));
  EXPECT_EQ(column(n, 3), (std::vector<int>{4, 2, 0}));
  (void)Y;
}

// Segment 1 has the free edge (0,0)->(1,0); each other segment offers one edge running back
// at lateral offset DY and shifted along x by SHIFT.
struct OffsetEdges {
  Points p;
  std::vector<std::array<int, 3>> segs;
  OffsetEdges() {
    p.add(0, 0, 0);
    p.add(1, 0, 0);
    p.add(0.5, -1, 0);
    segs.push_back({1, 2, 3});
  }
  int add(double dy, double shift) {
    const int b = p.count();
    p.add(1 + shift, dy, 0);
    p.add(shift, dy, 0);
    p.add(0.5 + shift, 1 + dy, 0);
    segs.push_back({b + 1, b + 2, b + 3});
    return static_cast<int>(segs.size());
  }
  int neighbour_of_first() {
    FArray<int> l = connectivity(segs), n;
    const bool off = false;
    const Cont4Coords X = p.coords();
    MASTD4(static_cast<int>(segs.size()), l, n, &off, &X);
    return n(3, 1);
  }
};

TEST(ContactNeighbours, GeometricPassAcrossNonMatchingEdges) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> edges;  // (lateral offset, shift along)
    int expected;                                   // segment across edge 3 of segment 1
  };
  const std::vector<Case> cases = {
      {"lateral 0.05 joins", {{0.05, 0.0}}, 2},
      {"lateral 0.15 does not", {{0.15, 0.0}}, 0},
      {"midpoints farther apart than the mean length", {{0.05, 1.2}}, 0},
      {"the smaller offset along wins when it comes later", {{0.05, 0.3}, {0.05, 0.1}}, 3},
      {"an earlier smaller offset is kept", {{0.05, 0.1}, {0.05, 0.3}}, 2},
      {"equal offsets keep the first", {{0.05, 0.2}, {0.05, -0.2}}, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    OffsetEdges g;
    for (auto [dy, shift] : k.edges) g.add(dy, shift);
    EXPECT_EQ(g.neighbour_of_first(), k.expected);
  }
  // A conforming surface, or a call without coordinates, skips the pass.
  OffsetEdges g;
  g.add(0.05, 0.0);
  FArray<int> l = connectivity(g.segs), n;
  const bool on = true;
  const Cont4Coords X = g.p.coords();
  MASTD4(2, l, n, &on, &X);
  EXPECT_EQ(n(3, 1), 0);
  MASTD4(2, l, n, nullptr, &X);
  EXPECT_EQ(n(3, 1), 0);
}

// The neighbour table by the plain scans: every later segment for each open edge, then every
// pair of free edges in list order.
FArray<int> neighbours_by_scans(int nseg, const FArray<int>& l, const Cont4Coords& X) {
  auto nx = [](int k) { return k == 3 ? 1 : k + 1; };
  FArray<int> n(3, nseg);
  for (int i = 1; i <= nseg; ++i)
    for (int k = 1; k <= 3; ++k) {
      if (n(k, i) != 0) continue;
      const int a = l(nx(k), i), b = l(nx(nx(k)), i);
      bool done = false;
      for (int j = i + 1; j <= nseg && !done; ++j)
        for (int m = 1; m <= 3 && !done; ++m)
          if (n(m, j) == 0 && l(nx(m), j) == b && l(nx(nx(m)), j) == a) {
            n(k, i) = j;
            n(m, j) = i;
            done = true;
          }
    }
  std::vector<Cont4FreeEdge> f;
  for (int i = 1; i <= nseg; ++i)
    for (int k = 1; k <= 3; ++k)
      if (n(k, i) == 0) f.push_back({i, k, l(nx(k), i), l(nx(nx(k)), i)});
  std::vector<double> best(f.size(), 10.0);
  auto pt = [&](int node) { return std::array<double, 3>{X(1, node), X(2, node), X(3, node)}; };
  for (std::size_t e = 0; e < f.size(); ++e)
    for (std::size_t g = e + 1; g < f.size(); ++g) {
      const auto ae = pt(f[e].a), be = pt(f[e].b), ag = pt(f[g].a), bg = pt(f[g].b);
      std::array<double, 3> d{}, te{}, tg{};
      double le = 0, lg = 0;
      for (int i = 0; i < 3; ++i) {
        d[i] = (ag[i] + bg[i]) / 2 - (ae[i] + be[i]) / 2;
        te[i] = be[i] - ae[i];
        tg[i] = bg[i] - ag[i];
        le += te[i] * te[i];
        lg += tg[i] * tg[i];
      }
      le = std::sqrt(le);
      lg = std::sqrt(lg);
      double dd = 0, tt = 0, nn = 0;
      for (int i = 0; i < 3; ++i) {
        te[i] /= le;
        tg[i] /= lg;
        dd += d[i] * d[i];
        tt += te[i] * tg[i];
        nn += d[i] * te[i];
      }
      if (!(std::sqrt(dd) <= (le + lg) * 0.5) || !(-tt >= 0.94)) continue;
      double pp = 0;
      for (int i = 0; i < 3; ++i) pp += (d[i] - nn * te[i]) * (d[i] - nn * te[i]);
      if (!(std::max(le, lg) * 0.1 > std::sqrt(pp))) continue;
      if (best[e] > std::abs(nn) / le) {
        n(f[e].k, f[e].seg) = f[g].seg;
        best[e] = std::abs(nn) / le;
      }
      if (best[g] > std::abs(nn) / lg) {
        n(f[g].k, f[g].seg) = f[e].seg;
        best[g] = std::abs(nn) / lg;
      }
    }
  return n;
}

TEST(ContactNeighbours, SameTableAsThePlainScans) {
  // Two strips meeting along x = 4 with different spacings (5 and 7 rows over the same
  // height), a strip shifted slightly off the seam, and a doubled segment: non-matching edges,
  // near ties and repeated directed edges.
  Points p;
  std::vector<std::array<int, 3>> segs;
  auto strip = [&](double x0, double x1, int rows, double dx, double dy) {
    const int b = p.count();
    for (int j = 0; j <= rows; ++j) {
      p.add(x0 + dx, dy + 3.0 * j / rows, 0);
      p.add(x1 + dx, dy + 3.0 * j / rows, 0.01 * j);
    }
    for (int j = 0; j < rows; ++j) {
      const int a = b + 2 * j + 1;
      segs.push_back({a, a + 1, a + 3});
      segs.push_back({a, a + 3, a + 2});
    }
  };
  strip(3, 4, 5, 0, 0);
  strip(4, 5, 7, 0, 0);
  strip(4, 5, 5, 0.02, 0.03);
  segs.push_back(segs[0]);
  const int nseg = static_cast<int>(segs.size());
  const FArray<int> l = connectivity(segs);
  const Cont4Coords X = p.coords();
  FArray<int> n;
  const bool off = false;
  MASTD4(nseg, l, n, &off, &X);
  const FArray<int> want = neighbours_by_scans(nseg, l, X);
  for (int e = 1; e <= nseg; ++e) EXPECT_EQ(column(n, e), column(want, e)) << "segment " << e;
  int joined = 0;
  for (int e = 1; e <= 10; ++e) joined += n(3, e) > 10 || n(1, e) > 10 || n(2, e) > 10;
  EXPECT_GT(joined, 0);  // the seam was crossed
}

TEST(ContactAspectRatio, RatiosAndReport) {
  Points p;
  p.add(0, 0, 0);
  p.add(1, 0, 0);
  p.add(0.5, std::sqrt(3.0) / 2, 0);
  p.add(0.5, 0.05, 0);
  p.add(0.5, 0.025, 0);
  const Cont4Coords X = p.coords();
  EXPECT_NEAR(segment_aspect_ratio(X, 1, 2, 3), 2 / std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(segment_aspect_ratio(X, 1, 2, 4), 20.0, 1e-9);
  EXPECT_NEAR(segment_aspect_ratio(X, 4, 1, 2), 20.0, 1e-9);  // longest edge not first
  EXPECT_NEAR(segment_aspect_ratio(X, 1, 2, 5), 40.0, 1e-9);

  test::ReaderFixture f;
  FArray<int> label(5);
  for (int i = 1; i <= 5; ++i) label(i) = 10 * i;
  CHCKAR(f.c, 3, connectivity({{1, 2, 3}, {1, 2, 4}, {1, 2, 5}}), X, label);
  EXPECT_EQ(f.log.str(),
            " WARNING: Aspect ratio excessive in segment      3     10     20     50 Value:   40.00\n"
            "                    Internal       1      2      5\n");
  EXPECT_EQ(f.console.str(),
            " WARNING: Aspect ratio excessive in    1 segments\n"
            " Maximum Aspect Ratio detected  40.0 See file xxx.deb for details\n");

  test::ReaderFixture quiet;
  CHCKAR(quiet.c, 2, connectivity({{1, 2, 3}, {1, 2, 4}}), X, label);
  EXPECT_EQ(quiet.log.str(), "");
  EXPECT_EQ(quiet.console.str(), "");
}

// A curved surface acting as master and slave over the given points and segments.
SURF4 curved_surface(int npoin, const std::vector<std::array<int, 3>>& segs) {
  SURF4 s;
  s.IMCOD = s.ISCOD = s.CURVED = true;
  s.NSEGM = static_cast<int>(segs.size());
  s.LNODS = connectivity(segs);
  s.NCNOD = npoin;
  s.NODES.allocate(npoin);
  for (int i = 1; i <= npoin; ++i) s.NODES(i) = i;
  MASTD4(s.NSEGM, s.LNODS, s.NEIGH, nullptr, nullptr);
  return s;
}

TEST(ContactCurvature, FlatSurfaceAndCylinderPatch) {
  // A flat 3 x 3 grid: every nodal normal is the plane's normal and no edge is curved.
  Points flat;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) flat.add(i, j, 0.5 * i);
  std::vector<std::array<int, 3>> grid;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      const int a = 1 + i + 3 * j;
      grid.push_back({a, a + 1, a + 4});
      grid.push_back({a, a + 4, a + 3});
    }
  SURF4 s = curved_surface(9, grid);
  CURVE4(flat.coords(), 9, s);
  const double nz = 1 / std::sqrt(1.25);
  for (int i = 1; i <= 9; ++i) {
    EXPECT_NEAR(s.NNORM(1, i), -0.5 * nz, 1e-12);
    EXPECT_NEAR(s.NNORM(2, i), 0.0, 1e-12);
    EXPECT_NEAR(s.NNORM(3, i), nz, 1e-12);
    EXPECT_EQ(s.NODPOS(i), i);
  }
  for (int e = 1; e <= 8; ++e)
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(s.CURVA(k, e), 0.0, 1e-12);

  // A patch of a cylinder of radius 10 about the y axis, meshed symmetrically about its
  // centre node 5: the centre's normal is radial; the nodes on y = 0 have no y component.
  Points cyl;
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) cyl.add(10 * std::sin(0.1 * i), j, 10 * std::cos(0.1 * i));
  const std::vector<std::array<int, 3>> fan = {{5, 1, 2}, {5, 2, 3}, {5, 3, 6}, {5, 6, 9},
                                               {5, 9, 8}, {5, 8, 7}, {5, 7, 4}, {5, 4, 1}};
  SURF4 c = curved_surface(9, fan);
  CURVE4(cyl.coords(), 9, c);
  EXPECT_NEAR(std::abs(c.NNORM(3, 5)), 1.0, 1e-12);
  EXPECT_NEAR(c.NNORM(1, 5), 0.0, 1e-12);
  EXPECT_NEAR(c.NNORM(2, 5), 0.0, 1e-12);
  for (int node : {4, 6}) {
    EXPECT_NEAR(c.NNORM(2, node), 0.0, 1e-12);
    // Radial in the x-z plane: along the node's position from the axis, same sense as the centre's.
    const double r = std::hypot(cyl.x[3 * (node - 1)], cyl.x[3 * (node - 1) + 2]);
    const double along = (c.NNORM(1, node) * cyl.x[3 * (node - 1)] + c.NNORM(3, node) * cyl.x[3 * (node - 1) + 2]) / r;
    EXPECT_GT(along * c.NNORM(3, 5), 0.99);
  }
  // Every segment of the patch has a corner whose normal is its own (the corner's segments
  // lie in one plane) and a neighbour there: no curvature is kept.
  for (int e = 1; e <= 8; ++e)
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(c.CURVA(k, e), 0.0);

  // A fold: segment 1 in z = 0, segment 2 lifted to (1, 1, 1). The shared nodes take the mean
  // normal (-1, -1, 4)/3/sqrt(2); the edges of segment 1 that leave node 1 see it turn.
  Points fold;
  fold.add(0, 0, 0);
  fold.add(1, 0, 0);
  fold.add(0, 1, 0);
  fold.add(1, 1, 1);
  SURF4 f = curved_surface(4, {{1, 2, 3}, {3, 2, 4}});
  CURVE4(fold.coords(), 4, f);
  const double turn = -1 / (3 * std::sqrt(2.0));
  EXPECT_NEAR(f.NNORM(2, 3), turn, 1e-12);
  EXPECT_NEAR(f.CURVA(1, 1), 0.0, 1e-12);
  EXPECT_NEAR(f.CURVA(2, 1), turn, 1e-12);
  EXPECT_NEAR(f.CURVA(3, 1), turn, 1e-12);

  // A master that is not a slave keeps no nodal data afterwards.
  SURF4 m = curved_surface(9, fan);
  m.ISCOD = false;
  CURVE4(cyl.coords(), 9, m);
  EXPECT_FALSE(m.NODES.allocated());
  EXPECT_FALSE(m.NNORM.allocated());
  EXPECT_TRUE(m.CURVA.allocated());
}

TEST(ContactNodeList, SegmentNodesAppendedOnceThenSorted) {
  std::vector<int> nodes = {5, 2};
  std::vector<char> mark(9, 0);
  std::vector<int> added;
  GETNOD(nodes, 2, connectivity({{3, 2, 7}, {7, 1, 3}}), mark, added);
  EXPECT_EQ(nodes, (std::vector<int>{1, 2, 3, 5, 7}));
  EXPECT_EQ(added, (std::vector<int>{3, 7, 1}));
  EXPECT_EQ(mark, std::vector<char>(9, 0));  // left clean for the next surface
}

TEST(ContactLists, SearchDeleteAndSurfaceUse) {
  CONT4_DB db;
  EXPECT_EQ(SRCH_PAIR4(db, "P"), -1);
  EXPECT_EQ(SRCH4_SRF(db, "S"), -1);
  for (const char* n : {"A", "B", "C"}) {
    PAIR4 p;
    p.NAME = n;
    db.pairs.push_back(p);
  }
  EXPECT_EQ(SRCH_PAIR4(db, "B   "), 1);
  DEL_PAIR4(db, 0);  // the head
  EXPECT_EQ(SRCH_PAIR4(db, "B"), 0);
  DEL_PAIR4(db, 1);  // the tail
  ASSERT_EQ(db.pairs.size(), 1u);
  EXPECT_EQ(db.pairs[0].NAME, "B");

  CONT4_DB u;
  auto pair = [&](const char* master, const char* slave) {
    PAIR4 p;
    p.MASTER = master;
    p.SLAVE = slave;
    u.pairs.push_back(p);
  };
  pair("SELF", "SELF");
  pair("DIE", "SHEET");
  pair("DIE", "BLANK");
  const SurfaceUse use = CHKSU4(u, 8);
  EXPECT_EQ(use.names, (std::vector<std::string>{"SELF", "DIE", "SHEET", "BLANK"}));
  EXPECT_EQ(use.counts[0], (std::array<int, 2>{1, 1}));
  EXPECT_EQ(use.counts[1], (std::array<int, 2>{2, 0}));
  EXPECT_EQ(use.counts[3], (std::array<int, 2>{0, 1}));
  EXPECT_EQ(use.find("SHEET  "), 2);
}

}  // namespace
}  // namespace tarsk::contact_geometry_test
