// The load case of the 2D model: loads against closed forms, refused load records, fixities
// and their checks, the dynamic data, and the bandwidth report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kesp_fixture.hpp"
#include "plane2d/driver_v2d.hpp"
#include "plane2d/element_store_v2d.hpp"
#include "plane2d/fixities_v2d.hpp"
#include "plane2d/increment_v2d.hpp"
#include "plane2d/initial_matrices_v2d.hpp"
#include "plane2d/load_case_v2d.hpp"
#include "plane2d/mass_v2d.hpp"
#include "plane2d/plane_calls.hpp"
#include "plane2d/solvers_v2d.hpp"
#include "plane2d/stiffness_v2d.hpp"
#include "plane_point_fixture.hpp"
#include "shell/problem_head.hpp"

namespace kesp::test::plane2d_load_test {

// A material block of a 2D problem file with its first property record.
std::string material(int number, const std::string& r1) {
  return "'M'\n" + std::to_string(number) + "\n2 2 0 1 1 1\n" + r1 +
         "\n0 0 0 0 0 0\n0 0 0\n0.3 210000.0 0.3 0.3 210000.0 0.3 0.3 80769.0 0 1 1 1 1 0 0\n"
         "0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n";
}

// Elastic steel whose third and fourth values are the thickness and the density.
std::string steel(const std::string& thickness, const std::string& density) {
  return "210000.0 0.3 " + thickness + " " + density +
         " 6.0 5.0 250.0 4.0 0.0 0.0 1000.0 1.0 5.0 4.0 0.0 0.0 1000.0 1.0 50.0 1.0 0 0 0 0 0 0 0 0 0";
}

// A 2D problem file without load cases: sizes NPOIN NELEM NMATC MAXLAY NMATS NFASE NINCM
// IRFLAG ISOLVER KRENU ISMOO ICOUP, the element and coordinate records.
std::string problem(const std::string& sizes, const std::string& elements, const std::string& coordinates,
                    const std::string& r1 = steel("1.0", "2.0")) {
  return "MEC2D\n1 0 1 1 0\n'NUEVO'\n'P'\n" + sizes + "\n" + elements + "1 CL 1\n1 1.0\n" + coordinates +
         material(1, r1) + "END\nCURV,    0\n0\n";
}

// One plane-strain quadrilateral, 2 x 1.
const std::string kRectangle = problem("4 1 1 1 1 1 1 0 5 0 0 0", "1 1 0 1.0 4 1 4 2 1  1 2 3 4\n",
                                       "1 0 0\n2 2 0\n3 2 1\n4 0 1\n");
// Two quadrilaterals side by side on nodes 1..6 and a seventh node that no element holds.
const std::string kPair = problem("7 2 1 1 1 1 1 0 5 0 0 0",
                                  "1 1 0 1.0 4 1 4 2 1  1 2 5 4\n2 1 0 1.0 4 1 4 2 1  2 3 6 5\n",
                                  "1 0 0\n2 1 0\n3 2 0\n4 0 1\n5 1 1\n6 2 1\n7 5 5\n");

class Loads2d : public KespRun {
 protected:
  // The model read by the program, the listing reopened, load case 1 to come from `records`.
  Kesp& model(const std::string& text) {
    EXPECT_EQ(run_model(text), "");
    Kesp& k = *k_;
    k.units.open(2, dir_ / "t.mec.sal", veldran::FileForm::text, veldran::OpenMode::append);
    k.ent.ICARG = 1;
    return k;
  }
  // Column 1 of element el's loads.
  std::vector<double> loads(int el) {
    Kesp& k = *k_;
    base5o_v2d_(k, el);
    return std::vector<double>(&k.mat.RLOAD(1, 1), &k.mat.RLOAD(1, 1) + k.ent.NEVAB);
  }
};

// The records of a load case: header flags IPLOD IGRAV IEDGE IDINA IINTE IPLODT IGRAVT IEDGET,
// then the load records; no thermal load.
std::string load_case(const std::string& flags, const std::string& body) {
  return "CASE\n1 1\n0 1 " + flags + "\n" + body + "NO HEAT\n";
}

TEST_F(Loads2d, LoadsAgainstClosedForms) {
  const double rho = 2.0, g = 9.81, two_pi = 6.2831854820251465;
  struct Case {
    const char* name;
    std::string model, records;
    int element;
    std::vector<double> expected;  // column 1 of the element's loads
    double tolerance;
  };
  // Plane strain 2 x 1: gravity sums -g rho A on y, shared out by the bilinear shape functions.
  // Degrees become radians by a single-precision pi / 180: cos of 90 degrees is some 1e-8.
  const double w = -g * rho * 2.0 / 4.0;
  const double across = 90.0 * 0.01745329231621442;
  const double wx = -w * std::sin(across), wy = w * std::cos(across);
  const std::string axisymmetric = problem("4 1 1 1 1 1 1 0 5 0 0 0", "1 1 0 1.0 5 1 4 2 1  1 2 3 4\n",
                                           "1 1 0\n2 2 0\n3 2 1\n4 1 1\n");
  const std::string eight = problem("8 1 1 1 1 1 1 0 5 0 0 0", "1 1 0 1.0 4 1 8 3 1  1 2 3 4 5 6 7 8\n",
                                    "1 0 0\n2 0.5 0\n3 1 0\n4 1 0.5\n5 1 1\n6 0.5 1\n7 0 1\n8 0 0.5\n");
  // Axisymmetric edge from r = 1 to 2 under unit pressure: 2 pi (2/3) and 2 pi (5/6).
  const double r1 = two_pi * (2.0 / 3.0), r2 = two_pi * (5.0 / 6.0);
  // Axisymmetric gravity on the ring 1 <= r <= 2: -g rho 2 pi of int N_a r dA per node.
  const double a1 = -g * rho * two_pi * (1.0 / 3.0), a2 = -g * rho * two_pi * (5.0 / 12.0);
  const std::vector<Case> cases = {
      {"gravity, THETA 0", kRectangle, load_case("0 1 0 0 0 0 0 0", "0.0 9.81\n1 1\n"), 1,
       {0, w, 0, w, 0, w, 0, w}, 1e-13},
      {"gravity, THETA 90", kRectangle, load_case("0 1 0 0 0 0 0 0", "90.0 9.81\n1 1\n"), 1,
       {wx, wy, wx, wy, wx, wy, wx, wy}, 1e-13},
      {"gravity, axisymmetric", axisymmetric, load_case("0 1 0 0 0 0 0 0", "0.0 9.81\n1 1\n"), 1,
       {0, a1, 0, a2, 0, a2, 0, a1}, 1e-12},
      {"pressure on edge 1 2 of length 2", kRectangle,
       load_case("0 0 1 0 0 0 0 0", "1\n1\n1 2\n3.0 0.0 3.0 0.0\n"), 1, {0, 3, 0, 3, 0, 0, 0, 0}, 1e-14},
      {"pressure on edge 2 3 of length 1", kRectangle,
       load_case("0 0 1 0 0 0 0 0", "1\n1\n2 3\n3.0 0.0 3.0 0.0\n"), 1, {0, 0, -1.5, 0, -1.5, 0, 0, 0}, 1e-14},
      {"shear along edge 1 2", kRectangle, load_case("0 0 1 0 0 0 0 0", "1\n1\n1 2\n0.0 1.0 0.0 1.0\n"), 1,
       {1, 0, 1, 0, 0, 0, 0, 0}, 1e-14},
      {"pressure on edge 7 8 1 wraps to dofs 1 and 2", eight,
       load_case("0 0 1 0 0 0 0 0", "1\n1\n7 8 1\n6.0 0.0 6.0 0.0 6.0 0.0\n"), 1,
       {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 4, 0}, 1e-14},
      {"pressure on an axisymmetric edge", axisymmetric,
       load_case("0 0 1 0 0 0 0 0", "1\n1\n1 2\n1.0 0.0 1.0 0.0\n"), 1, {0, r1, 0, r2, 0, 0, 0, 0}, 1e-14},
      {"point load on a shared node goes to the lowest element", kPair,
       load_case("1 0 0 0 0 0 0 0", "5\n1.5 -2.0\n7\n0.0 0.0\n"), 1, {0, 0, 0, 0, 1.5, -2.0, 0, 0}, 0.0},
      {"and not to the other", kPair, load_case("1 0 0 0 0 0 0 0", "5\n1.5 -2.0\n7\n0.0 0.0\n"), 2,
       {0, 0, 0, 0, 0, 0, 0, 0}, 0.0},
      {"no loads", kRectangle, load_case("0 0 0 0 0 0 0 0", ""), 1, {0, 0, 0, 0, 0, 0, 0, 0}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    k_.reset();
    Kesp& k = model(c.model);
    records("c.dts", c.records);
    loadps_v2d_(k);
    const std::vector<double> got = loads(c.element);
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], c.tolerance) << "entry " << i + 1;
    EXPECT_EQ(k.dts.records, std::count(c.records.begin(), c.records.end(), '\n')) << "every record of the case is read";
  }
}

