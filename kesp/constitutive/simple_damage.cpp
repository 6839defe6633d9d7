// Isotropic scalar damage: equivalent stress, softening, damaged stress and tangents.
#include "constitutive/simple_damage.hpp"

#include <cmath>
#include <string>

#include "constitutive/damage_common.hpp"
#include "constitutive/fatigue_factors.hpp"
#include "constitutive/small_matrix.hpp"
#include "constitutive/tensor_maps.hpp"
#include "constitutive/yield_criteria.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "numerics/kernels.hpp"
#include "numerics/principal.hpp"

namespace kesp {

namespace {

// The softening law of the current material for the specific fracture energy g: linear
// (column 51 = 1) or exponential, regularised by g when column 53 is 0.
struct SimpleSoftening {
  // Decides which coefficient simple_damage_at reads; simple_softening fills that one and leaves
  // the other at 0.
  bool linear = true;
  bool regularised = true;  // by the fracture energy (column 53 = 0)
  double f0 = 0.0;
  // Negative for softening; d then reaches 1 at tau = -f0 / H, for instance 30 for f0 = 3 and H =
  // -0.1.
  double slope = 0.0;  // H of the linear law
  double a = 0.0;      // A of the exponential law
};

SimpleSoftening simple_softening(Kesp& k, double g) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const int mat = e.KPROP;
  auto col = [&m, mat](int c) { return m.PROPS(mat, c); };
  const double young = col(1), n = col(31);
  // Criterion 7 measures tau as the square root of strain times stress, so its square is already
  // an energy and Young's modulus drops out of the formulas below.
  const bool energy = m.NCRIT(mat) == 7;
  const bool regularised = static_cast<int>(col(53)) == 0;
  SimpleSoftening law;
  law.f0 = col(30);
  law.linear = static_cast<int>(col(51)) == 1;
  law.regularised = regularised;
  const double f2 = law.f0 * law.f0;
  if (law.linear) {
    if (regularised) {
      // With young = 30000, g = 0.0015, n = 1 and f0 = 3 the second form gives -9 / 90 = -0.1.
      law.slope = energy ? -f2 / (2.0 * g * n * n) : -f2 / (2.0 * young * g * n * n);
    } else {
      law.slope = col(52) / (young - col(52));
    }
  } else {
    if (!regularised) stop_v3d(k, "  >>>> NO ES POSIBLE CON UNA LEY EXP. PROPS(NUMAT,53)=0", "", e.IELEM, e.KGASP);
    // Positive only while the fraction exceeds 0.5, which is the same condition as the length
    // limit tested in degraa_v3d_. The numbers above give 1 / (5 - 0.5) = 0.222.
    law.a = energy ? 1.0 / (g * n * n / f2 - 0.5) : 1.0 / (g * young * n * n / f2 - 0.5);
  }
  return law;
}

// Damage d and its slope h = dd/dtau at the equivalent stress tau (lowered where the linear
// law would reach d = 1).
void simple_damage_at(const SimpleSoftening& law, double tau, double& d, double& h) {
  if (law.linear) {
    // tau is a local copy, so the caller's threshold keeps the true value. With f0 = 3 and H =
    // -0.1 a tau of 40 is evaluated at 29.9997, leaving d just under 1.
    if (law.regularised && law.slope < 0.0 && tau > -law.f0 / law.slope) tau = -0.99999 * law.f0 / law.slope;
    // The derivative of the uncapped expression for d in the next statement. tau must be nonzero
    // in both laws.
    h = law.f0 / (tau * tau * (1.0 + law.slope));
    d = std::fmin(1.0, (1.0 - law.f0 / tau) / (1.0 + law.slope));
  } else {
    // At tau = f0 the exponent is 0 and d = 0; for growing tau d approaches 1 without reaching it,
    // so no cap is needed.
    const double ex = std::exp(law.a * (1.0 - tau / law.f0));
    d = 1.0 - law.f0 / tau * ex;
    h = ex * (law.f0 + law.a * tau) / (tau * tau);
  }
}

// The characteristic length of the point's element: TVOLU for the types 1 and 2, otherwise
// the given length, or the cube root of the point's volume when none is given.
double simple_damage_length(const Kesp& k, double volume) {
  const ENTEROS& e = k.ent;
  if (e.NTYPE == 1 || e.NTYPE == 2) return e.TVOLU;
  const double given = k.mat.VAREL(1);
  return given != 0.0 ? given : std::cbrt(volume * e.DFGRAD);
}

}  // namespace

