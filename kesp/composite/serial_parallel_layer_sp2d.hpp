#pragma once
// The pieces of the serial-parallel iteration of one layer at a Gauss point of a 2D solid: its
// parameters (with the fibre micro-buckling state of the layer), the first split of its strain,
// the test of its serial stresses and its share of the point's tangent and state. In layer axes
// component 1 (along the fibre) is parallel, 2 to 4 serial. Vectors of 4 (11, 22, 12, 33),
// matrices 4x4 and rotations 3x3, column-major.

namespace kesp {

struct Kesp;
struct FibreBucklingWork;

// Layer KLAY of composite LPROP at Gauss point (g1, g2) of element IELEM: fractions pmat, pfib;
// the converged strains of matrix and fibre (global axes); their starting tangents cmat, cfib
// in layer axes (the component's elastic matrix, its leading NSTRE x NSTRE block replaced by the
// tangent of its converged layer record after an inelastic update when NALGO is above 1); the
// layer rotation tcom (the fibre's material axes); the point's strain stran in layer axes
// (lstrat); msste, the matrix stresses of the fibre's waviness (words 13, 14 of the matrix's
// record). A wavy fibre of a layer with a fibre radius follows the strain of the point: its axial
// stiffness drops by its wave's compliance, its wave grows (stored in its current layer record)
// and msste takes the matrix stresses of the growth; w is the work of the buckling routines,
// whose FDISP keeps that growth. Leaves KPROP at the fibre.
void laypar_sp2d_(Kesp& k, FibreBucklingWork& w, double& pmat, double& pfib, double* mstra0, double* fstra0, double* msste, double* cmat,
                  double* cfib, double* tcom, const double* stran, double* lstrat, int g1, int g2);
// The matrix strain mstrat (layer axes) at which the serial stresses of matrix and fibre stay
// equal under the change of the layer strain lstrat since the converged state, to first order in
// the tangents. mstra0, fstra0 in global axes (restored on return). A vanishing pivot of the
// serial block stops the run.
void strapred_sp2d_(Kesp& k, const double* lstrat, double* mstra0, double* fstra0, double* mstrat, const double* cmat,
                    const double* cfib, double pmat, double pfib, const double* tcom);
// 1 when the serial stresses of matrix and fibre (global axes, unchanged) agree within 1e-4 of
// the smaller one (or of the smaller serial stress the tangents give for the layer strain, never
// below round-off of the whole stress nor a floor); mfstre receives their difference in layer
// axes, errsp its serial norm and tolsp the tolerance.
int conver_sp2d_(const double* lstrat, const double* cmat, const double* mstrsg, const double* cfib,
                 const double* fstrsg, double* mfstre, const double* tcom, double& errsp, double& tolsp);
// Adds layer KLAY's share into the current layer record of the point (slot 1) at (g1, g2): its
// components' internal variables by fraction times PVLAY, their elastic flags multiplied in (a
// fibre whose buckling is active marks the point inelastic), and the leading NSTRE x NSTRE block
// of the layer's composed tangent (order n), rotated to global axes, times PVLAY. Leaves KPROP at
// the fibre. A singular serial block stops the run.
void azedb2_sp2d_(Kesp& k, double pmat, const double* cmat, double pfib, const double* cfib, const double* tcom, int n,
                  int g1, int g2);

}  // namespace kesp
