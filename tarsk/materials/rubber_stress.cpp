/*
 * Computes plane-stress rubber stresses from two in-plane principal stretches, with
 * incompressibility fixing the third. Because the third stretch is eliminated from the energy, its
 * derivatives by the other two already satisfy zero normal stress and no pressure has to be solved
 * for. RUBBERPS gives stress and, on request, the tangent; CORE06PS calls it for the trial state
 * and again in each return iteration, correcting the stretches until the Mises stress meets the
 * hardened yield stress.
 */
#include "materials/rubber_stress.hpp"

#include <cmath>

#include "input/fatal_stops.hpp"
#include "materials/rubber_1d.hpp"

namespace tarsk {

namespace {

// Relative to the current yield stress: at 10, an excess of up to 0.001 still counts as elastic.
constexpr double kYieldTolerance = 0.0001;
constexpr int kReturnIterations = 6;

bool is_ogden(int model) { return model >= 4 && model <= 6; }
bool uses_i2(int model) { return model == 2 || (model >= 7 && model <= 9); }

// Rotates principal values (v1, v2) to the local components (11, 22, 12).
void rotate(const PrincipalAxes& a, double v1, double v2, double* out) {
  // At 45 degrees the values 4 and 2 become 3, 3 and 1.
  const double c2 = a.c * a.c, s2 = a.s * a.s;
  out[0] = c2 * v1 + s2 * v2;
  out[1] = s2 * v1 + c2 * v2;
  out[2] = a.c * a.s * (v1 - v2);
}

}  // namespace

void RUBBERPS(C_INPUT& c, const double* p, double* lam, int model, double* stress, double* tangent,
              const PrincipalAxes* axes) {
  if (rubber_model_is_hyperfoam(model)) RUNEN2(c, " Hyperfoam not implemented for plane stress");
  const double l[2] = {lam[0], lam[1]};
  const double l3 = 1.0 / (l[0] * l[1]);
  // Written on every call, so the array needs three entries and the third stays in step with the
  // two others.
  lam[2] = l3;
  double f[2] = {0.0, 0.0};        // dW/dl_i
  double h11 = 0.0, h12 = 0.0, h22 = 0.0;  // d2W/dl_i dl_j
  if (is_ogden(model)) {
    const int n = model - 3;
    double s[2] = {0.0, 0.0}, t[2] = {0.0, 0.0}, t12 = 0.0;
    for (int k = 1; k <= n; ++k) {
      const double mu = p[2 * k - 2], al = p[2 * k - 1];
      const double a3 = std::pow(l3, al);
      for (int i = 0; i < 2; ++i) {
        const double ai = std::pow(l[i], al);
        // s collects l dW/dl and t collects l^2 d2W/dl2. The a3 terms come from the third stretch,
        // which changes by -l3/l_i per unit of l_i.
        s[i] += mu * (ai - a3);
        t[i] += mu * ((al - 1.0) * ai + (1.0 + al) * a3);
      }
      t12 += mu * al * a3;
    }
    for (int i = 0; i < 2; ++i) f[i] = s[i] / l[i];
    h11 = t[0] / (l[0] * l[0]);
    h22 = t[1] / (l[1] * l[1]);
    h12 = l3 * t12;
  } else {
    const double l33 = l3 * l3;
    const double i1 = l[0] * l[0] + l[1] * l[1] + l33;
    double g[2], hh[2] = {0.0, 0.0};
    // Total derivative of I1 with l3 tied to l1 and l2; it is zero at l1 = l2 = 1.
    for (int i = 0; i < 2; ++i) g[i] = 2.0 * l[i] * (1.0 - l33 / (l[i] * l[i]));
    // For models without I2 this value makes J2 zero, and the zero hh removes the I2 terms from
    // the sums.
    double i2 = 3.0;
    const bool with_i2 = uses_i2(model);
    if (with_i2) {
      i2 = l[0] * l[0] * l[1] * l[1] + (l[0] * l[0] + l[1] * l[1]) * l33;
      for (int i = 0; i < 2; ++i) hh[i] = (2.0 / l[i]) * (1.0 / l33 - 1.0 / (l[i] * l[i]));
    }
    RubberInvariantTerms w;
    rubber_invariant_terms(p, model, i1, i1 - 3.0, i2 - 3.0, w);
    for (int i = 0; i < 2; ++i) f[i] = w.w1 * g[i] + w.w2 * hh[i];
    if (tangent != nullptr) {
      double d2i1[3], d2i2[3] = {0.0, 0.0, 0.0};  // (11, 12, 22)
      // With w1 = 0.5 and the other terms zero, l1 = l2 = 1 gives h11 = 0.5 * 8 = 4 and h12 = 0.5
      // * 4 = 2.
      d2i1[0] = 2.0 + 6.0 * l33 / (l[0] * l[0]);
      d2i1[1] = 4.0 * l33 * l3;
      d2i1[2] = 2.0 + 6.0 * l33 / (l[1] * l[1]);
      if (with_i2) {
        const double l14 = l[0] * l[0] * l[0] * l[0], l24 = l[1] * l[1] * l[1] * l[1];
        d2i2[0] = 6.0 / l14 + 2.0 / (l[0] * l[0] * l33);
        d2i2[1] = 4.0 * l[0] * l[1];
        d2i2[2] = 6.0 / l24 + 2.0 / (l[1] * l[1] * l33);
      }
      // Chain rule through both invariants: products of first derivatives with the second energy
      // derivatives, plus w1 and w2 times the curvature of the invariants.
      auto second = [&](int i, int j, double d1, double d2) {
        return w.w11 * g[i] * g[j] + w.w12 * (g[i] * hh[j] + hh[i] * g[j]) + w.w22 * hh[i] * hh[j] +
               w.w1 * d1 + w.w2 * d2;
      };
      h11 = second(0, 0, d2i1[0], d2i2[0]);
      h12 = second(0, 1, d2i1[1], d2i2[1]);
      h22 = second(1, 1, d2i1[2], d2i2[2]);
    }
  }
  if (tangent == nullptr) {
    const double s1 = f[0] / l[0], s2 = f[1] / l[1];
    if (axes != nullptr) {
      rotate(*axes, s1, s2, stress);
    } else {
      stress[0] = s1;
      stress[1] = s2;
    }
    return;
  }
  // This branch returns principal values and does not use axes; CORE06PS does its own rotation at
  // the end.
  stress[0] = f[0] * l[0];
  stress[1] = f[1] * l[1];
  tangent[0] = stress[0] + l[0] * l[0] * h11;
  tangent[1] = l[0] * l[1] * h12;
  tangent[2] = stress[1] + l[1] * l[1] * h22;
}

void CORE06PS(C_INPUT& c, const double* p, const double* plastic, int model, int& flag,
              double* lam, double* stress, double& strain, int& error, const PrincipalAxes* axes,
              double* elastic) {
  const double s0 = plastic[0], hard = plastic[1];
  double tau[2], d[3];
  double sy = s0 + hard * strain;
  RUBBERPS(c, p, lam, model, tau, d);
  // Holds tau by reference, so each call sees the stresses of the latest RUBBERPS call.
  auto mises = [&tau] { return std::sqrt(tau[0] * tau[0] + tau[1] * tau[1] - tau[0] * tau[1]); };
  double q = mises();
  double f = q - sy;
  flag = 0;
  // Without an initial yield stress the rubber never yields (and the test below, relative to
  // the yield stress, would divide by zero).
  if (s0 > 0.0 && f / sy > kYieldTolerance) {
    // Flow direction of the trial state, kept through the iterations.
    const double a1 = (tau[0] - tau[1] / 2.0) / q, a2 = (tau[1] - tau[0] / 2.0) / q;
    // Every iteration restarts from these trial stretches with the total dg, so corrections do not
    // pile up.
    const double trial[2] = {lam[0], lam[1]};
    const double ep0 = strain;
    double dg = 0.0;
    bool converged = false;
    for (int it = 0; it < kReturnIterations && !converged; ++it) {
      // Newton step on f: the divisor is the flow direction applied twice to the tangent, plus the
      // hardening modulus. For uniaxial tension a1 = 1 and a2 = -0.5; with d = (4, 2, 4) and hard
      // = 1 it is 2 + 1 + 1 = 4, so f = 0.04 gives dg = 0.01.
      dg += f / (a1 * (a1 * d[0] + 2.0 * a2 * d[1]) + hard + a2 * a2 * d[2]);
      strain = ep0 + dg;
      sy = s0 + hard * strain;
      // Subtracting plastic logarithmic strain means multiplying the stretch by an exponential,
      // which keeps it positive.
      lam[0] = trial[0] * std::exp(-a1 * dg);
      lam[1] = trial[1] * std::exp(-a2 * dg);
      RUBBERPS(c, p, lam, model, tau, d);
      q = mises();
      f = q - sy;
      converged = std::fabs(f / sy) < kYieldTolerance;
    }
    // On this exit stress is not written, while strain and the stretches keep their last iterate.
    // error is not touched elsewhere here, so the caller sets its starting value.
    if (!converged) {
      put_line(c, c.listing, " Program will be stopped. No convergence in the RETURN algorithm");
      error = 1;
      return;
    }
    flag = -1;
  }
  if (axes != nullptr) {
    rotate(*axes, tau[0], tau[1], stress);
    // An elastic step leaves this array untouched.
    if (flag == -1 && elastic != nullptr)
      rotate(*axes, 2.0 * std::log(lam[0]), 2.0 * std::log(lam[1]), elastic);
  } else {
    stress[0] = tau[0];
    stress[1] = tau[1];
    stress[2] = 0.0;
  }
}

}  // namespace tarsk
