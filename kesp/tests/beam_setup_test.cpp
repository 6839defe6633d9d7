// The beam family's stores, start state, node numbering, bandwidths and stiffness rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "beam3d/beam_driver.hpp"
#include "beam3d/beam_setup.hpp"
#include "beam3d/compb3d.hpp"
#include "beam_fixture.hpp"
#include "elements/class_driver.hpp"

namespace kesp::test::beam_setup_test {

// Each test builds a small beam problem through the shared fixture, calls one or two of the beam
// routines on it, and checks the stores, counters or messages they leave. Elements go through a
// working copy: base5i_b3d_ packs it into the element's BASE5 record and base5o_b3d_ unpacks it
// again, so a test unpacks before it looks at an element's loads or nodes. Tests that expect a
// stop catch its message with stop_of, which gives an empty string when nothing stopped. They read
// the listing file only after k_.reset(), and no reference to the problem may be used from then
// on.
class BeamStore : public BeamStores {};

TEST_F(BeamStore, RecordLengthsOfTheTwoClasses) {
  struct Case {
    int mnode, words;
  };
  // Three more nodes add 111 words, 37 a node: 11 + 37 * 3 = 122 and 11 + 37 * 6 = 233. A change
  // to the record layout has to update both numbers.
  for (const Case c : {Case{3, 122}, Case{6, 233}}) {
    SCOPED_TRACE(c.mnode);
    Kesp& k = beam(c.mnode, 4, 2);
    EXPECT_EQ(k.compb3d->lay.IBD5_M, c.words);
    EXPECT_EQ(k.compb3d->BASE5.extent(1), static_cast<std::size_t>(c.words));
    EXPECT_EQ(k.ent.MEVAB, 6 * c.mnode);
  }
}

TEST_F(BeamStore, FiniteRotationStateForLargeOneInBothClasses) {
  struct Case {
    int mnode, large;
  };
  for (const Case c : {Case{3, 0}, Case{3, 1}, Case{6, 0}, Case{6, 1}}) {
    SCOPED_TRACE(testing::Message() << "MNODE " << c.mnode << " LARGE " << c.large);
    // The problem is filled in by hand here because LARGE must be set before otabr_b3d_ and
    // aloka_b3d_ run: it decides whether the finite rotation arrays are allocated.
    Kesp& k = fresh();
    k.ent.TYPEP = veldran::pad_text(c.mnode == 3 ? "VIGAS3D" : "SUBPROG", 64);
    k.ent.MNODE = c.mnode;
    k.ent.MDOFN = 6;
    k.ent.NPOIN = 3;
    k.ent.NELEM = 2;
    k.ent.NMATS = k.ent.NMATC = 1;
    k.ent.LARGE = c.large;
    otabr_b3d_(k);
    aloka_b3d_(k);
    const COMPB3D& b = *k.compb3d;
    EXPECT_EQ(b.LOCUR.allocated(), c.large == 1);
    EXPECT_EQ(b.CURVAT.allocated() && b.CSELE.allocated() && b.DINLAR.allocated() && b.GIRO.allocated(),
              c.large == 1);
    // Without LARGE 1 there is no LOCUR to read, so the identity check below is left out.
    if (c.large != 1) continue;
    for (int n = 1; n <= 3; ++n) {
      for (int s = 1; s <= 2; ++s) {
        for (int i = 1; i <= 3; ++i) {
          for (int j = 1; j <= 3; ++j) EXPECT_EQ(b.LOCUR(n, i, j, s), i == j ? 1.0 : 0.0);
        }
      }
    }
  }
}

TEST_F(BeamStore, NodeSignsAndZeroSurviveARenumberedPackAndUnpack) {
  Kesp& k = beam(3, 8, 2);
  MATRICES& m = k.mat;
  // Input node i has working number 9 - i.
  for (int i = 1; i <= 8; ++i) {
    // LPNTN goes from input to working number and LPNINV back. Both must be set before the element
    // is stored, since packing translates the node numbers.
    m.LPNTN(i) = 9 - i;
    m.LPNINV(9 - i) = i;
  }
  // Packed from working numbers (5, -7, 0): the store keeps input numbers.
  element(k, 2, {5, -7, 0});
  // Working node 5 is input node 9 - 5 = 4. For -7 the magnitude is translated and the sign put
  // back, giving -(9 - 7) = -2. Zero marks an empty place and is not looked up.
  EXPECT_EQ(k.compb3d->BASE5(4, 2), 4.0);
  EXPECT_EQ(k.compb3d->BASE5(5, 2), -2.0);
  EXPECT_EQ(k.compb3d->BASE5(6, 2), 0.0);
  // 99 is none of the expected values, so the numbers checked next can only come from the unpack.
  m.LNODS(1) = m.LNODS(2) = m.LNODS(3) = 99;
  base5o_b3d_(k, 2);
  EXPECT_EQ(m.LNODS(1), 5);
  EXPECT_EQ(m.LNODS(2), -7);
  EXPECT_EQ(m.LNODS(3), 0);
  // Packing what was just unpacked must give the same words: the two translations are exact
  // inverses, sign and zero included.
  base5i_b3d_(k, 2);
  EXPECT_EQ(k.compb3d->BASE5(4, 2), 4.0);
  EXPECT_EQ(k.compb3d->BASE5(5, 2), -2.0);
  EXPECT_EQ(k.compb3d->BASE5(6, 2), 0.0);
  // 18 is 3 places times 6 dofs, so the place with node 0 still counts.
  EXPECT_EQ(k.ent.NEVAB, 18);
}

TEST_F(BeamStore, ElementNumbersOutsideTheStoreStop) {
  struct Case {
    int n;
    bool pack;
    std::string message, values;  // the message's tag and the two values as the listing shows them
  };
  const std::vector<Case> cases = {
      {0, false, "-5O-", "0.0000E+00     0.2000E+01"},  {3, false, "-5O-", "0.3000E+01     0.2000E+01"},
      {0, true, "-5I-", "0.0000E+00     0.2000E+01"},   {3, true, "-5I-", "0.3000E+01     0.2000E+01"},
      {-4, true, "-5I-", "-0.4000E+01     0.2000E+01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + (c.pack ? " pack" : " unpack"));
    Kesp& k = beam(3, 4, 2);
    // A full copy of the store, to show that the range check comes before the first write, also
    // for a pack.
    const std::vector<double> before(k.compb3d->BASE5.data(), k.compb3d->BASE5.data() + k.compb3d->BASE5.size());
    const std::string stop = stop_of([&] { c.pack ? base5i_b3d_(k, c.n) : base5o_b3d_(k, c.n); });
    EXPECT_EQ(stop, ">>>>ERROR DE LECTURA ENBASE DE DATOS " + c.message);
    EXPECT_EQ(std::vector<double>(k.compb3d->BASE5.data(), k.compb3d->BASE5.data() + k.compb3d->BASE5.size()), before);
    k_.reset();
    const std::string listing = read("t.mec.sal");
    EXPECT_NE(listing.find("AN ERROR HAS BEEN DETECTED"), std::string::npos);
    EXPECT_NE(listing.find("DATOS " + c.message), std::string::npos);
    // The two values are the element number asked for and the number of elements, here 2.
    EXPECT_NE(listing.find(c.values), std::string::npos) << listing;
  }
}

// A section of three cells; cell 2's composite has two components, the second of model 5.
// Element 1 is a beam, element 2 of type 50.
class BeamStartState : public BeamStores {
 protected:
  // Builds the section described above with a chosen solver. Every store that zero_b3d_ should
  // write is first filled with a value it would not leave there.
  Kesp& section_fixture(int isolver = 4) {
    Kesp& k = beam(3, 3, 2, 2, 2, 3, 1);
    COMPB3D& c = *k.compb3d;
    MATRICES& m = k.mat;
    k.ent.ISOLVER = isolver;
    c.NTRAP.allocate({1}, 3);
    c.NTPMAT.allocate({1, 3}, 0);
    c.NTPMAT(1, 1) = 1;
    // Cell 2 is the one made of composite 2; cells 1 and 3 share composite 1.
    c.NTPMAT(1, 2) = 2;
    c.NTPMAT(1, 3) = 1;
    m.NUCOM(1) = 1;
    m.LCPRO(1, 1, 1) = 1;
    m.NUCOM(2) = 2;
    m.LCPRO(2, 1, 1) = 1;
    m.LCPRO(2, 1, 2) = 2;
    m.NTINT(1) = 1;
    m.NTINT(2) = 5;
    // Each property value names its own place: 207 is property 7 of material 2. A wrong material
    // or index therefore shows in the number itself.
    for (int j = 1; j <= 100; ++j) {
      m.PROPS(1, j) = 100 + j;
      m.PROPS(2, j) = 200 + j;
    }
    element(k, 1, {1, 2});
    m.TLOAD(1) = 5.0;
    m.ELOAD(2, 1) = 3.0;
    m.RLOAD(3, 2) = 4.0;
    element(k, 2, {2, 3}, 50, 1);
    six_dofs(k);
    // The -1 marks words that were not touched, which the tests tell apart from words set to zero.
    c.BASE1.fill(-1.0);
    c.BASE2.fill(-1.0);
    c.BASE3.fill(-1.0);
    m.ESTIF.fill(7.0);
    return k;
  }
};

TEST_F(BeamStartState, CellRecordsOfEveryComponentInBothStates) {
  Kesp& k = section_fixture();
  zero_b3d_(k);
  COMPB3D& c = *k.compb3d;
  struct Written {
    int cell_slot, component_slot, material;
  };
  // Cell 1 also at cell slot 1; cell 2 at slot 3 with two components; cell 3 at slot 4.
  const std::vector<Written> written = {{1, 2, 1}, {2, 2, 1}, {3, 2, 1}, {3, 3, 2}, {4, 2, 1}};
  // Gives the material expected in a slot, or 0 where nothing may be written. Component j sits in
  // component slot j + 1, so slot 1 stays untouched in every cell.
  auto material_of = [&](int slot, int comp) {
    for (const Written& w : written) {
      if (w.cell_slot == slot && w.component_slot == comp) return w.material;
    }
    return 0;
  };
  for (int g = 1; g <= 2; ++g) {
    for (int slot = 1; slot <= 4; ++slot) {
      for (int comp = 1; comp <= 3; ++comp) {
        for (int st = 1; st <= 2; ++st) {
          SCOPED_TRACE(testing::Message() << "point " << g << " cell slot " << slot << " component slot " << comp
                                          << " state " << st);
          const double* first = c.BASE2.record(1, g, slot, comp, st);
          const double* second = c.BASE3.record(1, g, slot, comp, st);
          const int mat = material_of(slot, comp);
          if (mat == 0) {
            EXPECT_EQ(first[0], -1.0);
            EXPECT_EQ(second[0], -1.0);
            continue;
          }
          const double base = 100.0 * mat;
          std::vector<double> expect(48, 0.0);
          // For material 1 the words that follow are 106, 105, 107, 133, 130 and 107, with 1.0 at
          // two fixed places and zero elsewhere. Both states must start out the same.
          expect[1] = base + 6;
          expect[2] = base + 5;
          expect[3] = base + 7;
          expect[4] = base + 33;
          // Material 2 has NTINT 5 and takes property 7 here, 207. Material 1 takes property 30,
          // 130.
          expect[7] = mat == 2 ? base + 7 : base + 30;
          expect[8] = 1.0;
          expect[10] = 1.0;
          expect[11] = base + 7;
          EXPECT_EQ(std::vector<double>(first, first + 48), expect);
          EXPECT_EQ(std::vector<double>(second, second + 36), std::vector<double>(36, 0.0));
        }
      }
    }
  }
  // The type-50 element has no cell records, but its loads are cleared.
  for (int slot = 1; slot <= 4; ++slot) EXPECT_EQ(c.BASE2.record(2, 1, slot, 2, 1)[0], -1.0);
  for (int el : {1, 2}) {
    // The loads are kept in the element's record, so each element is unpacked before its working
    // arrays are compared with zero.
    base5o_b3d_(k, el);
    for (int i = 1; i <= k.ent.MEVAB; ++i) {
      EXPECT_EQ(k.mat.TLOAD(i), 0.0);
      for (int col = 1; col <= 3; ++col) EXPECT_EQ(k.mat.ELOAD(i, col), 0.0);
      for (int col = 1; col <= 2; ++col) EXPECT_EQ(k.mat.RLOAD(i, col), 0.0);
    }
  }
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) EXPECT_EQ(k.mat.ESTIF(i, j), 0.0);
  }
  // The range starts at the first record and runs over the size of the whole store, so every word
  // of BASE1 is compared.
  EXPECT_EQ(std::vector<double>(c.BASE1.record(1, 1, 1, 1), c.BASE1.record(1, 1, 1, 1) + c.BASE1.size()),
            std::vector<double>(c.BASE1.size(), 0.0));
  // With flags of 0 or 1 a sum of 2 means both columns are set, so every dof starts out held.
  for (int i = 1; i <= k.ent.NTOTV; ++i) EXPECT_EQ(k.mat.IFFIX(i, 1) + k.mat.IFFIX(i, 2), 2);
}

