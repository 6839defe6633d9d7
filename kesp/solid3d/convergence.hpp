#pragma once
// Closing an iteration of the 3D solid family: reactions, the convergence test and the commit
// of the integration-point state.

namespace kesp {

struct Kesp;

// Books the reaction changes of the restrained dofs (FIXED, then the update's booking).
void react_v3d_(Kesp& k);

// Residual ratio of the iteration, NCHEK, the element residuals ELOAD(., 1) = TLOAD - ELOAD(., 1)
// and the iteration block; stops at the iteration limit without convergence.
void conver_v3d_(Kesp& k);

// Copies every working point record over its saved one; completes dissipation and mean damage.
void finish_v3d_(Kesp& k);

}  // namespace kesp