// Scales the norm of the principal stresses by a weight between n (pure tension) and 1 (pure
// compression). For p = (3, 0, -4) and n = 10: (30 + 4) / 7 * 5 = 24.3. The sums do not depend on
// the order of the values.
double principal_equivalent_v3d(const double* p, double n) {
  double tension = 0.0, compression = 0.0, absolute = 0.0, squares = 0.0;
  for (int i = 0; i < 3; ++i) {
    tension += 0.5 * (p[i] + std::fabs(p[i]));
    compression += 0.5 * (std::fabs(p[i]) - p[i]);
    absolute += std::fabs(p[i]);
    squares += p[i] * p[i];
  }
  // A stress-free point would otherwise give 0 / 0.
  if (absolute == 0.0) return 0.0;
  return (n * tension + compression) / absolute * std::sqrt(squares);
}

// Forms asmti c aemx on 6x6 column-major matrices and stores the leading NSTRE block packed by
// rows. c itself is left unchanged, and a product is skipped when its mapping tensor is exactly
// the identity.
void mapped_tangent_v3d(const Kesp& k, const double* c, double* tangent, const double* asmti, const double* aemx) {
  // An isotropic material's mapping tensors are identities, which change nothing.
  auto identity = [](const double* a) {
    // In a 6x6 matrix the diagonal sits at the indices 0, 7, 14 and so on, hence the remainder by
    // 7.
    for (int i = 0; i < 36; ++i) {
      if (a[i] != (i % 7 == 0 ? 1.0 : 0.0)) return false;
    }
    return true;
  };
  double left[36], mapped[36];
  const double* out = c;
  if (!identity(asmti)) {
    matmul6(asmti, c, left);
    out = left;
  }
  if (!identity(aemx)) {
    matmul6(out, aemx, mapped);
    out = mapped;
  }
  const int ns = k.ent.NSTRE;
  for (int i = 0; i < ns; ++i) {
    for (int j = 0; j < ns; ++j) tangent[i * ns + j] = out[i + j * 6];
  }
}

// Tells whether a material matrix has to be taken through the deformation gradient before mapping.
// The tangent functions and the unloading branch share this test so that they agree on when to do
// it.
bool damage_large_lagrangian_v3d(const Kesp& k) {
  const ENTEROS& e = k.ent;
  return e.LARGE != 0 && e.NLAG == 2 && e.NTYPE >= 3 && e.NTYPE <= 6;
}

void stop_undefined_damage_criterion_v3d(Kesp& k) {
  const int mat = k.ent.KPROP;
  stop_v3d(k, "  >>>> CRITERIO DE DANO SIN FUNCION EQUIVALENTE",
           "*** MATERIAL " + std::to_string(mat) + ": NCRIT " + std::to_string(k.mat.NCRIT(mat)) +
               " NO DEFINE TENSION EQUIVALENTE",
           mat, k.mat.NCRIT(mat));
}