TEST_F(Loads2d, TheCaseEcho) {
  Kesp& k = model(kPair);
  records("c.dts", load_case("1 0 0 0 0 0 0 0", "7\n0.0 0.0\n"));
  loadps_v2d_(k);
  k.units.close(2);
  const std::vector<std::string> echo = lines_from("t.mec.sal", "ECHO OF THERMAL AND MECHANICAL");
  const std::vector<std::string> expected = {
      "          ECHO OF THERMAL AND MECHANICAL LOADS DATA FOLLOWS :",
      "          =================================================",
      "",
      "",
      "------------------------------ LOAD NUMBER:     1 ------------------------------",
      "",
      "",
      "0CASE                                                                    ",
      "",
      "      NUMBER OF INCREMENTS..........................:      1",
      "      POINTS LOADS..................................:  YES",
      "      GRAVITY LOADS.................................:  NO ",
      "      FACE LOAD.....................................:  NO ",
      "      POINTS THERMAL LOADS..........................:  NO ",
      "      INTERNAL THERMAL GENERATION ..................:  NO ",
      "      FACE THERMAL LOAD.............................:  NO ",
      "      TYPE OF LOAD..................................:  STATIC    ",
  };
  ASSERT_GE(echo.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(echo.begin(), echo.begin() + static_cast<long>(expected.size())), expected);
  EXPECT_NE(read("t.mec.sal").find("\n    7 0.000000E+00 0.000000E+00"), std::string::npos);
  EXPECT_EQ(k.ent.NIND1, 1);
  EXPECT_EQ(k.ent.NIND4, 1);
}

