#include "numerics/tensors_geometry.hpp"

#include <algorithm>
#include <cmath>

#include "numerics/vector_matrix.hpp"

namespace tarsk {

namespace {

// Eigenvector of the simple eigenvalue lam from the 2 x 2 minors of A - lam I, taken in the
// order (1,2), (2,3), (1,3): the minor of largest magnitude fixes its remaining component to
// 1 and gives the other two by Cramer's rule. The eigenvalues carry errors near 1e-8 (their
// phase constants are single-precision values), so the first minor above the threshold may
// be one that vanishes in exact arithmetic and would give a wrong vector; the largest is
// always the well-conditioned one. False when no minor exceeds 1e-8 in magnitude.
bool minor_vector(const double m[3][3], double* x) {
  const double d12 = m[0][0] * m[1][1] - m[0][1] * m[1][0];
  const double d23 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
  const double d13 = m[0][0] * m[2][2] - m[0][2] * m[2][0];
  int pick = 0;
  double big = std::fabs(d12);
  if (std::fabs(d23) > big) {
    pick = 1;
    big = std::fabs(d23);
  }
  if (std::fabs(d13) > big) {
    pick = 2;
    big = std::fabs(d13);
  }
  if (!(big > 1e-8)) return false;
  if (pick == 0) {
    x[2] = 1.0;
    x[0] = (-m[0][2] * m[1][1] + m[1][2] * m[0][1]) / d12;
    x[1] = (-m[1][2] * m[0][0] + m[0][2] * m[1][0]) / d12;
  } else if (pick == 1) {
    x[0] = 1.0;
    x[1] = (-m[1][0] * m[2][2] + m[2][0] * m[1][2]) / d23;
    x[2] = (-m[2][0] * m[1][1] + m[1][0] * m[2][1]) / d23;
  } else {
    x[1] = 1.0;
    x[0] = (-m[0][1] * m[2][2] + m[2][1] * m[0][2]) / d13;
    x[2] = (-m[2][1] * m[0][0] + m[0][1] * m[2][0]) / d13;
  }
  return true;
}

// Eigenvector of a simple eigenvalue lam: the largest cross product of two rows of A - lam I.
bool cross_vector(const double m[3][3], double* x) {
  double best = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j) {
      double c[3];
      VECPRO(m[i], m[j], c);
      const double l = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
      if (l > best) {
        best = l;
        x[0] = c[0];
        x[1] = c[1];
        x[2] = c[2];
      }
    }
  return best > 0.0;
}

void shifted(const double* a, int n, double lam, double m[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = a[i + n * j] - (i == j ? lam : 0.0);
}

double dot3(const double* p, const double* q) { return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]; }

// A unit vector perpendicular to the unit vector u: the old vector `prev` projected on the
// plane normal to u when that is well defined, else the axis least aligned with u projected.
void perpendicular(const double* u, const double* prev, double* x) {
  double p[3] = {prev[0], prev[1], prev[2]};
  double d = dot3(p, u);
  for (int i = 0; i < 3; ++i) x[i] = p[i] - d * u[i];
  double len;
  VECUNI(3, x, len);
  if (len > 1e-6) return;
  int k = 0;
  for (int i = 1; i < 3; ++i)
    if (std::fabs(u[i]) < std::fabs(u[k])) k = i;
  double e[3] = {0.0, 0.0, 0.0};
  e[k] = 1.0;
  d = dot3(e, u);
  for (int i = 0; i < 3; ++i) x[i] = e[i] - d * u[i];
  VECUNI(3, x, len);
}

}  // namespace

