#pragma once
// Small dense linear solvers for material models. Matrices are stored by columns with a
// leading dimension: A(i, j) = a[(i - 1) + (j - 1) * lda], 1-based i and j.

namespace tarsk {

struct C_INPUT;

// SOLVERGJ: solves A x = b (order n, leading dimension n) by elimination with complete
// pivoting; a and b are destroyed. A pivot below 1e-20 in magnitude writes
// "ERROR: Subr.'SolverGJ'. Singular matrix." to the console and stops the run.
void SOLVERGJ(C_INPUT& c, int n, double* a, double* b, double* x);

// LUDCMP: replaces the leading n x n block of a (leading dimension np) by the LU factors of a
// row permutation of it (Crout, scaled partial pivoting). indx(n) receives the 1-based pivot
// row of each column, d +1 or -1 by the parity of the interchanges. A row of zeros stops the
// run with "ludcmp: singular matrix!"; a zero pivot is replaced by 1e-20.
void LUDCMP(C_INPUT& c, double* a, int n, int np, int* indx, double& d);

// LUBKSB: solves with the factors of LUDCMP; b becomes the solution.
void LUBKSB(const double* a, int n, int np, const int* indx, double* b);

}  // namespace tarsk
