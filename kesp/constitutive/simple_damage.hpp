#pragma once
// Isotropic scalar damage (model code 4): the stress is (1 - d) times the effective stress, d
// grows with the largest equivalent stress the point has seen, by a linear or exponential
// softening regularised by the element's characteristic length.

namespace kesp {

struct Kesp;

// sigma: the effective stress (out: scaled by 1 - d); state: layer record from word 1 (word 2
// the friction angle, 4 (1 - d) tau, 6 d, 7 the dissipation, 8 the threshold r, 12 (1 - d) tau
// FREDUC); flag: its word 9 (0 on loading with NALGO 2 and above); d: elastic matrix (pulled
// back in place at a non-loading point under large strains); sgtot: the damaged stress;
// tangent: the stored tangent; strain: the strain of sigma = D strain; volume of the point;
// asmti, aemx: mapping tensors; f: deformation gradient; n1, n2: natural coordinates. The
// unused arguments of the law call are not taken.
void degraa_v3d_(Kesp& k, double* sigma, double* state, double& flag, double* d, double* sgtot, double* tangent,
                 const double* strain, double volume, const double* asmti, const double* aemx, const double* f,
                 double n1, double n2);

// Analytic damaged tangent (1 - d) D - h sigma0 vectf^T, vectf = dtau/dstrain, h = dd/dtau.
void darigi_v3d_(Kesp& k, const double* d, double* tangent, double damage, const double* asmti, const double* aemx,
                 const double* f, double h, const double* sigma0, const double* vectf);

// Numerical damaged tangent of the principal-stress criterion: forward differences of
// (1 - d) D strain over each strain component (step 1e-6); g the specific fracture energy.
void darinu_v3d_(Kesp& k, const double* d, double* tangent, double damage, const double* asmti, const double* aemx,
                 const double* f, const double* sigma0, const double* strain, double g);

}  // namespace kesp
