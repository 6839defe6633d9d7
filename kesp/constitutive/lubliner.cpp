// Lubliner scheme: correction passes with isotropic and kinematic hardening.
#include "constitutive/lubliner.hpp"

#include <cmath>

#include "constitutive/explicit_return.hpp"
#include "constitutive/fatigue_factors.hpp"
#include "constitutive/law_dispatch.hpp"
#include "constitutive/plastic_tangent.hpp"
#include "constitutive/small_matrix.hpp"
#include "constitutive/tensor_maps.hpp"
#include "constitutive/yield_criteria.hpp"
#include "shell/kesp.hpp"
#include "solid3d/kernels.hpp"

namespace kesp {

namespace {

constexpr int kLublinerPasses = 300;
constexpr double kTwoThirds = 2.0 / 3.0;

// The flow vectors of the scheme at the deviator inv: vectf from the criterion (normalised for
// this model code), vectg its copy carried into the mapped space with the unscaled norm.
void lubliner_flow(Kesp& k, const StressInvariants& inv, const double* state, const double* aemx, const double* asmt,
                   const double* rmatx, double* vectf, double* vectg) {
  const MATRICES& m = k.mat;
  const int mat = k.ent.KPROP, n = k.ent.NSTR1;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += vectf[i] * vectf[i];
  plyiel_v3d_(k, vectf, state[1], m.NCRIT(mat), m.PROPS(mat, 20), m.PROPS(mat, 23), m.PROPS(mat, 24),
              m.PROPS(mat, 25), inv, sum);
  for (int i = 0; i < 6; ++i) vectg[i] = vectf[i];
  if (m.NCRIP(mat) == 6) {
    double r[9], rinv[9], aux[9];
    for (int i = 0; i < 9; ++i) r[i] = rmatx[i];
    invert3d_(k, 3, r, rinv, aux);
    pfb_str_v3d_(k, vectg, rinv, 3);
  }
  provec_v3d_(asmt, vectg, 2, n);
  provec_v3d_(aemx, vectg, 1, n);
  double now = 0.0;
  for (int i = 0; i < n; ++i) now += vectg[i] * vectg[i];
  now = std::sqrt(now);
  if (now != 0.0) {
    const double ratio = std::sqrt(sum) / now;
    for (int i = 0; i < n; ++i) vectg[i] *= ratio;
  }
}

}  // namespace

void ecuac_v3d_(Kesp& k, double* sigma, const double* /*stresc*/, const double* stratc, double* strapc,
                const double* presg, double* state, double& flag, const double* d, double* sgtot, double volume,
                double* tangent, double* deepp, const double* strat, const double* stranc, const double* aemx,
                const double* asmt, const double* rmatx, const double* aemxi, const double* asmti, const double* f,
                double n1, double n2) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const int mat = e.KPROP;
  const int n1s = e.NSTR1, ns = e.NSTRE;
  const bool solid = e.NTYPE == 6;
  auto col = [&m, mat](int c) { return m.PROPS(mat, c); };
  const double g = 0.5 * col(1) / (1.0 + col(2));
  const double g2 = 2.0 * g, g3 = 3.0 * g;
  const double y0 = col(7), hk = col(32), eta = col(34);
  const double sy0 = state[3];
  const double pm = (presg[0] + presg[1] + presg[3]) / 3.0;
  const double pdev[4] = {presg[0] - pm, presg[1] - pm, presg[2], presg[3] - pm};
  const double umatx[6] = {1.0, 1.0, 0.5, 1.0, 1.0, 1.0};
  for (int i = 0; i < n1s; ++i) deepp[i] = 0.0;
  double dplas[36] = {}, w[6] = {};
  for (int i = 0; i < ns; ++i) w[i] = stratc[i];
  double dfdsy = 0.0, yield = 0.0, reduced = 0.0;
  double vectf[6] = {}, vectg[6] = {};
  bool flow_formed = false;
  StressInvariants inv;
  int passes = 0;

