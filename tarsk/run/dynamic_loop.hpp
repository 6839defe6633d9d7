#pragma once
// The explicit dynamic loop of a strategy, the critical time increment and the CPU-time
// trigger of restart dumps.
#include <string>

namespace tarsk {

struct Tarsk;

// Run values of the strategy loop that the time loop reads and updates.
struct DynamicRun {
  int NDUMP = 0;          // dumps of the current strategy
  long long FRQ = 1800;   // dump interval: > 0 CPU seconds, < 0 steps, 0 only at the end
  int FRS = 1250;         // steps between step lines
  int ISTOP = 0;          // stop flag of the strategy loop
  int IPOINT = 0;         // output-control code in internal numbering
  bool RSFLG1 = false;
  bool RSFLG2 = false;
};

struct DYN_STATE {
  double timerst_ref = 0.0;  // process CPU time at the last dump or at the start
  double first_dt = 0.0;     // the first computed time increment of the strategy
  std::string dt_set;        // the element set that set the last computed increment ("" unknown)
  int state_checked = -1000000;  // step of the last check of the nodal state for non-finite values
  // Set while the time loop's force pass runs on a step that is not the strategy's last: a
  // family may then leave results that follow from the nodes alone unwritten, and work them
  // out when a task of the same step reads them (the nodes move only with the next step).
  bool results_on_demand = false;
};
// Least steps between two checks of the nodal state made with the increment evaluation (the
// output times check it whenever they write).
inline constexpr int kStateCheckSteps = 100;

// Steps the current strategy from the current time to ENDTM; CODE is STRATEGY_CODE and is
// "NSTRA0" after the first step.
void DYNAMIC(Tarsk& t, std::string& code, DynamicRun& run);
// Whether a step that ended at TIME with increment DT reaches ENDTM (within a small fraction
// of the increment).
bool strategy_ends(double time, double dt, double endtm);
// Critical time increment from the element families, scaled, bounded by DTUSER and split
// evenly over the last NCDLT steps of the strategy. An increment that is not positive stops
// the run.
void INCDLT(Tarsk& t);
// Most steps a strategy may ask for: beyond any machine's reach in any time (1e15 steps are
// years of the smallest model).
inline constexpr double kMostSteps = 1.0e15;
// After the increment of the first step of a strategy: stops the run when the steps to ENDTM
// with that increment pass kMostSteps (a density or an end time that cannot be meant). Else,
// after a recomputed increment: true when it fell below DTSTOP times the strategy's first
// (a collapsing mesh), with the lines that say so written on the console and in the log.
bool increment_out_of_reach(Tarsk& t, bool first_of_strategy);
// INIT: takes the current CPU time as reference. Otherwise DUE when more than FRQ seconds
// passed since the reference (which then moves to now).
void TIMERST(Tarsk& t, bool init, long long frq, bool& due);

}  // namespace tarsk
