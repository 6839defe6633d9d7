/*
 * Accumulates CPU seconds for numbered phases in a RunClock and prints them as a table. TIMUSE
 * supplies the readings, TIMING turns pairs of them into sums in TIMES, and timing_table_text only
 * reads those sums, so a phase still running is not counted until its stop call. Phase 19 serves
 * as the total and phase 1 as the reference for the initial computations.
 */
#include "run/run_clock.hpp"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "input/number_text.hpp"

namespace tarsk {

namespace {

std::string edit_f(double v, int w, int d) {
  char tmp[64];
  std::snprintf(tmp, sizeof tmp, "%*.*f", w, d, v);
  std::string s(tmp);
  // Text wider than the field becomes asterisks, which keeps the columns aligned: with width 6 and
  // 2 decimals 100.00 just fits, while 1000.00 gives ******.
  if (static_cast<int>(s.size()) > w) return std::string(w, '*');
  return s;
}

}  // namespace

double process_cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

double TIMUSE(RunClock& clk) {
  double t = clk.cpu_source ? clk.cpu_source() : process_cpu_seconds();
  if (t < clk.last_cpu) t += 86400.0 * std::round(clk.last_cpu / 86400.0);
  clk.last_cpu = t;
  return t;
}

void TIMING(RunClock& clk, int phase, int mode) {
  if (phase < 1 || phase > 20) return;
  // Slots 0 to 19 of TIMES hold the sums and slots 20 to 39 the start readings: phase 3 starts in
  // slot 22 and adds to slot 2. The mode 1 call therefore has to come before the one that adds.
  if (mode == 1)
    clk.TIMES[20 + phase - 1] = TIMUSE(clk);
  else
    clk.TIMES[phase - 1] += TIMUSE(clk) - clk.TIMES[20 + phase - 1];
}

std::string hms(long long seconds) {
  if (seconds < 0) seconds = 0;
  char buf[64];
  // 3725 seconds give 1:02:05; the hours are not wrapped at 24.
  std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", seconds / 3600, (seconds / 60) % 60,
                seconds % 60);
  return buf;
}

std::string timing_table_text(const RunClock& clk) {
  auto T = [&](int p) { return clk.TIMES[p - 1]; };
  // A percentage of a zero reference time shows 0.
  auto pct = [](double x, double ref) { return ref != 0.0 ? 100.0 * x / ref : 0.0; };
  // The dynamic analysis is what remains of the total after phases 1, 12 and 18: 100 - 10 - 2 - 1
  // gives 87 seconds.
  const double dyn = T(19) - T(1) - T(12) - T(18);
  static const char* const label[19] = {
      "INITIAL COMPUTATIONS .........", "RESTART INPUT-OUTPUT .........", "",
      "CONTACT DATA INPUT ...........", "GAUSSIN VARIABLES INTIALIZAT..",
      "DATA INPUT ...................", "INITIAL CONDITIONS ...........",
      "INITIAL STRESS STATE .........", "NODAL LOAD VECTOR COMPUT. ....",
      "LUMPED MASS COMPUTATION ......", "MESH REFINAMENT EVALUATION ...",
      "DUMPING OF SPRINGBACK DATA....", "TIME INTEGRATION .............",
      "RESIDUAL FORCES COMPUTATION ..", "RESULTS OUTPUT ...............",
      "CONTACT COMPUTATIONS .........", "TIME INCREMENT EVALUATION ....",
      "FILE CLOSING .................", ""};
  std::string out = "\n\n\nT I M I N G   I N F O R M A T I O N\n\n";
  out += "     ACCION                           CPU(SEC)         %\n\n";
  auto line = [&](int indent, const std::string& text, double t, double p) {
    out += std::string(indent, ' ') + text + fmt_e(t, 14, 4) + "  " + edit_f(p, 6, 2) + " %\n\n";
  };
  line(5, label[0], T(1), pct(T(1), T(19)));
  // Phases 2 and 4 to 10 are shares of the initial computations, the others of the total.
  auto share = [&](int p) { return pct(T(p), (p == 2 || (p >= 4 && p <= 10)) ? T(1) : T(19)); };
  // Labels are found by phase number, so the print order can differ from the phase order.
  for (int p : {2, 5, 6, 4, 7, 8, 9, 10, 12}) line(15, label[p - 1], T(p), share(p));
  line(5, "DYNAMIC ANALYSIS .............", dyn, pct(dyn, T(19)));
  for (int p : {13, 14, 15, 16, 17, 11}) line(15, label[p - 1], T(p), share(p));
  line(5, label[17], T(18), pct(T(18), T(19)));
  out += "\n";  // the last line is followed by two empty lines
  out += std::string(5, ' ') + "T O T A L" + std::string(20, ' ') + fmt_e(T(19), 14, 4) + "\n\n\n";
  const long long total = T(19) > 0.0 ? static_cast<long long>(T(19)) : 0;
  out += "\n\n\n\n" + std::string(15, ' ') + "HOURS: " + fmt_i(total / 3600, 6) +
         std::string(8, ' ') + "MINUTES:" + fmt_i((total / 60) % 60, 2) + std::string(8, ' ') +
         "SECONDS:" + fmt_i(total % 60, 2) + "\n\n\n";
  return out;
}

}  // namespace tarsk
