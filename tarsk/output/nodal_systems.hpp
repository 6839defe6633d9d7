#pragma once
// Nodal systems of shells with rotations: shape functions of 3-, 4- and 6-node surface
// elements at a point, element nodal normals and edge tangents, the averaged nodal systems
// of a set (their Euler angles), and the local Cartesian system at an integration point.
// Arrays are column-major with the first index fastest; pointers address element (1, 1).
#include <span>

namespace tarsk {

template <class T>
class FArray;

// Shape functions SHAPE(NNODE) and their derivatives DERIV(NNODE, 2) (column 1 by s,
// column 2 by t) at (s, t); another NNODE leaves both untouched.
void SHAPE2(double* deriv, double s, double t, int nnode, double* shape);

// Element nodal normals NORMAL(3, NNODE) (not normalised) and tangents TANGENT(3, NNODE)
// from the coordinates ELCOD(3, NNODE) and the derivatives DERIV(NNODE, 2, NNODE) of
// SHAPE2 at each node.
void NORELM(int nnode, const double* elcod, double* normal, double* tangent, const double* deriv);

// GLOBAL(1:NCOMP, NODES(i)) += ELVEC(1:NCOMP, i), i = 1..NNODE; LDG the leading extent of
// GLOBAL.
void SCATER(const double* elvec, int ncomp, int nnode, double* global, int ldg, const int* nodes);

// The nodal system of every node of a set (connectivity LNODS(NNODE, NELEM), NNODE 3, 4 or
// 6) that has none yet: its Euler angles (3, NPOIN) and rows 1 to 3 of its nodal system.
void NODNOR(int nelem, int nnode, std::span<const int> lnods, const FArray<double>& coord,
            FArray<double>& euler, FArray<double>& nodsys);

// The same for the mid-side rotation nodes (rows 4 to 6 of LNODS(6, NELEM)) of one-point
// triangles, whose vertices (rows 1 to 3) give the geometry.
void NODN03(int nelem, std::span<const int> lnods, const FArray<double>& coord, FArray<double>& euler,
            FArray<double>& nodsys);

// Axes T1, T2 of the tangent plane of the unit normal N, from the global reference axis LOCAL
// (1, 2 or 3; another value takes 3), before any rotation by an angle.
void shell_local_axes(const double* n, int local, double* t1, double* t2);

// Local Cartesian system at an integration point: CARTD(2, 2) the inverse Jacobian
// (CARTD(i, k) = d xi_k / d x_i), DJACB the area Jacobian, T3 the unit normal. ANGLE in
// radians; LOCAL 1, 2 or 3 selects the global reference axis.
void LCASY6(const double* deriv, const double* elcod, int nnode, double* cartd, double& djacb, double* t3,
            double angle, int local);

}  // namespace tarsk
