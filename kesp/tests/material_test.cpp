// Material input: slots, conversions, hardening points, the elastic-modulus check and echo.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kesp_fixture.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp::test::material_test {

// A material group from its codes and the values of its first two property records (the
// other records as the fixture's steel).
std::string material_group(int n, const std::string& codes, const std::string& r4,
                           const std::string& r6 = "0 0 0 0.3 2000.0 0.3 0.3 2000.0 0.3 0.3 800.0 0 0",
                           const std::string& points = "") {
  // The fixed record after r4 opens with 0.7, which is slot 30. In r6 the fifth value is slot 37
  // and the eighth is slot 40. The points come last, and their number has to agree with slot 9
  // when the hardening code, the fifth of codes, is 3.
  return "'MAT'\n" + std::to_string(n) + "\n" + codes + "\n" + r4 + "\n0.7 0 0 0 0 0\n" + r6 +
         "\n0 0 0 0 0 0 0 0 0 1 1 1 1 1 1\n0 0\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n" + points;
}

// R4 with the given slots set (slot -> value), every other slot 0.
std::string slots_record(const std::vector<std::pair<int, std::string>>& set) {
  std::vector<std::string> v(29, "0");
  // A slot has to lie in 1..29, since any other would write outside the vector; slots from 30 on
  // belong to later records. A slot given twice keeps its last value.
  for (const auto& [slot, value] : set) v[static_cast<std::size_t>(slot - 1)] = value;
  std::string r;
  for (const std::string& s : v) r += s + " ";
  return r;
}

class Materials : public KespRun {
 protected:
  std::string run_materials(const std::string& materials, int nmats) {
    Model m;
    // nmats has to equal the number of groups in materials. The rest of the model stays as the
    // fixture has it, so only the material input varies.
    m.sizes = "12 2 1 1 " + std::to_string(nmats) + " 1 1 0 5 0 0 0 0";
    m.materials = materials;
    return run_model(m.text());
  }
  double slot(int n, int s) const { return k_->mat.PROPS(n, s); }
};

TEST_F(Materials, ConversionsOnInput) {
  const double deg = 3.141592653589793 * 0.005555555555555556;
  // 1: Drucker-Prager friction of 30 degrees with work hardening; 2: Drucker-Prager
  // potential of 30 degrees; 3: potential code 6; 4: damage criterion 7 with simple damage.
  const std::string materials =
      material_group(1, "4 2 0 1 1 1", slots_record({{1, "1000"}, {3, "0.5"}, {6, "30"}, {10, "2"}, {11, "10"}, {17, "40"}})) +
      material_group(2, "2 4 0 1 2 1", slots_record({{1, "3000"}, {2, "0.3"}, {5, "30"}, {11, "10"}})) +
      material_group(3, "2 6 0 1 2 1", slots_record({{1, "3000"}, {2, "0.3"}})) +
      material_group(4, "7 2 4 1 2 1", slots_record({{1, "400"}}));
  // The model is read and the run, without load cases, ends.
  ASSERT_EQ(run_materials(materials, 4), "");
  // The sine of 30 degrees is 0.5, and 3.5 / 1.5 = 2.333 is (3 + sin) / (3 - 3 sin). The ratio
  // goes to slot 20 when the yield function has the friction angle and to slot 26 when the
  // potential has it, as for material 2.
  EXPECT_NEAR(slot(1, 20), 3.5 / 1.5, 1e-12);
  EXPECT_DOUBLE_EQ(slot(1, 6), 30.0 * deg);
  EXPECT_EQ(slot(1, 3), 0.5);  // a 3D element keeps the thickness slot
  EXPECT_DOUBLE_EQ(slot(1, 10), 2.0 * slot(1, 20));
  const double s11 = 10.0 * slot(1, 20);
  // Slot 11 is first scaled by the ratio and then corrected by its share of the largest modulus:
  // 10 * 2.333 = 23.333, and 23.333 / (1 - 23.333 / 2000) = 23.609. The order matters, because the
  // correction is not linear. Slot 17 takes the correction alone: 40 / 0.98 = 40.816.
  EXPECT_DOUBLE_EQ(slot(1, 11), s11 / (1.0 - s11 / 2000.0));  // Emax is slot 37 here
  EXPECT_DOUBLE_EQ(slot(1, 17), 40.0 / (1.0 - 40.0 / 2000.0));
  EXPECT_NEAR(slot(2, 26), 3.5 / 1.5, 1e-12);
  EXPECT_EQ(slot(2, 20), 0.0);
  // The ratio of this material sits in slot 26 and slot 20 is 0, so slot 11 is not scaled, only
  // corrected: 10 / (1 - 10 / 3000) = 10.033.
  EXPECT_DOUBLE_EQ(slot(2, 11), 10.0 / (1.0 - 10.0 / 3000.0));  // Emax is slot 1 here
  EXPECT_EQ(slot(2, 38), 0.3);
  // Potential code 6 clears slots 2, 38 and 41 but leaves slot 36. Material 2 was given the same
  // 0.3 in slot 38 and keeps it, which ties the clearing to the code.
  EXPECT_EQ(slot(3, 2), 0.0);
  EXPECT_EQ(slot(3, 38), 0.0);
  EXPECT_EQ(slot(3, 41), 0.0);
  EXPECT_EQ(slot(3, 36), 0.3);
  // The 20 is the square root of the 400 in slot 1. Material 1 has another criterion and keeps its
  // 0.7 unchanged.
  EXPECT_DOUBLE_EQ(slot(4, 30), 0.7 / 20.0);
  EXPECT_EQ(slot(1, 30), 0.7);
}

