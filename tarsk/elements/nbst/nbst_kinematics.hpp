#pragma once
// Geometry of an NBST element: reference coefficients of the element and of its side
// patches, current strain measures from the side angles, and the membrane and bending
// strain-displacement matrices.
#include <vector>

#include "elements/nbst/nbst_db.hpp"

namespace tarsk {

struct C_INPUT;

// Side i (0-based) is the side opposite own node i, from node a(i) to node b(i); the triangle
// across it is taken as (patch node 3 + i, b(i), a(i)), counter-clockwise for it.
inline constexpr int kNbstA[3] = {1, 2, 0};
inline constexpr int kNbstB[3] = {2, 0, 1};
inline constexpr int kNbstSideNodes[3][3] = {{3, 2, 1}, {4, 0, 2}, {5, 1, 0}};

// Kinds of the element's sides: interior (one triangle across), boundary, boundary tied to
// another shell (its unit direction in patch column 3 + i), or branching; a boundary or tied
// side that is fixed is clamped.
enum NbstSideKind { kNbstBranching = -1, kNbstBoundary = 0, kNbstInterior = 1, kNbstTied = 2 };
struct NbstSides {
  int kind[3] = {kNbstBoundary, kNbstBoundary, kNbstBoundary};
  bool fixed[3] = {false, false, false};
};

// Work vectors of one element in the current configuration (0-based vector columns).
struct NbstKin {
  double phi1[3], phi2[3];  // tangents along the local axes
  double n[3];              // unit normal
  double b[3][3];           // outward in-plane unit normal of side i
  double ni[3][3];          // unit normal across side i (interior and tied sides)
  double p1[3][3], p2[3][3];  // gradients of side patch i
  double h[3];              // 4 A0 J / L_i
  double E[6];              // metric (g11, g22, g12) and curvature (k11, k22, k12) in local axes
  // Free-edge correction of the curvature sums: none, or the 3 x 3 matrix that applies it.
  bool corrected = false;
  double M[3][3];
};

// Reference geometry of element E from its patch coordinates X (3, 6), angle THETA (radians)
// and the set's LOCAL_AXIS: cd, cd_side (interior planes), cd_patch and angle0 of the interior
// sides. AREA2 receives twice the element's area, then twice that of the triangle across each
// interior side. A triangle of zero area stops the run.
void AXEP13(C_INPUT& c, const double* x, ELE13_ELM& e, const NbstSides& sd, double theta, int local_axis,
            double* area2);
// Current measures of E from X (3, 6): K, E's thickness ratio and side factors, and on
// clamped or tied sides plane 2 of cd_side (the reference direction at the reference
// evaluation FIRST, the negated tie direction always).
void STRA13(const double* x, ELE13_ELM& e, const NbstSides& sd, bool first, NbstKin& k);
// The free-edge correction of the curvature sums (K11, K22, K12) of E for its NFREE free sides
// FREE: false (M untouched) unless one or two sides are free.
bool nbst_free_edge_matrix(const ELE13_ELM& e, const int* free, int nfree, double M[3][3]);
// Membrane matrix bm[node][measure][component] of the sums 0.5 g11, 0.5 g22, g12 (three times
// the measures), over the six patch nodes.
void BMEM13(const ELE13_ELM& e, const NbstKin& k, double bm[6][3][3]);
// Bending matrix bb[node][measure][component] of the curvature sums; on a branching side the
// first entry of node 3 + i holds the factor of the side's branch angle.
void BFLE13(const ELE13_ELM& e, const NbstSides& sd, const NbstKin& k, double bb[6][3][3]);

// The members' shares wb of the angles of every branching side and the derivatives bnod of
// their weighted mean rotation, from the current coordinates COORD (3, NPOIN).
void BRAN13(std::vector<ELE13_BRANCH>& branches, const double* coord);
// The extended node list of E: its own nodes, then per side the far node of an interior side
// or the far nodes of the other members of a branching side; SLOT receives each side's first
// place in the list. Returns the list's length.
int nbst_extended_nodes(const ELE13_ELM& e, const std::vector<ELE13_BRANCH>& branches, int* nodes, int* slot);
// The matrices BM, BB of E widened to its extended list: bext[(node * 6 + measure) * 3 + d],
// measures 0-2 membrane, 3-5 bending.
void BBRA13(const double bm[6][3][3], const double bb[6][3][3], double thick_ratio, const ELE13_ELM& e,
            const std::vector<ELE13_BRANCH>& branches, const int* slot, int n, double* bext);

}  // namespace tarsk
