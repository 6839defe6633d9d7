#pragma once
// Scalar damage with fibre misalignment (model code 21) at a point of a 2D solid: the law of
// the scalar damage model run twice, for a misalignment mode whose stress carries the two
// misalignment stresses of the layer record and for the element mode, and the two damages
// blended by the layer's misalignment weight. Vectors of 4 (xx, yy, xy, zz), matrices 4x4
// column-major.

namespace kesp {

struct Kesp;

// sigma: the undamaged stress (out: (1 - d) sigma); state: layer record from word 1 (1 and 8
// damage and threshold of the element mode, 2 friction angle, 4 (1 - d) tau, 6 the blended
// damage d, 7 dissipation, 12 (1 - d) tau FREDUC, 13 and 14 the misalignment stresses, 15 and
// 16 damage and threshold of the misalignment mode, 17 its length, 0 for the element's); flag:
// word 9 (0 when the secant stiffness is returned); d0: elastic matrix (pulled back in place at
// a non-loading point under large strains); sgtot: damaged stress; dmatx: stiffness of the
// point; strain: total strain; weight: volume of the point; p, q: mapping matrices; f:
// deformation gradient; s, t: natural coordinates.
void degram_v2d_(Kesp& k, double* sigma, double* state, double& flag, double* d0, double* sgtot, double* dmatx,
                 const double* strain, double weight, const double* p, const double* q, const double* f, double s,
                 double t);

}  // namespace kesp
