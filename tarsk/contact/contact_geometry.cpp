// Neighbour tables, aspect-ratio report, curvature data and node lists of contact surfaces.
#include "contact/contact_geometry.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <ostream>

#include "input/c_input.hpp"
#include "veldran/edit_format.hpp"

namespace tarsk {

namespace cont4_geometry {

// Local node after k in a triangle (1 -> 2 -> 3 -> 1).
inline int next_local(int k) { return k == 3 ? 1 : k + 1; }

using Vec3 = std::array<double, 3>;

inline Vec3 point(const Cont4Coords& X, int n) { return {X(1, n), X(2, n), X(3, n)}; }
inline Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Open-addressing table from a directed edge (a, b) to the cursor of its occurrences, which
// are chained in ascending (segment, edge) order.
struct DirectedEdgeTable {
  std::vector<std::uint64_t> keys;
  std::vector<int> cursor;  // first occurrence not yet known to be unusable; -1 empty slot
  std::size_t mask = 0;

  // The size is a power of two of at least 2 n, so mask can replace a division and free slots
  // remain for slot() to stop at: n = 30 gives 64 slots and mask 63.
  explicit DirectedEdgeTable(std::size_t n) {
    std::size_t size = 16;
    while (size < 2 * n) size <<= 1;
    keys.assign(size, 0);
    cursor.assign(size, -1);
    mask = size - 1;
  }
  static std::uint64_t key(int a, int b) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) |
           static_cast<std::uint32_t>(b);
  }
  // Gives the slot that holds k or, when k is absent, the empty slot where it belongs; the sign of
  // cursor tells which. Probing stops at -1, so a used slot must not go back to -1, or keys placed
  // beyond it would be lost.
  std::size_t slot(std::uint64_t k) const {
    std::uint64_t h = k * 0x9E3779B97F4A7C15ULL;
    h ^= h >> 29;
    std::size_t s = static_cast<std::size_t>(h) & mask;
    while (cursor[s] >= 0 && keys[s] != k) s = (s + 1) & mask;
    return s;
  }
};

}  // namespace cont4_geometry

void MASTD4(int NSEGM, const FArray<int>& LNODS, FArray<int>& NEIGH, const bool* CONFOR,
            const Cont4Coords* X) {
  using namespace cont4_geometry;
  const int nseg = std::max(NSEGM, 0);
  NEIGH.allocate(3, nseg);
  if (nseg == 0) return;
  // Occurrence o = 3 (j - 1) + (l - 1) of the edge l of segment j; chain[o] the next one with
  // the same directed edge. Built backwards so that every chain is ascending.
  const std::size_t nocc = static_cast<std::size_t>(nseg) * 3;
  std::vector<int> chain(nocc, -1);
  DirectedEdgeTable table(nocc);
  for (int o = static_cast<int>(nocc) - 1; o >= 0; --o) {
    // Edge l lies opposite local node l: o = 7 gives segment 3 and l = 2, the edge from its local
    // node 3 to local node 1.
    const int j = o / 3 + 1, l = o % 3 + 1;
    const int a = LNODS(next_local(l), j), b = LNODS(next_local(next_local(l)), j);
    const std::uint64_t k = DirectedEdgeTable::key(a, b);
    const std::size_t s = table.slot(k);
    chain[static_cast<std::size_t>(o)] = table.cursor[s];
    table.keys[s] = k;
    table.cursor[s] = o;
  }
  for (int i = 1; i <= nseg; ++i) {
    for (int k = 1; k <= 3; ++k) {
      if (NEIGH(k, i) != 0) continue;
      const int a = LNODS(next_local(k), i), b = LNODS(next_local(next_local(k)), i);
      // Segments with the same orientation run along a shared edge in opposite directions, so the
      // partner is looked up as (b, a). Two segments that run along it the same way are not joined
      // here.
      const std::uint64_t key = DirectedEdgeTable::key(b, a);
      const std::size_t s = table.slot(key);
      if (table.cursor[s] < 0 || table.cursor[s] == static_cast<int>(nocc)) continue;
      // Occurrences in earlier or the same segment, or already matched, never qualify again
      // (segments are visited in order and matches are final): the cursor skips them for good.
      int o = table.cursor[s];
      while (o >= 0) {
        const int j = o / 3 + 1, l = o % 3 + 1;
        if (j > i && NEIGH(l, j) == 0) break;
        o = chain[static_cast<std::size_t>(o)];
      }
      // The mark is not -1, which slot() would take for an empty slot. With 5-9 in segment 1 alone
      // and 9-5 in segments 4 and 7, segment 1 is joined to 4 and the edge of 7 stays free.
      table.cursor[s] = o < 0 ? static_cast<int>(nocc) : o;  // nocc: chain exhausted
      if (o < 0) continue;
      const int j = o / 3 + 1, l = o % 3 + 1;
      NEIGH(k, i) = j;
      NEIGH(l, j) = i;
    }
  }
  if (CONFOR == nullptr || *CONFOR || X == nullptr) return;
  std::vector<Cont4FreeEdge> free_edges;
  for (int i = 1; i <= nseg; ++i)
    for (int k = 1; k <= 3; ++k)
      if (NEIGH(k, i) == 0)
        free_edges.push_back({i, k, LNODS(next_local(k), i), LNODS(next_local(next_local(k)), i)});
  if (!free_edges.empty()) MASTDA(free_edges, *X, NEIGH);
}

