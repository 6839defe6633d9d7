#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "elements/family_sets.hpp"
#include "input_fixture.hpp"
#include "run/family_frame.hpp"
#include "run/tarsk.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::family_frame_test {
namespace {

// A family that answers every task but "INIGAU" and "LUMASS" and records the sets it worked on.
struct ToySet {
  std::string SNAME;
  int NREQS = 0;
  int HUNIT = 0;
};
struct ToyDb {
  std::vector<ToySet> sets;
};
ToyDb toy;
std::vector<std::string> worked;
bool keeps_on_delete = false;

struct ToyFamily {
  static constexpr int kTypeCode = 14;
  static ToyDb& db(Tarsk&) { return toy; }
  static bool work(FamilyRun& r, ToySet& set) {
    if (r.task == FamilyTask::inigau || r.task == FamilyTask::lumass) return false;
    if (r.task == FamilyTask::delete_set) return !keeps_on_delete;
    worked.push_back(set.SNAME);
    return true;
  }
};

struct FamilyFrame : ::testing::Test {
  Tarsk t;
  std::array<int, 25> counts{};
  bool found = false;
  void SetUp() override {
    toy.sets = {{"A"}, {"B   "}, {"C"}};
    worked.clear();
    keeps_on_delete = false;
    counts[13] = 3;
  }
  std::vector<std::string> run(std::string_view task, const std::string& name, const FamilyTaskArgs& a) {
    worked.clear();
    family_entry<ToyFamily>(t, task, name, a);
    return worked;
  }
};

TEST_F(FamilyFrame, WalksEverySetInOrderForAnsweredTasksOnly) {
  EXPECT_EQ(run("GAUSSC", "", {}), (std::vector<std::string>{"A", "B   ", "C"}));
  EXPECT_TRUE(run("LUMASS", "", {}).empty());
  EXPECT_TRUE(run("LINKIN", "", {}).empty());
}

TEST_F(FamilyFrame, OutputOnlyWhenARecordIsDue) {
  bool results = false;
  EXPECT_TRUE(run("OUTDYN", "", {.hist_now = false, .found = &results}).empty());
  EXPECT_EQ(run("OUTDYN", "", {.hist_now = true, .found = &results}).size(), 3u);
  results = true;
  EXPECT_EQ(run("OUTDYN", "", {.found = &results}).size(), 3u);
}

TEST_F(FamilyFrame, SetAddressedTasksReachTheNamedSetOnce) {
  struct Case {
    std::string task, name;
    bool found_before, found_after;
    std::vector<std::string> worked;
bool keeps_on_delete = false;
  };
  const Case cases[] = {
      {"SURFAC", "B", false, true, {"B   "}},     // blank-padded name compare
      {"SURFAC", "Z", false, false, {}},         // no such set
      {"SURFAC", "A", true, true, {}},           // an earlier family found it
      {"INIGAU", "A", false, false, {}},         // a task the family does not answer
  };
  for (const Case& k : cases) {
    found = k.found_before;
    EXPECT_EQ(run(k.task, k.name, {.found = &found}), k.worked) << k.task << " " << k.name;
    EXPECT_EQ(found, k.found_after) << k.task << " " << k.name;
  }
}

TEST_F(FamilyFrame, DeleteRemovesTheNamedSetAndLowersItsTypeCount) {
  run("DELETE", "B", {.found = &found, .counts = &counts});
  EXPECT_TRUE(found);
  ASSERT_EQ(toy.sets.size(), 2u);
  EXPECT_EQ(toy.sets[1].SNAME, "C");
  EXPECT_EQ(counts[13], 2);
  run("DELETE", "C", {.found = &found, .counts = &counts});  // found already: nothing more
  EXPECT_EQ(toy.sets.size(), 2u);
  // A family that does not answer "DELETE" keeps its set and leaves the flag for the next.
  keeps_on_delete = true;
  found = false;
  run("DELETE", "C", {.found = &found, .counts = &counts});
  EXPECT_FALSE(found);
  EXPECT_EQ(toy.sets.size(), 2u);
  EXPECT_EQ(counts[13], 2);
}

// A family named to the frame by FamilyOf: its list is the run's member, its work a function.
std::vector<std::string> truss_worked;
bool truss_work(FamilyRun& r, ELE02_SET& set) {
  if (r.task == FamilyTask::lumass) return false;
  truss_worked.push_back(set.SNAME);
  return true;
}

TEST(FamilyOfEntry, WalksTheRunsListAndDeletesWithItsCode) {
  Tarsk t;
  t.ele02.sets.resize(2);
  t.ele02.sets[0].SNAME = "BARS";
  t.ele02.sets[1].SNAME = "TIES";
  using Truss = FamilyOf<2, &Tarsk::ele02_state, truss_work>;
  family_entry<Truss>(t, "GAUSSC", "", {});
  EXPECT_EQ(truss_worked, (std::vector<std::string>{"BARS", "TIES"}));
  truss_worked.clear();
  family_entry<Truss>(t, "LUMASS", "", {});
  EXPECT_TRUE(truss_worked.empty());  // a task it does not answer ends the walk at once
  std::array<int, 25> counts{};
  counts[1] = 2;
  bool found = false;
  family_entry<Truss>(t, "DELETE", "BARS", {.found = &found, .counts = &counts});
  EXPECT_TRUE(found);
  ASSERT_EQ(t.ele02.sets.size(), 1u);
  EXPECT_EQ(t.ele02.sets[0].SNAME, "TIES");
  EXPECT_EQ(counts[1], 1);
}

// The answers of a family of plain set records from its table of routines: "INCDLT" only with
// an increment routine and element labels (a bad element stops the run naming it), "DELETE"
// always, nothing else but "WRTPOS" and "DUMPIN".
struct PlainElm {
  int NUMEL = 0;
};
struct PlainSet {
  std::string SNAME = "WELDS";
  std::vector<PlainElm> elems{{11}, {12}};
};
struct ElementlessSet {
  std::string SNAME = "BODY";
};
void no_mesh(C_INPUT&, PlainSet&, veldran::RecordWriter&, const HistoryOpener&) {}
void no_dump(C_INPUT&, const PlainSet&, veldran::RecordWriter&) {}
void no_mesh_body(C_INPUT&, ElementlessSet&, veldran::RecordWriter&, const HistoryOpener&) {}
void no_dump_body(C_INPUT&, const ElementlessSet&, veldran::RecordWriter&) {}
int bad_element = -1;
int plain_increment(FamilyRun&, const PlainSet&, double& dt) {
  dt = 0.5;
  return bad_element;
}

TEST(SetRoutineWork, AnswersFromTheFamilysTable) {
  struct Case {
    const char* task;
    bool with_increment;
    int bad;
    bool answered;
    double dt;          // the increment after the call
    const char* stop;   // message of the stop, "" when none
  };
  const Case cases[] = {
      {"INCDLT", true, -1, true, 0.5, ""},
      {"INCDLT", true, 1, true, 0.5, "INCDLT: THE TIME INCREMENT OF ELEMENT 12 OF SET WELDS IS NOT POSITIVE "
                                     "(ZERO DENSITY OR A DEGENERATE ELEMENT)"},
      {"INCDLT", false, -1, false, 1.0, ""},
      {"DELETE", true, -1, true, 1.0, ""},
      {"GAUSSC", true, -1, false, 1.0, ""},
      {"LUMASS", true, -1, false, 1.0, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.task) + (k.with_increment ? " with increment" : " without"));
    Tarsk t;
    std::ostringstream console;
    t.c_input.console = &console;
    double dt = 1.0;
    const FamilyTaskArgs a{.dt = &dt};
    FamilyRun r(t, decode_family_task(k.task), a);
    PlainSet set;
    const SetRoutines<PlainSet> table{no_mesh, no_dump, k.with_increment ? plain_increment : nullptr};
    bad_element = k.bad;
    bool answered = false;
    EXPECT_EQ(test::stop_message([&] { answered = set_routine_work(r, set, table); }), k.stop);
    if (*k.stop == '\0') {
      EXPECT_EQ(answered, k.answered);
    }
    EXPECT_EQ(dt, k.dt);
  }
  // A set without element labels (a rigid body) gives no increment of its own.
  Tarsk t;
  double dt = 1.0;
  const FamilyTaskArgs a{.dt = &dt};
  FamilyRun r(t, FamilyTask::incdlt, a);
  ElementlessSet body;
  EXPECT_FALSE(set_routine_work(r, body, SetRoutines<ElementlessSet>{no_mesh_body, no_dump_body}));
  EXPECT_EQ(dt, 1.0);
}

