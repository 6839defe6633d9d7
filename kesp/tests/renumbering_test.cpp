// The node renumbering search: the numbering it keeps, its table, its limits and the band it gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis_fixture.hpp"
#include "elements/renumbering.hpp"
#include "kesp_fixture.hpp"

namespace kesp::test::renumbering_test {

// Each table row pairs neighbour lists with the order the search must return exactly, so a
// different order with an equally small spread would also fail. In the first row the links 1-3 and
// 2-3 span 2 numbers; the order 1, 3, 2 gives node 3 the new number 2, and each link then spans 1.
TEST(RenumberingSearch, NumberingTable) {
  struct Case {
    std::string name;
    // Entry i holds the neighbours of node i + 1, by their input numbers from 1; a link is listed
    // at both of its ends.
    std::vector<std::vector<int>> lists;
    // Largest difference between the numbers of two neighbours in the input order, the value the
    // search has to beat: in the second row it is already 1, so the input order stays.
    int input_spread;
    std::vector<int> order;  // node of each new number
  };
  const std::vector<Case> cases = {
      {"node 3 between 1 and 2", {{3}, {3}, {1, 2}}, 2, {1, 3, 2}},
      {"the input order is best", {{2}, {1, 3}, {2}}, 1, {1, 2, 3}},
      {"two separate parts are both numbered", {{3}, {4}, {1}, {2}}, 2, {1, 3, 2, 4}},
      {"a node no element holds", {{3}, {}, {1}}, 2, {1, 3, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(search_node_numbering(c.lists, c.input_spread), c.order);
  }
}

class Renumbering : public KespRun {};

TEST_F(Renumbering, BadlyNumberedColumnGetsANarrowerBand) {
  // A column of three unit hexahedra whose node numbers jump from level to level.
  const int perm[16] = {1, 16, 5, 12, 2, 15, 6, 11, 3, 14, 7, 10, 4, 13, 8, 9};
  const char* corners[4] = {"0 0", "1 0", "1 1", "0 1"};
  Model m;
  m.sizes = "16 3 1 1 1 1 10 0 5 1 0 0 0";
  m.elements.clear();
  m.coordinates.clear();
  // Each run of four entries of perm is one level, from z = 0 up: 1, 16, 5, 12 are the base.
  for (int level = 0; level <= 3; ++level) {
    for (int c = 0; c < 4; ++c) {
      m.coordinates += std::to_string(perm[4 * level + c]) + " " + corners[c] + " " + std::to_string(level) + "\n";
    }
  }
  // Element el takes the levels el and el + 1, eight entries from perm[4 * el], so consecutive
  // elements share four nodes. The first one holds nodes 1 and 16, a difference of 15; numbered
  // level by level, no element would exceed 7.
  for (int el = 0; el < 3; ++el) {
    m.elements += std::to_string(el + 1) + " 1 1 10.0 6 1 8 2 1 ";
    for (int a = 0; a < 8; ++a) m.elements += " " + std::to_string(perm[4 * el + a]);
    m.elements += "\n";
  }
  const std::vector<std::string> clamp = {"1 111 0 0 0", "16 111 0 0 0", "5 111 0 0 0", "12 111 0 0 0"};
  m.load_cases = "1\n" + load_case(1, "8\n0 0 -100\n16\n0 0 0\n", clamp, increment_card(1, 1.0));
  ASSERT_EQ(run_model(m.text()), "");
  EXPECT_LT(k_->ent.NBANDA, k_->ent.NBANDASRENU);
  // Node 8, the loaded one, lies on the top level. Its input number goes through LPNTN to find its
  // displacement, and uz is copied now because the second run replaces the state behind k_.
  const int p = std::abs(k_->mat.LPNTN(8));
  const double uz = k_->mat.TDISP(static_cast<int>(k_->mat.VBAS6(k_->ent.IB6_1 + 1, p)), 1);
  const std::string listing = read("t.mec.sal");
  EXPECT_NE(listing.find("RENUMBERED NODES :"), std::string::npos);
  EXPECT_NE(listing.find("ANCHO DE BANDA SIN RENUMERACION:     " + std::to_string(k_->ent.NBANDASRENU)),
            std::string::npos);
  EXPECT_NE(listing.find("ANCHO DE BANDA CON RENUMERACION:     " + std::to_string(k_->ent.NBANDA)), std::string::npos);
  // The same column numbered level by level, KRENU 0: the same tip displacement.
  Block b;
  b.nz = 3;
  Model good = b.model();
  good.load_cases = "1\n" + load_case(1, "15\n0 0 -100\n16\n0 0 0\n",
                                      {"1 111 0 0 0", "2 111 0 0 0", "3 111 0 0 0", "4 111 0 0 0"}, increment_card(1, 1.0));
  ASSERT_EQ(run_model(good.text()), "");
  const int q = std::abs(k_->mat.LPNTN(15));
  // The two runs solve their equations in different orders, so the displacements are compared to a
  // relative 1e-12 and not bit for bit.
  EXPECT_NEAR(k_->mat.TDISP(static_cast<int>(k_->mat.VBAS6(k_->ent.IB6_1 + 1, q)), 1), uz, 1e-12 * std::abs(uz));
}

TEST_F(Renumbering, TooManyNeighboursStop) {
  // Eight hexahedra that share node 1 only: 56 distinct neighbours.
  Model m;
  m.sizes = "57 8 1 1 1 1 10 0 5 1 0 0 0";
  m.elements.clear();
  m.coordinates = "1 0 0 0\n";
  for (int el = 0; el < 8; ++el) {
    m.elements += std::to_string(el + 1) + " 1 1 10.0 6 1 8 2 1  1";
    for (int a = 0; a < 7; ++a) {
      // Element el owns nodes 2 + 7 * el to 8 + 7 * el: 2 to 8 for the first, 51 to 57 for the
      // last.
      const int node = 2 + 7 * el + a;
      m.elements += " " + std::to_string(node);
      m.coordinates += std::to_string(node) + " " + std::to_string(el + 1) + " " + std::to_string(a) + " 1\n";
    }
    m.elements += "\n";
  }
  m.load_cases = "0\n";
  EXPECT_EQ(run_model(m.text()), "STOP: MAX.NUM. CONECTIVITIES PER NODE EXCEEDED");
  // The listing shows 50 and 51: the stop comes at the first neighbour past 50, before all 56 are
  // counted.
  EXPECT_NE(read("t.mec.sal").find("   0.5000E+02     0.5100E+02"), std::string::npos);
}

}  // namespace kesp::test::renumbering_test
