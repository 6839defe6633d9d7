#pragma once
// Generalised damage (model code 5) at a point of a 2D solid: a yield criterion (NCRIT 1 to 5)
// at the effective stress is the damage surface, its threshold r follows a tension and a
// compression curve of the normalised dissipation kappa, and d = 1 - r / F. The kernels are
// those of the solids; the tension share takes the two in-plane principal stresses. Vectors
// of 4 (xx, yy, xy, zz), matrices 4x4 column-major.

namespace kesp {

struct Kesp;
struct StressInvariants;

// The threshold curve of one side at kappa: value = B' kappa^Q + s0 with B' = B, or -s0 when
// the switch is 0 (the curve falls to 0 at kappa = 1); coefficient = B'. Q = 0 stops the run.
void daeqf1_v2d_(Kesp& k, double kappa, double& coefficient, double& value, double s0, double q, int zeroed,
                 double b);

// Advances kappa by the damage increment dd with the dissipation e = eps . sigma (rt, rc the
// tension and compression shares of the principal stresses, tension and compression their
// positive and negative sums, f the equivalent stress). Stops when the element's length
// reaches 2 E Gc / fc^2.
void decapa_v2d_(Kesp& k, double rt, double rc, double tension, double compression, double& kappa, double f,
                 double e, double dd);

// kappa, the threshold r (word 4) and its modulus h (word 5) after the damage increment dd at
// the effective stress sigma (f its equivalent stress).
void davari_v2d_(Kesp& k, double& h, const double* sigma, double& kappa, double& r, double f, double e, double dd);

// The equivalent stress of criterion NCRIT at sigma (friction angle word 2 of state), divided by
// the fatigue and temperature factors and by the strength factor word 11 when it is below 1;
// inv gets the invariants. f is the deformation gradient, s and t the natural coordinates.
double modaux_r_v2d_(Kesp& k, const double* sigma, const double* state, const double* f, double s, double t,
                     StressInvariants& inv);

// sigma: the effective stress (not changed); state: layer record from word 1 (2, 3 the angles,
// 4 r, 5 its modulus, 6 d, 8 F of the last loading, 10 kappa, 11 the strength factor); flag:
// word 9 (0 when the secant stiffness is returned); d0: elastic matrix (pulled back in place at
// a non-loading point under large strains); sgtot: (1 - d) sigma over NSTR1; dmatx: stiffness
// of the point; strain: total strain; p, q: mapping matrices; f: deformation gradient; s, t:
// natural coordinates.
void degrab_v2d_(Kesp& k, const double* sigma, double* state, double& flag, double* d0, double* sgtot,
                 double* dmatx, const double* strain, const double* p, const double* q, const double* f, double s,
                 double t);

}  // namespace kesp
