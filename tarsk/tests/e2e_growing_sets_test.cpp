// Element sets that grow: a set block that names a set of its own type adds its elements to it,
// in the same strategy or a later one. A model given in two blocks of one set runs as the model
// given in one block; a name held by a set of another type still stops.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "elements/lbst/lbst_io.hpp"
#include "input_fixture.hpp"
#include "lbst_fixture.hpp"

namespace tarsk::e2e_growing_sets_test {
namespace {

using test::replaced_once;
using test::run_tarsk;
using test::TempDir;

// The text of DATA with its set block (from "SET_DEFINITION" up to the first "END_SET\n" that
// closes it) replaced by BLOCK.
std::string with_sets(const std::string& data, const std::string& block) {
  const std::size_t from = data.find("SET_DEFINITION\n");
  const std::size_t to = data.find("END_SET\nKINEMATIC");
  EXPECT_NE(from, std::string::npos);
  EXPECT_NE(to, std::string::npos);
  std::string out = data;
  out.replace(from, to - from, block);
  return out;
}

// The one-block and the two-block form of the single set block of DATA: the set named GROWN
// when it has no name, its requests made to name its first element, its element lines split
// after the first FIRST; the second block names the set again, with OPTION (when not empty)
// before its element lines.
std::pair<std::string, std::string> split_set(const std::string& data, std::size_t first, const std::string& option) {
  std::vector<std::string> lines;
  for (std::size_t a = 0, b; a < data.size(); a = b + 1) {
    b = data.find('\n', a);
    if (b == std::string::npos) b = data.size();
    lines.push_back(data.substr(a, b - a));
  }
  std::size_t head = 0;
  while (head < lines.size() && lines[head].find("ELM_TYPE") == std::string::npos) ++head;
  std::size_t end = head;
  while (end < lines.size() && lines[end] != "  END_ELEMENTS") ++end;
  EXPECT_LT(end, lines.size());
  if (lines[head].find("ELSNAM") == std::string::npos) lines[head] += ", ELSNAM = GROWN";
  const bool requests = end + 2 < lines.size() && lines[end + 1] == "  GAUSS_POINTS";
  if (requests) lines[end + 2] = "    1";
  auto join = [](const std::vector<std::string>& v, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) out += v[i] + "\n";
    return out;
  };
  const std::size_t tail = end + 1 + (requests ? 2 : 0);
  const std::string one = join(lines, 0, lines.size());
  std::string two = join(lines, 0, head + 2 + first) + "  END_ELEMENTS\n" + (requests ? "  GAUSS_POINTS\n    1\n" : "");
  two += lines[head] + "\n" + (option.empty() ? "" : option + "\n") + join(lines, head + 2 + first, end) +
         "  END_ELEMENTS\n" + join(lines, tail, lines.size());
  return {one, two};
}

#ifdef TARSK_EXE

// Every result and history file of run A equals run B's, and the last dump equals, record by
// record, except the records that hold CPU times (found by a second run A2 of A's data).
void expect_same_runs(const TempDir& a, const TempDir& a2, const TempDir& b, const std::string& stem,
                      const std::string& dump) {
  int compared = 0;
  for (const auto& f : std::filesystem::directory_iterator(a.dir)) {
    const std::string name = f.path().filename().string();
    if (name.rfind(stem + "_s", 0) != 0) continue;
    const std::string ext = f.path().extension().string();
    if (ext != ".f16" && ext != ".f17" && ext.rfind(".p", 0) != 0) continue;
    SCOPED_TRACE(name);
    ASSERT_TRUE(std::filesystem::exists(b.dir / name));
    EXPECT_EQ(test::record_bytes(a.dir / name), test::record_bytes(b.dir / name));
    ++compared;
  }
  EXPECT_GE(compared, 3) << "results, mesh and a history file";
  test::expect_same_final_dump(a, a2, b, dump, false);
}

TEST(E2eGrowingSets, TwoBlocksOfOneSetRunAsOneBlock) {
  const std::string bar = test::test_data("driver/bar.dat");
  const std::string plate = replaced_once(test::test_data("lbst/pulled_plate.dat"), "    1 4\n", "    1 2\n");
  const std::string solid = test::test_data("sets/solag_bar.dat");
  const std::string history = "HISTORY_OUTPUT\n  DISPLACEMENTS\n    3\n  END_DISPLACEMENTS\nEND_HISTORY_OUTPUT\n";
  // The oscillating cube of the solid tests with its set lines given.
  const auto cube = [](const std::string& set) {
    return replaced_once(test::test_data("solag/oscillator.dat"),
                         "ELM_TYPE: SOLAG, ELSNAM = CUBE\n  NGAUS = @NGAUS@\n    1 1 1 2 3 4 5 6 7 8\n", set);
  };
  // Six tetrahedra around the diagonal 1-7, in two halves.
  const std::string tetrahedra[] = {"    1 1 1 2 3 7\n    2 1 1 3 4 7\n    3 1 1 4 8 7\n",
                                    "    4 1 1 8 5 7\n    5 1 1 5 6 7\n    6 1 1 6 2 7\n"};
  const std::string bars = replaced_once(bar, "INITIAL_CONDITIONS", history + "INITIAL_CONDITIONS");
  const struct {
    const char* family;
    std::string one, two;
  } cases[] = {
      // A TRUSS or SOLAG set read again takes element lines at once.
      {"TRUSS",
       with_sets(bars, "SET_DEFINITION\n  ELM_TYPE: TRUSS, ELSNAM = BARS\n  NREQS 1\n    1 1 1 2\n    2 1 2 3\n"
                       "  END_ELEMENTS\n  GAUSS_POINTS\n    1\n"),
       with_sets(bars, "SET_DEFINITION\n  ELM_TYPE: TRUSS, ELSNAM = BARS\n  NREQS 1\n    1 1 1 2\n  END_ELEMENTS\n"
                       "  GAUSS_POINTS\n    1\n  ELM_TYPE: TRUSS, ELSNAM = BARS\n    2 1 2 3\n  END_ELEMENTS\n")},
      {"SOLAG", solid,
       with_sets(solid, "SET_DEFINITION\n  ELM_TYPE: SOLAG, ELSNAM = BAR\n  NGAUS = 8, NREQS = 2\n"
                        "    1 1 1 5 6 2 4 8 7 3\n    2 1 5 9 10 6 8 12 11 7\n  END_ELEMENTS\n  GAUSS_POINTS\n    1 9\n"
                        "  ELM_TYPE: SOLAG, ELSNAM = BAR\n    3 1 9 13 14 10 12 16 15 11\n  END_ELEMENTS\n")},
      // The wedges and the tetrahedra read a set again as the SOLAG sets do.
      {"PRISM", cube("ELM_TYPE: PRISM, ELSNAM = CUBE\n  NGAUS = 2\n    1 1 1 2 3 5 6 7\n    2 1 1 3 4 5 7 8\n"),
       cube("ELM_TYPE: PRISM, ELSNAM = CUBE\n  NGAUS = 2\n    1 1 1 2 3 5 6 7\n  END_ELEMENTS\n"
            "  ELM_TYPE: PRISM, ELSNAM = CUBE\n    2 1 1 3 4 5 7 8\n")},
      {"TETRA", cube("ELM_TYPE: TETRA, ELSNAM = CUBE\n  STABIL = 0.25\n" + tetrahedra[0] + tetrahedra[1]),
       cube("ELM_TYPE: TETRA, ELSNAM = CUBE\n  STABIL = 0.25\n" + tetrahedra[0] +
            "  END_ELEMENTS\n  ELM_TYPE: TETRA, ELSNAM = CUBE\n" + tetrahedra[1])},
      // An LBST set read again reads its option command (NNODE only) before the elements.
      {"LBST", plate,
       with_sets(plate, "SET_DEFINITION\n  ELM_TYPE: LBST, ELSNAM = PLATE\n  NREQS 2\n    1 1 1 2 102\n"
                        "    2 1 1 102 101\n  END_ELEMENTS\n  GAUSS_POINTS\n    1 2\n"
                        "  ELM_TYPE: LBST, ELSNAM = PLATE\n  NNODE 3\n    3 1 2 3 103\n    4 1 2 103 102\n"
                        "  END_ELEMENTS\n")},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.family);
    const std::string& one = k.one;
    TempDir a, a2, b;
    a.write("m.dat", one);
    a2.write("m.dat", one);
    b.write("m.dat", k.two);
    ASSERT_EQ(run_tarsk(a, "NEW INP=m.dat OUT=m"), 0) << a.read("console.txt") << a.read("m.deb");
    ASSERT_EQ(run_tarsk(a2, "NEW INP=m.dat OUT=m"), 0);
    ASSERT_EQ(run_tarsk(b, "NEW INP=m.dat OUT=m"), 0) << b.read("console.txt") << b.read("m.deb");
    EXPECT_NE(b.read("m.rsn").find("Elements are appended to the set"), std::string::npos);
    expect_same_runs(a, a2, b, "m", "m_s1.001");
  }
}

