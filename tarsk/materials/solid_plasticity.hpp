#pragma once
// Three-dimensional elasto-plastic corrector of material type 1 (solid elements): return of a
// trial stress to a quadratic (Mises or Hill-type) yield surface with isotropic hardening.
#include <iosfwd>

namespace tarsk {

// Hardening constants of the last material; the caller owns one and raises the new-material
// flag whenever the material may differ from the previous call's.
struct Corr18State {
  double c0 = 0, c1 = 0, c2 = 0, c3 = 0;
};

// CORR18: s11..s23 in: trial stress; out: corrected stress (solid order 11, 22, 33, 12, 13, 23).
//  eqp     in: equivalent plastic strain; out: its increment, only on converged plastic flow
//  g       elastic shear modulus
//  c(4)    hardening constants C0..C3 (taken when newmat is raised)
//  p(9)    yield coefficients P11, P12, P13, P22, P23, P33 and the shear factors of s12, s13, s23
//  ierr    set to 1 when the return does not converge (message to the console)
//  delta   out: stress drop over g per component (twice the normal plastic strain increments,
//          the engineering plastic shear strain increments)
//  plastic out: true on converged plastic flow, false when elastic or not converged
//  law     hardening law code 1..7 (5: curve, given by numpts and curve(3, numpts))
//  newmat  when true C0..C3 are reloaded from c and the flag is cleared
void CORR18(Corr18State& st, double& s11, double& s22, double& s33, double& s12, double& s13,
            double& s23, double& eqp, double g, const double* c, const double* p, int& ierr,
            double* delta, bool& plastic, int law, bool& newmat, int numpts, const double* curve,
            std::ostream& console);

}  // namespace tarsk
