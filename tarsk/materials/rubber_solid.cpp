/*
 * Turns the squared stretch tensor of a point into second Piola-Kirchhoff stress by way of
 * principal stretches. RUBBER3D finds eigenvalues and directions, RUBBER3DN replaces the
 * eigenvalues by stretches and returns the energy derivatives, and rubber_principal_stress
 * assembles the tensor from both. That order matters, because the last step needs stretches and
 * not their squares. Nothing is kept between calls.
 */
#include "materials/rubber_solid.hpp"

#include <algorithm>
#include <cmath>

#include "input/fatal_stops.hpp"
#include "materials/rubber_1d.hpp"
#include "numerics/solag_kernels.hpp"

namespace tarsk {

void RUBBER3DN(C_INPUT& c, const double* p, double* lam, int model, double* out) {
  if (rubber_model_is_hyperfoam(model)) RUNEN2(c, " Hyperfoam not implemented yet");
  const double l1 = lam[0], l2 = lam[1], l3 = lam[2];
  double st[3] = {std::sqrt(l1), std::sqrt(l2), std::sqrt(l3)};
  const double J = st[0] * st[1] * st[2];
  const double j23 = std::cbrt(1.0 / (J * J));  // J^(-2/3)
  const double j13 = std::sqrt(j23);              // J^(-1/3)
  // Stretches with the volume change removed; their product is 1, so the isochoric energy does not
  // see J.
  double lb[3];
  for (int i = 0; i < 3; ++i) lb[i] = j13 * st[i];
  const double i1 = j23 * (l1 + l2 + l3);
  const double i2 = j23 * j23 * (l1 * l2 + l2 * l3 + l3 * l1);
  double* dw = out;
  if (model >= 4 && model <= 6) {  // Ogden
    const int n = model - 3;
    for (int i = 0; i < 3; ++i) dw[i] = 0.0;
    for (int k = 0; k < n; ++k) {
      const double mu = p[2 * k], al = p[2 * k + 1];
      double pw[3];
      for (int i = 0; i < 3; ++i) pw[i] = std::pow(lb[i], al);
      const double m = (pw[0] + pw[1] + pw[2]) / 3.0;
      // Subtracting the mean makes the three values sum to zero, so the isochoric part adds no
      // pressure. The division by the stretch follows after the sum over the terms.
      for (int i = 0; i < 3; ++i) dw[i] += mu * (pw[i] - m);
    }
    for (int i = 0; i < 3; ++i) dw[i] /= st[i];
    out[3] = J * (J - 1.0) / p[9];
  } else {
    RubberInvariantTerms w;
    rubber_invariant_terms(p, model, i1, i1 - 3.0, i2 - 3.0, w);
    for (int i = 0; i < 3; ++i) {
      const double b2 = lb[i] * lb[i];
      // Derivatives of the volume-free invariants by the actual stretch, including the change of
      // J. Both vanish in the undeformed state: 1 - 3/3 = 0 and 3 - 1 - 2 * 3/3 = 0.
      const double di1 = 2.0 * j13 * lb[i] * (1.0 - i1 / (3.0 * b2));
      const double di2 = 2.0 * j13 * lb[i] * (i1 - b2 - 2.0 * i2 / (3.0 * b2));
      dw[i] = w.w1 * di1 + w.w2 * di2;
    }
    if (model == 1) {
      out[3] = (J * J - 1.0) / p[2];
    } else if (model == 2 || model == 3) {
      out[3] = J * (J - 1.0) / p[2];
    } else {  // polynomial, reduced polynomial, Yeoh
      // Number of volumetric terms from the code: 8 and 11 give 2, and the cap keeps 13 at 3.
      const int n = model == 14 ? 3 : (model <= 9 ? model - 6 : std::min(model - 9, 3));
      const double a = (J - 1.0) * (J - 1.0);
      double sum = 1.0 / p[9];
      if (n >= 2) sum += 2.0 * a / p[10];
      if (n == 3) sum += 3.0 * a * a / p[11];
      out[3] = 2.0 * J * (J - 1.0) * sum;
    }
  }
  // The input is overwritten, so a second call on the same array would take the roots again.
  for (int i = 0; i < 3; ++i) lam[i] = st[i];
}

void rubber_principal_stress(const double* lam, const double* dw, const double* v, double* s) {
  for (int k = 0; k < 6; ++k) s[k] = 0.0;
  // Row and column of each stored component, in the order 11, 22, 33, 12, 13, 23.
  static constexpr int kI[6] = {0, 1, 2, 0, 0, 1}, kJ[6] = {0, 1, 2, 1, 2, 2};
  for (int i = 0; i < 3; ++i) {
    const double si = (dw[3] / lam[i] + dw[i]) / lam[i];
    const double* vi = v + 3 * i;
    for (int k = 0; k < 6; ++k) s[k] += si * vi[kI[k]] * vi[kJ[k]];
  }
}

bool RUBBER3D(C_INPUT& c, const double* p, const double* u2, int model, double* s) {
  if (rubber_model_is_hyperfoam(model)) RUNEN2(c, " Hyperfoam not implemented yet");
  double a[6], lam[3], v[9];
  // EIGE18 works on a copy, so the caller's tensor stays as it was.
  for (int k = 0; k < 6; ++k) a[k] = u2[k];
  int istat = 0;
  EIGE18(a, v, lam, istat);
  // The negated comparison also rejects NaN, before any root or division is taken.
  if (istat == 2 || !(lam[0] > 1e-12 && lam[1] > 1e-12 && lam[2] > 1e-12)) return false;
  if (istat == 1) {
    // On status 1 the coordinate axes serve as principal directions; entries 0, 4 and 8 are the
    // diagonal.
    for (int k = 0; k < 9; ++k) v[k] = k % 4 == 0 ? 1.0 : 0.0;
  }
  double out[4];
  RUBBER3DN(c, p, lam, model, out);
  rubber_principal_stress(lam, out, v, s);
  return true;
}

}  // namespace tarsk
