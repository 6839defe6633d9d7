#pragma once
// Geometry of an LBST patch: reference coefficients of the element and its three adjacent
// triangles, current strains, and the membrane and bending strain-displacement matrices.
#include "elements/lbst/lbst_db.hpp"
#include "elements/shell_kernels/shell_vectors.hpp"

namespace tarsk {

struct C_INPUT;

// Side flags of one element: a neighbour across side i, or a clamped boundary side.
struct LbstSides {
  bool has_nb[3] = {false, false, false};
  bool clamped[3] = {false, false, false};
};

// Work geometry of one element in the current configuration.
struct LbstGeometry {
  double t1[3], t2[3];  // tangents of the element
  double t3[3];         // unit normal
  double H[3][3];       // [k][component]
  double C[6][3];       // part of H linear in the patch: H_k = sum_p C[p][k] x_p (+ clamped sides)
};

// The free sides of E (neither a neighbour nor clamped): their count and the free-edge matrix M
// that acts on the curvatures when there are one or two (identity otherwise).
int lbst_free_edge_matrix(const ELE14_ELM& e, const LbstSides& s, double m[3][3]);

// x: patch coordinates (3, 6) column by patch node; angle in radians. Writes cd1, cd2, area
// and side_ratio of E. A degenerate triangle stops the run.
void AXEP14(C_INPUT& c, const double* x, ELE14_ELM& e, const LbstSides& sides, double angle, bool irregular);
// Current geometry; with STRAIN given also the six measures (C11, C22, C12, 2 b11, 2 b22,
// 2 b12) and the element's thickness ratio.
void STRA14(const double* x, ELE14_ELM& e, const LbstSides& sides, bool irregular, LbstGeometry& g,
            double* strain);
// Bending: the variation of curvature k over patch node p is q[p][k] t3; F6[p] = sum over k of
// q[p][k] M[k], the bending force per unit area of node p along t3 (G as STRA14 left it).
void BFLE14(const ELE14_ELM& e, const LbstSides& sides, const LbstGeometry& g, const double* m, double* f6);

}  // namespace tarsk

namespace tarsk {

struct Tarsk;

// Patch coordinates (3, 6) of element E from the nodal coordinates COORD (3, NPOIN) and the
// classification of its sides by the node clamp codes: a side clamped along sliding edges
// gets its clamping direction (cd1 = -n, n kept as its patch point); other boundary sides
// have a zero patch point, and with START their cd2 is cleared for the reference pass.
void lbst_patch(Tarsk& t, ELE14_ELM& e, const double* coord, bool start, double* x, LbstSides& sides);

// "GAUSSC" for one set: the reference geometry of every element while it is not built, then
// the given stresses turned into plastic strains while the set has them pending.
void GAUS14(Tarsk& t, ELE14_SET& set);

// Rows 1 to 3 of every layer of E's table, read as stresses, become the plastic strains that
// give those stresses in the current shape (layers of materials of type 1 or 5); E's
// thickness ratio is brought to the current shape.
void STST14(Tarsk& t, ELE14_SET& set, ELE14_ELM& e);

// Nodal forces (3 per patch node, 18) of an element under the membrane forces N and, when
// BENDING, the moments M: A (Bm N + Bb M).
void lbst_element_forces(const ELE14_ELM& e, const LbstSides& sides, const LbstGeometry& g, const double* n,
                         const double* m, bool bending, double* f);

}  // namespace tarsk
