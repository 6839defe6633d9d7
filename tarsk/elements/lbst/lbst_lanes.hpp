#pragma once
// The LBST force pass on several elements at once: the patch geometry, the layer points and
// the nodal forces of up to eight elements computed in the lanes of one vector register. The
// lanes use fused multiply-adds and fewer divisions than the element-by-element pass, so the two
// agree to round-off; every width gives the same bits as the others. Covered: homogeneous
// sections of an elastic material or one of type 1 with any yield function (Mises and Hill 48,
// with or without a potential of its own, with a quadratic form; Hill 79 and Hill 90 with powers
// from the lanes' logarithm and exponential; BBC03 without a corrector as in the element pass;
// every isotropic hardening law: the power and exponential ones with the lanes' logarithm and
// exponential, the curve point by point as the element pass takes it; kinematic hardening
// ignored, as there; no transverse shears) on elements whose sides have a neighbour, are free or
// clamped, with or without the shell faces; everything else (sides clamped along sliding edges
// among them) goes through the element-by-element pass.
#include "elements/lbst/lbst_db.hpp"
#include "elements/shell_kernels/shell_lane_section.hpp"

namespace tarsk {

// What the curvature coefficients of eight elements are built from.
struct alignas(64) LbstLaneCoefInput {
  double c1[12][kLaneMax], c2[12][kLaneMax];
  double side_ratio[3][kLaneMax];
  double nb[3][kLaneMax];  // all bits set where side i has a neighbour
  double cl[3][kLaneMax];  // all bits set where side i is clamped
};

// The rows (of kLaneMax) of a block's clamped sides: per side i its mask (all bits set where
// clamped), 1/L and the outward normal (n1, n2) of the side, and the clamping direction (cd1
// column i + 1); for the shell faces, the elements with one clamped side (mask, and the unit
// direction the normal loses) and with two or more (mask, and their fixed face normal).
struct LbstClampRows {
  static constexpr int kMask = 0, kInvLen = 3, kN1 = 6, kN2 = 9, kDir = 12;  // + side, kDir + 3 side + d
  static constexpr int kOne = 21, kOneDir = 22, kTwo = 25, kTwoNormal = 26, kRows = 29;
};

// The curvature coefficients of the eight elements of IN (side-ratio correction when IRREGULAR).
void lbst_lane_curvature(const LbstLaneCoefInput& in, bool irregular, double (*out)[3][kLaneMax]);

// What the pass gives back for one group of elements, lane by lane.
struct alignas(64) LbstLaneGroup {
  bool closed;                   // every lane has three neighbours
  const double* fm;              // the block's free-edge matrices (9 rows of kLaneMax), or null
  const double* cl;              // the block's clamped sides (LbstClampRows), or null
  bool faces;                    // the shell faces are wanted: FACE is written
  unsigned layers = ~0u;         // bit l: some lane's rows of layer l may be other than zero
  // Results.
  double state[kLaneLayers][4][kLaneMax];  // the layer tables' rows after the pass
  double f[18][kLaneMax];
  double n[3][kLaneMax], m[3][kLaneMax], eq[2][kLaneMax];
  double ratio[kLaneMax], metric[3][kLaneMax];
  double face[3][kLaneMax];      // the top face's offset from the mid-surface (h along the normal)
  double integrate[kLaneMax], changed[kLaneMax];  // all bits set: true
  unsigned flowed;               // bit l set: some lane's layer l changed its rows in STATE
};

// The logarithmic strain (E11, E22, 2 E12) and g (see LogMetric) of kLaneMax metrics U (rows U11,
// U22, U12) into the rows of E, as the lanes of WIDTH compute them at the layer points; false when
// one of them has an eigenvalue that is not positive.
bool lbst_lane_log_strain(int width, const double (*u)[kLaneMax], double (*e)[kLaneMax]);

// The return of the layer points of a section LS whose yield function is not the quadratic one
// (Hill 48 with another potential, Hill 79, Hill 90) at kLaneMax points, as the lanes of WIDTH
// take it: trial stresses SIG (rows s11, s22, s12; corrected), the yield stresses SY
// and slopes HS, the plastic strains STATE (rows ep11, ep22, gp12, equivalent; increased where the
// point flows), the equivalent stresses EQ (out; zero where not WANTED and every point of a group
// of WIDTH lies clearly inside the yield surface). False when a return does not converge.
bool lbst_lane_point_return(int width, const LbstLaneSection& ls, double (*sig)[kLaneMax], const double* sy,
                            const double* hs, double (*state)[kLaneMax], double* eq, bool wanted);

// ln x and e^x of kLaneMax values X as the lanes of WIDTH take them.
void lbst_lane_log_exp(int width, const double* x, double* ln, double* ex);

// The yield stress and slope of section LS (its law 3 to 7) at the kLaneMax equivalent plastic
// strains E, as the lanes of WIDTH take them at the layer points.
void lbst_lane_hardening(int width, const LbstLaneSection& ls, const double* e, double* yield, double* slope);

// Runs one group of WIDTH elements (2, 4 or 8), lanes O .. O+WIDTH-1 of block B with layer rows
// ROWS and the current coordinates COORD (3 per node). False when a lane meets what only the
// element-by-element pass handles (an inverted metric, a return that does not converge): then
// the group's results are to be discarded.
bool lbst_lane_group(int width, const LbstLaneSection& ls, const LbstLaneBlock& b, const double* rows, int o,
                     const double* coord, LbstLaneGroup& g);

}  // namespace tarsk
