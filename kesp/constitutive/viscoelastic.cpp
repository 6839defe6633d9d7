// Viscoelastic and visco-damage laws.
#include "constitutive/viscoelastic.hpp"

#include <cmath>

#include "constitutive/damage_common.hpp"
#include "constitutive/fatigue_factors.hpp"
#include "constitutive/small_matrix.hpp"
#include "constitutive/yield_criteria.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "numerics/principal.hpp"

namespace kesp {

namespace {

// sgtot = e presg + scale D ((1 - c) eps - (1 + c) e (eps - deps)) over NSTR1 components.
void relaxed_stress(const Kesp& k, const double* d, const double* presg, const double* stratc,
                    const double* stranc, double e, double c, double scale, double* sgtot) {
  // Works in the first NSTR1 components only. The bracket regroups to (1 - c) times the strain at
  // the end of the step less (1 + c) e times the strain at its start, since stratc - stranc is the
  // latter. With DTIME = 0, e is 1 and c is 0, so the bracket is the strain increment and the step
  // is purely elastic on top of presg.
  const int n = k.ent.NSTR1;
  double aux[6] = {};
  for (int j = 0; j < n; ++j) aux[j] = (1.0 - c) * stratc[j] - (1.0 + c) * e * (stratc[j] - stranc[j]);
  double product[6];
  matvec6(d, aux, product, n);
  // scale multiplies the strain part only; the carried stress e presg stays as it is, so a
  // caller's damage factor does not reduce presg a second time.
  for (int i = 0; i < n; ++i) sgtot[i] = e * presg[i] + scale * product[i];
}

}  // namespace

void viscoe_v3d_(const Kesp& k, const double* d, const double* presg, const double* stratc, const double* stranc,
                 double* sgtot) {
  const MATRICES& m = k.mat;
  const int mat = k.ent.KPROP;
  const double tau = m.PROPS(mat, 50), dt = k.ent.DTIME;
  const double e = std::exp(-dt / tau);
  const double c = 0.5 * m.PROPS(mat, 49) * dt / (m.PROPS(mat, 1) * tau);
  relaxed_stress(k, d, presg, stratc, stranc, e, c, 1.0, sgtot);
}

void viscok_v3d_(Kesp& k, const double* d, const double* stratc, const double* vstratc, const double* vstranc,
                 double* sgtot, double volume) {
  ENTEROS& e = k.ent;
  const int n = e.NSTR1;
  const double tau = k.mat.PROPS(e.KPROP, 50);
  double v[6] = {}, dv[6] = {};
  // v is the strain plus tau times its rate, which gives elastic and viscous stress in one product
  // with D. dv takes the rate increment off the current rate and leaves the rate at the start of
  // the step.
  for (int j = 0; j < n; ++j) {
    v[j] = stratc[j] + tau * vstratc[j];
    dv[j] = vstratc[j] - vstranc[j];
  }
  matvec6(d, v, sgtot, n);
  double rate[6] = {}, step[6] = {};
  matvec6(d, vstratc, rate, n);
  matvec6(d, dv, step, n);
  double power = 0.0;
  // Trapezoidal mean of the viscous power tau rate D rate at the two ends of the step. With tau =
  // 2, D = 1 and rates of 1 then 3, it is 0.5 * 2 * (9 + 1) = 10, the mean of 2 and 18.
  for (int i = 0; i < n; ++i) power += 0.5 * tau * (rate[i] * vstratc[i] + step[i] * dv[i]);
  e.DISID += power * volume * e.DTIME * e.DFGRAD;
}

void visdam_v3d_(Kesp& k, double* sigma, const double* presg, double* state, double& flag, const double* d,
                 double* sgtot, double volume, const double* stratc, const double* stranc, double n1, double n2) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const int mat = e.KPROP;
  auto col = [&m, mat](int c) { return m.PROPS(mat, c); };
  const int n1s = e.NSTR1;
  const int criterion = m.NCRIT(mat);
  if (criterion < 1) stop_undefined_damage_criterion_v3d(k);
  double damage = state[5], dissipation = state[6], r = state[7];
  flag = 1.0;
  const double young = col(1), f = col(30), ratio = col(31);
  // The element's length, or the cube root of its volume when none is given.
  double length = m.VAREL(1);
  if (length == 0.0) length = std::cbrt(e.TVOLU * e.DFGRAD);
  // Below this length the energy per unit volume g exceeds f * f / (2 E ratio * ratio), the
  // elastic energy at the stress f / ratio. With E = 30000, f = 30, ratio = 10 and column 13 = 0.1
  // the limit is 2 * 30000 * 0.1 * 100 / 900 = 666.7; an element of that length or longer stops
  // the run.
  const double limit = 2.0 * young * col(13) * ratio * ratio / (f * f);
  if (length >= limit) stop_v3d(k, "  >>>> LONG. CARCTERISTICA DEL ELEMENTO MAYOR QUE EL LIMITE", "", length, limit);
  const double g = col(13) / length;

  double tau = 0.0;
  const double smean = (sigma[0] + sigma[1] + sigma[3]) / 3.0;
  if (criterion < 5) {
    StressInvariants inv;
    stress_invariants_v3d(k, sigma, inv);
    equivalent_stress_v3d(criterion, state[1], col(20), col(23), col(24), inv, tau);
  } else {
    double p[4];
    prinsi_v3d_(k, sigma, p);
    tau = principal_equivalent_v3d(p, ratio);
  }
  // FREDUC lives in the shared block, so it is reset here; without a PERIOD the division below
  // then leaves tau unchanged.
  e.FREDUC = 1.0;
  if (e.PERIOD != 0.0) strfat_v3d_(k, (1.0 - damage) * f, tau, f, smean);
  if (static_cast<int>(col(66)) != 0 && e.ICOUP == 2) mattemp1_v3d_(k, n2, n1, 30);
  // A factor below 1 raises the stress that drives damage: tau = 20 with FREDUC = 0.8 counts as
  // 25.
  const double reduced = tau / e.FREDUC;

  // Must run while sigma is still the trial stress, and before integrity is formed from the
  // updated damage.
  const double released =
      grow_exponential_damage(reduced, f, g, young, ratio, stratc, sigma, n1s, r, damage, dissipation);

  // The relaxation of code 6 on the damaged material: the integrity scales both springs, so
  // their ratio in c does not change.
  const double integrity = 1.0 - damage, tv = col(50), dt = e.DTIME;
  const double ex = std::exp(-dt / tv);
  const double c = 0.5 * col(49) * dt / (young * tv);
  relaxed_stress(k, d, presg, stratc, stranc, ex, c, integrity, sgtot);
  flag = 1.0;
  for (int i = 0; i < n1s; ++i) sigma[i] = sgtot[i];

  e.DISID += released * volume * e.DFGRAD;
  // DAMAG is weighted by volume and TTVOL counts damaged points only, so an undamaged point adds
  // nothing to either sum.
  e.DAMAG += damage * volume * e.DFGRAD;
  if (damage > 0.0) e.TTVOL += volume * e.DFGRAD;
  state[3] = integrity * reduced;
  state[5] = damage;
  state[6] = dissipation;
  state[11] = integrity * reduced * e.FREDUC;
  state[7] = r;
}

}  // namespace kesp
