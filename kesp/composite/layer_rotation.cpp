// Rotation of constitutive matrices to and from layer axes.
#include "composite/layer_rotation.hpp"

namespace kesp {

namespace {
// Axis pair (from 0) of each vector component.
constexpr int kPairA[6] = {0, 1, 0, 2, 0, 1};
constexpr int kPairB[6] = {0, 1, 1, 2, 2, 2};
}  // namespace

void new_rotm_(const double* q, double* t, int n) {
  for (int i = 0; i < n * n; ++i) t[i] = 0.0;
  if (n != 4 && n != 6) return;
  auto Q = [q](int i, int j) { return q[i + j * 3]; };
  for (int i = 0; i < n; ++i) {
    const int ai = kPairA[i], bi = kPairB[i];
    for (int j = 0; j < n; ++j) {
      const int aj = kPairA[j], bj = kPairB[j];
      double v = Q(ai, aj) * Q(bi, bj);
      if (aj != bj) v += Q(ai, bj) * Q(bi, aj);
      t[i + j * n] = v;
    }
  }
}

void rotm_sp_(double* d, const double* r, int n, int idir) {
  if (n <= 0 || n > 6) return;
  double q[9];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) q[i + j * 3] = idir == 1 ? r[j + i * 3] : r[i + j * 3];
  }
  double t[36], w[36];
  new_rotm_(q, t, n);
  // w = d T^T, then d = T w.
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      double s = 0.0;
      for (int l = 0; l < n; ++l) s += d[i + l * n] * t[j + l * n];
      w[i + j * n] = s;
    }
  }
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      double s = 0.0;
      for (int l = 0; l < n; ++l) s += t[i + l * n] * w[l + j * n];
      d[i + j * n] = s;
    }
  }
}

void rotv_sp_(double* v, const double* r, int n, int idir, int kind) {
  if (n <= 0 || n > 6) return;
  // The strain of global-to-layer and the stress of layer-to-global take R, the others R^T.
  const bool plain = (kind == 1) == (idir == 1);
  double q[9];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) q[i + j * 3] = plain ? r[i + j * 3] : r[j + i * 3];
  }
  double t[36], w[6];
  new_rotm_(q, t, n);
  for (int i = 0; i < n; ++i) {
    double s = 0.0;
    for (int l = 0; l < n; ++l) s += (kind == 1 ? t[l + i * n] : t[i + l * n]) * v[l];
    w[i] = s;
  }
  for (int i = 0; i < n; ++i) v[i] = w[i];
}

}  // namespace kesp
