// 2D model input: echo, store layout, element store, the data checks with their messages,
// refused input, curve definitions and the point-set table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kesp_fixture.hpp"
#include "plane2d/element_store_v2d.hpp"
#include "plane2d/store_layout_v2d.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp::test::plane2d_test {

// One simple material of a 2D problem file: title, number, codes and the eight property records.
std::string plane_material(int number, const std::string& codes = "2 2 0 1 1 1",
                           const std::string& r1 = "", const std::string& r4 = "") {
  // Slots count from 1 along this record of 29 numbers, and tests address them as PROPS(material,
  // slot). In the default, slot 1 is the modulus 210000, slot 3 the thickness 1.0, slots 5 and 6
  // the dilatancy and friction angles, slots 11 and 17 the two slopes of 1000 and slot 20 the last
  // 1.0. A test that needs other values must pass the whole record, since the default is replaced
  // as one piece.
  const std::string props1 =
      r1.empty() ? "210000.0 0.3 1.0 7.8e-9 0.0 0.0 250.0 4.0 0.0 0.0 1000.0 1.0 5.0 4.0 0.0 0.0 "
                   "1000.0 1.0 50.0 1.0 0 0 0 0 0 0 0 0 0"
                 : r1;
  const std::string props4 = r4.empty() ? "0.3 210000.0 0.3 0.3 210000.0 0.3 0.3 80769.0 0 1 1 1 1 0 0" : r4;
  // The property records follow the codes in a fixed order: props1, a line of six numbers, one of
  // three, props4, a line of ten, then three single zeros. Data that belongs after the last
  // record, such as a list of hardening points, can therefore be appended to the returned text.
  return "'STEEL " + std::to_string(number) + "'\n" + std::to_string(number) + "\n" + codes + "\n" + props1 +
         "\n0 0 0 0 0 0\n0 0 0\n" + props4 + "\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n";
}

// The parts of a 2D problem file; the defaults give a quadrilateral and a triangle on 5 nodes.
struct Plane {
  // The fields are whole text blocks, so a test replaces one block or edits a few characters in it
  // and keeps the rest valid. Edits by offset or by search depend on the exact default spelling,
  // down to the double space before the node lists.
  std::string type = "MEC2D";
  std::string switches = "1 0 1 1 0";
  // A title that starts with START2 turns the run into a continued one, so this text also selects
  // the mode of the run.
  std::string title1 = "'CASO NUEVO'";
  // NPOIN NELEM NMATC MAXLAY NMATS NFASE NINCM IRFLAG ISOLVER KRENU ISMOO ICOUP
  std::string sizes = "5 2 1 1 1 1 1 0 5 0 0 0";
  // The columns are element number, material, a code the listing does not echo, fraction, type,
  // phase, node count, points per direction, rule, then the nodes. Element 1 is a type 4
  // quadrilateral with 2 points a direction by rule 1; element 2 is a type 4 triangle with one
  // point by rule 4.
  std::string elements = "1 1 0 1.0 4 1 4 2 1  1 2 3 4\n2 1 0 1.0 4 1 3 1 4  2 5 3\n";
  // The head record gives the composite, its kind and a count; the next record pairs material
  // numbers with fractions. Here composite 1 is material 1 with fraction 1.0.
  std::string composites = "1 CL 1\n1 1.0\n";
  std::string coordinates = "1 0 0\n2 1 0\n3 1 1\n4 0 1\n5 2 0.5\n";
  std::string materials = plane_material(1);
  std::string curves = "CURV,    0\n";
  std::string load_cases = "0\n";
  // The order of the blocks is the order in which the model reads them. Blocks other than the
  // type, switches, titles and sizes must bring their own final newline, because nothing is put
  // between them here.
  std::string text() const {
    return type + "\n" + switches + "\n" + title1 + "\n'PLACA'\n" + sizes + "\n" + elements + composites +
           coordinates + materials + "END_MATERIALS\n" + curves + load_cases;
  }
};

// One static load case: a point load on node 5, nodes 1 and 4 held, one increment card.
inline constexpr const char* kOneLoadCase =
    "1\nTRACCION\n1 1\n0 1 1 0 0 0 0 0 0 0\n5\n50.0 0.0\nSIN CARGAS TERMICAS\n2 0\n1 11 0.0 0.0\n4 10 0.0 0.0\n0\n0\n"
    "1 1.0 0.0 0.001 10 0 0 0 0 2 0 0.0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";

