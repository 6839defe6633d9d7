#pragma once
// Residual forces of the 3D solid family: strains of the current displacements, the material
// update of every integration point and the internal-force integrals of every element.

namespace kesp {

struct Kesp;

// One pass over every element and point: ELOAD(., 1) and (., 2) receive the internal forces of
// the updated stresses, ELOAD(., 3) those of the saved stresses; every point's working record
// is written from its saved one.
void residu_v3d_(Kesp& k);

// The point state that the residual pass carries through one integration point.
struct ResidualPoint {
  double strsg[6], strat[6], strap[6], vstrat[6], strfas[6], vstrfas[6];
  double w19, w20;
};

// One integration point of the current element (ELDIS set): adds its internal forces to ELOAD.
void resi2d_v3d_(Kesp& k, ResidualPoint& s, int igx, int igy, int igz, double px, double py, double pz,
                 double& dvolu);
// Strain of the gradient f (small strain, or Green-Lagrange with LARGE), its increment stran
// since strat, and the phase offset of the element.
void defo3d_(Kesp& k, const double* f, double* stran, double* strat, double* strfas);

}  // namespace kesp
