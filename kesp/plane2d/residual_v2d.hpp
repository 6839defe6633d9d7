#pragma once
// Residual forces of the 2D family: the strains of the current displacements, the material
// update of every Gauss point and the internal-force integrals of every element.

namespace kesp {

struct Kesp;

// One walk over every element and point: ELOAD(., 1) and (., 2) receive the internal forces of
// the stresses after the material law, ELOAD(., 3) those of the stresses the point held before
// it; every point's working record (record 2) is read and written. Thermal elements (type 30)
// pass with their force columns cleared; any other type than 3, 4, 5 and 30 stops the run.
void residu_v2d_(Kesp& k);

// The state of one Gauss point carried through its residual: the fields of its record.
struct PlanePointState {
  double rates[4], stress[4], plast[4], strains[4], offset[4], roffset[4];
  double scal1, scal2;
};

// One Gauss point (igaux, igauy) at natural coordinates (s, t) of the current element, whose
// nodal values are in the residual work arrays: geometry, strains and rates, the material law
// of the element's material (when its phase is active) and the point's share of ELOAD.
void resi2d_(Kesp& k, PlanePointState& p, int igaux, int igauy, double s, double t, double& dvolu);

// The strain vector of the gradient grad (3x3, column-major): Green-Lagrange when large, small
// strains otherwise; plane stress (type 3) takes its fourth entry -c38 e1 - c41 e2. incr := its
// change since total, total := it; then the phase of the element: switched off, incr := 0,
// off := -total and total := 0; active, both count from the offset off.
void defo2d_(Kesp& k, double c38, double c41, const double* grad, double* incr, double* total, double* off,
             bool large);

}  // namespace kesp
