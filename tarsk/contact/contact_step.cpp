// The contact step of algorithm 4: search and penalty forces with friction for two surfaces
// and for a surface against itself, the step driver and the "FORCES" preparation.
#include "contact/contact_step.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <string>

#include "contact/contact_vectors.hpp"
#include "input/fatal_stops.hpp"
#include "run/tarsk.hpp"
#include "veldran/list_directed.hpp"

namespace tarsk {

namespace {

using contact_vectors::cross;
using contact_vectors::dot;
// Length of V, V made a unit vector in place (a zero vector stays zero).
inline double unit(double v[3]) {
  const double l = std::sqrt(dot(v, v));
  if (l > 0.0)
    for (int i = 0; i < 3; ++i) v[i] /= l;
  return l;
}

// The cut-off c (positive) of a pair; the pair holds -c.
inline double cutoff_of(const PAIR4& p) {
  // A stored value that gives no positive c means a cut-off of 1e9: the depth limit in PROJT4 then
  // practically never bites and the stiffening term in FORCE4 vanishes.
  const double c = -p.CUTOFF;
  return c > 0.0 ? c : 1e9;
}

// Largest translational mass component of node N.
inline double node_mass(const Cont4Forces& f, int n) {
  // The mass table holds ndofn values per node, one node after the other, and node numbers start
  // at 1.
  const double* m = f.mass + static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(f.ndofn);
  double v = m[0];
  for (int i = 1; i < std::min(3, f.ndofn); ++i) v = std::max(v, m[i]);
  return v;
}

// V points the way the node is to be pushed. It is subtracted, so the force array holds contact
// forces with reversed sign. Node numbers start at 1.
inline void add_force(const Cont4Forces& f, int n, const double v[3], double k) {
  double* p = f.force + static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(f.ndime);
  for (int i = 0; i < std::min(3, f.ndime); ++i) p[i] -= k * v[i];
}

// Reached when neither the slave node nor the weighted master nodes give a mass; without one the
// penalty stiffness cannot be formed. The [[noreturn]] promise rests on RUNEND not coming back.
[[noreturn]] void zero_mass_stop(C_INPUT& c, int ns, const int nd[3]) {
  cont4_write(c, c.console, veldran::format_list("  Error in nodal mass ", ns, nd[0], nd[1], nd[2]));
  cont4_write(c, c.listing, veldran::format_list("  Error in nodal mass, Internal numbers are: Slave ", ns));
  cont4_write(c, c.listing, veldran::format_list("  Master segment ", nd[0], nd[1], nd[2]));
  cont4_write(c, c.listing, veldran::format_list("  Check data, at least one surface Must have mass"));
  RUNEND(c, "CONTA4: zero masses in contact pair");
}

// Centroids of the segments of S from the coordinates X, and the grid over them.
void centroids(const double* x, int ndime, SURF4& s) {
  if (s.CENTM.extent(1) != 3 || s.CENTM.extent(2) != s.NSEGM) s.CENTM.allocate(3, s.NSEGM);
  for (int e = 1; e <= s.NSEGM; ++e) {
    double x1[3], x2[3], x3[3];
    cont4_node(x, ndime, s.LNODS(1, e), x1);
    cont4_node(x, ndime, s.LNODS(2, e), x2);
    cont4_node(x, ndime, s.LNODS(3, e), x3);
    for (int i = 0; i < 3; ++i) s.CENTM(i + 1, e) = (x1[i] + x2[i] + x3[i]) / 3.0;
  }
  // The grid is made from the centroids, so it has to be rebuilt whenever they are recomputed.
  s.grid.build(s.CENTM, s.NSEGM);
}

// The master view of a surface for a face code (reversed copies for a negative code).
Cont4Master master_view(const SURF4& s, const double* x, int ndime, int mposit, bool curved) {
  // A negative code falls back to the forward lists when either reversed array is missing, so
  // nodes and neighbours come from the same orientation.
  const bool rev = mposit < 0 && s.LNODR.allocated() && s.NEIGR.allocated();
  return Cont4Master{x, ndime, rev ? &s.LNODR : &s.LNODS, rev ? &s.NEIGR : &s.NEIGH,
                     curved && s.CURVED && s.CURVA.allocated() ? &s.CURVA : nullptr};
}

// Segment to start from for a far node's code CD (below -1000000), or 0 when the node waits
// this step (its code then holds one step less). LAST is the largest code that still waits.
// In 64 bits, and the step count held at the int range: a restored code of any int value
// stays defined.
int far_start(int* ist, double dratio, int last) {
  // The code is -(q * 1000000 + s), with q the steps left to wait and s the segment. With DRATIO
  // 1, -10000037 becomes -9000037 and the node waits; after ten such steps it is -37, and the
  // search starts at segment 37. A ratio of 0.5 first cuts q from 10 to 5.
  const long long code = -static_cast<long long>(ist[0]);
  const long long q = code / 1000000, s = code % 1000000;
  const long long cd = s + static_cast<long long>(static_cast<double>(q) * dratio) * 1000000;
  if (cd >= last) {
    ist[0] = static_cast<int>(std::max<long long>(-(cd - 1000000), INT_MIN));
    // A waiting step also counts as a step without contact, so a long wait can push the count past
    // the limit at which CSRFC4 searches globally.
    if (ist[2] > INT_MIN) ist[2] -= 1;
    return 0;
  }
  return static_cast<int>(cd);
}

// The local search of slave node J from segment S0 and the wrinkle memory; true when the
// node penetrates and forces follow (the initial check keeps the gap only).
bool search_node(PAIR4& p, int j, const double xs[3], int s0, const Cont4Master& m, Cont4Proj& r, double D,
                 double c, bool state_update, bool forces_on) {
  // ISTATE holds per node the segment code, the segment of the stick point, and the state: 1
  // stick, 2 slip, zero or less a falling count of steps without contact. RSTATE holds the two
  // stick coordinates and the gap.
  double* rst = &p.RSTATE(1, j);
  PROJT4(xs, s0, m, &p.ISTATE(1, j), rst, r, D, c, state_update);
  if (p.WRINKL) {
    const double g = rst[2];
    // A gap of zero or less is only remembered when it is a real penetration, so the zero left by
    // a node lying on a corner does not overwrite the smallest gap.
    if (g < p.WRINK(j) && (g > 0.0 || r.g < 0.0)) p.WRINK(j) = g;
  }
  if (r.g == 0.0) return false;
  if (!forces_on) rst[2] = r.g;
  return forces_on;
}

}  // namespace

// P is a position relative to NODE. The triangle is renumbered to start at NODE, the area ratios a
// and b give the weights of the next two corners, and the result is turned back to xi (weight of
// corner 2) and eta (weight of corner 3). Negative weights are cut to zero, but nothing limits a +
// b to 1 when NODE is the first corner.
void PROJTR(int node, const double* x, int ndime, const int seg[3], const double p[3], double& xi, double& eta) {
  int k = 0;
  while (k < 2 && seg[k] != node) ++k;
  // A node that is not in the segment is treated as its first corner.
  if (seg[k] != node) k = 0;
  double xk[3], x1[3], x2[3], e1[3], e2[3], n[3], t[3];
  cont4_node(x, ndime, seg[k], xk);
  cont4_node(x, ndime, seg[(k + 1) % 3], x1);
  cont4_node(x, ndime, seg[(k + 2) % 3], x2);
  for (int i = 0; i < 3; ++i) {
    e1[i] = x1[i] - xk[i];
    e2[i] = x2[i] - xk[i];
  }
  cross(e1, e2, n);
  const double A = unit(n);
  double a = 0.0, b = 0.0;
  // Without area a and b stay zero, so the point falls on NODE itself.
  if (A > 0.0) {
    cross(p, e2, t);
    a = std::max(dot(t, n) / A, 0.0);
    cross(e1, p, t);
    b = std::max(dot(t, n) / A, 0.0);
  }
  if (k == 0) {
    xi = a;
    eta = b;
  } else if (k == 1) {  // from node 2: along x3 - x2 and x1 - x2
    // With a = 0.3 for corner 3 and b = 0.2 for corner 1, corner 2 gets xi = 0.5 and eta is 0.3.
    xi = std::max(1.0 - a - b, 0.0);
    eta = a;
  } else {  // from node 3: along x1 - x3 and x2 - x3
    xi = b;
    eta = std::max(1.0 - a - b, 0.0);
  }
}

// Walks from segment s0 across shared sides towards the node's projection. It ends at a projection
// inside a segment, at a surface edge, at a segment already visited or after 40 moves. On contact
// r holds gap, normal and coordinates; otherwise r.g is zero and IST says where the next search
// starts.
void PROJT4(const double xs[3], int s0, const Cont4Master& m, int* ist, double* rst, Cont4Proj& r, double D,
            double c, bool state_update) {
  const FArray<int>& L = *m.lnods;
  const FArray<int>& NB = *m.neigh;
  // Deepest gap still taken as contact; a node already penetrating is allowed more. With c = 0.1
  // the limit is -0.1 for no earlier penetration, -0.2 after a gap of -0.2, and never below -0.3.
  const double T = std::max(0.5 * std::min(rst[2], 0.0) - c, -3.0 * c);
  double dmin = 1e10;
  // Room for the start segment and 40 moves. Refusing visited segments keeps the walk from
  // circling around a corner.
  std::array<int, 41> visited{};
  int nvis = 1;
  visited[0] = s0;
  int moves = 0, ncand = 0;
  double S[3] = {0.0, 0.0, 0.0}, gbest = 0.0, nbest[3] = {0.0, 0.0, 0.0};
  int s = s0;
  bool rule_b = false, on_node = false, inside = false;
  double g = 0.0, n[3] = {0.0, 0.0, 0.0}, xi = 0.0, eta = 0.0;
  auto seen = [&](int e) { return std::find(visited.begin(), visited.begin() + nvis, e) != visited.begin() + nvis; };
  for (;;) {
    double x1[3], x2[3], x3[3], d[3], a[3], b[3], p[3], t[3];
    cont4_node(m.x, m.ndime, L(1, s), x1);
    cont4_node(m.x, m.ndime, L(2, s), x2);
    cont4_node(m.x, m.ndime, L(3, s), x3);
    for (int i = 0; i < 3; ++i) d[i] = xs[i] - x1[i];
    const double dd = std::sqrt(dot(d, d));
    dmin = std::min(dmin, dd);
    if (dd == 0.0) {  // on node 1 of the segment: near, never in contact
      rule_b = true;
      on_node = true;
      break;
    }
    for (int i = 0; i < 3; ++i) {
      a[i] = x2[i] - x1[i];
      b[i] = x3[i] - x1[i];
    }
    cross(a, b, n);
    const double A = unit(n);
    if (A == 0.0) break;  // a segment without area ends the walk as a surface edge does
    g = dot(d, n);
    for (int i = 0; i < 3; ++i) p[i] = d[i] - g * n[i];
    cross(p, b, t);
    // p is the part of d in the plane, and A is twice the triangle's area, so xi, eta and lam are
    // the weights of corners 2, 3 and 1. One of them is negative when the projection lies outside.
    xi = dot(t, n) / A;
    cross(a, p, t);
    eta = dot(t, n) / A;
    const double lam = 1.0 - xi - eta;
    if (m.curva != nullptr) {
      const double c1 = (*m.curva)(1, s), c2 = (*m.curva)(2, s), c3 = (*m.curva)(3, s);
      // The correction is zero at the three corners; midway between corners 1 and 2 it is -c3 / 8.
      // The weights xi and eta remain those of the flat triangle.
      g += 0.5 * (-(lam * c2 + xi * c1) * eta - lam * xi * c3);
      const double fa = 0.5 * ((lam - xi) * c1 + (c3 - c2) * eta);
      const double fb = 0.5 * ((c3 - c1) * xi + c2 * (lam - eta));
      for (int i = 0; i < 3; ++i) {
        a[i] += fa * n[i];
        b[i] += fb * n[i];
      }
      cross(a, b, n);
      unit(n);
    }
    // Leave through the side opposite the corner with the smallest weight. For xi = 0.7, eta =
    // 0.5, lam = -0.2 that is neighbour 1. A neighbour of 0 is the edge of the surface.
    const int next = (xi > lam && eta >= lam) ? NB(1, s) : (eta > xi && lam >= xi) ? NB(2, s) : NB(3, s);
    // This comes before the inside test, so a node far behind a segment is not caught by it even
    // when it projects inside; such a gap also stays out of dmin.
    if (g < T) {  // too deep: move on
      if (moves == 40 || next == 0 || seen(next)) break;
      visited[static_cast<std::size_t>(nvis++)] = next;
      ++moves;
      s = next;
      continue;
    }
    dmin = std::min(dmin, g);
    if (xi >= 0.0 && eta >= 0.0 && lam >= 0.0) {
      if (g < 0.0) inside = true;
      else rule_b = true;
      break;
    }
    // A penetrating node up to 2 percent outside a side is only a candidate, because the neighbour
    // may still contain it. This catches nodes at convex ridges, which can project just outside
    // both adjoining segments.
    if (g < 0.0 && xi > -0.02 && xi < 1.02 && eta > -0.02 && eta < 1.02 && lam > -0.02 && lam < 1.02) {
      ++ncand;
      if (ncand == 1 || g > gbest) {
        gbest = g;
        for (int i = 0; i < 3; ++i) nbest[i] = n[i];
      }
      // g is negative here, so this adds n / |g|: a candidate at -0.001 weighs 1000, one at -0.01
      // weighs 100.
      for (int i = 0; i < 3; ++i) S[i] -= n[i] / g;
    }
    if (next == 0 || seen(next) || moves == 40) break;
    visited[static_cast<std::size_t>(nvis++)] = next;
    ++moves;
    s = next;
  }

  if (inside || (!on_node && ncand > 0)) {
    // The old contact segment must be saved before ist[0] is overwritten; the stick coordinates in
    // rst[0] and rst[1] refer to it, and FORCE4 measures the tangential slide from there.
    if (ist[2] > 0 && state_update) ist[1] = ist[0];
    ist[0] = s;
    if (inside) {
      r.g = g;
      for (int i = 0; i < 3; ++i) r.n[i] = n[i];
      r.xi = xi;
      r.eta = eta;
    } else {
      // Penetration-weighted normal of the candidates, the shallower the heavier.
      double N[3] = {S[0], S[1], S[2]};
      unit(N);
      const double dn = dot(nbest, N);
      // Turns the gap along the best candidate's normal into one along N: -0.01 with a cosine of
      // 0.8 gives -0.0125.
      r.g = dn > 0.0 ? gbest / dn : gbest;
      // The contact segment is the one where the walk ended, not necessarily that of gbest, so the
      // node is moved to the surface along N and projected onto it anew.
      const int seg[3] = {L(1, s), L(2, s), L(3, s)};
      double x1[3], p[3];
      cont4_node(m.x, m.ndime, seg[0], x1);
      for (int i = 0; i < 3; ++i) {
        p[i] = xs[i] - x1[i] - r.g * N[i];
        r.n[i] = N[i];
      }
      PROJTR(seg[0], m.x, m.ndime, seg, p, r.xi, r.eta);
    }
    rst[2] = r.g;
    return;
  }
  // The state counts down while there is no contact, and the stick segment is dropped once it is
  // negative: after two misses from stick (1, 0, -1), three from slip (2, 1, 0, -1). A shorter
  // loss of contact keeps the friction history.
  if (ist[2] > INT_MIN) ist[2] -= 1;
  if (ist[2] < 0) ist[1] = 0;
  r.g = 0.0;
  // A near node restarts at s if it projected inside it, else at s0. A far node gets a code that
  // far_start reads as ten steps of waiting.
  if (dmin <= D) ist[0] = rule_b ? s : s0;
  else ist[0] = -(10000000 + s);
  rst[2] = dmin > 0.0 ? dmin : std::max(rst[2], 0.0);
}

// Turns the gap into penalty forces. Normal and friction parts are first built as lengths and
// multiplied by the stiffness k only when they are added. INDCON selects the loaded side: 0 both,
// 1 slave only, 2 master only.
void FORCE4(const Cont4Forces& f, const PAIR4& p, int indcon, int ns, int* ist, double* rst, const Cont4Master& m,
            Cont4Proj& r, double* pforce, const double* nnorm, bool with_wear) {
  const FArray<int>& L = *m.lnods;
  const int seg = ist[0];
  const int nd[3] = {L(1, seg), L(2, seg), L(3, seg)};
  const double N[3] = {1.0 - r.xi - r.eta, r.xi, r.eta};
  const bool su = f.state_update;

  double S = 0.0;
  const double ms = node_mass(f, ns);
  // S is an inverse mass: that of the slave node, or for a massless slave that of the contact
  // point from the master corners.
  if (ms != 0.0) {
    S = 1.0 / ms;
  } else {
    for (int i = 0; i < 3; ++i) {
      const double mi = node_mass(f, nd[i]);
      if (mi > 0.0) S += N[i] * N[i] / mi;
    }
  }
  if (S == 0.0) zero_mass_stop(*f.c, ns, nd);
  // The stiffness follows mass and step, so NPENAL has no dimension. A mass of 2 and dtc = 0.001
  // give S = 0.5 and k = 4e6. dtc must not be zero.
  const double k = 2.0 / (f.dtc * f.dtc * S);
  // The factor grows with depth: at g = -0.05 and c = 0.1 it is 1.5, so P is NPENAL * 0.075. P is
  // positive for a penetration if NPENAL is.
  const double P = -p.NPENAL * r.g * (r.g / -cutoff_of(p) + 1.0);

  double nc[3] = {r.n[0], r.n[1], r.n[2]};
  // The slave normal faces the master surface, hence the minus sign. INDCON 2 uses it alone, 0
  // takes the mean of both normals, and otherwise the master normal stays.
  if (nnorm != nullptr && indcon == 2) {
    for (int i = 0; i < 3; ++i) nc[i] = -nnorm[i];
  } else if (nnorm != nullptr && indcon == 0) {
    for (int i = 0; i < 3; ++i) nc[i] = 0.5 * (r.n[i] - nnorm[i]);
    unit(nc);
  }
  const bool master = indcon == 0 || indcon == 2;
  double vs[3], vi[3][3];
  for (int i = 0; i < 3; ++i) {
    vs[i] = P * nc[i];
    // The three weights sum to 1, so the master forces together balance the slave force.
    for (int a = 0; a < 3; ++a) vi[a][i] = master ? -N[a] * P * nc[i] : 0.0;
  }

  // The coefficient follows the state left by the previous step, before this step decides between
  // stick and slip.
  double mu;
  const int state = ist[2];
  if (state <= 0) {
    if (su) ist[2] = 1;
    mu = su ? p.STATIC : p.KINET;
  } else {
    mu = state == 1 ? p.STATIC : p.KINET;
  }
  double work = 0.0;
  if (mu != 0.0) {
    // A first contact only records its position; friction starts from the next step, when there is
    // a distance to measure.
    if (ist[1] < 1 || ist[1] > L.extent(2)) {  // no stick point yet
      if (su) {
        rst[0] = r.xi;
        rst[1] = r.eta;
      }
    } else {
      double x1[3], x2[3], x3[3], a[3], b[3], d[3], nn[3];
      cont4_node(m.x, m.ndime, nd[0], x1);
      cont4_node(m.x, m.ndime, nd[1], x2);
      cont4_node(m.x, m.ndime, nd[2], x3);
      for (int i = 0; i < 3; ++i) {
        a[i] = x2[i] - x1[i];
        b[i] = x3[i] - x1[i];
      }
      // In one segment the slide comes from the change of coordinates, so motion shared with the
      // segment drops out. Across segments it is the difference of two positions, less its part
      // along the new normal.
      const bool same = ist[1] == ist[0];
      double A = 0.0;
      if (same) {
        for (int i = 0; i < 3; ++i) d[i] = a[i] * (r.xi - rst[0]) + b[i] * (r.eta - rst[1]);
      } else {
        double y1[3], y2[3], y3[3];
        cont4_node(m.x, m.ndime, L(1, ist[1]), y1);
        cont4_node(m.x, m.ndime, L(2, ist[1]), y2);
        cont4_node(m.x, m.ndime, L(3, ist[1]), y3);
        const double M0 = 1.0 - rst[0] - rst[1];
        for (int i = 0; i < 3; ++i)
          d[i] = (N[0] * x1[i] + N[1] * x2[i] + N[2] * x3[i]) - (M0 * y1[i] + rst[0] * y2[i] + rst[1] * y3[i]);
        cross(a, b, nn);
        A = unit(nn);
        const double dn = dot(d, nn);
        for (int i = 0; i < 3; ++i) d[i] -= dn * nn[i];
      }
      double t[3] = {d[0], d[1], d[2]};
      const double l = unit(t);
      double Ft, slip, Lr, Lslip = 0.0;
      // Elastic stick up to the Coulomb limit mu * P. With TPENAL = 1, mu * P = 0.02 and l = 0.05
      // the node slips: Ft = 0.02, slip = 0.03, and 0.02 of elastic distance remains.
      if (p.TPENAL * l <= mu * P) {  // stick
        Ft = p.TPENAL * l;
        slip = 0.0;
        Lr = l;
        if (su) ist[2] = 1;
      } else {  // slip
        Ft = mu * P;
        Lslip = mu * P / p.TPENAL;
        slip = l - Lslip;
        Lr = Lslip;
        if (su) ist[2] = 2;
      }
      if (su) {
        if (same) {
          if (slip > 0.0 && l > 0.0) {
            // Draws the stick point after the node until only Lslip separates them; in the example
            // above 0.4 of the old distance is kept. A sticking node leaves it where it is.
            rst[0] = r.xi - (r.xi - rst[0]) * Lslip / l;
            rst[1] = r.eta - (r.eta - rst[1]) * Lslip / l;
          }
        } else if (A > 0.0) {
          double u[3];
          // Re-expresses the stick point in the coordinates of the new segment, Lr behind the
          // contact point along t. It may lie outside the triangle. This must go with the change
          // of ist[1] below.
          cross(t, b, u);
          rst[0] = r.xi - dot(u, nn) / A * Lr;
          cross(a, t, u);
          rst[1] = r.eta - dot(u, nn) / A * Lr;
        }
      }
      if (indcon == 1) {
        for (int i = 0; i < 3; ++i) vs[i] -= Ft * t[i];
      } else {
        if (nnorm != nullptr && Ft != 0.0) {
          const double tn = dot(t, nc);
          // The normal force may act along another normal than the segment's, so the friction
          // direction is made perpendicular to that one.
          for (int i = 0; i < 3; ++i) t[i] -= tn * nc[i];
          unit(t);
        }
        for (int i = 0; i < 3; ++i) {
          vs[i] -= Ft * t[i];
          for (int q = 0; q < 3; ++q) vi[q][i] += N[q] * Ft * t[i];
        }
      }
      work = std::fabs(k * Ft * slip);
    }
    if (su) ist[1] = ist[0];
  }
  // Sums impulses, not forces; cont4_forces sums the matching time in ACCTIM.
  for (int i = 0; i < 3; ++i) pforce[i] -= k * vs[i] * f.dtc;
  // From here r.g no longer holds the gap but the normal impulse, which CSRFC4 adds to PRESN.
  if (p.PRESS) r.g = k * P * f.dtc;
  if (indcon == 0 || indcon == 1) add_force(f, ns, vs, k);
  if (master)
    for (int q = 0; q < 3; ++q) add_force(f, nd[q], vi[q], k);
  // Only slipping nodes wear. The slave node takes the full friction work, and the master corners
  // share the same amount by their weights.
  if (with_wear && f.wear != nullptr && ist[2] == 2 && su) {
    f.wear[ns - 1] += work;
    for (int q = 0; q < 3; ++q) f.wear[nd[q] - 1] += N[q] * work;
  }
}

int cont4_nearest_centroid(const SURF4& s, const double xs[3]) {
  return s.grid.nearest(s.CENTM, xs, [](int, double) { return true; });
}

// Nearest segment that does not face the same way as nn and whose plane lies between DL and DU
// below xs, measured along its own normal. The normals and grid must be current, as CXCTC4 leaves
// them; 0 means no segment.
int NEARSA(const SURF4& s, const double xs[3], const double nn[3], double DU, double DL) {
  if (s.NSEGM < 1) return 0;
  return s.grid.nearest(s.CENTM, xs, [&](int e, double) {
    const double* sn = &s.SNORM(1, e);
    if (sn[0] * nn[0] + sn[1] * nn[1] + sn[2] * nn[2] > 0.0) return false;
    const double h = sn[0] * (xs[0] - s.CENTM(1, e)) + sn[1] * (xs[1] - s.CENTM(2, e)) + sn[2] * (xs[2] - s.CENTM(3, e));
    return DL <= h && h <= DU;
  });
}

void CXCTC4(const double* x, int ndime, SURF4& s) {
  if (s.CENTM.extent(1) != 3 || s.CENTM.extent(2) != s.NSEGM) s.CENTM.allocate(3, s.NSEGM);
  if (s.SNORM.extent(1) != 3 || s.SNORM.extent(2) != s.NSEGM) s.SNORM.allocate(3, s.NSEGM);
  if (s.NNORM.extent(1) != 3 || s.NNORM.extent(2) != s.NCNOD) s.NNORM.allocate(3, s.NCNOD);
  s.NNORM.fill(0.0);
  for (int e = 1; e <= s.NSEGM; ++e) {
    const int nd[3] = {s.LNODS(1, e), s.LNODS(2, e), s.LNODS(3, e)};
    double x1[3], x2[3], x3[3], a[3], b[3], m[3];
    cont4_node(x, ndime, nd[0], x1);
    cont4_node(x, ndime, nd[1], x2);
    cont4_node(x, ndime, nd[2], x3);
    for (int i = 0; i < 3; ++i) {
      s.CENTM(i + 1, e) = (x1[i] + x2[i] + x3[i]) / 3.0;
      a[i] = x2[i] - x1[i];
      b[i] = x3[i] - x1[i];
    }
    cross(a, b, m);
    for (const int n : nd) {
      const int j = n <= s.NODPOS.extent(1) ? s.NODPOS(n) : 0;
      // m still has the length of twice the area, so large segments weigh more in the nodal
      // normal. It may be made a unit vector only after this sum.
      if (j >= 1 && j <= s.NCNOD)
        for (int i = 0; i < 3; ++i) s.NNORM(i + 1, j) += m[i];
    }
    unit(m);
    for (int i = 0; i < 3; ++i) s.SNORM(i + 1, e) = m[i];
  }
  for (int j = 1; j <= s.NCNOD; ++j) unit(&s.NNORM(1, j));
  s.grid.build(s.CENTM, s.NSEGM);
}

// Loops over the slave nodes of pair IP (counted from 0): choose a start segment, search, then
// apply forces. With forces_on false only the search state and gaps change.
void CSRFC4(CONT4_DB& db, int ip, const double* xslave, const double* xmaster, int ndime, double D,
            const Cont4Forces& f, bool forces_on) {
  PAIR4& p = db.pairs[static_cast<std::size_t>(ip)];
  SURF4& ms = db.surfs[static_cast<std::size_t>(p.IMSURF - 1)];
  const SURF4& ss = db.surfs[static_cast<std::size_t>(p.ISSURF - 1)];
  const Cont4Master m = master_view(ms, xmaster, ndime, p.MPOSIT, true);
  if (ms.RECENT) {
    centroids(xmaster, ndime, ms);
    ms.RECENT = false;
  }
  if (!ms.grid.built) ms.grid.build(ms.CENTM, ms.NSEGM);
  const double c = cutoff_of(p);
  const bool curved_slave = ss.CURVED && ss.NNORM.extent(2) >= p.NSNODE;
  double scratch[3] = {0.0, 0.0, 0.0};
  // Without a fitting PFORCE column the impulse goes to a scratch vector, so FORCE4 can write
  // without a test.
  double* pf = ip < db.PFORCE.extent(2) && db.PFORCE.extent(1) == 3 ? &db.PFORCE(1, ip + 1) : scratch;
  const int freq = std::max(p.FREQ, 1);
  const bool wear = db.WEARIN && db.WEAR.size() > 0;
  for (int j = 1; j <= p.NSNODE; ++j) {
    int* ist = &p.ISTATE(1, j);
    double* rst = &p.RSTATE(1, j);
    const int ns = ss.NODES(j);
    double xs[3];
    cont4_node(xslave, ndime, ns, xs);
    const int cd = ist[0];
    // Global search for a node without a code, or one out of contact for more than FREQ counts:
    // with FREQ 5, from -6 on. The count then restarts at 0.
    const bool global = cd == 0 || ist[2] < -freq;
    int s0 = 0;
    if (!global) {
      if (cd > 0) s0 = cd;
      else if (cd >= -1000000) s0 = -cd;
      else if ((s0 = far_start(ist, db.DRATIO, 1000001)) == 0) continue;
    }
    if (global || s0 < 1 || s0 > ms.NSEGM) {  // also a code that names no segment
      s0 = cont4_nearest_centroid(ms, xs);
      if (s0 == 0) s0 = 1;  // nothing within 1e5: the walk finds the node far
      ist[2] = 0;
    }
    Cont4Proj r;
    if (!search_node(p, j, xs, s0, m, r, D, c, f.state_update, forces_on)) continue;
    FORCE4(f, p, p.INDCON, ns, ist, rst, m, r, pf, curved_slave ? &ss.NNORM(1, j) : nullptr, wear);
    if (p.PRESS) p.PRESN(j) += r.g;
  }
}

// The nodal masses of the penalty: a pseudo-static relaxation moves its nodes with the
// fictitious masses over a pseudo-step of 1, so its penalty takes those (the lumped masses
// would leave it softer by their ratio, a few thousand for a stiff model).
const double* penalty_masses(const Tarsk& t) {
  const FArray<double>& fm = t.stat.FMASS;
  // The fictitious masses are used only if their shape fits the model; otherwise the lumped masses
  // serve.
  if (t.ctrl.PSEUDO_STATIC && fm.allocated() && fm.extent(1) == t.ctrl.NDOFN && fm.extent(2) == t.ctrl.NPOIN)
    return fm.data();
  return t.npo.MASNOD.data();
}

const double* cont4_face(Tarsk& t, int code) {
  const NPO_DB& npo = t.npo;
  const std::size_t n = static_cast<std::size_t>(t.ctrl.NDIME) * static_cast<std::size_t>(std::max(t.ctrl.NPOIN, 0));
  // Codes 2 and -2 select separate coordinate sets when these are filled for all nodes; other
  // codes and missing sets give the current coordinates.
  if (code == -2 && npo.NODAV2.size() >= n && n > 0) return npo.NODAV2.data();
  if (code == 2 && npo.NODAV1.size() >= n && n > 0) return npo.NODAV1.data();
  return npo.COORCU.data();
}

void CELMN4(Tarsk& t, double time, double dtc, double D) {
  CONT4_DB& db = t.cont4;
  db.DRATIO = 1.0;
  if (D > db.SRCHD) {
    // A larger search distance shortens the waits still stored: growth from 2 to 4 gives 0.5 and
    // halves them. Growth of less than about 2.5 percent is ignored, and a smaller distance does
    // not lengthen them.
    db.DRATIO = db.SRCHD / D;
    if (db.DRATIO > 0.975) db.DRATIO = 1.0;
  }
  db.SRCHD = D;
  ++db.NCSTEP;
  const int ndime = t.ctrl.NDIME, npoin = t.ctrl.NPOIN;
  if (t.npo.CONFRC.extent(1) != ndime || t.npo.CONFRC.extent(2) != npoin) t.npo.CONFRC.allocate(ndime, npoin);
  if (db.PFORCE.extent(1) != 3 || db.PFORCE.extent(2) != db.NPAIR) db.PFORCE.allocate(3, db.NPAIR);
  Cont4Forces f;
  f.c = &t.c_input;
  f.mass = penalty_masses(t);
  f.ndofn = t.ctrl.NDOFN;
  f.force = t.npo.CONFRC.data();
  f.ndime = ndime;
  f.dtc = dtc;
  f.state_update = t.stat.STATE_UPDATE;
  f.wear = db.WEARIN && db.WEAR.size() >= static_cast<std::size_t>(npoin) ? db.WEAR.data() : nullptr;
  for (int i = 0; i < static_cast<int>(db.pairs.size()); ++i) {
    PAIR4& p = db.pairs[static_cast<std::size_t>(i)];
    if (!(p.START <= time && time <= p.END)) continue;
    SURF4& ms = db.surfs[static_cast<std::size_t>(p.IMSURF - 1)];
    if (ms.NSEGM <= 0) continue;
    if (!p.INITED) {
      p.INITED = true;
      ms.RECENT = true;
    }
    // Centroids and grid are refreshed only when NCSTEP is a multiple of FREQ, or at a pair's
    // first active step. In between, the global search works with older positions.
    if (db.NCSTEP % std::max(p.FREQ, 1) == 0) ms.RECENT = true;
    const double* xm = cont4_face(t, p.MPOSIT);
    if (p.SELFC) {
      cont4_self_thickness(t, ms);
      CSRFC4A(db, i, xm, ndime, D, f, true);
      continue;
    }
    const SURF4& ss = db.surfs[static_cast<std::size_t>(p.ISSURF - 1)];
    if (ss.NCNOD > 0) CSRFC4(db, i, cont4_face(t, p.SPOSIT), xm, ndime, D, f, true);
  }
}

void cont4_forces(Tarsk& t) {
  CONT4_DB& db = t.cont4;
  // A pseudo-static relaxation step has the pseudo-time increment 1 and spreads its
  // displacement increments; a time step its velocities over its increment.
  const bool relax = t.ctrl.PSEUDO_STATIC;
  const double dt = relax ? 1.0 : t.ctrl.DTIME;
  const FArray<double>& rate = relax ? t.npo.EQRES : t.npo.EQVEL;
  // Spread of the velocities (no free dof: no spread) and of the prescribed velocities.
  double R = 0.0;
  const int neq = std::min<int>(t.ctrl.NEQ, static_cast<int>(rate.size()));
  if (neq > 0) {
    const auto [lo, hi] = std::minmax_element(rate.data(), rate.data() + neq);
    // No two velocity components differ by more than this spread, which bounds how fast two nodes
    // can approach along one axis.
    R = std::fabs(*hi - *lo);
  }
  const KINC_DB& k = t.kinc;
  if (k.NPRES > 0 && k.PRESTB.extent(1) >= k.NPRES && k.PRESTB.extent(2) >= k.NVSET + 1) {
    const double* v = &k.PRESTB(1, k.NVSET + 1);
    const auto [lo, hi] = std::minmax_element(v, v + k.NPRES);
    R = std::max(R, std::max(std::fabs(*hi), std::fabs(*lo)));
  }
  // The distance covered in 11 steps at speed R along all three axes (the last factor is the root
  // of 3). It leaves a margin over the ten steps a far node waits. R = 100 and dt = 0.001 give
  // about 1.9.
  const double D = R * 11.0 * dt * 1.7320508075688772;
  // A negative DTIME is replaced once by the first increment and then stays, which keeps the
  // penalty stiffness constant; zero means the current increment is used each time.
  if (db.DTIME < 0.0) db.DTIME = dt;
  const double dtc = db.DTIME != 0.0 ? db.DTIME : dt;
  // In a relaxation the accumulated pressures, pair impulses and time are cleared before the step,
  // so they describe this step alone.
  if (t.ctrl.PSEUDO_STATIC && t.stat.STATE_UPDATE) {
    for (PAIR4& p : db.pairs)
      if (p.PRESS) p.PRESN.fill(0.0);
    db.PFORCE.fill(0.0);
    db.ACCTIM = 0.0;
  }
  CELMN4(t, t.ctrl.TTIME, dtc, D);
  db.ACCTIM += dtc;
}

}  // namespace tarsk
