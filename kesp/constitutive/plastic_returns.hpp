#pragma once
// The plastic returns shared by the solids and the 2D family: the repeated explicit corrections
// (model codes 1, 9, 14) and the backward-Euler return with Newton passes (codes 8, 10). One
// body serves both families; a Space supplies what differs between them:
//   kLd                          leading dimension of the point's vectors and matrices (6 or 4)
//   k, volume                    the run context and the point's weight
//   excess(f, c)                 the excess of the equivalent stress f over the threshold c
//   yield(s, state, d, ps, dp, flow, update, kappa0)   the plastic step of the point at s
//   matvec(a, x, y, n)           y = A x over the leading n rows and columns, y zero beyond
//   d_times_flow(d, g, y)        D g for the correction direction (NTYPE 3: y(4) = 0)
//   correction_count()           components the explicit correction of code 9 runs over
//   elastic(d, flag)             the elastic tangent stored for the point (flag word 1.0 given)
//   plastic_tangent(h, g, f, dv, d, state, dplas, strapc, yield, sgtot)   the elasto-plastic tangent
//   second_derivatives(numeric, ps, h, sgtot, d, state)           the flow's derivative
//   calcq(h, d, dl, qinv)        (I + dl D h)^-1
//   flow_product(m, v, y)        M v of the algorithmic tangent
//   multiplier_product(q, a, y)  the Q^-1 a of the multiplier update
//   matmul(a, b, c, n)           C = A B over the leading n rows and columns
//   stop(limit, yield, threshold, message, point)   the non-convergence report and stop
//   newton_flow(nflug)           the flow switch of the Newton passes for the material's NFLUG
#include <cmath>

#include "constitutive/explicit_return.hpp"
#include "constitutive/plastic_step.hpp"
#include "constitutive/plastic_tangent.hpp"
#include "constitutive/second_derivatives.hpp"
#include "constitutive/small_matrix.hpp"
#include "frame/kesp.hpp"

