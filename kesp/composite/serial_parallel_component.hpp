#pragma once
// One component (matrix or fibre) of a serial-parallel layer at an integration point of a 3D
// solid: its own law, run from its converged state, without weighting by fractions.

namespace kesp {

struct Kesp;
struct MixingPoint;
struct MixingComponent;

// Component IUCOM (1 matrix, 2 fibre) of layer KLAY of composite LPROP (KPROP is set to its
// material): decomposition of its converged state, its law at the total strain `strain` with
// the increment `increment` since that state (both global axes; a large-strain push-forward
// and pull-back leave them in place), recomposition. Returns its stress (6, real space) and
// its second and first scalar state values; stores its current point record. p gives the
// element data and the indices of the point (its strain vectors are not read). `leading`, when
// given, receives the first IB2_1 words of the component's current layer record.
void moduco_sp3d_(Kesp& k, const MixingPoint& p, double* stress, double* strain, double* increment,
                  double& second, double& first, double* leading = nullptr);
// Maps c's results back to the real space and stores them as the current point record of
// component KPROP.
void recomp_sp3d_(Kesp& k, const MixingPoint& p, MixingComponent& c);

}  // namespace kesp
