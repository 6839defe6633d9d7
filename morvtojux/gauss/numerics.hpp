#pragma once
// The numeric layer of the Gauss-point routines: integration rules and shape functions,
// Jacobians, principal logarithmic strains, Euler-angle rotations, tetrahedron-to-hexahedron
// spreading and the element-level smoothing of point values to nodes. Arrays are
// column-major; nothing here allocates.
#include <iosfwd>

namespace morvtojux {

// Rule and shape functions of an element of NNODE nodes with NGAUS points in NDIME
// dimensions: SHAPE (NNODE, NGAUS), DERIV (NNODE, NDIME, NGAUS), POSGP (NDIME, NGAUS),
// WEIGP (NGAUS). Line elements get no SHAPE. False when the shape or the rule has no table
// (nothing is then trusted).
bool SHAPES(int nnode, int ngaus, double* shape, double* deriv, double* posgp, double* weigp, int ndime);

// Jacobian at one point: CARTD (NNODE, NDIME) Cartesian derivatives from DERIV (NNODE,
// NDIME) and the element coordinates ELCOD (NDIME, NNODE); returns det J. A zero
// determinant leaves CARTD zero.
double JACOB3(double* cartd, const double* deriv, const double* elcod, int nnode);
double JACOB5(double* cartd, const double* deriv, const double* elcod, int nnode);

// Principal logarithmic strains of the plane Cauchy-Green tensor STRCH = (C11, C22, C12),
// larger first; STRCH becomes the logarithmic strain tensor in its axes (engineering
// shear) and (COSA, SINA) the direction of the larger. An eigenvalue of 0 or less writes
// "Negative eigenvalue found" to CONSOLE and takes ln 0.006737947.
void LGST2D(double strch[3], double& cosa, double& sina, double eprin[2], std::ostream* console);

// Principal logarithmic strains of STRCH = (C11, C22, C33, C12, C13, C23).
void LGST3D(const double strch[6], double eprin[3], std::ostream* console);

// Rotation matrix Rz(A1) Rx(A2) Rz(A3), column-major ROT(3, 3).
void INROTM(double a1, double a2, double a3, double rot[9]);

// Values of a tetrahedron's four nodes, rows LAST-NVC+1..LAST of TVALS (ROWS, 4), spread
// over the eight hexahedron corners HVALS (6, 8); with FLOOR the four opposite corners are
// raised to it.
void TR4TO8(const double* tvals, int rows, double hvals[48], int last, int nvc, const double* floor = nullptr);

// Smoothing of NVAL values at NGAUS points with weights WGAUS to NNODS nodes: VALG (NVAL,
// NGAUS), VALN (NVAL, NNODS), SHAPE (NNODS, NGAUS). VOLINV = 1 / sum of WGAUS. All return
// false (and leave VALN unset) for an element of no size or a singular matrix.
bool SMOT05(int ngaus, int nval, const double* wgaus, const double* valg, double* valn, const double* shape,
            double& volinv, int nnods);
bool SMOT06(int ngaus, int nval, const double* wgaus, const double* valg, double* valn, const double* shape,
            double& volinv, int nnods);
bool SMOT08(int ngaus, int nval, int nnods, const double* wgaus, const double* valg, double* valn,
            const double* shape, double& volinv);
// Inverse of the row-sum lumped matrix (diagonal) and of the consistent matrix (3 or 4
// nodes), MINV (NNODS, NNODS).
bool SMOM05(int nnods, int ngaus, double* minv, const double* wgaus, const double* shape);
bool SMOM06(int ngaus, double* minv, const double* wgaus, const double* shape, int nnods);
// CMAT (N1, N2) = AMAT (N1, N3) times the transpose of BMAT (N2, N3).
void PROMA2(double* cmat, const double* amat, const double* bmat, int n1, int n2, int n3);

}  // namespace morvtojux
