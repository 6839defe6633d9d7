// SOLAG sets from the data file: options, element lines, appended blocks, refused input and
// the bookkeeping tasks (dofs, renumbering, set-addressed tasks).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solag_fixture.hpp"

namespace tarsk::solag_input_test {
namespace {

using test::SolagModel;
using test::unit_cube;

// Two cubes side by side: nodes 1-8 and 2, 9, 10, 3, 6, 11, 12, 7.
std::vector<std::array<double, 3>> two_cubes() {
  // Labels follow position, so the four points at x = 2 become nodes 9 to 12. The second
  // hexahedron shares the face x = 1 with the first, through nodes 2, 3, 6 and 7.
  auto n = unit_cube();
  for (const auto& x : std::vector<std::array<double, 3>>{{2, 0, 0}, {2, 1, 0}, {2, 0, 1}, {2, 1, 1}}) n.push_back(x);
  return n;
}

TEST(SolagInput, OptionsEchoAndRequests) {
  // One block sets nearly every option at once, so a keyword that swallowed its neighbour's value
  // would show up below. The requested points stand in a block of their own after END_ELEMENTS,
  // and NREQS 2 matches the two codes in it.
  SolagModel m(two_cubes(),
               "NGAUS 4 NREQS 2 SHELL CHECK LOCAL 2 ALPHA 10 BETA 20 GAMMA 30 BTSCAL 0.8 SMALL\n"
               "1 1 1 2 3 4 5 6 7 8\n"
               "2 3 2 9 10 3 6 11 12 7 15.5 0 -2\n"
               "END_ELEMENTS\nGAUSS_POINTS\n3 8\n");
  // The second argument is the write switch: 1 is needed for the element table checked at the end,
  // which is absent when it is 0.
  ASSERT_EQ(m.read("BLOCK", 1), "");
  EXPECT_EQ(m.nsets, 1);
  const ELE18_SET& s = m.set();
  EXPECT_EQ(s.SNAME, "BLOCK");
  EXPECT_EQ(s.NELEM, 2);
  EXPECT_EQ(s.NGAUS, 4);
  EXPECT_EQ(s.NREQS, 2);
  EXPECT_EQ(s.REQPT, (std::vector<int>{3, 8}));
  EXPECT_TRUE(s.SHELL);
  EXPECT_TRUE(s.CHECK);
  EXPECT_TRUE(s.SMALL);
  EXPECT_EQ(s.LOCAL, 2);
  EXPECT_EQ(s.ANGLE, (std::array<double, 3>{10, 20, 30}));
  EXPECT_EQ(s.BTSCAL, 0.8);
  // Both arrays are flat over the whole set, with a fixed block per element, so their size must
  // follow the element count.
  EXPECT_EQ(s.CARTS.size(), 2u * kSolagCarts);
  EXPECT_EQ(s.JACIN.size(), 2u * kSolagJacin);
  const ELE18_ELM& b = s.elems[1];
  EXPECT_EQ(b.NUMEL, 2);
  EXPECT_EQ(b.ISEC, 3);
  EXPECT_EQ(b.LNODS, (std::array<int, 8>{2, 9, 10, 3, 6, 11, 12, 7}));
  // The three numbers after the node labels are the element's own angles. They are optional:
  // element 1 leaves them out and gets zeros, not the set's 10, 20, 30.
  EXPECT_EQ(b.EANGL, (std::array<double, 3>{15.5, 0, -2}));
  EXPECT_EQ(s.elems[0].EANGL, (std::array<double, 3>{0, 0, 0}));
  const std::string lst = m.listing.str();
  for (const char* text : {" Asumed transverse shear strains will be used\n",
                           " Green strains will be used if possible\n",
                           "\n\n  ELEMENT MAT           NODE NUMBERS           angles\n"
                           "         1  1      1      2      3      4      5      6      7      8    0.0000    0.0000    0.0000\n"
                           "         2  3      2      9     10      3      6     11     12      7   15.5000    0.0000   -2.0000\n"})
    EXPECT_NE(lst.find(text), std::string::npos) << text << "\n" << lst;
}

// LOCAL is 0 for a plain set, but SHELL without LOCAL turns it into 3. A value outside the axes,
// such as 0 or 4, does not stop the run: it is replaced by 3 with a warning in the listing. A
// valid value given with SHELL is kept.
TEST(SolagInput, NotesWithoutEchoAndLocalDefaults) {
  struct Case {
    const char* options;
    int local;
    bool warned;
  } cases[] = {
      {"SHELL", 3, false}, {"NGAUS 8", 0, false}, {"LOCAL 0", 3, true}, {"LOCAL 4", 3, true}, {"SHELL LOCAL 1", 1, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.options);
    SolagModel m(unit_cube(), std::string(k.options) + "\n1 1 1 2 3 4 5 6 7 8\nEND_ELEMENTS\n");
    ASSERT_EQ(m.read("A", 0), "");
    EXPECT_EQ(m.set().LOCAL, k.local);
    const std::string lst = m.listing.str();
    EXPECT_EQ(lst.find("ELEMENT MAT"), std::string::npos);
    // The warning prints the rejected value, so both texts the table can give are searched for.
    // Comparing the result with the flag also catches a warning given for a valid option.
    EXPECT_EQ(lst.find("Error in the definition of local system\nInvalid axis:   4 Default value used (3)") !=
                      std::string::npos ||
                  lst.find("Error in the definition of local system\nInvalid axis:   0 Default value used (3)") !=
                      std::string::npos,
              k.warned)
        << lst;
    // This note depends on SHELL alone and appears even though the write switch is 0.
    EXPECT_EQ(lst.find(" Asumed transverse shear strains will be used") != std::string::npos, m.set().SHELL);
  }
}

TEST(SolagInput, SecondBlockAppends) {
  // The second block has no option line. Read under the same name, it must add its element to the
  // existing set and leave NGAUS at 4, where a new set would also have raised the set count.
  SolagModel m(two_cubes(),
               "NGAUS 4\n1 1 1 2 3 4 5 6 7 8\nEND_ELEMENTS\n"
               "2 1 2 9 10 3 6 11 12 7\nEND_ELEMENTS\n");
  ASSERT_EQ(m.read("A"), "");
  ASSERT_EQ(m.read("A"), "");
  EXPECT_EQ(m.nsets, 1);
  ASSERT_EQ(m.t.ele18.sets.size(), 1u);
  const ELE18_SET& s = m.set();
  EXPECT_EQ(s.NELEM, 2);
  EXPECT_EQ(s.NGAUS, 4);
  EXPECT_FALSE(s.SHELL);
  EXPECT_EQ(s.elems[1].LNODS[1], 9);
}

// Each message is compared whole, so the label, section or point number quoted in it is checked
// too. In the unknown node case the element is labelled 7 to show that its label is reported, not
// its position, which is 1.
TEST(SolagInput, RefusedInput) {
  const std::string cube = "1 1 1 2 3 4 5 6 7 8\nEND_ELEMENTS\n";
  struct Case {
    const char* name;
    std::string data;
    std::string message;
  } cases[] = {
      {"NNODE 6", "NNODE 6\n" + cube, "SOLAG: NNODE must be 8"},
      {"NGAUS 6", "NGAUS 6\n" + cube, "SOLAG: NGAUS must be 4 or 8"},
      {"BTSCAL 0", "BTSCAL 0\n" + cube, "SOLAG: BTSCAL must be positive"},
      {"BTSCAL negative", "BTSCAL -1\n" + cube, "SOLAG: BTSCAL must be positive"},
      {"unknown section", "NGAUS 8\n1 19 1 2 3 4 5 6 7 8\nEND_ELEMENTS\n", "ELMD18: Invalid Section Number used"},
      {"truss section", "NGAUS 8\n1 5 1 2 3 4 5 6 7 8\nEND_ELEMENTS\n", "ELMD18: Invalid sect. type for SOLID"},
      {"unknown node", "NGAUS 8\n7 1 1 2 3 4 5 6 7 18\nEND_ELEMENTS\n", "ELMD18: element 7: node label not found: 18"},
      {"short line", "NGAUS 8\n1 1 1 2 3 4 5 6 7\nEND_ELEMENTS\n", "ELMD18: label, section and eight nodes expected"},
      {"request of no element", "NGAUS 8 NREQS 1\n" + cube + "GAUSS_POINTS\n9\n",
       "INPD18: requested point 9 names no element of the set"},
      {"request code 0", "NGAUS 4 NREQS 2\n" + cube + "GAUSS_POINTS\n4 0\n",
       "INPD18: requested point 0 names no element of the set"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SolagModel m(unit_cube(), k.data);
    EXPECT_EQ(m.read("S"), k.message);
  }
  // The data holds no set block here, so both stops have to come from the task code and the
  // dimension, not from an element line.
  SolagModel m(unit_cube(), "");
  int nelem = 0, nsets = 0;
  EXPECT_EQ(test::stop_message([&] { INPD18(m.t, "BOGUS ", nelem, 0, "S", nsets); }), "INPD18: NON-EXISTENT TASK .");
  m.t.ctrl.NDIME = 2;
  EXPECT_EQ(test::stop_message([&] { INPD18(m.t, "INPUT ", nelem, 0, "S", nsets); }),
            "INPD18: SOLAG elements need a three-dimensional model (NDIME 3)");
}

TEST(SolagInput, RefusedMaterials) {
  // Sections whose density is not positive (of the material, or of the section's own
  // constants) and a material of a type the solids do not update.
  struct Case {
    const char* name;
    int secno;
    int matype;  // set on material 1 after reading; 0 keeps it
    std::string message;
  } cases[] = {
      {"material without density", 8, 0, "ELMD18: Density must be positive for SOLAG, section 8"},
      {"layers without density", 9, 0, "ELMD18: Density must be positive for SOLAG, section 9"},
      {"material of another type", 1, 30, "ELMD18: Invalid Mat. type for SOLAG"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SolagModel m(unit_cube(), "NGAUS 8\n1 " + std::to_string(k.secno) + " 1 2 3 4 5 6 7 8\nEND_ELEMENTS\n");
    // The type is changed after the constructor has read the materials and before the set is read,
    // because the check under test belongs to the element lines. Section 1 refers to material 1,
    // so it sees the new type.
    if (k.matype != 0) m.t.mat.material_at(1).MATYPE = k.matype;
    EXPECT_EQ(m.read("S"), k.message);
  }
}

TEST(SolagInput, DofsAndRenumbering) {
  SolagModel m(two_cubes(), "NGAUS 8\n1 1 1 2 3 4 5 6 7 8\n2 1 2 9 10 3 6 11 12 7\nEND_ELEMENTS\n");
  ASSERT_EQ(m.read("A"), "");
  // Node 9 is prescribed already (its first code is not 1) and keeps its codes.
  m.t.npo.DOFCOD(1, 9) = -1000005;
  // The fixture fills the codes with 1 and the task turns them into 0 for nodes in use. A 1 left
  // here therefore proves that node 9 was skipped.
  m.t.npo.DOFCOD(2, 9) = 1;
  // Task codes are six characters long, so a shorter one is padded with blanks.
  ASSERT_EQ(m.task("NEW   "), "");
  for (int n = 1; n <= 12; ++n) {
    SCOPED_TRACE(n);
    if (n == 9) {
      EXPECT_EQ(m.t.npo.DOFCOD(2, 9), 1);
      continue;
    }
    for (int d = 1; d <= 3; ++d) EXPECT_EQ(m.t.npo.DOFCOD(d, n), 0);
  }

  // The records were built when internal node n had label n + 1; in the new numbering label
  // L is node L, so every node number grows by one.
  m.t.npo.OLDLAB.allocate(12);
  // Renumbering goes from old node to old label to new node: node 9 has old label 10, and label 10
  // is now node 10. Label 1 belongs to no old node, which is why 13 labels are needed for 12 old
  // nodes.
  for (int n = 1; n <= 12; ++n) m.t.npo.OLDLAB(n) = n + 1;
  m.t.npo.LABEL.allocate(13);
  for (int n = 1; n <= 13; ++n) m.t.npo.LABEL(n) = n;
  ASSERT_EQ(m.task("UPDLON"), "");
  EXPECT_EQ(m.set().elems[1].LNODS, (std::array<int, 8>{3, 10, 11, 4, 7, 12, 13, 8}));
  // Label 13 (node 12 of the records) gone: the element that used it stops the run.
  m.t.npo.LABEL.allocate(12);
  for (int n = 1; n <= 12; ++n) m.t.npo.LABEL(n) = n;
  for (int n = 1; n <= 12; ++n) m.t.npo.OLDLAB(n) = n + 1;
  // The first renumbering has already raised the stored nodes to as much as 13, beyond the 12
  // entries of OLDLAB, so the original numbers are put back. Element 1 then needs only labels 2 to
  // 9, which still exist, and element 2 alone fails through node 12.
  m.set().elems[1].LNODS = {2, 9, 10, 3, 6, 11, 12, 7};
  m.set().elems[0].LNODS = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(m.task("UPDLON"), "UPDL18: a node of SOLAG element 2 no longer exists");
}

TEST(SolagInput, SetAddressedTasks) {
  SolagModel m(two_cubes(),
               "NGAUS 8\n1 1 1 2 3 4 5 6 7 8\n2 3 2 9 10 3 6 11 12 7\n3 1 1 2 3 4 5 6 7 8\n"
               "4 3 2 9 10 3 6 11 12 7\n5 2 1 2 3 4 5 6 7 8\nEND_ELEMENTS\n"
               "NGAUS 8\n9 2 2 9 10 3 6 11 12 7\nEND_ELEMENTS\n");
  ASSERT_EQ(m.read("A"), "");
  ASSERT_EQ(m.read("B"), "");
  EXPECT_EQ(m.nsets, 2);
  struct Case {
    const char* task;
    const char* name;
    bool found;
  } cases[] = {{"SEARCH", "A", true}, {"SEARCH", "B", true}, {"SEARCH", "C", false}};
  for (const Case& k : cases) {
    // Reset for each case, so that a true result cannot be left over from the set before.
    bool found = false;
    ASSERT_EQ(m.task(k.task, {.found = &found}, k.name), "");
    EXPECT_EQ(found, k.found) << k.task << " " << k.name;
  }

  // Sections of set A in order of first use (positions 1, 3, 2); set B alone uses 2.
  std::vector<int> list(100, -1);
  bool found = false;
  ASSERT_EQ(m.task("SECDAT", {.found = &found, .sections = &list}, "A"), "");
  EXPECT_TRUE(found);
  EXPECT_EQ(std::vector<int>(list.begin(), list.begin() + 4), (std::vector<int>{1, 3, 2, -1}));
  list.assign(100, -1);
  found = false;
  ASSERT_EQ(m.task("SECDAT", {.found = &found, .sections = &list}, "B"), "");
  EXPECT_EQ(std::vector<int>(list.begin(), list.begin() + 2), (std::vector<int>{2, -1}));
  // Two entries cannot hold the three sections of set A, so the task must stop instead of writing
  // past the end.
  std::vector<int> short_list(2, -1);
  found = false;
  EXPECT_EQ(m.task("SECDAT", {.found = &found, .sections = &short_list}, "A"),
            "SECD18: set A uses more sections than the list holds");

  FArray<int> conn;
  found = false;
  ASSERT_EQ(m.task("SLNODS", {.found = &found, .conn = &conn}, "B"), "");
  EXPECT_TRUE(found);
  // The connectivity comes back with one column per element and the eight nodes down the rows, so
  // conn(2, 1) is the second node of the only element in B.
  ASSERT_EQ(conn.extent(1), 8);
  ASSERT_EQ(conn.extent(2), 1);
  EXPECT_EQ(conn(2, 1), 9);
  EXPECT_EQ(conn(8, 1), 7);
}

}  // namespace
}  // namespace tarsk::solag_input_test
