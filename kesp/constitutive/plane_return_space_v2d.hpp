#pragma once
// The 2D space of the plastic returns shared with the solids (plastic_returns.hpp): four
// components, |F| against |C(X)|, the 2D kit and kernels. The members after the mapping data
// set what differs between the 2D schemes: the last element type whose elastic steps store
// their tangent, the multiplier product of the Newton passes, the element line of the report.
#include <cmath>

#include "constitutive/explicit_return.hpp"
#include "constitutive/law_dispatch_v2d.hpp"
#include "constitutive/plastic_kernels_v2d.hpp"
#include "constitutive/plastic_step_v2d.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"

namespace kesp {

struct PlaneReturnSpace {
  static constexpr int kLd = 4;
  Kesp& k;
  double volume;
  double* tangent;
  const double *aemx, *asmt, *rmatx, *aemxi, *asmti, *stratc, *strapc, *fgrad;
  double xi, eta;
  // Elastic steps store their tangent for the element types 3 to this one.
  int last_elastic_type = 6;
  // The Newton passes take Q^-T a outside plane strain and axisymmetry (else Q^-1 a as the
  // algorithmic tangent does).
  bool transposed_multiplier = false;
  // The non-convergence report names the element on a line of its own.
  bool element_line = false;

  static double excess(double yield, double threshold) { return std::fabs(yield) - std::fabs(threshold); }
  // A plane-stress return is not radial: the flow held at the trial stress is not normal to the
  // surface at the returned one, so the Newton passes renew it whatever NFLUG asks. Elsewhere a
  // held Von Mises flow is the renewed one.
  int newton_flow(int nflug) const { return k.ent.NTYPE == 3 ? 2 : nflug; }
  void yield(const double* s, double* state, const double* d, PlasticStep& ps, const double* dp, int flow,
             int update, double kappa0) {
    // The kinematic modulus and the plastic strain for the back stress; the natural coordinates
    // in the kit's order.
    modaux_v2d_(k, s, state, d, volume, ps, dp, flow, update, k.mat.PROPS(k.ent.KPROP, 32), strapc, aemx, asmt,
                rmatx, kappa0, fgrad, eta, xi);
  }
  static void matvec(const double* a, const double* x, double* y, int n) {
    for (int i = 0; i < 4; ++i) {
      double s = 0.0;
      if (i < n) {
        for (int j = 0; j < n; ++j) s += a[i + 4 * j] * x[j];
      }
      y[i] = s;
    }
  }
  void d_times_flow(const double* d, const double* g, double* y) const {
    matvec(d, g, y, k.ent.NSTR1);
    if (k.ent.NTYPE == 3) y[3] = 0.0;
  }
  int correction_count() const { return k.ent.NSTR1; }
  void elastic(const double* d, double& flag) {
    const ENTEROS& e = k.ent;
    double dlarge[16] = {};
    if (e.LARGE != 0 && e.NLAG == 2 && e.NCONST == 2) plrigil_v2d_(k, dlarge, stratc);
    for (int j = 0; j < e.NSTR1; ++j) {
      for (int i = 0; i < e.NSTR1; ++i) dlarge[i + j * 4] += d[i + j * 4];
    }
    if (e.NTYPE >= 3 && e.NTYPE <= last_elastic_type) elrigi_v2d_(k, dlarge, tangent, aemx, asmti, flag, fgrad);
  }
  void plastic_tangent(double h, const double* g, const double* fl, const double* dv, const double* d,
                       const double* state, double* dplas, const double* strap, double yield, const double* sgtot) {
    plrigi_v2d_(k, h, g, fl, dv, d, tangent, state, dplas, aemx, asmt, aemxi, asmti, stratc, strap, yield, fgrad,
                sgtot);
  }
  void second_derivatives(bool numeric, const PlasticStep& ps, double* h, const double* sgtot, const double* /*d*/,
                          const double* state) {
    if (numeric) {
      double perturbed = 0.0;
      ply2denu_v2d_(k, perturbed, ps.vectg, h, sgtot, state);
      return;
    }
    // The Von Mises second derivatives (M - g g^T) / F; none at F = 0, where they have no value.
    for (int i = 0; i < 16; ++i) h[i] = 0.0;
    if (ps.yield == 0.0) return;
    const int n = k.ent.NSTR1;
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        const bool normal = i != 2 && j != 2;
        const double mij = i == j ? (i == 2 ? 3.0 : 1.0) : (normal ? -0.5 : 0.0);
        h[i + 4 * j] = (mij - ps.vectg[i] * ps.vectg[j]) / ps.yield;
      }
    }
  }
  void calcq(const double* h, const double* d, double dl, double* qinv) { calcq_v2d_(k, h, d, dl, qinv); }
  void flow_product(const double* m, const double* v, double* y) const { plpdxv_1_v2d_(k, v, m, y); }
  void multiplier_product(const double* qinv, const double* a, double* y) const {
    const int type = k.ent.NTYPE;
    if (!transposed_multiplier || type == 4 || type == 5) {
      flow_product(qinv, a, y);
      return;
    }
    for (int i = 0; i < 3; ++i) {
      double s = 0.0;
      for (int j = 0; j < 3; ++j) s += qinv[j + 4 * i] * a[j];
      y[i] = s;
    }
    y[3] = 0.0;
  }
  static void matmul(const double* a, const double* b, double* c, int n) {
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        double s = 0.0;
        for (int q = 0; q < n; ++q) s += a[i + q * 4] * b[q + j * 4];
        c[i + j * 4] = s;
      }
    }
  }
  [[noreturn]] void stop(int limit, double yield, double threshold, const char* message, double point) {
    report_plastic_return(k, limit, yield, threshold, element_line ? k.ent.IELEM : -1);
    stop_v2d(k, message, "", k.ent.IELEM, point);
  }
};

}  // namespace kesp
