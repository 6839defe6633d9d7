// Finite-rotation strain measures and point kinematics of the beam family.
#include "beam3d/beam_strains.hpp"

#include "beam3d/beam_stiffness.hpp"
#include "beam3d/compb3d.hpp"
#include "beam3d/finite_rotation.hpp"
#include "frame/kesp.hpp"

namespace kesp {

namespace {

// The triad of the current point, copy s: t[i + 3 j] is global component i of axis j.
void get_triad_strain(const Kesp& k, int g, int s, double t[9]) {
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) t[i + 3 * j] = k.compb3d->LOCGLOB(k.ent.IELEM, g, i + 1, j + 1, s);
  }
}

// c = a b (transb: a b^T), 3x3 by columns.
void product_strain(const double a[9], const double b[9], double c[9], bool transb = false) {
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      double s = 0.0;
      for (int m = 0; m < 3; ++m) s += a[i + 3 * m] * (transb ? b[j + 3 * m] : b[m + 3 * j]);
      c[i + 3 * j] = s;
    }
  }
}

double dot_strain(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

void defo1dl_b3d_(Kesp& k, const double* xcurr, double* stran, double* strat, int igaux, const double* rotinc,
                  double triad[9]) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  COMPB3D& c = *k.compb3d;
  for (int i = 0; i < 6; ++i) stran[i] = 0.0;
  // x', the rotation correction and its derivative along the reference axis.
  double xp[3] = {}, th[3] = {}, thp[3] = {};
  for (int n = 1; n <= e.NNODE; ++n) {
    const double np = m.CARTD(1, n), nn = m.SHAPEN(n);
    for (int i = 0; i < 3; ++i) {
      const std::size_t at = static_cast<std::size_t>(i + 3 * (n - 1));
      xp[i] += np * xcurr[at];
      th[i] += nn * rotinc[at];
      thp[i] += np * rotinc[at];
    }
  }
  double r[9], kap[3], ksk[9];
  thetab_(th, thp, r, kap, ksk);
  double l[9];
  get_triad_strain(k, igaux, 2, l);
  product_strain(r, l, triad);
  // The curvature of the last state turned with the section, plus that of the correction.
  double g[9], rg[9], d[9];
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) g[i + 3 * j] = c.CURVAT(e.IELEM, igaux, i + 1, j + 1);
  }
  product_strain(r, g, rg);
  product_strain(rg, r, d, true);
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) c.CURVAT(e.IELEM, igaux, i + 1, j + 1) = ksk[i + 3 * j] + d[i + 3 * j];
  }
  const double kv[3] = {kap[0] + d[5], kap[1] + d[6], kap[2] + d[1]};
  const double* t1 = triad;
  const double* t2 = triad + 3;
  const double* t3 = triad + 6;
  strat[3] = dot_strain(t1, kv);
  strat[1] = dot_strain(t2, kv);
  strat[2] = dot_strain(t3, kv);
  // Axial and shear strains: x' against the new axes.
  const double gam[3] = {dot_strain(t1, xp) - dot_strain(t1, t1), dot_strain(t2, xp) - dot_strain(t2, t1),
                         dot_strain(t3, xp) - dot_strain(t3, t1)};
  const int slot[3] = {0, 4, 5};
  for (int q = 0; q < 3; ++q) {
    stran[slot[q]] = gam[q] - strat[slot[q]];
    strat[slot[q]] = gam[q];
  }
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) c.LOCGLOB(e.IELEM, igaux, i + 1, j + 1, 2) = triad[i + 3 * j];
  }
}

void defo1vl_b3d_(Kesp& k, int igaux, const double* disinc) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  COMPB3D& c = *k.compb3d;
  newmark_coefficients_b3d(k);
  const int el = e.IELEM;
  double u[3] = {};
  for (int n = 1; n <= e.NNODE; ++n) {
    for (int i = 0; i < 3; ++i) u[i] += m.SHAPEN(n) * disinc[static_cast<std::size_t>(i + 3 * (n - 1))];
  }
  // The turn from the accepted triad L3 to the current one L2.
  double l2[9], l3[9], a[9], giro[3];
  get_triad_strain(k, igaux, 2, l2);
  get_triad_strain(k, igaux, 3, l3);
  product_strain(l2, l3, a, true);
  if (e.IITER == 1) {
    for (int i = 1; i <= 3; ++i) c.GIRO(el, igaux, i, 2) = 0.0;
  }
  quaternion_(a, giro);
  for (int i = 1; i <= 3; ++i) c.GIRO(el, igaux, i, 1) = giro[i - 1];
  if (e.IINTE == 1) {
    // The change of the turn in this iteration, seen in the accepted section frame.
    double d[3], phi[3];
    for (int i = 0; i < 3; ++i) d[i] = c.GIRO(el, igaux, i + 1, 1) - c.GIRO(el, igaux, i + 1, 2);
    for (int j = 0; j < 3; ++j) phi[j] = l3[3 * j] * d[0] + l3[1 + 3 * j] * d[1] + l3[2 + 3 * j] * d[2];
    auto w = [&c, el, igaux](int word, int s) -> double& { return c.DINLAR(el, igaux, word, s); };
    if (e.IITER == 1) {
      // Predictor from the accepted kinematics (copy 2), with the accepted accelerations.
      const double beta = e.VNEWB, gamma = e.VNEWG, dt = e.DTIME;
      const double ka = 0.5 / beta - 1.0, kv = 1.0 - gamma / beta, kd = (1.0 - 0.5 * gamma / beta) * dt;
      for (int i = 1; i <= 3; ++i) {
        const double om = w(i, 2), al = w(i + 3, 2), v = w(i + 6, 2), ac = w(i + 9, 2);
        w(i + 3, 1) = e.COEFM * phi[i - 1] - e.COEFM * dt * om - ka * al;
        w(i, 1) = e.COEFC * phi[i - 1] + kv * om + kd * al;
        w(i + 9, 1) = e.COEFM * u[i - 1] - e.COEFM * dt * v - ka * ac;
        w(i + 6, 1) = e.COEFC * u[i - 1] + kv * v + kd * ac;
      }
    } else {
      for (int i = 1; i <= 3; ++i) {
        w(i, 1) += e.COEFC * phi[i - 1];
        w(i + 3, 1) += e.COEFM * phi[i - 1];
        w(i + 6, 1) += e.COEFC * u[i - 1];
        w(i + 9, 1) += e.COEFM * u[i - 1];
      }
    }
  }
  for (int i = 1; i <= 3; ++i) c.GIRO(el, igaux, i, 2) = c.GIRO(el, igaux, i, 1);
}

}  // namespace kesp
