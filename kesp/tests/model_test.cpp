// 3D solid model input: store layout, element store, echo, node dofs, composites, point
// records and their start values, the mesh check and refused input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "elements/mesh_arrays.hpp"
#include "frame/element_store.hpp"
#include "kesp_fixture.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp::test::model_test {

// Runs small solid models through the input stage and checks what it leaves in ENTEROS and
// MATRICES, in the listing and, for refused input, in the stop text. Tests alter the text records
// of a Model and pass them to run_model(), which returns an empty string on success; the state is
// then read through k_. Element data sits in columns of VBAS5: base5o_v3d_ unpacks a column into
// the work arrays and base5i_v3d_ packs it back, both going through the node numbering. The layout
// and integration rule tests need no input and set a few sizes on a bare Kesp.
class Model3d : public KespRun {
 protected:
  // The default model with its sizes record replaced.
  static Model with_sizes(const std::string& sizes) {
    // The sizes start with the numbers of nodes, elements, composites, layers allowed per
    // composite and materials. The ninth is 1 in the tests of the frontal solver and 5 in the
    // others.
    Model m;
    m.sizes = sizes;
    return m;
  }
  // Eight nodes, a hexahedron on them and a second element given by its line.
  static Model eight_nodes(const std::string& second) {
    // The sizes announce two elements, so a caller that passes an empty second line must also
    // replace the sizes record.
    Model m = with_sizes("8 2 1 1 1 1 1 0 5 0 0 0 0");
    m.elements = "1 1 1 10.0 6 1 8 2 1  1 2 3 4 5 6 7 8\n" + second;
    m.coordinates = "1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n5 0 0 1\n6 1 0 1\n7 1 1 1\n8 0 1 1\n";
    return m;
  }
  std::vector<double> column(int element) const {
    const MATRICES& m = k_->mat;
    // The column is contiguous, so a pointer to its first word reaches the rest. The result is a
    // copy that outlives a later run, and it counts from 0: the first node slot, word IB5[3] + 1 =
    // 4, is [3].
    const double* c = &m.VBAS5(1, element);
    return std::vector<double>(c, c + element_store_words_v3d(k_->ent));
  }
};

TEST(StoreLayout, SizesAndOffsetsOfTheElementRecord) {
  struct Case {
    int mnode, mevab, mbas5;
    // The offsets follow from the node count. With 8 nodes and 3 dofs, MEVAB is 24: IB5_4 - IB5_3
    // = 8 gives one word per node, IB5_6 - IB5_5 = 24 one per dof, and IB5_7 - IB5_6 = 72 three
    // per dof. With 20 nodes the same steps are 20, 60 and 180.
    std::vector<int> ib5;  // IB5_1 .. IB5_13
  };
  const std::vector<Case> cases = {
      {8, 24, 332, {1, 2, 3, 11, 14, 38, 110, 158, 163, 164, 188, 260, 332}},
      {20, 60, 812, {1, 2, 3, 23, 26, 86, 266, 386, 391, 392, 452, 632, 812}},
  };
  for (const Case& c : cases) {
    Kesp k(std::filesystem::temp_directory_path());
    k.ent.MDOFN = 3;
    k.ent.MNODE = c.mnode;
    k.ent.NELEM = 2;
    k.ent.NPOIN = 3;
    otabr01_v3d_(k);
    EXPECT_EQ(k.ent.MEVAB, c.mevab);
    EXPECT_EQ(k.ent.MBAS5, c.mbas5);
    // IB5 is used from index 1, so the range from 1 up to but not including 14 covers the thirteen
    // offsets.
    EXPECT_EQ(std::vector<int>(k.ent.IB5 + 1, k.ent.IB5 + 14), c.ib5);
    EXPECT_EQ(k.ent.MBUFA, 3);
    // Each column holds the words up to IB5_10: the coupled problem's loads after it stay zero.
    EXPECT_EQ(k.mat.VBAS5.size(), static_cast<std::size_t>(2 * c.ib5[9]));
    // Two words for each of the 3 nodes: its dof count and the running total.
    EXPECT_EQ(k.mat.VBAS6.size(), 6u);
  }
}

