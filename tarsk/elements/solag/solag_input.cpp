// INPD18 and ELMD18: SOLAG sets from the data file.
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

#include "elements/solag/solag_io.hpp"
#include "elements/solid_sets/solid_input.hpp"
#include "elements/solid_sets/solid_set_input.hpp"
#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "materials/fixed_format.hpp"
#include "materials/rubber_1d.hpp"
#include "run/export_db.hpp"
#include "run/geometry_reader.hpp"
#include "run/tarsk.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

// Builds SOLAG sets from the data file and hands restart and import tasks to their readers. INPD18
// chooses by task; for input it gives the shared block reader three callbacks, for options with
// the integration rule, for elements, and for requested points. The other functions check what was
// read, such as integers, sections, node labels and requests, and stop the run on bad data. They
// share the command reader's state in C_INPUT, so a line must be read before its values are
// queried.
int solid_line_int(C_INPUT& c, int slot, const char* routine) {
  const double v = c.PARAM[static_cast<std::size_t>(slot)];
  // The negated comparison also catches NaN, and the bound keeps the cast within int. A value such
  // as 12.5 fails the second test.
  if (!(std::fabs(v) < 2147483647.0) || v != std::trunc(v))
    RUNEND(c, std::string(routine) + ": invalid integer in element line");
  return static_cast<int>(v);
}

int solid_element_section(Tarsk& t, int secno, const SolidSectionTexts& texts) {
  C_INPUT& c = t.c_input;
  SECT_RECORD* s = nullptr;
  int isec = 0;
  if (!SECT_SEARCH(t.mat, secno, s, &isec)) RUNEND(c, texts.not_found);
  if (s->SECTYP != SECTYP_SOLID) RUNEND(c, texts.not_solid);
  double rho = 0.0;
  if (s->MAT != nullptr) {
    const int type = s->MAT->MATYPE;
    if (type != 1 && type != 5 && type != 6 && type != 7 && type != 92) RUNEND(c, texts.bad_type);
    if (type == 6 && rubber_model_is_hyperfoam(s->MAT->MTYPE(8)))
      RUNEND(c, std::string(texts.routine) + ": Hyperfoam is not valid for " + texts.family);
    // A property list too short to hold the density counts as zero density and so ends in the stop
    // below.
    rho = s->MAT->PROPE.size() >= 5 ? s->MAT->PROPE(5) : 0.0;
  } else {
    // Without a material the density comes from the section's own RPROP(3), accepted only when at
    // least 41 entries are present.
    rho = s->RPROP.size() >= 41 ? s->RPROP(3) : 0.0;
  }
  // A zero density gives a zero critical increment, and the time loop would never advance.
  if (!(rho > 0.0))
    RUNEND(c, std::string(texts.routine) + ": Density must be positive for " + texts.family + ", section " +
                  std::to_string(secno));
  return isec;
}

// Replaces labels by internal node numbers; lnods must have room for as many entries as labels.
void solid_element_nodes(Tarsk& t, std::span<const int> labels, std::span<int> lnods, int numel, const char* routine) {
  for (std::size_t k = 0; k < labels.size(); ++k) {
    const int n = CHNODE(t, labels[k]);
    if (n < 1)
      RUNEND(t.c_input, std::string(routine) + ": element " + std::to_string(numel) + ": node label not found: " +
                            std::to_string(labels[k]));
    lnods[k] = n;
  }
}

void solid_check_requests(C_INPUT& c, std::span<const int> reqpt, std::span<const int> labels_in_set, int ngaus,
                          const char* routine) {
  if (reqpt.empty()) return;
  std::unordered_set<int> labels(labels_in_set.begin(), labels_in_set.end());
  // A request is (e - 1) * ngaus + p with e the element label: for ngaus = 8, request 17 gives 16
  // / 8 + 1 = 3. The test q < 1 is needed because integer division truncates toward zero, so
  // request 0 would otherwise pass as element 1.
  for (int q : reqpt)
    if (q < 1 || labels.count((q - 1) / ngaus + 1) == 0)
      RUNEND(c, std::string(routine) + ": requested point " + std::to_string(q) + " names no element of the set");
}

