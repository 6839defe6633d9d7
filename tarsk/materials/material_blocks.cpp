// The MATERIAL and SECTION blocks: material DEFINITION commands with their model words, and
// section DEFINITION commands handed to the reader of their type.
#include <string>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "materials/composite.hpp"
#include "materials/material_input.hpp"
#include "materials/section_readers.hpp"
#include "materials/user_shell.hpp"

namespace tarsk {

// Row g fills MTYPE(g + 2) and column k stores the code k + 1, so moving a word changes its
// meaning for the type readers. ORTHOT, third in the first row, gives MTYPE(2) = 3, the value
// MINP_05 demands.
const std::array<std::array<std::string_view, 8>, 7> MODEL_WORDS = {{
    {"RIGID ", "ISOTRO", "ORTHOT", "RUBBER", "POINTS", "NONCOM", "------", "------"},
    {"ELASTI", "MISES ", "HILL48", "HILL79", "HILL90", "BBC03 ", "NORM  ", "------"},
    {"IHNONE", "IHLINE", "IHLUDW", "IHSATU", "IHPOIN", "IHHOLO", "IHVOCE", "------"},
    {"KHNONE", "KHLINE", "KHSATU", "KHPOIN", "KINDAM", "------", "------", "------"},
    {"------", "ELAPLA", "ELVIPL", "------", "------", "------", "------", "------"},
    {"THERMA", "------", "------", "------", "------", "------", "------", "------"},
    {"ASSOCI", "NONASO", "------", "------", "------", "------", "------", "------"},
}};

namespace {

// Takes off trailing blanks only; a word of blanks alone becomes an empty string.
std::string trimmed(std::string_view w) {
  std::size_t n = w.size();
  while (n > 0 && w[n - 1] == ' ') --n;
  return std::string(w.substr(0, n));
}

void blank_lines(C_INPUT& c, int n) {
  for (int i = 0; i < n; ++i) put_line(c, c.listing, "");
}

// Calls the reader of a material type; false for a type without a reader.
bool read_material_type(C_INPUT& c, const MAT_DBA& db, MAT_RECORD& m) {
  switch (m.MATYPE) {
    // Types 9, 91 and 92 also receive the database, read-only. The material in hand is not yet in
    // it, because MAT_INP adds it after its reader returns.
    case 1: MINP_01(c, m); return true;
    case 5: MINP_05(c, m); return true;
    case 6: MINP_06(c, m); return true;
    case 7: MINP_07(c, m); return true;
    case 9: MINP_09(c, db, m); return true;
    case 20: MINP_20(c, m); return true;
    case 30: MINP_30(c, m); return true;
    case 91: case 92: MINP_91(c, db, m); return true;
    default: return false;
  }
}

// Calls the reader of a section type text; false for a type without a reader.
bool read_section_type(C_INPUT& c, MAT_DBA& db, SECT_RECORD& s, const std::string& type) {
  if (type == "SOLID") SC_SOLID(c, db, s);
  else if (type == "SHELL2") SC_SHEL2(c, db, s);
  else if (type == "SHELL3") SC_SHEL3(c, db, s);
  else if (type == "SHELL4") SC_SHEL4(c, db, s);
  else if (type == "SPOT") SC_SPOT(c, db, s);
  else if (type == "TRUSS") SC_TRUSS(c, db, s);
  else if (type == "BEAM") SC_BEAM(c, db, s);
  else return false;
  return true;
}

}  // namespace

// Must run before the type reader, which is chosen by MATYPE and checks the codes stored here. A
// group without a word leaves its MTYPE entry untouched; readers such as MINP_01 take 0 there as
// not given and put in their default.
void MTYPE_C(C_INPUT& c, MAT_RECORD& m, int model_ndime) {
  m.MTYPE(1) = GETINT(c, "NDIME", model_ndime, " Material Space Dimension ........");
  std::string definition;
  for (int g = 0; g < 7; ++g) {
    std::string group;
    int found = 0, position = 0;
    // The search goes on after a hit so that the message can list every clashing word: ELASTI and
    // MISES on one command give found = 2 and stop the run.
    for (int k = 0; k < 8; ++k) {
      const std::string_view w = MODEL_WORDS[static_cast<std::size_t>(g)][static_cast<std::size_t>(k)];
      if (w == "------") continue;
      if (EXISTS(c, trimmed(w))) {
        group += trimmed(w) + " ";
        ++found;
        position = k + 1;
      }
    }
    if (found > 1) {
      put_line(c, c.listing, "Invalid combination for one material " + group);
      RUNEND(c, "MTYPE_C:Invalid combination for one material");
    }
    if (found == 1) {
      m.MTYPE(g + 2) = position;
      definition += trimmed(MODEL_WORDS[static_cast<std::size_t>(g)][static_cast<std::size_t>(position - 1)]) + " & ";
    }
  }
  put_line(c, c.listing, "         Material Definition " + trimmed(definition));
  m.MATYPE = GETINT(c, "MATYPE", 0, "!MATERIAL TYPE ..................");
}

void MAT_INP(C_INPUT& c, MAT_DBA& db, int model_ndime) {
  LISTEN(c, "INPMAT");
  if (!first_word_matches(c, "MATERI", 6)) {
    // Returning here skips the SECTION block as well, so both lists and their indexes stay as they
    // were.
    if (!db.mats.empty()) {
      c.KEEP_COMMAND = true;
      return;
    }
    RUNEND(c, "INPDAT: No materials defined.");
  }
  LISTEN(c, "INPMAT");
  // The block may end with ENDMAT or directly with the SECTION command.
  while (!EXISTS(c, "ENDMAT") && !EXISTS(c, "SECTIO")) {
    if (!EXISTS(c, "DEFINI")) RUNEND(c, "INPMAT: DEFINITION CARD EXPECTED   ");
    blank_lines(c, 3);
    const int matno = GETINT(c, "MATNO", 0, "!MATERIAL NUMBER .................");
    MAT_RECORD* found = nullptr;
    if (MAT_SEARCH(db, matno, found)) RUNEND(c, "INPMAT: MATERIAL ALREADY DEFINED   ");
    auto mat = INI_MAT();
    mat->MATNO = matno;
    MTYPE_C(c, *mat, model_ndime);
    if (!read_material_type(c, db, *mat)) RUNEND(c, "INPMAT: VERIFY MATERIAL TYPE CODES ");
    // The material enters the database only once it is completely read. Ownership passes with the
    // move, so mat must not be used after this line.
    ADD_MAT(db, std::move(mat));
    // A type reader that has read one command too far, as MINP_20 does when no curves follow, sets
    // KEEP_COMMAND so that this LISTEN gives that command again.
    LISTEN(c, "INPMAT");
  }
  // Done before any section reader is handed db, so that the index covers all materials of this
  // block by then.
  rebuild_mat_index(db);
  // After ENDMAT the SECTION command must come next. If SECTION itself ended the loop it is
  // already in hand, and another LISTEN would pass over it.
  if (!EXISTS(c, "SECTIO")) {
    LISTEN(c, "INPMAT");
    if (!EXISTS(c, "SECTIO")) RUNEND(c, "INPMAT: SECTION definition expected");
  }
  LISTEN(c, "INPMAT");
  while (!EXISTS(c, "ENDSEC")) {
    if (!EXISTS(c, "DEFINI")) RUNEND(c, "INPMAT: DEFINITION CARD EXPECTED   ");
    int slot = 0;
    if (!EXISTS(c, "SECTYP", &slot)) RUNEND(c, " Unknown section type: ");
    std::string type;
    // When SECTYP is the last item the type stays empty; no reader matches it, and the run stops
    // at the type check below.
    if (slot < c.NITEM) type = trimmed(c.WORDS[static_cast<std::size_t>(slot + 1)].substr(0, 6));
    blank_lines(c, 3);
    const int secno = GETINT(c, "SECNO", 0, "!SECTION NUMBER ...................");
    put_line(c, c.listing,
             "         SECTION TYPE  ......................... SEC_TYP =       " + type);
    SECT_RECORD* found = nullptr;
    if (SECT_SEARCH(db, secno, found)) RUNEND(c, "INPMAT: SECTION  ALREADY DEFINED   ");
    auto sec = INI_SECT();
    sec->SECNO = secno;
    if (!read_section_type(c, db, *sec, type)) RUNEND(c, "INPMAT: VERIFY SECTION TYPE CODES ");
    ADD_SECT(db, std::move(sec));
    LISTEN(c, "INPMAT");
  }
  rebuild_sect_index(db);
}

}  // namespace tarsk