TEST_F(Model3d, EchoOfElementsAndCoordinates) {
  // An odd number of nodes leaves the last echo line half used. The listing fills it with node 14
  // at zero, and the expected text keeps that. Node 13 also brings a negative and a fractional
  // coordinate to the format.
  Model m = with_sizes("13 2 1 1 1 1 1 0 5 0 0 0 0");
  m.coordinates += "13 2.5 -1 0.125\n";
  ASSERT_EQ(run_model(m.text()), "");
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
      "     1       1   10.00     6      1     8     2     1         1       2       3       4       5       6       7       8",
      "     2       1   10.00     6      1     8     2     1         5       6       7       8       9      10      11      12",
      "",
      "",
      "      COORDINATES DEFINITION :",
      "      ----------------------",
      "",
      "",
      "    NODE  X-COORD  Y-COORD  Z-COORD      NODE  X-COORD  Y-COORD  Z-COORD",
      "        1     0.000     0.000     0.000            2     1.000     0.000     0.000",
      "        3     1.000     1.000     0.000            4     0.000     1.000     0.000",
      "        5     0.000     0.000     1.000            6     1.000     0.000     1.000",
      "        7     1.000     1.000     1.000            8     0.000     1.000     1.000",
      "        9     0.000     0.000     2.000           10     1.000     0.000     2.000",
      "       11     1.000     1.000     2.000           12     0.000     1.000     2.000",
      "       13     2.500    -1.000     0.125           14     0.000     0.000     0.000",
  };
  // The length is asserted first because the comparison below builds a range of that many lines
  // from the start of echo.
  ASSERT_GE(echo.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(echo.begin(), echo.begin() + static_cast<long>(expected.size())), expected);
}

TEST_F(Model3d, RestartRunReadsEverythingAndEchoesNothing) {
  Model m;
  m.title1 = "'START2'";
  m.load_cases = "1\n";
  // The continuation of a run reads its record once the model is read: this one holds the
  // file positions and no model's identity. The run wrote no file.
  write("t.rst", positions_only_restart_record());
  ASSERT_EQ(run_model(m.text()), "STOP: ** REGISTRO DE REINICIO NO UTILIZABLE **");
  EXPECT_NE(console_.str().find("*** t.rst: IDENTIDAD DE 8 BYTES"), std::string::npos) << "[" << console_.str() << "]";
  EXPECT_EQ(names(), (std::vector<std::string>{"t.dts", "t.rst"}));
  // The stop comes after the whole model is read: the load case count, the last node and the
  // material's properties are already in place.
  EXPECT_EQ(k_->ent.NCARG, 1);
  EXPECT_EQ(k_->mat.COORD(12, 3), 2.0);
  EXPECT_EQ(k_->mat.PROPS(1, 7), 250.0);
}

TEST_F(Model3d, ElementLinesInAnyOrderFillTheSameColumns) {
  Model m;
  ASSERT_EQ(run_model(m.text()), "");
  // Both columns are copied before the second run. Since both elements have 8 nodes, they fill all
  // their slots and nothing from the element read before can remain to make the order matter.
  const std::vector<double> first = column(1), second = column(2);
  m.elements = "2 1 1 10.0 6 1 8 2 1  5 6 7 8 9 10 11 12\n1 1 1 10.0 6 1 8 2 1  1 2 3 4 5 6 7 8\n";
  ASSERT_EQ(run_model(m.text()), "");
  EXPECT_EQ(column(1), first);
  EXPECT_EQ(column(2), second);
  EXPECT_EQ(first[3], 1.0);   // first node slot of element 1
  EXPECT_EQ(second[3], 5.0);  // first node slot of element 2
}

