// Classic mixing at a point: decomposition, the elastic and law-less dispatch, recomposition.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "composite/classic_mixing.hpp"
#include "frame/element_store.hpp"
#include "kesp_fixture.hpp"
#include "solid3d/initial_computations.hpp"

namespace kesp::test::mixing_test {

// Checks moduco_v3d_, which turns the strain at one integration point into the composite's stress,
// against D eps worked out separately from the material records. point() reads a one-element
// model, forms the material records and unpacks the element; args() then ties the fixture's arrays
// to the argument struct, so the results land in strsg, strap, w19 and w20. Tests that need other
// codes, flags or carried words set them after point() and before the call. Record copy 1 holds
// the converged state and copy 2 the working state that the call fills.
class Mixing : public KespRun {
 protected:
  std::vector<double> strat = {1e-3, -2e-4, 5e-4, 3e-4, -1e-4, 2e-4};
  std::vector<double> stran = strat, vstrat = std::vector<double>(6, 0.0), vstran = vstrat;
  double fgrad[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // w19 and w20 start at -1, so a later check for 0 shows that the call wrote them.
  double strsg[6] = {}, strap[6] = {}, w19 = -1.0, w20 = -1.0;
  double aux1i[36] = {};

  static std::string material_with_modulus(int n, const std::string& e) {
    return steel_material(n, "2 2 0 1 1 1",
                          e + " 0.3 0.0 1.0 0.0 0.0 250.0 4.0 0.0 0.0 1000.0 1.0 5.0 4.0 0.0 0.0 1000.0 1.0 50.0 1.0 0 0 0 0 0 0 0 0 0");
  }
  // One unit-cube element whose composite is given; the point (1, 2, 1) ready for mixing.
  Kesp& point(const std::string& composites, int nmats) {
    // The sizes line starts with 8 nodes, 1 element, 1 composite and 1 layer, followed by the
    // number of materials, which must match the material blocks appended below.
    Model m;
    m.sizes = "8 1 1 1 " + std::to_string(nmats) + " 1 1 0 5 0 0 0 0";
    m.elements = "1 1 0 10.0 6 1 8 2 1  1 2 3 4 5 6 7 8\n";
    m.coordinates = "1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n5 0 0 1\n6 1 0 1\n7 1 1 1\n8 0 1 1\n";
    m.composites = composites;
    m.materials = material_with_modulus(1, "210000.0") + (nmats > 1 ? material_with_modulus(2, "70000.0") : "");
    // A fatal gtest assertion needs a function returning void; here a failed run is reported and
    // the function goes on.
    EXPECT_EQ(run_model(m.text()), "");
    Kesp& k = *k_;
    // The material text carries the modulus in its first value alone. Columns 37 and 40 are set by
    // hand to match it, and this must come before calcin_v3d_, which forms the material records
    // from PROPS.
    if (nmats > 1) k.mat.PROPS(2, 37) = k.mat.PROPS(2, 40) = 70000.0;
    calcin_v3d_(k);
    k.ent.IELEM = 1;
    base5o_v3d_(k, 1);
    k.ent.LPROP = 1;
    k.ent.KLAY = 1;
    k.ent.KUCOM = k.mat.NUCOM(1);
    const double* rec = k.mat.BAS4_V3D.record(k.mat.POS_4(1, 1));
    for (int i = 0; i < 6; ++i) {
      // The record is read row by row while aux1i is filled with its first index running fastest:
      // for i = 1, j = 0, word 6 of the block goes to aux1i[1].
      for (int j = 0; j < 6; ++j) aux1i[i + j * 6] = rec[k.ent.IB4[8] + 6 * i + j];
    }
    return k;
  }
  MixingPoint args() {
    // The struct holds bare pointers into the fixture, so one MixingPoint can serve several calls
    // and each of them writes over the same result arrays.
    MixingPoint p;
    p.ielem = 1;
    p.strsg = strsg;
    p.strap = strap;
    p.strat = strat.data();
    p.stran = stran.data();
    p.w20 = &w20;
    p.w19 = &w19;
    p.aux1i = aux1i;
    // The unit cube has 2 x 2 x 2 points, so one point stands for 1/8 of its volume. The point
    // indices below must agree with the 1, 2, 1 used in layer_record().
    p.dvolu = 0.125;
    p.vstrat = vstrat.data();
    p.vstran = vstran.data();
    p.fgrad = fgrad;
    p.igx = 1;
    p.igy = 2;
    p.igz = 1;
    return p;
  }
  // D eps with the real-space matrix of a material record slot.
  std::vector<double> elastic_stress(int slot) const {
    // Slot 1 is the composite and the components follow from slot 2. The matrix is read at the
    // time of the call, so a result taken before calcin_v3d_ runs again keeps the old material.
    const double* rec = k_->mat.BAS4_V3D.record(k_->mat.POS_4(1, slot));
    std::vector<double> s(6, 0.0);
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) s[static_cast<std::size_t>(i)] += rec[k_->ent.IB4[4] + 6 * i + j] * strat[static_cast<std::size_t>(j)];
    }
    return s;
  }
  std::vector<double> layer_record(int slot, int copy) const {
    // The returned vector counts from 0 while record words count from 1: word 9, the elastic flag,
    // is [8], and word 15, the first tangent term, is [14].
    return k_->mat.BAS2_V3D.full(k_->mat.POS_12(1, 1, 2, 1, slot, copy));
  }
};

