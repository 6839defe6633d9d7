// INPD14 and ELMD14: LBST sets from the data file.
#include <string>

#include "elements/lbst/lbst_io.hpp"
#include "elements/shell_sets/shell_set_input.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

namespace {

// Right-justifies T or F in ten columns, nine blanks and the letter, so it lines up with the I(10)
// value of NNODE in the same listing.
std::string logical10(bool v) { return std::string(9, ' ') + (v ? "T" : "F"); }

}  // namespace

void ELMD14(Tarsk& t, ELE14_SET& set, int iwrit, int nnode) {
  // Has to come before the element list is changed, as INIG14 does before it changes the tables.
  lbst_lane_drop(set);
  // Six nodes (own nodes, then the neighbours' opposite ones) are listed narrower.
  const bool six = nnode != 3;
  // Three own nodes in both forms; only the node count per card and the listing layout depend on
  // NNODE.
  const ShellCards cards{"ELMD14", "ELMD14", kTriangleSectionStops, nnode, 3, six ? 8 : 13, six ? 4 : 8, six ? 6 : 7,
                         14, false};
  shell_read_elements(t, set, iwrit, cards, [](const SECT_RECORD&, int) {}, [](ELE14_ELM&) {});
}

void INPD14(Tarsk& t, std::string_view task, int iwrit, const std::string& name, int& nelem, int& nsets,
            veldran::RecordReader* restart) {
  C_INPUT& c = t.c_input;
  ELE14_DB& db = t.ele14;
  if (task == "RESTAR") {
    // The dump's control data must still be three-dimensional, as the set input requires.
    shell_need_3d(t, "INPD14", "LBST");
    shell_restart_block(t, db, name, nelem, restart, "REST14", [&](ELE14_SET& set, veldran::RecordReader& r) {
      // The length asked for, 12 + 12 + 4 + 8 + 4 = 40, must stay in step with the header and the
      // logical read next.
      next_restart_record(c, r, "REST14", 4 * 3 + 4 * 3 + 4 + 8 + 4, "bad set header");
      shell_get_header(r, set);
      set.irregular = r.get_logical();
      // Tested before REST14 uses the set, so a count that disagrees with the caller's nelem stops
      // the run here.
      if (set.NELEM != nelem || set.NREQS < 0) bad_restart_record(c, r, "REST14", "bad set header");
      REST14(t, set, r);
    });
    return;
  }
  if (task == "IMPORT") {
    lbst_import_set(t, nelem, nsets);
    return;
  }
  // Task names are compared at six characters: "INPUT" without its trailing blank would stop here.
  if (task != "INPUT ") RUNEND(c, "INPD14: NON-EXISTENT TASK .        ");
  shell_need_3d(t, "INPD14", "LBST");
  // Shared by the callbacks below: the first two read it from the card, the last checks it and
  // hands it to ELMD14.
  int nnode = 3;
  // The first callback reads NNODE alone and leaves the set's other controls as they are.
  shell_input_block(
      c, db, name, "INPD14", iwrit, nelem, nsets,
      [&](ELE14_SET&) { nnode = GETINT(c, "NNODE", 3, " Nodes included in connectivities.."); },
      [&](ELE14_SET& set) {
        set.NREQS = GETINT(c, "NREQS", 0, " GAUSS PT FOR STRESS TIME HISTORY..");
        nnode = GETINT(c, "NNODE", 3, " Nodes included in connectivities..");
        set.angle = GETREA(c, "ANGLE", 0.0, " Default angle between X1 and Ort_1");
        // Both flags are true unless their keyword is given; the listing prints them inverted, so
        // SMALL shows as T.
        set.large = !EXISTS(c, "SMALL");
        set.irregular = !EXISTS(c, "REGULA");
        if (set.NREQS < 0) RUNEND(c, "INPD14: NREQS must not be negative");
        if (iwrit == 1) {
          const std::string five = fixfmt::blanks(5);
          shell_list_controls(c, set.NREQS);
          for (const std::string& l :
               {std::string(), five + "NODES in CONNS  (NNODE) =" + fixfmt::I(10, nnode), std::string(),
                five + "USE G-L strains (SMALL) =" + logical10(!set.large), std::string(),
                five + "Mesh is regular (REGUL) =" + logical10(!set.irregular), std::string()})
            put_line(c, c.listing, l);
        }
      },
      [&](ELE14_SET& set) {
        // Cards of other lengths would write past the six node places.
        if (nnode != 3 && nnode != 6) RUNEND(c, "INPD14: NNODE must be 3 or 6");
        ELMD14(t, set, iwrit, nnode);
      });
}

}  // namespace tarsk
