#pragma once
// Blocked factorisation of a symmetric band (the LDLt and Cholesky solvers share it). Row r of
// the band keeps K(r, j), j <= r, at position j - r + b (from 1), the diagonal last.

namespace kesp {

struct Kesp;

enum class BandFactor { Ldlt, Cholesky };
// The kernel of the update below a panel: the widest the processor runs (Best), or at most the
// named one (a processor without it falls back to the next narrower). All give the same
// factors, bit for bit: the update is one correctly rounded fused multiply-subtract per term on
// every kernel (the vector kernels need FMA; the base kernel calls std::fma).
enum class BandKernel { Best, Avx512, Avx2, Base };

// Factorises rows 1..n of a band of half width b in place: L below the diagonal with D on it
// (Ldlt), or L with its own diagonal (Cholesky). Columns are taken in panels; the rows below a
// panel are updated with one product per panel, so every row of the band is read once per panel
// instead of once per equation. Ldlt stops the run at a pivot that is not finite or whose
// magnitude is not above 1.0e-12 times its assembled diagonal's; Cholesky at a pivot that is not
// positive. The panel buffers live in k.mat.BANDWORK, grown only.
void factor_band_blocked(Kesp& k, double* band, int n, int b, BandFactor kind, BandKernel kernel = BandKernel::Best);

}  // namespace kesp
