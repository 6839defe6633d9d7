// Through-thickness directions of 2-D solid sets from the outline of the set: boundary
// segments, their split into sides at sharp turns, and per element the blend of the
// normals of the two remaining faces.
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "driver/element_sets.hpp"
#include "gauss/gauss_points.hpp"

namespace morvtojux {

namespace {

std::uint64_t node_pair(int a, int b) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

// Corners of an element: its outline is formed from them only.
int outline_corners(const POST_SET& s) { return s.NNODE <= 4 ? s.NNODE : s.NNODE / 2; }

}  // namespace

int SURF03(const POST_SET& s, std::vector<int>& lseg) {
  const int nc = outline_corners(s), ne = s.NELEM;
  auto start = [&](int i, int e) { return s.LNODS(i, e); };
  auto end = [&](int i, int e) { return s.LNODS(i % nc + 1, e); };
  // Mark per side: 0 unseen, -1 interior or degenerate, k > 0 boundary segment k.
  std::vector<int> mark(static_cast<std::size_t>(nc) * static_cast<std::size_t>(ne > 0 ? ne : 0), 0);
  auto at = [&](int i, int e) -> int& { return mark[static_cast<std::size_t>(e - 1) * nc + static_cast<std::size_t>(i - 1)]; };
  // Sides by their directed node pair, in element and side order.
  std::unordered_map<std::uint64_t, std::vector<int>> sides;
  sides.reserve(static_cast<std::size_t>(nc) * static_cast<std::size_t>(ne > 0 ? ne : 0));
  for (int e = 1; e <= ne; ++e)
    for (int i = 1; i <= nc; ++i) sides[node_pair(start(i, e), end(i, e))].push_back((e - 1) * nc + (i - 1));
  std::vector<int> seg_side, seg_elem;
  for (int e = 1; e <= ne; ++e) {
    for (int i = 1; i <= nc; ++i) {
      if (at(i, e) != 0) continue;
      const int a = start(i, e), b = end(i, e);
      if (a == b) {
        at(i, e) = -1;
        continue;
      }
      // The first unseen side of a later element running the other way shares this one.
      bool shared = false;
      const auto found = sides.find(node_pair(b, a));
      if (found != sides.end()) {
        for (int code : found->second) {
          const int e2 = code / nc + 1, i2 = code % nc + 1;
          if (e2 > e && at(i2, e2) == 0) {
            at(i2, e2) = at(i, e) = -1;
            shared = true;
            break;
          }
        }
      }
      if (!shared) {
        seg_side.push_back(i);
        seg_elem.push_back(e);
        at(i, e) = static_cast<int>(seg_side.size());
      }
    }
  }
  const int nseg = static_cast<int>(seg_side.size());
  // Predecessor of each segment: the first boundary segment ending at its start node.
  std::unordered_map<int, int> ending;
  ending.reserve(static_cast<std::size_t>(nseg));
  for (int k = 1; k <= nseg; ++k) ending.emplace(end(seg_side[static_cast<std::size_t>(k - 1)], seg_elem[static_cast<std::size_t>(k - 1)]), k);
  std::vector<int> pred(static_cast<std::size_t>(nseg) + 1, 0);
  for (int k = 1; k <= nseg; ++k) {
    const auto f = ending.find(start(seg_side[static_cast<std::size_t>(k - 1)], seg_elem[static_cast<std::size_t>(k - 1)]));
    pred[static_cast<std::size_t>(k)] = f == ending.end() ? 0 : f->second;
  }
  // Chain from segment 1 along the predecessors; a listed segment or one without a
  // predecessor continues with the lowest unlisted segment.
  lseg.assign(2 * static_cast<std::size_t>(nseg), 0);
  std::vector<char> listed(static_cast<std::size_t>(nseg) + 1, 0);
  int current = 1, lowest = 1;
  for (int p = 1; p <= nseg; ++p) {
    if (current < 1 || listed[static_cast<std::size_t>(current)] != 0) {
      while (listed[static_cast<std::size_t>(lowest)] != 0) ++lowest;
      current = lowest;
    }
    const int i = seg_side[static_cast<std::size_t>(current - 1)], e = seg_elem[static_cast<std::size_t>(current - 1)];
    lseg[2 * static_cast<std::size_t>(p - 1)] = start(i, e);
    lseg[2 * static_cast<std::size_t>(p - 1) + 1] = end(i, e);
    listed[static_cast<std::size_t>(current)] = 1;
    current = pred[static_cast<std::size_t>(current)];
  }
  return nseg;
}

void CPDIRT(POST_SET& s, const Table2<double>& coord) {
  std::vector<int> lseg;
  const int nseg = SURF03(s, lseg);
  auto node = [&](int p, int k) { return lseg[2 * static_cast<std::size_t>(p - 1) + static_cast<std::size_t>(k)]; };
  // Outward normal of each segment of the (clockwise) chain.
  std::vector<double> normal(2 * static_cast<std::size_t>(nseg), 0.0);
  auto nrm = [&](int p, int k) -> double& { return normal[2 * static_cast<std::size_t>(p - 1) + static_cast<std::size_t>(k)]; };
  for (int p = 1; p <= nseg; ++p) {
    const double d1 = coord(1, node(p, 1)) - coord(1, node(p, 0)), d2 = coord(2, node(p, 1)) - coord(2, node(p, 0));
    const double len = std::sqrt(d1 * d1 + d2 * d2);
    if (len > 0.0) {
      nrm(p, 0) = d2 / len;
      nrm(p, 1) = -d1 / len;
    }
  }
  // Sides: a turn sharper than arccos 0.7 between neighbouring segments starts a new one.
  std::vector<int> side(static_cast<std::size_t>(nseg) + 1, 0);
  int f = 1;
  double first_turn = 0.0;
  for (int p = 1; p <= nseg; ++p) {
    const int q = p == 1 ? nseg : p - 1;
    const double c = nrm(q, 0) * nrm(p, 0) + nrm(q, 1) * nrm(p, 1);
    if (p == 1) first_turn = c;
    if (c < 0.7 && p > 1) ++f;
    side[static_cast<std::size_t>(p)] = f;
  }
  if (nseg > 0 && first_turn > 0.7) {
    // The first segment continues the last: the trailing side joins side 1.
    for (int p = nseg; p >= 1 && side[static_cast<std::size_t>(p)] == f; --p) side[static_cast<std::size_t>(p)] = 1;
    --f;
  }
  if (nseg == 0) f = 0;
  std::vector<int> count(static_cast<std::size_t>(f > 0 ? f : 0) + 1, 0);
  for (int p = 1; p <= nseg; ++p)
    if (side[static_cast<std::size_t>(p)] >= 1 && side[static_cast<std::size_t>(p)] <= f) ++count[static_cast<std::size_t>(side[static_cast<std::size_t>(p)])];
  // Drop the two sides with the fewest segments (the first on a tie).
  for (int drop = 0; drop < 2 && f > 0; ++drop) {
    int fewest = 1;
    for (int k = 2; k <= f; ++k)
      if (count[static_cast<std::size_t>(k)] < count[static_cast<std::size_t>(fewest)]) fewest = k;
    for (int p = 1; p <= nseg; ++p) {
      int& sd = side[static_cast<std::size_t>(p)];
      if (sd == fewest) sd = 0;
      else if (sd > fewest) --sd;
    }
    for (int k = fewest; k < f; ++k) count[static_cast<std::size_t>(k)] = count[static_cast<std::size_t>(k + 1)];
    --f;
  }
  if (f > 2) {
    // More faces remain: each run of dropped segments switches between faces 1 and 2.
    int label = 1;
    bool in_dropped = false;
    for (int p = 1; p <= nseg; ++p) {
      int& sd = side[static_cast<std::size_t>(p)];
      if (sd == 0) {
        if (!in_dropped) label = 3 - label;
        in_dropped = true;
      } else {
        in_dropped = false;
        sd = label;
      }
    }
  }
  // Midpoints and normals of the two faces (face 2 reversed).
  std::vector<double> face[2];
  for (int p = 1; p <= nseg; ++p) {
    const int sd = side[static_cast<std::size_t>(p)];
    if (sd != 1 && sd != 2) continue;
    const double sign = sd == 1 ? 1.0 : -1.0;
    std::vector<double>& v = face[sd - 1];
    v.push_back(0.5 * (coord(1, node(p, 0)) + coord(1, node(p, 1))));
    v.push_back(0.5 * (coord(2, node(p, 0)) + coord(2, node(p, 1))));
    v.push_back(sign * nrm(p, 0));
    v.push_back(sign * nrm(p, 1));
  }
  for (int e = 1; e <= s.NELEM; ++e) {
    s.ELDIR(1, e) = 0.0;
    s.ELDIR(2, e) = 1.0;
  }
  if (face[0].empty() || face[1].empty()) return;
  for (int e = 1; e <= s.NELEM; ++e) {
    double cx = 0.0, cy = 0.0;
    for (int i = 1; i <= s.NNODE; ++i) {
      cx += coord(1, s.LNODS(i, e));
      cy += coord(2, s.LNODS(i, e));
    }
    cx /= s.NNODE;
    cy /= s.NNODE;
    double d[2] = {1e9, 1e9};
    std::size_t k[2] = {0, 0};
    for (int fc = 0; fc < 2; ++fc)
      for (std::size_t j = 0; j < face[fc].size(); j += 4) {
        const double dx = face[fc][j] - cx, dy = face[fc][j + 1] - cy;
        const double dist = std::sqrt(dx * dx + dy * dy);
        if (dist < d[fc]) {
          d[fc] = dist;
          k[fc] = j;
        }
      }
    const double x = d[0] * face[1][k[1] + 2] + d[1] * face[0][k[0] + 2];
    const double y = d[0] * face[1][k[1] + 3] + d[1] * face[0][k[0] + 3];
    const double len = std::sqrt(x * x + y * y);
    if (len > 0.0) {
      s.ELDIR(1, e) = x / len;
      s.ELDIR(2, e) = y / len;
    }
  }
}

}  // namespace morvtojux