TEST_F(Model3d, PackAndUnpackThroughTheNodeNumbering) {
  ASSERT_EQ(run_model(Model().text()), "");
  Kesp& k = *k_;
  const std::vector<double> before = column(2);
  // Unpacking and packing at once must give back the same column, here with the numbering left by
  // the run.
  base5o_v3d_(k, 2);
  EXPECT_EQ(k.ent.NNODE, 8);
  EXPECT_EQ(k.ent.NEVAB, 24);
  EXPECT_EQ(k.ent.NGAUX, 2);
  base5i_v3d_(k, 2);
  EXPECT_EQ(column(2), before);

  // A hand-set numbering: working number = 13 - input number.
  for (int n = 1; n <= 12; ++n) {
    // LPNTN leads from input to working number and LPNINV back. Both must be set as inverses of
    // each other, or packing would not restore what unpacking read.
    k.mat.LPNTN(n) = 13 - n;
    k.mat.LPNINV(13 - n) = n;
  }
  k.mat.VBAS5(k.ent.IB5[3] + 2, 2) = -6.0;  // a negative node keeps its sign
  base5o_v3d_(k, 2);
  // The columns stay in input numbers and LNODS is in working numbers: input 5 becomes 13 - 5 = 8,
  // and -6 becomes -7, since the number is mapped without its sign and the sign is put back.
  const std::vector<int> working = {8, -7, 6, 5, 4, 3, 2, 1};
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(k.mat.LNODS(i), working[static_cast<std::size_t>(i - 1)]) << i;
  base5i_v3d_(k, 2);
  EXPECT_EQ(k.mat.VBAS5(k.ent.IB5[3] + 1, 2), 5.0);
  EXPECT_EQ(k.mat.VBAS5(k.ent.IB5[3] + 2, 2), -6.0);
  EXPECT_EQ(k.mat.VBAS5(k.ent.IB5[3] + 8, 2), 12.0);
  EXPECT_EQ(k.mat.RLOAD(1, 3), 0.0);
}

TEST_F(Model3d, FewerNodesKeepThePreviousElementsFurtherSlots) {
  // The four-node element is read second, so the slots it does not fill still hold nodes 5 to 8 of
  // the hexahedron before it. Its own four nodes are reversed to tell them from leftovers.
  ASSERT_EQ(run_model(eight_nodes("2 1 1 10.0 6 1 4 1 1  4 3 2 1\n").text()), "");
  const std::vector<double> c2 = column(2);
  const int slots = k_->ent.IB5[3];
  EXPECT_EQ(std::vector<double>(c2.begin() + slots, c2.begin() + slots + 8),
            (std::vector<double>{4, 3, 2, 1, 5, 6, 7, 8}));
  base5o_v3d_(*k_, 2);
  // Unpacking brings over the slots beyond NNODE as well, so a loop over the nodes of an element
  // must stop at NNODE.
  EXPECT_EQ(k_->mat.LNODS(5), 5);
  EXPECT_EQ(k_->ent.NGAUY, 1);
}

TEST(IntegrationRule, PositionsAndWeights) {
  struct Case {
    int ninte, ngaux;
    std::vector<double> pos, weight;
    int nnode = 4;
  };
  // The weights add up to the size of the reference shape: 3 * 1/6 = 1/2 for a triangle, 1/6 for a
  // tetrahedron with one point. A hexahedron takes a product over three directions, so its single
  // weight of 2 gives 2 * 2 * 2 = 8.
  const double sixth = 1.0 / 6.0;
  const std::vector<Case> cases = {
      {1, 1, {0.25}, {sixth}},
      {1, 2, {-0.5773502691896258, 0.5773502691896258}, {1.0, 1.0}},
      {2, 2, {-1.0, 1.0}, {1.0, 1.0}},
      {3, 1, {0.25}, {sixth}},
      {4, 1, {0.3333333432674408}, {0.5}},
      {4, 2, {sixth, 2.0 / 3.0, sixth}, {sixth, sixth, sixth}},
      {5, 2, {0.5, 0.5, 0.0}, {sixth, sixth, sixth}},
      {6, 2, {9.0, 9.0, 9.0}, {9.0, 9.0, 9.0}},  // no rule: left as it was
      {1, 1, {0.0}, {2.0}, 8},                   // the centre of a hexahedron
  };
  for (const Case& c : cases) {
    Kesp k(std::filesystem::temp_directory_path());
    // The start value 9 marks words that the rule did not touch, which is how the case without a
    // rule is recognised. Three words are enough for the longest rule in the table.
    k.mat.POSGP.allocate({3}, 9.0);
    k.mat.WEIGP.allocate({3}, 9.0);
    k.ent.NINTE = c.ninte;
    // The node count matters as well as the rule: NINTE 1 with one point gives 0.25 and 1/6 for 4
    // nodes, but 0 and 2 for 8 nodes.
    k.ent.NNODE = c.nnode;
    integr3d_(k, c.ngaux);
    for (std::size_t i = 0; i < c.pos.size(); ++i) {
      EXPECT_DOUBLE_EQ(k.mat.POSGP(i + 1), c.pos[i]) << c.ninte << " " << c.ngaux << " " << i;
      EXPECT_DOUBLE_EQ(k.mat.WEIGP(i + 1), c.weight[i]) << c.ninte << " " << c.ngaux << " " << i;
    }
  }
}

