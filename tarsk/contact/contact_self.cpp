// Self-contact of algorithm 4: the nodes of a shell's mid-surface kept a shell thickness away
// from the segments of the same surface, on the side of each segment they came from.
//
// Every node holds a list of the segments within a radius of it (the contact distance plus a
// margin), built from a grid of the nodes and built again as soon as some node has moved half
// the margin: between two builds no segment can come within the contact distance of a node
// without being on its list, so a fold is found however fast it closes, with no global search
// in between. Each listed segment remembers the side the node lies on, taken while the node is
// farther than the contact distance from it: a node that comes within it, or is pushed
// through the mid-surface, is pushed back to that side. The edges of the segments hold lists of
// the edges near them alike, for folds that cross edge through triangle with every node clear.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "contact/contact_step.hpp"
#include "contact/contact_vectors.hpp"
#include "materials/mat_db.hpp"
#include "run/dispatch.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

namespace {

using contact_vectors::cross;
using contact_vectors::dot;

// Both faces of a self-contact surface (LNODB, NEIGB) from LNODS and NEIGH: segment NSEGM + s
// is segment s seen from behind, its local nodes 2 and 3 swapped.
void both_faces(SURF4& s) {
  const int n = s.NSEGM;
  if (s.LNODB.extent(1) != 3 || s.LNODB.extent(2) != 2 * n) s.LNODB.allocate(3, 2 * n);
  if (s.NEIGB.extent(1) != 3 || s.NEIGB.extent(2) != 2 * n) s.NEIGB.allocate(3, 2 * n);
  const bool neigh = s.NEIGH.extent(1) == 3 && s.NEIGH.extent(2) >= n;
  for (int e = 1; e <= n; ++e) {
    for (int k = 1; k <= 3; ++k) {
      const int r = k == 1 ? 1 : 5 - k;
      s.LNODB(k, e) = s.LNODS(k, e);
      s.LNODB(k, e + n) = s.LNODS(r, e);
      const int nb = neigh ? s.NEIGH(k, e) : 0, nr = neigh ? s.NEIGH(r, e) : 0;
      s.NEIGB(k, e) = nb;
      s.NEIGB(k, e + n) = nr > 0 ? nr + n : 0;
    }
  }
}

// Squared distance from P to the closest point of the triangle A B C; CP gets that point.
double closest_on_triangle(const double p[3], const double a[3], const double b[3], const double c[3],
                           double cp[3]) {
  double ab[3], ac[3], ap[3], bp[3], pc[3];
  for (int i = 0; i < 3; ++i) {
    ab[i] = b[i] - a[i];
    ac[i] = c[i] - a[i];
    ap[i] = p[i] - a[i];
    bp[i] = p[i] - b[i];
    pc[i] = p[i] - c[i];
  }
  double v = 0.0, w = 0.0;
  const double d1 = dot(ab, ap), d2 = dot(ac, ap), d3 = dot(ab, bp), d4 = dot(ac, bp);
  const double d5 = dot(ab, pc), d6 = dot(ac, pc);
  const double vc = d1 * d4 - d3 * d2, vb = d5 * d2 - d1 * d6, va = d3 * d6 - d5 * d4;
  if (d1 <= 0.0 && d2 <= 0.0) {
  } else if (d3 >= 0.0 && d4 <= d3) {
    v = 1.0;
  } else if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) {
    v = d1 / (d1 - d3);
  } else if (d6 >= 0.0 && d5 <= d6) {
    w = 1.0;
  } else if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) {
    w = d2 / (d2 - d6);
  } else if (va <= 0.0 && d4 - d3 >= 0.0 && d5 - d6 >= 0.0) {
    w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
    v = 1.0 - w;
  } else {
    const double den = va + vb + vc;
    v = den != 0.0 ? vb / den : 0.0;
    w = den != 0.0 ? vc / den : 0.0;
  }
  double d2s = 0.0;
  for (int i = 0; i < 3; ++i) {
    cp[i] = a[i] + v * ab[i] + w * ac[i];
    d2s += (p[i] - cp[i]) * (p[i] - cp[i]);
  }
  return d2s;
}

// Contacts of one node at most, and the cosine above which two contact normals are one.
constexpr int kSelfHits = 4;
constexpr double kSameContact = 0.7;

// One listed segment seen from its node.
struct SelfHit {
  bool contact = false;
  double gap = 0.0;    // distance from the segment less the contact distance
  double n[3] = {0.0, 0.0, 0.0};  // from the segment to the node, on the node's side
  int code = 0;        // the face met: the segment, or NSEGM + segment from behind
  double xi = 0.0, eta = 0.0;     // of that face's local numbering
};

// The first three corners X1, X2, X3 of segment E, its edges A = X2 - X1 and B = X3 - X1, and
// its normal N = A x B, not made a unit vector.
void segment_corners(const SURF4& s, const double* x, int ndime, int e, double x1[3], double x2[3], double x3[3],
                     double a[3], double b[3], double n[3]) {
  cont4_node(x, ndime, s.LNODS(1, e), x1);
  cont4_node(x, ndime, s.LNODS(2, e), x2);
  cont4_node(x, ndime, s.LNODS(3, e), x3);
  for (int i = 0; i < 3; ++i) {
    a[i] = x2[i] - x1[i];
    b[i] = x3[i] - x1[i];
  }
  cross(a, b, n);
}

