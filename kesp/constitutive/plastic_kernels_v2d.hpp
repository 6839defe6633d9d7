#pragma once
// The tangent and flow-derivative kernels of the 2D plasticity schemes at one point: the
// elasto-plastic tangent, its large-strain correction, the inverse of the implicit return's Q
// matrix, the numerical derivative of the flow vector and the product of the algorithmic
// tangent with a vector. Vectors of 4 (xx, yy, xy, zz), matrices 4x4 column-major (entry
// (i, j) at i + 4 j), 3x3 deformation gradients column-major.

namespace kesp {

struct Kesp;

// The elasto-plastic tangent from the inverse plastic denominator h, the flow vectors vectg
// (potential) and vectf (yield function), dvect = D vectf and the elastic (or algorithmic)
// matrix d: dplas(m, l) = h (D vectg)(m) (dvect(l) + 2 phi(l)) and the tangent d - dplas over
// NSTRE (D vectg is dvect for an associated material: same criteria, angles of state (from
// word 1 of the layer record: 2 friction, 3 dilatancy) within 0.001). Under LARGE with NLAG 2,
// NCONST 2 and types 3 to 5 the elastic part is d plus the correction of strat - strap; under
// LARGE with NLAG 3 below type 6, phi is the finite-difference slope of the reference
// equivalent stress of sigma (with f the deformation gradient) less phi0. For types 3 to 5 the
// tangent is stored by elrigi_v2d_ into tangent (the layer record's tangent words; aemx,
// asmti the mapping); other types leave it and the caller takes dplas. dplas is written over
// its leading NSTRE x NSTRE block only. At the first point of a pass (KGAUS 1) one line
// "IINCS IITER tangent(1,1) (1,2) (2,2)" goes to unit 401.
void plrigi_v2d_(Kesp& k, double h, const double* vectg, const double* vectf, const double* dvect,
                 const double* d, double* tangent, const double* state, double* dplas, const double* aemx,
                 const double* asmt, const double* aemxi, const double* asmti, const double* strat,
                 const double* strap, double phi0, const double* f, const double* sigma);

// The large-strain correction g (4x4, cleared and filled) of the tangent from the strain-like
// vector s, with the material's Lame constants (the larger of the two moduli, columns 1 and
// 37, with its Poisson ratio, or the other ratio when that one is 0). Not symmetric.
void plrigil_v2d_(const Kesp& k, double* g, const double* s);

// qinv = (I + lambda D A)^-1, D A formed over NSTRE and the unit diagonal over all four:
// elimination without exchanges; a pivot below 1e-30 stops the run through the 2D error stop.
void calcq_v2d_(Kesp& k, const double* a, const double* d, double lambda, double* qinv);

// Forward differences of the potential's flow vector at sigma (4), of steps 0.0002 max(|s_j|,
// 0.01): dervectf (4x4) gets the symmetric part over NSTRE of (flow(sigma + h_j e_j) - vectg)
// / h_j; f the yield-function value of the last perturbed state over FREDUC (fatigue; the
// temperature factor of a coupled run at the natural coordinates of the current point, set by
// modulp_v2d_) and over word 11 of the layer record when below 1. The flow is formed anew
// only when NFLUG is 2 or at the first iteration; otherwise it is vectg and the derivative 0.
// state: the layer record from word 1 (2 friction, 3 dilatancy angle, 4 threshold).
void ply2denu_v2d_(Kesp& k, double& f, const double* vectg, double* dervectf, const double* sigma,
                   const double* state);

// r = M v over 4 components for types 4 and 5; over 3 with r(4) = 0 for the others.
void plpdxv_1_v2d_(const Kesp& k, const double* v, const double* m, double* r);

}  // namespace kesp