TEST(E2eGrowingSets, ShellSetsInTwoBlocksRunAsOneBlock) {
  // NBST and BSQ sets read again read an option command first; SHELQ and SHELT take element
  // lines at once.
  // The strips run a tenth of their time: enough steps for the forces of both blocks to act.
  const struct {
    const char* family;
    std::string data;
    std::size_t first;
    const char* option;
  } cases[] = {
      {"NBST", test::test_data("nbst/plate.dat"), 5, "  NREQS 0"},
      {"BSQ", test::test_data("bsq/plate.dat"), 2, "  NREQS 0"},
      {"SHELQ", replaced_once(test::test_data("shelq/strip.dat"), "ENDTM=700.0", "ENDTM=70.0"), 5, ""},
      {"SHELT", replaced_once(test::test_data("shelt/strip.dat"), "ENDTM=300.0", "ENDTM=30.0"), 6, ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.family);
    const auto [one, two] = split_set(k.data, k.first, k.option);
    ASSERT_NE(one, two);
    TempDir a, a2, b;
    a.write("m.dat", one);
    a2.write("m.dat", one);
    b.write("m.dat", two);
    ASSERT_EQ(run_tarsk(a, "NEW INP=m.dat OUT=m"), 0) << a.read("console.txt") << a.read("m.deb");
    ASSERT_EQ(run_tarsk(a2, "NEW INP=m.dat OUT=m"), 0);
    ASSERT_EQ(run_tarsk(b, "NEW INP=m.dat OUT=m"), 0) << b.read("console.txt") << b.read("m.deb") << two;
    EXPECT_NE(b.read("m.rsn").find("Elements are appended to the set"), std::string::npos);
    expect_same_runs(a, a2, b, "m", "m_s1.001");
  }
}