  for (;;) {
    flag = 0.0;
    // Invariants of the stress less the back stress.
    inv.smean = (sigma[0] + sigma[1] + sigma[3]) / 3.0;
    for (int i = 0; i < 6; ++i) inv.devia[i] = 0.0;
    inv.devia[0] = sigma[0] - inv.smean;
    inv.devia[1] = sigma[1] - inv.smean;
    inv.devia[2] = sigma[2];
    inv.devia[3] = sigma[3] - inv.smean;
    if (solid) {
      inv.devia[4] = sigma[4];
      inv.devia[5] = sigma[5];
    }
    for (int i = 0; i < 4; ++i) inv.devia[i] -= 0.6666666865348816 * hk * strapc[i];
    deviator_invariants_v3d(k, inv);
    if (m.NCRIT(mat) == 5) inv.sigma_max = largest_principal_v3d(inv);
    if (equivalent_stress_v3d(m.NCRIT(mat), state[1], col(20), col(23), col(24), inv, yield)) dfdsy = -1.0;
    e.FREDUC = 1.0;
    if (e.PERIOD != 0.0) strfat_v3d_(k, state[3], yield, col(7), inv.smean);
    if (static_cast<int>(col(66)) != 0 && e.ICOUP == 2) mattemp1_v3d_(k, n2, n1, 7);
    reduced = yield / e.FREDUC;

    const double sy = state[3], h = state[4];
    const double htot = hk + h;
    const double x = (reduced - sy) / htot;
    const double r = x / ((eta * htot / g3 + x) * reduced);
    const double em = (stranc[0] + stranc[1] + stranc[3]) / 3.0;
    double delte[6] = {stranc[0] - em, stranc[1] - em, stranc[2], stranc[3] - em, 0.0, 0.0};
    double q = 0.0;
    for (int i = 0; i < n1s; ++i) q += inv.devia[i] * delte[i];
    // With no strain deviator (q = 0) the residual has no plastic term, even where r or x
    // would divide by zero (a stress-free point).
    const double rq = q == 0.0 ? 0.0 : r * q;
    const double rho = sy - sy0 - rq;
    const double omega_coefficient = rq == 0.0 ? 0.0 : g3 * rq / x;
    double omega[6] = {};
    const double mean = (sigma[0] + sigma[1] + sigma[3]) / 3.0;
    omega[0] = sigma[0] - mean - pdev[0] + omega_coefficient * inv.devia[0];
    omega[1] = sigma[1] - mean - pdev[1] + omega_coefficient * inv.devia[1];
    omega[3] = sigma[3] - mean - pdev[3] + omega_coefficient * inv.devia[3];
    omega[2] = sigma[2] - presg[2] + omega_coefficient * inv.devia[2];
    for (int i = 0; i < n1s; ++i) omega[i] -= g2 * umatx[i] * delte[i];
    double measure = g * rho * rho;
    for (int i = 0; i < n1s; ++i) measure += omega[i] * umatx[i] * omega[i];
    if (measure <= 9.999999747378752e-05) break;
    if (!std::isfinite(measure) || ++passes >= kLublinerPasses) {
      stop_plastic_return_v3d(k, 0, reduced, sy, "  >>>>  >>>>  DETENIDO EN -ECUAC- ", e.KGASP);
    }

    lubliner_flow(k, inv, state, aemx, asmt, rmatx, vectf, vectg);
    flow_formed = true;
    double projection = 0.0;
    for (int i = 0; i < ns; ++i) projection += inv.devia[i] * w[i];
    const double dl = std::fmax(0.0, x) * 9.0 / (4.0 * eta * htot * reduced * reduced) * std::fmax(0.0, projection);
    double sum = 0.0;
    for (int i = 0; i < n1s; ++i) {
      deepp[i] = dl * inv.devia[i];
      strapc[i] += deepp[i];
      sum += strapc[i] * strapc[i];
    }
    state[0] = std::sqrt(kTwoThirds * sum);
    state[3] = h * state[0] + y0;
    double gf = 0.0;
    for (int i = 0; i < n1s; ++i) gf += vectg[i] * vectf[i];
    state[4] = -dfdsy * h * std::sqrt(kTwoThirds * gf);
    double ds[6];
    matvec6(d, deepp, ds, ns);
    for (int i = 0; i < ns; ++i) {
      sigma[i] -= ds[i];
      w[i] -= ds[i];
    }
  }

  state[11] = state[3] * e.FREDUC;
  for (int i = 0; i < n1s; ++i) sgtot[i] = sigma[i];
  if (e.NALGO > 1) {
    // A first pass that converged formed no flow: take it at the converged state.
    if (!flow_formed) lubliner_flow(k, inv, state, aemx, asmt, rmatx, vectf, vectg);
    double dvect[6];
    matvec6(d, vectf, dvect, ns);
    if (e.NTYPE == 3) dvect[3] = 0.0;
    double den = state[4] / m.VB2_V3D[10];
    for (int i = 0; i < ns; ++i) den += vectg[i] * dvect[i];
    plrigi_v3d_(k, 1.0 / den, vectg, vectf, dvect, d, tangent, state, dplas, aemx, asmt, aemxi, asmti, strat, strapc,
                f);
  }
  double work = 0.0;
  for (int i = 0; i < n1s; ++i) work += sgtot[i] * deepp[i];
  e.DISID += work * volume * e.DFGRAD;
  e.DAMAG += volume * state[0] * e.DFGRAD;
  if (state[0] > 0.0) e.TTVOL += volume * e.DFGRAD;
}

}  // namespace kesp
