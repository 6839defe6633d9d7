#pragma once
// Cauchy stress and Almansi strain of a point of the current 3D solid element from the
// second Piola-Kirchhoff stress and Green-Lagrange strain stored for it (total Lagrangian
// runs). Vectors hold XX, YY, XY, ZZ, XZ, YZ; strain shears are engineering values.

namespace kesp {

struct Kesp;

// strsg := F strsg F^T / det F at point (ig, jg, kg) for a solid (NTYPE 6); other types keep it.
void cauchy_v3d_(Kesp& k, double* strsg, int ig, int jg, int kg);
// stran := F^-T stran F^-1 at point (ig, jg, kg) of a solid.
void almans_v3d_(Kesp& k, double* stran, int ig, int jg, int kg);

}  // namespace kesp
