// The plasticity with fibres and the place of a user's law at a point of a 2D solid.
#include "constitutive/fibre_user_laws_v2d.hpp"

#include "constitutive/return_schemes_v2d.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"

namespace kesp {

void ecuai_v2d_(Kesp& k, const double* sigma, double* stresc, const double* stratc, double* strapc,
                const double* presg, double* state, double& flag, const double* d, double* sgtot, double volume,
                double* tangent, double* deepp, const double* aemx, const double* asmt, const double* rmatx,
                const double* aemxi, const double* asmti, const double* /*dmanx*/, const double* /*strapm*/,
                const double* fgrad, double xi, double eta) {
  ecuaa_v2d_(k, sigma, stresc, stratc, strapc, presg, state, flag, d, sgtot, volume, tangent, deepp, aemx, asmt,
             rmatx, aemxi, asmti, fgrad, xi, eta);
}

void ecuaj_v2d_(Kesp& k, double* deepp) {
  for (int i = 0; i < k.ent.NSTR1; ++i) deepp[i] = 0.0;
  stop_v2d(k, "  >>>>  >>>>  DETENIDO EN -ECUAJ- ", "", k.ent.IELEM, static_cast<double>(k.ent.KGAUS));
}

}  // namespace kesp
