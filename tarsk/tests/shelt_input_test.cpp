// SHELT sets: reading from the data file (options, element cards, refusals), the QUAD
// neighbour search and the family's tasks, the mesh, result and history records, and the
// restart section.
#include <gtest/gtest.h>

#include <sstream>

#include "elements/shelt/shelt_io.hpp"
#include "run/surfaces.hpp"
#include "shelt_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::shelt_input_test {
namespace {

using test::SheltRun;
using test::stop_message;

// Two triangles of a square (vertices 1 to 4) sharing side 2-4 through mid-side node 7.
const std::vector<std::array<double, 3>> kSquare = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 0},
                                                    {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
const std::string kTwo = "1 1 1 2 3 5 7 6\n2 2 2 4 3 8 9 7\nEND_ELEMENTS\n";

TEST(SheltInput, OptionsElementsAndPlasticBlocks) {
  SheltRun r(kSquare, "NREQS 1 NGAUS 1 STYPE 5 QUAD STABQ 0.5 ANGLE 30 LOCAL 0\n1 1 1 2 3 5 7 6 15\n2 8 2 4 3 8 9 7\n"
                      "END_ELEMENTS\nGAUSS_POINTS\n2\n");
  ASSERT_EQ(r.read_shelt("PLATE", 1), "");
  const std::string text = r.listing.str();
  EXPECT_NE(text.find("      Quadratic approach for membrane behavior Selected\n"), std::string::npos) << text;
  EXPECT_NE(text.find("     Error in the definition of local system\n     Invalid axis:   0 Default value used (3)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("   Element  Secc            Node Numbers                  angle  \n"), std::string::npos) << text;
  EXPECT_NE(text.find("         1    1     1     2     3     5     7     6       15.0000\n"), std::string::npos) << text;
  ASSERT_EQ(r.t.ele07.sets.size(), 1u);
  ELE07_SET& s = r.set();
  EXPECT_EQ(s.NELEM, 2);
  EXPECT_EQ(s.NNODE, 9);
  EXPECT_EQ(s.STYPE, 1);  // one-point sets have no formulation above 1
  EXPECT_EQ(s.NSHEAR, 3);
  EXPECT_EQ(s.STABQ, 0.5);
  EXPECT_EQ(s.LOCAL, 3);
  EXPECT_EQ(s.ANGLE, 30.0);
  EXPECT_EQ(s.REQPOS, (std::vector<int>{1}));
  // Stored mid-side nodes: that of the side opposite each vertex, and no neighbours yet.
  EXPECT_EQ(s.elems[0].LNODS, (std::array<int, 9>{1, 2, 3, 7, 6, 5, 0, 0, 0}));
  EXPECT_EQ(s.real(s.elems[0])[s.L.angle], 15.0);
  EXPECT_EQ(s.elems[0].PLOFF, -1);
  // A one-layer plastic section: variables 5, plastic strains 8.
  EXPECT_EQ(s.elems[1].PLOFF, 0);
  EXPECT_EQ(s.POOL.size(), 13u);
  EXPECT_EQ(r.nsets, 1);
  // A second block of the same name appends, without options or requests.
  r.t.c_input.listing = &r.listing;
  open_input_text(r.t.c_input, "3 1 2 4 3 8 9 7\nEND_ELEMENTS\nEND_DATA\n");
  ASSERT_EQ(r.read_shelt("PLATE"), "");
  EXPECT_EQ(s.NELEM, 3);
  EXPECT_EQ(r.nsets, 1);
}

TEST(SheltInput, RefusedSets) {
  const struct {
    const char* name;
    const char* data;
    int ndofn;
    const char* message;
  } cases[] = {
      {"two points", "NREQS 0 NGAUS 2\n", 5, "INPDA7: NGAUS must be 1 or 3"},
      {"STYPE 4 with NGAUS 3", "NREQS 0 NGAUS 3 STYPE 4\n", 5, "INPDA7: STYPE of a six-node set (NGAUS 3) must be 0 to 3"},
      {"negative STYPE", "NREQS 0 NGAUS 1 STYPE -1\n", 5, "INPDA7: STYPE must not be negative"},
      {"negative STABQ", "NREQS 0 NGAUS 1 STABQ -0.5\n", 5, "INPDA7: STABQ must not be negative"},
      {"layered section with STYPE 1", "NREQS 0 NGAUS 1 STYPE 1\n1 3 1 2 3 5 7 6\nEND_ELEMENTS\n", 5,
       "ELMDA7: Invalid mat.-Shell type com"},
      {"SHELL2 section", "NREQS 0 NGAUS 1\n1 10 1 2 3 5 7 6\nEND_ELEMENTS\n", 5, "SHELT : Invalid sect. type for SHELT"},
      {"unknown section", "NREQS 0 NGAUS 1\n1 99 1 2 3 5 7 6\nEND_ELEMENTS\n", 5, "SHELT:  Invalid Section Number used"},
      {"unknown node", "NREQS 0 NGAUS 1\n1 1 1 2 3 5 7 16\nEND_ELEMENTS\n", 5,
       "ELMDA7: NODE 16 OF ELEMENT 1 DOES NOT EXIST"},
      {"short card", "NREQS 0 NGAUS 1\n1 1 1 2 3 5 7\nEND_ELEMENTS\n", 5, "ELMDA7: label, section and six nodes expected"},
      {"request of no element", "NREQS 1 NGAUS 1\n1 1 1 2 3 5 7 6\nEND_ELEMENTS\nGAUSS_POINTS\n2\n", 5,
       "INPDA7: a requested point names no element of the set"},
      {"three dofs", "NREQS 0 NGAUS 1\n", 3,
       "SHELT: shells with rotations need NDIME=3, NDOFN>=5 and nodal systems (NEULR)"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    SheltRun r(kSquare, k.data, k.ndofn);
    const std::string m = r.read_shelt("PLATE");
    EXPECT_NE(m.find(k.message), std::string::npos) << m;
  }
  SheltRun r(kSquare);
  int nelem = 0;
  EXPECT_NE(stop_message([&] { INPDA7(r.t, "OTHER ", nelem, 0, "PLATE", r.nsets); }).find("INPD07: NON-EXISTENT TASK ."),
            std::string::npos);
}

TEST(SheltDispatch, TasksOfTheFamily) {
  SheltRun r(kSquare, "NREQS 0 NGAUS 1 QUAD\n" + kTwo);
  ASSERT_EQ(r.read_shelt("PLATE"), "");
  r.t.esets.NSET_TYPE[6] = 1;
  r.t.npo.DOFCOD.fill(1);
  FamilyTaskArgs a;
  int istop = 0;
  a.istop = &istop;
  a.counts = &r.t.esets.NSET_TYPE;
  ELEMT7(r.t, "NEW   ", "", a);
  // Vertices get their translations, mid-side nodes their rotations.
  for (int n = 1; n <= 9; ++n) {
    const bool vertex = n <= 4;
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(r.t.npo.DOFCOD(i, n), (i <= 3) == vertex ? 0 : 1) << n << " " << i;
    EXPECT_EQ(r.t.npo.ROTFLG(n), !vertex) << n;
  }
  // The two elements point at each other's opposite vertex across side 2-3; boundary sides keep 0.
  ELE07_SET& s = r.set();
  EXPECT_EQ(s.elems[0].LNODS, (std::array<int, 9>{1, 2, 3, 7, 6, 5, 4, 0, 0}));
  EXPECT_EQ(s.elems[1].LNODS, (std::array<int, 9>{2, 4, 3, 9, 7, 8, 0, 1, 0}));
  ELEMT7(r.t, "GAUSSC", "", a);
  EXPECT_EQ(istop, 0);
  // An element appended after the search keeps no neighbours; it is set up at the next GAUSSC.
  open_input_text(r.t.c_input, "3 1 1 2 3 5 7 6\nEND_ELEMENTS\nEND_DATA\n");
  ASSERT_EQ(r.read_shelt("PLATE"), "");
  ELEMT7(r.t, "NEW   ", "", a);
  EXPECT_EQ(s.elems[2].LNODS[6], 0);
  const double first = s.real(s.elems[0])[s.L.stra0];
  s.real(s.elems[0])[s.L.stra0] = 7.0;
  ELEMT7(r.t, "GAUSSC", "", a);
  EXPECT_DOUBLE_EQ(s.real(s.elems[2])[s.L.dvolu], 0.5);
  EXPECT_EQ(s.real(s.elems[0])[s.L.stra0], 7.0);
  s.real(s.elems[0])[s.L.stra0] = first;
  // Renumbering (node n had label 10 - n before) keeps a missing neighbour at 0.
  r.t.npo.OLDLAB.allocate(9);
  for (int n = 1; n <= 9; ++n) r.t.npo.OLDLAB(n) = 10 - n;
  ELEMT7(r.t, "UPDLON", "", a);
  EXPECT_EQ(s.elems[1].LNODS, (std::array<int, 9>{8, 6, 7, 1, 3, 2, 0, 9, 0}));
  for (int n = 1; n <= 9; ++n) r.t.npo.LABEL(n) = 10 * n;
  bool found = false;
  a.found = &found;
  // Surface: the vertex triangle of each element, the second definition replacing the first.
  r.t.surf.CURRENT_SURFACE.segs.resize(5);
  for (int twice = 0; twice < 2; ++twice) ELEMT7(r.t, "SURFAC", "PLATE", a);
  EXPECT_TRUE(found);
  ASSERT_EQ(r.t.surf.CURRENT_SURFACE.segs.size(), 3u);
  EXPECT_EQ(r.t.surf.CURRENT_SURFACE.NSEG, 3);
  EXPECT_EQ(r.t.surf.CURRENT_SURFACE.segs[1].n, (std::array<int, 5>{8, 6, 7, 0, 0}));
  // Node list: vertices and mid-side nodes, ascending, no neighbour nodes twice.
  std::vector<int> nodes;
  a.nodes = &nodes;
  found = false;
  ELEMT7(r.t, "NODSET", "PLATE", a);
  EXPECT_EQ(nodes, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90}));
  // Sections in order of first use: 1, 2.
  std::vector<int> sections(4, -1);
  a.sections = &sections;
  found = false;
  ELEMT7(r.t, "SECDAT", "PLATE", a);
  EXPECT_EQ(sections, (std::vector<int>{1, 2, -1, -1}));
  // DELETE of another name leaves the set; of its own name removes it.
  found = false;
  ELEMT7(r.t, "DELETE", "OTHER", a);
  EXPECT_FALSE(found);
  ELEMT7(r.t, "DELETE", "PLATE", a);
  EXPECT_TRUE(found);
  EXPECT_TRUE(r.t.ele07.sets.empty());
  EXPECT_EQ(r.t.esets.NSET_TYPE[6], 0);
}

TEST(SheltDispatch, SectionListsInOrderOfFirstUse) {
  const struct {
    std::vector<int> used;
    std::vector<int> list;
  } cases[] = {{{4, 7, 4, 7}, {4, 7, -1}}, {{2, 3, 2, 5}, {2, 3, 5}}, {{}, {-1, -1, -1}}};
  for (const auto& k : cases) {
    ELE07_SET set;
    for (int isec : k.used) {
      ELE07_ELM e;
      e.ISEC = isec;
      set.elems.push_back(e);
    }
    std::vector<int> list(3, -1);
    EXPECT_TRUE(SECD07(set, list));
    EXPECT_EQ(list, k.list);
  }
}

TEST(SheltRecords, MeshResultsHistoryAndRestart) {
  // Element 1 elastic, element 2 plastic with five layers; requests: point 1 of elements 1 and 2.
  SheltRun r(kSquare, "NREQS 2 NGAUS 1 QUAD ANGLE 30\n1 1 1 2 3 5 7 6 15\n2 3 2 4 3 8 9 7\nEND_ELEMENTS\n"
                      "GAUSS_POINTS\n1 2\n");
  ASSERT_EQ(r.read_shelt("PLATE"), "");
  ELE07_SET& set = r.set();
  ACVDF7(r.t, set);
  ASSERT_EQ(r.setup(), "");
  for (std::size_t k = 0; k < 2; ++k)
    for (int i = 0; i < 8; ++i) set.real(set.elems[k])[set.L.strsg + i] = 100.0 * static_cast<double>(k) + i;
  set.real(set.elems[1])[set.L.thick + 1] = 0.9;
  double* pv = set.POOL.data() + set.elems[1].PLOFF;
  pv[0] = 0.125;  // equivalent plastic strain, equivalent stress, first and last layer strains
  pv[1] = 16.0;
  pv[3] = 0.25;
  pv[4] = 0.5;

  std::ostringstream m17, m16, hs;
  veldran::RecordWriter f17(m17, "f17"), f16(m16, "f16"), hw(hs, "p21");
  MASEL7(r.t.c_input, set, f17, [&](int& unit) -> veldran::RecordWriter& {
    unit = 21;
    return hw;
  });
  EXPECT_EQ(set.HUNIT, 21);
  OUTDY7(r.t, set, true, true, 0, 0.5, f16, &hw);
  f17.flush();
  f16.flush();
  hw.flush();
  {
    std::istringstream is(m17.str());
    veldran::RecordReader rd(is, "f17");
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_int(), 7);
    EXPECT_EQ(rd.get_int(), 2);
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_int(), 3);  // the post mesh shows the vertex triangle
    EXPECT_EQ(rd.get_int(), 1);
    EXPECT_EQ(rd.get_int(), 11);
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.record_size(), 16u);
    ASSERT_TRUE(rd.next_record());
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_real(), 45.0);
  }
  {
    // ".f16": the layered element writes its first and last layer strains as values 9 and 10.
    std::istringstream is(m16.str());
    veldran::RecordReader rd(is, "f16");
    const double v9[2] = {0.0, 0.25}, v10[2] = {0.0, 0.5}, v11[2] = {1.0, 0.9};
    for (int k = 0; k < 2; ++k) {
      ASSERT_TRUE(rd.next_record());
      ASSERT_EQ(rd.record_size(), 88u);
      for (int j = 0; j < 8; ++j) EXPECT_EQ(rd.get_real(), 100.0 * k + j);
      EXPECT_EQ(rd.get_real(), v9[k]);
      EXPECT_EQ(rd.get_real(), v10[k]);
      EXPECT_EQ(rd.get_real(), v11[k]);
    }
    EXPECT_FALSE(rd.next_record());
  }
  {
    // The history: variable 1 and variable 2 itself for the layered point.
    std::istringstream is(hs.str());
    veldran::RecordReader rd(is, "p21");
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_int(), 2);
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_int(), 7);
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_real(), 0.5);
    ASSERT_TRUE(rd.next_record());
    ASSERT_TRUE(rd.next_record());
    std::vector<double> v(11);
    rd.get_reals(v);
    EXPECT_EQ(v[0], 100.0);
    EXPECT_EQ(v[8], 0.125);
    EXPECT_EQ(v[9], 16.0);
    EXPECT_FALSE(rd.next_record());
  }

  // Restart: dump, restore and dump again give the same bytes. Records: R1 6, R2 36, R3 4,
  // R4 52, R5 48; per element E1 44, E2 272, E4 192; E5 40 + 240 and E6 200 for the five-layer
  // element; R7 8.
  const std::string dump = test::dump_set(r, set);
  EXPECT_EQ(dump.size(), test::framed_size({6, 36, 4, 52, 48, 44, 272, 192, 44, 272, 192, 280, 200, 8}));
  SheltRun q(kSquare);
  bool at_end = false;
  ASSERT_EQ(test::restore_set(q, dump, "PLATE", &at_end), "");
  EXPECT_TRUE(at_end);
  EXPECT_EQ(q.nsets, 0);
  const ELE07_SET& b = q.t.ele07.sets[0];
  EXPECT_TRUE(b.NEIGHB);
  EXPECT_EQ(b.NSETUP, 2);
  EXPECT_EQ(b.elems[0].LNODS[6], 4);
  EXPECT_EQ(test::dump_set(q, b), dump);
  // A section cut short stops the run naming the reader.
  SheltRun z(kSquare);
  EXPECT_NE(test::restore_set(z, dump.substr(0, dump.size() - 12), "PLATE").find("REST07"), std::string::npos);
}

}  // namespace
}  // namespace tarsk::shelt_input_test
