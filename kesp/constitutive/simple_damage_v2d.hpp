#pragma once
// Isotropic scalar damage (model code 4) at a point of a 2D solid, with its principal stresses,
// secant stiffness and the fatigue and temperature factors of the strength. Vectors of 4
// (xx, yy, xy, zz), matrices 4x4 column-major.

#include <cmath>

#include "constitutive/yield_criteria.hpp"

namespace kesp {

struct Kesp;

// Mean stress, deviator (4 entries), J2, J3, sqrt(J2) and the Lode angle of the 2D stress
// sigma; for large strains in the total Lagrangian form of the solids (LARGE, NLAG 3, NTYPE up
// to 5) they are taken in the reference configuration by the right Cauchy-Green tensor of f.
void plane_invariants_v2d(Kesp& k, const double* sigma, const double* f, StressInvariants& inv);

// J3, sqrt(J2) and the Lode angle of the 2D deviator inv.devia whose J2 stands in inv.varj2;
// sin 3 theta beyond 0.95 (in single precision) counts as +-1.
inline void plane_lode_v2d(StressInvariants& inv) {
  const double* s = inv.devia;
  inv.varj3 = (s[0] * s[1] - s[2] * s[2]) * s[3];
  inv.steff = std::sqrt(inv.varj2);
  const double j2_32 = inv.varj2 * inv.steff;
  double x = j2_32 == 0.0 ? 1.0 : -3.0 * 1.7320508075688772 * inv.varj3 / (2.0 * j2_32);
  if (x < -0.949999988079071) x = -1.0;
  if (x > 0.949999988079071) x = 1.0;
  inv.theta = std::asin(x) / 3.0;
}

// The characteristic length of the point's element: TVOLU for beams and bars, otherwise the
// element's given length, or the square root of its area when none is given.
double damage_length_v2d(const Kesp& k);

// The equivalent stress of the scalar damage laws at the undamaged stress sigma: criterion
// NCRIT 1 to 4 of the invariants (friction angle phi), 5 and above the principal stresses
// weighted by the ratio n (column 31); inv gets the invariants, principal_mean the mean of the
// principal stresses. A criterion below 1 stops the run.
double scalar_damage_equivalent_v2d(Kesp& k, const double* sigma, const double* f, double phi, StressInvariants& inv,
                                    double& principal_mean);

// The snap-back check of the scalar damage laws: the run stops with `message`, the length and
// the limit 2 E G n^2 / f^2 (columns 1, 54, 31, 30) when the length reaches the limit or is not
// positive. A linear law of given slope (column 53) has no limit.
void scalar_damage_length_check_v2d(Kesp& k, double length, const char* message);

// The damage of the softening law (column 51: 1 linear, else exponential) at the equivalent
// stress tau of a loading point, g = G / length; below the damage stress it is negative. A
// linear law from the fracture energy stops past its range.
double scalar_softening_v2d(Kesp& k, double tau, double length);

// The mapped matrix of m: out (NSTRE x NSTRE, column-major, leading dimension NSTRE) gets
// out(i, j) = (P m Q)(j, i).
void mapped_matrix_v2d(const Kesp& k, const double* m, double* out, const double* p, const double* q);

// sigma: the undamaged stress (out: (1 - d) sigma over NSTRE); state: layer record from word 1
// (2 friction angle, 4 (1 - d) tau, 6 d, 7 dissipation, 8 threshold r, 12 (1 - d) tau FREDUC);
// flag: word 9 (0 when the secant stiffness is returned); d0: elastic matrix (pulled back in
// place at a non-loading point under large strains); sgtot: damaged stress; dmatx: stiffness of
// the point; strain: total strain; weight: volume of the point; p, q: mapping matrices; f:
// deformation gradient; s, t: natural coordinates.
void degraa_v2d_(Kesp& k, double* sigma, double* state, double& flag, double* d0, double* sgtot, double* dmatx,
                 const double* strain, double weight, const double* p, const double* q, const double* f, double s,
                 double t);

// Secant stiffness: the mapped matrix of (1 - damage) D0, pulled back under large strains.
void darigi_v2d_(Kesp& k, const double* d0, double* dmatx, double damage, const double* p, const double* q,
                 const double* f);

// Principal stresses s1 >= s2 of the in-plane tensor and the angle of s1 from the x axis.
void prinsi_v2d_(double sxx, double syy, double sxy, double& s1, double& s2, double& angle);

// The fatigue factor FREDUC of the run's fatigue state (the law of the 3D solids).
void strfat_v2d_(Kesp& k, double thresh, double& tau, double sult, double pmean);

// FREDUC := FREDUC Y(T) / PROPS(KPROP, column), Y interpolated in the material's temperature
// table at the temperature of the point (s, t) of the current element; a material without a
// table stops the run.
void mattemp1_v2d_(Kesp& k, double t, double s, int column);

}  // namespace kesp
