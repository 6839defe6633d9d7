/*
 * Returns an overstressed trial state to the yield surface by repeated linearised steps along the
 * current flow direction. The hardening law is evaluated once, at the incoming plastic strain. The
 * steps then work on local copies, so a return that fails leaves stress, eqp and delta as they
 * came. The hardening constants persist in the caller's state object, so newmat has to be raised
 * before the first call with a given material.
 */
#include "materials/solid_plasticity.hpp"

#include <cmath>
#include <ostream>

#include "materials/hardening.hpp"
#include "materials/plane_stress_plasticity.hpp"

namespace tarsk {

namespace {

constexpr int kSolidIterations = 5;

inline double equiv(const double* s, const double* p) {
  const double a = p[0] * s[0] + p[1] * s[1] + p[2] * s[2];
  const double b = p[1] * s[0] + p[3] * s[1] + p[4] * s[2];
  const double c = p[2] * s[0] + p[4] * s[1] + p[5] * s[2];
  return std::sqrt(s[0] * a + s[1] * b + s[2] * c + p[6] * s[3] * s[3] + p[7] * s[4] * s[4] +
                   p[8] * s[5] * s[5]);
}

}  // namespace

void CORR18(Corr18State& st, double& s11, double& s22, double& s33, double& s12, double& s13,
            double& s23, double& eqp, double g, const double* c, const double* p, int& ierr,
            double* delta, bool& plastic, int law, bool& newmat, int numpts, const double* curve,
            std::ostream& console) {
  if (newmat) {
    newmat = false;
    st.c0 = c[0];
    st.c1 = c[1];
    st.c2 = c[2];
    st.c3 = c[3];
  }
  double sy = 0.0, h = 0.0;
  hardening_at(law, curve, numpts, eqp, st.c0, st.c1, st.c2, st.c3, sy, h);
  const double trial[6] = {s11, s22, s33, s12, s13, s23};
  double s[6] = {s11, s22, s33, s12, s13, s23};
  double f = equiv(s, p);
  double r = f - sy;
  if (r / sy < 0.0001) {
    plastic = false;
    return;
  }
  double e = eqp;
  for (int it = 0; it < kSolidIterations; ++it) {
    const double rf = 1.0 / f;
    const double n[6] = {(p[0] * s[0] + p[1] * s[1] + p[2] * s[2]) * rf,
                         (p[1] * s[0] + p[3] * s[1] + p[4] * s[2]) * rf,
                         (p[2] * s[0] + p[4] * s[1] + p[5] * s[2]) * rf,
                         p[6] * s[3] * rf,
                         p[7] * s[4] * rf,
                         p[8] * s[5] * rf};
    // Using 2g with no bulk term relies on a normal of zero trace, as Mises coefficients give.
    // Uniaxial s11 = 300 with sy = 200 and h = 0 has n = (1, -0.5, -0.5) and a divisor of 3g; one
    // step gives s11 = 233.3, s22 = s33 = 33.3 and f = 200.
    const double dl = r / (g * (2.0 * (n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) + n[3] * n[3] +
                                n[4] * n[4] + n[5] * n[5]) +
                           h);
    for (int i = 0; i < 3; ++i) s[i] -= 2.0 * g * dl * n[i];
    for (int i = 3; i < 6; ++i) s[i] -= g * dl * n[i];
    e += dl;
    // h is not re-evaluated, so the yield stress moves along the tangent taken at the incoming
    // strain.
    sy += h * dl;
    f = equiv(s, p);
    r = f - sy;
    if (std::fabs(r / sy) <= 1e-6) {
      s11 = s[0];
      s22 = s[1];
      s33 = s[2];
      s12 = s[3];
      s13 = s[4];
      s23 = s[5];
      plastic = true;
      const double rg = 1.0 / g;
      for (int i = 0; i < 6; ++i) delta[i] = (trial[i] - s[i]) * rg;
      eqp = e - eqp;
      return;
    }
  }
  plastic = false;
  console << kNoConvergence << '\n';
  ierr = 1;
}

}  // namespace tarsk
