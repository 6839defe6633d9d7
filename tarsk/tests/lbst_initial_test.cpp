// Initial internal values of LBST sets (given strains, given stresses turned into plastic
// strains, cleared tables) and the node and section lists of a set.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lbst_fixture.hpp"

namespace tarsk::test::lbst_initial_test {
namespace {

// Reads BLOCK as the initial-value block of the model's set.
void read_block(LbstModel& md, const std::string& block, int echo = 0) {
  open_input_text(md.t().c_input, block);
  INIG14(md.t(), *md.set, echo);
}

const double* table(LbstModel& md, int p) {
  const ELE14_ELM& e = md.set->elems[static_cast<std::size_t>(p - 1)];
  return e.gauss < 0 ? nullptr : md.set->gauss_pool.data() + e.gauss;
}

TEST(LbstInitial, InternalVariablesByElementAndLayer) {
  // Section 4: a Mises material on 3 layers; cards out of list order are found from the head.
  LbstModel md(4, 0.0, kPatch, true);
  md.set->init_pending = 1;
  read_block(md,
             "INTERNAL_VARIABLES\n"
             "NUMEL=3\n"
             "EFPST=0.03 EPXY=0 EPYY=0 EPXX=0.02 LAYER=1\n"
             "2 0.1 0.2 0.3 0.4\n"
             "3, 0.01, 0.0, 0.0, 0.01\n"
             "NUMEL=1\n1 1 2 3 4\n2 5 6 7 8\n3 9 10 11 12\n"
             "END_INTERNAL_VARIABLES\n",
             1);
  EXPECT_EQ(md.set->init_pending, 0);
  EXPECT_EQ(table(md, 2), nullptr);
  EXPECT_EQ(table(md, 4), nullptr);
  const double* g3 = table(md, 3);
  ASSERT_NE(g3, nullptr);
  const std::vector<double> want3 = {0.02, 0, 0, 0.03, 0.1, 0.2, 0.3, 0.4, 0.01, 0, 0, 0.01};
  for (std::size_t i = 0; i < want3.size(); ++i) EXPECT_EQ(g3[i], want3[i]) << i;
  const double* g1 = table(md, 1);
  ASSERT_NE(g1, nullptr);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(g1[i], i + 1.0) << i;
  const std::string rsn = md.m.listing.str();
  EXPECT_NE(rsn.find(" ELEMENT LAY     EPXX           EPYY           EPXY           EFPST\n"
                     "       3\n"
                     "         1    0.20000E-01    0.00000E+00    0.00000E+00    0.30000E-01\n"),
            std::string::npos)
      << rsn;
  // The given strains act in the next pass: a layer's elastic strain is minus its plastic one.
  md.pass();
  EXPECT_LT(md.res(3)[0], 0.0);
  EXPECT_NEAR(md.res(2)[0], 0.0, 1e-12);
}

TEST(LbstInitial, GivenStressesBecomePlasticStrainsThatReproduceThem) {
  // Undeformed flat patch, materials that never yield: N = h sigma at the first pass, for a
  // Mises section and for the laminate of a type-1 and a type-5 layer (the second at 30
  // degrees, whose stresses are turned to its material axes).
  struct Case {
    const char* what;
    int isec, nlayr;
    double h;
  } cases[] = {{"homogeneous", 4, 3, 0.1}, {"laminate", 9, 2, 0.1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    LbstModel md(k.isec, 0.0, kPatch, true);
    std::string block = "STRESS\n";
    for (int p : {1, 2, 3, 4}) {
      block += "NUMEL " + std::to_string(p) + "\n";
      for (int l = 1; l <= k.nlayr; ++l) block += std::to_string(l) + " 3.0 -2.0 1.0 0.001\n";
    }
    read_block(md, block + "END_STRESS\n");
    EXPECT_EQ(md.set->init_pending, 1);
    GAUS14(md.t(), *md.set);
    EXPECT_EQ(md.set->init_pending, 0);
    if (k.isec == 4) {
      // Rows 1 to 3: -D^-1 sigma with E 200, nu 0.25.
      const double* g = table(md, 1);
      EXPECT_NEAR(g[0], -(3.0 + 0.25 * 2.0) / 200.0, 1e-15);
      EXPECT_NEAR(g[1], -(-2.0 - 0.25 * 3.0) / 200.0, 1e-15);
      EXPECT_NEAR(g[2], -1.0 * 2.0 * 1.25 / 200.0, 1e-15);
    }
    md.pass();
    for (int p = 1; p <= 4; ++p) {
      EXPECT_NEAR(md.res(p)[0], k.h * 3.0, 1e-12) << p;
      EXPECT_NEAR(md.res(p)[1], k.h * -2.0, 1e-12) << p;
      EXPECT_NEAR(md.res(p)[2], k.h * 1.0, 1e-12) << p;
      if (k.isec == 4) {
        for (int i = 3; i < 6; ++i) EXPECT_NEAR(md.res(p)[i], 0.0, 1e-12) << p;
      }
    }
  }
}

TEST(LbstInitial, ZeroAllMakesTheCurrentShapeStressFree) {
  LbstModel md(4, 0.0, kPatch, true);
  // Without tables nothing changes but the conversion is pending.
  read_block(md, "ZERO_ALL\n");
  EXPECT_EQ(md.set->init_pending, 1);
  EXPECT_TRUE(md.set->gauss_pool.empty());
  read_block(md, "INTERNAL\nNUMEL 2\n1 1 1 1 1\n2 1 1 1 1\n3 1 1 1 1\nEND_INTERNAL\n");
  md.move([](double x, double y, double* d) {
    d[0] = 0.02 * x + 0.01 * y;
    d[1] = -0.01 * y;
    d[2] = 0.0;
  });
  md.pass();
  EXPECT_GT(std::fabs(md.res(2)[0]), 1e-3);
  read_block(md, "ZERO_ALL\n");
  const double* g = table(md, 2);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(g[i], 0.0);
  GAUS14(md.t(), *md.set);
  md.pass();
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(md.res(2)[i], 0.0, 1e-12) << i;
  // Elements without a table keep their elastic response.
  EXPECT_GT(std::fabs(md.res(1)[0]), 1e-3);
}

TEST(LbstInitial, OtherCommandIsLeftForTheNextReader) {
  LbstModel md(4, 0.0, kPatch, true);
  md.set->init_pending = 0;
  read_block(md, "END_INITIAL_CONDITIONS\n");
  EXPECT_TRUE(md.t().c_input.KEEP_COMMAND);
  EXPECT_EQ(md.set->init_pending, 0);
  EXPECT_TRUE(md.set->gauss_pool.empty());
}

TEST(LbstInitial, RefusedBlocks) {
  struct Case {
    const char* what;
    int isec;
    std::string block, message;
  };
  const Case cases[] = {
      {"unknown label", 4, "INTERNAL\nNUMEL 9\n", "INIG14: Element label not found !!."},
      {"layer out of order", 4, "INTERNAL\nNUMEL 1\n2 0 0 0 0\n", "INIG14: Invalid layer number."},
      {"elastic section", 1, "INTERNAL\nNUMEL 1\n1 0 0 0 0\n",
       "INIG14: element 1 keeps fewer than four internal values per layer"},
      {"stresses on a rubber", 11, "STRESS\nNUMEL 2\n1 0 0 0 0\n",
       "INIG14: element 2: stresses can be given only for materials of type 1 or 5"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    LbstModel md(k.isec, 0.0, kPatch, true);
    EXPECT_EQ(stop_message([&] { read_block(md, k.block); }), k.message);
    if (k.block.find("NUMEL 9") != std::string::npos) {
      EXPECT_NE(md.m.listing.str().find(" element label not found      9\n"), std::string::npos) << md.m.listing.str();
    }
  }
}

TEST(LbstSetLists, NodesOfTheOwnElementsEachOnce) {
  // Elements (3, 2, 4) and (1, 3, 5) of the patch: node 6 is a patch node of neither.
  LbstModel md(1, 0.0, {{3, 2, 4}, {1, 3, 5}}, false);
  std::vector<int> labels = {11, 12, 13, 14, 15, 16};
  std::vector<int> list = {99};
  NODS14(*md.set, labels.data(), labels.size(), list);
  EXPECT_EQ(list, (std::vector<int>{11, 12, 13, 14, 15}));
}

TEST(LbstSetLists, SectionsInOrderOfFirstUse) {
  LbstModel md(1, 0.0, kPatch, false);
  struct Case {
    std::vector<int> sections;
    std::size_t size;
    std::vector<int> want;
  } cases[] = {
      {{2, 1, 2, 3}, 4, {2, 1, 3, -1}},
      {{1, 1, 1, 1}, 3, {1, -1, -1}},
      {{1, 2, 3, 4}, 2, {1, 2, 3, 4}},  // the list grows rather than being overrun
  };
  for (const Case& k : cases) {
    for (std::size_t i = 0; i < 4; ++i) md.set->elems[i].isec = k.sections[i];
    std::vector<int> list(k.size, -1);
    SECD14(*md.set, list);
    EXPECT_EQ(list, k.want);
  }
  ELE14_SET empty;
  std::vector<int> list(3, -1);
  SECD14(empty, list);
  EXPECT_EQ(list, (std::vector<int>{-1, -1, -1}));
}

}  // namespace
}  // namespace tarsk::test::lbst_initial_test