// Returns 0 only when LOCAL is absent; a present but invalid axis is reported and becomes 3.
int solid_local_option(C_INPUT& c) {
  double value = 0.0;
  if (!EXISTS(c, "LOCAL", nullptr, &value)) return 0;
  const double v = std::trunc(value);
  // Large values and NaN are mapped to 0 before the cast, which then falls into the invalid-axis
  // branch. A value of 2.7 was truncated to 2 and is accepted.
  int local = std::fabs(v) < 1000.0 ? static_cast<int>(v) : 0;
  if (local < 1 || local > 3) {
    put_line(c, c.listing, "Error in the definition of local system");
    put_line(c, c.listing, "Invalid axis: " + fixfmt::I(3, local) + " Default value used (3)");
    local = 3;
  }
  return local;
}

void ELMD18(Tarsk& t, ELE18_SET& set, int iwrit) {
  solid_read_elements(t, set, iwrit,
                      {"ELMD18", "ELMD18: label, section and eight nodes expected",
                       {"ELMD18: Invalid Section Number used", "ELMD18: Invalid sect. type for SOLID",
                        "ELMD18: Invalid Mat. type for SOLAG", "ELMD18", "SOLAG"}},
                      [](int, int) {});
}

// The option line of a new set.
void solag_options(C_INPUT& c, ELE18_SET& set) {
  LISTEN(c, "INPD18");
  const int nnode = GETINT(c, "NNODE", 8, " NUMBER OF ELEMENT NODES (8 ONLY)..");
  if (nnode != 8) RUNEND(c, "SOLAG: NNODE must be 8");
  set.NGAUS = GETINT(c, "NGAUS", 8, " NUMBER OF GAUSS POINTS  (4/8 ONLY)");
  if (set.NGAUS != 4 && set.NGAUS != 8) RUNEND(c, "SOLAG: NGAUS must be 4 or 8");
  // A negative request count is treated as none.
  set.NREQS = std::max(0, GETINT(c, "NREQS", 0, " GAUSS PT FOR STRESS TIME HISTORY.."));
  if (EXISTS(c, "SHELL")) {
    set.SHELL = true;
    set.LOCAL = 3;
    put_line(c, c.listing, " Asumed transverse shear strains will be used");
    set.CHECK = EXISTS(c, "CHECK");
  }
  // This follows the SHELL branch so that an explicit LOCAL replaces its default of 3, while a
  // result of 0 leaves that default in place.
  if (const int local = solid_local_option(c); local != 0) set.LOCAL = local;
  solid_read_angles(c, set);
  solid_read_scaler(c, set, "SOLAG");
}

void INPD18(Tarsk& t, std::string_view task, int& nelem, int iwrit, const std::string& name, int& nsets,
            veldran::RecordReader* restart) {
  C_INPUT& c = t.c_input;
  ELE18_DB& db = t.ele18;
  // A restart task without a reader does not enter here and ends at the unknown-task stop.
  if (task == "RESTAR" && restart != nullptr) {
    restart_set(c, db, name, nelem, "REST18", [&](ELE18_SET& set) { solag_restart_set(t, set, *restart); });
    return;
  }
  if (task == "IMPORT") {
    if (t.ctrl.NDIME != 3) RUNEND(c, "INPD18: SOLAG elements need a three-dimensional model (NDIME 3)");
    const IMPORT_CTX& imp = t.imp;
    if (imp.in == nullptr) RUNEND(c, "INPD18: no import file is open");
    Solag18Import ctx;
    ctx.overwrite = imp.overwrite;
    ctx.renumber = imp.renumber == IMPORT_CTX::add    ? Solag18Import::add
                   : imp.renumber == IMPORT_CTX::from ? Solag18Import::from
                                                      : Solag18Import::none;
    ctx.offset = imp.offset;
    ctx.nodes = t.expo.SET_NODE_LIST;
    ctx.sections = imp.secmap;
    ctx.intern = imp.intern;
    solag_import_set(t, ctx, *imp.in, imp.name, nelem, nsets);
    return;
  }
  // The comparison is exact, so the trailing blank in the task name matters.
  if (task != "INPUT ") RUNEND(c, "INPD18: NON-EXISTENT TASK .");
  if (t.ctrl.NDIME != 3) RUNEND(c, "INPD18: SOLAG elements need a three-dimensional model (NDIME 3)");
  solid_input_block(
      db, name, nelem, nsets,
      [&](ELE18_SET& set) {
        solag_options(c, set);
        double weights[kSolagMaxGauss];
        // Needs NGAUS from the option line, so it must follow solag_options.
        solag_rule(set.NGAUS, set.POSGP.data(), weights);
      },
      [&](ELE18_SET& set) { ELMD18(t, set, iwrit); },
      [&](ELE18_SET& set) { solid_read_requests(c, set, set.NGAUS, iwrit, "INPD18"); });
}

}  // namespace tarsk