TEST_F(Materials, HardeningPointsStayWithTheirMaterial) {
  const std::string hard = "2 2 0 1 3 1";
  // The groups come in the order 3, 2, 1 with 2, 0 and 3 points. A table filled in reading order
  // instead of by material number would fail the checks below.
  const std::string materials =
      material_group(3, hard, slots_record({{1, "1000"}, {8, "5"}, {9, "2"}}),
                     "0 0 0 0.3 2000.0 0.3 0.3 2000.0 0.3 0.3 800.0 0 0", "0.0 10.0\n0.5 20.0\n") +
      material_group(2, hard, slots_record({{1, "1000"}, {8, "5"}, {9, "0"}})) +
      material_group(1, hard, slots_record({{1, "1000"}, {8, "5"}, {9, "3"}}),
                     "0 0 0 0.3 2000.0 0.3 0.3 2000.0 0.3 0.3 800.0 0 0", "0.0 1.0\n0.1 2.0\n0.2 3.0\n");
  ASSERT_EQ(run_materials(materials, 3), "");
  const MATRICES& m = k_->mat;
  // The table has a row per material and as many columns as the longest curve, 3 here. Entries
  // without a point are 0, such as the third of material 3 and the first of material 2.
  EXPECT_EQ(m.XEPS.extent(1), 3u);
  EXPECT_EQ(m.XEPS.extent(2), 3u);
  EXPECT_EQ(m.XEPS(3, 2), 0.5);
  EXPECT_EQ(m.YSIG(3, 2), 20.0);
  EXPECT_EQ(m.YSIG(3, 3), 0.0);
  EXPECT_EQ(m.XEPS(1, 3), 0.2);
  EXPECT_EQ(m.YSIG(1, 1), 1.0);
  EXPECT_EQ(m.YSIG(2, 1), 0.0);
  // A point count larger than the file stops before the point table is sized for it.
  const std::string stop =
      run_materials(material_group(1, hard, slots_record({{1, "1000"}, {8, "5"}, {9, "99999999"}})), 1);
  EXPECT_NE(stop.find("RECORD 33: the hardening point count (slot 9) = 99999999 is more records than the file holds; "
                      "EXPECTED the hardening points of the material"),
            std::string::npos)
      << stop;
}

