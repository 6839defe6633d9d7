// The 2D plasticity laws of codes 1, 2, 3 and 8.
#include "constitutive/return_schemes_v2d.hpp"

#include <cmath>

#include "constitutive/hinton_owen_return.hpp"
#include "constitutive/lubliner_return.hpp"
#include "constitutive/plane_return_space_v2d.hpp"
#include "constitutive/plastic_returns.hpp"
#include "constitutive/simple_damage_v2d.hpp"
#include "constitutive/tensor_maps_v2d.hpp"
#include "constitutive/yield_criteria_v2d.hpp"
#include "frame/kesp.hpp"

namespace kesp {

namespace {

// Connects four plane plasticity laws to shared return algorithms. Each entry point packs the
// point's arrays into a space object, which refers to the caller's data instead of copying it, and
// passes that object to the algorithm of its law. The algorithm works through the space for what
// is particular to two dimensions: criterion, flow, mapping, tangent and the stop message. The
// fatigue and temperature factors travel through FREDUC in the shared record, so the function that
// sets it has to run before those that divide by it.
constexpr ExplicitReturnVariant kPlaneCode1{true, 1000, true, "  >>>>  >>>>  DETENIDO EN -ECUAA- "};
constexpr ImplicitReturnVariant kPlaneCode8{false, 500, "  >>>>  >>>>  DETENIDO EN -ECUAD- "};
constexpr int kLublinerPlanePasses = 500;

// The 2D space of code 2's sub-increments: the trial by the criterion alone (fatigue and the
// temperature of a coupled run), |F| against the point's last magnitude, one sub-increment when
// the threshold is not positive, the scaled |F| kept.
struct PlaneHintonOwenSpace : PlaneReturnSpace {
  double trial_yield(const double* sigma, const double* state, StressInvariants& inv) {
    ENTEROS& e = k.ent;
    const MATRICES& m = k.mat;
    const int mat = e.KPROP;
    double yield = 0.0, dfdr = 0.0, dfdphi = 0.0;
    plinva_v2d_(k, sigma, state[1], inv, dfdr, dfdphi, yield, m.PROPS(mat, 32), strapc, fgrad);
    // Without this reset the factor of an earlier evaluation would carry over whenever neither
    // branch below sets a new one.
    e.FREDUC = 1.0;
    // Needs the yield value and mean stress that plinva_v2d_ has just produced, so it cannot move
    // above that call.
    if (e.PERIOD != 0.0) strfat_v2d_(k, state[3], yield, m.PROPS(mat, 7), inv.smean);
    if (static_cast<int>(m.PROPS(mat, 66)) != 0 && e.ICOUP == 2) mattemp1_v2d_(k, eta, xi, 7);
    return yield / e.FREDUC;
  }
  // Evaluates the criterion for another stress but leaves FREDUC as trial_yield set it, so both
  // values are reduced alike and can be compared. The invariants are local and dropped.
  double path_yield(const double* sigma, const double* state) const {
    StressInvariants inv;
    double yield = 0.0, dfdr = 0.0, dfdphi = 0.0;
    plinva_v2d_(k, sigma, state[1], inv, dfdr, dfdphi, yield, k.mat.PROPS(k.ent.KPROP, 32), strapc, fgrad);
    return yield / k.ent.FREDUC;
  }
  static int parts(double excess, double threshold) {
    // Written as a negation so that a threshold that is not a number also ends here with one part.
    if (!(threshold > 0.0)) return 1;
    // An excess of 50 over a threshold of 200 gives 8 * 50 / 200 + 1 = 3 parts. The cap is applied
    // before the conversion to int, so a tiny threshold cannot overflow it.
    const int count = static_cast<int>(std::fmin(8.0 * excess / threshold + 1.0, kMostSubIncrements));
    // A negative excess can bring the count to zero or below; one part is the least.
    return count < 1 ? 1 : count;
  }
  // A ratio of 0.8 and F = -250 give 200: the kept magnitude is never negative for a positive
  // ratio.
  static double on_surface(double ratio, double yield, double /*threshold*/) { return ratio * std::fabs(yield); }
};

// The 2D space of the Lubliner passes: four components, the 2D kit.
struct PlaneLublinerSpace {
  // Stride of the 4x4 column-major matrices, independent of how many components are active.
  static constexpr int kLd = 4;
  Kesp& k;
  double volume;
  double* tangent;
  const double *aemx, *asmt, *rmatx, *aemxi, *asmti, *strat, *fgrad;
  double xi, eta;

