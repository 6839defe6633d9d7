// Fibre micro-buckling: the closed-form solution of a shallow circular arch on an elastic
// foundation (the misaligned fibre in its matrix), the critical stress of the straight and of
// the misaligned fibre, and the running update of a point's buckling array.
#include "materials/fibre_buckling.hpp"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "veldran/list_directed.hpp"

namespace tarsk {

namespace {

constexpr double kBucklePi = 3.14159265358979323846;

// Hyperbolic functions of alpha x with the argument capped, so that they stay finite.
double capped(double v) { return std::clamp(v, -710.0, 710.0); }
double sh(double v) { return std::sinh(capped(v)); }
double ch(double v) { return std::cosh(capped(v)); }

// One term c * sin(k x) or c * cos(k x) of a product of trigonometric factors.
struct TrigTerm {
  double c;
  bool sine;
  double k;
};

// sin or cos of beta x times up to two factors sin x / cos x, expanded into a sum of terms.
int trig_terms(int d2, int d3, int d4, double beta, TrigTerm* t) {
  int n = 1;
  t[0] = {1.0, d2 == 1, beta};
  for (int d : {d3, d4}) {
    if (d == 0) continue;
    TrigTerm out[4];
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const TrigTerm& a = t[i];
      const double h = a.c / 2.0;
      if (a.sine && d == 1) {  // sin a sin b = (cos(a - b) - cos(a + b)) / 2
        out[m++] = {h, false, a.k - 1.0};
        out[m++] = {-h, false, a.k + 1.0};
      } else if (a.sine) {  // sin a cos b = (sin(a + b) + sin(a - b)) / 2
        out[m++] = {h, true, a.k + 1.0};
        out[m++] = {h, true, a.k - 1.0};
      } else if (d == 1) {  // cos a sin b = (sin(a + b) - sin(a - b)) / 2
        out[m++] = {h, true, a.k + 1.0};
        out[m++] = {-h, true, a.k - 1.0};
      } else {  // cos a cos b = (cos(a - b) + cos(a + b)) / 2
        out[m++] = {h, false, a.k - 1.0};
        out[m++] = {h, false, a.k + 1.0};
      }
    }
    for (int i = 0; i < m; ++i) t[i] = out[i];
    n = m;
  }
  return n;
}

// Antiderivative of sinh(alpha x) (hyp false: cosh) times sin(k x) (sine false: cos).
double hyp_trig(bool sinh_factor, bool sine, double alpha, double k, double x) {
  const double den = alpha * alpha + k * k;
  if (den == 0.0) return !sinh_factor && !sine ? x : 0.0;
  const double s = sh(alpha * x), c = ch(alpha * x), sk = std::sin(k * x), ck = std::cos(k * x);
  const double h = sinh_factor ? s : c;   // the factor itself
  const double hp = sinh_factor ? c : s;  // its derivative over alpha
  // The coefficients first, so that a capped hyperbolic value does not overflow.
  const double a = alpha / den, b = k / den;
  if (sine) return a * hp * sk - b * h * ck;
  return a * hp * ck + b * h * sk;
}

bool offered(int code) {
  static constexpr int kCodes[] = {11,   12,   22,   1100, 1110, 1111, 1112, 1120, 1122, 1210,
                                   1220, 2110, 2120, 2200, 2210, 2211, 2212, 2220, 2222};
  return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

// The four integrals from 0 to t that the displacements use.
struct ArchIntegrals {
  double is, js, ic, jc;
};
ArchIntegrals integrals(const CubefFun& f, double t) {
  return {INTE(f, 2110, t) - INTE(f, 2110, 0.0), INTE(f, 1210, t) - INTE(f, 1210, 0.0),
          INTE(f, 2120, t) - INTE(f, 2120, 0.0), INTE(f, 1220, t) - INTE(f, 1220, 0.0)};
}

// Geometry of the arch of amplitude amp and wave length wl on the foundation em.
void arch_geometry(CubefFun& f, double radius, double amp, double wl, double em, double ef) {
  const double a = wl / 4.0;
  f.r = (a * a + amp * amp) / (2.0 * amp);
  f.phi = std::asin(a / f.r);
  f.ei = ef * kBucklePi * std::pow(radius, 4) / 4.0;
  f.em = em;
  const double s = std::sqrt(std::pow(f.r, 4) * em / f.ei + 1.0);
  f.alpha = std::sqrt((s - 1.0) / 2.0);
  f.beta = std::sqrt((s + 1.0) / 2.0);
  f.q = 2.0 * f.alpha * f.beta / (f.alpha * f.alpha + f.beta * f.beta);
}

// Newton search of the half angle psi of the buckled arch of chord l on the foundation em.
bool buckled_shape(double lambda, double l, double em, double ea, double& amp, double& wl) {
  double psi = kBucklePi / 2.0 - 0.05;
  for (int it = 1; it <= 101; ++it) {
    const double sn = std::sin(psi), cs = std::cos(psi);
    const double rb = l / (2.0 * sn);
    const double g = std::log(std::tan(psi / 2.0 + kBucklePi / 4.0));
    const double fv = (psi - cs * g) * rb * rb * em - (lambda - 2.0 * rb * psi) * ea / lambda;
    if (fv < 1e-15) {
      amp = (1.0 - cs) * rb;
      wl = 4.0 * rb * sn;
      return true;
    }
    if (it == 101) break;
    const double rbp = -cs * rb / sn;
    const double df = (psi - cs * g) * em * 2.0 * rb * rbp + g * sn * rb * rb * em + (ea / lambda) * (2.0 * psi * rbp + 2.0 * rb);
    psi -= fv / df;
  }
  return false;
}

void no_shape_lines(std::ostream& console) {
  console << veldran::format_list("No solution has been found for the new fibre position")
          << veldran::format_list("in the straight fibre buckling problem");
}

// The arch in series with the straight fibre: the fraction of the fibre stress it removes.
double reduction(double ef, double kapp) { return 1.0 - (1.0 / (1.0 / ef + 1.0 / kapp)) / ef; }

}  // namespace

double INTE(const CubefFun& f, int code, double x) {
  if (!offered(code)) return 0.0;
  if (code < 100) {
    const double s2 = std::sin(2.0 * x);
    if (code == 11) return x / 2.0 - s2 / 4.0;
    if (code == 22) return x / 2.0 + s2 / 4.0;
    const double s = std::sin(x);
    return s * s / 2.0;
  }
  const int d1 = code / 1000, d2 = code / 100 % 10, d3 = code / 10 % 10, d4 = code % 10;
  TrigTerm t[4];
  const int n = trig_terms(d2, d3, d4, f.beta, t);
  double v = 0.0;
  for (int i = 0; i < n; ++i) v += t[i].c * hyp_trig(d1 == 1, t[i].sine, f.alpha, t[i].k, x);
  return v;
}

double WDIS(const CubefFun& f, double t) {
  return f.c0 + f.k1 * ch(f.alpha * t) * std::cos(f.beta * t) + f.k2 * sh(f.alpha * t) * std::sin(f.beta * t);
}

double VDIS(const CubefFun& f, double t) {
  const ArchIntegrals g = integrals(f, t);
  return f.c0 * (t * std::sin(t) + std::cos(t)) + f.d - f.q * f.k1 * (f.alpha * g.ic - f.beta * g.jc) +
         f.q * f.k2 * (f.alpha * g.jc + f.beta * g.ic);
}

double HDIS(const CubefFun& f, double t) {
  const ArchIntegrals g = integrals(f, t);
  return f.c0 * (std::sin(t) - t * std::cos(t)) - f.q * f.k1 * (f.alpha * g.is - f.beta * g.js) +
         f.q * f.k2 * (f.alpha * g.js + f.beta * g.is);
}

double MOME(const CubefFun& f, double t) {
  const double a = f.alpha, b = f.beta;
  return (f.ei / (f.r * f.r)) *
         (-f.c0 + 2.0 * a * b * (f.k1 * sh(a * t) * std::sin(b * t) - f.k2 * ch(a * t) * std::cos(b * t)));
}

double SHE(const CubefFun& f, double t) {
  const double a = f.alpha, b = f.beta, s = sh(a * t), c = ch(a * t), sb = std::sin(b * t), cb = std::cos(b * t);
  return -2.0 * a * b * (f.ei / std::pow(f.r, 3)) *
         ((b * s * cb + a * c * sb) * f.k1 - (a * s * cb - b * c * sb) * f.k2);
}

double AXI(const CubefFun& f, double t) {
  const double a = f.alpha, b = f.beta;
  return 2.0 * a * b * (f.ei / std::pow(f.r, 3)) *
             (f.k1 * sh(a * t) * std::sin(b * t) - f.k2 * ch(a * t) * std::cos(b * t)) +
         f.c0 * f.em * f.r;
}

bool SOLSYS(double* a, double* b, int n, std::ostream& console) {
  auto A = [a, n](int i, int j) -> double& { return a[i * n + j]; };
  // Row by row: the lower part keeps the reduced entries, the diagonal its inverse and the
  // upper part the row scaled by it.
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const int kmax = std::min(i, j);
      double v = A(i, j);
      for (int k = 0; k < kmax; ++k) v -= A(i, k) * A(k, j);
      A(i, j) = v;
    }
    if (A(i, i) == 0.0) {
      console << veldran::format_list("Termino", i + 1, "de la Diagonal igual a cero");
      return false;
    }
    const double inv = 1.0 / A(i, i);
    A(i, i) = inv;
    for (int j = i + 1; j < n; ++j) A(i, j) *= inv;
  }
  for (int i = 0; i < n; ++i) {
    double v = b[i];
    for (int k = 0; k < i; ++k) v -= A(i, k) * b[k];
    b[i] = v * A(i, i);
  }
  for (int i = n - 1; i >= 0; --i)
    for (int k = i + 1; k < n; ++k) b[i] -= A(i, k) * b[k];
  return true;
}

