// Yield and plastic-potential criteria: equivalent stresses, flow vectors, friction and
// dilatancy angles.
#include "constitutive/yield_criteria.hpp"

#include <cmath>

#include "frame/kesp.hpp"

namespace kesp {

namespace {

// Turns a stress into invariants, an equivalent stress and a flow vector, and gives the friction
// and dilatancy angles as hardening proceeds. StressInvariants carries the data:
// stress_invariants_v3d fills it through deviator_invariants_v3d, then equivalent_stress_v3d and
// plyiel_v3d_ read it. For criterion 5 the caller must set sigma_max in between, for which
// largest_principal_v3d serves. Component 3 is sz and component 2 the in-plane shear, so the
// normal stresses sit at 0, 1 and 3. Kesp is only read here.
constexpr double kSqrt3 = 1.7320508075688772;
constexpr double kTwoPiThirds = 2.0943951023931953;
constexpr double kDegrees = 57.29577951308;

// The terms of the Mohr-Coulomb function generalised to a strength ratio.
struct MohrCoulombTerms {
  double t, h, d, e, i, dp, c2;
};

// h compares the given strength ratio with the tan^2(45 + phi/2) that the angle alone implies.
// When they agree, h, d, i and dp are 1, e is 0 and the classic Mohr-Coulomb law remains. For 30
// degrees t * t is 3, so ratio 3 gives h = 1, while ratio 10 gives h = 3.333, d = 2.167, e =
// -1.167, i = 2.75 and dp = 4.5.
MohrCoulombTerms mohr_coulomb_terms(double phi, double ratio) {
  MohrCoulombTerms m;
  const double s = std::sin(phi);
  m.t = std::tan(0.7853981633974483 + 0.5 * phi);
  m.h = ratio / (m.t * m.t);
  m.d = (1.0 + m.h) * 0.5;
  m.e = (1.0 - m.h) * 0.5;
  m.i = m.d - s * m.e;
  // Avoids dividing by zero at a zero angle. The large value does no harm because the users of dp
  // multiply it by the same sine, which is then 0.
  m.dp = s == 0.0 ? 1.0e23 : m.d + (m.h - 1.0) / (2.0 * s);
  m.c2 = 2.0 * m.t / std::cos(phi);
  return m;
}

}  // namespace

void stress_invariants_v3d(const Kesp& k, const double* sigma, StressInvariants& inv) {
  const int n = k.ent.NSTR1;
  inv.smean = (sigma[0] + sigma[1] + sigma[3]) / 3.0;
  for (int i = 0; i < n; ++i) inv.devia[i] = sigma[i];
  // Clears the out-of-plane shears that a four-component stress does not have, so that no stale
  // values remain.
  for (int i = n; i < 6; ++i) inv.devia[i] = 0.0;
  inv.devia[0] -= inv.smean;
  inv.devia[1] -= inv.smean;
  inv.devia[3] -= inv.smean;
  deviator_invariants_v3d(k, inv);
}

void deviator_invariants_v3d(const Kesp& k, StressInvariants& inv) {
  const bool solid = k.ent.NTYPE == 6;
  const double* s = inv.devia;
  inv.varj2 = s[2] * s[2] + (s[0] * s[0] + s[1] * s[1] + s[3] * s[3]) * 0.5;
  if (solid) {
    inv.varj2 += s[4] * s[4] + s[5] * s[5];
    inv.varj3 = s[0] * (s[1] * s[3] - s[5] * s[5]) - s[2] * (s[2] * s[3] - s[5] * s[4]) +
                s[4] * (s[2] * s[5] - s[1] * s[4]);
  } else {
    // Shortcut for the determinant when only the in-plane shear is present: with s0 + s1 + s3 = 0,
    // s0 s1 - s2^2 equals s3^2 - J2. It therefore needs a deviator whose trace is zero.
    inv.varj3 = s[3] * (s[3] * s[3] - inv.varj2);
  }
  inv.steff = std::sqrt(inv.varj2);
  const double j2_32 = inv.varj2 * inv.steff;
  // A purely hydrostatic stress has no Lode angle; x = 1 gives it +30 degrees and avoids 0 / 0.
  double x = j2_32 == 0.0 ? 1.0 : -5.196152422706632 * inv.varj3 / (2.0 * j2_32);
  // Keeps round-off from pushing x outside the domain of asin, and snaps angles beyond about 23.9
  // degrees to exactly 30. The corner test at 29 degrees in plyiel_v3d_ thus catches every snapped
  // state. Uniaxial tension gives -30 degrees, uniaxial compression +30.
  if (x < -0.949999988079071) x = -1.0;
  if (x > 0.949999988079071) x = 1.0;
  inv.theta = std::asin(x) / 3.0;
}

double largest_principal_v3d(const StressInvariants& inv) {
  // In uniaxial tension q the angle is -30 degrees, the sine is 1 and the result is q/3 + 2q/3 =
  // q.
  return inv.smean + 2.0 / kSqrt3 * inv.steff * std::sin(inv.theta + kTwoPiThirds);
}

bool equivalent_stress_v3d(int code, double phi, double ratio, double alpha, double gamma,
                           const StressInvariants& inv, double& f) {
  const double th = inv.theta;
  // Codes 1, 2, 4 and 5 are scaled so that uniaxial compression of size q returns q, which lets
  // one compressive strength serve as the threshold. Code 3 does the same for 30 degrees and ratio
  // 3: 4 * (-q/6 + 0.4167 q) = q.
  switch (code) {
    case 1:
      f = 2.0 * std::cos(th) * inv.steff;
      return true;
    case 2:
      f = kSqrt3 * inv.steff;
      return true;
    case 3: {
      const double s = std::sin(phi);
      const MohrCoulombTerms m = mohr_coulomb_terms(phi, ratio);
      f = m.c2 * ((s * m.d - m.e) * inv.smean +
                  inv.steff * (m.i * std::cos(th) - m.dp * s * std::sin(th) / kSqrt3));
      return true;
    }
    case 4: {
      const double s = std::sin(phi);
      f = kSqrt3 * (3.0 - s) / (3.0 * (1.0 - s)) * (inv.steff + 6.0 * inv.smean * s / (kSqrt3 * (3.0 - s)));
      return true;
    }
    case 5: {
      // beta makes uniaxial tension count ratio times. With ratio = 10 and alpha = 0.12 it is
      // 7.68, and a tension of 3 gives (3 + 0.36 + 23.04) / 0.88 = 30.
      const double beta = ratio * (1.0 - alpha) - (1.0 + alpha);
      const double smax = inv.sigma_max;
      // beta <smax> - gamma <-smax>: a negative largest principal stress is weighed by +gamma,
      // as in the flow vector; under triaxial compression the tensile meridian then has
      // (3 + gamma) / (3 + 2 gamma) of the compressive meridian's radius.
      const double kk = smax > 0.0 ? beta : smax < 0.0 ? gamma : 0.0;
      f = (std::sqrt(3.0 * inv.varj2) + 3.0 * alpha * inv.smean + kk * smax) / (1.0 - alpha);
      return true;
    }
    default:
      return false;
  }
}

void plyiel_v3d_(const Kesp& k, double* vector, double angle, int code, double r, double alpha,
                 double gamma, double delta, const StressInvariants& inv, double& sumsq,
                 const double* fgrad) {
  const ENTEROS& e = k.ent;
  // The gradients below divide by sqrt(J2) and J2, so a stress at the apex has no flow direction
  // here.
  if (inv.steff == 0.0) return;
  const int n = e.NSTR1;
  const bool solid = e.NTYPE == 6;
  const double* s = inv.devia;
  const double j2 = inv.varj2;
  // The flow is a1, a2 and a3 times the gradients of the first invariant, sqrt(J2) and J3. The
  // switch below only picks the three weights.
  double veca1[6] = {1.0, 1.0, 0.0, 1.0, 0.0, 0.0};
  double veca2[6], veca3[6];
  for (int i = 0; i < n; ++i) veca2[i] = s[i] / (2.0 * inv.steff);
  // Shear terms are doubled because the flow is paired with engineering shear strains.
  veca2[2] *= 2.0;
  if (solid) {
    veca2[4] *= 2.0;
    veca2[5] *= 2.0;
    veca3[0] = s[1] * s[3] - s[5] * s[5] + j2 / 3.0;
    veca3[1] = s[0] * s[3] - s[4] * s[4] + j2 / 3.0;
    veca3[2] = 2.0 * (s[5] * s[4] - s[2] * s[3]);
    veca3[3] = s[0] * s[1] - s[2] * s[2] + j2 / 3.0;
    veca3[4] = 2.0 * (s[2] * s[5] - s[1] * s[4]);
    veca3[5] = 2.0 * (s[4] * s[2] - s[5] * s[0]);
  } else {
    veca3[0] = s[1] * s[3] + j2 / 3.0;
    veca3[1] = s[0] * s[3] + j2 / 3.0;
    veca3[2] = -2.0 * s[2] * s[3];
    veca3[3] = s[0] * s[1] - s[2] * s[2] + j2 / 3.0;
  }
  const double th = inv.theta;
  // Near 30 degrees tan(3 theta) grows without bound and cos(3 theta) goes to 0, so the regular
  // weights cannot be used there.
  const bool corner = std::fabs(th * kDegrees) >= 29.0;
  double a1 = 0.0, a2 = 0.0, a3 = 0.0;
  switch (code) {
    case 1:
      if (corner) {
        a2 = kSqrt3;
      } else {
        a2 = 2.0 * (std::cos(th) + std::sin(th) * std::tan(3.0 * th));
        a3 = kSqrt3 * std::sin(th) / (j2 * std::cos(3.0 * th));
      }
      break;
    case 2:
    case 7:
      a2 = kSqrt3;
      break;
    case 3: {
      const double sp = std::sin(angle);
      const MohrCoulombTerms m = mohr_coulomb_terms(angle, r);
      a1 = (sp * m.d - m.e) * m.c2 / 3.0;
      if (corner) {
        const double eps = th > 0.0 ? -1.0 : 1.0;
        // Slope of the equivalent stress in sqrt(J2) with theta held at the corner; eps carries
        // the sign of sin(theta), and a3 stays 0.
        a2 = m.c2 * 0.5 * (kSqrt3 * m.i + eps * m.dp * sp / kSqrt3);
      } else {
        const double t3 = std::tan(3.0 * th), t1 = std::tan(th);
        a2 = m.c2 * std::cos(th) * ((1.0 + t1 * t3) * m.i + (t3 - t1) * m.dp * sp / kSqrt3);
        a3 = m.c2 * (kSqrt3 * m.i * std::sin(th) + m.dp * sp * std::cos(th)) / (2.0 * j2 * std::cos(3.0 * th));
      }
      break;
    }
    case 4: {
      const double sp = std::sin(angle);
      a1 = 2.0 * sp / (3.0 * (1.0 - sp));
      a2 = kSqrt3 * (3.0 - sp) / (3.0 * (1.0 - sp));
      break;
    }
    case 5: {
      const double beta = r * (1.0 - alpha) - (1.0 + alpha);
      const double smax = inv.sigma_max;
      // At a largest principal stress of exactly 0 the slope is not unique, and delta picks one
      // between the two sides: 0 gives beta, 1 gives gamma.
      const double b = smax > 0.0 ? beta : smax < 0.0 ? gamma : (1.0 - delta) * beta + delta * gamma;
      const double aa = th + kTwoPiThirds;
      a1 = (alpha + b / 3.0) / (1.0 - alpha);
      if (!corner) {
        const double t3 = std::tan(3.0 * th);
        a2 = (2.0 * b * (std::sin(aa) - t3 * std::cos(aa)) / kSqrt3 + kSqrt3) / (1.0 - alpha);
        a3 = -b * std::cos(aa) / ((1.0 - alpha) * j2 * std::cos(3.0 * th));
      } else if (th * kDegrees >= 29.0) {
        // At +30 degrees the two largest principal stresses are equal, and these weights take the
        // mean of their directions. For the deviator (1/3, 1/3, -2/3) the part that multiplies b
        // becomes (1/2, 1/2, 0), once the b/3 in a1 is included.
        a2 = (2.0 * b * 0.19245008972987526 + kSqrt3) / (1.0 - alpha);
        a3 = -b / (6.0 * (1.0 - alpha) * j2);
      } else {
        // At -30 degrees the largest principal stress is single, and the regular expressions have
        // a finite limit, which is used here: sin(aa) - t3 cos(aa) tends to 1 - 1/3 = 2/3.
        a2 = (4.0 * b * 0.19245008972987526 + kSqrt3) / (1.0 - alpha);
        a3 = b / (3.0 * (1.0 - alpha) * j2);
      }
      break;
    }
    case 6:
      // The flow is +-1 on the first component: the sign of the larger of sx and sy (+1 when
      // both are 0).
      for (double& v : veca1) v = 0.0;
      veca1[0] = 1.0;
      if (std::fabs(s[0]) > std::fabs(s[1])) {
        a1 = s[0] >= 0.0 ? 1.0 : -1.0;
      } else {
        a1 = s[1] >= 0.0 ? 1.0 : -1.0;
      }
      break;
    default:
      break;
  }
  for (int i = 0; i < n; ++i) vector[i] = a1 * veca1[i] + a2 * veca2[i] + a3 * veca3[i];
  if (e.PERIOD != 0.0) {
    for (int i = 0; i < n; ++i) vector[i] /= e.FREDUC;
  }
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += vector[i] * vector[i];
  // Taken after the fatigue division but before the normalisation, so for a material of code 3 it
  // does not describe the vector returned. A sum of 6 gives a norm of 2, and the vector is halved.
  sumsq = sum;
  if (k.mat.NTINT(e.KPROP) == 3) {
    const double norm = std::sqrt(0.6666666865348816 * sum);
    for (int i = 0; i < n; ++i) vector[i] /= norm;
  }
  if (fgrad != nullptr && e.LARGE != 0 && e.NLAG == 3 && e.NTYPE <= 5) {
    // The gradient of sqrt(3 J2) with J2 = tr(C s C s) / 2, C = F^T F: sqrt(3) C s C / (2 sqrt(J2)).
    double c[9];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        double sum = 0.0;
        // Matrices are stored by columns: fgrad[l + 3 * i] is row l, column i, so this sum is F^T
        // F.
        for (int l = 0; l < 3; ++l) sum += fgrad[l + 3 * i] * fgrad[l + 3 * j];
        c[i + 3 * j] = sum;
      }
    }
    const double t[9] = {s[0], s[2], 0.0, s[2], s[1], 0.0, 0.0, 0.0, s[3]};
    double tc[9], ctc[9];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        double sum = 0.0;
        for (int l = 0; l < 3; ++l) sum += t[i + 3 * l] * c[l + 3 * j];
        tc[i + 3 * j] = sum;
      }
    }
    const double h = kSqrt3 / (2.0 * inv.steff);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        double sum = 0.0;
        for (int l = 0; l < 3; ++l) sum += c[i + 3 * l] * tc[l + 3 * j];
        ctc[i + 3 * j] = h * sum;
      }
    }
    // Replaces the vector built above whatever the criterion code, so the fatigue division and the
    // normalisation do not act on this form.
    vector[0] = ctc[0];
    vector[1] = ctc[4];
    vector[2] = 2.0 * ctc[3];
    vector[3] = ctc[8];
  }
}