// Node XS against segment E with the remembered SIDE (updated): the gap and normal when the
// node lies on a known side and not deeper than DEEP below the contact distance.
void self_hit(const SURF4& s, const double* x, int ndime, const double xs[3], int e, signed char& side, double thick,
              double deep, SelfHit& h) {
  double x1[3], x2[3], x3[3], a[3], b[3], n[3], d[3], p[3], t[3];
  segment_corners(s, x, ndime, e, x1, x2, x3, a, b, n);
  for (int i = 0; i < 3; ++i) d[i] = xs[i] - x1[i];
  const double A = std::sqrt(dot(n, n));
  h.contact = false;
  h.code = 0;
  if (!(A > 0.0)) return;
  for (int i = 0; i < 3; ++i) n[i] /= A;
  const double hn = dot(d, n);
  const signed char here = hn >= 0.0 ? 1 : -1;
  if (std::fabs(hn) >= thick && side != -here) {
    // Clear of the segment's plane on its side (or on the first side seen): no contact, and
    // no nearer than the plane.
    side = here;
    h.gap = std::fabs(hn) - thick;
    h.code = side > 0 ? e : e + s.NSEGM;
    return;
  }
  for (int i = 0; i < 3; ++i) p[i] = d[i] - hn * n[i];
  cross(p, b, t);
  double xi = dot(t, n) / A;
  cross(a, p, t);
  double eta = dot(t, n) / A;
  const double lam = 1.0 - xi - eta;
  const double tol = -0.02;
  double dist = 0.0, nc[3];
  if (xi >= tol && eta >= tol && lam >= tol) {
    // Over the segment: the side is taken only from a node clear of it.
    if (side == 0 && std::fabs(hn) >= thick) side = here;
    if (side == 0) return;
    dist = side * hn;
    for (int i = 0; i < 3; ++i) nc[i] = side * n[i];
    xi = std::clamp(xi, 0.0, 1.0);
    eta = std::clamp(eta, 0.0, 1.0);
    if (xi + eta > 1.0) {
      const double q = xi + eta;
      xi /= q;
      eta /= q;
    }
  } else {
    // Beside it: the distance to its edge, the node pushed straight away from the edge on
    // either side of the plane; a node clear of the edge takes the side it is on.
    double cp[3];
    dist = std::sqrt(closest_on_triangle(xs, x1, x2, x3, cp));
    if (dist >= thick) side = here;
    if (side == 0 || !(dist > 0.0)) return;
    for (int i = 0; i < 3; ++i) {
      nc[i] = (xs[i] - cp[i]) / dist;
      p[i] = cp[i] - x1[i];
    }
    cross(p, b, t);
    xi = std::clamp(dot(t, n) / A, 0.0, 1.0);
    cross(a, p, t);
    eta = std::clamp(dot(t, n) / A, 0.0, 1.0 - xi);
  }
  h.gap = dist - thick;
  h.code = side > 0 ? e : e + s.NSEGM;
  h.contact = h.gap < 0.0 && h.gap >= deep;
  if (!h.contact) return;
  for (int i = 0; i < 3; ++i) h.n[i] = nc[i];
  // The back face swaps local nodes 2 and 3.
  h.xi = side > 0 ? xi : eta;
  h.eta = side > 0 ? eta : xi;
}

// Closest points of the segments P1 Q1 and P2 Q2: parameters S and U along them.
void closest_segments(const double p1[3], const double q1[3], const double p2[3], const double q2[3], double& s,
                      double& u) {
  double d1[3], d2[3], r[3];
  for (int i = 0; i < 3; ++i) {
    d1[i] = q1[i] - p1[i];
    d2[i] = q2[i] - p2[i];
    r[i] = p1[i] - p2[i];
  }
  const double a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r), c = dot(d1, r), b = dot(d1, d2);
  const double den = a * e - b * b;
  s = den > 0.0 ? std::clamp((b * f - c * e) / den, 0.0, 1.0) : 0.0;
  u = e > 0.0 ? (b * s + f) / e : 0.0;
  if (u < 0.0) {
    u = 0.0;
    s = a > 0.0 ? std::clamp(-c / a, 0.0, 1.0) : 0.0;
  } else if (u > 1.0) {
    u = 1.0;
    s = a > 0.0 ? std::clamp((b - c) / a, 0.0, 1.0) : 0.0;
  }
}

// The nearest points P1 + S D1 and P2 + U D2 of the lines through two edges (R = P1 - P2), when
// they lie inside both edges, S and U in (0, 1) by more than a millionth, and the edges are not
// within 2.9 degrees of parallel: else false, the pair being left to the node contacts.
inline bool edge_pair_inside(const double d1[3], const double d2[3], const double r[3], double& s, double& u) {
  const double a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r), c = dot(d1, r), b = dot(d1, d2);
  const double ae = a * e, den = ae - b * b;
  if (!(den >= 0.0025 * ae) || !(den > 0.0)) return false;
  const double tol = 1e-6 * (ae + b * b + std::fabs(a * f) + std::fabs(b * c) + std::fabs(b * f) + std::fabs(c * e));
  const double sd = b * f - c * e, ud = a * f - b * c;  // S and U times den
  if (!(sd > tol && sd < den - tol && ud > tol && ud < den - tol)) return false;
  s = sd / den;
  u = ud / den;
  return true;
}