TEST_F(Model3d, DofsOfTheNodes) {
  struct Case {
    std::string name;
    Model model;
    std::vector<int> dofs;  // per node
  };
  std::vector<Case> cases;
  {
    // Node 13 belongs to neither element and still gets 3 dofs. In the two cases below a node
    // outside the elements gets none.
    Model m = with_sizes("13 2 1 1 1 1 1 0 5 0 0 0 0");  // one type: every node has 3 dofs
    m.coordinates += "13 5 5 5\n";
    cases.push_back({"one type", m, std::vector<int>(13, 3)});
  }
  {
    Model m = eight_nodes("");  // one element: the node it does not hold gets none
    m.sizes = "8 1 1 1 1 1 1 0 5 0 0 0 0";
    // Node 7 is repeated in place of node 8, so node 8 has coordinates but no element. The total
    // is then 7 * 3 = 21.
    m.elements = "1 1 1 10.0 6 1 8 2 1  1 2 3 4 5 6 7 7\n";
    cases.push_back({"one element", m, {3, 3, 3, 3, 3, 3, 3, 0}});
  }
  {
    Model m = eight_nodes("2 1 1 10.0 20 1 8 1 1  1 2 3 4 5 6 7 8\n");  // two types
    m.sizes = "9 2 1 1 1 1 1 0 5 0 0 0 0";
    m.coordinates += "9 5 5 5\n";
    cases.push_back({"two types", m, {3, 3, 3, 3, 3, 3, 3, 3, 0}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(run_model(c.model.text()), "");
    int sum = 0;
    for (std::size_t n = 1; n <= c.dofs.size(); ++n) {
      sum += c.dofs[n - 1];
      EXPECT_EQ(k_->mat.VBAS6(1, n), c.dofs[n - 1]) << n;
      // The second word is the total up to and including this node, so the dofs of node n end at
      // it. A node with no dofs repeats the total of the node before.
      EXPECT_EQ(k_->mat.VBAS6(2, n), sum) << n;
    }
    EXPECT_EQ(k_->ent.NTOTV, sum);
    // The fixity array follows the real total, not the node count times 3, so it is shorter when
    // some nodes have no dofs.
    EXPECT_EQ(k_->mat.IFFIX.extent(1), static_cast<std::size_t>(sum));
  }
}

TEST_F(Model3d, PointRecordsAndTheirStartValues) {
  Model m;
  // The second element has one point where the first has 2 x 2 x 2, which gives points that have
  // records but lie outside the rule.
  m.elements = "1 1 1 10.0 6 1 8 2 1  1 2 3 4 5 6 7 8\n2 1 1 10.0 6 1 8 1 1  5 6 7 8 9 10 11 12\n";
  m.materials = steel_material(1, "2 2 0 1 1 1",
                               "210000.0 0.3 0.0 7.8e-9 0.0 0.0 250.0 4.0 0.0 0.0 1000.0 1.0 5.0 4.0 0.0 "
                               "0.0 1000.0 1.0 50.0 1.0 0 0 0 0 0 0 0 0 0");
  ASSERT_EQ(run_model(m.text()), "");
  const ENTEROS& e = k_->ent;
  const MATRICES& mt = k_->mat;
  // Each element takes 8 points * 2 slots (composite and component) * 2 copies = 32 records. The
  // second does too, although it uses one point, while KGAUS counts the used points: 8 + 1.
  EXPECT_EQ(e.NREC, 2 * 32);
  // Material records belong to the composite and its component, not to elements, so two elements
  // of one composite share these 2.
  EXPECT_EQ(e.NREC4, 2);
  EXPECT_EQ(mt.POS_4(1, 1), 1);
  EXPECT_EQ(mt.POS_4(1, 2), 2);
  EXPECT_EQ(mt.LOCMA(1, 1, 1), 1);
  EXPECT_EQ(e.KGAUS, 8 + 1);
  EXPECT_EQ(e.IB1_M, 65);
  EXPECT_EQ(e.IB4[13], 246);
  EXPECT_EQ(e.IB4_M, 282);
  for (int el = 1; el <= 2; ++el) {
    for (int i = 1; i <= 2; ++i) {
      for (int j = 1; j <= 2; ++j) {
        for (int q = 1; q <= 2; ++q) {
          SCOPED_TRACE(std::to_string(el) + ":" + std::to_string(i) + std::to_string(j) + std::to_string(q));
          // For the second element the point (1, 1, 1) alone is in the rule. The other seven keep
          // the elastic flag at 1 but get no start values in words 4, 11 and 12.
          const bool in_rule = el == 1 || (i == 1 && j == 1 && q == 1);
          const std::vector<double> composite = mt.BAS2_V3D.full(mt.POS_12(el, i, j, q, 1, 1));
          for (int w = 1; w <= 50; ++w) EXPECT_EQ(composite[w - 1], w == 9 ? 1.0 : 0.0) << w;
          const std::vector<double> saved = mt.BAS2_V3D.full(mt.POS_12(el, i, j, q, 2, 1));
          const std::vector<double> working = mt.BAS2_V3D.full(mt.POS_12(el, i, j, q, 2, 2));
          // Both copies must start equal, so that the first step begins from a working state that
          // agrees with the converged one.
          EXPECT_EQ(saved, working);
          EXPECT_EQ(saved[8], 1.0);
          EXPECT_EQ(saved[9], 0.0);
          EXPECT_EQ(saved[10], in_rule ? 1.0 : 0.0);
          EXPECT_EQ(saved[3], in_rule ? 250.0 : 0.0);
          EXPECT_EQ(saved[11], in_rule ? 250.0 : 0.0);
        }
      }
    }
  }
}

TEST_F(Model3d, SerialParallelCompositeReadsItsLayers) {
  Model m = with_sizes("12 2 2 3 2 1 1 0 5 0 0 0 0");
  m.elements = "1 1 1 10.0 6 1 8 2 1  1 2 3 4 5 6 7 8\n2 2 1 10.0 6 1 8 2 1  5 6 7 8 9 10 11 12\n";
  // Composite 2 comes first and the second one is written in lower case: the order of the records
  // and the case of the letters must not matter. A layer line starts with the layer's fraction,
  // followed by pairs of material number and fraction.
  m.composites = "2 SP 3\n0.5 1 0.4 2 0.6 0 0 0\n0.3 2 0.7 1 0.3 0 0 0\n0.2 1 0.9 2 0.1 0 0 0\n"
                 "1 sp 2\n1 0.25 2 0.75\n";
  // The materials are also given in reverse order, and each one is placed by its own number.
  m.materials = steel_material(2) + steel_material(1);
  ASSERT_EQ(run_model(m.text()), "");
  const MATRICES& mt = k_->mat;
  EXPECT_EQ(mt.NULAY(2), 3);
  EXPECT_EQ(mt.NUCOM(2), 2);
  EXPECT_EQ(mt.PVLAY(2, 2), 0.3);
  EXPECT_EQ(mt.LCPRO(2, 2, 1), 2);
  EXPECT_EQ(mt.PARTV(2, 2, 2), 0.3);
  // The last index of LOCMA is the material number, not the position on the line. Layer 2 lists
  // material 2 first, so its place is 2 components of layer 1 + 1 = 3. Layer 3 lists material 2
  // second, which gives 4 + 2 = 6.
  EXPECT_EQ(mt.LOCMA(2, 2, 2), 3);  // layer 2, component 1
  EXPECT_EQ(mt.LOCMA(2, 3, 2), 6);
  EXPECT_EQ(mt.NULAY(1), 1);
  EXPECT_EQ(mt.NUCOM(1), 2);
  // A composite with a single layer has no layer fraction on its line, so the layer takes the
  // whole volume.
  EXPECT_EQ(mt.PVLAY(1, 1), 1.0);
  EXPECT_EQ(mt.PARTV(1, 1, 2), 0.75);
  // The largest composite decides this count: 3 layers * 2 components = 6.
  EXPECT_EQ(k_->ent.NENTR, 6);
  // A point has one record for the composite and one per component, in 2 copies. Composite 1 needs
  // 1 + 2 = 3 slots and composite 2 needs 1 + 6 = 7, times 8 points * 2 copies = 16.
  EXPECT_EQ(k_->ent.NREC, 16 * 3 + 16 * 7);
  EXPECT_EQ(k_->ent.NREC4, 3 + 7);
  // Composite 1 fills material records 1 to 3, so composite 2 starts at 4 even though it was read
  // first.
  EXPECT_EQ(mt.POS_4(2, 1), 4);
}

TEST_F(Model3d, FrontalPrePassFindsTheLargestFront) {
  ASSERT_EQ(run_model(with_sizes("12 2 1 1 1 1 1 0 1 0 0 0 0").text()), "");
  // Each hexahedron brings 8 * 3 = 24 dofs. Once the 12 of nodes 1 to 4 are eliminated, the second
  // element adds 12 to the 12 that remain, so the front never exceeds 24.
  EXPECT_EQ(k_->ent.NFRON, 24);
  EXPECT_EQ(k_->mat.VBAS5(1, 1), 24.0);
  EXPECT_EQ(k_->mat.VBAS5(1, 2), 0.0);
  // The node slots must be positive after the pre-pass, because base5o_v3d_ and base5i_v3d_
  // preserve a negative sign and would carry it on.
  for (int i = 1; i <= 8; ++i) EXPECT_GT(k_->mat.VBAS5(k_->ent.IB5[3] + i, 1), 0.0);
  EXPECT_NE(read("t.mec.sal").find("\n\n MAXIMO ANCHO DE FRENTE ENCONTRADO =    24\n"), std::string::npos);
}

TEST_F(Model3d, RefusedInput) {
  struct Case {
    std::string name;
    Model model;
    std::string cpara, mensa;
  };
  const std::string check1 = ">>>> DETENIDO EN LA RUTINA CHECK1";
  const std::string hex2 = "2 1 1 10.0 6 1 8 2 1  5 6 7 8 9 10 11 12\n";
  // The first element line is replaced and the second stays valid, so the stop can be traced to
  // the line under test.
  auto with_elements = [&](const std::string& first) {
    Model m;
    m.elements = first + hex2;
    return m;
  };
  std::vector<Case> cases = {
      {"three points", with_elements("1 1 1 10.0 6 1 8 3 1  1 2 3 4 5 6 7 8\n"), check1,
       "*** DIAG. DE CHECK1, MAXIMO CUADRATURA SUPERADA"},
      {"type 30", with_elements("1 1 1 10.0 30 1 8 2 1  1 2 3 4 5 6 7 8\n"), check1,
       "*** DIAGNOSTICO DE CHECK1, ERROR EN EL TIPO DE ELEMENTO"},
      {"22 nodes", with_elements("1 1 1 10.0 6 1 22 2 1  1 2 3 4 5 6 7 8\n"), check1,
       "*** DIAG. DE CHECK1, MAXIMO NUM. DE NODOS POR ELEMENTOS SUPERADO"},
      {"element 0", with_elements("0 1 1 10.0 6 1 8 2 1  1 2 3 4 5 6 7 8\n"), check1,
       "*** DIAG. DE CHECK1, REGISTRO 6, NUMEL 0 FUERA DE 1..NELEM"},
      {"element NELEM + 1", with_elements("3 1 1 10.0 6 1 8 2 1  1 2 3 4 5 6 7 8\n"), check1,
       "*** DIAG. DE CHECK1, REGISTRO 6, NUMEL 3 FUERA DE 1..NELEM"},
      {"element composite 0", with_elements("1 0 1 10.0 6 1 8 2 1  1 2 3 4 5 6 7 8\n"), check1,
       "*** DIAG. DE CHECK1, REGISTRO 6, MATNO 0 FUERA DE 1..NMATC"},
      {"phase 2 of 1", with_elements("1 1 1 10.0 6 2 8 2 1  1 2 3 4 5 6 7 8\n"), check1,
       "*** DIAG. DE CHECK1, REGISTRO 6, NFASE 2 FUERA DE 1..NFASE"},
      {"tetrahedron with two points", eight_nodes("2 1 1 10.0 6 1 4 2 1  1 2 3 4\n"), check1,
       "*** DIAG. DE CHECK1, CUADRATURA NO VALIDA PARA EL ELEMENTO"},
      {"hexahedron with a triangle rule", with_elements("1 1 1 10.0 6 1 8 2 4  1 2 3 4 5 6 7 8\n"), check1,
       "*** DIAG. DE CHECK1, CUADRATURA NO VALIDA PARA EL ELEMENTO"},
      {"too few nodes for NPOIN", with_sizes("40 2 1 1 1 1 1 0 5 0 0 0 0"), check1,
       "*** DIAGNOSTICO DE CHECK1, SIN CONGRUENCIA ENTRE NPOIN Y NELEM"},
  };
  {
    Model m;
    m.coordinates += "13 0 0 0\n";
    m.coordinates.erase(0, m.coordinates.find('\n') + 1);  // node 1 replaced by node 13
    cases.push_back({"coordinate node NPOIN + 1", m, check1,
                     "*** DIAG. DE CHECK1, REGISTRO 21, IPOIN 13 FUERA DE 1..NPOIN"});
  }
  {
    Model m;
    m.composites = "0 CL 1\n1 1.0\n";
    cases.push_back({"composite 0", m, check1, "*** DIAG. DE CHECK1, REGISTRO 8, ICOMP 0 FUERA DE 1..NMATC"});
  }
  {
    Model m;
    m.composites = "1 CL 1\n2 1.0\n";
    cases.push_back({"component NMATS + 1", m, check1, "*** DIAG. DE CHECK1, REGISTRO 9, LCPRO 2 FUERA DE 1..NMATS"});
  }
  {
    Model m;
    m.composites = "1 CL 2\n1 0.5 1 0.5\n";
    cases.push_back({"components above NMATS", m, check1, "*** DIAG. DE CHECK1, REGISTRO 8, NUCOM 2 FUERA DE 1..NMATS"});
  }
  {
    // Two materials are allowed here, so that the two components per layer pass and the limit of
    // one layer is what stops the run.
    Model m = with_sizes("12 2 1 1 2 1 1 0 5 0 0 0 0");
    m.composites = "1 SP 2\n0.5 1 0.5 2 0.5 0 0 0\n0.5 1 0.5 2 0.5 0 0 0\n";
    cases.push_back({"layers above MAXLAY", m, check1, "*** DIAG. DE CHECK1, REGISTRO 8, NULAY 2 FUERA DE 1..MAXLAY"});
  }
  {
    Model m;
    m.materials = steel_material(2);
    cases.push_back({"material NMATS + 1", m, check1, "*** DIAG. DE CHECK1, REGISTRO 23, MATERIAL 2 FUERA DE 1..NMATS"});
  }
  // A number given twice leaves another without its record: an element never packed, a node
  // left at the origin, a material or composite with no properties.
  cases.push_back({"element number given twice", with_elements("2 1 1 10.0 6 1 8 2 1  1 2 3 4 5 6 7 8\n"), check1,
                   "*** DIAG. DE CHECK1, REGISTRO 7, NUMEL 2 REPETIDO"});
  {
    Model m;
    m.coordinates.replace(m.coordinates.find("\n2 1 0 0\n"), 9, "\n3 1 0 0\n");
    cases.push_back({"coordinate node given twice", m, check1, "*** DIAG. DE CHECK1, REGISTRO 12, IPOIN 3 REPETIDO"});
  }
  {
    // Two composites must be announced for the second record to be read at all: 8 and 9 hold the
    // first, so the repeat is at 10.
    Model m = with_sizes("12 2 2 1 1 1 1 0 5 0 0 0 0");
    m.composites = "1 CL 1\n1 1.0\n1 CL 1\n1 1.0\n";
    cases.push_back({"composite given twice", m, check1, "*** DIAG. DE CHECK1, REGISTRO 10, ICOMP 1 REPETIDO"});
  }
  {
    Model m = with_sizes("12 2 1 1 2 1 1 0 5 0 0 0 0");
    // A material takes 12 lines, so the second block starts at 23 + 12 = 35.
    m.materials = steel_material(1) + steel_material(1);
    cases.push_back({"material given twice", m, check1, "*** DIAG. DE CHECK1, REGISTRO 35, MATERIAL 1 REPETIDO"});
  }
  {
    Model m = with_sizes("13 2 1 1 1 1 1 0 1 0 0 0 0");
    m.coordinates += "13 0 2.0 0\n";
    // This case has to stay last, because the checks after the loop read the listing it leaves.
    // Its message text is empty because the frontal check reports in another form, which those
    // checks cover.
    cases.push_back({"unused node with the frontal solver", m, ">>>> DETENIDO EN LA RUTINA CHECK2", ""});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The directory is emptied for each case, so that the listing read below cannot hold a message
    // from the case before.
    for (const auto& f : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(f.path());
    const std::string stop = run_model(c.model.text());
    // The first six characters are the "STOP: " prefix. substr throws when its start lies past the
    // end, so the start is limited to the length: a run that did not stop gives an empty text and
    // fails the comparison.
    EXPECT_EQ(veldran::trim(stop.substr(std::min<std::size_t>(6, stop.size()))), c.cpara);
    const std::string listing = read("t.mec.sal");
    if (!c.mensa.empty()) {
      EXPECT_NE(listing.find(" -->      " + veldran::pad_text(c.mensa, 64) + "\n\n\n     * * *"), std::string::npos)
          << listing.substr(listing.size() > 1500 ? listing.size() - 1500 : 0);
    }
    EXPECT_NE(listing.find("STOP CARD FOUND"), std::string::npos);
  }
  // The frontal check lists the unused node, its codes and the records that follow.
  const std::string listing = read("t.mec.sal");
  // The records left after the error are echoed as 80-character cards, indented by 20, until the
  // input ends; here these are the curve line and a closing 0.
  for (const std::string& line : std::vector<std::string>{
           "\n CONTROLE POR QUE EL NODO  13 NO APARECE NUNCA\n",
           "\n\n *** DIAGNOSTICO DE CHECK2, ERROR 18      ASOCIADO  CON EL NUMERO    1\n",
           "\n\n *** DIAGNOSTICO DE CHECK2, ERROR 19      ASOCIADO  CON EL NUMERO    1\n",
           "\n\n SIGUE LA LISTA DE TARJETAS POST-ERROR \n\n",
           "\n" + std::string(20, ' ') + veldran::pad_text("CURV,    0", 80) + "\n" + std::string(20, ' ') +
               veldran::pad_text("0", 80) + "\n\n\n     * * *",
       }) {
    EXPECT_NE(listing.find(line), std::string::npos) << line;
  }
}

}  // namespace kesp::test::model_test
