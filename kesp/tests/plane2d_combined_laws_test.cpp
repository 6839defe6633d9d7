// The 2D laws of damage with plasticity (model codes 12 and 13), plasticity with fibres (code
// 14) and the user's law (code 15): at one point, and through the program on a sheared square.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "constitutive/fibre_user_laws_v2d.hpp"
#include "kesp_fixture.hpp"
#include "plane2d/driver_v2d.hpp"
#include "plane2d/plane_calls.hpp"
#include "plane_fixture.hpp"
#include "shell/kesp.hpp"
#include "shell/problem_head.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp::test::plane2d_combined_laws_test {

namespace {

constexpr double kE = 2.0e5, kNu = 0.3, kYield = 250.0;
constexpr double kG = kE / (2.0 * (1.0 + kNu));

}  // namespace

// A plane-strain point of a Von Mises material (E 2e5, nu 0.3, sigmaY 250), its layer record in
// VB2_V2D, element 7, point counters KGASP 3 and KGAUS 5.
class PlaneCombinedPoint : public KespRun {
 protected:
  Kesp& point(int code) {
    Kesp& k = fresh();
    ENTEROS& e = k.ent;
    MATRICES& m = k.mat;
    e.NTYPE = 4;
    e.NSTR1 = e.NSTRE = 4;
    e.NMATS = e.KPROP = 1;
    e.IELEM = 7;
    e.KGASP = 3;
    e.KGAUS = 5;
    e.DFGRAD = 1.0;
    e.TOLER = 1.0e-6;
    e.NALGO = 2;
    e.ICOUP = 1;
    m.PROPS.allocate({1, 100}, 0.0);
    for (auto* a : {&m.NCRIT, &m.NCRIP, &m.NTINT, &m.NFLUG, &m.NHARD, &m.NMATX}) a->allocate({1}, 0);
    m.NCRIT(1) = m.NCRIP(1) = 2;
    m.NTINT(1) = code;
    m.NOUTP.allocate({4}, 0);
    m.PROPS(1, 1) = kE;
    m.PROPS(1, 2) = kNu;
    m.PROPS(1, 7) = kYield;
    m.VB2_V2D.assign(50, 0.0);
    return k;
  }
};

TEST_F(PlaneCombinedPoint, UserLawClearsItsPlasticStrainAndStops) {
  Kesp& k = point(15);
  double deepp[4] = {1.0, 2.0, 3.0, 4.0};
  EXPECT_EQ(stop_of([&] { ecuaj_v2d_(k, deepp); }), ">>>>  >>>>  DETENIDO EN -ECUAJ-");
  for (double v : deepp) EXPECT_EQ(v, 0.0);
  k_.reset();
  const std::vector<std::string> report = lines_from("fort.2", "AN ERROR HAS BEEN DETECTED");
  ASSERT_GE(report.size(), 4u);
  EXPECT_NE(report[2].find(">>>>  >>>>  DETENIDO EN -ECUAJ-"), std::string::npos);
  // The element and the point counter KGAUS.
  EXPECT_EQ(veldran::trim(report[3]), "0.7000E+01     0.5000E+01");
}

// ---------------------------------------------------------------------------------------
// Through the program.

namespace {

// A Von Mises material of model code `code` (E 2e5, nu 0.3, sigmaY 250) hardening by law 1
// with exponent 1 and the input slope `slope` (1980.198... gives the plastic modulus 2000).
std::string shear_material(int code, double slope = 1980.1980198019801) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", slope);
  return "'ACERO'\n1\n2 2 " + std::to_string(code) +
         " 2 3 1\n200000.0 0.3 1.0 7.8e-9 0.0 0.0 250.0 1.0 1.0 1.0 " + text +
         " 1.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 1.0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0\n"
         "0.3 200000.0 0.3 0.3 200000.0 0.3 0.3 0 0 1 1 1 1 0 0\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n";
}

// A plane-strain unit square with every node prescribed to u = (gamma y / 2, gamma x / 2),
// gamma growing by 0.001 in each of `increments` increments; noutp4 the card's NOUTP(4).
std::string sheared_square(const std::string& material, int increments = 10, int noutp4 = 0) {
  PlaneModel model;
  model.sizes = "4 1 1 1 1 1 " + std::to_string(increments) + " 0 5 0 0 0";
  model.elements = "1 1 0 1.0 4 1 4 2 1  1 2 3 4\n";
  model.materials = material;
  const std::string card = "1 1.0 0.0 0.0001 30 0 0 0 " + std::to_string(noutp4) +
                           " 2 0 0.0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
  std::string cards;
  for (int i = 0; i < increments; ++i) cards += card;
  model.load_cases = "1\nCORTE\n1 1\n0 " + std::to_string(increments) +
                     " 0 0 0 0 0 0 0 0\nSIN CARGAS TERMICAS\n4 0\n1 11 0.0 0.0\n2 11 0.0 0.0005\n"
                     "3 11 0.0005 0.0005\n4 11 0.0005 0.0\n0\n0\n" +
                     cards;
  return model.text();
}

}  // namespace

class PlaneCombinedRun : public PlaneRun {};

TEST_F(PlaneCombinedRun, UserLawStopsTheRunAtItsFirstPoint) {
  write("p.dts", sheared_square(shear_material(15), 1));
  const ProgramRun r = FolderTest::run(KESP_EXE, "p.dts");
  EXPECT_EQ(r.status, 1);
  const std::vector<std::string> report = lines_from("p.mec.sal", "AN ERROR HAS BEEN DETECTED");
  ASSERT_GE(report.size(), 4u) << r.console;
  EXPECT_NE(report[2].find(">>>>  >>>>  DETENIDO EN -ECUAJ-"), std::string::npos) << report[2];
  // Element 1, its first point.
  EXPECT_EQ(veldran::trim(report[3]), "0.1000E+01     0.1000E+01");
}

}  // namespace kesp::test::plane2d_combined_laws_test
