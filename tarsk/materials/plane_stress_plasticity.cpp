#include "materials/plane_stress_plasticity.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

#include "materials/hardening.hpp"

namespace tarsk {

namespace {

constexpr int kPlaneStressIterations = 15;

// |x|^e, taken as 0 at x = 0 so that a negative exponent (m < 2) gives the limit of the
// regular expression it multiplies rather than inf * 0.
inline double pow_abs(double x, double e) { return x == 0.0 ? 0.0 : std::pow(std::fabs(x), e); }
// x^e for x >= 0, 0 at x = 0 (same reason).
inline double pow_pos(double x, double e) { return x > 0.0 ? std::pow(x, e) : 0.0; }

// Mises equivalent stress with the transverse shears.
inline double mises(const double* s, double t1, double t2) {
  return std::sqrt(s[0] * (s[0] - s[1]) + s[1] * s[1] + 3.0 * (s[2] * s[2] + t1 * t1 + t2 * t2));
}

// Equivalent stresses of the yield functions; TT is the transverse-shear part of each.
inline double equiv48(const double* p, const double* s, double tt) {
  return std::sqrt(p[0] * s[0] * s[0] + 2.0 * p[1] * s[0] * s[1] + p[2] * s[1] * s[1] + p[3] * s[2] * s[2] + tt);
}
inline double xx79(const double* s, double tt) { return (s[0] - s[1]) * (s[0] - s[1]) + 4.0 * s[2] * s[2] + tt; }
inline double equiv79(const double* hc, const double* s, double tt) {
  const double m = hc[0], c2 = hc[1], c3 = hc[2];
  const double phi = c3 * std::pow(xx79(s, tt), m / 2.0) + c2 * pow_abs(s[0] + s[1], m);
  return std::pow(phi, 1.0 / m);
}
// Hill 90: the function phi (of degree m in the stress) and its parts; tx and tk are the
// transverse-shear parts of xx and kk.
inline double xx90(const double* s, double tx) { return (s[0] - s[1]) * (s[0] - s[1]) + 4.0 * s[2] * s[2] + tx; }
inline double kk90(const double* s, double tk) { return s[0] * s[0] + s[1] * s[1] + 2.0 * s[2] * s[2] + tk; }
inline double bb90(const double* hc, const double* s) {
  const double h3 = hc[2], h4 = hc[3];
  return h4 * (s[0] - s[1]) * (s[0] - s[1]) - 2.0 * h3 * (s[0] * s[0] - s[1] * s[1]);
}
inline double phi90(const double* hc, const double* s, double tx, double tk) {
  const double m = hc[0], h2 = hc[1], h6 = hc[5];
  double v = pow_abs(s[0] + s[1], m) + h2 * std::pow(xx90(s, tx), m / 2.0);
  const double k = kk90(s, tk);
  if (k > 0.0) v += std::pow(k, h6) * bb90(hc, s);
  return v;
}

// The frame the three correctors share. `equiv(s)` is the equivalent stress of the yield
// function; `step(s, f, r, deqp, sy)` is one iteration: it corrects s by -dl*D*d and advances
// the equivalent plastic strain increment and the yield stress.
// On entry `stress` is the trial stress and sy the current yield stress; on a converged return
// `stress` holds the corrected stress, deqp the equivalent plastic strain increment and dep
// the plastic strain increments. A trial inside the 1.05 % band, or a return that does not
// converge (ierr = 1, message to the console), leaves the stress at its trial value and
// deqp = 0.
template <class Equiv, class Step>
void return_map(double* stress, double& deqp, const double* d, int& ierr, double* dep, double& sy,
                double& eq, std::ostream& console, Equiv equiv, Step step) {
  double s[3] = {stress[0], stress[1], stress[2]};
  double f = equiv(s);
  deqp = 0.0;
  if (f - sy - 0.0105 * f <= 0.0) {
    eq = f;
    return;
  }
  double r = f - sy;
  double dp = 0.0;
  for (int it = 0; it < kPlaneStressIterations; ++it) {
    step(s, f, r, dp, sy);
    f = equiv(s);
    r = f - sy;
    if (std::fabs(r / sy) <= 0.01) {
      const double d1 = stress[0] - s[0], d2 = stress[1] - s[1];
      const double det = d[0] * d[2] - d[1] * d[1];
      dep[0] = (d[2] * d1 - d[1] * d2) / det;
      dep[1] = (d[0] * d2 - d[1] * d1) / det;
      dep[2] = (stress[2] - s[2]) / d[3];
      stress[0] = s[0];
      stress[1] = s[1];
      stress[2] = s[2];
      deqp = dp;
      eq = f;
      return;
    }
  }
  eq = f;
  console << kNoConvergence << '\n';
  ierr = 1;
}

// s -= dl * D * v
inline void correct(double* s, const double* d, double dl, const double* v) {
  s[0] -= dl * (d[0] * v[0] + d[1] * v[1]);
  s[1] -= dl * (d[1] * v[0] + d[2] * v[1]);
  s[2] -= dl * d[3] * v[2];
}

// Mises and Hill 48, with the (possibly different) Hill 48 potential.
void CORR14(const Stre14State& st, double* stress, double& deqp, const double* d, int& ierr,
            double* dep, double& sy, double h, double& eq, double t1, double t2,
            std::ostream& console) {
  const double* p = st.p;
  const double* q = st.q;
  const double tt = p[4] * t1 * t1 + p[5] * t2 * t2;
  auto equiv = [&](const double* s) { return equiv48(p, s, tt); };
  // Without transverse shears an associated potential is the yield function itself.
  const bool same = st.associated && tt == 0.0;
  auto step = [&](double* s, double f, double r, double& dp, double& y) {
    const double a[3] = {(p[0] * s[0] + p[1] * s[1]) / f, (p[1] * s[0] + p[2] * s[1]) / f,
                         p[3] * s[2] / f};
    const double g = same ? f
                          : std::sqrt(q[0] * s[0] * s[0] + 2.0 * q[1] * s[0] * s[1] +
                                      q[2] * s[1] * s[1] + q[3] * s[2] * s[2]);
    const double v[3] = {same ? a[0] : (q[0] * s[0] + q[1] * s[1]) / g, same ? a[1] : (q[1] * s[0] + q[2] * s[1]) / g,
                         same ? a[2] : q[3] * s[2] / g};
    const double u = g / f;
    const double dl = r / (a[1] * (d[2] * v[1] + 2.0 * d[1] * v[0]) + a[0] * d[0] * v[0] +
                           a[2] * d[3] * v[2] + u * h);
    correct(s, d, dl, v);
    dp += dl * u;
    y += h * dl * u;
  };
  return_map(stress, deqp, d, ierr, dep, sy, eq, console, equiv, step);
}

// Hill 79 (associated).
void CORR14_79(const Stre14State& st, double* stress, double& deqp, const double* d, int& ierr,
               double* dep, double& sy, double h, double& eq, double t1, double t2,
               std::ostream& console) {
  const double m = st.h[0], c2 = st.h[1], c3 = st.h[2];
  const double tt = 4.0 * (t1 * t1 + t2 * t2);
  auto xx = [&](const double* s) { return xx79(s, tt); };
  auto equiv = [&](const double* s) { return equiv79(st.h, s, tt); };
  auto step = [&](double* s, double f, double r, double& dp, double& y) {
    const double z = std::pow(f, 1.0 - m) / m;
    const double xm = pow_pos(xx(s), m / 2.0 - 1.0);
    const double u = m * c3 * xm * (s[0] - s[1]);
    const double v = m * c2 * pow_abs(s[0] + s[1], m - 2.0) * (s[0] + s[1]);
    const double n[3] = {(v + u) * z, (v - u) * z, 4.0 * m * c3 * xm * s[2] * z};
    const double dl = r / (h + d[0] * n[0] * n[0] + 2.0 * d[1] * n[0] * n[1] +
                           d[2] * n[1] * n[1] + d[3] * n[2] * n[2]);
    correct(s, d, dl, n);
    dp += dl;
    y += h * dl;
  };
  return_map(stress, deqp, d, ierr, dep, sy, eq, console, equiv, step);
}

// Hill 90 (associated).
void CORR14_90(const Stre14State& st, double* stress, double& deqp, const double* d, int& ierr,
               double* dep, double& sy, double h, double& eq, double t1, double t2,
               std::ostream& console) {
  const double m = st.h[0], h2 = st.h[1], h3 = st.h[2], h4 = st.h[3], h5 = st.h[4],
               h6 = st.h[5], h7 = st.h[6], h8 = st.h[7];
  const double tx = 4.0 * (t1 * t1 + t2 * t2), tk = 2.0 * (t1 * t1 + t2 * t2);
  auto xx = [&](const double* s) { return xx90(s, tx); };
  auto kk = [&](const double* s) { return kk90(s, tk); };
  auto bb = [&](const double* s) { return bb90(st.h, s); };
  auto phi = [&](const double* s) { return phi90(st.h, s, tx, tk); };
  auto equiv = [&](const double* s) { return std::pow(phi(s), 1.0 / m) / h5; };
  auto step = [&](double* s, double, double r, double& dp, double& y) {
    const double z = std::pow(phi(s), 1.0 / m - 1.0) / (m * h5);
    const double xh = pow_pos(xx(s), h6);
    const double w = h2 * m * xh * (s[0] - s[1]);
    const double u = m * pow_abs(s[0] + s[1], h8) * (s[0] + s[1]);
    const double k = kk(s);
    const double t = 2.0 * h6 * pow_pos(k, h6 - 1.0) * bb(s);
    const double yk = pow_pos(k, h6);
    const double n[3] = {
        z * (t * s[0] - yk * (4.0 * h3 * s[0] - 2.0 * h4 * (s[0] - s[1])) + u + w),
        z * (t * s[1] + yk * (4.0 * h3 * s[1] - 2.0 * h4 * (s[0] - s[1])) + u - w),
        z * (2.0 * t * s[2] + 4.0 * h2 * m * xh * s[2])};
    const double e =
        std::sqrt((4.0 / 3.0) * (n[0] * n[0] + n[0] * n[1] + n[1] * n[1] + n[2] * n[2] / 4.0)) / h7;
    const double dl = r / (n[1] * (d[2] * n[1] + 2.0 * d[1] * n[0]) + d[0] * n[0] * n[0] +
                           d[3] * n[2] * n[2] + e * h);
    correct(s, d, dl, n);
    dp += e * dl;
    y += h * e * dl;
  };
  return_map(stress, deqp, d, ierr, dep, sy, eq, console, equiv, step);
}

}  // namespace

void stre14_constants(Stre14State& st, const double* hard, const double* yc) {
  // yc: F, G, H, L, M, N of the yield function, then F', G', H', L', M', N'.
  st.p[0] = yc[1] + yc[2];
  st.p[1] = -yc[2];
  st.p[2] = yc[0] + yc[2];
  st.p[3] = 2.0 * yc[5];
  st.p[4] = 2.0 * yc[4];
  st.p[5] = 2.0 * yc[3];
  st.q[0] = yc[7] + yc[8];
  st.q[1] = -yc[8];
  st.q[2] = yc[6] + yc[8];
  st.q[3] = 2.0 * yc[11];
  st.associated = st.q[0] == st.p[0] && st.q[1] == st.p[1] && st.q[2] == st.p[2] && st.q[3] == st.p[3];
  for (int i = 0; i < 8; ++i) st.h[i] = yc[i];
  st.c0 = hard[0];
  st.c1 = hard[1];
  st.c2 = hard[2];
  st.c3 = hard[3];
  st.law = static_cast<int>(hard[4]);
}

double stre14_elastic_limit(const double* d, const double* hard, const double* yc, const double* curve, int numpts,
                            int yield) {
  if (yield < 2 || yield > 5) return std::numeric_limits<double>::infinity();
  Stre14State st;
  stre14_constants(st, hard, yc);
  double sy = 0.0, h = 0.0;
  hardening_at(st.law, curve, numpts, 0.0, st.c0, st.c1, st.c2, st.c3, sy, h);
  if (!(sy > 0.0)) return 0.0;
  // Every equivalent stress is a norm of the stress, so over the strains of unit sum its largest
  // value lies at one of the three unit strains.
  double most = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double e[3] = {i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0};
    const double s[3] = {d[0] * e[0] + d[1] * e[1], d[1] * e[0] + d[2] * e[1], d[3] * e[2]};
    double f = 0.0;
    if (yield <= 3) f = equiv48(st.p, s, 0.0);
    else if (yield == 4) f = equiv79(st.h, s, 0.0);
    else f = std::pow(phi90(st.h, s, 0.0, 0.0), 1.0 / st.h[0]) / st.h[4];
    most = std::max(most, f);
  }
  return most > 0.0 ? sy / most : std::numeric_limits<double>::infinity();
}

