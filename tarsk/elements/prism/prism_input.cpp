// INPD16 and ELMD16: PRISM sets from the data file and the restart file.
#include <algorithm>
#include <string>

#include "elements/prism/prism_io.hpp"
#include "elements/solid_sets/solid_input.hpp"
#include "elements/solid_sets/solid_records.hpp"
#include "elements/solid_sets/solid_set_input.hpp"
#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "materials/fixed_format.hpp"
#include "run/tarsk.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

// Reads PRISM sets from the data file or a restart block and writes the restart block back. INPD16
// is the entry: it picks the source by task and supplies the prism-specific steps as callbacks to
// the shared solid routines. For new input these steps are options, elements and stress-history
// requests; for a restart they are header, range check, elements and setup state. DUMP16 and the
// restart reader must keep the same item order.
void ELMD16(Tarsk& t, ELE16_SET& set, int iwrit) {
  solid_read_elements(t, set, iwrit,
                      {"ELMD16", "ELMD16: label, section and six nodes expected",
                       {"ELMD16: Invalid Section Number used", "ELMD16: Invalid sect. type for SOLID",
                        "ELMD16: Invalid Mat. type for SOLAG", "ELMD16", "PRISM"}},
                      [](int, int) {});
}

namespace {

// The option line of a new set.
void prism_options(C_INPUT& c, ELE16_SET& set) {
  LISTEN(c, "INPD16");
  if (GETINT(c, "NNODE", 6, " NUMBER OF ELEMENT NODES (6 ONLY)..") != 6) RUNEND(c, "PRISM: NNODE must be 6             ");
  if (GETINT(c, "NGAUS", 2, " NUMBER OF GAUSS POINTS  ( 2  ONLY)") != 2) RUNEND(c, "PRISM: NGAUS must be 2             ");
  // A negative request count is treated as none.
  set.NREQS = std::max(0, GETINT(c, "NREQS", 0, " GAUSS PT FOR STRESS TIME HISTORY.."));
  set.LOCAL = solid_local_option(c);
  solid_read_angles(c, set);
  solid_read_scaler(c, set, "PRISM");
}

// The set header of the restart block; NGAUS and LOCAL follow the shared items.
void prism_restart_set(Tarsk& t, ELE16_SET& set, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  const bool all_set_up = solid_rest_header(c, r, "INPD16", set, set.NGAUS, set.LOCAL);
  // Checked before REST16 reads the elements, so that no element data are read under a bad header.
  // The negated comparison on BTSCAL also rejects NaN.
  if (set.NELEM < 0 || set.NREQS < 0 || set.NGAUS != kPrismGauss || set.LOCAL < 0 || set.LOCAL > 3 ||
      !(set.BTSCAL > 0.0))
    bad_restart_record(c, r, "INPD16", "set header out of range");
  REST16(t, set, r);
  solid_restart_setup(set, all_set_up);
}

}  // namespace

void REST16(Tarsk& t, ELE16_SET& set, veldran::RecordReader& r) {
  solid_rest_elements(t.c_input, t.mat, static_cast<int>(t.npo.LABEL.size()), set, r, "REST16", false);
}

void DUMP16(C_INPUT& c, const ELE16_SET& set, veldran::RecordWriter& out) {
  try {
    dump_set_head(out, "PRISM ", set);
    // NGAUS goes before LOCAL, the order in which prism_restart_set takes them back.
    solid_dump_header(out, set).put_int(set.NGAUS).put_int(set.LOCAL).end();
    solid_dump_elements(set, out, false);
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

void INPD16(Tarsk& t, std::string_view task, int& nelem, int iwrit, const std::string& name, int& nsets,
            veldran::RecordReader* restart) {
  C_INPUT& c = t.c_input;
  ELE16_DB& db = t.ele16;
  // A "RESTAR" task without a reader falls through to the task check below and ends as a
  // non-existent task.
  if (task == "RESTAR" && restart != nullptr) {
    restart_set(c, db, name, nelem, "REST16", [&](ELE16_SET& set) { prism_restart_set(t, set, *restart); });
    return;
  }
  // Task names are compared at their full six characters, so "INPUT" without its trailing blank is
  // rejected.
  if (task != "INPUT ") RUNEND(c, "INPD16: NON-EXISTENT TASK .        ");
  if (t.ctrl.NDIME != 3) RUNEND(c, "INPD16: PRISM elements need a three-dimensional model (NDIME 3)");
  solid_input_block(
      db, name, nelem, nsets, [&](ELE16_SET& set) { prism_options(c, set); },
      [&](ELE16_SET& set) { ELMD16(t, set, iwrit); },
      [&](ELE16_SET& set) { solid_read_requests(c, set, set.NGAUS, iwrit, "INPD16"); });
}

}  // namespace tarsk
