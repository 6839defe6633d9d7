// AXEP14, STRA14, BFLE14: the geometry of an LBST element and its patch.
#include "elements/lbst/lbst_kinematics.hpp"

#include <cmath>

#include "input/c_input.hpp"
#include "input/fatal_stops.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/list_directed.hpp"

namespace tarsk {

namespace {

// The twelve coefficients form a 3 by 4 table stored column by column, so entry m = 2 of column 1
// sits at 2 + 3 * 1 = 5.
inline double& cd(std::array<double, 12>& a, int m, int i) { return a[static_cast<std::size_t>(m + 3 * i)]; }
inline double cd(const std::array<double, 12>& a, int m, int i) { return a[static_cast<std::size_t>(m + 3 * i)]; }
inline const double* node(const double* x, int p) { return x + 3 * p; }
inline void diff3(const double* a, const double* b, double* c) {
  for (int d = 0; d < 3; ++d) c[d] = a[d] - b[d];
}

// A triangle without area: its nodes to the log, then the stop.
[[noreturn]] void degenerate(C_INPUT& c, const double* p1, const double* p2, const double* p3) {
  // The log is optional; without one the stop below still happens, only the coordinates are not
  // listed.
  if (c.log != nullptr) {
    veldran::write_list(*c.log, "ERROR: AREA2 == 0 ");
    for (const double* p : {p1, p2, p3}) *c.log << veldran::format_edit("3E15.5", p[0], p[1], p[2]);
    if (!*c.log) RUNEN2(c, "");
  }
  RUNEN3(c, "AXEP14: WRONG ELEMENT DEFINITION   ");
}

// Every side has a neighbour: no clamped or free side to treat.
inline bool sides_closed(const LbstSides& s) { return s.has_nb[0] && s.has_nb[1] && s.has_nb[2]; }

}  // namespace

// Reads what AXEP14 stored in the columns of the free sides, so AXEP14 must have run with the same
// side flags. Three free sides return 3 with the identity: callers apply M only for 1 or 2, and
// with three the curvatures cancel anyway, since the element's coefficients sum to zero.
int lbst_free_edge_matrix(const ELE14_ELM& e, const LbstSides& s, double m[3][3]) {
  int f[3], nfree = 0;
  for (int i = 0; i < 3; ++i)
    if (!s.has_nb[i] && !s.clamped[i]) f[nfree++] = i;
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) m[a][b] = a == b ? 1.0 : 0.0;
  // Column side + 1 of the coefficient tables holds the matrix (column 0 is the element's).
  if (nfree == 1) {
    const int i = f[0] + 1;
    m[0][0] = cd(e.cd1, 0, i), m[1][0] = cd(e.cd1, 1, i), m[2][0] = cd(e.cd1, 2, i);
    m[1][1] = cd(e.cd2, 0, i), m[2][1] = cd(e.cd2, 1, i), m[2][2] = cd(e.cd2, 2, i);
    // Only six of the nine entries are stored; the other three follow from the form of M. For a
    // side normal (0.6, 0.8), M[2][0] = -2 * 0.48 * 0.36 = -0.3456 and M[0][2] is half of it,
    // -0.1728.
    m[0][1] = m[1][0];
    m[0][2] = m[2][0] / 2.0;
    m[1][2] = m[2][1] / 2.0;
  } else if (nfree == 2) {
    for (int a = 0; a < 3; ++a) {
      m[a][0] = cd(e.cd1, a, f[0] + 1);
      m[a][1] = cd(e.cd2, a, f[0] + 1);
      m[a][2] = cd(e.cd1, a, f[1] + 1);
    }
  }
  return nfree;
}