// Node mass for the penalty: the largest translational component.
double penalty_mass(const Cont4Forces& f, int n) {
  const double* m = f.mass + static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(f.ndofn);
  double v = m[0];
  for (int i = 1; i < std::min(3, f.ndofn); ++i) v = std::max(v, m[i]);
  return v;
}

// The edges of the segments of S, each once (taken again only when FRESH: a first list, or one
// after a change of mesh), and the pairs of them that share no node and come within R of each
// other; a pair kept from the last list keeps its side.
void build_edge_list(SURF4& s, const double* x, int ndime, double r, bool fresh) {
  Cont4SelfList& l = s.self;
  if (fresh) cont4_self_edges(s);
  const int ne = static_cast<int>(l.edge_a.size());
  const bool old = !fresh && l.edge_first.size() == l.edge_a.size() + 1;
  // Every edge's box, widened by half the radius on each side: two edges within R of each other
  // have boxes that overlap.
  std::vector<double>& box = l.edge_box;
  box.resize(6 * static_cast<std::size_t>(ne));
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL}, lsum = 0.0;
  for (int i = 0; i < ne; ++i) {
    double pa[3], pb[3];
    cont4_node(x, ndime, l.edge_a[static_cast<std::size_t>(i)], pa);
    cont4_node(x, ndime, l.edge_b[static_cast<std::size_t>(i)], pb);
    double* q = &box[6 * static_cast<std::size_t>(i)];
    double len2 = 0.0;
    for (int c = 0; c < 3; ++c) {
      q[c] = std::min(pa[c], pb[c]) - 0.5 * r;
      q[c + 3] = std::max(pa[c], pb[c]) + 0.5 * r;
      len2 += (pb[c] - pa[c]) * (pb[c] - pa[c]);
      if (std::isfinite(q[c]) && std::isfinite(q[c + 3])) {
        lo[c] = std::min(lo[c], q[c]);
        hi[c] = std::max(hi[c], q[c + 3]);
      }
    }
    if (std::isfinite(len2)) lsum += std::sqrt(len2);
  }
  for (int c = 0; c < 3; ++c)
    if (lo[c] > hi[c]) lo[c] = hi[c] = 0.0;
  // The boxes in cells of the radius and half the mean edge (coarser while far more cells than
  // edges), each box in every cell it meets; a pair is tried in one cell only, the one that
  // holds the low corner of the overlap of the two boxes.
  double hc = r + 0.5 * (ne > 0 ? lsum / ne : 0.0);
  if (!(hc > 0.0) || !std::isfinite(hc)) hc = 1.0;
  for (;;) {
    double cells = 1.0;
    for (int c = 0; c < 3; ++c) cells *= std::floor((hi[c] - lo[c]) / hc) + 1.0;
    if (cells <= 8.0 * ne + 64.0) break;
    hc *= 2.0;
  }
  int dim[3];
  for (int c = 0; c < 3; ++c) dim[c] = static_cast<int>(std::floor((hi[c] - lo[c]) / hc)) + 1;
  auto cell_of = [&](int c, double v) {
    const double q = std::floor((v - lo[c]) / hc);
    return !(q > 0.0) ? 0 : q > dim[c] - 1 ? dim[c] - 1 : static_cast<int>(q);
  };
  const std::size_t ncell = static_cast<std::size_t>(dim[0]) * dim[1] * dim[2];
  std::vector<int>& range = l.edge_cells;  // (6, edges) first and last cell along each axis
  range.resize(6 * static_cast<std::size_t>(ne));
  std::vector<int>& start = l.cell_start;
  start.assign(ncell + 1, 0);
  for (int pass = 0; pass < 2; ++pass) {
    // Count the boxes of each cell, then put them in (in ascending edge order).
    std::vector<int>& fill = l.new_first;
    if (pass == 1) {
      for (std::size_t k = 1; k <= ncell; ++k) start[k] += start[k - 1];
      fill.assign(start.begin(), start.end() - 1);
      l.edge_work.resize(static_cast<std::size_t>(start[ncell]));
    }
    for (int i = 0; i < ne; ++i) {
      int* g = &range[6 * static_cast<std::size_t>(i)];
      if (pass == 0)
        for (int c = 0; c < 3; ++c) {
          g[c] = cell_of(c, box[6 * static_cast<std::size_t>(i) + static_cast<std::size_t>(c)]);
          g[c + 3] = cell_of(c, box[6 * static_cast<std::size_t>(i) + static_cast<std::size_t>(c) + 3]);
        }
      for (int kz = g[2]; kz <= g[5]; ++kz)
        for (int ky = g[1]; ky <= g[4]; ++ky)
          for (int kx = g[0]; kx <= g[3]; ++kx) {
            const std::size_t cc = static_cast<std::size_t>(kx + dim[0] * (ky + dim[1] * kz));
            if (pass == 0) ++start[cc + 1];
            else l.edge_work[static_cast<std::size_t>(fill[cc]++)] = i;
          }
    }
  }
  const std::vector<int>& items = l.edge_work;

  // The pairs of each cell within R of each other, as keys I * 2^31 + K (I < K), then by edge.
  std::vector<long long>& found = l.edge_keys_found;
  found.clear();
  for (int kz = 0; kz < dim[2]; ++kz)
    for (int ky = 0; ky < dim[1]; ++ky)
      for (int kx = 0; kx < dim[0]; ++kx) {
        const std::size_t cc = static_cast<std::size_t>(kx + dim[0] * (ky + dim[1] * kz));
        const int t0 = start[cc], t1 = start[cc + 1];
        for (int u = t0; u < t1; ++u) {
          const int i = items[static_cast<std::size_t>(u)];
          const std::size_t qi = static_cast<std::size_t>(i);
          const int* gi = &range[6 * qi];
          const double* bi = &box[6 * qi];
          const int a = l.edge_a[qi], b = l.edge_b[qi];
          for (int v = u + 1; v < t1; ++v) {
            const int k = items[static_cast<std::size_t>(v)];
            const std::size_t qk = static_cast<std::size_t>(k);
            const int* gk = &range[6 * qk];
            if (std::max(gi[0], gk[0]) != kx || std::max(gi[1], gk[1]) != ky || std::max(gi[2], gk[2]) != kz) continue;
            const double* bk = &box[6 * qk];
            if (bi[0] > bk[3] || bk[0] > bi[3] || bi[1] > bk[4] || bk[1] > bi[4] || bi[2] > bk[5] || bk[2] > bi[5])
              continue;
            const int c2 = l.edge_a[qk], d2 = l.edge_b[qk];
            if (c2 == a || c2 == b || d2 == a || d2 == b) continue;
            double pa[3], pb[3], pc[3], pd[3], su, uu;
            cont4_node(x, ndime, a, pa);
            cont4_node(x, ndime, b, pb);
            cont4_node(x, ndime, c2, pc);
            cont4_node(x, ndime, d2, pd);
            closest_segments(pa, pb, pc, pd, su, uu);
            double d = 0.0;
            for (int c = 0; c < 3; ++c) {
              const double w = pa[c] + su * (pb[c] - pa[c]) - pc[c] - uu * (pd[c] - pc[c]);
              d += w * w;
            }
            if (d < r * r) found.push_back(static_cast<long long>(i) * 2147483648LL + k);
          }
        }
      }
  std::sort(found.begin(), found.end());
  std::vector<int>& nf = l.edge_new_first;
  std::vector<int>& np = l.edge_new_pair;
  nf.assign(static_cast<std::size_t>(ne) + 1, 0);
  np.resize(found.size());
  for (std::size_t q = 0; q < found.size(); ++q) {
    ++nf[static_cast<std::size_t>(found[q] / 2147483648LL) + 1];
    np[q] = static_cast<int>(found[q] % 2147483648LL);
  }
  for (int i = 0; i < ne; ++i) nf[static_cast<std::size_t>(i) + 1] += nf[static_cast<std::size_t>(i)];
  // Sides kept from the last list (both ascend by edge).
  l.edge_new_side.assign(np.size(), 0);
  if (old) {
    for (int i = 0; i < ne; ++i) {
      int o = l.edge_first[static_cast<std::size_t>(i)];
      const int oe = l.edge_first[static_cast<std::size_t>(i) + 1];
      for (int q = nf[static_cast<std::size_t>(i)]; q < nf[static_cast<std::size_t>(i) + 1]; ++q) {
        const int k = np[static_cast<std::size_t>(q)];
        while (o < oe && l.edge_pair[static_cast<std::size_t>(o)] < k) ++o;
        if (o < oe && l.edge_pair[static_cast<std::size_t>(o)] == k)
          l.edge_new_side[static_cast<std::size_t>(q)] = l.edge_side[static_cast<std::size_t>(o)];
      }
    }
  }
  l.edge_first.swap(nf);
  l.edge_pair.swap(np);
  l.edge_side.swap(l.edge_new_side);
}

