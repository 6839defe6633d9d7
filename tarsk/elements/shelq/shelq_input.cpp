// SHELQ sets from the data file and the restart file: options, element cards, requested
// points and the nodal systems of the set's nodes.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "driver/tarsk.hpp"
#include "elements/shell_kernels/shell_sets.hpp"
#include "elements/shelq/shelq_io.hpp"
#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "input/number_text.hpp"
#include "model/geometry_reader.hpp"
#include "output/nodal_systems.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

namespace {

// A new element of section SEC gets its zeroed plastic block when the section is plastic.
void add_plastic_block(ELE06_SET& set, ELE06_ELM& e, const ShelqSection& sec) {
  if (!sec.plastic) {
    e.PLOFF = -1;
    return;
  }
  e.PLOFF = static_cast<int>(set.POOL.size());
  set.POOL.resize(set.POOL.size() + static_cast<std::size_t>(plastic_block_size(sec)), 0.0);
}

}  // namespace

void ELMDA6(Tarsk& t, ELE06_SET& set, int iwrit) {
  C_INPUT& c = t.c_input;
  if (iwrit == 1)
    put_listing(c, veldran::format_edit("/, /, '      Element     Secc     ', '    Node Numbers             angle  '"));
  bool first = true;
  int secno_prev = 0, isec = 0;
  ShelqSection sec;
  for (;;) {
    LISTEN(c, "ELMDA6");
    if (EXISTS(c, "ENDELE")) break;
    if (c.NPARA < 6) RUNEND(c, "ELMDA6: label, section and four nodes expected");
    ELE06_ELM e;
    e.NUMEL = shell_card_int(c, 1, "ELMDA6");
    const int secno = shell_card_int(c, 2, "ELMDA6");
    if (first || secno != secno_prev) {
      first = false;
      secno_prev = secno;
      sec = shell4_card_section(c, t.mat, secno, isec, "SHELQ");
    }
    e.ISEC = isec;
    int labels[4];
    for (int i = 0; i < 4; ++i) labels[i] = shell_card_int(c, 3 + i, "ELMDA6");
    e.ANGLE = c.NPARA >= 7 ? c.PARAM[7] : 0.0;
    if (iwrit == 1)
      put_listing(c, veldran::format_edit("I13, I8, 4I7, F14.4", e.NUMEL, secno, labels[0], labels[1], labels[2],
                                          labels[3], e.ANGLE));
    for (int i = 0; i < 4; ++i) {
      const int n = CHNODE(t, labels[i]);
      if (n < 1)
        RUNEND(c, "ELMDA6: NODE " + std::to_string(labels[i]) + " OF ELEMENT " + std::to_string(e.NUMEL) +
                      " DOES NOT EXIST");
      e.LNODS[static_cast<std::size_t>(i)] = n;
    }
    add_plastic_block(set, e, sec);
    set.elems.push_back(e);
    ++set.NELEM;
  }
}