  // Component 2 (xy) is the one shear here; strains hold it as twice the tensor value, which
  // matters wherever stress-like and strain-like vectors are combined.
  static bool engineering_shear(int i) { return i == 2; }
  static bool solid() { return false; }
  // Sets FREDUC for the current stress but, unlike trial_yield, does not divide yield by it; that
  // is left to the caller.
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
    // The flow starts from the criterion's vector whatever NCRIP says; code 6 only adds the
    // material rotation below. All four words are copied, also when fewer are active.
    for (int i = 0; i < 4; ++i) vectg[i] = vectf[i];
    if (m.NCRIP(mat) == 6) pfb_str_v2d_(k, vectg, rmatx, 3);
    provec_v2d_(asmt, vectg, 2, n);
    provec_v2d_(aemx, vectg, 1, n);
    double now = 0.0;
    for (int i = 0; i < n; ++i) now += vectg[i] * vectg[i];
    now = std::sqrt(now);
    if (now != 0.0) {
      // Restores the length, so the mapping changes only the direction of the flow. This is done
      // for every NLAG, whereas modaux_v2d_ leaves it out for NLAG 3.
      const double ratio = std::sqrt(sum) / now;
      for (int i = 0; i < n; ++i) vectg[i] *= ratio;
    }
  }
  static void matvec(const double* a, const double* x, double* y, int n) { PlaneReturnSpace::matvec(a, x, y, n); }
  static double strength(const double* state) { return state[10]; }
  void plastic_tangent(double h, const double* vectg, const double* vectf, const double* dvect, const double* d,
                       const double* state, double* dplas, const double* strapc, double yield, const double* sgtot) {
    // The plastic strain comes from the caller because it grows pass by pass; the total strain is
    // fixed for the step and kept in the space.
    plrigi_v2d_(k, h, vectg, vectf, dvect, d, tangent, state, dplas, aemx, asmt, aemxi, asmti, strat, strapc, yield,
                fgrad, sgtot);
  }
  [[noreturn]] void stop(double yield, double threshold) {
    // The report must come first, because the next call ends the run and does not return.
    report_plastic_return(k, 0, yield, threshold);
    stop_v2d(k, "  >>>>  >>>>  DETENIDO EN -ECUAC- ", "", k.ent.IELEM, k.ent.KGAUS);
  }
};

}  // namespace

void ecuaa_v2d_(Kesp& k, const double* sigma, double* stresc, const double* stratc, double* strapc,
                const double* /*presg*/, double* state, double& flag, const double* d, double* sgtot, double volume,
                double* tangent, double* deepp, const double* aemx, const double* asmt, const double* rmatx,
                const double* aemxi, const double* asmti, const double* fgrad, double xi, double eta) {
  // The members are filled by position. Many neighbours are pointers of the same type, so a
  // swapped pair would compile and silently exchange, say, two mappings.
  PlaneReturnSpace sp{k, volume, tangent, aemx, asmt, rmatx, aemxi, asmti, stratc, strapc, fgrad, xi, eta, 5, false,
                      true};
  explicit_return(sp, kPlaneCode1, sigma, stresc, strapc, state, flag, d, sgtot, deepp);
}

void ecuab_v2d_(Kesp& k, const double* sigma, const double* stresc, const double* stratc, double* strapc,
                const double* presg, double* state, double& flag, const double* d, double* sgtot, double volume,
                double* tangent, double& previous, double* deepp, const double* aemx, const double* asmt,
                const double* rmatx, const double* aemxi, const double* asmti, const double* fgrad, double xi,
                double eta) {
  // The inner braces fill the PlaneReturnSpace base. They stop after eta, so the three settings
  // that codes 1 and 8 give explicitly keep their defaults here.
  PlaneHintonOwenSpace sp{{k, volume, tangent, aemx, asmt, rmatx, aemxi, asmti, stratc, strapc, fgrad, xi, eta}};
  hinton_owen_return(sp, sigma, stresc, strapc, presg, state, flag, d, sgtot, previous, deepp);
}

void ecuac_v2d_(Kesp& k, double* sigma, const double* /*stresc*/, const double* /*stratc*/, double* strapc,
                const double* /*presg*/, double* state, double& flag, const double* d, double* sgtot, double volume,
                double* tangent, double* deepp, const double* strat, const double* /*stranc*/, const double* aemx,
                const double* asmt, const double* rmatx, const double* aemxi, const double* asmti,
                const double* fgrad, double xi, double eta) {
  // This space has no plastic strain member; strapc goes straight to the algorithm, which updates
  // it along with sigma.
  PlaneLublinerSpace sp{k, volume, tangent, aemx, asmt, rmatx, aemxi, asmti, strat, fgrad, xi, eta};
  lubliner_return(sp, kLublinerPlanePasses, sigma, strapc, state, flag, d, sgtot, deepp);
}

void ecuad_v2d_(Kesp& k, const double* sigma, const double* /*stresc*/, double* strapc, const double* /*presg*/,
                double* state, double& flag, const double* d, double* sgtot, double volume, double* tangent,
                double* deepp, const double* aemx, const double* asmt, const double* rmatx, const double* aemxi,
                const double* asmti, const double* stratc, const double* /*stranc*/, const double* fgrad, double xi,
                double eta) {
  // stratc comes late in this parameter list, after the mappings, but keeps its usual place before
  // strapc in the space.
  PlaneReturnSpace sp{k, volume, tangent, aemx, asmt, rmatx, aemxi, asmti, stratc, strapc, fgrad, xi, eta, 6, true,
                      false};
  implicit_return(sp, kPlaneCode8, sigma, strapc, state, flag, d, sgtot, deepp);
}

}  // namespace kesp
