#pragma once
// One-dimensional incompressible rubber: stress and tangent at a stretch.

namespace tarsk {

struct C_INPUT;

// Derivatives of the strain energy of the invariant-based rubber models (codes 1 to 3 and 7
// to 14) with respect to I1 and I2, at I1 and at J1 = I1 - 3, J2 = I2 - 3.
struct RubberInvariantTerms {
  double w1 = 0.0, w2 = 0.0, w11 = 0.0, w12 = 0.0, w22 = 0.0;
};
void rubber_invariant_terms(const double* p, int model, double i1, double j1, double j2,
                            RubberInvariantTerms& w);

// p: the model constants (PROPE from position 7 on: p[0] = PROPE(7), ...); model: rubber
// model code. Bit 0 of flag clear: stress = (dW/dl)/l. Set: stress = l dW/dl (Kirchhoff) and
// tangent = l dW/dl + l^2 d2W/dl2. Hyperfoam codes (15..17) have no 1-D update: the run stops.
void RUBBER1D(C_INPUT& c, const double* p, double lambda, int flag, int model, double& stress, double& tangent);

inline bool rubber_model_is_hyperfoam(int model) { return model >= 15 && model <= 17; }

}  // namespace tarsk
