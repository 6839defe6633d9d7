// Isotropic scalar damage of the 2D solids: equivalent stress, softening, damaged stress and
// stiffness, with the principal stresses and strength factors it uses.
#include "constitutive/simple_damage_v2d.hpp"

#include <cmath>
#include <string>

#include "constitutive/damage_common.hpp"
#include "constitutive/fatigue_factors.hpp"
#include "constitutive/tensor_maps_v2d.hpp"
#include "constitutive/yield_criteria.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "numerics/kernels.hpp"

namespace kesp {

// Updates scalar damage at a point of a 2D element and returns the reduced stress and its
// stiffness. degraa_v2d_ drives the sequence: the length check, the equivalent stress, the
// strength factors gathered in FREDUC, the comparison with the threshold in state[7], then
// softening or unloading. The length check comes first because the softening formulas rely on it.
// Stress and matrices use four components, xx, yy, xy, zz, and the output stiffness is packed to
// NSTRE. Work and stiffness are formed before the stress is overwritten.
double damage_length_v2d(const Kesp& k) {
  const ENTEROS& e = k.ent;
  if (e.NTYPE == 1 || e.NTYPE == 2) return e.TVOLU;
  const double given = k.mat.VAREL(1);
  return given != 0.0 ? given : std::sqrt(e.TVOLU * e.DFGRAD);
}

// The invariants are filled for any criterion, since the caller uses inv.smean afterwards. From
// criterion 5 upward the weighted principal formula is used; below that the shared function
// decides, and a false result stops the run.
double scalar_damage_equivalent_v2d(Kesp& k, const double* sigma, const double* f, double phi, StressInvariants& inv,
                                    double& principal_mean) {
  const MATRICES& m = k.mat;
  const int mat = k.ent.KPROP;
  const int criterion = m.NCRIT(mat);
  plane_invariants_v2d(k, sigma, f, inv);
  double tau = 0.0;
  principal_mean = inv.smean;
  if (criterion >= 5) {
    double pr[3], angle = 0.0;
    prinsi_v2d_(sigma[0], sigma[1], sigma[2], pr[0], pr[1], angle);
    // With no out-of-plane shear the zz stress is itself principal. The three values need no
    // sorting, as the formula only sums over them.
    pr[2] = sigma[3];
    principal_mean = (pr[0] + pr[1] + pr[2]) / 3.0;
    tau = principal_equivalent_v3d(pr, m.PROPS(mat, 31));
  } else if (!equivalent_stress_v3d(criterion, phi, m.PROPS(mat, 20), m.PROPS(mat, 23), m.PROPS(mat, 24), inv,
                                    tau)) {
    stop_v2d(k, "  >>>> CRITERIO DE DANO SIN FUNCION EQUIVALENTE",
             "*** MATERIAL " + std::to_string(mat) + ": NCRIT " + std::to_string(criterion) +
                 " NO DEFINE TENSION EQUIVALENTE",
             mat, criterion);
  }
  return tau;
}

void scalar_damage_length_check_v2d(Kesp& k, double length, const char* message) {
  const MATRICES& m = k.mat;
  const int mat = k.ent.KPROP;
  auto col = [&m, mat](int c) { return m.PROPS(mat, c); };
  const bool linear = static_cast<int>(col(51)) == 1;
  const bool from_energy = col(53) == 0.0;
  // The softening snaps back once the length reaches 2 E G n^2 / f^2 (G the fracture energy).
  if (!linear || from_energy) {
    const double ratio = col(31), f0 = col(30);
    const double limit = 2.0 * col(1) * col(54) * ratio * ratio / (f0 * f0);
    // The negated comparison rejects zero, negative and NaN lengths, which would spoil the
    // division by length in the softening.
    if (length >= limit || !(length > 0.0)) stop_v2d(k, message, "", length, limit);
  }
}

// Returns d for a tau at or above f0. With young = 20000, column 54 = 0.1, ratio 1, f0 = 2 and
// length 250, g = 0.0004; the linear law has h = -0.25 and gives d = 0.5 / 0.75 = 0.667 at tau =
// 4.
double scalar_softening_v2d(Kesp& k, double tau, double length) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const int mat = e.KPROP;
  auto col = [&m, mat](int c) { return m.PROPS(mat, c); };
  const double young = col(1), f0 = col(30), ratio = col(31);
  const double g = col(54) / length;
  if (static_cast<int>(col(51)) == 1) {
    const bool from_energy = col(53) == 0.0;
    const double h = from_energy ? -f0 * f0 / (2.0 * young * g * ratio * ratio) : col(52) / (young - col(52));
    // Past -f0 / h, 8 in the example above, d would exceed 1; this law stops the run there,
    // whereas simple_damage_at lowers tau.
    if (from_energy && tau > -f0 / h) {
      stop_v2d(k, "  >>>> MODELO NO DEFINIDO DETENIDO EN DEGRAA->REVISAR DATOS", "", e.IELEM, e.KGASP);
    }
    return std::fmin(1.0, (1.0 - f0 / tau) / (1.0 + h));
  }
  const double a_inv = g * young * ratio * ratio / (f0 * f0) - 0.5;
  // Left positive by the length check but for rounding at the limit.
  if (!(a_inv > 0.0)) stop_v2d(k, "  >>>> ENERGIA FRACT MUY BAJA -> SE GENERARA ENDURECIMIENTO", "", e.IELEM, e.KGASP);
  // With the same numbers a_inv = 2 - 0.5 = 1.5, and tau = 4 gives 1 - 0.5 * exp(-1 / 1.5) =
  // 0.743.
  return 1.0 - f0 / tau * std::exp((1.0 - tau / f0) / a_inv);
}

