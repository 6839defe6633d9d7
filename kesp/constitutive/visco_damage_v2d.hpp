#pragma once
// The visco-damage law (model code 11) at a point of a 2D solid: isotropic scalar damage driven
// by an equivalent stress and regularised by the element's length, acting on the relaxation of
// the viscoelastic solid over the step. Vectors of 4 (xx, yy, xy, zz), matrices 4x4
// column-major, the deformation gradient 3x3.

namespace kesp {

struct Kesp;

// sigma: the trial stress (out: the result); presg: the converged stress, which relaxes over the
// step; state: the layer record from word 1 (2 friction angle, 4 (1 - d) tau, 6 d, 7 the
// dissipation, 8 the threshold r, 12 word 4 times FREDUC); flag: its word 9 (1 on return); d:
// elastic matrix; sgtot: the result; volume: the point's weight in the run totals; stratc,
// stranc: total strain and its increment; fgrad: deformation gradient; xi, eta: natural
// coordinates. The damage grows as d = 1 - f/tau exp(A (1 - tau/f)) with A = 1 / (g E n^2 / f^2
// - 1/2), g the fracture energy (column 13) over the element's length (FRACL, else the square
// root of its area); the result is exp(-DTIME/tau_v) presg + (1 - d) D ((1 - c) eps - (1 + c)
// exp(-DTIME/tau_v) (eps - deps)), c = Ep DTIME / (2 E tau_v) (Ep column 49, tau_v column 50),
// over the element's stress components (plane stress keeps a zero zz stress). A length that is
// not positive or reaches 2 E G n^2 / f^2 (where A would harden the point) stops the run.
// No tangent is stored: the record keeps the elastic one.
void visdam_v2d_(Kesp& k, double* sigma, const double* presg, double* state, double& flag, const double* d,
                 double* sgtot, double volume, const double* stratc, const double* stranc, const double* fgrad,
                 double xi, double eta);

}  // namespace kesp
