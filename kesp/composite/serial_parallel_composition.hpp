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
// The viscous matrix cvisc of a layer (n x n, layer axes): the components' viscous matrices,
// viscosity vm times cmat and vf times cfib, composed by the volume fractions pmat and pfib.
// A component of no fraction has no say in it (the other component's matrix stands in for
// it); the result is zero, and false returned, when no component of the layer is viscous.
bool ccomp_visc_sp(Kesp& k, double pmat, double vm, const double* cmat, double pfib, double vf, const double* cfib,
                   int n, double* cvisc);
// The serial block a = pfib cmat_SS + pmat cfib_SS ((n-1) x (n-1), column-major) of ccomp_sp_.
void serial_block_sp(double pmat, const double* cmat, double pfib, const double* cfib, int n, double* a);
// ccomp_sp_ with the inverse of its serial block already at hand (as invert3d_ forms it).
void ccomp_sp_with_inverse(double pmat, const double* cmat, double pfib, const double* cfib, int n,
                           const double* ainv, double* ccomp);

}  // namespace kesp
