#pragma once
// The run's clock: process CPU time, the phase timers and the timing table built from them.
#include <array>
#include <functional>
#include <string>

namespace tarsk {

struct RunClock {
  // Reads the process CPU time in seconds (user + system); replaceable for tests.
  std::function<double()> cpu_source;
  double last_cpu = 0.0;  // the last value TIMUSE returned
  // TIMES[p - 1]: accumulated time of phase p; TIMES[20 + p - 1]: its start mark.
  std::array<double, 40> TIMES{};
  // Step-line memory of SCREEN.
  int screen_step = 0;
  double screen_cpu = 0.0;
  // Date and time of day of the run's start or resume, and of the current stage's start.
  int start_date[3] = {0, 0, 0}, start_time[3] = {0, 0, 0};
  int stage_date[3] = {0, 0, 0}, stage_time[3] = {0, 0, 0};
  // Report: its file, and where the last "WTIME" line begins (-1: none pending).
  std::string report_path;
  long long wtime_mark = -1;
};

// Process CPU time from clock_gettime(CLOCK_PROCESS_CPUTIME_ID).
double process_cpu_seconds();
// CPU time of the process, corrected for a clock that restarts every day.
double TIMUSE(RunClock& clk);
// mode 1 starts phase `phase` (1..20); any other mode ends it and adds the interval.
void TIMING(RunClock& clk, int phase, int mode);
// The text of the timing table ".tim".
std::string timing_table_text(const RunClock& clk);
// "h:mm:ss" of whole seconds (hours without leading zeros).
std::string hms(long long seconds);

}  // namespace tarsk
