// The end of a beam increment: the working-set swap, the acceptance of the state, the power
// balance and the damage indices.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "beam3d/beam_increment_end.hpp"
#include "beam3d/beam_mass.hpp"
#include "beam3d/beam_setup.hpp"
#include "beam3d/beam_store.hpp"
#include "beam3d/compb3d.hpp"
#include "beam_fixture.hpp"

namespace kesp::test::beam_increment_end_test {

// Checks the routines that close a beam increment, on a chain of two 2-node elements built in
// memory without an input deck. Tests write known numbers into the stores or packed element
// records, call one routine, and compare its results with values worked out by hand. State lives
// in the shared context, so element data must be unpacked, changed and packed again before a
// routine can see it. The printed balance is checked last, because reading the listing closes its
// unit.
class BeamIncrementEnd : public BeamStores {
 protected:
  // Two elements of length 2 along X, one point each, section 1 (mass per length 3, composite
  // 1 of material 1), a fixity record of node 1.
  Kesp& chain(int ntype = 1, int large = 0) {
    Kesp& k = beam(3, 3, 2);
    // LOCUR and DINLAR are used only with LARGE 1, and beam() has already laid the stores out
    // without it. They are laid out again here, before any element is packed, and the identity
    // numbering is written anew.
    if (large == 1) {
      k.ent.LARGE = 1;
      aloka_b3d_(k);
      for (int i = 1; i <= 3; ++i) k.mat.LPNTN(i) = k.mat.LPNINV(i) = i;
    }
    k.mat.COORD(2, 1) = 2.0;
    k.mat.COORD(3, 1) = 4.0;
    element(k, 1, {1, 2}, ntype, 1);
    element(k, 2, {2, 3}, ntype, 1);
    // This sets NTOTV to 18, which the dof-sized arrays of the tests rely on.
    six_dofs(k);
    allocauno_(k);
    k.compb3d->MDENSY.allocate({1, 6, 6}, 0.0);
    for (int i = 1; i <= 6; ++i) k.compb3d->MDENSY(1, i, i) = i <= 3 ? 3.0 : 0.5;
    k.mat.NUCOM(1) = 1;
    k.mat.LCPRO(1, 1, 1) = 1;
    k.ent.IFMAS = 1;
    k.ent.DTIME = 0.1;
    return k;
  }
  std::vector<std::string> listing() {
    // Closing the unit puts all of its text on disk before the file is read, so nothing may be
    // listed afterwards.
    k_->units.close(2);
    return lines("t.mec.sal");
  }
};

TEST_F(BeamIncrementEnd, WorkingSetSwap) {
  Kesp& k = chain();
  MATRICES& m = k.mat;
  ENTEROS& e = k.ent;
  e.NVFIX = 1;
  m.NOFIXM.allocate({1}, 1);
  m.NOFIX.allocate({1}, 0);
  m.IFFIXM.allocate({e.NTOTV, 2}, 0);
  m.FIXEMM.allocate({e.NTOTV}, 0.0);
  m.FIXEM.allocate({e.NTOTV}, 0.0);
  m.IFFIX.allocate({e.NTOTV, 2}, 0);
  m.IFFIXM(3, 1) = 1;
  m.FIXEMM(3) = 0.5;
  m.TDISPM(4, 2) = 2.0;
  m.FACTDM(1) = 0.75;
  e.TFACTM = 1.5;
  termecb3d_(k, 1);
  EXPECT_EQ(m.IFFIX(3, 1), 1);
  EXPECT_EQ(m.FIXEM(3), 0.5);
  EXPECT_EQ(m.TDISP(4, 2), 2.0);
  EXPECT_EQ(m.FACTD(1), 0.75);
  EXPECT_EQ(e.TFACT, 1.5);
  EXPECT_EQ(m.NOFIX(1), 1);
  // The working set now differs from the stored one, so the swap back shows which items direction
  // 2 carries.
  m.TDISP(4, 1) = 0.25;
  m.FACTD(1) = 9.0;
  e.TFACT = 2.5;
  termecb3d_(k, 2);
  EXPECT_EQ(m.TDISPM(4, 1), 0.25);
  EXPECT_EQ(e.TFACTM, 2.5);
  EXPECT_EQ(m.FACTDM(1), 0.75);  // the load factors are only restored
}

TEST_F(BeamIncrementEnd, AcceptanceOfTheState) {
  struct Case {
    int ntype, large;
    bool copied;
  };
  // Types 1 and 30 have their point state accepted; type 10 does not, and its accepted copies keep
  // their initial zeros. The totals below advance in all three cases.
  for (const Case& c : {Case{1, 0, true}, Case{30, 1, true}, Case{10, 0, false}}) {
    SCOPED_TRACE(c.ntype);
    Kesp& k = chain(c.ntype, c.large);
    COMPB3D& b = *k.compb3d;
    ENTEROS& e = k.ent;
    b.BASE1.record(2, 1, 1, 2)[5] = 7.0;
    b.BASE2.record(2, 1, 1, 1, 2)[3] = 8.0;
    b.BASE3.record(1, 1, 2, 1, 2)[0] = 9.0;
    // An off-diagonal entry, since element() starts the diagonal at 1 and a missing copy would not
    // read as 0 there.
    b.LOCGLOB(2, 1, 3, 2, 2) = 0.5;
    if (c.large == 1) {
      b.LOCUR(3, 1, 2, 1) = 0.25;
      b.DINLAR(2, 1, 12, 1) = 4.0;
    }
    e.DISIP = 1.0;
    e.DISID = 0.5;
    e.DAMAG = 3.0;
    e.TTVOL = 4.0;
    base5o_b3d_(k, 2);
    finish_b3d_(k);
    const double w = c.copied ? 1.0 : 0.0;
    EXPECT_EQ(b.BASE1.record(2, 1, 1, 1)[5], 7.0 * w);
    EXPECT_EQ(b.BASE2.record(2, 1, 1, 1, 1)[3], 8.0 * w);
    EXPECT_EQ(b.BASE3.record(1, 1, 2, 1, 1)[0], 9.0 * w);
    EXPECT_EQ(b.LOCGLOB(2, 1, 3, 2, 3), 0.5 * w);
    if (c.large == 1) {
      // Here copy 1 is the current state and copy 2 the accepted one, the reverse of the BASE
      // records.
      EXPECT_EQ(b.LOCUR(3, 1, 2, 2), 0.25);
      EXPECT_EQ(b.DINLAR(2, 1, 12, 2), 4.0);
    }
    EXPECT_EQ(e.DISIP, 1.5);
    EXPECT_EQ(e.DAMAGM, 0.75);
  }
}

TEST_F(BeamIncrementEnd, PowerBalance) {
  Kesp& k = chain();
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  // At rest: no power; the input energy takes half the previous power times the step.
  e.PINTR = 4.0;
  menerg_b3d_(k);
  EXPECT_EQ(e.PINTR, 0.0);
  EXPECT_EQ(e.PCINE, 0.0);
  EXPECT_EQ(e.PDISI, 0.0);
  // Trapezoidal rule: (4.0 + 0.0) / 2 * 0.1 = 0.2.
  EXPECT_NEAR(e.EINTR_, 0.2, 1e-15);
  // Velocities and accelerations of every dof; loads and internal forces by hand.
  for (int g = 1; g <= 18; ++g) {
    m.TDISP(g, 2) = 0.1 * g;
    m.TDISP(g, 3) = 1.0 - 0.05 * g;
  }
  for (int el = 1; el <= 2; ++el) {
    base5o_b3d_(k, el);
    for (int i = 1; i <= 12; ++i) {
      // Both elements carry the same numbers, so shared node 2 gathers two shares: dof 7 gets 7
      // from element 1 and 1 from element 2.
      m.TLOAD(i) = i;
      m.ELOAD(i, 2) = 2.0 * i;
    }
    base5i_b3d_(k, el);
  }
  e.RAYLA = 0.3;
  struct Case {
    int law;
    bool damped;
  };
  for (const Case& c : {Case{1, true}, Case{7, false}}) {
    SCOPED_TRACE(c.law);
    m.NTINT(1) = c.law;
    // The energies use the previous powers, so these start from zero for each law.
    e.PINTR = e.PDISI = e.EINTR_ = e.EDISI = 0.0;
    menerg_b3d_(k);
    // Apart: v^T F over the assembled dofs, v^T M a and RAYLA v^T M v per element.
    double pin = 0.0, pdef = 0.0, kin = 0.0, dis = 0.0;
    for (int el = 1; el <= 2; ++el) {
      masmatb3d_(k, el);
      for (int i = 1; i <= 12; ++i) {
        // Element entry to global dof: entry 1 of element 2 is dof 7.
        const double vi = m.TDISP(6 * (el - 1) + i, 2);
        pin += i * vi;
        pdef += 2.0 * i * vi;
        for (int j = 1; j <= 12; ++j) {
          kin += vi * m.EMASA(i, j) * m.TDISP(6 * (el - 1) + j, 3);
          dis += vi * 0.3 * m.EMASA(i, j) * m.TDISP(6 * (el - 1) + j, 2);
        }
      }
    }
    EXPECT_NEAR(e.PINTR, pin, 1e-12);
    EXPECT_NEAR(e.PDEFO, pdef, 1e-12);
    EXPECT_NEAR(e.PCINE, kin, 1e-12);
    EXPECT_NEAR(e.PDISI, c.damped ? dis : 0.0, 1e-12);
    EXPECT_NEAR(e.EINTR_, pin / 2 * 0.1, 1e-12);
    EXPECT_NEAR(e.EDISI, e.PDISI / 2 * 0.1, 1e-12);
  }
  const std::vector<std::string> l = listing();
  ASSERT_GE(l.size(), 9u);
  // The last nine lines belong to the second pass, law 7, hence the zero dissipated power.
  const std::vector<std::string> last(l.end() - 9, l.end());
  EXPECT_EQ(last[0], std::string(72, '-'));
  EXPECT_EQ(last[3].substr(0, 31), " Pot. disipada              :  ");
  EXPECT_EQ(last[3].substr(31), "  0.000000E+00");  // the viscoelastic component damps by itself
  EXPECT_EQ(last[8], std::string(72, '-'));
}

TEST_F(BeamIncrementEnd, GlobalDamage) {
  Kesp& k = chain();
  damage_b3d_(k);
  EXPECT_EQ(k.ent.DGFORC, 0.0);  // no force to measure it by
  for (int el = 1; el <= 2; ++el) {
    base5o_b3d_(k, el);
    for (int i = 1; i <= 12; ++i) {
      k.mat.ELOAD(i, 2) = 0.5;
      k.mat.ELOAD(i, 3) = 2.0;
    }
    base5i_b3d_(k, el);
  }
  k.ent.DAMAGM = 0.25;
  damage_b3d_(k);
  // All entries share one ratio, so the index is 1 - 0.5 / 2.0 = 0.75.
  EXPECT_NEAR(k.ent.DGFORC, 0.75, 1e-15);
  const std::vector<std::string> l = listing();
  ASSERT_GE(l.size(), 2u);
  EXPECT_EQ(l[l.size() - 2], "********  DANO GLOBAL -medida energetica--:    0.250000E+00");
  EXPECT_EQ(l[l.size() - 1], "********  DANO GLOBAL -medida en fuerza-- :    0.750000E+00");
}

}  // namespace kesp::test::beam_increment_end_test
