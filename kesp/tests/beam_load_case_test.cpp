// The load case of the beam family: point loads, gravity, side loads, the dynamic data,
// fixities with end releases, prescribed temperatures and convection sides.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "beam3d/beam_load_case.hpp"
#include "beam3d/beam_setup.hpp"
#include "beam3d/beam_store.hpp"
#include "beam3d/compb3d.hpp"
#include "beam_fixture.hpp"

namespace kesp::test::beam_load_case_test {

const double kRhoA = 3.0, kG = 9.81;

class BeamLoadCase : public BeamStores {
 protected:
  // n elements of length `length` along X joining nodes i and i + 1 (plus `spare` nodes of
  // no element), section 1 of mass per length kRhoA; load case 1.
  Kesp& chain(int n, double length = 1.0, int ntype = 1, int spare = 0) {
    Kesp& k = beam(3, n + 1 + spare, n);
    for (int i = 1; i <= n + 1 + spare; ++i) k.mat.COORD(i, 1) = length * (i - 1);
    for (int el = 1; el <= n; ++el) element(k, el, {el, el + 1}, ntype, 2);
    six_dofs(k);
    allocauno_(k);
    k.compb3d->MDENSY.allocate({1, 6, 6}, 0.0);
    for (int i = 1; i <= 3; ++i) k.compb3d->MDENSY(1, i, i) = kRhoA;
    k.mat.DENSV(1) = kRhoA;
    k.ent.ICARG = 1;
    k.mat.CAP[5] = "t.din";
    return k;
  }
  // The load block of a load case: control record, then the given blocks, then the closing title.
  static std::string case_text(const std::string& control, const std::string& blocks) {
    return "CASO\n" + control + "\n" + blocks + "FIN\n";
  }
  // Runs f on the records of text; the message of its stop, "" when it returns.
  template <class F>
  std::string on_records(const std::string& text, F&& f) {
    records("c.dts", text);
    return stop_of(f);
  }
  // Column c of RLOAD of element el.
  std::vector<double> loads(int el, int c = 1) {
    base5o_b3d_(*k_, el);
    std::vector<double> v;
    for (int i = 1; i <= 12; ++i) v.push_back(k_->mat.RLOAD(i, c));
    return v;
  }
  static std::vector<double> at(std::vector<std::pair<int, double>> entries) {
    std::vector<double> v(12, 0.0);
    for (const auto& [i, x] : entries) v[static_cast<std::size_t>(i - 1)] = x;
    return v;
  }
  static void expect_near(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << "entry " << i + 1;
  }
};

TEST_F(BeamLoadCase, PointLoadsGoToTheLowestElementOnceAndAddUpOverLoadCases) {
  Kesp& k = chain(3);
  // Node 2 is shared by elements 1 and 2; node 4, the last, closes the list.
  const std::string text = case_text("1 1 1 0 0 0 0", "2\n0 0 5 0 0 1\n4\n0 0 0 0 0 0\n");
  ASSERT_EQ(on_records(text, [&] { loadpsb3d_(k); }), "");
  expect_near(loads(1), at({{9, 5.0}, {12, 1.0}}));
  expect_near(loads(2), at({}));
  k.ent.ICARG = 2;
  ASSERT_EQ(on_records(text, [&] { loadpsb3d_(k); }), "");
  expect_near(loads(1), at({{9, 10.0}, {12, 2.0}}));
  k.units.close(2);
  const std::string listing = read("t.mec.sal");
  EXPECT_NE(listing.find("        2    0.000000E+00    0.000000E+00    0.500000E+01    0.000000E+00    0.000000E+00"
                         "    0.100000E+01\n"),
            std::string::npos);
  EXPECT_NE(listing.find("    1       0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00"
                         "  0.0000E+00  0.0000E+00\n            0.1000E+02  0.0000E+00  0.0000E+00  0.2000E+01\n"),
            std::string::npos)
      << listing;
}

TEST_F(BeamLoadCase, PointLoadStops) {
  struct Case {
    std::string name, records, stop;
  };
  for (const Case& c : {Case{"node beyond the mesh", "7\n", ">>>>ERROR DE LECTURA EN BASE DE DATOS -6O-"},
                        Case{"node of no element", "5\n1 0 0 0 0 0\n", ">>>>ERROR DE LECTURA ENBASE DE DATOS -5I-"},
                        Case{"no node number", "X\n", "point load"}}) {
    SCOPED_TRACE(c.name);
    Kesp& k = chain(3, 1.0, 1, 1);
    const std::string stop = on_records(case_text("1 1 1 0 0 0 0", c.records), [&] { loadpsb3d_(k); });
    EXPECT_NE(stop.find(c.stop), std::string::npos) << stop;
  }
  // A zero load at a node of no element carries nothing: at the last node it ends the list.
  Kesp& k = chain(3, 1.0, 1, 1);
  EXPECT_EQ(on_records(case_text("1 1 1 0 0 0 0", "2\n0 4 0 0 0 0\n5\n0 0 0 0 0 0\n"), [&] { loadpsb3d_(k); }), "");
  base5o_b3d_(k, 1);
  EXPECT_EQ(k.mat.RLOAD(8, 1), 4.0);
}

TEST_F(BeamLoadCase, Gravity) {
  struct Case {
    std::string name, angles;
    int ntype;
    double length;
    std::vector<std::pair<int, double>> per_node;  // dof and load at each node
  };
  const double w = kRhoA * kG;
  for (const Case& c : {Case{"down z", "0 0 0", 1, 2.0, {{3, -w * 2.0 / 2}}},
                        Case{"THETA 90: along +Y", "0 90 0", 1, 2.0, {{2, w * 2.0 / 2}}},
                        Case{"type 30: its density once, no length", "0 0 0", 30, 7.0, {{3, -w}}}}) {
    SCOPED_TRACE(c.name);
    Kesp& k = chain(1, c.length, c.ntype);
    ASSERT_EQ(on_records(case_text("1 1 0 1 0 0 0", c.angles + " 9.81\n"), [&] { loadpsb3d_(k); }), "");
    std::vector<std::pair<int, double>> want;
    for (const auto& [d, x] : c.per_node) {
      want.push_back({d, x});
      want.push_back({6 + d, x});
    }
    const std::vector<double> got = loads(1);
    for (std::size_t i = 0; i < 12; ++i) {
      double x = 0.0;
      for (const auto& [d, v] : want) x = d == static_cast<int>(i) + 1 ? v : x;
      EXPECT_NEAR(got[i], x, 1e-12) << "entry " << i + 1;
    }
  }
  Kesp& k = chain(1);
  k.mat.DENSV(1) = 0.0;
  EXPECT_EQ(on_records(case_text("1 1 0 1 0 0 0", "0 0 0 9.81\n"), [&] { loadpsb3d_(k); }),
            "ERROR : NO PUEDO RESOLVER CON DENSIDAD NULA: SECCION 1 DEL ELEMENTO 1");
}

TEST_F(BeamLoadCase, SideLoads) {
  struct Case {
    std::string name, nodes, press;
    std::vector<std::pair<int, double>> want;
  };
  // Element 1 of length 2 along X: per unit length q along z, p normal in the x-y plane (+Y
  // for a side along +X), s along the side.
  for (const Case& c : {Case{"q along z", "1 2", "0 0 4 0 0 0  0 0 4 0 0 0", {{3, 4.0}, {9, 4.0}}},
                        Case{"q along z, nodes reversed", "2 1", "0 0 4 0 0 0  0 0 4 0 0 0", {{3, 4.0}, {9, 4.0}}},
                        Case{"normal and along the side", "1 2", "3 5 0 0 0 0  3 5 0 0 0 0",
                             {{1, 5.0}, {2, 3.0}, {7, 5.0}, {8, 3.0}}}}) {
    SCOPED_TRACE(c.name);
    Kesp& k = chain(1, 2.0);
    ASSERT_EQ(on_records(case_text("1 1 0 0 1 0 0", "1\n1\n" + c.nodes + "\n" + c.press + "\n"), [&] { loadpsb3d_(k); }),
              "");
    expect_near(loads(1), at(c.want));
  }
  struct Stop {
    std::string name;
    int ntype;
    std::string side, stop;
  };
  for (const Stop& c : {Stop{"type 2", 2, "1\n1 2\n", "ELEM. DE RETICUL. CON CARGA DISTRIBUIDA ? -- !NO!"},
                        Stop{"foreign node", 1, "1\n1 3\n", "LOADED SIDE NODE 3 IS NOT A NODE OF ELEMENT 1"},
                        Stop{"node beyond the mesh", 1, "2\n9 2\n", "LOADED SIDE NODE 9 IS NOT A NODE OF ELEMENT 2"}}) {
    SCOPED_TRACE(c.name);
    Kesp& k = chain(2, 1.0, c.ntype);
    const std::string stop =
        on_records(case_text("1 1 0 0 1 0 0", "1\n" + c.side + "0 0 1 0 0 0 0 0 1 0 0 0\n"), [&] { loadpsb3d_(k); });
    EXPECT_NE(stop.find(c.stop), std::string::npos) << stop;
  }
}

// ISISM DTIME INSA NTIME IFMAS RAYLA RAYLB VNEWB VNEWG IFATLOAD PERIOD VNCIC0 REVER ALFEXP IFRPO
TEST_F(BeamLoadCase, DynamicData) {
  Kesp& k = chain(1);
  write("t.din", "0 0.1 4 6 1 0 0 0.25 0.5 0 0 0 0 1 0\n0.5 0 1  1.0 0 0  1.0 0 0  2.0 0 0\n");
  ASSERT_EQ(on_records(case_text("1 3 0 0 0 1 1", ""), [&] { loadpsb3d_(k); }), "");
  EXPECT_EQ(k.ent.NIND4, 6);
  EXPECT_EQ(k.ent.NPASO, 1);  // the section law is formed again
  const double want[4] = {0.5, 0.5, 0.0, 1.0};
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(k.mat.FACTDM(i), want[i - 1]) << i;

  struct Case {
    std::string name, control, din;
    int irflag;
    std::string stop;
  };
  for (const Case& c : {
           Case{"IPLOD 2", "1 3 2 0 0 0 0", "", 0, "IPLOD 2 OUTSIDE 0..1"},
           Case{"IDINA 2", "1 3 0 0 0 2 0", "", 0, "IDINA 2 OUTSIDE 0..1"},
           Case{"no element mass", "1 3 0 0 0 1 1", "", 1, "DYNAMIC LOAD CASE WITH IRFLAG 1: NO ELEMENT MASS"},
           Case{"beta 0", "1 3 0 0 0 1 1", "0 0.1 1 6 1 0 0 0 0.5 0 0 0 0 1 0\n1 0 1\n", 0,
                ">>>> DETENIDO EN LA LECTURA DE DATOS DINAMICOS"},
           Case{"INSA beyond the history", "1 3 0 0 0 1 1", "0 0.1 5001 6 1 0 0 0.25 0.5 0 0 0 0 1 0\n", 0,
                ">>>> DETENIDO EN LA LECTURA DE DATOS DINAMICOS"},
       }) {
    SCOPED_TRACE(c.name);
    Kesp& kk = chain(1);
    kk.ent.IRFLAG = c.irflag;
    write("t.din", c.din);
    const std::string stop = on_records(case_text(c.control, ""), [&] { loadpsb3d_(kk); });
    EXPECT_NE(stop.find(c.stop), std::string::npos) << stop;
  }
}

// Reads the fixity block of text (through the thermal restraints) on a chain of 4 elements.
class BeamFixities : public BeamLoadCase {
 protected:
  std::string fix(Kesp& k, const std::string& text) {
    return on_records(text, [&] { inpu3_b3d_(k); });
  }
  // Fixed dofs of node n.
  std::vector<int> fixed(int n) {
    std::vector<int> v;
    for (int d = 1; d <= 6; ++d) {
      if (k_->mat.IFFIXM(6 * (n - 1) + d, 1) == 1) v.push_back(d);
    }
    return v;
  }
};

TEST_F(BeamFixities, CodesValuesAndReleases) {
  Kesp& k = chain(4);
  ASSERT_EQ(fix(k, "2 1\n1 110001 0.5 0 0 0 0 0.25\n2 000111 0 0 0 0 0 0\n5 1 3\n0\n0\n"), "");
  EXPECT_EQ(fixed(1), (std::vector<int>{1, 2, 6}));
  EXPECT_EQ(fixed(2), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(k.mat.FIXEMM(1), 0.5);
  EXPECT_EQ(k.mat.FIXEMM(6), 0.25);
  EXPECT_EQ(k.mat.IFFIXM(6, 2), 1);
  for (int el = 1; el <= 4; ++el) EXPECT_EQ(k.compb3d->LIBEL(el), el == 3 ? 1 : 0) << el;
  for (int g = 1; g <= 30; ++g) EXPECT_EQ(k.mat.IFLIB(g), g == 30 ? 1 : 0) << g;
  // A second load case that names only node 1 frees node 2.
  k.ent.ICARG = 2;
  ASSERT_EQ(fix(k, "1 0\n1 111111 0 0 0 0 0 0\n0\n0\n"), "");
  EXPECT_EQ(fixed(1), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(fixed(2), std::vector<int>{});
  EXPECT_EQ(k.compb3d->LIBEL(3), 0);
  // Column 2 of the element loads copies column 1.
  base5o_b3d_(k, 2);
  k.mat.RLOAD(4, 1) = 7.0;
  base5i_b3d_(k, 2);
  ASSERT_EQ(fix(k, "1 0\n1 111111 0 0 0 0 0 0\n0\n0\n"), "");
  EXPECT_EQ(loads(2, 2), loads(2, 1));
  EXPECT_EQ(loads(2, 2)[3], 7.0);
}

TEST_F(BeamFixities, Diagnostics) {
  struct Case {
    std::string name, text;
    std::vector<std::string> lines;  // diagnostic lines of the listing
    std::string stop;
  };
  const std::string d = " *** DIAGNOSTIGO DE CHECK3, ERROR";
  for (const Case& c : {
           Case{"a node twice", "2 0\n1 1 0 0 0 0 0 0\n1 10 0 0 0 0 0 0\n",
                {d + " 25      ASOCIADO CON EL NUMERO    1"}, ">>>> DETENIDO EN LA RUTINA CHECK3"},
           Case{"a node three times", "3 0\n1 1 0 0 0 0 0 0\n1 10 0 0 0 0 0 0\n1 100 0 0 0 0 0 0\n",
                {d + " 25      ASOCIADO CON EL NUMERO    3"}, ">>>> DETENIDO EN LA RUTINA CHECK3"},
           Case{"no fixity", "0 0\n", {d + " 21      ASOCIADO CON EL NUMERO    1"}, ">>>> DETENIDO EN LA RUTINA CHECK3"},
           Case{"a node beyond the mesh", "1 0\n9 1 0 0 0 0 0 0\n", {d + " 23      ASOCIADO CON EL NUMERO    1"},
                ">>>> DETENIDO EN LA RUTINA CHECK3"},
           Case{"a digit 2", "1 0\n1 120 0 0 0 0 0 0\n", {}, "FIXITY CODE 120 OF NODE 1: SIX DIGITS AT MOST, EACH 0 OR 1"},
           Case{"seven digits", "1 0\n1 1000000 0 0 0 0 0 0\n", {}, "FIXITY CODE 1000000 OF NODE 1"},
           Case{"release element beyond the mesh", "1 1\n1 1 0 0 0 0 0 0\n2 1 9\n", {}, "RELEASE ELEMENT 9 OUTSIDE 1..4"},
           Case{"release node beyond the mesh", "1 1\n1 1 0 0 0 0 0 0\n9 1 2\n", {},
                ">>>>ERROR DE LECTURA EN BASE DE DATOS -6O-"},
           Case{"too many records", "31 0\n", {}, ">>>> DETENIDO EN LA RUTINA INPU2"},
       }) {
    SCOPED_TRACE(c.name);
    Kesp& k = chain(4);
    const std::string stop = fix(k, c.text + "0\n0\n");
    EXPECT_NE(stop.find(c.stop), std::string::npos) << stop;
    k.units.close(2);
    const std::string listing = read("t.mec.sal");
    for (const std::string& line : c.lines) EXPECT_NE(listing.find(line + "\n"), std::string::npos) << listing;
  }
}

TEST_F(BeamFixities, TemperaturesAndConvectionSides) {
  Kesp& k = chain(4);
  MATRICES& m = k.mat;
  m.NUCOM(1) = 1;
  m.LCPRO(1, 1, 1) = 1;
  m.PROPS(1, 35) = 0.5;
  m.PROPS(1, 57) = 4.0;  // a side coefficient of 2
  ASSERT_EQ(fix(k, "1 0\n1 111111 0 0 0 0 0 0\n2\n3 20.7\n4 -0.5\n1\n2\n2 3\n5.0\n"), "");
  EXPECT_EQ(m.FIXEMT(3), 20.7);
  EXPECT_EQ(m.IFFIXT(3, 1), 1);
  EXPECT_EQ(m.IFFIXT(4, 2), 1);
  EXPECT_EQ(m.FIXEMT(4), -0.5);
  EXPECT_EQ(k.ent.NVFIXC, 1);
  EXPECT_EQ(m.ICONVE(1, 1), 2);
  EXPECT_EQ(m.ICONVE(1, 2), 2);
  EXPECT_EQ(m.ICONVE(1, 3), 3);
  for (int el = 1; el <= 4; ++el) expect_near(loads(el, 3), at({}));
  k.units.close(2);
  const std::vector<std::string> l = lines_from("t.mec.sal", "         2         2    3");
  ASSERT_GE(l.size(), 3u);
  EXPECT_EQ(l[1], "     5.000   -10.000");
  EXPECT_EQ(l[2], "     5.000   -10.000");

  Kesp& k2 = chain(4);
  const std::string stop = fix(k2, "1 0\n1 111111 0 0 0 0 0 0\n2\n3 20\n3 21\n0\n");
  EXPECT_NE(stop.find(">>>> DETENIDO EN LA RUTINA CHECKT"), std::string::npos) << stop;
  k2.units.close(2);
  EXPECT_NE(read("t.mec.sal").find(" *** DIAGNOSTIGO DE CHECKT, ERROR 25      ASOCIADO CON EL NUMERO    1\n"),
            std::string::npos);
  Kesp& k3 = chain(4);
  EXPECT_NE(fix(k3, "1 0\n1 111111 0 0 0 0 0 0\n0\n1\n2\n2 4\n5.0\n").find("CONVECTION SIDE NODE 4 IS NOT A NODE OF ELEMENT 2"),
            std::string::npos);
}

}  // namespace kesp::test::beam_load_case_test

namespace kesp::test::beam_load_case_test {

// A whole run: gravity in the first load case meets the sections' masses of the set-up.
class BeamLoadCaseRun : public BeamStores {};

TEST_F(BeamLoadCaseRun, GravityOfTheFirstLoadCase) {
  BeamModel model;
  model.load_cases = "1\nCASO\n1 1 0 1 0 0 0\n0 0 0 9.81\nFIN\n1 0\n1 111111 0 0 0 0 0 0\n0\n0\n";
  // No increment card: the load case, and the run, end where it was due.
  EXPECT_EQ(run_beam(model), "");
  // Steel 7.8e-9 over 0.1 x 0.2: rho A g L / 2 = 7.6518e-10 at each z dof of each element.
  const std::vector<std::string> l = lines_from("t.mec.sal", "NUMERO TOTAL DE CARGAS POR ELEMENTO");
  ASSERT_GE(l.size(), 7u);
  EXPECT_EQ(l[3], "    1       0.0000E+00  0.0000E+00 -0.7652E-09  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00");
  EXPECT_EQ(l[4], "           -0.7652E-09  0.0000E+00  0.0000E+00  0.0000E+00");
  EXPECT_EQ(l[5], "    2       0.0000E+00  0.0000E+00 -0.7652E-09  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00");
}

}  // namespace kesp::test::beam_load_case_test
