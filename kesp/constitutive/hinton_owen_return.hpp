#pragma once
// The Hinton-Owen sub-increments (model code 2) shared by the solids and the 2D family: the
// yield test against the equivalent stress the point ended its last step with, the elastic
// fraction of the step at once, the plastic rest in equal sub-increments of the tangent
// predictor, then the stress scaled back onto the yield surface from above. A Space supplies
// what differs between the families (kLd, k, volume and, as in plastic_returns.hpp, excess,
// yield, matvec, elastic, plastic_tangent, stop) and:
//   trial_yield(sigma, state, inv)   the equivalent stress of the trial over FREDUC
//   parts(excess, threshold)         the number of sub-increments
//   on_surface(ratio, yield, threshold)   the magnitude kept after the scaling
//   path_yield(s, state)         the equivalent stress at a stress of the step over the trial's
//                                FREDUC, touching no state
#include <cmath>

#include "constitutive/explicit_return.hpp"
#include "constitutive/plastic_step.hpp"
#include "frame/kesp.hpp"

namespace kesp {

// At most this many sub-increments: a threshold close to 0 (a fully softened curve) would ask
// for more than an integer holds.
inline constexpr double kMostSubIncrements = 1000.0;

// The fraction of a plastic step that is elastic when the step first turns inwards (from the
// surface or from inside it): where the stress leaves the elastic range, the crossing of the
// surface beyond the inner stretch, found by halving; 0 when the step starts outwards, whose
// fraction the equivalent stresses at its ends give. The equivalent stress is convex along the
// step.
template <class Space>
double reentry_fraction(Space& sp, const double* presg, const double* stresc, const double* state) {
  constexpr int ld = Space::kLd;
  const int n1s = sp.k.ent.NSTR1;
  const double sy = state[3];
  double s[ld] = {};
  auto excess_at = [&](double alpha) {
    for (int i = 0; i < n1s; ++i) s[i] = presg[i] + alpha * stresc[i];
    return Space::excess(sp.path_yield(s, state), sy);
  };
  constexpr double probe = 1.0 / 1048576.0;
  if (!(excess_at(probe) < excess_at(0.0))) return 0.0;
  double inside = 0.5;
  while (inside >= probe && !(excess_at(inside) < 0.0)) inside *= 0.5;
  if (inside < probe) return 0.0;
  double outside = 1.0;
  for (int pass = 0; pass < 60 && outside - inside > 1e-13; ++pass) {
    const double mid = 0.5 * (inside + outside);
    (excess_at(mid) < 0.0 ? inside : outside) = mid;
  }
  return outside;
}

template <class Space>
void hinton_owen_return(Space& sp, const double* sigma, const double* stresc, double* strapc, const double* presg,
                        double* state, double& flag, const double* d, double* sgtot, double& f0, double* deepp) {
  constexpr int ld = Space::kLd;
  Kesp& k = sp.k;
  ENTEROS& e = k.ent;
  const int n1s = e.NSTR1, ns = e.NSTRE;
  double dp[ld] = {}, dplas[ld * ld] = {}, stres[ld] = {};
  for (int i = 0; i < n1s; ++i) {
    stres[i] = stresc[i];
    deepp[i] = 0.0;
  }

  // The trial state.
  PlasticStep ps;
  const double yield = sp.trial_yield(sigma, state, ps.inv);
  const double sy = state[3];
  const double tol = std::fabs(kYieldTolerance * e.TOLER * sy);
  double excess, fraction = 1.0;
  if (f0 - sy >= 0.0) {
    excess = Space::excess(yield, f0);
  } else {
    excess = Space::excess(yield, sy);
    fraction = excess / (Space::excess(yield, 0.0) - f0);
  }

  if (tol > excess) {
    flag = 1.0;
    sp.elastic(d, flag);
    for (int i = 0; i < n1s; ++i) sgtot[i] = sigma[i];
    f0 = std::fabs(yield);
  } else {
    flag = 0.0;
    // A step that turns inwards is elastic until it leaves the range again (a reversal into
    // reverse yield within one step): the sub-increments start there.
    const double elastic = reentry_fraction(sp, presg, stresc, state);
    if (elastic > 0.0) {
      fraction = 1.0 - elastic;
      excess = Space::excess(yield, sy);
    }
    const int parts = sp.parts(excess, sy);
    for (int i = 0; i < n1s; ++i) {
      sgtot[i] = presg[i] + (1.0 - fraction) * stresc[i];
      if (parts > 0) stres[i] = fraction * stresc[i] / parts;
    }
    sp.yield(sgtot, state, d, ps, dp, 2, 1, 0.0);
    for (int step = 0; step < parts; ++step) {
      if (!plastic_denominator_usable(ps)) sp.stop(0, ps.yield, state[3], "  >>>>  >>>>  DETENIDO EN -ECUAB- ", e.KGASP);
      double work = 0.0;
      for (int i = 0; i < n1s; ++i) work += ps.vectf[i] * stres[i];
      double dl = ps.abeta * work;
      if (!(dl > 0.0)) dl = 0.0;
      for (int i = 0; i < n1s; ++i) {
        dp[i] = dl * ps.vectg[i];
        deepp[i] += dp[i];
      }
      double ds[ld];
      sp.matvec(d, dp, ds, ns);
      for (int i = 0; i < n1s; ++i) sgtot[i] += stres[i] - ds[i];
      if (e.NTYPE == 3) sgtot[3] = 0.0;
      sp.yield(sgtot, state, d, ps, dp, 2, 2, 0.0);
    }
    // Back onto the surface from above; a stress below it stays.
    if (std::fabs(ps.yield) - std::fabs(state[3]) > 0.0) {
      const double ratio = state[3] / std::fabs(ps.yield);
      for (int i = 0; i < n1s; ++i) sgtot[i] *= ratio;
      f0 = sp.on_surface(ratio, ps.yield, state[3]);
    } else {
      f0 = std::fabs(ps.yield);
    }
    if (e.NALGO > 1) sp.plastic_tangent(ps.abeta, ps.vectg, ps.vectf, ps.dvect, d, state, dplas, strapc, ps.yield, sgtot);
  }

  double work = 0.0;
  for (int i = 0; i < n1s; ++i) work += sgtot[i] * deepp[i];
  e.DISID += work * sp.volume * e.DFGRAD;
  e.DAMAG += sp.volume * state[0] * e.DFGRAD;
  if (state[0] > 0.0) e.TTVOL += sp.volume * e.DFGRAD;
  for (int i = 0; i < n1s; ++i) strapc[i] += deepp[i];
}

}  // namespace kesp
