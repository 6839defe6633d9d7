// Curve definitions: the marker search, the integers of each quantity keyword and the
// element positions of force axes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kesp_fixture.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp::test::curve_test {

// Runs a small two-element problem whose curve block varies from test to test, then checks either
// the stop text and listing or the integers stored for each curve. The fixture builds the problem
// text, runs it and leaves the context in k_, so the stored integers can be read only after a run.
class Curves : public KespRun {
 protected:
  std::string run_curves(const std::string& curves, const std::string& before_marker = "") {
    Model m;
    // The elements share nodes 5 to 8, and node 12 stands third in element 2, so a node's number
    // and its position differ.
    m.elements = "1 1 1 10.0 6 1 8 2 1  1 2 3 4 5 6 7 8\n2 1 1 10.0 6 1 8 2 1  5 6 12 8 9 10 11 7\n";
    m.after_materials = "END_MATERIALS\n" + before_marker;
    m.curves = curves;
    m.load_cases = kCaseWithoutCards;
    return run_model(m.text());
  }
  // Columns 1 to 5 belong to the curve's first axis and 6 to 10 to its second; unused ones stay 0.
  std::vector<int> kdats(int curve) const {
    std::vector<int> v;
    for (int c = 1; c <= 10; ++c) v.push_back(k_->mat.KDATS(curve, c));
    return v;
  }
};

TEST_F(Curves, MarkerWithinTheFirst101Records) {
  std::string filler;
  for (int i = 0; i < 100; ++i) filler += "ANY RECORD\n";
  ASSERT_EQ(run_curves("CURV,\n", filler), "");
  EXPECT_EQ(k_->ent.NCURV, 0);
  EXPECT_EQ(k_->ent.CCUR, "CURV,");
  EXPECT_EQ(k_->mat.CURVA.extent(1), 1u);

  // One more filler makes the marker record 102, just past the search limit.
  const std::string stop = run_curves("CURV,    0\n", filler + "ANY RECORD\n");
  // Dropping six characters removes the "STOP: " prefix.
  EXPECT_EQ(veldran::trim(stop.substr(6)), ">>>>  ERROR !!!. No encuentro: CURV");
  EXPECT_NE(read("t.mec.sal").find(" -->       >>>>  ERROR !!!. No encuentro: CURV"), std::string::npos);
}

TEST_F(Curves, IntegersOfEachKeyword) {
  ASSERT_EQ(run_curves("CURV,    3\n"
                       "A-NAME-LONGER-THAN-SIXTEEN\nX-IINCS\nX-DISPL\n9 2 1\n"
                       "B\nDISPL\n1 2 3 4 5\nX-TREAC\n4 1\n"
                       "C\n'  RCTOT'\n3\nY-STRES\n1 2 3 1 1\n"),
            "");
  EXPECT_EQ(k_->ent.NCURV, 3);
  EXPECT_EQ(veldran::trim_right(k_->mat.CURVA(1, 1)), "A-NAME-LONGER-TH");
  EXPECT_EQ(k_->mat.CURVA(1, 1).size(), 64u);
  EXPECT_EQ(veldran::trim_right(k_->mat.CURVA(1, 2)), "X-IINCS");
  EXPECT_EQ(kdats(1), (std::vector<int>{0, 0, 0, 0, 0, 9, 2, 1, 0, 0}));
  EXPECT_EQ(kdats(2), (std::vector<int>{1, 2, 3, 4, 5, 4, 1, 0, 0, 0}));
  EXPECT_EQ(kdats(3), (std::vector<int>{3, 0, 0, 0, 0, 1, 2, 3, 1, 1}));
  EXPECT_EQ(k_->ent.NCARG, 1);  // the record after the curves is read as the load-case count
}

TEST_F(Curves, ForceAxesTakeThePositionInTheElement) {
  ASSERT_EQ(run_curves("CURV,    1\nF\nF-FORCE\n2 2 12\nF-FORCE\n1 3 1\n"), "");
  // Node 12 is third in element 2, so component 2 becomes (3 - 1) * 3 + 2 = 8; node 1 is first in
  // element 1, so component 3 stays 3.
  EXPECT_EQ(kdats(1), (std::vector<int>{2, 8, 12, 0, 0, 1, 3, 1, 0, 0}));
}

TEST_F(Curves, RefusedForceAxes) {
  struct Case {
    std::string curves, cpara, values;
  };
  // The values are node and element for a foreign node, but element and element count for an
  // unknown element. In the second case they are those of the second axis, though node 12 is not
  // in element 1 either.
  const std::vector<Case> cases = {
      {"CURV,    1\nF\nF-FORCE\n2 2 1\nF-IINCS\n", "** EL PUNTO NO PERTENECE AL ELEMENTO **",
       "0.1000E+01     0.2000E+01"},
      {"CURV,    1\nF\nF-FORCE\n1 1 12\nF-FORCE\n2 1 2\n", "** EL PUNTO NO PERTENECE AL ELEMENTO **",
       "0.2000E+01     0.2000E+01"},
      {"CURV,    1\nF\nF-FORCE\n3 1 5\nF-IINCS\n", "** EL ELEMENTO NO PERTENECE A LA MALLA **",
       "0.3000E+01     0.2000E+01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.curves);
    // Without the old listing, the report found below can only come from this case.
    std::filesystem::remove(dir_ / "t.mec.sal");
    const std::string stop = run_curves(c.curves);
    EXPECT_EQ(veldran::trim(stop.substr(6)), c.cpara);
    const std::vector<std::string> report = lines_from("t.mec.sal", "AN ERROR HAS BEEN DETECTED");
    ASSERT_GE(report.size(), 4u);
    EXPECT_EQ(veldran::trim(report[2]), "-->      " + c.cpara);
    EXPECT_EQ(veldran::trim(report[3]), c.values);
  }
}

}  // namespace kesp::test::curve_test
