#pragma once
// Steps of the serial iteration of one serial-parallel layer that the 3D solids (order 6) and
// the 2D family (order 4) take alike, in layer axes: component 1 (along the fibre) parallel, the
// others serial. Vectors of N, matrices N x N column-major.
#include <cmath>

namespace kesp {

// Euclidean norm of the serial part (components 2 to N) of a vector, summed in index order.
template <int N>
double serial_norm_sp(const double* v) {
  double s = 0.0;
  for (int i = 1; i < N; ++i) s += v[i] * v[i];
  return std::sqrt(s);
}

// The matrix strain mstrat (layer axes) at which the serial stresses of matrix and fibre stay
// equal, to first order in their tangents, when the layer strain moves from the converged one
// (of mstra0, fstra0, layer axes) to lstrat: the serial increment solves
// (pfib Cm_SS + pmat Cf_SS) d = pfib (Cf - Cm)_PS d_P + Cf_SS d_layer,S; ai is the inverse of
// that serial block ((N-1) x (N-1)).
template <int N>
void predict_serial_strain_sp(const double* lstrat, const double* mstra0, const double* fstra0, const double* cmat,
                              const double* cfib, double pmat, double pfib, const double* ai, double* mstrat) {
  constexpr int S = N - 1;
  double oldstrat[N], incstrat[N];
  oldstrat[0] = mstra0[0];
  for (int i = 1; i < N; ++i) oldstrat[i] = mstra0[i] * pmat + fstra0[i] * pfib;
  for (int i = 0; i < N; ++i) incstrat[i] = lstrat[i] - oldstrat[i];
  double vec1[S], vec2[S], vec3[S];
  for (int j = 0; j < S; ++j) vec1[j] = (cfib[(j + 1) * N] - cmat[(j + 1) * N]) * pfib;
  for (int i = 0; i < S; ++i) {
    double s = 0.0;
    for (int l = 0; l < S; ++l) s += cfib[(i + 1) + (l + 1) * N] * incstrat[l + 1];
    vec2[i] = s;
  }
  for (int i = 0; i < S; ++i) vec3[i] = vec1[i] * incstrat[0] + vec2[i];
  mstrat[0] = mstra0[0] + incstrat[0];
  for (int i = 0; i < S; ++i) {
    double s = 0.0;
    for (int l = 0; l < S; ++l) s += ai[i + l * S] * vec3[l];
    mstrat[i + 1] = mstra0[i + 1] + s;
  }
}

// 1 when the serial stresses of matrix (mloc) and fibre (floc), both in layer axes, agree
// within 1e-4 of the smaller one: mfstre receives their difference, residual the norm of its
// serial part and tolerance the bound it is held to. An unstressed layer takes the smaller
// serial stress the tangents give for the serial layer strain. Serial stresses that vanish
// beside a parallel one are known only to the round-off of the whole stress (a layer pulled
// along its fibres): the reference stays above 1e-8 of it, and above single-precision 1e-10.
template <int N>
int serial_stresses_agree_sp(const double* lstrat, const double* cmat, const double* cfib, const double* mloc,
                             const double* floc, double* mfstre, double& residual, double& tolerance) {
  double reference = std::fmin(serial_norm_sp<N>(mloc), serial_norm_sp<N>(floc));
  if (reference == 0.0) {
    double vm[N] = {}, vf[N] = {};
    for (int i = 1; i < N; ++i) {
      for (int j = 1; j < N; ++j) {
        vm[i] += cmat[i + j * N] * lstrat[j];
        vf[i] += cfib[i + j * N] * lstrat[j];
      }
    }
    reference = std::fmin(serial_norm_sp<N>(vm), serial_norm_sp<N>(vf));
  }
  const double whole =
      std::fmax(std::hypot(mloc[0], serial_norm_sp<N>(mloc)), std::hypot(floc[0], serial_norm_sp<N>(floc)));
  if (reference < 1.0e-8 * whole) reference = 1.0e-8 * whole;
  constexpr double kFloor = 1.000000013351432e-10;  // single-precision 1e-10
  if (reference < kFloor) reference = kFloor;
  tolerance = reference * 1.0e-4;
  for (int i = 0; i < N; ++i) mfstre[i] = mloc[i] - floc[i];
  residual = serial_norm_sp<N>(mfstre);
  return tolerance >= residual ? 1 : 0;
}

}  // namespace kesp
