#pragma once
// NBST sets: input, side table, element search and the tasks of the run driver.
#include <string>
#include <string_view>
#include <vector>

#include "elements/nbst/nbst_db.hpp"
#include "run/family_frame.hpp"

namespace tarsk {

struct Tarsk;
struct MAT_DBA;

// Reads one set ("INPUT "): a new set with its options, or more elements for a set of that
// name (the options are not read again). nelem returns the set's element count; nsets counts
// the type-13 sets and grows by one for a new set. "RESTAR" reads the set header and the block
// that follows it from RESTART (unit 51 when null) and appends the set.
void INPD13(Tarsk& t, std::string_view task, int iwrit, const std::string& name, int& nelem, int& nsets,
            veldran::RecordReader* restart = nullptr);
// Reads element cards until ENDELE into the set.
void ELMD13(Tarsk& t, ELE13_SET& set, int iwrit);

// The side table of the set: neighbours and far nodes across every side, the records of the
// sides shared by three or more elements. Earlier entries and records are cleared first;
// nothing when the table is built.
void TOAR13(C_INPUT& c, ELE13_SET& set);
// Forgets the side table (far nodes, neighbours, branching records): the next release of the
// dofs builds it again.
void nbst_clear_patch(ELE13_SET& set);

// Patch coordinates X (3, 6) of element E from COORD (3, NPOIN) and the kinds of its sides:
// interior (the far node in column 3 + i), branching, tied to sliding edges (the unit tie
// direction in column 3 + i) or boundary (column zero); a boundary or tied side whose two
// nodes both carry a code is fixed.
struct NbstSides;
void nbst_patch(Tarsk& t, const ELE13_ELM& e, const double* coord, double* x, NbstSides& sd);

// "GAUSSC" for one set: once, reference geometry, side shares, branching coefficients,
// reference strains and, with "NSHEAR", the nodal tables; then, after a "STRESS" block, the
// given stresses turned into the plastic strains that reproduce them.
void GAUS13(Tarsk& t, ELE13_SET& set);
// "INIGAU": one block of initial internal values ("INTERN", "STRESS", or "ZEROAL" releasing
// every table); any other command is left to the next reader.
void INIG13(Tarsk& t, ELE13_SET& set, int echo);

// "RESVPL" for one set: every element's internal forces added to the nodal array.
void RESV13(Tarsk& t, ELE13_SET& set, double time, int& istop);

// "LUMASS": a third of every element's mass to each of its nodes, the set's mass added to TOTAL.
void LUMA13(const ELE13_SET& set, const MAT_DBA& mdb, FArray<double>& mass, double& total);
// "INCDLT": lowers DTMIN to the set's stable increment. Returns the list position (0-based) of
// an element whose estimate is not finite (DTMIN then unchanged), -1 otherwise.
int DELT13(const ELE13_SET& set, const MAT_DBA& mdb, double mscale, const double* coord, double& dtmin);
// "SLUMAS": every element's fictitious mass of the pseudo-static strategy (from the reference
// corners COORD and the increment scale DTSCAL) to the translations of its nodes in FMASS.
void SLUM13(const ELE13_SET& set, const MAT_DBA& mdb, const double* coord, double dtscal, FArray<double>& fmass);
// "WRTPOS": the set's block of the mesh file; a set with requests opens its stress-history
// file (its unit goes to HUNIT) and writes the two header records.
void MASE13(C_INPUT& c, ELE13_SET& set, const MAT_DBA& mdb, veldran::RecordWriter& f17, const HistoryOpener& open_history);
// "OUTDYN": the stress-history step and the results record of every element.
void OUTD13(C_INPUT& c, ELE13_SET& set, const MAT_DBA& mdb, bool history_due, bool results_due, int iwrit,
            double abscissa, veldran::RecordWriter& f16, veldran::RecordWriter* hist);
// "NODSET": the labels of the set's own nodes, each once, in ascending internal number.
void NODS13(const ELE13_SET& set, const int* labels, std::size_t npoin, std::vector<int>& list);
// The set's restart block, and the reading of its branching sides and elements after the set
// header.
void DUMP13(C_INPUT& c, const ELE13_SET& set, const MAT_DBA& mdb, veldran::RecordWriter& w);
void REST13(Tarsk& t, ELE13_SET& set, veldran::RecordReader& r);

// The family entry of the element dispatcher.
void ELEM13(Tarsk& t, std::string_view task, const std::string& name, const FamilyTaskArgs& a);

// The element of the NBST set SET_NAME under the position of node POINT in COORDS (3, NPOIN):
// the candidates are the elements having node NODE when NODE > 0, else all; they are taken in
// list order while their centroid lies within a window that shrinks to twice the last squared
// distance, and the one whose area coordinates all lie in (-0.2, 1.2) with the smallest first
// coordinate wins (an exact 0 ends the walk). On success NODE receives its label and REF its
// three nodes, and unless SHORT_FORM also -1, the set's position and the element's (1-based).
void SEARCH_ELE13(const ELE13_DB& db, int* ref, std::string_view set_name, int& node, bool& set_found,
                  bool& elem_found, int point, const double* coords, bool short_form);
// The element LABEL of the NBST set SET_NAME, REF filled as SEARCH_ELE13 fills it.
void POINT_ELE13E(const ELE13_DB& db, int* ref, bool short_form, int label, std::string_view set_name,
                  bool& set_found, bool& elem_found);
// Completes a full reference (positions in REF[4], REF[5]) with the element's nodes across its
// three sides (lnods 4 to 6) once the side table exists.
void POINT_ELE13E(const ELE13_DB& db, int* ref);

}  // namespace tarsk
