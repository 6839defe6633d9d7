#pragma once
// LBST sets: the rotation-free shell triangles. Every element carries the three translations
// of its own nodes; its bending comes from the patch it forms with the three triangles that
// share its sides.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "elements/set_record.hpp"
#include "elements/shell_kernels/shell_section_work.hpp"

namespace tarsk {

// Side i of an element is the side opposite own node i, from node next(i) to node prev(i).
inline constexpr int kLbstNext[3] = {1, 2, 0};
inline constexpr int kLbstPrev[3] = {2, 0, 1};

struct ELE14_ELM {
  int NUMEL = 0;                    // label
  int isec = 0;                     // section position
  std::array<int, 6> lnods{};       // own nodes 1..3 (counter-clockwise), opposite node across side i at 3+i (0: boundary)
  std::array<int, 3> lside{};       // list position (1-based) of the neighbour across side i, 0 on a boundary
  std::array<int, 3> sidecode{1, 1, 1};  // side from node k to k+1: 1 ordinary, 2 clamped
  double area = 0.0;                // reference area
  double thick_ratio = 0.0;         // current over section thickness
  double angle = 0.0;               // degrees, from the element card
  std::array<double, 12> cd1{};     // (3, 0:3): m + 3 i, column 0 the element, i the side
  std::array<double, 12> cd2{};
  std::array<double, 3> side_ratio{0.0, 0.0, 1.0};  // irregular-mesh weight per side
  std::array<double, 3> curv0{};    // reference curvature measures
  std::array<double, 3> metric{};   // C11, C22, C12 of the last internal-force pass
  int nvar = 0;                     // rows of the internal-variable table per layer
  int gauss = -1;                   // offset of its table (nvar, nlayr) in the set's pool; -1 while elastic
};

// Eight consecutive elements of a set as the lane force pass reads them, one row of eight per
// quantity. The constants and node numbers are copies of the records; the thickness ratio, the
// metric and rows 1 to 4 of each layer of the elements the block owns live here between passes
// (lbst_lane_sync writes them back to the records and the pool), the layer rows in the set's
// LbstLaneBlocks::state.
// The rows a pass reads come first, in the order it reads them; the free-edge flags last.
struct alignas(64) LbstLaneBlock {
  int isec[kLaneMax];    // section of an element the block owns; -1: the element pass keeps it
  int nl[kLaneMax];      // its layers
  int state_at;          // its layer rows in LbstLaneBlocks::state
  int fm_at;             // its free-edge matrices in LbstLaneBlocks::free_edges; -1: no free side
  int cl_at;             // its clamped sides in LbstLaneBlocks::clamped_sides; -1: none clamped
  bool closed[kLaneMax];  // a neighbour across every side
  int nodes[6][kLaneMax];
  double c1[3][kLaneMax], c2[3][kLaneMax];  // the element's own derivative coefficients
  double C[6][3][kLaneMax];                  // curvature coefficients of the patch nodes
  double curv0[3][kLaneMax];
  double ratio[kLaneMax], metric[3][kLaneMax];
  double table[kLaneMax];        // all bits set when the element has its table
  double area[kLaneMax];
  int lside[3][kLaneMax];
  double free_edge[kLaneMax];    // all bits set where the element has one or two free sides
  unsigned char clamp_sides[kLaneMax];  // bit i set: side i was clamped when the block was built
};

struct LbstLaneBlocks {
  std::vector<LbstLaneBlock> blocks;
  // Per block, for the most layers of its owned elements: plastic strains and equivalent
  // plastic strain, (layer, row, lane).
  std::vector<double> state;
  // Per block, bit l set where some element's rows of layer l may be other than zero: the pass
  // reads only those (elastic layers of plastic elements stay untouched), zero for the others.
  std::vector<std::uint16_t> layers;
  // Per block with free sides: the free-edge matrices, row by row (9 rows of kLaneMax). Kept
  // apart, as few blocks have them: the pass streams fewer bytes.
  std::vector<double> free_edges;
  // Per block with clamped sides: what the pass reads of them (LbstClampRows), row by row.
  std::vector<double> clamped_sides;
  // Every element's moments (3 per element, list order), the copy of those in elem_res that the
  // patch shears read of the neighbours: compact, it stays in cache, where the neighbours' rows
  // of elem_res lie across the whole table.
  std::vector<double> moments;
  bool valid = false;  // built from the records, and followed since
  bool dirty = false;  // the owned elements' state is newer here than in the records and the pool
};

struct ELE14_SET : SetRecord {
  bool large = true;         // logarithmic strains unless "SMALL"
  bool patch_done = false;
  bool start_done = false;
  bool irregular = true;     // side-ratio correction unless "REGULA"
  int init_pending = 0;
  double angle = 0.0;        // degrees, added to every element's angle
  std::vector<double> elem_res;  // (10, NELEM): N, M, Q1, Q2, first and last layer equivalent stress
  std::vector<int> REQPT;        // labels of the requested elements
  std::vector<int> req_pos;      // their list positions (0-based, -1 when gone), built when first needed
  std::vector<ELE14_ELM> elems;  // list order
  std::vector<double> gauss_pool;  // the elements' internal-variable tables
  // Start points (xi, eta) of the four projections of every side clamped along sliding
  // edges: 8 values per element side, sized when first needed.
  std::vector<double> proj_start;
  LbstLaneBlocks lanes;
  double* res(int p) { return elem_res.data() + 10 * static_cast<std::size_t>(p - 1); }
};

// The owned elements' state written back from the lane blocks to the records and the pool;
// every routine but the force pass that reads them calls it first.
void lbst_lane_sync(ELE14_SET& set);
// The same, and the blocks dropped: every routine that changes what they copy (reference
// geometry, patch, node numbers, sections, the element list, the layer tables) calls it first.
void lbst_lane_drop(ELE14_SET& set);

// Current thickness ratio of the element at (0-based) position K.
inline double lbst_thick_ratio(const ELE14_SET& set, std::size_t k) {
  if (set.lanes.valid) {
    const LbstLaneBlock& b = set.lanes.blocks[k / kLaneMax];
    if (b.isec[k % kLaneMax] >= 0) return b.ratio[k % kLaneMax];
  }
  return set.elems[k].thick_ratio;
}

struct ELE14_DB {
  std::vector<ELE14_SET> sets;
  std::istream* console_in = nullptr;  // answers of the thickness dialog (standard input when null)
  int lane_width = -1;  // elements per lane group of the force pass: -1 the widest the processor runs, 0 none
  int lane_elements = 0;  // elements of the last force pass computed in lanes
  LbstSectionWork work;
};

}  // namespace tarsk
