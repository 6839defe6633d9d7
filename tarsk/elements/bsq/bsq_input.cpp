// INPD25 and ELMD25: BSQ sets from the data file and from the restart file.
#include <string>

#include "elements/bsq/bsq_io.hpp"
#include "elements/shell_sets/shell_set_input.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

// Hands the shared card reader this family's card texts and sizes. Both callbacks are empty, so
// BSQ does no work of its own per section or per element here. INPD25 calls it as the last step of
// its set input.
void ELMD25(Tarsk& t, ELE25_SET& set, int iwrit) {
  bsq_lane_drop(set);  // elements are added
  static constexpr ShellCards kCards{
      "BSQ   ",
      "ELMD25",
      {"ELNBSQ : Invalid Section Number used", "EL_BSQ : Invalid sect. type for  BSQ ", "EL_BSQ: Invalid mater type for BSQ "},
      4, 4, 13, 8, 7, 30, true};
  shell_read_elements(t, set, iwrit, kCards, [](const SECT_RECORD&, int) {}, [](ELE25_ELM&) {});
}

// The restart branch returns early, so the option cards below are read for "INPUT " only.
void INPD25(Tarsk& t, std::string_view task, int iwrit, const std::string& name, int& nelem, int& nsets,
            veldran::RecordReader* restart) {
  C_INPUT& c = t.c_input;
  ELE25_DB& db = t.ele25;
  if (task == "RESTAR") {
    // The dump's control data must still be three-dimensional, as the set input requires.
    shell_need_3d(t, "INPD25", "BSQ");
    shell_restart_block(t, db, name, nelem, restart, "REST25", [&](ELE25_SET& set, veldran::RecordReader& r) {
      next_restart_record(c, r, "REST25", 4 * 4 + 4 * 3 + 4 + 8 * 3, "bad set header");
      shell_get_header(r, set);
      // The reader is sequential: membrane must come before bending, or the two coefficients
      // change places without an error.
      set.stab_mem = r.get_real();
      set.stab_bend = r.get_real();
      // The counts are checked before REST25 reads by them. An element has four sides with at most
      // one branching record each, so 10 elements allow at most 40.
      if (set.NELEM != nelem || set.NELEM < 0 || set.NREQS < 0 || set.nbranch < 0 || set.nbranch > 4 * set.NELEM)
        bad_restart_record(c, r, "REST25", "bad set header");
      REST25(t, set, r);
    });
    return;
  }
  // The comparison is exact, trailing blank included: "INPUT" without it stops here.
  if (task != "INPUT ") RUNEND(c, "INPD25: NON-EXISTENT TASK .        ");
  shell_need_3d(t, "INPD25", "BSQ");
  shell_input_block(
      c, db, name, "INPD25", iwrit, nelem, nsets, [](ELE25_SET&) {},
      [&](ELE25_SET& set) {
        set.NREQS = GETINT(c, "NREQS", 0, " GAUSS PT FOR STRESS TIME HISTORY..");
        set.angle = GETREA(c, "ANGLE", 0.0, " Default angle between X1 and Ort_1");
        set.stab_mem = GETREA(c, "STABS", 0.15, " Membrane Stabilization coeff. ... ");
        set.stab_bend = GETREA(c, "STABB", 0.05, " Bending Stabilization coeff. .... ");
        // Large strain is the default; only the SMALL keyword turns it off.
        set.large = !EXISTS(c, "SMALL");
        if (set.NREQS < 0) RUNEND(c, "INPD25: NREQS must not be negative");
        // A negative stabilisation feeds the modes (a mean-free fold, a membrane hourglass) it
        // should hold down.
        if (set.stab_mem < 0.0 || set.stab_bend < 0.0) RUNEND(c, "INPD25: STABS and STABB must not be negative");
        // Listed whatever iwrit is, unlike the controls below.
        if (set.large) put_line(c, c.listing, fixfmt::blanks(9) + "Large Strain formulation (Hencky) Will be used");
        if (iwrit == 1) {
          shell_list_controls(c, set.NREQS);
          put_line(c, c.listing, "");
        }
      },
      [&](ELE25_SET& set) { ELMD25(t, set, iwrit); });
}

}  // namespace tarsk