void AXEP14(C_INPUT& c, const double* x, ELE14_ELM& e, const LbstSides& sides, double angle, bool irregular) {
  double s[3][3];
  for (int m = 0; m < 3; ++m) diff3(node(x, kLbstPrev[m]), node(x, kLbstNext[m]), s[m]);
  double d13[3], n[3];
  diff3(node(x, 0), node(x, 2), d13);
  cross3(s[0], d13, n);
  // The length of the cross product is twice the area; it must be tested before the divisions by
  // it.
  const double a2 = std::sqrt(dot3(n, n));
  if (a2 == 0.0) degenerate(c, node(x, 0), node(x, 1), node(x, 2));
  for (double& v : n) v /= a2;
  double e1[3], e2[3];
  // The first local axis is horizontal, at right angles to the normal. That direction vanishes
  // when the normal is nearly along z, so the other branch starts from the yz plane; a normal (0,
  // 0, 1) then gives e1 = x and e2 = y.
  if (n[0] * n[0] + n[1] * n[1] >= 1e-5) {
    const double l1 = std::sqrt(n[0] * n[0] + n[1] * n[1]);
    e1[0] = -n[1] / l1, e1[1] = n[0] / l1, e1[2] = 0.0;
    double v[3] = {-n[0] * n[2], -n[1] * n[2], n[0] * n[0] + n[1] * n[1]};
    const double l2 = std::sqrt(dot3(v, v));
    for (int d = 0; d < 3; ++d) e2[d] = v[d] / l2;
  } else {
    const double l2 = std::sqrt(n[2] * n[2] + n[1] * n[1]);
    e2[0] = 0.0, e2[1] = n[2] / l2, e2[2] = -n[1] / l2;
    cross3(e2, n, e1);
  }
  const double ca = std::cos(angle), sa = std::sin(angle);
  double g1[3], g2[3];
  for (int d = 0; d < 3; ++d) {
    g1[d] = ca * e1[d] + sa * e2[d];
    g2[d] = -sa * e1[d] + ca * e2[d];
  }
  for (int m = 0; m < 2; ++m) {
    cd(e.cd1, m, 0) = dot3(s[m], g1);
    cd(e.cd2, m, 0) = dot3(s[m], g2);
  }
  // The sides of a triangle sum to zero. Taking the third entry from the other two keeps the sum
  // at zero, so a rigid shift of the nodes adds nothing to the tangents.
  cd(e.cd1, 2, 0) = -(cd(e.cd1, 0, 0) + cd(e.cd1, 1, 0));
  cd(e.cd2, 2, 0) = -(cd(e.cd2, 0, 0) + cd(e.cd2, 1, 0));

  double normal[3][2] = {};
  int free_sides[3], nfree = 0;
  for (int i = 0; i < 3; ++i) {
    const int j = kLbstNext[i], k = kLbstPrev[i];
    // Column 0 still holds side components in length units here. The division by a2 waits until
    // after this loop, which needs the lengths.
    const double si1 = cd(e.cd1, i, 0), si2 = cd(e.cd2, i, 0);  // side i in local components
    const double len = std::sqrt(si1 * si1 + si2 * si2);
    normal[i][0] = si2 / len;
    normal[i][1] = -si1 / len;
    if (sides.has_nb[i]) {
      double a[3], b[3], ab[3];
      diff3(node(x, j), node(x, k), a);
      diff3(node(x, 3 + i), node(x, j), b);
      cross3(a, b, ab);
      const double a2i = std::sqrt(dot3(ab, ab));
      if (a2i == 0.0) degenerate(c, node(x, 3 + i), node(x, k), node(x, j));
      const double la = std::sqrt(dot3(a, a)), lb = std::sqrt(dot3(b, b));
      const double cosa = dot3(a, b) / (la * lb), sina = a2i / (la * lb);
      // The neighbour is unfolded about the common side into the element's plane: the side's
      // direction is turned by the angle between a and b, and b keeps its length. A fold in the
      // reference shape therefore does not distort the coefficients.
      const double ah1 = -si1 / la, ah2 = -si2 / la;
      const double bl1 = lb * (cosa * ah1 - sina * ah2), bl2 = lb * (cosa * ah2 + sina * ah1);
      // The entries are ordered as outer node, node k, node j, the order in which STRA14 scatters
      // them.
      double c1[3] = {-si1 / a2i, bl1 / a2i, 0.0}, c2[3] = {-si2 / a2i, bl2 / a2i, 0.0};
      if (irregular) {
        const double bs = bl1 * si2 - bl2 * si1;
        const double ks = cd(e.cd1, k, 0) * si2 - cd(e.cd2, k, 0) * si1;
        // bs and ks are twice the areas of neighbour and element, so r weights the element's
        // gradient and 2 - r the neighbour's. Equal areas give r = 1; a neighbour three times as
        // large gives r = 6 / 4 = 1.5 and leaves it a weight of 0.5.
        const double r = 2.0 * bs / (ks + bs);
        c1[0] *= 2.0 - r, c1[1] *= 2.0 - r, c2[0] *= 2.0 - r, c2[1] *= 2.0 - r;
        // The third entries must be formed before the second ones receive the element's share
        // below, or that share would be subtracted here as well. The share of node i has no place
        // in this column; STRA14 adds it through side_ratio.
        c1[2] = -(c1[0] + c1[1]) + r * cd(e.cd1, j, 0) / a2;
        c2[2] = -(c2[0] + c2[1]) + r * cd(e.cd2, j, 0) / a2;
        c1[1] += r * cd(e.cd1, k, 0) / a2;
        c2[1] += r * cd(e.cd2, k, 0) / a2;
        e.side_ratio[static_cast<std::size_t>(i)] = r;
      } else {
        c1[2] = -(c1[0] + c1[1]);
        c2[2] = -(c2[0] + c2[1]);
      }
      for (int l = 0; l < 3; ++l) {
        cd(e.cd1, l, i + 1) = c1[l];
        cd(e.cd2, l, i + 1) = c2[l];
      }
    } else if (sides.clamped[i]) {
      const double n1 = normal[i][0], n2 = normal[i][1];
      // The first entry of cd2 also serves as a flag: zero means the clamping direction is not set
      // yet and becomes the side's outward normal in space. The next statement makes it nonzero,
      // so a later call keeps the direction.
      if (cd(e.cd2, 0, i + 1) == 0.0)
        for (int d = 0; d < 3; ++d) cd(e.cd1, d, i + 1) = n1 * g1[d] + n2 * g2[d];
      cd(e.cd2, 0, i + 1) = 1.0 / len;
      cd(e.cd2, 1, i + 1) = n1;
      cd(e.cd2, 2, i + 1) = n2;
    } else {
      free_sides[nfree++] = i;
    }
  }
  if (nfree == 1) {
    const int f = free_sides[0] + 1;
    const double n1 = normal[f - 1][0], n2 = normal[f - 1][1];
    const double u[3] = {n1 * n1, n2 * n2, 2.0 * n1 * n2}, v[3] = {n1 * n1, n2 * n2, n1 * n2};
    // M takes the curvature normal to the free side out and leaves the rest. For a normal (1, 0)
    // only M[0][0] becomes 0 and the other entries stay those of the identity.
    auto m = [&](int a, int b) { return (a == b ? 1.0 : 0.0) - u[a] * v[b]; };
    cd(e.cd1, 0, f) = m(0, 0), cd(e.cd1, 1, f) = m(1, 0), cd(e.cd1, 2, f) = m(2, 0);
    cd(e.cd2, 0, f) = m(1, 1), cd(e.cd2, 1, f) = m(2, 1), cd(e.cd2, 2, f) = m(2, 2);
  } else if (nfree == 2) {
    const double* a = normal[free_sides[0]];
    const double* b = normal[free_sides[1]];
    // Two sides of a triangle with area are never parallel, so det is not zero. M is the product
    // of z and y and leaves no curvature normal to either side; normals (1, 0) and (0, 1) give z =
    // y = (0, 0, 1), so only the twist remains.
    const double det = a[0] * b[1] - b[0] * a[1];
    const double z[3] = {-a[1] * b[1] / (det * det), -b[0] * a[0] / (det * det), (a[1] * b[0] + a[0] * b[1]) / (det * det)};
    const double y[3] = {2.0 * a[0] * b[0], 2.0 * a[1] * b[1], a[0] * b[1] + a[1] * b[0]};
    const int f1 = free_sides[0] + 1, f2 = free_sides[1] + 1;
    for (int r = 0; r < 3; ++r) {
      cd(e.cd1, r, f1) = y[0] * z[r];
      cd(e.cd2, r, f1) = y[1] * z[r];
      cd(e.cd1, r, f2) = y[2] * z[r];
    }
  }
  for (int m = 0; m < 3; ++m) {
    cd(e.cd1, m, 0) /= a2;
    cd(e.cd2, m, 0) /= a2;
  }
  e.area = a2 / 2.0;
}

