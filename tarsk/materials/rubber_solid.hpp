#pragma once
// Hyperelastic rubber (material type 6) of the solid families, written in principal stretches:
// the derivatives of the isochoric strain energy by the three stretches and the volumetric
// term J dU/dJ, and from them the second Piola-Kirchhoff stress of a point.

namespace tarsk {

struct C_INPUT;

// P: the twelve model constants (PROPE 7 to 18 of the material, P[0] = PROPE(7)); MODEL: the
// rubber model code. LAM holds the eigenvalues of U^2 on entry (all positive) and the
// principal stretches on return; OUT gets dW/dlambda_1..3 and tau = J dU/dJ. A hyperfoam
// code stops the run.
void RUBBER3DN(C_INPUT& c, const double* p, double* lam, int model, double* out);

// The second Piola-Kirchhoff stress S (11, 22, 33, 12, 13, 23) of U^2 (same order). Returns
// false, S untouched, when U^2 has an eigenvalue that is not positive (zero up to the rounding
// of the closed form, 1e-12, counts as zero).
bool RUBBER3D(C_INPUT& c, const double* p, const double* u2, int model, double* s);

// S = sum over i of (tau / lambda_i + dW/dlambda_i) / lambda_i v_i v_i^T, the v_i the columns
// of V (3 x 3, column by column), from the stretches LAM and the four values of RUBBER3DN.
void rubber_principal_stress(const double* lam, const double* dw, const double* v, double* s);

}  // namespace tarsk
