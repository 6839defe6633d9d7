// Element-level smoothing of Gauss-point values to nodes: lumped and consistent
// projections and shape-weighted sums, with the inverse element size as weight.
#include "gauss/numerics.hpp"

namespace morvtojux {

// 1 / sum of the weights; false for an element of no size.
bool smoothing_volinv(int ngaus, const double* wgaus, double& volinv) {
  double sum = 0.0;
  for (int k = 0; k < ngaus; ++k) sum += wgaus[k];
  // Only a sum of exactly zero is refused, which includes ngaus = 0. volinv then keeps its old
  // value, and a negative sum passes with its sign.
  if (!(sum != 0.0)) return false;
  volinv = 1.0 / sum;
  return true;
}

// M(i, j) = sum over points of w N_i N_j.
double smoothing_mass(int i, int j, int ngaus, int nnods, const double* wgaus, const double* shape) {
  // The values of one point lie together, so node i at point k is shape[k * nnods + i].
  double m = 0.0;
  for (int k = 0; k < ngaus; ++k) m += wgaus[k] * shape[k * nnods + i] * shape[k * nnods + j];
  return m;
}

// Lumps the mass matrix: each diagonal entry becomes the inverse of its column sum, the rest 0.
// One point of weight 4 with four shape values of 0.25 gives sums of 4 * 4 * 0.0625 = 1, so each
// diagonal entry is 1. On false, minv is only partly filled.
bool SMOM05(int nnods, int ngaus, double* minv, const double* wgaus, const double* shape) {
  for (int j = 0; j < nnods; ++j) {
    double row = 0.0;
    for (int i = 0; i < nnods; ++i) row += smoothing_mass(i, j, ngaus, nnods, wgaus, shape);
    for (int i = 0; i < nnods; ++i) minv[j * nnods + i] = 0.0;
    if (row == 0.0) return false;
    minv[j * nnods + j] = 1.0 / row;
  }
  return true;
}

bool SMOM06(int ngaus, double* minv, const double* wgaus, const double* shape, int nnods) {
  double m[4][4] = {};
  // Three nodes take the closed form for linear shape functions and never read shape. Weights
  // summing to 12 give 2 on the diagonal and 1 elsewhere, hence det 4 and an inverse of 0.75 and
  // -0.25.
  if (nnods == 3) {
    double s = 0.0;
    for (int k = 0; k < ngaus; ++k) s += wgaus[k];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] = i == j ? s / 6.0 : s / 12.0;
  } else if (nnods == 4) {
    for (int i = 0; i < 4; ++i)
      for (int j = i; j < 4; ++j) m[i][j] = m[j][i] = smoothing_mass(i, j, ngaus, 4, wgaus, shape);
  } else {
    return false;
  }
  // Inverse by cofactors.
  auto minor3 = [&](int skip_r, int skip_c) {
    double a[3][3];
    // rr and cc count the rows and columns kept, so the minor is packed into the top left of a.
    for (int r = 0, rr = 0; r < nnods; ++r) {
      if (r == skip_r) continue;
      for (int c = 0, cc = 0; c < nnods; ++c) {
        if (c == skip_c) continue;
        a[rr][cc++] = m[r][c];
      }
      ++rr;
    }
    if (nnods == 3) return a[0][0] * a[1][1] - a[0][1] * a[1][0];
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  };
  double cof[4][4];
  double det = 0.0;
  for (int r = 0; r < nnods; ++r)
    for (int c = 0; c < nnods; ++c) cof[r][c] = ((r + c) % 2 == 0 ? 1.0 : -1.0) * minor3(r, c);
  for (int c = 0; c < nnods; ++c) det += m[0][c] * cof[0][c];
  if (det == 0.0) return false;
  // The inverse is the transposed cofactor matrix over det, stored column by column.
  for (int r = 0; r < nnods; ++r)
    for (int c = 0; c < nnods; ++c) minv[c * nnods + r] = cof[c][r] / det;
  return true;
}

// Computes C = A B^T with matrices stored by columns: A is n1 by n3, B is n2 by n3 and C is n1 by
// n2. cmat must not overlap the inputs, which are still being read while it is written.
void PROMA2(double* cmat, const double* amat, const double* bmat, int n1, int n2, int n3) {
  for (int i = 0; i < n1; ++i)
    for (int j = 0; j < n2; ++j) {
      double s = 0.0;
      for (int k = 0; k < n3; ++k) s += amat[k * n1 + i] * bmat[k * n2 + j];
      cmat[j * n1 + i] = s;
    }
}

// VALN(l, j) = sum over i of R(l, i) MINV(j, i), R(l, i) = sum over points of w N_i v_l.
void smoothing_project(int ngaus, int nval, const double* wgaus, const double* valg, double* valn, const double* shape,
                       const double* minv, int nnods, bool diagonal) {
  // Holds one component's nodal sums, so nnods may not exceed 27; SMOT05 tests this and SMOM06
  // accepts only 3 or 4.
  double r[27];
  for (int l = 0; l < nval; ++l) {
    for (int i = 0; i < nnods; ++i) {
      double s = 0.0;
      for (int k = 0; k < ngaus; ++k) s += wgaus[k] * shape[k * nnods + i] * valg[k * nval + l];
      r[i] = s;
    }
    for (int j = 0; j < nnods; ++j) {
      double s = 0.0;
      if (diagonal) s = r[j] * minv[j * nnods + j];
      else
        for (int i = 0; i < nnods; ++i) s += r[i] * minv[i * nnods + j];
      valn[j * nval + l] = s;
    }
  }
}

bool SMOT05(int ngaus, int nval, const double* wgaus, const double* valg, double* valn, const double* shape,
            double& volinv, int nnods) {
  double minv[27 * 27];
  // The size test must come first, because SMOM05 fills nnods * nnods entries of minv. volinv may
  // already be set when false is returned, but valn is untouched.
  if (nnods > 27 || !smoothing_volinv(ngaus, wgaus, volinv) || !SMOM05(nnods, ngaus, minv, wgaus, shape)) return false;
  smoothing_project(ngaus, nval, wgaus, valg, valn, shape, minv, nnods, true);
  return true;
}

bool SMOT06(int ngaus, int nval, const double* wgaus, const double* valg, double* valn, const double* shape,
            double& volinv, int nnods) {
  // Sixteen entries suffice, since SMOM06 rejects other node counts before writing.
  double minv[16];
  if (!smoothing_volinv(ngaus, wgaus, volinv) || !SMOM06(ngaus, minv, wgaus, shape, nnods)) return false;
  smoothing_project(ngaus, nval, wgaus, valg, valn, shape, minv, nnods, false);
  return true;
}

bool SMOT08(int ngaus, int nval, int nnods, const double* wgaus, const double* valg, double* valn,
            const double* shape, double& volinv) {
  if (!smoothing_volinv(ngaus, wgaus, volinv)) return false;
  for (int l = 0; l < nval; ++l)
    for (int j = 0; j < nnods; ++j) {
      double s = 0.0;
      // No matrix and no weights enter here: shape supplies the coefficients directly, so point
      // values 2 and 4 with coefficients 0.5 and 0.5 give 3. wgaus serves only volinv.
      for (int k = 0; k < ngaus; ++k) s += shape[k * nnods + j] * valg[k * nval + l];
      valn[j * nval + l] = s;
    }
  return true;
}

}  // namespace morvtojux
