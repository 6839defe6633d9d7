// Generalised damage: threshold curves of the normalised dissipation, d = 1 - r / F.
#include "constitutive/generalised_damage.hpp"

#include <cmath>

#include "constitutive/damage_common.hpp"
#include "constitutive/fatigue_factors.hpp"
#include "constitutive/simple_damage.hpp"
#include "constitutive/tensor_maps.hpp"
#include "constitutive/yield_criteria.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "numerics/principal.hpp"

namespace kesp {

namespace {

constexpr int kThresholdPasses = 600;

// The solid member's characteristic length: the cube root of the element's volume when no
// length is given.
double generalised_length_v3d(const Kesp& k) {
  // NTYPE 1 and 2 use TVOLU itself as the length. The others take VAREL(1), and the cube root only
  // when that is 0: a volume of 8 with DFGRAD 1 gives 2.
  const ENTEROS& en = k.ent;
  double length = en.TVOLU;
  if (en.NTYPE != 1 && en.NTYPE != 2) {
    length = k.mat.VAREL(1);
    if (length == 0.0) length = std::cbrt(en.TVOLU * en.DFGRAD);
  }
  return length;
}

GeneralisedDamageSetting solid_setting(const Kesp& k) { return {generalised_length_v3d(k), true, stop_v3d}; }

PrincipalSplit principal_split_v3d(const Kesp& k, const double* sigma0) {
  double p[4];
  prinsi_v3d_(k, sigma0, p);
  return principal_split(p, 3);
}

}  // namespace

PrincipalSplit principal_split(const double* p, int count) {
  PrincipalSplit s;
  double absolute = 0.0;
  for (int i = 0; i < count; ++i) {
    // Principal stresses 30, -10 and 0 give tension 30, compression 10, rt 0.75 and rc 0.25. For a
    // zero stress the weights stay as initialised, which avoids 0 / 0.
    s.tension += 0.5 * (p[i] + std::fabs(p[i]));
    s.compression += 0.5 * (std::fabs(p[i]) - p[i]);
    absolute += std::fabs(p[i]);
  }
  if (absolute != 0.0) {
    s.rt = s.tension / absolute;
    s.rc = s.compression / absolute;
  }
  return s;
}

void threshold_curve(Kesp& k, const GeneralisedDamageSetting& g, double kappa, double& coefficient, double& value,
                     double s0, double q, int zeroed, double b) {
  // With zeroed 0 the curve is s0 (1 - kappa^q) and ends at 0 when kappa is 1; otherwise it ends
  // at s0 + b. For s0 = 10, q = 0.5 and kappa = 0.25 the first form gives 5.
  const double bb = zeroed == 0 ? -s0 : b;
  coefficient = bb;
  if (q == 0.0) g.stop(k, "  >>>> DETENIDO EN LA RUTINA PLEQS1_EP", "*** EXPONENTE Q DEBE SER MAYOR A CERO", 0.0, 0.0);
  value = bb * std::pow(kappa, q) + s0;
}

void advance_kappa(Kesp& k, const GeneralisedDamageSetting& g, const PrincipalSplit& s, double& kappa, double f,
                   double e, double dd) {
  const MATRICES& m = k.mat;
  const int mat = k.ent.KPROP;
  auto col = [&m, mat](int c) { return m.PROPS(mat, c); };
  const double length = g.length;
  // Dividing by the length turns energies per area into energies per volume, so that the
  // dissipation does not hinge on the element size.
  const double gt = col(13) / length, gc = col(19) / length;
  // From this length on, the energy density gc is no more than the elastic energy col(7)^2 / (2
  // col(1)) already stored at the threshold, which leaves none for gradual softening.
  const double limit = 2.0 * col(1) * col(19) / (col(7) * col(7));
  if (length >= limit) g.stop(k, "  >>>> LONG. CARCTERISTICA DEL ELEMENTO MAYOR QUE EL LIMITE", "", length, limit);
  double gts = gt, gcs = gc;
  if (f != 0.0) {
    gts = gt * col(20) * s.tension / std::fabs(f);
    gcs = gc * s.compression / std::fabs(f);
  }
  // A nearly zero energy adds no rate, which avoids dividing by zero.
  const double at = gts > 9.999999974752427e-7 ? s.rt / gts : 0.0;
  const double ac = gcs > 9.999999974752427e-7 ? s.rc / gcs : 0.0;
  // kappa measures the energy dissipated so far: a damage increment that would fall (a point
  // below its last equivalent stress but above its threshold) dissipates nothing. Let fall, it
  // would lower the threshold and damage the point again on reloading to the same stress.
  kappa = std::fmin(1.0, kappa + (at + ac) * e * std::fmax(dd, 0.0));
}

void advance_threshold(Kesp& k, const GeneralisedDamageSetting& g, const PrincipalSplit& s, double& h,
                       double& kappa, double& r, double dfdsy, double f, double e, double dd) {
  const MATRICES& m = k.mat;
  const int mat = k.ent.KPROP;
  auto col = [&m, mat](int c) { return m.PROPS(mat, c); };
  // kappa goes first, since both curves are evaluated at its new value.
  advance_kappa(k, g, s, kappa, f, e, dd);
  // Tension (columns 8, 10, 11, 12; initial threshold column 7 over the strength ratio) and
  // compression (columns 14, 16, 17, 18; column 7). Where the curve types apply, another type
  // keeps its side at the initial threshold.
  const int type[2] = {static_cast<int>(col(8)), static_cast<int>(col(14))};
  const double s0[2] = {col(7) / col(20), col(7)};
  const double q[2] = {col(10), col(16)}, b[2] = {col(11), col(17)};
  const int zeroed[2] = {static_cast<int>(col(12)), static_cast<int>(col(18))};
  double value[2], coefficient[2];
  for (int i = 0; i < 2; ++i) {
    value[i] = s0[i];
    coefficient[i] = 0.0;
    if (!g.curve_types || (type[i] >= 1 && type[i] <= 3)) {
      threshold_curve(k, g, kappa, coefficient[i], value[i], s0[i], q[i], zeroed[i], b[i]);
    }
  }
  // The sides are blended by the weights of the principal stresses: 0.75 and 0.25 with curve
  // values 2 and 20 give 6.5.
  r = s.rt * value[0] + s.rc * value[1];
  double slope = 0.0;
  // A side softened to 0 adds no modulus.
  if (s.rt != 0.0 && value[0] != 0.0) slope += s.rt * coefficient[0] / value[0];
  if (s.rc != 0.0 && value[1] != 0.0) slope += s.rc * coefficient[1] / value[1];
  // With dfdsy = -1 this is r times the slope, negative while the curves soften.
  h = -dfdsy * r * slope;
}

bool generalised_damage_loads(const Kesp& k, double f, double r) {
  // An excess inside the tolerance band does not load, so rounding at the threshold adds no
  // damage. The negated comparison also makes a NaN stress count as loading.
  return !(f - std::fabs(r) < std::fabs(9.999999747378752e-05 * k.ent.TOLER * r));
}

double generalised_loading_damage(Kesp& k, const GeneralisedDamageSetting& g, const PrincipalSplit& s,
                                  double* state, double f, double product, double d_old) {
  const ENTEROS& e = k.ent;
  const double dfdsy = -1.0;
  state[7] = f;
  const double r0 = state[3];
  // First guess from the old threshold: r0 = 10, f = 12.5 and d_old = 0 give dd = 0.2. The loop
  // then repeats kappa, threshold, damage and dd until the threshold settles.
  double dd = (1.0 - r0 / f) - d_old;
  double kappa = state[9], damage = d_old;
  for (int pass = 1;; ++pass) {
    // Each pass restarts from the stored kappa; carrying on the last pass's value would count the
    // same dissipation repeatedly. That is why state[9] is updated only after the loop.
    kappa = state[9];
    const double previous = state[3];
    advance_threshold(k, g, s, state[4], kappa, state[3], dfdsy, f, product, dd);
    damage = 1.0 - state[3] / f;
    dd = damage - d_old;
    // Tested before convergence, so the last pass stops the run even if the threshold has just
    // settled.
    if (pass >= kThresholdPasses) g.stop(k, "  >>>>  >>>>  DETENIDO EN -DEGRAB- ", "", e.IELEM, e.KGASP);
    // The threshold has settled, relative to its size.
    if (std::fabs(state[3] - previous) <= e.TOLER * std::fmax(std::fabs(state[3]), std::fabs(previous))) break;
  }
  state[9] = kappa;
  // A result that does not grow, or that passes 1, is dropped for the old value.
  if (!(dd > 0.0 && damage <= 1.0)) damage = d_old;
  return damage;
}

void daeqf1_v3d_(Kesp& k, double kappa, double& coefficient, double& value, double s0, double q, int zeroed,
                 double b) {
  threshold_curve(k, solid_setting(k), kappa, coefficient, value, s0, q, zeroed, b);
}

void decapa_v3d_(Kesp& k, double rt, double rc, double tension, double compression, double& kappa, double f,
                 double e, double dd, double /*volume*/) {
  // The aggregate takes the sums before the weights, the reverse of the argument order.
  const PrincipalSplit s{tension, compression, rt, rc};
  advance_kappa(k, solid_setting(k), s, kappa, f, e, dd);
}

void davari_v3d_(Kesp& k, double& h, double /*volume*/, const double* sigma0, double& kappa, double& r,
                 double dfdsy, double f, double e, double dd) {
  advance_threshold(k, solid_setting(k), principal_split_v3d(k, sigma0), h, kappa, r, dfdsy, f, e, dd);
}

void degrab_v3d_(Kesp& k, const double* sigma0, double* state, double& flag, double* d, double* sgtot,
                 double /*volume*/, double* tangent, const double* aemx, const double* asmti, const double* stratc, double n1, double n2,
                 const double* f) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const int mat = e.KPROP;
  auto col = [&m, mat](int c) { return m.PROPS(mat, c); };
  const int n1s = e.NSTR1;
  const int criterion = m.NCRIT(mat);
  if (criterion < 1 || criterion > 5) stop_undefined_damage_criterion_v3d(k);
  const double d_old = state[5];
  flag = 1.0;
  double product = 0.0;
  // Undamaged stress times strain; advance_kappa multiplies it by the damage increment to obtain
  // the energy dissipated.
  for (int i = 0; i < n1s; ++i) product += stratc[i] * sigma0[i];

