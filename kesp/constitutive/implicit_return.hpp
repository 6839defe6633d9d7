#pragma once
// Elasto-plastic laws of the backward-Euler return: stress, plastic strain and multiplier
// corrected together by Newton passes with Q = I + dlambda D d2G/dsigma2 (model codes 8, with
// the Von Mises second derivatives, and 10, with finite-difference ones).

namespace kesp {

struct Kesp;

// Arguments as the laws of code 9: trial stress, stress increment (not changed), plastic
// strain (the step's added), converged stress (not read), layer record from word 1, its word
// 9, elastic matrix, updated stress, point volume, stored tangent (continuum with NMATX 1,
// algorithmic otherwise; formed when NALGO is above 1), plastic strain of the step, mapping
// tensors and rotation, total strain, strain increment (not read), deformation gradient and
// natural coordinates.
void ecuad_v3d_(Kesp& k, const double* sigma, const double* stresc, double* strapc, const double* presg,
                double* state, double& flag, const double* d, double* sgtot, double volume, double* tangent,
                double* deepp, const double* aemx, const double* asmt, const double* rmatx, const double* aemxi,
                const double* asmti, const double* stratc, const double* stranc, const double* f, double n1,
                double n2);
void ecuaf_v3d_(Kesp& k, const double* sigma, const double* stresc, double* strapc, const double* presg,
                double* state, double& flag, const double* d, double* sgtot, double volume, double* tangent,
                double* deepp, const double* aemx, const double* asmt, const double* rmatx, const double* aemxi,
                const double* asmti, const double* stratc, const double* stranc, const double* f, double n1,
                double n2);

}  // namespace kesp
