#pragma once
// LBST sets: input, patch search and the tasks of the run driver.
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "elements/lbst/lbst_db.hpp"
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

// Rows and columns of an element's internal-variable table on section S.
int lbst_table_rows(const SECT_RECORD& s);
int lbst_table_columns(const SECT_RECORD& s);

// "LUMASS": a third of every element's mass to each of its nodes (translations), the set's
// mass added to TOTAL.
void LUMA14(const ELE14_SET& set, const MAT_DBA& mdb, FArray<double>& mass, double& total);
// "INCDLT": lowers DTMIN to the set's stable increment. Returns the list position (0-based) of
// an element whose estimate is not finite (DTMIN then unchanged), -1 otherwise.
int DELT14(const ELE14_SET& set, const MAT_DBA& mdb, double mscale, const double* coord, double& dtmin);
// Section data of the stable-increment estimate of a rotation-free triangle: an isotropic
// "SHELL2" material (types 1 and 6), or the membrane moduli over the surface mass. Without
// WITH_DENSITY (fictitious masses) the density and MSCALE are left out.
struct ShellRateSection {
  bool iso = false;
  double h = 0, h2 = 0, h6 = 0, c2 = 0, e_rho = 0, nu = 0, d11 = 0, d22 = 0, dm = 0;
  // Membrane stiffness A11, A12, A13, A22, A23, A33 over the mass per unit area (general case).
  double a[6] = {0, 0, 0, 0, 0, 0};
};
void shell_rate_section(const SECT_RECORD& s, double mscale, bool with_density, ShellRateSection& r);
// The three squared frequencies EL of a triangle with corners X and shape-function columns
// CD_A, CD_B (derivatives along axis 2 and minus those along axis 1), and its thickness factor
// ED (isotropic case; 1 otherwise). In the general case EL(1) is at least the largest
// eigenvalue of the element's membrane stiffness per unit mass, the value the isotropic case
// gives in closed form.
void shell_triangle_rates(const ShellRateSection& r, const double* const* x, const double* cd_a, const double* cd_b,
                          double thick_ratio, double* el, double& ed);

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

// The internal-variable table of an element of a rotation-free family: its offset in the
// set's pool (-1 when it has none) and its rows per layer.
struct ShellTable {
  const std::vector<double>& pool;
  int gauss;
  int nvar;
};
// The values of an element's results record (13 + NPOST, NPOST at most the section's NPVAL)
// from its ten result values RES, its metric and its table on section S. CALLER names the
// routine in the messages of the strain conversion.
void shell_result_values(C_INPUT& c, const MAT_DBA& mdb, const SECT_RECORD& s, const ShellTable& e,
                         const double* metric, const double* res, double thick_ratio, bool large,
                         std::string_view caller, int npost, double* v);
// The first records of a set's block of the mesh file: type CODE, count and name; NNODE nodes
// per element, the record length of the results by the section FIRST (of the first element,
// null for an empty set) and LAST (the local-axis code of the family, 3 by default), and the
// section's post-process variables.
void shell_mesh_head(veldran::RecordWriter& f17, int code, int nelem, const std::string& name, int nnode,
                     const SECT_RECORD* first, int last = 3);
// The two header records of a set's stress-history file.
void shell_history_head(veldran::RecordWriter& h, int code, const std::string& name, const std::vector<int>& reqpt);
// The eight values of an element's stress-history step.
void shell_history_values(C_INPUT& c, const double* metric, const double* res, bool large, std::string_view caller,
                          double* r8);
// "INIGAU": one block of initial internal values of the set (zeroed tables, internal variables
// or stresses by element and layer); any other command is left to the next reader.
void INIG14(Tarsk& t, ELE14_SET& set, int echo);

// The same reader over the set of any rotation-free family: its pool of tables, its element
// count, its init_pending flag, and by list position (0-based) an element's label and its table.
// A table made for a card is zeroed before the card's values go in; given stresses stay in rows
// 1 to 3 until shell_stresses_to_strains turns them. CALLER names the routine in the prompts and
// messages.
struct ShellInitElement {
  int isec;
  int* gauss;
  int* nvar;
};
struct ShellInitSet {
  std::vector<double>& pool;
  int nelem;
  int& init_pending;
  std::function<int(int)> label;
  std::function<ShellInitElement(int)> element;
  bool release_on_zero = false;  // "ZEROAL" releases the tables rather than zeroing them
};
void shell_initial_values(Tarsk& t, const ShellInitSet& set, int echo, std::string_view caller);
// Given stresses in rows 1 to 3 of every layer of TABLE (NVAR rows, the element on section
// position ISEC) become the plastic strains that reproduce them at the element's measures
// STRAIN (metric, curvature) and thickness RATIO; layers of materials that keep no plastic
// strains there, and a table of another size, are left as they are.
void shell_stresses_to_strains(Tarsk& t, int isec, int nvar, const double* strain, double ratio, double* table);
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
