// BMAT18, BSMA18, EIGE18, LGST18: the strain kernels of the solid families.
#include "numerics/solag_kernels.hpp"

#include <cmath>
#include <ostream>
#include <string>

#include "veldran/list_directed.hpp"

namespace tarsk {

void BMAT18(const double* cartd, double* b, const double* f, int nnode, bool shell) {
  const int rows = 3 * nnode;
  for (int a = 0; a < nnode; ++a) {
    const double n1 = cartd[a], n2 = cartd[a + nnode], n3 = cartd[a + 2 * nnode];
    for (int k = 0; k < 3; ++k) {
      const double f1 = f[k], f2 = f[k + 3], f3 = f[k + 6];
      double* p = b + k + 3 * a;
      p[0] = f1 * n1;
      p[rows] = f2 * n2;
      p[2 * rows] = f3 * n3;
      p[3 * rows] = f1 * n2 + f2 * n1;
      if (!shell) {
        p[4 * rows] = f1 * n3 + f3 * n1;
        p[5 * rows] = f2 * n3 + f3 * n2;
      }
    }
  }
}

void BSMA18(const double* t, double* d, const double* carts, double* bs) {
  for (int j = 0; j < 4; ++j)
    for (int a = 0; a < 8; ++a)
      for (int k = 0; k < 3; ++k) bs[k + 3 * a + 24 * j] = t[k + 3 * j] * carts[a + 8 * j];
  for (int i = 0; i < 12; ++i) d[i] *= 0.25;
  // Nodes of the edge through each sampling point: -D, +D, -D, +D.
  static constexpr int kEdge[4][4] = {{1, 4, 5, 8}, {1, 2, 5, 6}, {2, 3, 6, 7}, {4, 3, 8, 7}};
  for (int j = 0; j < 4; ++j)
    for (int m = 0; m < 4; ++m) {
      const double sign = m % 2 == 0 ? -1.0 : 1.0;
      double* p = bs + 3 * (kEdge[j][m] - 1) + 24 * j;
      for (int k = 0; k < 3; ++k) p[k] += sign * d[k + 3 * j];
    }
}

namespace solag_eigen {

// Unit eigenvector of S for eigenvalue LAMBDA from the largest principal minor of S - lambda I;
// returns false when every minor is negligible against SCALE (a repeated eigenvalue).
inline bool vector_of(const double* s, double lambda, double scale, double* x) {
  const double s12 = s[3], s13 = s[4], s23 = s[5];
  const double a11 = s[0] - lambda, a22 = s[1] - lambda, a33 = s[2] - lambda;
  const double m12 = a11 * a22 - s12 * s12, m13 = a11 * a33 - s13 * s13, m23 = a22 * a33 - s23 * s23;
  // m23 before m13 before m12 on ties; m12 when strictly larger or unordered.
  int pick = 23;
  double best = std::fabs(m23);
  if (std::fabs(m13) > best) {
    pick = 13;
    best = std::fabs(m13);
  }
  if (!(std::fabs(m12) <= best)) {
    pick = 12;
    best = std::fabs(m12);
  }
  if (!(best > 1e-10 * scale)) return false;
  // The cofactors, scaled by the minor so that the picked component is 1, then normalised.
  if (pick == 12) {
    const double r = 1.0 / m12;
    x[0] = (-s13 * a22 + s23 * s12) * r;
    x[1] = (-s23 * a11 + s12 * s13) * r;
    x[2] = 1.0;
  } else if (pick == 13) {
    const double r = 1.0 / m13;
    x[0] = (-s12 * a33 + s23 * s13) * r;
    x[1] = 1.0;
    x[2] = (-s23 * a11 + s13 * s12) * r;
  } else {
    const double r = 1.0 / m23;
    x[0] = 1.0;
    x[1] = (-s12 * a33 + s13 * s23) * r;
    x[2] = (-s13 * a22 + s23 * s12) * r;
  }
  const double rl = 1.0 / std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  for (int i = 0; i < 3; ++i) x[i] *= rl;
  return true;
}

// A unit vector orthogonal to the unit vector U.
inline void orthogonal_to(const double* u, double* x) {
  int k = 0;
  for (int i = 1; i < 3; ++i)
    if (std::fabs(u[i]) < std::fabs(u[k])) k = i;
  double e[3] = {0.0, 0.0, 0.0};
  e[k] = 1.0;
  const double d = u[k];
  double l = 0.0;
  for (int i = 0; i < 3; ++i) {
    x[i] = e[i] - d * u[i];
    l += x[i] * x[i];
  }
  l = std::sqrt(l);
  for (int i = 0; i < 3; ++i) x[i] /= l;
}

inline void cross(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace solag_eigen

void EIGE18(const double* s, double* v, double* lambda, int& istat) {
  if (std::fabs(s[0]) + std::fabs(s[1]) + std::fabs(s[2]) + std::fabs(s[3]) + std::fabs(s[4]) + std::fabs(s[5]) <= 1e-9) {
    lambda[0] = lambda[1] = lambda[2] = 0.0;
    istat = 2;
    return;
  }
  // The closed form works on the deviator: the invariants of S itself lose the spread of
  // nearly equal eigenvalues to cancellation (S = a I + noise would look distinct).
  const double m = (s[0] + s[1] + s[2]) / 3.0;
  const double d[6] = {s[0] - m, s[1] - m, s[2] - m, s[3], s[4], s[5]};
  const double s11 = d[0], s22 = d[1], s33 = d[2], s12 = d[3], s13 = d[4], s23 = d[5];
  const double i2 = s11 * s22 + (s11 + s22) * s33 - s12 * s12 - s13 * s13 - s23 * s23;
  const double i3 = s11 * (s22 * s33 - s23 * s23) - s12 * (s12 * s33 - s23 * s13) + s13 * (s12 * s23 - s22 * s13);
  const double j2 = -i2;
  double r = 0.0, theta = 0.0;
  if (j2 > 0.0) {
    r = std::sqrt(j2);
    const double t = -3.0 * i3 / (1.15470053837925 * r * r * r);
    if (t > 1.0)
      theta = 0.523598775598299;
    else if (t < -1.0)
      theta = -0.523598775598299;
    else
      theta = std::asin(t) / 3.0;
  }
  // sin(theta + 2 pi/3) and sin(theta + 4 pi/3) from sin and cos of theta.
  const double c = 1.15470053837925 * r, st = std::sin(theta), ct = std::cos(theta);
  double dl[3];
  dl[0] = c * (0.8660254037844386 * ct - 0.5 * st);
  dl[1] = c * st;
  dl[2] = c * (-0.8660254037844386 * ct - 0.5 * st);
  for (int i = 0; i < 3; ++i) lambda[i] = m + dl[i];
  if (dl[0] - dl[2] <= 1e-9) {
    for (int i = 0; i < 9; ++i) v[i] = i % 4 == 0 ? 1.0 : 0.0;
    istat = 1;
    return;
  }
  // Minors scale with the square of the eigenvalue spread; a repeated eigenvalue makes all
  // of its minors vanish, and its pair is completed orthogonally to the simple one.
  const double spread = dl[0] - dl[2];
  const double scale = spread * spread;
  double* v1 = v;
  double* v2 = v + 3;
  double* v3 = v + 6;
  const bool ok1 = solag_eigen::vector_of(d, dl[0], scale, v1);
  const bool ok3 = solag_eigen::vector_of(d, dl[2], scale, v3);
  if (!ok1) solag_eigen::orthogonal_to(v3, v1);
  if (!ok3) {
    solag_eigen::orthogonal_to(v1, v3);
  } else if (ok1) {
    // Both simple: keep v3 exactly orthogonal to v1 against rounding.
    const double dot = v1[0] * v3[0] + v1[1] * v3[1] + v1[2] * v3[2];
    double l = 0.0;
    for (int i = 0; i < 3; ++i) {
      v3[i] -= dot * v1[i];
      l += v3[i] * v3[i];
    }
    l = std::sqrt(l);
    if (l > 1e-8) {
      for (int i = 0; i < 3; ++i) v3[i] /= l;
    } else {
      solag_eigen::orthogonal_to(v1, v3);
    }
  }
  solag_eigen::cross(v3, v1, v2);
  istat = 0;
}

void LGST18(double* strain, double* v, double* stretch, std::string_view name, int& istop, int& istat, double& vol,
            std::ostream& log, double* lnstretch) {
  strain[0] -= 1.0;
  strain[1] -= 1.0;
  strain[2] -= 1.0;
  double l[3];
  EIGE18(strain, v, l, istat);
  for (int i = 0; i < 3; ++i) stretch[i] = l[i] += 1.0;
  if (istat == 2) {
    const double m = (strain[0] + strain[1] + strain[2]) / 6.0;
    vol = m;
    for (int i = 0; i < 3; ++i) strain[i] -= 2.0 * m;
    for (int i = 0; i < 3; ++i) stretch[i] = 1.0;
    return;
  }
  // An eigenvalue that is zero up to the rounding of the closed form counts as zero.
  constexpr double kSolagNull = 1e-12;
  if (!(l[0] > kSolagNull) || !(l[1] > kSolagNull) || !(l[2] > kSolagNull)) {
    veldran::write_list(log, " Too distorted mesh, negative eigen-value detected");
    veldran::write_list(log, " U^2 = ", strain[0] + 1.0, strain[1] + 1.0, strain[2] + 1.0, strain[3], strain[4],
                        strain[5]);
    veldran::write_list(log, " l1 = ", l[0], " l2 = ", l[1], " l3 = ", l[2]);
    veldran::write_list(log, " CALLED FROM ", std::string(name));
    istop = 1;
    return;
  }
  if (istat == 1) {
    const double g = std::cbrt(l[0] * l[1] * l[2]);
    for (int i = 0; i < 3; ++i) strain[i] = (strain[i] + 1.0 - g) / g;
    for (int i = 3; i < 6; ++i) strain[i] /= g;
    vol = std::log(g) / 2.0;
    return;
  }
  // ln of the stretches; the mean volumetric strain is their mean, ln(l1 l2 l3) / 6.
  double ln[3];
  for (int i = 0; i < 3; ++i) {
    stretch[i] = std::sqrt(l[i]);
    ln[i] = std::log(l[i]) / 2.0;
  }
  vol = (ln[0] + ln[1] + ln[2]) / 3.0;
  if (lnstretch != nullptr)
    for (int i = 0; i < 3; ++i) lnstretch[i] = ln[i];
  double e[3];
  for (int i = 0; i < 3; ++i) e[i] = 2.0 * (ln[i] - vol);
  for (int k = 0; k < 6; ++k) strain[k] = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double* x = v + 3 * i;
    strain[0] += e[i] * x[0] * x[0];
    strain[1] += e[i] * x[1] * x[1];
    strain[2] += e[i] * x[2] * x[2];
    strain[3] += e[i] * x[0] * x[1];
    strain[4] += e[i] * x[0] * x[2];
    strain[5] += e[i] * x[1] * x[2];
  }
}

}  // namespace tarsk
