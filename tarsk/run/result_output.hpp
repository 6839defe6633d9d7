#pragma once
// Results output of a strategy: the result and history files (opening and heads), the
// nodal records written at output times, and the links through which the element
// families, contact and the follower loads add their own records.
#include <cstdint>
#include <span>
#include <vector>

namespace tarsk {

struct Tarsk;

// What the output reads of the kinematic tables after equation numbering: the dependency
// table (master terms SLPTR(k) .. SLPTR(k+1)-1 of entry k, with their codes and factors)
// and the current combined value of every prescribed dof (row k of the prescribed code
// -1000000 - k). All spans are indexed from 0 (SLPTR[k - 1] is SLPTR(k)).
struct KinematicView {
  std::span<const int> SLPTR;      // NSLAV + 1 entries, or empty
  std::span<const int> MSCODE;     // master codes after numbering
  std::span<const double> MSFACT;  // master factors
  std::span<const double> PRESVL;  // current prescribed values, one per prescribed dof

  int NSLAV() const { return SLPTR.empty() ? 0 : static_cast<int>(SLPTR.size()) - 1; }
  // Current prescribed value of a prescribed code (< -1000000); 0 outside the table.
  double prescribed(int code) const {
    const long long k = -static_cast<long long>(code) - 1000000;
    return k >= 1 && k <= static_cast<long long>(PRESVL.size()) ? PRESVL[static_cast<std::size_t>(k - 1)]
                                                                 : 0.0;
  }
};

struct KINC_DB;
// The view of the numbered kinematic tables.
KinematicView kinematic_view(const KINC_DB& k);

// Routines of other modules that the output calls; installed by those modules at start-up
// (an empty slot is skipped).
struct OutputLinks {
  // Element task "WRTPOS": every family writes its set blocks to ".f17" and opens and heads
  // its per-set stress histories.
  void (*elements_wrtpos)(Tarsk&) = nullptr;
  // Element task "OUTDYN" with the time increment, the output abscissa, the history flag
  // and the complete-output flag.
  void (*elements_outdyn)(Tarsk&, double dt, double s, bool hist, bool comp) = nullptr;
  // Contact task "WRTSUR" with the open mode (0 create and head, 1 reopen).
  void (*contact_wrtsur)(Tarsk&, int mode) = nullptr;
  // Contact tasks "OUTDY1" (history time) and "OUTDY2" (complete output).
  void (*contact_outdy1)(Tarsk&, double dt, double s) = nullptr;
  void (*contact_outdy2)(Tarsk&, double dt, double s) = nullptr;
  // Follower loads: head of the pressure-and-volume history, and one record of it.
  void (*follower_head)(Tarsk&) = nullptr;
  void (*follower_record)(Tarsk&, double time) = nullptr;
  // The kinematic tables to use instead of those of the run context (tests).
  KinematicView (*kinematics)(Tarsk&) = nullptr;
};

// State of the output routines that lives through the run.
struct OUTPUT_STATE {
  double SLAST = 0.0;    // abscissa of the last counted history hit (not reset, not saved)
  double ROTWRK[9] = {};  // rotation work matrix
  // Set by the initial-conditions reader when it leaves initial displacements in COORPR;
  // ACTCD adds them to the current coordinates and clears it.
  bool INIDSP = false;
  OutputLinks links;
  std::vector<double> values;  // work array of one record, kept to avoid reallocation
};

// Opens the result and history files of the current strategy. MODE 1 reopens them after a
// restart, positioned at their end, and writes nothing; any other MODE creates them and
// writes their heads.
void WRTPOS(Tarsk& t, int mode);

// Settles the coordinates from which the strategy's displacements are reported.
void ACTCD(Tarsk& t);

// Output at the current time. FORCEH forces a history record, FORCEC a complete output
// (and a history record); CODE is the output control code with the control node's
// internal number (0 time, 10 * node + dof travel, -curve number curve control).
void OUTDYN(Tarsk& t, bool forceh, bool forcec, int code);

// ---- the decision of an output call, on its own -------------------------------------

// s hits a multiple of the period p within the tolerance e.
bool hits_multiple(double s, double p, double e);

struct OutputTimes {
  bool skip = false;  // the call right after a complete output: nothing at all
  bool hist = false;  // history time
  bool comp = false;  // complete-output time
};

// Decides what the call at abscissa S with tolerance E writes. CODE as for OUTDYN;
// DYNAMIC false in a pseudo-static strategy. Updates LASTPO and SLAST as the call would.
// POSTIN: entry 0 the count n, entries 1..n the values.
OutputTimes output_times(bool& lastpo, double& slast, double hstint, std::span<const double> postin,
                         double s, double e, int code, bool dynamic, bool forceh, bool forcec);

}  // namespace tarsk