// Edges that cross without a node near the other's segments (two folds meeting crest to crest,
// or the neighbours of a corner folded flat): each pair whose nearest points lie inside both
// edges is held the contact distance apart along the normal of the two edges, on the side it
// had while clear. Forces on the four nodes by the nearest points' shares, no friction.
void edge_contacts(SURF4& s, const PAIR4& p, const double* x, int ndime, const Cont4Forces& f, double thick,
                   double deep, double c, double* pf) {
  Cont4SelfList& l = s.self;
  const int ne = static_cast<int>(l.edge_a.size());
  // The ends of every edge, side by side, for the pairs to read in order.
  std::vector<double>& ends = l.edge_ends;
  ends.resize(6 * static_cast<std::size_t>(ne));
  for (int i = 0; i < ne; ++i) {
    double* q = &ends[6 * static_cast<std::size_t>(i)];
    cont4_node(x, ndime, l.edge_a[static_cast<std::size_t>(i)], q);
    cont4_node(x, ndime, l.edge_b[static_cast<std::size_t>(i)], q + 3);
  }
  for (int i = 0; i < ne; ++i) {
    const int b0 = l.edge_first[static_cast<std::size_t>(i)], b1 = l.edge_first[static_cast<std::size_t>(i) + 1];
    if (b0 == b1) continue;
    const double* pa = &ends[6 * static_cast<std::size_t>(i)];
    const double* pb = pa + 3;
    double d1[3];
    for (int k = 0; k < 3; ++k) d1[k] = pb[k] - pa[k];
    for (int q = b0; q < b1; ++q) {
      const int e = l.edge_pair[static_cast<std::size_t>(q)];
      const double* pc = &ends[6 * static_cast<std::size_t>(e)];
      const double* pd = pc + 3;
      double d2[3], nu[3], w[3], su, uu;
      for (int k = 0; k < 3; ++k) {
        d2[k] = pd[k] - pc[k];
        w[k] = pa[k] - pc[k];
      }
      if (!edge_pair_inside(d1, d2, w, su, uu)) continue;  // a node's contact: the segments see it
      for (int k = 0; k < 3; ++k) w[k] = pa[k] + su * d1[k] - pc[k] - uu * d2[k];
      cross(d1, d2, nu);
      const double sn = std::sqrt(dot(nu, nu));
      if (!(sn > 0.0)) continue;
      for (int k = 0; k < 3; ++k) nu[k] /= sn;
      const double h = dot(w, nu), dist = std::sqrt(dot(w, w));
      signed char& side = l.edge_side[static_cast<std::size_t>(q)];
      if (dist >= thick) {
        side = h >= 0.0 ? 1 : -1;
        continue;
      }
      if (side == 0) continue;
      const double g = side * h - thick;
      if (g >= 0.0 || g < deep) continue;
      const int nodes[4] = {l.edge_a[static_cast<std::size_t>(i)], l.edge_b[static_cast<std::size_t>(i)],
                            l.edge_a[static_cast<std::size_t>(e)], l.edge_b[static_cast<std::size_t>(e)]};
      const double wt[4] = {1.0 - su, su, -(1.0 - uu), -uu};
      double S = 0.0;
      for (int k = 0; k < 4; ++k) {
        const double m = penalty_mass(f, nodes[k]);
        if (m > 0.0) S += wt[k] * wt[k] / m;
      }
      if (!(S > 0.0)) continue;
      const double kp = 2.0 / (f.dtc * f.dtc * S);
      const double P = p.NPENAL * -g * (1.0 - g / c);
      for (int k = 0; k < 4; ++k) {
        double* fr = f.force + static_cast<std::size_t>(nodes[k] - 1) * static_cast<std::size_t>(f.ndime);
        for (int d = 0; d < std::min(3, f.ndime); ++d) fr[d] -= kp * P * wt[k] * side * nu[d];
      }
      if (pf != nullptr)
        for (int d = 0; d < 3; ++d) pf[d] += std::fabs(kp * P * nu[d] * f.dtc);
    }
  }
}

