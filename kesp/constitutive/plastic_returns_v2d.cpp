// The 2D plasticity laws of codes 9 and 10 on the returns shared with the solids.
#include "constitutive/plastic_returns_v2d.hpp"

#include "constitutive/plane_return_space_v2d.hpp"
#include "constitutive/plastic_returns.hpp"
#include "frame/kesp.hpp"

namespace kesp {

namespace {

// Binds the shared return templates to the 2D family: both entries pack the point's arrays into a
// PlaneReturnSpace, pick a fixed variant and hand over, so the iteration, the energy sums and the
// addition to strapc all happen in the templates.
constexpr ExplicitReturnVariant kPlaneCode9{false, 60, false, "  >>>>  >>>>  DETENIDO EN -ECUAE- "};
// The template counts the explicit first correction as pass 1, so a limit of 60 leaves at most 59
// Newton passes.
constexpr ImplicitReturnVariant kPlaneCode10{true, 60, "  >>>>  >>>>  DETENIDO EN -ECUAF- "};

}  // namespace

void ecuae_v2d_(Kesp& k, const double* sigma, const double* /*stresc*/, double* strapc, const double* /*presg*/,
                double* state, double& flag, const double* d, double* sgtot, double volume, double* tangent,
                double* deepp, const double* aemx, const double* asmt, const double* rmatx, const double* aemxi,
                const double* asmti, const double* stratc, const double* /*stranc*/, const double* fgrad, double xi,
                double eta) {
  PlaneReturnSpace sp{k, volume, tangent, aemx, asmt, rmatx, aemxi, asmti, stratc, strapc, fgrad, xi, eta};
  // The null stress increment is allowed only because kPlaneCode9 has correct_increment false; the
  // other branch would write through it.
  explicit_return(sp, kPlaneCode9, sigma, nullptr, strapc, state, flag, d, sgtot, deepp);
}

void ecuaf_v2d_(Kesp& k, const double* sigma, const double* /*stresc*/, double* strapc, const double* /*presg*/,
                double* state, double& flag, const double* d, double* sgtot, double volume, double* tangent,
                double* deepp, const double* aemx, const double* asmt, const double* rmatx, const double* aemxi,
                const double* asmti, const double* stratc, const double* /*stranc*/, const double* fgrad, double xi,
                double eta) {
  PlaneReturnSpace sp{k, volume, tangent, aemx, asmt, rmatx, aemxi, asmti, stratc, strapc, fgrad, xi, eta};
  // sigma and sgtot must be separate arrays: each Newton residual is measured from the unchanged
  // trial stress while sgtot moves.
  implicit_return(sp, kPlaneCode10, sigma, strapc, state, flag, d, sgtot, deepp);
}

}  // namespace kesp
