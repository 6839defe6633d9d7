#pragma once
// The banded LDLt solver of the implicit solver and the global assembly over the element access.
// The band store STIFFG holds I_DOF contiguous rows; row i keeps the coefficients K(i, j) of
// its equations j <= i at position j - i + NTBANDA (the diagonal last), which is the upper band
// storage of the LAPACK band routines with leading dimension NTBANDA.

namespace kesp {

struct Kesp;
struct ENTEROS;

// Dot product of two contiguous runs of n reals, with four partial sums.
inline double band_dot(const double* a, const double* b, int n) {
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    s0 += a[i] * b[i];
    s1 += a[i + 1] * b[i + 1];
    s2 += a[i + 2] * b[i + 2];
    s3 += a[i + 3] * b[i + 3];
  }
  for (; i < n; ++i) s0 += a[i] * b[i];
  return (s0 + s1) + (s2 + s3);
}

// Row stride of the band store: the lower half band, the full band of the LU solver, or the
// diagonal alone of the element-by-element GMRES solver.
int band_row_stride_v3d(const ENTEROS& e);
// Sizes the band store for I_DOF rows of `width` reals; it only grows.
void size_band_store_v3d(Kesp& k, int width);

// Global assembly: clears the right-hand side and the selected result (and the band when the
// stiffness is re-formed), forms every element's matrices and assembles them. selector 1: the
// iteration's loads ELOAD(., 1) and FIXED; other values: the reference loads RLOAD(., 1) and FIXWO.
void kglob_v3d_(Kesp& k, int selector);
// The same with the assembly kind of ensamb_v3d_ (1: the diagonal alone).
void assemble_global_v3d(Kesp& k, int selector, int kind);
// Assembles the current element: its loads into ELOADG, the terms of prescribed values, and
// (when re-forming) its stiffness into the band; kind 1 adds only the diagonal (column 1).
void ensamb_v3d_(Kesp& k, int ielem, int selector, int kind);
// Solves the iteration's equations: assembly, L D L^T factorisation when re-forming, the
// substitutions and the scatter into ASDIS (selector 1) or DISPM(., 1).
void solv_ldl_v3d_(Kesp& k, int selector);

// Scatters the solution in equation numbering (ELOADG) into ASDIS (selector 1) or DISPM(., 1):
// the prescribed value FIXED (FIXWO) plus the solution of the dof's equation, if it has one.
void scatter_solution_v3d(Kesp& k, int selector);

// The stop of a band solver at equation `equation` (b the half band width): the listing and the
// console name the node and dof of the equation, the iteration and increment, and what to check
// (fixities at the first iteration, the size of the increment after it).
[[noreturn]] void stop_band_pivot(Kesp& k, int equation, int b);

// Factorises rows 1..n of a band of half width b in place (row stride b); stops the run at a
// pivot that is not finite or whose magnitude is not above 1.0e-12 times its diagonal's.
void factor_band_ldlt(Kesp& k, double* band, int n, int b);
// Solves with a factorised band: forward substitution, diagonal, back substitution, in place.
void solve_band_ldlt(const double* band, int n, int b, double* x);

}  // namespace kesp
