// Fibre micro-buckling of the layers of 2D serial-parallel composites.
#include "composite/fibre_buckling.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "composite/layer_rotation.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/list_directed.hpp"

namespace kesp {

namespace {

// Follows the fibres of a layer from straight to buckled, through the growth or closing of their
// wave, and back to straight. A straight fibre is tested against a critical force, and an existing
// wave is updated by the strain increment and may buckle into a sharper one. Both paths rely on
// cubef_, which solves a curved fibre on its matrix through intcon_ and the displacement
// functions. These share FibreBucklingWork, so the geometry and constants must be set before a
// displacement is read. Results end up in the layer records and the FIBUCK table.
constexpr double kPi = 3.141592653589793;

// A free-format line without its end of line, for the stops that end on it.
template <class... Args>
std::string list_line(const Args&... values) {
  std::string s = veldran::format_list(values...);
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

// A buckling event on unit 72: the text in 37 columns, then the increment, iteration and element.
void buckling_event(Kesp& k, std::string text) {
  text.resize(37, ' ');
  std::ostream& out = k.units.at(72).out();
  veldran::write_edit(out, "2X, A37", text);
  veldran::write_edit(out, "4X, A6, I4, 2X, A6, I4, 2X, A6, I4", "IINCS:", k.ent.IINCS, "IITER:", k.ent.IITER,
                      "IELEM:", k.ent.IELEM);
}

// Integrals of cosh(a t) sin(w t), cosh(a t) cos(w t), sinh(a t) sin(w t), sinh(a t) cos(w t).
double int_ch_sin(double a, double w, double x) {
  // These four are antiderivatives without their constant: at x = 0 this one gives -w / (a * a + w
  // * w), not 0, which is why jint subtracts the value at 0. The denominator vanishes only if a
  // and w are both 0.
  return (a * std::sinh(a * x) * std::sin(w * x) - w * std::cosh(a * x) * std::cos(w * x)) / (a * a + w * w);
}
double int_ch_cos(double a, double w, double x) {
  return (a * std::sinh(a * x) * std::cos(w * x) + w * std::cosh(a * x) * std::sin(w * x)) / (a * a + w * w);
}
double int_sh_sin(double a, double w, double x) {
  return (a * std::cosh(a * x) * std::sin(w * x) - w * std::sinh(a * x) * std::cos(w * x)) / (a * a + w * w);
}
double int_sh_cos(double a, double w, double x) {
  return (a * std::cosh(a * x) * std::cos(w * x) + w * std::sinh(a * x) * std::sin(w * x)) / (a * a + w * w);
}

// J_k(x) = integ(k, x) - integ(k, 0).
double jint(const FibreBucklingWork& w, int code, double x) { return integ(w, code, x) - integ(w, code, 0.0); }

// With N1 and N2 as cubef_ sets them this equals sqrt(s * s - 1) / s, so it stays below 1: s = 3
// gives N1 = 1, N2 = 1.414 and a factor of 0.943.
double shape_factor(const FibreBucklingWork& w) { return 2.0 * w.N1 * w.N2 / (w.N1 * w.N1 + w.N2 * w.N2); }

}  // namespace

// Codes that begin with 2 carry cosh(N1 t) and those that begin with 1 carry sinh(N1 t), each
// times the two circular functions named at its case. Splitting that product into a sum leaves
// terms the four closed integrals above can take. An unknown code gives 0 without a stop.
double integ(const FibreBucklingWork& w, int code, double x) {
  const double a = w.N1, lo = w.N2 - 1.0, hi = w.N2 + 1.0;
  switch (code) {
    case 2120:  // sin(N2 t) cos t = [sin((N2+1) t) + sin((N2-1) t)] / 2
      return 0.5 * (int_ch_sin(a, hi, x) + int_ch_sin(a, lo, x));
    case 1220:  // cos(N2 t) cos t = [cos((N2-1) t) + cos((N2+1) t)] / 2
      return 0.5 * (int_sh_cos(a, lo, x) + int_sh_cos(a, hi, x));
    case 2110:  // sin(N2 t) sin t = [cos((N2-1) t) - cos((N2+1) t)] / 2
      return 0.5 * (int_ch_cos(a, lo, x) - int_ch_cos(a, hi, x));
    case 1210:  // cos(N2 t) sin t = [sin((N2+1) t) - sin((N2-1) t)] / 2
      return 0.5 * (int_sh_sin(a, hi, x) - int_sh_sin(a, lo, x));
    default:
      return 0.0;
  }
}

// At x = 0 the integrals vanish and this is IC[0] + VUP; since VUP equals IC[1], it agrees with
// wdis there. At x = ALPHA it is the second equation of intcon_, whose right side is 0, so the
// solved wave has no such displacement at its end.
double vdis(const FibreBucklingWork& w, double x) {
  const double f = shape_factor(w), j21 = jint(w, 2120, x), j12 = jint(w, 1220, x);
  return w.IC[0] * (std::cos(x) + x * std::sin(x)) + w.VUP - w.IC[1] * f * (w.N1 * j21 - w.N2 * j12) +
         w.IC[2] * f * (w.N2 * j21 + w.N1 * j12);
}

// This is 0 at x = 0. Its value at ALPHA is the third equation of intcon_ in mode 2, so a change
// here must be made there as well.
double hdis(const FibreBucklingWork& w, double x) {
  const double f = shape_factor(w), j21 = jint(w, 2110, x), j12 = jint(w, 1210, x);
  return w.IC[0] * (std::sin(x) - x * std::cos(x)) - w.IC[1] * f * (w.N1 * j21 - w.N2 * j12) +
         w.IC[2] * f * (w.N2 * j21 + w.N1 * j12);
}

double wdis(const FibreBucklingWork& w, double x) {
  return w.IC[0] + w.IC[1] * std::cosh(w.N1 * x) * std::cos(w.N2 * x) +
         w.IC[2] * std::sinh(w.N1 * x) * std::sin(w.N2 * x);
}

// Solves a 3x3 column-major system in place by LU factors without row exchanges: a is overwritten
// by its factors and b by the solution. The size is fixed at 3 whatever n says.
void solsys_(Kesp& k, double* a, double* b, int /*n*/) {
  auto at = [a](int i, int j) -> double& { return a[i + 3 * j]; };
  for (int p = 0; p < 3; ++p) {
    // A zero pivot leaves no meaningful solution: stop rather than go on with it.
    if (at(p, p) == 0.0) stop_with_console_line(k, list_line("Termino", p + 1, "de la Diagonal igual a cero"), false);
    // The diagonal keeps the reciprocal of the pivot, so the elimination and the back substitution
    // multiply by it instead of dividing.
    at(p, p) = 1.0 / at(p, p);
    for (int i = p + 1; i < 3; ++i) at(i, p) *= at(p, p);
    for (int j = p + 1; j < 3; ++j) {
      for (int i = p + 1; i < 3; ++i) at(i, j) -= at(i, p) * at(p, j);
    }
  }
  // The multipliers below the diagonal belong to a factor with a unit diagonal, so this forward
  // pass needs no division.
  for (int i = 1; i < 3; ++i) {
    for (int j = 0; j < i; ++j) b[i] -= at(i, j) * b[j];
  }
  for (int i = 2; i >= 0; --i) {
    for (int j = i + 1; j < 3; ++j) b[i] -= at(i, j) * b[j];
    b[i] *= at(i, i);
  }
}

// Solves for the three constants of the wave, with val as the right side of the third equation and
// 0 for the other two. The constants are therefore proportional to val, which cubef_ uses to scale
// a unit solution. The third row is filled only for mode 1 or 2; with another mode it would keep
// what A held before.
void intcon_(Kesp& k, FibreBucklingWork& w, double val, int mode) {
  const double al = w.ALPHA, k2 = w.EFIB * w.IFIB / (w.RAD * w.RAD), k3 = k2 / w.RAD, p = w.N1 * w.N2;
  const double a1 = w.N1 * al, a2 = w.N2 * al;
  // sinh and cosh overflow a double a little above 710, so the run stops before infinite entries
  // reach the system.
  if (a1 > 710.0) {
    veldran::write_list(*k.screen);
    veldran::write_list(*k.screen, "FIBRE INITIAL MISALIGNMENTS ARE TOO LARGE");
    veldran::write_list(*k.screen, "COMPUTE THE PROBLEM USING STRAIGHT FIBRE THEORY");
    stop_with_console_line(k, list_line(), false);
  }
  const double sh = std::sinh(a1), ch = std::cosh(a1), f = shape_factor(w);
  const double sa = std::sin(al), ca = std::cos(al), s2 = std::sin(a2), c2 = std::cos(a2);
  auto at = [&w](int i, int j) -> double& { return w.A[(i - 1) + 3 * (j - 1)]; };
  // The first row is -k2 times (w'' + w) at ALPHA, with w as in wdis. It is this short because N2
  // * N2 - N1 * N1 = 1, so the cosh cos and sinh sin terms cancel between w'' and w.
  at(1, 1) = -k2;
  at(1, 2) = 2.0 * k2 * p * sh * s2;
  at(1, 3) = -2.0 * k2 * p * ch * c2;
  const double j21 = jint(w, 2120, al), j12 = jint(w, 1220, al);
  at(2, 1) = al * sa + ca;
  // The leading 1.0 stands for VUP, which is set equal to IC[1] after the solution; the two must
  // be changed together.
  at(2, 2) = 1.0 - f * (w.N1 * j21 - w.N2 * j12);
  at(2, 3) = f * (w.N2 * j21 + w.N1 * j12);
  if (mode == 1) {
    at(3, 1) = w.RAD * w.EMAT * ca;
    at(3, 2) = 2.0 * k3 * p * (sh * (s2 * ca - w.N2 * c2 * sa) - w.N1 * ch * s2 * sa);
    at(3, 3) = 2.0 * k3 * p * ((w.N1 * sh * sa - ch * ca) * c2 - w.N2 * ch * s2 * sa);
  } else if (mode == 2) {
    const double h21 = jint(w, 2110, al), h12 = jint(w, 1210, al);
    at(3, 1) = sa - al * ca;
    at(3, 2) = -f * (w.N1 * h21 - w.N2 * h12);
    at(3, 3) = f * (w.N2 * h21 + w.N1 * h12);
  }
  // IC goes in as the right side and comes back as the solution.
  w.IC[0] = 0.0;
  w.IC[1] = 0.0;
  w.IC[2] = val;
  solsys_(k, w.A, w.IC, 3);
  w.VUP = w.IC[1];
}

// Gives the axial modulus o2 of a wavy fibre of wavelength lambda and amplitude h, its strain
// response o3 and its displacements under the strain in fstran[0]. It also leaves the geometry,
// stiffness and constants in w for the displacement functions. h must be above zero, since the
// radius divides by it.
void cubef_(Kesp& k, FibreBucklingWork& w, double rfib, double h, double lambda, double em, double num, double ef,
            double& /*o1*/, double& o2, double* sijmat, const double* fstran, double* fdisp, double& o3) {
  // The quarter wave is a circular arc of half chord d and rise h: lambda = 12 and h = 1 give d =
  // 3, RAD = (9 + 1) / 2 = 5 and ALPHA = asin(0.6) = 0.6435.
  const double d = lambda * 0.25;
  w.RAD = (d * d + h * h) / (2.0 * h);
  w.ALPHA = std::asin(d / w.RAD);
  w.RFIB = rfib;
  w.EMAT = em;
  w.NU = num;
  w.EFIB = ef;
  const double afib = kPi * rfib * rfib;
  w.IFIB = kPi * rfib * rfib * rfib * rfib * 0.25;
  const double ei = w.EFIB * w.IFIB, r = w.RAD, al = w.ALPHA, sa = std::sin(al), ca = std::cos(al);
  // If RAD^4 * EMAT / EI is 8, s is 3, N1 is 1 and N2 is 1.414. N2 * N2 - N1 * N1 = 1 holds for
  // any s, and the equations in intcon_ rely on it.
  const double s = std::sqrt(1.0 + r * r * r * r * w.EMAT / ei);
  w.N1 = std::sqrt((s - 1.0) * 0.5);
  w.N2 = std::sqrt((s + 1.0) * 0.5);
  // Positive in compression: a strain of -0.001 with afib * EFIB = 1000 gives p = 1.
  const double p = -fstran[0] * afib * w.EFIB;

  // The wave without matrix support; its modulus does not depend on the load.
  const double o3_free = -r * r * r * al / (2.0 * ei) / (r * sa);  // per unit load
  const double o2_free = -(1.0 / afib) / o3_free;

  // The model is linear in the load: solve for a unit load and scale, so that a zero load gives a zero
  // response and the load-independent modulus. A matrix without stiffness (fully damaged) gives no support:
  // the free wave.
  double o2_matrix = 0.0, unit_fdisp[2] = {0.0, 0.0}, unit_o3 = 0.0;
  const bool supported = w.EMAT > 0.0;
  if (supported) {
    // intcon_ must come first, since hdis and vdis read the constants it solves for.
    intcon_(k, w, 1.0, 1);
    unit_fdisp[0] = hdis(w, al);
    unit_fdisp[1] = vdis(w, 0.0);
    unit_o3 = unit_fdisp[0] / (r * sa);
    o2_matrix = -(1.0 / afib) / unit_o3;
  }
  // Besides the case without matrix stiffness, the free wave is taken when it comes out stiffer,
  // so the larger of the two moduli is used.
  if (!supported || o2_free > o2_matrix) {
    std::ostream& out = k.units.at(72).out();
    veldran::write_edit(out, "2X, A40", "Computing fibre stiffness without matrix");
    veldran::write_edit(out, "4X, A6, I4, 2X, A6, I4, 2X, A6, I4", "IINCS:", k.ent.IINCS, "IITER:", k.ent.IITER,
                        "IELEM:", k.ent.IELEM);
    o2 = o2_free;
    o3 = o3_free * p;
    fdisp[0] = -r * r * r * p * al / (2.0 * ei);
    fdisp[1] = (r * r * r * p / ei) * (((0.5 + ca) * sa - al * ca) * sa - ca * ca * (1.0 - ca));
    sijmat[1] = 0.0;
    sijmat[2] = 0.0;
    return;
  }
  // The constants of the actual load.
  for (double& c : w.IC) c *= p;
  // VUP has to be taken again because IC has just been scaled from the unit load to p.
  w.VUP = w.IC[1];
  o2 = o2_matrix;
  o3 = unit_o3 * p;
  fdisp[0] = unit_fdisp[0] * p;
  fdisp[1] = unit_fdisp[1] * p;
  const double g = w.EMAT / (2.0 * (1.0 + w.NU));
  const double w0 = wdis(w, 0.0);
  // The shear comes from difference quotients between ALPHA and a point about 1e-5 of ALPHA inside
  // it; at ALPHA itself both quotients would be 0 / 0.
  const double x1 = 0.9999899864196777 * al;
  const double dh = hdis(w, x1) - hdis(w, al), dv = vdis(w, x1) - vdis(w, al);
  sijmat[2] = g * (dh / ((std::cos(x1) - ca) * r) + dv / ((sa - std::sin(x1)) * r));
  sijmat[1] = -w.EMAT * w0 / (4.0 * w.RFIB);
}

// This is the known critical load of a beam on an elastic foundation of stiffness em, negative for
// compression. With em = 1 and ef * ifib = 16 it is -8, and the matching half wavelength below is
// 2 pi.
double straight_critical_force(double em, double ef, double ifib) { return -2.0 * std::sqrt(em * ef * ifib); }

double straight_half_wavelength(double em, double ef, double ifib) {
  return kPi * std::sqrt(std::sqrt(ef * ifib / em));
}

// The sign test matters when pcr is 0, as for a matrix with no stiffness: an unloaded fibre, n =
// 0, would otherwise pass n <= pcr and buckle.
bool straight_fibre_buckles(double n, double pcr) { return n < 0.0 && n <= pcr; }

// Compares twice the amplitude with a gap set by the matrix fraction, capped at 1. With rfib = 1
// and pmat = 0.5 the gap is 2, so amp = 0.5 gives 0.5 and amp = 1 or more gives 1. A pmat of 0
// returns 1 before the division by a zero gap; pmat must stay below 1.
double amplitude_ratio(double amp, double rfib, double pmat) {
  const double gap = 2.0 * rfib * pmat / (1.0 - pmat);
  return 2.0 * amp >= gap ? 1.0 : 2.0 * amp / gap;
}

// Uses the same circle as cubef_: wlen = 12 and amp = 1 give r = 5 and an arc of 10 * 0.6435 =
// 6.435 over a chord of 6. amp must not be 0.
double half_wave_arc(double amp, double wlen) {
  const double q = wlen * 0.25, r = (q * q + amp * amp) / (2.0 * amp);
  return 2.0 * r * std::asin(q / r);
}

// Zero when the matrix term balances the axial term of a fibre whose length lambda has become an
// arc 2 * rho * theta over the chord l. new_fibre_wave repeats this expression inline because it
// needs the parts for its derivative, so keep the two alike.
double wave_residual(double theta, double l, double lambda, double em, double ef, double afib) {
  const double rho = l / (2.0 * std::sin(theta));
  const double g = std::log(std::tan(theta * 0.5 + 0.7853981633974483));
  return em * rho * rho * (theta - std::cos(theta) * g) - ef * afib * (lambda - 2.0 * rho * theta) / lambda;
}

NewWave new_fibre_wave(Kesp& k, double l, double lambda, double em, double ef, double afib) {
  // Newton's search starts 0.05 below pi / 2, because the logarithm grows without bound at pi / 2
  // itself.
  double theta = 1.5207963260498385, rho = 0.0;
  for (int count = 1;; ++count) {
    const double st = std::sin(theta), ct = std::cos(theta);
    rho = l / (2.0 * st);
    const double g = std::log(std::tan(theta * 0.5 + 0.7853981633974483));
    const double phi = em * rho * rho * (theta - ct * g) - ef * afib * (lambda - 2.0 * rho * theta) / lambda;
    // The test has no absolute value, so a step that lands on the negative side ends the search as
    // well.
    if (phi < 1.0000000036274937e-15) break;
    if (count > 100) {
      veldran::write_list(*k.screen, "No solution has been found for the new fibre position");
      stop_with_console_line(k, list_line("in the straight fibre buckling problem"), false);
    }
    const double drho = -rho * ct / st;
    // The derivative of g is 1 / ct, so that of theta - ct * g shrinks to st * g.
    const double dphi = 2.0 * em * rho * drho * (theta - ct * g) + em * rho * rho * st * g +
                        (ef * afib / lambda) * (2.0 * rho + 2.0 * theta * drho);
    theta -= phi / dphi;
  }
  NewWave wave;
  wave.theta = theta;
  wave.rho = rho;
  wave.amp = (1.0 - std::cos(theta)) * rho;
  // As rho is l / (2 sin(theta)), the full wave is 2 * l, two half waves of chord l.
  wave.wlen = 4.0 * rho * std::sin(theta);
  return wave;
}

bool smallest_buckling_load(Kesp& k, double amp, double wlen, double emd, double ef, double ifib, double& pmin,
                            int& nf) {
  // A closed wave has no arc to check; a matrix without stiffness (fully damaged) gives the wave no
  // support, every load being zero: the wave follows its free shape (cubef_) and does not buckle again.
  if (!(amp > 0.0) || !(wlen > 0.0) || !(emd > 0.0)) return false;
  const double q0 = wlen * 0.25, r = (q0 * q0 + amp * amp) / (2.0 * amp), alpha = std::asin(q0 / r);
  // The constant is 1 / pi^2, so q is (alpha / pi)^2.
  const double q = alpha * alpha * 0.10132118364233778, k2 = ef * ifib / (r * r), k1 = r * r * emd;
  const double d1 = 1.0 + k2 / k1;
  auto load = [&](double n) {
    const double n2 = n * n, t = 1.0 - n2 / q;
    return -(t * t * k2 + k1) * q / (n2 * d1);
  };
  // |P| over x = n^2 is K2 x / q^2 - 2 K2 / q + (K1 + K2) / x: convex, smallest at x = q sqrt(1 + K1 / K2).
  // Below that the loads fall, so the first rise lies after the whole number just below it.
  const double smallest = std::sqrt(q * std::sqrt(1.0 + k1 / k2));
  constexpr double kMostHalfWaves = 1e9;
  // Also false for a value that is not a number, and it keeps n small enough for the conversion to
  // int below.
  if (std::isfinite(smallest) && smallest < kMostHalfWaves) {
    // If smallest is 5.7, the scan starts at 4: the loads fall up to 5, and the first rise comes
    // at 6 or 7, well inside the 64 steps. The start is never below 2.
    const double first = smallest > 3.0 ? std::floor(smallest) - 1.0 : 2.0;
    double previous = load(first);
    for (double n = first + 1.0; n <= first + 64.0; n += 1.0) {
      const double p = load(n);
      if (std::fabs(p) > std::fabs(previous)) {
        pmin = previous;
        nf = static_cast<int>(n);
        return true;
      }
      previous = p;
    }
  }
  // Only values that are not numbers (or a wave of more than 1e9 half waves) get here.
  veldran::write_list(*k.screen, "No smallest buckling load has been found for the curved fibre");
  stop_with_console_line(k, list_line("of amplitude", amp, "and wavelength", wlen, "on a matrix of modulus", emd),
                         false);
}

// Turns a fibre that has passed pcr into a wave. The strain is split at the onset of buckling,
// new_fibre_wave gives the wave at the onset, and cubef_ gives its response to the strain beyond
// it. lstres must be in layer axes with a non-zero axial entry, which both callers check through
// the load.
void hasbuckled_(Kesp& k, FibreBucklingWork& w, double pcr, double lambda, double* lstres, const double* stra,
                 const double* incr, const double* rmatx, const double* dmanx, const double* dmanxi, double dm,
                 double afib, double ef, double /*ifib*/, double em, double* tangent, double& amp, double& wlen,
                 double& red, double df, double* sijmat) {
  const MATRICES& m = k.mat;
  const int lprop = k.ent.LPROP, klay = k.ent.KLAY;
  for (int i = 0; i < 4; ++i) {
    w.LSTRAT[i] = stra[i];
    w.LSTRAN[i] = incr[i];
  }
  rotv_sp_(w.LSTRAT, rmatx, 4, 1, 1);
  rotv_sp_(w.LSTRAN, rmatx, 4, 1, 1);
  for (int i = 0; i < 16; ++i) {
    w.LCFIB[i] = dmanx[i];
    w.LCFIBI[i] = dmanxi[i];
  }
  rotm_sp_(w.LCFIB, rmatx, 4, 1);
  rotm_sp_(w.LCFIBI, rmatx, 4, 1);

  // The stress at the onset of buckling and the strain beyond it.
  const double scale = (pcr / afib) / lstres[0];
  for (int i = 0; i < 4; ++i) w.S_PREBCK[i] = lstres[i] * scale;
  for (int i = 0; i < 4; ++i) {
    double e = 0.0;
    for (int j = 0; j < 4; ++j) e += w.LCFIBI[i + 4 * j] * w.S_PREBCK[j];
    w.E_PREBCK[i] = e;
    w.E_POSTBCK[i] = w.LSTRAT[i] - e;
  }

  // The chord of the new half wave is the original length shortened by the axial strain at the
  // onset, which is negative in compression.
  const NewWave wave = new_fibre_wave(k, lambda * (1.0 + w.E_PREBCK[0]), lambda, em, ef, afib);
  amp = wave.amp;
  wlen = wave.wlen;

  const int matrix = m.LCPRO(lprop, klay, 1), fibre = m.LCPRO(lprop, klay, 2);
  const double emd = (1.0 - dm) * m.PROPS(matrix, 1), num = m.PROPS(matrix, 2);
  const double efd = (1.0 - df) * m.PROPS(fibre, 1);
  double o1 = 0.0, o2 = 0.0, o3 = 0.0;
  cubef_(k, w, m.FIBUCK(lprop, klay, 1), amp, wlen, emd, num, efd, o1, o2, sijmat, w.E_POSTBCK, w.FDISP, o3);

  const double ef0 = m.PROPS(fibre, 1);
  // Wave and fibre act like springs in series: o2 = 1 and ef0 = 3 give rr = 0.25, so the axial
  // stress and stiffness keep a quarter and red becomes -0.75. The wave takes the share ef0 / (ef0
  // + o2) of the strain, here 0.75, which f applies to the displacements.
  const double rr = o2 / (o2 + ef0);
  // No strain beyond the onset: the wave does not open (the limit of the scaled response).
  const double f = o3 != 0.0 ? w.E_POSTBCK[0] * ef0 / (ef0 + o2) / o3 : 0.0;
  for (int i = 0; i < 3; ++i) sijmat[i] *= f;
  w.FDISP[0] *= f;
  w.FDISP[1] *= f;
  // FDISP[0] belongs to a quarter wave, hence the factor 4.
  wlen += 4.0 * w.FDISP[0];
  amp += w.FDISP[1];

  lstres[0] *= rr;
  for (int i = 0; i < 16; ++i) tangent[i] = w.LCFIB[i];
  tangent[0] = rr * w.LCFIB[0];
  // The minus sign marks a wave that came from buckling; buck_curved_ reads it and does not test
  // such a wave for buckling again.
  red = -(1.0 - rr);
}

void crv_buckling_(Kesp& k, FibreBucklingWork& w, const double* stra, const double* incr, double* lstres, double dm,
                   const double* dmanx, const double* dmanxi, double* tangent, const double* rmatx, double& amp,
                   double& wlen, double& red, double df, double* sijmat, double& arcl) {
  MATRICES& m = k.mat;
  const int lprop = k.ent.LPROP, klay = k.ent.KLAY;
  const double emd = (1.0 - dm) * m.PROPS(m.LCPRO(lprop, klay, 1), 1);
  const double r = m.FIBUCK(lprop, klay, 1);
  const double afib = kPi * r * r, ifib = kPi * r * r * r * r * 0.25;
  const double ef = m.PROPS(m.LCPRO(lprop, klay, 2), 1);
  double pmin = 0.0;
  int nf = 0;
  if (!smallest_buckling_load(k, amp, wlen, emd, ef, ifib, pmin, nf)) return;
  if (std::fabs(lstres[0] * afib) <= std::fabs(pmin)) return;

  for (int i = 0; i < 4; ++i) w.STRESS2[i] = lstres[i] / (1.0 - red);
  const double lambda_n = wlen * 0.5 / nf;
  // The trial works on its own amplitude, wavelength, reduction and tangent, so a rejected trial
  // leaves the caller's values as they were.
  double trial_amp = 0.0, trial_wlen = 0.0, trial_red = red;
  hasbuckled_(k, w, pmin, lambda_n, w.STRESS2, stra, incr, rmatx, dmanx, dmanxi, dm, afib, ef, ifib, emd, w.CFIB_T2,
              trial_amp, trial_wlen, trial_red, df, sijmat);
  // The new wave is accepted only if it is steeper: 0.1 over 2 (0.05) replaces 0.1 over 4 (0.025),
  // but not the reverse.
  if (!(amp / wlen < trial_amp / trial_wlen)) return;

  buckling_event(k, "Curved fibres have buckled");
  amp = trial_amp;
  wlen = trial_wlen;
  red = trial_red;
  for (int i = 0; i < 4; ++i) lstres[i] = w.STRESS2[i];
  for (int i = 0; i < 16; ++i) tangent[i] = w.CFIB_T2[i];
  m.FIBUCK(lprop, klay, 2) = 0.0;
  m.FIBUCK(lprop, klay, 3) = 0.0;
  arcl = half_wave_arc(amp, wlen);
}

namespace {

// Row of the layer record of material mat of layer KLAY at Gauss point (g1, g2) of IELEM; copy 1 converged,
// 2 current. The record is loaded into VB2_V2D.
std::int64_t layer_record(Kesp& k, int mat, int g1, int g2, int copy) {
  MATRICES& m = k.mat;
  const ENTEROS& e = k.ent;
  const std::int64_t row = m.POS_12(e.IELEM, g1, g2, 1, m.LOCMA(e.LPROP, e.KLAY, mat) + 1, copy);
  // VB2_V2D holds one record at a time, so a changed record must be stored before the next one is
  // loaded.
  m.BAS2_V2D.load(row, m.VB2_V2D.data());
  return row;
}

// Stores VB2_V2D back into row.
void store_record(Kesp& k, std::int64_t row) { k.mat.BAS2_V2D.store(row, k.mat.VB2_V2D.data()); }

}  // namespace

void buck_save_db2_(Kesp& k, double amp, double wlen, double red, const double* /*sijmat*/, double arcl, int g1,
                    int g2) {
  MATRICES& m = k.mat;
  ENTEROS& e = k.ent;
  // A negative arcl, such as the callers' -4.0, means there is no new arc length, and the matrix
  // record is left alone. The arc goes to the current copy of the matrix record, the wave to the
  // converged copy of the fibre record.
  if (arcl >= 0.0) {
    const std::int64_t rec = layer_record(k, m.LCPRO(e.LPROP, e.KLAY, 1), g1, g2, 2);
    m.VB2_V2D[16] = arcl;
    store_record(k, rec);
  }
  e.KPROP = m.LCPRO(e.LPROP, e.KLAY, 2);
  const std::int64_t rec = layer_record(k, e.KPROP, g1, g2, 1);
  m.VB2_V2D[12] = amp;
  m.VB2_V2D[13] = wlen;
  m.VB2_V2D[14] = red;
  store_record(k, rec);
}

void buck_strai_(Kesp& k, FibreBucklingWork& w, const double* dmanx, const double* dmanxi, const double* rmatx,
                 const double* stra, const double* incr, double* stresc, double dm, double* tangent, double rfib,
                 double& amp, double& wlen, double& red, double df, int g1, int g2) {
  MATRICES& m = k.mat;
  const int lprop = k.ent.LPROP, klay = k.ent.KLAY;
  double* lstres = w.STRAIGHT_LSTRES;
  for (int i = 0; i < 4; ++i) lstres[i] = stresc[i];
  const double em = (1.0 - dm) * m.PROPS(m.LCPRO(lprop, klay, 1), 1);
  const double afib = kPi * rfib * rfib, ifib = kPi * rfib * rfib * rfib * rfib * 0.25;
  const double ef = (1.0 - df) * m.PROPS(m.LCPRO(lprop, klay, 2), 1);
  const double lambda = straight_half_wavelength(em, ef, ifib);
  rotv_sp_(lstres, rmatx, 4, 1, 2);
  const double pcr = straight_critical_force(em, ef, ifib);
  // Up to here only work arrays have changed, so a fibre that does not buckle leaves the stress,
  // tangent and records untouched.
  if (!straight_fibre_buckles(lstres[0] * afib, pcr)) return;

  buckling_event(k, "Straight fibres have buckled");
  hasbuckled_(k, w, pcr, lambda, lstres, stra, incr, rmatx, dmanx, dmanxi, dm, afib, ef, ifib, em, tangent, amp, wlen,
              red, df, w.STRAIGHT_SIJMAT);
  // Zero in FIBUCK entry 4 means not yet set, so the first point of the layer to buckle fixes the
  // ratio and later ones keep it.
  if (m.FIBUCK(lprop, klay, 4) == 0.0) m.FIBUCK(lprop, klay, 4) = amplitude_ratio(amp, rfib, m.PARTV(lprop, klay, 1));
  const double arcl = m.FIBUCK(lprop, klay, 5) == 0.0 ? half_wave_arc(amp, wlen) : -4.0;
  rotv_sp_(lstres, rmatx, 4, 2, 2);
  for (int i = 0; i < 4; ++i) stresc[i] = lstres[i];
  buck_save_db2_(k, amp, wlen, red, w.STRAIGHT_SIJMAT, arcl, g1, g2);
}

// Updates an existing wave by the strain increment along the fibre, reduces the axial stress and
// stiffness to match, and saves the wave. amp must be above zero on entry, as cubef_ requires.
void buck_curved_(Kesp& k, FibreBucklingWork& w, const double* stra, const double* incr, double* stresc, double dm,
                  const double* dmanx, const double* dmanxi, double* tangent, const double* rmatx, double& amp,
                  double& wlen, double& red, double df, int g1, int g2) {
  MATRICES& m = k.mat;
  const int lprop = k.ent.LPROP, klay = k.ent.KLAY;
  double arcl = -4.0;
  // Must be read before red is overwritten below.
  const bool from_buckling = red < 0.0;
  double *lstran = w.CURVED_LSTRAN, *lstres = w.CURVED_LSTRES, *sijmat = w.CURVED_SIJMAT;
  for (int i = 0; i < 4; ++i) {
    lstran[i] = incr[i];
    lstres[i] = stresc[i];
  }
  rotv_sp_(lstran, rmatx, 4, 1, 1);
  rotv_sp_(lstres, rmatx, 4, 1, 2);
  const int matrix = m.LCPRO(lprop, klay, 1), fibre = m.LCPRO(lprop, klay, 2);
  const double emd = (1.0 - dm) * m.PROPS(matrix, 1), num = m.PROPS(matrix, 2);
  const double efd = (1.0 - df) * m.PROPS(fibre, 1);
  double o1 = 0.0, o2 = 0.0, o3 = 0.0;
  cubef_(k, w, m.FIBUCK(lprop, klay, 1), amp, wlen, emd, num, efd, o1, o2, sijmat, lstran, w.FDISP, o3);
  const double ef = m.PROPS(fibre, 1);
  const double rr = o2 / (o2 + ef);
  // No increment along the fibre: the wave does not change (the limit of the scaled response).
  const double f = o3 != 0.0 ? lstran[0] * ef / (ef + o2) / o3 : 0.0;
  double reduction = 1.0 - rr;
  w.FDISP[0] *= f;
  w.FDISP[1] *= f;
  for (int i = 0; i < 3; ++i) sijmat[i] *= f;
  const double a = amp + w.FDISP[1], l = wlen + 4.0 * w.FDISP[0];
  if (a > 0.0) {
    amp = a;
    wlen = l;
  } else {  // the wave has closed
    // A closed wave counts as straight: with no reduction the axial stress stays whole, and with
    // amp at 0 crv_buckling_ returns without effect.
    amp = 0.0;
    wlen = 0.0;
    reduction = 0.0;
  }
  lstres[0] *= 1.0 - reduction;
  tangent[0] = (1.0 - df) * (1.0 - reduction) * m.FIBUCK(lprop, klay, 6);
  if (from_buckling) {
    red = -reduction;
  } else {
    red = reduction;
    // Comes after the stress and tangent are reduced, because a wave that buckles again replaces
    // both, along with amp, wlen, red and arcl.
    crv_buckling_(k, w, stra, incr, lstres, dm, dmanx, dmanxi, tangent, rmatx, amp, wlen, red, df, sijmat, arcl);
  }
  rotv_sp_(lstres, rmatx, 4, 2, 2);
  for (int i = 0; i < 4; ++i) stresc[i] = lstres[i];
  buck_save_db2_(k, amp, wlen, red, sijmat, arcl, g1, g2);
}

// Clears the wave words in both records so that the point starts again as straight: the matrix in
// its current copy, the fibre in its converged copy, where buck_save_db2_ writes them. KPROP is
// left at the fibre.
void strai_conv_(Kesp& k, int g1, int g2) {
  MATRICES& m = k.mat;
  ENTEROS& e = k.ent;
  buckling_event(k, "Curved fibres are now straight fibres");
  std::int64_t rec = layer_record(k, m.LCPRO(e.LPROP, e.KLAY, 1), g1, g2, 2);
  m.VB2_V2D[12] = m.VB2_V2D[13] = m.VB2_V2D[16] = 0.0;
  store_record(k, rec);
  e.KPROP = m.LCPRO(e.LPROP, e.KLAY, 2);
  rec = layer_record(k, e.KPROP, g1, g2, 1);
  m.VB2_V2D[12] = m.VB2_V2D[13] = m.VB2_V2D[14] = 0.0;
  store_record(k, rec);
}

}  // namespace kesp
