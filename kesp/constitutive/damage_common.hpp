#pragma once
// What the damage laws share: the equivalent stress of principal stresses, the mapped tangent
// and the stop of a criterion that defines no equivalent stress.

namespace kesp {

struct Kesp;

// (n sum <p_i> + sum <-p_i>) / sum |p_i| times sqrt(sum p_i^2) over the three principal
// values p: n times a tensile and plainly a compressive uniaxial stress; 0 for p = 0.
double principal_equivalent_v3d(const double* p, double n);

// The mapped tangent ASMTI c AEMX of a 6x6 column-major c into tangent (NSTRE x NSTRE words,
// row by row).
void mapped_tangent_v3d(const Kesp& k, const double* c, double* tangent, const double* asmti, const double* aemx);

// Stops the run: the damage criterion NCRIT of the current material forms no equivalent stress.
[[noreturn]] void stop_undefined_damage_criterion_v3d(Kesp& k);

// Large strains in the Lagrangian form that pushes the point's tensors forward.
bool damage_large_lagrangian_v3d(const Kesp& k);

}  // namespace kesp
