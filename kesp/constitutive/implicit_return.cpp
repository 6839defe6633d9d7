// Plastic integration by the backward-Euler return with Newton passes.
#include "constitutive/implicit_return.hpp"

#include <cmath>

#include "constitutive/plastic_returns.hpp"

namespace kesp {

namespace {

// The two variants differ in the leading flag and in the routine named by the stop message; the
// count is the same.
constexpr ImplicitReturnVariant kCode8{false, 60, "  >>>>  >>>>  DETENIDO EN -ECUAD- "};
constexpr ImplicitReturnVariant kCode10{true, 60, "  >>>>  >>>>  DETENIDO EN -ECUAF- "};

// Common body of both codes: it binds the point's arrays to a SolidReturnSpace and leaves the
// algorithm to implicit_return, so a change here reaches codes 8 and 10 alike.
void implicit_return_v3d(Kesp& k, const ImplicitReturnVariant& v, const double* sigma, double* strapc,
                         double* state, double& flag, const double* d, double* sgtot, double volume, double* tangent,
                         double* deepp, const double* aemx, const double* asmt, const double* rmatx,
                         const double* aemxi, const double* asmti, const double* stratc, const double* f, double n1,
                         double n2) {
  SolidReturnSpace sp{k, volume, tangent, aemx, asmt, rmatx, aemxi, asmti, stratc, f, n1, n2};
  implicit_return(sp, v, sigma, strapc, state, flag, d, sgtot, deepp);
}

}  // namespace

// The return works from the trial stress sigma alone, so the step's stress increment and starting
// stress stay unnamed. Unlike in ecuab_v3d_, stratc comes after asmti and there is no f0; a call
// copied from there needs its arguments reordered.
void ecuad_v3d_(Kesp& k, const double* sigma, const double* /*stresc*/, double* strapc, const double* /*presg*/,
                double* state, double& flag, const double* d, double* sgtot, double volume, double* tangent,
                double* deepp, const double* aemx, const double* asmt, const double* rmatx, const double* aemxi,
                const double* asmti, const double* stratc, const double* /*stranc*/, const double* f, double n1,
                double n2) {
  implicit_return_v3d(k, kCode8, sigma, strapc, state, flag, d, sgtot, volume, tangent, deepp, aemx, asmt, rmatx, aemxi,
                      asmti, stratc, f, n1, n2);
}

// Same argument list as ecuad_v3d_, so a caller can switch between the two by name only. Here too
// n1 and n2 are handed on to the space, whereas ecuab_v3d_ ignores them.
void ecuaf_v3d_(Kesp& k, const double* sigma, const double* /*stresc*/, double* strapc, const double* /*presg*/,
                double* state, double& flag, const double* d, double* sgtot, double volume, double* tangent,
                double* deepp, const double* aemx, const double* asmt, const double* rmatx, const double* aemxi,
                const double* asmti, const double* stratc, const double* /*stranc*/, const double* f, double n1,
                double n2) {
  implicit_return_v3d(k, kCode10, sigma, strapc, state, flag, d, sgtot, volume, tangent, deepp, aemx, asmt, rmatx, aemxi,
                      asmti, stratc, f, n1, n2);
}

}  // namespace kesp
