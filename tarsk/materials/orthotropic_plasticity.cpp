/*
 * Returns a plane-stress trial stress to the yield surface of an orthotropic material by iterating
 * on the plastic multiplier. CORR05 divides the stresses by the strength ratios so that equiv can
 * be the plain Mises form, takes the yield stress and its slope from hardening05, and leaves early
 * when the trial is elastic. Otherwise it corrects the scaled stresses up to kMaxIterations times.
 * The stress arguments change only on convergence.
 */
#include "materials/orthotropic_plasticity.hpp"

#include <cmath>
#include <ostream>

#include "materials/hardening.hpp"
#include "materials/plane_stress_plasticity.hpp"

namespace tarsk {

namespace {

constexpr int kMaxIterations = 15;

// The laws 1 to 4 of the isotropic hardening; any other code has no yield stress.
void hardening05(int law, double e, const double* p, double& sy, double& h) {
  sy = 0.0;
  h = 0.0;
  if (law >= 1 && law <= 4) ISOHA14(law, sy, h, e, p[0], p[1], p[2], p[3]);
}

inline double equiv(double t1, double t2, double t3) {
  return std::sqrt(3.0 * t3 * t3 + t1 * t1 - t1 * t2 + t2 * t2);
}

}  // namespace

void CORR05(double& s11, double& s22, double& s12, double& eqp, const double* d, const double* p,
            int& ierr, double* dep, double& eq, std::ostream& console) {
  const int law = static_cast<int>(p[4]);
  const double r1 = p[5], r2 = p[6], r3 = p[7];
  const double m1 = p[8], m2 = p[9], m3 = p[10], m4 = p[11], m5 = p[12];
  const double d11 = d[0], d12 = d[1], d22 = d[2], d33 = d[3];
  const double e0 = eqp;
  double e = eqp;
  double sy = 0.0, h = 0.0;
  hardening05(law, e, p, sy, h);
  double t1 = s11 / r1, t2 = s22 / r2, t3 = s12 / r3;
  double f = equiv(t1, t2, t3);
  double r = f - sy;
  // The band is 0.01 % of f: f = 100.005 against sy = 100 still counts as elastic. With sy not
  // negative, a zero trial stress also leaves here, so the loop starts with a nonzero divisor f.
  if (r - 0.0001 * f <= 0.0) {
    eq = f;
    eqp = 0.0;
    return;
  }
  for (int it = 0; it < kMaxIterations; ++it) {
    const double a1 = (t1 - t2 / 2.0) / f, a2 = (t2 - t1 / 2.0) / f, a3 = 3.0 * t3 / f;
    const double g1 = m2 * a2 / r2 + m1 * a1 / r1;
    const double g2 = m4 * a2 / r2 + m3 * a1 / r1;
    const double g3 = m5 * a3 / r3;
    const double k = (t3 * g3 + t2 * g2 + t1 * g1) / f;
    const double dl =
        r / (h * k + g3 * a3 * d33 + (a2 * g1 + a1 * g2) * d12 + (g2 * a2 + g1 * a1) * d11);
    t1 -= (d12 * g2 + d11 * g1) * dl;
    t2 -= (d11 * g2 + d12 * g1) * dl;
    t3 -= d33 * g3 * dl;
    e += k * dl;
    // Law 1 keeps its entry yield stress, and law 2 keeps its slope h, so neither needs another
    // hardening05 call.
    if (law == 2) sy = p[0] + p[1] * e;
    else if (law == 3 || law == 4) hardening05(law, e, p, sy, h);
    f = equiv(t1, t2, t3);
    r = f - sy;
    if (std::fabs(r / sy) <= 1e-6) {
      eq = f;
      const double n11 = t1 * r1, n22 = t2 * r2, n12 = t3 * r3;
      // Solves D * dep = trial stress - returned stress, so it must run before s11, s22 and s12
      // are overwritten.
      dep[2] = (s12 - n12) / d33;
      const double x1 = s11 - n11, x2 = s22 - n22;
      const double q = d11 * d22 - d12 * d12;
      dep[0] = (d22 * x1 - d12 * x2) / q;
      dep[1] = (d11 * x2 - d12 * x1) / q;
      s11 = n11;
      s22 = n22;
      s12 = n12;
      eqp = e - e0;
      return;
    }
  }
  eq = f;
  console << kNoConvergence << '\n';
  ierr = 1;
  // No increment: the caller must not add the strain it passed in to its state.
  eqp = 0.0;
}

}  // namespace tarsk
