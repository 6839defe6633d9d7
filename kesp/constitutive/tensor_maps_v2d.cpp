// Push-forward, pull-back and inversion for the 2D family.
#include "constitutive/tensor_maps_v2d.hpp"

#include "constitutive/tensor_maps.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "numerics/kernels.hpp"

namespace kesp {

namespace {

// Moves 2D stresses, strains and constitutive matrices through a 3x3 deformation gradient and
// inverts small matrices. The mode given to pfb_str_v2d_ or pfb_c_v2d_ decides which of F, its
// inverse and their transposes stand on each side; shared kernels then form the product over four
// components. The inverse is taken from a local copy of the gradient, and only in modes that use
// it, so a singular gradient goes unnoticed in the others. Results replace the input in place.
constexpr int kPlaneComponents = 4;

void transpose_3x3(const double* a, double* t) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) t[i + j * 3] = a[j + i * 3];
  }
}

// F^-1 of a deformation gradient through the 2D inversion.
void inverse_gradient(Kesp& k, const double* f, double* fin) {
  double copy[9], aux[9];
  for (int i = 0; i < 9; ++i) copy[i] = f[i];
  invert_v2d_(k, 3, copy, fin, aux);
}

}  // namespace

void provec_v2d_(const double* m, double* v, int mode, int n) {
  if (mode != 1 && mode != 2) return;
  if (n > kPlaneComponents) n = kPlaneComponents;
  double r[kPlaneComponents];
  for (int i = 0; i < n; ++i) {
    double s = 0.0;
    for (int j = 0; j < n; ++j) s += m[i + j * 4] * (mode == 1 ? v[j] : 1.0);
    // Mode 2 multiplies the row sum by v(i) after the loop, so each entry depends on its own old
    // value alone.
    r[i] = mode == 1 ? s : s * v[i];
  }
  for (int i = 0; i < n; ++i) v[i] = r[i];
}

void p_fb_2_v2d_(double* v, const double* a, const double* b) {
  map_tensor_vector(kPlaneComponents, v, a, b);
}

void pfb_str_v2d_(Kesp& k, double* v, const double* f, int mode) {
  if (mode < 1 || mode > 4) return;
  double ft[9], fin[9], fint[9];
  transpose_3x3(f, ft);
  if (mode == 2 || mode == 3) {
    inverse_gradient(k, f, fin);
    transpose_3x3(fin, fint);
  }
  // The kernel expects tensor shear, so strain modes halve entry 2 first and double it last;
  // leaving out either step would change the shear by a factor of two.
  const bool strain = mode >= 3;
  if (strain) v[2] *= 0.5;
  switch (mode) {
    case 1:
      p_fb_2_v2d_(v, f, ft);
      break;
    case 2:
      p_fb_2_v2d_(v, fin, fint);
      break;
    case 3:
      p_fb_2_v2d_(v, fint, fin);
      break;
    default:
      p_fb_2_v2d_(v, ft, f);
      break;
  }
  if (strain) v[2] *= 2.0;
}

void p_fb_4_v2d_(double* d, const double* f1, const double* f2, const double* f3, const double* f4) {
  map_constitutive_matrix(kPlaneComponents, kPlaneComponents, d, f1, f2, f3, f4);
}

void pfb_c_v2d_(Kesp& k, double* d, const double* f, int mode) {
  if (mode < 1 || mode > 6) return;
  double ft[9], fin[9], fint[9];
  transpose_3x3(f, ft);
  // Each mode from 2 to 6 has the inverse or its transpose on at least one side; mode 1 needs F
  // alone.
  if (mode != 1) {
    inverse_gradient(k, f, fin);
    transpose_3x3(fin, fint);
  }
  const double* left[6] = {f, fin, fint, ft, f, fin};
  const double* right[6] = {f, fin, f, fin, fint, ft};
  const double* a = left[mode - 1];
  const double* b = right[mode - 1];
  p_fb_4_v2d_(d, a, a, b, b);
}

void invert_v2d_(Kesp& k, int n, double* a, double* ainv, double* aux) {
  if (n <= 0) return;
  double pivot = 0.0;
  if (!gauss_jordan_inverse(n, a, ainv, aux, pivot)) {
    stop_v2d(k, "  >>>> ERROR EN LA RUTINA DE INVERSION DE MATRICES", "", pivot, kInversionPivotLimit);
  }
}

}  // namespace kesp
