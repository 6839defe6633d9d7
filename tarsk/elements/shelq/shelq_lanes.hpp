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
#include <vector>

namespace tarsk {

struct ShelqSection;
struct ELE06_ELM;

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

// The constant data of eight consecutive elements of a set, one row of eight per value.
struct alignas(64) ShelqLaneBlock {
  int isec[kShelqLanes];  // the element's section; -1 past the end of the set
  double cartd[32][kShelqLanes];
  double jacin[16][kShelqLanes];
  double stra0[24][kShelqLanes];
  double gamm0[4][kShelqLanes];
  double dvolu[4][kShelqLanes];
  double cosn[4][kShelqLanes];  // cosine of the normal and the director at the points
};

// The blocks of a set, and what they were built from.
struct ShelqLaneBlocks {
  std::vector<ShelqLaneBlock> blocks;
  const ELE06_ELM* from = nullptr;
  std::size_t nelem = 0;
  int nsetup = -1;
};

// The blocks of the elements ELEMS, the first NSETUP of them set up; rebuilt only when the
// elements or their set-up changed since the last call.
void shelq_lane_blocks(const std::vector<ELE06_ELM>& elems, int nsetup, ShelqLaneBlocks& lb);

// What one group passes in and out, lane by lane.
struct alignas(64) ShelqLaneGroup {
  int nodes[4][kShelqLanes];        // internal node numbers
  double* plas[kShelqLanes];        // the elements' plastic blocks (plastic sections)
  double* strsg[kShelqLanes];       // their resultants (8, 4), written
  double* thick[kShelqLanes];       // their thickness data (2, 4), ratios written
  double f[20][kShelqLanes];        // nodal forces and moments (5, 4)
};

// The widths the machine runs (2 with FMA, 4 with AVX2 too, 8 with AVX-512 too) and the widest
// (0 without FMA: the element pass).
bool shelq_lane_width_supported(int width);
int shelq_lane_width_best();

// Runs lanes O .. O+WIDTH-1 of block B on the current coordinates COORD (3 per node) and nodal
// systems NODSYS (9 per node). False, with nothing written, when a lane meets what only the
// element pass handles (a director in the tangent plane, an inverted layer point, a return that
// does not converge).
bool shelq_lane_group(int width, const ShelqLaneSection& s, const ShelqLaneBlock& b, int o, const double* coord,
                      const double* nodsys, ShelqLaneGroup& g);

}  // namespace tarsk
