#pragma once
// Output controls of the results output, set by the control block of each strategy.
#include <string>
#include <vector>

namespace tarsk {

struct OUTP_DB {
  int IWRIT = 1;         // 1: readers echo what they read to the listing
  int IENER = 0;         // 1: energy history
  int KOUTP = 0;         // 0 time; 10 x node label + dof travel; negative curve control
  char OUTKND = 'T';     // abscissa kind: 'T' time, 'D' travel, 'C' curve
  std::string CURNAM;    // curve of curve control (at most 30 characters)
  double HSTINT = 0.0;   // history interval (0 read is stored as 1.0)
  std::vector<double> POSTIN;  // complete-output list: POSTIN[0] = n, then the n values
  std::vector<double> ENRGAC;  // 6 x IENER energy accumulators
  int KCONV = 0;         // convergence-print code of pseudo-static strategies: 10 x node + dof
};

}  // namespace tarsk
