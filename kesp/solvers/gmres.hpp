#pragma once
// The element-by-element GMRES solver of the 3D solid family: only the right-hand side and the
// diagonal are assembled; every product with the matrix is formed element by element. The
// equations are scaled by the diagonal and solved by restarted GMRES (NKRYLO, NITER, TOLER).

namespace kesp {

struct Kesp;

// Solves the iteration's equations (selector 1: loads of the iteration into ASDIS; other
// values: reference loads into DISPM(., 1)).
void gmres_v3d_(Kesp& k, int selector);
// Restarted GMRES(m) on the n scaled equations of right-hand side b (scaled in place); the
// solution is left in X. Stops through gmerr_ when maxit iterations do not converge.
void solv_gmr_v3d_(Kesp& k, int n, double* b, int maxit, int m);
// y = b - D^-1 K x (mode 1) or y = D^-1 K x (other modes), K formed element by element.
void ax_(Kesp& k, const double* x, int n, double* y, const double* b, int mode);
// The stop after the iteration limit.
[[noreturn]] void gmerr_(Kesp& k);

}  // namespace kesp
