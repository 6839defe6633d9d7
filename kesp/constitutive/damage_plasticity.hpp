#pragma once
// Damage combined with the backward-Euler plastic return (model codes 12 and 13), on the
// layer record VB2_V3D of the law call.

namespace kesp {

struct Kesp;

// Code 12: the simple damage of the elastic strain stratc - strapc, then the plastic return of
// the undamaged trial stress with the undamaged elastic matrix; the result is (1 - d) times the
// returned stress, the tangent the plastic return's. Arguments as the plastic return's.
void ecuag_v3d_(Kesp& k, double* sigma, const double* stresc, double* strapc, const double* presg, const double* d,
                double* sgtot, double volume, double* deepp, const double* aemx, const double* asmt,
                const double* rmatx, const double* aemxi, const double* asmti, const double* stratc,
                const double* stranc, const double* f, double n1, double n2);

// Code 13: the generalised damage of the trial stress, then the plastic return of the damaged
// trial stress (1 - d) sigma with the damaged elastic matrix (1 - d) D.
void ecuah_v3d_(Kesp& k, double* sigma, const double* stresc, double* strapc, const double* presg, const double* d,
                double* sgtot, double volume, double* deepp, const double* aemx, const double* asmt,
                const double* rmatx, const double* aemxi, const double* asmti, const double* stratc,
                const double* stranc, const double* f, double n1, double n2);

}  // namespace kesp
