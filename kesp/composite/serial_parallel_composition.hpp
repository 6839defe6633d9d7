#pragma once
// The constitutive matrix of a serial-parallel layer from those of its matrix and fibre, both
// in layer axes: the first component (along the fibre) is parallel (equal strains, stresses
// added by weight), the others serial (equal stresses, strains added by weight).

namespace kesp {

struct Kesp;

// ccomp (n x n, column-major, n = 6 in 3D, 4 in 2D) from the matrix cmat of weight pmat and
// the fibre cfib of weight pfib. No symmetry is assumed. The serial block
// pfib cmat_SS + pmat cfib_SS is inverted as invert3d_ does (a vanishing pivot stops the run).
void ccomp_sp_(Kesp& k, double pmat, const double* cmat, double pfib, const double* cfib, int n, double* ccomp);

}  // namespace kesp
