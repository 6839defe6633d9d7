// A material whose model code no law defines stops the run when it is read, naming the material
// and the code, instead of running elastic.
#include <gtest/gtest.h>

#include <string>

#include "kesp_fixture.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp::test::model_code_test {

class ModelCodes : public KespRun {};

TEST_F(ModelCodes, CodesWithoutALawStopAtMaterialInput) {
  struct Case {
    int code;
    const char* values;  // the two values of the report: material and code
  };
  for (const auto& [code, values] : {Case{-1, "0.2000E+01    -0.1000E+01"}, Case{16, "0.2000E+01     0.1600E+02"},
                                     Case{17, "0.2000E+01     0.1700E+02"}, Case{18, "0.2000E+01     0.1800E+02"},
                                     Case{20, "0.2000E+01     0.2000E+02"}, Case{99, "0.2000E+01     0.9900E+02"}}) {
    SCOPED_TRACE(code);
    std::filesystem::remove(dir_ / "t.mec.sal");
    Model m;
    m.sizes = "12 2 1 1 2 1 1 0 5 0 0 0 0";
    m.materials = steel_material(1) + steel_material(2, "2 2 " + std::to_string(code) + " 1 1 1");
    EXPECT_EQ(run_model(m.text()), "STOP: ** MODELO DE MATERIAL NO DEFINIDO **");
    const std::string listing = read("t.mec.sal");
    const std::string mensa = "*** MATERIAL 2: NTINT " + std::to_string(code) + " SIN LEY DEFINIDA";
    EXPECT_NE(listing.find(" -->      " + veldran::pad_text(mensa, 64) + "\n"), std::string::npos);
    const std::vector<std::string> report = lines_from("t.mec.sal", "AN ERROR HAS BEEN DETECTED");
    ASSERT_GE(report.size(), 4u);
    EXPECT_EQ(veldran::trim(report[3]), values);
    // Stopped at the material: the first is echoed, the second is not, and no load case is read.
    EXPECT_NE(listing.find("MATERIAL NUMBER:    1"), std::string::npos);
    EXPECT_EQ(listing.find("MATERIAL NUMBER:    2"), std::string::npos);
  }
}

}  // namespace kesp::test::model_code_test
