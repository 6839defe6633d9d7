// Tecplot point files (tool T): the variable list, the node lines of the mesh and step
// files, the zone headers and sharing lists, the zone of each kind of set, and a tarsk run
// converted and loaded by ParaView's Tecplot reader.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/element_sets.hpp"
#include "post_files.hpp"
#include "result_fixture.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/record_file.hpp"
#include "veldran/testing/run_in_folder.hpp"
#include "writers/tecplot_files.hpp"

namespace {

using namespace morvtojux_test;
using morvtojux::POST_SET;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

std::vector<double> numbers(const std::string& text) {
  std::vector<double> out;
  std::istringstream in(text);
  double v;
  while (in >> v) out.push_back(v);
  return out;
}

// A converter context of NPOIN nodes (node n at (n, 2n, 3n) in 3-D) in a test folder.
class TecplotFiles : public FolderTest {
 protected:
  void model(int ndime, int npoin) {
    morvtojux::POST_MODEL& d = c.m.model;
    d.TITLE = "Tecplot fixture";
    d.NDIME = ndime;
    d.NDOFN = ndime;
    d.NPOIN = npoin;
    d.LABEL.resize(static_cast<std::size_t>(npoin));
    d.COORD.assign(ndime, npoin);
    for (int n = 1; n <= npoin; ++n) {
      d.LABEL[static_cast<std::size_t>(n - 1)] = 100 + n;
      for (int j = 1; j <= ndime; ++j) d.COORD(j, n) = j * n;
    }
    d.COORO = d.COORD;
    d.LWRIT.assign(static_cast<std::size_t>(npoin), 0);
    c.m.post.tool_in_force = morvtojux::TOOL_T;
  }
  // A set of GROUP whose element e has the nodes NODES[e].
  POST_SET& add_set(int group, const std::string& name, int nnode, const std::vector<std::vector<int>>& nodes) {
    morvtojux::GROUP_STORE& g = c.m.sets.groups[static_cast<std::size_t>(group)];
    g.sets.emplace_back();
    POST_SET& s = g.sets.back();
    s.SNAME = veldran_pad(name);
    s.NNODE = nnode;
    s.NELEM = static_cast<int>(nodes.size());
    s.LNODS.assign(std::max(nnode, static_cast<int>(nodes.empty() ? 0 : nodes[0].size())), s.NELEM);
    for (int e = 1; e <= s.NELEM; ++e)
      for (std::size_t k = 0; k < nodes[static_cast<std::size_t>(e - 1)].size(); ++k)
        s.LNODS(static_cast<int>(k) + 1, e) = nodes[static_cast<std::size_t>(e - 1)][k];
    return s;
  }
  static std::string veldran_pad(const std::string& name) { return name + std::string(30 - name.size(), ' '); }
  // Node maps; the nodal values of GROUP are 1000 r + (group-local node) in row r of NNC rows.
  void finish(std::initializer_list<std::pair<int, int>> nodal_rows) {
    for (int group = 1; group <= 16; ++group)
      if (!c.m.sets.groups[static_cast<std::size_t>(group)].sets.empty())
        morvtojux::build_node_map(c.m.sets.groups[static_cast<std::size_t>(group)], group, c.m.model.NPOIN);
    for (const auto& [group, rows] : nodal_rows) {
      morvtojux::GROUP_STORE& g = c.m.sets.groups[static_cast<std::size_t>(group)];
      g.NNC = rows;
      g.VNODE.assign(rows, g.NUSED);
      for (int j = 1; j <= g.NUSED; ++j)
        for (int r = 1; r <= rows; ++r) g.VNODE(r, j) = 1000.0 * r + j;
    }
  }
  std::string stem() const { return (dir_ / "st").string(); }
  // The step values: displacement (n, 0, -n) of node n, velocity 10 n in x.
  void step_values(double time) {
    morvtojux::POST_MODEL& d = c.m.model;
    d.VSTEP = time;
    d.DISPL.assign(d.NDIME, d.NPOIN);
    d.COORC.assign(d.NDIME, d.NPOIN);
    d.VELON.assign(d.NDIME, d.NPOIN);
    for (int n = 1; n <= d.NPOIN; ++n) {
      d.DISPL(1, n) = n;
      d.DISPL(d.NDIME, n) = -n;
      for (int j = 1; j <= d.NDIME; ++j) d.COORC(j, n) = d.COORD(j, n) + d.DISPL(j, n);
      d.VELON(1, n) = 10.0 * n;
    }
  }