// The "RESTAR" branch every family's reader shares: the set joins the list under its listed
// name, or a record the family's reader cannot read stops the run naming the routine and
// leaves the list as it was.
TEST(RestartSet, AddsTheReadSetOrStopsNamingTheRoutine) {
  struct Set {
    std::string SNAME;
    int NELEM = 0;
  };
  struct Db {
    std::vector<Set> sets;
  };
  struct Case {
    std::string name;
    const char* fails;  // the reader's error, nullptr when it reads the set
    std::string listed, stop;
  };
  const Case cases[] = {
      {"BARS      ", nullptr, "BARS", ""},
      {std::string(34, 'L'), nullptr, std::string(30, 'L'), ""},  // cut to 30 characters
      {"BARS", "record 5 cut short in restart", "", "RESTA2: record 5 cut short in restart"},
  };
  for (const Case& k : cases) {
    test::ReaderFixture f;
    Db db;
    db.sets.push_back({"OLD", 1});
    int nelem = 0;
    const std::string stop = test::stop_message([&] {
      restart_set(f.c, db, k.name, nelem, "RESTA2", [&](Set& set) {
        if (k.fails != nullptr) throw veldran::RecordError(k.fails);
        set.NELEM = 7;
      });
    });
    EXPECT_EQ(stop, k.stop) << k.name;
    if (k.fails != nullptr) {
      EXPECT_EQ(db.sets.size(), 1u);
      continue;
    }
    ASSERT_EQ(db.sets.size(), 2u) << k.name;
    EXPECT_EQ(db.sets[1].SNAME, k.listed);
    EXPECT_EQ(nelem, 7);
  }
}

