#pragma once
// The contact step of algorithm 4: the search of every slave node on its master surface (a
// local walk over neighbouring segments, a global search for new nodes) and the penalty forces
// with Coulomb stick and slip, for two surfaces and for a surface against itself.
#include <array>

#include "run/cont4_db.hpp"
#include "run/farray.hpp"

namespace tarsk {

struct Tarsk;
struct C_INPUT;

// Node N (1-based) of a coordinate array with NDIME rows; a missing third row reads as 0.
inline void cont4_node(const double* x, int ndime, int n, double out[3]) {
  const double* p = x + static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(ndime);
  out[0] = p[0];
  out[1] = ndime > 1 ? p[1] : 0.0;
  out[2] = ndime > 2 ? p[2] : 0.0;
}

// A master surface as the search sees it: coordinates, the connectivity and neighbour table
// of the face used (reversed copies for a negative face code) and the edge curvature of a
// curved master (null when flat).
struct Cont4Master {
  const double* x = nullptr;
  int ndime = 3;
  const FArray<int>* lnods = nullptr;
  const FArray<int>* neigh = nullptr;
  const FArray<double>* curva = nullptr;
};

// Projection of one slave node: gap g (0 when not in contact; after the force law of a PRESS
// pair the normal impulse), unit normal n, local coordinates xi, eta.
struct Cont4Proj {
  double g = 0.0;
  double n[3] = {0.0, 0.0, 0.0};
  double xi = 0.0;
  double eta = 0.0;
};

// What the force law writes to and reads besides the pair: nodal masses, contact forces,
// the contact time increment, the state switch and the wear array (null without wear).
struct Cont4Forces {
  C_INPUT* c = nullptr;
  const double* mass = nullptr;  // (NDOFN, NPOIN)
  int ndofn = 3;
  double* force = nullptr;       // (NDIME, NPOIN)
  int ndime = 3;
  double dtc = 1.0;
  bool state_update = true;
  double* wear = nullptr;        // (NPOIN)
};

// Local coordinates of the point P (relative to node NODE of the segment) in the segment
// with nodes SEG, clamped at 0 from below, as xi, eta of the segment's own numbering.
void PROJTR(int node, const double* x, int ndime, const int seg[3], const double p[3], double& xi, double& eta);

// The walk from segment S0 for the slave node at XS: updates the node's ISTATE and RSTATE
// columns and fills R (R.g != 0 when the node penetrates). C is the cut-off (positive).
void PROJT4(const double xs[3], int s0, const Cont4Master& m, int* istate, double* rstate, Cont4Proj& r,
            double D, double c, bool state_update);

// The force law of one penetrating slave node NS (slave index J, 1-based). NNORM is the
// slave's nodal normal of a curved slave (null otherwise); PFORCE the pair's column (3);
// WITH_WEAR adds the friction work to F.wear.
void FORCE4(const Cont4Forces& f, const PAIR4& p, int indcon, int ns, int* istate, double* rstate,
            const Cont4Master& m, Cont4Proj& r, double* pforce, const double* nnorm, bool with_wear);

// The nearest centroid (squared distance strictly below 1e10, the lower segment number on a
// tie) to XS among the segments that ACCEPT; 0 when none. GRID must be built on CENTM.
int cont4_nearest_centroid(const SURF4& s, const double xs[3]);
int NEARSA(const SURF4& s, const double xs[3], const double nn[3], double DU, double DL);

// Fills CENTM, SNORM and NNORM of a self-contact surface and rebuilds its centroid grid.
void CXCTC4(const double* x, int ndime, SURF4& s);

// One contact pair for one step: two-surface contact and self-contact. PAIR is the 0-based
// pair index; FORCES_ON false is the initial check (no forces, the gap memory only).
void CSRFC4(CONT4_DB& db, int pair, const double* xslave, const double* xmaster, int ndime, double D,
            const Cont4Forces& f, bool forces_on);
void CSRFC4A(CONT4_DB& db, int pair, const double* x, int ndime, double D, const Cont4Forces& f, bool forces_on);

// The contact distance of a self-contact surface: the largest thickness of the sections of the
// element set of its name, 0 (the mid-surfaces meet) for a surface of no shell set. Once.
void cont4_self_thickness(Tarsk& t, SURF4& s);
// Builds the search list of a self-contact surface from the coordinates X. A segment new to
// a node's list takes its side once the node is clear of it; on a first list, a node marked
// in IN_CONTACT (per surface node, may be null) takes the side it lies on at once.
void cont4_self_build(SURF4& s, const double* x, int ndime, const char* in_contact);
// The edges of a self-contact surface's segments (EDGE_A < EDGE_B, each edge once, ascending).
void cont4_self_edges(SURF4& s);

// The step driver and the "FORCES" preparation (search distance, penalty increment, the
// pseudo-static reset).
void CELMN4(Tarsk& t, double time, double dtc, double D);
void cont4_forces(Tarsk& t);

// Coordinates of the face with code CODE: -2 bottom face, 2 top face, otherwise current.
const double* cont4_face(Tarsk& t, int code);

}  // namespace tarsk