  Converter c;
};

// Trusses (group 2) and six-node shell triangles (group 6) in 3-D, with 25 variables.
TEST_F(TecplotFiles, TwoGroupsInTheMeshAndStepFiles) {
  model(3, 8);
  add_set(2, "BAR", 2, {{1, 2}});
  add_set(6, "SHELLS6", 6, {{3, 4, 5, 6, 7, 8}});
  morvtojux::POST_CONFIG& cfg = c.m.config;
  cfg.NODAL.set("VELOC", 1);
  for (const char* k : {"WEAR", "GAPS", "PRESS"}) cfg.CONTA.set(k, 1);
  cfg.SHL3D.set("THRAT", 1);
  finish({{2, 2}, {6, 7}});
  morvtojux::CONT_DB& ct = c.m.contact;
  ct.WEARN.assign(8, 0.0);
  ct.WEARN[3] = 0.5;
  ct.GAPSC.assign(2, 8, 0.0);
  ct.GAPSC(1, 4) = 0.25;
  ct.GAPSC(2, 4) = 0.125;
  ct.PRESC.assign(2, 8, 0.0);
  ct.PRESC(1, 4) = 7.0;
  ct.PRESC(2, 4) = 9.0;

  morvtojux::TECMESH(c.m, stem());
  const std::vector<std::string> mesh = lines_of(read("stl000.dat"));
  ASSERT_EQ(mesh.size(), 3u + 8u + 1u + 1u + 4u);
  EXPECT_EQ(mesh[0], "title = \" At time:   0.00000E+00  Tecplot fixture     \"");
  EXPECT_EQ(mesh[1], "VARIABLES = \"X\" \"Y\" \"Z\" ");
  EXPECT_EQ(mesh[2], "ZONE T=\"   BAR\" N=     8 E=     1 ET=LINESEG       F=FEPOINT");
  EXPECT_EQ(mesh[3], "  0.1000E+01  0.2000E+01  0.3000E+01");
  EXPECT_EQ(mesh[11], "       1       2");
  EXPECT_EQ(mesh[12], "ZONE T=\"SHELLS6\" N=     8 E=     4 ET=TRIANGLE      F=FEPOINT D=(001,002,003)");
  const std::vector<std::string> sub(mesh.begin() + 13, mesh.end());
  EXPECT_EQ(sub, (std::vector<std::string>{"       3       6       8", "       6       4       7",
                                           "       6       7       8", "       8       7       5"}));

  step_values(0.25);
  morvtojux::TECRES(c.m, stem(), true);
  const std::vector<std::string> step = lines_of(read("stl001.dat"));
  ASSERT_EQ(step.size(), 3u + 2u * 8u + 1u + 1u + 4u);
  EXPECT_EQ(step[0], "title = \" At time:   0.25000E+00  Tecplot fixture     \"");
  EXPECT_EQ(step[1],
            "VARIABLES = \"X\" \"Y\" \"Z\" \"U\" \"V\" \"W\" \"XX\" \"YY\" \"ZZ\" \"VX\" \"VY\" \"VZ\" \"WEARW\" "
            "\"GAP\" \"MGAP\" \"BPRES\" \"T_For\" \"T_EQP\" \"N_xx\" \"N_yy\" \"N_xy\" \"M_xx\" \"M_yy\" \"M_xy\" "
            "\"ThRat\" ");
  // 25 values per node: a line of 20 and a line of 5.
  EXPECT_EQ(step[3].size(), 240u);
  EXPECT_EQ(step[4].size(), 60u);
  auto node = [&](int n) { return numbers(step[static_cast<std::size_t>(2 * n + 1)] + step[static_cast<std::size_t>(2 * n + 2)]); };
  // Node 1: on the bar only (bar-local 1), zeros in the shell places.
  EXPECT_EQ(node(1), (std::vector<double>{1, 2, 3, 1, 0, -1, 2, 2, 2, 10, 0, 0, 0, 0, 0, 0, 1001, 2001,
                                          0, 0, 0, 0, 0, 0, 0}));
  // Node 4: the second shell corner (shell-local 2) with wear, gaps and the binder pressure.
  EXPECT_EQ(node(4), (std::vector<double>{4, 8, 12, 4, 0, -4, 8, 8, 8, 40, 0, 0, 0.5, 0.25, 0.125, 7, 0, 0,
                                          1002, 2002, 3002, 4002, 5002, 6002, 7002}));
  const std::string share = "D=(001,002,003,004,005,006,007,008,009,010,011,012,013,014,015,016,017,018,019,020,"
                            "021,022,023,024,025)";
  EXPECT_EQ(step[20], "ZONE T=\"SHELLS6\" N=     8 E=     4 ET=TRIANGLE      F=FEPOINT " + share +
                          std::string(384 - share.size(), ' '));
  EXPECT_EQ(step[19], "       1       2");
  EXPECT_EQ(step[21], "       3       6       8");

  // The next step file of the stage; a new mesh file starts the count again.
  morvtojux::TECRES(c.m, stem(), true);
  EXPECT_TRUE(exists("stl002.dat"));
  morvtojux::TECMESH(c.m, stem());
  morvtojux::TECRES(c.m, stem(), true);
  EXPECT_EQ(lines_of(read("stl001.dat")), step);
}

// A 2-D model: two coordinates, one rotation, the coordinate sharing list padded to 15.
TEST_F(TecplotFiles, TwoDimensionalModel) {
  model(2, 4);
  add_set(3, "PLATE", 4, {{1, 2, 3, 4}});
  add_set(2, "TIE", 2, {{1, 3}});
  c.m.config.NODAL.set("EULER", 1);
  finish({});
  c.m.model.EULEN.assign(1, 4, 0.5);
  morvtojux::TECMESH(c.m, stem());
  const std::vector<std::string> mesh = lines_of(read("stl000.dat"));
  ASSERT_EQ(mesh.size(), 3u + 4u + 1u + 1u + 1u);
  EXPECT_EQ(mesh[1], "VARIABLES = \"X\" \"Y\" ");
  EXPECT_EQ(mesh[2], "ZONE T=\"   TIE\" N=     4 E=     1 ET=LINESEG       F=FEPOINT");
  EXPECT_EQ(mesh[8], "ZONE T=\"PLATE\" N=     4 E=     1 ET=QUADRILATERAL F=FEPOINT D=(001,002)    ");
  EXPECT_EQ(mesh[9], "       1       2       3       4");
  step_values(1.0);
  morvtojux::TECRES(c.m, stem(), true);
  const std::vector<std::string> step = lines_of(read("stl001.dat"));
  // The truss and 2-D solid names of the default keys; their places hold zeros here.
  EXPECT_EQ(step[1], "VARIABLES = \"X\" \"Y\" \"U\" \"V\" \"XX\" \"YY\" \"ALPHA\" \"T_For\" \"T_EQP\" \"EPS\" \"VMS\" ");
  EXPECT_EQ(numbers(step[4]), (std::vector<double>{2, 4, 2, -2, 4, 2, 0.5, 0, 0, 0, 0}));
}

// The zone of one set by group, dimension and node count; element 1's nodes are 11, 12, ...
struct ZoneCase {
  const char* name;
  int group;
  int ndime;
  int nnode;
  int kshap;
  const char* word;  // element type word; empty: the set has no zone
  std::vector<const char*> lines;  // element lines
};

void PrintTo(const ZoneCase& zc, std::ostream* os) { *os << zc.name; }

class ZoneShapes : public TecplotFiles, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(ZoneShapes, HeaderAndElementLines) {
  const ZoneCase& zc = GetParam();
  model(zc.ndime, 30);
  std::vector<int> nodes;
  for (int k = 1; k <= zc.nnode; ++k) nodes.push_back(10 + k);
  POST_SET& s = add_set(zc.group, "SET", zc.nnode, {nodes});
  s.KSHAP = zc.kshap;
  if (zc.group == 12) {
    s.LNODS.assign(9, 1);  // triangles keep their neighbours' nodes after their own
    for (int k = 1; k <= zc.nnode; ++k) s.LNODS(k, 1) = 10 + k;
  }
  finish({});
  morvtojux::TECMESH(c.m, stem());
  const std::vector<std::string> mesh = lines_of(read("stl000.dat"));
  ASSERT_GE(mesh.size(), 33u);
  if (*zc.word == '\0') {
    EXPECT_EQ(mesh[2], "ZONE T=\"Nodes\" I=    30 F=POINT");
    EXPECT_EQ(mesh.size(), 33u);
    return;
  }
  char head[128];
  std::snprintf(head, sizeof head, "ZONE T=\"   SET\" N=    30 E=%6zu ET=%-13s F=FEPOINT", zc.lines.size(), zc.word);
  EXPECT_EQ(mesh[2], head);
  const std::vector<std::string> lines(mesh.begin() + 33, mesh.end());
  std::vector<std::string> expected;
  for (const char* l : zc.lines) {
    std::string row;
    for (double v : numbers(l)) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%8d", static_cast<int>(v));
      row += buf;
    }
    expected.push_back(row);
  }
  EXPECT_EQ(lines, expected);
}