TEST(E2eGrowingSets, ASetGrowsInALaterStrategy) {
  // A third bar across the two is added in the second strategy: to the set of the first two
  // or as a set of its own, the nodes move alike.
  const std::string history = "HISTORY_OUTPUT\n  DISPLACEMENTS\n    2 3\n  END_DISPLACEMENTS\nEND_HISTORY_OUTPUT\n";
  std::string bar = replaced_once(test::test_data("driver/bar.dat"), "INITIAL_CONDITIONS", history + "INITIAL_CONDITIONS");
  bar = replaced_once(bar, "ELM_TYPE: TRUSS", "ELM_TYPE: TRUSS, ELSNAM = BARS");
  const auto second = [&](const char* name) {
    return replaced_once(bar, "END_DATA\n",
                         std::string("NEW_STRATEGY\nTITLE: a third bar\nTIME ENDTM=0.004\nEND_CONTROL\n"
                                     "SET_DEFINITION\n  ELM_TYPE: TRUSS, ELSNAM = ") +
                             name + "\n" + (std::string(name) == "BARS" ? "" : "  NREQS 0\n") +
                             "    3 1 1 3\n  END_ELEMENTS\nEND_SET\nEND_STRATEGY\nEND_DATA\n");
  };
  TempDir grown, added;
  grown.write("m.dat", second("BARS"));
  added.write("m.dat", second("MORE"));
  ASSERT_EQ(run_tarsk(grown, "NEW INP=m.dat OUT=m"), 0) << grown.read("console.txt") << grown.read("m.deb");
  ASSERT_EQ(run_tarsk(added, "NEW INP=m.dat OUT=m"), 0) << added.read("console.txt") << added.read("m.deb");
  const auto rows = test::record_bytes(grown.dir / "m_s2.p11");
  EXPECT_GT(rows.size(), 2u);
  EXPECT_EQ(rows, test::record_bytes(added.dir / "m_s2.p11"));
}

