#pragma once
// Plastic corrector of material type 5 (orthotropic elasto-plastic) in plane stress.
#include <iosfwd>

namespace tarsk {

// CORR05: returns the trial stress (s11, s22, s12, material axes) to the yield surface: a
// Mises function of the stresses divided by the strength ratios of the axes, with the flow
// mapped back through m1..m5.
//  eqp   in: equivalent plastic strain; out: its increment of this call (0 when elastic or
//        when the return does not converge)
//  d(4)  D11, D12, D22, D33
//  p(13) C0..C3, law code (1..4, as a real), ratios 1, S90, SXY, mapping coefficients m1..m5
//  ierr  set to 1 when the return does not converge (message to the console)
//  dep   out: plastic strain increments ep11, ep22, gp12 (written on a converged return only)
//  eq    out: equivalent stress
// Reentrant: no state survives a call.
void CORR05(double& s11, double& s22, double& s12, double& eqp, const double* d, const double* p,
            int& ierr, double* dep, double& eq, std::ostream& console);

}  // namespace tarsk
