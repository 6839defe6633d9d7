// DYNAMIC, INCDLT and TIMERST.
#include "run/dynamic_loop.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "driver/restart.hpp"
#include "driver/screen_report.hpp"
#include "input/fatal_stops.hpp"
#include "input/number_text.hpp"
#include "output/finite_state.hpp"
#include "run/central_difference.hpp"
#include "run/tarsk.hpp"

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
  t.dyn.dt_set.clear();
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

namespace {

// A value in full, with its exponent marked ("4.0460E-151").
std::string sci(double v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, " %.4E", v);
  return buf;
}

std::string set_named(const Tarsk& t) {
  return t.dyn.dt_set.empty() ? std::string() : " (set by element set " + t.dyn.dt_set + ")";
}

void console_and_log_line(C_INPUT& c, const std::string& line) {
  if (c.console) *c.console << line << '\n';
  put_line(c, c.log, line);
}

}  // namespace

bool increment_out_of_reach(Tarsk& t, bool first_of_strategy) {
  const CTRL_DB& ctrl = t.ctrl;
  C_INPUT& c = t.c_input;
  const double dt = ctrl.DTIME;
  if (first_of_strategy) {
    t.dyn.first_dt = dt;
    const double steps = (ctrl.ENDTM - ctrl.TTIME) / dt;
    const bool user = ctrl.DTUSER > 0.0 && dt == ctrl.DTUSER;
    if (!(steps <= kMostSteps))
      RUNEN3(c, "The end time ENDTM =" + sci(ctrl.ENDTM) + " needs" + sci(steps) + " steps of" + sci(dt) +
                    (user ? std::string(" (DTUSER)") : set_named(t)) + ", more than any machine can run: check ENDTM" +
                    (user ? " and DTUSER" : " and the densities (DENS)"));
    return false;
  }
  if (!(ctrl.DTSTOP > 0.0 && dt < ctrl.DTSTOP * t.dyn.first_dt)) return false;
  console_and_log_line(c, "");
  console_and_log_line(c, " The time increment" + sci(dt) + set_named(t) + " fell below DTSTOP =" + sci(ctrl.DTSTOP) +
                              " times the first one," + sci(t.dyn.first_dt));
  console_and_log_line(c, " The mesh collapses: PROGRAM STOPPED, last geometry saved for postprocessing");
  return true;
}

void DYNAMIC(Tarsk& t, std::string& code, DynamicRun& run) {
  CTRL_DB& ctrl = t.ctrl;
  C_INPUT& c = t.c_input;
  bool first = true;
  bool first_explit = true;
  // A resumed strategy goes on with the increment, and the strategy's first increment, that
  // the dump carries: it is recomputed when the uninterrupted run would, at the next multiple
  // of NCDLT, so that a run resumed from a dump at any step ends with the same bits.
  const bool resumed = code == "RESTAR";
  bool strategy_start = !resumed;
  const int frs = run.FRS < 1 ? 1 : run.FRS;
  for (;;) {
    if (ctrl.NCDLT > 0 && (ctrl.ISTEP % ctrl.NCDLT == 0 || (code != "NSTRA0" && code != "RESTAR"))) {
      TIMING(t.clock, 17, 1);
      // The increment is found from the state: a state that is no longer finite stops the run
      // here, naming its node, rather than as an increment that is not positive. At most once
      // in kStateCheckSteps steps: a pass over the nodal arrays costs about a fifth of the
      // cheapest step.
      if (ctrl.ISTEP - t.dyn.state_checked >= kStateCheckSteps || ctrl.ISTEP < t.dyn.state_checked) {
        check_finite_state(t);
        t.dyn.state_checked = ctrl.ISTEP;
      }
      INCDLT(t);
      TIMING(t.clock, 17, 2);
      if (!strategy_start && increment_out_of_reach(t, false)) {
        if (t.calls.outdyn) t.calls.outdyn(t, false, true, run.IPOINT);
        run.ISTOP = 1;
        break;
      }
    }
    if (strategy_start) increment_out_of_reach(t, true);
    strategy_start = false;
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
      t.dyn.results_on_demand = !last;
      t.calls.elemnt(t, "RESVPL", s1, s2, run.ISTOP);
      t.dyn.results_on_demand = false;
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
      DUMPIN(t, run.NDUMP, last, run.RSFLG1, run.RSFLG2, run.ISTOP);
      TIMING(t.clock, 15, 2);
      if (last && run.FRQ > 0) TIMERST(t, true, run.FRQ, due);
    }
    code = "NSTRA0";
    if (run.ISTOP != 0 || last) break;
  }
}

}  // namespace tarsk
