#pragma once
// Per-step work on the Gauss-point results of ".f16".

#include <vector>

#include "driver/tables.hpp"

namespace morvtojux {

struct Morvtojux;
struct POST_SET;
struct FLC_REC;

// Passes over the step's records of every stored set, in ".f17" order; sets LEOF when
// ".f16" ends inside the step.
void GAUSSN(Morvtojux& m);

// Reads the step's Gauss-point records of every set, keeps the requested values, averages
// the nodal sums and writes the step's results with the tool in force.
void PRGAUS(Morvtojux& m);
// Its two halves: reading and averaging the step's values; writing the step's results.
// The main program reads before it writes the nodal results, which take the generated
// points of 2-D beams from the values of the same step.
void read_gauss_step(Morvtojux& m);
void write_gauss_results(Morvtojux& m);

// Gauss-point values of a spot-weld set; of a truss set, with its nodal sums (cleared at
// the first truss set of the step).
void GAUSS1(Morvtojux& m, POST_SET& s);
void GAUSS2(Morvtojux& m, POST_SET& s, bool first_of_step);
// Gauss-point values of a beam set and their extrapolation to its nodes.
void GAUSS8(Morvtojux& m, POST_SET& s, bool first_of_step);
// The same for a set of shells of revolution or 2-D beams.
void GAUSS9(Morvtojux& m, POST_SET& s, bool first_of_step);
// Problem type 4: every value of each point as read, and the vector of record positions 4
// and 5 (element axes) in global axes at the point's generated point.
void GAUSS9C(Morvtojux& m, POST_SET& s);

// Boundary segments of a 2-D solid set (corner outline of each element), chained against
// the element orientation: LSEG holds start and end node of each, 2 per segment.
int SURF03(const POST_SET& s, std::vector<int>& lseg);
// One in-plane direction per element of a 2-D solid set (ELDIR, sized by the caller):
// the normals of the two faces of the outline left after its two shortest sides are
// dropped, blended by the element's distances to them; (0, 1) when no two faces remain.
void CPDIRT(POST_SET& s, const Table2<double>& coord);

// Gauss-point values of the 2-D solid, 3-D solid and rotation-shell sets, smoothed to the
// nodes of the set's group.
void GAUSS3(Morvtojux& m, POST_SET& s, bool first_of_step);
void GAUSS5(Morvtojux& m, POST_SET& s, bool first_of_step);
void GAUSS6(Morvtojux& m, POST_SET& s, bool first_of_step);
// In-plane right Cauchy-Green tensor (C11, C22, C12) of a shell point from the reference
// tangents J0 (3, 2), the current ones J (3, 2), the reference unit normal N0 and |J0_1 x J0_2|.
void STRAN6(const double* j0, const double* j, const double* n0, double detj, double strch[3]);

// Derivative tables of a rotation-free triangle in its output axes: entry k of column 0
// belongs to the element's node k, of column s to node k of the neighbour across side s
// (opposite node, then the shared side); c1 gives the derivatives along the second axis,
// -c2 along the first. AREA2 is twice the element's reference area.
struct Triangle {
  double c1[4][3] = {};
  double c2[4][3] = {};
  bool ok[3] = {false, false, false};  // side s has a usable neighbour
  double area2 = 0.0;
};
// Axes and tables of a triangle of codes 13 to 15 (ANGLE in radians, local-axes option
// 1..3) and of code 12; a quadrilateral's centre derivatives give DEFGR (the current
// position's derivatives along the two axes) and AREA2 its reference area. All false for
// an element of no area.
bool AXES14(const double (*xref)[3], const bool* sideok, double angle, int local, Triangle& tr);
bool AXES12(const double (*xref)[3], const bool* sideok, Triangle& tr);
bool AXES25(const double (*xref)[3], const double (*xcur)[3], double angle, double* defgr, double& area2);
// Metric (C11, C22, C12) and curvature (K11, K22, K12) of a triangle for the positions X.
void STRA14(const Triangle& tr, const double (*x)[3], double* strns);
// Element results of a rotation-free shell set of solver type code ITYPE; the zone pass
// after the step's averaging.
void GAUS12(Morvtojux& m, POST_SET& s, bool first_of_step, int itype);
void SGAUS12(Morvtojux& m);
// A particle set's stresses of every model node summed at the nodes of the particle group
// (nodes outside it passed over) and, with "WEAR", the wear of every node. A set handed with
// the type code 16 has the element layout instead: with "BONDG", the step's bond records first
// (written as bond-graph files every asked number of steps, read past otherwise), then per
// particle its stresses and a record of a count and a flag, the count summed as "BETA".
void GAUS16(Morvtojux& m, POST_SET& s, bool first_of_step, int itype);
// The forming-limit curve of section MATNO (none without one), looked up only when its id
// differs from LAST_ID; CURRENT is the curve of LAST_ID.
FLC_REC* element_curve(Morvtojux& m, int matno, int& last_id, FLC_REC* current);

// Reads the next ".f16" record of set S into VALUES (NCOMP values, bounded); false (LEOF)
// at the end of the file.
bool read_point_record(Morvtojux& m, const POST_SET& s, double* values);

// Mid-side nodes without contribution of the quadratic sets of groups 3 (with the centre of
// nine-node elements), 5 (20-node hexahedra) and 6 take the mean of their corners.
void AVES2D(Morvtojux& m);
void AVES3D(Morvtojux& m);
void AVESHL(Morvtojux& m);

// Divides the nodal sums by their weights; true when some weight was not positive.
bool AVERAG(int nused, int nnc, Table2<double>& vnode, const std::vector<double>& wnode);

}  // namespace morvtojux
