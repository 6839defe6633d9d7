#pragma once
// Mass matrices of the beam family: the consistent mass of the small-displacement form and the
// inertia tangent of the finite-rotation form, with the tangent of the rotation's exponential map.

namespace kesp {

struct Kesp;

// EMASA of element ielem: sum over its points of N^T D N, D the section's density matrix times
// the point's length (IFMAS 1: all of it; else its diagonal).
void masmatb3d_(Kesp& k, int ielem);
// EMASA of element ielem in the finite-rotation form: the translational mass times 1/(beta dt^2)
// and the tangent of the rotational inertia of each point, from its current and last accepted
// triads, angular velocity and acceleration. ELCOD must hold the element's nodes.
void masmatlb3d_(Kesp& k, int ielem);
// Newmark's predictor of a zero increment: velocity a3 v + a4 a, acceleration -(a1 v + a2 a).
struct NewmarkPredictor {
  double a1, a2, a3, a4;
};
// The predictor of VNEWB, VNEWG and DTIME; a zero DTIME stops the run.
NewmarkPredictor newmark_predictor_b3d(Kesp& k);
// t (3x3, column-major) = the inverse tangent of the exponential map at the rotation vector theta.
void rotcomp_(const double theta[3], double* t);

}  // namespace kesp
