#pragma once
// SHELT sets: input from the data file and the restart file, the integration-point set-up,
// internal forces of the one-point element, masses, time increment, mesh, result, history and
// restart records, surfaces, sections, node lists and the task dispatcher.
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "elements/shell_kernels/shell_sets.hpp"
#include "elements/shell_kernels/shelq_section.hpp"
#include "elements/shelt/shelt_db.hpp"
#include "run/family_frame.hpp"

namespace veldran {
class RecordWriter;
class RecordReader;
}  // namespace veldran

namespace tarsk {

struct Tarsk;
struct C_INPUT;
struct MAT_DBA;
struct SURFACE_REC;
template <class T>
class FArray;

inline double shelt_dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// What an element needs of its section: the SHELQ view plus the transverse shear stiffness of
// the one-point stabilisation.
struct SheltSection : ShelqSection {
  double gs = 0.0;
};
SheltSection shelt_section(const SECT_RECORD& s);

// Plastic block of an element of NGAUS points: variables (5, NGAUS), plastic strains (8, NGAUS)
// or (6 NLAYR, NGAUS), layer stresses (5, NLAYR, NGAUS) for layered sections.
inline int shelt_strain_size(const ShelqSection& s, int ngaus) { return (s.form == 0 ? 6 * s.nlayr : 8) * ngaus; }
inline int shelt_layer_size(const ShelqSection& s, int ngaus) { return s.form == 0 ? 5 * s.nlayr * ngaus : 0; }

// Reads one set: "INPUT " from the data file, "RESTAR" from the restart reader (after the
// driver has read the set marker, type and name, and count).
void INPDA7(Tarsk& t, std::string_view task, int& nelem, int iwrit, const std::string& name, int& nsets,
            veldran::RecordReader* restart = nullptr);
void ELMDA7(Tarsk& t, ELE07_SET& set, int iwrit);
// The set's shear interpolation and, for three-point sets, its points, weights and shape values.
void shelt_set_tables(ELE07_SET& set);
// Room for a new element's real block (thickness ratio 1) and, for a plastic section, its
// zeroed plastic block.
void shelt_add_blocks(ELE07_SET& set, ELE07_ELM& e, const ShelqSection& sec);
// Mid-side node coordinates of the set's elements.
void NODXY7(Tarsk& t, const ELE07_SET& set);
// QUAD neighbour search (once per set) and release of the set's freedoms.
void ACVDF7(Tarsk& t, ELE07_SET& set);

// Shear interpolation AP1TM7: T(2, 8) at (s, t).
void AP1TM7(double* tm, double s, double t);

// Local axes, area and derivatives of a one-point element. X(3, 6): vertices, then the QUAD
// neighbour vertices of sides 1 to 3; CD(3, 2) out; PD(4, 2, 3) out (QUAD); A2 twice the area;
// N the unit normal. A zero area stops the run.
void AXEP07(C_INPUT& c, const double* x, double* cd, double* pd, double& a2, const bool* side, double angle,
            int local, bool quad, double* n);

// Kinematic measures of a one-point element: E(6), tangent vectors G(3, 2), director
// derivatives PHI(3, 2), side shears GAM(3), patch tangent vectors PG(3, 2, 3) (QUAD). D(3, 3)
// the mid-side directors.
void STRA07(const double* cd, const double* d, const double* x, double* e, double* g, double* phi, double* gam,
            bool quad, const bool* side, double* pg, const double* pd);

// The six-node triangle's tables at the side tying points P1 to P6 ((a, 0), (b, 0), (b, a),
// (a, b), (0, b), (0, a), a and b the two-point Gauss abscissae of a side): shape values, and
// natural derivatives (dN/ds (6), dN/dt (6)) at P1 to P6, then at the centroid and the vertices.
struct SheltTables {
  double shape[6][6];
  double deriv[10][12];
};
const SheltTables& shelt_tables();

// Natural membrane strains E(3) at (s, t) from the sampled values V(3, 3) of STYPE 2 or 3.
void INTEM7(double s, int stype, double t, double* e, const double* v);
// Measures of a six-node element at its three points: Z(6, 2, 3) the Cartesian derivatives,
// SHAPE(6, 3), X(3, 6) coordinates, D(3, 6) nodal directors; E(6, 3) out (rows 1 to 3 the
// sampled metric for STYPE 2 and 3), G(3, 2, 3) tangents, PHI(3, 2, 3) derivatives of the unit
// director, DG(3, 3) the unit directors, GAM(8) the assumed shear strains.
void STRAN7(int stype, const double* z, const double* shape, const double* x, const double* d, double* e, double* g,
            double* phi, double* dg, double* gam);
// Set-up of one six-node element (real block RE) from its reference coordinates and directors.
void SETGA7(const ELE07_SET& set, double* re, const double* x, const double* d, double angle);

// Set-up of the elements of the set that have none.
void GAUSS7(C_INPUT& c, ELE07_SET& set, const FArray<double>& coord, const FArray<double>& euler, int& ierr,
            std::ostream& listing);

// Where the force pass of a set stores its state.
using SheltStateMode = ShellStateMode;

// Forces of a one-point element: F(15), or (24) with QUAD. X(3, 6) vertex and neighbour
// coordinates, V(9, 3) the nodal systems of the mid-side nodes, SIDE the neighbour flags.
// NBAR out: the element normal; H in: h0, out: current thickness.
void INTR07(const SheltSection& sec, ELE07_SET& set, const ELE07_ELM& e, double* plas, double* f, const double* x,
            const double* v, const bool* side, double* nbar, double& h, int& ierr, C_INPUT& c,
            const SheltStateMode& mode);
// Strains STR(8, 3) of a six-node element (real block RE) at coordinates X(3, 6) and nodal
// directors D(3, 6), with the point tangents G(3, 2, 3), director derivatives PHI(3, 2, 3) and
// unit directors DG(3, 3).
void shelt_six_strains(const ELE07_SET& set, const double* re, bool layered, const double* x, const double* d,
                       double* str, double* g, double* phi, double* dg);
// Forces F(5, 6) (added to) of a six-node element; V(9, 6) the nodal systems of its nodes.
void INTRF7(const SheltSection& sec, ELE07_SET& set, const ELE07_ELM& e, double* plas, double* f, const double* x,
            const double* v, double& h, int& ierr, C_INPUT& c, const SheltStateMode& mode);
// Internal forces of a set added to RESNOD (NDOFN, NPOIN); the shell faces summed when on.
void RESVP7(Tarsk& t, ELE07_SET& set, int& ierr);

double LUMAS7(const ELE07_SET& set, const MAT_DBA& db, const FArray<double>& coord, FArray<double>& mass, int iwrit,
              std::ostream& listing);
// Critical time increment on the current coordinates; returns the position of the first
// element with a side of zero length (or a non-positive increment), else -1.
int CODEL7(const ELE07_SET& set, const MAT_DBA& db, double& dtmin, const FArray<double>& coord, double mscale);

void MASEL7(C_INPUT& c, ELE07_SET& set, veldran::RecordWriter& f17, const HistoryOpener& open_history);
void OUTDY7(Tarsk& t, const ELE07_SET& set, bool histnow, bool resnow, int iwrit, double time,
            veldran::RecordWriter& f16, veldran::RecordWriter* hist);
void DUMP07(Tarsk& t, const ELE07_SET& set, veldran::RecordWriter& out);
void REST07(Tarsk& t, ELE07_SET& set, veldran::RecordReader& r);

// The eleven result values of point g; HISTORY selects the stress-history form of 9 and 10.
void shelt_point_values(const ELE07_SET& set, const ELE07_ELM& e, bool layered, int g, bool history, double* v);

void SURF07(const ELE07_SET& set, SURFACE_REC& s);
// Distinct section positions in order of first use; false when LIST is too short.
bool SECD07(const ELE07_SET& set, std::span<int> list);
// Labels of nodes 1 to 6 of the set's elements, ascending internal number.
void NODS07(const ELE07_SET& set, const int* labels, std::size_t npoin, std::vector<int>& list);

// The set's part of an export file: its records (unformatted form) or its set and element
// lines (data-file form, mode 0) or its internal-variable lines (data-file form, mode 1).
void EXPO07(Tarsk& t, const ELE07_SET& set, const ExportTask& x);
// Reads NELEM element records of the import file into SET: new elements appended, or, when
// the import overwrites, the internal variables of the set's first NELEM elements.
void IMPO07(Tarsk& t, ELE07_SET& set, int nelem);
// The imported set named as the import says: its header record, then its elements.
void shelt_import_set(Tarsk& t, int& nelem, int& nsets);

void ELEMT7(Tarsk& t, std::string_view task, const std::string& name, const FamilyTaskArgs& a);

}  // namespace tarsk