TEST_F(Loads2d, RefusedLoadRecords) {
  struct Case {
    const char* name;
    std::string records;
    std::string stop;
    std::string model = kPair;
  };
  const std::vector<Case> cases = {
      {"a point-load node outside the mesh", load_case("1 0 0 0 0 0 0 0", "8\n1.0 0.0\n"),
       "POINT-LOAD NODE 8 OUTSIDE 1..7"},
      {"a point-load list that never names NPOIN", "CASE\n1 1\n0 1 1 0 0 0 0 0 0 0\n5\n1.0 0.0\n", "end of file"},
      {"a load on a node of no element", load_case("1 0 0 0 0 0 0 0", "7\n0.0 1.0\n"),
       "POINT-LOAD NODE 7 BELONGS TO NO ELEMENT"},
      {"more phases than the model has", "CASE\n2 1 1\n", "PHASE COUNT 2 OUTSIDE 0..1"},
      {"a phase the model lacks", "CASE\n1 2\n", "PHASE 2 OUTSIDE 0..1"},
      {"a gravity phase the model lacks", load_case("0 1 0 0 0 0 0 0", "0.0 9.81\n1 3\n"), "PHASE 3 OUTSIDE 0..1"},
      {"a flag other than 0 and 1", load_case("2 0 0 0 0 0 0 0", ""), "IPLOD 2 OUTSIDE 0..1"},
      {"an edge element outside the mesh", load_case("0 0 1 0 0 0 0 0", "1\n3\n"), "EDGE ELEMENT 3 OUTSIDE 1..2"},
      {"an edge node outside the mesh", load_case("0 0 1 0 0 0 0 0", "1\n1\n1 9\n"), "EDGE NODE 9 OUTSIDE 1..7"},
      {"an edge from a node the element lacks", load_case("0 0 1 0 0 0 0 0", "1\n1\n3 6\n"),
       "EDGE NODE 3 IS NOT A NODE OF ELEMENT 1"},
      {"an edge listed against the element's order", load_case("0 0 1 0 0 0 0 0", "1\n1\n2 1\n"),
       "EDGE NODE 1 IS NOT NODE 3 OF ELEMENT 1"},
      {"a heat on a mechanical element", load_case("0 0 0 0 0 1 0 0", "") + "1\n5.0\n",
       "POINT HEAT ON ELEMENT 1 OF TYPE 4, NOT A THERMAL ELEMENT"},
      {"a heat generation over mechanical elements", load_case("0 0 0 0 0 0 1 0", "") + "2.0\n",
       "HEAT GENERATION ON ELEMENT 1 OF TYPE 4, NOT A THERMAL ELEMENT"},
      {"gravity on a material without density", load_case("0 1 0 0 0 0 0 0", "0.0 9.81\n1 1\n"),
       "ERROR : NO PUEDO RESOLVER CON DENSIDAD NULA: MATERIAL COMPUESTO 1 DEL ELEMENTO 1",
       problem("7 2 1 1 1 1 1 0 5 0 0 0", "1 1 0 1.0 4 1 4 2 1  1 2 5 4\n2 1 0 1.0 4 1 4 2 1  2 3 6 5\n",
               "1 0 0\n2 1 0\n3 2 0\n4 0 1\n5 1 1\n6 2 1\n7 5 5\n", steel("1.0", "0.0"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    k_.reset();
    Kesp& k = model(c.model);
    records("c.dts", c.records);
    const std::string stop = stop_of([&] { loadps_v2d_(k); });
    EXPECT_NE(stop.find(c.stop), std::string::npos) << stop;
  }
  // Zero heats on mechanical elements are no loads.
  k_.reset();
  Kesp& k = model(kPair);
  records("c.dts", load_case("0 0 0 0 0 1 1 0", "") + "7\n0.0\n0.0\n");
  EXPECT_EQ(stop_of([&] { loadps_v2d_(k); }), "");
}

TEST_F(Loads2d, ADynamicCaseNeedsElementMatrices) {
  Kesp& k = model(kRectangle);
  k.ent.IRFLAG = 1;
  records("c.dts", load_case("0 0 0 1 1 0 0 0", ""));
  const std::string stop = stop_of([&] { loadps_v2d_(k); });
  EXPECT_NE(stop.find("IRFLAG 1 NO APLICA EN UN CASO DINAMICO"), std::string::npos) << stop;
}

TEST_F(Loads2d, DynamicData) {
  struct Case {
    const char* name;
    std::string din;
    int iinte;
    std::string stop;
    int nind4;  // the case's last increment, NTIME
  };
  const std::vector<Case> cases = {
      {"a cumulative table with output marks", "0 0.1 3 12 1 0 0 0.25 0.5 0 0 0 0 0 5\n0.5 0 1.5 0 1.75 0\n", 1, "",
       12},
      {"equal record times", "1 0.1 3 2 1 0 0 0.25 0.5 0 0 0 0 0 0\n3 1.0 1\nSISMO\n0 0 0 0.1 1 1 0.1 2 2\n", 1,
       "TIEMPOS DEL ACELEROGRAMA QUE NO CRECEN", 0},
      {"Newmark beta 0", "0 0.1 1 2 1 0 0 0.0 0.5 0 0 0 0 0 0\n1 0 0\n", 1, "BETA DE NEWMARK NO POSITIVO", 0},
      {"beta 0 in the first-order scheme", "0 0.1 1 2 1 0 0 0.0 0.5 0 0 0 0 0 0\n1 0 0\n", 2, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    k_.reset();
    Kesp& k = model(kRectangle);
    write("t.din", c.din);
    records("c.dts", "CASE\n1 1\n0 1 0 0 0 1 " + std::to_string(c.iinte) + " 0 0 0\nNO HEAT\n");
    const std::string stop = stop_of([&] { loadps_v2d_(k); });
    if (!c.stop.empty()) {
      EXPECT_NE(stop.find("DETENIDO EN LA LECTURA DE DATOS DINAMICOS"), std::string::npos) << stop;
      k_.reset();
      EXPECT_NE(read("t.mec.sal").find(c.stop), std::string::npos);
      continue;
    }
    ASSERT_EQ(stop, "");
    EXPECT_EQ(k.ent.NIND4, c.nind4);
    if (c.iinte != 1) continue;
    const MATRICES& m = k.mat;
    EXPECT_EQ((std::vector<double>{m.FACTDM(1), m.FACTDM(2), m.FACTDM(3), m.FACTDM(4)}),
              (std::vector<double>{0.5, 1.0, 0.25, 0.0}));
    std::vector<int> marked;
    for (int i = 1; i <= 14; ++i) {
      if (m.FLEC(i, 3) == 1.0) marked.push_back(i);
    }
    EXPECT_EQ(marked, (std::vector<int>{1, 5, 10}));
  }
}

TEST_F(Loads2d, FixityCodesAndEcho) {
  struct Case {
    const char* name;
    std::string model, records;
    std::vector<int> flags;        // IFFIXM column 1 of every dof
    std::vector<double> values;    // FIXEMM of every dof
    std::string echo;              // the line of the first record
  };
  const std::string beam = problem("2 1 1 1 1 1 1 0 5 0 0 0", "1 1 0 1.0 1 1 2 1 1  1 2\n", "1 0 0\n2 1 0\n");
  const std::vector<Case> cases = {
      {"code 10 with two dofs", kRectangle, "2 0\n4 10 0.0 0.5\n1 11 0 0\n0\n0\n", {1, 1, 0, 0, 0, 0, 1, 0},
       {0, 0, 0, 0, 0, 0, 0.0, 0.5}, "    4        10       0.000000  0.500000"},
      {"codes 101 and 1 with three dofs", beam, "2 0\n1 101 0.1 0.2 0.3\n2 1 0 0 -1\n0\n0\n", {1, 0, 1, 0, 0, 1},
       {0.1, 0.2, 0.3, 0, 0, -1}, "    1       101       0.100000  0.200000  0.300000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    k_.reset();
    std::filesystem::remove(dir_ / "t.mec.sal");
    Kesp& k = model(c.model);
    records("c.dts", c.records);
    inpu3_v2d_(k);
    std::vector<int> flags;
    std::vector<double> values;
    for (int g = 1; g <= k.ent.NTOTV; ++g) {
      flags.push_back(k.mat.IFFIXM(g, 1));
      values.push_back(k.mat.FIXEMM(g));
    }
    EXPECT_EQ(flags, c.flags);
    EXPECT_EQ(values, c.values);
    k.units.close(2);
    const std::vector<std::string> echo = lines_from("t.mec.sal", " NODE      CODE");
    ASSERT_GE(echo.size(), 2u);
    EXPECT_EQ(echo[1], c.echo);
  }
}

TEST_F(Loads2d, FixityChecks) {
  struct Case {
    const char* name;
    std::string records;
    std::vector<std::string> diagnostics;
  };
  auto line = [](int error, int count) {
    std::string n = std::to_string(count);
    return " *** DIAGNOSTIGO DE CHECK3, ERROR " + std::to_string(error) + "      ASOCIADO CON EL NUMERO" +
           std::string(5 - n.size(), ' ') + n;
  };
  const std::vector<Case> cases = {
      {"no fixity record", "0 0\n0\n0\nAFTER\n", {line(21, 1)}},
      {"a node outside the mesh, fixed and freed", "1 1\n9 11 0 0\n8 1\n0\n0\nAFTER\n", {line(23, 2)}},
      {"a node named three times", "3 0\n2 11 0 0\n2 10 0 0\n2 1 0 0\n0\n0\nAFTER\n", {line(25, 3)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    k_.reset();
    Kesp& k = model(kPair);
    records("c.dts", c.records);
    const std::string stop = stop_of([&] { inpu3_v2d_(k); });
    EXPECT_NE(stop.find("DETENIDO EN LA RUTINA CHECK3"), std::string::npos) << stop;
    k_.reset();
    const std::string listing = read("t.mec.sal");
    for (const std::string& d : c.diagnostics) EXPECT_NE(listing.find(d + "\n"), std::string::npos) << d;
    EXPECT_NE(listing.find(" SIGUE LA LISTA DE TARJETAS POST-ERROR"), std::string::npos);
    EXPECT_NE(listing.find("                    AFTER"), std::string::npos);
  }
  k_.reset();
  Kesp& k = model(kPair);
  records("c.dts", "1 -1\n1 11 0 0\n");
  const std::string stop = stop_of([&] { inpu3_v2d_(k); });
  EXPECT_NE(stop.find("DETENIDO EN LA RUTINA INPU2"), std::string::npos) << stop;
}

TEST_F(Loads2d, ReactionsAndLoadsAcrossLoadCases) {
  Kesp& k = model(kPair);
  MATRICES& m = k.mat;
  // Case 1: a point load on node 5, nodes 1 and 4 held.
  records("c.dts", load_case("1 0 0 0 0 0 0 0", "5\n1.0 0.0\n7\n0.0 0.0\n") + "2 0\n1 11 0 0\n4 11 0 0\n0\n0\n");
  loadps_v2d_(k);
  inpu3_v2d_(k);
  m.TREACM(1, 1) = -0.5;
  m.TREACM(2, 2) = 2.5;
  for (int el = 1; el <= 2; ++el) {
    base5o_v2d_(k, el);
    for (int i = 1; i <= k.ent.NEVAB; ++i) m.TLOAD(i) = 10.0 * el + i;
    base5i_v2d_(k, el);
  }
  // Case 2 (KCARG 0): the load on node 5 grows, nodes 6 and 4 held.
  k.ent.ICARG = 2;
  records("d.dts", "CASE\n1 1\n0 1 1 0 0 0 0 0 0 0\n5\n2.0 0.0\n7\n0.0 0.0\nNO HEAT\n2 0\n6 11 0 0\n4 11 0 0\n0\n0\n");
  loadps_v2d_(k);
  inpu3_v2d_(k);
  EXPECT_EQ((std::vector<double>{m.TREACM(1, 1), m.TREACM(1, 2), m.TREACM(2, 1), m.TREACM(2, 2)}),
            (std::vector<double>{0.0, 0.0, 0.0, 2.5}));
  base5o_v2d_(k, 1);
  // Node 5 is the third of element 1: its x entry restarts where its load changed, as do the
  // entries of node 1, held no more; the others keep their totals.
  EXPECT_EQ((std::vector<double>{m.TLOAD(1), m.TLOAD(2), m.TLOAD(3), m.TLOAD(5), m.TLOAD(6), m.TLOAD(7)}),
            (std::vector<double>{0.0, 0.0, 13.0, 0.0, 16.0, 17.0}));
  EXPECT_EQ(m.RLOAD(5, 2), 2.0);
  // Case 3 (KCARG 1): the load changes again, nothing restarts.
  k.ent.ICARG = 3;
  records("e.dts", "CASE\n1 1\n1 1 1 0 0 0 0 0 0 0\n5\n3.0 0.0\n7\n0.0 0.0\nNO HEAT\n1 0\n4 11 0 0\n0\n0\n");
  base5o_v2d_(k, 1);
  m.TLOAD(5) = 7.0;
  base5i_v2d_(k, 1);
  loadps_v2d_(k);
  inpu3_v2d_(k);
  base5o_v2d_(k, 1);
  EXPECT_EQ(m.TLOAD(5), 7.0);
  EXPECT_EQ(m.TREACM(1, 2), 2.5);  // node 4 stays held: its reactions move to its new record
}

TEST_F(Loads2d, BandwidthReportAndLimits) {
  struct Case {
    const char* name;
    int isolver, width, equations;  // NTBANDA asked for, I_DOF
    std::string stop;
  };
  const std::vector<Case> cases = {
      {"Cholesky at the limit", 4, 600, 600, ""},
      {"Cholesky beyond it", 4, 601, 601, "MAXIMO ANCHO DE BANDA SUPERADO SOLVER SIMETRICO"},
      {"LU of a band of 799 columns", 2, 400, 400, ""},
      {"LU at the limit", 2, 30000, 2, ""},
      {"LU beyond it", 2, 30001, 2, "MAXIMO ANCHO DE BANDA SUPERADO SOLVER ASIMETRICO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    k_.reset();
    Kesp& k = model(kRectangle);
    k.ent.ISOLVER = c.isolver;
    // Equations chosen so that dofs 1 and 8 of the element are `width` - 1 apart.
    for (int g = 1; g <= k.ent.NTOTV; ++g) k.mat.IPERM(g) = g;
    k.mat.IPERM(8) = c.width;
    k.ent.I_DOF = c.equations;
    const std::string stop = stop_of([&] { calc_nba_v2d_(k); });
    if (!c.stop.empty()) {
      EXPECT_NE(stop.find(c.stop), std::string::npos) << stop;
      continue;
    }
    ASSERT_EQ(stop, "");
    EXPECT_EQ(k.ent.NTBANDA, c.width);
    const std::size_t columns = c.isolver == 2 ? 2 * static_cast<std::size_t>(c.width) - 1 : c.width;
    EXPECT_GE(k.mat.STIFFG.size(), columns * static_cast<std::size_t>(c.equations));
  }
}

TEST_F(Loads2d, SolverInformationLines) {
  // A 2 x 2 grid numbered across by rows, renumbered by the search: the x dof of node 9 held.
  const std::string grid = problem("9 4 1 1 1 1 1 0 5 1 0 0",
                                   "1 1 0 1.0 4 1 4 2 1  1 2 5 4\n2 1 0 1.0 4 1 4 2 1  2 3 6 5\n"
                                   "3 1 0 1.0 4 1 4 2 1  4 5 8 7\n4 1 0 1.0 4 1 4 2 1  5 6 9 8\n",
                                   "1 0 0\n2 1 0\n3 2 0\n4 0 1\n5 1 1\n6 2 1\n7 0 2\n8 1 2\n9 2 2\n");
  Kesp& k = model(grid);
  for (int g = 1; g <= k.ent.NTOTV; ++g) k.mat.IPERM(g) = g;
  k.ent.I_DOF = k.ent.NTOTV;
  calc_nba_v2d_(k);
  k.units.close(2);
  const std::vector<std::string> report = lines_from("t.mec.sal", "SOLVER INFORMATION :");
  ASSERT_GE(report.size(), 6u);
  // Input order: element 4 spans dofs 9 (node 5) to 18 (node 9), as element 1 spans 1 to 10.
  // Any numbering of the grid puts the middle node 4 numbers from a corner at least: 10 again.
  const std::vector<std::string> expected = {
      "          SOLVER INFORMATION :",
      "          ==================",
      "",
      "",
      "          ANCHO DE BANDA SIN RENUMERACION:    10  ELEMENTO:     4",
      "",
  };
  EXPECT_EQ(std::vector<std::string>(report.begin(), report.begin() + 6), expected);
  EXPECT_EQ(report[6].substr(0, 48), "          ANCHO DE BANDA CON RENUMERACION:    10");
  const std::string restrained = "          ANCHO DE BANDA CON RENUMERACION (CON RESTRICCIONES):   10  ELEMENTO:";
  EXPECT_EQ(report[8].substr(0, restrained.size()), restrained);
}

// The driver with recording doubles bound to the calls built beside it.
struct Solve {
  int icarg, iincs, iiter, kresl;
  double fixed;  // FIXED of the prescribed y dof of node 4
  bool operator==(const Solve&) const = default;
};
std::vector<Solve> solves;
std::vector<std::string> calls_made;
std::vector<std::vector<double>> inertia;  // per increment: RLOAD(1, 1), RLOAD(2, 1) of element 1, FACTO, KARCL
int converge_at = 3;

void note(const std::string& s) { calls_made.push_back(s); }

void record_solve(Kesp& k, int) {
  solves.push_back({k.ent.ICARG, k.ent.IINCS, k.ent.IITER, k.ent.KRESL, k.mat.FIXED(8)});
}

PlaneCalls recording_calls() {
  PlaneCalls c;
  c.calcin_v2d_ = [](Kesp&) { note("calcin_v2d_"); };
  c.rigi_v2d_ = [](Kesp&, int el, int) { note("rigi_v2d_ " + std::to_string(el)); };
  c.masmat_v2d_ = [](Kesp& k, int el) {
    base5o_v2d_(k, el);
    for (int i = 1; i <= k.ent.NEVAB; ++i) {
      for (int j = 1; j <= k.ent.NEVAB; ++j) k.mat.EMASA(i, j) = 1.0;
    }
  };
  c.eqfor0_v2d_ = [](Kesp& k) {
    note("eqfor0_v2d_");
    base5o_v2d_(k, 1);
    inertia.push_back({k.mat.RLOAD(1, 1), k.mat.RLOAD(2, 1), k.ent.FACTO, static_cast<double>(k.ent.KARCL)});
  };
  c.front_v2d_ = c.solv_lu_v2d_ = c.gmres_v2d_ = c.solv_cho_v2d_ = c.solv_ldl_v2d_ = record_solve;
  c.arcle_v2d_ = [](Kesp&) { note("arcle_v2d_"); };
  c.updat_v2d_ = [](Kesp&, int) { note("updat_v2d_"); };
  c.residu_v2d_ = [](Kesp&) { note("residu_v2d_"); };
  c.eqfor1_v2d_ = [](Kesp&) { note("eqfor1_v2d_"); };
  c.conver_v2d_ = [](Kesp& k) {
    note("conver_v2d_");
    k.ent.NCHEK = k.ent.IITER >= converge_at ? 0 : 1;
  };
  c.finish_v2d_ = [](Kesp&) { note("finish_v2d_"); };
  c.menerg_v2d_ = [](Kesp&) { note("menerg_v2d_"); };
  c.damage_v2d_ = [](Kesp&) { note("damage_v2d_"); };
  c.output_v2d_ = [](Kesp&, int code) { note("output_v2d_ " + std::to_string(code)); };
  c.pospro_v2d_ = [](Kesp&, int code) { note("pospro_v2d_ " + std::to_string(code)); };
  return c;
}

// An increment card: KLECT FACTO, then MITER, NALGO, KARCL and NODIS, the other items 0.
std::string card(const std::string& klect_facto, int miter, int nalgo, int karcl = 0, int nodis = 0) {
  return klect_facto + " 0.0 0.001 " + std::to_string(miter) + " 0 0 0 0 " + std::to_string(nalgo) + " " +
         std::to_string(karcl) + " 0.0 " + std::to_string(nodis) + " 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
}

// A static load case of nincs increments on the rectangle: node 2 pulled, node 1 held, node 4
// held with y prescribed 0.2.
std::string static_case(int kcarg, int nincs) {
  return "PULL\n1 1\n" + std::to_string(kcarg) + " " + std::to_string(nincs) +
         " 1 0 0 0 0 0 0 0\n2\n1.0 0.0\n4\n0.0 0.0\nNO HEAT\n2 0\n1 11 0.0 0.0\n4 11 0.0 0.2\n0\n0\n";
}

class Driver2d : public PlaneDriverRun {
 protected:
  void SetUp() override {
    KespRun::SetUp();
    solves.clear();
    calls_made.clear();
    inertia.clear();
    converge_at = 3;
  }
  // Runs the driver as the main program calls it on the rectangle (NINCM nincm) followed by
  // `cases` (the count and the records), with the recording calls; change, when given, alters
  // the hand-over blocks. Returns the message of the stop, "" for a normal end.
  std::string drive(int nincm, const std::string& cases, void (*change)(Kesp&) = nullptr) {
    std::string text = problem("4 1 1 1 1 1 " + std::to_string(nincm) + " 0 5 0 0 0",
                               "1 1 0 1.0 4 1 4 2 1  1 2 3 4\n", "1 0 0\n2 2 0\n3 2 1\n4 0 1\n");
    text.replace(text.size() - 2, 2, cases);
    return drive_plane(text, [change](Kesp& k) {
      if (change != nullptr) change(k);
      *k.plane_calls = recording_calls();
    });
  }
};

TEST_F(Driver2d, StiffnessRuleOverTwoIncrementsOfThreeIterations) {
  struct Case {
    int nalgo;
    std::vector<int> kresl;  // increment 1, iterations 1 to 3, then increment 2
  };
  const std::vector<Case> cases = {
      {1, {1, 2, 2, 2, 2, 2}}, {2, {1, 1, 1, 1, 1, 1}}, {3, {1, 2, 2, 1, 2, 2}}, {4, {1, 1, 2, 2, 1, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nalgo);
    solves.clear();
    ASSERT_EQ(drive(5, "1\n" + static_case(0, 2) + card("0 0.5", 3, c.nalgo)), "");
    std::vector<Solve> expected;
    for (int i = 0; i < 6; ++i) expected.push_back({1, 1 + i / 3, 1 + i % 3, c.kresl[static_cast<std::size_t>(i)], i % 3 == 0 ? 0.1 : 0.0});
    EXPECT_EQ(solves, expected);
  }
  // The equations skip the held dofs 1, 2, 7 and 8.
  std::vector<int> iperm;
  for (int g = 1; g <= 8; ++g) iperm.push_back(k_->mat.IPERM(g));
  EXPECT_EQ(iperm, (std::vector<int>{0, 0, 1, 2, 3, 4, 0, 0}));
  EXPECT_EQ(k_->ent.I_DOF, 4);
}

TEST_F(Driver2d, CallsOfALoadCase) {
  converge_at = 1;
  ASSERT_EQ(drive(5, "1\n" + static_case(0, 1) + card("1 1.0", 3, 2)), "");
  // KINDP 1: the finishing pass once, after convergence; NOUTP(1) 0: the listing at convergence.
  const std::vector<std::string> expected = {"calcin_v2d_", "updat_v2d_",  "residu_v2d_",  "conver_v2d_",
                                             "finish_v2d_", "menerg_v2d_", "damage_v2d_", "output_v2d_ 1"};
  EXPECT_EQ(calls_made, expected);
}

TEST_F(Driver2d, IncrementCards) {
  // Two increments of 0.5: the echo shows the total factor.
  ASSERT_EQ(drive(5, "1\n" + static_case(0, 2) + card("0 0.5", 3, 2)), "");
  k_.reset();
  std::string listing = read("t.mec.sal");
  EXPECT_NE(listing.find(" FACTOR DE CARGA       =   0.50000"), std::string::npos);
  EXPECT_NE(listing.find(" FACTOR DE CARGA       =   1.00000"), std::string::npos);
  // A card of three increments serves the next load case's first increment too.
  std::filesystem::remove(dir_ / "t.mec.sal");
  solves.clear();
  ASSERT_EQ(drive(5, "2\n" + static_case(0, 2) + card("3 0.25", 3, 2) + static_case(1, 1)), "");
  EXPECT_EQ(solves.size(), 9u);
  EXPECT_EQ(solves.back().icarg, 2);
  // The load factor was cleared when the second case's loads were read: the card serves the
  // increment with the factor 0.
  EXPECT_EQ(k_->ent.TFACT, 0.5);
  // A file that ends before a card ends the load case.
  solves.clear();
  ASSERT_EQ(drive(5, "1\n" + static_case(0, 2)), "");
  EXPECT_TRUE(solves.empty());
}

TEST_F(Driver2d, ADynamicCaseUnderAnAccelerogram) {
  // Ground accelerations (2, 0), (6, -2), (6, -2) at steps 0, 0.1, 0.2 (a record scaled by 2),
  // three steps of which two carry load; every mass entry 1, so that each row of the element's
  // mass sums to its 8 dofs. The card (arc length asked for) is read at the first step only.
  write("t.din", "1 0.1 2 3 1 0 0 0.25 0.5 0 0 0 0 0 0\n3 2.0 0\nSISMO\n0 1 0 0.1 3 -1 0.2 3 -1\n");
  converge_at = 1;
  const std::string dynamic_case = "SHAKE\n1 1\n0 1 0 0 0 1 1 0 0 0\nNO HEAT\n2 0\n1 11 0 0\n4 11 0 0\n0\n0\n";
  ASSERT_EQ(drive(5, "1\n" + dynamic_case + card("1 9.0", 3, 2, 4, 2)), "");
  const std::vector<std::vector<double>> expected = {{16, 0, 1, 0}, {32, -16, 1, 0}, {0, 0, 0, 0}};
  EXPECT_EQ(inertia, expected);
  const std::vector<std::string> dynamic_terms = {"eqfor0_v2d_", "eqfor1_v2d_", "eqfor0_v2d_", "eqfor1_v2d_",
                                                  "eqfor0_v2d_", "eqfor1_v2d_"};
  std::vector<std::string> got;
  for (const std::string& c : calls_made) {
    if (c.rfind("eqfor", 0) == 0 || c == "arcle_v2d_") got.push_back(c);
  }
  EXPECT_EQ(got, dynamic_terms);
  k_.reset();
  EXPECT_NE(read("t.mec.sal").find("  TIPO DE ARC-LENGTH    =    0"), std::string::npos);
}

TEST_F(Driver2d, TheBandLuSolvesABandOf799Columns) {
  // A strip of 198 quadrilaterals whose rows are numbered one after the other (199 nodes each),
  // its left end held: free equations of one element lie 399 apart, NTBANDA 400. The first
  // solve of the banded LU (799 columns) against the LDLt's (400).
  std::string elements, coordinates;
  for (int i = 1; i <= 199; ++i) {
    coordinates += std::to_string(i) + " " + std::to_string(i - 1) + " 0\n";
    if (i < 199) {
      elements += std::to_string(i) + " 1 0 1.0 4 1 4 2 1  " + std::to_string(i) + " " + std::to_string(i + 1) + " " +
                  std::to_string(200 + i) + " " + std::to_string(199 + i) + "\n";
    }
  }
  for (int i = 1; i <= 199; ++i) coordinates += std::to_string(199 + i) + " " + std::to_string(i - 1) + " 1\n";
  const std::string cases = "1\nPULL\n1 1\n0 1 1 0 0 0 0 0 0 0\n199\n1.0 0.0\n398\n1.0 0.0\nNO HEAT\n2 0\n"
                            "1 11 0 0\n200 11 0 0\n0\n0\n" + card("1 1.0", 3, 2);
  std::vector<double> solution[2];
  for (int s = 0; s < 2; ++s) {
    const int isolver = s == 0 ? 2 : 5;
    std::string text = problem("398 198 1 1 1 1 1 0 " + std::to_string(isolver) + " 0 0 0", elements, coordinates);
    text.replace(text.size() - 2, 2, cases);
    const std::string stop = drive_plane(text, [](Kesp& k) {
      // The built routines up to the solve; the update is not bound: the run stops after it.
      PlaneCalls& c = *k.plane_calls;
      c.calcin_v2d_ = calcin_v2d_;
      c.masmat_v2d_ = masmat_v2d_;
      c.rigi_v2d_ = rigi_v2d_;
      c.solv_lu_v2d_ = solv_lu_v2d_;
      c.solv_ldl_v2d_ = solv_ldl_v2d_;
    });
    Kesp& k = *k_;
    EXPECT_NE(stop.find("RUTINA 2D NO DISPONIBLE TODAVIA"), std::string::npos) << stop;
    EXPECT_EQ(k.ent.NTBANDA, 400);
    for (int g = 1; g <= k.ent.NTOTV; ++g) solution[s].push_back(k.mat.ASDIS(g));
  }
  ASSERT_EQ(solution[0].size(), solution[1].size());
  double largest = 0.0;
  for (double v : solution[1]) largest = std::max(largest, std::abs(v));
  // The end of the strip (node 199, its x dof 397) moves by F L (1 - nu^2) / (E h) in plane strain.
  const double stretch = 2.0 * 198.0 * (1.0 - 0.09) / 210000.0;
  EXPECT_NEAR(solution[1][396], stretch, 0.01 * stretch);
  // The strip's bending makes the system stiff: the two factorisations agree to its round-off.
  for (std::size_t i = 0; i < solution[0].size(); ++i) EXPECT_NEAR(solution[0][i], solution[1][i], 1e-7 * largest) << i;
}

TEST_F(Driver2d, RefusedCardsAndLimits) {
  struct Case {
    const char* name;
    int nincm;
    std::string cases;
    void (*change)(Kesp&);
    std::string stop;
  };
  const std::vector<Case> cases = {
      {"Newton-Raphson needed with LARGE", 5, "1\n" + static_case(0, 1) + card("1 1.0", 3, 1),
       [](Kesp& k) { k.datos.DATOS3[2] = 1; }, ">>>> ERROR EN GRANDES DEF. UTILIZAR NEWTON-RAPHSON"},
      {"NALGO 0", 5, "1\n" + static_case(0, 1) + card("1 1.0", 3, 0), nullptr, "ALGORITMO DE SOLUCION NO VALIDO"},
      {"501 point pairs", 5, "1\n" + static_case(0, 1) + card("1 1.0", 3, 2, 5, 501), nullptr,
       "DATOS DE LONGITUD DE ARCO NO VALIDOS"},
      {"a letter in a field", 5, "1\n" + static_case(0, 1) + "1 1.0 0.0 0.001 x\n", nullptr, "an increment card"},
      {"MITER 0", 5, "1\n" + static_case(0, 1) + card("1 1.0", 0, 2), nullptr, "MITER MENOR QUE 1"},
      {"more increments than NINCM", 1, "1\n" + static_case(0, 2) + card("0 1.0", 3, 2), nullptr,
       "NUMERO DE INCREMENTOS MAYOR QUE NINCM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stop = drive(c.nincm, c.cases, c.change);
    EXPECT_NE(stop.find(c.stop), std::string::npos) << stop;
  }
}

}  // namespace kesp::test::plane2d_load_test
