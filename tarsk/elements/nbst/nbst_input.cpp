// INPD13 and ELMD13: NBST sets from the data file.
#include <cmath>
#include <string>

#include "elements/nbst/nbst_io.hpp"
#include "elements/shell_sets/shell_set_input.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

// SHEAR must be set before the cards are read: a section whose IPROP(4) is 1 brings the warning,
// on the console and in the log, only while SHEAR is 0. The last callback clears the three
// same_sec flags of an element; patch_share returns 0 for a cleared flag, so that side then uses
// the element's own metric alone.
void ELMD13(Tarsk& t, ELE13_SET& set, int iwrit) {
  C_INPUT& c = t.c_input;
  static constexpr ShellCards kCards{"ELMD13", "ELMD13", kTriangleSectionStops, 3, 3, 13, 8, 7, 14, true};
  shell_read_elements(
      t, set, iwrit, kCards,
      [&](const SECT_RECORD& s, int secno) {
        if (s.IPROP(4) == 1 && set.shear == 0) {
          const std::string w = " WARNING: transverse shear not computed for section" + fixfmt::I(3, secno);
          put_line(c, c.console, w);
          put_line(c, c.log, w);
        }
      },
      [](ELE13_ELM& e) { e.same_sec = {false, false, false}; });
}

void INPD13(Tarsk& t, std::string_view task, int iwrit, const std::string& name, int& nelem, int& nsets,
            veldran::RecordReader* restart) {
  C_INPUT& c = t.c_input;
  ELE13_DB& db = t.ele13;
  if (task == "RESTAR") {
    // The dump's control data must still be three-dimensional, as the set input requires.
    shell_need_3d(t, "INPD13", "NBST");
    shell_restart_block(t, db, name, nelem, restart, "REST13", [&](ELE13_SET& set, veldran::RecordReader& r) {
      // The length adds up to 48 bytes, 16 + 12 + 4 + 8 + 8; the last 8 are SHEAR and LOCAL_AXIS,
      // read here after the common header.
      next_restart_record(c, r, "REST13", 4 * 4 + 4 * 3 + 4 + 8 + 4 * 2, "bad set header");
      shell_get_header(r, set);
      set.shear = r.get_int();
      set.local_axis = r.get_int();
      // The header is checked before REST13 gets the set: the element count must match the
      // caller's, and branching records may not outnumber elements.
      if (set.NELEM != nelem || set.NELEM < 0 || set.NREQS < 0 || set.nbranch < 0 || set.nbranch > set.NELEM || set.shear < -1 ||
          set.shear > 1 || set.local_axis < 1 || set.local_axis > 3)
        bad_restart_record(c, r, "REST13", "bad set header");
      REST13(t, set, r);
    });
    return;
  }
  if (task != "INPUT ") RUNEND(c, "INPD13: NON-EXISTENT TASK .        ");
  shell_need_3d(t, "INPD13", "NBST");
  shell_input_block(
      c, db, name, "INPD13", iwrit, nelem, nsets, [](ELE13_SET&) {},
      [&](ELE13_SET& set) {
        set.NREQS = GETINT(c, "NREQS", 0, " GAUSS PT FOR STRESS TIME HISTORY..");
        set.angle = GETREA(c, "ANGLE", 0.0, " Default angle between X1 and Ort_1");
        int pos = 0;
        if (EXISTS(c, "LOCAL", &pos)) {
          const double v = c.PARAM[static_cast<std::size_t>(pos)];
          // Only the whole values 1, 2 and 3 pass; 2.5 fails the floor test and axis 3 is used.
          if (v >= 1.0 && v <= 3.0 && v == std::floor(v)) {
            set.local_axis = static_cast<int>(v);
          } else {
            // Converting a double beyond the range of int is undefined, so the value is bounded
            // first: 1500 or a NaN is shown as 0, 2.5 as 2.
            const int shown = v >= -99.0 && v <= 999.0 ? static_cast<int>(v) : 0;
            put_line(c, c.listing, "");
            put_line(c, c.listing, fixfmt::blanks(5) + "Error in the definition of local system");
            put_line(c, c.listing, fixfmt::blanks(5) + "Invalid axis: " + fixfmt::I(3, shown) + " Default value used (3)");
            set.local_axis = 3;
          }
        }
        set.large = !EXISTS(c, "SMALL");
        if (EXISTS(c, "GSHEAR")) set.shear = 1;
        // Tested after GSHEAR, so with both words given NSHEAR wins and SHEAR is -1.
        if (EXISTS(c, "NSHEAR")) set.shear = -1;
        if (set.NREQS < 0) RUNEND(c, "INPD13: NREQS must not be negative");
        if (iwrit == 1) {
          const std::string five = fixfmt::blanks(5);
          shell_list_controls(c, set.NREQS);
          for (const std::string& l : {std::string(), five + "USE G-L strains (SMALL) =" + fixfmt::blanks(9) + (set.large ? "F" : "T"),
                                       std::string(), five + "Include Shear st(SHEAR) =" + fixfmt::I(10, set.shear)})
            put_line(c, c.listing, l);
        }
      },
      [&](ELE13_SET& set) { ELMD13(t, set, iwrit); });
}

}  // namespace tarsk
