// Plastic integration by the backward-Euler return with Newton passes.
#include "constitutive/implicit_return.hpp"

#include <cmath>

#include "constitutive/explicit_return.hpp"
#include "constitutive/plastic_step.hpp"
#include "constitutive/plastic_tangent.hpp"
#include "constitutive/second_derivatives.hpp"
#include "constitutive/small_matrix.hpp"
#include "shell/kesp.hpp"

namespace kesp {

namespace {

constexpr int kNewtonLimit = 60;

// The threshold and modulus the Newton passes work with: a threshold that has practically
// vanished is replaced by 0.1 with no hardening.
void effective_threshold(const double* state, double& chat, double& hhat) {
  chat = std::fabs(state[3]);
  hhat = state[4];
  if (0.0025 * std::fabs(state[3]) < 1.0000000116860974e-7) {
    chat = 0.10000000149011612;
    hhat = 0.0;
  }
}

void implicit_return_v3d(Kesp& k, bool numeric, const double* sigma, double* strapc, double* state, double& flag,
                         const double* d, double* sgtot, double volume, double* tangent, double* deepp,
                         const double* aemx, const double* asmt, const double* rmatx, const double* aemxi,
                         const double* asmti, const double* stratc, const double* f, double n1, double n2) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int n1s = e.NSTR1, ns = e.NSTRE;
  const char* message = numeric ? "  >>>>  >>>>  DETENIDO EN -ECUAF- " : "  >>>>  >>>>  DETENIDO EN -ECUAD- ";
  const double point = static_cast<double>(e.KGAUS);
  for (int i = 0; i < n1s; ++i) deepp[i] = 0.0;
  double dp[6] = {}, dplas[36] = {};
  const double kappa0 = state[0];
  PlasticStep ps;
  modaux_v3d_(k, sigma, state, d, volume, ps, dp, 2, 1, aemx, asmt, rmatx, kappa0, f, n1, n2);
  double excess = ps.yield - std::fabs(state[3]);
  double tol = std::fabs(kYieldTolerance * e.TOLER * state[3]);

  auto second_derivatives = [&](double* h) {
    if (numeric) {
      double perturbed = 0.0;
      ply2denu_v3d_(k, perturbed, ps.vectg, h, sgtot, d, volume, state);
    } else {
      ply2deri_v3d_(k, ps.yield, ps.vectg, h);
    }
  };
  auto d_times_flow = [&](double* dg) {
    matvec6(d, ps.vectg, dg, ns);
    if (e.NTYPE == 3) dg[3] = 0.0;
  };

