// Material data the input refuses where a law would divide by zero or start from an infinite
// slope; the start state of the tension-compression damage; and the stop of a run whose
// converged point state holds a number that is not finite.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "analysis_fixture.hpp"
#include "constitutive/tension_compression_damage.hpp"
#include "frame/kesp.hpp"
#include "kesp_fixture.hpp"
#include "plane2d/convergence_v2d.hpp"
#include "plane_fixture.hpp"
#include "solid3d/convergence.hpp"

namespace kesp::test::solid_material_refusals_test {

namespace {

// A 3D material group: codes, slots 1 to 29 (r4), record 6 with the moduli 2000 of slots 37
// and 40.
std::string solid_material(const std::string& codes, const std::string& r4) {
  return "'MAT'\n1\n" + codes + "\n" + r4 +
         "\n0.7 0 0 0 0 0\n0 0 0 0.3 2000.0 0.3 0.3 2000.0 0.3 0.3 800.0 0 0\n"
         "0 0 0 0 0 0 0 0 0 1 1 1 1 1 1\n0 0\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n";
}

// A 2D material group (plane strain steel of modulus 210000) of the codes and slots 1 to 29.
std::string plane_material(const std::string& codes, const std::string& r4) {
  return "'MAT'\n1\n" + codes + "\n" + r4 +
         "\n0 0 0 0 0 0\n0 0 0\n0.3 210000.0 0.3 0.3 210000.0 0.3 0.3 0 0 1 1 1 1 0 0\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n";
}

}  // namespace

class SolidMaterialRefusals : public KespRun {
 protected:
  // The 3D model of the fixture with the material, no load case; "" or the stop.
  std::string read_solid(const std::string& material) {
    Model m;
    m.materials = material;
    std::filesystem::remove(dir_ / "t.mec.sal");
    return run_model(m.text());
  }
  std::string read_plane(const std::string& material) {
    PlaneModel m;
    m.materials = material;
    std::filesystem::remove(dir_ / "t.mec.sal");
    return run_model(m.text());
  }
  bool listed(const std::string& text) const { return read("t.mec.sal").find(text) != std::string::npos; }
};

TEST_F(SolidMaterialRefusals, HardeningSlopeEqualToTheLargestModulusIsRefused) {
  // The slopes of slots 11 and 17 become H / (1 - H / Emax), Emax the larger of slots 1 and 37
  // (2000 here): H = Emax has no such value.
  struct Case {
    const char* r4;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"1000 0.3 0 0 0 0 10 1 1 1 2000 1 1 1 1 1 1000 1 1 1 0 0 0 0 0 0 0 0 0", true},
      {"1000 0.3 0 0 0 0 10 1 1 1 1000 1 1 1 1 1 2000 1 1 1 0 0 0 0 0 0 0 0 0", true},
      {"1000 0.3 0 0 0 0 10 1 1 1 1999 1 1 1 1 1 1000 1 1 1 0 0 0 0 0 0 0 0 0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r4);
    const std::string stop = read_solid(solid_material("2 2 8 2 3 1", c.r4));
    if (!c.refused) {
      EXPECT_EQ(stop, "");
      EXPECT_TRUE(std::isfinite(k_->mat.PROPS(1, 11)));
      continue;
    }
    EXPECT_EQ(stop, "STOP:   >>>> DETENIDO EN LA RUTINA CHECK1");
    EXPECT_TRUE(listed("*** MATERIAL 1: PENDIENTE IGUAL AL MODULO MAXIMO"));
  }
}

TEST_F(SolidMaterialRefusals, PowerHardeningWithAnExponentBelowOneIsRefused) {
  // The power curve (NHARD 3, curve type 1) rises as kappa to slot 10 / slot 20, and with a given
  // slope (slot 12) its slope at kappa 0 is infinite below 1. Drucker-Prager (NCRIT 4) of 30
  // degrees makes slot 20 (3 + 0.5) / 1.5: the exponent 1 becomes 0.43.
  struct Case {
    const char* name;
    const char* codes;
    const char* exponent;  // slot 10
    const char* given;     // slot 12
    bool refused;
  };
  const std::vector<Case> cases = {
      {"Drucker-Prager, exponent 1", "4 4 8 2 3 1", "1", "1", true},
      {"Drucker-Prager, explicit corrections", "4 4 1 2 3 1", "1", "1", true},
      {"Drucker-Prager, exponent 3", "4 4 8 2 3 1", "3", "1", false},
      {"Drucker-Prager, automatic slope", "4 4 8 2 3 1", "1", "0", false},
      {"Drucker-Prager, elastic", "4 4 0 2 3 1", "1", "1", false},
      {"Von Mises, exponent 0.5", "2 2 8 2 3 1", "0.5", "1", true},
      {"Von Mises, exponent 1", "2 2 8 2 3 1", "1", "1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string r4 = std::string("1000 0.3 0 0 30 30 10 1 1 ") + c.exponent + " 100 " + c.given +
                           " 1 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0";
    const std::string stop = read_solid(solid_material(c.codes, r4));
    if (!c.refused) {
      EXPECT_EQ(stop, "");
      continue;
    }
    EXPECT_EQ(stop, "STOP:   >>>> DETENIDO EN LA RUTINA PLVARI");
    EXPECT_TRUE(listed("*** MATERIAL 1: EXPONENTE DE LA CURVA 1 MENOR QUE 1"));
  }
  // The 2D input refuses it the same way.
  const std::string r4 = "210000.0 0.3 1.0 7.8e-9 30 30 250.0 1 1 1 1000.0 1 5 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0";
  EXPECT_EQ(read_plane(plane_material("4 4 8 2 3 1", r4)), "STOP:   >>>> DETENIDO EN LA RUTINA PLVARI");
  EXPECT_TRUE(listed("*** MATERIAL 1: EXPONENTE DE LA CURVA 1 MENOR QUE 1"));
}

TEST_F(SolidMaterialRefusals, CompressiveThresholdStartsAtTheLawsValue) {
  // Word 14 of a tension-compression damage point starts at the threshold the law computes, so
  // that uniaxial compression -fc is the onset of compressive damage and not past it.
  const std::string r4 = "1000 0.2 0 0 0 0 0 0 0 3 0 0 0 0 0 0 0 0 10 0 0 0 0 0 0 0 0 0 0";
  std::string material = solid_material("2 2 19 1 1 1", r4);
  material.replace(material.find("\n0.7 0 0 0 0 0\n"), 15, "\n30 0 0 0 0 100\n");
  ASSERT_EQ(read_solid(material), "");
  const MATRICES& m = k_->mat;
  ASSERT_EQ(m.PROPS(1, 30), 30.0);
  EXPECT_EQ(m.BAS2_V3D.word(m.POS_12(1, 1, 1, 1, 2, 1), 14), compressive_threshold_v3d(30.0));
}

TEST_F(SolidMaterialRefusals, ANonFinitePointStateStopsNamingTheElement) {
  // A converged point whose state holds a number that is not finite (a modulus near the top of
  // the doubles overflows) ends the run with status 1, naming the element and the point, before
  // the state is accepted.
  for (bool plane : {false, true}) {
    SCOPED_TRACE(plane ? "2D" : "3D");
    ASSERT_EQ(plane ? read_plane(plane_material("2 2 0 1 1 1", "210000.0 0.3 1.0 7.8e-9 0 0 250.0 0 0 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0"))
                    : read_solid(solid_material("2 2 0 1 1 1", "1000 0.3 0 0 0 0 10 0 0 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0")),
              "");
    Kesp& k = *k_;
    MATRICES& m = k.mat;
    k.units.open(2, dir_ / "t.mec.sal", veldran::FileForm::text, veldran::OpenMode::append);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::string stop;
    if (plane) {
      HeldRecord(m.BAS2_V2D, m.POS_12(1, 2, 1, 1, 1, 2))[4] = nan;
      stop = stop_of([&] { finish_v2d_(k); });
    } else {
      m.BAS2_V3D.set_word(m.POS_12(1, 2, 1, 1, 1, 2), 5, nan);
      stop = stop_of([&] { finish_v3d_(k); });
    }
    EXPECT_EQ(stop, ">>>> RESULTADO NO FINITO EN UN PUNTO DE GAUSS");
    k.units.close_all();
    EXPECT_TRUE(listed("*** ELEMENTO 1, PUNTO 2: PALABRA 5 NO FINITA"));
  }
}

}  // namespace kesp::test::solid_material_refusals_test
