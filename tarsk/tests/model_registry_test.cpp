/*
 * Checks the model's registry of named objects, where a name and a kind together identify an
 * entry, and the summary of the element types in use. The registry tests fill a fresh Tarsk
 * through ADD_NAME, then read t.esets back directly, through SEARCH_NAME or after DELETE_NAME. The
 * type tests need no Tarsk: one sets counts in an ESETS_DB and runs ELSETS on it, the other looks
 * up type names.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "run/named_objects.hpp"
#include "run/tarsk.hpp"
#include "veldran/fatal_stop.hpp"

namespace tarsk::model_registry_test {
namespace {

TEST(ModelRegistry, SameNameOncePerKindAndSearchByKind) {
  Tarsk t;
  ADD_NAME(t, "BLANK", KIND_NODE_SET);
  ADD_NAME(t, "BLANK   ", KIND_ELEMENT_SET);
  ADD_NAME(t, "DIE", KIND_CONTACT_SURFACE);
  ASSERT_EQ(t.esets.count(), 3);
  EXPECT_EQ(t.esets.entries[1].name, "BLANK");

  // kind_in 0 accepts an entry of any kind, and kind_out then tells which was found. A miss must
  // leave the kind as passed, so BLANK asked for as a load set still gives KIND_LOAD_SET.
  struct Case { const char* name; int kind_in; bool found; int kind_out; };
  const Case cases[] = {
      {"BLANK", 0, true, KIND_NODE_SET},  // first registration
      {"BLANK", KIND_ELEMENT_SET, true, KIND_ELEMENT_SET},
      {"BLANK", KIND_LOAD_SET, false, KIND_LOAD_SET},
      {"DIE  ", 0, true, KIND_CONTACT_SURFACE},
      {"PUNCH", 0, false, 0},
  };
  for (const Case& c : cases) {
    // Starts at the opposite of the expected answer, so a search that never writes its result
    // fails.
    bool found = !c.found;
    int kind = c.kind_in;
    SEARCH_NAME(t.esets, c.name, found, kind);
    EXPECT_EQ(found, c.found) << c.name << ' ' << c.kind_in;
    EXPECT_EQ(kind, c.kind_out) << c.name << ' ' << c.kind_in;
  }
}

TEST(ModelRegistry, SecondNameOfOneKindStopsWithTheKindName) {
  Tarsk t;
  std::ostringstream console, log;
  t.c_input.console = &console;
  t.c_input.log = &log;
  ADD_NAME(t, "BLANK", KIND_NODE_SET);
  ADD_NAME(t, "BLANK", KIND_ELEMENT_SET);
  try {
    ADD_NAME(t, "BLANK", KIND_ELEMENT_SET);
    FAIL() << "no stop";
  } catch (const veldran::FatalStop& e) {
    EXPECT_STREQ(e.what(), "same name used for different objects");
  }
  const std::string line = " label BLANK already used for a element set    \n";
  EXPECT_EQ(console.str().substr(0, line.size()), line);
  EXPECT_EQ(log.str().substr(0, line.size()), line);
  EXPECT_NE(log.str().find(" same name used for different objects"), std::string::npos);
  // The refused name must not have been stored before the stop.
  EXPECT_EQ(t.esets.count(), 2);
}

TEST(ModelRegistry, DeleteName) {
  Tarsk t;
  ADD_NAME(t, "A", KIND_LOAD_SET);
  EXPECT_EQ(DELETE_NAME(t.esets, "A", KIND_NODE_SET), -1);
  EXPECT_EQ(t.esets.count(), 1);
  EXPECT_EQ(DELETE_NAME(t.esets, "A", KIND_LOAD_SET), 1);
  EXPECT_EQ(t.esets.count(), 0);
  ADD_NAME(t, "A", KIND_LOAD_SET);  // may be registered again
  ADD_NAME(t, "B", KIND_LOAD_SET);
  EXPECT_EQ(t.esets.entries.front().name, "A");
  EXPECT_EQ(t.esets.entries.back().name, "B");
}

TEST(ModelRegistry, ElsetsListsTypesPresentAndRotationFree) {
  struct Case { std::vector<int> types; std::vector<int> ltype; bool rotation_free; };
  // Type codes count from 1: codes 14 and 6 raise slots 13 and 5, and LTYPE lists them ascending
  // as 6, 14.
  const Case cases[] = {
      {{14, 6}, {6, 14}, true},
      {{6}, {6}, false},
      {{25, 1, 18}, {1, 18, 25}, true},
      {{11}, {11}, true},
      {{}, {}, false},
  };
  for (const Case& c : cases) {
    ESETS_DB db;
    // Stale values show whether ELSETS clears the slots behind the last type found.
    db.LTYPE.fill(77);
    for (int code : c.types) db.NSET_TYPE[code - 1] += 2;
    ELSETS(db);
    EXPECT_EQ(db.NELTYP, static_cast<int>(c.ltype.size()));
    EXPECT_EQ(std::vector<int>(db.LTYPE.begin(), db.LTYPE.begin() + db.NELTYP), c.ltype);
    for (int k = db.NELTYP; k < 25; ++k) EXPECT_EQ(db.LTYPE[k], 0);
    EXPECT_EQ(db.ROTATION_FREE, c.rotation_free);
  }
}

TEST(ModelRegistry, ElementTypeCodes) {
  EXPECT_EQ(eltype_code("SPOT"), 1);
  EXPECT_EQ(eltype_code("LBST  "), 14);
  EXPECT_EQ(eltype_code("BSQ"), 25);
  EXPECT_EQ(eltype_code("SOLAG "), 18);
  EXPECT_EQ(eltype_code("QUAD8"), 0);
}

}  // namespace
}  // namespace tarsk::model_registry_test
