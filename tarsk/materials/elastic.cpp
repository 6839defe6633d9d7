/*
 * Turns engineering constants into elastic stiffness matrices for three-dimensional and
 * plane-stress states. ELASTIFF works from a material record: it builds the 3-D matrix of type 1
 * through OMAT3D and copies stored coefficients in its other cases. OMAT2D1 writes the
 * plane-stress matrix in closed form, whereas OMAT2D3 and OMAT2D2 set up a 4 x 4 matrix and let
 * condense eliminate the thickness direction, OMAT2D2 after inverting a compliance with POSIN1.
 * The functions share no state; doubtful constants only print a warning, and the routines that can
 * refuse their input return false.
 */
#include "materials/elastic.hpp"

#include <cmath>
#include <ostream>

#include "materials/fixed_format.hpp"

namespace tarsk {

// nu must stay off 0.5 and -1, where a denominator becomes zero. E = 210 with nu = 0.3 gives G =
// 210 / 2.6 = 80.77 and K = 210 / 1.2 = 175.
IsoConstants iso_from_young_poisson(double E, double nu) {
  return {E, nu, E / (2.0 * (1.0 + nu)), E / (3.0 * (1.0 - 2.0 * nu))};
}

IsoConstants iso_from_shear_bulk(double G, double K) {
  const double nu = (3.0 * K - 2.0 * G) / (6.0 * K + 2.0 * G);
  const double E = 9.0 * K * G / (3.0 * K + G);
  return {E, nu, G, K};
}

// With e1 = e2 = E the formula reduces to the isotropic E / (2 (1 + nu12)).
double ortho_default_g12(double e1, double e2, double nu12) {
  return e2 != 0.0 ? 1.0 / ((1.0 + 2.0 * nu12) / e1 + 1.0 / e2) : 0.0;
}
double ortho_default_g13(double e1, double e3, double nu13) {
  return e3 != 0.0 ? 1.0 / ((1.0 + 2.0 * nu13) / e1 + 1.0 / e3) : 0.0;
}
double ortho_default_g23(double e2, double e3, double nu23) {
  return (e2 != 0.0 && e3 != 0.0) ? 1.0 / ((1.0 + 2.0 * nu23) / e2 + 1.0 / e3) : 0.0;
}

// The highest term decides, so a nonzero mu3 gives 3 even when mu2 is zero.
int ogden_terms(double mu2, double mu3) {
  if (mu3 != 0.0) return 3;
  if (mu2 != 0.0) return 2;
  return 1;
}

namespace {
void developer_warning(std::ostream& listing, std::ostream& console) {
  const char* t = "WARNING for developer: please check subroutine ELASTIFF!";
  console << t << '\n';
  listing << t << '\n';
}
}  // namespace

void ELASTIFF(double* d, int code, const MAT_RECORD& m, std::ostream& listing, std::ostream& console) {
  if (code == 0) {
    if (m.MATYPE == 1) {
      const double c[9] = {m.PROPE(1), m.PROPE(1), m.PROPE(1), m.PROPE(2), m.PROPE(2),
                           m.PROPE(2), m.PROPE(3), m.PROPE(3), m.PROPE(3)};
      OMAT3D(c, d, listing);
      return;
    }
    if (m.MATYPE == 92) {
      for (int j = 1; j <= 36; ++j) d[j - 1] = m.PROPT(4 + j);
      return;
    }
    // Types other than 5 and 7 get these entries too; the warning does not hold back the copy.
    for (int j = 1; j <= 36; ++j) d[j - 1] = m.PROPE(44 + j);
    if (m.MATYPE != 5 && m.MATYPE != 7) developer_warning(listing, console);
    return;
  }
  if (code == 1) {
    int first = 16;
    bool from_propt = false, warn = false;
    switch (m.MATYPE) {
      case 1: case 2: case 3: first = 7; break;
      case 4: first = 10; break;
      case 5: case 7: first = 16; break;
      case 6: first = 19; break;
      case 9: case 92: first = 1; from_propt = true; break;
      default: first = 16; warn = true; break;
    }
    for (int j = 0; j < 4; ++j) d[j] = from_propt ? m.PROPT(first + j) : m.PROPE(first + j);
    if (warn) developer_warning(listing, console);
    return;
  }
  // For any other dimension code d keeps what the caller had in it.
  developer_warning(listing, console);
}

void OMAT3D(const double* c, double* d, std::ostream& listing) {
  const double e1 = c[0], e2 = c[1], e3 = c[2], n12 = c[3], n13 = c[4], n23 = c[5];
  const double g12 = c[6], g13 = c[7], g23 = c[8];
  // Symmetry of the compliance fixes the reverse ratios: n21 / e2 = n12 / e1. OMAT2D1 pairs its
  // nu12 with e2 instead, so the ratios cannot be passed from one to the other unchanged.
  const double n21 = n12 * e2 / e1, n31 = n13 * e3 / e1, n32 = n23 * e3 / e2;
  const double del = 1.0 - n12 * n21 - n23 * n32 - n13 * n31 - 2.0 * n21 * n32 * n13;
  const bool w1 = e1 <= e2 * n21 * n21;
  const bool w2 = e2 <= e3 * n32 * n32;
  const bool w3 = e3 <= e1 * n13 * n13;
  if (w1 || w2 || w3) {
    listing << "WARNING: Material may not satisfy stability! \n";
    if (w1) listing << " E_11 <= E_22 * NU_21^2  \n";
    if (w2) listing << " E_22 <= E_33 * NU_32^2  \n";
    if (w3) listing << " E_33 <= E_11 * NU_13^2  \n";
  }
  for (int i = 0; i < 36; ++i) d[i] = 0.0;
  auto D = [d](int i, int j) -> double& { return d[(j - 1) * 6 + (i - 1)]; };
  // The index order is 11, 22, 33, 12, 13, 23. For E = 210 and nu = 0.3 throughout, del is 0.676,
  // D(1,1) = 210 * 0.91 / 0.676 = 282.7 and D(1,2) = 210 * 0.39 / 0.676 = 121.2.
  D(1, 1) = e1 * (1.0 - n23 * n32) / del;
  D(2, 2) = e2 * (1.0 - n13 * n31) / del;
  D(3, 3) = e3 * (1.0 - n12 * n21) / del;
  D(1, 2) = D(2, 1) = e1 * (n21 + n31 * n23) / del;
  D(1, 3) = D(3, 1) = e1 * (n31 + n21 * n32) / del;
  D(2, 3) = D(3, 2) = e2 * (n32 + n12 * n31) / del;
  D(4, 4) = g12;
  D(5, 5) = g13;
  D(6, 6) = g23;
}

namespace {
// R(i,j) = M(i,j) - M(i,4) M(4,j) / M(4,4) over (11, 22, 12), M 4 x 4 column order.
void condense(const double* m, double* r) {
  auto M = [m](int i, int j) { return m[(j - 1) * 4 + (i - 1)]; };
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) r[(j - 1) * 3 + (i - 1)] = M(i, j) - M(i, 4) * M(4, j) / M(4, 4);
}
}  // namespace

