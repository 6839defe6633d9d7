// Plane-stress plasticity of one-layer shell sections on the stress resultants: the spectral
// basis, the two membrane-bending yield surfaces and the return to them.
#include <algorithm>
#include <cmath>
#include <ostream>

#include "elements/shell_kernels/shell_kernels.hpp"
#include "veldran/edit_format.hpp"

namespace tarsk {

namespace {

constexpr double kRoot2 = 1.4142135623730951;
// Weights of the yield quadratic, which is diagonal in the spectral basis. With coefn 1, N = (1,
// 0, 0) becomes (0.707, -0.707, 0) and the weighted sum is 0.5 / 3 + 0.5 = 2/3; half of it is 1/3,
// a third of the squared von Mises value.
constexpr double kPymat[3] = {1.0 / 3.0, 1.0, 2.0};
constexpr int kMaxIterations = 100;

// Rotates an in-plane pair by 45 degrees in place; to_cartesian is the exact inverse, so the sign
// order of the differences in the two must stay matched.
void to_spectral(double* x) {
  const double y1 = (x[0] + x[1]) / kRoot2, y2 = (x[1] - x[0]) / kRoot2;
  x[0] = y1;
  x[1] = y2;
}

void to_cartesian(double* y) {
  const double x1 = (y[0] - y[1]) / kRoot2, x2 = (y[0] + y[1]) / kRoot2;
  y[0] = x1;
  y[1] = x2;
}

// Applying this twice gives the input back, so the same routine serves both directions when nn is
// 2.
void pair_spectral(double* x) {
  const double a = (x[0] + x[1]) / kRoot2, b = (x[0] - x[1]) / kRoot2;
  x[0] = a;
  x[1] = b;
}

// Inverse rows r1, r2 of the matrix with columns (u1, u2, n).
void inverse_rows(const double* u1, const double* u2, const double* n, double* r1, double* r2) {
  // Cross products give the dual vectors, so r1 and r2 pick out the u1 and u2 parts of a vector
  // even when n is not exactly normal to them. The three vectors must be independent, since det
  // divides below.
  const double c1[3] = {u2[1] * n[2] - u2[2] * n[1], u2[2] * n[0] - u2[0] * n[2], u2[0] * n[1] - u2[1] * n[0]};
  const double c2[3] = {n[1] * u1[2] - n[2] * u1[1], n[2] * u1[0] - n[0] * u1[2], n[0] * u1[1] - n[1] * u1[0]};
  const double det = u1[0] * c1[0] + u1[1] * c1[1] + u1[2] * c1[2];
  for (int i = 0; i < 3; ++i) {
    r1[i] = c1[i] / det;
    r2[i] = c2[i] / det;
  }
}

// M' = Q^T M Q for the symmetric tensor (m1, m2, off-diagonal m3), Q 2 x 2 by rows q[i][j].
void congruent(const double q[2][2], double* m) {
  // The inputs are copied first because the result overwrites m; entry reads a, b and o for all
  // three components.
  const double a = m[0], b = m[1], o = m[2];
  double r[3];
  // (Q^T M Q)_{kl} = sum_ij Q_ik M_ij Q_jl
  auto entry = [&](int k, int l) {
    return q[0][k] * (a * q[0][l] + o * q[1][l]) + q[1][k] * (o * q[0][l] + b * q[1][l]);
  };
  r[0] = entry(0, 0);
  r[1] = entry(1, 1);
  r[2] = entry(0, 1);
  m[0] = r[0];
  m[1] = r[1];
  m[2] = r[2];
}

// The same for a strain vector, whose third component is the engineering shear, twice the
// tensor's off-diagonal entry.
void congruent_strain(const double q[2][2], double* m) {
  // An engineering shear of 0.02 enters the product as the tensor entry 0.01 and is doubled again
  // afterwards; without this the shear would count twice in the normal components.
  m[2] *= 0.5;
  congruent(q, m);
  m[2] *= 2.0;
}

}  // namespace

// Gives the yield value and its slope at plastic strain e. The zero tests on s[2] and s[3] choose
// the law: linear, power, or saturation, which starts at s[0] and tends to s[3] + s[1] e.
void resultant_hardening(const double* s, double e, double& sigy, double& hard) {
  const double c0 = s[0], c1 = s[1], c2 = s[2], c3 = s[3];
  if (c2 == 0.0) {
    sigy = c0 + c1 * e;
    hard = c1;
  } else if (c3 == 0.0) {
    if (e > 0.02) {
      sigy = c0 * std::pow(c1 + e, c2);
      hard = c0 * c2 / std::pow(c1 + e, 1.0 - c2);
    } else {
      // Below 0.02 the power law is continued by its tangent there.
      hard = c0 * c2 / std::pow(c1 + 0.02, 1.0 - c2);
      // With c0 = 100, c1 = 0 and c2 = 0.5 the slope at 0.02 is 353.6 and the value 14.14, so e =
      // 0 gives 14.14 - 7.07 = 7.07. The power law itself would start there at zero with an
      // infinite slope.
      sigy = c0 * std::pow(c1 + 0.02, c2) - (0.02 - e) * hard;
    }
  } else {
    const double x = std::exp(-c2 * e);
    sigy = c0 + c1 * e + (c3 - c0) * (1.0 - x);
    hard = c1 + (c3 - c0) * c2 * x;
  }
}

namespace {

// Prints the constants with the beta scaling of RADRE6 undone, so bend, coefm and coenm appear as
// they stand in the section array. The input resultants are still the trial ones, because J2SST9
// overwrites res only on convergence.
void print_failure(const J2sData& k, const double* input, std::ostream& out) {
  veldran::write_edit(out, "5X, ' nstre =', I3, 5X, ' nn =', I3", 8, 3);
  const struct {
    const char* name;
    double v;
  } rows[] = {{"f1     = ", k.bend / (k.beta * k.beta)},
              {"yistr  = ", k.sigy},
              {"ishar  = ", k.hard},
              {"khard  = ", k.ck},
              {"toler  = ", k.toler},
              {"coefn  = ", k.coefn},
              {"coefm  = ", k.coefm * k.beta * k.beta},
              {"coenm  = ", k.coenm * k.beta},
              {"gkh    = ", k.gkh},
              {"zeta   = ", k.zeta}};
  for (const auto& r : rows) veldran::write_edit(out, "5X, A, E24.16", r.name, r.v);
  veldran::write_edit(out, "5X, A, 3E24.16", "ddmat  = ", k.ddmat[0], k.ddmat[1], k.ddmat[2]);
  veldran::write_edit(out, "5X, A, 3E24.16", "pdmat  = ", k.pdmat[0], k.pdmat[1], k.pdmat[2]);
  veldran::write_edit(out, "5X, A, 3E24.16", "pymat  = ", kPymat[0], kPymat[1], kPymat[2]);
  out << " no convergence in radial RETURN algorithm \n";
  out << " input values were \n";
  veldran::write_edit(out, "' lambda coef. ', E24.16", k.beta);
  veldran::write_edit(out, "' stresses      ', 3E24.16, /, 5E24.16", input[0], input[1], input[2], input[3],
                      input[4], input[5], input[6], input[7]);
}

}  // namespace

// Works in place on the membrane group and the bending group that follows it. The in-plane shear
// entries and the transverse shears stay as they are, and any nn other than 2 or 3 leaves v
// unchanged.
void J2SDIA(int nn, double* v) {
  if (nn == 3) {
    to_spectral(v);
    to_spectral(v + 3);
  } else if (nn == 2) {
    pair_spectral(v);
    pair_spectral(v + 2);
  }
}

void J2SCAR(int nn, double* v) {
  if (nn == 3) {
    to_cartesian(v);
    to_cartesian(v + 3);
  } else if (nn == 2) {
    pair_spectral(v);
    pair_spectral(v + 2);
  }
}

// Evaluates both surfaces, which differ only in the sign of the membrane-bending coupling x. A
// value above zero means the surface is violated. ish is the 1-based position of the first
// transverse shear, hence ish - 1 in the loop.
void J2SYIE(int nstre, int nn, int ish, double* f, const double* s, const double* p, double coefn, double coefm,
            double coenm, double sigy) {
  double sum = 0.0, x = 0.0, q = 0.0;
  for (int k = 0; k < nn; ++k) {
    const double n = s[k], m = s[nn + k];
    sum += p[k] * (coefn * n * n + coefm * m * m);
    x += p[k] * n * m;
  }
  for (int k = ish - 1; k < nstre; ++k) q += s[k] * s[k];
  sum += 2.0 * coefn * q;
  x *= coenm;
  const double y = sigy * sigy / 3.0;
  f[0] = sum / 2.0 + x - y;
  f[1] = sum / 2.0 - x - y;
}

// Gradients of the two J2SYIE surfaces by the resultants, stored one after the other with nstre
// entries each. Any change to the yield function must be repeated here, because J2SST9 builds its
// Jacobian from them.
void J2SFLW(int nstre, int nn, int ish, double* g, const double* s, const double* p, double coefn, double coefm,
            double coenm) {
  for (int i = 0; i < 2; ++i) {
    const double sg = i == 0 ? 1.0 : -1.0;
    double* gi = g + static_cast<std::ptrdiff_t>(i) * nstre;
    for (int k = 0; k < nn; ++k) {
      const double n = s[k], m = s[nn + k];
      gi[k] = p[k] * (coefn * n + sg * coenm * m);
      gi[nn + k] = p[k] * (sg * coenm * n + coefm * m);
    }
    for (int k = ish - 1; k < nstre; ++k) gi[k] = 2.0 * coefn * s[k];
  }
}

// Returns trial resultants to the yield surfaces by Newton iteration on the two multipliers. An
// elastic point leaves res and dep untouched with deps zero. On failure ierr becomes 1, deps is
// zero and res keeps the trial values, so a caller must test deps before using dep.
void J2SST9(const J2sData& k, double* res, double& deps, double& sqm, double* lam, double* dep, int& ierr,
            std::ostream& listing) {
  constexpr int nstre = 8, nn = 3, ish = 7;
  const double* p = k.pdmat;
  double tr[8], s[8], f[2], g[16];
  for (int i = 0; i < nstre; ++i) tr[i] = res[i];
  J2SDIA(nn, tr);
  J2SYIE(nstre, nn, ish, f, tr, kPymat, k.coefn, k.coefm, k.coenm, k.sigy);
  lam[0] = lam[1] = 0.0;
  deps = 0.0;
  // Undoes the scaling of the yield function to give the squared equivalent stress: with sigy = 10
  // and a larger f of -25 it is -75 + 100 = 25.
  sqm = 3.0 * std::max(f[0], f[1]) + k.sigy * k.sigy;
  if (f[0] <= 0.0 && f[1] <= 0.0) return;
  // Cases 3 and 4 record which surface the trial state violates more when it violates both; that
  // one is kept if both multipliers later turn negative.
  const int kase = (f[0] > 0.0 && f[1] > 0.0) ? (f[0] > f[1] ? 3 : 4) : (f[0] > 0.0 ? 1 : 2);
  bool active[2] = {f[0] > 0.0, f[1] > 0.0};
  // Index of a surface held out of the active set, or -1 for none.
  int locked = -1;
  double l1 = 0.0, l2 = 0.0, shf = 1.0, sig = k.sigy;
  const double t = 1.0 / std::sqrt(k.coefn);
  // The 2 x 2 update matrices of the spectral pairs at the current multipliers.
  double a11[3] = {1.0, 1.0, 1.0}, a12[3] = {0.0, 0.0, 0.0}, a21[3] = {0.0, 0.0, 0.0}, a22[3] = {1.0, 1.0, 1.0};
  for (int i = 0; i < nstre; ++i) s[i] = tr[i];
  double ep = 0.0;
  for (int it = 0; it < kMaxIterations; ++it) {
    J2SFLW(nstre, nn, ish, g, s, kPymat, k.coefn, k.coefm, k.coenm);
    // Derivatives of the resultants by each multiplier (negated), and the Jacobian.
    double v[2][8];
    double jac[2][2];
    for (int j = 0; j < 2; ++j) {
      const double sj = j == 0 ? 1.0 : -1.0;
      for (int q = 0; q < nn; ++q) {
        const double n = s[q], m = s[nn + q];
        // w1 and w2 are the derivative of the update matrix by multiplier j, applied to the
        // current resultants; solving with the update matrix then gives minus the derivative of
        // the resultants.
        const double w1 = k.coefn * p[q] * n + sj * k.coenm * p[q] * m;
        const double w2 = k.bend * (k.coefm * p[q] * m + sj * k.coenm * p[q] * n);
        const double det = a11[q] * a22[q] - a12[q] * a21[q];
        v[j][q] = (a22[q] * w1 - a12[q] * w2) / det;
        v[j][nn + q] = (a11[q] * w2 - a21[q] * w1) / det;
      }
      for (int q = ish - 1; q < nstre; ++q) v[j][q] = k.zeta * shf * s[q];
    }
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) {
        double d = 0.0;
        for (int q = 0; q < nstre; ++q) d += g[8 * i + q] * v[j][q];
        jac[i][j] = -d;
        if (k.hard > 0.0) jac[i][j] -= (8.0 / 9.0) * sig * k.hard / t;
      }
    const double p1 = l1, p2 = l2;
    // Both single-surface steps start from the multipliers saved before the update, so they can
    // replace a rejected two-surface step without adding to it.
    auto only1 = [&] {
      l1 = p1 - f[0] / jac[0][0];
      l2 = 0.0;
    };
    auto only2 = [&] {
      l2 = p2 - f[1] / jac[1][1];
      l1 = 0.0;
    };
    if (active[0] && active[1]) {
      const double det = jac[0][0] * jac[1][1] - jac[0][1] * jac[1][0];
      // Newton step by Cramer's rule for the coupled pair of surfaces.
      l1 = p1 - (jac[1][1] * f[0] - jac[0][1] * f[1]) / det;
      l2 = p2 - (jac[0][0] * f[1] - jac[1][0] * f[0]) / det;
    } else if (active[0]) {
      only1();
    } else if (active[1]) {
      only2();
    }
    // A negative multiplier is not admissible: its surface leaves the active set and the step is
    // redone on the other one alone.
    if (l1 >= 0.0 && l2 < 0.0) {
      only1();
      active[1] = false;
    } else if (l1 < 0.0 && l2 >= 0.0) {
      only2();
      active[0] = false;
    } else if (l1 < 0.0 && l2 < 0.0) {
      if (!(active[0] && active[1])) {
        listing << "both surfaces desactivated\n";
        ierr = 1;
        return;
      }
      if (kase == 3) {
        active[1] = false;
        locked = 1;
      } else if (kase == 4) {
        active[0] = false;
        locked = 0;
      }
      // Restarting from zero multipliers puts the resultants back at the trial state in the update
      // below.
      l1 = l2 = 0.0;
    }
    // Resultants from the spectral trial values at the new multipliers.
    const double lsum = l1 + l2, ldif = l1 - l2;
    for (int q = 0; q < nn; ++q) {
      a11[q] = 1.0 + lsum * k.coefn * p[q];
      a12[q] = ldif * k.coenm * p[q];
      a21[q] = k.bend * ldif * k.coenm * p[q];
      a22[q] = 1.0 + lsum * k.bend * k.coefm * p[q];
      const double det = a11[q] * a22[q] - a12[q] * a21[q];
      // Solved afresh from the trial values in each pass, so errors of earlier iterates do not
      // build up in the resultants.
      s[q] = (a22[q] * tr[q] - a12[q] * tr[nn + q]) / det;
      s[nn + q] = (a11[q] * tr[nn + q] - a21[q] * tr[q]) / det;
    }
    shf = 1.0 / (1.0 + lsum * k.zeta);
    for (int q = ish - 1; q < nstre; ++q) s[q] = tr[q] * shf;
    // The sig on the right is still the one of the previous pass; the next line renews it for the
    // yield check.
    ep = 2.0 / 3.0 * sig * lsum / t;
    sig = k.sigy + k.hard * ep;
    J2SYIE(nstre, nn, ish, f, s, kPymat, k.coefn, k.coefm, k.coenm, sig);
    double resid = 0.0;
    for (int i = 0; i < 2; ++i) {
      // A surface violated by the new resultants joins the active set, unless it is locked.
      if (f[i] > 0.0 && i != locked) active[i] = true;
      if (active[i]) resid += std::fabs(f[i]) / (sig * sig);
    }
    if (resid < k.toler) {
      // A locked surface is missing from resid, so it is checked here; if it is violated, it is
      // released and the iteration goes on with it active.
      if (locked < 0 || f[locked] <= 0.0) {
        // Elastic plus kinematic moduli of each mode; the third spectral index and the
        // transverse shears pair resultants with engineering strains and take half of ck.
        for (int q = 0; q < nn; ++q) {
          const double ckq = q == 2 ? 0.5 * k.ck : k.ck;
          dep[q] = (tr[q] - s[q]) / (k.ddmat[q] + ckq);
          dep[nn + q] = (tr[nn + q] - s[nn + q]) / ((k.ddmat[q] + ckq) * k.bend);
        }
        for (int q = ish - 1; q < nstre; ++q) dep[q] = (tr[q] - s[q]) / (k.gkh + 0.5 * k.ck);
        J2SCAR(nn, s);
        J2SCAR(nn, dep);
        for (int q = 0; q < nstre; ++q) res[q] = s[q];
        sqm = 3.0 * std::max(f[0], f[1]) + sig * sig;
        lam[0] = l1;
        lam[1] = l2;
        deps = ep;
        return;
      }
      active[locked] = true;
      locked = -1;
    }
  }
  print_failure(k, res, listing);
  ierr = 1;
  deps = 0.0;
}

