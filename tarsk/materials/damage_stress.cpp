// Point updates of material type 7 for shell layers, solids and fibres: the effective stress
// from the strain, the damage law, and the damaged stress with the new point state.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "materials/damage.hpp"
#include "materials/damage_update.hpp"
#include "materials/fibre_buckling.hpp"
#include "materials/plastic.hpp"

namespace tarsk {

namespace {

// Criterion, moduli, damage list (length from the element when MATLEN is 0) and the state
// copy (threshold SIGAS when it is still 0).
struct DamageData {
  double p[3];
  double damp[7];
  double state[3];
};

void prepare(const MAT_RECORD& m, const double* state, double ellen, DamageData& k) {
  k.p[0] = m.MTYPE(3);
  k.p[1] = damage_young(m);
  k.p[2] = m.PROPE(3);
  for (int i = 0; i < 7; ++i) k.damp[i] = m.PROPP(i + 1);
  if (k.damp[5] == 0.0) k.damp[5] = ellen;
  for (int i = 0; i < 3; ++i) k.state[i] = state[i];
  if (k.state[2] == 0.0) k.state[2] = k.damp[0];
}

bool damaging(const MAT_RECORD& m) { return m.MTYPE(3) != YIELD_ELASTI && m.PROPP.size() >= 7; }

// The damage law on the effective stress s (kernel order), by path: plain, matrix of a
// composite with compressed fibres, or compressed fibre. The buckling array is worked on in a
// copy and kept only when the update succeeds. Returns the error of the update.
int damage_paths(C_INPUT& c, double* s, DamageData& k, double e11, int ibuck, double* fib,
                 int& iflag) {
  int kerr = 0;
  const bool buckling = fib != nullptr && fib[0] != 0.0 && e11 < 0.0;
  if (!buckling) {
    STRE07(c, s, k.p, k.damp, k.state, kerr);
    return kerr;
  }
  double work[kFibSize];
  std::copy(fib, fib + kFibSize, work);
  if (ibuck == 1) {
    STRE07_MFB(c, s, k.p, k.damp, k.state, kerr, work, e11);
  } else {
    STRE07(c, s, k.p, k.damp, k.state, kerr);
    if (kerr != 0) return kerr;
    // The fibre modulus follows the damage of this point, taken afresh from the material.
    if (k.state[0] == 1.0) work[5] = k.p[1] * (1.0 - k.state[1]);
    FREDUX(c, k.state[0], s, e11, work, iflag, kerr);
  }
  if (kerr == 0) std::copy(work, work + kFibSize, fib);
  return kerr;
}

}  // namespace

void STRE07_SH(C_INPUT& c, const double* strain, double* stress, int n, double* state,
               const MAT_RECORD& m, int& ierr, double ellen, int& iflag, int ibuck, double* fib) {
  const double e11 = strain[0], e22 = strain[1], g12 = strain[2];
  double s[6] = {m.PROPE(16) * e11 + m.PROPE(17) * e22, m.PROPE(17) * e11 + m.PROPE(18) * e22,
                 m.PROPE(19) * g12, 0.0, stress[0], stress[1]};
  const int nn = n < 6 ? n : 6;
  if (damaging(m)) {
    DamageData k;
    prepare(m, state, ellen, k);
    // The kernel works on a flag of its own: the caller's flag may carry an earlier point's
    // stop and is only ever raised here.
    const int kerr = damage_paths(c, s, k, e11, ibuck, fib, iflag);
    if (kerr != 0) {
      ierr = kerr;
      return;
    }
    for (int i = 0; i < 3; ++i) state[i] = k.state[i];
    if (k.state[0] == 1.0) iflag = -1;
  }
  for (int i = 0; i < nn; ++i) stress[i] = s[i];
}

void STRE07_3D(C_INPUT& c, const MAT_RECORD& m, const double* e, double* stress, double* state,
               double ellen, int& ierr, int& iflag, int ibuck, double* fib) {
  auto M = [&m](int i, int j) { return m.PROPE(45 + (i - 1) + 6 * (j - 1)); };
  // Kernel order: xx, yy, xy, zz, xz, yz.
  stress[0] = M(1, 1) * e[0] + M(2, 1) * e[1] + M(3, 1) * e[2];
  stress[1] = M(1, 2) * e[0] + M(2, 2) * e[1] + M(3, 2) * e[2];
  stress[3] = M(1, 3) * e[0] + M(2, 3) * e[1] + M(3, 3) * e[2];
  stress[2] = M(4, 4) * e[3];
  stress[4] = M(5, 5) * e[4];
  stress[5] = M(6, 6) * e[5];
  if (damaging(m)) {
    DamageData k;
    prepare(m, state, ellen, k);
    const int kerr = damage_paths(c, stress, k, e[0], ibuck, fib, iflag);
    if (kerr != 0) {
      ierr = kerr;
      return;
    }
    for (int i = 0; i < 3; ++i) state[i] = k.state[i];
    if (k.state[0] == 1.0) iflag = -1;
  }
  const double t = stress[2];
  stress[2] = stress[3];
  stress[3] = t;
}

void STRE07_1D(C_INPUT& c, const double* strain, double* stress, int n, double* state,
               const MAT_RECORD& m, int& ierr, double ellen, int& iflag, int ibuck, double* fib) {
  const double e = damage_young(m);
  const double s = e * strain[0];
  double d = 0.0;
  if (damaging(m)) {
    DamageData k;
    prepare(m, state, ellen, k);
    const double q = s <= 0.0 ? -s : k.damp[1] * s;
    double flag = k.state[0];
    d = k.state[1];
    double r = k.state[2];
    if (q > r) {
      r = q;
      const DamageLoad in{q, e, k.damp, true, false, true};
      int kerr = 0;
      const bool done = damage_loading(c, in, flag, d, kerr);
      if (kerr != 0) ierr = kerr;
      if (!done) return;
      iflag = -1;
    }
    if (d > 1.0) d = 1.0;
    state[0] = flag;
    state[1] = d;
    state[2] = r;
  }
  for (int i = 0; i < n; ++i) stress[i] = 0.0;
  stress[0] = (1.0 - d) * s;
  if (!damaging(m) || fib == nullptr || fib[0] == 0.0 || !(strain[0] < 0.0) || ibuck != 2) return;
  double work[kFibSize];
  std::copy(fib, fib + kFibSize, work);
  if (state[0] == 1.0) work[5] = e * (1.0 - d);
  int kerr = 0;
  FREDUX(c, state[0], stress, strain[0], work, iflag, kerr);
  if (kerr != 0) {
    ierr = kerr;
    return;
  }
  std::copy(work, work + kFibSize, fib);
}

void STRE07_MFB(C_INPUT& c, double* s, const double* p, const double* damp, double* state, int& ierr, double* fib,
                double eps) {
  // The shear the misalignment induces goes to the largest shear component (ties: xy, xz, yz).
  int k = 2;
  if (std::fabs(s[4]) > std::fabs(s[k])) k = 4;
  if (std::fabs(s[5]) > std::fabs(s[k])) k = 5;
  const double tau = (s[k] >= 0.0 ? 1.0 : -1.0) * std::fabs(fib[6] * eps);
  s[k] += tau;
  const double seq = PLINVA(c, p[0], s, damp[1]);
  s[k] -= tau;
  double flag = state[0], d = state[1], r = state[2];
  if (seq > r) {
    r = seq;
    DamageLoad in{seq, p[1], damp, false, true, false};
    in.brief = true;
    int kerr = 0;
    if (!damage_loading(c, in, flag, d, kerr)) {
      ierr = kerr;
      return;
    }
    if (d > 1.0) d = 1.0;
    fib[3] = p[1] * (1.0 - d);
    fib[4] = p[2] * (1.0 - d);
    NEW_MISAL(eps, fib, kerr, *c.console);
    if (kerr != 0) {
      ierr = kerr;
      return;
    }
  }
  if (d > 1.0) d = 1.0;
  state[0] = flag;
  state[1] = d;
  state[2] = r;
  for (int i = 0; i < 6; ++i) s[i] *= 1.0 - d;
}

void FREDUX(C_INPUT& c, double& flag, double* sig, double eps, double* fib, int& iflag, int& ierr) {
  const double sr = (1.0 - fib[7]) * sig[0];
  if (std::fabs(sr) > std::fabs(fib[8]) && fib[8] < 0.0) {
    HASBUCKLED(eps, sr, fib, ierr, *c.console);
    flag = 1.0;
    sig[0] = (1.0 - fib[7]) * sig[0];
    iflag = -1;
  } else if (flag == 1.0) {
    NEW_MISAL(eps, fib, ierr, *c.console);
    sig[0] = (1.0 - fib[7]) * sig[0];
  } else {
    sig[0] = sr;
  }
}

}  // namespace tarsk