  // The equivalent stress of the damage surface, reduced by the fatigue, temperature and scale
  // factors.
  StressInvariants inv;
  stress_invariants_v3d(k, sigma0, inv);
  if (criterion == 5) inv.sigma_max = largest_principal_v3d(inv);
  double yield = 0.0;
  equivalent_stress_v3d(criterion, state[1], col(20), col(23), col(24), inv, yield);
  // The reset is needed because strfat_v3d_ may be skipped and mattemp1_v3d_ multiplies into
  // FREDUC. The fatigue call must precede the temperature call, as it overwrites the factor.
  e.FREDUC = 1.0;
  if (e.PERIOD != 0.0) strfat_v3d_(k, state[3], yield, col(7), inv.smean);
  if (static_cast<int>(col(66)) != 0 && e.ICOUP == 2) mattemp1_v3d_(k, n2, n1, 7);
  // The factor raises the stress instead of lowering the stored threshold: 8 with FREDUC 0.8 is
  // compared as 10.
  yield /= e.FREDUC;
  const double scale = m.VB2_V3D[10];
  if (scale < 1.0) yield /= scale;

  double damage = d_old;
  if (!generalised_damage_loads(k, yield, state[3])) {
    if (damage_large_lagrangian_v3d(k)) pfb_c_v3d_(k, d, f, 2);
    mapped_tangent_v3d(k, d, tangent, asmti, aemx);
  } else {
    damage = generalised_loading_damage(k, solid_setting(k), principal_split_v3d(k, sigma0), state, yield, product,
                                        d_old);
    // Below 2 the tangent is formed from d without the new damage, and flag stays 1 although the
    // point has loaded.
    if (e.NALGO < 2) {
      mapped_tangent_v3d(k, d, tangent, asmti, aemx);
    } else {
      flag = 0.0;
      const double none[6] = {};
      darigi_v3d_(k, d, tangent, damage, asmti, aemx, f, 0.0, sigma0, none);
    }
  }
  // damage is the total and not the step's share, so it is applied once, to the undamaged sigma0.
  for (int i = 0; i < n1s; ++i) sgtot[i] = (1.0 - damage) * sigma0[i];
  state[5] = damage;
}

}  // namespace kesp
