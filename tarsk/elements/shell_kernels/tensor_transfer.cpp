// Six-node triangle shape functions and the transfer of symmetric 2 x 2 tensors between bases.
#include "elements/shell_kernels/shell_kernels.hpp"

namespace tarsk {

// Each function is 1 at its own node and 0 at the other five: entries 0 to 2 are the corners (s,
// t) = (0, 0), (1, 0), (0, 1), and 3 to 5 the midsides 0-1, 1-2, 2-0.
void SHAPE7(double s, double t, double* shape, double* deriv) {
  const double l = 1.0 - s - t;
  shape[0] = l * (2.0 * l - 1.0);
  shape[1] = s * (2.0 * s - 1.0);
  shape[2] = t * (2.0 * t - 1.0);
  shape[3] = 4.0 * s * l;
  shape[4] = 4.0 * s * t;
  shape[5] = 4.0 * t * l;
  // Since l = 1 - s - t, its derivative in s and in t is -1.
  const double ds[6] = {1.0 - 4.0 * l, 4.0 * s - 1.0, 0.0, 4.0 * (l - s), 4.0 * t, -4.0 * t};
  const double dt[6] = {1.0 - 4.0 * l, 0.0, 4.0 * t - 1.0, -4.0 * s, 4.0 * s, 4.0 * (l - t)};
  for (int i = 0; i < 6; ++i) {
    deriv[i] = ds[i];
    deriv[6 + i] = dt[i];
  }
}

// J is stored by columns. A and B must not overlap, as entries are written before all inputs are
// read.
void CONCAR(double* a, double* b, const double* j, int mode) {
  const double j11 = j[0], j21 = j[1], j12 = j[2], j22 = j[3];
  const double det = j11 * j22 - j12 * j21, d2 = det * det;
  switch (mode) {
    // B = J A J^T, with the third entry twice the shear component. J = diag(2, 1) takes (1, 1, 1)
    // to (4, 1, 2).
    case 1:
      b[0] = j11 * j11 * a[0] + j12 * j12 * a[1] + j11 * j12 * a[2];
      b[1] = j21 * j21 * a[0] + j22 * j22 * a[1] + j21 * j22 * a[2];
      b[2] = 2.0 * j11 * j21 * a[0] + 2.0 * j12 * j22 * a[1] + (j11 * j22 + j12 * j21) * a[2];
      break;
    // Inverse of mode 1; needs a nonzero determinant.
    case 2:
      a[0] = (j22 * j22 * b[0] + j12 * j12 * b[1] - j12 * j22 * b[2]) / d2;
      a[1] = (j21 * j21 * b[0] + j11 * j11 * b[1] - j11 * j21 * b[2]) / d2;
      a[2] = ((j11 * j22 + j12 * j21) * b[2] - 2.0 * j21 * j22 * b[0] - 2.0 * j11 * j12 * b[1]) / d2;
      break;
    // B = J^-T A J^-1, the third entry here being the plain shear component; also needs a nonzero
    // determinant.
    case 3:
      b[0] = (j22 * j22 * a[0] + j21 * j21 * a[1] - 2.0 * j21 * j22 * a[2]) / d2;
      b[1] = (j12 * j12 * a[0] + j11 * j11 * a[1] - 2.0 * j11 * j12 * a[2]) / d2;
      b[2] = ((j11 * j22 + j12 * j21) * a[2] - j12 * j22 * a[0] - j11 * j21 * a[1]) / d2;
      break;
    // Inverse of mode 3, A = J^T B J, without a division.
    case 4:
      a[0] = j11 * j11 * b[0] + j21 * j21 * b[1] + 2.0 * j11 * j21 * b[2];
      a[1] = j12 * j12 * b[0] + j22 * j22 * b[1] + 2.0 * j12 * j22 * b[2];
      a[2] = j11 * j12 * b[0] + j21 * j22 * b[1] + (j11 * j22 + j12 * j21) * b[2];
      break;
    // Any other mode leaves both tensors unchanged.
    default:
      break;
  }
}

}  // namespace tarsk
