#pragma once
// The NBST force pass on several elements at once: the strain measures from the side angles, the
// layer points and the nodal forces of two, four or eight elements computed in the lanes of one
// vector register. The lanes use fused multiply-adds and apply the membrane and bending matrices
// to the resultants without forming them, so they agree with the element pass to round-off; every
// width gives the same bits as the others. Covered: elements whose sides have one triangle across
// or are free, on the homogeneous sections the LBST lanes cover; elements on branching, clamped or
// tied sides, and groups in which a point fails go through the element pass.
#include <cstddef>
#include <vector>

#include "elements/shell_kernels/shell_section_work.hpp"

namespace tarsk {

struct LbstLaneSection;
struct ELE13_ELM;

// The constant data of eight consecutive elements of a set, one row of eight per value, in the
// order the pass reads them.
struct alignas(64) NbstLaneBlock {
  int isec[kLaneMax];          // the element's section; -1: the element pass keeps it
  int nodes[6][kLaneMax];      // patch nodes, 0 across a free side
  double cd[6][kLaneMax];      // shape derivatives in the local axes
  double area[kLaneMax];
  double nb[3][kLaneMax];      // all bits set where side i has a triangle across
  double share[3][kLaneMax];   // all bits set where its side patch may count in the metric (same section)
  double cn[3][3][kLaneMax];   // normal derivatives of the triangle across side i
  double cp[3][8][kLaneMax];   // the side patches' derivatives
  double angle0[3][kLaneMax];
  double weight[3][kLaneMax];  // share of the side angle
  double cs[3][3][kLaneMax];   // the element's own normal derivatives per side
  double corrected[kLaneMax];  // all bits set where free sides correct the curvature sums
  double fm[9][kLaneMax];      // the correction, row by row
  int lside[3][kLaneMax];
};

// The blocks of a set and what they were built from.
struct NbstLaneBlocks {
  std::vector<NbstLaneBlock> blocks;
  const ELE13_ELM* from = nullptr;
  std::size_t nelem = 0;
  bool valid = false;
};

// The blocks of the elements ELEMS (side table and reference geometry built); rebuilt only when
// the element list moved or the blocks were dropped.
void nbst_lane_blocks(const std::vector<ELE13_ELM>& elems, NbstLaneBlocks& lb);

// What one group passes in and out, lane by lane (lanes 0 .. width-1).
struct alignas(64) NbstLaneGroup {
  // In.
  double table[kLaneMax];                  // all bits set where the element has its layer table
  double rows[4 * kLaneLayers][kLaneMax];  // its layer rows (layer, row): zero without a table
  double factor[3][kLaneMax];              // side angles times their share; out: updated across interior sides
  bool faces;                              // the shell faces are wanted: FACE is written
  // Out.
  double state[kLaneLayers][4][kLaneMax];  // layer rows after the pass (sections that flow)
  double f[18][kLaneMax];
  double n[3][kLaneMax], m[3][kLaneMax], eq[2][kLaneMax];
  double ratio[kLaneMax], strain[6][kLaneMax];
  double face[3][kLaneMax];                // the top face's offset from the mid-surface (h along the normal)
  double changed[kLaneMax];                // all bits set: the layer state changed
};

// Runs lanes O .. O+WIDTH-1 (2, 4 or 8 as bsq_lane_width_supported allows) of block B with section
// LS on the current coordinates COORD (3 per node). False when a lane meets what only the element
// pass handles (a degenerate element, an inverted layer point, a return that does not converge):
// then the group's results are to be discarded.
bool nbst_lane_group(int width, const LbstLaneSection& ls, const NbstLaneBlock& b, int o, const double* coord,
                     NbstLaneGroup& g);

}  // namespace tarsk
