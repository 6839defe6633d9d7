#pragma once
// Damage combined with the backward-Euler plastic return (model codes 12 and 13) at a point of
// a 2D solid, on the layer record VB2_V2D of the law call. Vectors of 4 (xx, yy, xy, zz),
// matrices 4x4 column-major, the deformation gradient 3x3.

namespace kesp {

struct Kesp;

// Code 12: the simple damage (code 4) of the elastic strain stratc - strapc at the trial stress,
// then the plastic return (code 8) of the undamaged trial stress with the undamaged elastic
// matrix; sgtot gets (1 - d) times the returned stress, the record the return's tangent and
// threshold (words 4 and 12), its flag word 0 when either law loaded.
// sigma: trial stress (left as the damage law scales it); stresc: its increment; strapc: plastic
// strain (the step's added); presg: converged stress; d: elastic matrix; sgtot: the stress;
// volume: the point's weight; deepp: plastic strain of the step; aemx, asmt, rmatx, aemxi,
// asmti: mappings and material rotation; stratc: total strain; stranc: strain increment;
// fgrad: deformation gradient; xi, eta: natural coordinates.
void ecuag_v2d_(Kesp& k, double* sigma, const double* stresc, double* strapc, const double* presg, const double* d,
                double* sgtot, double volume, double* deepp, const double* aemx, const double* asmt,
                const double* rmatx, const double* aemxi, const double* asmti, const double* stratc,
                const double* stranc, const double* fgrad, double xi, double eta);

// Code 13: the generalised damage (code 5) at the trial stress, then the plastic return of the
// damaged trial stress (1 - d) sigma, left in sigma, with the damaged elastic matrix (1 - d) D;
// the damage surface and the plastic return share the threshold of word 4, the flag word as
// code 12's. Both laws take the deformation gradient of the point whose law runs (the
// context's); dmanx is not read.
void ecuah_v2d_(Kesp& k, double* sigma, const double* stresc, double* strapc, const double* presg, const double* d,
                double* sgtot, double volume, double* deepp, const double* aemx, const double* asmt,
                const double* rmatx, const double* aemxi, const double* asmti, const double* stratc,
                const double* stranc, const double* dmanx, double xi, double eta);

}  // namespace kesp
