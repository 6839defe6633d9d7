// Lubliner scheme: a return to the yield surface by correction passes, with linear isotropic
// and kinematic hardening.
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
// The residual is taken as met within this fraction of the stress even when the solver's
// tolerance asks for less than round-off allows.
constexpr double kRoundOff = 1e-12;

// The flow vectors of the scheme at the deviator inv: vectf from the criterion (normalised for
// this model code to unit equivalent length), vectg its copy carried into the mapped space
// with the unscaled norm; sum: the squared norm of the unscaled gradient.
void lubliner_flow(Kesp& k, const StressInvariants& inv, const double* state, const double* aemx, const double* asmt,
                   const double* rmatx, double* vectf, double* vectg, double& sum) {
  const MATRICES& m = k.mat;
  const int mat = k.ent.KPROP, n = k.ent.NSTR1;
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

void ecuac_v3d_(Kesp& k, double* sigma, const double* /*stresc*/, const double* /*stratc*/, double* strapc,
                const double* /*presg*/, double* state, double& flag, const double* d, double* sgtot, double volume,
                double* tangent, double* deepp, const double* strat, const double* /*stranc*/, const double* aemx,
                const double* asmt, const double* rmatx, const double* aemxi, const double* asmti, const double* f,
                double n1, double n2) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const int mat = e.KPROP;
  const int n1s = e.NSTR1, ns = e.NSTRE;
  const bool solid = e.NTYPE == 6;
  auto col = [&m, mat](int c) { return m.PROPS(mat, c); };
  const double hk = col(32), eta = col(34);
  // The threshold, equivalent plastic strain and plastic strain at entry; the hardening
  // modulus (word 5) is the slope of the threshold against the equivalent plastic strain.
  const double sy0 = state[3], kappa0 = state[0], h = state[4];
  double strap0[6] = {};
  for (int i = 0; i < n1s; ++i) strap0[i] = strapc[i];
  // Engineering shears hold twice the tensor component: a back stress of 2/3 Hk times the
  // plastic strain tensor takes half of them, and so does the tensor norm of a strain.
  double half[6];
  for (int i = 0; i < 6; ++i) half[i] = (i == 2 || i == 4 || i == 5) ? 0.5 : 1.0;
  double dplas[36] = {};
  double yield = 0.0, reduced = 0.0, excess = 0.0, tolerance = 0.0;
  double vectf[6] = {}, vectg[6] = {};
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
    for (int i = 0; i < n1s; ++i) inv.devia[i] -= kTwoThirds * hk * half[i] * strapc[i];
    deviator_invariants_v3d(k, inv);
    if (m.NCRIT(mat) == 5) inv.sigma_max = largest_principal_v3d(inv);
    equivalent_stress_v3d(m.NCRIT(mat), state[1], col(20), col(23), col(24), inv, yield);
    e.FREDUC = 1.0;
    if (e.PERIOD != 0.0) strfat_v3d_(k, state[3], yield, col(7), inv.smean);
    if (static_cast<int>(col(66)) != 0 && e.ICOUP == 2) mattemp1_v3d_(k, n2, n1, 7);
    reduced = yield / e.FREDUC;

    // Hardening residual: the equivalent stress against the threshold hardened by the
    // equivalent plastic strain of this call. Before any flow a stress inside the surface
    // leaves nothing to correct.
    const double flowed = state[0] - kappa0;
    const double threshold = sy0 + h * flowed;
    excess = reduced - threshold;
    tolerance = std::fmax(kYieldTolerance * e.TOLER, kRoundOff) * std::fmax(std::fabs(threshold), std::fabs(reduced));
    const double residual = flowed <= 0.0 && excess < 0.0 ? 0.0 : excess;
    const double measure = std::fabs(residual);
    if (measure <= tolerance) break;
    if (!std::isfinite(measure) || ++passes >= kLublinerPasses) {
      stop_plastic_return_v3d(k, 0, reduced, threshold, "  >>>>  >>>>  DETENIDO EN -ECUAC- ", e.KGASP);
    }

    // One correction along the flow at the current stress: the multiplier that brings the
    // linearised residual to zero (elastic, kinematic and isotropic parts), divided by eta.
    // A pass never takes back more equivalent plastic strain than the call has made.
    double sum = 0.0;
    lubliner_flow(k, inv, state, aemx, asmt, rmatx, vectf, vectg, sum);
    double gradient[6] = {};
    const double scale = std::sqrt(0.6666666865348816 * sum) / (e.PERIOD != 0.0 ? 1.0 : e.FREDUC);
    for (int i = 0; i < n1s; ++i) gradient[i] = vectf[i] * scale;
    double dg[6];
    matvec6(d, vectg, dg, ns);
    double elastic = 0.0, kinematic = 0.0, length = 0.0;
    for (int i = 0; i < ns; ++i) elastic += gradient[i] * dg[i];
    for (int i = 0; i < n1s; ++i) {
      kinematic += kTwoThirds * gradient[i] * half[i] * vectg[i];
      length += half[i] * vectg[i] * vectg[i];
    }
    length = std::sqrt(kTwoThirds * length);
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
    lubliner_flow(k, inv, state, aemx, asmt, rmatx, vectf, vectg, sum);
    double dvect[6];
    matvec6(d, vectf, dvect, ns);
    if (e.NTYPE == 3) dvect[3] = 0.0;
    // vectf is the gradient scaled to unit equivalent length: the hardening terms of the
    // plastic denominator take the same scale.
    const double scale = std::sqrt(0.6666666865348816 * sum) / (e.PERIOD != 0.0 ? 1.0 : e.FREDUC);
    double kinematic = 0.0, length = 0.0;
    for (int i = 0; i < n1s; ++i) {
      kinematic += kTwoThirds * vectf[i] * half[i] * vectg[i];
      length += half[i] * vectg[i] * vectg[i];
    }
    length = std::sqrt(kTwoThirds * length);
    double den = (hk * kinematic + h * length / scale) / m.VB2_V3D[10];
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
