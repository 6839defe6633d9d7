// LBST plates of mixtures, composites and the user shell material: the layer switch, the state
// the pass keeps, its restart and the results record.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "lbst_fixture.hpp"
#include "materials/user_shell.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::test::lbst_mixture_test {
namespace {

using test::kPatch;
using test::LbstModel;
using test::stop_message;

// Section 1: an elastic two-component mixture; 2: the user material, yielding at 0.5 with
// hardening 2 up to time 1; 3: a composite with an elastic fibre along x.
const std::string kPlateData =
    "MATERIAL\n"
    "DEFINITION MATNO 1 MATYPE 1\nYOUNG 200 POISS 0.25 DENS 4\n"
    "DEFINITION MATNO 2 MATYPE 1\nYOUNG 100 POISS 0.3 DENS 2\n"
    "DEFINITION MATNO 3 MATYPE 9\nNUCOM 2\nMATER 1 FRACT 0.3\nMATER 2 FRACT 0.2\n"
    "DEFINITION MATNO 4 MATYPE 30\nNPROP 21\nYOUNG 200 POISS 0.25 DENS 4\n"
    "200 50 200 75 0.5 2 0 0 1 0 0 1 -.5 1 3 0 0 1 -.5 1 3\n"
    "DEFINITION MATNO 5 MATYPE 92\nMMATER 2 MFRACT 0.5 FMATER 1 FFRACT 0.5\n"
    "END_MATERIAL\nSECTION\n"
    "DEFINITION SECNO 1 SECTYP SHELL2\nNUMAT 3 NLAYR 3 THICK 0.1\n"
    "DEFINITION SECNO 2 SECTYP SHELL2\nNUMAT 4 NLAYR 3 THICK 0.1\n"
    "DEFINITION SECNO 3 SECTYP SHELL2\nNUMAT 5 NLAYR 3 THICK 0.1\n"
    "END_SECTION\n";

// The flat patch of the LBST fixture on the materials above; the user material gets its table
// as the element input gives it.
void use_plate_materials(Tarsk& t) {
  t.mat = MAT_DBA{};
  open_input_text(t.c_input, kPlateData);
  MAT_INP(t.c_input, t.mat, 3);
}

struct MixPlate : LbstModel {
  MixPlate(int isec, bool large, bool with_set = true)
      : LbstModel(isec, 0.0, with_set ? kPatch : std::vector<std::array<int, 3>>{}, large, {}, use_plate_materials) {
    if (!with_set) {
      t().ele14.sets.clear();
      return;
    }
    const SECT_RECORD& sec = t().mat.section_at(isec);
    if (sec.MAT->MATYPE != 30) return;
    const int rows = lbst_table_rows(sec);
    for (ELE14_ELM& e : set->elems) {
      e.nvar = rows;
      e.gauss = static_cast<int>(set->gauss_pool.size());
      set->gauss_pool.resize(set->gauss_pool.size() + static_cast<std::size_t>(rows * sec.IPROP(1)), 0.0);
    }
  }
  // Stretch along x by ex (and y by ey) from the reference.
  void stretch(double ex, double ey = 0.0) {
    move([&](double x, double y, double* d) { d[0] = ex * x, d[1] = ey * y, d[2] = 0.0; });
  }
  const double* table(int p) { return set->gauss_pool.data() + set->elems[static_cast<std::size_t>(p - 1)].gauss; }
};

TEST(LbstMixture, ElasticMixturePlate) {
  // Through the thickness on a large-strain set, on the mixed resultants on a small one.
  MixPlate big(1, true), small(1, false);
  big.stretch(0.001, -0.0004);
  small.stretch(0.001, -0.0004);
  ASSERT_EQ(big.pass(0.0), 0);
  ASSERT_EQ(small.pass(0.0), 0);
  const MAT_RECORD& m = *big.t().mat.section_at(1).MAT;
  for (int p = 1; p <= 4; ++p) {
    const double* a = big.set->res(p);
    const double* b = small.set->res(p);
    EXPECT_NEAR(a[0], b[0], 5e-3 * std::fabs(b[0]));
    EXPECT_NEAR(a[1], b[1], 5e-3 * std::fabs(b[0]));
    EXPECT_LT(std::fabs(a[2]), 1e-9);
    EXPECT_LT(big.set->elems[static_cast<std::size_t>(p - 1)].gauss, 0);  // nothing stored
  }
  // N11 of the mixture's stiffness: 0.1 (C11 e11 + C12 e22) with Green-Lagrange strains.
  const double e11 = 0.001 + 0.0000005, e22 = -0.0004 + 0.00000008;
  EXPECT_NEAR(small.set->res(1)[0], 0.1 * (m.PROPT(1) * e11 + m.PROPT(2) * e22), 1e-12);
}

TEST(LbstMixture, CompositePlateCarriesFibreAndMatrix) {
  MixPlate md(3, true);
  md.stretch(0.001);
  ASSERT_EQ(md.pass(0.0), 0);
  const MAT_RECORD& m = *md.t().mat.section_at(3).MAT;
  const MAT_RECORD& matrix = *md.t().mat.MAT_INDEX[1];
  // N11 about 0.1 (0.5 C11(matrix) + 0.5 E(fibre)) e11.
  const double n11 = 0.1 * (0.5 * matrix.PROPE(7) + 0.5 * 200) * 0.001;
  EXPECT_NEAR(md.set->res(1)[0], n11, 5e-3 * n11);
  EXPECT_NEAR(md.set->res(1)[1], 0.1 * matrix.PROPE(8) * 0.001, 5e-3 * n11);
  EXPECT_EQ(m.MATYPE, 92);
}

TEST(LbstMixture, UserMaterialKeepsItsPlasticStrain) {
  MixPlate md(2, true);
  md.stretch(0.01);
  ASSERT_EQ(md.pass(0.5), 0);
  const int nvar = md.set->elems[0].nvar;
  ASSERT_EQ(nvar, 4);
  const std::vector<double> yielded(md.table(1), md.table(1) + 12);
  ASSERT_GT(yielded[3], 0.0);
  ASSERT_GT(yielded[0], 0.0);
  const double n_loaded = md.set->res(1)[0];
  // Held: the second pass finds the plastic strain and adds nothing.
  ASSERT_EQ(md.pass(0.6), 0);
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(md.table(1)[i], yielded[static_cast<std::size_t>(i)], 1e-15) << i;
  EXPECT_NEAR(md.set->res(1)[0], n_loaded, 1e-12);
  // After the time limit a larger stretch is elastic, on the elastic strain left by the plastic one.
  md.stretch(0.02);
  ASSERT_EQ(md.pass(1.5), 0);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(md.table(1)[i], yielded[static_cast<std::size_t>(i)]) << i;
  EXPECT_GT(md.set->res(1)[0], n_loaded + 0.1 * 180 * 0.009);
  // Back at the yielded stretch, through a restart.
  md.stretch(0.01);
  std::ostringstream os;
  {
    veldran::RecordWriter w(os, "restart");
    DUMP14(md.t().c_input, *md.set, md.t().mat, w);
    w.flush();
  }
  std::istringstream is(os.str());
  veldran::RecordReader r(is, "restart");
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(r.next_record());
  ASSERT_TRUE(r.next_record());
  int nelem = r.get_int(), nsets = 0;
  MixPlate back(2, true, false);
  ASSERT_EQ(stop_message([&] { INPD14(back.t(), "RESTAR", 0, "SHEET", nelem, nsets, &r); }), "");
  back.set = &back.t().ele14.sets.at(0);
  back.stretch(0.01);
  ASSERT_EQ(back.pass(0.7), 0);
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(back.table(1)[i], yielded[static_cast<std::size_t>(i)], 1e-15) << i;
  EXPECT_NEAR(back.set->res(1)[0], n_loaded, 1e-12);
}

TEST(LbstMixture, UserMaterialResultsRecord) {
  MixPlate md(2, false);
  md.stretch(0.01);
  ASSERT_EQ(md.pass(0.5), 0);
  std::ostringstream os;
  {
    veldran::RecordWriter w(os, "f16");
    OUTD14(md.t().c_input, *md.set, md.t().mat, false, true, 0, 0.5, w, nullptr);
    w.flush();
  }
  std::istringstream is(os.str());
  veldran::RecordReader r(is, "f16");
  for (int p = 1; p <= 4; ++p) {
    ASSERT_TRUE(r.next_record());
    double v[13];
    for (double& x : v) x = r.get_real();
    const double* g = md.table(p);
    EXPECT_EQ(v[9], g[3]);   // equivalent plastic strain of the first layer
    EXPECT_EQ(v[10], g[11]); // and of the last
    const double h = 0.1 * md.set->elems[static_cast<std::size_t>(p - 1)].thick_ratio;
    double vm[2];
    for (int side = 0; side < 2; ++side) {
      double s[3];
      for (int i = 0; i < 3; ++i) s[i] = v[i] / h + (side == 0 ? -6.0 : 6.0) * v[3 + i] / (h * h);
      vm[side] = std::sqrt(s[0] * (s[0] - s[1]) + s[1] * s[1] + 3 * s[2] * s[2]);
    }
    EXPECT_NEAR(v[11], vm[0], 1e-12 * vm[0]);
    EXPECT_NEAR(v[12], vm[1], 1e-12 * vm[1]);
  }
}

}  // namespace
}  // namespace tarsk::test::lbst_mixture_test
