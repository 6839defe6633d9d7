// Post-processor files through the writer library (tools B and A): meshes, nodal results,
// truss and spot-weld results, file framing and failures.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "post_files.hpp"
#include "result_fixture.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/record_file.hpp"
#include "veldran/testing/run_in_folder.hpp"

namespace {

using namespace morvtojux_test;

// Nodal displacements and element results of every step of a tarsk stage, read back from
// its ".f17" and ".f16" (one record per truss element and step).
struct StageValues {
  // One entry per step header found in ".f17"; disp and gauss are filled to the same length, so
  // one step index serves all three.
  std::vector<double> times;
  std::vector<std::vector<std::vector<double>>> disp;   // [step][node][component]
  std::vector<std::vector<std::vector<double>>> gauss;  // [step][element][value]
};

// Walks ".f17" first, since its step headers fix how many steps there are, and then ".f16", which
// is read by counting alone. RECORDS_PER_STEP counts all records that follow a step header,
// displacements included.
StageValues read_stage(const std::filesystem::path& stem, int npoin, int nelem, int records_per_step) {
  StageValues sv;
  veldran::RecordReader f17(stem.string() + ".f17");
  while (f17.next_record()) {
    // A step header is the record of 13 bytes: an int of 4, a real of 8 and one character. The
    // records of the head and of the sets are passed over because they have other sizes.
    if (f17.record_size() != 13) continue;
    f17.get_int();
    sv.times.push_back(f17.get_real());
    std::vector<std::vector<double>> d;
    for (int n = 0; n < npoin; ++n) {
      f17.next_record();
      // The calls inside braces run from left to right, so the three components keep the order of
      // the record. As plain function arguments their order would be unspecified.
      d.push_back({f17.get_real(), f17.get_real(), f17.get_real()});
    }
    sv.disp.push_back(d);
    // Passes over what the step holds after the displacements. With 3 nodes and 9 records per
    // step, 6 records are skipped here.
    for (int k = npoin; k < records_per_step; ++k) f17.next_record();
  }
  veldran::RecordReader f16(stem.string() + ".f16");
  // The element records are taken in file order, all elements of a step before the next step. With
  // two elements, step index 3 takes records 7 and 8. If the file ends early, the step keeps fewer
  // entries than NELEM.
  for (std::size_t s = 0; s < sv.times.size(); ++s) {
    std::vector<std::vector<double>> g;
    for (int e = 0; e < nelem && f16.next_record(); ++e) g.push_back({f16.get_real(), f16.get_real(), f16.get_real()});
    sv.gauss.push_back(g);
  }
  return sv;
}

// A file that cannot be opened gives an empty string and no error, so a wrong name shows up only
// in the steps that use the text.
std::string data_file(const std::string& name) {
  std::string path = std::string(MORVTOJUX_TEST_DATA) + "/" + name;
  return slurp(path);
}

// Base of the tests that run the converter as a program: convert() writes the inputs and runs it,
// results() reads back what it left in the test's folder.
class LibraryRun : public FolderTest {
 protected:
  // ARGS are the root name of the results and the step frequency: "tr 2" takes every second step.
  // Standard input comes from a file, so a run cannot wait at the keyboard; with the default empty
  // ANSWERS it meets the end of its input at once.
  ProgramRun convert(const std::string& cfg, const std::string& args, const std::string& answers = "") {
    write("mrv.cfg", cfg);
    write("answers.txt", answers);
    return run(MORVTOJUX_EXE, args + " < answers.txt");
  }
  // BINARY has to match the tool of the last conversion: true for tool B, false for tool A. A gzip
  // file that is missing or unreadable gives no results rather than an error, so callers check the
  // count before they index.
  std::vector<PostResult> results(const std::string& stem, bool binary) const {
    return binary ? binary_results(gunzip(dir_ / (stem + ".post.bin"))) : text_results(read(stem + ".post.res"));
  }
};

#if defined(TARSK_EXE)

// The tarsk run: two steel bars of 1000 mm (E 200000, A 10) along x, five output steps.
class TrussRun : public LibraryRun, public ::testing::WithParamInterface<bool> {
 protected:
  // Runs tarsk anew for each test. The base set-up comes first because the lines after it write
  // into the test's folder. A failed ASSERT here keeps the test body from running, so the bodies
  // can rely on five steps in STAGE.
  void SetUp() override {
    LibraryRun::SetUp();
    write("truss_run.dat", data_file("truss_run.dat"));
    const ProgramRun t = run(TARSK_EXE, "INP=truss_run.dat OUT=tr");
    ASSERT_EQ(t.status, 0) << t.console;
    stage = read_stage(dir_ / "tr_s1", 3, 2, 9);
    ASSERT_EQ(stage.times.size(), 5u);
  }
  // A value as the file holds it: float32 in the binary file, six digits in the text one.
  static double as_written(double v, bool binary) {
    // The reader widens each float32 to double, so rounding the expected value the same way allows
    // an exact comparison.
    if (binary) return static_cast<double>(static_cast<float>(v));
    char buf[32];
    // Six significant digits: 0.123456789 becomes "0.123457". Parsing that text again gives the
    // same double that the reader gets from the file, so no tolerance is needed.
    std::snprintf(buf, sizeof buf, "%g", v);
    return std::stod(buf);
  }
  // What tarsk itself wrote, read without the converter: the reference for the converted values.
  StageValues stage;
};

// Runs once per tool, with the parameter true for the binary file. The TEST_F tests of this
// fixture have no parameter and must not call GetParam().
TEST_P(TrussRun, DisplacementsAndNodalTrussForcesOfEveryStep) {
  const bool binary = GetParam();
  const ProgramRun r = convert(binary ? "#TOOL B\n#END\n" : "#TOOL A\n#END\n", "tr 1");
  ASSERT_EQ(r.status, 0) << r.console;
  const auto all = results("tr_s1", binary);
  const auto disp = named(all, "Total_Disp");
  // The leading blank belongs to the result name. named() compares from the opening quote, so a
  // search without the blank finds nothing.
  const auto force = named(all, " N_Tr_Force");
  ASSERT_EQ(disp.size(), 5u);
  ASSERT_EQ(force.size(), 5u);
  // Stiffness E A / L of one bar: 200000 * 10 / 1000 = 2000, so an elongation of 0.01 mm means a
  // force of 20.
  const double ea_over_l = 200000.0 * 10.0 / 1000.0;
  for (std::size_t s = 0; s < 5; ++s) {
    ASSERT_EQ(disp[s]->rows.size(), 3u);
    for (int n = 0; n < 3; ++n) {
      const PostRow& row = disp[s]->rows[static_cast<std::size_t>(n)];
      EXPECT_EQ(row.id, n + 1);
      // A vector record of the binary file holds four floats; the three components are compared
      // and the fourth is left alone.
      for (int j = 0; j < 3; ++j)
        EXPECT_EQ(row.values[static_cast<std::size_t>(j)], as_written(stage.disp[s][static_cast<std::size_t>(n)][static_cast<std::size_t>(j)], binary))
            << "step " << s << " node " << n;
    }
    // Bar forces from the nodal displacements; the middle node takes their mean.
    const auto& u = stage.disp[s];
    const double f1 = ea_over_l * (u[1][0] - u[0][0]), f2 = ea_over_l * (u[2][0] - u[1][0]);
    // The plain mean holds because both bars are equally long; bars of different length are
    // weighted, as NodalTrussForceIsWeightedByInverseLength checks.
    const double expected[3] = {f1, 0.5 * (f1 + f2), f2};
    ASSERT_EQ(force[s]->rows.size(), 3u);
    for (int n = 0; n < 3; ++n)
      EXPECT_NEAR(force[s]->rows[static_cast<std::size_t>(n)].values[0], expected[n], 2e-5 * std::fabs(f1) + 1e-6)
          << "step " << s << " node " << n;
  }
}

// The generator turns the parameter into the last part of the test name. These names have to be
// unique and may hold letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tools, TrussRun, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Binary" : "Text"); });

// FORCE G asks for the values at the points alone, so the nodal force that a configuration without
// a truss section gives must be absent.
TEST_F(TrussRun, ElementForcesOfTheSelectedStepsWithFrequencyTwo) {
  const ProgramRun r = convert("#TOOL A\n#TRUSS\nFORCE G\n#END\n", "tr 2");
  ASSERT_EQ(r.status, 0) << r.console;
  const auto all = results("tr_s1", false);
  const auto force = named(all, "Truss_Force");
  ASSERT_EQ(force.size(), 2u);
  EXPECT_TRUE(named(all, " N_Tr_Force").empty());
  EXPECT_EQ(named(all, "Total_Disp").size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    // Steps count from 0 here: k = 0 gives index 1 and k = 1 gives index 3. The fifth step is no
    // multiple of the frequency 2, so two results are expected and not three.
    const std::size_t s = 2 * k + 1;  // the second and fourth steps
    // std::to_string writes six decimals and substr cuts without rounding: 1.234567 is looked for
    // as "1.2345". The blank in front ties the match to the start of the number.
    EXPECT_NE(force[k]->header.find(" " + std::to_string(stage.times[s]).substr(0, 6)), std::string::npos)
        << force[k]->header;
    EXPECT_NE(force[k]->header.find(" OnGaussPoints \"GPBAR\""), std::string::npos) << force[k]->header;
    ASSERT_EQ(force[k]->rows.size(), 2u);
    for (int e = 0; e < 2; ++e) {
      EXPECT_EQ(force[k]->rows[static_cast<std::size_t>(e)].id, e + 1);
      EXPECT_EQ(force[k]->rows[static_cast<std::size_t>(e)].values[0],
                as_written(stage.gauss[s][static_cast<std::size_t>(e)][0], false));
    }
  }
  const std::string res = read("tr_s1.post.res");
  EXPECT_NE(res.find("GaussPoints \"GPBAR\" ElemType Linear \"BAR\"\nNumber Of Gauss Points: 1\n  Nodes not included\n"
                     "Natural Coordinates: Internal\nEnd GaussPoints\n"),
            std::string::npos)
      << res.substr(0, 400);
}

// Tool G writes fixed-width columns and keywords of its own, such as "End coordinates" with a
// small c, so whole blocks are compared character by character instead of through text_results().
TEST_F(TrussRun, ToolGWritesItsOwnTextLayouts) {
  const ProgramRun r = convert("#TOOL G\n#TRUSS\nFORCE N G\n#END\n", "tr 1");
  ASSERT_EQ(r.status, 0) << r.console;
  const std::string msh = read("tr_s1.post.msh");
  EXPECT_EQ(msh.rfind("MESH \"BAR\" dimension = 3 ElemType Linear        Nnode =  2\nCoordinates\n"
                      "       1  0.0000000000E+00  0.0000000000E+00  0.0000000000E+00\n", 0),
            0u)
      << msh;
  EXPECT_NE(msh.find("End coordinates\nElements\n       1       1       2       1\n       2       2       3       1\n"
                     "End Elements\n"),
            std::string::npos)
      << msh;
  // "End Elements" and its line end are 13 characters, so nothing may follow the last block of the
  // mesh file.
  EXPECT_EQ(msh.substr(msh.size() - 13), "End Elements\n");
  const std::string res = read("tr_s1.post.res");
  EXPECT_EQ(res.rfind("Jux Post Results File 1.0\n\nGaussPoints  \"GPBAR\" Elemtype  Linear          \"BAR\"", 0), 0u)
      << res.substr(0, 300);
  EXPECT_NE(res.find("  Number Of Gauss Points:  1\n  Natural Coordinates: internal\nEnd GaussPoints\n"),
            std::string::npos);
  // Every displacement line of every step is the one tarsk wrote, as I8, 3E13.5.
  for (std::size_t s = 0; s < 5; ++s) {
    const std::string head = veldran::format_edit("'Result \"Total_Disp\" \"Time Step \" ', E12.4, ' Vector OnNodes'",
                                                  stage.times[s]);
    // The block is joined without separators: each format_edit() call has to bring its own line
    // end. Searching for the whole block also proves that no line stands between the rows and that
    // they come in node order.
    std::string block = head + "ComponentNames \"X_TDisp\",\"Y_TDisp\",\"Z_Tdisp\"\nValues\n";
    for (int n = 0; n < 3; ++n)
      block += veldran::format_edit("I8, 3E13.5", n + 1, stage.disp[s][static_cast<std::size_t>(n)]);
    block += "End Values\n";
    EXPECT_NE(res.find(block), std::string::npos) << block << res.substr(0, 1500);
    std::string forces = veldran::format_edit("'Result \"Truss_Force\" \"Time Step \" ', E12.4, "
                                              "' Scalar OnGaussPoints \"GPBAR\"'",
                                              stage.times[s]) +
                         "ComponentNames \"Force\"\nValues\n";
    for (int e = 0; e < 2; ++e)
      forces += veldran::format_edit("I8, 1(E15.5)", e + 1, stage.gauss[s][static_cast<std::size_t>(e)][0]);
    EXPECT_NE(res.find(forces + "End Values\n"), std::string::npos) << forces;
  }
  // Both searches give the same place when the first nodal force header has the time step text
  // straight after its name.
  EXPECT_EQ(res.find("Result \" N_Tr_Force\" \"Time Step \" "), res.find("Result \" N_Tr_Force\""));
}

// One conversion of the root name "run" has to handle both stages, each into files with its own
// stage suffix. For tool A, mesh and results are kept apart; for tool B, one file holds both.
TEST_F(LibraryRun, TwoStagesGiveTwoClosedFilesOfTheirOwn) {
  write("bar.dat", slurp(std::string(TARSK_TEST_DATA) + "/e2e/positioned_bar.dat"));
  ASSERT_EQ(run(TARSK_EXE, "INP=bar.dat OUT=run").status, 0);
  ProgramRun r = convert("#TOOL A\n#END\n", "run 1");
  ASSERT_EQ(r.status, 0) << r.console;
  for (const char* stem : {"run_s1", "run_s2"}) {
    const std::string msh = read(std::string(stem) + ".post.msh");
    const std::string res = read(std::string(stem) + ".post.res");
    EXPECT_EQ(msh.rfind("Jux Post Results File 1.0\nMESH \"", 0), 0u) << msh;
    EXPECT_EQ(msh.find("Result "), std::string::npos);
    EXPECT_EQ(res.find("MESH "), std::string::npos);
    EXPECT_EQ(named(text_results(res), "Total_Disp").size(), 1u) << res;
  }
  r = convert("#TOOL B\n#END\n", "run 1");
  ASSERT_EQ(r.status, 0) << r.console;
  for (const char* stem : {"run_s1", "run_s2"}) {
    const std::string b = gunzip(dir_ / (std::string(stem) + ".post.bin"));
    // Has to stop the test when it fails: the next line takes the first 21 bytes, which are two
    // 4-byte integers and a string of 13 bytes with its closing zero.
    ASSERT_GT(b.size(), 21u) << stem;
    // The length 21 is given because the text contains zero bytes; without it the string would end
    // at the first of them, after two characters.
    EXPECT_EQ(b.substr(0, 21), std::string("\x1d\x09\x00\x00\x0d\x00\x00\x00JuxPostEx1.1\0", 21));
    EXPECT_NE(b.find("\" dimension 3 ElemType Linear Nnode 2"), std::string::npos);
    EXPECT_EQ(named(binary_results(b), "Total_Disp").size(), 1u);
  }
}

// The body is written as one point element per node, and its master, node 9 at the centre of the
// cube, gets a mesh of its own named with the prefix "MN_".
TEST_F(LibraryRun, RigidBodyMeshWithItsMasterNode) {
  write("cube.dat", slurp(std::string(TARSK_TEST_DATA) + "/e2e/rigid_cube.dat"));
  ASSERT_EQ(run(TARSK_EXE, "INP=cube.dat OUT=cube").status, 0);
  const ProgramRun r = convert("#TOOL A\n#NODAL\nEULER Y\n#END\n", "cube 1");
  ASSERT_EQ(r.status, 0) << r.console;
  const std::string msh = read("cube_s1.post.msh");
  EXPECT_NE(msh.find("MESH \"BLOCK\" dimension 3 ElemType Point Nnode 1\nCoordinates\n1 0 0 0\n"), std::string::npos) << msh;
  EXPECT_NE(msh.find("Elements\n1 1 0\n2 2 0\n"), std::string::npos) << msh;
  EXPECT_NE(msh.find("MESH \"MN_BLOCK\" dimension 3 ElemType Point Nnode 1\nCoordinates\n9 0.5 0.5 0.5\nEnd Coordinates\n"
                     "Elements\n1 9 0\nEnd Elements\n"),
            std::string::npos)
      << msh;
  const auto all = text_results(read("cube_s1.post.res"));
  const auto axes = named(all, "Local_Axes");
  // Calling back() on an empty list is undefined, so the test has to stop here if no axes were
  // written.
  ASSERT_FALSE(axes.empty());
  EXPECT_EQ(axes.back()->rows.size(), 9u);  // the master is written too
  EXPECT_EQ(named(all, "Total_Disp").back()->rows.size(), 9u);
}

#endif

namespace post_library_test {

// Spot welds on fixtures: two-node welds whose second nodes are 0, 7, 0 and a six-node weld.
TEST_F(LibraryRun, SpotWeldMeshesAndTheirPointsInTheNodalResults) {
  {
    // Both writers live in this block only, so they are gone before the converter opens the two
    // files.
    RecordWriter w(dir_ / "sw_s1.f17");
    write_head(w, 3, 3, 7, 0, "welds");
    set_header(w, 1, 3, "PAIRS");
    ints(w, {2, 3});
    // Each weld record is the material, then the nodes. A second node of 0 means that the weld has
    // none, and the converter generates a point for it: welds 1 and 3 get the labels 71 and 72.
    ints(w, {4, 1, 0});
    ints(w, {4, 2, 7});
    ints(w, {4, 3, 0});
    set_header(w, 1, 1, "SIX");
    ints(w, {6, 3});
    ints(w, {5, 1, 2, 3, 4, 5, 6});
    // Two area coordinates for each of the two points; the third is what is left to 1. The lower
    // point has 0.2, 0.3 and 0.5 on nodes 1 to 3, so its x is 0.2 * 1 + 0.3 * 2 + 0.5 * 3 = 2.3.
    // The upper point has 1 on node 4 and lies there.
    reals(w, {0.2, 0.3, 1.0, 0.0});
    end_sets(w);
    step_header(w, 1, 1.0, 'T');
    for (int n = 1; n <= 7; ++n) reals(w, {double(n), 0.0, 0.0});
    RecordWriter g(dir_ / "sw_s1.f16");
    // One record per weld, in set order: k = 0 to 2 are the pairs and k = 3 is the six-node weld.
    // EQPST is the third value, hence 32 for the third pair and 33 for the last weld.
    for (int k = 0; k < 4; ++k) reals(g, {10.0 + k, 20.0 + k, 30.0 + k});
  }
  const ProgramRun r = convert("#TOOL A\n#SPOT\nEQPST G\n#END\n", "sw 1");
  ASSERT_EQ(r.status, 0) << r.console;
  const std::string msh = read("sw_s1.post.msh");
  // Labels are 10 n; the generated points follow the last label, 70.
  EXPECT_NE(msh.find("MESH \"PAIRS\" dimension 3 ElemType Linear Nnode 2\nCoordinates\n10 1 2 3\n20 2 4 6\n"
                     "30 3 6 9\n70 7 14 21\n71 1 2 3\n72 3 6 9\nEnd Coordinates\nElements\n1 10 71 4\n2 20 70 4\n"
                     "3 30 72 4\nEnd Elements\n"),
            std::string::npos)
      << msh;
  EXPECT_NE(msh.find("MESH \"SIX\" dimension 3 ElemType Linear Nnode 2\nCoordinates\n73 2.3 4.6 6.9\n74 4 8 12\n"
                     "End Coordinates\nElements\n1 73 74 5\nEnd Elements\n"),
            std::string::npos)
      << msh;
  const auto all = text_results(read("sw_s1.post.res"));
  const auto disp = named(all, "Total_Disp");
  ASSERT_EQ(disp.size(), 1u);
  std::map<int, std::vector<double>> by_id;
  for (const PostRow& row : disp[0]->rows) by_id[row.id] = row.values;
  // The count has to be checked before the lookups below, because operator[] of a map adds an
  // entry for an id that is missing.
  EXPECT_EQ(by_id.size(), 8u);  // nodes 1, 2, 3, 7 and four generated points
  // A point that stands in for a missing second node stays at rest, although the first node of its
  // weld moves; the points of the six-node weld follow their nodes instead.
  EXPECT_EQ(by_id[71], (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(by_id[72], (std::vector<double>{0, 0, 0}));
  EXPECT_DOUBLE_EQ(by_id[73][0], 0.2 * 1 + 0.3 * 2 + 0.5 * 3);
  EXPECT_EQ(by_id[74][0], 4.0);
  const auto eqpst = named(all, "Spot_EqPlSt");
  // One result per weld set, in the order of the sets: the pairs first, then the six-node weld.
  ASSERT_EQ(eqpst.size(), 2u);
  EXPECT_EQ(eqpst[0]->rows.size(), 3u);
  EXPECT_EQ(eqpst[0]->rows[2].values[0], 32.0);
  EXPECT_EQ(eqpst[1]->rows[0].values[0], 33.0);
  EXPECT_NE(eqpst[1]->header.find("OnGaussPoints \"GPSIX\""), std::string::npos);
}

// Two truss sets meeting at node 2: lengths 1 and 3, forces 10 and 20.
TEST_F(LibraryRun, NodalTrussForceIsWeightedByInverseLength) {
  {
    RecordWriter w(dir_ / "av_s1.f17");
    w.begin().put_int(2).put_int(2).put_int(0).put_int(0).end();
    w.begin().put_int(3).put_int(0).put_text("average", 99).end();
    const double x[3] = {0.0, 1.0, 4.0};
    // A 2-D node record holds the label, the reference coordinates and the coordinates at the
    // start of the stage; the two pairs are equal here.
    for (int n = 0; n < 3; ++n) w.begin().put_int(n + 1).put_real(x[n]).put_real(0.0).put_real(x[n]).put_real(0.0).end();
    ints(w, {1});
    ints(w, {0, 0});
    set_header(w, 2, 1, "SHORT");
    ints(w, {2, 3});
    ints(w, {1, 1, 2});
    set_header(w, 2, 1, "LONG");
    ints(w, {2, 3});
    ints(w, {1, 2, 3});
    end_sets(w);
    step_header(w, 1, 0.5, 'T');
    for (int n = 0; n < 3; ++n) reals(w, {0.0, 0.0});
    RecordWriter g(dir_ / "av_s1.f16");
    reals(g, {10.0, 1.0, 0.0});
    reals(g, {20.0, 2.0, 0.0});
  }
  const ProgramRun r = convert("#TOOL A\n#END\n", "av 1");
  ASSERT_EQ(r.status, 0) << r.console;
  const auto all = text_results(read("av_s1.post.res"));
  const auto force = named(all, " N_Tr_Force");
  ASSERT_EQ(force.size(), 1u);
  ASSERT_EQ(force[0]->rows.size(), 3u);
  EXPECT_EQ(force[0]->rows[0].values[0], 10.0);
  // Node 2 belongs to both bars: (10 / 1 + 20 / 3) / (1 / 1 + 1 / 3) = 12.5. A plain mean would
  // give 15.
  EXPECT_EQ(force[0]->rows[1].values[0], 12.5);
  EXPECT_EQ(force[0]->rows[2].values[0], 20.0);
  const std::string msh = read("av_s1.post.msh");
  EXPECT_NE(msh.find("MESH \"SHORT\" dimension 2 ElemType Linear Nnode 2\nCoordinates\n1 0 0 0\n2 1 0 0\nEnd Coordinates"),
            std::string::npos)
      << msh;
  // Node 2 was already listed under SHORT, so LONG lists node 3 alone: a node shared by two sets
  // appears once in the mesh file.
  EXPECT_NE(msh.find("MESH \"LONG\" dimension 2 ElemType Linear Nnode 2\nCoordinates\n3 4 0 0\nEnd Coordinates"),
            std::string::npos)
      << msh;
}

// A stage of one truss and three steps whose ".f16" ends inside the second one.
class CutStage : public LibraryRun {
 protected:
  // The mesh and the three steps' nodal records.
  void write_steps() {
    RecordWriter w(dir_ / "cut_s1.f17");
    write_head(w, 3, 3, 2, 0, "cut");
    truss_set(w);
    end_sets(w);
    for (int s = 1; s <= 3; ++s) {
      step_header(w, s, double(s), 'T');
      reals(w, {0.0, 0.0, 0.0});
      reals(w, {0.1 * s, 0.0, 0.0});
    }
  }
  void write_cut_stage() {
    write_steps();
    RecordWriter g(dir_ / "cut_s1.f16");
    // One record for the only truss covers step 1; the file then ends at a record boundary, with
    // nothing for steps 2 and 3.
    reals(g, {1.0, 1.0, 0.0});
  }
};

// With frequency 3 the first step to be written is the third, but the records of steps 1 and 2
// must be passed on the way. The end met in step 2 closes the stage with status 0, since no record
// is broken, and leaves a file with no displacements.
TEST_F(CutStage, EndOfGaussPointsInsideASkippedStepEndsTheStage) {
  write_cut_stage();
  const ProgramRun r = convert("#TOOL B\n#END\n", "cut 3");
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_NE(r.console.find("End of Results-File Found for this stage found"), std::string::npos);
  const std::string b = gunzip(dir_ / "cut_s1.post.bin");
  ASSERT_FALSE(b.empty());
  EXPECT_TRUE(named(binary_results(b), "Total_Disp").empty());
}

// A stage whose files a solver left cut inside a record (still writing, or stopped while
// writing): three steps of one truss, cut at a byte offset inside one record.
class CutInsideARecord : public CutStage {
 protected:
  void write_stage() {
    write_steps();
    RecordWriter g(dir_ / "cut_s1.f16");
    for (int s = 1; s <= 3; ++s) reals(g, {10.0 * s, 1.0, 0.0});
  }
  // Byte offset at which record N (from 1) of FILE begins.
  std::uintmax_t record_start(const std::string& file, int n) const {
    // Passing N - 1 records leaves the reader at the length word of record N. The records before
    // it must be whole, so the offset is taken before the file is cut.
    veldran::RecordReader r(dir_ / file);
    for (int k = 1; k < n; ++k) r.next_record();
    return r.position();
  }
};

TEST_F(CutInsideARecord, EndsTheStageAfterTheLastWholeStep) {
  // .f17: records 1 to 10 are the head and the set, then three per step (header, two nodes).
  struct Case {
    const char* file;
    int record;
    std::uintmax_t into;  // bytes of the record left
    int steps;            // steps with nodal results
  };
  // A record is a 4-byte length, its bytes and the length again: a node record takes 4 + 24 + 4 =
  // 32 bytes. Keeping 4 + 24 + 1 therefore leaves all its values but not a whole record, and the
  // step still does not count.
  const Case cases[] = {
      {"cut_s1.f17", 19, 4 + 12, 2},  // inside the second node record of step 3
      {"cut_s1.f17", 17, 4 + 5, 2},   // inside the header of step 3
      {"cut_s1.f17", 17, 2, 2},       // inside the length word of that header
      {"cut_s1.f17", 18, 4 + 24 + 1, 2},  // inside the closing length word of a node record
      {"cut_s1.f16", 3, 4 + 8, 2},    // inside the truss record of step 3: none of that step is written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " record " + std::to_string(c.record));
    // Writes both files again, because the case before has cut one of them.
    write_stage();
    std::filesystem::resize_file(dir_ / c.file, record_start(c.file, c.record) + c.into);
    const ProgramRun r = convert("#TOOL A\n#END\n", "cut 1");
    // The whole steps are written, and the status says the run was not converted to its end.
    ASSERT_EQ(r.status, 1) << r.console;
    const std::string where = std::string(c.file) + " ends inside record " + std::to_string(c.record);
    EXPECT_NE(r.console.find("File " + where + ": the stage ends before it"), std::string::npos) << r.console;
    EXPECT_NE(r.console.find("*** End of Post Processing ! ***"), std::string::npos);
    EXPECT_NE(r.console.find(" ERROR: file " + where + ": the steps from there on are not converted\n"),
              std::string::npos)
        << r.console;
    EXPECT_EQ(named(results("cut_s1", false), "Total_Disp").size(), static_cast<std::size_t>(c.steps));
  }
}

// Unlike a plain cut, a broken record whose announced length does not fit its place is treated as
// damage: the run stops with an error instead of ending the stage after the last whole step.
TEST_F(CutInsideARecord, CutRecordOfAnotherLengthStops) {
  write_stage();
  const std::uintmax_t start = record_start("cut_s1.f17", 19);
  {
    // The length word announces 32 bytes where a node record holds 24.
    std::fstream f(dir_ / "cut_s1.f17", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(start));
    const char length[4] = {32, 0, 0, 0};
    f.write(length, 4);
  }
  // Keeps the altered length word and 12 bytes after it, which are the 12 of 32 that the message
  // reports.
  std::filesystem::resize_file(dir_ / "cut_s1.f17", start + 4 + 12);
  const ProgramRun r = convert("#TOOL A\n#END\n", "cut 1");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.console.find("record 19: truncated record (holds 12 of its 32 bytes)"), std::string::npos)
      << r.console;
}

TEST_F(CutStage, OutputFileThatCannotBeOpenedStops) {
  write_cut_stage();
  // A folder with the name of the output file makes opening it fail whatever the permissions of
  // the user running the tests.
  std::filesystem::create_directories(dir_ / "cut_s1.post.bin");
  const ProgramRun r = convert("#TOOL B\n#END\n", "cut 1");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.console.find("ERROR: the file 'cut_s1.post.bin' cannot be written: a folder of that name is in the way"),
            std::string::npos)
      << r.console;
  // Tool A writes two files, and here the second one is blocked, which shows that a failed run
  // leaves no lone mesh file behind.
  std::filesystem::create_directories(dir_ / "cut_s1.post.res");
  const ProgramRun a = convert("#TOOL A\n#END\n", "cut 1");
  EXPECT_EQ(a.status, 1);
  EXPECT_NE(a.console.find("'cut_s1.post.res' cannot be written"), std::string::npos) << a.console;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "cut_s1.post.msh"));  // the mesh file opened before is removed
}

// A rigid body of five-node cells in 3-D has no element type in the post files.
TEST_F(LibraryRun, SetWithoutAnElementTypeIsRefused) {
  {
    RecordWriter w(dir_ / "rb_s1.f17");
    write_head(w, 3, 3, 5, 0, "odd cells");
    set_header(w, 10, 1, "ODD");
    // Five nodes per element: a body of single nodes or of known cells would have an element type,
    // this one has none.
    ints(w, {5, 1, 0});
    ints(w, {1, 1, 2, 3, 4, 5});
    end_sets(w);
    // Creates the second file without any record, so that the refusal comes from the set and not
    // from a missing file.
    RecordWriter g(dir_ / "rb_s1.f16");
  }
  // Both text layouts are tried, and each has to refuse the set with the same message.
  for (const char* tool : {"A", "G"}) {
    const ProgramRun r = convert(std::string("#TOOL ") + tool + "\n#END\n", "rb 1");
    EXPECT_EQ(r.status, 1) << tool;
    EXPECT_NE(r.console.find("ERROR: set ODD (element type code 10, 5 nodes per element) has no element type in the "
                             "post-processor files"),
              std::string::npos)
        << r.console;
  }
}

}  // namespace

}  // namespace post_library_test
