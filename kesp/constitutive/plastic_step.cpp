// The plastic step of a point: invariants, equivalent stress, flow vectors, hardening and the
// plastic denominator.
#include "constitutive/plastic_step.hpp"

#include <cmath>

#include "constitutive/fatigue_factors.hpp"
#include "constitutive/hardening.hpp"
#include "constitutive/law_dispatch.hpp"
#include "constitutive/small_matrix.hpp"
#include "constitutive/tensor_maps.hpp"
#include "frame/kesp.hpp"
#include "numerics/kernels.hpp"

namespace kesp {

namespace {

// Evaluates one stress state for the plastic returns: from sigma and the layer record it fills a
// PlasticStep with the equivalent stress, the flow vectors of yield function and potential, and
// the plastic denominator. The order matters, since the invariants feed the equivalent stress, its
// angle slope and both flow vectors, and the hardening call comes before the denominator, which
// reads the modulus in state[4]. FREDUC in the shared run context and the record in state are
// written on the way.
constexpr double kSameAngle = 0.0010000000474974513;

double norm6(const double* v, int n) {
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += v[i] * v[i];
  return std::sqrt(s);
}

}  // namespace

// Slope of the equivalent stress with the friction angle phi, in radians, for criteria 3 and 4;
// other codes give 0.
double criterion_angle_slope_v3d(int code, double phi, double ratio, const StressInvariants& inv) {
  if (code != 3 && code != 4) return 0.0;
  const double sp = std::sin(phi), cp = std::cos(phi);
  const double sq3 = 1.7320508075688772;
  // Product rule on sqrt(3) (3 - sin phi) x / (3 - 3 sin phi), where q is minus that denominator;
  // it vanishes at 90 degrees, so phi must stay below.
  if (code == 4) {
    const double x = inv.steff + 6.0 * inv.smean * sp / (sq3 * (3.0 - sp));
    const double q = 3.0 * sp - 3.0;
    return 6.0 * sq3 * cp * x / (q * q) -
           (sq3 * (3.0 - sp) / q) * 6.0 * sq3 * inv.smean * cp / ((3.0 - sp) * (3.0 - sp));
  }
  // dp below divides by sin phi, so a zero angle leaves here.
  if (code != 3 || sp == 0.0) return 0.0;
  const double t = std::tan(0.7853981633974483 + 0.5 * phi);
  // The ratio is taken relative to tan^2(45 deg + phi/2): at phi = 30 degrees that is 3, so a
  // ratio of 3 gives h = 1, d = 1 and e = 0.
  const double h = ratio / (t * t);
  const double d = (1.0 + h) * 0.5, e = (1.0 - h) * 0.5;
  const double i = d - sp * e;
  const double dp = d + (h - 1.0) / (2.0 * sp);
  const double c2 = 2.0 * t / cp;
  const double th = inv.theta;
  const double bracket = (sp * d - e) * inv.smean + inv.steff * (i * std::cos(th) - dp * sp * std::sin(th) / sq3);
  const double ch = std::cos(0.7853981633974483 + 0.5 * phi);
  const double dc2 = (cp / (ch * ch) + 2.0 * t * sp) / (cp * cp);
  // With h held, d (sin phi d - e)/dphi = d cos phi, d i/dphi = -e cos phi and
  // dp sin phi = d sin phi - e, whose slope is d cos phi as well.
  const double db = d * cp * inv.smean - e * cp * std::cos(th) * inv.steff - (std::sin(th) * cp / sq3) * d * inv.steff;
  return dc2 * bracket + c2 * db;
}

void modaux_v3d_(Kesp& k, const double* sigma, double* state, const double* d, double volume, PlasticStep& ps,
                 const double* dstrp, int flow, int update, const double* aemx, const double* asmt,
                 const double* rmatx, double kappa0, const double* f, double n1, double n2, PlasticKit kit) {
  const bool second = kit == PlasticKit::second;
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const int mat = e.KPROP;
  const int n = e.NSTR1;
  const int ncrit = m.NCRIT(mat), ncrip = m.NCRIP(mat);
  auto col = [&m, mat](int c) { return m.PROPS(mat, c); };

  // Invariants and Lode angle.
  StressInvariants& inv = ps.inv;
  stress_invariants_v3d(k, sigma, inv);
  if (ncrit == 5 || ncrip == 5) inv.sigma_max = largest_principal_v3d(inv);

  // Equivalent stress.
  const double phi = state[1];
  if (equivalent_stress_v3d(ncrit, phi, col(20), col(23), col(24), inv, ps.yield)) {
    ps.dfdsy = -1.0;
    ps.dfdphi = criterion_angle_slope_v3d(ncrit, phi, col(20), inv);
  }
  // Reset at each evaluation, so that a factor left by an earlier point is not divided in.
  e.FREDUC = 1.0;
  if (e.PERIOD != 0.0) {
    const double strength = col(7);
    strfat_v3d_(k, state[3], ps.yield, strength, inv.smean);
  }
  if (!second && static_cast<int>(col(66)) != 0 && e.ICOUP == 2) mattemp1_v3d_(k, n1, n2, 7);
  // Strength reduction is applied by raising the equivalent stress, not by lowering state[3]: 90
  // with FREDUC 0.9 is compared as 100.
  ps.yield /= e.FREDUC;
  const double scale = m.VB2_V3D[10];
  if (scale < 1.0) ps.yield /= scale;

  // Flow vectors.
  double norm_before;
  if (flow == 2) {
    double sumf = 0.0;
    for (int i = 0; i < n; ++i) sumf += ps.vectf[i] * ps.vectf[i];
    plyiel_v3d_(k, ps.vectf, phi, ncrit, col(20), col(23), col(24), col(25), inv, sumf);
    // The tolerance is in radians for the angles, about 0.06 degrees; when all three tests hold,
    // the potential's vector is a copy and the second plyiel_v3d_ call is saved.
    const bool associated = ncrip == ncrit && std::fabs(phi - state[2]) <= kSameAngle &&
                            std::fabs(col(20) - col(26)) <= kSameAngle;
    double sumg = sumf;
    if (associated) {
      for (int i = 0; i < n; ++i) ps.vectg[i] = ps.vectf[i];
    } else {
      sumg = 0.0;
      for (int i = 0; i < n; ++i) sumg += ps.vectg[i] * ps.vectg[i];
      plyiel_v3d_(k, ps.vectg, state[2], ncrip, col(26), col(27), col(28), col(29), inv, sumg);
    }
    norm_before = std::sqrt(sumg);
    if (scale < 1.0) {
      for (int i = 0; i < n; ++i) ps.vectf[i] /= scale;
    }
  } else {
    // Without a new flow the vectors carried in ps are reused, and the reference norm is that of
    // vectg as it stands.
    norm_before = norm6(ps.vectg, n);
  }

  // The potential's flow in the mapped space, its norm kept.
  if (ncrip == 6) {
    double r[9], rinv[9], aux[9];
    for (int i = 0; i < 9; ++i) r[i] = rmatx[i];
    invert3d_(k, 3, r, rinv, aux);
    pfb_str_v3d_(k, ps.vectg, rinv, 3);
  }
  // Under large strain vectg is taken through the inverse of f, mapped by asmt and aemx, then
  // brought back with f; f must therefore be invertible.
  const bool large = e.LARGE != 0 && e.NLAG == 2 && e.NTYPE >= 3 && e.NTYPE <= (second ? 5 : 6);
  double finv[9];
  if (large) {
    double fc[9], aux[9];
    for (int i = 0; i < 9; ++i) fc[i] = f[i];
    invert3d_(k, 3, fc, finv, aux);
    pfb_str_v3d_(k, ps.vectg, finv, 3);
  }
  provec_v3d_(asmt, ps.vectg, 2, n);
  provec_v3d_(aemx, ps.vectg, 1, n);
  if (large) pfb_str_v3d_(k, ps.vectg, f, 3);
  // The mappings may turn vectg but not change its length: a norm of 2 that became 4 is scaled by
  // 0.5. A zero vector is left alone to avoid dividing by zero, and NLAG 3 keeps the mapped
  // length.
  if (e.NLAG != 3) {
    const double now = norm6(ps.vectg, n);
    if (now != 0.0) {
      const double ratio = norm_before / now;
      for (int i = 0; i < n; ++i) ps.vectg[i] *= ratio;
    }
  }

  // Hardening.
  double vectg1[6];
  for (int i = 0; i < 6; ++i) vectg1[i] = ps.vectg[i];
  plvari_v3d_(k, state[4], volume, sigma, dstrp, state[0], state[3], ps.vectg, state[1], state[2], ps.dfdsy,
              ps.dfdphi, ps.yield, update, kappa0, vectg1, kit);
  // Multiplying by FREDUC undoes the division made on the stress side, so this word holds the
  // reduced threshold: 100 with 0.9 gives 90.
  state[11] = state[3] * e.FREDUC;

  // D vectf and the plastic denominator.
  const int ns = e.NSTRE;
  matvec6(d, ps.vectf, ps.dvect, ns);
  // Cleared before the denominator is formed, matching the zero that the solids' d_times_flow puts
  // in the same component.
  if (e.NTYPE == 3) ps.dvect[3] = 0.0;
  set_plastic_denominator(ps, state[4] / scale, ns);
}

}  // namespace kesp

namespace kesp {

// Entry for the second kit: it skips the temperature factor, so the natural coordinates can be
// passed as 0, and it ends the large-strain mapping at type 5 instead of 6.
void modaux_b3d_(Kesp& k, const double* sigma, double* state, const double* d, double volume, PlasticStep& ps,
                 const double* dstrp, int flow, int update, const double* aemx, const double* asmt,
                 const double* rmatx, double kappa0, const double* f) {
  modaux_v3d_(k, sigma, state, d, volume, ps, dstrp, flow, update, aemx, asmt, rmatx, kappa0, f, 0.0, 0.0,
              PlasticKit::second);
}

}  // namespace kesp
