/*
 * Keeps the registry of object names, each with a kind number, and the table of element types.
 * Names are cut to 30 characters and trimmed before they are stored or compared, so long names
 * that agree that far count as one. Adding, searching and deleting scan the entries in order, and
 * db.cursor is the index of the last one found, or -1.
 */
#include "run/named_objects.hpp"

#include <string>

#include "input/number_text.hpp"
#include "model/model_messages.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

const std::array<std::string_view, 8> LABEL_KIND_NAME = {
    "node set       ", "element set    ", "velocity set   ", "contact pair   ",
    "contact surface", "drawbead line  ", "load set       ", "heat set       "};

// The position plus one is the element type code, so reordering the table would change the meaning
// of the codes in ELSETS and in restart records.
const std::array<std::string_view, 25> ELTYPE_TABLE = {
    "SPOT  ", "TRUSS ", "QUAD4 ", "TETRA ", "SOLID ", "SHELQ ", "SHELT ", "BEAM  ", "SHREV ",
    "RIGID ", "BEAM2 ", "BST   ", "NBST  ", "LBST  ", "RBST  ", "PRISM ", "QUADL ", "SOLAG ",
    "RSPHE ", "TR2D  ", "HEAT2 ", "HEAT3 ", "DISTI ", "TLBST ", "BSQ   "};

namespace {

// The name as stored: cut to 30 characters, trailing blanks dropped.
std::string_view stored_name(std::string_view s) { return rtrim(s.substr(0, 30)); }

}  // namespace

int eltype_code(std::string_view name) {
  const std::string_view n = rtrim(name);
  for (std::size_t i = 0; i < ELTYPE_TABLE.size(); ++i)
    if (rtrim(ELTYPE_TABLE[i]) == n) return static_cast<int>(i) + 1;
  return 0;
}

// KIND 0 clashes with an entry of any kind, another value only with its own kind: a kind 1 and a
// kind 2 entry may share a name.
void ADD_NAME(Tarsk& t, std::string_view NAME, int KIND) {
  ESETS_DB& db = t.esets;
  const std::string_view name = stored_name(NAME);
  for (const ESET_ENTRY& e : db.entries) {
    if (e.name == name && (KIND == 0 || e.kind == KIND)) {
      const int k = KIND == 0 ? e.kind : KIND;
      std::string line = " label ";
      line += rtrim(NAME);
      line += " already used for a ";
      line += (k >= 1 && k <= 8) ? LABEL_KIND_NAME[k - 1] : std::string_view{};
      model_console_log(t, line);
      model_stop(t, "same name used for different objects");
    }
  }
  db.entries.push_back(ESET_ENTRY{std::string(name), KIND});
}

// KIND is both input and output: 0 accepts any kind and receives the one found, so set it to 0
// again before another open search.
void SEARCH_NAME(ESETS_DB& db, std::string_view NAME, bool& FOUND, int& KIND) {
  FOUND = false;
  const std::string_view name = stored_name(NAME);
  for (std::size_t i = 0; i < db.entries.size(); ++i) {
    const ESET_ENTRY& e = db.entries[i];
    if (e.name != name) continue;
    if (KIND == 0) {
      FOUND = true;
      KIND = e.kind;
      db.cursor = static_cast<int>(i);
      return;
    }
    if (KIND == e.kind) {
      FOUND = true;
      db.cursor = static_cast<int>(i);
      return;
    }
  }
  db.cursor = -1;
}

int DELETE_NAME(ESETS_DB& db, std::string_view NAME, int KIND) {
  const std::string_view name = stored_name(NAME);
  for (std::size_t i = 0; i < db.entries.size(); ++i) {
    if (db.entries[i].name == name && db.entries[i].kind == KIND) {
      db.entries.erase(db.entries.begin() + static_cast<std::ptrdiff_t>(i));
      // The erase shifts later entries down, so an index kept from an earlier search could point
      // to the wrong one.
      db.cursor = -1;
      return 1;
    }
  }
  return -1;
}

// Counts above 0 at codes 3 and 12 give LTYPE 3, 12 and then zeros, NELTYP 2, and ROTATION_FREE
// true because of code 12.
void ELSETS(ESETS_DB& db) {
  db.LTYPE.fill(0);
  db.NELTYP = 0;
  for (int code = 1; code <= 25; ++code)
    if (db.NSET_TYPE[code - 1] > 0) db.LTYPE[db.NELTYP++] = code;
  int rf = 0;
  for (int code : {11, 12, 13, 14, 15, 24, 25}) rf += db.NSET_TYPE[code - 1];
  db.ROTATION_FREE = rf > 0;
}

}  // namespace tarsk
