#pragma once
// Helpers the Gauss-point routines of the solid and shell groups share: clearing a group's
// nodal sums at its first set of the step, and the slot writer that puts one result into
// the next Gauss slots and the next nodal rows of a point.
#include <algorithm>

#include "driver/element_sets.hpp"

namespace morvtojux {

inline void clear_sums(GROUP_STORE& g, bool first_of_step) {
  if (!first_of_step || g.NNC < 1) return;
  std::fill(g.WNODE.begin(), g.WNODE.end(), 0.0);
  std::fill(g.VNODE.v.begin(), g.VNODE.v.end(), 0.0);
}

// Puts the values of one result into the next Gauss slots (code 2 or more) and the next
// nodal rows of point G (odd code); VALG holds NNC rows per point.
struct PointSlots {
  POST_SET& s;
  double* valg;
  int nnc;
  int e = 0, g = 0, gauss = 0, nodal = 0;

  void start(int element, int point) {
    e = element;
    g = point;
    gauss = nodal = 0;
  }
  void put(int code, const double* v, int n) {
    if (code > 1) {
      for (int k = 0; k < n; ++k) s.STRSG(gauss + k + 1, g, e) = v[k];
      gauss += n;
    }
    if (code % 2 == 1) {
      for (int k = 0; k < n; ++k) valg[(g - 1) * nnc + nodal + k] = v[k];
      nodal += n;
    }
  }
  void put(int code, double v) { put(code, &v, 1); }
};

}  // namespace morvtojux