// Evaluates the equivalent stress of the undamaged stress, compares it with the stored threshold,
// updates damage on loading, forms the tangent and last scales the stress. Criteria 1 to 5 go
// through the invariants, 6 through principal stresses and 7 through the strain energy.
void degraa_v3d_(Kesp& k, double* sigma, double* state, double& flag, double* d, double* sgtot, double* tangent,
                 const double* strain, double volume, const double* asmti, const double* aemx, const double* f,
                 double n1, double n2) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const int mat = e.KPROP;
  auto col = [&m, mat](int c) { return m.PROPS(mat, c); };
  const int n1s = e.NSTR1, ns = e.NSTRE;
  const int criterion = m.NCRIT(mat);
  if (criterion < 1 || criterion > 7) stop_undefined_damage_criterion_v3d(k);
  flag = 1.0;
  const double young = col(1), f0 = col(30), ratio = col(31);
  const double d_old = state[5];
  double dissipation = state[6], r = state[7];

  // Characteristic length and the length at which the softening would snap back.
  const double length = simple_damage_length(k, volume);
  const double g = col(54) / length;
  if (static_cast<int>(col(53)) == 0) {
    // With young = 30000, column 54 = 0.15, ratio 1 and f0 = 3 the limit is 9000 / 9 = 1000; a
    // length of 100 passes and gives g = 0.0015.
    const double limit = (criterion == 7 ? 2.0 : 2.0 * young) * col(54) * ratio * ratio / (f0 * f0);
    if (length >= limit) stop_v3d(k, "  >>>> LONG. CARCTERISTICA DEL ELEMENTO MAYOR QUE EL LIMITE", "", length, limit);
  }

  // Equivalent stress.
  double tau = 0.0;
  const double smean = (sigma[0] + sigma[1] + sigma[3]) / 3.0;
  StressInvariants inv;
  if (criterion <= 5) {
    stress_invariants_v3d(k, sigma, inv);
    if (criterion == 5) inv.sigma_max = largest_principal_v3d(inv);
    equivalent_stress_v3d(criterion, state[1], col(20), col(23), col(24), inv, tau);
  } else if (criterion == 6) {
    double p[4];
    prinsi_v3d_(k, sigma, p);
    tau = principal_equivalent_v3d(p, ratio);
  } else {
    double product = 0.0;
    for (int i = 0; i < 6; ++i) product += strain[i] * sigma[i];
    // A product that is not positive counts as no equivalent stress, which keeps the square root
    // real.
    tau = product > 0.0 ? std::sqrt(product) : 0.0;
  }
  e.FREDUC = 1.0;
  if (e.PERIOD != 0.0) strfat_v3d_(k, (1.0 - d_old) * f0, tau, f0, smean);
  if (static_cast<int>(col(66)) != 0 && e.ICOUP == 2) mattemp1_v3d_(k, n2, n1, 30);
  // A strength reduction enters as a higher stress: a factor of 0.8 turns tau = 8 into 10, while
  // the threshold stays in unreduced terms.
  tau /= e.FREDUC;

  double damage = d_old, h = 0.0, released = 0.0;
  // Equality counts as loading. The stored threshold has to start at f0 or above, since the
  // softening laws return a negative d below f0.
  const bool loading = tau >= r;
  if (loading) {
    r = tau;
    const SimpleSoftening law = simple_softening(k, g);
    simple_damage_at(law, tau, damage, h);
    double work = 0.0;
    // Uses the undamaged stress, so it must run before sigma is scaled at the end; energy released
    // is this work times the growth of d.
    for (int i = 0; i < n1s; ++i) work += 0.5 * strain[i] * sigma[i];
    released = (damage - d_old) * work;
    dissipation += released;
  }

  if (loading && e.NALGO >= 2) {
    flag = 0.0;
    if (criterion == 6) {
      darinu_v3d_(k, d, tangent, damage, asmti, aemx, f, sigma, strain, g);
    } else {
      // vectf = D dtau/dsigma, the derivative of the reduced equivalent stress by the strain.
      double gradient[6] = {}, vectf[6] = {};
      if (criterion <= 5) {
        double sum = 0.0;
        plyiel_v3d_(k, gradient, state[1], criterion, col(20), col(23), col(24), col(25), inv, sum);
        if (e.PERIOD == 0.0) {
          for (double& v : gradient) v /= e.FREDUC;
        }
      } else if (tau > 0.0) {
        // tau was already divided by FREDUC: the derivative sigma / (sqrt(product) * FREDUC)
        // becomes sigma / (tau * FREDUC^2). It is taken by the strain, so D is not applied again
        // below.
        for (int i = 0; i < 6; ++i) gradient[i] = sigma[i] / (tau * e.FREDUC * e.FREDUC);
      }
      if (criterion <= 5) {
        matvec6(d, gradient, vectf, 6);
      } else {
        for (int i = 0; i < 6; ++i) vectf[i] = gradient[i];
      }
      darigi_v3d_(k, d, tangent, damage, asmti, aemx, f, h, sigma, vectf);
    }
  } else {
    if (!loading && damage_large_lagrangian_v3d(k)) pfb_c_v3d_(k, d, f, 2);
    mapped_tangent_v3d(k, d, tangent, asmti, aemx);
  }

  // Overwrites the undamaged stress; the tangent and work above depend on it and must stay ahead
  // of this step.
  for (int i = 0; i < ns; ++i) sigma[i] = sgtot[i] = (1.0 - damage) * sigma[i];
  // These totals add up over the points, each weighted by its volume times DFGRAD; TTVOL collects
  // the volume with damage above 0.
  e.DISID += released * volume * e.DFGRAD;
  e.DAMAG += damage * volume * e.DFGRAD;
  if (damage > 0.0) e.TTVOL += volume * e.DFGRAD;
  state[5] = damage;
  state[3] = (1.0 - damage) * tau;
  state[7] = r;
  state[6] = dissipation;
  // Multiplying by FREDUC undoes the earlier division, so this word holds the damaged equivalent
  // stress without the strength reduction.
  state[11] = (1.0 - damage) * tau * e.FREDUC;
}

