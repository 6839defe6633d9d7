// ATAN4, AXEP25, STRA25, BMEM25, BFLE25: the geometry of a BSQ element and its patch.
#include "elements/bsq/bsq_kinematics.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "elements/shell_kernels/shell_vectors.hpp"
#include "input/c_input.hpp"
#include "input/fatal_stops.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/list_directed.hpp"

namespace tarsk {

namespace {

// Derivatives of the bilinear shape functions along xi and eta at the centre (point 0) and at
// the mid-points of sides 1 to 4.
constexpr double kDn[5][2][4] = {
    {{-0.25, 0.25, 0.25, -0.25}, {-0.25, -0.25, 0.25, 0.25}},
    {{-0.5, 0.5, 0.0, 0.0}, {-0.25, -0.25, 0.25, 0.25}},
    {{-0.25, 0.25, 0.25, -0.25}, {0.0, -0.5, 0.5, 0.0}},
    {{0.0, 0.0, 0.5, -0.5}, {-0.25, -0.25, 0.25, 0.25}},
    {{-0.25, 0.25, 0.25, -0.25}, {-0.5, 0.0, 0.0, 0.5}},
};

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

inline double len3(const double* v) { return std::sqrt(dot3(v, v)); }
inline void scale3(double* v, double s) {
  for (int d = 0; d < 3; ++d) v[d] *= s;
}

// Tangents along xi and eta of the four nodes NODES (patch positions) at table point P.
void tangents(const double* x, const int* nodes, int p, double* t1, double* t2) {
  for (int d = 0; d < 3; ++d) t1[d] = t2[d] = 0.0;
  for (int a = 0; a < 4; ++a) {
    const double* xa = x + 3 * nodes[a];
    for (int d = 0; d < 3; ++d) {
      t1[d] += kDn[p][0][a] * xa[d];
      t2[d] += kDn[p][1][a] * xa[d];
    }
  }
}

// Derivatives along the axes (a1, a2) of the four shape functions from the tangents t1, t2 at
// table point P; OUT(a, c) at out[a + 4 c].
void axis_derivatives(const double* t1, const double* t2, const double* a1, const double* a2, int p, double* out) {
  const double j11 = dot3(t1, a1), j21 = dot3(t2, a1), j12 = dot3(t1, a2), j22 = dot3(t2, a2);
  const double det = j11 * j22 - j21 * j12;
  for (int a = 0; a < 4; ++a) {
    const double dx = kDn[p][0][a], de = kDn[p][1][a];
    out[a] = (j22 * dx - j12 * de) / det;
    out[a + 4] = (-j21 * dx + j11 * de) / det;
  }
}

// An element without area, or folded over itself: the four nodes to the log, then the stop.
[[noreturn]] void wrong_element(C_INPUT& c, const double* x, const int* nodes) {
  if (c.log != nullptr) {
    veldran::write_list(*c.log, "ERROR: AREA == 0 ");
    for (int a = 0; a < 4; ++a) {
      const double* p = x + 3 * nodes[a];
      *c.log << veldran::format_edit("3E15.5", p[0], p[1], p[2]);
    }
    if (!*c.log) RUNEN2(c, "");
  }
  RUNEN3(c, "BSQ: WRONG ELEMENT DEFINITION   ");
}

constexpr int kOwn[4] = {0, 1, 2, 3};

// The contribution of a gradient pair (x,m, x,s) of a side to the contour sums.
void add_pair(double S[3][3], const double* xm, const double* xs, double l, double ci, double si) {
  for (int d = 0; d < 3; ++d) {
    const double x1 = ci * xm[d] - si * xs[d], x2 = si * xm[d] + ci * xs[d];
    S[0][d] += l * ci * x1;
    S[1][d] += l * si * x2;
    S[2][d] += l * (si * x1 + ci * x2);
  }
}

}  // namespace

double ATAN4(double y, double x, double a0, double ref) {
  const double a = std::atan2(y, x) - a0;
  if (a - ref > kPi) return a - kTwoPi;
  if (a - ref < -kPi) return a + kTwoPi;
  return a;
}

void AXEP25(C_INPUT& c, const double* x, ELE25_ELM& e, const BsqSides& sd, double alpha, BsqKin& k) {
  double t1[3], t2[3];
  tangents(x, kOwn, 0, t1, t2);
  double* nu = k.nu0;
  cross3(t1, t2, nu);
  const double j0 = len3(nu);
  if (!(j0 > 0.0)) wrong_element(c, x, kOwn);
  scale3(nu, 1.0 / j0);
  // Centre axes: the first in the global 1-2 plane unless the normal is (nearly) the third axis.
  double e1[3], e2[3];
  if (nu[0] * nu[0] + nu[1] * nu[1] >= 1e-5) {
    e1[0] = -nu[1], e1[1] = nu[0], e1[2] = 0.0;
    e2[0] = -nu[0] * nu[2], e2[1] = -nu[1] * nu[2], e2[2] = nu[0] * nu[0] + nu[1] * nu[1];
    scale3(e1, 1.0 / len3(e1));
    scale3(e2, 1.0 / len3(e2));
  } else {
    e2[0] = 0.0, e2[1] = nu[2], e2[2] = -nu[1];
    scale3(e2, 1.0 / len3(e2));
    cross3(e2, nu, e1);
  }
  const double ca = std::cos(alpha), sa = std::sin(alpha);
  double* T1 = k.T[0][0];
  double* T2 = k.T[0][1];
  for (int d = 0; d < 3; ++d) {
    T1[d] = ca * e1[d] + sa * e2[d];
    T2[d] = -sa * e1[d] + ca * e2[d];
  }
  axis_derivatives(t1, t2, T1, T2, 0, &e.cdv(0, 0, 0));
  scale3(t1, 1.0 / len3(t1));
  scale3(t2, 1.0 / len3(t2));
  double jac[4];
  for (int i = 0; i < 4; ++i) {
    const int i1 = (i + 1) % 4;
    double ti1[3], ti2[3];
    tangents(x, kOwn, i + 1, ti1, ti2);
    double* ns = k.ns[i];
    cross3(ti1, ti2, ns);
    jac[i] = len3(ns);
    if (!(jac[i] > 0.0)) wrong_element(c, x, kOwn);
    scale3(ns, 1.0 / jac[i]);
    // A side point whose normal turns against the centre's: a bow-tie or a folded element.
    if (!(dot3(ns, nu) > 0.0)) wrong_element(c, x, kOwn);
    // The centre axes turned onto the side point's tangent plane.
    const double* v = (i % 2 == 0) ? t2 : t1;
    double w[3];
    cross3(ns, v, w);
    const double p = dot3(T1, v), q = dot3(T2, v);
    double* Ti1 = k.T[i + 1][0];
    double* Ti2 = k.T[i + 1][1];
    for (int d = 0; d < 3; ++d) {
      Ti1[d] = p * v[d] - q * w[d];
      Ti2[d] = p * w[d] + q * v[d];
    }
    axis_derivatives(ti1, ti2, Ti1, Ti2, i + 1, &e.cdv(0, 0, i + 1));
    double dv[3];
    for (int d = 0; d < 3; ++d) dv[d] = x[3 * i1 + d] - x[3 * i + d];
    const double l = len3(dv);
    double s[3] = {dv[0] / l, dv[1] / l, dv[2] / l}, m[3];
    e.side_normal[static_cast<std::size_t>(2 * i)] = dot3(Ti2, dv);
    e.side_normal[static_cast<std::size_t>(2 * i + 1)] = -dot3(Ti1, dv);
    cross3(s, ns, m);
    axis_derivatives(ti1, ti2, m, s, i + 1, &e.csv(0, 0, i));
    if (sd.flag[i] == 1) {
      const int* nb = kBsqAcross[i];
      double u1[3], u2[3], np[3];
      tangents(x, nb, 1, u1, u2);
      cross3(u1, u2, np);
      const double jn = len3(np);
      if (!(jn > 0.0)) wrong_element(c, x, nb);
      scale3(np, 1.0 / jn);
      for (int d = 0; d < 3; ++d) k.ns[4 + i][d] = np[d];
      double ev[3] = {u1[0], u1[1], u1[2]}, wp[3];
      scale3(ev, 1.0 / len3(ev));
      cross3(np, ev, wp);
      const double pp = dot3(Ti1, ev), qq = dot3(Ti2, ev);
      double* N1 = k.T[5 + i][0];
      double* N2 = k.T[5 + i][1];
      for (int d = 0; d < 3; ++d) {
        N1[d] = pp * ev[d] - qq * wp[d];
        N2[d] = pp * wp[d] + qq * ev[d];
      }
      axis_derivatives(u1, u2, N1, N2, 1, &e.cdv(0, 0, 5 + i));
      axis_derivatives(u1, u2, wp, ev, 1, &e.csv(0, 0, 4 + i));
      e.angle0[static_cast<std::size_t>(i)] = std::atan2(-dot3(m, np), dot3(wp, m));
    } else if (sd.flag[i] == 0 && sd.sym[i]) {
      for (int a = 0; a < 4; ++a) e.csv(a, 0, 4 + i) = e.csv(a, 0, i);
      if (e.csv(3, 1, 4 + i) == 0.0) {
        for (int d = 0; d < 3; ++d) {
          double xm = 0.0;
          for (int a = 0; a < 4; ++a) xm += e.csv(a, 0, i) * x[3 * a + d];
          e.csv(d, 1, 4 + i) = xm;
        }
      }
      e.cdv(3, 1, 5 + i) = std::hypot(e.side_normal[static_cast<std::size_t>(2 * i)], e.side_normal[static_cast<std::size_t>(2 * i + 1)]);
    } else if (sd.flag[i] == 0) {
      for (int a = 0; a < 8; ++a) e.cd_side[static_cast<std::size_t>(8 * (4 + i) + a)] = 0.0;
    } else {
      for (int a = 0; a < 4; ++a) e.csv(a, 1, 4 + i) = 0.0;
      e.angle0[static_cast<std::size_t>(i)] = 0.0;
    }
  }
  const double area = jac[0] + jac[1] + jac[2] + jac[3];
  e.area[0] = area;
  for (int i = 0; i < 4; ++i) e.area[static_cast<std::size_t>(i + 1)] = jac[i] / area;
}

void STRA25(const double* x, ELE25_ELM& e, const BsqSides& sd, BsqKin& k, double* thick_ratio, double* strain,
            double* eb, double* gs) {
  for (auto& s : k.S)
    for (double& v : s) v = 0.0;
  k.Sa[0] = k.Sa[1] = k.Sa[2] = 0.0;
  // Fold sums of the mirrored sides: the bending stabilisation's only.
  double Sm[3] = {0.0, 0.0, 0.0};
  double xc[3] = {0.0, 0.0, 0.0};
  for (int c = 0; c < 2; ++c)
    for (int d = 0; d < 3; ++d) {
      double g = 0.0;
      for (int a = 0; a < 4; ++a) g += x[3 * a + d] * e.cdv(a, c, 0);
      k.G[0][c][d] = g;
    }
  for (int a = 0; a < 4; ++a)
    for (int d = 0; d < 3; ++d) xc[d] += 0.25 * x[3 * a + d];
  cross3(k.G[0][0], k.G[0][1], k.nu);
  k.lam = len3(k.nu);
  if (k.lam > 0.0) scale3(k.nu, 1.0 / k.lam);
  const double area = e.area[0];
  for (int i = 0; i < 4; ++i) {
    const int i1 = (i + 1) % 4;
    for (int c = 0; c < 2; ++c)
      for (int d = 0; d < 3; ++d) {
        double g = 0.0, h = 0.0;
        for (int a = 0; a < 4; ++a) {
          g += x[3 * a + d] * e.cdv(a, c, i + 1);
          h += x[3 * a + d] * e.csv(a, c, i);
        }
        k.G[i + 1][c][d] = g;
        k.Gs[i][c][d] = h;
      }
    const double* xm = k.Gs[i][0];
    const double* xs = k.Gs[i][1];
    cross3(xm, xs, k.ns[i]);
    const double ln = len3(k.ns[i]);
    if (ln > 0.0) scale3(k.ns[i], 1.0 / ln);
    double mid[3];
    for (int d = 0; d < 3; ++d) mid[d] = xc[d] - 0.5 * (x[3 * i + d] + x[3 * i1 + d]);
    k.r[i] = len3(mid);
    const double sn1 = e.side_normal[static_cast<std::size_t>(2 * i)], sn2 = e.side_normal[static_cast<std::size_t>(2 * i + 1)];
    const double l = std::hypot(sn1, sn2);
    const double ci = sn1 / l, si = sn2 / l;
    k.side[i][0] = l, k.side[i][1] = ci, k.side[i][2] = si;
    add_pair(k.S, xm, xs, l, ci, si);
    k.sterm[i] = 0.0;
    double* g2m = k.Gs[4 + i][0];
    double* g2s = k.Gs[4 + i][1];
    const std::size_t iu = static_cast<std::size_t>(i);
    if (sd.flag[i] == 1) {
      add_pair(k.S, xm, xs, l, ci, si);
      for (int d = 0; d < 3; ++d) {
        double gm = 0.0, gsd = 0.0;
        for (int a = 0; a < 4; ++a) {
          const double xa = x[3 * kBsqAcross[i][a] + d];
          gm += xa * e.csv(a, 0, 4 + i);
          gsd += xa * e.csv(a, 1, 4 + i);
        }
        g2m[d] = gm, g2s[d] = gsd;
      }
      cross3(g2s, g2m, k.ns[4 + i]);
      const double lnn = len3(k.ns[4 + i]);
      if (lnn > 0.0) scale3(k.ns[4 + i], 1.0 / lnn);
      const double f = e.side_factor[iu];
      const double ref = f != 0.0 ? e.side_angle[iu] / f : 0.0;
      const double th = ATAN4(-dot3(k.ns[4 + i], xm), dot3(xm, g2m), e.angle0[iu], ref);
      e.side_angle[iu] = f * th;
    } else if (sd.flag[i] == 0 && !sd.sym[i]) {
      add_pair(k.S, xm, xs, l, ci, si);
      for (int d = 0; d < 3; ++d) g2m[d] = xm[d], g2s[d] = xs[d];
    } else if (sd.flag[i] == 0) {
      const double lm = len3(xm);
      for (int d = 0; d < 3; ++d) {
        g2m[d] = 2.0 * lm * e.csv(d, 1, 4 + i) - xm[d];
        g2s[d] = xs[d];
      }
      add_pair(k.S, g2m, g2s, l, ci, si);
      // The fold with the mirror image, half of it the element's: the curvature above already
      // holds it (in the contour part); the bending stabilisation needs it as a fold, as the
      // whole model with the mirrored element would have it.
      double nm[3];
      cross3(g2m, xs, nm);
      const double lnm = len3(nm);
      if (lnm > 0.0) scale3(nm, 1.0 / lnm);
      const double half = 0.5 * ATAN4(-dot3(nm, xm), dot3(xm, g2m), 0.0, 0.0);
      const double f = 2.0 * half * k.lam;
      k.sterm[i] = 2.0 * half / k.r[i];
      Sm[0] += l * ci * ci * f;
      Sm[1] += l * si * si * f;
      Sm[2] += l * 2.0 * ci * si * f;
    } else {
      add_pair(k.S, xm, xs, l, ci, si);
    }
    if (sd.flag[i] != 0) {
      const double f = 2.0 * e.side_angle[iu] * k.lam;
      k.sterm[i] = 2.0 * e.side_angle[iu] / k.r[i];
      k.Sa[0] += l * ci * ci * f;
      k.Sa[1] += l * si * si * f;
      k.Sa[2] += l * 2.0 * ci * si * f;
    }
  }
  double E[9];
  double g[4][3];
  for (int i = 0; i < 4; ++i) {
    const double* x1 = k.G[i + 1][0];
    const double* x2 = k.G[i + 1][1];
    g[i][0] = dot3(x1, x1), g[i][1] = dot3(x2, x2), g[i][2] = dot3(x1, x2);
  }
  for (int c = 0; c < 3; ++c)
    E[c] = e.area[1] * g[0][c] + e.area[2] * g[1][c] + e.area[3] * g[2][c] + e.area[4] * g[3][c];
  const double least = bsq_least_stretch(E);
  if (thick_ratio != nullptr) *thick_ratio = 1.0 / std::max(k.lam, least);
  // Folded over itself, the element can bring its centroid to the mid-points of the two sides
  // that cross, and with it the arm r of their side strain terms 2 theta / r: the stabilisation's
  // stiffness would grow as 1 / r^2 while the sides, and so the time step, keep their length.
  // Where the centre has collapsed the arms keep a floor that grows from nothing, as the centre
  // falls below the least stretch, to a quarter of the reference arm (half the reference area
  // over the side's length) as it vanishes.
  if (k.lam < least)
    for (int i = 0; i < 4; ++i) {
      const double arm = 0.125 * area / k.side[i][0] * (1.0 - k.lam / least);
      if (k.r[i] < arm) {
        k.sterm[i] *= k.r[i] / arm;
        k.r[i] = arm;
      }
    }
  E[3] = -dot3(k.nu, k.S[0]) / area;
  E[4] = -dot3(k.nu, k.S[1]) / area;
  E[5] = -0.5 * dot3(k.nu, k.S[2]) / area;
  E[6] = -k.Sa[0] / area;
  E[7] = -k.Sa[1] / area;
  E[8] = -0.5 * k.Sa[2] / area;
  if (strain != nullptr)
    for (int c = 0; c < 9; ++c) strain[c] = E[c];
  if (gs != nullptr)
    for (int i = 0; i < 4; ++i)
      for (int c = 0; c < 3; ++c) gs[3 * i + c] = g[i][c];
  // The fold curvature of the stabilisation: that of the sides with neighbours and of the mirrored ones.
  const double F[3] = {E[6] - Sm[0] / area, E[7] - Sm[1] / area, E[8] - 0.5 * Sm[2] / area};
  if (eb != nullptr)
    for (int i = 0; i < 4; ++i) {
      const double ci = k.side[i][1], si = k.side[i][2];
      // The fold curvature across the side, the normal component of the tensor E(7:9) (twist
      // E(9) counted twice as for any tensor), as the side matrix of BFLE25 differentiates it.
      eb[i] = -k.sterm[i] - (ci * ci * F[0] + si * si * F[1] + 2.0 * ci * si * F[2]);
    }
}

void BMEM25(const ELE25_ELM& e, const BsqKin& k, double bm[4][3][3], double bd[4][4][3][3]) {
  for (int a = 0; a < 4; ++a)
    for (int d = 0; d < 3; ++d)
      for (int c = 0; c < 3; ++c) bm[a][d][c] = 0.0;
  for (int j = 0; j < 4; ++j) {
    const double* t1 = k.G[j + 1][0];
    const double* t2 = k.G[j + 1][1];
    const double w = e.area[static_cast<std::size_t>(j + 1)];
    for (int a = 0; a < 4; ++a) {
      const double n1 = e.cdv(a, 0, j + 1), n2 = e.cdv(a, 1, j + 1);
      for (int d = 0; d < 3; ++d) {
        double* b = bd[j][a][d];
        b[0] = n1 * t1[d];
        b[1] = n2 * t2[d];
        b[2] = n2 * t1[d] + n1 * t2[d];
        for (int c = 0; c < 3; ++c) bm[a][d][c] += w * b[c];
      }
    }
  }
  for (int j = 0; j < 4; ++j)
    for (int a = 0; a < 4; ++a)
      for (int d = 0; d < 3; ++d)
        for (int c = 0; c < 3; ++c) bd[j][a][d][c] -= bm[a][d][c];
}

namespace {

// Four doubles side by side (unaligned, aliasing doubles): the loops of the bending matrices run
// over rows of them, each entry through the operations of the scalar form, so the bits are those.
typedef double D4 __attribute__((vector_size(32), aligned(8), may_alias));
#define BSQ_D4(p) (*reinterpret_cast<D4*>(p))

// The bending and stabilisation matrices of BFLE25. Most of the work is divisions, which the
// wider vectors take four at a time: a copy for processors with AVX2 beside the base one.
__attribute__((target_clones("arch=x86-64-v3", "default"))) void bfle_rows(const ELE25_ELM& e, const BsqSides& sd,
                                                                          const BsqKin& k, double* bb, double* bs) {
  const double area = e.area[0];
  double kc[4][3] = {};
  // Fold part and fold-angle matrices, per patch node: bf[p][3 d + c], ba[side][3 p + d].
  double bf[12][9] = {};
  double ba[4][36] = {};
  // The fold terms of the mirrored sides, on the own nodes: the stabilisation's only.
  double bm[4][9] = {};
  // Row (3 d + c) of a node: the normal N times the fold vector FK, by J, over the area, off ROW.
  double nf[12] = {};
  auto fold_row = [&](double* row, double j) {
    const D4 jv = {j, j, j, j}, av = {area, area, area, area};
    BSQ_D4(row) = BSQ_D4(row) - (BSQ_D4(nf) * jv) / av;
    BSQ_D4(row + 4) = BSQ_D4(row + 4) - (BSQ_D4(nf + 4) * jv) / av;
    row[8] = row[8] - (nf[8] * j) / area;
  };
  for (int i = 0; i < 4; ++i) {
    const double l = k.side[i][0], ci = k.side[i][1], si = k.side[i][2];
    const bool mirror = sd.flag[i] == 0 && sd.sym[i];
    for (int a = 0; a < 4; ++a) {
      const double dm = mirror ? 0.0 : e.csv(a, 0, i), ds = e.csv(a, 1, i);
      const double d1 = ci * dm - si * ds, d2 = si * dm + ci * ds;
      kc[a][0] += l * ci * d1;
      kc[a][1] += l * si * d2;
      kc[a][2] += l * (si * d1 + ci * d2);
    }
    if (!mirror && sd.flag[i] != 1) continue;
    const double fk[3] = {l * ci * ci, l * si * si, l * 2.0 * ci * si};
    const double* no = k.ns[i];
    for (int d = 0; d < 3; ++d)
      for (int c = 0; c < 3; ++c) nf[3 * d + c] = no[d] * fk[c];
    if (mirror) {
      // Half the fold with the mirror image: the own half and the image of the other.
      for (int a = 0; a < 4; ++a) {
        const double jo = -e.csv(a, 0, i);
        fold_row(bm[a], jo);
        for (int d = 0; d < 3; ++d) ba[i][3 * a + d] += no[d] * jo;
      }
      continue;
    }
    // A branching side's fold terms reach the other members' nodes: BBRA25.
    const double w = e.side_factor[static_cast<std::size_t>(i)];
    for (int a = 0; a < 4; ++a) {
      const double jo = -w * e.csv(a, 0, i);
      fold_row(bf[a], jo);
      for (int d = 0; d < 3; ++d) ba[i][3 * a + d] += no[d] * jo;
    }
    const double* nn = k.ns[4 + i];
    for (int d = 0; d < 3; ++d)
      for (int c = 0; c < 3; ++c) nf[3 * d + c] = nn[d] * fk[c];
    for (int a = 0; a < 4; ++a) {
      const int p = kBsqAcross[i][a];
      const double jn = w * e.csv(a, 0, 4 + i);
      fold_row(bf[p], jn);
      for (int d = 0; d < 3; ++d) ba[i][3 * p + d] += nn[d] * jn;
    }
  }
  // The own nodes take the contour part along the centre normal.
  double nk[4][12] = {};
  for (int p = 0; p < 4; ++p)
    for (int d = 0; d < 3; ++d)
      for (int c = 0; c < 3; ++c) nk[p][3 * d + c] = -k.nu[d] * kc[p][c];
  {
    const D4 av = {area, area, area, area}, zero = {0.0, 0.0, 0.0, 0.0};
    for (int p = 0; p < 4; ++p) {
      double* row = bb + 9 * p;
      BSQ_D4(row) = BSQ_D4(bf[p]) + BSQ_D4(nk[p]) / av;
      BSQ_D4(row + 4) = BSQ_D4(bf[p] + 4) + BSQ_D4(nk[p] + 4) / av;
      row[8] = bf[p][8] + nk[p][8] / area;
    }
    for (int q = 36; q < 108; q += 4) BSQ_D4(bb + q) = BSQ_D4(&bf[0][0] + q) + zero;
  }
  // The fold part of every node as the stabilisation reads it, component by component:
  // fc[c][3 p + d], the mirrored sides' terms added on the own nodes.
  double fc[3][36];
  for (int p = 0; p < 12; ++p)
    for (int d = 0; d < 3; ++d)
      for (int c = 0; c < 3; ++c) fc[c][3 * p + d] = p < 4 ? bf[p][3 * d + c] + bm[p][3 * d + c] : bf[p][3 * d + c];
  for (int i = 0; i < 4; ++i) {
    double* row = bs + 36 * i;
    const bool on = sd.flag[i] == 1 || (sd.flag[i] == 0 && sd.sym[i]);
    if (!on) {
      for (int q = 0; q < 36; ++q) row[q] = 0.0;
      continue;
    }
    const double ci = k.side[i][1], si = k.side[i][2];
    const double cc = ci * ci, ss = si * si, cs = ci * si, r = k.r[i];
    const D4 ccv = {cc, cc, cc, cc}, ssv = {ss, ss, ss, ss}, csv = {cs, cs, cs, cs}, rv = {r, r, r, r};
    for (int q = 0; q < 36; q += 4)
      BSQ_D4(row + q) = -BSQ_D4(&ba[i][q]) / rv -
                        (ccv * BSQ_D4(&fc[0][q]) + ssv * BSQ_D4(&fc[1][q]) + csv * BSQ_D4(&fc[2][q]));
  }
}

#undef BSQ_D4

}  // namespace

void BFLE25(const ELE25_ELM& e, const BsqSides& sd, const BsqKin& k, double bb[12][3][3], double bs[4][12][3]) {
  bfle_rows(e, sd, k, &bb[0][0][0], &bs[0][0][0]);
}

void ELE25_BRANCH::size_for(int m) {
  nmemb = m;
  const std::size_t mm = static_cast<std::size_t>(m);
  lnods.assign(2 * mm + 2, 0);
  wa.assign(mm, 0.0);
  wb.assign(mm, 0.0);
  bmat.assign(mm * mm, 0.0);
  bvec.assign(3 * mm, 0.0);
  bvec2.assign(3 * mm, 0.0);
  bmat4.assign(4 * mm * mm, 0.0);
  bnod.assign(3 * (2 * mm + 2), 0.0);
  dmem.assign(12 * mm, 0.0);
}

void BsqBranchPatch::reserve(int nodes) {
  if (nodes <= cap) return;
  cap = nodes;
  node.assign(static_cast<std::size_t>(cap), 0);
  bb.assign(9 * static_cast<std::size_t>(cap), 0.0);
  bs.assign(12 * static_cast<std::size_t>(cap), 0.0);
}

void BRAN25(ELE25_SET& set, const double* coord) {
  auto point = [&](int n) { return coord + 3 * static_cast<std::ptrdiff_t>(std::abs(n) - 1); };
  for (ELE25_BRANCH& br : set.branches) {
    const int m = br.nmemb;
    const double* xa = point(br.lnod(-1));
    const double* xb = point(br.lnod(0));
    double ev[3] = {xb[0] - xa[0], xb[1] - xa[1], xb[2] - xa[2]};
    const double l = len3(ev);
    if (l > 0.0) scale3(ev, 1.0 / l);
    std::fill(br.bnod.begin(), br.bnod.end(), 0.0);
    std::fill(br.wb.begin(), br.wb.end(), 0.0);
    // Per member: the unit tangent u across the side (normal to it) and the unit normal n, so
    // that (e, n, u) is right-handed; its rotation about e grows towards -n.
    double prev_u[3] = {}, prev_n[3] = {};
    for (int j = 1; j <= m; ++j) {
      const int sg = br.sense(j);
      const double* xn[4] = {sg > 0 ? xa : xb, sg > 0 ? xb : xa, point(br.lnod(2 * j - 1)), point(br.lnod(2 * j))};
      double t[3] = {0.0, 0.0, 0.0};
      for (int a = 0; a < 4; ++a)
        for (int d = 0; d < 3; ++d) t[d] += br.b4(a + 1, j) * xn[a][d];
      double n[3], u[3];
      cross3(t, ev, n);
      const double tl = len3(n);
      if (tl > 0.0) scale3(n, 1.0 / tl);
      cross3(ev, n, u);
      // d(rotation)/dx of the member's nodes, in the slot order (A, B, far 1, far 2).
      double* dm = br.dmem.data() + 12 * static_cast<std::size_t>(j - 1);
      const double fj = br.bm(j, m);
      for (int a = 0; a < 4; ++a) {
        const int coef = a < 2 && sg < 0 ? 1 - a : a;  // A and B swap places for a member running from B
        const double g = tl > 0.0 ? -br.b4(coef + 1, j) / tl : 0.0;
        const int slot = a < 2 ? a - 1 : 2 * j - 1 + (a - 2);
        for (int d = 0; d < 3; ++d) {
          dm[3 * a + d] = g * n[d];
          br.bnod[static_cast<std::size_t>(3 * (slot + 1) + d)] += fj * g * n[d];
        }
      }
      if (j > 1) {
        // Relative angle of member j - 1 to member j, less its reference, within [-pi, pi].
        const double th = ATAN4(dot3(u, prev_n), dot3(u, prev_u), br.wa[static_cast<std::size_t>(j - 2)], 0.0);
        for (int k = 1; k <= m; ++k) br.wb[static_cast<std::size_t>(k - 1)] += br.bm(k, j - 1) * th;
      }
      for (int d = 0; d < 3; ++d) prev_u[d] = u[d], prev_n[d] = n[d];
    }
  }
}

double bsq_branch_angle(const ELE25_SET& set, const ELE25_ELM& e, int i) {
  const ELE25_BRANCH& br = set.branches[static_cast<std::size_t>(e.branch[static_cast<std::size_t>(i)])];
  const int k = -e.lnods[static_cast<std::size_t>(2 * i + 4)];
  return br.sense(k) * br.wb[static_cast<std::size_t>(k - 1)];
}

void BBRA25(const ELE25_SET& set, const ELE25_ELM& e, const BsqSides& sd, double bb[12][3][3], double bs[4][12][3],
            BsqBranchPatch& x) {
  x.n = 0;
  const double area = e.area[0];
  double cs[4][3];
  for (int i = 0; i < 4; ++i) {
    const double sn1 = e.side_normal[static_cast<std::size_t>(2 * i)], sn2 = e.side_normal[static_cast<std::size_t>(2 * i + 1)];
    const double l = std::hypot(sn1, sn2);
    cs[i][0] = sn1 / l, cs[i][1] = sn2 / l, cs[i][2] = l;
  }
  // Adds the fold rows of a node whose fold-angle derivative is G: to its bending row BROW and,
  // through the fold curvature, to its stabilisation rows (SROW, STRIDE apart) of every side
  // with a neighbour.
  auto add = [&](double* brow, double* srow, std::size_t stride, const double* g, const double* fk) {
    for (int d = 0; d < 3; ++d) {
      double bf[3];
      for (int c = 0; c < 3; ++c) {
        bf[c] = -fk[c] * g[d] / area;
        brow[3 * d + c] += bf[c];
      }
      for (int j = 0; j < 4; ++j)
        if (sd.flag[j] == 1) {
          const double cj = cs[j][0], sj = cs[j][1];
          srow[stride * static_cast<std::size_t>(j) + static_cast<std::size_t>(d)] -=
              cj * cj * bf[0] + sj * sj * bf[1] + cj * sj * bf[2];
        }
    }
  };
  for (int i = 0; i < 4; ++i) {
    if (sd.flag[i] != -1) continue;
    const ELE25_BRANCH& br = set.branches[static_cast<std::size_t>(e.branch[static_cast<std::size_t>(i)])];
    const int m = br.nmemb;
    const int k = -e.lnods[static_cast<std::size_t>(2 * i + 4)];
    const int sg = br.sense(k);
    const double scale = sg / e.thick_ratio;
    const double ci = cs[i][0], si = cs[i][1], l = cs[i][2];
    const double fk[3] = {l * ci * ci, l * si * si, l * 2.0 * ci * si};
    const double* dk = br.dmem.data() + 12 * static_cast<std::size_t>(k - 1);
    auto mean = [&](int slot) { return br.bnod.data() + 3 * (slot + 1); };
    // Own nodes: side nodes i and i + 1 are A and B in the member's sense, then its far nodes.
    const int own[4] = {sg > 0 ? i : (i + 1) % 4, sg > 0 ? (i + 1) % 4 : i, (i + 2) % 4, (i + 3) % 4};
    const int slot[4] = {-1, 0, 2 * k - 1, 2 * k};
    for (int a = 0; a < 4; ++a) {
      double g[3];
      for (int d = 0; d < 3; ++d) g[d] = scale * (dk[3 * a + d] - mean(slot[a])[d]);
      add(&bb[own[a]][0][0], &bs[0][own[a]][0], 36, g, fk);
    }
    // The other members' far nodes.
    for (int j = 1; j <= m; ++j) {
      if (j == k) continue;
      for (int q = 0; q < 2; ++q) {
        const int p = x.n++;
        x.node[static_cast<std::size_t>(p)] = std::abs(br.lnod(2 * j - 1 + q));
        double g[3];
        for (int d = 0; d < 3; ++d) g[d] = -scale * mean(2 * j - 1 + q)[d];
        double* brow = x.bb.data() + 9 * static_cast<std::size_t>(p);
        double* srow = x.bs.data() + 3 * static_cast<std::size_t>(p);
        for (int v = 0; v < 9; ++v) brow[v] = 0.0;
        for (int j2 = 0; j2 < 4; ++j2)
          for (int d = 0; d < 3; ++d) srow[3 * static_cast<std::size_t>(x.cap) * static_cast<std::size_t>(j2) + static_cast<std::size_t>(d)] = 0.0;
        add(brow, srow, 3 * static_cast<std::size_t>(x.cap), g, fk);
      }
    }
  }
}

}  // namespace tarsk