bool INTCON(CubefFun& f, double p, int kase, std::ostream& console) {
  const double a = f.alpha, b = f.beta, phi = f.phi, q = f.q;
  const double b2 = f.ei / (f.r * f.r), b3 = f.ei / std::pow(f.r, 3);
  const double sa = sh(a * phi), ca = ch(a * phi), sb = std::sin(b * phi), cb = std::cos(b * phi);
  const double sp = std::sin(phi), cp = std::cos(phi);
  const ArchIntegrals g = integrals(f, phi);
  double m[9] = {};
  double x[3] = {0.0, 0.0, p};
  m[0] = -b2;
  m[1] = 2.0 * b2 * a * b * sa * sb;
  m[2] = -2.0 * b2 * a * b * ca * cb;
  m[3] = cp + phi * sp;
  m[4] = 1.0 - q * (a * g.ic - b * g.jc);
  m[5] = q * (a * g.jc + b * g.ic);
  if (kase == 1) {
    m[6] = f.r * f.em * cp;
    m[7] = 2.0 * b3 * a * b * (sa * (sb * cp - b * cb * sp) - a * ca * sb * sp);
    m[8] = 2.0 * b3 * a * b * ((a * sa * sp - ca * cp) * cb - b * sp * sb * ca);
  } else if (kase == 2) {
    m[6] = sp - phi * cp;
    m[7] = -q * (a * g.is - b * g.js);
    m[8] = q * (a * g.js + b * g.is);
  }
  if (!SOLSYS(m, x, 3, console)) return false;
  f.c0 = x[0];
  f.k1 = x[1];
  f.k2 = x[2];
  f.d = f.k1;
  return true;
}