void STRA14(const double* x, ELE14_ELM& e, const LbstSides& sides, bool irregular, LbstGeometry& g,
            double* strain) {
  const double* c1 = e.cd1.data();
  const double* c2 = e.cd2.data();
  double* t1 = g.t1;
  double* t2 = g.t2;
  for (int d = 0; d < 3; ++d) {
    // The derivative of a node's shape function is -c2 along the first local axis and c1 along the
    // second, hence the minus sign in t1 only.
    t1[d] = -(c2[0] * x[d] + c2[1] * x[3 + d] + c2[2] * x[6 + d]);
    t2[d] = c1[0] * x[d] + c1[1] * x[3 + d] + c1[2] * x[6 + d];
  }
  double n[3];
  cross3(t1, t2, n);
  const double ln = std::sqrt(dot3(n, n));
  for (int d = 0; d < 3; ++d) g.t3[d] = n[d] / ln;
  // The sides that are not clamped enter linearly: H_k = sum over the patch of C[p][k] x_p.
  double(*C)[3] = g.C;
  for (int p = 0; p < 6; ++p) C[p][0] = C[p][1] = C[p][2] = 0.0;
  bool any_clamped = false;
  for (int i = 0; i < 3; ++i) {
    const double p = c2[i], q = c1[i];
    if (sides.has_nb[i]) {
      const int local[3] = {3 + i, kLbstPrev[i], kLbstNext[i]};
      const double* s1 = c1 + 3 * (i + 1);
      const double* s2 = c2 + 3 * (i + 1);
      for (int l = 0; l < 3; ++l) {
        double* row = C[local[l]];
        row[0] += p * s2[l];
        row[1] += q * s1[l];
        row[2] -= q * s2[l] + p * s1[l];
      }
      if (irregular) {
        const double r = e.side_ratio[static_cast<std::size_t>(i)];
        // Node i's part of the element's gradient, which AXEP14 could not store with the side.
        C[i][0] += r * p * p;
        C[i][1] += r * q * q;
        C[i][2] -= 2.0 * r * p * q;
      }
    } else if (sides.clamped[i]) {
      any_clamped = true;
    } else {
      // A free side takes the element's own tangents.
      for (int m = 0; m < 3; ++m) {
        C[m][0] += p * c2[m];
        C[m][1] += q * c1[m];
        C[m][2] -= q * c2[m] + p * c1[m];
      }
    }
  }
  for (int d = 0; d < 3; ++d) {
    double h[3] = {0.0, 0.0, 0.0};
    for (int p = 0; p < 6; ++p) {
      const double v = x[3 * p + d];
      h[0] += C[p][0] * v;
      h[1] += C[p][1] * v;
      h[2] += C[p][2] * v;
    }
    g.H[0][d] = h[0], g.H[1][d] = h[1], g.H[2][d] = h[2];
  }
  // A clamped side depends on the length of a tangent, which is not linear in the coordinates. It
  // is therefore added to H directly, after the sum over C, and BFLE14 treats it separately.
  if (any_clamped)
    for (int i = 0; i < 3; ++i) {
      if (sides.has_nb[i] || !sides.clamped[i]) continue;
      // The tangents across a clamped side: the element's normal direction turned into the
      // clamping plane.
      const int j = kLbstNext[i], k = kLbstPrev[i];
      const double inv_len = cd(e.cd2, 0, i + 1), n1 = cd(e.cd2, 1, i + 1), n2 = cd(e.cd2, 2, i + 1);
      double sh[3], tn[3];
      for (int d = 0; d < 3; ++d) {
        sh[d] = (node(x, k)[d] - node(x, j)[d]) * inv_len;
        tn[d] = n1 * t1[d] + n2 * t2[d];
      }
      const double ltn = std::sqrt(dot3(tn, tn));
      const double p = c2[i], q = c1[i];
      for (int d = 0; d < 3; ++d) {
        // Mirrors the element at the clamp: the mean of tn and tni is the clamping direction times
        // the length of tn. In the reference shape with the direction along the side's normal, tni
        // equals tn and no bending arises.
        const double tni = 2.0 * ltn * cd(e.cd1, d, i + 1) - tn[d];
        const double a = n1 * tni - n2 * sh[d];
        const double b = n2 * tni + n1 * sh[d];
        g.H[0][d] -= p * a;
        g.H[1][d] += q * b;
        g.H[2][d] += q * a - p * b;
      }
    }
  // Leaving here keeps the thickness ratio as it was; only a call with STRAIN brings it to the
  // current shape.
  if (strain == nullptr) return;
  double r[3];
  for (int kk = 0; kk < 3; ++kk) r[kk] = dot3(g.H[kk], g.t3);
  if (!sides_closed(sides)) {
    double m[3][3];
    const int nfree = lbst_free_edge_matrix(e, sides, m);
    if (nfree == 1 || nfree == 2) {
      const double kappa[3] = {r[0], r[1], r[2]};
      for (int a = 0; a < 3; ++a) r[a] = m[a][0] * kappa[0] + m[a][1] * kappa[1] + m[a][2] * kappa[2];
    }
  }
  strain[0] = dot3(t1, t1);
  strain[1] = dot3(t2, t2);
  strain[2] = dot3(t1, t2);
  // The first two products are b11 and b22 and are doubled; the third already sums both mixed
  // terms, so it is 2 b12 as it stands.
  strain[3] = 2.0 * r[0];
  strain[4] = 2.0 * r[1];
  strain[5] = r[2];
  // The volume is kept: ln is current over reference area, so an area grown by 1.25 gives a ratio
  // of 0.8.
  e.thick_ratio = 1.0 / ln;
}

