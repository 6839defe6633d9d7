/*
 * Fills a Gauss rule on a line first, then evaluates the node functions at those points, one
 * column of nnode values per point.
 */
#include "numerics/line_shapes.hpp"

namespace tarsk {

void SHAPE9(double* w, double* p, double* n, double* dn, int nnode, int ngaus) {
  if (ngaus == 1) {
    w[0] = 2.0;
    p[0] = 0.0;
  } else if (ngaus == 2) {
    w[0] = 1.0, w[1] = 1.0;
    p[0] = -0.5773502691896258, p[1] = 0.5773502691896258;
  } else if (ngaus == 3) {
    w[0] = 0.5555555555555556, w[1] = 0.8888888888888888, w[2] = 0.5555555555555556;
    p[0] = -0.774596669241483, p[1] = 0.0, p[2] = 0.774596669241483;
  } else {
    return;
  }
  // Weights and points are already written here, so ngaus 3 with nnode 2 still receives the rule.
  const bool filled = (ngaus == 1 && nnode == 2) || (ngaus == 2 && (nnode == 2 || nnode == 3)) ||
                      (ngaus == 3 && nnode == 3);
  if (!filled) return;
  for (int g = 0; g < ngaus; ++g) {
    const double s = p[g];
    double* ng = n + nnode * g;
    double* dg = dn + nnode * g;
    if (nnode == 2) {
      ng[0] = (1.0 - s) / 2.0, ng[1] = (1.0 + s) / 2.0;
      dg[0] = -0.5, dg[1] = 0.5;
    } else {
      // The middle node comes second: s = 0 gives 0, 1, 0.
      ng[0] = -s * (1.0 - s) / 2.0, ng[1] = 1.0 - s * s, ng[2] = s * (1.0 + s) / 2.0;
      dg[0] = s - 0.5, dg[1] = -2.0 * s, dg[2] = s + 0.5;
    }
  }
}

}  // namespace tarsk
