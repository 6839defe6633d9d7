#pragma once
// The banded LU solver (K = L U, no row exchanges) of the implicit solver. Row i of the band
// store keeps K(i, j) for |j - i| < NTBANDA at position j - i + NTBANDA (row stride
// 2 NTBANDA - 1), so the matrix need not be symmetric.

namespace kesp {

struct Kesp;

// Assembly, factorisation when re-forming, forward reduction with L, then the back
// substitution and scatter into ASDIS (selector 1) or DISPM(., 1).
void solv_lu_v3d_(Kesp& k, int selector);
// Back substitution with U on ELOADG and the scatter into the selected result.
void s_upper_v3d_(Kesp& k, int selector);

// Factorisation and substitutions on a full band of n rows and half width b (stride 2b - 1).
// A pivot that is not finite or not above 1.0e-12 times its assembled diagonal stops the run.
void factor_band_lu(Kesp& k, double* band, int n, int b);
void forward_band_lu(const double* band, int n, int b, double* x);
void backward_band_lu(const double* band, int n, int b, double* x);

}  // namespace kesp
