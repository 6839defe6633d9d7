// Rotation of constitutive matrices to and from layer axes.
#include "composite/layer_rotation.hpp"

namespace kesp {

namespace {
// Axis pair (from 0) of each vector component.
constexpr int kPairA[6] = {0, 1, 0, 2, 0, 1};
constexpr int kPairB[6] = {0, 1, 1, 2, 2, 2};

// new_rotm_ of order N (4 or 6): entry (i, j) is Q(a_i, a_j) Q(b_i, b_j), plus
// Q(a_i, b_j) Q(b_i, a_j) for a shear column j.
template <int N>
void stress_rotation(const double* q, double* t) {
#pragma GCC unroll 36
  for (int k = 0; k < N * N; ++k) {
    const int i = k % N, j = k / N;
    const int ai = kPairA[i], bi = kPairB[i], aj = kPairA[j], bj = kPairB[j];
    double v = q[ai + aj * 3] * q[bi + bj * 3];
    if (aj != bj) v += q[ai + bj * 3] * q[bi + aj * 3];
    t[k] = v;
  }
}

// d := T d T^T, order N; every sum runs over its index in increasing order.
template <int N>
void rotate_matrix(double* d, const double* t) {
  double w[N * N] = {};
  for (int j = 0; j < N; ++j) {
    for (int l = 0; l < N; ++l) {
      const double tjl = t[j + l * N];
      for (int i = 0; i < N; ++i) w[i + j * N] += d[i + l * N] * tjl;
    }
  }
  for (int j = 0; j < N; ++j) {
    double col[N] = {};
    for (int l = 0; l < N; ++l) {
      const double wlj = w[l + j * N];
      for (int i = 0; i < N; ++i) col[i] += t[i + l * N] * wlj;
    }
    for (int i = 0; i < N; ++i) d[i + j * N] = col[i];
  }
}

// v := T^T v (transposed) or T v, order N.
template <int N>
void rotate_vector(double* v, const double* t, bool transposed) {
  double w[N] = {};
  if (transposed) {
    for (int i = 0; i < N; ++i) {
      double s = 0.0;
      for (int l = 0; l < N; ++l) s += t[l + i * N] * v[l];
      w[i] = s;
    }
  } else {
    for (int l = 0; l < N; ++l) {
      const double vl = v[l];
      for (int i = 0; i < N; ++i) w[i] += t[i + l * N] * vl;
    }
  }
  for (int i = 0; i < N; ++i) v[i] = w[i];
}

// q := r (plain) or r^T.
void axes_of(const double* r, bool plain, double* q) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) q[i + j * 3] = plain ? r[i + j * 3] : r[j + i * 3];
  }
}

}  // namespace

void new_rotm_(const double* q, double* t, int n) {
  if (n == 6) {
    stress_rotation<6>(q, t);
  } else if (n == 4) {
    stress_rotation<4>(q, t);
  } else {
    for (int i = 0; i < n * n; ++i) t[i] = 0.0;
  }
}

void rotm_sp_(double* d, const double* r, int n, int idir) {
  if (n <= 0 || n > 6) return;
  double q[9], t[36];
  axes_of(r, idir != 1, q);
  if (n == 6) {
    stress_rotation<6>(q, t);
    rotate_matrix<6>(d, t);
  } else if (n == 4) {
    stress_rotation<4>(q, t);
    rotate_matrix<4>(d, t);
  } else {
    // No rotation of this order: T is zero.
    for (int i = 0; i < n * n; ++i) d[i] = 0.0;
  }
}

void rotv_sp_(double* v, const double* r, int n, int idir, int kind) {
  if (n <= 0 || n > 6) return;
  // The strain of global-to-layer and the stress of layer-to-global take R, the others R^T.
  const bool plain = (kind == 1) == (idir == 1);
  double q[9], t[36];
  axes_of(r, plain, q);
  if (n == 6) {
    stress_rotation<6>(q, t);
    rotate_vector<6>(v, t, kind == 1);
  } else if (n == 4) {
    stress_rotation<4>(q, t);
    rotate_vector<4>(v, t, kind == 1);
  } else {
    for (int i = 0; i < n; ++i) v[i] = 0.0;
  }
}

}  // namespace kesp
