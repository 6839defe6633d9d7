#pragma once
// The slots ELEMNT hands to the dispatcher of an element family with nodal dofs
// (TRUSS, BEAM); each family reads the ones its tasks use.
#include <array>

namespace tarsk {

struct FamilyTaskArgs {
  double* dt = nullptr;        // S1: running minimum time increment ("INCDLT")
  double time = 0.0;           // S2: current time / output abscissa ("OUTDYN")
  int* istop = nullptr;        // S3: stop flag ("GAUSSC", "RESVPL")
  bool hist_now = false;       // S8: a history record is due ("OUTDYN")
  bool* found = nullptr;       // FOUND: results due ("OUTDYN"); found flag of "DELETE"
  std::array<int, 25>* counts = nullptr;  // sets per type code; "DELETE" lowers the family's entry
  double* totmas = nullptr;    // total-mass accumulator ("LUMASS")
};

}  // namespace tarsk