TEST_F(BeamStartState, MoreComponentsThanTheStoreHoldsStop) {
  Kesp& k = section_fixture();
  // Component 3 would need component slot 4, and the store has three.
  k.mat.NUCOM(2) = 3;  // one more component than there are simple materials
  EXPECT_EQ(stop_of([&] { zero_b3d_(k); }), ">>>>ERROR DE LECTURA EN BASE DE DATOS -2-");
}

TEST_F(BeamStartState, OnlyTheGaussSolverGetsTheDenseSystem) {
  Kesp& k = section_fixture(10);
  zero_b3d_(k);
  // 3 nodes times 6 dofs give 18 equations.
  EXPECT_EQ(k.mat.MATRIK.extent(1), 18u);
  EXPECT_EQ(k.mat.MATRIK.extent(2), 18u);
  EXPECT_EQ(k.mat.ASLOD.extent(1), 18u);
  // Ten thousand nodes with the band Cholesky solver: no (60000)^2 matrix.
  Kesp& big = beam(3, 10000, 9999);
  // 60000 squared is 3.6e9 entries, about 29 GB in doubles, so an allocation made regardless of
  // the solver would show at once.
  big.ent.ISOLVER = 4;
  big.compb3d->NTRAP.allocate({1}, 0);
  big.compb3d->NTPMAT.allocate({1, 1}, 0);
  for (int el = 1; el < 10000; ++el) element(big, el, {el, el + 1});
  six_dofs(big);
  zero_b3d_(big);
  EXPECT_FALSE(big.mat.MATRIK.allocated());
  EXPECT_FALSE(big.mat.ASLOD.allocated());
}

