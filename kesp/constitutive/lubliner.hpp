#pragma once
// The Lubliner scheme (model code 3): linear isotropic hardening (word 5 of the layer record,
// the slope of the threshold against the equivalent plastic strain) and linear kinematic
// hardening (a back stress of 2/3 PROPS column 32 times the plastic strain). Correction passes
// along the flow at the current stress bring the equivalent stress onto the hardened threshold;
// each pass takes the multiplier of the linearised residual divided by eta (PROPS column 34):
// 1 returns a Von Mises point in one pass, above 1 relaxes the passes, 1/2 and below do not
// converge.

namespace kesp {

struct Kesp;

// sigma: the trial stress, corrected pass by pass; stresc, stratc, presg, stranc: not read;
// strapc: plastic strain; state: layer record from word 1; flag: its word 9 (0 on return);
// d: elastic matrix; sgtot: the converged stress; volume: of the point; tangent: the stored
// tangent (NALGO above 1; a step that ends inside the surface without flow keeps the one
// stored); deepp: the plastic strain of the call; strat: total strain for the tangent; aemx,
// asmt, rmatx, aemxi, asmti: mapping tensors; f: deformation gradient; n1, n2: natural
// coordinates. At most 300 passes: a residual that is not a number or that does not converge
// stops the run.
void ecuac_v3d_(Kesp& k, double* sigma, const double* stresc, const double* stratc, double* strapc,
                const double* presg, double* state, double& flag, const double* d, double* sgtot, double volume,
                double* tangent, double* deepp, const double* strat, const double* stranc, const double* aemx,
                const double* asmt, const double* rmatx, const double* aemxi, const double* asmti, const double* f,
                double n1, double n2);

}  // namespace kesp