namespace kesp {

// The variant of the explicit corrections: code 1 (and 14) corrects the stress increment by D
// dp; code 9 corrects the stress alone by dlambda D vectg.
struct ExplicitReturnVariant {
  bool correct_increment;
  int limit;
  bool counts_damaged_volume;
  const char* message;
};

// The variant of the backward-Euler return: finite-difference second derivatives (code 10) or
// the Von Mises ones (code 8), its pass limit and stop message.
struct ImplicitReturnVariant {
  bool numeric;
  int limit;
  const char* message;
};

template <class Space>
void explicit_return(Space& sp, const ExplicitReturnVariant& v, const double* sigma, double* stresc,
                     double* strapc, double* state, double& flag, const double* d, double* sgtot, double* deepp) {
  constexpr int ld = Space::kLd;
  Kesp& k = sp.k;
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int n1s = e.NSTR1, ns = e.NSTRE;
  for (int i = 0; i < n1s; ++i) deepp[i] = 0.0;
  double dplas[ld * ld] = {};
  double dp[ld] = {};
  PlasticStep ps;
  sp.yield(sigma, state, d, ps, dp, 2, 1, 0.0);
  double excess = sp.excess(ps.yield, state[3]);
  double tol = std::fabs(kYieldTolerance * e.TOLER * state[3]);

  if (tol > excess) {
    flag = 1.0;
    sp.elastic(d, flag);
    for (int i = 0; i < ns; ++i) sgtot[i] = sigma[i];
  } else {
    veldran::Unit* unit = start_plastic_trace_v3d(k);
    flag = 0.0;
    int nkont = 0;
    const int flow = m.NFLUG(e.KPROP);
    for (;;) {
      ++nkont;
      if (!plastic_denominator_usable(ps)) sp.stop(v.limit, ps.yield, state[3], v.message, e.KGASP);
      double dl = excess * ps.abeta;
      if (!(dl > 0.0)) dl = 0.0;
      for (int i = 0; i < n1s; ++i) {
        dp[i] = dl * ps.vectg[i];
        deepp[i] += dp[i];
      }
      if (v.correct_increment) {
        double ds[ld];
        sp.matvec(d, dp, ds, ns);
        for (int i = 0; i < ns; ++i) {
          stresc[i] -= ds[i];
          sgtot[i] -= ds[i];
        }
      } else {
        double dvec[ld];
        sp.d_times_flow(d, ps.vectg, dvec);
        const int count = sp.correction_count();
        for (int i = 0; i < count; ++i) sgtot[i] -= dl * dvec[i];
      }
      sp.yield(sgtot, state, d, ps, dp, flow, 2, 0.0);
      excess = sp.excess(ps.yield, state[3]);
      tol = std::fabs(kYieldTolerance * e.TOLER * state[3]);
      write_plastic_trace_v3d(unit, nkont, tol, excess, ps.yield, state[3]);
      if (tol > excess) break;
      if (nkont >= v.limit) sp.stop(v.limit, ps.yield, state[3], v.message, e.KGASP);
    }
    if (e.NALGO > 1) sp.plastic_tangent(ps.abeta, ps.vectg, ps.vectf, ps.dvect, d, state, dplas, strapc, ps.yield, sgtot);
  }

  double work = 0.0;
  for (int i = 0; i < n1s; ++i) work += sgtot[i] * deepp[i];
  e.DISID += work * sp.volume * e.DFGRAD;
  e.DAMAG += sp.volume * state[0] * e.DFGRAD;
  if (v.counts_damaged_volume && state[0] > 0.0) e.TTVOL += sp.volume * e.DFGRAD;
  for (int i = 0; i < n1s; ++i) strapc[i] += deepp[i];
}

// The threshold and modulus the Newton passes work with: a threshold that has practically
// vanished is replaced by 0.1 with no hardening.
inline void effective_threshold(const double* state, double& chat, double& hhat) {
  chat = std::fabs(state[3]);
  hhat = state[4];
  if (0.0025 * std::fabs(state[3]) < 1.0000000116860974e-7) {
    chat = 0.10000000149011612;
    hhat = 0.0;
  }
}

template <class Space>
void implicit_return(Space& sp, const ImplicitReturnVariant& v, const double* sigma, double* strapc, double* state,
                     double& flag, const double* d, double* sgtot, double* deepp) {
  constexpr int ld = Space::kLd;
  Kesp& k = sp.k;
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int n1s = e.NSTR1, ns = e.NSTRE;
  const double point = static_cast<double>(e.KGAUS);
  for (int i = 0; i < n1s; ++i) deepp[i] = 0.0;
  double dp[ld] = {}, dplas[ld * ld] = {};
  const double kappa0 = state[0];
  PlasticStep ps;
  sp.yield(sigma, state, d, ps, dp, 2, 1, kappa0);
  double excess = sp.excess(ps.yield, state[3]);
  double tol = std::fabs(kYieldTolerance * e.TOLER * state[3]);

  if (tol > excess) {
    flag = 1.0;
    sp.elastic(d, flag);
    for (int i = 0; i < ns; ++i) sgtot[i] = sigma[i];
  } else {
    veldran::Unit* unit = start_plastic_trace_v3d(k);
    flag = 0.0;
    int nkont = 1;
    const int flow = sp.newton_flow(m.NFLUG(e.KPROP));
    // The explicit first correction.
    if (!plastic_denominator_usable(ps)) sp.stop(v.limit, ps.yield, state[3], v.message, point);
    double dl = excess * ps.abeta;
    if (!(dl > 0.0)) dl = 0.0;
    double dg[ld];
    sp.d_times_flow(d, ps.vectg, dg);
    for (int i = 0; i < n1s; ++i) {
      sgtot[i] -= dl * dg[i];
      dp[i] = dl * ps.vectg[i];
      deepp[i] = dp[i];
    }
    sp.yield(sgtot, state, d, ps, dp, flow, 2, kappa0);
    double chat, hhat;
    effective_threshold(state, chat, hhat);
    double fx = sp.excess(ps.yield, chat);
    // Newton passes on the residual of the flow rule.
    double h[ld * ld], qinv[ld * ld];
    for (;;) {
      ++nkont;
      sp.d_times_flow(d, ps.vectg, dg);
      double r[ld] = {};
      for (int i = 0; i < n1s; ++i) r[i] = sgtot[i] - (sigma[i] - dl * dg[i]);
      sp.second_derivatives(v.numeric, ps, h, sgtot, d, state);
      sp.calcq(h, d, dl, qinv);
      double aq[ld], qr[ld], qca[ld];
      sp.multiplier_product(qinv, ps.vectf, aq);
      double ar = 0.0, ad = 0.0;
      for (int i = 0; i < n1s; ++i) {
        ar += aq[i] * r[i];
        ad += aq[i] * dg[i];
      }
      const double ddl = (fx - ar) / (hhat + ad);
      if (!std::isfinite(ddl)) sp.stop(v.limit, ps.yield, state[3], v.message, point);
      sp.matvec(qinv, r, qr, ns);
      sp.matvec(qinv, dg, qca, ns);
      dl += ddl;
      for (int i = 0; i < n1s; ++i) {
        dp[i] = dl * ps.vectg[i];
        deepp[i] = dp[i];
        sgtot[i] = sgtot[i] - qr[i] - ddl * qca[i];
      }
      sp.yield(sgtot, state, d, ps, dp, flow, 2, kappa0);
      effective_threshold(state, chat, hhat);
      fx = sp.excess(ps.yield, chat);
      tol = std::fabs(kYieldTolerance * e.TOLER * state[3]);
      write_plastic_trace_v3d(unit, nkont, tol, fx, ps.yield, state[3]);
      if (tol > fx) break;
      if (nkont >= v.limit) sp.stop(v.limit, ps.yield, state[3], v.message, point);
    }
    if (e.NALGO > 1) {
      if (m.NMATX(e.KPROP) == 1) {
        sp.plastic_tangent(ps.abeta, ps.vectg, ps.vectf, ps.dvect, d, state, dplas, strapc, ps.yield, sgtot);
      } else {
        // The algorithmic tangent: Q^-1 D in place of D.
        sp.second_derivatives(v.numeric, ps, h, sgtot, d, state);
        sp.calcq(h, d, dl, qinv);
        double rqc[ld * ld] = {};
        sp.matmul(qinv, d, rqc, n1s);
        double dv[ld];
        sp.flow_product(rqc, ps.vectf, dv);
        double den = hhat;
        for (int i = 0; i < ns; ++i) den += ps.vectg[i] * dv[i];
        if (den == 0.0 || !std::isfinite(den)) sp.stop(v.limit, ps.yield, state[3], v.message, point);
        sp.plastic_tangent(1.0 / den, ps.vectg, ps.vectf, dv, rqc, state, dplas, strapc, ps.yield, sgtot);
      }
    }
  }

  double work = 0.0;
  for (int i = 0; i < n1s; ++i) work += sgtot[i] * deepp[i];
  e.DISID += work * sp.volume * e.DFGRAD;
  e.DAMAG += sp.volume * state[0] * e.DFGRAD;
  for (int i = 0; i < n1s; ++i) strapc[i] += deepp[i];
}

// The solids' space: six components, the equivalent stress F against |C(X)|.
struct SolidReturnSpace {
  static constexpr int kLd = 6;
  Kesp& k;
  double volume;
  double* tangent;
  const double *aemx, *asmt, *rmatx, *aemxi, *asmti, *stratc, *f;
  double n1, n2;

