// Second derivatives of the plastic potential and the Q matrix of the implicit return.
#include "constitutive/second_derivatives.hpp"

#include <cmath>

#include "constitutive/fatigue_factors.hpp"
#include "constitutive/small_matrix.hpp"
#include "constitutive/yield_criteria.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"

namespace kesp {

// Supplies curvature matrices of the plastic potential, in closed form for Von Mises or by
// differencing flow vectors, and turns such a matrix h into the inverse of I + dl D h. The
// functions do not call one another; a caller passes h on. They share the component order xx, yy,
// xy, zz and then the two out-of-plane shears, and NSTR1 or NSTRE limits how much of a 6x6 matrix
// carries data. The closed form divides by f, so the stress must not be purely hydrostatic.
void ply2deri_v3d_(const Kesp& k, double f, const double* a, double* h) {
  const int n = k.ent.NSTR1;
  const bool solid = k.ent.NTYPE == 6;
  for (int i = 0; i < 36; ++i) h[i] = 0.0;
  double p[36] = {};
  for (int i : {0, 1, 3}) {
    for (int j : {0, 1, 3}) p[i + j * 6] = i == j ? 1.0 : -0.5;
  }
  // P is built so that f^2 = sigma^T P sigma, hence 3 on the shears. For uniaxial xx = 100, f =
  // 100 and a = (1, -0.5, 0, -0.5): h(0,0) = 1/100 - 1/100 = 0, h(1,1) = 0.01 - 0.0025 = 0.0075.
  p[2 + 2 * 6] = 3.0;
  if (solid) p[4 + 4 * 6] = p[5 + 5 * 6] = 3.0;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) h[i + j * 6] = p[i + j * 6] / f - a[i] * a[j] / f;
  }
}

void calcq_v3d_(Kesp& k, const double* h, const double* d, double dl, double* qinv) {
  const int ns = k.ent.NSTRE;
  double dh[36] = {};
  if (ns == 6) {
    matmul6(d, h, dh);
  } else {
    // With fewer components only the leading block is multiplied; the rest of dh stays 0, so Q is
    // the identity there and the 6x6 elimination below still works.
    for (int j = 0; j < ns; ++j) {
      for (int i = 0; i < ns; ++i) {
        double s = 0.0;
        for (int q = 0; q < ns; ++q) s += d[i + q * 6] * h[q + j * 6];
        dh[i + j * 6] = s;
      }
    }
  }
  // Rows of Q and of its inverse side by side, so that the row operations run on contiguous
  // words.
  double rows[6][12];
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      rows[i][j] = dl * dh[i + j * 6];
      rows[i][6 + j] = i == j ? 1.0 : 0.0;
    }
    rows[i][i] += 1.0;
    if (std::fabs(rows[i][i]) < 1.0000000031710769e-30) rows[i][i] = 1.0000000036274937e-15;
  }
  for (int p = 0; p < 6; ++p) {
    const double pivot = rows[p][p];
    // The negated test also catches a NaN pivot, which a plain "less than" would let through.
    if (!(std::fabs(pivot) >= 1.0000000031710769e-30)) {
      stop_v3d(k, "  >>>> ERROR EN LA RUTINA DE INVERSION DE MATRICES", "", pivot, 1.0000000031710769e-30);
    }
    const double inv = 1.0 / pivot;
    double prow[12];
    for (int j = 0; j < 12; ++j) prow[j] = rows[p][j] *= inv;
    for (int r = 0; r < 6; ++r) {
      if (r == p) continue;
      double* row = rows[r];
      const double factor = row[p];
      if (factor == 0.0) continue;
      for (int j = 0; j < 12; ++j) row[j] -= factor * prow[j];
    }
  }
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) qinv[i + j * 6] = rows[i][6 + j];
  }
}

void ply2denu_v3d_(Kesp& k, double& f, const double* vectg, double* h, const double* sigma, const double* /*d*/,
                   double /*volume*/, const double* state) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const int mat = e.KPROP;
  const int n = e.NSTR1, ns = e.NSTRE;
  const int ncrit = m.NCRIT(mat), ncrip = m.NCRIP(mat);
  auto col = [&m, mat](int c) { return m.PROPS(mat, c); };
  const bool renew = m.NFLUG(mat) == 2 || e.IITER == 1;
  const double scale = m.VB2_V3D[10];
  for (int i = 0; i < 36; ++i) h[i] = 0.0;
  for (int j = 0; j < 6; ++j) {
    double aux[6];
    for (int i = 0; i < 6; ++i) aux[i] = sigma[i];
    // The step is relative with a floor: a component of 100 moves by 0.02, one of 0 by 2e-6.
    const double delta = 0.0002 * std::fmax(std::fabs(sigma[j]), 0.01);
    aux[j] = sigma[j] + delta;
    // Recomputed from the rounded sum, so the quotient divides by the perturbation really applied.
    const double step = aux[j] - sigma[j];
    StressInvariants inv;
    stress_invariants_v3d(k, aux, inv);
    if (ncrit == 5 || ncrip == 5) inv.sigma_max = largest_principal_v3d(inv);
    equivalent_stress_v3d(ncrit, state[1], col(20), col(23), col(24), inv, f);
    // Reset for each column, otherwise the factor of the previous perturbation would carry over;
    // the last column's value stays in k.ent.
    e.FREDUC = 1.0;
    if (e.PERIOD != 0.0) strfat_v3d_(k, state[3], f, col(7), inv.smean);
    f /= e.FREDUC;
    if (scale < 1.0) f /= scale;
    double flow[6];
    for (int i = 0; i < 6; ++i) flow[i] = vectg[i];
    if (renew) {
      double vf[6] = {}, sum = 0.0;
      plyiel_v3d_(k, vf, state[1], ncrit, col(20), col(23), col(24), col(25), inv, sum);
      // Same criterion and practically equal angles: the yield vector just formed serves as the
      // flow vector, sparing a second evaluation.
      const bool associated = ncrip == ncrit && std::fabs(state[1] - state[2]) <= 0.0010000000474974513;
      if (associated) {
        for (int i = 0; i < n; ++i) flow[i] = vf[i];
      } else {
        plyiel_v3d_(k, flow, state[2], ncrip, col(26), col(27), col(28), col(29), inv, sum);
      }
      if (scale < 1.0) {
        for (int i = 0; i < n; ++i) flow[i] /= scale;
      }
    }
    for (int i = 0; i < ns; ++i) h[i + j * 6] = (flow[i] - vectg[i]) / step;
  }
}

}  // namespace kesp