// The side of segment E's plane that XS lies on.
signed char plane_side(const SURF4& s, const double* x, int ndime, const double xs[3], int e) {
  double x1[3], x2[3], x3[3], a[3], b[3], n[3];
  segment_corners(s, x, ndime, e, x1, x2, x3, a, b, n);
  const double h = n[0] * (xs[0] - x1[0]) + n[1] * (xs[1] - x1[1]) + n[2] * (xs[2] - x1[2]);
  return h >= 0.0 ? 1 : -1;
}

}  // namespace

void cont4_self_edges(SURF4& s) {
  Cont4SelfList& l = s.self;
  std::vector<long long>& key = l.edge_keys;
  key.clear();
  for (int e = 1; e <= s.NSEGM; ++e)
    for (int k = 1; k <= 3; ++k) {
      const long long a = s.LNODS(k, e), b = s.LNODS(k % 3 + 1, e);
      key.push_back(std::min(a, b) * 2147483648LL + std::max(a, b));
    }
  std::sort(key.begin(), key.end());
  key.erase(std::unique(key.begin(), key.end()), key.end());
  l.edge_a.resize(key.size());
  l.edge_b.resize(key.size());
  for (std::size_t q = 0; q < key.size(); ++q) {
    l.edge_a[q] = static_cast<int>(key[q] / 2147483648LL);
    l.edge_b[q] = static_cast<int>(key[q] % 2147483648LL);
  }
}

void cont4_self_thickness(Tarsk& t, SURF4& s) {
  Cont4SelfList& l = s.self;
  if (l.thick_known) return;
  l.thick_known = true;
  l.thick = 0.0;
  std::vector<int> list;
  bool found = false;
  ElemntArgs a;
  a.name = s.NAME;
  a.found = &found;
  a.sections = &list;
  ELEMNT(t, "SECDAT", a);
  if (!found) return;
  for (const int pos : list) {
    if (pos < 1 || static_cast<std::size_t>(pos) > t.mat.SECT_INDEX.size()) break;
    const SECT_RECORD& sec = t.mat.section_at(pos);
    if (sec.RPROP.size() > 0) l.thick = std::max(l.thick, GET_THICK(sec));
  }
  if (!(l.thick > 0.0) || !std::isfinite(l.thick)) l.thick = 0.0;
}

