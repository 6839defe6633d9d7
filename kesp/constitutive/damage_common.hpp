#pragma once
// What the damage laws share: the equivalent stress of principal stresses, the mapped tangent,
// the exponential damage growth of the viscoelastic damage laws and the stop of a criterion
// that defines no equivalent stress.
#include <cmath>

namespace kesp {

struct Kesp;

// (n sum <p_i> + sum <-p_i>) / sum |p_i| times sqrt(sum p_i^2) over the three principal
// values p: n times a tensile and plainly a compressive uniaxial stress; 0 for p = 0.
double principal_equivalent_v3d(const double* p, double n);

// The mapped tangent ASMTI c AEMX of a 6x6 column-major c into tangent (NSTRE x NSTRE words,
// row by row).
void mapped_tangent_v3d(const Kesp& k, const double* c, double* tangent, const double* asmti, const double* aemx);

// The exponential softening of the viscoelastic damage laws: when the reduced equivalent stress
// passes the threshold r it becomes the threshold and the damage grows to
// 1 - f / reduced exp(A (1 - reduced / f)), A = 1 / (g E ratio^2 / f^2 - 1/2) (g the fracture
// energy over the element's length). The energy released, the growth times half the product of
// the first n strain and stress components, is added to the dissipation and returned; 0 when
// the threshold is not passed.
inline double grow_exponential_damage(double reduced, double f, double g, double young, double ratio,
                                      const double* strain, const double* sigma, int n, double& r, double& damage,
                                      double& dissipation) {
  if (!(reduced > r)) return 0.0;
  r = reduced;
  const double a = 1.0 / (g * young * ratio * ratio / (f * f) - 0.5);
  const double grown = 1.0 - f / reduced * std::exp(a * (1.0 - reduced / f));
  double work = 0.0;
  for (int i = 0; i < n; ++i) work += 0.5 * strain[i] * sigma[i];
  const double released = (grown - damage) * work;
  dissipation += released;
  damage = grown;
  return released;
}
// Stops the run: the damage criterion NCRIT of the current material forms no equivalent stress.
[[noreturn]] void stop_undefined_damage_criterion_v3d(Kesp& k);

// Large strains in the Lagrangian form that pushes the point's tensors forward.
bool damage_large_lagrangian_v3d(const Kesp& k);

}  // namespace kesp
