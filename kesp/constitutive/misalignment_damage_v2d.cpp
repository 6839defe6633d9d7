// Scalar damage with fibre misalignment of the 2D solids.
#include "constitutive/misalignment_damage_v2d.hpp"

#include <cmath>

#include "constitutive/simple_damage_v2d.hpp"
#include "constitutive/tensor_maps_v2d.hpp"
#include "constitutive/yield_criteria.hpp"
#include "frame/kesp.hpp"

namespace kesp {

namespace {

// What one mode leaves for the blend.
struct MisalignmentMode {
  double damage = 0.0, threshold = 0.0, tau = 0.0, energy = 0.0;
  bool loaded = false;
};

}  // namespace

void degram_v2d_(Kesp& k, double* sigma, double* state, double& flag, double* d0, double* sgtot, double* dmatx,
                 const double* strain, double weight, const double* p, const double* q, const double* f, double s,
                 double t) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const int mat = e.KPROP;
  auto col = [&m, mat](int c) { return m.PROPS(mat, c); };
  flag = 1.0;
  const double nu = col(2), f0 = col(30);
  const bool invariant_criterion = m.NCRIT(mat) < 5;
  MisalignmentMode modes[2];
  double psi = 0.0;  // energy density, kept by a mode that does not load from the one before
  for (int mode = 0; mode < 2; ++mode) {
    const bool misaligned = mode == 0;
    const double s1 = misaligned ? state[12] : 0.0, s2 = misaligned ? state[13] : 0.0;
    const double d_old = misaligned ? state[14] : state[0];
    double r = misaligned ? state[15] : state[7];
    double length = misaligned ? state[16] : 0.0;
    if (length == 0.0) length = damage_length_v2d(k);
    scalar_damage_length_check_v2d(k, length,
                                   misaligned ? " >>>> LONG. CARCTERISTICA DESALINEACION MAYOR QUE EL LIMITE"
                                              : " >>>> LONG. CARCTERISTICA DEL ELEMENTO MAYOR QUE EL LIMITE");

    // The stress cases: the misalignment mode adds s1 to the yy stress (less its Poisson share
    // on the xx stress) and, apart, s2 to the shear; the element mode sees sigma alone. The
    // larger equivalent stress decides (0 when none is positive).
    const int cases = misaligned ? 2 : 1;
    double cased[2][4], stau[2] = {0.0, 0.0}, mean = 0.0;
    for (int c = 0; c < cases; ++c) {
      for (int i = 0; i < 4; ++i) cased[c][i] = sigma[i];
      cased[c][c + 1] += c == 0 ? s1 : s2;
      if (misaligned && c == 0) cased[c][0] -= nu * s1;
      StressInvariants inv;
      double principal_mean = 0.0;
      stau[c] = scalar_damage_equivalent_v2d(k, cased[c], f, state[1], inv, principal_mean);
      mean = invariant_criterion ? inv.smean : principal_mean;
    }
    double tau = stau[1];
    const double* stress = cased[cases - 1];
    if (stau[0] > stau[1]) {
      tau = stau[0];
      stress = cased[0];
    }
    e.FREDUC = 1.0;
    if (e.PERIOD != 0.0) strfat_v2d_(k, (1.0 - d_old) * f0, tau, f0, mean);
    if (static_cast<int>(col(66)) != 0 && e.ICOUP == 2) mattemp1_v2d_(k, t, s, 30);
    tau /= e.FREDUC;

    MisalignmentMode& md = modes[mode];
    md.damage = d_old;
    if (r < tau) {
      // A mode whose threshold starts below the damage stress loads where the softening law
      // gives less than its damage: the damage never falls.
      r = tau;
      md.damage = std::fmax(d_old, scalar_softening_v2d(k, tau, length));
      md.loaded = true;
      psi = 0.0;
      for (int i = 0; i < e.NSTR1; ++i) psi += 0.5 * strain[i] * stress[i];
    }
    md.threshold = r;
    md.tau = tau;
    md.energy = psi;
  }

  // The blend by the layer's misalignment weight.
  const double x = m.FIBUCK(e.LPROP, e.KLAY, 4);
  const double damage = x * modes[0].damage + (1.0 - x) * modes[1].damage;
  const double energy = x * modes[0].energy + (1.0 - x) * modes[1].energy;
  const double tau = x * modes[0].tau + (1.0 - x) * modes[1].tau;
  const double released = energy * (damage - state[5]);

  // One stiffness for the blended stress: the secant (1 - d) D when a mode that counts loads,
  // else the elastic one.
  const bool loaded = (x != 0.0 && modes[0].loaded) || (x != 1.0 && modes[1].loaded);
  if (loaded && e.NALGO > 1) {
    flag = 0.0;
    darigi_v2d_(k, d0, dmatx, damage, p, q, f);
  } else {
    if (!loaded && e.LARGE != 0 && e.NLAG == 2 && e.NTYPE >= 3 && e.NTYPE <= 6) pfb_c_v2d_(k, d0, f, 2);
    mapped_matrix_v2d(k, d0, dmatx, p, q);
  }

  for (int i = 0; i < 4; ++i) sigma[i] = sgtot[i] = (1.0 - damage) * sigma[i];
  e.DAMAG += weight * damage * e.DFGRAD;
  e.DISID += released * weight * e.DFGRAD;
  if (damage > 0.0) e.TTVOL += weight * e.DFGRAD;
  state[3] = (1.0 - damage) * tau;
  state[5] = damage;
  state[6] += released;
  state[11] = state[3] * e.FREDUC;
  state[14] = modes[0].damage;
  state[15] = modes[0].threshold;
  state[0] = modes[1].damage;
  state[7] = modes[1].threshold;
}

}  // namespace kesp
