#pragma once
// The equation solvers of a beam run: the solvers of the implicit solver over the beam element
// access, and the assembly of the full system of the Gauss solver.

namespace kesp {

struct Kesp;

// The solver of ISOLVER (1 frontal, 2 band LU, 3 GMRES, 4 band Cholesky, 5 LDLt, 10 Gauss);
// selector as the solvers take it.
void solve_b3d(Kesp& k, int selector);
// The band LU and Cholesky solvers on the beam elements.
void solv_lu_b3d_(Kesp& k, int selector);
void solv_cho_b3d_(Kesp& k, int selector);
// Forms every element's stiffness through the element access, assembles MATRIK and the
// right-hand side ASLOD from ELOAD(., 1) in dof numbering, and eliminates.
void solv_gaus_(Kesp& k, int selector);

}  // namespace kesp
