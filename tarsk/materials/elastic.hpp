#pragma once
// Elastic constants and elastic matrices of the materials.
#include <iosfwd>

#include "materials/mat_db.hpp"

namespace tarsk {

// Derived isotropic constants.
struct IsoConstants {
  double E, nu, G, K;
};
IsoConstants iso_from_young_poisson(double E, double nu);
IsoConstants iso_from_shear_bulk(double G, double K);

// Default orthotropic shear moduli from engineering constants (0 when not computable).
double ortho_default_g12(double e1, double e2, double nu12);
double ortho_default_g13(double e1, double e3, double nu13);
double ortho_default_g23(double e2, double e3, double nu23);

// Number of Ogden terms from mu1..mu3.
int ogden_terms(double mu2, double mu3);

// ELASTIFF: dimension code 0 gives the 36-entry 3-D matrix, 1 the four plane-stress
// coefficients. Unknown combinations write the developer warning to console and listing.
void ELASTIFF(double* d, int dimension_code, const MAT_RECORD& mat, std::ostream& listing,
              std::ostream& console);

// OMAT3D: 36-entry orthotropic stiffness from E1,E2,E3,nu12,nu13,nu23,G12,G13,G23.
// Writes the stability warning to the listing when a condition holds.
void OMAT3D(const double* c, double* d, std::ostream& listing);
// OMAT2D3: plane-stress condensation. k = (D1111, D2222, D3333, D1122, D1133, D2233, D1212).
void OMAT2D3(const double* k, double* r, double* m);
// OMAT2D2: false when a1*a2*a3*a5 < 1e-8 (the caller stops the run).
bool OMAT2D2(double a1, double a2, double a3, double a4, double a5, double a6, double a7,
             double* r, double* s);
// ROTORTM: d = (D11, D12, D22, D33), t = (c2, s2, cs, 2cs, c2-s2); q = (Q11,Q12,Q16,Q22,Q26,Q66).
void ROTORTM(const double* d, const double* t, double* q);
// POSIN1: in-place sweep inversion of the n x n matrix a (leading dimension lda).
void POSIN1(double* a, int n, int lda);
void ISO2ORT(List1<double>& prope, MAT_RECORD& mat);
// OMAT2D1: false when 1 - nu12*nu21 <= 0 (the caller stops the run).
bool OMAT2D1(double e1, double e2, double nu12, double g12, double* q, std::ostream& listing,
             std::ostream& console);
// COEF_L: Newton solution (bounded, false when not converged).
bool COEF_L(double a, double b, double c, double& x);

}  // namespace tarsk
