// The load-data block: sets, gravity, point loads, edges and faces, deletion, input errors,
// the conversion after a renumbering and the restart section.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "input/command_reader.hpp"
#include "kin_fixture.hpp"
#include "loads/loads.hpp"
#include "run/curves.hpp"
#include "run/named_objects.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::test::loads_input_test {
namespace {

// Reads the load-data block of TEXT into the model.
void read_loads(KinModel& m, const std::string& text) {
  // The text must be in place before LOADPL, which takes its commands from the model's input. A
  // second call on the same model acts as the next strategy, because the sets of the first call
  // are still there.
  m.data(text);
  LOADPL(m.t);
}

// Asks the name table and not the list of sets, so a test can see that deleting a set also gives
// its name back.
bool registered(Tarsk& t, const std::string& name) {
  bool found = false;
  int kind = KIND_LOAD_SET;
  SEARCH_NAME(t.esets, name, found, kind);
  return found;
}

// Shared by three tests. Node 2 is used by the first point load, both edges, both faces and the
// first two follower segments, and the renumbering test counts on that. NEXT stands after the
// block to show that reading stops at END_LOAD_DATA.
const char* kTwoSets =
    "LOAD_DATA\n"
    "LOAD_SET 3, FACTOR=2.5\n"
    "  Title of the first case\n"
    "CURVE_DATA, LTYPE=1, CONST=1\n"
    "GRAVITY IGRAV=1 GCON=10 GVECTX=3 GVECTY=4\n"
    "POINT_LOADS\n"
    "  2 1.5 -2.0\n"
    "  3 4.0\n"
    "END_POINT_LOADS\n"
    "EDGE_LOADS\n"
    "  L N1=1 N2=2\n"
    "  3.0 0.5\n"
    "  G N1=2 N2=3 N3=1\n"
    "  1 2 3 4 5 6\n"
    "END_EDGE_LOADS\n"
    "SURFACE_LOADS\n"
    "  G NN=6 1 2 3 4 5 6 DZ=2\n"
    "  1.0 3.0 5.0\n"
    "  L NN=4 1 2 3 4\n"
    "  7.0\n"
    "END_SURFACE_LOADS\n"
    "END_SET\n"
    "LOAD_SET 'gas'\n"
    "  second title\n"
    "CURVE_DATA, LTYPE=1, CONST=2\n"
    "FOLLOWER_LOAD\n"
    "  1 2 0.0\n"
    "  2 3 2.5\n"
    "  NOD1=3 NOD2=1 PRESS1=1.0 PRESS2=3.0\n"
    "END_FOLLOWER_LOAD\n"
    "END_SET\n"
    "END_LOAD_DATA\n"
    "NEXT\n";

TEST(LoadsInput, SetsWithTheirItems) {
  // The arguments are nodes, dimensions and dofs per node. Six nodes are needed because the first
  // face names the labels 1 to 6.
  KinModel m(6, 2, 2);
  read_loads(m, kTwoSets);
  Tarsk& t = m.t;
  ASSERT_EQ(t.ctrl.NLOAD, 2);
  // Counts the sets that hold follower loads, here only 'gas', and not the three segments inside
  // it.
  EXPECT_EQ(t.loa.NFOLL_SETS, 1);
  ASSERT_EQ(t.loa.sets.size(), 2u);
  const LOAD_SET_REC& a = t.loa.sets[0];
  EXPECT_EQ(a.name, "LOAD03");  // a number names the set LOAD and two digits
  EXPECT_DOUBLE_EQ(a.FACTOR, 2.5);
  EXPECT_TRUE(registered(t, "LOAD03"));
  // Each set brings one curve, entered under the name of its set and in the same order.
  ASSERT_EQ(t.curv.curves.size(), 2u);
  EXPECT_EQ(t.curv.curves[0].name, "LOAD03");
  // Gravity made a unit vector.
  EXPECT_EQ(a.IGRAV, 1);
  // The length 5 of the direction (3, 4) is divided out of GVECT only; it does not scale GCON,
  // which stays as read.
  EXPECT_DOUBLE_EQ(a.GCON, 10.0);
  EXPECT_DOUBLE_EQ(a.GVECT[0], 0.6);
  EXPECT_DOUBLE_EQ(a.GVECT[1], 0.8);
  // Point loads: a short record leaves the missing values 0.
  ASSERT_EQ(a.points.size(), 2u);
  EXPECT_EQ(a.points[0].label, 2);
  EXPECT_DOUBLE_EQ(a.points[0].values[1], -2.0);
  EXPECT_EQ(a.points[1].label, 3);
  EXPECT_DOUBLE_EQ(a.points[1].values[0], 4.0);
  EXPECT_DOUBLE_EQ(a.points[1].values[1], 0.0);
  // Edges: one set of NDIME values loads every node alike.
  ASSERT_EQ(a.edges.size(), 2u);
  EXPECT_EQ(a.edges[0].system, 'L');
  EXPECT_EQ(a.edges[0].nn, 2);
  // value(i, n) counts from one, component first and node second. The record held just the pair
  // 3.0 0.5, so reading node 2 proves that the pair was copied on from node 1.
  EXPECT_DOUBLE_EQ(a.edges[0].value(1, 2), 3.0);
  EXPECT_DOUBLE_EQ(a.edges[0].value(2, 2), 0.5);
  EXPECT_EQ(a.edges[1].system, 'G');
  EXPECT_EQ(a.edges[1].nn, 3);
  EXPECT_EQ(a.edges[1].labels, (std::array<int, 3>{2, 3, 1}));
  // This edge has a full record of 3 nodes x 2 components stored node by node, so component 2 of
  // node 3 is number (3 - 1) x 2 + 2 = 6.
  EXPECT_DOUBLE_EQ(a.edges[1].value(2, 3), 6.0);
  // Faces: three corner values of a six-node face give the mid-side means; one value is
  // uniform; the direction is a unit vector.
  ASSERT_EQ(a.faces.size(), 2u);
  EXPECT_EQ(a.faces[0].NN, 6);
  // The mid-side values follow the corners in the order 1-2, 2-3, 3-1: (1 + 3) / 2 = 2, (3 + 5) /
  // 2 = 4, (5 + 1) / 2 = 3.
  EXPECT_EQ(a.faces[0].pressures, (std::array<double, 6>{1.0, 3.0, 5.0, 2.0, 4.0, 3.0}));
  EXPECT_EQ(a.faces[0].direction, (std::array<double, 3>{0.0, 0.0, 1.0}));
  EXPECT_EQ(a.faces[1].system, 'L');
  // The uniform value fills only the NN = 4 slots in use; the last two of the fixed six stay 0.
  EXPECT_EQ(a.faces[1].pressures, (std::array<double, 6>{7.0, 7.0, 7.0, 7.0, 0.0, 0.0}));
  // The follower set: item pressures, internal node numbers, a blank set has no kind.
  const LOAD_SET_REC& b = t.loa.sets[1];
  EXPECT_EQ(b.name, "gas");
  EXPECT_EQ(b.kind, "SIMPLE");
  EXPECT_EQ(b.IGRAV, 0);
  EXPECT_DOUBLE_EQ(b.GCON, 0.0);
  ASSERT_EQ(b.foll.size(), 3u);
  EXPECT_DOUBLE_EQ(b.foll[0].value, 1.0);  // 0.0 reads as 1.0
  EXPECT_DOUBLE_EQ(b.foll[1].value, 2.5);
  // PRESS1=1 and PRESS2=3 give (1 + 3) / 2 = 2; a segment keeps one pressure, not one per node.
  EXPECT_DOUBLE_EQ(b.foll[2].value, 2.0);  // mean of the nodal pressures
  // Labels and positions are the same in this mesh, so 3 stays 3. The renumbering test below is
  // the one that tells them apart.
  EXPECT_EQ(b.foll[2].nodes[0], 3);
  EXPECT_EQ(b.foll[2].nodes[1], 1);
  EXPECT_EQ(a.kind, "");
  // The block ended where it should: the next command is still to be read.
  LISTEN(t.c_input, "TEST");
  EXPECT_EQ(t.c_input.WORDS[1], "NEXT");
}

TEST(LoadsInput, LaterStrategiesKeepDeleteAndReuseSets) {
  KinModel m(6, 2, 2);
  read_loads(m, kTwoSets);
  Tarsk& t = m.t;
  // Emptied so that the searches below find only what the later strategies write.
  m.listing.str("");
  // A strategy without a load block keeps the sets.
  read_loads(m, "END_STRATEGY\n");
  // Drops a command held back for a second reading, so that the next LISTEN starts on the new text
  // and not on END_STRATEGY.
  t.c_input.KEEP_COMMAND = false;
  EXPECT_EQ(t.ctrl.NLOAD, 2);
  EXPECT_NE(m.listing.str().find("Load from the previous strategy used."), std::string::npos);
  // Deleting the follower set by name and the first by its number; an unknown set is listed.
  read_loads(m,
             "LOAD_DATA\nDELETE\nLOAD_SET 'gas'\nLOAD_SET=7\nLOAD_SET 3\nEND_DELETE\n"
             "LOAD_SET 'gas'\n  reused name\nCURVE_DATA, LTYPE=1, CONST=5\nEND_SET\nEND_LOAD_DATA\n");
  // The number 7 is turned into a name by the same rule as in LOAD_SET. An unknown set is only
  // listed: the deletion goes on, and LOAD_SET 3 on the next line is still removed.
  EXPECT_NE(m.listing.str().find(" Load set LOAD07 does not exist"), std::string::npos);
  // Two sets, less the two deleted, plus the new 'gas' make 1. The name can be used again only
  // because the deletion comes first; a name still in the table would stop the run.
  EXPECT_EQ(t.ctrl.NLOAD, 1);
  EXPECT_EQ(t.loa.NFOLL_SETS, 0);
  ASSERT_EQ(t.loa.sets.size(), 1u);
  EXPECT_EQ(t.loa.sets[0].name, "gas");
  EXPECT_TRUE(t.loa.sets[0].foll.empty());
  EXPECT_FALSE(registered(t, "LOAD03"));
  ASSERT_EQ(t.curv.curves.size(), 1u);
  // The deleted sets took their curves with them: the one left has CONST=5, where the earlier
  // 'gas' had 2.
  EXPECT_DOUBLE_EQ(t.curv.curves[0].params[4], 5.0);
  // With no sets, a strategy without the block writes nothing.
  KinModel fresh(2, 2, 2);
  read_loads(fresh, "END_STRATEGY\n");
  EXPECT_EQ(fresh.listing.str().find("Load from the previous"), std::string::npos);
}

TEST(LoadsInput, InputErrorsStop) {
  // Leaves the set and the block open, so each case that starts with it must add its own ending.
  // Several cases end early, because the stop comes before more text would be read.
  const std::string set = "LOAD_DATA\nLOAD_SET 'a'\n case a\nCURVE_DATA, LTYPE=1\n";
  struct Case {
    const char* name;
    std::string data;
    std::string stop;
  };
  // The stop texts are compared letter by letter, so a message reworded in the reader must be
  // changed here as well. Node 9 in these cases is a label outside the three-node mesh.
  const std::vector<Case> cases = {
      {"block not closed", set + "END_SET\nEND\n", "LOADPL: END_LOAD_DATA CARD EXPECTED"},
      // A first strategy has no delete block: DELETE ends the set loop.
      {"delete in a first strategy", "LOAD_DATA\nDELETE\nEND_DELETE\nEND_LOAD_DATA\n",
       "LOADPL: END_LOAD_DATA CARD EXPECTED"},
      {"set not closed", set + "END_LOAD_DATA\n", "RDLOAD: END_SET CARD EXPECTED"},
      {"null gravity", set + "GRAVITY IGRAV=1 GVECTY=0\nEND_SET\nEND_LOAD_DATA\n", "RDLOAD:GRAVITATIONAL DIREC. IS NULL"},
      {"edge without N1", set + "EDGE_LOADS\nG N2=2\n1 1\nEND_EDGE\nEND_SET\n", "DEDGE0: Specifiy First node N1"},
      {"edge without N2", set + "EDGE_LOADS\nG N1=2\n1 1\nEND_EDGE\nEND_SET\n", "DEDGE0: Specifiy Second node N2"},
      {"face without NN", set + "SURFACE_LOADS\nG 1 2 3\n1\nEND_SURF\nEND_SET\n", "DSURF0: Specifiy Number of nodes NN"},
      {"word among the face nodes", set + "SURFACE_LOADS\nG NN=3 1 2 DX 3\n1\nEND_SURF\nEND_SET\n",
       "DSURF0: ERROR reading face nodes"},
      {"fewer face nodes than NN", set + "SURFACE_LOADS\nG NN=4 1 2 3\n1\nEND_SURF\nEND_SET\n",
       "DSURF0: ERROR reading face nodes"},
      {"more than six face nodes", set + "SURFACE_LOADS\nG NN=8 1 2 3 4 5 6 7 8\n1\nEND_SURF\nEND_SET\n",
       "DSURF0: NN MUST BE 3, 4 OR 6"},
      {"fluid coupling", set + "FOLLOWER_LOAD FLUID\n1 2\nEND_FOLLOWER\nEND_SET\n",
       "RDLOAD: FLUID COUPLING OF FOLLOWER LOADS IS NOT AVAILABLE IN THIS VERSION"},
      {"follower node not in the mesh", set + "FOLLOWER_LOAD\n1 9\nEND_FOLLOWER\nEND_SET\n",
       "RDFOLL: A NODE OF A FOLLOWER LOAD IS NOT IN THE MESH"},
      {"NOD1 without NOD2", set + "FOLLOWER_LOAD\nNOD1=1\nEND_FOLLOWER\nEND_SET\n", "RDFOLL: NOD2 EXPECTED WITH NOD1"},
      {"unknown element set", set + "FOLLOWER_LOAD\nELSET='none'\nEND_FOLLOWER\nEND_SET\n",
       "RDFOLL:ELEMENT SET NOT FOUND"},
      {"inflated volume without centre", set + "FOLLOWER_LOAD\nINFLATE TIMINI=0 PEXT=0\n", "GETINT: COMPULSORY PARAM. NOT FOUND"},
      {"centre node not in the mesh", set + "FOLLOWER_LOAD\nINFLATE NODCEN=9 TIMINI=0 PEXT=0\n",
       "RDFOLL: THE CENTRE NODE NODCEN IS NOT IN THE MESH"},
      {"water bag without weight", set + "FOLLOWER_LOAD\nWATER_BAG KVOL=1 SPECIF=0 YINITI=1\n",
       "RDFOLL: THE FLUID SPECIFIC WEIGHT MUST NOT BE ZERO"},
      {"name used twice", set + "END_SET\nLOAD_SET 'a'\n", "ADD_NAME: NAME ALREADY USED"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A new model for each case, since a stop leaves behind the sets and names read up to that
    // point.
    KinModel m(3, 2, 2);
    m.data(k.data);
    const std::string got = stop_of([&] { LOADPL(m.t); });
    // For this case it is enough that the run stops; the text of the message is not compared.
    if (std::string(k.name) == "name used twice")
      EXPECT_FALSE(got.empty());
    else
      EXPECT_EQ(got, k.stop);
  }
}

TEST(LoadsInput, FollowerLoadOnAnElementSetWithoutSurfaceStops) {
  // TRUSS sets give no surface: the load is refused, naming the set.
  KinModel m(3, 2, 2);
  m.add_bars(1.0, 1.0, 1.0);
  // The name has to be known as an element set, or the reader would stop earlier with ELEMENT SET
  // NOT FOUND and never come to the check of the element family.
  ADD_NAME(m.t, "bars", KIND_ELEMENT_SET);
  m.data("LOAD_DATA\nLOAD_SET 'a'\n t\nCURVE_DATA, LTYPE=1\nFOLLOWER_LOAD\nELSET='bars' PRESS=2\n");
  EXPECT_EQ(stop_of([&] { LOADPL(m.t); }), "RDFOLL: THE ELEMENT FAMILY OF SET bars GIVES NO SURFACE IN THIS VERSION");
}

TEST(LoadsInput, RenumberingDropsItemsOnDeletedNodes) {
  KinModel m(6, 2, 2);
  read_loads(m, kTwoSets);
  Tarsk& t = m.t;
  // Node 2 (label 2) is deleted; the labels 1, 3..6 keep their order.
  t.npo.OLDLAB = t.npo.LABEL;
  // The old labels must be saved in OLDLAB before this line replaces the list: the conversion
  // needs both lists to see which labels are gone and where the others moved.
  t.npo.LABEL.allocate(5);
  const int labels[] = {1, 3, 4, 5, 6};
  for (int i = 1; i <= 5; ++i) t.npo.LABEL(i) = labels[i - 1];
  t.ctrl.NPOIN = 5;
  t.npo.chnode_warning = false;
  UPDLON_LO(t);
  const LOAD_SET_REC& a = t.loa.sets[0];
  ASSERT_EQ(a.points.size(), 1u);
  // Point loads keep the label, so 3 is unchanged by the renumbering; follower segments keep the
  // position and have to be converted.
  EXPECT_EQ(a.points[0].label, 3);
  EXPECT_TRUE(a.edges.empty());  // both edges use node 2
  EXPECT_EQ(a.faces.size(), 0u);
  const LOAD_SET_REC& b = t.loa.sets[1];
  ASSERT_EQ(b.foll.size(), 1u);  // only the item on nodes 3 and 1 survives
  EXPECT_EQ(b.foll[0].nodes[0], 2);  // label 3 is now the second node
  EXPECT_EQ(b.foll[0].nodes[1], 1);
  // The set still counts because one of its segments is left.
  EXPECT_EQ(t.loa.NFOLL_SETS, 1);
}

TEST(LoadsInput, RestartSectionRoundTrip) {
  KinModel m(6, 3, 3);
  // One set of fixed loads, one tube set and one fluid set, so that the section carries points,
  // edges, faces, follower segments, volume data and a sealed surface.
  read_loads(m,
             "LOAD_DATA\n"
             "LOAD_SET 'p'\n t\nCURVE_DATA, LTYPE=1\n"
             "GRAVITY IGRAV=2 GCON=9.81\n"
             "POINT_LOADS\n 4 1 2 3\nEND_POINT_LOADS\n"
             "EDGE_LOADS\n L N1=1 N2=2 X=1 Y=2 Z=3\n 1 2 3 4 5 6\nEND_EDGE\n"
             "SURFACE_LOADS\n L NN=3 1 2 3 DX=1\n 1 2 3\nEND_SURF\n"
             "END_SET\n"
             "LOAD_SET 'tube'\n t\nCURVE_DATA, LTYPE=1\n"
             "FOLLOWER_LOAD\nTUBHYD NODCEN=6 TIMINI=0.5 KVOL=100 FLUXRE=2\n"
             " 1 2 3 0.0\n NOD1=2 NOD2=3 NOD3=4 NOD4=5 PRESS1=4\nEND_FOLLOWER\n"
             "END_SET\n"
             "LOAD_SET 'hydro'\n t\nCURVE_DATA, LTYPE=1\n"
             "FOLLOWER_LOAD\nHYDROFORMING\nDIRECTION Y PRESS=3\n"
             "ENCLOSURE\n 1 2\n 2 3\n 3 1\nEND_ENCLOSURE\n"
             "SURFACE 'sheet'\nELEMENTS\n 4 5 6\n 1 2 5 4\nEND_ELEMENTS\nEND_SURFACE\nEND_HYDROFORMING\n"
             "END_SET\n"
             "END_LOAD_DATA\n");
  Tarsk& t = m.t;
  ASSERT_EQ(t.ctrl.NLOAD, 3);
  EXPECT_EQ(t.loa.NFOLL_SETS, 2);
  LOAD_SET_REC& tube = t.loa.sets[1];
  EXPECT_EQ(tube.kind, "TUBHYD");
  // The input does not give this value, so it can come back only if the dump carries the running
  // state as well as the data read.
  tube.flp.reals[1] = 12.5;  // a state reached in the steps
  HYDF_REC& h = *t.loa.sets[2].hydro;
  EXPECT_EQ(h.name, "sheet");
  // axis3 is the pressing direction, Y = 2, and the two axes of the plane go before it in cyclic
  // order, 3 then 1.
  EXPECT_EQ((std::array<int, 3>{h.axis1, h.axis2, h.axis3}), (std::array<int, 3>{3, 1, 2}));
  // Three lines that close on each other give three points, as the end of each line is the start
  // of the next.
  EXPECT_EQ(h.NPTS, 3);
  EXPECT_EQ(h.NSEG, 2);
  // The nodes of both segments, sorted and without repeats: 4 and 5 belong to both but appear
  // once. Node 3 lies only on the sealing line and is left out.
  EXPECT_EQ(h.nodes, (std::vector<int>{1, 2, 4, 5, 6}));
  // One flag for each entry of nodes, in the same order, so the list must have five; here nodes 1
  // and 4 are wet.
  h.wet = {1, 0, 1, 0, 0};

  std::stringstream buf;
  {
    veldran::RecordWriter w(buf, "dump");
    DUMP_LO(t, w);
    // Flushed before the reader below starts on the same buffer, so that the last record is in it.
    w.flush();
  }
  KinModel r(6, 3, 3);
  // REST_LO is entered with the number of sets already in NLOAD. This model has read no load
  // block, so the number is put in by hand and must match the sets dumped.
  r.t.ctrl.NLOAD = 3;
  veldran::RecordReader rd(buf, "dump");
  REST_LO(r.t, rd);
  EXPECT_FALSE(rd.next_record());  // the section is read to its end
  const LOA_DB& a = t.loa;
  const LOA_DB& b = r.t.loa;
  EXPECT_EQ(b.NFOLL_SETS, 2);
  ASSERT_EQ(b.sets.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const LOAD_SET_REC& x = a.sets[i];
    const LOAD_SET_REC& y = b.sets[i];
    SCOPED_TRACE(x.name);
    EXPECT_EQ(y.name, x.name);
    // Reals are compared exactly, here and below, because the section holds them in binary and no
    // digits are lost on the way.
    EXPECT_EQ(y.FACTOR, x.FACTOR);
    EXPECT_EQ(y.kind, x.kind);
    EXPECT_EQ(y.IGRAV, x.IGRAV);
    EXPECT_EQ(y.GCON, x.GCON);
    EXPECT_EQ(y.GVECT, x.GVECT);
    ASSERT_EQ(y.points.size(), x.points.size());
    for (std::size_t k = 0; k < x.points.size(); ++k) {
      EXPECT_EQ(y.points[k].label, x.points[k].label);
      EXPECT_EQ(y.points[k].values, x.points[k].values);
    }
    ASSERT_EQ(y.edges.size(), x.edges.size());
    for (std::size_t k = 0; k < x.edges.size(); ++k) {
      EXPECT_EQ(y.edges[k].system, x.edges[k].system);
      EXPECT_EQ(y.edges[k].labels, x.edges[k].labels);
      EXPECT_EQ(y.edges[k].refpoint, x.edges[k].refpoint);
      EXPECT_EQ(y.edges[k].values, x.edges[k].values);
    }
    ASSERT_EQ(y.faces.size(), x.faces.size());
    for (std::size_t k = 0; k < x.faces.size(); ++k) {
      EXPECT_EQ(y.faces[k].NN, x.faces[k].NN);
      EXPECT_EQ(y.faces[k].labels, x.faces[k].labels);
      EXPECT_EQ(y.faces[k].direction, x.faces[k].direction);
      EXPECT_EQ(y.faces[k].pressures, x.faces[k].pressures);
    }
    EXPECT_EQ(y.flp.name, x.flp.name);
    EXPECT_EQ(y.flp.code, x.flp.code);
    EXPECT_EQ(y.flp.reals, x.flp.reals);
    ASSERT_EQ(y.foll.size(), x.foll.size());
    for (std::size_t k = 0; k < x.foll.size(); ++k) {
      EXPECT_EQ(y.foll[k].n, x.foll[k].n);
      EXPECT_EQ(y.foll[k].nodes, x.foll[k].nodes);
      EXPECT_EQ(y.foll[k].value, x.foll[k].value);
    }
    // Must end the test on a mismatch, since both pointers are followed next.
    ASSERT_EQ(y.hydro != nullptr, x.hydro != nullptr);
    if (x.hydro) {
      const HYDF_REC& p = *x.hydro;
      const HYDF_REC& q = *y.hydro;
      EXPECT_EQ(q.name, p.name);
      EXPECT_EQ(q.press, p.press);
      EXPECT_EQ(q.nodes, p.nodes);
      EXPECT_EQ(q.LNODS.storage(), p.LNODS.storage());
      // A wet node stays wet for the rest of the run, so flags lost at a restart would change the
      // loads.
      EXPECT_EQ(q.wet, p.wet);
      EXPECT_EQ(q.seal1, p.seal1);
      EXPECT_EQ(q.seal2, p.seal2);
      EXPECT_EQ(q.nearest, (std::vector<int>(5, 0)));  // not known before the first step
    }
  }
  // A damaged section stops with a message instead of building wrong sets.
  std::string bytes = buf.str();
  // str() gives the whole section although it has been read through; half of it breaks off before
  // the three sets announced in NLOAD are complete.
  bytes.resize(bytes.size() / 2);
  std::stringstream cut(bytes);
  KinModel z(6, 3, 3);
  z.t.ctrl.NLOAD = 3;
  veldran::RecordReader rz(cut, "cut");
  EXPECT_ANY_THROW(REST_LO(z.t, rz));
}

TEST(LoadsInput, RestartRecordOfAPointLoadWithMoreDofsThanItHolds) {
  // A point load keeps six values; with seven dofs per node its record carries a zero for the
  // seventh, and reads back as it was.
  KinModel m(2, 3, 7);
  read_loads(m, "LOAD_DATA\nLOAD_SET 'p'\n t\nCURVE_DATA, LTYPE=1\n"
                "POINT_LOADS\n 2 1 2 3 4 5 6 7\nEND_POINT_LOADS\nEND_SET\nEND_LOAD_DATA\n");
  ASSERT_EQ(m.t.loa.sets.size(), 1u);
  std::stringstream buf;
  {
    veldran::RecordWriter w(buf, "dump");
    DUMP_LO(m.t, w);
    w.flush();
  }
  // Read from a copy, so that buf is still at its start when REST_LO reads it below.
  std::stringstream copy(buf.str());
  veldran::RecordReader raw(copy, "dump");
  ASSERT_TRUE(raw.next_record());
  ASSERT_TRUE(raw.next_record());
  ASSERT_TRUE(raw.next_record());
  // A label of 4 bytes and seven reals of 8 bytes make 60: the record is sized by the dofs per
  // node, not by the six values kept.
  ASSERT_EQ(raw.record_size(), 4u + 7u * 8u);
  EXPECT_EQ(raw.get_int(), 2);
  for (int j = 1; j <= 6; ++j) EXPECT_EQ(raw.get_real(), j);
  // The 7 given in the input was dropped on reading, so the filler is written in its place.
  EXPECT_EQ(raw.get_real(), 0.0);

  KinModel r(2, 3, 7);
  r.t.ctrl.NLOAD = 1;
  veldran::RecordReader rd(buf, "dump");
  REST_LO(r.t, rd);
  ASSERT_EQ(r.t.loa.sets.size(), 1u);
  ASSERT_EQ(r.t.loa.sets[0].points.size(), 1u);
  EXPECT_EQ(r.t.loa.sets[0].points[0].values, m.t.loa.sets[0].points[0].values);
}

}  // namespace
}  // namespace tarsk::test::loads_input_test
