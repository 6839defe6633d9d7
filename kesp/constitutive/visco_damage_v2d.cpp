// The visco-damage law of the 2D solids.
#include "constitutive/visco_damage_v2d.hpp"

#include <cmath>

#include "constitutive/damage_common.hpp"
#include "constitutive/simple_damage_v2d.hpp"
#include "constitutive/yield_criteria.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"

namespace kesp {

void visdam_v2d_(Kesp& k, double* sigma, const double* presg, double* state, double& flag, const double* d,
                 double* sgtot, double volume, const double* stratc, const double* stranc, const double* fgrad,
                 double xi, double eta) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const int mat = e.KPROP;
  auto col = [&m, mat](int c) { return m.PROPS(mat, c); };
  double damage = state[5], dissipation = state[6], r = state[7];
  flag = 1.0;
  const double young = col(1), f = col(30), ratio = col(31);

  // The element's length, or the square root of its area when none is given. Past the limit
  // the exponent A turns negative and the damage would harden the point.
  double length = m.VAREL(1);
  if (length == 0.0) length = std::sqrt(e.TVOLU * e.DFGRAD);
  const double limit = 2.0 * young * col(13) * ratio * ratio / (f * f);
  if (length >= limit || !(length > 0.0)) {
    stop_v2d(k, " >>>> LONG. CARCTERISTICA DEL ELEMENTO MAYOR QUE EL LIMITE", "", length, limit);
  }
  const double g = col(13) / length;

  StressInvariants inv;
  double principal_mean = 0.0;
  double tau = scalar_damage_equivalent_v2d(k, sigma, fgrad, state[1], inv, principal_mean);
  e.FREDUC = 1.0;
  if (e.PERIOD != 0.0) strfat_v2d_(k, (1.0 - damage) * f, tau, f, inv.smean);
  if (static_cast<int>(col(66)) != 0 && e.ICOUP == 2) mattemp1_v2d_(k, eta, xi, 30);
  const double reduced = tau / e.FREDUC;

  const double released =
      grow_exponential_damage(reduced, f, g, young, ratio, stratc, sigma, e.NSTR1, r, damage, dissipation);

  // The relaxation of the viscoelastic solid on the damaged material: the integrity scales both
  // springs, so their ratio in c does not change.
  const double integrity = 1.0 - damage, tv = col(50), dt = e.DTIME;
  const double ex = std::exp(-dt / tv);
  const double c = 0.5 * col(49) * dt / (young * tv);
  const int n = e.NSTRE;
  double aux[4] = {};
  for (int j = 0; j < n; ++j) aux[j] = (1.0 - c) * stratc[j] - (1.0 + c) * ex * (stratc[j] - stranc[j]);
  for (int i = 0; i < n; ++i) {
    double s = 0.0;
    for (int j = 0; j < n; ++j) s += d[i + 4 * j] * aux[j];
    sgtot[i] = ex * presg[i] + integrity * s;
  }
  for (int i = 0; i < e.NSTR1; ++i) sigma[i] = sgtot[i];

  e.DISID += released * volume * e.DFGRAD;
  e.DAMAG += damage * volume * e.DFGRAD;
  if (damage > 0.0) e.TTVOL += volume * e.DFGRAD;
  state[3] = integrity * reduced;
  state[5] = damage;
  state[6] = dissipation;
  state[7] = r;
  state[11] = integrity * reduced * e.FREDUC;
}

}  // namespace kesp
