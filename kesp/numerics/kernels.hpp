#pragma once
// Small numeric kernels of the element and law routines: shape functions of solids and faces,
// Jacobians, a 3x3 determinant and the inverse of a small dense matrix. Matrices are
// column-major: entry (i, j) of an order-n matrix is a[(i - 1) + (j - 1) * n].

namespace kesp {

struct Kesp;

// Shape functions (SHAPEN) and natural derivatives (DERIV) of the 4-node tetrahedron or the
// 8-node hexahedron of NNODE nodes at natural coordinates (r, s, t); other counts stop.
void sfr3d_(Kesp& k, double r, double s, double t);
// Shape functions of 3-, 4-, 6-, 8- and 9-node faces at (xi, eta) = (q, p).
void sfr2d_v3d_(Kesp& k, double p, double q);
// Point coordinates (column KGASP of gpcod, 3 rows), Jacobian xjacm (3x3), its determinant
// and the Cartesian derivatives CARTD of the current element; a determinant not above 0 stops.
void jacob3d_(Kesp& k, double* xjacm, double& djacb, double* gpcod);
// The same for a planar element (x and y, 2x2 Jacobian, gpcod of 2 rows, 72 values cleared).
void jacob2d_v3d_(Kesp& k, double* xjacm, double& djacb, double* gpcod);
// Determinant of a 3x3 matrix (n is not read).
void determ3d_(const double* a, int n, double& det);
// Inverse of the n x n matrix a into ainv; aux is n x n work space (a copy of a afterwards
// for orders other than 2 and 3). A vanishing pivot, or a zero determinant of order 2 or 3,
// stops the run.
void invert3d_(Kesp& k, int n, double* a, double* ainv, double* aux);
// The smallest pivot magnitude of the elimination (single-precision 1e-30).
inline constexpr double kInversionPivotLimit = 1.0000000031710769e-30;
// Gauss-Jordan elimination without row exchanges: diagonal entries of a below the pivot limit
// in magnitude are taken as 1e-15, ainv is the inverse; aux is n x n work space and a is the
// same on return. A pivot below the limit returns false with it in pivot, ainv undefined.
bool gauss_jordan_inverse(int n, double* a, double* ainv, double* aux, double& pivot);

}  // namespace kesp
