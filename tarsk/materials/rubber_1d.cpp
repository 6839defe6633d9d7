/*
 * Computes the stress, and on request the tangent, of an incompressible rubber bar from its
 * stretch. RUBBER1D differentiates the strain energy by the stretch, directly for Ogden models and
 * otherwise by the chain rule through the two invariants, whose energy derivatives come from
 * rubber_invariant_terms. One flag bit then selects the stress measure.
 */
#include "materials/rubber_1d.hpp"

#include <cmath>

#include "input/fatal_stops.hpp"

namespace tarsk {

void rubber_invariant_terms(const double* p, int model, double i1, double j1, double j2,
                            RubberInvariantTerms& w) {
  // Terms that a model lacks stay zero, and the additions below rely on it.
  w = RubberInvariantTerms{};
  if (model == 1) {  // Arruda-Boyce series
    const double c1 = p[3], c2 = p[4], c3 = p[5], c4 = p[6], c5 = p[7];
    // This series runs in i1 itself, unlike the polynomial models, which use j1 = i1 - 3.
    w.w1 = c1 + c2 * i1 + c3 * i1 * i1 + c4 * i1 * i1 * i1 + c5 * i1 * i1 * i1 * i1;
    w.w11 = c2 + 2.0 * c3 * i1 + 3.0 * c4 * i1 * i1 + 4.0 * c5 * i1 * i1 * i1;
  } else if (model == 2) {  // Mooney-Rivlin
    w.w1 = p[0];
    w.w2 = p[1];
  } else if (model == 3) {  // neo-Hookean
    w.w1 = p[0];
  } else if (model >= 7 && model <= 9) {  // polynomial
    // Models 7, 8 and 9 are degrees 1, 2 and 3; each degree adds its terms to the lower ones.
    const int n = model - 6;
    const double c10 = p[0], c01 = p[1], c20 = p[2], c11 = p[3], c02 = p[4], c30 = p[5],
                 c21 = p[6], c12 = p[7], c03 = p[8];
    w.w1 = c10;
    w.w2 = c01;
    if (n >= 2) {
      w.w1 += 2.0 * c20 * j1 + c11 * j2;
      w.w2 += c11 * j1 + 2.0 * c02 * j2;
      w.w11 += 2.0 * c20;
      w.w12 += c11;
      w.w22 += 2.0 * c02;
    }
    if (n == 3) {
      w.w1 += 3.0 * c30 * j1 * j1 + 2.0 * c21 * j1 * j2 + c12 * j2 * j2;
      w.w2 += c21 * j1 * j1 + 2.0 * c12 * j1 * j2 + 3.0 * c03 * j2 * j2;
      w.w11 += 6.0 * c30 * j1 + 2.0 * c21 * j2;
      w.w12 += 2.0 * c21 * j1 + 2.0 * c12 * j2;
      w.w22 += 6.0 * c03 * j2 + 2.0 * c12 * j1;
    }
  } else if (model >= 10 && model <= 14) {  // reduced polynomial; Yeoh as degree 3
    // Models 10, 11 and 12 give degrees 1 to 3, and 13 is capped at 3. Coefficients keep their
    // polynomial slots 0, 2 and 5.
    const int n = model == 14 ? 3 : (model - 9 > 3 ? 3 : model - 9);
    const double c10 = p[0], c20 = p[2], c30 = p[5];
    w.w1 = c10;
    if (n >= 2) {
      w.w1 += 2.0 * c20 * j1;
      w.w11 += 2.0 * c20;
    }
    if (n == 3) {
      w.w1 += 3.0 * c30 * j1 * j1;
      w.w11 += 6.0 * c30 * j1;
    }
  }
}

// The stretch l must be positive, as it is a divisor and a power base.
void RUBBER1D(C_INPUT& c, const double* p, double l, int flag, int model, double& stress, double& tangent) {
  if (rubber_model_is_hyperfoam(model)) RUNEN2(c, "Hyperfoam not implemented for 1-D problems");
  double dw = 0.0, d2w = 0.0;
  if (model >= 4 && model <= 6) {  // Ogden
    const int n = model - 3;
    double s1 = 0.0, s2 = 0.0;
    for (int k = 1; k <= n; ++k) {
      const double mu = p[2 * k - 2], al = p[2 * k - 1];
      const double a = std::pow(l, al), b = std::pow(l, -al / 2.0);
      // s1 gathers l * W' and s2 gathers l^2 * W'', hence the divisions after the loop.
      s1 += mu * (a - b);
      s2 += mu * ((al - 1.0) * a + (al / 2.0 + 1.0) * b);
    }
    dw = s1 / l;
    d2w = s2 / (l * l);
  } else {
    // Lateral stretches are 1 / sqrt(l), so l = 1 gives i1 = i2 = 3 and zero stress.
    const double i1 = l * l + 2.0 / l;
    const double di1 = 2.0 * (l - 1.0 / (l * l));
    const double d2i1 = 2.0 + 4.0 / (l * l * l);
    const double i2 = 2.0 * l + 1.0 / (l * l);
    const double di2 = 2.0 * (1.0 - 1.0 / (l * l * l));
    const double d2i2 = 6.0 / (l * l * l * l);
    const double j1 = i1 - 3.0, j2 = i2 - 3.0;
    RubberInvariantTerms w;
    rubber_invariant_terms(p, model, i1, j1, j2, w);
    dw = w.w1 * di1 + w.w2 * di2;
    d2w = w.w11 * di1 * di1 + 2.0 * w.w12 * di1 * di2 + w.w22 * di2 * di2 + w.w1 * d2i1 +
          w.w2 * d2i2;
  }
  // An even flag leaves tangent untouched. An odd one returns l * W' and its derivative by ln(l):
  // neo-Hookean with p[0] = 1 and l = 2 gives 7 and 17.
  if ((flag & 1) == 0) {
    stress = dw / l;
  } else {
    stress = l * dw;
    tangent = l * dw + l * l * d2w;
  }
}

}  // namespace tarsk