void plane_invariants_v2d(Kesp& k, const double* sigma, const double* f, StressInvariants& inv) {
  const ENTEROS& e = k.ent;
  for (double& v : inv.devia) v = 0.0;
  double* s = inv.devia;
  if (e.LARGE != 0 && e.NLAG == 3 && e.NTYPE <= 5) {
    // In the reference configuration, by the right Cauchy-Green tensor C = F^T F.
    double c[9], cinv[9], aux[9];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        double sum = 0.0;
        // f is stored by columns, so f[l + 3 * i] is row l of column i and the sum gives F^T F
        // rather than F F^T.
        for (int l = 0; l < 3; ++l) sum += f[l + 3 * i] * f[l + 3 * j];
        c[i + 3 * j] = sum;
      }
    }
    invert_v2d_(k, 3, c, cinv, aux);
    // The mean is a third of C : S; the shear counts twice because xy and yx both contribute.
    inv.smean = (c[0] * sigma[0] + c[4] * sigma[1] + c[8] * sigma[3] + 2.0 * c[3] * sigma[2]) / 3.0;
    s[0] = sigma[0] - inv.smean * cinv[0];
    s[1] = sigma[1] - inv.smean * cinv[4];
    s[2] = sigma[2] - inv.smean * cinv[3];
    s[3] = sigma[3] - inv.smean * cinv[8];
    const double t[9] = {s[0], s[2], 0.0, s[2], s[1], 0.0, 0.0, 0.0, s[3]};
    double cs[9];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        double sum = 0.0;
        for (int l = 0; l < 3; ++l) sum += c[i + 3 * l] * t[l + 3 * j];
        cs[i + 3 * j] = sum;
      }
    }
    double trace = 0.0;
    for (int i = 0; i < 3; ++i) {
      for (int l = 0; l < 3; ++l) trace += cs[i + 3 * l] * cs[l + 3 * i];
    }
    inv.varj2 = 0.5 * trace;
  } else {
    inv.smean = (sigma[0] + sigma[1] + sigma[3]) / 3.0;
    s[0] = sigma[0] - inv.smean;
    s[1] = sigma[1] - inv.smean;
    s[2] = sigma[2];
    s[3] = sigma[3] - inv.smean;
    // The shear carries weight 1 instead of 0.5 because it appears twice in the full tensor
    // product.
    inv.varj2 = 0.5 * (s[0] * s[0] + s[1] * s[1] + s[3] * s[3]) + s[2] * s[2];
  }
  plane_lode_v2d(inv);
}

