#pragma once
// The LBST force pass on several elements at once: the patch geometry, the layer points and
// the nodal forces of up to eight elements computed in the lanes of one vector register. The
// lanes use fused multiply-adds and fewer divisions than the element-by-element pass, so the two
// agree to round-off; every width gives the same bits as the others. Covered: homogeneous
// sections of an elastic or Mises/associated Hill 48 material (every isotropic hardening law: the
// constant and linear ones in the lanes, the others' yield stress and slope at each point's
// plastic strain as the element pass takes them; no transverse shears) on elements whose sides
// have a neighbour or are free, with or without the shell faces; everything else (clamped sides
// among them) goes through the element-by-element pass.
#include "elements/lbst/lbst_db.hpp"
#include "elements/shell_kernels/shell_lane_section.hpp"

namespace tarsk {

// What the curvature coefficients of eight elements are built from.
struct alignas(64) LbstLaneCoefInput {
  double c1[12][kLaneMax], c2[12][kLaneMax];
  double side_ratio[3][kLaneMax];
  double nb[3][kLaneMax];  // all bits set where side i has a neighbour
};

// The curvature coefficients of the eight elements of IN (side-ratio correction when IRREGULAR).
void lbst_lane_curvature(const LbstLaneCoefInput& in, bool irregular, double (*out)[3][kLaneMax]);

// What the pass gives back for one group of elements, lane by lane.
struct alignas(64) LbstLaneGroup {
  bool closed;                   // every lane has three neighbours
  const double* fm;              // the block's free-edge matrices (9 rows of kLaneMax), or null
  bool faces;                    // the shell faces are wanted: FACE is written
  // Results.
  double state[kLaneLayers][4][kLaneMax];  // the layer tables' rows after the pass
  double f[18][kLaneMax];
  double n[3][kLaneMax], m[3][kLaneMax], eq[2][kLaneMax];
  double ratio[kLaneMax], metric[3][kLaneMax];
  double face[3][kLaneMax];      // the top face's offset from the mid-surface (h along the normal)
  double integrate[kLaneMax], changed[kLaneMax];  // all bits set: true
};

// The logarithmic strain (E11, E22, 2 E12) and g (see LogMetric) of kLaneMax metrics U (rows U11,
// U22, U12) into the rows of E, as the lanes of WIDTH compute them at the layer points; false when
// one of them has an eigenvalue that is not positive.
bool lbst_lane_log_strain(int width, const double (*u)[kLaneMax], double (*e)[kLaneMax]);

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
