// Voigt-form mappings of second- and fourth-order tensors; then the push-forward, pull-back and
// inversion of the 2D family.
#include "constitutive/tensor_maps.hpp"

#include "constitutive/tensor_maps_v2d.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "numerics/kernels.hpp"

namespace kesp {

// Index pair (i, j) of each Voigt component, from 0.
inline constexpr int kVoigtI[6] = {0, 1, 0, 2, 0, 1};
// Read with kVoigtI, entry 2 is the pair (0, 1) and entry 3 is (2, 2). The first four pairs are
// the 2D order xx, yy, xy, zz, so the same kernels serve the plane family with n = 4.
inline constexpr int kVoigtJ[6] = {0, 1, 1, 2, 2, 2};

// The 6x6 matrix of the map T -> A T B on Voigt components, off-diagonal pairs counted twice.
void voigt_pair_matrix(int n, const double* a, const double* b, bool transpose_second, double* out) {
  // Columns of out stay 6 apart whatever n is, and entries outside the leading n x n block are not
  // set. Callers must use the same stride and stay inside that block.
  for (int p = 0; p < n; ++p) {
    const int i = kVoigtI[p], j = kVoigtJ[p];
    for (int q = 0; q < n; ++q) {
      const int ia = kVoigtI[q], ib = kVoigtJ[q];
      // second factor: B(b, j) for the second-order map, F2(j, b) for the fourth-order one
      auto second = [&](int row, int col) { return transpose_second ? b[col + row * 3] : b[row + col * 3]; };
      double v = a[i + ia * 3] * second(ib, j);
      // An off-diagonal component stands for both T(a, b) and T(b, a), so the tensor must be
      // symmetric. For A = F, B = F^T and a simple shear F(0, 1) = g, the xx row gets 2g in the xy
      // column: xx' = xx + 2g xy + g^2 yy.
      if (ia != ib) v += a[i + ib * 3] * second(ia, j);
      out[p + q * 6] = v;
    }
  }
}

void map_tensor_vector(int n, double* v, const double* a, const double* b) {
  double m[36];
  voigt_pair_matrix(n, a, b, false, m);
  double t[6] = {};
  for (int p = 0; p < n; ++p) {
    double s = 0.0;
    for (int q = 0; q < n; ++q) s += m[p + q * 6] * v[q];
    t[p] = s;
  }
  // Each result needs all the old components, so v is overwritten only after the last sum.
  for (int p = 0; p < n; ++p) v[p] = t[p];
}

void p_fb_2_v3d_(const Kesp& k, double* v, const double* a, const double* b) {
  map_tensor_vector(k.ent.NSTR1, v, a, b);
}

void transpose3(const double* a, double* t) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) t[i + j * 3] = a[j + i * 3];
  }
}

void pfb_str_v3d_(Kesp& k, double* v, const double* f, int kind) {
  double fin[9], aux[9], ft[9], fint[9];
  double fcopy[9];
  for (int i = 0; i < 9; ++i) fcopy[i] = f[i];
  transpose3(f, ft);
  // Only kinds 2 and 3 invert f; fin and fint stay unset for the others, which must not read them.
  if (kind == 2 || kind == 3) {
    invert3d_(k, 3, fcopy, fin, aux);
    transpose3(fin, fint);
  }
  const int n = k.ent.NSTR1;
  const bool strain = kind == 3 || kind == 4;
  // The kernel works on tensor shears, while strains carry engineering ones: 0.02 goes in as 0.01
  // and is doubled on return. Entry 3 is a normal component and is never scaled; entries 4 and up
  // are scaled for NTYPE 6 only.
  auto scale_shears = [&](double factor) {
    if (n >= 3) v[2] *= factor;
    if (k.ent.NTYPE == 6) {
      for (int p = 4; p < n; ++p) v[p] *= factor;
    }
  };
  if (strain) scale_shears(0.5);
  switch (kind) {
    case 1:
      p_fb_2_v3d_(k, v, f, ft);
      break;
    case 2:
      p_fb_2_v3d_(k, v, fin, fint);
      break;
    case 3:
      p_fb_2_v3d_(k, v, fint, fin);
      break;
    case 4:
      p_fb_2_v3d_(k, v, ft, f);
      break;
    default:
      break;
  }
  if (strain) scale_shears(2.0);
}

