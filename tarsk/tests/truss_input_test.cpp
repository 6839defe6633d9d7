/*
 * Feeds command text through the truss input path and follows the resulting element sets into
 * forces, result records and restart. Materials, sections and element blocks share one text, which
 * MAT_INP and then INPDA2 consume in sequence, so a test must supply its blocks in the order it
 * reads them. Where forces are needed, GAUSS2 runs before RESVP2 because it stores the reference
 * lengths, and the output routines then write the state RESVP2 left in the set. Refusals are
 * compared as text through stop_message, which gives an empty string when nothing stopped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "elements/truss/truss_io.hpp"
#include "input/command_reader.hpp"
#include "input_fixture.hpp"
#include "materials/material_input.hpp"
#include "run/tarsk.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::truss_input_test {
namespace {

using test::stop_message;

// Section labels 5, 6, 7 differ from their positions 1, 2, 3, so a test can tell a label from the
// stored index. Section 5 is elastic, 6 is perfectly plastic with yield 1, and 7 exists only to be
// refused as a truss section.
const char* const kMaterials =
    "MATERIAL\n"
    "DEFINITION MATNO 1 MATYPE 1\nYOUNG 100 POISS 0.25 DENS 4\n"
    "DEFINITION MATNO 2 MATYPE 1 MISES IHNONE\nYOUNG 100 POISS 0.25 DENS 4\nUNIAX 1\n"
    "DEFINITION MATNO 3 MATYPE 20\nYOUNG 1\nEND_MATERIAL\n"
    "SECTION\n"
    "DEFINITION SECNO 5 SECTYP TRUSS\nNUMAT 1 AREA 0.5 STYPE 3\n"
    "DEFINITION SECNO 6 SECTYP TRUSS\nNUMAT 2 AREA 2 STYPE 3\n"
    "DEFINITION SECNO 7 SECTYP SPOT\nNUMAT 3\n"
    "END_SECTION\n";

// A run context with nodes 10, 20, 30 at x = 0, 2, 4 and the materials above read.
struct TrussRun {
  // The input context keeps pointers to the three streams of this same object, so a copied or
  // moved TrussRun would still point at the old one.
  Tarsk t;
  std::ostringstream listing, log, console;
  explicit TrussRun(const std::string& sets) {
    t.c_input.listing = &listing;
    t.c_input.log = &log;
    t.c_input.console = &console;
    t.npo.LABEL.allocate(3);
    t.npo.COORIN.allocate(3, 3);
    for (int i = 1; i <= 3; ++i) {
      t.npo.LABEL(i) = 10 * i;
      t.npo.COORIN(1, i) = 2.0 * (i - 1);
    }
    // The set text is appended to the material text; MAT_INP stops after END_SECTION, which leaves
    // the input standing at the first element block.
    open_input_text(t.c_input, std::string(kMaterials) + sets);
    MAT_INP(t.c_input, t.mat, 3);
  }
  // Continues from wherever the previous call left the input, so two calls read two consecutive
  // blocks. Returns the stop message, or an empty string on success.
  std::string read_set(const std::string& name, int iwrit = 0) {
    return stop_message([&] {
      int nelem = 0;
      INPDA2(t, "INPUT ", 3, nelem, iwrit, name, nsets);
    });
  }
  // Kept across calls because INPDA2 updates it: a new name raises it, a repeated name does not.
  int nsets = 0;
};

TEST(TrussInput, ElementsPrestressAndRequests) {
  // Element 1 gives a prestress force of 3.0 as its fifth item, element 2 omits it. The 2 after
  // GAUSS_POINTS is an element label.
  TrussRun r("NREQS 1\n1 5 10 20 3.0\n2 6 20 30\nEND_ELEMENTS\nGAUSS_POINTS\n2\n"
             "1 5 30 10\nEND_ELEMENTS\n");
  ASSERT_EQ(r.read_set("BARS", 1), "");
  ASSERT_EQ(r.nsets, 1);
  const ELE02_SET& s = r.t.ele02.sets[0];
  EXPECT_EQ(s.SNAME, "BARS");
  ASSERT_EQ(s.NELEM, 2);
  EXPECT_EQ(s.REQPT, std::vector<int>{2});
  const ELE02_ELM& a = s.elems[0];
  EXPECT_EQ(a.ISEC, 1);
  EXPECT_EQ(a.LNODS[0], 1);
  EXPECT_EQ(a.LNODS[1], 2);
  // The elastic bar needs four state entries; the plastic one below needs eight, as plastic strain
  // and hardening values follow the first four.
  EXPECT_EQ(a.NSTATE, 4);
  // The input is a force but the state holds a stress: 3.0 / 0.5 = 6.
  EXPECT_DOUBLE_EQ(a.STATE[1], 3.0 / 0.5);
  EXPECT_EQ(s.elems[1].NSTATE, 8);
  EXPECT_EQ(s.elems[1].ISEC, 2);
  EXPECT_NE(r.listing.str().find("\n    element  mat        node numbers  Prestress\n\n"
                                 "          1    5        10        20  0.3000E+01\n"),
            std::string::npos)
      << r.listing.str();
  // A second block with the same name appends elements without options.
  ASSERT_EQ(r.read_set("BARS"), "");
  EXPECT_EQ(r.nsets, 1);
  EXPECT_EQ(r.t.ele02.sets[0].NELEM, 3);
  // Node label 30 is stored as its position 3.
  EXPECT_EQ(r.t.ele02.sets[0].elems[2].LNODS[0], 3);

  // The prestressed elastic bar at rest carries N = P with engineering strain.
  ELE02_SET& set = r.t.ele02.sets[0];
  int ierr = 0;
  GAUSS2(3, set, r.t.npo.COORIN.data(), ierr, r.listing);
  ASSERT_EQ(ierr, 0);
  std::vector<double> f(9, 0.0);
  int istop = 0;
  // Reference coordinates serve as current ones, so the strain is zero and N = 6 * 0.5 = 3. f[3]
  // is the x component at node 2; the other two bars carry no force and add nothing.
  RESVP2(3, set, r.t.mat, r.t.ele02.cache, r.t.npo.COORIN.data(), f.data(), 3, istop, r.t.c_input, r.log);
  EXPECT_NEAR(set.elems[0].STATE[3], 3.0, 1e-14);
  EXPECT_NEAR(f[3], 3.0, 1e-14);
}

TEST(TrussInput, RefusedInput) {
  struct Case {
    const char* name;
    std::string data;
    std::string message;
  } cases[] = {
      {"no NREQS", "1 5 10 20\nEND_ELEMENTS\n", "COMPULSORY PARAM. NOT FOUND"},
      {"section missing", "NREQS 0\n1 9 10 20\nEND_ELEMENTS\n", "ELMDA2: Invalid Section Number used"},
      {"section of a spot", "NREQS 0\n1 7 10 20\nEND_ELEMENTS\n", "ELMDA2: Invalid sect. type for TRUSS"},
      {"node missing", "NREQS 0\n1 5 10 25\nEND_ELEMENTS\n", "ELMDA2: node label not found: 25"},
      {"short line", "NREQS 0\n1 5 10\nEND_ELEMENTS\n", "ELMDA2: label, section and two nodes expected"},
      {"request not in set", "NREQS 1\n1 5 10 20\nEND_ELEMENTS\nGAUSS_POINTS\n4\n",
       "INPDA2: requested element not in the set"},
      {"no request card", "NREQS 1\n1 5 10 20\nEND_ELEMENTS\nOTHER\n", "RDREQS: GAUSS_POINTS card expected"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A fresh run for each case, since a stop leaves the input partly read.
    TrussRun r(k.data);
    const std::string msg = r.read_set("S");
    EXPECT_NE(msg.find(k.message), std::string::npos) << msg;
  }
  TrussRun r("");
  int nelem = 0, nsets = 0;
  EXPECT_EQ(stop_message([&] { INPDA2(r.t, "IMPORT", 3, nelem, 0, "S", nsets); }),
            "INPDA2: NON-EXISTENT TASK .");
}

TEST(TrussInput, MeshResultHistoryAndRestartRecords) {
  TrussRun r("NREQS 1\n1 5 10 20\n2 6 20 30\nEND_ELEMENTS\nGAUSS_POINTS\n2\n");
  ASSERT_EQ(r.read_set("BARS"), "");
  ELE02_SET& set = r.t.ele02.sets[0];
  int ierr = 0;
  GAUSS2(3, set, r.t.npo.COORIN.data(), ierr, r.listing);
  // Stretch the plastic bar past yield: x3 = 4.1, strain 0.05, yield 1, E 100.
  std::vector<double> x(r.t.npo.COORIN.data(), r.t.npo.COORIN.data() + 9);
  // Index 6 is x of node 3, so bar 2 goes from length 2 to 2.1. The trial stress 100 * 0.05 = 5
  // exceeds the yield stress 1, which leaves plastic strain 0.05 - 1 / 100 = 0.04.
  x[6] = 4.1;
  std::vector<double> f(9, 0.0);
  int istop = 0;
  RESVP2(3, set, r.t.mat, r.t.ele02.cache, x.data(), f.data(), 3, istop, r.t.c_input, r.log);
  EXPECT_NEAR(set.elems[1].STATE[2], 1.0, 1e-12);
  EXPECT_NEAR(set.elems[1].STATE[4], 0.04, 1e-12);

  std::ostringstream m17, m16, hs;
  veldran::RecordWriter f17(m17, "f17"), f16(m16, "f16"), hw(hs, "p21");
  // MASEL2 obtains the history writer through this callback, and the unit number set here ends up
  // in HUNIT, which the restart must bring back.
  MASEL2(r.t.c_input, set, f17, [&](int& unit) -> veldran::RecordWriter& {
    unit = 21;
    return hw;
  });
  EXPECT_EQ(set.HUNIT, 21);
  OUTDY2(r.t.c_input, set, true, true, 1, 0.5, f16, &hw);
  f17.flush();
  f16.flush();
  hw.flush();
  {
    std::istringstream is(m17.str());
    veldran::RecordReader rd(is, "f17");
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_int(), 2);
    EXPECT_EQ(rd.get_int(), 2);
    EXPECT_EQ(rd.get_text(30), std::string("BARS") + std::string(26, ' '));
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_int(), 2);
    EXPECT_EQ(rd.get_int(), 3);
    ASSERT_TRUE(rd.next_record());
    // Nodes are written as internal numbers 1 and 2, not as labels 10 and 20.
    EXPECT_EQ(rd.get_int(), 1);
    EXPECT_EQ(rd.get_int(), 1);
    EXPECT_EQ(rd.get_int(), 2);
    ASSERT_TRUE(rd.next_record());
    EXPECT_FALSE(rd.next_record());
  }
  {
    std::istringstream is(m16.str());
    veldran::RecordReader rd(is, "f16");
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_real(), 0.0);
    EXPECT_EQ(rd.get_real(), 0.0);
    EXPECT_EQ(rd.get_real(), 0.0);  // elastic bar: EPD 0 with a four-entry state
    ASSERT_TRUE(rd.next_record());
    EXPECT_NEAR(rd.get_real(), 2.0, 1e-12);  // N = S * AREA
    EXPECT_NEAR(rd.get_real(), 1.0, 1e-12);
    EXPECT_NEAR(rd.get_real(), 0.04, 1e-12);
  }
  {
    std::istringstream is(hs.str());
    veldran::RecordReader rd(is, "p21");
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_int(), 1);
    EXPECT_EQ(rd.get_int(), 3);
    EXPECT_EQ(rd.get_int(), 2);
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_int(), 2);
    rd.get_text(30);
    // Three value names padded to five characters each, in the order of the reals in the value
    // record.
    EXPECT_EQ(rd.get_text(15), "N    Str  EPD  ");
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_real(), 0.5);
    ASSERT_TRUE(rd.next_record());
    // Only the requested bar 2 is in the history, so a single value record follows the time.
    EXPECT_NEAR(rd.get_real(), 2.0, 1e-12);
    EXPECT_FALSE(rd.next_record());
  }
  EXPECT_NE(r.listing.str().find("     stresses for truss elements\n\n"
                                 "     element No.    1    N =  0.00000E+00   S =  0.00000E+00    EPD=  0.0000E+00\n"
                                 "     element No.    2    N =  0.20000E+01   S =  0.10000E+01    EPD=  0.4000E-01\n"),
            std::string::npos)
      << r.listing.str();

  // Restart: dump, read back after the three records the driver reads, dump again.
  std::ostringstream d1;
  veldran::RecordWriter w1(d1, "restart");
  DUMPI2(r.t.c_input, set, w1);
  w1.flush();
  std::istringstream is(d1.str());
  veldran::RecordReader rd(is, "restart");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(rd.next_record());
  // The database is emptied first, so what is found afterwards can only come from the restart
  // records.
  ELE02_DB saved = std::move(r.t.ele02);
  r.t.ele02 = ELE02_DB{};
  int nelem = 0, nsets = 0;
  ASSERT_EQ(stop_message([&] { INPDA2(r.t, "RESTAR", 3, nelem, 0, "BARS", nsets, &rd); }), "");
  EXPECT_EQ(nelem, 2);
  // A restart reports its elements in nelem but leaves the caller's set count alone.
  EXPECT_EQ(nsets, 0);
  std::ostringstream d2;
  veldran::RecordWriter w2(d2, "restart");
  DUMPI2(r.t.c_input, r.t.ele02.sets[0], w2);
  w2.flush();
  // Equal bytes show that the values written by DUMPI2 survive the round trip, without comparing
  // fields one by one.
  EXPECT_EQ(d2.str(), d1.str());
  EXPECT_EQ(r.t.ele02.sets[0].HUNIT, 21);

  // A damaged restart block is refused before anything is allocated from it.
  std::string bad = d1.str();
  // Record 4 (set header) payload begins after 3 records: (4+6+4) + (4+36+4) + (4+4+4).
  const std::size_t at = 14 + 44 + 12 + 4;
  // The last 4 in the offset skips the leading length marker of record 4, giving 74. Four 0xff
  // bytes read as -1 in either byte order, and the markers stay intact, so the count itself is
  // what gets refused.
  bad[at] = '\xff';
  bad[at + 1] = '\xff';
  bad[at + 2] = '\xff';
  bad[at + 3] = '\xff';  // NELEM = -1
  std::istringstream bis(bad);
  veldran::RecordReader brd(bis, "restart");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(brd.next_record());
  EXPECT_EQ(stop_message([&] { INPDA2(r.t, "RESTAR", 3, nelem, 0, "BARS", nsets, &brd); }),
            "RESTA2: negative count in record 4 of restart");
}

}  // namespace
}  // namespace tarsk::truss_input_test
