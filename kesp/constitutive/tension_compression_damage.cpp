// Tension-compression damage and the Jacobi eigen-solver of symmetric 3x3 matrices.
#include "constitutive/tension_compression_damage.hpp"

#include <cmath>

#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "numerics/kernels.hpp"

namespace kesp {

// Splits an undamaged stress into a tensile and a compressive part and damages each on its own.
// dmdm_v3d_ uses the eigen-solver jacobi_ twice: first on the whole stress, to build the tensile
// part from its positive principal values, then on the remainder, to get its J2. Each part yields
// an equivalent stress that is compared with a threshold held in the layer record. Damage and
// thresholds are recomputed only when a threshold is passed; the damaged stress is rebuilt from
// both parts on each call. The run totals in ENTEROS grow at loading points only.
void jacobi_(const double* matrix, int /*n*/, double* values, double* vectors) {
  double a[3][3] = {{matrix[0], matrix[2], matrix[4]}, {matrix[2], matrix[1], matrix[5]},
                    {matrix[4], matrix[5], matrix[3]}};
  double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  double d[3], b[3], z[3] = {};
  for (int p = 0; p < 3; ++p) d[p] = b[p] = a[p][p];
  auto rotate = [](double m[3][3], int i, int j, int k, int l, double s, double tau) {
    const double g = m[i][j], h = m[k][l];
    m[i][j] = g - s * (h + g * tau);
    m[k][l] = h + s * (g - h * tau);
  };
  for (int sweep = 1; sweep <= 50; ++sweep) {
    const double sm = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
    if (sm == 0.0) break;
    // The first three sweeps rotate only entries above 0.2/9 of the off-diagonal sum; later sweeps
    // rotate any nonzero entry that is not negligible.
    const double threshold = sweep < 4 ? 0.20000000298023224 * sm / 9.0 : 0.0;
    for (int p = 0; p < 2; ++p) {
      for (int q = p + 1; q < 3; ++q) {
        const double g = 100.0 * std::fabs(a[p][q]);
        // From the fifth sweep on, an entry whose hundredfold is lost in rounding against both
        // diagonals is zeroed without a rotation, so the sum can reach exactly zero and end the
        // loop.
        if (sweep > 4 && std::fabs(d[p]) + g == std::fabs(d[p]) && std::fabs(d[q]) + g == std::fabs(d[q])) {
          a[p][q] = 0.0;
        } else if (std::fabs(a[p][q]) > threshold) {
          double h = d[q] - d[p], t;
          // With a dominant diagonal difference the tangent reduces to a/h, which avoids squaring
          // a huge theta.
          if (std::fabs(h) + g == std::fabs(h)) {
            t = a[p][q] / h;
          } else {
            // The smaller root keeps |t| at most 1, a turn of at most 45 degrees. Equal diagonals
            // 0, 0 with off-diagonal 1 give theta = 0, t = 1 and the values -1 and 1.
            const double theta = 0.5 * h / a[p][q];
            t = 1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
            if (theta < 0.0) t = -t;
          }
          const double c = 1.0 / std::sqrt(1.0 + t * t), s = t * c, tau = s / (1.0 + c);
          h = t * a[p][q];
          z[p] -= h;
          z[q] += h;
          d[p] -= h;
          d[q] += h;
          a[p][q] = 0.0;
          // Only entries above the diagonal are kept current, hence one index pattern each for j
          // before p, between p and q, and after q.
          for (int j = 0; j < p; ++j) rotate(a, j, p, j, q, s, tau);
          for (int j = p + 1; j < q; ++j) rotate(a, p, j, j, q, s, tau);
          for (int j = q + 1; j < 3; ++j) rotate(a, p, j, q, j, s, tau);
          for (int j = 0; j < 3; ++j) rotate(v, j, p, j, q, s, tau);
        }
      }
    }
    // The corrections of a sweep are summed in z and added to b once, which limits the build-up of
    // rounding in the diagonal.
    for (int p = 0; p < 3; ++p) {
      b[p] += z[p];
      d[p] = b[p];
      z[p] = 0.0;
    }
  }
  for (int p = 0; p < 3; ++p) {
    values[p] = d[p];
    for (int i = 0; i < 3; ++i) vectors[i + 3 * p] = v[i][p];
  }
}

void dmdm_v3d_(Kesp& k, double* sigma, double* state, double& flag, const double* d, double* sgtot,
               const double* stratc, double volume) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const int mat = e.KPROP;
  auto col = [&m, mat](int c) { return m.PROPS(mat, c); };
  const int n1s = e.NSTR1, ns = e.NSTRE;
  double tensile = state[5], compressive = state[12], dissipation = state[6];
  double rt = state[7], rc = state[13];
  flag = 1.0;

  // The tensile part: the positive principal values on their directions; the rest is the
  // compressive part.
  double s[3], u[9];
  jacobi_(sigma, 3, s, u);
  double plus[6] = {}, minus[6];
  for (int q = 0; q < 3; ++q) {
    const double v = 0.5 * (s[q] + std::fabs(s[q]));
    const double* w = u + 3 * q;
    const double dyad[6] = {w[0] * w[0], w[1] * w[1], w[0] * w[1], w[2] * w[2], w[0] * w[2], w[1] * w[2]};
    for (int i = 0; i < 6; ++i) plus[i] += v * dyad[i];
  }
  // Taking the remainder makes the two parts add up to sigma again, so equal damages scale the
  // whole stress.
  for (int i = 0; i < 6; ++i) minus[i] = sigma[i] - plus[i];

