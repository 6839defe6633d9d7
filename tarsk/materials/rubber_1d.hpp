#pragma once
// One-dimensional incompressible rubber: stress and tangent at a stretch.

namespace tarsk {

// p: the model constants (PROPE from position 7 on: p[0] = PROPE(7), ...); model: rubber
// model code. Bit 0 of flag clear: stress = (dW/dl)/l. Set: stress = l dW/dl (Kirchhoff) and
// tangent = l dW/dl + l^2 d2W/dl2. Hyperfoam codes (15..17) have no 1-D update and throw.
void RUBBER1D(const double* p, double lambda, int flag, int model, double& stress, double& tangent);

inline bool rubber_model_is_hyperfoam(int model) { return model >= 15 && model <= 17; }

}  // namespace tarsk