TEST_F(Mixing, OneComponentGivesTheLawsStressAndRecord) {
  Kesp& k = point("1 CL 1\n1 1.0\n", 1);
  MixingPoint p = args();
  moduco_v3d_(k, p);
  const std::vector<double> expected = elastic_stress(2);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(strsg[i], expected[static_cast<std::size_t>(i)], 1e-9 * 400.0) << i;
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(strap[i], 0.0, 1e-12);
  EXPECT_EQ(w19, 0.0);
  EXPECT_EQ(w20, 0.0);
  const std::vector<double> composite = layer_record(1, 2);
  const std::vector<double> component = layer_record(2, 2);
  // With a single component of fraction 1.0 the mixing must hand its record through unchanged, so
  // the words are compared exactly.
  for (int w = 0; w < 50; ++w) EXPECT_EQ(composite[w], component[w]) << w;
  EXPECT_EQ(component[8], 1.0);
  // The stored tangent is the isotropic-space elastic matrix.
  const double* mat = k.mat.BAS4_V3D.record(k.mat.POS_4(1, 2));
  EXPECT_DOUBLE_EQ(component[14], mat[0]);   // (1, 1)
  EXPECT_DOUBLE_EQ(component[15], mat[1]);   // (1, 2)
  // The component's current point record holds the stress and strain.
  const std::vector<double> gauss = k.mat.BAS1_V3D.full(k.mat.POS_12(1, 1, 2, 1, 2, 2));
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(gauss[i], strsg[i], 1e-9);
    EXPECT_NEAR(gauss[6 + i], strat[static_cast<std::size_t>(i)], 1e-15);
  }
  // The converged rows are untouched.
  EXPECT_EQ(k.mat.BAS1_V3D.word(k.mat.POS_12(1, 1, 2, 1, 2, 1), 1), 0.0);
}

TEST_F(Mixing, TwoComponentsAddTheirStressesByFraction) {
  Kesp& k = point("1 CL 2\n1 0.3 2 0.7\n", 2);
  MixingPoint p = args();
  moduco_v3d_(k, p);
  // LOCMA gives the component's place in the composite, and adding 1 steps over the composite's
  // own slot: places 1 and 2 become slots 2 and 3.
  const std::vector<double> s1 = elastic_stress(k.mat.LOCMA(1, 1, 1) + 1), s2 = elastic_stress(k.mat.LOCMA(1, 1, 2) + 1);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(strsg[i], 0.3 * s1[static_cast<std::size_t>(i)] + 0.7 * s2[static_cast<std::size_t>(i)], 1e-9 * 400.0) << i;
  }
  EXPECT_EQ(layer_record(1, 2)[8], 1.0);
  // The tangent mixes by the same fractions as the stress. With moduli 210000 and 70000 and
  // otherwise equal values, it is that of a modulus of 0.3 * 210000 + 0.7 * 70000 = 112000.
  EXPECT_DOUBLE_EQ(layer_record(1, 2)[14], 0.3 * layer_record(2, 2)[14] + 0.7 * layer_record(3, 2)[14]);
}

