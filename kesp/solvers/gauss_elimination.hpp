#pragma once
// The Gauss elimination of the full-matrix solver (the beam family's ISOLVER 10): elimination by
// rows without pivoting on the assembled MATRIK and ASLOD in dof numbering, the prescribed dofs
// kept in the system with their values moved to the right-hand side, then the back substitution
// into ASDIS. The beam family's solver assembles MATRIK and ASLOD and calls it.

namespace kesp {

struct Kesp;

// Eliminates the NPOIN * MDOFN dofs; a free pivot below 1.0e-10 in magnitude writes
// "     INCORRECT PIVOT" to the console, then a line naming the equation, its node and dof, the
// iteration and the increment, and ends the run.
void solv_gaus_elimination(Kesp& k);

}  // namespace kesp
