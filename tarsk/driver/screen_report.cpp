/*
 * Tells the user how a run is going, on the console, in the log and in the report. SCREIN prints
 * the banner and takes the CPU reference, SCREEN then prints step lines with an estimate of the
 * time left, and WRTRPT adds the report entry named by its task word. RunClock carries the state
 * between calls: the last step mark, the start times of run and stage, and the place of a
 * replaceable report line. BEGINP or RESTAR has to be the first report task, as it opens the
 * report and sets the start time.
 */
#include "driver/screen_report.hpp"

#include <cmath>
#include <filesystem>
#include <cstdio>
#include <ostream>

#include "input/c_input.hpp"
#include "input/fatal_stops.hpp"
#include "input/file_manager.hpp"
#include "veldran/unit_table.hpp"
#include "input/number_text.hpp"
#include "numerics/clock_dates.hpp"

namespace tarsk {

namespace {

std::string two(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

// Writes one line to a unit that may be closed; false when the write failed.
bool write_line(std::ostream* unit, const std::string& line) {
  // A closed unit counts as success, so callers stop the run only for a real write error.
  if (!unit) return true;
  *unit << line << '\n';
  // The stream state is sticky, so a failure of an earlier write to this unit is reported here
  // too.
  return static_cast<bool>(*unit);
}

std::string duration(long long s) {
  if (s < 0) s = 0;
  return std::to_string(s / 3600) + " hours " + std::to_string((s / 60) % 60) + " minutes " +
         std::to_string(s % 60) + " seconds.";
}

long long seconds_between(const int* d1, const int* t1, const int* d2, const int* t2) {
  // The days are widened before the multiplication; in a 32-bit int the product would overflow
  // from 24856 days on.
  return static_cast<long long>(CALCDIA(d1, d2)) * 86400 + CALCSEG(t1, t2);
}

// Opens the report BASE_NAME + ".rpt" on REPORT_UNIT through the file manager: afresh for a
// new run, continued for a resumed one (a temporary file in a check run).
void open_report(C_INPUT& c, RunClock& clk, bool fresh) {
  // -1 means that no replaceable WTIME line stands at the end of the report.
  clk.wtime_mark = -1;
  // The empty path of a check run also switches off the cutting back of WTIME lines in WRTRPT.
  clk.report_path = c.CHECK_RUN ? std::string() : c.FILE_PREFIX + rtrim_copy(c.BASE_NAME) + ".rpt";
  if (fresh && !clk.report_path.empty()) {
    std::error_code ec;
    std::filesystem::remove(clk.report_path, ec);
  }
  OPENFI(c, C_INPUT::REPORT_UNIT);
}

}  // namespace

std::string report_date(const int* d) { return two(d[2]) + "/" + two(d[1]) + "/" + std::to_string(d[0]); }

std::string report_time(const int* t) {
  return std::to_string(t[0]) + ":" + two(t[1]) + ":" + two(t[2]);
}

std::vector<std::string> banner_lines(const std::string& caller, const std::string& word,
                                      const int* idate, const int* itime) {
  std::vector<std::string> l;
  l.emplace_back();
  l.emplace_back();
  std::string spaced(33, ' ');
  const auto last = word.find_last_not_of(' ');
  // The word is spread out letter by letter up to its last nonblank, so VELDRAN becomes V E L D R
  // A N; an all-blank word leaves only the indent.
  if (last != std::string::npos)
    for (std::size_t i = 0; i <= last; ++i) {
      spaced += word[i];
      spaced += ' ';
    }
  l.push_back(spaced);
  l.emplace_back();
  l.push_back(std::string(33, ' ') + "version: " + rtrim_copy(std::string(kProgramVersion).substr(0, 8)));
  l.push_back(std::string(33, ' ') + "date: " + rtrim_copy(std::string(kProgramDate).substr(0, 8)));
  l.emplace_back();
  l.emplace_back();
  l.emplace_back();
  const std::string in(16, ' ');
  l.push_back(in + "        COMPOSITE STRUCTURES DYNAMIC ANALYSIS");
  l.emplace_back();
  l.push_back(in + "                      by the");
  l.emplace_back();
  l.push_back(in + "               Finite Element Method");
  l.emplace_back();
  l.emplace_back();
  if (caller == "BEGINP" || caller == "RESTAR") {
    const std::string when = two(itime[0]) + ":" + two(itime[1]) + ":" + two(itime[2]) + "  on  " +
                             two(idate[2]) + "/" + two(idate[1]) + "/" + std::to_string(idate[0]);
    l.push_back(std::string(23, ' ') + (caller == "BEGINP" ? "Started at  " : "RE-Started at  ") +
                when);
    l.emplace_back();
    l.emplace_back();
  }
  return l;
}

// Scales the CPU time of the last interval by the ratio of remaining to covered simulation time:
// 10 s for 100 steps of 0.001 with 0.5 left gives 10 * 0.5 / 0.1 = 50 s.
long long step_estimate(double cpu_interval, double end_time, double time, int steps, double dt) {
  const double den = static_cast<double>(steps) * dt;
  // The negated comparisons send NaN to 0 as well, along with a zero step count or dt and an end
  // time already passed.
  if (!(den > 0.0)) return 0;
  const double est = cpu_interval * (end_time - time) / den;
  if (!(est > 0.0)) return 0;
  // The cap comes before the cast because converting a double beyond the range of long long is
  // undefined.
  if (est > 9.0e15) return 9000000000000000LL;
  return static_cast<long long>(est);
}

void step_lines(int step, double dt, double time, long long cpu_seconds, long long est_seconds,
                std::string& console, std::string& log) {
  const std::string s = std::to_string(step);
  console = "+ Step " + s + "  DelT=" + fmt_e(dt, 11, 4) + "  T=" + fmt_e(time, 11, 5) + "  CPU " +
            hms(cpu_seconds) + "  CPU to end " + hms(est_seconds);
  log = "* STEP " + s + "   DelT= " + fmt_e(dt, 11, 4) + "   Time= " + fmt_e(time, 11, 5) +
        "   CPU " + hms(cpu_seconds) + "  CPU to end stage (est.) " + hms(est_seconds);
}

void SCREIN(C_INPUT& c, RunClock& clk, const std::string& caller, double& cpu0,
            const std::string& word) {
  cpu0 = TIMUSE(clk);
  int idate[3], itime[3];
  IDNTDT(idate, itime);
  for (const auto& line : banner_lines(caller, word, idate, itime)) {
    write_line(c.console, line);
    // Only the log is checked; a console that cannot be written does not stop the run.
    if (!write_line(c.log, line)) RUNEN2(c, "Problems detected in \"screin\".");
  }
  if (c.console) c.console->flush();
}

void SCREEN(C_INPUT& c, RunClock& clk, int step, double dt, double time, double cpu0,
            double end_time, bool& first) {
  // The first call prints nothing: it only sets the mark from which the next call measures its
  // interval.
  if (first) {
    first = false;
    clk.screen_step = step;
    clk.screen_cpu = TIMUSE(clk);
    return;
  }
  const double now = TIMUSE(clk);
  double e = now - cpu0;
  if (e < 0.0) e += 86400.0;
  // The elapsed time counts from cpu0, but the estimate uses only the steps since the last mark,
  // so it follows a change in the cost per step.
  const long long est =
      step_estimate(now - clk.screen_cpu, end_time, time, step - clk.screen_step, dt);
  std::string con, log;
  step_lines(step, dt, time, static_cast<long long>(e), est, con, log);
  write_line(c.console, con);
  if (c.console) c.console->flush();
  if (!write_line(c.log, log)) RUNEN2(c, "ERROR WHILE WRITING \"DEB\" FILE.");
  clk.screen_step = step;
  clk.screen_cpu = now;
}

// Collects the lines of one task first and writes them together at the end. An unknown task word
// returns before the report is touched, so it also leaves a pending WTIME line in place.
void WRTRPT(C_INPUT& c, RunClock& clk, const std::string& task, int nargs,
            const std::vector<std::string>& args, const ReportExtra& extra) {
  int idate[3], itime[3];
  std::vector<std::string> lines;
  const std::string t = rtrim_copy(task);
  IDNTDT(idate, itime);
  const std::string at = report_date(idate) + " AT " + report_time(itime);
  if (t == "BEGINP" || t == "RESTAR") {
    open_report(c, clk, t == "BEGINP");
    for (int i = 0; i < 3; ++i) {
      // Execution times at ENDSTR and CLOSE count from here, so for a resumed run they start at
      // the resume.
      clk.start_date[i] = idate[i];
      clk.start_time[i] = itime[i];
    }
    if (t == "RESTAR") lines.emplace_back();
    lines.push_back((t == "BEGINP" ? "# PROGRAM STARTED: " : "# PROGRAM RE-STARTED: ") + at);
    std::string cmd = "  COMMAND LINE: ";
    for (int i = 0; i < nargs && i < static_cast<int>(args.size()); ++i) cmd += rtrim_copy(args[i]) + " ";
    lines.push_back(cmd);
  } else if (t == "WTIME") {
    lines.push_back("  STEP= " + std::to_string(extra.step) + "  DelT= " + fmt_e(extra.dt, 11, 4) +
                    "  CPU to end stage (est.)= " + hms(extra.est_seconds));
  } else if (t == "STRSTR") {
    for (int i = 0; i < 3; ++i) {
      clk.stage_date[i] = idate[i];
      clk.stage_time[i] = itime[i];
    }
    lines.emplace_back();
    lines.push_back("  NEW STAGE: \"" + rtrim_copy(extra.title) + "\"");
    lines.push_back((c.CHECK_RUN ? "  BEGIN STAGE CHECK: " : "  BEGIN STAGE: ") + at);
  } else if (t == "ENDSTR") {
    if (c.CHECK_RUN) {
      lines.push_back("  END OF STAGE CHECK: " + at);
      lines.push_back("  INPUT DATA STRUCTURE OK !");
    } else {
      lines.push_back("  END OF STAGE: " + at);
      lines.push_back("  STAGE DURATION: " +
                      duration(seconds_between(clk.stage_date, clk.stage_time, idate, itime)));
      lines.push_back("  EXECUTION TIME: " +
                      duration(seconds_between(clk.start_date, clk.start_time, idate, itime)));
    }
  } else if (t == "ENDSPB") {
    lines.push_back("  IMPLICIT SPRINGBACK INPUT PREPARED: " + at);
  } else if (t == "DELNOD") {
    lines.push_back("  SOME NODES HAVE BEEN DELETED. THE NUMBER OF NODES CHANGED FROM " +
                    std::to_string(extra.old_count) + " TO " + std::to_string(extra.new_count));
  } else if (t == "NUMNOD") {
    lines.push_back("  NUMBER OF NODES: " + std::to_string(extra.new_count));
  } else if (t == "REFNOD") {
    if (extra.refinement > 0)
      lines.push_back("  REFINEMENT " + std::to_string(extra.refinement) +
                      " HAS CHANGED THE NUMBER OF NODES FROM " + std::to_string(extra.old_count) +
                      " TO " + std::to_string(extra.new_count));
    else
      lines.push_back("  SOME NODES HAVE BEEN ADDED. THE NUMBER OF NODES CHANGED FROM " +
                      std::to_string(extra.old_count) + " TO " + std::to_string(extra.new_count));
  } else if (t == "CLOSE") {
    lines.emplace_back();
    if (c.CHECK_RUN) {
      lines.push_back("  NORMAL END OF CHECK PROGRAM EXECUTION: " + at);
      lines.push_back("  FILE CHECKED. DATA STRUCTURE OK.");
    } else {
      lines.push_back("  NORMAL END OF PROGRAM EXECUTION: " + at);
      lines.push_back("  EXECUTION TIME: " +
                      duration(seconds_between(clk.start_date, clk.start_time, idate, itime)));
    }
  } else if (t == "BADPSNAP") {
    lines.push_back("  ERROR: Node " + std::to_string(extra.label) +
                    " is not a master node with prescribed velocity.");
    lines.push_back("         Snaps refinement based on displacements can not be done.");
  } else {
    return;
  }
  std::ostream* rpt = c.report;
  if (!rpt) return;
  // A "WTIME" line is replaced by whatever the report writes next.
  // A "WTIME" line is replaced by whatever the report writes next: the report is cut back to
  // where that line began before the new lines are written.
  if (clk.wtime_mark >= 0 && !clk.report_path.empty()) {
    // Buffered text has to reach the file before it is cut, or a later flush would write it behind
    // the cut.
    rpt->flush();
    std::error_code ec;
    std::filesystem::resize_file(clk.report_path, static_cast<std::uintmax_t>(clk.wtime_mark), ec);
    // Without the seek the stream could go on at its old offset, past the shortened end.
    rpt->seekp(0, std::ios::end);
    clk.wtime_mark = -1;
  }
  if (t == "WTIME" && !clk.report_path.empty()) {
    // The flush makes the file size include the text written so far, and that size is where the
    // WTIME line will begin. With 1200 bytes in the report the mark is 1200, and the next entry
    // cuts the file back to it.
    rpt->flush();
    std::error_code ec;
    const auto size = std::filesystem::file_size(clk.report_path, ec);
    clk.wtime_mark = ec ? -1 : static_cast<long long>(size);
  }
  for (const auto& line : lines)
    if (!write_line(rpt, line)) RUNEN2(c, " error while writing to the disk");
  rpt->flush();
}

void write_timing_table(C_INPUT& c, const RunClock& clk) {
  if (c.CHECK_RUN) return;
  OPENFI(c, 2);
  veldran::Unit* u = c.units.find(2);
  if (!u) return;
  std::ostream& out = u->out();
  out << timing_table_text(clk);
  out.flush();
  // The state is read before close_unit, after which the stream may no longer exist, and the unit
  // is closed before the stop.
  const bool ok = static_cast<bool>(out);
  close_unit(c, 2);
  if (!ok) RUNEN2(c, "");
}

}  // namespace tarsk
