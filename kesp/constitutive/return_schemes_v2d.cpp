// The 2D plasticity laws of codes 1, 2, 3 and 8.
#include "constitutive/return_schemes_v2d.hpp"

#include <cmath>

#include "constitutive/lubliner_return.hpp"
#include "constitutive/plane_return_space_v2d.hpp"
#include "constitutive/plastic_returns.hpp"
#include "constitutive/simple_damage_v2d.hpp"
#include "constitutive/yield_criteria_v2d.hpp"
#include "plane2d/tensor_maps_v2d.hpp"
#include "shell/kesp.hpp"

namespace kesp {

namespace {

constexpr ExplicitReturnVariant kPlaneCode1{true, 1000, true, "  >>>>  >>>>  DETENIDO EN -ECUAA- "};
constexpr ImplicitReturnVariant kPlaneCode8{false, 500, "  >>>>  >>>>  DETENIDO EN -ECUAD- "};
constexpr int kLublinerPlanePasses = 500;
// At most this many sub-increments of code 2: a threshold close to 0 would ask for more than
// an integer holds.
constexpr double kMostSubIncrements = 1000.0;

// The 2D space of the Lubliner passes: four components, the 2D kit.
struct PlaneLublinerSpace {
  static constexpr int kLd = 4;
  Kesp& k;
  double volume;
  double* tangent;
  const double *aemx, *asmt, *rmatx, *aemxi, *asmti, *strat, *fgrad;
  double xi, eta;

  static bool engineering_shear(int i) { return i == 2; }
  static bool solid() { return false; }
  void factors(const double* state, double& yield, double mean) {
    ENTEROS& e = k.ent;
    const MATRICES& m = k.mat;
    e.FREDUC = 1.0;
    if (e.PERIOD != 0.0) strfat_v2d_(k, state[3], yield, m.PROPS(e.KPROP, 7), mean);
    if (static_cast<int>(m.PROPS(e.KPROP, 66)) != 0 && e.ICOUP == 2) mattemp1_v2d_(k, eta, xi, 7);
  }
  // vectf from the criterion (for this model code of unit equivalent length), vectg its copy
  // carried into the mapped space with the norm of the unscaled gradient (its square in sum).
  void flow(const StressInvariants& inv, const double* state, double* vectf, double* vectg, double& sum) {
    const MATRICES& m = k.mat;
    const int mat = k.ent.KPROP, n = k.ent.NSTR1;
    plyiel_v2d_(k, vectf, state[1], m.NCRIT(mat), m.PROPS(mat, 20), m.PROPS(mat, 23), m.PROPS(mat, 24),
                m.PROPS(mat, 25), inv, sum, fgrad);
    for (int i = 0; i < 4; ++i) vectg[i] = vectf[i];
    if (m.NCRIP(mat) == 6) pfb_str_v2d_(k, vectg, rmatx, 3);
    provec_v2d_(asmt, vectg, 2, n);
    provec_v2d_(aemx, vectg, 1, n);
    double now = 0.0;
    for (int i = 0; i < n; ++i) now += vectg[i] * vectg[i];
    now = std::sqrt(now);
    if (now != 0.0) {
      const double ratio = std::sqrt(sum) / now;
      for (int i = 0; i < n; ++i) vectg[i] *= ratio;
    }
  }
  static void matvec(const double* a, const double* x, double* y, int n) { PlaneReturnSpace::matvec(a, x, y, n); }
  static double strength(const double* state) { return state[10]; }
  void plastic_tangent(double h, const double* vectg, const double* vectf, const double* dvect, const double* d,
                       const double* state, double* dplas, const double* strapc, double yield, const double* sgtot) {
    plrigi_v2d_(k, h, vectg, vectf, dvect, d, tangent, state, dplas, aemx, asmt, aemxi, asmti, strat, strapc, yield,
                fgrad, sgtot);
  }
  [[noreturn]] void stop(double yield, double threshold) {
    report_plastic_return(k, 0, yield, threshold);
    stop_v2d(k, "  >>>>  >>>>  DETENIDO EN -ECUAC- ", "", k.ent.IELEM, k.ent.KGAUS);
  }
};

}  // namespace

void ecuaa_v2d_(Kesp& k, const double* sigma, double* stresc, const double* stratc, double* strapc,
                const double* /*presg*/, double* state, double& flag, const double* d, double* sgtot, double volume,
                double* tangent, double* deepp, const double* aemx, const double* asmt, const double* rmatx,
                const double* aemxi, const double* asmti, const double* fgrad, double xi, double eta) {
  PlaneReturnSpace sp{k, volume, tangent, aemx, asmt, rmatx, aemxi, asmti, stratc, strapc, fgrad, xi, eta, 5, false,
                      true};
  explicit_return(sp, kPlaneCode1, sigma, stresc, strapc, state, flag, d, sgtot, deepp);
}

void ecuab_v2d_(Kesp& k, const double* sigma, const double* stresc, const double* stratc, double* strapc,
                const double* presg, double* state, double& flag, const double* d, double* sgtot, double volume,
                double* tangent, double& previous, double* deepp, const double* aemx, const double* asmt,
                const double* rmatx, const double* aemxi, const double* asmti, const double* fgrad, double xi,
                double eta) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const int mat = e.KPROP;
  const int n1s = e.NSTR1, ns = e.NSTRE;
  PlaneReturnSpace sp{k, volume, tangent, aemx, asmt, rmatx, aemxi, asmti, stratc, strapc, fgrad, xi, eta};
  double dp[4] = {}, dplas[16] = {}, stres[4] = {};
  for (int i = 0; i < n1s; ++i) {
    stres[i] = stresc[i];
    deepp[i] = 0.0;
  }

