// Hinton-Owen plastic integration with sub-increments.
#include "constitutive/hinton_owen.hpp"

#include <cmath>

#include "constitutive/explicit_return.hpp"
#include "constitutive/plastic_step.hpp"
#include "constitutive/plastic_tangent.hpp"
#include "constitutive/second_kit.hpp"
#include "constitutive/small_matrix.hpp"
#include "shell/kesp.hpp"

namespace kesp {

namespace {

// At most this many sub-increments: a threshold close to 0 (a fully softened curve) would
// ask for more than an integer holds.
constexpr double kMostSubIncrements = 1000.0;

}  // namespace

void ecuab_v3d_(Kesp& k, const double* sigma, const double* stresc, const double* stratc, double* strapc,
                const double* presg, double* state, double& flag, const double* d, double* sgtot, double volume,
                double* tangent, double& f0, double* deepp, const double* aemx, const double* asmt,
                const double* rmatx, const double* aemxi, const double* asmti, const double* f, double /*n1*/,
                double /*n2*/) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const int mat = e.KPROP;
  const int n1s = e.NSTR1, ns = e.NSTRE;
  double dp[6] = {}, dplas[36] = {}, stres[6];
  for (int i = 0; i < n1s; ++i) {
    stres[i] = stresc[i];
    deepp[i] = 0.0;
  }

  // The trial state.
  PlasticStep ps;
  stress_invariants_v3d(k, sigma, ps.inv);
  if (m.NCRIT(mat) == 5) ps.inv.sigma_max = largest_principal_v3d(ps.inv);
  double yield = 0.0;
  equivalent_stress_v3d(m.NCRIT(mat), state[1], m.PROPS(mat, 20), m.PROPS(mat, 23), m.PROPS(mat, 24), ps.inv, yield);
  e.FREDUC = 1.0;
  if (e.PERIOD != 0.0) strfat_b3d_(k, state[3], yield, m.PROPS(mat, 7), ps.inv.smean);
  yield /= e.FREDUC;

  const double sy = state[3];
  const double tol = std::fabs(kYieldTolerance * e.TOLER * sy);
  double excess, fraction = 1.0;
  if (f0 - sy >= 0.0) {
    excess = yield - std::fabs(f0);
  } else {
    excess = yield - std::fabs(sy);
    fraction = excess / (yield - f0);
  }

  if (tol > excess) {
    flag = 1.0;
    double dlarge[36] = {};
    if (e.LARGE != 0 && e.NLAG == 2 && e.NCONST == 2) plrigil_b3d_(k, dlarge, stratc);
    for (int j = 0; j < n1s; ++j) {
      for (int i = 0; i < n1s; ++i) dlarge[i + j * 6] += d[i + j * 6];
    }
    if (e.NTYPE >= 3 && e.NTYPE <= 5) elrigi_b3d_(k, dlarge, tangent, aemx, asmt, aemxi, asmti, &flag, f);
    for (int i = 0; i < n1s; ++i) sgtot[i] = sigma[i];
    f0 = std::fabs(yield);
  } else {
    flag = 0.0;
    const double quotient = 8.0 * excess / sy;
    int parts = 0;
    if (std::isfinite(quotient) && quotient > 0.0) {
      parts = static_cast<int>(std::fmin(quotient + 1.0, kMostSubIncrements));
    }
    for (int i = 0; i < n1s; ++i) {
      sgtot[i] = presg[i] + (1.0 - fraction) * stresc[i];
      if (parts > 0) stres[i] = fraction * stresc[i] / parts;
    }
    modaux_b3d_(k, sgtot, state, d, volume, ps, dp, 2, 1, aemx, asmt, rmatx, 0.0, f);
    for (int step = 0; step < parts; ++step) {
      if (!plastic_denominator_usable(ps)) {
        stop_plastic_return_v3d(k, 0, ps.yield, state[3], "  >>>>  >>>>  DETENIDO EN -ECUAB- ", e.KGASP);
      }
      double work = 0.0;
      for (int i = 0; i < n1s; ++i) work += ps.vectf[i] * stres[i];
      double dl = ps.abeta * work;
      if (!(dl > 0.0)) dl = 0.0;
      for (int i = 0; i < n1s; ++i) {
        dp[i] = dl * ps.vectg[i];
        deepp[i] += dp[i];
      }
      double ds[6];
      matvec6(d, dp, ds, ns);
      for (int i = 0; i < n1s; ++i) sgtot[i] += stres[i] - ds[i];
      if (e.NTYPE == 3) sgtot[3] = 0.0;
      if (e.NTYPE == 4) sgtot[3] = m.PROPS(mat, 2) * (sgtot[0] + sgtot[1]);
      modaux_b3d_(k, sgtot, state, d, volume, ps, dp, 2, 2, aemx, asmt, rmatx, 0.0, f);
    }
    // Back onto the surface from above; a stress below it stays.
    if (std::fabs(ps.yield) - std::fabs(state[3]) > 0.0) {
      const double ratio = state[3] / std::fabs(ps.yield);
      for (int i = 0; i < n1s; ++i) sgtot[i] *= ratio;
      f0 = state[3];
    } else {
      f0 = std::fabs(ps.yield);
    }
    if (e.NALGO > 1) {
      plrigi_b3d_(k, ps.abeta, ps.vectg, ps.vectf, ps.dvect, d, tangent, state, dplas, aemx, asmt, aemxi, asmti,
                  stratc, strapc, f);
    }
  }

  double work = 0.0;
  for (int i = 0; i < n1s; ++i) work += sgtot[i] * deepp[i];
  e.DISID += work * volume * e.DFGRAD;
  e.DAMAG += volume * state[0] * e.DFGRAD;
  if (state[0] > 0.0) e.TTVOL += volume * e.DFGRAD;
  for (int i = 0; i < n1s; ++i) strapc[i] += deepp[i];
}

}  // namespace kesp
