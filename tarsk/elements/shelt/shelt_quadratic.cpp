// The six-node SHELT triangle (three points at the side mid-points): the family's tying-point
// tables, the director and its derivatives at the points, the membrane measures of the four
// formulations (point metric, STYPE 0 and 1; vertex metric interpolated, STYPE 2; tying-point
// metric, STYPE 3), eight assumed transverse shear strains, the set-up of an element and its
// internal forces.
#include <algorithm>
#include <cmath>

#include "elements/shell_kernels/shell_kernels.hpp"
#include "elements/shell_kernels/shell_sets.hpp"
#include "elements/shelt/shelt_io.hpp"
#include "input/fatal_stops.hpp"
#include "numerics/vector_matrix.hpp"
#include "output/nodal_systems.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"

namespace tarsk {

namespace {

// Closed forms in the root of 3 that follow from the tying points: K2 is the root itself, K1 = (1
// + K2) / 2, K3 = K1 + 1, K4 = (K2 - 1) / 2, K5 = 1 - K4, K6 = 3 + K2, K7 = 3 - K2. INTEM7
// interpolates strains with them and INTRF7 applies the transposed expressions to the resultants,
// so the two must change together, and with the point positions in make_tables.
constexpr double K1 = 1.36602540378445, K2 = 1.7320508075689, K3 = 2.36602540378445, K4 = 0.36602540378445,
                 K5 = 0.63397459621555, K6 = 4.7320508075689, K7 = 1.2679491924311;

// Tying points P1 to P6 on the sides, then the centroid and the vertices.
SheltTables make_tables() {
  // The two Gauss positions on a side of unit length, (1 -+ 1/sqrt(3)) / 2. Because a + b = 1, the
  // points (b, a) and (a, b) lie on the slanted side s + t = 1.
  constexpr double a = 0.21132486540518708, b = 0.7886751345948129;
  const double st[10][2] = {{a, 0.0}, {b, 0.0}, {b, a},     {a, b},     {0.0, b},
                            {0.0, a}, {1.0 / 3.0, 1.0 / 3.0}, {0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}};
  SheltTables t{};
  for (int p = 0; p < 10; ++p) {
    double shape[6];
    SHAPE7(st[p][0], st[p][1], shape, t.deriv[p]);
    // Shape values are kept at the six tying points alone, where the director is interpolated; the
    // centroid and the vertices serve for tangents, which need the derivatives alone.
    if (p < 6) std::copy(shape, shape + 6, t.shape[p]);
  }
  return t;
}

// Natural tangents (g_s, g_t) at table point P from the coordinates X(3, 6).
inline void natural_tangents(const double* der, const double* x, double* gs, double* gt) {
  for (int i = 0; i < 3; ++i) {
    gs[i] = gt[i] = 0.0;
    for (int n = 0; n < 6; ++n) {
      gs[i] += der[n] * x[3 * n + i];
      gt[i] += der[6 + n] * x[3 * n + i];
    }
  }
}

// The tying point and direction (0: s, 1: t) of each assumed shear strain.
constexpr int kShearPoint[8] = {0, 1, 2, 2, 3, 3, 4, 5};
// The points on the slanted side, P3 and P4, are sampled in both directions; the other four along
// their own side. The same order numbers gam in STRAN7, the columns of set.SHEAR and the side
// forces fs in INTRF7.
constexpr int kShearDir[8] = {0, 0, 0, 1, 0, 1, 1, 1};

// Interpolated director at tying point P.
inline void tying_director(const SheltTables& tb, int p, const double* d, double* dp) {
  for (int i = 0; i < 3; ++i) {
    dp[i] = 0.0;
    for (int n = 0; n < 6; ++n) dp[i] += tb.shape[p][n] * d[3 * n + i];
  }
}

}  // namespace

const SheltTables& shelt_tables() {
  // Built on the first call and shared by every element afterwards; the initialisation of a
  // function-local static runs once even with several threads.
  static const SheltTables tables = make_tables();
  return tables;
}

// Interpolates nine sampled membrane values to the point (s, t). For STYPE 2 they are three
// components at each vertex, weighted linearly; otherwise v holds six tying-point values followed
// by the three of the centroid. The result is in natural components, and for STYPE 3 the third one
// is the full shear, twice the tensor value.
void INTEM7(double s, int stype, double t, double* e, const double* v) {
  if (stype == 2) {
    for (int i = 0; i < 3; ++i) e[i] = (1.0 - s - t) * v[i] + s * v[3 + i] + t * v[6 + i];
    return;
  }
  const double v1 = v[0], v2 = v[1], v3 = v[2], v4 = v[3], v5 = v[4], v6 = v[5], h1 = v[6], h2 = v[7], h3 = v[8];
  // Linear along the side t = 0 between P1 and P2: at s = 0.2113 the weight of v1 is 1.3660 -
  // 1.7321 * 0.2113 = 1 and that of v2 is -0.3660 + 0.3660 = 0. At the centroid both weights
  // vanish, since K2 + K3 = 3 K1, and e becomes (h1, h2, h3).
  const double m1 = (K1 - K2 * s - K3 * t) * v1 + (-K4 + K2 * s - K5 * t) * v2;
  const double m2 = (K1 - K3 * s - K2 * t) * v6 + (-K4 - K5 * s + K2 * t) * v5;
  e[0] = m1 + 3.0 * t * h1;
  e[1] = m2 + 3.0 * s * h2;
  e[2] = m1 + m2 + (2.0 - K6 * s - K7 * t) * v3 + (2.0 - K7 * s - K6 * t) * v4 + (3.0 * s + 6.0 * t - 3.0) * h1 +
         (6.0 * s + 3.0 * t - 3.0) * h2 + (3.0 - 3.0 * s - 3.0 * t) * h3;
}

// Evaluates the strain measures of a geometry without subtracting a reference: SETGA7 stores its
// result for the initial shape and shelt_six_strains takes the difference. In e each point owns
// six slots. Slots 3 to 5 always hold the bending measures of that point, but slots 0 to 2 hold
// its metric for STYPE 0 and 1 alone; for STYPE 2 and 3 they carry the sampled values, which
// belong to other places.
void STRAN7(int stype, const double* z, const double* shape, const double* x, const double* d, double* e, double* g,
            double* phi, double* dg, double* gam) {
  const SheltTables& tb = shelt_tables();
  for (int p = 0; p < 3; ++p) {
    const double* zp = z + 12 * p;
    double* gp = g + 6 * p;
    double* dp = dg + 3 * p;
    double dd[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 3; ++i) {
      gp[i] = gp[3 + i] = dp[i] = 0.0;
      for (int n = 0; n < 6; ++n) {
        gp[i] += zp[n] * x[3 * n + i];
        gp[3 + i] += zp[6 + n] * x[3 * n + i];
        dp[i] += shape[6 * p + n] * d[3 * n + i];
        dd[i] += zp[n] * d[3 * n + i];
        dd[3 + i] += zp[6 + n] * d[3 * n + i];
      }
    }
    // Derivatives of the unit director.
    double len = 0.0;
    // VECUNI scales dp to unit length and leaves the former length in len, which the derivatives
    // below still need.
    VECUNI(3, dp, len);
    double* fp = phi + 6 * p;
    for (int a = 0; a < 2; ++a) {
      // Quotient rule for a normalised vector: the part of the derivative along the director is
      // taken out and the rest divided by the old length, so phi is perpendicular to the director.
      const double c = shelt_dot(dp, dd + 3 * a);
      for (int i = 0; i < 3; ++i) fp[3 * a + i] = (dd[3 * a + i] - c * dp[i]) / len;
    }
    double* ep = e + 6 * p;
    if (stype < 2) {
      ep[0] = shelt_dot(gp, gp);
      ep[1] = shelt_dot(gp + 3, gp + 3);
      ep[2] = shelt_dot(gp, gp + 3);
    }
    ep[3] = shelt_dot(gp, fp);
    ep[4] = shelt_dot(gp + 3, fp + 3);
    ep[5] = shelt_dot(gp, fp + 3) + shelt_dot(gp + 3, fp);
  }
  double gs[3], gt[3];
  if (stype == 2) {
    // Metric at the vertices, column v of the sampled values.
    for (int v = 0; v < 3; ++v) {
      natural_tangents(tb.deriv[7 + v], x, gs, gt);
      e[6 * v] = shelt_dot(gs, gs);
      e[6 * v + 1] = shelt_dot(gt, gt);
      e[6 * v + 2] = shelt_dot(gs, gt);
    }
  } else if (stype == 3) {
    // Nine scalars in the order INTEM7 expects: P1 to P6, then the centroid's ss, tt and doubled
    // st.
    double a[9];
    for (int p = 0; p < 6; ++p) {
      natural_tangents(tb.deriv[p], x, gs, gt);
      const double ass = shelt_dot(gs, gs), att = shelt_dot(gt, gt), ast = shelt_dot(gs, gt);
      // Half the squared length of gs - gt, the tangent along the slanted side. With gs = (1, 0,
      // 0) and gt = (0, 1, 0) it is 0.5 * (1 + 1 - 0) = 1.
      const double ah = 0.5 * (ass + att - 2.0 * ast);
      const double val[6] = {ass, ass, ah, ah, att, att};
      a[p] = val[p];
    }
    natural_tangents(tb.deriv[6], x, gs, gt);
    a[6] = shelt_dot(gs, gs);
    a[7] = shelt_dot(gt, gt);
    a[8] = 2.0 * shelt_dot(gs, gt);
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < 3; ++i) e[6 * c + i] = a[3 * c + i];
  }
  for (int k = 0; k < 8; ++k) {
    const int p = kShearPoint[k];
    natural_tangents(tb.deriv[p], x, gs, gt);
    double dp[3];
    tying_director(tb, p, d, dp);
    // The director is the plain interpolation of the nodal ones and is not normalised here, unlike
    // dg at the integration points. The force loop at the end of INTRF7 relies on this: its
    // variation has no term for a changing length.
    gam[k] = shelt_dot(kShearDir[k] == 0 ? gs : gt, dp);
  }
}