TEST_F(Materials, NullElasticModulusStops) {
  for (const std::string& r6 : {std::string("0 0 0 0.3 2000.0 0.3 0.3 2000.0 0.3 0.3 800.0 0 0"),
                                std::string("0 0 0 0.3 -1.0 0.3 0.3 2000.0 0.3 0.3 800.0 0 0")}) {
    // The pass is recognised by the text of r6. In the slot 37 pass slot 1 is a valid 100, so the
    // stop can come only from slot 37; in the other pass slot 1 is 0 and r6 is the usual one.
    const bool slot37 = r6.find("-1.0") != std::string::npos;
    SCOPED_TRACE(slot37 ? "slot 37" : "slot 1");
    // Both passes share the folder. Removing the listing keeps text left by the first from
    // satisfying the searches of the second; remove does not fail when the file is absent.
    std::filesystem::remove(dir_ / "t.mec.sal");
    const std::string materials =
        steel_material(1) + material_group(2, "2 2 0 1 1 1", slots_record({{1, slot37 ? "100" : "0"}}), r6);
    const std::string stop = run_materials(materials, 2);
    // substr(6) drops the leading "STOP: ". With an empty stop it would throw, which also fails
    // the test.
    EXPECT_EQ(veldran::trim(stop.substr(6)), "** MATERIAL CON MODULO ELASTICO NULO O NEGATIVO  **");
    const std::string listing = read("t.mec.sal");
    // The two numbers under the message are the material number, 2, written as a real, and 0.
    EXPECT_NE(listing.find(" -->      ** MATERIAL CON MODULO ELASTICO NULO O NEGATIVO  **             \n"
                           "               0.2000E+01     0.0000E+00\n"),
              std::string::npos);
    EXPECT_NE(listing.find("MATERIAL NUMBER:    1"), std::string::npos);
    // A material is checked before its own echo, so the valid material 1 is listed and the refused
    // material 2 is not.
    EXPECT_EQ(listing.find("MATERIAL NUMBER:    2"), std::string::npos);
  }
}

