#pragma once
// Console banner and step lines, and the report ".rpt" of a run.
#include <string>
#include <vector>

#include "run/run_clock.hpp"

namespace tarsk {

struct C_INPUT;

// Values of the report tasks that take more than the command line.
struct ReportExtra {
  int step = 0;                // "WTIME"
  double dt = 0.0;             // "WTIME"
  long long est_seconds = 0;   // "WTIME": estimated CPU time to the end of the stage
  std::string title;           // "STRSTR": stage title
  int old_count = 0;           // "DELNOD", "REFNOD": node counts before and after
  int new_count = 0;           // "DELNOD", "NUMNOD", "REFNOD"
  int refinement = 0;          // "REFNOD": refinement count since the stage start, 0 for none
  int label = 0;               // "BADPSNAP": node label
};

// The program's version and date texts shown in the banner.
inline constexpr const char* kProgramVersion = "1.0";
inline constexpr const char* kProgramDate = "2026";

// "dd/mm/yyyy" and "h:mm:ss" as the report prints them.
std::string report_date(const int* idate);
std::string report_time(const int* itime);
// Lines of the start banner (without line ends).
std::vector<std::string> banner_lines(const std::string& caller, const std::string& word,
                                      const int* idate, const int* itime);
// The console and log step lines for the elapsed CPU seconds and the estimate to the end.
void step_lines(int step, double dt, double time, long long cpu_seconds, long long est_seconds,
                std::string& console, std::string& log);
// Whole seconds still needed: CPU time per step of the last interval times the steps left.
long long step_estimate(double cpu_interval, double end_time, double time, int steps, double dt);

void SCREIN(C_INPUT& c, RunClock& clk, const std::string& caller, double& cpu0,
            const std::string& word);
void SCREEN(C_INPUT& c, RunClock& clk, int step, double dt, double time, double cpu0,
            double end_time, bool& first);
void WRTRPT(C_INPUT& c, RunClock& clk, const std::string& task, int nargs,
            const std::vector<std::string>& args, const ReportExtra& extra = {});
// Writes the timing table to BASE_NAME + ".tim" (unit 2); nothing in a check run.
void write_timing_table(C_INPUT& c, const RunClock& clk);

}  // namespace tarsk
