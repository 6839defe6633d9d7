#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "spot_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::spot_input_test {
namespace {

using test::SpotRun;
using test::stop_message;

TEST(SpotInput, FormsSectionsAndSecondBlock) {
  // Welds: two-node; ground by three values; ground by equal nodes; rotational section;
  // the same section again (one decision reused); then a set appended by a second block.
  SpotRun r("NNODE 2 NREQS 1\n1 1 10 20\n2 1 30\n3 1 20 20\n4 2 10 30\n5 2 20 30\nEND_ELEMENTS\n"
            "GAUSS_POINTS\n3\n"
            "6 1 30 10\nEND_ELEMENTS\n",
            3, 9);
  ASSERT_EQ(r.read_set("WELDS", 1), "");
  ASSERT_EQ(r.nsets, 1);
  ELE01_SET& s = r.set();
  EXPECT_EQ(s.SNAME, "WELDS");
  EXPECT_EQ(s.NNODE, 2);
  ASSERT_EQ(s.NELEM, 5);
  EXPECT_EQ(s.REQPT, std::vector<int>{3});
  struct Expect {
    int a, b, isec, nstate;
    bool rot;
  } expect[] = {{1, 2, 1, 1, false}, {3, 0, 1, 4, false}, {2, 0, 1, 4, false}, {1, 3, 2, 2, true}, {2, 3, 2, 2, true}};
  for (std::size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    const ELE01_ELM& e = s.elems[k];
    EXPECT_EQ(e.NUMEL, static_cast<int>(k) + 1);
    EXPECT_EQ(e.LNODS[0], expect[k].a);
    EXPECT_EQ(e.LNODS[1], expect[k].b);
    EXPECT_EQ(e.ISEC, expect[k].isec);
    EXPECT_EQ(e.NSTATE, expect[k].nstate);
    EXPECT_EQ(e.ROTATIONAL, expect[k].rot);
  }
  EXPECT_NE(r.listing.str().find("\n    element  mat        node numbers\n\n"
                                 "          1    1     10     20\n"
                                 "          2    1     30\n"),
            std::string::npos)
      << r.listing.str();
  // The first block is set up; a second block adds a weld that only the next set-up reaches.
  GAUSS1(r.t.c_input, 3, s, r.t.npo.COORIN.data(), nullptr);
  EXPECT_EQ(s.elems[1].STATE[2], 2.0);
  s.elems[1].STATE[2] = 9.0;  // marks a weld already set up
  ASSERT_EQ(r.read_set("WELDS"), "");
  EXPECT_EQ(r.nsets, 1);
  ASSERT_EQ(s.NELEM, 6);
  EXPECT_EQ(s.elems[5].LNODS[0], 3);
  GAUSS1(r.t.c_input, 3, s, r.t.npo.COORIN.data(), nullptr);
  EXPECT_EQ(s.elems[1].STATE[2], 9.0);
  EXPECT_EQ(s.NSETUP, 6);
}

TEST(SpotInput, RotationalOnlyWithNodalRotations) {
  struct Case {
    const char* name;
    int ndime, neulr, section, nstate_ground;
    bool rot;
  } cases[] = {
      {"3-D without rotations", 3, 0, 2, 4, false},
      {"3-D rotational stiffness", 3, 9, 2, 14, true},
      {"2-D rotational damping only", 2, 1, 4, 5, true},
      {"2-D axial only", 2, 1, 1, 3, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SpotRun r("NREQS 0\n1 " + std::to_string(k.section) + " 10\nEND_ELEMENTS\n", k.ndime, k.neulr);
    ASSERT_EQ(r.read_set("G"), "");
    EXPECT_EQ(r.set().elems[0].ROTATIONAL, k.rot);
    EXPECT_EQ(r.set().elems[0].NSTATE, k.nstate_ground);
  }
}

TEST(SpotInput, RefusedInput) {
  struct Case {
    const char* name;
    std::string data;
    std::string message;
  } cases[] = {
      {"four nodes", "NNODE 4 NREQS 0\n1 1 10 20\nEND_ELEMENTS\n", "SPOT must have 2 or 6 nodes"},
      {"truss section", "NREQS 0\n1 5 10 20\nEND_ELEMENTS\n", "ELMDA1: Invalid sect. type for SPOT"},
      {"unknown section", "NREQS 0\n1 9 10 20\nEND_ELEMENTS\n", "ELMDA1: Invalid Section Number used"},
      {"unknown node", "NREQS 0\n1 1 10 25\nEND_ELEMENTS\n", "ELMDA1: node label not found: 25"},
      {"no node", "NREQS 0\n1 1\nEND_ELEMENTS\n", "ELMDA1: label, section and nodes expected"},
      {"negative node", "NREQS 0\n1 1 10 -20\nEND_ELEMENTS\n", "ELMDA1: invalid node label in element line"},
      {"request naming no weld", "NREQS 1\n1 1 10 20\nEND_ELEMENTS\nGAUSS_POINTS\n4\n",
       "INPDA1: requested element not in the set"},
      {"lower sheet without upper", "NNODE 6 NREQS 0 LOWERS 'LOW'\n1 6 10\nEND_ELEMENTS\n",
       "Both surfaces (Lower and Upper must be given"},
      {"six-node weld of seven values", "NNODE 6 NREQS 0\n1 6 10 20 30 10 20\nEND_ELEMENTS\n",
       "ELMDA1: a six-node spot weld takes 3, 8 or 9 values"},
      {"weld point without sheets", "NNODE 6 NREQS 0\n1 6 10\nEND_ELEMENTS\n",
       "ELMDA1: a spot weld given by its point needs the LOWERS and UPPERS sets"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SpotRun r(k.data);
    const std::string msg = r.read_set("S");
    EXPECT_NE(msg.find(k.message), std::string::npos) << msg;
  }
  SpotRun flat("NNODE 6 NREQS 0\n1 6 10 20 30 10 20 30\nEND_ELEMENTS\n", 2);
  EXPECT_EQ(flat.read_set("S"), "INPDA1: six-node spot welds need NDIME = 3");
  SpotRun r("");
  int nelem = 0, nsets = 0;
  EXPECT_EQ(stop_message([&] { INPDA1(r.t, "IMPORT", nelem, 0, "S", nsets); }), "INPDA1: NON-EXISTENT TASK .");
}

// Dumps a set, reads it back as the driver does (the first three records are the driver's)
// and dumps it again.
std::string dump(SpotRun& r, const ELE01_SET& set) {
  std::ostringstream os;
  veldran::RecordWriter w(os, "rst");
  DUMPI1(r.t.c_input, set, w);
  w.flush();
  return os.str();
}

TEST(SpotInput, RestartOfAMixedSetRoundTrips) {
  // Two-node, ground, rotational ground and rotational two-node welds in 3-D, one request.
  SpotRun r("NREQS 1\n7 1 10 20\n8 1 30\n9 2 20\n10 2 10 30\nEND_ELEMENTS\nGAUSS_POINTS\n9\n", 3, 9);
  ASSERT_EQ(r.read_set("MIX"), "");
  r.t.npo.EULANG(1, 2) = 0.5;
  GAUSS1(r.t.c_input, 3, r.set(), r.t.npo.COORIN.data(), r.t.npo.EULANG.data());
  r.set().elems[0].STATE[0] = 1.25;
  r.set().HUNIT = 23;
  const std::string first = dump(r, r.set());
  std::istringstream is(first);
  veldran::RecordReader rd(is, "rst");
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(rd.next_record());
  int nelem = 0, nsets = 0;
  ASSERT_EQ(stop_message([&] { INPDA1(r.t, "RESTAR", nelem, 0, "MIX", nsets, &rd); }), "");
  EXPECT_EQ(nsets, 0);
  EXPECT_EQ(nelem, 4);
  ASSERT_EQ(r.t.ele01.sets.size(), 2u);
  const ELE01_SET& back = r.set(1);
  EXPECT_EQ(back.NSETUP, 4);
  EXPECT_EQ(back.elems[2].NSTATE, 14);
  EXPECT_EQ(back.elems[2].STATE[5], std::cos(0.5));
  EXPECT_EQ(dump(r, back), first);

  // A record that is not what the writer wrote stops the run naming the reader.
  std::string cut = first.substr(0, first.size() - 12);
  std::istringstream bad(cut);
  veldran::RecordReader rb(bad, "rst");
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(rb.next_record());
  const std::string msg = stop_message([&] { INPDA1(r.t, "RESTAR", nelem, 0, "MIX", nsets, &rb); });
  EXPECT_NE(msg.find("RESTA1"), std::string::npos) << msg;
}

// Renumbering moves the welds to the nodes' new numbers; a weld losing a node it uses stops the
// run, a two-node weld's second node included (it must not become a ground weld).
TEST(SpotInput, RenumberingFollowsTheLabelsAndADeletedNodeStops) {
  struct Case {
    const char* name;
    std::vector<int> labels;  // the labels after the renumbering, in node (ascending) order
    std::string stop;
    int weld_a, weld_b, ground;  // new node numbers when the run goes on
  } cases[] = {
      {"a node labelled 5 put first", {5, 10, 20, 30}, "", 2, 3, 4},
      {"the ground weld's node deleted", {10, 20}, "UPDLO1: a node of a spot weld was deleted", 0, 0, 0},
      {"second node of a two-node weld deleted", {10, 30}, "UPDLO1: a node of a spot weld was deleted", 0, 0, 0},
      {"first node of a two-node weld deleted", {20, 30}, "UPDLO1: a node of a spot weld was deleted", 0, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SpotRun r("NREQS 0\n1 1 10 20\n2 1 30\nEND_ELEMENTS\n");
    ASSERT_EQ(r.read_set("W"), "");
    Tarsk& t = r.t;
    t.npo.OLDLAB = t.npo.LABEL;
    t.npo.LABEL.allocate(static_cast<int>(k.labels.size()));
    for (std::size_t i = 0; i < k.labels.size(); ++i) t.npo.LABEL(static_cast<int>(i) + 1) = k.labels[i];
    EXPECT_EQ(stop_message([&] { ELEMT1(t, "UPDLON", "", FamilyTaskArgs{}); }), k.stop);
    if (!k.stop.empty()) continue;
    EXPECT_EQ(r.set().elems[0].LNODS[0], k.weld_a);
    EXPECT_EQ(r.set().elems[0].LNODS[1], k.weld_b);
    EXPECT_EQ(r.set().elems[1].LNODS[0], k.ground);
    EXPECT_EQ(r.set().elems[1].LNODS[1], 0);
  }
}

}  // namespace
}  // namespace tarsk::spot_input_test
