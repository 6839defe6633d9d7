#pragma once
// The convergence test of a beam iteration.

namespace kesp {

struct Kesp;

// Reactions of the restrained dofs (booked by the update), the residual ratio of the iteration
// against the applied forces, NCHEK (0 converged, 1 above the tolerance, 999 grown since the
// previous iteration), the element residuals ELOAD(., 1) = TLOAD - ELOAD(., 1) and the iteration
// lines. At the iteration limit without convergence, or at a ratio that is not finite, the
// report of the increment's iterations and the stop.
void conver2_b3d_(Kesp& k);

}  // namespace kesp