// Both edges of a pair choose for themselves, so the links need not be mutual: a long edge beside
// two short ones can become the neighbour of both but stores one of them. Edges without an
// acceptable partner keep their entry.
void MASTDA(const std::vector<Cont4FreeEdge>& edges, const Cont4Coords& X, FArray<int>& NEIGH) {
  using namespace cont4_geometry;
  const int n = static_cast<int>(edges.size());
  if (n < 2) return;
  std::vector<Vec3> mid(static_cast<std::size_t>(n)), dir(static_cast<std::size_t>(n));
  // best holds the smallest offset ratio accepted so far; starting at 10, it also refuses partners
  // shifted by ten or more of the edge's own lengths.
  std::vector<double> len(static_cast<std::size_t>(n)), best(static_cast<std::size_t>(n), 10.0);
  double hmax = 0.0;
  Vec3 lo{1e300, 1e300, 1e300};
  for (int e = 0; e < n; ++e) {
    const std::size_t ue = static_cast<std::size_t>(e);
    const Vec3 xa = point(X, edges[ue].a), xb = point(X, edges[ue].b);
    const Vec3 d = sub(xb, xa);
    const double L = std::sqrt(dot(d, d));
    for (int i = 0; i < 3; ++i) {
      mid[ue][static_cast<std::size_t>(i)] = (xa[static_cast<std::size_t>(i)] + xb[static_cast<std::size_t>(i)]) / 2.0;
      dir[ue][static_cast<std::size_t>(i)] = d[static_cast<std::size_t>(i)] / L;
      lo[static_cast<std::size_t>(i)] = std::min(lo[static_cast<std::size_t>(i)], mid[ue][static_cast<std::size_t>(i)]);
    }
    len[ue] = L;
    if (L > hmax) hmax = L;
  }
  if (!(hmax > 0.0) || !std::isfinite(hmax)) return;
  // Two edges can be joined only when their midpoints are at most the mean of their lengths
  // apart, so within hmax: a grid of cells of that size needs the 27 cells around a midpoint.
  struct Cell {
    std::int64_t ix, iy, iz;
    int edge;
  };
  auto cell_of = [&](const Vec3& m) {
    return std::array<std::int64_t, 3>{static_cast<std::int64_t>(std::floor((m[0] - lo[0]) / hmax)),
                                       static_cast<std::int64_t>(std::floor((m[1] - lo[1]) / hmax)),
                                       static_cast<std::int64_t>(std::floor((m[2] - lo[2]) / hmax))};
  };
  auto less = [](const Cell& p, const Cell& q) {
    if (p.ix != q.ix) return p.ix < q.ix;
    if (p.iy != q.iy) return p.iy < q.iy;
    if (p.iz != q.iz) return p.iz < q.iz;
    return p.edge < q.edge;
  };
  std::vector<Cell> cells(static_cast<std::size_t>(n));
  for (int e = 0; e < n; ++e) {
    const auto c = cell_of(mid[static_cast<std::size_t>(e)]);
    cells[static_cast<std::size_t>(e)] = {c[0], c[1], c[2], e};
  }
  std::sort(cells.begin(), cells.end(), less);
  std::vector<int> cand;
  for (int e = 0; e < n; ++e) {
    const std::size_t ue = static_cast<std::size_t>(e);
    const auto c = cell_of(mid[ue]);
    cand.clear();
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dy = -1; dy <= 1; ++dy)
        for (std::int64_t dz = -1; dz <= 1; ++dz) {
          // Edge -1 sorts before the real edges of a cell, so lower_bound lands on the first edge
          // of that cell, or past it when the cell is empty.
          const Cell probe{c[0] + dx, c[1] + dy, c[2] + dz, -1};
          auto it = std::lower_bound(cells.begin(), cells.end(), probe, less);
          for (; it != cells.end() && it->ix == probe.ix && it->iy == probe.iy && it->iz == probe.iz; ++it)
            if (it->edge > e) cand.push_back(it->edge);
        }
    // The pairs (e, f) in ascending f, as the plain double loop visits them.
    std::sort(cand.begin(), cand.end());
    for (const int f : cand) {
      const std::size_t uf = static_cast<std::size_t>(f);
      const Vec3 d = sub(mid[uf], mid[ue]);
      // The tests are negated acceptances so that a NaN, such as the direction of an edge of zero
      // length, is rejected. Lengths 2 and 1 allow midpoints up to 1.5 apart.
      if (!(std::sqrt(dot(d, d)) <= (len[ue] + len[uf]) * 0.5)) continue;
      // The edges must run against each other within about 20 degrees (cosine 0.94).
      if (!(-dot(dir[ue], dir[uf]) >= 0.94)) continue;
      // The distance between the midpoints is split into nn along edge e and the rest p across it.
      // For lengths 2 and 1, p must stay below 0.2; nn = 0.5 then gives the ratios 0.25 and 0.5.
      const double nn = dot(d, dir[ue]);
      const Vec3 p{d[0] - nn * dir[ue][0], d[1] - nn * dir[ue][1], d[2] - nn * dir[ue][2]};
      if (!(std::max(len[ue], len[uf]) * 0.1 > std::sqrt(dot(p, p)))) continue;
      const double re = std::abs(nn) / len[ue], rf = std::abs(nn) / len[uf];
      if (best[ue] > re) {
        NEIGH(edges[ue].k, edges[ue].seg) = edges[uf].seg;
        best[ue] = re;
      }
      if (best[uf] > rf) {
        NEIGH(edges[uf].k, edges[uf].seg) = edges[ue].seg;
        best[uf] = rf;
      }
    }
  }
}

