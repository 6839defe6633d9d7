// 3-D solid, 2-D solid and rotation-shell sets: local axes and strains, the smoothing to the
// nodes with mid-side completion, the post-processor's point orders, post variables, the
// through-thickness directions of 2-D sets, and the refusals.
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/element_sets.hpp"
#include "gauss/gauss_points.hpp"
#include "post_files.hpp"
#include "result_fixture.hpp"
#include "veldran/testing/run_in_folder.hpp"

namespace solid_results_test {

namespace {

using namespace morvtojux_test;
using Point = std::array<double, 3>;

// One stage of a static run with one step: node n (label n) at X[n-1], displaced by U[n-1]
// in the step; SETS writes the set blocks; RECORDS are the step's ".f16" records.
struct Stage {
  int ndime = 3;
  std::vector<Point> x;
  std::vector<Point> u;
  std::function<void(RecordWriter&)> sets;
  std::vector<std::vector<double>> records;
};

void write_stage(const std::filesystem::path& stem, const Stage& st) {
  RecordWriter w(stem.string() + ".f17");
  w.begin().put_int(st.ndime).put_int(st.ndime).put_int(0).put_int(0).end();
  w.begin().put_int(static_cast<int>(st.x.size())).put_int(0).put_text("solids", 99).end();
  for (std::size_t n = 0; n < st.x.size(); ++n) {
    w.begin().put_int(static_cast<int>(n) + 1);
    for (int k = 0; k < 2 * st.ndime; ++k) w.put_real(st.x[n][static_cast<std::size_t>(k % st.ndime)]);
    w.end();
  }
  ints(w, {1});
  ints(w, {0, 0});
  st.sets(w);
  end_sets(w);
  step_header(w, 1, 1.0, 'T');
  for (std::size_t n = 0; n < st.x.size(); ++n) {
    w.begin();
    for (int k = 0; k < st.ndime; ++k) w.put_real(st.u.empty() ? 0.0 : st.u[n][static_cast<std::size_t>(k)]);
    w.end();
  }
  RecordWriter g(stem.string() + ".f16");
  for (const auto& r : st.records) {
    g.begin();
    for (double v : r) g.put_real(v);
    g.end();
  }
}

// The unit cube's corners shifted by (DX, 0, 0), in hexahedron order.
std::vector<Point> cube(double dx = 0.0) {
  return {{dx, 0, 0}, {dx + 1, 0, 0}, {dx + 1, 1, 0}, {dx, 1, 0}, {dx, 0, 1}, {dx + 1, 0, 1}, {dx + 1, 1, 1}, {dx, 1, 1}};
}

// A solid record: stresses S, plastic strain E, von Mises V and extra values.
std::vector<double> solid_record(std::array<double, 6> s, double e = 0.0, double v = 0.0, std::vector<double> extra = {}) {
  std::vector<double> r(s.begin(), s.end());
  r.push_back(e);
  r.push_back(v);
  r.insert(r.end(), extra.begin(), extra.end());
  return r;
}

// A shell record of eleven values: forces, moments, shears Q, plastic strain E, von Mises,
// thickness ratio.
std::vector<double> shell_record(double n11, std::array<double, 2> q = {0, 0}, double e = 0.0) {
  return {n11, 0, 0, 0, 0, 0, q[0], q[1], e, 0, 1};
}

void elements(RecordWriter& w, int section, int first, int count) {
  w.begin().put_int(section);
  for (int n = first; n < first + count; ++n) w.put_int(n);
  w.end();
}

// A solid set of one element over nodes FIRST.., with set and element angles.
void solid_set(RecordWriter& w, int code, const std::string& name, int ngaus, int nnode, int first,
               std::array<double, 3> set_angles = {0, 0, 0}, std::array<double, 3> angles = {0, 0, 0}, int local = 0) {
  set_header(w, code, 1, name);
  ints(w, {ngaus, nnode, 8, local});
  elements(w, 1, first, nnode);
  reals(w, {set_angles[0], set_angles[1], set_angles[2]});
  reals(w, {angles[0], angles[1], angles[2]});
}

std::vector<double> values_of(const PostResult* r) {
  std::vector<double> out;
  for (const PostRow& row : r->rows) out.insert(out.end(), row.values.begin(), row.values.end());
  return out;
}

std::map<int, std::vector<double>> by_id(const PostResult* r) {
  std::map<int, std::vector<double>> out;
  for (const PostRow& row : r->rows) out[row.id] = row.values;
  return out;
}

class SolidRun : public FolderTest {
 protected:
  ProgramRun convert(const Stage& st, const std::string& cfg, const std::string& stem = "sd") {
    write_stage(dir_ / (stem + "_s1"), st);
    return convert_files(cfg, stem);
  }
  ProgramRun convert_files(const std::string& cfg, const std::string& stem = "sd") {
    write("mrv.cfg", cfg);
    write("answers.txt", "");
    return run(MORVTOJUX_EXE, stem + " 1 < answers.txt");
  }
  std::vector<PostResult> results(const std::string& file = "sd_s1.post.res") const { return text_results(read(file)); }
  static const PostResult* one(const std::vector<PostResult>& all, const std::string& name, std::size_t k = 0) {
    const auto found = named(all, name);
    EXPECT_GT(found.size(), k) << name;
    return found.size() > k ? found[k] : nullptr;
  }
};

// Two hexahedra of one point: the first turned by (0, 90, 0) so that its local axis 3 is
// -y, and stretched by 1.1 along y; the second undeformed.
TEST_F(SolidRun, StretchAlongLocalAxisThree) {
  Stage st;
  st.x = cube();
  const auto second = cube(2.0);
  st.x.insert(st.x.end(), second.begin(), second.end());
  for (const Point& p : st.x) st.u.push_back({0.0, p[0] < 1.5 ? 0.1 * p[1] : 0.0, 0.0});
  st.sets = [](RecordWriter& w) {
    set_header(w, 18, 2, "BRICKS");
    ints(w, {1, 8, 8, 0});
    elements(w, 1, 1, 8);
    elements(w, 1, 9, 8);
    reals(w, {0, 0, 0});
    reals(w, {0, 90, 0});
    reals(w, {0, 0, 0});
  };
  st.records = {solid_record({}), solid_record({})};
  ProgramRun r = convert(st, "#TOOL A\n#SOL3D\nLOGST G\nTHRAT G\n#END\n");
  ASSERT_EQ(r.status, 0) << r.console;
  auto all = results();
  const std::vector<double> logs = values_of(one(all, "G_Log_St")), ratio = values_of(one(all, "G_Th_Rat"));
  ASSERT_EQ(logs.size(), 6u);
  EXPECT_NEAR(logs[0], 0.0, 1e-6);
  EXPECT_NEAR(logs[1], 0.0, 1e-6);
  EXPECT_NEAR(logs[2], std::log(1.1), 1e-6);
  EXPECT_NEAR(ratio.at(0), 1.1, 1e-6);
  for (int k = 3; k < 6; ++k) EXPECT_NEAR(logs[static_cast<std::size_t>(k)], 0.0, 1e-6);
  EXPECT_NEAR(ratio.at(1), 1.0, 1e-6);
}

// A 20-node hexahedron smooths to its corners; the 12 mid-edge nodes take the means of the
// corners of their edges.
TEST_F(SolidRun, TwentyNodeHexahedronGetsItsMidEdgeNodes) {
  Stage st;
  st.x = cube();
  static constexpr int edges[12][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7},
                                       {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};
  for (const auto& e : edges) {
    Point p;
    for (int k = 0; k < 3; ++k) p[static_cast<std::size_t>(k)] = 0.5 * (st.x[static_cast<std::size_t>(e[0] - 1)][static_cast<std::size_t>(k)] + st.x[static_cast<std::size_t>(e[1] - 1)][static_cast<std::size_t>(k)]);
    st.x.push_back(p);
  }
  st.sets = [](RecordWriter& w) {
    set_header(w, 18, 1, "QUADRATIC");
    ints(w, {8, 20, 8, 0});
    elements(w, 1, 1, 20);
    reals(w, {0, 0, 0});
    reals(w, {0, 0, 0});
  };
  for (int p = 1; p <= 8; ++p) st.records.push_back(solid_record({}, 0.0, 10.0 * p));
  const ProgramRun r = convert(st, "#TOOL A\n#END\n");
  ASSERT_EQ(r.status, 0) << r.console;
  const auto vms = by_id(one(results(), "N_Eq_VM_St"));
  ASSERT_EQ(vms.size(), 20u);
  for (int j = 0; j < 12; ++j) {
    const double mean = 0.5 * (vms.at(edges[j][0])[0] + vms.at(edges[j][1])[0]);
    EXPECT_NEAR(vms.at(9 + j)[0], mean, 1e-4) << "edge " << j + 1;
  }
  EXPECT_GT(vms.at(7)[0], vms.at(1)[0]);  // the corners keep their own values
}

// A tetrahedron set of code 5 with its angle records, then a hexahedron set whose set
// angles (0, 90, 0) turn its local axis 3 to -y; and a code-5 set without angles before a
// header.
TEST_F(SolidRun, TetrahedraWithAndWithoutAngleRecords) {
  for (bool angles : {true, false}) {
    Stage st;
    st.x = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const auto c = cube(2.0);
    st.x.insert(st.x.end(), c.begin(), c.end());
    for (const Point& p : st.x) st.u.push_back({0.0, p[0] > 1.5 ? 0.2 * p[1] : 0.0, 0.0});
    st.sets = [angles](RecordWriter& w) {
      set_header(w, 5, 1, "TETS");
      ints(w, {1, 4, 8, 0});
      elements(w, 1, 1, 4);
      if (angles) {
        reals(w, {0, 0, 0});
        reals(w, {0, 0, 0});
      }
      solid_set(w, 18, "BRICKS", 1, 8, 5, {0, 90, 0});
    };
    st.records = {solid_record({1, 2, 3, 4, 5, 6}), solid_record({11, 12, 13, 14, 15, 16})};
    const ProgramRun r = convert(st, "#TOOL A\n#SOL3D\nSTRES G\nTHRAT G\n#END\n");
    ASSERT_EQ(r.status, 0) << r.console;
    const auto all = results();
    EXPECT_EQ(values_of(one(all, "G_Stress", 0)), (std::vector<double>{1, 2, 3, 4, 6, 5}));
    EXPECT_EQ(values_of(one(all, "G_Stress", 1)), (std::vector<double>{11, 12, 13, 14, 16, 15}));
    EXPECT_NEAR(values_of(one(all, "G_Th_Rat", 0)).at(0), 1.0, 1e-6);
    EXPECT_NEAR(values_of(one(all, "G_Th_Rat", 1)).at(0), 1.2, 1e-6);
  }
}

// The post-processor's point orders: eight points 1, 5, 7, 3, 2, 6, 8, 4; four points as
// corner values; a two-point prism as six points; a shell quadrilateral 1, 3, 4, 2; the
// shell shears as two scalars.
TEST_F(SolidRun, PointOrdersOfTheOutput) {
  Stage st;
  st.x = cube();
  for (const Point& p : cube(2.0)) st.x.push_back(p);
  for (const Point& p : std::vector<Point>{{4, 0, 0}, {5, 0, 0}, {4, 1, 0}, {4, 0, 1}, {5, 0, 1}, {4, 1, 1}})
    st.x.push_back(p);
  for (const Point& p : std::vector<Point>{{0, 0, 5}, {2, 0, 5}, {2, 2, 5}, {0, 2, 5}}) st.x.push_back(p);
  st.sets = [](RecordWriter& w) {
    solid_set(w, 18, "EIGHT", 8, 8, 1);
    solid_set(w, 18, "FOUR", 4, 8, 9);
    solid_set(w, 16, "WEDGE", 2, 6, 17);
    set_header(w, 6, 1, "SHELL");
    ints(w, {4, 4, 11});
    elements(w, 1, 23, 4);
    reals(w, {0});
  };
  for (int p = 1; p <= 8; ++p) st.records.push_back(solid_record({}, p));
  for (double v : {1.0, 1.0, 1.0, 5.0}) st.records.push_back(solid_record({v, 0, 0, 0, 0, 0}, v));
  for (double v : {7.0, 9.0}) st.records.push_back(solid_record({}, v));
  for (int p = 1; p <= 4; ++p) st.records.push_back(shell_record(0, {10.0 * p, 20.0 * p}, p));
  const ProgramRun r = convert(st, "#TOOL A\n#SOL3D\nSTRES G\nEQPST G\n#SHL3D\nSHEAR G\nEQPST G\n#END\n");
  ASSERT_EQ(r.status, 0) << r.console;
  const auto all = results();
  EXPECT_EQ(values_of(one(all, "G_Eq_Pl_St", 0)), (std::vector<double>{1, 5, 7, 3, 2, 6, 8, 4}));
  EXPECT_EQ(values_of(one(all, "G_Eq_Pl_St", 1)), (std::vector<double>{3, 5, 3, 1, 1, 3, 1, 0}));
  std::vector<double> sxx;
  for (const PostRow& row : one(all, "G_Stress", 1)->rows) sxx.push_back(row.values.at(0));
  EXPECT_EQ(sxx, (std::vector<double>{3, 5, 3, 1, 1, 3, 1, -1}));
  EXPECT_EQ(values_of(one(all, "G_Eq_Pl_St", 2)), (std::vector<double>{7, 7, 7, 9, 9, 9}));
  EXPECT_EQ(values_of(one(all, "G_Sh_EPS")), (std::vector<double>{1, 3, 4, 2}));
  EXPECT_EQ(values_of(one(all, "GQ_x")), (std::vector<double>{10, 30, 40, 20}));
  EXPECT_EQ(values_of(one(all, "GQ_y")), (std::vector<double>{20, 60, 80, 40}));
  EXPECT_TRUE(named(all, "G_Sh_Shears").empty());
  // The Gauss-point sets declare the written point counts.
  const std::string msh = read("sd_s1.post.res");  // the library puts the definitions there
  for (const char* decl : {"GaussPoints \"GPEIGHT\" ElemType Hexahedra \"EIGHT\"\nNumber Of Gauss Points: 8",
                           "GaussPoints \"GPFOUR\" ElemType Hexahedra \"FOUR\"\nNumber Of Gauss Points: 8",
                           "GaussPoints \"GPWEDGE\" ElemType Prism \"WEDGE\"\nNumber Of Gauss Points: 6",
                           "GaussPoints \"GPSHELL\" ElemType Quadrilateral \"SHELL\"\nNumber Of Gauss Points: 4"})
    EXPECT_NE(msh.find(decl), std::string::npos) << decl << "\n" << msh.substr(0, 600);
}

// Tool G: the stress lines, the nodal pressure after the nodal stresses, the plastic
// strain as stored at the points.
TEST_F(SolidRun, TextFormOfSolidResults) {
  Stage st;
  st.x = cube();
  st.sets = [](RecordWriter& w) { solid_set(w, 18, "B", 1, 8, 1); };
  st.records = {solid_record({1, 2, 3, 0, 0, 0}, -0.5)};
  const ProgramRun r = convert(st, "#TOOL G\n#SOL3D\nSTRES N G\nEQPST G\n#END\n");
  ASSERT_EQ(r.status, 0) << r.console;
  const std::string res = read("sd_s1.post.res");
  EXPECT_NE(res.find("Result \"G_Stress\" \"Time Step \"   0.1000E+01 Matrix OnGaussPoints \"GPB\"\n"
                     "ComponentNames \"S_xx\",\"S_yy\",\"S_zz\",\"S_xy\",\"S_yz\",\"S_xz\"\nValues\n"
                     "       1  0.1000E+01  0.2000E+01  0.3000E+01  0.0000E+00  0.0000E+00  0.0000E+00\nEnd Values\n"),
            std::string::npos)
      << res;
  EXPECT_NE(res.find("Result \"G_Eq_Pl_St\" \"Time Step \"   0.1000E+01 Scalar OnGaussPoints \"GPB\"\n"
                     "ComponentNames \"Eq. Plastic St.\"\nValues\n       1   -0.50000E+00\nEnd Values\n"),
            std::string::npos)
      << res;
  const std::size_t stress = res.find("Result \"N_Stress\""), pressure = res.find("Result \"N_Pressure\"");
  ASSERT_NE(pressure, std::string::npos) << res;
  EXPECT_LT(stress, pressure);
  EXPECT_NE(res.find("ComponentNames \"Pressure\"\nValues\n       1 -0.2000E+01\n", pressure), std::string::npos) << res;
  EXPECT_EQ(res.find("Result \"N_Pressure\"", pressure + 1), std::string::npos);
  EXPECT_NE(read("sd_s1.post.msh").find("MESH \"B\" dimension = 3 ElemType Hexahedra     Nnode =  8\n"),
            std::string::npos);
}

// Two stages whose sets share a section index but not their post variables: each set is
// written with its own descriptors, after its key results.
TEST_F(SolidRun, PostVariablesOfEachStage) {
  for (int stage = 1; stage <= 2; ++stage) {
    Stage st;
    st.x = cube();
    st.sets = [stage](RecordWriter& w) {
      set_header(w, 18, 1, "B");
      ints(w, {1, 8, stage == 1 ? 9 : 11, 0});
      ints(w, {1});
      post_names(w, stage == 1 ? 0 : 1, stage == 1 ? 0 : 3, {stage == 1 ? "Damage" : "Fibre", "d1", "d2", "d3", "", "", ""});
      elements(w, 7, 1, 8);
      reals(w, {0, 0, 0});
      reals(w, {0, 0, 0});
    };
    st.records = {solid_record({}, 0.25, 0.0, stage == 1 ? std::vector<double>{0.5} : std::vector<double>{1, 2, 3})};
    write_stage(dir_ / ("pv_s" + std::to_string(stage)), st);
  }
  const ProgramRun r = convert_files("#TOOL A\n#SOL3D\nEQPST G\n#END\n", "pv");
  ASSERT_EQ(r.status, 0) << r.console;
  const auto first = results("pv_s1.post.res"), second = results("pv_s2.post.res");
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[1].header.rfind("Result \"G_Eq_Pl_St\"", 0), 0u);
  EXPECT_EQ(first[2].header.rfind("Result \"Damage\"", 0), 0u);
  EXPECT_EQ(values_of(&first[2]), (std::vector<double>{0.5}));
  EXPECT_TRUE(named(second, "Damage").empty());
  EXPECT_EQ(values_of(one(second, "Fibre")), (std::vector<double>{1, 2, 3}));
}

// Refusals and guards of solid sets.
TEST_F(SolidRun, LocalAxesOptionOutsideTheRangeIsRefused) {
  Stage st;
  st.x = cube();
  st.sets = [](RecordWriter& w) { solid_set(w, 18, "B", 1, 8, 1, {0, 0, 0}, {0, 0, 0}, 7); };
  st.records = {solid_record({})};
  const ProgramRun r = convert(st, "#TOOL A\n#END\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.console.find("set B: local-axes option 7 outside 0..3"), std::string::npos) << r.console;
}

// Counts of a damaged set block that no record of the files can back are refused before
// they size anything.
struct DamagedSetCase {
  const char* name;
  std::function<void(RecordWriter&)> sets;
  std::vector<double> record;  // the step's one ".f16" record
  const char* message;
};

class DamagedSet : public SolidRun, public ::testing::WithParamInterface<DamagedSetCase> {};

TEST_P(DamagedSet, IsRefusedWithItsMessage) {
  Stage st;
  st.x = cube();
  st.sets = GetParam().sets;
  st.records = {GetParam().record};
  const ProgramRun r = convert(st, "#TOOL A\n#SOL3D\nSTRES G\nEQPST G\n#SHL3D\nFORCE G\n#END\n");
  EXPECT_EQ(r.status, 1) << r.console;
  EXPECT_NE(r.console.find(GetParam().message), std::string::npos) << r.console;
}

// A hexahedron set "B" of NGAUS points announcing NCOMP values per point, of which the one
// post variable "Damage" describes one.
void damage_brick(RecordWriter& w, int ngaus, int ncomp) {
  set_header(w, 18, 1, "B");
  ints(w, {ngaus, 8, ncomp, 0});
  ints(w, {1});
  post_names(w, 0, 0, {"Damage", "", "", "", "", "", ""});
  elements(w, 1, 1, 8);
  reals(w, {0, 0, 0});
  reals(w, {0, 0, 0});
}

const DamagedSetCase damaged_sets[] = {
    // The shell's values per point used to size the work arrays (16 GB) before the first
    // record was read.
    {"ShellValuesPastTheResults",
     [](RecordWriter& w) {
       set_header(w, 6, 1, "SHELL");
       ints(w, {4, 1, 2147483647});
       elements(w, 1, 1, 4);
       reals(w, {0});
     },
     shell_record(1.0),
     "set SHELL: 2147483647 values per point announced, the rest of the file holds 96 bytes"},
    // Post variables widen the table of point values by the extra values announced.
    {"PostValuesPastARecord",
     [](RecordWriter& w) { damage_brick(w, 1, 2147483647); },
     solid_record({}, 0.0, 0.0, {0.5}),
     "set B: 2147483647 values per point announced, more than a record holds"},
    // Values past the described ones used to widen the table of each of the set's points too
    // (here 17 GB).
    {"PostValuesPastTheDescribedOnes",
     [](RecordWriter& w) { damage_brick(w, 8, 268435455); },
     solid_record({}, 0.0, 0.0, {0.5}),
     "set B: 268435455 values per point announced, the rest of the file holds 80 bytes"},
};

INSTANTIATE_TEST_SUITE_P(Files, DamagedSet, ::testing::ValuesIn(damaged_sets),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SolidRun, SolidOfNoVolumeWritesFiniteValues) {
  Stage st;
  st.x = std::vector<Point>(8, Point{1, 1, 1});
  st.u = std::vector<Point>(8, Point{0.5, 0, 0});
  st.sets = [](RecordWriter& w) { solid_set(w, 18, "FLAT", 8, 8, 1); };
  for (int p = 0; p < 8; ++p) st.records.push_back(solid_record({1, 1, 1, 0, 0, 0}, 0.1, 2.0));
  const ProgramRun r = convert(st, "#TOOL G\n#SOL3D\nSTRES N G\nLOGST N G\nTHRAT N G\nVMISE N\n#END\n");
  ASSERT_EQ(r.status, 0) << r.console;
  const std::string res = read("sd_s1.post.res");
  for (const char* bad : {"nan", "NaN", "inf", "Inf", "*"}) EXPECT_EQ(res.find(bad), std::string::npos) << bad;
  EXPECT_NE(res.find("Result \"G_Th_Rat\""), std::string::npos);
}

// Shells with rotations: the in-plane strains of a stretched quadrilateral, the corners of
// six-node triangles smoothed and their mid-side nodes completed.
TEST_F(SolidRun, ShellStrainsAndSixNodeTriangles) {
  Stage st;
  st.x = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  st.u = {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {0, 0, 0}};
  for (const Point& p : std::vector<Point>{{0, 0, 1}, {2, 0, 1}, {0, 2, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}})
    st.x.push_back(p), st.u.push_back({0, 0, 0});
  st.sets = [](RecordWriter& w) {
    set_header(w, 6, 1, "QUAD");
    ints(w, {4, 4, 11});
    elements(w, 1, 1, 4);
    reals(w, {0});
    set_header(w, 7, 1, "TRIA");
    ints(w, {6, 3, 11});
    elements(w, 1, 5, 6);
    reals(w, {0});
  };
  for (int p = 0; p < 4; ++p) st.records.push_back(shell_record(0));
  for (double v : {10.0, 20.0, 30.0}) st.records.push_back(shell_record(v));
  const ProgramRun r = convert(st, "#TOOL A\n#SHL3D\nFORCE N\nLOGST G\n#END\n");
  ASSERT_EQ(r.status, 0) << r.console;
  const auto all = results();
  const std::vector<double> logs = values_of(one(all, "G_Sh_Log_St", 0));
  ASSERT_EQ(logs.size(), 12u);
  for (int p = 0; p < 4; ++p) {
    EXPECT_NEAR(logs[static_cast<std::size_t>(3 * p)], std::log(2.0), 1e-6);
    EXPECT_NEAR(logs[static_cast<std::size_t>(3 * p + 1)], 0.0, 1e-6);
    EXPECT_NEAR(logs[static_cast<std::size_t>(3 * p + 2)], -std::log(2.0), 1e-6);
  }
  EXPECT_EQ(values_of(one(all, "G_Sh_Log_St", 1)), (std::vector<double>(9, 0.0)));
  const auto forces = by_id(one(all, "N_Sh_Forces"));
  ASSERT_EQ(forces.size(), 10u);
  const double a = forces.at(5)[0], b = forces.at(6)[0], c = forces.at(7)[0];
  EXPECT_NE(a, b);
  EXPECT_NEAR(forces.at(8)[0], 0.5 * (a + b), 1e-4);
  EXPECT_NEAR(forces.at(9)[0], 0.5 * (b + c), 1e-4);
  EXPECT_NEAR(forces.at(10)[0], 0.5 * (c + a), 1e-4);
  EXPECT_EQ(forces.at(8).size(), 6u);  // a plane matrix: three forces and three zeros
}

// Membrane forces and moments of a shell with rotations are plane matrices announced as
// xx, yy, "V_zz=0", xy: the library's matrix lines (xx, yy, zz, xy, yz, xz) carry the xy
// values in the xy place; the text form writes the three values.
TEST_F(SolidRun, ShellPlaneMatricesKeepTheirShearInTheShearPlace) {
  Stage st;
  st.x = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  st.u = std::vector<Point>(4, Point{0, 0, 0});
  st.sets = [](RecordWriter& w) {
    set_header(w, 6, 1, "QUAD");
    ints(w, {4, 4, 11});
    elements(w, 1, 1, 4);
    reals(w, {0});
  };
  for (int p = 0; p < 4; ++p) st.records.push_back({1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 1});
  struct Case {
    const char* tool;
    bool binary;  // the binary reader takes one record per id: node results only
    std::vector<double> forces, moments;
  } cases[] = {
      {"A", false, {1, 2, 0, 3, 0, 0}, {4, 5, 0, 6, 0, 0}},
      {"B", true, {1, 2, 0, 3, 0, 0}, {4, 5, 0, 6, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    const std::string at = c.binary ? "N" : "N G";
    const ProgramRun r =
        convert(st, std::string("#TOOL ") + c.tool + "\n#SHL3D\nFORCE " + at + "\nMOMEN " + at + "\n#END\n");
    ASSERT_EQ(r.status, 0) << r.console;
    const auto all = c.binary ? binary_results(gunzip(dir_ / "sd_s1.post.bin")) : results();
    for (const char* name : {"N_Sh_Forces", "N_Sh_Moments", "G_Sh_Forces", "G_Sh_Moments"}) {
      if (c.binary && name[0] == 'G') continue;
      SCOPED_TRACE(name);
      const PostResult* res = one(all, name);
      ASSERT_NE(res, nullptr);
      ASSERT_EQ(res->rows.size(), 4u);
      for (const PostRow& row : res->rows) {
        const std::vector<double>& want = name[5] == 'F' ? c.forces : c.moments;
        ASSERT_EQ(row.values.size(), want.size());
        for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(row.values[k], want[k], 1e-6) << k;
      }
    }
  }
  const ProgramRun r = convert(st, "#TOOL G\n#SHL3D\nFORCE N G\n#END\n");
  ASSERT_EQ(r.status, 0) << r.console;
  const std::string res = read("sd_s1.post.res");
  EXPECT_NE(res.find("ComponentNames \"N_xx\",\"N_yy\",\"V_zz=0\",\"N_xy\"\nValues\n"
                     "       1    0.10000E+01    0.20000E+01    0.30000E+01\n"),
            std::string::npos)
      << res;
}

// 2-D solids: a vertical strip (x in [1, 2], y in [0, 4]) of four elements, whose faces are
// its long sides, so that every element's direction is along x.
Stage strip(int type) {
  Stage st;
  st.ndime = 2;
  for (int j = 0; j <= 4; ++j) st.x.push_back({1.0, double(j), 0.0});
  for (int j = 0; j <= 4; ++j) st.x.push_back({2.0, double(j), 0.0});
  st.sets = [type](RecordWriter& w) {
    set_header(w, 3, 4, "STRIP");
    ints(w, {type, 2, 4, 6});
    for (int e = 1; e <= 4; ++e) ints(w, {1, e, e + 5, e + 6, e + 1});
  };
  for (int p = 0; p < 16; ++p) st.records.push_back({0, 0, 0, 0, -1e-3, 0});
  return st;
}

TEST_F(SolidRun, PlaneStrainsSheetStrainsAndThicknessRatio) {
  Stage st = strip(2);
  for (const Point& p : st.x) st.u.push_back({0.1 * p[0], 0.0, 0.0});
  ProgramRun r = convert(st, "#TOOL A\n#SOL2D\nLOGST G\nSHTST G\nTHRAT G\nEQPST G\n#END\n");
  ASSERT_EQ(r.status, 0) << r.console;
  auto all = results();
  const std::vector<double> logs = values_of(one(all, "G_Log_St")), sheet = values_of(one(all, "G_Sht_St")),
                            ratio = values_of(one(all, "G_Th_Rat"));
  ASSERT_EQ(ratio.size(), 16u);
  for (std::size_t p = 0; p < 16; ++p) {
    EXPECT_NEAR(logs[3 * p], std::log(1.1), 1e-6);
    EXPECT_NEAR(logs[3 * p + 1], 0.0, 1e-6);
    EXPECT_NEAR(logs[3 * p + 2], 0.0, 1e-6);
    EXPECT_NEAR(sheet[3 * p], 0.0, 1e-6);
    EXPECT_NEAR(sheet[3 * p + 1], 0.0, 1e-6);
    EXPECT_NEAR(sheet[3 * p + 2], std::log(1.1), 1e-6);
    EXPECT_NEAR(ratio[p], 1.1, 1e-6);
  }
  EXPECT_EQ(values_of(one(all, "G_Eq_Pl_St")), std::vector<double>(16, 0.0));  // -1e-3 written 0
  // Axisymmetric: every radius grows by 1.2.
  st = strip(3);
  for (const Point& p : st.x) st.u.push_back({0.2 * p[0], 0.0, 0.0});
  r = convert(st, "#TOOL A\n#SOL2D\nLOGST G\n#END\n");
  ASSERT_EQ(r.status, 0) << r.console;
  all = results();
  const std::vector<double> hoop = values_of(one(all, "G_Log_St"));
  ASSERT_EQ(hoop.size(), 48u);
  for (std::size_t p = 0; p < 16; ++p) EXPECT_NEAR(hoop[3 * p + 2], std::log(1.2), 1e-6);
}

// The outline's faces and the directions of a few meshes, built on the set alone.
morvtojux::POST_SET quad_set(const std::vector<std::array<int, 4>>& elems) {
  morvtojux::POST_SET s;
  s.NNODE = 4;
  s.NELEM = static_cast<int>(elems.size());
  s.LNODS.assign(4, s.NELEM);
  for (int e = 1; e <= s.NELEM; ++e)
    for (int k = 1; k <= 4; ++k) s.LNODS(k, e) = elems[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(k - 1)];
  s.ELDIR.assign(2, s.NELEM, 0.0);
  return s;
}

morvtojux::Table2<double> coordinates(const std::vector<std::array<double, 2>>& x) {
  morvtojux::Table2<double> c;
  c.assign(2, static_cast<int>(x.size()));
  for (int n = 1; n <= c.cols; ++n) {
    c(1, n) = x[static_cast<std::size_t>(n - 1)][0];
    c(2, n) = x[static_cast<std::size_t>(n - 1)][1];
  }
  return c;
}

TEST(BoundaryDirections, StripSquareDiskAndInconsistentOrientation) {
  // A 10 x 1 rectangle of ten elements counter-clockwise from the lower left corner.
  std::vector<std::array<double, 2>> x;
  for (int i = 0; i <= 10; ++i) x.push_back({double(i), 0.0});
  for (int i = 0; i <= 10; ++i) x.push_back({double(i), 1.0});
  std::vector<std::array<int, 4>> elems;
  for (int e = 1; e <= 10; ++e) elems.push_back({e, e + 1, e + 12, e + 11});
  morvtojux::POST_SET s = quad_set(elems);
  std::vector<int> lseg;
  ASSERT_EQ(morvtojux::SURF03(s, lseg), 22);
  EXPECT_EQ(std::vector<int>(lseg.begin(), lseg.begin() + 6), (std::vector<int>{1, 2, 12, 1, 13, 12}));
  EXPECT_EQ(std::vector<int>(lseg.begin() + 22, lseg.begin() + 28), (std::vector<int>{22, 21, 11, 22, 10, 11}));
  morvtojux::CPDIRT(s, coordinates(x));
  for (int e = 1; e <= 10; ++e) {
    EXPECT_NEAR(s.ELDIR(1, e), 0.0, 1e-12);
    EXPECT_NEAR(s.ELDIR(2, e), -1.0, 1e-12);
  }
  // The unit square of one element.
  morvtojux::POST_SET sq = quad_set({{1, 2, 3, 4}});
  morvtojux::CPDIRT(sq, coordinates({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  EXPECT_NEAR(sq.ELDIR(1, 1), -0.70710678, 1e-8);
  EXPECT_NEAR(sq.ELDIR(2, 1), 0.70710678, 1e-8);
  // A disk of eight triangles around its centre: one smooth side, direction (0, 1).
  std::vector<std::array<double, 2>> d = {{0, 0}};
  for (int k = 0; k < 8; ++k) d.push_back({std::cos(k * M_PI / 4), std::sin(k * M_PI / 4)});
  morvtojux::POST_SET disk;
  disk.NNODE = 3;
  disk.NELEM = 8;
  disk.LNODS.assign(3, 8);
  for (int e = 1; e <= 8; ++e) {
    disk.LNODS(1, e) = 1;
    disk.LNODS(2, e) = e + 1;
    disk.LNODS(3, e) = e % 8 + 2;
  }
  disk.ELDIR.assign(2, 8, 0.0);
  morvtojux::CPDIRT(disk, coordinates(d));
  for (int e = 1; e <= 8; ++e) EXPECT_EQ(disk.ELDIR(2, e), 1.0);
  // Two squares of opposite orientation: the shared side 2-5 counts twice and the chain
  // goes on where a segment has no predecessor; every segment is listed once.
  morvtojux::POST_SET twisted = quad_set({{1, 2, 5, 4}, {2, 3, 6, 5}});
  std::swap(twisted.LNODS(2, 2), twisted.LNODS(4, 2));
  ASSERT_EQ(morvtojux::SURF03(twisted, lseg), 8);
  std::map<std::pair<int, int>, int> seen;
  for (std::size_t p = 0; p < lseg.size(); p += 2) ++seen[{lseg[p], lseg[p + 1]}];
  EXPECT_EQ(seen.size(), 7u);
  EXPECT_EQ((seen[{2, 5}]), 2);
}

}  // namespace

}  // namespace solid_results_test
