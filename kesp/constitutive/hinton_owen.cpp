// Hinton-Owen plastic integration with sub-increments.
#include "constitutive/hinton_owen.hpp"

#include <cmath>

#include "constitutive/explicit_return.hpp"
#include "constitutive/hinton_owen_return.hpp"
#include "constitutive/plastic_step.hpp"
#include "constitutive/plastic_tangent.hpp"
#include "constitutive/second_kit.hpp"
#include "constitutive/small_matrix.hpp"
#include "constitutive/yield_criteria.hpp"
#include "frame/kesp.hpp"

namespace kesp {

namespace {

// The solids' space on the second kit: six components, F against |sigmaY|, an elastic tangent
// stored for the plane types 3 to 5 only.
struct SolidHintonOwenSpace {
  // Stride of the work arrays: hinton_owen_return sizes its vectors by it, and component (i, j) of
  // a matrix lies at i + 6 j, even when NSTR1 is below 6.
  static constexpr int kLd = 6;
  Kesp& k;
  double volume;
  double* tangent;
  const double *aemx, *asmt, *rmatx, *aemxi, *asmti, *stratc, *f;

  // Only the threshold loses its sign. With a threshold of 0 the result is the equivalent stress
  // itself, which the return uses to form the elastic fraction.
  static double excess(double yield, double threshold) { return yield - std::fabs(threshold); }
  // Must run before path_yield, which divides by the FREDUC left here. Resetting it to 1 first
  // keeps the factor of a previous point out of this one when PERIOD is 0.
  double trial_yield(const double* sigma, const double* state, StressInvariants& inv) {
    ENTEROS& e = k.ent;
    const MATRICES& m = k.mat;
    const int mat = e.KPROP;
    stress_invariants_v3d(k, sigma, inv);
    if (m.NCRIT(mat) == 5) inv.sigma_max = largest_principal_v3d(inv);
    double yield = 0.0;
    equivalent_stress_v3d(m.NCRIT(mat), state[1], m.PROPS(mat, 20), m.PROPS(mat, 23), m.PROPS(mat, 24), inv, yield);
    e.FREDUC = 1.0;
    if (e.PERIOD != 0.0) strfat_b3d_(k, state[3], yield, m.PROPS(mat, 7), inv.smean);
    return yield / e.FREDUC;
  }
  // The halving in reentry_fraction calls this many times per step, so it is const and leaves out
  // strfat_b3d_: every stress probed is measured with the one FREDUC of the trial.
  double path_yield(const double* sigma, const double* state) const {
    const MATRICES& m = k.mat;
    const int mat = k.ent.KPROP;
    StressInvariants inv;
    stress_invariants_v3d(k, sigma, inv);
    if (m.NCRIT(mat) == 5) inv.sigma_max = largest_principal_v3d(inv);
    double yield = 0.0;
    equivalent_stress_v3d(m.NCRIT(mat), state[1], m.PROPS(mat, 20), m.PROPS(mat, 23), m.PROPS(mat, 24), inv, yield);
    return yield / k.ent.FREDUC;
  }
  // A quotient that is not finite (sigmaY 0) or not positive gives no sub-increment.
  static int parts(double excess, double threshold) {
    // An excess of 50 over a threshold of 200 gives 8 * 50 / 200 = 2, hence 3 sub-increments; an
    // excess of 10 gives 0.4, hence 1. The cap is applied before the cast because converting a
    // double too large for an int is undefined.
    const double quotient = 8.0 * excess / threshold;
    if (std::isfinite(quotient) && quotient > 0.0) return static_cast<int>(std::fmin(quotient + 1.0, kMostSubIncrements));
    return 0;
  }
  // After the scaling the stress lies on the surface, so f0 takes the threshold and the next
  // step's yield test starts from it.
  static double on_surface(double /*ratio*/, double /*yield*/, double threshold) { return threshold; }
  void yield(const double* s, double* state, const double* d, PlasticStep& ps, const double* dp, int flow, int update,
             double kappa0) {
    modaux_b3d_(k, s, state, d, volume, ps, dp, flow, update, aemx, asmt, rmatx, kappa0, f);
  }
  static void matvec(const double* a, const double* x, double* y, int n) { matvec6(a, x, y, n); }
  void elastic(const double* d, double& flag) {
    const ENTEROS& e = k.ent;
    double dlarge[36] = {};
    if (e.LARGE != 0 && e.NLAG == 2 && e.NCONST == 2) plrigil_b3d_(k, dlarge, stratc);
    // Added, not assigned, so that the plrigil_b3d_ term survives; without that term dlarge is
    // zero and the sum is d alone.
    for (int j = 0; j < e.NSTR1; ++j) {
      for (int i = 0; i < e.NSTR1; ++i) dlarge[i + j * 6] += d[i + j * 6];
    }
    if (e.NTYPE >= 3 && e.NTYPE <= 5) elrigi_b3d_(k, dlarge, tangent, aemx, asmt, aemxi, asmti, &flag, f);
  }
  void plastic_tangent(double h, const double* g, const double* fl, const double* dv, const double* d,
                       const double* state, double* dplas, const double* strapc, double /*yield*/,
                       const double* /*sgtot*/) {
    plrigi_b3d_(k, h, g, fl, dv, d, tangent, state, dplas, aemx, asmt, aemxi, asmti, stratc, strapc, f);
  }
  [[noreturn]] void stop(int limit, double yield, double threshold, const char* message, double point) {
    stop_plastic_return_v3d(k, limit, yield, threshold, message, point);
  }
};

}  // namespace

void ecuab_v3d_(Kesp& k, const double* sigma, const double* stresc, const double* stratc, double* strapc,
                const double* presg, double* state, double& flag, const double* d, double* sgtot, double volume,
                double* tangent, double& f0, double* deepp, const double* aemx, const double* asmt,
                const double* rmatx, const double* aemxi, const double* asmti, const double* f, double /*n1*/,
                double /*n2*/) {
  // Aggregate initialisation follows the declaration order of the members. Most are plain const
  // double pointers, so two swapped here would still compile.
  SolidHintonOwenSpace sp{k, volume, tangent, aemx, asmt, rmatx, aemxi, asmti, stratc, f};
  hinton_owen_return(sp, sigma, stresc, strapc, presg, state, flag, d, sgtot, f0, deepp);
}

}  // namespace kesp
