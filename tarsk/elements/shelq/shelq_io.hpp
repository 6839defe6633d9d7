#pragma once
// SHELQ sets: input from the data file and the restart file, integration-point set-up,
// internal forces, masses, time increment, mesh, result, history and restart records, and the
// task dispatcher.
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "elements/shell_kernels/shell_sets.hpp"
#include "elements/shelq/shelq_db.hpp"
#include "run/family_frame.hpp"

namespace veldran {
class RecordWriter;
class RecordReader;
}  // namespace veldran

namespace tarsk {

struct Tarsk;
struct C_INPUT;
struct MAT_DBA;
template <class T>
class FArray;

// Reads one set: "INPUT " from the data file, "RESTAR" from the restart reader (after the
// driver has read the set marker, type and name, and count). nelem returns the element
// count; nsets counts the type-6 sets and grows by one for a new data-file set.
void INPDA6(Tarsk& t, std::string_view task, int& nelem, int iwrit, const std::string& name, int& nsets,
            veldran::RecordReader* restart = nullptr);

// Element cards up to ENDELE, appended to the set.
void ELMDA6(Tarsk& t, ELE06_SET& set, int iwrit);

// Kinematic measures at NGAUS points from the coordinates X(3, 4), the shape derivatives
// CD(4, 2, NGAUS) and the nodal directors D(3, 4): E(6, NGAUS) = (phi1.phi1, phi2.phi2,
// phi1.phi2, phi1.d,1, phi2.d,2, phi1.d,2 + phi2.d,1), PHI(3, 2, NGAUS) the tangent vectors
// and DD(3, 2, NGAUS) the director derivatives.
void STRAN6(int ngaus, const double* x, const double* cd, const double* d, double* e, double* phi, double* dd);
// Mid-side shear measures of the sides (1,2), (2,3), (4,3), (1,4).
void ASSTR6(const double* x, const double* d, double* gam);

// Kinks: a node where the normals of two of the family's elements (at their centres) differ by
// more than one radian (the corner of a tube) has no director that could stay near both as the
// elements fold apart. Each element takes its own normal at the node as its director there, a
// function of its corners (the node's rotations carry nothing of it).
//
// The normal of the element at its node A from X(3, 4): (x_{a+1} - x_a) x (x_{a-1} - x_a), not
// normalised (four times the area Jacobian at the node).
void shelq_node_normal(const double* x, int a, double* n);
// The lists of the elements at each node over all the family's sets, made again by
// shelq_find_kinks when a set or an element was added since (true then).
bool shelq_kinks_stale(const ELE06_DB& db);
// Makes the lists and gives every element at a kink the kink bit of that node: kinks of the
// mesh at the coordinates COORD(3, NPOIN) and those the elements have already (restored from a
// restart file). Elements already set up whose kinks change take a reference with their new
// directors from COORD and the Euler angles EULER.
void shelq_find_kinks(ELE06_DB& db, const FArray<double>& coord, const FArray<double>& euler);
// Nodes where the normals of the elements at the current coordinates COORD(3, NPOIN) have come to
// differ by more than one radian (a fold sharper than the elements) become kinks too: their
// elements take the reference of their new directors from the coordinates COORD0 and Euler
// angles EULER of the set-up. True when a node became one (the lanes of its sets are dropped).
bool shelq_fold_kinks(ELE06_DB& db, const double* coord, const FArray<double>& coord0, const FArray<double>& euler);
// Nodal systems V(9, 4) of the element's nodes, with the node's own at its kink nodes replaced
// by the element's: the director its unit normal at the node from X(3, 4), t1 and t2 across it
// (a corner whose two sides lie in line keeps the node's own).
void shelq_kink_axes(const ELE06_ELM& e, const double* x, double* v);
// The same for the kink nodes in KINK (bit a for node a).
void shelq_kink_axes(unsigned kink, const double* x, double* v);
// The element's moments at its kink nodes in KINK, in its forces F(5, 4), to the translations of
// the corners the node's normal depends on (X(3, 4) and V(9, 4) as shelq_kink_axes leaves them);
// those nodes' moments become zero. The element pass and the lanes both end with it.
void shelq_kink_moments(unsigned kink, const double* x, const double* v, double* f);

// Set-up of one element from its reference coordinates X(3, 4) and directors T(3, 4).
void SETGA6(const double* x, const double* t, ELE06_ELM& e, double angle, int local);
// Set-up of the elements of the set that have none; a non-positive area weight writes its
// lines to LISTING and sets IERR.
void GAUSS6(ELE06_SET& set, const FArray<double>& coord, const FArray<double>& euler, int& ierr,
            std::ostream& listing);

// Where the force pass of a set stores its state.
using ShelqStateMode = ShellStateMode;

// Forces F(5, 4) of one element and its state update. X(3, 4) current coordinates, V(9, 4)
// the nodal systems of its nodes (columns t1, t2, director; at its kink nodes the element's own,
// see shelq_kink_axes); H in: h0, out: current thickness. At a kink node the moments go to the
// translations of the corners its normal depends on.
void INTRF6(const ShelqSection& sec, ELE06_ELM& e, double* plas, double* f, const double* x, const double* v,
            double& h, int& ierr, C_INPUT& c, const ShelqStateMode& mode, bool* director_fault = nullptr);

// Internal forces of a set added to RESNOD (NDOFN, NPOIN); the shell faces summed when on.
void RESVP6(Tarsk& t, ELE06_SET& set, int& ierr, bool* director_fault = nullptr);

// Lumped masses of the set (rows 1-3, rotational inertias rows 4-5); returns the set's mass.
double LUMAS6(const ELE06_SET& set, const MAT_DBA& db, const FArray<double>& coord, FArray<double>& mass, int iwrit,
              std::ostream& listing);
// Critical time increment on the current coordinates. Returns the position of the first
// element whose increment is zero, negative or NaN, else -1.
int CODEL6(const ELE06_SET& set, const MAT_DBA& db, double& dtmin, const FArray<double>& coord, double mscale);

// Mesh block and stress-history head; results and histories; restart records.
void MASEL6(C_INPUT& c, ELE06_SET& set, veldran::RecordWriter& f17, const HistoryOpener& open_history);
void OUTDY6(Tarsk& t, const ELE06_SET& set, bool histnow, bool resnow, int iwrit, double time,
            veldran::RecordWriter& f16, veldran::RecordWriter* hist);
void DUMP06(Tarsk& t, const ELE06_SET& set, veldran::RecordWriter& out);
void REST06(Tarsk& t, ELE06_SET& set, veldran::RecordReader& r);

// The eleven result values of point g of an element (LAYERED: its section has layers).
void shelq_point_values(const ELE06_SET& set, const ELE06_ELM& e, bool layered, int g, double* v);

// The family dispatcher.
void ELEMT6(Tarsk& t, std::string_view task, const std::string& name, const FamilyTaskArgs& a);

}  // namespace tarsk
