// Plastic integration by repeated explicit corrections from the elastic predictor.
#include "constitutive/explicit_return.hpp"

#include <cmath>

#include "constitutive/plastic_returns.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "veldran/edit_format.hpp"

namespace kesp {

namespace {

// The number is the cap on corrections. Code 14 runs with kCode1 too, so both carry the ECUAA stop
// text.
constexpr ExplicitReturnVariant kCode1{true, 300, true, "  >>>>  >>>>  DETENIDO EN -ECUAA- "};
constexpr ExplicitReturnVariant kCode9{false, 60, false, "  >>>>  >>>>  DETENIDO EN -ECUAE- "};

}  // namespace

void report_plastic_return(Kesp& k, int limit, double yield, double threshold, int element) {
  std::ostream& out = k.units.at(2).out();
  veldran::write_edit(out, "'## NO HAY CONVERGENCIA - INTEGRA. ECUA. CONSTITUTIVA', /, '   YIELD =', E14.6, /, "
                           "'   TENEQ =', E14.6",
                      yield, threshold);
  if (element >= 0) veldran::write_edit(out, "'   IELEM =', I6", element);
  // The trace is written only under the same switch that start_plastic_trace_v3d tests, so the
  // unit is read back only then, from its first record.
  if (k.mat.NOUTP(4) == 1) {
    veldran::Unit& trace = k.units.at(15, veldran::FileForm::record);
    trace.rewind();
    veldran::RecordReader& in = trace.records_in();
    for (int attempt = 0; attempt < limit; ++attempt) {
      // A read that finds no record still uses up an attempt, so the loop ends after limit tries
      // however few corrections were written.
      if (!in.next_record()) continue;
      const int nkont = in.get_int();
      // The fields must be read in the order write_plastic_trace_v3d puts them. Separate
      // declarations fix that order, while get calls placed directly in the argument list of
      // write_edit could be evaluated in any order.
      const double t = in.get_real(), excess = in.get_real(), f = in.get_real(), sy = in.get_real();
      veldran::write_edit(out,
                          "' NKONT=', I3, 1X, ' COECO=', E14.6, 1X, ' F(S)-C(X)=', E14.6, 1X, ' F(S)=', E14.6, "
                          "1X, ' C(X)=', E14.6, 1X",
                          nkont, t, excess, f, sy);
    }
  }
}

void stop_plastic_return_v3d(Kesp& k, int limit, double yield, double threshold, const char* message, double point) {
  // The report has to come first because stop_v3d does not return. The element is left out of the
  // block, since the stop receives it.
  report_plastic_return(k, limit, yield, threshold);
  stop_v3d(k, message, "", k.ent.IELEM, point);
}

veldran::Unit* start_plastic_trace_v3d(Kesp& k) {
  // A null unit means no trace, and write_plastic_trace_v3d accepts it, so a correction loop can
  // call it without testing the switch.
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

void explicit_return_v3d(Kesp& k, const ExplicitReturnVariant& v, const double* sigma, double* stresc,
                         const double* stratc, double* strapc, double* state, double& flag, const double* d,
                         double* sgtot, double volume, double* tangent, double* deepp, const double* aemx,
                         const double* asmt, const double* rmatx, const double* aemxi, const double* asmti,
                         const double* f, double n1, double n2) {
  // The initialiser goes by position and most entries are pointers to double, so a swapped pair
  // would compile unnoticed. stratc comes after the mappings here, unlike in the argument list.
  SolidReturnSpace sp{k, volume, tangent, aemx, asmt, rmatx, aemxi, asmti, stratc, f, n1, n2};
  explicit_return(sp, v, sigma, stresc, strapc, state, flag, d, sgtot, deepp);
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
  // Same variant and arguments as in ecuaa_v3d_, so a change to kCode1 alters both model codes.
  explicit_return_v3d(k, kCode1, sigma, stresc, stratc, strapc, state, flag, d, sgtot, volume, tangent, deepp, aemx,
                      asmt, rmatx, aemxi, asmti, f, n1, n2);
}

void ecuae_v3d_(Kesp& k, const double* sigma, const double* /*stresc*/, double* strapc, const double* /*presg*/,
                double* state, double& flag, const double* d, double* sgtot, double volume, double* tangent,
                double* deepp, const double* aemx, const double* asmt, const double* rmatx, const double* aemxi,
                const double* asmti, const double* stratc, const double* /*stranc*/, const double* f, double n1,
                double n2) {
  // The null stands in for the stress increment, which this law leaves as the trial's. It belongs
  // with kCode9: the law of kCode1 corrects the increment and needs a real array.
  explicit_return_v3d(k, kCode9, sigma, nullptr, stratc, strapc, state, flag, d, sgtot, volume, tangent, deepp, aemx,
                      asmt, rmatx, aemxi, asmti, f, n1, n2);
}

}  // namespace kesp
