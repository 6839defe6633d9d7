#pragma once
// Output controls of the results output, set by the control block of each strategy.
#include <string>
#include <vector>

#include "run/farray.hpp"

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

  // History requests of each kind: the count and the internal node numbers in input order
  // (duplicates kept). A list read once always has at least one entry.
  int NRQDIS = 0, NRQVEL = 0, NRQACC = 0, NRQINT = 0, NRQCON = 0, NRQPRE = 0, NRQTEM = 0;
  std::vector<int> NODDIS, NODVEL, NODACC, NODINT, NODCON, NODPRE, NODTEM;

  double TOTMAS = 0.0;   // total mass of the model, summed by the mass lumping
  bool LASTPO = false;   // the previous output call wrote complete results
  FArray<double> HSTFRC;  // (NDOFN, NRQINT) internal forces of one history record
  // Dependent dofs that load requested dof j of requested node i: entries
  // SLSPTR[s] .. SLSPTR[s+1]-1, s = (i-1)*NDOFN + j-1, of the node, dof and master-term lists.
  std::vector<int> SLSPTR, SLSNOD, SLSDOF, SLSTRM;
};

}  // namespace tarsk
