// Thermal restraints of a load case: prescribed temperatures, their checks and convection faces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/element_store.hpp"
#include "kesp_fixture.hpp"
#include "solid3d/fixities.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp::test::thermal_test {

// Each test hands a text of thermal records to read_case, which loads the model afresh, puts one
// mechanical fixity ahead of that text and runs inpu3_v3d_. The thermal text holds a count of
// prescribed temperatures with its node and value lines, then a count of convection faces with
// theirs. An empty result means the reader ran through; otherwise the result is the stop message.
// The tests then compare the arrays of k_ or the listing t.mec.sal, which they read once the units
// are closed.
class ThermalRestraints : public KespRun {
 protected:
  // The two-hexahedron model, one fixity record, then the thermal records given.
  std::string read_case(const std::string& thermal) {
    // Several tests call read_case in a loop, so the files left by the previous case go first;
    // only t.dts stays.
    for (const auto& f : std::filesystem::directory_iterator(dir_)) {
      if (f.path().filename() != "t.dts") std::filesystem::remove(f.path());
    }
    model_loaded();
    k_->mat.PROPS(1, 57) = 2.0;
    // The mechanical part takes records 1 and 2, so the thermal text starts at record 3, the
    // number the expected messages count from.
    records("c.dts", "1 0\n1 111 0 0 0\n" + thermal);
    return stop_of([this] { inpu3_v3d_(*k_); });
  }
  std::vector<std::string> listing_from(const std::string& marker) {
    k_->units.close_all();
    return lines_from("t.mec.sal", marker);
  }
};

TEST_F(ThermalRestraints, PrescribedTemperatureKeepsItsFraction) {
  ASSERT_EQ(read_case("2\n7 20.9\n3 -0.5\n0\n"), "");
  EXPECT_EQ(k_->mat.FIXEMT(7), 20.9);
  EXPECT_EQ(k_->mat.FIXEMT(3), -0.5);
  EXPECT_EQ(k_->mat.IFFIXT(7, 1), 1);
  EXPECT_EQ(k_->mat.IFFIXT(7, 2), 1);
  EXPECT_EQ(k_->mat.IFFIXT(8, 1), 0);
  // IEDGE ends one above the number of convection faces: 1 here with none, 2 in the test that
  // reads one face.
  EXPECT_EQ(k_->ent.IEDGE, 1);
  const std::vector<std::string> echo = listing_from("FIXED VALUES");
  // Entries 0 and 1 are the heading and the mechanical fixity, so the two temperatures stand at 2
  // and 3, in input order.
  ASSERT_GE(echo.size(), 4u);
  EXPECT_EQ(echo[2], "    7      20.900000");
  EXPECT_EQ(echo[3], "    3      -0.500000");
}

TEST_F(ThermalRestraints, MechanicalProblemReadsTwoZeroCounts) {
  ASSERT_EQ(read_case("0\n0\n"), "");
  EXPECT_EQ(k_->ent.IEDGE, 1);
  const std::vector<std::string> echo = listing_from("FIXED VALUES");
  EXPECT_EQ(echo.size(), 2u);  // the heading and the one fixity record
}

