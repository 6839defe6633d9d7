#pragma once
// BSQ sets: the rotation-free shell quadrilaterals. Every element carries the three
// translations of its four own nodes; its bending comes from the patch it forms with the four
// quadrilaterals across its sides (twelve nodes). Membrane and bending are stabilised at the
// four side points by the two coefficients of the set.
#include <array>
#include <iosfwd>
#include <string>
#include <vector>

#include "elements/bsq/bsq_lanes.hpp"
#include "elements/shell_kernels/shell_section_work.hpp"

namespace tarsk {

// A side shared by three or more elements of the set. Member j (1-based) is the j-th element
// met on the side.
struct ELE25_BRANCH {
  int nmemb = 0;
  std::vector<int> lnods;     // (-1 : 2m) at 0-based 0 .. 2m + 1: the two side nodes (lower first),
                              // then the far nodes of every member, negated when it runs from high to low
  std::vector<double> wa, wb; // (m)
  std::vector<double> bmat;   // (m, m), column m the members' list positions until the start values
  std::vector<double> bvec, bvec2;  // (3, m)
  std::vector<double> bmat4;        // (4, m, m)
  std::vector<double> bnod;         // (3, -1 : 2m)
  // Work of the internal-force pass: wb(j) is the rotation of member j about the side, less
  // the members' stiffness-weighted mean; bnod the derivative of that mean with respect to
  // every node of lnods, dmem (3, 4, m) the derivative of member j's own rotation with respect
  // to its nodes in the order (lower side node, higher side node, first far node, second).
  std::vector<double> dmem;
  int lnod(int j) const { return lnods[static_cast<std::size_t>(j + 1)]; }
  double& bm(int i, int j) { return bmat[static_cast<std::size_t>(i - 1 + nmemb * (j - 1))]; }
  double bm(int i, int j) const { return bmat[static_cast<std::size_t>(i - 1 + nmemb * (j - 1))]; }
  // Coefficient a (1..4) of member j's tangent across the side, from its start node on.
  double& b4(int a, int j) {
    return bmat4[static_cast<std::size_t>(a - 1 + 4 * (j - 1 + nmemb * (nmemb - 1)))];
  }
  double b4(int a, int j) const {
    return bmat4[static_cast<std::size_t>(a - 1 + 4 * (j - 1 + nmemb * (nmemb - 1)))];
  }
  // +1 when member j runs along the side from the lower node to the higher, -1 otherwise.
  int sense(int j) const { return lnod(2 * j - 1) < 0 ? -1 : 1; }
  // Every array sized for m members, zeroed.
  void size_for(int m);
};

struct ELE25_ELM {
  int NUMEL = 0;                     // label
  int isec = 0;                      // section position
  // What every internal-force pass reads and writes, side by side: few cache lines per element.
  int nvar = 0;                      // rows of the internal-variable table per layer
  int gauss = -1;                    // offset of its table (nvar, nlayr) in the set's pool; -1 while elastic
  double thick_ratio = 1.0;
  std::array<double, 4> side_angle{};   // current fold angle times side_factor
  std::array<double, 3> metric{}, curv{};
  std::array<int, 12> lnods{};       // own nodes 1..4; across side i the two far nodes at 2i+3, 2i+4
                                     // (0 boundary, -j member j of a branching side)
  std::array<int, 4> lside{};        // list position (1-based) across side i; 0 boundary; -b branching side b
  std::array<double, 5> area{};      // reference area, then the four side-point weights
  double angle = 0.0;                // degrees, from the element card
  std::array<double, 72> cd{};       // (4, 2, 9) derivatives along the local axes
  std::array<double, 64> cd_side{};  // (4, 2, 8) derivatives along the side normal and the side
  std::array<double, 8> side_normal{};  // (2, 4) outward side normal times the side length
  std::array<double, 4> angle0{};    // reference fold angles
  std::array<double, 4> side_factor{};  // share of the fold (interior), stiffness ratio (boundary)
  std::array<double, 3> curv0{};
  std::array<int, 4> branch{-1, -1, -1, -1};  // branching record (0-based) per side, -1 elsewhere
  double cdv(int a, int c, int b) const { return cd[static_cast<std::size_t>(a + 4 * (c + 2 * b))]; }
  double& cdv(int a, int c, int b) { return cd[static_cast<std::size_t>(a + 4 * (c + 2 * b))]; }
  double csv(int a, int p, int b) const { return cd_side[static_cast<std::size_t>(a + 4 * (p + 2 * b))]; }
  double& csv(int a, int p, int b) { return cd_side[static_cast<std::size_t>(a + 4 * (p + 2 * b))]; }
};

struct ELE25_SET {
  std::string SNAME;
  int NELEM = 0;
  int NREQS = 0;
  int HUNIT = 0;
  int nbranch = 0;
  bool large = true;          // logarithmic strains unless "SMALL"
  bool patch_done = false;
  bool start_done = false;
  int init_pending = 0;
  double angle = 0.0;         // degrees, added to every element's angle
  double stab_mem = 0.15;
  double stab_bend = 0.05;
  std::vector<double> elem_res;  // (10, NELEM): N, M, Q1, Q2, first and last layer equivalent stress
  std::vector<int> REQPT;        // labels of the requested elements
  std::vector<int> req_pos;      // their list positions (0-based, -1 when gone), built when first needed
  std::vector<ELE25_ELM> elems;  // list order
  std::vector<ELE25_BRANCH> branches;
  std::vector<double> gauss_pool;  // the elements' internal-variable tables
  // Start points (xi, eta) of the four projections of every side tied to sliding edges: 8
  // values per element side, sized when first needed.
  std::vector<double> proj_start;
  BsqLaneBlocks lanes;             // the elements' constant data as the lane pass reads them
  double* res(int p) { return elem_res.data() + 10 * static_cast<std::size_t>(p - 1); }
};

// Nodes beyond the twelve of the patch that the bending of an element with branching sides
// reaches (the far nodes of the other members), with their rows of the bending matrix BB
// [node][dof][component] and of the side stabilisation matrices BS [side][node][dof]. Sized
// for the set's largest junction, so the element loop allocates nothing.
struct BsqBranchPatch {
  int n = 0;
  int cap = 0;
  std::vector<int> node;
  std::vector<double> bb, bs;
  void reserve(int nodes);
};

// The state the lanes hold (thickness ratios, fold angles, metrics, curvatures, layer tables)
// written back to the records and the pool; every task but the force pass and the increment
// calls it first.
void bsq_lane_sync(ELE25_SET& set);
// The same, and the blocks dropped: every routine that changes what they copy (reference
// geometry, patch, node numbers, the element list) calls it first.
void bsq_lane_drop(ELE25_SET& set);

struct ELE25_DB {
  std::vector<ELE25_SET> sets;
  BsqBranchPatch branch_work;
  std::istream* console_in = nullptr;  // answers of the thickness dialog (standard input when null)
  LbstSectionWork work;                // section data of the internal-force pass
  int lane_width = -1;    // elements per lane group of the force pass: -1 the widest the processor runs, 0 none
  int lane_elements = 0;  // elements of the last force pass computed in lanes
  bool floored_warned = false;  // the warning on layers beyond their fold's centre of curvature written
};

}  // namespace tarsk
