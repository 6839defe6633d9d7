#pragma once
// The element matrices of the 2D family: stiffness (material, geometric and, for thermal
// elements, conduction with the tangent of a temperature-dependent conductivity), material and
// Rayleigh damping, the mass, and the effective matrix of a dynamic step.

namespace kesp {

struct Kesp;

// Forms ESTIF, EDAMP (and, in a dynamic load case without IRFLAG, EMASA) of element ielem, and
// packs the element back; mode 1 folds mass and damping into ESTIF with the coefficients of
// the time integration, other modes leave the three apart. Beams, bars and the thermal kind
// (types 1, 2, 6) stop the run.
void rigi_v2d_(Kesp& k, int ielem, int mode);
// The constitutive matrices of the current element's material at point (igaux, igauy): d the
// elastic matrix, or the point's stored tangent after the first iteration when its word 9 is 0
// (or under large displacements) and the stiffness is re-formed; v the damping; kc the
// conductivity (or the point's own) and kt its temperature derivative; th the thickness. d, v,
// kc are 4 x 4 and kt 2 x 2, column-major.
void cglob2d_(Kesp& k, double* d, double* v, double* kc, double* kt, double& th, int ielem, int igaux, int igauy);
// ESTIF += the point's B^T D B dvolu (conduction B^T K B for thermal elements, with the
// conductivity tangent), and the geometric stiffness of its stresses under large displacements.
// The small-displacement B (4 x 18, column-major) of a plane or axisymmetric solid point of the
// current element at the given radius; a dof released by the fixities keeps a zero column when the
// element has a release switch (second material word).
void plane_bmatrix_v2d(Kesp& k, double* bmatx, double radius);
void kmatri_v2d_(Kesp& k, const double* bmatx, const double* strsg, const double* gpcod, double dvolu,
                 const double* d, const double* kc, const double* kt, const double* tempn);

}  // namespace kesp
