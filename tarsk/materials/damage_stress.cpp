// Point updates of material type 7 for shell layers, solids and fibres: the effective stress
// from the strain, the damage law, and the damaged stress with the new point state.
#include <cstddef>

#include "materials/damage.hpp"
#include "materials/damage_update.hpp"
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

}  // namespace

void STRE07_SH(C_INPUT& c, const double* strain, double* stress, int n, double* state,
               const MAT_RECORD& m, int& ierr, double ellen, int& iflag) {
  const double e11 = strain[0], e22 = strain[1], g12 = strain[2];
  double s[6] = {m.PROPE(16) * e11 + m.PROPE(17) * e22, m.PROPE(17) * e11 + m.PROPE(18) * e22,
                 m.PROPE(19) * g12, 0.0, stress[0], stress[1]};
  const int nn = n < 6 ? n : 6;
  if (damaging(m)) {
    DamageData k;
    prepare(m, state, ellen, k);
    // The kernel works on a flag of its own: the caller's flag may carry an earlier point's
    // stop and is only ever raised here.
    int kerr = 0;
    STRE07(c, s, k.p, k.damp, k.state, kerr);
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
               double ellen, int& ierr, int& iflag) {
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
    int kerr = 0;
    STRE07(c, stress, k.p, k.damp, k.state, kerr);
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
               const MAT_RECORD& m, int& ierr, double ellen, int& iflag) {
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
}

}  // namespace tarsk
