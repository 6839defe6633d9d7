// Material data of the 2D plasticity and damage laws that no law can use: whole runs of a
// one-element square that either refuse the material when it is read (status 1, the fault on the
// console) or end normally with finite numbers in the listing and the post-processor file.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "kesp_fixture.hpp"
#include "plane_fixture.hpp"

namespace kesp::test::plane2d_law_input_test {

namespace {

// A material of the six codes with columns 10 and 16 (the power curves' exponents) and column
// 20 (the strength ratio) as given: steel E 2e5, nu 0.3, f 250, curves of type 1 (columns 8 and
// 14) with the slope 1980 (columns 11 and 17) switched on (columns 12 and 18).
std::string law_material(const std::string& codes, const std::string& col10, const std::string& col20,
                         const std::string& col16 = "1.0") {
  return "'M'\n1\n" + codes + "\n200000.0 0.3 1.0 7.8e-9 0.0 0.0 250.0 1 1 " + col10 +
         " 1980.0 1.0 100.0 1 1 " + col16 + " 1980.0 1.0 1000.0 " + col20 +
         " 0 0 0 0 0 0 0 0 0\n250.0 1.0 0 0 0 1.0\n0 2000.0 1.0\n"
         "0.3 200000.0 0.3 0.3 200000.0 0.3 0.3 0 0 1 1 1 1 100000.0 1.0\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n";
}

// An elastic material (code 0) of Poisson's ratios nu12 (column 2) and nu21 (column 36).
std::string elastic_material(const std::string& nu12, const std::string& nu21, const std::string& e3 = "200000.0") {
  return "'M'\n1\n2 2 0 2 3 1\n200000.0 " + nu12 +
         " 1.0 7.8e-9 0.0 0.0 250.0 1 1 1.0 1980.0 1.0 100.0 1 1 1.0 1980.0 1.0 1000.0 1.0"
         " 0 0 0 0 0 0 0 0 0\n250.0 1.0 0 0 0 1.0\n0 2000.0 1.0\n" +
         nu21 + " 200000.0 " + nu12 + " " + nu12 + " " + e3 + " " + nu12 + " " + nu12 +
         " 0 0 1 1 1 1 100000.0 1.0\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n";
}

// The square (element type ntype: 3 plane stress, 4 plane strain, 5 axisymmetric) sheared
// elastically in two increments (gamma 0.001), every internal variable of the record written to
// the post-processor file at each.
std::string sheared_deck(const std::string& material, int ntype = 4) {
  PlaneModel model;
  model.elements = "1 1 0 1.0 " + std::to_string(ntype) + " 1 4 2 1  1 2 3 4\n";
  model.coordinates = "1 1 0\n2 2 0\n3 2 1\n4 1 1\n";
  model.sizes = "4 1 1 1 1 1 2 0 5 0 0 0";
  model.materials = material;
  std::string card = "2 0.0005 0.0 0.0001 30 0 3 0 0 2 0 0.0 0 0 7";
  for (int i = 0; i < 17; ++i) card += " 1";
  model.load_cases =
      "1\nCORTE\n1 1\n0 2 0 0 0 0 0 0 0 0\nSIN CARGAS TERMICAS\n4 0\n1 11 0.0 0.0\n2 11 0.0 1.0\n"
      "3 11 1.0 1.0\n4 11 1.0 0.0\n0\n0\n" +
      card + "\n";
  return model.text();
}

bool holds_no_number(const std::string& text) {
  static const std::regex bad("\\b(NaN|nan|Inf|inf|Infinity)\\b");
  return std::regex_search(text, bad);
}

}  // namespace

class PlaneLawInput : public KespRun {
 protected:
  // Every case runs its own problem file (c1, c2, ...): a listing is appended to, run after run.
  std::string next_file() { return "c" + std::to_string(++files_); }
  int files_ = 0;
};

TEST_F(PlaneLawInput, PowerCurveNeedsAPositiveFiniteExponent) {
  // The power curve (type 1 of a single-curve hardening, NHARD other than 1 and 2) raises kappa
  // to column 10 over column 20. Taken as it was, a zero, negative or infinite quotient wrote
  // NaN or Infinity as the hardening slope of every point, elastic ones too, and the run
  // ended normally; a point that yielded stopped there.
  struct Case {
    const char* name;
    const char* codes;
    const char* col10;
    const char* col20;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"exponent 0", "2 2 8 2 3 1", "0.0", "1.0", true},
      {"negative strength ratio", "2 2 1 2 4 1", "1.0", "-1.0", true},
      {"strength ratio 0", "2 2 9 2 0 1", "1.0", "0.0", true},
      {"negative exponent", "2 2 14 2 3 1", "-2.0", "1.0", true},
      {"damage with plasticity", "2 2 12 2 3 1", "0.0", "1.0", true},
      // Neighbours: a positive quotient, the dissipation hardening (its own curves) and the
      // laws that do not harden keep what these columns hold.
      {"linear hardening", "2 2 8 2 3 1", "1.0", "1.0", false},
      {"quadratic hardening", "2 2 10 2 3 1", "2.0", "1.0", false},
      {"dissipation hardening", "2 2 8 2 1 1", "0.0", "1.0", false},
      {"elastic", "2 2 0 2 3 1", "0.0", "0.0", false},
      {"Lubliner passes", "2 2 3 2 3 1", "0.0", "1.0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = next_file();
    write(file + ".dts", sheared_deck(law_material(c.codes, c.col10, c.col20)));
    const auto r = FolderTest::run(KESP_EXE, file + ".dts");
    if (c.refused) {
      EXPECT_EQ(r.status, 1);
      const std::string codes = c.codes;
      const std::string law = codes.substr(4, codes.find(' ', 4) - 4);
      EXPECT_NE(r.console.find("** DATOS DE MATERIAL NO VALIDOS ** *** MATERIAL 1: NTINT " + law +
                               ", EXPONENTE Q DE LA CURVA 1 NO VALIDO"),
                std::string::npos)
          << r.console;
      continue;
    }
    EXPECT_EQ(r.status, 0) << r.console;
    EXPECT_FALSE(holds_no_number(read(file + ".post.res")));
    EXPECT_FALSE(holds_no_number(read(file + ".mec.sal")));
  }
}

TEST_F(PlaneLawInput, EnergyHardeningCurveNeedsAPositiveExponent) {
  // The energy mode (NHARD 2) evaluates both sides at every point; its power curve (type 1)
  // raises kappa to column 10 (tension) or 16 (compression). An exponent 0 stopped every point
  // (PLEQS1_E); a negative one wrote NaN thresholds and the run ended normally.
  struct Case {
    const char* name;
    const char* codes;
    const char* col10;
    const char* col16;
    const char* message;  // "" for a run that ends normally
  };
  const std::vector<Case> cases = {
      {"negative compression exponent", "2 2 14 1 2 2", "1.0", "-1.0",
       "NTINT 14, CURVA 1 COMPRESION: EXPONENTE Q <= 0"},
      {"negative tension exponent", "2 2 8 1 2 1", "-2.0", "1.0", "NTINT 8, CURVA 1 TRACCION: EXPONENTE Q <= 0"},
      {"tension exponent 0", "2 2 1 1 2 1", "0.0", "1.0", "NTINT 1, CURVA 1 TRACCION: EXPONENTE Q <= 0"},
      {"sound exponents", "2 2 14 1 2 2", "1.0", "0.5", ""},
      {"single curve keeps column 16", "2 2 8 1 3 1", "1.0", "-1.0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = next_file();
    write(file + ".dts", sheared_deck(law_material(c.codes, c.col10, "1.0", c.col16)));
    const auto r = FolderTest::run(KESP_EXE, file + ".dts");
    if (*c.message != '\0') {
      EXPECT_EQ(r.status, 1);
      // The console line is cut to its width; the listing holds the whole message.
      const std::string message = std::string("*** MATERIAL 1: ") + c.message;
      EXPECT_NE(r.console.find("** DATOS DE MATERIAL NO VALIDOS ** " + message.substr(0, 40)), std::string::npos)
          << r.console;
      EXPECT_NE(read(file + ".mec.sal").find(message), std::string::npos);
      continue;
    }
    EXPECT_EQ(r.status, 0) << r.console;
    EXPECT_FALSE(holds_no_number(read(file + ".post.res")));
    EXPECT_FALSE(holds_no_number(read(file + ".mec.sal")));
  }
}

TEST_F(PlaneLawInput, PoissonRatiosMustLeaveTheElasticMatrixFinite) {
  // The plane matrices divide by 1 - nu12 nu21 (plane stress) or by the determinant of the 3 x 3
  // compliance (plane strain, axisymmetry), and the isotropic space by 1 - nu^2 or
  // (1 + nu)^2 (1 - 2 nu). Taken as they were, nu 0.5 in plane strain gave NaN stresses (a
  // stretched square ended normally with them) and nu above 0.5 a negative bulk modulus.
  struct Case {
    const char* name;
    int ntype;
    const char* nu12;
    const char* nu21;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"incompressible plane strain", 4, "0.5", "0.5", true},
      {"incompressible axisymmetry", 5, "0.5", "0.5", true},
      {"plane strain above 0.5", 4, "0.6", "0.6", true},
      {"plane stress nu 1", 3, "1.0", "1.0", true},
      {"plane stress nu -1", 3, "-1.0", "-1.0", true},
      {"plane stress nu21 huge", 3, "0.3", "1e300", true},
      {"nearly incompressible plane strain", 4, "0.49", "0.49", false},
      {"plane stress nu 0.5", 3, "0.5", "0.5", false},
      {"axisymmetry nu 0", 5, "0.0", "0.0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = next_file();
    write(file + ".dts", sheared_deck(elastic_material(c.nu12, c.nu21), c.ntype));
    const auto r = FolderTest::run(KESP_EXE, file + ".dts");
    if (c.refused) {
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.console.find("** MATERIAL CON COEFICIENTES DE POISSON NO VALIDOS **"), std::string::npos)
          << r.console;
      EXPECT_NE(read(file + ".mec.sal").find("*** MATERIAL 1: MATRIZ ELASTICA SINGULAR O INDEFINIDA"),
                std::string::npos);
      continue;
    }
    EXPECT_EQ(r.status, 0) << r.console;
    EXPECT_FALSE(holds_no_number(read(file + ".post.res")));
    EXPECT_FALSE(holds_no_number(read(file + ".mec.sal")));
  }
}

TEST_F(PlaneLawInput, PlaneStrainAndAxisymmetryNeedAPositiveE3) {
  // E3 (property 40) carries the zz stress of plane strain and the hoop stress of axisymmetry:
  // without it the first return's stresses were NaN and the run stopped in the return without
  // naming the material. Plane stress does not use it.
  const struct {
    const char* name;
    int ntype;
    const char* e3;
    bool refused;
  } cases[] = {
      {"plane strain, E3 0", 4, "0.0", true},
      {"axisymmetry, E3 negative", 5, "-1.0", true},
      {"plane strain, E3 given", 4, "200000.0", false},
      {"plane stress, E3 0", 3, "0.0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = next_file();
    write(file + ".dts", sheared_deck(elastic_material("0.3", "0.3", c.e3), c.ntype));
    const auto r = FolderTest::run(KESP_EXE, file + ".dts");
    if (c.refused) {
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.console.find("** MATERIAL CON MODULO ELASTICO NULO O NEGATIVO  **"), std::string::npos) << r.console;
      EXPECT_NE(read(file + ".mec.sal")
                    .find("*** MATERIAL 1: E3 NULO O NEGATIVO (DEF. PLANA O AXISIMETRIA)"),
                std::string::npos);
      continue;
    }
    EXPECT_EQ(r.status, 0) << r.console;
    EXPECT_FALSE(holds_no_number(read(file + ".mec.sal")));
  }
}

}  // namespace kesp::test::plane2d_law_input_test
