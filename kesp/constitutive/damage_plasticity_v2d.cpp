// Damage combined with the backward-Euler plastic return at a point of a 2D solid.
#include "constitutive/damage_plasticity_v2d.hpp"

#include <cmath>

#include "constitutive/generalised_damage_v2d.hpp"
#include "constitutive/return_schemes_v2d.hpp"
#include "constitutive/simple_damage_v2d.hpp"
#include "frame/kesp.hpp"

namespace kesp {

// Couples a damage law with the plastic return ecuad_v2d_ for four-component plane vectors, the
// two passing data through the layer record VB2_V2D. The damage law must run first, since the
// factor 1 - damage is formed from word 6 of that record. ecuag_v2d_ returns the undamaged stress
// and scales the result, whereas ecuah_v2d_ scales stress and stiffness and then returns them. In
// each, the tangent block is offered to the damage law first and to the return last.
void ecuag_v2d_(Kesp& k, double* sigma, const double* stresc, double* strapc, const double* presg, const double* d,
                double* sgtot, double volume, double* deepp, const double* aemx, const double* asmt,
                const double* rmatx, const double* aemxi, const double* asmti, const double* stratc,
                const double* stranc, const double* fgrad, double xi, double eta) {
  const ENTEROS& e = k.ent;
  double* vb2 = k.mat.VB2_V2D.data();
  double* tangent = vb2 + e.IB2_1;
  const int n1s = e.NSTR1;
  double trial[4] = {}, returned[4] = {}, elastic[4] = {}, dcopy[16];
  for (int i = 0; i < n1s; ++i) {
    // Copied before the damage law receives the writable sigma; components from NSTR1 on stay
    // zero.
    trial[i] = returned[i] = sigma[i];
    elastic[i] = stratc[i] - strapc[i];
  }
  // The damage law may pull its matrix back in place.
  for (int i = 0; i < 16; ++i) dcopy[i] = d[i];
  // The damage law writes its equivalent stress into words 4 and 12; the return renews them
  // from its hardening at its first evaluation.
  degraa_v2d_(k, sigma, vb2, vb2[8], dcopy, sgtot, tangent, elastic, volume, asmti, aemx, fgrad, xi, eta);
  // Kept apart because the return gets word 9 as its own flag and may replace it; 0 there marks an
  // inelastic layer, so the smaller of the two flags lets either law's 0 survive.
  const double damage_flag = vb2[8];
  ecuad_v2d_(k, trial, stresc, strapc, presg, vb2, vb2[8], d, returned, volume, tangent, deepp, aemx, asmt, rmatx,
             aemxi, asmti, stratc, stranc, fgrad, xi, eta);
  // Inelastic when either law loaded.
  vb2[8] = std::fmin(vb2[8], damage_flag);
  // The damage acts on the stress only after plasticity: a returned 50 with damage 0.2 gives 40.
  const double integrity = 1.0 - vb2[5];
  for (int i = 0; i < n1s; ++i) sgtot[i] = integrity * returned[i];
}

void ecuah_v2d_(Kesp& k, double* sigma, const double* stresc, double* strapc, const double* presg, const double* d,
                double* sgtot, double volume, double* deepp, const double* aemx, const double* asmt,
                const double* rmatx, const double* aemxi, const double* asmti, const double* stratc,
                const double* stranc, const double* /*dmanx*/, double xi, double eta) {
  const ENTEROS& e = k.ent;
  double* vb2 = k.mat.VB2_V2D.data();
  double* tangent = vb2 + e.IB2_1;
  // The deformation gradient comes from the run context, as the argument in its usual place is not
  // read here; the context must therefore hold this point's gradient before the call.
  const double* fgrad = k.plane_law.LAW_FGRAD;
  const int n1s = e.NSTR1;
  double dcopy[16];
  for (int i = 0; i < 16; ++i) dcopy[i] = d[i];
  degrab_v2d_(k, sigma, vb2, vb2[8], dcopy, sgtot, tangent, stratc, asmti, aemx, fgrad, xi, eta);
  const double damage_flag = vb2[8];
  // Needed before the return, unlike in ecuag_v2d_, because it scales the return's input.
  const double integrity = 1.0 - vb2[5];
  double damaged[16], returned[4] = {};
  for (int i = 0; i < 16; ++i) damaged[i] = d[i];
  for (int j = 0; j < n1s; ++j) {
    for (int i = 0; i < n1s; ++i) damaged[i + 4 * j] = integrity * d[i + 4 * j];
  }
  // The trial stress must carry the same factor as the matrix: with damage 0.2, 50 over 100
  // becomes 40 over 80, so the elastic strain stays 0.5.
  for (int i = 0; i < n1s; ++i) sigma[i] = returned[i] = integrity * sigma[i];
  ecuad_v2d_(k, sigma, stresc, strapc, presg, vb2, vb2[8], damaged, returned, volume, tangent, deepp, aemx, asmt,
             rmatx, aemxi, asmti, stratc, stranc, fgrad, xi, eta);
  vb2[8] = std::fmin(vb2[8], damage_flag);
  // The returned stress is already a damaged one and goes out unscaled.
  for (int i = 0; i < n1s; ++i) sgtot[i] = returned[i];
}

}  // namespace kesp