// Fills the constants of one element from its initial geometry: inverse Jacobian, area weights,
// Cartesian derivatives, thickness reference and the initial strain measures. STRAN7 has to come
// last because it reads the derivatives written in the loop.
void SETGA7(const ELE07_SET& set, double* re, const double* x, const double* d, double angle) {
  const SheltLayout& L = set.L;
  for (int g = 0; g < 3; ++g) {
    double dg[3] = {0.0, 0.0, 0.0};
    for (int n = 0; n < 6; ++n)
      for (int i = 0; i < 3; ++i) dg[i] += set.SHAPE[static_cast<std::size_t>(6 * g + n)] * d[3 * n + i];
    double len = 0.0;
    VECUNI(3, dg, len);
    double shape[6], deriv[12], djacb = 0.0, t3[3];
    SHAPE7(set.POSGP[static_cast<std::size_t>(2 * g)], set.POSGP[static_cast<std::size_t>(2 * g + 1)], shape, deriv);
    double* jac = re + L.jacin + 4 * g;
    LCASY6(deriv, x, 6, jac, djacb, t3, angle, set.LOCAL);
    // The cosine between the surface normal and the director in the initial shape, followed by the
    // current thickness ratio. INTRF7 divides the first by its current counterpart, which gives
    // the ratio 1 again as long as nothing has moved.
    re[L.thick + 2 * g] = shelt_dot(t3, dg);
    re[L.thick + 2 * g + 1] = 1.0;
    re[L.dvolu + g] = djacb * set.WEIGP[static_cast<std::size_t>(g)];
    double* z = re + L.cartd + 12 * g;
    for (int n = 0; n < 6; ++n) {
      // Chain rule with jac = (ds/dx, ds/dy, dt/dx, dt/dy): the first six entries are x
      // derivatives, the last six y derivatives.
      z[n] = jac[0] * deriv[n] + jac[2] * deriv[6 + n];
      z[6 + n] = jac[1] * deriv[n] + jac[3] * deriv[6 + n];
    }
  }
  double g[18], phi[18], dg[9];
  double e[18];
  STRAN7(set.STYPE, re + L.cartd, set.SHAPE.data(), x, d, e, g, phi, dg, re + L.gamm0);
  std::copy(e, e + 18, re + L.stra0);
}

