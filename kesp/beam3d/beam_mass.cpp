// Mass matrices of the beam family.
#include "beam3d/beam_mass.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "beam3d/beam_driver.hpp"
#include "beam3d/beam_stiffness.hpp"
#include "beam3d/beam_store.hpp"
#include "beam3d/compb3d.hpp"
#include "frame/kesp.hpp"

namespace kesp {

namespace {

// The point's length factor by type: types 1 and 2 weight times Jacobian, type 30 one.
double point_length(Kesp& k, int g, double djacb) {
  const ENTEROS& e = k.ent;
  if (e.NTYPE == 1 || e.NTYPE == 2) return k.mat.WEIGP(g) * djacb;
  if (e.NTYPE == 30) return 1.0;
  stop_bad_ntype_b3d(k);
}

// EMASA += N_a N_b D(p, q) over the node pairs; d is 6x6 column-major.
void add_point_mass(Kesp& k, const double* d) {
  const ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int ndofn = e.NDOFN;
  for (int a = 1; a <= e.NNODE; ++a) {
    for (int b = 1; b <= e.NNODE; ++b) {
      const double nn = m.SHAPEN(a) * m.SHAPEN(b);
      for (int q = 1; q <= ndofn && q <= 6; ++q) {
        for (int p = 1; p <= ndofn && p <= 6; ++p) {
          m.EMASA((a - 1) * ndofn + p, (b - 1) * ndofn + q) += nn * d[(p - 1) + 6 * (q - 1)];
        }
      }
    }
  }
}

// D = Q D Q^T with Q = diag(L, L): the point mass of the section axes (L, by columns) in global
// dofs. With L the identity the entries come out unchanged.
void turn_point_mass(const double l[9], double d[36]) {
  double t[36];
  for (int q = 0; q < 6; ++q) {
    for (int p = 0; p < 6; ++p) {
      const int bp = p / 3 * 3, pp = p % 3;
      double sum = 0.0;
      for (int r = 0; r < 3; ++r) sum += l[pp + 3 * r] * d[(bp + r) + 6 * q];
      t[p + 6 * q] = sum;
    }
  }
  for (int q = 0; q < 6; ++q) {
    for (int p = 0; p < 6; ++p) {
      const int bq = q / 3 * 3, qq = q % 3;
      double sum = 0.0;
      for (int r = 0; r < 3; ++r) sum += t[p + 6 * (bq + r)] * l[qq + 3 * r];
      d[p + 6 * q] = sum;
    }
  }
}

void clear_mass(Kesp& k) { std::fill(k.mat.EMASA.data(), k.mat.EMASA.data() + k.mat.EMASA.size(), 0.0); }

// 3x3 column-major helpers.
void mul3(const double* a, const double* b, double* c) {
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) c[i + 3 * j] = a[i] * b[3 * j] + a[i + 3] * b[1 + 3 * j] + a[i + 6] * b[2 + 3 * j];
  }
}
void mul3t(const double* a, const double* b, double* c) {  // c = a b^T
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) c[i + 3 * j] = a[i] * b[j] + a[i + 3] * b[j + 3] + a[i + 6] * b[j + 6];
  }
}
void mulv(const double* a, const double* v, double* r) {
  for (int i = 0; i < 3; ++i) r[i] = a[i] * v[0] + a[i + 3] * v[1] + a[i + 6] * v[2];
}
void skew3(const double* v, double* s) {
  s[0] = 0.0, s[3] = -v[2], s[6] = v[1];
  s[1] = v[2], s[4] = 0.0, s[7] = -v[0];
  s[2] = -v[1], s[5] = v[0], s[8] = 0.0;
}

}  // namespace

NewmarkPredictor newmark_predictor_b3d(Kesp& k) {
  const ENTEROS& e = k.ent;
  // The step is tested before the coefficients divide by it.
  if (e.DTIME == 0.0) stop_b3d(k, " >>>> REVISAR INCREMENTO DE TIEMPO DTIME=0.0 ", "", 0.0, 0.0);
  const double beta = e.VNEWB, gamma = e.VNEWG, dt = e.DTIME;
  return {1 / (beta * dt), 1 / (2 * beta) - 1, 1 - gamma / beta, dt * (1 - gamma / (2 * beta))};
}

void masmatb3d_(Kesp& k, int ielem) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const COMPB3D& c = *k.compb3d;
  e.IELEM = ielem;
  base5o_b3d_(k, ielem);
  e.LPROP = m.MATNO(1);
  e.NELIM = m.MATNO(2);
  for (int i = 1; i <= e.NNODE; ++i) {
    for (int d = 1; d <= 3; ++d) m.ELCOD(d, i) = m.COORD(m.LPNINV(std::abs(m.LNODS(i))), d);
  }
  clear_mass(k);
  e.KGASP = 0;
  const int s = m.MATNO(1);
  for (int g = 1; g <= e.NGAUX; ++g) {
    ++e.KGASP;
    const double dvolu = point_length(k, g, line_shape_b3d(k, g));
    // Axial members carry no rotary inertia.
    const int last = e.NTYPE == 1 ? 6 : 3;
    double d[36] = {};
    for (int q = 1; q <= last; ++q) {
      for (int p = 1; p <= last; ++p) {
        if (e.IFMAS == 1 || p == q) d[(p - 1) + 6 * (q - 1)] = dvolu * c.MDENSY(s, p, q);
      }
    }
    // The section's inertia is given in its axes: turned to the global dofs by the point's
    // input axes, as the small-displacement strains are taken on them.
    double l[9];
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) l[i + 3 * j] = c.LOCGLOB(ielem, g, i + 1, j + 1, 1);
    }
    turn_point_mass(l, d);
    add_point_mass(k, d);
  }
}