const ZoneCase zone_cases[] = {
    {"SixNodeSolidIsABrick", 5, 3, 6, 0, "BRICK", {"11 12 13 13 14 15 16 16"}},
    {"TwentyNodeSolidByItsCorners", 5, 3, 20, 0, "BRICK", {"11 12 13 14 15 16 17 18"}},
    {"Tetrahedron", 5, 3, 4, 0, "TETRAHEDRON", {"11 12 13 14"}},
    {"SixNodeTriangleOfA2DSolidByItsCorners", 3, 2, 6, 0, "TRIANGLE", {"11 12 13"}},
    {"EightNodeQuadrilateralByItsCorners", 3, 2, 8, 0, "QUADRILATERAL", {"11 12 13 14"}},
    {"SixNodeShellTriangleInFour", 6, 3, 6, 0, "TRIANGLE", {"11 14 16", "14 12 15", "14 15 16", "16 15 13"}},
    {"ThreeNodeBeamByItsEnds", 8, 3, 3, 0, "LINESEG", {"11 13"}},
    {"TwoNodeShellOfRevolution", 9, 2, 2, 0, "TRIANGLE", {"11 12 11"}},
    {"SheetTriangleWithoutNeighbours", 12, 3, 3, 0, "TRIANGLE", {"11 12 13"}},
    {"RigidFacetOfFourNodes", 10, 3, 4, 2, "QUADRILATERAL", {"11 12 13 14"}},
    {"RigidCellOfFourNodes", 10, 3, 4, 3, "TETRAHEDRON", {"11 12 13 14"}},
    {"RigidSegment", 10, 2, 2, 2, "LINESEG", {"11 12"}},
    {"RigidSingleNodesHaveNoZone", 10, 3, 1, 1, "", {}},
    {"RigidSixNodeCellHasNoZone", 10, 3, 6, 3, "", {}},
    {"ParticlesHaveNoZone", 16, 3, 1, 0, "", {}},
};

