// Lines of the plain-text post files as the flat interface writes them.
#include <clocale>
#include <cstdio>

#include "pfw_test_support.hpp"

namespace pfw_test::text_lines_test {
namespace {

using Lines = std::vector<std::string>;

// Lets a test work with one results file and no mesh file, so all it writes forms a single list of
// lines. Reading the lines back closes the file, so results_body comes after the last write.
class TextLines : public PfwTest {
 protected:
  // Opens a plain-text results file only (meshes go there as well).
  void open_text_results() { ASSERT_EQ(open_results(path("r.post.res"), 0), 0); }
  // Closes the results file and returns its lines after the header line.
  Lines results_body() {
    EXPECT_EQ(pfw_close_results_file(), 0);
    Lines lines = split_lines(read_file(path("r.post.res")));
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Jux Post Results File 1.0");
    if (!lines.empty()) lines.erase(lines.begin());
    return lines;
  }
};

// One sequence of calls fills both files: the mesh block goes to the mesh file, the result block
// to the other. A repeated id is dropped from a coordinate line but kept on an element line.
TEST_F(TextLines, MeshFileAndResultsFileEachStartWithHeaderAndTakeTheirOwnLines) {
  ASSERT_EQ(open_mesh(path("m.post.msh"), 0), 0);
  ASSERT_EQ(open_results(path("m.post.res"), 0), 0);
  EXPECT_EQ(begin_mesh("Shell \"top\"   ", 3, 4, 4), 0);
  EXPECT_EQ(pfw_begin_coordinates(), 0);
  EXPECT_EQ(coord(1, 0.0, 0.0, 0.0), 0);
  EXPECT_EQ(coord(2, 1.5, -2.0, 0.001), 0);
  EXPECT_EQ(coord(2, 3.0, 4.0, 5.0), 0);  // same id again: left out
  EXPECT_EQ(pfw_end_coordinates(), 0);
  EXPECT_EQ(pfw_begin_elements(), 0);
  // The header says four nodes, so 1 2 3 4 are the nodes and the 7 is written after them as one
  // number more.
  EXPECT_EQ(element(10, {1, 2, 3, 4, 7}), 0);
  EXPECT_EQ(element(10, {4, 3, 2, 1, 7}), 0);  // element lines always carry their id
  EXPECT_EQ(pfw_end_elements(), 0);
  EXPECT_EQ(begin_scalar(ResultHead{}), 0);
  EXPECT_EQ(scalar(1, 0.5), 0);
  EXPECT_EQ(pfw_end_result(), 0);
  EXPECT_EQ(pfw_close_results_file(), 0);
  EXPECT_EQ(pfw_close_mesh_file(), 0);

  // A left-out id still leaves its separating blank, so the second point 2 reads " 3 4 5".
  EXPECT_EQ(split_lines(read_file(path("m.post.msh"))),
            (Lines{"Jux Post Results File 1.0",
                   "MESH \"Shell 'top'\" dimension 3 ElemType Quadrilateral Nnode 4",
                   "Coordinates", "1 0 0 0", "2 1.5 -2 0.001", " 3 4 5", "End Coordinates",
                   "Elements", "10 1 2 3 4 7", "10 4 3 2 1 7", "End Elements"}));
  EXPECT_EQ(split_lines(read_file(path("m.post.res"))),
            (Lines{"Jux Post Results File 1.0", "Result \"R\" \"A\" 1 Scalar OnNodes", "Values",
                   "1 0.5", "End Values"}));
}

TEST_F(TextLines, GaussPointValuesCarryTheElementIdOnlyOnTheFirstPoint) {
  open_text_results();
  ResultHead h;
  h.name = "Stress";
  h.analysis = "Load";
  h.step = 0.25;
  h.location = 1;
  h.gauss_set = "GP4";
  ASSERT_EQ(begin_scalar(h), 0);
  for (int32_t e : {5, 6}) {
    // Each value tells its origin, as 52 is element 5, point 2, so a lost or swapped line shows in
    // the comparison.
    for (int p = 1; p <= 4; ++p) EXPECT_EQ(scalar(e, e * 10 + p), 0);
  }
  EXPECT_EQ(pfw_end_result(), 0);
  EXPECT_EQ(results_body(),
            (Lines{"Result \"Stress\" \"Load\" 0.25 Scalar OnGaussPoints \"GP4\"", "Values",
                   "5 51", " 52", " 53", " 54", "6 61", " 62", " 63", " 64", "End Values"}));
}

// The later blocks open with an id equal to the last one written before them. If the writer
// carried that id past an End line, their first lines would start with a blank and no longer say
// which node they belong to.
TEST_F(TextLines, IdRuleRestartsInEveryBlock) {
  // Coordinates blocks and Values blocks each start afresh, in the same file.
  open_text_results();
  begin_mesh("m", 2, 2, 2);
  pfw_begin_coordinates();
  coord(1, 0, 0, 0);
  coord(2, 1, 0, 0);
  coord(3, 2, 0, 0);
  pfw_end_coordinates();
  pfw_begin_coordinates();
  coord(3, 2, 0, 0);  // equals the last id of the previous block
  pfw_end_coordinates();
  begin_scalar(ResultHead{});
  scalar(3, 1.0);  // equals the last node id
  // Repeats the id inside one block, so this line does drop it and reads " 2".
  scalar(3, 2.0);
  pfw_end_result();
  begin_scalar(ResultHead{});
  scalar(3, 4.0);  // equals the last value id of the previous block
  pfw_end_result();
  EXPECT_EQ(results_body(),
            (Lines{"MESH \"m\" dimension 2 ElemType Linear Nnode 2", "Coordinates", "1 0 0 0",
                   "2 1 0 0", "3 2 0 0", "End Coordinates", "Coordinates", "3 2 0 0",
                   "End Coordinates", "Result \"R\" \"A\" 1 Scalar OnNodes", "Values", "3 1", " 2",
                   "End Values", "Result \"R\" \"A\" 1 Scalar OnNodes", "Values", "3 4",
                   "End Values"}));
}

// printf %g in the C locale, as the reference for the library's numbers.
std::string printf_g(double v) {
  // Six significant digits with sign, point and exponent, as in "-1.23457e-300", stay far below 64
  // characters.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

TEST_F(TextLines, NumbersAreWrittenAsPrintfG) {
  // snprintf takes its decimal point from this locale category, so under another locale the
  // reference itself could differ. Passing nullptr only asks for the setting.
  ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  struct Case {
    double value;
    const char* text;
  };
  // The values sit around the points where %g changes form: 0.0001 stays decimal but 0.00001
  // becomes 1e-05, and 100000 stays while 1000000 becomes 1e+06. The form is chosen after rounding
  // to six digits, so 999999.5 turns into 1e+06 as well.
  const Case cases[] = {
      {0.001, "0.001"},       {0.0001, "0.0001"},     {0.00001, "1e-05"},
      {0.000123456789, "0.000123457"},                {123456789.0, "1.23457e+08"},
      {0.0, "0"},             {-0.0, "-0"},           {-2.5, "-2.5"},
      {100000.0, "100000"},   {1000000.0, "1e+06"},   {999999.5, "1e+06"},
      {0.1, "0.1"},           {1.0 / 3.0, "0.333333"}, {2.0e-300, "2e-300"},
      {1.0e100, "1e+100"},    {-123.456789, "-123.457"},
  };
  open_text_results();
  begin_table("T");
  for (const Case& c : cases) range(c.value, c.value, "z");
  const Lines body = results_body();
  // The table is never ended, so the body is the table's own line plus one line per case, and case
  // i stands at i + 1.
  ASSERT_EQ(body.size(), std::size(cases) + 1);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string t = cases[i].text;
    EXPECT_EQ(body[i + 1], " " + t + " - " + t + " : \"z\"") << cases[i].value;
    EXPECT_EQ(t, printf_g(cases[i].value));
  }
}

TEST_F(TextLines, MeshLineNamesEveryElementTypeAndWritesNoWordForCodeZero) {
  const char* words[] = {"",          "Point",     "Linear",    "Triangle",
                         "Quadrilateral", "Tetrahedra", "Hexahedra", "Prism"};
  open_text_results();
  for (int32_t code = 0; code <= 7; ++code) EXPECT_EQ(begin_mesh("m", 3, code, 2), 0);
  EXPECT_EQ(begin_mesh("m", 3, 99, 2), 0);  // outside the table: no word either
  const Lines body = results_body();
  ASSERT_EQ(body.size(), 9u);
  // The blanks on both sides of the type word are written even without a word, which leaves two in
  // a row.
  EXPECT_EQ(body[0], "MESH \"m\" dimension 3 ElemType  Nnode 2");
  for (int32_t code = 1; code <= 7; ++code) {
    EXPECT_EQ(body[code], std::string("MESH \"m\" dimension 3 ElemType ") + words[code] +
                              " Nnode 2");
  }
  EXPECT_EQ(body[8], body[0]);
}

TEST_F(TextLines, GaussPointSets) {
  struct Case {
    const char* what;
    int32_t type;
    std::string mesh;
    int32_t nodes_included, internal;
    Lines expected_head;
  };
  // The nodes line appears for the Linear sets only: the triangle also passes nodes_included 1 and
  // gets none. An absent mesh name and a blank one both leave out the quoted name at the end of
  // the first line.
  const Case cases[] = {
      {"linear, nodes included, internal", 2, "Beams", 1, 1,
       {"GaussPoints \"G\" ElemType Linear \"Beams\"", "Number Of Gauss Points: 2",
        "  Nodes included", "Natural Coordinates: Internal"}},
      {"linear, nodes not included, mesh absent", 2, kAbsent, 0, 1,
       {"GaussPoints \"G\" ElemType Linear", "Number Of Gauss Points: 2", "  Nodes not included",
        "Natural Coordinates: Internal"}},
      {"triangle has no nodes line, blank mesh name", 3, "    ", 1, 1,
       {"GaussPoints \"G\" ElemType Triangle", "Number Of Gauss Points: 2",
        "Natural Coordinates: Internal"}},
      {"given points", 4, "M\"x\"", 0, 0,
       {"GaussPoints \"G\" ElemType Quadrilateral \"M'x'\"", "Number Of Gauss Points: 2",
        "Natural Coordinates: Given"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case from a fresh library state, so nothing set by the case before can change
    // its lines.
    pfw_context() = PfwContext{};
    open_text_results();
    EXPECT_EQ(begin_gauss("G", c.type, c.mesh, 2, c.nodes_included, c.internal), 0);
    // Points are passed only when the coordinates are given; an internal set goes straight from
    // its head to the end line.
    if (!c.internal) {
      EXPECT_EQ(gauss_point(-0.5, 0.5, 0.0), 0);
      EXPECT_EQ(gauss_point(0.25, 1e-5, 1.0), 0);
    }
    EXPECT_EQ(pfw_end_gauss_points(), 0);
    Lines expected = c.expected_head;
    if (!c.internal) {
      expected.push_back("-0.5 0.5 0");
      expected.push_back("0.25 1e-05 1");
    }
    expected.push_back("End GaussPoints");
    EXPECT_EQ(results_body(), expected);
  }
}

// An absent name is written as "" here, both for the table and for a range, just like a name of
// blanks. A table without ranges still gets its first and last line.
TEST_F(TextLines, RangeTablesWithBlankAndAbsentNames) {
  open_text_results();
  EXPECT_EQ(begin_table("Zones  "), 0);
  EXPECT_EQ(range(0.0, 0.5, "low \"a\"  "), 0);
  EXPECT_EQ(range(0.5, 1e6, "      "), 0);
  EXPECT_EQ(range(-1e-5, 0.0, kAbsent), 0);
  EXPECT_EQ(pfw_end_range_table(), 0);
  EXPECT_EQ(begin_table(kAbsent), 0);
  EXPECT_EQ(pfw_end_range_table(), 0);
  EXPECT_EQ(results_body(),
            (Lines{"ResultRangesTable \"Zones\"", " 0 - 0.5 : \"low 'a'\"", " 0.5 - 1e+06 : \"\"",
                   " -1e-05 - 0 : \"\"", "End ResultRangesTable", "ResultRangesTable \"\"",
                   "End ResultRangesTable"}));
}

// A header has a fixed order: the Result line, ResultRangesTable unless that field is absent,
// ComponentNames unless the first name is absent or empty, then Values. A blank table field is not
// absent, so it gives a line with an empty name.
TEST_F(TextLines, ResultHeaders) {
  // The length is given because construction from the bare literal would stop at the zero byte.
  // The eight characters include the blank before that byte, which survives in the expected name
  // "ab ".
  const std::string zero_inside = std::string("ab \0cd  ", 8);
  struct Case {
    const char* what;
    char kind;  // 's' scalar, 'v' vector, 'm' matrix
    ResultHead head;
    std::vector<std::string> components;
    Lines expected;
  };
  auto head = [](std::string name, std::string analysis, double step, int32_t location,
                 std::string gauss, std::string table) {
    ResultHead h;
    h.name = std::move(name);
    h.analysis = std::move(analysis);
    h.step = step;
    h.location = location;
    h.gauss_set = std::move(gauss);
    h.range_table = std::move(table);
    return h;
  };
  const Case cases[] = {
      {"trailing blanks dropped, empty analysis, blank table field", 's',
       head("Damage   ", "    ", 0.001, 0, kAbsent, "    "),
       {"      "},
       {"Result \"Damage\" \"\" 0.001 Scalar OnNodes", "ResultRangesTable \"\"", "Values"}},
      {"zero byte ends the field untrimmed, absent table, scalar component", 's',
       head(zero_inside, "Step", 0.00001, 0, kAbsent, kAbsent),
       {"Dmg"},
       {"Result \"ab \" \"Step\" 1e-05 Scalar OnNodes", "ComponentNames \"Dmg\"", "Values"}},
      {"vector names stop at the first absent one", 'v',
       head("Disp", "Load \"1\"", 123456789.0, 0, kAbsent, "Zones"),
       {"X", "Y  ", kAbsent, "Mod"},
       {"Result \"Disp\" \"Load '1'\" 1.23457e+08 Vector OnNodes", "ResultRangesTable \"Zones\"",
        "ComponentNames \"X\" \"Y\"", "Values"}},
      {"vector names stop at the first empty one", 'v',
       head("V", "A", 2, 0, kAbsent, kAbsent),
       {"    ", "Y", "Z", "M"},
       {"Result \"V\" \"A\" 2 Vector OnNodes", "Values"}},
      {"matrix with six names on Gauss points of a set", 'm',
       head("S", "A", 3, 1, "GP \"q\"", kAbsent),
       {"Sxx", "Syy", "Szz", "Sxy", "Syz", "Sxz"},
       {"Result \"S\" \"A\" 3 Matrix OnGaussPoints \"GP 'q'\"",
        "ComponentNames \"Sxx\" \"Syy\" \"Szz\" \"Sxy\" \"Syz\" \"Sxz\"", "Values"}},
      {"location 1 with an absent set name writes an empty name", 's',
       head("R", "A", 1, 1, kAbsent, kAbsent),
       {kAbsent},
       {"Result \"R\" \"A\" 1 Scalar OnGaussPoints \"\"", "Values"}},
      {"other locations name no set", 's', head("R", "A", 1, 2, "GP", kAbsent),
       {kAbsent},
       {"Result \"R\" \"A\" 1 Scalar OnGaussPoints", "Values"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pfw_context() = PfwContext{};
    open_text_results();
    // Starts at a failing value, so a case whose kind letter matches none of the branches does not
    // pass unnoticed.
    int32_t rc = 1;
    if (c.kind == 's') rc = begin_scalar(c.head, c.components.at(0));
    if (c.kind == 'v') rc = begin_vector(c.head, c.components);
    if (c.kind == 'm') rc = begin_matrix(c.head, c.components);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(results_body(), c.expected);
  }
}

// A field is absent only when it has at least four bytes and the first four are zero. Otherwise it
// ends at its first zero byte, with blanks before that kept, or, having no zero byte, loses its
// trailing blanks. So "\0\0\0x" is present but empty.
TEST_F(TextLines, TextFieldsAreAbsentEndedAtAZeroByteOrTrimmedOfBlanks) {
  using namespace std::string_literals;
  struct Case {
    std::string field;
    const char* table_line;  // nullptr: the field is absent, no line
  };
  // The s suffix keeps the zero bytes and what follows them; a plain literal would end at the
  // first one.
  const Case cases[] = {
      {"\0\0\0\0"s, nullptr},
      {"\0\0\0\0abc"s, nullptr},
      {"\0\0\0"s, "ResultRangesTable \"\""},  // too short to be absent
      {"\0\0\0x"s, "ResultRangesTable \"\""},
      {""s, "ResultRangesTable \"\""},
      {"ab   "s, "ResultRangesTable \"ab\""},
      {"  a b"s, "ResultRangesTable \"  a b\""},
      {"a\tb\t "s, "ResultRangesTable \"a\tb\t\""},  // only blanks are trimmed
      {"ab \0  "s, "ResultRangesTable \"ab \""},
      {"x\"y\"z"s, "ResultRangesTable \"x'y'z\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.field));
    pfw_context() = PfwContext{};
    open_text_results();
    ResultHead h;
    h.range_table = c.field;
    ASSERT_EQ(begin_scalar(h), 0);
    Lines expected = {"Result \"R\" \"A\" 1 Scalar OnNodes"};
    if (c.table_line) expected.push_back(c.table_line);
    expected.push_back("Values");
    EXPECT_EQ(results_body(), expected);
  }
}

// An element line takes the id and then one number more than the header's node count. With two
// nodes {1, 2, 5, 99} gives "2 1 2 5", with three {1, 2, 3, 6, 99} gives "3 1 2 3 6"; the 99 lies
// past the end and must not appear.
TEST_F(TextLines, ElementLinesFollowTheNodeCountOfTheLastMeshHeader) {
  open_text_results();
  EXPECT_EQ(element(1, {9}), 1);  // no mesh header yet: no mesh target
  begin_mesh("bars", 3, 2, 2);
  EXPECT_EQ(element(2, {1, 2, 5, 99}), 0);
  begin_mesh("tris", 3, 3, 3);
  EXPECT_EQ(element(3, {1, 2, 3, 6, 99}), 0);
  // The refused element 1 leaves no trace, and no Elements lines appear because no element block
  // was begun.
  EXPECT_EQ(results_body(),
            (Lines{"MESH \"bars\" dimension 3 ElemType Linear Nnode 2", "2 1 2 5",
                   "MESH \"tris\" dimension 3 ElemType Triangle Nnode 3", "3 1 2 3 6"}));
}

TEST_F(TextLines, ValueRecordsOfEachKind) {
  open_text_results();
  begin_vector(ResultHead{}, {kAbsent, kAbsent, kAbsent, kAbsent});
  EXPECT_EQ(vec(4, 3.0, 4.0, 0.0), 0);  // text carries no modulus
  pfw_end_result();
  begin_matrix(ResultHead{}, {kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent});
  EXPECT_EQ(matrix(4, 1, 2, 3, 4, 5, 6), 0);
  // Same id as the record above, so all six components follow a blank instead of the 4.
  EXPECT_EQ(matrix(4, -1, -2, -3, -4, -5, 0.5), 0);
  pfw_end_result();
  EXPECT_EQ(results_body(),
            (Lines{"Result \"R\" \"A\" 1 Vector OnNodes", "Values", "4 3 4 0", "End Values",
                   "Result \"R\" \"A\" 1 Matrix OnNodes", "Values", "4 1 2 3 4 5 6",
                   " -1 -2 -3 -4 -5 0.5", "End Values"}));
}

// Two rules meet here. Only the very first value brings its own Values line, and a repeated id is
// dropped until a block ends. So "2 2" is followed, past a new header, by " 3".
TEST_F(TextLines, ValueCallsOutsideAResultAreWrittenInCallOrder) {
  open_text_results();
  scalar(1, 1.0);  // before any result header: the Values line comes first
  pfw_end_result();
  scalar(2, 2.0);  // after End Values: no new Values line
  begin_scalar(ResultHead{});
  scalar(2, 3.0);  // the header does not reset the last id, only the end of a block does
  pfw_end_result();
  scalar(9, 9.0);
  EXPECT_EQ(results_body(), (Lines{"Values", "1 1", "End Values", "2 2",
                                   "Result \"R\" \"A\" 1 Scalar OnNodes", "Values", " 3",
                                   "End Values", "9 9"}));
}

TEST_F(TextLines, HeaderLinesAreCutAt8191Characters) {
  open_text_results();
  const std::string long_name(9000, 'n');
  ResultHead h;
  h.name = long_name;
  h.location = 1;
  h.gauss_set = "GP";
  EXPECT_EQ(begin_scalar(h, "C"), 0);
  EXPECT_EQ(begin_mesh(long_name, 3, 3, 3), 0);
  const Lines body = results_body();
  // Four lines show that a cut line still gets its line end and that the next one starts cleanly.
  ASSERT_EQ(body.size(), 4u);
  // The opening 'Result "' takes 8 of the 8191 characters, which leaves 8183 for the name; the
  // closing quote and the fields after it are lost. For the mesh line 'MESH "' takes 6, which
  // leaves 8185.
  EXPECT_EQ(body[0], "Result \"" + long_name.substr(0, 8191 - 8));
  EXPECT_EQ(body[1], "ComponentNames \"C\"");
  EXPECT_EQ(body[2], "Values");
  EXPECT_EQ(body[3], "MESH \"" + long_name.substr(0, 8191 - 6));
}

}  // namespace
}  // namespace pfw_test::text_lines_test