void cont4_self_build(SURF4& s, const double* x, int ndime, const char* in_contact) {
  Cont4SelfList& l = s.self;
  const int nn = s.NCNOD, ne = s.NSEGM;
  double edges = 0.0;
  for (int e = 1; e <= ne; ++e) {
    double p[3][3];
    for (int k = 0; k < 3; ++k) cont4_node(x, ndime, s.LNODS(k + 1, e), p[k]);
    for (int k = 0; k < 3; ++k) {
      const double* u = p[k];
      const double* v = p[(k + 1) % 3];
      edges += std::sqrt((u[0] - v[0]) * (u[0] - v[0]) + (u[1] - v[1]) * (u[1] - v[1]) + (u[2] - v[2]) * (u[2] - v[2]));
    }
  }
  // The margin: 0.15 of the contact distance (a wider one lists more segments than the builds
  // it saves are worth), or half the mean edge of the segments when the mid-surfaces meet.
  l.margin = l.thick > 0.0 ? 0.15 * l.thick : ne > 0 ? 0.5 * edges / (3.0 * ne) : 0.0;
  if (!(l.margin > 0.0) || !std::isfinite(l.margin)) l.margin = std::max(l.thick, 1.0);
  const double r = l.thick + l.margin;

  // The nodes in a grid of cells of the radius (coarser while far more cells than nodes).
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  l.xref.resize(3 * static_cast<std::size_t>(nn));
  for (int j = 1; j <= nn; ++j) {
    double* q = &l.xref[3 * static_cast<std::size_t>(j - 1)];
    cont4_node(x, ndime, s.NODES(j), q);
    for (int a = 0; a < 3; ++a)
      if (std::isfinite(q[a])) {
        lo[a] = std::min(lo[a], q[a]);
        hi[a] = std::max(hi[a], q[a]);
      }
  }
  for (int a = 0; a < 3; ++a)
    if (lo[a] > hi[a]) lo[a] = hi[a] = 0.0;
  double hc = r;
  int dim[3];
  for (;;) {
    double cells = 1.0;
    for (int a = 0; a < 3; ++a) cells *= std::floor((hi[a] - lo[a]) / hc) + 1.0;
    if (cells <= 8.0 * nn + 64.0) break;
    hc *= 2.0;
  }
  for (int a = 0; a < 3; ++a) dim[a] = static_cast<int>(std::floor((hi[a] - lo[a]) / hc)) + 1;
  auto cell_of = [&](int a, double v) {
    const double q = std::floor((v - lo[a]) / hc);
    return q < 0.0 ? 0 : q > dim[a] - 1 ? dim[a] - 1 : static_cast<int>(q);
  };
  const std::size_t ncell = static_cast<std::size_t>(dim[0]) * dim[1] * dim[2];
  l.cell_start.assign(ncell + 1, 0);
  l.node_cell.resize(static_cast<std::size_t>(nn));
  l.cell_node.resize(static_cast<std::size_t>(nn));
  for (int j = 1; j <= nn; ++j) {
    const double* q = &l.xref[3 * static_cast<std::size_t>(j - 1)];
    const int ci = cell_of(0, q[0]) + dim[0] * (cell_of(1, q[1]) + dim[1] * cell_of(2, q[2]));
    l.node_cell[static_cast<std::size_t>(j - 1)] = ci;
    ++l.cell_start[static_cast<std::size_t>(ci) + 1];
  }
  for (std::size_t k = 1; k <= ncell; ++k) l.cell_start[k] += l.cell_start[k - 1];
  l.new_first.assign(l.cell_start.begin(), l.cell_start.end() - 1);  // fill positions
  for (int j = 1; j <= nn; ++j) {
    const int ci = l.node_cell[static_cast<std::size_t>(j - 1)];
    l.cell_node[static_cast<std::size_t>(l.new_first[static_cast<std::size_t>(ci)]++)] = j;
  }

  // Every segment against the nodes of the cells its box reaches, its own nodes left out.
  l.new_node.clear();
  l.new_seg.clear();
  const double r2 = r * r;
  for (int e = 1; e <= ne; ++e) {
    const int nd[3] = {s.LNODS(1, e), s.LNODS(2, e), s.LNODS(3, e)};
    double p[3][3], blo[3], bhi[3];
    for (int k = 0; k < 3; ++k) cont4_node(x, ndime, nd[k], p[k]);
    for (int a = 0; a < 3; ++a) {
      blo[a] = std::min({p[0][a], p[1][a], p[2][a]});
      bhi[a] = std::max({p[0][a], p[1][a], p[2][a]});
    }
    if (!(std::isfinite(blo[0]) && std::isfinite(blo[1]) && std::isfinite(blo[2]) && std::isfinite(bhi[0]) &&
          std::isfinite(bhi[1]) && std::isfinite(bhi[2])))
      continue;
    int c0[3], c1[3];
    for (int a = 0; a < 3; ++a) {
      c0[a] = cell_of(a, blo[a] - r);
      c1[a] = cell_of(a, bhi[a] + r);
    }
    for (int k = c0[2]; k <= c1[2]; ++k)
      for (int jj = c0[1]; jj <= c1[1]; ++jj)
        for (int i = c0[0]; i <= c1[0]; ++i) {
          const std::size_t ci = static_cast<std::size_t>(i + dim[0] * (jj + dim[1] * k));
          for (int q = l.cell_start[ci]; q < l.cell_start[ci + 1]; ++q) {
            const int j = l.cell_node[static_cast<std::size_t>(q)];
            const int node = s.NODES(j);
            if (node == nd[0] || node == nd[1] || node == nd[2]) continue;
            const double* xs = &l.xref[3 * static_cast<std::size_t>(j - 1)];
            double box = 0.0;
            for (int a = 0; a < 3; ++a) {
              const double o = std::max({blo[a] - xs[a], 0.0, xs[a] - bhi[a]});
              box += o * o;
            }
            if (box >= r2) continue;
            double cp[3];
            if (closest_on_triangle(xs, p[0], p[1], p[2], cp) >= r2) continue;
            l.new_node.push_back(j);
            l.new_seg.push_back(e);
          }
        }
  }

  // By node, each entry keeping the side its node had on the last list.
  const std::size_t m = l.new_node.size();
  std::vector<int>& nf = l.new_first;
  nf.assign(static_cast<std::size_t>(nn) + 1, 0);
  for (std::size_t q = 0; q < m; ++q) ++nf[static_cast<std::size_t>(l.new_node[q])];
  for (int j = 1; j <= nn; ++j) nf[static_cast<std::size_t>(j)] += nf[static_cast<std::size_t>(j - 1)];
  // nf[j] now ends node j's entries and starts node j + 1's; filled from the back, each
  // node's segments ascend.
  std::vector<int>& pos = l.node_cell;
  pos.assign(nf.begin(), nf.end());
  std::vector<int>& order = l.cell_node;
  order.resize(m);
  for (std::size_t q = m; q-- > 0;) {
    const int j = l.new_node[q];
    order[static_cast<std::size_t>(--pos[static_cast<std::size_t>(j)])] = l.new_seg[q];
  }
  const bool old = l.built && l.first.size() == static_cast<std::size_t>(nn) + 1;
  l.new_side.assign(m, 0);
  for (int j = 1; j <= nn; ++j) {
    const int b = nf[static_cast<std::size_t>(j - 1)], en = nf[static_cast<std::size_t>(j)];
    const int ob = old ? l.first[static_cast<std::size_t>(j - 1)] : 0, oe = old ? l.first[static_cast<std::size_t>(j)] : 0;
    int o = ob;
    for (int q = b; q < en; ++q) {  // both lists ascend by segment
      const int e = order[static_cast<std::size_t>(q)];
      while (o < oe && l.seg[static_cast<std::size_t>(o)] < e) ++o;
      if (o < oe && l.seg[static_cast<std::size_t>(o)] == e) {
        l.new_side[static_cast<std::size_t>(q)] = l.side[static_cast<std::size_t>(o)];
      } else if (!old && in_contact != nullptr && in_contact[j - 1]) {
        // A first list of a node in contact (a surface rebuilt after a change of mesh, a dump
        // without lists): the side it lies on.
        l.new_side[static_cast<std::size_t>(q)] = plane_side(s, x, ndime, &l.xref[3 * static_cast<std::size_t>(j - 1)], e);
      }
    }
  }
  l.first.assign(nf.begin(), nf.end());
  l.seg.assign(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(m));
  l.side.swap(l.new_side);
  l.built = true;
  ++l.builds;
}

