// Generalised damage of the 2D solids: the plane member of the law whose kernels the solids
// share.
#include "constitutive/generalised_damage_v2d.hpp"

#include <cmath>
#include <string>

#include "constitutive/generalised_damage.hpp"
#include "constitutive/simple_damage_v2d.hpp"
#include "constitutive/tensor_maps_v2d.hpp"
#include "constitutive/yield_criteria.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"

namespace kesp {

namespace {

// The false switch makes the shared kernels evaluate the curves without consulting the type
// columns 8 and 14.
GeneralisedDamageSetting plane_setting(const Kesp& k) { return {damage_length_v2d(k), false, stop_v2d}; }

// The tension share of the two in-plane principal stresses.
PrincipalSplit plane_principal_split(const double* sigma) {
  double p[2], angle = 0.0;
  // The out-of-plane stress sigma[3] takes no part, so the fractions weigh the two in-plane values
  // alone: 3 and -1 give rt = 0.75 and rc = 0.25.
  prinsi_v2d_(sigma[0], sigma[1], sigma[2], p[0], p[1], angle);
  return principal_split(p, 2);
}

}  // namespace

void daeqf1_v2d_(Kesp& k, double kappa, double& coefficient, double& value, double s0, double q, int zeroed,
                 double b) {
  threshold_curve(k, plane_setting(k), kappa, coefficient, value, s0, q, zeroed, b);
}

void decapa_v2d_(Kesp& k, double rt, double rc, double tension, double compression, double& kappa, double f,
                 double e, double dd) {
  // The split holds the sums before the fractions, the reverse of the argument order. All four are
  // doubles, so a swap would compile unnoticed.
  const PrincipalSplit s{tension, compression, rt, rc};
  advance_kappa(k, plane_setting(k), s, kappa, f, e, dd);
}

void davari_v2d_(Kesp& k, double& h, const double* sigma, double& kappa, double& r, double f, double e, double dd) {
  // dF/dsigmaY is fixed at -1 here, where the solid member takes it from its caller.
  advance_threshold(k, plane_setting(k), plane_principal_split(sigma), h, kappa, r, -1.0, f, e, dd);
}

double modaux_r_v2d_(Kesp& k, const double* sigma, const double* state, const double* f, double s, double t,
                     StressInvariants& inv) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const int mat = e.KPROP;
  auto col = [&m, mat](int c) { return m.PROPS(mat, c); };
  const int criterion = m.NCRIT(mat);
  plane_invariants_v2d(k, sigma, f, inv);
  if (criterion == 5) inv.sigma_max = largest_principal_v3d(inv);
  double yield = 0.0;
  if (!equivalent_stress_v3d(criterion, state[1], col(20), col(23), col(24), inv, yield)) {
    stop_v2d(k, "  >>>> CRITERIO DE DANO SIN FUNCION EQUIVALENTE",
             "*** MATERIAL " + std::to_string(mat) + ": NCRIT " + std::to_string(criterion) +
                 " NO DEFINE TENSION EQUIVALENTE",
             mat, criterion);
  }
  // Reset first, so that the division below changes nothing when neither the fatigue nor the
  // temperature branch runs.
  e.FREDUC = 1.0;
  if (e.PERIOD != 0.0) strfat_v2d_(k, state[3], yield, col(7), inv.smean);
  if (static_cast<int>(col(66)) != 0 && e.ICOUP == 2) mattemp1_v2d_(k, t, s, 7);
  yield /= e.FREDUC;
  // A factor below 1 raises the equivalent stress instead of lowering the threshold: 20 at a
  // factor of 0.8 is compared as 25.
  if (state[10] < 1.0) yield /= state[10];
  return yield;
}

void degrab_v2d_(Kesp& k, const double* sigma, double* state, double& flag, double* d0, double* sgtot,
                 double* dmatx, const double* strain, const double* p, const double* q, const double* f, double s,
                 double t) {
  const ENTEROS& e = k.ent;
  const int n = e.NSTR1;
  // Kept from before the loading step, which receives the whole record; it is both the damage of a
  // non-loading point and the fallback of a loading one.
  const double d_old = state[5];
  flag = 1.0;
  double product = 0.0;
  for (int i = 0; i < n; ++i) product += strain[i] * sigma[i];
  StressInvariants inv;
  const double yield = modaux_r_v2d_(k, sigma, state, f, s, t, inv);

  double damage = d_old;
  if (!generalised_damage_loads(k, yield, state[3])) {
    // The pull-back overwrites d0 itself and must come before the mapping, which reads it.
    if (e.LARGE != 0 && e.NLAG == 2 && e.NTYPE > 2 && e.NTYPE <= 6) pfb_c_v2d_(k, d0, f, 2);
    mapped_matrix_v2d(k, d0, dmatx, p, q);
  } else {
    damage = generalised_loading_damage(k, plane_setting(k), plane_principal_split(sigma), state, yield, product,
                                        d_old);
    // Below NALGO 2 a loading point still returns the mapped elastic matrix and leaves flag at 1;
    // otherwise darigi_v2d_ receives the new damage and flag drops to 0.
    if (e.NALGO < 2) {
      mapped_matrix_v2d(k, d0, dmatx, p, q);
    } else {
      flag = 0.0;
      darigi_v2d_(k, d0, dmatx, damage, p, q, f);
    }
  }
  // Both branches end here, so an unloading point still carries its old damage: d = 0.25 turns a
  // stress of 20 into 15.
  for (int i = 0; i < n; ++i) sgtot[i] = (1.0 - damage) * sigma[i];
  state[5] = damage;
}

}  // namespace kesp