class BeamNumbering : public BeamStores {};

TEST_F(BeamNumbering, NodeStoreInWorkingOrder) {
  struct Case {
    std::string name;
    int krenu;
    std::vector<int> lpntn, counts, words1, words2;
  };
  // Counts are given by input node, results by working number. In the second case input nodes 1,
  // 2, 3 have working numbers 3, 1, 2, so counts 6, 0, 6 become 0, 6, 6. The second word is the
  // running sum, 0, 6, 12, and its last value is NGLIBA.
  const std::vector<Case> cases = {
      {"KRENU 0: the input order", 0, {3, 1, 2}, {6, 6, 6}, {6, 6, 6}, {6, 12, 18}},
      {"another KRENU keeps the numbering given", 2, {3, 1, 2}, {6, 0, 6}, {0, 6, 6}, {0, 6, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = beam(3, 3, 1);
    k.ent.KRENU = c.krenu;
    for (int i = 1; i <= 3; ++i) {
      k.mat.LPNTN(i) = c.lpntn[static_cast<std::size_t>(i - 1)];
      k.compb3d->BASE6(1, i) = c.counts[static_cast<std::size_t>(i - 1)];
      k.compb3d->BASE6(2, i) = -1.0;
    }
    renumn_b3d_(k);
    for (int n = 1; n <= 3; ++n) {
      EXPECT_EQ(k.compb3d->BASE6(1, n), c.words1[static_cast<std::size_t>(n - 1)]);
      EXPECT_EQ(k.compb3d->BASE6(2, n), c.words2[static_cast<std::size_t>(n - 1)]);
    }
    EXPECT_EQ(k.ent.NGLIBA, c.words2.back());
  }
}

TEST_F(BeamNumbering, FreeDofsAndBandwidths) {
  struct Case {
    std::string name;
    int npoin, last_node, isolver;
    std::vector<int> restrained;  // dofs held
    int nbandasrenu, nbanda, ntbanda;
    std::string stop;
  };
  // The first two widths count all dofs: nodes 1 to 4 span 4 * 6 = 24. NTBANDA counts free
  // equations only: with node 4 held, just the 6 of node 1 remain. In the 42-node cases one held
  // dof leaves 252 - 1 = 251. LU needs 2 * 251 = 502, over the limit of 500, while Cholesky needs
  // 251 and passes.
  const std::vector<Case> cases = {
      {"element 1-4, all free", 4, 4, 4, {}, 24, 24, 24, ""},
      {"node 4 held", 4, 4, 4, {19, 20, 21, 22, 23, 24}, 24, 24, 6, ""},
      {"LU needs both halves", 42, 42, 2, {252}, 252, 252, 251, "SOLVER ASIMETRICO"},
      {"Cholesky takes the lower half", 42, 42, 4, {252}, 252, 252, 251, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = beam(3, c.npoin, 1);
    k.ent.ISOLVER = c.isolver;
    element(k, 1, {1, c.last_node});
    six_dofs(k);
    renumn_b3d_(k);
    for (int i = 1; i <= k.ent.NTOTV; ++i) k.mat.IFFIX(i, 1) = 0;
    for (int d : c.restrained) k.mat.IFFIX(d, 1) = 1;
    // The free equations must be numbered before calc_nba_b3d_, which measures NTBANDA on them.
    number_equations_v3d(k);
    EXPECT_EQ(k.ent.I_DOF, k.ent.NTOTV - static_cast<int>(c.restrained.size()));
    const std::string stop = stop_of([&] { calc_nba_b3d_(k); });
    // The widths are checked in the stopping case too, so they must be set before the limit is
    // tested.
    EXPECT_EQ(k.ent.NBANDASRENU, c.nbandasrenu);
    EXPECT_EQ(k.ent.NBANDA, c.nbanda);
    EXPECT_EQ(k.ent.NTBANDA, c.ntbanda);
    k_.reset();
    const std::string listing = read("t.mec.sal");
    char line[80];
    std::snprintf(line, sizeof line, "ANCHO DE BANDA SIN RENUMERACION: %5d  ELEMENTO:     1", c.nbandasrenu);
    EXPECT_NE(listing.find(line), std::string::npos) << listing;
    EXPECT_EQ(listing.find("CON RENUMERACION"), std::string::npos);
    if (c.stop.empty()) {
      EXPECT_EQ(stop, "");
    } else {
      EXPECT_EQ(stop, ">>>> MAXIMO ANCHO DE BANDA SUPERADO " + c.stop);
      EXPECT_NE(listing.find("0.5020E+03     0.5000E+03"), std::string::npos) << listing;
    }
  }
}

TEST(BeamStiffnessRule, KreslByAlgorithmIncrementAndIteration) {
  struct Case {
    int nalgo;
    std::vector<int> first, later;  // KRESL at iterations 1 to 3
  };
  // Value 1 comes up for NALGO 1 only at the very first iteration, for 2 always, and for 3 at the
  // first iteration of each increment. For 4 it comes at iterations 1 and 2 of the first
  // increment, then only at iteration 2.
  const std::vector<Case> cases = {
      {1, {1, 2, 2}, {2, 2, 2}},
      {2, {1, 1, 1}, {1, 1, 1}},
      {3, {1, 2, 2}, {1, 2, 2}},
      {4, {1, 1, 2}, {2, 1, 2}},
  };
  // One object runs through all 24 combinations, so the result may not depend on the KRESL left by
  // the call before.
  Kesp k;
  for (const Case& c : cases) {
    k.ent.NALGO = c.nalgo;
    for (int incs : {1, 2}) {
      for (int it = 1; it <= 3; ++it) {
        SCOPED_TRACE(testing::Message() << "NALGO " << c.nalgo << " increment " << incs << " iteration " << it);
        k.ent.IINCS = incs;
        k.ent.IITER = it;
        EXPECT_EQ(ALGOR_B3D(k), (incs == 1 ? c.first : c.later)[static_cast<std::size_t>(it - 1)]);
      }
    }
  }
}

// The stop writes to the listing, so this test needs the store fixture that the table test above
// does without.
class BeamStiffnessRuleStop : public BeamStores {};

TEST_F(BeamStiffnessRuleStop, UnknownAlgorithmWritesTwoLinesAndStops) {
  Kesp& k = beam(3, 2, 1);
  k.ent.NALGO = 5;
  k.ent.IINCS = k.ent.IITER = 1;
  EXPECT_EQ(stop_of([&] { ALGOR_B3D(k); }), "VARIABLE KRESL IS NOT WELL DEFINED.");
  // KRESL is already 2 when the stop comes, and must be read before the reset below.
  EXPECT_EQ(k.ent.KRESL, 2);
  k_.reset();
  const std::vector<std::string> listing = lines_from("t.mec.sal", "VARIABLE KRESL");
  // ASSERT ends the test here if lines are missing; the checks below would otherwise read past the
  // end of the vector.
  ASSERT_GE(listing.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(listing.begin(), listing.begin() + 2),
            (std::vector<std::string>{" VARIABLE KRESL IS NOT WELL DEFINED.", " STOP IN SUBROUTINE :------ ALGOR_B3D"}));
  // Then the error stop of the beams, naming NALGO.
  EXPECT_EQ(veldran::trim(listing[2]), "-->      *** NALGO 5 DE LA TARJETA DE INCREMENTO: SOLO 1, 2, 3 O 4");
}

}  // namespace kesp::test::beam_setup_test
