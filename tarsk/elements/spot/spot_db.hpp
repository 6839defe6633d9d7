#pragma once
// The SPOT family (element type 1): spot welds. A two-node weld is a spring with a damper
// between two nodes, or between a node and its reference position (the ground form), with a
// moment where the nodes carry rotations. A six-node weld joins a triangle of a lower shell
// sheet (nodes 1-3) to one of an upper sheet (nodes 4-6). Sets keep their welds contiguously
// with the state in a fixed-size member, so the force pass walks one array and allocates
// nothing.
#include <array>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "elements/set_record.hpp"

namespace tarsk {

struct MAT_DBA;
struct C_INPUT;
template <class T>
class FArray;

inline constexpr int kSpotMaxState = 22;

struct ELE01_ELM {
  int NUMEL = 0;                 // label
  int ISEC = 0;                  // section position
  std::array<int, 6> LNODS{};    // internal node numbers; 0 = no node (LNODS[1] of a ground weld)
  bool ROTATIONAL = false;       // the weld carries a moment
  int NSTATE = 1;                // entries of STATE in use (by form, see spot_state_size)
  std::array<double, kSpotMaxState> STATE{};
};

struct ELE01_SET : SetRecord {
  int NNODE = 2;
  // Welds [0, NSETUP) have their reference data; "GAUSSC" sets up the rest, so a second
  // data-file block sets up only the welds it adds.
  int NSETUP = 0;
  std::vector<int> REQPT;         // labels of the requested welds
  std::string LOWER_SET;          // shell sets searched for the triangles under a weld point
  std::string UPPER_SET;          // (six-node sets; blank once set up)
  std::vector<ELE01_ELM> elems;   // weld list, input order
};

struct ELE01_DB {
  std::vector<ELE01_SET> sets;  // set list, input order
};

// Size of STATE by form: two-node form 1 (2 with a moment); ground form NDIME+1, or with a
// moment 5 in 2-D and 14 in 3-D (reference angle or matrix after the moment); six-node 22.
int spot_state_size(int ndime, int nnode, const ELE01_ELM& e);

// Place of the moment in STATE (0-based): after N in the two-node form, after the reference
// position in the ground form.
inline int spot_moment_slot(int ndime, const ELE01_ELM& e) { return e.LNODS[1] != 0 ? 1 : ndime + 1; }

// Search for the shell triangle under node POINT (reference coordinates) in the shell set
// named SHEET: on success its three nodes, in element order, go to NODES.
enum class SpotSearch { found, no_set, no_triangle };
using SpotSheetSearch = std::function<SpotSearch(const std::string& sheet, int point, int* nodes)>;

// Reference data of the welds not yet set up: a ground weld keeps its node's reference
// position (coord0 is (ndime, npoin)) and, with a moment, its reference angle (2-D) or the
// rotation matrix of its Euler angles (3-D; eulang is (2*ndime-3, npoin), radians); a
// six-node weld its weights and gaps (spot_sheet_setup). In a set with shell sets named,
// every new weld takes its first node as weld point and its triangles from SEARCH (no search
// given: no shell set exists); the names are then cleared. A nine-value weld's label becomes
// its place in the set. A weld that cannot be set up stops the run naming it.
void GAUSS1(C_INPUT& c, int ndime, ELE01_SET& set, const double* coord0, const double* eulang,
            const SpotSheetSearch& search = {});

// Reference geometry of a six-node weld (coord0 is (3, npoin)): the weights of the weld point
// (node POINT, or the lower centroid when POINT is 0) on both triangles and of the upper nodes
// on the lower one, the gap and the upper nodes' distances. Lower nodes 1 and 2 are swapped
// when the lower normal points away from the upper sheet, so the gap is positive.
enum class SpotSetupFault { none, lower_triangle, upper_triangle, zero_gap };
SpotSetupFault spot_sheet_setup(const double* coord0, ELE01_ELM& e, int point);

// Releases the dofs of the weld nodes (dofcod is (ndofn, npoin)): 1..ndime, and with a moment
// also ndime+1..ndofn, whose nodes then get the rotation flag (rotflg: null without
// rotations).
void ACVDF1(int ndime, int ndofn, const ELE01_SET& set, int* dofcod, FArray<bool>* rotflg);

// Renumbers the nodes: n -> chnode(oldlab(n)); 0 stays 0.
void UPDLO1(ELE01_SET& set, const std::vector<int>& oldlab, const std::function<int(int)>& chnode);

// Lumped mass: TMASS/2 to the translations and, with a moment, RMASS/2 to the rotations of
// each weld node (emass is (ndofn, npoin)); TMASS per weld is added to totmas and listed
// when iwrit is 1.
void LUMAS1(int ndime, int ndofn, const ELE01_SET& set, const MAT_DBA& db, double* emass, int iwrit,
            double& totmas, std::ostream& listing);

// Critical time increment: two-node welds sqrt(m / ASTIFF), m the smaller positive first mass
// component of the weld's nodes; six-node welds sqrt(d0 m / (AREA E)) over the node pairs
// (1,4), (2,5), (3,6), m the smaller positive mass of the pair. A weld without mass or
// stiffness gives no candidate. Returns the position of the first weld whose increment is
// not positive, else -1.
int DELTC1(const ELE01_SET& set, const MAT_DBA& db, double& dtmin, const double* emass, int ndofn);

// Internal forces of the welds added to forces (ndofn, npoin): coord (ndime, npoin) current
// coordinates, nodsys (neulr, npoin) current nodal rotations (angle in 2-D, matrix in 3-D),
// dofcod (ndofn, npoin) dof codes, eqvel the equation velocities, emass (ndofn, npoin) the
// lumped masses and dt the step's increment (six-node penalty). Returns the position of the
// first six-node weld whose lower triangle has collapsed (its forces are not added), else -1.
int RESVP1(int ndime, int ndofn, int neulr, ELE01_SET& set, const MAT_DBA& db, const int* dofcod,
           const double* coord, const double* nodsys, const double* eqvel, const double* emass, double dt,
           double* forces);

// Forces of a six-node set (coord (3, npoin)); returns as RESVP1.
int spot_sheet_forces(ELE01_SET& set, const MAT_DBA& db, const double* coord, const double* emass, int ndofn,
                      double dt, double* forces);

}  // namespace tarsk
