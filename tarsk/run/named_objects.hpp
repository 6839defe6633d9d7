#pragma once
// Registry of named objects by kind, and the element type table.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tarsk {

struct Tarsk;

// Kinds of a registered name (LABEL_KIND).
enum LabelKind : int {
  KIND_ANY = 0,
  KIND_NODE_SET = 1,
  KIND_ELEMENT_SET = 2,
  KIND_VELOCITY_SET = 3,
  KIND_CONTACT_PAIR = 4,
  KIND_CONTACT_SURFACE = 5,
  KIND_DRAWBEAD_LINE = 6,
  KIND_LOAD_SET = 7,
  KIND_HEAT_SET = 8,
};

// The 15-character names of the kinds 1 to 8, as used in messages.
extern const std::array<std::string_view, 8> LABEL_KIND_NAME;

// Element type names, six characters each; a type's code is its 1-based position.
extern const std::array<std::string_view, 25> ELTYPE_TABLE;
// Code of an element type name (compared without trailing blanks), 0 when it names none.
int eltype_code(std::string_view name);

struct ESET_ENTRY {
  std::string name;  // at most 30 characters, trailing blanks dropped
  int kind = 0;
};

struct ESETS_DB {
  std::vector<ESET_ENTRY> entries;  // registration order
  int cursor = -1;                  // index of the entry reached by the last search
  std::array<int, 25> NSET_TYPE{};  // element sets per type code 1..25 (index code-1)
  int NELTYP = 0;
  std::array<int, 25> LTYPE{};      // codes present, ascending, in the first NELTYP places
  bool ROTATION_FREE = false;

  int count() const { return static_cast<int>(entries.size()); }
};

// Registers NAME with KIND (1..8); a name already registered with that kind stops the run.
void ADD_NAME(Tarsk& t, std::string_view NAME, int KIND);
// KIND 0: first entry of that name, its kind returned in KIND; KIND 1..8: the entry of that
// name and kind.
void SEARCH_NAME(ESETS_DB& db, std::string_view NAME, bool& FOUND, int& KIND);
// Removes the entry of that name and kind; returns 1 when removed, -1 when there was none.
int DELETE_NAME(ESETS_DB& db, std::string_view NAME, int KIND);
// Rebuilds LTYPE, NELTYP and ROTATION_FREE from NSET_TYPE.
void ELSETS(ESETS_DB& db);

}  // namespace tarsk