INSTANTIATE_TEST_SUITE_P(Sets, ZoneShapes, ::testing::ValuesIn(zone_cases),
                         [](const auto& info) { return std::string(info.param.name); });

#if defined(TARSK_EXE)

class TecplotRun : public FolderTest {
 protected:
  ProgramRun tarsk_and_convert(const std::string& data, const std::string& dir, const std::string& cfg,
                               const std::string& args) {
    write("run.dat", slurp(dir + "/" + data));
    const ProgramRun t = run(TARSK_EXE, "INP=run.dat OUT=run");
    EXPECT_EQ(t.status, 0) << t.console;
    write("mrv.cfg", cfg);
    write("answers.txt", "");
    return run(MORVTOJUX_EXE, args + " < answers.txt");
  }
};

std::string e12_4(double v) {
  return veldran::format_edit("E12.4", v).substr(0, 12);
}

// The two-bar truss run: frequency 2 converts the second and fourth of its five steps.
TEST_F(TecplotRun, TrussRunWithFrequencyTwo) {
  const ProgramRun r = tarsk_and_convert("truss_run.dat", MORVTOJUX_TEST_DATA, "#TOOL T\n#END\n", "run 2");
  ASSERT_EQ(r.status, 0) << r.console;
  std::vector<std::string> dat;
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    if (e.path().extension() == ".dat" && e.path().filename() != "run.dat") dat.push_back(e.path().filename().string());
  std::sort(dat.begin(), dat.end());
  EXPECT_EQ(dat, (std::vector<std::string>{"run_s1l000.dat", "run_s1l001.dat", "run_s1l002.dat"}));

  // The second step's time and displacements as ".f17" holds them.
  veldran::RecordReader f17(dir_ / "run_s1.f17");
  int headers = 0;
  double time = 0.0;
  std::vector<double> u;
  while (f17.next_record()) {
    if (f17.record_size() != 13 || ++headers < 2) continue;
    f17.get_int();
    time = f17.get_real();
    for (int n = 0; n < 3; ++n) {
      ASSERT_TRUE(f17.next_record());
      u.push_back(f17.get_real());
    }
    break;
  }
  ASSERT_EQ(u.size(), 3u);
  const std::vector<std::string> step = lines_of(read("run_s1l001.dat"));
  ASSERT_EQ(step.size(), 3u + 3u + 2u);
  EXPECT_EQ(step[0], "title = \" At time: " + veldran::format_edit("E13.5", time).substr(0, 13) +
                         "  Two steel bars pulle\"");
  EXPECT_EQ(step[1], "VARIABLES = \"X\" \"Y\" \"Z\" \"U\" \"V\" \"W\" \"XX\" \"YY\" \"ZZ\" \"T_For\" \"T_EQP\" ");
  EXPECT_EQ(step[2], "ZONE T=\"   BAR\" N=     3 E=     2 ET=LINESEG       F=FEPOINT");
  for (int n = 0; n < 3; ++n) {
    const std::string& line = step[3 + static_cast<std::size_t>(n)];
    ASSERT_EQ(line.size(), 11u * 12u) << line;
    const double x = 1000.0 * n;
    EXPECT_EQ(line.substr(0, 12), e12_4(x));
    EXPECT_EQ(line.substr(36, 12), e12_4(u[static_cast<std::size_t>(n)])) << "node " << n + 1;
    EXPECT_EQ(line.substr(72, 12), e12_4(x + u[static_cast<std::size_t>(n)])) << "node " << n + 1;
  }
  EXPECT_EQ(step[6], "       1       2");
  EXPECT_EQ(step[7], "       2       3");
  const std::vector<std::string> mesh = lines_of(read("run_s1l000.dat"));
  ASSERT_EQ(mesh.size(), 8u);
  EXPECT_EQ(mesh[1], "VARIABLES = \"X\" \"Y\" \"Z\" ");
}

