#pragma once
// The SHELT family (element type 7): triangular shells with rotations. A one-point set (NGAUS 1)
// has three vertices carrying translations and three mid-side nodes carrying the two rotations
// of the director (node 3 + k on the side opposite vertex k); with QUAD the vertices of the
// three neighbouring triangles (nodes 7 to 9) complete a membrane patch. A three-point set
// (NGAUS 3) is the six-node quadratic triangle.
//
// The real fields of an element are one block of the set's pool, laid out as its restart
// record: angle, area weights, Cartesian derivatives, shear transformation, reference strains,
// reference side shears, resultants, side shear forces, thickness data; then the STYPE data
// (STYPE >= 2) and the QUAD patch derivatives. Plastic state lives in a second flat pool.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "elements/set_record.hpp"
#include "elements/shelt/shelt_lanes.hpp"

namespace tarsk {

struct ELE07_ELM {
  int NUMEL = 0;              // label
  int ISEC = 0;               // section position
  std::array<int, 9> LNODS{}; // internal node numbers; 0 for a missing QUAD neighbour
  int ROFF = 0;               // start of the element's real block in the set's pool
  int PLOFF = -1;             // start of its plastic block; -1 elastic
};

// Positions of the real fields in an element block, from the set's NGAUS, NNODE and STYPE.
struct SheltLayout {
  int ngaus = 1, nv = 3, nshear = 3;
  int angle = 0, dvolu = 1, cartd = 0, jacin = 0, stra0 = 0, gamm0 = 0, strsg = 0, fshear = 0, thick = 0;
  int e2 = 0;      // reals of the restart record of the element's geometry and state
  int ustype = -1; // STYPE data (9), -1 when none
  int patch = -1;  // QUAD patch derivatives (4, 2, 3), -1 when none
  int size = 0;    // reals per element
};
SheltLayout shelt_layout(int ngaus, int nnode, int stype);

struct ELE07_SET : SetRecord {
  int NNODE = 6;
  int STYPE = 0;
  int NGAUS = 3;
  int NSHEAR = 8;
  bool NEIGHB = false;  // QUAD neighbour search done
  bool SETUP = false;   // integration-point set-up done
  int RESERV = 0;       // carried through the restart file
  int LOCAL = 3;
  double ANGLE = 0.0;   // degrees
  double STABQ = 0.0;   // shear stabilisation of the one-point element
  int NSETUP = 0;       // elements (from the head) whose set-up is done
  std::vector<double> POSGP;   // (2, NGAUS), three-point sets
  std::vector<double> WEIGP;   // (NGAUS), three-point sets
  std::vector<double> SHAPE;   // (NNODE, NGAUS), three-point sets
  std::vector<double> SHEAR;   // shear interpolation (2, NSHEAR, NGAUS)
  std::vector<int> REQPT;      // NGAUS (label - 1) + point
  std::vector<int> REQPOS;     // element position of each request
  SheltLayout L;
  std::vector<ELE07_ELM> elems;
  std::vector<double> RPOOL;   // real blocks of the elements
  std::vector<double> POOL;    // plastic blocks of the plastic elements
  SheltLaneBlocks lanes;       // six-node sets: the elements' data and state as the lane pass reads them
  double* real(const ELE07_ELM& e) { return RPOOL.data() + e.ROFF; }
  const double* real(const ELE07_ELM& e) const { return RPOOL.data() + e.ROFF; }
};

struct ELE07_DB {
  std::vector<ELE07_SET> sets;
  int lane_width = -1;    // elements per lane group of the force pass: -1 the widest the processor runs, 0 none
  int lane_elements = 0;  // elements of the last force pass computed in lanes
};

}  // namespace tarsk