void rotcomp_(const double theta[3], double* t) {
  const double norm = std::sqrt(theta[0] * theta[0] + theta[1] * theta[1] + theta[2] * theta[2]);
  for (int i = 0; i < 9; ++i) t[i] = i % 4 == 0 ? 1.0 : 0.0;
  if (norm == 0.0) return;
  const double axis[3] = {theta[0] / norm, theta[1] / norm, theta[2] / norm};
  const double f = (norm / 2) / std::tan(norm / 2);
  double hat[9];
  skew3(theta, hat);
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      const double ee = axis[i] * axis[j];
      t[i + 3 * j] = ee + f * ((i == j ? 1.0 : 0.0) - ee) - hat[i + 3 * j] / 2;
    }
  }
}

void masmatlb3d_(Kesp& k, int ielem) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const COMPB3D& c = *k.compb3d;
  const NewmarkPredictor pr = newmark_predictor_b3d(k);
  const double a1 = pr.a1, a2 = pr.a2, a3 = pr.a3, a4 = pr.a4;
  const double beta = e.VNEWB, gamma = e.VNEWG, dt = e.DTIME;
  const double cm = 1 / (beta * dt * dt), cg = gamma / (beta * dt);
  e.IELEM = ielem;
  base5o_b3d_(k, ielem);
  clear_mass(k);
  e.KGASP = 0;
  const int el = ielem, s = m.MATNO(1);
  for (int g = 1; g <= e.NGAUX; ++g) {
    ++e.KGASP;
    const double dvolu = point_length(k, g, line_shape_b3d(k, g));
    double w[3], acc[3], acer[3], velr[3];
    for (int i = 0; i < 3; ++i) {
      w[i] = c.DINLAR(el, g, i + 1, 1);
      acc[i] = c.DINLAR(el, g, i + 4, 1);
    }
    // The first iteration takes the predicted angular acceleration, -a1 W - a2 A, whose inertia
    // moment the dynamic force of that iteration holds: the tangent is its derivative.
    for (int i = 0; i < 3; ++i) {
      acer[i] = e.IITER == 1 ? -(a1 * w[i] + a2 * acc[i]) : acc[i];
      velr[i] = e.IITER == 1 ? a3 * w[i] + a4 * acc[i] : w[i];
    }
    double d[36] = {};
    for (int q = 1; q <= 3; ++q) {
      for (int p = 1; p <= 3; ++p) d[(p - 1) + 6 * (q - 1)] = cm * dvolu * c.MDENSY(s, p, q);
    }
    double j3[9] = {}, lam[9], lamn[9];
    for (int q = 0; q < 3; ++q) {
      for (int p = 0; p < 3; ++p) {
        if (e.NTYPE == 1) j3[p + 3 * q] = dvolu * c.MDENSY(s, p + 4, q + 4);
        lam[p + 3 * q] = c.LOCGLOB(el, g, p + 1, q + 1, 2);
        lamn[p + 3 * q] = c.LOCGLOB(el, g, p + 1, q + 1, 3);
      }
    }
    // Inertia moment h = Lambda (J ACER) + Lambda (VELR x J VELR).
    double ja[3], jv[3], vxjv[3], h1[3], h2[3], h[3];
    mulv(j3, acer, ja);
    mulv(j3, velr, jv);
    vxjv[0] = velr[1] * jv[2] - velr[2] * jv[1];
    vxjv[1] = velr[2] * jv[0] - velr[0] * jv[2];
    vxjv[2] = velr[0] * jv[1] - velr[1] * jv[0];
    mulv(lam, ja, h1);
    mulv(lam, vxjv, h2);
    for (int i = 0; i < 3; ++i) h[i] = h1[i] + h2[i];
    double hh[9];
    skew3(h, hh);
    // K = Lambda [cm J - cg (J VELR)^ + cg VELR^ J] Lambda_n^T, in the given order of terms.
    double jl[9], t1[9], jvh[9], t2a[9], t2[9], vh[9], t3[9], kk[9];
    mul3t(j3, lamn, jl);
    mul3(lam, jl, t1);
    skew3(jv, jvh);
    mul3t(jvh, lamn, t2a);
    mul3(lam, t2a, t2);
    skew3(velr, vh);
    mul3(vh, jl, t2a);
    mul3(lam, t2a, t3);
    for (int i = 0; i < 9; ++i) kk[i] = t1[i] * cm - cg * t2[i] + cg * t3[i];
    double tt[9], kt[9];
    if (e.IITER == 1) {
      for (int i = 0; i < 9; ++i) tt[i] = i % 4 == 0 ? 1.0 : 0.0;
    } else {
      const double theta[3] = {c.GIRO(el, g, 1, 1), c.GIRO(el, g, 2, 1), c.GIRO(el, g, 3, 1)};
      rotcomp_(theta, tt);
    }
    mul3(kk, tt, kt);
    for (int q = 0; q < 3; ++q) {
      for (int p = 0; p < 3; ++p) d[(p + 3) + 6 * (q + 3)] = -hh[p + 3 * q] + kt[p + 3 * q];
    }
    add_point_mass(k, d);
  }
}

}  // namespace kesp
