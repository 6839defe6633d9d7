#pragma once
// The banded Cholesky solver (K = L L^T) of the implicit solver, on the band store of the
// LDLt solver: row i keeps K(i, j), j <= i, at position j - i + NTBANDA.

namespace kesp {

struct Kesp;

// Assembly, factorisation when re-forming, forward reduction, then the back substitution and
// scatter into ASDIS (selector 1) or DISPM(., 1).
void solv_cho_v3d_(Kesp& k, int selector);
// Factorises rows 1..I_DOF of the band in place; a pivot that is not positive stops the run.
void comp_cho_v3d_(Kesp& k);
// Back substitution with L^T on ELOADG and the scatter into the selected result.
void s_up_cho_v3d_(Kesp& k, int selector);

// The factorisation and the two substitutions on a band of n rows and half width b.
void factor_band_cholesky(Kesp& k, double* band, int n, int b);
void forward_band_cholesky(const double* band, int n, int b, double* x);
void backward_band_cholesky(const double* band, int n, int b, double* x);

}  // namespace kesp