  static double excess(double yield, double threshold) { return yield - std::fabs(threshold); }
  static int newton_flow(int nflug) { return nflug; }
  void yield(const double* s, double* state, const double* d, PlasticStep& ps, const double* dp, int flow,
             int update, double kappa0) {
    modaux_v3d_(k, s, state, d, volume, ps, dp, flow, update, aemx, asmt, rmatx, kappa0, f, n1, n2);
  }
  static void matvec(const double* a, const double* x, double* y, int n) { matvec6(a, x, y, n); }
  void d_times_flow(const double* d, const double* g, double* y) const {
    matvec6(d, g, y, k.ent.NSTRE);
    if (k.ent.NTYPE == 3) y[3] = 0.0;
  }
  static int correction_count() { return 6; }
  void elastic(const double* d, double& flag) {
    const ENTEROS& e = k.ent;
    double dlarge[36] = {};
    if (e.LARGE != 0 && e.NLAG == 2 && e.NCONST == 2) plrigil_v3d_(k, dlarge, stratc);
    for (int j = 0; j < e.NSTR1; ++j) {
      for (int i = 0; i < e.NSTR1; ++i) dlarge[i + j * 6] += d[i + j * 6];
    }
    if (e.NTYPE >= 3 && e.NTYPE <= 6) elrigi_v3d_(k, dlarge, tangent, aemx, asmt, aemxi, asmti, &flag, f);
  }
  void plastic_tangent(double h, const double* g, const double* fl, const double* dv, const double* d,
                       const double* state, double* dplas, const double* strapc, double /*yield*/,
                       const double* /*sgtot*/) {
    plrigi_v3d_(k, h, g, fl, dv, d, tangent, state, dplas, aemx, asmt, aemxi, asmti, stratc, strapc, f);
  }
  void second_derivatives(bool numeric, const PlasticStep& ps, double* h, const double* sgtot, const double* d,
                          const double* state) {
    if (numeric) {
      double perturbed = 0.0;
      ply2denu_v3d_(k, perturbed, ps.vectg, h, sgtot, d, volume, state);
    } else {
      ply2deri_v3d_(k, ps.yield, ps.vectg, h);
    }
  }
  void calcq(const double* h, const double* d, double dl, double* qinv) { calcq_v3d_(k, h, d, dl, qinv); }
  void flow_product(const double* a, const double* v, double* y) const { d_times_flow(a, v, y); }
  void multiplier_product(const double* q, const double* a, double* y) const { d_times_flow(q, a, y); }
  static void matmul(const double* a, const double* b, double* c, int n) {
    if (n == 6) {
      matmul6(a, b, c);
      return;
    }
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        double s = 0.0;
        for (int q = 0; q < n; ++q) s += a[i + q * 6] * b[q + j * 6];
        c[i + j * 6] = s;
      }
    }
  }
  [[noreturn]] void stop(int limit, double yield, double threshold, const char* message, double point) {
    stop_plastic_return_v3d(k, limit, yield, threshold, message, point);
  }
};

}  // namespace kesp