void INPDA6(Tarsk& t, std::string_view task, int& nelem, int iwrit, const std::string& name, int& nsets,
            veldran::RecordReader* restart) {
  C_INPUT& c = t.c_input;
  ELE06_DB& db = t.ele06;
  const std::string sname = rtrim_copy(name.substr(0, std::min<std::size_t>(30, name.size())));
  if (task == "INPUT ") {
    if (t.ctrl.NDIME != 3 || t.ctrl.NDOFN < 5 || t.ctrl.NEULR != 9)
      RUNEND(c, "SHELQ: shells with rotations need NDIME=3, NDOFN>=5 and nodal systems (NEULR)");
    const int found = find_set(db, name);
    if (found >= 0) {
      ELE06_SET& set = db.sets[static_cast<std::size_t>(found)];
      ELMDA6(t, set, iwrit);
      nelem = set.NELEM;
      return;
    }
    ELE06_SET set;
    LISTEN(c, "INPDA6");
    set.NREQS = GETINT(c, "NREQS", 0, "!GAUSS PT FOR STRESS TIME HISTORY .");
    if (set.NREQS < 0) RUNEND(c, "INPDA6: NREQS must not be negative");
    const bool euler = EXISTS(c, "EULER");
    if (euler) put_listing(c, veldran::format_edit("/, 5X, ' Automatic Evaluation of Local ', 'Nodal Systems Selected', /, /"));
    set.ANGLE = GETREA(c, "ANGLE", 0.0, " Default angle between X1 and Ort_1");
    set.LOCAL = read_local_axis(c);
    ELMDA6(t, set, iwrit);
    if (euler) {
      std::vector<int> lnods;
      lnods.reserve(4 * set.elems.size());
      for (const ELE06_ELM& e : set.elems) lnods.insert(lnods.end(), e.LNODS.begin(), e.LNODS.end());
      NODNOR(set.NELEM, 4, lnods, t.npo.COORIN, t.npo.EULANG, t.npo.NODSYS);
    }
    RDREQS(c, 4, set.NREQS, set.REQPT, iwrit);
    if (!find_request_elements(set, 4)) RUNEND(c, "INPDA6: a requested point names no element of the set");
    set.SNAME = sname;
    nelem = set.NELEM;
    db.sets.push_back(std::move(set));
    ++nsets;
    return;
  }
  if (task == "RESTAR" && restart != nullptr) {
    // The dump's control data must still give the shells their rotations.
    if (t.ctrl.NDIME != 3 || t.ctrl.NDOFN < 5 || t.ctrl.NEULR != 9)
      RUNEND(c, "SHELQ: shells with rotations need NDIME=3, NDOFN>=5 and nodal systems (NEULR)");
    veldran::RecordReader& r = *restart;
    ELE06_SET set;
    set.SNAME = sname;
    try {
      next_restart_record(c, r, "REST06", 4 * 5 + 8, "bad set record");
      set.NELEM = r.get_int();
      set.NREQS = r.get_int();
      set.HUNIT = r.get_int();
      set.SETUP = r.get_logical();
      set.RESERV = r.get_int();
      set.ANGLE = r.get_real();
      if (set.NELEM != nelem || set.NELEM < 0 || set.NREQS < 0) bad_restart_record(c, r, "REST06", "bad set record");
      REST06(t, set, r);
    } catch (const veldran::RecordError& e) {
      RUNEND(c, std::string("REST06: ") + e.what());
    }
    db.sets.push_back(std::move(set));
    return;
  }
  RUNEND(c, "INPD06: NON-EXISTENT TASK .        ");
}

void REST06(Tarsk& t, ELE06_SET& set, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  const MAT_DBA& db = t.mat;
  const int npoin = static_cast<int>(t.npo.LABEL.size());
  set.elems.reserve(static_cast<std::size_t>(set.NELEM));
  int isec_prev = -1;
  ShelqSection sec;
  for (int k = 0; k < set.NELEM; ++k) {
    ELE06_ELM e;
    next_restart_record(c, r, "REST06", 4 * 6, "bad element record");
    e.NUMEL = r.get_int();
    e.ISEC = r.get_int();
    for (int& n : e.LNODS) {
      n = r.get_int();
      if (n < 1 || n > npoin) bad_restart_record(c, r, "REST06", "node number out of range");
    }
    if (e.ISEC < 1 || e.ISEC > db.NSECS || db.section_at(e.ISEC).SECTYP != SECTYP_SHELL4)
      bad_restart_record(c, r, "REST06", "section is not a SHELL4 section");
    if (e.ISEC != isec_prev) {
      isec_prev = e.ISEC;
      sec = shelq_section(db.section_at(e.ISEC));
    }
    next_restart_record(c, r, "REST06", 8 * 121, "element state does not match");
    e.ANGLE = r.get_real();
    r.get_reals(e.DVOLU);
    r.get_reals(e.CARTD);
    r.get_reals(e.JACIN);
    r.get_reals(e.STRA0);
    r.get_reals(e.GAMM0);
    r.get_reals(e.STRSG);
    r.get_reals(e.THICK);
    add_plastic_block(set, e, sec);
    if (sec.plastic) {
      const std::size_t nps = static_cast<std::size_t>(plastic_strain_size(sec));
      const std::size_t nlv = static_cast<std::size_t>(layer_size(sec));
      double* blk = set.POOL.data() + e.PLOFF;
      next_restart_record(c, r, "REST06", 8 * (20 + nps), "plastic state does not match");
      r.get_reals(std::span<double>(blk, 20 + nps));
      if (nlv > 0) {
        next_restart_record(c, r, "REST06", 8 * nlv, "layer state does not match");
        r.get_reals(std::span<double>(blk + 20 + nps, nlv));
      }
    }
    set.elems.push_back(e);
  }
  set.NSETUP = set.SETUP ? set.NELEM : 0;
  if (set.NREQS > 0) {
    next_restart_record(c, r, "REST06", 4 * static_cast<std::size_t>(set.NREQS), "requested list size does not match");
    set.REQPT.resize(static_cast<std::size_t>(set.NREQS));
    r.get_ints(set.REQPT);
    if (!find_request_elements(set, 4)) bad_restart_record(c, r, "REST06", "requested point not in the set");
  }
}

}  // namespace tarsk
