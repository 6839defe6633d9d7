// Lubliner scheme: a return to the yield surface by correction passes, with linear isotropic
// and kinematic hardening.
#include "constitutive/lubliner.hpp"

#include <cmath>

#include "constitutive/explicit_return.hpp"
#include "constitutive/fatigue_factors.hpp"
#include "constitutive/law_dispatch.hpp"
#include "constitutive/lubliner_return.hpp"
#include "constitutive/plastic_tangent.hpp"
#include "constitutive/small_matrix.hpp"
#include "constitutive/tensor_maps.hpp"
#include "constitutive/yield_criteria.hpp"
#include "frame/kesp.hpp"
#include "numerics/kernels.hpp"

namespace kesp {

namespace {

constexpr int kLublinerPasses = 300;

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

// The solids' space: six components, the 3D kit.
struct SolidLublinerSpace {
  static constexpr int kLd = 6;
  Kesp& k;
  double volume;
  double* tangent;
  const double *aemx, *asmt, *rmatx, *aemxi, *asmti, *strat, *f;
  double n1, n2;

  static bool engineering_shear(int i) { return i == 2 || i == 4 || i == 5; }
  bool solid() const { return k.ent.NTYPE == 6; }
  void factors(const double* state, double& yield, double mean) {
    ENTEROS& e = k.ent;
    const MATRICES& m = k.mat;
    e.FREDUC = 1.0;
    if (e.PERIOD != 0.0) strfat_v3d_(k, state[3], yield, m.PROPS(e.KPROP, 7), mean);
    if (static_cast<int>(m.PROPS(e.KPROP, 66)) != 0 && e.ICOUP == 2) mattemp1_v3d_(k, n2, n1, 7);
  }
  void flow(const StressInvariants& inv, const double* state, double* vectf, double* vectg, double& sum) {
    lubliner_flow(k, inv, state, aemx, asmt, rmatx, vectf, vectg, sum);
  }
  static void matvec(const double* a, const double* x, double* y, int n) { matvec6(a, x, y, n); }
  double strength(const double* /*state*/) const { return k.mat.VB2_V3D[10]; }
  void plastic_tangent(double h, const double* vectg, const double* vectf, const double* dvect, const double* d,
                       const double* state, double* dplas, const double* strapc, double /*yield*/,
                       const double* /*sgtot*/) {
    plrigi_v3d_(k, h, vectg, vectf, dvect, d, tangent, state, dplas, aemx, asmt, aemxi, asmti, strat, strapc, f);
  }
  [[noreturn]] void stop(double yield, double threshold) {
    stop_plastic_return_v3d(k, 0, yield, threshold, "  >>>>  >>>>  DETENIDO EN -ECUAC- ", k.ent.KGASP);
  }
};

}  // namespace

void ecuac_v3d_(Kesp& k, double* sigma, const double* /*stresc*/, const double* /*stratc*/, double* strapc,
                const double* /*presg*/, double* state, double& flag, const double* d, double* sgtot, double volume,
                double* tangent, double* deepp, const double* strat, const double* /*stranc*/, const double* aemx,
                const double* asmt, const double* rmatx, const double* aemxi, const double* asmti, const double* f,
                double n1, double n2) {
  SolidLublinerSpace sp{k, volume, tangent, aemx, asmt, rmatx, aemxi, asmti, strat, f, n1, n2};
  lubliner_return(sp, kLublinerPasses, sigma, strapc, state, flag, d, sgtot, deepp);
}

}  // namespace kesp