void darigi_v3d_(Kesp& k, const double* d, double* tangent, double damage, const double* asmti, const double* aemx,
                 const double* f, double h, const double* sigma0, const double* vectf) {
  const ENTEROS& e = k.ent;
  const int ns = e.NSTRE;
  double dplas[36] = {};
  for (int j = 0; j < ns; ++j) {
    // The second term is generally unsymmetric; it is symmetric when vectf is parallel to sigma0,
    // as with criterion 7.
    for (int i = 0; i < ns; ++i) dplas[i + j * 6] = (1.0 - damage) * d[i + j * 6] - h * sigma0[i] * vectf[j];
  }
  if (damage_large_lagrangian_v3d(k)) {
    double a[9], finv[9], aux[9];
    for (int i = 0; i < 9; ++i) a[i] = f[i];
    invert3d_(k, 3, a, finv, aux);
    p_fb_4_v3d_(k, dplas, finv, finv, finv, finv);
  }
  mapped_tangent_v3d(k, dplas, tangent, asmti, aemx);
}

// Perturbs one strain component per column and evaluates the whole damaged stress again. sigma0
// must still be the undamaged stress, because the base value is scaled by 1 - damage here.
void darinu_v3d_(Kesp& k, const double* d, double* tangent, double damage, const double* asmti, const double* aemx,
                 const double* f, const double* sigma0, const double* strain, double g) {
  const ENTEROS& e = k.ent;
  const int n1s = e.NSTR1;
  const double ratio = k.mat.PROPS(e.KPROP, 31);
  const SimpleSoftening law = simple_softening(k, g);
  double numeric[36] = {};
  for (int j = 0; j < n1s; ++j) {
    double probe[6], stress[6], p[4];
    for (int i = 0; i < 6; ++i) probe[i] = strain[i];
    probe[j] += 1e-6;
    matvec6(d, probe, stress, 6);
    prinsi_v3d_(k, stress, p);
    if (e.NTYPE == 3) p[2] = 0.0;
    const double tau = principal_equivalent_v3d(p, ratio);
    double dj = 0.0, hj = 0.0;
    // The softening law divides by tau, so a zero equivalent stress keeps d at 0.
    if (tau > 0.0) simple_damage_at(law, tau, dj, hj);
    // The factor 1e6 is the reciprocal of the strain step; the two have to be changed together.
    for (int i = 0; i < n1s; ++i) numeric[i + j * 6] = ((1.0 - dj) * stress[i] - (1.0 - damage) * sigma0[i]) * 1e6;
  }
  if (damage_large_lagrangian_v3d(k)) pfb_c_v3d_(k, numeric, f, 2);
  mapped_tangent_v3d(k, numeric, tangent, asmti, aemx);
}

}  // namespace kesp
