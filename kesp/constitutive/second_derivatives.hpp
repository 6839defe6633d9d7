#pragma once
// Second derivatives of the plastic potential and the matrix Q = I + dlambda D d2G/dsigma2 of
// the implicit return. 6x6 matrices column-major.

namespace kesp {

struct Kesp;

// The Hessian of the Von Mises stress sqrt(3 J2) from F and its gradient a.
void ply2deri_v3d_(const Kesp& k, double f, const double* a, double* h);

// The inverse of Q = I + dl D h by elimination without exchanges; a pivot below 1e-30 stops.
void calcq_v3d_(Kesp& k, const double* h, const double* d, double dl, double* qinv);

// Forward differences of the potential's flow vector of the material at the stress sigma
// (column j: the flow at sigma + delta_j e_j less vectg, over delta_j); f gets the equivalent
// stress of the last perturbed state. With a constant flow after the first iteration the flow
// is not formed anew, so the matrix is 0. state is the layer record from word 1.
void ply2denu_v3d_(Kesp& k, double& f, const double* vectg, double* h, const double* sigma, const double* d,
                   double volume, const double* state);

}  // namespace kesp