// Strains of the current geometry against the stored reference, eight per point: three membrane,
// three bending, two transverse shear. It also hands back the tangents, director derivatives and
// directors, which INTRF7 needs for the forces.
void shelt_six_strains(const ELE07_SET& set, const double* re, bool layered, const double* x, const double* d,
                       double* str, double* g, double* phi, double* dg) {
  const SheltLayout& L = set.L;
  const int stype = set.STYPE;
  double es[18], gam[8];
  STRAN7(stype, re + L.cartd, set.SHAPE.data(), x, d, es, g, phi, dg, gam);
  for (int k = 0; k < 8; ++k) gam[k] -= re[L.gamm0 + k];
  for (int p = 0; p < 3; ++p) {
    double* sp = str + 8 * p;
    shell_point_strains(layered, es + 6 * p, re + L.stra0 + 6 * p, sp);
    const double* S = set.SHEAR.data() + 16 * p;
    double gx = 0.0, ge = 0.0;
    for (int k = 0; k < 8; ++k) {
      // set.SHEAR holds 16 numbers per point, a pair of natural shear weights for each of the
      // eight assumed strains.
      gx += S[2 * k] * gam[k];
      ge += S[2 * k + 1] * gam[k];
    }
    const double* jac = re + L.jacin + 4 * p;
    // From natural to Cartesian shear with the inverse Jacobian; INTRF7 applies the transpose to
    // the shear forces.
    sp[6] = jac[0] * gx + jac[2] * ge;
    sp[7] = jac[1] * gx + jac[3] * ge;
  }
  if (stype >= 2) {
    // Membrane strains interpolated from the sampled values, then turned Cartesian.
    double sampled[9], nat[9];
    for (int col = 0; col < 3; ++col) {
      // For STYPE 3 the third slots are not a shear component of their column but the samples of
      // P3, P6 and the centroid's doubled shear, hence a factor of their own.
      if (stype == 3) str[8 * col + 2] *= 0.5;
      // The samples are copied out of str first, since every point draws on all three columns and
      // CONCAR overwrites them below.
      for (int i = 0; i < 3; ++i) sampled[3 * col + i] = str[8 * col + i];
    }
    for (int p = 0; p < 3; ++p)
      INTEM7(set.POSGP[static_cast<std::size_t>(2 * p)], stype, set.POSGP[static_cast<std::size_t>(2 * p + 1)],
             nat + 3 * p, sampled);
    for (int p = 0; p < 3; ++p) CONCAR(nat + 3 * p, str + 8 * p, re + L.jacin + 4 * p, 1);
  }
}

