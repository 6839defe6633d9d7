// INPD16 and ELMD16: PRISM sets from the data file and the restart file.
#include <algorithm>
#include <string>

#include "driver/tarsk.hpp"
#include "elements/prism/prism_io.hpp"
#include "elements/solag/solid_input.hpp"
#include "elements/solag/solid_records.hpp"
#include "elements/solid_sets/solid_set_input.hpp"
#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "materials/fixed_format.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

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
  set.NREQS = std::max(0, GETINT(c, "NREQS", 0, " GAUSS PT FOR STRESS TIME HISTORY.."));
  set.LOCAL = solid_local_option(c);
  set.ANGLE[0] = GETREA(c, "ALPHA", 0.0, " First Euler Angle from X and Ortho");
  set.ANGLE[1] = GETREA(c, "BETA", 0.0, " Second Euler Angle from X and Orth.");
  set.ANGLE[2] = GETREA(c, "GAMMA", 0.0, " Third Euler Angle from X and Ortho");
  set.BTSCAL = GETREA(c, "BTSCAL", 1.0, " Critical time increment scaler    ");
  // The set's critical increment is multiplied by BTSCAL: it must stay positive.
  if (!(set.BTSCAL > 0.0)) RUNEND(c, "PRISM: BTSCAL must be positive");
  if (EXISTS(c, "SMALL")) {
    set.SMALL = true;
    put_line(c, c.listing, " Green strains will be used if possible");
  }
}

// The set header of the restart block; LOCAL follows the documented items.
void prism_restart_set(Tarsk& t, ELE16_SET& set, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  // NELEM, NREQS, HUNIT, SKIPG, ISPARE, ANGLE(3), BTSCAL, SMALL, NGAUS, LOCAL.
  next_restart_record(c, r, "INPD16", 4 * 5 + 8 * 4 + 4 * 3, "bad set header");
  set.NELEM = r.get_int();
  set.NREQS = r.get_int();
  set.HUNIT = r.get_int();
  const bool skipg = r.get_logical();
  set.ISPARE = r.get_int();
  r.get_reals(set.ANGLE);
  set.BTSCAL = r.get_real();
  set.SMALL = r.get_logical();
  set.NGAUS = r.get_int();
  set.LOCAL = r.get_int();
  if (set.NELEM < 0 || set.NREQS < 0 || set.NGAUS != kPrismGauss || set.LOCAL < 0 || set.LOCAL > 3 ||
      !(set.BTSCAL > 0.0))
    bad_restart_record(c, r, "INPD16", "set header out of range");
  REST16(t, set, r);
  // Without SKIPG the elements of a later block were not set up yet: they follow the others.
  set.SETUP = 0;
  while (set.SETUP < set.elems.size() && (skipg || set.elems[set.SETUP].DVOLU[0] != 0.0)) ++set.SETUP;
}

}  // namespace

void REST16(Tarsk& t, ELE16_SET& set, veldran::RecordReader& r) {
  solid_rest_elements(t.c_input, t.mat, static_cast<int>(t.npo.LABEL.size()), set, r, "REST16", false);
}

void DUMP16(C_INPUT& c, const ELE16_SET& set, veldran::RecordWriter& out) {
  try {
    dump_set_head(out, "PRISM ", set);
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
  if (task == "RESTAR" && restart != nullptr) {
    restart_set(c, db, name, nelem, "REST16", [&](ELE16_SET& set) { prism_restart_set(t, set, *restart); });
    return;
  }
  if (task != "INPUT ") RUNEND(c, "INPD16: NON-EXISTENT TASK .        ");
  if (t.ctrl.NDIME != 3) RUNEND(c, "INPD16: PRISM elements need a three-dimensional model (NDIME 3)");
  solid_input_block(
      db, name, nelem, nsets, [&](ELE16_SET& set) { prism_options(c, set); },
      [&](ELE16_SET& set) { ELMD16(t, set, iwrit); },
      [&](ELE16_SET& set) { solid_read_requests(c, set, set.NGAUS, iwrit, "INPD16"); });
}

}  // namespace tarsk
