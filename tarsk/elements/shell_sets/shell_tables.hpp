#pragma once
// What the rotation-free shell families (LBST, NBST, BSQ) do alike with their sets' tables:
// the size of an element's internal-variable table, the stable-increment estimate of a
// triangle, the results and stress-history values, the mesh-file and history heads, and the
// reader of initial internal values.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace veldran {
class RecordWriter;
}  // namespace veldran

namespace tarsk {

struct Tarsk;
struct C_INPUT;
struct MAT_DBA;
struct SECT_RECORD;

// Rows and columns of an element's internal-variable table on section S.
int lbst_table_rows(const SECT_RECORD& s);
int lbst_table_columns(const SECT_RECORD& s);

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

}  // namespace tarsk