// Computes p m q on 4x4 column-major matrices and then packs the leading NSTRE block. Everything
// is gathered in r first, so m is no longer read once out is being written.
void mapped_matrix_v2d(const Kesp& k, const double* m, double* out, const double* p, const double* q) {
  double pm[16], r[16];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double s = 0.0;
      for (int l = 0; l < 4; ++l) s += p[i + 4 * l] * m[l + 4 * j];
      pm[i + 4 * j] = s;
    }
  }
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double s = 0.0;
      for (int l = 0; l < 4; ++l) s += pm[i + 4 * l] * q[l + 4 * j];
      r[i + 4 * j] = s;
    }
  }
  const int n = k.ent.NSTRE;
  for (int i = 0; i < n; ++i) {
    // Indices are swapped on purpose: out receives the product by rows in n * n contiguous values,
    // the same layout as mapped_tangent_v3d.
    for (int j = 0; j < n; ++j) out[i + n * j] = r[j + 4 * i];
  }
}

// Mohr's circle in the plane, with s1 >= s2. For sxx = 5, syy = -1, sxy = 4: mean 2, half 3,
// radius 5, so s1 = 7, s2 = -3 and the angle is 0.4636 radians.
void prinsi_v2d_(double sxx, double syy, double sxy, double& s1, double& s2, double& angle) {
  const double mean = 0.5 * (sxx + syy), half = 0.5 * (sxx - syy);
  const double radius = std::sqrt(half * half + sxy * sxy);
  s1 = mean + radius;
  s2 = mean - radius;
  // Nearly equal normal stresses would make the quotient blow up, so 45 degrees is set directly.
  angle = std::fabs(half) <= 1e-7 ? 0.7853981635 : 0.5 * std::atan(sxy / half);
  // atan of the quotient cannot tell the sign of half; the quarter turn moves the angle from the
  // s2 to the s1 direction when syy is larger.
  if (sxx < syy) angle += 1.570796327;
}

void strfat_v2d_(Kesp& k, double thresh, double& tau, double sult, double pmean) {
  strfat_v3d_(k, thresh, tau, sult, pmean);
}

// Interpolates the nodal temperatures to the point, reads the property from the material's table
// and multiplies FREDUC by its ratio to the value in the given column. The natural coordinates
// arrive as t, s but go on as s, t.
void mattemp1_v2d_(Kesp& k, double t, double s, int column) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int material = e.KPROP;
  const int npt = static_cast<int>(m.PROPS(material, 66));
  const bool has_table = m.temperature_points.allocated() && npt >= 1 &&
                         static_cast<std::size_t>(material) <= m.temperature_points.extent(1) &&
                         static_cast<std::size_t>(npt) <= m.temperature_points.extent(2);
  // Tested before the table is indexed, so that an absent or too short table ends in a message.
  if (!has_table) {
    stop_v2d(k, "  >>>> DETENIDO EN LA RUTINA MATTEMP1",
             "*** MATERIAL " + std::to_string(material) + ": SIN TABLA DE PROPIEDAD-TEMPERATURA", material, npt);
  }
  sfr2d_v3d_(k, s, t);
  double temp = 0.0;
  for (int i = 1; i <= e.NNODE; ++i) temp += m.SHAPEN(i) * m.TDISPT(m.LNODS(i), 1);
  auto tt = [&](int i) { return m.temperature_points(material, i); };
  auto yy = [&](int i) { return m.temperature_values(material, i); };
  // Below the first temperature the first value holds, above the last one the last value; there is
  // no extrapolation.
  double y = yy(1);
  if (temp > tt(npt)) {
    y = yy(npt);
  } else if (temp >= tt(1)) {
    for (int i = 1; i < npt; ++i) {
      if (temp >= tt(i) && temp <= tt(i + 1)) {
        // With 3 at 20 degrees and 2 at 120, a temperature of 70 gives 2.5; against a column value
        // of 3, FREDUC is multiplied by 0.833.
        y = yy(i) + (yy(i + 1) - yy(i)) * (temp - tt(i)) / (tt(i + 1) - tt(i));
        break;
      }
    }
  }
  // Multiplied in, not assigned, so a fatigue factor set earlier is kept.
  e.FREDUC = e.FREDUC * y / m.PROPS(material, column);
}

