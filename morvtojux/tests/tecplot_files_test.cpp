// Tecplot point files (tool T): the variable list, the node lines of the mesh and step
// files, the zone headers, every zone with its own nodes (checked by a reader of the point
// format), the zone of each kind of set, and a tarsk run converted and loaded by ParaView's
// Tecplot reader.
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
#include "writers/post_meshes.hpp"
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

// One zone of a Tecplot point file as a reader of the format takes it.
struct TecZone {
  std::string title;
  std::string type;                       // "" for an ordered zone
  std::vector<std::vector<double>> nodes;  // the node values, NVARS each
  std::vector<std::vector<int>> elements;  // zone node numbers, from 1
};

// The value of KEY= in a zone header ("" when absent).
std::string header_value(const std::string& head, const std::string& key) {
  const std::size_t p = head.find(" " + key + "=");
  if (p == std::string::npos) return "";
  std::size_t a = p + key.size() + 2;
  while (a < head.size() && head[a] == ' ') ++a;
  if (head[a] == '"') return head.substr(a + 1, head.find('"', a + 1) - a - 1);
  return head.substr(a, head.find(' ', a) - a);
}

// Reads a point-format file: the title, the variable list, then zones, each a header line, its
// node values (free format: NVARS values a node, over as many lines as they take) and, for a
// finite-element zone, one line of zone node numbers per element. A header that shares data
// with another zone (D=, VARSHARELIST, CONNECTIVITYSHAREZONE) fails the test: every zone holds
// its own nodes.
std::vector<TecZone> read_tecplot(const std::string& text, int& nvars) {
  const std::vector<std::string> lines = lines_of(text);
  std::vector<TecZone> zones;
  EXPECT_GE(lines.size(), 2u);
  if (lines.size() < 2) return zones;
  EXPECT_EQ(lines[0].rfind("title = \"", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("VARIABLES = ", 0), 0u) << lines[1];
  nvars = static_cast<int>(std::count(lines[1].begin(), lines[1].end(), '"') / 2);
  std::size_t at = 2;
  while (at < lines.size()) {
    const std::string& head = lines[at++];
    EXPECT_EQ(head.rfind("ZONE ", 0), 0u) << head;
    if (head.rfind("ZONE ", 0) != 0) return zones;
    for (const char* shared : {" D=", "VARSHARELIST", "CONNECTIVITYSHAREZONE"})
      EXPECT_EQ(head.find(shared), std::string::npos) << head;
    TecZone z;
    z.title = header_value(head, "T");
    const bool fe = header_value(head, "F") == "FEPOINT";
    if (!fe) {
      EXPECT_EQ(header_value(head, "F"), "POINT") << head;
    }
    z.type = fe ? header_value(head, "ET") : "";
    const int n = std::atoi(header_value(head, fe ? "N" : "I").c_str());
    const int e = fe ? std::atoi(header_value(head, "E").c_str()) : 0;
    std::vector<double> values;
    while (static_cast<int>(values.size()) < n * nvars && at < lines.size()) {
      const std::vector<double> v = numbers(lines[at++]);
      values.insert(values.end(), v.begin(), v.end());
    }
    EXPECT_EQ(static_cast<int>(values.size()), n * nvars) << head;
    for (int k = 0; k + nvars <= static_cast<int>(values.size()); k += nvars)
      z.nodes.emplace_back(values.begin() + k, values.begin() + k + nvars);
    const std::size_t corners = z.type == "LINESEG" ? 2 : z.type == "TRIANGLE" ? 3 : z.type == "BRICK" ? 8 : 4;
    for (int k = 0; k < e && at < lines.size(); ++k) {
      std::vector<int> element;
      for (double v : numbers(lines[at++])) {
        element.push_back(static_cast<int>(v));
        EXPECT_TRUE(v >= 1 && v <= n) << head << ": element node " << v;
      }
      EXPECT_EQ(element.size(), corners) << head;
      z.elements.push_back(element);
    }
    EXPECT_EQ(static_cast<int>(z.elements.size()), e) << head;
    zones.push_back(std::move(z));
  }
  return zones;
}

// The model nodes (node n at x = n) of a zone's element lines.
std::vector<std::vector<int>> model_elements(const TecZone& z) {
  std::vector<std::vector<int>> out;
  for (const std::vector<int>& e : z.elements) {
    std::vector<int> nodes;
    for (int k : e) nodes.push_back(static_cast<int>(z.nodes[static_cast<std::size_t>(k - 1)][0]));
    out.push_back(nodes);
  }
  return out;
}

// The model nodes (node n at x = n) a zone holds, in its order.
std::vector<int> model_nodes(const TecZone& z) {
  std::vector<int> out;
  for (const std::vector<double>& v : z.nodes) out.push_back(static_cast<int>(v[0]));
  return out;
}

// A converter context of NPOIN nodes (node n at (n, 2n, 3n) in 3-D) in a test folder.
class TecplotFiles : public FolderTest {
 protected:
  void model(int ndime, int npoin) {
    morvtojux::POST_MODEL& d = c.m.model;
    d.TITLE = "Tecplot fixture of a";
    d.full_title = "Tecplot fixture of a title longer than twenty characters";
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
  // Each zone holds its own nodes: the bar nodes 1 and 2, the shell nodes 3 to 8 (zone nodes
  // 1 to 6); the element lines number them in the zone.
  ASSERT_EQ(mesh.size(), 2u + (1u + 2u + 1u) + (1u + 6u + 4u));
  // The whole title, not its first 20 characters.
  EXPECT_EQ(mesh[0], "title = \" At time:   0.00000E+00  Tecplot fixture of a title longer than twenty characters\"");
  EXPECT_EQ(mesh[1], "VARIABLES = \"X\" \"Y\" \"Z\" ");
  EXPECT_EQ(mesh[2], "ZONE T=\"BAR\" N=     2 E=     1 ET=LINESEG       F=FEPOINT");
  EXPECT_EQ(mesh[3], "  0.1000E+01  0.2000E+01  0.3000E+01");
  EXPECT_EQ(mesh[5], "       1       2");
  EXPECT_EQ(mesh[6], "ZONE T=\"SHELLS6\" N=     6 E=     4 ET=TRIANGLE      F=FEPOINT");
  EXPECT_EQ(mesh[7], "  0.3000E+01  0.6000E+01  0.9000E+01");
  const std::vector<std::string> sub(mesh.begin() + 13, mesh.end());
  EXPECT_EQ(sub, (std::vector<std::string>{"       1       4       6", "       4       2       5",
                                           "       4       5       6", "       6       5       3"}));
  int nvars = 0;
  const std::vector<TecZone> mesh_zones = read_tecplot(read("stl000.dat"), nvars);
  EXPECT_EQ(nvars, 3);
  ASSERT_EQ(mesh_zones.size(), 2u);
  EXPECT_EQ(model_elements(mesh_zones[1]),
            (std::vector<std::vector<int>>{{3, 6, 8}, {6, 4, 7}, {6, 7, 8}, {8, 7, 5}}));

  step_values(0.25);
  morvtojux::TECRES(c.m, stem(), true);
  const std::vector<std::string> step = lines_of(read("stl001.dat"));
  ASSERT_EQ(step.size(), 2u + (1u + 2u * 2u + 1u) + (1u + 2u * 6u + 4u));
  EXPECT_EQ(step[0], "title = \" At time:   0.25000E+00  Tecplot fixture of a title longer than twenty characters\"");
  EXPECT_EQ(step[1],
            "VARIABLES = \"X\" \"Y\" \"Z\" \"U\" \"V\" \"W\" \"XX\" \"YY\" \"ZZ\" \"VX\" \"VY\" \"VZ\" \"WEARW\" "
            "\"GAP\" \"MGAP\" \"BPRES\" \"T_For\" \"T_EQP\" \"N_xx\" \"N_yy\" \"N_xy\" \"M_xx\" \"M_yy\" \"M_xy\" "
            "\"ThRat\" ");
  // 25 values per node: a line of 20 and a line of 5.
  EXPECT_EQ(step[3].size(), 240u);
  EXPECT_EQ(step[4].size(), 60u);
  EXPECT_EQ(step[7], "       1       2");
  EXPECT_EQ(step[8], "ZONE T=\"SHELLS6\" N=     6 E=     4 ET=TRIANGLE      F=FEPOINT");
  EXPECT_EQ(step[21], "       1       4       6");
  const std::vector<TecZone> zones = read_tecplot(read("stl001.dat"), nvars);
  EXPECT_EQ(nvars, 25);
  ASSERT_EQ(zones.size(), 2u);
  EXPECT_EQ(zones[0].title, "BAR");
  EXPECT_EQ(model_nodes(zones[0]), (std::vector<int>{1, 2}));
  EXPECT_EQ(model_nodes(zones[1]), (std::vector<int>{3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(model_elements(zones[0]), (std::vector<std::vector<int>>{{1, 2}}));
  // Node 1: on the bar only (bar-local 1), zeros in the shell places.
  EXPECT_EQ(zones[0].nodes[0], (std::vector<double>{1, 2, 3, 1, 0, -1, 2, 2, 2, 10, 0, 0, 0, 0, 0, 0, 1001, 2001,
                                                    0, 0, 0, 0, 0, 0, 0}));
  // Node 4: the second shell corner (shell-local 2) with wear, gaps and the binder pressure.
  EXPECT_EQ(zones[1].nodes[1], (std::vector<double>{4, 8, 12, 4, 0, -4, 8, 8, 8, 40, 0, 0, 0.5, 0.25, 0.125, 7, 0,
                                                    0, 1002, 2002, 3002, 4002, 5002, 6002, 7002}));

  // The next step file of the stage; a new mesh file starts the count again.
  morvtojux::TECRES(c.m, stem(), true);
  EXPECT_TRUE(exists("stl002.dat"));
  morvtojux::TECMESH(c.m, stem());
  morvtojux::TECRES(c.m, stem(), true);
  EXPECT_EQ(lines_of(read("stl001.dat")), step);
}

// A 2-D model: two coordinates, one rotation; the nodes 1 and 3 of both sets are written in
// both zones, node 5 of no set in the ordered zone of free nodes.
TEST_F(TecplotFiles, TwoDimensionalModel) {
  model(2, 5);
  add_set(3, "PLATE", 4, {{1, 2, 3, 4}});
  add_set(2, "TIE", 2, {{1, 3}});
  c.m.config.NODAL.set("EULER", 1);
  finish({});
  c.m.model.EULEN.assign(1, 5, 0.5);
  morvtojux::TECMESH(c.m, stem());
  const std::vector<std::string> mesh = lines_of(read("stl000.dat"));
  ASSERT_EQ(mesh.size(), 2u + (1u + 2u + 1u) + (1u + 4u + 1u) + (1u + 1u));
  EXPECT_EQ(mesh[1], "VARIABLES = \"X\" \"Y\" ");
  EXPECT_EQ(mesh[2], "ZONE T=\"TIE\" N=     2 E=     1 ET=LINESEG       F=FEPOINT");
  EXPECT_EQ(mesh[4], "  0.3000E+01  0.6000E+01");
  EXPECT_EQ(mesh[5], "       1       2");
  EXPECT_EQ(mesh[6], "ZONE T=\"PLATE\" N=     4 E=     1 ET=QUADRILATERAL F=FEPOINT");
  EXPECT_EQ(mesh[11], "       1       2       3       4");
  EXPECT_EQ(mesh[12], "ZONE T=\"Free nodes\" I=     1 F=POINT");
  EXPECT_EQ(mesh[13], "  0.5000E+01  0.1000E+02");
  step_values(1.0);
  morvtojux::TECRES(c.m, stem(), true);
  const std::vector<std::string> step = lines_of(read("stl001.dat"));
  // The truss and 2-D solid names of the default keys; their places hold zeros here.
  EXPECT_EQ(step[1], "VARIABLES = \"X\" \"Y\" \"U\" \"V\" \"XX\" \"YY\" \"ALPHA\" \"T_For\" \"T_EQP\" \"EPS\" \"VMS\" ");
  int nvars = 0;
  const std::vector<TecZone> zones = read_tecplot(read("stl001.dat"), nvars);
  ASSERT_EQ(zones.size(), 3u);
  EXPECT_EQ(model_nodes(zones[0]), (std::vector<int>{1, 3}));
  EXPECT_EQ(model_nodes(zones[1]), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(model_nodes(zones[2]), (std::vector<int>{5}));
  EXPECT_EQ(zones[2].type, "");
  // A node's line is the same in every zone that holds it.
  EXPECT_EQ(zones[0].nodes[1], (std::vector<double>{3, 6, 3, -3, 6, 3, 0.5, 0, 0, 0, 0}));
  EXPECT_EQ(zones[1].nodes[2], zones[0].nodes[1]);
  EXPECT_EQ(zones[2].nodes[0], (std::vector<double>{5, 10, 5, -5, 10, 5, 0.5, 0, 0, 0, 0}));
}

// Every mesh of a file has a name of its own: a rigid body and the contact surface of its faces
// share their set's name, a body may be named as a deformable set. The names go to the meshes
// of the post-processor files and to the Tecplot zones.
TEST_F(TecplotFiles, RigidBodiesAndSurfacesGetMeshNamesOfTheirOwn) {
  struct Set {
    int group;
    const char* name;
    bool surface;  // a contact surface of ".f18"
    int master;
  };
  struct Case {
    const char* what;
    std::vector<Set> sets;
    std::vector<std::string> names;  // of the group-10 sets, in order
  };
  const std::vector<Case> cases = {
      {"distinct names stay", {{12, "SHEET", false, 0}, {10, "PUNCH", false, 0}, {10, "DIE", true, 0}}, {"PUNCH", "DIE"}},
      {"a body and the surface of its faces",
       {{12, "SHEET", false, 0}, {10, "PUNCH", false, 9}, {10, "PUNCH", true, 0}},
       {"PUNCH", "PUNCH_SURFACE"}},
      {"a wall named as the tube it crushes", {{6, "WALL", false, 0}, {10, "WALL", false, 0}, {10, "WALL", true, 0}},
       {"WALL_2", "WALL_SURFACE"}},
      {"two bodies of one name", {{10, "TOOL", false, 0}, {10, "TOOL", false, 0}}, {"TOOL", "TOOL_2"}},
      {"a surface named as a body's master-node mesh",
       {{10, "DIE", false, 9}, {10, "MN_DIE", true, 0}},
       {"DIE", "MN_DIE_SURFACE"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    c.m.sets = morvtojux::SET_STORE();
    model(3, 9);
    for (const Set& set : k.sets) {
      POST_SET& s = add_set(set.group, set.name, 3, {{1, 2, 3}});
      s.KSHAP = 2;
      s.ISEQ = set.surface ? 101 : 0;
      s.MASTR = set.master;
    }
    EXPECT_EQ(morvtojux::rigid_mesh_names(c.m), k.names);
  }
  // The Tecplot zones take those names.
  finish({});
  morvtojux::TECMESH(c.m, stem());
  int nvars = 0;
  const std::vector<TecZone> zones = read_tecplot(read("stl000.dat"), nvars);
  std::vector<std::string> titles;
  for (const TecZone& z : zones) titles.push_back(z.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"DIE", "MN_DIE_SURFACE", "Free nodes"}));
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
  // The zone holds the nodes its element lines use; the others follow as free nodes.
  std::vector<int> used;
  for (const char* l : zc.lines)
    for (double v : numbers(l)) used.push_back(static_cast<int>(v));
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());
  char head[128];
  std::snprintf(head, sizeof head, "ZONE T=\"SET\" N=%6zu E=%6zu ET=%-13s F=FEPOINT", used.size(), zc.lines.size(),
                zc.word);
  EXPECT_EQ(mesh[2], head);
  int nvars = 0;
  const std::vector<TecZone> zones = read_tecplot(read("stl000.dat"), nvars);
  ASSERT_EQ(zones.size(), 2u);
  EXPECT_EQ(model_nodes(zones[0]), used);
  std::vector<std::vector<int>> expected;
  for (const char* l : zc.lines) {
    std::vector<int> row;
    for (double v : numbers(l)) row.push_back(static_cast<int>(v));
    expected.push_back(row);
  }
  EXPECT_EQ(model_elements(zones[0]), expected);
  EXPECT_EQ(zones[1].title, "Free nodes");
  EXPECT_EQ(zones[1].nodes.size(), 30u - used.size());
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
                         "  Two steel bars pulled at their free end\"");
  EXPECT_EQ(step[1], "VARIABLES = \"X\" \"Y\" \"Z\" \"U\" \"V\" \"W\" \"XX\" \"YY\" \"ZZ\" \"T_For\" \"T_EQP\" ");
  EXPECT_EQ(step[2], "ZONE T=\"BAR\" N=     3 E=     2 ET=LINESEG       F=FEPOINT");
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

// ParaView's Tecplot reader on the mesh file and a step file of the rigid brick run: every
// zone is a block of its own, the bricks with their twelve nodes and the master node in the
// zone of free nodes.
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
        "    print('FILE', name, data.GetNumberOfBlocks())\n"
        "    for b in range(data.GetNumberOfBlocks()):\n"
        "        block = data.GetBlock(b)\n"
        "        print('BLOCK', data.GetMetaData(b).Get(data.NAME()), block.GetNumberOfPoints(),\n"
        "              block.GetNumberOfCells())\n"
        "        points = block.GetPoints()\n"
        "        arrays = block.GetPointData()\n"
        "        print('POINT1 %g %g %g' % points.GetPoint(0))\n"
        "        for k in range(arrays.GetNumberOfArrays()):\n"
        "            print('ARRAY %s %g' % (arrays.GetArrayName(k), arrays.GetArray(k).GetValue(0)))\n");
  const std::string last = "run_s1l001.dat";
  const ProgramRun pv = run(python, "load.py run_s1l000.dat " + last);
  ASSERT_EQ(pv.status, 0) << pv.console;
  const std::string out = pv.console;
  // The mesh file: the bricks (12 nodes, 2 cells; node 1 at the origin), then the master node.
  EXPECT_NE(out.find("FILE run_s1l000.dat 2\nBLOCK BRICK 12 2\nPOINT1 0 0 0\nBLOCK Free nodes 1 1\n"),
            std::string::npos)
      << out;
  // The step file's arrays are the result names of its variable line, with the values of each
  // zone's first node as written.
  int nvars = 0;
  const std::vector<TecZone> zones = read_tecplot(read(last), nvars);
  ASSERT_EQ(zones.size(), 2u);
  ASSERT_EQ(nvars, 9);
  std::string expected = "FILE " + last + " 2\n";
  const char* names[] = {"U", "V", "W", "XX", "YY", "ZZ"};
  for (const TecZone& z : zones) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "BLOCK %s %zu %zu\nPOINT1 %g %g %g\n", z.title.c_str(), z.nodes.size(),
                  z.elements.empty() ? z.nodes.size() : z.elements.size(), z.nodes[0][0], z.nodes[0][1],
                  z.nodes[0][2]);
    expected += buf;
    for (int k = 0; k < 6; ++k) {
      std::snprintf(buf, sizeof buf, "ARRAY %s %g\n", names[k], z.nodes[0][static_cast<std::size_t>(3 + k)]);
      expected += buf;
    }
  }
  EXPECT_NE(out.find(expected), std::string::npos) << out << "\nexpected:\n" << expected;
}

#endif

namespace tecplot_files_test {

}  // namespace

}  // namespace tecplot_files_test
