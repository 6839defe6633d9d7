// Layered integration through the thickness of the shells with rotations: logarithmic layer
// strains, a plane-stress law with a quadratic (Hill-type) yield function and its return, and
// the sums of the layer stresses into the eight resultants.
#include <cmath>
#include <ostream>
#include <string>

#include "elements/shell_kernels/shell_kernels.hpp"
#include "elements/shell_kernels/shell_strains.hpp"
#include "input/c_input.hpp"
#include "input/fatal_stops.hpp"
#include "veldran/edit_format.hpp"

namespace tarsk {

// Gauss-Legendre rules of 1 to 5 points mapped to [-1/2, 1/2], by (layer, NLAYR).
const double kLayerPosition[5][5] = {
    {0.0, -0.28867513459481, -0.38729833462074, -0.43056815579703, -0.45308992296933},
    {0.0, 0.28867513459481, 0.0, -0.16999052179243, -0.26923465505284},
    {0.0, 0.0, 0.38729833462074, 0.16999052179243, 0.0},
    {0.0, 0.0, 0.0, 0.43056815579703, 0.26923465505284},
    {0.0, 0.0, 0.0, 0.0, 0.45308992296933}};
const double kLayerWeight[5][5] = {
    {1.0, 0.5, 0.27777777777778, 0.17392742256873, 0.11846344252809},
    {0.0, 0.5, 0.44444444444444, 0.32607257743127, 0.23931433524968},
    {0.0, 0.0, 0.27777777777778, 0.32607257743127, 0.28444444444444},
    {0.0, 0.0, 0.0, 0.17392742256873, 0.23931433524968},
    {0.0, 0.0, 0.0, 0.0, 0.11846344252809}};

namespace {

// C s for the quadratic form of coefficients C (6): (c1 s1 + c2 s2, c2 s1 + c3 s2, c4 s3, c5 s4, c6 s5).
void quad_times(const double* c, const double* s, double* out) {
  out[0] = c[0] * s[0] + c[1] * s[1];
  out[1] = c[1] * s[0] + c[2] * s[1];
  out[2] = c[3] * s[2];
  out[3] = c[4] * s[3];
  out[4] = c[5] * s[4];
}

double quad_norm(const double* c, const double* s) {
  double cs[5];
  quad_times(c, s, cs);
  double v = 0.0;
  for (int i = 0; i < 5; ++i) v += s[i] * cs[i];
  return std::sqrt(v);
}

// The point, the layer and the strain of a return that did not converge, on the console and
// the log: the elastic trial strain (the strain less the stored plastic strain, which the step's
// strain increment made) and how far its stress lies outside the yield surface. H the section
// entries from 11 (hardening, then the yield coefficients from its 12th value).
void report_failed_return(C_INPUT& c, int label, int point, int layer, const double* strain, const double* trial,
                          double ebar, const double* h) {
  double sigy = 0.0, hard = 0.0;
  layer_hardening(h, ebar, sigy, hard);
  const double seq = quad_norm(h + 11, trial);
  const std::string line = veldran::format_edit(
      "' SLAYER: element', I8, ' point', I2, ' layer', I2, ': no return from the elastic trial strain', 5E12.4, "
      "' (trial stress', F10.2, ' times the yield stress', E12.4, ')'",
      label, point, layer, strain[0], strain[1], strain[2], strain[3], strain[4], sigy != 0.0 ? seq / sigy : 0.0, sigy);
  if (c.console) *c.console << line;
  if (c.log) {
    *c.log << line;
    if (!*c.log) RUNEN2(c, "");
  }
}

}  // namespace

void layer_hardening(const double* hc, double e, double& sigy, double& hard) {
  const double c0 = hc[0], c1 = hc[1], c2 = hc[2], c3 = hc[3];
  if (c2 == 0.0) {
    sigy = c0 + c1 * e;
    hard = c1;
  } else if (c3 == 0.0) {
    sigy = c0 * std::pow(c1 + e, c2);
    hard = c2 * c0 / std::pow(c1 + e, 1.0 - c2);
  } else {
    const double x = std::exp(-c2 * e);
    sigy = c0 + c1 * e + (c3 - c0) * (1.0 - x);
    hard = c1 + (c3 - c0) * c2 * x;
  }
}

void CORR06(double* sig, double* eps, double& ebar, const double* hc, const double* d, const double* b,
            const double* a, int& ierr, double& seq, int label, C_INPUT& c) {
  double sigy = 0.0, hard = 0.0;
  double ep = ebar;
  layer_hardening(hc, ep, sigy, hard);
  seq = quad_norm(a, sig);
  if (seq - sigy <= 1.0e-4 * seq) {
    ebar = 0.0;
    return;
  }
  double s[5], q[5], r[5];
  for (int i = 0; i < 5; ++i) s[i] = sig[i];
  double psi = quad_norm(b, s);
  for (int it = 0; it < kLayerReturns; ++it) {
    quad_times(b, s, q);
    quad_times(a, s, r);
    for (int i = 0; i < 5; ++i) {
      q[i] /= psi;
      r[i] /= seq;
    }
    const double den = r[0] * d[0] * q[0] + r[1] * (d[2] * q[1] + 2.0 * d[1] * q[0]) + r[2] * d[3] * q[2] +
                       d[4] * (r[3] * q[3] + r[4] * q[4]) + hard * psi / seq;
    const double dl = (seq - sigy) / den;
    s[0] -= dl * (d[0] * q[0] + d[1] * q[1]);
    s[1] -= dl * (d[1] * q[0] + d[2] * q[1]);
    s[2] -= dl * d[3] * q[2];
    s[3] -= dl * d[4] * q[3];
    s[4] -= dl * d[4] * q[4];
    ep += dl * psi / seq;
    layer_hardening(hc, ep, sigy, hard);
    seq = quad_norm(a, s);
    psi = quad_norm(b, s);
    if (std::fabs(seq - sigy) / sigy <= 1.0e-6) {
      const double ds[5] = {sig[0] - s[0], sig[1] - s[1], sig[2] - s[2], sig[3] - s[3], sig[4] - s[4]};
      const double det = d[0] * d[2] - d[1] * d[1];
      eps[0] += (d[2] * ds[0] - d[1] * ds[1]) / det;
      eps[1] += (d[0] * ds[1] - d[1] * ds[0]) / det;
      eps[2] += ds[2] / d[3];
      eps[3] += ds[3] / d[4];
      eps[4] += ds[4] / d[4];
      for (int i = 0; i < 5; ++i) sig[i] = s[i];
      ebar = ep - ebar;
      return;
    }
  }
  ierr = 1;
  ebar = 0.0;
  if (c.console) *c.console << " NO convergence in constitutive equation * STOP *\n";
  if (c.listing) {
    veldran::write_edit(*c.listing, "' Program will be stopped. No convergence in the return ', 'algorithm, elem. no:', I8",
                        label);
    if (!*c.listing) RUNEN2(c, "");
  }
}

void SLAYER(int npoints, int nstre, double* res, const double* str, const double* d, const double* h, double* lst,
            double* lsig, const double* thick, int nlayr, double t, int& ierr, double* sum, int label, bool plastic,
            C_INPUT& c) {
  const int nl = nlayr - 1;
  for (int g = 0; g < npoints; ++g) {
    double* rs = res + static_cast<std::ptrdiff_t>(g) * nstre;
    const double* m = str + static_cast<std::ptrdiff_t>(g) * nstre;
    double* ls = lst + static_cast<std::ptrdiff_t>(g) * 6 * nlayr;
    double* lg = lsig + static_cast<std::ptrdiff_t>(g) * 5 * nlayr;
    double* sm = sum + 5 * g;
    for (int i = 0; i < nstre; ++i) rs[i] = 0.0;
    const double hg = t * thick[2 * g + 1];
    for (int j = 0; j < nlayr; ++j) {
      const double z = kLayerPosition[j][nl] * hg, w = kLayerWeight[j][nl];
      double u[3] = {m[0] + z * m[3], m[1] + z * m[4], m[2] + z * m[5]};
      LogMetric lm;
      double le[3];
      // A fold sharper than the thickness inverts the first-order metric: the exact one instead.
      if (!log_metric(u, lm, le) && !(exact_layer_metric(m, z, u) && log_metric(u, lm, le))) {
        double cp, sp, lam[2];
        int bad = 0;
        LGST14(c, u, cp, sp, lam, "SLAYER", bad);  // the records of the inverted point
        if (c.log) {
          veldran::write_edit(*c.log, "I5, 7E12.4", label, m[0], m[1], m[2], m[3], m[4], m[5], z);
          if (!*c.log) RUNEN2(c, "");
        }
        // The stop's console lines name the point too (the record above is in the log only).
        if (c.console)
          veldran::write_edit(*c.console,
                              "' SLAYER: element', I8, ' point', I2, ' layer', I2, ': the layer metric has a negative', "
                              "' eigenvalue (an element folded sharper than its thickness or distorted)'",
                              label, g + 1, j + 1);
        ierr = 1;
        break;
      }
      double s[5] = {le[0], le[1], le[2], m[6], m[7]};
      double* lj = ls + 6 * j;
      if (plastic)
        for (int i = 0; i < 5; ++i) s[i] -= lj[i];
      double sg[5] = {d[0] * s[0] + d[1] * s[1], d[1] * s[0] + d[2] * s[1], d[3] * s[2], d[4] * s[3], d[4] * s[4]};
      if (plastic) {
        double de = lj[5], seq = 0.0;
        int fail = 0;
        const double trial[5] = {sg[0], sg[1], sg[2], sg[3], sg[4]};
        CORR06(sg, lj, de, h, d, h + 5, h + 11, fail, seq, label, c);
        if (fail != 0) {
          ierr = 1;
          report_failed_return(c, label, g + 1, j + 1, s, trial, lj[5], h);
          continue;
        }
        lj[5] += de;
        sm[0] += w * lj[5];
        sm[1] += w * seq;
      }
      for (int i = 0; i < 5; ++i) lg[5 * j + i] = sg[i];
      // Stresses conjugate to the stretch metric.
      double q[3];
      log_stress_to_green(lm, sg, q);
      const double q11 = q[0], q22 = q[1], q12 = q[2];
      rs[0] += w * q11;
      rs[1] += w * q22;
      rs[2] += w * q12;
      rs[3] += w * z * q11;
      rs[4] += w * z * q22;
      rs[5] += w * z * q12;
      rs[6] += w * sg[3];
      rs[7] += w * sg[4];
    }
    sm[3] = ls[5];
    sm[4] = ls[6 * (nlayr - 1) + 5];
    for (int i = 0; i < nstre; ++i) rs[i] *= t;
  }
}

}  // namespace tarsk