  // The trial state by the criterion alone.
  PlasticStep ps;
  double yield = 0.0, dfdr = 0.0, dfdphi = 0.0;
  plinva_v2d_(k, sigma, state[1], ps.inv, dfdr, dfdphi, yield, m.PROPS(mat, 32), strapc, fgrad);
  e.FREDUC = 1.0;
  if (e.PERIOD != 0.0) strfat_v2d_(k, state[3], yield, m.PROPS(mat, 7), ps.inv.smean);
  if (static_cast<int>(m.PROPS(mat, 66)) != 0 && e.ICOUP == 2) mattemp1_v2d_(k, eta, xi, 7);
  yield /= e.FREDUC;

  const double sy = state[3];
  const double tol = std::fabs(kYieldTolerance * e.TOLER * sy);
  double excess = 0.0, fraction = 1.0;
  if (previous - sy >= 0.0) {
    excess = std::fabs(yield) - std::fabs(previous);
  } else {
    excess = std::fabs(yield) - std::fabs(sy);
    fraction = excess / (std::fabs(yield) - previous);
  }

  if (tol > excess) {
    flag = 1.0;
    sp.elastic(d, flag);
    for (int i = 0; i < n1s; ++i) sgtot[i] = sigma[i];
    previous = std::fabs(yield);
  } else {
    flag = 0.0;
    // The quotient in floating point: a threshold close to 0 asks for more parts than an
    // integer holds; one that is not positive takes the increment in one.
    int parts = 1;
    if (sy > 0.0) parts = static_cast<int>(std::fmin(8.0 * excess / sy + 1.0, kMostSubIncrements));
    if (parts < 1) parts = 1;
    for (int i = 0; i < n1s; ++i) {
      sgtot[i] = presg[i] + (1.0 - fraction) * stres[i];
      stres[i] = fraction * stres[i] / parts;
    }
    sp.yield(sgtot, state, d, ps, dp, 2, 1, 0.0);
    const double nu = m.PROPS(mat, 2);
    for (int step = 0; step < parts; ++step) {
      if (!plastic_denominator_usable(ps)) sp.stop(0, ps.yield, state[3], "  >>>>  >>>>  DETENIDO EN -ECUAB- ", e.KGASP);
      double work = 0.0;
      for (int i = 0; i < n1s; ++i) work += ps.vectf[i] * stres[i];
      double dl = work * ps.abeta;
      if (!(dl > 0.0)) dl = 0.0;
      for (int i = 0; i < n1s; ++i) {
        dp[i] = dl * ps.vectg[i];
        deepp[i] += dp[i];
      }
      double ds[4];
      PlaneReturnSpace::matvec(d, dp, ds, ns);
      for (int i = 0; i < n1s; ++i) sgtot[i] += stres[i] - ds[i];
      if (e.NTYPE == 3) sgtot[3] = 0.0;
      if (e.NTYPE == 4) sgtot[3] = nu * (sgtot[0] + sgtot[1]);
      sp.yield(sgtot, state, d, ps, dp, 2, 2, 0.0);
    }
    // Back onto the surface from above; a stress below it stays.
    double ratio = 1.0;
    if (std::fabs(ps.yield) - std::fabs(state[3]) > 0.0) ratio = state[3] / std::fabs(ps.yield);
    for (int i = 0; i < n1s; ++i) sgtot[i] *= ratio;
    previous = ratio * std::fabs(ps.yield);
    if (e.NALGO > 1) sp.plastic_tangent(ps.abeta, ps.vectg, ps.vectf, ps.dvect, d, state, dplas, strapc, ps.yield, sgtot);
  }

  double work = 0.0;
  for (int i = 0; i < n1s; ++i) work += sgtot[i] * deepp[i];
  e.DISID += work * volume * e.DFGRAD;
  e.DAMAG += volume * state[0] * e.DFGRAD;
  if (state[0] > 0.0) e.TTVOL += volume * e.DFGRAD;
  for (int i = 0; i < n1s; ++i) strapc[i] += deepp[i];
}

void ecuac_v2d_(Kesp& k, double* sigma, const double* /*stresc*/, const double* /*stratc*/, double* strapc,
                const double* /*presg*/, double* state, double& flag, const double* d, double* sgtot, double volume,
                double* tangent, double* deepp, const double* strat, const double* /*stranc*/, const double* aemx,
                const double* asmt, const double* rmatx, const double* aemxi, const double* asmti,
                const double* fgrad, double xi, double eta) {
  PlaneLublinerSpace sp{k, volume, tangent, aemx, asmt, rmatx, aemxi, asmti, strat, fgrad, xi, eta};
  lubliner_return(sp, kLublinerPlanePasses, sigma, strapc, state, flag, d, sgtot, deepp);
}

void ecuad_v2d_(Kesp& k, const double* sigma, const double* /*stresc*/, double* strapc, const double* /*presg*/,
                double* state, double& flag, const double* d, double* sgtot, double volume, double* tangent,
                double* deepp, const double* aemx, const double* asmt, const double* rmatx, const double* aemxi,
                const double* asmti, const double* stratc, const double* /*stranc*/, const double* fgrad, double xi,
                double eta) {
  PlaneReturnSpace sp{k, volume, tangent, aemx, asmt, rmatx, aemxi, asmti, stratc, strapc, fgrad, xi, eta, 6, true,
                      false};
  implicit_return(sp, kPlaneCode8, sigma, strapc, state, flag, d, sgtot, deepp);
}

}  // namespace kesp
