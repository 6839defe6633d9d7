#pragma once
// Forward-difference tangents of a composite's component: its law is run again at six
// perturbed strains, each from the component's converged state, and each stress difference
// over its step gives one column. Vectors of 6 (11, 22, 12, 33, 13, 23; engineering shears),
// matrices 6x6 column-major.

namespace kesp {

struct Kesp;
struct LayerRotation;
struct MixingPoint;
struct MixingComponent;

// The tangent d of component `component` (1 matrix, 2 fibre) of layer KLAY at `strain` with
// stress `stress` (both real space, global axes; perturbed during the call, equal to their
// entry values on return). The component call gets the perturbed strain minus `reference` as
// its increment. Before every perturbed call the component's current point and layer records
// are put back from `point` (IB1_M words) and `layer` (IB2_M words); the tangent is written,
// row by row, into the leading NSTRE x NSTRE block of `layer` from word IB2_1 + 1. The step of
// a component is 1e-5 of its value, of the smallest non-zero component when it is zero, never
// below 1e-10 of the largest; a strain all zero is perturbed by 1e-8. p gives the element data
// and the indices of the point. Leaves IUCOM and KPROP at the component, and the run totals
// (DAMAG, DISID, TTVOL), the fatigue state and FREDUC as it found them: the perturbed calls add
// nothing to them.
void getct_v3d_(Kesp& k, double* d, double* strain, const double* reference, double* stress, int component,
                const double* point, double* layer, const MixingPoint& p);
// The same engine, for the tangents of a serial-parallel layer.
inline void getct_sp3d_(Kesp& k, double* d, double* strain, const double* reference, double* stress, int component,
                        const double* point, double* layer, const MixingPoint& p) {
  getct_v3d_(k, d, strain, reference, stress, component, point, layer, p);
}

// Replaces dmatx by the numerical tangent of component IUCOM (material KPROP) at `strain`
// and `stress`: its current records are kept aside, restored around every perturbed call and
// stored back with the tangent in the layer record; the run totals and the fatigue state stay
// as the component's own call left them.
void ctan_v3d_(Kesp& k, double* dmatx, double* strain, const double* reference, double* stress, const MixingPoint& p);

// The classic mixing's numerical tangent of the component in c, right after its law: the
// component's strain, stress and converged strain (total strain less the strain of the
// iteration) taken back to the real space for the perturbed calls; c.dmatx receives it.
void numerical_tangent_of_component_v3d(Kesp& k, const MixingPoint& p, MixingComponent& c);

// The tangents of the matrix (cmat) and the fibre (cfib) of layer KLAY in layer axes: a
// component whose current layer record is inelastic (word 9 exactly 0, NALGO above 1) gets
// its numerical tangent at its strain and stress (global axes; its converged strain as
// reference), any other its elastic matrix. rot is the layer's rotation. elastic[q] (or null)
// holds component q+1's elastic matrix already in layer axes. Returns bit 1 set when cmat is
// the matrix's elastic matrix, bit 2 when cfib is the fibre's.
// Bit 1 set when the matrix of layer KLAY takes its elastic matrix as tangent (its current layer
// record elastic, or NALGO 1), bit 2 when the fibre does.
int sp_elastic_tangents_sp3d(const Kesp& k, const MixingPoint& p);
int ctan_sp3d_(Kesp& k, double* cmat, double* mstrat, const double* mstra0, double* mstrsg, double* cfib,
               double* fstrat, const double* fstra0, double* fstrsg, const LayerRotation& rot, const MixingPoint& p,
               const double* const elastic[2]);

}  // namespace kesp