bool CUBER(double radius, double amp, double wl, double em, double gm, double ef, double deps, double& kapp,
           double& qm, double* u, std::ostream& console) {
  CubefFun f;
  arch_geometry(f, radius, amp, wl, em, ef);
  const double af = kBucklePi * radius * radius;
  const double p = -ef * deps * af;
  if (!INTCON(f, p, 1, console)) return false;
  const double phi = f.phi, sp = std::sin(phi), cp = std::cos(phi);
  u[0] = HDIS(f, phi);
  const double sigma = -p / af;
  const double kf = sigma / (u[0] / (f.r * sp));
  const double r3 = std::pow(f.r, 3) / f.ei;
  const double u0 = -p * r3 * ((cp * cp + 0.5) * phi - 1.5 * sp * cp);
  const double k0 = sigma / (u0 / (f.r * sp));
  if (k0 <= kf || !std::isfinite(k0) || !std::isfinite(kf)) {
    kapp = kf;
    u[1] = f.c0 + f.d;
    const double t1 = 0.99999 * phi;
    qm = gm * ((HDIS(f, t1) - HDIS(f, phi)) / ((std::cos(t1) - cp) * f.r) +
               (VDIS(f, t1) - VDIS(f, phi)) / ((sp - std::sin(t1)) * f.r));
  } else {
    kapp = k0;
    u[0] = u0;
    qm = 0.0;
    u[1] = (-phi * sp * cp - (1.0 - cp) * cp * cp + (cp + 0.5) * sp * sp) * r3 * p;
  }
  return true;
}

