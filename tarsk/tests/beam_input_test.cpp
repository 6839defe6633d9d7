// Beam sets: data-file input, local systems, generated middle nodes, refused input, mesh,
// result, history and restart records, and the task dispatcher's bookkeeping.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "beam_fixture.hpp"
#include "numerics/shape_functions.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::beam_input_test {
namespace {

using test::BeamRun;
using test::stop_message;

// Input text is consumed in order by repeated read_set calls on one run, so each call starts where
// the previous one stopped. read_set returns the text of a fatal stop, and an empty string means
// the set was accepted.
TEST(BeamInput, OptionsElementsAndLocalSystems) {
  // Defaults: NGAUS = NNODE - 1, code 0, echo lines; a second block appends elements.
  BeamRun r({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}, "NREQS 0 NNODE 2\n1 1 10 20\nEND_ELEMENTS\nNEXT_COMMAND\n"
                                               "2 1 20 30\nEND_ELEMENTS\n");
  ASSERT_EQ(r.read_set("BEAMS", 1), "");
  EXPECT_EQ(r.nsets, 1);
  const ELE08_SET& s = r.t.ele08.sets[0];
  EXPECT_EQ(s.SNAME, "BEAMS");
  // The data gives no NGAUS, so the default applies: 2 nodes - 1 = 1 point.
  EXPECT_EQ(s.NGAUS, 1);
  EXPECT_EQ(s.AXESCO, 0);
  ASSERT_EQ(s.NELEM, 1);
  EXPECT_EQ(s.elems[0].ISEC, 1);
  // Connectivity is stored as internal node numbers: labels 10 and 20 become 1 and 2. The echoed
  // listing below still shows the labels.
  EXPECT_EQ(s.elems[0].LNODS[0], 1);
  EXPECT_EQ(s.elems[0].LNODS[1], 2);
  EXPECT_NE(r.listing.str().find("\n\n      Element    Mat       Node Numbers \n          1        1        10   20\n"),
            std::string::npos)
      << r.listing.str();
  // The command after the elements is left for the next reader.
  EXPECT_TRUE(r.t.c_input.KEEP_COMMAND);
  // Lowering the flag drops NEXT_COMMAND, so the second read goes on with the element line behind
  // it. That block has no option line; the set keeps the options of its first read.
  r.t.c_input.KEEP_COMMAND = false;
  ASSERT_EQ(r.read_set("BEAMS"), "");
  // A second read under the same name extends the existing set, so the set counter stays at 1
  // while the set grows to two elements.
  EXPECT_EQ(r.nsets, 1);
  EXPECT_EQ(r.t.ele08.sets[0].NELEM, 2);
  EXPECT_EQ(r.t.ele08.sets[0].elems[1].LNODS[1], 3);

  // Codes: 3 on a two-node set keeps one system per node (2) and reads two angle records per
  // element; -5 on a three-node set takes three auxiliary nodes and is stored as 3.
  BeamRun a({{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 1}},
            "NREQS 0 NNODE 2 AXESCO 3\n1 1 10 20\nEND_ELEMENTS\nBEAM_LOCAL\nIEL 1\n0 0 0\n90 0 0\nEND_LOCAL\n"
            "NREQS 0 NNODE 3 AXESCO -5\n2 1 10 30 20 40 50 40\nEND_ELEMENTS\n");
  ASSERT_EQ(a.read_set("A"), "");
  ASSERT_EQ(a.read_set("B"), "");
  const ELE08_SET& sa = a.t.ele08.sets[0];
  // The code is cut to the node count: 3 given for two nodes is stored as 2, which also fixes the
  // number of angle records expected behind IEL.
  EXPECT_EQ(sa.AXESCO, 2);
  EXPECT_EQ(sa.elems[0].LOCSY[0], 1.0);
  // LOCSY holds nine values per system, so the second system starts at index 9. Its angle of 90 is
  // in degrees; the first axis becomes (0, 1, 0), and index 9 + 1 is the component that turns to
  // 1, up to rounding.
  EXPECT_NEAR(sa.elems[0].LOCSY[9 + 1], 1.0, 1e-15);  // second system: e1 turned to e2
  const ELE08_SET& sb = a.t.ele08.sets[1];
  EXPECT_EQ(sb.NGAUS, 2);
  EXPECT_EQ(sb.AXESCO, 3);
  // Axis e1; auxiliary node 40 at (1, 1, 0): t3 = e2, t2 = t3 x t1 = -e3; node 50 at
  // (1, 0, 1): t3 = e3, t2 = e2.
  const double first[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0}, second[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // Each system is stored as t1, t2, t3, three components each. The element line lists auxiliary
  // nodes 40, 50, 40, so the first and third systems must agree and only the middle one differs.
  for (int k = 0; k < 9; ++k) {
    EXPECT_NEAR(sb.elems[0].LOCSY[static_cast<std::size_t>(k)], first[k], 1e-15) << k;
    EXPECT_NEAR(sb.elems[0].LOCSY[static_cast<std::size_t>(9 + k)], second[k], 1e-15) << k;
    EXPECT_NEAR(sb.elems[0].LOCSY[static_cast<std::size_t>(18 + k)], first[k], 1e-15) << k;
  }
}

TEST(BeamInput, GeneratedMiddleNodes) {
  // Node 20 at the origin becomes the midpoint of 10 and 30 (all three coordinate sets);
  // node 40 has a coordinate and stays. Both take the mean angles of the end nodes.
  BeamRun r({{1, 0, 0}, {0, 0, 0}, {3, 0, 0}, {0, 0.5, 0}},
            "NREQS 0 NNODE 3\n1 1 10 20 30\n2 1 10 40 30\nEND_ELEMENTS\n");
  // Angles are set only at the end nodes, before the set is read, because the read itself
  // generates the middle node: (0.2 + 0.4) / 2 = 0.3 is expected there.
  r.t.npo.EULANG(1, 1) = 0.2;
  r.t.npo.EULANG(1, 3) = 0.4;
  ASSERT_EQ(r.read_set("Q"), "");
  EXPECT_EQ(r.t.ele08.sets[0].NGAUS, 2);
  // Midpoint of x = 1 and x = 3. The ends are not symmetric about the origin, so an unmoved node
  // at 0 could not pass.
  EXPECT_EQ(r.t.npo.COORIN(1, 2), 2.0);
  EXPECT_EQ(r.t.npo.COORCU(1, 2), 2.0);
  EXPECT_EQ(r.t.npo.COORPR(1, 2), 2.0);
  EXPECT_NEAR(r.t.npo.EULANG(1, 2), 0.3, 1e-16);
  // At this stage NODSYS carries the angle itself in its first entry, not a rotation matrix, whose
  // first entry would be cos 0.3, about 0.955.
  EXPECT_NEAR(r.t.npo.NODSYS(1, 2), 0.3, 1e-16);
  // One nonzero coordinate is enough to keep a middle node in place, although x is 0 and the node
  // lies off the line between the ends. Its angles are averaged all the same.
  EXPECT_EQ(r.t.npo.COORIN(1, 4), 0.0);
  EXPECT_EQ(r.t.npo.COORIN(2, 4), 0.5);
  EXPECT_NEAR(r.t.npo.EULANG(1, 4), 0.3, 1e-16);
}

TEST(BeamInput, RefusedInput) {
  struct Case {
    const char* name;
    std::string data;
    std::string message;
  } cases[] = {
      {"no NNODE", "NREQS 0\n1 1 10 20\nEND_ELEMENTS\n", "COMPULSORY PARAM. NOT FOUND"},
      {"no NREQS", "NNODE 2\n1 1 10 20\nEND_ELEMENTS\n", "COMPULSORY PARAM. NOT FOUND"},
      {"four nodes", "NREQS 0 NNODE 4\n", "INPDA8: NNODE must be 2 or 3"},
      {"three points on two nodes", "NREQS 0 NNODE 2 NGAUS 3\n", "INPDA8: NGAUS must be 1 or 2"},
      {"one point on three nodes", "NREQS 0 NNODE 3 NGAUS 1\n", "INPDA8: NGAUS must be 1 or 2"},
      {"section missing", "NREQS 0 NNODE 2\n1 9 10 20\nEND_ELEMENTS\n", "BEAME:  Invalid Section Number used"},
      {"truss section", "NREQS 0 NNODE 2\n1 3 10 20\nEND_ELEMENTS\n", "BEAME : Invalid sect. type for BEAME"},
      {"zero plastic limit", "NREQS 0 NNODE 2\n1 2 10 20\nEND_ELEMENTS\n",
       "BEAME: limit forces and moments of a plastic section must be positive"},
      {"node missing", "NREQS 0 NNODE 2\n1 1 10 25\nEND_ELEMENTS\n", "ELMDA8: node label not found: 25"},
      {"auxiliary node missing", "NREQS 0 NNODE 2 AXESCO -1\n1 1 10 20 35\nEND_ELEMENTS\n",
       "ELMDA8: node label not found: 35"},
      {"short line", "NREQS 0 NNODE 2 AXESCO -1\n1 1 10 20\nEND_ELEMENTS\n",
       "ELMDA8: label, section, nodes and auxiliary nodes expected"},
      {"request point", "NREQS 1 NNODE 2\n1 1 10 20\nEND_ELEMENTS\nGAUSS_POINTS\n12\n",
       "INPDA8: requested point not in the set"},
      {"request element", "NREQS 1 NNODE 2\n1 1 10 20\nEND_ELEMENTS\nGAUSS_POINTS\n21\n",
       "INPDA8: requested point not in the set"},
      {"angles not expected", "NREQS 0 NNODE 2\n1 1 10 20\nEND_ELEMENTS\nBEAM_LOCAL\nIEL 1\n0 0 0\nEND_LOCAL\n",
       "LOCLA8: ELEMENT SYSTEM not EXPECTED"},
      {"angles of another element", "NREQS 0 NNODE 2 AXESCO 1\n1 1 10 20\nEND_ELEMENTS\nBEAM_LOCAL\nIEL 4\n",
       "LOCLA8: element not in the set"},
      {"angles missing", "NREQS 0 NNODE 2 AXESCO 1\n1 1 10 20\n2 1 20 30\nEND_ELEMENTS\nBEAM_LOCAL\nIEL 2\n"
       "0 0 0\nEND_LOCAL\n",
       "LOCLA8: ELEMENT SYSTEM MISSING ...."},
      {"auxiliary node on the axis", "NREQS 0 NNODE 2 AXESCO -1\n1 1 10 20 30\nEND_ELEMENTS\n",
       "LOCLA8: AUXILIARY NODE ON THE BEAM AXIS"},
  };
  // Requests are coded 10 x element label + point: 12 asks for point 2 of element 1, which has one
  // point, and 21 asks for element 2, which the set lacks. In the last case node 30 at (4, 0, 0)
  // lies on the beam's own axis, so it gives no direction for t3.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case gets its own run, since a stop can leave the reader and the set half filled.
    BeamRun r({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}, k.data);
    // A plastic section with a zero limit torsional moment.
    if (std::string(k.name) == "zero plastic limit") r.t.mat.section_at(2).RPROP(10) = 0.0;
    // The limit is zeroed after the constructor has read the materials and before the set is read,
    // because the section is checked while elements are read.
    const std::string msg = r.read_set("S");
    // A substring search, so the stop message may carry more text around the expected part.
    EXPECT_NE(msg.find(k.message), std::string::npos) << msg;
  }
  // The listing names the element of a refused local-system card.
  BeamRun m({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}},
            "NREQS 0 NNODE 2 AXESCO 1\n1 1 10 20\nEND_ELEMENTS\nBEAM_LOCAL\nIEL 4\n");
  // The returned message is ignored here; this input already has its case in the table, and only
  // the listing is of interest.
  m.read_set("S");
  EXPECT_NE(m.listing.str().find(" Error element No:    4 not in list"), std::string::npos) << m.listing.str();
  // Angles are required by AXESCO 1, but the data ends without any BEAM_LOCAL block, which is
  // reported by a different listing line than a wrong element label.
  BeamRun e({{0, 0, 0}, {2, 0, 0}}, "NREQS 0 NNODE 2 AXESCO 1\n1 1 10 20\nEND_ELEMENTS\n");
  e.read_set("S");
  EXPECT_NE(e.listing.str().find(" ERROR, Element      1 expects Euler Angles "), std::string::npos);
  // A two-dimensional model or one without rotations, and an unknown task.
  BeamRun d({{0, 0, 0}, {2, 0, 0}}, "NREQS 0 NNODE 2\n1 1 10 20\nEND_ELEMENTS\n");
  // The data is valid for a six-dof model, so the refusal can only come from this changed control
  // value.
  d.t.ctrl.NDOFN = 3;
  EXPECT_NE(d.read_set("S").find("BEAME: beams need NDIME=3, NDOFN=6"), std::string::npos);
  int nelem = 0, nsets = 0;
  // NDOFN is still 3 in this run, yet the task is what gets reported: an unknown task is refused
  // ahead of the model check. INPDA8 is called directly because read_set always passes "INPUT ".
  EXPECT_EQ(stop_message([&] { INPDA8(d.t, "IMPORT", nelem, 0, "S", nsets); }), "INPDA8: NON-EXISTENT TASK .");
}

