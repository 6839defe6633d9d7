#pragma once
// The plastic step of a point: what the plastic schemes learn of a stress state.
#include <cmath>

#include "constitutive/yield_criteria.hpp"

namespace kesp {

struct Kesp;

// Results of modaux_v3d_ for one stress state; vectf and vectg carry over between calls of
// one scheme when the flow vectors are kept (flow switch other than 2).
struct PlasticStep {
  double vectf[6] = {};  // flow vector of the yield function
  double vectg[6] = {};  // flow vector of the plastic potential (mapped)
  double dvect[6] = {};  // D vectf
  StressInvariants inv;  // mean stress, deviator, J2, J3, Lode angle, largest principal stress
  double dfdsy = 0.0;    // dF/dsigmaY
  double dfdphi = 0.0;   // dF/dphi
  double yield = 0.0;    // equivalent stress F (over FREDUC and the scale factor)
  double denominator = 0.0;  // H/s + vectg . dvect
  double abeta = 0.0;        // 1 / denominator
};

// From the stress sigma and the point's internal variables (state: the layer record from word
// 1: kappa, phi, psi, sigmaY, H, ..., word 11 the scale factor, word 12 sigmaY FREDUC): the
// invariants, F, the flow vectors (anew when flow is 2), the hardening update of the plastic
// strain increment dstrp (update 2 adds to kappa), dvect and the inverse plastic denominator.
// d is the elastic matrix, aemx and asmt the mapping tensors, rmatx the material rotation,
// kappa0 kappa at the start of the increment, f the deformation gradient, n1 and n2 the
// natural coordinates of the point.
void modaux_v3d_(Kesp& k, const double* sigma, double* state, const double* d, double volume, PlasticStep& ps,
                 const double* dstrp, int flow, int update, const double* aemx, const double* asmt,
                 const double* rmatx, double kappa0, const double* f, double n1, double n2,
                 PlasticKit kit = PlasticKit::first);
// The second kit's: no temperature factor, the flow of the potential carried to the current
// configuration only for the plane types, and the second kit's hardening.
void modaux_b3d_(Kesp& k, const double* sigma, double* state, const double* d, double volume, PlasticStep& ps,
                 const double* dstrp, int flow, int update, const double* aemx, const double* asmt,
                 const double* rmatx, double kappa0, const double* f);

// dF/dphi of criterion code with the friction angle phi and the ratio column (20): Drucker-
// Prager (4) exactly, Mohr-Coulomb (3) with R / tan^2(pi/4 + phi/2) held; 0 for the other codes
// and, by choice, for Mohr-Coulomb at sin phi = 0.
double criterion_angle_slope_v3d(int code, double phi, double ratio, const StressInvariants& inv);

// The plastic denominator H/s + vectg . dvect over the ns stress components, hs being H/s, and
// its inverse. A softening that cancels the elastic term to round-off counts as a zero
// denominator.
inline void set_plastic_denominator(PlasticStep& ps, double hs, int ns) {
  double gdg = 0.0;
  for (int i = 0; i < ns; ++i) gdg += ps.vectg[i] * ps.dvect[i];
  const double den = hs + gdg;
  ps.denominator = std::fabs(den) <= 1.0e-12 * (std::fabs(hs) + std::fabs(gdg)) ? 0.0 : den;
  ps.abeta = 1.0 / ps.denominator;
}

// The plastic denominator can be inverted: not 0 and finite.
inline bool plastic_denominator_usable(const PlasticStep& ps) {
  return ps.denominator != 0.0 && std::isfinite(ps.denominator) && std::isfinite(ps.abeta);
}

}  // namespace kesp
