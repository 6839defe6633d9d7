#pragma once
// The SHELQ force pass on several elements at once: the strains, the thickness ratios, the
// resultants and the nodal forces of two, four or eight elements computed in the lanes of one
// vector register. The lanes use fused multiply-adds and fewer divisions than the element pass,
// so the two agree to round-off; every width gives the same bits as the others. Covered:
// elastic sections of one isotropic layer, and layered sections of an elastic material or of a
// quadratic yield function with associated flow and constant or linear hardening; everything else (one-layer
// resultant plasticity, other hardening laws, the shell faces, passes that may not store the
// plastic state) goes through the element pass, as does a group in which a point fails.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarsk {

struct ShelqSection;
struct ELE06_ELM;
struct ELE06_SET;
struct MAT_DBA;

inline constexpr int kShelqLanes = 8;

// Section constants of the lanes; `ok` false when the lanes do not cover the section.
struct ShelqLaneSection {
  bool ok = false;
  bool layered = false;  // integrated through the layers (else elastic resultants of form 1 or 2)
  bool plastic = false;  // the layers can flow
  int nl = 1;
  double h0 = 0.0;
  double z[5] = {}, w[5] = {};  // layer positions on [-1/2, 1/2] and weights
  double d[7] = {};             // the real properties from entry 5
  double c0 = 0.0, c1 = 0.0;    // hardening: yield c0 + c1 e
  double a[6] = {};             // yield coefficients (the potential's alike)
  double di[5] = {};            // the compliance of the layer law: D11, D12, D22 entries, 1/D33, 1/Ds
};
ShelqLaneSection shelq_lane_section(const ShelqSection& sec);

// The constant data of eight consecutive elements of a set, one row of eight per value, and
// where their state rows start.
struct alignas(64) ShelqLaneBlock {
  int isec[kShelqLanes];  // the element's section when the lanes hold its state; else -1
  int nodes[4][kShelqLanes];  // internal node numbers
  int nlayr[kShelqLanes];  // layers of the element's plastic state in the rows; 0 none
  int state_at = 0;       // its first row in the state: kShelqStateRows rows, kShelqRows if plastic
  bool plastic = false;   // some element of the block has plastic state in the rows
  unsigned measured = 0;  // lanes whose resultant rows hold the measures of a lane pass (bit per lane)
  std::uint32_t yielded = 0;  // layer points (bit 5 point + layer) with plastic strain in some lane
  // Each row of eight a cache line of its own: a vector load never spans two lines.
  alignas(64) double cartd[32][kShelqLanes];
  double jacin[16][kShelqLanes];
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
// equivalent plastic strain (6, 5, 4) and their stresses (5, 5, 4), room left for five layers
// whatever the section has. A lane pass over plastic elements reads and writes only the rows it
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
inline constexpr int kShelqRows = 276;

// The lane blocks of a set and the state of the elements they hold: the resultants, thickness
// ratios and plastic state of those elements live in the rows while the force passes run, and
// go back to the elements (sync) before anything else reads them.
struct alignas(64) ShelqLaneRow {
  double v[kShelqLanes];
};
struct ShelqLaneBlocks {
  std::vector<ShelqLaneBlock> blocks;
  std::vector<ShelqLaneRow> state;
  bool valid = false;
  bool dirty = false;  // the rows hold state the elements do not have yet
  const ELE06_ELM* from = nullptr;
  std::size_t nelem = 0;
  int nsetup = -1;
  const MAT_DBA* mat = nullptr;  // the sections of the elements
};

// The blocks of set SET from its elements and their state, every element whose section the
// lanes cover in the rows (MAT the sections).
void shelq_lane_build(ELE06_SET& set, const MAT_DBA& mat);
// The state of the rows back to the elements, when it changed since the last time.
void shelq_lane_sync(ELE06_SET& set);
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
  // group runs when it starts a block (null otherwise).
  const char* ahead = nullptr;
  const char* ahead_rows = nullptr;
  std::uint32_t flowed = 0;        // out: the layer points that flowed in some lane
};

// The resultants RES (8, NP) of NP points of a layered element of section SEC, the layer
// stresses and the point variables (but the third) in its plastic block BLK (variables (5, NP),
// plastic strains (6, NLAYR, NP), stresses (5, NLAYR, NP)), from the measures STR (8, NP) a lane
// pass left, the thickness ratios THICK (2, NP) and the plastic strains in BLK, which stay as
// they are: each layer's stress is D (e - e_p), as the lanes found it for a layer that stayed
// elastic and, to round-off, where its return ended for one that flowed.
void shell_lane_layered_results(const ShelqSection& sec, int np, const double* str, const double* thick, double* blk,
                                double* res);

// The widths the machine runs (2 with FMA, 4 with AVX2 too, 8 with AVX-512 too) and the widest
// (0 without FMA: the element pass).
bool shelq_lane_width_supported(int width);
int shelq_lane_width_best();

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
