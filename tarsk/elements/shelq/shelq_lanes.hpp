#pragma once
// The SHELQ force pass on several elements at once: the strains, the thickness ratios, the
// resultants and the nodal forces of two, four or eight elements computed in the lanes of one
// vector register. The lanes use fused multiply-adds and fewer divisions than the element pass,
// so the two agree to round-off; every width gives the same bits as the others. Covered:
// elastic sections of one isotropic layer, and layered sections of an elastic material or of a
// quadratic yield function, with associated flow or a quadratic potential of its own, whatever
// their hardening law; everything else (one-layer resultant plasticity, passes that may not store
// the plastic state) goes through the element pass, as does a group in which a point fails.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "elements/shell_kernels/shelq_section.hpp"

namespace tarsk {

struct ELE06_ELM;
struct ELE06_SET;
struct MAT_DBA;

// The constant data of eight consecutive elements of a set, one row of eight per value, and
// where their state rows start.
struct alignas(64) ShelqLaneBlock {
  int isec[kShelqLanes];  // the element's section when the lanes hold its state; else -1
  int nodes[4][kShelqLanes];  // internal node numbers
  int nlayr[kShelqLanes];  // layers of the element's plastic state in the rows; 0 none
  // The element's kink nodes (bit a for node a): there it takes its own normal as the director
  // and its moments go to its corners' translations, as in the element pass.
  std::uint8_t kink[kShelqLanes];
  int state_at = 0;       // its first row in the state: kShelqStateRows rows, kShelqRows if plastic
  bool plastic = false;   // some element of the block has plastic state in the rows
  unsigned measured = 0;  // lanes whose resultant rows hold the measures of a lane pass (bit per lane)
  std::uint32_t yielded = 0;  // layer points (bit 5 point + layer) with plastic strain in some lane
  // Each row of eight a cache line of its own: a vector load never spans two lines. The
  // Cartesian derivatives are not among them: the lanes work them out from the inverse
  // Jacobians as the set-up does (shelq_cartd), bit for bit, which an element must meet to be
  // held (shelq_lane_build).
  alignas(64) double jacin[16][kShelqLanes];
  double bend0[12][kShelqLanes];  // initial curvature terms, three per point (entries 3-5 of STRA0)
  double gamm0[4][kShelqLanes];
  double dvolu[4][kShelqLanes];
  double cosn[4][kShelqLanes];  // cosine of the normal and the director at the points
  // The initial metric terms (entries 0-2 of STRA0), last: layered sections do not read them,
  // and their lines are not fetched ahead (kShelqMetricLines).
  double metric0[12][kShelqLanes];
};
inline constexpr int kShelqMetricLines = 12 * kShelqLanes * 8 / 64;

// The state rows of a block (rows of kShelqLanes): the resultants (8, 4), the thickness ratios
// (4), then for plastic elements the points' variables (5, 4), the layers' plastic strains and
// equivalent plastic strain (6, 5, 4), their stresses (5, 5, 4) and the yield stresses at
// those plastic strains of a law other than the constant and the linear one (5, 4: yield_at of
// the lanes, so that a pass need not work them out again), room left for five layers whatever
// the section has. A lane pass over plastic elements reads and writes only the rows it
// needs: it leaves the points' measures (8, 4) where the resultants go and the plastic strains
// of the layers that flowed; the resultants, layer stresses and point variables follow from
// those when the state goes back to the elements (the lanes in `measured`), and plastic strains
// that are still zero are not read (the layer points outside `yielded`).
inline constexpr int kShelqResRow = 0;
inline constexpr int kShelqRatioRow = 32;
inline constexpr int kShelqStateRows = 36;
inline constexpr int kShelqVarRow = 36;
inline constexpr int kShelqStrainRow = 56;
inline constexpr int kShelqStressRow = 176;
inline constexpr int kShelqYieldRow = 276;
inline constexpr int kShelqRows = 296;

// The lane blocks of a set and the state of the elements they hold: the resultants, thickness
// ratios and plastic state of those elements live in the rows while the force passes run, and
// go back to the elements (sync) before anything else reads them.
struct ShelqLaneBlocks {
  std::vector<ShelqLaneBlock> blocks;
  std::vector<ShelqLaneRow> state;
  bool valid = false;
  bool dirty = false;  // the rows hold state the elements do not have yet
  const ELE06_ELM* from = nullptr;
  std::size_t nelem = 0;
  int nsetup = -1;
  const MAT_DBA* mat = nullptr;  // the sections of the elements
  // The last pass, at step `pass_step` with `pass_width` lanes, left the resultant rows of the
  // elastic groups it ran in lanes unwritten: shelq_lane_results works them out.
  bool unwritten = false;
  int pass_step = 0;
  int pass_width = 0;
};

// The Cartesian derivatives CD (4, 2, 4) from the inverse Jacobians JAC (2, 2, 4), as the set-up
// (SETGA6) works them out.
void shelq_cartd(const double* jac, double* cd);

// The blocks of set SET from its elements and their state, every element whose section the
// lanes cover and whose CARTD is shelq_cartd of its JACIN in the rows (MAT the sections).
void shelq_lane_build(ELE06_SET& set, const MAT_DBA& mat);
// The state of the rows back to the elements, when it changed since the last time.
void shelq_lane_sync(ELE06_SET& set);
// The resultant rows the last pass left unwritten (ShelqLaneBlocks::unwritten), worked out by
// the lanes again from the current coordinates COORD and nodal systems NODSYS, the same bits,
// when the step STEP is still the pass's (later the nodes have moved and the next pass writes
// them); with REQUESTS_ONLY those of the groups of the set's history requests only.
void shelq_lane_results(ELE06_SET& set, int step, const double* coord, const double* nodsys, bool requests_only);
// The same, then the blocks dropped: the elements or their set-up are about to change.
void shelq_lane_drop(ELE06_SET& set);
// The state of the elements of the set's stress-history requests only, back from the rows.
void shelq_lane_sync_requests(ELE06_SET& set);
// Element K's state between the rows and its records (the element pass on an element the rows hold).
void shelq_lane_to_element(ELE06_SET& set, std::size_t k);
void shelq_lane_from_element(ELE06_SET& set, std::size_t k);

// What one group passes out, lane by lane, and the rows of the group that comes next when it
// starts another block (null otherwise): read ahead while this one runs.
struct alignas(64) ShelqLaneGroup {
  // The nodal forces and moments (5, 4), element by element: of node a, lane i's first four at
  // f4[a][i % 4][4 (i / 4)], its fifth at f5[a][i].
  double f4[4][4][kShelqLanes];
  double f5[4][kShelqLanes];
  const double* next = nullptr;
  std::uint32_t next_yielded = 0;  // the `yielded` of that block
  // The constants and the first kShelqStateRows rows of the next block, read ahead while this
  // group runs when it starts a block (null otherwise); eight lanes leave out the rows, which
  // they write whole without reading them.
  const char* ahead = nullptr;
  const char* ahead_rows = nullptr;
  std::uint32_t flowed = 0;        // out: the layer points that flowed in some lane
  // Four lanes: the first kShelqStateRows rows of lanes 0 .. 3 of the block, four values a row,
  // when the group at lane 4 is to follow the one at lane 0 in lanes (null otherwise). The
  // group at lane 0 leaves its values there instead of in the rows; the group at lane 4 writes
  // each row's cache line whole from them and its own, past the caches, which then neither
  // fetch the line first nor hold it.
  double* half = nullptr;
  // False: the group leaves its resultant rows as they are and writes its thickness ratios only
  // (an elastic section whose resultants are worked out again when read).
  bool resultants = true;
  // The shell faces are wanted: H holds each lane's current thickness, the section's times the
  // mean of the points' thickness ratios, as the element pass takes it for the faces.
  bool faces = false;
  double h[kShelqLanes];
  // Out: some lane has a kink node; then with the faces the directors its lanes took at their
  // nodes (those of the nodes elsewhere), lane by lane.
  bool kinked = false;
  double kd[kShelqLanes][4][3];
};

// Runs lanes O .. O+WIDTH-1 of block B, its state rows ROWS, on the current coordinates COORD
// (3 per node) and nodal systems NODSYS (9 per node). False when a lane meets what only the
// element pass handles (a director in the tangent plane, an inverted layer point, a return that
// does not converge): the plastic strains are then as they were, the rest to be redone.
bool shelq_lane_group(int width, const ShelqLaneSection& s, const ShelqLaneBlock& b, double* rows, int o,
                      const double* coord, const double* nodsys, ShelqLaneGroup& g);
// Adds the nodal forces of group G, lanes O .. O+WIDTH-1 of block B, to FORCES (NDOFN a node),
// element after element.
void shelq_lane_add_forces(int width, const ShelqLaneGroup& g, const ShelqLaneBlock& b, int o, double* forces, int ndofn);

}  // namespace tarsk