TEST_F(ThermalRestraints, CheckErrors) {
  struct Case {
    std::string name, records, diagnostic;
  };
  // NEXT RECORD is left unread by the check and must reappear in the listing after the error. In
  // the last case nodes 13 and 0 are both invalid, matching the associated number 2.
  const std::vector<Case> cases = {
      {"node 7 twice", "2\n7 1\n7 2\nNEXT RECORD\n", " *** DIAGNOSTIGO DE CHECKT, ERROR 25      ASOCIADO CON EL NUMERO    1"},
      {"negative count", "-1\nNEXT RECORD\n", " *** DIAGNOSTIGO DE CHECKT, ERROR 21      ASOCIADO CON EL NUMERO    1"},
      {"node outside the mesh", "2\n13 1\n0 1\nNEXT RECORD\n",
       " *** DIAGNOSTIGO DE CHECKT, ERROR 23      ASOCIADO CON EL NUMERO    2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_case(c.records), ">>>> DETENIDO EN LA RUTINA CHECKT");
    k_->units.close_all();
    const std::string listing = read("t.mec.sal");
    EXPECT_NE(listing.find("\n\n" + c.diagnostic + "\n"), std::string::npos);
    EXPECT_NE(listing.find(" SIGUE LA LISTA DE TARJETAS POST-ERROR \n\n" + std::string(20, ' ') +
                           veldran::pad_text("NEXT RECORD", 80) + "\n"),
              std::string::npos);
  }
}

TEST_F(ThermalRestraints, CountLargerThanTheFileStopsBeforeItsTable) {
  EXPECT_EQ(read_case("99999999\n"),
            "ERROR READING 't.dts', RECORD 3: NVFIXT = 99999999 is more records than the file holds; EXPECTED the "
            "number of prescribed temperatures (NVFIXT)");
}

TEST_F(ThermalRestraints, ConvectionFaces) {
  ASSERT_EQ(read_case("0\n1\n1\n5 6 7 8\n10.0\n"), "");
  const std::vector<int> row = {k_->mat.ICONVE(1, 1), k_->mat.ICONVE(1, 2), k_->mat.ICONVE(1, 3),
                                k_->mat.ICONVE(1, 4), k_->mat.ICONVE(1, 5)};
  EXPECT_EQ(row, (std::vector<int>{1, 5, 6, 7, 8}));
  EXPECT_EQ(k_->ent.IEDGE, 2);
  const std::vector<std::string> echo = listing_from("         1         5");
  const std::vector<std::string> expected = {"         1         5    6    7    8", "    10.000   -20.000",
                                             "    10.000   -20.000", "    10.000   -20.000", "    10.000   -20.000"};
  EXPECT_EQ(echo, expected);
}

TEST_F(ThermalRestraints, ConvectionFaceRefusals) {
  struct Case {
    std::string name, records, stop;
  };
  // Record 3 is the zero temperature count and record 4 the face count, so a bad element number is
  // reported at record 5 and a bad face node at record 6.
  const std::vector<Case> cases = {
      {"element outside the mesh", "0\n1\n3\n", "ERROR IN LOAD CASE 1, RECORD 5: CONVECTION ELEMENT 3 OUTSIDE 1..2"},
      {"node the element does not hold", "0\n1\n2\n1 2 3 4\n",
       "ERROR IN LOAD CASE 1, RECORD 6: FACE NODE 1 IS NOT A NODE OF ELEMENT 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_case(c.records), c.stop);
  }
  // 37 is one above the limit of 36 that the listing prints beside it; no face records follow, so
  // the count alone causes the stop.
  EXPECT_EQ(read_case("0\n37\n"), ">>>> DETENIDO EN LA RUTINA INPU2T");
  k_->units.close_all();
  const std::string listing = read("t.mec.sal");
  EXPECT_NE(listing.find(" -->      " + veldran::pad_text("*** DIAG. DE INPU2T, MAXIMO NUMERO DE RESTR. CONV/RAD SUPERADO", 64)),
            std::string::npos);
  EXPECT_NE(listing.find("   0.3700E+02     0.3600E+02\n"), std::string::npos);
}

TEST_F(ThermalRestraints, ReleasedTemperatureLeavesTheMechanicalLoads) {
  ASSERT_EQ(read_case("1\n1 20\n0\n"), "");
  base5o_v3d_(*k_, 1);
  for (int i = 1; i <= 24; ++i) k_->mat.TLOAD(i) = 1.0;
  base5i_v3d_(*k_, 1);
  k_->ent.ICARG = 2;
  k_->ent.KCARG = 0;
  // The second load case repeats the mechanical fixity but gives no temperature, so the flag of
  // node 1 must drop to 0 while the 24 loads stored for element 1 stay at 1.0.
  records("c2.dts", "1 0\n1 111 0 0 0\n0\n0\n");
  ASSERT_EQ(stop_of([this] { inpu3_v3d_(*k_); }), "");
  EXPECT_EQ(k_->mat.IFFIXT(1, 2), 0);
  base5o_v3d_(*k_, 1);
  for (int i = 1; i <= 24; ++i) EXPECT_EQ(k_->mat.TLOAD(i), 1.0) << i;
}

}  // namespace kesp::test::thermal_test