void BFLE14(const ELE14_ELM& e, const LbstSides& sides, const LbstGeometry& g, const double* m, double* f6) {
  const double* c1 = e.cd1.data();
  const double* c2 = e.cd2.data();
  // The free-edge matrix acts on the curvatures: its transpose on the moments.
  double mt[3] = {m[0], m[1], m[2]};
  double mm[3][3];
  const bool closed = sides_closed(sides);
  const int nfree = closed ? 0 : lbst_free_edge_matrix(e, sides, mm);
  if (nfree == 1 || nfree == 2)
    for (int b = 0; b < 3; ++b) mt[b] = mm[0][b] * m[0] + mm[1][b] * m[1] + mm[2][b] * m[2];
  for (int p = 0; p < 6; ++p) f6[p] = g.C[p][0] * mt[0] + g.C[p][1] * mt[1] + g.C[p][2] * mt[2];
  // The own nodes also turn the element's normal.
  const double lam = e.thick_ratio;
  double v1[3], v2[3];
  cross3(g.t2, g.t3, v1);
  cross3(g.t3, g.t1, v2);
  double r1 = 0.0, r2 = 0.0;
  for (int k = 0; k < 3; ++k) {
    r1 += dot3(g.H[k], v1) * mt[k];
    r2 += dot3(g.H[k], v2) * mt[k];
  }
  r1 *= lam, r2 *= lam;
  for (int p = 0; p < 3; ++p) f6[p] += r1 * c2[p] - r2 * c1[p];
  if (closed) return;
  for (int i = 0; i < 3; ++i) {
    if (sides.has_nb[i] || !sides.clamped[i]) continue;
    const double p = c2[i], q = c1[i];
    const double n1 = cd(e.cd2, 1, i + 1), n2 = cd(e.cd2, 2, i + 1);
    // The cosine and sine of twice the normal's angle describe the mirroring. A node moving along
    // t3 does not change the length of tn to first order, so the mirrored tangent varies opposite
    // to tn while the one along the side varies with it. For a normal (1, 0), al = c2[k] and be =
    // c1[k].
    const double cc2 = 2.0 * n1 * n2, cc1 = n1 * n1 - n2 * n2;
    for (int k = 0; k < 3; ++k) {
      const double al = cc1 * c2[k] - cc2 * c1[k];
      const double be = cc2 * c2[k] + cc1 * c1[k];
      f6[k] += -p * al * mt[0] + q * be * mt[1] + (q * al - p * be) * mt[2];
    }
  }
}

}  // namespace tarsk
