#pragma once
// The equation solvers of a 2D run: the solvers of the implicit solver over the 2D element
// access (solvers/element_access.hpp), under the names the 2D driver calls.

namespace kesp {

struct Kesp;

// Unpacks element el and forms its mass (every element with matrices, as the global assembly of
// the 2D family does), then its matrices by rigi_v2d_(el, 1); an element of an inactive phase
// keeps negligible ones.
void form_element_matrices_v2d(Kesp& k, int el);

// The solvers (selector 1: the iteration's loads into ASDIS; 2: the reference loads into
// DISPM(., 1)): frontal, band LU, element-by-element GMRES, band Cholesky, band LDLt.
void front_v2d_(Kesp& k, int selector);
void solv_lu_v2d_(Kesp& k, int selector);
void gmres_v2d_(Kesp& k, int selector);
void solv_cho_v2d_(Kesp& k, int selector);
void solv_ldl_v2d_(Kesp& k, int selector);
// The global assembly of the band solvers and of one element.
void kglob_v2d_(Kesp& k, int selector);
void ensamb_v2d_(Kesp& k, int ielem, int selector, int kind);
// The element-by-element product of the GMRES solver: y = b - D^-1 K x (mode 1) or D^-1 K x.
void ax_v2d_(Kesp& k, const double* x, int n, double* y, const double* b, int mode);
// The arc-length control after the iteration's solve.
void arcle_v2d_(Kesp& k);

}  // namespace kesp
