#pragma once
// The pieces of the serial-parallel iteration of one layer of a 3D solid's composite: its
// parameters, the first split of its strain, the test of its serial stresses and its share of
// the point's tangent and state. In layer axes component 1 (along the fibre) is parallel, 2 to 6
// serial. Vectors of 6, matrices 6x6 and rotations 3x3, column-major.

namespace kesp {

struct Kesp;
struct LayerRotation;
struct MixingPoint;
struct SerialParallelElasticLayer;

// The rotation of layer KLAY of composite LPROP: the fibre's three angles (degrees), the first
// turned further by angle (radians); tcom = Rz(t1) Rx(t2) Rz(t3).
void layer_rotation_sp3d(const Kesp& k, int fibre, double angle, double* tcom);
// The anisotropic elastic matrix (global axes) of component `material` of layer KLAY.
void component_elastic_sp3d(const Kesp& k, int material, double* c);

// Layer KLAY at the point: fractions pmat, pfib; the converged strains of matrix and fibre
// (global axes); their starting tangents in layer axes (the tangent stored in the component's
// converged layer record after an inelastic update when NALGO is above 1, into cmat or cfib;
// its elastic matrix in `layer` otherwise); the point's strain stran in layer axes (lstrat).
// Leaves KPROP at the fibre. Returns bit 1 set when the matrix starts from its elastic matrix
// (cmat untouched), bit 2 when the fibre does (cfib untouched).
int laypar_sp3d_(Kesp& k, double& pmat, double& pfib, double* mstra0, double* fstra0, double* cmat, double* cfib,
                 const SerialParallelElasticLayer& layer, const double* stran, double* lstrat, const MixingPoint& p);
// The matrix strain (layer axes) at which the serial stresses of matrix and fibre stay equal
// under the change of the layer strain lstrat since the converged state, to first order in the
// tangents. mstra0, fstra0 in global axes (restored on return); serial_inverse is the inverse
// of the tangents' serial block pfib cmat_SS + pmat cfib_SS (5 x 5).
void strapred_sp3d_(const double* lstrat, double* mstra0, double* fstra0, double* mstrat, const double* cmat,
                    const double* cfib, double pmat, double pfib, const LayerRotation& rot,
                    const double* serial_inverse);
// 1 when the serial stresses of matrix and fibre (global axes, unchanged) agree within 1e-4 of
// the smaller one (or of the smaller serial stress the tangents give for the layer strain, with
// a floor); mlayer and flayer receive the two stresses in layer axes, mfstre their difference.
int conver_sp3d_(const double* lstrat, const double* cmat, const double* mstrsg, const double* cfib,
                 const double* fstrsg, double* mfstre, const LayerRotation& rot, double* mlayer, double* flayer);
// Adds layer KLAY's share into `record`, the point's current layer record (slot 1) as it is
// summed: its components' internal variables (mlead and flead: the first IB2_1 words of their
// current layer records) by fraction times PVLAY, their elastic flags multiplied in, and the
// layer's composed tangent in global axes times PVLAY. That tangent is
// `composed` when given; otherwise it is composed from cmat and cfib, with serial_inverse
// when their serial block is bitwise `serial` (the block the strain prediction inverted).
// Leaves KPROP at the fibre.
void azedb2_sp3d_(Kesp& k, double pmat, const double* cmat, double pfib, const double* cfib, int n,
                  const LayerRotation& rot, const double* mlead, const double* flead, const double* serial,
                  const double* serial_inverse, const double* composed, double* record);

}  // namespace kesp
