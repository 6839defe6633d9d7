// DYNAMIC, INCDLT and TIMERST.
#include "driver/dynamic_loop.hpp"

#include <cmath>

#include "driver/central_difference.hpp"
#include "driver/restart.hpp"
#include "driver/screen_report.hpp"
#include "driver/tarsk.hpp"
#include "input/fatal_stops.hpp"
#include "input/number_text.hpp"

namespace tarsk {

void TIMERST(Tarsk& t, bool init, long long frq, bool& due) {
  const double now = TIMUSE(t.clock);
  if (init) {
    t.dyn.timerst_ref = now;
    return;
  }
  due = now - t.dyn.timerst_ref > static_cast<double>(frq);
  if (due) t.dyn.timerst_ref = now;
}

bool strategy_ends(double time, double dt, double endtm) {
  // Increments summed over many steps fall short of ENDTM by rounding: a strategy also ends
  // when what is left is a tiny fraction of the increment, instead of running one more step.
  return !(time < endtm - 1e-3 * std::fabs(dt));
}

void INCDLT(Tarsk& t) {
  CTRL_DB& ctrl = t.ctrl;
  double dtmin = 1.0e30;
  if (t.calls.elemnt) {
    double s2 = ctrl.TTIME;
    int s3 = 0;
    t.calls.elemnt(t, "INCDLT", dtmin, s2, s3);
  }
  double dt = dtmin * ctrl.DTSCAL;
  if (ctrl.DTUSER != 0.0 && !(ctrl.DTUSER > dt)) dt = ctrl.DTUSER;
  if (ctrl.NCDLT >= 10) {
    const double left = ctrl.ENDTM - ctrl.TTIME;
    const double n = std::max(std::round(left / dt), 1.0);
    if (left > 0.0 && n < static_cast<double>(ctrl.NCDLT)) dt = left / n;
  }
  // A zero, negative or NaN increment would never advance the run (the families name the
  // element they find at fault; this covers the scale factors and the user increment).
  if (!(dt > 0.0)) RUNEND(t.c_input, "INCDLT: THE TIME INCREMENT IS NOT POSITIVE: " + fmt_e(dt, 12, 4));
  ctrl.DTIME = dt;
}

void DYNAMIC(Tarsk& t, std::string& code, DynamicRun& run) {
  CTRL_DB& ctrl = t.ctrl;
  C_INPUT& c = t.c_input;
  bool first = true;
  bool first_explit = true;
  const int frs = run.FRS < 1 ? 1 : run.FRS;
  for (;;) {
    if (ctrl.NCDLT > 0 && (ctrl.ISTEP % ctrl.NCDLT == 0 || code != "NSTRA0")) {
      TIMING(t.clock, 17, 1);
      INCDLT(t);
      TIMING(t.clock, 17, 2);
    }
    ++ctrl.ISTEP;
    if (ctrl.ISTEP % frs == 0 || first)
      SCREEN(c, t.clock, ctrl.ISTEP, ctrl.DTIME, ctrl.TTIME, t.start.CPUREF, ctrl.ENDTM, first);
    if (ctrl.NCONT > 0) {
      TIMING(t.clock, 16, 1);
      t.npo.CONFRC.fill(0.0);
      if (t.calls.contac) t.calls.contac(t, "FORCES");
      TIMING(t.clock, 16, 2);
    }
    if (t.calls.loadfl) t.calls.loadfl(t, ctrl.TTIME + ctrl.DTIME, run.ISTOP);
    TIMING(t.clock, 13, 1);
    EXPLIT(t, first_explit);
    TIMING(t.clock, 13, 2);
    ctrl.TTIME = ctrl.TTIME + ctrl.DTIME;
    const bool last = strategy_ends(ctrl.TTIME, ctrl.DTIME, ctrl.ENDTM);

    TIMING(t.clock, 14, 1);
    t.npo.RESNOD.fill(0.0);
    if (t.calls.elemnt) {
      double s1 = ctrl.DTIME, s2 = ctrl.TTIME;
      t.calls.elemnt(t, "RESVPL", s1, s2, run.ISTOP);
    }
    TIMING(t.clock, 14, 2);

    if (run.ISTOP == 1) {
      if (t.calls.outdyn) t.calls.outdyn(t, false, true, run.IPOINT);
      const std::string l1 = std::string(12, ' ') + " DIVERGENCE IN THE RETURN ALGORITHM : " + "PROGRAM STOPPED";
      const std::string l2 = std::string(17, ' ') + " FINAL GEOMETRY " + "SAVED FOR POSTPROCESSING!";
      for (const std::string& line : {std::string(), l1, l2}) {
        if (c.console) *c.console << line << '\n';
        if (c.log) {
          *c.log << line << '\n';
          if (!*c.log) RUNEN2(c, "ERROR WHILE WRITING \"DEB\" FILE.");
        }
      }
    }
    TIMING(t.clock, 15, 1);
    if (t.calls.outdyn) t.calls.outdyn(t, false, run.ISTOP != 0 || last, run.IPOINT);
    TIMING(t.clock, 15, 2);

    bool due = false;
    if (run.FRQ > 0)
      TIMERST(t, false, run.FRQ, due);
    else if (run.FRQ < 0)
      due = ctrl.ISTEP % (-run.FRQ) == 0;
    if (due || last || run.ISTOP == -1) {
      TIMING(t.clock, 15, 1);
      DUMPIN(t, run.NDUMP, last, run.RSFLG1, run.RSFLG2);
      TIMING(t.clock, 15, 2);
      if (last && run.FRQ > 0) TIMERST(t, true, run.FRQ, due);
    }
    code = "NSTRA0";
    if (run.ISTOP != 0 || last) break;
  }
}

}  // namespace tarsk
