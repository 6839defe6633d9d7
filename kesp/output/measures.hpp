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

// The same for point (ig, jg) of the current 2D element, vectors XX, YY, XY, ZZ: plane stress,
// plane strain and axisymmetric elements (NTYPE 3 to 5) convert; beams and bars only check
// their length (a line of zero length stops the run), other types keep their values.
void cauchy_(Kesp& k, double* strsg, int ig, int jg);
void almans_(Kesp& k, double* stran, int ig, int jg);
// Shape functions SHAPEN and derivatives DERIV(1, .) of the 2- or 3-node line (middle node
// second) of the current element at s.
void sfr1d_v2d_(Kesp& k, double s);

}  // namespace kesp
