// INPD13 and ELMD13: NBST sets from the data file.
#include <cmath>
#include <string>

#include "driver/tarsk.hpp"
#include "elements/nbst/nbst_io.hpp"
#include "elements/shell_kernels/shell_sets.hpp"
#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "materials/fixed_format.hpp"
#include "materials/mat_db.hpp"
#include "model/geometry_reader.hpp"
#include "veldran/record_file.hpp"
#include "veldran/unit_table.hpp"

namespace tarsk {

void ELMD13(Tarsk& t, ELE13_SET& set, int iwrit) {
  C_INPUT& c = t.c_input;
  bool first = true;
  int secno_prev = 0, isec = 0, nlayr = 0, nvar = 0;
  if (iwrit == 1) {
    put_line(c, c.listing, "");
    put_line(c, c.listing, "");
    put_line(c, c.listing, fixfmt::blanks(6) + "ELEMENT     MAT       NODE NUMBERS " + fixfmt::blanks(10) + "angle");
  }
  for (;;) {
    LISTEN(c, "ELMD13");
    if (EXISTS(c, "ENDELE")) break;
    ELE13_ELM e;
    e.NUMEL = shell_card_whole(c, 1, "ELMD13");
    const int secno = shell_card_whole(c, 2, "ELMD13");
    // The section is checked once per run of cards with the same section number.
    if (first || secno != secno_prev) {
      secno_prev = secno;
      SECT_RECORD* s = nullptr;
      if (!SECT_SEARCH(t.mat, secno, s, &isec)) RUNEND(c, "ELBSTL: Invalid Section Number used");
      if (s->SECTYP != SECTYP_SHELL2 && s->SECTYP != SECTYP_SHELL3) RUNEND(c, "ELBSTL: Invalid sect. type for LBST ");
      nlayr = s->IPROP(1);
      nvar = 0;
      if (s->MATNO >= 0 && s->MAT != nullptr) {
        if (s->MAT->MATYPE == 4) RUNEND(c, "ELLBST: Invalid mater type for LBST ");
        if (s->MAT->MATYPE == 30) nvar = s->MAT->MTYPE(7) + 3;
      }
      if (s->IPROP(4) == 1 && set.shear == 0) {
        const std::string w = " WARNING: transverse shear not computed for section" + fixfmt::I(3, secno);
        put_line(c, c.console, w);
        put_line(c, c.log, w);
      }
    }
    first = false;
    e.isec = isec;
    int labels[3];
    for (int i = 0; i < 3; ++i) labels[i] = shell_card_whole(c, 3 + i, "ELMD13");
    e.angle = c.PARAM[6];
    if (iwrit == 1) {
      std::string line = fixfmt::I(13, e.NUMEL) + fixfmt::I(8, secno);
      for (const int l : labels) line += fixfmt::I(7, l);
      put_line(c, c.listing, line + fixfmt::F(14, 4, e.angle));
    }
    // Every routine of the family takes three corners: a missing or unknown one is refused.
    for (int i = 0; i < 3; ++i) {
      const int n = labels[i] > 0 ? CHNODE(t, labels[i]) : 0;
      if (n < 1)
        RUNEND(c, "ELMD13: element " + std::to_string(e.NUMEL) + " names node " + std::to_string(labels[i]) +
                      ", which is not in the mesh");
      e.lnods[static_cast<std::size_t>(i)] = n;
    }
    if (nvar > 0) {
      e.nvar = nvar;
      e.gauss = static_cast<int>(set.gauss_pool.size());
      set.gauss_pool.resize(set.gauss_pool.size() + static_cast<std::size_t>(nvar) * static_cast<std::size_t>(nlayr), 0.0);
    }
    e.same_sec = {false, false, false};
    set.elems.push_back(e);
    ++set.NELEM;
  }
}

void INPD13(Tarsk& t, std::string_view task, int iwrit, const std::string& name, int& nelem, int& nsets,
            veldran::RecordReader* restart) {
  C_INPUT& c = t.c_input;
  ELE13_DB& db = t.ele13;
  if (task == "RESTAR") {
    // The dump's control data must still be three-dimensional, as the set input requires.
    if (t.ctrl.NDIME != 3) RUNEND(c, "INPD13: NBST sets need NDIME=3");
    veldran::RecordReader& r = restart != nullptr ? *restart : c.units.at(51, veldran::FileForm::record).records_in();
    ELE13_SET set;
    try {
      next_restart_record(c, r, "REST13", 4 * 4 + 4 * 3 + 4 + 8 + 4 * 2, "bad set header");
      set.NELEM = r.get_int();
      set.NREQS = r.get_int();
      set.HUNIT = r.get_int();
      set.nbranch = r.get_int();
      set.large = r.get_logical();
      set.patch_done = r.get_logical();
      set.start_done = r.get_logical();
      set.init_pending = r.get_int();
      set.angle = r.get_real();
      set.shear = r.get_int();
      set.local_axis = r.get_int();
      if (set.NELEM != nelem || set.NREQS < 0 || set.nbranch < 0 || set.nbranch > set.NELEM || set.shear < -1 ||
          set.shear > 1 || set.local_axis < 1 || set.local_axis > 3)
        bad_restart_record(c, r, "REST13", "bad set header");
      REST13(t, set, r);
    } catch (const veldran::RecordError& e) {
      RUNEND(c, std::string("REST13: ") + e.what());
    }
    set.SNAME = rtrim_blanks(name.substr(0, 30));
    db.sets.push_back(std::move(set));
    return;
  }
  if (task != "INPUT ") RUNEND(c, "INPD13: NON-EXISTENT TASK .        ");
  if (t.ctrl.NDIME != 3) RUNEND(c, "INPD13: NBST sets need NDIME=3");
  const int found = find_set(db, name);
  ELE13_SET fresh;
  ELE13_SET& set = found >= 0 ? db.sets[static_cast<std::size_t>(found)] : fresh;
  // The command with the set's options; a set read again keeps the options it has.
  LISTEN(c, "INPD13");
  if (found >= 0) {
    set.patch_done = false;
  } else {
    set.NREQS = GETINT(c, "NREQS", 0, " GAUSS PT FOR STRESS TIME HISTORY..");
    set.angle = GETREA(c, "ANGLE", 0.0, " Default angle between X1 and Ort_1");
    int pos = 0;
    if (EXISTS(c, "LOCAL", &pos)) {
      const double v = c.PARAM[static_cast<std::size_t>(pos)];
      if (v >= 1.0 && v <= 3.0 && v == std::floor(v)) {
        set.local_axis = static_cast<int>(v);
      } else {
        const int shown = v >= -99.0 && v <= 999.0 ? static_cast<int>(v) : 0;
        put_line(c, c.listing, "");
        put_line(c, c.listing, fixfmt::blanks(5) + "Error in the definition of local system");
        put_line(c, c.listing, fixfmt::blanks(5) + "Invalid axis: " + fixfmt::I(3, shown) + " Default value used (3)");
        set.local_axis = 3;
      }
    }
    set.large = !EXISTS(c, "SMALL");
    if (EXISTS(c, "GSHEAR")) set.shear = 1;
    if (EXISTS(c, "NSHEAR")) set.shear = -1;
    if (set.NREQS < 0) RUNEND(c, "INPD13: NREQS must not be negative");
    if (iwrit == 1) {
      const std::string five = fixfmt::blanks(5);
      for (const std::string& l :
           {std::string(), five + "CONTROL PARAMETERS FOR SHELL ELEMENT", std::string(),
            five + "REQUIRED STRESS (NREQS) =" + fixfmt::I(10, set.NREQS), std::string(),
            five + "USE G-L strains (SMALL) =" + fixfmt::blanks(9) + (set.large ? "F" : "T"), std::string(),
            five + "Include Shear st(SHEAR) =" + fixfmt::I(10, set.shear)})
        put_line(c, c.listing, l);
    }
  }
  const int before = set.NELEM;
  ELMD13(t, set, iwrit);
  // Elements appended to a set whose start values exist get theirs at the next "GAUSSC".
  if (set.NELEM != before) set.start_done = false;
  set.init_pending = 0;
  if (found < 0) {
    RDREQS(c, 1, set.NREQS, set.REQPT, iwrit);
    for (const int label : set.REQPT)
      if (find_element(set, label) < 0)
        RUNEND(c, "INPD13: requested element " + std::to_string(label) + " is not in the set");
    set.SNAME = rtrim_blanks(name.substr(0, 30));
    set.HUNIT = 0;
  }
  set.elem_res.assign(10 * static_cast<std::size_t>(set.NELEM), 0.0);
  nelem = set.NELEM;
  if (found < 0) {
    db.sets.push_back(std::move(fresh));
    ++nsets;
  }
}

}  // namespace tarsk
