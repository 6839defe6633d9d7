// Lumped mass, critical time increment and fictitious mass of SOLAG sets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solag_fixture.hpp"

namespace tarsk::solag_mass_test {
namespace {

using test::SolagModel;
using test::unit_cube;
using Nodes = std::vector<std::array<double, 3>>;

// A unit cube turned by 45 degrees about z.
Nodes turned_cube() {
  Nodes n = unit_cube();
  const double c = std::sqrt(0.5);
  for (auto& x : n) {
    const double a = x[0], b = x[1];
    x[0] = c * (a - b);
    x[1] = c * (a + b);
  }
  return n;
}

// A frustum: unit square at z = 0, square of side 0.5 centred above it at z = 1. Its
// sections are squares of side linear in z: volume (1 + 0.25 + 0.5) / 3 = 7/12.
Nodes frustum() {
  return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.25, 0.25, 1}, {0.75, 0.25, 1}, {0.75, 0.75, 1}, {0.25, 0.75, 1}};
}

// One element of section SECNO read with OPTIONS and set up.
struct OneElement : SolagModel {
  OneElement(const Nodes& nodes, const std::string& options, int secno = 1, const std::string& name = "CUBE")
      : SolagModel(nodes, options + "\n1 " + std::to_string(secno) + " 1 2 3 4 5 6 7 8\nEND_ELEMENTS\n") {
    EXPECT_EQ(read(name), "");
    int istop = 0;
    EXPECT_EQ(task("GAUSSC", {.istop = &istop}), "");
    t.stat.FMASS.allocate(3, 8);
  }
  void scale_set(const std::string& name, double alpha, double thlay) {
    t.sms.SMS_ACTIVE = true;
    t.sms.NSMS_SETS = 1;
    t.sms.SMS_SET_NAME = {name};
    t.sms.SMS_FACTOR = {alpha};
    t.sms.SMS_THLAY = {thlay};
  }
  double increment() {
    double dt = 1e30;
    EXPECT_EQ(task("INCDLT", {.dt = &dt}), "");
    return dt;
  }
};