// Updates one section point: strains and plastic strains go to a local orthonormal basis when form
// is 1, back resultants come off, J2SST9 returns the rest, and everything is transformed back.
// state[2] holds the plastic strain at the start, state[0] receives the new one only when there is
// plastic flow, state[1] the squared equivalent stress and state[3], state[4] the multipliers.
void RADRE6(int form, const double* a, const double* b, const double* thick, const double* n, const double* str,
            double* res, double* eps, double* state, const double* d, const double* s, int& ierr,
            std::ostream& listing) {
  const double beta = thick[1];
  double e[8], p[8];
  for (int i = 0; i < 8; ++i) {
    e[i] = str[i];
    p[i] = eps[i];
  }
  double tm[2][2] = {{1.0, 0.0}, {0.0, 1.0}}, bm[2][2] = {{1.0, 0.0}, {0.0, 1.0}};
  if (form == 1) {
    // Convected components to a local orthonormal basis of the point.
    double u1[3], u2[3], r1[3], r2[3];
    const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    for (int i = 0; i < 3; ++i) u1[i] = a[i] / la;
    const double pr = u1[0] * b[0] + u1[1] * b[1] + u1[2] * b[2];
    for (int i = 0; i < 3; ++i) u2[i] = b[i] - pr * u1[i];
    // a and b must not be parallel or zero, since their lengths divide here.
    const double lb = std::sqrt(u2[0] * u2[0] + u2[1] * u2[1] + u2[2] * u2[2]);
    for (int i = 0; i < 3; ++i) u2[i] /= lb;
    inverse_rows(u1, u2, n, r1, r2);
    // tm holds a and b by columns in the local basis. For a = (2, 0, 0), b = (1, 3, 0) and n = (0,
    // 0, 1) it is (2, 1; 0, 3), and its inverse bm is (1/2, -1/6; 0, 1/3). A convected strain of 4
    // along a then becomes 4 / 4 = 1.
    tm[0][0] = r1[0] * a[0] + r1[1] * a[1] + r1[2] * a[2];
    tm[0][1] = r1[0] * b[0] + r1[1] * b[1] + r1[2] * b[2];
    tm[1][0] = r2[0] * a[0] + r2[1] * a[1] + r2[2] * a[2];
    tm[1][1] = r2[0] * b[0] + r2[1] * b[1] + r2[2] * b[2];
    const double det = tm[0][0] * tm[1][1] - tm[0][1] * tm[1][0];
    bm[0][0] = tm[1][1] / det;
    bm[0][1] = -tm[0][1] / det;
    bm[1][0] = -tm[1][0] / det;
    bm[1][1] = tm[0][0] / det;
    for (double* v : {e, e + 3, p, p + 3}) congruent_strain(bm, v);
    for (double* v : {e + 6, p + 6}) {
      const double x = v[0], y = v[1];
      v[0] = (bm[0][0] * x + bm[1][0] * y) / beta;
      v[1] = (bm[0][1] * x + bm[1][1] * y) / beta;
    }
  }
  ISTGP6(1, 8, res, e, d, thick, form, d + 15);
  const double ck = s[4];
  const double bend = beta * beta * s[5];
  // Back resultants ck times the plastic strain tensor: the shear components (twist,
  // transverse shears) are engineering strains, twice the tensor's, so they take ck / 2.
  const double ckv[8] = {ck, ck, 0.5 * ck, ck, ck, 0.5 * ck, 0.5 * ck, 0.5 * ck};
  auto back = [&](double sign) {
    for (int i = 0; i < 3; ++i) {
      res[i] += sign * ckv[i] * p[i];
      res[3 + i] += sign * ckv[3 + i] * bend * p[3 + i];
    }
    for (int i = 6; i < 8; ++i) res[i] += sign * ckv[i] * beta * p[i];
  };
  // The shift uses the old plastic strains here and the updated ones after the return, so p must
  // change between the two calls and nowhere else.
  if (ck > 0.0) back(-1.0);
  J2sData k;
  // The hardening law is read at the plastic strain of the start of the step; J2SST9 keeps this
  // slope fixed and extends the yield stress linearly with it.
  resultant_hardening(s, state[2], k.sigy, k.hard);
  k.ck = ck;
  k.toler = 1.0e-4;
  k.bend = bend;
  k.coefn = s[6];
  k.coefm = s[7] / (beta * beta);
  k.coenm = s[8] / beta;
  for (int i = 0; i < 3; ++i) {
    k.ddmat[i] = s[9 + i];
    k.pdmat[i] = s[13 + i];
  }
  k.gkh = s[12];
  k.zeta = s[16];
  // The section's update moduli add ck to every mode; the shear modes pair a resultant with an
  // engineering strain and take ck / 2 (their moduli are 2 (D + ck / 2) and 2 (G + ck / 2) / h^2).
  k.pdmat[2] -= ck;
  k.zeta -= ck * s[6];
  k.beta = beta;
  double deps = 0.0, dep[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  J2SST9(k, res, deps, state[1], state + 3, dep, ierr, listing);
  if (deps > 0.0)
    for (int i = 0; i < 8; ++i) p[i] += dep[i];
  if (ck > 0.0) back(1.0);
  // Without plastic flow eps is not rewritten, which spares it the rounding of a transformation
  // there and back.
  if (deps > 0.0) {
    if (form == 1) {
      for (double* v : {p, p + 3}) congruent_strain(tm, v);
      const double x = p[6], y = p[7];
      // Inverse of the shear transformation made on entry, including its division by beta. The
      // copies x and y are needed because p[6] is overwritten first.
      p[6] = (tm[0][0] * x + tm[1][0] * y) * beta;
      p[7] = (tm[0][1] * x + tm[1][1] * y) * beta;
    }
    for (int i = 0; i < 8; ++i) eps[i] = p[i];
    state[0] = state[2] + deps;
  }
  if (form == 1) {
    // Contravariant components back: N = B local B^T.
    const double bt[2][2] = {{bm[0][0], bm[1][0]}, {bm[0][1], bm[1][1]}};
    for (double* v : {res, res + 3}) congruent(bt, v);
    const double x = res[6], y = res[7];
    // Dividing by beta here as well keeps the product of shear resultants and shear strains the
    // same in both bases.
    res[6] = (bm[0][0] * x + bm[0][1] * y) / beta;
    res[7] = (bm[1][0] * x + bm[1][1] * y) / beta;
  }
}

}  // namespace tarsk
