#pragma once
// The BSQ force pass on several elements at once: the patch geometry (metrics, contour and fold
// curvatures, fold angles), the layer points, the stabilisation and the nodal forces of two, four
// or eight elements computed in the lanes of one vector register. The lanes use fused
// multiply-adds and apply the membrane and bending matrices to the resultants without forming
// them, so they agree with the element pass to round-off; every width gives the same bits as the
// others. Covered: elements whose sides have a neighbour, are free or clamped (mirrored), on the
// homogeneous sections the LBST lanes cover; elements on branching sides or sides tied to sliding
// edges and groups in which a point fails go through the element pass.
#include <cstddef>
#include <new>
#include <vector>

#include "elements/shell_kernels/shell_section_work.hpp"

namespace tarsk {

struct LbstLaneSection;
struct ELE25_ELM;

// The constant data of eight consecutive elements of a set, one row of eight per value, in the
// order the pass reads them, then the state of the elements the lanes hold.
struct alignas(64) BsqLaneBlock {
  int isec[kLaneMax];          // the element's section while the lanes hold its state; -1: the element pass keeps it
  int state_at;                // first of the block's layer rows in the set's state
  bool edge;                   // an element on a free side or kept by the element pass
  int mir_at;                  // its clamped sides in BsqLaneBlocks::mirrored; -1: none clamped
  unsigned char mirror_sides[kLaneMax];  // bit i set: side i was clamped when the block was built
  int nodes[12][kLaneMax];     // patch nodes, 0 across a free side
  // From here on every row of eight doubles is a cache line of its own: a vector load never
  // spans two lines.
  // The shape derivatives as the inverse Jacobians (a, b, c, d) of the points: along the first
  // axis a dN/dxi + b dN/deta, along the second c dN/dxi + d dN/deta, the parent derivatives
  // dN/dxi, dN/deta being those of the point. Along the local axes at the centre and side points;
  // along the side normal and the side at the own side points and at the neighbours' (whose
  // point is their first side's).
  alignas(64) double jc[5][4][kLaneMax];
  double js[4][4][kLaneMax];
  double jn[4][4][kLaneMax];
  double side[4][3][kLaneMax];   // side length, cosine and sine of its outward normal
  double area[kLaneMax];
  double weight[4][kLaneMax];    // side-point weights
  double curv0[3][kLaneMax];
  double angle0[4][kLaneMax];
  double factor[4][kLaneMax];    // share of the fold
  int lside[4][kLaneMax];          // neighbours, for the transverse shears of the driver
  // The state of the elements the lanes hold, newer than their records between syncs: all bits
  // set where the element has its layer table, thickness ratio, fold angles times their share,
  // metric and curvature of the last pass.
  double table[kLaneMax];
  double ratio[kLaneMax];
  double angle[4][kLaneMax];
  double metric[3][kLaneMax], curv[3][kLaneMax];
};

// Storage on cache-line boundaries, so that a row of eight doubles is a line of its own.
template <class T>
struct LineAllocator {
  using value_type = T;
  LineAllocator() = default;
  template <class U>
  LineAllocator(const LineAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t{64})); }
  void deallocate(T* p, std::size_t) { ::operator delete(p, std::align_val_t{64}); }
  template <class U>
  bool operator==(const LineAllocator<U>&) const {
    return true;
  }
};

// The blocks of a set and the layer rows of the elements they hold: per block, for the most
// layers of those elements, the rows (layer, row, lane) of their layer tables.
struct BsqLaneBlocks {
  std::vector<BsqLaneBlock> blocks;
  std::vector<double, LineAllocator<double>> state;
  // Per block with clamped sides: what the lanes read of them (BsqMirrorRows), row by row.
  std::vector<double, LineAllocator<double>> mirrored;
  const ELE25_ELM* from = nullptr;
  std::size_t nelem = 0;
  bool valid = false;  // built from the records, and followed since
  bool dirty = false;  // the state in the lanes is newer than in the records and the pool
};

// The constant data of the blocks of the elements ELEMS (neighbours and reference geometry
// built); an element on a branching side gets section -1. The state is left to the caller.
void bsq_lane_blocks(const std::vector<ELE25_ELM>& elems, BsqLaneBlocks& lb);

// The rows (of kLaneMax) of a block's clamped sides: per side i its mask (all bits set where
// clamped: its mirror image stands for the missing neighbour) and the clamping direction (x, y,
// z at kDir + 3 i).
struct BsqMirrorRows {
  static constexpr int kMask = 0, kDir = 4, kRows = 16;
};

// Section constants of one pass: the layer part, and the stabilisation stiffnesses.
struct BsqLaneSection {
  const LbstLaneSection* ls = nullptr;
  double stab_mem = 0.0;  // membrane stabilisation coefficient of the set (0: none)
  double shear = 0.0;     // the section's membrane shear stiffness
  double kb = 0.0;        // bending stabilisation stiffness
};

// What one group passes in and out, lane by lane (lanes 0 .. width-1).
struct alignas(64) BsqLaneGroup {
  // In.
  bool store;                          // a changed plastic state is stored in the tables
  bool faces;                          // the shell faces are wanted: FACE is written
  const double* mir;                   // the block's clamped sides (BsqMirrorRows), or null
  // Out.
  alignas(64) double angle[4][kLaneMax];  // fold angles times their share, updated on sides with a neighbour
  double state[kLaneLayers][4][kLaneMax];  // layer rows after the pass (sections that flow)
  // The nodal forces (3, 12), element by element: of patch node q, lane k's three at
  // f3[q][k % 4][4 (k / 4)].
  double f3[12][4][kLaneMax];
  double n[3][kLaneMax], m[3][kLaneMax], eq[2][kLaneMax];
  double ratio[kLaneMax], metric[3][kLaneMax], curv[3][kLaneMax];
  double face[3][kLaneMax];            // the top face's offset from the mid-surface (h along the normal)
  double changed[kLaneMax];            // all bits set: the layer state changed
};

// The widths the machine runs (2 with FMA, 4 with AVX2 too, 8 with AVX-512 too) and the widest
// (0 without FMA: the element pass).
bool bsq_lane_width_supported(int width);
int bsq_lane_width_best();

// atan2 of kLaneMax pairs (Y, X) into OUT as the lanes of WIDTH compute the fold angles.
void bsq_lane_atan2(int width, const double* y, const double* x, double* out);

// Runs lanes O .. O+WIDTH-1 of block B, its layer rows ROWS (layer, row, lane), on the current
// coordinates COORD (3 per node); the block's state is read, not written. False when a lane
// meets what only the element pass handles (a degenerate side point, an inverted layer point, a
// return that does not converge): then the group's results are to be discarded.
bool bsq_lane_group(int width, const BsqLaneSection& s, const BsqLaneBlock& b, const double* rows, int o,
                    const double* coord, BsqLaneGroup& g);

}  // namespace tarsk