void OMAT2D3(const double* k, double* r, double* m) {
  const double d1111 = k[0], d2222 = k[1], d3333 = k[2], d1122 = k[3], d1133 = k[4], d2233 = k[5],
               d1212 = k[6];
  // The thickness direction goes last, after the shear, because condense eliminates index 4. An
  // isotropic 282.7 with coupling 121.2 condenses to 282.7 - 121.2 * 121.2 / 282.7 = 230.8, which
  // is E / (1 - nu * nu) for the constants above.
  const double rows[4][4] = {{d1111, d1122, 0.0, d1133},
                             {d1122, d2222, 0.0, d2233},
                             {0.0, 0.0, d1212, 0.0},
                             {d1133, d2233, 0.0, d3333}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m[j * 4 + i] = rows[i][j];
  condense(m, r);
}

bool OMAT2D2(double a1, double a2, double a3, double a4, double a5, double a6, double a7, double* r,
             double* s) {
  // A zero among the four divisors is caught here, before r or s is written.
  if (a1 * a2 * a3 * a5 < 1e-8) return false;
  for (int i = 0; i < 16; ++i) s[i] = 0.0;
  auto S = [s](int i, int j) -> double& { return s[(j - 1) * 4 + (i - 1)]; };
  S(1, 1) = 1.0 / a1;
  S(2, 2) = 1.0 / a2;
  S(3, 3) = 1.0 / a5;
  S(4, 4) = 1.0 / a3;
  S(1, 2) = S(2, 1) = -a4 / a2;
  S(1, 4) = S(4, 1) = -a6 / a3;
  S(2, 4) = S(4, 2) = -a7 / a3;
  // The inversion works in place, so s returns to the caller as the uncondensed stiffness and no
  // longer as the compliance.
  POSIN1(s, 4, 4);
  condense(s, r);
  return true;
}

void ROTORTM(const double* d, const double* t, double* q) {
  const double d11 = d[0], d12 = d[1], d22 = d[2], d33 = d[3];
  // At a squared cosine this close to 1 the axes coincide and d is only rearranged, with the two
  // shear couplings set to zero. At 90 degrees, t = (0, 1, 0, 0, -1), the full formulas exchange
  // D11 and D22.
  if (t[0] >= 0.9999999999) {
    q[0] = d11; q[1] = d12; q[2] = 0.0; q[3] = d22; q[4] = 0.0; q[5] = d33;
    return;
  }
  const double a = t[0], e = t[1], tt = t[2], b = t[3], v = t[4];
  q[0] = a * (a * d11 + e * d12) + e * (a * d12 + e * d22) + b * b * d33;
  q[1] = a * (a * d12 + e * d22) + e * (a * d11 + e * d12) - b * b * d33;
  q[2] = tt * ((a * d11 + e * d12) - (a * d12 + e * d22)) - v * b * d33;
  q[3] = a * (e * d12 + a * d22) + e * (a * d12 + e * d11) + b * b * d33;
  q[4] = tt * ((a * d12 + e * d11) - (e * d12 + a * d22)) + v * b * d33;
  q[5] = tt * tt * (d11 - 2.0 * d12 + d22) + v * v * d33;
}

// The diagonal entries serve as pivots in their given order without row exchanges, so each must be
// nonzero when its turn comes. The rows (2, 1) and (1, 1) become (1, -1) and (-1, 2).
void POSIN1(double* a, int n, int lda) {
  auto A = [a, lda](int i, int j) -> double& { return a[(j - 1) * lda + (i - 1)]; };
  for (int i = 1; i <= n; ++i) {
    const double p = A(i, i);
    for (int k = 1; k <= n; ++k) A(i, k) /= -p;
    for (int j = 1; j <= n; ++j) {
      if (j == i) continue;
      for (int k = 1; k <= n; ++k) {
        if (k == i) continue;
        // This needs row i already divided by -p but column i still undivided, so the column
        // scaling has to wait until the loop is done.
        A(j, k) += A(j, i) * A(i, k);
      }
    }
    for (int j = 1; j <= n; ++j)
      if (j != i) A(j, i) /= p;
    A(i, i) = 1.0 / p;
  }
}

void ISO2ORT(List1<double>& prope, MAT_RECORD& mat) {
  mat.MTYPE(2) = 3;
  mat.MTYPE(8) = 1234;
  // Entries 1 to 3 must be set beforehand. They are repeated as three moduli, three Poisson ratios
  // and three shear moduli, the order in which OMAT3D takes its constants.
  for (int i = 7; i <= 9; ++i) prope(i) = prope(1);
  for (int i = 10; i <= 12; ++i) prope(i) = prope(2);
  for (int i = 13; i <= 15; ++i) prope(i) = prope(3);
}

bool OMAT2D1(double e1, double e2, double nu12, double g12, double* q, std::ostream& listing,
             std::ostream& console) {
  // With e1 = 40, e2 = 10 and nu12 = 0.1, d is 0.4 and del 0.96, so q[0] is 41.67 and both
  // coupling terms are 4.17.
  const double d = nu12 * e1 / e2;
  const double del = 1.0 - nu12 * d;
  if (d > 0.5) {
    const std::string t = "WARNING NU21 > 0.5,   NU_21= " + fixfmt::F(6, 3, d);
    console << t << '\n';
    listing << t << '\n';
  }
  if (del < 0.05) {
    const std::string t = "WARNING 1.d0 - nu12*nu21 < 0.05   DELTA=" + fixfmt::F(10, 4, del);
    console << t << '\n';
    listing << t << '\n';
  }
  // A refused input has already printed the del warning above, and q is left untouched.
  if (del <= 0.0) return false;
  q[0] = e1 / del; q[1] = nu12 * e1 / del; q[2] = 0.0;
  q[3] = nu12 * e1 / del; q[4] = e2 / del; q[5] = 0.0;
  q[6] = 0.0; q[7] = 0.0; q[8] = g12;
  return true;
}

// b and c must be nonzero. x is written only on convergence.
bool COEF_L(double a, double b, double c, double& x) {
  const double B = 1.0 / (b * b);
  const double c2 = c * c;
  double e = 0.5;
  for (int it = 0; it < 100; ++it) {
    const double g = e - 1.0, h = e - B, k = 2.0 * e - 1.0 - B;
    const double f = e / g + 4.0 * a + 1.0 + e / h + (k + 4.0 / c2) / k;
    if (std::fabs(f) < 1e-6) {
      x = 2.0 * b * e;
      return true;
    }
    // This is the exact derivative of f. An iterate that lands on a pole, where g, h or k is zero,
    // makes it infinite and ends the search with false.
    const double df = -1.0 / (g * g) - B / (h * h) - 8.0 / (c2 * k * k);
    if (df == 0.0 || !std::isfinite(df)) break;
    e -= f / df;
    if (!std::isfinite(e)) break;
  }
  return false;
}

}  // namespace tarsk
