#pragma once
// The Lubliner scheme (model code 3): linear isotropic and kinematic hardening, the plastic
// multiplier scaled by the parameter eta (PROPS column 34), correction passes until a
// measure of the stress, strain and hardening residuals falls below 1e-4.

namespace kesp {

struct Kesp;

// sigma: the trial stress, corrected pass by pass; stresc: not read; stratc: total strain
// (the vector the multiplier projects on is its copy); strapc: plastic strain; presg: stress
// at the start of the step; state: layer record from word 1; flag: its word 9 (0 on return);
// d: elastic matrix; sgtot: the converged stress; volume: of the point; tangent: the stored
// tangent (NALGO above 1); deepp: plastic strain of the last pass; strat: total strain for the
// tangent; stranc: strain of the iteration; aemx, asmt, rmatx, aemxi, asmti: mapping
// tensors; f: deformation gradient; n1, n2: natural coordinates. At most 300 passes: a measure
// that is not a number or that does not converge stops the run.
void ecuac_v3d_(Kesp& k, double* sigma, const double* stresc, const double* stratc, double* strapc,
                const double* presg, double* state, double& flag, const double* d, double* sgtot, double volume,
                double* tangent, double* deepp, const double* strat, const double* stranc, const double* aemx,
                const double* asmt, const double* rmatx, const double* aemxi, const double* asmti, const double* f,
                double n1, double n2);

}  // namespace kesp
