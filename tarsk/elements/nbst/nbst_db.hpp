#pragma once
// NBST sets: rotation-free shell triangles whose sides may be shared by three or more
// triangles (branching sides, as where a stiffener meets a sheet). Every element carries the
// three translations of its own nodes; its bending comes from the triangles across its sides.
#include <array>
#include <iosfwd>
#include <string>
#include <vector>

#include "elements/nbst/nbst_lanes.hpp"
#include "elements/set_record.hpp"
#include "elements/shell_kernels/shell_section_work.hpp"

namespace tarsk {

// A side shared by three or more elements of the set. Member j (1-based) is the j-th element
// met on the side.
struct ELE13_BRANCH {
  int nmemb = 0;
  std::vector<int> lnods;      // (-1 : m) at 0-based 0 .. m + 1: the two side nodes (lower first), then
                               // the far node of every member, negated when it runs from high to low
  std::vector<double> wa, wb;  // (m)
  std::vector<double> bmat;    // (m, m), column m the members' list positions until the start values
  std::vector<double> bvec;    // (3, m)
  std::vector<double> bnod;    // (3, -1 : m)
  int lnod(int j) const { return lnods[static_cast<std::size_t>(j + 1)]; }
  double& bm(int i, int j) { return bmat[static_cast<std::size_t>(i - 1 + nmemb * (j - 1))]; }
  double bm(int i, int j) const { return bmat[static_cast<std::size_t>(i - 1 + nmemb * (j - 1))]; }
};

struct ELE13_ELM {
  int NUMEL = 0;                       // label
  int isec = 0;                        // section position
  // What every internal-force pass reads and writes, side by side: few cache lines per element.
  int nvar = 0;                        // rows of the internal-variable table per layer
  int gauss = -1;                      // offset of its table (nvar, nlayr) in the set's pool; -1 while elastic
  double thick_ratio = 1.0;            // current over section thickness
  std::array<double, 3> side_factor{}; // current share of the side angle
  std::array<double, 6> strain0{};     // metric and curvature of the last strain computation
  std::array<int, 6> lnods{};          // own nodes 1..3 (counter-clockwise); across side i at 3+i the
                                       // neighbour's far node (0 boundary, -j member j of a branching side)
  std::array<int, 3> lside{};          // list position (1-based) across side i; 0 boundary; -b branching side b
  double area = 0.0;                   // reference area
  double angle = 0.0;                  // degrees, from the element card
  std::array<double, 6> cd{};          // (3, 2) shape-function derivatives in the local axes
  std::array<double, 18> cd_side{};    // (3, 3, 2) per side: own normal derivatives, then the neighbour's
  std::array<double, 24> cd_patch{};   // (4, 2, 3) per side: the patch functions' derivatives
  std::array<double, 3> angle0{};      // reference side angles
  std::array<double, 3> side_weight{}; // share of the side angle (interior), free-edge ratio (boundary)
  std::array<bool, 3> same_sec{true, true, true};  // the triangle across side i has this section
  std::array<int, 3> branch{-1, -1, -1};  // branching record (0-based) of side i, -1 elsewhere
};

struct ELE13_SET : SetRecord {
  int nbranch = 0;
  bool large = true;          // logarithmic strains unless "SMALL"
  bool patch_done = false;
  bool start_done = false;
  int init_pending = 0;
  int local_axis = 3;         // global axis that defines the elements' local systems
  double angle = 0.0;         // degrees, added to every element's angle
  int shear = 0;              // transverse shear: 0 none, 1 "GSHEAR", -1 "NSHEAR"
  std::vector<double> elem_res;  // (10, NELEM): N, M, Q1, Q2, first and last layer equivalent stress
  std::vector<int> REQPT;        // labels of the requested elements
  std::vector<int> req_pos;      // their list positions (0-based, -1 when gone), built when first needed
  std::vector<ELE13_ELM> elems;  // list order
  std::vector<ELE13_BRANCH> branches;
  std::vector<double> gauss_pool;  // the elements' internal-variable tables
  // "NSHEAR": per node its position among the set's nodes (0 outside), per set node a vector
  // and a weight.
  std::vector<int> node_index;
  std::vector<double> node_vec, node_weight;
  // Start points (xi, eta) of the four projections of every side tied to sliding edges: 8
  // values per element side, sized when first needed.
  std::vector<double> proj_start;
  NbstLaneBlocks lanes;  // the elements' constant data as the lane pass reads them
  double* res(int p) { return elem_res.data() + 10 * static_cast<std::size_t>(p - 1); }
};

struct ELE13_DB {
  std::vector<ELE13_SET> sets;
  std::istream* console_in = nullptr;  // answers of the thickness dialog (standard input when null)
  LbstSectionWork work;                // section data of the internal-force pass
  int lane_width = -1;    // elements per lane group of the force pass: -1 the widest the processor runs, 0 none
  int lane_elements = 0;  // elements of the last force pass computed in lanes
  // Extended node list of an element with a branching side and its widened matrix (node,
  // measure, component), sized for the widest element of the sets.
  std::vector<int> ext_nodes;
  std::vector<double> ext_b;
};

}  // namespace tarsk
