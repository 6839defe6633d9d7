#pragma once
// Push-forward, pull-back and rotation of Voigt-form tensors (components 11, 22, 12, 33, 13,
// 23) by a 3x3 matrix. 3x3 and 6x6 matrices are column-major.

namespace kesp {

struct Kesp;

// The kernels of the maps below over the first n components (n at most 6): v := A v B, and
// the fourth-order map of the n x n leading block of c, whose columns are ld apart.
void map_tensor_vector(int n, double* v, const double* a, const double* b);
void map_constitutive_matrix(int n, int ld, double* c, const double* f1, const double* f2, const double* f3,
                             const double* f4);
// v := A v B for the symmetric tensor v of NSTR1 components.
void p_fb_2_v3d_(const Kesp& k, double* v, const double* a, const double* b);
// Stress or strain v by the deformation gradient f: kind 1 F v F^T, 2 F^-1 v F^-T (stresses),
// 3 F^-T v F^-1, 4 F^T v F (strains, engineering shears).
void pfb_str_v3d_(Kesp& k, double* v, const double* f, int kind);
// c'(ij, kl) = F1(i, a) F2(j, b) c(ab, cd) F3(k, c) F4(l, d) on the NSTR1 leading block of c.
void p_fb_4_v3d_(const Kesp& k, double* c, const double* f1, const double* f2, const double* f3,
                 const double* f4);
// Constitutive matrix c by f: kind 1 with F (push-forward, rotation to global axes), kind 2
// with F^-1.
void pfb_c_v3d_(Kesp& k, double* c, const double* f, int kind);

}  // namespace kesp

namespace kesp {

// The twins used by the second plasticity kit and the beam section law: the same results.
void p_fb_2_b3d_(const Kesp& k, double* v, const double* a, const double* b);
void p_fb_4_b3d_(const Kesp& k, double* c, const double* f1, const double* f2, const double* f3,
                 const double* f4);
void pfb_c_b3d_(Kesp& k, double* c, const double* f, int kind);

}  // namespace kesp
