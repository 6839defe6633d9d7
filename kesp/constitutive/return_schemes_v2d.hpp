#pragma once
// The plasticity laws of the 2D solids of model codes 1, 2, 3 and 8: repeated explicit
// corrections (1), sub-increments with a scaling back onto the surface (2), the Lubliner passes
// with isotropic and kinematic hardening (3) and the backward-Euler return (8). Vectors of 4
// (xx, yy, xy, zz; engineering shear in strains), matrices 4x4 column-major, the deformation
// gradient 3x3. Common arguments: sigma the trial stress; stresc the trial stress increment;
// stratc the total strain; strapc the plastic strain (the step's added); presg the converged
// stress; state the layer record from word 1 (kappa, angles, threshold C(X) at word 4, hardening
// at word 5, strength factor at word 11); flag its word 9 (1 elastic, 0 yielding); d the
// elastic matrix; sgtot the updated stress (the trial on entry); volume the point's weight;
// tangent the record's tangent words (NSTRE x NSTRE row by row: the elastic one, or after
// yielding the elasto-plastic one when NALGO is above 1); deepp the plastic strain of the step;
// aemx, asmt, aemxi, asmti the mappings, rmatx the material rotation; fgrad the deformation
// gradient; xi, eta the natural coordinates of the point. Codes 1, 2 and 8 find a point
// yielding when its excess |F| - |C(X)| reaches TOLER 1e-4 |C(X)|.

namespace kesp {

struct Kesp;

// Code 1: corrections dlambda = (|F| - |C(X)|) H along D vectg from the latest stress, each
// also taken from stresc, until the point is back on its surface; an elastic step stores its
// tangent for the element types 3 to 5. The 1000th correction without convergence, or a
// multiplier denominator that vanishes, stops the run ("DETENIDO EN -ECUAA-", the element and
// KGASP) after the report of F, C(X) and the element, and the trace of fort.15 under
// NOUTP(4) 1.
void ecuaa_v2d_(Kesp& k, const double* sigma, double* stresc, const double* stratc, double* strapc,
                const double* presg, double* state, double& flag, const double* d, double* sgtot, double volume,
                double* tangent, double* deepp, const double* aemx, const double* asmt, const double* rmatx,
                const double* aemxi, const double* asmti, const double* fgrad, double xi, double eta);

// Code 2: the yield test against the magnitude `previous` the point ended its last step with
// (P >= C(X): the whole step is plastic, its excess |F| - P; else the plastic fraction R =
// excess / (|F| - P)); the elastic fraction at once from presg, the plastic rest in M =
// int(8 excess / C(X) + 1) sub-increments (at most 1000; one when C(X) is not positive) of
// multiplier max(0, vectf . dsigma) H, the zz stress 0 in plane stress and nu (s1 + s2) in
// plane strain after each, then the stress scaled back by C(X) / |F| when above the surface.
// previous is renewed: |F| after an elastic step, the scaled |F| after a plastic one. A
// multiplier denominator that vanishes stops the run ("DETENIDO EN -ECUAB-", the element and
// KGASP). stresc is not changed.
void ecuab_v2d_(Kesp& k, const double* sigma, const double* stresc, const double* stratc, double* strapc,
                const double* presg, double* state, double& flag, const double* d, double* sgtot, double volume,
                double* tangent, double& previous, double* deepp, const double* aemx, const double* asmt,
                const double* rmatx, const double* aemxi, const double* asmti, const double* fgrad, double xi,
                double eta);

// Code 3: the Lubliner passes of the solids' code 3 on four components (the threshold the
// modulus of word 5 times the equivalent plastic strain, a back stress of 2/3 PROPS column 32
// times the plastic strain, each pass's multiplier divided by PROPS column 34), corrected in
// sigma, the plastic strain added pass by pass. word 9 is 0 on return; a step that ends inside
// the surface without flow keeps the tangent the dispatch stored. The 500th pass without
// convergence, or a residual that is not a number, stops the run ("DETENIDO EN -ECUAC-", the
// element and KGAUS) after the report of F and the hardened threshold. stresc, stratc, presg
// and stranc are not read; strat is the total strain of the tangent.
void ecuac_v2d_(Kesp& k, double* sigma, const double* stresc, const double* stratc, double* strapc,
                const double* presg, double* state, double& flag, const double* d, double* sgtot, double volume,
                double* tangent, double* deepp, const double* strat, const double* stranc, const double* aemx,
                const double* asmt, const double* rmatx, const double* aemxi, const double* asmti,
                const double* fgrad, double xi, double eta);

// Code 8 (and the plastic part of codes 12 and 13): one explicit correction, then Newton passes
// on the multiplier with Q = I + dlambda D dG2, dG2 the Von Mises second derivatives
// (M - vectg vectg^T) / F (0 at F = 0); the multiplier update takes Q^-1 vectf in plane
// strain and axisymmetry, Q^-T vectf over three components otherwise. The stored tangent is the
// continuum one with NMATX 1, else the algorithmic one from Q^-1 D. The 500th pass without
// convergence, or a multiplier denominator that vanishes, stops the run ("DETENIDO EN -ECUAD-",
// the element and KGAUS) after the report and the trace of fort.15 under NOUTP(4) 1. stresc,
// presg and stranc are not read.
void ecuad_v2d_(Kesp& k, const double* sigma, const double* stresc, double* strapc, const double* presg,
                double* state, double& flag, const double* d, double* sgtot, double volume, double* tangent,
                double* deepp, const double* aemx, const double* asmt, const double* rmatx, const double* aemxi,
                const double* asmti, const double* stratc, const double* stranc, const double* fgrad, double xi,
                double eta);

}  // namespace kesp
