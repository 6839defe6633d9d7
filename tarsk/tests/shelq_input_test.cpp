// SHELQ sets: reading from the data file (options, element cards, requests, refusals), the
// mesh, result and history records, and the restart section.
#include <gtest/gtest.h>

#include <sstream>

#include "elements/shell_kernels/shell_sets.hpp"
#include "elements/shelq/shelq_io.hpp"
#include "shelq_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::shelq_input_test {
namespace {

using test::ShellRun;
using test::stop_message;

// Six nodes in the plane z = 0, labelled 1 to 3 along y = 0 and 4 to 6 along y = 2. Cards 1 2 5 4
// and 2 3 6 5 make two squares sharing the edge 2-5, and any label above 6 names no node.
const std::vector<std::array<double, 3>> kStrip = {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {0, 2, 0}, {2, 2, 0}, {4, 2, 0}};

TEST(ShelqInput, OptionsElementsAndPlasticBlocks) {
  // One text holds two element blocks. Each read_set call goes on from where the last one stopped,
  // so the block order here is the call order below.
  ShellRun r(kStrip,
             "NREQS 2 ANGLE 30 LOCAL 4\n1 1 1 2 5 4 15\n2 3 2 3 6 5\nEND_ELEMENTS\nGAUSS_POINTS\n1 8\n"
             "3 2 1 2 5 4\nEND_ELEMENTS\n");
  ASSERT_EQ(r.read_set("PLATE", 1), "");
  const std::string text = r.listing.str();
  // An axis out of range is reported in the listing and replaced by 3. It does not stop the run,
  // which is why read_set returned an empty message above.
  EXPECT_NE(text.find("     Error in the definition of local system\n     Invalid axis:   4 Default value used (3)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("            1       1      1      2      5      4       15.0000\n"), std::string::npos) << text;
  ASSERT_EQ(r.t.ele06.sets.size(), 1u);
  // This reference is used again after the second read, which must extend this set and not add
  // another.
  const ELE06_SET& s = r.t.ele06.sets[0];
  EXPECT_EQ(s.NELEM, 2);
  EXPECT_EQ(s.LOCAL, 3);
  EXPECT_EQ(s.ANGLE, 30.0);
  // Requests number the points through the set, four to an element. Point 8 is (8 - 1) / 4 = 1,
  // the second element, and its fourth point. REQPOS holds that zero-based element index.
  EXPECT_EQ(s.REQPT, (std::vector<int>{1, 8}));
  EXPECT_EQ(s.REQPOS, (std::vector<int>{0, 1}));
  // An elastic element takes no room in POOL and is marked by an offset of -1.
  EXPECT_EQ(s.elems[0].PLOFF, -1);
  // A plastic section of five layers: 20 summaries, plastic strains (30, 4), layer stresses (5, 5, 4).
  EXPECT_EQ(s.elems[1].PLOFF, 0);
  EXPECT_EQ(s.POOL.size(), 20u + 120u + 100u);
  EXPECT_EQ(r.nsets, 1);
  // A second block of the same name appends, without options or requests.
  ASSERT_EQ(r.read_set("PLATE"), "");
  EXPECT_EQ(s.NELEM, 3);
  // The new element's block starts where the pool ended, at 20 + 120 + 100 = 240. With one layer
  // it adds 20 + 32 reals.
  EXPECT_EQ(s.elems[2].PLOFF, 240);
  EXPECT_EQ(s.POOL.size(), 240u + 20u + 32u);
  EXPECT_EQ(r.nsets, 1);
}

TEST(ShelqInput, RefusedSets) {
  const struct {
    const char* name;
    const char* data;
    int ndofn;
    const char* message;
  } cases[] = {
      {"SHELL2 section", "NREQS 0\n1 10 1 2 5 4\nEND_ELEMENTS\n", 5, "SHELQ : Invalid sect. type for SHELQ"},
      {"unknown section", "NREQS 0\n1 99 1 2 5 4\nEND_ELEMENTS\n", 5, "SHELQ:  Invalid Section Number used"},
      {"unknown node", "NREQS 0\n1 1 1 2 9 4\nEND_ELEMENTS\n", 5, "ELMDA6: NODE 9 OF ELEMENT 1 DOES NOT EXIST"},
      {"request of no element", "NREQS 1\n1 1 1 2 5 4\nEND_ELEMENTS\nGAUSS_POINTS\n5\n", 5,
       "INPDA6: a requested point names no element of the set"},
      {"three dofs", "NREQS 0\n1 1 1 2 5 4\nEND_ELEMENTS\n", 3,
       "SHELQ: shells with rotations need NDIME=3, NDOFN>=5 and nodal systems (NEULR)"},
      {"short card", "NREQS 0\n1 1 1 2 5\nEND_ELEMENTS\n", 5, "ELMDA6: label, section and four nodes expected"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    ShellRun r(kStrip, k.data, k.ndofn);
    EXPECT_NE(r.read_set("PLATE").find(k.message), std::string::npos) << r.read_set("PLATE");
  }
}

// Sections are refused while MAT_INP reads them. ShellRun calls MAT_INP in its constructor,
// outside stop_message, so these cases use a bare reader and their own database.
TEST(ShelqInput, RefusedShellSections) {
  const struct {
    const char* name;
    const char* data;
    const char* message;
  } cases[] = {
      {"six layers", "DEFINITION SECNO 11 SECTYP SHELL4\nNUMAT 1 THICK 0.1 NLAYR 6\n", "SHELL4: at most 5 layers (NLAYR)"},
      {"power law from zero", "DEFINITION SECNO 11 SECTYP SHELL4\nNUMAT 5 THICK 0.1 NLAYR 3\n",
       "SHELL4: power-law hardening of a layered section needs C1 > 0"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    test::ReaderFixture f(std::string("MATERIAL\nDEFINITION MATNO 1 MATYPE 1\nYOUNG 1000 POISS 0.25 DENS 2\n"
                                      "DEFINITION MATNO 5 MATYPE 1 MISES IHLUDW\nYOUNG 1000 POISS 0.25 DENS 2\n"
                                      "CONSN 0.2 CONS0 500 EFREF 0\nEND_MATERIAL\nSECTION\n") +
                          k.data + "END_SECTION\nEND_DATA\n");
    MAT_DBA db;
    EXPECT_EQ(stop_message([&] { MAT_INP(f.c, db, 3); }), k.message);
  }
}

TEST(ShelqRecords, MeshResultsHistoryAndRestart) {
  // Element 1 is elastic and element 2 has one plastic layer (section 8), so the pool holds
  // element 2 alone.
  ShellRun r(kStrip, "NREQS 2 ANGLE 30\n1 1 1 2 5 4 15\n2 8 2 3 6 5\nEND_ELEMENTS\nGAUSS_POINTS\n1 8\n");
  ASSERT_EQ(r.read_set("PLATE"), "");
  ELE06_SET& set = r.t.ele06.sets[0];
  int ierr = 0;
  GAUSS6(set, r.t.npo.COORIN, r.t.npo.EULANG, ierr, r.listing);
  // Each stress encodes its place as 100 k + 8 g + j, for element k, point g and component j from
  // zero. A swapped element, point or component then shows up as a wrong number.
  for (std::size_t k = 0; k < 2; ++k)
    for (std::size_t i = 0; i < 32; ++i) set.elems[k].STRSG[i] = 100.0 * static_cast<double>(k) + static_cast<double>(i);
  set.elems[1].THICK[7] = 0.9;
  // Summaries take five reals a point, so those of point 4 start at 3 * 5 = 15. The pointer holds
  // only while POOL is not resized.
  double* pv = set.POOL.data() + set.elems[1].PLOFF;
  pv[15] = 0.125;  // point 4: equivalent plastic strain and squared measure
  pv[16] = 16.0;

  std::ostringstream m17, m16, hs, lst;
  veldran::RecordWriter f17(m17, "f17"), f16(m16, "f16"), hw(hs, "p21");
  // The callback supplies the history writer and its unit number, and the set keeps that number in
  // HUNIT.
  MASEL6(r.t.c_input, set, f17, [&](int& unit) -> veldran::RecordWriter& {
    unit = 21;
    return hw;
  });
  EXPECT_EQ(set.HUNIT, 21);
  // A fresh listing keeps the result tables apart from what reading the set printed.
  r.t.c_input.listing = &lst;
  OUTDY6(r.t, set, true, true, 1, 0.5, f16, &hw);
  f17.flush();
  f16.flush();
  hw.flush();
  {
    std::istringstream is(m17.str());
    veldran::RecordReader rd(is, "f17");
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_int(), 6);
    EXPECT_EQ(rd.get_int(), 2);
    EXPECT_EQ(rd.get_text(30), std::string("PLATE") + std::string(25, ' '));
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_int(), 4);
    EXPECT_EQ(rd.get_int(), 4);
    EXPECT_EQ(rd.get_int(), 11);
    ASSERT_TRUE(rd.next_record());
    // Five integers of four bytes: the section, then the four nodes. The 8 read from the next
    // record is therefore element 2's section, not a label.
    EXPECT_EQ(rd.record_size(), 20u);
    EXPECT_EQ(rd.get_int(), 1);
    EXPECT_EQ(rd.get_int(), 1);
    EXPECT_EQ(rd.get_int(), 2);
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_int(), 8);
    ASSERT_TRUE(rd.next_record());
    // The set's angle of 30 plus the 15 on the element card. Element 2's card gives no angle, so
    // its record holds 30 alone.
    EXPECT_EQ(rd.get_real(), 45.0);
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_real(), 30.0);
    EXPECT_FALSE(rd.next_record());
  }
  {
    std::istringstream is(m16.str());
    veldran::RecordReader rd(is, "f16");
    for (int k = 0; k < 2; ++k)
      for (int g = 0; g < 4; ++g) {
        ASSERT_TRUE(rd.next_record());
        // Eleven reals of eight bytes: eight stress resultants, equivalent plastic strain,
        // equivalent stress and thickness ratio.
        ASSERT_EQ(rd.record_size(), 88u);
        for (int j = 0; j < 8; ++j) EXPECT_EQ(rd.get_real(), 100.0 * k + 8 * g + j);
        const bool plastic_point = k == 1 && g == 3;
        EXPECT_EQ(rd.get_real(), plastic_point ? 0.125 : 0.0);
        EXPECT_EQ(rd.get_real(), plastic_point ? 4.0 : 0.0);  // the root of a one-layer measure
        EXPECT_EQ(rd.get_real(), plastic_point ? 0.9 : 1.0);
      }
    EXPECT_FALSE(rd.next_record());
  }
  {
    std::istringstream is(hs.str());
    veldran::RecordReader rd(is, "p21");
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_int(), 2);
    EXPECT_EQ(rd.get_int(), 11);
    EXPECT_EQ(rd.get_int(), 1);
    EXPECT_EQ(rd.get_int(), 8);
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_int(), 6);
    rd.get_text(30);
    // Eleven names of five characters each, padded with blanks where shorter, with no separator
    // between them.
    EXPECT_EQ(rd.get_text(55), "N_xx N_yy N_xy M_xx M_yy M_xy Q_x  Q_y  EPS_BEPS_TTh_rt");
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_real(), 0.5);
    // Request 1: point 1 of element 1; request 8: point 4 of element 2.
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_real(), 0.0);
    ASSERT_TRUE(rd.next_record());
    // First component of point 4 of element 2: 100 + 8 * 3 + 0.
    EXPECT_EQ(rd.get_real(), 124.0);
    EXPECT_FALSE(rd.next_record());
  }
  EXPECT_NE(lst.str().find("     STRESSES FOR SHELL ELEMENTS\n\n\n      Element No.    1\n      ----------------\n"
                           " g.p.      N-xx         N-yy         N-xy        Eepd      Equi.Stres   Lambda\n"
                           "  1     0.00000E+00  0.10000E+01  0.20000E+01  0.00000E+00 0.00000E+00 1.00000\n"),
            std::string::npos)
      << lst.str();
  EXPECT_NE(lst.str().find(" G.p.     M-xx           M-yy           M-xy           Q-x            Q-y\n"
                           "  1    0.300000E+01   0.400000E+01   0.500000E+01   0.600000E+01   0.700000E+01\n"),
            std::string::npos)
      << lst.str();

  // Restart: dump, restore and dump again give the same bytes.
  std::ostringstream dump;
  veldran::RecordWriter dw(dump, "dump");
  DUMP06(r.t, set, dw);
  dw.flush();
  ShellRun q(kStrip);
  std::istringstream is(dump.str());
  veldran::RecordReader rd(is, "dump");
  for (int k = 0; k < 2; ++k) ASSERT_TRUE(rd.next_record());
  const std::string name = rd.get_text(30);
  (void)name;
  ASSERT_TRUE(rd.next_record());
  // The third record holds just the element count, which the caller reads and passes in. The later
  // restarts skip that record and set the count to 2 by hand.
  int nelem = rd.get_int();
  ASSERT_EQ(stop_message([&] { INPDA6(q.t, "RESTAR", nelem, 0, "PLATE", q.nsets, &rd); }), "");
  EXPECT_FALSE(rd.next_record());
  // A restart leaves the set counter alone, whereas reading a new set from the data file raises
  // it.
  EXPECT_EQ(q.nsets, 0);
  const ELE06_SET& b = q.t.ele06.sets[0];
  EXPECT_EQ(b.REQPOS, set.REQPOS);
  EXPECT_EQ(b.NSETUP, 2);
  std::ostringstream again;
  veldran::RecordWriter aw(again, "again");
  DUMP06(q.t, b, aw);
  aw.flush();
  EXPECT_EQ(again.str(), dump.str());
  // Record sizes: R4 28 bytes, R6 121 reals, R7 20 + 32 reals for the one-layer plastic element.
  EXPECT_EQ(dump.str().size(), (6 + 8) + (36 + 8) + (4 + 8) + (28 + 8) + 2 * ((24 + 8) + (968 + 8)) + (52 * 8 + 8) +
                                   (8 + 8));
  // A section cut short stops the run naming the reader.
  ShellRun z(kStrip);
  // The last record, the two requests, takes 8 bytes plus 8 of framing. Cutting 12 leaves 4 of its
  // 16 bytes and every earlier record whole, so the failure comes at the very end of the section.
  std::istringstream bs(dump.str().substr(0, dump.str().size() - 12));
  veldran::RecordReader br(bs, "dump");
  for (int k = 0; k < 3; ++k) br.next_record();
  nelem = 2;
  EXPECT_NE(stop_message([&] { INPDA6(z.t, "RESTAR", nelem, 0, "PLATE", z.nsets, &br); }).find("REST06"),
            std::string::npos);
  // So does a dump whose control data lost the rotations (NDOFN 4): the forces would write
  // the fourth and fifth dofs past each node's.
  ShellRun n4(kStrip);
  // Changed after construction, so the nodal arrays still have five dofs and only the control
  // value is wrong.
  n4.t.ctrl.NDOFN = 4;
  std::istringstream ns(dump.str());
  veldran::RecordReader nr(ns, "dump");
  for (int k = 0; k < 3; ++k) nr.next_record();
  nelem = 2;
  EXPECT_EQ(stop_message([&] { INPDA6(n4.t, "RESTAR", nelem, 0, "PLATE", n4.nsets, &nr); }),
            "SHELQ: shells with rotations need NDIME=3, NDOFN>=5 and nodal systems (NEULR)");
}

TEST(ShelqOutput, ResultsTableWritesWideLabelsAndThicknessRatiosWhole) {
  // Element 123456 (six digits in an I5) at a thickness ratio of 123.5 (an F8.5), as in a
  // collapsing mesh; the other values as in any table.
  const std::string table = shell_results_table(123456, 1, [](int, double* v) {
    for (int i = 0; i < 11; ++i) v[i] = i;
    v[10] = 123.5;
  });
  // Asterisks are how Fortran fills a field too narrow for its number. F8.5 has room up to
  // 99.99999, and 123.50000 needs nine characters.
  EXPECT_EQ(table.find("***"), std::string::npos) << table;
  EXPECT_NE(table.find("      Element No. 123456\n"), std::string::npos) << table;
  // The first table prints values 0 to 2 and then 8 to 10, since 3 to 7, the moments and shears,
  // go to the second table.
  EXPECT_NE(table.find("  1     0.00000E+00  0.10000E+01  0.20000E+01  0.80000E+01 0.90000E+01 123.50000\n"),
            std::string::npos)
      << table;
}

}  // namespace
}  // namespace tarsk::shelq_input_test
