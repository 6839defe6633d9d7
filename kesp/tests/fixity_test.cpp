// Fixities of a load case: codes, checks, reactions and loads carried between load cases, and
// the move of the mechanical arrays into the working set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/fixities.hpp"
#include "frame/element_store.hpp"
#include "kesp_fixture.hpp"
#include "solid3d/fixities.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp::test::fixity_test {

// Each test loads the model, supplies a records file and then calls read_case(), which runs the
// reader on it. The model has 12 nodes with 3 dofs each, and dof d of node n has the global number
// 3 (n - 1) + d, from 1 to 36.
class Fixities : public KespRun {
 protected:
  Kesp& model() { return model_loaded(); }
  // Runs the reader; returns the stop message, "" when it passed.
  std::string read_case() {
    return stop_of([this] { inpu3_v3d_(*k_); });
  }
  std::vector<int> restrained() const {
    std::vector<int> v;
    // Takes column 1 of the flags; the first test checks that column 2 is equal to it.
    for (int g = 1; g <= k_->ent.NTOTV; ++g) v.push_back(k_->mat.IFFIXM(g, 1));
    return v;
  }
};

// The digits of a code stand for dofs 1, 2 and 3 from the hundreds to the units, with leading
// zeros dropped. Code 101 on node 1 restrains dofs 1 and 3, and code 10 on node 2 restrains its
// dof 2, which is global dof 5. The release records that follow use the same digits.
TEST_F(Fixities, CodesRestrainDigitByDigit) {
  Kesp& k = model();
  records("c1.dts", "4 2\n1 101 0.1 0.2 0.3\n2 10 0 0 0\n3 111 0 0 0\n4 0 9 9 9\n11 11\n12 1\n0\n0\n");
  ASSERT_EQ(read_case(), "");
  std::vector<int> expected(36, 0);
  for (int g : {1, 3, 5, 7, 8, 9}) expected[static_cast<std::size_t>(g - 1)] = 1;
  EXPECT_EQ(restrained(), expected);
  // Dof 2 of node 1 is free under code 101, yet its value is stored.
  EXPECT_EQ(k.mat.FIXEMM(2), 0.2);
  EXPECT_EQ(k.mat.FIXEMM(11), 9.0);  // free dofs receive their value too
  for (int g = 1; g <= 36; ++g) EXPECT_EQ(k.mat.IFFIXM(g, 2), k.mat.IFFIXM(g, 1));
  std::vector<int> released(36, 0);
  released[31] = released[32] = released[35] = 1;  // node 11 dofs 2, 3; node 12 dof 3
  for (int g = 1; g <= 36; ++g) EXPECT_EQ(k.mat.IFLIB(g), released[static_cast<std::size_t>(g - 1)]) << g;
  // Closing the units writes out buffered text, so the listing is complete when it is read from
  // disk.
  k.units.close_all();
  const std::vector<std::string> echo = lines_from("t.mec.sal", "ECHO OF FIXITY DATA FOLLOWS");
  const std::vector<std::string> expected_echo = {
      "          ECHO OF FIXITY DATA FOLLOWS :",
      "          ===========================",
      "",
      " NODE      CODE        FIXED VALUES",
      "      1        101       0.100000  0.200000  0.300000",
      "      2         10       0.000000  0.000000  0.000000",
      "      3        111       0.000000  0.000000  0.000000",
      "      4          0       9.000000  9.000000  9.000000",
      "",
      "",
      " NODE      COD. FREE ",
      "     11         11",
      "     12          1",
  };
  EXPECT_EQ(echo, expected_echo);
}