double segment_aspect_ratio(const Cont4Coords& X, int A, int B, int C) {
  using namespace cont4_geometry;
  const std::array<int, 3> v{A, B, C};
  std::array<Vec3, 3> e{};
  std::array<double, 3> L{};
  for (std::size_t i = 0; i < 3; ++i) {
    e[i] = sub(point(X, v[(i + 1) % 3]), point(X, v[i]));
    L[i] = std::sqrt(dot(e[i], e[i]));
  }
  std::size_t m = 0;
  for (std::size_t i = 1; i < 3; ++i)
    if (L[i] > L[m]) m = i;
  const Vec3& em = e[m];
  const Vec3& en = e[(m + 1) % 3];
  // en starts where the longest edge ends and leads to the opposite corner, so what is left after
  // taking out its part along em is the height. Sides 3, 4, 5 give a height of 2.4 and a ratio of
  // about 2.08.
  const double f = dot(em, en) / (L[m] * L[m]);
  const Vec3 h{en[0] - em[0] * f, en[1] - em[1] * f, en[2] - em[2] * f};
  return L[m] / std::sqrt(dot(h, h));
}

void CHCKAR(C_INPUT& c, int NSEGM, const FArray<int>& LNODS, const Cont4Coords& X,
            const FArray<int>& LABEL) {
  using namespace cont4_geometry;
  int count = 0;
  double worst = 0.0;
  for (int s = 1; s <= NSEGM; ++s) {
    const double ratio = segment_aspect_ratio(X, LNODS(1, s), LNODS(2, s), LNODS(3, s));
    if (ratio > 25.0) {
      cont4_write(c, c.log, veldran::format_edit("' WARNING: Aspect ratio excessive in segment', 4I7, ' Value: ', F7.2, /, 20X, 'Internal ', 3I7",
                            s, LABEL(LNODS(1, s)), LABEL(LNODS(2, s)), LABEL(LNODS(3, s)), ratio,
                            LNODS(1, s), LNODS(2, s), LNODS(3, s)));
      ++count;
      worst = std::max(worst, ratio);
    }
  }
  if (count > 0)
    cont4_write(c, c.console, veldran::format_edit("' WARNING: Aspect ratio excessive in', I5, ' segments', /, ' Maximum Aspect Ratio detected', F6.1, ' See file xxx.deb for details'",
                        count, worst));
}