TEST_F(Mixing, CodesWithoutALawAndTheShearOnlySwitch) {
  struct Case {
    int ntint, ncrip;
    double saved_flag, composite_flag;
  };
  // With NTINT 16 the saved flag comes out as it went in, 0 or 1. With NTINT 0 and NCRIP 7 a saved
  // 0 becomes 1. The stress is elastic in all four cases.
  const std::vector<Case> cases = {{16, 2, 0.0, 0.0}, {16, 2, 1.0, 1.0}, {0, 7, 0.0, 1.0}, {20, 7, 1.0, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ntint) + " " + std::to_string(c.ncrip) + " " + std::to_string(c.saved_flag));
    Kesp& k = point("1 CL 1\n1 1.0\n", 1);
    // The codes are changed in memory after the model is read, because material input itself stops
    // on NTINT 16 or 20.
    k.mat.NTINT(1) = c.ntint;
    k.mat.NCRIP(1) = c.ncrip;
    // The words are planted in the converged copy and looked for in the working copy, so the
    // checks also show that the call carries them over.
    k.mat.BAS2_V3D.set_word(k.mat.POS_12(1, 1, 2, 1, 2, 1), 9, c.saved_flag);
    k.mat.BAS2_V3D.set_word(k.mat.POS_12(1, 1, 2, 1, 2, 1), 13, 7.0);  // a word the law keeps
    MixingPoint p = args();
    moduco_v3d_(k, p);
    const std::vector<double> expected = elastic_stress(2);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(strsg[i], expected[static_cast<std::size_t>(i)], 1e-9 * 400.0) << i;
    EXPECT_EQ(layer_record(1, 2)[8], c.composite_flag);
    EXPECT_EQ(layer_record(2, 2)[12], 7.0);
  }
}

