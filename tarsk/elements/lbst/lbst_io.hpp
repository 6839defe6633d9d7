#pragma once
// LBST sets: input, patch search and the tasks of the run driver.
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "elements/lbst/lbst_db.hpp"
#include "elements/shell_sets/shell_tables.hpp"
#include "run/family_frame.hpp"

namespace tarsk {

struct Tarsk;
struct MAT_DBA;
struct SECT_RECORD;

// Reads one set ("INPUT "): a new set with its options, or more elements for a set of that
// name (only NNODE is read again). nelem returns the set's element count; nsets counts the
// type-14 sets and grows by one for a new set. "RESTAR" reads the set header and the block that
// follows it from RESTART (unit 51 when null) and appends the set.
void INPD14(Tarsk& t, std::string_view task, int iwrit, const std::string& name, int& nelem, int& nsets,
            veldran::RecordReader* restart = nullptr);
// Reads element cards until ENDELE into the set.
void ELMD14(Tarsk& t, ELE14_SET& set, int iwrit, int nnode);

// Neighbours and opposite nodes of every element of the set, orientation made consistent;
// nothing when the patch is already built. iwrit > 0 lists the extended connectivities.
void NGHB14(Tarsk& t, ELE14_SET& set, int iwrit);

// "LUMASS": a third of every element's mass to each of its nodes (translations), the set's
// mass added to TOTAL.
void LUMA14(const ELE14_SET& set, const MAT_DBA& mdb, FArray<double>& mass, double& total);
// "INCDLT": lowers DTMIN to the set's stable increment. Returns the list position (0-based) of
// an element whose estimate is not finite (DTMIN then unchanged), -1 otherwise.
int DELT14(const ELE14_SET& set, const MAT_DBA& mdb, double mscale, const double* coord, double& dtmin);
// New internal node numbers after a renumbering: NEW_NUMBER(label of old node n) from the old
// labels OLD_LABELS; an element that lost an own node leaves the set (the patch and the
// reference pass are then redone).
void UPDL14(ELE14_SET& set, const std::vector<int>& old_labels, const std::function<int(int)>& new_number);

// The set's restart block, and the reading of its elements after the set header.
void DUMP14(C_INPUT& c, const ELE14_SET& set, const MAT_DBA& mdb, veldran::RecordWriter& w);
void REST14(Tarsk& t, ELE14_SET& set, veldran::RecordReader& r);

// "WRTPOS": the set's block of the mesh file; a set with requests opens its stress-history file
// (its unit goes to HUNIT) and writes the two header records.
void MASE14(C_INPUT& c, ELE14_SET& set, const MAT_DBA& mdb, veldran::RecordWriter& f17, const HistoryOpener& open_history);
// "OUTDYN": the stress-history step (HIST, when due and the set has requests) and the results
// record of every element (when due), echoed to the listing when IWRIT is 1.
void OUTD14(C_INPUT& c, ELE14_SET& set, const MAT_DBA& mdb, bool history_due, bool results_due, int iwrit,
            double abscissa, veldran::RecordWriter& f16, veldran::RecordWriter* hist);

// "INIGAU": one block of initial internal values of the set (zeroed tables, internal variables
// or stresses by element and layer); any other command is left to the next reader.
void INIG14(Tarsk& t, ELE14_SET& set, int echo);

// "NODSET": the labels of the set's nodes (own nodes of its elements), each once, in
// ascending internal number.
void NODS14(const ELE14_SET& set, const int* labels, std::size_t npoin, std::vector<int>& list);
// "SECDAT": the distinct section positions of the set in the order of first use, from the
// start of LIST (which grows when it is too short); the rest of LIST is left as it is.
void SECD14(const ELE14_SET& set, std::vector<int>& list);

// Export of a set: with TEXT the formatted form (STRESSES 0: the set header and one line per
// element; otherwise the internal-variable tables between "STRESSES" and "END_STRESSES"),
// with BIN the unformatted records (tables when STRESSES is 1).
void EXPO14(Tarsk& t, const ELE14_SET& set, int stresses, std::ostream* text, veldran::RecordWriter* bin);

// What the import of a set gives IMPO14.
struct LbstImport {
  enum Renumber { none, from, add };
  veldran::RecordReader* in = nullptr;
  bool overwrite = false;   // the set exists and keeps its elements; only their tables change
  Renumber renumber = none;
  int renumber_value = 0;
  std::vector<int> nodes;   // imported node labels, in file order ("FROM")
  std::vector<std::pair<int, int>> sections;  // (section number in the file, number in this model)
  bool internal = false;    // the file carries the elements' tables
};
// Reads the element records of NELEM elements: new elements appended to SET (their patch and
// start values to be built), or, overwriting, the tables of its first NELEM elements.
void IMPO14(Tarsk& t, ELE14_SET& set, int nelem, const LbstImport& imp);
// The imported set named as the import says (task "IMPORT"): its header record, then its
// elements, into a new set or over the existing one.
void lbst_import_set(Tarsk& t, int& nelem, int& nsets);

// The family entry of the element dispatcher.
void ELEM14(Tarsk& t, std::string_view task, const std::string& name, const FamilyTaskArgs& a);

}  // namespace tarsk
