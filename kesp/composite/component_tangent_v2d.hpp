#pragma once
// The numerical tangent of a component of a 2D classic composite: the component's law is run
// again at four perturbed strains, each from the component's stored state, and each stress
// difference over its step gives one column. Vectors of 4 (xx, yy, xy, zz; engineering shear in
// strains), matrices 4x4 column-major.

namespace kesp {

struct Kesp;
struct PlaneMixingPoint;
struct PlaneMixingComponent;

// Replaces dmatx by the numerical tangent of component IUCOM (material KPROP) of layer KLAY at
// `strain` with stress `stress` (real space, global axes; perturbed during the call, equal to
// their entry values on return). Each perturbed call gets the perturbed strain minus `reference`
// as its increment. The component's current Gauss and layer records are kept aside, put back
// before every perturbed call and stored back with the tangent (NSTRE x NSTRE, row by row) in
// the layer record. Plane stress: row and column 4 of dmatx take the component's elastic
// values. Steps as the engine of the serial-parallel layers takes them.
void ctan_v2d_(Kesp& k, double* dmatx, double* strain, const double* reference, double* stress,
               const PlaneMixingPoint& p);

// The classic mixing's numerical tangent of the component in c, right after its law: the
// component's strain, stress and converged strain (total strain less its increment) taken from
// the law's space back to the real space for the perturbed calls; c.dmatx receives it. The run
// totals and the fatigue state the perturbed calls add to are put back as the law left them.
void numerical_tangent_of_component_v2d(Kesp& k, const PlaneMixingPoint& p, PlaneMixingComponent& c);

}  // namespace kesp
