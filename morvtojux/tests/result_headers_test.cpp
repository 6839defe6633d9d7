// Result headers of both post-file forms, range-table lines and the completion of mid-side
// nodes.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gauss/gauss_points.hpp"
#include "postwriter/pfw.hpp"
#include "result_fixture.hpp"
#include "veldran/fixed_text.hpp"
#include "veldran/testing/run_in_folder.hpp"
#include "writers/ascii_post.hpp"
#include "writers/post_library.hpp"

namespace result_headers_test {

namespace {

using namespace morvtojux_test;

// One row feeds the same arguments to the text writer and the library writer, with the lines
// expected from each. In the rows below kind 1 gives Scalar, 2 gives Vector, 3 and 4 give Matrix;
// location 1 gives OnNodes and 2 gives OnGaussPoints.
struct HeaderCase {
  const char* name;
  int kind;
  int location;
  const char* result;
  std::vector<std::string> comps;
  const char* label;
  double step;
  const char* range;
  // The step appears with a mantissa below one and four digits, so 0.001 becomes 0.1000E-02, and
  // the label keeps its trailing blank.
  const char* text;     // tool G's lines
  // Holds the header only: the test adds the file's first line and the closing "End Values". Here
  // the label loses its trailing blank and the step is printed in short form.
  const char* library;  // the library's lines
};

// The header routines receive component names as 15-character fields, while the expected lines
// show them without the padding.
std::vector<std::string> padded(const std::vector<std::string>& v) {
  std::vector<std::string> out;
  for (const auto& s : v) out.push_back(veldran::pad_text(s, 15));
  return out;
}

// The rows cover the places where the two forms part. Text separates component names with commas,
// the library with blanks. A scalar whose component has the result's own name gets no
// ComponentNames line in either form, whereas "Zone" with component "Z" and a range table gets one
// in the text form only. Kind 4 with three components gains a "V_zz=0" entry in third place, so a,
// b, c comes out as a, b, V_zz=0, c.
const HeaderCase header_cases[] = {
    {"ScalarWithItsComponent", 1, 1, "Stress", {"Sxx"}, "Time Step ", 0.001, "",
     "Result \"Stress\" \"Time Step \"   0.1000E-02 Scalar OnNodes\nComponentNames \"Sxx\"\nValues\n",
     "Result \"Stress\" \"Time Step\" 0.001 Scalar OnNodes\nComponentNames \"Sxx\"\nValues\n"},
    {"ScalarNamedAsItsComponent", 1, 1, "Force", {"Force"}, "Load Anal.", 2.0, "",
     "Result \"Force\" \"Load Anal.\"   0.2000E+01 Scalar OnNodes\nValues\n",
     "Result \"Force\" \"Load Anal.\" 2 Scalar OnNodes\nValues\n"},
    {"GaussPointScalarWithRangeTable", 1, 2, "Zone", {"Z"}, "Time Step ", 0.5, "FORMING",
     "Result \"Zone\" \"Time Step \"   0.5000E+00 Scalar OnGaussPoints \"GPSET\"\nResultRangesTable \"FORMING\"\n"
     "ComponentNames \"Z\"\nValues\n",
     "Result \"Zone\" \"Time Step\" 0.5 Scalar OnGaussPoints \"GPSET\"\nResultRangesTable \"FORMING\"\nValues\n"},
    {"VectorOfThree", 2, 1, "Disp", {"dx", "dy", "dz"}, "Disp. Step", 1.0, "",
     "Result \"Disp\" \"Disp. Step\"   0.1000E+01 Vector OnNodes\nComponentNames \"dx\",\"dy\",\"dz\"\nValues\n",
     "Result \"Disp\" \"Disp. Step\" 1 Vector OnNodes\nComponentNames \"dx\" \"dy\" \"dz\"\nValues\n"},
    {"VectorOfTwo", 2, 1, "Disp", {"dx", "dy"}, "Disp. Step", 1.0, "",
     "Result \"Disp\" \"Disp. Step\"   0.1000E+01 Vector OnNodes\nComponentNames \"dx\",\"dy\"\nValues\n",
     "Result \"Disp\" \"Disp. Step\" 1 Vector OnNodes\nComponentNames \"dx\" \"dy\"\nValues\n"},
    {"PlaneMatrixOfThree", 4, 2, "S", {"a", "b", "c"}, "Curve Val.", -1.5, "",
     "Result \"S\" \"Curve Val.\"  -0.1500E+01 Matrix OnGaussPoints \"GPSET\"\nComponentNames "
     "\"a\",\"b\",\"V_zz=0\",\"c\"\nValues\n",
     "Result \"S\" \"Curve Val.\" -1.5 Matrix OnGaussPoints \"GPSET\"\nComponentNames \"a\" \"b\" \"V_zz=0\" \"c\"\n"
     "Values\n"},
    {"MatrixOfSixKeepsAWholeLongList", 3, 1, "Stresses", {"S_xx_long_name", "S_yy_long_name", "S_zz_long_name",
                                                          "S_xy_long_name", "S_yz_long_name", "S_xz_long_name"},
     "Time Step ", 1.0, "",
     "Result \"Stresses\" \"Time Step \"   0.1000E+01 Matrix OnNodes\nComponentNames \"S_xx_long_name\","
     "\"S_yy_long_name\",\"S_zz_long_name\",\"S_xy_long_name\",\"S_yz_long_name\",\"S_xz_long_name\"\nValues\n",
     "Result \"Stresses\" \"Time Step\" 1 Matrix OnNodes\nComponentNames \"S_xx_long_name\" \"S_yy_long_name\" "
     "\"S_zz_long_name\" \"S_xy_long_name\" \"S_yz_long_name\" \"S_xz_long_name\"\nValues\n"},
};

class ResultHeader : public FolderTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(ResultHeader, TextAndLibraryForms) {
  const HeaderCase& h = GetParam();
  const auto comps = padded(h.comps);
  Converter c;
  std::ostringstream res;
  c.m.post.ascii_res = &res;
  morvtojux::CAB_JUX(c.m, h.kind, h.location, h.result, comps.data(), static_cast<int>(comps.size()), h.label, h.step,
                     "GPSET", h.range);
  EXPECT_EQ(res.str(), h.text);

