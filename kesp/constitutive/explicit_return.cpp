// Plastic integration by repeated explicit corrections from the elastic predictor.
#include "constitutive/explicit_return.hpp"

#include <cmath>

#include "constitutive/plastic_step.hpp"
#include "constitutive/plastic_tangent.hpp"
#include "constitutive/small_matrix.hpp"
#include "shell/error_stops.hpp"
#include "shell/kesp.hpp"
#include "veldran/edit_format.hpp"

namespace kesp {

namespace {


// The two variants: code 1 (and 14) corrects the stress increment by D dp; code 9 corrects the
// stress alone by dlambda D vectg.
struct ReturnVariant {
  bool correct_increment;
  int limit;
  bool counts_damaged_volume;
  const char* message;
};

constexpr ReturnVariant kCode1{true, 300, true, "  >>>>  >>>>  DETENIDO EN -ECUAA- "};
constexpr ReturnVariant kCode9{false, 60, false, "  >>>>  >>>>  DETENIDO EN -ECUAE- "};

}  // namespace

void stop_plastic_return_v3d(Kesp& k, int limit, double yield, double threshold, const char* message, double point) {
  std::ostream& out = k.units.at(2).out();
  veldran::write_edit(out, "'## NO HAY CONVERGENCIA - INTEGRA. ECUA. CONSTITUTIVA', /, '   YIELD =', E14.6, /, "
                           "'   TENEQ =', E14.6",
                      yield, threshold);
  if (k.mat.NOUTP(4) == 1) {
    veldran::Unit& trace = k.units.at(15, veldran::FileForm::record);
    trace.rewind();
    veldran::RecordReader& in = trace.records_in();
    for (int attempt = 0; attempt < limit; ++attempt) {
      if (!in.next_record()) continue;
      const int nkont = in.get_int();
      const double t = in.get_real(), excess = in.get_real(), f = in.get_real(), sy = in.get_real();
      veldran::write_edit(out,
                          "' NKONT=', I3, 1X, ' COECO=', E14.6, 1X, ' F(S)-C(X)=', E14.6, 1X, ' F(S)=', E14.6, "
                          "1X, ' C(X)=', E14.6, 1X",
                          nkont, t, excess, f, sy);
    }
  }
  stop_v3d(k, message, "", k.ent.IELEM, point);
}

veldran::Unit* start_plastic_trace_v3d(Kesp& k) {
  if (k.mat.NOUTP(4) != 1) return nullptr;
  veldran::Unit* unit = &k.units.at(15, veldran::FileForm::record);
  unit->rewind();
  return unit;
}

void write_plastic_trace_v3d(veldran::Unit* unit, int nkont, double t, double excess, double f, double sy) {
  if (unit == nullptr) return;
  unit->records_out().begin().put_int(nkont).put_real(t).put_real(excess).put_real(f).put_real(sy).end();
}

namespace {

[[noreturn]] void stop_return(Kesp& k, const ReturnVariant& v, double yield, double threshold) {
  stop_plastic_return_v3d(k, v.limit, yield, threshold, v.message, k.ent.KGASP);
}

void explicit_return_v3d(Kesp& k, const ReturnVariant& v, const double* sigma, double* stresc,
                         const double* stratc, double* strapc, double* state, double& flag, const double* d,
                         double* sgtot, double volume, double* tangent, double* deepp, const double* aemx,
                         const double* asmt, const double* rmatx, const double* aemxi, const double* asmti,
                         const double* f, double n1, double n2) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int n1s = e.NSTR1, ns = e.NSTRE;
  for (int i = 0; i < n1s; ++i) deepp[i] = 0.0;
  double dplas[36] = {};
  double dp[6] = {};
  PlasticStep ps;
  modaux_v3d_(k, sigma, state, d, volume, ps, dp, 2, 1, aemx, asmt, rmatx, 0.0, f, n1, n2);
  double excess = ps.yield - std::fabs(state[3]);
  double tol = std::fabs(kYieldTolerance * e.TOLER * state[3]);

