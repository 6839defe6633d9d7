#pragma once
// A bucket grid of the segment centroids of a contact surface, for the global searches: the
// nearest centroid that passes a test, with the winner of a scan in segment order (strictly
// nearer replaces, the lower segment number on equal distance, nothing at 1e10 or beyond).
// Rebuilt whenever the centroids are recomputed; the storage is reused between builds.
#include <algorithm>
#include <cmath>
#include <vector>

#include "run/farray.hpp"

namespace tarsk {

struct Cont4Grid {
  bool built = false;
  double lo[3] = {0.0, 0.0, 0.0};
  double h = 1.0;  // cell edge
  int n[3] = {1, 1, 1};
  std::vector<int> start;  // (cells + 1) first item of each cell
  std::vector<int> items;  // segment numbers, ascending within a cell
  std::vector<int> cell;   // cell of each segment (work)
  std::vector<int> pos;    // fill position of each cell (work)

  void build(const FArray<double>& centm, int nsegm);

  int cell_of(int axis, double v) const {
    const double q = std::floor((v - lo[axis]) / h);
    if (!(q > -1e8)) return -100000000;  // also a coordinate that is not a number
    if (q > 1e8) return 100000000;
    return static_cast<int>(q);
  }

  // The winning segment among those for which ACCEPT(segment, squared distance) holds, 0
  // when there is none.
  template <class Accept>
  int nearest(const FArray<double>& centm, const double xs[3], Accept&& accept) const {
    int best = 0;
    double bestd = 1e10;
    int q[3];
    for (int a = 0; a < 3; ++a) q[a] = cell_of(a, xs[a]);
    // First ring that reaches the grid, and the last one that still holds cells of it.
    int r0 = 0, rmax = 0;
    for (int a = 0; a < 3; ++a) {
      r0 = std::max(r0, std::max(-q[a], q[a] - (n[a] - 1)));
      rmax = std::max(rmax, std::max(q[a], n[a] - 1 - q[a]));
    }
    for (int r = r0; r <= rmax; ++r) {
      if (r >= 1) {
        const double bound = (r - 1) * h;
        if (bound * bound > bestd) break;
      }
      const int i0 = std::max(0, q[0] - r), i1 = std::min(n[0] - 1, q[0] + r);
      const int j0 = std::max(0, q[1] - r), j1 = std::min(n[1] - 1, q[1] + r);
      const int k0 = std::max(0, q[2] - r), k1 = std::min(n[2] - 1, q[2] + r);
      for (int k = k0; k <= k1; ++k) {
        const bool kface = std::abs(k - q[2]) == r;
        for (int j = j0; j <= j1; ++j) {
          const bool jface = kface || std::abs(j - q[1]) == r;
          for (int i = i0; i <= i1; ++i) {
            // Only the shell of the ring: inner cells were visited before.
            if (!jface && std::abs(i - q[0]) != r) {
              i = std::max(i, q[0] + r - 1);
              continue;
            }
            const int cidx = i + n[0] * (j + n[1] * k);
            for (int e = start[static_cast<std::size_t>(cidx)]; e < start[static_cast<std::size_t>(cidx) + 1]; ++e) {
              const int s = items[static_cast<std::size_t>(e)];
              const double dx = xs[0] - centm(1, s), dy = xs[1] - centm(2, s), dz = xs[2] - centm(3, s);
              const double d = dx * dx + dy * dy + dz * dz;
              if (d < bestd || (d == bestd && best != 0 && s < best)) {
                if (!accept(s, d)) continue;
                best = s;
                bestd = d;
              }
            }
          }
        }
      }
    }
    return best;
  }
};

}  // namespace tarsk

namespace tarsk {

// The search list of a surface against itself: for every surface node the segments within a
// radius of it (the contact distance plus a margin), with the side of each segment the node
// lies on. Built again when a node has moved half the margin since the last build, so that
// no segment comes within the contact distance of a node without being listed. Saved in the
// restart file with the surface (the positions of the last build, the lists and their sides).
struct Cont4SelfList {
  bool built = false;
  bool thick_known = false;
  double thick = 0.0;   // contact distance between the mid-surfaces (the shell thickness)
  double margin = 0.0;  // radius of the list less the contact distance
  int builds = 0;       // builds since the run started (for the benchmarks and tests)
  std::vector<double> xref;        // (3, NCNOD) node positions at the last build
  std::vector<int> first;          // (NCNOD + 1) first entry of each node
  std::vector<int> seg;            // listed segment of each entry
  std::vector<signed char> side;   // +1 in front of it, -1 behind, 0 not known yet
  // Work of a build, kept for the next one.
  std::vector<int> cell_start, cell_node, node_cell, new_node, new_seg, new_first;
  std::vector<signed char> new_side;
  std::vector<char> held;          // nodes in contact at a build
  // The edges of the segments (node numbers, each edge once) and the pairs of edges that share
  // no node and lie within the radius, with the side of the first edge from the second.
  std::vector<int> edge_a, edge_b, edge_first, edge_pair, edge_work;
  std::vector<signed char> edge_side, edge_new_side;
  std::vector<int> edge_new_first, edge_new_pair;
  std::vector<long long> edge_keys;
  std::vector<double> edge_box;    // (6, edges) low and high corners of each edge's box, widened
  std::vector<int> edge_cells;     // (6, edges) first and last cell of that box along each axis
  std::vector<long long> edge_keys_found;  // pairs found by a build
  std::vector<double> edge_ends;   // (6, edges) the two ends of each edge in this step
};

}  // namespace tarsk