// All fixity records are read before the check stops the run, so the listing goes on with the
// first record after them. The codes 1, 10 and 100 on node 7 restrain different dofs and are still
// refused: repeating the node is the error.
TEST_F(Fixities, CheckErrorsListTheFollowingRecords) {
  struct Case {
    std::string name, records;
    std::vector<std::string> errors;
  };
  const std::vector<Case> cases = {
      {"no fixity", "0 0\nNEXT RECORD\n", {" *** DIAGNOSTIGO DE CHECK3, ERROR 21      ASOCIADO CON EL NUMERO    1"}},
      {"node outside", "2 0\n13 111 0 0 0\n0 111 0 0 0\nNEXT RECORD\n",
       {" *** DIAGNOSTIGO DE CHECK3, ERROR 23      ASOCIADO CON EL NUMERO    2"}},
      {"node three times", "3 0\n7 1 0 0 0\n7 10 0 0 0\n7 100 0 0 0\nNEXT RECORD\n",
       {" *** DIAGNOSTIGO DE CHECK3, ERROR 25      ASOCIADO CON EL NUMERO    3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the folder so that t.mec.sal holds this case's listing alone. The previous pass has
    // already closed its units.
    for (const auto& f : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(f.path());
    model();
    records("c.dts", c.records);
    EXPECT_EQ(read_case(), ">>>> DETENIDO EN LA RUTINA CHECK3");
    k_->units.close_all();
    const std::string listing = read("t.mec.sal");
    for (const std::string& line : c.errors) EXPECT_NE(listing.find("\n\n" + line + "\n"), std::string::npos) << line;
    EXPECT_NE(listing.find("\n\n SIGUE LA LISTA DE TARJETAS POST-ERROR \n\n" + std::string(20, ' ') +
                           veldran::pad_text("NEXT RECORD", 80) + "\n"),
              std::string::npos);
    EXPECT_NE(listing.find("STOP CARD FOUND"), std::string::npos);
  }
}

TEST_F(Fixities, TooManyFixityRecords) {
  model();
  // One more than the 36 dofs of the model (12 nodes by 3), the smallest count that is refused.
  // The listing shows the limit as 0.3600E+02.
  records("c.dts", "37 0\n");
  EXPECT_EQ(read_case(), ">>>> DETENIDO EN LA RUTINA INPU2");
  k_->units.close_all();
  const std::string listing = read("t.mec.sal");
  EXPECT_NE(listing.find(" -->      " + veldran::pad_text("*** DIAG. DE INPU2, NUMERO DE RESTRICCIONES > NPOIN*MDOFN", 64) + "\n"), std::string::npos);
  EXPECT_NE(listing.find("   0.0000E+00     0.3600E+02\n"), std::string::npos);
}

// The count promises far more records than the file has. The stop names that count, so it comes
// before the check that refuses a load case with zero fixities.
TEST_F(Fixities, DamagedCountOfInternalRecordsEndsAtItsRecord) {
  model();
  records("c.dts", "0 999999999\n");
  const std::string stop = read_case();
  EXPECT_NE(stop.find("NVINT = 999999999 is more records than the file holds"), std::string::npos) << stop;
}

// Reactions are stored by the position of the fixity record, not by node, so a second case with
// another order has to move them. Loads are stored per element: base5o_v3d_ brings an element's
// record into TLOAD and base5i_v3d_ puts it back.
TEST_F(Fixities, SecondLoadCaseCarriesReactionsAndLoads) {
  for (int kcarg : {0, 1}) {
    SCOPED_TRACE(kcarg);
    for (const auto& f : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(f.path());
    Kesp& k = model();
    for (int el = 1; el <= 2; ++el) {
      base5o_v3d_(k, el);
      // 8 nodes by 3 dofs. Loads of 1 everywhere make a cleared entry stand out.
      for (int i = 1; i <= 24; ++i) k.mat.TLOAD(i) = 1.0;
      base5i_v3d_(k, el);
    }
    records("c1.dts", "2 0\n5 100 0 0 0\n6 111 0 0 0\n0\n0\n");
    ASSERT_EQ(read_case(), "");
    for (int d = 1; d <= 3; ++d) {
      k.mat.TREACM(1, d) = 10.0 + d;  // node 5
      k.mat.TREACT(1, d) = 20.0 + d;
      k.mat.TREACM(2, d) = 30.0 + d;  // node 6
    }
    k.ent.ICARG = 2;
    // With 0 the loads on released dofs are cleared, with 1 they are kept; the expectations on
    // TLOAD below depend on it.
    k.ent.KCARG = kcarg;
    records("c2.dts", "2 0\n9 111 0 0 0\n5 10 0 0 0\n0\n0\n");
    ASSERT_EQ(read_case(), "");
    for (int d = 1; d <= 3; ++d) {
      // Node 5 moves from the first record to the second, so its 11, 12, 13 must replace the 31,
      // 32, 33 of node 6, which is no longer fixed.
      EXPECT_EQ(k.mat.TREACM(2, d), 10.0 + d);
      EXPECT_EQ(k.mat.TREACT(2, d), 20.0 + d);
      // Node 9 is newly fixed and starts from zero; without clearing, row 1 would still hold the
      // reactions of node 5.
      EXPECT_EQ(k.mat.TREACM(1, d), 0.0);
    }
    // Node 5 (slot 5 of element 1, slot 1 of element 2): dof 1 released in case 2.
    base5o_v3d_(k, 1);
    // Slot 5, dof 1 is entry 3 (5 - 1) + 1 = 13. Entry 14 keeps its load because code 10 still
    // restrains dof 2.
    EXPECT_EQ(k.mat.TLOAD(13), kcarg == 0 ? 0.0 : 1.0);
    EXPECT_EQ(k.mat.TLOAD(14), 1.0);
    base5o_v3d_(k, 2);
    // A node shared by two elements is cleared in the first one only, so the copy in element 2
    // stays at 1 for both values of KCARG.
    EXPECT_EQ(k.mat.TLOAD(1), 1.0);
    // Node 6 released entirely: slot 6 of element 1, slot 2 of element 2.
    base5o_v3d_(k, 1);
    EXPECT_EQ(k.mat.TLOAD(16), kcarg == 0 ? 0.0 : 1.0);
    base5o_v3d_(k, 2);
    EXPECT_EQ(k.mat.TLOAD(4), 1.0);
  }
}

// Mode 1 of termecv3d_ copies the stored arrays, whose names end in M, into the working set, and
// mode 2 copies the working set back.
TEST_F(Fixities, WorkingSetSwitch) {
  Kesp& k = model();
  records("c1.dts", "1 0\n2 111 0.5 0.25 0.125\n0\n0\n");
  ASSERT_EQ(read_case(), "");
  k.mat.FACTDM(3) = 0.75;
  k.ent.TFACTM = 2.0;
  k.mat.TDISPM(4, 2) = 1.5;
  termecv3d_(k, 1);
  EXPECT_EQ(k.mat.FACTD(3), 0.75);
  EXPECT_EQ(k.ent.TFACT, 2.0);
  EXPECT_EQ(k.mat.NOFIX(1), 2);
  // Entry 5 is dof 2 of node 2, the second value of the record.
  EXPECT_EQ(k.mat.FIXEM(5), 0.25);
  EXPECT_EQ(k.mat.IFFIX(4, 1), 1);
  EXPECT_EQ(k.mat.IFFIX(1, 1), 0);
  EXPECT_EQ(k.mat.TDISP(4, 2), 1.5);
  // An increment changes the working set; the store keeps all but the load-factor history.
  k.ent.TFACT = 2.5;
  k.mat.FACTD(3) = 9.0;
  k.mat.TDISP(4, 1) = 0.01;
  termecv3d_(k, 2);
  EXPECT_EQ(k.ent.TFACTM, 2.5);
  EXPECT_EQ(k.mat.TDISPM(4, 1), 0.01);
  // The 9.0 written to the working set is not copied back, and the next switch with mode 1
  // overwrites it with the stored 0.75.
  EXPECT_EQ(k.mat.FACTDM(3), 0.75);
  termecv3d_(k, 1);
  EXPECT_EQ(k.mat.FACTD(3), 0.75);
}

}  // namespace kesp::test::fixity_test
