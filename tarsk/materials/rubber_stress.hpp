#pragma once
// Plane-stress updates of the incompressible rubbers (material type 6): hyperelastic stresses
// from the two in-plane principal stretches, and Mises plasticity with linear isotropic
// hardening on top of them.
namespace tarsk {

struct C_INPUT;

// Angle from the local axis 1 to the first principal direction.
struct PrincipalAxes {
  double c = 1.0, s = 0.0;
};

// p: model constants (PROPE from position 7 on); stretches: l1, l2 in, l3 = 1/(l1 l2) written
// to stretches[2]. Without tangent: second Piola-Kirchhoff stresses, principal (S1, S2) or,
// with axes, the local (11, 22, 12). With tangent: principal Kirchhoff stresses (tau1, tau2)
// and the tangent (dtau1/dln l1, l1 l2 d2W/dl1dl2, dtau2/dln l2). Hyperfoams stop the run.
void RUBBERPS(C_INPUT& c, const double* p, double* stretches, int model, double* stress,
              double* tangent = nullptr, const PrincipalAxes* axes = nullptr);

// Elastic predictor in stretches and return mapping in logarithmic strains. plastic = (yield
// stress, hardening modulus); flag 0 elastic, -1 corrected; stretches: trial in, corrected
// elastic out; stress: Kirchhoff stress (local with axes, else principal with a zero third
// entry); strain: equivalent plastic strain; error 1 after six iterations without
// convergence (message on the output listing of c); elastic: local logarithmic elastic strain
// measure after a correction (only with axes).
void CORE06PS(C_INPUT& c, const double* p, const double* plastic, int model, int& flag,
              double* stretches, double* stress, double& strain, int& error,
              const PrincipalAxes* axes = nullptr, double* elastic = nullptr);

}  // namespace tarsk