void EIGSY3(int n, double* a, double* v) {
  auto A = [&](int i, int j) { return a[i + n * j]; };
  const double i1 = A(0, 0) + A(1, 1) + A(2, 2);
  const double i2 = A(0, 0) * A(1, 1) - A(0, 1) * A(1, 0) + A(1, 1) * A(2, 2) -
                    A(1, 2) * A(2, 1) + A(0, 0) * A(2, 2) - A(0, 2) * A(2, 0);
  const double i3 = A(0, 0) * (A(1, 1) * A(2, 2) - A(2, 1) * A(1, 2)) -
                    A(1, 0) * (A(0, 1) * A(2, 2) - A(2, 1) * A(0, 2)) +
                    A(2, 0) * (A(0, 1) * A(1, 2) - A(1, 1) * A(0, 2));
  const double q = (i1 * i1 - 3.0 * i2) / 3.0;
  if (q < 1.0000000116860974e-07) return;

  const double r = std::sqrt(q);
  // Rounding may push the sine past 1 when two eigenvalues coincide.
  double arg = (i1 * i2 - 3.0 * i3 - 0.2222222222222222 * i1 * i1 * i1) * 1.7320508075688772 /
               (2.0 * r * r * r);
  arg = std::clamp(arg, -1.0, 1.0);
  const double psi = std::asin(arg);
  double lam[3];
  const double phi[3] = {0.0, 2.094395160675049, 4.188790321350098};
  for (int k = 0; k < 3; ++k)
    lam[k] = i1 / 3.0 + (2.0 * r / 1.7320508075688772) * std::sin(psi / 3.0 + phi[k]);
  std::sort(lam, lam + 3, [](double x, double y) { return x > y; });

  double vec[3][3];
  double old[3][3];
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 3; ++i) old[c][i] = v[i + n * c];

  double m[3][3];
  // Two eigenvalues closer than the accuracy of the closed form count as a double one.
  const double tol = 1e-5 * r;
  bool ok[2] = {false, false};
  if (lam[0] - lam[1] > tol && lam[1] - lam[2] > tol) {
    for (int k = 0; k < 2; ++k) {
      shifted(a, n, lam[k], m);
      ok[k] = minor_vector(m, vec[k]);
      if (ok[k]) {
        double len;
        VECUNI(3, vec[k], len);
      }
    }
  }
  if (!ok[0] || !ok[1]) {
    // A double eigenvalue: A - lam I has rank one for it, and its minors give no vector. The
    // simple eigenvalue (lambda3 when lambda1 = lambda2, else lambda1) fixes its vector; the
    // pair of the double one is an orthonormal pair in the plane normal to it.
    const bool top_double = (lam[0] - lam[1]) <= (lam[1] - lam[2]);
    const int single = top_double ? 2 : 0;
    const int pair = top_double ? 0 : 1;
    lam[pair] = lam[pair + 1] = 0.5 * (lam[pair] + lam[pair + 1]);
    double u[3];
    shifted(a, n, lam[single], m);
    if (!cross_vector(m, u)) return;
    double len;
    VECUNI(3, u, len);
    if (top_double) {
      perpendicular(u, old[0], vec[0]);
      VECPRO(u, vec[0], vec[1]);
    } else {
      for (int i = 0; i < 3; ++i) vec[0][i] = u[i];
      perpendicular(u, old[1], vec[1]);
    }
  }
  for (int k = 0; k < 2; ++k) {
    if (dot3(vec[k], old[k]) < 0.0)
      for (int i = 0; i < 3; ++i) vec[k][i] = -vec[k][i];
    for (int i = 0; i < 3; ++i) v[i + n * k] = vec[k][i];
  }
  VECPRO(vec[0], vec[1], vec[2]);
  for (int i = 0; i < 3; ++i) v[i + n * 2] = vec[2][i];
  for (int k = 0; k < 3; ++k) a[k + n * k] = lam[k];
}

void EIGE17(const double* s, double& cs, double& sn, double* eig) {
  const double m = 0.5 * (s[0] + s[1]);
  const double h = 0.5 * (s[0] - s[1]);
  const double r = std::sqrt(s[2] * s[2] + h * h);
  eig[0] = m + r;
  eig[1] = m - r;
  if (r <= 0.0) {
    cs = 1.0;
    sn = 0.0;
    return;
  }
  const double theta = 0.5 * std::atan2(s[2], h);
  cs = std::cos(theta);
  sn = std::sin(theta);
}

double DET2(const double* x1, const double* x2, const double* x3, int ndime, bool first,
            double* refnormal) {
  double a[3] = {0.0, 0.0, 0.0}, b[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < ndime; ++i) {
    a[i] = x2[i] - x1[i];
    b[i] = x3[i] - x1[i];
  }
  if (ndime == 2) return a[0] * b[1] - a[1] * b[0];
  double c[3];
  VECPRO(a, b, c);
  if (first) {
    double len;
    VECUNI(3, c, len);
    for (int i = 0; i < 3; ++i) refnormal[i] = c[i];
    return len;
  }
  return dot3(c, refnormal);
}

bool NONEAR(const double* x, const double* xt, int n, double tol) {
  for (int i = 0; i < n; ++i) {
    const double lo = std::min({xt[i], xt[i + n], xt[i + 2 * n]}) - tol;
    const double hi = std::max({xt[i], xt[i + n], xt[i + 2 * n]}) + tol;
    if (x[i] < lo || x[i] > hi) return true;
  }
  return false;
}

void TRIAN(int nnode, const int* lnods, int* ltria, int& ntria) {
  if (nnode == 4) {
    ltria[0] = lnods[0];
    ltria[1] = lnods[1];
    ltria[2] = lnods[2];
    ltria[3] = lnods[0];
    ltria[4] = lnods[2];
    ltria[5] = lnods[3];
    ntria = 2;
  } else {
    ltria[0] = lnods[0];
    ltria[1] = lnods[1];
    ltria[2] = lnods[2];
    ntria = 1;
  }
}

void COMPARE_FACES(int n, const int* f1, const int* f2, bool& same) {
  same = true;
  for (int i = 0; i < n && same; ++i) same = std::find(f2, f2 + n, f1[i]) != f2 + n;
}

}  // namespace tarsk
