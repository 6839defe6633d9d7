#include <gtest/gtest.h>

#include <vector>

#include "run/node_sets.hpp"

namespace tarsk::model_node_sets_test {
namespace {

NODE_SET punch() {
  NODE_SET ns;
  NS_INI(ns);
  PUT_NSNAME(ns, "PUNCH");
  for (int l : {7, 3, 9}) ADD_AT_END(ns, l);
  return ns;
}

std::vector<int> walk(NODE_SET& ns) {
  std::vector<int> out;
  for (NS_HEAD(ns); !END_NS(ns); NS_NEXT(ns)) out.push_back(GET_LABEL(ns));
  return out;
}

TEST(ModelNodeSets, WalkKeepsInsertionOrderAndReportsTheEnd) {
  NODE_SET ns = punch();
  EXPECT_EQ(GET_LENGTH(ns), 3);
  EXPECT_EQ(walk(ns), (std::vector<int>{7, 3, 9}));
  EXPECT_TRUE(END_NS(ns));
  int flag = 0;
  EXPECT_EQ(GET_LABEL(ns, &flag), 0);
  EXPECT_EQ(flag, -1);
  EXPECT_EQ(NS_NEXT(ns), -1);  // nothing moves past the end
}

TEST(ModelNodeSets, SearchRestartsFromTheHeadWhenTheCursorIsBeyondTheLabel) {
  NODE_SET ns = punch();
  NS_HEAD(ns);
  // (label searched, found, label at the cursor afterwards or 0 past the end)
  struct Case { int label; bool found; int at; };
  const Case cases[] = {
      {3, true, 3},    // forward from the head
      {9, true, 9},    // forward from the cursor
      {7, true, 7},    // 9 > 7: back to the head
      {5, false, 0},   // not there: cursor past the end
      {3, true, 3},    // from past the end the search starts again at the head
      {42, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(NS_SEARCH(ns, c.label), c.found);
    EXPECT_EQ(GET_LABEL(ns), c.at);
  }
  NODE_SET empty;
  NS_INI(empty);
  EXPECT_FALSE(NS_SEARCH(empty, 1));
}

TEST(ModelNodeSets, DeleteNodeMovesTheCursorAsDocumented) {
  NODE_SET ns = punch();
  // Deleting the last item: the cursor goes back to the head.
  NS_SEARCH(ns, 9);
  EXPECT_EQ(DELETE_NODE(ns), 0);
  EXPECT_EQ(GET_LABEL(ns), 7);
  EXPECT_EQ(walk(ns), (std::vector<int>{7, 3}));
  ADD_AT_END(ns, 11);  // the tail is the item before the one deleted
  EXPECT_EQ(walk(ns), (std::vector<int>{7, 3, 11}));
  // Deleting an inner item: the cursor moves to the next one.
  NS_HEAD(ns);
  NS_SEARCH(ns, 3);
  DELETE_NODE(ns);
  EXPECT_EQ(GET_LABEL(ns), 11);
  // Past the end nothing is deleted.
  NS_NEXT(ns);
  EXPECT_EQ(DELETE_NODE(ns), -1);
  EXPECT_EQ(GET_LENGTH(ns), 2);
  DALLOC_LIST(ns);
  EXPECT_TRUE(EMPTY(ns));
}

TEST(ModelNodeSets, DatabaseSearchWalkAndDelete) {
  NSETS_DB db;
  NSDB_INI(db);
  for (const char* name : {"A", "B", "C"}) {
    NODE_SET ns;
    NS_INI(ns);
    PUT_NSNAME(ns, name);
    ADD_AT_END(ns, 1);
    ADD_NS_AT_END(db, std::move(ns));
  }
  EXPECT_EQ(GET_NSETS(db), 3);
  NODE_SET* b = NSDB_SEARCH(db, "B   ");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->name, "B");
  EXPECT_EQ(GET_NSNAME(db), "B");
  EXPECT_EQ(NSDB_SEARCH(db, "PUNCH"), nullptr);
  EXPECT_TRUE(END_NSDB(db));
  int flag = 0;
  EXPECT_EQ(GET_NSNAME(db, &flag), "");
  EXPECT_EQ(flag, -1);
  EXPECT_EQ(DELETE_NS(db), -1);

  NSDB_SEARCH(db, "B");
  EXPECT_EQ(DELETE_NS(db), 0);
  EXPECT_EQ(GET_NSNAME(db), "C");  // the cursor moved to the next set
  std::vector<std::string> names;
  for (NODE_SET* s = NSDB_HEAD(db); s; s = NSDB_NEXT(db)) names.push_back(s->name);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "C"}));
  NSDB_SEARCH(db, "C");
  DELETE_NS(db);  // the last set: the cursor ends past the end
  EXPECT_TRUE(END_NSDB(db));
  EXPECT_FALSE(EMPTY_NSDB(db));
}

}  // namespace
}  // namespace tarsk::model_node_sets_test
