#pragma once
// The plastic step of a point of a 2D solid: what the plasticity schemes learn of a stress
// state (invariants, equivalent stress, flow vectors, hardening and the plastic denominator).
// Vectors of 4 (xx, yy, xy, zz), matrices 4 x 4 column-major.
#include "constitutive/plastic_step.hpp"

namespace kesp {

struct Kesp;

// From the stress sigma and the point's layer record state (from word 1: kappa, friction and
// dilatancy angles, threshold, hardening parameter A; word 11 the strength factor, dividing F,
// VECTF and A when below 1; word 12 gets the threshold times FREDUC):
// - ps.inv: mean stress, deviator (shifted by 2/3 hkin back for model code 3), J2, J3, the
//   Lode angle and the largest principal stress (criterion or potential 5);
// - ps.yield: F of the criterion NCRIT over FREDUC (fatigue of a run with PERIOD, temperature
//   factor of a coupled run with a table, at the point's natural coordinates t, s) and the
//   factor; the hardening takes it;
// - ps.dfdsy = -1 and ps.dfdphi, the derivative of F with the friction angle;
// - with iflow 2 the flow vectors anew: ps.vectf of the criterion, ps.vectg of the potential
//   NCRIP (the criterion's own when codes, angles and ratios agree); else both kept;
// - ps.vectg mapped: by mpot (the material rotation) for potential 6, pulled back by the
//   deformation gradient fgrad under LARGE with NLAG 2, by m1 (its row sums) and m2 (ASMT and
//   AEMX of the material), pushed forward again, and rescaled to its norm before the mapping
//   when it was computed anew (not with NLAG 3);
// - the hardening of plvari_v2d_ for the plastic strain increment depsp (iaccu 2 accumulates
//   kappa, kbase the base of model codes 8, 10, 12 and 13, volume the point's weight);
// - ps.dvect = D vectf over NSTRE (its fourth 0 in plane stress) and ps.abeta = 1 / (A / word 11
//   + vectg . dvect), with ps.denominator 0 when the two terms cancel to round-off.
void modaux_v2d_(Kesp& k, const double* sigma, double* state, const double* d, double volume, PlasticStep& ps,
                 const double* depsp, int iflow, int iaccu, double hkin, const double* back, const double* m2,
                 const double* m1, const double* mpot, double kbase, const double* fgrad, double t, double s);

}  // namespace kesp
