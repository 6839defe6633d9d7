/*
 * Builds averaged local axis systems at the nodes of shell element sets, stored as Euler angles,
 * and separately the local axes and inverse Jacobian at an integration point. NODNOR gets nodal
 * normals and tangents from SHAPE2 and NORELM and adds them up with SCATER, while NODN03 does its
 * own sums for mid-side nodes. Both end in systems_from_sums, which makes one system from the two
 * sums of a node. It passes over nodes with nonzero angles, so a node shared by several sets keeps
 * the system it got first. LCASY6 stores nothing between calls and takes its axes from
 * shell_local_axes.
 */
#include "output/nodal_systems.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "numerics/angeul.hpp"
#include "numerics/vector_matrix.hpp"
#include "run/farray.hpp"

namespace tarsk {

// Triangles run s and t from 0 to 1 with 1 - s - t as third area coordinate; the quadrilateral
// runs both from -1 to 1. The s derivatives fill the first NNODE places of deriv and the t
// derivatives the next NNODE.
void SHAPE2(double* deriv, double s, double t, int nnode, double* shape) {
  if (nnode == 3) {
    const double n[3] = {1.0 - s - t, s, t};
    const double ds[3] = {-1.0, 1.0, 0.0};
    const double dt[3] = {-1.0, 0.0, 1.0};
    for (int i = 0; i < 3; ++i) {
      shape[i] = n[i];
      deriv[i] = ds[i];
      deriv[3 + i] = dt[i];
    }
  } else if (nnode == 4) {
    const double sm = 1.0 - s, sp = 1.0 + s, tm = 1.0 - t, tp = 1.0 + t;
    const double n[4] = {sm * tm / 4.0, sp * tm / 4.0, sp * tp / 4.0, sm * tp / 4.0};
    const double ds[4] = {(t - 1.0) / 4.0, tm / 4.0, tp / 4.0, -tp / 4.0};
    const double dt[4] = {(s - 1.0) / 4.0, -sp / 4.0, sp / 4.0, sm / 4.0};
    for (int i = 0; i < 4; ++i) {
      shape[i] = n[i];
      deriv[i] = ds[i];
      deriv[4 + i] = dt[i];
    }
  } else if (nnode == 6) {
    const double l = 1.0 - s - t;
    // Nodes 4, 5 and 6 lie on sides 1-2, 2-3 and 3-1; the tangents of NORELM depend on this order.
    const double n[6] = {l * (2.0 * l - 1.0), s * (2.0 * s - 1.0), t * (2.0 * t - 1.0), 4.0 * s * l, 4.0 * s * t,
                         4.0 * t * l};
    const double ds[6] = {1.0 - 4.0 * l, 4.0 * s - 1.0, 0.0, 4.0 * (l - s), 4.0 * t, -4.0 * t};
    const double dt[6] = {1.0 - 4.0 * l, 0.0, 4.0 * t - 1.0, -4.0 * s, 4.0 * s, 4.0 * (l - t)};
    for (int i = 0; i < 6; ++i) {
      shape[i] = n[i];
      deriv[i] = ds[i];
      deriv[6 + i] = dt[i];
    }
  }
}

// Each normal is the cross product of the two surface derivatives at the node, kept at its own
// length so that larger elements weigh more in the nodal sum. Tangents follow the element
// boundary: where elements numbered in the same sense close round a node they cancel, and at a
// free edge a remainder along that edge survives.
void NORELM(int nnode, const double* elcod, double* normal, double* tangent, const double* deriv) {
  for (int i = 0; i < nnode; ++i) {
    const double* d = deriv + static_cast<std::size_t>(2 * nnode * i);
    double g1[3] = {}, g2[3] = {};
    for (int m = 0; m < nnode; ++m) {
      for (int k = 0; k < 3; ++k) {
        g1[k] += d[m] * elcod[3 * m + k];
        g2[k] += d[nnode + m] * elcod[3 * m + k];
      }
    }
    VECPRO(g1, g2, normal + 3 * i);
  }
  auto diff = [&](int to, int from, int at) {
    for (int k = 0; k < 3; ++k) tangent[3 * at + k] = elcod[3 * to + k] - elcod[3 * from + k];
  };
  if (nnode == 3 || nnode == 4) {
    for (int i = 0; i < nnode; ++i) diff((i + 1) % nnode, (i + nnode - 1) % nnode, i);
  } else if (nnode == 6) {
    // Corner i: from the mid-side node before it to the one after it.
    diff(3, 5, 0);
    diff(4, 3, 1);
    diff(5, 4, 2);
    // Mid-side node 3 + j: along its side, from corner j to the next corner.
    for (int j = 0; j < 3; ++j) diff((j + 1) % 3, j, 3 + j);
  }
}

// Only adds, so the caller zeroes global beforehand. Node numbers are 1-based and not checked
// here; NODNOR filters its elements with valid_nodes first.
void SCATER(const double* elvec, int ncomp, int nnode, double* global, int ldg, const int* nodes) {
  for (int i = 0; i < nnode; ++i) {
    double* g = global + static_cast<std::size_t>(nodes[i] - 1) * ldg;
    for (int k = 0; k < ncomp; ++k) g[k] += elvec[static_cast<std::size_t>(ncomp * i + k)];
  }
}

namespace {

// Nodal systems of nodes 1..MAXNODE from the sums of normals and tangents (3, MAXNODE).
void systems_from_sums(int maxnode, std::vector<double>& nsum, std::vector<double>& tsum, FArray<double>& euler,
                       FArray<double>& nodsys) {
  // NODSYS may have fewer than three rows and then takes the leading angles only, whereas EULER
  // needs all three.
  const int rows = std::min(nodsys.extent(1), 3);
  for (int k = 1; k <= maxnode; ++k) {
    if (euler(1, k) != 0.0 || euler(2, k) != 0.0 || euler(3, k) != 0.0) continue;
    double* n = nsum.data() + 3 * static_cast<std::size_t>(k - 1);
    double* a = tsum.data() + 3 * static_cast<std::size_t>(k - 1);
    double len = 0.0;
    VECUNI(3, n, len);
    // A zero sum means that no accepted element touched the node or that its normals cancel; the
    // node stays without a system.
    if (len == 0.0) continue;
    double b[3];
    VECUNI(3, a, len);
    // The tangents cancelled, as at an interior node, so the first axis comes from the global z
    // axis: a = z x n and b = n x a.
    if (len <= 1.0e-8) {
      const double p = n[0] * n[0] + n[1] * n[1];
      // p is the squared sine of the angle between n and the z axis. Below 1e-5, about 0.18
      // degrees, z x n is too short to give a direction.
      if (p >= 1.0e-5) {
        a[0] = -n[1];
        a[1] = n[0];
        a[2] = 0.0;
        b[0] = -n[0] * n[2];
        b[1] = -n[1] * n[2];
        b[2] = p;
        VECUNI(3, a, len);
        VECUNI(3, b, len);
      } else {
        a[0] = 1.0;
        a[1] = a[2] = 0.0;
        b[0] = b[2] = 0.0;
        b[1] = 1.0;
      }
    } else {
      // At an edge the tangent is kept as it is and the normal gives way: its part along a is
      // removed, then it is scaled back to unit length, so the first axis follows the edge
      // exactly.
      const double na = n[0] * a[0] + n[1] * a[1] + n[2] * a[2];
      for (int i = 0; i < 3; ++i) n[i] -= na * a[i];
      VECUNI(3, n, len);
      VECPRO(n, a, b);
    }
    const double r[9] = {a[0], a[1], a[2], b[0], b[1], b[2], n[0], n[1], n[2]};
    double ang[3] = {0.0, 0.0, 0.0};
    ANGEUL(r, ang, true);
    for (int i = 1; i <= 3; ++i) euler(i, k) = ang[i - 1];
    for (int i = 1; i <= rows; ++i) nodsys(i, k) = ang[i - 1];
  }
}

// Largest node number of the connectivity, bounded by the nodes the arrays hold.
int largest_node(std::span<const int> lnods, const FArray<double>& coord, const FArray<double>& euler) {
  int maxnode = 0;
  for (int n : lnods) maxnode = std::max(maxnode, n);
  return std::min({maxnode, coord.extent(2), euler.extent(2)});
}

// One bad node rejects the whole element, before any of its contributions reach the sums.
bool valid_nodes(const int* nodes, int count, int maxnode) {
  for (int i = 0; i < count; ++i)
    if (nodes[i] < 1 || nodes[i] > maxnode) return false;
  return true;
}

}  // namespace

// Nodal values are summed over the whole set before any system is formed, since the cancelling of
// tangents shows only in the full sum.
void NODNOR(int nelem, int nnode, std::span<const int> lnods, const FArray<double>& coord,
            FArray<double>& euler, FArray<double>& nodsys) {
  if (nnode != 3 && nnode != 4 && nnode != 6) return;
  const int maxnode = largest_node(lnods, coord, euler);
  if (maxnode < 1) return;
  std::vector<double> nsum(3 * static_cast<std::size_t>(maxnode), 0.0), tsum(nsum.size(), 0.0);
  static const double st3[3][2] = {{0, 0}, {1, 0}, {0, 1}};
  static const double st4[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  static const double st6[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}};
  const double(*st)[2] = nnode == 3 ? st3 : nnode == 4 ? st4 : st6;
  double deriv[6 * 2 * 6], shape[6];
  // The parent coordinates of the nodes are the same for every element, so one block of 2 x NNODE
  // derivatives per node is computed once, ahead of the loop.
  for (int i = 0; i < nnode; ++i) SHAPE2(deriv + 2 * nnode * i, st[i][0], st[i][1], nnode, shape);
  double elcod[18], normal[18], tangent[18];
  // A connectivity shorter than NELEM elements limits the loop, and an incomplete last element is
  // ignored.
  const int ne = std::min(nelem, static_cast<int>(lnods.size()) / nnode);
  for (int e = 0; e < ne; ++e) {
    const int* nodes = lnods.data() + static_cast<std::size_t>(nnode) * e;
    if (!valid_nodes(nodes, nnode, maxnode)) continue;
    for (int i = 0; i < nnode; ++i)
      for (int k = 0; k < 3; ++k) elcod[3 * i + k] = k < coord.extent(1) ? coord(k + 1, nodes[i]) : 0.0;
    NORELM(nnode, elcod, normal, tangent, deriv);
    SCATER(normal, 3, nnode, nsum.data(), 3, nodes);
    SCATER(tangent, 3, nnode, tsum.data(), 3, nodes);
  }
  systems_from_sums(maxnode, nsum, tsum, euler, nodsys);
}

// The triangle is flat, so one normal, twice its area long, serves all three mid-side nodes. The
// vertices themselves receive no sums here.
void NODN03(int nelem, std::span<const int> lnods, const FArray<double>& coord, FArray<double>& euler,
            FArray<double>& nodsys) {
  const int maxnode = largest_node(lnods, coord, euler);
  if (maxnode < 1) return;
  std::vector<double> nsum(3 * static_cast<std::size_t>(maxnode), 0.0), tsum(nsum.size(), 0.0);
  const int ne = std::min(nelem, static_cast<int>(lnods.size()) / 6);
  for (int e = 0; e < ne; ++e) {
    const int* nodes = lnods.data() + static_cast<std::size_t>(6) * e;
    if (!valid_nodes(nodes, 6, maxnode)) continue;
    double x[3][3];
    for (int v = 0; v < 3; ++v)
      for (int k = 0; k < 3; ++k) x[v][k] = k < coord.extent(1) ? coord(k + 1, nodes[v]) : 0.0;
    double d[3][3];
    VECSUB(3, x[1], x[2], d[0]);  // x3 - x2
    VECSUB(3, x[2], x[0], d[1]);  // x1 - x3
    VECSUB(3, x[0], x[1], d[2]);  // x2 - x1
    double n[3];
    VECPRO(d[0], d[1], n);
    for (int k = 0; k < 3; ++k) {
      // Row 4 + k goes with the side opposite vertex k + 1, so row 4 is on side 2-3, unlike the
      // 6-node element of SHAPE2, where node 4 is on side 1-2.
      double* ns = nsum.data() + 3 * static_cast<std::size_t>(nodes[3 + k] - 1);
      double* ts = tsum.data() + 3 * static_cast<std::size_t>(nodes[3 + k] - 1);
      for (int i = 0; i < 3; ++i) {
        ns[i] += n[i];
        ts[i] += d[k][i];
      }
    }
  }
  systems_from_sums(maxnode, nsum, tsum, euler, nodsys);
}

// With e the reference axis, t1 = e x n and t2 = n x t1, so t2 is the projection of e on the
// tangent plane and t1, t2, n are right-handed. The normal must already have unit length.
void shell_local_axes(const double* n, int local, double* t1, double* t2) {
  const int k = local == 1 || local == 2 ? local : 3;
  double q;
  if (k == 1) q = n[1] * n[1] + n[2] * n[2];
  else if (k == 2) q = n[0] * n[0] + n[2] * n[2];
  else q = n[0] * n[0] + n[1] * n[1];
  double len = 0.0;
  if (q >= 1.0e-5) {
    if (k == 1) {
      t1[0] = 0.0, t1[1] = -n[2], t1[2] = n[1];
      t2[0] = q, t2[1] = -n[0] * n[1], t2[2] = -n[0] * n[2];
    } else if (k == 2) {
      t1[0] = n[2], t1[1] = 0.0, t1[2] = -n[0];
      t2[0] = -n[0] * n[1], t2[1] = q, t2[2] = -n[1] * n[2];
    } else {
      t1[0] = -n[1], t1[1] = n[0], t1[2] = 0.0;
      t2[0] = -n[0] * n[2], t2[1] = -n[1] * n[2], t2[2] = q;
    }
    VECUNI(3, t1, len);
    VECUNI(3, t2, len);
  } else {
    // The normal is almost parallel to the reference axis, so the next global axis in cyclic order
    // takes over: t2 = n x e and t1 = t2 x n. For local 3 and n = (0, 0, 1) this gives t1 = x and
    // t2 = y.
    if (k == 1) t2[0] = -n[2], t2[1] = 0.0, t2[2] = n[0];
    else if (k == 2) t2[0] = n[1], t2[1] = -n[0], t2[2] = 0.0;
    else t2[0] = 0.0, t2[1] = n[2], t2[2] = -n[1];
    VECUNI(3, t2, len);
    VECPRO(t2, n, t1);
  }
}

void LCASY6(const double* deriv, const double* elcod, int nnode, double* cartd, double& djacb, double* t3,
            double angle, int local) {
  double g1[3] = {}, g2[3] = {};
  for (int m = 0; m < nnode; ++m) {
    for (int k = 0; k < 3; ++k) {
      g1[k] += deriv[m] * elcod[3 * m + k];
      g2[k] += deriv[nnode + m] * elcod[3 * m + k];
    }
  }
  VECPRO(g1, g2, t3);
  // The length of g1 x g2 is the area Jacobian; it must not be zero, because the inverse below
  // divides by it.
  VECUNI(3, t3, djacb);
  double t1[3], t2[3];
  shell_local_axes(t3, local, t1, t2);
  const double c = std::cos(angle), s = std::sin(angle);
  double a1[3], a2[3];
  for (int i = 0; i < 3; ++i) {
    a1[i] = c * t1[i] + s * t2[i];
    a2[i] = c * t2[i] - s * t1[i];
  }
  auto dot = [](const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
  // Inverse of the 2 x 2 matrix of g1, g2 on the rotated axes, whose determinant is djacb. With g1
  // = (2, 0, 0), g2 = (0, 3, 0), angle 0 and local 3, djacb is 6 and cartd holds 0.5, 0, 0, 1/3.
  cartd[0] = dot(g2, a2) / djacb;   // (1,1)
  cartd[1] = -dot(g2, a1) / djacb;  // (2,1)
  cartd[2] = -dot(g1, a2) / djacb;  // (1,2)
  cartd[3] = dot(g1, a1) / djacb;   // (2,2)
}

}  // namespace tarsk