// Tests run a model through run_plane or expect_read and then inspect k_, which keeps the state of
// the latest run until it is reset. References taken from *k_ are dead after the next run or
// reset.
class Plane2d : public KespRun {
 protected:
  // Runs the model in an emptied folder; without load cases a run whose input passes ends
  // normally, a continued one at the restore, no state having been saved.
  std::string run_plane(const Plane& p) {
    // The earlier model object goes first, so it no longer exists when the files of its run are
    // deleted.
    k_.reset();
    for (const auto& f : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(f.path());
    return run_model(p.text());
  }
  // Both accepted endings mean that the input was read to its end: an empty stop text, or the
  // restart refusal, which a START2 model meets after its data. Any other stop text fails the test
  // and is printed.
  void expect_read(const Plane& p) {
    const std::string stop = run_plane(p);
    EXPECT_TRUE(stop.empty() || stop.find("REGISTRO DE REINICIO NO UTILIZABLE") != std::string::npos) << stop;
  }
  std::string listing() const { return read("t.mec.sal"); }
  // Returns a copy of the packed record of one element, so it can be compared after k_ is reset.
  // It relies on the first index of VBAS5 running fastest: the MBAS5 words of an element lie next
  // to each other. The copy counts from 0, so word w of the store is at index w - 1.
  std::vector<double> column(int element) const {
    const double* c = &k_->mat.VBAS5(1, element);
    return std::vector<double>(c, c + k_->ent.MBAS5);
  }
};

TEST_F(Plane2d, EchoOfElementsCoordinatesAndMaterial) {
  Plane p;
  // Drucker-Prager (4) with a dilatancy of 30 and a friction of 20 degrees, slopes 1000.
  p.materials = plane_material(1, "4 4 0 1 1 1",
                               "210000.0 0.3 1.0 7.8e-9 30.0 20.0 250.0 4.0 0.0 0.0 1000.0 1.0 5.0 4.0 0.0 0.0 "
                               "1000.0 1.0 50.0 1.0 0 0 0 0 0 0 0 0 0");
  expect_read(p);
  const std::vector<std::string> echo = lines_from("t.mec.sal", "MESH DATA");
  const std::vector<std::string> expected = {
      "                                    MESH DATA",
      "                         ==============================",
      "",
      "",
      "      ELEMENTS DEFINITION :",
      "      -------------------",
      "",
      "",
      "",
      "",
      " ELEMENT  MATNO    FRACL   NTYPE, NFASE NNODE NGAUS NINTE,    NODE NUMBERS",
      "    1       1      1.000     4      1     4     2     1      1    2    3    4",
      "    2       1      1.000     4      1     3     1     4      2    5    3",
      "       1     0.000     0.000              2     1.000     0.000",
      "       3     1.000     1.000              4     0.000     1.000",
      "       5     2.000     0.500",
      "                    MATERIAL NUMBER:    1",
      "                    ---------------",
      "",
      "",
      "      YIELD FUNCTION................................:  DRUCKER-PRAGER",
  };
  // Without this guard a shorter listing would make the iterator below run past the end of echo.
  // ASSERT leaves the test at this point, where EXPECT would go on.
  ASSERT_GE(echo.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(echo.begin(), echo.begin() + static_cast<long>(expected.size())), expected);
  const std::string text = listing();
  // The angle is listed in radians: 30 degrees x pi / 180 = 0.523599.
  EXPECT_NE(text.find("      DILATANCY ANGLE...............................:        0.523599\n"), std::string::npos);
  EXPECT_NE(text.find("      INTEGRATION ALGORITHM.........................:  ELASTIC      \n"), std::string::npos);
  EXPECT_NE(text.find("      ANGLE BETWEEN LOCAL AND GLOBAL X AXES.........:        0.000000\n\n\n"
                      "      COMPRESION RELATION BETWEEN ISOTROPYC AND REAL SPACE\n\n\n"),
            std::string::npos);
  EXPECT_EQ(text.find("MATERIAL PROPERTIES DEFINITION"), std::string::npos);

  const MATRICES& m = k_->mat;
  // EXPECT_EQ compares doubles exactly, so the conversion to radians uses a written-out 1/180 and
  // a fixed order of products. An equivalent formula could differ in the last bit and fail.
  const double s = std::sin(20.0 * 3.141592653589793 * 0.005555555555555556);
  // With sin 20 degrees = 0.34202 this is 3.34202 / 1.97394, about 1.69307. The 1.0 read into slot
  // 20 is replaced by it.
  const double ratio = std::abs((3.0 + s) / (3.0 * s - 3.0));  // criterion 4 sets slot 20
  EXPECT_EQ(m.PROPS(1, 20), ratio);
  const double h = 1000.0 * ratio;  // scaled by slot 20 (work hardening), then H / (1 - H / Emax)
  // In numbers: h is about 1693.07, h / 210000 about 0.00806, and the stored slope about 1706.83.
  EXPECT_EQ(m.PROPS(1, 11), h / (1.0 - h * (1.0 / 210000.0)));
  // The second slope gets the same H / (1 - H / Emax) treatment but without the factor of slot 20:
  // 1000 / (1 - 0.0047619), about 1004.78.
  EXPECT_EQ(m.PROPS(1, 17), 1000.0 / (1.0 - (1.0 / 210000.0) * 1000.0));
  EXPECT_EQ(m.PROPS(1, 3), 0.0);  // plane strain clears the thickness
  // Five nodes with two dofs each.
  EXPECT_EQ(k_->ent.NTOTV, 10);
  // The flag is 1 here, where both elements carry two dofs a node, and 0 in the mesh that joins a
  // bar to a beam.
  EXPECT_EQ(k_->ent.IEFLAG, 1);
}

TEST_F(Plane2d, ContinuedRunReadsTheSameAndEchoesNothing) {
  Plane p;
  // The ninth number, ISOLVER, changes from 5 to 1, the frontal solver, so that the front width
  // checked at the end is worked out.
  p.sizes = "5 2 1 1 1 1 1 0 1 0 0 0";
  expect_read(p);
  // The record and the slope are copied out now because k_ is reset before the second run.
  const std::vector<double> first = column(2);
  const double slope = k_->mat.PROPS(1, 11);
  p.title1 = "'START2 CONTINUACION'";
  k_.reset();
  // The folder is emptied by hand and run_model called directly: run_plane would delete the
  // restart file that has to be in place before the run starts.
  for (const auto& f : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(f.path());
  write("t.rst", positions_only_restart_record());  // refused once the model is read
  EXPECT_EQ(run_model(p.text()), "STOP: ** REGISTRO DE REINICIO NO UTILIZABLE **");
  EXPECT_EQ(column(2), first);
  EXPECT_EQ(k_->mat.PROPS(1, 11), slope);
  EXPECT_EQ(names(), (std::vector<std::string>{"t.dts", "t.rst"}));  // the refused run wrote no file
  // The quadrilateral opens the front with 4 nodes x 2 dofs = 8. When the triangle comes, nodes 1
  // and 4 are done and only node 5 is new, so 8 stays the maximum.
  EXPECT_EQ(k_->ent.NFRON, 8);
}

TEST_F(Plane2d, ThickTypesKeepTheirThicknessAndMixedMeshesCountDofs) {
  Plane p;
  // Both elements become type 3, plane stress, for which the thickness in slot 3 must survive.
  p.elements = "1 1 0 1.0 3 1 4 2 1  1 2 3 4\n2 1 0 1.0 3 1 3 1 4  2 5 3\n";
  expect_read(p);
  EXPECT_EQ(k_->mat.PROPS(1, 3), 1.0);
  // A bar (2 dofs) and a beam (3 dofs) sharing node 2; node 4 unused.
  p.sizes = "4 2 1 1 1 1 1 0 5 0 0 0";
  // Element 2, the beam (type 1), stands before element 1, the bar (type 2). The bar is thus the
  // last record read although it has the lower number, which the thickness check at the end
  // depends on.
  p.elements = "2 1 0 1.0 1 1 2 1 1  2 3\n1 1 0 1.0 2 1 2 1 1  1 2\n";
  p.coordinates = "1 0 0\n2 1 0\n3 2 0\n4 9 9\n";
  expect_read(p);
  EXPECT_EQ(k_->ent.IEFLAG, 0);
  // Row 1 holds the dofs of each node. The shared node 2 takes the larger count, 3 from the beam,
  // and a node no element uses gets 0.
  const std::vector<double> dofs = {k_->mat.VBAS6(1, 1), k_->mat.VBAS6(1, 2), k_->mat.VBAS6(1, 3),
                                    k_->mat.VBAS6(1, 4)};
  EXPECT_EQ(dofs, (std::vector<double>{2, 3, 3, 0}));
  // Row 2 at node 4 is the running total 2 + 3 + 3 = 8; the unused node adds nothing.
  EXPECT_EQ(k_->mat.VBAS6(2, 4), 8.0);
  EXPECT_EQ(k_->mat.PROPS(1, 3), 0.0);  // the type of the last element (a bar) clears it
}

TEST(PlaneLayout, SizesAndOffsetsOfTheElementRecord) {
  struct Case {
    int mnode, mevab, mbas5;
    // An entry is the number of words in front of its block, so the difference of two neighbours
    // is a block length. With 8 nodes and 24 dofs, 3 to 11 holds the nodes, 13 to 37 one load
    // column of 24, 37 to 109 three columns and 109 to 157 two. The last entry equals the record
    // length: 11 + MNODE + 13 x MEVAB gives 11 + 8 + 312 = 331, and 11 + 3 + 117 = 131 in the
    // second case.
    std::vector<int> ib5;  // IB5_1 .. IB5_13
  };
  const std::vector<Case> cases = {
      {8, 24, 331, {1, 2, 3, 11, 13, 37, 109, 157, 162, 163, 187, 259, 331}},
      {3, 9, 131, {1, 2, 3, 6, 8, 17, 44, 62, 67, 68, 77, 104, 131}},
  };
  for (const Case& c : cases) {
    // No input is read here. The layout routine works from the four counts set below, which have
    // to be in place before the call.
    Kesp k(std::filesystem::temp_directory_path());
    k.ent.MDOFN = 3;
    k.ent.MNODE = c.mnode;
    k.ent.NELEM = 4;
    k.ent.NPOIN = 5;
    otabr01_v2d_(k);
    EXPECT_EQ(k.ent.MEVAB, c.mevab);
    EXPECT_EQ(k.ent.MBAS5, c.mbas5);
    EXPECT_EQ(k.ent.IB5_M, c.mbas5);
    // IB5 is used from index 1, so the range skips entry 0 and takes entries 1 to 13.
    EXPECT_EQ(std::vector<int>(k.ent.IB5 + 1, k.ent.IB5 + 14), c.ib5);
    EXPECT_EQ(k.ent.MIWORK, c.mnode * (c.mnode - 1) * 4 + 16);
    // The store has one record per element: 4 x 331 = 1324 words in the first case and 4 x 131 =
    // 524 in the second.
    EXPECT_EQ(k.mat.VBAS5.size(), static_cast<std::size_t>(4 * c.mbas5));
  }
}

TEST(PlaneElementTypes, TypeDataAndRules) {
  struct Case {
    const char* name;
    int ntype, nnode, ngaus, ninte;
    // NEVAB is NDOFN times the node count, for example 2 x 6 = 12 for the six-node triangle. NGAUY
    // equals NGAUS for quadrilaterals and is 1 for triangles, bars and beams, whose points form a
    // single list.
    std::vector<int> data;  // NDOFN NSTRE NSTR1 NGAUX NGAUY NEVAB
    std::vector<double> pos, wei;
  };
  // Weights add up to the size of the reference shape: 3 x 1/6 = 0.5 for a triangle, and 5/9 + 8/9
  // + 5/9 = 2 for a line from -1 to 1.
  const double sixth = 0.16666666666666666, third = 0.3333333333333333;
  const std::vector<Case> cases = {
      {"six-node plane-strain triangle", 4, 6, 3, 4, {2, 4, 4, 3, 1, 12}, {sixth, 0.6666666666666666, sixth},
       {sixth, sixth, sixth}},
      {"mid-side triangle rule, two points", 5, 3, 2, 5, {2, 4, 4, 2, 1, 6}, {0.5, 0.5, 0.0}, {sixth, sixth, sixth}},
      {"centroid", 3, 3, 1, 5, {2, 3, 4, 1, 1, 6}, {third}, {0.5}},
      {"eight-node plane stress", 3, 8, 3, 1, {2, 3, 4, 3, 3, 16}, {-0.7745966692414834, 0.0, 0.7745966692414834},
       {0.5555555555555556, 0.8888888888888888, 0.5555555555555556}},
      {"two Gauss points", 5, 4, 2, 1, {2, 4, 4, 2, 2, 8}, {-0.5773502691896258, 0.5773502691896258}, {1.0, 1.0}},
      {"end points, rule 2", 4, 4, 3, 2, {2, 4, 4, 3, 3, 8}, {-1.0, 0.0, 1.0}, {third, 1.3333333333333333, third}},
      {"end points, rule 3", 4, 4, 3, 3, {2, 4, 4, 3, 3, 8}, {-1.0, 0.0, 1.0}, {third, 1.3333333333333333, third}},
      {"three-node beam", 1, 3, 2, 2, {3, 3, 3, 2, 1, 9}, {-1.0, 1.0}, {1.0, 1.0}},
      {"two-node bar", 2, 2, 1, 1, {2, 1, 1, 1, 1, 4}, {0.0}, {2.0}},
      {"thermal kind", 6, 4, 2, 1, {1, 2, 2, 2, 2, 4}, {-0.5773502691896258, 0.5773502691896258}, {1.0, 1.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp k(std::filesystem::temp_directory_path());
    // The fill value 9.0 occurs in no expected rule, so a slot the rule should set but leaves
    // alone shows up. This matters for the two-point mid-side rule, which also has to write its
    // third slot, as 0.0 and 1/6.
    k.mat.POSGP.allocate({4}, 9.0);
    k.mat.WEIGP.allocate({4}, 9.0);
    k.ent.NTYPE = c.ntype;
    k.ent.NNODE = c.nnode;
    k.ent.NGAUS = c.ngaus;
    k.ent.NINTE = c.ninte;
    // This call has to come first: it sets NGAUX from the type data, and the next call takes NGAUX
    // as the number of points of its rule.
    typev2d_(k);
    intev2d_(k, k.ent.NGAUX);
    const ENTEROS& e = k.ent;
    EXPECT_EQ((std::vector<int>{e.NDOFN, e.NSTRE, e.NSTR1, e.NGAUX, e.NGAUY, e.NEVAB}), c.data);
    for (std::size_t i = 0; i < c.pos.size(); ++i) {
      EXPECT_EQ(k.mat.POSGP(static_cast<int>(i) + 1), c.pos[i]);
      EXPECT_EQ(k.mat.WEIGP(static_cast<int>(i) + 1), c.wei[i]);
    }
    intev2d_(k, 4);  // no rule of four points: the rule stands
    EXPECT_EQ(k.mat.POSGP(1), c.pos[0]);
  }
}

TEST_F(Plane2d, PointRecordsOfAOneLayerElement) {
  expect_read(Plane());
  const MATRICES& m = k_->mat;
  const ENTEROS& e = k_->ent;
  // Rows for the points each element has (the quadrilateral's 2 x 2, the triangle's one), the
  // point and its one component, two copies: (g1, g2, m, s), s fastest. The other slots of the
  // 4 x 4 grid share the last two rows, one a copy.
  int row = 0;
  for (int g1 = 1; g1 <= 4; ++g1) {
    for (int g2 = 1; g2 <= 4; ++g2) {
      for (int c = 1; c <= 2; ++c) {
        for (int s = 1; s <= 2; ++s) {
          // The loops run in the order in which rows are handed out, so a plain counter gives the
          // expected row. Point (1,1) takes rows 1 to 4, point (1,2) rows 5 to 8, and the
          // quadrilateral ends at row 16. EXPECT_EQ evaluates its arguments once, so ++row
          // advances by one per check.
          EXPECT_EQ(m.POS_12(1, g1, g2, 1, c, s), g1 <= 2 && g2 <= 2 ? ++row : 20 + s) << g1 << " " << g2;
          // The triangle continues after the 16 rows of element 1: rows 17 and 18 for the point,
          // 19 and 20 for its component. The unused grid slots of both elements lead to the shared
          // rows 21 and 22.
          EXPECT_EQ(m.POS_12(2, g1, g2, 1, c, s), g1 == 1 && g2 == 1 ? 16 + 2 * (c - 1) + s : 20 + s);
        }
      }
    }
  }
  // Five points x 2 (the point and its component) x 2 copies, plus the two shared rows: 20 + 2 =
  // 22.
  EXPECT_EQ(e.NREC, 22);
  EXPECT_EQ(e.NMREC, 2);
  EXPECT_EQ(e.MAXNL, 1);
  EXPECT_EQ(e.IB1_M, 47);
  EXPECT_EQ(e.IB2_M, 33);
  EXPECT_EQ(e.IB4_M, 151);
  EXPECT_EQ(std::vector<int>(e.IB4 + 1, e.IB4 + 17),
            (std::vector<int>{10, 10, 26, 26, 42, 42, 51, 67, 83, 83, 99, 115, 115, 131, 141, 151}));
  // The records of the points as a whole keep the cleared layer record: word 9 is 1.
  for (int el = 1; el <= 2; ++el) {
    for (int g = 1; g <= 16; ++g) {
      for (int s = 1; s <= 2; ++s) {
        // Turns a running number 1 to 16 into the pair of grid indices, the second fastest: g = 7
        // gives (2, 3). Grid slots without a point are included, so the shared rows are checked as
        // well.
        const int r = m.POS_12(el, (g - 1) / 4 + 1, (g - 1) % 4 + 1, 1, 1, s);
        // ASSERT ends the test at the first wrong word; the loops compare over two thousand words
        // and would otherwise flood the output.
        for (int w = 1; w <= e.IB2_M; ++w) ASSERT_EQ(m.BAS2_V2D.word(r, w), w == 9 ? 1.0 : 0.0) << r << " " << w;
      }
    }
  }
  EXPECT_EQ(m.LOCMA(1, 1, 1), 1);
}

TEST_F(Plane2d, PackAndUnpackRoundTrips) {
  expect_read(Plane());
  Kesp& k = *k_;
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  struct Case {
    const char* name;
    int ntype;
    std::vector<int> nodes;
    int loads_at;  // first word of the load block the element must use
  };
  // The table is built after the model has been read, because the block offsets in IB5 exist only
  // from then on. As an offset counts the words in front of a block, it is also the block's first
  // index in the zero-based copy.
  const std::vector<Case> cases = {
      {"mechanical, signed nodes", 4, {5, 0, -3}, e.IB5[5]},
      {"thermal kind", 6, {-1, 2, 4, 0}, e.IB5[10]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // base5o unpacks the record of an element into the work arrays and scalars, and base5i packs
    // them back. Unpacking first means that what this case does not overwrite returns unchanged.
    base5o_v2d_(k, 1);
    const std::vector<double> before = column(1);
    // The rest of the node list is cleared so that no node of the earlier content stays behind.
    // Zero and negative entries are included because the sign has to survive the round trip.
    for (int i = 1; i <= e.MNODE; ++i) m.LNODS(i) = i <= static_cast<int>(c.nodes.size()) ? c.nodes[i - 1] : 0;
    // The type word that is stored comes from VAREL(2), so setting NTYPE alone would not be
    // enough; the end of this test shows that.
    m.VAREL(2) = c.ntype;
    e.NTYPE = c.ntype;
    e.NDFRO = 7;
    for (int i = 1; i <= e.MEVAB; ++i) {
      m.TLOAD(i) = i;
      // The values tell where they belong: column 2, row 2 holds 202. A shifted row or swapped
      // column is therefore visible after unpacking.
      for (int col = 1; col <= 3; ++col) m.ELOAD(i, col) = m.RLOAD(i, col) = 100 * col + i;
    }
    base5i_v2d_(k, 1);
    const std::vector<double> packed = column(1);
    EXPECT_EQ(packed[static_cast<std::size_t>(c.loads_at)], 1.0);  // TLOAD(1)
    // The other kind's block is kept.
    const int other = c.loads_at == e.IB5[5] ? e.IB5[10] : e.IB5[5];
    EXPECT_EQ(packed[static_cast<std::size_t>(other)], before[static_cast<std::size_t>(other)]);
    base5o_v2d_(k, 1);
    EXPECT_EQ(e.NTYPE, c.ntype);  // from the stored type word
    EXPECT_EQ(e.NDFRO, 7);
    for (std::size_t i = 0; i < c.nodes.size(); ++i) EXPECT_EQ(m.LNODS(static_cast<int>(i) + 1), c.nodes[i]);
    EXPECT_EQ(m.RLOAD(2, 2), 202.0);
    // The third column was 302 before packing. A mechanical record has no room for it, so
    // unpacking must return 0 and not leave the old number in the work array.
    EXPECT_EQ(m.RLOAD(2, 3), c.ntype <= 5 ? 0.0 : 302.0);  // the mechanical block keeps two columns
  }
  // A changed NTYPE alone does not change the stored type.
  base5o_v2d_(k, 2);
  e.NTYPE = 5;
  base5i_v2d_(k, 2);
  base5o_v2d_(k, 2);
  EXPECT_EQ(e.NTYPE, 4);
}

TEST_F(Plane2d, PointSetsOfAMixedMesh) {
  expect_read(Plane());
  const Kesp& k = *k_;
  int set = 0;
  for (int a = 1; a <= 3; ++a) {
    for (int b = 1; b <= 6; ++b) {
      for (int c = 1; c <= 7; ++c) set += k.mat.INGRAF(a, b, c);
    }
  }
  // The sum over the 3 x 6 x 7 table proves that nothing is marked besides the two entries checked
  // next. In those, the last index is the total number of points, 4 for a 2 x 2 rule.
  EXPECT_EQ(set, 2);
  EXPECT_EQ(k.mat.INGRAF(2, 2, 1), 1);  // a 3-node triangle of one point
  EXPECT_EQ(k.mat.INGRAF(3, 3, 4), 1);  // a 4-node quadrilateral of 2 x 2 points
  // This destroys the object k refers to, so the table must be checked above it and k not used
  // below it. The results file is read once the model is gone.
  k_.reset();
  const std::vector<std::string> head = lines("t.post.res");
  const std::vector<std::string> expected = {
      " Jux Post Results File 1.0",
      " ",
      "",
      "GaussPoints \"G1T3\" Elemtype Triangle \"TRI3\"",
      "Number of Gauss Points: 1",
      "Natural Coordinates: Internal",
      "End GaussPoints",
      "",
      "",
      "GaussPoints \"G4C4\" Elemtype Quadrilateral \"CUA4\"",
      "Number of Gauss Points: 4",
      "Natural Coordinates: Internal",
      "End GaussPoints",
      "",
  };
  // The whole file is compared, not just its start: without load cases the point sets are its
  // entire content.
  EXPECT_EQ(head, expected);
}

TEST_F(Plane2d, FrontWidthOfAChainOfBars) {
  Plane p;
  p.sizes = "4 3 1 1 1 1 1 0 1 0 0 0";
  p.elements = "1 1 0 1.0 2 1 2 1 1  1 2\n2 1 0 1.0 2 1 2 1 1  2 3\n3 1 0 1.0 2 1 2 1 1  3 4\n";
  p.coordinates = "1 0 0\n2 1 0\n3 2 0\n4 3 0\n";
  expect_read(p);
  EXPECT_NE(listing().find("\n\n MAXIMO ANCHO DE FRENTE ENCONTRADO =     4\n"), std::string::npos);
  std::vector<int> fronts;
  for (int el = 1; el <= 3; ++el) {
    base5o_v2d_(*k_, el);
    fronts.push_back(k_->ent.NDFRO);
  }
  // NDFRO is the net change of the front at an element. The first bar brings two nodes, 4 dofs;
  // each later bar adds one node and releases one, 2 - 2 = 0.
  EXPECT_EQ(fronts, (std::vector<int>{4, 0, 0}));
  EXPECT_EQ(k_->ent.NFRON, 4);
  EXPECT_EQ(k_->ent.KFRON, 0);
}

// The messages of the data checks, each on a small file: the listing's lines and values.
TEST_F(Plane2d, MessagesOfTheDataChecks) {
  struct Case {
    const char* name;
    Plane p;
    std::vector<std::string> lines;  // consecutive lines of the listing
  };
  // Applies one change to a fresh default model, so cases do not affect each other and each shows
  // just what makes its input wrong.
  auto with = [](auto change) {
    Plane p;
    change(p);
    return p;
  };
  const std::string check1 = "  >>>> DETENIDO EN LA RUTINA CHECK1 ";
  // Builds the nine listing lines of an error report. The message is set right in 70 columns after
  // the arrow: a text padded to 64 characters gets 6 blanks, the same gap that the routine line
  // has.
  auto report = [](const std::string& mensa, const std::string& cpara, const std::string& values) {
    return std::vector<std::string>{" -->" + std::string(70 - veldran::pad_text(mensa, 64).size(), ' ') +
                                        veldran::pad_text(mensa, 64),
                                    "",
                                    "",
                                    "     * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * ",
                                    "",
                                    "                         AN ERROR HAS BEEN DETECTED :",
                                    "",
                                    " -->      " + veldran::pad_text(cpara, 64),
                                    "          " + values};
  };
  const std::string zeros = "     0.0000E+00     0.0000E+00";
  const std::vector<Case> cases = {
      {"too few elements for the nodes",
       with([](Plane& p) {
         // Four elements are announced but one record is given. The expected report concerns the
         // ratio of the counts, which is refused before the missing records matter.
         p.sizes = "13 4 1 1 1 1 1 0 5 0 0 0";
         p.elements = "1 1 0 1.0 4 1 3 1 4  1 2 3\n";
       }),
       report("*** DIAGNOSTICO DE CHECK1, SIN CONGRUENCIA ENTRE NPOIN Y NELEM", check1, zeros)},
      {"a thermal type 30", with([](Plane& p) { p.elements = "1 1 0 1.0 30 1 4 2 1  1 2 3 4\n"; }),
       report("*** DIAGNOSTICO DE CHECK1, ERROR EN EL TIPO DE ELEMENTO", check1, zeros)},
      {"nine nodes", with([](Plane& p) { p.elements = "1 1 0 1.0 4 1 9 2 1  1 2 3 4 5 1 2 3 4\n"; }),
       report("*** DIAG. DE CHECK1, MAXIMO NUM. DE NODOS POR ELEMENTOS SUPERADO", check1, zeros)},
      {"four points a direction", with([](Plane& p) { p.elements = "1 1 0 1.0 4 1 4 4 1  1 2 3 4\n"; }),
       report("*** DIAG. DE CHECK1, MAXIMO CUADRATURA SUPERADA", check1, zeros)},
      {"a material above NMATC",
       with([](Plane& p) {
         p.sizes = "5 12 1 1 1 1 1 0 5 0 0 0";
         p.elements.clear();
         for (int e = 1; e <= 12; ++e) p.elements += std::to_string(e) + " 1 0 1.0 4 1 3 1 4  2 5 3\n";
         // Only the last of the twelve elements gets material 2. The report then has to name that
         // element and its material, 12 and 2, printed as 0.1200E+02 and 0.2000E+01.
         p.elements.replace(p.elements.find("12 1 0"), 6, "12 2 0");
       }),
       report("*** NUMERO DE MATERIAL 0 O MAYOR A NMATC ", "  >>>> DETENIDO EN LA RUTINA CHECK2",
              "     0.1200E+02     0.2000E+01")},
      {"a six-node plane triangle by a line rule",
       with([](Plane& p) {
         // The nodes go round the triangle, corners and mid-sides in turn, so the geometry is
         // sound and the fault lies in the last number before the node list, rule 1, a line rule.
         p.sizes = "6 1 1 1 1 1 1 0 5 0 0 0";
         p.elements = "1 1 0 1.0 3 1 6 3 1  1 2 3 4 5 6\n";
         p.coordinates = "1 0 0\n2 1 0\n3 2 0\n4 1 1\n5 0 2\n6 0 1\n";
       }),
       report("*** DIAG. DE CHECK2, EL. TRIANGULARES: CUADRAT RADAU o COWPER", "  >>>> DETENIDO EN LA RUTINA CHECK2",
              zeros)},
      {"a continued coupled run",
       with([](Plane& p) {
         p.type = "ACOP2D";
         p.title1 = "'START2'";
       }),
       report("*** DIAGNOSTICO DE VER2D, START2 NO APLICA", "  >>>> DETENIDO EN LA RUTINA VER2D ", zeros)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(run_plane(c.p), "");
    // The first 30 characters, the arrow with its gap and 20 characters of the message, are enough
    // to find the report; the comparison below then covers its lines in full.
    const std::vector<std::string> got = lines_from("t.mec.sal", c.lines[0].substr(0, 30));
    ASSERT_GE(got.size(), c.lines.size());
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + static_cast<long>(c.lines.size())), c.lines);
    EXPECT_NE(listing().find("STOP CARD FOUND"), std::string::npos);
  }
}

TEST_F(Plane2d, CountedErrorsAreListedWithTheRecordsThatFollow) {
  Plane p;
  // Frontal solver; node 4 unused at (0, 1) and node 6 unused at the origin; a node slot of 0
  // and one above NPOIN; node 2 twice in element 2.
  p.sizes = "6 2 1 1 1 1 1 0 1 0 0 0";
  p.elements = "1 1 0 1.0 4 1 4 2 1  1 2 3 0\n2 1 0 1.0 4 1 3 1 4  2 2 9\n";
  p.coordinates = "1 0 0\n2 1 0\n3 1 1\n4 0 1\n5 2 0.5\n6 0 0\n";
  // Two extra records after the curves show that the remaining input is listed once errors have
  // been counted. The load cases are emptied so that TAIL 2 is the last record.
  p.curves = "CURV,    0\nTAIL 1\nTAIL 2\n";
  p.load_cases = "";
  EXPECT_NE(run_plane(p), "");
  // Node 5 is reported too, because element 2 no longer names it. The front width of 6 comes from
  // the three valid nodes of element 1 at two dofs. Records listed after the errors are padded to
  // 80 characters, which explains the trailing 70 and 74 blanks.
  const std::vector<std::string> got = lines_from("t.mec.sal", "CONTROLE POR QUE");
  const std::vector<std::string> expected = {
      " CONTROLE POR QUE EL NODO   4 NO APARECE NUNCA",
      "",
      " CONTROLE POR QUE EL NODO   5 NO APARECE NUNCA",
      "",
      " CONTROLE POR QUE EL NODO   6 NO APARECE NUNCA",
      "",
      "",
      " MAXIMO ANCHO DE FRENTE ENCONTRADO =     6",
      "",
      "",
      " *** DIAGNOSTICO DE CHECK2, ERROR 15      ASOCIADO  CON EL NUMERO    1",
      "",
      "",
      " *** DIAGNOSTICO DE CHECK2, ERROR 16      ASOCIADO  CON EL NUMERO    1",
      "",
      "",
      " *** DIAGNOSTICO DE CHECK2, ERROR 17      ASOCIADO  CON EL NUMERO    1",
      "",
      "",
      " *** DIAGNOSTICO DE CHECK2, ERROR 18      ASOCIADO  CON EL NUMERO    3",
      "",
      "",
      " *** DIAGNOSTICO DE CHECK2, ERROR 19      ASOCIADO  CON EL NUMERO    2",
      "",
      "",
      " SIGUE LA LISTA DE TARJETAS POST-ERROR ",
      "",
      "                    CURV,    0" + std::string(70, ' '),
      "                    TAIL 1" + std::string(74, ' '),
      "                    TAIL 2" + std::string(74, ' '),
  };
  ASSERT_GE(got.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + static_cast<long>(expected.size())), expected);
  EXPECT_NE(listing().find(" -->      " + veldran::pad_text("  >>>> DETENIDO EN LA RUTINA CHECK2", 64)),
            std::string::npos);
}

// Input the model cannot hold is refused where it is read, naming what is wrong.
TEST_F(Plane2d, RefusedInput) {
  struct Case {
    const char* name;
    Plane p;
    std::string mensa;  // in the listing
  };
  auto with = [](auto change) {
    Plane p;
    change(p);
    return p;
  };
  // Emax a power of two: its reciprocal is exact, so a slope equal to it leaves 1 - H / Emax = 0.
  const std::string dp = "262144.0 0.3 1.0 7.8e-9 0.0 0.0 250.0 4.0 0.0 0.0 262144.0 1.0 5.0 4.0 0.0 0.0 "
                         "1000.0 1.0 50.0 1.0 0 0 0 0 0 0 0 0 0";
  // Gives a material whose hardening is described by points: slot 8 is 5 and not 4, slot 9 is the
  // number of points, and the list follows the last property record. In the case of three points
  // the strains are 0, 0.2 and 0.1, so the third goes back and is the one named.
  auto points = [](const std::string& count, const std::string& list) {
    return plane_material(1, "2 2 0 1 3 1",
                          "210000.0 0.3 1.0 7.8e-9 0.0 0.0 250.0 5.0 " + count +
                              " 0.0 0.0 1.0 5.0 4.0 0.0 0.0 0.0 1.0 50.0 1.0 0 0 0 0 0 0 0 0 0") +
           list;
  };
  // Many cases patch the default text in place. Offset 12 of the element block is the phase of
  // element 1, "2 1  1" with two blanks finds its points and rule, and "3 1 4" the node count,
  // points and rule of element 2. If the defaults change so that a search fails, replace throws
  // std::out_of_range instead of testing something else.
  const std::vector<Case> cases = {
      {"element number above NELEM", with([](Plane& p) { p.elements.replace(0, 1, "3"); }),
       "REGISTRO 6, NUMEL 3 FUERA DE 1..NELEM"},
      {"element number twice", with([](Plane& p) { p.elements.replace(p.elements.find("\n2") + 1, 1, "1"); }),
       "NUMEL 1 REPETIDO"},
      {"phase above NFASE", with([](Plane& p) { p.elements.replace(12, 1, "2"); }),
       "NFASE 2 FUERA DE 1..NFASE"},
      {"four nodes on a beam class",
       with([](Plane& p) {
         // A beam class reads three switches and eleven sizes, without a phase count. Its elements
         // may have three nodes at most, so the default quadrilateral is refused.
         p.type = "VIGAS2D";
         p.switches = "1 0 0";
         p.sizes = "5 2 1 1 1 0 5 0 0 0 1";
       }),
       "REGISTRO 6, NNODE 4 FUERA DE 1..MNODE"},
      {"no points", with([](Plane& p) { p.elements = "1 1 0 1.0 4 1 4 0 1  1 2 3 4\n2 1 0 1.0 4 1 3 1 4  2 5 3\n"; }),
       "CUADRATURA NO VALIDA PARA EL ELEMENTO"},
      {"rule 6", with([](Plane& p) { p.elements.replace(p.elements.find("2 1  1"), 3, "2 6"); }),
       "CUADRATURA NO VALIDA PARA EL ELEMENTO"},
      {"a triangle rule on a quadrilateral",
       with([](Plane& p) { p.elements.replace(p.elements.find("2 1  1"), 3, "2 4"); }),
       "CUADRATURA NO VALIDA PARA EL ELEMENTO"},
      {"five nodes", with([](Plane& p) { p.elements = "1 1 0 1.0 4 1 5 2 1  1 2 3 4 5\n2 1 0 1.0 4 1 3 1 4  2 5 3\n"; }),
       "NUMERO DE NODOS SIN FUNCIONES DE FORMA"},
      {"a four-node beam", with([](Plane& p) { p.elements = "1 1 0 1.0 1 1 4 2 1  1 2 3 4\n2 1 0 1.0 4 1 3 1 4  2 5 3\n"; }),
       "NUMERO DE NODOS SIN FUNCIONES DE FORMA"},
      {"two points on a triangle",
       with([](Plane& p) { p.elements.replace(p.elements.find("3 1 4"), 5, "3 2 4"); }),
       "EL. TRIANGULARES: CUADRAT RADAU o COWPER"},
      {"three mid-side points on three nodes",
       with([](Plane& p) { p.elements.replace(p.elements.find("3 1 4"), 5, "3 3 5"); }),
       "EL. TRIANGULARES: CUADRAT RADAU o COWPER"},
      {"plane stress with plane strain", with([](Plane& p) { p.elements.replace(p.elements.find("\n2 1 0 1.0 4"), 12, "\n2 1 0 1.0 3"); }),
       "ELEMENTO 2 TIPO 3 MEZCLADO CON TIPO 4"},
      {"composite above NMATC", with([](Plane& p) { p.composites = "2 CL 1\n1 1.0\n"; }),
       "ICOMP 2 FUERA DE 1..NMATC"},
      {"component above NMATS", with([](Plane& p) { p.composites = "1 CL 1\n2 1.0\n"; }), "LCPRO 2 FUERA DE 1..NMATS"},
      {"more components than materials", with([](Plane& p) { p.composites = "1 CL 2\n1 0.5 1 0.5\n"; }),
       "NUCOM 2 FUERA DE 1..NMATS"},
      {"more layers than MAXLAY",
       with([](Plane& p) {
         // NMATS is raised to 2 so that the two components of each layer are acceptable and the
         // layer count, 2 against MAXLAY 1, is what gets refused.
         p.sizes = "5 2 1 1 2 1 1 0 5 0 0 0";
         p.composites = "1 SP 2\n0.5 1 0.5 2 0.5 0 0 0 0 0\n0.5 1 0.5 2 0.5 0 0 0 0 0\n";
         p.materials = plane_material(1) + plane_material(2);
       }),
       "NULAY 2 FUERA DE 1..MAXLAY"},
      {"a used composite without components", with([](Plane& p) { p.composites = "1 CL 0\n\n"; }),
       "COMPUESTO 1 SIN COMPONENTES"},
      {"node above NPOIN", with([](Plane& p) { p.coordinates.replace(p.coordinates.find("5 2"), 1, "6"); }),
       "IPOIN 6 FUERA DE 1..NPOIN"},
      {"node twice", with([](Plane& p) { p.coordinates.replace(p.coordinates.find("5 2"), 1, "4"); }),
       "IPOIN 4 REPETIDO"},
      {"material above NMATS", with([](Plane& p) { p.materials = plane_material(2); }), "MATERIAL 2 FUERA DE 1..NMATS"},
      {"a model code without a law", with([](Plane& p) { p.materials = plane_material(1, "2 2 17 1 1 1"); }),
       "MATERIAL 1: NTINT 17 SIN LEY DEFINIDA"},
      {"code 20", with([](Plane& p) { p.materials = plane_material(1, "2 2 20 1 1 1"); }),
       "MATERIAL 1: NTINT 20 SIN LEY DEFINIDA"},
      {"a slope equal to the modulus", with([&](Plane& p) { p.materials = plane_material(1, "2 2 0 1 1 1", dp); }),
       "MATERIAL 1: PENDIENTE IGUAL AL MODULO MAXIMO"},
      {"Lubliner-Oller alpha 1 of a plastic law",
       with([](Plane& p) {
         p.materials = plane_material(1, "5 5 1 1 1 1",
                                      "210000.0 0.3 1.0 7.8e-9 0.0 0.0 250.0 4.0 0.0 0.0 1000.0 1.0 5.0 4.0 0.0 0.0 "
                                      "1000.0 1.0 50.0 10.0 0 0 1 3 0 10.0 0.5 3 0");
       }),
       "MATERIAL 1: ALFA DE LUBLINER-OLLER IGUAL A 1"},
      {"no modulus", with([](Plane& p) { p.materials = plane_material(1, "2 2 0 1 1 1", "", "0.3 0.0 0 0 0 0 0 0 0 0 1 1 1 1 0 0"); }),
       "MATERIAL CON MODULO ELASTICO NULO O NEGATIVO"},
      {"a points curve without points", with([&](Plane& p) { p.materials = points("0", ""); }),
       "MATERIAL 1: CURVA DE ENDURECIMIENTO SIN PUNTOS"},
      {"points going back", with([&](Plane& p) { p.materials = points("3", "0 250\n0.2 300\n0.1 320\n"); }),
       "MATERIAL 1: PUNTO 3 DE ENDURECIMIENTO NO CRECIENTE"},
      {"a short element record", with([](Plane& p) { p.elements = "1 1 0 1.0 4 1 4 2 1  1 2 X\n"; }),
       "RECORD 6"},
      {"a negative curve count", with([](Plane& p) { p.curves = "CURV,   -1\n"; }), "NCURV = -1 is negative"},
      {"an unreadable curve count", with([](Plane& p) { p.curves = "CURV,  1x \n"; }), "'  1x ' is not an integer"},
      {"a curve node above NPOIN", with([](Plane& p) { p.curves = "CURV,    1\nC\nX-DISPL\n6 1 1\nY-IINCS\n"; }),
       "*** CURVA 1 (C): NODO FUERA DE RANGO"},
      {"a curve dof the node lacks", with([](Plane& p) { p.curves = "CURV,    1\nC\nX-DISPL\n5 3 1\nY-IINCS\n"; }),
       "*** CURVA 1 (C): GRADO DE LIBERTAD FUERA DE RANGO"},
      {"a curve point beyond the rule", with([](Plane& p) { p.curves = "CURV,    1\nC\nX-IINCS\nY-STRES\n2 2 1 0 0\n"; }),
       "*** CURVA 1 (C): PUNTO DE GAUSS FUERA DE RANGO"},
      {"a curve component beyond the record",
       with([](Plane& p) { p.curves = "CURV,    1\nC\nX-IINCS\nY-STRES\n1 4 5 0 0\n"; }),
       "*** CURVA 1 (C): COMPONENTE FUERA DE RANGO"},
      {"a curve element above NELEM", with([](Plane& p) { p.curves = "CURV,    1\nC\nX-IINCS\nY-FORCE\n3 1 1\n"; }),
       "*** CURVA 1 (C): ELEMENTO FUERA DE RANGO"},
      {"a reaction sum along a direction no node has",
       with([](Plane& p) { p.curves = "CURV,    1\nC\nX-IINCS\nY-RCTOT\n3\n"; }),
       "*** CURVA 1 (C): DIRECCION FUERA DE RANGO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stop = run_plane(c.p);
    EXPECT_NE(stop, "") << "the run was not stopped";
    const std::string text = listing();
    // The text may appear in the listing or in the stop message, and either is accepted.
    EXPECT_TRUE(text.find(c.mensa) != std::string::npos || stop.find(c.mensa) != std::string::npos)
        << c.mensa << "\n" << stop;
  }
}

TEST_F(Plane2d, ForceCurvesTakeThePositionOfTheNode) {
  Plane p;
  // Six two-node bars and a plane-strain triangle (2 dofs a node) whose third node is 12.
  p.sizes = "12 7 1 1 1 1 1 0 5 0 0 0";
  p.elements.clear();
  // Bar e joins nodes e and e + 6, so the six bars use all twelve nodes and none is reported as
  // unused.
  for (int e = 1; e <= 6; ++e) {
    p.elements += std::to_string(e) + " 1 0 1.0 2 1 2 1 1  " + std::to_string(e) + " " + std::to_string(e + 6) + "\n";
  }
  p.elements += "7 1 0 1.0 4 1 3 1 4  7 8 12\n";
  p.coordinates.clear();
  for (int n = 1; n <= 12; ++n) p.coordinates += std::to_string(n) + " " + std::to_string(n) + " 0\n";
  // The records of a force curve give element, dof and node. Curve F is valid; curve G asks for
  // node 9, which exists but is not in element 7 (7, 8, 12). F comes first so that its converted
  // entries are already stored when G stops the run.
  p.curves = "CURV,    2\nF\nX-FORCE\n7 1 12\nY-FORCE\n7 2 7\nG\nX-FORCE\n7 1 9\nY-IINCS\n";
  const std::string stop = run_plane(p);
  EXPECT_NE(stop.find("EL PUNTO NO PERTENECE AL ELEMENTO"), std::string::npos) << stop;
  EXPECT_EQ(k_->mat.KDATS(1, 2), 5);  // node 12 third: 1 + (3 - 1) x 2
  // The second value of the y record sits five columns after that of the x record. Node 7 is first
  // in the element, so dof 2 stays 2 + (1 - 1) x 2 = 2.
  EXPECT_EQ(k_->mat.KDATS(1, 7), 2);  // node 7 first: unchanged
  EXPECT_EQ(k_->mat.KDATS(1, 1), 7);
  EXPECT_EQ(k_->mat.KDATS(1, 3), 12);
  // The report prints the node first and the element second: 9 and 7.
  EXPECT_NE(listing().find("               0.9000E+01     0.7000E+01"), std::string::npos);
}

TEST_F(Plane2d, MarkerAfterMoreThan100Records) {
  Plane p;
  std::string filler;
  // With these 100 records in front, the marker is the 101st and still found. One more puts it at
  // the 102nd, where the search has given up.
  for (int i = 0; i < 100; ++i) filler += "ANY RECORD\n";
  p.curves = filler + "CURV,    0\n";
  expect_read(p);
  p.curves = filler + "ONE MORE\nCURV,    0\n";
  const std::string stop = run_plane(p);
  EXPECT_NE(stop.find(">>>>  ERROR !!!. No encuentro: CURV"), std::string::npos);
  EXPECT_NE(listing().find(" -->       >>>>  ERROR !!!. No encuentro: CURV"), std::string::npos);
}

TEST_F(Plane2d, BeamClassTakesItsPhasesFromItsElements) {
  Plane p;
  p.type = "VIGAS2D";
  p.switches = "1 0 0";
  // No phase count is given here. The elements carry phases 3, 1 and 2, and the highest has to
  // become NFASE and the size of ACTIV.
  p.sizes = "4 3 1 1 1 0 5 0 0 0 1";
  p.elements = "1 1 0 1.0 1 3 2 2 1  1 2\n2 1 0 1.0 1 1 2 2 1  2 3\n3 1 0 1.0 1 2 3 1 1  3 4 2\n";
  p.coordinates = "1 0 0\n2 1 0\n3 2 0\n4 3 0\n";
  expect_read(p);
  EXPECT_EQ(k_->ent.NFASE, 3);
  EXPECT_EQ(k_->mat.ACTIV.size(), 3u);
  // Three nodes, the largest number on a beam, x 3 dofs.
  EXPECT_EQ(k_->ent.MEVAB, 9);
  EXPECT_EQ(k_->mat.INGRAF(1, 1, 2), 1);  // two-node beams of two points
  EXPECT_EQ(k_->mat.INGRAF(1, 2, 1), 1);  // a three-node beam of one point
  EXPECT_EQ(k_->ent.NTOTV, 12);
}

TEST_F(Plane2d, LayersOfASerialParallelComposite) {
  Plane p;
  p.sizes = "5 2 1 2 2 1 1 0 5 0 0 0";
  // Layer 1 derives both fibre-buckling values, layer 2 keeps what it gives.
  p.composites = "1 SP 2\n0.6 1 0.5 2 0.5  2.0 0.5 4.0 0 0\n0.4 2 0.3 1 0.7  0 0.5 4.0 0 0\n";
  p.materials = plane_material(1) + plane_material(2);
  EXPECT_EQ(run_plane(p), "");
  const MATRICES& m = k_->mat;
  // Layer 1 ends with 2.0 0.5 4.0 0 0. The two zeros are the values to derive: d = 4 x 1 = 4 and g
  // = 1, so the fourth becomes 0.25.
  const double d = 2.0 * 2.0 * (0.5 / (1.0 - 0.5)), g = 0.5 * 2.0;
  EXPECT_EQ(m.FIBUCK(1, 1, 4), g / d);
  // This uses the derived 0.25: q = 4 x 0.25 = 1, r = (1 + 0.25) / 1 = 1.25, and the fifth value
  // is 2.5 x asin(0.8), about 2.318. The fourth value must therefore be known before the fifth.
  const double q = 4.0 * 0.25, r = (q * q + 0.5 * 0.5) / (0.5 * 2.0);
  EXPECT_EQ(m.FIBUCK(1, 1, 5), (r + r) * std::asin(q / r));
  // Layer 2 starts its last five numbers with 0 instead of 2.0, and its two zeros are kept as
  // given.
  EXPECT_EQ(m.FIBUCK(1, 2, 4), 0.0);
  EXPECT_EQ(m.FIBUCK(1, 2, 5), 0.0);
  EXPECT_EQ(m.NULAY(1), 2);
  EXPECT_EQ(m.NUCOM(1), 2);
  // The last index is the material number, not the place in the layer. Layer 1 takes components 1
  // and 2; layer 2 names material 2 first, so material 2 is component 3 and material 1 component
  // 4.
  EXPECT_EQ(m.LOCMA(1, 2, 2), 3);
  EXPECT_EQ(m.LOCMA(1, 2, 1), 4);
  EXPECT_EQ(k_->ent.MAXNL, 4);
  // The quadrilateral's four points and the triangle's one, each the point and its four
  // components in two copies; two rows the other grid slots share.
  EXPECT_EQ(k_->ent.NREC, (4 + 1) * 5 * 2 + 2);
}

TEST_F(Plane2d, ExitStatusOfTheProgram) {
  struct Case {
    const char* name;
    Plane p;
    std::string listing;  // on the console when the run writes no file
    int status;
    // False only for a run that is expected to end without writing a listing or log; its text is
    // then looked for on the console.
    bool files = true;
  };
  Plane bad;
  bad.elements = "1 1 0 1.0 30 1 4 2 1  1 2 3 4\n";
  Plane loaded;
  loaded.load_cases = kOneLoadCase;
  // Post-processor results of the displacements (IPOST 2).
  Plane posted = loaded;
  // Changes the fifteenth number of the increment card from 0 to 2. The search text and its
  // replacement have the same length, so the rest of the card stays in place.
  posted.load_cases.replace(posted.load_cases.find(" 2 0 0.0 0 0 0 "), 15, " 2 0 0.0 0 0 2 ");
  Plane continued;
  continued.title1 = "'START2'";
  const std::vector<Case> cases = {
      {"no load case", Plane(), "MESH DATA", 0},
      {"a load case", loaded, " CODE2   :", 0},
      {"a load case with post-processor results", posted, " CODE2   :", 0},
      {"a continued run without a saved state", continued, "** REGISTRO DE REINICIO NO UTILIZABLE ** *** p.rst: NO EXISTE",
       1, false},
      {"a refused element", bad, "*** DIAGNOSTICO DE CHECK1, ERROR EN EL TIPO DE ELEMENTO", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Files left by the previous case would otherwise satisfy, or break, the checks on which files
    // exist.
    for (const auto& f : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(f.path());
    write("p.dts", c.p.text());
    // This starts the program itself as a separate process, so exit status and console text are
    // tested, and the outputs are named after the input: p.dts gives p.mec.sal.
    const ProgramRun r = FolderTest::run(KESP_EXE, "p.dts");
    EXPECT_EQ(r.status, c.status);
    if (!c.files) {
      EXPECT_NE(r.console.find(c.listing), std::string::npos) << r.console;
      EXPECT_FALSE(std::filesystem::exists(dir_ / "p.mec.sal"));
      EXPECT_FALSE(std::filesystem::exists(dir_ / "p.mec.log"));
      // The checks below read output files, which this run must not have written.
      continue;
    }
    EXPECT_NE(read("p.mec.sal").find(c.listing), std::string::npos);
    if (c.status == 0) {
      EXPECT_NE(read("p.post.msh").find("MESH TRIA3"), std::string::npos);
      EXPECT_NE(r.console.find(", post-processor files p.post.msh and p.post.res"), std::string::npos) << r.console;
      const bool displacements = read("p.post.res").find("\"DISPLACEMENTS\"") != std::string::npos;
      // The expectation is taken from the name of the case: displacements must appear just where
      // the name contains "post-processor". Renaming a case can thus change what is tested.
      EXPECT_EQ(displacements, std::string(c.name).find("post-processor") != std::string::npos);
      continue;
    }
    // Only a run that failed after opening its files gets here; even then the log has to end up
    // with the time summary.
    EXPECT_NE(read("p.mec.log").find("SUMMARY OF COMPUTING TIMES"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "fort.31"));  // the summary goes to the log only
  }
}

}  // namespace kesp::test::plane2d_test
