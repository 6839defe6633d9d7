// The plastic step of a point of a 2D solid.
#include "constitutive/plastic_step_v2d.hpp"

#include <cmath>

#include "constitutive/hardening_v2d.hpp"
#include "constitutive/simple_damage_v2d.hpp"
#include "constitutive/tensor_maps_v2d.hpp"
#include "constitutive/yield_criteria_v2d.hpp"
#include "frame/kesp.hpp"

namespace kesp {

namespace {

// Evaluates one stress state for the plane plastic schemes. The invariants feed the equivalent
// stress and then the flow vectors; the potential's vector is carried into the mapped space and
// brought back to its old length. The hardening runs only after that, since it takes the mapped
// flow and the reduced equivalent stress, and the denominator comes last. FREDUC stays behind in
// the shared record k.ent, where later evaluations of the same point can read it.
double plane_norm(const double* v, int n) {
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += v[i] * v[i];
  return std::sqrt(s);
}

}  // namespace

void modaux_v2d_(Kesp& k, const double* sigma, double* state, const double* d, double volume, PlasticStep& ps,
                 const double* depsp, int iflow, int iaccu, double hkin, const double* back, const double* m2,
                 const double* m1, const double* mpot, double kbase, const double* fgrad, double t, double s) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  PlaneLawWork& w = k.plane_law;
  const int mat = e.KPROP;
  const int n = e.NSTR1;
  const int ncrit = m.NCRIT(mat), ncrip = m.NCRIP(mat);
  auto col = [&m, mat](int c) { return m.PROPS(mat, c); };
  for (int i = 0; i < 4; ++i) w.VECTG1[i] = ps.vectg[i];

  // Invariants, Lode angle and the equivalent stress.
  StressInvariants& inv = ps.inv;
  kit_invariants_v2d(k, sigma, hkin, back, fgrad, inv);
  if (ncrit == 5 || ncrip == 5) inv.sigma_max = largest_principal_v3d(inv);
  const double phi = state[1];
  equivalent_stress_v3d(ncrit, phi, col(20), col(23), col(24), inv, ps.yield);
  ps.dfdsy = -1.0;
  ps.dfdphi = criterion_angle_slope_v3d(ncrit, phi, col(20), inv);
  e.FREDUC = 1.0;
  if (e.PERIOD != 0.0) strfat_v2d_(k, state[3], ps.yield, col(7), inv.smean);
  if (static_cast<int>(col(66)) != 0 && e.ICOUP == 2) mattemp1_v2d_(k, t, s, 7);
  ps.yield /= e.FREDUC;
  const double scale = state[10];
  // A strength factor of 0.5 turns an F of 10 into 20, so a weakened point meets its unchanged
  // threshold sooner.
  if (scale < 1.0) ps.yield /= scale;

  // Flow vectors; sqrt(J2) = 0 keeps them, and their sums of squares with them.
  double sumsq = 0.0;
  if (iflow == 2) {
    double sumf = 0.0;
    for (int i = 0; i < n; ++i) sumf += ps.vectf[i] * ps.vectf[i];
    plyiel_v2d_(k, ps.vectf, phi, ncrit, col(20), col(23), col(24), col(25), inv, sumf, fgrad);
    // Angles and ratios within 0.001 count as equal; the criterion's vector then serves both roles
    // and the second evaluation is saved.
    const bool associated = ncrip == ncrit && std::fabs(phi - state[2]) <= 0.0010000000474974513 &&
                            std::fabs(col(20) - col(26)) <= 0.0010000000474974513;
    sumsq = sumf;
    if (associated) {
      for (int i = 0; i < n; ++i) ps.vectg[i] = ps.vectf[i];
    } else {
      double sumg = 0.0;
      for (int i = 0; i < n; ++i) sumg += ps.vectg[i] * ps.vectg[i];
      plyiel_v2d_(k, ps.vectg, state[2], ncrip, col(26), col(27), col(28), col(29), inv, sumg, fgrad);
      sumsq = sumg;
    }
    // Scaled only after vectg has been copied, so the strength factor does not enter the
    // potential's flow.
    if (scale < 1.0) {
      for (int i = 0; i < n; ++i) ps.vectf[i] /= scale;
    }
  }

  // The potential's flow in the mapped space.
  if (ncrip == 6) pfb_str_v2d_(k, ps.vectg, mpot, 3);
  const bool pulled = e.LARGE != 0 && e.NLAG == 2 && e.NTYPE >= 3 && e.NTYPE <= 5;
  if (pulled) pfb_str_v2d_(k, ps.vectg, fgrad, 4);
  provec_v2d_(m1, ps.vectg, 2, n);
  provec_v2d_(m2, ps.vectg, 1, n);
  if (pulled) pfb_str_v2d_(k, ps.vectg, fgrad, 3);
  if (iflow == 2 && e.NLAG != 3) {
    const double now = plane_norm(ps.vectg, n);
    // A square sum of 9 and a mapped norm of 2 give a ratio of 3 / 2 = 1.5. A zero vector is left
    // as it is, which avoids a division by zero.
    if (now != 0.0) {
      const double ratio = std::sqrt(sumsq) / now;
      for (int i = 0; i < n; ++i) ps.vectg[i] *= ratio;
    }
  }

  // Hardening, by the equivalent stress of this stress: the plastic work over it is the
  // equivalent plastic strain of the increment.
  for (int i = 0; i < 4; ++i) w.VECTG1[i] = ps.vectg[i];
  plvari_v2d_(k, state, volume, sigma, depsp, ps.vectg, ps.dfdsy, ps.dfdphi, ps.yield, iaccu, kbase);
  // Taken after the hardening, which receives the record for writing, so that word 12 goes with
  // the current threshold.
  state[11] = state[3] * e.FREDUC;

  // D vectf and the plastic denominator.
  const int ns = e.NSTRE;
  for (int j = 0; j < ns; ++j) {
    double sum = 0.0;
    // Row j, column i of a column-major matrix: the stride is 4 even when NSTRE is smaller.
    for (int i = 0; i < ns; ++i) sum += d[j + 4 * i] * ps.vectf[i];
    ps.dvect[j] = sum;
  }
  if (e.NTYPE == 3) ps.dvect[3] = 0.0;
  set_plastic_denominator(ps, state[4] / scale, ns);
}

}  // namespace kesp
