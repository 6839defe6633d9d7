#pragma once
// Point routines the rotation-free shells share: logarithmic strains of an in-plane metric, the
// stress conversion that goes with them, and one projection step of a point onto a bilinear
// four-node surface.
#include <cmath>
#include <string_view>

namespace tarsk {

struct C_INPUT;

// U (U11, U22, U12), the metric of a shell point in local axes, becomes the logarithmic strains
// (E11, E22, 2 E12); cphi, sphi turn the first local axis to the first principal direction;
// lambda the principal stretches, lambda[0] >= lambda[1]. A metric with an eigenvalue that is
// not positive writes four records naming CALLER to the log, raises FLAG and returns the
// Green-Lagrange strain of the metric with lambda (1, 1), cphi 1, sphi 0, so that callers go on
// with defined values. FLAG is never cleared.
void LGST14(C_INPUT& c, double* u, double& cphi, double& sphi, double* lambda, std::string_view caller,
            int& flag);

// The logarithmic strain of an in-plane metric in closed form, without its principal frame:
// E = ln(det U)/4 I + L/2 dev U, with L = (ln l1^2 - ln l2^2) / (l1^2 - l2^2) (l: the principal
// stretches). Close stretches take series, so there is neither trigonometry nor a singular
// quotient; the logarithms themselves are series while the area change is moderate.
struct LogMetric {
  double u[3] = {1.0, 1.0, 0.0};  // U11, U22, U12
  double det = 1.0;               // det U
  double L = 1.0;                 // see above; 1/a at equal stretches (a = (U11 + U22)/2)
  double g = 0.0;                 // (L - a/det) / r^2 with r^2 = ((U11 - U22)/2)^2 + U12^2
};

namespace log_series {
// atanh(x) / x for q = x^2 < kLimit; below kShort five terms already leave less than 1e-20,
// up to kLimit eight less than 1e-22.
inline constexpr double kShort = 1e-4, kLimit = 0.0025;
inline double atanh_ratio(double q) {
  const double tail = q < kShort ? 0.0 : q * (1.0 / 11 + q * (1.0 / 13 + q * (1.0 / 15)));
  return 1.0 + q * (1.0 / 3 + q * (1.0 / 5 + q * (1.0 / 7 + q * (1.0 / 9 + tail))));
}
// (atanh(x) / x - 1 / (1 - q)) / q, same range: -(2/3 + 4/5 q + 6/7 q^2 + ...).
inline double atanh_ratio_gap(double q) {
  const double tail = q < kShort ? 0.0 : q * (12.0 / 13 + q * (14.0 / 15 + q * (16.0 / 17)));
  return -(2.0 / 3 + q * (4.0 / 5 + q * (6.0 / 7 + q * (8.0 / 9 + q * (10.0 / 11 + tail)))));
}
}  // namespace log_series

// E (E11, E22, 2 E12) and M from the metric U. False, with E and M untouched, when an
// eigenvalue of U is not positive (or U is not a number).
inline bool log_metric(const double* u, LogMetric& m, double* e) {
  using namespace log_series;
  const double a = (u[0] + u[1]) / 2.0, b = (u[0] - u[1]) / 2.0;
  const double det = u[0] * u[1] - u[2] * u[2];
  // Both eigenvalues positive; a zero one would make the strain infinite.
  if (!(a > 0.0 && det > 0.0)) return false;
  const double r2 = u[2] * u[2] + b * b;
  const double ia = 1.0 / a, q = r2 * ia * ia;
  double L, g;
  if (q < kLimit) {
    L = atanh_ratio(q) * ia;
    g = atanh_ratio_gap(q) * (ia * ia * ia);
  } else {
    const double r = std::sqrt(r2);
    L = std::log1p(2.0 * r / (a - r)) / (2.0 * r);
    g = (L - a / det) / r2;
  }
  // ln det = 2 atanh(y), y = (det - 1) / (det + 1).
  const double y = (det - 1.0) / (det + 1.0);
  const double mean = y * y < kLimit ? 0.5 * y * atanh_ratio(y * y) : 0.25 * std::log(det);
  m.u[0] = u[0], m.u[1] = u[1], m.u[2] = u[2];
  m.det = det;
  m.L = L;
  m.g = g;
  e[0] = mean + 0.5 * L * b;
  e[1] = mean - 0.5 * L * b;
  e[2] = L * u[2];
  return true;
}

// The metric U (U11, U22, U12) of the layer at Z of a point with metric S[0..2] and first-order
// terms S[3..5] (U = S + z B to first order), exact in z for a director normal to the surface:
// with P = B/2, U = (S + z P) S^-1 (S + z P) = S + z B + z^2 P S^-1 P, the second-order term
// being d,a . d,b. Taken where the first-order metric is not positive definite (a fold sharper
// than the thickness). False, U untouched, when S is not positive definite or the layer passes
// the fold's centre of curvature (det(S + z P) not positive: the layer is turned inside out).
inline bool exact_layer_metric(const double* s, double z, double* u) {
  const double det = s[0] * s[1] - s[2] * s[2];
  if (!(s[0] > 0.0 && det > 0.0)) return false;
  const double a0 = s[0] + 0.5 * z * s[3], a1 = s[1] + 0.5 * z * s[4], a2 = s[2] + 0.5 * z * s[5];
  if (!(a0 * a1 - a2 * a2 > 0.0)) return false;
  // A S^-1 A with S^-1 = (s1, s0, -s2) / det.
  const double c0 = (s[1] * a0 - s[2] * a2) / det, c2 = (s[0] * a2 - s[2] * a0) / det;  // first column of S^-1 A
  const double c1 = (s[0] * a1 - s[2] * a2) / det, c3 = (s[1] * a2 - s[2] * a1) / det;  // second column
  u[0] = a0 * c0 + a2 * c2;
  u[1] = a2 * c3 + a1 * c1;
  u[2] = a0 * c3 + a2 * c1;
  return true;
}

// The least eigenvalue given to the metric of a layer beyond its fold's centre of curvature: a
// stretch of 0.1, a logarithmic strain of -2.3.
inline constexpr double kLayerMetricFloor = 0.01;

// A metric whose eigenvalues were raised to a floor: its principal frame (cos 2phi, sin 2phi of
// the first principal axis) and the derivatives of the floored metric with respect to the
// unfloored one in that frame (along each principal axis, and of the shear).
struct FlooredMetric {
  double c2 = 1.0, s2 = 0.0;
  double k[3] = {1.0, 1.0, 1.0};
};

// U (U11, U22, U12) with its eigenvalues raised to at least FLOOR, its principal directions
// kept. Beyond a fold's centre of curvature no metric of the layer is exact (its material would
// be turned inside out); the floored one keeps its strain bounded. False, U untouched, when U is
// not a number.
inline bool floored_layer_metric(double* u, double floor, FlooredMetric& f) {
  const double a = (u[0] + u[1]) / 2.0, b = (u[0] - u[1]) / 2.0;
  const double r = std::sqrt(b * b + u[2] * u[2]);
  if (!std::isfinite(a) || !std::isfinite(r)) return false;
  const double m1 = a + r, m2 = a - r;
  const double l1 = std::fmax(m1, floor), l2 = std::fmax(m2, floor);
  const double m = (l1 + l2) / 2.0, d = (l1 - l2) / 2.0;
  f.c2 = r > 0.0 ? b / r : 1.0;
  f.s2 = r > 0.0 ? u[2] / r : 0.0;
  f.k[0] = m1 > floor ? 1.0 : 0.0;
  f.k[1] = m2 > floor ? 1.0 : 0.0;
  f.k[2] = r > 0.0 ? (l1 - l2) / (m1 - m2) : 0.0;
  u[0] = m + d * f.c2;
  u[1] = m - d * f.c2;
  u[2] = d * f.s2;
  return true;
}

// S (S11, S22, S12), conjugate to the Green-Lagrange strain of the floored metric, made
// conjugate to that of the unfloored one: the layer's energy is that of the floored metric, so
// it carries nothing across a floored direction and adds no work a fold could feed on.
inline void floored_layer_stress(const FlooredMetric& f, double* s) {
  const double m = (s[0] + s[1]) / 2.0, d = (s[0] - s[1]) / 2.0;
  const double p1 = f.k[0] * (m + d * f.c2 + s[2] * f.s2);
  const double p2 = f.k[1] * (m - d * f.c2 - s[2] * f.s2);
  const double p12 = f.k[2] * (s[2] * f.c2 - d * f.s2);
  const double mp = (p1 + p2) / 2.0, dp = (p1 - p2) / 2.0;
  s[0] = mp + dp * f.c2 - p12 * f.s2;
  s[1] = mp - dp * f.c2 + p12 * f.s2;
  s[2] = dp * f.s2 + p12 * f.c2;
}

// S, conjugate to the Green-Lagrange strain, from T (T11, T22, T12), conjugate to the
// logarithmic strain of the metric M: S = sym(U^-1 T) + g w (U12, -U12, -(U11 - U22)/2),
// w = (T11 - T22)/2 U12 - T12 (U11 - U22)/2. In the principal frame this is S_aa = T_aa / l_a^2,
// S_12 = L T_12.
inline void log_stress_to_green(const LogMetric& m, const double* t, double* s) {
  const double u0 = m.u[0], u1 = m.u[1], u2 = m.u[2];
  const double a = (u0 + u1) / 2.0, b = (u0 - u1) / 2.0;
  const double tb = (t[0] - t[1]) / 2.0, tm = (t[0] + t[1]) / 2.0;
  const double gw = m.g * (tb * u2 - t[2] * b), id = 1.0 / m.det;
  s[0] = (u1 * t[0] - u2 * t[2]) * id + gw * u2;
  s[1] = (u0 * t[1] - u2 * t[2]) * id - gw * u2;
  s[2] = (a * t[2] - u2 * tm) * id - gw * b;
}

// The principal frame of the metric M: cphi, sphi turn the first local axis to the larger
// stretch; lambda the principal stretches, lambda[0] >= lambda[1].
void principal_frame(const LogMetric& m, double& cphi, double& sphi, double* lambda);

// One Newton step of the projection of P onto the bilinear surface through the corners X
// (3 x 4, column by corner; corners at (xi, eta) = (-1, -1), (1, -1), (1, 1), (-1, 1)).
// xi, eta: start in, updated out. N: the shape values at the updated point when UPDATE is
// true, at the start point otherwise.
void PROJQ4(const double* p, const double* x, double& xi, double& eta, double* n, bool update);

}  // namespace tarsk
