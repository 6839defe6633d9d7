#pragma once
// Closing an iteration of the 2D family: reactions, the convergence test with the element
// out-of-balance forces, and the acceptance of the Gauss-point state.

namespace kesp {

struct Kesp;

// Reactions of the restrained equations (booked by updat_v2d_), the residual ratio and NCHEK
// (0 converged, 1 above TOLER, 999 above the previous iteration's ratio), the element
// out-of-balance forces ELOAD(., 1) = TLOAD - ELOAD(., 1) and the iteration block; stops the
// run when iteration MITER ends unconverged.
void conver_v2d_(Kesp& k);
// Copies every working point and layer record (record 2) over the start-of-step one (record 1)
// at all 16 point positions of every element; completes dissipation and mean damage.
void finish_v2d_(Kesp& k);

}  // namespace kesp
