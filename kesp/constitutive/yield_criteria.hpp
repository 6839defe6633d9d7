#pragma once
// Yield and plastic-potential criteria of the plasticity laws: the equivalent stress, its
// gradient (the flow vector) and the evolution of the friction and dilatancy angles.
// Stress vectors are (sx, sy, txy, sz, txz, tyz); gradients carry engineering shears.

namespace kesp {

struct Kesp;

// The two plasticity kits: the first serves the laws of explicit corrections, the
// backward-Euler return and the Lubliner scheme; the second serves the Hinton-Owen scheme,
// stops through the beam family's error stop and differs from the first in a few hardening
// and large-strain points.
enum class PlasticKit { first, second };

// Invariants of a stress vector as the plasticity laws use them.
struct StressInvariants {
  double smean = 0.0;    // mean stress
  double devia[6] = {};  // deviator (shears as given)
  double varj2 = 0.0;    // J2
  double varj3 = 0.0;    // J3
  double steff = 0.0;    // sqrt(J2)
  double theta = 0.0;    // Lode angle (radians), snapped to +-pi/6 beyond |sin 3 theta| = 0.95
  double sigma_max = 0.0;  // largest principal stress (criterion 5)
};

// Mean stress, deviator, J2, J3 and the Lode angle of the NSTR1 components of sigma.
void stress_invariants_v3d(const Kesp& k, const double* sigma, StressInvariants& inv);
// J2, J3, sqrt(J2) and the Lode angle of the deviator inv.devia as it stands.
void deviator_invariants_v3d(const Kesp& k, StressInvariants& inv);

// Largest principal stress from the invariants: sm + 2/sqrt(3) sqrt(J2) sin(theta + 2 pi/3).
double largest_principal_v3d(const StressInvariants& inv);

// Equivalent stress of criterion code 1 to 5 with the angle phi (radians) and the columns
// R (ratio), alpha, gamma of the material; false (f untouched) for the other codes.
bool equivalent_stress_v3d(int code, double phi, double ratio, double alpha, double gamma,
                           const StressInvariants& inv, double& f);

// Flow vector (gradient of the criterion) into vector; sumsq gets the sum of its squares.
// Columns r, alpha, gamma, delta are 20, 23, 24, 25 for the yield function and 26 to 29 for
// the potential. sqrt(J2) = 0 leaves vector and sumsq as they were. A fatigue run divides
// the vector by FREDUC; a material of code 3 gets it normalised to sqrt(2/3 a.a) = 1. Given a
// deformation gradient fgrad, the 2D types (NTYPE up to 5) under LARGE with NLAG 3 take the
// von Mises flow of the reference configuration instead (sumsq as before it).
void plyiel_v3d_(const Kesp& k, double* vector, double angle, int code, double r, double alpha,
                 double gamma, double delta, const StressInvariants& inv, double& sumsq,
                 const double* fgrad = nullptr);

// Friction angle phi and its slope with the internal variable kappa (column 6 the largest
// angle); the slope is 0 at kappa = 0.
void planfi_v3d_(const Kesp& k, double& phi, double kappa, double& dphi);
// Dilatancy angle psi that goes with the friction angle phi (columns 5 and 6).
void plansi_v3d_(const Kesp& k, double& psi, double phi);

}  // namespace kesp