void BUCK_STRESS(double em, double ef, double radius, double amp, double wl, double& scr, double& lambda) {
  const double ei = ef * kBucklePi * std::pow(radius, 4) / 4.0;
  const double af = kBucklePi * radius * radius;
  const double sw = 2.0 * std::sqrt(em * ei) / af;
  const double lw = kBucklePi * std::pow(ei / em, 0.25);
  double sigma = sw;
  lambda = lw;
  if (amp != 0.0) {
    const double a = wl / 4.0;
    const double ra = (a * a + amp * amp) / (2.0 * amp);
    const double phi = std::asin(a / ra);
    const double fr = phi * phi / (kBucklePi * kBucklePi);
    const double c1 = ei / (em * std::pow(ra, 4)) + 1.0;
    auto load = [&](double n) {
      const double t = 1.0 - n * n / fr;
      return (t * t * ei / (ra * ra) + em * ra * ra) * fr / (n * n * c1);
    };
    // The loads fall to a smallest value and rise again; the search stops at the first rise.
    double prev = load(1.0);
    int n = 2;
    for (; n < 1000000; ++n) {
      const double p = load(n);
      if (!(p < prev)) break;
      prev = p;
    }
    const double sa = prev / af;
    if (!(sw <= sa)) {
      lambda = (wl / 2.0) / n;
      sigma = sa;
    }
  }
  scr = -sigma;
}

bool FIBUCK_CTES(double* fib, std::ostream& console) {
  double f7 = 0.0, f8 = 0.0;
  if (fib[1] != 0.0) {
    double kapp = 0.0, qm = 0.0, u[2];
    if (!CUBER(fib[0], fib[1], fib[2], fib[3], fib[4], fib[5], 0.01, kapp, qm, u, console)) return false;
    f7 = qm / 0.01;
    f8 = reduction(fib[5], kapp);
  }
  fib[6] = f7;
  fib[7] = f8;
  double lambda = 0.0;
  BUCK_STRESS(fib[3], fib[5], fib[0], fib[1], fib[2], fib[8], lambda);
  fib[9] = 0.0;
  return true;
}

void NEW_MISAL(double eps, double* fib, int& ierr, std::ostream& console) {
  // Without a strain increment the arch keeps its shape (the solution is linear in the load).
  if (fib[1] != 0.0 && eps != fib[9]) {
    double kapp = 0.0, qm = 0.0, u[2];
    if (!CUBER(fib[0], fib[1], fib[2], fib[3], fib[4], fib[5], eps - fib[9], kapp, qm, u, console)) {
      ierr = 1;
      return;
    }
    const double f = fib[5] / (fib[5] + kapp);
    fib[1] += f * u[1];
    fib[2] += 4.0 * f * u[0];
    fib[6] = (fib[6] * fib[9] + f * qm) / eps;
    fib[9] = eps;
    fib[7] = reduction(fib[5], kapp);
  }
  if (fib[8] <= 0.0) {
    double lambda = 0.0;
    BUCK_STRESS(fib[3], fib[5], fib[0], fib[1], fib[2], fib[8], lambda);
  }
}

void HASBUCKLED(double eps, double sred, double* fib, int& ierr, std::ostream& console) {
  const double e = std::fabs(fib[8] / sred * eps);
  double lambda = 0.0;
  if (fib[1] != 0.0) {
    double scr = 0.0;
    BUCK_STRESS(fib[3], fib[5], fib[0], fib[1], fib[2], scr, lambda);
  } else {
    lambda = kBucklePi * std::pow(kBucklePi * std::pow(fib[0], 4) / 4.0 * fib[5] / fib[3], 0.25);
  }
  const double l = lambda * (1.0 - e);
  const double ea = kBucklePi * fib[0] * fib[0] * fib[5];
  double work[kFibSize];
  std::copy(fib, fib + kFibSize, work);
  if (!buckled_shape(lambda, l, fib[3], ea, work[1], work[2])) {
    no_shape_lines(console);
    ierr = 1;
    work[1] = fib[1];
    work[2] = fib[2];
  }
  if (!FIBUCK_CTES(work, console)) {
    ierr = 1;
    return;
  }
  work[9] = fib[9];
  work[8] = std::fabs(work[8]);
  std::copy(work, work + kFibSize, fib);
}

void NEWFIBSHAPE(double lambda, double eps, double em, double ef, double area, double& amp, double& wl, int& ierr,
                 std::ostream& console) {
  if (!buckled_shape(lambda, lambda * (1.0 - eps), em, ef * area, amp, wl)) {
    no_shape_lines(console);
    ierr = 1;
  }
}

}  // namespace tarsk
