#include <sstream>

#include <gtest/gtest.h>

#include "kernel.hpp"
#include "mesh_fixture.hpp"
#include "free_values.hpp"
#include "veldran/fatal_stop.hpp"

namespace quillon::reading_test {
namespace {

using test::context;

TEST(TextFields, FreeFormatValues) {
  // The slash ends the list, so 99 is dropped, and a comma with blanks around it parts two values
  // without an empty one between them: four values remain.
  const auto v = split_values("  12, 3.5d0 ,-4E-1\t+7 / 99");
  ASSERT_EQ(v.size(), 4u);
  std::int32_t i = 0;
  double x = 0;
  EXPECT_TRUE(parse_int(v[0], i));
  EXPECT_EQ(i, 12);
  EXPECT_TRUE(parse_real(v[1], x));
  // Compared exactly: a D exponent must give the same double as the literal, without an error from
  // scaling by hand.
  EXPECT_EQ(x, 3.5);
  EXPECT_TRUE(parse_real(v[2], x));
  EXPECT_EQ(x, -0.4);
  EXPECT_TRUE(parse_int(v[3], i));
  EXPECT_EQ(i, 7);
  // 3000000000 is a sound integer but lies above 2147483647, the largest 32-bit value; it must be
  // refused, not wrapped.
  for (const char* bad : {"1.5", "end", "12a", "", "3000000000", "+"}) {
    EXPECT_FALSE(parse_int(bad, i)) << bad;
  }
  // The C library's strtod takes \"nan\", \"inf\" and \"0x10\", so handing the text straight to it
  // would not do. \"1e999\" overflows to infinity and is refused as well.
  for (const char* bad : {"abc", "1.0.0", "nan", "inf", "1e999", "0x10", ""}) {
    EXPECT_FALSE(parse_real(bad, x)) << bad;
  }
  EXPECT_TRUE(parse_real("2", x));
  EXPECT_TRUE(parse_real(".5", x));
  EXPECT_TRUE(parse_real("1.D-2", x));
  EXPECT_EQ(x, 0.01);
}

// The four blanks after MESH and the two before Nnode belong to the match; HeaderLine shows that
// single blanks are refused.
const std::string kHead = "MESH    dimension 3 ElemType Triangle  Nnode 3";
// The element labels 10 and 20 differ from the positions 0 and 1, so mixing up label and position
// shows in the tests.
const std::string kBody =
    "Coordinates\n 1 0 0 0\n 2 1 0 0\n 3 0 1 0\n 4 1 1 0\nend coordinates\n\nElements\n"
    " 10 1 2 3 1\n 20 2 4 3 1\nend elements\n";

struct Outcome {
  bool stopped = false;
  std::string console;
  KERNEL kernel;
};

Outcome read_mesh(const std::string& tms) {
  // Declared before q, which writes to it, so that it is destroyed after q.
  std::ostringstream out;
  Quillon q = context(out, tms, "");
  Outcome o;
  try {
    READJUXMESH(q);
  } catch (const veldran::FatalStop&) {
    o.stopped = true;
  }
  o.console = out.str();
  // Copied after a stop too; the kernel then holds whatever the reader had stored up to that
  // point.
  o.kernel = q.kernel;
  return o;
}

TEST(MeshReader, HeaderLine) {
  // The format message, then the reason as the last line.
  const std::string refused =
      "\n\n>>>> Error in the file format: please check your mesh file and try again\n Bye !\n\n\n"
      "ERROR: Input error in file t.tms, line 1: the first line is not \"" + kHead + "\"\n";
  // Text after the header is accepted, so the match covers just the beginning of the line, yet a
  // header that lacks the final 3 is refused.
  struct {
    std::string header;
    bool accepted;
  } cases[] = {
      {kHead, true},
      {kHead + "  more text", true},
      {"MESH dimension 3 ElemType Triangle Nnode 3", false},
      {"MESH \"plate\" dimension 3 ElemType Triangle  Nnode 3", false},
      {"MESH    dimension 3 ElemType Triangle  Nnode 6", false},
      {"MESH    dimension 2 ElemType Triangle  Nnode 3", false},
      {"MESH    dimension 3 ElemType Triangle  Nnode", false},
  };
  for (const auto& c : cases) {
    const Outcome o = read_mesh(c.header + "\n" + kBody);
    EXPECT_EQ(o.stopped, !c.accepted) << c.header;
    if (!c.accepted) {
      EXPECT_EQ(o.console, refused) << c.header;
    }
  }
}

TEST(MeshReader, ExportedLayoutAndNormals) {
  const Outcome o = read_mesh(kHead + "\n" + kBody);
  ASSERT_FALSE(o.stopped) << o.console;
  EXPECT_EQ(o.console, "Total number of nodes:    4\nTotal number of elements:     2\n");
  const KERNEL& k = o.kernel;
  EXPECT_EQ(k.NODE_COUNT, 4);
  EXPECT_EQ(k.ELEMENT_COUNT, 2);
  EXPECT_EQ(k.ELEMENT_LABELS, (std::vector<std::int32_t>{10, 20}));
  // Nodes are stored as zero-based positions in the node block, not as labels: 2, 4 and 3 become
  // 1, 3 and 2.
  EXPECT_EQ(k.ELEMENT_NODES[1], (std::array<std::int32_t, 4>{1, 3, 2, 1}));
  EXPECT_EQ(k.ELEMENT_NORMALS[0], (Vec3{0, 0, 1}));
  EXPECT_EQ(k.ELEMENT_NORMALS[1], (Vec3{0, 0, 1}));
}

// How far the node and element blocks reach.
TEST(MeshReader, BlockBoundaries) {
  struct {
    const char* name;
    std::string tms;
    // After the node block two lines are skipped unread. Without the blank line these are
    // \"Elements\" and the line of element 10, so one of the two elements is left. The end mark of
    // the elements may be absent, and what follows it is ignored.
    int nodes, elements;
  } cases[] = {
      {"no blank line before Elements: first element taken as a header",
       kHead + "\nCoordinates\n1 0 0 0\n2 1 0 0\n3 0 1 0\n4 1 1 0\nend coordinates\n"
               "Elements\n10 1 2 3 1\n20 2 4 3 1\nend elements\n",
       4, 1},
      {"file ends after the last element line",
       kHead + "\nCoordinates\n1 0 0 0\n2 1 0 0\n3 0 1 0\nend coordinates\n\nElements\n"
               "10 1 2 3 1",
       3, 1},
      {"blank lines inside the blocks and commas between values",
       kHead + "\nCoordinates\n1,0,0,0\n\n2, 1, 0, 0\n3 0 1 0\nend coordinates\n\nElements\n"
               "\n10, 1, 2, 3, 1\nend elements\n99 this is not read\n",
       3, 1},
      {"no element lines", kHead + "\nCoordinates\n1 0 0 0\nend coordinates\n\nElements\nend elements\n",
       1, 0},
  };
  for (const auto& c : cases) {
    const Outcome o = read_mesh(c.tms);
    ASSERT_FALSE(o.stopped) << c.name << "\n" << o.console;
    EXPECT_EQ(o.kernel.NODE_COUNT, c.nodes) << c.name;
    EXPECT_EQ(o.kernel.ELEMENT_COUNT, c.elements) << c.name;
  }
}

TEST(MeshReader, FirstOfRepeatedNodeLabelsWins) {
  const Outcome o = read_mesh(kHead +
                              "\nCoordinates\n1 0 0 0\n2 1 0 0\n3 0 1 0\n2 5 5 5\nend coordinates\n"
                              "\nElements\n10 1 2 3 1\nend elements\n");
  ASSERT_FALSE(o.stopped) << o.console;
  // Label 2 stands at positions 1 and 3; position 1, the first, must be taken.
  EXPECT_EQ(o.kernel.ELEMENT_NODES[0][1], 1);
}

// Input that the reader cannot use stops the run with a message naming file and line.
TEST(MeshReader, BadInputStops) {
  const std::string nodes = kHead + "\nCoordinates\n1 0 0 0\n2 1 0 0\n3 0 1 0\nend coordinates\n\nElements\n";
  struct {
    const char* name;
    std::string tms;
    // The zero-area cases use three points on the x axis and a node named twice. In the last case
    // the edges are finite, but their product 1e400 exceeds the largest double, about 1.8e308, so
    // the normal cannot be formed and the message differs from that for no area.
    std::string message;
  } cases[] = {
      {"unknown node label", nodes + "10 1 2 7 1\nend elements\n",
       "ERROR: Input error in file t.tms, line 9: element 10 names node 7, which is not in the "
       "node block\n"},
      {"four integers only", nodes + "10 1 2 3\nend elements\n",
       "ERROR: Input error in file t.tms, line 9: 5 values expected, 4 found\n"},
      {"malformed coordinate",
       kHead + "\nCoordinates\n1 0 0 zero\nend coordinates\n\nElements\nend elements\n",
       "ERROR: Input error in file t.tms, line 3: cannot read the coordinate 'zero'\n"},
      {"zero area", kHead + "\nCoordinates\n1 0 0 0\n2 1 0 0\n3 2 0 0\nend coordinates\n\n"
                            "Elements\n10 1 2 3 1\n",
       "ERROR: Input error in file t.tms, line 9: element 10 has no area\n"},
      {"repeated node", nodes + "10 1 2 1 1\n",
       "ERROR: Input error in file t.tms, line 9: element 10 has no area\n"},
      {"ends inside the skipped lines", kHead + "\nCoordinates\n1 0 0 0\nend coordinates\n",
       "ERROR: Input error in file t.tms, line 5: unexpected end of file\n"},
      // A first value that begins as a number but is no integer does not end its block: the
      // lines after it would be dropped and the run would pass for whole.
      {"element label that is no integer", nodes + "10 1 2 3 1\n3x 1 2 3 1\n20 1 2 3 1\nend elements\n",
       "ERROR: Input error in file t.tms, line 10: cannot read the element label '3x'\n"},
      {"element label beyond 32 bits", nodes + "3000000000 1 2 3 1\nend elements\n",
       "ERROR: Input error in file t.tms, line 9: cannot read the element label '3000000000'\n"},
      {"node label that is no integer",
       kHead + "\nCoordinates\n1 0 0 0\n-2.5 1 0 0\n3 0 1 0\nend coordinates\n\nElements\nend elements\n",
       "ERROR: Input error in file t.tms, line 4: cannot read the node label '-2.5'\n"},
      {"coordinate beyond the doubles",
       kHead + "\nCoordinates\n1 0 0 1e999\nend coordinates\n\nElements\nend elements\n",
       "ERROR: Input error in file t.tms, line 3: cannot read the coordinate '1e999'\n"},
      {"coordinates too large for a normal",
       kHead + "\nCoordinates\n1 0 0 0\n2 1e200 0 0\n3 0 1e200 0\nend coordinates\n\nElements\n10 1 2 3 1\n",
       "ERROR: Input error in file t.tms, line 9: element 10 has no normal: its coordinates are too large for its "
       "area\n"},
  };
  for (const auto& c : cases) {
    const Outcome o = read_mesh(c.tms);
    EXPECT_TRUE(o.stopped) << c.name;
    // The reason is the console's last line.
    EXPECT_TRUE(o.console.ends_with(c.message)) << c.name << "\n" << o.console;
  }
}

// 100000 needs six columns and the field has five, so asterisks are printed while the count itself
// is read without a stop. The nodes may all coincide because no element uses them.
TEST(MeshReader, CountsWiderThanFiveColumns) {
  std::string tms = kHead + "\nCoordinates\n";
  for (int i = 1; i <= 100000; ++i) tms += std::to_string(i) + " 0 0 0\n";
  tms += "end coordinates\n\nElements\nend elements\n";
  const Outcome o = read_mesh(tms);
  ASSERT_FALSE(o.stopped);
  EXPECT_EQ(o.console, "Total number of nodes:*****\nTotal number of elements:     0\n");
}

}  // namespace
}  // namespace quillon::reading_test
