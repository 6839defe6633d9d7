// INPD14 and ELMD14: LBST sets from the data file.
#include <cmath>
#include <string>

#include "driver/tarsk.hpp"
#include "elements/lbst/lbst_io.hpp"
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

namespace {


std::string logical10(bool v) { return std::string(9, ' ') + (v ? "T" : "F"); }

}  // namespace

void ELMD14(Tarsk& t, ELE14_SET& set, int iwrit, int nnode) {
  C_INPUT& c = t.c_input;
  lbst_lane_drop(set);
  bool first = true;
  int secno_prev = 0, isec = 0, nlayr = 0, nvar = 0;
  for (;;) {
    LISTEN(c, "ELMD14");
    if (EXISTS(c, "ENDELE")) break;
    ELE14_ELM e;
    e.NUMEL = shell_card_whole(c, 1, "ELMD14");
    const int secno = shell_card_whole(c, 2, "ELMD14");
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
    }
    e.isec = isec;
    int labels[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < nnode; ++i) labels[i] = shell_card_whole(c, 3 + i, "ELMD14");
    e.angle = c.PARAM[static_cast<std::size_t>(nnode + 3)];
    if (iwrit == 1) {
      if (first) {
        put_line(c, c.listing, "");
        put_line(c, c.listing, "");
        put_line(c, c.listing, fixfmt::blanks(6) + "ELEMENT     MAT       NODE NUMBERS " + fixfmt::blanks(10) + "angle");
      }
      std::string line = nnode == 3 ? fixfmt::I(13, e.NUMEL) + fixfmt::I(8, secno) : fixfmt::I(8, e.NUMEL) + fixfmt::I(4, secno);
      for (int i = 0; i < nnode; ++i) line += fixfmt::I(nnode == 3 ? 7 : 6, labels[i]);
      put_line(c, c.listing, line + fixfmt::F(14, 4, e.angle));
    }
    first = false;
    for (int i = 0; i < nnode; ++i) {
      if (labels[i] == 0 && i >= 3) continue;  // no neighbour across that side
      const int n = labels[i] > 0 ? CHNODE(t, labels[i]) : 0;
      if (n < 1)
        RUNEND(c, "ELMD14: element " + std::to_string(e.NUMEL) + " names node " + std::to_string(labels[i]) +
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

void INPD14(Tarsk& t, std::string_view task, int iwrit, const std::string& name, int& nelem, int& nsets,
            veldran::RecordReader* restart) {
  C_INPUT& c = t.c_input;
  ELE14_DB& db = t.ele14;
  if (task == "RESTAR") {
    // The dump's control data must still be three-dimensional, as the set input requires.
    if (t.ctrl.NDIME != 3) RUNEND(c, "INPD14: LBST sets need NDIME=3");
    veldran::RecordReader& r = restart != nullptr ? *restart : c.units.at(51, veldran::FileForm::record).records_in();
    ELE14_SET set;
    try {
      next_restart_record(c, r, "REST14", 4 * 3 + 4 * 3 + 4 + 8 + 4, "bad set header");
      set.NELEM = r.get_int();
      set.NREQS = r.get_int();
      set.HUNIT = r.get_int();
      set.large = r.get_logical();
      set.patch_done = r.get_logical();
      set.start_done = r.get_logical();
      set.init_pending = r.get_int();
      set.angle = r.get_real();
      set.irregular = r.get_logical();
      if (set.NELEM != nelem || set.NREQS < 0) bad_restart_record(c, r, "REST14", "bad set header");
      REST14(t, set, r);
    } catch (const veldran::RecordError& e) {
      RUNEND(c, std::string("REST14: ") + e.what());
    }
    set.SNAME = rtrim_blanks(name.substr(0, 30));
    db.sets.push_back(std::move(set));
    return;
  }
  if (task == "IMPORT") {
    lbst_import_set(t, nelem, nsets);
    return;
  }
  if (task != "INPUT ") RUNEND(c, "INPD14: NON-EXISTENT TASK .        ");
  if (t.ctrl.NDIME != 3) RUNEND(c, "INPD14: LBST sets need NDIME=3");
  const int found = find_set(db, name);
  ELE14_SET fresh;
  ELE14_SET& set = found >= 0 ? db.sets[static_cast<std::size_t>(found)] : fresh;
  LISTEN(c, "INPD14");
  int nnode = 3;
  if (found >= 0) {
    set.patch_done = false;
    nnode = GETINT(c, "NNODE", 3, " Nodes included in connectivities..");
  } else {
    set.NREQS = GETINT(c, "NREQS", 0, " GAUSS PT FOR STRESS TIME HISTORY..");
    nnode = GETINT(c, "NNODE", 3, " Nodes included in connectivities..");
    set.angle = GETREA(c, "ANGLE", 0.0, " Default angle between X1 and Ort_1");
    set.large = !EXISTS(c, "SMALL");
    set.irregular = !EXISTS(c, "REGULA");
    if (set.NREQS < 0) RUNEND(c, "INPD14: NREQS must not be negative");
    if (iwrit == 1) {
      const std::string five = fixfmt::blanks(5);
      for (const std::string& l :
           {std::string(), five + "CONTROL PARAMETERS FOR SHELL ELEMENT", std::string(),
            five + "REQUIRED STRESS (NREQS) =" + fixfmt::I(10, set.NREQS), std::string(),
            five + "NODES in CONNS  (NNODE) =" + fixfmt::I(10, nnode), std::string(),
            five + "USE G-L strains (SMALL) =" + logical10(!set.large), std::string(),
            five + "Mesh is regular (REGUL) =" + logical10(!set.irregular), std::string()})
        put_line(c, c.listing, l);
    }
  }
  // Cards of other lengths would write past the six node places.
  if (nnode != 3 && nnode != 6) RUNEND(c, "INPD14: NNODE must be 3 or 6");
  const int before = set.NELEM;
  ELMD14(t, set, iwrit, nnode);
  // Elements appended to a set whose start values exist get theirs at the next "GAUSSC".
  if (set.NELEM != before) set.start_done = false;
  set.init_pending = 0;
  if (found < 0) {
    RDREQS(c, 1, set.NREQS, set.REQPT, iwrit);
    for (const int label : set.REQPT)
      if (find_element(set, label) < 0)
        RUNEND(c, "INPD14: requested element " + std::to_string(label) + " is not in the set");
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
