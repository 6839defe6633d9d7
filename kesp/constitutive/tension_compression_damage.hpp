#pragma once
// Tension-compression damage of solids (model code 19): the effective stress split by its
// principal directions into a tensile and a compressive part, each with its own equivalent
// stress, threshold and damage. The tangent stays the elastic matrix the law call stored.

#include <cmath>

namespace kesp {

struct Kesp;

// Principal values and directions of a symmetric 3x3 matrix given as (xx, yy, xy, zz, xz, yz)
// by cyclic Jacobi rotations: values unsorted, vectors 3x3 column-major (the directions as
// columns). At most 50 sweeps; the values of the last sweep when they do not settle. n is not
// read.
void jacobi_(const double* matrix, int n, double* values, double* vectors);

// The initial compressive threshold r0- = sqrt(sqrt(3) (sqrt(2) - 1.2) fc / 3) of compressive
// strength fc: the law's and the start value of word 14 of its layer record.
inline double compressive_threshold_v3d(double fc) {
  return std::sqrt(std::sqrt(3.0) * 0.2142135623730952 * fc / 3.0);
}

// sigma: the effective stress (out: the damaged stress); state: layer record from word 1 (4
// the damaged equivalent stresses, 6 the tensile damage, 7 the dissipation, 8 the tensile
// threshold, 13 the compressive damage, 14 the compressive threshold); flag: its word 9 (0
// after loading); d: elastic matrix; sgtot: the damaged stress; stratc: total strain.
void dmdm_v3d_(Kesp& k, double* sigma, double* state, double& flag, const double* d, double* sgtot,
               const double* stratc, double volume);

}  // namespace kesp
