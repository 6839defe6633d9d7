/*
 * Turns the metric of a shell point into logarithmic strains and a principal frame, and moves
 * surface coordinates one step towards the projection of a point. LGST14 lets log_metric judge the
 * metric first and calls principal_frame only when that succeeds; otherwise it logs the metric and
 * returns substitute values. PROJQ4 is independent of both. No state is kept between calls, so
 * repeated projection steps rely on the caller passing xi and eta back in.
 */
#include "elements/shell_kernels/shell_strains.hpp"

#include <cmath>
#include <string>

#include "input/c_input.hpp"
#include "input/fatal_stops.hpp"
#include "veldran/list_directed.hpp"

namespace tarsk {

void principal_frame(const LogMetric& m, double& cphi, double& sphi, double* lambda) {
  // From the eigenvector of the larger eigenvalue, each branch free of cancellation; the
  // smaller stretch from the determinant for the same reason.
  const double* u = m.u;
  const double a = (u[0] + u[1]) / 2.0, b = (u[0] - u[1]) / 2.0;
  const double r = std::sqrt(u[2] * u[2] + b * b);
  // Equal stretches leave the direction open and would divide by zero below, so the local axes
  // serve as the frame.
  if (r == 0.0) {
    cphi = 1.0;
    sphi = 0.0;
  } else if (b >= 0.0) {
    cphi = std::sqrt((r + b) / (2.0 * r));
    sphi = u[2] / std::sqrt(2.0 * r * (r + b));
  } else {
    cphi = std::fabs(u[2]) / std::sqrt(2.0 * r * (r - b));
    sphi = std::copysign(std::sqrt((r - b) / (2.0 * r)), u[2]);
  }
  lambda[0] = std::sqrt(a + r);
  // For U = (1.44, 1, 0), a + r is 1.44 and det is 1.44, giving stretches 1.2 and 1.
  lambda[1] = std::sqrt(m.det / (a + r));
}

void LGST14(C_INPUT& c, double* u, double& cphi, double& sphi, double* lambda, std::string_view caller,
            int& flag) {
  LogMetric m;
  double e[3];
  if (log_metric(u, m, e)) {
    principal_frame(m, cphi, sphi, lambda);
    u[0] = e[0], u[1] = e[1], u[2] = e[2];
    return;
  }
  const double a = (u[0] + u[1]) / 2.0, b = (u[0] - u[1]) / 2.0;
  const double r = std::sqrt(u[2] * u[2] + b * b);
  if (c.log != nullptr) {
    std::ostream& log = *c.log;
    veldran::write_list(log, " Excessively distorted mesh, negative eigen-value detected");
    veldran::write_list(log, " U^2 = ", u[0], u[1], u[2]);
    veldran::write_list(log, " l1 = ", a + r, " l2 = ", a - r);
    std::string name(caller);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    veldran::write_list(log, " CALLED FROM ", name);
    if (!log) RUNEN2(c, "");
  }
  flag = 1;
  // An inverted point has no stretches: the callers go on with the metric's Green-Lagrange
  // strain and an unstretched, unrotated frame.
  u[0] = (u[0] - 1.0) / 2.0;
  // u[2] needs no change: the Green-Lagrange shear 2 E12 equals U12.
  u[1] = (u[1] - 1.0) / 2.0;
  cphi = 1.0;
  sphi = 0.0;
  lambda[0] = lambda[1] = 1.0;
}

void PROJQ4(const double* p, const double* x, double& xi, double& eta, double* n, bool update) {
  const double xs[4] = {-1.0, 1.0, 1.0, -1.0}, es[4] = {-1.0, -1.0, 1.0, 1.0};
  double dxi[4], deta[4];
  for (int a = 0; a < 4; ++a) {
    n[a] = (1.0 + xs[a] * xi) * (1.0 + es[a] * eta) / 4.0;
    dxi[a] = xs[a] * (1.0 + es[a] * eta) / 4.0;
    deta[a] = es[a] * (1.0 + xs[a] * xi) / 4.0;
  }
  double r[3], a1[3], a2[3];
  for (int i = 0; i < 3; ++i) {
    double s = 0.0, d1 = 0.0, d2 = 0.0;
    for (int a = 0; a < 4; ++a) {
      s += n[a] * x[i + 3 * a];
      d1 += dxi[a] * x[i + 3 * a];
      d2 += deta[a] * x[i + 3 * a];
    }
    r[i] = p[i] - s;
    a1[i] = d1;
    a2[i] = d2;
  }
  double nn[3] = {a1[1] * a2[2] - a1[2] * a2[1], a1[2] * a2[0] - a1[0] * a2[2], a1[0] * a2[1] - a1[1] * a2[0]};
  const double d = std::sqrt(nn[0] * nn[0] + nn[1] * nn[1] + nn[2] * nn[2]);
  for (double& v : nn) v /= d;
  // b1 / d and b2 / d are dual to the tangents a1 and a2: b1 is normal to a2 and b1 . a1 = d, so
  // each coordinate takes its own part of the residual and the part along the normal drops out.
  const double b1[3] = {a2[1] * nn[2] - a2[2] * nn[1], a2[2] * nn[0] - a2[0] * nn[2], a2[0] * nn[1] - a2[1] * nn[0]};
  const double b2[3] = {nn[1] * a1[2] - nn[2] * a1[1], nn[2] * a1[0] - nn[0] * a1[2], nn[0] * a1[1] - nn[1] * a1[0]};
  // The result is not limited to [-1, 1]; a point beyond an edge gets coordinates outside the
  // element.
  xi += (b1[0] * r[0] + b1[1] * r[1] + b1[2] * r[2]) / d;
  eta += (b2[0] * r[0] + b2[1] * r[1] + b2[2] * r[2]) / d;
  if (update) {
    n[0] = (1.0 - xi - eta + xi * eta) / 4.0;
    n[1] = (1.0 + xi - eta - xi * eta) / 4.0;
    n[2] = (1.0 + xi + eta + xi * eta) / 4.0;
    n[3] = (1.0 - xi + eta - xi * eta) / 4.0;
  }
}

}  // namespace tarsk
