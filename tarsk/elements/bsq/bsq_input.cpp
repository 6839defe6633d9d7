// INPD25 and ELMD25: BSQ sets from the data file and from the restart file.
#include <cmath>
#include <string>

#include "driver/tarsk.hpp"
#include "elements/bsq/bsq_io.hpp"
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

void ELMD25(Tarsk& t, ELE25_SET& set, int iwrit) {
  C_INPUT& c = t.c_input;
  bool first = true;
  int secno_prev = 0, isec = 0, nlayr = 0, nvar = 0;
  if (iwrit == 1) {
    put_line(c, c.listing, "");
    put_line(c, c.listing, "");
    put_line(c, c.listing, fixfmt::blanks(6) + "ELEMENT     MAT       NODE NUMBERS " + fixfmt::blanks(10) + "angle");
  }
  for (;;) {
    LISTEN(c, "BSQ   ");
    if (EXISTS(c, "ENDELE")) break;
    ELE25_ELM e;
    e.NUMEL = shell_card_whole(c, 1, "ELMD25");
    const int secno = shell_card_whole(c, 2, "ELMD25");
    if (first || secno != secno_prev) {
      secno_prev = secno;
      SECT_RECORD* s = nullptr;
      if (!SECT_SEARCH(t.mat, secno, s, &isec)) RUNEND(c, "ELNBSQ : Invalid Section Number used");
      if (s->SECTYP != SECTYP_SHELL2 && s->SECTYP != SECTYP_SHELL3) RUNEND(c, "EL_BSQ : Invalid sect. type for  BSQ ");
      nlayr = s->IPROP(1);
      nvar = 0;
      if (s->MATNO >= 0 && s->MAT != nullptr) {
        if (s->MAT->MATYPE == 4) RUNEND(c, "EL_BSQ: Invalid mater type for BSQ ");
        if (s->MAT->MATYPE == 30) nvar = s->MAT->MTYPE(7) + 3;
      }
    }
    first = false;
    e.isec = isec;
    int labels[4];
    for (int i = 0; i < 4; ++i) labels[i] = shell_card_whole(c, 3 + i, "ELMD25");
    e.angle = c.PARAM[7];
    if (iwrit == 1) {
      std::string line = fixfmt::I(13, e.NUMEL) + fixfmt::I(8, secno);
      for (const int l : labels) line += fixfmt::I(7, l);
      put_line(c, c.listing, line + fixfmt::F(30, 4, e.angle));
    }
    // Every routine of the family takes four corners: a missing or unknown one is refused.
    for (int i = 0; i < 4; ++i) {
      const int n = labels[i] > 0 ? CHNODE(t, labels[i]) : 0;
      if (n < 1)
        RUNEND(c, "ELMD25: element " + std::to_string(e.NUMEL) + " names node " + std::to_string(labels[i]) +
                      ", which is not in the mesh");
      e.lnods[static_cast<std::size_t>(i)] = n;
    }
    if (nvar > 0) {
      e.nvar = nvar;
      e.gauss = static_cast<int>(set.gauss_pool.size());
      set.gauss_pool.resize(set.gauss_pool.size() + static_cast<std::size_t>(nvar) * static_cast<std::size_t>(nlayr), 0.0);
    }
    set.elems.push_back(e);
    ++set.NELEM;
  }
}

void INPD25(Tarsk& t, std::string_view task, int iwrit, const std::string& name, int& nelem, int& nsets,
            veldran::RecordReader* restart) {
  C_INPUT& c = t.c_input;
  ELE25_DB& db = t.ele25;
  if (task == "RESTAR") {
    // The dump's control data must still be three-dimensional, as the set input requires.
    if (t.ctrl.NDIME != 3) RUNEND(c, "INPD25: BSQ sets need NDIME=3");
    veldran::RecordReader& r = restart != nullptr ? *restart : c.units.at(51, veldran::FileForm::record).records_in();
    ELE25_SET set;
    try {
      next_restart_record(c, r, "REST25", 4 * 4 + 4 * 3 + 4 + 8 * 3, "bad set header");
      set.NELEM = r.get_int();
      set.NREQS = r.get_int();
      set.HUNIT = r.get_int();
      set.nbranch = r.get_int();
      set.large = r.get_logical();
      set.patch_done = r.get_logical();
      set.start_done = r.get_logical();
      set.init_pending = r.get_int();
      set.angle = r.get_real();
      set.stab_mem = r.get_real();
      set.stab_bend = r.get_real();
      if (set.NELEM != nelem || set.NELEM < 0 || set.NREQS < 0 || set.nbranch < 0 || set.nbranch > 4 * set.NELEM)
        bad_restart_record(c, r, "REST25", "bad set header");
      REST25(t, set, r);
    } catch (const veldran::RecordError& e) {
      RUNEND(c, std::string("REST25: ") + e.what());
    }
    set.SNAME = rtrim_blanks(name.substr(0, 30));
    db.sets.push_back(std::move(set));
    return;
  }
  if (task != "INPUT ") RUNEND(c, "INPD25: NON-EXISTENT TASK .        ");
  if (t.ctrl.NDIME != 3) RUNEND(c, "INPD25: BSQ sets need NDIME=3");
  const int found = find_set(db, name);
  ELE25_SET fresh;
  ELE25_SET& set = found >= 0 ? db.sets[static_cast<std::size_t>(found)] : fresh;
  // The command with the set's options; a set read again keeps the options it has.
  LISTEN(c, "INPD25");
  if (found >= 0) {
    set.patch_done = false;
  } else {
    set.NREQS = GETINT(c, "NREQS", 0, " GAUSS PT FOR STRESS TIME HISTORY..");
    set.angle = GETREA(c, "ANGLE", 0.0, " Default angle between X1 and Ort_1");
    set.stab_mem = GETREA(c, "STABS", 0.15, " Membrane Stabilization coeff. ... ");
    set.stab_bend = GETREA(c, "STABB", 0.05, " Bending Stabilization coeff. .... ");
    set.large = !EXISTS(c, "SMALL");
    if (set.NREQS < 0) RUNEND(c, "INPD25: NREQS must not be negative");
    if (set.large) put_line(c, c.listing, fixfmt::blanks(9) + "Large Strain formulation (Hencky) Will be used");
    if (iwrit == 1) {
      const std::string five = fixfmt::blanks(5);
      for (const std::string& l : {std::string(), five + "CONTROL PARAMETERS FOR SHELL ELEMENT", std::string(),
                                   five + "REQUIRED STRESS (NREQS) =" + fixfmt::I(10, set.NREQS), std::string()})
        put_line(c, c.listing, l);
    }
  }
  const int before = set.NELEM;
  ELMD25(t, set, iwrit);
  // Elements appended to a set whose start values exist get theirs at the next "GAUSSC".
  if (set.NELEM != before) set.start_done = false;
  set.elem_res.assign(10 * static_cast<std::size_t>(set.NELEM), 0.0);
  set.init_pending = 0;
  if (found < 0) {
    RDREQS(c, 1, set.NREQS, set.REQPT, iwrit);
    for (const int label : set.REQPT)
      if (find_element(set, label) < 0)
        RUNEND(c, "INPD25: requested element " + std::to_string(label) + " is not in the set");
    set.SNAME = rtrim_blanks(name.substr(0, 30));
    set.HUNIT = 0;
  }
  nelem = set.NELEM;
  if (found < 0) {
    db.sets.push_back(std::move(fresh));
    ++nsets;
  }
}

}  // namespace tarsk