void STRE14(Stre14State& st, const double* strain, double* stress, const double* d,
            const double* hard, const double* yc, double* vars, int& ierr, int n, bool& newmat,
            bool plastic, bool elastic_strain, const double* curve, int numpts, double& eqstress,
            int yield, bool& flow, std::ostream& console) {
  if (newmat) {
    newmat = false;
    if (plastic) stre14_constants(st, hard, yc);
  }
  double e[3] = {strain[0], strain[1], strain[2]};
  if (!elastic_strain) {
    e[0] -= vars[0];
    e[1] -= vars[1];
    e[2] -= vars[2];
  }
  const double t1 = stress[0], t2 = stress[1];
  stress[0] = d[0] * e[0] + d[1] * e[1];
  stress[1] = d[1] * e[0] + d[2] * e[1];
  stress[2] = d[3] * e[2];
  if (!plastic) {
    eqstress = mises(stress, t1, t2);
    return;
  }
  double& ep = vars[n];
  double sy = 0.0, h = 0.0;
  hardening_at(st.law, curve, numpts, ep, st.c0, st.c1, st.c2, st.c3, sy, h);
  double deqp = 0.0;
  double dep[3] = {0.0, 0.0, 0.0};
  switch (yield) {
    case 2:
    case 3:
      CORR14(st, stress, deqp, d, ierr, dep, sy, h, eqstress, t1, t2, console);
      break;
    case 4:
      CORR14_79(st, stress, deqp, d, ierr, dep, sy, h, eqstress, t1, t2, console);
      break;
    case 5:
      CORR14_90(st, stress, deqp, d, ierr, dep, sy, h, eqstress, t1, t2, console);
      break;
    default:
      // No corrector for this yield function: the trial stress stands.
      eqstress = mises(stress, t1, t2);
      break;
  }
  if (deqp > 0.0) {
    vars[0] += dep[0];
    vars[1] += dep[1];
    vars[2] += dep[2];
    ep += deqp;
    flow = true;
  }
}

}  // namespace tarsk
