// Sets of shells of revolution (type code 9) and 2-D beams (11): reading, the slots of the
// problem types, and the results of both text forms.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "post_files.hpp"
#include "result_fixture.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/testing/run_in_folder.hpp"

namespace shrev_results_test {

namespace {

using namespace morvtojux_test;

class ShrevRun : public FolderTest {
 protected:
  // A 2-D stage: nodes 1..3 at x = 0, 2, 4; sets of one two-node element each, two points,
  // with the given type code and problem type; point p of set k holds RECORD(k, p).
  void write_stage(const std::vector<std::pair<int, int>>& sets, int ncomp,
                   const std::vector<std::vector<double>>& records) {
    RecordWriter w(dir_ / "sr_s1.f17");
    w.begin().put_int(2).put_int(3).put_int(0).put_int(0).end();
    w.begin().put_int(3).put_int(0).put_text("shells", 99).end();
    for (int n = 0; n < 3; ++n) w.begin().put_int(n + 1).put_real(2.0 * n).put_real(0.0).put_real(2.0 * n).put_real(0.0).end();
    ints(w, {1});
    ints(w, {0, 0});
    int k = 0;
    for (const auto& [code, type] : sets) {
      set_header(w, code, 1, "S" + std::to_string(++k));
      ints(w, {2, ncomp, 2, type});
      ints(w, {1, k, k + 1});
    }
    end_sets(w);
    step_header(w, 1, 1.0, 'T');
    for (int n = 0; n < 3; ++n) reals(w, {0.0, 0.0});
    RecordWriter g(dir_ / "sr_s1.f16");
    for (const auto& r : records) {
      g.begin();
      for (double v : r) g.put_real(v);
      g.end();
    }
  }
  ProgramRun convert(const std::string& cfg) {
    write("mrv.cfg", cfg);
    write("answers.txt", "");
    return run(MORVTOJUX_EXE, "sr 1 < answers.txt");
  }
  std::vector<std::string> result_names(const std::string& file) const {
    std::vector<std::string> names;
    for (const PostResult& r : text_results(read(file))) names.push_back(r.header.substr(0, r.header.find("\" ") + 1));
    return names;
  }
};

const double ext_a = (1.0 + std::sqrt(3.0)) / 2.0, ext_b = (1.0 - std::sqrt(3.0)) / 2.0;

// Problem type 2: forces N11, N22, moments M11, M22, shear, von Mises, thickness ratio.
TEST_F(ShrevRun, ProblemTypeTwoInBothForms) {
  write_stage({{9, 2}}, 7, {{10, 1, 2, 3, 4, 5, 6}, {20, 1, 2, 3, 4, 5, 6}});
  ProgramRun r = convert("#TOOL A\n#END\n");
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(result_names("sr_s1.post.res"),
            (std::vector<std::string>{"Result \"Total_Disp\"", "Result \"N_Sh_N11\"", "Result \"N_Sh_N22\"",
                                      "Result \"N_Sh_M11\"", "Result \"N_Sh_M22\""}));
  const auto all = text_results(read("sr_s1.post.res"));
  const auto n11 = named(all, "N_Sh_N11");
  ASSERT_EQ(n11.at(0)->rows.size(), 2u);
  EXPECT_NEAR(n11[0]->rows[0].values[0], ext_a * 10 + ext_b * 20, 1e-4);
  EXPECT_NEAR(n11[0]->rows[1].values[0], ext_b * 10 + ext_a * 20, 1e-4);
  EXPECT_NEAR(named(all, "N_Sh_M22").at(0)->rows[0].values[0], 3.0, 1e-5);
  r = convert("#TOOL G\n#END\n");
  ASSERT_EQ(r.status, 0) << r.console;
  const std::string res = read("sr_s1.post.res");
  const std::size_t f1 = res.find("Result \"N_Sh_Force\" \"Time Step \"   0.1000E+01 Scalar OnNodes\nComponentNames \"N11\"");
  const std::size_t f2 = res.find("Result \"N_Sh_Force\" \"Time Step \"   0.1000E+01 Scalar OnNodes\nComponentNames \"N22\"");
  const std::size_t m2 = res.find("Result \"N_Sh_Moment\" \"Time Step \"   0.1000E+01 Scalar OnNodes\nComponentNames \"M22\"");
  EXPECT_NE(f1, std::string::npos) << res;
  EXPECT_LT(f1, f2);
  EXPECT_LT(f2, m2);
  EXPECT_NE(read("sr_s1.post.msh").find("MESH \"S1\" dimension = 2 ElemType Linear        Nnode =  2"), std::string::npos);
}

// A 2-D beam set (code 11) with the shear at the points: only the text form writes it.
TEST_F(ShrevRun, ShearOfTwoDimensionalBeamsOnlyInTheTextForm) {
  write_stage({{11, 2}}, 7, {{1, 2, 3, 4, -5, 6, 7}, {1, 2, 3, 4, -6, 6, 7}});
  const std::string cfg = "\n#SHREV\nFORCE G\nMOMEN G\nSHEAR G\nEQPST G\n#END\n";
  ProgramRun r = convert("#TOOL A" + cfg);
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(result_names("sr_s1.post.res"),
            (std::vector<std::string>{"Result \"Total_Disp\"", "Result \"G_Sh_N11\"", "Result \"G_Sh_N22\"",
                                      "Result \"G_Sh_M11\"", "Result \"G_Sh_M22\"", "Result \"G_Sh_EPS\""}));
  const auto all = text_results(read("sr_s1.post.res"));
  EXPECT_EQ(named(all, "G_Sh_M22").at(0)->rows[1].values[0], 4.0);
  EXPECT_EQ(named(all, "G_Sh_EPS").at(0)->rows[0].values[0], 0.0);  // -5 is written as 0
  r = convert("#TOOL G" + cfg);
  ASSERT_EQ(r.status, 0) << r.console;
  const std::string res = read("sr_s1.post.res");
  EXPECT_NE(res.find("Result \"G_Sh_Shear\" \"Time Step \"   0.1000E+01 Scalar OnGaussPoints \"GPS1\"\nValues\n"
                     "       1   -0.50000E+01\n   -0.60000E+01\nEnd Values\n"),
            std::string::npos)
      << res;
}

// Problem type 1: one force and one moment; a second set of another type is reported.
TEST_F(ShrevRun, ProblemTypeOneAndMixedTypes) {
  write_stage({{9, 1}, {9, 3}}, 7, {{1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 7},
                                    {1, 2, 3, 4, 5, 6, 7}});
  const ProgramRun r = convert("#TOOL A\n#SHREV\nFORCE N\nMOMEN N\n#END\n");
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_NE(r.console.find(" mixed problem types for 2-D ????? "), std::string::npos) << r.console;
  EXPECT_EQ(result_names("sr_s1.post.res"),
            (std::vector<std::string>{"Result \"Total_Disp\"", "Result \"N_Sh_N11\"", "Result \"N_Sh_M11\""}));
  const auto all = text_results(read("sr_s1.post.res"));
  EXPECT_NEAR(named(all, "N_Sh_M11").at(0)->rows[1].values[0], 2.0, 1e-5);  // record position 2 for type 1
}

// Problem type 4: points generated along the 2-D beams, the switch to the text form, the
// segments between consecutive points and the vectors of the points in global axes.
TEST_F(ShrevRun, ProblemTypeFourDrawsTheGeneratedPoints) {
  {
    RecordWriter w(dir_ / "sr_s1.f17");
    w.begin().put_int(2).put_int(3).put_int(0).put_int(0).end();
    w.begin().put_int(4).put_int(0).put_text("frame", 99).end();
    const double xy[4][2] = {{0, 0}, {2, 0}, {0, 1}, {2, 0}};
    for (int n = 0; n < 4; ++n) w.begin().put_int(n + 1).put_real(xy[n][0]).put_real(xy[n][1]).put_real(xy[n][0]).put_real(xy[n][1]).end();
    ints(w, {1});
    ints(w, {0, 0});
    set_header(w, 11, 3, "FRAME");
    ints(w, {2, 5, 3, 4});
    ints(w, {7, 1, 2});
    ints(w, {7, 1, 3});
    ints(w, {7, 2, 4});  // both ends at (2, 0)
    end_sets(w);
    step_header(w, 1, 1.0, 'T');
    for (int n = 0; n < 4; ++n) reals(w, {0.0, 0.0});
    RecordWriter g(dir_ / "sr_s1.f16");
    for (int e = 1; e <= 3; ++e)
      for (int p = 1; p <= 3; ++p) reals(g, {10.0 * e + p, 2.0, 3.0, 1.0, e == 3 ? 1.0 : 0.0});
  }
  const ProgramRun r = convert("#TOOL B\n#END\n");  // the sets switch the run to tool G
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_FALSE(exists("sr_s1.post.bin"));
  const std::string msh = read("sr_s1.post.msh");
  EXPECT_EQ(msh.rfind("MESH \"FRAME\"   dimension =   2 ElemType     Linear    Nnode =  2\nCoordinates\n"
                      "       5  0.0000000000E+00  0.0000000000E+00\n       6  0.1000000000E+01  0.0000000000E+00\n",
                      0),
            0u)
      << msh;
  EXPECT_NE(msh.find("       9  0.0000000000E+00  0.5000000000E+00\n"), std::string::npos);
  EXPECT_NE(msh.find("Elements\n       1       5       6      17\n       2       6       7      17\n"
                     "       3       8       9      17\n       4       9      10      17\n"),
            std::string::npos)
      << msh;
  const std::string res = read("sr_s1.post.res");
  EXPECT_NE(res.find("  Number Of Gauss Points:  2\n  Nodes included               \n"), std::string::npos) << res;
  EXPECT_NE(res.find("Result \"Beam_N\" \"Time Step \"   0.1000E+01 Scalar OnGaussPoints  \"GPFRAME\"\nValues\n"
                     "       1    0.11000E+02\n    0.12000E+02\n       2    0.12000E+02\n    0.13000E+02\n"),
            std::string::npos)
      << res;
  EXPECT_NE(res.find("Result \"Beam_v\""), std::string::npos);
  // Generated points after the model nodes: element 2 runs along y, so its (u, v) = (1, 0)
  // in element axes is (0, 1); the element of no length gives (0, 0).
  EXPECT_NE(res.find(veldran::format_edit("I8, 2E13.5", 9, 0.0, 1.0)), std::string::npos) << res;
  EXPECT_NE(res.find(veldran::format_edit("I8, 2E13.5", 5, 1.0, 0.0)), std::string::npos) << res;
  EXPECT_NE(res.find(veldran::format_edit("I8, 2E13.5", 13, 0.0, 0.0)), std::string::npos) << res;
}

// The mesh of generated points numbers its material 10 after the section: a section at the
// top of the int range is written (too wide for its field) rather than overflowing.
TEST_F(ShrevRun, SectionAtTheTopOfTheIntRangeIsWritten) {
  {
    RecordWriter w(dir_ / "sr_s1.f17");
    w.begin().put_int(2).put_int(3).put_int(0).put_int(0).end();
    w.begin().put_int(2).put_int(0).put_text("frame", 99).end();
    for (int n = 0; n < 2; ++n) w.begin().put_int(n + 1).put_real(n).put_real(0.0).put_real(n).put_real(0.0).end();
    ints(w, {1});
    ints(w, {0, 0});
    set_header(w, 11, 1, "FRAME");
    ints(w, {2, 5, 2, 4});
    ints(w, {2147483647, 1, 2});
    end_sets(w);
    step_header(w, 1, 1.0, 'T');
    for (int n = 0; n < 2; ++n) reals(w, {0.0, 0.0});
    RecordWriter g(dir_ / "sr_s1.f16");
    for (int p = 1; p <= 2; ++p) reals(g, {1.0, 2.0, 3.0, 0.0, 0.0});
  }
  const ProgramRun r = convert("#TOOL G\n#END\n");
  ASSERT_EQ(r.status, 0) << r.console;
  const std::string msh = read("sr_s1.post.msh");
  EXPECT_NE(msh.find("Elements\n       1       3       4********\n"), std::string::npos) << msh;
}

// The library form names the nodal shear "N_Sh_Q", for shells of revolution (code 9) only.
TEST_F(ShrevRun, NodalShearOnlyForShellsOfRevolution) {
  for (int code : {9, 11}) {
    write_stage({{code, 2}}, 7, {{1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 7}});
    const ProgramRun r = convert("#TOOL A\n#SHREV\nSHEAR N\n#END\n");
    ASSERT_EQ(r.status, 0) << r.console;
    const std::vector<std::string> expected =
        code == 9 ? std::vector<std::string>{"Result \"Total_Disp\"", "Result \"N_Sh_Q\""}
                  : std::vector<std::string>{"Result \"Total_Disp\""};
    EXPECT_EQ(result_names("sr_s1.post.res"), expected) << code;
    if (code == 9) {
      const auto all = text_results(read("sr_s1.post.res"));
      EXPECT_NEAR(named(all, "N_Sh_Q").at(0)->rows[0].values[0], 5.0, 1e-5);
    }
  }
}

}  // namespace

}  // namespace shrev_results_test