  if (tol > excess) {
    flag = 1.0;
    double dlarge[36] = {};
    if (e.LARGE != 0 && e.NLAG == 2 && e.NCONST == 2) plrigil_v3d_(k, dlarge, stratc);
    for (int j = 0; j < n1s; ++j) {
      for (int i = 0; i < n1s; ++i) dlarge[i + j * 6] += d[i + j * 6];
    }
    if (e.NTYPE >= 3 && e.NTYPE <= 6) elrigi_v3d_(k, dlarge, tangent, aemx, asmt, aemxi, asmti, &flag, f);
    for (int i = 0; i < ns; ++i) sgtot[i] = sigma[i];
  } else {
    veldran::Unit* unit = start_plastic_trace_v3d(k);
    flag = 0.0;
    int nkont = 0;
    const int flow = m.NFLUG(e.KPROP);
    for (;;) {
      ++nkont;
      if (!plastic_denominator_usable(ps)) stop_return(k, v, ps.yield, state[3]);
      double dl = excess * ps.abeta;
      if (!(dl > 0.0)) dl = 0.0;
      for (int i = 0; i < n1s; ++i) {
        dp[i] = dl * ps.vectg[i];
        deepp[i] += dp[i];
      }
      if (v.correct_increment) {
        double ds[6];
        matvec6(d, dp, ds, ns);
        for (int i = 0; i < ns; ++i) {
          stresc[i] -= ds[i];
          sgtot[i] -= ds[i];
        }
      } else {
        double dvec[6];
        matvec6(d, ps.vectg, dvec, ns);
        if (e.NTYPE == 3) dvec[3] = 0.0;
        for (int i = 0; i < 6; ++i) sgtot[i] -= dl * dvec[i];
      }
      modaux_v3d_(k, sgtot, state, d, volume, ps, dp, flow, 2, aemx, asmt, rmatx, 0.0, f, n1, n2);
      excess = ps.yield - std::fabs(state[3]);
      tol = std::fabs(kYieldTolerance * e.TOLER * state[3]);
      write_plastic_trace_v3d(unit, nkont, tol, excess, ps.yield, state[3]);
      if (tol > excess) break;
      if (nkont >= v.limit) stop_return(k, v, ps.yield, state[3]);
    }
    if (e.NALGO > 1) {
      plrigi_v3d_(k, ps.abeta, ps.vectg, ps.vectf, ps.dvect, d, tangent, state, dplas, aemx, asmt, aemxi, asmti,
                  stratc, strapc, f);
    }
  }

  double work = 0.0;
  for (int i = 0; i < n1s; ++i) work += sgtot[i] * deepp[i];
  e.DISID += work * volume * e.DFGRAD;
  e.DAMAG += volume * state[0] * e.DFGRAD;
  if (v.counts_damaged_volume && state[0] > 0.0) e.TTVOL += volume * e.DFGRAD;
  for (int i = 0; i < n1s; ++i) strapc[i] += deepp[i];
}

}  // namespace

void ecuaa_v3d_(Kesp& k, const double* sigma, double* stresc, const double* stratc, double* strapc,
                const double* /*presg*/, double* state, double& flag, const double* d, double* sgtot, double volume,
                double* tangent, double* deepp, const double* aemx, const double* asmt, const double* rmatx,
                const double* aemxi, const double* asmti, const double* f, double n1, double n2) {
  explicit_return_v3d(k, kCode1, sigma, stresc, stratc, strapc, state, flag, d, sgtot, volume, tangent, deepp, aemx,
                      asmt, rmatx, aemxi, asmti, f, n1, n2);
}

void ecuai_v3d_(Kesp& k, const double* sigma, double* stresc, const double* stratc, double* strapc,
                const double* /*presg*/, double* state, double& flag, const double* d, double* sgtot, double volume,
                double* tangent, double* deepp, const double* aemx, const double* asmt, const double* rmatx,
                const double* aemxi, const double* asmti, const double* /*dmanx*/, const double* /*strapm*/,
                const double* f, double n1, double n2, const double* /*stranc*/) {
  explicit_return_v3d(k, kCode1, sigma, stresc, stratc, strapc, state, flag, d, sgtot, volume, tangent, deepp, aemx,
                      asmt, rmatx, aemxi, asmti, f, n1, n2);
}

void ecuae_v3d_(Kesp& k, const double* sigma, const double* /*stresc*/, double* strapc, const double* /*presg*/,
                double* state, double& flag, const double* d, double* sgtot, double volume, double* tangent,
                double* deepp, const double* aemx, const double* asmt, const double* rmatx, const double* aemxi,
                const double* asmti, const double* stratc, const double* /*stranc*/, const double* f, double n1,
                double n2) {
  explicit_return_v3d(k, kCode9, sigma, nullptr, stratc, strapc, state, flag, d, sgtot, volume, tangent, deepp, aemx,
                      asmt, rmatx, aemxi, asmti, f, n1, n2);
}

}  // namespace kesp
