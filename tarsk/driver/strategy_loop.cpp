// The strategy loop of the explicit solver and the steps of one explicit strategy.
#include "driver/strategy_loop.hpp"

#include <iostream>
#include <string>
#include <vector>

#include "driver/new_strategy_file.hpp"
#include "driver/positioning.hpp"
#include "driver/pseudo_static.hpp"
#include "driver/restart.hpp"
#include "driver/screen_report.hpp"
#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/file_manager.hpp"
#include "input/include_files.hpp"
#include "input/keyword_access.hpp"
#include "input/number_text.hpp"
#include "input/old_files.hpp"
#include "loads/loads.hpp"
#include "model/initial_conditions.hpp"
#include "model/mesh_data.hpp"
#include "output/export_files.hpp"
#include "output/history_requests.hpp"
#include "run/control_data.hpp"
#include "run/curves.hpp"
#include "run/dispatch.hpp"
#include "run/dynamic_loop.hpp"
#include "run/geometry_reader.hpp"
#include "run/kinc_db.hpp"
#include "run/lumped_mass.hpp"
#include "run/result_output.hpp"
#include "run/run_clock.hpp"
#include "run/startup.hpp"
#include "run/tarsk.hpp"
#include "veldran/help.hpp"

namespace tarsk {

namespace {

// Lines to the console (unit 6).
void console_lines(C_INPUT& c, const std::vector<std::string>& lines) {
  for (const std::string& l : lines) *c.console << rtrim_copy(l) << '\n';
  c.console->flush();
}

// Lines to the console and to the log.
void console_and_log(C_INPUT& c, const std::vector<std::string>& lines) {
  console_lines(c, lines);
  for (const std::string& l : lines) put_line(c, c.log, rtrim_copy(l));
}

// Title as printed: 99 characters.
std::string title99(const std::string& title) {
  std::string s = title.substr(0, std::min<std::size_t>(title.size(), 99));
  s.resize(99, ' ');
  return s;
}

std::string stage_line(const Tarsk& t, const char* what) {
  return std::string(5, ' ') + what + INTTOCH(t.ctrl.ISTRA, 0) + ": " + title99(t.ctrl.TITLE);
}

// Stage base name of strategy ISTRA, with its root and stage suffix for the file manager.
void stage_names(C_INPUT& c, int istra) {
  DEFNAM(c.BASE_NAME, istra);
  const std::string base = rtrim_copy(c.BASE_NAME);
  const int root = LFILE(base);
  c.ROOT_NAME = base.substr(0, static_cast<std::size_t>(root));
  c.STAGE_SUFFIX = base.substr(static_cast<std::size_t>(root));
}

// The explicit strategy; false when the loop goes on to the next pass at once (check run).
bool explicit_strategy(Tarsk& t, std::string& code, DynamicRun& run) {
  C_INPUT& c = t.c_input;
  const std::string trimmed = rtrim_copy(code);
  if (trimmed == "NEW" || trimmed == "NSTRA0" || trimmed == "NSTRA2") DATA_INP(t, code);
  if (rtrim_copy(code) != "RESTAR") INITIAL_COMP(t, code, run.ISTOP);
  if (c.CHECK_RUN) {
    t.ctrl.TTIME = t.ctrl.ENDTM;
    code = "NSTRA0";
    return false;
  }
  TIMING(t.clock, 1, 2);
  run.IPOINT = output_control_code(t, t.outp.KOUTP);
  // A resumed strategy has its first output in the files saved with the dump.
  if (rtrim_copy(code) != "RESTAR") OUTDYN(t, true, run.RSFLG1, run.IPOINT);
  if (t.ctrl.PSEUDO_STATIC)
    PSTATIC(t, code, run);
  else
    DYNAMIC(t, code, run);
  if (t.expo.NEXPORT > 0) EXPORT(t);
  console_and_log(c, {stage_line(t, "***  END OF STAGE "), ""});
  return true;
}

// The positioning strategy: the moved mesh and a restart dump that ends the strategy.
void positioning_strategy(Tarsk& t, DynamicRun& run) {
  C_INPUT& c = t.c_input;
  console_and_log(c, {"", stage_line(t, "***  BEGIN STAGE "), ""});
  TIMING(t.clock, 11, 1);
  TRAROT(t);
  if (!c.CHECK_RUN) {
    WRTPOS(t, 0);
    OUTDYN(t, false, true, run.IPOINT);
    DUMPIN(t, run.NDUMP, true, false, false);
  }
  TIMING(t.clock, 11, 2);
  console_and_log(c, {stage_line(t, "***  END OF STAGE "), ""});
}

}  // namespace

int output_control_code(Tarsk& t, int code) {
  if (code < 11) return code;
  return 10 * CHNODE(t, code / 10) + code % 10;
}

void NEWPRB(Tarsk& t) {
  C_INPUT& c = t.c_input;
  stage_names(c, 1);
  RDTITLE(c, t.ctrl.STRATEGY_TYPE, t.ctrl.ISTRA, t.ctrl.TITLE);
}

void NEWSTR(Tarsk& t, std::string& code) {
  C_INPUT& c = t.c_input;
  CTRL_DB& ctrl = t.ctrl;
  LISTEN(c, "NEWSTR");
  if (!EXISTS(c, "NEWSTR") || EXISTS(c, "ENDOFD")) {
    code = "STOP  ";
    return;
  }
  if (EXISTS(c, "IMPLSP")) {
    ctrl.STRATEGY_TYPE = "IMPLSP";
  } else if (EXISTS(c, "POSITI")) {
    console_lines(c, {"", "", std::string(13, ' ') + "*** MOVING NODES AND INITIALIZING NEW STAGE ANALYSIS ***"});
    ctrl.STRATEGY_TYPE = "TRAROT";
  } else {
    ctrl.STRATEGY_TYPE = "EXPLCT";
    console_lines(c, {"", "", std::string(19, ' ') + "*** INITIALIZING NEW STAGE ANALYSIS ***"});
  }
  ++ctrl.ISTRA;
  RDTITLE(c, ctrl.STRATEGY_TYPE, ctrl.ISTRA, ctrl.TITLE);
  stage_names(c, ctrl.ISTRA);
  DEL_OLD_FILES(c, 2);
}

void DATA_INP(Tarsk& t, std::string& code) {
  C_INPUT& c = t.c_input;
  RunClock& clk = t.clock;
  TIMING(clk, 3, 1);
  CONTOL(t, code);
  TIMING(clk, 3, 2);
  console_and_log(c, {"", stage_line(t, "***  BEGIN STAGE "), ""});
  TIMING(clk, 6, 1);
  INPDAT(t, code);
  TIMING(clk, 6, 2);
  TIMING(clk, 7, 1);
  HISTOR(t);
  RDDAMP(t);
  TIMING(clk, 7, 2);
  TIMING(clk, 9, 1);
  LOADPL(t);
  TIMING(clk, 9, 2);
  TIMING(clk, 4, 1);
  CONINI(t, code);
  TIMING(clk, 4, 2);
  TIMING(clk, 7, 1);
  INTIME(t);
  TIMING(clk, 7, 2);
  TIMING(clk, 3, 1);
  EXP_DATA(t);
  read_curve_definitions(t);
  TIMING(clk, 3, 2);
  ENDSTR(t);
}

void ENDSTR(Tarsk& t) {
  C_INPUT& c = t.c_input;
  LISTEN(c, "ENDSTR");
  if (!EXISTS(c, "ENDSTR")) RUNEND(c, "ENDSTR: END_STRATEGY CARD EXPECTED ");
}

void INITIAL_COMP(Tarsk& t, std::string& code, int& istop) {
  C_INPUT& c = t.c_input;
  CTRL_DB& ctrl = t.ctrl;
  RunClock& clk = t.clock;
  TIMING(clk, 6, 1);
  EQNUMS(t, code);
  TIMING(clk, 6, 2);

  TIMING(clk, 5, 1);
  {
    ElemntArgs a;
    a.s3 = &istop;
    ELEMNT(t, "GAUSSC", a);
  }
  TIMING(clk, 5, 2);
  if (istop == 1) {
    console_and_log(c, {" PROGRAM STOPPED DUE TO A DETECTED ERROR", "",
                        " IN THE JACOBIAN CALCULATION. MAKE A GEOMETRY REVIEW !"});
    RUNEN3(c, "INITIAL_COMP: ERROR IN THE JACOBIAN CALCULATION");
  }

  TIMING(clk, 10, 1);
  LUMASS(t);
  WRTPOS(t, 0);
  TIMING(clk, 10, 2);
  TIMING(clk, 9, 1);
  LOAINI(t);
  TIMING(clk, 9, 2);
  if (c.CHECK_RUN) return;

  t.npo.RESNOD.fill(0.0);
  {
    double dt = ctrl.DTIME;
    ElemntArgs a;
    a.s1 = &dt;
    a.s2 = ctrl.TTIME;
    a.s3 = &istop;
    ELEMNT(t, "RESVPL", a);
  }
  if (istop == 1) {
    console_and_log(c, {"", std::string(12, ' ') + " DIVERGENCE IN THE RETURN ALGORITHM : " + "PROGRAM STOPPED",
                        std::string(17, ' ') + " FINAL GEOMETRY " + "SAVED FOR POSTPROCESSING!"});
    RUNEN3(c, "INITIAL_COMP: DIVERGENCE IN THE RETURN ALGORITHM");
  }
  if (ctrl.NCONT > 0) CONTAC(t, "INITIA");
  console_lines(c, {"", std::string(18, ' ') + "*** PRELIMINARY CALCULATIONS COMPLETED ***", "",
                    std::string(23, ' ') + "*** TIME INTEGRATION STARTED ***", ""});
}

void CLOSEF(Tarsk& t, int n11, int n19, int n20, int n14) {
  C_INPUT& c = t.c_input;
  if (n11 > 0) close_unit(c, 11);
  if (n14 > 0) close_unit(c, 14);
  close_unit(c, 16);
  close_unit(c, 17);
  if (n19 > 0) close_unit(c, 19);
  if (n20 > 0) close_unit(c, 20);
}

int MAIN__(Tarsk& t, const std::vector<std::string>& argv) {
  C_INPUT& c = t.c_input;
  RunClock& clk = t.clock;
  if (veldran::help_requested(argv)) {
    console_lines(c, help_lines());
    return 0;
  }
  bind_run_links(t);
  BEGINP(t, argv);
  std::string& code = t.start.STRATEGY_CODE;
  DynamicRun run;
  run.FRQ = t.start.FRQ;
  run.FRS = t.start.FRS;
  if (rtrim_copy(code).substr(0, 3) == "NEW") {
    TIMING(clk, 19, 1);
    NEWPRB(t);
  } else {
    RESTAR(t, run.NDUMP, run.RSFLG1, run.RSFLG2);
    // A dump of a dynamic strategy goes on with it exactly when the time loop would have gone on:
    // by the loop's own end test, so that a dump less than half an increment before ENDTM still
    // runs the step the run took after it.
    const CTRL_DB& ctrl = t.ctrl;
    const bool ended = rtrim_copy(ctrl.STRATEGY_TYPE) == "EXPLCT" && !ctrl.PSEUDO_STATIC
                           ? strategy_ends(ctrl.TTIME, ctrl.DTIME, ctrl.ENDTM)
                           : !(ctrl.ENDTM > ctrl.TTIME + 0.5 * ctrl.DTIME);
    if (rtrim_copy(code) == "RESTAR" && ended) code = "NSTRA0";
    // The dump says whether its last output wrote complete results, which makes the next
    // output call skipped as in the uninterrupted run: that of the resumed strategy, or the
    // first of the strategy that begins after a dump at the end of one.
    // The result and history files of the resumed strategy are reopened and continued: the
    // copies saved with the dump already end with what the run wrote at the dump's time, so
    // nothing is written again for that time (here or as the strategy's first output).
    if (rtrim_copy(code) == "RESTAR") WRTPOS(t, 1);
  }
  if (run.FRQ >= 1) {
    bool due = false;
    TIMERST(t, true, run.FRQ, due);
  }
  for (;;) {
    TIMING(clk, 1, 1);
    const std::string trimmed = rtrim_copy(code);
    if (trimmed.substr(0, 3) != "NEW" && trimmed != "RESTAR") {
      run.NDUMP = 0;
      NEWSTR(t, code);
      TIMING(clk, 18, 1);
      if (!c.CHECK_RUN) CLOSEF(t, t.outp.NRQDIS, t.outp.NRQVEL, t.outp.NRQACC, t.outp.NRQCON);
      TIMING(clk, 18, 2);
      if (rtrim_copy(code) == "STOP") break;
    }
    const std::string type = rtrim_copy(t.ctrl.STRATEGY_TYPE);
    if (type == "EXPLCT") {
      if (!explicit_strategy(t, code, run)) continue;
    } else if (type == "TRAROT") {
      positioning_strategy(t, run);
    }
    if (run.ISTOP != 0) break;
    code = "NSTRA0";
  }
  if (run.ISTOP == -1) MODCUR(t, t.ctrl.TTIME, t.ctrl.ENDTM, t.ctrl.ISTRA, std::cin);
  check_units_written(c);  // a full disk shows here, before the run says it ended
  if (run.ISTOP == 0) {
    console_and_log(c, {"", std::string(23, ' ') + "*** NORMAL END OF EXECUTION ***", ""});
  } else {
    console_and_log(c, {std::string(20, ' ') + "*** END PROGRAM - PROBLEMS DETECTED ***"});
    put_line(c, c.log, std::string(22, ' ') + "*** ERRONEOUS RESULTS POSSIBLY ***");
  }
  TIMING(clk, 19, 2);
  write_timing_table(c, clk);
  delete_work_copy(c);
  close_unit(c, C_INPUT::LISTING_UNIT);
  close_unit(c, C_INPUT::LOG_UNIT);
  // A run whose strategy stopped on a failure has not produced the results asked for.
  return run.ISTOP == 0 ? 0 : 1;
}

}  // namespace tarsk