TEST(E2eGrowingSets, OnlyASetNamedByItsBlockGrows) {
  // A name held by a set of another type stops, and so does the name made for a block
  // without one when it meets a set's (after a deletion lowered the count it is made from).
  const std::string bar = test::test_data("driver/bar.dat");
  std::string unnamed = with_sets(bar, "SET_DEFINITION\n  ELM_TYPE: TRUSS\n  NREQS 0\n    1 1 1 2\n  END_ELEMENTS\n"
                                       "  ELM_TYPE: TRUSS\n  NREQS 0\n    2 1 2 3\n  END_ELEMENTS\n");
  unnamed = replaced_once(unnamed, "END_DATA\n",
                          "NEW_STRATEGY\nTITLE: again\nTIME ENDTM=0.004\nEND_CONTROL\n"
                          "DEL_SET\n  ELSNAM = ES0200\nEND_DELETE\n"
                          "SET_DEFINITION\n  ELM_TYPE: TRUSS\n  NREQS 0\n    3 1 1 3\n  END_ELEMENTS\nEND_SET\n"
                          "END_STRATEGY\nEND_DATA\n");
  const struct {
    const char* what;
    std::string data, name;
  } cases[] = {
      {"set of another type",
       with_sets(bar, "SET_DEFINITION\n  ELM_TYPE: TRUSS, ELSNAM = BARS\n  NREQS 0\n    1 1 1 2\n  END_ELEMENTS\n"
                      "  ELM_TYPE: SPOT, ELSNAM = BARS\n  NNODE 2\n    2 1 2 3\n  END_ELEMENTS\n"),
       "BARS"},
      {"block without a name", unnamed, "ES0201"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    TempDir d;
    d.write("m.dat", k.data);
    EXPECT_EQ(run_tarsk(d, "NEW INP=m.dat OUT=m"), 1) << d.read("console.txt");
    EXPECT_NE(d.read("m.deb").find("same name used for different objects"), std::string::npos) << d.read("m.deb");
    EXPECT_NE(d.read("console.txt").find("label " + k.name + " already used for a element set"), std::string::npos);
  }
}

#endif

TEST(GrowingSets, LbstElementsAppendedAfterTheReferencePassGetTheirStartValues) {
  // One triangle whose reference pass has run and whose thickness changed; a second is read
  // into its set. The start values of both equal those of a set read in one go, except the
  // first triangle's thickness, which is kept.
  test::LbstModel grown(1, 0.3, {{1, 2, 3}}, true);
  test::LbstModel whole(1, 0.3, {{1, 2, 3}, {3, 2, 4}}, true);
  Tarsk& t = grown.t();
  lbst_lane_drop(*grown.set);  // the element records hold the state from here on
  grown.set->elems[0].thick_ratio = 0.9;
  open_input_text(t.c_input, "NNODE 3\n2 1 3 2 4\nEND_ELEMENTS\n");
  int nelem = 0, nsets = 0;
  ASSERT_EQ(test::stop_message([&] { INPD14(t, "INPUT ", 0, "SHEET", nelem, nsets); }), "");
  EXPECT_EQ(nelem, 2);
  EXPECT_EQ(nsets, 0) << "no new set";
  NGHB14(t, *grown.set, 0);
  GAUS14(t, *grown.set);
  ASSERT_EQ(grown.set->elems.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const ELE14_ELM& g = grown.set->elems[k];
    const ELE14_ELM& w = whole.set->elems[k];
    EXPECT_EQ(g.lside, w.lside);
    EXPECT_EQ(g.area, w.area);
    EXPECT_EQ(g.cd1, w.cd1);
    EXPECT_EQ(g.cd2, w.cd2);
    EXPECT_EQ(g.curv0, w.curv0);
  }
  EXPECT_EQ(grown.set->elems[0].thick_ratio, 0.9);
  EXPECT_EQ(grown.set->elems[1].thick_ratio, 1.0);
}

}  // namespace
}  // namespace tarsk::e2e_growing_sets_test