TEST_F(Materials, EchoOfCodesAndCurves) {
  const std::string materials =
      // Codes outside the tables print blank fields; work hardening names both curves.
      material_group(1, "9 6 14 3 1 0", slots_record({{1, "1000"}, {8, "2"}, {9, "0.25"}, {10, "5"}, {13, "7"}, {14, "1"}, {21, "1"}})) +
      // Straight curves of a strain-hardening material show their slope twice; a curve of
      // code 1 shows its exponent.
      material_group(2, "5 5 6 2 2 2", slots_record({{1, "1000"}, {8, "4"}, {11, "3"}, {12, "1"}, {14, "1"}, {15, "2.5"}, {22, "7"}}));
  // Material 2's viscoelastic law has no relaxation time: the model is read and echoed, then
  // refused.
  ASSERT_EQ(run_materials(materials, 2), "STOP: ** DATOS DE MATERIAL NO VALIDOS **");
  const std::vector<std::string> one = lines_from("t.mec.sal", "MATERIAL NUMBER:    1");
  const std::vector<std::string> expected_one = {
      "                    MATERIAL NUMBER:    1",
      "                    ---------------",
      "",
      "      YIELD FUNCTION................................:                ",
      "      POTENTIAL FUNCTION............................:  DAMAGE P. STRE",
      "      INTEGRATION ALGORITHM.........................:               ",
      "      FLOW TYPE.....................................:            ",
      "      INTERNAL VARIABLE.............................:  WORK         ",
      "      CONSTITUTIVE MATRIX...........................:              ",
      "      YOUNG MODULUS FOR OTHOTROPY...................:    0.100000E+04(ExxO)",
  };
  ASSERT_GE(one.size(), expected_one.size());
  // Here and in the comparisons below, the number added to begin() is the length of the expected
  // list and has to change with it. The size check before it keeps the iterator within the
  // listing.
  EXPECT_EQ(std::vector<std::string>(one.begin(), one.begin() + 10), expected_one);
  // The first such heading belongs to material 1. Code 1 in slot 14 prints EXPONENTIAL here but
  // STRAIGHT for material 2, whose hardening code is 2, so the name depends on both. Slot 21 = 1
  // gives VARIABLE friction, and the unset slot 22 gives CONSTANT dilatance.
  const std::vector<std::string> tension = lines_from("t.mec.sal", "HARDENING TENSION");
  const std::vector<std::string> expected_tension = {
      "      HARDENING TENSION",
      "      -----------------",
      "      CURVE TYPE....................................:  EXP. W/MAX. ",
      "      NORMALIZED PLASTIC DISIPATION.................:        0.250000",
      "      YIELD STRESS (PEAK VALUE).....................:        5.000000",
      "      FRACTURE ENERGY...............................:           0.700E+01",
      "",
      "",
      "      HARDENING COMPRESION",
      "      --------------------",
      "      CURVE TYPE....................................:  EXPONENTIAL ",
      "      FRACTURE ENERGY...............................:           0.000E+00",
      "      RELATION BETWEEN TENSION-COMPRESION...........:        0.000000",
      "      INTERNAL FRICTION.............................:  VARIABLE",
      "      INTERNAL DILATANCE............................:  CONSTANT",
      "",
      "",
      "      ANISOTROPY DATA",
  };
  ASSERT_GE(tension.size(), expected_tension.size());
  EXPECT_EQ(std::vector<std::string>(tension.begin(), tension.begin() + 18), expected_tension);

  const std::vector<std::string> two = lines_from("t.mec.sal", "MATERIAL NUMBER:    2");
  // The slope is slot 11 after its correction: 3 / (1 - 3 / 2000) = 3.004507. The 7 in slot 22 has
  // no name in the table, so the dilatance field prints blank.
  const std::vector<std::string> expected_two = {
      "      HARDENING TENSION",
      "      -----------------",
      "      CURVE TYPE....................................:  STRAIGHT    ",
      "      SLOPE STRAIGHT CURVE..........................:        3.004507",
      "      SLOPE STRAIGHT CURVE..........................:        3.004507",
      "      FRACTURE ENERGY...............................:           0.000E+00",
      "",
      "",
      "      HARDENING COMPRESION",
      "      --------------------",
      "      CURVE TYPE....................................:  STRAIGHT    ",
      "      Q EXPONENT....................................:               0.000",
      "      SLOPE CURVE STRAIGHT CURVE (AUTOMATIC)........:        0.000000",
      "      FRACTURE ENERGY...............................:           0.000E+00",
      "      RELATION BETWEEN TENSION-COMPRESION...........:        0.000000",
      "      INTERNAL FRICTION.............................:  CONSTANT",
      "      INTERNAL DILATANCE............................:          ",
      "",
      "",
      "      DATA FOR LUBLINER-OLLER YIELD CRITERIA",
  };
  // A search of the whole listing would find the heading of material 1 again, so this one runs
  // inside the lines that begin at material 2. If nothing matches, the vector stays empty and the
  // size check ends the test.
  std::vector<std::string> from_tension;
  for (std::size_t i = 0; i < two.size(); ++i) {
    if (two[i] == "      HARDENING TENSION") {
      from_tension.assign(two.begin() + static_cast<long>(i), two.end());
      break;
    }
  }
  ASSERT_GE(from_tension.size(), expected_two.size());
  EXPECT_EQ(std::vector<std::string>(from_tension.begin(), from_tension.begin() + 20), expected_two);
  const std::string listing = read("t.mec.sal");
  EXPECT_NE(listing.find("      DATA FOR LUBLINER-OLLER POTENTIAL CRITERIA\n      " + std::string(42, '-') + "\n"),
            std::string::npos);
  EXPECT_NE(listing.find("\n\n      VISCOELASTIC MODEL\n      ------------------\n"
                         "      YOUNG MODULUS OF PARALEL SPRING...............:    0.000000E+00\n"),
            std::string::npos);
  EXPECT_NE(listing.find("      ANGLE BETWEEN LOCAL AND GLOBAL X AXES.........:        0.000000\n"
                         "      (ROTATION ABOUT Y)\n\n"),
            std::string::npos);
}