  if (tol > excess) {
    flag = 1.0;
    double dlarge[36] = {};
    if (e.LARGE != 0 && e.NLAG == 2 && e.NCONST == 2) plrigil_v3d_(k, dlarge, stratc);
    for (int j = 0; j < n1s; ++j) {
      for (int i = 0; i < n1s; ++i) dlarge[i + j * 6] += d[i + j * 6];
    }
    if (e.NTYPE >= 3 && e.NTYPE <= 6) elrigi_v3d_(k, dlarge, tangent, aemx, asmt, aemxi, asmti, &flag, f);
    for (int i = 0; i < ns; ++i) sgtot[i] = sigma[i];
  } else {
    veldran::Unit* unit = start_plastic_trace_v3d(k);
    flag = 0.0;
    int nkont = 1;
    const int flow = m.NFLUG(e.KPROP);
    // The explicit first correction.
    if (!plastic_denominator_usable(ps)) stop_plastic_return_v3d(k, kNewtonLimit, ps.yield, state[3], message, point);
    double dl = excess * ps.abeta;
    if (!(dl > 0.0)) dl = 0.0;
    double dg[6];
    d_times_flow(dg);
    for (int i = 0; i < n1s; ++i) {
      sgtot[i] -= dl * dg[i];
      dp[i] = dl * ps.vectg[i];
      deepp[i] = dp[i];
    }
    modaux_v3d_(k, sgtot, state, d, volume, ps, dp, flow, 2, aemx, asmt, rmatx, kappa0, f, n1, n2);
    double chat, hhat;
    effective_threshold(state, chat, hhat);
    double fx = ps.yield - chat;
    // Newton passes on the residual of the flow rule.
    double h[36], qinv[36];
    for (;;) {
      ++nkont;
      d_times_flow(dg);
      double r[6] = {};
      for (int i = 0; i < n1s; ++i) r[i] = sgtot[i] - (sigma[i] - dl * dg[i]);
      second_derivatives(h);
      calcq_v3d_(k, h, d, dl, qinv);
      double aq[6], qr[6], qca[6];
      matvec6(qinv, ps.vectf, aq, ns);
      if (e.NTYPE == 3) aq[3] = 0.0;
      double ar = 0.0, ad = 0.0;
      for (int i = 0; i < n1s; ++i) {
        ar += aq[i] * r[i];
        ad += aq[i] * dg[i];
      }
      const double ddl = (fx - ar) / (hhat + ad);
      if (!std::isfinite(ddl)) stop_plastic_return_v3d(k, kNewtonLimit, ps.yield, state[3], message, point);
      matvec6(qinv, r, qr, ns);
      matvec6(qinv, dg, qca, ns);
      dl += ddl;
      for (int i = 0; i < n1s; ++i) {
        dp[i] = dl * ps.vectg[i];
        deepp[i] = dp[i];
        sgtot[i] = sgtot[i] - qr[i] - ddl * qca[i];
      }
      modaux_v3d_(k, sgtot, state, d, volume, ps, dp, flow, 2, aemx, asmt, rmatx, kappa0, f, n1, n2);
      effective_threshold(state, chat, hhat);
      fx = ps.yield - chat;
      tol = std::fabs(kYieldTolerance * e.TOLER * state[3]);
      write_plastic_trace_v3d(unit, nkont, tol, fx, ps.yield, state[3]);
      if (tol > fx) break;
      if (nkont >= kNewtonLimit) stop_plastic_return_v3d(k, kNewtonLimit, ps.yield, state[3], message, point);
    }
    if (e.NALGO > 1) {
      if (m.NMATX(e.KPROP) == 1) {
        plrigi_v3d_(k, ps.abeta, ps.vectg, ps.vectf, ps.dvect, d, tangent, state, dplas, aemx, asmt, aemxi, asmti,
                    stratc, strapc, f);
      } else {
        // The algorithmic tangent: Q^-1 D in place of D.
        second_derivatives(h);
        calcq_v3d_(k, h, d, dl, qinv);
        double rqc[36] = {};
        if (n1s == 6) {
          matmul6(qinv, d, rqc);
        } else {
          for (int j = 0; j < n1s; ++j) {
            for (int i = 0; i < n1s; ++i) {
              double s = 0.0;
              for (int q = 0; q < n1s; ++q) s += qinv[i + q * 6] * d[q + j * 6];
              rqc[i + j * 6] = s;
            }
          }
        }
        double dv[6];
        matvec6(rqc, ps.vectf, dv, ns);
        if (e.NTYPE == 3) dv[3] = 0.0;
        double den = hhat;
        for (int i = 0; i < ns; ++i) den += ps.vectg[i] * dv[i];
        plrigi_v3d_(k, 1.0 / den, ps.vectg, ps.vectf, dv, rqc, tangent, state, dplas, aemx, asmt, aemxi, asmti,
                    stratc, strapc, f);
      }
    }
  }

  double work = 0.0;
  for (int i = 0; i < n1s; ++i) work += sgtot[i] * deepp[i];
  e.DISID += work * volume * e.DFGRAD;
  e.DAMAG += volume * state[0] * e.DFGRAD;
  for (int i = 0; i < n1s; ++i) strapc[i] += deepp[i];
}

}  // namespace

void ecuad_v3d_(Kesp& k, const double* sigma, const double* /*stresc*/, double* strapc, const double* /*presg*/,
                double* state, double& flag, const double* d, double* sgtot, double volume, double* tangent,
                double* deepp, const double* aemx, const double* asmt, const double* rmatx, const double* aemxi,
                const double* asmti, const double* stratc, const double* /*stranc*/, const double* f, double n1,
                double n2) {
  implicit_return_v3d(k, false, sigma, strapc, state, flag, d, sgtot, volume, tangent, deepp, aemx, asmt, rmatx, aemxi,
                      asmti, stratc, f, n1, n2);
}

void ecuaf_v3d_(Kesp& k, const double* sigma, const double* /*stresc*/, double* strapc, const double* /*presg*/,
                double* state, double& flag, const double* d, double* sgtot, double volume, double* tangent,
                double* deepp, const double* aemx, const double* asmt, const double* rmatx, const double* aemxi,
                const double* asmti, const double* stratc, const double* /*stranc*/, const double* f, double n1,
                double n2) {
  implicit_return_v3d(k, true, sigma, strapc, state, flag, d, sgtot, volume, tangent, deepp, aemx, asmt, rmatx, aemxi,
                      asmti, stratc, f, n1, n2);
}

}  // namespace kesp