TEST_F(Mixing, ElasticMaterialGivesTheDispatchsResultsWithoutIt) {
  // An elastic material at small strains skips the law dispatch; with large strains (and an
  // undeformed element, so that the push-forward changes nothing) it goes through it. Both give
  // the same stress, state and records, from a fresh converged state and from one carrying a
  // stress, a plastic strain, an inelastic flag and words the law keeps.
  struct Case {
    const char* name;
    bool carried;
  } cases[] = {{"fresh", false}, {"carried state", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct Result {
      std::vector<double> strsg, strap, point, layer, composite;
      double w19, w20;
    } results[2];
    // The loop counter is both the LARGE switch and the index of the result: results[0] comes from
    // the direct path and results[1] from the law dispatch.
    for (int large = 0; large < 2; ++large) {
      Kesp& k = point("1 CL 1\n1 1.0\n", 1);
      k.ent.LARGE = large;
      k.ent.NLAG = 2;
      const std::int64_t saved = k.mat.POS_12(1, 1, 2, 1, 2, 1);
      if (c.carried) {
        // The values differ from word to word, -15 to 35 for the stress, so that a shifted or
        // swapped component shows up in the comparison.
        for (int w = 1; w <= 6; ++w) {
          k.mat.BAS1_V3D.set_word(saved, w, 10.0 * w - 25.0);                    // stress
          k.mat.BAS1_V3D.set_word(saved, k.ent.IB1[2] + w, 1e-4 * (w - 3.5));  // plastic strain
        }
        k.mat.BAS1_V3D.set_word(saved, k.ent.IB1[5], 0.25);
        k.mat.BAS2_V3D.set_word(saved, 1, 3.5);
        // The flag goes in as 0 and must come out as 1, as the check on a.layer[8] asks of both
        // states.
        k.mat.BAS2_V3D.set_word(saved, 9, 0.0);
        k.mat.BAS2_V3D.set_word(saved, 13, 7.0);
        k.mat.BAS2_V3D.set_word(saved, 15, 123.0);  // a tangent the elastic law replaces
      }
      MixingPoint p = args();
      moduco_v3d_(k, p);
      // Everything is copied out, since the next pass reads the model again and writes to the same
      // strsg and strap.
      Result& r = results[large];
      r.strsg.assign(strsg, strsg + 6);
      r.strap.assign(strap, strap + 6);
      r.point = k.mat.BAS1_V3D.full(k.mat.POS_12(1, 1, 2, 1, 2, 2));
      r.layer = layer_record(2, 2);
      r.composite = layer_record(1, 2);
      r.w19 = w19;
      r.w20 = w20;
    }
    const Result& a = results[0];
    const Result& b = results[1];
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_DOUBLE_EQ(a.strsg[i], b.strsg[i]) << i;
      EXPECT_DOUBLE_EQ(a.strap[i], b.strap[i]) << i;
    }
    for (std::size_t w = 0; w < a.point.size(); ++w) EXPECT_DOUBLE_EQ(a.point[w], b.point[w]) << w;
    for (std::size_t w = 0; w < a.layer.size(); ++w) {
      EXPECT_DOUBLE_EQ(a.layer[w], b.layer[w]) << w;
      EXPECT_DOUBLE_EQ(a.composite[w], b.composite[w]) << w;
    }
    EXPECT_EQ(a.layer[8], 1.0);
    EXPECT_EQ(a.w19, b.w19);
    EXPECT_EQ(a.w20, b.w20);
    // w19 returns word 1 of the converged layer record: the 3.5 planted above, or 0 from a fresh
    // state.
    EXPECT_EQ(a.w19, c.carried ? 3.5 : 0.0);
  }
}

TEST_F(Mixing, MaterialFormedAgainReachesThePoint) {
  // The component's tensors are kept for the run: material records formed again from new
  // properties are what the next point takes.
  Kesp& k = point("1 CL 1\n1 1.0\n", 1);
  MixingPoint p = args();
  moduco_v3d_(k, p);
  const std::vector<double> before = elastic_stress(2);
  // These are the three columns that point() keeps equal for a second material. Doubling them
  // together doubles the whole elastic matrix, which the assertion below confirms before the
  // stress is judged.
  for (int column : {1, 37, 40}) k.mat.PROPS(1, column) = 2.0 * k.mat.PROPS(1, column);
  calcin_v3d_(k);
  // The composite and layer are selected again after calcin_v3d_, in the same order as in point().
  k.ent.LPROP = k.ent.KLAY = 1;
  const std::vector<double> after = elastic_stress(2);
  ASSERT_NEAR(after[0], 2.0 * before[0], 1e-9 * std::fabs(before[0]));
  moduco_v3d_(k, p);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(strsg[i], after[static_cast<std::size_t>(i)], 1e-9 * 800.0) << i;
}

TEST_F(Mixing, KelvinLawNeedsADynamicProblem) {
  Kesp& k = point("1 CL 1\n1 1.0\n", 1);
  k.mat.NTINT(1) = 7;
  k.units.open(2, dir_ / "t.mec.sal", veldran::FileForm::text, veldran::OpenMode::append);  // as during a run
  MixingPoint p = args();
  EXPECT_THROW(moduco_v3d_(k, p), veldran::FatalStop);
  // The unit is closed before the listing is read, so that the message has reached the file.
  k.units.close_all();
  EXPECT_NE(read("t.mec.sal").find(" -->       >>> ERROR !!- Este modelo no anda en prob.estaticos"), std::string::npos);
}

}  // namespace kesp::test::mixing_test
