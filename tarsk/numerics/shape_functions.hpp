#pragma once
// Gauss-Legendre rules, shape functions and Jacobians of the standard elements.
// DERIV(NNODE, k) is column-major: derivative of node n along natural coordinate j is
// deriv[n + NNODE * j] (0-based n, j).
#include <iosfwd>

namespace tarsk {

// Gauss-Legendre points (ascending) and weights on [-1, 1] for 1 to 7 points. Any other
// count writes its message to `console` and ends the run (veldran::FatalStop).
void GAUSSQ(int ngaus, double* posgp, double* weigp, std::ostream& console);
// 4-node bilinear quadrilateral or 3-node triangle.
void SHAPE3(double* deriv, double* shape, double s, double t, int nnode);
// Quadrilaterals of 4, 8 (serendipity) or 9 (Lagrangian) nodes; other counts: untouched.
void SHQUAD(int nnode, double* deriv, double* shape, double s, double t);
// 4-node tetrahedron or 8-node trilinear hexahedron.
void SHAPE5(double* deriv, double* shape, double s, double t, double z, int nnode);
// 6-node wedge.
void SHWEDG(int nnode, double* shape, double* deriv, double s, double t, double z);
// Line rule of NGAUS (1 to 3) points on [-1, 1] with the shape functions SHAPE(NNODE, NGAUS)
// and their derivatives DERIV(NNODE, NGAUS) of the two-node line (one or two points) or the
// three-node line, middle node second (two or three points). Other combinations leave the
// shape tables untouched; an NGAUS outside 1..3 sets nothing.
void SHAPE9(double* weigp, double* posgp, double* shape, double* deriv, int nnode, int ngaus);
// Jacobian of a 3-D element; CARTD(NNODE,3) gets the Cartesian derivatives when the
// determinant is positive. A zero or negative volume writes its block to `console` and
// then to `listing` (when given) and returns IERR = 1.
void JACOB5(double* cartd, const double* deriv, double& djacb, const double* elcod, int nnode,
            int ielem, int& ierr, std::ostream& console, std::ostream* listing);

}  // namespace tarsk