// A restart record of fixed fields reads back what was written, in order; a record of
// another size, or none, stops the run naming the reading routine.
TEST(RestartFields, ReadBackInOrderOrStopOnAnotherSize) {
  std::ostringstream os;
  veldran::RecordWriter w(os, "rst");
  const std::array<double, 3> angles{0.5, -1.0, 2.25};
  put_fields(w.begin(), 7, true, 2.5, angles, -3).end();
  put_fields(w.begin(), 7, 8).end();
  w.flush();
  std::istringstream is(os.str());
  veldran::RecordReader r(is, "rst");
  test::ReaderFixture f;
  int n = 0, m = 0;
  bool flag = false;
  double x = 0.0;
  std::array<double, 3> back{};
  ASSERT_EQ(test::stop_message([&] { get_fields(f.c, r, "RESTA9", "bad set header", n, flag, x, back, m); }), "");
  EXPECT_EQ(n, 7);
  EXPECT_TRUE(flag);
  EXPECT_EQ(x, 2.5);
  EXPECT_EQ(back, angles);
  EXPECT_EQ(m, -3);
  // The second record holds two ints: read as three, it has another size.
  int k = 0;
  EXPECT_EQ(test::stop_message([&] { get_fields(f.c, r, "RESTA9", "bad set header", n, m, k); }),
            "RESTA9: bad set header in record 2 of rst");
  EXPECT_EQ(test::stop_message([&] { get_fields(f.c, r, "RESTA9", "bad set header", n); }),
            "RESTA9: end of file in record 2 of rst");
}

// The label an imported node takes in this model, as LBST and SOLAG imports renumber them:
// a label that would leave the range of labels becomes 0 (no node), never a wrapped number.
TEST(ImportedLabel, RenumberedAsTheImportAsks) {
  const std::vector<int> list{30, 10, 20};
  struct Case {
    const char* name;
    int label;
    bool add, from;
    int offset, first;
    int expected;
  };
  const Case cases[] = {
      {"as it is", 17, false, false, 5, 0, 17},
      {"ADD", 17, true, false, 1000, 0, 1017},
      {"ADD past the largest label", 2, true, false, 2147483647, 0, 0},
      {"ADD to below 1", 5, true, false, -5, 0, 0},
      {"FROM, positions from 0", 10, false, true, 500, 0, 501},
      {"FROM, positions from 1", 10, false, true, 500, 1, 502},
      {"FROM, a label not in the list", 40, false, true, 500, 0, 40},
  };
  for (const Case& k : cases) {
    const auto positions = import_positions(list, k.first);
    EXPECT_EQ(imported_label(k.label, k.add, k.from, k.offset, positions), k.expected) << k.name;
  }
}

TEST(FamilyTasks, DecodedOnceFromTheirCodes) {
  EXPECT_EQ(decode_family_task("NEW   "), FamilyTask::new_strategy);
  EXPECT_EQ(decode_family_task("NSTRA2"), FamilyTask::new_strategy);
  EXPECT_EQ(decode_family_task("NSTRA0"), FamilyTask::other);
  EXPECT_EQ(decode_family_task("INCDLT"), FamilyTask::incdlt);
  for (const char* k : {"BOUNDA", "DELETE", "INIGAU", "NODSET", "RFSTBC", "SEARCH", "SMOOTH", "SURFAC"})
    EXPECT_TRUE(first_found(decode_family_task(k))) << k;
  for (const char* k : {"SLNODS", "SECDAT", "EXPORT"}) {
    EXPECT_TRUE(set_addressed(decode_family_task(k))) << k;
    EXPECT_FALSE(first_found(decode_family_task(k))) << k;
  }
  EXPECT_FALSE(set_addressed(decode_family_task("RESVPL")));
}

}  // namespace
}  // namespace tarsk::family_frame_test