// A 3-node set with three auxiliary nodes, two points, two requested points and a state.
struct RecordedSet : BeamRun {
  // The constructor only loads the text; a test must call read_set to get the set, or leave it out
  // to have an empty run for a restart. The requests name element 12 before element 7, the reverse
  // of element order, so that kept input order can be seen.
  RecordedSet()
      : BeamRun({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {3, 0, 0}, {4, 0, 0}},
                "NREQS 2 NNODE 3 AXESCO -2\n7 1 10 20 30 40 40 40\n12 1 30 50 60 40 40 40\nEND_ELEMENTS\n"
                "GAUSS_POINTS\n122 71\n") {}
};

// The set gets recognizable state, is written through the mesh, result and history routines into
// string streams, and is read back record by record. The same set is then dumped and restored into
// a second run.
TEST(BeamRecords, MeshResultHistoryAndRestartRecords) {
  RecordedSet r;
  ASSERT_EQ(r.read_set("BEAMS"), "");
  ELE08_SET& set = r.t.ele08.sets[0];
  EXPECT_EQ(set.AXESCO, 3);
  EXPECT_EQ(set.REQPT, (std::vector<int>{122, 71}));
  // Fills the point weights, positions, shape functions and derivatives for 3 nodes and 2 points,
  // giving the comparisons after the restart numbers to work on.
  SHAPE9(set.WEIGP.data(), set.POSGP.data(), set.SHAPE.data(), set.DERIV.data(), 3, 2);
  for (std::size_t k = 0; k < 2; ++k)
    for (std::size_t i = 0; i < 12; ++i) {
      // Every stress names its place: 100 x element index + slot, with six slots per point. Point
      // 2 of the second element therefore starts at 100 + 6 = 106.
      set.elems[k].STRES[i] = 100.0 * static_cast<double>(k) + static_cast<double>(i);
      set.elems[k].STRAN[i] = 0.5 * static_cast<double>(i);
    }
  // The arrays have room for three points; with two points in use the third entry stays 0.
  set.elems[1].EPLAS = {0.25, 0.5, 0.0};
  set.elems[1].STRCH = {1.5, 0.75, 0.0};
  set.elems[0].JACOB = {0.5, 0.5, 0.0};

  std::ostringstream m17, m16, hs;
  veldran::RecordWriter f17(m17, "f17"), f16(m16, "f16"), hw(hs, "p21");
  // MASEL8 obtains its history file through this callback, which hands out both a unit number and
  // a writer. The number must end up in HUNIT, since later output and the restart refer to it.
  MASEL8(r.t.c_input, set, f17, [&](int& unit) -> veldran::RecordWriter& {
    unit = 21;
    return hw;
  });
  EXPECT_EQ(set.HUNIT, 21);
  std::ostringstream lst;
  // A fresh listing stream keeps the output of OUTDY8 apart from whatever the input wrote.
  r.t.c_input.listing = &lst;
  // This one call feeds three places checked below: the result records in f16, the history records
  // in hw with 0.5 as their abscissa, and the printed table in the listing.
  OUTDY8(r.t.c_input, set, true, true, 1, 0.5, f16, &hw);
  // The writers must be flushed before the strings are taken, or buffered records could be absent
  // from them.
  f17.flush();
  f16.flush();
  hw.flush();
  {
    std::istringstream is(m17.str());
    veldran::RecordReader rd(is, "f17");
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_int(), 8);
    EXPECT_EQ(rd.get_int(), 2);
    EXPECT_EQ(rd.get_text(30), std::string("BEAMS") + std::string(25, ' '));
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_int(), 3);
    EXPECT_EQ(rd.get_int(), 8);
    EXPECT_EQ(rd.get_int(), 2);
    ASSERT_TRUE(rd.next_record());
    // Four 4-byte integers: the section, then the three nodes as internal numbers. The element
    // label 7 is not part of the record.
    EXPECT_EQ(rd.record_size(), 16u);
    EXPECT_EQ(rd.get_int(), 1);
    EXPECT_EQ(rd.get_int(), 1);
    EXPECT_EQ(rd.get_int(), 2);
    EXPECT_EQ(rd.get_int(), 3);
    // The second element's record is only counted; after it the file must end.
    ASSERT_TRUE(rd.next_record());
    EXPECT_FALSE(rd.next_record());
  }
  {
    std::istringstream is(m16.str());
    veldran::RecordReader rd(is, "f16");
    // Records run over the elements first and over the points within each element, one record per
    // point.
    for (int k = 0; k < 2; ++k)
      for (int g = 0; g < 2; ++g) {
        ASSERT_TRUE(rd.next_record());
        // Eight 8-byte reals: six forces and moments, then the plastic strain and the stretch of
        // the point.
        ASSERT_EQ(rd.record_size(), 64u);
        for (int j = 0; j < 6; ++j) EXPECT_EQ(rd.get_real(), 100.0 * k + 6 * g + j);
        EXPECT_EQ(rd.get_real(), k == 1 ? (g == 0 ? 0.25 : 0.5) : 0.0);
        EXPECT_EQ(rd.get_real(), k == 1 ? (g == 0 ? 1.5 : 0.75) : 0.0);
      }
    EXPECT_FALSE(rd.next_record());
  }
  {
    std::istringstream is(hs.str());
    veldran::RecordReader rd(is, "p21");
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_int(), 2);
    EXPECT_EQ(rd.get_int(), 8);
    EXPECT_EQ(rd.get_int(), 122);
    EXPECT_EQ(rd.get_int(), 71);
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_int(), 8);
    // The 30-character name field has to be read to reach the heading behind it; its content is
    // not compared.
    rd.get_text(30);
    // Eight labels of five characters fill the 40-character field, one for each value of a history
    // record.
    EXPECT_EQ(rd.get_text(40), "N    Q_2  Q_3  M_T  M_2  M_3  EPD  Lambd");
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_real(), 0.5);
    // Request 122: point 2 of element 12; request 71: point 1 of element 7.
    ASSERT_TRUE(rd.next_record());
    // Only the first value is read, which is enough to identify the point: 100 x 1 + 6 x 1 + 0 =
    // 106.
    EXPECT_EQ(rd.get_real(), 106.0);
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_real(), 0.0);
    EXPECT_FALSE(rd.next_record());
  }
  EXPECT_NE(lst.str().find("     stresses for beam elements\n\n\n      element no.    7\n      ----------------\n"
                           " g.p.     n          q2          q3          mt          m2          m3          epd       a/a0\n"
                           "  1   0.0000E+00  0.1000E+01  0.2000E+01  0.3000E+01  0.4000E+01  0.5000E+01  0.0000E+00 0.00000\n"),
            std::string::npos)
      << lst.str();

  // Restart round trip: the set read back equals the one dumped.
  std::ostringstream dump;
  veldran::RecordWriter dw(dump, "dump");
  DUMPI8(r.t.c_input, set, dw);
  dw.flush();
  // read_set is not called on this run, so whatever its set holds after the restart came from the
  // dump.
  RecordedSet q;
  std::istringstream is(dump.str());
  veldran::RecordReader rd(is, "dump");
  // The caller consumes the section word, the type with the set name, and the element count before
  // it hands the reader to INPDA8. The restart task relies on this position.
  ASSERT_TRUE(rd.next_record());
  EXPECT_EQ(rd.get_text(6), "ELSET ");
  ASSERT_TRUE(rd.next_record());
  EXPECT_EQ(rd.get_text(6), "BEAM  ");
  const std::string name = rd.get_text(30);
  ASSERT_TRUE(rd.next_record());
  int nelem = rd.get_int();
  ASSERT_EQ(stop_message([&] { INPDA8(q.t, "RESTAR", nelem, 0, name, q.nsets, &rd); }), "");
  // The restart must use up exactly what the dump wrote, or the next section would be read from
  // the wrong place.
  EXPECT_FALSE(rd.next_record());
  // Unlike data input, a restart leaves the set counter alone.
  EXPECT_EQ(q.nsets, 0);
  const ELE08_SET& b = q.t.ele08.sets[0];
  EXPECT_EQ(b.SNAME, "BEAMS");
  EXPECT_EQ(b.NELEM, 2);
  EXPECT_EQ(b.NNODE, 3);
  EXPECT_EQ(b.NGAUS, 2);
  EXPECT_EQ(b.AXESCO, 3);
  EXPECT_EQ(b.NREQS, 2);
  EXPECT_EQ(b.HUNIT, 21);
  EXPECT_EQ(b.REQPT, set.REQPT);
  EXPECT_EQ(b.SHAPE, set.SHAPE);
  EXPECT_EQ(b.DERIV, set.DERIV);
  EXPECT_EQ(b.POSGP, set.POSGP);
  EXPECT_EQ(b.WEIGP, set.WEIGP);
  // Values are compared exactly, without tolerance, as the dump must preserve every bit that
  // matters to the comparison.
  for (std::size_t k = 0; k < 2; ++k) {
    const ELE08_ELM &x = set.elems[k], &y = b.elems[k];
    EXPECT_EQ(y.NUMEL, x.NUMEL);
    EXPECT_EQ(y.ISEC, x.ISEC);
    EXPECT_EQ(y.LNODS, x.LNODS);
    EXPECT_EQ(y.LOCSY, x.LOCSY);
    EXPECT_EQ(y.JACOB, x.JACOB);
    EXPECT_EQ(y.STRAN, x.STRAN);
    EXPECT_EQ(y.STRES, x.STRES);
    EXPECT_EQ(y.EPLAS, x.EPLAS);
    EXPECT_EQ(y.STRCH, x.STRCH);
  }
  // A restart section cut short stops the run.
  RecordedSet z;
  // Dropping the last 12 bytes leaves the three leading records readable, so the stop arises
  // inside the set's own restart reader, RESTA8.
  std::istringstream bs(dump.str().substr(0, dump.str().size() - 12));
  veldran::RecordReader br(bs, "dump");
  for (int k = 0; k < 3; ++k) br.next_record();
  nelem = 2;
  EXPECT_NE(stop_message([&] { INPDA8(z.t, "RESTAR", nelem, 0, "BEAMS", z.nsets, &br); }).find("RESTA8"),
            std::string::npos);
  // So does a dump whose control data lost the rotations.
  RecordedSet n5;
  // The dump is complete this time; only the control data of the receiving run differs.
  n5.t.ctrl.NDOFN = 5;
  std::istringstream ns(dump.str());
  veldran::RecordReader nr(ns, "dump");
  for (int k = 0; k < 3; ++k) nr.next_record();
  nelem = 2;
  EXPECT_EQ(stop_message([&] { INPDA8(n5.t, "RESTAR", nelem, 0, "BEAMS", n5.nsets, &nr); }),
            "BEAME: beams need NDIME=3, NDOFN=6 and nodal systems (NEULR)");
}

