#pragma once
// The mapping kit of the 2D family: 4-component tensor vectors (xx, yy, xy, zz; stresses with
// the tensor shear, strains with the engineering shear), 4 x 4 constitutive matrices and
// 3 x 3 transformations, all column-major; and the inverse of a small dense matrix.

namespace kesp {

struct Kesp;

// mode 1: v := M v over the leading n x n block of M (4 x 4); mode 2: v(i) times the sum of
// row i of that block. Other modes leave v.
void provec_v2d_(const double* m, double* v, int mode, int n);
// v := the components of A T B of the tensor T of v.
void p_fb_2_v2d_(double* v, const double* a, const double* b);
// Push-forward or pull-back of v by the deformation gradient f: mode 1 F T F^T, 2 F^-1 T F^-T
// (stresses), 3 F^-T T F^-1, 4 F^T T F (strains, engineering shear kept); other modes leave v.
void pfb_str_v2d_(Kesp& k, double* v, const double* f, int mode);
// d := W(F1, F2) d W(F3, F4)^T: the fourth-order map of the constitutive matrix d.
void p_fb_4_v2d_(double* d, const double* f1, const double* f2, const double* f3, const double* f4);
// The constitutive matrix d by f: F1 = F2 and F3 = F4 are, by mode, 1 F, F; 2 F^-1, F^-1;
// 3 F^-T, F; 4 F^T, F^-1; 5 F, F^-T; 6 F^-1, F^T. Other modes leave d.
void pfb_c_v2d_(Kesp& k, double* d, const double* f, int mode);
// ainv := a^-1 (n x n) by Gauss-Jordan elimination; a diagonal entry below 1e-30 in magnitude
// is taken as 1e-15; a vanishing pivot stops the run. a is unchanged, aux is n x n work space.
void invert_v2d_(Kesp& k, int n, double* a, double* ainv, double* aux);

}  // namespace kesp
