#pragma once
// Contact algorithm 4: its pairs (a slave surface pushed out of a master surface, or a surface
// against itself) and its triangulated contact surfaces, kept across strategies.
//
// Both lists are vectors in input order; IMSURF and ISSURF are 1-based positions in the surface
// list and are renumbered after deletions. Every node number held is an internal node number.
// Face codes: -2 BOTTOM, -1 REVERS, 1 CENTER, 2 TOP. A pair that uses the TOP face turns on
// shell_face[0] of CTRL_DB (top-face coordinates NODAV1), one that uses BOTTOM turns on
// shell_face[1] (bottom-face coordinates NODAV2).
#include <array>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "run/contact_grid.hpp"
#include "run/farray.hpp"

namespace tarsk {

struct Tarsk;
struct C_INPUT;

struct PAIR4 {
  std::string NAME;    // pair name, registered as a contact pair
  std::string MASTER;  // master surface name
  std::string SLAVE;   // slave surface name
  int IMSURF = 0;      // position of the master surface (0: not linked yet)
  int ISSURF = 0;      // position of the slave surface
  int INDCON = 0;      // forces on 0 both surfaces, 1 the slave only, 2 the master only
  int NSNODE = 0;      // slave nodes: columns of the per-slave-node arrays
  int MPOSIT = 0;      // face code of the master
  int SPOSIT = 0;      // face code of the slave
  int FREQ = 0;        // steps between global searches (>= 1)
  double NPENAL = 0.0;
  double TPENAL = 0.0;
  double STATIC = 0.0;
  double KINET = 0.0;
  double CUTOFF = 0.0;  // minus the penetration cut-off
  double GAPINC = 0.0;  // minus the largest incremental gap of a step
  std::array<double, 4> APAR{};
  double START = 0.0;
  double END = 0.0;
  bool INITED = false;
  bool PRESS = false;   // contact pressure computed (PRESS or CPRESS)
  bool CPRESS = false;
  bool SELFC = false;   // same surface and face as master and slave
  bool WRINKL = false;
  FArray<int> ISTATE;     // (3, NSNODE) search state of each slave node
  FArray<double> RSTATE;  // (3, NSNODE) stick point and gap memory
  FArray<double> PRESN;   // (NSNODE) normal impulse; only with PRESS
  FArray<double> WRINK;   // (NSNODE) smallest gap seen; only with WRINKL
};

struct SURF4 {
  std::string NAME;
  bool RECENT = false;  // segment data to be recomputed
  bool HASREV = false;  // LNODR and NEIGR exist
  bool CONFOR = false;  // neighbours only through shared nodes
  bool WRITE = false;   // saved for post-processing
  bool PRESUR = false;  // some pair computes contact pressure on it as slave
  bool IMCOD = false;   // may act as master
  bool ISCOD = false;   // may act as slave
  bool CURVED = false;
  bool SELFC = false;   // some self-contact pair uses it
  int NCNOD = 0;        // surface nodes
  int NSEGM = 0;        // triangular segments
  double DENSIT = 0.0;
  FArray<int> NODES;      // (NCNOD) ascending node numbers
  FArray<int> LNODS;      // (3, NSEGM) connectivity
  FArray<int> NEIGH;      // (3, NSEGM) segment across the edge opposite local node k; masters
  FArray<int> LNODR;      // (3, NSEGM) LNODS with local nodes 2 and 3 swapped
  FArray<int> NODPOS;     // (NPOIN) position of each model node in NODES, 0 when absent
  FArray<int> NEIGR;      // (3, NSEGM) NEIGH with rows 2 and 3 swapped
  FArray<double> CENTM;   // (3, NSEGM) segment centroids of a master
  FArray<double> SNORM;   // (3, NSEGM) unit segment normals of a self-contact surface
  FArray<double> CURVA;   // (3, NSEGM) edge curvature measures of a curved master
  FArray<double> NNORM;   // (3, NCNOD) unit nodal normals
  // Both faces of a self-contact surface, (3, 2 NSEGM): LNODS and NEIGH, then segment
  // NSEGM + s is segment s seen from behind (local nodes 2 and 3 swapped, its neighbours in
  // the same half). Built from LNODS and NEIGH whenever the centroids are; not saved.
  FArray<int> LNODB;
  FArray<int> NEIGB;
  Cont4Grid grid;         // bucket grid of CENTM (not saved; built again when needed)
  Cont4SelfList self;     // search lists of a self-contact surface (saved with the surface)
};

struct CONT4_DB {
  std::vector<PAIR4> pairs;  // input order
  int NPAIR = 0;
  std::vector<SURF4> surfs;  // input order
  int NSURF = 0;
  double SRCHD = 0.0;   // search distance of the previous contact step
  double DRATIO = 0.0;
  int NCSTEP = 0;
  double ACCTIM = 0.0;
  double DTIME = 0.0;   // time increment of the penalty: 0 the step's, -1 the first step's
  bool WEARIN = false;  // friction work computed
  bool IWRIC = false;   // the initial check writes its post-processor files
  FArray<double> WEAR;    // (NPOIN) friction work per node
  FArray<double> PFORCE;  // (3, NPAIR) contact force of each pair
};

// The surfaces named by the pairs: for each distinct name, the pairs that use it as master
// (row 0) and as slave (row 1). A self-contact pair counts once in each row.
struct SurfaceUse {
  int capacity = 0;  // places available
  std::vector<std::string> names;
  std::vector<std::array<int, 2>> counts;
  int find(std::string_view name) const;  // 0-based place, -1 when absent
  int size() const { return static_cast<int>(names.size()); }
};

// Writes TEXT (whole lines) to UNIT, nothing when the unit is not open; a failed write stops
// the run through RUNEN2.
void cont4_write(C_INPUT& c, std::ostream* unit, std::string_view text);
// A name as a 30-character text (blank-padded), as the contact listing lines print names.
std::string cont4_name30(std::string_view name);

// First pair or surface of that name (trailing blanks ignored): 0-based index, -1 when none.
int SRCH_PAIR4(const CONT4_DB& db, std::string_view name);
int SRCH4_SRF(const CONT4_DB& db, std::string_view name);
// Removes the record at a 0-based index (the count is the caller's).
void DEL_PAIR4(CONT4_DB& db, int index);
void DEL4_SRF(CONT4_DB& db, int index);
// The surface-use table of every pair, in list order (master name first, then slave name).
SurfaceUse CHKSU4(const CONT4_DB& db, int capacity);

// Reads the contact block of algorithm 4 (control, modifications, deletions, new pairs and
// their surfaces). IWRIT is the listing switch.
void CINPU4(Tarsk& t, int IWRIT);

// Links the pairs read since NPAIR0 to the surfaces that existed (the first NSURF0), reads the
// new surface cards and links them; every pair must end up with both surfaces.
void CSINP4(Tarsk& t, int IWRIT, int NSURF0, int NPAIR0, SurfaceUse& use);

// The single entry of contact algorithm 4: a strategy code reads the contact block; the
// step, mass, file and restart tasks are answered while there are pairs or surfaces; other
// words do nothing.
void CONTA4(Tarsk& t, std::string_view task, int flag);

}  // namespace tarsk
