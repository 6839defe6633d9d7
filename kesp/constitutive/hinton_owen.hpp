#pragma once
// The elasto-plastic law of Hinton and Owen (model code 2): the elastic fraction of the step
// at once, the plastic rest in equal sub-increments of the tangent predictor, the stress
// scaled back onto the yield surface; on the second plasticity kit.

namespace kesp {

struct Kesp;

// sigma: trial stress; stresc: the step's stress increment (not changed); stratc: total
// strain; strapc: plastic strain (the step's added); presg: stress at the start of the step;
// state: layer record from word 1; flag: its word 9; d: elastic matrix; sgtot: updated
// stress; volume: of the point; tangent: the stored tangent; f0: the equivalent stress the
// point ended its previous step with (kept by the caller); deepp: plastic strain of the step;
// aemx, asmt, rmatx, aemxi, asmti: mapping tensors; f: deformation gradient; n1, n2 natural
// coordinates (not used by the second kit).
void ecuab_v3d_(Kesp& k, const double* sigma, const double* stresc, const double* stratc, double* strapc,
                const double* presg, double* state, double& flag, const double* d, double* sgtot, double volume,
                double* tangent, double& f0, double* deepp, const double* aemx, const double* asmt,
                const double* rmatx, const double* aemxi, const double* asmti, const double* f, double n1, double n2);

}  // namespace kesp
