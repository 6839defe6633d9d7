#pragma once
// The Lubliner scheme (model code 3) shared by the solids and the 2D family: linear isotropic
// hardening (word 5 of the layer record, the slope of the threshold against the equivalent
// plastic strain) and linear kinematic hardening (a back stress of 2/3 PROPS column 32 times the
// plastic strain). Correction passes along the flow at the current stress bring the equivalent
// stress onto the hardened threshold; each pass takes the multiplier of the linearised residual
// divided by eta (PROPS column 34). A Space supplies what differs between the families:
//   kLd, k, volume               leading dimension (6 or 4), the run context, the point's weight
//   engineering_shear(i)         component i is an engineering shear
//   solid()                      the two out-of-plane shears take part
//   factors(state, yield, mean)  FREDUC of fatigue (which may renew yield) and temperature; yield
//                                is not divided here
//   flow(inv, state, vectf, vectg, sum)   the criterion's flow and its mapped copy, as below
//   matvec(a, x, y, n)           y = A x over the leading n, y zero beyond
//   strength(state)              word 11 of the layer record
//   plastic_tangent(h, vectg, vectf, dvect, d, state, dplas, strapc, yield, sgtot)
//   stop(yield, threshold)       the non-convergence report and stop
#include <cmath>

#include "constitutive/explicit_return.hpp"
#include "constitutive/yield_criteria.hpp"
#include "frame/kesp.hpp"

namespace kesp {

// The residual is taken as met within this fraction of the stress even when the solver's
// tolerance asks for less than round-off allows.
inline constexpr double kLublinerRoundOff = 1e-12;

template <class Space>
void lubliner_return(Space& sp, int limit, double* sigma, double* strapc, double* state, double& flag,
                     const double* d, double* sgtot, double* deepp) {
  constexpr int ld = Space::kLd;
  constexpr double two_thirds = 2.0 / 3.0;
  Kesp& k = sp.k;
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const int mat = e.KPROP;
  const int n1s = e.NSTR1, ns = e.NSTRE;
  const bool solid = sp.solid();
  auto col = [&m, mat](int c) { return m.PROPS(mat, c); };
  const double hk = col(32), eta = col(34);
  // The threshold, equivalent plastic strain and plastic strain at entry; the hardening
  // modulus (word 5) is the slope of the threshold against the equivalent plastic strain.
  const double sy0 = state[3], kappa0 = state[0], h = state[4];
  double strap0[ld] = {};
  for (int i = 0; i < n1s; ++i) strap0[i] = strapc[i];
  // Engineering shears hold twice the tensor component: a back stress of 2/3 Hk times the
  // plastic strain tensor takes half of them, and so does the tensor norm of a strain.
  double half[ld];
  for (int i = 0; i < ld; ++i) half[i] = Space::engineering_shear(i) ? 0.5 : 1.0;
  double dplas[ld * ld] = {};
  double yield = 0.0, reduced = 0.0, excess = 0.0, tolerance = 0.0;
  double vectf[ld] = {}, vectg[ld] = {};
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
    for (int i = 0; i < n1s; ++i) inv.devia[i] -= two_thirds * hk * half[i] * strapc[i];
    deviator_invariants_v3d(k, inv);
    if (m.NCRIT(mat) == 5) inv.sigma_max = largest_principal_v3d(inv);
    equivalent_stress_v3d(m.NCRIT(mat), state[1], col(20), col(23), col(24), inv, yield);
    sp.factors(state, yield, inv.smean);
    reduced = yield / e.FREDUC;

    // Hardening residual: the equivalent stress against the threshold hardened by the
    // equivalent plastic strain of this call. Before any flow a stress inside the surface
    // leaves nothing to correct.
    const double flowed = state[0] - kappa0;
    const double threshold = sy0 + h * flowed;
    excess = reduced - threshold;
    tolerance =
        std::fmax(kYieldTolerance * e.TOLER, kLublinerRoundOff) * std::fmax(std::fabs(threshold), std::fabs(reduced));
    const double residual = flowed <= 0.0 && excess < 0.0 ? 0.0 : excess;
    const double measure = std::fabs(residual);
    if (measure <= tolerance) break;
    if (!std::isfinite(measure) || ++passes >= limit) sp.stop(reduced, threshold);

    // One correction along the flow at the current stress: the multiplier that brings the
    // linearised residual to zero (elastic, kinematic and isotropic parts), divided by eta.
    // A pass never takes back more equivalent plastic strain than the call has made.
    double sum = 0.0;
    sp.flow(inv, state, vectf, vectg, sum);
    double gradient[ld] = {};
    const double scale = std::sqrt(0.6666666865348816 * sum) / (e.PERIOD != 0.0 ? 1.0 : e.FREDUC);
    for (int i = 0; i < n1s; ++i) gradient[i] = vectf[i] * scale;
    double dg[ld];
    sp.matvec(d, vectg, dg, ns);
    double elastic = 0.0, kinematic = 0.0, length = 0.0;
    for (int i = 0; i < ns; ++i) elastic += gradient[i] * dg[i];
    for (int i = 0; i < n1s; ++i) {
      kinematic += two_thirds * gradient[i] * half[i] * vectg[i];
      length += half[i] * vectg[i] * vectg[i];
    }
    length = std::sqrt(two_thirds * length);
    double dl = residual / (eta * (elastic + hk * kinematic + h * length));
    if (flowed + dl * length < 0.0) dl = -flowed / length;
    for (int i = 0; i < n1s; ++i) strapc[i] += dl * vectg[i];
    state[0] += dl * length;
    state[3] = sy0 + h * (state[0] - kappa0);
    for (int i = 0; i < ns; ++i) sigma[i] -= dl * dg[i];
  }

  state[11] = state[3] * e.FREDUC;
  for (int i = 0; i < n1s; ++i) {
    sgtot[i] = sigma[i];
    deepp[i] = strapc[i] - strap0[i];
  }
  // A step that made no plastic strain and ends inside the surface keeps the elastic
  // tangent the dispatch stored; otherwise the elasto-plastic tangent at the final stress.
  const bool inside = state[0] == kappa0 && excess < -tolerance;
  if (e.NALGO > 1 && !inside) {
    double sum = 0.0;
    sp.flow(inv, state, vectf, vectg, sum);
    double dvect[ld];
    sp.matvec(d, vectf, dvect, ns);
    if (e.NTYPE == 3) dvect[3] = 0.0;
    // vectf is the gradient scaled to unit equivalent length: the hardening terms of the
    // plastic denominator take the same scale.
    const double scale = std::sqrt(0.6666666865348816 * sum) / (e.PERIOD != 0.0 ? 1.0 : e.FREDUC);
    double kinematic = 0.0, length = 0.0;
    for (int i = 0; i < n1s; ++i) {
      kinematic += two_thirds * vectf[i] * half[i] * vectg[i];
      length += half[i] * vectg[i] * vectg[i];
    }
    length = std::sqrt(two_thirds * length);
    double den = (hk * kinematic + h * length / scale) / sp.strength(state);
    for (int i = 0; i < ns; ++i) den += vectg[i] * dvect[i];
    sp.plastic_tangent(1.0 / den, vectg, vectf, dvect, d, state, dplas, strapc, reduced, sgtot);
  }
  double work = 0.0;
  for (int i = 0; i < n1s; ++i) work += sgtot[i] * deepp[i];
  e.DISID += work * sp.volume * e.DFGRAD;
  e.DAMAG += sp.volume * state[0] * e.DFGRAD;
  if (state[0] > 0.0) e.TTVOL += sp.volume * e.DFGRAD;
}

}  // namespace kesp