TEST_F(Materials, RefusedUntilTheirLawsExist) {
  struct Case {
    std::string name, materials, composites, cpara, mensa, values;
    // The fourth size follows the number of layers and the fifth the number of material groups.
    // This default fits one of each; cases with more give their own.
    std::string sizes = "12 2 1 1 1 1 1 0 5 0 0 0 0";
  };
  const std::string r4 = slots_record({{1, "1000"}});
  // A layer record has the layer's fraction, then material and fraction of the matrix, then those
  // of the fibre. In the second case -0.5 and 1.5 still add up to 1, so a check of the sum alone
  // would let it pass. The reported values are composite and layer in the first two cases,
  // material and slot in the others: slot 47 is the third of the six diagonal values and slot 40
  // the eighth value of r6.
  const std::vector<Case> cases = {
      {"serial-parallel layer without fibre", material_group(1, "2 2 0 1 1 1", r4) + material_group(2, "2 2 0 1 1 1", r4),
       "1 SP 2\n0.5 1 0.5 2 0.5 0 0 0\n0.5 1 1.0 2 0.0 0 0 0\n", "  >>>> DETENIDO EN LA RUTINA CHECK1",
       "*** COMPUESTO 1, CAPA 2: FRACCION DE FIBRA NO POSITIVA", "0.1000E+01     0.2000E+01",
       "12 2 1 2 2 1 1 0 5 0 0 0 0"},
      {"serial-parallel layer of negative matrix", material_group(1, "2 2 0 1 1 1", r4) + material_group(2, "2 2 0 1 1 1", r4),
       "1 SP 1\n1.0 1 -0.5 2 1.5 0 0 0\n", "  >>>> DETENIDO EN LA RUTINA CHECK1",
       "*** COMPUESTO 1, CAPA 1: FRACCION DE MATRIZ NEGATIVA", "0.1000E+01     0.1000E+01", "12 2 1 1 2 1 1 0 5 0 0 0 0"},
      {"zero on the mapping diagonal",
       "'MAT'\n1\n2 2 0 1 1 1\n" + r4 + "\n0 0 0 0 0 0\n0 0 0 0.3 2000.0 0.3 0.3 2000.0 0.3 0.3 800.0 0 0\n"
       "0 0 0 0 0 0 0 0 0 1 1 0 1 1 1\n0 0\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n",
       "1 CL 1\n1 1.0\n", "** MATERIAL CON TENSOR DE MAPEO SINGULAR O E3 NULO **", "", "0.1000E+01     0.4700E+02"},
      {"third modulus zero",
       material_group(1, "2 2 0 1 1 1", r4, "0 0 0 0.3 2000.0 0.3 0.3 0.0 0.3 0.3 800.0 0 0"), "1 CL 1\n1 1.0\n",
       "** MATERIAL CON TENSOR DE MAPEO SINGULAR O E3 NULO **", "", "0.1000E+01     0.4000E+02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir_ / "t.mec.sal");
    Model m;
    m.sizes = c.sizes;
    m.materials = c.materials;
    m.composites = c.composites;
    EXPECT_EQ(run_model(m.text()), "STOP: " + c.cpara);
    const std::vector<std::string> report = lines_from("t.mec.sal", "AN ERROR HAS BEEN DETECTED");
    // The pair of values stands on the fourth line of the report, so a shorter report has to end
    // the test before it is indexed.
    ASSERT_GE(report.size(), 4u);
    EXPECT_EQ(veldran::trim(report[3]), c.values);
    if (!c.mensa.empty()) {
      // The message is padded to its 64 characters and followed by the line end, which shows that
      // nothing else is printed on its line.
      EXPECT_NE(read("t.mec.sal").find(" -->      " + veldran::pad_text(c.mensa, 64) + "\n"), std::string::npos);
    }
  }
}

// Alpha matters only where criterion 5 is in use, as yield function (slot 23) or as potential
// (slot 27), and with an integration code other than 0. Just the value 1 is refused, since it
// makes the divisor 1 - alpha zero; 0.999 and 1.5 are both read.
TEST_F(Materials, LublinerOllerAlphaOfOneIsRefusedWhereALawDividesByOneMinusIt) {
  struct Case {
    const char* name;
    std::string codes;     // NCRIT NCRIP NTINT NFLUG NHARD NMATX
    const char* alpha23;   // the yield function's
    const char* alpha27;   // the potential's
    std::string values;    // of the refusal, empty when the model is read
  };
  // With both alphas at 1 the report names slot 23, so the yield function is checked before the
  // potential. The cases with criterion 3 and with integration code 0 keep alpha 1 in both slots
  // and still have to be read.
  const std::vector<Case> cases = {
      {"yield function of a plastic law", "5 2 1 1 1 1", "1", "0", "0.1000E+01     0.2300E+02"},
      {"potential of a plastic law", "2 5 1 1 1 1", "0", "1.0", "0.1000E+01     0.2700E+02"},
      {"both, the yield function first", "5 5 9 1 1 1", "1", "1", "0.1000E+01     0.2300E+02"},
      {"yield function of a damage law", "5 5 4 1 1 1", "1", "0.5", "0.1000E+01     0.2300E+02"},
      {"alpha just below 1", "5 5 1 1 1 1", "0.999", "0.999", ""},
      {"alpha above 1", "5 5 1 1 1 1", "1.5", "2", ""},
      {"a criterion without alpha", "3 2 1 1 1 1", "1", "1", ""},
      {"an elastic material", "5 5 0 1 1 1", "1", "1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir_ / "t.mec.sal");
    // The other slots are the same in each case, so a refusal can come only from the codes and the
    // two alphas.
    const std::string r4 = slots_record({{1, "1000"}, {7, "10"}, {20, "10"}, {23, c.alpha23}, {24, "3"}, {26, "10"},
                                         {27, c.alpha27}, {28, "3"}});
    const std::string stop = run_materials(material_group(1, c.codes, r4), 1);
    if (c.values.empty()) {
      EXPECT_EQ(stop, "");
      continue;
    }
    EXPECT_EQ(stop, "STOP:   >>>> DETENIDO EN LA RUTINA CHECK1");
    const std::vector<std::string> report = lines_from("t.mec.sal", "AN ERROR HAS BEEN DETECTED");
    ASSERT_GE(report.size(), 4u);
    EXPECT_EQ(veldran::trim(report[3]), c.values);
    EXPECT_NE(read("t.mec.sal").find(" -->      " + veldran::pad_text("*** MATERIAL 1: ALFA DE LUBLINER-OLLER IGUAL A 1", 64)),
              std::string::npos);
  }
  // A whole run ends with status 1.
  Model m;
  // Slot 27 is left at 0, so the yield function's alpha alone causes the refusal.
  m.materials = material_group(1, "5 5 1 1 1 1", slots_record({{1, "1000"}, {7, "10"}, {20, "10"}, {23, "1"}}));
  write("p.dts", m.text());
  // The program runs here as a process of its own, while the cases above work on the fixture's
  // object, so this is where the exit status is tested.
  EXPECT_EQ(FolderTest::run(KESP_EXE, "p.dts").status, 1);
}

}  // namespace kesp::test::material_test
