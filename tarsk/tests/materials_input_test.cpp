/*
 * Feeds command text to the material and section reader and checks what comes out: the database
 * records, the listing echo or the message of a fatal stop. Most of the work goes through MAT_INP,
 * which takes a MATERIAL block and then a SECTION block from the reader and stores both in one
 * MAT_DBA. The last two tests also call MAT_ELA and ELASTIFF directly, to look at the elastic data
 * and the elastic matrix on their own. MAT_INDEX counts from 0, while section_at and the property
 * arrays MTYPE, PROPE, PROPP, RPROP and IPROP count from 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "input_fixture.hpp"
#include "materials/elastic.hpp"
#include "materials/material_input.hpp"
#include "materials/plastic.hpp"

namespace tarsk::materials_input_test {
namespace {

using test::ReaderFixture;
using test::stop_message;

// Keeps one reader and one database together, so that a second read() goes on in the text where
// the first one ended and adds to the same database. LaterStrategies depends on this.
struct MatRun {
  ReaderFixture f;
  MAT_DBA db;
  explicit MatRun(const std::string& data) : f(data) {}
  // A fatal stop is turned into its message here instead of leaving the test, so the listing and
  // the database can still be looked at afterwards.
  std::string read() {
    return stop_message([&] { MAT_INP(f.c, db, 3); });
  }
};

// MAT_INP insists on a section block after the materials, as the case "no section block" shows.
// Tests that look at materials alone append this empty one.
const std::string kSections = "SECTION\nEND_SECTION\n";

// Every case must stop with its own message and exit status 1. The messages are compared whole,
// down to a leading blank or a spelling, so a change of wording in the reader has to be repeated
// in this table.
TEST(MaterialsInput, RefusedInput) {
  struct Case {
    const char* name;
    std::string data;
    std::string message;
  };
  // A complete, valid elastic card. Cases that include it get past the elastic data, so that the
  // stop comes from the item under test and not from a missing modulus or density.
  const std::string iso = "YOUNG 200 POISS 0.3 DENS 1\n";
  // A text may break off right after the offending card, since the stop comes before more input is
  // needed. Some numbers are chosen to hit a limit. NU12 1.5 with E1 = E2 gives 1 - 1.5 * 1.5 =
  // -1.25 for the plane determinant. POISS 0.5 would make the bulk modulus E / (3 * (1 - 2 * 0.5))
  // divide by zero. The curve that stops increasing has strains 0.01 and 0.011, but taking off
  // stress / YOUNG with YOUNG 1000 leaves about -0.09 and -0.99.
  const std::vector<Case> cases = {
      {"no materials", "TRUSS_SET\n", "INPDAT: No materials defined."},
      {"two yield words", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1 MISES HILL48\n",
       "MTYPE_C:Invalid combination for one material"},
      {"two kind words", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1 RIGID ISOTROPIC\n",
       "MTYPE_C:Invalid combination for one material"},
      {"unknown type", "MATERIAL\nDEFINITION MATNO 1 MATYPE 4\n" + iso,
       "INPMAT: VERIFY MATERIAL TYPE CODES"},
      {"type 1 orthotropic", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1 ORTHOTROPIC\n" + iso,
       "MINP01: mtype = 1 must be ISOTROPIC"},
      {"type 1 NORM", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1 NORM\n" + iso,
       "MINP01: mtype = 1 invalid Yield Function"},
      {"rigid plastic", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1 RIGID MISES IHNONE\nDENS 1\nUNIAX 1\n",
       "MINP01: RIGID material must be ELASTIC"},
      {"type 5 law", "MATERIAL\nDEFINITION MATNO 1 MATYPE 5 MISES IHHOLO\n",
       "MINP05: mtype = 5 cannot use IHPOINT"},
      {"type 5 isotropic", "MATERIAL\nDEFINITION MATNO 1 MATYPE 5 ISOTROPIC\n",
       "MINP05: mtype = 5 must be ORTHOTROPIC"},
      {"type 5 kinematic", "MATERIAL\nDEFINITION MATNO 1 MATYPE 5 MISES IHLINE KHLINE\n",
       "MINP05: mtype = 5 cannot use KIN-HARD"},
      {"plane determinant", "MATERIAL\nDEFINITION MATNO 1 MATYPE 5\nE1 100 E2 100 NU12 1.5 G12 30 DENS 1\n",
       "SETM05: 1 - NU12*NU21 must be positive"},
      {"plane stiffness indefinite with E3",
       "MATERIAL\nDEFINITION MATNO 1 MATYPE 5\nE1 130000 E2 9000 E3 9000 NU12 0.3 NU13 0.02 NU23 0.4 G12 5000 DENS 1\n",
       "SETM05: 1 - NU12*NU21 must be positive"},
      {"no elastic pair", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1\nYOUNG 200 DENS 1\n",
       "MATELA:YOUNG & POISS or SHEAR & BULK compulsory"},
      {"poisson 0.5", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1\nYOUNG 200 POISS 0.5 DENS 1\n",
       "MATELA: YOUNG must be positive and POISS in (-1,0.5)"},
      {"negative density", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1\nYOUNG 200 POISS 0.3 DENS -1\n",
       "MATELA: DENS must not be negative"},
      {"negative density, orthotropic", "MATERIAL\nDEFINITION MATNO 1 MATYPE 5\nE1 100 E2 100 NU12 0.3 G12 30 DENS -1\n",
       "MATELA: DENS must not be negative"},
      {"negative shear modulus, orthotropic", "MATERIAL\nDEFINITION MATNO 1 MATYPE 5\nE1 100 E2 100 NU12 0.3 G12 -30 DENS 1\n",
       "MATELA: E1, E2, E3, G12, G13 and G23 must not be negative"},
      {"negative modulus, orthotropic", "MATERIAL\nDEFINITION MATNO 1 MATYPE 5\nE1 -100 E2 100 NU12 0.3 G12 30 DENS 1\n",
       "MATELA: E1, E2, E3, G12, G13 and G23 must not be negative"},
      {"negative transverse shear, orthotropic",
       "MATERIAL\nDEFINITION MATNO 1 MATYPE 5\nE1 100 E2 100 NU12 0.3 G12 30 G23 -1 DENS 1\n",
       "MATELA: E1, E2, E3, G12, G13 and G23 must not be negative"},
      {"negative density, rigid", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1 RIGID\nDENS -7\n",
       "MATELA: DENS must not be negative"},
      {"negative density, springs", "MATERIAL\nDEFINITION MATNO 1 MATYPE 20\nYOUNG 1 DENS -1\n",
       "MINP20: DENS must not be negative"},
      {"no density", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1\nYOUNG 200 POISS 0.3\n",
       "COMPULSORY PARAM. NOT FOUND"},
      {"no hardening law", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1 MISES\n" + iso + "UNIAX 1\n",
       "MATPLA: yield data missing"},
      {"SXY and S45", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1 HILL48 IHNONE\n" + iso +
                          "UNIAX 1 S90 1 SXY 1 S45 1\n",
       "INMA02:Both SXY and S45 must not appear"},
      {"RM and R0", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1 HILL48 IHNONE\n" + iso + "UNIAX 1 RM 1 R0 1\n",
       "INMA02:Both RM and R?? must not appear"},
      {"Hill48 without data", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1 HILL48 IHNONE\n" + iso + "UNIAX 1\n",
       "MATPLA: HILL48 needs S90 or Lankford coefficients"},
      {"Hill48 with R0 0 and no RM", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1 HILL48 IHLINE ASSOCIATED\n" + iso +
                                         "UNIAX 1 HARDS 1 R0 0 R45 1 R90 1.5\n",
       "MATPLA: HILL48 coefficients are not finite: check R0, R45, R90 (R0 = 0 takes RM for all three)"},
      {"Hill48 with R90 0", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1 HILL48 IHLINE\n" + iso + "UNIAX 1 HARDS 1 R0 2 R45 1 R90 0\n",
       "MATPLA: HILL48 coefficients are not finite: check R0, R45, R90 (R0 = 0 takes RM for all three)"},
      {"Hill79 exponent negative", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1 HILL79 IHLINE\n" + iso + "UNIAX 1 HARDS 1 MHILL -1 RM 1.8\n",
       "INMA02: MHILL must not be negative"},
      {"Hill90 exponent negative", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1 HILL90 IHLINE\n" + iso +
                                       "UNIAX 1 HARDS 1 MHILL -99999 RM 1.8\n",
       "INMA02: MHILL must not be negative"},
      {"Hill90 on its singular set", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1 HILL90 IHLINE\n" + iso +
                                         "UNIAX 1 HARDS 1 MHILL 4 R0 1 R45 1 R90 1\n",
       "MATPLA: HILL90 coefficients are not finite: check MHILL and RM, R0, R45, R90"},
      {"no CURVED", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1 MISES IHPOINT\n" + iso + "DEATHT 5\nEND_MATERIAL\n",
       "Curve definition expected for this material"},
      {"two curves", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1 MISES IHPOINT\n" + iso +
                         "DEATHT 5\nCURVE_DATA\nSTRAIN EFFPLA STRESS CAUCHY\n"
                         "DEFINITION 'A' NUMPTS 2\nSTRAIN 0 STRESS 1\nSTRAIN 1 STRESS 2\n"
                         "DEFINITION 'B' NUMPTS 2\nSTRAIN 0 STRESS 1\nSTRAIN 1 STRESS 2\nEND_CURVE\n",
       "One curve should be given for this material"},
      {"converted curve not increasing", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1 MISES IHPOINT\n"
                                         "YOUNG 1000 POISS 0.3 DENS 1\nDEATHT 5\nCURVE_DATA\nSTRAIN LOGARI\n"
                                         "DEFINITION 'A' NUMPTS 2\nSTRAIN 0.01 STRESS 100\nSTRAIN 0.011 STRESS 1000\n"
                                         "END_CURVE\n",
       "MATPLA: converted curve abscissae must increase"},
      {"one-point curve", "MATERIAL\nDEFINITION MATNO 1 MATYPE 20\nYOUNG 1\nCURVE_DATA\n"
                          "DEFINITION 'A' NUMPTS 1\nVALUEX 0 VALUEY 1\nEND_CURVE\n",
       "RDMPCR: a curve needs two points at least"},
      {"abscissae not increasing", "MATERIAL\nDEFINITION MATNO 1 MATYPE 20\nYOUNG 1\nCURVE_DATA\n"
                                   "DEFINITION 'A' NUMPTS 2\nVALUEX 1 VALUEY 1\nVALUEX 1 VALUEY 2\nEND_CURVE\n",
       "RDMPCR: abscissae must increase"},
      {"point without abscissa", "MATERIAL\nDEFINITION MATNO 1 MATYPE 20\nYOUNG 1\nCURVE_DATA\n"
                                 "DEFINITION 'A' NUMPTS 2\nVALUEY 1\n",
       "RDMPCR: Error in the curve input."},
      {"duplicate material", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1\n" + iso + "DEFINITION MATNO 1 MATYPE 1\n",
       "INPMAT: MATERIAL ALREADY DEFINED"},
      {"no definition", "MATERIAL\nYOUNG 1\n", "INPMAT: DEFINITION CARD EXPECTED"},
      {"no section block", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1\n" + iso + "END_MATERIAL\nTRUSS\n",
       "INPMAT: SECTION definition expected"},
      {"section type unknown", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1\n" + iso +
                                   "SECTION\nDEFINITION SECNO 1 SECTYP SHELL5\n",
       "INPMAT: VERIFY SECTION TYPE CODES"},
      {"section without type", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1\n" + iso + "SECTION\nDEFINITION SECNO 1\n",
       " Unknown section type:"},
      {"duplicate section", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1\n" + iso +
                                "SECTION\nDEFINITION SECNO 1 SECTYP TRUSS\nNUMAT 1 AREA 1\n"
                                "DEFINITION SECNO 1 SECTYP TRUSS\n",
       "INPMAT: SECTION  ALREADY DEFINED"},
      {"truss material missing", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1\n" + iso +
                                     "SECTION\nDEFINITION SECNO 1 SECTYP TRUSS\nNUMAT 2 AREA 1\n",
       "SC_TRU: NOT FOUND ASSOCIATED MATER"},
      {"truss of type 20", "MATERIAL\nDEFINITION MATNO 1 MATYPE 20\nYOUNG 1\nEND_MATERIAL\n"
                           "SECTION\nDEFINITION SECNO 1 SECTYP TRUSS\nNUMAT 1 AREA 1\n",
       "SC_TRU: Invalid material association"},
      {"truss of rigid", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1 RIGID\nDENS 1\nEND_MATERIAL\n"
                         "SECTION\nDEFINITION SECNO 1 SECTYP TRUSS\nNUMAT 1 AREA 1\n",
       "SC_TRU: material needs a positive YOUNG"},
      {"truss kinematic by points", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1 MISES IHNONE KHPOIN\n" + iso +
                                        "UNIAX 1\nSECTION\nDEFINITION SECNO 1 SECTYP TRUSS\nNUMAT 1 AREA 1\n",
       "SC_TRU: kinematic law not valid for TRUSS"},
      {"truss area", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1\n" + iso +
                         "SECTION\nDEFINITION SECNO 1 SECTYP TRUSS\nNUMAT 1 AREA 0\n",
       "SC_TRU: Area must be possitive"},
      {"truss no area", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1\n" + iso +
                            "SECTION\nDEFINITION SECNO 1 SECTYP TRUSS\nNUMAT 1\n",
       "COMPULSORY PARAM. NOT FOUND"},
      {"truss stype", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1\n" + iso +
                          "SECTION\nDEFINITION SECNO 1 SECTYP TRUSS\nNUMAT 1 AREA 1 STYPE 4\n",
       "SC_TRU: STYPE must be 0 1 2 or 3"},
      {"spot of type 1", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1\n" + iso +
                             "SECTION\nDEFINITION SECNO 1 SECTYP SPOT\nNUMAT 1\n",
       "SC_SPO: Invalid material association"},
      {"spot curve name", "MATERIAL\nDEFINITION MATNO 1 MATYPE 20\nYOUNG 1\nEND_MATERIAL\n"
                          "SECTION\nDEFINITION SECNO 1 SECTYP SPOT\nNUMAT 1 ASTIFF 'NONE'\n",
       "FINDCR: curve name not found"},
      {"beam of type 5", "MATERIAL\nDEFINITION MATNO 1 MATYPE 5\nE1 100 E2 100 NU12 0.3 DENS 1\nEND_MATERIAL\n"
                         "SECTION\nDEFINITION SECNO 1 SECTYP BEAM\nNUMAT 1\n",
       "BEAM  : Invalid material association"},
      {"beam hardening", "MATERIAL\nDEFINITION MATNO 1 MATYPE 1 MISES IHSATU\n" + iso +
                             "UNIAX 1 HARDS 1 SATEXP 1 REFLST 1\nSECTION\nDEFINITION SECNO 1 SECTYP BEAM\nNUMAT 1\n",
       "Only linear isot. Hard is allowed for beams"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A new reader and database for each case, so materials from a stopped read cannot cause a
    // duplicate number in the next one.
    MatRun r(k.data);
    // These starting values make a case fail when its text is accepted: the message stays empty
    // and the status stays 0, while 1 is expected.
    int status = 0;
    std::string msg;
    // The exception is caught here rather than through read(), because read() hands back the
    // message alone and the exit status is checked too.
    try {
      MAT_INP(r.f.c, r.db, 3);
    } catch (const veldran::FatalStop& e) {
      msg = e.what();
      status = e.exit_status;
    }
    // Missing compulsory keywords are reported by the command reader in its own words.
    if (k.message == "COMPULSORY PARAM. NOT FOUND")
      EXPECT_NE(msg.find(k.message), std::string::npos) << msg;
    else
      EXPECT_EQ(msg, k.message);
    EXPECT_EQ(status, 1);
  }
  // The same text as the case "two yield words", run again for the listing: there the message is
  // followed by the two clashing words, which the exception text leaves out.
  MatRun r("MATERIAL\nDEFINITION MATNO 1 MATYPE 1 MISES HILL48\n");
  r.read();
  EXPECT_NE(r.f.listing.str().find("Invalid combination for one material MISES HILL48 \n"), std::string::npos);
}

// Covers both ways of giving the elastic pair, SHEAR with BULK and YOUNG with POISS, and what the
// reader works out from each.
TEST(MaterialsInput, ElasticEchoAndModelWords) {
  MatRun r("MATERIAL\nDEFINITION MATNO 3 MATYPE 1 ISOTROPIC MISES IHLINEAR\nSHEAR 100 BULK 250 DENS 7.8\n"
        "DEFINITION MATNO 4 MATYPE 1\nYOUNG 260 POISS 0.3 DENS 2\nEND_MATERIAL\n" + kSections);
  ASSERT_EQ(r.read(), "");
  const std::string lst = r.f.listing.str();
  // The echo shows the model words cut to six letters: ISOTROPIC becomes ISOTRO and IHLINEAR
  // becomes IHLINE.
  EXPECT_NE(lst.find("\n         Material Definition ISOTRO & MISES & IHLINE &\n"), std::string::npos);
  EXPECT_NE(lst.find("\n         COMPUTED YOUNG MODULUS ............... YOUNG  =    0.26471E+03\n"
                     "         COMPUTED POISSON RATIO ............... POISS  =      0.3235294\n"),
            std::string::npos)
      << lst;
  // Checked with ASSERT because the lines below index the records, which would run out of range if
  // a material were missing.
  ASSERT_EQ(r.db.NMATS, 2);
  const MAT_RECORD& m = *r.db.MAT_INDEX[0];
  // Mises without plastic data command: the material becomes elastic.
  EXPECT_EQ(m.MTYPE(3), YIELD_ELASTI);
  EXPECT_EQ(m.MTYPE(4), 2);
  // With G = 100 and K = 250: E = 9KG / (3K + G) = 225000 / 850 = 264.70588, and the Poisson ratio
  // is (3K - 2G) / (2 * (3K + G)) = 550 / 1700 = 0.32353.
  EXPECT_NEAR(m.PROPE(1), 264.705882352941, 1e-9);
  EXPECT_NEAR(m.PROPE(2), 0.323529411764706, 1e-12);
  EXPECT_DOUBLE_EQ(m.PROPE(5), 7.8);
  // Material 4 has no model words, so the codes checked here are the defaults.
  const MAT_RECORD& n = *r.db.MAT_INDEX[1];
  EXPECT_EQ(n.MTYPE(2), 2);
  EXPECT_EQ(n.MTYPE(3), 1);
  EXPECT_EQ(n.MTYPE(9), 10);
  EXPECT_EQ(n.PROPP.size(), 1);
  // From E = 260 and ratio 0.3: G = 260 / 2.6 = 100 and K = 260 / (3 * 0.4) = 216.67. PROPE(7) and
  // PROPE(8) are the plane stress terms E / (1 - 0.09) and 0.3 * E / (1 - 0.09), where 0.3 * 260 =
  // 78.
  EXPECT_DOUBLE_EQ(n.PROPE(3), 100.0);
  EXPECT_NEAR(n.PROPE(4), 216.666666666667, 1e-9);
  EXPECT_NEAR(n.PROPE(7), 260.0 / 0.91, 1e-12);
  EXPECT_NEAR(n.PROPE(8), 78.0 / 0.91, 1e-12);
  EXPECT_DOUBLE_EQ(n.PROPE(10), 100.0);
  EXPECT_EQ(r.db.NSECS, 0);
}

TEST(MaterialsInput, HillCoefficientsTooWideForTheirFieldAreEchoedWhole) {
  // A Lankford coefficient of 2^31 along 45 degrees makes the shear coefficient about 1.7e9.
  MatRun r("MATERIAL\n"
        "DEFINITION MATNO 1 MATYPE 1 HILL48 IHLINE ASSOCIATED\nYOUNG 200 POISS 0.3 DENS 1\n"
        "UNIAX 10 HARDS 100 R0 2 R45 2147483648 R90 1.5\n"
        "END_MATERIAL\n" + kSections);
  ASSERT_EQ(r.read(), "");
  const std::string lst = r.f.listing.str();
  // Asterisks would mean that a number did not fit its field and was lost from the listing.
  EXPECT_EQ(lst.find("***"), std::string::npos) << lst;
  // The last coefficient is (F + G) * (R45 + 0.5) = (4/9 + 3/9) * 2147483648.5 = 1670265059.944.
  // It takes more room than its neighbours, and the line grows instead of dropping digits.
  EXPECT_NE(lst.find("Yield Function \n  0.444444  0.333333  0.666667  1.388889  1.222222 1670265059.944444\n"),
            std::string::npos)
      << lst;
}

// Four materials in one block, each taking another route to the plastic constants: Lankford
// coefficients, constants stored as given, a stress-strain curve, and directional yield stresses.
TEST(MaterialsInput, PlasticDataHillAndHardeningConstants) {
  MatRun r("MATERIAL\n"
        "DEFINITION MATNO 1 MATYPE 1 HILL48 IHLUDW ASSOCIATED\nYOUNG 200 POISS 0.3 DENS 1\n"
        "CONSN 0.2 CONS0 500 UNIAX 250 R0 2 R45 1 R90 2\n"
        "DEFINITION MATNO 2 MATYPE 1 MISES IHSATU KHLINE\nYOUNG 200 POISS 0.3 DENS 1\n"
        "UNIAX 1 HARDS 2 SATEXP 3 REFLST 4 KINET 5\n"
        "DEFINITION MATNO 3 MATYPE 1 MISES IHPOINT\nYOUNG 1000 POISS 0.3 DENS 1\nDEATHT 2\n"
        "CURVE_DATA\nSTRAIN ENGINE STRESS NOMINA\nDEFINITION 'hard' NUMPTS 3\n"
        "STRAIN 0.01 STRESS 10\nSTRAIN 0.02 STRESS 11\nSTRAIN 0.2 STRESS 12\nEND_CURVE\n"
        "DEFINITION MATNO 4 MATYPE 1 HILL48 IHNONE\nYOUNG 200 POISS 0.3 DENS 1\nUNIAX 1 S90 1 BIUNI 1 SXY 1\n"
        "END_MATERIAL\n" + kSections);
  ASSERT_EQ(r.read(), "");
  const MAT_RECORD& a = *r.db.MAT_INDEX[0];
  EXPECT_EQ(a.MTYPE(10), 27);
  EXPECT_NEAR(a.PROPP(pp::C0), 500.0, 1e-12);
  // C1 is not on the card. It is the strain offset at which the power law starts from UNIAX: 500 *
  // C1^0.2 = 250 gives C1 = 0.5^5 = 0.03125.
  EXPECT_NEAR(a.PROPP(pp::C1), 0.03125, 1e-15);
  EXPECT_DOUBLE_EQ(a.PROPP(pp::C2), 0.2);
  // Without DEATHT on the card the largest double is stored, so the limit is never reached.
  // Material 3 below gives DEATHT 2 and keeps that value.
  EXPECT_EQ(a.PROPP(pp::DEATHT), std::numeric_limits<double>::max());
  // With R0 = 2, R45 = 1 and R90 = 2: G = 1/(1 + 2) = 1/3, H = 2/3, F = H/2 = 1/3, and the last
  // one is (F + G) * (1 + 0.5) = 1. ASSOCIATED makes the flow potential at 22 to 27 equal to the
  // yield function at 16 to 21.
  const double hill[6] = {1.0 / 3, 1.0 / 3, 2.0 / 3, 7.0 / 6, 7.0 / 6, 1.0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(a.PROPP(16 + i), hill[i], 1e-15);
    EXPECT_NEAR(a.PROPP(22 + i), hill[i], 1e-15);
  }
  const std::string lst = r.f.listing.str();
  EXPECT_NE(lst.find("Hill Coefs \nYield Function \n  0.333333  0.333333  0.666667  1.166667  1.166667  1.000000\n"
                     "Potencial Function \n  0.333333  0.333333  0.666667  1.166667  1.166667  1.000000\n"),
            std::string::npos);
  const MAT_RECORD& b = *r.db.MAT_INDEX[1];
  EXPECT_EQ(b.MTYPE(5), 2);
  // The card uses a different number for each keyword, so two swapped slots would show. The fifth
  // slot is the DEATHT default, and KINET follows it in the sixth.
  const double bc[7] = {1, 2, 3, 4, std::numeric_limits<double>::max(), 5, 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(b.PROPP(i + 1), bc[i]) << i;
  EXPECT_EQ(b.PROPP(16), 0.5);  // Mises coefficients
  EXPECT_EQ(b.PROPP(19), 1.5);
  const MAT_RECORD& c = *r.db.MAT_INDEX[2];
  // The curve count must be right before curves[0] is touched, or the reference below would point
  // outside the container.
  ASSERT_EQ(c.MTYPE(12), 1);
  const MAT_CURVE& cur = c.curves[0];
  EXPECT_EQ(cur.NAME, "hard");
  // The curve is typed as engineering strain and nominal stress but stored as logarithmic plastic
  // strain and true stress. The elastic part is stress / YOUNG: for the first point ln(1.01) -
  // 10/1000 is about -0.00005, and the stress is scaled by the exponential of that result. The
  // second point gives about 0.0088 and 11.097.
  const double x1 = std::log(1.01) - 0.01, y1 = 10 * std::exp(x1);
  const double x2 = std::log(1.02) - 0.011, y2 = 11 * std::exp(x2);
  EXPECT_NEAR(cur.x(1), x1, 1e-15);
  // For a material given by points, C0 and C1 come from the start of the converted curve: the
  // first stress and the slope of the first segment, here about 124.
  EXPECT_NEAR(c.PROPP(pp::C0), y1, 1e-12);
  EXPECT_NEAR(c.PROPP(pp::C1), (y2 - y1) / (x2 - x1), 1e-9);
  EXPECT_EQ(c.PROPP(pp::DEATHT), 2.0);
  // The listing shows the points as typed, 0.01 and 10, not the converted ones.
  EXPECT_NE(lst.find("     Point    Abscissa   Function Value \n"
                     "         1    0.10000E-01    0.10000E+02\n"),
            std::string::npos);
  // Yield stresses that all equal UNIAX lead to the same 0.5 and 1.5 as the Mises material above.
  // The card has no flow word, and the potential at 27 still matches the yield function at 21.
  const MAT_RECORD& d = *r.db.MAT_INDEX[3];
  EXPECT_NEAR(d.PROPP(16), 0.5, 1e-15);
  EXPECT_NEAR(d.PROPP(21), 1.5, 1e-15);
  EXPECT_NEAR(d.PROPP(27), 1.5, 1e-15);
}

// Materials 5 and 6 give the orthotropic data in the two accepted forms, engineering constants and
// stiffness terms. Materials 20 and 21 differ in whether BULK and a curve are present.
TEST(MaterialsInput, OrthotropicAndCurveMaterials) {
  MatRun r("MATERIAL\n"
        "DEFINITION MATNO 5 MATYPE 5 MISES IHLINE\nE1 100 E2 50 E3 50 NU12 0.25 NU13 0.25 NU23 0.3 DENS 1\n"
        "UNIAX 1 HARDS 2\n"
        "DEFINITION MATNO 6 MATYPE 5\nD1111 10 D1122 2 D2222 8 D1212 3 DENS 1\n"
        "DEFINITION MATNO 20 MATYPE 20\nYOUNG 1000 POISS 0.25 BULK 900\nCURVE_DATA\n"
        "DEFINITION 'k' NUMPTS 2\nVALUEX 0 VALUEY 5\nVALUEX 1 VALUEY 7\nEND_CURVE\n"
        "DEFINITION MATNO 21 MATYPE 20\nYOUNG 1000 POISS 0.25\nEND_MATERIAL\n" + kSections);
  ASSERT_EQ(r.read(), "");
  const MAT_RECORD& o = *r.db.MAT_INDEX[0];
  EXPECT_EQ(o.MTYPE(8), 1234);
  EXPECT_EQ(o.MTYPE(9), 80);
  // This is 29 here and 27 for the Hill material of the previous test, in step with the highest
  // PROPP index each test reads.
  EXPECT_EQ(o.MTYPE(10), 29);
  // G12 is missing from the card and is estimated from the other constants: 1.5 is 1 + 2 * NU12,
  // so 1 / (0.015 + 0.02) is about 28.57.
  EXPECT_NEAR(o.PROPE(13), 1.0 / (1.5 / 100.0 + 1.0 / 50.0), 1e-12);  // computed G12
  EXPECT_EQ(o.PROPE(1), 100.0);
  // The plastic block for the orthotropic corrector; missing ratios are 1.
  EXPECT_EQ(o.PROPP(17), 1.0);
  EXPECT_EQ(o.PROPP(18), 2.0);
  EXPECT_EQ(o.PROPP(21), 2.0);
  EXPECT_EQ(o.PROPP(23), 1.0);
  EXPECT_EQ(o.PROPP(24), 1.0);
  // PROPE(16), PROPE(17) and PROPE(19) hold the plane terms D1111, D1122 and D1212, as the
  // stiffness form below confirms. The expected values are built from them and not from typed
  // constants, so they follow the elastic part if that changes.
  const double d11 = o.PROPE(16), d12 = o.PROPE(17), q = d11 * d11 - d12 * d12;
  EXPECT_NEAR(o.PROPP(25), d12 * (-d12 / q) + d11 * (d11 / q), 1e-15);  // = 1
  EXPECT_NEAR(o.PROPP(29), o.PROPE(19) / ((d11 - d12) / 2), 1e-15);
  const MAT_RECORD& t = *r.db.MAT_INDEX[1];
  EXPECT_EQ(t.MTYPE(8), 1);
  // Stiffness terms are stored as typed, in the order D1111, D1122, D2222, D1212. No moduli are
  // worked back from them, so E1 stays 0.
  const double dt[4] = {10, 2, 8, 3};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t.PROPE(16 + i), dt[i]);
  EXPECT_EQ(t.PROPE(1), 0.0);
  const MAT_RECORD& s = *r.db.MAT_INDEX[2];
  // A given BULK wins over the value that follows from the elastic pair, while the shear modulus
  // is still computed: 1000 / 2.5 = 400.
  EXPECT_EQ(s.PROPE(4), 900.0);
  EXPECT_EQ(s.PROPE(3), 400.0);
  EXPECT_EQ(s.MTYPE(12), 1);
  const MAT_RECORD& u = *r.db.MAT_INDEX[3];
  // Material 21 shows the defaults: K = 1000 / (3 * 0.5) = 666.67, density 1 and no curve. Type 20
  // may therefore leave out DENS, which type 1 must have.
  EXPECT_NEAR(u.PROPE(4), 666.666666666667, 1e-9);
  EXPECT_EQ(u.PROPE(5), 1.0);
  EXPECT_EQ(u.MTYPE(12), 0);
}

TEST(MaterialsInput, SectionsOfSpotTrussAndBeam) {
  // The text relies on two reader habits: the keyword is accepted as SECTYP or SECTYPE, and a
  // backslash at the end of a line carries the card on to the next line.
  MatRun r("MATERIAL\n"
        "DEFINITION MATNO 1 MATYPE 1\nYOUNG 200 POISS 0.25 DENS 4\n"
        "DEFINITION MATNO 2 MATYPE 1 MISES IHLINE\nYOUNG 200 POISS 0.25 DENS 4\nUNIAX 3 HARDS 2\n"
        "DEFINITION MATNO 20 MATYPE 20\nYOUNG 1000\nCURVE_DATA\n"
        "DEFINITION 'ka' NUMPTS 2\nVALUEX -1 VALUEY 5\nVALUEX 1 VALUEY 7\n"
        "DEFINITION 'kb' NUMPTS 2\nVALUEX 0 VALUEY 9\nVALUEX 1 VALUEY 7\nEND_CURVE\n"
        "END_MATERIAL\nSECTION\n"
        "DEFINITION SECNO 10 SECTYP TRUSS\nNUMAT 1 AREA 0.5 STRAI 0.001 STYPE 0\n"
        "DEFINITION SECNO 11 SECTYP SPOT\nNUMAT 20 ASTIFF 'ka' RSTIFF 3 ADAMPI 0 RDAMPI 'kb' AREA 2\n"
        "DEFINITION SECNO 12 SECTYP BEAM\nNUMAT 1 B 0.1 H 0.2\n"
        "DEFINITION SECNO 13 SECTYPE BEAM\nNUMAT 2 B 0.2 H 0.2 SHEARM 50\n"
        "DEFINITION SECNO 14 SECTYP BEAM\nNUMAT 2 AREA 1 SHEAR2 2 SHEAR3 3 TORINE 4 INERT2 5 INERT3 6 \\\n"
        "LAXF 1 LSHF2 2 LSHF3 3 LTM 4 LBM2 5 LBM3 6\n"
        "END_SECTION\n");
  ASSERT_EQ(r.read(), "") << r.f.log.str();
  ASSERT_EQ(r.db.NSECS, 5);
  const SECT_RECORD& t = r.db.section_at(1);
  EXPECT_EQ(t.SECTYP, SECTYP_TRUSS);
  // Compares addresses: the section refers to the record in the database and has no copy of its
  // own.
  EXPECT_EQ(t.MAT, r.db.MAT_INDEX[0]);
  EXPECT_EQ(t.RPROP(1), 0.5);
  EXPECT_EQ(t.RPROP(2), 0.001);
  EXPECT_EQ(t.IPROP(1), 0);
  EXPECT_NE(r.f.listing.str().find("\n         The stress-strain pair considered will be:\n"
                                   "            2nd Piola-Kirchhoff stress - Green Lagrange strain\n\n"),
            std::string::npos);
  EXPECT_NE(r.f.listing.str().find("\n         SECTION TYPE  ......................... SEC_TYP =       TRUSS\n"),
            std::string::npos);
  const SECT_RECORD& s = r.db.section_at(2);
  // A property given by a curve name stores the curve's value at 0 in RPROP and the curve's
  // position in IPROP. 'ka' runs from (-1, 5) to (1, 7), so it gives 6 and position 1; 'kb' gives
  // 9 and position 2. Plain numbers have position 0. The last value, 0.01, is a default that the
  // card does not mention.
  const double sr[8] = {6, 3, 0, 9, 0, 0, 2, 0.01};
  const int si[6] = {1, 0, 0, 2, 0, 0};
  for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(s.RPROP(i + 1), sr[i]) << i;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(s.IPROP(i + 1), si[i]) << i;
  const double E = 200.0, G = 80.0;
  // The rectangle B 0.1 by H 0.2 has area 0.02. The stored values are stiffnesses, already
  // multiplied by the modulus: E * A = 4 along the axis, and 5/6 * A * G = 1.33 in shear.
  const SECT_RECORD& b = r.db.section_at(3);
  EXPECT_NEAR(b.RPROP(1), 0.02 * E, 1e-12);
  EXPECT_NEAR(b.RPROP(2), 0.02 * 5 / 6 * G, 1e-12);
  EXPECT_NEAR(b.RPROP(5), E * 0.1 * 0.008 / 12, 1e-15);
  EXPECT_NEAR(b.RPROP(6), E * 0.001 * 0.2 / 12, 1e-15);
  // An elastic material leaves the yield limits and the hardening slots at zero; the next section
  // fills them.
  for (int i = 7; i <= 13; ++i) EXPECT_EQ(b.RPROP(i), 0.0) << i;
  EXPECT_EQ(b.RPROP(14), 1e-06);
  EXPECT_EQ(b.RPROP(15), 4.0);
  EXPECT_EQ(b.RPROP(16), E);
  const SECT_RECORD& q = r.db.section_at(4);
  const double sy = 3.0, s3 = 1.7320508075688772, bb = 0.2;
  // SHEARM 50 replaces the material's own shear modulus of 80.
  EXPECT_NEAR(q.RPROP(2), 5.0 / 6 * 0.04 * 50, 1e-12);
  // Limits in shear and torsion use the yield stress divided by the root of 3. For the square bar
  // the torsion limit is 0.008 / 3 * 1.732, about 0.00462.
  EXPECT_NEAR(q.RPROP(10), bb * bb * bb / 3 * sy / s3, 1e-15);
  EXPECT_NEAR(q.RPROP(7), 0.04 * sy, 1e-15);
  EXPECT_EQ(q.RPROP(13), 2.0);
  EXPECT_EQ(q.RPROP(17), sy);
  // Here the section constants are typed directly, numbered 1 to 6 so that a mixed-up order shows.
  // Axial and bending terms are scaled by E and the yield stress, shear and torsion terms by G and
  // the yield stress over the root of 3.
  const SECT_RECORD& g = r.db.section_at(5);
  const double gr[12] = {E, 2 * G, 3 * G, 4 * G, 5 * E, 6 * E, sy, 2 * sy / s3, 3 * sy / s3, 4 * sy / s3, 5 * sy, 6 * sy};
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(g.RPROP(i + 1), gr[i], 1e-12) << i;
}

TEST(MaterialsInput, LaterStrategies) {
  // One text serves four calls of read(): a first block, a strategy without materials, an added
  // material and section, and a repeated material number. The calls have to stay in this order,
  // since each starts where the one before ended. The second MATERIAL block also goes straight to
  // SECTION without END_MATERIAL.
  MatRun r("MATERIAL\nDEFINITION MATNO 1 MATYPE 1\nYOUNG 200 POISS 0.25 DENS 4\nEND_MATERIAL\n"
        "SECTION\nDEFINITION SECNO 1 SECTYP TRUSS\nNUMAT 1 AREA 1\nEND_SECTION\n"
        "TRUSS_SET\n"
        "MATERIAL\nDEFINITION MATNO 2 MATYPE 1\nYOUNG 100 POISS 0.25 DENS 4\nSECTION\n"
        "DEFINITION SECNO 2 SECTYP TRUSS\nNUMAT 2 AREA 1\nEND_SECTION\n"
        "MATERIAL\nDEFINITION MATNO 2 MATYPE 1\n");
  ASSERT_EQ(r.read(), "");
  // A strategy without MATERIAL keeps everything and leaves its command to the next reader.
  ASSERT_EQ(r.read(), "");
  // The flag makes the next LISTEN return the same command again. On an empty database the same
  // TRUSS_SET stops with "No materials defined".
  EXPECT_TRUE(r.f.c.KEEP_COMMAND);
  // This call takes TRUSS_SET out of the way, as the next reader would. Without it the third
  // read() would meet that command again and add nothing.
  LISTEN(r.f.c, "NOECHO");
  EXPECT_EQ(r.f.c.WORDS[1], "TRUSSSET");
  ASSERT_EQ(r.read(), "");
  EXPECT_EQ(r.db.NMATS, 2);
  EXPECT_EQ(r.db.NSECS, 2);
  // Both links are checked after the second block: adding material 2 must not move or replace the
  // record that section 1 already points to.
  EXPECT_EQ(r.db.section_at(2).MAT, r.db.MAT_INDEX[1]);
  EXPECT_EQ(r.db.section_at(1).MAT, r.db.MAT_INDEX[0]);
  EXPECT_EQ(r.read(), "INPMAT: MATERIAL ALREADY DEFINED");
}

}  // namespace
}  // namespace tarsk::materials_input_test

namespace tarsk::materials_input_test {
namespace {

// Reads a whole input file from the test data directory, so file opening, materials and sections
// are exercised together.
TEST(MaterialsInput, DataFileBlocks) {
  ReaderFixture f;
  // ASSERT stops the test here when the data file cannot be opened, before MAT_INP reads from
  // nothing.
  ASSERT_TRUE(open_input_file(f.c, std::string(TARSK_TEST_DATA) + "/materials/blocks.dat"));
  MAT_DBA db;
  ASSERT_EQ(stop_message([&] { MAT_INP(f.c, db, 3); }), "") << f.log.str();
  ASSERT_EQ(db.NMATS, 3);
  ASSERT_EQ(db.NSECS, 3);
  const MAT_RECORD& steel = *db.MAT_INDEX[0];
  EXPECT_EQ(steel.MTYPE(3), YIELD_HILL48);
  EXPECT_EQ(steel.MTYPE(8), 1);
  // Lankford coefficients only: G' = 1/(1+r0), H' = r0/(1+r0), F' = H'/r90, associated flow.
  EXPECT_NEAR(steel.PROPP(23), 1 / 2.8, 1e-15);
  // With r0 = 1.8 and r90 = 2.2 the values are G' = 0.3571, H' = 0.6429 and F' = 0.2922.
  EXPECT_NEAR(steel.PROPP(24), 1.8 / 2.8, 1e-15);
  EXPECT_NEAR(steel.PROPP(22), 1.8 / 2.8 / 2.2, 1e-15);
  EXPECT_EQ(steel.PROPP(17), steel.PROPP(23));
  EXPECT_EQ(steel.PROPP(pp::C1), 0.008);
  const SECT_RECORD& spot = db.section_at(2);
  EXPECT_EQ(spot.IPROP(1), 1);
  EXPECT_EQ(spot.RPROP(1), 1000.0);
  // This value takes the place of the 1e-06 that a beam gets when its card says nothing, as in
  // SectionsOfSpotTrussAndBeam.
  EXPECT_EQ(db.section_at(3).RPROP(14), 1e-8);
  EXPECT_EQ(db.section_at(3).RPROP(17), 120.0);
  EXPECT_NE(f.listing.str().find("Material Definition ISOTRO & HILL48 & IHLUDW & ASSOCI &\n"), std::string::npos);
  EXPECT_NE(f.listing.str().find("Cauchy stress - Logarithmic strain"), std::string::npos);
}

}  // namespace
}  // namespace tarsk::materials_input_test

namespace tarsk::materials_input_test {
namespace {

// Calls MAT_ELA without the DEFINITION card, so the kind is set by hand: 1 rigid, 3 orthotropic, 4
// rubber. For rubber the products ALPHA * MU are summed: 2 * 1 + (-2) * (-0.5) = 3 in the two-term
// case. Without BULK the bulk modulus becomes 1000 times that sum, 3000 in the one-term case. The
// product 2 * (-1) is refused.
TEST(MaterialsInput, ElasticCommandByKind) {
  struct Case {
    const char* name;
    int kind;
    std::string data;
    std::string message;
    // Pairs of a position in PROPE, counted from 1, and the value expected there. Positions not
    // listed are not checked.
    std::vector<std::pair<int, double>> prope;
    int mtype8;
  } cases[] = {
      {"rubber one term", 4, "ALPHA1 2 MU1 1.5 DENS 1\n", "", {{1, 27000}, {3, 3}, {4, 3000}, {7, 2}, {8, 1.5}}, 1},
      {"rubber two terms", 4, "ALPHA1 2 MU1 1 ALPHA2 -2 MU2 -0.5 BULK 10 DENS 1\n", "", {{3, 3}, {4, 10}}, 2},
      {"rubber negative", 4, "ALPHA1 2 MU1 -1 DENS 1\n", "MATELA: Alpha*Mu must be Greater than cero", {}, 0},
      {"orthotropic defaults", 3, "E1 100 E2 50 NU12 0.25 DENS 1\n", "",
       {{1, 100}, {13, 1.0 / (1.5 / 100.0 + 1.0 / 50.0)}, {14, 0.0}, {15, 0.0}}, 1234},
      {"orthotropic D form", 3, "D1111 10 D1122 2 D2222 8 D1212 3 D3333 5 DENS 1\n", "",
       {{1, 0}, {7, 10}, {8, 2}, {9, 8}, {10, 3}, {11, 5}}, 1},
      {"rigid", 1, "DENS 3\n", "", {{1, 0}, {5, 3}}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ReaderFixture f(k.data);
    MAT_RECORD m;
    m.MTYPE(2) = k.kind;
    // MAT_ELA writes into PROPE, and no DEFINITION card has sized the array here, so it gets its
    // room first.
    m.PROPE.alloc(80);
    EXPECT_EQ(stop_message([&] { MAT_ELA(f.c, m); }), k.message);
    for (auto [i, v] : k.prope) EXPECT_NEAR(m.PROPE(i), v, 1e-12) << i;
    // The MTYPE(8) entry of a refused case is a filler and must not be compared.
    if (k.message.empty()) {
      EXPECT_EQ(m.MTYPE(8), k.mtype8);
    }
  }
}

// Checks ELASTIFF in its plane stress form (1) and its solid form (0) on the same material, then
// on a type it has no coefficients for.
TEST(MaterialsInput, ElasticMatrixOfAMaterial) {
  ReaderFixture f("MATERIAL\nDEFINITION MATNO 1 MATYPE 1\nYOUNG 100 POISS 0.25 DENS 1\n"
                  "DEFINITION MATNO 2 MATYPE 20\nYOUNG 1\nEND_MATERIAL\nSECTION\nEND_SECTION\n");
  MAT_DBA db;
  MAT_INP(f.c, db, 3);
  std::ostringstream lst, con;
  double d[36];
  ELASTIFF(d, 1, *db.MAT_INDEX[0], lst, con);
  // Plane stress: E / (1 - 0.25^2) = 100 / 0.9375 = 106.67, and the shear term is 100 / 2.5 = 40.
  EXPECT_NEAR(d[0], 100 / (1 - 0.0625), 1e-12);
  EXPECT_NEAR(d[3], 40.0, 1e-12);
  ELASTIFF(d, 0, *db.MAT_INDEX[0], lst, con);
  // Solid: E * (1 - 0.25) / ((1 + 0.25) * (1 - 2 * 0.25)) = 75 / 0.625 = 120.
  EXPECT_NEAR(d[0], 100 * 0.75 / (1.25 * 0.5), 1e-9);
  // The streams must still be empty at this point, because the warning check below compares their
  // whole content.
  EXPECT_EQ(lst.str(), "");
  // A type without plane-stress coefficients gets the developer warning on both units.
  MAT_RECORD odd = *db.MAT_INDEX[1];
  // The change is made on a copy, so the record in the database stays as it was read.
  odd.PROPE.alloc(80);
  ELASTIFF(d, 1, odd, lst, con);
  EXPECT_EQ(lst.str(), "WARNING for developer: please check subroutine ELASTIFF!\n");
  EXPECT_EQ(con.str(), lst.str());
}

}  // namespace
}  // namespace tarsk::materials_input_test
