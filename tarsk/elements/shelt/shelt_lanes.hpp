#pragma once
// The force pass of six-node SHELT sets (three points, the point metric: STYPE 0) on several
// elements at once: the strains, the assumed shears, the thickness ratios, the resultants and
// the nodal forces of two, four or eight elements in the lanes of one vector register, with the
// sections the SHELQ lanes take. The lanes use fused multiply-adds and fewer divisions than the
// element pass, so the two agree to round-off; every width gives the same bits as the others.
// Everything else (one-point sets, the other membrane forms, passes that may not store the
// plastic state, the other sections) goes through the element pass, as does a group in which a
// point fails.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "elements/shell_kernels/shelq_section.hpp"

namespace tarsk {

struct ELE07_SET;

// The constant data of eight consecutive elements of a set, one row of eight per value.
struct alignas(64) SheltLaneBlock {
  int isec[kShelqLanes];      // the element's section when the lanes hold its state; else -1
  int nlayr[kShelqLanes];     // layers of the element's plastic state in the rows; 0 none
  int nodes[6][kShelqLanes];  // internal node numbers
  int state_at = 0;           // its first row in the state: kSheltStateRows rows, kSheltRows if plastic
  bool plastic = false;       // some element of the block has plastic state in the rows
  unsigned measured = 0;      // lanes whose resultant rows hold the measures of a lane pass (bit per lane)
  std::uint32_t yielded = 0;  // layer points (bit 5 point + layer) with plastic strain in some lane
  double jacin[12][kShelqLanes];  // inverse Jacobians at the points: with the natural derivatives the Cartesian ones
  double stra0[18][kShelqLanes];
  double gamm0[8][kShelqLanes];
  double dvolu[3][kShelqLanes];
  double cosn[3][kShelqLanes];  // cosine of the normal and the director at the points
};

// What the elements of a set share: shape values at the points (6, 3), their natural
// derivatives (6, 2, 3), the shear interpolation (2, 8, 3) and the points (2, 3).
struct SheltLaneSet {
  double shape[18];
  double deriv[36];
  double shear[48];
  double posgp[6];
};

// The state rows of a block: the resultants (8, 3), thickness ratios (3), side shear forces (8),
// then for plastic elements the points' variables (5, 3), the layers' plastic strains and
// equivalent plastic strain (6, 5, 3), their stresses (5, 5, 3) and the yield stresses at those
// plastic strains of a law other than the constant and the linear one (5, 3; see
// shell_lane_yield_rows). A lane pass over plastic
// elements reads and writes only the rows it needs: it leaves the points' measures (8, 3) where
// the resultants go and the plastic strains of the layers that flowed; the resultants, layer
// stresses and point variables follow from those when the state goes back to the elements (the
// lanes in `measured`), and plastic strains that are still zero are not read (the layer points
// outside `yielded`).
inline constexpr int kSheltResRow = 0;
inline constexpr int kSheltRatioRow = 24;
inline constexpr int kSheltShearRow = 27;
inline constexpr int kSheltStateRows = 35;
inline constexpr int kSheltVarRow = 35;
inline constexpr int kSheltStrainRow = 50;
inline constexpr int kSheltStressRow = 140;
inline constexpr int kSheltYieldRow = 215;
inline constexpr int kSheltRows = 230;

// The lane blocks of a set and the state of the elements they hold, given back to the elements
// (sync) before anything else reads them.
struct SheltLaneBlocks {
  std::vector<SheltLaneBlock> blocks;
  std::vector<ShelqLaneRow> state;
  SheltLaneSet set{};
  bool valid = false;
  bool dirty = false;
  const void* from = nullptr;
  std::size_t nelem = 0;
  int nsetup = -1;
  const MAT_DBA* mat = nullptr;  // the sections of the elements
};

// Whether the lanes can take set SET at all (six nodes, the point metric).
bool shelt_lane_set_fits(const ELE07_SET& set);
// The blocks of SET from its elements and their state (MAT the sections).
void shelt_lane_build(ELE07_SET& set, const MAT_DBA& mat);
// The state of the rows back to the elements, when it changed since the last time.
void shelt_lane_sync(ELE07_SET& set);
// The same, then the blocks dropped.
void shelt_lane_drop(ELE07_SET& set);
// Element K's state between the rows and its records.
void shelt_lane_to_element(ELE07_SET& set, std::size_t k);
void shelt_lane_from_element(ELE07_SET& set, std::size_t k);

// What one group passes out: the nodal forces and moments (5, 6), lane by lane; the rows of the
// group that comes next when it starts another block (null otherwise).
struct alignas(64) SheltLaneGroup {
  double f[30][kShelqLanes];
  const double* next = nullptr;
  std::uint32_t next_yielded = 0;  // the `yielded` of that block
  // The constants and the first kSheltStateRows rows of the next block, read ahead while this
  // group runs when it starts a block (null otherwise).
  const char* ahead = nullptr;
  const char* ahead_rows = nullptr;
  std::uint32_t flowed = 0;  // out: the layer points that flowed in some lane
  // The shell faces are wanted: H holds each lane's current thickness (lanes as F), the
  // section's times the mean of the points' thickness ratios, as the element pass takes it.
  bool faces = false;
  double h[kShelqLanes];
};

// Runs lanes O .. O+WIDTH-1 of block B (state rows ROWS) on the current coordinates COORD and
// nodal systems NODSYS. False when a lane meets what only the element pass handles (a director
// in the tangent plane, an inverted layer point, a return that does not converge): the plastic
// strains are then as they were, the rest to be redone.
bool shelt_lane_group(int width, const ShelqLaneSection& s, const SheltLaneSet& ss, const SheltLaneBlock& b,
                      double* rows, int o, const double* coord, const double* nodsys, SheltLaneGroup& g);

}  // namespace tarsk
