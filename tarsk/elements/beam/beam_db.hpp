#pragma once
// The BEAM family (element type 8): two- and three-node beams in 3-D with six dofs per node,
// finite rotations and stress resultants integrated along the axis, with resultant
// plasticity. Sets are kept in input order; an element holds its whole state in fixed-size
// members (at most 3 nodes, 3 points and 3 local systems), so the force pass allocates nothing.
//
// 3 x 3 matrices are nine reals by columns; column j is local axis j (axis 1 along the beam).
// Strains and resultants of a point are (axial, shear 2, shear 3, torsion, bending 2,
// bending 3) in the triad of the point.
#include <array>
#include <iosfwd>
#include <string>
#include <vector>

#include "elements/set_record.hpp"

namespace tarsk {

struct ELE08_ELM {
  int NUMEL = 0;                 // label
  int ISEC = 0;                  // section position
  std::array<int, 3> LNODS{};    // first, (middle,) last node
  std::array<double, 27> LOCSY{};  // local systems, 9 per system, max(1, |AXESCO|) systems
  std::array<double, 3> JACOB{};   // |dx/dxi| at each point
  std::array<double, 18> STRAN{};  // generalized strains, 6 per point
  std::array<double, 18> STRES{};  // resultants N, Q2, Q3, MT, M2, M3 per point
  std::array<double, 3> EPLAS{};   // equivalent plastic strain per point
  std::array<double, 3> STRCH{};   // axial stretch ratio per point
};

struct ELE08_SET : SetRecord {
  int NNODE = 2;
  int NGAUS = 1;
  int AXESCO = 0;  // local-axes code, non-negative once the local systems are computed
  std::vector<int> REQPT;  // 10 * label + point
  std::array<double, 3> POSGP{};
  std::array<double, 9> SHAPE{};  // (NNODE, NGAUS)
  std::array<double, 9> DERIV{};  // (NNODE, NGAUS)
  std::array<double, 3> WEIGP{};
  std::vector<ELE08_ELM> elems;   // element list, input order
};

struct ELE08_DB {
  std::vector<ELE08_SET> sets;  // set list, input order
};

// Number of local systems stored for a code.
inline int beam_systems(int axesco) { return axesco == 0 ? 1 : (axesco < 0 ? -axesco : axesco); }

// Strains of one element: x (3, nnode) nodal coordinates, rn (9, nnode) nodal triads; out:
// tang (3, ngaus) tangents dx/ds, stran (6, ngaus), rg (9, ngaus) point triads.
void STRAN8(int nnode, int ngaus, const double* x, double* tang, const double* rn, double* stran,
            const double* shape, const double* deriv, const double* jacob, double* rg);

// Start values of one element: x (3, nnode) reference coordinates, rn (9, nnode) triads of
// the Euler angles, turned in place by the local systems (code > 0).
void SETGA8(const ELE08_SET& set, const double* x, double* rn, ELE08_ELM& e);

// Start values of every element of the set that has none (JACOB(1) = 0); coord (3, npoin)
// reference coordinates, euler (3, npoin) nodal Euler angles in radians (null: all zero). A
// non-positive Jacobian writes its message to the listing, sets ierr and returns.
void GAUSS8(ELE08_SET& set, const double* coord, const double* euler, int& ierr, std::ostream& listing);

// Resultant update of the points of one element from the strain increments de (6, ngaus)
// with the section's elastic stiffnesses; the stretch (strch, accumulated here) scales the
// yield limits; sc are the 17 section constants. A failed return mapping writes its message to the listing
// and sets ierr.
void ISTG18(int ngaus, double* stres, const double* de, double* eplas, double* strch, const double* sc,
            int& ierr, int numel, std::ostream& listing);

// Radial return of one point: s (6) resultants in/out, d (6) stiffnesses, y (6) limits.
void RARE18(double* s, const double* d, const double* y, double& eplas, double h, double tol, double e,
            double sigy, int& ierr, int numel, std::ostream& listing);

// Flow vector of the sign combination icomb (1-based, i outermost, l innermost) of the
// numbers of choices nch (4) at the normalised resultants s.
void FLUX18(const int* nch, int icomb, const double* s, double* a, double thresh);

// Yield function of the combination icomb at s with surface radius rad = 1 + H EPLAS.
double beam_yield(const int* nch, int icomb, const double* s, double rad);

// Forces of one element: f (6, nnode) out (rows 1-3 global forces, 4-6 moments in the node's
// axes); x (3, nnode) current coordinates, w (3, nnode) angular velocities and ns (9, nnode)
// nodal systems of its nodes.
void INTRF8(const ELE08_SET& set, const double* sc, ELE08_ELM& e, double* f, const double* x, const double* w,
            const double* ns, int& ierr, std::ostream& listing);

}  // namespace tarsk
