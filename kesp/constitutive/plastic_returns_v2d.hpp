#pragma once
// The plasticity laws of the 2D solids that share their returns with the solids: the repeated
// explicit corrections along D vectg (model code 9) and the backward-Euler return with
// finite-difference second derivatives of the potential (code 10). Vectors of 4 (xx, yy, xy,
// zz), matrices 4x4 column-major, the deformation gradient 3x3.

namespace kesp {

struct Kesp;

// Arguments of both: sigma the trial stress; stresc its increment (not read); strapc the plastic
// strain (the step's added on return); presg the converged stress (not read); state the layer
// record from word 1 (kappa, angles, threshold C(X) at word 4, hardening A at word 5); flag its
// word 9 (1 elastic, 0 yielding); d the elastic matrix; sgtot the updated stress (the trial on
// entry); volume the point's weight; tangent the record's tangent words (NSTRE x NSTRE row by
// row; elastic, or after yielding formed when NALGO is above 1); deepp the plastic strain of the
// step; aemx, asmt, aemxi, asmti the mappings, rmatx the material rotation; stratc the total
// strain; stranc (not read); fgrad the deformation gradient; xi, eta the natural coordinates.
// A point yields when |F| - |C(X)| reaches TOLER 1e-4 |C(X)|. Both stop with the report of the
// last F and C(X) (and the trace of unit 15 under NOUTP(4) 1) after 60 corrections, or when the
// multiplier's denominator vanishes.

// Code 9: corrections dlambda = (|F| - |C(X)|) H along D vectg from the latest stress until the
// point is back on its surface.
void ecuae_v2d_(Kesp& k, const double* sigma, const double* stresc, double* strapc, const double* presg,
                double* state, double& flag, const double* d, double* sgtot, double volume, double* tangent,
                double* deepp, const double* aemx, const double* asmt, const double* rmatx, const double* aemxi,
                const double* asmti, const double* stratc, const double* stranc, const double* fgrad, double xi,
                double eta);

// Code 10: one explicit correction, then Newton passes on the multiplier with Q = I + dlambda D
// dG2, dG2 the forward differences of the potential's flow; the stored tangent is the continuum
// one with NMATX 1, else the algorithmic one from Q^-1 D.
void ecuaf_v2d_(Kesp& k, const double* sigma, const double* stresc, double* strapc, const double* presg,
                double* state, double& flag, const double* d, double* sgtot, double volume, double* tangent,
                double* deepp, const double* aemx, const double* asmt, const double* rmatx, const double* aemxi,
                const double* asmti, const double* stratc, const double* stranc, const double* fgrad, double xi,
                double eta);

}  // namespace kesp
