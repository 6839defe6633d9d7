#pragma once
// The TETRA family (element type 4): four-node tetrahedra, node-averaged (the default) or
// constant-strain (STANDA). Sets are kept in input order, elements contiguously. The
// node-averaged sets share module-wide node tables: per node its patch (the node and its
// neighbours), the volume-weighted shape-function gradients over the patch, its stress and
// pressure and its internal variables, all in flat arrays with offsets built once per rebuild.
#include <array>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <unordered_map>
#include <vector>

#include "elements/set_record.hpp"
#include "elements/solid_sets/solid_elements.hpp"

namespace tarsk {

inline constexpr int kTetraNodes = 4;

struct ELE04_ELM {
  int NUMEL = 0;                          // label
  int ISEC = 0;                           // section position
  std::array<int, kTetraNodes> LNODS{};   // internal node numbers
  std::array<double, 1> DVOLU{};          // reference volume, the weight of the single point
  std::array<double, 3> EANGL{};          // element Euler angles, degrees
  // CARTD(4, 3): derivative of node n's shape function along material axis j at n + 4 j.
  std::array<double, kTetraNodes * 3> CARTD{};
  std::array<double, 6> STRES{};          // 11, 22, 33, 12, 13, 23 in material axes
  bool VARON = false;  // the element's internal variables are held in the set's VARIN pool
};

struct ELE04_SET : SetRecord {
  static constexpr int kNodes = kTetraNodes;
  static constexpr int kMaxGauss = 1;
  int NGAUS = 1;           // one point per element (requests are element labels)
  bool SMALL = false;
  bool NODAVG = true;      // node-averaged; false with STANDA
  int ISPARE = 0;
  std::array<double, 3> ANGLE{};  // set Euler angles, degrees
  double BTSCAL = 1.0;
  std::vector<int> REQPT;         // requested element labels
  std::vector<ELE04_ELM> elems;   // element list, input order
  // Elements [0, SETUP) have their start values; a later block appends elements past it.
  std::size_t SETUP = 0;
  // Internal variables of constant-strain elements: VARIN(NVARP) of element e at e * NVARP.
  std::vector<double> VARIN;
  int NVARP = 0;
};

// The node tables of the node-averaged sets (node n at 0-based index n - 1).
struct Tetra04Nodes {
  bool built = false;          // the tables hold the current node-averaged sets
  std::vector<int> labels;     // node labels when the tables were built
  std::vector<int> section;    // section position of the node (0 = none)
  // Patch of node n: patch[off[n - 1] .. off[n]), the node itself first, then its neighbours
  // in order of first entry; h = off[n] - off[n - 1]. grad holds three reals per patch entry.
  std::vector<std::size_t> off;
  std::vector<int> patch;
  std::vector<double> grad;
  // NODE_VALUES(0:13, n) at 14 (n - 1): volume sum, converted deviatoric stress (6), pressure,
  // start metric minus identity (6); single precision.
  std::vector<float> values;
  // NODE_STATE: internal variables of node n at state[state_at[n - 1]] (nvar of its section),
  // state_at -1 until plastic flow first occurs there.
  std::vector<double> state;
  std::vector<long long> state_at;
  std::vector<int> nvar;       // internal variables of the node's section
  // States kept by node label while the tables are rebuilt (and as read from a restart file).
  std::unordered_map<int, std::vector<double>> kept;
};

struct ELE04_DB {
  std::vector<ELE04_SET> sets;  // set list, input order
  Solag18Work work;             // work of the internal-force passes
  bool AVERAGED_SETS = false;   // a node-averaged set exists
  double STABIL = 0.25;         // deviatoric share of the element part
  Tetra04Nodes nodes;           // node tables of the node-averaged sets
};

// Start values of one element from its node coordinates ELCOD(3, 4) and the rotation R (3 x 3,
// columns the material axes): derivatives D(4, 3) and volume V. Returns false when the
// element's volume is not positive.
bool AXEP04(const double* elcod, double* d, double& v, const double* r);

// Start values of the elements not yet set up, on the reference coordinates COORD0 (3, NPOIN).
// Returns the position of an element whose volume is not positive (-1 when none).
int GAUS04(ELE04_SET& set, const double* coord0);

// Lumped mass on the reference coordinates into emass (ldm, npoin); the set's total is returned.
double LUMA04(const ELE04_SET& set, const MAT_DBA& db, double* emass, int ldm);

// Critical time increment: dtmin = min(dtmin, BTSCAL * sqrt(t2_min)). Returns the label of the
// first element whose increment is zero, negative or NaN (0 when none).
int DELT04(const ELE04_SET& set, const MAT_DBA& db, const double* coord, double mscale, double& dtmin);

}  // namespace tarsk
