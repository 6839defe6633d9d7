#pragma once
// Point routines the rotation-free shells share: logarithmic strains of an in-plane metric, the
// stress conversion that goes with them, and one projection step of a point onto a bilinear
// four-node surface.
#include <string_view>

namespace tarsk {

struct C_INPUT;

// U (U11, U22, U12), the metric of a shell point in local axes, becomes the logarithmic strains
// (E11, E22, 2 E12); cphi, sphi turn the first local axis to the first principal direction;
// lambda the principal stretches, lambda[0] >= lambda[1]. A metric with an eigenvalue that is
// not positive writes four records naming CALLER to the log, raises FLAG and returns the
// Green-Lagrange strain of the metric with lambda (1, 1), cphi 1, sphi 0, so that callers go on
// with defined values. FLAG is never cleared.
void LGST14(C_INPUT& c, double* u, double& cphi, double& sphi, double* lambda, std::string_view caller,
            int& flag);

// The logarithmic strain of an in-plane metric in closed form, without its principal frame:
// E = ln(det U)/4 I + L/2 dev U, with L = (ln l1^2 - ln l2^2) / (l1^2 - l2^2) (l: the principal
// stretches). Close stretches take series, so there is neither trigonometry nor a singular
// quotient; the logarithms themselves are series while the area change is moderate.
struct LogMetric {
  double u[3] = {1.0, 1.0, 0.0};  // U11, U22, U12
  double det = 1.0;               // det U
  double L = 1.0;                 // see above; 1/a at equal stretches (a = (U11 + U22)/2)
  double g = 0.0;                 // (L - a/det) / r^2 with r^2 = ((U11 - U22)/2)^2 + U12^2
};

// E (E11, E22, 2 E12) and M from the metric U. False, with E and M untouched, when an
// eigenvalue of U is not positive (or U is not a number).
bool log_metric(const double* u, LogMetric& m, double* e);

// S, conjugate to the Green-Lagrange strain, from T (T11, T22, T12), conjugate to the
// logarithmic strain of the metric M: S = sym(U^-1 T) + g w (U12, -U12, -(U11 - U22)/2),
// w = (T11 - T22)/2 U12 - T12 (U11 - U22)/2. In the principal frame this is S_aa = T_aa / l_a^2,
// S_12 = L T_12.
void log_stress_to_green(const LogMetric& m, const double* t, double* s);

// The principal frame of the metric M: cphi, sphi turn the first local axis to the larger
// stretch; lambda the principal stretches, lambda[0] >= lambda[1].
void principal_frame(const LogMetric& m, double& cphi, double& sphi, double* lambda);

// One Newton step of the projection of P onto the bilinear surface through the corners X
// (3 x 4, column by corner; corners at (xi, eta) = (-1, -1), (1, -1), (1, 1), (-1, 1)).
// xi, eta: start in, updated out. N: the shape values at the updated point when UPDATE is
// true, at the start point otherwise.
void PROJQ4(const double* p, const double* x, double& xi, double& eta, double* n, bool update);

}  // namespace tarsk
