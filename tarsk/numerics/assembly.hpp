#pragma once
// Assembly of element values into equation-numbered global arrays through the dof codes:
// code > 0 is an equation; -999999..-1 a dependent dof whose master terms are positions
// SLPTR(-code) .. SLPTR(-code + 1) - 1 of MSCODE/MSFACT (1-based positions as stored);
// other codes are ignored. Arrays of equations are indexed by equation number - 1.
#include <iosfwd>

namespace tarsk {

// GLMAS += ELMAS (masters get mass * factor^2); then every zero entry of GLMAS becomes
// 1.0E20, with a warning to `listing` when IWRIT is 1.
void ENSMAL(int ndofe, int neq, const int* lcode, const double* elmas, double* glmas,
            const int* slptr, const int* mscode, const double* msfact, int iwrit,
            std::ostream* listing);
// GLVEC += ELVEC (masters get value * factor).
void ENSVEC(int ndofe, int neq, const int* lcode, const double* elvec, double* glvec,
            const int* slptr, const int* mscode, const double* msfact);
// LOCAL(i,j) = GLOBAL(INDEX(i,j)) for INDEX > 0 (1-based into GLOBAL), else 0.
void RLOCVE(int n1, int n2, const double* global, const int* index, double* local);

}  // namespace tarsk