TEST(BeamDispatch, ReleaseAndDelete) {
  BeamRun r({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}, "NREQS 0 NNODE 2\n1 1 10 20\nEND_ELEMENTS\n");
  ASSERT_EQ(r.read_set("B"), "");
  // Every dof code starts at 1, so that the zeros written by the "NEW   " task can be told from
  // untouched entries.
  r.t.npo.DOFCOD.fill(1);
  Elemt8Args a;
  ELEMT8(r.t, "NEW   ", "", a);
  for (int n = 1; n <= 2; ++n) {
    EXPECT_TRUE(r.t.npo.ROTFLG(n));
    for (int j = 1; j <= 6; ++j) EXPECT_EQ(r.t.npo.DOFCOD(j, n), 0);
  }
  // Node 3 belongs to no element, so neither its rotation flag nor its codes may change.
  EXPECT_FALSE(r.t.npo.ROTFLG(3));
  EXPECT_EQ(r.t.npo.DOFCOD(1, 3), 1);
  // Renumbering follows the labels; a node of an element that is gone stops the run.
  r.t.npo.OLDLAB = r.t.npo.LABEL;
  // Labels go from 10, 20, 30 to 5, 10, 20. The element keeps its labels 10 and 20, which now sit
  // at internal numbers 2 and 3 instead of 1 and 2.
  r.t.npo.LABEL(1) = 5;
  r.t.npo.LABEL(2) = 10;
  r.t.npo.LABEL(3) = 20;
  EXPECT_EQ(stop_message([&] { ELEMT8(r.t, "UPDLON", "", a); }), "");
  EXPECT_EQ(r.t.ele08.sets[0].elems[0].LNODS[0], 2);
  EXPECT_EQ(r.t.ele08.sets[0].elems[0].LNODS[1], 3);
  // OLDLAB must be taken before the labels change, since it translates the stored numbers back to
  // labels. Here number 3 means label 20, which then no longer exists.
  r.t.npo.OLDLAB = r.t.npo.LABEL;
  r.t.npo.LABEL(3) = 30;
  EXPECT_EQ(stop_message([&] { ELEMT8(r.t, "UPDLON", "", a); }), "UPDLO8: a node of a beam element was deleted");
  std::array<int, 25> counts{};
  // Family 8 is counted at index 7. Starting from 1, the deletion must bring it to 0.
  counts[7] = 1;
  bool found = false;
  a.found = &found;
  a.counts = &counts;
  // A name that matches no set leaves the found flag false, which lets a caller go on asking other
  // families.
  ELEMT8(r.t, "DELETE", "OTHER", a);
  EXPECT_FALSE(found);
  ELEMT8(r.t, "DELETE", "B", a);
  EXPECT_TRUE(found);
  EXPECT_EQ(counts[7], 0);
  EXPECT_TRUE(r.t.ele08.sets.empty());
}

}  // namespace
}  // namespace tarsk::beam_input_test