void darigi_v2d_(Kesp& k, const double* d0, double* dmatx, double damage, const double* p, const double* q,
                 const double* f) {
  const ENTEROS& e = k.ent;
  const int n = e.NSTRE;
  double dplas[16] = {};
  for (int j = 0; j < n; ++j) {
    // Secant stiffness: the matrix is scaled by 1 - d without the softening term that darigi_v3d_
    // subtracts.
    for (int i = 0; i < n; ++i) dplas[i + 4 * j] = (1.0 - damage) * d0[i + 4 * j];
  }
  if (e.LARGE != 0 && e.NLAG == 2 && e.NTYPE > 2 && e.NTYPE <= 5) {
    double a[9], finv[9], aux[9];
    for (int i = 0; i < 9; ++i) a[i] = f[i];
    invert_v2d_(k, 3, a, finv, aux);
    p_fb_4_v2d_(dplas, finv, finv, finv, finv);
  }
  // Over the leading NSTRE rows and columns: the rest of dplas is zero.
  mapped_matrix_v2d(k, dplas, dmatx, p, q);
}

void degraa_v2d_(Kesp& k, double* sigma, double* state, double& flag, double* d0, double* sgtot, double* dmatx,
                 const double* strain, double weight, const double* p, const double* q, const double* f, double s,
                 double t) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const int mat = e.KPROP;
  auto col = [&m, mat](int c) { return m.PROPS(mat, c); };
  flag = 1.0;
  const double f0 = col(30);
  const double length = damage_length_v2d(k);
  scalar_damage_length_check_v2d(k, length, " >>>> LONG. CARCTERISTICA DEL ELEMENTO MAYOR QUE EL LIMITE");

  // Equivalent stress of the undamaged stress.
  StressInvariants inv;
  double principal_mean = 0.0;
  double tau = scalar_damage_equivalent_v2d(k, sigma, f, state[1], inv, principal_mean);
  const double d_old = state[5];
  e.FREDUC = 1.0;
  if (e.PERIOD != 0.0) strfat_v2d_(k, (1.0 - d_old) * f0, tau, f0, inv.smean);
  if (static_cast<int>(col(66)) != 0 && e.ICOUP == 2) mattemp1_v2d_(k, t, s, 30);
  tau /= e.FREDUC;

  double damage = d_old, released = 0.0, r = state[7];
  // Strictly above means unloading; a tau equal to the threshold takes the loading branch.
  if (r > tau) {
    // Changes the caller's d0 in place, so d0 must hold a fresh elastic matrix on entry to this
    // function.
    if (e.LARGE != 0 && e.NLAG == 2 && e.NTYPE >= 3 && e.NTYPE <= 6) pfb_c_v2d_(k, d0, f, 2);
    mapped_matrix_v2d(k, d0, dmatx, p, q);
  } else {
    r = tau;
    damage = scalar_softening_v2d(k, tau, length);
    double psi0 = 0.0;
    // Needs the undamaged stress, hence its place ahead of the scaling loop below.
    for (int i = 0; i < e.NSTR1; ++i) psi0 += 0.5 * strain[i] * sigma[i];
    released = psi0 * (damage - d_old);
    state[6] += released;
    // Below NALGO 2 the undamaged matrix is mapped even on loading and flag stays 1.
    if (e.NALGO < 2) {
      mapped_matrix_v2d(k, d0, dmatx, p, q);
    } else {
      flag = 0.0;
      darigi_v2d_(k, d0, dmatx, damage, p, q, f);
    }
  }

  for (int i = 0; i < e.NSTRE; ++i) sigma[i] = sgtot[i] = (1.0 - damage) * sigma[i];
  e.DISID += released * weight * e.DFGRAD;
  e.DAMAG += damage * weight * e.DFGRAD;
  if (damage > 0.0) e.TTVOL += weight * e.DFGRAD;
  state[5] = damage;
  state[7] = r;
  state[3] = (1.0 - damage) * tau;
  // state[3] keeps tau with the strength reduction included; this word multiplies it out again.
  state[11] = (1.0 - damage) * tau * e.FREDUC;
}

}  // namespace kesp