// The first pass sums segment normals at the nodes and, for a master, parks the unit segment
// normals in CURVA; the second turns these into edge values. NODES must hold the nodes of LNODS,
// since pos gives 0 for a node outside it.
void CURVE4(const Cont4Coords& X, int NPOIN, SURF4& s) {
  using namespace cont4_geometry;
  const int nseg = s.NSEGM, ncnod = s.NCNOD;
  if (s.IMCOD && (!s.CURVA.allocated() || s.CURVA.extent(2) != nseg)) s.CURVA.allocate(3, nseg);
  const bool own = s.ISCOD || s.SELFC;
  FArray<double> tmp_normals;
  FArray<int> tmp_pos;
  FArray<double>& nn = own ? s.NNORM : tmp_normals;
  FArray<int>& pos = own ? s.NODPOS : tmp_pos;
  if (!nn.allocated() || nn.extent(2) != ncnod) nn.allocate(3, ncnod);
  if (!pos.allocated() || pos.extent(1) != NPOIN) pos.allocate(NPOIN);
  nn.fill(0.0);
  pos.fill(0);
  for (int i = 1; i <= ncnod; ++i) pos(s.NODES(i)) = i;
  for (int e = 1; e <= nseg; ++e) {
    const Vec3 x1 = point(X, s.LNODS(1, e));
    const Vec3 N = cross(sub(point(X, s.LNODS(2, e)), x1), sub(point(X, s.LNODS(3, e)), x1));
    const double n2 = dot(N, N);
    if (!(n2 > 0.0)) {  // a segment without area gives no direction
      if (s.IMCOD)
        for (int r = 1; r <= 3; ++r) s.CURVA(r, e) = 0.0;
      continue;
    }
    for (int k = 1; k <= 3; ++k) {
      const int i = pos(s.LNODS(k, e));
      // N is as long as twice the area, so N / n2 weights the unit normal with the inverse of that
      // length: N = (0, 0, 4) adds 0.25 in z, N = (0, 0, 1) adds 1. Small segments count more.
      for (int r = 1; r <= 3; ++r) nn(r, i) += N[static_cast<std::size_t>(r - 1)] / n2;
    }
    if (s.IMCOD) {
      const double a = std::sqrt(n2);
      for (int r = 1; r <= 3; ++r) s.CURVA(r, e) = N[static_cast<std::size_t>(r - 1)] / a;
    }
  }
  for (int i = 1; i <= ncnod; ++i) {
    // Normals that cancel, or a node with area-less segments alone, leave a zero vector, which
    // stays zero instead of being divided by zero.
    const double l = std::sqrt(nn(1, i) * nn(1, i) + nn(2, i) * nn(2, i) + nn(3, i) * nn(3, i));
    if (l > 0.0)
      for (int r = 1; r <= 3; ++r) nn(r, i) /= l;
  }
  if (s.IMCOD) {
    for (int e = 1; e <= nseg; ++e) {
      const Vec3 u{s.CURVA(1, e), s.CURVA(2, e), s.CURVA(3, e)};
      std::array<Vec3, 3> n{}, x{};
      std::array<double, 3> c{};
      for (int k = 1; k <= 3; ++k) {
        const int node = s.LNODS(k, e), i = pos(node);
        const std::size_t uk = static_cast<std::size_t>(k - 1);
        n[uk] = {nn(1, i), nn(2, i), nn(3, i)};
        x[uk] = point(X, node);
        c[uk] = dot(n[uk], u);
      }
      for (int k = 1; k <= 3; ++k) {
        const std::size_t a = static_cast<std::size_t>(next_local(k) - 1);
        const std::size_t b = static_cast<std::size_t>(next_local(next_local(k)) - 1);
        // Value k belongs to the edge opposite node k. Equal normals give 0; an edge (1, 0, 0)
        // with normals (-0.1, 0, 0.995) and (0.1, 0, 0.995) gives 0.2, positive where the normals
        // spread apart.
        s.CURVA(k, e) = dot(sub(n[b], n[a]), sub(x[b], x[a]));
      }
      for (int k = 1; k <= 3; ++k) {
        // A nodal normal within about 0.26 degrees of the segment normal makes the whole segment
        // count as flat, provided there is a neighbour over an edge meeting at that node: at a
        // corner of this segment alone the two normals agree anyway. The first node passing the
        // angle test ends the search.
        if (!(std::abs(c[static_cast<std::size_t>(k - 1)] - 1.0) < 1e-5)) continue;
        if (s.NEIGH.allocated() &&
            (s.NEIGH(next_local(k), e) > 0 || s.NEIGH(next_local(next_local(k)), e) > 0))
          for (int r = 1; r <= 3; ++r) s.CURVA(r, e) = 0.0;
        break;
      }
    }
  }
  if (!own) s.NODES.deallocate();
}

void GETNOD(std::vector<int>& NODES, int NSEGM, const FArray<int>& LNODS, std::vector<char>& MARK,
            std::vector<int>& ADDED) {
  ADDED.clear();
  // MARK is expected to be zero on entry. With NODES {4, 7} and a segment (7, 2, 4), just 2 is
  // appended and NODES ends as {2, 4, 7}.
  for (const int n : NODES) MARK[static_cast<std::size_t>(n)] = 1;
  for (int e = 1; e <= NSEGM; ++e)
    for (int k = 1; k <= 3; ++k) {
      const int n = LNODS(k, e);
      char& m = MARK[static_cast<std::size_t>(n)];
      if (m) continue;
      m = 1;
      NODES.push_back(n);
      ADDED.push_back(n);
    }
  // Just the entries touched are reset, appended nodes included, so the caller can use MARK again
  // without clearing all of it.
  for (const int n : NODES) MARK[static_cast<std::size_t>(n)] = 0;
  std::sort(NODES.begin(), NODES.end());
}

}  // namespace tarsk