  // Tensile equivalent stress: the energy norm sqrt(sigma+ . D^-1 sigma+).
  double a[36], dinv[36], aux[36];
  for (int i = 0; i < 36; ++i) a[i] = d[i];
  invert3d_(k, 6, a, dinv, aux);
  double energy = 0.0;
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) energy += plus[i] * dinv[i + j * 6] * plus[j];
  }
  // In uniaxial tension this is sigma / sqrt(E), which is why the tensile law below starts at ft /
  // sqrt(E).
  const double tau_t = energy > 0.0 ? std::sqrt(energy) : 0.0;
  // Compressive equivalent stress from the octahedral stresses of sigma-.
  double c[3], uc[9];
  jacobi_(minus, 3, c, uc);
  const double oct = (minus[0] + minus[1] + minus[3]) / 3.0;
  const double j2 = ((c[0] - c[1]) * (c[0] - c[1]) + (c[0] - c[2]) * (c[0] - c[2]) + (c[2] - c[1]) * (c[2] - c[1])) / 6.0;
  const double shear = std::sqrt(2.0 / 3.0 * j2);
  const double lever = 1.2 * oct + shear;
  // In uniaxial compression at fc, oct = -fc/3 and shear = sqrt(2) fc/3, so tau_c equals
  // compressive_threshold_v3d(fc). Pure hydrostatic compression has no shear and a negative lever,
  // and gives 0.
  const double tau_c = lever > 0.0 ? std::sqrt(std::sqrt(3.0) * lever) : 0.0;

  if (tau_t > rt || tau_c > rc) {
    const double young = col(1), ft = col(10), fc = col(30), gf = col(54);
    double length = m.VAREL(1);
    if (length == 0.0) length = std::cbrt(volume * e.DFGRAD);
    // Both softening branches need a positive parameter: the element must be shorter than
    // 2 E G / f^2 of either side.
    const double limit_c = 2.0 * young * col(19) / (fc * fc), limit_t = 2.0 * young * gf / (ft * ft);
    if (length >= limit_c) stop_v3d(k, "  >>>> LONG. CARCTERISTICA DEL ELEMENTO MAYOR QUE EL LIMITE", "", length, limit_c);
    if (length >= limit_t) stop_v3d(k, "  >>>> LONG. CARCTERISTICA DEL ELEMENTO MAYOR QUE EL LIMITE", "", length, limit_t);
    const double g = gf / length;
    double grown_t = 0.0, grown_c = 0.0;
    if (tau_t > rt) {
      rt = tau_t;
      const double r0 = ft / std::sqrt(young);
      // The limit check above keeps this denominator positive. With g E / ft^2 = 1.5, at is 1, and
      // tau_t = 2 r0 gives a damage of 1 - 0.5 exp(-1) = 0.816.
      const double at = 1.0 / (g * young / (ft * ft) - 0.5);
      const double dnew = std::fmin(1.0, 1.0 - r0 / tau_t * std::exp(at * (1.0 - tau_t / r0)));
      grown_t = dnew - tensile;
      tensile = dnew;
    }
    if (tau_c > rc) {
      rc = tau_c;
      const double r0 = compressive_threshold_v3d(fc);
      // The constants cancel at tau_c = r0 (1 + 2.7627 - 3.7627 = 0), so damage starts from zero;
      // at 2 r0 it is about 0.531.
      const double dnew = std::fmin(1.0, 1.0 + 2.7627 * r0 / tau_c - 3.7627 * std::exp(0.7097 * (1.0 - tau_c / r0)));
      grown_c = dnew - compressive;
      compressive = dnew;
    }
    double work_t = 0.0, work_c = 0.0;
    for (int i = 0; i < n1s; ++i) {
      work_t += 0.5 * plus[i] * stratc[i];
      work_c += 0.5 * minus[i] * stratc[i];
    }
    // Each damage increment releases its share of the undamaged elastic energy, so the work terms
    // use plus and minus before any reduction.
    const double released = grown_t * work_t + grown_c * work_c;
    dissipation += released;
    flag = 0.0;
    e.DISID += released * volume * e.DFGRAD;
    e.DAMAG += (tensile + compressive) * volume * e.DFGRAD;
    if (tensile > 0.0 || compressive > 0.0) e.TTVOL += volume * e.DFGRAD;
  }

  for (int i = 0; i < ns; ++i) sigma[i] = sgtot[i] = (1.0 - tensile) * plus[i] + (1.0 - compressive) * minus[i];
  state[5] = tensile;
  state[12] = compressive;
  state[7] = rt;
  state[13] = rc;
  state[3] = (1.0 - tensile) * tau_t + (1.0 - compressive) * tau_c;
  state[6] = dissipation;
}

}  // namespace kesp