// ParaView's Tecplot reader on the mesh file and a step file of the rigid brick run.
TEST_F(TecplotRun, ParaViewLoadsTheFiles) {
  std::string python;
  for (const char* p : {"/usr/bin/python3", "python3"})
    if (std::system((std::string(p) + " -c 'import paraview.simple' > /dev/null 2>&1").c_str()) == 0) {
      python = p;
      break;
    }
  if (python.empty()) GTEST_SKIP() << "python3-paraview is not installed: ParaView's Tecplot reader is not tried";
  // Frequency 2: the step at the end of the flight.
  const ProgramRun r = tarsk_and_convert("e2e/rigid_brick.dat", TARSK_TEST_DATA, "#TOOL T\n#END\n", "run 2");
  ASSERT_EQ(r.status, 0) << r.console;
  write("load.py",
        "import sys\n"
        "from paraview import simple, servermanager\n"
        "for name in sys.argv[1:]:\n"
        "    reader = simple.TecplotReader(FileNames=[name])\n"
        "    data = servermanager.Fetch(reader)\n"
        "    block = data.GetBlock(0)\n"
        "    points = block.GetPoints()\n"
        "    arrays = block.GetPointData()\n"
        "    print('FILE', name, block.GetNumberOfPoints(), block.GetNumberOfCells())\n"
        "    print('POINT2 %g %g %g' % points.GetPoint(1))\n"
        "    for k in range(arrays.GetNumberOfArrays()):\n"
        "        print('ARRAY %s %g' % (arrays.GetArrayName(k), arrays.GetArray(k).GetValue(1)))\n");
  const std::string last = "run_s1l001.dat";
  const ProgramRun pv = run(python, "load.py run_s1l000.dat " + last);
  ASSERT_EQ(pv.status, 0) << pv.console;
  const std::string out = pv.console;
  // Both files: 13 points (12 corners and the master node), two bricks; node 2 at (1, 0, 0).
  EXPECT_NE(out.find("FILE run_s1l000.dat 13 2\nPOINT2 1 0 0\nFILE"), std::string::npos) << out;
  // The step file's arrays are the result names of its variable line, with node 2's values
  // as written.
  const std::vector<std::string> step = lines_of(read(last));
  const std::vector<double> node2 = numbers(step[4]);
  ASSERT_EQ(node2.size(), 9u);
  std::string arrays;
  const char* names[] = {"U", "V", "W", "XX", "YY", "ZZ"};
  for (int k = 0; k < 6; ++k) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "ARRAY %s %g\n", names[k], node2[static_cast<std::size_t>(3 + k)]);
    arrays += buf;
  }
  EXPECT_EQ(step[1], "VARIABLES = \"X\" \"Y\" \"Z\" \"U\" \"V\" \"W\" \"XX\" \"YY\" \"ZZ\" ");
  EXPECT_NE(out.find("FILE " + last + " 13 2\nPOINT2 1 0 0\n" + arrays), std::string::npos) << out;
}

#endif

namespace tecplot_files_test {

}  // namespace

}  // namespace tecplot_files_test