// Strains, thickness update, stresses and nodal forces of one element. Each node has nine numbers
// in v, two tangent vectors and then the director, and five in f, three forces and two moments.
// The forces are added to f, so its former content counts. The stress resultants, thickness ratios
// and side shear forces stay in the element's reals, and h leaves scaled by the mean thickness
// ratio.
void INTRF7(const SheltSection& sec, ELE07_SET& set, const ELE07_ELM& e, double* plas, double* f, const double* x,
            const double* v, double& h, int& ierr, C_INPUT& c, const SheltStateMode& mode) {
  const SheltLayout& L = set.L;
  const SheltTables& tb = shelt_tables();
  const int stype = set.STYPE;
  double* re = set.real(e);
  const double* z = re + L.cartd;
  double d[18];
  for (int n = 0; n < 6; ++n)
    for (int i = 0; i < 3; ++i) d[3 * n + i] = v[9 * n + 6 + i];
  const bool layered = sec.nlayr > 1;
  double str[24], g[18], phi[18], dg[9];
  shelt_six_strains(set, re, layered, x, d, str, g, phi, dg);
  double* thick = re + L.thick;
  double lam = 0.0;
  for (int p = 0; p < 3; ++p) {
    double n[3];
    VECPRO(g + 6 * p, g + 6 * p + 3, n);
    const double nd = shelt_dot(n, dg + 3 * p);
    if (nd > 0.0) {
      // The thickness shrinks as the area grows, so the volume is kept: with both tangents
      // stretched by 2 % and the director along the normal, nd = 1.0404 and a reference of 1 gives
      // a ratio of 0.961.
      thick[2 * p + 1] = thick[2 * p] / nd;
    } else {
      // The director lies in or beyond the tangent plane: the thickness ratio keeps its value.
      ierr = 1;
      if (c.log) {
        veldran::write_edit(*c.log, "' INTRF7: director in or through the tangent plane, element', I8, ' point', I2",
                            e.NUMEL, p + 1);
        if (!*c.log) RUNEN2(c, "");
      }
    }
    lam += thick[2 * p + 1];
  }
  double* res = re + L.strsg;
  // The stresses use the thickness ratios set just above. Elastic sections go through ISTGP6 with
  // one layer and SLAYER with several; plastic ones pass their history block plas to
  // shell_plastic_points whatever the number of layers.
  if (!sec.plastic) {
    if (!layered) {
      ISTGP6(3, 8, res, str, sec.d, thick, sec.form, sec.s);
    } else {
      double lst[6 * 5 * 3] = {}, lsig[5 * 5 * 3], sum[15] = {};
      SLAYER(3, 8, res, str, sec.d, sec.s, lst, lsig, thick, sec.nlayr, h, ierr, sum, e.NUMEL, false, c);
    }
  } else {
    shell_plastic_points(sec, 3, plas, str, res, g, dg, thick, h, ierr, e.NUMEL, c, mode);
  }

  // Sums over the points, complete only after the loop: b holds the natural shear forces times (1,
  // s, t), u the membrane resultants with the weights of the sampled values.
  double b[6] = {0, 0, 0, 0, 0, 0}, u[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int p = 0; p < 3; ++p) {
    const double w = re[L.dvolu + p];
    double r[8];
    // With the area weight included here, the additions below carry out the integration.
    for (int i = 0; i < 8; ++i) r[i] = w * res[8 * p + i];
    const double* zp = z + 12 * p;
    const double* g1 = g + 6 * p;
    const double* g2 = g1 + 3;
    const double* f1 = phi + 6 * p;
    const double* f2 = f1 + 3;
    for (int n = 0; n < 6; ++n) {
      const double z1 = zp[n], z2 = zp[6 + n];
      double* fn = f + 5 * n;
      for (int i = 0; i < 3; ++i) {
        fn[i] += r[3] * z1 * f1[i] + r[4] * z2 * f2[i] + r[5] * (z2 * f1[i] + z1 * f2[i]);
        // For STYPE 2 and 3 the membrane strain does not come from this point's tangents, so its
        // force waits for the sampling points after the loop.
        if (stype < 2) fn[i] += r[0] * z1 * g1[i] + r[1] * z2 * g2[i] + r[2] * (z1 * g2[i] + z2 * g1[i]);
      }
      const double* t1 = v + 9 * n;
      const double* t2 = t1 + 3;
      const double g1t1 = shelt_dot(g1, t1), g1t2 = shelt_dot(g1, t2), g2t1 = shelt_dot(g2, t1), g2t2 = shelt_dot(g2, t2);
      // The two rotations change the director by -t2 and +t1, which gives the opposite signs of
      // the two moments.
      fn[3] -= r[3] * z1 * g1t2 + r[4] * z2 * g2t2 + r[5] * (z1 * g2t2 + z2 * g1t2);
      fn[4] += r[3] * z1 * g1t1 + r[4] * z2 * g2t1 + r[5] * (z1 * g2t1 + z2 * g1t1);
    }
    const double* jac = re + L.jacin + 4 * p;
    const double qx = jac[0] * r[6] + jac[1] * r[7], qe = jac[2] * r[6] + jac[3] * r[7];
    const double s = set.POSGP[static_cast<std::size_t>(2 * p)], t = set.POSGP[static_cast<std::size_t>(2 * p + 1)];
    b[0] += qx;
    b[1] += s * qx;
    b[2] += t * qx;
    b[3] += qe;
    b[4] += s * qe;
    b[5] += t * qe;
    if (stype >= 2) {
      double nat[3], cart[3] = {r[0], r[1], r[2]};
      // Mode 4 takes resultants back to natural components, the counterpart of mode 1 used for the
      // strains.
      CONCAR(nat, cart, jac, 4);
      // STYPE 2: weights of the vertices; STYPE 3: the sums of (1, s, t) times the resultants.
      const double wv[3] = {stype == 2 ? 1.0 - s - t : 1.0, s, t};
      for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) u[3 * k + j] += wv[j] * nat[k];
    }
  }
  if (stype == 3) {
    // Each row collects the coefficients of one argument of INTEM7, with 1, s and t replaced by
    // their sums in A. The row of v1, for instance, takes K1 - K2 s - K3 t from both the first and
    // the third component.
    const double* A = u;
    const double w[9] = {K1 * A[0] - K2 * A[1] - K3 * A[2] + K1 * A[6] - K2 * A[7] - K3 * A[8],
                         -K4 * A[0] + K2 * A[1] - K5 * A[2] - K4 * A[6] + K2 * A[7] - K5 * A[8],
                         2.0 * A[6] - K6 * A[7] - K7 * A[8],
                         2.0 * A[6] - K7 * A[7] - K6 * A[8],
                         -K4 * A[3] - K5 * A[4] + K2 * A[5] - K4 * A[6] - K5 * A[7] + K2 * A[8],
                         K1 * A[3] - K3 * A[4] - K2 * A[5] + K1 * A[6] - K3 * A[7] - K2 * A[8],
                         3.0 * A[2] - 3.0 * A[6] + 3.0 * A[7] + 6.0 * A[8],
                         3.0 * A[4] - 3.0 * A[6] + 6.0 * A[7] + 3.0 * A[8],
                         3.0 * A[6] - 3.0 * A[7] - 3.0 * A[8]};
    // A points into u, so the nine results are formed in w before any is overwritten.
    std::copy(w, w + 9, u);
  }
  if (stype >= 2) {
    std::copy(u, u + 9, re + L.ustype);
    // Forces of the sampled membrane values: U times their variations.
    double gs[3], gt[3];
    if (stype == 2) {
      for (int vx = 0; vx < 3; ++vx) {
        const double* der = tb.deriv[7 + vx];
        natural_tangents(der, x, gs, gt);
        for (int n = 0; n < 6; ++n) {
          const double ds = der[n], dt = der[6 + n];
          for (int i = 0; i < 3; ++i)
            f[5 * n + i] += u[vx] * ds * gs[i] + u[3 + vx] * dt * gt[i] + u[6 + vx] * (ds * gt[i] + dt * gs[i]);
        }
      }
    } else {
      // Columns 1 to 6 at the tying points, 7 to 9 at the centroid.
      static constexpr int kind[6] = {0, 0, 2, 2, 1, 1};  // a_ss, a_h, a_tt
      for (int p = 0; p < 6; ++p) {
        const double* der = tb.deriv[p];
        natural_tangents(der, x, gs, gt);
        for (int n = 0; n < 6; ++n) {
          const double ds = der[n], dt = der[6 + n];
          for (int i = 0; i < 3; ++i) {
            double col = 0.0;
            if (kind[p] == 0) col = ds * gs[i];
            else if (kind[p] == 1) col = dt * gt[i];
            else col = 0.5 * (ds - dt) * (gs[i] - gt[i]);
            // The kinds follow the sample order of STRAN7; the half in the slanted case comes from
            // a_h being half a squared length.
            f[5 * n + i] += u[p] * col;
          }
        }
      }
      const double* der = tb.deriv[6];
      natural_tangents(der, x, gs, gt);
      for (int n = 0; n < 6; ++n) {
        const double ds = der[n], dt = der[6 + n];
        for (int i = 0; i < 3; ++i) f[5 * n + i] += u[6] * ds * gs[i] + u[7] * dt * gt[i] + u[8] * (ds * gt[i] + dt * gs[i]);
      }
    }
  }
  // Side shear forces, the transpose of the shear interpolation.
  double* fs = re + L.fshear;
  // The entries sampled along s, fs[0] + fs[1] + fs[2] + fs[4], add up to b[0], and the four along
  // t to b[3], because K1 - K4 = 1 and the other terms cancel. This is a quick check after a
  // change.
  fs[0] = K1 * b[0] - K2 * b[1] - K1 * b[2] - K4 * b[4];
  fs[1] = -K4 * b[0] + K2 * b[1] + K4 * b[2] + K1 * b[4];
  fs[2] = -K4 * b[2] - K1 * b[4];
  fs[3] = K4 * b[2] + K1 * b[4];
  fs[4] = K1 * b[2] + K4 * b[4];
  fs[5] = -K1 * b[2] - K4 * b[4];
  fs[6] = K1 * b[2] - K4 * b[3] + K4 * b[4] + K2 * b[5];
  fs[7] = -K4 * b[2] + K1 * b[3] - K1 * b[4] - K2 * b[5];
  for (int k = 0; k < 8; ++k) {
    const int p = kShearPoint[k];
    const double* der = tb.deriv[p];
    double gs[3], gt[3], dp[3];
    natural_tangents(der, x, gs, gt);
    tying_director(tb, p, d, dp);
    const bool along_s = kShearDir[k] == 0;
    const double* gj = along_s ? gs : gt;
    for (int n = 0; n < 6; ++n) {
      const double dn = along_s ? der[n] : der[6 + n], nn = tb.shape[p][n];
      double* fn = f + 5 * n;
      // Product rule on tangent times director: the tangent's variation gives the nodal forces,
      // the director's the two moments below.
      for (int i = 0; i < 3; ++i) fn[i] += dn * dp[i] * fs[k];
      fn[3] -= shelt_dot(gj, v + 9 * n + 3) * nn * fs[k];
      fn[4] += shelt_dot(gj, v + 9 * n) * nn * fs[k];
    }
  }
  h *= lam / 3.0;
}

}  // namespace tarsk
