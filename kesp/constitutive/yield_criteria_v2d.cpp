// The yield-criterion kit of the 2D solids over the criteria of the 3D kit.
#include "constitutive/yield_criteria_v2d.hpp"

#include <cmath>

#include "constitutive/plastic_step.hpp"
#include "constitutive/simple_damage_v2d.hpp"
#include "frame/kesp.hpp"

namespace kesp {

// Feeds four-component stresses to the 3D criteria. plinva_v2d_ gets its invariants from
// kit_invariants_v2d, which also applies the back stress, and then evaluates the criterion; the
// flow vector and the angles are passed straight on to the 3D kit. plyiel_v2d_ does no shift of
// its own, so it needs the invariants that plinva_v2d_ left, with sigma_max set for criterion 5.
void kit_invariants_v2d(Kesp& k, const double* sigma, double hkin, const double* back, const double* fgrad,
                        StressInvariants& inv) {
  const ENTEROS& e = k.ent;
  plane_invariants_v2d(k, sigma, fgrad, inv);
  if (k.mat.NTINT(e.KPROP) != 3) return;
  // Kinematic hardening: the deviator from the back stress.
  double* s = inv.devia;
  const double c = 0.6666666865348816 * hkin;
  for (int i = 0; i < e.NSTR1; ++i) s[i] -= c * back[i];
  // The reference form measures J2 through the deformation gradient, so the plain sum of squares
  // must not overwrite it.
  if (!(e.LARGE != 0 && e.NLAG == 3 && e.NTYPE <= 5)) {
    inv.varj2 = 0.5 * (s[0] * s[0] + s[1] * s[1] + s[3] * s[3]) + s[2] * s[2];
  }
  // The shift changed the deviator, so the angle found before it no longer holds.
  plane_lode_v2d(inv);
}

void plinva_v2d_(Kesp& k, const double* sigma, double phi, StressInvariants& inv, double& dfdr, double& dfdphi,
                 double& f, double hkin, const double* back, const double* fgrad) {
  const MATRICES& m = k.mat;
  const int mat = k.ent.KPROP;
  const int crit = m.NCRIT(mat);
  kit_invariants_v2d(k, sigma, hkin, back, fgrad, inv);
  // Needs the mean stress, sqrt(J2) and angle just computed, and must come before the criterion
  // reads sigma_max.
  if (crit == 5) inv.sigma_max = largest_principal_v3d(inv);
  equivalent_stress_v3d(crit, phi, m.PROPS(mat, 20), m.PROPS(mat, 23), m.PROPS(mat, 24), inv, f);
  dfdr = -1.0;
  dfdphi = criterion_angle_slope_v3d(crit, phi, m.PROPS(mat, 20), inv);
}

void plyiel_v2d_(Kesp& k, double* a, double angle, int crit, double r, double alpha, double gamma, double delta,
                 const StressInvariants& inv, double& sumsq, const double* fgrad) {
  plyiel_v3d_(k, a, angle, crit, r, alpha, gamma, delta, inv, sumsq, fgrad);
}

void planfi_v2d_(const Kesp& k, double& phi, double kappa, double& dphi) { planfi_v3d_(k, phi, kappa, dphi); }

void plansi_v2d_(const Kesp& k, double& psi, double phi) { plansi_v3d_(k, psi, phi); }

}  // namespace kesp