void CSRFC4A(CONT4_DB& db, int ip, const double* x, int ndime, double /*D*/, const Cont4Forces& f, bool forces_on) {
  PAIR4& p = db.pairs[static_cast<std::size_t>(ip)];
  SURF4& s = db.surfs[static_cast<std::size_t>(p.IMSURF - 1)];
  Cont4SelfList& l = s.self;
  const int nn = std::min(p.NSNODE, s.NCNOD);
  if (!l.built || s.LNODB.extent(2) != 2 * s.NSEGM) both_faces(s);
  // Build the list again once two nodes may have closed by the margin since it was built: once
  // a node has moved half the margin, and half the margin from the middle of the box of all the
  // nodes' moves (a crush that carries the nodes along together closes no gap by that much).
  bool build = !l.built || l.first.size() != static_cast<std::size_t>(s.NCNOD) + 1 ||
               l.xref.size() != 3 * static_cast<std::size_t>(s.NCNOD);
  if (!build) {
    double most = 0.0, lo[3] = {0.0, 0.0, 0.0}, hi[3] = {0.0, 0.0, 0.0};
    for (int j = 1; j <= s.NCNOD; ++j) {
      double xs[3];
      cont4_node(x, ndime, s.NODES(j), xs);
      const double* q = &l.xref[3 * static_cast<std::size_t>(j - 1)];
      double u2 = 0.0;
      for (int c = 0; c < 3; ++c) {
        const double u = xs[c] - q[c];
        u2 += u * u;
        if (j == 1 || u < lo[c]) lo[c] = u;
        if (j == 1 || u > hi[c]) hi[c] = u;
      }
      if (!(u2 <= most)) most = u2;  // a node not finite builds
    }
    const double m2 = l.margin * l.margin;
    build = !(4.0 * most <= m2);
    if (build) {
      // Two nodes' moves differ by twice the farthest move from the middle of the box at most.
      double far = 0.0;
      for (int j = 1; j <= s.NCNOD; ++j) {
        double xs[3];
        cont4_node(x, ndime, s.NODES(j), xs);
        const double* q = &l.xref[3 * static_cast<std::size_t>(j - 1)];
        double v2 = 0.0;
        for (int c = 0; c < 3; ++c) {
          const double v = xs[c] - q[c] - 0.5 * (lo[c] + hi[c]);
          v2 += v * v;
        }
        if (!(v2 <= far)) far = v2;
      }
      build = !(4.0 * far <= m2);
    }
  }
  if (build) {
    // Nodes in contact when the list starts anew keep the side they lie on.
    std::vector<char>& held = l.held;
    held.assign(static_cast<std::size_t>(s.NCNOD), 0);
    for (int j = 1; j <= nn; ++j) held[static_cast<std::size_t>(j - 1)] = p.ISTATE(3, j) > 0 ? 1 : 0;
    const bool fresh = !l.built || l.edge_a.empty();
    cont4_self_build(s, x, ndime, held.data());
    build_edge_list(s, x, ndime, l.thick + l.margin, fresh);
  }
  s.RECENT = false;

  const Cont4Master m{x, ndime, &s.LNODB, &s.NEIGB, nullptr};
  const double c = -p.CUTOFF > 0.0 ? -p.CUTOFF : 1e9;
  const double thick = l.thick, deep = -3.0 * c;
  double* pf = ip < db.PFORCE.extent(2) && db.PFORCE.extent(1) == 3 ? &db.PFORCE(1, ip + 1) : nullptr;
  for (int j = 1; j <= nn; ++j) {
    int* ist = &p.ISTATE(1, j);
    double* rst = &p.RSTATE(1, j);
    const int ns = s.NODES(j);
    double xs[3];
    cont4_node(x, ndime, ns, xs);
    const int b = l.first[static_cast<std::size_t>(j - 1)], en = l.first[static_cast<std::size_t>(j)];
    // The contacts of the node, the deepest first; a contact whose normal is near one taken
    // (a neighbour of the same face or edge) is the same contact. With none, the nearest.
    SelfHit hits[kSelfHits], h;
    int nhit = 0, nearest = 0;
    double near_gap = HUGE_VAL;
    for (int q = b; q < en; ++q) {
      const int e = l.seg[static_cast<std::size_t>(q)];
      self_hit(s, x, ndime, xs, e, l.side[static_cast<std::size_t>(q)], thick, deep, h);
      if (!h.contact) {
        if (h.code != 0 && h.gap < near_gap) {
          near_gap = h.gap;
          nearest = h.code;
        }
        continue;
      }
      int k = 0;
      while (k < nhit && dot(h.n, hits[k].n) <= kSameContact) ++k;
      if (k < nhit) {  // the same contact as K: the deeper stands
        if (h.gap < hits[k].gap) hits[k] = h;
      } else if (nhit < kSelfHits) {
        hits[nhit++] = h;
      } else {
        int w = 0;
        for (int i = 1; i < nhit; ++i)
          if (hits[i].gap > hits[w].gap) w = i;
        if (h.gap < hits[w].gap) hits[w] = h;
      }
    }
    if (nhit == 0) {
      if (ist[2] > INT_MIN) ist[2] -= 1;
      if (ist[2] < 0) ist[1] = 0;
      if (nearest != 0) {
        ist[0] = nearest;
        rst[2] = std::max(near_gap, 0.0);
      } else {
        ist[0] = 0;
        rst[2] = std::max(rst[2], 0.0);
      }
      if (p.WRINKL && rst[2] > 0.0 && rst[2] < p.WRINK(j)) p.WRINK(j) = rst[2];
      continue;
    }
    std::sort(hits, hits + nhit, [](const SelfHit& u, const SelfHit& v) { return u.gap < v.gap; });
    const SelfHit& best = hits[0];
    if (ist[2] > 0 && f.state_update) ist[1] = ist[0];
    ist[0] = best.code;
    rst[2] = best.gap;
    if (p.WRINKL && best.gap < p.WRINK(j)) p.WRINK(j) = best.gap;
    if (!forces_on) continue;
    // Both sides, the contact normal, no wear; the pair sums magnitudes so that the two folds
    // never cancel. The deepest contact carries the node's friction state, the others none.
    double sc[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < nhit; ++k) {
      const SelfHit& u = hits[k];
      bool same = false;
      for (int i = 0; i < k && !same; ++i) same = dot(u.n, hits[i].n) > kSameContact;
      if (same) continue;
      int ist2[3] = {u.code, 0, 0};
      double rst2[3] = {0.0, 0.0, u.gap};
      Cont4Proj r;
      r.g = u.gap;
      for (int i = 0; i < 3; ++i) r.n[i] = u.n[i];
      r.xi = u.xi;
      r.eta = u.eta;
      FORCE4(f, p, 0, ns, k == 0 ? ist : ist2, k == 0 ? rst : rst2, m, r, sc, nullptr, false);
      if (p.PRESS) p.PRESN(j) += r.g;
    }
    if (pf != nullptr)
      for (int i = 0; i < 3; ++i) pf[i] += std::fabs(sc[i]);
  }
  if (forces_on && thick > 0.0) edge_contacts(s, p, x, ndime, f, thick, deep, c, pf);
}

}  // namespace tarsk