void planfi_v3d_(const Kesp& k, double& phi, double kappa, double& dphi) {
  const double smax = std::sin(k.mat.PROPS(k.ent.KPROP, 6));
  const double root = std::sqrt(0.8 * kappa);
  // Mobilised friction: g rises from 0 to the full sine at kappa = 0.8 and falls beyond it. At
  // kappa = 0.2 the root is 0.4 and g = 0.8 smax. kappa must not be negative.
  const double g = 2.0 * root * smax / (kappa + 0.8);
  phi = std::asin(g);
  // Chain rule through asin. The slope vanishes at kappa = 0.8 and turns negative after it; at
  // kappa = 0 the root in the denominator is 0, hence the separate case.
  dphi = kappa == 0.0 ? 0.0
                      : (0.4 * (kappa + 0.8) - 0.8 * kappa) * 2.0 * smax / (root * (kappa + 0.8) * (kappa + 0.8)) /
                            std::sqrt(1.0 - g * g);
}

void plansi_v3d_(const Kesp& k, double& psi, double phi) {
  const double sf = std::sin(k.mat.PROPS(k.ent.KPROP, 6));
  const double sd = std::sin(k.mat.PROPS(k.ent.KPROP, 5));
  // The friction angle below which there is no dilatancy. For a friction angle of 30 degrees and a
  // dilatancy angle of 10 it is asin(0.3574) = 20.9 degrees, so phi = 25 gives psi of about 4.1
  // and phi = 20 gives 0.
  const double phicv = std::asin((sf - sd) / (1.0 - sf * sd));
  psi = phi > phicv ? phi - phicv : 0.0;
}

}  // namespace kesp
