#pragma once
// Point routines the rotation-free shells share: logarithmic strains of an in-plane metric and
// one projection step of a point onto a bilinear four-node surface.
#include <string_view>

namespace tarsk {

struct C_INPUT;

// U (U11, U22, U12), the metric of a shell point in local axes, becomes the logarithmic strains
// (E11, E22, 2 E12); cphi, sphi turn the first local axis to the first principal direction;
// lambda the principal stretches, lambda[0] >= lambda[1]. A metric with a negative eigenvalue
// writes four records naming CALLER to the log, raises FLAG and returns the Green-Lagrange
// strain of the metric with lambda (1, 1), cphi 1, sphi 0, so that callers go on with defined
// values. FLAG is never cleared.
void LGST14(C_INPUT& c, double* u, double& cphi, double& sphi, double* lambda, std::string_view caller,
            int& flag);

// One Newton step of the projection of P onto the bilinear surface through the corners X
// (3 x 4, column by corner; corners at (xi, eta) = (-1, -1), (1, -1), (1, 1), (-1, 1)).
// xi, eta: start in, updated out. N: the shape values at the updated point when UPDATE is
// true, at the start point otherwise.
void PROJQ4(const double* p, const double* x, double& xi, double& eta, double* n, bool update);

}  // namespace tarsk
