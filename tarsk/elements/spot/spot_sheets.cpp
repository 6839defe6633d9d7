// Six-node spot welds: reference geometry between a lower and an upper shell triangle, the
// forces they transfer, and their critical time increment.
#include <algorithm>
#include <cmath>
#include <string>

#include "elements/spot/spot_db.hpp"
#include "materials/mat_db.hpp"

namespace tarsk {

namespace {

using Vec = std::array<double, 3>;

inline Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec scaled(const Vec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline double norm(const Vec& a) { return std::sqrt(dot(a, a)); }

inline Vec node_at(const double* coord, int node) {
  const double* x = coord + static_cast<std::ptrdiff_t>(node - 1) * 3;
  return {x[0], x[1], x[2]};
}

// Frame of the lower triangle x1, x2, x3: in-plane axes t1 (along x1 - x3) and t2, unit
// normal n, twice the area; false when the triangle is degenerate.
struct LowerFrame {
  Vec a, b, n, t1, t2;
  double area2 = 0.0;
  bool build(const Vec& x1, const Vec& x2, const Vec& x3) {
    a = sub(x1, x3);
    b = sub(x2, x3);
    const Vec m = cross(a, b);
    const double la = norm(a);
    area2 = norm(m);
    if (!(la > 0.0) || !(area2 > 0.0)) return false;
    n = scaled(m, 1.0 / area2);
    t1 = scaled(a, 1.0 / la);
    t2 = cross(n, t1);
    return true;
  }
  // Weights of nodes 1 and 2 at the projection of q (relative to x3) along n.
  void weights(const Vec& q3, double& w1, double& w2) const {
    const Vec w = sub(q3, scaled(n, dot(q3, n)));
    w1 = dot(cross(w, b), n) / area2;
    w2 = dot(cross(a, w), n) / area2;
  }
};

}  // namespace

SpotSetupFault spot_sheet_setup(const double* coord0, ELE01_ELM& e, int point) {
  const Vec p = point > 0 ? node_at(coord0, point) : Vec{};
  double* s = e.STATE.data();
  for (int pass = 0; pass < 2; ++pass) {
    Vec x[6];
    for (int k = 0; k < 6; ++k) x[k] = node_at(coord0, e.LNODS[static_cast<std::size_t>(k)]);
    LowerFrame f;
    if (!f.build(x[0], x[1], x[2])) return SpotSetupFault::lower_triangle;
    const Vec pc = point > 0 ? p : scaled({(x[0][0] + x[1][0]) + x[2][0], (x[0][1] + x[1][1]) + x[2][1],
                                      (x[0][2] + x[1][2]) + x[2][2]}, 1.0 / 3.0);
    f.weights(sub(pc, x[2]), s[0], s[1]);
    // Weights on the upper triangle, projected along the lower normal.
    const Vec au = sub(x[3], x[5]), bu = sub(x[4], x[5]);
    const double areau = dot(cross(au, bu), f.n);
    if (areau == 0.0 || !std::isfinite(areau)) return SpotSetupFault::upper_triangle;
    const Vec q6 = sub(pc, x[5]);
    const Vec w = sub(q6, scaled(f.n, dot(q6, f.n)));
    s[2] = dot(cross(w, bu), f.n) / areau;
    s[3] = dot(cross(au, w), f.n) / areau;
    const double l3 = 1.0 - s[0] - s[1], u3 = 1.0 - s[2] - s[3];
    Vec d{};
    for (int i = 0; i < 3; ++i)
      d[static_cast<std::size_t>(i)] = (s[2] * x[3][i] + s[3] * x[4][i] + u3 * x[5][i]) -
                                       (s[0] * x[0][i] + s[1] * x[1][i] + l3 * x[2][i]);
    s[10] = dot(d, f.n);
    s[11] = dot(d, f.t1);
    s[12] = dot(d, f.t2);
    if (s[10] < 0.0 && pass == 0) {
      // The lower normal points away from the upper sheet: turn the lower triangle round.
      std::swap(e.LNODS[0], e.LNODS[1]);
      continue;
    }
    if (!(s[10] > 0.0)) return SpotSetupFault::zero_gap;
    // Upper nodes on the lower triangle and their reference distances from it.
    for (int j = 3; j < 6; ++j) {
      double& v1 = s[2 * j - 2];
      double& v2 = s[2 * j - 1];
      f.weights(sub(x[j], x[2]), v1, v2);
      const double v3 = 1.0 - v1 - v2;
      Vec q{};
      for (int i = 0; i < 3; ++i) q[static_cast<std::size_t>(i)] = v1 * x[0][i] + v2 * x[1][i] + v3 * x[2][i];
      s[j + 10] = dot(sub(x[j], q), f.n);
    }
    break;
  }
  return SpotSetupFault::none;
}


int spot_sheet_forces(ELE01_SET& set, const MAT_DBA& db, const double* coord, const double* emass, int ndofn,
                      double dt, double* forces) {
  int isec = -1;
  double ea = 0.0, ga = 0.0, pk = 0.0;
  for (std::size_t k = 0; k < set.elems.size(); ++k) {
    ELE01_ELM& e = set.elems[k];
    if (e.ISEC != isec) {
      isec = e.ISEC;
      const SECT_RECORD& sec = db.section_at(isec);
      const double area = sec.RPROP(7);
      ea = area * sec.MAT->PROPE(1);
      ga = area * sec.MAT->PROPE(3);
      pk = dt > 0.0 ? area / (dt * dt) : area * ea / 3.0;
    }
    double* s = e.STATE.data();
    Vec x[6];
    for (int j = 0; j < 6; ++j) x[j] = node_at(coord, e.LNODS[static_cast<std::size_t>(j)]);
    const double wl[3] = {s[0], s[1], 1.0 - s[0] - s[1]};
    const double wu[3] = {s[2], s[3], 1.0 - s[2] - s[3]};
    Vec pl{}, pu{};
    for (int i = 0; i < 3; ++i)
      for (int c = 0; c < 3; ++c) {
        pl[static_cast<std::size_t>(c)] += wl[i] * x[i][c];
        pu[static_cast<std::size_t>(c)] += wu[i] * x[3 + i][c];
      }
    const Vec d = sub(pu, pl);
    LowerFrame f;
    if (!f.build(x[0], x[1], x[2])) return static_cast<int>(k);
    const double d0 = s[10];
    const double n = (norm(d) - d0) * ea / d0;
    const double t1 = (dot(d, f.t1) - s[11]) * ga / d0;
    const double t2 = (dot(d, f.t2) - s[12]) * ga / d0;
    Vec sv{}, w{};
    for (int c = 0; c < 3; ++c) {
      sv[static_cast<std::size_t>(c)] = t1 * f.t1[c] + t2 * f.t2[c];
      w[static_cast<std::size_t>(c)] = n * f.n[c] + sv[c];
    }
    s[16] = n;
    s[17] = t1;
    s[18] = t2;
    s[19] = s[20] = s[21] = 0.0;
    Vec nf[6];
    for (int i = 0; i < 3; ++i) {
      nf[i] = scaled(w, -wl[i]);
      nf[3 + i] = scaled(w, wu[i]);
    }
    // Penalty forces keep the upper nodes from coming closer to the lower triangle.
    for (int j = 3; j < 6; ++j) {
      const double v[3] = {s[2 * j - 2], s[2 * j - 1], 1.0 - s[2 * j - 2] - s[2 * j - 1]};
      Vec q{};
      for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c) q[static_cast<std::size_t>(c)] += v[i] * x[i][c];
      const double g = dot(sub(x[j], q), f.n) - s[j + 10];
      if (!(g < 0.0)) continue;
      const double mj = emass[static_cast<std::ptrdiff_t>(e.LNODS[static_cast<std::size_t>(j)] - 1) * ndofn];
      const double p = g * pk * mj;
      for (int c = 0; c < 3; ++c) {
        nf[j][c] += p * f.n[c];
        for (int i = 0; i < 3; ++i) nf[i][c] -= v[i] * p * f.n[c];
      }
      s[16 + j] = p;
    }
    // The shear force acts at the distance d0 from the lower sheet: its couple goes to the
    // lower nodes as three normal forces.
    const double svn = norm(sv);
    if (svn > 0.0) {
      const Vec su = scaled(sv, 1.0 / svn), r = cross(f.n, su);
      double as[3], ar[3];
      for (int i = 0; i < 3; ++i) {
        const Vec xi = sub(x[i], pl);
        as[i] = dot(xi, su);
        ar[i] = dot(xi, r);
      }
      const double delta = (as[1] * ar[0] - as[0] * ar[1]) + (ar[1] * as[2] - ar[2] * as[1]) - as[2] * ar[0] +
                           ar[2] * as[0];
      if (delta == 0.0 || !std::isfinite(delta)) return static_cast<int>(k);
      const double fn = d0 * svn / delta;
      const double c3[3] = {(ar[2] - ar[1]) * fn, (ar[0] - ar[2]) * fn, (ar[1] - ar[0]) * fn};
      for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c) nf[i][c] += c3[i] * f.n[c];
    }
    for (int j = 0; j < 6; ++j) {
      double* r = forces + static_cast<std::ptrdiff_t>(e.LNODS[static_cast<std::size_t>(j)] - 1) * ndofn;
      for (int c = 0; c < 3; ++c) r[c] += nf[j][c];
    }
  }
  return -1;
}

}  // namespace tarsk
