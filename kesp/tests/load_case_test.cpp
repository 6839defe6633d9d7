// Loads of a load case: point loads, self-weight, face loads, the dynamic data and the
// element load echo.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/element_store.hpp"
#include "kesp_fixture.hpp"
#include "solid3d/load_case.hpp"

namespace kesp::test::load_case_test {

namespace {

// A column of n unit hexahedra along z; level L holds nodes 4L+1..4L+4. The element at
// level i (from 1) is numbered numbers[i - 1].
Model column_model(const std::vector<int>& numbers) {
  Model m;
  const int n = static_cast<int>(numbers.size());
  // The first two sizes are the node and element counts. Five levels give 4 * 6 = 24 nodes, the
  // NPOIN that the point-load messages quote.
  m.sizes = std::to_string(4 * (n + 1)) + " " + std::to_string(n) + " 1 1 1 1 1 0 5 0 0 0 0";
  m.elements.clear();
  for (int i = 0; i < n; ++i) {
    // The records stand in level order while their numbers follow the given list, so number and
    // height can differ. Level i (from 0) takes nodes 4i + 1 to 4i + 8, so the top four nodes of
    // an element are the bottom four of the next one.
    m.elements += std::to_string(numbers[static_cast<std::size_t>(i)]) + " 1 1 10.0 6 1 8 2 1 ";
    for (int a = 1; a <= 8; ++a) m.elements += " " + std::to_string(4 * i + a);
    m.elements += "\n";
  }
  m.coordinates.clear();
  const char* corners[4] = {"0 0", "1 0", "1 1", "0 1"};
  for (int level = 0; level <= n; ++level) {
    for (int c = 0; c < 4; ++c) {
      m.coordinates += std::to_string(4 * level + c + 1) + " " + corners[c] + " " + std::to_string(level) + "\n";
    }
  }
  return m;
}

// A simple material whose density is rho.
std::string material_with_density(int number, const std::string& rho) {
  std::string text = steel_material(number);
  // The fixture's steel must contain the text 7.8e-9: without it find returns npos and replace
  // throws std::out_of_range. Six is the length of that text, not of rho, so rho may be longer or
  // shorter.
  text.replace(text.find("7.8e-9"), 6, rho);
  return text;
}

// One element: a unit cube, or the given coordinates of its 8 nodes.
Model cube_model(const std::string& coordinates = "") {
  Model m;
  m.sizes = "8 1 1 1 1 1 1 0 5 0 0 0 0";
  m.elements = "1 1 1 10.0 6 1 8 2 1  1 2 3 4 5 6 7 8\n";
  m.coordinates = coordinates.empty() ? "1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n5 0 0 1\n6 1 0 1\n7 1 1 1\n8 0 1 1\n"
                                      : coordinates;
  // Density 2.0 with a volume of 1 makes the expected weight a plain product, 2 times gravity.
  m.materials = material_with_density(1, "2.0");
  return m;
}

// A tetrahedron on the unit right corner.
Model tetra_model() {
  Model m;
  m.sizes = "4 1 1 1 1 1 1 0 5 0 0 0 0";
  m.elements = "1 1 1 10.0 6 1 4 1 1  1 2 3 4\n";
  m.coordinates = "1 0 0 0\n2 1 0 0\n3 0 1 0\n4 0 0 1\n";
  return m;
}

// The head of a load case: title, phases and the control record.
std::string case_head(const std::string& control, const std::string& phases = "1 1") {
  // These are records 1 to 3 of the file, so the first record of load data is record 4; the
  // expected messages count from there. In phases the first number is the phase count and the next
  // the flag of phase 1, so "1 0" leaves that phase inactive.
  return "LOAD CASE ONE\n" + phases + "\n" + control + "\n";
}

}  // namespace

class LoadCase : public KespRun {
 protected:
  std::string read_loads() {
    // A model must be loaded first, because k_ is dereferenced. An empty result means that the
    // reading ran to its end; otherwise it is the text of the stop.
    return stop_of([this] { loadps3d_(*k_); });
  }
  // Column 1 of RLOAD of an element.
  std::vector<double> loads(int element) {
    // This call has to come first: NEVAB and RLOAD take no element number and are read for the
    // element named here. NEVAB is then 24 for a hexahedron and 12 for a tetrahedron.
    base5o_v3d_(*k_, element);
    std::vector<double> v;
    for (int i = 1; i <= k_->ent.NEVAB; ++i) v.push_back(k_->mat.RLOAD(i, 1));
    return v;
  }
  void clear_folder() {
    // The object goes before the files, since its units may still hold some of them open.
    // Afterwards k_ is null until the next model is loaded.
    k_.reset();
    for (const auto& f : std::filesystem::directory_iterator(dir_)) std::filesystem::remove_all(f.path());
  }
};

// A load goes to one element only, though neighbours share nodes. Node 9 is local node 5 of
// element 2, so its x load lands at index 3 * 4 + 1 = 13. Node 13 is local node 1 of element 3, so
// its y load lands at index 2, although element 5 also holds it and comes earlier in the file.
TEST_F(LoadCase, PointLoads) {
  struct Entry {
    // index counts from 1 through the element's nodes with three directions each: 3 * (local node
    // - 1) + direction.
    int element, index;
    double value;
  };
  // The list of pairs has no count: the record of node NPOIN ends it, loaded or not. So the cases
  // that are read finish with node 24, and without it the reader takes the closing title for a
  // node number.
  struct Case {
    std::string name, pairs;
    std::vector<Entry> expected;  // every other entry of every element is 0
    std::string stop;
  };
  // Elements at levels 1..5 are numbered 1, 2, 5, 3, 4: node 9 is held by elements 2 and 5,
  // node 13 by elements 5 and 3.
  const std::vector<Case> cases = {
      {"two pairs on one node add, node NPOIN applied", "5\n1 2 3\n5\n10 20 30\n24\n0 0 7\nEND\n",
       {{1, 13, 11.0}, {1, 14, 22.0}, {1, 15, 33.0}, {4, 24, 7.0}}, ""},
      {"the lowest-numbered element that holds the node", "9\n1 0 0\n13\n0 2 0\n24\n0 0 0\nEND\n",
       {{2, 13, 1.0}, {3, 2, 2.0}}, ""},
      {"a list that runs into the closing title", "5\n1 2 3\nEND OF LOADS\n", {},
       "ERROR READING 't.dts', RECORD 6: 'END' is not an integer; EXPECTED the node number of a point load "
       "of load case 1 (the list ends with the record of node NPOIN = 24, zero loads if it carries none)"},
      {"node 0", "5\n1 2 3\n0\n1 1 1\n", {}, "ERROR IN LOAD CASE 1, RECORD 6: POINT-LOAD NODE 0 OUTSIDE 1..24"},
      {"node NPOIN + 1", "25\n1 1 1\n", {}, "ERROR IN LOAD CASE 1, RECORD 4: POINT-LOAD NODE 25 OUTSIDE 1..24"},
      {"end of file before node NPOIN", "5\n1 2 3\n", {}, "end of file; EXPECTED the node number of a point load of load case 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new model for each case keeps the loads of the previous one out of the sums.
    clear_folder();
    Kesp& k = model_loaded(column_model({1, 2, 5, 3, 4}));
    records("c.dts", case_head("0 1 1 0 0 0 0") + c.pairs);
    const std::string stop = read_loads();
    if (!c.stop.empty()) {
      EXPECT_NE(stop.find(c.stop), std::string::npos) << stop;
      EXPECT_NE(console_.str().find(c.stop), std::string::npos);
      continue;
    }
    ASSERT_EQ(stop, "");
    for (int el = 1; el <= 5; ++el) {
      std::vector<double> expected(24, 0.0);
      for (const Entry& x : c.expected) {
        if (x.element == el) expected[static_cast<std::size_t>(x.index - 1)] = x.value;
      }
      // Exact comparison works because the values are small whole numbers, which doubles hold
      // without rounding. The expected zeros also show that no second element received a share of
      // the load.
      EXPECT_EQ(loads(el), expected) << "element " << el;
    }
    EXPECT_EQ(k.ent.NIND4, 1);
  }
}

TEST_F(LoadCase, CaseWithoutLoadsEchoesEveryElement) {
  model_loaded();
  // With no load flag set, the record after the control record is already the closing title. It
  // ends up in TITLE, while the echo shows the first title. The second control value, 3, is the
  // number of increments.
  records("c.dts", case_head("0 3 0 0 0 0 0") + "CLOSING TITLE IS NOT ECHOED\n");
  ASSERT_EQ(read_loads(), "");
  EXPECT_EQ(k_->ent.NIND4, 3);
  EXPECT_EQ(veldran::trim_right(k_->ent.TITLE), "CLOSING TITLE IS NOT ECHOED");
  // Closing the units writes out any buffered text, so the listing is complete when it is read
  // back.
  k_->units.close_all();
  const std::vector<std::string> echo = lines_from("t.mec.sal", "ECHO OF THERMAL LOADS");
  auto caption = [](std::string text) {
    // resize pads with dots to 41 characters but would cut a longer caption, so each text passed
    // here has to fit.
    text.resize(41, '.');
    return "      " + text + ".....:";
  };
  const std::string zeros = "  0.0000E+00";
  std::string zero_line;
  // An element row holds 24 totals, three directions for 8 nodes, each 12 characters wide.
  for (int i = 0; i < 24; ++i) zero_line += zeros;
  const std::vector<std::string> expected = {
      "                  ECHO OF THERMAL LOADS DATA FOLLOWS :",
      "          =================================================",
      "",
      "",
      std::string(30, '-') + " LOAD NUMBER:     1 " + std::string(30, '-'),
      "",
      "",
      "0LOAD CASE ONE" + std::string(59, ' '),
      "",
      caption("NUMBER OF INCREMENTS") + "      3",
      caption("POINTS LOADS") + "  NO ",
      caption("GRAVITY LOADS") + "  NO ",
      caption("FACE LOAD") + "  NO ",
      caption("TYPE OF LOAD") + "  STATIC    ",
      "",
      std::string(80, '-'),
      "",
      "",
      "0      NUMERO TOTAL DE CARGAS POR ELEMENTO",
      "",
      "",
      "      1     " + zero_line,
      "      2     " + zero_line,
  };
  // The whole list is compared, not just its start, so an extra line after the element rows fails
  // the test too.
  EXPECT_EQ(echo, expected);
}

// The weight data are a record of three angles and gravity, then a record with the number of
// loaded phases followed by the phase. So "1 2" asks for phase 2, which is refused because the
// model has one phase.
TEST_F(LoadCase, SelfWeight) {
  struct Case {
    std::string name, composite, materials;
    int nmats;
    std::string phases, weight;
    double fx, fz;  // force at every node
    std::string stop;
  };
  // Density 2 * gravity 9.81 * volume 1 = 19.62, shared evenly by 8 nodes: 2.4525 each.
  const double w = 2.0 * 9.81 / 8.0;
  const std::string dense = material_with_density(1, "2.0");
  // Densities mix by the fractions of the composite: 0.4 * 2.0 + 0.6 * 7.0 = 5.0, which gives 5.0
  // * 9.81 / 8 = 6.13125 per node.
  const std::vector<Case> cases = {
      {"along -z", "1 CL 1\n1 1.0\n", dense, 1, "1 1", "0 0 0 9.81\n1 1\n", 0.0, -w, ""},
      {"turned onto -x", "1 CL 1\n1 1.0\n", dense, 1, "1 1", "90 90 30 9.81\n1 1\n", -w, 0.0, ""},
      {"mixed densities", "1 CL 2\n1 0.4 2 0.6\n", dense + material_with_density(2, "7.0"), 2, "1 1",
       "0 0 0 9.81\n1 1\n", 0.0, -5.0 * 9.81 / 8.0, ""},
      {"phase not active", "1 CL 1\n1 1.0\n", dense, 1, "1 0", "0 0 0 9.81\n1 1\n", 0.0, 0.0,
       "ERROR: FASE NO ACTIVA CON PESO"},
      {"no density", "1 CL 1\n1 1.0\n", material_with_density(1, "0.0"), 1, "1 1", "0 0 0 9.81\n1 1\n", 0.0, 0.0,
       "ERROR : NO PUEDO RESOLVER CON DENSIDAD NULA: MATERIAL COMPUESTO 1 DEL ELEMENTO 1"},
      {"phase outside 0..NFASE", "1 CL 1\n1 1.0\n", dense, 1, "1 1", "0 0 0 9.81\n1 2\n", 0.0, 0.0,
       "ERROR IN LOAD CASE 1, RECORD 5: PHASE 2 OUTSIDE 0..1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_folder();
    Model model = cube_model();
    model.composites = c.composite;
    model.materials = c.materials;
    // The fifth size is the number of material groups and has to match c.materials; the mixture
    // brings two.
    model.sizes = "8 1 1 1 " + std::to_string(c.nmats) + " 1 1 0 5 0 0 0 0";
    model_loaded(model);
    records("c.dts", case_head("0 1 0 1 0 0 0", c.phases) + c.weight + "'END'\n");
    const std::string stop = read_loads();
    if (!c.stop.empty()) {
      EXPECT_EQ(stop, c.stop);
      EXPECT_NE(console_.str().find(c.stop), std::string::npos);
      continue;
    }
    ASSERT_EQ(stop, "");
    const std::vector<double> f = loads(1);
    for (int a = 0; a < 8; ++a) {
      // The tolerance is needed because the cosine of 90 degrees does not come out as an exact
      // zero in doubles, which leaves tiny remainders in the turned case.
      EXPECT_NEAR(f[static_cast<std::size_t>(3 * a)], c.fx, 1e-12) << a;
      EXPECT_NEAR(f[static_cast<std::size_t>(3 * a + 1)], 0.0, 1e-12) << a;
      EXPECT_NEAR(f[static_cast<std::size_t>(3 * a + 2)], c.fz, 1e-12) << a;
    }
  }
}

TEST_F(LoadCase, SelfWeightEcho) {
  model_loaded(cube_model());
  records("c.dts", case_head("0 1 0 1 0 0 0") + "0 0 0 9.81\n1 1\n'END'\n");
  ASSERT_EQ(read_loads(), "");
  k_->units.close_all();
  const std::vector<std::string> echo = lines_from("t.mec.sal", "* ---- FI");
  // ASSERT rather than EXPECT, because a shorter echo would make the indexing below read past the
  // end.
  ASSERT_GE(echo.size(), 3u);
  EXPECT_EQ(echo[0], " * ---- FI ---- THETA ---- HI ----- GRAVY ---- *");
  EXPECT_EQ(echo[1], "     0.000     0.000     0.000     9.810");
  EXPECT_EQ(echo[2], "  Fases Cargadas:      1");
}

// Nodal forces are the traction integrated against the shape functions, so they depend on the
// shape of the face and not only on its area. The face data are the number of faces, the element,
// the nodes of the face and three traction components per node, in the order of those nodes.
TEST_F(LoadCase, FaceLoads) {
  struct Case {
    std::string name;
    Model model;
    std::string faces;
    std::vector<std::vector<double>> forces;  // per element node: force (x, y, z); empty: no stop expected
    std::string stop;
  };
  const std::string trapezoid =
      "1 0 0 0\n2 2 0 0\n3 1 1 0\n4 0 1 0\n5 0 0 1\n6 2 0 1\n7 1 1 1\n8 0 1 1\n";
  const std::vector<double> none = {0, 0, 0};
  // The square takes -4 * 1 in total, -1 per corner. The trapezoid has area 1.5 and takes 12 * 1.5
  // = 18, split 5, 5, 4, 4 because more of the area lies near its long side; an even split would
  // give 4.5. On the tetrahedron A / 12 is 1/24 and the tractions sum to (12, 24, 0), so node 1
  // gets (12 + 12, 24, 0) / 24 = (1, 1, 0).
  const std::vector<Case> cases = {
      {"uniform traction on a unit-cube face", cube_model(), "1\n1\n5 6 7 8\n0 0 -4 0 0 -4 0 0 -4 0 0 -4\n",
       {none, none, none, none, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}}, ""},
      {"uniform traction on a trapezoid", cube_model(trapezoid), "1\n1\n1 2 3 4\n0 0 12 0 0 12 0 0 12 0 0 12\n",
       {{0, 0, 5}, {0, 0, 5}, {0, 0, 4}, {0, 0, 4}, none, none, none, none}, ""},
      // Linear traction on a triangle of area 1/2: f_a = A/12 (t_a + sum of t).
      {"linear traction on a tetrahedron face", tetra_model(), "1\n1\n1 2 3\n12 0 0 0 0 0 0 24 0\n",
       {{1, 1, 0}, {0.5, 1, 0}, {0.5, 2, 0}, none}, ""},
      {"face node the element does not hold", Model(), "1\n1\n5 6 7 9\n0 0 1 0 0 1 0 0 1 0 0 1\n", {},
       "ERROR IN LOAD CASE 1, RECORD 6: FACE NODE 9 IS NOT A NODE OF ELEMENT 1"},
      {"face element outside the mesh", Model(), "1\n3\n5 6 7 8\n", {},
       "ERROR IN LOAD CASE 1, RECORD 5: FACE ELEMENT 3 OUTSIDE 1..2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_folder();
    model_loaded(c.model);
    records("c.dts", case_head("0 1 0 0 1 0 0") + c.faces + "'END'\n");
    const std::string stop = read_loads();
    if (!c.stop.empty()) {
      EXPECT_EQ(stop, c.stop);
      continue;
    }
    ASSERT_EQ(stop, "");
    const std::vector<double> f = loads(1);
    // The sizes have to agree before f is indexed through the expected table, which has three
    // entries per node.
    ASSERT_EQ(f.size(), 3 * c.forces.size());
    for (std::size_t a = 0; a < c.forces.size(); ++a) {
      for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(f[3 * a + i], c.forces[a][i], 1e-13) << a << " " << i;
    }
  }
}

TEST_F(LoadCase, FaceLoadEcho) {
  model_loaded(cube_model());
  records("c.dts", case_head("0 1 0 0 1 0 0") + "1\n1\n5 6 7 8\n0 0 -4 0 0 -4 0 0 -4 0 0 -4\n'END'\n");
  ASSERT_EQ(read_loads(), "");
  k_->units.close_all();
  const std::vector<std::string> echo = lines_from("t.mec.sal", "NO. DE LADOS");
  // The twelve traction components print nine to a line, so those of the fourth node wrap onto a
  // line of their own.
  const std::vector<std::string> expected = {
      "0     NO. DE LADOS CARGAD =    1",
      "0     LISTA DE LADOS CARGADOS Y CARGAS APLIC",
      "         1         5    6    7    8",
      "     0.000     0.000    -4.000     0.000     0.000    -4.000     0.000     0.000    -4.000",
      "     0.000     0.000    -4.000",
  };
  ASSERT_GE(echo.size(), expected.size());
  // The 5 is the length of expected and has to follow it when a line is added.
  EXPECT_EQ(std::vector<std::string>(echo.begin(), echo.begin() + 5), expected);
}

}  // namespace kesp::test::load_case_test

namespace kesp::test::load_case_test {

TEST_F(LoadCase, PointLoadEcho) {
  model_loaded();
  // Node 12 is the last node of the default model, so this single pair also ends the list.
  records("c.dts", case_head("0 1 1 0 0 0 0") + "12\n1.5 -2 0\nEND\n");
  ASSERT_EQ(read_loads(), "");
  k_->units.close_all();
  const std::vector<std::string> echo = lines_from("t.mec.sal", "NODAL LOADS");
  // A negative number keeps the field of 12 characters by dropping the zero before the point, as
  // Fortran's E format does: -.200000E+01 beside 0.150000E+01.
  const std::vector<std::string> expected = {
      std::string(30, '-') + " NODAL LOADS " + std::string(30, '-'),
      "",
      "",
      "",
      "          ECHO OF NODAL POINT LOADS :",
      "          =========================",
      "",
      "          NODE          X-DIR          Y-DIR          Z-DIR",
      "",
      "           12    0.150000E+01    -.200000E+01    0.000000E+00",
      "",
      std::string(80, '-'),
  };
  ASSERT_GE(echo.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(echo.begin(), echo.begin() + static_cast<long>(expected.size())), expected);
}

// The dynamic data of a dynamic load case, read from "t.din".
class DynamicData : public LoadCase {
 protected:
  // Reads a dynamic load case of the two-hexahedron model with the given ".din" text.
  std::string read_dynamic(const std::string& din) {
    // This empties the folder, so both input files have to be written after it.
    clear_folder();
    model_loaded();
    write("t.din", din);
    records("c.dts", case_head("0 1 0 0 0 1 1") + "END\n");
    return read_loads();
  }
  std::vector<double> column(const FArray<double, 2>& a, int c, int rows) const {
    std::vector<double> v;
    for (int i = 1; i <= rows; ++i) v.push_back(a(i, c));
    return v;
  }
  std::vector<double> column(const FArray<double, 1>& a, int rows) const {
    std::vector<double> v;
    for (int i = 1; i <= rows; ++i) v.push_back(a(i));
    return v;
  }
};

// ISISM DTIME INSA NTIME IFMAS RAYLA RAYLB VNEWB VNEWG IFATLOAD PERIOD VNCIC0 REVER ALFEXP IFRPO
TEST_F(DynamicData, LoadFactorTable) {
  // With IFRPO 5 the table is a list of pairs, factor then time. Both are stored as differences:
  // the factors 0.5, 1.0, 1.0 become 0.5, 0.5, 0, and the second time step is 0.3 - 0.1. NTIME,
  // 12, takes the place of the increment count 1 from the control record.
  ASSERT_EQ(read_dynamic("0 0.1 3 12 1 0.5 0.25 0.25 0.5 0 0 2 0 1 5\n0.5 0.1 1.0 0.3 1.0 0.3\n"), "");
  const Kesp& k = *k_;
  EXPECT_EQ(k.ent.NIND4, 12);
  EXPECT_EQ(k.ent.DTIME, 0.1);
  EXPECT_EQ(k.ent.VNCICL, 2.0);
  EXPECT_EQ(column(k.mat.FACTDM, 4), (std::vector<double>{0.5, 0.5, 0.0, 0.0}));
  // In doubles 0.3 - 0.1 is not exactly 0.2, hence the tolerance.
  EXPECT_NEAR(k.mat.FACTDT(2), 0.2, 1e-15);
  std::vector<double> markers(16, 0.0);
  // Row 1 is marked, then the multiples of IFRPO. They go on to row 15 although NTIME is 12, so
  // the marker table needs room beyond NTIME.
  for (int r : {1, 5, 10, 15}) markers[static_cast<std::size_t>(r - 1)] = 1.0;
  EXPECT_EQ(column(k.mat.FLEC, 3, 16), markers);

  // IFRPO 0: every row holds its own output marker.
  ASSERT_EQ(read_dynamic("0 0.1 2 4 1 0 0 0.25 0.5 0 0 0 0 1 0\n0.5 0 1  1.0 0 0\n"), "");
  // The rows now have three values, the last being the marker. Column 1 of FLEC keeps the factors
  // as read, 0.5 and 1.0, not their differences.
  EXPECT_EQ(column(k_->mat.FLEC, 3, 4), (std::vector<double>{1.0, 0.0, 0.0, 0.0}));
  EXPECT_EQ(column(k_->mat.FLEC, 1, 4), (std::vector<double>{0.5, 1.0, 0.0, 0.0}));
}

TEST_F(DynamicData, Accelerogram) {
  struct Case {
    std::string name, din;
    std::vector<double> acl1, acl2;  // first rows of both columns
  };
  std::string hundredth;  // a(t) = (100 t)^2 sampled every 0.01
  for (int j = 0; j <= 10; ++j) hundredth += std::to_string(0.01 * j) + " " + std::to_string(j * j) + " 0\n";
  // The second record holds the number of points, a scale and the resampling flag; a point is a
  // time and two accelerations. In the first case step 0.05 falls halfway between points, giving
  // 0.5 between 0 and 1. In the second, time 0.025 lies between the values 4 and 9 and gives 6.5,
  // not the curve's 6.25, since interpolation is linear. With flag 0 the uneven times play no part
  // and 1, 2, 3 are just scaled to 2, 4, 6.
  const std::vector<Case> cases = {
      {"resampled at the record's own half steps", "1 0.05 5 4 1 0 0 0.25 0.5 0 0 0 0 1 0\n3 1.0 1\nHEAD\n0 0 0 0.1 1 2 0.2 0 0\n",
       {0, 0.5, 1, 0.5, 0}, {0, 1, 2, 1, 0}},
      {"resampled at a step longer than the record's", "1 0.025 5 4 1 0 0 0.25 0.5 0 0 0 0 1 0\n11 1.0 1\nHEAD\n" + hundredth,
       {0, 6.5, 25, 56.5, 100}, {0, 0, 0, 0, 0}},
      {"used at its own points, scaled", "1 0.05 2 4 1 0 0 0.25 0.5 0 0 0 0 1 0\n3 2.0 0\nHEAD\n0 1 0 0.3 2 0 0.7 3 -1\n",
       {2, 4, 6}, {0, 0, -2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(read_dynamic(c.din), "");
    const int rows = static_cast<int>(c.acl1.size());
    const std::vector<double> a1 = column(k_->mat.ACL, 1, rows), a2 = column(k_->mat.ACL, 2, rows);
    for (int i = 0; i < rows; ++i) {
      EXPECT_NEAR(a1[static_cast<std::size_t>(i)], c.acl1[static_cast<std::size_t>(i)], 1e-12) << i;
      EXPECT_NEAR(a2[static_cast<std::size_t>(i)], c.acl2[static_cast<std::size_t>(i)], 1e-12) << i;
    }
  }
  // Steps up to INSA carry the factor 1.
  EXPECT_EQ(column(k_->mat.FACTDM, 3), (std::vector<double>{1.0, 1.0, 0.0}));
}

TEST_F(DynamicData, Refusals) {
  struct Case {
    std::string name, din, stop, mensa;
  };
  // The sizes pass the limit of 5000: INSA 5001, NTIME 5000 + 1, markers 4990 + 30 = 5020 and 5001
  // points. Those inputs end right after the size, so the refusal has to come before the table is
  // read; otherwise the stop would report the end of the file.
  const std::vector<Case> cases = {
      {"INSA above the table", "0 0.1 5001 12 1 0 0 0.25 0.5 0 0 0 0 1 5\n",
       ">>>> DETENIDO EN LA LECTURA DE DATOS DINAMICOS", "*** DIAG. DE DATOS DINAMICOS, INSA FUERA DE 0..5000"},
      {"NTIME + 1 above the table", "0 0.1 1 5000 1 0 0 0.25 0.5 0 0 0 0 1 5\n",
       ">>>> DETENIDO EN LA LECTURA DE DATOS DINAMICOS", "*** DIAG. DE DATOS DINAMICOS, NTIME + 1 FUERA DE 1..5000"},
      {"output markers past the table", "0 0.1 1 4990 1 0 0 0.25 0.5 0 0 0 0 1 30\n",
       ">>>> DETENIDO EN LA LECTURA DE DATOS DINAMICOS", "*** DIAG. DE DATOS DINAMICOS, NTIME + IFRPO FUERA DE 0..5000"},
      {"accelerogram not starting at 0", "1 0.05 5 4 1 0 0 0.25 0.5 0 0 0 0 1 0\n2 1.0 1\nHEAD\n0.1 0 0 0.2 1 1\n",
       ">>>> DETENIDO EN LA LECTURA DE DATOS DINAMICOS", "*** DIAG. DE ACELER, EL ACELEROGRAMA NO EMPIEZA EN TIEMPO 0"},
      {"too many accelerogram points", "1 0.05 5 4 1 0 0 0.25 0.5 0 0 0 0 1 0\n5001 1.0 0\n",
       ">>>> DETENIDO EN LA LECTURA DE DATOS DINAMICOS", "*** DIAG. DE DATOS DINAMICOS, NPT FUERA DE 0..5000"},
      {"no dynamic data", "", "ERROR READING 't.din', RECORD 0: end of file; EXPECTED the head of the dynamic data", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stop = read_dynamic(c.din);
    // Only the start is compared, so the expected text may leave out what follows it.
    EXPECT_EQ(stop.substr(0, c.stop.size()), c.stop);
    k_->units.close_all();
    if (!c.mensa.empty()) {
      EXPECT_NE(read("t.mec.sal").find(" -->      " + c.mensa), std::string::npos);
    }
  }
}

TEST_F(DynamicData, SecondDynamicCaseReadsTheFileFromItsStart) {
  // The file holds a second head with step 0.2 and NTIME 3. A reader that went on from where the
  // first case stopped would take those, while the checks at the end want 0.1 and 2 again.
  const std::string din = "0 0.1 1 2 1 0 0 0.25 0.5 0 0 0 0 1 0\n0.5 0 0\n0 0.2 1 3 1 0 0 0 0 0 0 0 0 1 0\n";
  ASSERT_EQ(read_dynamic(din), "");
  // The same object and folder are kept on purpose: read_dynamic would load a new model, and
  // nothing would be left of the first reading of the file.
  k_->ent.ICARG = 2;
  records("c2.dts", case_head("0 1 0 0 0 1 1") + "END\n");
  ASSERT_EQ(read_loads(), "");
  EXPECT_EQ(k_->ent.NIND4, 2);
  EXPECT_EQ(k_->ent.DTIME, 0.1);
}

}  // namespace kesp::test::load_case_test