  const std::string file = (dir_ / "h.post.res").string();
  const int32_t kind = 0;
  // An assertion rather than an expectation, because everything after it writes to this file.
  ASSERT_EQ(pfw_open_results_file(file.data(), static_cast<int32_t>(file.size()), &kind), 0);
  // The file was opened directly through pfw, so the context's open flag and file name are set by
  // hand to match.
  c.m.post.results_open = true;
  c.m.post.results_name = file;
  morvtojux::CAB_JUX_BIN(c.m, h.kind, h.location, h.result, comps.data(), static_cast<int>(comps.size()), h.label,
                         h.step, "GPSET", h.range);
  // The result block is ended before the file is closed, and the file is closed before it is read
  // back, so that the comparison sees the complete output.
  morvtojux::lib_end_result(c.m);
  morvtojux::close_library_files(c.m);
  EXPECT_EQ(read("h.post.res"), std::string("Jux Post Results File 1.0\n") + h.library + "End Values\n");
}

// The row name becomes part of the test name, so it must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Kinds, ResultHeader, ::testing::ValuesIn(header_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The limits lie halfway between whole numbers, so an integer code falls inside one band: 3 lies
// in 2.5 - 3.5, "SEMITIGHT". A blank line follows each table.
TEST(RangeTables, TextLines) {
  morvtojux::POST_CONFIG cfg;
  morvtojux::set_config_defaults(cfg);
  std::ostringstream out;
  morvtojux::write_ascii_range_table(out, cfg.FORMING_RANGES);
  morvtojux::write_ascii_range_table(out, cfg.DRAWBEAD_RANGES);
  EXPECT_EQ(out.str(),
            "ResultRangesTable \"FORMING\"\n  0.5 - 1.5: \"TIGHT\"\n  1.5 - 2.5: \"PLANE STRAIN\"\n"
            "  2.5 - 3.5: \"SEMITIGHT\"\n  3.5 - 4.5: \"LOOSE\"\n  4.5 - 5.5: \"LOW STRAIN\"\n"
            "  5.5 - 6.5: \"WRINKLING\"\n  6.5 - 7.5: \"STRONG WRKL.\"\nEnd ResultRangesTable\n\n"
            "ResultRangesTable \"Drawbead Affected Zone\"\n -0.5 - 0.5: \"Free Zone\"\n  0.5 - 1.5: \"Affected Zone\"\n"
            "End ResultRangesTable\n\n");
}

// One set of one element whose nodes are 1..NNODE; the corners carry values 10, 20, ...
// with weight 1, the other nodes nothing (except those given in KEEP, value 99).
morvtojux::GROUP_STORE& quadratic_group(Converter& c, int group, int nnode, int corners, std::vector<int> keep = {}) {
  morvtojux::GROUP_STORE& g = c.m.sets.groups[static_cast<std::size_t>(group)];
  g.sets.emplace_back();
  morvtojux::POST_SET& s = g.sets.back();
  s.NNODE = nnode;
  s.NELEM = 1;
  s.LNODS.assign(nnode, 1);
  for (int i = 1; i <= nnode; ++i) s.LNODS(i, 1) = i;
  g.NNC = 2;
  // The node map must be built before the loops below, which write into VNODE and WNODE.
  morvtojux::build_node_map(g, group, nnode);
  for (int i = 1; i <= corners; ++i) {
    g.VNODE(1, i) = 10.0 * i;
    g.VNODE(2, i) = -10.0 * i;
    // VNODE counts nodes from 1 but WNODE from 0, hence the shift by one.
    g.WNODE[static_cast<std::size_t>(i - 1)] = 1.0;
  }
  for (int i : keep) {
    g.VNODE(1, i) = 99.0;
    g.WNODE[static_cast<std::size_t>(i - 1)] = 1.0;
  }
  return g;
}

// A mid-side node with no weight takes the mean of its two edge corners: node 5 lies between
// corners 1 and 2, so (10 + 20) / 2 = 15. Each block uses the group number that its completion
// routine works on.
TEST(MidsideCompletion, QuadrilateralsTrianglesAndHexahedra) {
  {
    Converter c;
    auto& g = quadratic_group(c, 3, 9, 4, {6});
    morvtojux::AVES2D(c.m);
    EXPECT_EQ(g.VNODE(1, 5), 15.0);
    EXPECT_EQ(g.VNODE(2, 5), -15.0);
    EXPECT_EQ(g.VNODE(1, 6), 99.0);  // it had a contribution
    EXPECT_EQ(g.VNODE(1, 7), 35.0);
    EXPECT_EQ(g.VNODE(1, 8), 25.0);
    EXPECT_EQ(g.VNODE(1, 9), 25.0);  // centre: mean of the four corners
  }
  {
    Converter c;
    auto& g = quadratic_group(c, 6, 6, 3);
    morvtojux::AVESHL(c.m);
    EXPECT_EQ(g.VNODE(1, 4), 15.0);
    EXPECT_EQ(g.VNODE(1, 5), 25.0);
    // Node 6 closes the triangle between corners 3 and 1: (30 + 10) / 2 = 20.
    EXPECT_EQ(g.VNODE(1, 6), 20.0);
  }
  {
    Converter c;
    auto& g = quadratic_group(c, 5, 20, 8);
    morvtojux::AVES3D(c.m);
    // Corner pairs for nodes 9 to 20 in order: the edges of face 1-4, then those of face 5-8, then
    // the four edges joining the faces.
    const int edges[12][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7}, {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};
    // Corner n holds 10 n, so the mean of corners a and b is 5 (a + b); node 13, between 5 and 6,
    // must be 55.
    for (int j = 0; j < 12; ++j) EXPECT_EQ(g.VNODE(1, 9 + j), 5.0 * (edges[j][0] + edges[j][1])) << j;
  }
  {
    Converter c;
    auto& g = quadratic_group(c, 3, 4, 4);
    // Corner 4 is made to look like a node without contributions, to show that an element of four
    // nodes is not filled in even then.
    g.VNODE(1, 4) = 0.0;
    g.WNODE[3] = 0.0;
    morvtojux::AVES2D(c.m);
    EXPECT_EQ(g.VNODE(1, 4), 0.0);  // linear elements are left alone
  }
}

TEST(NodalAveraging, DividesByTheWeightsAndReportsEmptyNodes) {
  morvtojux::Table2<double> v;
  v.assign(2, 3, 0.0);
  v(1, 1) = 4.0;
  v(2, 1) = 8.0;
  v(1, 2) = 3.0;
  std::vector<double> w = {2.0, 0.5, 0.0};
  // Columns are nodes and rows are values, so node 1 gives 4 / 2 and 8 / 2, and node 2 gives 3 /
  // 0.5 = 6. The true result comes from node 3, whose weight is zero.
  EXPECT_TRUE(morvtojux::AVERAG(3, 2, v, w));
  EXPECT_EQ(v(1, 1), 2.0);
  EXPECT_EQ(v(2, 1), 4.0);
  EXPECT_EQ(v(1, 2), 6.0);
  // With every weight nonzero the result turns false. The averages are overwritten in place, so
  // this second call divides them again and only its return value is checked.
  w[2] = 1.0;
  EXPECT_FALSE(morvtojux::AVERAG(3, 2, v, w));
}

}  // namespace

}  // namespace result_headers_test
