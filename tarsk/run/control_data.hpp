#pragma once
// Run-wide control values of the explicit solver and the reader of a strategy's control block.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tarsk {

struct Tarsk;

struct CTRL_DB {
  int NDIME = 0;
  int NDOFN = 0;
  int NEULR = 0;      // 0 none; 9 in 3-D when nodal systems are used
  int NTYPE = 0;      // problem type of a 2-D analysis
  int NLOAD = 0;
  int NPOIN = 0;
  int NPOIN_OLD = 0;
  int NEQ = 0;
  long long MEM = 13000000;  // memory option of the command line (positive)
  std::string STRATEGY_TYPE = "EXPLCT";
  std::string TITLE;  // at most 99 characters
  int ISTEP = 0;
  int ISTRA = 1;
  int NCDLT = 0;
  double DTUSER = 0.0;
  double DTSCAL = 0.0;
  double BEGTM = 0.0;
  double ENDTM = 0.0;
  double DTIME = 0.0;
  double DTOLD = 0.0;
  double TTIME = 0.0;
  double MSCALE = 0.0;
  // A run stops when the computed time increment falls below DTSTOP times the first one of
  // its strategy (a collapsing mesh); 0 switches the check off. Kept in restart dumps.
  double DTSTOP = 1.0e-4;
  // Contact bookkeeping of the contact dispatcher.
  std::array<int, 8> contact_pairs{};   // pairs of each contact algorithm 1..8
  int NCONT = 0;                         // algorithms in use
  std::array<int, 8> contact_used{};     // numbers of the algorithms in use, ascending
  std::array<bool, 8> contact_active{};  // in-use switch of each algorithm
  std::array<bool, 2> shell_face{};      // the two shell-face nodal-average switches
  int reserved = 0;
  // Accelerogram (never active: only carried through the restart file).
  int IFIXD = 0;
  int IFUNC = 0;
  int NACCE = 0;
  double DTREC = 0.0;
  double accel_start = 0.0;
  double accel_factor = 1.0;
  std::array<double, 3> ground{};  // ground acceleration, velocity, displacement

  bool PSEUDO_STATIC = false;
};

// Reads the control block of a strategy (CONTROL, TIME or STATIC, OUTPUT up to END_CONTROL).
void CONTOL(Tarsk& t, std::string_view strategy_code);
// Reads the complete-output list of KIND ('T', 'D' or 'C') from the current command.
// LIST[0] holds the count n, LIST[1..n] the values. MODE 1 for a new problem, 2 otherwise.
void READTP(Tarsk& t, std::vector<double>& list, char kind, int mode);

}  // namespace tarsk