// Computes A1 c A2^T, where A1 is built from f1, f2 and A2 from f3, f4. Two strides meet here: c
// is read and written with ld, while the local matrices use 6.
void map_constitutive_matrix(int n, int ld, double* c, const double* f1, const double* f2, const double* f3,
                             const double* f4) {
  double a1[36], a2[36], t[36];
  voigt_pair_matrix(n, f1, f2, true, a1);
  voigt_pair_matrix(n, f3, f4, true, a2);
  for (int p = 0; p < n; ++p) {
    for (int r = 0; r < n; ++r) {
      double s = 0.0;
      for (int q = 0; q < n; ++q) {
        double inner = 0.0;
        for (int u = 0; u < n; ++u) inner += c[q + u * ld] * a2[r + u * 6];
        s += a1[p + q * 6] * inner;
      }
      t[p + r * 6] = s;
    }
  }
  // The copy back waits for the whole product, because each new entry draws on the full old block.
  for (int p = 0; p < n; ++p) {
    for (int r = 0; r < n; ++r) c[p + r * ld] = t[p + r * 6];
  }
}

void p_fb_4_v3d_(const Kesp& k, double* c, const double* f1, const double* f2, const double* f3,
                 const double* f4) {
  map_constitutive_matrix(k.ent.NSTR1, 6, c, f1, f2, f3, f4);
}

// One matrix serves all four index positions, so the fourth-order map stays consistent with the
// stress map of the same kind. Any other kind leaves c as it is.
void pfb_c_v3d_(Kesp& k, double* c, const double* f, int kind) {
  if (kind == 1) {
    p_fb_4_v3d_(k, c, f, f, f, f);
  } else if (kind == 2) {
    double fcopy[9], fin[9], aux[9];
    for (int i = 0; i < 9; ++i) fcopy[i] = f[i];
    invert3d_(k, 3, fcopy, fin, aux);
    p_fb_4_v3d_(k, c, fin, fin, fin, fin);
  }
}

}  // namespace kesp

namespace kesp {

void p_fb_2_b3d_(const Kesp& k, double* v, const double* a, const double* b) { p_fb_2_v3d_(k, v, a, b); }

void p_fb_4_b3d_(const Kesp& k, double* c, const double* f1, const double* f2, const double* f3,
                 const double* f4) {
  p_fb_4_v3d_(k, c, f1, f2, f3, f4);
}

void pfb_c_b3d_(Kesp& k, double* c, const double* f, int kind) { pfb_c_v3d_(k, c, f, kind); }

namespace {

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

// n above 4 is cut to 4, the size of the local result. For a row (2, 3) and v = (10, 1), mode 1
// gives 23 in the first entry and mode 2 gives (2 + 3) 10 = 50.
void provec_v2d_(const double* m, double* v, int mode, int n) {
  if (mode != 1 && mode != 2) return;
  if (n > kPlaneComponents) n = kPlaneComponents;
  double r[kPlaneComponents];
  for (int i = 0; i < n; ++i) {
    double s = 0.0;
    for (int j = 0; j < n; ++j) s += m[i + j * 4] * (mode == 1 ? v[j] : 1.0);
    r[i] = mode == 1 ? s : s * v[i];
  }
  for (int i = 0; i < n; ++i) v[i] = r[i];
}

void p_fb_2_v2d_(double* v, const double* a, const double* b) {
  map_tensor_vector(kPlaneComponents, v, a, b);
}

void pfb_str_v2d_(Kesp& k, double* v, const double* f, int mode) {
  // Unknown modes leave before any inversion, so the default case below can only be mode 4.
  if (mode < 1 || mode > 4) return;
  double ft[9], fin[9], fint[9];
  transpose_3x3(f, ft);
  if (mode == 2 || mode == 3) {
    inverse_gradient(k, f, fin);
    transpose_3x3(fin, fint);
  }
  // Modes 3 and 4 take strains: the engineering shear is halved to a tensor component for the map
  // and restored afterwards.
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
  if (mode != 1) {
    inverse_gradient(k, f, fin);
    transpose_3x3(fin, fint);
  }
  // The tables hold addresses only, so in mode 1 the unset fin and fint are never read. Mode 4,
  // for example, picks F^T for the first index pair and F^-1 for the second. A new mode needs an
  // entry in both tables and a wider range check.
  const double* left[6] = {f, fin, fint, ft, f, fin};
  const double* right[6] = {f, fin, f, fin, fint, ft};
  const double* a = left[mode - 1];
  const double* b = right[mode - 1];
  p_fb_4_v2d_(d, a, a, b, b);
}

void invert_v2d_(Kesp& k, int n, double* a, double* ainv, double* aux) {
  if (n <= 0) return;
  double pivot = 0.0;
  // A failed elimination reports the offending pivot and the limit through the 2D stop; a size of
  // zero or less returns with ainv untouched.
  if (!gauss_jordan_inverse(n, a, ainv, aux, pivot)) {
    stop_v2d(k, "  >>>> ERROR EN LA RUTINA DE INVERSION DE MATRICES", "", pivot, kInversionPivotLimit);
  }
}

}  // namespace kesp
