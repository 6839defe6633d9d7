#pragma once
// The material law of one simple material at one integration point of a 3D solid.

namespace kesp {

struct Kesp;
struct ENTEROS;

// V := A V (kind 1) or V(j) := V(j) times the sum of row j of A (kind 2), over the leading n
// rows and columns of the 6x6 column-major A.
void provec_v3d_(const double* a, double* v, int kind, int n);

// True when the law runs in the current configuration (large strains, NLAG 2, a solid type).
bool large_strain_mapping_v3d(const ENTEROS& e);

// The arguments of the law dispatch: vectors of 6, matrices 6x6 (3x3 for rmatx and f),
// column-major.
struct LawPoint {
  double* strsgc;   // in: converged stress; out: updated stress (isotropic space)
  double* stresc;   // in: elastic stress of the total strain; out: stress increment
  double* strapc;   // plastic strain
  double* strantc;  // strain subtracted from the trial stress with the plastic strain
  double* dmatx;    // in: isotropic-space elastic matrix; out: the point's tangent
  double volume;    // integration volume of the point
  double* second;   // second scalar state value
  double* first;    // out: word 1 of the updated layer record
  double* stratc;   // total strain
  double* stranc;   // strain increment since the converged state
  const double* aemx;
  const double* asmt;
  double* dmanx;    // real-space elastic matrix (pushed forward for large strains)
  const double* rmatx;
  const double* aemxi;
  const double* asmti;
  double* vstranc;
  double* vstratc;
  double* f;        // deformation gradient
  double* strapm;
  double* inelastic;  // out: 1.0 when the updated record's elastic flag is 0
  double n1, n2;      // natural coordinates of the point
  double* deepp;
  int igx, igy, igz;  // Gauss indices of the point
};

// The slot of a user's law (model code 15): holds none, so the first point of such a material
// stops the run naming the element and the point counter.
[[noreturn]] void ecuaj_v3d_(Kesp& k, double* deepp);

// Forms the trial stress, maps into the isotropic space (and the current configuration for
// large strains), runs the law of NTINT(KPROP) on the component's converged layer record and
// stores the updated record as the current one. Elastic (code 0) and codes without a law
// keep the trial stress; codes 1, 9 and 14 run the laws of explicit corrections, 8 and 10 the backward-Euler
// return, 2 the Hinton-Owen sub-increments, 3 the Lubliner scheme, 4 the simple and 5 the
// generalised damage, 6 and 7 the viscoelastic laws, 11 the visco-damage, 12 and 13 damage with
// the backward-Euler return, 15 the user's slot (a stop), 19 the tension-compression damage.
void modulp_v3d_(Kesp& k, LawPoint& p);

}  // namespace kesp
