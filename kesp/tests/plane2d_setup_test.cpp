// 2D set-up before the load cases: the post-processor mesh, the start state, the node
// renumbering and the driver's ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kesp_fixture.hpp"
#include "output/measures.hpp"
#include "plane2d/curves_v2d.hpp"
#include "plane2d/driver_v2d.hpp"
#include "plane2d/element_store_v2d.hpp"
#include "plane2d/renumbering_v2d.hpp"
#include "plane2d/state_v2d.hpp"
#include "plane2d/store_layout_v2d.hpp"

namespace kesp::test::plane2d_setup_test {

// A material block of a 2D problem file with its model codes and first property record.
std::string setup_material(int number, const std::string& codes, const std::string& r1) {
  // The codes and r1 are the two records that vary between tests; the rest of the block is fixed,
  // so two materials built with the same arguments differ in their number alone.
  return "'M'\n" + std::to_string(number) + "\n" + codes + "\n" + r1 +
         "\n0 0 0 0 0 0\n0 0 0\n0.3 210000.0 0.3 0.3 210000.0 0.3 0.3 80769.0 0 1 1 1 1 0 0\n"
         "0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n";
}

// Three of these values come back in StartValuesOfTheLayerRecords: the fifth and sixth, 6.0 and
// 5.0, as angles turned from degrees into radians, and the seventh, 250.0, as a threshold.
// Changing them here changes the numbers expected there.
const std::string kSteel =
    "210000.0 0.3 1.0 7.8e-9 6.0 5.0 250.0 4.0 0.0 0.0 1000.0 1.0 5.0 4.0 0.0 0.0 1000.0 1.0 50.0 1.0 0 0 0 0 0 0 "
    "0 0 0";

// A problem file of 2D elements given by their lines, on nodes given by theirs.
std::string setup_problem(const std::string& sizes, const std::string& elements, const std::string& composites,
                          const std::string& coordinates, const std::string& materials,
                          const std::string& load_cases = "0\n") {
  // Tests edit the finished text by searching it, so three spellings matter: 'NUEVO' with its
  // quotes (7 characters), "CURV,    0" with four spaces (10 characters), and the default
  // load-case count, which must stay the last two characters.
  return "MEC2D\n1 0 1 1 0\n'NUEVO'\n'P'\n" + sizes + "\n" + elements + composites + coordinates + materials +
         "END\nCURV,    0\n" + load_cases;
}

// Four 4-node quadrilaterals of 2 x 2 points on a 3 x 3 grid of nodes.
std::string quad_grid(const std::string& solver_and_krenu = "5 0") {
  // Each element line ends with its nodes in counterclockwise order, so element 1 is 1 2 5 4. Node
  // 5 belongs to all four elements and node 9 to element 4 alone. The argument fills two
  // neighbouring fields of the sizes record, the solver and the renumbering method.
  return setup_problem("9 4 1 1 1 1 1 0 " + solver_and_krenu + " 0 0",
                       "1 1 0 1.0 4 1 4 2 1  1 2 5 4\n2 1 0 1.0 4 1 4 2 1  2 3 6 5\n"
                       "3 1 0 1.0 4 1 4 2 1  4 5 8 7\n4 1 0 1.0 4 1 4 2 1  5 6 9 8\n",
                       "1 CL 1\n1 1.0\n",
                       "1 0 0\n2 1 0\n3 2 0\n4 0 1\n5 1 1\n6 2 1\n7 0 2\n8 1 2\n9 2 2\n",
                       setup_material(1, "2 2 0 1 1 1", kSteel));
}

class Setup2d : public KespRun {};

TEST_F(Setup2d, PostMeshOfFourQuadrilaterals) {
  ASSERT_EQ(run_model(quad_grid()), "");
  // From here k_ is null until another run, so the checks below can look at the written files only
  // and not at the model.
  k_.reset();
  const std::vector<std::string> msh = lines("t.post.msh");
  const std::vector<std::string> expected_start = {
      "MESH TRIA3 dimension            2 Elemtype Triangle Nnode            3",
      " Coordinates",
      "    1    0.000000    0.000000",
  };
  // A shorter file must end the test here, because the next line forms an iterator three lines
  // past the beginning.
  ASSERT_GE(msh.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(msh.begin(), msh.begin() + 3), expected_start);
  // The list runs from the first TRI3 line to the end of the file, so the comparison also proves
  // that nothing follows the CUA9 block. Kinds without elements still get their empty blocks. A
  // row holds the element, its nodes and a closing 1: element 2 gives 2, then 2 3 6 5, then 1.
  const std::vector<std::string> kinds = lines_from("t.post.msh", "\"TRI3\"");
  const std::vector<std::string> expected = {
      " MESH \"TRI3\" dimension            2  Elemtype Triangle Nnode            3",
      " Coordinates", " End Coordinates", " Elements", " End elements",
      " MESH \"TRI6\" dimension            2  Elemtype Triangle Nnode            6",
      " Coordinates", " End Coordinates", " Elements", " End elements",
      " MESH \"CUA4\" dimension            2  Elemtype Quadrilateral Nnode            4",
      " Coordinates", " End Coordinates", " Elements",
      "    1    1    2    5    4    1", "    2    2    3    6    5    1",
      "    3    4    5    8    7    1", "    4    5    6    9    8    1",
      " End elements",
      " MESH \"CUA8\" dimension            2  Elemtype Quadrilateral Nnode            8",
      " Coordinates", " End Coordinates", " Elements", " End elements",
      " MESH \"CUA9\" dimension            2  Elemtype Quadrilateral Nnode            9",
      " Coordinates", " End Coordinates", " Elements", " End elements",
  };
  EXPECT_EQ(kinds, expected);
  const std::vector<std::string> res = lines("t.post.res");
  const std::vector<std::string> head = {" Jux Post Results File 1.0",
                                         " ",
                                         "",
                                         "GaussPoints \"G4C4\" Elemtype Quadrilateral \"CUA4\"",
                                         "Number of Gauss Points: 4",
                                         "Natural Coordinates: Internal",
                                         "End GaussPoints",
                                         ""};
  // Equality over the whole file shows that a run without load cases leaves only the Gauss point
  // header and no result block.
  EXPECT_EQ(res, head);
}

TEST_F(Setup2d, StartValuesOfTheLayerRecords) {
  // Composite 1: "SP" of two components per layer (materials 1 and 2, fibre data 2 and 5 to 7
  // of the layer); composite 2: classic of material 3 (code 5). Element 1 uses composite 1 by one
  // point; element 2 composite 2 by 2 x 2 points.
  const std::string text = setup_problem(
      "5 2 2 1 3 1 1 0 5 0 0 0", "1 1 0 1.0 4 1 3 1 4  2 5 3\n2 2 0 1.0 4 1 4 2 1  1 2 3 4\n",
      "1 SP 1\n1.0 1 0.6 2 0.4  1.5 0.25 0.125 0.5 0.75\n2 CL 1\n3 1.0\n",
      "1 0 0\n2 1 0\n3 1 1\n4 0 1\n5 2 0.5\n",
      setup_material(1, "2 2 0 1 1 1", kSteel) + setup_material(2, "2 2 0 1 1 1", kSteel) +
          setup_material(3, "2 2 5 1 1 1", kSteel));
  // The run sets the start values; they are set here again as the driver sets them.
  ASSERT_EQ(run_model(text), "");
  zero_v2d_(*k_);
  const MATRICES& m = k_->mat;
  const ENTEROS& e = k_->ent;
  // Words of a record count from one and the returned vector from zero, so word 13 is index 12.
  // Only the first 17 words are kept for comparison.
  auto record = [&](int el, int g1, int g2, int slot, int copy) {
    const std::vector<double> r = m.BAS2_V2D.full(m.POS_12(el, g1, g2, 1, slot, copy));
    return std::vector<double>(r.begin(), r.begin() + 17);
  };
  // The last factor is 1/180, so 5 degrees become about 0.0873 and 6 degrees about 0.1047. The
  // records are compared with exact equality, so regrouping the product could change the last bit
  // and fail the test.
  const double friction = 5.0 * 3.141592653589793 * 0.005555555555555556;
  const double dilatancy = 6.0 * 3.141592653589793 * 0.005555555555555556;
  // The first component: no fibre words 13, 14, its threshold and the layer's fifth fibre value.
  const std::vector<double> first = {0, friction, dilatancy, 250, 0, 0, 0, 0, 1, 0, 1, 250, 0, 0, 0, 0, 0.75};
  EXPECT_EQ(record(1, 1, 1, 2, 1), first);
  std::vector<double> second = first;
  // Words 13 and 14 take the second and third of the five values that close the layer's line, 0.25
  // and 0.125. The fifth, 0.75, is already in word 17, which both components share.
  second[12] = 0.25;
  second[13] = 0.125;
  EXPECT_EQ(record(1, 1, 1, 3, 2), second);
  // Code 5: word 8 is the compressive yield stress (word 4); a classic composite has no fibre words.
  const std::vector<double> plain = {0, friction, dilatancy, 250, 0, 0, 0, 250, 1, 0, 1, 250, 0, 0, 0, 0, 0};
  // The index arithmetic visits all 2 x 2 points: g = 1, 2, 3, 4 gives (1,1), (1,2), (2,1), (2,2).
  for (int g = 1; g <= 4; ++g) EXPECT_EQ(record(2, (g - 1) / 2 + 1, (g - 1) % 2 + 1, 2, 1), plain);
  // One point of element 1 plus four of element 2.
  EXPECT_EQ(e.KGAUS, 5);
  EXPECT_EQ(e.TOCPU, 0.0);
  // Every dof carries flag 1 in the first column after the start values are set, although the
  // problem restrains no node.
  for (int g = 1; g <= e.NTOTV; ++g) EXPECT_EQ(m.IFFIX(g, 1), 1);
}

TEST(Renumbering2d, LevelStructureNumbering) {
  struct Case {
    const char* name;
    NodeLists lists;
    std::vector<int> number;  // new number of nodes 1..n
  };
  // Each inner list holds the neighbours of one node, by position: in the first case node 1
  // touches 3 and 4. Walking that chain from node 2 meets 2, 5, 4, 1, 3, so node 1 gets number 4
  // and node 3 gets number 5. Separate parts are numbered one after the other, and a node without
  // neighbours still needs a number.
  const std::vector<Case> cases = {
      // Elements 3-1, 1-4, 4-5, 5-2: the chain 3 1 4 5 2 is numbered from node 2.
      {"a chain given out of order", {{3, 4}, {5}, {1}, {1, 5}, {4, 2}}, {4, 1, 5, 3, 2}},
      {"a chain in order", {{2}, {1, 3}, {2, 4}, {3}}, {1, 2, 3, 4}},
      // Nodes 1-2 and 3-4 in two parts, node 5 in none.
      {"separate parts and a free node", {{2}, {1}, {4}, {3}, {}}, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(level_structure_numbering(c.lists), c.number);
  }
  // Nodes 2 and 3 are the two ends of the chain. From node 1, end 2 is three links away (1 4 5 2)
  // and end 3 only one, and the expected start is the far end.
  EXPECT_EQ(level_structure_start({{3, 4}, {5}, {1}, {1, 5}, {4, 2}}, 1), 2);
}

// Bars 3-1, 1-4, a beam 4-5 (nodes 4 and 5 carry 3 dofs) and a bar 5-2, numbered by a method.
std::string chain_problem(int krenu) {
  // The fifth number of an element line is its type, 2 for the bars and 1 for the beam. Mixing
  // them gives nodes of two and three dofs, which shows whether dof positions are rebuilt with the
  // new node order.
  return setup_problem("5 4 1 1 1 1 1 0 5 " + std::to_string(krenu) + " 0 0",
                       "1 1 0 1.0 2 1 2 1 1  3 1\n2 1 0 1.0 2 1 2 1 1  1 4\n"
                       "3 1 0 1.0 1 1 2 1 1  4 5\n4 1 0 1.0 2 1 2 1 1  5 2\n",
                       "1 CL 1\n1 1.0\n", "1 0 0\n2 1 0\n3 2 0\n4 3 0\n5 4 0\n",
                       setup_material(1, "2 2 0 1 1 1", kSteel));
}

TEST_F(Setup2d, RenumberingByBothMethods) {
  for (int krenu : {1, 2}) {
    SCOPED_TRACE(krenu);
    k_.reset();
    // The listing must hold the text of this pass alone: method 2 expects no table, and one left
    // from method 1 would be found.
    std::filesystem::remove(dir_ / "t.mec.sal");
    ASSERT_EQ(run_model(chain_problem(krenu)), "");
    const MATRICES& m = k_->mat;
    std::vector<int> lpntn, lpninv;
    std::vector<double> dofs, last;
    for (int i = 1; i <= 5; ++i) {
      lpntn.push_back(m.LPNTN(i));
      lpninv.push_back(m.LPNINV(i));
      dofs.push_back(m.VBAS6(1, i));
      last.push_back(m.VBAS6(2, i));
    }
    // LPNTN leads from input node to working node and LPNINV back again: LPNTN(1) is 4 and
    // LPNINV(4) is 1. Both methods must reach the same numbering.
    EXPECT_EQ(lpntn, (std::vector<int>{4, 1, 5, 3, 2}));
    EXPECT_EQ(lpninv, (std::vector<int>{2, 5, 4, 1, 3}));
    // The dofs follow their nodes: working nodes 1..5 are input nodes 2, 5, 4, 1, 3.
    EXPECT_EQ(dofs, (std::vector<double>{2, 3, 3, 2, 2}));
    // The second row is the running sum of the first, the last dof of each working node. The first
    // dof is last - count + 1, so working node 3 owns dofs 6 to 8.
    EXPECT_EQ(last, (std::vector<double>{2, 5, 8, 10, 12}));
    EXPECT_EQ(k_->ent.NGLIBA, 12);
    k_.reset();
    const std::vector<std::string> table = lines_from("t.mec.sal", "RENUMBERED NODES");
    // Only method 1 prints the table, so the pass for method 2 ends after checking its absence.
    if (krenu == 2) {
      EXPECT_TRUE(table.empty());
      continue;
    }
    const std::vector<std::string> expected = {
        "          RENUMBERED NODES :",
        "          ----------------",
        "       OLD       NEW                 NEW       OLD",
        "",
        "         1         4                   1         2",
        "         2         1                   2         5",
        "         3         5                   3         4",
        "         4         3                   4         1",
        "         5         2                   5         3",
    };
    // The table lists each pair twice, sorted by old number on the left and by new number on the
    // right. This guard protects the fixed nine-line range taken next.
    ASSERT_GE(table.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(table.begin(), table.begin() + 9), expected);
  }
}

TEST_F(Setup2d, RenumberingOfChainsPartsAndCrowdedNodes) {
  struct Case {
    const char* name;
    int krenu;
    std::string sizes, elements, coordinates;
    std::vector<int> lpntn;
  };
  const std::string chain = "1 1 0 1.0 2 1 2 1 1  1 2\n2 1 0 1.0 2 1 2 1 1  2 3\n3 1 0 1.0 2 1 2 1 1  3 4\n";
  // The part with nodes 3 and 4 comes first in the element list, yet nodes 1 and 2 are expected to
  // be numbered first: the order of the elements does not decide.
  const std::string parts = "1 1 0 1.0 2 1 2 1 1  3 4\n2 1 0 1.0 2 1 2 1 1  1 2\n";
  const std::string four = "1 0 0\n2 1 0\n3 2 0\n4 3 0\n";
  const std::vector<Case> cases = {
      {"a chain, method 1", 1, "4 3 1 1 1 1 1 0 5 1 0 0", chain, four, {1, 2, 3, 4}},
      {"a chain, method 2", 2, "4 3 1 1 1 1 1 0 5 2 0 0", chain, four, {1, 2, 3, 4}},
      {"two parts, method 1", 1, "4 2 1 1 1 1 1 0 5 1 0 0", parts, four, {1, 2, 3, 4}},
      {"two parts, method 2", 2, "4 2 1 1 1 1 1 0 5 2 0 0", parts, four, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(run_model(setup_problem(c.sizes, c.elements, "1 CL 1\n1 1.0\n", c.coordinates,
                                      setup_material(1, "2 2 0 1 1 1", kSteel))),
              "");
    std::vector<int> lpntn;
    for (int i = 1; i <= 4; ++i) lpntn.push_back(k_->mat.LPNTN(i));
    EXPECT_EQ(lpntn, c.lpntn);
  }
  // Node 1 joined by bars to 51 others.
  std::string bars, nodes = "1 0 0\n";
  // Bar n - 1 joins node 1 to node n, so n = 52 gives bar 51, in step with the sizes 52 and 51
  // below.
  for (int n = 2; n <= 52; ++n) {
    bars += std::to_string(n - 1) + " 1 0 1.0 2 1 2 1 1  1 " + std::to_string(n) + "\n";
    nodes += std::to_string(n) + " " + std::to_string(n) + " 0\n";
  }
  for (int krenu : {1, 2}) {
    const std::string stop = run_model(setup_problem("52 51 1 1 1 1 1 0 5 " + std::to_string(krenu) + " 0 0", bars,
                                                     "1 CL 1\n1 1.0\n", nodes, setup_material(1, "2 2 0 1 1 1", kSteel)));
    // Having 51 neighbours at one node is over the limit of method 1, which must stop with this
    // text; method 2 must not give it.
    EXPECT_EQ(stop.find("MAX.NUM. CONECTIVITIES PER NODE EXCEEDED") != std::string::npos, krenu == 1) << stop;
  }
}

TEST_F(Setup2d, DriverEnds) {
  // Without load cases the run ends normally, with a load case too; a continued run without a
  // saved state stops at the restore.
  EXPECT_EQ(run_model(quad_grid()), "");
  EXPECT_EQ(k_->ent.TFACT, 0.0);
  std::string loaded = quad_grid();
  // The two characters replaced are the default "0\n" at the end of the text, so the load case
  // takes the place of the zero count.
  loaded.replace(loaded.size() - 2, 2,
                 "1\nCASE\n1 1\n0 1 0 0 0 0 0 0 0 0\nNO HEAT\n3 0\n1 11 0 0\n2 11 0 0\n3 11 0 0\n0\n0\n"
                 "1 1.0 0.0 0.001 10 0 0 0 0 2 0 0.0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n");
  EXPECT_EQ(run_model(loaded), "");
  EXPECT_NE(read("t.mec.sal").find(" CODE2   :"), std::string::npos);
  std::string continued = quad_grid();
  // The length 7 includes both quotes, and the new word brings its own.
  continued.replace(continued.find("'NUEVO'"), 7, "'START2'");
  const std::string restart = run_model(continued);
  EXPECT_NE(restart.find("REGISTRO DE REINICIO NO UTILIZABLE"), std::string::npos) << restart;
}

TEST_F(Setup2d, CauchyStressAndAlmansiStrainOfAStretchedElement) {
  struct Case {
    const char* name;
    int ntype;
    double stretch;
    std::vector<double> stress, strain;  // converted (1, 2, 3, 4) and (1, 2, 3, 4)
  };
  const double l = 1.25;
  // The deformation gradient is diag(l, 1, 1) with determinant l = 1.25, and the components are
  // ordered x, y, xy, z. Stress is F S F^T / det F: x gives 1 l^2 / l = 1.25, y gives 2 / l = 1.6,
  // xy stays 3, z gives 4 / l = 3.2. Strain is F^-T E F^-1: x gives 1 / l^2 = 0.64, xy gives 3 / l
  // = 2.4, while y and z keep 2 and 4. The bar keeps its values even when stretched.
  const std::vector<Case> cases = {
      {"plane strain stretched along x", 4, l, {l * 1.0, 2.0 / l, 3.0, 4.0 / l}, {1.0 / (l * l), 2.0, 3.0 / l, 4.0}},
      {"plane strain at rest", 4, 1.0, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {"axisymmetric at rest", 5, 1.0, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {"bar", 2, l, {1, 2, 3, 4}, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool bar = c.ntype == 2;
    const std::string element = bar ? "1 1 0 1.0 2 1 2 2 1  1 2\n" : "1 1 0 1.0 " + std::to_string(c.ntype) + " 1 4 2 1  1 2 3 4\n";
    const std::string text = setup_problem(bar ? "2 1 1 1 1 1 1 0 5 0 0 0" : "4 1 1 1 1 1 1 0 5 0 0 0", element,
                                           "1 CL 1\n1 1.0\n", bar ? "1 1 0\n2 2 0\n" : "1 1 0\n2 2 0\n3 2 1\n4 1 1\n",
                                           setup_material(1, "2 2 0 1 1 1", kSteel));
    ASSERT_EQ(run_model(text), "");
    Kesp& k = *k_;
    // Displacements x = stretch X along x.
    for (int n = 1; n <= k.ent.NPOIN; ++n) {
      // VBAS6 is indexed by working node and COORD by input node, hence LPNTN in one and not in
      // the other. With l = 1.25 a node at X = 2 moves by 0.5.
      const int last = static_cast<int>(k.mat.VBAS6(2, k.mat.LPNTN(n)));
      const int dofs = static_cast<int>(k.mat.VBAS6(1, k.mat.LPNTN(n)));
      k.mat.TDISP(last - dofs + 1, 1) = (c.stretch - 1.0) * k.mat.COORD(n, 1);
    }
    // These switches are set by hand because the run had no load case: large displacements on, and
    // the first point as the current one.
    k.ent.LARGE = 1;
    k.ent.KGASP = 1;
    base5o_v2d_(k, 1);
    std::vector<double> stress = {1, 2, 3, 4}, strain = {1, 2, 3, 4};
    // Both conversions overwrite the four values they are given, so each needs its own copy of 1,
    // 2, 3, 4.
    cauchy_(k, stress.data(), 1, bar ? 1 : 2);
    almans_(k, strain.data(), 1, bar ? 1 : 2);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(stress[static_cast<std::size_t>(i)], c.stress[static_cast<std::size_t>(i)], 1e-14) << i;
      EXPECT_NEAR(strain[static_cast<std::size_t>(i)], c.strain[static_cast<std::size_t>(i)], 1e-14) << i;
    }
  }
}

TEST_F(Setup2d, LineShapeFunctions) {
  Kesp& k = fresh();
  // No problem has been read into this model, so the arrays that sfr1d_v2d_ fills are allocated
  // here, large enough for the three-node line.
  k.mat.SHAPEN.allocate({3}, 0.0);
  k.mat.DERIV.allocate({2, 3}, 0.0);
  k.ent.NNODE = 2;
  sfr1d_v2d_(k, 0.0);
  EXPECT_EQ((std::vector<double>{k.mat.SHAPEN(1), k.mat.SHAPEN(2)}), (std::vector<double>{0.5, 0.5}));
  k.ent.NNODE = 3;
  sfr1d_v2d_(k, 0.0);
  // The midside node is the second of the three: at the centre it alone has the value 1, and the
  // slopes of the two ends are -0.5 and 0.5.
  EXPECT_EQ((std::vector<double>{k.mat.SHAPEN(1), k.mat.SHAPEN(2), k.mat.SHAPEN(3)}), (std::vector<double>{0, 1, 0}));
  EXPECT_EQ((std::vector<double>{k.mat.DERIV(1, 1), k.mat.DERIV(1, 2), k.mat.DERIV(1, 3)}),
            (std::vector<double>{-0.5, 0, 0.5}));
}

TEST_F(Setup2d, CurvesOnFilledStores) {
  std::string text = quad_grid();
  // The replacement ends without a line break because the one after the old "CURV,    0" is still
  // in the text. Each curve is a title, an abscissa and an ordinate with their selectors; A, for
  // example, plots dof 2 of node 5 against component 2 at point 3 of element 4.
  text.replace(text.find("CURV,    0"), 10,
               "CURV,    4\nA\nX-DISPL\n5 2 1\nY-STRES\n4 3 2 0 0\nB\nX-FORCE\n2 2 6\nY-EHIST\n1 4 9 1 1\n"
               "C\nX-TREAC\n9 1\nY-RCTOT\n1\nD\nX-IINCS\nY-TEMPE\n3");
  ASSERT_EQ(run_model(text), "");
  Kesp& k = *k_;
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  int ix = 0, iy = 0;
  // The first index runs fastest: in a 2 x 2 rule point 3 is (1, 2) and point 2 is (2, 1). The
  // stress stored for curve A below therefore goes to (1, 2), and the history word for curve B,
  // point 4, to (2, 2).
  numgau_(k, 4, 3, ix, iy);
  EXPECT_EQ(std::vector<int>({ix, iy}), std::vector<int>({1, 2}));  // 2 x 2 points: the second row
  numgau_(k, 4, 2, ix, iy);
  EXPECT_EQ(std::vector<int>({ix, iy}), std::vector<int>({2, 1}));
  // Fill the stores: node 5 moved along y, the stress of point (1, 2) of element 4, element 2's
  // load vector, a layer record of element 1 and the reactions of node 9, restrained in x.
  m.TDISP(static_cast<int>(m.VBAS6(2, 5)), 1) = 0.5;
  m.BAS1_V2D.set_word(m.POS_12(4, 1, 2, 1, 1, 1), 2, 7.0);
  // TLOAD serves one element at a time: element 2 is brought out first, one entry is changed, and
  // base5i_v2d_ puts it back, without which the store would not receive the 3.0.
  base5o_v2d_(k, 2);
  m.TLOAD(6) = 3.0;  // node 6 is the third of element 2: its y entry is 2 + (3 - 1) x 2
  base5i_v2d_(k, 2);
  m.BAS2_V2D.set_word(m.POS_12(1, 2, 2, 1, 2, 1), 9, 0.25);
  e.NVFIX = 1;
  m.NOFIX.allocate({1}, 9);
  m.NOFIXM.allocate({1}, 9);
  m.TREACM.allocate({1, 3}, 0.0);
  m.TREACM(1, 1) = -4.0;
  m.IFFIXM.allocate({e.NTOTV, 2}, 0);
  m.FIXEMM.allocate({e.NTOTV}, 0.0);
  // The last dof of node 9 is its y, so one less is its x, the direction whose reaction is -4.
  m.IFFIXM(static_cast<int>(m.VBAS6(2, 9)) - 1, 1) = 1;
  e.TTIME = 2.5;
  // outcu_v2d_ is called here outside the run, so the listing is opened on unit 2 for it, in
  // append mode to keep what the run wrote.
  k.units.open(2, dir_ / "t.mec.sal", veldran::FileForm::text, veldran::OpenMode::append);
  outcu_v2d_(k);
  EXPECT_EQ(m.KDATS(2, 2), 6);
  const std::vector<std::string> a = lines("t.AA"), b = lines("t.AB"), c = lines("t.AC"), d = lines("t.AD");
  // Six lines stand before the first point, which is why index 6 is the one compared here and for
  // the other curves.
  ASSERT_EQ(a.size(), 7u);
  EXPECT_EQ(a[6], "      0.50000000E+00      0.70000000E+01");
  ASSERT_EQ(b.size(), 7u);
  EXPECT_EQ(b[6], "      0.30000000E+01      0.25000000E+00");
  ASSERT_EQ(c.size(), 7u);
  // Node 9 is the only restrained node, so its own reaction and the total in direction 1 are
  // equal.
  EXPECT_EQ(c[6], "     -0.40000000E+01     -0.40000000E+01");
  EXPECT_TRUE(d.empty());  // a temperature curve gets nothing in the mechanical pass
  // The file after those of the four curves starts its line with the time, 2.5.
  EXPECT_EQ(lines("t.AE"), std::vector<std::string>({"      0.25000000E+01      0.00000000E+00      0.00000000E+00"}));
}

TEST_F(Setup2d, KeptSetsBothWays) {
  ASSERT_EQ(run_model(quad_grid()), "");
  Kesp& k = *k_;
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  e.NVFIX = 2;
  m.NOFIX.allocate({2}, 0);
  m.NOFIXM.allocate({2}, 0);
  m.IFFIXM.allocate({e.NTOTV, 2}, 0);
  m.FIXEMM.allocate({e.NTOTV}, 0.0);
  // FACTDM, TDISPM and the other sets not allocated above are touched only after this call.
  allocauno_v2d_(k);
  // The kept copies into the working sets (the load factors too).
  m.FACTDM(3) = 0.5;
  e.TFACTM = 2.0;
  m.NOFIXM(2) = 7;
  m.FIXEMM(4) = 0.25;
  m.IFFIXM(4, 2) = 1;
  m.TDISPM(5, 3) = -1.0;
  // Mode 1 copies from the kept sets to the working ones. The marks were written to the kept side
  // alone, so finding them on the working side proves the direction.
  termec_v2d_(k, 1);
  EXPECT_EQ(m.FACTD(3), 0.5);
  EXPECT_EQ(e.TFACT, 2.0);
  EXPECT_EQ(m.NOFIX(2), 7);
  EXPECT_EQ(m.FIXEM(4), 0.25);
  EXPECT_EQ(m.IFFIX(4, 2), 1);
  EXPECT_EQ(m.IFFIX(1, 1), 0);  // every flag comes from the kept copy
  EXPECT_EQ(m.TDISP(5, 3), -1.0);
  // The working sets into the kept copies, the load factors excepted.
  m.FACTD(3) = 9.0;
  e.TFACT = 3.0;
  m.NOFIX(1) = 4;
  m.TDISP(6, 1) = 1.5;
  termec_v2d_(k, 2);
  // Of the two load factors only the FACTD array is held back: FACTDM(3) keeps 0.5 although
  // FACTD(3) is now 9.0, while the scalar TFACT does travel and TFACTM becomes 3.0.
  EXPECT_EQ(m.FACTDM(3), 0.5);
  EXPECT_EQ(e.TFACTM, 3.0);
  EXPECT_EQ(m.NOFIXM(1), 4);
  EXPECT_EQ(m.TDISPM(6, 1), 1.5);
}

}  // namespace kesp::test::plane2d_setup_test
