#pragma once
// The SHELQ family (element type 6): four-node quadrilateral shells whose nodes carry three
// translations and two rotations of the nodal director. Sets are kept in input order; an
// element holds its geometry and resultants in fixed-size members, and the plastic state of
// plastic sections lives in one flat pool per set, so the force pass allocates nothing.
//
// Per-point arrays run over the four points of the 2 x 2 rule (xi, eta) = (-a, -a), (-a, a),
// (a, -a), (a, a), a = 1/sqrt(3); element nodes 1 to 4 sit at (-1, -1), (1, -1), (1, 1), (-1, 1).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "elements/shell_kernels/shelq_section.hpp"
#include "elements/shelq/shelq_lanes.hpp"

namespace tarsk {

struct MAT_DBA;
struct SECT_RECORD;

struct ELE06_ELM {
  int NUMEL = 0;                  // label
  int ISEC = 0;                   // section position
  std::array<int, 4> LNODS{};     // internal node numbers
  double ANGLE = 0.0;             // element angle, degrees
  std::array<double, 4> DVOLU{};  // area weights
  std::array<double, 32> CARTD{}; // dN_a/dx_alpha (4, 2, 4)
  std::array<double, 16> JACIN{}; // inverse Jacobians (2, 2, 4), JACIN(i, k) = dxi_k/dx_i
  std::array<double, 24> STRA0{}; // reference strains (6, 4)
  std::array<double, 4> GAMM0{};  // reference mid-side shears
  std::array<double, 32> STRSG{}; // resultants (8, 4)
  std::array<double, 8> THICK{};  // (2, 4): cosine normal-director, thickness ratio
  int PLOFF = -1;                 // start of the element's plastic block in the set pool; -1 elastic
  // Bit a set: node a lies on a kink of the set's mesh, and the element takes its own normal at
  // that node as its director there (see shelq_find_kinks); kept in the restart file.
  std::uint8_t KINK = 0;
};

struct ELE06_SET {
  std::string SNAME;
  int NELEM = 0;
  int NREQS = 0;
  int HUNIT = 0;
  bool SETUP = false;   // integration-point set-up done
  int RESERV = 0;       // carried through the restart file
  int LOCAL = 3;        // reference axis of the point systems
  double ANGLE = 0.0;   // set angle, degrees
  int NSETUP = 0;       // elements (from the head) whose set-up is done
  std::vector<int> REQPT;   // 4 (label - 1) + point
  std::vector<int> REQPOS;  // element position of each request
  std::vector<ELE06_ELM> elems;
  std::vector<double> POOL;  // plastic blocks of the plastic elements
  ShelqLaneBlocks lanes;     // the elements' constant data as the lane pass reads them
  bool without_euler = false;  // read from the data file without EULER (not kept by a restart)
};

// The kinks of the family's sets (see shelq_find_kinks): the corners of the elements at each
// node, over all SHELQ sets (a corner where two sets meet is one).
struct ShelqKinks {
  struct Corner {
    int set;     // position of the set in the set list
    int corner;  // 4 element position + node of the element
  };
  std::vector<int> first;          // node n: its corners from first[n] to first[n + 1]
  std::vector<Corner> corners;
  std::vector<char> node;          // the node is a kink
  std::vector<std::size_t> from;   // place of each set's first element in NORMALS, and the count
  std::vector<double> normals;     // scratch: the normal of each element at its centre, its square length
};

struct ELE06_DB {
  std::vector<ELE06_SET> sets;  // set list, input order
  ShelqKinks kinks;
  int lane_width = -1;     // elements per lane group of the force pass: -1 the widest the processor runs, 0 none
  int lane_elements = 0;   // elements of the last force pass computed in lanes
};

// Plastic block of an element: resultant plasticity variables (5, 4), plastic strains (8, 4)
// or (6 NLAYR, 4), and for layered sections the layer stresses (5, NLAYR, 4).
inline int plastic_strain_size(const ShelqSection& s) { return s.form == 0 ? 24 * s.nlayr : 32; }
inline int layer_size(const ShelqSection& s) { return s.form == 0 ? 20 * s.nlayr : 0; }
inline int plastic_block_size(const ShelqSection& s) { return 20 + plastic_strain_size(s) + layer_size(s); }

// Integration rule: positions (xi, eta) of the points, shape values SHAPE(4, 4) and natural
// derivatives DERIV(4, 2, 4).
struct ShelqRule {
  double posgp[2][4];
  double shape[16];
  double deriv[32];
};
// Worked out by the compiler, so that the force passes take its values as constants.
constexpr ShelqRule make_shelq_rule() {
  constexpr double a = 0.577350269189626;
  constexpr double ap = 1.577350269189626, am = 0.42264973081037405;  // 1 + a, 1 - a
  ShelqRule r{};
  const double xi[4] = {-a, -a, a, a}, eta[4] = {-a, a, -a, a};
  for (int g = 0; g < 4; ++g) {
    r.posgp[0][g] = xi[g];
    r.posgp[1][g] = eta[g];
    const double sm = xi[g] < 0.0 ? ap : am, sp = xi[g] < 0.0 ? am : ap;  // 1 - xi, 1 + xi
    const double tm = eta[g] < 0.0 ? ap : am, tp = eta[g] < 0.0 ? am : ap;
    double* n = r.shape + 4 * g;
    n[0] = sm * tm / 4.0;
    n[1] = sp * tm / 4.0;
    n[2] = sp * tp / 4.0;
    n[3] = sm * tp / 4.0;
    double* d = r.deriv + 8 * g;
    d[0] = (eta[g] - 1.0) / 4.0;
    d[1] = (1.0 - eta[g]) / 4.0;
    d[2] = (1.0 + eta[g]) / 4.0;
    d[3] = -(1.0 + eta[g]) / 4.0;
    d[4] = (xi[g] - 1.0) / 4.0;
    d[5] = -(1.0 + xi[g]) / 4.0;
    d[6] = (1.0 + xi[g]) / 4.0;
    d[7] = (1.0 - xi[g]) / 4.0;
  }
  return r;
}
inline constexpr ShelqRule kShelqRule = make_shelq_rule();
const ShelqRule& shelq_rule();

}  // namespace tarsk
