// The convergence test of a beam iteration: reactions at the restrained node, the ratio and its
// code, the zero-force rule, the element residuals, and the report and stop at the limit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "beam3d/beam_convergence.hpp"
#include "beam_fixture.hpp"

namespace kesp::test::beam_convergence_test {

// The ratio of the standard forces: applied |(4, 10)|, out of balance |(0, 2)|.
const double kRatio = 200.0 / std::sqrt(116.0);

// Each test builds the mesh with model, fills the element records with forces, runs conver2_b3d_
// and then reads the context, the records or the listing.
class BeamConvergence : public BeamStores {
 protected:
  // Elements 1 (nodes 1-2) and 2 (nodes 2-3), node 1 clamped by fixity record 1, a spare node 4.
  Kesp& model() {
    Kesp& k = beam(3, 4, 2);
    element(k, 1, {1, 2}, 1, 1);
    element(k, 2, {2, 3}, 1, 1);
    six_dofs(k);
    ENTEROS& e = k.ent;
    MATRICES& m = k.mat;
    e.NVFIX = 1;
    m.NOFIX.allocate({1}, 0);
    m.TREACM.allocate({1, 6}, 0.0);
    m.NOFIX(1) = 1;
    // With six dofs per node, node 1 owns dofs 1 to 6.
    for (int d = 1; d <= 6; ++d) m.IFFIX(d, 1) = 1;
    e.IINCS = 4;
    e.IITER = 1;
    e.MITER = 3;
    // The limit lies just above the standard ratio of 18.57 percent, so the unchanged model
    // converges at once; tests of other codes lower it or change PVALU.
    e.TOLER = 20.0;
    // VALRA keeps the smallest ratio so far and NROIT its iteration, so it starts at a value that
    // the first ratio is bound to undercut.
    e.VALRA = 1.0e30;
    e.NROIT = 0;
    return k;
  }
  // Load 10 along Z at node 3 against an internal force `internal`; the clamp carries 4 along Z.
  static void forces(Kesp& k, double load = 10.0, double internal = 8.0, double clamp = 4.0) {
    for (int el = 1; el <= 2; ++el) {
      // The element's record is loaded into the working arrays, changed there and written back by
      // base5i_b3d_; without that last step conver2_b3d_ would not find the forces. Slots 1 to 6
      // belong to the first node and 7 to 12 to the second, so slot 3 is Z at node 1 and slot 9 is
      // Z at node 3.
      base5o_b3d_(k, el);
      for (int i = 1; i <= 12; ++i) k.mat.TLOAD(i) = k.mat.ELOAD(i, 1) = 0.0;
      if (el == 1) k.mat.ELOAD(3, 1) = clamp;
      if (el == 2) {
        k.mat.TLOAD(9) = load;
        k.mat.ELOAD(9, 1) = internal;
      }
      base5i_b3d_(k, el);
    }
  }
  std::string listing(Kesp& k) {
    // The context is still open here, so the unit is flushed before its file is read.
    k.units.at(2).out().flush();
    return read("t.mec.sal");
  }
};

TEST_F(BeamConvergence, ReactionsRatioAndResiduals) {
  Kesp& k = model();
  forces(k);
  conver2_b3d_(k);
  ENTEROS& e = k.ent;
  EXPECT_EQ(e.NCHEK, 0);
  EXPECT_DOUBLE_EQ(e.RATIO, kRatio);
  // The largest residual is 10 - 8 = 2 at node 3, and the ratio is 100 * 2 / sqrt(16 + 100) =
  // 18.5695.
  EXPECT_EQ(e.REMAX, 2.0);
  EXPECT_EQ(e.VALRA, e.RATIO);
  EXPECT_EQ(e.NROIT, 1);
  EXPECT_EQ(k.mat.TREACM(1, 3), 4.0);
  EXPECT_EQ(k.mat.FIXED(3), 4.0);
  // Residuals: the clamp's reaction balances element 1; node 3 is short of 2.
  base5o_b3d_(k, 1);
  EXPECT_EQ(k.mat.TLOAD(3), 4.0);
  // ELOAD now holds applied minus internal force, no longer the internal force itself. The forces
  // must therefore be filled in again before another call of conver2_b3d_.
  EXPECT_EQ(k.mat.ELOAD(3, 1), 0.0);
  base5o_b3d_(k, 2);
  EXPECT_EQ(k.mat.ELOAD(9, 1), 2.0);
  EXPECT_EQ(e.NUNIT, 2);
  EXPECT_EQ(e.NUNLOG, 26);
  EXPECT_NE(listing(k).find(" ---------\n0 IITER.=  1  COD. DE CONVERG.=   0    RELAC. DE NORM. RESIDUAL=  0.185695E+02\n"
                            "                         RESIDUO MAXIMO  =  0.200000E+01\n"),
            std::string::npos)
      << listing(k);
  k.units.at(8).out().flush();
  EXPECT_EQ(read("t.mec.log"), "    4    1\n");
}

TEST_F(BeamConvergence, IterationRecordsWithTheOutputSwitch) {
  struct Case {
    int large;
    const char* side_log;
  };
  for (const Case& c : {Case{0, "fort.26"}, Case{1, "fort.27"}}) {
    SCOPED_TRACE(c.side_log);
    Kesp& k = model();
    k.ent.LARGE = c.large;
    k.mat.NOUTP(4) = 1;
    forces(k);
    conver2_b3d_(k);
    const std::string out = listing(k);
    // The free-format record of the iteration comes before its block in the listing.
    const std::size_t block = out.find(" ---------\n0 IITER.=  1");
    ASSERT_NE(block, std::string::npos) << out;
    const std::size_t record = out.find("1           0   18.5695");
    // A missing record fails here too, since npos is larger than every position.
    EXPECT_LT(record, block) << out;
    k.units.close(26);
    k.units.close(27);
    // Calling rfind with position 0 tests for a prefix: the side log must open with the block,
    // without the free-format record before it.
    EXPECT_EQ(read(c.side_log).rfind(" ---------\n0 IITER.=  1  COD. DE CONVERG.=   0", 0), 0u);
    EXPECT_TRUE(k.mat.ITERATIONS.empty());
  }
}

TEST_F(BeamConvergence, CodesOfTheRatio) {
  struct Case {
    std::string name;
    int iiter;
    double toler, pvalu;
    int nchek;
  };
  // All cases have the ratio 18.57. From the second iteration on, a ratio above the previous one,
  // PVALU, gives 999 even within the tolerance: 18.57 against 10 with a limit of 20. An equal
  // ratio is not growth and gives 1.
  for (const Case& c : {Case{"first iteration within tolerance", 1, 20.0, 1.0, 0},
                        Case{"first iteration: growth not tested", 1, 20.0, 1.0, 0},
                        Case{"above tolerance", 2, 10.0, 30.0, 1},
                        Case{"grown within tolerance", 2, 20.0, 10.0, 999},
                        Case{"grown above tolerance", 2, 10.0, 10.0, 999},
                        Case{"same ratio again", 2, 10.0, kRatio, 1}}) {
    SCOPED_TRACE(c.name);
    Kesp& k = model();
    k.ent.IITER = c.iiter;
    k.ent.TOLER = c.toler;
    k.ent.PVALU = c.pvalu;
    forces(k);
    conver2_b3d_(k);
    EXPECT_EQ(k.ent.NCHEK, c.nchek);
    // The ratio is left in PVALU as the reference for the next iteration.
    EXPECT_EQ(k.ent.PVALU, k.ent.RATIO);
  }
}

TEST_F(BeamConvergence, ZeroForces) {
  struct Case {
    int iprob, icoup;
    bool warning;
  };
  const std::string stars = "\n\n     " + [] {
    std::string s;
    for (int i = 0; i < 34; ++i) s += "* ";
    return s;
  }() + "\n";
  // The star rule is expected in all four cases, the warning only in the two where IPROB equals
  // ICOUP.
  for (const Case& c : {Case{1, 1, true}, Case{2, 2, true}, Case{1, 2, false}, Case{3, 0, false}}) {
    SCOPED_TRACE(c.iprob * 10 + c.icoup);
    Kesp& k = model();
    k.ent.IPROB = c.iprob;
    k.ent.ICOUP = c.icoup;
    k.ent.TOLER = 1e-6;
    forces(k, 0.0, 0.0, 0.0);
    conver2_b3d_(k);
    // With no force at all the quotient would be 0 / 0. The ratio takes a tiny fixed value
    // instead, which lies below the tolerance of 1e-6 and counts as converged.
    EXPECT_EQ(k.ent.RATIO, 9.999999960041972e-13);
    EXPECT_EQ(k.ent.NCHEK, 0);
    const std::string out = listing(k);
    EXPECT_NE(out.find(stars), std::string::npos);
    EXPECT_EQ(out.find("WARNING: TOTAL FORCES EQUAL            CERO :") != std::string::npos, c.warning);
  }
  // Forces that do not vanish write no star rule.
  Kesp& k = model();
  forces(k);
  conver2_b3d_(k);
  EXPECT_EQ(listing(k).find("* * *"), std::string::npos);
}

TEST_F(BeamConvergence, NoConvergenceAtTheLimit) {
  struct Case {
    std::string name;
    int noutp4;
    int blocks;  // iteration blocks in the report
  };
  for (const Case& c : {Case{"current iteration only", 0, 1}, Case{"replay of the increment", 1, 3}}) {
    SCOPED_TRACE(c.name);
    Kesp& k = model();
    k.mat.NOUTP(4) = c.noutp4;
    k.ent.TOLER = 1.0;
    // Iterations 1 to 3: the smallest ratio comes at iteration 2.
    const double internal[3] = {7.0, 8.5, 8.0};
    std::string message;
    for (int it = 1; it <= 3; ++it) {
      k.ent.IITER = it;
      forces(k, 10.0, internal[it - 1]);
      if (it < 3) {
        conver2_b3d_(k);
        EXPECT_NE(k.ent.NCHEK, 0);
      } else {
        // Iteration 3 equals MITER, so this call ends in a stop; stop_of catches it and returns
        // its message.
        message = stop_of([&] { conver2_b3d_(k); });
      }
    }
    EXPECT_EQ(message, ">>>>  DETENIDO en CONVER POR FALTA DE CONVERGENCIA");
    EXPECT_EQ(k.ent.NROIT, 2);
    k_.reset();
    const std::string out = read("t.mec.sal");
    const std::size_t line = out.find(" ---> NO HAY CONVERGENCIA <-- minima norma=   0.139272E+02  iteracion=    2\n");
    ASSERT_NE(line, std::string::npos) << out;
    int blocks = 0;
    // Counting starts at the no-convergence line, which leaves out the blocks already written as
    // each iteration ran.
    for (std::size_t at = out.find("0 IITER.=", line); at != std::string::npos; at = out.find("0 IITER.=", at + 1)) ++blocks;
    EXPECT_EQ(blocks, c.blocks);
    if (c.noutp4 == 1) {
      EXPECT_NE(out.find("0 IITER.=  1  COD. DE CONVERG.=   1", line), std::string::npos);
    }
  }
}

TEST_F(BeamConvergence, RatioNotFiniteStops) {
  Kesp& k = model();
  // NaN compares false with every limit, so a plain test for a ratio above the tolerance would let
  // it pass as converged. The run must stop at iteration 1, well before MITER.
  forces(k, 10.0, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(stop_of([&] { conver2_b3d_(k); }), ">>>>  DETENIDO en CONVER POR FALTA DE CONVERGENCIA");
  EXPECT_EQ(k.ent.NCHEK, 1);
}

TEST_F(BeamConvergence, FixedSpareNodeReactsWithZero) {
  Kesp& k = model();
  k.ent.NVFIX = 2;
  // The arrays are sized anew for two fixity records, so the entry for node 1 has to be set again.
  k.mat.NOFIX.allocate({2}, 0);
  k.mat.TREACM.allocate({2, 6}, 0.0);
  k.mat.NOFIX(1) = 1;
  k.mat.NOFIX(2) = 4;
  // Dofs 19 to 24 are those of node 4, which no element joins; nothing contributes to its
  // reaction, and the clamp at node 1 keeps its 4.
  for (int d = 19; d <= 24; ++d) k.mat.IFFIX(d, 1) = 1;
  forces(k);
  conver2_b3d_(k);
  EXPECT_EQ(k.ent.NCHEK, 0);
  EXPECT_EQ(k.mat.TREACM(1, 3), 4.0);
  for (int d = 1; d <= 6; ++d) EXPECT_EQ(k.mat.TREACM(2, d), 0.0);
}

TEST_F(BeamConvergence, NodeBeyondTheMesh) {
  Kesp& k = model();
  forces(k);
  // Element 2 is redefined only after its forces are stored. Its second node, 9, exceeds the mesh
  // of four, and conver2_b3d_ must stop with the database message instead of using it as an index.
  element(k, 2, {2, 9}, 1, 1);
  EXPECT_EQ(stop_of([&] { conver2_b3d_(k); }), ">>>>ERROR DE LECTURA EN BASE DE DATOS -6O-");
}

}  // namespace kesp::test::beam_convergence_test
