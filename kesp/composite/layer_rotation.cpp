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
// The column sums unroll fully so that each column is summed in registers.
template <int N>
void rotate_matrix(double* d, const double* t) {
  double w[N * N];
  for (int j = 0; j < N; ++j) {
    double col[N] = {};
#pragma GCC unroll 6
    for (int l = 0; l < N; ++l) {
      const double tjl = t[j + l * N];
#pragma GCC unroll 6
      for (int i = 0; i < N; ++i) col[i] += d[i + l * N] * tjl;
    }
    for (int i = 0; i < N; ++i) w[i + j * N] = col[i];
  }
  for (int j = 0; j < N; ++j) {
    double col[N] = {};
#pragma GCC unroll 6
    for (int l = 0; l < N; ++l) {
      const double wlj = w[l + j * N];
#pragma GCC unroll 6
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
#pragma GCC unroll 6
    for (int i = 0; i < N; ++i) {
      double s = 0.0;
#pragma GCC unroll 6
      for (int l = 0; l < N; ++l) s += t[l + i * N] * v[l];
      w[i] = s;
    }
  } else {
#pragma GCC unroll 6
    for (int l = 0; l < N; ++l) {
      const double vl = v[l];
#pragma GCC unroll 6
      for (int i = 0; i < N; ++i) w[i] += t[i + l * N] * vl;
    }
  }
  for (int i = 0; i < N; ++i) v[i] = w[i];
}

// v := T v, order 6: each component summed over the columns in increasing order, as
// rotate_vector sums it.
void rotate_vector6(double* v, const double* t) {
  double w0 = 0.0, w1 = 0.0, w2 = 0.0, w3 = 0.0, w4 = 0.0, w5 = 0.0;
#pragma GCC unroll 6
  for (int l = 0; l < 6; ++l) {
    const double x = v[l];
    const double* c = t + 6 * l;
    w0 += c[0] * x;
    w1 += c[1] * x;
    w2 += c[2] * x;
    w3 += c[3] * x;
    w4 += c[4] * x;
    w5 += c[5] * x;
  }
  v[0] = w0;
  v[1] = w1;
  v[2] = w2;
  v[3] = w3;
  v[4] = w4;
  v[5] = w5;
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

void layer_rotation_of(LayerRotation& lr) {
  double q[9];
  axes_of(lr.r, true, q);
  stress_rotation<6>(q, lr.t[0]);
  axes_of(lr.r, false, q);
  stress_rotation<6>(q, lr.t[1]);
  for (int m = 0; m < 2; ++m) {
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) lr.tt[m][i + j * 6] = lr.t[m][j + i * 6];
    }
  }
}

void rotm_sp_(double* d, const LayerRotation& lr, int idir) { rotate_matrix<6>(d, lr.t[idir == 1 ? 1 : 0]); }

void rotv_sp_(double* v, const LayerRotation& lr, int idir, int kind) {
  const bool plain = (kind == 1) == (idir == 1);
  // A strain takes the transposed rotation: its columns are the rotation's rows, each
  // component summed in the same order.
  rotate_vector6(v, kind == 1 ? lr.tt[plain ? 0 : 1] : lr.t[plain ? 0 : 1]);
}

}  // namespace kesp
