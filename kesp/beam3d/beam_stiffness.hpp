#pragma once
// The stiffness of one beam element: strain-displacement matrices of both displacement forms,
// the section matrices of the element's section, the stiffness of a point and the element loop.
// Matrices are column-major: BMATX(r, j) = bmatx[(r - 1) + 6 (j - 1)], 6x6 ones a[(i - 1) + 6 (j - 1)].

namespace kesp {

struct Kesp;

// Small-displacement strain-displacement matrix at point igaus (reference frame, SHAPEN, CARTD).
void bmat1ds_b3d_(Kesp& k, double* bmatx, int igaus);
// Large-displacement form: current frame and the current positions xcurr (3, MNODE).
void bmat1dl_b3d_(Kesp& k, double* bmatx, const double* xcurr, int igaus);
// Section stiffness, mean material and viscous matrices of section LSECC. The two names are
// the one operation: the first serves type 1, the second types 2 and 30.
void cglob1d_b3d_(Kesp& k, double* aux1, double* aux2, double* aux3);
void klocdisip_(Kesp& k, double* aux1, double* aux2, double* aux3);
// Adds B^T AUX1 B dvolu of point igaus to ESTIF and, with large displacements and type 1, the
// geometric stiffness of its section forces strsg.
void kmatri_b3d_(Kesp& k, const double* bmatx, const double* strsg, double dvolu, const double* aux1,
                 const double* xcurr, int igaus);
// The element matrices of element ielem into ESTIF (and, in a dynamic load case, EMASA and
// EDAMP); itask 1 for the solvers (the effective stiffness of the time step), 2 for the dynamic
// forces (the three apart).
void rigib3d_(Kesp& k, int ielem, int itask);
// COEFD, COEFM, COEFC of the time step; a zero DTIME stops the run.
void newmark_coefficients_b3d(Kesp& k);
// The effective stiffness of the small-displacement form: ESTIF + COEFM EMASA + COEFC EDAMP
// (Newmark, IINTE 1), else ESTIF + EDAMP / DTIME.
void eqstif_b3d_(Kesp& k);

// Shape functions of the current element at point g (SHAPEN, DERIV, CARTD along the arc) from
// ELCOD; returns the arc-length Jacobian. A Jacobian not above 0 stops the run (JACOB1D).
double line_shape_b3d(Kesp& k, int g);
// The same from the shape functions already in SHAPEN and DERIV.
double line_jacobian_b3d(Kesp& k);
// The stop of an element type without beam matrices ("BAD NTYPE").
[[noreturn]] void stop_bad_ntype_b3d(Kesp& k);

}  // namespace kesp
