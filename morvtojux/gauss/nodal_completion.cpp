// Mid-side nodes of quadratic sets that got no nodal contribution take the mean of the
// corners they lie between.
#include <cmath>

#include "driver/morvtojux.hpp"
#include "gauss/gauss_points.hpp"

namespace morvtojux {

// VNODE column TO = mean of the columns of the corners (all rows).
void midside_mean(GROUP_STORE& g, int to, const int* corners, int count) {
  for (int i = 1; i <= g.NNC; ++i) {
    double sum = 0.0;
    for (int c = 0; c < count; ++c) sum += g.VNODE(i, corners[c]);
    g.VNODE(i, to) = (count == 2 ? 0.5 : 0.25) * sum;
  }
}

bool midside_empty(const GROUP_STORE& g, int j) { return g.WNODE[static_cast<std::size_t>(j - 1)] == 0.0; }

// Quadratic triangles and quadrilaterals: node k of H + 1..2H between corners k - H and
// the next one; the centre of a nine-node element (CENTRE) from its four corners.
void complete_midside_2d(GROUP_STORE& g, bool centre) {
  if (g.NUSED < 1 || g.NNC < 1) return;
  int l[9];
  for (const POST_SET& s : g.sets) {
    if (s.NNODE <= 4 || s.NNODE > 9) continue;
    const int h = s.NNODE / 2;
    for (int e = 1; e <= s.NELEM; ++e) {
      for (int i = 1; i <= s.NNODE; ++i) l[i - 1] = g.NODMAP(s.LNODS(i, e), 1);
      for (int k = h + 1; k <= 2 * h; ++k) {
        const int a = k - h, b = a % h + 1;
        const int corners[2] = {l[a - 1], l[b - 1]};
        if (midside_empty(g, l[k - 1])) midside_mean(g, l[k - 1], corners, 2);
      }
      if (centre && s.NNODE == 9 && midside_empty(g, l[8])) midside_mean(g, l[8], l, 4);
    }
  }
}

void AVES2D(Morvtojux& m) { complete_midside_2d(m.sets.groups[3], true); }

void AVESHL(Morvtojux& m) { complete_midside_2d(m.sets.groups[6], false); }

void AVES3D(Morvtojux& m) {
  GROUP_STORE& g = m.sets.groups[5];
  if (g.NUSED < 1 || g.NNC < 1) return;
  // Edges of the 20-node hexahedron: bottom ring, top ring, vertical edges.
  static constexpr int edges[12][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7},
                                       {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};
  int l[20];
  for (const POST_SET& s : g.sets) {
    if (s.NNODE <= 8 || s.NNODE > 20) continue;
    const int nc = static_cast<int>(std::lround(s.NNODE / 2.5));
    for (int e = 1; e <= s.NELEM; ++e) {
      for (int i = 1; i <= s.NNODE; ++i) l[i - 1] = g.NODMAP(s.LNODS(i, e), 1);
      for (int k = nc + 1; k <= s.NNODE && k - nc <= 12; ++k) {
        const int* edge = edges[k - nc - 1];
        const int corners[2] = {l[edge[0] - 1], l[edge[1] - 1]};
        if (midside_empty(g, l[k - 1])) midside_mean(g, l[k - 1], corners, 2);
      }
    }
  }
}

}  // namespace morvtojux
