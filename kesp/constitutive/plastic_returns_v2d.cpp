// The 2D plasticity laws of codes 9 and 10 on the returns shared with the solids.
#include "constitutive/plastic_returns_v2d.hpp"

#include <cmath>

#include "constitutive/law_dispatch_v2d.hpp"
#include "constitutive/plastic_kernels_v2d.hpp"
#include "constitutive/plastic_returns.hpp"
#include "constitutive/plastic_step_v2d.hpp"
#include "shell/error_stops.hpp"
#include "shell/kesp.hpp"

namespace kesp {

namespace {

// The 2D space: four components, |F| against |C(X)|, the 2D kit and kernels.
struct PlaneReturnSpace {
  static constexpr int kLd = 4;
  Kesp& k;
  double volume;
  double* tangent;
  const double *aemx, *asmt, *rmatx, *aemxi, *asmti, *stratc, *strapc, *fgrad;
  double xi, eta;

  static double excess(double yield, double threshold) { return std::fabs(yield) - std::fabs(threshold); }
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
    if (e.NTYPE >= 3 && e.NTYPE <= 6) elrigi_v2d_(k, dlarge, tangent, aemx, asmti, flag, fgrad);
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
    // The Von Mises second derivatives (M - g g^T) / F.
    for (int i = 0; i < 16; ++i) h[i] = 0.0;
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
    report_plastic_return(k, limit, yield, threshold);
    stop_v2d(k, message, "", k.ent.IELEM, point);
  }
};

constexpr ExplicitReturnVariant kPlaneCode9{false, 60, false, "  >>>>  >>>>  DETENIDO EN -ECUAE- "};
constexpr ImplicitReturnVariant kPlaneCode10{true, 60, "  >>>>  >>>>  DETENIDO EN -ECUAF- "};

}  // namespace

void ecuae_v2d_(Kesp& k, const double* sigma, const double* /*stresc*/, double* strapc, const double* /*presg*/,
                double* state, double& flag, const double* d, double* sgtot, double volume, double* tangent,
                double* deepp, const double* aemx, const double* asmt, const double* rmatx, const double* aemxi,
                const double* asmti, const double* stratc, const double* /*stranc*/, const double* fgrad, double xi,
                double eta) {
  PlaneReturnSpace sp{k, volume, tangent, aemx, asmt, rmatx, aemxi, asmti, stratc, strapc, fgrad, xi, eta};
  explicit_return(sp, kPlaneCode9, sigma, nullptr, strapc, state, flag, d, sgtot, deepp);
}

void ecuaf_v2d_(Kesp& k, const double* sigma, const double* /*stresc*/, double* strapc, const double* /*presg*/,
                double* state, double& flag, const double* d, double* sgtot, double volume, double* tangent,
                double* deepp, const double* aemx, const double* asmt, const double* rmatx, const double* aemxi,
                const double* asmti, const double* stratc, const double* /*stranc*/, const double* fgrad, double xi,
                double eta) {
  PlaneReturnSpace sp{k, volume, tangent, aemx, asmt, rmatx, aemxi, asmti, stratc, strapc, fgrad, xi, eta};
  implicit_return(sp, kPlaneCode10, sigma, strapc, state, flag, d, sgtot, deepp);
}

}  // namespace kesp
