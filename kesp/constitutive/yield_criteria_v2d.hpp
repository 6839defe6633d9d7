#pragma once
// The yield-criterion kit of the 2D solids: invariants and Lode angle of a stress of 4
// components (xx, yy, xy, zz), the equivalent stress of the material's criterion with its
// derivatives, the flow vector of a criterion and the friction and dilatancy angles. The
// criteria, flow vectors and angle laws are those of the 3D kit (yield_criteria.hpp).
#include "constitutive/yield_criteria.hpp"

namespace kesp {

struct Kesp;

// The invariants of sigma (NSTR1 components) as the 2D plasticity takes them: those of
// plane_invariants_v2d (in the reference configuration for LARGE, NLAG 3, NTYPE up to 5, fgrad
// the deformation gradient), and for a material of model code 3 the deviator shifted by
// 2/3 hkin back, J3 and the Lode angle (and J2 outside the reference form) taken after the shift.
void kit_invariants_v2d(Kesp& k, const double* sigma, double hkin, const double* back, const double* fgrad,
                        StressInvariants& inv);

// Invariants, Lode angle and the equivalent stress f of the material's criterion NCRIT (1 to 5;
// other codes leave f) at the stress sigma with the friction angle phi; the largest principal
// stress only for criterion 5. dfdr is -1, dfdphi the derivative of f with phi (Drucker-Prager,
// and Mohr-Coulomb but 0 at phi = 0; 0 for the others). f is not divided by FREDUC.
void plinva_v2d_(Kesp& k, const double* sigma, double phi, StressInvariants& inv, double& dfdr, double& dfdphi,
                 double& f, double hkin, const double* back, const double* fgrad);

// Flow vector a (NSTR1 components, engineering shear) of criterion crit with the angle and the
// columns r, alpha, gamma, delta (20, 23, 24, 25 of the yield function, 26 to 29 of the
// potential); sumsq the sum of its squares. sqrt(J2) = 0 leaves a and sumsq. Under LARGE with
// NLAG 3 the reference-configuration von Mises flow of fgrad replaces it.
void plyiel_v2d_(Kesp& k, double* a, double angle, int crit, double r, double alpha, double gamma, double delta,
                 const StressInvariants& inv, double& sumsq, const double* fgrad);

// The friction angle and its rate with kappa (column 6 the largest angle; the rate is 0 at
// kappa = 0), and the dilatancy angle that goes with the friction angle (columns 5 and 6).
void planfi_v2d_(const Kesp& k, double& phi, double kappa, double& dphi);
void plansi_v2d_(const Kesp& k, double& psi, double phi);

}  // namespace kesp
