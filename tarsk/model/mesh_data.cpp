// INPDAT and DELNOD: the mesh blocks of a strategy in their fixed order.
#include "model/mesh_data.hpp"

#include <string>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/file_manager.hpp"
#include "input/keyword_access.hpp"
#include "input/number_text.hpp"
#include "materials/material_input.hpp"
#include "model/import_sets.hpp"
#include "numerics/angeul.hpp"
#include "run/dispatch.hpp"
#include "run/geometry_reader.hpp"
#include "run/startup.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fatal_stop.hpp"

namespace tarsk {

namespace {

void listing(Tarsk& t, std::string_view line) { put_line(t.c_input, t.c_input.listing, line); }

// Text of an edit list (its line ends included) to the listing.
void listing_text(Tarsk& t, const std::string& text) {
  C_INPUT& c = t.c_input;
  // Without a listing stream the text is dropped, so callers need no test of their own.
  if (c.listing == nullptr) return;
  *c.listing << text;
  // A failed write ends the run here through RUNEN2 and does not go unnoticed until a later line.
  if (!*c.listing) RUNEN2(c, "");
}

// Deletion of element sets (later strategies only).
void delete_element_sets(Tarsk& t, std::string& code) {
  C_INPUT& c = t.c_input;
  LISTEN(c, "INPDAT");
  // The block is optional. KEEP_COMMAND leaves the line just read in place, so the LISTEN that
  // opens element_sets sees it again.
  if (!EXISTS(c, "DELSET")) {
    c.KEEP_COMMAND = true;
    return;
  }
  // Raised as soon as the block opens: DELSET followed directly by ENDDEL already counts as a mesh
  // change.
  if (rtrim_copy(code) == "NSTRA0") code = "NSTRA2";
  for (;;) {
    LISTEN(c, "INPDAT");
    if (EXISTS(c, "ENDDEL")) break;
    const std::string name = GET_NAME(c, {.key = "ELSNAM", .text = "! Element set to delete ", .stype = "ESET"});
    DELETE_NAME(t.esets, name, KIND_ELEMENT_SET);
    bool found = false;
    ElemntArgs a;
    a.name = name;
    // ELEMNT reports back only through this pointer, so the flag must start false for each name. A
    // set that is not found gets a listing line and the loop goes on.
    a.found = &found;
    ELEMNT(t, "DELETE", a);
    if (found)
      listing(t, " Set (or some elements from the set) " + name + " has been deleted");
    else
      listing(t, " Set " + name + " to be deleted not found");
  }
}

// Element sets; false when the block is absent.
void element_sets(Tarsk& t, std::string& code) {
  C_INPUT& c = t.c_input;
  ESETS_DB& reg = t.esets;
  LISTEN(c, "INPDAT");
  if (!EXISTS(c, "SETDEF")) {
    // A strategy may omit the block only when element types are already registered; with none
    // there is nothing to compute on.
    if (reg.NELTYP == 0) RUNEND(c, "INPDAT: SET_DEFINITION EXPECTED    ");
    c.KEEP_COMMAND = true;
    return;
  }
  listing(t, "");
  listing(t, std::string(80, '-'));
  listing(t, "");
  listing(t, " ELEMENT SETS DEFINITION");
  listing(t, "");
  // The first line is read ahead of the loop and the next one at the foot of each pass, so the
  // loop head always meets a line nobody has used yet.
  LISTEN(c, "INPDAT");
  const std::string trimmed = rtrim_copy(code);
  // A new problem restarts the counters per element type, which the made-up set names below are
  // built from.
  if (trimmed == "NEW") reg.NSET_TYPE.fill(0);
  if (trimmed == "NSTRA0") code = "NSTRA2";
  for (;;) {
    if (EXISTS(c, "ENDSET")) {
      ELSETS(reg);
      return;
    }
    int slot = 0;
    if (!EXISTS(c, "ELMTY", &slot)) RUNEND(c, "INPDAT: ELMT_TYPE CARD EXPECTED    ");
    // The type name is the word after the ELMTY slot. If ELMTY sits in the last slot there is no
    // such word and the name stays empty.
    std::string tname = slot < C_INPUT::MAX_SLOTS ? c.WORDS[static_cast<std::size_t>(slot) + 1] : "";
    tname = tname.substr(0, std::min<std::size_t>(6, tname.size()));
    double value = 0.0;
    int nelem = 0;
    const bool nelem_given = EXISTS(c, "NELEM", nullptr, &value);
    if (nelem_given) {
      // Written as a negated range so that a NaN is refused too. The upper bound lies below the
      // largest 32-bit int, which keeps the cast defined; 12.7 becomes 12.
      if (!(value >= 0.0 && value < 2.0e9)) RUNEND(c, "INPDAT: NELEM OUT OF RANGE");
      nelem = static_cast<int>(value);
    }
    // Codes start at 1, with 0 for an unknown name, hence the itype - 1 wherever NSET_TYPE is
    // indexed.
    const int itype = eltype_code(tname);
    if (itype == 0) {
      listing(t, " Unrecognizable element type " + tname);
      RUNEND(c, "INPDAT:A NON-VALID ELEMNT TYPE READ");
    }
    std::string name;
    const bool named = EXISTS(c, "ELSNAM");
    if (named) {
      name = GET_NAME(c, {.key = "ELSNAM", .stype = "ESET"});
      listing(t, " Element set named: " + name + "  will be read");
    } else {
      name = "ES" + INTTOCH(itype, 2) + INTTOCH(reg.NSET_TYPE[static_cast<std::size_t>(itype - 1)], 2);
      listing(t, " Warning:");
      listing(t, " An element set without name has been defined. Name " + name +
                     " will be used for future reference");
    }
    // A block that names a set of its own type, read in this strategy or an earlier one, adds
    // its elements to that set; rigid bodies are not extended. Any other name, and the name
    // made for a block without one, is a new one.
    if (named && itype != 10 && element_set_type(t, name) == itype)
      listing(t, " Elements are appended to the set " + name);
    else
      ADD_NAME(t, name, KIND_ELEMENT_SET);
    listing(t, "");
    listing(t, "   Elements type (" + tname + ")");
    listing(t, "");
    // Types 6 to 9 need nodal systems, so the run stops before any of their data is read.
    if (itype >= 6 && itype <= 9 && t.ctrl.NEULR == 0) {
      listing(t, " *ERROR, set NEULR=1 if beam/shell elements");
      RUNEND(c, "INPDAT: NODAL SYSTEMS NEEDED (NEULR)");
    }
    // A stop while the block is read names the set it was reading.
    try {
      ELMDAT(t, "INPUT ", nelem, name, itype);
    } catch (const veldran::FatalStop&) {
      // NELEM is quoted only if the line gave it, since an absent NELEM also leaves nelem at 0.
      const std::string where = " IN THE BLOCK OF ELEMENT SET " + name + " (ELM_TYPE " + rtrim_copy(tname) +
                                (nelem_given ? ", NELEM = " + std::to_string(nelem) : std::string()) + ")";
      if (c.console != nullptr) *c.console << where << std::endl;
      if (c.log != nullptr) *c.log << where << std::endl;
      // Rethrows the same stop: this handler only adds context and must not let the reading
      // continue.
      throw;
    }
    LISTEN(c, "INPDAT");
  }
}

// Kinematic conditions.
void kinematic_conditions(Tarsk& t, std::string& code) {
  C_INPUT& c = t.c_input;
  LISTEN(c, "INPDAT");
  if (!EXISTS(c, "KINEMA")) {
    c.KEEP_COMMAND = true;
    return;
  }
  listing(t, "");
  listing(t, "");
  listing(t, " KINEMATIC CONDITIONS read in this strategy");
  for (;;) {
    LISTEN(c, "INPDAT");
    // Only the first six characters count, so BOUNDARY selects BOUNDA, while a shorter word
    // matches no group and stops the run.
    const std::string key = c.WORDS[1].substr(0, std::min<std::size_t>(6, c.WORDS[1].size()));
    c.TAKEN[1] = true;  // the group's name; anything else stops below
    if (key == "ENDKIN") break;
    if (key == "BOUNDA") {
      FIXVA0(t, code);
    } else if (key == "PRESCR") {
      RDVEL0(t, code);
    } else if (key == "NESCVN") {
      REASD0(t, code);
    } else if (key == "NDEPDN") {
      READP0(t, code);
    } else if (key == "NARISN") {
      ARISI0(t, code);
    } else if (key == "RFNDEP") {
      RDRFD0(t, code);
    } else {
      RUNEND(c, "INPDAT: UNEXPECTED DATA READ.      ");
    }
  }
  KINC_DB& k = t.kinc;
  // Derived once all groups are in, because any of them may change the terms: NNDEP = 3 and NRIGSL
  // = 2 give NDEPD = 5.
  k.NDEPD = t.ndp.NNDEP + k.NRIGSL;
  if (t.ctrl.NEULR == 0 && k.NDEPD + k.NARIS > 0) {
    const std::string w = " WARNING, set NEULR=1 if ndepd >0 or naris >0 ";
    listing(t, w);
    *c.console << rtrim_copy(w) << '\n';
  }
  // Only NSTRA0 is raised. A code already at NSTRA2 stays, so a mesh change is not downgraded to a
  // change of conditions.
  if (rtrim_copy(code) == "NSTRA0") code = "NSTRA1";
}

}  // namespace

// Expects full matrices in NODSYS: a second call would take the angles for matrix entries. Unless
// the problem is 3D with NEULR = 9 and the arrays cover every labelled node, it returns with
// nothing changed.
void nodal_systems_to_angles(Tarsk& t) {
  NPO_DB& npo = t.npo;
  const int npoin = static_cast<int>(npo.LABEL.size());
  if (t.ctrl.NDIME != 3 || t.ctrl.NEULR != 9 || npo.NODSYS.extent(1) < 9 || npo.NODSYS.extent(2) < npoin ||
      static_cast<int>(npo.ROTFLG.size()) < npoin)
    return;
  for (int n = 1; n <= npoin; ++n) {
    if (!npo.ROTFLG(n)) continue;
    // The angles go through a local buffer because the column is ANGEUL's input. Only rows 1 to 3
    // are overwritten; rows 4 to 9 keep their old matrix values.
    double ang[3];
    ANGEUL(npo.NODSYS.col(n), ang, true);
    for (int k = 0; k < 3; ++k) npo.NODSYS(k + 1, n) = ang[k];
  }
}

void INPDAT(Tarsk& t, std::string& STRATEGY_CODE) {
  C_INPUT& c = t.c_input;
  IMPORT(t, STRATEGY_CODE);
  RDCOOR(t, STRATEGY_CODE);
  // A later strategy whose mesh changes without a geometry block keeps its nodal systems as
  // rotation matrices; they go back to angles so that equation numbering rebuilds the same
  // systems from them.
  const bool renumbered = rtrim_copy(STRATEGY_CODE) == "NSTRA2";
  MAT_INP(c, t.mat, t.ctrl.NDIME);
  // A new problem has no sets to delete, so a DELSET line there is not looked for.
  if (rtrim_copy(STRATEGY_CODE) != "NEW") delete_element_sets(t, STRATEGY_CODE);
  element_sets(t, STRATEGY_CODE);
  // Converts only if the code became NSTRA2 after RDCOOR, through DELSET or SETDEF. If it was
  // NSTRA2 before, this step is skipped, so the systems are not converted twice.
  if (!renumbered && rtrim_copy(STRATEGY_CODE) == "NSTRA2") nodal_systems_to_angles(t);
  kinematic_conditions(t, STRATEGY_CODE);
  RDCONM(t, STRATEGY_CODE);
  READ_SMS_INF(t);
  FLUSHF(C_INPUT::LISTING_UNIT);
}

// Takes nodes out one label at a time or by whole sets, until ENDDEL. A label missing from L or an
// unknown set stops the run.
void DELNOD(Tarsk& t, NDINF_DB& L, int IWRIT) {
  C_INPUT& c = t.c_input;
  LISTEN(c, "DELNOD");
  if (!EXISTS(c, "DELETE")) {
    c.KEEP_COMMAND = true;
    return;
  }
  if (IWRIT == 1) {
    listing(t, "");
    listing(t, "");
    listing(t, "   ECHO of the deleted Nodes ");
  }
  for (;;) {
    LISTEN(c, "DELNOD");
    if (EXISTS(c, "ENDDEL")) break;
    if (!EXISTS(c, "SET")) {
      const std::optional<int> label = truncate_to_int(c.PARAM[1]);
      if (!label) RUNEND(c, "Delnod: Node not found ");
      if (IWRIT == 1) listing_text(t, veldran::format_edit("' node no.', I8", *label));
      // DELETE_ND takes no label: it removes the entry L_SEARCH has just made current, so the two
      // calls must stay together.
      if (!L_SEARCH(L, *label)) RUNEND(c, "Delnod: Node not found ");
      DELETE_ND(L);
      for (NODE_SET* ns = NSDB_HEAD(t.nsets); ns != nullptr; ns = NSDB_NEXT(t.nsets)) {
        if (NS_SEARCH(*ns, *label)) {
          DELETE_NODE(*ns);
          break;
        }
      }
      continue;
    }
    const std::string name = EXISTS(c, "NSET") ? GET_NAME(c, {.key = "NSET"}) : std::string();
    NODE_SET* ns = NSDB_SEARCH(t.nsets, name);
    if (ns == nullptr) {
      listing(t, " Set " + name + " to be deleted not found");
      RUNEND(c, "Delnod: Set not found ");
    }
    listing(t, " Nodes from the Set " + name + " will be deleted");
    // The loop walks the set's own labels, so the set itself is removed only after the loop has
    // finished.
    for (const int label : ns->labels) {
      if (IWRIT == 1) listing_text(t, veldran::format_edit("' node no.', I8", label));
      if (!L_SEARCH(L, label)) RUNEND(c, "Delnod: Node not found ");
      DELETE_ND(L);
      // A negative index means the node has no fixity record. Otherwise NFIX goes down with the
      // record, to keep count and list in step.
      const int k = SRCH_IFX(t.ifx, label);
      if (k >= 0) {
        DEL_IFX(t.ifx, k);
        --t.ifx.NFIX;
      }
    }
    // Makes the set current again, as DELETE_NS is given no name. The name then leaves the
    // registry as well.
    NSDB_SEARCH(t.nsets, name);
    DELETE_NS(t.nsets);
    DELETE_NAME(t.esets, name, KIND_NODE_SET);
  }
}

}  // namespace tarsk