TEST(SolagMass, LumpedMass) {
  struct Case {
    const char* name;
    Nodes nodes;
    std::string options;
    double volume;
  } cases[] = {
      {"unit cube", unit_cube(), "NGAUS 8", 1.0},
      {"unit cube, four points", unit_cube(), "NGAUS 4", 1.0},
      {"frustum", frustum(), "NGAUS 8", 7.0 / 12.0},
      {"frustum, four points", frustum(), "NGAUS 4", 7.0 / 12.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    OneElement m(k.nodes, k.options);
    double total = 0.0;
    ASSERT_EQ(m.task("LUMASS", {.totmas = &total}), "");
    EXPECT_NEAR(total, k.volume, 1e-14);
    double sum = 0.0;
    for (int n = 1; n <= 8; ++n) {
      sum += m.t.npo.MASNOD(1, n);
      EXPECT_EQ(m.t.npo.MASNOD(2, n), m.t.npo.MASNOD(1, n));
      EXPECT_EQ(m.t.npo.MASNOD(3, n), m.t.npo.MASNOD(1, n));
      if (std::string(k.name).rfind("unit cube", 0) == 0) {
        EXPECT_NEAR(m.t.npo.MASNOD(1, n), 0.125, 1e-15);
      }
    }
    EXPECT_NEAR(sum, k.volume, 1e-14);
  }
}

TEST(SolagMass, CriticalIncrement) {
  // Material 1: E 4, rho 1, so sqrt(rho / E) = 0.5 on a unit edge. Section 3 carries its own
  // isotropic matrix (E 1, nu 0.25, rho 1): lambda + 2 mu = 1.2 along every edge direction.
  struct Case {
    const char* name;
    Nodes nodes;
    std::string options;
    int secno;
    double mscale;
    bool scaled;
    double dt;
  } cases[] = {
      {"isotropic unit cube", unit_cube(), "NGAUS 8", 1, 1.0, false, 0.5},
      {"halved by BTSCAL", unit_cube(), "BTSCAL 0.5", 1, 1.0, false, 0.25},
      {"doubled by MSCALE 4", unit_cube(), "NGAUS 8", 1, 4.0, false, 1.0},
      {"short edges unscaled", unit_cube(1, 1, 0.1), "NGAUS 8", 1, 1.0, false, 0.05},
      // ALPHA 0.01, THLAY 0.2: the 0.1 edges count as sqrt(0.01 / 0.01) = 1.
      {"short edges scaled", unit_cube(1, 1, 0.1), "NGAUS 8", 1, 1.0, true, 0.5},
      {"own matrix", unit_cube(), "NGAUS 8", 3, 1.0, false, std::sqrt(1.0 / 1.2)},
      {"own matrix, turned cube", turned_cube(), "NGAUS 8", 3, 1.0, false, std::sqrt(1.0 / 1.2)},
      {"own matrix, local axes turned", unit_cube(), "ALPHA 30 BETA 20", 3, 1.0, false, std::sqrt(1.0 / 1.2)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    OneElement m(k.nodes, k.options, k.secno);
    m.t.ctrl.MSCALE = k.mscale;
    m.scale_set(k.scaled ? "CUBE" : "OTHER", 0.01, 0.2);
    EXPECT_NEAR(m.increment(), k.dt, 1e-14);
  }
  // A smaller running minimum stays.
  OneElement m(unit_cube(), "NGAUS 8");
  double dt = 0.1;
  ASSERT_EQ(m.task("INCDLT", {.dt = &dt}), "");
  EXPECT_EQ(dt, 0.1);
}

// An isotropic material runs at the speed of its dilatational wave, lambda + 2 mu =
// E (1 - nu) / ((1 + nu)(1 - 2 nu)), which the directional form reads as D11 of a matrix: with
// nu 0.25 section 1 (its material made E 1, rho 1) gives the increment and the fictitious mass
// of section 3, whose own matrix holds the same material.
TEST(SolagMass, IsotropicMaterialTakesItsDilatationalModulus) {
  struct Case {
    double nu;
    double modulus;  // lambda + 2 mu for E 1
  } cases[] = {{0.0, 1.0}, {0.25, 1.2}, {0.45, 0.55 / (1.45 * 0.1)}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.nu);
    OneElement m(unit_cube(), "NGAUS 8");
    MAT_RECORD& mat = m.t.mat.material_at(1);
    mat.PROPE(1) = 1.0;
    mat.PROPE(2) = k.nu;
    EXPECT_NEAR(m.increment(), std::sqrt(1.0 / k.modulus), 1e-14);
    ASSERT_EQ(m.task("SLUMAS"), "");
    EXPECT_NEAR(m.t.stat.FMASS(1, 1), 0.125 * k.modulus, 1e-13);
  }
  OneElement own(unit_cube(), "NGAUS 8", 3);
  EXPECT_NEAR(own.increment(), std::sqrt(1.0 / 1.2), 1e-14);
}

TEST(SolagMass, IncrementNotPositiveStops) {
  OneElement m(unit_cube(), "NGAUS 8");
  m.t.mat.material_at(1).PROPE(1) = -4.0;
  double dt = 1e30;
  EXPECT_EQ(m.task("INCDLT", {.dt = &dt}), "DELT18: the critical time increment of element 1 of set CUBE is not positive");
}

TEST(SolagMass, FictitiousMass) {
  // m_n = V_n E / (L_min^2 (DTSCAL BTSCAL)^2), with V_n the node's volume share.
  struct Case {
    const char* name;
    Nodes nodes;
    std::string options;
    int secno;
    double dtscal;
    double mass;  // at every node
  } cases[] = {
      {"unit cube", unit_cube(), "NGAUS 8", 1, 0.5, 0.125 * 4.0 / 0.25},
      {"BTSCAL", unit_cube(), "BTSCAL 0.5", 1, 1.0, 0.125 * 4.0 / 0.25},
      {"long box", unit_cube(2, 1, 1), "NGAUS 8", 1, 1.0, 0.25 * 4.0},
      {"own matrix", unit_cube(), "NGAUS 8", 3, 1.0, 0.125 * 1.2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    OneElement m(k.nodes, k.options, k.secno);
    m.t.ctrl.DTSCAL = k.dtscal;
    ASSERT_EQ(m.task("SLUMAS"), "");
    for (int n = 1; n <= 8; ++n)
      for (int d = 1; d <= 3; ++d) EXPECT_NEAR(m.t.stat.FMASS(d, n), k.mass, 1e-13);
  }
}

}  // namespace
}  // namespace tarsk::solag_mass_test
