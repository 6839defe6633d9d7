#pragma once
// Geometry of a BSQ patch: reference axes and derivatives of the element and of the four
// quadrilaterals across its sides, current metric, contour and fold curvatures, and the
// membrane and bending strain-displacement matrices.
#include <cmath>

#include "elements/bsq/bsq_db.hpp"
#include "elements/shell_kernels/shell_vectors.hpp"

namespace tarsk {

struct C_INPUT;

// Patch node (0-based) of local node k of the quadrilateral across side i: the shared side
// run backwards, then the two far nodes.
inline constexpr int kBsqAcross[4][4] = {{1, 0, 4, 5}, {2, 1, 6, 7}, {3, 2, 8, 9}, {0, 3, 10, 11}};

// Side kinds of one element: flag 1 neighbour, 0 boundary, -1 branching; sym makes a boundary
// side clamped (its mirror image stands for the missing neighbour).
struct BsqSides {
  int flag[4] = {0, 0, 0, 0};
  bool sym[4] = {false, false, false, false};
};

// Work geometry of one element (overwritten by the next).
struct BsqKin {
  double T[9][2][3];   // local axes: centre, own side points, side points of the neighbours
  double nu0[3];       // reference unit normal at the centre
  double nu[3];        // current unit normal at the centre
  double ns[8][3];     // unit normals at the own and the neighbours' side points
  double G[5][2][3];   // x,1 and x,2 at the centre and the side points
  double Gs[8][2][3];  // x,m and x,s at the own and the neighbours' side points
  double S[3][3];      // contour sums
  double Sa[3];        // fold sums
  double r[4];         // side mid-point to centroid (floored where the centre has collapsed)
  double lam = 1.0;    // area stretch at the centre
  double sterm[4];     // side strain terms of the bending stabilisation
  double side[4][3];   // side length, cosine and sine of its outward normal
};

// The least area stretch the element's thickness follows: a quarter of that of its mean metric G
// (g11, g22, g12), 0 when G is not positive. An element folded over itself (a bow-tie, its
// diagonals nearly parallel) loses the area of its centre while its sides, and so its metric,
// keep theirs: its centre alone would thicken it many times over. A distorted element that does
// not fold over keeps its centre above this (the corners of a crushed tube's end under the wall
// hold between a quarter and a half), one that does falls from it to nothing within a few steps.
inline double bsq_least_stretch(const double* g) {
  const double det = g[0] * g[1] - g[2] * g[2];
  return det > 0.0 ? 0.25 * std::sqrt(det) : 0.0;
}

// Reference geometry from the patch coordinates X (3, 12); writes cd, cd_side, side_normal,
// area and angle0 of E. A degenerate or folded element stops the run.
void AXEP25(C_INPUT& c, const double* x, ELE25_ELM& e, const BsqSides& sd, double alpha, BsqKin& k);

// Current geometry of the patch X (3, 12); side_angle of E is updated. Each optional output
// is skipped when null: the thickness ratio (1 over the centre's area stretch, or over
// bsq_least_stretch where the centre has collapsed below it), the strains E(9) (metric,
// contour and fold curvatures), the side stabilisation strains EB(4) and the side-point
// metrics GS(3, 4).
void STRA25(const double* x, ELE25_ELM& e, const BsqSides& sd, BsqKin& k, double* thick_ratio, double* strain,
            double* eb, double* gs);

// Membrane matrices: the mean BM[node][dof][component] and the side-point deviations
// BD[point][node][dof][component].
void BMEM25(const ELE25_ELM& e, const BsqKin& k, double bm[4][3][3], double bd[4][4][3][3]);

// Bending matrix BB[patch node][dof][component] and, per side, the stabilisation matrix
// BS[side][patch node][dof], from the geometry K as STRA25 left it; the fold terms of branching
// sides are BBRA25's.
void BFLE25(const ELE25_ELM& e, const BsqSides& sd, const BsqKin& k, double bb[12][3][3], double bs[4][12][3]);

// Member rotations of every branching side of SET at the coordinates COORD (3, NPOIN): wb,
// bnod and dmem of each record. The relative angle of consecutive members, less its
// reference, is wrapped into [-pi, pi] and spread over the members by the distribution matrix.
void BRAN25(ELE25_SET& set, const double* coord);

// The fold angle of the element's side I on a branching side: its member rotation with the
// sign of its sense along the side.
double bsq_branch_angle(const ELE25_SET& set, const ELE25_ELM& e, int i);

// Bending terms of the element's branching sides after BFLE25: the derivatives of their fold
// angles (the member's own rotation less the junction's mean) over the own nodes go into BB
// and BS, those over the other members' far nodes into X. Nothing when no side branches.
void BBRA25(const ELE25_SET& set, const ELE25_ELM& e, const BsqSides& sd, double bb[12][3][3], double bs[4][12][3],
            BsqBranchPatch& x);

}  // namespace tarsk
